// Checkpoints of a SQLite file's log on a thread of their own (VolcadorWal): the committing
// connection never does one while that thread keeps up, the log stays short, nothing committed
// is lost, and a log that a reader keeps from being copied back is bounded by the committing
// connection itself.
#include "service/depositos/VolcadorWal.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

using service::VolcadorWal;

namespace {

sqlite3 *abrir(const std::string &archivo)
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr),
              SQLITE_OK);
    // As the store's connections: a commit that meets the checkpoint thread's lock waits for it.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

void ejecutar(sqlite3 *db, const std::string &sql)
{
    char *msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "") << " en " << sql;
    sqlite3_free(msg);
}

int contar(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM filas", -1, &st, nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

// One commit of a row of most of a page (4 KiB): about three pages of log each.
void confirmarFila(sqlite3 *db, int i)
{
    ejecutar(db, "INSERT INTO filas (n, datos) VALUES (" + std::to_string(i) + ", randomblob(3000))");
}

template <class F>
bool esperarQue(F &&listo)
{
    for (int i = 0; i < 1000 && !listo(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return listo();
}

struct Archivo {
    QTemporaryDir dir;
    std::string ruta = (dir.path() + QStringLiteral("/datos.sqlite3")).toStdString();
    sqlite3 *db = abrir(ruta);
    Archivo()
    {
        ejecutar(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE filas (n INTEGER PRIMARY KEY, datos BLOB)");
    }
    qint64 paginasDelLog() const
    {
        return QFileInfo(QString::fromStdString(ruta + "-wal")).size() / 4096;
    }
};

} // namespace

// Commits in bursts of 700 rows, each burst over the threshold, with a pause after each: every
// burst is checkpointed by the thread, none by the committing connection, and the log (whose
// file keeps the length it reached) starts over after each pause, so it never grows much past
// one burst. Then closed and opened again: every row is there.
TEST(VolcadorWal, ElHiloCopiaElLogYElQueConfirmaNoEspera)
{
    Archivo a;
    auto v = VolcadorWal::instalar(a.db, a.ruta);
    ASSERT_TRUE(v);
    constexpr int kRafagas = 5, kPorRafaga = 700;
    int n = 0;
    for (int r = 0; r < kRafagas; ++r) {
        const int antes = v->hechos();
        for (int i = 0; i < kPorRafaga; ++i)
            confirmarFila(a.db, n++);
        ASSERT_TRUE(esperarQue([&] { return v->hechos() > antes && v->quieto(); })) << "ráfaga " << r;
    }
    EXPECT_EQ(v->enElPrincipal(), 0);
    // A burst is about 2,100 pages: without passes that copy all of the log back (so that it
    // starts over at the next burst) it would reach 8,000 and the committing connection's bound.
    EXPECT_LT(a.paginasDelLog(), 3 * VolcadorWal::kPaginas);
    v.reset();
    sqlite3_close_v2(a.db);

    sqlite3 *otra = abrir(a.ruta);
    EXPECT_EQ(contar(otra), kRafagas * kPorRafaga);
    sqlite3_close_v2(otra);
}

// A reader that holds an old snapshot keeps the log from being copied back past it: the log
// grows until the committing connection takes over at kPaginasMaximas, and commits still go on.
TEST(VolcadorWal, UnLogQueNoSePuedeCopiarLoAcotaElQueConfirma)
{
    Archivo a;
    auto v = VolcadorWal::instalar(a.db, a.ruta);
    ASSERT_TRUE(v);
    confirmarFila(a.db, -1);
    sqlite3 *lector = abrir(a.ruta);
    ejecutar(lector, "BEGIN");
    ASSERT_EQ(contar(lector), 1);   // the read transaction starts here and holds its snapshot

    int n = 0;
    while (v->enElPrincipal() == 0 && n < 3 * VolcadorWal::kPaginasMaximas)
        confirmarFila(a.db, n++);
    EXPECT_GE(v->enElPrincipal(), 1);
    EXPECT_GE(a.paginasDelLog(), VolcadorWal::kPaginasMaximas);
    EXPECT_EQ(contar(lector), 1);   // the reader's snapshot stands
    ejecutar(lector, "COMMIT");
    EXPECT_EQ(contar(lector), n + 1);
    sqlite3_close_v2(lector);
    v.reset();
    sqlite3_close_v2(a.db);
}
