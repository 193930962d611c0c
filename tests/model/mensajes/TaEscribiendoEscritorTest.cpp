// The typing writer against a real embedded service, on a fake clock.
#include "support/ServicioDePrueba.h"
#include "model/mensajes/TaEscribiendo.h"
#include "model/mensajes/TaEscribiendoEscritor.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

using db::Value;

// The mark lives in two places: a field keyed by uid inside the chat document, and a document of
// its own under the chat's "escribiendo" subcollection. The writer's own state is checked at once,
// while the stored data is polled because it arrives later.
TEST(TaEscribiendoEscritor, PoneYQuitaLaMarca)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    const std::string yo = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + yo, Value::map({{"nombre", "Ana"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", "Uno"}})));
    RelojFalso reloj;
    TaEscribiendoEscritor w(reloj);
    const db::DocumentReference chat = e.db->document("empresas/e1/chats/c1");
    // The set of paths is shared by the whole process, so entries left by another test would upset
    // the checks on it.
    TaEscribiendoPuesto::rutas().clear();

    // Without a user or in a thread: nothing.
    w.marcarEscribiendo();
    w.fijar(ana, chat, true);
    w.marcarEscribiendo();
    EXPECT_FALSE(w.ultTyping().has_value());

    w.fijar(ana, chat);
    w.marcarEscribiendo();
    ASSERT_TRUE(w.ultTyping().has_value());
    EXPECT_TRUE(TaEscribiendoPuesto::rutas().contains("empresas/e1/chats/c1"));
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1");
        return d && d->get(db::FieldPath{"escribiendo", yo}) && e.leer("empresas/e1/chats/c1/escribiendo/" + yo);
    }));
    EXPECT_TRUE(e.leer("empresas/e1/chats/c1/escribiendo/" + yo)->get("ts")->isTimestamp());

    // At most once every 1.5 s.
    const QDateTime primera = *w.ultTyping();
    // At 1499 ms the call is still held back; one more millisecond makes exactly 1500 and the mark
    // is renewed, so the limit itself counts as elapsed.
    reloj.avanzar(1499);
    w.marcarEscribiendo();
    EXPECT_EQ(*w.ultTyping(), primera);
    reloj.avanzar(1);
    w.marcarEscribiendo();
    EXPECT_NE(*w.ultTyping(), primera);

    w.detenerEscribiendo();
    EXPECT_FALSE(w.ultTyping().has_value());
    EXPECT_FALSE(TaEscribiendoPuesto::rutas().contains("empresas/e1/chats/c1"));
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1");
        return d && !d->get(db::FieldPath{"escribiendo", yo}) && !e.leer("empresas/e1/chats/c1/escribiendo/" + yo);
    }));

    // A second stop finds nothing of this process's and writes nothing.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/escribiendo/" + yo, Value::map({{"ts", db::Timestamp{1, 0}}})));
    // The document just written was not put by this writer, and the chat left the set of paths at
    // the first stop, so it must survive.
    w.detenerEscribiendo();
    // Nothing signals that a delete was not sent, so some time is allowed for a stray one to land
    // before the read.
    girar(200);
    EXPECT_TRUE(e.leer("empresas/e1/chats/c1/escribiendo/" + yo).has_value());
}
