// The service's SQLite connections take their page cache page by page: a store at rest reads a
// few pages, and each of its connections held a block of twenty from its first read.
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

int entero(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

} // namespace

TEST(CachePaginasSqlite, LaPrimeraLecturaTomaLasPaginasQueLeeNoUnBloque)
{
    const struct {
        const char *caso;
        const char *esquema;
    } casos[] = {
        {"un archivo nuevo", ""},
        {"un archivo con tres tablas y un índice",
         "CREATE TABLE a(x); CREATE TABLE b(y); CREATE TABLE c(z PRIMARY KEY); CREATE INDEX ia ON a(x);"},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto &c : casos) {
        const QByteArray archivo = dir.filePath(QString::number(n++) + ".sqlite3").toUtf8();
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(archivo.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.esquema, nullptr, nullptr, nullptr), SQLITE_OK) << c.caso;
        sqlite3_close_v2(db);

        db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(archivo.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const sqlite3_int64 antes = sqlite3_memory_used();
        // The first read: the schema (every page of a file this small), then the count of pages.
        const int paginas = entero(db, "PRAGMA page_count");
        const sqlite3_int64 tomado = sqlite3_memory_used() - antes;
        const int tamano = entero(db, "PRAGMA page_size");
        sqlite3_close_v2(db);
        ASSERT_GE(paginas, 0) << c.caso;
        ASSERT_GT(tamano, 0) << c.caso;
        // Each page read takes its page and SQLite's header for it (under a page more); the
        // statement and the schema parsed a few kilobytes. A block of twenty pages does not fit.
        const sqlite3_int64 tope = sqlite3_int64(paginas + 1) * 2 * tamano + 16 * 1024;
        EXPECT_LT(tomado, tope) << c.caso << ": " << paginas << " páginas de " << tamano << " bytes";
        EXPECT_LT(tope, sqlite3_int64(20) * tamano) << c.caso << ": el caso no distingue un bloque de veinte páginas";
    }
}
