#include "platform/Plataforma.h"

#include "platform/cliente/TransporteLocal.h"
#include "platform/cliente/TransporteWebSocket.h"

#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

std::unique_ptr<Plataforma> Plataforma::iniciar(const OpcionesPlataforma &opciones, QString *error)
{
    std::unique_ptr<Plataforma> p(new Plataforma());
    std::unique_ptr<db::Transporte> transporte;
    if (opciones.servicio.isEmpty()) {
        service::OpcionesServicio os;
        os.carpetaDatos = opciones.carpetaDatosServicio;
        p->m_integrado = service::ServicioIntegrado::iniciar(os, error);
        if (!p->m_integrado)
            return nullptr;
        p->m_url = p->m_integrado->servicio().url();
        transporte = std::make_unique<db::TransporteLocal>(&p->m_integrado->servicio());
    } else {
        p->m_url = opciones.servicio;
        transporte = std::make_unique<db::TransporteWebSocket>(db::TransporteWebSocket::canalDe(opciones.servicio));
    }
    p->m_auth = std::make_unique<auth::Auth>(p->m_url, &p->m_red);
    p->m_callable = std::make_unique<functions::Callable>(p->m_url, &p->m_red);
    p->m_storage = std::make_unique<storage::Storage>(p->m_url, p->m_auth.get(), &p->m_red);
    p->m_db = std::make_unique<db::Database>(std::move(transporte), db::DatabaseSettings{opciones.carpetaCache});
    db::Database *base = p->m_db.get();
    QObject::connect(p->m_auth.get(), &auth::Auth::idTokenChanged, base,
                     [base](const QString &uid, const QString &token) { base->setUser(uid.toStdString(), token.toStdString()); });
    return p;
}

Plataforma::~Plataforma()
{
    // Clients first: their transports still point into the embedded service.
    m_db.reset();
    m_storage.reset();
    m_callable.reset();
    m_auth.reset();
    m_integrado.reset();
}
