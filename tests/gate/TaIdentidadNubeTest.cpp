// The identity calls: replies and errors read into the identity and its Spanish
// errors, against a scripted server and against the embedded service's own
// "miIdentidad" and "guardarIdentidad".
#include "ServidorHttpFalso.h"
#include "gate/TaIdentidadNube.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// The identity client is checked in three stages. First errorDe and datosDe are called directly on
// JSON; then whole calls run against a scripted HTTP server that returns odd replies; last, the
// same calls run against the embedded service, where reading, saving and a clash between two
// accounts follow one another. Results are variants of data or error, and mensajeDe reduces them
// to one comparable text.
QJsonObject json(const char *texto) { return QJsonDocument::fromJson(texto).object(); }

// A success gives "<ok>", which matches none of the expected sentences, so a call that should have
// failed cannot slip through.
QString mensajeDe(const TaIdentidadResultado<TaIdentidad::Datos> &r)
{
    if (const auto *e = std::get_if<TaIdentidadError>(&r))
        return e->mensaje;
    return QStringLiteral("<ok>");
}

} // namespace

TEST(TaIdentidadNube, ErroresDelServidor)
{
    // The server's message is used for INVALID_ARGUMENT, FAILED_PRECONDITION and ALREADY_EXISTS,
    // trimmed, and a blank one gives way to the general sentence. ALREADY_EXISTS points at the
    // handle even without details. UNAUTHENTICATED drops both message and details for its own
    // sentence, and the status is compared with its case, so "invalid_argument" counts as unknown.
    const struct {
        const char *nombre;
        const char *error;
        const char *mensaje;
        const char *campo;    // "" for none
        const char *motivo;
    } casos[] = {
        {"argumento", R"({"status":"INVALID_ARGUMENT","message":" Nombre corto ","details":{"campo":"nombre","motivo":"corto"}})",
         "Nombre corto", "nombre", "corto"},
        {"agotado sin mensaje", R"({"status":"RESOURCE_EXHAUSTED","message":"  "})", "No se pudo guardar. Inténtalo de nuevo.", "", ""},
        {"precondición", R"({"status":"FAILED_PRECONDITION","message":"Espera","details":{"motivo":"pronto"}})", "Espera", "", "pronto"},
        {"ocupado sin detalles", R"({"status":"ALREADY_EXISTS","message":"Ya existe"})", "Ya existe", "handle", "ocupado"},
        {"ocupado en blanco", R"({"status":"ALREADY_EXISTS","message":" "})", "No se pudo guardar. Inténtalo de nuevo.", "handle", "ocupado"},
        {"sin sesión", R"({"status":"UNAUTHENTICATED","message":"token caducado","details":{"campo":"x"}})", "Inicia sesión otra vez.", "", ""},
        {"no disponible", R"({"status":"UNAVAILABLE","message":"abajo"})", "No hay conexión. Inténtalo de nuevo.", "", ""},
        {"plazo", R"({"status":"DEADLINE_EXCEEDED"})", "No hay conexión. Inténtalo de nuevo.", "", ""},
        {"minúsculas", R"({"status":"invalid_argument","message":"x"})", "No se pudo guardar. Inténtalo de nuevo.", "", ""},
        {"interno", R"({"status":"INTERNAL","message":"x"})", "No se pudo guardar. Inténtalo de nuevo.", "", ""},
        {"vacío", R"({})", "No se pudo guardar. Inténtalo de nuevo.", "", ""},
    };
    for (const auto &c : casos) {
        const TaIdentidadError e = TaIdentidadNube::errorDe(json(c.error));
        EXPECT_EQ(e.mensaje, QString::fromUtf8(c.mensaje)) << c.nombre;
        EXPECT_EQ(e.campo.value_or(""), QString::fromUtf8(c.campo)) << c.nombre;
        EXPECT_EQ(e.motivo.value_or(""), QString::fromUtf8(c.motivo)) << c.nombre;
    }
}

TEST(TaIdentidadNube, DatosDeLaRespuesta)
{
    // The uid comes from the argument, not from the reply. In falta, "contrasena" leaves the list
    // and becomes pideContrasena, while "otra" and the number 3 are dropped; 12.7 seconds are cut
    // to 12.
    const TaIdentidad::Datos d = TaIdentidadNube::datosDe(
        "u1", json(R"({"nombre":"  Ana   López ","handle":"@@ana.lopez ","correo":" ana@x.com ",
                       "falta":["handle","contrasena","otra",3,"correo"],"reintentarEnSeg":12.7})"));
    EXPECT_EQ(d.uid, QStringLiteral("u1"));
    EXPECT_EQ(d.nombre, QStringLiteral("Ana López"));
    EXPECT_EQ(d.handle, QStringLiteral("ana.lopez"));
    EXPECT_EQ(d.correo, QStringLiteral("ana@x.com"));
    EXPECT_EQ(d.falta, QStringList({"handle", "correo"}));
    EXPECT_TRUE(d.pideContrasena);
    EXPECT_EQ(d.reintentarEnSeg, 12);

    // Wrong types read as nothing: the text "30" gives 0 seconds, and a falta that is not a list
    // gives an empty one.
    const TaIdentidad::Datos vacio = TaIdentidadNube::datosDe("u1", json(R"({"reintentarEnSeg":"30","falta":"nombre"})"));
    EXPECT_TRUE(vacio.nombre.isEmpty());
    EXPECT_TRUE(vacio.handle.isEmpty());
    EXPECT_TRUE(vacio.falta.isEmpty());
    EXPECT_FALSE(vacio.pideContrasena);
    EXPECT_EQ(vacio.reintentarEnSeg, 0);
}

TEST(TaIdentidadNube, RespuestasRaras)
{
    // The session is a real one from the embedded service, while the calls go to the scripted
    // server. That gives the client a signed-in user without fixing what the replies say.
    EntornoServicio e;
    ASSERT_FALSE(e.entrar("ana@ejemplo.com").isEmpty());
    ServidorHttpFalso srv;
    functions::Callable callable{QUrl(srv.base())};
    TaIdentidadNube nube({e.auth, &callable});

    srv.estado = 200;
    // An error wins over a result in the same body, even under status 200. It has no message,
    // hence the general sentence.
    srv.cuerpo = R"({"error":{"status":"ALREADY_EXISTS"},"result":{"nombre":"Ana"}})";
    EXPECT_EQ(mensajeDe(QCoro::waitFor(nube.miIdentidad())), QStringLiteral("No se pudo guardar. Inténtalo de nuevo."));

    // The body names no error here; the HTTP status alone makes the call fail.
    srv.estado = 500;
    srv.cuerpo = "{}";
    EXPECT_EQ(mensajeDe(QCoro::waitFor(nube.miIdentidad())), QStringLiteral("No se pudo guardar. Inténtalo de nuevo."));

    // An empty object with status 200 is a success with empty data, and the uid is filled in from
    // the session.
    srv.estado = 200;
    srv.cuerpo = "{}";
    const auto r = QCoro::waitFor(nube.miIdentidad());
    ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(r));
    EXPECT_EQ(std::get<TaIdentidad::Datos>(r).uid, QString::fromStdString(e.auth->currentUser()->uid));
    EXPECT_TRUE(std::get<TaIdentidad::Datos>(r).nombre.isEmpty());
    EXPECT_EQ(srv.peticiones.last().camino, QByteArray("/miIdentidad"));

    // A network failure becomes the technical sentence.
    srv.callar = true;
    // The server stays silent from here on, so the cancel after 200 ms is what ends the wait
    // below. Having callable as its context, the timer does nothing once callable is gone.
    QTimer::singleShot(200, &callable, [&] { callable.cancelarTodo(); });
    EXPECT_EQ(mensajeDe(QCoro::waitFor(nube.miIdentidad())), QStringLiteral("Se canceló."));
}

TEST(TaIdentidadNube, ContraElServicio)
{
    EntornoServicio e;
    // Built before anyone signs in and used for both accounts below: the client has to look up the
    // session at each call.
    TaIdentidadNube nube({e.auth, e.callable});

    // Nobody signed in: fails at once.
    EXPECT_EQ(mensajeDe(QCoro::waitFor(nube.miIdentidad())), QStringLiteral("Inicia sesión otra vez."));

    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    auto leida = QCoro::waitFor(nube.miIdentidad());
    ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(leida)) << mensajeDe(leida).toStdString();
    EXPECT_EQ(std::get<TaIdentidad::Datos>(leida).uid, ana);
    EXPECT_EQ(std::get<TaIdentidad::Datos>(leida).correo, QStringLiteral("ana@ejemplo.com"));
    // A fresh account has no handle yet, which is what the save below supplies.
    EXPECT_TRUE(std::get<TaIdentidad::Datos>(leida).falta.contains("handle"));

    auto guardado = QCoro::waitFor(nube.guardarIdentidad(QStringLiteral("Ana López"), QStringLiteral("ana.lopez")));
    ASSERT_TRUE(std::holds_alternative<TaIdentidad::Guardado>(guardado));
    EXPECT_EQ(std::get<TaIdentidad::Guardado>(guardado).nombre, QStringLiteral("Ana López"));
    EXPECT_EQ(std::get<TaIdentidad::Guardado>(guardado).handle, QStringLiteral("ana.lopez"));

    // Another account cannot take the same handle.
    ASSERT_FALSE(e.entrar("bea@ejemplo.com").isEmpty());
    // No name is passed, so this attempt is about the handle alone. The same client now speaks for
    // the second account.
    auto ocupado = QCoro::waitFor(nube.guardarIdentidad(std::nullopt, QStringLiteral("ana.lopez")));
    ASSERT_TRUE(std::holds_alternative<TaIdentidadError>(ocupado));
    // The live refusal lands on the same campo and motivo that ErroresDelServidor expects for
    // ALREADY_EXISTS.
    EXPECT_EQ(std::get<TaIdentidadError>(ocupado).campo.value_or(""), QStringLiteral("handle"));
    EXPECT_EQ(std::get<TaIdentidadError>(ocupado).motivo.value_or(""), QStringLiteral("ocupado"));
    EXPECT_FALSE(std::get<TaIdentidadError>(ocupado).mensaje.isEmpty());
}
