/*
 * Keeps the documents, the commit counter and the record of applied writes in one SQLite file,
 * through statements prepared once and reused. Opening goes in stages: file permissions, schema
 * number, content check, WAL, migration and preparation, and a failure at one of them gives up the
 * store. A batch is empezar(), then escribir(), borrar() and anotarEscritura(), and finally
 * confirmar() or deshacer(). The counter and the last time mark live in memory, loaded by
 * preparar() and saved by confirmar() in the batch's own transaction. Statement failures leave
 * their text in m_error.
 */
#include "service/depositos/DepositoSqlite.h"

#include "service/depositos/ArchivoSqlite.h"
#include "service/CarpetaDatos.h"
#include "service/depositos/VolcadorWal.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace service {

namespace {

// Schema steps: entry i takes a file from user_version i to i + 1. Append, never edit.
constexpr std::array<const char *, Deposito::kVersionEsquema> kMigraciones = {
    R"sql(
    CREATE TABLE documentos(
        ruta TEXT PRIMARY KEY NOT NULL,
        padre TEXT NOT NULL,
        coleccion TEXT NOT NULL,
        datos BLOB NOT NULL,
        creado_s INTEGER NOT NULL,
        creado_ns INTEGER NOT NULL,
        actualizado_s INTEGER NOT NULL,
        actualizado_ns INTEGER NOT NULL,
        version INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE INDEX documentos_por_padre ON documentos(padre, ruta);
    CREATE INDEX documentos_por_coleccion ON documentos(coleccion, ruta);
    CREATE TABLE estado(clave TEXT PRIMARY KEY NOT NULL, entero INTEGER NOT NULL) WITHOUT ROWID;
    INSERT INTO estado VALUES ('version', 0), ('marca_s', 0), ('marca_ns', 0);
    )sql",
    // Write ids of applied commits, per user, so that a resent batch is answered, not reapplied.
    R"sql(
    CREATE TABLE escrituras(
        usuario TEXT NOT NULL,
        id TEXT NOT NULL,
        version INTEGER NOT NULL,
        hora_s INTEGER NOT NULL,
        hora_ns INTEGER NOT NULL,
        respuesta BLOB NOT NULL,
        PRIMARY KEY(usuario, id)
    ) WITHOUT ROWID;
    CREATE INDEX escrituras_por_version ON escrituras(usuario, version);
    CREATE INDEX escrituras_por_hora ON escrituras(hora_s);
    )sql",
    // Bodies out of the key b-trees. In a WITHOUT ROWID table every row is a key, and a key
    // that spills to overflow pages is read whole each time a lookup compares against it:
    // a few large documents slowed every read. Rowid tables keep the lookups on small index
    // entries and integer keys; the body is the last column, so the other columns of a row
    // are read without walking its overflow pages.
    R"sql(
    CREATE TABLE documentos_3(
        id INTEGER PRIMARY KEY,
        ruta TEXT NOT NULL,
        padre TEXT NOT NULL,
        coleccion TEXT NOT NULL,
        creado_s INTEGER NOT NULL,
        creado_ns INTEGER NOT NULL,
        actualizado_s INTEGER NOT NULL,
        actualizado_ns INTEGER NOT NULL,
        version INTEGER NOT NULL,
        datos BLOB NOT NULL
    );
    INSERT INTO documentos_3(ruta, padre, coleccion, creado_s, creado_ns, actualizado_s, actualizado_ns, version, datos)
        SELECT ruta, padre, coleccion, creado_s, creado_ns, actualizado_s, actualizado_ns, version, datos
        FROM documentos ORDER BY ruta;
    DROP TABLE documentos;
    ALTER TABLE documentos_3 RENAME TO documentos;
    CREATE UNIQUE INDEX documentos_por_ruta ON documentos(ruta);
    CREATE INDEX documentos_por_padre ON documentos(padre, ruta);
    CREATE INDEX documentos_por_coleccion ON documentos(coleccion, ruta);
    CREATE TABLE escrituras_3(
        n INTEGER PRIMARY KEY,
        usuario TEXT NOT NULL,
        id TEXT NOT NULL,
        version INTEGER NOT NULL,
        hora_s INTEGER NOT NULL,
        hora_ns INTEGER NOT NULL,
        respuesta BLOB NOT NULL
    );
    INSERT INTO escrituras_3(usuario, id, version, hora_s, hora_ns, respuesta)
        SELECT usuario, id, version, hora_s, hora_ns, respuesta FROM escrituras ORDER BY usuario, version;
    DROP TABLE escrituras;
    ALTER TABLE escrituras_3 RENAME TO escrituras;
    CREATE UNIQUE INDEX escrituras_por_id ON escrituras(usuario, id);
    CREATE INDEX escrituras_por_version ON escrituras(usuario, version);
    CREATE INDEX escrituras_por_hora ON escrituras(hora_s);
    )sql",
};

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must outlive the step.
// Callers declare a Reinicio first, which drops the binding when they return. Parameters count
// from 1, unlike result columns, which count from 0.
void texto(sqlite3_stmt *st, int i, std::string_view v)
{
    sqlite3_bind_text(st, i, v.data(), int(v.size()), SQLITE_STATIC);
}

// Reads columns by position, in the order of kCampos in preparar(); changing one means changing
// the other. Text and blob are copied because SQLite's pointers last only until the next step or
// reset.
FilaDocumento filaDe(sqlite3_stmt *st)
{
    FilaDocumento f;
    f.ruta.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
    const void *d = sqlite3_column_blob(st, 1);
    f.datos.assign(static_cast<const char *>(d), size_t(sqlite3_column_bytes(st, 1)));
    f.creado = {sqlite3_column_int64(st, 2), int32_t(sqlite3_column_int(st, 3))};
    f.actualizado = {sqlite3_column_int64(st, 4), int32_t(sqlite3_column_int(st, 5))};
    f.version = uint64_t(sqlite3_column_int64(st, 6));
    return f;
}

// SQLite gives a database's -wal and -shm files the mode of the main file: the main file is
// created owner-only before SQLite opens it. Files left open to others (by an older version,
// or a crash before a clean close removed -wal and -shm) are made owner-only as well.
bool hacerPrivado(const std::string &archivo, std::string &error)
{
    // The 0600 applies only when this call creates the file; one that already exists keeps its
    // mode, which is why it is checked below.
    const int fd = ::open(archivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "No se pudo abrir el archivo de datos " + archivo + ": " + motivoDelSistema(errno) + ".";
        return false;
    }
    struct stat st {};
    // The mask picks the group and other bits: 0644 & 077 is 044, so the file is tightened, while
    // 0600 gives 0 and is left alone. A failed change of mode does not stop the opening.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    ::close(fd);
    for (const char *sufijo : {"-wal", "-shm"}) {
        const std::string otro = archivo + sufijo;
        // lstat() does not follow symbolic links, so a link with one of these names is not a
        // regular file and is passed over, as is a missing file.
        if (::lstat(otro.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(otro.c_str(), 0600);
    }
    return true;
}

// Returns a shared statement to its initial state on every way out of a method. Without the reset
// a select left halfway would keep its read transaction open, and a write statement could not take
// new values. Clearing the bindings drops pointers to text that the caller is about to release.
// Results are copied into the return value before this runs.
struct Reinicio {
    sqlite3_stmt *st;
    ~Reinicio()
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

} // namespace

// The order matters: the m_volcador object was installed on m_db and goes first, then the
// statements, then the connection. Finalizing a null statement does nothing, so this also serves a
// store whose opening stopped halfway.
DepositoSqlite::~DepositoSqlite()
{
    m_volcador.reset();
    for (sqlite3_stmt *st : {m_leer, m_coleccion, m_contar, m_grupo, m_escribir, m_borrar, m_guardarEstado, m_buscarEscritura,
                             m_anotarEscritura, m_recortarUsuario, m_recortarViejas, m_empezar, m_confirmar,
                             m_deshacer})
        sqlite3_finalize(st);
    if (m_db)
        sqlite3_close_v2(m_db);
}

// Returns null with error filled in on failure. The unique_ptr owns the store from the start, so
// the early returns close the connection and finalize whatever was prepared.
std::unique_ptr<DepositoSqlite> DepositoSqlite::abrir(const std::string &archivo, std::string &error)
{
    if (!hacerPrivado(archivo, error))
        return nullptr;
    std::unique_ptr<DepositoSqlite> d(new DepositoSqlite);
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use this
    // handle at the same time.
    const int rc = sqlite3_open_v2(archivo.c_str(), &d->m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally gives a handle even when opening fails, and its message is the more
        // detailed one. Without a handle, only the code can be put into words.
        error = "No se pudo abrir el archivo de datos " + archivo + ": " +
                (d->m_db ? sqlite3_errmsg(d->m_db) : sqlite3_errstr(rc)) + ".";
        return nullptr;
    }
    sqlite3_extended_result_codes(d->m_db, 1);
    // A lock held by another connection is waited for up to 5000 ms before a statement fails as
    // busy.
    sqlite3_busy_timeout(d->m_db, 5000);

    auto danado = [&](const std::string &detalle) { error = textoArchivoDanado("datos", archivo, detalle); };

    // A file that is not a database at all fails on its first read, before any change.
    sqlite3_stmt *st = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(d->m_db, "PRAGMA user_version", -1, &st, nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_ROW) {
        const int code = sqlite3_errcode(d->m_db);
        danado(sqlite3_errmsg(d->m_db));
        // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
        // 779 & 0xff is 11, SQLITE_CORRUPT. Only those two primary codes keep the damaged-file
        // text; a busy file or a read error says nothing about the content, so it gets a plain
        // message.
        if ((code & 0xff) != SQLITE_NOTADB && (code & 0xff) != SQLITE_CORRUPT)
            error = "No se pudo leer el archivo de datos " + archivo + ": " + sqlite3_errmsg(d->m_db) + ".";
        sqlite3_finalize(st);
        return nullptr;
    }
    version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);

    if (version > kVersionEsquema) {
        error = "El archivo de datos " + archivo + " es de una versión más nueva de Tandelo (esquema " +
                std::to_string(version) + "; esta versión llega hasta el " + std::to_string(kVersionEsquema) +
                "). No se ha modificado: actualiza Tandelo para abrirlo.";
        return nullptr;
    }

    // Only now the content: a newer schema may not even parse here, and is refused as such.
    if (const std::string problema = problemaDeArchivo(d->m_db); !problema.empty()) {
        danado(problema);
        return nullptr;
    }

    // WAL: readers never block the writer and a commit is one append to the log. NORMAL
    // synchronisation keeps every commit atomic across a crash of the process; only an
    // operating-system crash may lose the last commits (never half of one).
    char *msg = nullptr;
    // Run before migrar() because SQLite can't switch a database into WAL inside a transaction.
    // The synchronous and foreign_keys settings belong to the connection, so they are set at each
    // opening.
    if (sqlite3_exec(d->m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;",
                     nullptr, nullptr, &msg) != SQLITE_OK) {
        danado(msg ? msg : "?");
        sqlite3_free(msg);
        return nullptr;
    }

    // Migration comes first because the statements name tables and columns that the steps create.
    // migrar() writes error itself while preparar() leaves its text in m_error, and the empty test
    // tells them apart; it relies on the caller passing in an empty error.
    if (!d->migrar(error) || !d->preparar()) {
        if (error.empty())
            error = "No se pudo preparar el archivo de datos " + archivo + ": " + d->m_error + ".";
        return nullptr;
    }
    // The log is copied back into the file, and both synced, on a thread of its own: the store
    // thread's commits never wait for the disk (VolcadorWal.h).
    d->m_volcador = VolcadorWal::instalar(d->m_db, archivo);
    return d;
}

// user_version is 0 in a new file and is the index of the first step to run: a file at 1 begins
// with kMigraciones[1], the step that creates escrituras.
bool DepositoSqlite::migrar(std::string &error)
{
    int version = 0;
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // The usual case on opening, which avoids taking the write lock.
    if (version == kVersionEsquema)
        return true;
    char *msg = nullptr;
    // All steps in one transaction: a crash mid-migration leaves the old schema intact.
    std::string sql = "BEGIN IMMEDIATE;";
    for (int v = version; v < kVersionEsquema; ++v)
        sql += kMigraciones[size_t(v)];
    // user_version is part of the database, so it commits or rolls back with the steps, and the
    // number matches the tables after a crash.
    sql += "PRAGMA user_version=" + std::to_string(kVersionEsquema) + "; COMMIT;";
    // sqlite3_exec() stops at the first statement that fails, before the COMMIT at the end, so the
    // transaction may still be open and needs the ROLLBACK. The message is copied into error
    // before it is freed.
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        error = std::string("No se pudo actualizar el esquema del archivo de datos: ") + (msg ? msg : "?") + ".";
        sqlite3_free(msg);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

// Compiles the statements that the other methods share, then loads the saved state. It stops at
// the first failure, leaving the remaining pointers for the destructor to skip.
bool DepositoSqlite::preparar()
{
    auto p = [&](const char *sql, sqlite3_stmt **st) {
        // The PERSISTENT flag tells SQLite that the statement will be kept for a long time, so
        // that it takes its memory from the general heap and not from the small lookaside pool.
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK)
            return fallo("preparar");
        return true;
    };
    // The column order filaDe() relies on, shared by the three selects that feed it.
    constexpr const char *kCampos =
        "ruta, datos, creado_s, creado_ns, actualizado_s, actualizado_ns, version FROM documentos ";
    const std::string leer = std::string("SELECT ") + kCampos + "WHERE ruta = ?1";
    const std::string coleccion = std::string("SELECT ") + kCampos + "WHERE padre = ?1 ORDER BY ruta";
    const std::string grupo = std::string("SELECT ") + kCampos + "WHERE coleccion = ?1 ORDER BY ruta";
    // On an existing path the insert turns into an update that leaves padre and coleccion alone,
    // since both are derived from ruta. The update of estado touches all its rows in one pass, and
    // its ELSE stands for marca_ns: a further key in that table would be given the nanoseconds
    // unless it got its own WHEN.
    if (!p(leer.c_str(), &m_leer) || !p(coleccion.c_str(), &m_coleccion) || !p(grupo.c_str(), &m_grupo) ||
        !p("SELECT COUNT(*) FROM documentos WHERE padre = ?1", &m_contar) ||
        !p("INSERT INTO documentos(ruta, padre, coleccion, datos, creado_s, creado_ns, actualizado_s, "
           "actualizado_ns, version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(ruta) DO UPDATE SET "
           "datos = excluded.datos, creado_s = excluded.creado_s, creado_ns = excluded.creado_ns, "
           "actualizado_s = excluded.actualizado_s, actualizado_ns = excluded.actualizado_ns, "
           "version = excluded.version",
           &m_escribir) ||
        !p("DELETE FROM documentos WHERE ruta = ?1", &m_borrar) ||
        !p("UPDATE estado SET entero = CASE clave WHEN 'version' THEN ?1 WHEN 'marca_s' THEN ?2 ELSE ?3 END",
           &m_guardarEstado) ||
        !p("SELECT version, hora_s, hora_ns, respuesta FROM escrituras WHERE usuario = ?1 AND id = ?2",
           &m_buscarEscritura) ||
        !p("INSERT OR REPLACE INTO escrituras(usuario, id, version, hora_s, hora_ns, respuesta) "
           "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
           &m_anotarEscritura) ||
        !p("DELETE FROM escrituras WHERE usuario = ?1 AND version <= (SELECT version FROM escrituras "
           "WHERE usuario = ?1 ORDER BY version DESC LIMIT 1 OFFSET ?2)",
           &m_recortarUsuario) ||
        !p("DELETE FROM escrituras WHERE hora_s < ?1", &m_recortarViejas) ||
        !p("BEGIN IMMEDIATE", &m_empezar) || !p("COMMIT", &m_confirmar) || !p("ROLLBACK", &m_deshacer))
        return false;

    // Needed once per opening, so it is not kept. After this the members are the working copy, and
    // confirmar() writes them back.
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT clave, entero FROM estado", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string clave = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        const int64_t v = sqlite3_column_int64(st, 1);
        if (clave == "version")
            m_version = uint64_t(v);
        else if (clave == "marca_s")
            m_ultimaMarca.seconds = v;
        else if (clave == "marca_ns")
            m_ultimaMarca.nanos = int32_t(v);
    }
    sqlite3_finalize(st);
    return true;
}

// Always returns false, so callers can write "step == SQLITE_DONE || fallo(...)". sqlite3_errmsg()
// describes the latest call on the connection, so this must come straight after the one that
// failed. Nothing here clears m_error after a later success.
bool DepositoSqlite::fallo(const char *que)
{
    m_error = std::string(que) + ": " + sqlite3_errmsg(m_db);
    return false;
}

// Empty both when the path has no document and when the read fails; only the failure writes
// m_error.
std::optional<FilaDocumento> DepositoSqlite::leer(std::string_view ruta)
{
    Reinicio r{m_leer};
    texto(m_leer, 1, ruta);
    const int rc = sqlite3_step(m_leer);
    if (rc == SQLITE_ROW)
        return filaDe(m_leer);
    if (rc != SQLITE_DONE)
        fallo("leer");
    return std::nullopt;
}

// Hands over rows one at a time, so a large collection is not held in memory. The statement stays
// active while fn runs: fn must not start another walk or read that uses the same one, since that
// would rebind and reset it under this loop.
void DepositoSqlite::recorrer(sqlite3_stmt *st, std::string_view clave, const std::function<bool(FilaDocumento &&)> &fn)
{
    Reinicio r{st};
    texto(st, 1, clave);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Stopping early at the caller's request is not an error; the guard resets the half-read
        // statement.
        if (!fn(filaDe(st)))
            return;
    }
    if (rc != SQLITE_DONE)
        fallo("recorrer");
}

void DepositoSqlite::recorrerColeccion(std::string_view padre, const std::function<bool(FilaDocumento &&)> &fn)
{
    recorrer(m_coleccion, padre, fn);
}

// Counts in SQL, without loading the bodies, and the index on (padre, ruta) serves the search. A
// failure is recorded in m_error even though the fallback may still give a count.
std::size_t DepositoSqlite::contarColeccion(std::string_view padre)
{
    Reinicio r{m_contar};
    texto(m_contar, 1, padre);
    if (sqlite3_step(m_contar) != SQLITE_ROW) {
        fallo("contar");
        return Deposito::contarColeccion(padre);   // walked instead
    }
    return std::size_t(std::max<sqlite3_int64>(0, sqlite3_column_int64(m_contar, 0)));
}

void DepositoSqlite::recorrerGrupo(std::string_view coleccion, const std::function<bool(FilaDocumento &&)> &fn)
{
    recorrer(m_grupo, coleccion, fn);
}

// BEGIN IMMEDIATE takes the write lock now, so waiting for another writer, or failing as busy,
// happens before anything is written and not halfway through the batch.
bool DepositoSqlite::empezar()
{
    Reinicio r{m_empezar};
    return sqlite3_step(m_empezar) == SQLITE_DONE || fallo("empezar");
}

// Inserts the document or replaces the one at the same path. The row takes f.version as given; the
// store's own counter moves only in confirmar().
bool DepositoSqlite::escribir(const FilaDocumento &f)
{
    Reinicio r{m_escribir};
    // Stored as columns of their own so that recorrerColeccion(), contarColeccion() and
    // recorrerGrupo() can search by index.
    const auto [padre, coleccion] = padreYColeccion(f.ruta);
    texto(m_escribir, 1, f.ruta);
    texto(m_escribir, 2, padre);
    texto(m_escribir, 3, coleccion);
    sqlite3_bind_blob(m_escribir, 4, f.datos.data(), int(f.datos.size()), SQLITE_STATIC);
    sqlite3_bind_int64(m_escribir, 5, f.creado.seconds);
    sqlite3_bind_int(m_escribir, 6, f.creado.nanos);
    sqlite3_bind_int64(m_escribir, 7, f.actualizado.seconds);
    sqlite3_bind_int(m_escribir, 8, f.actualizado.nanos);
    sqlite3_bind_int64(m_escribir, 9, int64_t(f.version));
    return sqlite3_step(m_escribir) == SQLITE_DONE || fallo("escribir");
}

// Deleting a path that has no document also ends in SQLITE_DONE, so it counts as success.
bool DepositoSqlite::borrar(std::string_view ruta)
{
    Reinicio r{m_borrar};
    texto(m_borrar, 1, ruta);
    return sqlite3_step(m_borrar) == SQLITE_DONE || fallo("borrar");
}

// Looks up the answer stored for a user's write id. Empty means not found or a failed read, and
// only the latter writes m_error.
std::optional<EscrituraAplicada> DepositoSqlite::buscarEscritura(std::string_view usuario, std::string_view id)
{
    Reinicio r{m_buscarEscritura};
    texto(m_buscarEscritura, 1, usuario);
    texto(m_buscarEscritura, 2, id);
    const int rc = sqlite3_step(m_buscarEscritura);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            fallo("buscar escritura");
        return std::nullopt;
    }
    EscrituraAplicada e;
    e.version = uint64_t(sqlite3_column_int64(m_buscarEscritura, 0));
    e.hora = {sqlite3_column_int64(m_buscarEscritura, 1), int32_t(sqlite3_column_int(m_buscarEscritura, 2))};
    const void *d = sqlite3_column_blob(m_buscarEscritura, 3);
    e.respuesta.assign(static_cast<const char *>(d), size_t(sqlite3_column_bytes(m_buscarEscritura, 3)));
    return e;
}

// Records the write and then trims the table in two ways, by number per user and by age. The three
// statements belong inside the transaction opened by empezar(): outside it each would commit
// alone, and a failed trim would return false with the new row already stored.
bool DepositoSqlite::anotarEscritura(std::string_view usuario, std::string_view id, const EscrituraAplicada &e)
{
    {
        Reinicio r{m_anotarEscritura};
        texto(m_anotarEscritura, 1, usuario);
        texto(m_anotarEscritura, 2, id);
        sqlite3_bind_int64(m_anotarEscritura, 3, int64_t(e.version));
        sqlite3_bind_int64(m_anotarEscritura, 4, e.hora.seconds);
        sqlite3_bind_int(m_anotarEscritura, 5, e.hora.nanos);
        sqlite3_bind_blob(m_anotarEscritura, 6, e.respuesta.data(), int(e.respuesta.size()), SQLITE_STATIC);
        if (sqlite3_step(m_anotarEscritura) != SQLITE_DONE)
            return fallo("anotar escritura");
    }
    {
        // Keeps the newest kEscriturasPorUsuario versions of this user. If that were 3, with
        // versions 9, 8, 7, 6 and 5, the row at offset 3 is 6, so 6 and 5 are deleted. With three
        // or fewer there is no such row, the comparison is with null and nothing goes.
        Reinicio r{m_recortarUsuario};
        texto(m_recortarUsuario, 1, usuario);
        sqlite3_bind_int(m_recortarUsuario, 2, kEscriturasPorUsuario);
        if (sqlite3_step(m_recortarUsuario) != SQLITE_DONE)
            return fallo("recortar escrituras");
    }
    Reinicio r{m_recortarViejas};
    // The limit counts back from the time of the write just recorded, not from the system clock,
    // and applies to every user. With 2 days and a time of 1000000 it is 1000000 - 172800 =
    // 827200, and older rows go.
    sqlite3_bind_int64(m_recortarViejas, 1, e.hora.seconds - int64_t(kDiasEscrituras) * 86400);
    return sqlite3_step(m_recortarViejas) == SQLITE_DONE || fallo("recortar escrituras");
}

// Saves the counter and m_ultimaMarca in the same transaction as the documents, then commits, so
// after a crash they agree. m_ultimaMarca must have its final value before this call.
bool DepositoSqlite::confirmar(uint64_t version)
{
    {
        Reinicio r{m_guardarEstado};
        sqlite3_bind_int64(m_guardarEstado, 1, int64_t(version));
        sqlite3_bind_int64(m_guardarEstado, 2, m_ultimaMarca.seconds);
        sqlite3_bind_int(m_guardarEstado, 3, m_ultimaMarca.nanos);
        if (sqlite3_step(m_guardarEstado) != SQLITE_DONE)
            return fallo("confirmar");
    }
    Reinicio r{m_confirmar};
    if (sqlite3_step(m_confirmar) != SQLITE_DONE)
        return fallo("confirmar");
    // Changed only after COMMIT succeeds, so a failed batch leaves the counter in memory equal to
    // the one in the file. The transaction may still be open after a failure, and deshacer() ends
    // it.
    m_version = version;
    return true;
}

void DepositoSqlite::deshacer()
{
    // SQLite rolls back by itself after some errors, such as a full disk, and autocommit is then
    // on again. A ROLLBACK without a transaction would fail, so there is nothing to do in that
    // case or when no batch was begun.
    if (sqlite3_get_autocommit(m_db))
        return;
    Reinicio r{m_deshacer};
    sqlite3_step(m_deshacer);
}

} // namespace service
