/*
 * Lets the client use a service in its own process by direct calls. EnlaceIntegrado turns a token
 * into an identity and gives out a session bound to it, which passes reads, queries, counts and
 * commits on to the service under that identity. Listens are translated both ways: the client's
 * resume point and held paths go in, and service events come back as the client's change sets.
 * Sessions keep a plain reference to the service, so it must outlive them.
 */
#include "app/integrado/EnlaceIntegrado.h"

#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

namespace {

// The events of a service listen as the client takes them.
db::CambiosObjetivo cambiosDeEvento(const service::EventoEscucha &e, bool esDocumento, const db::Path &documento)
{
    using db::DocumentUpdate;
    // Each change set carries its version as decimal text, which gives the client a point to
    // resume from.
    db::CambiosObjetivo c;
    c.actual = true;
    c.reanudacion = std::to_string(e.version);
    if (e.tipo == service::EventoEscucha::Tipo::Inicial) {
        for (const db::Document &d : e.documentos)
            c.documentos.push_back(DocumentUpdate{d.path(), d});
        if (esDocumento) {
            // No document in a first event means it does not exist, told as an update without
            // content. The exception is a resumed listen that still lists the path in rutas: the
            // client's copy stands, so nothing is added. For example, resumed with one path and no
            // documents gives no update; not resumed and empty gives one removal.
            if (c.documentos.empty() && !(e.reanudada && !e.rutas.empty()))
                c.documentos.push_back(DocumentUpdate{documento, std::nullopt});
            c.reinicio = true;
        } else if (e.reanudada) {
            // A resumed query sends the paths along with the documents and leaves reinicio unset,
            // so the client does not take the documents alone for the full result.
            c.rutas = e.rutas;
        } else {
            c.reinicio = true;
        }
        return c;
    }
    // Later events carry differences only: a removal becomes a path without content, and any other
    // change type carries the document as it now is.
    for (const db::DocumentChange &ch : e.cambios.changes) {
        if (ch.type == db::DocumentChange::Type::Removed)
            c.documentos.push_back(DocumentUpdate{ch.document.path(), std::nullopt});
        else
            c.documentos.push_back(DocumentUpdate{ch.document.path(), ch.document});
    }
    return c;
}

// Owns the service's listen, tying its lifetime to the handle the client holds.
class EscuchaIntegrada : public db::ServicioEnProceso::Escucha {
public:
    explicit EscuchaIntegrada(service::Escucha e) : m_escucha(std::move(e)) {}

private:
    service::Escucha m_escucha;
};

class SesionIntegrada : public db::ServicioEnProceso::Sesion {
public:
    SesionIntegrada(service::Servicio &servicio, service::Identidad quien) : m_servicio(servicio), m_quien(std::move(quien)) {}

    void leer(const db::Path &documento, std::function<void(db::Result<std::optional<db::Document>>)> fin) override
    {
        m_servicio.leer(m_quien, documento, std::move(fin));
    }
    void consultar(const db::Query &consulta, std::function<void(db::Result<std::vector<db::Document>>)> fin) override
    {
        m_servicio.consultar(m_quien, consulta, std::move(fin));
    }
    void contar(const db::Query &consulta, std::function<void(db::Result<std::int64_t>)> fin) override
    {
        m_servicio.contar(m_quien, consulta, std::move(fin));
    }
    void confirmar(const db::Transaction &tx, std::function<void(db::Result<std::vector<db::DocumentUpdate>>)> fin,
                   const std::string &idEscritura) override
    {
        // The client expects only the documents, so they are moved out of the confirmation; an
        // error passes through unchanged.
        auto alTerminar = [fin = std::move(fin)](db::Result<service::Confirmacion> r) {
            using Docs = db::Result<std::vector<db::DocumentUpdate>>;
            fin(r.ok() ? Docs(std::move(r.value().documentos)) : Docs(r.error()));
        };
        // Writes alone use the simpler overload; when the transaction has reads, it goes whole so
        // that they reach the service as well.
        if (tx.reads.empty())
            m_servicio.confirmar(m_quien, tx.writes, std::move(alTerminar), idEscritura);
        else
            m_servicio.confirmar(m_quien, tx, std::move(alTerminar), idEscritura);
    }
    std::unique_ptr<db::ServicioEnProceso::Escucha> escuchar(int objetivo, const db::Objetivo &que,
                                                            const db::Reanudacion &reanudacion,
                                                            std::function<void(db::Result<db::CambiosObjetivo>)> alCambiar) override
    {
        const std::optional<service::Version> desde = db::versionDe(reanudacion.desde);
        // Held paths are passed only with a version to resume from; without one, the listen starts
        // afresh and they are left out.
        std::optional<std::vector<db::Path>> tenidas;
        if (desde)
            tenidas = reanudacion.tenidas;
        service::Objetivo o;
        const bool esDocumento = que.documento.has_value();
        // Copied because the callback runs with it after `que`, a reference, may be gone. For a
        // query it stays an empty path that is not used.
        const db::Path documento = que.documento.value_or(db::Path());
        // `que` must hold a query or a document: without a query, the document is dereferenced
        // unchecked.
        if (que.consulta)
            o = *que.consulta;
        else
            o = *que.documento;
        service::Escucha e = m_servicio.escuchar(
            m_quien, std::move(o),
            [alCambiar = std::move(alCambiar), esDocumento, documento](const service::EventoEscucha &e) {
                if (e.tipo == service::EventoEscucha::Tipo::Error)
                    alCambiar(e.error);
                else
                    alCambiar(cambiosDeEvento(e, esDocumento, documento));
            },
            objetivo, desde, std::move(tenidas));
        return std::make_unique<EscuchaIntegrada>(std::move(e));
    }

private:
    service::Servicio &m_servicio;
    const service::Identidad m_quien;
};

} // namespace

std::shared_ptr<EnlaceIntegrado> EnlaceIntegrado::de(std::shared_ptr<service::ServicioIntegrado> integrado)
{
    Q_ASSERT(integrado);
    // The reference is taken before the pointer is moved into m_integrado, which then keeps the
    // service alive as long as this link. A link built straight from a reference owns nothing, so
    // its caller must keep the service alive.
    auto e = std::make_shared<EnlaceIntegrado>(integrado->servicio());
    e->m_integrado = std::move(integrado);
    return e;
}

EnlaceIntegrado::EnlaceIntegrado(service::Servicio &servicio) : m_servicio(servicio) {}

EnlaceIntegrado::~EnlaceIntegrado() = default;

AccesoServicio EnlaceIntegrado::acceso() const
{
    return AccesoServicio{m_servicio.url(), m_servicio.opciones().clave};
}

std::unique_ptr<db::ServicioEnProceso::Sesion> EnlaceIntegrado::sesion(const std::string &token, bool *rechazado) const
{
    // The token is verified once, here; later calls reuse the resulting identity. The session is
    // never null, so a caller learns of a refusal through `rechazado`.
    return std::make_unique<SesionIntegrada>(m_servicio, m_servicio.verificar(QByteArray::fromStdString(token), rechazado));
}
