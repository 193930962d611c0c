// The cloud-function client against a scripted HTTP server, signed in through a
// real embedded service (its accounts hand out the ID tokens).
#include "support/ServicioDePrueba.h"
#include "ServidorHttpFalso.h"
#include "gate/TaCallable.h"
#include "gate/TaIdentidadNube.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using functions::FalloRed;

namespace {

// Folds both outcomes into one string, so a single EXPECT_EQ can check success and failure. The
// tables use "<ok>" as the expected text of a success, and a mismatch prints the failure's own
// sentence.
QString textoDe(const TaResultado<QJsonObject> &r)
{
    if (const auto *f = std::get_if<TaFallo>(&r))
        return f->descripcion();
    return QStringLiteral("<ok>");
}

} // namespace

TEST(AjustesCallable, SinSesionNoEnviaNada)
{
    EntornoServicio e;
    ServidorHttpFalso srv;
    functions::Callable callable{QUrl(srv.base())};
    const auto r = QCoro::waitFor(ajustesCallable({e.auth, &callable}, "crearEspacioPersonal", {}));
    // std::get throws on the wrong alternative, so the kind of result is asserted first; an
    // unexpected success then ends the test with a readable message.
    ASSERT_TRUE(std::holds_alternative<TaFallo>(r));
    const TaFallo &f = std::get<TaFallo>(r);
    EXPECT_EQ(f.callable.caso, TaCallableError::Caso::sinSesion);
    // The second argument is the caller's fallback sentence. This failure has a sentence of its
    // own, so "respaldo" must not show up.
    EXPECT_EQ(ajustesMensajeError(f, "respaldo"), QStringLiteral("No hay sesión iniciada."));
    // The missing session has to be noticed before a request is made: the scripted server would
    // have recorded one.
    EXPECT_TRUE(srv.peticiones.isEmpty());
}

TEST(AjustesCallable, RespuestasDelServidor)
{
    EntornoServicio e;
    // The sign-in has to come first. Without a session ajustesCallable ends with sinSesion and no
    // row of the table would reach the server.
    ASSERT_FALSE(e.entrar("ana@ejemplo.com").isEmpty());
    ServidorHttpFalso srv;
    functions::Callable callable{QUrl(srv.base())};
    const TaCanal canal{e.auth, &callable};
    // An "error" object makes the call fail, with its message if that is text and a general
    // sentence otherwise; a 404 without JSON gives a sentence with the number. With status 200, a
    // "result" that is text, null or absent still counts as success and yields an empty object,
    // and an "error" that is plain text is ignored.
    const struct {
        const char *nombre;
        int estado;
        const char *cuerpo;
        const char *esperado;   // the description, or "<ok>"
        const char *resultado;  // compact JSON of the result when ok
    } casos[] = {
        {"error con mensaje y 500", 500, R"({"error":{"message":"Sin permiso"}})", "Sin permiso", ""},
        {"error vacío", 500, R"({"error":{}})", "No se pudo completar la operación.", ""},
        {"mensaje no texto", 400, R"({"error":{"message":3}})", "No se pudo completar la operación.", ""},
        {"404 sin json", 404, "<html>no</html>", "El servidor respondió 404.", ""},
        {"result texto", 200, R"({"result":"hola"})", "<ok>", "{}"},
        {"result nulo", 200, R"({"result":null})", "<ok>", "{}"},
        {"sin result", 200, R"({})", "<ok>", "{}"},
        {"error texto y result mapa", 200, R"({"error":"x","result":{"ok":"si"}})", "<ok>", R"({"ok":"si"})"},
        {"cuerpo no json con 200", 200, "nada", "<ok>", "{}"},
    };
    for (const auto &c : casos) {
        // The scripted reply stays in the server until it is replaced, so status and body are both
        // set before the call.
        srv.estado = c.estado;
        srv.cuerpo = c.cuerpo;
        const auto r = QCoro::waitFor(ajustesCallable(canal, "f", {}));
        EXPECT_EQ(textoDe(r), QString::fromUtf8(c.esperado)) << c.nombre;
        // The object is compared only on success. A row that succeeds or fails against expectation
        // has already been caught by the comparison of textoDe.
        if (const auto *o = std::get_if<QJsonObject>(&r)) {
            EXPECT_EQ(QJsonDocument(*o).toJson(QJsonDocument::Compact), QByteArray(c.resultado)) << c.nombre;
        }
    }
    // The reply's status goes with its sentence: a caller tells a rate limit (code 8) from the rest.
    for (const auto &[cuerpo, estado] : {std::pair{R"({"error":{"message":"Vas muy rápido.","status":"RESOURCE_EXHAUSTED"}})", "RESOURCE_EXHAUSTED"},
                                         std::pair{R"({"error":{"message":"Sin permiso","status":"PERMISSION_DENIED"}})", "PERMISSION_DENIED"},
                                         std::pair{R"({"error":{"message":"Sin permiso"}})", ""}}) {
        // The three replies share the HTTP status 429, so a differing "estado" can only come from
        // the body. The last one has no "status" field and must leave it empty.
        srv.estado = 429;
        srv.cuerpo = cuerpo;
        const auto r = QCoro::waitFor(ajustesCallable(canal, "f", {}));
        ASSERT_TRUE(std::holds_alternative<TaFallo>(r)) << cuerpo;
        EXPECT_EQ(std::get<TaFallo>(r).callable.estado, QString::fromUtf8(estado)) << cuerpo;
    }
    // The request carries the user's token and the payload under "data".
    ASSERT_FALSE(srv.peticiones.isEmpty());
    // This is the request of the last pass of the loop above. Its payload was {}, which the client
    // wraps as {"data":{}}. For the token, the scheme and first letters are enough, so the test
    // doesn't depend on its full value.
    const auto &p = srv.peticiones.last();
    EXPECT_TRUE(p.cabecera("authorization").startsWith("Bearer ey")) << p.cabecera("authorization").constData();
    EXPECT_EQ(p.cuerpo, QByteArray(R"({"data":{}})"));
}

TEST(AjustesCallable, NombreInvalidoYPublica)
{
    EntornoServicio e;
    ServidorHttpFalso srv;
    functions::Callable callable{QUrl(srv.base())};
    const TaCanal canal{e.auth, &callable};

    // Signed out: the public call goes without a token.
    srv.cuerpo = R"({"result":{"libre":true}})";
    // The public variant answers with an optional instead of a TaResultado: the caller learns that
    // there is no answer, but not why.
    auto p = QCoro::waitFor(ajustesCallablePublica(canal, "handleDisponible", {{"handle", "ana"}}, 8));
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->value("libre").toBool());
    EXPECT_TRUE(srv.peticiones.last().cabecera("authorization").isEmpty());

    // The public call is stricter than ajustesCallable. There, a text "result" or a text "error"
    // beside a good result still passes as success; here both give nothing, as do a 500 with a
    // usable result and a body that isn't JSON.
    const struct {
        const char *nombre;
        int estado;
        const char *cuerpo;
    } nada[] = {
        {"result texto", 200, R"({"result":"hola"})"},
        {"error texto", 200, R"({"error":"x","result":{"ok":1}})"},
        {"estado 500", 500, R"({"result":{"ok":1}})"},
        {"no json", 200, "x"},
    };
    for (const auto &c : nada) {
        srv.estado = c.estado;
        srv.cuerpo = c.cuerpo;
        EXPECT_FALSE(QCoro::waitFor(ajustesCallablePublica(canal, "f", {}, 8)).has_value()) << c.nombre;
    }

    // Signed in from here on, because otherwise the next call would stop at the missing session
    // and the bad name would go untested.
    ASSERT_FALSE(e.entrar("bea@ejemplo.com").isEmpty());
    // The server already holds the requests made above, so the count is compared with this
    // snapshot rather than with zero.
    const int antes = int(srv.peticiones.size());
    const auto r = QCoro::waitFor(ajustesCallable(canal, "../cuentas", {}));
    // Put into the address as it stands, "../cuentas" would lead to another path. The name is
    // refused before sending, and the sentence repeats it.
    EXPECT_EQ(textoDe(r), QStringLiteral("URL inválida para ../cuentas."));
    EXPECT_EQ(srv.peticiones.size(), antes);
}

TEST(AjustesCallable, FallosTecnicos)
{
    // These failures are built by hand, with no server involved. Several network reasons share a
    // sentence: two read as no connection, three as the service being out of reach. A sign-in
    // failure with a network reason gets the network sentence, while a wrong password or a server
    // message isn't technical and gives none.
    const struct {
        const char *nombre;
        TaFallo fallo;
        const char *tecnico;   // "" for none
    } casos[] = {
        {"sin conexión", TaFallo::deRed(FalloRed::sinConexion), "No hay conexión. Revisa tu internet e inténtalo de nuevo."},
        {"conexión perdida", TaFallo::deRed(FalloRed::conexionPerdida), "No hay conexión. Revisa tu internet e inténtalo de nuevo."},
        {"dns", TaFallo::deRed(FalloRed::fallaDns), "No se pudo contactar con Tandelo. Revisa tu internet e inténtalo de nuevo."},
        {"no conecta", TaFallo::deRed(FalloRed::noConecta), "No se pudo contactar con Tandelo. Revisa tu internet e inténtalo de nuevo."},
        {"sin host", TaFallo::deRed(FalloRed::hostNoEncontrado), "No se pudo contactar con Tandelo. Revisa tu internet e inténtalo de nuevo."},
        {"tiempo", TaFallo::deRed(FalloRed::tiempoAgotado), "El servidor tardó demasiado en contestar. Inténtalo otra vez."},
        {"cancelado", TaFallo::deRed(FalloRed::cancelado), "Se canceló."},
        {"otra red", TaFallo::deRed(FalloRed::otro), "Falló la conexión con Tandelo. Inténtalo de nuevo."},
        {"auth red", TaFallo::deAuth({17020, "sin red", FalloRed::sinConexion}), "No hay conexión. Revisa tu internet e inténtalo de nuevo."},
        {"auth contraseña", TaFallo::deAuth({17009, "Contraseña incorrecta.", FalloRed::ninguno}), ""},
        {"decodificación", TaFallo::decodificacion(), "La respuesta del servidor llegó incompleta. Inténtalo de nuevo."},
        {"del servidor", TaFallo::de(TaCallableError::servidor("Hola")), ""},
    };
    for (const auto &c : casos) {
        // value_or turns a missing sentence into an empty string, which is how the table writes
        // "none".
        const auto t = ajustesFalloTecnico(c.fallo);
        EXPECT_EQ(t.value_or(QString()), QString::fromUtf8(c.tecnico)) << c.nombre;
    }
    // With no technical sentence, a sign-in failure shows the caller's fallback and not its own
    // text "x". A server message works the other way round: "Hola" wins over the fallback "r".
    EXPECT_EQ(ajustesMensajeError(TaFallo::deAuth({17009, "x", FalloRed::ninguno}), "Vuelve a intentarlo."),
              QStringLiteral("Vuelve a intentarlo."));
    EXPECT_EQ(ajustesMensajeError(TaFallo::de(TaCallableError::servidor("Hola")), "r"), QStringLiteral("Hola"));
}

TEST(AjustesCallable, TiempoAgotadoEsUnaFrase)
{
    EntornoServicio e;
    ASSERT_FALSE(e.entrar("eva@ejemplo.com").isEmpty());
    ServidorHttpFalso srv;
    // A mute server leaves cancellation as the way for this call to end within the test's short
    // wait.
    srv.callar = true;
    functions::Callable callable{QUrl(srv.base())};
    // The identity read has the shortest limit the client offers (8 s); cancel sooner.
    QTimer::singleShot(300, &callable, [&] { callable.cancelarTodo(); });
    // waitFor runs the event loop while it waits, and that is what lets the 300 ms timer fire and
    // cancel the call. The cancelled call must come back as an ordinary failure with a sentence,
    // not hang or throw.
    const auto r = QCoro::waitFor(ajustesCallable({e.auth, &callable}, "f", {}));
    EXPECT_EQ(textoDe(r), QStringLiteral("Se canceló."));
}
