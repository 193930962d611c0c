#include "service/ServidorHttp.h"

#include "service/ConexionHttp.h"
#include "platform/base/Registro.h"

#include <QHash>
#include <QTcpSocket>
#include <QTimer>

namespace service {

namespace {
constexpr int kEsperaRechazoMs = 2000;   // a refused connection that does not close by itself
}

struct ServidorHttp::Recuento {
    QHash<QHostAddress, int> porPar;
    int total = 0;
};

// A connection's place in the count, held by its socket as a child: freed when the socket goes,
// whoever owns it then (a connection, or a channel's WebSocket, which drops every signal
// connection of its socket and so cannot be watched through `destroyed`).
class PlazaConexion : public QObject {
public:
    PlazaConexion(QObject *socket, std::shared_ptr<ServidorHttp::Recuento> recuento, QHostAddress par)
        : QObject(socket), m_recuento(std::move(recuento)), m_par(std::move(par))
    {
        ++m_recuento->total;
        ++m_recuento->porPar[m_par];
    }
    ~PlazaConexion() override
    {
        --m_recuento->total;
        if (--m_recuento->porPar[m_par] <= 0)
            m_recuento->porPar.remove(m_par);
    }

private:
    std::shared_ptr<ServidorHttp::Recuento> m_recuento;
    QHostAddress m_par;
};

ServidorHttp::ServidorHttp(LimitesRed limites, QObject *parent)
    : QObject(parent), m_limites(limites), m_recuento(std::make_shared<Recuento>())
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &ServidorHttp::nuevasConexiones);
    connect(&m_tcp, &QTcpServer::acceptError, this, &ServidorHttp::alFallarAceptar);
}

ServidorHttp::~ServidorHttp()
{
    m_tcp.close();
}

quint16 ServidorHttp::escuchar(const QHostAddress &direccion, quint16 puerto)
{
    return m_tcp.listen(direccion, puerto) ? m_tcp.serverPort() : 0;
}

void ServidorHttp::nuevasConexiones()
{
    while (QTcpSocket *s = m_tcp.nextPendingConnection()) {
        const QHostAddress par = s->peerAddress();
        Recuento &r = *m_recuento;
        if (r.total >= m_limites.conexionesTotales || r.porPar.value(par) >= m_limites.conexionesPorPar) {
            if (!m_avisoLleno.isValid() || m_avisoLleno.hasExpired(10000)) {
                m_avisoLleno.start();
                qCWarning(lcService).noquote() << QStringLiteral("Conexión rechazada: demasiadas abiertas (%1 en total).")
                                                      .arg(r.total);
            }
            const RespuestaHttp e = RespuestaHttp::json(
                503, {{"error", {{"message", "Hay demasiadas conexiones abiertas."}, {"status", "UNAVAILABLE"}}}});
            s->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
                     "Content-Length: " + QByteArray::number(e.cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + e.cuerpo);
            s->disconnectFromHost();
            QTimer::singleShot(kEsperaRechazoMs, s, [s] {
                s->abort();
                s->deleteLater();
            });
            connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
            continue;
        }
        new PlazaConexion(s, m_recuento, par);
        new ConexionHttp(s, *this);
    }
}

void ServidorHttp::alFallarAceptar(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::TemporaryError || m_pausado)
        return;
    // Out of descriptors the pending connection stays in the queue and the socket keeps
    // signalling: pause, and try again later instead of spinning.
    m_tcp.pauseAccepting();
    m_pausado = true;
    qCWarning(lcService).noquote() << QStringLiteral("No se pueden aceptar conexiones (%1); se reintenta en %2 ms.")
                                          .arg(m_tcp.errorString())
                                          .arg(m_limites.pausaSinDescriptores.count());
    QTimer::singleShot(m_limites.pausaSinDescriptores, this, [this] {
        m_pausado = false;
        m_tcp.resumeAccepting();
    });
}

} // namespace service
