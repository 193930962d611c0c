#pragma once
// The one model of the company area ("Mi Empresa"): the company and user it is open for, the
// selected section, the company stores it starts and stops in a fixed order, the name the user's
// writes in the area are signed with, and the count beside each section of the sidebar.
// The reports store runs only while the user administers the company. GUI thread only.
#include "company/SeccionEmpresa.h"
#include "gate/TaCallable.h"

#include <QObject>

#include <functional>
#include <optional>
#include <utility>
#include <memory>

namespace db {
class Database;
}
class InfoEmpresaStore;
class DirectorioEmpresaStore;
class WikiStore;
class MemoriaStore;
class SolicitudesStore;
class CatalogoEmpresaStore;
class IngresosStore;
class ReportesStore;
class PermisosEmpStore;
class ActividadEmpStore;
class ColasRegistrosEmp;
class QDialog;
class TaSubidaMedios;

class ModeloMiEmpresa : public QObject {
    Q_OBJECT
public:
    explicit ModeloMiEmpresa(db::Database &db, QObject *parent = nullptr);
    ~ModeloMiEmpresa() override;

    // The cloud functions the join requests and the branch shifts go through.
    void fijarCanal(const TaCanal &canal);
    // That channel (the invitation sheet calls the invitation functions through it).
    const TaCanal &canal() const { return m_canal; }
    // Where the modules' uploads (the logo, attachments) come from: the window's object storage.
    using FabricaSubidas = std::function<std::shared_ptr<TaSubidaMedios>()>;
    void fijarSubidas(FabricaSubidas fabrica) { m_subidas = std::move(fabrica); }
    // A fresh, idle upload; null when the area has no storage (a window without a connection).
    std::shared_ptr<TaSubidaMedios> nuevaSubida() const { return m_subidas ? m_subidas() : nullptr; }
    // The activity sheet of the requests and the registers is the work area's: the window shell
    // hands over how to open one (none: the module's "Actividad" stays disabled).
    struct PeticionHojaActividad {
        QString modo = QStringLiteral("solicitudes");   // "solicitudes", "compromisos" or "decisiones"
        QString empresaId;
        QString miUid;
        std::function<QString(const QString &)> nombreDe;
        std::function<bool(const QString &)> onAbrir;
        std::function<void()> onCerrar;
    };
    using FabricaHojaActividad = std::function<QDialog *(QWidget *padre, PeticionHojaActividad)>;
    void fijarHojaActividad(FabricaHojaActividad f) { m_hojaActividad = std::move(f); }
    const FabricaHojaActividad &fabricaHojaActividad() const { return m_hojaActividad; }
    // A fresh, idle activity store of one record (a module's detail follows its selection with it).
    std::unique_ptr<ActividadEmpStore> nuevaActividad() const;

    // Opens the area for a company and user, or only refreshes the outside name when both are the
    // ones already open. An empty company leaves it closed.
    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre);
    // Stops every store; the ids and the section stay.
    void detener();
    // What the client holds for the listens just started, handed out and applied now: the area
    // shown already paints it in its next frame instead of its empty figures.
    void aplicarPendientes();
    // Started, and every store it started has had its first answer since (badgesCambio follows
    // each answer): what the area's first frame shows is all there.
    bool respondido() const;
    // Starts or stops the reports store after the user's role, and leaves an administrators'
    // section for a member who is not one.
    void sincronizarRol();

    const QString &empresaId() const { return m_empresaId; }
    const QString &miUid() const { return m_miUid; }
    bool arrancado() const { return m_arrancado; }
    bool reportesVivos() const { return m_reportesVivos; }
    SeccionEmpresa seccion() const { return m_seccion; }
    void setSeccion(SeccionEmpresa s);
    // One record to open (a desktop notice's): section `s` is shown, and its module selects the
    // record once its store knows it (porAbrir, then tomarPorAbrir). Another company started
    // drops it.
    void abrirElemento(SeccionEmpresa s, const QString &id);
    std::optional<QString> porAbrir(SeccionEmpresa s) const;
    void tomarPorAbrir();
    // The one record the section's module shows selected now (empty: none, or several); set by
    // the module, cleared with the section.
    void setElegido(const QString &id);
    const QString &elegido() const { return m_elegido; }
    // The directory's answer: the user's member document has rol "admin".
    bool soyAdmin() const;
    // Reviews the requests addressed to "Administradores": an administrator or a holder of
    // `aprobarSolicitudes`, the people the service tells of such a request and lets decide it.
    // Theirs are in "Recibidas" and its count.
    bool revisaSolicitudes() const;
    // May read and decide the join requests: an administrator or a holder of `aprobarIngresos`
    // (as the service judges it). Only they are offered "Solicitudes de ingreso".
    bool apruebaIngresos() const;
    // The name the area's writes carry: the identity's, else the directory's, else the outside
    // name in its public form ("sin nombre" and "cuenta" count as none).
    QString miNombre() const;
    // The count beside a section (0: none).
    int badge(SeccionEmpresa s) const;

    // The database the area's stores read (a module's own one-off writes go through it too).
    db::Database &db() { return m_db; }
    InfoEmpresaStore &empresa() { return *m_empresa; }
    DirectorioEmpresaStore &directorio() { return *m_directorio; }
    WikiStore &wiki() { return *m_wiki; }
    MemoriaStore &memoria() { return *m_memoria; }
    SolicitudesStore &solicitudes() { return *m_solicitudes; }
    CatalogoEmpresaStore &catalogo() { return *m_catalogo; }
    IngresosStore &ingresos() { return *m_ingresos; }
    ReportesStore &reportes() { return *m_reportes; }
    PermisosEmpStore &permisos() { return *m_permisos; }
    // The uploads of the register records' attachments, per record: they outlive the section's
    // views, so a file goes on up and reaches its record after the user moves elsewhere.
    ColasRegistrosEmp &colasRegistros() { return *m_colasRegistros; }
    const DirectorioEmpresaStore &directorio() const { return *m_directorio; }

    // How many times the three cached counts were counted (tests).
    int recuentos() const { return m_recuentos; }

signals:
    void cambio();          // ids, section, role
    void badgesCambio();    // any count may have changed
    void elegidoCambio();   // elegido

private:
    struct Badges {
        int wiki = 0;
        int memoria = 0;
        int solicitudes = 0;
    };
    const Badges &badgesVivos() const;
    bool pideTodasLasSolicitudes() const;
    // The join requests read, and their section kept, only while the user may (apruebaIngresos).
    void sincronizarIngresos();

    db::Database &m_db;
    FabricaSubidas m_subidas;
    TaCanal m_canal;
    FabricaHojaActividad m_hojaActividad;
    QString m_empresaId;
    QString m_miUid;
    QString m_nombreDeFuera;
    bool m_arrancado = false;
    bool m_reportesVivos = false;
    bool m_adminVisto = false;
    SeccionEmpresa m_seccion = SeccionEmpresa::resumen;
    std::optional<std::pair<SeccionEmpresa, QString>> m_porAbrir;
    QString m_elegido;
    std::unique_ptr<InfoEmpresaStore> m_empresa;
    std::unique_ptr<DirectorioEmpresaStore> m_directorio;
    std::unique_ptr<WikiStore> m_wiki;
    std::unique_ptr<MemoriaStore> m_memoria;
    std::unique_ptr<SolicitudesStore> m_solicitudes;
    std::unique_ptr<CatalogoEmpresaStore> m_catalogo;
    std::unique_ptr<IngresosStore> m_ingresos;
    std::unique_ptr<ReportesStore> m_reportes;
    std::unique_ptr<PermisosEmpStore> m_permisos;
    std::unique_ptr<ColasRegistrosEmp> m_colasRegistros;   // after the register store: gone before it
    mutable QString m_badgesClave;
    mutable Badges m_badgesCache;
    mutable int m_recuentos = 0;
};
