// Stories: grouping for the bar, text and photo stories of one member reaching the other live,
// seen marks, deletion, reports, and what the service refuses.
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedImagenes.h"
#include "feed/FeedPost.h"

#include "EntornoMuro.h"
#include "media/subidas/ColaInterfaces.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// An upload that answers a stored object when told to.
struct SubidaManual : SubidaMedios {
    // The test and the waiting coroutine share this flag: setting it to true is the only thing
    // that lets subir finish.
    bool listo = false;
    // Waits by sleeping 10 ms at a time instead of blocking, so the event loop keeps running and
    // the test can act while the upload is pending. The request is ignored and the result is
    // always a success with a fixed address.
    QCoro::Task<ResultadoSubida> subir(PeticionSubida) override
    {
        while (!listo)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        MedioSubido m;
        m.url = QStringLiteral("https://ejemplo.test/h.jpg");
        co_return ResultadoSubida{m, std::nullopt};
    }
    // A constant, so a test can recognise it when the store reports the photo's progress.
    double fraccion() const override { return 0.5; }
    // Does nothing on purpose of the double: a cancel does not end the wait in subir, which
    // depends on listo alone.
    void cancelar() override {}
    void limpiarTemporales() override {}
};

// Times are minutes after 10:00 UTC: 50 gives 10:50 and 1000 gives 02:40 the next day. A nullopt
// leaves the field unset, which is how the cases without a date or an expiry are built.
FeedHistoria historia(const char *id, const char *autor, std::optional<int> minTs, std::optional<int> minExpira,
                      QStringList vistas = {})
{
    const QDateTime base = QDateTime::fromString(QStringLiteral("2026-03-14T10:00:00Z"), Qt::ISODate);
    FeedHistoria h;
    h.id = QString::fromLatin1(id);
    h.autorUid = QString::fromLatin1(autor);
    h.autor = h.autorReal = h.autorUid;
    if (minTs)
        h.ts = base.addSecs(*minTs * 60);
    if (minExpira)
        h.expira = base.addSecs(*minExpira * 60);
    h.vistas = vistas;
    return h;
}

// Flattens the groups to strings such as "beto:sin-ts,b1,b2", so one comparison checks the order
// of the groups, the order inside each and that nothing extra is there.
QStringList ids(const QList<FeedGrupoHistorias> &g)
{
    QStringList r;
    for (const FeedGrupoHistorias &x : g) {
        QStringList h;
        for (const FeedHistoria &y : x.historias)
            h << y.id;
        r << x.id + u':' + h.join(u',');
    }
    return r;
}

// Two stores on the same company, each over its own member's connection, so what one writes
// reaches the other only through the service. The members dereference dbAna and dbBeto while the
// fixture is being constructed, so the base must have set both by then, not in its SetUp.
struct Historias : EntornoMuro {
    QTemporaryDir carpeta;
    FeedHistoriasStore deAna{*dbAna};
    FeedHistoriasStore deBeto{*dbBeto};
    void SetUp() override
    {
        EntornoMuro::SetUp();
        // Sends the scratch copies to this test's own directory, which goes with the fixture;
        // TearDown puts the setting back for the tests that follow.
        feedFijarCarpetaTemporal(carpeta.filePath(QStringLiteral("tandelo-medios-feed")));
        storage::Storage *s = &e.plataforma->storage();
        auth::Auth *a = e.auth;
        // Each call makes a new upload. The lambda holds plain pointers to the environment's
        // storage and auth, which must outlive any upload made here.
        deAna.fabricaSubida = [s, a] { return std::make_shared<TaSubidaMedios>(*s, a); };
        deAna.start(QStringLiteral("e1"), ana);
        deBeto.start(QStringLiteral("e1"), beto);
        // Both first loads must end before a test body runs; otherwise an empty list could mean
        // "not loaded yet" instead of "no stories".
        ASSERT_TRUE(esperarQue([&] { return !deAna.cargando() && !deBeto.cargando(); }));
    }
    void TearDown() override { feedFijarCarpetaTemporal({}); }
    // Reads error() only when the status failed, so accepted and refused writes can both be
    // compared as a code.
    static db::Code codigo(const db::Status &s) { return s.ok() ? db::Code::Ok : s.error().code(); }
    // Gives the last story of the author's group, or null while there is none, which makes it
    // usable as a wait condition. The pointer leads into the store's groups, so copy the story
    // before letting events run.
    const FeedHistoria *de(const FeedHistoriasStore &s, const QString &autor)
    {
        for (const FeedGrupoHistorias &g : s.grupos())
            if (g.id == autor && !g.historias.isEmpty())
                return &g.historias.last();
        return nullptr;
    }
};

} // namespace

TEST(HistoriasAgrupadas, PorAutorLasPropiasPrimeroYSinCaducadas)
{
    const QDateTime ahora = QDateTime::fromString(QStringLiteral("2026-03-14T12:00:00Z"), Qt::ISODate);
    // Minutes from 10:00; now is minute 120.
    const QList<FeedHistoria> lista = {
        historia("b2", "beto", 50, 1000),  historia("c1", "cora", 10, 1000),  historia("yo1", "yo", 90, 1000),
        historia("b1", "beto", 20, 1000),  historia("viej", "dani", 5, 119), // expired a minute ago
        historia("sin-ts", "beto", std::nullopt, 1000), historia("sin-exp", "eva", 30, std::nullopt),
    };
    // "viej" expired at minute 119 and now is 120, so dani has no group at all. A story without a
    // date goes before the dated ones of its author, and one without an expiry is kept. Other
    // authors are not ordered by newest: cora (minute 10) comes before eva (minute 30).
    const auto g = feedAgruparHistorias(lista, QStringLiteral("yo"), ahora);
    EXPECT_EQ(ids(g), (QStringList{QStringLiteral("yo:yo1"), QStringLiteral("beto:sin-ts,b1,b2"), QStringLiteral("cora:c1"),
                                   QStringLiteral("eva:sin-exp")}));
    EXPECT_EQ(g[1].autor, QStringLiteral("beto"));

    // The first of the two stories always carries yo's mark, so for yo the result depends on the
    // second story's marks, given here.
    struct Caso {
        const char *nombre;
        QString miUid;
        QStringList vistas;
        bool todas;
    } casos[] = {
        {"todas vistas", QStringLiteral("yo"), {QStringLiteral("yo")}, true},
        {"una sin ver", QStringLiteral("yo"), {}, false},
        {"sin usuario", QString(), {QString()}, false},
    };
    for (const Caso &c : casos) {
        QList<FeedHistoria> dos = {historia("a", "cora", 1, 1000, {QStringLiteral("yo")}), historia("b", "cora", 2, 1000, c.vistas)};
        EXPECT_EQ(feedAgruparHistorias(dos, c.miUid, ahora).first().todasVistas, c.todas) << c.nombre;
    }
}

TEST(HistoriasAgrupadas, ElMapeoNoFalla)
{
    // Fields of the wrong type must fall back instead of throwing: the NaN colour and the text "3"
    // both become 0, the numeric expiry becomes none, and the missing type becomes "texto".
    const FeedHistoria h = feedMapearHistoria(
        QStringLiteral("h"), Value::map({{"autor", Value("SIN NOMBRE")}, {"color", Value(std::nan(""))},
                                        {"vistas", Value::map({{"z", Value(false)}, {"a", Value(1)}})},
                                        {"bg", Value("3")}, {"expira", Value(7)}}));
    EXPECT_EQ(h.autor, QStringLiteral("Sin nombre"));
    EXPECT_TRUE(h.autorReal.isEmpty());
    EXPECT_EQ(h.color, 0);
    // With no stored colour, the avatar's is derived from the displayed name.
    EXPECT_EQ(h.colorAvatar(), feedColorInt(QStringLiteral("Sin nombre")));
    // Only the keys of the map count as marks: "z" is false and "a" is 1, yet both are listed, in
    // key order.
    EXPECT_EQ(h.vistas, (QStringList{QStringLiteral("a"), QStringLiteral("z")}));
    EXPECT_EQ(h.bg, 0);
    EXPECT_FALSE(h.expira);
    EXPECT_EQ(h.tipo, QStringLiteral("texto"));
}

// Another member's photo story at an address outside the app's storage is never fetched by a
// colleague's app: it shows as a text story with the address.
TEST(HistoriasAgrupadas, UnaFotoAjenaEsTexto)
{
    // The mapping compares addresses with this prefix, so it has to be set before the first call;
    // it is cleared at the end so it does not reach other tests.
    TaMiniatura::fijarPrefijoDescarga(QStringLiteral("http://127.0.0.1:4000/almacen/o/"));
    const std::string propia = "http://127.0.0.1:4000/almacen/o/historias%2Fh.jpg?alt=media&token=t";
    const FeedHistoria suya = feedMapearHistoria(QStringLiteral("h1"), Value::map({{"tipo", Value("foto")}, {"url", Value(propia)}}));
    EXPECT_EQ(suya.url, QString::fromStdString(propia));
    EXPECT_EQ(suya.tipo, QStringLiteral("foto"));
    const FeedHistoria ajena = feedMapearHistoria(
        QStringLiteral("h2"), Value::map({{"tipo", Value("foto")}, {"texto", Value("Hoy")}, {"url", Value("https://rastreo.ejemplo/h.jpg")}}));
    EXPECT_TRUE(ajena.url.isEmpty());
    EXPECT_EQ(ajena.tipo, QStringLiteral("texto"));
    EXPECT_EQ(ajena.texto, QStringLiteral("Hoy\n\nhttps://rastreo.ejemplo/h.jpg"));
    TaMiniatura::fijarPrefijoDescarga({});
}

TEST_F(Historias, UnaHistoriaDeTextoLlegaVistaYBorrada)
{
    deAna.crearTexto(QStringLiteral("  \n "), 2, ana, QStringLiteral("Ana Ruiz"));   // blank: nothing
    deAna.crearTexto(QStringLiteral("  ¡Buenos días!\n"), 2, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return de(deBeto, ana) != nullptr; }));
    // The blank story was sent first, so a single story here, after the second one has arrived,
    // shows that the blank one wrote nothing.
    ASSERT_EQ(deBeto.historias().size(), 1);
    // A copy, because the stores keep updating while the test goes on using this story for the
    // mark, the reports and the deletion.
    const FeedHistoria h = *de(deBeto, ana);
    EXPECT_EQ(h.texto, QStringLiteral("¡Buenos días!"));
    EXPECT_EQ(h.autor, QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(h.iniciales, QStringLiteral("AR"));
    EXPECT_EQ(h.bg, 2);
    ASSERT_TRUE(h.expira);
    // One day is 86400 seconds; the minute of margin covers the time spent publishing and waiting.
    EXPECT_NEAR(double(QDateTime::currentDateTimeUtc().secsTo(*h.expira)), 86400.0, 60.0);
    EXPECT_FALSE(deBeto.grupos().first().todasVistas);

    // Beto sees it: his mark reaches Ana; a second mark writes nothing more.
    deBeto.marcarVista(h);
    ASSERT_TRUE(esperarQue([&] { return de(deAna, ana) && de(deAna, ana)->vistas.contains(beto); }));
    ASSERT_TRUE(esperarQue([&] { return !deBeto.grupos().isEmpty() && deBeto.grupos().first().todasVistas; }));

    // What Beto may not do comes back refused and changes nothing.
    const std::string ruta = "empresas/e1/historias/" + h.id.toStdString();
    // These updates go straight to the database, past the store, so it is the service that refuses
    // them. A path of two parts touches one member's entry in vistas, not the whole map.
    struct Caso {
        const char *nombre;
        db::FieldInputs campos;
    } casos[] = {
        {"el texto", {{FieldPath::field("texto"), Value("mío")}}},
        {"la marca de Ana", {{FieldPath{"vistas", ana.toStdString()}, Value(true)}}},
        {"quitar su marca", {{FieldPath{"vistas", beto.toStdString()}, FieldValue::deleteField()}}},
        {"alargarla", {{FieldPath::field("expira"), Value(db::Timestamp{4102444800, 0})}}},
    };
    for (const Caso &c : casos) {
        // Read before and after, since the refusal code alone would not show that the document was
        // left as it was.
        const auto antes = e.leer(ruta);
        EXPECT_EQ(codigo(resultado(dbBeto->document(ruta).update(c.campos))), db::Code::PermissionDenied) << c.nombre;
        EXPECT_EQ(e.leer(ruta)->fields(), antes->fields()) << c.nombre;
    }
    EXPECT_EQ(codigo(resultado(dbBeto->document(ruta).deleteDocument())), db::Code::PermissionDenied);
    // Nobody publishes in another's name or for longer than a day.
    const db::Timestamp manana = db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() + 3'600'000);
    // The two times fall on either side of the one-day limit: manana is one hour ahead, this one
    // 72 hours.
    const db::Timestamp enTresDias = db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() + 3 * 86'400'000LL);
    const auto crear = [&](const QString &autor, db::Timestamp expira) {
        return codigo(resultado(dbBeto->collection("empresas/e1/historias").document().set(
            Value::map({{"autorUid", Value(autor.toStdString())}, {"texto", Value("x")}, {"expira", Value(expira)}}))));
    };
    EXPECT_EQ(crear(ana, manana), db::Code::PermissionDenied);
    EXPECT_EQ(crear(beto, enTresDias), db::Code::PermissionDenied);
    // The author and the expiry are valid here, so only the 5000-character text can cause the
    // refusal.
    EXPECT_EQ(codigo(resultado(dbBeto->collection("empresas/e1/historias").document().set(Value::map(
                  {{"autorUid", Value(beto.toStdString())}, {"texto", Value(std::string(5000, 't'))}, {"expira", Value(manana)}})))),
              db::Code::PermissionDenied)
        << "a story's texts are bounded";
    // The same write with valid values is accepted, so the refusals above come from the values
    // changed. This is also the story of Beto's that remains at the end.
    EXPECT_EQ(crear(beto, manana), db::Code::Ok);

    // Reports: Beto files one of Ana's story; his own or none of a user writes nothing.
    deBeto.reportar(h, QStringLiteral("spam"), QStringLiteral("  \n"), beto, QStringLiteral("Beto Gil"));
    deAna.reportar(h, QStringLiteral("spam"), QString(), ana, QStringLiteral("Ana Ruiz"));
    deBeto.reportar(h, QStringLiteral("spam"), QString(), QString(), QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] {
        auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
        return r.ok() && r->size() == 1;
    }));
    // Gives a wrongly filed second or third report time to land before counting again.
    girar(200);
    const auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
    ASSERT_EQ(r->size(), 1);
    const db::Value rep = r->documents().front().data();
    EXPECT_EQ(*rep.get("tipo"), Value("historia"));
    EXPECT_EQ(*rep.get("textoContenido"), Value("¡Buenos días!"));
    EXPECT_EQ(*rep.get("contenidoPath"), Value(ruta));
    EXPECT_EQ(*rep.get("reportadoNombre"), Value("Ana Ruiz"));
    EXPECT_EQ(*rep.get("reportanteUid"), Value(beto.toStdString()));
    // Notes of only blanks leave the field out instead of storing an empty text.
    EXPECT_EQ(rep.get("notas"), nullptr);

    // Its author deletes it: gone from Beto's bar (his own story stays).
    deAna.eliminar(h.id);
    ASSERT_TRUE(esperarQue([&] { return deBeto.grupos().size() == 1 && deBeto.grupos().first().id == beto; }));
}

TEST_F(Historias, UnaHistoriaConFotoSubeYSeBorraSuCopia)
{
    QImage im(80, 40, QImage::Format_RGB32);
    im.fill(Qt::red);
    const std::optional<FeedImagenElegida> elegida = feedImagenDePixelesAhora(im);
    ASSERT_TRUE(elegida);
    ASSERT_TRUE(QFile::exists(elegida->archivo));
    deAna.crearImagen(*elegida, QStringLiteral("  "), ana, QStringLiteral("Ana Ruiz"));
    EXPECT_TRUE(deAna.subiendoFoto());
    // Ignored while the first upload runs; the single story and empty caption checked below would
    // reveal it if it had gone through.
    deAna.crearImagen(*elegida, QStringLiteral("otra"), ana, QStringLiteral("Ana Ruiz"));   // one at a time
    ASSERT_TRUE(esperarQue([&] { return !deAna.subiendoFoto(); }, 15000));
    EXPECT_FALSE(deAna.errorFoto()) << deAna.errorFoto()->toStdString();
    ASSERT_TRUE(esperarQue([&] { return de(deBeto, ana) != nullptr; }));
    ASSERT_EQ(deBeto.historias().size(), 1);
    const FeedHistoria h = *de(deBeto, ana);
    EXPECT_EQ(h.tipo, QStringLiteral("imagen"));
    EXPECT_EQ(h.texto, QString());
    EXPECT_EQ(h.bg, 0);
    EXPECT_TRUE(h.url.contains(QStringLiteral("historias")));
    EXPECT_FALSE(QFile::exists(elegida->archivo)) << "the scratch copy goes once published";

    // A file that is no picture fails with the upload's text and keeps its copy.
    const QString ruta = feedRutaTemporal(QStringLiteral("nota.txt"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hola");
    f.close();
    // Keeps everything of the valid choice but its id and file, so the file's content is what
    // makes the upload fail.
    FeedImagenElegida falsa = *elegida;
    falsa.id = QUuid::createUuid();
    falsa.archivo = ruta;
    deAna.crearImagen(falsa, QString(), ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !deAna.subiendoFoto(); }, 15000));
    EXPECT_EQ(deAna.errorFoto(), QStringLiteral("No se pudo subir la historia: Aquí solo se pueden poner imágenes."));
    EXPECT_TRUE(QFile::exists(ruta));
    girar(200);
    EXPECT_EQ(deBeto.historias().size(), 1);
}

TEST_F(Historias, UnaFotoQueTerminaConElMuroCerradoNoSePublica)
{
    auto manual = std::make_shared<SubidaManual>();
    // Replaces the real upload from SetUp and hands back the same object the test holds, so the
    // test decides when it ends.
    deAna.fabricaSubida = [manual] { return manual; };
    QImage im(20, 20, QImage::Format_RGB32);
    im.fill(Qt::yellow);
    const std::optional<FeedImagenElegida> elegida = feedImagenDePixelesAhora(im);
    ASSERT_TRUE(elegida);
    deAna.crearImagen(*elegida, QStringLiteral("Tarde"), ana, QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(deAna.progresoFoto(), 0.5);
    // Must come before listo is set: the upload has to finish after the store has moved to e2.
    // Beto stays on e1, where a misplaced story would show.
    deAna.start(QStringLiteral("e2"), ana);   // another company meanwhile
    manual->listo = true;
    ASSERT_TRUE(esperarQue([&] { return !deAna.subiendoFoto(); }));
    EXPECT_TRUE(deAna.errorFoto().has_value());
    girar(200);
    EXPECT_TRUE(deBeto.historias().isEmpty()) << "nothing lands in the company left";
    EXPECT_TRUE(QFile::exists(elegida->archivo)) << "the copy stays for another try";
}
