#include "service/Almacen.h"

#include "platform/base/Registro.h"
#include "service/Tokens.h"

#include <QDateTime>
#include <QUrl>

#include <fstream>
#include <sstream>

namespace service {

namespace {

QPair<QByteArray, QByteArray> par(const QByteArray &a, const QByteArray &b) { return {a, b}; }


const QString kObjetos = QStringLiteral("/almacen/o/");
const QString kMeta = QStringLiteral("/almacen/m/");

RespuestaHttp error(int estado, const std::string &mensaje)
{
    return RespuestaHttp::json(estado, {{"error", {{"code", estado}, {"message", mensaje}}}});
}

bool escribirAtomico(const std::filesystem::path &destino, const char *datos, std::size_t n)
{
    std::error_code ec;
    std::filesystem::create_directories(destino.parent_path(), ec);
    const auto temporal = destino.parent_path() / (".subiendo-" + Tokens::idAleatorio(12));
    {
        std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
        f.write(datos, static_cast<std::streamsize>(n));
        f.flush();
        if (!f.good()) {
            std::filesystem::remove(temporal, ec);
            return false;
        }
    }
    std::filesystem::rename(temporal, destino, ec);
    if (ec) {
        std::filesystem::remove(temporal, ec);
        return false;
    }
    return true;
}

// A header value that is kept and sent back later must stay on one line.
std::string limpiaCabecera(const QByteArray &v)
{
    std::string s = v.trimmed().toStdString();
    if (s.find_first_of("\r\n") != std::string::npos || s.size() > 1024)
        return {};
    return s;
}

// One "bytes=" range against a size: [desde, hasta] inclusive. None when the
// header is absent or not a single byte range (then the whole object is sent);
// `insatisfecho` when it is a range that lies outside the object.
std::optional<std::pair<qint64, qint64>> rango(const QByteArray &cabecera, qint64 tamano, bool *insatisfecho)
{
    *insatisfecho = false;
    const QByteArray c = cabecera.trimmed();
    if (!c.startsWith("bytes=") || c.contains(','))
        return std::nullopt;
    const QByteArray espec = c.mid(6).trimmed();
    const int guion = espec.indexOf('-');
    if (guion < 0)
        return std::nullopt;
    bool okA = true, okB = true;
    const QByteArray a = espec.left(guion).trimmed(), b = espec.mid(guion + 1).trimmed();
    qint64 desde = 0, hasta = tamano - 1;
    if (a.isEmpty()) { // the last N bytes
        const qint64 n = b.toLongLong(&okB);
        if (!okB || n <= 0) {
            *insatisfecho = okB;
            return std::nullopt;
        }
        desde = std::max<qint64>(0, tamano - n);
    } else {
        desde = a.toLongLong(&okA);
        if (!b.isEmpty())
            hasta = std::min(b.toLongLong(&okB), tamano - 1);
        if (!okA || !okB || desde < 0)
            return std::nullopt;
        if (!b.isEmpty() && b.toLongLong() < desde)
            return std::nullopt;
    }
    if (desde >= tamano) {
        *insatisfecho = true;
        return std::nullopt;
    }
    return std::make_pair(desde, hasta);
}

} // namespace

nlohmann::json aJson(const MetadatosObjeto &m)
{
    return {{"ruta", m.ruta}, {"tipo", m.tipo}, {"cacheControl", m.cacheControl}, {"disposicion", m.disposicion},
            {"tamano", m.tamano}, {"actualizadoMs", m.actualizadoMs}};
}

Almacen::Almacen(std::filesystem::path carpeta, std::string prefijoDescarga)
    : m_carpeta(std::move(carpeta)), m_prefijo(std::move(prefijoDescarga)),
      m_permiso([](const Identidad &quien, const std::string &, bool) { return quien.autenticada(); })
{
}

void Almacen::ponerPermiso(Permiso permiso)
{
    std::lock_guard l(m_mutex);
    m_permiso = std::move(permiso);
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
            return false; // dot-files also keep the temporary and metadata names out of reach
        inicio = fin + 1;
    }
    for (unsigned char c : ruta)
        if (c < 0x20 || c == 0x7F || c == '\\')
            return false;
    return true;
}

std::filesystem::path Almacen::archivoDatos(const std::string &ruta) const { return m_carpeta / "objetos" / ruta; }
std::filesystem::path Almacen::archivoMeta(const std::string &ruta) const
{
    return m_carpeta / "metadatos" / (ruta + ".json");
}

std::optional<std::pair<MetadatosObjeto, std::string>> Almacen::leerMeta(const std::string &ruta) const
{
    if (!rutaValida(ruta))
        return std::nullopt;
    std::ifstream f(archivoMeta(ruta), std::ios::binary);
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
    std::error_code ec;
    if (!std::filesystem::is_regular_file(archivoDatos(ruta), ec))
        return std::nullopt;
    return std::make_pair(m, j.value("token", std::string()));
}

Almacen::Subida Almacen::subir(const std::string &ruta, const QByteArray &datos, MetadatosObjeto pedidos,
                               const std::string &uid)
{
    Subida s;
    if (!rutaValida(ruta)) {
        s.http = 400;
        s.error = "La ruta del archivo no es válida.";
        return s;
    }
    if (datos.size() > m_maximo) {
        s.http = 413;
        s.error = "El archivo es demasiado grande.";
        return s;
    }
    std::lock_guard l(m_mutex);
    auto previo = leerMeta(ruta);
    // An overwritten object keeps its token, so links already shared keep working.
    const std::string token = previo ? previo->second : Tokens::aleatorio(24);
    MetadatosObjeto m = std::move(pedidos);
    m.ruta = ruta;
    if (m.tipo.empty())
        m.tipo = "application/octet-stream";
    m.tamano = datos.size();
    m.actualizadoMs = QDateTime::currentMSecsSinceEpoch();
    m.subidoPor = uid;
    nlohmann::json meta = aJson(m);
    meta["token"] = token;
    meta["subidoPor"] = uid;
    const std::string texto = meta.dump();
    if (!escribirAtomico(archivoDatos(ruta), datos.constData(), static_cast<std::size_t>(datos.size()))
        || !escribirAtomico(archivoMeta(ruta), texto.data(), texto.size())) {
        s.http = 500;
        s.error = "No se pudo guardar el archivo.";
        return s;
    }
    s.metadatos = m;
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
    if (!rutaValida(ruta))
        return false;
    std::lock_guard l(m_mutex);
    std::error_code ec;
    const bool habia = std::filesystem::remove(archivoDatos(ruta), ec);
    std::filesystem::remove(archivoMeta(ruta), ec);
    return habia;
}

std::optional<std::string> Almacen::urlDescarga(const std::string &ruta) const
{
    std::lock_guard l(m_mutex);
    auto m = leerMeta(ruta);
    if (!m)
        return std::nullopt;
    const QByteArray codificada = QUrl::toPercentEncoding(QString::fromStdString(ruta), "/");
    return m_prefijo + codificada.toStdString() + "?token=" + m->second;
}

RespuestaHttp Almacen::descargar(const PeticionHttp &p, const std::string &ruta, bool soloCabeceras) const
{
    const std::string token = p.consulta.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toStdString();
    if (token.empty())
        return error(403, "Falta el permiso de descarga.");
    std::optional<std::pair<MetadatosObjeto, std::string>> meta;
    {
        std::lock_guard l(m_mutex);
        meta = leerMeta(ruta);
    }
    if (!meta)
        return error(404, "No existe ese archivo.");
    if (!Tokens::iguales(meta->second, token))
        return error(403, "El permiso de descarga no es válido.");
    const MetadatosObjeto &m = meta->first;
    std::error_code ec;
    const qint64 tamano = static_cast<qint64>(std::filesystem::file_size(archivoDatos(ruta), ec));
    if (ec)
        return error(404, "No existe ese archivo.");

    RespuestaHttp r;
    r.cabeceras.append(par("Content-Type", QByteArray::fromStdString(m.tipo)));
    r.cabeceras.append(par("Accept-Ranges", "bytes"));
    if (!m.cacheControl.empty())
        r.cabeceras.append(par("Cache-Control", QByteArray::fromStdString(m.cacheControl)));
    if (!m.disposicion.empty())
        r.cabeceras.append(par("Content-Disposition", QByteArray::fromStdString(m.disposicion)));
    r.cabeceras.append(par("ETag", '"' + QByteArray::number(m.actualizadoMs) + '-' + QByteArray::number(tamano) + '"'));

    bool insatisfecho = false;
    auto r2 = rango(p.cabecera("Range"), tamano, &insatisfecho);
    if (insatisfecho) {
        RespuestaHttp e = error(416, "El rango pedido no está dentro del archivo.");
        e.cabeceras.append(par("Content-Range", "bytes */" + QByteArray::number(tamano)));
        return e;
    }
    qint64 desde = 0, longitud = tamano;
    if (r2) {
        desde = r2->first;
        longitud = r2->second - r2->first + 1;
        r.estado = 206;
        r.cabeceras.append(par("Content-Range", "bytes " + QByteArray::number(r2->first) + '-'
                                                 + QByteArray::number(r2->second) + '/' + QByteArray::number(tamano)));
    }
    if (soloCabeceras) {
        r.cabeceras.append(par("Content-Length", QByteArray::number(longitud)));
        return r;
    }
    if (longitud <= 4 * 1024 * 1024) {
        std::ifstream f(archivoDatos(ruta), std::ios::binary);
        QByteArray datos(longitud, Qt::Uninitialized);
        f.seekg(desde);
        f.read(datos.data(), longitud);
        if (f.gcount() != longitud)
            return error(500, "No se pudo leer el archivo.");
        r.cuerpo = std::move(datos);
    } else {
        r.archivo = QString::fromStdString(archivoDatos(ruta).string());
        r.desde = desde;
        r.longitud = longitud;
    }
    return r;
}

RespuestaHttp Almacen::manejar(const PeticionHttp &p)
{
    const bool esObjeto = p.ruta.startsWith(kObjetos);
    const bool esMeta = p.ruta.startsWith(kMeta);
    if (!esObjeto && !esMeta)
        return error(404, "No existe esa ruta.");
    const std::string ruta = p.ruta.mid((esObjeto ? kObjetos : kMeta).size()).toStdString();
    if (!rutaValida(ruta))
        return error(400, "La ruta del archivo no es válida.");

    if (esObjeto && (p.metodo == "GET" || p.metodo == "HEAD"))
        return descargar(p, ruta, p.metodo == "HEAD");

    if (p.tokenRechazado)
        return error(401, "La sesión no es válida. Vuelve a entrar.");
    Permiso permiso;
    {
        std::lock_guard l(m_mutex);
        permiso = m_permiso;
    }
    const bool escribir = p.metodo != "GET";
    if (!p.identidad.autenticada())
        return error(401, "Inicia sesión para usar el almacenamiento.");
    if (!permiso(p.identidad, ruta, escribir))
        return error(403, "No tienes permiso sobre ese archivo.");

    if (esMeta && p.metodo == "GET") {
        auto m = metadatos(ruta);
        if (!m)
            return error(404, "No existe ese archivo.");
        auto j = aJson(*m);
        j["urlDescarga"] = urlDescarga(ruta).value_or(std::string());
        return RespuestaHttp::json(200, j);
    }
    if (esObjeto && (p.metodo == "PUT" || p.metodo == "POST")) {
        MetadatosObjeto pedidos;
        pedidos.tipo = limpiaCabecera(p.cabecera("Content-Type"));
        pedidos.cacheControl = limpiaCabecera(p.cabecera("Cache-Control"));
        pedidos.disposicion = limpiaCabecera(p.cabecera("Content-Disposition"));
        auto s = subir(ruta, p.cuerpo, pedidos, p.identidad.uid);
        if (!s.error.empty())
            return error(s.http, s.error);
        auto j = aJson(s.metadatos);
        j["urlDescarga"] = urlDescarga(ruta).value_or(std::string());
        return RespuestaHttp::json(200, j);
    }
    if (esObjeto && p.metodo == "DELETE") {
        if (!borrar(ruta))
            return error(404, "No existe ese archivo.");
        RespuestaHttp r;
        r.estado = 204;
        return r;
    }
    return error(405, "Método no permitido.");
}

} // namespace service
