/*
 * Assembles the company area: one model, a sidebar and a detail view that both work on it, and the
 * hooks through which the model gets uploads and the activity sheet. fabricar() makes it for its
 * section and returns the screens; the window's start and stop calls then pass straight to the
 * model. The columns hold the model by reference, which fixes the order of destruction.
 */
#include "app/TaAreaEmpresa.h"
#include "company/SeccionEmpresa.h"

#include "company/ZiRoridirModelo.h"
#include "company/vistas/EmpBarra.h"
#include "company/vistas/ZiRoridirDetalle.h"
#include "media/TaSubidaMedios.h"
#include "work/actividad/HojaRegistroTrabajo.h"
#include "platform/storage/Storage.h"

TaAreaEmpresa::TaAreaEmpresa(db::Database &db, AjustesCanal canal, storage::Storage *almacen, auth::Auth *auth,
                             QWidget *ventana)
    : QObject(ventana), m_modelo(std::make_unique<ZiRoridirModelo>(db))
{
    setObjectName(QStringLiteral("areaEmpresa"));
    m_modelo->fijarCanal(canal);
    // Guarded because the factory runs later: once the storage is gone, it returns null instead of
    // an upload object.
    QPointer<storage::Storage> s(almacen);
    m_modelo->fijarSubidas([s, auth]() -> std::shared_ptr<TaSubidaMedios> {
        if (!s)
            return nullptr;
        return std::make_shared<TaSubidaMedios>(*s, auth);
    });
    // The activity sheet of the requests and registers is the work area's.
    db::Database *base = &db;
    // Keeps the database's address, so the database must outlive the model and the sheets made
    // here.
    m_modelo->fijarHojaActividad([base](QWidget *padre, ZiRoridirModelo::PeticionHojaActividad p) -> QDialog * {
        HojaRegistroTrabajo::Entradas in;
        // A mode that modoActividadDe() does not recognise opens the sheet on requests.
        in.modo = modoActividadDe(p.modo).value_or(ModoActividad::solicitudes);
        in.miUid = p.miUid;
        in.empresaId = p.empresaId;
        in.nombreDe = std::move(p.nombreDe);
        in.onAbrir = std::move(p.onAbrir);
        in.onCerrar = std::move(p.onCerrar);
        return new HojaRegistroTrabajo(*base, std::move(in), padre);
    });
    m_pantalla.contenido = new EmpBarra(*m_modelo, ventana);
    m_pantalla.detalle = new ZiRoridirDetalle(*m_modelo, ventana);
    m_pantalla.modelo = this;
    m_contenido = m_pantalla.contenido;
    m_detalle = m_pantalla.detalle;
}

TaAreaEmpresa::~TaAreaEmpresa()
{
    // The guarded pointers are null if the window already deleted the columns, and deleting null
    // does nothing. Otherwise the columns go here, while the model they refer to still exists.
    delete m_contenido.data();
    delete m_detalle.data();
    m_modelo->detener();
}

void TaAreaEmpresa::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    m_modelo->iniciar(empresaId, miUid, miNombre);
}

void TaAreaEmpresa::detener()
{
    m_modelo->detener();
}

MainSplit::PantallaArea TaAreaEmpresa::fabricar(Seccion s, QWidget *ventana, db::Database &db, AjustesCanal canal,
                                                storage::Storage *almacen, auth::Auth *auth)
{
    if (s != Seccion::empresa)
        return {};
    // Not leaked: the area is a child of the window, which deletes it.
    return (new TaAreaEmpresa(db, std::move(canal), almacen, auth, ventana))->pantalla();
}

void TaAreaEmpresa::abrirSeccion(const QString &seccionId)
{
    // An unknown id leaves the current section as it is.
    if (const std::optional<SeccionEmpresa> s = SeccionesEmpresa::desdeId(seccionId))
        m_modelo->setSeccion(*s);
}
