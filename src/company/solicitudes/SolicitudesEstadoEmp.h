#pragma once
// The requests inbox of the company area, below its widgets: its inputs, its view state (the
// inbox view, the state bucket, the filters, the search, the selection, which sheet or dialog is
// open) and what it derives from the requests store: the views offered, the requests of the
// current view, their counts, the filtered and sorted list, the selected request, whether the
// cancel command applies, and opening a request from the activity feed. Three one-entry caches
// keep the derived lists between store revisions; the view's key (revision, view, uid) is shared
// by the view's requests and its counts, so moving between buckets or typing a search reuses both.
// The screen's change rules live here too, so a change of view or bucket clears the selection and
// an emptied selection stops the activity feed. What the user confirms goes to the store without
// waiting, but a new request, whose sheet waits for the service's answer. GUI thread only.
#include "company/solicitudes/AccionesSolicitudEmp.h"
#include "company/comun/AcuseHojaEmp.h"
#include "company/comun/MemoEmp.h"
#include "company/comun/NucleoModuloEmp.h"
#include "company/comun/RegistrosEmpresa.h"
#include "company/catalogo/SelectorTurnoPuesto.h"

#include <QSet>

#include <array>
#include <functional>
#include <optional>

class ActividadEmpStore;
struct MiembroDirectorioEmp;
class SolicitudesStore;

// Whether a request falls in an inbox view: "Del equipo" always; nothing else for an empty uid;
// "Recibidas" as SolicitudEmpresa::recibidaPor (the one of whoever may approve requests holds
// those addressed to the administrators).
bool solicitudCaeEn(const SolicitudEmpresa &s, AlcanceSolicitud a, const QString &miUid, bool revisaDeAdministradores);
// 3 for a rejected or cancelled request, its bucket otherwise.
int rangoOrdenSolicitud(const SolicitudEmpresa &s);
// Its last update, else its resolution, else its closing, else its creation; none: the far future.
QDateTime fechaOrdenSolicitud(const SolicitudEmpresa &s);

// What the new-request sheet hands over.
struct DatosNuevaSolicitud : CamposNuevaSolicitud {
    DatosNuevaSolicitud() { prioridad = QStringLiteral("Media"); }
    TipoSolicitud tipo = catalogoTiposSolicitud().front();
};

struct ConteosSolicitudes {
    int pendientes = 0;
    int enProceso = 0;
    int realizadas = 0;
    friend bool operator==(const ConteosSolicitudes &, const ConteosSolicitudes &) = default;
};

class SolicitudesEstadoEmp : public NucleoModuloEmp {
    Q_OBJECT
public:
    SolicitudesEstadoEmp(Entradas entradas, SolicitudesStore &store, DirectorioEmpresaStore &directorio,
                         ActividadEmpStore &actividad, QObject *parent = nullptr);

    // Whether the permission gate lets the user approve requests (an administrator always), and
    // whether it has answered yet (`sabido`; none: from the start). The first view waits for that
    // answer; a view not chosen by the user is decided again on the functions given here.
    void fijarPuedeAprobar(std::function<bool()> f, std::function<bool()> sabido = {});
    bool puedeAprobar() const { return m_puedeAprobar ? m_puedeAprobar() : m_e.soyAdmin; }
    bool permisoSabido() const { return !m_permisoSabido || m_permisoSabido(); }
    // The gate's answer changed: the first view, if it waited for it, is decided now.
    void alCambiarPermiso();
    // Why a new request may not be made (crearSolicitudes refused); none without a gate. While
    // it says something, setCreando(true) opens nothing.
    void fijarBloqueoNueva(std::function<std::optional<QString>()> f) { m_bloqueoNueva = std::move(f); }
    std::optional<QString> bloqueoNueva() const { return m_bloqueoNueva ? m_bloqueoNueva() : std::nullopt; }

    // (the inputs and the directory: NucleoModuloEmp)
    SolicitudesStore &store() const { return m_store; }
    ActividadEmpStore &actividad() const { return m_actividad; }

    // --- view state (and the search, the selection) ---
    AlcanceSolicitud alcance() const { return m_alcance; }
    void setAlcance(AlcanceSolicitud a);
    int cubeta() const { return m_cubeta; }
    void setCubeta(int c);
    const QString &filtroTipo() const { return m_filtroTipo; }
    void setFiltroTipo(const QString &t) { cambiarYAvisar(m_filtroTipo, t); }
    const QString &filtroPrioridad() const { return m_filtroPrioridad; }
    void setFiltroPrioridad(const QString &p) { cambiarYAvisar(m_filtroPrioridad, p); }
    bool hayFiltro() const;
    void limpiarFiltros();

    // The sheets and dialogs: each is open exactly while its field is set.
    bool creando() const { return m_creando; }
    void setCreando(bool v);
    // While the new request's sheet waits for the service (see enviarNueva), and the service's
    // sentence when it refused it (the sheet stays open with it).
    bool enviandoNueva() const { return m_esperaNueva.esperando; }
    const QString &errorNueva() const { return m_esperaNueva.error; }
    // The service's sentence for a new request refused once its sheet had closed (sent offline
    // or unanswered within kEsperaAcuseEmpMs, or cancelled while waiting): the module shows it
    // over the window once and clears it.
    const QString &avisoEnvio() const { return m_avisoEnvio; }
    void limpiarAvisoEnvio() { m_avisoEnvio.clear(); }
    bool viendoActividad() const { return m_viendoActividad; }
    void setViendoActividad(bool v);
    const std::optional<SolicitudEmpresa> &rechazando() const { return m_rechazando; }
    const std::optional<SolicitudEmpresa> &resolviendo() const { return m_resolviendo; }
    const std::optional<SolicitudEmpresa> &cancelando() const { return m_cancelando; }
    const std::optional<SolicitudEmpresa> &sumandoObs() const { return m_sumandoObs; }
    // Opens on `s` (or closes, given nullopt) the sheet of an action that asks first: "realizada"
    // the resolution, "rechazar" the refusal, "cancelar" the confirmation, "observadores" the
    // observers' picker; any other action has none.
    void abrirHoja(AccionSolicitud a, std::optional<SolicitudEmpresa> s);
    const QString &motivo() const { return m_motivo; }
    void setMotivo(const QString &m) { m_motivo = m; }
    const std::optional<QString> &abrirAlCambiar() const { return m_abrirAlCambiar; }

    // --- derived ---
    QList<AlcanceSolicitud> alcances() const;
    QString claveAlcance() const;
    const QList<SolicitudEmpresa> &delAlcance();
    const ConteosSolicitudes &conteos();
    const QList<SolicitudEmpresa> &solicitudes();
    QString vistaSolicitudes() const;
    std::optional<SolicitudEmpresa> solicitudSel() const;
    // "Recibidas · 2 pendientes · 0 en proceso · 14 realizadas".
    QString subtitulo();
    // How many times each cache computed its value (tests and benchmarks).
    std::array<int, 3> recalculos() const;

    // The user may decide it; it is an open request of his own.
    bool puedeDecidir(const SolicitudEmpresa &s) const;
    bool abiertaMia(const SolicitudEmpresa &s) const;

    // Decides again what the cancel command acts on (the single selected request when it is an open
    // one of the user's own); `comandosCambio` tells the screen.
    void cablearComandos();
    const std::optional<SolicitudEmpresa> &cancelable() const { return m_cancelable; }
    // Opens the request an activity entry belongs to: its view (the current one when it falls in
    // it), its bucket, the filters that would hide it relaxed, the search emptied, selected. False,
    // changing nothing, when the store does not know it.
    bool abrirDesdeActividad(const QString &id);

    // --- what the user confirms (the store writes; only the new request's sheet waits) ---
    void ponerEnProceso(const SolicitudEmpresa &s);
    void confirmarCierre(const SolicitudEmpresa &s);
    void comentar(const SolicitudEmpresa &s, const QString &texto);
    // Written, the sheet closes; refused (no crearSolicitudes, too many in a row) it stays open,
    // errorNueva the service's sentence, everything typed kept. Offline, or with no answer within
    // kEsperaAcuseEmpMs, it closes and the write stays queued.
    void enviarNueva(const DatosNuevaSolicitud &d);
    void resolver(const QString &nota, const QString &evidencia);   // the request in `resolviendo`
    void rechazar();                                                // the one in `rechazando`, with `motivo`
    void cerrarRechazo();                                           // "Cancelar" of the dialog
    void cancelarConfirmado();                                      // the one in `cancelando`
    void agregarObservadores(const QStringList &uids);              // to the one in `sumandoObs`
    // The members the new-request sheet offers (active, the user left out) and the observer sheet
    // offers (active, those already observing left out).
    QList<MiembroDirectorioEmp> equipoNueva() const;
    QList<MiembroDirectorioEmp> equipoObservadores(const SolicitudEmpresa &s) const;
    // The screen goes: the activity feed stops.
    void alQuitarPantalla();

signals:
    // cambio (NucleoModuloEmp): any of the state or the derived values may have changed.
    void comandosCambio();    // the cancel command changed availability

private:
    void alCambiarStore();
    // Once, when the store has read the list its legs ask for and the permission is known, and
    // unless a view was chosen: "Recibidas" when nothing the user asked for is pending and
    // something addressed to him is.
    void elegirVistaInicial();
    // An emptied selection stops the activity feed; the cancel command is decided again.
    void alCambiarSeleccion() override;
    // Shows the bucket `cubeta` of the view `alcance`; when that is another list, the selection
    // becomes the request waiting to open there (m_abrirAlCambiar), else none.
    void cambiarVista(AlcanceSolicitud alcance, int cubeta);

    SolicitudesStore &m_store;
    ActividadEmpStore &m_actividad;
    std::function<bool()> m_puedeAprobar;
    std::function<bool()> m_permisoSabido;
    std::function<std::optional<QString>()> m_bloqueoNueva;

    AlcanceSolicitud m_alcance = AlcanceSolicitud::solicitadas;
    bool m_vistaInicial = false;   // the first view decided
    bool m_vistaElegida = false;   // a view chosen by the user (or a request opened in one)
    int m_cubeta = 0;
    QString m_filtroTipo = QStringLiteral("todos");
    QString m_filtroPrioridad = QStringLiteral("todas");
    bool m_creando = false;
    EsperaHojaEmp m_esperaNueva;   // the new request's sheet waiting for its send
    QString m_avisoEnvio;
    bool m_viendoActividad = false;
    std::optional<SolicitudEmpresa> m_rechazando, m_resolviendo, m_cancelando, m_sumandoObs;
    QString m_motivo;
    std::optional<QString> m_abrirAlCambiar;
    std::optional<SolicitudEmpresa> m_cancelable;

    MemoEmp<QString, QList<SolicitudEmpresa>> m_memoAlcance;
    MemoEmp<QString, QList<SolicitudEmpresa>> m_memoSolicitudes;
    MemoEmp<QString, ConteosSolicitudes> m_memoConteos;
};
