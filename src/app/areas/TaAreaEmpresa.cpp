/*
 * Ties the company model to the window in both directions. The constructor gives the model its
 * channel, its upload factory and its activity sheet, and turns the model's signals into the
 * area's callback and signal. The window then drives it: a preparation or a start fills the model,
 * and a stop or a forget halts it. Requests to open a section or a record go into the model, and
 * aLaVista reads the model back to tell which notices are already on view. Both columns work on
 * that one model, so they can be dropped and rebuilt without losing the section or the selection.
 */
#include "app/areas/TaAreaEmpresa.h"
#include "company/SeccionEmpresa.h"

#include "company/ModeloMiEmpresa.h"
#include "company/vistas/BarraEmp.h"
#include "company/resumen/vistas/LogoEditableEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "media/subidas/TaSubidaMedios.h"
#include "work/actividad/HojaRegistroTrabajo.h"
#include "platform/storage/Storage.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

TaAreaEmpresa::TaAreaEmpresa(db::Database &db, TaCanal canal, storage::Storage *almacen, auth::Auth *auth,
                             QWidget *ventana, bool conColumnas)
    : TaArea(ventana), m_modelo(std::make_unique<ModeloMiEmpresa>(db))
{
    setObjectName(QStringLiteral("areaEmpresa"));
    m_modelo->fijarCanal(canal);
    // The factory runs whenever an upload is wanted, perhaps after the storage has gone. QPointer
    // turns null by itself then, so a storage destroyed and one never given both yield no
    // uploader.
    QPointer<storage::Storage> s(almacen);
    m_modelo->fijarSubidas([s, auth]() -> std::shared_ptr<TaSubidaMedios> {
        if (!s)
            return nullptr;
        return std::make_shared<TaSubidaMedios>(*s, auth);
    });
    // The activity sheet of the requests and registers is the work area's.
    db::Database *base = &db;
    // Keeps the database's address, so the database has to outlive the model. A mode that
    // modoActividadDe does not recognise opens the sheet on the requests.
    m_modelo->fijarHojaActividad([base](QWidget *padre, ModeloMiEmpresa::PeticionHojaActividad p) -> QDialog * {
        HojaRegistroTrabajo::Entradas in;
        in.modo = modoActividadDe(p.modo).value_or(ModoActividad::solicitudes);
        in.miUid = p.miUid;
        in.empresaId = p.empresaId;
        in.nombreDe = std::move(p.nombreDe);
        in.onAbrir = std::move(p.onAbrir);
        in.onCerrar = std::move(p.onCerrar);
        return new HojaRegistroTrabajo(*base, std::move(in), padre);
    });
    // The window withdraws the notices of what the area shows opened.
    const auto avisar = [this] {
        // Looked up at each signal, so a handler set after construction is still called.
        if (onALaVista)
            onALaVista();
    };
    connect(m_modelo.get(), &ModeloMiEmpresa::elegidoCambio, this, avisar);
    connect(m_modelo.get(), &ModeloMiEmpresa::cambio, this, avisar);
    connect(m_modelo.get(), &ModeloMiEmpresa::badgesCambio, this, &TaArea::respuestasCambio);
    // Last, so that the columns are built on a model that already has its channel, uploads and
    // sheet.
    if (conColumnas)
        pantalla();
}

void TaAreaEmpresa::abrirElemento(const QString &clase, const QString &id)
{
    // These classes differ from those aLaVista gives back: "compromiso" with id "c1" opens
    // memoria, and once selected is reported as "registro", "c1", "memoria". An unknown class or
    // an empty id leaves the section as it is.
    const std::optional<SeccionEmpresa> s = clase == u"solicitud"    ? std::optional(SeccionEmpresa::solicitudes)
                                            : clase == u"compromiso" ? std::optional(SeccionEmpresa::memoria)
                                            : clase == u"decision"   ? std::optional(SeccionEmpresa::decisiones)
                                            : clase == u"miembro"    ? std::optional(SeccionEmpresa::directorio)
                                                                     : std::nullopt;
    if (s && !id.isEmpty())
        m_modelo->abrirElemento(*s, id);
}

QList<AjustesDestinoAviso> TaAreaEmpresa::aLaVista() const
{
    const QString &id = m_modelo->elegido();
    switch (m_modelo->seccion()) {
    case SeccionEmpresa::solicitudes:
        if (!id.isEmpty())
            return {AjustesDestinoAviso{QStringLiteral("solicitud"), id, {}, {}}};
        break;
    case SeccionEmpresa::memoria:
    case SeccionEmpresa::decisiones:
        if (!id.isEmpty())
            return {AjustesDestinoAviso{QStringLiteral("registro"), id,
                                        m_modelo->seccion() == SeccionEmpresa::memoria ? QStringLiteral("memoria")
                                                                                       : QStringLiteral("decisiones"),
                                        {}}};
        break;
    case SeccionEmpresa::directorio:
        if (!id.isEmpty())
            return {AjustesDestinoAviso{QStringLiteral("empresa"), id, QStringLiteral("directorio"), {}}};
        break;
    // One entry with an empty id stands for the whole list, so no selection is needed here, unlike
    // in the cases above.
    case SeccionEmpresa::ingresos:
        // The join requests' list shows every request waiting.
        return {AjustesDestinoAviso{QStringLiteral("empresa"), {}, QStringLiteral("ingresos"), {}}};
    default:
        break;
    }
    return {};
}

bool TaAreaEmpresa::conRespuestas() const
{
    return m_modelo->respondido();
}

TaArea::Columnas TaAreaEmpresa::hacerColumnas(QWidget *ventana)
{
    return {new BarraEmp(*m_modelo, ventana), new DetalleEmp(*m_modelo, ventana)};
}

bool TaAreaEmpresa::edicionPropia() const
{
    for (const LogoEditableEmp *logo : detalle()->findChildren<LogoEditableEmp *>())
        if (logo->subiendo())
            return true;
    // A text written in a module's own fields (a request's answer, a note) and not sent; the
    // searches are one-line fields, left out.
    for (const QPlainTextEdit *t : detalle()->findChildren<QPlainTextEdit *>())
        if (!t->isReadOnly() && t->document()->isModified() && !t->document()->isEmpty())
            return true;
    // QTextEdit and QPlainTextEdit are unrelated by inheritance, so the search above does not find
    // these.
    for (const QTextEdit *t : detalle()->findChildren<QTextEdit *>())
        if (!t->isReadOnly() && t->document()->isModified() && !t->document()->isEmpty())
            return true;
    return false;
}

TaAreaEmpresa::~TaAreaEmpresa()
{
    // The columns belong to the window but refer to m_modelo, which is destroyed as soon as this
    // body ends, so they have to go first.
    borrarColumnas();
    m_modelo->detener();
}

void TaAreaEmpresa::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    // A preparation still queued would otherwise start the model again after this start, with the
    // ids it captured earlier.
    cancelarPreparacion();
    m_modelo->iniciar(empresaId, miUid, miNombre);
    m_modelo->aplicarPendientes();   // shown already: the next frame shows what the client holds
    // The columns (made again when the window let them go, or first made by this show) after
    // the answers: made before, they took them a turn later, after the show's frame.
    pantalla();
}

void TaAreaEmpresa::preparar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    // The strings are captured by value because the start runs after this call has returned.
    prepararLuego([this, empresaId, miUid, miNombre] { m_modelo->iniciar(empresaId, miUid, miNombre); });
}

void TaAreaEmpresa::olvidar()
{
    // Unlike detener, also drops a queued preparation, which could restart the model for the
    // company being forgotten.
    cancelarPreparacion();
    m_modelo->detener();
}

void TaAreaEmpresa::detener()
{
    m_modelo->detener();
}

MainSplit::PantallaArea TaAreaEmpresa::fabricar(Seccion s, QWidget *ventana, db::Database &db, TaCanal canal,
                                                storage::Storage *almacen, auth::Auth *auth)
{
    if (s != Seccion::empresa)
        return {};
    // The window is the area's parent and deletes it, so the raw pointer needs no other owner.
    return (new TaAreaEmpresa(db, std::move(canal), almacen, auth, ventana))->pantalla();
}

MainSplit::PantallaArea TaAreaEmpresa::adelantar(Seccion s, QWidget *ventana, db::Database &db, TaCanal canal,
                                                 storage::Storage *almacen, auth::Auth *auth)
{
    if (s != Seccion::empresa)
        return {};
    // With false no columns are built, so the result carries just the area, as model and as area;
    // iniciar makes the columns if nothing has before.
    auto *area = new TaAreaEmpresa(db, std::move(canal), almacen, auth, ventana, false);
    MainSplit::PantallaArea p;
    p.modelo = area;
    p.area = area;
    return p;
}

void TaAreaEmpresa::abrirSeccion(const QString &seccionId)
{
    // An id that matches no section leaves the current one showing.
    if (const std::optional<SeccionEmpresa> s = SeccionesEmpresa::desdeId(seccionId))
        m_modelo->setSeccion(*s);
}
