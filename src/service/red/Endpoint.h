#pragma once
// The HTTP endpoint of the service: callable functions (POST /{name}), the routes plugged
// in by other parts (object storage, accounts), the OPTIONS preflight, and the WebSocket channel
// (path /canal) that carries reads, writes and listen streams for out-of-process clients.
//
// Who may call: with a per-launch key (OpcionesServicio::clave, the embedded service) every
// request must carry it, in the header X-Tandelo-Clave or as the path prefix /k/<clave> (download
// URLs); without it, a 403 before anything else is read. Requests from web pages (an Origin
// header) may only read: writes, the preflight and the channel are refused, and no reply carries
// CORS headers except the preflight's.
//
// Bodies: 1 MB for functions and by default for routes; a route may raise its cap and have its
// body streamed into a temporary file (OpcionesRuta). Lives on the service's network thread;
// handlers run on the worker pool.
#include "service/red/Enchufes.h"
#include "service/red/SalidaCanales.h"
#include "service/red/ServidorHttp.h"

#include <QPointer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QWebSocketServer>

namespace service {

class Servicio;

class Endpoint : public ServidorHttp {
    Q_OBJECT
public:
    // The largest body of a function call.
    static constexpr qint64 kMaximoCuerpoFuncion = 1024 * 1024;

    Endpoint(Servicio &servicio, Enchufes &enchufes, QThreadPool &pool, QObject *parent = nullptr);
    ~Endpoint() override;

    // The service is stopping: from now on no request reaches the worker pool (each gets 503),
    // so once the pool has drained nothing of it can answer into a deleted endpoint. Network
    // thread.
    void cerrar() { m_cerrado = true; }

protected:
    Admision admitir(PeticionHttp &peticion, bool mejora) override;
    void atender(PeticionHttp peticion, Respondedor respondedor) override;
    void abrirCanal(QTcpSocket *socket) override;
    void aparte(std::function<void()> tarea) override;
    void verificar(PeticionHttp &peticion) override;

private:
    bool conClave(PeticionHttp &peticion) const;
    Admision admitirConClave(PeticionHttp &peticion, bool mejora);
    void nuevoCanal();
    void atenderSalud(Respondedor respondedor);
    void llamarFuncion(PeticionHttp peticion, Respondedor respondedor, const QString &nombre);
    void atenderRuta(PeticionHttp peticion, Respondedor respondedor, ManejadorRuta manejador);

    Servicio &m_servicio;
    Enchufes &m_enchufes;
    QThreadPool &m_pool;
    const QByteArray m_clave;
    EntradaCanales m_entrada;
    std::shared_ptr<class Buzon> m_buzon;     // answers from the store thread (health checks)
    // The channels' mailboxes: one queued call empties all that have work (see Buzon).
    std::shared_ptr<class RondaBuzones> m_rondaCanales;
    QWebSocketServer m_canales;
    QList<QPointer<QTcpSocket>> m_enMejora;   // handed to m_canales, handshake not done yet
    bool m_cerrado = false;
};

} // namespace service
