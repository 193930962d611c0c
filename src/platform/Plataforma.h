#pragma once
// The four clients every store calls, made and wired together in one place: the database client
// with its cache folder, and the authentication, storage and callable clients (a new ID token
// reaches the database client by itself, and a token the service refuses is refreshed). It starts nothing: the service is either one already
// running in this process (ServicioEnProceso: the app hands it the embedded one), reached through
// the in-process transport and kept alive as long as the clients, or a standalone `tandelo-servicio`
// at an address, reached over HTTP and its WebSocket channel. GUI thread only.
//
//     QNetworkAccessManager red;                       // must outlive the clients
//     auto p = Plataforma::conIntegrado(enProceso, carpetaCache, red);   // or conDireccion(url, …)
//     p->auth(); p->database(); p->storage(); p->callable();
//
// Destroying it closes the clients first, then lets go of the embedded service (the last
// reference stops it and joins its threads).
#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "platform/functions/Callable.h"
#include "platform/storage/Storage.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>
#include <string>

class QNetworkAccessManager;

namespace db {
class ServicioEnProceso;
class TransporteLocal;
}

class Plataforma : public QObject {
    Q_OBJECT
public:
    // The clients of a service that is already running in this process. `carpetaCache` empty: a
    // memory cache.
    static std::unique_ptr<Plataforma> conIntegrado(std::shared_ptr<db::ServicioEnProceso> integrado,
                                                    const std::string &carpetaCache, QNetworkAccessManager &red);
    // The clients of a standalone service at `url` (http[s]://host:port). `clave`: the key of a
    // service that asks for one (another copy of the app's embedded service), for every client.
    static std::unique_ptr<Plataforma> conDireccion(const QUrl &url, const std::string &carpetaCache,
                                                    QNetworkAccessManager &red, const QByteArray &clave = {});
    ~Plataforma() override;

    db::Database &database() { return *m_db; }
    auth::Auth &auth() { return *m_auth; }
    storage::Storage &storage() { return *m_storage; }
    functions::Callable &callable() { return *m_callable; }
    // The service's address (the embedded one's ephemeral port included).
    QUrl url() const { return m_url; }
    // The service in this process the clients talk to; null with an address.
    db::ServicioEnProceso *enProceso() const { return m_integrado.get(); }
    bool integrado() const { return m_integrado != nullptr; }
    // Detaches the database client from the embedded service (it goes offline: writes wait,
    // listeners show the cache) or attaches it again. Nothing with an address.
    void cortarIntegrado(bool cortado);

private:
    Plataforma() = default;
    void crear(std::unique_ptr<db::Transporte> transporte, const std::string &carpetaCache,
               QNetworkAccessManager &red);
    QCoro::Task<> renovarToken();

    QUrl m_url;
    std::shared_ptr<db::ServicioEnProceso> m_integrado;   // released last (declared first)
    std::unique_ptr<auth::Auth> m_auth;
    std::unique_ptr<functions::Callable> m_callable;
    std::unique_ptr<storage::Storage> m_storage;
    std::unique_ptr<db::Database> m_db;
    db::TransporteLocal *m_local = nullptr;   // the embedded service's transport, owned by m_db
    bool m_renovando = false;   // a refresh for a refused token is under way
    int m_renovaciones = 0;     // refreshes since the database was last online
};
