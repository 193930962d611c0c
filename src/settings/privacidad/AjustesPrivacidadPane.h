#pragma once
// The "Privacidad" pane: who may write to the user (the two privacy controls of privacidad/{uid})
// and the people the user blocked, searched by name, sorted by date or name, copied and unblocked
// after "¿Desbloquear a …?". The list shown is kept in a one-entry memo keyed by the signed-in
// account, the store's version, the order and the trimmed search, so a repaint costs one key; the
// memo is emptied when the blocked-people store starts for another account, and the key carries the
// uid, so after a switch nobody is shown another account's blocks. GUI thread only.
#include "settings/privacidad/AjustesListaBloqueados.h"
#include "settings/piezas/AjustesPanel.h"

#include <functional>

class AjustesBuscador;
class AjustesModelo;
class QComboBox;
class QPushButton;
class TaComandosArea;
class TaDeslizarAcciones;
class TaPulsacionLarga;

// One blocked person: the initials, the name on one line, the block date, "Desbloquear"; the same
// request by swiping and in its menu, which also copies the name or the id. The row never unblocks.
class AjustesFilaBloqueado : public QWidget {
    Q_OBJECT
public:
    AjustesFilaBloqueado(const AjustesBloqueado &b, std::function<void()> onDesbloquear, QWidget *parent = nullptr);
    const AjustesBloqueado &bloqueado() const { return m_b; }
    QPushButton *boton() const { return m_boton; }
    QLabel *nombre() const { return m_nombre; }
    QLabel *fecha() const { return m_fecha; }
    TaDeslizarAcciones *deslizar() const { return m_deslizar; }
    bool hover() const { return m_hover; }
    QList<QAction *> acciones(QObject *padre);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    AjustesBloqueado m_b;
    std::function<void()> m_onDesbloquear;
    QPushButton *m_boton;
    QLabel *m_nombre;
    QLabel *m_fecha;
    QWidget *m_contenido;
    TaDeslizarAcciones *m_deslizar;
    bool m_hover = false;
};

class AjustesPrivacidadPane : public AjustesPanel {
    Q_OBJECT
public:
    explicit AjustesPrivacidadPane(AjustesModelo &modelo, QWidget *parent = nullptr);

    // Asks before unblocking; true to unblock. A box by default.
    std::function<bool(const QString &titulo, const QString &mensaje)> confirmar;

    AjustesBuscador *buscador() const { return m_buscador; }
    QComboBox *orden() const { return m_orden; }
    TaComandosArea *comandos() const { return m_comandos; }
    // The list shown now.
    QList<AjustesBloqueado> filtradas() const;
    QList<AjustesFilaBloqueado *> filas() const;
    void pedirDesbloqueo(const AjustesBloqueado &b);

protected:
    QString firma() const override;
    QWidget *construir() override;

private:
    AjustesModelo &m_modelo;
    AjustesBuscador *m_buscador;
    QComboBox *m_orden;
    TaComandosArea *m_comandos;
    QString m_busqueda;
    AjustesOrdenBloqueados m_ordenElegido = AjustesOrdenBloqueados::recientes;
};
