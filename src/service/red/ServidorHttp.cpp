#include "service/red/ServidorHttp.h"

#include "service/red/ConexionHttp.h"
#include "service/red/PlazaConexion.h"
#include "platform/base/Registro.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace service {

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

namespace {

PlazaConexion *plazaDe(QObject *socket)
{
    if (!socket)
        return nullptr;
    // The place is a child of the TCP socket, itself the WebSocket's child for a channel.
    for (QObject *o : socket->findChildren<QObject *>(QString(), Qt::FindChildrenRecursively))
        if (auto *p = dynamic_cast<PlazaConexion *>(o))
            return p;
    return nullptr;
}

} // namespace

bool ServidorHttp::acreditar(QObject *socket, const std::string &cuenta)
{
    PlazaConexion *p = plazaDe(socket);
    return p && p->acreditar(cuenta);
}

void ServidorHttp::cabezaLeida(QObject *socket, Toma toma, const std::string &cuenta)
{
    if (PlazaConexion *p = plazaDe(socket))
        p->cabezaLeida(toma, QByteArray::fromStdString(cuenta));
}

void ServidorHttp::cuentaDeLaPeticion(QObject *socket, const std::string &cuenta)
{
    if (PlazaConexion *p = plazaDe(socket))
        p->ponerCuenta(QByteArray::fromStdString(cuenta));
}

void ServidorHttp::canalAbierto(QObject *socket)
{
    if (PlazaConexion *p = plazaDe(socket))
        p->canalAbierto();
}

bool ServidorHttp::sobrante(QObject *socket)
{
    const PlazaConexion *p = plazaDe(socket);
    return p && p->sobrante();
}

bool ServidorHttp::esperaPlaza(QObject *socket)
{
    const PlazaConexion *p = plazaDe(socket);
    return p && p->esperandoPlaza();
}

ServidorHttp::ServidorHttp(LimitesRed limites, QObject *parent)
    : QObject(parent), m_limites(limites), m_recuento(std::make_shared<Recuento>(limites))
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &ServidorHttp::nuevasConexiones);
    connect(&m_tcp, &QTcpServer::acceptError, this, &ServidorHttp::alFallarAceptar);
    // The room's oldest had its turn, or one of the room left it (it showed who it is, or was
    // refused): the next waiting one comes in.
    m_relojTurno.setSingleShot(true);
    connect(&m_relojTurno, &QTimer::timeout, this, [this] {
        m_turno = false;
        nuevasConexiones();
    });
    m_recuento->salaLibre = [servidor = QPointer<ServidorHttp>(this)] {
        if (servidor && servidor->m_turno)
            servidor->m_relojTurno.start(0);
    };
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
    if (m_turno)
        return;   // accepting again when the room's oldest has had its turn
    for (;;) {
        QTcpSocket *s = nullptr;
        if (!m_enEspera.empty()) {
            s = m_enEspera.front();
            m_enEspera.erase(m_enEspera.begin());
        } else if (!(s = m_tcp.nextPendingConnection())) {
            break;
        }
        if (s->state() != QAbstractSocket::ConnectedState) {
            s->deleteLater();
            continue;
        }
        const QByteArray par = grupoDe(s->peerAddress());
        Recuento &r = *m_recuento;
        const Recuento::Par delPar = r.porPar.value(par);
        const int porPar = m_limites.conexionesPorPar;
        const bool parLleno = porPar > 0 && delPar.abiertas >= porPar;
        const bool lleno = r.total >= m_limites.conexionesTotales || parLleno;
        // Full, while connections that showed nobody hold reserved slots or have not finished
        // their first head: the new one may be the app with its key, or anybody whose head comes
        // at once, which those must not keep out. It is let in to show who it is, one for each such slot it could take (of its
        // address when that cap is full). When those let in already fill that room, the oldest
        // of them makes way: a client that shows who it is sends its head at once, and a stream
        // of new connections that do not cannot keep it out by holding the room. Idle and slow
        // ones are such slots too (PlazaConexion::cesion): full of keep-alive connections that
        // sent one cheap request, or of bodies dribbled a byte a second, is not full for a sign-in.
        const auto puedeTomar = [&](const PlazaConexion *p) { return !parLleno || p->par() == par; };
        // So are those serving a request of somebody who showed nobody, idle once answered: one
        // let in with its head complete waits for them (PlazaConexion::cabezaLeida), so a flood
        // of cheap requests that keeps every place busy at one instant does not keep it out.
        // And those accounts hold past their fair share, which a complete newcomer takes
        // (PlazaConexion::deLaCuentaMayor): full of many accounts' channels is not full for one
        // more person.
        const auto cedibles =
            std::count_if(r.cedibles.begin(), r.cedibles.end(), puedeTomar) +
            std::count_if(r.contadas.begin(), r.contadas.end(), [&](const PlazaConexion *p) {
                return puedeTomar(p) && !p->enReserva() &&
                       (p->cesion() != ConexionHttp::Cesion::ninguna || p->cederaAlTerminar());
            }) +
            (lleno ? r.deMas(parLleno ? &par : nullptr) : 0);
        const bool aPrueba = lleno && cedibles > 0;
        // Of those let in, one waiting with its head complete is never pushed out by a newer one.
        const auto apartable = [&](const PlazaConexion *p) {
            return puedeTomar(p) && !p->esperandoPlaza();
        };
        if (aPrueba && std::count_if(r.sobrantes.begin(), r.sobrantes.end(), puedeTomar) >= cedibles) {
            const auto v = std::find_if(r.sobrantes.begin(), r.sobrantes.end(), apartable);
            if (v == r.sobrantes.end()) {
                // Their room is full of complete heads waiting: this one is answered as full.
                PlazaConexion::rechazar(s, true);
                connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
                continue;
            }
            PlazaConexion *vieja = *v;
            if (const qint64 falta = kTurnoCabezaMs - vieja->edadMs(); falta > 0) {
                // Its head may be in already, unread: this one and the rest wait a moment.
                m_enEspera.insert(m_enEspera.begin(), s);
                m_turno = true;
                m_relojTurno.start(std::chrono::milliseconds(falta));
                return;
            }
            vieja->apartar();
        }
        if (lleno && !aPrueba) {
            if (!m_avisoLleno.isValid() || m_avisoLleno.hasExpired(10000)) {
                m_avisoLleno.start();
                qCWarning(lcService).noquote() << QStringLiteral("Conexión rechazada: demasiadas abiertas (%1 en total).")
                                                      .arg(r.total);
            }
            PlazaConexion::rechazar(s, true);
            connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
            continue;
        }
        const PlazaConexion::Clase clase = aPrueba                ? PlazaConexion::Clase::sobrante
                                           : r.anonimasLlenas(par) ? PlazaConexion::Clase::reservada
                                                                  : PlazaConexion::Clase::libre;
        new PlazaConexion(s, m_recuento, par, clase, m_limites.esperaReserva);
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

void ServidorHttp::verificarCabeza(ConexionHttp *conexion, quint64 numero, QByteArray autorizacion)
{
    QPointer<ConexionHttp> c(conexion);
    aparte([this, c, numero, autorizacion = std::move(autorizacion)] {
        PeticionHttp p;
        p.cabeceras.append({QByteArrayLiteral("Authorization"), autorizacion});
        verificar(p);
        QMetaObject::invokeMethod(
            this,
            [c, numero, identidad = std::move(p.identidad), rechazado = p.tokenRechazado]() mutable {
                if (c)
                    c->alVerificar(numero, std::move(identidad), rechazado);
            },
            Qt::QueuedConnection);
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
