/*
 * Exercises the object storage through its request handler, with no network or server in between.
 * A small fixture turns a method, a route, a body and a caller into a request and hands it to the
 * storage, which writes to a temporary folder that each test creates anew. Uploads go through as a
 * signed-in caller, while downloads go through as an anonymous one, so what they get depends on
 * the token in the URL alone. Several tests are tables of cases run in a loop over one storage.
 */
#include "service/Almacen.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

using service::Almacen;
using service::Identidad;
using service::PeticionHttp;
using service::RespuestaHttp;

namespace {

const std::string kPrefijo = "http://127.0.0.1:4000/almacen/o/";

struct AlmacenPrueba {
    // Declared before the storage because members are built in order and the storage's initialiser
    // reads this path. Destruction runs in reverse, so the folder outlives the storage that uses
    // it.
    QTemporaryDir dir;
    Almacen almacen{std::filesystem::path(dir.path().toStdString()), kPrefijo};

    RespuestaHttp pedir(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo = {},
                        QList<QPair<QByteArray, QByteArray>> cabeceras = {}, Identidad quien = Identidad::usuario("u1"))
    {
        PeticionHttp p;
        p.metodo = metodo;
        const QUrl url(ruta);
        // QUrl keeps ".." segments here, since path normalisation is not asked for, so the storage
        // receives them as written and has to answer for them itself.
        p.ruta = url.path(QUrl::FullyDecoded);
        p.consulta = QUrlQuery(url);
        p.cabeceras = cabeceras;
        p.cuerpo = cuerpo;
        p.identidad = quien;
        return almacen.manejar(p);
    }
    // The path and query a download URL asks for, as the endpoint would route it.
    QString rutaDe(const std::string &urlDescarga) const
    {
        // Drops scheme, host and port but keeps the percent-encoding, because pedir parses the
        // result again and decodes it there. Decoded here, a "?" or "%" in a name would be read as
        // URL syntax.
        const QUrl u(QString::fromStdString(urlDescarga));
        return u.path(QUrl::FullyEncoded) + "?" + u.query(QUrl::FullyEncoded);
    }
};

// The first header with that name, ignoring case. A missing header gives an empty array, which
// lets the range table expect "" where no Content-Range is due.
QByteArray cabecera(const RespuestaHttp &r, const QByteArray &nombre)
{
    for (const auto &[k, v] : r.cabeceras)
        if (k.compare(nombre, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

} // namespace

TEST(Almacen, RutasValidas)
{
    const struct { const char *ruta; bool valida; } casos[] = {
        {"empresas/e1/chats/c1/foto.jpg", true},
        {"a", true},
        {"con espacio/ñandú.pdf", true},
        {"", false},
        {"/absoluta/x", false},
        {"termina/", false},
        {"doble//barra", false},
        {"..", false},
        {"a/../b", false},
        {"a/./b", false},
        {"a/.oculto", false},
        {"a\\b", false},
        {"salto\nde linea", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Almacen::rutaValida(c.ruta), c.valida) << c.ruta;
}

TEST(Almacen, SubirYDescargarConSuToken)
{
    AlmacenPrueba p;
    auto subida = p.pedir("PUT", "/almacen/o/empresas/e1/archivo con ñ.txt", "hola mundo",
                          {{"Content-Type", "text/plain"}, {"Cache-Control", "max-age=60"},
                           {"Content-Disposition", "inline; filename=\"a.txt\""}});
    // Fatal on failure, because the next lines parse this body as JSON and read fields from it.
    ASSERT_EQ(subida.estado, 200) << subida.cuerpo.toStdString();
    auto meta = nlohmann::json::parse(subida.cuerpo.toStdString());
    EXPECT_EQ(meta["tamano"], 10);
    EXPECT_EQ(meta["tipo"], "text/plain");
    const std::string url = meta["urlDescarga"];
    EXPECT_EQ(url.rfind(kPrefijo, 0), 0u) << "every download URL starts with the prefix: " << url;
    EXPECT_NE(url.find("?token="), std::string::npos);

    auto bajada = p.pedir("GET", p.rutaDe(url), {}, {}, Identidad::anonima());
    EXPECT_EQ(bajada.estado, 200);
    EXPECT_EQ(bajada.cuerpo, "hola mundo");
    EXPECT_EQ(cabecera(bajada, "Content-Type"), "text/plain");
    EXPECT_EQ(cabecera(bajada, "Cache-Control"), "max-age=60");
    EXPECT_EQ(cabecera(bajada, "Content-Disposition"), "inline; filename=\"a.txt\"");

    // HEAD announces the 10 bytes of "hola mundo" without sending them.
    auto soloCabeceras = p.pedir("HEAD", p.rutaDe(url), {}, {}, Identidad::anonima());
    EXPECT_EQ(soloCabeceras.estado, 200);
    EXPECT_TRUE(soloCabeceras.cuerpo.isEmpty());
    EXPECT_EQ(cabecera(soloCabeceras, "Content-Length"), "10");

    // Overwriting keeps the token: links already handed out keep working.
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/empresas/e1/archivo con ñ.txt", "adiós").estado, 200);
    EXPECT_EQ(p.pedir("GET", p.rutaDe(url), {}, {}, Identidad::anonima()).cuerpo, "adiós");
}

TEST(Almacen, SinElTokenNoSeDescarga)
{
    AlmacenPrueba p;
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/privado/nomina.pdf", "datos").estado, 200);
    const std::string url = *p.almacen.urlDescarga("privado/nomina.pdf");
    QUrl robada(QString::fromStdString(url));
    // A null query removes the "?" as well, leaving the bare object URL.
    robada.setQuery(QString());
    QUrl ajena(QString::fromStdString(url));
    ajena.setQuery(QStringLiteral("token=adivinado"));
    // The third case answers 404, not 403, because otro.pdf was never uploaded.
    const struct { const char *caso; QString ruta; int estado; } casos[] = {
        {"URL robada sin token", robada.path(), 403},
        {"token inventado", ajena.path() + "?" + ajena.query(), 403},
        {"token de otro archivo", "/almacen/o/privado/otro.pdf?" + QUrl(QString::fromStdString(url)).query(), 404},
        {"ruta con ..", "/almacen/o/privado/../privado/nomina.pdf?" + QUrl(QString::fromStdString(url)).query(), 400},
        {"con su token", p.rutaDe(url), 200},
    };
    for (const auto &c : casos) {
        auto r = p.pedir("GET", c.ruta, {}, {}, Identidad::anonima());
        EXPECT_EQ(r.estado, c.estado) << c.caso;
        if (c.estado != 200) {
            EXPECT_NE(r.cuerpo, "datos") << c.caso << ": an error never carries the object";
        }
    }
}

TEST(Almacen, RangosDeBytes)
{
    AlmacenPrueba p;
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/v/video.bin", "0123456789").estado, 200);
    const QString ruta = p.rutaDe(*p.almacen.urlDescarga("v/video.bin"));
    // The object has bytes 0 to 9. "-3" asks for the last three, so it starts at 10 - 3 = 7;
    // "8-100" is cut at 9; "10-12" starts past the end and gets 416 with just the size. Several
    // ranges or another unit are ignored and the whole object comes back with 200. A null body
    // means that the body is not compared.
    const struct { const char *rango; int estado; const char *cuerpo; const char *contentRange; } casos[] = {
        {"bytes=0-3", 206, "0123", "bytes 0-3/10"},
        {"bytes=5-", 206, "56789", "bytes 5-9/10"},
        {"bytes=-3", 206, "789", "bytes 7-9/10"},
        {"bytes=8-100", 206, "89", "bytes 8-9/10"},
        {"bytes=10-12", 416, nullptr, "bytes */10"},
        {"bytes=0-1,4-5", 200, "0123456789", ""},
        {"elementos=0-1", 200, "0123456789", ""},
    };
    for (const auto &c : casos) {
        auto r = p.pedir("GET", ruta, {}, {{"Range", c.rango}}, Identidad::anonima());
        EXPECT_EQ(r.estado, c.estado) << c.rango;
        if (c.cuerpo) {
            EXPECT_EQ(r.cuerpo, c.cuerpo) << c.rango;
        }
        EXPECT_EQ(cabecera(r, "Content-Range"), c.contentRange) << c.rango;
    }
}

TEST(Almacen, SubirYBorrarPidenSesionYRutaValida)
{
    AlmacenPrueba p;
    // The closing slash matters: without it, u1 would also match a folder such as usuarios/u10.
    p.almacen.ponerPermiso([](const Identidad &quien, const std::string &ruta, bool) {
        return ruta.rfind("usuarios/" + quien.uid + "/", 0) == 0;
    });
    // Order matters, as the cases share one storage: the own upload creates the file that the
    // metadata and delete cases need, u2's refused delete must leave it there, and the last two
    // expect it gone. The ".." path does begin with usuarios/u1/, so the permission rule alone
    // would let it through; the 400 comes from the path check.
    const struct { const char *caso; QByteArray metodo; QString ruta; Identidad quien; int estado; } casos[] = {
        {"anónimo", "PUT", "/almacen/o/usuarios/u1/a.txt", Identidad::anonima(), 401},
        {"ruta ajena", "PUT", "/almacen/o/usuarios/u2/a.txt", Identidad::usuario("u1"), 403},
        {"ruta con ..", "PUT", "/almacen/o/usuarios/u1/../u2/a.txt", Identidad::usuario("u1"), 400},
        {"propia", "PUT", "/almacen/o/usuarios/u1/a.txt", Identidad::usuario("u1"), 200},
        {"metadatos", "GET", "/almacen/m/usuarios/u1/a.txt", Identidad::usuario("u1"), 200},
        {"borrar ajena", "DELETE", "/almacen/o/usuarios/u1/a.txt", Identidad::usuario("u2"), 403},
        {"borrar propia", "DELETE", "/almacen/o/usuarios/u1/a.txt", Identidad::usuario("u1"), 204},
        {"borrar otra vez", "DELETE", "/almacen/o/usuarios/u1/a.txt", Identidad::usuario("u1"), 404},
        {"metadatos de lo borrado", "GET", "/almacen/m/usuarios/u1/a.txt", Identidad::usuario("u1"), 404},
    };
    for (const auto &c : casos)
        EXPECT_EQ(p.pedir(c.metodo, c.ruta, "x", {}, c.quien).estado, c.estado) << c.caso;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(p.dir.path().toStdString()) / "objetos" / "usuarios" / "u2"))
        << "nothing escaped the caller's folder";
}

TEST(Almacen, UnArchivoDemasiadoGrandeSeRechaza)
{
    AlmacenPrueba p;
    p.almacen.ponerTamanoMaximo(4);
    // Five bytes against a limit of four; the metadata check that follows shows the refused upload
    // left no object behind.
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/a.bin", "12345").estado, 413);
    EXPECT_FALSE(p.almacen.metadatos("a.bin"));
}
