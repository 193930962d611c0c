#pragma once
// The "Espacios" pane: the user's pending invitations (answered here), the spaces the user belongs
// to (entered from here when the window can switch spaces, left after a confirmation) and the ways
// to join a company (the join sheet, the current company, its admission rule). It owns no data: it
// shows the settings model's membership and settings stores and acts only through them; outcomes
// reach the user in the detail column's banner. After an accepted invitation it asks the window to
// enter that company, or says that it shows there next time. GUI thread only.
#include "settings/piezas/AjustesPanel.h"

#include "gate/TaEspaciosStore.h"

#include <functional>
#include <optional>

class AjustesFormulario;
class AjustesModelo;

// What the shared counters say now (their document and whether it was read).
TaContadores ajustesContadoresCompartidos();

class AjustesEspaciosPane : public AjustesPanel {
    Q_OBJECT
public:
    explicit AjustesEspaciosPane(AjustesModelo &modelo, QWidget *parent = nullptr);
    ~AjustesEspaciosPane() override;

    // The counters the rows speak of (the shared ones by default).
    std::function<TaContadores()> contadores = ajustesContadoresCompartidos;
    // Asks before leaving a space; true to leave. A box by default.
    std::function<bool(const QString &titulo, const QString &mensaje)> confirmarSalida;

    // The answer a row gives: the store answers, then an accepted invitation enters the company.
    void responder(const TaInvitacion &inv, bool aceptar);
    // A row's leave request: the confirmation, then the store leaves (not awaited).
    void pedirSalida(const TaWorkspace &w);
    void refrescarYa() { refrescar(); }

protected:
    QString firma() const override;
    QWidget *construir() override;
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    // The section of his join request: its text, and once answered "Entendido" (and, approved,
    // "Entrar a …").
    void agregarIngreso(AjustesFormulario *form, const TaIngresoPendiente &p);
    AjustesModelo &m_modelo;
};
