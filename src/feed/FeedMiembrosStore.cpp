#include "feed/FeedMiembrosStore.h"

#include "feed/FechasFeed.h"
#include "model/personas/DirectorioMiembros.h"
#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QCollator>
#include <QCoreApplication>
#include <QCoroTask>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

using namespace LectorCampos;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

QString plegar(const QString &s)
{
    return taPlegar(s).trimmed();
}

bool esRelleno(const QString &publico)
{
    const QString bajo = TaIdentidad::minusculasAscii(publico);
    return bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta");
}

} // namespace

std::optional<FeedMiembro> FeedMiembro::mapear(const QString &docId, const db::Value &datos)
{
    if (booleano(datos.get("activo")) == false)
        return std::nullopt;
    FeedMiembro m;
    QString h = TaIdentidad::sinBlancosDeBorde(texto(datos.get("handle")).value_or(QString()));
    m.handle = TaIdentidad::sinArroba(h);
    m.id = texto(datos.get("uid")).value_or(docId);
    const QString publico = TaIdentidad::nombrePublico(texto(datos.get("nombre")).value_or(QString()));
    m.nombreReal = esRelleno(publico) ? QString() : publico;
    m.puesto = texto(datos.get("puesto")).value_or(QString());
    m.puestoId = texto(datos.get("puestoId")).value_or(QString());
    m.area = texto(datos.get("area")).value_or(QString());
    m.fotoUrl = texto(datos.get("fotoUrl")).value_or(QString());
    m.rol = texto(datos.get("rol")).value_or(QStringLiteral("member"));
    m.cumple = texto(datos.get("cumple")).value_or(QString());
    m.ingreso = fecha(datos.get("ingreso"));
    m.empleadoDelMes = texto(datos.get("empleadoDelMes")).value_or(QString());
    m.razonEmpleado = texto(datos.get("razonEmpleado")).value_or(QString());
    m.nombre = !m.nombreReal.isEmpty() ? m.nombreReal
               : !m.handle.isEmpty()   ? QStringLiteral("@") + m.handle
                                       : QStringLiteral("Sin nombre");
    m.nombreFold = plegar(m.nombre);
    if (!m.nombreReal.isEmpty()) {
        static const QRegularExpression blancos(QStringLiteral("[ \n\t]"));
        const QStringList piezas = m.nombreReal.split(blancos, Qt::SkipEmptyParts);
        m.primerFold = plegar(piezas.isEmpty() ? m.nombreReal : piezas.first());
    }
    return m;
}

FeedMiembrosStore::FeedMiembrosStore(db::Database &db, Reloj &reloj, QObject *parent)
    : QObject(parent), m_db(db), m_reloj(reloj)
{
}

FeedMiembrosStore::~FeedMiembrosStore()
{
    stop();
}

void FeedMiembrosStore::stop()
{
    ++m_generacion;
    disconnect(m_conexion);
    // What it had taken, for a start again on the same directory (the feed shown again).
    if (m_compartido) {
        m_compartidoAlParar = m_compartido;
        m_revisionAlParar = m_revisionVista;
    }
    m_compartido.reset();
    m_revisionVista = 0;
    m_col.reset();
}

void FeedMiembrosStore::start(const QString &empresaId)
{
    const bool mismaEmpresa = empresaId == m_empresaId && !m_error;
    const bool cargadoAntes = !m_cargando;
    const qint64 versionAntes = m_version;
    stop();
    // What was adopted before (running, or when it stopped), to know whether the records held are
    // still the directory's.
    const std::weak_ptr<DirectorioMiembros> antes = m_compartidoAlParar;
    const quint64 revisionAntes = m_revisionAlParar;
    if (empresaId != m_empresaId && !m_miembros.isEmpty()) {
        // Another company's people (names, positions, celebrations) are none of this one's: they
        // go now, not at the new directory's first delivery.
        m_miembros.clear();
        m_porUid.clear();
        m_porDoc.clear();
        m_celebraciones.clear();
        m_empleado.reset();
        if (m_mencionables.size() != 1) {
            m_mencionables = {QStringLiteral("todos")};
            ++m_mencionesVersion;
        }
        ++m_version;
    }
    m_empresaId = empresaId;
    m_cargando = true;
    m_error.reset();
    if (!empresaId.isEmpty()) {
        m_col = std::make_unique<db::CollectionReference>(m_db.collection("empresas/" + empresaId.toStdString() + "/usuarios"));
        m_compartido = DirectorioMiembros::de(m_db, empresaId);
    }
    if (!m_compartido) {
        emit cambio();
        return;
    }
    const quint64 gen = m_generacion;
    m_conexion = m_compartido->seguir(this, [this] { adoptar(); }, [this, gen] { return m_generacion == gen; });
    // The feed shown again, or the directory already read by another area: the records are there
    // now, so its first frame shows them rather than "Buscando…" for a turn.
    const bool mismoDirectorio = mismaEmpresa && revisionAntes != 0 && m_compartido == antes.lock();
    if (mismoDirectorio && m_compartido->revision() == revisionAntes) {
        m_revisionVista = revisionAntes;
        m_cargando = false;
        if (cargadoAntes && m_version == versionAntes)
            return;   // what the views read is what they were told
    } else if (mismoDirectorio && cargadoAntes && m_compartido->escuchando() && m_compartido->cargado()) {
        // Deliveries came while it was stopped (the members' presence, renewed every minute): taken
        // as it would have taken them, from the one it had, so presence alone changes nothing of
        // its people and tells nothing, and a changed document is mapped alone.
        m_revisionVista = revisionAntes;
        m_cargando = false;
        adoptar();
        return;   // adoptar told the views whatever changed
    } else if (m_compartido->escuchando() && m_compartido->cargado()) {
        adoptar();
        if (!m_cargando)
            return;   // adoptar told the views
    }
    emit cambio();
}

void FeedMiembrosStore::aplicarPendientes()
{
    // The directory's own apply first: it posts this store's.
    if (m_compartido)
        QCoreApplication::sendPostedEvents(m_compartido.get(), QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void FeedMiembrosStore::adoptar()
{
    if (!m_compartido)
        return;
    const DirectorioMiembros &d = *m_compartido;
    if (d.revision() == m_revisionVista)
        return;
    if (d.error()) {
        m_revisionVista = d.revision();
        aplicarError(*d.error());
        return;
    }
    // Presence alone (`online`, `ultVez`: no field of the feed's people) leaves the records, their
    // order and the version as they are; only the day's celebrations are looked at again, as
    // after any delivery.
    if (d.soloPresenciaDesde(m_revisionVista)) {
        m_revisionVista = d.revision();
        const QList<FeedCelebracion> celebracionesAntes = m_celebraciones;
        const std::optional<FeedMiembro> empleadoAntes = m_empleado;
        recalcularFechas();
        if (m_celebraciones == celebracionesAntes && m_empleado == empleadoAntes)
            return;
        ++m_version;
        emit cambio();
        return;
    }
    // Only the documents the delivery changed are mapped again; the others keep the record held
    // (an inactive member's document is read again: it stops at `activo`). A delivery missed (the
    // store joined later) maps them all.
    const bool todo = d.completa() || m_revisionVista == 0 || d.revision() != m_revisionVista + 1;
    m_revisionVista = d.revision();
    QList<FeedMiembro> lista;
    QList<QString> docs;
    lista.reserve(d.fichas().size());
    docs.reserve(d.fichas().size());
    for (const FichaMiembro &f : d.fichas()) {
        std::optional<FeedMiembro> m;
        if (!todo && !d.cambiadas().contains(f.id))
            if (const auto it = m_porDoc.constFind(f.id); it != m_porDoc.cend())
                m = m_miembros.at(*it);
        if (!m)
            m = FeedMiembro::mapear(f.id, f.datos);
        if (m) {
            lista.append(std::move(*m));
            docs.append(f.id);
        }
    }
    publicar(std::move(lista), docs);
}

void FeedMiembrosStore::aplicarError(const QString &texto)
{
    m_error = texto;
    m_cargando = false;
    emit cambio();
}

void FeedMiembrosStore::publicar(QList<FeedMiembro> lista, const QList<QString> &docs)
{
    // Sorted as places, so each record keeps its document's id.
    QList<qsizetype> orden(lista.size());
    std::iota(orden.begin(), orden.end(), qsizetype(0));
    feedOrdenarPorNombre(orden, [&](qsizetype i) -> const QString & { return lista[i].nombre; });
    QHash<QString, qsizetype> porUid, porDoc;
    QList<FeedMiembro> unicos;
    unicos.reserve(lista.size());
    QSet<QString> mencionables{QStringLiteral("todos")};
    for (const qsizetype i : std::as_const(orden)) {
        FeedMiembro &m = lista[i];
        if (porUid.contains(m.id))
            continue;
        porUid.insert(m.id, unicos.size());
        porDoc.insert(docs[i], unicos.size());
        if (!m.primerFold.isEmpty())
            mencionables.insert(m.primerFold);
        unicos.append(std::move(m));
    }
    // A delivery that maps to the records held (a member's presence, renewed every minute, is no
    // field of theirs) changes nothing the feed shows: the version stays, so the wall's cards, keyed
    // on it, are not all laid out again (900 of them took 50 ms in one turn).
    const bool igual = !m_cargando && !m_error && unicos == m_miembros && porDoc == m_porDoc;
    m_porDoc = std::move(porDoc);
    m_error.reset();
    m_cargando = false;
    m_miembros = std::move(unicos);
    if (mencionables != m_mencionables) {
        m_mencionables = std::move(mencionables);
        ++m_mencionesVersion;
    }
    m_porUid = std::move(porUid);
    const QList<FeedCelebracion> celebracionesAntes = m_celebraciones;
    const std::optional<FeedMiembro> empleadoAntes = m_empleado;
    recalcularFechas();
    if (igual && m_celebraciones == celebracionesAntes && m_empleado == empleadoAntes)
        return;
    ++m_version;
    emit cambio();
}

void FeedMiembrosStore::recalcularFechas()
{
    const QDateTime ahora = m_reloj.ahora();
    const QDate hoy = ahora.toLocalTime().date();
    const QString mmdd = feedMMDD(ahora);
    const QString dia = feedClaveDia(ahora);
    const QString mes = feedMesClave(ahora);
    QList<FeedCelebracion> celebraciones;
    std::optional<FeedMiembro> empleado;
    for (const FeedMiembro &m : std::as_const(m_miembros)) {
        if (!empleado && m.empleadoDelMes == mes)
            empleado = m;
        if (m.cumple == mmdd)
            celebraciones.append({QStringLiteral("cumple-") + m.id + QLatin1Char('-') + dia, m.id, m.nombre,
                                  QStringLiteral("Cumple años 🎂"), QStringLiteral("cumple")});
        if (m.ingreso) {
            const QDate d = m.ingreso->toLocalTime().date();
            if (d.month() == hoy.month() && d.day() == hoy.day() && d.year() < hoy.year()) {
                const int anos = hoy.year() - d.year();
                celebraciones.append({QStringLiteral("aniv-") + m.id + QLatin1Char('-') + QString::number(hoy.year()), m.id,
                                      m.nombre,
                                      taConteo(anos, QStringLiteral("año"), QStringLiteral("años")) + QStringLiteral(" en la empresa 🏆"),
                                      QStringLiteral("aniversario")});
            }
        }
    }
    m_celebraciones = std::move(celebraciones);
    m_empleado = std::move(empleado);
}

const FeedMiembro *FeedMiembrosStore::miembro(const QString &uid) const
{
    const auto it = m_porUid.constFind(uid);
    return it == m_porUid.cend() ? nullptr : &m_miembros[*it];
}

QString FeedMiembrosStore::nombre(const QString &uid) const
{
    const FeedMiembro *m = miembro(uid);
    return m ? m->nombre : QStringLiteral("Sin nombre");
}

QString FeedMiembrosStore::nombreReal(const QString &uid) const
{
    const FeedMiembro *m = miembro(uid);
    return m ? m->nombreReal : QString();
}

QString FeedMiembrosStore::foto(const QString &uid) const
{
    const FeedMiembro *m = miembro(uid);
    return m ? m->fotoUrl : QString();
}

QString FeedMiembrosStore::puesto(const QString &uid) const
{
    const FeedMiembro *m = miembro(uid);
    return m ? m->puesto : QString();
}

QString FeedMiembrosStore::nombreReal(const QString &uid, const QString &copia) const
{
    const QString real = nombreReal(uid);
    if (!real.isEmpty())
        return real;
    const QString publico = TaIdentidad::nombrePublico(copia);
    return esRelleno(publico) ? QString() : publico;
}

QString FeedMiembrosStore::nombreVisible(const QString &uid, const QString &copia) const
{
    const QString real = nombreReal(uid, copia);
    if (!real.isEmpty())
        return real;
    if (const FeedMiembro *m = miembro(uid); m && !m->handle.isEmpty())
        return QStringLiteral("@") + m->handle;
    return QStringLiteral("Sin nombre");
}

namespace {

// The reason a batch of the employee of the month did not go, for the user.
QString motivoEmpleado(const QString &que, const db::Status &s)
{
    const QString frase = QString::fromStdString(s.error().message());
    return que + (frase.isEmpty() ? QStringLiteral("No se pudo guardar el cambio.") : frase);
}

} // namespace

void FeedMiembrosStore::ponerAvisoEmpleado(std::optional<QString> texto)
{
    if (texto == m_avisoEmpleado)
        return;
    m_avisoEmpleado = std::move(texto);
    emit cambio();
}

void FeedMiembrosStore::nombrarEmpleadoDelMes(const QString &uid, const QString &razon)
{
    if (!m_col || uid.isEmpty())
        return;
    const std::string mes = feedMesClave(m_reloj.ahora()).toStdString();
    [](QPointer<FeedMiembrosStore> yo, db::Database *base, db::CollectionReference col, std::string mes, std::string uid,
       std::string razon) -> QCoro::Task<void> {
        const db::QueryReference q = col.where(FieldPath::field("empleadoDelMes"), db::Operator::Equal, Value(mes));
        const db::Result<db::QuerySnapshot> actuales = co_await q.get();
        db::WriteBatch b = base->batch();
        if (actuales.ok())
            for (const db::DocumentSnapshot &d : actuales->documents())
                if (d.id() != uid)
                    b.set(col.document(d.id()),
                          {{FieldPath::field("empleadoDelMes"), FieldValue::deleteField()},
                           {FieldPath::field("razonEmpleado"), FieldValue::deleteField()}},
                          true);
        b.set(col.document(uid), {{FieldPath::field("empleadoDelMes"), Value(mes)}, {FieldPath::field("razonEmpleado"), Value(razon)}},
              true);
        const db::Status hecho = co_await b.commit();
        if (yo)
            yo->ponerAvisoEmpleado(hecho.ok() ? std::nullopt
                                              : std::optional(motivoEmpleado(QStringLiteral("No se nombró al empleado del mes. "), hecho)));
    }(QPointer(this), &m_db, *m_col, mes, uid.toStdString(), razon.left(kFeedTopeRazonEmpleado).toStdString());
}

void FeedMiembrosStore::quitarEmpleadoDelMes()
{
    if (!m_col)
        return;
    const std::string mes = feedMesClave(m_reloj.ahora()).toStdString();
    [](QPointer<FeedMiembrosStore> yo, db::Database *base, db::CollectionReference col, std::string mes) -> QCoro::Task<void> {
        const QString que = QStringLiteral("No se quitó al empleado del mes. ");
        const db::QueryReference q = col.where(FieldPath::field("empleadoDelMes"), db::Operator::Equal, Value(mes));
        const db::Result<db::QuerySnapshot> actuales = co_await q.get();
        if (!actuales.ok()) {
            // Without the list there is nothing to clear: say so rather than commit an empty batch.
            if (yo)
                yo->ponerAvisoEmpleado(motivoEmpleado(que, db::Status(actuales.error())));
            co_return;
        }
        db::WriteBatch b = base->batch();
        for (const db::DocumentSnapshot &d : actuales->documents())
            b.set(col.document(d.id()),
                  {{FieldPath::field("empleadoDelMes"), FieldValue::deleteField()},
                   {FieldPath::field("razonEmpleado"), FieldValue::deleteField()}},
                  true);
        const db::Status hecho = co_await b.commit();
        if (yo)
            yo->ponerAvisoEmpleado(hecho.ok() ? std::nullopt : std::optional(motivoEmpleado(que, hecho)));
    }(QPointer(this), &m_db, *m_col, mes);
}
