#pragma once
// The "Notificaciones" pane: the desktop's permission to show notices (a notification service on
// the session bus means allowed; none, the warning block) and the sixteen notification switches of
// the member in this company in their four groups, each group (of two or more) with its own
// checkbox, and "Activar todo" / "Desactivar todo". The switches are the settings store's: a flip
// shows at once and the store writes the burst in one merge after its short wait; a failed write
// puts the old values back. The pane keeps no copy of them: its controls follow the store.
// GUI thread only.
#include "settings/piezas/AjustesPanel.h"

#include "gate/TaEstado.h"

#include <QElapsedTimer>
#include <QMap>

#include <functional>

class AjustesModelo;
class QCheckBox;
class TaInterruptor;

// What the desktop says about notices: not asked yet, allowed, or no notification service.
enum class AjustesPermisoAvisos { sinLeer, permitido, denegado };

// Whether a switch is on: its stored value, on when absent.
bool ajustesPrefActiva(const QMap<QString, bool> &prefs, const QString &id);
// A group's checkbox: on when every switch is on, off when every one is off, partly otherwise.
Qt::CheckState ajustesEstadoGrupo(const QMap<QString, bool> &prefs, const QList<TaPref> &grupo);
// Asks the session bus whether a notification service answers (asynchronously, on the GUI thread).
// A service that is only activatable starts and answers. When the bus answered before in this
// process, `listo` first runs at once with that answer, then again with the new one.
void ajustesLeerPermisoAvisos(QObject *contexto, std::function<void(AjustesPermisoAvisos)> listo);
// The session bus's last answer in this process (sinLeer before the first).
AjustesPermisoAvisos ajustesPermisoAvisosSabido();

class AjustesNotifPane : public AjustesPanel {
    Q_OBJECT
public:
    // `leer`: how the permission is read (the session bus by default); asked when the pane is made
    // and each time it shows again (at its first show too when it was made ahead). An answer it
    // gives at once is in the first frame.
    using Lector = std::function<void(QObject *contexto, std::function<void(AjustesPermisoAvisos)>)>;
    explicit AjustesNotifPane(AjustesModelo &modelo, Lector leer = ajustesLeerPermisoAvisos, QWidget *parent = nullptr);

    AjustesPermisoAvisos permiso() const { return m_permiso; }
    // Reads the permission again (when shown, when the app comes back to the front).
    void leerPermiso();
    TaInterruptor *interruptor(const QString &id) const { return m_interruptores.value(id); }
    // Null for a group of one.
    QCheckBox *casillaGrupo(const QString &titulo) const { return m_casillas.value(titulo); }
    QWidget *bloquePermiso() const { return m_bloque; }

    // Kept by the detail column: the switches follow the store while hidden.
    bool seConserva() const override { return true; }

protected:
    QString firma() const override;
    QWidget *construir() override;
    void showEvent(QShowEvent *evento) override;

private:
    void seguir();
    AjustesModelo &m_modelo;
    Lector m_leer;
    AjustesPermisoAvisos m_permiso = AjustesPermisoAvisos::sinLeer;
    QMap<QString, TaInterruptor *> m_interruptores;
    QMap<QString, QCheckBox *> m_casillas;
    QMap<QString, QList<TaPref>> m_grupos;
    QWidget *m_bloque = nullptr;
    bool m_siguiendo = false;
    QElapsedTimer m_preguntado;   // since the permission was last asked
};
