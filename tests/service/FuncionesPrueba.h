#pragma once
// The callable functions over accounts in a temporary folder, a document store
// in memory (the document engine's own batch and query evaluation) and a
// development mail folder from which tests read the codes sent.
#include "CuentasPrueba.h"

#include "platform/db/Batch.h"
#include "platform/db/Query.h"
#include "service/cuentas/Correo.h"
#include "service/funciones/Funciones.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <regex>

class DocumentosMemoria final : public service::DocumentosFunciones {
public:
    explicit DocumentosMemoria(Reloj &reloj) : m_reloj(reloj) {}

    db::Result<std::optional<db::Document>> leer(const db::Path &ruta) override
    {
        std::lock_guard l(m_mutex);
        auto it = m_docs.find(ruta);
        return it == m_docs.end() ? std::optional<db::Document>() : std::optional<db::Document>(it->second);
    }
    db::Result<std::vector<db::Document>> consultar(const db::Query &consulta) override
    {
        std::lock_guard l(m_mutex);
        std::vector<db::Document> todos;
        for (const auto &[ruta, doc] : m_docs)
            todos.push_back(doc);
        return consulta.run(todos);
    }
    db::Status confirmar(db::Transaction tx) override
    {
        std::lock_guard l(m_mutex);
        // Every commit gets a later time than the one before, as the service's do.
        m_ultimo = std::max<std::int64_t>(m_ultimo + 1, m_reloj.ahora().toMSecsSinceEpoch() * 1000);
        db::WriteContext ctx{db::Timestamp::fromMicros(m_ultimo), false};
        auto r = db::applyTransaction(tx, [&](const db::Path &p) -> std::optional<db::Document> {
            auto it = m_docs.find(p);
            return it == m_docs.end() ? std::nullopt : std::optional<db::Document>(it->second);
        }, ctx);
        if (!r)
            return r.error();
        for (const auto &u : *r) {
            if (u.document)
                m_docs.insert_or_assign(u.path, *u.document);
            else
                m_docs.erase(u.path);
        }
        ++m_confirmaciones;
        return {};
    }

    void poner(const std::string &ruta, db::Value datos)
    {
        db::Transaction tx;
        tx.writes.mutations.push_back(db::Mutation::set(*db::Path::parse(ruta), std::move(datos)));
        ASSERT_TRUE(confirmar(tx));
    }
    int confirmaciones() const { return m_confirmaciones; }

private:
    Reloj &m_reloj;
    std::mutex m_mutex;
    std::map<db::Path, db::Document> m_docs;
    std::int64_t m_ultimo = 0;
    int m_confirmaciones = 0;
};

struct FuncionesPrueba {
    FuncionesPrueba() = default;
    // On the store named (a Postgres case skips beforehand when there is no cluster).
    explicit FuncionesPrueba(pruebas::TipoDeposito tipo) : cp(tipo) {}
    // The functions over other documents (a real service's: service::documentosDe), which then
    // hold what doc() and texto() read; `docs` stays empty.
    FuncionesPrueba(pruebas::TipoDeposito tipo, service::DocumentosFunciones &documentos)
        : cp(tipo), externos(&documentos)
    {
    }
    // The same with the functions' own options (a standalone service's address, say).
    FuncionesPrueba(pruebas::TipoDeposito tipo, service::DocumentosFunciones &documentos, service::Funciones::Opciones op)
        : cp(tipo), externos(&documentos), opciones(std::move(op))
    {
    }

    CuentasPrueba cp;
    DocumentosMemoria docs{cp.reloj};
    service::DocumentosFunciones *externos = nullptr;
    QTemporaryDir buzon;
    service::Correo correo{configCorreo(buzon)};
    service::Funciones::Opciones opciones;
    service::Funciones funciones{*cp.cuentas, externos ? *externos : docs, correo, opciones};
    QHostAddress remitente;   // where the calls come from (none: in-process)

    static service::ConfigCorreo configCorreo(const QTemporaryDir &d)
    {
        service::ConfigCorreo c;
        c.carpetaDesarrollo = d.path().toStdString();
        return c;
    }

    service::RespuestaFuncion llamar(const char *nombre, nlohmann::json datos, const std::string &uid = {})
    {
        service::LlamadaFuncion ll;
        ll.nombre = QString::fromLatin1(nombre);
        ll.datos = std::move(datos);
        ll.identidad = uid.empty() ? service::Identidad::anonima() : service::Identidad::usuario(uid);
        if (!uid.empty()) // a caller who has just signed in
            ll.identidad.entradaMs = cp.reloj.ahora().toMSecsSinceEpoch();
        ll.remitente = remitente;
        return funciones.llamar(ll);
    }
    // The result of a call that must succeed (an empty object after a failed assertion).
    nlohmann::json ok(const char *nombre, nlohmann::json datos, const std::string &uid = {})
    {
        auto r = llamar(nombre, std::move(datos), uid);
        if (auto *e = std::get_if<service::ErrorFuncion>(&r)) {
            ADD_FAILURE() << nombre << " failed: " << e->estado.toStdString() << " " << e->mensaje.toStdString();
            return nlohmann::json::object();
        }
        return std::get<nlohmann::json>(r);
    }
    // The error of a call that must fail (status "OK" when it did not).
    service::ErrorFuncion error(const char *nombre, nlohmann::json datos, const std::string &uid = {})
    {
        auto r = llamar(nombre, std::move(datos), uid);
        if (auto *e = std::get_if<service::ErrorFuncion>(&r))
            return *e;
        return service::ErrorFuncion::de(QStringLiteral("OK"), QString::fromStdString(std::get<nlohmann::json>(r).dump()));
    }

    std::string alta(const std::string &correoDado, const std::string &clave = "secreto1")
    {
        auto s = cp.cuentas->crearConCorreo(correoDado, clave);
        EXPECT_TRUE(s.ok()) << correoDado;
        return s.valor.usuario.uid;
    }
    // The six-digit code of the last message sent to `para`; empty when none.
    std::string ultimoCodigo(const std::string &para) const { return ::ultimoCodigo(buzon, para); }
    std::optional<db::Document> doc(const std::string &ruta)
    {
        return *(externos ? externos : &docs)->leer(*db::Path::parse(ruta));
    }
    std::string texto(const std::string &ruta, const char *campo)
    {
        auto d = doc(ruta);
        const db::Value *v = d ? d->get(std::string_view(campo)) : nullptr;
        return v && v->isString() ? v->stringValue() : std::string();
    }
    std::vector<std::string> empresasDe(const std::string &uid)
    {
        std::vector<std::string> ids;
        auto d = doc("membresias/" + uid);
        const db::Value *v = d ? d->get(std::string_view("empresas")) : nullptr;
        if (v && v->isArray())
            for (const auto &e : v->arrayValue())
                if (const db::Value *id = e.get(std::string_view("id")))
                    ids.push_back(id->stringValue());
        return ids;
    }
};
