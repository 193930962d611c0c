// The HTTP side of the object storage: routes, downloads with ranges, and who may do what.
#include "service/almacen/Almacen.h"
#include "platform/base/Registro.h"

#include "service/reglas/Reglas.h"
#include "service/Servicio.h"
#include "service/cuentas/Tokens.h"

#include <QUrl>

#include <fstream>

#include <sys/statvfs.h>

namespace service {

namespace fs = std::filesystem;

namespace {

QPair<QByteArray, QByteArray> par(const QByteArray &a, const QByteArray &b) { return {a, b}; }

// Both prefixes end in a slash, so what follows them is the object's path as it stands:
// "/almacen/o/a/b.png" gives "a/b.png".
const QString kObjetos = QStringLiteral("/almacen/o/");
const QString kMeta = QStringLiteral("/almacen/m/");

// Refusals share one JSON shape, with the HTTP status repeated in the body: {"error": {"code":
// 404, "message": "..."}}.
RespuestaHttp error(int estado, const std::string &mensaje)
{
    return RespuestaHttp::json(estado, {{"error", {{"code", estado}, {"message", mensaje}}}});
}

// A header value that is kept and sent back later must stay on one line.
std::string limpiaCabecera(const QByteArray &v)
{
    // Trimmed before the check, so blanks or a line end around the value do not spoil it; a line
    // break inside it does.
    std::string s = v.trimmed().toStdString();
    // A value that breaks the rule is dropped whole, never cut: half a header could mean something
    // else. The caller sees the same empty string as for a header that was not sent.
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
    // A comma means several ranges, which are not served one by one: the whole object goes
    // instead.
    if (!c.startsWith("bytes=") || c.contains(','))
        return std::nullopt;
    const QByteArray espec = c.mid(6).trimmed();
    const int guion = espec.indexOf('-');
    if (guion < 0)
        return std::nullopt;
    bool okA = true, okB = true;
    const QByteArray a = espec.left(guion).trimmed(), b = espec.mid(guion + 1).trimmed();
    // With 1000 bytes: "0-99" gives 0..99, "900-" gives 900..999, "900-5000" is cut to 900..999
    // and "-200" gives 800..999.
    qint64 desde = 0, hasta = tamano - 1;
    if (a.isEmpty()) { // the last N bytes
        const qint64 n = b.toLongLong(&okB);
        // "bytes=-" has no number and is ignored, while "bytes=-0" parses but asks for nothing, so
        // it counts as unsatisfiable.
        if (!okB || n <= 0) {
            *insatisfecho = okB;
            return std::nullopt;
        }
        // Asking for more final bytes than there are gives the whole object, not a negative start.
        desde = std::max<qint64>(0, tamano - n);
    } else {
        desde = a.toLongLong(&okA);
        if (!b.isEmpty())
            hasta = std::min(b.toLongLong(&okB), tamano - 1);
        if (!okA || !okB || desde < 0)
            return std::nullopt;
        // Compares the end as it was sent, not the cut one. For "2000-3000" against 1000 bytes the
        // cut end, 999, would look like a backwards range and be ignored; this way it reaches the
        // check below and is unsatisfiable.
        if (!b.isEmpty() && b.toLongLong() < desde)
            return std::nullopt;
    }
    // An empty object ends here with any well-formed range, since even position 0 lies outside it.
    if (desde >= tamano) {
        *insatisfecho = true;
        return std::nullopt;
    }
    // From here 0 <= desde <= hasta < tamano holds, so the caller can subtract and seek without
    // checking again.
    return std::make_pair(desde, hasta);
}

} // namespace

// Serves GET and HEAD by the object's download token alone; the caller's identity plays no part.
// The headers are built once for both, then a HEAD stops before any data is read.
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
    // With an error code a missing data file does not throw: metadata without its data is answered
    // as a missing object.
    std::error_code ec;
    const qint64 tamano = static_cast<qint64>(fs::file_size(archivoDatos(ruta), ec));
    if (ec)
        return error(404, "No existe ese archivo.");

    RespuestaHttp r;
    r.cabeceras.append(par("Content-Type", QByteArray::fromStdString(m.tipo)));
    r.cabeceras.append(par("Accept-Ranges", "bytes"));
    if (!m.cacheControl.empty())
        r.cabeceras.append(par("Cache-Control", QByteArray::fromStdString(m.cacheControl)));
    if (!m.disposicion.empty())
        r.cabeceras.append(par("Content-Disposition", QByteArray::fromStdString(m.disposicion)));
    // Built from the update time and the full size, so it is the same for a partial answer as for
    // the whole object and changes when either value does.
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
        // Both ends are included, hence the +1: 0..99 is 100 bytes.
        longitud = r2->second - r2->first + 1;
        r.estado = 206;
        r.cabeceras.append(par("Content-Range", "bytes " + QByteArray::number(r2->first) + '-'
                                                 + QByteArray::number(r2->second) + '/' + QByteArray::number(tamano)));
    }
    if (soloCabeceras) {
        // A HEAD answer carries no body to measure, so the length a GET would send is stated by
        // hand; with a range it is the range's length.
        r.cabeceras.append(par("Content-Length", QByteArray::number(longitud)));
        return r;
    }
    // Up to and including 4 MiB the bytes are read into memory here; above that the answer names
    // the file, offset and length, so a large object is never held whole in memory by this method.
    if (longitud <= 4 * 1024 * 1024) {
        std::ifstream f(archivoDatos(ruta), std::ios::binary);
        QByteArray datos(longitud, Qt::Uninitialized);
        f.seekg(desde);
        f.read(datos.data(), longitud);
        // Also catches a file that did not open, as nothing is read then. An empty object passes:
        // zero bytes wanted, zero read.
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

// The order of the checks matters: path first, then downloads, which need no session, then the
// session, and the right over the path last. Uploads come through here after `admitirSubida`, and
// their right is checked again.
RespuestaHttp Almacen::manejar(const PeticionHttp &p)
{
    const bool esObjeto = p.ruta.startsWith(kObjetos);
    const bool esMeta = p.ruta.startsWith(kMeta);
    if (!esObjeto && !esMeta)
        return error(404, "No existe esa ruta.");
    const std::string ruta = p.ruta.mid((esObjeto ? kObjetos : kMeta).size()).toStdString();
    if (!rutaValida(ruta))
        return error(400, "La ruta del archivo no es válida.");

    // Ahead of the rejected-session check, so a download link keeps working in a client whose
    // session has expired.
    if (esObjeto && (p.metodo == "GET" || p.metodo == "HEAD"))
        return descargar(p, ruta, p.metodo == "HEAD");

    if (p.tokenRechazado)
        return error(401, "La sesión no es válida. Vuelve a entrar.");
    ReglasAlmacen::Existe existe;
    {
        // The predicate is copied under the lock and called outside it: the one `instalarEn` sets
        // reads a document, and other requests need not wait for that.
        std::lock_guard l(m_mutex);
        existe = m_existe;
    }
    const bool autenticada = p.identidad.autenticada();
    const bool derecho = autenticada && ReglasAlmacen::permite(p.identidad, ruta, existe);

    if (esMeta && p.metodo == "GET") {
        // The metadata carries the download token: the owner's right, or that token already.
        if (!derecho) {
            const std::string token = p.consulta.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toStdString();
            // Without session or token the answer is 401, as signing in may help. In the other
            // cases the token decides, and a bad one is 403.
            if (token.empty() && !autenticada)
                return error(401, "Inicia sesión para usar el almacenamiento.");
            if (!tokenValido(ruta, token))
                return error(403, "No tienes permiso sobre ese archivo.");
        }
        auto m = metadatos(ruta);
        if (!m)
            return error(404, "No existe ese archivo.");
        auto j = aJson(*m);
        j["urlDescarga"] = urlDescarga(ruta).value_or(std::string());
        return RespuestaHttp::json(200, j);
    }
    if (!autenticada)
        return error(401, "Inicia sesión para usar el almacenamiento.");
    if (!derecho)
        return error(403, "No tienes permiso sobre ese archivo.");

    if (esObjeto && (p.metodo == "PUT" || p.metodo == "POST")) {
        MetadatosObjeto pedidos;
        pedidos.tipo = limpiaCabecera(p.cabecera("Content-Type"));
        pedidos.cacheControl = limpiaCabecera(p.cabecera("Cache-Control"));
        pedidos.disposicion = limpiaCabecera(p.cabecera("Content-Disposition"));
        // A body that was streamed to disk is taken from its file; one held in memory is passed as
        // bytes. Both give the same kind of result.
        auto s = p.cuerpoEnArchivo.isEmpty()
                   ? subir(ruta, p.cuerpo, pedidos, p.identidad.uid)
                   : subirArchivo(ruta, fs::path(p.cuerpoEnArchivo.toStdString()), pedidos, p.identidad.uid);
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
    // Reached by callers who have the right over the path, for instance with a PUT on the metadata
    // prefix.
    return error(405, "Método no permitido.");
}

// Runs before the body arrives. An empty result lets the upload go on; an answer refuses it. When
// the length is known, admission also reserves that many bytes for the owner and the disk until
// the request lets go of `p.reserva`.
std::optional<RespuestaHttp> Almacen::admitirSubida(PeticionHttp &p, qint64 longitud, const std::shared_ptr<Almacen> &yo)
{
    if (!p.ruta.startsWith(kObjetos))
        return std::nullopt;   // the handler answers it
    const std::string ruta = p.ruta.mid(kObjetos.size()).toStdString();
    if (!rutaValida(ruta))
        return error(400, "La ruta del archivo no es válida.");
    if (p.tokenRechazado)
        return error(401, "La sesión no es válida. Vuelve a entrar.");
    if (!p.identidad.autenticada())
        return error(401, "Inicia sesión para usar el almacenamiento.");
    ReglasAlmacen::Existe existe;
    {
        std::lock_guard l(m_mutex);
        existe = m_existe;
    }
    if (!ReglasAlmacen::permite(p.identidad, ruta, existe))
        return error(403, "No tienes permiso sobre ese archivo.");
    if (longitud < 0)
        return std::nullopt;   // a chunked body: its size is checked when it is stored

    const std::optional<DuenoAlmacen> dueno = ReglasAlmacen::dueno(ruta);
    // Held from the quota check to the reservation: otherwise two uploads arriving together could
    // both count the same free space as theirs.
    std::lock_guard l(m_mutex);
    if (dueno) {
        const bool empresa = dueno->tipo == DuenoAlmacen::Tipo::empresa;
        const qint64 cuota = empresa ? m_opciones.cuotaEmpresa : m_opciones.cuotaUsuario;
        std::error_code ec;
        const fs::path destino = archivoDatos(ruta);
        // The object being replaced gives its bytes back. With a quota of 100, 90 used, 20 in the
        // old object and 10 on their way, a new one of 20 fits exactly (90 - 20 + 10 + 20 = 100)
        // and one of 21 is refused.
        const qint64 previo = fs::is_regular_file(destino, ec) ? static_cast<qint64>(fs::file_size(destino, ec)) : 0;
        const qint64 enCamino = m_enCamino[{dueno->tipo, dueno->id}];
        // A quota of zero or less means no limit.
        if (cuota > 0 && usoActual(*dueno) - previo + enCamino + longitud > cuota)
            return error(507, empresa ? "El espacio de almacenamiento de la empresa está lleno. Borra archivos que ya no hagan falta."
                                      : "Tu espacio de almacenamiento está lleno. Borra archivos que ya no necesites.");
    }
    struct statvfs disco {};
    // Applies to paths without an owner too. If the file system cannot be queried, this check is
    // skipped and the upload goes on.
    if (::statvfs(m_temporal.c_str(), &disco) == 0 &&
        qint64(disco.f_bavail) * qint64(disco.f_frsize) < m_enCaminoTotal + longitud)
        return error(507, "No queda espacio en el disco del servicio.");

    const auto clave = dueno ? std::make_pair(dueno->tipo, dueno->id) : std::make_pair(DuenoAlmacen::Tipo{}, std::string());
    if (dueno)
        m_enCamino[clave] += longitud;
    m_enCaminoTotal += longitud;
    // The pointer is null on purpose: a shared_ptr runs its deleter all the same when the last
    // copy goes, so the bytes are given back however the request ends. Capturing `yo` keeps the
    // storage alive until then.
    p.reserva = std::shared_ptr<void>(nullptr, [yo, clave, conDueno = dueno.has_value(), longitud](void *) {
        std::lock_guard l(yo->m_mutex);
        yo->m_enCaminoTotal -= longitud;
        if (!conDueno)
            return;
        auto it = yo->m_enCamino.find(clave);
        // Subtracts as part of the test, and drops the owner's entry once nothing of theirs is on
        // its way.
        if (it != yo->m_enCamino.end() && (it->second -= longitud) <= 0)
            yo->m_enCamino.erase(it);
    });
    return std::nullopt;
}

std::vector<Almacen::Ruta> Almacen::rutas() const
{
    // Just PUT and POST on objects get these options; the other routes keep the defaults.
    const OpcionesRuta subida{opciones().maximoArchivo, true};
    return {
        {"GET", kObjetos, {}},     {"HEAD", kObjetos, {}},      {"DELETE", kObjetos, {}},
        {"PUT", kObjetos, subida}, {"POST", kObjetos, subida},  {"GET", kMeta, {}},
    };
}

void Almacen::instalarEn(Servicio &servicio, const std::shared_ptr<Almacen> &almacen)
{
    // The predicate keeps this plain pointer inside the storage, so the service must outlive any
    // use of it.
    Servicio *s = &servicio;
    // A member given "Dar de baja" (`activo` false) stores nothing under the company, as the
    // document rules read membership.
    almacen->ponerExiste([s](const db::Path &documento) {
        // Read as the server, so the answer does not depend on what the caller may see. A failed
        // read counts as a document that does not exist.
        auto r = s->leerAhora(Identidad::delServidor(), documento);
        return r.ok() && r->has_value() && !dadoDeBaja(&(*r)->fields());
    });
    // Uploads stream beside the objects, so taking one in is a rename on one filesystem.
    if (!servicio.ponerCarpetaTemporal(QString::fromStdString(almacen->carpetaTemporal().string())))
        qCWarning(lcService) << "No se pudo preparar la carpeta temporal del almacén; las subidas se copiarán.";
    // Taken by value, as the upload hook is added to the options before the route is registered.
    for (Ruta r : almacen->rutas()) {
        // Uploads are decided on their headers: who, where, and whether the bytes fit.
        if (r.opciones.cuerpoEnArchivo)
            r.opciones.antesDelCuerpo = [almacen](PeticionHttp &p, qint64 longitud) {
                // Passed a second time as the shared owner that the reservation's deleter keeps.
                return almacen->admitirSubida(p, longitud, almacen);
            };
        servicio.registrarRuta(r.metodo, r.prefijo, [almacen](const PeticionHttp &p) { return almacen->manejar(p); },
                               r.opciones);
    }
}

} // namespace service
