// A request's body as it comes: into memory or a temporary file, plain or in chunks.
#include "service/red/ConexionHttp.h"

#include "platform/base/Registro.h"

#include <QTcpSocket>
#include <QTemporaryFile>

#include <algorithm>

namespace service {

namespace {

constexpr qint64 kLineaTrozoMaxima = 4096;   // a chunk-size line with its extensions

} // namespace

// The body of the admitted request may come: into memory or a temporary file.
bool ConexionHttp::empezarCuerpo()
{
    const Admision &a = m_admision;
    const bool hayCuerpo = m_trozos || m_restante > 0;
    if (a.opciones.cuerpoEnArchivo) {
        auto f = std::make_unique<QTemporaryFile>(a.carpetaTemporal + QStringLiteral("/subida-XXXXXX"));
        f->setAutoRemove(false);
        if (!f->open()) {
            qCWarning(lcService) << "No se pudo crear un archivo temporal en" << a.carpetaTemporal;
            fallar(500, "INTERNAL", "No se pudo guardar el cuerpo de la petición.");
            return false;
        }
        m_peticion.cuerpoEnArchivo = f->fileName();
        m_archivoCuerpo = std::move(f);
    }
    m_leido = 0;
    m_trozo = Trozo::tamano;
    m_remolque = 0;
    m_linea.clear();
    m_estado = Estado::cuerpo;
    m_desdeCuerpo.start();
    armarCuerpo();
    if (hayCuerpo && m_peticion.cabecera("Expect").compare("100-continue", Qt::CaseInsensitive) == 0)
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    if (!hayCuerpo) {
        cuerpoCompleto();
        return false;
    }
    return true;
}

bool ConexionHttp::anadirCuerpo(const char *datos, qint64 n)
{
    m_leido += n;
    if (m_leido > m_maximo) {
        fallar(413, "INVALID_ARGUMENT", "El cuerpo de la petición es demasiado grande.");
        return false;
    }
    if (m_archivoCuerpo) {
        if (m_archivoCuerpo->write(datos, n) != n) {
            falloDeArchivo();
            return false;
        }
    } else {
        m_peticion.cuerpo.append(datos, n);
    }
    armarCuerpo();   // what came earns the body more time
    return true;
}

bool ConexionHttp::leerCuerpo()
{
    if (m_socket->bytesAvailable() == 0)
        return false;
    armarCuerpo();
    if (!m_trozos) {
        const QByteArray datos = m_socket->read(std::min(m_restante, m_socket->bytesAvailable()));
        m_restante -= datos.size();
        if (!anadirCuerpo(datos.constData(), datos.size()))
            return false;
        if (m_restante == 0) {
            cuerpoCompleto();
            return false;
        }
        return true;
    }
    // Chunks: only what the decoder still needs is taken, so a next request stays buffered.
    while (m_estado == Estado::cuerpo && m_socket->bytesAvailable() > 0) {
        if (m_trozo == Trozo::datos) {
            const QByteArray datos = m_socket->read(std::min<qint64>(m_restanteTrozo, 64 * 1024));
            m_restanteTrozo -= datos.size();
            if (!anadirCuerpo(datos.constData(), datos.size()))
                return false;
            if (m_restanteTrozo == 0)
                m_trozo = Trozo::finDatos;
            continue;
        }
        char c;
        m_socket->read(&c, 1);
        if (!decodificarTrozos(c))
            return false;
    }
    return m_estado == Estado::cuerpo;
}

// Feeds the framing bytes (sizes, line ends, trailers) of a chunked body, one at a time.
bool ConexionHttp::decodificarTrozos(char c)
{
    if (c != '\n') {
        m_linea.append(c);
        // Trailers are capped like headers, chunk-size lines much lower.
        if (m_linea.size() > kLineaTrozoMaxima || (m_trozo == Trozo::remolque && (m_remolque += 1) > m_limites.maximoCabeceras)) {
            fallar(400, "INVALID_ARGUMENT", "El cuerpo de la petición no es válido.");
            return false;
        }
        return true;
    }
    QByteArray linea = m_linea;
    m_linea.clear();
    if (linea.endsWith('\r'))
        linea.chop(1);
    switch (m_trozo) {
    case Trozo::tamano: {
        const qsizetype pc = linea.indexOf(';');
        const QByteArray hex = (pc < 0 ? linea : linea.left(pc)).trimmed();
        bool ok = false;
        const qint64 n = hex.toLongLong(&ok, 16);
        if (!ok || n < 0 || hex.size() > 15) {
            fallar(400, "INVALID_ARGUMENT", "El cuerpo de la petición no es válido.");
            return false;
        }
        if (m_leido + n > m_maximo) {
            fallar(413, "INVALID_ARGUMENT", "El cuerpo de la petición es demasiado grande.");
            return false;
        }
        m_restanteTrozo = n;
        m_trozo = n == 0 ? Trozo::remolque : Trozo::datos;
        return true;
    }
    case Trozo::finDatos:
        if (!linea.isEmpty()) {
            fallar(400, "INVALID_ARGUMENT", "El cuerpo de la petición no es válido.");
            return false;
        }
        m_trozo = Trozo::tamano;
        return true;
    case Trozo::remolque:
        if (linea.isEmpty())
            cuerpoCompleto();   // trailers are read and ignored
        return true;
    case Trozo::datos:
        break;
    }
    return true;
}

// Writing the body's file failed: a full disk is the client's to know about, as the storage
// says it; anything else is ours.
void ConexionHttp::falloDeArchivo()
{
    qCWarning(lcService) << "No se pudo escribir el cuerpo de una subida:" << m_archivoCuerpo->errorString();
    if (m_archivoCuerpo->error() == QFileDevice::ResourceError)
        fallar(507, "RESOURCE_EXHAUSTED", "No queda espacio en el disco del servicio.");
    else
        fallar(500, "INTERNAL", "No se pudo guardar el cuerpo de la petición.");
}

void ConexionHttp::cuerpoCompleto()
{
    m_reloj.stop();
    m_estado = Estado::atendiendo;
    if (m_archivoCuerpo) {
        if (!m_archivoCuerpo->flush()) {
            falloDeArchivo();
            return;
        }
        m_archivoCuerpo->close();
        // The handler owns the file from here (and the endpoint removes what it leaves).
        m_archivoCuerpo.reset();
    }
    if (std::exchange(m_verificarAlFinal, false))
        m_peticion.identidadVerificada = false;
    m_servidor.atender(std::move(m_peticion), Respondedor(QPointer<ConexionHttp>(this), m_numero));
    m_peticion = PeticionHttp{};
}

} // namespace service
