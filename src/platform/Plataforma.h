#pragma once
// The platform layer as the app starts it: the service (embedded in this process, or a standalone
// `tandelo-servicio` at an address), the database client with the cache folder the start-up chose,
// and the authentication, storage and callable clients, wired together (a new ID token reaches the
// database client by itself). Made once at start-up on the GUI thread; lives until the end.
//
//     OpcionesPlataforma op;
//     op.carpetaCache = …;   // from the start-up's cache decision; empty: memory
//     QString error;
//     auto plataforma = Plataforma::iniciar(op, &error);
//     if (!plataforma) … show `error` …
#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "platform/functions/Callable.h"
#include "platform/storage/Storage.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <memory>

namespace service {
class ServicioIntegrado;
}

struct OpcionesPlataforma {
    // A standalone service's address (http://host:port). Empty: start one inside this process.
    QUrl servicio;
    // Data folder of the embedded service; empty: the XDG data folder.
    QString carpetaDatosServicio;
    // The database client's cache folder; empty: a memory cache.
    std::string carpetaCache;
};

class Plataforma : public QObject {
    Q_OBJECT
public:
    // Null, with a sentence in `error`, when the embedded service cannot start (its folder is held by
    // another running service, the file is corrupt or newer, no port).
    static std::unique_ptr<Plataforma> iniciar(const OpcionesPlataforma &opciones, QString *error = nullptr);
    ~Plataforma() override;

    db::Database &database() { return *m_db; }
    auth::Auth &auth() { return *m_auth; }
    storage::Storage &storage() { return *m_storage; }
    functions::Callable &callable() { return *m_callable; }
    QNetworkAccessManager &red() { return m_red; }
    // The service's address (the embedded one's ephemeral port included).
    QUrl url() const { return m_url; }
    bool integrado() const { return m_integrado != nullptr; }

private:
    Plataforma() = default;
    QNetworkAccessManager m_red;
    QUrl m_url;
    std::unique_ptr<service::ServicioIntegrado> m_integrado;   // destroyed last (declared first)
    std::unique_ptr<auth::Auth> m_auth;
    std::unique_ptr<functions::Callable> m_callable;
    std::unique_ptr<storage::Storage> m_storage;
    std::unique_ptr<db::Database> m_db;
};
