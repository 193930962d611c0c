// The PostgreSQL store's commits: a batch under the commit lock, its rows sent in pipelines, the
// write ids it answers repeats with, its entries in the change log and the commit itself.
#include "service/depositos/DepositoPostgres.h"

#include "service/depositos/AccesoPostgres.h"
#include "service/depositos/DepositoPostgresSql.h"
#include "platform/db/Binary.h"

#include <libpq-fe.h>

#include <algorithm>

namespace service {

using acceso_postgres::sinSaltoFinal;
using namespace deposito_postgres;

bool DepositoPostgres::empezar()
{
    if (m_enTransaccion)
        terminarLectura();
    if (!asegurarConexion())
        return false;
    // The lock before the first snapshot: the batch reads what every earlier commit left. One
    // round trip for the three statements: the lock is held from here to the commit.
    const char *inicio = "BEGIN ISOLATION LEVEL REPEATABLE READ; LOCK TABLE estado IN EXCLUSIVE MODE; "
                         "SELECT version, marca_s, marca_ns FROM estado";
    Resultado r{PQexec(m_conn, inicio)};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK && reconectarTrasFallo()) {
        PQclear(r.r);
        r.r = PQexec(m_conn, inicio);
    }
    m_enTransaccion = PQtransactionStatus(m_conn) != PQTRANS_IDLE;
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1) {
        fallo("empezar", r.r);
        deshacer();
        return false;
    }
    m_escribiendo = true;
    m_versionGlobal = std::strtoull(PQgetvalue(r.r, 0, 0), nullptr, 10);
    const db::Timestamp marca{std::strtoll(PQgetvalue(r.r, 0, 1), nullptr, 10),
                              int32_t(std::strtol(PQgetvalue(r.r, 0, 2), nullptr, 10))};
    if (m_ultimaMarca < marca)
        m_ultimaMarca = marca;
    return true;
}

bool DepositoPostgres::escribir(const FilaDocumento &f)
{
    const auto [padre, coleccion] = padreYColeccion(f.ruta);
    return encolar("escribir", Parametros()
                                   .texto(f.ruta)
                                   .texto(padre)
                                   .texto(coleccion)
                                   .binario(f.datos)
                                   .entero(f.creado.seconds)
                                   .entero(f.creado.nanos)
                                   .entero(f.actualizado.seconds)
                                   .entero(f.actualizado.nanos)
                                   .entero(int64_t(f.version)));
}

bool DepositoPostgres::borrar(std::string_view ruta)
{
    return encolar("borrar", Parametros().texto(ruta));
}

bool DepositoPostgres::encolar(const char *nombre, Parametros p)
{
    m_porEnviar.emplace_back(nombre, std::move(p));
    return true;
}

bool DepositoPostgres::enviarEscrituras()
{
    if (m_porEnviar.empty())
        return true;
    std::vector<std::pair<const char *, Parametros>> todo = std::move(m_porEnviar);
    m_porEnviar.clear();
    // A batch's rows go out together, in pipelines of a few hundred statements: one round trip
    // each, and never so many unread answers that the server would stop reading us.
    constexpr size_t kPorTanda = 256;
    for (size_t desde = 0; desde < todo.size(); desde += kPorTanda) {
        const size_t hasta = std::min(todo.size(), desde + kPorTanda);
        if (!enviarTanda(std::span(todo).subspan(desde, hasta - desde)))
            return false;
    }
    return true;
}

bool DepositoPostgres::enviarTanda(std::span<const std::pair<const char *, Parametros>> lote)
{
    if (!PQenterPipelineMode(m_conn)) {
        m_error = "escribir: " + sinSaltoFinal(PQerrorMessage(m_conn));
        return false;
    }
    size_t enviados = 0;
    for (const auto &[nombre, p] : lote) {
        std::vector<const char *> valores;
        std::vector<int> largos;
        for (size_t i = 0; i < p.valores.size(); ++i) {
            valores.push_back(p.nulos[i] ? nullptr : p.valores[i].data());
            largos.push_back(int(p.valores[i].size()));
        }
        if (!PQsendQueryPrepared(m_conn, nombre, int(valores.size()), valores.data(), largos.data(), p.formatos.data(),
                                 1))
            break;
        ++enviados;
    }
    bool bien = enviados == lote.size();
    if (!bien)
        m_error = "escribir: " + sinSaltoFinal(PQerrorMessage(m_conn));
    const bool sincronizado = PQpipelineSync(m_conn) == 1;
    bien = bien && sincronizado;
    // Each statement's results end with a null; the first failure says what went wrong (those
    // after it are reported as aborted by it).
    for (size_t i = 0; i < enviados; ++i) {
        while (PGresult *r = PQgetResult(m_conn)) {
            const ExecStatusType st = PQresultStatus(r);
            if (st != PGRES_COMMAND_OK && st != PGRES_PIPELINE_ABORTED && bien)
                bien = fallo("escribir", r);
            PQclear(r);
        }
    }
    if (sincronizado) {
        if (PGresult *r = PQgetResult(m_conn))   // PGRES_PIPELINE_SYNC
            PQclear(r);
    }
    if (bien && PQstatus(m_conn) != CONNECTION_OK) {
        bien = false;
        m_error = "escribir: " + sinSaltoFinal(PQerrorMessage(m_conn));
    }
    PQexitPipelineMode(m_conn);
    return bien;
}

std::optional<EscrituraAplicada> DepositoPostgres::buscarEscritura(std::string_view usuario, std::string_view id)
{
    if (!enviarEscrituras())
        return std::nullopt;
    Resultado r{ejecutar("buscarEscritura", Parametros().texto(usuario).texto(id))};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) == 0)
        return std::nullopt;
    EscrituraAplicada e;
    e.version = uint64_t(entero(r.r, 0, 0));
    e.hora = {entero(r.r, 0, 1), int32_t(entero(r.r, 0, 2))};
    e.respuesta = bytes(r.r, 0, 3);
    return e;
}

bool DepositoPostgres::anotarEscritura(std::string_view usuario, std::string_view id, const EscrituraAplicada &e)
{
    if (!enviarEscrituras())
        return false;
    {
        Resultado r{ejecutar("anotarEscritura", Parametros()
                                                    .texto(usuario)
                                                    .texto(id)
                                                    .entero(int64_t(e.version))
                                                    .entero(e.hora.seconds)
                                                    .entero(e.hora.nanos)
                                                    .binario(e.respuesta))};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            return false;
    }
    {
        Resultado r{ejecutar("recortarUsuario", Parametros().texto(usuario).entero(kEscriturasPorUsuario))};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            return false;
    }
    Resultado r{ejecutar("recortarViejas", Parametros().entero(e.hora.seconds - int64_t(kDiasEscrituras) * 86400))};
    return PQresultStatus(r.r) == PGRES_COMMAND_OK;
}

bool DepositoPostgres::anotarCambios(uint64_t version, const std::vector<db::DocumentUpdate> &cambios)
{
    for (size_t i = 0; i < cambios.size(); ++i) {
        const db::DocumentUpdate &u = cambios[i];
        Parametros p;
        p.entero(int64_t(version)).entero(int64_t(i)).texto(u.path.toString());
        if (u.document)
            p.binario(db::encodeBinary(u.document->fields()))
                .entero(u.document->createTime().seconds)
                .entero(u.document->createTime().nanos)
                .entero(u.document->updateTime().seconds)
                .entero(u.document->updateTime().nanos);
        else
            p.nulo().entero(0).entero(0).entero(0).entero(0);
        encolar("anotarCambio", std::move(p));
    }
    return enviarEscrituras();
}

bool DepositoPostgres::confirmar(uint64_t version)
{
    if (!m_enTransaccion) {
        m_error = "confirmar: no hay lote abierto";
        return false;
    }
    if (!enviarEscrituras())
        return false;
    if (version != m_versionGlobal + 1) {
        // This handle had not read every commit before numbering the batch.
        m_error = "confirmar: la versión " + std::to_string(version) + " no sigue a la " +
                  std::to_string(m_versionGlobal);
        return false;
    }
    // The counter, the wake-up of the other instances and the commit in one round trip (only
    // numbers of our own go into the text).
    const std::string fin = "UPDATE estado SET version = " + std::to_string(version) +
                            ", marca_s = " + std::to_string(m_ultimaMarca.seconds) +
                            ", marca_ns = " + std::to_string(m_ultimaMarca.nanos) + "; NOTIFY " + kCanal + "; COMMIT";
    if (!orden(fin.c_str())) {
        // A failed statement or COMMIT leaves the transaction aborted or ended.
        deshacer();
        return false;
    }
    m_enTransaccion = false;
    m_escribiendo = false;
    m_version = version;
    m_versionGlobal = version;
    m_posicion = version;
    return true;
}

void DepositoPostgres::deshacer()
{
    m_porEnviar.clear();
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
        Resultado r{PQexec(m_conn, "ROLLBACK")};
    }
    m_enTransaccion = false;
    m_escribiendo = false;
}

} // namespace service
