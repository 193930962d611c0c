/*
 * Keeps upload records as one JSON array in a private folder, beside one subfolder of file copies
 * per record. The first successful read fills a memory copy; later reads use it, and each change
 * rewrites the whole index through escribir. Objects that fail validation are held apart in
 * m_ajenas and written back, so they survive until a deletion or pruning matches them. Ids and
 * relative paths are checked before they become part of a path under the folder. The end of the
 * file holds two pure readers: one sorts a message document into a state, the other turns a remote
 * value into a policy.
 */
#include "media/subidas/TaDiarioDisco.h"
#include "platform/base/HilosFondo.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <cmath>

namespace {

const QString kIndice = QStringLiteral("diario.json");
const QString kMalo = QStringLiteral("diario.json.malo");

// Readers of one key: false when the key is there with another type (or missing and required).
bool texto(const QJsonObject &o, const char *k, QString &out)
{
    const QJsonValue v = o.value(QLatin1String(k));
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}
bool textoOpcional(const QJsonObject &o, const char *k, std::optional<QString> &out)
{
    // A missing key and an explicit null both succeed and leave out untouched; another type fails,
    // so a damaged value is not mistaken for an absent one.
    const QJsonValue v = o.value(QLatin1String(k));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}
bool logico(const QJsonObject &o, const char *k, bool &out)
{
    const QJsonValue v = o.value(QLatin1String(k));
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}
bool entero(const QJsonValue &v, qint64 &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Whole numbers only: 3.0 passes, 3.5 does not. The bound lies below 2^53, so every accepted
    // value is held exactly by the double and fits in qint64.
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 9.0e15)
        return false;
    out = qint64(d);
    return true;
}
bool numero(const QJsonObject &o, const char *k, double &out)
{
    const QJsonValue v = o.value(QLatin1String(k));
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return false;
    out = v.toDouble();
    return true;
}

void ponerOpcional(QJsonObject &o, const char *k, const std::optional<QString> &v)
{
    if (v)
        o.insert(QLatin1String(k), *v);
}

QString textoEstado(TaDiarioEstado e)
{
    switch (e) {
    case TaDiarioEstado::subiendo: return QStringLiteral("subiendo");
    case TaDiarioEstado::fallida: return QStringLiteral("fallida");
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case TaDiarioEstado::hecha: break;
    }
    return QStringLiteral("hecha");
}

// A folder needs the execute bit to be entered, hence 0700 against 0600. The chmod sets the exact
// mode whatever the umask was; its result is not reported.
void privado(const QString &ruta, bool carpeta)
{
    ::chmod(QFile::encodeName(ruta).constData(), carpeta ? 0700 : 0600);
}

// Creates `dir` and what is missing above it inside `raiz`, owner-only.
bool crearCarpetaPrivada(const QString &raiz, const QString &dir)
{
    if (!QDir().mkpath(dir))
        return false;
    // mkpath creates folders with default permissions, so each level is tightened from the deepest
    // upwards. With raiz /x/s and dir /x/s/e1/0 it touches /x/s/e1/0, /x/s/e1 and /x/s, then
    // stops; nothing above raiz is changed. Both paths have to be in clean form for the comparison
    // to meet raiz.
    for (QString d = QDir::cleanPath(dir); d.size() >= raiz.size() && d.startsWith(raiz); d = QFileInfo(d).path()) {
        privado(d, true);
        if (d == raiz)
            break;
    }
    return true;
}

// Copies a file, replacing the target; false on any failure (a partial target is removed).
bool copiar(const QString &origen, const QString &destino, const QString &raiz)
{
    if (!crearCarpetaPrivada(raiz, QFileInfo(destino).path()))
        return false;
    // QFile::copy refuses to overwrite, so an older target has to go first.
    if (QFileInfo::exists(destino) && !QFile::remove(destino))
        return false;
    if (!QFile::copy(origen, destino)) {
        QFile::remove(destino);
        return false;
    }
    privado(destino, false);
    return true;
}

} // namespace

bool TaDiarioDisco::idValido(const QString &id)
{
    // An id must work as exactly one path segment: "." and ".." would name another folder, and a
    // separator would add a level. Spaces and accented letters are allowed; the length counts
    // UTF-16 units.
    if (id.isEmpty() || id.size() > 200 || id == QLatin1String(".") || id == QLatin1String(".."))
        return false;
    for (QChar c : id)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

bool TaDiarioDisco::relativaValida(const QString &ruta, const QString &prefijo)
{
    if (!ruta.startsWith(prefijo) || ruta.size() > 1024)
        return false;
    // The split keeps empty parts, and idValido rejects them. "0/foto.jpg" gives "0" and
    // "foto.jpg" and passes; "0/", "0//x" and "0/../x" all fail.
    const QStringList partes = ruta.split(QLatin1Char('/'));
    for (const QString &p : partes)
        if (!idValido(p))
            return false;
    return partes.size() >= 2;
}

QString TaDiarioEntrada::rutaDocDe(const QString &m) const
{
    // A connection id replaces the company as the root of the path. For company e1, chat c1 and
    // message m1 the result is empresas/e1/chats/c1/mensajes/m1; with hiloDe h1 it ends in
    // mensajes/h1/hilo/m1.
    QString r = conexionId ? QStringLiteral("conexiones/") + *conexionId : QStringLiteral("empresas/") + empresaId;
    r += QStringLiteral("/chats/") + destino.chatId + QStringLiteral("/mensajes/");
    if (!destino.hiloDe.isEmpty())
        r += destino.hiloDe + QStringLiteral("/hilo/");
    return r + m;
}

// Returns the name of the first field that fails, or an empty string for a sound record. Both
// desdeJson and guardar call it, so the same rules hold for reading and for writing.
QString TaDiarioEntrada::problema() const
{
    // An absent optional is fine; a present one must be a valid id, so an empty string inside it
    // fails.
    const auto idMal = [](const std::optional<QString> &v) { return v && !TaDiarioDisco::idValido(*v); };
    if (!TaDiarioDisco::idValido(id))
        return QStringLiteral("id");
    if (!TaDiarioDisco::idValido(uid) || !TaDiarioDisco::idValido(empresaId) || !TaDiarioDisco::idValido(destino.chatId))
        return QStringLiteral("uid, empresaId o chatId");
    if ((!destino.hiloDe.isEmpty() && !TaDiarioDisco::idValido(destino.hiloDe)) || idMal(conexionId) || idMal(mensajeId)
        || idMal(destino.grupo))
        return QStringLiteral("hiloDe, conexionId, mensajeId o grupo");
    // The stored document path is accepted only when it equals the one built from the record's own
    // ids, so it cannot point at another chat. A path without a message id fails too.
    if (rutaDoc && (!mensajeId || *rutaDoc != rutaDocDe(*mensajeId)))
        return QStringLiteral("rutaDoc");
    // Object paths are checked against the company folder even when the record has a connection
    // id. What follows the prefix must be a single segment: empresas/e1/chats/c1/a.jpg passes for
    // e1 and c1, empresas/e1/chats/c1/x/a.jpg does not.
    const QString carpetaChat = QStringLiteral("empresas/") + empresaId + QStringLiteral("/chats/") + destino.chatId + QLatin1Char('/');
    for (const TaDiarioArchivo &a : archivos) {
        if (!TaDiarioDisco::relativaValida(a.local, QStringLiteral("0/")))
            return QStringLiteral("local");
        if (a.localComprimido && !TaDiarioDisco::relativaValida(*a.localComprimido, QStringLiteral("c/")))
            return QStringLiteral("localComprimido");
        if (a.rutaStorage
            && (!a.rutaStorage->startsWith(carpetaChat) || !TaDiarioDisco::idValido(a.rutaStorage->mid(carpetaChat.size()))))
            return QStringLiteral("rutaStorage");
        // A negative size would lower the total that bytesOcupados adds up.
        if (a.bytes < 0)
            return QStringLiteral("bytes");
    }
    return {};
}

// All or nothing: one required key missing, one wrong type or one unknown state gives no record,
// and entradas then keeps the raw object instead.
std::optional<TaDiarioEntrada> TaDiarioEntrada::desdeJson(const QJsonObject &o)
{
    TaDiarioEntrada e;
    QString estado;
    const QJsonValue archivos = o.value(QLatin1String("archivos"));
    const QJsonValue destino = o.value(QLatin1String("destino"));
    if (!entero(o.value(QLatin1String("v")), e.v) || !texto(o, "id", e.id) || !texto(o, "uid", e.uid)
        || !texto(o, "empresaId", e.empresaId) || !textoOpcional(o, "conexionId", e.conexionId)
        || !textoOpcional(o, "mensajeId", e.mensajeId) || !textoOpcional(o, "rutaDoc", e.rutaDoc)
        || !texto(o, "clase", e.clase) || !texto(o, "tipo", e.tipo) || !texto(o, "estado", estado)
        || !logico(o, "archivoListo", e.archivoListo) || !entero(o.value(QLatin1String("intentosAuto")), e.intentosAuto)
        || !numero(o, "creada", e.creada) || !numero(o, "tocada", e.tocada) || !archivos.isArray() || !destino.isObject())
        return std::nullopt;
    if (estado == QLatin1String("subiendo"))
        e.estado = TaDiarioEstado::subiendo;
    else if (estado == QLatin1String("fallida"))
        e.estado = TaDiarioEstado::fallida;
    else if (estado == QLatin1String("hecha"))
        e.estado = TaDiarioEstado::hecha;
    else
        return std::nullopt;
    for (const QJsonValue &v : archivos.toArray()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject a = v.toObject();
        TaDiarioArchivo f;
        if (!texto(a, "local", f.local) || !textoOpcional(a, "rutaStorage", f.rutaStorage) || !texto(a, "nombre", f.nombre)
            || !entero(a.value(QLatin1String("bytes")), f.bytes) || !logico(a, "comprimido", f.comprimido)
            || !textoOpcional(a, "localComprimido", f.localComprimido))
            return std::nullopt;
        e.archivos.append(f);
    }
    const QJsonObject d = destino.toObject();
    TaDiarioDestino &t = e.destino;
    if (!texto(d, "chatId", t.chatId) || !texto(d, "hiloDe", t.hiloDe) || !logico(d, "esNota", t.esNota)
        || !texto(d, "miNombre", t.miNombre) || !texto(d, "pie", t.pie) || !logico(d, "verUnaVez", t.verUnaVez)
        || !textoOpcional(d, "grupo", t.grupo) || !textoOpcional(d, "nombreVisible", t.nombreVisible)
        || !logico(d, "notaDeVoz", t.notaDeVoz))
        return std::nullopt;
    // Absent or null leaves the order unset, but a value that is there and is not a whole number
    // rejects the record.
    if (const QJsonValue orden = d.value(QLatin1String("orden")); !orden.isUndefined() && !orden.isNull()) {
        qint64 n = 0;
        if (!entero(orden, n))
            return std::nullopt;
        t.orden = n;
    }
    if (const QJsonValue c = d.value(QLatin1String("cita")); !c.isUndefined() && !c.isNull()) {
        TaDiarioCita cita;
        if (!c.isObject() || !texto(c.toObject(), "id", cita.id) || !texto(c.toObject(), "autor", cita.autor)
            || !texto(c.toObject(), "texto", cita.texto))
            return std::nullopt;
        t.cita = cita;
    }
    // Types are right by now; this last step checks the contents, since ids and paths of the
    // correct type can still be unusable.
    if (!e.problema().isEmpty())
        return std::nullopt;
    return e;
}

// The counterpart of desdeJson: keys required there are always written, even when empty, while
// unset optionals are left out. Integers go out as doubles, so they read back only within the
// range that entero accepts.
QJsonObject TaDiarioEntrada::aJson() const
{
    QJsonArray lista;
    for (const TaDiarioArchivo &a : archivos) {
        QJsonObject f{{"local", a.local}, {"nombre", a.nombre}, {"bytes", double(a.bytes)}, {"comprimido", a.comprimido}};
        ponerOpcional(f, "rutaStorage", a.rutaStorage);
        ponerOpcional(f, "localComprimido", a.localComprimido);
        lista.append(f);
    }
    QJsonObject d{{"chatId", destino.chatId}, {"hiloDe", destino.hiloDe}, {"esNota", destino.esNota},
                  {"miNombre", destino.miNombre}, {"pie", destino.pie}, {"verUnaVez", destino.verUnaVez},
                  {"notaDeVoz", destino.notaDeVoz}};
    ponerOpcional(d, "grupo", destino.grupo);
    ponerOpcional(d, "nombreVisible", destino.nombreVisible);
    if (destino.orden)
        d.insert(QLatin1String("orden"), double(*destino.orden));
    if (destino.cita)
        d.insert(QLatin1String("cita"), QJsonObject{{"id", destino.cita->id}, {"autor", destino.cita->autor}, {"texto", destino.cita->texto}});
    QJsonObject o{{"v", double(v)}, {"id", id}, {"uid", uid}, {"empresaId", empresaId}, {"clase", clase}, {"tipo", tipo},
                  {"archivos", lista}, {"destino", d}, {"estado", textoEstado(estado)}, {"archivoListo", archivoListo},
                  {"intentosAuto", double(intentosAuto)}, {"creada", creada}, {"tocada", tocada}};
    ponerOpcional(o, "conexionId", conexionId);
    ponerOpcional(o, "mensajeId", mensajeId);
    ponerOpcional(o, "rutaDoc", rutaDoc);
    return o;
}

TaDiarioDisco::TaDiarioDisco(QString carpeta) : m_carpeta(QDir::cleanPath(std::move(carpeta))) {}

QString TaDiarioDisco::carpetaPorOmision()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // writableLocation returns an empty string when it finds no place; without the fallback the
    // path would start at the file system root.
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/Tandelo/subidas");
}

QList<TaDiarioEntrada> TaDiarioDisco::entradas()
{
    // Once memory is filled the index is not read again here, so changes have to go through
    // escribir to be seen by later calls.
    if (m_memoria)
        return *m_memoria;
    const QString ruta = m_carpeta + QLatin1Char('/') + kIndice;
    if (!QFileInfo::exists(ruta)) {
        // No index means an empty journal, not an unreadable one, so escribir is free to create
        // the file.
        m_ilegible = false;
        m_ajenas.clear();
        m_memoria = QList<TaDiarioEntrada>();
        return {};
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        m_ilegible = true; // tried again next time; never overwritten meanwhile
        return {};
    }
    const QByteArray bytes = f.readAll();
    // readAll returns what it got before an error. Without this check a cut-off read would fail to
    // parse and a good index would be set aside as broken.
    if (f.error() != QFileDevice::NoError) {
        m_ilegible = true;
        return {};
    }
    m_ilegible = false;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    m_ajenas.clear();
    // Set before parsing, so an index that does not parse still leaves a usable, empty journal.
    m_memoria = QList<TaDiarioEntrada>();
    if (err.error != QJsonParseError::NoError || !doc.isArray()) {
        // QFile::rename does not replace an existing file, so the earlier set-aside copy is
        // removed first and just the latest one is kept.
        QFile::remove(m_carpeta + QLatin1Char('/') + kMalo);
        QFile::rename(ruta, m_carpeta + QLatin1Char('/') + kMalo);
        return {};
    }
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            continue;
        // A rejected object is kept as it came and written back by escribir; dropping it would
        // lose the record at the next save and leave its folder to be deleted by podar.
        if (auto e = TaDiarioEntrada::desdeJson(v.toObject()))
            m_memoria->append(*e);
        else
            m_ajenas.append(v.toObject());
    }
    return *m_memoria;
}

std::optional<TaDiarioEntrada> TaDiarioDisco::entrada(const QString &id)
{
    for (const TaDiarioEntrada &e : entradas())
        if (e.id == id)
            return e;
    return std::nullopt;
}

void TaDiarioDisco::prepararCarpeta()
{
    if (!QFileInfo::exists(m_carpeta))
        QDir().mkpath(m_carpeta);
    privado(m_carpeta, true);
}

// Replaces the whole index with lista followed by m_ajenas. It refuses while the index could not
// be read, because the list would then lack the records still on disk.
bool TaDiarioDisco::escribir(const QList<TaDiarioEntrada> &lista)
{
    if (m_ilegible)
        return false;
    // Memory changes before the disk does, so after a failed write the new list still holds for
    // this run and a later successful write carries it.
    m_memoria = lista;
    prepararCarpeta();
    QJsonArray todo;
    for (const TaDiarioEntrada &e : lista)
        todo.append(e.aJson());
    for (const QJsonObject &a : m_ajenas)
        todo.append(a);
    // QJsonObject keeps its keys sorted; slashes are written escaped as the format has them.
    QByteArray bytes = QJsonDocument(todo).toJson(QJsonDocument::Compact);
    // In compact JSON a slash occurs only inside strings, so replacing across the whole buffer
    // cannot harm the structure: "0/a" becomes "0\/a", which parses back to the same text.
    bytes.replace("/", "\\/");
    // QSaveFile writes to a temporary file and swaps it in on commit, so an interrupted write
    // leaves the previous index whole.
    QSaveFile f(m_carpeta + QLatin1Char('/') + kIndice);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Permissions are narrowed before any content is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
    // commit also fails when an earlier write failed, which is why the result of write needs no
    // check of its own.
    return f.commit();
}

bool TaDiarioDisco::guardar(const TaDiarioEntrada &e)
{
    // A record that could not be read back safely is never written.
    if (!e.problema().isEmpty())
        return false;
    // Replaces the record with the same id in place, keeping its position, or appends a new one.
    // After a failed read this list is empty, and escribir then returns false.
    QList<TaDiarioEntrada> lista = entradas();
    bool cambiada = false;
    for (TaDiarioEntrada &x : lista)
        if (x.id == e.id) {
            x = e;
            cambiada = true;
            break;
        }
    if (!cambiada)
        lista.append(e);
    return escribir(lista);
}

void TaDiarioDisco::quitarCarpeta(const QString &id)
{
    if (!idValido(id))
        return; // a name that is no plain segment never leads a delete out of the folder
    QDir(m_carpeta + QLatin1Char('/') + id).removeRecursively();
}

void TaDiarioDisco::borrar(const QString &id)
{
    // Releases the claim made by tomar, so the id can be taken again.
    m_tomadas.remove(id);
    QList<TaDiarioEntrada> lista = entradas();
    // Both lists are counted, since the id may belong to a valid record or to an unreadable one.
    // The index is rewritten only if the sum drops; the folder is removed either way.
    const qsizetype antes = lista.size() + m_ajenas.size();
    lista.removeIf([&](const TaDiarioEntrada &e) { return e.id == id; });
    m_ajenas.removeIf([&](const QJsonObject &o) { return o.value(QLatin1String("id")).isString() && o.value(QLatin1String("id")).toString() == id; });
    quitarCarpeta(id);
    if (lista.size() + m_ajenas.size() != antes)
        escribir(lista);
}

template <class F> void TaDiarioDisco::quitarAjenas(F &&pred)
{
    // This call comes first because it is what loads m_ajenas.
    const QList<TaDiarioEntrada> lista = entradas();
    QList<QJsonObject> quitadas, quedan;
    for (const QJsonObject &o : m_ajenas)
        (pred(o) ? quitadas : quedan).append(o);
    if (quitadas.isEmpty())
        return;
    // Has to precede escribir, which takes these objects from the member and would otherwise write
    // the removed ones back.
    m_ajenas = quedan;
    // An object without a text id leaves the index but names no folder to delete.
    for (const QJsonObject &o : quitadas)
        if (o.value(QLatin1String("id")).isString())
            quitarCarpeta(o.value(QLatin1String("id")).toString());
    escribir(lista);
}

void TaDiarioDisco::olvidarSalvo(const QString &uid)
{
    // entradas returns a copy, so borrar can change the stored list during the loop.
    for (const TaDiarioEntrada &e : entradas())
        if (e.uid != uid)
            borrar(e.id);
    // An unreadable record whose uid is missing or not text has no known owner and is kept.
    quitarAjenas([&](const QJsonObject &o) { return o.value(QLatin1String("uid")).isString() && o.value(QLatin1String("uid")).toString() != uid; });
}

void TaDiarioDisco::olvidarUid(const QString &uid)
{
    for (const TaDiarioEntrada &e : entradas())
        if (e.uid == uid)
            borrar(e.id);
    quitarAjenas([&](const QJsonObject &o) { return o.value(QLatin1String("uid")).isString() && o.value(QLatin1String("uid")).toString() == uid; });
}

void TaDiarioDisco::podar(const QDateTime &ahora, int guardarDias)
{
    // Days in milliseconds: 7 days give 604,800,000. A record exactly that old stays, and so does
    // one dated in the future, whose age is negative.
    const double limite = double(guardarDias) * 86'400'000.0;
    const double ya = double(ahora.toMSecsSinceEpoch());
    for (const TaDiarioEntrada &e : entradas())
        if (ya - e.creada > limite)
            borrar(e.id);
    quitarAjenas([&](const QJsonObject &o) {
        const QJsonValue c = o.value(QLatin1String("creada"));
        return c.isDouble() && ya - c.toDouble() > limite;
    });
    // With an unreadable index no id is known, and the sweep below would take every folder for an
    // orphan and delete it.
    if (m_ilegible)
        return;
    QSet<QString> conocidos;
    for (const TaDiarioEntrada &e : entradas())
        conocidos.insert(e.id);
    for (const QJsonObject &o : m_ajenas)
        if (o.value(QLatin1String("id")).isString())
            conocidos.insert(o.value(QLatin1String("id")).toString());
    // Hidden folders are listed as well, because a valid id may begin with a dot.
    const QStringList hijos = QDir(m_carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Removes folders that no record names. Taken ids and ids being copied are spared, since their
    // folder can exist before its record is in the index.
    for (const QString &h : hijos)
        if (!conocidos.contains(h) && !m_tomadas.contains(h) && !m_enCopia.contains(h))
            quitarCarpeta(h);
}

qint64 TaDiarioDisco::bytesOcupados()
{
    // Adds the sizes noted in the records rather than measuring the disk; a compressed copy adds
    // nothing of its own. Unreadable records count too where their sizes are numbers.
    qint64 total = 0;
    for (const TaDiarioEntrada &e : entradas())
        for (const TaDiarioArchivo &a : e.archivos)
            total += a.bytes;
    for (const QJsonObject &o : m_ajenas)
        for (const QJsonValue &a : o.value(QLatin1String("archivos")).toArray())
            if (a.toObject().value(QLatin1String("bytes")).isDouble())
                total += qint64(a.toObject().value(QLatin1String("bytes")).toDouble());
    return total;
}

int TaDiarioDisco::cuantas()
{
    return int(entradas().size() + m_ajenas.size());
}

std::optional<QString> TaDiarioDisco::rutaLocal(const QString &id, const QString &relativa, const QString &prefijo) const
{
    // Both parts are checked before they are joined: id a1 with "0/foto.jpg" and prefix "0/" gives
    // a1/0/foto.jpg inside the folder, while "c/foto.jpg" with that prefix gives nothing.
    if (!idValido(id) || !relativaValida(relativa, prefijo))
        return std::nullopt;
    return m_carpeta + QLatin1Char('/') + id + QLatin1Char('/') + relativa;
}

// Arguments are taken by value because the coroutine outlives the call that started it. The object
// is used again after the wait, so it must still exist then.
QCoro::Task<bool> TaDiarioDisco::clonar(QString origen, QString id, QString relativa)
{
    const auto destino = rutaLocal(id, relativa, QStringLiteral("0/"));
    if (!destino)
        co_return false;
    prepararCarpeta();
    // Marked before the wait: the event loop runs meanwhile, and podar could otherwise delete the
    // half-filled folder, as its record may not be saved yet.
    m_enCopia.insert(id);
    // A copy for the worker thread, so the lambda touches no member.
    const QString raiz = m_carpeta;
    // The future is held in a variable: temporaries inside a co_await expression are not safe
    // with every compiler.
    QFuture<bool> copia = QtConcurrent::run(hilosFondo(), [origen, d = *destino, raiz] { return copiar(origen, d, raiz); });
    const bool ok = co_await copia;
    m_enCopia.remove(id);
    co_return ok;
}

std::optional<QString> TaDiarioDisco::moverAqui(const QString &origen, const QString &id, const QString &relativa)
{
    const auto destino = rutaLocal(id, relativa, QStringLiteral("c/"));
    if (!destino || !crearCarpetaPrivada(m_carpeta, QFileInfo(*destino).path()))
        return std::nullopt;
    // As in copiar, an existing target has to be removed because the rename will not replace it.
    // On success origen no longer exists at its old place.
    if (QFileInfo::exists(*destino) && !QFile::remove(*destino))
        return std::nullopt;
    if (!QFile::rename(origen, *destino))
        return std::nullopt;
    privado(*destino, false);
    return destino;
}

// Claims an id: the first call returns true, later ones false until borrar releases it. The claim
// lives in memory only and also keeps podar away from the folder.
bool TaDiarioDisco::tomar(const QString &id)
{
    if (m_tomadas.contains(id))
        return false;
    m_tomadas.insert(id);
    return true;
}

// The order of the tests decides when several fields are set: deletion wins over content, and
// content over the flags. A document with a url and subiendo still true counts as publicado. Types
// are strict, so the text "true" is not a true flag.
TaDiarioDoc TaDiarioDisco::clasificar(const std::optional<QVariantMap> &datos)
{
    if (!datos)
        return TaDiarioDoc::noExiste;
    const QVariant eliminado = datos->value(QStringLiteral("eliminado"));
    if (eliminado.typeId() == QMetaType::Bool && eliminado.toBool())
        return TaDiarioDoc::eliminado;
    const QVariant url = datos->value(QStringLiteral("url"));
    if (url.typeId() == QMetaType::QString && !url.toString().isEmpty())
        return TaDiarioDoc::publicado;
    const QVariant imagenes = datos->value(QStringLiteral("imagenes"));
    if (imagenes.typeId() == QMetaType::QVariantList && !imagenes.toList().isEmpty())
        return TaDiarioDoc::publicado;
    const QVariant fallo = datos->value(QStringLiteral("falloSubida"));
    if (fallo.typeId() == QMetaType::Bool && fallo.toBool())
        return TaDiarioDoc::fallido;
    const QVariant subiendo = datos->value(QStringLiteral("subiendo"));
    if (subiendo.typeId() == QMetaType::Bool && subiendo.toBool())
        return TaDiarioDoc::subiendo;
    // A document that exists but has neither content nor a flag set counts as failed.
    return TaDiarioDoc::fallido;
}

std::optional<qint64> TaDiarioPolitica::entero(const QVariant &v)
{
    if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::Bool)
        return std::nullopt;
    // Only number types pass, so the text "24" is refused. Of the doubles, 24.0 becomes 24 and
    // 24.5 is refused.
    const int t = v.typeId();
    const bool numero = t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::LongLong || t == QMetaType::ULongLong
                        || t == QMetaType::Double || t == QMetaType::Float;
    if (!numero)
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) >= 1e15)
        return std::nullopt;
    return qint64(d);
}

// Starts from the defaults and replaces only what is valid; each rejected key is named in
// invalidos. An absent value gives plain defaults with nothing reported, but a key missing inside
// a map is reported.
TaDiarioPolitica::Lectura TaDiarioPolitica::desde(const QVariant &valor)
{
    Lectura r;
    if (!valor.isValid() || valor.isNull())
        return r;
    if (valor.typeId() != QMetaType::QVariantMap) {
        r.invalidos << QStringLiteral("diario");
        return r;
    }
    const QVariantMap m = valor.toMap();
    const QVariant activo = m.value(QStringLiteral("activo"));
    if (activo.typeId() == QMetaType::Bool)
        r.politica.activo = activo.toBool();
    else
        r.invalidos << QStringLiteral("activo");
    // Pairs each key with the member it sets and its inclusive range, so one loop handles them
    // all. A topeMB of 20 is below 50: the default stays and the name is reported.
    const struct { const char *nombre; int TaDiarioPolitica::*campo; qint64 min, max; } campos[] = {
        {"retomarHoras", &TaDiarioPolitica::retomarHoras, 1, 168},
        {"guardarDias", &TaDiarioPolitica::guardarDias, 1, 30},
        {"latidoMin", &TaDiarioPolitica::latidoMin, 1, 29},
        {"topeMB", &TaDiarioPolitica::topeMB, 50, 10240},
    };
    for (const auto &c : campos) {
        const auto n = entero(m.value(QLatin1String(c.nombre)));
        if (n && *n >= c.min && *n <= c.max)
            r.politica.*c.campo = int(*n);
        else
            r.invalidos << QLatin1String(c.nombre);
    }
    // Records must outlive the time during which they are resumed.
    const auto horas = entero(m.value(QStringLiteral("retomarHoras")));
    const auto dias = entero(m.value(QStringLiteral("guardarDias")));
    // With 3 days and 168 hours, 72 is less than 168, so retomarHoras becomes 24, which fits even
    // the shortest guardarDias of 1. With 7 days, 168 is not less than 168 and the value stands.
    // The contains test avoids naming a key twice when its range check already failed.
    if (horas && dias && *dias * 24 < *horas) {
        r.politica.retomarHoras = 24;
        if (!r.invalidos.contains(QStringLiteral("retomarHoras")))
            r.invalidos << QStringLiteral("retomarHoras");
    }
    return r;
}
