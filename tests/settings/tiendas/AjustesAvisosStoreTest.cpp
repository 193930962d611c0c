// The member's notices on the desktop: his inbox read through a real embedded service (the
// notices written as the server writes them), shown through a stand-in notification server on a
// private bus.
#include "settings/tiendas/AjustesAvisosStore.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "platform/escritorio/AvisosEscritorio.h"
#include "support/BusDePrueba.h"
#include "support/ServicioDePrueba.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

db::Value destinoChat(const std::string &chat)
{
    return db::Value::map({{"clase", "chat"}, {"id", chat}});
}

// Members are destroyed in reverse order, so `cache` would go before `store`, which was given its
// address. TearDown() therefore ends the store and the desktop wrapper by hand while the cache,
// the connections and the service are still there.
struct AvisosEscritorioTest : ::testing::Test {
    BusPrivado bus;
    std::unique_ptr<BusPrivado::Conexion> lado;     // the server's connection
    std::unique_ptr<BusPrivado::Conexion> propio;   // the app's
    ServidorAvisosFalso servidor;
    EntornoServicio env;
    QString uid;
    std::unique_ptr<AvisosEscritorio> escritorio;
    std::unique_ptr<AjustesAvisosStore> store;
    TaCacheImagenes cache;
    // Seconds for `creado`. aviso() raises it before each use, so the first notice gets
    // 1,700,000,001 and every later one is newer by a second; the tests of the backlog's order
    // rest on this.
    std::int64_t reloj = 1'700'000'000;

    void SetUp() override
    {
        // A skip in SetUp() leaves out the test's body but TearDown() still runs; resetting the
        // empty pointers there does nothing.
        if (!bus.listo())
            GTEST_SKIP() << "sin dbus-daemon";
        uid = env.entrar("ana@avisos.test");
        ASSERT_FALSE(uid.isEmpty());
        // aviso() writes for E1 unless told otherwise, so he needs a member document there; an
        // empty preference map leaves the switches at their defaults.
        miembro("E1", db::Value::map({}));
    }
    // Starts the app's side; `conServidor` false: no notification server on the bus.
    void arrancar(bool conServidor = true)
    {
        // The server's connection is opened even when no server is registered on it, because one
        // test registers the server later on this same connection.
        lado = bus.conectar(QStringLiteral("servidor"));
        if (conServidor) {
            // An ASSERT in a helper leaves the helper, not the test that called it: after a
            // failure here the test's body goes on with `escritorio` and `store` still null.
            ASSERT_TRUE(servidor.registrar(lado->bus));
        }
        propio = bus.conectar(QStringLiteral("app"));
        ASSERT_TRUE(propio->bus.isConnected());
        escritorio = std::make_unique<AvisosEscritorio>(propio->bus);
        bool respondio = false;
        // Connected before conectar() so the answer cannot be missed. The flag is raised for
        // either answer, which lets the start without a notification server get past the wait as
        // well.
        QObject::connect(escritorio.get(), &AvisosEscritorio::listo, [&respondio](bool) { respondio = true; });
        escritorio->conectar();
        ASSERT_TRUE(esperarQue([&] { return respondio; }));
        // Made once the wrapper has answered, so the store's first read of the inbox already finds
        // out whether notices can be shown.
        store = std::make_unique<AjustesAvisosStore>(*env.db, *escritorio, &cache);
        store->start(uid);
    }
    void TearDown() override
    {
        // The store goes first: it holds a reference to the wrapper, which in turn was built on
        // the `propio` connection that outlives both.
        store.reset();
        escritorio.reset();
    }
    void miembro(const std::string &empresa, db::Value prefs)
    {
        ASSERT_TRUE(env.escribir("empresas/" + empresa + "/usuarios/" + uid.toStdString(),
                                 db::Value::map({{"nombre", "Ana"}, {"prefsNotif", std::move(prefs)}})));
    }
    // A notice as the server writes it.
    void aviso(const std::string &id, db::MapEntries extra = {})
    {
        // A complete chat message from Beto in E1. It has no `visto` field, which is how a notice
        // not yet seen looks, so writing an id again with aviso() also makes it unseen.
        db::MapEntries campos{{"tipo", "mensajes"},
                              {"empresaId", "E1"},
                              {"empresaNombre", "Alfa"},
                              {"titulo", "Beto"},
                              {"cuerpo", "¿Vienes <hoy>?"},
                              {"actorUid", "u2"},
                              {"actorNombre", "Beto"},
                              {"destino", destinoChat("c1")},
                              {"grupo", "chat/E1/c1"},
                              {"creado", db::Value(db::Timestamp{++reloj, 0})}};
        // Lays `extra` over the defaults: a key already there gets the new value in its place,
        // another is appended, so no key ends up twice. With {"cuerpo", "Tercer mensaje"} and
        // {"cuenta", 3}, the first replaces the default text and the second becomes an eleventh
        // field.
        for (auto &[k, v] : extra) {
            bool puesto = false;
            for (auto &[k2, v2] : campos)
                if (k2 == k) {
                    v2 = v;
                    puesto = true;
                }
            if (!puesto)
                campos.emplace_back(k, v);
        }
        ASSERT_TRUE(env.escribir("avisos/" + uid.toStdString() + "/items/" + id, db::Value(std::move(campos))));
    }
    // False for a missing document, a missing field and a value that is not a boolean alike, so a
    // false answer does not prove that the notice exists.
    bool visto(const std::string &id)
    {
        const auto d = env.leer("avisos/" + uid.toStdString() + "/items/" + id);
        const db::Value *v = d ? d->get(std::string_view("visto")) : nullptr;
        return v && v->isBoolean() && v->boolValue();
    }
    // Counts from the start of the test and is content with more than `n`. Where an exact number
    // matters, the tests let the loop run on afterwards and compare the size.
    bool esperarNotify(qsizetype n) { return esperarQue([&] { return servidor.notify.size() >= n; }); }
};

TEST_F(AvisosEscritorioTest, UnAvisoNuevoEsUnNotifyConSusTextosYPistasYQuedaVisto)
{
    arrancar();
    // Gives the store's first read time to finish on the empty inbox, so that a1 comes as a live
    // notice and not as backlog.
    girar(200);
    aviso("a1");
    ASSERT_TRUE(esperarNotify(1));
    const auto &n = servidor.notify.at(0);
    EXPECT_EQ(n.app, QStringLiteral("Tandelo"));
    // In the desktop's Notify call a replaced id of 0 asks for a new notice; any other value names
    // the one whose place is taken.
    EXPECT_EQ(n.reemplaza, 0u);
    EXPECT_EQ(n.resumen, QStringLiteral("Beto"));
    EXPECT_EQ(n.cuerpo, QStringLiteral("¿Vienes &lt;hoy&gt;?"));   // the server reads markup
    // Actions travel as a flat list of key and label pairs; the key "default" is the one a click
    // on the notice itself invokes.
    EXPECT_EQ(n.acciones, (QStringList{QStringLiteral("default"), QStringLiteral("Abrir")}));
    EXPECT_EQ(n.pistas.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("tandelo"));
    EXPECT_EQ(n.pistas.value(QStringLiteral("category")).toString(), QStringLiteral("im.received"));
    EXPECT_EQ(n.pistas.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    EXPECT_FALSE(n.pistas.contains(QStringLiteral("image-data")));   // no picture given
    EXPECT_TRUE(esperarQue([&] { return visto("a1"); }));
    girar(200);
    EXPECT_EQ(servidor.notify.size(), 1);   // marking it seen shows nothing again
}

// The place is decided by `grupo`: a2 keeps the default chat/E1/c1 and so must name a1's server id
// as the one it replaces, while b1, in chat/E1/c2, must name none.
TEST_F(AvisosEscritorioTest, OtroDelMismoGrupoOcupaSuLugar)
{
    arrancar();
    girar(200);
    aviso("a1");
    ASSERT_TRUE(esperarNotify(1));
    aviso("a2", {{"cuerpo", "¿Y mañana?"}});
    ASSERT_TRUE(esperarNotify(2));
    aviso("b1", {{"grupo", "chat/E1/c2"}, {"destino", destinoChat("c2")}});
    ASSERT_TRUE(esperarNotify(3));
    EXPECT_EQ(servidor.notify.at(1).reemplaza, servidor.notify.at(0).id);
    EXPECT_EQ(servidor.notify.at(1).cuerpo, QStringLiteral("¿Y mañana?"));
    EXPECT_EQ(servidor.notify.at(2).reemplaza, 0u);   // another group stacks
    // Three calls but two notices on the desktop, since a2 took over a1's entry. The size is
    // checked again after a pause, in case a late answer from the server adds an entry.
    EXPECT_TRUE(esperarQue([&] { return store->mostrados().size() == 2; }));
    girar(100);
    EXPECT_EQ(store->mostrados().size(), 2);
}

// The service folds a sender's burst into his notice in place: the same id, unseen again, a newer
// `creado`. It takes the shown one's place on the desktop, once; marking it seen again shows nothing.
TEST_F(AvisosEscritorioTest, UnAvisoReescritoEnSuSitioOcupaElLugarDelMostrado)
{
    arrancar();
    girar(200);
    aviso("a1");
    ASSERT_TRUE(esperarNotify(1));
    // The first mark has to be stored before the document is rewritten; a mark arriving later
    // would land on the new text and make it look seen already.
    ASSERT_TRUE(esperarQue([&] { return visto("a1"); }));
    aviso("a1", {{"cuerpo", "Tercer mensaje"}, {"cuenta", 3}});
    ASSERT_TRUE(esperarNotify(2));
    EXPECT_EQ(servidor.notify.at(1).reemplaza, servidor.notify.at(0).id);
    EXPECT_EQ(servidor.notify.at(1).cuerpo, QStringLiteral("Tercer mensaje"));
    EXPECT_TRUE(esperarQue([&] { return visto("a1"); }));
    girar(200);
    EXPECT_EQ(servidor.notify.size(), 2);
    EXPECT_EQ(store->mostrados().size(), 1);
}

TEST_F(AvisosEscritorioTest, ElChatAbiertoEnLaVentanaActivaNoAvisa)
{
    arrancar();
    // Tells the store what the window is showing. A notice can come without a destination, so that
    // is tested before its id is read.
    store->enPantalla = [](const AjustesAviso &a) { return a.destino && a.destino->id == u"c1"; };
    girar(200);
    aviso("a1");
    // A notice held back because its chat is open is marked seen all the same. Waiting for the
    // mark also proves the store has dealt with a1 before b1 is written.
    ASSERT_TRUE(esperarQue([&] { return visto("a1"); }));
    aviso("b1", {{"grupo", "chat/E1/c2"}, {"destino", destinoChat("c2")}});
    ASSERT_TRUE(esperarNotify(1));
    EXPECT_EQ(servidor.notify.at(0).pistas.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("tandelo"));
    girar(200);
    EXPECT_EQ(servidor.notify.size(), 1);   // only the other chat's
}

// Covers the two ways a notice leaves the desktop here: leido() for the item it points to, and its
// own action, which hands it to `abrir` and then closes it.
TEST_F(AvisosEscritorioTest, LeerElChatLoRetiraYLaAccionAbreSuElemento)
{
    arrancar();
    QList<AjustesAviso> abiertos;
    store->abrir = [&](const AjustesAviso &a) { abiertos.append(a); };
    girar(200);
    aviso("a1");
    aviso("b1", {{"grupo", "tarea/E1/t1"}, {"tipo", "tareas"}, {"destino", db::Value::map({{"clase", "tarea"}, {"id", "t1"}})}});
    ASSERT_TRUE(esperarNotify(2));
    const quint32 chat = servidor.notify.at(0).id;
    const quint32 tarea = servidor.notify.at(1).id;
    // The same company and class with another id must close nothing. As there is no event to wait
    // for, the loop runs for a while before the check.
    store->leido(QStringLiteral("E1"), QStringLiteral("chat"), QStringLiteral("otro"));
    girar(100);
    EXPECT_TRUE(servidor.cerradas.isEmpty());
    store->leido(QStringLiteral("E1"), QStringLiteral("chat"), QStringLiteral("c1"));
    ASSERT_TRUE(esperarQue([&] { return servidor.cerradas.contains(chat); }));
    servidor.invocar(tarea);
    ASSERT_TRUE(esperarQue([&] { return !abiertos.isEmpty(); }));
    ASSERT_TRUE(abiertos.at(0).destino.has_value());
    EXPECT_EQ(abiertos.at(0).destino->clase, QStringLiteral("tarea"));
    EXPECT_EQ(abiertos.at(0).destino->id, QStringLiteral("t1"));
    EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(tarea); }));
    servidor.invocar(4242);   // another app's notice
    girar(100);
    EXPECT_EQ(abiertos.size(), 1);
    // Empty because leido() took out the chat's entry and the action took out the task's; the
    // unknown id 4242 changed nothing.
    EXPECT_TRUE(store->mostrados().isEmpty());
}

// A notice the service deletes (what it told of was deleted) leaves the desktop as well; the
// others stay.
TEST_F(AvisosEscritorioTest, UnAvisoBorradoEnLaBandejaSeRetira)
{
    arrancar();
    girar(200);
    aviso("a1", {{"cuerpo", "La clave del wifi es hunter2"}});
    aviso("b1", {{"grupo", "chat/E1/c2"}, {"destino", destinoChat("c2")}});
    ASSERT_TRUE(esperarNotify(2));
    ASSERT_TRUE(esperarQue([&] { return store->mostrados().size() == 2; }));
    const quint32 borrado = servidor.notify.at(0).id;
    // The deletion is committed in the service under the server's own identity, so the store
    // learns of it as it would in use: through its reading of the inbox, not through a call of its
    // own.
    db::Batch b;
    b.mutations.push_back(db::Mutation::deleteDocument(db::Path::parse("avisos/" + uid.toStdString() + "/items/a1").value()));
    ASSERT_TRUE(env.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok());
    ASSERT_TRUE(esperarQue([&] { return servidor.cerradas.contains(borrado); }));
    girar(100);
    // Comparing the whole list checks three things at once: a1 was closed, it was closed one time,
    // and b1 was left alone.
    EXPECT_EQ(servidor.cerradas, (QList<quint32>{borrado}));
    EXPECT_EQ(store->mostrados().size(), 1);
}

// Given "Dar de baja" in E2 (the service refuses him its documents, his own member document
// too): what E2 tells him after is seen, not shown, while an invitation or a join's answer, of a
// company he is not in, is shown all the same. The company gone from his list takes its shown
// notices off the desktop (not his own join's answer); one of them clicked after, where the
// desktop still offers it, reaches the window's `abrir`, which says it is not his any more.
TEST_F(AvisosEscritorioTest, LoDeUnaEmpresaQueYaNoEsSuyaNoSeMuestraYSeRetiraDelEscritorio)
{
    miembro("E2", db::Value::map({}));
    arrancar();
    QList<AjustesAviso> abiertos;
    store->abrir = [&](const AjustesAviso &a) { abiertos.append(a); };
    girar(200);
    // The fields that turn the default notice into one from a chat of E2; a1 takes them as they
    // are and a2 takes a copy with another `tipo`.
    const db::MapEntries deE2{{"empresaId", "E2"}, {"empresaNombre", "Beta"}, {"grupo", "chat/E2/c9"}, {"destino", destinoChat("c9")}};
    aviso("a1", deE2);
    aviso("y1", {{"tipo", "ingreso_aprobado"}, {"empresaId", "E2"}, {"empresaNombre", "Beta"}, {"grupo", "ajustes/E2/espacios"},
                 {"destino", db::Value::map({{"clase", "ajustes"}, {"id", "E2"}, {"seccion", "espacios"}})}});
    ASSERT_TRUE(esperarNotify(2));
    ASSERT_TRUE(esperarQue([&] { return store->mostrados().size() == 2; }));
    const quint32 mensaje = servidor.notify.at(0).id;
    const quint32 ingreso = servidor.notify.at(1).id;

    // Written directly because miembro() has no way to set `activo`; this is the state that ends
    // his membership of E2 while the store is running.
    ASSERT_TRUE(env.escribir("empresas/E2/usuarios/" + uid.toStdString(), db::Value::map({{"nombre", "Ana"}, {"activo", false}})));
    db::MapEntries mencion = deE2;
    mencion.emplace_back("tipo", "menciones");
    // Same group as a1, so if it were shown it would replace a1 and raise the count to five.
    aviso("a2", mencion);
    aviso("i1", {{"tipo", "invitacion"}, {"empresaId", "E3"}, {"empresaNombre", "Gama"}, {"grupo", "ajustes/E3/espacios"},
                 {"destino", db::Value::map({{"clase", "ajustes"}, {"id", "E3"}, {"seccion", "espacios"}})}});
    aviso("b1", {{"grupo", "chat/E1/c2"}, {"destino", destinoChat("c2")}});
    // The four are a1, y1, i1 and b1. a2 was written before the last two, and its `visto` mark
    // shows it was handled and not merely late.
    ASSERT_TRUE(esperarNotify(4));
    ASSERT_TRUE(esperarQue([&] { return visto("a2"); }));
    girar(200);
    ASSERT_EQ(servidor.notify.size(), 4) << "nothing of E2's now";
    EXPECT_EQ(servidor.notify.at(2).resumen + u'|' + servidor.notify.at(3).resumen, QStringLiteral("Beto|Beto"));

    store->retirarEmpresa(QStringLiteral("E2"));
    ASSERT_TRUE(esperarQue([&] { return servidor.cerradas.contains(mensaje); }));
    girar(100);
    // y1 belongs to E2 as well but is an answer to his own request to join, so withdrawing the
    // company closes a1 alone.
    EXPECT_EQ(servidor.cerradas, (QList<quint32>{mensaje})) << "his join's answer and the others stay";
    EXPECT_TRUE(store->mostrados().contains(ingreso));
    // a1 is already closed, yet its action still has to bring the whole notice, company name
    // included, so that the window can tell him which company it was.
    servidor.invocar(mensaje);
    ASSERT_TRUE(esperarQue([&] { return !abiertos.isEmpty(); }));
    EXPECT_EQ(abiertos.at(0).id, QStringLiteral("a1"));
    EXPECT_EQ(abiertos.at(0).empresaNombre, QStringLiteral("Beta"));
    // The closed notice is forgotten once its action has been delivered, so a second click on it
    // opens nothing.
    servidor.invocar(mensaje);   // told once
    girar(100);
    EXPECT_EQ(abiertos.size(), 1);
}

// One store runs through all four cases while the member document changes under it, so each notice
// has to be judged by the preferences as they stand then, not as they were at the start.
TEST_F(AvisosEscritorioTest, SusInterruptoresDeLaEmpresaDecidenSonidoYClase)
{
    struct Caso {
        const char *nombre;
        db::Value prefs;
        bool muestra;
        bool sonido;
    };
    // The last two columns are what is expected. A value that is not a boolean counts as absent,
    // and absent means on: "no" for the sound and 0 for the messages still give a shown notice
    // with sound.
    const Caso casos[] = {
        {"sin preferencias", db::Value::map({}), true, true},
        {"sonido apagado", db::Value::map({{"sonido", false}}), true, false},
        {"mensajes apagados", db::Value::map({{"mensajes", false}}), false, false},
        {"valor que no es booleano", db::Value::map({{"sonido", "no"}, {"mensajes", 0}}), true, true},
    };
    arrancar();
    girar(200);
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        miembro("E1", c.prefs);
        const qsizetype antes = servidor.notify.size();
        const std::string id = "p" + std::to_string(++i);
        // A group of its own for each case, so that no notice takes the place of an earlier one.
        aviso(id, {{"grupo", "chat/E1/" + id}});
        // The mark comes in the four cases, shown or not, which makes it the one signal that the
        // store has finished with this notice.
        ASSERT_TRUE(esperarQue([&] { return visto(id); }));
        girar(100);
        ASSERT_EQ(servidor.notify.size(), antes + (c.muestra ? 1 : 0));
        if (c.muestra) {
            EXPECT_EQ(servidor.notify.last().pistas.contains(QStringLiteral("sound-name")), c.sonido);
        }
    }
}

// The notices are written before arrancar(), so the first read finds them as backlog. Of c1's five
// the newest three are shown, then b1, and a1 and a2 are folded into the summary: 3 + 1 + 1 = 5
// calls.
TEST_F(AvisosEscritorioTest, LosQueLlegaronConLaAppCerradaSeMuestranUnaVezTresPorGrupoYUnResumen)
{
    for (int i = 1; i <= 5; ++i)
        aviso("a" + std::to_string(i), {{"cuerpo", "mensaje " + std::to_string(i)}});
    aviso("b1", {{"grupo", "chat/E1/c2"}, {"destino", destinoChat("c2")}});
    // Already seen, so it is neither shown nor counted; otherwise the summary would say 3 or there
    // would be a sixth call.
    aviso("v1", {{"grupo", "chat/E1/c3"}, {"visto", true}});
    arrancar();
    ASSERT_TRUE(esperarNotify(5));
    girar(300);
    ASSERT_EQ(servidor.notify.size(), 5);
    QStringList cuerpos;
    for (const auto &n : servidor.notify)
        cuerpos << n.cuerpo;
    // Group c1's newest three, oldest first, then b1 (newer), then the summary.
    EXPECT_EQ(cuerpos, (QStringList{QStringLiteral("mensaje 3"), QStringLiteral("mensaje 4"), QStringLiteral("mensaje 5"),
                                    QStringLiteral("¿Vienes &lt;hoy&gt;?"), QStringLiteral("2 avisos más")}));
    // Unlike live notices, those of one group in the backlog do not replace each other, or c1
    // would end with a single one on the desktop.
    for (const auto &n : servidor.notify)
        EXPECT_EQ(n.reemplaza, 0u);
    // a1 and a2 were never shown one by one but are marked as well; if they were not, the next
    // start would show them again.
    for (const char *id : {"a1", "a2", "a3", "a4", "a5", "b1"})
        EXPECT_TRUE(esperarQue([&] { return visto(id); })) << id;
    // Started again: nothing is left to show.
    store->start(uid);
    girar(500);
    EXPECT_EQ(servidor.notify.size(), 5);
}

// A burst of stories while the app was closed does not fold a chat's messages into the summary:
// messages and mentions are taken first and end on top, stories and reactions go last.
TEST_F(AvisosEscritorioTest, UnaRafagaDeHistoriasNoTapaLosMensajesDelAtraso)
{
    for (int i = 1; i <= 3; ++i)
        aviso("m" + std::to_string(i), {{"cuerpo", "mensaje " + std::to_string(i)}});
    aviso("n1", {{"tipo", "menciones"}, {"cuerpo", "te mencionó"}, {"grupo", "chat/E1/c2"}, {"destino", destinoChat("c2")}});
    // Each story has its own group, so the limit of three per group folds none of them; it is the
    // limit on the whole backlog that does.
    for (int i = 1; i <= 12; ++i) {
        const std::string h = "h" + std::to_string(i);
        aviso(h, {{"tipo", "historias"},
                  {"cuerpo", "historia " + std::to_string(i)},
                  {"grupo", "historia/E1/" + h},
                  {"destino", db::Value::map({{"clase", "historia"}, {"id", h}})}});
    }
    // The newest of all by `creado`, so an order by date alone would put it on top of the
    // messages.
    aviso("r1", {{"tipo", "comentarios"}, {"cuerpo", "reaccionó"}, {"grupo", "publicacion/E1/p1"},
                 {"destino", db::Value::map({{"clase", "publicacion"}, {"id", "p1"}})}});
    arrancar();
    // 3 messages, 1 mention, 12 stories and 1 reaction make 17. Twelve are shown (the 4 of the
    // chats, the reaction and stories 6 to 12) and the summary stands for the other 5, which gives
    // 13 calls.
    ASSERT_TRUE(esperarNotify(13));
    girar(300);
    ASSERT_EQ(servidor.notify.size(), 13);
    QStringList cuerpos;
    for (const auto &n : servidor.notify)
        cuerpos << n.cuerpo;
    // The messages and the mention end on top, just before the summary; the oldest stories are
    // the ones folded.
    EXPECT_EQ(cuerpos.mid(8), (QStringList{QStringLiteral("mensaje 1"), QStringLiteral("mensaje 2"), QStringLiteral("mensaje 3"),
                                           QStringLiteral("te mencionó"), QStringLiteral("5 avisos más")}))
        << cuerpos.join(u'|').toStdString();
    EXPECT_TRUE(cuerpos.contains(QStringLiteral("historia 12")));
    EXPECT_TRUE(cuerpos.contains(QStringLiteral("reaccionó")));
    // The list is searched for whole entries, so "historia 1" is not found inside "historia 10",
    // "historia 11" or "historia 12".
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(cuerpos.contains(QStringLiteral("historia %1").arg(i))) << i;
}

// Of the three notices of a chat a start shows, the action of any withdraws the three (its item is
// open now); another chat's stays.
TEST_F(AvisosEscritorioTest, LaAccionDeUnoDelAtrasoRetiraLosDeSuChat)
{
    for (int i = 1; i <= 3; ++i)
        aviso("a" + std::to_string(i), {{"cuerpo", "mensaje " + std::to_string(i)}});
    aviso("b1", {{"grupo", "chat/E1/c2"}, {"destino", destinoChat("c2")}});
    arrancar();
    QList<AjustesAviso> abiertos;
    store->abrir = [&](const AjustesAviso &a) { abiertos.append(a); };
    ASSERT_TRUE(esperarNotify(4));
    // An id is known to the store only once the server has answered, so the test waits for the
    // four before it invokes one.
    ASSERT_TRUE(esperarQue([&] { return store->mostrados().size() == 4; }));
    QList<quint32> delChat;
    quint32 otro = 0;
    // Sorts the server's ids by text, since b1 keeps the default body. Both branches have to be
    // void for the conditional to compile, hence the cast around the assignment.
    for (const auto &n : servidor.notify)
        (n.cuerpo.startsWith(u"mensaje") ? delChat.append(n.id) : void(otro = n.id));
    ASSERT_EQ(delChat.size(), 3);
    servidor.invocar(delChat.first());   // the oldest
    ASSERT_TRUE(esperarQue([&] { return abiertos.size() == 1; }));
    for (quint32 id : delChat)
        EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(id); })) << id;
    EXPECT_FALSE(servidor.cerradas.contains(otro));
    // The exact list: the three of c1 are gone from the store's record, the two that were not
    // clicked included, and c2's remains.
    EXPECT_EQ(store->mostrados(), QList<quint32>{otro});
}

// Goes through three states: a bus without a notification server, the same bus once one appears,
// and a connection that does not exist. In none of them may a caller be left waiting for an
// answer.
TEST_F(AvisosEscritorioTest, SinServidorDeAvisosNadaFallaNiSeMuestra)
{
    arrancar(false);
    EXPECT_FALSE(escritorio->disponible());
    girar(200);
    aviso("a1");
    girar(500);
    EXPECT_TRUE(servidor.notify.isEmpty());
    EXPECT_TRUE(store->mostrados().isEmpty());
    EXPECT_FALSE(visto("a1"));   // kept for a start with a notification service

    // The service comes up later: the notice waiting is shown as the backlog of the next start.
    ASSERT_TRUE(servidor.registrar(lado->bus));
    // conectar() is not called again: the wrapper has to notice by itself that a server has
    // appeared on the bus.
    ASSERT_TRUE(esperarQue([&] { return escritorio->disponible(); }));
    // The store is started again so that it reads the inbox anew; a1, still unseen, then comes out
    // as backlog.
    store->start(uid);
    ASSERT_TRUE(esperarNotify(1));
    EXPECT_TRUE(esperarQue([&] { return visto("a1"); }));

    // Nor on a bus that is not there at all.
    AvisosEscritorio sinBus(QDBusConnection(QStringLiteral("ninguna")));
    // Starts as true so that the wait can end only on an answer of false, not on the variable's
    // first value.
    bool respuesta = true;
    QObject::connect(&sinBus, &AvisosEscritorio::listo, [&respuesta](bool d) { respuesta = d; });
    sinBus.conectar();
    ASSERT_TRUE(esperarQue([&] { return !respuesta; }));
    bool hecho = false;
    // Starts at 99 so that the 0 checked below must have come from the callback. 0 is the id that
    // means nothing was shown.
    quint32 id = 99;
    sinBus.mostrar(NotificacionEscritorio{}, [&](quint32 i) { hecho = true, id = i; });
    ASSERT_TRUE(esperarQue([&] { return hecho; }));
    EXPECT_EQ(id, 0u);
}

TEST_F(AvisosEscritorioTest, LaFotoDelRemitenteVaComoImagenSiElServidorLasMuestra)
{
    const QUrl foto(QStringLiteral("https://fotos.test/beto.png"));
    QImage i(200, 100, QImage::Format_RGB32);
    i.fill(Qt::red);
    // Put into the cache beforehand under the same address the notice carries, so the picture is
    // at hand without any network.
    cache.guardar(foto, i);
    arrancar();
    girar(200);
    aviso("a1", {{"actorFoto", foto.toString().toStdString()}});
    // A local file's address is not taken as a photo: the notice is shown without a picture. Its
    // own group keeps it from replacing a1.
    aviso("a2", {{"grupo", "chat/E1/c2"}, {"actorFoto", "file:///etc/passwd"}});
    ASSERT_TRUE(esperarNotify(2));
    // The D-Bus type of the picture: width, height and row stride, whether it has alpha, bits per
    // sample, channels, and then the bytes.
    EXPECT_EQ(servidor.notify.at(0).firmaImagen, QStringLiteral("(iiibiiay)"));
    // The source is 200 by 100, so the width received shows that the picture was brought to the
    // store's own size before it was sent.
    EXPECT_EQ(servidor.notify.at(0).anchoImagen, AjustesAvisosStore::kLadoFoto);
    EXPECT_FALSE(servidor.notify.at(1).pistas.contains(QStringLiteral("image-data")));
}

TEST_F(AvisosEscritorioTest, SinImagenesNiMarcadoEnElServidorNoSeMandanNiSeEscapa)
{
    // Set before arrancar(), so these are the capabilities the app meets when it connects: no
    // markup in the body and no pictures.
    servidor.capacidades = {QStringLiteral("body"), QStringLiteral("actions")};
    const QUrl foto(QStringLiteral("https://fotos.test/beto.png"));
    QImage i(48, 48, QImage::Format_RGB32);
    i.fill(Qt::blue);
    cache.guardar(foto, i);
    arrancar();
    girar(200);
    aviso("a1", {{"actorFoto", foto.toString().toStdString()}});
    ASSERT_TRUE(esperarNotify(1));
    EXPECT_FALSE(servidor.notify.at(0).pistas.contains(QStringLiteral("image-data")));
    // The same text goes out as "&lt;hoy&gt;" to a server that reads markup. Escaped here, it
    // would show those entities to the reader as they are.
    EXPECT_EQ(servidor.notify.at(0).cuerpo, QStringLiteral("¿Vienes <hoy>?"));
}

TEST_F(AvisosEscritorioTest, CamposHostilesAcotadosOIgnorados)
{
    arrancar();
    girar(200);
    const std::string enorme(20'000, 'x');
    // The kind is still the valid default, so the notice is shown with what can be used: the title
    // is shortened and loses its line break, the number given as body becomes an empty text, and a
    // destination that is no map is dropped.
    aviso("h1", {{"titulo", enorme + "\n\u202Esegunda"}, {"cuerpo", 12345}, {"destino", "chat"}, {"grupo", enorme}});
    // Neither this kind nor the number in h3 can be mapped, so nothing is shown for them; separate
    // groups rule out that they merely took h1's place.
    aviso("h2", {{"tipo", "desconocido"}, {"grupo", "otro/1"}});
    aviso("h3", {{"tipo", 7}, {"grupo", "otro/2"}});
    ASSERT_TRUE(esperarNotify(1));
    girar(300);
    ASSERT_EQ(servidor.notify.size(), 1);
    const auto &n = servidor.notify.at(0);
    EXPECT_LE(n.resumen.size(), kAjustesMaxTituloAviso);
    EXPECT_FALSE(n.resumen.contains(QChar(u'\n')));
    EXPECT_TRUE(n.cuerpo.isEmpty());
    EXPECT_TRUE(esperarQue([&] { return visto("h1"); }));
    EXPECT_FALSE(visto("h2"));   // an unknown kind is left as it is
}

// ---- the mapper and the backlog's choice ----------------------------------------------------------

TEST(AjustesAvisoMapeo, TiposYDestinos)
{
    struct Caso {
        const char *nombre;
        db::Value datos;
        bool valido;
        const char *clase;     // nullptr: no destination
        const char *seccion;
    };
    // Builds a notice with nothing but a kind and a destination, the two things this table varies.
    const auto con = [](db::Value destino, const char *tipo = "tareas") {
        return db::Value::map({{"tipo", tipo}, {"destino", std::move(destino)}});
    };
    // Only an unknown kind or data that is no map rejects the notice. A bad destination costs it
    // just the destination, and a section that does not belong to the class costs it just the
    // section, as with "reportes" under "empresa".
    const Caso casos[] = {
        {"tarea", con(db::Value::map({{"clase", "tarea"}, {"id", "t1"}})), true, "tarea", ""},
        {"clase desconocida", con(db::Value::map({{"clase", "nave"}, {"id", "t1"}})), true, nullptr, ""},
        {"tarea sin id", con(db::Value::map({{"clase", "tarea"}})), true, nullptr, ""},
        {"id con barra", con(db::Value::map({{"clase", "chat"}, {"id", "a/b"}})), true, nullptr, ""},
        {"empresa con sección", con(db::Value::map({{"clase", "empresa"}, {"seccion", "ingresos"}})), true, "empresa", "ingresos"},
        {"empresa con sección ajena", con(db::Value::map({{"clase", "empresa"}, {"seccion", "reportes"}})), true, "empresa", ""},
        {"respuesta en un hilo",
         con(db::Value::map({{"clase", "chat"}, {"id", "c1"}, {"mensajeId", "m1"}, {"seccion", "hilo"}}), "mensajes"), true,
         "chat", "hilo"},
        {"chat con sección ajena", con(db::Value::map({{"clase", "chat"}, {"id", "c1"}, {"seccion", "ingresos"}}), "mensajes"),
         true, "chat", ""},
        {"registro de decisiones", con(db::Value::map({{"clase", "registro"}, {"id", "d1"}, {"seccion", "decisiones"}})), true,
         "registro", "decisiones"},
        {"ajustes", con(db::Value::map({{"clase", "ajustes"}, {"seccion", "espacios"}}), "ingreso_aprobado"), true, "ajustes",
         "espacios"},
        {"destino que no es mapa", con(db::Value("chat")), true, nullptr, ""},
        {"tipo desconocido", con(db::Value::map({{"clase", "tarea"}, {"id", "t1"}}), "spam"), false, nullptr, ""},
        {"no es mapa", db::Value("x"), false, nullptr, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::optional<AjustesAviso> a = AjustesAviso::mapear(QStringLiteral("id1"), c.datos);
        ASSERT_EQ(a.has_value(), c.valido);
        if (!a)
            continue;
        // Fatal on purpose: past this point a destination exists only where `clase` is not null,
        // so the null pointer never reaches the comparison below.
        ASSERT_EQ(a->destino.has_value(), c.clase != nullptr);
        if (a->destino) {
            EXPECT_EQ(a->destino->clase, QString::fromUtf8(c.clase));
            EXPECT_EQ(a->destino->seccion, QString::fromUtf8(c.seccion));
        }
    }
}

TEST(AjustesAvisoMapeo, TextosYFotoAcotados)
{
    const std::string largo(500, 'a');
    const auto a = AjustesAviso::mapear(
        QStringLiteral("id1"),
        db::Value::map({{"tipo", "mensajes"},
                        {"titulo", largo},
                        {"cuerpo", "uno\ndos\u202E"},
                        {"actorNombre", "Beto"},
                        {"actorFoto", "javascript:alert(1)"},
                        {"creado", "ayer"}}));
    ASSERT_TRUE(a);
    // Exactly the limit, with the ellipsis as its last character: the ellipsis counts towards the
    // length and is not added on top.
    EXPECT_EQ(a->titulo.size(), kAjustesMaxTituloAviso);
    EXPECT_TRUE(a->titulo.endsWith(QChar(0x2026)));
    // A body keeps its line breaks, unlike a title, but loses the invisible mark that reverses the
    // direction of the text.
    EXPECT_EQ(a->cuerpo, QStringLiteral("uno\ndos"));
    EXPECT_FALSE(a->actorFoto);
    // A text where a timestamp belongs leaves the date invalid and does not reject the notice.
    EXPECT_FALSE(a->creado.isValid());
    // Without a `grupo` the notice gets one made from its own id, so two such notices never
    // replace each other.
    EXPECT_EQ(a->grupo, QStringLiteral("aviso/id1"));
    // A surrogate pair is never cut in half.
    const QString emojis = QString(QStringLiteral("😀")).repeated(100);
    // Each of these emojis takes two UTF-16 units. The ellipsis is the last unit of the result, so
    // the one before it, at size() - 2, is where half a pair would be left by a cut in the wrong
    // place.
    const QString cortado = ajustesTextoAcotado(emojis, 7, true);
    EXPECT_FALSE(cortado.at(cortado.size() - 2).isHighSurrogate());
    const auto sinTitulo = AjustesAviso::mapear(QStringLiteral("id2"), db::Value::map({{"tipo", "eventos"}, {"actorNombre", "Eva"}}));
    ASSERT_TRUE(sinTitulo);
    // With no title the sender's name stands in for it.
    EXPECT_EQ(sinTitulo->titulo, QStringLiteral("Eva"));
}

// Which notices an item on screen stands for: its class, its id (any, for a whole section), its
// section, its company (the settings' spaces are every company's).
TEST(AjustesAvisoMapeo, ElAvisoDeUnElementoALaVista)
{
    const auto de = [](const char *empresa, const char *clase, const char *id, const char *seccion = "") {
        AjustesAviso a;
        a.empresaId = QString::fromUtf8(empresa);
        a.destino = AjustesDestinoAviso{QString::fromUtf8(clase), QString::fromUtf8(id), QString::fromUtf8(seccion), {}};
        return a;
    };
    const auto elemento = [](const char *clase, const char *id, const char *seccion = "") {
        return AjustesDestinoAviso{QString::fromUtf8(clase), QString::fromUtf8(id), QString::fromUtf8(seccion), {}};
    };
    // The second member is the item on screen, matched with E1 as the open company. An empty id
    // there stands for the whole section, so the notice about u7 matches "ingresos"; the last row
    // matches although its company is Z, because it points to the settings' spaces.
    const struct {
        AjustesAviso aviso;
        AjustesDestinoAviso elemento;
        bool de;
    } casos[] = {
        {de("E1", "chat", "c1"), elemento("chat", "c1"), true},
        {de("E2", "chat", "c1"), elemento("chat", "c1"), false},
        {de("E1", "chat", "c2"), elemento("chat", "c1"), false},
        {de("E1", "tarea", "c1"), elemento("chat", "c1"), false},
        {de("E1", "registro", "d1", "decisiones"), elemento("registro", "d1", "decisiones"), true},
        {de("E1", "registro", "d1", "memoria"), elemento("registro", "d1", "decisiones"), false},
        {de("E1", "empresa", "u7", "ingresos"), elemento("empresa", "", "ingresos"), true},
        {de("E1", "empresa", "u7", "directorio"), elemento("empresa", "", "ingresos"), false},
        {de("Z", "ajustes", "Z", "espacios"), elemento("ajustes", "", "espacios"), true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ajustesAvisoDe(c.aviso, QStringLiteral("E1"), c.elemento), c.de)
            << c.aviso.empresaId.toStdString() << " " << c.aviso.destino->clase.toStdString() << " "
            << c.aviso.destino->id.toStdString() << " " << c.elemento.clase.toStdString();
    // A notice that points nowhere belongs to no item, even when the company is the same.
    AjustesAviso sinDestino;
    sinDestino.empresaId = QStringLiteral("E1");
    EXPECT_FALSE(ajustesAvisoDe(sinDestino, QStringLiteral("E1"), elemento("chat", "c1")));
}

TEST(AjustesAvisoMapeo, AtrasadosPorGrupoYTope)
{
    QList<AjustesAviso> l;
    // Twenty notices a second apart, dealt over five groups in turn: g0 gets n00, n05, n10 and
    // n15, and g4 gets n04, n09, n14 and n19. The ids are padded to two digits so that they read
    // in order of age.
    for (int i = 0; i < 20; ++i) {
        AjustesAviso a;
        a.id = QStringLiteral("n%1").arg(i, 2, 10, QChar(u'0'));
        a.grupo = QStringLiteral("g%1").arg(i % 5);
        a.creado = QDateTime::fromSecsSinceEpoch(1000 + i, Qt::UTC);
        l.append(a);
    }
    // Three per group would allow 15, but the limit of 12 has room for four groups. g0, whose
    // newest is n15, is the one left out entirely; its 4 and the oldest of each other group make
    // the 8 in `resto`.
    const AjustesAtrasados r = ajustesAvisosAtrasados(l, 3, 12);
    EXPECT_EQ(r.mostrar.size(), 12);
    EXPECT_EQ(r.resto, 8);
    QStringList ids;
    for (const AjustesAviso &a : r.mostrar)
        ids << a.id;
    // The four newest groups (g4, g3, g2, g1 by their newest), three each, shown oldest group first.
    EXPECT_EQ(ids.join(u','), QStringLiteral("n06,n11,n16,n07,n12,n17,n08,n13,n18,n09,n14,n19"));
    EXPECT_EQ(ajustesTextoAvisosMas(1), QStringLiteral("1 aviso más"));
    EXPECT_EQ(ajustesTextoAvisosMas(8), QStringLiteral("8 avisos más"));
}

} // namespace
