#pragma once
// The two rows of the workspaces pane: one space the user belongs to (AjustesFilaEspacio: its icon,
// name, the "Activo" chip, a subtitle, its counter and the trailing marker; a click enters it when
// the window can switch spaces; its menu enters, copies its name or id and leaves it) and one
// invitation waiting for an answer (AjustesFilaInvitacion: the company's picture, "Invitación", its
// name, @ and who sent it, "Rechazar" and "Unirme"; the same answers by swiping and in its menu,
// which also copies the company's @ or name). Rows talk to nobody: every answer, switch and leave
// goes out through the closures they are given. The words are plain functions, tested apart.
// GUI thread only.
#include "gate/TaEspaciosStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TaBotonProminente;
class TaDeslizarAcciones;
class TaPastilla;
class TaPulsacionLarga;
class AjustesContador;

// "Personal" for the personal space, its name otherwise.
QString ajustesNombreEspacio(const TaWorkspace &w);
// What a space's number counts: "1 pendiente"/"n pendientes" once the counters count pending
// items (`pendientes`), else "1 chat sin leer"/"n chats sin leer".
QString ajustesQueEsElNumero(int n, bool pendientes);
// The subtitle of a space's row.
QString ajustesSubtituloEspacio(const TaWorkspace &w, bool activo, int noLeidos, bool puedeSalir, bool pendientes);
// The spaces header's tail: "3 espacios · 2 empresas"; empty with no space.
QString ajustesResumenEspacios(int espacios, int empresas);

class AjustesFilaEspacio : public QAbstractButton {
    Q_OBJECT
public:
    AjustesFilaEspacio(const TaWorkspace &w, bool activo, int noLeidos, bool puedeSalir, bool pendientes,
                       std::function<void(const QString &)> onCambiar, std::function<void()> onSalir,
                       QWidget *parent = nullptr);
    const TaWorkspace &espacio() const { return m_w; }
    bool activo() const { return m_activo; }
    // Whether a click enters the space.
    bool entra() const { return !m_activo && bool(m_onCambiar); }
    QLabel *subtitulo() const { return m_subtitulo; }
    TaPastilla *chip() const { return m_chip; }
    AjustesContador *contador() const { return m_contador; }
    // The trailing marker's symbol ("checkmark", "chevron.right") or empty.
    const QString &marcador() const { return m_marcador; }
    QWidget *marcadorVista() const { return m_marcadorVista; }
    bool resaltada() const { return !m_activo && (m_hover || hasFocus()); }
    // The context menu's entries (owned by the caller).
    QList<QAction *> acciones(QObject *padre);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    TaWorkspace m_w;
    bool m_activo;
    bool m_puedeSalir;
    std::function<void(const QString &)> m_onCambiar;
    std::function<void()> m_onSalir;
    QLabel *m_subtitulo = nullptr;
    TaPastilla *m_chip = nullptr;
    AjustesContador *m_contador = nullptr;
    QString m_marcador;
    QWidget *m_marcadorVista = nullptr;
    bool m_hover = false;
};

class AjustesFilaInvitacion : public QWidget {
    Q_OBJECT
public:
    AjustesFilaInvitacion(const TaInvitacion &inv, bool ocupado, std::function<void(bool)> responder,
                          QWidget *parent = nullptr);
    const TaInvitacion &invitacion() const { return m_inv; }
    bool ocupado() const { return m_ocupado; }
    QPushButton *rechazar() const { return m_rechazar; }
    TaBotonProminente *unirme() const { return m_unirme; }
    // The second line's text as shown ("@handle · Te invitó …" parts), empty when it has none.
    QString segundaLinea() const;
    TaDeslizarAcciones *deslizar() const { return m_deslizar; }
    TaPulsacionLarga *pulsacion() const { return m_pulsacion; }
    // The menu's entries (owned by `padre`).
    QList<QAction *> acciones(QObject *padre);

private:
    TaInvitacion m_inv;
    bool m_ocupado;
    std::function<void(bool)> m_responder;
    QPushButton *m_rechazar = nullptr;
    TaBotonProminente *m_unirme = nullptr;
    QLabel *m_handle = nullptr;
    QLabel *m_de = nullptr;
    TaDeslizarAcciones *m_deslizar = nullptr;
    TaPulsacionLarga *m_pulsacion = nullptr;
};
