/*
 * Decides at each launch whether the database client may keep its cache on disk, and learns from
 * launches that went badly. preparar() takes the folder's lock, clears the folder when needed and
 * counts an attempt in a small JSON file before the client opens anything. Supervision then
 * follows the running client: a cache-only probe shows whether the folder was really opened, and a
 * timer or an orderly quit resets the count through sana(). Every change rereads the state file
 * first, because several of these steps write to it during one launch.
 */
#include "app/arranque/TaCacheDisco.h"

#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TaCacheDisco {

namespace {

struct EsteArranque {
    QString soporte;
    Binario binario;
};
// Set only when preparar() answers `disco`; otherwise vaciarEnElProximoArranque() has nothing to
// mark.
std::optional<EsteArranque> g_esteArranque;

// The lock descriptors this process holds, by path. Never closed while the app runs: closing any
// descriptor of the file drops every fcntl lock this process has on it.
std::map<QString, int> &candados()
{
    static std::map<QString, int> m;
    return m;
}

// A missing or null key gives none and is no error. A wrong type clears `valido`, which these
// readers never set back to true, so one flag covers a whole run of reads.
std::optional<bool> booleano(const QJsonObject &o, const char *clave, bool &valido)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isBool()) {
        valido = false;
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<QString> texto(const QJsonObject &o, const char *clave, bool &valido)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString()) {
        valido = false;
        return std::nullopt;
    }
    return v.toString();
}

std::optional<qint64> entero(const QJsonObject &o, const char *clave, bool &valido)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // 2.0 gives 2, while 2.5 is refused. The limit 9.2e18 lies just under 2^63 (about 9.223e18),
    // so the cast below cannot overflow.
    const double d = v.toDouble(std::nan(""));
    // A number with a fraction, or out of a 64-bit integer's range, is not an integer.
    if (!v.isDouble() || !std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9.2e18) {
        valido = false;
        return std::nullopt;
    }
    return qint64(d);
}

// A name that could leave the support folder ("..", a separator) is no folder name.
bool nombreDeCarpeta(const QString &n)
{
    return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(QLatin1Char('/'))
        && !n.contains(QChar(0));
}

// The cache folder and what is missing of it below `soporte`, owner-only (0700); an existing
// cache folder is made so too. False when it cannot be made.
bool crearCarpetaPrivada(const QString &soporte, const QString &dir)
{
    if (!QDir().mkpath(soporte))
        return false;
    // Made one level at a time because mkpath would leave the permissions to the umask. A level
    // that already exists is accepted; a plain file in the cache folder's place is caught by the
    // last check.
    const QString relativa = QDir(soporte).relativeFilePath(dir);
    QString actual = soporte;
    for (const QString &parte : relativa.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        actual = QDir(actual).filePath(parte);
        const QByteArray ruta = QFile::encodeName(actual);
        if (::mkdir(ruta.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return QFileInfo(dir).isDir();
}

void cerrar(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace

QString palabra(Decision d)
{
    switch (d) {
    case Decision::sinRuta: return QStringLiteral("sinRuta");
    case Decision::sinCarpeta: return QStringLiteral("sinCarpeta");
    case Decision::sinCandado: return QStringLiteral("sinCandado");
    case Decision::ocupada: return QStringLiteral("ocupada");
    case Decision::rendida: return QStringLiteral("rendida");
    case Decision::desarrollo: return QStringLiteral("desarrollo");
    case Decision::disco: return {};
    }
    return {};
}

QString soporteDelSistema()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString carpeta(const QString &soporte, const QString &app, const QString &proyecto)
{
    return QString::fromStdString(db::Database::carpetaCache(soporte.toStdString(), app.toStdString(), proyecto.toStdString()));
}

QString archivoEstado(const QString &soporte, Binario binario)
{
    // The cache folder's path does not depend on the binary, but each kind counts its attempts in
    // its own file.
    return QDir(soporte).filePath(binario == Binario::desarrolloEnDisco ? QStringLiteral("cache-firestore-debug.json")
                                                                       : QStringLiteral("cache-firestore.json"));
}

Estado leerEstado(const QString &soporte, Binario binario)
{
    QFile f(archivoEstado(soporte, binario));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(64 * 1024));
    if (!doc.isObject())
        return {};
    const QJsonObject o = doc.object();
    bool valido = true;
    Estado e;
    const auto estrenada = booleano(o, "estrenada", valido);
    const auto intentos = entero(o, "intentos", valido);
    const auto vaciada = booleano(o, "vaciadaPorFallos", valido);
    const auto rendida = texto(o, "rendidaEnBuild", valido);
    const auto vaciar = booleano(o, "vaciarAlArrancar", valido);
    const auto current = texto(o, "currentAntes", valido);
    // One value of the wrong type discards the whole state rather than mixing good and doubtful
    // fields.
    if (!valido)
        return {};
    // Without `estrenada` the cache counts as never used, so preparar() empties the folder before
    // using it.
    e.estrenada = estrenada.value_or(false);
    e.intentos = intentos.value_or(0);
    e.vaciadaPorFallos = vaciada.value_or(false);
    e.rendidaEnBuild = rendida.value_or(QString());
    e.vaciarAlArrancar = vaciar.value_or(false);
    e.currentAntes = current.value_or(QString());
    return e;
}

void guardarEstado(const Estado &e, const QString &soporte, Binario binario)
{
    QDir().mkpath(soporte);
    QJsonObject o;
    o.insert(QLatin1String("estrenada"), e.estrenada);
    o.insert(QLatin1String("intentos"), e.intentos);
    o.insert(QLatin1String("vaciadaPorFallos"), e.vaciadaPorFallos);
    o.insert(QLatin1String("rendidaEnBuild"), e.rendidaEnBuild);
    o.insert(QLatin1String("vaciarAlArrancar"), e.vaciarAlArrancar);
    o.insert(QLatin1String("currentAntes"), e.currentAntes);
    // QSaveFile writes aside and replaces the old file at commit(), so a crash midway leaves the
    // previous state whole.
    QSaveFile f(archivoEstado(soporte, binario));
    if (!f.open(QIODevice::WriteOnly))
        return;
    // Owner-only whatever the umask, as the cache it describes.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    f.commit();
}

// Identifies the present CURRENT file by inode and modification time, to tell later whether it was
// replaced or rewritten. Inode 42 changed at second 1700000001 gives "42·1700000001.0"; the ".0"
// is added only when the number has neither point nor exponent. Empty when the file cannot be
// examined.
QString huellaCurrent(const QString &carpetaCache)
{
    struct stat st {};
    const QByteArray ruta = QFile::encodeName(QDir(carpetaCache).filePath(QStringLiteral("CURRENT")));
    if (::stat(ruta.constData(), &st) != 0)
        return {};
    const double segundos = double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
    char buf[64];
    const auto [fin, ec] = std::to_chars(buf, buf + sizeof buf, segundos);
    std::string tiempo(buf, ec == std::errc() ? fin : buf);
    if (tiempo.find_first_of(".e") == std::string::npos)
        tiempo += ".0";
    return QString::number(quint64(st.st_ino)) + QChar(0x00B7) + QString::fromStdString(tiempo);
}

bool vaciar(const QString &carpetaCache, const QString &soporte)
{
    // The path as given must not climb, and once every link is resolved it must still lie
    // inside the support folder: a link planted in the tree never sends the clearing elsewhere.
    const QStringList partes = QDir::fromNativeSeparators(carpetaCache).split(QLatin1Char('/'));
    if (carpetaCache.isEmpty() || soporte.isEmpty() || partes.contains(QStringLiteral("..")))
        return false;
    const QString real = QFileInfo(carpetaCache).canonicalFilePath();
    const QString base = QFileInfo(soporte).canonicalFilePath();
    // The added slash keeps out a sibling such as "/a/datos2" when the base is "/a/datos", and the
    // support folder itself.
    if (real.isEmpty() || base.isEmpty() || !real.startsWith(base + QLatin1Char('/'))) {
        qCWarning(lcApp) << "Tandelo: no se vacía la caché: la carpeta no está dentro de" << soporte;
        return false;
    }
    QDir dir(real);
    const QFileInfoList entradas =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entradas) {
        // The lock belongs to this very file: were it removed, another process could create a new
        // LOCK and lock that one at the same time.
        if (e.fileName() == QLatin1String("LOCK"))
            continue;
        if (e.isSymLink() || !e.isDir())
            QFile::remove(e.absoluteFilePath());
        else
            QDir(e.absoluteFilePath()).removeRecursively();
    }
    return true;
}

Decision preparar(const QString &soporte, const QString &app, const QString &proyecto, const QString &build,
                  Binario binario)
{
    g_esteArranque.reset();
    if (binario == Binario::desarrollo)
        return Decision::desarrollo;
    if (soporte.isEmpty() || !nombreDeCarpeta(app) || !nombreDeCarpeta(proyecto))
        return Decision::sinRuta;

    Estado e = leerEstado(soporte, binario);
    // Giving up lasts for one build; another build string tries the disk again. A pending clearing
    // still goes on to take the lock, since the folder may be in use by another process.
    const bool rendida = !e.rendidaEnBuild.isEmpty() && e.rendidaEnBuild == build;
    if (rendida && !e.vaciarAlArrancar)
        return Decision::rendida;

    const QString dir = carpeta(soporte, app, proyecto);
    if (!crearCarpetaPrivada(soporte, dir))
        return Decision::sinCarpeta;

    const QString candado = QDir(dir).filePath(QStringLiteral("LOCK"));
    // A lock this process already holds is reused, never opened a second time.
    auto ya = candados().find(candado);
    const bool nuevo = ya == candados().end();
    int fd = nuevo ? ::open(QFile::encodeName(candado).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600) : ya->second;
    if (fd < 0)
        return Decision::sinCandado;
    if (nuevo) {
        // Start and length 0 cover the whole file, and F_SETLK fails at once instead of waiting.
        // fcntl locks belong to the process, so this one shuts out other processes but not the
        // client in this one.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;
        if (::fcntl(fd, F_SETLK, &fl) != 0) {
            cerrar(fd);
            return Decision::ocupada;
        }
        candados()[candado] = fd;
    }
    // From here the lock is kept whatever the answer: closing the descriptor could drop a lock
    // the client of this process relies on. Another launch of the app is another process.

    if (e.vaciarAlArrancar) {
        vaciar(dir, soporte);
        e.vaciarAlArrancar = false;
    }
    if (rendida) {
        guardarEstado(e, soporte, binario);
        return Decision::rendida;
    }
    // `intentos` counts launches not yet known to be healthy. If every launch crashes, the first
    // two leave 1 and 2; the third finds 2, clears the folder and leaves 1; the fourth leaves 2;
    // the fifth finds 2 with the folder already cleared once, and gives up for this build.
    if (e.intentos >= 2) {
        if (!e.vaciadaPorFallos) {
            vaciar(dir, soporte);
            e.intentos = 0;
            e.vaciadaPorFallos = true;
        } else {
            e.intentos = 0;
            e.vaciadaPorFallos = false;
            e.rendidaEnBuild = build;
            guardarEstado(e, soporte, binario);
            return Decision::rendida;
        }
    }
    if (!e.estrenada) {
        vaciar(dir, soporte);
        e.estrenada = true;
    }
    // Saved before the client opens the folder, so a crash while opening counts. The fingerprint
    // is taken after any clearing, as comprobarSonda() compares against it.
    e.intentos += 1;
    e.currentAntes = huellaCurrent(dir);
    guardarEstado(e, soporte, binario);
    g_esteArranque = EsteArranque{soporte, binario};
    return Decision::disco;
}

// Ends the run of failed attempts. It leaves `rendidaEnBuild` and a requested clearing alone, and
// writes only when something changes.
void sana(const QString &soporte, Binario binario)
{
    if (soporte.isEmpty())
        return;
    Estado e = leerEstado(soporte, binario);
    if (e.intentos != 0 || e.vaciadaPorFallos) {
        e.intentos = 0;
        e.vaciadaPorFallos = false;
        guardarEstado(e, soporte, binario);
    }
}

void vaciarEnElProximoArranque()
{
    if (!g_esteArranque)
        return;
    Estado e = leerEstado(g_esteArranque->soporte, g_esteArranque->binario);
    e.vaciarAlArrancar = true;
    guardarEstado(e, g_esteArranque->soporte, g_esteArranque->binario);
}

void comprobarSonda(const QString &soporte, const QString &app, const QString &proyecto, const QString &build,
                    Binario binario)
{
    if (soporte.isEmpty() || app.isEmpty() || proyecto.isEmpty())
        return;
    Estado e = leerEstado(soporte, binario);
    const QString dir = carpeta(soporte, app, proyecto);
    const QString huella = huellaCurrent(dir);
    // A CURRENT that is new or changed since preparar() shows that the client opened the folder.
    // If it is missing or the same, the disk is given up for this build from the next launch on.
    if (!huella.isEmpty() && huella != e.currentAntes)
        return;
    e.intentos = 0;
    e.rendidaEnBuild = build;
    guardarEstado(e, soporte, binario);
    qCWarning(lcApp).noquote() << QStringLiteral("Tandelo: el cliente de la base no abrió %1; caché en memoria desde el "
                                                 "próximo arranque")
                                      .arg(dir);
}

// Closing the descriptors releases the locks, so the next preparar() has to open and lock again.
void olvidarParaPruebas()
{
    g_esteArranque.reset();
    for (auto &[ruta, fd] : candados())
        cerrar(fd);
    candados().clear();
}

void Supervision::empezar(db::Database &database, QString soporte, QString app, QString proyecto, QString build,
                          Binario binario, std::chrono::milliseconds vigilancia)
{
    if (m_empezada)
        return;
    m_empezada = true;
    m_soporte = soporte;
    m_binario = binario;
    // The answer may come after this object is destroyed.
    QPointer<Supervision> yo(this);
    // The probe is served by the cache alone: it never costs a request.
    database.document("sonda_cache/arranque")
        .get(db::Source::Cache)
        .then([yo, soporte, app, proyecto, build, binario](const auto &) {
            if (!yo)
                return;
            yo->m_sondaContestada = true;
            comprobarSonda(soporte, app, proyecto, build, binario);
            emit yo->sondaComprobada();
        });
    QTimer::singleShot(vigilancia, this, [this] {
        sana(m_soporte, m_binario);
        emit marcadaSana();
    });
    // A quit before the timer fires is no crash, so it must not leave the attempt counted.
    if (auto *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { sana(m_soporte, m_binario); });
    }
}

} // namespace TaCacheDisco
