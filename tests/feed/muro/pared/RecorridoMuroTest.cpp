// End to end on one real embedded service, both members signed in with their own clients and
// their wall screens and detail columns offscreen, everything driven on the painted views: Ana
// writes a post with a pasted photo and a dropped file, and a styled text-only post for Beto
// alone; Beto likes the first from the detail's card and comments with a mention, Ana answers
// from his painted row; Ana publishes an announcement, Beto confirms it and Ana sees who did;
// then Ana pins and edits from the detail's menu, Beto reports, Ana deletes, and each change
// reaches the other's screen.
#include "feed/FeedAdjuntosMuro.h"
#include "feed/FeedComentariosStore.h"
#include "feed/FeedImagenes.h"
#include "feed/muro/detalle/ComposerComentarioPost.h"
#include "feed/muro/pared/ConfirmacionesMuro.h"
#include "feed/muro/detalle/FeedDetallePost.h"
#include "feed/muro/detalle/TarjetaComentariosPost.h"
#include "feed/muro/composer/ZonaArchivosComposer.h"

#include "PantallaMuro.h"
#include "kit/SelectorGente.h"
#include "media/subidas/TaSubidaMedios.h"
#include "support/CapturaPng.h"
#include "support/ClienteDePrueba.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>

using db::Value;

namespace {

// Fixture for the full walk between Ana (side a) and Beto (side b). The base class sets up both
// sides, then SetUp rebuilds Ana's with working uploads. The helpers take a Lado, so the same step
// can be driven from either screen, and those that can miss their target report it as false or
// null for the test to assert on.
struct RecorridoMuro : PantallaMuro {
    QTemporaryDir carpeta;

    void SetUp() override
    {
        PantallaMuro::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // checked here before e and dbAna are used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(carpeta.isValid());
        feedFijarCarpetaTemporal(carpeta.filePath(QStringLiteral("tandelo-medios-feed")));
        // Ana's screen again, with the app's uploads and deletions on her storage.
        storage::Storage *s = &e.plataforma->storage();
        auth::Auth *au = e.auth;
        // The factory holds plain pointers reached through e and builds a new uploader on each
        // call, so neither the model nor the screen may call it once e's platform is gone.
        const auto fabrica = [s, au]() -> std::shared_ptr<SubidaMedios> { return std::make_shared<TaSubidaMedios>(*s, au); };
        // The window goes first because its screens are built on a reference to *a.modelo;
        // replacing the model before them would leave them pointing at a destroyed one. a.pantalla
        // and a.detalle dangle from here until they are assigned again below.
        a.ventana.reset();
        a.modelo = std::make_unique<FeedModelo>(*dbAna);
        // Set before iniciar, so the wall never runs without its uploader.
        a.modelo->fijarSubidas(fabrica);
        a.modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        a.ventana = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(a.ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        // The window is the Qt parent of both screens and deletes them; the pointers kept in the
        // side own nothing.
        a.pantalla = new FeedContenido(*a.modelo, PiezasMuro{fabrica, FeedAdjuntosMuro::borradorDe(s)}, a.ventana.get());
        a.detalle = new FeedDetalle(*a.modelo, a.ventana.get());
        FeedContenido *muro = a.pantalla;
        // Clicks on the detail's card and its menu are handed to the wall, so the sheets and
        // questions they open belong to a.pantalla, and the test looks for them there and not
        // under the detail.
        a.detalle->fijarAcciones([muro](const QString &id, ZonaPost z, int i, QPoint p) { muro->actuar(id, z, i, p); });
        a.detalle->fijarMenu([muro](const QString &id, QWidget *padre) { return muro->menuDe(id, padre, true); });
        a.pantalla->setMinimumWidth(560);
        // Stretch 3 to 2 shares the 980 pixels as 588 and 392 before spacing, as far as the
        // widgets' own size limits allow.
        h->addWidget(a.pantalla, 3);
        h->addWidget(a.detalle, 2);
        a.ventana->resize(980, 900);
        a.ventana->show();
        // Later steps look for both members on screen, so a loaded wall is not enough: the
        // directory must hold the two of them as well.
        ASSERT_TRUE(esperarQue([&] { return !a.modelo->store().cargando() && a.modelo->directorio().miembros().size() == 2; }));
    }
    void TearDown() override
    {
        // The base tears down while the folder setting still points into carpeta. The setting
        // changes only afterwards, and the directory itself is deleted later still, with the
        // fixture.
        PantallaMuro::TearDown();
        feedFijarCarpetaTemporal({});
    }

    QDialog *composer(Lado &l)
    {
        // The model is told that a post is being created, and the sheet that the screen opens in
        // answer is then looked up. Callers assert on the result before using it.
        l.modelo->ponerCreando(true);
        return hoja<QDialog>(l);
    }
    static QPushButton *boton(QWidget *w, const char *id) { return w->findChild<QPushButton *>(QString::fromLatin1(id)); }
    static QTabWidget *pestanas(QDialog *h) { return h->findChild<QTabWidget *>(QStringLiteral("pestanasComposer")); }
    FeedPostPtr postDe(Lado &l, const QString &id)
    {
        // Returns null when this side's store doesn't hold the post. The waits rely on that, both
        // for a post that has yet to arrive and for one that must disappear.
        for (const FeedPostPtr &p : l.modelo->store().posts())
            if (p->id == id)
                return p;
        return {};
    }
    static TarjetaLibrePost *tarjeta(Lado &l) { return l.detalle->detallePost()->tarjeta(); }
    bool abrirPost(Lado &l, const QString &id)
    {
        // Selecting needs the post to be in this side's store already, hence the first wait. The
        // last one compares ids because the card may still be showing the previous post: when Ana
        // goes from id3 back to id1, a visible card alone would prove nothing.
        if (!esperarQue([&] { return l.modelo->store().porId(id) != nullptr; }))
            return false;
        l.modelo->ponerSelId(id);
        return esperarQue([&] { return tarjeta(l)->isVisible() && tarjeta(l)->post() && tarjeta(l)->post()->id == id; });
    }
    // Clicks a zone of the detail's painted card.
    bool clicTarjeta(Lado &l, ZonaPost z)
    {
        TarjetaLibrePost *t = tarjeta(l);
        l.detalle->detallePost()->desplazable()->ensureWidgetVisible(t);
        // Zones are painted areas, not widgets, so the click goes to the card at the zone's
        // centre: a zone at (10, 200) sized 40 by 20 is clicked at (30, 210). A zone that is
        // absent or inactive gives false instead of a click that does nothing.
        const ZonaTarjeta *zona = t->diseno().zona(z);
        if (!zona || !zona->activa)
            return false;
        QTest::mouseClick(t, Qt::LeftButton, {}, zona->rect.center().toPoint());
        return true;
    }
    // Clicks a zone of the painted row of comment `id`.
    bool clicEnFila(Lado &l, const QString &id, ZonaPost z)
    {
        TarjetaComentariosPost *tc = l.detalle->detallePost()->comentarios();
        ModeloComentariosPost *m = tc->filas();
        const int fila = m->filaDe(id);
        if (fila < 0)
            return false;
        VistaComentariosPost *lista = tc->lista();
        l.detalle->detallePost()->desplazable()->ensureWidgetVisible(lista);
        const QRect r = lista->visualRect(m->index(fila));
        // The layout is asked for at the row's real width so that its zones fall where they were
        // painted. They are relative to the row, so the row's corner is added: a centre of (50,
        // 14) in a row at (0, 120) is clicked at (50, 134) of the viewport.
        const ZonaTarjeta *zona = tc->delegado()->diseno(m->comentario(fila), r.width()).zona(z);
        if (!zona)
            return false;
        const QPoint en = (zona->rect.center() + r.topLeft()).toPoint();
        QTest::mouseMove(lista->viewport(), en);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, en);
        return true;
    }
    static QAction *accion(QMenu *m, const QString &id)
    {
        // A missing menu and a missing action both give null, which lets the permission checks
        // accept an action that is either absent or disabled.
        return m ? m->findChild<QAction *>(id) : nullptr;
    }
    // Drops local files on `w` as a file manager does.
    static void soltar(QWidget *w, const QStringList &rutas)
    {
        // The events only point to this data. sendEvent returns after the event is handled, so a
        // local object lives long enough for both.
        QMimeData datos;
        QList<QUrl> urls;
        for (const QString &r : rutas)
            urls << QUrl::fromLocalFile(r);
        datos.setUrls(urls);
        const QPoint en = w->rect().center();
        QDragEnterEvent entra(en, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &entra);
        QDropEvent suelta(en, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &suelta);
    }
    // Ticks the member's row on the composer's painted "Audiencia" tab.
    static void marcar(QDialog *h, const QString &uid)
    {
        QListView *gente = h->findChild<QListView *>(QStringLiteral("gente"));
        // If no row carries the uid nothing is clicked; the caller notices through the hint that
        // counts the chosen people.
        for (int i = 0; i < gente->model()->rowCount(); ++i) {
            const QModelIndex x = gente->model()->index(i, 0);
            if (x.data(ModeloGente::rolUid).toString() == uid)
                QTest::mouseClick(gente->viewport(), Qt::LeftButton, {}, gente->visualRect(x).center());
        }
    }
};

} // namespace

TEST_F(RecorridoMuro, DosMiembrosPublicanComentanConfirmanYModeran)
{
    // Widgets get keyboard focus only inside the active window, and offscreen there is no user to
    // activate one.
    QApplication::setActiveWindow(a.ventana.get());
    // 1. Ana: a photo pasted, a title, a text and a file dropped, published once the file is up.
    QDialog *h = composer(a);
    ASSERT_TRUE(h);
    // 320 by 200 gives the 1.6 aspect ratio checked further down on Beto's side.
    QImage foto(320, 200, QImage::Format_RGB32);
    foto.fill(QColor(0x2B, 0xAE, 0x66));
    QApplication::clipboard()->setImage(foto);
    QTest::mouseClick(boton(h, "pegarFoto"), Qt::LeftButton);
    auto *titulo = h->findChild<QLineEdit *>(QStringLiteral("titulo"));
    ASSERT_TRUE(esperarQue([&] { return titulo->isVisible(); }));
    QTest::keyClicks(titulo, QStringLiteral("Obra norte"));
    QTest::keyClicks(h->findChild<QPlainTextEdit *>(QStringLiteral("texto")), QStringLiteral("Avance de la *obra*"));
    // The inner block closes the file, and so flushes it, before its path is dropped on the
    // composer.
    const QString acta = carpeta.filePath(QStringLiteral("acta.txt"));
    {
        QFile f(acta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Acta de la reunión de obra\n");
    }
    auto *zonaArchivos = h->findChild<ZonaArchivosComposer *>(QStringLiteral("zonaArchivos"));
    ASSERT_TRUE(zonaArchivos);
    soltar(zonaArchivos->zonaSoltar(), {acta});
    QPushButton *publicar = boton(h, "principal");
    // Read right after the drop, with no wait in between, while the upload is still under way.
    EXPECT_EQ(h->findChild<QLabel *>(QStringLiteral("pistaComposer"))->text(), QStringLiteral("Espera a que terminen de subir los archivos"));
    // A click on a disabled button has no effect, so publishing must wait for the upload to
    // finish.
    ASSERT_TRUE(esperarQue([&] { return publicar->isEnabled(); }, 15000));
    capturarPng(h, "feed_recorrido_composer");
    QTest::mouseClick(publicar, Qt::LeftButton);
    // Beto's wall: the photo once it is up, the file, the title.
    QString id1;
    // The lambda stores each attempt in id1 and ends the wait at the first non-empty one. The post
    // can arrive before its photo, which is why the next wait asks for the image address and for
    // subiendo to be cleared.
    ASSERT_TRUE(esperarQue([&] { return !(id1 = idDe(b, QStringLiteral("Avance de la *obra*"))).isEmpty(); }));
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = postDe(b, id1);
        return p && !p->imagenUrl.isEmpty() && !p->subiendo;
    }, 15000));
    {
        const FeedPostPtr p = postDe(b, id1);
        EXPECT_EQ(p->titulo, QStringLiteral("Obra norte"));
        ASSERT_EQ(p->adjuntos.size(), 1);
        EXPECT_EQ(p->adjuntos[0].nombre, QStringLiteral("acta.txt"));
        EXPECT_NEAR(p->ar, 1.6, 0.01);
        EXPECT_TRUE(p->imagenUrl.contains(ana)) << "under the author's own folder: " << p->imagenUrl.toStdString();
    }

    // 2. Ana: a text-only post on the third backdrop, for Beto alone.
    h = composer(a);
    ASSERT_TRUE(h);
    QTest::keyClicks(h->findChild<QPlainTextEdit *>(QStringLiteral("texto")), QStringLiteral("¡Viernes de pizza!"));
    // Each tab is brought to the front before its controls are clicked: 1 for the backdrops, 2 for
    // the audience.
    pestanas(h)->setCurrentIndex(1);
    QTest::mouseClick(h->findChild<QAbstractButton *>(QStringLiteral("fondo3")), Qt::LeftButton);
    pestanas(h)->setCurrentIndex(2);
    QTest::mouseClick(h->findChild<QAbstractButton *>(QStringLiteral("paraPersonas")), Qt::LeftButton);
    marcar(h, beto);
    EXPECT_EQ(h->findChild<QLabel *>(QStringLiteral("pistaComposer"))->text(), QStringLiteral("Solo la verán 1 persona."));
    QTest::mouseClick(boton(h, "principal"), Qt::LeftButton);
    QString id2;
    ASSERT_TRUE(esperarQue([&] { return !(id2 = idDe(b, QStringLiteral("¡Viernes de pizza!"))).isEmpty(); }));
    {
        const FeedPostPtr p = postDe(b, id2);
        EXPECT_EQ(p->fondo, 3);
        EXPECT_EQ(p->audienciaTipo, QStringLiteral("personas"));
        EXPECT_EQ(p->audienciaUids, QStringList{beto});
    }

    // 3. Beto opens the first post: the heart on the card, then a comment that mentions Ana.
    ASSERT_TRUE(abrirPost(b, id1));
    ASSERT_TRUE(clicTarjeta(b, ZonaPost::reaccionar));
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = postDe(a, id1);
        return p && p->likes.contains(beto);
    }));
    ComposerComentarioPost *cb = b.detalle->detallePost()->composer();
    cb->campo()->setFocus();
    // "@an" is enough to offer Ana's chip, which exists beforehand and only becomes visible.
    // Clicking it turns "@an" into "@Ana " with its space, so typing "por el acta" gives "Gracias
    // @Ana por el acta".
    QTest::keyClicks(cb->campo(), QStringLiteral("Gracias @an"));
    QPushButton *chip = cb->findChild<QPushButton *>(QStringLiteral("mencion.") + ana);
    ASSERT_TRUE(chip);
    ASSERT_TRUE(esperarQue([&] { return chip->isVisible(); }));
    QTest::mouseClick(chip, Qt::LeftButton);
    QTest::keyClicks(cb->campo(), QStringLiteral("por el acta"));
    QTest::keyClick(cb->campo(), Qt::Key_Return);
    // Ana reads it in her detail, and answers from his painted row.
    ASSERT_TRUE(abrirPost(a, id1));
    TarjetaComentariosPost *ta = a.detalle->detallePost()->comentarios();
    ASSERT_TRUE(esperarQue([&] { return ta->filas()->rowCount() == 1; }));
    const FeedComentarioPtr suyo = ta->filas()->comentario(0);
    EXPECT_EQ(suyo->texto, QStringLiteral("Gracias @Ana por el acta"));
    // The text carries only the name; the stored document must also list the mentioned member's
    // uid.
    EXPECT_EQ(campo(post(id1.toStdString()) + "/comentarios/" + suyo->id.toStdString(), "menciones"),
              Value::array({Value(ana.toStdString())}));
    ASSERT_TRUE(clicEnFila(a, suyo->id, ZonaPost::comentar));
    ComposerComentarioPost *ca = a.detalle->detallePost()->composer();
    // Answering from the row fills in "@Beto ", and the typed words follow it. The mention is
    // stored as well, though no chip was clicked.
    EXPECT_EQ(ca->campo()->text(), QStringLiteral("@Beto "));
    QTest::keyClicks(ca->campo(), QStringLiteral("de nada"));
    QTest::keyClick(ca->campo(), Qt::Key_Return);
    TarjetaComentariosPost *tb = b.detalle->detallePost()->comentarios();
    ASSERT_TRUE(esperarQue([&] { return tb->filas()->rowCount() == 2; }));
    EXPECT_EQ(tb->filas()->comentario(1)->texto, QStringLiteral("@Beto de nada"));
    EXPECT_EQ(campo(post(id1.toStdString()) + "/comentarios/" + tb->filas()->comentario(1)->id.toStdString(), "menciones"),
              Value::array({Value(beto.toStdString())}));
    // The post's counter is waited for separately: two rows on Beto's screen don't prove it has
    // been raised.
    ASSERT_TRUE(esperarQue([&] { return campo(post(id1.toStdString()), "comentarios") == Value(std::int64_t(2)); }));
    capturarPng(b.ventana.get(), "feed_recorrido_detalle_beto");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(b.ventana.get(), "feed_recorrido_detalle_beto_oscuro");
    // The appearance object is shared, so light mode is put back before the captures and steps
    // that follow.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    girar(50);

    // 4. An announcement: Beto confirms it from the card, Ana sees that he did.
    h = composer(a);
    ASSERT_TRUE(h);
    auto *tipo = h->findChild<QComboBox *>(QStringLiteral("tipo"));
    tipo->setCurrentIndex(tipo->findData(QStringLiteral("comunicado")));
    QTest::keyClicks(h->findChild<QPlainTextEdit *>(QStringLiteral("texto")), QStringLiteral("Simulacro el lunes"));
    EXPECT_EQ(h->findChild<QLabel *>(QStringLiteral("pistaComposer"))->text(), QStringLiteral("Pedirá confirmación de lectura al equipo."));
    QTest::mouseClick(boton(h, "principal"), Qt::LeftButton);
    QString id3;
    ASSERT_TRUE(esperarQue([&] { return !(id3 = idDe(b, QStringLiteral("Simulacro el lunes"))).isEmpty(); }));
    ASSERT_TRUE(abrirPost(b, id3));
    ASSERT_TRUE(clicTarjeta(b, ZonaPost::confirmar));
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = postDe(a, id3);
        return p && p->lecturas.contains(beto);
    }));
    ASSERT_TRUE(abrirPost(a, id3));
    // clicTarjeta doesn't wait, so the card must have laid out this zone before the click.
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->diseno().zona(ZonaPost::verConfirmaciones) != nullptr; }));
    ASSERT_TRUE(clicTarjeta(a, ZonaPost::verConfirmaciones));
    FeedConfirmacionesPopover *pop = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (pop = tarjeta(a)->findChild<FeedConfirmacionesPopover *>()) && pop->isVisible(); }));
    // With two members and Beto confirmed, the pending one is Ana, the author. The list starts
    // with a heading, so names begin at item 1.
    EXPECT_EQ(pop->cuenta()->text(), QStringLiteral("1 confirmó · 1 pendiente"));
    ASSERT_GE(pop->lista()->count(), 2);
    EXPECT_EQ(pop->lista()->item(0)->text(), QStringLiteral("Confirmaron"));
    EXPECT_EQ(pop->lista()->item(1)->text(), QStringLiteral("Beto Gil"));
    capturarPng(pop, "feed_recorrido_confirmaciones");
    pop->close();

    // 5. From the detail's menu: Ana pins and edits the first post; Beto reports it; Ana deletes it.
    ASSERT_TRUE(abrirPost(a, id1));
    accion(a.detalle->menuAhora(), QStringLiteral("fijar"))->trigger();
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = postDe(b, id1);
        return p && p->fijada;
    }));
    accion(a.detalle->menuAhora(), QStringLiteral("editar"))->trigger();
    QDialog *editar = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (editar = a.pantalla->hojaAbierta()) && editar->objectName() == QStringLiteral("hojaEditarPublicacion"); }));
    auto *textoEditar = editar->findChild<QPlainTextEdit *>(QStringLiteral("texto"));
    ASSERT_TRUE(textoEditar);
    EXPECT_EQ(textoEditar->toPlainText(), QStringLiteral("Avance de la *obra*"));
    // Without selecting everything, the typed text would be added to the old one.
    textoEditar->selectAll();
    QTest::keyClicks(textoEditar, QStringLiteral("Avance de la obra, semana 2"));
    QTest::mouseClick(boton(editar, "principal"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = postDe(b, id1);
        return p && p->contenido == QStringLiteral("Avance de la obra, semana 2") && p->editada;
    }));

    ASSERT_TRUE(abrirPost(b, id1));
    QMenu *menuBeto = b.detalle->menuAhora();
    EXPECT_FALSE(accion(menuBeto, QStringLiteral("fijar")) && accion(menuBeto, QStringLiteral("fijar"))->isEnabled());
    EXPECT_FALSE(accion(menuBeto, QStringLiteral("editar")) && accion(menuBeto, QStringLiteral("editar"))->isEnabled());
    accion(menuBeto, QStringLiteral("reportar"))->trigger();
    QDialog *reporte = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (reporte = b.pantalla->hojaAbierta()) && reporte->objectName() == QStringLiteral("hojaReportarPublicacion"); }));
    QRadioButton *spam = reporte->findChild<QRadioButton *>(QStringLiteral("motivo.spam"));
    ASSERT_TRUE(spam);
    ASSERT_TRUE(esperarQue([&] { return spam->isVisible() && spam->width() > 0; }));
    // A radio button reacts only over its indicator and label, so the click lands near the left
    // edge; the centre of a wide one could miss.
    QTest::mouseClick(spam, Qt::LeftButton, {}, QPoint(8, spam->height() / 2));
    QTest::mouseClick(boton(reporte, "principal"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        // Reads the collection again on each attempt; the size check comes before front(), which
        // needs a document.
        auto r = resultado(dbAna->collection("empresas/e1/reportes").get());
        return r.ok() && r->size() == 1 && *r->documents().front().data().get("tipo") == Value("publicacion");
    }));

    // Ana's detail is still on the first post: only Beto has changed selection since she opened
    // it.
    accion(a.detalle->menuAhora(), QStringLiteral("eliminar"))->trigger();
    QMessageBox *pregunta = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (pregunta = a.pantalla->findChild<QMessageBox *>(QStringLiteral("confirmarEliminar"))) && pregunta->isVisible(); }));
    QAbstractButton *si = nullptr;
    for (QAbstractButton *x : pregunta->buttons())
        if (x->text() == QStringLiteral("Eliminar"))
            si = x;
    ASSERT_TRUE(si);
    QTest::mouseClick(si, Qt::LeftButton);
    // Beto's screen must lose the post, and the service's document must be gone too.
    ASSERT_TRUE(esperarQue([&] { return !postDe(b, id1); }));
    EXPECT_FALSE(e.leer(post(id1.toStdString())).has_value());
    EXPECT_TRUE(postDe(b, id2) && postDe(b, id3)) << "the other two stay";
}
