// Two sessions of the app on one embedded service, each with its own clients: one writes in a
// chat they share, the other's counters (the document the service keeps, the chat's unread
// count and the store's numbers) follow, and clear when it reads the chat.
#include "model/chats/ChatStore.h"
#include "model/chats/TaMarcasLectura.h"
#include "permissions/TaNumeroRojo.h"

#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>

using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

struct DosSesiones : ::testing::Test {
    EntornoServicio entorno;
    OtraSesion beto{entorno.integrado};
    QString uidAna, uidBeto;
    const std::string chat = "empresas/e1/chats/c1";

    void SetUp() override
    {
        uidAna = entorno.entrar("ana@ejemplo.test");
        uidBeto = beto.entrar("beto@ejemplo.test");
        ASSERT_FALSE(uidAna.isEmpty());
        ASSERT_FALSE(uidBeto.isEmpty());
        for (const QString &u : {uidAna, uidBeto}) {
            ASSERT_TRUE(entorno.escribir("empresas/e1/usuarios/" + u.toStdString(), Value::map({{"nombre", Value("x")}})));
            ASSERT_TRUE(entorno.escribir("membresias/" + u.toStdString(),
                                         Value::map({{"empresas", Value(db::Array{Value::map({{"id", Value("e1")}, {"nombre", Value("E1")}})})}})));
        }
        ASSERT_TRUE(entorno.escribir(chat, Value::map({{"titulo", Value("Equipo")},
                                                       {"miembros", Value(db::Array{Value(uidAna.toStdString()), Value(uidBeto.toStdString())})},
                                                       {"ultimoTs", Value(db::Timestamp{1, 0})}})));
    }
    // Ana writes a message in the chat, with the chat summary, as a sender does.
    void anaEscribe(const std::string &id)
    {
        db::WriteBatch b = entorno.db->batch();
        b.set(entorno.db->document(chat + "/mensajes/" + id),
              {{FieldPath{"texto"}, Value("hola")}, {FieldPath{"autorUid"}, Value(uidAna.toStdString())},
               {FieldPath{"ts"}, FieldValue::serverTimestamp()}});
        b.update(entorno.db->document(chat), {{FieldPath{"ultimoAutorUid"}, Value(uidAna.toStdString())},
                                              {FieldPath{"ultimoMensaje"}, Value("hola")},
                                              {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}});
        ASSERT_TRUE(resultado(b.commit()).ok());
    }
    std::optional<db::Document> contadoresDeBeto() { return entorno.leer("contadores/" + uidBeto.toStdString()); }
};

qint64 noLeidosDe(const ChatStore &s, const QString &chatId, const QString &uid)
{
    for (const Chat &c : s.chats())
        if (c.id == chatId)
            return c.noLeidos.value(uid, -1);
    return -2;
}

} // namespace

TEST_F(DosSesiones, UnMensajeLlegaALosContadoresDelOtroYSeVanAlLeer)
{
    TaNumeroRojo rojo;
    rojo.fijarBase(beto.db);
    std::vector<std::optional<int>> dock;
    rojo.alCambiarIcono = [&](std::optional<int> n) { dock.push_back(n); };
    rojo.start(uidBeto);
    ChatStore chats(*beto.db);
    chats.start("e1", uidBeto);
    // The chat list reports reads to the store, as the app installs it; undone however the test ends.
    TaMarcasLectura::instalar(&rojo);
    const std::unique_ptr<TaNumeroRojo, void (*)(TaNumeroRojo *)> desinstalar(&rojo, [](TaNumeroRojo *) {
        TaMarcasLectura::instalar(nullptr);
    });
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().listo && rojo.estado().confirmado; }));
    EXPECT_EQ(rojo.estado().deEmpresaInterno("e1"), 0);

    anaEscribe("m1");
    anaEscribe("m2");
    const QString ruta = TaNumeroRojo::taRutaChat("e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().deEmpresaInterno("e1") == 1; }));
    EXPECT_TRUE(rojo.estado().doc.pendientes.contains(ruta));
    EXPECT_EQ(dock.back(), 1);
    ASSERT_TRUE(esperarQue([&] { return noLeidosDe(chats, "c1", uidBeto) == 2; })) << noLeidosDe(chats, "c1", uidBeto);
    EXPECT_EQ(noLeidosDe(chats, "c1", uidAna), -1);   // the author has nothing to read

    // Beto opens the chat: read here at once, then on the service.
    chats.abrirChat("c1");
    EXPECT_EQ(rojo.estado().deEmpresaInterno("e1"), 0);
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().doc.pendientes.isEmpty() && rojo.estado().confirmado; }));
    EXPECT_EQ(rojo.estado().deEmpresaInterno("e1"), 0);
    EXPECT_EQ(dock.back(), 0);
    ASSERT_TRUE(esperarQue([&] { return noLeidosDe(chats, "c1", uidBeto) == 0; }));
    const auto doc = contadoresDeBeto();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->get(FieldPath{"pendientes", ruta.toStdString()}), nullptr);

    // A new message after the read counts again.
    anaEscribe("m3");
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().deEmpresaInterno("e1") == 1; }));
    EXPECT_EQ(dock.back(), 1);
}

// The same two sessions over the WebSocket channel, as two copies of the app joining a
// standalone service: each message reaches the other's counters promptly, also right after
// that session's own write (a small frame held back by Nagle's algorithm would wait for the
// peer's delayed acknowledgement, about 40 ms every time, 40 ms at least on Linux).
TEST(ContadoresPorCanal, CadaMensajeLlegaSinEsperarAcuses)
{
    const QByteArray clave = service::claveNueva();
    ServicioEnCarpeta srv(clave);
    OtraSesion ana(srv.url(), clave), beto(srv.url(), clave);
    const std::string uidAna = ana.entrar("ana@ejemplo.test").toStdString();
    const QString uidBeto = beto.entrar("beto@ejemplo.test");
    ASSERT_FALSE(uidAna.empty());
    ASSERT_FALSE(uidBeto.isEmpty());
    const std::string chat = "empresas/e1/chats/c1";
    db::Batch fijos;
    for (const std::string &u : {uidAna, uidBeto.toStdString()})
        fijos.mutations.push_back(db::Mutation::set(*db::Path::parse("empresas/e1/usuarios/" + u), Value::map({{"nombre", Value(u)}})));
    fijos.mutations.push_back(db::Mutation::set(
        *db::Path::parse(chat), Value::map({{"miembros", Value(db::Array{Value(uidAna), Value(uidBeto.toStdString())})}})));
    ASSERT_TRUE(srv.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(fijos)).ok());

    TaNumeroRojo rojo;
    rojo.fijarBase(beto.db);
    rojo.start(uidBeto);
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().listo && rojo.estado().confirmado; }));
    std::vector<qint64> tiempos;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer t;
        t.start();
        ana.db->document(chat + "/mensajes/m" + std::to_string(i))
            .set({{FieldPath{"autorUid"}, Value(uidAna)}, {FieldPath{"ts"}, FieldValue::serverTimestamp()}});
        ASSERT_TRUE(esperarQue([&] { return rojo.estado().deEmpresaInterno("e1") == 1; })) << i;
        tiempos.push_back(t.elapsed());
        beto.db->document(chat).update({{FieldPath{"leido", uidBeto.toStdString()}, FieldValue::serverTimestamp()}});
        ASSERT_TRUE(esperarQue([&] { return rojo.estado().doc.pendientes.isEmpty(); })) << i;
    }
    // Held back, every message waits for the acknowledgement (seen 43 to 48 ms each, none less);
    // a loaded machine only adds to any of them, so the quickest one tells.
    EXPECT_LT(*std::min_element(tiempos.begin(), tiempos.end()), 40) << "la más rápida, en ms";
}
