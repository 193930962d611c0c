#pragma once
// The HTTP endpoint of the service: callable functions (POST /{name}), the routes plugged
// in by other parts (object storage), the OPTIONS preflight, and the WebSocket channel
// (path /canal) that carries reads, writes and listen streams for out-of-process clients.
// Lives on the service's network thread; handlers run on the worker pool.
#include "service/Enchufes.h"

#include <QAbstractHttpServer>
#include <QPointer>
#include <QThreadPool>

class QTcpSocket;

namespace service {

class Servicio;

class Endpoint : public QAbstractHttpServer {
    Q_OBJECT
public:
    Endpoint(Servicio &servicio, Enchufes &enchufes, QThreadPool &pool, QObject *parent = nullptr);
    ~Endpoint() override;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void nuevoCanal();
    void llamarFuncion(const QHttpServerRequest &request, QTcpSocket *socket, const QString &nombre);
    void atenderRuta(const QHttpServerRequest &request, QTcpSocket *socket, ManejadorRuta manejador);

    Servicio &m_servicio;
    Enchufes &m_enchufes;
    QThreadPool &m_pool;
};

} // namespace service
