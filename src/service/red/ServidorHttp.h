#pragma once
// A small HTTP/1.1 server on QTcpServer, the ground floor of the service's endpoint. It reads
// the request line and headers under size and time caps, asks the endpoint what to do with the
// request before any byte of its body is read (refuse it, take the body into memory or into a
// temporary file under a cap, or hand the socket over to the WebSocket channel), decodes
// Content-Length and chunked bodies as they arrive, and writes replies, streaming files.
// Keep-alive and HEAD are handled here. Connections are capped per peer address and in all;
// when the process runs out of file descriptors it stops accepting for a while instead of
// spinning. Everything runs on the thread the server lives on (the network thread).
#include "service/OpcionesServicio.h"
#include "service/red/Rutas.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace service {

class ConexionHttp;

// What to do with a request whose headers are in (ServidorHttp::admitir).
struct Admision {
    enum class Tipo {
        cuerpo,      // read the body under `opciones`, then ServidorHttp::atender
        respuesta,   // answer `respuesta` at once; the body is never read
        canal,       // a WebSocket upgrade: ServidorHttp::abrirCanal takes the socket
    };
    Tipo tipo = Tipo::cuerpo;
    // The request showed who sent it (the embedded service's key): its connection no longer
    // counts among the anonymous ones (see LimitesRed::reservaAcreditadas).
    bool acreditada = false;
    OpcionesRuta opciones;
    QString carpetaTemporal;   // where a body streamed to a file goes (opciones.cuerpoEnArchivo)
    RespuestaHttp respuesta;

    static Admision rechazo(RespuestaHttp r)
    {
        Admision a;
        a.tipo = Tipo::respuesta;
        a.respuesta = std::move(r);
        return a;
    }
};

// Answers one request. Copyable; call it on the server's thread; a handle whose connection
// went (or that already answered) does nothing.
class Respondedor {
public:
    Respondedor() = default;
    void responder(RespuestaHttp respuesta) const;

private:
    friend class ConexionHttp;
    Respondedor(QPointer<ConexionHttp> conexion, quint64 numero) : m_conexion(std::move(conexion)), m_numero(numero) {}
    QPointer<ConexionHttp> m_conexion;
    quint64 m_numero = 0;
};

class ServidorHttp : public QObject {
    Q_OBJECT
public:
    explicit ServidorHttp(LimitesRed limites, QObject *parent = nullptr);
    ~ServidorHttp() override;

    // 0 when it cannot listen there.
    quint16 escuchar(const QHostAddress &direccion, quint16 puerto);
    const LimitesRed &limites() const { return m_limites; }

    // The group whose connections one cap counts (LimitesRed::conexionesPorPar): "local" for
    // every loopback address, an IPv4 address's /24, an IPv6 address's /64.
    static QByteArray grupoDe(const QHostAddress &direccion);
    // The connection of `socket` (a connection's socket, or a WebSocket over it) showed who it
    // is: it leaves the anonymous ones, and a reserved slot it holds is its own now. `cuenta`: the
    // account a channel authenticated as, whose channels hold at most LimitesRed::
    // canalesPorCuentaYPar places of the group; one past them stays anonymous (false). One let in
    // past a full cap takes a place only as its account's fair share allows (LimitesRed::
    // cuotaMinimaPorCuenta): meanwhile it stays anonymous too (false), asking again until its time
    // cuts it. Server's thread.
    static bool acreditar(QObject *socket, const std::string &cuenta = {});
    // What a request whose head was read may take a place for (cabezaLeida).
    enum class Toma {
        nada,       // refused on its head
        cuerpo,     // a body to read, still to come
        completa,   // all of it in: no body, or its body already in the socket
        canal,      // a WebSocket upgrade
    };
    // The connection of `socket` has read its first request's head (see LimitesRed::
    // esperaPrimeraCabeza); a request the endpoint takes (`toma`) may take the place of a
    // connection that has not finished its own. `cuenta`: the account its verified token showed,
    // whose place it is then (as a channel's, under the same bounds). Server's thread.
    static void cabezaLeida(QObject *socket, Toma toma, const std::string &cuenta = {});
    // A later request on the connection of `socket`, one the endpoint takes, showed `cuenta` with
    // a verified token (none: it showed nobody): its place is that account's while it lasts, or
    // nobody's. A connection with the key stays the key's. Server's thread.
    static void cuentaDeLaPeticion(QObject *socket, const std::string &cuenta);
    // The connection of `socket` became a channel (its socket goes to the WebSocket server):
    // until it shows who it is its place may go to a newcomer whose request is complete.
    static void canalAbierto(QObject *socket);
    // Whether the connection of `socket` was let in past a full cap and has not shown who it is
    // (its request is then answered 503). Server's thread.
    static bool sobrante(QObject *socket);
    // Let in past a full cap with its first head complete, and waiting for a place to go idle:
    // its connection asks again in a moment (cabezaLeida), until its time runs out.
    static bool esperaPlaza(QObject *socket);

protected:
    // The request without its body: `metodo`, `ruta` (decoded path), `consulta`, `cabeceras`,
    // `remitente`. May rewrite `ruta` (a prefix it consumed). `canal` is allowed only for a
    // WebSocket upgrade (`mejora`).
    virtual Admision admitir(PeticionHttp &peticion, bool mejora) = 0;
    // The whole request (`cuerpo`, or `cuerpoEnArchivo`), to answer through `respondedor`.
    virtual void atender(PeticionHttp peticion, Respondedor respondedor) = 0;
    // The socket of an accepted upgrade, its request still unread; the callee owns it now.
    virtual void abrirCanal(QTcpSocket *socket) = 0;
    // Runs `tarea` off the server's thread (a route's `antesDelCuerpo`, which may wait on a
    // database), after filling the request's verified identity.
    virtual void aparte(std::function<void()> tarea) = 0;
    // Fills the request's identity from its token (nothing when its head's was verified already).
    virtual void verificar(PeticionHttp &peticion) = 0;

private:
    friend class ConexionHttp;
    // A route's `antesDelCuerpo` for the request `numero` of `conexion`, off this thread; the
    // answer comes back to the connection on this one.
    void decidirAntesDelCuerpo(ConexionHttp *conexion, quint64 numero, PeticionHttp peticion, qint64 longitud,
                               std::function<std::optional<RespuestaHttp>(PeticionHttp &, qint64)> decidir);
    // The token of request `numero`'s head (its Authorization header) verified off this thread as
    // the handlers verify it (`verificar`); the identity comes back to the connection on this one.
    void verificarCabeza(ConexionHttp *conexion, quint64 numero, QByteArray autorizacion);
    void nuevasConexiones();
    void alFallarAceptar(QAbstractSocket::SocketError error);

public:
    struct Recuento;

private:
    LimitesRed m_limites;
    QTcpServer m_tcp;
    std::shared_ptr<Recuento> m_recuento;
    bool m_pausado = false;
    QElapsedTimer m_avisoLleno;
    // Accepted and not yet taken in, while the room of those let in past a full cap waits for
    // its oldest's head (m_turno).
    std::vector<QTcpSocket *> m_enEspera;
    bool m_turno = false;
    QTimer m_relojTurno;
};

} // namespace service
