// Two copies of the app on one service: Ana on the in-process transport, Bea over the
// WebSocket channel. What Bea does reaches Ana's typing line and thread counts live.
#include "model/mensajes/ChatDocStore.h"
#include "model/chats/HilosStore.h"
#include "model/personas/TaDirectorio.h"
#include "model/mensajes/TaEscribiendoEscritor.h"

#include "Conversacion.h"
#include "model/LlamadaNube.h"

#include "platform/Plataforma.h"

using namespace doc;

TEST(DosSesiones, EscribirYResponderHilosLlegaAlOtro)
{
    EmpresaConChat f;
    HilosStore::construccionPedida().clear();

    // Bea's copy of the app talks to the same service over the network.
    QNetworkAccessManager red;
    std::unique_ptr<Plataforma> bea = Plataforma::conDireccion(f.e.url(), {}, red, f.e.servicio().opciones().clave);
    auto alta = QCoro::waitFor(bea->auth().createUser("bea@ejemplo.com", "secreta-123"));
    ASSERT_TRUE(alta.ok());
    const std::string beaUid = alta.value->uid;
    ASSERT_TRUE(esperarQue([&] { return bea->database().uid() == beaUid; }));

    const std::string chat = "empresas/e1/chats/c3";
    ASSERT_TRUE(f.e.escribir("empresas/e1/usuarios/" + beaUid, mapa({{"nombre", "Bea Soto"}})));
    ASSERT_TRUE(
        f.e.escribir(chat, mapa({{"titulo", "Dúo"}, {"miembros", lista({db::Value(f.yo), db::Value(beaUid)})}})));
    ASSERT_TRUE(f.e.escribir(chat + "/mensajes/p", mapa({{"texto", "¿Dudas?"}, {"autorUid", db::Value(f.yo)}})));

    // Ana's stores.
    ChatDocStore doc(*f.e.db);
    doc.start("e1", "c3", f.ana);
    HilosStore hilos(*f.e.db, llamadaNubeDe(f.e));
    const QList<ChatCompartido> chats = {Chat::mapear("c3", mapa({{"titulo", "Dúo"}}), f.ana)};
    QCoro::waitFor(hilos.arrancar("e1", f.ana, chats));
    ASSERT_TRUE(esperarQue([&] { return hilos.indiceEnUso().has_value(); })); // built on request
    EXPECT_EQ(hilos.totalNoVistos(), 0);

    // Bea types: Ana sees it.
    TaEscribiendoEscritor escritor;
    escritor.fijar(QString::fromStdString(beaUid), bea->database().document(chat));
    escritor.marcarEscribiendo();
    TaDirectorio dir;
    Persona p;
    p.nombre = "Bea Soto";
    dir.personas.insert(QString::fromStdString(beaUid), p);
    ASSERT_TRUE(esperarQue([&] { return doc.textoEscribiendo(dir, {}).has_value(); }));
    EXPECT_EQ(doc.textoEscribiendo(dir, {}), QStringLiteral("Bea está escribiendo…"));

    // Bea replies in the thread of "p" (the reply, then the parent's counters, as her client
    // sends them): Ana's count rises through the service's index.
    auto padre = bea->database().document(chat + "/mensajes/p");
    ASSERT_TRUE(resultado(padre.collection("hilo").document("r1").set(
                              mapa({{"texto", "Una"}, {"autorUid", db::Value(beaUid)}})))
                    .ok());
    ASSERT_TRUE(
        resultado(padre.update({{db::FieldPath::field("hilo"), db::FieldValue::increment(std::int64_t{1})},
                                {db::FieldPath::field("hiloUltimoTs"), db::FieldValue::serverTimestamp()},
                                {db::FieldPath({"hiloVistoN", beaUid}), db::FieldValue::increment(std::int64_t{1})}}))
            .ok());
    ASSERT_TRUE(esperarQue([&] { return hilos.totalNoVistos() == 1; }));
    EXPECT_EQ(hilos.porChat(), (QMap<QString, int>{{"c3", 1}}));
    escritor.detenerEscribiendo();

    // Ana reads the thread: her seen count goes up and the index follows.
    ASSERT_TRUE(
        resultado(f.e.db->document(chat + "/mensajes/p").update({{db::FieldPath({"hiloVistoN", f.yo}), db::Value(1)}}))
            .ok());
    ASSERT_TRUE(esperarQue([&] { return hilos.totalNoVistos() == 0; }));
    doc.stop();
}

// Bea, over the channel, tries to show "Jefa está escribiendo…" on Ana's screen for good, in a
// chat of the three of them, and to type into a chat of Ana's she is not in: the service refuses
// each write (the typing document and the chat's entry in another's name, with a time years
// ahead, and anything under a chat she is not in), and Ana's typing line only ever shows Bea's own
// mark, while Bea types, then nothing.
TEST(DosSesiones, NadieEscribeEnNombreDeOtro)
{
    EmpresaConChat f;
    QNetworkAccessManager red;
    std::unique_ptr<Plataforma> bea = Plataforma::conDireccion(f.e.url(), {}, red, f.e.servicio().opciones().clave);
    auto alta = QCoro::waitFor(bea->auth().createUser("bea2@ejemplo.com", "secreta-123"));
    ASSERT_TRUE(alta.ok());
    const std::string beaUid = alta.value->uid;
    ASSERT_TRUE(esperarQue([&] { return bea->database().uid() == beaUid; }));
    const std::string chat = "empresas/e1/chats/c4";
    const std::string ajeno = "empresas/e1/chats/c5";
    ASSERT_TRUE(f.e.escribir("empresas/e1/usuarios/" + beaUid, mapa({{"nombre", "Bea Soto"}})));
    ASSERT_TRUE(f.e.escribir("empresas/e1/usuarios/jefa", mapa({{"nombre", "Jefa Díaz"}})));
    ASSERT_TRUE(f.e.escribir(chat, mapa({{"titulo", "Trío"},
                                         {"miembros", lista({db::Value(f.yo), db::Value(beaUid), db::Value("jefa")})}})));
    ASSERT_TRUE(f.e.escribir(ajeno, mapa({{"titulo", "Dúo"}, {"miembros", lista({db::Value(f.yo), db::Value("jefa")})}})));

    ChatDocStore doc(*f.e.db);
    doc.start("e1", "c4", f.ana);
    ChatDocStore otro(*f.e.db);
    otro.start("e1", "c5", f.ana);
    TaDirectorio dir;
    for (const auto &[uid, nombre] : {std::pair<std::string, const char *>{beaUid, "Bea Soto"}, {"jefa", "Jefa Díaz"}}) {
        Persona p;
        p.nombre = nombre;
        dir.personas.insert(QString::fromStdString(uid), p);
    }
    const db::Value futuro(db::Timestamp::fromMillis(32503680000000));   // the year 3000
    db::Database &base = bea->database();
    const auto codigo = [](const db::Status &s) { return s.ok() ? 0 : int(s.error().code()); };
    const int denegado = int(db::Code::PermissionDenied);
    EXPECT_EQ(codigo(resultado(base.document(chat + "/escribiendo/jefa").set(mapa({{"ts", futuro}})))), denegado);
    EXPECT_EQ(codigo(resultado(base.document(chat).update({{db::FieldPath({"escribiendo", "jefa"}), futuro}}))), denegado);
    EXPECT_EQ(codigo(resultado(base.document(ajeno + "/escribiendo/" + beaUid).set(mapa({{"ts", futuro}})))), denegado);
    EXPECT_EQ(codigo(resultado(base.document(ajeno).update({{db::FieldPath({"escribiendo", beaUid}), futuro}}))), denegado);
    // Her own mark, dated ahead, comes with the service's time, and goes when she stops.
    EXPECT_EQ(codigo(resultado(base.document(chat + "/escribiendo/" + beaUid).set(mapa({{"ts", futuro}})))), 0);
    ASSERT_TRUE(esperarQue([&] { return doc.textoEscribiendo(dir, {}).has_value(); }));
    EXPECT_EQ(doc.textoEscribiendo(dir, {}), QStringLiteral("Bea está escribiendo…"));
    EXPECT_LT(doc.escribiendo().value(QString::fromStdString(beaUid)), QDateTime::currentDateTimeUtc().addSecs(60));
    EXPECT_EQ(codigo(resultado(base.document(chat + "/escribiendo/" + beaUid).deleteDocument())), 0);
    ASSERT_TRUE(esperarQue([&] { return !doc.textoEscribiendo(dir, {}).has_value(); }));
    girar(200);
    EXPECT_FALSE(otro.textoEscribiendo(dir, {}).has_value());
    doc.stop();
    otro.stop();
}
