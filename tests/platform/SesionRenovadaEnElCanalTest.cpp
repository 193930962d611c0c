// A password change ends the session it was made from and gives the client a new one, whose token
// goes on the same channel to the standalone service: what the client listened to under the old
// session keeps coming under the new one.
#include "support/CorreoDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include "platform/auth/Auth.h"

#include <gtest/gtest.h>

#include <regex>

using db::Value;

namespace {

Value ficha(int n) { return Value::map({{"nombre", "Ana"}, {"rol", "member"}, {"n", n}}); }

// Ana signed up through `sesion`, a member of e1 whose member document (`n` 1) the service wrote:
// that document's path, or empty when something failed.
std::string anaEnNorte(EntornoServicio &e, OtraSesion &sesion)
{
    const QString uid = sesion.entrar("ana@ejemplo.test");
    const std::string ruta = "empresas/e1/usuarios/" + uid.toStdString();
    if (uid.isEmpty() || !e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})) || !e.escribir(ruta, ficha(1)))
        return {};
    return ruta;
}

// Her member document's `n` as the service last sent it to `sesion`.
db::ListenerRegistration escucharN(OtraSesion &sesion, const std::string &ruta, std::optional<std::int64_t> &visto)
{
    return sesion.db->document(ruta).addSnapshotListener([&visto](const db::Result<db::DocumentSnapshot> &s) {
        if (s.ok() && s->exists() && !s->metadata().isFromCache)
            visto = s->get("n").integerValue();
    });
}

} // namespace

TEST(SesionRenovadaEnElCanal, LoQueEscuchabaSigueLlegandoTrasCambiarLaContrasena)
{
    EntornoServicio e;
    OtraSesion ana(e.url(), e.servicio().opciones().clave);
    const std::string ruta = anaEnNorte(e, ana);
    ASSERT_FALSE(ruta.empty());
    std::optional<std::int64_t> visto;
    auto escucha = escucharN(ana, ruta, visto);
    ASSERT_TRUE(esperarQue([&] { return visto == 1; }));

    for (int vez = 2; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        const auto cambio = QCoro::waitFor(ana.plataforma->auth().updatePassword("otra-clave-" + std::to_string(vez)));
        ASSERT_TRUE(cambio.ok()) << cambio.error.message;
        ASSERT_TRUE(esperarQue([&] { return ana.db->online() && ana.db->pendingWriteCount() == 0; }));
        ASSERT_TRUE(e.escribir(ruta, ficha(vez)));
        EXPECT_TRUE(esperarQue([&] { return visto == vez; })) << "the listen was left without changes";
    }
}

// Another device changes the password: the service ends this device's session, and its channel
// says so only by answering 16. Nothing here would refresh the token for most of an hour, so
// the app went on signed in and dead (writes refused, listens ended, the banner a technical
// sentence). The client asks for a fresh token at once, which a session that ended cannot get:
// it is signed out. Whether it was listening or only writing.
TEST(SesionRenovadaEnElCanal, LaSesionQueOtroEquipoTerminaSeCierraAqui)
{
    for (const bool escuchando : {true, false}) {
        SCOPED_TRACE(escuchando ? "escuchando" : "solo escribiendo");
        EntornoServicio e;
        OtraSesion aqui(e.url(), e.servicio().opciones().clave);
        const std::string ruta = anaEnNorte(e, aqui);
        ASSERT_FALSE(ruta.empty());
        std::optional<std::int64_t> visto;
        db::ListenerRegistration escucha;
        if (escuchando) {
            escucha = escucharN(aqui, ruta, visto);
            ASSERT_TRUE(esperarQue([&] { return visto == 1; }));
        }

        OtraSesion alla(e.url(), e.servicio().opciones().clave);
        ASSERT_TRUE(QCoro::waitFor(alla.plataforma->auth().signIn("ana@ejemplo.test", "secreta-123")).ok());
        const auto cambio = QCoro::waitFor(alla.plataforma->auth().updatePassword("otra-clave-1"));
        ASSERT_TRUE(cambio.ok()) << cambio.error.message;

        if (!escuchando)
            aqui.db->document(ruta).update({{db::FieldPath{"estado"}, std::string("aquí")}});
        EXPECT_TRUE(esperarQue([&] { return !aqui.plataforma->auth().currentUser(); }, 10000))
            << "the device whose session ended stayed signed in";
        EXPECT_TRUE(alla.plataforma->auth().currentUser()) << "the device that changed it stays in";
    }
}

// A reset with the mailed code on one device: the device that made it goes on in the session the
// reset gave it (what it listened to keeps coming), and the other is signed out knowing that a
// password change ended its session ("contrasena"), which its sign-in screen then says.
TEST(SesionRenovadaEnElCanal, UnRestablecimientoCierraLaOtraSesionDiciendoPorQue)
{
    EntornoServicio e({}, true);
    OtraSesion aqui(e.url(), e.servicio().opciones().clave);
    const std::string ruta = anaEnNorte(e, aqui);
    ASSERT_FALSE(ruta.empty());
    std::optional<std::int64_t> vistoAqui;
    auto escuchaAqui = escucharN(aqui, ruta, vistoAqui);
    ASSERT_TRUE(esperarQue([&] { return vistoAqui == 1; }));
    int avisos = 0;
    QObject::connect(&aqui.plataforma->auth(), &auth::Auth::sesionCerradaPorServicio, [&] { ++avisos; });

    OtraSesion alla(e.url(), e.servicio().opciones().clave);
    ASSERT_TRUE(QCoro::waitFor(alla.plataforma->auth().signIn("ana@ejemplo.test", "secreta-123")).ok());
    std::optional<std::int64_t> visto;
    auto escucha = escucharN(alla, ruta, visto);
    ASSERT_TRUE(esperarQue([&] { return visto == 1; }));
    ASSERT_TRUE(QCoro::waitFor(alla.plataforma->auth().sendPasswordReset("ana@ejemplo.test")).ok());
    const std::string texto = ultimoTextoEnCarpeta((e.carpeta.path() + QStringLiteral("/correo")).toStdString(), "ana@ejemplo.test");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(texto, m, std::regex("tandelo://restablecer\\?codigo=(\\S+)"))) << texto;
    const auto hecho = QCoro::waitFor(alla.plataforma->auth().confirmPasswordReset("ana@ejemplo.test", m[1], "otra-clave-1"));
    ASSERT_TRUE(hecho.ok()) << hecho.error.message;

    EXPECT_TRUE(esperarQue([&] { return !aqui.plataforma->auth().currentUser(); }, 10000))
        << "the other device stayed signed in";
    ASSERT_TRUE(aqui.plataforma->auth().sesionTerminadaPorServicio());
    EXPECT_EQ(aqui.plataforma->auth().sesionTerminadaPorServicio()->motivo, "contrasena");
    EXPECT_EQ(avisos, 1);

    ASSERT_TRUE(alla.plataforma->auth().currentUser()) << "the device that reset it stays in";
    EXPECT_FALSE(alla.plataforma->auth().sesionTerminadaPorServicio());
    EXPECT_TRUE(QCoro::waitFor(alla.plataforma->auth().getIDToken(true)).ok());
    ASSERT_TRUE(esperarQue([&] { return alla.db->online(); }));
    ASSERT_TRUE(e.escribir(ruta, ficha(2)));
    EXPECT_TRUE(esperarQue([&] { return visto == 2; })) << "the listen was left without changes";
}
