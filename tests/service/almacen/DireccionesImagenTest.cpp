// Picture addresses, through a real service on both stores: every app of the company fetches
// what a member writes as a photo (his card's, his account's, a group's, the company's), so the
// service stores web addresses only. "file:///dev/zero" as a group's photo killed the app of
// every member who had the group on screen. A member card, a chat, the company document and its
// public mirror refuse anything else with code 7, the account's profile with its own error; an
// account's or a company's photo that is not one is left out when the server copies it
// (joining, people search, an invitation).
#include "Ayudas.h"
#include "CuentasPrueba.h"
#include "FuncionesPrueba.h"
#include "RedPrueba.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"
#include "service/CuentasServicio.h"
#include "service/reglas/DireccionImagen.h"
#include "service/funciones/FuncionesDocumentos.h"

using namespace service;
using namespace pruebas;
using db::Value;
using nlohmann::json;

namespace {

// Jefa administers e1; Ana is a member who administers group g1.

// What the app stores after uploading a photo: the storage's download URL.
const char *const kDescarga =
    "http://127.0.0.1:40123/k/Zm9vYmFy/almacen/o/empresas%2Fe1%2Favatares%2Fana.jpg?token=3f2a9c";

const struct {
    const char *caso;
    const char *texto;
    bool valida;
} kDirecciones[] = {
    {"web", "https://cdn.ejemplo.mx/fotos/ana.jpg", true},
    {"web sin cifrar con puerto", "http://fotos.ejemplo.mx:8080/a.png?v=2#x", true},
    {"descarga del almacenamiento", kDescarga, true},
    {"esquema en mayúsculas", "HTTPS://cdn.ejemplo.mx/a.png", true},
    {"IPv6", "http://[::1]:9000/almacen/o/a.png", true},
    {"dispositivo", "file:///dev/zero", false},
    {"dispositivo en mayúsculas", "FILE:///dev/zero", false},
    {"archivo con host", "file://localhost/etc/passwd", false},
    {"ruta absoluta", "/dev/zero", false},
    {"ruta relativa", "../../../dev/zero", false},
    {"ruta del almacenamiento sin dirección", "empresas/e1/avatares/ana.jpg", false},
    {"sin esquema", "//evil.mx/a.png", false},
    {"esquema vacío", "://evil.mx/a.png", false},
    {"https sin barras", "https:evil.mx/a.png", false},
    {"https con una barra", "https:/evil.mx/a.png", false},
    {"sin host", "https:///dev/zero", false},
    {"solo esquema", "http://", false},
    {"host de puntos", "http://../a.png", false},
    {"con usuario", "https://ana@evil.mx/a.png", false},
    {"con contraseña", "https://cdn.mx:x@evil.mx/a.png", false},
    {"puerto vacío", "https://cdn.mx:/a.png", false},
    {"puerto con letras", "https://cdn.mx:80a/a.png", false},
    {"datos en línea", "data:image/png;base64,iVBORw0KGgo=", false},
    {"javascript", "javascript:alert(1)", false},
    {"ftp", "ftp://cdn.mx/a.png", false},
    {"espacio delante", " https://cdn.mx/a.png", false},
    {"salto de línea", "https://cdn.mx/a.png\nfile:///dev/zero", false},
    {"tabulador en el host", "https://cdn\t.mx/a.png", false},
    {"barra invertida", "https:\\\\evil.mx\\a.png", false},
    {"vacía", "", false},
};

} // namespace

TEST(DireccionImagen, SoloDireccionesWeb)
{
    for (const auto &d : kDirecciones)
        EXPECT_EQ(direccionImagenValida(d.texto), d.valida) << d.caso;
    EXPECT_FALSE(direccionImagenValida(std::string("https://cdn.mx/") + std::string(4096, 'a')));
    EXPECT_FALSE(direccionImagenValida(std::string("https://cdn.mx/a\0b", 18)));
    // A stored value: nothing (a photo taken away) is fine, any other type is not.
    const Value nada, vacia(""), numero(42), lista = Value::array({"https://cdn.mx/a.png"});
    EXPECT_TRUE(valorImagenValido(nullptr));
    EXPECT_TRUE(valorImagenValido(&nada));
    EXPECT_TRUE(valorImagenValido(&vacia));
    EXPECT_FALSE(valorImagenValido(&numero));
    EXPECT_FALSE(valorImagenValido(&lista));
    EXPECT_EQ(imagenOVacia("file:///dev/zero"), "");
    EXPECT_EQ(imagenOVacia(kDescarga), kDescarga);
}

namespace {

class ImagenesEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                  fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/chats/g1", Value::map({{"titulo", "Equipo"}, {"esGrupo", true}, {"creadorUid", "ana"},
                                                            {"admins", Value::array({"ana"})},
                                                            {"miembros", Value::array({"ana", "beto"})}})),
                  fijar("empresas/e1/chats/c1", Value::map({{"titulo", "Avisos"}, {"esCanal", true}, {"creadorUid", "jefa"},
                                                            {"admins", Value::array({"jefa"})}})),
                  fijar("empresasPublicas/e1", Value::map({{"nombre", "Acme"}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    int escribir(const Identidad &quien, const std::string &ruta, const char *campo, const Value &v)
    {
        auto m = db::Mutation::update(P(ruta), db::FieldInputs{{db::FieldPath::field(campo), v}});
        auto r = (*e)->confirmarAhora(quien, lote({*m}));
        return r.ok() ? kSi : int(r.error().code());
    }

    std::optional<Value> leido(const std::string &ruta, const char *campo)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        if (!d.ok() || !*d)
            return std::nullopt;
        const Value *v = (*d)->get(std::string_view(campo));
        return v ? std::optional<Value>(*v) : std::nullopt;
    }

    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(ImagenesEnServicio);

} // namespace

// Each place a picture address is written, with every address of the table: a bad one is
// refused (7) and leaves the stored value as it was; a good one, the empty text and a removal
// pass.
TEST_P(ImagenesEnServicio, CadaFotoGuardaSoloDireccionesWeb)
{
    const struct {
        const char *caso;
        Identidad quien;
        std::string ruta;
        const char *campo;
    } destinos[] = {
        {"su ficha: foto", kAna, "empresas/e1/usuarios/ana", "fotoUrl"},
        {"su ficha: fondo del chat", kAna, "empresas/e1/usuarios/ana", "fondoChatFoto"},
        {"un grupo, por su administradora", kAna, "empresas/e1/chats/g1", "fotoUrl"},
        {"un canal, por su administradora", kJefa, "empresas/e1/chats/c1", "fotoUrl"},
        {"la empresa: foto", kJefa, "empresas/e1", "fotoUrl"},
        {"la empresa: logo", kJefa, "empresas/e1", "logoUrl"},
        {"la ficha pública: foto", kJefa, "empresasPublicas/e1", "fotoUrl"},
        {"la ficha pública: logo", kJefa, "empresasPublicas/e1", "logoUrl"},
    };
    const Value previa("https://cdn.ejemplo.mx/previa.png");
    for (const auto &d : destinos) {
        ASSERT_EQ(escribir(d.quien, d.ruta, d.campo, previa), kSi) << d.caso;
        for (const auto &dir : kDirecciones) {
            if (dir.valida || !*dir.texto)
                continue;
            EXPECT_EQ(escribir(d.quien, d.ruta, d.campo, Value(dir.texto)), kNo) << d.caso << ": " << dir.caso;
            EXPECT_EQ(leido(d.ruta, d.campo), previa) << d.caso << ": " << dir.caso;
        }
        EXPECT_EQ(escribir(d.quien, d.ruta, d.campo, Value(42)), kNo) << d.caso << ": a number";
        for (const auto &dir : kDirecciones)
            if (dir.valida) {
                EXPECT_EQ(escribir(d.quien, d.ruta, d.campo, Value(dir.texto)), kSi) << d.caso << ": " << dir.caso;
                EXPECT_EQ(leido(d.ruta, d.campo), Value(dir.texto)) << d.caso << ": " << dir.caso;
            }
        EXPECT_EQ(escribir(d.quien, d.ruta, d.campo, Value("")), kSi) << d.caso << ": taken away";
        auto quitar = db::Mutation::update(P(d.ruta), db::FieldInputs{{db::FieldPath::field(d.campo), db::FieldValue::deleteField()}});
        EXPECT_TRUE((*e)->confirmarAhora(d.quien, lote({*quitar})).ok()) << d.caso << ": removed";
    }
}

// A document stored before the rule keeps its old address: the rest of it is still written, and
// the app never fetches that address anyway.
TEST_P(ImagenesEnServicio, UnaFotoViejaNoBloqueaLoDemas)
{
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({*db::Mutation::update(P("empresas/e1/chats/g1"),
                                                                            db::FieldInputs{{db::FieldPath::field("fotoUrl"),
                                                                                             Value("file:///dev/zero")}})}))
                    .ok());
    EXPECT_EQ(escribir(kAna, "empresas/e1/chats/g1", "titulo", Value("Equipo norte")), kSi);
    EXPECT_EQ(escribir(kAna, "empresas/e1/chats/g1", "fotoUrl", Value("file:///dev/urandom")), kNo);
    EXPECT_EQ(escribir(kAna, "empresas/e1/chats/g1", "fotoUrl", Value("https://cdn.ejemplo.mx/g1.png")), kSi);
}

namespace {

// The service with its account routes, as the app reaches them over HTTP.
struct ServicioConCuentas {
    pruebas::Entorno entorno;
    QTemporaryDir buzon;
    std::unique_ptr<CuentasServicio> cuentas;

    explicit ServicioConCuentas(pruebas::TipoDeposito tipo) : entorno(tipo, true)
    {
        OpcionesCuentas o;
        o.cuentas = opcionesPrueba();
        ConfigCorreo correo;
        correo.carpetaDesarrollo = buzon.path().toStdString();
        o.correo = correo;
        std::string error;
        cuentas = CuentasServicio::instalar(*entorno, Reloj::sistema(), o, &error);
        EXPECT_TRUE(cuentas) << error;
    }
    pruebas::Respuesta pedir(const QString &ruta, const json &cuerpo, const std::string &token = {})
    {
        return pruebas::pedir(entorno->url(), "POST", ruta, QByteArray::fromStdString(cuerpo.dump()),
                              QByteArray::fromStdString(token));
    }
};

class FotoDeCuenta : public pruebas::ConDeposito {};
DEPOSITOS_DE_PRUEBA(FotoDeCuenta);

class FotosCopiadas : public pruebas::ConDeposito {};
DEPOSITOS_DE_PRUEBA(FotosCopiadas);

} // namespace

// POST /cuentas/perfil: a photo that is no web address is refused with its Spanish sentence and
// changes nothing; the download URL of an upload, a web photo and the empty text pass.
TEST_P(FotoDeCuenta, ElPerfilGuardaSoloDireccionesWeb)
{
    ServicioConCuentas s(GetParam());
    auto alta = s.pedir(QStringLiteral("/cuentas/alta"), {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    ASSERT_EQ(alta.estado, 200) << alta.cuerpo.toStdString();
    const std::string token = alta.objeto()["idToken"];
    const std::string uid = s.cuentas->cuentas().verificarIdToken(token)->uid;
    ASSERT_EQ(s.pedir(QStringLiteral("/cuentas/perfil"), {{"fotoUrl", "https://cdn.ejemplo.mx/previa.png"}}, token).estado, 200);

    for (const auto &d : kDirecciones) {
        if (!*d.texto)
            continue;
        auto r = s.pedir(QStringLiteral("/cuentas/perfil"), {{"nombre", "Ana Ruiz"}, {"fotoUrl", d.texto}}, token);
        const std::string guardada = s.cuentas->cuentas().usuario(uid)->fotoUrl;
        if (d.valida) {
            EXPECT_EQ(r.estado, 200) << d.caso << " " << r.cuerpo.toStdString();
            EXPECT_EQ(guardada, d.texto) << d.caso;
            ASSERT_EQ(s.pedir(QStringLiteral("/cuentas/perfil"), {{"fotoUrl", "https://cdn.ejemplo.mx/previa.png"}}, token).estado, 200);
        } else {
            EXPECT_EQ(r.estado, 400) << d.caso;
            EXPECT_EQ(r.objeto()["error"]["code"], int(ErrorCuenta::fotoInvalida)) << d.caso;
            EXPECT_EQ(r.objeto()["error"]["message"], "La foto debe ser una dirección web (https://…).") << d.caso;
            EXPECT_EQ(guardada, "https://cdn.ejemplo.mx/previa.png") << d.caso << ": nothing changed";
        }
    }
    EXPECT_EQ(s.pedir(QStringLiteral("/cuentas/perfil"), {{"fotoUrl", ""}}, token).estado, 200) << "taken away";
    EXPECT_EQ(s.cuentas->cuentas().usuario(uid)->fotoUrl, "");
}

// What the server copies: a provider's photo that is no web address is not kept on the account,
// so joining a company and people search carry none; an invitation carries the company's photo
// only when it is one (its logo otherwise, when that is), even from a document stored before
// the rule.
TEST_P(FotosCopiadas, LoQueCopiaElServidorEsUnaDireccionWebONada)
{
    auto ent = std::make_unique<pruebas::Entorno>(GetParam());
    auto documentos = service::documentosDe(*ent->servicio);
    auto p = std::make_unique<FuncionesPrueba>(GetParam(), *documentos);
    const std::string jefa = p->alta("jefa@acme.mx");
    p->ok("guardarIdentidad", {{"nombre", "Jefa Luna"}, {"handle", "jefa"}}, jefa);

    IdentidadExterna mala;
    mala.proveedor = "google.com";
    mala.sujeto = "s-1";
    mala.correo = "eva@fuera.mx";
    mala.correoProbado = true;
    mala.nombre = "Eva";
    mala.foto = "file:///dev/zero";
    auto entrada = p->cp.cuentas->entrarConIdentidadExterna(mala);
    ASSERT_TRUE(entrada.ok());
    const std::string eva = entrada.valor.sesion.usuario.uid;
    EXPECT_EQ(p->cp.cuentas->usuario(eva)->fotoUrl, "");
    p->ok("guardarIdentidad", {{"nombre", "Eva Paz"}, {"handle", "eva.paz"}}, eva);

    const std::string ana = p->alta("ana@fuera.mx");
    ASSERT_TRUE(p->cp.cuentas->actualizarPerfil(ana, std::nullopt, std::string("https://cdn.ejemplo.mx/ana.jpg")).ok());
    EXPECT_FALSE(p->cp.cuentas->actualizarPerfil(ana, std::nullopt, std::string("file:///dev/zero")).ok());
    EXPECT_EQ(p->cp.cuentas->usuario(ana)->fotoUrl, "https://cdn.ejemplo.mx/ana.jpg");
    p->ok("guardarIdentidad", {{"nombre", "Ana Paz"}, {"handle", "ana.paz"}}, ana);

    // Written by the server before the rule: a device as the picture, a good logo; another
    // company with nothing good.
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(kServidor,
                                     lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}, {"codigoInvitacion", "ACME-0001"},
                                                                            {"handle", "acme"}, {"fotoUrl", "file:///dev/zero"},
                                                                            {"logoUrl", "https://cdn.ejemplo.mx/logo.png"}})),
                                           fijar("empresas/e1/usuarios/" + jefa, Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}})),
                                           fijar("empresas/e2", Value::map({{"nombre", "Sur"}, {"handle", "sur"},
                                                                            {"fotoUrl", "data:image/png;base64,AAAA"},
                                                                            {"logoUrl", "file:///home/jefa/logo.png"}})),
                                           fijar("empresas/e2/usuarios/" + jefa, Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}}))}))
                    .ok());

    p->ok("invitarUsuario", {{"empresaId", "e1"}, {"handle", "eva.paz"}}, jefa);
    p->ok("invitarUsuario", {{"empresaId", "e2"}, {"handle", "eva.paz"}}, jefa);
    EXPECT_EQ(p->texto("invitaciones/" + eva + "/pendientes/e1", "empresaFoto"), "https://cdn.ejemplo.mx/logo.png");
    EXPECT_EQ(p->texto("invitaciones/" + eva + "/pendientes/e2", "empresaFoto"), "");

    p->ok("unirseAEmpresa", {{"codigo", "ACME-0001"}}, eva);
    p->ok("unirseAEmpresa", {{"codigo", "ACME-0001"}}, ana);
    ASSERT_TRUE(p->doc("empresas/e1/usuarios/" + eva));
    EXPECT_EQ(p->texto("empresas/e1/usuarios/" + eva, "fotoUrl"), "");
    EXPECT_EQ(p->texto("empresas/e1/usuarios/" + ana, "fotoUrl"), "https://cdn.ejemplo.mx/ana.jpg");

    // People search shows each one's photo as his account holds it.
    const auto fotoEnBusqueda = [&](const char *q, const std::string &uid) -> std::optional<std::string> {
        const json r = p->ok("buscarGente", {{"q", q}, {"contexto", "global"}}, jefa);
        for (const auto &f : r.value("resultados", json::array()))
            if (f.value("tipo", "") == "usuario" && f.value("refId", "") == uid)
                return f.value("foto", "");
        return std::nullopt;
    };
    EXPECT_EQ(fotoEnBusqueda("eva", eva), "");
    EXPECT_EQ(fotoEnBusqueda("ana", ana), "https://cdn.ejemplo.mx/ana.jpg");
}
