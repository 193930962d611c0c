#pragma once
// The authoritative document store, as the store thread (Motor) uses it: documents, write ids,
// the commit sequence and the last commit time. Two implementations: DepositoSqlite (one file,
// one process: the default, and the app's embedded service) and DepositoPostgres (a database
// shared by several `tandelo-servicio` instances). One handle is used by one thread at a time
// (the store thread of `Servicio`); not thread-safe on its own.
//
// A batch is one transaction of the store (empezar … confirmar), so a crash leaves all of it or
// none. Each store numbers its schema and migrates it forward on open; a schema made by a
// newer version is refused and left untouched.
#include "platform/db/Document.h"
#include "platform/db/Timestamp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

// A commit applied under a client's write id: what it answered, to answer a resend the same way.
struct EscrituraAplicada {
    uint64_t version = 0;
    db::Timestamp hora;
    std::string respuesta;    // the acknowledged documents, as the service encoded them
};

struct FilaDocumento {
    std::string ruta;         // "empresas/e1/chats/c1"
    std::string datos;        // encoded fields
    db::Timestamp creado;
    db::Timestamp actualizado;
    uint64_t version = 0;     // commit sequence number that last wrote the document
    friend bool operator==(const FilaDocumento &, const FilaDocumento &) = default;
};

// A commit made through another handle of the same shared store (another instance), as this
// handle learns of it: its sequence number and the final state of each path it touched.
struct CommitAjeno {
    uint64_t version = 0;
    std::vector<db::DocumentUpdate> cambios;
};

class Deposito {
public:
    // The schema version of the SQLite file this code writes; files with a higher user_version
    // are refused.
    static constexpr int kVersionEsquema = 3;
    // The largest document, as encoded fields (`FilaDocumento::datos`), a commit may write:
    // 1 MiB, as hosted document stores allow. A larger one fails the commit with
    // InvalidArgument (3); documents already stored larger stay readable and deletable.
    static constexpr size_t kMaximoDocumento = 1024 * 1024;
    static constexpr int kEscriturasPorUsuario = 1000;
    static constexpr int kDiasEscrituras = 7;

    virtual ~Deposito() = default;
    Deposito(const Deposito &) = delete;
    Deposito &operator=(const Deposito &) = delete;

    // Opens (creating when missing) and migrates the SQLite file (see DepositoSqlite). On
    // failure returns nothing and sets `error` to a sentence for the person running the service.
    static std::unique_ptr<Deposito> abrir(const std::string &archivo, std::string &error);

    virtual std::optional<FilaDocumento> leer(std::string_view ruta) = 0;
    // The documents at `rutas` that exist, in any order: one look at the store for all of them
    // where it can (this default reads them one by one). `fn` returns false to stop.
    virtual void leerVarios(const std::vector<std::string> &rutas, const std::function<bool(FilaDocumento &&)> &fn)
    {
        for (const std::string &r : rutas) {
            std::optional<FilaDocumento> f = leer(r);
            if (!f && !m_error.empty())
                return;
            if (f && !fn(std::move(*f)))
                return;
        }
    }
    // Every document directly in collection `padre`, in path order. `fn` returns false to stop.
    virtual void recorrerColeccion(std::string_view padre, const std::function<bool(FilaDocumento &&)> &fn) = 0;
    // How many documents are directly in collection `padre` (the store counts them in its index;
    // this default walks them).
    virtual std::size_t contarColeccion(std::string_view padre)
    {
        std::size_t n = 0;
        recorrerColeccion(padre, [&](FilaDocumento &&) { return ++n, true; });
        return n;
    }
    // How many documents each collection of `padres` holds, in the same order: one look at the
    // store for all of them where it can (this default counts them one by one).
    virtual std::vector<std::size_t> contarColecciones(const std::vector<std::string> &padres)
    {
        std::vector<std::size_t> r;
        r.reserve(padres.size());
        for (const std::string &p : padres)
            r.push_back(contarColeccion(p));
        return r;
    }
    // Every document of every collection whose id is `coleccion`, in path order.
    virtual void recorrerGrupo(std::string_view coleccion, const std::function<bool(FilaDocumento &&)> &fn) = 0;

    // Writes. Between empezar() and confirmar()/deshacer() nothing is visible to readers
    // of other connections; a failure inside returns false with `error()` set. empezar() also
    // brings version() and ultimaMarca() up to the shared store's, so that the batch's number
    // and time follow every commit made before it by anyone.
    virtual bool empezar() = 0;
    virtual bool escribir(const FilaDocumento &fila) = 0;
    virtual bool borrar(std::string_view ruta) = 0;
    // Write ids (inside empezar … confirmar). A client's retry of a batch carries the id of the
    // first attempt; the service answers it from here instead of applying it again.
    virtual std::optional<EscrituraAplicada> buscarEscritura(std::string_view usuario, std::string_view id) = 0;
    // Records `id` for `usuario` and trims the table: ids of a user beyond the newest
    // kEscriturasPorUsuario, and any older than kDiasEscrituras days before `e.hora`, go.
    virtual bool anotarEscritura(std::string_view usuario, std::string_view id, const EscrituraAplicada &e) = 0;
    // Records the final state of each path the batch touched, for the other handles of a shared
    // store (nothing to do for a store of one process).
    virtual bool anotarCambios(uint64_t version, const std::vector<db::DocumentUpdate> &cambios)
    {
        (void)version;
        (void)cambios;
        return true;
    }

    // Stores the new commit sequence number with the batch and commits. false with
    // conflicto() when the store refused the batch because a concurrent one changed what it
    // read (a shared store only): nothing was written, the caller may try again.
    virtual bool confirmar(uint64_t version) = 0;
    virtual void deshacer() = 0;
    bool conflicto() const { return m_conflicto; }

    // Reads that must see one state of the store (a listen's first result together with the
    // commits it follows from): between empezarLectura() and terminarLectura() every read sees
    // the same committed state, and pendientes() returns the commits up to it.
    virtual bool empezarLectura() { return true; }
    virtual void terminarLectura() {}
    // The commits of other handles after version(), in order; version() moves past them.
    virtual std::vector<CommitAjeno> pendientes() { return {}; }
    // Tells (from any thread) that pendientes() may have something: set once, before the store
    // thread starts. Only a wake-up: it may come more than once, or late.
    virtual void alAviso(std::function<void()> aviso) { (void)aviso; }
    // The oldest version a listen may resume from without a full first result (0: any).
    virtual uint64_t horizonte() const { return 0; }
    // True when commits of others after version() were pruned before this handle read them:
    // what it routed is no longer exact. ponerAlDia() jumps to the newest commit.
    virtual bool desfasado() const { return false; }
    virtual void ponerAlDia() {}

    // The sequence number of the last commit this handle knows of (0 for a new store).
    uint64_t version() const { return m_version; }
    // The newest commit time stored, so that commit times never go backwards across restarts.
    db::Timestamp ultimaMarca() const { return m_ultimaMarca; }
    void recordarMarca(db::Timestamp m) { m_ultimaMarca = m; }
    const std::string &error() const { return m_error; }
    void limpiarError()
    {
        m_error.clear();
        m_conflicto = false;
    }

    // Parent collection and collection id of a document path ("a/b/c/d" → "a/b/c", "c").
    static std::pair<std::string_view, std::string_view> padreYColeccion(std::string_view ruta);

protected:
    Deposito() = default;

    uint64_t m_version = 0;
    db::Timestamp m_ultimaMarca;
    std::string m_error;
    bool m_conflicto = false;
};

} // namespace service
