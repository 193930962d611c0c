// New posts from the composer's data, their photo uploaded after the post is written (progress,
// cancel, retry, failures), post and comment reports: one member writes, the other's wall sees it.
#include "feed/FeedComentariosStore.h"
#include "feed/FeedImagenes.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedStore.h"

#include "EntornoMuro.h"
#include "media/subidas/ColaInterfaces.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using db::Value;

namespace {

// An upload that runs until it is cancelled.
struct SubidaEterna : SubidaMedios {
    // Polled by subir() and set by cancelar(); nothing else ends the upload, so a test that starts
    // one has to cancel it through the store.
    bool cancelada = false;
    double fraccionActual = 0.25;
    QCoro::Task<ResultadoSubida> subir(PeticionSubida) override
    {
        // Cancelling is only noticed when the 10 ms sleep ends, so the result arrives after
        // cancelar() has returned and while the event loop runs. Tests have to wait for the
        // outcome instead of checking it straight after the call.
        while (!cancelada)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        // The error type is what sets a cancel apart from a real failure: the post is still marked
        // failed, but the wall shows no notice for it.
        co_return ResultadoSubida{std::nullopt, ErrorMedio{ErrorMedio::Tipo::cancelada}};
    }
    double fraccion() const override { return fraccionActual; }
    void cancelar() override { cancelada = true; }
    void limpiarTemporales() override {}
};

// Two members of the same company, each with a store on a database of their own, so whatever one
// store shows of the other's work has gone through the service. Only Ana's store gets the upload
// factory, so the photo tests post as her.
struct Publicar : EntornoMuro {
    QTemporaryDir carpeta;
    std::unique_ptr<FeedStore> deAna, deBeto;
    std::shared_ptr<SubidaEterna> eterna;   // set: the next upload never ends by itself

    void SetUp() override
    {
        EntornoMuro::SetUp();
        // The scratch copies of chosen photos go under the fixture's temporary directory, which is
        // deleted with it. The setting is global and not part of a store, hence the reset in
        // TearDown.
        feedFijarCarpetaTemporal(carpeta.filePath(QStringLiteral("tandelo-medios-feed")));
        deAna = std::make_unique<FeedStore>(*dbAna);
        deBeto = std::make_unique<FeedStore>(*dbBeto);
        storage::Storage *s = &e.plataforma->storage();
        auth::Auth *a = e.auth;
        // The factory is in place before start(), so no upload of this store can begin without it.
        // The lambda keeps `this`, which is fine because the store is a member of the fixture.
        deAna->fabricaSubida = [this, s, a]() -> std::shared_ptr<SubidaMedios> {
            // The exchange empties `eterna` as it hands it over, so the endless upload serves one
            // request only. The next one, such as a retry, gets a real TaSubidaMedios and can
            // finish.
            if (eterna)
                return std::exchange(eterna, nullptr);
            return std::make_shared<TaSubidaMedios>(*s, a);
        };
        deAna->start(QStringLiteral("e1"), ana);
        deBeto->start(QStringLiteral("e1"), beto);
        ASSERT_TRUE(esperarQue([&] { return !deAna->cargando() && !deBeto->cargando() && !deAna->empresaNombre().isEmpty(); }));
    }
    void TearDown() override { feedFijarCarpetaTemporal({}); }
    // Null for an empty wall and also for two or more posts, so wait conditions test it before
    // they dereference it, and a test using it must keep a single post on the wall.
    FeedPostPtr unico(const FeedStore &s) { return s.posts().size() == 1 ? s.posts().first() : nullptr; }
    // Reads the stored document from the service, not a store's copy. The optional is dereferenced
    // unchecked, so wait until the document exists before calling it.
    db::Value doc(const FeedPostPtr &p) { return e.leer(post(p->id.toStdString()))->fields(); }
    FeedImagenElegida foto(int w, int h)
    {
        // QImage leaves the pixels of a new image uninitialised, so it is filled before use.
        QImage im(w, h, QImage::Format_RGB32);
        im.fill(Qt::darkGreen);
        return *feedImagenDePixelesAhora(im);
    }
};

} // namespace

TEST_F(Publicar, LasClavesDeCadaClaseDePublicacion)
{
    FeedNuevaPublicacionDatos vacia;
    vacia.texto = QStringLiteral("  \n\t ");
    deBeto->crearPublicacion(vacia, beto, QStringLiteral("Beto Gil"));
    // An absence cannot be waited for: the loop runs for a while so that a post written by mistake
    // would have time to reach Ana's wall.
    girar(200);
    EXPECT_TRUE(deAna->posts().isEmpty());

    // Each case pairs the composer's data with a check on the stored fields. get() gives nullptr
    // for a missing key, so comparing with nullptr checks that the key was not written at all.
    struct Caso {
        const char *nombre;
        FeedNuevaPublicacionDatos datos;
        std::function<void(const Value &)> comprobar;
    } casos[] = {
        {"normal", {.titulo = QStringLiteral(" Hola "), .texto = QStringLiteral(" ¿Qué tal?\n")}, [&](const Value &d) {
             // The case sets no puesto; the expected one is built from the company's name, Norte.
             EXPECT_EQ(*d.get("puesto"), Value("Equipo Norte"));
             EXPECT_EQ(*d.get("contenido"), Value("¿Qué tal?"));
             EXPECT_EQ(*d.get("titulo"), Value("Hola"));
             EXPECT_EQ(*d.get("autor"), Value("Beto Gil"));
             EXPECT_EQ(*d.get("iniciales"), Value("BG"));
             EXPECT_EQ(*d.get("color"), Value(qint64(feedColorInt(QStringLiteral("Beto Gil")))));
             EXPECT_EQ(*d.get("comentarios"), Value(0));
             EXPECT_EQ(*d.get("esComunicado"), Value(false));
             // With no audience chosen the key is still written: everyone, with an empty uid list.
             EXPECT_EQ(*d.get("audiencia"), Value::map({{"tipo", Value("todos")}, {"uids", Value(db::Array{})}}));
             EXPECT_EQ(d.get("textoFuente"), nullptr);
         }},
        {"comunicado", {.tipo = QStringLiteral("comunicado"), .texto = QStringLiteral("Cerrado el lunes")}, [&](const Value &d) {
             EXPECT_EQ(*d.get("puesto"), Value("Comunicado oficial"));
             // An announcement takes this fixed colour instead of one worked out from the author's
             // name. With its alpha byte the value is 4280759119, too big for a signed 32-bit
             // integer, hence qint64.
             EXPECT_EQ(*d.get("color"), Value(qint64(0xFF27334F)));
             EXPECT_EQ(*d.get("esComunicado"), Value(true));
         }},
        {"con fondo", {.texto = QStringLiteral("¡Vamos!"), .fondo = 3, .fuente = 2, .colorTexto = 0xFF000000, .alineacion = 0},
         [&](const Value &d) {
             EXPECT_EQ(*d.get("fondo"), Value(3));
             EXPECT_EQ(*d.get("textoFuente"), Value(2));
             EXPECT_EQ(*d.get("textoColor"), Value(qint64(0xFF000000)));
             // Zero is a real alignment here and has to be stored, not taken for "not set".
             EXPECT_EQ(*d.get("textoAlign"), Value(0));
         }},
        {"fondo con adjunto",
         {.texto = QStringLiteral("Informe"),
          .fondo = 3,
          .adjuntos = {QVariantMap{{QStringLiteral("url"), QStringLiteral("https://x/informe.pdf")},
                                   {QStringLiteral("nombre"), QStringLiteral("informe.pdf")},
                                   {QStringLiteral("tamano"), qint64(2048)},
                                   {QStringLiteral("raro"), QVariant::fromValue(QStringList{})}}}},
         [&](const Value &d) {
             // An attachment rules out the background: the 3 that was asked for is stored as 0,
             // and the text style keys are left out with it.
             EXPECT_EQ(*d.get("fondo"), Value(0));
             EXPECT_EQ(d.get("textoFuente"), nullptr);
             // The entry whose value is a string list is dropped from the attachment, while the
             // plain text and number entries are kept.
             EXPECT_EQ(*d.get("adjuntos"), Value(db::Array{Value::map({{"nombre", Value("informe.pdf")},
                                                                        {"tamano", Value(2048)},
                                                                        {"url", Value("https://x/informe.pdf")}})}));
         }},
    };
    for (Caso &c : casos) {
        deBeto->crearPublicacion(c.datos, beto, QStringLiteral("Beto Gil"));
        ASSERT_TRUE(esperarQue([&] { return unico(*deAna) != nullptr; })) << c.nombre;
        const FeedPostPtr p = unico(*deAna);
        EXPECT_EQ(p->autorUid, beto) << c.nombre;
        // Ana's wall and the service's document are awaited separately, because doc() below fails
        // on a document that is not there.
        ASSERT_TRUE(esperarQue([&] { return e.leer(post(p->id.toStdString())).has_value(); }));
        SCOPED_TRACE(c.nombre);
        c.comprobar(doc(p));
        // Each case removes its post and waits for the wall to empty; with two posts there unico()
        // would return null and the next case would never find its own.
        resultado(dbBeto->document(post(p->id.toStdString())).deleteDocument());
        ASSERT_TRUE(esperarQue([&] { return deAna->posts().isEmpty(); }));
    }
}

TEST_F(Publicar, LaFotoSubeDespuesDeEscribirLaPublicacion)
{
    FeedNuevaPublicacionDatos d;
    d.texto = QStringLiteral("Mira");
    d.fondo = 4;
    d.imagen = foto(1200, 800);
    // The path is kept now so that the end of the test can check the file itself is gone.
    const QString copia = d.imagen->archivo;
    deAna->crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    // At once on her wall, uploading, with its ratio and preview.
    ASSERT_TRUE(esperarQue([&] { return unico(*deAna) != nullptr; }));
    const FeedPostPtr p = unico(*deAna);
    // The real upload may already have finished by the time the post is seen, so either state is
    // accepted.
    EXPECT_TRUE(p->subiendo || !p->imagenUrl.isEmpty());
    // Width over height: 1200 / 800 = 1.5. The background of 4 is dropped for the photo, as it is
    // for an attachment.
    EXPECT_DOUBLE_EQ(p->ar, 1.5);
    EXPECT_EQ(p->fondo, 0);
    EXPECT_FALSE(p->preview.isEmpty());
    EXPECT_FALSE(deAna->puedeReintentarFoto(p->id)) << "in flight";
    // The photo reaches Beto's wall; the scratch copy goes.
    ASSERT_TRUE(esperarQue([&] { return unico(*deBeto) && !unico(*deBeto)->imagenUrl.isEmpty(); }, 15000));
    const FeedPostPtr visto = unico(*deBeto);
    EXPECT_TRUE(visto->imagenUrl.contains(QStringLiteral("muro")));
    EXPECT_FALSE(visto->subiendo);
    EXPECT_FALSE(visto->falloSubida);
    // Beto can see the photo before Ana's store has closed its upload, so the checks on the
    // scratch file and the retry wait for that too.
    ASSERT_TRUE(esperarQue([&] { return !deAna->subiendoFoto(p->id); }));
    EXPECT_FALSE(QFile::exists(copia));
    EXPECT_FALSE(deAna->puedeReintentarFoto(p->id)) << "done";
    EXPECT_FALSE(deAna->errorAccion());

    // A photo whose height is 0 reads as square.
    FeedNuevaPublicacionDatos plana;
    plana.imagen = foto(10, 10);
    // A ratio of 10 / 0 has no meaning; the post must fall back to 1.0.
    plana.imagen->alto = 0;
    eterna = std::make_shared<SubidaEterna>();
    deAna->crearPublicacion(plana, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return deAna->posts().size() == 2; }));
    EXPECT_DOUBLE_EQ(deAna->posts().first()->ar, 1.0);
    // Ends the endless upload, which would otherwise still be polling when the test finishes.
    deAna->cancelarFoto(deAna->posts().first()->id);
}

TEST_F(Publicar, CancelarMarcaFalloYReintentarLaSube)
{
    auto sube = std::make_shared<SubidaEterna>();
    eterna = sube;
    FeedNuevaPublicacionDatos d;
    // There is no text here: a photo alone is enough for a post, unlike the blank one that writes
    // nothing.
    d.imagen = foto(40, 40);
    deAna->crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return unico(*deAna) != nullptr; }));
    const QString id = unico(*deAna)->id;
    EXPECT_EQ(deAna->progresoFoto(id), 0.25);
    // `eterna` is already used up, so a second upload started here would be a real one and could
    // complete the photo before the cancel.
    deAna->reintentarFoto(*unico(*deAna));   // running: nothing
    // The moment her own copy first reads as failed (before the service has confirmed the mark),
    // the retry is offered: a retry pressed then starts.
    std::optional<bool> reintentableAlFallar;
    const auto vigia = QObject::connect(deAna.get(), &FeedStore::cambio, [&] {
        // The optional is tested for having a value, not for being true, so a first reading of
        // false is kept and fails the check below instead of being overwritten by a later true.
        if (!reintentableAlFallar && unico(*deAna) && unico(*deAna)->falloSubida)
            reintentableAlFallar = deAna->puedeReintentarFoto(id);
    });
    deAna->cancelarFoto(id);
    ASSERT_TRUE(esperarQue([&] { return reintentableAlFallar.has_value(); }));
    // The handler refers to locals of this test while the store outlives them, so it must not stay
    // connected.
    QObject::disconnect(vigia);
    EXPECT_TRUE(*reintentableAlFallar);
    ASSERT_TRUE(esperarQue([&] { return unico(*deBeto) && unico(*deBeto)->falloSubida; }));
    EXPECT_FALSE(unico(*deBeto)->subiendo);
    EXPECT_FALSE(deAna->errorAccion()) << "a cancel says nothing";
    EXPECT_TRUE(deAna->puedeReintentarFoto(id));
    EXPECT_FALSE(deAna->progresoFoto(id));
    EXPECT_FALSE(deBeto->puedeReintentarFoto(id)) << "another device has no file";

    ASSERT_TRUE(esperarQue([&] { return unico(*deAna) && unico(*deAna)->falloSubida; }));
    // This time the factory returns a real upload, so the photo arrives and both marks are
    // cleared.
    deAna->reintentarFoto(*unico(*deAna));
    ASSERT_TRUE(esperarQue([&] { return unico(*deBeto) && !unico(*deBeto)->imagenUrl.isEmpty(); }, 15000));
    EXPECT_FALSE(unico(*deBeto)->falloSubida);
    EXPECT_FALSE(unico(*deBeto)->subiendo);
}

TEST_F(Publicar, UnaFotoQueNoSubeDejaLaPublicacionYElAviso)
{
    FeedNuevaPublicacionDatos d;
    d.texto = QStringLiteral("Con foto rota");
    d.imagen = foto(40, 40);
    QFile::remove(d.imagen->archivo);   // the copy went away before the upload
    deAna->crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return deAna->errorAccion().has_value(); }, 15000));
    // Only the start and the end of the notice are fixed; the cause in between is not checked.
    EXPECT_TRUE(deAna->errorAccion()->startsWith(FeedStore::kPrefijoFalloFoto));
    EXPECT_TRUE(deAna->errorAccion()->endsWith(QStringLiteral(" La publicación se guardó; puedes reintentar desde su menú «⋯».")));
    ASSERT_TRUE(esperarQue([&] { return unico(*deBeto) && unico(*deBeto)->falloSubida; }));
    EXPECT_EQ(unico(*deBeto)->contenido, QStringLiteral("Con foto rota"));
    // The retry is offered although the scratch copy was removed before the upload began.
    EXPECT_TRUE(deAna->puedeReintentarFoto(unico(*deBeto)->id));
}

TEST_F(Publicar, ReportesDePublicacionesYComentarios)
{
    FeedNuevaPublicacionDatos d;
    d.titulo = QStringLiteral("Aviso");
    d.texto = QStringLiteral("Hoy\n\n  se  cierra antes");
    deAna->crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return unico(*deBeto) && unico(*deAna) && unico(*deAna)->ts; }));
    // A copy of the record, so the reports and the checks below keep the same data if the wall
    // replaces its posts.
    const FeedPost p = *unico(*deBeto);
    deAna->reportar(p, QStringLiteral("spam"), QString(), QStringLiteral("Ana Ruiz"));   // her own: nothing
    deBeto->reportar(p, QStringLiteral("ofensivo"), QString(600, u'n'), QStringLiteral("Beto Gil"));

    FeedComentariosStore comentarios(*dbBeto);
    comentarios.start(QStringLiteral("e1"), p.id);
    FeedComentariosStore deAnaComentarios(*dbAna);
    deAnaComentarios.start(QStringLiteral("e1"), p.id);
    deAnaComentarios.enviar(QStringLiteral("Gracias"), ana, QStringLiteral("Ana Ruiz"), {});
    ASSERT_TRUE(esperarQue([&] { return comentarios.comentarios().size() == 1; }));
    const FeedComentario c = *comentarios.comentarios().first();
    comentarios.reportar(c, QStringLiteral("spam"), QString(), beto, QStringLiteral("Beto Gil"));
    // A comment with no author has nobody to report, so this call must add nothing to the two
    // expected reports.
    FeedComentario sinAutor = c;
    sinAutor.autorUid.clear();
    comentarios.reportar(sinAutor, QStringLiteral("spam"), QString(), beto, QStringLiteral("Beto Gil"));

    ASSERT_TRUE(esperarQue([&] {
        auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
        return r.ok() && r->size() == 2;
    }));
    // Two reports are already there; the extra time lets an unwanted third one, from Ana's own
    // post or the comment without author, show up before the count is read again.
    girar(200);
    const auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
    ASSERT_EQ(r->size(), 2);
    for (const db::DocumentSnapshot &s : r->documents()) {
        const Value &v = s.data();
        if (*v.get("tipo") == Value("publicacion")) {
            // Title and text are joined with a dash, and each run of spaces and line breaks
            // becomes one space. The notes are cut as well, from 600 characters to 500.
            EXPECT_EQ(*v.get("textoContenido"), Value("Aviso — Hoy se cierra antes"));
            EXPECT_EQ(*v.get("notas"), Value(std::string(500, 'n')));
            EXPECT_EQ(*v.get("contenidoPath"), Value(post(p.id.toStdString())));
            EXPECT_EQ(*v.get("motivo"), Value("ofensivo"));
        } else {
            EXPECT_EQ(*v.get("tipo"), Value("comentario"));
            EXPECT_EQ(*v.get("contenidoPath"), Value(post(p.id.toStdString()) + "/comentarios/" + c.id.toStdString()));
            EXPECT_EQ(*v.get("textoContenido"), Value("Gracias"));
            EXPECT_EQ(*v.get("reportadoUid"), Value(ana.toStdString()));
        }
        EXPECT_EQ(*v.get("estado"), Value("nuevo"));
        EXPECT_EQ(*v.get("reportanteNombre"), Value("Beto Gil"));
    }
}

// Posting in a loop: after the service's burst a post is refused for its pace, and the wall's
// notice says so in the service's sentence; the other member's wall holds only those stored.
TEST_F(Publicar, PublicarSinFinLoDiceElAviso)
{
    // All forty are sent without running the event loop in between, so they reach the service as
    // one burst.
    for (int i = 0; i < 40; ++i) {
        FeedNuevaPublicacionDatos d;
        d.texto = QStringLiteral("Otra vez %1").arg(i);
        deBeto->crearPublicacion(d, beto, QStringLiteral("Beto Gil"));
    }
    ASSERT_TRUE(esperarQue([&] { return deBeto->errorAccion().has_value(); }, 10000));
    EXPECT_EQ(*deBeto->errorAccion(), FeedStore::kPublicacionesSeguidas);
    // The sentence is spelled out as well, so changing the constant's text by accident fails here.
    EXPECT_EQ(FeedStore::kPublicacionesSeguidas,
              QStringLiteral("Has publicado demasiadas veces seguidas. Espera un minuto y vuelve a intentarlo."));
    // Every write has to be settled, stored or refused, before the stored posts are counted.
    ASSERT_TRUE(esperarQue([&] { return dbBeto->pendingWriteCount() == 0; }, 10000));
    girar(100);
    // Counted in the service itself, since a wall shows one page at a time and could not hold them
    // all.
    const auto guardadas = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                                       db::Query(db::Path::parse("empresas/e1/muro").value()));
    ASSERT_TRUE(guardadas.ok());
    // At least 30 must get through and at least one of the 40 must be refused, so 30 to 39 are
    // accepted rather than an exact count.
    EXPECT_GE(guardadas->size(), 30u);
    EXPECT_LT(guardadas->size(), 40u);
    EXPECT_FALSE(deAna->errorAccion());
}
