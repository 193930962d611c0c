#pragma once
// The authoritative document store on SQLite (WAL). Rows are documents in a rowid table,
// indexed by path, by parent collection (collection queries) and by collection id
// (collection-group queries); the fields are the engine's compact binary encoding, stored
// last in the row so that large bodies never slow the lookup of other documents. One connection, used by one thread
// at a time (the store thread of `Servicio`); not thread-safe on its own.
//
// A batch is one SQLite transaction (empezar … confirmar), so a crash leaves all of it or
// none. The schema is numbered with PRAGMA user_version and migrated forward on open; a
// file made by a newer version is refused and left untouched.
#include "platform/db/Timestamp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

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

class Deposito {
public:
    // The schema version this code writes; files with a higher user_version are refused.
    static constexpr int kVersionEsquema = 3;
    // The largest document, as encoded fields (`FilaDocumento::datos`), a commit may write:
    // 1 MiB, as hosted document stores allow. A larger one fails the commit with
    // InvalidArgument (3); documents already stored larger stay readable and deletable.
    static constexpr size_t kMaximoDocumento = 1024 * 1024;

    ~Deposito();
    Deposito(const Deposito &) = delete;
    Deposito &operator=(const Deposito &) = delete;

    // Opens (creating when missing) and migrates the file. The file is created owner-only
    // (0600) before SQLite opens it, so its -wal and -shm files are too; an existing file, -wal
    // or -shm open to others is made 0600. On failure returns nothing and sets `error` to a
    // sentence for the person running the service.
    static std::unique_ptr<Deposito> abrir(const std::string &archivo, std::string &error);

    std::optional<FilaDocumento> leer(std::string_view ruta);
    // Every document directly in collection `padre`, in path order. `fn` returns false to stop.
    void recorrerColeccion(std::string_view padre, const std::function<bool(FilaDocumento &&)> &fn);
    // Every document of every collection whose id is `coleccion`, in path order.
    void recorrerGrupo(std::string_view coleccion, const std::function<bool(FilaDocumento &&)> &fn);

    // Writes. Between empezar() and confirmar()/deshacer() nothing is visible to readers
    // of other connections; a failure inside returns false with `error()` set.
    bool empezar();
    bool escribir(const FilaDocumento &fila);
    bool borrar(std::string_view ruta);
    // Write ids (inside empezar … confirmar). A client's retry of a batch carries the id of the
    // first attempt; the service answers it from here instead of applying it again.
    std::optional<EscrituraAplicada> buscarEscritura(std::string_view usuario, std::string_view id);
    // Records `id` for `usuario` and trims the table: ids of a user beyond the newest
    // kEscriturasPorUsuario, and any older than kDiasEscrituras days before `e.hora`, go.
    bool anotarEscritura(std::string_view usuario, std::string_view id, const EscrituraAplicada &e);
    static constexpr int kEscriturasPorUsuario = 1000;
    static constexpr int kDiasEscrituras = 7;

    // Stores the new commit sequence number with the batch and commits.
    bool confirmar(uint64_t version);
    void deshacer();

    // The sequence number of the last commit (0 for a new file).
    uint64_t version() const { return m_version; }
    // The newest commit time stored, so that commit times never go backwards across restarts.
    db::Timestamp ultimaMarca() const { return m_ultimaMarca; }
    void recordarMarca(db::Timestamp m) { m_ultimaMarca = m; }
    const std::string &error() const { return m_error; }
    void limpiarError() { m_error.clear(); }

    // Parent collection and collection id of a document path ("a/b/c/d" → "a/b/c", "c").
    static std::pair<std::string_view, std::string_view> padreYColeccion(std::string_view ruta);

private:
    Deposito() = default;
    bool preparar();
    bool migrar(std::string &error);
    bool fallo(const char *que);
    void recorrer(sqlite3_stmt *st, std::string_view clave, const std::function<bool(FilaDocumento &&)> &fn);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_leer = nullptr;
    sqlite3_stmt *m_coleccion = nullptr;
    sqlite3_stmt *m_grupo = nullptr;
    sqlite3_stmt *m_escribir = nullptr;
    sqlite3_stmt *m_borrar = nullptr;
    sqlite3_stmt *m_guardarEstado = nullptr;
    sqlite3_stmt *m_buscarEscritura = nullptr;
    sqlite3_stmt *m_anotarEscritura = nullptr;
    sqlite3_stmt *m_recortarUsuario = nullptr;
    sqlite3_stmt *m_recortarViejas = nullptr;
    sqlite3_stmt *m_empezar = nullptr;
    sqlite3_stmt *m_confirmar = nullptr;
    sqlite3_stmt *m_deshacer = nullptr;
    uint64_t m_version = 0;
    db::Timestamp m_ultimaMarca;
    std::string m_error;
};

} // namespace service
