#pragma once
// The settings area's model: the three stores its panes read (the settings store, the user's
// companies and invitations, the blocked people), the selected pane, and what the sidebar shows
// (the panes this user sees, their badges, the company's name). The area owns one; it calls
// iniciar() when the area starts and again when the user's name changes, and stops the three
// stores itself before letting them go. The sidebar changes the pane; the model itself only
// brings the account pane, for a password-reset link and for "Cambiar contraseña…".
// GUI thread only.
#include "settings/tiendas/AjustesBloqueosStore.h"
#include "settings/AjustesCuentasPuerto.h"
#include "settings/tiendas/AjustesStore.h"
#include "settings/PanelAjustes.h"

#include "gate/TaEspaciosStore.h"

#include <QObject>
#include <QPointer>

class AuthModel;
class TaSubidaMedios;

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The settings key (QSettings) naming the accounts that see the release notes.
inline constexpr const char *kAjustesClaveEquipoNotas = "notas/equipo";

class AjustesModelo : public QObject {
    Q_OBJECT
public:
    // The database and the canal's clients must outlive the model.
    AjustesModelo(db::Database &db, TaCanal canal, QObject *parent = nullptr);
    ~AjustesModelo() override;

    AjustesStore &store() { return *m_store; }
    TaEspaciosStore &espacios() { return *m_espacios; }
    AjustesBloqueosStore &bloqueos() { return *m_bloqueos; }

    PanelAjustes panel() const { return m_panel; }
    void setPanel(PanelAjustes p);
    // Switches the main window to another company (set by the window).
    std::function<void(const QString &empresaId)> onCambiarEspacio;
    // Opens the join sheet (set by the settings sidebar, which keeps its outcome).
    std::function<void()> abrirUnirse;
    // Makes the upload object the profile photo goes through (none without storage).
    std::function<std::shared_ptr<TaSubidaMedios>()> subidas;
    // The signed-in session the privacy controls read (set by the app; null: none).
    AuthModel *sesion = nullptr;
    // The service the app talks to, as support asks for it (set by the app).
    QString proyecto;
    // Where the account's data stays, as the sign-out footnote says it ("en el servicio integrado en
    // este equipo"…; set by the app). Empty: the footnote says only "en el servicio".
    QString datosEn;
    // Shows a section of the company area by its id ("reportes", "ingresos"; set by the window).
    std::function<void(const QString &seccion)> abrirEmpresa;
    // The accounts saved on this device and the switch (set by the app; null: none).
    QPointer<AjustesCuentasPuerto> cuentas;
    // The phones and e-mail linked to an account as the account pane last heard them: the next
    // pane starts from them, so that its first frame already shows them (kept by the pane).
    struct VinculosSabidos {
        QString uid;
        QStringList telefonos;
        QString correo;
    };
    std::optional<VinculosSabidos> vinculosSabidos;

    db::Database &db() { return m_db; }
    const TaCanal &canal() const { return m_canal; }

    // A password-reset link: the account pane, its reset sheet open with `codigo` filled.
    void pedirRestablecimiento(const QString &codigo);
    // "Cambiar contraseña…", from the account pane's row or the header's "Cuenta" menu on any
    // pane: the account pane, the reset mail sent, and its sheet opened there once it went (the
    // pane's "Escribir el código del correo…" reopens it).
    void cambiarContrasena();
    // The code a reset link left for the account pane, taken once.
    std::optional<QString> tomarRestablecimiento() { return std::exchange(m_restablecimiento, std::nullopt); }

    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre);
    void reanudar();
    // Stops the three stores (the area does before it lets the model go).
    void detener();
    // What the client holds for the listens just started, handed out and applied now: a pane shown
    // already paints it in its next frame instead of its placeholder rows.
    void aplicarPendientes();
    // What the area's first frame shows has answered since the start: the profile, the company's
    // document and the @ (AjustesStore::leido) and the spaces (the panes' badges).
    bool respondido() const;

    const QString &empresaId() const { return m_empresaId; }
    const QString &miUid() const { return m_miUid; }
    const QString &miNombre() const { return m_miNombre; }

    QString nombreEfectivo() const;
    // The panes this user sees: all but "Novedades" unless the signed-in account is one of the
    // team's (the setting `notas/equipo`).
    QList<PanelAjustes> paneles();
    int insignia(PanelAjustes p) const;
    QString nombreEmpresa() const;

    // The accounts that see the release notes, from the settings file (`notas/equipo`: e-mail
    // addresses or uids, separated by commas); none when it is unset. Read at run time, since an
    // embedded service makes its uids per install and no list fixed in the build names them.
    static QStringList equipoNotas();
    // Whether the account `uid` with address `correo` is one of `equipo`: an address matches the
    // whole address, without case; any other entry the uid, exactly. Nobody without a uid.
    static bool esDelEquipo(const QStringList &equipo, const QString &uid, const QString &correo);

signals:
    void cambio();
    // pedirRestablecimiento left a code for the account pane.
    void restablecimientoPedido();

private:
    bool veNovedades() const;

    db::Database &m_db;
    TaCanal m_canal;
    std::unique_ptr<AjustesStore> m_store;
    std::unique_ptr<TaEspaciosStore> m_espacios;
    std::unique_ptr<AjustesBloqueosStore> m_bloqueos;
    PanelAjustes m_panel = PanelAjustes::perfil;
    QString m_empresaId;
    QString m_miUid;
    QString m_miNombre;
    std::optional<QString> m_nombreCache;
    std::optional<bool> m_novedadesCache;
    QList<PanelAjustes> m_panelesCache = panelesAjustes();
    std::optional<QString> m_restablecimiento;
};
