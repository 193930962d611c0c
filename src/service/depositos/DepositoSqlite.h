#pragma once
// The document store on one SQLite file (WAL). Rows are documents in a rowid table, indexed by
// path, by parent collection (collection queries) and by collection id (collection-group
// queries); the fields are the engine's compact binary encoding, stored last in the row so that
// large bodies never slow the lookup of other documents. One connection.
//
// The schema is numbered with PRAGMA user_version and migrated forward on open; a file made by
// a newer version is refused and left untouched. Checkpoints of the log run on a thread of their
// own, with a second connection (VolcadorWal).
#include "service/depositos/Deposito.h"
#include "service/depositos/VolcadorWal.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace service {

class DepositoSqlite final : public Deposito {
public:
    ~DepositoSqlite() override;

    // Opens (creating when missing) and migrates the file. The file is created owner-only
    // (0600) before SQLite opens it, so its -wal and -shm files are too; an existing file, -wal
    // or -shm open to others is made 0600.
    static std::unique_ptr<DepositoSqlite> abrir(const std::string &archivo, std::string &error);

    std::optional<FilaDocumento> leer(std::string_view ruta) override;
    void recorrerColeccion(std::string_view padre, const std::function<bool(FilaDocumento &&)> &fn) override;
    void recorrerGrupo(std::string_view coleccion, const std::function<bool(FilaDocumento &&)> &fn) override;
    std::size_t contarColeccion(std::string_view padre) override;
    bool empezar() override;
    bool escribir(const FilaDocumento &fila) override;
    bool borrar(std::string_view ruta) override;
    std::optional<EscrituraAplicada> buscarEscritura(std::string_view usuario, std::string_view id) override;
    bool anotarEscritura(std::string_view usuario, std::string_view id, const EscrituraAplicada &e) override;
    bool confirmar(uint64_t version) override;
    void deshacer() override;

private:
    DepositoSqlite() = default;
    bool preparar();
    bool migrar(std::string &error);
    bool fallo(const char *que);
    void recorrer(sqlite3_stmt *st, std::string_view clave, const std::function<bool(FilaDocumento &&)> &fn);

    sqlite3 *m_db = nullptr;
    std::unique_ptr<VolcadorWal> m_volcador;   // checkpoints off the store thread
    sqlite3_stmt *m_leer = nullptr;
    sqlite3_stmt *m_coleccion = nullptr;
    sqlite3_stmt *m_contar = nullptr;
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
};

} // namespace service
