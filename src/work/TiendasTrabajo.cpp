#include "work/TiendasTrabajo.h"

#include "model/LectorCampos.h"
#include "model/TaCalendarioTrabajo.h"
#include "work/OrdenesTrabajo.h"

#include "platform/cliente/Database.h"

#include <QPointer>

using namespace LectorCampos;

EventoAgenda EventoAgenda::mapear(const QString &id, const db::Value &datos)
{
    EventoAgenda e;
    e.id = id;
    e.titulo = texto(datos.get("titulo")).value_or(QStringLiteral("Evento"));
    e.creadorUid = texto(datos.get("creadorUid")).value_or(QString());
    e.invitados = listaTextos(datos.get("invitados")).value_or(QStringList());
    if (const db::Value *c = datos.get("confirmaciones"); c && c->isMap())
        for (const auto &[uid, v] : c->mapValue())
            if (v.isString())
                e.confirmaciones.insert(qtexto(uid), qtexto(v.stringValue()));
    e.fecha = LectorCampos::fecha(datos.get("fecha"));
    e.espacioId = texto(datos.get("espacioId")).value_or(QString());
    return e;
}

EventoAgenda::Rsvp EventoAgenda::rsvp() const
{
    Rsvp r;
    r.si = creadorUid.isEmpty() ? 0 : 1;
    for (const QString &u : unicosOrdenados(invitados)) {
        if (u == creadorUid)
            continue;
        const QString respuesta = confirmaciones.value(u);
        if (respuesta == QLatin1String("si"))
            ++r.si;
        else if (respuesta == QLatin1String("no"))
            ++r.no;
        else
            ++r.pendientes;
    }
    return r;
}

RepartoTareas repartirTareas(const QList<TareaPtr> &tareas, const QDateTime &ahora)
{
    RepartoTareas r;
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(ahora);
    for (const TareaPtr &t : tareas) {
        if (t->terminada()) {
            r.hechas.append(t);
            continue;
        }
        r.abiertas.append(t);
        if (t->venceTs && *t->venceTs < hoy)   // `hoy` starts a day
            ++r.vencidas;
    }
    r.avance = tareas.isEmpty() ? 0.0 : double(r.hechas.size()) / double(tareas.size());
    return r;
}

TiendaTrabajo::~TiendaTrabajo()
{
    ++m_generacion;
    m_listener.remove();
}

void TiendaTrabajo::stop()
{
    ++m_generacion;
    m_listener.remove();
    vaciar();
    ++m_revision;
    emit cambio();
}

template <class Q>
void TiendaTrabajo::escuchar(const QString &empresaId, const Q &consulta)
{
    stop();
    m_empresaId = empresaId;
    const quint64 gen = m_generacion;
    QPointer<TiendaTrabajo> yo(this);
    m_listener = consulta.addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
        if (yo && r.ok())
            yo->recibir(gen, *r);
    });
}

void TiendaTrabajo::recibir(quint64 gen, const db::QuerySnapshot &s)
{
    if (gen != m_generacion || !aplicar(s))
        return;
    ++m_revision;
    emit cambio();
}

namespace {

std::string coleccion(const QString &empresaId, const char *nombre)
{
    return "empresas/" + empresaId.toStdString() + "/" + nombre;
}

} // namespace

void MetasStore::start(const QString &empresaId)
{
    escuchar(empresaId, m_db.collection(coleccion(empresaId, "metas")).where(db::FieldPath{"activo"}, db::Operator::Equal, db::Value(true)));
}

void MetasStore::fijarValor(const Meta &m, qint64 valor)
{
    if (empresaId().isEmpty() || m.id.isEmpty())
        return;
    m_db.collection(coleccion(empresaId(), "metas"))
        .document(m.id.toStdString())
        .update({{db::FieldPath::field("valorActual"), db::Value(std::int64_t(std::max<qint64>(valor, 0)))}});
}

void MetasStore::archivar(const Meta &m)
{
    if (empresaId().isEmpty() || m.id.isEmpty())
        return;
    m_db.collection(coleccion(empresaId(), "metas"))
        .document(m.id.toStdString())
        .update({{db::FieldPath::field("activo"), db::Value(false)}});
}

void MetasStore::eliminar(const QString &metaId)
{
    if (empresaId().isEmpty() || metaId.isEmpty())
        return;
    m_db.collection(coleccion(empresaId(), "metas")).document(metaId.toStdString()).deleteDocument();
}

void MetasStore::crearDeLista(const QString &nombre, const QString &miUid)
{
    const QString limpio = nombre.trimmed();
    if (empresaId().isEmpty() || limpio.isEmpty())
        return;
    m_db.collection(coleccion(empresaId(), "metas"))
        .document()
        .set({{db::FieldPath::field("nombre"), db::Value(limpio.toStdString())},
              {db::FieldPath::field("tipo"), db::Value(std::string("tareas"))},
              {db::FieldPath::field("objetivo"), db::Value()},
              {db::FieldPath::field("color"), db::Value(std::string("marca"))},
              {db::FieldPath::field("icono"), db::Value(std::string())},
              {db::FieldPath::field("creadorUid"), db::Value(miUid.toStdString())},
              {db::FieldPath::field("creadoTs"), db::FieldValue::serverTimestamp()},
              {db::FieldPath::field("activo"), db::Value(true)}});
}

bool MetasStore::aplicar(const db::QuerySnapshot &s)
{
    QList<Meta> l;
    for (const db::DocumentSnapshot &d : s.documents())
        l.append({qtexto(std::string(d.id())), texto(d.data().get("nombre")).value_or(QString()),
                  texto(d.data().get("tipo")).value_or(QString()), entero(d.data().get("valorActual")).value_or(0),
                  texto(d.data().get("creadorUid")).value_or(QString())});
    ordenarPorNombre(l, [](const Meta &m) { return m.nombre; });
    if (l == m_metas)
        return false;
    m_metas = std::move(l);
    return true;
}

void TiposTareaStore::start(const QString &empresaId)
{
    escuchar(empresaId, m_db.collection(coleccion(empresaId, "tiposTarea")).limit(200));
}

bool TiposTareaStore::aplicar(const db::QuerySnapshot &s)
{
    QList<TipoTareaEmpresa> l;
    for (const db::DocumentSnapshot &d : s.documents())
        l.append({qtexto(std::string(d.id())), texto(d.data().get("nombre")).value_or(QString())});
    ordenarPorNombre(l, [](const TipoTareaEmpresa &t) { return t.nombre; });
    if (l == m_tipos)
        return false;
    m_tipos = std::move(l);
    m_porId.clear();
    for (const TipoTareaEmpresa &t : m_tipos)
        m_porId.insert(t.id, t.nombre);
    return true;
}

void AgendaEventosStore::start(const QString &empresaId)
{
    const QDateTime desde = TaCalendarioTrabajo::inicioDelDia(m_reloj.ahora()).addDays(-7);
    escuchar(empresaId, m_db.collection(coleccion(empresaId, "eventos"))
                            .where(db::FieldPath{"fecha"}, db::Operator::GreaterOrEqual,
                                   db::Value(db::Timestamp::fromMillis(desde.toMSecsSinceEpoch())))
                            .orderBy(db::FieldPath{"fecha"})
                            .limit(300));
}

bool AgendaEventosStore::aplicar(const db::QuerySnapshot &s)
{
    QList<EventoAgenda> l;
    for (const db::DocumentSnapshot &d : s.documents())
        l.append(EventoAgenda::mapear(qtexto(std::string(d.id())), d.data()));
    if (l == m_eventos)
        return false;
    m_eventos = std::move(l);
    return true;
}

void AnimoTrabajoStore::start(const QString &empresaId)
{
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(m_reloj.ahora());
    escuchar(empresaId, m_db.collection(coleccion(empresaId, "pulso"))
                            .where(db::FieldPath{"fecha"}, db::Operator::GreaterOrEqual,
                                   db::Value(db::Timestamp::fromMillis(hoy.toMSecsSinceEpoch()))));
}

bool AnimoTrabajoStore::aplicar(const db::QuerySnapshot &s)
{
    QList<EntradaAnimo> l;
    for (const db::DocumentSnapshot &d : s.documents()) {
        const db::Value datos = d.data();
        l.append({qtexto(std::string(d.id())), texto(datos.get("uid")).value_or(QString()), LectorCampos::fecha(datos.get("fecha"))});
    }
    if (l == m_entradas)
        return false;
    m_entradas = std::move(l);
    return true;
}
