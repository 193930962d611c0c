#include "service/almacen/Almacen.h"

#include "platform/base/Registro.h"
#include "service/almacen/AlmacenArchivos.h"
#include "service/cuentas/CuentasSql.h"
#include "service/cuentas/Tokens.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace service {

namespace fs = std::filesystem;
using namespace almacen;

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

} // namespace service
