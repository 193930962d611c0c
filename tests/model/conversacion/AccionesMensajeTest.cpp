// The message actions, checked against the documents they leave in the
// embedded service.
#include "EntornoConversacion.h"
#include "Impresion.h"

#include "model/LectorCampos.h"
#include "model/chats/TaIndiceHilos.h"
#include "platform/cliente/Database.h"

using db::FieldPath;
using db::Value;

namespace {

// Runs the message actions through a store opened on chat c1 of company e1 as Ana, then looks at
// what the service holds. Tests seed m1 with mio, act on it, and read it back with guardado.
struct Acciones : EntornoConversacion {
    std::unique_ptr<MessageStore> st;

    void SetUp() override
    {
        // The base goes first because the store is built from the client and the uid used just
        // below.
        EntornoConversacion::SetUp();
        st = std::make_unique<MessageStore>(*e.db);
        st->start("e1", "c1", ana);
    }
    // Ana's message m1 as the store maps it, with `extra` fields.
    Mensaje mio(const std::vector<std::pair<std::string, Value>> &extra = {})
    {
        // The fields written to the service are the same ones mapped into the returned message, so
        // an action gets a message matching the stored document without waiting for the store to
        // load it. Mapping with Ana's uid makes it her own view of the message.
        db::MapEntries campos = mensaje(1, ana, "hola").mapValue();
        for (const auto &c : extra)
            campos.push_back(c);
        EXPECT_TRUE(e.escribir(rutaMensaje("m1"), Value(campos)));
        return Mensaje::mapear("m1", Value(campos), ana);
    }
    // The stored m1 once every write of this client is acknowledged.
    std::optional<db::Document> guardado()
    {
        // Actions return before the service has their write. Reading earlier could show the state
        // from before the action and let a "nothing changed" case pass by mistake.
        esperarQue([&] { return e.db->pendingWriteCount() == 0; });
        return e.leer(rutaMensaje("m1"));
    }
};

} // namespace

TEST_F(Acciones, CambiosSimples)
{
    // Each row gives the fields m1 starts with, the action, and what must be stored afterwards.
    // Rows for blank input check the old value too, so a refused edit must leave "hola" in place
    // and must not add editado.
    const struct {
        const char *caso;
        std::vector<std::pair<std::string, Value>> antes;
        // Both arguments are passed because some actions need just the id, while others read the
        // message's present state, such as a toggle.
        std::function<void(MessageStore &, const Mensaje &)> accion;
        std::vector<std::pair<FieldPath, Value>> quedan;   // null: the field is absent
    } casos[] = {
        {"editar recorta", {}, [](MessageStore &s, const Mensaje &) { s.editar("m1", "  nuevo\n"); },
         {{FieldPath{"texto"}, Value("nuevo")}, {FieldPath{"editado"}, Value(true)}}},
        {"editar en blanco no escribe", {}, [](MessageStore &s, const Mensaje &) { s.editar("m1", " \n "); },
         {{FieldPath{"texto"}, Value("hola")}, {FieldPath{"editado"}, Value()}}},
        {"borrar para todos", {}, [](MessageStore &s, const Mensaje &) { s.borrarParaTodos("m1"); },
         {{FieldPath{"eliminado"}, Value(true)}, {FieldPath{"texto"}, Value("")}}},
        {"importante", {}, [](MessageStore &s, const Mensaje &m) { s.toggleImportante(m); },
         {{FieldPath{"importante"}, Value(true)}}},
        {"quitar de fijados borra la hora", {{"fijado", Value(true)}, {"fijadoTs", Value(db::Timestamp::fromMillis(kT0))}},
         [](MessageStore &s, const Mensaje &m) { s.togglePin(m); },
         {{FieldPath{"fijado"}, Value(false)}, {FieldPath{"fijadoTs"}, Value()}}},
        {"convertir sin fecha", {}, [](MessageStore &s, const Mensaje &m) { s.convertirRegistro(m, "tarea", " Comprar ", std::nullopt); },
         {{FieldPath{"registroTipo"}, Value("tarea")}, {FieldPath{"titulo"}, Value("Comprar")}, {FieldPath{"cuando"}, Value()}}},
        {"convertir sin título no escribe", {}, [](MessageStore &s, const Mensaje &m) { s.convertirRegistro(m, "tarea", "  ", std::nullopt); },
         {{FieldPath{"registroTipo"}, Value()}}},
        {"quitar conversión", {{"registroTipo", Value("tarea")}, {"titulo", Value("x")}, {"cuando", Value(db::Timestamp::fromMillis(kT0))}},
         [](MessageStore &s, const Mensaje &m) { s.quitarConversion(m); },
         {{FieldPath{"registroTipo"}, Value()}, {FieldPath{"titulo"}, Value()}, {FieldPath{"cuando"}, Value()}}},
        {"a una carpeta", {}, [](MessageStore &s, const Mensaje &m) { s.setCarpeta(m, QStringLiteral("k1")); },
         {{FieldPath{"carpetaId"}, Value("k1")}}},
        {"fuera de la carpeta", {{"carpetaId", Value("k1")}}, [](MessageStore &s, const Mensaje &m) { s.setCarpeta(m, std::nullopt); },
         {{FieldPath{"carpetaId"}, Value()}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // m1 is written anew for each row, so the editado left by the first row is gone when the
        // second one expects it to be absent.
        const Mensaje m = mio(c.antes);
        c.accion(*st, m);
        const auto d = guardado();
        for (const auto &[campoP, valor] : c.quedan) {
            const Value *v = campo(d, campoP);
            // A null in the table stands for a field that is gone from the document. Removing a
            // pin or a conversion must delete its fields, not store null in them.
            if (valor.isNull())
                EXPECT_EQ(v, nullptr) << campoP.toString();
            else
                EXPECT_TRUE(v && *v == valor) << campoP.toString();
        }
    }
    // Pinning stamps the server's time.
    st->togglePin(mio());
    // The server picks the time, so the test cannot know its value and checks just that a
    // timestamp was stored.
    EXPECT_TRUE(campo(guardado(), FieldPath{"fijadoTs"})->isTimestamp());
}

TEST_F(Acciones, ReaccionesHastaCinco)
{
    const auto lista = [](QStringList l) { return LectorCampos::valorListaTextos(l); };
    const struct {
        const char *caso;
        QStringList antes;   // Ana's reactions
        QString emoji;
        // None and an empty list are different outcomes: when her last reaction goes, her key must
        // leave the map instead of staying with an empty list.
        std::optional<QStringList> despues;   // none: her entry is gone
    } casos[] = {
        {"añadir al final", {"👍"}, "🎉", QStringList{"👍", "🎉"}},
        {"la sexta se ignora", {"1", "2", "3", "4", "5"}, "6", QStringList{"1", "2", "3", "4", "5"}},
        {"quitar la tercera", {"1", "2", "3", "4", "5"}, "3", QStringList{"1", "2", "4", "5"}},
        {"quitar la última borra la entrada", {"👍"}, "👍", std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Another person's reaction is seeded beside hers, so an action that rewrote the whole map
        // from Ana's side would be noticed.
        const Mensaje m = mio({{"reacciones", Value::map({{s(ana), lista(c.antes)}, {"otro", lista({"👍"})}})}});
        // A toggle removes an emoji she already has, even when she holds five, and appends a new
        // one at the end. With "1" to "5" present, "3" leaves four, while "6" changes nothing.
        st->toggleReaccion(m, c.emoji);
        const auto d = guardado();
        const Value *v = campo(d, FieldPath{"reacciones", s(ana)});
        if (c.despues)
            EXPECT_TRUE(v && *v == lista(*c.despues));
        else
            EXPECT_EQ(v, nullptr);
        EXPECT_EQ(*campo(d, FieldPath{"reacciones", "otro"}), lista({"👍"}));   // never touched
    }
}

TEST_F(Acciones, VotosYConfirmaciones)
{
    // Three options make 0, 1 and 2 the valid choices. Index 3 and index -1 must leave the earlier
    // vote for 1 as it was.
    const auto opciones = Value::array({"a", "b", "c"});
    const struct {
        const char *caso;
        std::optional<int> tenia;
        int opcion;
        std::optional<int> queda;
    } casos[] = {
        {"votar la misma retira", 1, 1, std::nullopt},
        {"votar otra cambia", 1, 2, 2},
        {"votar sin voto", std::nullopt, 0, 0},
        {"índice igual al número de opciones: nada", 1, 3, 1},
        {"índice negativo: nada", 1, -1, 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Without an earlier vote the message has no votos map at all, so the first vote has to
        // create it.
        const Mensaje m = c.tenia ? mio({{"opciones", opciones}, {"votos", Value::map({{s(ana), *c.tenia}})}})
                                  : mio({{"opciones", opciones}});
        st->votar(m, c.opcion);
        const Value *v = campo(guardado(), FieldPath{"votos", s(ana)});
        if (c.queda)
            EXPECT_TRUE(v && *v == Value(*c.queda));
        else
            EXPECT_EQ(v, nullptr);
    }
    // A confirmation is written once and never withdrawn.
    Mensaje m = mio();
    st->confirmarLectura(m);
    const auto d = guardado();
    ASSERT_TRUE(campo(d, FieldPath{"confirmadoPor", s(ana)}));
    const Value primera = *campo(d, FieldPath{"confirmadoPor", s(ana)});
    // Mapping the stored document again gives a message that already knows Ana confirmed it. The
    // second call has to notice that and queue no write.
    m = Mensaje::mapear("m1", d->fields(), ana);
    const auto antes = e.db->pendingWriteCount();
    st->confirmarLectura(m);
    // The count is compared straight after the call, with no waiting, because a queued write
    // counts as pending from the start and could be acknowledged later.
    EXPECT_EQ(e.db->pendingWriteCount(), antes);
}

TEST_F(Acciones, BorrarVariosEnUnLote)
{
    sembrar(5, ana);
    // Two of the five seeded messages are given another author, so a single call has to treat both
    // kinds: Ana's own and somebody else's.
    ASSERT_TRUE(e.escribir(rutaMensaje("m003"), mensaje(3, "otro", "ajeno")));
    ASSERT_TRUE(e.escribir(rutaMensaje("m004"), mensaje(4, "otro", "ajeno")));
    ASSERT_TRUE(esperarQue([&] { return st->mensajes().size() == 5; }));
    const auto antes = e.db->pendingWriteCount();
    st->borrarVarios(taMensajes(st->mensajes()));
    // Five messages add one pending write, which shows that they travel as one batch and not as
    // five separate writes.
    EXPECT_EQ(e.db->pendingWriteCount() - antes, 1u);
    esperarQue([&] { return e.db->pendingWriteCount() == 0; });
    for (const char *id : {"m000", "m001", "m002"}) {
        const auto d = e.leer(rutaMensaje(id));
        EXPECT_EQ(*campo(d, FieldPath{"eliminado"}), Value(true)) << id;
        EXPECT_EQ(*campo(d, FieldPath{"texto"}), Value("")) << id;
    }
    // She cannot delete other people's messages for everybody, so these are just hidden under her
    // uid and eliminado stays absent.
    for (const char *id : {"m003", "m004"}) {
        const auto d = e.leer(rutaMensaje(id));
        EXPECT_EQ(campo(d, FieldPath{"eliminado"}), nullptr) << id;
        EXPECT_EQ(*campo(d, FieldPath{"ocultoPara", s(ana)}), Value(true)) << id;
    }
    // Hidden for her: out of her lists.
    ASSERT_TRUE(esperarQue([&] { return ids(st->mensajes()) == QStringList({"m000", "m001", "m002"}); }));
}

// Deleting for everybody the newest message takes its text off the chat's preview (the chat keeps
// its time); deleting an older one, or hiding one for oneself, leaves the preview alone.
TEST_F(Acciones, BorrarElUltimoParaTodosLoQuitaDeLaLista)
{
    // The preview starts as "el último" in each row, so that text in the last column means it was
    // left alone. mid(1) picks m001 and m002, which includes the newest; mid(0, 2) picks m000 and
    // m001, which does not.
    const struct {
        const char *caso;
        std::function<void(MessageStore &)> accion;
        const char *resumen;
    } casos[] = {
        {"el último, para todos", [](MessageStore &s) { s.borrarParaTodos("m002"); }, "Mensaje eliminado"},
        {"uno anterior, para todos", [](MessageStore &s) { s.borrarParaTodos("m001"); }, "el último"},
        {"el último, para mí", [](MessageStore &s) { s.borrarParaMi("m002"); }, "el último"},
        {"varios con el último", [](MessageStore &s) { s.borrarVarios(taMensajes(s.mensajes().mid(1))); }, "Mensaje eliminado"},
        {"varios sin el último", [](MessageStore &s) { s.borrarVarios(taMensajes(s.mensajes().mid(0, 2))); }, "el último"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Each row gets a new store, and the messages and the chat are seeded again, because the
        // row before has deleted or hidden some of them.
        MessageStore otro(*e.db);
        otro.start("e1", "c1", ana);
        sembrar(3, ana);
        const Value ts = Value(db::Timestamp::fromMillis(kT0));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", "General"},
                                                                   {"miembros", Value::array({s(ana)})},
                                                                   {"ultimoMensaje", "el último"},
                                                                   {"ultimoTs", ts}})));
        // The rows that delete several messages slice the store's own list, so all three must have
        // loaded before the action runs.
        ASSERT_TRUE(esperarQue([&] { return otro.mensajes().size() == 3; }));
        c.accion(otro);
        ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
        const auto chat = e.leer("empresas/e1/chats/c1");
        EXPECT_EQ(*campo(chat, FieldPath{"ultimoMensaje"}), Value(c.resumen));
        EXPECT_EQ(*campo(chat, FieldPath{"ultimoTs"}), ts);
    }
}

TEST_F(Acciones, EncuestaRecortaYResume)
{
    st->enviarEncuesta("  ¿Dónde comemos?  ", {"Aquí", "   ", "Allá\n", "\tCentro "}, "Ana");
    ASSERT_TRUE(esperarQue([&] { return st->mensajes().size() == 1; }));
    const QString id = st->mensajes().first()->id;
    EXPECT_TRUE(MessageStore::salidas().value("e1/c1/").vacio());   // not through the outbox
    // The poll can appear in the store's list before the service has it, so the document is
    // awaited and not read at once.
    const auto d = esperarDoc(rutaMensaje(id), [](const auto &x) { return x.has_value(); });
    EXPECT_EQ(*campo(d, FieldPath{"tipo"}), Value("encuesta"));
    EXPECT_EQ(*campo(d, FieldPath{"pregunta"}), Value("¿Dónde comemos?"));
    // The blank option is dropped. Spaces and tabs around an option go, as with "Centro", but the
    // newline after "Allá" is kept.
    EXPECT_EQ(*campo(d, FieldPath{"opciones"}), Value::array({"Aquí", "Allá\n", "Centro"}));
    EXPECT_EQ(*campo(d, FieldPath{"votos"}), Value::emptyMap());
    EXPECT_EQ(*campo(d, FieldPath{"texto"}), Value(""));
    const auto chat = esperarDoc("empresas/e1/chats/c1", [](const auto &c) { return c && c->get(FieldPath{"ultimoMensaje"}); });
    EXPECT_EQ(*campo(chat, FieldPath{"ultimoMensaje"}), Value("📊 ¿Dónde comemos?"));

    // Both calls below fail a different requirement: a poll needs two options that are not blank,
    // and a question that is not blank either.
    const auto antes = e.db->pendingWriteCount();
    st->enviarEncuesta("¿Y?", {"Sí", "  "}, "Ana");   // one real option: nothing
    st->enviarEncuesta("  ", {"Sí", "No"}, "Ana");    // no question: nothing
    EXPECT_EQ(e.db->pendingWriteCount(), antes);
}

TEST_F(Acciones, ReenviarCopiaLoJusto)
{
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c2", Value::map({{"titulo", "Otro"}})));
    Mensaje texto = mio();
    Mensaje album = texto;
    // The changed copies live in memory alone and are never stored under m2. Forwarding works from
    // the message it is handed, not from a document it looks up.
    album.id = "m2";
    album.tipo = "galeria";
    album.imagenes = {"https://x/1.jpg", "https://x/2.jpg"};
    album.reacciones = {{"otro", {"👍"}}};
    Mensaje ajenoUnaVez = texto;
    // A view-once message written by somebody else must not be passed on, so it leaves no copy in
    // c2.
    ajenoUnaVez.verUnaVez = true;
    ajenoUnaVez.autorUid = "otro";
    // Forwarding takes the client, the target and the sender as arguments, so no store has to be
    // open on c2.
    MessageStore::reenviar(*e.db, texto, "e1", "c2", ana, "Ana");
    MessageStore::reenviar(*e.db, album, "e1", "c2", ana, "Ana");
    MessageStore::reenviar(*e.db, ajenoUnaVez, "e1", "c2", ana, "Ana");
    MessageStore::reenviar(*e.db, texto, "e1", "", ana, "Ana");   // no target: nothing
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    const auto copias = consultar("empresas/e1/chats/c2/mensajes");
    // Four calls leave two copies, the text and the gallery; the view-once message and the empty
    // target add none.
    ASSERT_EQ(copias.size(), 2u);
    // The copies are told apart by their fields and not by position. A plain text has no tipo, so
    // the counter makes sure that exactly one of the two is the gallery.
    int conTipo = 0;
    for (const db::Document &d : copias) {
        EXPECT_EQ(*d.get(FieldPath{"reenviado"}), Value(true));
        EXPECT_EQ(*d.get(FieldPath{"autorUid"}), Value(s(ana)));
        // The album had a reaction before it was forwarded. Reactions belong to the original and
        // must not travel with the copy.
        EXPECT_EQ(d.get(FieldPath{"reacciones"}), nullptr);
        if (const Value *t = d.get(FieldPath{"tipo"})) {
            ++conTipo;
            EXPECT_EQ(*t, Value("galeria"));
            EXPECT_EQ(*d.get(FieldPath{"imagenes"}), Value::array({"https://x/1.jpg", "https://x/2.jpg"}));
        }
    }
    EXPECT_EQ(conTipo, 1);
    const auto chat = e.leer("empresas/e1/chats/c2");
    EXPECT_EQ(*campo(chat, FieldPath{"ultimoAutorUid"}), Value(s(ana)));
    // The chat's preview names its last author by uid alone, even though a display name was passed
    // in.
    EXPECT_EQ(campo(chat, FieldPath{"ultimoAutorNombre"}), nullptr);
}

// A shared post forwarded to another chat is still that post's card: it names the post, and the
// service draws the excerpt, author and picture from it. One that names no post goes as its text.
TEST_F(Acciones, ReenviarUnaPublicacionCompartidaLaNombra)
{
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c2", Value::map({{"titulo", "Otro"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/muro/p1", Value::map({{"autorUid", "otro"}, {"autor", "Jefa"},
                                                              {"contenido", "Mañana hay reunión"}})));
    Mensaje compartido = mio();
    compartido.tipo = "post";
    compartido.postId = "p1";
    compartido.texto = "Mañana hay reunión";
    compartido.postAutor = "Jefa";
    // Copied after the post's fields are set, so it still has the type "post" and an author. The
    // missing postId is what turns it into plain text.
    Mensaje sinPost = compartido;
    sinPost.id = "m2";
    sinPost.postId.clear();
    sinPost.texto = "Una publicación";
    MessageStore::reenviar(*e.db, compartido, "e1", "c2", ana, "Ana");
    MessageStore::reenviar(*e.db, sinPost, "e1", "c2", ana, "Ana");
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    const auto copias = consultar("empresas/e1/chats/c2/mensajes");
    ASSERT_EQ(copias.size(), 2u);
    for (const db::Document &d : copias) {
        // The two copies may come in either order, so the postId decides which expectations apply.
        if (d.get(FieldPath{"postId"})) {
            EXPECT_EQ(*d.get(FieldPath{"tipo"}), Value("post"));
            EXPECT_EQ(*d.get(FieldPath{"postId"}), Value("p1"));
            EXPECT_EQ(*d.get(FieldPath{"texto"}), Value("Mañana hay reunión"));
            EXPECT_EQ(*d.get(FieldPath{"postAutor"}), Value("Jefa"));
        } else {
            EXPECT_EQ(d.get(FieldPath{"tipo"}), nullptr);
            EXPECT_EQ(*d.get(FieldPath{"texto"}), Value("Una publicación"));
        }
    }
}

TEST_F(Acciones, HiloVistoYSinColeccionNadaSeEscribe)
{
    // The thread counter of 4 is the number that has to reach the signal, the document and the
    // local mark.
    Mensaje padre = mio({{"hilo", 4}});
    // Starts at -1, a number no thread count uses, so a signal that never came could not be
    // mistaken for a real count.
    qint64 avisado = -1;
    QObject::connect(st.get(), &MessageStore::hiloVisto,
                     [&](const QString &, const QString &, const QString &, const QString &, qint64 n) { avisado = n; });
    st->marcarHiloVisto(padre);
    // The signal must arrive during the call itself, since nothing here runs the event loop
    // between the call and the check.
    EXPECT_EQ(avisado, 4);
    EXPECT_EQ(*campo(guardado(), FieldPath{"hiloVistoN", s(ana)}), Value(4));
    // The local mark hides the thread from the unseen counts before the index catches up.
    const TaApuntesHilos apuntes =
        TaHilosVistosAhora::compartida().porPersona().value(TaHilosVistosAhora::clavePersona("e1", ana));
    ASSERT_TRUE(apuntes.contains(TaConteoHilos::claveHilo("c1", padre.id)));
    EXPECT_EQ(apuntes.value(TaConteoHilos::claveHilo("c1", padre.id)).n, 4);

    // This store is never started, so it has no company, chat or user to write under. The
    // arguments are otherwise valid, with a real text, a real message and two options, so the
    // missing start is what stops the writes.
    MessageStore suelto(*e.db);
    const auto antes = e.db->pendingWriteCount();
    suelto.editar("m1", "x");
    suelto.borrarParaTodos("m1");
    suelto.togglePin(padre);
    suelto.borrarVarios({padre});
    suelto.enviarEncuesta("¿?", {"a", "b"}, "Ana");
    suelto.marcarHiloVisto(padre);
    EXPECT_EQ(e.db->pendingWriteCount(), antes);
}
