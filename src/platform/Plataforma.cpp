#include "platform/Plataforma.h"

#include "platform/cliente/ServicioEnProceso.h"
#include "platform/cliente/TransporteLocal.h"
#include "platform/cliente/TransporteWebSocket.h"

#include <QCoroTimer>
#include <QPointer>

#include <algorithm>

std::unique_ptr<Plataforma> Plataforma::conIntegrado(std::shared_ptr<db::ServicioEnProceso> integrado,
                                                     const std::string &carpetaCache, QNetworkAccessManager &red)
{
    Q_ASSERT(integrado);
    std::unique_ptr<Plataforma> p(new Plataforma());
    p->m_integrado = std::move(integrado);
    const AccesoServicio acceso = p->m_integrado->acceso();
    p->m_url = acceso.url;
    auto local = std::make_unique<db::TransporteLocal>(p->m_integrado.get());
    p->m_local = local.get();
    p->crear(std::move(local), carpetaCache, red);
    // The HTTP clients carry the service's per-launch key; the database client is in-process.
    const QByteArray &clave = acceso.clave;
    p->m_auth->fijarClave(clave);
    p->m_storage->fijarClave(clave);
    p->m_callable->fijarClave(clave);
    return p;
}

std::unique_ptr<Plataforma> Plataforma::conDireccion(const QUrl &url, const std::string &carpetaCache,
                                                     QNetworkAccessManager &red, const QByteArray &clave)
{
    std::unique_ptr<Plataforma> p(new Plataforma());
    p->m_url = url;
    auto canal = std::make_unique<db::TransporteWebSocket>(db::TransporteWebSocket::canalDe(url));
    if (!clave.isEmpty())
        canal->fijarClave(clave);
    p->crear(std::move(canal), carpetaCache, red);
    if (!clave.isEmpty()) {
        p->m_auth->fijarClave(clave);
        p->m_storage->fijarClave(clave);
        p->m_callable->fijarClave(clave);
    }
    return p;
}

void Plataforma::crear(std::unique_ptr<db::Transporte> transporte, const std::string &carpetaCache,
                       QNetworkAccessManager &red)
{
    m_db = std::make_unique<db::Database>(std::move(transporte), db::DatabaseSettings{carpetaCache});
    m_auth = std::make_unique<auth::Auth>(m_url, &red);
    m_storage = std::make_unique<storage::Storage>(m_url, m_auth.get(), &red);
    m_callable = std::make_unique<functions::Callable>(m_url, &red);
    // The database acts as whoever is signed in, with that person's current ID token.
    db::Database *base = m_db.get();
    QObject::connect(m_auth.get(), &auth::Auth::idTokenChanged, base,
                     [base](const QString &uid, const QString &token) { base->setUser(uid.toStdString(), token.toStdString()); });
    QObject::connect(base, &db::Database::necesitaToken, this, [this] { renovarToken(); });
    QObject::connect(base, &db::Database::onlineChanged, this, [this](bool enLinea) {
        if (enLinea)
            m_renovaciones = 0;
    });
}

void Plataforma::cortarIntegrado(bool cortado)
{
    if (m_local && m_integrado)
        m_local->conectarA(cortado ? nullptr : m_integrado.get());
}

// The service refused the database client's token (expired while offline, revoked elsewhere):
// a fresh one reaches it through idTokenChanged. Without a session (signed out, refresh token
// revoked) its writes wait for the next sign-in. A network failure, or a fresh token refused in
// turn, tries again later, more slowly each time.
QCoro::Task<> Plataforma::renovarToken()
{
    if (m_renovando)
        co_return;
    m_renovando = true;
    QPointer<Plataforma> yo(this);
    if (const int n = m_renovaciones++; n > 0) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(std::min(60000, 1000 << std::min(n, 6))));
        if (!yo)
            co_return;
    }
    const auth::AuthResult<std::string> r = co_await m_auth->getIDToken(true);
    if (!yo)
        co_return;
    m_renovando = false;
    if (!r.ok() && r.error.code == auth::AuthError::kRed && m_db->esperandoToken())
        renovarToken();
}

Plataforma::~Plataforma()
{
    // Clients first: their transports still point into the embedded service.
    m_callable.reset();
    m_storage.reset();
    m_auth.reset();
    m_db.reset();
    m_integrado.reset();
}
