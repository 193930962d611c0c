// The feed's area model: its stores started and stopped together against the real service, the
// screens' state, the derived subtitle, rights, recognitions and the filtered wall.
#include "feed/FeedBloqueosStore.h"
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPermisosStore.h"
#include "feed/FeedStore.h"

#include "EntornoMuro.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using db::Value;

namespace {

// Builds an immutable post for the filter table. With no minute, ts stays empty, and f runs last
// so that a row can override a default such as the author.
FeedPostPtr post(const char *id, std::optional<int> minuto, std::function<void(FeedPost &)> f = {})
{
    FeedPost p;
    p.id = QString::fromLatin1(id);
    p.autorUid = QStringLiteral("otro");
    // Minutes count from one fixed instant, so minute 9 gives 1700000540 and the order between
    // posts never depends on the clock.
    if (minuto)
        p.ts = QDateTime::fromSecsSinceEpoch(1700000000 + *minuto * 60, Qt::UTC);
    // Calling an empty std::function throws, hence the check for rows that pass no f.
    if (f)
        f(p);
    return std::make_shared<const FeedPost>(p);
}

// Reduces a result to its ids in order, so one comparison covers which posts remain and how they
// are sorted, and a failure prints readable names.
QStringList ids(const QList<FeedPostPtr> &l)
{
    QStringList r;
    for (const FeedPostPtr &p : l)
        r << p->id;
    return r;
}

} // namespace

TEST(FeedFiltros, FiltrosBusquedaYOrden)
{
    // The viewer is "yo". "bloqueado" and "para-otros" appear in no expected list: one has a
    // blocked author, the other is addressed only to "x". "mio" has no time and stands before
    // "noticia" here, so even the recent order has to move it.
    const QList<FeedPostPtr> muro = {
        post("fijo-viejo", 1, [](FeedPost &p) { p.fijada = true; }),
        post("comunicado", 9, [](FeedPost &p) { p.esComunicado = true; }),
        post("leido", 8, [](FeedPost &p) { p.esComunicado = true; p.lecturas = {QStringLiteral("yo")}; }),
        post("foto-subiendo", 7, [](FeedPost &p) { p.subiendo = true; p.comentarios = 3; }),
        post("bloqueado", 6, [](FeedPost &p) { p.autorUid = QStringLiteral("malo"); }),
        post("para-otros", 5, [](FeedPost &p) { p.audienciaTipo = QStringLiteral("personas"); p.audienciaUids = {QStringLiteral("x")}; }),
        post("para-mi", 4, [](FeedPost &p) { p.audienciaTipo = QStringLiteral("personas"); p.audienciaUids = {QStringLiteral("yo")}; p.comentarios = 3; }),
        post("mio", std::nullopt, [](FeedPost &p) { p.autorUid = QStringLiteral("yo"); p.titulo = QStringLiteral("Informe Anual"); p.comentarios = 3; }),
        post("noticia", 3, [](FeedPost &p) { p.tipo = QStringLiteral("noticia"); p.likes = {{QStringLiteral("a"), QStringLiteral("👍")}}; }),
    };
    // Saved posts come in as a list of their own. No post in muro is marked as saved, so
    // "guardado-viejo" can only be found by reading this list, and the blocked author must be
    // dropped from it too.
    const QList<FeedPostPtr> guardados = {post("guardado-viejo", 0, [](FeedPost &p) { p.guardados = {QStringLiteral("yo")}; }),
                                          post("guardado-bloqueado", 0, [](FeedPost &p) { p.autorUid = QStringLiteral("malo"); })};
    const QSet<QString> bloqueados = {QStringLiteral("malo")};
    struct Caso {
        const char *nombre;
        // A filter looks at the viewer's own state: "leido" is a comunicado as well, but "yo" is
        // among its readers, so sinConfirmar leaves only "comunicado". conFoto accepts a post that
        // is still uploading and has no address yet.
        FeedFiltro filtro;
        // The pinned post leads in all four orders, even with no comments or likes. By comments,
        // three posts tie at 3 and fall back to time: minute 7, minute 4, then "mio" with none.
        // The posts with 0 follow at minutes 9, 8 and 3.
        FeedOrden orden;
        // The text is trimmed and compared without case, then matched as one phrase: "informe
        // anual" finds "Informe Anual", while "anual informe" finds nothing. Spaces alone count as
        // no search.
        QString busqueda;
        QStringList esperado;
    } casos[] = {
        {"todo, recientes", FeedFiltro::todo, FeedOrden::recientes, {},
         {"fijo-viejo", "comunicado", "leido", "foto-subiendo", "para-mi", "noticia", "mio"}},
        {"antiguas: fijado arriba, sin hora al final", FeedFiltro::todo, FeedOrden::antiguas, {},
         {"fijo-viejo", "noticia", "para-mi", "foto-subiendo", "leido", "comunicado", "mio"}},
        {"comentadas: empates por hora, sin hora detrás", FeedFiltro::todo, FeedOrden::comentadas, {},
         {"fijo-viejo", "foto-subiendo", "para-mi", "mio", "comunicado", "leido", "noticia"}},
        {"reaccionadas", FeedFiltro::todo, FeedOrden::reaccionadas, {},
         {"fijo-viejo", "noticia", "comunicado", "leido", "foto-subiendo", "para-mi", "mio"}},
        {"sin confirmar", FeedFiltro::sinConfirmar, FeedOrden::recientes, {}, {"comunicado"}},
        {"con foto", FeedFiltro::conFoto, FeedOrden::recientes, {}, {"foto-subiendo"}},
        {"dirigidas", FeedFiltro::dirigidas, FeedOrden::recientes, {}, {"para-mi"}},
        {"guardados, del otro lado", FeedFiltro::guardados, FeedOrden::recientes, {}, {"guardado-viejo"}},
        {"míos", FeedFiltro::mios, FeedOrden::recientes, {}, {"mio"}},
        {"noticias", FeedFiltro::noticias, FeedOrden::recientes, {}, {"noticia"}},
        {"búsqueda recortada y sin mayúsculas", FeedFiltro::todo, FeedOrden::recientes, QStringLiteral(" \tinforme anual "), {"mio"}},
        {"búsqueda de solo espacios", FeedFiltro::mios, FeedOrden::recientes, QStringLiteral("   "), {"mio"}},
        {"búsqueda con palabras al revés", FeedFiltro::todo, FeedOrden::recientes, QStringLiteral("anual informe"), {}},
    };
    // The lists and the blocked set go in by address, so they must outlive the call. The row name
    // is printed because the rows share this one line.
    for (const Caso &c : casos)
        EXPECT_EQ(ids(feedFiltrar({&muro, &guardados, &bloqueados, QStringLiteral("yo"), c.busqueda, c.filtro, c.orden})), c.esperado)
            << c.nombre;
    EXPECT_EQ(feedFiltroDe(QStringLiteral("sinConfirmar")), FeedFiltro::sinConfirmar);
    // Filter ids are case sensitive, and an unknown one gives an empty optional rather than a
    // default filter.
    EXPECT_FALSE(feedFiltroDe(QStringLiteral("Todo")));
    EXPECT_EQ(feedOrdenDe(QStringLiteral("comentadas")), FeedOrden::comentadas);
    // Round trip over the table of filters: an id that is written one way and read another would
    // fail here.
    for (FeedFiltro f : kFeedFiltros)
        EXPECT_EQ(feedFiltroDe(feedIdFiltro(f)), f);
}

// One long scenario whose steps build on each other: Beto's model watches while Ana's client
// writes, so moving a step changes the counts expected further down.
TEST_F(EntornoMuro, ModeloDelFeed)
{
    // A model that was never started must already answer with usable defaults, since a screen can
    // ask before any company is set.
    FeedModelo nuevo(*dbBeto);
    EXPECT_EQ(nuevo.subtitulo(), QStringLiteral("0 publicaciones"));
    EXPECT_FALSE(nuevo.seleccionado());
    EXPECT_TRUE(nuevo.permisos().puedo(FeedPermiso::publicarMuro));
    EXPECT_FALSE(nuevo.permisos().puedo(FeedPermiso::moderarMuro));
    nuevo.reintentar();   // no company yet: nothing
    EXPECT_TRUE(nuevo.empresaId().isEmpty());

    FeedModelo m(*dbBeto);
    int fabricadas = 0;
    // The factory only counts its calls. A null uploader is enough because no photo is published
    // here.
    m.fijarSubidas([&fabricadas]() -> std::shared_ptr<SubidaMedios> {
        ++fabricadas;
        return nullptr;
    });
    // Both factories are called just below, and calling an empty std::function would throw, so the
    // test stops here if either is missing.
    ASSERT_TRUE(m.store().fabricaSubida && m.historias().fabricaSubida);
    m.store().fabricaSubida();
    m.historias().fabricaSubida();
    EXPECT_EQ(fabricadas, 2) << "both photo publishers get the window's uploads";
    m.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
    // Ana publishes through a store on her own connection, so what m shows has to arrive through
    // its listeners.
    FeedStore muroAna(*dbAna);
    muroAna.start(QStringLiteral("e1"), ana);
    ASSERT_TRUE(esperarQue([&] { return !muroAna.cargando() && !muroAna.empresaNombre().isEmpty(); }));
    FeedNuevaPublicacionDatos d;
    d.texto = QStringLiteral("Hola equipo");
    muroAna.crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    // The same data object is reused, so only the text and the type differ from the first post.
    // This second one is the comunicado that the subtitle counts as unconfirmed.
    d.texto = QStringLiteral("Reunión el viernes");
    d.tipo = QStringLiteral("comunicado");
    muroAna.crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return m.filtrados().size() == 2; }));
    EXPECT_EQ(m.subtitulo(), QStringLiteral("2 publicaciones · 1 sin confirmar"));
    muroAna.reconocer(beto, QStringLiteral("Beto Gil"), QStringLiteral("ayuda"), QStringLiteral("Gracias"), ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return m.reconocimientosVisibles().size() == 1; }));
    // The search also runs over recognitions, trimmed and without case: "  BETO " still finds the
    // one given to Beto Gil.
    m.ponerBusqueda(QStringLiteral("  BETO "));
    EXPECT_EQ(m.reconocimientosVisibles().size(), 1);
    m.ponerBusqueda(QString());

    // Selecting, then another company: the selection goes, the filter stays.
    const FeedPost primero = *m.filtrados().last();
    // primero is a copy, not a reference into the list, so it can still be compared after m
    // rebuilds its results. verEnMuro sets both the selection and the post to scroll to.
    m.verEnMuro(primero);
    EXPECT_EQ(m.seleccionado()->id, primero.id);
    EXPECT_EQ(m.irA(), primero.id);
    m.ponerFiltro(FeedFiltro::comunicados);
    EXPECT_EQ(m.filtrados().size(), 1);
    m.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
    EXPECT_EQ(m.selId(), primero.id) << "the same company keeps the selection";
    // A story and a culture section are selected as well, so that the checks after the change of
    // company don't pass on values that were empty all along.
    m.ponerSelHistoria(QStringLiteral("h"));
    m.ponerSelCultura(FeedCulturaSeccion::animo);
    m.iniciar(QStringLiteral("e2"), beto, QStringLiteral("Beto Gil"));
    EXPECT_FALSE(m.selId());
    EXPECT_FALSE(m.selHistoria());
    EXPECT_FALSE(m.selCultura());
    EXPECT_EQ(m.filtro(), FeedFiltro::comunicados);
    // Back in the first company the store reaches 3 posts: the two published ones and the
    // recognition, which is kept as a post too.
    m.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return m.store().posts().size() == 3; }));

    // Blocking Ana hides her posts and recognitions.
    m.ponerFiltro(FeedFiltro::todo);
    m.bloqueos().bloquear(ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return m.filtrados().isEmpty(); }));
    EXPECT_TRUE(m.reconocimientosVisibles().isEmpty());
    // Only the first 15 characters, exactly "0 publicaciones", are compared, which leaves open
    // whatever the subtitle adds after them.
    EXPECT_EQ(m.subtitulo().left(15), QStringLiteral("0 publicaciones"));

    // Saved posts toggle, from the culture section.
    m.ponerSeccion(FeedSeccion::cultura);
    EXPECT_EQ(m.subtitulo(), QStringLiteral("Reconocimientos, celebraciones y ánimo"));
    m.alternarGuardados();
    EXPECT_EQ(m.seccion(), FeedSeccion::muro);
    EXPECT_EQ(m.filtro(), FeedFiltro::guardados);
    m.alternarGuardados();
    EXPECT_EQ(m.filtro(), FeedFiltro::todo);

    // Rights follow the company's document and the member's position.
    ASSERT_TRUE(resultado(dbAna->document("empresas/e1/config/permisos")
                              .set(Value::map({{"puestos", Value::map({{"jefe", Value::map({{"moderarMuro", Value(true)}})}})}})))
                    .ok());
    // Beto stays a plain "miembro", so the right to moderate can only reach him through the
    // position "jefe" named in both documents.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(),
                           Value::map({{"nombre", Value("Beto Gil")}, {"rol", Value("miembro")}, {"puestoId", Value("jefe")}})));
    ASSERT_TRUE(esperarQue([&] { return m.permisos().puedo(FeedPermiso::moderarMuro); }));

    m.detener();
    // The version is read after stopping, so anything that arrived earlier is already counted in
    // it.
    const qint64 v = m.store().version();
    muroAna.crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    // Something that must not happen can't be waited for with a condition, so the test lets a
    // fixed time pass.
    girar(300);
    EXPECT_EQ(m.store().version(), v) << "stopped: nothing arrives";
    EXPECT_EQ(m.store().posts().size(), 3) << "what was published stays";
}
