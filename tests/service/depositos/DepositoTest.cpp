#include "service/depositos/Deposito.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace service;

namespace {

QByteArray huella(const QString &archivo)
{
    QFile f(archivo);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void ejecutar(const QString &archivo, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::unique_ptr<Deposito> abrir(const QString &archivo, std::string &error)
{
    return Deposito::abrir(QFile::encodeName(archivo).toStdString(), error);
}

} // namespace

TEST(Deposito, UnArchivoNuevoQuedaEnLaVersionActualYGuardaLotes)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("d.sqlite3");
    std::string error;
    {
        auto d = abrir(archivo, error);
        ASSERT_TRUE(d) << error;
        EXPECT_EQ(d->version(), 0u);
        ASSERT_TRUE(d->empezar());
        ASSERT_TRUE(d->escribir({"empresas/e1/chats/c1", "x", {1, 0}, {2, 0}, 1}));
        ASSERT_TRUE(d->escribir({"empresas/e2/chats/c2", "y", {1, 0}, {3, 0}, 1}));
        ASSERT_TRUE(d->escribir({"empresas/e1/tareas/t1", "z", {1, 0}, {3, 0}, 1}));
        d->recordarMarca({3, 5});
        ASSERT_TRUE(d->confirmar(1));
    }
    auto d = abrir(archivo, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->version(), 1u);
    EXPECT_EQ(d->ultimaMarca(), (db::Timestamp{3, 5}));
    auto f = d->leer("empresas/e1/chats/c1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->datos, "x");
    EXPECT_EQ(f->actualizado, (db::Timestamp{2, 0}));

    std::vector<std::string> vistos;
    d->recorrerColeccion("empresas/e1/chats", [&](FilaDocumento &&f) { vistos.push_back(f.ruta); return true; });
    EXPECT_EQ(vistos, std::vector<std::string>{"empresas/e1/chats/c1"});
    vistos.clear();
    d->recorrerGrupo("chats", [&](FilaDocumento &&f) { vistos.push_back(f.ruta); return true; });
    EXPECT_EQ(vistos, (std::vector<std::string>{"empresas/e1/chats/c1", "empresas/e2/chats/c2"}));

    // A rolled-back batch leaves nothing.
    ASSERT_TRUE(d->empezar());
    ASSERT_TRUE(d->borrar("empresas/e1/chats/c1"));
    d->deshacer();
    EXPECT_TRUE(d->leer("empresas/e1/chats/c1"));
    EXPECT_EQ(d->version(), 1u);
}

TEST(Deposito, UnArchivoDeUnaVersionMasNuevaSeRechazaSinTocarlo)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("d.sqlite3");
    {
        std::string error;
        ASSERT_TRUE(abrir(archivo, error)) << error;
    }
    ejecutar(archivo, ("PRAGMA user_version=" + std::to_string(Deposito::kVersionEsquema + 1)).c_str());
    const QByteArray antes = huella(archivo);
    std::string error;
    EXPECT_FALSE(abrir(archivo, error));
    EXPECT_NE(error.find("versión más nueva"), std::string::npos) << error;
    EXPECT_NE(error.find("No se ha modificado"), std::string::npos) << error;
    EXPECT_EQ(huella(archivo), antes);
}

TEST(Deposito, UnArchivoDanadoDaUnErrorClaroSinTocarlo)
{
    const struct {
        const char *nombre;
        std::function<void(QByteArray &)> danar;
    } casos[] = {
        {"no es una base de datos", [](QByteArray &b) { b = QByteArray(8192, 'x'); }},
        {"cabecera rota", [](QByteArray &b) { b.replace(0, 16, QByteArray(16, '\0')); }},
        {"páginas de datos machacadas", [](QByteArray &b) {
             for (qsizetype i = 4096 + 8; i < b.size(); i += 7)
                 b[i] = char(0xA5);
         }},
    };
    for (const auto &c : casos) {
        QTemporaryDir dir;
        const QString archivo = dir.filePath("d.sqlite3");
        {
            std::string error;
            auto d = abrir(archivo, error);
            ASSERT_TRUE(d) << error;
            ASSERT_TRUE(d->empezar());
            for (int i = 0; i < 300; ++i)
                d->escribir({"c/d" + std::to_string(i), std::string(100, char('a' + i % 26)), {}, {}, 1});
            ASSERT_TRUE(d->confirmar(1));
        }
        ejecutar(archivo, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;");
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        c.danar(bytes);
        f.seek(0);
        f.write(bytes);
        f.close();
        const QByteArray antes = huella(archivo);

        std::string error;
        EXPECT_FALSE(abrir(archivo, error)) << c.nombre;
        EXPECT_NE(error.find("dañado"), std::string::npos) << c.nombre << ": " << error;
        EXPECT_EQ(huella(archivo), antes) << c.nombre;
    }
}

TEST(Deposito, PadreYColeccion)
{
    const struct {
        const char *ruta, *padre, *coleccion;
    } casos[] = {
        {"a/b", "a", "a"},
        {"empresas/e1/chats/c1", "empresas/e1/chats", "chats"},
        {"x", "", ""},
    };
    for (const auto &c : casos) {
        const auto [padre, coleccion] = Deposito::padreYColeccion(c.ruta);
        EXPECT_EQ(padre, c.padre) << c.ruta;
        EXPECT_EQ(coleccion, c.coleccion) << c.ruta;
    }
}

TEST(Deposito, UnArchivoDeLaVersion1SeMigraYGuardaLosIdsDeEscritura)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("d.sqlite3");
    {
        std::string error;
        auto d = abrir(archivo, error);
        ASSERT_TRUE(d) << error;
        ASSERT_TRUE(d->empezar());
        ASSERT_TRUE(d->escribir(FilaDocumento{"a/1", "x", {1, 0}, {1, 0}, 1}));
        ASSERT_TRUE(d->confirmar(1));
    }
    // What the first schema left: documents and state, no table of write ids.
    ejecutar(archivo, "DROP TABLE escrituras; PRAGMA user_version=1;");

    std::string error;
    auto d = abrir(archivo, error);
    ASSERT_TRUE(d) << error;
    EXPECT_TRUE(d->leer("a/1"));
    EXPECT_EQ(d->version(), 1u);
    ASSERT_TRUE(d->empezar());
    EXPECT_FALSE(d->buscarEscritura("ana", "w1"));
    ASSERT_TRUE(d->anotarEscritura("ana", "w1", EscrituraAplicada{2, {5, 6}, "[]"})) << d->error();
    ASSERT_TRUE(d->confirmar(2));
    d.reset();

    d = abrir(archivo, error);
    ASSERT_TRUE(d) << error;
    auto e = d->buscarEscritura("ana", "w1");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->version, 2u);
    EXPECT_EQ(e->hora, (db::Timestamp{5, 6}));
    EXPECT_EQ(e->respuesta, "[]");
    EXPECT_FALSE(d->buscarEscritura("beto", "w1"));
}

TEST(Deposito, LaTablaDeIdsDeEscrituraTieneLimite)
{
    QTemporaryDir dir;
    std::string error;
    auto d = abrir(dir.filePath("d.sqlite3"), error);
    ASSERT_TRUE(d) << error;
    const int64_t dia = 86400;
    const int64_t hoy = 100 * dia;
    auto anotar = [&](const std::string &usuario, const std::string &id, uint64_t version, int64_t segundos) {
        ASSERT_TRUE(d->empezar());
        ASSERT_TRUE(d->anotarEscritura(usuario, id, EscrituraAplicada{version, {segundos, 0}, "[]"})) << d->error();
        ASSERT_TRUE(d->confirmar(version));
    };
    anotar("beto", "viejo", 1, hoy - (Deposito::kDiasEscrituras + 1) * dia);
    anotar("beto", "reciente", 2, hoy - (Deposito::kDiasEscrituras - 1) * dia);
    const int n = Deposito::kEscriturasPorUsuario + 3;
    for (int i = 1; i <= n; ++i)
        anotar("ana", "w" + std::to_string(i), uint64_t(2 + i), hoy);

    const struct {
        const char *usuario;
        std::string id;
        bool queda;
    } casos[] = {
        {"ana", "w1", false},
        {"ana", "w3", false},
        {"ana", "w4", true},   // the oldest of the newest kEscriturasPorUsuario
        {"ana", "w" + std::to_string(n), true},
        {"beto", "viejo", false},   // past the age bound
        {"beto", "reciente", true}, // another user's ids are not counted against ana's
    };
    for (const auto &c : casos)
        EXPECT_EQ(bool(d->buscarEscritura(c.usuario, c.id)), c.queda) << c.usuario << "/" << c.id;
}

namespace {

// Pages a lookup by path asks of SQLite's pager (cached or read), on a connection of its own.
int paginasDeUnaLectura(sqlite3 *db, const std::string &ruta)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT datos FROM documentos WHERE ruta = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, ruta.data(), int(ruta.size()), SQLITE_TRANSIENT);
    int nada = 0, antes = 0, aciertos = 0, fallos = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &antes, &nada, 1);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &antes, &nada, 1);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << ruta;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &aciertos, &nada, 0);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &fallos, &nada, 0);
    sqlite3_finalize(st);
    return aciertos + fallos;
}

} // namespace

TEST(Deposito, LosDocumentosGrandesNoFrenanLaLecturaDeLosDemas)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("d.sqlite3");
    std::string error;
    auto d = abrir(archivo, error);
    ASSERT_TRUE(d) << error;
    // Small documents with a few of the largest allowed among them, in path order too.
    ASSERT_TRUE(d->empezar());
    for (int i = 0; i < 400; ++i) {
        const std::string n = std::to_string(1000 + i);
        ASSERT_TRUE(d->escribir({"c/d" + n, std::string(200, 'p'), {}, {}, 1}));
        if (i % 100 == 50) {
            ASSERT_TRUE(d->escribir({"c/d" + n + "g", std::string(Deposito::kMaximoDocumento, 'g'), {}, {}, 1}));
        }
    }
    ASSERT_TRUE(d->confirmar(1));

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    int peor = 0;
    for (int i = 0; i < 400; i += 7)
        peor = std::max(peor, paginasDeUnaLectura(db, "c/d" + std::to_string(1000 + i)));
    // A b-tree descent or two: a handful of pages, not the hundreds of a large body.
    EXPECT_LE(peor, 12);
    // The large ones still read whole.
    auto g = d->leer("c/d1050g");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->datos.size(), Deposito::kMaximoDocumento);
    sqlite3_close(db);
}

TEST(Deposito, UnArchivoDeLaVersion2SeMigraSinPerderNada)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("d.sqlite3");
    // What version 2 left: documents keyed by path in a WITHOUT ROWID table, and write ids.
    ejecutar(archivo, R"sql(
        PRAGMA journal_mode=WAL;
        CREATE TABLE documentos(ruta TEXT PRIMARY KEY NOT NULL, padre TEXT NOT NULL, coleccion TEXT NOT NULL,
            datos BLOB NOT NULL, creado_s INTEGER NOT NULL, creado_ns INTEGER NOT NULL,
            actualizado_s INTEGER NOT NULL, actualizado_ns INTEGER NOT NULL, version INTEGER NOT NULL) WITHOUT ROWID;
        CREATE INDEX documentos_por_padre ON documentos(padre, ruta);
        CREATE INDEX documentos_por_coleccion ON documentos(coleccion, ruta);
        CREATE TABLE estado(clave TEXT PRIMARY KEY NOT NULL, entero INTEGER NOT NULL) WITHOUT ROWID;
        INSERT INTO estado VALUES ('version', 7), ('marca_s', 70), ('marca_ns', 5);
        CREATE TABLE escrituras(usuario TEXT NOT NULL, id TEXT NOT NULL, version INTEGER NOT NULL,
            hora_s INTEGER NOT NULL, hora_ns INTEGER NOT NULL, respuesta BLOB NOT NULL,
            PRIMARY KEY(usuario, id)) WITHOUT ROWID;
        CREATE INDEX escrituras_por_version ON escrituras(usuario, version);
        CREATE INDEX escrituras_por_hora ON escrituras(hora_s);
        INSERT INTO documentos VALUES ('e/1/c/b', 'e/1/c', 'c', 'bb', 1, 2, 3, 4, 5);
        INSERT INTO documentos VALUES ('e/1/c/a', 'e/1/c', 'c', zeroblob(3000000), 6, 7, 8, 9, 7);
        INSERT INTO documentos VALUES ('e/2/c/z', 'e/2/c', 'c', 'zz', 1, 0, 1, 0, 2);
        INSERT INTO escrituras VALUES ('ana', 'w1', 6, 60, 0, '[]'), ('ana', 'w2', 7, 70, 5, '[1]');
        PRAGMA user_version=2;
    )sql");

    auto ver = [&](Deposito &d, const char *cuando) {
        EXPECT_EQ(d.version(), 7u) << cuando;
        EXPECT_EQ(d.ultimaMarca(), (db::Timestamp{70, 5})) << cuando;
        auto b = d.leer("e/1/c/b");
        ASSERT_TRUE(b) << cuando;
        EXPECT_EQ(*b, (FilaDocumento{"e/1/c/b", "bb", {1, 2}, {3, 4}, 5})) << cuando;
        auto a = d.leer("e/1/c/a");
        ASSERT_TRUE(a) << cuando;
        EXPECT_EQ(*a, (FilaDocumento{"e/1/c/a", std::string(3000000, '\0'), {6, 7}, {8, 9}, 7})) << cuando;
        std::vector<std::string> vistos;
        d.recorrerColeccion("e/1/c", [&](FilaDocumento &&f) { vistos.push_back(f.ruta); return true; });
        EXPECT_EQ(vistos, (std::vector<std::string>{"e/1/c/a", "e/1/c/b"})) << cuando;
        vistos.clear();
        d.recorrerGrupo("c", [&](FilaDocumento &&f) { vistos.push_back(f.ruta); return true; });
        EXPECT_EQ(vistos, (std::vector<std::string>{"e/1/c/a", "e/1/c/b", "e/2/c/z"})) << cuando;
        auto w = d.buscarEscritura("ana", "w2");
        ASSERT_TRUE(w) << cuando;
        EXPECT_EQ(w->version, 7u);
        EXPECT_EQ(w->respuesta, "[1]");
        EXPECT_TRUE(d.buscarEscritura("ana", "w1")) << cuando;
    };
    std::string error;
    auto d = abrir(archivo, error);
    ASSERT_TRUE(d) << error;
    ver(*d, "migrado");

    // Rewriting a path replaces its row; a resent write id replaces its entry.
    ASSERT_TRUE(d->empezar());
    ASSERT_TRUE(d->escribir({"e/2/c/z", "nuevo", {1, 0}, {9, 0}, 8})) << d->error();
    ASSERT_TRUE(d->anotarEscritura("ana", "w3", EscrituraAplicada{8, {80, 0}, "[2]"})) << d->error();
    ASSERT_TRUE(d->anotarEscritura("ana", "w3", EscrituraAplicada{8, {80, 0}, "[3]"})) << d->error();
    d->recordarMarca({70, 5});
    ASSERT_TRUE(d->confirmar(7));
    d.reset();

    d = abrir(archivo, error);
    ASSERT_TRUE(d) << error;
    ver(*d, "reabierto");
    EXPECT_EQ(d->leer("e/2/c/z")->datos, "nuevo");
    EXPECT_EQ(d->buscarEscritura("ana", "w3")->respuesta, "[3]");
}
