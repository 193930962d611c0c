#include "service/red/ConexionHttp.h"

#include "platform/base/Registro.h"

#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <atomic>

#include <sys/socket.h>

namespace service {

namespace {

using Cabeceras = QList<QPair<QByteArray, QByteArray>>;

constexpr qint64 kTrozoArchivo = 64 * 1024;        // a file reply goes out in pieces this big
constexpr qint64 kPendienteMaximo = 256 * 1024;    // …while less than this waits to be sent
constexpr int kEsperaDescarteMs = 2000;             // reading what a refused client still sends
constexpr qint64 kBufferLectura = 256 * 1024;       // read from the kernel per turn, at most

QByteArray textoEstado(int estado)
{
    switch (estado) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 499: return "Client Closed Request";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 507: return "Insufficient Storage";
    case 504: return "Gateway Timeout";
    default: return "";
    }
}

// The replies the server gives by itself, in the endpoint's error shape.
RespuestaHttp errorPropio(int estado, const char *status, const char *mensaje)
{
    return RespuestaHttp::json(estado, {{"error", {{"message", mensaje}, {"status", status}}}});
}

bool esToken(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

QByteArray cabeceraDe(const Cabeceras &cabeceras, const char *nombre)
{
    for (const auto &[k, v] : cabeceras)
        if (k.compare(nombre, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool tieneToken(const QByteArray &lista, const char *token)
{
    for (const QByteArray &p : lista.split(','))
        if (p.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A request's line and headers, read: the request without its body and the body's framing, or
// the error to answer.
struct Cabeza {
    PeticionHttp peticion;
    bool http10 = false;
    bool mantener = true;     // keep-alive after the reply
    bool trozos = false;      // chunked body
    qint64 longitud = 0;      // Content-Length
    bool mejora = false;      // a WebSocket upgrade
    int error = 0;
    const char *status = "";
    const char *mensaje = "";
};

Cabeza fallo(Cabeza c, int error, const char *status, const char *mensaje)
{
    c.error = error;
    c.status = status;
    c.mensaje = mensaje;
    return c;
}

// `bloque`: from the request line to the last header line, without the empty line.
Cabeza leerCabeza(const QByteArray &bloque, int maximoLineas)
{
    Cabeza c;
    const QList<QByteArray> lineas = bloque.split('\n');
    if (lineas.size() > maximoLineas + 1)
        return fallo(c, 431, "INVALID_ARGUMENT", "La petición tiene demasiadas cabeceras.");
    auto sinCr = [](QByteArray l) {
        if (l.endsWith('\r'))
            l.chop(1);
        return l;
    };
    const QList<QByteArray> partes = sinCr(lineas.first()).split(' ');
    if (partes.size() != 3 || !esToken(partes[0]) || partes[1].isEmpty() || !partes[2].startsWith("HTTP/1."))
        return fallo(c, 400, "INVALID_ARGUMENT", "La petición no es HTTP válido.");
    c.peticion.metodo = partes[0];
    c.http10 = partes[2] == "HTTP/1.0";
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray l = sinCr(lineas[i]);
        const qsizetype dos = l.indexOf(':');
        // Folded lines (leading blanks) are obsolete and a classic way to smuggle headers.
        if (dos <= 0 || !esToken(l.left(dos)))
            return fallo(c, 400, "INVALID_ARGUMENT", "Una cabecera de la petición no es válida.");
        c.peticion.cabeceras.append({l.left(dos), l.mid(dos + 1).trimmed()});
    }
    // Origin form ("/a/b?c"), the asterisk of OPTIONS, or the absolute form of proxies.
    const QUrl url = QUrl::fromEncoded(partes[1]);
    const bool forma = partes[1].startsWith('/') || partes[1] == "*" ||
                       ((url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
                        !url.host().isEmpty());
    if (!url.isValid() || !forma)
        return fallo(c, 400, "INVALID_ARGUMENT", "La dirección de la petición no es válida.");
    c.peticion.ruta = url.path();
    c.peticion.consulta = QUrlQuery(url);

    const Cabeceras &cab = c.peticion.cabeceras;
    const QByteArray conexion = cabeceraDe(cab, "Connection");
    c.mantener = c.http10 ? tieneToken(conexion, "keep-alive") : !tieneToken(conexion, "close");
    c.mejora = c.peticion.metodo == "GET" && tieneToken(conexion, "upgrade") &&
               cabeceraDe(cab, "Upgrade").compare("websocket", Qt::CaseInsensitive) == 0;

    // The body's framing. Both a length and chunks, or several lengths, are refused: two
    // readers of this request could disagree on where it ends.
    const QByteArray transferencia = cabeceraDe(cab, "Transfer-Encoding");
    int longitudes = 0;
    QByteArray longitud;
    for (const auto &[k, v] : cab)
        if (k.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            ++longitudes;
            longitud = v;
        }
    if (!transferencia.isEmpty()) {
        if (longitudes > 0 || c.http10)
            return fallo(c, 400, "INVALID_ARGUMENT", "La longitud del cuerpo de la petición es ambigua.");
        if (transferencia.trimmed().compare("chunked", Qt::CaseInsensitive) != 0)
            return fallo(c, 501, "UNIMPLEMENTED", "Esa codificación del cuerpo no se admite.");
        c.trozos = true;
    } else if (longitudes > 0) {
        bool ok = false;
        c.longitud = longitud.toLongLong(&ok);
        if (longitudes > 1 || !ok || c.longitud < 0 || longitud.startsWith('+'))
            return fallo(c, 400, "INVALID_ARGUMENT", "La longitud del cuerpo de la petición no es válida.");
    }
    return c;
}

} // namespace

void Respondedor::responder(RespuestaHttp respuesta) const
{
    if (m_conexion)
        m_conexion->responder(m_numero, std::move(respuesta));
}

ConexionHttp::ConexionHttp(QTcpSocket *socket, ServidorHttp &servidor)
    : QObject(&servidor), m_socket(socket), m_servidor(servidor), m_limites(servidor.limites())
{
    m_socket->setParent(this);
    // Unread bytes stay in the kernel beyond this, so a client that sends without waiting for
    // replies is slowed down by TCP instead of filling memory.
    m_socket->setReadBufferSize(std::max<qint64>(m_limites.maximoCabeceras + 4, kBufferLectura));
    m_reloj.setSingleShot(true);
    connect(&m_reloj, &QTimer::timeout, this, &ConexionHttp::alVencer);
    connect(m_socket, &QTcpSocket::readyRead, this, &ConexionHttp::procesar);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_estado == Estado::escribiendo) {
            armar(m_limites.esperaInactiva);
            continuarArchivo();
        }
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // A new connection has the first head's time, from now, to bring its first request's line
    // and headers, however it dribbles them; only one that has been answered waits as long as an
    // idle kept-alive connection may.
    armar(std::min(m_limites.esperaPrimeraCabeza, m_limites.esperaCabeceras));
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &ConexionHttp::procesar);
}

ConexionHttp::~ConexionHttp()
{
    quitarTemporal();
}

void ConexionHttp::armar(std::chrono::milliseconds espera)
{
    m_reloj.start(espera);
}

// Within a body: the idle time, or what is left of the body's own time if less (no such time
// with no minimum rate).
void ConexionHttp::armarCuerpo()
{
    using namespace std::chrono;
    if (m_limites.ritmoMinimoCuerpo <= 0) {
        armar(m_limites.esperaInactiva);
        return;
    }
    const milliseconds ganado(m_leido * 1000 / m_limites.ritmoMinimoCuerpo);
    const milliseconds queda = m_limites.esperaCuerpo + ganado - milliseconds(m_desdeCuerpo.elapsed());
    armar(std::clamp(queda, milliseconds(0), m_limites.esperaInactiva));
}

void ConexionHttp::alVencer()
{
    switch (m_estado) {
    case Estado::esperando:
        m_socket->disconnectFromHost();
        break;
    case Estado::cabeceras:
    case Estado::cuerpo:
        fallar(408, "DEADLINE_EXCEEDED", "La petición tardó demasiado en llegar.");
        break;
    case Estado::atendiendo:
        break;
    case Estado::escribiendo:
    case Estado::descartando:
        m_socket->abort();
        break;
    }
}

void ConexionHttp::quitarTemporal()
{
    if (m_archivoCuerpo) {
        m_archivoCuerpo->remove();
        m_archivoCuerpo.reset();
    }
}

void ConexionHttp::procesar()
{
    if (m_token && !m_token->identidad)
        return;   // its head waits for its token's verification (alVerificar)
    for (;;) {
        if (m_estado == Estado::esperando || m_estado == Estado::cabeceras) {
            if (!leerCabeceras())
                return;
        } else if (m_estado == Estado::cuerpo) {
            if (!leerCuerpo())
                return;
        } else if (m_estado == Estado::descartando) {
            m_socket->read(m_socket->bytesAvailable());
            return;
        } else {
            return;   // a handler or a reply is in progress: the next request waits in the buffer
        }
    }
}

namespace {
std::atomic<qint64> g_bytesBuscados{0};
}

qint64 ConexionHttp::bytesBuscados()
{
    return g_bytesBuscados.load(std::memory_order_relaxed);
}

ConexionHttp::Cesion ConexionHttp::cesion() const
{
    if (!m_socket)
        return Cesion::ninguna;
    if (m_estado == Estado::esperando && m_numero > 0 && m_socket->bytesAvailable() == 0 &&
        m_socket->bytesToWrite() == 0)
        return Cesion::ociosa;
    // The body's own measure: what came so far earned less time than has passed. No grace: one
    // would shelter every newcomer of a flood that keeps replacing its own slow bodies, and a
    // client's body comes with its head or right after it, earning its time at once.
    if (m_estado == Estado::cuerpo && m_limites.ritmoMinimoCuerpo > 0 &&
        m_leido * 1000 / m_limites.ritmoMinimoCuerpo < m_desdeCuerpo.elapsed())
        return Cesion::cuerpoLento;
    return Cesion::ninguna;
}

bool ConexionHttp::ocupadaTrasSuPrimera() const
{
    return m_socket && m_respondidas > 0 && m_estado != Estado::descartando && cesion() != Cesion::ociosa;
}

void ConexionHttp::cortar(Cesion como)
{
    if (!m_socket)
        return;
    if (como == Cesion::ociosa || cesion() == Cesion::ociosa) {
        // Between requests nothing is half written: a plain close, which a keep-alive client
        // takes as the end of that connection.
        m_reloj.stop();
        m_estado = Estado::descartando;
        m_socket->disconnectFromHost();
    } else if (m_estado == Estado::escribiendo) {
        // Another head cannot go out in the middle of an answer.
        m_socket->abort();
    } else {
        fallar(503, "UNAVAILABLE", "Hay demasiadas conexiones abiertas.");
    }
}

// Puts bytes taken from the socket back in front of what it still holds, in their order.
void ConexionHttp::devolver(const QByteArray &bytes)
{
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        m_socket->ungetChar(bytes[i]);
}

// True when it moved on to another state that may use the bytes still buffered.
bool ConexionHttp::leerCabeceras()
{
    // Empty lines before a request are allowed (a client's stray CRLF after a body).
    while (m_cabeza.isEmpty() && m_socket->bytesAvailable() > 0) {
        char c;
        if (!m_socket->peek(&c, 1) || (c != '\r' && c != '\n'))
            break;
        m_socket->read(&c, 1);
    }
    if (m_socket->bytesAvailable() == 0)
        return false;
    if (m_estado == Estado::esperando) {
        m_estado = Estado::cabeceras;
        // The first request's time runs from the connection's start (a byte does not restart it).
        if (m_numero > 0)
            armar(m_limites.esperaCabeceras);
    }
    // The head is taken from the socket as it comes, and only the new bytes (with the three
    // before them, where an end may have begun) are searched: a client dribbling its headers
    // a byte at a time costs each byte once, not the whole head again on every piece.
    const qsizetype antes = m_cabeza.size();
    m_cabeza += m_socket->read(m_limites.maximoCabeceras + 4 - antes);
    const qsizetype desde = std::max<qsizetype>(0, antes - 3);
    g_bytesBuscados.fetch_add(m_cabeza.size() - desde, std::memory_order_relaxed);
    qsizetype fin = m_cabeza.indexOf("\r\n\r\n", desde);
    qsizetype separador = 4;
    if (const qsizetype lf = m_cabeza.indexOf("\n\n", desde); lf >= 0 && (fin < 0 || lf < fin)) {
        fin = lf;
        separador = 2;
    }
    if (fin < 0 || fin > m_limites.maximoCabeceras) {
        if (m_cabeza.size() > m_limites.maximoCabeceras)
            fallar(431, "INVALID_ARGUMENT", "Las cabeceras de la petición son demasiado grandes.");
        return false;
    }
    const QByteArray vistos = std::exchange(m_cabeza, QByteArray());
    // What came after the head (a body, the next request) stays in the socket.
    devolver(vistos.mid(fin + separador));

    Cabeza cabeza = leerCabeza(vistos.left(fin), m_limites.maximoLineasCabecera);
    m_head = cabeza.peticion.metodo == "HEAD";
    if (cabeza.error) {
        fallar(cabeza.error, cabeza.status, cabeza.mensaje);
        return false;
    }
    m_peticion = std::move(cabeza.peticion);
    m_peticion.remitente = m_socket->peerAddress();
    m_http10 = cabeza.http10;
    m_mantener = cabeza.mantener;
    m_trozos = cabeza.trozos;
    m_restante = cabeza.longitud;
    const bool mejora = cabeza.mejora;
    const bool hayCuerpo = m_trozos || m_restante > 0;

    Admision a = m_servidor.admitir(m_peticion, mejora);
    const bool canalSinCuerpo = a.tipo == Admision::Tipo::canal && !hayCuerpo;
    // No body, or its body already here.
    const bool todoDentro = !hayCuerpo || (!m_trozos && m_socket->bytesAvailable() >= m_restante);
    if (a.acreditada)
        ServidorHttp::acreditar(m_socket);
    // A request the endpoint takes whose head carries a token counts for that token's account once
    // it is verified, before anything else of it is done: its head goes back into the socket until
    // the pool answers (the token may be checked against a database), and is read again then. The
    // identity goes with the request to its route's decision and, when its body was all in, to its
    // handler: verified once. One whose body came over time is verified again by its handler, as
    // before (its session may have ended meanwhile). A channel shows who it is with its own token.
    std::string cuenta;
    m_verificarAlFinal = false;
    if (!a.acreditada && a.tipo == Admision::Tipo::cuerpo) {
        if (const QByteArray autorizacion = m_peticion.cabecera("authorization"); !autorizacion.isEmpty()) {
            if (!m_token || m_token->numero != m_numero || m_token->autorizacion != autorizacion) {
                devolver(vistos.left(fin + separador));
                m_peticion = PeticionHttp{};
                m_token = TokenDeCabeza{m_numero, autorizacion, std::nullopt, false};
                armar(m_limites.esperaInactiva);
                m_servidor.verificarCabeza(this, m_numero, autorizacion);
                return false;
            }
            if (!m_token->identidad)
                return false;   // read again before its answer (a stray readyRead)
            m_peticion.identidad = *m_token->identidad;
            m_peticion.tokenRechazado = m_token->rechazado;
            m_peticion.identidadVerificada = true;
            m_verificarAlFinal = !todoDentro;
            cuenta = m_peticion.identidad.uid;
        }
    }
    if (m_numero == 0) {
        // A request all in (no body, or its body already here) may take more places than one whose
        // body is still to come: a flood of announced bodies must not take each other's.
        using Toma = ServidorHttp::Toma;
        Toma toma = Toma::nada;
        if (canalSinCuerpo)
            toma = Toma::canal;
        else if (a.tipo != Admision::Tipo::respuesta)
            toma = todoDentro ? Toma::completa : Toma::cuerpo;
        ServidorHttp::cabezaLeida(m_socket, toma, cuenta);
    } else if (!a.acreditada && a.tipo != Admision::Tipo::respuesta) {
        // A later request's place is its account's, or nobody's when it shows none.
        ServidorHttp::cuentaDeLaPeticion(m_socket, cuenta);
    }
    if (ServidorHttp::esperaPlaza(m_socket)) {
        // Let in past a full cap, and every place is serving a request: the head goes back and
        // it asks again in a moment (later each time), while its time to be let in runs.
        devolver(vistos.left(fin + separador));
        const std::chrono::milliseconds espera =
            std::exchange(m_reintentoPlaza, std::min(2 * m_reintentoPlaza, kReintentoPlazaMaximo));
        QTimer::singleShot(espera, this, [this] {
            if (m_socket && m_estado == Estado::cabeceras)
                procesar();
        });
        return false;
    }
    if (ServidorHttp::sobrante(m_socket)) {
        // Let in past a full cap to show who it is, and it did not.
        fallar(503, "UNAVAILABLE", "Hay demasiadas conexiones abiertas.");
        return false;
    }
    if (canalSinCuerpo && mejora) {
        // The WebSocket server reads the handshake itself: the head goes back into the buffer.
        devolver(vistos.left(fin + separador));
        m_reloj.stop();
        m_estado = Estado::atendiendo;
        QTcpSocket *s = m_socket;
        s->disconnect(this);
        s->setReadBufferSize(0);
        s->setParent(nullptr);
        m_socket = nullptr;
        ServidorHttp::canalAbierto(s);
        m_servidor.abrirCanal(s);
        deleteLater();
        return false;
    }
    ++m_numero;
    m_token.reset();
    if (a.tipo != Admision::Tipo::cuerpo) {
        if (a.tipo == Admision::Tipo::canal)
            a.respuesta = errorPropio(400, "INVALID_ARGUMENT", "La petición no es válida.");
        // The body is never read: the connection cannot carry another request after it.
        m_estado = Estado::atendiendo;
        escribir(std::move(a.respuesta), hayCuerpo || !m_mantener);
        return false;
    }
    m_maximo = a.opciones.maximoCuerpo;
    if (m_restante > m_maximo) {
        fallar(413, "INVALID_ARGUMENT", "El cuerpo de la petición es demasiado grande.");
        return false;
    }
    m_admision = std::move(a);
    if (m_admision.opciones.antesDelCuerpo) {
        // Decided on the headers (on the pool: it may verify a token against a database);
        // nothing of the body is read until then.
        m_estado = Estado::atendiendo;
        m_decidiendo = true;
        armar(m_limites.esperaInactiva);
        m_servidor.decidirAntesDelCuerpo(this, m_numero, m_peticion, m_trozos ? -1 : m_restante,
                                         m_admision.opciones.antesDelCuerpo);
        return false;
    }
    return empezarCuerpo();
}

void ConexionHttp::alVerificar(quint64 numero, Identidad identidad, bool rechazado)
{
    if (!m_socket || !m_token || m_token->numero != numero || m_token->identidad || m_numero != numero ||
        m_estado != Estado::cabeceras)
        return;
    m_token->identidad = std::move(identidad);
    m_token->rechazado = rechazado;
    procesar();
}

void ConexionHttp::alDecidir(quint64 numero, std::optional<RespuestaHttp> rechazo, std::shared_ptr<void> reserva)
{
    if (numero != m_numero || !m_decidiendo || !m_socket)
        return;
    m_decidiendo = false;
    if (rechazo) {
        // The body is never read: the connection cannot carry another request after it.
        escribir(std::move(*rechazo), true);
        return;
    }
    m_peticion.reserva = std::move(reserva);
    if (empezarCuerpo())
        procesar();
}

void ConexionHttp::responder(quint64 numero, RespuestaHttp respuesta)
{
    if (numero != m_numero || m_estado != Estado::atendiendo || !m_socket)
        return;
    escribir(std::move(respuesta), !m_mantener);
}

void ConexionHttp::fallar(int estado, const char *status, const char *mensaje)
{
    quitarTemporal();
    m_decidiendo = false;
    m_token.reset();
    m_estado = Estado::atendiendo;
    ++m_numero;
    // The rest of this request is not read: the connection ends after the reply.
    escribir(errorPropio(estado, status, mensaje), true);
}

void ConexionHttp::escribir(RespuestaHttp r, bool cerrar)
{
    m_reloj.stop();
    m_archivo.reset();
    qint64 longitud = r.cuerpo.size();
    if (r.archivo) {
        auto f = std::make_unique<QFile>(*r.archivo);
        const bool abierto = f->open(QIODevice::ReadOnly);
        const qint64 tamano = abierto ? f->size() : -1;
        if (abierto && r.desde >= 0 && r.desde <= tamano && f->seek(r.desde)) {
            longitud = r.longitud < 0 ? tamano - r.desde : std::min(r.longitud, tamano - r.desde);
            if (!m_head)
                m_archivo = std::move(f);
        } else {
            r = errorPropio(404, "NOT_FOUND", "No existe.");
            longitud = r.cuerpo.size();
        }
    }
    const bool sinCuerpo = r.estado == 204 || r.estado == 304 || (r.estado >= 100 && r.estado < 200);
    QByteArray cabeza = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + textoEstado(r.estado) + "\r\n";
    QByteArray longitudDada;
    for (const auto &[k, v] : r.cabeceras) {
        if (k.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            longitudDada = v;
            continue;
        }
        if (k.compare("Connection", Qt::CaseInsensitive) == 0 || k.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            continue;
        // A value that would end the header early never goes out.
        if (!esToken(k) || v.contains('\r') || v.contains('\n'))
            continue;
        cabeza += k + ": " + v + "\r\n";
    }
    if (!sinCuerpo) {
        // HEAD: the length the GET would have (a handler may state it without producing the body).
        const bool dada = m_head && !longitudDada.isEmpty() && r.cuerpo.isEmpty() && !r.archivo;
        cabeza += "Content-Length: " + (dada ? longitudDada : QByteArray::number(longitud)) + "\r\n";
    }
    if (cerrar)
        cabeza += "Connection: close\r\n";
    else if (m_http10)
        cabeza += "Connection: keep-alive\r\n";
    cabeza += "\r\n";
    m_socket->write(cabeza);
    if (!m_head && !sinCuerpo && !r.cuerpo.isEmpty())
        m_socket->write(r.cuerpo);
    m_cerrarAlTerminar = cerrar;
    m_porEnviar = m_archivo ? longitud : 0;
    m_estado = Estado::escribiendo;
    m_desdeRespuesta.start();
    armar(m_limites.esperaInactiva);
    continuarArchivo();
}

void ConexionHttp::continuarArchivo()
{
    while (m_archivo && m_porEnviar > 0 && m_socket->bytesToWrite() < kPendienteMaximo) {
        const QByteArray d = m_archivo->read(std::min(kTrozoArchivo, m_porEnviar));
        if (d.isEmpty()) {
            // The file shrank under us: the promised length cannot be kept.
            m_archivo.reset();
            m_socket->abort();
            return;
        }
        m_porEnviar -= d.size();
        m_socket->write(d);
    }
    if (m_archivo && m_porEnviar == 0)
        m_archivo.reset();
    if (!m_archivo && m_socket->bytesToWrite() == 0)
        terminarRespuesta();
}

void ConexionHttp::terminarRespuesta()
{
    if (m_cerrarAlTerminar) {
        descartarYCerrar();
        return;
    }
    ++m_respondidas;
    m_estado = Estado::esperando;
    armar(m_limites.esperaInactiva);
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &ConexionHttp::procesar);
}

// The reply is out. Closing at once with unread bytes would make the kernel reset the
// connection, and the client could lose the reply: stop sending, read and drop what still
// comes for a moment, then close.
void ConexionHttp::descartarYCerrar()
{
    m_estado = Estado::descartando;
    m_socket->setReadBufferSize(0);
    m_socket->flush();
    if (m_socket->bytesToWrite() == 0 && m_socket->socketDescriptor() >= 0)
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    else
        m_socket->disconnectFromHost();
    m_reloj.start(std::min<std::chrono::milliseconds>(m_limites.esperaInactiva, std::chrono::milliseconds(kEsperaDescarteMs)));
    procesar();
}

// ---------------------------------------------------------------------------------------------
} // namespace service
