#include "service/ServidorHttp.h"

#include "service/ConexionHttp.h"
#include "platform/base/Registro.h"

#include <QHash>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace service {

namespace {
constexpr int kEsperaRechazoMs = 2000;   // a refused connection that does not close by itself
}

struct ServidorHttp::Recuento {
    struct Par {
        int abiertas = 0;
        int acreditadas = 0;
    };
    QHash<QByteArray, Par> porPar;
    int total = 0;
    int acreditadas = 0;
};

QByteArray ServidorHttp::grupoDe(const QHostAddress &direccion)
{
    bool v4 = false;
    const quint32 ip4 = direccion.toIPv4Address(&v4);   // IPv4-mapped IPv6 addresses too
    if (direccion.isLoopback() || (v4 && (ip4 >> 24) == 127))
        return QByteArrayLiteral("local");
    if (v4)
        return "4:" + QByteArray::number(ip4 >> 8, 16);
    const Q_IPV6ADDR ip6 = direccion.toIPv6Address();
    return "6:" + QByteArray(reinterpret_cast<const char *>(&ip6), 8).toHex();
}

// A connection's place in the count, held by its socket as a child: freed when the socket goes,
// whoever owns it then (a connection, or a channel's WebSocket, which drops every signal
// connection of its socket and so cannot be watched through `destroyed`). One taken from the
// reserve cuts its socket when the time to show who it is runs out.
class PlazaConexion : public QObject {
public:
    PlazaConexion(QTcpSocket *socket, std::shared_ptr<ServidorHttp::Recuento> recuento, QByteArray par,
                  std::optional<std::chrono::milliseconds> reserva)
        : QObject(socket), m_recuento(std::move(recuento)), m_par(std::move(par))
    {
        ++m_recuento->total;
        ++m_recuento->porPar[m_par].abiertas;
        if (reserva) {
            m_plazo = new QTimer(this);
            m_plazo->setSingleShot(true);
            connect(m_plazo, &QTimer::timeout, this, [socket] { socket->abort(); });
            m_plazo->start(*reserva);
        }
    }
    ~PlazaConexion() override
    {
        --m_recuento->total;
        auto it = m_recuento->porPar.find(m_par);
        if (m_acreditada) {
            --m_recuento->acreditadas;
            --it->acreditadas;
        }
        if (--it->abiertas <= 0)
            m_recuento->porPar.erase(it);
    }
    void acreditar()
    {
        if (m_acreditada)
            return;
        m_acreditada = true;
        ++m_recuento->acreditadas;
        ++m_recuento->porPar[m_par].acreditadas;
        if (m_plazo)
            m_plazo->stop();
    }

private:
    std::shared_ptr<ServidorHttp::Recuento> m_recuento;
    QByteArray m_par;
    bool m_acreditada = false;
    QTimer *m_plazo = nullptr;
};

void ServidorHttp::acreditar(QObject *socket)
{
    if (!socket)
        return;
    // The place is a child of the TCP socket, itself the WebSocket's child for a channel.
    for (QObject *o : socket->findChildren<QObject *>(QString(), Qt::FindChildrenRecursively)) {
        if (auto *p = dynamic_cast<PlazaConexion *>(o)) {
            p->acreditar();
            return;
        }
    }
}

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
        const QByteArray par = grupoDe(s->peerAddress());
        Recuento &r = *m_recuento;
        const Recuento::Par delPar = r.porPar.value(par);
        const int porPar = m_limites.conexionesPorPar;
        const bool lleno = r.total >= m_limites.conexionesTotales || (porPar > 0 && delPar.abiertas >= porPar);
        if (lleno) {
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
        // Past what connections that did not show who they are may hold, a new one takes a
        // reserved slot, on a short leash.
        const bool anonimasLlenas =
            r.total - r.acreditadas >= m_limites.conexionesTotales - m_limites.reservaAcreditadas ||
            (porPar > 0 && delPar.abiertas - delPar.acreditadas >= porPar - m_limites.reservaAcreditadasPorPar);
        new PlazaConexion(s, m_recuento, par,
                          anonimasLlenas ? std::optional(m_limites.esperaReserva) : std::nullopt);
        new ConexionHttp(s, *this);
    }
}

void ServidorHttp::decidirAntesDelCuerpo(ConexionHttp *conexion, quint64 numero, PeticionHttp peticion,
                                         qint64 longitud,
                                         std::function<std::optional<RespuestaHttp>(PeticionHttp &, qint64)> decidir)
{
    QPointer<ConexionHttp> c(conexion);
    aparte([this, c, numero, p = std::move(peticion), longitud, decidir = std::move(decidir)]() mutable {
        verificar(p);
        std::optional<RespuestaHttp> r = decidir(p, longitud);
        QMetaObject::invokeMethod(this, [c, numero, r = std::move(r), reserva = std::move(p.reserva)]() mutable {
            if (c)
                c->alDecidir(numero, std::move(r), std::move(reserva));
        }, Qt::QueuedConnection);
    });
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
