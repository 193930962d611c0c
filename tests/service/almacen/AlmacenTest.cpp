/*
 * Drives the object storage through HTTP-style requests and checks both the replies and what ends
 * up on disk. An upload goes through path validation, the ownership rules, the size cap and the
 * quota before its bytes and metadata are stored, and the download URL it yields carries a token
 * that lets anyone holding it read the object. The rules are also tested on their own, with a
 * plain set standing in for the membership documents. Many tables of cases run in order against
 * one storage, so a row can depend on what earlier rows uploaded or deleted.
 */
#include "AlmacenPrueba.h"
#include "service/almacen/Almacen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

using service::Almacen;
using service::DuenoAlmacen;
using service::OpcionesAlmacen;
using service::ReglasAlmacen;
using service::Identidad;
using service::PeticionHttp;
using service::RespuestaHttp;

using namespace almacen_prueba;

TEST(Almacen, RutasValidas)
{
    // Spaces and letters outside ASCII are fine; what is refused is an empty segment (leading,
    // trailing or double slash), a segment that starts with a dot, a backslash or a line break. A
    // hidden name such as .oculto is refused along with . and .. themselves.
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
    ASSERT_EQ(subida.estado, 200) << subida.cuerpo.toStdString();
    auto meta = nlohmann::json::parse(subida.cuerpo.toStdString());
    // tamano counts bytes: "hola mundo" is 10.
    EXPECT_EQ(meta["tamano"], 10);
    EXPECT_EQ(meta["tipo"], "text/plain");
    const std::string url = meta["urlDescarga"];
    EXPECT_EQ(url.rfind(kPrefijo, 0), 0u) << "every download URL starts with the prefix: " << url;
    EXPECT_NE(url.find("?token="), std::string::npos);

    // Asked for with no session at all: the token inside the URL is what grants the download. The
    // three headers given at upload come back unchanged.
    auto bajada = p.pedir("GET", p.rutaDe(url), {}, {}, Identidad::anonima());
    EXPECT_EQ(bajada.estado, 200);
    EXPECT_EQ(bajada.cuerpo, "hola mundo");
    EXPECT_EQ(cabecera(bajada, "Content-Type"), "text/plain");
    EXPECT_EQ(cabecera(bajada, "Cache-Control"), "max-age=60");
    EXPECT_EQ(cabecera(bajada, "Content-Disposition"), "inline; filename=\"a.txt\"");

    // HEAD answers with the size the body would have, yet sends no body.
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
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/nomina.pdf", "datos").estado, 200);
    const std::string url = *p.almacen->urlDescarga("usuarios/u1/nomina.pdf");
    // A null QString removes the query together with its question mark, which leaves the bare
    // path; the second copy keeps the path and gets a made-up token instead.
    QUrl robada(QString::fromStdString(url));
    robada.setQuery(QString());
    QUrl ajena(QString::fromStdString(url));
    ajena.setQuery(QStringLiteral("token=adivinado"));
    // The status tells the reasons apart. A missing or wrong token on an existing object gives
    // 403, a valid token carried over to a path that holds nothing gives 404, and a path with ..
    // gives 400 even though its token is right and it would resolve to the same file.
    const struct { const char *caso; QString ruta; int estado; } casos[] = {
        {"URL robada sin token", robada.path(), 403},
        {"token inventado", ajena.path() + "?" + ajena.query(), 403},
        {"token de otro archivo", "/almacen/o/usuarios/u1/otro.pdf?" + QUrl(QString::fromStdString(url)).query(), 404},
        {"ruta con ..", "/almacen/o/usuarios/u1/../u1/nomina.pdf?" + QUrl(QString::fromStdString(url)).query(), 400},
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
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/video.bin", "0123456789").estado, 200);
    const QString ruta = p.rutaDe(*p.almacen->urlDescarga("usuarios/u1/video.bin"));
    // Offsets count from 0 and both ends are included, so in a 10-byte object the last one is 9.
    // bytes=-3 means the last three, 7 to 9; an end beyond the object is cut, so 8-100 becomes
    // 8-9; a start at 10 is already outside and gives 416 with only the total. Several ranges at
    // once, or a unit other than bytes, are ignored and the whole object is sent with 200.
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
        // The 416 row has a null body here, since its content is not part of what is checked.
        if (c.cuerpo) {
            EXPECT_EQ(r.cuerpo, c.cuerpo) << c.rango;
        }
        EXPECT_EQ(cabecera(r, "Content-Range"), c.contentRange) << c.rango;
    }
}

TEST(Almacen, SubirYBorrarPidenSesionYRutaValida)
{
    AlmacenPrueba p;
    // Keep the order: "propia" creates the file that the metadata and delete rows use, and after
    // the 204 the last two rows must find nothing. No session gives 401, a session without the
    // right gives 403, and a malformed path gives 400 although the caller is signed in.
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
    // The status codes alone would not show a file written before the refusal. Two refused uploads
    // named u2's folder, one of them through .., so that folder must not exist on disk either.
    EXPECT_FALSE(std::filesystem::exists(p.carpeta() / "objetos" / "usuarios" / "u2"))
        << "nothing escaped the caller's folder";
}

TEST(Almacen, UnArchivoDemasiadoGrandeSeRechaza)
{
    AlmacenPrueba p;
    // The cap is changed on a storage that is already open, and 5 bytes are sent against a cap of
    // 4.
    p.almacen->ponerOpciones({.maximoArchivo = 4});
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/a.bin", "12345").estado, 413);
    // Here the in-memory body is empty and the bytes are in a file, so the size has to be taken
    // from that file; counting the empty body would let the upload through.
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/a.bin", {}, {}, Identidad::usuario("u1"), p.cuerpoEnArchivo("12345")).estado, 413)
        << "a body in a file is held to the same cap";
    // Neither refused upload may leave metadata behind, or the object would seem to exist.
    EXPECT_FALSE(p.almacen->metadatos("usuarios/u1/a.bin"));
}

TEST(ReglasAlmacen, CadaRutaTieneDueno)
{
    // u1 is a member of e1, u2 of e1 too, u3 of nothing.
    const std::set<std::string> miembros{"empresas/e1/usuarios/u1", "empresas/e1/usuarios/u2"};
    // Membership is the existence of the document empresas/{company}/usuarios/{uid}. The rules
    // only ask through this callback, so they can be tested without a database.
    const service::ReglasAlmacen::Existe existe = [&](const db::Path &d) { return miembros.count(d.toString()) > 0; };
    // Under usuarios and muro the second segment must be the caller's uid, and membership plays no
    // part. Under empresas the caller must be a member first. Avatars and logos must then be named
    // exactly after the uid with .jpg, which is why u1.png and u1.jpg__256 fail for u1 himself,
    // while files under chats are open to members.
    const struct { const char *ruta; const char *uid; bool permitido; } casos[] = {
        {"usuarios/u1/notas.pdf", "u1", true},
        {"usuarios/u1/a/b/c.txt", "u1", true},
        {"usuarios/u1/notas.pdf", "u2", false},
        {"usuarios/u1", "u1", false},                       // the folder itself is no object
        {"muro/u1/1000.jpg", "u1", true},
        {"muro/u1/1000.jpg", "u2", false},
        {"empresas/e1/avatares/u1.jpg", "u1", true},
        {"empresas/e1/avatares/u1.jpg", "u2", false},       // a fellow member's photo
        {"empresas/e2/avatares/u3.jpg", "u3", false},       // not a member
        {"empresas/e1/avatares/u1.jpg__256", "u1", false},  // derived copies are the server's
        {"empresas/e1/avatares/u1.png", "u1", false},
        {"empresas/e1/logo/u1.jpg", "u1", true},
        {"empresas/e1/logo/u1.jpg", "u2", false},
        {"empresas/e1/chats/c1/1000-informe.pdf", "u2", true},
        {"empresas/e1/chats/wiki/d9/1000.jpg", "u1", true},
        {"empresas/e1/historias/1000.jpg", "u3", false},
        {"empresas/e1/colaboracion/muro/u1/1000-acta.pdf", "u1", true},    // a wall file under its author
        {"empresas/e1/colaboracion/muro/u1/1000-acta.pdf", "u2", false},   // under another member's folder
        {"empresas/e1/colaboracion/muro/1000-acta.pdf", "u1", false},      // under nobody's
        {"empresas/e2/colaboracion/muro/u3/1000-acta.pdf", "u3", false},   // not a member
        {"empresas/e1/colaboracion/tareas/1000-acta.pdf", "u2", true},
        {"empresas/e1", "u1", false},
        {"empresas", "u1", false},
        {"empresasPublicas/e1/x.jpg", "u1", false},
        {"privado/nomina.pdf", "u1", false},                // no row: nobody
        {"usuarios", "u1", false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ReglasAlmacen::permite(Identidad::usuario(c.uid), c.ruta, existe), c.permitido) << c.ruta << " " << c.uid;
        // Each row is asked twice more: without a session it is refused even where u1 or u2 may
        // write, and as the server it is allowed even where no client may.
        EXPECT_FALSE(ReglasAlmacen::permite(Identidad::anonima(), c.ruta, existe)) << c.ruta;
        EXPECT_TRUE(ReglasAlmacen::permite(Identidad::delServidor(), c.ruta, existe)) << c.ruta;
    }
    // u1 does belong to e1 according to miembros; the one thing taken away here is the callback.
    EXPECT_FALSE(ReglasAlmacen::permite(Identidad::usuario("u1"), "empresas/e1/chats/c1/a.jpg", {}))
        << "without a way to ask for membership, nobody is a member";

    using T = DuenoAlmacen::Tipo;
    // The owner is whose quota the bytes count against, a separate question from who may write. A
    // derived copy belongs to e1 though no client may upload it, a wall file counts for its user,
    // and personal_u1 is charged as a company rather than as the user u1. Paths with no rule, or
    // that stop at a folder, have no owner.
    const struct { const char *ruta; std::optional<DuenoAlmacen> dueno; } duenos[] = {
        {"usuarios/u1/notas.pdf", DuenoAlmacen{T::usuario, "u1"}},
        {"muro/u2/1000.jpg", DuenoAlmacen{T::usuario, "u2"}},
        {"empresas/e1/avatares/u1.jpg", DuenoAlmacen{T::empresa, "e1"}},
        {"empresas/e1/avatares/u1.jpg__256", DuenoAlmacen{T::empresa, "e1"}},
        {"empresas/personal_u1/chats/c1/a.jpg", DuenoAlmacen{T::empresa, "personal_u1"}},
        {"privado/nomina.pdf", std::nullopt},
        {"empresas/e1", std::nullopt},
    };
    for (const auto &c : duenos)
        EXPECT_EQ(ReglasAlmacen::dueno(c.ruta), c.dueno) << c.ruta;
}

TEST(Almacen, LoAjenoNoSeLeeNiSeReemplazaNiSeBorra)
{
    AlmacenPrueba p;
    // u2 joins e1, so the refusals on the avatar below come from ownership and not from a lack of
    // membership.
    p.miembros.insert("empresas/e1/usuarios/u2");
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/empresas/e1/avatares/u1.jpg", "cara de u1").estado, 200);
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/nomina.pdf", "nómina").estado, 200);
    const std::string urlAvatar = *p.almacen->urlDescarga("empresas/e1/avatares/u1.jpg");
    // query() returns the text without its question mark, which is why the rows below add one.
    const QString token = QUrl(QString::fromStdString(urlAvatar)).query();
    const Identidad u2 = Identidad::usuario("u2"), anon = Identidad::anonima();
    // Metadata follow the same two ways in as the object: the right to the path or the token of
    // that very file. A file that does not exist gives u2 the same 403 as one that does, so the
    // reply does not reveal which names are taken. The last row must pass, to show that u2 is
    // refused over the path and not altogether.
    const struct { const char *caso; QByteArray metodo; QString ruta; Identidad quien; int estado; } casos[] = {
        {"metadatos del avatar ajeno", "GET", "/almacen/m/empresas/e1/avatares/u1.jpg", u2, 403},
        {"pisar el avatar ajeno", "PUT", "/almacen/o/empresas/e1/avatares/u1.jpg", u2, 403},
        {"subirlo por POST", "POST", "/almacen/o/empresas/e1/avatares/u1.jpg", u2, 403},
        {"borrar el avatar ajeno", "DELETE", "/almacen/o/empresas/e1/avatares/u1.jpg", u2, 403},
        {"metadatos de una nómina ajena", "GET", "/almacen/m/usuarios/u1/nomina.pdf", u2, 403},
        {"metadatos de lo que no existe", "GET", "/almacen/m/usuarios/u1/otra.pdf", u2, 403},
        {"pisar la nómina ajena", "PUT", "/almacen/o/usuarios/u1/nomina.pdf", u2, 403},
        {"ruta sin regla", "PUT", "/almacen/o/privado/x.txt", u2, 403},
        {"la carpeta de una empresa", "PUT", "/almacen/o/empresas/e1", u2, 403},
        {"metadatos con el token del avatar", "GET", "/almacen/m/empresas/e1/avatares/u1.jpg?" + token, u2, 200},
        {"metadatos con el token, sin sesión", "GET", "/almacen/m/empresas/e1/avatares/u1.jpg?" + token, anon, 200},
        {"el token de otro archivo", "GET", "/almacen/m/usuarios/u1/nomina.pdf?" + token, u2, 403},
        {"metadatos sin sesión ni token", "GET", "/almacen/m/usuarios/u1/nomina.pdf", anon, 401},
        {"su propio avatar", "PUT", "/almacen/o/empresas/e1/avatares/u2.jpg", u2, 200},
    };
    for (const auto &c : casos) {
        auto r = p.pedir(c.metodo, c.ruta, "pisado", {}, c.quien);
        EXPECT_EQ(r.estado, c.estado) << c.caso;
        if (c.estado != 200) {
            EXPECT_EQ(r.cuerpo.indexOf("token="), -1) << c.caso << ": a refusal never carries the token";
        }
    }
    // PUT, POST and DELETE were all tried on this avatar with the body "pisado"; the first bytes
    // must still be there.
    EXPECT_EQ(p.pedir("GET", p.rutaDe(urlAvatar), {}, {}, anon).cuerpo, "cara de u1") << "nothing was overwritten";
    EXPECT_TRUE(p.almacen->metadatos("usuarios/u1/nomina.pdf"));
}

TEST(Almacen, UnObjetoNoOcupaElNombreDeUnaCarpeta)
{
    AlmacenPrueba p;
    const Identidad servidor = Identidad::delServidor();
    // The steps build on each other and cover both directions: an object already at a/b.txt blocks
    // one at a, since a is its folder, and also one at a/b.txt/c. The first object is put by the
    // server, because no client may write to empresas/e1/chats itself.
    const struct { const char *caso; const char *ruta; Identidad quien; int estado; } pasos[] = {
        {"un objeto llamado como una carpeta", "empresas/e1/chats", servidor, 200},
        {"algo dentro de esa «carpeta»", "empresas/e1/chats/c1/foto.jpg", Identidad::usuario("u1"), 409},
        {"un objeto cualquiera", "usuarios/u1/a/b.txt", Identidad::usuario("u1"), 200},
        {"un objeto con el nombre de su carpeta", "usuarios/u1/a", Identidad::usuario("u1"), 409},
        {"algo bajo el objeto", "usuarios/u1/a/b.txt/c", Identidad::usuario("u1"), 409},
        // Names the metadata of another object once shared a folder with.
        {"un nombre terminado en .json", "usuarios/u1/a/b.txt.json/c", Identidad::usuario("u1"), 200},
        {"el hermano de su metadato", "usuarios/u1/x", Identidad::usuario("u1"), 200},
        {"bajo x.json", "usuarios/u1/x.json/y", Identidad::usuario("u1"), 200},
    };
    for (const auto &c : pasos) {
        auto r = p.pedir("PUT", QStringLiteral("/almacen/o/") + c.ruta, "x", {}, c.quien);
        EXPECT_EQ(r.estado, c.estado) << c.caso << ": " << r.cuerpo.toStdString();
        if (c.estado == 409) {
            EXPECT_FALSE(mensaje(r).empty()) << c.caso;
        }
    }
    // Once the folder holds nothing, its name is free for an object.
    ASSERT_EQ(p.pedir("DELETE", "/almacen/o/usuarios/u1/a/b.txt").estado, 204);
    // Both deletes are needed, as a/ held b.txt and also the folder b.txt.json. The PUT to a that
    // gave 409 above then gives 200.
    ASSERT_EQ(p.pedir("DELETE", "/almacen/o/usuarios/u1/a/b.txt.json/c").estado, 204);
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/a", "ahora sí").estado, 200);
    // With the object called chats removed, the photo refused in the second step can be uploaded.
    EXPECT_EQ(p.pedir("DELETE", "/almacen/o/empresas/e1/chats", {}, {}, servidor).estado, 204);
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/empresas/e1/chats/c1/foto.jpg", "x").estado, 200);
}

TEST(Almacen, CuotaPorUsuarioYPorEmpresa)
{
    AlmacenPrueba p;
    // maximoArchivo is far above every size used, so a refusal below can only be the quota's 507
    // and not a 413.
    p.almacen->ponerOpciones({.maximoArchivo = 100, .cuotaUsuario = 10, .cuotaEmpresa = 15});
    using T = DuenoAlmacen::Tipo;
    // For u1: 6, then 6 + 4 = 10, exactly the limit; 1 more is refused. Replacing the 6 bytes by 5
    // adds -1 and leaves 9. Files under usuarios/u1 and muro/u1 share one total, while e1 fills
    // its own 15 without touching it.
    const struct { const char *caso; const char *ruta; int bytes; bool enArchivo; int estado; qint64 usoU1; qint64 usoE1; } pasos[] = {
        {"caben 6", "usuarios/u1/a", 6, false, 200, 6, 0},
        {"4 más, justo al límite", "muro/u1/b.jpg", 4, true, 200, 10, 0},
        {"ni un byte más", "usuarios/u1/c", 1, false, 507, 10, 0},
        {"tampoco desde un archivo", "usuarios/u1/c", 1, true, 507, 10, 0},
        {"reemplazar cuenta solo la diferencia", "usuarios/u1/a", 5, false, 200, 9, 0},
        {"la empresa tiene su propia cuota", "empresas/e1/chats/c1/x", 15, true, 200, 9, 15},
        {"y se llena aparte", "empresas/e1/avatares/u1.jpg", 1, false, 507, 9, 15},
    };
    for (const auto &c : pasos) {
        const QByteArray datos(c.bytes, 'z');
        auto r = c.enArchivo ? p.pedir("PUT", QStringLiteral("/almacen/o/") + c.ruta, {}, {}, Identidad::usuario("u1"),
                                       p.cuerpoEnArchivo(datos))
                             : p.pedir("PUT", QStringLiteral("/almacen/o/") + c.ruta, datos);
        EXPECT_EQ(r.estado, c.estado) << c.caso << ": " << r.cuerpo.toStdString();
        if (c.estado == 507) {
            EXPECT_NE(mensaje(r).find("lleno"), std::string::npos) << c.caso << ": " << mensaje(r);
        }
        // Usage is compared after the refused rows too: an upload that got a 507 must not stay
        // counted.
        EXPECT_EQ(p.almacen->uso({T::usuario, "u1"}), c.usoU1) << c.caso;
        EXPECT_EQ(p.almacen->uso({T::empresa, "e1"}), c.usoE1) << c.caso;
    }
    // 9 - 4 leaves 5, so the 5 bytes that follow bring u1 back to exactly 10.
    EXPECT_EQ(p.pedir("DELETE", "/almacen/o/muro/u1/b.jpg").estado, 204);
    EXPECT_EQ(p.almacen->uso({T::usuario, "u1"}), 5) << "deleting frees the space";
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/c", "12345").estado, 200);

    // Counted again from the disk by the next opening.
    p.almacen = p.abrir({.cuotaUsuario = 10});
    EXPECT_EQ(p.almacen->uso({T::usuario, "u1"}), 10);
    EXPECT_EQ(p.almacen->uso({T::empresa, "e1"}), 15);
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/d", "1").estado, 507);
}

TEST(Almacen, LaCuotaAguantaSubidasALaVez)
{
    AlmacenPrueba p;
    p.almacen->ponerOpciones({.cuotaUsuario = 10});
    std::atomic<int> aceptadas{0}, llenas{0};
    std::vector<std::thread> hilos;
    // Eight uploads of 3 bytes, each to its own name so that none replaces another. Three fit (9
    // of 10) and a fourth would make 12, whichever threads win. i is captured by value because the
    // loop goes on changing it while the threads run.
    for (int i = 0; i < 8; ++i)
        hilos.emplace_back([&, i] {
            const int estado = p.pedir("PUT", QStringLiteral("/almacen/o/usuarios/u1/%1").arg(i), "123").estado;
            if (estado == 200)
                ++aceptadas;
            else if (estado == 507)
                ++llenas;
        });
    // The counters and the usage are final only after the last thread has been joined.
    for (auto &h : hilos)
        h.join();
    EXPECT_EQ(aceptadas, 3);
    EXPECT_EQ(llenas, 5);
    EXPECT_EQ(p.almacen->uso({DuenoAlmacen::Tipo::usuario, "u1"}), 9);
}

TEST(Almacen, UnCuerpoEnArchivoSeMueveSinCopiarse)
{
    AlmacenPrueba p;
    // A rename works only within one file system, so the folder for incoming bodies sits under the
    // storage's own root.
    const auto carpetaTemporal = p.almacen->carpetaTemporal();
    EXPECT_EQ(carpetaTemporal, p.carpeta() / ".tmp");
    const QByteArray datos(5 * 1024 * 1024 + 7, 'k');
    const QString cuerpo = p.cuerpoEnArchivo(datos);
    // The inode has to be read before the upload, since afterwards nothing is left at this path. A
    // rename keeps the inode, while a copy would get a new one.
    struct stat antes{};
    ASSERT_EQ(::stat(cuerpo.toLocal8Bit().constData(), &antes), 0);

    auto r = p.pedir("PUT", "/almacen/o/usuarios/u1/grande.bin", {}, {{"Content-Type", "application/zip"}},
                     Identidad::usuario("u1"), cuerpo);
    ASSERT_EQ(r.estado, 200) << r.cuerpo.toStdString();
    EXPECT_EQ(nlohmann::json::parse(r.cuerpo.toStdString())["tamano"], datos.size());
    EXPECT_FALSE(QFile::exists(cuerpo)) << "moved into place";
    struct stat despues{};
    ASSERT_EQ(::stat((p.carpeta() / "objetos/usuarios/u1/grande.bin").c_str(), &despues), 0);
    EXPECT_EQ(despues.st_ino, antes.st_ino) << "renamed, not copied";
    auto bajada = p.pedir("GET", p.rutaDe(*p.almacen->urlDescarga("usuarios/u1/grande.bin")), {}, {}, Identidad::anonima());
    ASSERT_TRUE(bajada.archivo) << "a large object is sent from its file";
    EXPECT_EQ(bajada.longitud, datos.size());

    // A refused upload leaves the body where it was, for the endpoint to remove.
    const QString ajeno = p.cuerpoEnArchivo("x");
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u2/a", {}, {}, Identidad::usuario("u1"), ajeno).estado, 403);
    EXPECT_TRUE(QFile::exists(ajeno));
    // A body file that is not there is the request's fault: 400, and not an empty object.
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/falta", {}, {}, Identidad::usuario("u1"), ajeno + "-no").estado, 400);

    // The endpoint is told to stream uploads into a file, capped at the storage's maximum.
    p.almacen->ponerOpciones({.maximoArchivo = 12345});
    int subidas = 0;
    // The routes are read after the options change, so they must carry the new cap. Only PUT and
    // POST stream to a file; the count of 2 below makes sure both were seen, because a loop over
    // no routes would pass too.
    for (const auto &ruta : p.almacen->rutas()) {
        const bool sube = ruta.metodo == "PUT" || ruta.metodo == "POST";
        subidas += sube;
        EXPECT_EQ(ruta.opciones.cuerpoEnArchivo, sube) << ruta.metodo.toStdString();
        if (sube) {
            EXPECT_EQ(ruta.opciones.maximoCuerpo, 12345);
            EXPECT_EQ(ruta.prefijo, "/almacen/o/");
        }
    }
    EXPECT_EQ(subidas, 2);
}

TEST(Almacen, ArchivosYCarpetasSoloParaElDueno)
{
    AlmacenPrueba p;
    // One object arrives in memory and the other as a file moved into place. A moved file keeps
    // the mode it had, so both ways must be checked for 0600.
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/fotos/a.jpg", "x").estado, 200);
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/fotos/b.jpg", {}, {}, Identidad::usuario("u1"), p.cuerpoEnArchivo("y")).estado, 200);
    const auto raiz = p.carpeta();
    // The empty name stands for the storage's root itself.
    for (const char *carpeta : {"", "objetos", "objetos/usuarios", "objetos/usuarios/u1", "objetos/usuarios/u1/fotos", "meta",
                                "meta/usuarios/u1/fotos", ".tmp"})
        EXPECT_EQ(modo(raiz / carpeta), 0700u) << carpeta;
    for (const char *archivo : {"objetos/usuarios/u1/fotos/a.jpg", "objetos/usuarios/u1/fotos/b.jpg",
                                "meta/usuarios/u1/fotos/a.jpg", "meta/usuarios/u1/fotos/b.jpg"})
        EXPECT_EQ(modo(raiz / archivo), 0600u) << archivo;
}

TEST(Almacen, UnaCarpetaAntiguaSePoneAlDia)
{
    AlmacenPrueba p;
    // The storage is closed before its folder is filled by hand, because it is the opening further
    // down that converts the old layout.
    p.almacen.reset();
    namespace fs = std::filesystem;
    const fs::path raiz = p.carpeta();
    // The layout of older builds: metadata as metadatos/{ruta}.json, everything readable by all.
    fs::create_directories(raiz / "objetos/usuarios/u1");
    fs::create_directories(raiz / "metadatos/usuarios/u1");
    std::ofstream(raiz / "objetos/usuarios/u1/a.txt") << "antiguo";
    // A leftover of an upload cut short; opening must remove it and leave a.txt alone.
    std::ofstream(raiz / "objetos/usuarios/u1/.subiendo-abc") << "a medias";
    std::ofstream(raiz / "metadatos/usuarios/u1/a.txt.json")
        << R"({"tipo":"text/plain","tamano":7,"actualizadoMs":5,"token":"tok-antiguo","subidoPor":"u1"})";
    // Metadata with no object beside them: they must not keep the old folder from being removed.
    std::ofstream(raiz / "metadatos/usuarios/u1/huerfano.json") << R"({"token":"t"})";
    // Set explicitly, so the modes start out open whatever the umask of the process is.
    for (const char *f : {"objetos/usuarios/u1/a.txt", "metadatos/usuarios/u1/a.txt.json"})
        fs::permissions(raiz / f, fs::perms(0644));
    fs::permissions(raiz, fs::perms(0755));

    p.almacen = p.abrir();
    auto m = p.almacen->metadatos("usuarios/u1/a.txt");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tipo, "text/plain");
    // The token comes from the old JSON file, so this download works only if opening carried it
    // over instead of making a new one.
    auto bajada = p.pedir("GET", "/almacen/o/usuarios/u1/a.txt?token=tok-antiguo", {}, {}, Identidad::anonima());
    EXPECT_EQ(bajada.cuerpo, "antiguo") << "links already shared keep working";
    EXPECT_FALSE(fs::exists(raiz / "metadatos"));
    EXPECT_FALSE(fs::exists(raiz / "objetos/usuarios/u1/.subiendo-abc"));
    EXPECT_EQ(modo(raiz), 0700u);
    EXPECT_EQ(modo(raiz / "objetos/usuarios/u1"), 0700u);
    EXPECT_EQ(modo(raiz / "objetos/usuarios/u1/a.txt"), 0600u);
    EXPECT_EQ(modo(raiz / "meta/usuarios/u1/a.txt"), 0600u);
    // Here a.txt.json must be free to become a folder, which fails if the old metadata file had
    // been moved under that name.
    EXPECT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/a.txt.json/b", "x").estado, 200)
        << "no old metadata file stands in the way";
}
