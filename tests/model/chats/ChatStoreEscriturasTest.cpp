// The chat list's writes, checked against the documents they leave in a real
// embedded service, signed in with real accounts.
#include "model/chats/ChatStore.h"
#include "support/ServicioDePrueba.h"
#include "model/chats/FuncionesComunes.h"
#include "model/chats/TaMarcasLectura.h"
#include "model/personas/TaPrivacidad.h"
#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

// Keeps the paths it is told about, in order and with repeats, so a test can check both which chat
// was marked and how many times.
struct MarcasFalsas : TaMarcasLectura {
    QStringList leidas, mostradas;
    void leido(const QString &r) override { leidas.append(r); }
    void mostrar(const QString &r) override { mostradas.append(r); }
};

// Gives each test its own embedded service, a signed-in Ana and a store that has not been started.
// Members are destroyed in reverse order, so the store goes before the service whose database it
// was built on; keep `e` declared first.
struct Escrituras : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::unique_ptr<ChatStore> store;
    MarcasFalsas marcas;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        // This person document is what makes Ana a member of e1. Company e2 gets none, and the
        // tests use it for refused operations.
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}})));
        store = std::make_unique<ChatStore>(*e.db);
        TaMarcasLectura::instalar(&marcas);
    }
    // The installed pointer refers to a member of the fixture, so it is taken away before that
    // member is destroyed.
    void TearDown() override { TaMarcasLectura::instalar(nullptr); }

    // The path is always inside e1, even after a test has started the store on e2.
    std::string chatRuta(const QString &id) const { return "empresas/e1/chats/" + id.toStdString(); }
    // The stored document once `cond` holds for it.
    std::optional<db::Document> esperarDoc(const std::string &ruta, const std::function<bool(const db::Document &)> &cond)
    {
        // Each poll overwrites `d` and the last read is what comes back, so the tests still check
        // the field they waited for.
        std::optional<db::Document> d;
        esperarQue([&] {
            d = e.leer(ruta);
            return d && cond(*d);
        });
        return d;
    }
    // A missing field reads as a null Value, so a comparison fails with a message instead of
    // following a null pointer. The null is static because a reference to it is returned; a field
    // that is found belongs to `d` and must not be used after it.
    const Value &campo(const db::Document &d, const db::FieldPath &p)
    {
        static const Value nulo;
        const Value *v = d.get(p);
        return v ? *v : nulo;
    }
};

} // namespace

TEST_F(Escrituras, AntesDeEmpezarNoEscribeNada)
{
    ASSERT_TRUE(e.escribir(chatRuta("c1"), Value::map({{"titulo", "Uno"}})));
    // No company or person is set yet, so every call from here to vaciarChat must do nothing;
    // those that return a result must return an empty or false one.
    store->toggleMarca("c1", "fijadoPor", false);
    store->marcarLeido("c1", true, true);
    store->abrirChat("c1");
    store->enviarZumbido("c1", "Ana");
    store->renombrar("c1", "Otro", "");
    store->quitarMiembro("c1", ana);
    EXPECT_FALSE(QCoro::waitFor(store->crearEspacio("Ventas", false, {})).has_value());
    EXPECT_FALSE(QCoro::waitFor(store->crearNota("Idea", std::nullopt)).has_value());
    EXPECT_FALSE(QCoro::waitFor(store->vaciarChat("c1")));
    // The calls without a result could still have something under way, so the event loop gets time
    // to run before the document is read.
    girar(200);
    // The whole document is compared, not single fields, so an added mark, count or buzz would
    // also fail.
    EXPECT_EQ(e.leer(chatRuta("c1"))->fields(), Value::map({{"titulo", "Uno"}}));
    EXPECT_TRUE(marcas.leidas.isEmpty());
}

TEST_F(Escrituras, CrearGruposCanalesYNotas)
{
    store->start("e1", ana);
    // The member list covers three cases: the empty uid is dropped, Ana's own uid is not repeated
    // since she is put first, and the doubled "bea" is kept twice. The title loses its outer
    // spaces only; the run of three inside stays.
    const auto grupo = QCoro::waitFor(store->crearEspacio("  equipo   de ventas norte ", false, {"", ana, "bea", "bea"}));
    ASSERT_TRUE(grupo.has_value());
    const auto g = e.leer(chatRuta(*grupo));
    ASSERT_TRUE(g);
    EXPECT_EQ(campo(*g, db::FieldPath{"titulo"}), Value("equipo   de ventas norte"));
    // One letter from each of the first two words: "equipo" and "de" give "ED". The three spaces
    // between them do not count as an empty word, and the letters are made capitals.
    EXPECT_EQ(campo(*g, db::FieldPath{"iniciales"}), Value("ED"));
    EXPECT_EQ(campo(*g, db::FieldPath{"detalle"}), Value("Grupo"));
    // The color follows from the title as stored, after trimming: the index is worked out from
    // that text over 8 palette entries, so the untrimmed title could give another color.
    EXPECT_EQ(campo(*g, db::FieldPath{"color"}),
              Value(kPaletaArgb[std::size_t(indicePaleta("equipo   de ventas norte", 8))]));
    EXPECT_EQ(campo(*g, db::FieldPath{"miembros"}),
              Value(db::Array{Value(ana.toStdString()), Value("bea"), Value("bea")}));
    EXPECT_EQ(campo(*g, db::FieldPath{"admins"}), Value(db::Array{Value(ana.toStdString())}));
    EXPECT_EQ(campo(*g, db::FieldPath{"esGrupo"}), Value(true));
    EXPECT_EQ(campo(*g, db::FieldPath{"ultimoMensaje"}), Value("👋 Espacio creado"));
    EXPECT_TRUE(campo(*g, db::FieldPath{"ultimoTs"}).isTimestamp());

    // A channel ignores the members it is given: "bea" is passed, yet only Ana is listed.
    const auto canal = QCoro::waitFor(store->crearEspacio("Avisos", true, {"bea"}));
    ASSERT_TRUE(canal.has_value());
    const auto c = e.leer(chatRuta(*canal));
    EXPECT_EQ(campo(*c, db::FieldPath{"miembros"}), Value(db::Array{Value(ana.toStdString())}));
    // A title of a single word gives a single letter.
    EXPECT_EQ(campo(*c, db::FieldPath{"iniciales"}), Value("A"));
    EXPECT_EQ(campo(*c, db::FieldPath{"detalle"}), Value("Canal oficial"));

    // A title of nothing but white space is empty after trimming, so no chat is made.
    EXPECT_FALSE(QCoro::waitFor(store->crearEspacio(" \n ", false, {})).has_value());

    const auto nota = QCoro::waitFor(store->crearNota(" Compras ", QStringLiteral("pendiente")));
    ASSERT_TRUE(nota.has_value());
    const auto n = e.leer(chatRuta(*nota));
    EXPECT_EQ(campo(*n, db::FieldPath{"soloUid"}), Value(ana.toStdString()));
    EXPECT_EQ(campo(*n, db::FieldPath{"notaTipo"}), Value("pendiente"));
    // A note belongs to one person through `soloUid` and has no member list at all. `get` gives a
    // null pointer for a field that is absent, unlike a field that holds null.
    EXPECT_EQ(n->get("miembros"), nullptr);
    EXPECT_TRUE(campo(*n, db::FieldPath{"leido", ana.toStdString()}).isTimestamp());
    EXPECT_EQ(campo(*n, db::FieldPath{"iniciales"}), Value("📝"));

    // All three reach the list through their legs (members, channels, notes).
    ASSERT_TRUE(esperarQue([&] { return store->chats().size() == 3; }));
    QStringList tipos;
    for (const Chat &ch : store->chats())
        tipos.append(textoDeTipoChat(ch.tipo()));
    // Sorted so that the check does not depend on the order in which the list shows the chats.
    tipos.sort();
    EXPECT_EQ(tipos, QStringList({"canal", "grupo", "nota"}));

    // Every note carries its fourteen fields; one of no kind holds null there, read as no kind.
    EXPECT_EQ(n->fields().mapValue().size(), 14u);
    const auto sinTipo = QCoro::waitFor(store->crearNota("Ideas", std::nullopt));
    ASSERT_TRUE(sinTipo.has_value());
    const auto st = e.leer(chatRuta(*sinTipo));
    ASSERT_TRUE(st);
    EXPECT_EQ(st->fields().mapValue().size(), 14u);
    // The pointer is not null because the field exists; the value it points to is null. Both
    // checks are needed to tell this from a field that was left out.
    ASSERT_NE(st->get("notaTipo"), nullptr);
    EXPECT_TRUE(st->get("notaTipo")->isNull());
    ASSERT_TRUE(esperarQue([&] { return store->chats().size() == 4; }));
    for (const Chat &ch : store->chats())
        if (ch.id == *sinTipo) {
            EXPECT_EQ(ch.notaTipo, std::nullopt);
        }
}

TEST_F(Escrituras, MarcasLecturaYZumbido)
{
    // The count of 4 gives marcarLeido something to bring down to 0 further on.
    ASSERT_TRUE(e.escribir(chatRuta("c1"), Value::map({{"titulo", "Uno"},
                                                        {"miembros", Value::array({ana.toStdString(), "bea"})},
                                                        {"noLeidos", Value::map({{ana.toStdString(), 4}})},
                                                        {"zumbido", Value::map({{"de", "bea"}, {"x", 1}})}})));
    // A store that names someone else than the signed-in person: the service refuses his marks
    // (each person's entry is his own; a uid with a dot stays one key: Directos.UnUidConPunto...).
    store->start("e1", "ana.perez");
    store->toggleMarca("c1", "fijadoPor", false);
    // A missing field could also mean that the write has not arrived yet. Once the queue is empty
    // the service has answered, so the absence shows a refusal.
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    std::optional<db::Document> d = e.leer(chatRuta("c1"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get("fijadoPor"), nullptr);

    store->start("e1", ana);
    const std::string yo = ana.toStdString();
    // The last argument is the state the chat has now, not the one wanted: false sets the mark and
    // true, in the next call, removes it.
    store->toggleMarca("c1", "fijadoPor", false);
    d = esperarDoc(chatRuta("c1"), [](const db::Document &x) { return x.get("fijadoPor") != nullptr; });
    ASSERT_TRUE(d);
    EXPECT_EQ(campo(*d, db::FieldPath{"fijadoPor"}), Value::map({{yo, true}}));
    store->toggleMarca("c1", "fijadoPor", true);
    // Removing the mark takes Ana's key out but leaves the map in place, so the wait is for an
    // existing map of size 0 and not for a missing field.
    d = esperarDoc(chatRuta("c1"), [](const db::Document &x) {
        return x.get("fijadoPor") && x.get("fijadoPor")->size() == 0;
    });
    ASSERT_TRUE(d);
    store->marcarLeido("c1", true, true);
    d = esperarDoc(chatRuta("c1"), [&](const db::Document &x) { return x.get(db::FieldPath{"leido", yo}) != nullptr; });
    ASSERT_TRUE(d);
    EXPECT_TRUE(campo(*d, db::FieldPath{"leido", yo}).isTimestamp());
    // The count is awaited on its own, so the test does not rely on the read mark and the zero
    // arriving together.
    d = esperarDoc(chatRuta("c1"), [&](const db::Document &x) { return x.get(db::FieldPath{"noLeidos", yo})->integerValue() == 0; });
    EXPECT_EQ(campo(*d, db::FieldPath{"noLeidos", yo}), Value(0));
    // Exactly one entry: setting and removing the pin before this must not report the chat as
    // read.
    EXPECT_EQ(marcas.leidas, QStringList{"empresas/e1/chats/c1"});

    // Back to unread: the mark goes, the count stays, the badge shows the chat again.
    ASSERT_TRUE(e.escribir(chatRuta("c1"), Value::map({{"titulo", "Uno"},
                                                        {"leido", Value::map({{yo, db::Timestamp{5, 0}}})},
                                                        {"noLeidos", Value::map({{yo, 2}})},
                                                        {"zumbido", Value::map({{"de", "bea"}, {"x", 1}})}})));
    store->marcarLeido("c1", false, true);
    d = esperarDoc(chatRuta("c1"), [&](const db::Document &x) { return x.get(db::FieldPath{"leido", yo}) == nullptr; });
    ASSERT_TRUE(d);
    EXPECT_EQ(campo(*d, db::FieldPath{"noLeidos", yo}), Value(2));
    EXPECT_EQ(marcas.mostradas, QStringList{"empresas/e1/chats/c1"});

    // Opening does three things: it renews the read mark, brings the count from 2 to 0 and adds
    // Ana to those who have seen the buzz. The buzz itself stays, with bea still as its sender.
    store->abrirChat("c1");
    d = esperarDoc(chatRuta("c1"), [&](const db::Document &x) {
        return x.get(db::FieldPath{"zumbido", "vistoPor", yo}) != nullptr;
    });
    ASSERT_TRUE(d);
    EXPECT_TRUE(campo(*d, db::FieldPath{"leido", yo}).isTimestamp());
    EXPECT_EQ(campo(*d, db::FieldPath{"noLeidos", yo}), Value(0));
    EXPECT_EQ(campo(*d, db::FieldPath{"zumbido", "de"}), Value("bea"));

    store->enviarZumbido("c1", "Ana");
    // A buzz from bea is already stored, so the existence of `de` proves nothing; its change to
    // Ana's uid is what tells the new buzz from the old one.
    d = esperarDoc(chatRuta("c1"), [&](const db::Document &x) {
        return x.get(db::FieldPath{"zumbido", "de"}) && *x.get(db::FieldPath{"zumbido", "de"}) == Value(yo);
    });
    ASSERT_TRUE(d);
    // The whole map is replaced: earlier seen marks and other keys go.
    EXPECT_EQ(campo(*d, db::FieldPath{"zumbido", "vistoPor"}), Value::map({{yo, true}}));
    EXPECT_EQ(d->get(db::FieldPath{"zumbido", "x"}), nullptr);
    EXPECT_TRUE(campo(*d, db::FieldPath{"zumbido", "ts"}).isTimestamp());
    EXPECT_EQ(campo(*d, db::FieldPath{"ultimoMensaje"}), Value("👋 Zumbido"));
    EXPECT_EQ(campo(*d, db::FieldPath{"ultimoAutorUid"}), Value(yo));
    // A buzz is also a message: one document must be in the chat's subcollection, with the same
    // text that the chat shows as its last message. The query runs with the server's identity, not
    // Ana's.
    auto mensajes = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                                db::Query(db::Path::parse(chatRuta("c1") + "/mensajes").value()));
    ASSERT_TRUE(mensajes.ok());
    ASSERT_EQ(mensajes->size(), 1u);
    const db::Document &m = mensajes->front();
    EXPECT_EQ(campo(m, db::FieldPath{"tipo"}), Value("zumbido"));
    EXPECT_EQ(campo(m, db::FieldPath{"texto"}), Value("👋 Zumbido"));
    EXPECT_EQ(campo(m, db::FieldPath{"autorUid"}), Value(yo));
    EXPECT_TRUE(campo(m, db::FieldPath{"ts"}).isTimestamp());
    EXPECT_TRUE(campo(m, db::FieldPath{"tsLocal"}).isTimestamp());
}

TEST_F(Escrituras, MiembrosNombresYSolicitudes)
{
    ASSERT_TRUE(e.escribir(chatRuta("c1"), Value::map({{"titulo", "Uno"},
                                                        {"miembros", Value::array({ana.toStdString(), "bea"})},
                                                        {"admins", Value::array({ana.toStdString(), "bea"})}})));
    store->start("e1", ana);
    // "bea" is already a member, so two members plus carl and dani make 4, not 5. Names are
    // cleaned before they are stored: "  Carl  Ruiz " becomes "Carl Ruiz", and "SIN NOMBRE" is
    // left out whatever its case, so dani is a member without a name entry.
    store->agregarMiembros("c1", {"bea", "carl", "dani"}, {{"carl", "  Carl  Ruiz "}, {"dani", "SIN NOMBRE"}});
    auto d = esperarDoc(chatRuta("c1"), [](const db::Document &x) { return x.get("miembros")->size() == 4; });
    ASSERT_TRUE(d);
    EXPECT_EQ(campo(*d, db::FieldPath{"nombres"}), Value::map({{"carl", "Carl Ruiz"}}));

    store->quitarMiembro("c1", "bea");
    d = esperarDoc(chatRuta("c1"), [](const db::Document &x) { return x.get("miembros")->size() == 3; });
    ASSERT_TRUE(d);
    // Leaving the members also takes bea out of the admins; otherwise the chat would keep an admin
    // who is not in it.
    EXPECT_EQ(campo(*d, db::FieldPath{"admins"}), Value(db::Array{Value(ana.toStdString())}));

    store->renombrar("c1", "   ", "nuevo detalle");   // a blank title changes nothing
    // The title is trimmed, while the detail is stored exactly as given, outer spaces included.
    store->renombrar("c1", " Ventas ", " detalle ");
    d = esperarDoc(chatRuta("c1"), [](const db::Document &x) { return *x.get("titulo") == Value("Ventas"); });
    ASSERT_TRUE(d);
    EXPECT_EQ(campo(*d, db::FieldPath{"detalle"}), Value(" detalle "));
    // The list shows the change (only the changed document is mapped again).
    ASSERT_TRUE(esperarQue([&] { return !store->chats().isEmpty() && store->chats()[0]->titulo == u"Ventas"; }));
    EXPECT_EQ(store->chats()[0]->detalle, QStringLiteral(" detalle "));

    // The second argument is the answer: false stores "rechazada" together with the moment of the
    // answer.
    store->responderSolicitud("c1", false);
    d = esperarDoc(chatRuta("c1"), [](const db::Document &x) { return x.get("solicitudEstado") != nullptr; });
    EXPECT_EQ(campo(*d, db::FieldPath{"solicitudEstado"}), Value("rechazada"));
    EXPECT_TRUE(campo(*d, db::FieldPath{"solicitudRespondidaTs"}).isTimestamp());

    // In a company where Ana is not a member the write is refused: alNegar runs.
    ASSERT_TRUE(e.escribir("empresas/e2/chats/c9", Value::map({{"titulo", "Ajeno"}})));
    store->start("e2", ana);
    bool negado = false;
    // The refusal comes back later through the callback, which writes to a local variable; the
    // wait on the next line keeps that variable alive until then.
    store->agregarMiembros("c9", {"x"}, {}, [&] { negado = true; });
    EXPECT_TRUE(esperarQue([&] { return negado; }));
}

TEST_F(Escrituras, VaciarBorraTodoAntesDeDecirQueSi)
{
    // Ana made the chat: she may empty it (the service refuses anybody else but its admins).
    const std::string ruta = chatRuta("c1");
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"titulo", "Uno"}, {"ultimoMensaje", "hola"}, {"creadorUid", ana.toStdString()}})));
    db::Batch b;
    // The 650 messages, m0 to m649, go straight into the service in one batch, so the store has no
    // part in making them.
    for (int i = 0; i < 650; ++i)
        b.mutations.push_back(db::Mutation::set(db::Path::parse(ruta + "/mensajes/m" + std::to_string(i)).value(),
                                                Value::map({{"texto", "x"}})));
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok());
    store->start("e1", ana);
    // True may only come back once the messages are gone: the count below is taken at once,
    // without waiting, and one message left over would fail it.
    EXPECT_TRUE(QCoro::waitFor(store->vaciarChat("c1")));
    auto quedan = e.servicio().contarAhora(service::Identidad::delServidor(),
                                           db::Query(db::Path::parse(ruta + "/mensajes").value()));
    ASSERT_TRUE(quedan.ok());
    EXPECT_EQ(*quedan, 0);
    const auto d = e.leer(ruta);
    // The chat document itself survives. Only its summary changes: the text goes from "hola" to
    // empty and the author becomes "sistema".
    EXPECT_EQ(campo(*d, db::FieldPath{"ultimoMensaje"}), Value(""));
    EXPECT_EQ(campo(*d, db::FieldPath{"ultimoAutorUid"}), Value("sistema"));

    // A chat that cannot be read is not reported as emptied.
    store->start("e2", ana);
    EXPECT_FALSE(QCoro::waitFor(store->vaciarChat("c1")));
}

TEST_F(Escrituras, DirectosEnElServicio)
{
    const std::string yo = ana.toStdString();
    store->start("e1", ana);
    const auto id = QCoro::waitFor(store->crearDirecto("bea", "  Bea   Ruiz ", "Ana"));
    // The id is worked out from the two uids alone, so the test knows it beforehand and a second
    // attempt finds the same document.
    const QString esperado = TaDirectoPlan::id(ana, "bea");
    ASSERT_EQ(id.value_or(""), esperado);
    auto d = e.leer(chatRuta(esperado));
    ASSERT_TRUE(d);
    EXPECT_EQ(campo(*d, db::FieldPath{"esDirecto"}), Value(true));
    EXPECT_EQ(campo(*d, db::FieldPath{"esGrupo"}), Value(false));
    EXPECT_EQ(campo(*d, db::FieldPath{"nombres", "bea"}), Value("Bea Ruiz"));
    EXPECT_EQ(campo(*d, db::FieldPath{"creadorUid"}), Value(yo));
    // Ana is the creator, but the last author of a new chat is "sistema": nobody has written in it
    // yet.
    EXPECT_EQ(campo(*d, db::FieldPath{"ultimoAutorUid"}), Value("sistema"));
    EXPECT_EQ(d->get("solicitudEstado"), nullptr);
    // The members are stored in uid order, not with the creator first. Ana's uid comes from
    // signing in, so the test compares it to find which of the two goes first.
    const QStringList orden = ana < "bea" ? QStringList{ana, "bea"} : QStringList{"bea", ana};
    EXPECT_EQ(campo(*d, db::FieldPath{"miembros"}),
              Value(db::Array{Value(orden[0].toStdString()), Value(orden[1].toStdString())}));

    // Found again: no second write.
    ASSERT_TRUE(e.escribir(chatRuta(esperado), d->fields().with(db::FieldPath{"marca"}, Value(1))));
    EXPECT_EQ(QCoro::waitFor(store->crearDirecto("bea", "Bea", "Ana")).value_or(""), esperado);
    EXPECT_EQ(campo(*e.leer(chatRuta(esperado)), db::FieldPath{"marca"}), Value(1));

    // A name that reads "sin nombre" is not copied; the map is still written.
    const auto dani = QCoro::waitFor(store->crearDirecto("dani", "Sin Nombre", ""));
    ASSERT_TRUE(dani.has_value());
    d = e.leer(chatRuta(*dani));
    // Both checks are needed: the entry for dani is missing, yet `nombres` is an existing map and
    // not an absent field.
    EXPECT_EQ(d->get(db::FieldPath{"nombres", "dani"}), nullptr);
    EXPECT_TRUE(campo(*d, db::FieldPath{"nombres"}).isMap());

    // Oneself: nothing to open, no error to show.
    EXPECT_FALSE(QCoro::waitFor(store->crearDirecto(ana, "Ana", "Ana")).has_value());
    EXPECT_FALSE(store->ultimoDirectoError().has_value());
    EXPECT_FALSE(store->ultimoDirectoBloqueadoPorNivel());
}

namespace {

// The level rule and the request fallback on an in-memory service whose rule
// the test sets (everyone may read every privacy document there).
struct Directos : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    // Counts chat writes from inside the rules set in RechazoLlevaASolicitud. It is a member
    // because those rules reach it through `this` when the server calls them.
    int escriturasChat = 0;

    // A failed ASSERT leaves only this helper: the failure is recorded, but the test that called
    // it goes on.
    void poner(const std::string &ruta, Value v)
    {
        ASSERT_TRUE(resultado(base.document(ruta).set(std::move(v))).ok());
    }
    // Calls the static function directly, without a store, so the result shows its kind (opened,
    // blocked or failed) and not just an optional id.
    ChatStore::ResultadoDirecto abrir(const std::string &col, const QString &otro)
    {
        return QCoro::waitFor(ChatStore::abrirDirecto(base.collection(col), "ana", otro, "Otro", "Ana"));
    }
    // A read that fails and a document that does not exist both give an empty result.
    std::optional<db::Document> doc(const std::string &ruta)
    {
        auto r = resultado(base.document(ruta).get());
        return r.ok() && r->exists() ? r->document() : std::nullopt;
    }
};

} // namespace

// A uid with a dot stays one key of the mark maps.
TEST_F(Directos, UnUidConPuntoEsUnaSolaClaveDeLasMarcas)
{
    poner("empresas/e1/chats/c1", Value::map({{"titulo", "Uno"}}));
    ChatStore store(base);
    store.start("e1", "ana.perez");
    store.toggleMarca("c1", "fijadoPor", false);
    ASSERT_TRUE(esperarQue([&] {
        const auto d = doc("empresas/e1/chats/c1");
        return d && d->get("fijadoPor");
    }));
    // Split at the dot, the uid would give the nested map {"ana": {"perez": true}}; it must stay
    // the single key "ana.perez".
    EXPECT_EQ(*doc("empresas/e1/chats/c1")->get("fijadoPor"), Value::map({{"ana.perez", true}}));
    store.toggleMarca("c1", "fijadoPor", true);
    ASSERT_TRUE(esperarQue([&] {
        const auto d = doc("empresas/e1/chats/c1");
        return d && d->get("fijadoPor") && d->get("fijadoPor")->size() == 0;
    }));
    store.stop();
}

TEST_F(Directos, NivelesYPoliticas)
{
    // Ana has level 5, and a lower number is a higher rank: the other person's policy counts for
    // levels 1 and 2, but not for 5 or 9.
    poner("empresas/e1/usuarios/ana", Value::map({{"nivel", 5}}));
    // Each row has a uid of its own, so the person, privacy and chat documents of one row cannot
    // affect the next. Rows that differ only in policy or level show which of the two decides.
    const struct {
        const char *nombre;
        const char *otro;
        Value nivel;          // the other's level (null: none)
        const char *politica; // the other's nivelMenor ("" none)
        const char *resultado;   // "abierto", "solicitud", "bloqueado"
    } casos[] = {
        {"superior pide solicitud", "b1", Value(2), "solicitud", "solicitud"},
        {"superior bloquea", "b2", Value(1), "bloquear", "bloqueado"},
        {"superior permite", "b3", Value(1), "permitir", "abierto"},
        {"política con mayúscula", "b4", Value(1), "Bloquear", "abierto"},
        {"inferior bloquea pero no aplica", "b5", Value(9), "bloquear", "abierto"},
        {"mismo nivel", "b6", Value(5), "bloquear", "abierto"},
        {"sin nivel", "b7", Value(), "bloquear", "abierto"},
        {"nivel no entero", "b8", Value("1"), "bloquear", "abierto"},
    };
    // Two rows traced: b1 has level 2, above Ana's 5, and asks for requests, so the chat opens
    // with a pending one. b4 has level 1, but "Bloquear" with a capital is not a known policy, so
    // the chat opens plainly.
    for (const auto &c : casos) {
        // For a null level no person document is written at all. The text "1" of b8 is written as
        // it stands, and must not be read as the number 1.
        if (!c.nivel.isNull())
            poner(std::string("empresas/e1/usuarios/") + c.otro, Value::map({{"nivel", c.nivel}}));
        if (*c.politica)
            poner(std::string("privacidad/") + c.otro, Value::map({{"nivelMenor", c.politica}}));
        const auto r = abrir("empresas/e1/chats", c.otro);
        const std::string ruta = "empresas/e1/chats/" + TaDirectoPlan::id("ana", c.otro).toStdString();
        const std::string esperado = c.resultado;
        if (esperado == "bloqueado") {
            EXPECT_TRUE(std::holds_alternative<ChatStore::BloqueadoPorNivel>(r)) << c.nombre;
            // Being blocked must leave nothing behind, not even an empty chat.
            EXPECT_FALSE(doc(ruta)) << c.nombre;
            continue;
        }
        // A request also counts as opened: the chat exists, and only its `solicitudEstado` tells
        // it from a plain one.
        ASSERT_TRUE(std::holds_alternative<ChatStore::Abierto>(r)) << c.nombre;
        const auto d = doc(ruta);
        ASSERT_TRUE(d) << c.nombre;
        const Value *estado = d->get("solicitudEstado");
        if (esperado == "solicitud") {
            EXPECT_TRUE(estado && *estado == Value("pendiente")) << c.nombre;
            EXPECT_EQ(*d->get("solicitudMotivo"), Value("nivel")) << c.nombre;
        } else {
            EXPECT_EQ(estado, nullptr) << c.nombre;
        }
    }
}

TEST_F(Directos, RechazoLlevaASolicitud)
{
    // The first write to a chat of a connection is refused; the second carries a request.
    servidor.fijarRegla([this](const std::string &, const db::Path &p, bool escritura) -> std::optional<db::Error> {
        // The order of the conditions matters: the counter goes up only for writes below
        // "conexiones/". The first one sees 0 and is refused; the second sees 1 and passes.
        if (escritura && p.toString().rfind("conexiones/", 0) == 0 && escriturasChat++ == 0)
            return db::Error(db::Code::PermissionDenied);
        return std::nullopt;
    });
    const auto r = abrir("conexiones/k1/chats", "bea");
    ASSERT_TRUE(std::holds_alternative<ChatStore::Abierto>(r));
    const auto d = doc("conexiones/k1/chats/dm_ana_bea");
    ASSERT_TRUE(d);
    // The reason is "desconocido" and not "nivel": this request comes from the refusal, not from
    // comparing levels.
    EXPECT_EQ(*d->get("solicitudMotivo"), Value("desconocido"));
    EXPECT_EQ(*d->get("solicitudEstado"), Value("pendiente"));

    // Refused both times: the sentence, and no third write.
    escriturasChat = -100;
    servidor.fijarRegla([this](const std::string &, const db::Path &p, bool escritura) -> std::optional<db::Error> {
        if (escritura && p.toString().find("dm_ana_carl") != std::string::npos) {
            ++escriturasChat;
            return db::Error(db::Code::PermissionDenied);
        }
        return std::nullopt;
    });
    const auto r2 = abrir("empresas/e1/chats", "carl");
    ASSERT_TRUE(std::holds_alternative<ChatStore::Fallo>(r2));
    EXPECT_EQ(std::get<ChatStore::Fallo>(r2).mensaje, QStringLiteral("No se pudo abrir la conversación con esta persona."));
    EXPECT_EQ(escriturasChat, -98);
}

// The same choices against the real service's rules. Inside the company the app reads
// the levels first and the service agrees with it; between connected companies the app
// has no rule of its own, and the service's refusal of a plain chat to someone who does
// not accept strangers turns into a contact request.
TEST(DirectosServicio, LaPrivacidadDelOtroLaHaceCumplirElServicio)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    // Makes a person document in which only the level varies between people.
    const auto ficha = [](int nivel) { return Value::map({{"nombre", "X"}, {"nivel", nivel}}); };
    // Against Ana's 5, jefe (1) and pres (0) rank higher and par (5) is her equal, so the blocking
    // policy of par must have no effect.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), ficha(5)));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/jefe", ficha(1)));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/pres", ficha(0)));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/par", ficha(5)));
    ASSERT_TRUE(e.escribir("privacidad/jefe", Value::map({{"nivelMenor", "solicitud"}})));
    ASSERT_TRUE(e.escribir("privacidad/pres", Value::map({{"nivelMenor", "bloquear"}})));
    ASSERT_TRUE(e.escribir("privacidad/par", Value::map({{"nivelMenor", "bloquear"}})));
    // rita refuses strangers, while olga has no privacy document and so counts as accepting them.
    // Neither has a person document in e1, since they are met only through the connection.
    ASSERT_TRUE(e.escribir("privacidad/rita", Value::map({{"aceptaDesconocidos", false}})));
    // The connection k1 joins Ana's company (its document is the server's).
    ASSERT_TRUE(e.escribir("conexiones/k1", Value::map({{"empresas", Value::array({Value("e1"), Value("e2")})}})));

    const struct {
        const char *nombre;
        const char *col;
        const char *otro;
        const char *resultado;   // "abierto", "solicitud", "bloqueado"
        const char *motivo;      // of the request
    } casos[] = {
        {"superior que pide solicitud", "empresas/e1/chats", "jefe", "solicitud", "nivel"},
        {"superior que bloquea", "empresas/e1/chats", "pres", "bloqueado", ""},
        {"mismo nivel", "empresas/e1/chats", "par", "abierto", ""},
        {"no acepta desconocidos", "conexiones/k1/chats", "rita", "solicitud", "desconocido"},
        {"los acepta", "conexiones/k1/chats", "olga", "abierto", ""},
    };
    for (const auto &c : casos) {
        // The same static function as in Directos, but on Ana's signed-in connection, so the
        // service's own rules decide whether each write passes.
        const auto r = QCoro::waitFor(ChatStore::abrirDirecto(e.db->collection(c.col), ana, c.otro, "Otro", "Ana"));
        const std::string ruta = std::string(c.col) + "/" + TaDirectoPlan::id(ana, c.otro).toStdString();
        const auto d = e.leer(ruta);
        const std::string esperado = c.resultado;
        if (esperado == "bloqueado") {
            EXPECT_TRUE(std::holds_alternative<ChatStore::BloqueadoPorNivel>(r)) << c.nombre;
            EXPECT_FALSE(d) << c.nombre;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ChatStore::Abierto>(r)) << c.nombre;
        ASSERT_TRUE(d) << c.nombre;
        const Value *estado = d->get("solicitudEstado");
        if (esperado == "solicitud") {
            EXPECT_TRUE(estado && *estado == Value("pendiente")) << c.nombre;
            // The pointer is tested before it is followed, so a missing reason fails this row with
            // its name instead of ending the whole run.
            EXPECT_TRUE(d->get("solicitudMotivo") && *d->get("solicitudMotivo") == Value(c.motivo)) << c.nombre;
            EXPECT_TRUE(d->get("solicitudDe") && *d->get("solicitudDe") == Value(ana.toStdString())) << c.nombre;
        } else {
            EXPECT_EQ(estado, nullptr) << c.nombre;
        }
    }

    // The person who asked cannot accept his own request.
    const std::string pedido = "conexiones/k1/chats/" + TaDirectoPlan::id(ana, "rita").toStdString();
    // The update goes straight to the database, past the store, so the refusal can only come from
    // the service.
    const db::Status aceptar =
        resultado(e.db->document(pedido).update({{db::FieldPath{"solicitudEstado"}, "aceptada"}}));
    // A status that is ok has no error to ask for, so 0 takes its place in the comparison.
    EXPECT_EQ(aceptar.ok() ? 0 : int(aceptar.error().code()), int(db::Code::PermissionDenied));
    EXPECT_EQ(*e.leer(pedido)->get("solicitudEstado"), Value("pendiente"));
}

TEST(TaPrivacidad, LeeConRespaldoPermisivo)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    db::Database &base = *e.db;
    // With no uid there is nobody whose settings could be read, and the answer is the permissive
    // one.
    EXPECT_TRUE(QCoro::waitFor(TaPrivacidad::aceptaDesconocidos(base, "")));
    // Ana has no privacy document yet, so this is the value for a missing one.
    EXPECT_EQ(QCoro::waitFor(TaPrivacidad::nivelMenor(base, ana)), QStringLiteral("permitir"));

    TaPrivacidad::poner(base, false, ana);
    TaPrivacidad::ponerNivelMenor(base, "Bloquear", ana);   // refused: not one of the three
    TaPrivacidad::ponerNivelMenor(base, "solicitud", ana);
    // Neither setter is awaited, so the test polls until both fields are there. Finding them
    // together also shows that writing the level policy does not wipe the setting written before
    // it.
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("privacidad/" + ana.toStdString());
        return d && d->get("nivelMenor") && d->get("aceptaDesconocidos");
    }));
    EXPECT_FALSE(QCoro::waitFor(TaPrivacidad::aceptaDesconocidos(base, ana)));
    EXPECT_EQ(QCoro::waitFor(TaPrivacidad::nivelMenor(base, ana)), QStringLiteral("solicitud"));

    // Written past the setters, to store values they would not produce: a policy with a capital,
    // and the text "no" where a boolean belongs. Both must read as permissive, so "no" does not
    // count as a refusal.
    ASSERT_TRUE(e.escribir("privacidad/" + ana.toStdString(), Value::map({{"nivelMenor", "Bloquear"}, {"aceptaDesconocidos", "no"}})));
    EXPECT_EQ(QCoro::waitFor(TaPrivacidad::nivelMenor(base, ana)), QStringLiteral("permitir"));
    EXPECT_TRUE(QCoro::waitFor(TaPrivacidad::aceptaDesconocidos(base, ana)));
    // Another person's settings cannot be read: the permissive value.
    EXPECT_EQ(QCoro::waitFor(TaPrivacidad::nivelMenor(base, "otro")), QStringLiteral("permitir"));
    // The uids are put in order before they are joined: "b7" and "a3" give "dm_a3_b7", so the two
    // people reach the same chat whichever of them opens it.
    EXPECT_EQ(TaDirectoPlan::id("b7", "a3"), QStringLiteral("dm_a3_b7"));
}
