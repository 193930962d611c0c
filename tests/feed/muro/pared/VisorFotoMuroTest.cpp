// The wall's photo viewer: the zoom and layout rules, the window driven through its bar, keys,
// wheel, pinch and double click, the canvas while loading and without a picture, and "Guardar
// como…": only a 2xx picture from http(s), within its caps, written only where the user chose.
#include "feed/muro/pared/DescargaFotoMuro.h"
#include "feed/muro/pared/VisorFotoMuro.h"

#include "ServidorHttpFalso.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/subidas/TaImagenLocal.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/controles/TaMovimiento.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Checks the photo viewer in three layers: the pure functions of FeedVisorFoto, the
// FeedVentanaFoto window built on them, and FeedDescargaFoto, which fetches the bytes to save. The
// window tests use the VentanaFoto fixture, which gives each one a temporary folder, an image
// pipeline and a cache, then send synthetic input and read zoom, labels and canvas state. Loading,
// downloading and dialogs are asynchronous, so the tests wait for a state or a signal before
// judging. Downloads run against a local ServidorHttpFalso whose answer is set before each
// request.
QByteArray png(QSize tam, QColor color)
{
    QImage im(tam, QImage::Format_RGB32);
    im.fill(color);
    QByteArray b;
    // QBuffer writes straight into b, so the array is complete when save() returns.
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    im.save(&buf, "PNG");
    return b;
}

// Separators are left out, so a test compares the labels and their order only.
QStringList textosMenu(const QMenu *m)
{
    QStringList r;
    for (const QAction *a : m->actions())
        if (!a->isSeparator())
            r << a->text();
    return r;
}

// Matches the exact label and gives null when there is none. A label can change while its action
// runs, so a test that needs the action for longer keeps the pointer.
QAction *entrada(const QMenu *m, const QString &texto)
{
    for (QAction *a : m->actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

// The expected percentages have a no-break space before the sign; an ordinary space would not
// compare equal.
const QString nbsp(QChar(0x00A0));

} // namespace

TEST(VisorFoto, AjusteZoomTituloYNombre)
{
    using namespace FeedVisorFoto;
    struct Caso {
        QSizeF disponible;
        double ar;
        QSizeF esperado;
    };
    // The area loses 20 points on each side, then the photo takes the largest size of its ratio:
    // 1000×500 leaves 960×460, and at ratio 2 the height allows 920×460. 60×60 would leave 20×20
    // and is raised to 40×40. With a ratio of zero or less, the width is 460 × 0.05 = 23.
    const Caso ajustes[] = {
        {{60, 60}, 1, {40, 40}},          // the 40-point minimum
        {{1000, 500}, 2, {920, 460}},     // bound by the height
        {{1000, 1000}, 2, {960, 480}},    // bound by the width
        {{440, 240}, 2, {400, 200}},      // a tie takes the width
        {{1000, 500}, 0, {23, 460}},      // no ratio: a tall strip, nothing divided by zero
        {{1000, 500}, -3, {23, 460}},
    };
    for (const Caso &c : ajustes) {
        const QSizeF r = ajuste(c.disponible, c.ar);
        EXPECT_NEAR(r.width(), c.esperado.width(), 1e-9) << c.disponible.width() << " " << c.ar;
        EXPECT_NEAR(r.height(), c.esperado.height(), 1e-9) << c.disponible.width() << " " << c.ar;
    }

    // Steps of a quarter: 1, 0.75, 0.5, 0.25, and there it stops. Quarters are exact in binary,
    // which is why these use EXPECT_EQ.
    double z = 1;
    for (int i = 0; i < 3; ++i)
        z = alejar(z);
    EXPECT_EQ(z, 0.25);
    EXPECT_EQ(alejar(z), 0.25);
    z = 1;
    // Twenty steps are just what it takes from 1 to 6, since 20 × 0.25 = 5; the call after the
    // loop is the one that meets the cap.
    for (int i = 0; i < 20; ++i)
        z = acercar(z);
    EXPECT_EQ(z, 6);
    EXPECT_EQ(acercar(6), 6);
    // The step is added to the current zoom and does not snap to a multiple of 0.25, so 1.37
    // becomes 1.62.
    EXPECT_NEAR(acercar(1.37), 1.62, 1e-12);
    EXPECT_EQ(dobleClic(1), 2);
    // Any enlargement tried here goes back to 1, not just the 2 that a double click itself sets.
    EXPECT_EQ(dobleClic(1.5), 1);
    EXPECT_EQ(dobleClic(2), 1);
    // Zoom times pinch, held to 0.25..6: 1 × 10 is cut to 6, 1 × 0.01 raised to 0.25, and 2 × 1.5
    // = 3 passes unchanged.
    EXPECT_EQ(efectivo(1, 10), 6);
    EXPECT_EQ(efectivo(1, 0.01), 0.25);
    EXPECT_EQ(efectivo(2, 1.5), 3);

    // The locale is passed in, so the expected text does not depend on the machine's settings.
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    EXPECT_EQ(porcentaje(1, es), "100" + nbsp + "%");
    EXPECT_EQ(porcentaje(0.25, es), "25" + nbsp + "%");
    EXPECT_EQ(porcentaje(6, es), "600" + nbsp + "%");
    EXPECT_EQ(titulo("Ana Ruiz"), "Foto de Ana Ruiz");
    EXPECT_EQ(titulo(""), "Foto");

    struct Nombre {
        QString url, autor, esperado;
    };
    // The last part of the path is used when it has a picture's extension, decoded and without the
    // query; otherwise the name is built from the author, or from a fixed word when there is none.
    // Decoding comes before the cut at the slashes, so an encoded ..%2F cannot carry a folder into
    // the name.
    const Nombre nombres[] = {
        {"https://cdn.ejemplo.test/fotos/photo_7.jpeg", "Ana", "photo_7.jpeg"},
        {"https://cdn.ejemplo.test/fotos/mi%20foto.png?alt=media", "Ana", "mi foto.png"},
        {"https://cdn.ejemplo.test/o/abc123", "Ana Ruiz", "Foto de Ana Ruiz.jpg"},
        {"https://cdn.ejemplo.test/o/abc123", "", "Foto de Tandelo.jpg"},
        {"https://cdn.ejemplo.test/o/..%2F..%2Fetc%2Fpasswd.jpg", "Ana", "passwd.jpg"},   // never a path
        {"", "Ana", "Foto de Ana.jpg"},
        {"no es una dirección", "", "Foto de Tandelo.jpg"},
    };
    for (const Nombre &n : nombres)
        EXPECT_EQ(nombreSugerido(n.url, n.autor), n.esperado) << n.url.toStdString();
    EXPECT_TRUE(esUrl("https://x.test/a.png"));
    // Having a scheme is what counts, not being http.
    EXPECT_TRUE(esUrl("tandelo://x"));
    EXPECT_FALSE(esUrl(""));
    EXPECT_FALSE(esUrl("sin esquema"));
}

// dir is declared before tuberia because the pipeline's cache folder is built from it; members are
// created in this order and destroyed in reverse, so the folder outlives the pipeline.
struct VentanaFoto : ::testing::Test {
    QTemporaryDir dir;
    TaTuberiaImagen tuberia{dir.filePath(QStringLiteral("cache"))};
    TaCacheImagenes cache;
    QString url;

    void SetUp() override
    {
        // This object is shared across the process, so TearDown has to clear the choice or it
        // would carry over into later tests.
        TaMovimiento::compartido().setEleccion(true);
        tuberia.permitirCarpeta(dir.path());
        const QString ruta = dir.filePath(QStringLiteral("foto.png"));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png({1600, 800}, QColor(40, 120, 200)));
        // Closed here so the bytes are flushed to disk before a window reads the file.
        f.close();
        url = QUrl::fromLocalFile(ruta).toString();
    }
    void TearDown() override { TaMovimiento::compartido().setEleccion(std::nullopt); }
};

// One window goes through every way of zooming in turn, and each block starts from the zoom the
// last one left unless it resets it.
TEST_F(VentanaFoto, LaBarraLasTeclasLaRuedaYElPellizcoCambianElZoom)
{
    QImage mini(32, 16, QImage::Format_RGB32);
    mini.fill(Qt::red);
    const QString previa = *TaImagenLocal::previewDeImagen(mini);
    // The preview is tiny and red while the photo is blue, but both are 2:1, the ratio passed as
    // the last value.
    FeedVentanaFoto v({url, QStringLiteral("Ana Ruiz"), previa, 2.0}, nullptr, &cache, &tuberia);
    v.resize(820, 600);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    EXPECT_EQ(v.etiquetaTitulo()->text(), "Foto de Ana Ruiz");
    EXPECT_EQ(v.windowTitle(), "Foto de Ana Ruiz");
    ASSERT_TRUE(v.lienzo());
    // The photo loads asynchronously; the image and its frame are read once the canvas says it has
    // it.
    ASSERT_TRUE(esperarQue([&] { return v.lienzo()->estado() == FeedLienzoFoto::Estado::foto; }));
    EXPECT_EQ(v.lienzo()->imagen().size(), QSize(1600, 800));
    // At 100 % the photo fits inside 20-point margins.
    const QSizeF cien = FeedVisorFoto::ajuste(v.desplazable()->size(), 2.0);
    EXPECT_EQ(v.tamanoFoto(), cien);
    EXPECT_EQ(v.lienzo()->marco().size(), cien);

    auto *mas = v.barra()->findChild<QToolButton *>(QStringLiteral("acercar"));
    auto *menos = v.barra()->findChild<QToolButton *>(QStringLiteral("alejar"));
    auto *ajustar = v.barra()->findChild<QToolButton *>(QStringLiteral("ajustar"));
    ASSERT_TRUE(mas && menos && ajustar);
    EXPECT_EQ(mas->toolTip(), "Acercar (Ctrl++)");
    QTest::mouseClick(mas, Qt::LeftButton);
    QTest::mouseClick(mas, Qt::LeftButton);
    EXPECT_EQ(v.zoom(), 1.5);
    // Compares the digits alone, since the spacing and sign after them depend on the locale.
    EXPECT_TRUE(v.etiquetaPorcentaje()->text().startsWith("150"));
    // Larger than the window: it scrolls.
    EXPECT_GT(v.lienzo()->width(), v.desplazable()->viewport()->width());
    EXPECT_GT(v.desplazable()->horizontalScrollBar()->maximum(), 0);
    QTest::mouseClick(menos, Qt::LeftButton);
    EXPECT_EQ(v.zoom(), 1.25);
    QTest::mouseClick(ajustar, Qt::LeftButton);
    EXPECT_EQ(v.zoom(), 1);

    QTest::keyClick(&v, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(v.zoom(), 0.75);
    // Both Equal and Plus zoom in, as the two share a key on many keyboards: 0.75, 1, 1.25.
    QTest::keyClick(&v, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(v.zoom(), 1.25);
    QTest::keyClick(&v, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(v.zoom(), 1);

    // Ctrl+wheel: a step a notch; a wheel alone scrolls and leaves the zoom.
    QWidget *vista = v.desplazable()->viewport();
    const QPointF centro = QRectF(vista->rect()).center();
    // A notch is 120 units, so 240 is two steps, from 1 to 1.5. Wheel events go to the scroll
    // area's viewport, where Qt delivers them.
    QWheelEvent arriba(centro, vista->mapToGlobal(centro), {}, {0, 240}, Qt::NoButton, Qt::ControlModifier,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(vista, &arriba);
    EXPECT_EQ(v.zoom(), 1.5);
    QWheelEvent solo(centro, vista->mapToGlobal(centro), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vista, &solo);
    EXPECT_EQ(v.zoom(), 1.5);

    // A pinch to 10× from 100 % reads 600 % while it runs and leaves 6.
    v.ajustar();
    const QPointingDevice *tp = QPointingDevice::primaryPointingDevice();
    QNativeGestureEvent inicio(Qt::BeginNativeGesture, tp, 0, centro, centro, vista->mapToGlobal(centro), 0, {});
    QApplication::sendEvent(vista, &inicio);
    // Each event multiplies the pinch by 1 + 1/(i + 1): 2/1 × 3/2 × … × 10/9 = 10.
    for (int i = 0; i < 9; ++i) {
        // Each event carries the change since the last: 1, 2, 3… 10 of the start.
        QNativeGestureEvent paso(Qt::ZoomNativeGesture, tp, 0, centro, centro, vista->mapToGlobal(centro),
                                 1.0 / (i + 1), {});
        QApplication::sendEvent(vista, &paso);
    }
    EXPECT_NEAR(v.pellizco(), 10, 1e-9);
    // While the fingers are down the zoom itself stays at 1 and the pinch is held apart, unclamped
    // at 10; only the label shows the limited product, 600.
    EXPECT_EQ(v.zoom(), 1);
    EXPECT_TRUE(v.etiquetaPorcentaje()->text().startsWith("600"));
    QNativeGestureEvent fin(Qt::EndNativeGesture, tp, 0, centro, centro, vista->mapToGlobal(centro), 0, {});
    // The end of the gesture turns the limited product into the zoom and returns the pinch to 1,
    // so it is not applied twice.
    QApplication::sendEvent(vista, &fin);
    EXPECT_EQ(v.zoom(), 6);
    EXPECT_EQ(v.pellizco(), 1);

    // Double click: 1.5 back to 1, 1 to 2.
    v.fijarZoom(1.5);
    const QPoint enFoto = v.lienzo()->marco().center().toPoint();
    QTest::mouseDClick(v.lienzo(), Qt::LeftButton, {}, enFoto);
    EXPECT_EQ(v.zoom(), 1);
    // The frame is read again because the first double click resized the photo, and the old point
    // might fall outside it.
    QTest::mouseDClick(v.lienzo(), Qt::LeftButton, {}, v.lienzo()->marco().center().toPoint());
    EXPECT_EQ(v.zoom(), 2);
    v.ajustar();
    capturarPng(&v, "feed_visor_foto");
}

TEST_F(VentanaFoto, MenuSinFotoYFotoQueNoLlega)
{
    {
        // With no address there is no canvas, no share button and no browser entry, and saving is
        // disabled.
        FeedVentanaFoto v({QString(), QString(), QString(), 1.5}, nullptr, &cache, &tuberia);
        v.show();
        EXPECT_EQ(v.etiquetaTitulo()->text(), "Foto");
        EXPECT_FALSE(v.lienzo());
        EXPECT_FALSE(v.botonCompartir());
        EXPECT_EQ(textosMenu(v.menuOpciones()), QStringList({"Guardar como…", "Copiar enlace"}));
        EXPECT_FALSE(entrada(v.menuOpciones(), "Guardar como…")->isEnabled());
        // Calls the method directly, past the disabled entry: it must refuse by itself and not
        // enter the saving state.
        v.guardarComo();
        EXPECT_FALSE(v.guardando());
        capturarPng(&v, "feed_visor_sin_foto");
    }
    {
        // An address with a scheme of its own still counts as one, so sharing, copying and the
        // browser entry are offered.
        const QString rara = QStringLiteral("tandelo://foto/7");
        FeedVentanaFoto v({rara, QStringLiteral("Beto"), QString(), 1}, nullptr, &cache, &tuberia);
        EXPECT_EQ(textosMenu(v.menuOpciones()), QStringList({"Guardar como…", "Copiar enlace", "Abrir en el navegador"}));
        ASSERT_TRUE(v.botonCompartir());
        entrada(v.menuOpciones(), "Copiar enlace")->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), rara);
    }
    {
        // A picture that never comes: the preview while it loads, then the notice.
        QImage mini(32, 16, QImage::Format_RGB32);
        mini.fill(Qt::green);
        const QString previa = *TaImagenLocal::previewDeImagen(mini);
        // The folder is allowed to the pipeline but holds no such file, so the load fails because
        // the picture is missing.
        const QString falta = QUrl::fromLocalFile(dir.filePath(QStringLiteral("no.png"))).toString();
        FeedVentanaFoto v({falta, QStringLiteral("Ana"), previa, 2}, nullptr, &cache, &tuberia);
        ASSERT_TRUE(v.lienzo());
        EXPECT_TRUE(v.lienzo()->conPrevia());
        v.show();
        EXPECT_EQ(v.lienzo()->estado(), FeedLienzoFoto::Estado::cargando);
        ASSERT_TRUE(esperarQue([&] { return v.lienzo()->estado() == FeedLienzoFoto::Estado::fallo; }));
        auto *aviso = v.lienzo()->findChild<QLabel *>();
        ASSERT_TRUE(aviso);
        bool dice = false;
        // Looks through all the labels, since the canvas may own several; the notice has to be
        // visible within the canvas, not merely exist with that text.
        for (const QLabel *l : v.lienzo()->findChildren<QLabel *>())
            dice = dice || (l->isVisibleTo(v.lienzo()) && l->text() == "No se pudo cargar la foto");
        EXPECT_TRUE(dice);
        capturarPng(&v, "feed_visor_foto_fallo");
    }
}

TEST(DescargaFoto, SoloUnaFotoDeHttpDentroDeSusTopes)
{
    ServidorHttpFalso servidor;
    const QByteArray foto = png({64, 48}, Qt::blue);
    struct Caso {
        const char *nombre;
        QString url;   // empty: the server's
        int estado;
        QByteArray cuerpo;
        bool callar;
        QString fallo;   // empty: the bytes come
    };
    // Status and content both have to be right: a real picture under a 404 is refused, and so is a
    // web page under a 200. A body that starts like a PNG and goes on with filler is refused too,
    // so the first bytes are not enough. The large body is one byte over the cap, and callar
    // leaves the request unanswered until the time cap ends it.
    const Caso casos[] = {
        {"foto", {}, 200, foto, false, {}},
        {"404 con foto", {}, 404, foto, false, FeedDescargaFoto::textoNoEsFoto()},
        {"500", {}, 500, "error", false, FeedDescargaFoto::textoNoEsFoto()},
        {"página", {}, 200, "<html>hola</html>", false, FeedDescargaFoto::textoNoEsFoto()},
        {"mentira de tamaño", {}, 200, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'), false,
         FeedDescargaFoto::textoNoEsFoto()},
        {"demasiado", {}, 200, QByteArray(FeedDescargaFoto::kBytesMaximos + 1, 'x'), false, FeedDescargaFoto::textoDemasiado()},
        {"sin respuesta", {}, 200, foto, true, FeedDescargaFoto::textoSinConexion()},
        {"archivo local", "file:///etc/passwd", 200, foto, false, FeedDescargaFoto::textoEsquema()},
        {"ftp", "ftp://127.0.0.1/a.png", 200, foto, false, FeedDescargaFoto::textoEsquema()},
        {"nadie escucha", "http://127.0.0.1:1/a.png", 200, foto, false, FeedDescargaFoto::textoSinConexion()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The server is shared by all the cases, so each sets all three values and nothing is left
        // from the one before.
        servidor.estado = c.estado;
        servidor.cuerpo = c.cuerpo;
        servidor.callar = c.callar;
        FeedDescargaFoto d(QUrl(c.url.isEmpty() ? servidor.base() + "/o/foto" : c.url));
        // A short time cap only where the silence is the case: a loaded machine may take longer
        // than that to move 50 MB through the loopback.
        d.fijarMsMaximos(c.callar ? 400 : 6000);
        std::optional<QByteArray> bytes;
        std::optional<QString> fallo;
        // Both signals are connected before empezar(), so an answer that comes at once is not
        // missed.
        QObject::connect(&d, &FeedDescargaFoto::lista, [&](const QByteArray &b) { bytes = b; });
        QObject::connect(&d, &FeedDescargaFoto::fallida, [&](const QString &m) { fallo = m; });
        d.empezar();
        // Waits longer than the 6000 ms cap, so a stalled download reports its own failure before
        // this gives up.
        ASSERT_TRUE(esperarQue([&] { return bytes || fallo; }, 8000));
        if (c.fallo.isEmpty()) {
            EXPECT_FALSE(fallo) << fallo.value_or(QString()).toStdString();
            EXPECT_EQ(bytes.value_or(QByteArray()), foto);
        } else {
            EXPECT_FALSE(bytes);
            EXPECT_EQ(fallo.value_or(QString()), c.fallo);
        }
        // One answer only.
        QTest::qWait(20);
        EXPECT_TRUE(d.terminada());
    }
}

// Three saves in the same window: one cancelled, one completed and one that the server refuses.
// Each must leave the entry ready for the next.
TEST_F(VentanaFoto, GuardarComoEscribeSoloDondeSeEligeYDiceElFallo)
{
    ServidorHttpFalso servidor;
    const QByteArray foto = png({64, 48}, Qt::blue);
    servidor.cuerpo = foto;
    FeedVentanaFoto v({servidor.base() + "/o/abc", QStringLiteral("Ana Ruiz"), QString(), 1.33}, nullptr, &cache, &tuberia);
    v.fijarRed(nullptr, 2000);
    v.show();
    // The action is looked up once and kept, since its label changes to Guardando… during a save
    // and a search by the old text would find nothing.
    QAction *guardar = entrada(v.menuOpciones(), "Guardar como…");
    ASSERT_TRUE(guardar && guardar->isEnabled());

    // Cancelled: nothing written, the entry back.
    guardar->trigger();
    // Checked before the event loop runs again: the busy state is set within the trigger itself,
    // which is what lets the next call be ignored.
    EXPECT_TRUE(v.guardando());
    EXPECT_FALSE(guardar->isEnabled());
    EXPECT_EQ(guardar->text(), "Guardando…");
    v.guardarComo();   // a second press while it runs is ignored
    ASSERT_TRUE(esperarQue([&] { return v.dialogoGuardar() != nullptr; }));
    // Gives a second dialog time to appear before they are counted.
    QTest::qWait(50);
    EXPECT_EQ(v.findChildren<QFileDialog *>().size(), 1);
    QFileDialog *dlg = v.dialogoGuardar();
    // The address ends in abc, with no extension, so the name comes from the author. The folder is
    // left out of the comparison because it depends on the machine.
    EXPECT_TRUE(dlg->selectedFiles().value(0).endsWith("/Foto de Ana Ruiz.jpg"));
    const QString propuesto = dlg->selectedFiles().value(0);
    // That folder may already hold a file of this name, so the check is that cancelling changed
    // nothing, not that the file is absent.
    const bool existiaAntes = QFile::exists(propuesto);
    dlg->reject();
    ASSERT_TRUE(esperarQue([&] { return !v.guardando(); }));
    EXPECT_EQ(QFile::exists(propuesto), existiaAntes);
    EXPECT_EQ(guardar->text(), "Guardar como…");
    EXPECT_TRUE(guardar->isEnabled());
    EXPECT_FALSE(v.dialogoGuardar());

    // Chosen: the bytes, exactly, where the user said.
    std::optional<QString> guardada;
    QObject::connect(&v, &FeedVentanaFoto::copiaGuardada, [&](const QString &r) { guardada = r; });
    guardar->trigger();
    ASSERT_TRUE(esperarQue([&] { return v.dialogoGuardar() != nullptr; }));
    const QString destino = dir.filePath(QStringLiteral("copia.png"));
    // Without the overwrite question, accepting the dialog cannot stop at a second one.
    v.dialogoGuardar()->setOption(QFileDialog::DontConfirmOverwrite);
    v.dialogoGuardar()->setDirectory(dir.path());
    // Typed into the dialog's name field, as the user does.
    auto *campo = v.dialogoGuardar()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(campo);
    campo->setText(QStringLiteral("copia.png"));
    // accept() is protected in QFileDialog but public in QDialog; it is virtual, so the call
    // through the base still runs the file dialog's own version.
    static_cast<QDialog *>(v.dialogoGuardar())->accept();
    ASSERT_TRUE(esperarQue([&] { return guardada.has_value(); }));
    EXPECT_EQ(*guardada, destino);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Byte for byte what the server sent: the picture is not decoded and encoded again on the way
    // to disk.
    EXPECT_EQ(f.readAll(), foto);
    EXPECT_FALSE(v.guardando());

    // A server that answers an error page: the alert, no dialog, the entry enabled under it.
    const QFileDialog *antes = v.dialogoGuardar();
    servidor.estado = 404;
    servidor.cuerpo = "<html>no</html>";
    guardar->trigger();
    ASSERT_TRUE(esperarQue([&] { return v.avisoError() != nullptr; }));
    EXPECT_EQ(v.avisoError()->text(), "No se pudo guardar la foto");
    EXPECT_EQ(v.avisoError()->informativeText(), FeedDescargaFoto::textoNoEsFoto());
    EXPECT_TRUE(guardar->isEnabled());
    EXPECT_EQ(v.dialogoGuardar(), antes);   // no dialog asked for this one
    v.avisoError()->close();
}
