// Two copies of the app on one service: Ana on the in-process transport, Bea over the
// WebSocket channel. What Bea does reaches Ana's typing line and thread counts live.
#include "model/ChatDocStore.h"
#include "model/HilosStore.h"
#include "model/TaDirectorio.h"
#include "model/TaEscribiendoEscritor.h"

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
