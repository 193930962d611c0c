/*
 * Runs the service end to end over real HTTP requests and WebSocket channels. In each test a
 * service is started, given its functions, routes and token verifier, and then driven from outside
 * with pedir for HTTP and Canal for the channel. Channel requests carry an id that the answer
 * repeats, while listens are told apart by a target number, so a test can wait for one exact
 * message among several. Identity comes from the token, sent with an HTTP request or in the
 * channel's auth message, and decides what the later operations may touch. Most cases sit in
 * tables whose first field or built name is printed when a check fails.
 */
#include "Ayudas.h"
#include "RedPrueba.h"

#include "platform/db/Json.h"
#include "support/EsperaEventos.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>
#include <QWebSocket>

#include <QThread>

#include <atomic>
#include <deque>
#include <future>
#include <thread>

using namespace service;
using namespace pruebas;
using json = nlohmann::json;

namespace {

// Goes through db::toJson, so the tests write typed mutations and never spell the wire form of a
// batch by hand.
json batchJson(const std::vector<db::Mutation> &m)
{
    return db::toJson(db::Batch{m});
}

} // namespace

TEST(Endpoint, FuncionesConDatosResultadoYErrores)
{
    Entorno s(true);
    ASSERT_GT(s->puerto(), 0);
    EXPECT_EQ(s->url().host(), QStringLiteral("127.0.0.1"));
    s->ponerVerificador(verificadorDePrueba);
    s->registrarFuncion(QStringLiteral("eco"), [](const LlamadaFuncion &l) -> RespuestaFuncion {
        // Sends back everything the service handed to the function. An absent token and a refused
        // one both give an empty uid, so tokenRechazado is the only field that tells them apart.
        return json{{"datos", l.datos}, {"uid", l.identidad.uid}, {"rechazado", l.tokenRechazado}};
    });
    s->registrarFuncion(QStringLiteral("falla"), [](const LlamadaFuncion &) -> RespuestaFuncion {
        // The status name selects the HTTP code, 400 in the table below, and the third argument
        // comes out as "details" in the error object.
        return ErrorFuncion::de(QStringLiteral("FAILED_PRECONDITION"), QStringLiteral("No se puede."), json{{"motivo", "x"}});
    });
    s->registrarFuncion(QStringLiteral("revienta"), [](const LlamadaFuncion &) -> RespuestaFuncion {
        // The text thrown here must stay inside the service. The table compares the whole reply,
        // which may hold only "Error interno." and INTERNAL, so a leak of this message fails the
        // test.
        throw std::runtime_error("fallo interno con secretos");
    });

    // Each row is one request and its expected answer. The row of 200000 opening brackets needs a
    // plain 400: a parser that recursed once per bracket could run out of stack instead of
    // answering.
    const struct {
        const char *nombre;
        QByteArray metodo;
        QString ruta;
        QByteArray cuerpo;
        QByteArray token;
        int estado;
        json esperado;   // the whole reply object (null: not checked)
    } casos[] = {
        {"datos y sesión", "POST", "/eco", R"({"data":{"a":1}})", "uid:ana", 200,
         {{"result", {{"datos", {{"a", 1}}}, {"uid", "ana"}, {"rechazado", false}}}}},
        {"sin sesión y sin datos", "POST", "/eco", "{}", {}, 200,
         {{"result", {{"datos", json::object()}, {"uid", ""}, {"rechazado", false}}}}},
        {"token rechazado", "POST", "/eco", R"({"data":{}})", "caducado", 200,
         {{"result", {{"datos", json::object()}, {"uid", ""}, {"rechazado", true}}}}},
        {"error con detalles", "POST", "/falla", R"({"data":{}})", {}, 400,
         {{"error", {{"message", "No se puede."}, {"status", "FAILED_PRECONDITION"}, {"details", {{"motivo", "x"}}}}}}},
        {"excepción", "POST", "/revienta", R"({"data":{}})", {}, 500,
         {{"error", {{"message", "Error interno."}, {"status", "INTERNAL"}}}}},
        {"función desconocida", "POST", "/nadie", R"({"data":{}})", {}, 404, nullptr},
        {"cuerpo no JSON", "POST", "/eco", "no json", {}, 400, nullptr},
        {"anidado sin fin", "POST", "/eco", QByteArray(200000, '['), {}, 400, nullptr},
        {"ruta desconocida", "GET", "/x/y", {}, {}, 404, nullptr},
    };
    for (const auto &c : casos) {
        const Respuesta r = pedir(s->url(), c.metodo, c.ruta, c.cuerpo, c.token);
        EXPECT_EQ(r.estado, c.estado) << c.nombre;
        const json o = r.objeto();
        // Rows with a null esperado skip the exact comparison, so the wording of those errors can
        // change freely; the shape check below still covers them.
        if (!c.esperado.is_null()) {
            EXPECT_EQ(o, c.esperado) << c.nombre << ": " << r.cuerpo.toStdString();
        }
        // Clients can rely on a string at error.message for any failure in the table, whether it
        // came from the function, from the parser or from a path nobody handles.
        if (c.estado >= 400) {
            EXPECT_TRUE(o.contains("error") && o["error"]["message"].is_string()) << c.nombre;
        }
    }
}

TEST(Endpoint, ElPreflightSeContestaSinCuerpo)
{
    Entorno s(true);
    // The second path is an arbitrary name that the test never registers, so its 204 shows that a
    // preflight does not depend on a function being there.
    for (const QString &ruta : {QStringLiteral("/enviarCodigoCorreo"), QStringLiteral("/cualquiera")}) {
        const Respuesta r = pedir(s->url(), "OPTIONS", ruta);
        EXPECT_EQ(r.estado, 204) << ruta.toStdString();
        EXPECT_TRUE(r.cuerpo.isEmpty());
        EXPECT_TRUE(r.cabecera("Access-Control-Allow-Methods").contains("POST"));
        EXPECT_TRUE(r.cabecera("Access-Control-Allow-Headers").contains("authorization"));
    }
}

TEST(Endpoint, RutasEnchufadasPorPrefijo)
{
    Entorno s(true);
    s->ponerVerificador(verificadorDePrueba);
    s->registrarRuta("GET", QStringLiteral("/almacen/"), [](const PeticionHttp &p) {
        RespuestaHttp r;
        r.cabeceras = {{"Content-Type", "text/plain"}};
        // The path and the query arrive separately. For "/almacen/a/b.png?t=1" with the token
        // "uid:ana" the body becomes "/almacen/a/b.png|ana|1", with no "?t=1" left in the path.
        r.cuerpo = (p.ruta + "|" + QString::fromStdString(p.identidad.uid) + "|" + p.consulta.queryItemValue("t")).toUtf8();
        return r;
    });
    // This prefix lies inside the one above, so "/almacen/privado/x" matches both. The 403
    // expected below means this handler must be chosen although the shorter prefix was registered
    // first.
    s->registrarRuta("GET", QStringLiteral("/almacen/privado/"), [](const PeticionHttp &) {
        return RespuestaHttp{403, {}, "no", std::nullopt, 0, -1};
    });
    Respuesta r = pedir(s->url(), "GET", "/almacen/a/b.png?t=1", {}, "uid:ana");
    EXPECT_EQ(r.estado, 200);
    EXPECT_EQ(r.cuerpo, "/almacen/a/b.png|ana|1");
    EXPECT_EQ(pedir(s->url(), "GET", "/almacen/privado/x").estado, 403);
    // The method is part of the match: the prefix fits, but only GET is registered, so a PUT is
    // answered as an unknown route.
    EXPECT_EQ(pedir(s->url(), "PUT", "/almacen/a").estado, 404);
}

TEST(Endpoint, SoloLoopbackSalvoPermisoExpreso)
{
    QTemporaryDir dir;
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    // AnyIPv4 would listen on every IPv4 interface. Starting must fail while permitirRemoto is
    // unset, and the error has to name the option that allows it.
    o.direccion = QHostAddress::AnyIPv4;
    Servicio s(o);
    QString error;
    EXPECT_FALSE(s.iniciar(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("--permitir-red"))) << error.toStdString();
    EXPECT_FALSE(s.enMarcha());

    // The address stays the same and only the permission changes, so the second start shows that
    // the flag alone decides.
    o.permitirRemoto = true;
    Servicio permitido(o);
    EXPECT_TRUE(permitido.iniciar(&error)) << error.toStdString();
    EXPECT_GT(permitido.puerto(), 0);
}

TEST(Endpoint, DosConexionesSeVenEnVivo)
{
    Entorno s(true);
    s->ponerVerificador(verificadorDePrueba);
    // Both users need membership of e1 before they connect, since the reads, the listen and the
    // commits below all lie under that company.
    s.hacerMiembro("e1", "ana");
    s.hacerMiembro("e1", "beto");

    Canal ana(s->url()), beto(s->url());
    ana.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    beto.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:beto"}});
    // Waiting for both auth answers before going on makes sure the listen and the commit run under
    // a known identity. Both channels use id 1, because ids belong to one connection.
    EXPECT_EQ(ana.respuesta(1)["uid"], "ana");
    EXPECT_EQ(beto.respuesta(1)["uid"], "beto");

    const json consulta = db::toJson(db::Query(P("empresas/e1/chats/c1/mensajes")));
    // The listen carries no id; its events are matched by target 5, a number the client picks.
    beto.enviar({{"op", "listen"}, {"target", 5}, {"query", consulta}});
    json inicial = beto.evento(5, "initial");
    // Stops the test here, as the next line indexes into the message. The listener must have its
    // empty initial state before Ana commits, or m1 could arrive in "initial" instead of as a
    // change.
    ASSERT_FALSE(inicial.is_null());
    EXPECT_TRUE(inicial["docs"].empty());

    ana.enviar({{"op", "commit"},
                {"id", 2},
                {"batch", batchJson({fijar("empresas/e1/chats/c1/mensajes/m1",
                                           db::Value::map({{"texto", db::Value("Hola, Beto")}}))
                                         .withTransform(db::FieldPath::field("ts"), db::FieldValue::serverTimestamp())})}});
    const json ok = ana.respuesta(2);
    ASSERT_EQ(ok["op"], "commit") << ok.dump();
    const json cambio = beto.evento(5, "changes");
    ASSERT_FALSE(cambio.is_null());
    ASSERT_EQ(cambio["changes"].size(), 1u);
    EXPECT_EQ(cambio["changes"][0]["type"], "added");
    EXPECT_EQ(cambio["changes"][0]["doc"]["fields"]["texto"], "Hola, Beto");
    // The listener and the writer see the same version for the same commit, so both can place it
    // at the same point.
    EXPECT_EQ(cambio["version"], ok["version"]);
    // The server timestamp is the commit time.
    EXPECT_EQ(cambio["changes"][0]["doc"]["fields"]["ts"], (json{{"$timestamp", ok["time"]}}));

    // Beto reads it back, and a query sees it.
    beto.enviar({{"op", "get"}, {"id", 3}, {"path", "empresas/e1/chats/c1/mensajes/m1"}});
    EXPECT_EQ(beto.respuesta(3)["doc"]["fields"]["texto"], "Hola, Beto");
    beto.enviar({{"op", "count"}, {"id", 4}, {"query", consulta}});
    EXPECT_EQ(beto.respuesta(4)["count"], 1);

    // After unlisten nothing more comes.
    beto.enviar({{"op", "unlisten"}, {"target", 5}});
    // The get acts as a barrier: once its answer is in, the unlisten sent before it on the same
    // connection has been handled, so Ana's next commit cannot race with it.
    beto.enviar({{"op", "get"}, {"id", 6}, {"path", "empresas/e1/chats/c1"}});
    beto.respuesta(6);
    ana.enviar({{"op", "commit"}, {"id", 7}, {"batch", batchJson({fijar("empresas/e1/chats/c1/mensajes/m2", db::Value::map({}))})}});
    ana.respuesta(7);
    // A second barrier, after the commit is acknowledged. A stray change for target 5 would have
    // the time of this round trip to arrive and be counted below.
    beto.enviar({{"op", "get"}, {"id", 8}, {"path", "empresas/e1/chats/c1"}});
    beto.respuesta(8);
    EXPECT_EQ(beto.pendientes(), 0u);
}

TEST(Endpoint, ElCanalRechazaConCodigo7)
{
    Entorno s(true);
    s->ponerVerificador(verificadorDePrueba);
    // Ana belongs to e1 only, so each request on e2 in the table has to be refused with code 7.
    s.hacerMiembro("e1", "ana");
    Canal ana(s->url());
    ana.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    ana.respuesta(1);

    const struct {
        const char *nombre;
        json mensaje;
    } casos[] = {
        {"escribir en otra empresa",
         {{"op", "commit"}, {"batch", batchJson({fijar("empresas/e2/chats/c1", db::Value::map({}))})}}},
        {"leer otra empresa", {{"op", "get"}, {"path", "empresas/e2/chats/c1"}}},
        {"consultar otra empresa", {{"op", "query"}, {"query", db::toJson(db::Query(P("empresas/e2/chats")))}}},
    };
    // Ids are raised before use and run 11, 12, 13, away from the single digits used by hand in
    // the rest of the test.
    int id = 10;
    for (const auto &c : casos) {
        json m = c.mensaje;
        m["id"] = ++id;
        ana.enviar(m);
        const json r = ana.respuesta(id);
        EXPECT_EQ(r["op"], "error") << c.nombre;
        EXPECT_EQ(r["error"]["code"], 7) << c.nombre << ": " << r.dump();
    }
    ana.enviar({{"op", "listen"}, {"target", 3}, {"query", db::toJson(db::Query(P("empresas/e2/chats")))}});
    // A refused listen is reported as an event on its target, since this message had no id to
    // answer to.
    EXPECT_EQ(ana.evento(3, "listenError")["error"]["code"], 7);

    // A bad token is refused and leaves the connection anonymous.
    ana.enviar({{"op", "auth"}, {"id", 2}, {"token", "falso"}});
    EXPECT_EQ(ana.respuesta(2)["error"]["code"], 16);
    // This path lies in Ana's own company, so a 7 shows that the failed auth dropped her earlier
    // identity instead of keeping it.
    ana.enviar({{"op", "get"}, {"id", 3}, {"path", "empresas/e1/chats/c1"}});
    EXPECT_EQ(ana.respuesta(3)["error"]["code"], 7);

    // Malformed messages get a clear error, never a crash.
    ana.enviar({{"op", "commit"}, {"id", 4}, {"batch", {{"mutations", "no"}}}});
    EXPECT_EQ(ana.respuesta(4)["error"]["code"], 3);
    ana.enviar({{"op", "volar"}, {"id", 5}});
    // An operation the channel does not know has its own code, 12, distinct from the 3 given to a
    // known operation with bad contents.
    EXPECT_EQ(ana.respuesta(5)["error"]["code"], 12);
    ana.enviarTexto(QString(100000, QLatin1Char('[')));
    // The text cannot be parsed, so there is no id to repeat and the error comes back with a null
    // one.
    EXPECT_EQ(ana.respuesta(nullptr)["error"]["code"], 3);
    ana.enviar({{"op", "get"}, {"id", 6}, {"path", "empresas/e1/chats/../x"}});
    // The connection is anonymous by now and a well-formed path in e1 would give 7, as above.
    // Getting 3 shows that the path is checked before the permissions.
    EXPECT_EQ(ana.respuesta(6)["error"]["code"], 3);
    int idEscucha = 20;
    // Three bad forms of "have": a string where a list is due, a list holding a number, and a list
    // with a malformed path. Each must give 3 and not 7, so this field too is checked before
    // access to the query is decided.
    for (const json &have : {json("empresas/e1/chats/c1"), json::array({"empresas/e1/chats/c1", 7}),
                             json::array({"empresas/e1/chats/../c1"})}) {
        ana.enviar({{"op", "listen"}, {"id", ++idEscucha}, {"target", 4}, {"resume", 1}, {"have", have},
                    {"query", db::toJson(db::Query(P("empresas/e1/chats")))}});
        // Unlike the earlier listen, these carry an id (21, 22, 23), and the error is answered to
        // that id.
        EXPECT_EQ(ana.respuesta(idEscucha)["error"]["code"], 3) << have.dump();
    }
}

TEST(Endpoint, UnCommitRepetidoConSuWriteIdSeAplicaUnaVez)
{
    Entorno s(true);
    s->ponerVerificador(verificadorDePrueba);
    s.hacerMiembro("e1", "ana");
    Canal ana(s->url());
    ana.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    ana.respuesta(1);
    const std::string ruta = "empresas/e1/chats/c1";
    // Sets a known starting value, n = 0, with no writeId, so the field is optional and this
    // commit takes no part in the repetition.
    ana.enviar({{"op", "commit"}, {"id", 2}, {"batch", batchJson({fijar(ruta, db::Value::map({{"n", db::Value(0)}}))})}});
    ASSERT_EQ(ana.respuesta(2)["op"], "commit");

    // An increment shows a double application, which setting a fixed value would hide: applied
    // once n is 1, applied twice it is 2.
    auto m = db::Mutation::update(P(ruta), db::FieldInputs{{db::FieldPath::field("n"), db::FieldValue::increment(std::int64_t(1))}});
    ASSERT_TRUE(m.ok());
    const json incremento = batchJson({*m});
    ana.enviar({{"op", "commit"}, {"id", 3}, {"writeId", "abc-1"}, {"batch", incremento}});
    const json primera = ana.respuesta(3);
    ASSERT_EQ(primera["op"], "commit") << primera.dump();
    // The same batch again, as after a lost answer: the first acknowledgement, applied once.
    ana.enviar({{"op", "commit"}, {"id", 4}, {"writeId", "abc-1"}, {"batch", incremento}});
    json segunda = ana.respuesta(4);
    ASSERT_EQ(segunda["op"], "commit") << segunda.dump();
    // Only the id may differ between the two answers. With 4 replaced by 3, the rest of the
    // acknowledgement has to be identical to the first one.
    segunda["id"] = 3;
    EXPECT_EQ(segunda, primera);
    ana.enviar({{"op", "get"}, {"id", 5}, {"path", ruta}});
    EXPECT_EQ(ana.respuesta(5)["doc"]["fields"]["n"], 1);

    // A malformed id is refused, not ignored.
    const json malos[] = {json(7), json(""), json(std::string(200, 'x'))};
    int id = 10;
    for (const json &w : malos) {
        ana.enviar({{"op", "commit"}, {"id", ++id}, {"writeId", w}, {"batch", incremento}});
        EXPECT_EQ(ana.respuesta(id)["error"]["code"], 3) << w.dump();
    }
    // Had any of the three refused commits been applied, n would have moved past 1.
    ana.enviar({{"op", "get"}, {"id", 20}, {"path", ruta}});
    EXPECT_EQ(ana.respuesta(20)["doc"]["fields"]["n"], 1);
}

// A client that stops reading while its listen's document keeps changing: past what the
// kernel's socket buffers take, what waits to be sent passes the channel's cap and the channel is
// closed (1009), which the client reads once it reads again.
TEST(Endpoint, UnClienteQueNoLeeSeDesconecta)
{
    // A cap of 64 KiB is smaller than a single change written below, so the limit is passed as
    // soon as the socket stops taking data.
    ServicioRed s([](OpcionesServicio &o) { o.limiteSalidaCanal = 64 * 1024; });
    ASSERT_TRUE(s.iniciado);
    const db::Path ruta = db::Path::parse("empresasPublicas/e1").value();
    // Writes straight through the service under the server's identity, with no channel involved,
    // so the document exists before the client listens to it.
    ASSERT_TRUE(s->confirmarAhora(Identidad::delServidor(), lote({fijar(ruta.toString(), db::Value::map({}))})).ok());
    s->ponerVerificador(verificadorDePrueba);

    Canal c(s->url());
    c.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    ASSERT_FALSE(c.respuesta(1).is_null());
    c.enviar({{"op", "listen"}, {"target", 1}, {"doc", ruta.toString()}});
    ASSERT_FALSE(c.evento(1, "initial").is_null());
    // The spy is set up before the writes so that the disconnection is recorded whenever it
    // arrives.
    QSignalSpy cerrado(c.socket(), &QWebSocket::disconnected);
    // This thread does not run its event loop while it writes: the client reads nothing. 60
    // changes of 256 KB, far more than the kernel's socket buffers hold.
    const std::string relleno(256 * 1024, 'x');
    // The index at the end makes each value differ from the last, so each write is a real change.
    // Together they come to about 15 MiB.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(s->confirmarAhora(Identidad::delServidor(),
                                      lote({fijar(ruta.toString(), db::Value::map({{"t", db::Value(relleno + std::to_string(i))}}))}))
                        .ok());
    // wait() runs the event loop, and only then does the client read and notice the close. The
    // second condition accepts a signal recorded outside that wait.
    ASSERT_TRUE(cerrado.wait(10000) || !cerrado.isEmpty());
    EXPECT_EQ(c.socket()->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
}

namespace {

using Cabeceras = QList<QPair<QByteArray, QByteArray>>;

// A function and two routes that say what they saw: the path, and whether the key reached them.
void enchufarEco(Servicio &s, std::atomic<int> *llamadas = nullptr)
{
    // The counter is captured as a raw pointer and shared by the function and both routes, so it
    // must stay valid for as long as requests can arrive. It may be null, and then nothing is
    // counted.
    s.registrarFuncion(QStringLiteral("eco"), [llamadas](const LlamadaFuncion &) -> RespuestaFuncion {
        if (llamadas)
            ++*llamadas;
        return json{{"ok", true}};
    });
    auto ruta = [llamadas](const PeticionHttp &p) {
        if (llamadas)
            ++*llamadas;
        RespuestaHttp r;
        r.cabeceras = {{"Content-Type", "text/plain"}};
        // Ends in "con" if the key header reached the handler and in "sin" if not. The tests
        // expect "sin" even for requests sent with the key, so the service has to remove it first.
        r.cuerpo = p.ruta.toUtf8() + '|' + (p.cabecera(kCabeceraClave).isEmpty() ? "sin" : "con");
        return r;
    };
    s.registrarRuta("GET", QStringLiteral("/almacen/"), ruta);
    s.registrarRuta("PUT", QStringLiteral("/almacen/"), ruta);
}

} // namespace

TEST(Endpoint, LaClaveDelServicioIntegradoSeExigeEnTodasLasRutasYElCanal)
{
    ServicioRed s([](OpcionesServicio &o) { o.clave = claveNueva(); });
    s->ponerVerificador(verificadorDePrueba);
    enchufarEco(*s.s);
    const QByteArray clave = s->opciones().clave;
    ASSERT_GE(clave.size(), 40);
    const QByteArray otra = claveNueva();
    const Cabeceras conClave = {{kCabeceraClave, clave}};

    // The key can come in the header or as a "/k/<key>" prefix, which is cut off before routing:
    // the handler sees "/almacen/a". A wrong key in the path gives 403 even with the right one in
    // the header. The check also precedes routing, so an unknown path gives 403 without the key
    // and 404 only with it.
    const struct {
        const char *nombre;
        QByteArray metodo;
        QString ruta;
        Cabeceras cabeceras;
        int estado;
        QByteArray cuerpo;   // checked when not empty
    } casos[] = {
        {"función sin clave", "POST", "/eco", {}, 403, {}},
        {"función con clave", "POST", "/eco", conClave, 200, {}},
        {"función con otra clave", "POST", "/eco", {{kCabeceraClave, otra}}, 403, {}},
        {"función con la clave cambiada de caja", "POST", "/eco", {{kCabeceraClave, clave.toUpper()}}, 403, {}},
        {"ruta sin clave", "GET", "/almacen/a", {}, 403, {}},
        {"ruta con clave", "GET", "/almacen/a", conClave, 200, "/almacen/a|sin"},
        {"ruta con la clave en la ruta", "GET", "/k/" + clave + "/almacen/a", {}, 200, "/almacen/a|sin"},
        {"ruta con otra clave en la ruta", "GET", "/k/" + otra + "/almacen/a", {}, 403, {}},
        {"ruta con otra clave en la ruta y la buena en cabecera", "GET", "/k/" + otra + "/almacen/a", conClave, 403, {}},
        {"preflight sin clave", "OPTIONS", "/eco", {}, 403, {}},
        {"preflight con clave", "OPTIONS", "/eco", conClave, 204, {}},
        {"ruta desconocida sin clave", "GET", "/nada", {}, 403, {}},
        {"ruta desconocida con clave", "GET", "/nada", conClave, 404, {}},
    };
    for (const auto &c : casos) {
        const Respuesta r = pedir(s.url(), c.metodo, c.ruta, c.metodo == "POST" ? "{}" : "", {}, c.cabeceras);
        EXPECT_EQ(r.estado, c.estado) << c.nombre;
        if (!c.cuerpo.isEmpty()) {
            EXPECT_EQ(r.cuerpo, c.cuerpo) << c.nombre;
        }
        if (c.estado == 403) {
            EXPECT_EQ(r.objeto()["error"]["status"], "PERMISSION_DENIED") << c.nombre;
        }
    }

    // The channel: refused without the key, usable with it.
    Canal sin(s.url(), {}, {}, false);
    EXPECT_FALSE(sin.conectado());
    Canal con(s.url(), conClave);
    ASSERT_TRUE(con.conectado());
    con.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    EXPECT_EQ(con.respuesta(1)["uid"], "ana");
}

TEST(Endpoint, ElServicioIndependienteNoPideClave)
{
    ServicioRed s;
    ASSERT_TRUE(s->opciones().clave.isEmpty());
    enchufarEco(*s.s);
    EXPECT_EQ(pedir(s.url(), "POST", "/eco", "{}").estado, 200);
    EXPECT_EQ(pedir(s.url(), "GET", "/almacen/a").cuerpo, "/almacen/a|sin");
    EXPECT_EQ(pedir(s.url(), "OPTIONS", "/eco").estado, 204);
    // Without a key there is no key prefix either.
    EXPECT_EQ(pedir(s.url(), "GET", "/k/x/almacen/a").estado, 404);
    // With no key set, rutaConClave must return the path unchanged; a prefix added here would lead
    // to the 404 just checked.
    EXPECT_EQ(s->rutaConClave(QStringLiteral("/almacen/o/")), QStringLiteral("/almacen/o/"));
    Canal c(s.url());
    EXPECT_TRUE(c.conectado());
}

TEST(Endpoint, SoloElPreflightLlevaCabecerasCors)
{
    ServicioRed s;
    enchufarEco(*s.s);
    // A function that fails on purpose, so that error replies are covered as well as successful
    // ones.
    s->registrarFuncion(QStringLiteral("falla"), [](const LlamadaFuncion &) -> RespuestaFuncion {
        return ErrorFuncion::de(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("No."));
    });
    const struct {
        QByteArray metodo;
        QString ruta;
        int estado;
    } casos[] = {
        {"OPTIONS", "/eco", 204}, {"POST", "/eco", 200}, {"POST", "/falla", 400}, {"POST", "/nadie", 404},
        {"GET", "/almacen/a", 200}, {"PUT", "/almacen/a", 200}, {"GET", "/nada", 404},
    };
    for (const auto &c : casos) {
        const Respuesta r = pedir(s.url(), c.metodo, c.ruta, c.metodo == "POST" ? "{}" : "");
        const std::string nombre = (c.metodo + ' ').toStdString() + c.ruta.toStdString();
        EXPECT_EQ(r.estado, c.estado) << nombre;
        const bool preflight = c.metodo == "OPTIONS";
        // Compares emptiness with !preflight, so the header must be present on OPTIONS and absent
        // on all the rest; either mistake fails.
        EXPECT_EQ(r.cabecera("Access-Control-Allow-Origin").isEmpty(), !preflight) << nombre;
        EXPECT_EQ(r.cabecera("Access-Control-Allow-Methods").isEmpty(), !preflight) << nombre;
        EXPECT_TRUE(r.cabecera("Access-Control-Allow-Credentials").isEmpty()) << nombre;
    }
}

TEST(Endpoint, LasPaginasWebSoloLeen)
{
    ServicioRed s;
    std::atomic<int> llamadas = 0;
    enchufarEco(*s.s, &llamadas);
    // Browsers send the literal "null" as Origin for pages with an opaque origin, such as
    // sandboxed frames, so it must count as a web page and not as a missing header.
    for (const QByteArray &origen : {QByteArray("https://malvado.example"), QByteArray("null")}) {
        const Cabeceras navegador = {{"Origin", origen}};
        // Only the GET passes. Even the OPTIONS on "/eco", which gets 204 when no Origin is sent,
        // is refused here.
        const struct {
            QByteArray metodo;
            QString ruta;
            int estado;
        } casos[] = {
            {"POST", "/eco", 403}, {"PUT", "/almacen/a", 403}, {"OPTIONS", "/eco", 403},
            {"POST", "/cuentas/alta", 403}, {"GET", "/almacen/a", 200},
        };
        for (const auto &c : casos) {
            // The counter keeps growing across cases, so only the difference matters: one call for
            // a 200, none for a 403, which proves the refusal comes before the handler and not
            // after its effects.
            const int antes = llamadas;
            const Respuesta r = pedir(s.url(), c.metodo, c.ruta, "{}", {}, navegador);
            const std::string nombre = origen.toStdString() + ' ' + c.metodo.toStdString() + ' ' + c.ruta.toStdString();
            EXPECT_EQ(r.estado, c.estado) << nombre;
            EXPECT_EQ(llamadas - antes, c.estado == 200 ? 1 : 0) << nombre;
            // Holds for the permitted GET too. Without this header a browser does not let a script
            // from another origin read the reply.
            EXPECT_TRUE(r.cabecera("Access-Control-Allow-Origin").isEmpty()) << nombre;
        }
        // The channel can write as well as read, so a connection that carries a web Origin is
        // refused outright.
        Canal canal(s.url(), {}, QString::fromLatin1(origen), false);
        EXPECT_FALSE(canal.conectado()) << origen.toStdString();
    }
}

// A service that is stopping hands no new request to its workers: one that came after would
// answer into an endpoint already deleted. The requests that are running finish first.
TEST(Endpoint, LoQueLlegaMientrasSeDetieneNoLlegaAlPool)
{
    ServicioRed s;
    ASSERT_TRUE(s.iniciado);
    std::atomic<int> llamadas{0};
    std::promise<void> soltar;
    std::shared_future<void> soltada = soltar.get_future().share();
    s->registrarRuta("GET", QStringLiteral("/lenta/"), [&](const PeticionHttp &) {
        // Only the first call blocks, until soltar is fulfilled. Later ones return at once;
        // otherwise a probe that got in before the stop would hang the test.
        if (llamadas++ == 0)
            soltada.wait();
        return RespuestaHttp::json(200, json::object());
    });
    const QUrl url = s.url();
    int primera = 0;
    std::thread atendida([&] { primera = pedir(url, "GET", QStringLiteral("/lenta/a")).estado; });
    // The first request must be inside its handler before the stop begins. If not, it might be
    // refused itself, or a probe might become the call that blocks.
    ASSERT_TRUE(esperarQue([&] { return llamadas == 1; }));
    // Stopping waits for the running request, and that request waits for soltar, which this thread
    // fulfils later. Calling detener here directly would leave each waiting for the other.
    std::thread parada([&] { s->detener(); });

    bool rechazada = false;
    int alRechazar = 0;
    // The other thread may not have begun to stop yet, so early probes can still get 200. The loop
    // tries up to 300 times, 10 ms apart, until one gets 503.
    for (int i = 0; i < 300 && !rechazada; ++i) {
        rechazada = pedir(url, "GET", QStringLiteral("/lenta/b")).estado == 503;
        // Taken after each probe, so calls made before the stop took hold are included. If two
        // probes got 200 the counter is 3, and it must still be 3 after the refused ones.
        alRechazar = llamadas;
        if (!rechazada)
            QThread::msleep(10);
    }
    EXPECT_TRUE(rechazada) << "requests kept reaching the workers while the service stopped";
    if (rechazada) {
        EXPECT_EQ(pedir(url, "GET", QStringLiteral("/lenta/c")).estado, 503);
    }
    EXPECT_EQ(llamadas, alRechazar);
    // Must come before both joins: the first thread ends only when its handler is released, and
    // the stop only when that request is done.
    soltar.set_value();
    atendida.join();
    parada.join();
    // Read after the join, so the value written by the other thread is complete and needs no
    // atomic.
    EXPECT_EQ(primera, 200) << "the running request finished before the endpoint went";
}
