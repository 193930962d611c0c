#include "work/EspaciosStore.h"

#include "model/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "work/FechasTrabajo.h"
#include "work/Tarea.h"
#include "platform/base/Registro.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransactionContext.h"

#include <QPointer>

#include <algorithm>

using namespace LectorCampos;

const QString EspaciosStore::kSinEmpresa = QStringLiteral("No hay empresa activa.");
const QString EspaciosStore::kConTareas =
    QStringLiteral("Este espacio tiene tareas activas. Ciérralas o muévelas antes de eliminarlo.");
const QString EspaciosStore::kConEventos =
    QStringLiteral("Este espacio tiene eventos en su agenda. Quítalos antes de eliminarlo.");
const QString EspaciosStore::kSinComprobar =
    QStringLiteral("No se pudo comprobar si el espacio tiene tareas o eventos; no se ha eliminado nada. "
                   "Inténtalo de nuevo con conexión.");
// (QStringLiteral cannot be used inside a coroutine with this compiler: constants live here.)
static const QString kNoSeBorro = QStringLiteral("No se pudo eliminar el espacio: ");
const QString EspaciosStore::kParcial =
    QStringLiteral("Espacio eliminado, pero algunos grupos o artículos no se pudieron limpiar (permisos).");

namespace {

db::Value texto(const QString &s)
{
    return db::Value(s.toStdString());
}

} // namespace

const QStringList &estadosProyecto()
{
    static const QStringList l{QStringLiteral("Planeación"), QStringLiteral("Activo"), QStringLiteral("Pausado"),
                               QStringLiteral("En riesgo"), QStringLiteral("Completado"), QStringLiteral("Cancelado")};
    return l;
}

Espacio Espacio::mapear(const QString &id, const db::Value &datos)
{
    Espacio e;
    e.id = id;
    e.nombre = textoNoVacio(datos.get("nombre")).value_or(texto(datos.get("titulo")).value_or(QString()));
    e.creadorUid = texto(datos.get("creadorUid")).value_or(QString());
    e.admins = listaTextosPorPosicion(datos.get("admins"));
    e.tipo = texto(datos.get("tipo")).value_or(QString());
    e.estado = texto(datos.get("estado")).value_or(QString());
    e.ts = fecha(datos.get("ts"));
    e.descripcion = texto(datos.get("descripcion")).value_or(QString());
    e.cliente = texto(datos.get("cliente")).value_or(QString());
    const QString nombre = e.nombre.isEmpty() ? QStringLiteral("Espacio") : e.nombre;
    e.iniciales = texto(datos.get("iniciales")).value_or(inicialesTrabajo(nombre));
    if (const db::Value *c = datos.get("color"); c && c->isInteger())
        e.color = quint32(c->integerValue());
    else
    {
        // The person palette (E0533D, 2BAE66...) by the name's stable hash.
        static constexpr quint32 paleta[8] = {0xFFE0533D, 0xFF2BAE66, 0xFF8E44AD, 0xFFF39C12,
                                              0xFF16A2B8, 0xFFD81B60, 0xFF1F7AE0, 0xFF6C5CE7};
        e.color = paleta[quint32(taHashEstable(nombre)) % 8];
    }
    e.miembros = unicosOrdenados(listaTextosPorPosicion(datos.get("miembros")));
    if (const db::Value *h = datos.get("hitos"); h && h->isArray())
        for (const db::Value &m : h->arrayValue())
            if (m.isMap())
                e.hitos.append({texto(m.get("titulo")).value_or(QString()), booleano(m.get("hecho")).value_or(false),
                                fecha(m.get("fechaTs"))});
    if (const db::Value *r = datos.get("riesgos"); r && r->isArray())
        for (const db::Value &m : r->arrayValue())
            if (m.isMap())
                e.riesgos.append({texto(m.get("titulo")).value_or(QString()), texto(m.get("nivel")).value_or(QString())});
    return e;
}

EspaciosStore::EspaciosStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

EspaciosStore::~EspaciosStore()
{
    stop();
}

void EspaciosStore::stop()
{
    ++m_generacion;
    m_listener.remove();
    m_col.reset();
    const bool avisar = !m_espacios.isEmpty() || m_cargando || m_errorMsg;
    m_espacios.clear();
    m_cargando = false;
    m_errorMsg.reset();
    if (avisar) {
        ++m_revision;
        emit espaciosCambio();
    }
}

void EspaciosStore::start(const QString &empresaId)
{
    stop();
    m_empresaId = empresaId;
    m_col = m_db.collection("empresas/" + empresaId.toStdString() + "/espacios");
    const quint64 gen = m_generacion;
    m_cargando = !empresaId.isEmpty();
    QPointer<EspaciosStore> yo(this);
    m_listener = m_col->limit(200).addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
        if (!yo || yo->m_generacion != gen)
            return;
        if (!r.ok()) {
            // The spaces already listed stay; the panel shows the failure and offers a retry.
            yo->m_cargando = false;
            yo->m_errorMsg = r.error().code() == db::Code::PermissionDenied
                ? QStringLiteral("No tienes permiso para ver los espacios de esta empresa.")
                : QStringLiteral("Algo salió mal al cargar los espacios. Inténtalo de nuevo.");
            ++yo->m_revision;
            emit yo->espaciosCambio();
            return;
        }
        const bool habia = yo->m_cargando || yo->m_errorMsg;
        yo->m_cargando = false;
        yo->m_errorMsg.reset();
        QList<Espacio> l;
        for (const db::DocumentSnapshot &d : r->documents())
            l.append(Espacio::mapear(qtexto(std::string(d.id())), d.data()));
        // Newest first; undated last, in snapshot order.
        std::stable_sort(l.begin(), l.end(), [](const Espacio &a, const Espacio &b) {
            const qint64 x = a.ts ? a.ts->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            const qint64 y = b.ts ? b.ts->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            return x > y;
        });
        if (l == yo->m_espacios && !habia)
            return;
        yo->m_espacios = std::move(l);
        ++yo->m_revision;
        emit yo->espaciosCambio();
    });
}

void EspaciosStore::fijarHitos(const Espacio &e, const QList<Hito> &hitos)
{
    if (!m_col)
        return;
    db::Array a;
    for (const Hito &h : hitos) {
        db::MapEntries m{{"titulo", texto(h.titulo)}, {"hecho", db::Value(h.hecho)}};
        if (h.fecha)
            m.emplace_back("fechaTs", db::Value(db::Timestamp::fromMillis(h.fecha->toMSecsSinceEpoch())));
        a.push_back(db::Value(std::move(m)));
    }
    m_col->document(e.id.toStdString()).update({{db::FieldPath::field("hitos"), db::Value(std::move(a))}});
}

void EspaciosStore::reescribir(const Espacio &e, const char *clave,
                               std::function<std::optional<db::Array>(const db::Array &)> cambiar)
{
    if (!m_col)
        return;
    const db::DocumentReference ref = m_col->document(e.id.toStdString());
    const std::string nombre(clave);
    m_db.runTransaction([ref, nombre, cambiar](db::TransactionContext &tx) -> QCoro::Task<db::Status> {
            db::Result<db::DocumentSnapshot> snap = co_await tx.get(ref);
            if (!snap.ok())
                co_return snap.error();
            if (!snap->exists())
                co_return db::Status();
            const db::Value actual = snap->get(std::string_view(nombre));
            std::optional<db::Array> nuevo = cambiar(actual.isArray() ? actual.arrayValue() : db::Array{});
            if (nuevo)
                tx.update(ref, {{db::FieldPath::field(nombre), db::Value(std::move(*nuevo))}});
            co_return db::Status();
        })
        .then([](const db::Status &s) {
            if (!s.ok())
                qCDebug(lcWork) << "no se pudo cambiar una lista del espacio:" << QString::fromStdString(s.error().message());
        });
}

void EspaciosStore::cambiarEstado(const Espacio &e, const QString &estado)
{
    if (!m_col)
        return;
    m_col->document(e.id.toStdString()).update({{db::FieldPath::field("estado"), texto(estado)}});
}

void EspaciosStore::alternarHito(const Espacio &e, int indice)
{
    if (indice < 0 || indice >= e.hitos.size())
        return;
    const Hito h = e.hitos[indice];
    // The stored milestone that matches the one shown (title and date), the first such.
    reescribir(e, "hitos", [h](const db::Array &a) -> std::optional<db::Array> {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!a[i].isMap() || texto(a[i].get("titulo")).value_or(QString()) != h.titulo ||
                fecha(a[i].get("fechaTs")) != h.fecha)
                continue;
            db::Array r = a;
            db::MapEntries m = a[i].mapValue();
            std::erase_if(m, [](const auto &kv) { return kv.first == "hecho"; });
            m.emplace_back("hecho", db::Value(!booleano(a[i].get("hecho")).value_or(false)));
            r[i] = db::Value(std::move(m));
            return r;
        }
        return std::nullopt;
    });
}

void EspaciosStore::quitarRiesgo(const Espacio &e, int indice)
{
    if (indice < 0 || indice >= e.riesgos.size())
        return;
    const Riesgo q = e.riesgos[indice];
    reescribir(e, "riesgos", [q](const db::Array &a) -> std::optional<db::Array> {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].isMap() && texto(a[i].get("titulo")).value_or(QString()) == q.titulo &&
                texto(a[i].get("nivel")).value_or(QString()) == q.nivel) {
                db::Array r = a;
                r.erase(r.begin() + std::ptrdiff_t(i));
                return r;
            }
        }
        return std::nullopt;
    });
}

QCoro::Task<ResultadoBorradoEspacio> EspaciosStore::eliminar(Espacio e)
{
    using T = ResultadoBorradoEspacio::Tipo;
    if (!m_col || m_empresaId.isEmpty())
        co_return ResultadoBorradoEspacio{T::fallo, kSinEmpresa};
    // Taken once: a change of company meanwhile does not redirect the later steps.
    db::Database *base = &m_db;
    const std::string empresa = "empresas/" + m_empresaId.toStdString();
    const db::CollectionReference espacios = *m_col;
    const std::string id = e.id.toStdString();
    const db::Value valorId(id);

    // The checks must come from the service: a failed read or one answered from the cache says
    // nothing about the space's tasks, and deleting on it could orphan them.
    // (Queries are built before each co_await: GCC 12 cannot keep a braced list of texts across one.)
    const db::FieldPath porEspacio = db::FieldPath::field("espacioId");
    const db::QueryReference qTareas = base->collection(empresa + "/tareas").where(porEspacio, db::Operator::Equal, valorId);
    const db::Result<db::QuerySnapshot> tareas = co_await qTareas.get(db::Source::Server);
    if (!tareas.ok() || tareas->metadata().isFromCache)
        co_return ResultadoBorradoEspacio{T::fallo, kSinComprobar};
    for (const db::DocumentSnapshot &d : tareas->documents()) {
        const db::Value hecha = d.get(std::string_view("hecha"));
        if (!hecha.isBoolean() || !hecha.boolValue())
            co_return ResultadoBorradoEspacio{T::bloqueado, kConTareas};
    }
    const db::QueryReference qEventos =
        base->collection(empresa + "/eventos").where(porEspacio, db::Operator::Equal, valorId).limit(1);
    const db::Result<db::QuerySnapshot> eventos = co_await qEventos.get(db::Source::Server);
    if (!eventos.ok() || eventos->metadata().isFromCache)
        co_return ResultadoBorradoEspacio{T::fallo, kSinComprobar};
    if (!eventos->empty())
        co_return ResultadoBorradoEspacio{T::bloqueado, kConEventos};

    const db::Status borrado = co_await espacios.document(id).deleteDocument();
    if (!borrado.ok())
        co_return ResultadoBorradoEspacio{T::fallo, kNoSeBorro +
                                                        QString::fromStdString(borrado.error().message())};
    int fallos = 0;
    const db::CollectionReference chats = base->collection(empresa + "/chats");
    const std::string propio = "espacio-" + id;
    if (!(co_await chats.document(propio).deleteDocument()).ok())
        ++fallos;
    const db::QueryReference qGrupos = chats.where(porEspacio, db::Operator::Equal, valorId);
    const db::Result<db::QuerySnapshot> grupos = co_await qGrupos.get();
    if (!grupos.ok()) {
        ++fallos;
    } else {
        for (const db::DocumentSnapshot &g : grupos->documents())
            if (g.id() != propio && !(co_await chats.document(g.id()).deleteDocument()).ok())
                ++fallos;
    }
    const db::CollectionReference wiki = base->collection(empresa + "/wiki");
    const db::QueryReference qWiki = wiki.where(porEspacio, db::Operator::Equal, valorId);
    const db::Result<db::QuerySnapshot> articulos = co_await qWiki.get();
    if (!articulos.ok()) {
        ++fallos;
    } else {
        for (const db::DocumentSnapshot &a : articulos->documents())
        {
            const db::FieldInputs sinEspacio{{porEspacio, db::FieldValue::deleteField()}};
            if (!(co_await wiki.document(a.id()).update(sinEspacio)).ok())
                ++fallos;
        }
    }
    co_return fallos > 0 ? ResultadoBorradoEspacio{T::parcial, kParcial} : ResultadoBorradoEspacio{T::listo, {}};
}
