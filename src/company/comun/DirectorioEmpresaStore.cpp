/*
 * Holds a sorted, indexed copy of a company's members, fed by a directory shared through
 * DirectorioMiembros, and writes profile, role and position changes to the member documents.
 * empezar subscribes, and each delivery reaches adoptar, which either patches presence in place or
 * rebuilds the list through aplicar and fijarMiembros. Members without a handle get one from a
 * separate document, and those answers are cached for the whole process. The write methods leave
 * the held list alone: a change shows up only when the directory delivers it.
 */
#include "company/comun/DirectorioEmpresaStore.h"

#include "company/comun/CamposRegistroEmp.h"
#include "company/comun/EscuchasEmpresa.h"
#include "company/comun/RegistrosEmpresa.h"
#include "model/personas/DirectorioMiembros.h"
#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"
#include "platform/db/Timestamp.h"

#include <QCollator>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace LectorCampos;

namespace {

// Whatever texto can't read becomes an empty string, so callers can't tell a missing field from an
// empty one.
QString t(const db::Value &d, const char *k)
{
    return texto(d.get(std::string_view(k))).value_or(QString());
}

// A number that is exactly a whole number (2.5 is none).
std::optional<qint64> enteroExacto(const db::Value *v)
{
    // The fraction test runs before entero sees the value: 2.0 goes on, 2.5 stops here. NaN stops
    // here too, as it differs from itself.
    if (v && v->isDouble() && std::trunc(v->doubleValue()) != v->doubleValue())
        return std::nullopt;
    return entero(v);
}

} // namespace

namespace {

// Plain texts that leerTextosEmp copies as a group. Each key matches its member's name except
// estadoTexto, which is stored as "estado". Texts that need trimming or a default, such as the
// handle, the role and the shift id, are read one by one in mapear.
constexpr CampoTextoEmp<MiembroDirectorioEmp> kTextosMiembro[] = {
    {&MiembroDirectorioEmp::fotoUrl, "fotoUrl"},
    {&MiembroDirectorioEmp::puesto, "puesto"},
    {&MiembroDirectorioEmp::puestoId, "puestoId"},
    {&MiembroDirectorioEmp::area, "area"},
    {&MiembroDirectorioEmp::departamento, "departamento"},
    {&MiembroDirectorioEmp::sucursal, "sucursal"},
    {&MiembroDirectorioEmp::reportaA, "reportaA"},
    {&MiembroDirectorioEmp::email, "email"},
    {&MiembroDirectorioEmp::rolAnterior, "rolAnterior"},
    {&MiembroDirectorioEmp::telefono, "telefono"},
    {&MiembroDirectorioEmp::bio, "bio"},
    {&MiembroDirectorioEmp::cumple, "cumple"},
    {&MiembroDirectorioEmp::estadoTexto, "estado"},
};

} // namespace

// Builds a member from its document without ever failing: a field that is missing or of the wrong
// type takes its default, so one bad value doesn't lose the person. The time passed in is used to
// judge presence.
MiembroDirectorioEmp MiembroDirectorioEmp::mapear(const QString &id, const db::Value &d, const QDateTime &ahora)
{
    MiembroDirectorioEmp m;
    m.id = id;
    m.nombre = TaIdentidad::nombrePublico(texto(d.get(std::string_view("nombre"))));
    m.handle = TaIdentidad::sinArroba(TaIdentidad::sinBlancosDeBorde(t(d, "handle")));
    leerTextosEmp(m, d, kTextosMiembro);
    // The range is checked before narrowing to int; a level outside it leaves the member's initial
    // value rather than a wrapped number.
    if (const std::optional<qint64> n = enteroExacto(d.get(std::string_view("nivel"))); n && *n >= INT_MIN && *n <= INT_MAX)
        m.nivel = int(*n);
    m.reportaATambien = listaTextos(d.get(std::string_view("reportaATambien"))).value_or(QStringList());
    m.rol = texto(d.get(std::string_view("rol"))).value_or(QStringLiteral("member"));
    // A document without this field counts as active, so only an explicit false puts someone on
    // leave.
    m.activo = booleano(d.get(std::string_view("activo"))).value_or(true);
    m.online = booleano(d.get(std::string_view("online"))).value_or(false);   // read with ultVez below
    m.habilidades = listaTextos(d.get(std::string_view("habilidades"))).value_or(QStringList());
    m.certificaciones = listaTextos(d.get(std::string_view("certificaciones"))).value_or(QStringList());
    m.logros = listaTextos(d.get(std::string_view("logros"))).value_or(QStringList());
    // A year outside 1 to 9999 is dropped, and the birthday then behaves as one stored without a
    // year.
    if (const std::optional<qint64> a = enteroExacto(d.get(std::string_view("cumpleAnio"))); a && *a >= 1 && *a <= 9999)
        m.cumpleAnio = int(*a);
    // Accepts only real timestamps: a date stored as text or as a number gives none, whatever
    // fecha might make of it.
    const auto sello = [&](const char *k) -> std::optional<QDateTime> {
        const db::Value *v = d.get(std::string_view(k));
        if (!v || !v->isTimestamp())
            return std::nullopt;
        return fecha(v);
    };
    m.ingreso = sello("ingreso");
    m.estadoHasta = sello("estadoHasta");
    m.ultVez = sello("ultVez");
    // Has to follow the reads of both online and ultVez: it replaces the stored flag with one
    // weighed against the last-seen time and the given moment.
    m.online = TaPresencia::enLinea(m.online, m.ultVez, ahora);
    m.colorInt = enteroExacto(d.get(std::string_view("color")));
    m.turnoId = TaIdentidad::sinBlancosDeBorde(t(d, "turnoId"));
    m.jornada = TaJornadaPersona::deFicha(d);
    return m;
}

QString MiembroDirectorioEmp::cumpleTexto() const
{
    const std::optional<QDate> f = cumpleFecha();
    if (!f)
        return {};
    return QLocale().toString(*f, cumpleConAnio() ? QStringLiteral("d MMM yyyy") : QStringLiteral("d MMM"));
}

// Reads "MM-DD". Without a stored year it uses 2000, a leap year, so "02-29" is valid; with
// cumpleAnio 2001 the same text gives no date. "13-01" and "02-30" give none either.
std::optional<QDate> MiembroDirectorioEmp::cumpleFecha() const
{
    const QStringList partes = cumple.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (partes.size() != 2)
        return std::nullopt;
    bool okMes = false, okDia = false;
    const int mes = partes[0].toInt(&okMes, 10);
    const int dia = partes[1].toInt(&okDia, 10);
    if (!okMes || !okDia || mes < 1 || mes > 12 || dia < 1 || dia > 31)
        return std::nullopt;
    const QDate f(cumpleAnio.value_or(2000), mes, dia);
    if (!f.isValid())
        return std::nullopt;
    return f;
}

// Falls back from the name to "@handle" and then to a fixed text, so a row always has something to
// show.
QString MiembroDirectorioEmp::nombreVisible() const
{
    if (!nombre.isEmpty())
        return nombre;
    return handle.isEmpty() ? QStringLiteral("Sin nombre") : QLatin1Char('@') + handle;
}

QString MiembroDirectorioEmp::cargo() const
{
    QStringList partes;
    if (!puesto.isEmpty())
        partes << puesto;
    if (!area.isEmpty())
        partes << area;
    return partes.join(QStringLiteral(" · "));
}

// Joins the parts that aren't empty, so a missing department leaves no double separator.
QString MiembroDirectorioEmp::ubicacion() const
{
    QStringList partes;
    for (const QString *p : {&area, &departamento, &sucursal})
        if (!p->isEmpty())
            partes << *p;
    return partes.join(QStringLiteral(" · "));
}

// Zero-padded to two digits, the form cumpleFecha reads back: 5 March gives "03-05". An invalid
// date gives "01-01", so callers that mustn't store that check first, as camposCumple does.
QString cumpleMMDD(const QDate &fecha)
{
    const int mes = fecha.isValid() ? fecha.month() : 1;
    const int dia = fecha.isValid() ? fecha.day() : 1;
    return QStringLiteral("%1-%2").arg(mes, 2, 10, QLatin1Char('0')).arg(dia, 2, 10, QLatin1Char('0'));
}

std::pair<QString, QString> MiembroDirectorioEmp::estado() const
{
    // Being on leave is tested first and hides the presence, even if the online flag is still
    // true.
    if (!activo)
        return {QStringLiteral("person.crop.circle.badge.minus"), QStringLiteral("Dado de baja")};
    return {QStringLiteral("circle.fill"), online ? QStringLiteral("En línea") : QStringLiteral("Activo")};
}

// No status for someone on leave, for one that ajustesEstadoVigente no longer gives at this
// moment, or for an id the catalogue doesn't know.
std::optional<TaEstado> MiembroDirectorioEmp::estadoEnCurso(const QDateTime &ahora) const
{
    if (!activo)
        return std::nullopt;
    const std::optional<QString> id = ajustesEstadoVigente(estadoTexto, estadoHasta, ahora);
    if (!id)
        return std::nullopt;
    // An id outside the catalogue (another client's) shows nothing rather than a made-up status.
    const TaEstado e = ajustesEstadoInfo(id);
    if (e.id != *id)
        return std::nullopt;
    return e;
}

QString MiembroDirectorioEmp::textoEstadoEnCurso(const QDateTime &ahora) const
{
    const std::optional<TaEstado> e = estadoEnCurso(ahora);
    if (!e)
        return {};
    QString t = e->emoji + QLatin1Char(' ') + e->label;
    if (estadoHasta)
        t += QLatin1Char(' ') + ajustesTextoHasta(*estadoHasta);
    return t;
}

namespace {

// The handles read from the pointers (an empty one: the pointer has none) and the uids being read
// now, for every store of the process. GUI thread only.
QHash<QString, QString> &handlesLeidos()
{
    static QHash<QString, QString> h;
    return h;
}

// Counts each handle document requested, whichever store asked; lecturasDePuntero reports it.
int g_lecturasDePuntero = 0;

// Ids whose read has started but not finished. pedirHandlesQueFaltan skips them, so two stores
// showing the same person don't both read the document.
QSet<QString> &handlesEnCamino()
{
    static QSet<QString> s;
    return s;
}

// Fills only empty handles: one that came in the member's own document wins over the cached one.
// An empty cached answer means there was none to find, and leaves the member as it is.
QList<MiembroDirectorioEmp> conHandlesDelPuntero(QList<MiembroDirectorioEmp> lista)
{
    const QHash<QString, QString> &h = handlesLeidos();
    if (h.isEmpty())
        return lista;
    for (MiembroDirectorioEmp &m : lista)
        if (m.handle.isEmpty())
            if (const auto it = h.constFind(m.id); it != h.cend() && !it->isEmpty())
                m.handle = *it;
    return lista;
}

// One collator for names and filter values, so they all sort alike: case is ignored and digits
// compare as numbers, which puts "Zona 2" before "Zona 10".
QCollator &collatorDirectorio()
{
    static QCollator c = [] {
        QCollator x;
        x.setCaseSensitivity(Qt::CaseInsensitive);
        x.setNumericMode(true);
        return x;
    }();
    return c;
}

} // namespace

DirectorioEmpresaStore::DirectorioEmpresaStore(db::Database &db, QObject *parent) : TiendaEmpresa(db, parent) {}

DirectorioEmpresaStore::~DirectorioEmpresaStore()
{
    stop();
}

// Ends the subscription but keeps the members held. Setting the seen revision back to zero makes
// adoptar map every document at the next full delivery, as the old records may belong to another
// company.
void DirectorioEmpresaStore::stop()
{
    terminarRun();
    disconnect(m_conexion);
    m_compartido.reset();
    m_revisionVista = 0;
}

void DirectorioEmpresaStore::empezar(const QString &empresaId)
{
    stop();
    m_cargando = true;
    m_error.clear();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    m_ultimaEmpresa = empresaId;
    m_compartido = DirectorioMiembros::de(m_db, empresaId);
    if (!m_compartido)
        return;
    // The predicate passed below compares against this value and turns false once m_generacion has
    // moved on, which marks the subscription as belonging to an earlier run.
    const quint64 gen = m_generacion;
    m_conexion = m_compartido->seguir(this, [this] { adoptar(); }, [this, gen] { return m_generacion == gen; });
}

// Borrowed from the shared directory: null before a successful empezar and after stop(), so
// callers shouldn't keep the pointer past either call.
const TaDirectorio *DirectorioEmpresaStore::directorioChats() const
{
    return m_compartido ? &m_compartido->directorio() : nullptr;
}

// Takes the cheapest path the delivery allows: nothing for a revision already seen, an empty list
// for an error, a patch when only presence moved, and otherwise a new list that reuses unchanged
// records.
void DirectorioEmpresaStore::adoptar()
{
    if (!m_compartido)
        return;
    const DirectorioMiembros &d = *m_compartido;
    if (d.revision() == m_revisionVista)
        return;
    if (d.error()) {
        m_revisionVista = d.revision();
        aplicar({}, *d.error());
        return;
    }
    if (d.soloPresenciaDesde(m_revisionVista)) {
        // Asked with the old revision, so it has to come before the next line moves
        // m_revisionVista forward.
        const QSet<QString> &nombradas = d.presenciaCambiadaDesde(m_revisionVista);
        m_revisionVista = d.revision();
        tomarPresencia(d, nombradas);
        return;
    }
    // Only the documents the delivery changed are mapped again; the others keep the record held
    // (with the handle of a pointer, already asked for). A delivery missed (the store joined
    // later) maps them all.
    const bool todo = d.completa() || m_revisionVista == 0 || d.revision() != m_revisionVista + 1;
    // The decision above needs the old value, so it is updated only now. With 4 seen, revision 5
    // maps just the changed documents, while revision 6 maps them all because 5 was missed.
    m_revisionVista = d.revision();
    QList<MiembroDirectorioEmp> lista;
    lista.reserve(d.fichas().size());
    for (const FichaMiembro &f : d.fichas()) {
        // The end iterator means "map it again": either the document changed or no record is held
        // for it. The positions in m_indice still fit m_miembros here, since aplicar replaces both
        // only after the loop.
        const auto viejo = todo || d.cambiadas().contains(f.id) ? m_indice.cend() : m_indice.constFind(f.id);
        lista.append(viejo != m_indice.cend() ? m_miembros.at(*viejo) : MiembroDirectorioEmp::mapear(f.id, f.datos, d.ahora()));
    }
    aplicar(std::move(lista), QString());
}

void DirectorioEmpresaStore::tomarPresencia(const DirectorioMiembros &d, const QSet<QString> &nombradas)
{
    // Nothing else of the records moved: no sort, no index; each named record takes its presence
    // in place (the active list, when it is the whole list, shares the records again after).
    const bool compartida = m_activosLista.constData() == m_miembros.constData();
    // Qt lists share their data until one is written. Letting go of the second reference first
    // means the writes below don't copy the whole member list.
    if (compartida)
        m_activosLista = {};
    // Records that someone's online flag changed in either direction, not that someone is online.
    bool enLinea = false;
    for (const QString &id : nombradas) {
        const FichaMiembro *f = d.ficha(id);
        const auto it = m_indice.constFind(id);
        // A named person may have no document or may not be in the held list; there is then
        // nothing to patch.
        if (!f || it == m_indice.cend())
            continue;
        const MiembroDirectorioEmp nuevo = MiembroDirectorioEmp::mapear(f->id, f->datos, d.ahora());
        const auto poner = [&](MiembroDirectorioEmp &m) {
            enLinea = enLinea || m.online != nuevo.online;
            m.online = nuevo.online;
            m.ultVez = nuevo.ultVez;
        };
        // Compared through at(), which never detaches; the writable operator[] is used only when a
        // value really differs.
        if (m_miembros.at(*it).online != nuevo.online || m_miembros.at(*it).ultVez != nuevo.ultVez)
            poner(m_miembros[*it]);
        // With people on leave the active list holds separate copies, and m_indice gives positions
        // in m_miembros only, so the copy is found by its id.
        if (!compartida)
            for (MiembroDirectorioEmp &m : m_activosLista)
                if (m.id == id && (m.online != nuevo.online || m.ultVez != nuevo.ultVez)) {
                    m.online = nuevo.online;
                    m.ultVez = nuevo.ultVez;
                }
    }
    if (compartida)
        m_activosLista = m_miembros;
    // `ultVez` alone is drawn nowhere: the views are told (and the revision they key on raised)
    // only when someone came online or left.
    if (enLinea) {
        ++m_revision;
        emit cambio();
    }
}

int DirectorioEmpresaStore::comparar(const QString &a, const QString &b)
{
    return collatorDirectorio().compare(a, b);
}

// Sorts by name only. The sort is stable, so people with equal names keep the order they arrived
// in and don't swap places between deliveries.
void DirectorioEmpresaStore::ordenar(QList<MiembroDirectorioEmp> &lista)
{
    const QCollator &c = collatorDirectorio();
    std::stable_sort(lista.begin(), lista.end(), [&](const MiembroDirectorioEmp &a, const MiembroDirectorioEmp &b) {
        return c.compare(a.nombre, b.nombre) < 0;
    });
}

// Sorts, fills in known handles, replaces the held data and then asks for the handles still
// missing. An error arrives with an empty list, so the members held before are dropped.
void DirectorioEmpresaStore::aplicar(QList<MiembroDirectorioEmp> lista, const QString &error)
{
    ordenar(lista);
    // Compared before m_cargando and m_error are overwritten below. The first delivery after
    // empezar therefore always signals, even with no members.
    const bool cambia = m_cargando || error != m_error;
    const QList<MiembroDirectorioEmp> llegados = lista;
    QList<MiembroDirectorioEmp> llenos = conHandlesDelPuntero(std::move(lista));
    // Has to be worked out before the move on the next line empties llenos.
    const bool distintos = llenos != m_miembros;
    fijarMiembros(std::move(llenos));
    m_cargando = false;
    m_error = error;
    // Comes after the members are stored, because leerHandles finishes by filling in the list held
    // then.
    pedirHandlesQueFaltan(llegados);
    if (cambia || distintos)
        emit cambio();
}

// The only place that replaces m_miembros. The index and the reports table hold positions in that
// list, so they are rebuilt with it; changing its order or length elsewhere would make them point
// at other people. With Ana active, Beto on leave and Caro active and reporting to Ana, the active
// positions are 0 and 2, and Ana's reports are {2}.
void DirectorioEmpresaStore::fijarMiembros(QList<MiembroDirectorioEmp> lista)
{
    m_miembros = std::move(lista);
    QHash<QString, qsizetype> indice;
    indice.reserve(m_miembros.size());
    QList<qsizetype> activos;
    activos.reserve(m_miembros.size());
    QSet<QString> areas, departamentos, sucursales;
    QHash<QString, QList<qsizetype>> jefes;
    for (qsizetype i = 0; i < m_miembros.size(); ++i) {
        const MiembroDirectorioEmp &m = m_miembros[i];
        indice.insert(m.id, i);   // a later member of the same id replaces an earlier one
        // People on leave stay in the index, so por still finds them, but they add no filter
        // values and appear in no one's reports.
        if (!m.activo)
            continue;
        activos.append(i);
        for (auto [valor, conjunto] : {std::pair{&m.area, &areas}, std::pair{&m.departamento, &departamentos},
                                       std::pair{&m.sucursal, &sucursales}})
            if (const QString v = TaIdentidad::sinBlancosDeBorde(*valor); !v.isEmpty())
                conjunto->insert(v);
        // Grouped under the trimmed id, so stray blanks in the stored value don't separate a
        // person from their manager.
        if (const QString jefe = TaIdentidad::sinBlancosDeBorde(m.reportaA); !jefe.isEmpty())
            jefes[jefe].append(i);
    }
    // The collator treats "Ventas" and "ventas" as equal, so a plain comparison settles ties.
    // Without it their order would depend on how the set happens to iterate.
    const auto ordenados = [](const QSet<QString> &c) {
        QStringList l(c.begin(), c.end());
        const QCollator &col = collatorDirectorio();
        std::sort(l.begin(), l.end(), [&](const QString &a, const QString &b) {
            const int r = col.compare(a, b);
            return r != 0 ? r < 0 : a < b;
        });
        return l;
    };
    m_reportesDe = std::move(jefes);
    m_indice = std::move(indice);
    // Nobody on leave: the active list is the whole list, shared (not a second copy of each record).
    if (activos.size() == m_miembros.size()) {
        m_activosLista = m_miembros;
    } else {
        QList<MiembroDirectorioEmp> lista;
        lista.reserve(activos.size());
        for (const qsizetype i : std::as_const(activos))
            lista.append(m_miembros.at(i));
        m_activosLista = std::move(lista);
    }
    m_valores = {{QStringLiteral("area"), ordenados(areas)},
                 {QStringLiteral("departamento"), ordenados(departamentos)},
                 {QStringLiteral("sucursal"), ordenados(sucursales)}};
    // Raised on every rebuild, even one that leaves the members equal; whether to emit cambio is
    // the caller's decision.
    ++m_revision;
}

const QHash<QString, QString> &DirectorioEmpresaStore::handlesDelPuntero()
{
    return handlesLeidos();
}

int DirectorioEmpresaStore::lecturasDePuntero()
{
    return g_lecturasDePuntero;
}

// Forgets the answers, including the empty ones, so the next aplicar asks again for members
// without a handle. Reads already on their way go on and will store their results.
void DirectorioEmpresaStore::olvidarHandlesDelPuntero()
{
    handlesLeidos().clear();
}

// Asks only for members whose own document has no handle, that have neither an answer nor a read
// under way, and whose id can be part of a document path. Repeated ids are read once.
void DirectorioEmpresaStore::pedirHandlesQueFaltan(const QList<MiembroDirectorioEmp> &lista)
{
    QStringList uids;
    for (const MiembroDirectorioEmp &m : lista)
        if (m.handle.isEmpty() && !handlesLeidos().contains(m.id) && !handlesEnCamino().contains(m.id)
            && db::Path::isValidId(m.id.toStdString()) && !uids.contains(m.id))
            uids << m.id;
    if (uids.isEmpty())
        return;
    // Marked before the coroutine starts, so a request made while it waits finds these ids already
    // taken.
    for (const QString &u : uids)
        handlesEnCamino().insert(u);
    leerHandles(std::move(uids));
}

// Reads the documents one after another and publishes the answers together at the end. The ids are
// taken by value because the coroutine outlives the caller's list, and the guarded pointer tells
// it whether the store still exists after each wait.
QCoro::Task<void> DirectorioEmpresaStore::leerHandles(QStringList uids)
{
    QPointer<DirectorioEmpresaStore> yo(this);
    db::Database *base = &m_db;
    QHash<QString, QString> leidos;
    for (const QString &uid : uids) {
        if (!yo)
            break;   // the database goes with the store's owner: read no further
        ++g_lecturasDePuntero;
        db::Async<db::Result<db::DocumentSnapshot>> lectura = base->document("usuariosHandles/" + uid.toStdString()).get();
        const db::Result<db::DocumentSnapshot> r = co_await lectura;
        // A missing document or field is remembered as an empty handle and isn't read again.
        // Failures other than the refusal below leave no entry, so a later delivery tries again.
        if (r.ok()) {
            const std::optional<QString> h = r->exists() ? texto(r->data().get(std::string_view("handle"))) : std::nullopt;
            leidos.insert(uid, TaIdentidad::sinArroba(h.value_or(QString()).trimmed()));
        } else if (r.error().codeNumber() == 7) {
            // Refused is an answer that will not change while the process runs: nobody asks again.
            leidos.insert(uid, QString());
        }
    }
    // Done even if the store is gone or the loop stopped early: the set belongs to the process,
    // and an id left in it would never be requested by any store.
    for (const QString &uid : uids)
        handlesEnCamino().remove(uid);
    bool alguno = false;
    for (auto it = leidos.cbegin(); it != leidos.cend(); ++it) {
        handlesLeidos().insert(it.key(), it.value());
        alguno = alguno || !it.value().isEmpty();
    }
    // Only this store refreshes at once, and only if some handle was found; other stores take the
    // cached handles at their next aplicar.
    if (yo && alguno) {
        QList<MiembroDirectorioEmp> llenos = conHandlesDelPuntero(yo->m_miembros);
        const bool distintos = llenos != yo->m_miembros;
        yo->fijarMiembros(std::move(llenos));
        if (distintos)
            emit yo->cambio();
    }
}

// Active members whose main manager is this person, in the list's name order; links through
// reportaATambien aren't counted. The result holds copies, so it stays valid after the next
// delivery.
QList<MiembroDirectorioEmp> DirectorioEmpresaStore::reportesDe(const QString &uid) const
{
    QList<MiembroDirectorioEmp> r;
    if (const auto it = m_reportesDe.constFind(uid); it != m_reportesDe.cend()) {
        r.reserve(it->size());
        for (const qsizetype i : *it)
            r.append(m_miembros.at(i));
    }
    return r;
}

bool DirectorioEmpresaStore::esAdmin(const QString &uid) const
{
    const auto m = por(uid);
    return m && m->rol == QLatin1String("admin");
}

QString DirectorioEmpresaStore::nombreDe(const QString &uid) const
{
    const auto m = por(uid);
    return m ? m->nombre : QString();
}

// Returns a copy and also finds people on leave; esAdmin and nombreDe answer false and empty for
// an unknown id.
std::optional<MiembroDirectorioEmp> DirectorioEmpresaStore::por(const QString &uid) const
{
    const auto it = m_indice.constFind(uid);
    if (it == m_indice.cend())
        return std::nullopt;
    return m_miembros.at(*it);
}

namespace {

// A profile sheet's birthday: "MM-DD" and, when its year is the member's, that year; both deleted
// when a birthday the sheet opened with was switched off; nothing otherwise. A birthday stored
// without a year is written without one (the picker's year 2000 is not his).
void camposCumple(db::FieldInputs &f, const std::optional<QDate> &cumple, bool conAnio, bool quitar)
{
    if (cumple && cumple->isValid()) {
        // 9 May 1990 with its year writes "05-09" and 1990; without it, only "05-09". A valid date
        // wins over the request to delete.
        f.push_back({db::FieldPath::field("cumple"), cumpleMMDD(*cumple).toStdString()});
        if (conAnio)
            f.push_back({db::FieldPath::field("cumpleAnio"), std::int64_t(cumple->year())});
    } else if (quitar) {
        f.push_back({db::FieldPath::field("cumple"), db::FieldValue::deleteField()});
        f.push_back({db::FieldPath::field("cumpleAnio"), db::FieldValue::deleteField()});
    }
}

// Sends the fields and returns without waiting: a failure only reaches the log, and invalid ids
// write nothing. The callback keeps the pointer in que, not its text, so callers pass string
// literals.
void escribir(db::Database &base, const QString &empresaId, const QString &uid, const db::FieldInputs &campos,
              const char *que)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(uid))
        return;
    const std::string ruta = escuchasEmpresa::ruta(empresaId, "/usuarios/") + uid.toStdString();
    base.document(ruta).set(campos, true).then([ruta, que](const db::Status &st) {
        if (!st.ok())
            qCWarning(lcCompany) << que << "refused on" << QString::fromStdString(ruta) << st.error().codeNumber();
    });
}

} // namespace

// Without a position the person's current one is cleared: its id and level are deleted and its
// texts emptied. The other three arguments work differently: leaving one out keeps the stored
// value, while an empty one clears it.
void DirectorioEmpresaStore::asignarPuesto(const QString &empresaId, const QString &uid,
                                           const std::optional<PuestoEmpresa> &puesto,
                                           const std::optional<QString> &reportaA,
                                           const std::optional<QStringList> &reportaATambien,
                                           const std::optional<QString> &turnoId)
{
    if (uid.isEmpty())
        return;
    using db::FieldPath;
    using db::FieldValue;
    db::FieldInputs f{{FieldPath::field("actualizado"), FieldValue::serverTimestamp()}};
    if (puesto) {
        f.push_back({FieldPath::field("puestoId"), puesto->id.toStdString()});
        f.push_back({FieldPath::field("puesto"), puesto->nombre.toStdString()});
        f.push_back({FieldPath::field("area"), puesto->area.toStdString()});
        f.push_back({FieldPath::field("departamento"), puesto->departamento.toStdString()});
        f.push_back({FieldPath::field("sucursal"), puesto->sucursal.toStdString()});
        f.push_back({FieldPath::field("nivel"), std::int64_t(puesto->nivel)});
    } else {
        f.push_back({FieldPath::field("puestoId"), FieldValue::deleteField()});
        for (const char *k : {"puesto", "area", "departamento", "sucursal"})
            f.push_back({FieldPath::field(k), std::string()});
        f.push_back({FieldPath::field("nivel"), FieldValue::deleteField()});
    }
    // Worked out even when no manager is given, because the loop below compares against it; it is
    // then empty and excludes no one else.
    const QString jefe = reportaA ? TaIdentidad::sinBlancosDeBorde(*reportaA) : QString();
    if (reportaA)
        f.push_back({FieldPath::field("reportaA"), jefe.toStdString()});
    if (reportaATambien) {
        // Keeps the first three other managers, leaving out blanks, the person and the main
        // manager. For "u1" under "u2", the list "u2", "u3", "", "u4", "u5", "u6" is stored as
        // "u3", "u4", "u5".
        QStringList otros;
        for (const QString &o : *reportaATambien) {
            if (o.isEmpty() || o == uid || o == jefe)
                continue;
            otros << o;
            if (otros.size() == 3)
                break;
        }
        f.push_back({FieldPath::field("reportaATambien"), valorListaTextos(otros)});
    }
    if (turnoId) {
        const QString t = turnoId->trimmed();
        // A blank shift id deletes the field rather than storing an empty text.
        if (t.isEmpty())
            f.push_back({FieldPath::field("turnoId"), FieldValue::deleteField()});
        else
            f.push_back({FieldPath::field("turnoId"), t.toStdString()});
    }
    escribir(m_db, empresaId, uid, f, "asignarPuesto");
}

void DirectorioEmpresaStore::cambiarRol(const QString &empresaId, const QString &uid, bool aAdmin)
{
    db::FieldInputs f{{db::FieldPath::field("rol"), std::string(aAdmin ? "admin" : "member")}};
    escribir(m_db, empresaId, uid, f, "cambiarRol");
}

// Phone, bio and the three lists are always overwritten, so the caller has to pass their current
// values even if only one was edited. The birthday, joining date and name are written only when
// given or marked for deletion.
void DirectorioEmpresaStore::guardarPerfilAjeno(const QString &empresaId, const QString &uid, const DatosPerfilAjeno &d)
{
    using db::FieldPath;
    using db::FieldValue;
    db::FieldInputs f{{FieldPath::field("telefono"), d.telefono.trimmed().toStdString()},
                      {FieldPath::field("bio"), d.bio.trimmed().toStdString()},
                      {FieldPath::field("habilidades"), valorListaTextos(d.habilidades)},
                      {FieldPath::field("certificaciones"), valorListaTextos(d.certificaciones)},
                      {FieldPath::field("logros"), valorListaTextos(d.logros)},
                      {FieldPath::field("actualizado"), FieldValue::serverTimestamp()}};
    camposCumple(f, d.cumple, d.cumpleConAnio, d.quitarCumple);
    // The day is stored as the instant it starts in the local time zone. A valid date wins over
    // quitarIngreso.
    if (d.ingreso && d.ingreso->isValid())
        f.push_back({FieldPath::field("ingreso"),
                     db::Value(db::Timestamp::fromMillis(d.ingreso->startOfDay().toMSecsSinceEpoch()))});
    else if (d.quitarIngreso)
        f.push_back({FieldPath::field("ingreso"), FieldValue::deleteField()});
    // The initials are derived from the name and written with it, so the two can't drift apart.
    if (d.nombre) {
        f.push_back({FieldPath::field("nombre"), d.nombre->toStdString()});
        f.push_back({FieldPath::field("iniciales"), inicialesDeNombre(*d.nombre).toStdString()});
    }
    escribir(m_db, empresaId, uid, f, "guardarPerfilAjeno");
}

// Putting someone on leave also clears their position and main manager, and bringing them back
// doesn't restore either. The admin role is the exception: it is set aside in rolAnterior and can
// return.
void DirectorioEmpresaStore::establecerActivo(const QString &empresaId, const MiembroDirectorioEmp &miembro, bool activo,
                                              bool soyAdmin)
{
    using db::FieldPath;
    using db::FieldValue;
    db::FieldInputs f{{FieldPath::field("activo"), activo}};
    if (!activo) {
        f.push_back({FieldPath::field("puestoId"), FieldValue::deleteField()});
        for (const char *k : {"puesto", "area", "departamento", "sucursal"})
            f.push_back({FieldPath::field(k), std::string()});
        f.push_back({FieldPath::field("nivel"), FieldValue::deleteField()});
        f.push_back({FieldPath::field("reportaA"), FieldValue::deleteField()});
        // An admin who leaves is stored as "member" with rolAnterior "admin". Coming back through
        // an admin sets the role to "admin" again and deletes rolAnterior.
        if (miembro.rol == QLatin1String("admin")) {
            f.push_back({FieldPath::field("rolAnterior"), std::string("admin")});
            f.push_back({FieldPath::field("rol"), std::string("member")});
        }
    } else if (soyAdmin && !miembro.rolAnterior.isEmpty()) {
        // Reached only when the person doing it is an admin; anyone else's reactivation writes
        // just the active flag and leaves rolAnterior stored for later.
        f.push_back({FieldPath::field("rol"), miembro.rolAnterior.toStdString()});
        f.push_back({FieldPath::field("rolAnterior"), FieldValue::deleteField()});
    }
    escribir(m_db, empresaId, miembro.id, f, "establecerActivo");
}

// Unlike the writes above, this one waits for the answer and returns it: no value means saved,
// otherwise a sentence to show. The arguments are taken by value because they must outlive the
// caller's across the wait.
QCoro::Task<std::optional<QString>> DirectorioEmpresaStore::guardarMiPerfil(QString empresaId, QString uid,
                                                                            DatosMiPerfil datos)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(uid))
        co_return QStringLiteral("No hay sesión iniciada.");
    db::FieldInputs campos{
        {db::FieldPath::field("telefono"), datos.telefono.trimmed().toStdString()},
        {db::FieldPath::field("bio"), datos.bio.trimmed().toStdString()},
        {db::FieldPath::field("habilidades"), valorListaTextos(datos.habilidades)},
        {db::FieldPath::field("certificaciones"), valorListaTextos(datos.certificaciones)},
        {db::FieldPath::field("logros"), valorListaTextos(datos.logros)},
        {db::FieldPath::field("actualizado"), db::FieldValue::serverTimestamp()},
    };
    camposCumple(campos, datos.cumple, datos.cumpleConAnio, datos.quitarCumple);
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/usuarios/") + uid.toStdString());
    db::Async<db::Status> escritura = doc.update(campos);
    // From here on only locals are used, not the store's members, so resuming doesn't depend on
    // the store still being there.
    const db::Status st = co_await escritura;
    if (st.ok())
        co_return std::nullopt;
    if (st.error().codeNumber() == 7)
        co_return QStringLiteral("El servidor no aceptó esos datos. Revisa que no sean demasiado largos.");
    co_return QStringLiteral("No se pudo guardar tu perfil. Revisa tu conexión.");
}
