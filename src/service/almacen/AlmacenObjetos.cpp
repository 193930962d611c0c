// The storage's objects: valid paths, their files and metadata, each owner's use against the
// quota, and putting, reading and removing an object.
#include "service/almacen/Almacen.h"

#include "platform/base/Registro.h"
#include "service/almacen/AlmacenArchivos.h"
#include "service/cuentas/CuentasSql.h"
#include "service/cuentas/Tokens.h"

#include <QDateTime>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

namespace service {

namespace fs = std::filesystem;
using namespace almacen;

namespace {

using cuentas_sql::Sentencia;

// Uploads of one owner (or, with none, of one path) through any instance wait for each other,
// so that quotas hold across instances.
constexpr const char *kCerrojoDueno = "SELECT pg_advisory_xact_lock(hashtext(?1))";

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

} // namespace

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
