// The opening check shared by the service's SQLite files: a damaged file is told apart from
// one that cannot be read right now, which must not be called damaged.
#include "service/depositos/ArchivoSqlite.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using service::problemaDeArchivo;

namespace {

sqlite3 *abrir(const QString &archivo)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_busy_timeout(db, 0);
    return db;
}

} // namespace

TEST(ArchivoSqlite, DanadoNoEsLoMismoQueOcupado)
{
    QTemporaryDir dir;
    const QString sano = dir.filePath("sano.sqlite3");
    const QString basura = dir.filePath("basura.sqlite3");
    const QString ocupado = dir.filePath("ocupado.sqlite3");
    {
        sqlite3 *db = abrir(sano);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1); PRAGMA user_version = 3;", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(QFile::copy(sano, ocupado));
        QFile f(basura);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    // Another program holds the file with an exclusive lock.
    sqlite3 *duena = abrir(ocupado);
    ASSERT_EQ(sqlite3_exec(duena, "BEGIN EXCLUSIVE; INSERT INTO t VALUES (2);", nullptr, nullptr, nullptr), SQLITE_OK);

    const struct {
        const char *caso;
        QString archivo;
        bool problema;
        bool danado;
    } casos[] = {
        {"sano", sano, false, false},
        {"no es una base de datos", basura, true, true},
        {"ocupado por otro", ocupado, true, false},
    };
    for (const auto &c : casos) {
        sqlite3 *db = abrir(c.archivo);
        bool danado = !c.danado;
        const std::string problema = problemaDeArchivo(db, &danado);
        EXPECT_EQ(!problema.empty(), c.problema) << c.caso << ": " << problema;
        EXPECT_EQ(danado, c.danado) << c.caso << ": " << problema;
        sqlite3_close(db);
    }
    sqlite3_exec(duena, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(duena);
}
