// The wall store against a real service with two members: what one writes reaches the other's
// wall live, newest first, a page at a time; saved posts, the index, announcements to confirm,
// and the actions on a post.
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPulsoStore.h"
#include "feed/FeedStore.h"
#include "model/personas/DirectorioMiembros.h"

#include "EntornoMuro.h"

#include "model/LectorCampos.h"

#include <gtest/gtest.h>

#include <functional>

using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

struct Muro : EntornoMuro {
    std::unique_ptr<FeedStore> deAna, deBeto;

    void SetUp() override
    {
        EntornoMuro::SetUp();
        deAna = std::make_unique<FeedStore>(*dbAna);
        deBeto = std::make_unique<FeedStore>(*dbBeto);
        deAna->start(QStringLiteral("e1"), ana);
        deBeto->start(QStringLiteral("e1"), beto);
        ASSERT_TRUE(esperarQue([&] { return !deAna->cargando() && !deBeto->cargando(); }));
    }
    // A post written by the service, `segundos` after the epoch.
    void ponerPost(const std::string &id, qint64 segundos, db::MapEntries extra = {})
    {
        extra.emplace_back("ts", Value(db::Timestamp{segundos, 0}));
        if (std::none_of(extra.begin(), extra.end(), [](const auto &kv) { return kv.first == "autorUid"; }))
            extra.emplace_back("autorUid", Value(ana.toStdString()));
        extra.emplace_back("contenido", Value("post " + id));
        ASSERT_TRUE(e.escribir(post(id), Value(std::move(extra))));
    }
    static QStringList ids(const QList<FeedPostPtr> &l)
    {
        QStringList r;
        for (const FeedPostPtr &p : l)
            r.append(p->id);
        return r;
    }
    // Writes like an app does: a new post of `db`'s user.
    Value nuevoPost(const QString &autorUid, const char *texto, bool comunicado = false)
    {
        return Value::map({{"autorUid", Value(autorUid.toStdString())},
                           {"autor", Value("Ana Ruiz")},
                           {"contenido", Value(texto)},
                           {"esComunicado", Value(comunicado)},
                           {"comentarios", Value(0)}});
    }
};

} // namespace

TEST_F(Muro, UnPostDeAnaLlegaEnVivoAlMuroDeBetoYElMasNuevoVaPrimero)
{
    ponerPost("viejo", 100);
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts().size() == 1; }));
    db::FieldInputs campos{{FieldPath::field("autorUid"), Value(ana.toStdString())},
                           {FieldPath::field("autor"), Value("Ana Ruiz")},
                           {FieldPath::field("contenido"), Value("Hola equipo")},
                           {FieldPath::field("ts"), FieldValue::serverTimestamp()}};
    ASSERT_TRUE(resultado(dbAna->document(post("nuevo")).set(campos)).ok());
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts().size() == 2 && deBeto->posts()[0]->ts.has_value(); }));
    EXPECT_EQ(ids(deBeto->posts()), (QStringList{"nuevo", "viejo"}));
    EXPECT_EQ(deBeto->posts()[0]->contenido, QStringLiteral("Hola equipo"));
    EXPECT_EQ(deBeto->posts()[0]->autor, QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(deBeto->porId(QStringLiteral("nuevo"))->contenido, QStringLiteral("Hola equipo"));
    EXPECT_EQ(deBeto->empresaNombre(), QStringLiteral("Norte"));
}

TEST_F(Muro, VeinticincoPorPaginaYCargarMasAgrandaLaVentana)
{
    for (int i = 0; i < 26; ++i)
        ponerPost("p" + std::to_string(100 + i), 1000 + i);
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts().size() == 25; }));
    EXPECT_TRUE(deBeto->hayMas());
    EXPECT_EQ(deBeto->posts().first()->id, QStringLiteral("p125"));
    EXPECT_EQ(deBeto->posts().last()->id, QStringLiteral("p101"));

    deBeto->cargarMas();
    EXPECT_TRUE(deBeto->cargandoMas());
    EXPECT_EQ(deBeto->limite(), 50);
    deBeto->cargarMas();   // already loading: nothing
    EXPECT_EQ(deBeto->limite(), 50);
    ASSERT_TRUE(esperarQue([&] { return !deBeto->cargandoMas(); }));
    EXPECT_EQ(deBeto->posts().size(), 26);
    EXPECT_FALSE(deBeto->hayMas());
    EXPECT_EQ(deBeto->posts().last()->id, QStringLiteral("p100"));
    deBeto->cargarMas();   // nothing more
    EXPECT_EQ(deBeto->limite(), 50);

    // The same company and user keep the grown window; another user starts at one page.
    deBeto->start(QStringLiteral("e1"), beto);
    EXPECT_EQ(deBeto->limite(), 50);
    deBeto->start(QStringLiteral("e1"), ana);
    EXPECT_EQ(deBeto->limite(), 25);
    deBeto->stop();
    deBeto->cargarMas();
    EXPECT_EQ(deBeto->limite(), 25);
}

// A wider window is a new listener whose first delivery maps every post again: the posts already
// shown keep their records, so nothing worked out from them (a card's layout) is done twice.
TEST_F(Muro, CargarMasConservaLosPostsQueYaTenia)
{
    for (int i = 0; i < 30; ++i)
        ponerPost("p" + std::to_string(100 + i), 1000 + i);
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts().size() == 25; }));
    const QList<FeedPostPtr> antes = deBeto->posts();

    deBeto->cargarMas();
    ASSERT_TRUE(esperarQue([&] { return !deBeto->cargandoMas() && deBeto->posts().size() == 30; }));
    for (const FeedPostPtr &p : antes) {
        const FeedPostPtr ahora = deBeto->porId(p->id);
        ASSERT_NE(ahora, nullptr) << p->id.toStdString();
        EXPECT_EQ(ahora.get(), p.get()) << p->id.toStdString();
    }

    // A post that changed is taken anew.
    ASSERT_TRUE(e.escribir(post("p120"), Value::map({{"ts", Value(db::Timestamp{1020, 0})},
                                                      {"autorUid", Value(ana.toStdString())},
                                                      {"contenido", Value("editado")}})));
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = deBeto->porId(QStringLiteral("p120"));
        return p && p->contenido == QStringLiteral("editado");
    }));
    EXPECT_NE(deBeto->porId(QStringLiteral("p120")).get(), antes.at(9).get());
    EXPECT_EQ(antes.at(9)->id, QStringLiteral("p120"));
}

// Each page deeper is a wider listener delivering the whole window again: only the posts the
// store has not seen in that version are mapped, so a page costs its own posts at any depth; a
// post that changed is mapped again.
TEST_F(Muro, CadaPaginaMapeaSoloSusPostsNuevos)
{
    for (int i = 0; i < 80; ++i)
        ponerPost("p" + std::to_string(100 + i), 1000 + i);
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts().size() == 25 && deBeto->posts().front()->id == QStringLiteral("p179"); }));
    // A store that listened while the posts were written saw each one in its first page for a
    // while, and keeps its record: a new one sees only the 25 of its page.
    deBeto = std::make_unique<FeedStore>(*dbBeto);
    deBeto->start(QStringLiteral("e1"), beto);
    ASSERT_TRUE(esperarQue([&] { return !deBeto->cargando() && deBeto->posts().size() == 25; }));
    ASSERT_EQ(deBeto->mapeos(), 25);
    const struct {
        int posts;
        int mapeos;   // mapped by the page's delivery
    } paginas[] = {{50, 25}, {75, 25}, {80, 5}};
    for (const auto &pagina : paginas) {
        SCOPED_TRACE(pagina.posts);
        const int antes = deBeto->mapeos();
        deBeto->cargarMas();
        ASSERT_TRUE(esperarQue([&] { return !deBeto->cargandoMas() && deBeto->posts().size() == pagina.posts; }));
        EXPECT_EQ(deBeto->mapeos() - antes, pagina.mapeos);
    }
    const int antes = deBeto->mapeos();
    ASSERT_TRUE(e.escribir(post("p150"), Value::map({{"ts", Value(db::Timestamp{1050, 0})},
                                                      {"autorUid", Value(ana.toStdString())},
                                                      {"contenido", Value("editado")}})));
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = deBeto->porId(QStringLiteral("p150"));
        return p && p->contenido == QStringLiteral("editado");
    }));
    EXPECT_GE(deBeto->mapeos() - antes, 1);
    EXPECT_EQ(ids(deBeto->posts()).size(), 80);
}

// Started again (its area shown again), the same wall keeps what it shows, and its records,
// until the new listener answers; another company's start empties it at once, and the model's
// filtered wall follows at once (it is keyed by the store's version).
TEST_F(Muro, EmpezarOtraVezElMismoMuroConservaLoQueMuestra)
{
    for (int i = 0; i < 30; ++i)
        ponerPost("p" + std::to_string(100 + i), 1000 + i);
    FeedModelo modelo(*dbBeto);
    FeedStore &s = modelo.store();
    modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return !s.cargando() && s.posts().size() == 25; }));
    s.cargarMas();
    ASSERT_TRUE(esperarQue([&] { return !s.cargandoMas() && s.posts().size() == 30; }));
    const QList<FeedPostPtr> antes = s.posts();
    ASSERT_EQ(modelo.filtrados(), antes);

    modelo.detener();
    modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
    EXPECT_TRUE(s.cargando());
    EXPECT_EQ(s.posts(), antes);
    EXPECT_EQ(modelo.filtrados(), antes);
    EXPECT_EQ(s.porId(QStringLiteral("p105")), antes.at(24));
    ASSERT_TRUE(esperarQue([&] { return !s.cargando(); }));
    EXPECT_EQ(s.posts(), antes) << "the first answer keeps the records that did not change";
    EXPECT_EQ(s.limite(), 50);

    modelo.iniciar(QStringLiteral("e2"), beto, QStringLiteral("Beto Gil"));
    EXPECT_TRUE(s.posts().isEmpty());
    EXPECT_FALSE(s.porId(QStringLiteral("p105")));
    EXPECT_TRUE(modelo.filtrados().isEmpty()) << "nothing of the other company's wall";
    EXPECT_EQ(s.limite(), 25);
}

// The feed shown again: its stores start together and the screens are told once, after them all,
// or not at all when none of them changed; the wall started again as it stopped (the same posts
// and "more", no page on its way, no error) keeps its version, so what is worked out from it is
// not worked out again. Anything else the screens would show differently moves it, and is told.
TEST_F(Muro, EmpezarOtraVezSinNadaNuevoNoAvisaYNoCambiaLaVersion)
{
    for (int i = 0; i < 30; ++i)
        ponerPost("p" + std::to_string(100 + i), 1000 + i);
    // The session's directory of the company, held meanwhile as the app's chats hold it.
    const std::shared_ptr<DirectorioMiembros> directorio = DirectorioMiembros::de(*dbBeto, QStringLiteral("e1"));
    const struct {
        const char *caso;
        std::function<void(FeedStore &)> antesDeParar, trasParar;
        bool mismaVersion;
        int avisos;   // the model's, as the stores start again
    } casos[] = {
        {"como estaba", nullptr, nullptr, true, 0},
        {"la presencia de Ana cambiada mientras",
         nullptr,
         [this, &directorio](FeedStore &) {
             const quint64 revision = directorio->revision();
             ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                                    db::Value::map({{"nombre", db::Value("Ana Ruiz")}, {"rol", db::Value("admin")},
                                                    {"online", db::Value(true)}})));
             ASSERT_TRUE(esperarQue([&] { return directorio->revision() > revision; }));
         },
         true, 0},
        {"una página en camino", [](FeedStore &s) { s.cargarMas(); }, nullptr, false, 1},
        {"recortado tras parar",
         [](FeedStore &s) {
             s.cargarMas();
             ASSERT_TRUE(esperarQue([&] { return !s.cargandoMas() && s.posts().size() == 30; }));
         },
         [](FeedStore &s) { s.recortar(25); }, false, 1},
    };
    for (const auto &c : casos) {
        FeedModelo modelo(*dbBeto);
        FeedStore &s = modelo.store();
        modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
        ASSERT_TRUE(esperarQue([&] { return !s.cargando() && s.posts().size() == 25; })) << c.caso;
        // Every first answer in (the stories and the saved posts come on listens of their own),
        // so that what the wall shows when it stops is what its answers will bring again.
        ASSERT_TRUE(esperarQue([&] {
            return !modelo.historias().cargando() && !modelo.pulso().cargando() && !modelo.pulso().cargandoHistorico()
                   && !modelo.directorio().cargando();
        })) << c.caso;
        girar(200);
        const QList<FeedPostPtr> filtrados = modelo.filtrados();
        if (c.antesDeParar)
            c.antesDeParar(s);
        modelo.detener();
        if (c.trasParar)
            c.trasParar(s);
        const qint64 version = s.version();
        int avisos = 0, delMuroYHistorias = 0;
        QObject::connect(&modelo, &FeedModelo::cambio, [&] { ++avisos; });
        QObject::connect(&s, &FeedStore::cambio, [&] { ++delMuroYHistorias; });
        QObject::connect(&modelo.historias(), &FeedHistoriasStore::cambio, [&] { ++delMuroYHistorias; });
        modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
        EXPECT_EQ(avisos, c.avisos) << c.caso;
        EXPECT_EQ(s.version() == version, c.mismaVersion) << c.caso;
        if (!c.mismaVersion)
            continue;
        EXPECT_EQ(modelo.filtrados(), filtrados) << c.caso;
        // The answers bring the same: nothing was missed, and nothing is told for them (the
        // wall's pages and saved posts, the stories bar: each was a refresh of every screen).
        ASSERT_TRUE(esperarQue([&] { return !s.cargando(); })) << c.caso;
        girar(200);
        EXPECT_EQ(s.posts(), filtrados) << c.caso;
        EXPECT_TRUE(s.hayMas()) << c.caso;
        EXPECT_EQ(delMuroYHistorias, 0) << c.caso;
        EXPECT_EQ(avisos, 0) << c.caso << ": told for the same answers";
    }
    // Another company: emptied, and told so; another name for the same person is told too.
    FeedModelo modelo(*dbBeto);
    modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return !modelo.store().cargando() && !modelo.store().posts().isEmpty(); }));
    modelo.detener();
    int avisos = 0;
    QObject::connect(&modelo, &FeedModelo::cambio, [&] { ++avisos; });
    modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto G."));
    EXPECT_EQ(avisos, 1) << "another name";
    modelo.detener();
    const qint64 version = modelo.store().version();
    modelo.iniciar(QStringLiteral("e2"), beto, QStringLiteral("Beto G."));
    EXPECT_EQ(avisos, 2) << "another company";
    EXPECT_NE(modelo.store().version(), version);
    EXPECT_TRUE(modelo.filtrados().isEmpty());
}

TEST_F(Muro, UnaPaginaJustaDiceQueHayMasYUnaMenosQueNo)
{
    for (int i = 0; i < 25; ++i)
        ponerPost("p" + std::to_string(100 + i), 1000 + i);
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts().size() == 25; }));
    EXPECT_TRUE(deBeto->hayMas());
    ASSERT_TRUE(resultado(dbAna->document(post("p100")).deleteDocument()).ok());
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts().size() == 24; }));
    EXPECT_FALSE(deBeto->hayMas());
    EXPECT_EQ(deBeto->porId(QStringLiteral("p100")), nullptr);
}

TEST_F(Muro, GuardadosIndiceYComunicadosSinConfirmar)
{
    ponerPost("c1", 10, {{"esComunicado", Value(true)},
                         {"lecturas", Value::map({{beto.toStdString(), Value(db::Timestamp{1, 0})},
                                                  {"cris", Value(db::Timestamp{2, 0})}})}});
    ponerPost("c2", 20, {{"esComunicado", Value(true)}});
    ponerPost("r1", 30, {{"esReconocimiento", Value(true)}, {"paraUid", Value(beto.toStdString())}});
    ASSERT_TRUE(esperarQue([&] { return deAna->posts().size() == 3 && deBeto->posts().size() == 3; }));
    EXPECT_EQ(deBeto->noConfirmados(), 1);   // c2 only
    EXPECT_EQ(deAna->noConfirmados(), 2);    // the author is not excluded
    EXPECT_EQ(deAna->sinConfirmar(beto), 1);
    EXPECT_EQ(ids(deBeto->reconocimientos()), QStringList{"r1"});

    // Who confirmed is for the author (and administrators): Beto's copy holds his own entry alone.
    EXPECT_EQ(deBeto->porId(QStringLiteral("c1"))->lecturas, QStringList{beto});
    EXPECT_EQ(deAna->porId(QStringLiteral("c1"))->lecturas.size(), 2);

    // Ana confirms c2: her count drops, and her copy has it.
    deAna->confirmarLectura(*deAna->porId(QStringLiteral("c2")));
    ASSERT_TRUE(esperarQue([&] { return deAna->noConfirmados() == 1; }));
    ASSERT_TRUE(esperarQue([&] { return deAna->porId(QStringLiteral("c2"))->lecturas.contains(ana); }));

    // Beto saves c1: his saved list has it, once in the index; Ana's has none.
    deBeto->alternarGuardado(*deBeto->porId(QStringLiteral("c1")));
    ASSERT_TRUE(esperarQue([&] { return deBeto->guardados().size() == 1; }));
    EXPECT_EQ(deBeto->guardados()[0]->id, QStringLiteral("c1"));
    EXPECT_EQ(deBeto->cuantosPorId(), 3);
    EXPECT_TRUE(deAna->guardados().isEmpty());
    deBeto->alternarGuardado(*deBeto->porId(QStringLiteral("c1")));
    ASSERT_TRUE(esperarQue([&] { return deBeto->guardados().isEmpty(); }));
}

TEST_F(Muro, ReaccionarPoneCambiaYQuitaSoloLaPropia)
{
    ponerPost("p", 10, {{"likes", Value::map({{"otro", Value(true)}})}});
    ASSERT_TRUE(esperarQue([&] { return deAna->posts().size() == 1 && deBeto->posts().size() == 1; }));
    struct Paso {
        const char *emoji;
        std::optional<QString> queda;
    } pasos[] = {{"👍", QStringLiteral("👍")}, {"🔥", QStringLiteral("🔥")}, {"🔥", std::nullopt}};
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.emoji);
        deBeto->reaccionar(*deBeto->porId(QStringLiteral("p")), QString::fromUtf8(p.emoji));
        // Reaches Ana's wall.
        ASSERT_TRUE(esperarQue([&] {
            const FeedPostPtr x = deAna->porId(QStringLiteral("p"));
            return p.queda ? x->likes.value(beto) == *p.queda : !x->likes.contains(beto);
        }));
        ASSERT_TRUE(esperarQue([&] { return deBeto->porId(QStringLiteral("p"))->likes == deAna->porId(QStringLiteral("p"))->likes; }));
        EXPECT_EQ(deAna->porId(QStringLiteral("p"))->likes.value(QStringLiteral("otro")), QStringLiteral("❤️"));
    }
    EXPECT_FALSE(deBeto->errorAccion().has_value());
}

TEST_F(Muro, EditarYReconocer)
{
    ponerPost("p", 10, {{"titulo", Value("Viejo")}});
    ASSERT_TRUE(esperarQue([&] { return deAna->posts().size() == 1; }));
    deAna->editar(*deAna->porId(QStringLiteral("p")), QStringLiteral("  \n "), std::nullopt);   // nothing
    deAna->editar(*deAna->porId(QStringLiteral("p")), QStringLiteral(" Nuevo texto \n"), std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts().size() == 1 && deBeto->posts()[0]->editada; }));
    EXPECT_EQ(deBeto->posts()[0]->contenido, QStringLiteral("Nuevo texto"));
    EXPECT_EQ(deBeto->posts()[0]->titulo, QStringLiteral("Viejo"));
    deAna->editar(*deAna->porId(QStringLiteral("p")), QStringLiteral("Otra"), QStringLiteral("   "));
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts()[0]->contenido == QStringLiteral("Otra"); }));
    EXPECT_TRUE(deBeto->posts()[0]->titulo.isEmpty());

    deAna->reconocer(QString(), QStringLiteral("Beto"), QStringLiteral("Ayuda"), QStringLiteral("x"), ana, QStringLiteral("Ana"));
    deAna->reconocer(beto, QStringLiteral("cuenta"), QStringLiteral("Innovación"), QString(), ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return deBeto->reconocimientos().size() == 1; }));
    const FeedPostPtr r = deBeto->reconocimientos()[0];
    EXPECT_EQ(r->paraUid, beto);
    EXPECT_TRUE(r->paraNombre.isEmpty());
    EXPECT_TRUE(r->contenido.isEmpty());
    EXPECT_EQ(r->tipo, QStringLiteral("normal"));
    EXPECT_EQ(r->puesto, QStringLiteral("Reconocimiento"));
    EXPECT_EQ(r->tipoReconocimiento, QStringLiteral("Innovación"));
    EXPECT_EQ(deBeto->posts().size(), 2);
}

// A photo upload cut off when the app ended left the post "subiendo" for good: the author's
// next start marks it failed (a retry is offered); nobody else's client touches it.
TEST_F(Muro, UnaSubidaQueMurioConLaAppSeMarcaFallidaAlVolver)
{
    ponerPost("foto", 10, {{"subiendo", Value(true)}});
    ponerPost("ajena", 5, {{"subiendo", Value(true)}, {"autorUid", Value("otro")}});
    deAna->start(QStringLiteral("e1"), ana);
    ASSERT_TRUE(esperarQue([&] { return e.leer(post("foto"))->get("falloSubida") != nullptr; }));
    EXPECT_EQ(campo(post("foto"), "subiendo"), Value(false));
    EXPECT_EQ(campo(post("foto"), "falloSubida"), Value(true));
    ASSERT_TRUE(esperarQue([&] { return deBeto->porId(QStringLiteral("foto")) && deBeto->porId(QStringLiteral("foto"))->falloSubida; }));
    girar(100);
    EXPECT_EQ(campo(post("ajena"), "subiendo"), Value(true)) << "solo el autor marca su post";
}

TEST_F(Muro, EliminarBorraElPostConSusComentarios)
{
    ponerPost("p", 10);
    ASSERT_TRUE(e.escribir(post("p") + "/comentarios/c1", Value::map({{"texto", Value("a")}, {"autorUid", Value(beto.toStdString())}})));
    ASSERT_TRUE(esperarQue([&] { return deAna->posts().size() == 1; }));
    deAna->eliminar(*deAna->porId(QStringLiteral("p")));
    ASSERT_TRUE(esperarQue([&] { return deBeto->posts().isEmpty(); }));
    EXPECT_FALSE(e.leer(post("p")).has_value());
    EXPECT_FALSE(e.leer(post("p") + "/comentarios/c1").has_value());
    EXPECT_FALSE(deAna->errorAccion().has_value());
}

TEST_F(Muro, SinEmpezarNoEscribeNada)
{
    FeedStore s(*dbAna);
    FeedPost p;
    p.id = QStringLiteral("x");
    s.reaccionar(p, QStringLiteral("👍"));
    s.alternarFijada(p);
    s.reconocer(beto, QStringLiteral("Beto"), QStringLiteral("Ayuda"), QStringLiteral("x"), ana, QStringLiteral("Ana"));
    girar(100);
    EXPECT_FALSE(e.leer(post("x")).has_value());
    EXPECT_TRUE(s.cargando());
}
