/*
 * Keeps the events or the group chats of one space live, with the listening done once in a base
 * class and the mapping left to each subclass. start() clears the old run through stop(), listens
 * to one company's collection filtered by space, and hands each good snapshot to publicar before
 * emitting cambio. A generation number keeps late deliveries of an earlier run out.
 */
#include "work/EspacioListasStore.h"

#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "work/EspaciosStore.h"
#include "work/FechasTrabajo.h"
#include "work/OrdenesTrabajo.h"

#include "platform/cliente/Database.h"

#include <QPointer>

using namespace LectorCampos;

EventoEspacio EventoEspacio::mapear(const QString &id, const db::Value &datos)
{
    EventoEspacio e;
    e.id = id;
    e.titulo = texto(datos.get("titulo")).value_or(QStringLiteral("Evento"));
    // The qualifier is required: inside this struct the plain name fecha means the member, which
    // hides the reader function.
    e.fecha = LectorCampos::fecha(datos.get("fecha"));
    e.tipo = texto(datos.get("tipo")).value_or(QStringLiteral("Evento"));
    e.creadorUid = texto(datos.get("creadorUid")).value_or(QString());
    return e;
}

GrupoEspacio GrupoEspacio::mapear(const QString &id, const db::Value &datos)
{
    GrupoEspacio g;
    g.id = id;
    // The title is settled first because the initials and the colour below fall back on it. A chat
    // with neither titulo nor nombre is "Grupo" and takes its initials and colour from that word.
    g.titulo = texto(datos.get("titulo")).value_or(texto(datos.get("nombre")).value_or(QStringLiteral("Grupo")));
    g.iniciales = texto(datos.get("iniciales")).value_or(inicialesDeNombre(g.titulo));
    const std::optional<qint64> color = entero(datos.get("color"));
    g.color = color ? quint32(*color) : colorPaletaTrabajo(g.titulo);
    g.miembros = listaTextos(datos.get("miembros")).value_or(QStringList());
    g.miembros.removeDuplicates();
    return g;
}

// The collection name is kept as a bare pointer, so it must outlive the store; both subclasses
// pass literals.
ListaEspacioBase::ListaEspacioBase(db::Database &db, const char *coleccion, int limite, QObject *parent)
    : QObject(parent), m_db(db), m_coleccion(coleccion), m_limite(limite)
{
}

ListaEspacioBase::~ListaEspacioBase()
{
    // stop() cannot be used here: it calls vaciar, and the subclass that implements it is already
    // gone when this destructor runs.
    ++m_generacion;
    m_listener.remove();
}

void ListaEspacioBase::stop()
{
    ++m_generacion;
    m_listener.remove();
    // Unlike the activity stores, stopping empties the list, so one space's items are not shown
    // under the next. cambio is emitted even if nothing was there.
    vaciar();
    m_cargando = true;
    m_errorMsg.reset();
    emit cambio();
}

void ListaEspacioBase::reintentar()
{
    // The arguments refer into m_ultima, which start() assigns again; make_pair copies both texts
    // before that assignment. stop() must leave m_ultima alone for this to work.
    if (m_ultima)
        start(m_ultima->first, m_ultima->second);
}

void ListaEspacioBase::start(const QString &empresaId, const QString &espacioId)
{
    stop();
    m_ultima = std::make_pair(empresaId, espacioId);
    const quint64 gen = ++m_generacion;
    QPointer<ListaEspacioBase> yo(this);
    // The query asks for no order, so the limit does not pick the soonest or the first by name;
    // publicar only sorts what arrives.
    m_listener = m_db.collection("empresas/" + empresaId.toStdString() + "/" + m_coleccion)
                     .where(db::FieldPath{"espacioId"}, db::Operator::Equal, db::Value(espacioId.toStdString()))
                     .limit(m_limite)
                     .addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
                         if (!yo || yo->m_generacion != gen)
                             return;
                         if (r.ok()) {
                             yo->m_errorMsg.reset();
                             yo->publicar(*r);
                         } else {
                             // A failure leaves the list as it was: empty after a fresh start, or
                             // the last good delivery.
                             yo->m_errorMsg = QString::fromStdString(r.error().message());
                         }
                         yo->m_cargando = false;
                         emit yo->cambio();
                     });
}

EventosEspacioStore::EventosEspacioStore(db::Database &db, QObject *parent) : ListaEspacioBase(db, "eventos", 200, parent) {}

void EventosEspacioStore::publicar(const db::QuerySnapshot &s)
{
    QList<EventoEspacio> l;
    for (const db::DocumentSnapshot &d : s.documents())
        l.append(EventoEspacio::mapear(qtexto(std::string(d.id())), d.data()));
    // Sorted before it replaces m_eventos, so readers only meet a finished list.
    ordenarEventosEspacio(l);
    m_eventos = std::move(l);
}

GruposEspacioStore::GruposEspacioStore(db::Database &db, QObject *parent) : ListaEspacioBase(db, "chats", 100, parent) {}

void GruposEspacioStore::publicar(const db::QuerySnapshot &s)
{
    QList<GrupoEspacio> l;
    // The filter works on the id, after the query's limit: when the space's own chat is among the
    // 100 documents, at most 99 groups remain.
    for (const db::DocumentSnapshot &d : s.documents())
        if (!std::string_view(d.id()).starts_with("espacio-"))   // the space's own chat is not a group
            l.append(GrupoEspacio::mapear(qtexto(std::string(d.id())), d.data()));
    ordenarPorNombre(l, [](const GrupoEspacio &g) { return g.titulo; });
    m_grupos = std::move(l);
}
