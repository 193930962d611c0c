#pragma once
// A small service of its own over an in-memory document map, and the transport that talks to it
// inside this process: for tests and benchmarks that need a service without the real one (several
// clients on one ServidorMemoria see each other's writes). GUI thread only.
//
// The transport follows the Transporte contract: answers arrive from the event loop, in order;
// `desconectar()` makes everything in flight fail with Unavailable until `conectar()`.
#include "platform/cliente/Transporte.h"
#include "platform/db/DocumentMap.h"
#include "platform/db/QueryView.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace db {

class TransporteMemoria;

class ServidorMemoria : public QObject {
    Q_OBJECT
public:
    // The access rule: an error refuses. `uid` is the token as given (empty: nobody).
    using Regla = std::function<std::optional<Error>(const std::string &uid, const Path &path, bool escritura)>;

    DocumentMap &documentos() { return m_docs; }
    void fijarRegla(Regla r) { m_regla = std::move(r); }
    std::uint64_t commits() const { return m_commits; }

    // Called by the transports.
    std::optional<Error> comprobar(const std::string &uid, const Path &path, bool escritura) const;
    // A commit with a write id already applied for `uid` gets the first answer again.
    Result<std::vector<DocumentUpdate>> confirmar(const std::string &uid, const Transaction &tx,
                                                  const std::string &idEscritura = {});
    void unir(TransporteMemoria *t) { m_transportes.insert(t); }
    void separar(TransporteMemoria *t) { m_transportes.erase(t); }

private:
    DocumentMap m_docs;
    Regla m_regla;
    std::set<TransporteMemoria *> m_transportes;
    std::uint64_t m_commits = 0;
    std::map<std::pair<std::string, std::string>, std::vector<DocumentUpdate>> m_aplicadas;
};

class TransporteMemoria : public QObject, public Transporte {
    Q_OBJECT
public:
    explicit TransporteMemoria(ServidorMemoria &servidor, bool conectadoAlIniciar = true);
    ~TransporteMemoria() override;

    void desconectar();
    void conectar();
    // Requests seen by the service (reads, queries, counts, commits, listens).
    int peticiones() const { return m_peticiones; }
    // Fault injection: the next commit is applied by the service, then the connection drops
    // before its answer arrives (the caller gets Unavailable).
    void perderProximoAcuse() { m_perderAcuse = true; }
    // A query listen that comes back with the resume point of the last commit (nothing written
    // since) is answered as the real service answers it: the result's paths, and in full only
    // the documents the client does not say it holds. Off by default: every listen restarts.
    void reanudarEscuchas(bool si) { m_reanudar = si; }

    void iniciar(Receptor *receptor) override;
    bool conectado() const override { return m_conectado; }
    void fijarToken(std::string token) override { m_uid = std::move(token); }
    void leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin) override;
    void consultar(const Query &consulta, std::function<void(Result<std::vector<Document>>)> fin) override;
    void contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin) override;
    void confirmar(const Transaction &tx, std::function<void(Result<std::vector<DocumentUpdate>>)> fin,
                   const std::string &idEscritura) override;
    void escuchar(int objetivo, const Objetivo &que, const Reanudacion &reanudacion) override;
    void dejarDeEscuchar(int objetivo) override;

    // From the service: documents changed by a commit.
    void difundir(const std::vector<DocumentUpdate> &cambios);

private:
    struct Escucha {
        Objetivo que;
        std::unique_ptr<QueryView> vista;
    };
    // Runs `trabajo` from the event loop if the connection is still the same one, else `caida`.
    void luego(std::function<void()> trabajo, std::function<void()> caida);

    ServidorMemoria &m_servidor;
    Receptor *m_receptor = nullptr;
    bool m_conectado = false;
    bool m_conectarAlIniciar;
    std::uint64_t m_conexion = 0;
    std::string m_uid;
    std::map<int, Escucha> m_escuchas;
    int m_peticiones = 0;
    bool m_perderAcuse = false;
    bool m_reanudar = false;
};

} // namespace db
