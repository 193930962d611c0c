#pragma once
// The "Administración" pane: who administers the company (checking, nobody: the first member may
// claim the role after "¿Reclamar administrador?", or somebody: the member's own role), for
// administrators the way into the company's reports inbox (with its count of new reports) and its
// join requests, and the company's identity (name and picture, @, people, kind, join rule, id). An
// administrator is a member whose role is exactly "admin": " admin" or "Admin" is not. The pane
// writes nothing; its reports store runs only while an administrator has it on screen.
// GUI thread only.
#include "settings/piezas/AjustesPanel.h"

class AjustesModelo;
class ReportesStore;
class TaBotonProminente;

// The member is an administrator: his role is exactly "admin".
bool ajustesEsAdmin(const QString &rol);

class AjustesAdminPane : public AjustesPanel {
    Q_OBJECT
public:
    explicit AjustesAdminPane(AjustesModelo &modelo, QWidget *parent = nullptr);
    ~AjustesAdminPane() override;

    // Asks before claiming; true to claim. A box by default.
    std::function<bool(const QString &titulo, const QString &mensaje)> confirmar;
    ReportesStore &reportes() { return *m_reportes; }
    bool reportesCorriendo() const { return m_corriendo; }
    void pedirReclamar();

protected:
    QString firma() const override;
    QWidget *construir() override;
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    void seguirReportes();
    AjustesModelo &m_modelo;
    ReportesStore *m_reportes;
    bool m_corriendo = false;
    QString m_clave;
};
