#include "service/Almacen.h"

#include "platform/base/Registro.h"
#include "service/CuentasSql.h"
#include "service/Tokens.h"

#include <QDateTime>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace service {

namespace fs = std::filesystem;

namespace {

using cuentas_sql::Sentencia;

// The storage's tables when several instances share it: entry i takes the schema from i to
// i + 1. Append, never edit.
constexpr const char *kMigracionesPostgres[] = {
    R"sql(
    CREATE TABLE objetos (
        ruta TEXT COLLATE "C" PRIMARY KEY, tipo TEXT NOT NULL, cache_control TEXT NOT NULL,
        disposicion TEXT NOT NULL, tamano BIGINT NOT NULL, actualizado_ms BIGINT NOT NULL,
        subido_por TEXT NOT NULL, token TEXT NOT NULL, dueno_tipo INTEGER, dueno_id TEXT);
    CREATE INDEX objetos_dueno ON objetos(dueno_tipo, dueno_id);
    CREATE TABLE trabajos_copias (
        ruta TEXT COLLATE "C" PRIMARY KEY, intento INTEGER NOT NULL, serie BIGINT NOT NULL,
        desde_ms BIGINT NOT NULL, reclamado_por TEXT, hasta_ms BIGINT);
    )sql",
    // Derived copies: a lane per kind (0 pictures, 1 videos) and turns per person.
    R"sql(
    ALTER TABLE trabajos_copias ADD COLUMN clase SMALLINT NOT NULL DEFAULT 0,
        ADD COLUMN dueno TEXT NOT NULL DEFAULT '', ADD COLUMN turno BIGINT NOT NULL DEFAULT 0;
    CREATE INDEX trabajos_copias_turno ON trabajos_copias(clase, turno);
    )sql",
};
constexpr long long kCerrojoEsquemaPostgres = 7346120818;
// Uploads of one owner (or, with none, of one path) through any instance wait for each other,
// so that quotas hold across instances.
constexpr const char *kCerrojoDueno = "SELECT pg_advisory_xact_lock(hashtext(?1))";

constexpr auto kCarpetaPrivada = fs::perms::owner_all;                           // 0700
constexpr auto kArchivoPrivado = fs::perms::owner_read | fs::perms::owner_write; // 0600

Almacen::Subida fallo(int http, std::string mensaje)
{
    Almacen::Subida s;
    s.http = http;
    s.error = std::move(mensaje);
    return s;
}

// A failed write: a full disk is the caller's to know about, anything else is ours.
Almacen::Subida falloEscritura(int err)
{
    if (err == ENOSPC || err == EDQUOT)
        return fallo(507, "No queda espacio en el disco del servicio.");
    return fallo(500, "No se pudo guardar el archivo.");
}

// Creates `dir` and whatever is missing above it, each owner-only. False when something
// that is not a folder stands in the way.
bool crearCarpeta(const fs::path &dir, int *err = nullptr)
{
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return true;
    if (dir.has_parent_path() && dir.parent_path() != dir && !crearCarpeta(dir.parent_path(), err))
        return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (err)
            *err = errno;
        return false;
    }
    fs::permissions(dir, kCarpetaPrivada, fs::perm_options::replace, ec);
    return fs::is_directory(dir, ec);
}

// A new owner-only file with these bytes, flushed to disk. 0 or the errno.
int escribirArchivo(const fs::path &destino, const char *datos, std::size_t n)
{
    const int fd = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int err = 0;
    while (n > 0) {
        const ssize_t escrito = ::write(fd, datos, n);
        if (escrito < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        datos += escrito;
        n -= static_cast<std::size_t>(escrito);
    }
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err) {
        std::error_code ec;
        fs::remove(destino, ec);
    }
    return err;
}

// Removes the folders left empty from `dir` up to (not including) `raiz`.
void quitarCarpetasVacias(fs::path dir, const fs::path &raiz)
{
    std::error_code ec;
    while (dir != raiz && dir.native().starts_with(raiz.native()) && fs::is_empty(dir, ec) && !ec) {
        if (!fs::remove(dir, ec))
            return;
        dir = dir.parent_path();
    }
}

} // namespace

nlohmann::json aJson(const MetadatosObjeto &m)
{
    return {{"ruta", m.ruta}, {"tipo", m.tipo}, {"cacheControl", m.cacheControl}, {"disposicion", m.disposicion},
            {"tamano", m.tamano}, {"actualizadoMs", m.actualizadoMs}};
}

Almacen::Almacen(fs::path carpeta, std::string prefijoDescarga, OpcionesAlmacen opciones)
    : m_carpeta(std::move(carpeta)), m_temporal(m_carpeta / ".tmp"), m_prefijo(std::move(prefijoDescarga)),
      m_opciones(opciones)
{
    auto trabajo = [this](const std::string &ruta, const std::atomic<bool> &parar) {
        return hacerDerivadas(ruta, &parar);
    };
    if (m_opciones.postgres.empty()) {
        abrir();
        m_copias = std::make_unique<CopiasDerivadas>(trabajo);
        return;
    }
    abrirPostgres();
    std::unique_ptr<cuentas_sql::Conexion> cola;
    if (m_errorApertura.empty())
        cola = cuentas_sql::conexionPostgres(m_opciones.postgres, m_opciones.postgresClaveArchivo, "archivos",
                                                    m_errorApertura);
    if (!cola) {
        qCWarning(lcService).noquote() << "Almacén:" << QString::fromStdString(m_errorApertura);
        m_copias = std::make_unique<CopiasDerivadas>(trabajo);
        return;
    }
    m_copias = std::make_unique<CopiasDerivadas>(
        trabajo, colaCopiasPostgres(std::move(cola), m_temporal.filename().string(), m_opciones.plazoCopias),
        std::vector<int>{2000, 10000, 60000}, m_opciones.sondeoCopias);
    // A job taken over from a dead instance: what it was making goes first.
    const fs::path temporales = m_carpeta / ".tmp";
    m_copias->alRelevar([temporales](const std::string &ruta, const std::string &instancia) {
        if (instancia.empty() || !std::all_of(instancia.begin(), instancia.end(), [](unsigned char c) { return std::isalnum(c); }))
            return;
        const std::string prefijo = derivadas::carpetaDeTrabajo(ruta);
        std::error_code ec;
        for (fs::directory_iterator it(temporales / instancia, ec), fin; !ec && it != fin; it.increment(ec))
            if (it->path().filename().string().starts_with(prefijo)) {
                std::error_code borrado;
                fs::remove_all(it->path(), borrado);
            }
    });
}

void Almacen::abrirPostgres()
{
    m_pg = cuentas_sql::conexionPostgres(m_opciones.postgres, m_opciones.postgresClaveArchivo, "archivos",
                                                    m_errorApertura);
    if (!m_pg || !cuentas_sql::migrarPostgres(*m_pg, "almacen_esquema", kCerrojoEsquemaPostgres, kMigracionesPostgres,
                                              int(std::size(kMigracionesPostgres)), "archivos", m_errorApertura)) {
        m_pg.reset();
        if (m_errorApertura.empty())
            m_errorApertura = "No se pudo abrir la base de datos de los archivos.";
        return;
    }
    // A folder one instance used alone keeps its metadata as files: they move into the table
    // (a row already there wins), each file removed once stored.
    std::error_code existe;
    if (fs::is_directory(m_carpeta / "meta", existe))
        importarMetadatos();
    // The folder is shared: each instance streams uploads into a folder of its own, and only
    // what was left there long ago (by an instance that died) is cleared.
    m_temporal = m_carpeta / ".tmp" / Tokens::idAleatorio(12);
    std::error_code ec;
    for (const fs::path &dir : {m_carpeta, m_carpeta / "objetos", m_carpeta / ".tmp", m_temporal})
        if (!crearCarpeta(dir))
            m_errorApertura = "No se pudo crear la carpeta " + dir.string() + " de los archivos.";
    const auto antiguo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (auto it = fs::directory_iterator(m_carpeta / ".tmp", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code e2;
        if (it->path() != m_temporal && fs::last_write_time(it->path(), e2) < antiguo && !e2)
            fs::remove_all(it->path(), e2);
    }
}

void Almacen::importarMetadatos()
{
    const fs::path meta = m_carpeta / "meta";
    std::error_code ec;
    int importados = 0;
    for (auto it = fs::recursive_directory_iterator(meta, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2))
            continue;
        const std::string ruta = it->path().lexically_relative(meta).generic_string();
        auto m = rutaValida(ruta) && fs::is_regular_file(archivoDatos(ruta), e2) ? metaDeArchivo(ruta, it->path())
                                                                                : std::nullopt;
        if (m && !guardarFila(m->first, m->second, false))
            continue; // stays as a file, and is tried again at the next start
        fs::remove(it->path(), e2);
        importados += m ? 1 : 0;
    }
    ec.clear();
    std::vector<fs::path> carpetas;
    for (auto it = fs::recursive_directory_iterator(meta, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec))
            carpetas.push_back(it->path());
    std::sort(carpetas.rbegin(), carpetas.rend()); // the deepest first
    for (const fs::path &c : carpetas)
        fs::remove(c, ec); // only empty ones go
    fs::remove(meta, ec);
    qCInfo(lcService) << "Almacén: metadatos llevados a la base de datos:" << importados;
}

bool Almacen::guardarFila(const MetadatosObjeto &m, const std::string &token, bool sustituir)
{
    const auto dueno = ReglasAlmacen::dueno(m.ruta);
    const std::string sql = std::string("INSERT INTO objetos (ruta, tipo, cache_control, disposicion, tamano, "
                                        "actualizado_ms, subido_por, token, dueno_tipo, dueno_id) VALUES (?1, ?2, ?3, "
                                        "?4, ?5, ?6, ?7, ?8, ?9, ?10) ON CONFLICT (ruta) DO ")
                          + (sustituir ? "UPDATE SET tipo = excluded.tipo, cache_control = excluded.cache_control, "
                                         "disposicion = excluded.disposicion, tamano = excluded.tamano, "
                                         "actualizado_ms = excluded.actualizado_ms, subido_por = excluded.subido_por, "
                                         "token = excluded.token, dueno_tipo = excluded.dueno_tipo, "
                                         "dueno_id = excluded.dueno_id"
                                       : "NOTHING");
    Sentencia s(m_pg.get(), sql.c_str());
    s.bind(1, m.ruta).bind(2, m.tipo).bind(3, m.cacheControl).bind(4, m.disposicion).bind(5, m.tamano)
        .bind(6, m.actualizadoMs).bind(7, m.subidoPor).bind(8, token);
    if (dueno)
        s.bind(9, int(dueno->tipo)).bind(10, dueno->id);
    else
        s.bindNulo(9).bindNulo(10);
    if (!s.ejecutar()) {
        qCWarning(lcService).noquote() << "Almacén: no se pudieron guardar los metadatos:"
                                       << QString::fromStdString(m_pg->detalle(s.codigo()));
        return false;
    }
    return true;
}

qint64 Almacen::usoActual(const DuenoAlmacen &dueno)
{
    if (!m_pg)
        return usoDe(dueno);
    Sentencia s(m_pg.get(), "SELECT COALESCE(SUM(tamano), 0) FROM objetos WHERE dueno_tipo = ?1 AND dueno_id = ?2");
    s.bind(1, int(dueno.tipo)).bind(2, dueno.id);
    return s.paso() ? s.entero(0) : 0;
}

Almacen::~Almacen()
{
    // The worker reads and writes objects: it stops before anything else goes (and never reaches
    // the storage through `m_copias`, which is null while it is being destroyed).
    m_copias.reset();
}

void Almacen::abrir()
{
    std::error_code ec;
    for (const fs::path &dir : {m_carpeta, m_carpeta / "objetos", m_carpeta / "meta", carpetaTemporal()}) {
        if (!crearCarpeta(dir))
            qCWarning(lcService) << "Almacén: no se pudo crear la carpeta" << QString::fromStdString(dir.string());
        // Folders of older builds were created readable by everybody.
        fs::permissions(dir, kCarpetaPrivada, fs::perm_options::replace, ec);
    }
    // Whatever an interrupted upload left behind.
    for (auto it = fs::directory_iterator(carpetaTemporal(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        fs::remove_all(it->path(), ec);
    if (fs::exists(m_carpeta / "metadatos", ec))
        migrarMetadatosAntiguos();
}

// Older builds kept the metadata as metadatos/{ruta}.json: a tree that does not mirror the
// objects' (the metadata of "a/b" blocked an object "a/b.json/c"), with files readable by
// everybody. Each file moves to meta/{ruta}; the objects are tightened to owner-only. Safe
// to repeat: an interrupted run goes on at the next opening.
void Almacen::migrarMetadatosAntiguos()
{
    const fs::path antigua = m_carpeta / "metadatos";
    const fs::path objetos = m_carpeta / "objetos";
    std::error_code ec;
    int movidos = 0;
    for (auto it = fs::recursive_directory_iterator(antigua, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::string ruta = it->path().lexically_relative(antigua).generic_string();
        if (!ruta.ends_with(".json"))
            continue;
        ruta.resize(ruta.size() - 5);
        if (!rutaValida(ruta) || !fs::is_regular_file(archivoDatos(ruta), ec))
            continue; // the metadata of nothing
        const fs::path destino = archivoMeta(ruta);
        if (!crearCarpeta(destino.parent_path()))
            continue;
        fs::permissions(it->path(), kArchivoPrivado, fs::perm_options::replace, ec);
        fs::rename(it->path(), destino, ec);
        if (!ec)
            ++movidos;
        ec.clear();
    }
    ec.clear();
    std::vector<fs::path> sobrantes;
    for (auto it = fs::recursive_directory_iterator(objetos, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().filename().native().starts_with('.'))
            sobrantes.push_back(it->path()); // temporary files of interrupted uploads
        else
            fs::permissions(it->path(), it->is_directory(ec) ? kCarpetaPrivada : kArchivoPrivado,
                            fs::perm_options::replace, ec);
        ec.clear();
    }
    for (const fs::path &s : sobrantes)
        fs::remove_all(s, ec);
    fs::remove_all(antigua, ec);
    if (ec)
        qCWarning(lcService) << "Almacén: no se pudo terminar de poner al día la carpeta" << QString::fromStdString(ec.message());
    else
        qCInfo(lcService) << "Almacén: metadatos puestos al día:" << movidos;
}

void Almacen::ponerExiste(ReglasAlmacen::Existe existe)
{
    std::lock_guard l(m_mutex);
    m_existe = std::move(existe);
}

void Almacen::ponerOpciones(const OpcionesAlmacen &opciones)
{
    std::lock_guard l(m_mutex);
    m_opciones = opciones;
}

OpcionesAlmacen Almacen::opciones() const
{
    std::lock_guard l(m_mutex);
    return m_opciones;
}

void Almacen::ponerPrefijoDescarga(std::string prefijo)
{
    std::lock_guard l(m_mutex);
    m_prefijo = std::move(prefijo);
}

bool Almacen::rutaValida(const std::string &ruta)
{
    if (ruta.empty() || ruta.size() > 1024 || ruta.front() == '/' || ruta.back() == '/')
        return false;
    std::size_t inicio = 0;
    while (inicio <= ruta.size()) {
        std::size_t fin = ruta.find('/', inicio);
        if (fin == std::string::npos)
            fin = ruta.size();
        const std::string segmento = ruta.substr(inicio, fin - inicio);
        if (segmento.empty() || segmento == "." || segmento == ".." || segmento.front() == '.')
            return false; // dot-files also keep the temporary folder out of reach
        inicio = fin + 1;
    }
    for (unsigned char c : ruta)
        if (c < 0x20 || c == 0x7F || c == '\\')
            return false;
    return true;
}

fs::path Almacen::archivoDatos(const std::string &ruta) const { return m_carpeta / "objetos" / ruta; }
fs::path Almacen::archivoMeta(const std::string &ruta) const { return m_carpeta / "meta" / ruta; }

std::optional<std::pair<MetadatosObjeto, std::string>> Almacen::leerMeta(const std::string &ruta) const
{
    if (!rutaValida(ruta))
        return std::nullopt;
    std::error_code ec;
    if (m_pg) {
        if (!fs::is_regular_file(archivoDatos(ruta), ec))
            return std::nullopt;
        Sentencia s(m_pg.get(), "SELECT tipo, cache_control, disposicion, tamano, actualizado_ms, subido_por, token "
                                "FROM objetos WHERE ruta = ?1");
        s.bind(1, ruta);
        if (!s.paso())
            return std::nullopt;
        MetadatosObjeto m;
        m.ruta = ruta;
        m.tipo = s.texto(0);
        m.cacheControl = s.texto(1);
        m.disposicion = s.texto(2);
        m.tamano = s.entero(3);
        m.actualizadoMs = s.entero(4);
        m.subidoPor = s.texto(5);
        return std::make_pair(m, s.texto(6));
    }
    if (!fs::is_regular_file(archivoMeta(ruta), ec) || !fs::is_regular_file(archivoDatos(ruta), ec))
        return std::nullopt;
    return metaDeArchivo(ruta, archivoMeta(ruta));
}

std::optional<std::pair<MetadatosObjeto, std::string>> Almacen::metaDeArchivo(const std::string &ruta,
                                                                              const fs::path &archivo)
{
    std::ifstream f(archivo, std::ios::binary);
    if (!f)
        return std::nullopt;
    std::stringstream ss;
    ss << f.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    MetadatosObjeto m;
    m.ruta = ruta;
    m.tipo = j.value("tipo", std::string("application/octet-stream"));
    m.cacheControl = j.value("cacheControl", std::string());
    m.disposicion = j.value("disposicion", std::string());
    m.tamano = j.value("tamano", qint64(0));
    m.actualizadoMs = j.value("actualizadoMs", qint64(0));
    m.subidoPor = j.value("subidoPor", std::string());
    return std::make_pair(m, j.value("token", std::string()));
}

// Why `ruta` cannot be stored beside what is there: an object where one of its folders
// would go, or a folder of other objects where it would go. Empty when it can.
std::string Almacen::conflicto(const std::string &ruta) const
{
    std::error_code ec;
    fs::path datos = m_carpeta / "objetos", meta = m_carpeta / "meta";
    std::size_t inicio = 0;
    for (std::size_t fin = ruta.find('/'); fin != std::string::npos; inicio = fin + 1, fin = ruta.find('/', inicio)) {
        datos /= ruta.substr(inicio, fin - inicio);
        meta /= ruta.substr(inicio, fin - inicio);
        if ((fs::exists(datos, ec) && !fs::is_directory(datos, ec)) || (fs::exists(meta, ec) && !fs::is_directory(meta, ec)))
            return "Ya hay un archivo llamado «" + ruta.substr(0, fin) + "»: no puede ser también una carpeta.";
    }
    for (const fs::path &p : {archivoDatos(ruta), archivoMeta(ruta)}) {
        if (!fs::is_directory(p, ec))
            continue;
        if (!fs::is_empty(p, ec))
            return "Ya hay una carpeta llamada «" + ruta + "»: elige otro nombre para el archivo.";
        fs::remove(p, ec); // a folder left empty holds nothing to keep
    }
    return {};
}

qint64 &Almacen::usoDe(const DuenoAlmacen &dueno)
{
    if (!m_usoContado) {
        // Counted once from the disk, then kept up to date by every upload and deletion.
        const fs::path objetos = m_carpeta / "objetos";
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(objetos, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec))
                continue;
            const std::string ruta = it->path().lexically_relative(objetos).generic_string();
            if (!rutaValida(ruta))
                continue;
            if (auto d = ReglasAlmacen::dueno(ruta))
                m_uso[{d->tipo, d->id}] += static_cast<qint64>(it->file_size(ec));
            ec.clear();
        }
        m_usoContado = true;
    }
    return m_uso[{dueno.tipo, dueno.id}];
}

qint64 Almacen::uso(const DuenoAlmacen &dueno)
{
    std::lock_guard l(m_mutex);
    return usoActual(dueno);
}

Almacen::Subida Almacen::colocar(const std::string &ruta, const fs::path &temporal, qint64 tamano,
                                 MetadatosObjeto pedidos, const std::string &uid, const std::string *tokenDado)
{
    std::lock_guard l(m_mutex);
    const std::optional<DuenoAlmacen> dueno = ReglasAlmacen::dueno(ruta);
    // With PostgreSQL: one transaction, holding the owner's lock, from the quota check to the
    // stored row; the bytes are renamed into place inside it.
    struct Transaccion {
        cuentas_sql::Conexion *c = nullptr;
        bool confirmada = false;
        ~Transaccion()
        {
            if (c && !confirmada)
                c->exec("ROLLBACK");
        }
    } t;
    if (m_pg) {
        Sentencia cerrojo(m_pg.get(), kCerrojoDueno);
        cerrojo.bind(1, dueno ? std::to_string(int(dueno->tipo)) + "/" + dueno->id : "ruta/" + ruta);
        if (m_pg->exec("BEGIN") != SQLITE_OK)
            return fallo(503, m_pg->textoFallo(SQLITE_IOERR));
        t.c = m_pg.get();
        if (!cerrojo.paso() && cerrojo.fallo())
            return fallo(503, m_pg->textoFallo(cerrojo.codigo()));
    }
    if (std::string c = conflicto(ruta); !c.empty())
        return fallo(409, std::move(c));
    std::error_code ec;
    const fs::path destino = archivoDatos(ruta);
    const qint64 previo = fs::is_regular_file(destino, ec) ? static_cast<qint64>(fs::file_size(destino, ec)) : 0;
    if (dueno) {
        const bool empresa = dueno->tipo == DuenoAlmacen::Tipo::empresa;
        const qint64 cuota = empresa ? m_opciones.cuotaEmpresa : m_opciones.cuotaUsuario;
        if (cuota > 0 && usoActual(*dueno) - previo + tamano > cuota)
            return fallo(507, empresa ? "El espacio de almacenamiento de la empresa está lleno. Borra archivos que ya no hagan falta."
                                      : "Tu espacio de almacenamiento está lleno. Borra archivos que ya no necesites.");
    }

    auto previa = leerMeta(ruta);
    // An overwritten object keeps its token, so links already shared keep working.
    const std::string token = tokenDado ? *tokenDado : previa ? previa->second : Tokens::aleatorio(24);
    MetadatosObjeto m = std::move(pedidos);
    m.ruta = ruta;
    if (m.tipo.empty())
        m.tipo = "application/octet-stream";
    // What a browser would run is only ever offered as a download, whatever was asked for.
    m.disposicion = derivadas::disposicionSegura(ruta, m.tipo, m.disposicion);
    m.tamano = tamano;
    m.actualizadoMs = QDateTime::currentMSecsSinceEpoch();
    m.subidoPor = uid;
    nlohmann::json j = aJson(m);
    j["token"] = token;
    j["subidoPor"] = uid;
    const std::string texto = j.dump();

    int err = 0;
    if (m_pg) {
        if (!crearCarpeta(destino.parent_path(), &err))
            return falloEscritura(err);
        if (!guardarFila(m, token, true))
            return falloEscritura(EIO);
        fs::permissions(temporal, kArchivoPrivado, fs::perm_options::replace, ec);
        fs::rename(temporal, destino, ec);
        if (ec)
            return falloEscritura(ec.value()); // the row goes with the rollback
        if (const int c = m_pg->confirmar(); c != SQLITE_OK) {
            // The bytes are in place without their row: unreachable until uploaded again.
            qCWarning(lcService).noquote() << "Almacén: no se pudieron guardar los metadatos:"
                                           << QString::fromStdString(m_pg->detalle(c));
            return falloEscritura(EIO);
        }
        t.confirmada = true;
        Subida s;
        s.metadatos = m;
        return s;
    }
    if (!crearCarpeta(destino.parent_path(), &err) || !crearCarpeta(archivoMeta(ruta).parent_path(), &err))
        return falloEscritura(err);
    const fs::path metaTemporal = carpetaTemporal() / ("meta-" + Tokens::idAleatorio(16));
    if ((err = escribirArchivo(metaTemporal, texto.data(), texto.size())))
        return falloEscritura(err);
    fs::permissions(temporal, kArchivoPrivado, fs::perm_options::replace, ec);
    fs::rename(temporal, destino, ec);
    if (ec) {
        fs::remove(metaTemporal, ec);
        return falloEscritura(ec.value());
    }
    fs::rename(metaTemporal, archivoMeta(ruta), ec);
    if (ec) {
        // The bytes are in place without their metadata: the object stays unreachable until
        // it is uploaded again.
        qCWarning(lcService) << "Almacén: no se pudieron guardar los metadatos:" << QString::fromStdString(ec.message());
        fs::remove(metaTemporal, ec);
        return falloEscritura(EIO);
    }
    if (dueno && m_usoContado)
        m_uso[{dueno->tipo, dueno->id}] += tamano - previo;
    Subida s;
    s.metadatos = m;
    return s;
}

Almacen::Subida Almacen::subir(const std::string &ruta, const QByteArray &datos, MetadatosObjeto pedidos,
                               const std::string &uid)
{
    if (!rutaValida(ruta))
        return fallo(400, "La ruta del archivo no es válida.");
    if (datos.size() > opciones().maximoArchivo)
        return fallo(413, "El archivo es demasiado grande.");
    // Written aside first, outside the lock; only the rename into place waits for it.
    const fs::path temporal = carpetaTemporal() / ("subida-" + Tokens::idAleatorio(16));
    if (int err = escribirArchivo(temporal, datos.constData(), static_cast<std::size_t>(datos.size())))
        return falloEscritura(err);
    Subida s = colocar(ruta, temporal, datos.size(), std::move(pedidos), uid);
    if (!s.error.empty()) {
        std::error_code ec;
        fs::remove(temporal, ec);
    }
    trasSubir(s);
    return s;
}

Almacen::Subida Almacen::subirArchivo(const std::string &ruta, const fs::path &archivo, MetadatosObjeto pedidos,
                                      const std::string &uid)
{
    if (!rutaValida(ruta))
        return fallo(400, "La ruta del archivo no es válida.");
    struct stat origen{}, aqui{};
    // lstat: a link would be stored as a link, and serve whatever it points to.
    if (::lstat(archivo.c_str(), &origen) != 0 || !S_ISREG(origen.st_mode))
        return fallo(400, "No llegó el contenido del archivo.");
    const qint64 tamano = origen.st_size;
    if (tamano > opciones().maximoArchivo)
        return fallo(413, "El archivo es demasiado grande.");
    if (::stat(carpetaTemporal().c_str(), &aqui) == 0 && aqui.st_dev == origen.st_dev) {
        Subida s = colocar(ruta, archivo, tamano, std::move(pedidos), uid);
        trasSubir(s);
        return s;
    }

    // On another file system a rename cannot move it: copied beside the objects first.
    const fs::path copia = carpetaTemporal() / ("subida-" + Tokens::idAleatorio(16));
    std::error_code ec;
    fs::copy_file(archivo, copia, ec);
    if (ec) {
        fs::remove(copia, ec);
        return falloEscritura(ec.value());
    }
    Subida s = colocar(ruta, copia, tamano, std::move(pedidos), uid);
    if (!s.error.empty())
        fs::remove(copia, ec);
    trasSubir(s);
    return s;
}

std::optional<MetadatosObjeto> Almacen::metadatos(const std::string &ruta) const
{
    std::lock_guard l(m_mutex);
    auto m = leerMeta(ruta);
    if (!m)
        return std::nullopt;
    return m->first;
}

bool Almacen::borrar(const std::string &ruta)
{
    const bool habia = borrarUno(ruta);
    if (habia && !derivadas::esDerivada(ruta))
        for (const std::string &d : derivadas::rutasDe(ruta))
            borrarUno(d);
    return habia;
}

bool Almacen::borrarUno(const std::string &ruta)
{
    if (!rutaValida(ruta))
        return false;
    std::lock_guard l(m_mutex);
    std::error_code ec;
    const fs::path datos = archivoDatos(ruta);
    if (!fs::is_regular_file(datos, ec))
        return false;
    const qint64 tamano = static_cast<qint64>(fs::file_size(datos, ec));
    const bool habia = fs::remove(datos, ec);
    fs::remove(archivoMeta(ruta), ec);
    if (m_pg) {
        Sentencia s(m_pg.get(), "DELETE FROM objetos WHERE ruta = ?1");
        s.bind(1, ruta);
        if (!s.ejecutar())
            qCWarning(lcService).noquote() << "Almacén: no se pudieron borrar los metadatos:"
                                           << QString::fromStdString(m_pg->detalle(s.codigo()));
    }
    if (habia && m_usoContado) {
        if (auto d = ReglasAlmacen::dueno(ruta))
            m_uso[{d->tipo, d->id}] -= tamano;
    }
    // Empty folders would otherwise keep an object of their name out.
    quitarCarpetasVacias(datos.parent_path(), m_carpeta / "objetos");
    quitarCarpetasVacias(archivoMeta(ruta).parent_path(), m_carpeta / "meta");
    return habia;
}

std::optional<std::string> Almacen::urlDescarga(const std::string &ruta) const
{
    std::lock_guard l(m_mutex);
    auto m = leerMeta(ruta);
    if (!m)
        return std::nullopt;
    // The object's whole path is one segment of the address ("/" written %2F), the form the app's
    // link filter accepts as a stored file; the download route decodes it back.
    const QByteArray codificada = QUrl::toPercentEncoding(QString::fromStdString(ruta));
    return m_prefijo + codificada.toStdString() + "?token=" + m->second;
}

bool Almacen::tokenValido(const std::string &ruta, const std::string &token) const
{
    std::lock_guard l(m_mutex);
    auto m = leerMeta(ruta);
    return m && !token.empty() && Tokens::iguales(m->second, token);
}

} // namespace service

namespace service {

void Almacen::trasSubir(const Subida &s)
{
    if (!s.error.empty() || derivadas::esDerivada(s.metadatos.ruta) || !opciones().copiasDerivadas)
        return;
    const std::string base = derivadas::tipoBase(s.metadatos.tipo);
    const bool video = base.starts_with("video/") || base == "application/mxf";
    // Turns are taken between the people who uploaded.
    if ((base.starts_with("image/") && base != "image/svg+xml") || video)
        m_copias->encargar(s.metadatos.ruta, video ? derivadas::Clase::video : derivadas::Clase::imagen,
                           s.metadatos.subidoPor);
}

bool Almacen::esperarCopias(int ms)
{
    return m_copias->esperarOcio(ms);
}

CopiasDerivadas::Resultado Almacen::hacerDerivadas(const std::string &ruta, const std::atomic<bool> *parar)
{
    using R = CopiasDerivadas::Resultado;
    std::optional<std::pair<MetadatosObjeto, std::string>> original;
    {
        std::lock_guard l(m_mutex);
        original = leerMeta(ruta);
    }
    if (!original)
        return R::hecho; // deleted meanwhile
    const MetadatosObjeto &o = original->first;
    const std::string base = derivadas::tipoBase(o.tipo);
    const bool video = base.starts_with("video/") || base == "application/mxf";
    // Already made from these bytes: nothing to do (a retry, or the same job queued again).
    const std::vector<std::string> esperadas =
        video ? std::vector<std::string>{derivadas::kPoster, derivadas::kVideoLigero} : derivadas::sufijosImagen();
    if (std::all_of(esperadas.begin(), esperadas.end(), [&](const std::string &sufijo) {
            auto hecha = metadatos(ruta + sufijo);
            return hecha && hecha->actualizadoMs >= o.actualizadoMs;
        }))
        return R::hecho;

    // Made in a process of its own, in a folder of this run's (cleared whatever happens).
    const fs::path carpeta = carpetaTemporal() / (derivadas::carpetaDeTrabajo(ruta) + "-" + Tokens::idAleatorio(8));
    if (!crearCarpeta(carpeta))
        return R::reintentar;
    struct Limpia {
        fs::path carpeta;
        ~Limpia()
        {
            std::error_code ec;
            fs::remove_all(carpeta, ec);
        }
    } limpia{carpeta};
    derivadas::Aparte hechas =
        derivadas::copiasAparte(video ? derivadas::Clase::video : derivadas::Clase::imagen, archivoDatos(ruta), carpeta, parar);
    std::vector<derivadas::Copia> &copias = hechas.copias;
    if (parar && parar->load())
        return R::hecho; // stopping: made again when the object is uploaded again
    if (hechas.fallo) {
        qCWarning(lcService) << "Copias reducidas: el proceso que las hacía acabó mal con" << QString::fromStdString(ruta)
                             << QString::fromStdString(hechas.porque);
        return R::reintentar;
    }
    if (copias.empty()) {
        qCInfo(lcService) << "Copias reducidas: no se pudieron hacer de" << QString::fromStdString(ruta)
                          << QString::fromStdString(hechas.porque);
        return R::hecho; // not a picture or video that can be read: trying again changes nothing
    }

    R resultado = R::hecho;
    for (derivadas::Copia &c : copias) {
        fs::path temporal = c.archivo;
        qint64 tamano = 0;
        std::error_code ec;
        if (temporal.empty()) {
            temporal = carpetaTemporal() / ("copia-" + Tokens::idAleatorio(16));
            if (escribirArchivo(temporal, c.datos.constData(), std::size_t(c.datos.size())) != 0) {
                resultado = R::reintentar;
                continue;
            }
            tamano = c.datos.size();
        } else {
            tamano = static_cast<qint64>(fs::file_size(temporal, ec));
        }
        // The original replaced or deleted since it was read: these copies are of old bytes.
        auto ahora = metadatos(ruta);
        if (!ahora || ahora->actualizadoMs != o.actualizadoMs) {
            fs::remove(temporal, ec);
            continue;
        }
        MetadatosObjeto pedidos;
        pedidos.tipo = c.tipo;
        pedidos.cacheControl = o.cacheControl;
        Subida s = colocar(ruta + c.sufijo, temporal, tamano, pedidos, o.subidoPor, &original->second);
        if (!s.error.empty()) {
            fs::remove(temporal, ec);
            qCWarning(lcService) << "Copias reducidas: no se pudo guardar" << QString::fromStdString(c.sufijo)
                                 << QString::fromStdString(s.error);
            // A full quota stays full for a while; anything else may pass next time.
            if (s.http != 507 && s.http != 409)
                resultado = R::reintentar;
        }
    }
    for (derivadas::Copia &c : copias)
        if (!c.archivo.empty()) {
            std::error_code ec;
            fs::remove(c.archivo, ec);
        }
    if (!metadatos(ruta)) // deleted while the copies were stored
        for (const std::string &d : derivadas::rutasDe(ruta))
            borrarUno(d);
    return resultado;
}

} // namespace service
