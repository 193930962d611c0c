// The conversation store against a real embedded service: keys, the live
// window, sending and its outbox, threads, notes, mentions, late callbacks,
// paging and re-reading older messages, the listener's retries.
#include "EntornoConversacion.h"
#include "Impresion.h"
#include "support/RelojFalso.h"

#include "platform/cliente/Database.h"

using db::FieldPath;
using db::Value;

namespace {

using Conversacion = EntornoConversacion;

std::optional<TaEstadoEnvio> estadoDe(const MessageStore &st, const QString &id)
{
    for (const Mensaje &m : st.mensajes())
        if (m.id == id)
            return m.envio;
    return std::nullopt;
}

} // namespace

TEST(MessageStoreRutas, IdsVaciosNoConstruyenRutas)
{
    EntornoServicio e;
    struct Caso {
        QString empresa, chat, msg;
        bool valida;
    } casos[] = {
        {"e1", "c1", "m1", true}, {"", "c1", "m1", false}, {"e1", "", "m1", false},
        {"e1", "c1", "", false},  {"e/1", "c1", "m1", false},
    };
    for (const Caso &c : casos) {
        const db::DocumentReference r = MessageStore::refMensaje(*e.db, c.empresa, c.chat, c.msg);
        EXPECT_EQ(r.valid(), c.valida) << qPrintable(c.empresa + "|" + c.chat + "|" + c.msg);
        if (c.valida) {
            EXPECT_EQ(r.path().toString(), "empresas/e1/chats/c1/mensajes/m1");
        }
    }
    EXPECT_FALSE(MessageStore::refChat(*e.db, "e1", "").valid());
}

TEST(MessageStoreRutas, DemoraDeReintento)
{
    const int esperadas[] = {1, 1, 2, 4, 8, 16, 30, 30, 30};
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(MessageStore::demoraReintento(n), esperadas[n]) << n;
}

TEST_F(Conversacion, ClavesDeLaConversacion)
{
    MessageStore st(*e.db);
    EXPECT_TRUE(st.clave().startsWith("sin-chat/"));
    MessageStore otro(*e.db);
    EXPECT_NE(st.clave(), otro.clave());
    st.start("e1", "c1", ana);
    EXPECT_EQ(st.clave(), "e1/c1/");
    EXPECT_EQ(MessageStore::vivas().value("e1/c1/"), &st);
    ASSERT_TRUE(st.ref().has_value());
    EXPECT_EQ(st.ref()->path().toString(), "empresas/e1/chats/c1/mensajes");
    st.start("e1", "c1", ana, QStringLiteral("p1"));
    EXPECT_EQ(st.clave(), "e1/c1/p1");
    EXPECT_EQ(st.ref()->path().toString(), "empresas/e1/chats/c1/mensajes/p1/hilo");
    EXPECT_FALSE(MessageStore::vivas().contains("e1/c1/"));
    st.stop();
    st.stop();   // harmless
    EXPECT_FALSE(MessageStore::vivas().contains("e1/c1/p1"));
    EXPECT_EQ(st.clave(), "e1/c1/p1");
}

TEST_F(Conversacion, VentanaVivaEnvioYEco)
{
    sembrar(3, ana);
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return !st.cargando() && st.mensajes().size() == 3; }));
    EXPECT_FALSE(st.hayMas());   // fewer than 300, from the server: the start is reached

    const auto id = st.enviarTexto("  hola a todos \n", "Ana", std::nullopt, "General", {ana}, {});
    ASSERT_TRUE(id.has_value());
    // Shown at once, as being sent, after the older messages.
    ASSERT_EQ(st.mensajes().size(), 4);
    EXPECT_EQ(st.mensajes().last()->id, *id);
    EXPECT_EQ(st.mensajes().last()->texto, "hola a todos");
    EXPECT_EQ(st.mensajes().last()->envio, TaEstadoEnvio::enviando);

    // The echo stamped by the server replaces it; the outbox and the body go.
    ASSERT_TRUE(esperarQue([&] { return estadoDe(st, *id) == TaEstadoEnvio::confirmado; }));
    EXPECT_EQ(st.mensajes().size(), 4);
    ASSERT_TRUE(esperarQue([&] { return MessageStore::cuerpos().value("e1/c1/").isEmpty(); }));
    EXPECT_TRUE(MessageStore::salidas().value("e1/c1/").vacio());

    const auto d = e.leer(rutaMensaje(*id));
    ASSERT_TRUE(d);
    EXPECT_EQ(*campo(d, FieldPath{"texto"}), Value("hola a todos"));
    EXPECT_EQ(*campo(d, FieldPath{"autorUid"}), Value(s(ana)));
    EXPECT_TRUE(campo(d, FieldPath{"ts"})->isTimestamp());
    EXPECT_TRUE(campo(d, FieldPath{"tsLocal"})->isTimestamp());
    EXPECT_EQ(campo(d, FieldPath{"replyTo"}), nullptr);

    const auto chat = esperarDoc("empresas/e1/chats/c1",
                                 [](const auto &c) { return c && c->get(FieldPath{"ultimoAutorNombre"}); });
    EXPECT_EQ(*campo(chat, FieldPath{"ultimoMensaje"}), Value("hola a todos"));
    EXPECT_EQ(*campo(chat, FieldPath{"ultimoAutorUid"}), Value(s(ana)));
    EXPECT_TRUE(campo(chat, FieldPath{"leido", s(ana)})->isTimestamp());
    EXPECT_EQ(*campo(chat, FieldPath{"ultimoAutorNombre"}), Value("Ana"));
    EXPECT_FALSE(st.avisoEnvio().has_value());
}

TEST_F(Conversacion, TextoEnBlancoNoSeEnvia)
{
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    EXPECT_FALSE(st.enviarTexto(" \n\t ", "Ana", std::nullopt, "General", {ana}, {}).has_value());
    EXPECT_TRUE(MessageStore::salidas().isEmpty());
    EXPECT_EQ(e.db->pendingWriteCount(), 0u);
}

TEST_F(Conversacion, CitaConAutorSinNombrePublico)
{
    // The quoted message exists (the service refuses a quote of nothing) and its author goes by
    // a placeholder name.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/m0",
                           Value::map({{"texto", "¿vienes?"}, {"autorUid", "bea"}, {"autorNombre", "Sin nombre"}})));
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    const auto id = st.enviarTexto("sí", "Ana", MsgCita{"m0", "Sin nombre", "¿vienes?"}, "General", {ana}, {});
    ASSERT_TRUE(id);
    EXPECT_EQ(st.mensajes().last()->cita->autor, "Sin nombre");   // the optimistic copy keeps it raw
    const auto d = esperarDoc(rutaMensaje(*id), [](const auto &x) { return x.has_value(); });
    EXPECT_EQ(*campo(d, FieldPath{"replyTo"}), Value::map({{"id", "m0"}, {"autor", ""}, {"texto", "¿vienes?"}}));
}

TEST_F(Conversacion, EnvioRechazadoReintentarYDescartar)
{
    // A chat of a company Ana does not belong to: the write is refused.
    MessageStore st(*e.db);
    st.start("e2", "c9", ana);
    const auto id = st.enviarTexto("hola", "Ana", std::nullopt, "Ajeno", {}, {});
    ASSERT_TRUE(id);
    ASSERT_TRUE(esperarQue([&] { return estadoDe(st, *id) == TaEstadoEnvio::fallido; }));
    EXPECT_TRUE(MessageStore::cuerpos().value("e2/c9/").contains(*id));
    // The summary was refused too: the view gets a notice.
    ASSERT_TRUE(esperarQue([&] { return st.avisoEnvio().has_value(); }));
    EXPECT_EQ(*st.avisoEnvio(), "El mensaje salió, pero no se pudo actualizar la lista de chats. Reintenta.");

    st.reintentar(*id);
    EXPECT_EQ(estadoDe(st, *id), TaEstadoEnvio::enviando);
    st.descartarEnvio(*id);   // still being sent: stays
    EXPECT_EQ(estadoDe(st, *id), TaEstadoEnvio::enviando);
    ASSERT_TRUE(esperarQue([&] { return estadoDe(st, *id) == TaEstadoEnvio::fallido; }));

    st.descartarEnvio(*id);
    EXPECT_EQ(estadoDe(st, *id), std::nullopt);
    EXPECT_FALSE(MessageStore::cuerpos().value("e2/c9/").contains(*id));
    EXPECT_FALSE(e.leer("empresas/e2/chats/c9/mensajes/" + s(*id)));
}

TEST_F(Conversacion, SinEmpresaNoSeEscribeEnRutasVacias)
{
    MessageStore st(*e.db);
    st.start("", "c1", ana);
    EXPECT_FALSE(st.ref().has_value());
    const auto id = st.enviarTexto("hola", "Ana", std::nullopt, "General", {ana}, {});
    ASSERT_TRUE(id);
    EXPECT_EQ(estadoDe(st, *id), TaEstadoEnvio::fallido);   // kept to retry, not lost
    EXPECT_TRUE(MessageStore::cuerpos().value("/c1/").contains(*id));
    girar(100);
    EXPECT_EQ(e.db->pendingWriteCount(), 0u);
}

TEST_F(Conversacion, EnviosAntesDeEmpezarPasanALaConversacion)
{
    MessageStore st(*e.db);
    const QString suelta = st.clave();
    const auto id = st.enviarTexto("temprano", "Ana", std::nullopt, "", {}, {});
    ASSERT_TRUE(id);
    EXPECT_EQ(estadoDe(st, *id), TaEstadoEnvio::fallido);
    st.start("e1", "c1", ana);
    EXPECT_FALSE(MessageStore::salidas().contains(suelta));
    EXPECT_FALSE(MessageStore::cuerpos().contains(suelta));
    EXPECT_EQ(MessageStore::salidas().value("e1/c1/").envios.value(*id).estado, TaEstadoEnvio::fallido);
    // Shown, still failed, with the conversation's first snapshot.
    ASSERT_TRUE(esperarQue([&] { return !st.cargando(); }));
    EXPECT_EQ(estadoDe(st, *id), TaEstadoEnvio::fallido);
    // Now it has a home: a retry writes it.
    st.reintentar(*id);
    const auto d = esperarDoc(rutaMensaje(*id), [](const auto &x) { return x.has_value(); });
    ASSERT_TRUE(d);
    EXPECT_EQ(*campo(d, FieldPath{"autorUid"}), Value(s(ana)));   // nobody was known when it was sent
    ASSERT_TRUE(esperarQue([&] { return estadoDe(st, *id) == TaEstadoEnvio::confirmado; }));
}

TEST_F(Conversacion, RespuestaEnHiloYNotaPersonal)
{
    ASSERT_TRUE(e.escribir(rutaMensaje("p1"), mensaje(0, ana, "padre")));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/nota", Value::map({{"titulo", "Mi nota"}, {"esSolo", true}})));
    MessageStore hilo(*e.db);
    hilo.start("e1", "c1", ana, QStringLiteral("p1"));
    const auto r = hilo.enviarTexto("respuesta", "Ana", std::nullopt, "General", {}, {});
    ASSERT_TRUE(r);
    const auto padre = esperarDoc(rutaMensaje("p1"), [](const auto &d) { return d && d->get(FieldPath{"hilo"}); });
    EXPECT_EQ(*campo(padre, FieldPath{"hilo"}), Value(1));
    EXPECT_EQ(*campo(padre, FieldPath{"hiloVistoN", s(ana)}), Value(1));
    EXPECT_EQ(*campo(padre, FieldPath{"hiloUltimoTexto"}), Value("respuesta"));
    EXPECT_EQ(*campo(padre, FieldPath{"hiloParticipantes"}), Value::array({s(ana)}));
    EXPECT_TRUE(esperarDoc("empresas/e1/chats/c1/mensajes/p1/hilo/" + s(*r), [](const auto &d) { return d.has_value(); }));
    EXPECT_EQ(campo(e.leer("empresas/e1/chats/c1"), FieldPath{"ultimoMensaje"}), nullptr);

    MessageStore nota(*e.db);
    nota.start("e1", "nota", ana, std::nullopt, true);
    ASSERT_TRUE(nota.enviarTexto("idea", "Ana", std::nullopt, "Mi nota", {}, {}));
    const auto chat = esperarDoc("empresas/e1/chats/nota", [](const auto &d) { return d && d->get(FieldPath{"ultimoMensaje"}); });
    EXPECT_EQ(*campo(chat, FieldPath{"ultimoMensaje"}), Value("Nota actualizada"));
    girar(100);
    EXPECT_EQ(campo(e.leer("empresas/e1/chats/nota"), FieldPath{"ultimoAutorNombre"}), nullptr);
}

// A reply the service refuses (its parent does not exist, so the counters cannot be updated)
// writes nothing at all: no reply, no counter, and nobody it mentions hears of it. Once the
// parent exists, the retry writes the reply and its counters together and the mention goes out
// once.
TEST_F(Conversacion, RespuestaRechazadaNoCuentaNiAvisa)
{
    ASSERT_TRUE(e.escribir(miembro("u1"), Value::map({{"nombre", "Luis"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", "General"}, {"miembros", Value::array({s(ana), "u1"})}})));
    QHash<QString, Persona> dir;
    Persona luis;
    luis.id = "u1";
    luis.nombre = "Luis";
    dir.insert("u1", luis);
    MessageStore hilo(*e.db);
    hilo.start("e1", "c1", ana, QStringLiteral("p2"));
    const auto id = hilo.enviarTexto("@Luis mira esto", "Ana", std::nullopt, "General", {ana, "u1"}, dir);
    ASSERT_TRUE(id);
    ASSERT_TRUE(esperarQue([&] { return estadoDe(hilo, *id) == TaEstadoEnvio::fallido; }));
    girar(100);
    const std::string respuesta = "empresas/e1/chats/c1/mensajes/p2/hilo/" + s(*id);
    EXPECT_FALSE(e.leer(respuesta));
    EXPECT_FALSE(e.leer(rutaMensaje("p2")));
    EXPECT_TRUE(consultar("empresas/e1/usuarios/u1/menciones").empty());

    ASSERT_TRUE(e.escribir(rutaMensaje("p2"), mensaje(0, ana, "padre")));
    hilo.reintentar(*id);
    ASSERT_TRUE(esperarQue([&] { return estadoDe(hilo, *id) == TaEstadoEnvio::confirmado; }));
    EXPECT_TRUE(e.leer(respuesta));
    EXPECT_EQ(*campo(e.leer(rutaMensaje("p2")), FieldPath{"hilo"}), Value(1));
    ASSERT_TRUE(esperarQue([&] { return consultar("empresas/e1/usuarios/u1/menciones").size() == 1; }));
    EXPECT_EQ(*consultar("empresas/e1/usuarios/u1/menciones").front().get(FieldPath{"msgId"}), Value(s(*id)));
    girar(100);
    EXPECT_EQ(consultar("empresas/e1/usuarios/u1/menciones").size(), 1u);
    EXPECT_FALSE(MessageStore::mencionesPendientes().value(hilo.clave()).contains(*id));
}

TEST_F(Conversacion, SinUsuarioNoHayResumen)
{
    MessageStore st(*e.db);
    st.start("e1", "c1", "");
    st.actualizarUltimo("hola", "Ana");
    girar(100);
    EXPECT_EQ(e.db->pendingWriteCount(), 0u);
}

TEST_F(Conversacion, MencionesDeTodosEnUnSoloLote)
{
    QHash<QString, Persona> dir;
    QStringList miembros{ana};
    for (const char *uid : {"u1", "u2", "u3", "u4"}) {
        ASSERT_TRUE(e.escribir(miembro(uid), Value::map({{"nombre", uid}})));
        miembros.append(uid);
        Persona p;
        p.id = uid;
        p.nombre = uid;
        dir.insert(uid, p);
    }
    // They all are in the chat: the service takes a mention only of somebody who reads it.
    db::Array enElChat;
    for (const QString &uid : miembros)
        enElChat.emplace_back(s(uid));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", "General"}, {"miembros", Value(std::move(enElChat))}})));
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    const auto antes = e.db->pendingWriteCount();
    const auto id = st.enviarTexto("@Todos reunión", "Ana", std::nullopt, "General", miembros, dir);
    ASSERT_TRUE(id);
    // The message and the two summary updates; the mentions wait for the message to be in (the
    // service takes a mention only of a message that exists), then go as ONE batch.
    EXPECT_EQ(e.db->pendingWriteCount() - antes, 3u);
    ASSERT_TRUE(esperarQue([&] { return estadoDe(st, *id) == TaEstadoEnvio::confirmado; }));
    for (const char *uid : {"u1", "u2", "u3", "u4"}) {
        const std::string col = "empresas/e1/usuarios/" + std::string(uid) + "/menciones";
        ASSERT_TRUE(esperarQue([&] { return consultar(col).size() == 1; })) << uid;
        const db::Document d = consultar(col).front();
        EXPECT_EQ(*d.get(FieldPath{"deUid"}), Value(s(ana)));
        EXPECT_EQ(*d.get(FieldPath{"de"}), Value("Ana"));
        EXPECT_EQ(*d.get(FieldPath{"msgId"}), Value(s(*id)));
        EXPECT_EQ(d.id(), s(*id));
        EXPECT_EQ(*d.get(FieldPath{"chatTitulo"}), Value("General"));
        EXPECT_EQ(*d.get(FieldPath{"leido"}), Value(false));
        EXPECT_TRUE(d.get(FieldPath{"ts"})->isTimestamp());
    }
    EXPECT_TRUE(consultar("empresas/e1/usuarios/" + s(ana) + "/menciones").empty());
}

TEST_F(Conversacion, LlamadasTardiasTrasStopNoHacenNada)
{
    sembrar(5, ana);
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    const quint64 gen = st.generacion();
    st.stop();
    EXPECT_EQ(st.generacion(), gen + 1);
    girar(300);
    EXPECT_TRUE(st.mensajes().isEmpty());
    EXPECT_TRUE(st.cargando());   // stop leaves it as it was

    // A write that completes after the stop still settles its outbox.
    st.start("e1", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return st.mensajes().size() == 5; }));
    const auto id = st.enviarTexto("último", "Ana", std::nullopt, "General", {ana}, {});
    st.stop();
    EXPECT_TRUE(st.mensajes().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return MessageStore::salidas().value("e1/c1/").vacio(); }));
    EXPECT_TRUE(MessageStore::cuerpos().value("e1/c1/").isEmpty());
    girar(100);
    EXPECT_TRUE(st.mensajes().isEmpty());
    ASSERT_TRUE(id);
}

TEST_F(Conversacion, OcultoParaMiNoSeMuestra)
{
    sembrar(2, ana);
    ASSERT_TRUE(e.escribir(rutaMensaje("oculto"),
                           Value::map({{"texto", "x"},
                                       {"ts", Value(db::Timestamp::fromMillis(kT0 + 5000))},
                                       {"ocultoPara", Value::map({{s(ana), true}})}})));
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return !st.cargando(); }));
    EXPECT_EQ(ids(st.mensajes()), QStringList({"m000", "m001"}));
    EXPECT_EQ(ids(st.todoElChat()), QStringList({"m000", "m001"}));
    EXPECT_EQ(st.historial().vivos.size(), 3);
}

TEST_F(Conversacion, PaginasHaciaAtrasYReleerViejos)
{
    sembrar(450, ana);
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return st.mensajes().size() == 300; }, 15000));
    EXPECT_TRUE(st.hayMas());
    EXPECT_EQ(st.mensajes().first()->id, "m150");
    EXPECT_EQ(st.anclaId(), "m150");

    st.cargarMas();
    EXPECT_TRUE(st.cargandoMas());
    EXPECT_TRUE(st.pidiendoPagina());
    st.cargarMas();   // already on its way: ignored
    ASSERT_TRUE(esperarQue([&] { return !st.cargandoMas(); }, 15000));
    EXPECT_EQ(st.mensajes().size(), 400);
    EXPECT_EQ(st.mensajes().first()->id, "m050");
    EXPECT_EQ(st.anclaId(), "m050");
    EXPECT_TRUE(st.hayMas());

    st.cargarMas();
    ASSERT_TRUE(esperarQue([&] { return !st.cargandoMas(); }, 15000));
    ASSERT_EQ(st.mensajes().size(), 450);   // a short page from the server: the start
    EXPECT_FALSE(st.hayMas());
    for (int i = 0; i < 450; ++i)
        ASSERT_EQ(st.mensajes()[i]->id, QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')));

    // A change to a message of the older pages shows after the re-read.
    st.editar("m010", "  corregido \n");
    ASSERT_TRUE(esperarQue([&] { return st.mensajes()[10]->texto == "corregido"; }));
    EXPECT_TRUE(st.mensajes()[10]->editado);
    // One in the live window comes back through the listener.
    st.editar("m400", "también");
    ASSERT_TRUE(esperarQue([&] { return st.mensajes()[400]->texto == "también"; }));
    // That live snapshot starts at m150: the anchor stays on the oldest loaded message.
    EXPECT_EQ(st.anclaId(), "m000");
}

// The messages of the live window, and of an older page, hold one copy of each author's id and
// name between them (a record of its own for each message, its author's strings shared).
TEST_F(Conversacion, MensajesDeUnAutorCompartenSusTextos)
{
    sembrar(400, ana);
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return st.mensajes().size() == 300; }, 15000));
    st.cargarMas();
    ASSERT_TRUE(esperarQue([&] { return !st.cargandoMas() && st.mensajes().size() == 400; }, 15000));
    const QList<MensajeCompartido> &ms = st.mensajes();
    for (const auto &[desde, hasta] : {std::pair{0, 100}, std::pair{100, 400}}) {
        const Mensaje &primero = *ms[desde];
        ASSERT_EQ(primero.autorUid, ana);
        for (int i = desde + 1; i < hasta; ++i) {
            ASSERT_FALSE(ms[i].mismo(ms[desde])) << i;
            ASSERT_TRUE(ms[i]->autorUid.isSharedWith(primero.autorUid)) << i;
        }
    }

    // Names and a quote's author too; other authors keep theirs, empty fields stay empty.
    QSet<QString> vistos;
    const auto hecho = [&](const char *uid, const char *nombre, const char *citado) {
        Mensaje m;
        m.autorUid = QString::fromUtf8(uid);
        m.autorNombre = QString::fromUtf8(nombre);
        if (citado)
            m.cita = MsgCita{QStringLiteral("m0"), QString::fromUtf8(citado), QStringLiteral("hola")};
        taCompartirAutores(m, vistos);
        return m;
    };
    const Mensaje a = hecho("u1", "Ana", nullptr), b = hecho("u1", "Ana", "Ana"), c = hecho("u2", "", "Bea"),
                  d = hecho("u2", "Bea", "Bea");
    EXPECT_TRUE(b.autorUid.isSharedWith(a.autorUid));
    EXPECT_TRUE(b.autorNombre.isSharedWith(a.autorNombre));
    EXPECT_TRUE(b.cita->autor.isSharedWith(a.autorNombre));
    EXPECT_FALSE(c.autorUid.isSharedWith(a.autorUid));
    EXPECT_TRUE(c.autorNombre.isEmpty());
    EXPECT_TRUE(d.autorNombre.isSharedWith(c.cita->autor));
    EXPECT_TRUE(d.cita->autor.isSharedWith(c.cita->autor));
    EXPECT_EQ(d.cita->texto, "hola");
}

TEST_F(Conversacion, PaginaSinAnclaSoloBajaLaEspera)
{
    MessageStore st(*e.db);
    st.cargarMas();   // no collection: nothing
    EXPECT_FALSE(st.cargandoMas());
    st.start("e1", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return !st.cargando(); }));
    EXPECT_FALSE(st.hayMas());
    st.cargarMas();   // nothing more: nothing happens
    EXPECT_FALSE(st.cargandoMas());
    EXPECT_FALSE(st.pidiendoPagina());
}

TEST_F(Conversacion, ReintentosDelListener)
{
    RelojFalso reloj;
    MessageStore st(*e.db, reloj);
    st.start("e2", "c1", ana);   // not a member of e2: refused
    ASSERT_TRUE(esperarQue([&] { return st.error().has_value(); }));
    EXPECT_EQ(st.intentos(), 1);
    EXPECT_FALSE(st.escuchando());
    EXPECT_FALSE(st.cargando());
    EXPECT_TRUE(st.reintentoPendiente());

    reloj.avanzar(999);
    girar(100);
    EXPECT_EQ(st.intentos(), 1);
    reloj.avanzar(1);   // 1 s after the first failure
    ASSERT_TRUE(esperarQue([&] { return st.intentos() == 2; }));
    reloj.avanzar(1999);
    girar(100);
    EXPECT_EQ(st.intentos(), 2);

    // Ana joins e2: the next attempt (2 s) succeeds and the count starts again.
    ASSERT_TRUE(e.escribir("empresas/e2/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
    reloj.avanzar(1);
    ASSERT_TRUE(esperarQue([&] { return !st.error().has_value(); }));
    EXPECT_EQ(st.intentos(), 0);
    EXPECT_TRUE(st.escuchando());

    // A retry pending when the store stops never re-attaches.
    MessageStore otro(*e.db, reloj);
    otro.start("e3", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return otro.reintentoPendiente(); }));
    otro.stop();
    reloj.avanzar(5000);
    girar(100);
    EXPECT_FALSE(otro.escuchando());
}

TEST_F(Conversacion, PaginaQueLlegaTrasStopOReinicioSeDescarta)
{
    sembrar(350, ana);
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return st.mensajes().size() == 300; }, 15000));
    st.cargarMas();
    ASSERT_TRUE(st.pidiendoPagina());
    st.stop();   // the page is on its way
    EXPECT_FALSE(st.pidiendoPagina());
    EXPECT_FALSE(st.cargandoMas());
    girar(300);
    EXPECT_TRUE(st.mensajes().isEmpty());
    EXPECT_TRUE(st.historial().viejos.isEmpty());

    // The same after a restart: the new run takes its own window only.
    st.start("e1", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return st.mensajes().size() == 300; }, 15000));
    st.cargarMas();
    st.start("e1", "c1", ana);
    ASSERT_TRUE(esperarQue([&] { return st.mensajes().size() == 300; }, 15000));
    girar(300);
    EXPECT_EQ(st.mensajes().size(), 300);
    EXPECT_TRUE(st.historial().viejos.isEmpty());
    EXPECT_TRUE(st.hayMas());
}

TEST_F(Conversacion, EnvioTrasStopVuelveAEngancharYEscribe)
{
    MessageStore st(*e.db);
    st.start("e1", "c1", ana);
    st.stop();
    EXPECT_FALSE(st.ref().has_value());
    const auto id = st.enviarTexto("sigo aquí", "Ana", std::nullopt, "General", {ana}, {});
    ASSERT_TRUE(id);
    EXPECT_TRUE(st.ref().has_value());
    EXPECT_EQ(MessageStore::vivas().value("e1/c1/"), &st);
    EXPECT_TRUE(esperarDoc(rutaMensaje(*id), [](const auto &d) { return d.has_value(); }));
    ASSERT_TRUE(esperarQue([&] { return estadoDe(st, *id) == TaEstadoEnvio::confirmado; }));
}
