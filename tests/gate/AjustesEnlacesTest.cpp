// Join links, internal links and the reading of an e-mail invitation; what a
// link carries is untrusted and never reaches a path or a request unchecked.
#include "gate/TaEnlaces.h"

#include "gate/TaIdentidadNube.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "service/AltaEmpresa.h"
#include "service/CuentasServicio.h"
#include "service/cuentas/Tokens.h"
#include "support/ServicioDePrueba.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The tables hold UTF-8 literals with accents. Keep the parentheses when calling it: u8 directly
// before a quote is the language's own literal prefix and gives no QString.
QString u8(const char *s) { return QString::fromUtf8(s); }

// Writes the three fields out as text, so that a failed comparison shows which of them differs
// instead of a dump of bytes.
std::string mostrar(const TaLecturaUnirse &l)
{
    return ("h=" + l.handle + " c=" + l.codigo + " i=" + l.invitacion).toStdString();
}

} // namespace

TEST(AjustesEnlaces, InvitacionDeURL)
{
    const struct {
        const char *url;
        const char *esperado;   // nullptr: none
    } casos[] = {
        {"tandelo://unirse?codigo=ab-12", "https://tandelo.app/unirse?codigo=ab-12"},
        {"https://WWW.TANDELO.APP/UNIRSE?empresa=acme", "https://tandelo.app/unirse?empresa=acme"},
        {"https://www.tandelo.app/UNIRSE?Empresa=acme", nullptr},   // query names are exact
        {"http://tandelo.app/unirse/x?handle=acme#frag", "https://tandelo.app/unirse?handle=acme"},
        {"tandelo:///unirse?invitacion=tok", "https://tandelo.app/unirse?invitacion=tok"},
        {"tandelo://otra/unirse?codigo=x1", "https://tandelo.app/unirse?codigo=x1"},
        {"https://tandelo.app/u/ana", nullptr},
        {"https://tandelo.app/unirse", nullptr},                  // carries nothing
        {"https://tandelo.app/unirse?codigo=", nullptr},
        {"https://otra.app/unirse?codigo=x1", nullptr},
        {"https://tandelo.app.evil.com/unirse?codigo=x1", nullptr},
        {"tandelo://c/e1/c9", nullptr},
    };
    for (const auto &c : casos) {
        // The fallback "<nada>" makes a link refused by mistake show up as a plain text
        // difference, where reading the empty optional would throw.
        const std::optional<QString> r = ajustesInvitacionDeURL(QUrl(u8(c.url)));
        if (c.esperado)
            EXPECT_EQ(r.value_or("<nada>"), u8(c.esperado)) << c.url;
        else
            EXPECT_FALSE(r.has_value()) << c.url << " -> " << r.value_or("").toStdString();
    }
    // Two steps with separate duties: the first keeps the code as written, "ab-12", and the
    // reading turns it into capitals, "AB-12".
    EXPECT_EQ(ajustesLeerInvitacion(*ajustesInvitacionDeURL(QUrl("tandelo://unirse?codigo=ab-12"))),
              (TaLecturaUnirse{{}, "AB-12", {}}));
}

// What `tandelo-servicio --crear-empresa` prints: its link opens in the app, and its code typed
// alone is read as a code (never as a handle).
TEST(AjustesEnlaces, ElEnlaceYElCodigoDelServicioSeAceptan)
{
    // Goes through fifty codes from the service's own generator, which gives one that could be
    // mistaken for a handle more chances to appear.
    for (int i = 0; i < 50; ++i) {
        const std::string codigo = service::Tokens::codigoLegible();
        const QString enlace = QString::fromStdString(service::enlaceUnirse(codigo));
        const std::optional<QString> forma = ajustesInvitacionDeURL(QUrl(enlace));
        ASSERT_TRUE(forma.has_value()) << enlace.toStdString();
        // The fields are handle, code and invitation, in that order. Just the code may be filled,
        // so a code taken for a handle fails the comparison.
        const TaLecturaUnirse esperado{{}, QString::fromStdString(codigo), {}};
        EXPECT_EQ(ajustesLeerInvitacion(*forma), esperado) << enlace.toStdString();
        // The code typed alone, as printed and in small letters, must read the same as the code
        // that came through the link.
        EXPECT_EQ(ajustesLeerInvitacion(QString::fromStdString(codigo)), esperado) << codigo;
        EXPECT_EQ(ajustesLeerInvitacion(QString::fromStdString(codigo).toLower()), esperado) << codigo;
    }
}

// The link a copy gives for a code opens the service it talks to: on a standalone service the
// web link reaches nothing, so it is the app's own, the same the service prints; whichever it is,
// opening it reads back the code.
TEST(AjustesEnlaces, ElEnlaceQueSeDaAbreEsteServicio)
{
    const struct {
        const char *caso;
        const char *servicio;
        const char *codigo;
        const char *enlace;
    } casos[] = {
        {"servicio integrado", "", "NOR1-2345", "https://tandelo.app/unirse?codigo=NOR1-2345"},
        {"servicio independiente", "http://192.168.1.5:8787", "NOR1-2345", "tandelo://unirse?codigo=NOR1-2345"},
        {"espacios", "  ", "AB", "https://tandelo.app/unirse?codigo=AB"},
        {"sin código", "http://192.168.1.5:8787", "", ""},
    };
    for (const auto &c : casos) {
        const QString enlace = ajustesEnlaceUnirse(u8(c.codigo), u8(c.servicio));
        EXPECT_EQ(enlace, u8(c.enlace)) << c.caso;
        // The row without a code ends here, since it has no link to read back.
        if (enlace.isEmpty())
            continue;
        const std::optional<QString> forma = ajustesInvitacionDeURL(QUrl(enlace));
        ASSERT_TRUE(forma) << c.caso;
        EXPECT_EQ(ajustesLeerInvitacion(*forma).codigo, u8(c.codigo)) << c.caso;
    }
    // The app and the service build this link in separate functions. This keeps the two texts
    // equal, so a change to one has to be made in the other as well.
    EXPECT_EQ(ajustesEnlaceUnirse("F8XX-PVEJ", "http://h:1").toStdString(), service::enlaceUnirse("F8XX-PVEJ"));
    // The service this copy talks to is the default.
    ajustesFijarServicioDeEnlaces(u8(" http://192.168.1.5:8787 "));
    // The address was set with a space at both ends and reads back without them.
    EXPECT_EQ(ajustesServicioDeEnlaces(), u8("http://192.168.1.5:8787"));
    EXPECT_EQ(ajustesEnlaceUnirse(u8("AB")), u8("tandelo://unirse?codigo=AB"));
    // The default outlives the call that sets it, so it is cleared again. The next line shows that
    // links go back to the web form.
    ajustesFijarServicioDeEnlaces({});
    EXPECT_EQ(ajustesEnlaceUnirse(u8("AB")), u8("https://tandelo.app/unirse?codigo=AB"));
}

TEST(AjustesEnlaces, LeerTextoDeUnion)
{
    // Longer than an invitation token may be; the table expects its first 128 characters.
    const QString larga(200, u'x');
    // An invitation or a handle in the link leaves the code out: with all three given, "x1"
    // disappears. A handle that can't be one, such as "ab-cd", is read as a code, and "code" goes
    // before "codigo". Too long a value is treated by kind: an invitation is cut at 128
    // characters, a code of 65 is refused. If the invitation is unusable, as in "t%00k", the code
    // beside it is used after all.
    const struct {
        QString texto;
        TaLecturaUnirse esperado;
    } casos[] = {
        {"https://tandelo.app/unirse?empresa=acme&codigo=x1", {{}, "X1", {}}},
        {"https://tandelo.app/unirse?invitacion=tok&codigo=x1&empresa=@Acme", {"acme", {}, "tok"}},
        {"https://tandelo.app/unirse?handle=ab-cd", {{}, "AB-CD", {}}},
        {"Mira esto: www.tandelo.app/unirse?codigo=abc). Gracias", {{}, "ABC", {}}},
        {"tandelo.app/unirse?invitacion=" + larga, {{}, {}, larga.left(128)}},
        {QString::fromUtf8("tandelo.app/unirse?codigo=k1\u00a0y más"), {{}, "K1", {}}},   // a no-break space ends the link
        {"@Acme", {"acme", {}, {}}},
        {"mi empresa", {{}, "MI EMPRESA", {}}},
        {"@@@", {}},
        {"   ", {}},
        // Only the web domain makes a link; as a code it holds "/", so it is refused.
        {"tandelo://unirse?codigo=x1", {}},
        {"https://tandelo.app/unirse?code=q-9&codigo=z", {{}, "Q-9", {}}},
        {"https://tandelo.app/unirse?invitacion=%20tok%20", {{}, {}, "tok"}},
        {"https://tandelo.app/unirse?codigo=a+b", {{}, "A+B", {}}},
        {"https://tandelo.app/unirse?nada=1", {}},
        // Untrusted values: decoded, then refused when unusable.
        {"https://tandelo.app/unirse?codigo=..", {}},
        {"https://tandelo.app/unirse?codigo=a%2Fb", {}},
        {"https://tandelo.app/unirse?codigo=a%01b", {}},
        {"https://tandelo.app/unirse?codigo=" + QString(65, u'c'), {}},
        {"https://tandelo.app/unirse?invitacion=t%00k&codigo=x1", {{}, "X1", {}}},
        {"https://tandelo.app/unirse?invitacion=a%2Fb", {}},
        {"https://tandelo.app/unirse?empresa=%2E%2E", {}},
    };
    // Both sides go through mostrar, so a failing row prints its handle, code and invitation.
    for (const auto &c : casos)
        EXPECT_EQ(mostrar(ajustesLeerInvitacion(c.texto)), mostrar(c.esperado)) << c.texto.toStdString();
}

TEST(AjustesEnlaces, EnlaceInterno)
{
    using E = TaEnlaceInterno;
    // The letter in the host's place picks the kind and ignores case, but the ids keep theirs:
    // "E1" stays "E1". A chat takes exactly two ids and a message three, with empty segments
    // skipped. The ids are checked after decoding, so "e%201" becomes "e 1" and passes, while
    // "e1%2Fchats" would bring in a slash and is refused.
    const struct {
        const char *url;
        std::optional<E> esperado;
    } casos[] = {
        {"tandelo://c/e1/c9", E::chat("e1", "c9")},
        {"tandelo://C/E1/c9", E::chat("E1", "c9")},
        {"TANDELO://m/e1/c9/m3", E::mensaje("e1", "c9", "m3")},
        {"tandelo://m/e1/c9", std::nullopt},
        {"tandelo://c/e1/c9/x", std::nullopt},
        {"tandelo://c//e1//c9", E::chat("e1", "c9")},
        {"tandelo://c/e%201/c9", E::chat("e 1", "c9")},
        {"https://tandelo.app/c/e1/c9", std::nullopt},
        // Never a path of its own making.
        {"tandelo://c/../c9", std::nullopt},
        {"tandelo://c/%2E%2E/c9", std::nullopt},
        {"tandelo://c/e1%2Fchats/c9", std::nullopt},
        {"tandelo://c/e1/c%0A9", std::nullopt},
        {"tandelo://c/__x__/c9", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ajustesEnlaceInternoDeURL(QUrl(u8(c.url))), c.esperado) << c.url;
    // The shape of this link is right; the id of 129 characters alone makes it fail.
    const QString largo(129, u'a');
    EXPECT_FALSE(ajustesEnlaceInternoDeURL(QUrl("tandelo://c/" + largo + "/c9")).has_value());
}

TEST(AjustesEnlaces, EnlaceDeRestablecimiento)
{
    // Unlike a join code, this one keeps its case: "abcd-ef23" isn't turned into capitals. Spaces
    // around the decoded value are removed, and an unusable value refuses the whole link. The same
    // address on the web domain isn't accepted, nor is the app's link for joining.
    const struct {
        const char *url;
        std::optional<QString> esperado;
    } casos[] = {
        {"tandelo://restablecer?codigo=ABCD-EF23", QStringLiteral("ABCD-EF23")},
        {"TANDELO://Restablecer?codigo=abcd-ef23&x=1", QStringLiteral("abcd-ef23")},
        {"tandelo://restablecer?codigo=%20ABCD-EF23%20", QStringLiteral("ABCD-EF23")},
        {"tandelo://restablecer?codigo=a%2Fb", std::nullopt},
        {"tandelo://restablecer?codigo=..", std::nullopt},
        {"tandelo://restablecer?codigo=", std::nullopt},
        {"tandelo://restablecer", std::nullopt},
        {"https://tandelo.app/restablecer?codigo=ABCD-EF23", std::nullopt},
        {"tandelo://unirse?codigo=ABCD-EF23", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ajustesRestablecerDeURL(QUrl(u8(c.url))), c.esperado) << c.url;
    // The limit for a join code holds here too: 65 characters are refused.
    EXPECT_FALSE(ajustesRestablecerDeURL(QUrl("tandelo://restablecer?codigo=" + QString(65, u'A'))).has_value());
}

TEST(AjustesEnlaces, LecturaDeInvitacion)
{
    // Text that isn't valid JSON becomes an empty object here and reads just like {}. A typing
    // mistake in one of these literals therefore shows up as an empty optional, not as a parse
    // error.
    const auto leer = [](const char *json) {
        return TaLecturaInvitacion::desde(QJsonDocument::fromJson(QByteArray(json)).object());
    };
    // An empty optional means the reply couldn't be understood, which differs from an invitation
    // that doesn't exist. "existe" must be a real boolean; the text "true" doesn't count.
    EXPECT_FALSE(leer(R"({})").has_value());
    EXPECT_FALSE(leer(R"({"existe":"true"})").has_value());
    // An invitation that is gone may still say it was replaced, and that becomes its state. The
    // text "true" in the next check isn't a boolean, so the reading stays at its defaults.
    EXPECT_EQ(leer(R"({"existe":false,"reemplazada":true,"empresaNombre":"X"})")->estado, TaEstadoInvitacion::reemplazada);
    EXPECT_EQ(*leer(R"({"existe":false,"reemplazada":"true"})"), TaLecturaInvitacion{});
    // The word "reemplazada" as the state of an invitation that exists is read as used. Being
    // replaced is taken from the boolean of that name, as above.
    EXPECT_EQ(leer(R"({"existe":true,"estado":"reemplazada"})")->estado, TaEstadoInvitacion::usada);
    // For an expired invitation the sender's address is left out of the reading, although the
    // reply carries it.
    EXPECT_EQ(leer(R"({"existe":true,"estado":"caducada","deCorreo":"x@y.z"})")->deCorreo, QString());

    // Spaces at the ends go, runs of spaces inside a name shrink to one, and leading @ signs are
    // dropped however many there are. The photo address passes with "HTTPS" in capitals and is
    // kept as written.
    const std::optional<TaLecturaInvitacion> l = leer(R"({"existe":true,"estado":"pendiente",
        "empresaNombre":" Acme ","empresaHandle":"@@acme","empresaFotoUrl":" HTTPS://x.test/a.png ",
        "puestoNombre":"Ventas","deNombre":"  Bea   Ruiz ","deCorreo":"bea@x.test","deHandle":"@@bea","correo":"ana@x.test"})");
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(*l, (TaLecturaInvitacion{TaEstadoInvitacion::pendiente, "Acme", "acme", "HTTPS://x.test/a.png", "Ventas",
                                       "Bea Ruiz", "bea@x.test", "bea", "ana@x.test"}));
    // A photo over plain http is dropped, while the rest of the invitation is still read.
    EXPECT_EQ(leer(R"({"existe":true,"estado":"pendiente","empresaFotoUrl":"http://x.test/a.png"})")->empresaFotoUrl,
              QString());

    // Text to state and back must give the same word, so the two functions can't drift apart. The
    // names are exact: "Pendiente" with a capital is unknown.
    for (const char *crudo : {"pendiente", "usada", "caducada", "reemplazada", "noExiste"})
        EXPECT_EQ(taTextoEstadoInvitacion(taEstadoInvitacionDe(crudo).value()), QString(crudo));
    EXPECT_FALSE(taEstadoInvitacionDe("Pendiente").has_value());
}

TEST(AjustesEnlaces, LeerInvitacionDelServicio)
{
    EntornoServicio e;
    const std::string token = "tok-abc-123";
    // The document isn't stored under the token but under an id derived from it. The reader sends
    // the token, so the service has to derive the same id to find this document.
    ASSERT_TRUE(e.escribir("invitacionesCorreo/" + service::Funciones::idInvitacionCorreo(token),
                           db::Value::map({{"empresaId", "acme"},
                                           {"empresaNombre", "Acme"},
                                           {"deNombre", "Bea"},
                                           {"deCorreo", "bea@x.test"},
                                           {"correo", "ana@x.test"},
                                           {"estado", "pendiente"}})));
    const TaCanal canal{e.auth, e.callable};
    // Signed out: the public call reads it.
    const auto l = QCoro::waitFor(ajustesLeerInvitacionCorreo(canal, " tok-abc-123 \n"));
    // The token was passed with a space before it and a newline after it, as a pasted text may
    // have; it must be trimmed before use or the derived id would not match.
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->estado, TaEstadoInvitacion::pendiente);
    EXPECT_EQ(l->empresaNombre, QStringLiteral("Acme"));
    EXPECT_EQ(l->deCorreo, QStringLiteral("bea@x.test"));
    // An unknown token is still an answer, with the state noExiste. The optional is empty when the
    // token can't be used at all, as in the two checks below: blank after trimming, or holding a
    // slash.
    const auto otra = QCoro::waitFor(ajustesLeerInvitacionCorreo(canal, "desconocida"));
    ASSERT_TRUE(otra.has_value());
    EXPECT_EQ(otra->estado, TaEstadoInvitacion::noExiste);
    EXPECT_FALSE(QCoro::waitFor(ajustesLeerInvitacionCorreo(canal, "  ")).has_value());
    EXPECT_FALSE(QCoro::waitFor(ajustesLeerInvitacionCorreo(canal, "a/b")).has_value());
}

TEST(AjustesEnlaces, EsperaALaIdentidad)
{
    EntornoServicio e;
    // The model gets a pointer to this object, so it is declared first and destroyed after the
    // model.
    TaIdentidadNube nube({e.auth, e.callable});
    TaIdentidadModelo identidad(&nube);
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    // A new account lacks its name and handle: a link waits.
    EXPECT_TRUE(QCoro::waitFor(taEnlaceEsperaAIdentidad(identidad, ana)));
    // By the end of the wait the model must hold a current reading of this account; otherwise
    // falta() below would say nothing about it.
    EXPECT_TRUE(identidad.vigente());
    EXPECT_TRUE(identidad.falta().contains("handle"));
    // Name and handle saved: the unproved address still holds the link back.
    const auto r = QCoro::waitFor(identidad.guardar(QStringLiteral("Ana Pérez"), QStringLiteral("ana.perez")));
    // The text after << is evaluated only when the assertion fails. That is why std::get of the
    // error is fine here, though it would throw on a success.
    ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(r)) << std::get<TaIdentidadError>(r).mensaje.toStdString();
    // Exact equality shows that the name and the handle have left the list and that the address
    // alone is still missing.
    EXPECT_EQ(identidad.falta(), QStringList{"correo"});
    EXPECT_TRUE(QCoro::waitFor(taEnlaceEsperaAIdentidad(identidad, ana)));
    // Nobody signed in: nothing to wait for.
    TaIdentidadModelo sinServicios;
    // A model built without services has no account to ask about, so the link goes on at once,
    // even with a user id given.
    EXPECT_FALSE(QCoro::waitFor(taEnlaceEsperaAIdentidad(sinServicios, "x")));
}
