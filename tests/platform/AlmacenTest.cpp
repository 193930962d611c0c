#include "platform/cliente/Almacen.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

using db::cliente::Almacen;

namespace {
std::vector<std::string> claves(const Almacen &a, std::string_view prefijo)
{
    std::vector<std::string> r;
    a.recorrer(prefijo, [&](std::string_view k, std::string_view) {
        r.emplace_back(k);
        return true;
    });
    return r;
}

void ejercitar(Almacen &a, const char *nombre)
{
    ASSERT_TRUE(a.escribir({{"d/a/1", "uno"}, {"d/a/2", "dos"}, {"d/b/1", "tres"}, {"m/1", "x"}})) << nombre;
    EXPECT_EQ(a.leer("d/a/2").value_or(""), "dos") << nombre;
    EXPECT_FALSE(a.leer("d/a/3")) << nombre;
    EXPECT_EQ(claves(a, "d/a/"), (std::vector<std::string>{"d/a/1", "d/a/2"})) << nombre;
    ASSERT_TRUE(a.escribir({{"d/a/1", std::nullopt}, {"d/a/0", "cero"}})) << nombre;
    EXPECT_EQ(claves(a, "d/a/"), (std::vector<std::string>{"d/a/0", "d/a/2"})) << nombre;
    EXPECT_EQ(claves(a, "d/").size(), 3u) << nombre;
}
} // namespace

TEST(Almacen, MemoriaYDiscoSeComportanIgual)
{
    auto m = Almacen::memoria();
    ejercitar(*m, "memoria");
    EXPECT_FALSE(m->enDisco());
    QTemporaryDir dir;
    auto d = Almacen::abrirDisco(dir.filePath("main").toStdString());
    ASSERT_TRUE(d);
    ejercitar(*d, "disco");
    EXPECT_TRUE(d->enDisco());
}

// Reading many keys in one pass answers as reading each: keys next to each other, far apart (more
// than the steps taken before seeking), missing before, between and after the stored ones, given
// twice or out of order, over values written in several batches (the disk store's newer ones in
// its log, the older ones in its tables once reopened).
TEST(Almacen, LeerEnOrdenComoLeerCadaClave)
{
    const auto clave = [](int i) {
        char b[16];
        std::snprintf(b, sizeof b, "d/t/%04d", i);
        return std::string(b);
    };
    const auto llenar = [&](Almacen &a) {
        std::vector<Almacen::Cambio> lote;
        for (int i = 0; i < 200; i += 2)
            lote.push_back({clave(i), "v" + std::to_string(i)});
        ASSERT_TRUE(a.escribir(lote));
        ASSERT_TRUE(a.escribir({{clave(7), "siete"}, {clave(10), std::nullopt}, {"d/u/1", "otra"}, {"a", "antes"}}));
    };
    const struct {
        const char *nombre;
        std::vector<std::string> claves;
    } casos[] = {
        {"seguidas", {clave(0), clave(2), clave(4), clave(6), clave(7), clave(8)}},
        {"lejos unas de otras", {clave(2), clave(60), clave(62), clave(198)}},
        {"faltan antes, entre y después", {"0", clave(1), clave(3), clave(10), clave(11), clave(199), "d/t/9999", "z"}},
        {"la primera y la última", {"a", "d/u/1"}},
        {"repetidas", {clave(4), clave(4), clave(5), clave(5)}},
        {"desordenadas", {clave(100), clave(4), "d/u/1", clave(6), "a"}},
        {"ninguna", {}},
    };
    const auto comprobar = [&](const Almacen &a, const char *donde) {
        for (const auto &c : casos) {
            std::vector<std::optional<std::string>> leidas(c.claves.size());
            std::vector<int> vistas(c.claves.size(), 0);
            a.leerEnOrden(c.claves, [&](std::size_t i, std::optional<std::string_view> v) {
                ASSERT_LT(i, c.claves.size());
                ++vistas[i];
                if (v)
                    leidas[i] = std::string(*v);
            });
            for (std::size_t i = 0; i < c.claves.size(); ++i) {
                EXPECT_EQ(vistas[i], 1) << donde << ", " << c.nombre << ": " << c.claves[i];
                EXPECT_EQ(leidas[i], a.leer(c.claves[i])) << donde << ", " << c.nombre << ": " << c.claves[i];
            }
        }
    };
    auto m = Almacen::memoria();
    llenar(*m);
    comprobar(*m, "memoria");
    QTemporaryDir dir;
    const std::string carpeta = dir.filePath("main").toStdString();
    {
        auto d = Almacen::abrirDisco(carpeta);
        ASSERT_TRUE(d);
        llenar(*d);
        comprobar(*d, "disco");
    }
    auto d = Almacen::abrirDisco(carpeta);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->escribir({{clave(9), "nueve"}, {clave(60), std::nullopt}}));
    comprobar(*d, "disco reabierto");
    EXPECT_EQ(d->leer(clave(7)).value_or(""), "siete");
    EXPECT_EQ(d->leer(clave(60)), std::nullopt);
}

TEST(Almacen, CarpetaConLockYCurrentQueCambiaAlAbrir)
{
    QTemporaryDir dir;
    const std::string carpeta = dir.filePath("firestore/app/proyecto/main").toStdString();
    auto huella = [&] {
        struct stat st {};
        if (::stat((carpeta + "/CURRENT").c_str(), &st) != 0)
            return std::string();
        return std::to_string(st.st_ino) + "·" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    };
    std::string antes;
    {
        auto a = Almacen::abrirDisco(carpeta);
        ASSERT_TRUE(a);
        EXPECT_TRUE(std::filesystem::exists(carpeta + "/LOCK"));
        antes = huella();
        EXPECT_FALSE(antes.empty());
        a->escribir({{"d/x", "1"}});
        // A second open while the first holds the lock is refused, with a reason.
        std::string error;
        EXPECT_FALSE(Almacen::abrirDisco(carpeta, &error));
        EXPECT_FALSE(error.empty());
    }
    auto b = Almacen::abrirDisco(carpeta);
    ASSERT_TRUE(b);
    EXPECT_NE(huella(), antes);   // CURRENT is a new file at every open
    EXPECT_EQ(b->leer("d/x").value_or(""), "1");
}

TEST(Almacen, VaciarLaCarpetaMenosLockDejaUnaCacheNueva)
{
    QTemporaryDir dir;
    const std::string carpeta = dir.filePath("main").toStdString();
    {
        auto a = Almacen::abrirDisco(carpeta);
        ASSERT_TRUE(a);
        a->escribir({{"d/x", "1"}});
    }
    for (const auto &e : std::filesystem::directory_iterator(carpeta))
        if (e.path().filename() != "LOCK")
            std::filesystem::remove_all(e.path());
    auto b = Almacen::abrirDisco(carpeta);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->leer("d/x"));
}

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Almacen, OtroProcesoNoObtieneElLock)
{
    QTemporaryDir dir;
    const std::string carpeta = dir.filePath("main").toStdString();
    auto a = Almacen::abrirDisco(carpeta);
    ASSERT_TRUE(a);
    const std::string lock = carpeta + "/LOCK";
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        const int r = fd < 0 ? 0 : ::fcntl(fd, F_SETLK, &fl);
        ::_exit(r == -1 ? 0 : 1);   // 0: refused, as it must be
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
}

// What the cache writes is written out to its files a megabyte at a time: 3 MB of documents (a
// long wall's windows, a chat's history pages) do not stay in memory in LevelDB's write buffer,
// and every one of them reads back.
TEST(Almacen, LoEscritoNoSeQuedaEnMemoria)
{
    QTemporaryDir dir;
    auto a = Almacen::abrirDisco(dir.filePath("main").toStdString());
    ASSERT_TRUE(a);
    constexpr int kDocs = 3000;
    auto clave = [](int i) { return "d/muro/" + std::to_string(100000 + i); };
    auto valor = [](int i) { return std::string(1000, char('a' + i % 26)) + std::to_string(i); };
    for (int desde = 0; desde < kDocs; desde += 100) {
        std::vector<Almacen::Cambio> lote;
        for (int i = desde; i < desde + 100; ++i)
            lote.push_back({clave(i), valor(i)});
        ASSERT_TRUE(a->escribir(lote));
    }
    // One buffer being filled and at most one being written out.
    EXPECT_LT(a->bytesEnMemoria(), std::size_t(2500) * 1024);
    for (int i = 0; i < kDocs; i += 7)
        EXPECT_EQ(a->leer(clave(i)).value_or(""), valor(i)) << i;
    EXPECT_EQ(claves(*a, "d/muro/").size(), std::size_t(kDocs));
    auto m = Almacen::memoria();
    ASSERT_TRUE(m->escribir({{"k", "12345"}}));
    EXPECT_EQ(m->bytesEnMemoria(), 6u);
}

// Reading many documents in one pass (a listen's matches, a prefix walked) leaves none of the
// blocks it read in LevelDB's block cache: the client keeps what it decoded from them. 2,000
// documents of about 1 KB (compressed in the store's files, as documents are), read whole in both
// ways.
TEST(Almacen, UnaPasadaNoLlenaLaCacheDeBloques)
{
    QTemporaryDir dir;
    const std::string carpeta = dir.filePath("main").toStdString();
    constexpr int kDocs = 2000;
    auto clave = [](int i) { return "d/tareas/" + std::to_string(100000 + i); };
    auto valor = [](int i) {
        std::string v;
        for (int k = 0; v.size() < 1000; ++k)
            v += "{\"titulo\":\"Tarea " + std::to_string(i * 31 + k) + "\",\"estado\":\"pendiente\"}";
        return v;
    };
    {
        auto a = Almacen::abrirDisco(carpeta);
        ASSERT_TRUE(a);
        for (int desde = 0; desde < kDocs; desde += 100) {
            std::vector<Almacen::Cambio> lote;
            for (int i = desde; i < desde + 100; ++i)
                lote.push_back({clave(i), valor(i)});
            ASSERT_TRUE(a->escribir(lote));
        }
    }
    auto a = Almacen::abrirDisco(carpeta);   // opened again: what was written is in its files
    ASSERT_TRUE(a);
    const std::size_t antes = a->bytesEnMemoria();
    EXPECT_EQ(claves(*a, "d/tareas/").size(), std::size_t(kDocs));
    std::vector<std::string> todas;
    for (int i = 0; i < kDocs; ++i)
        todas.push_back(clave(i));
    int leidas = 0;
    a->leerEnOrden(todas, [&](std::size_t i, std::optional<std::string_view> v) {
        leidas += v && *v == valor(int(i));
    });
    EXPECT_EQ(leidas, kDocs);
    // Both passes read some 2 MB of blocks.
    EXPECT_LT(a->bytesEnMemoria(), antes + std::size_t(128) * 1024);
}
