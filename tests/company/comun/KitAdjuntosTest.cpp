// The company kit's attachment pieces offscreen: the attach button and its chooser, the notice of
// refused files, the upload's progress row, the attachment row, the formatted text view, and the
// editor's queue uploading to a real embedded service (good files become attachments saved with a
// wiki article, folders and empty files are refused with their reason and the queue goes on).
#include "EntornoEmpresa.h"

#include "company/comun/ColaAdjuntosEmp.h"
#include "company/wiki/WikiStore.h"
#include "company/comun/vistas/AvisoRechazadosEmp.h"
#include "company/comun/vistas/BotonAdjuntarEmp.h"
#include "company/comun/vistas/EditorAdjuntosEmp.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/comun/vistas/TextoLineasEmp.h"
#include "company/comun/vistas/TextoFormateadoVistaEmp.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaLienzo.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Separators come back as a dash instead of being dropped, so a text's place in the list is also
// its action's index in the menu: with "Abrir", "Copiar enlace", "—", "Quitar", the last is
// actions().at(3), which the row's test relies on.
QStringList textosDelMenu(QMenu *m)
{
    QStringList r;
    for (QAction *a : m->actions())
        r << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return r;
}

} // namespace

TEST(KitAdjuntos, BotonAdjuntarAyudaActivoYEleccion)
{
    QWidget ventana;
    taLienzo(&ventana);
    auto *v = new QVBoxLayout(&ventana);
    // One inner list for each call of a button's callback: the outer size counts calls and the
    // inner list holds the files of that call, so three files in one call and three calls of one
    // file are told apart.
    QList<QList<QUrl>> llamadas;
    // The fifth argument is the help text; left empty, the tooltip falls back to the button's
    // label, as checked below. The fourth says whether the button is enabled.
    auto *sinAyuda = new BotonAdjuntarEmp("Adjuntar", "paperclip", true, true, "", [&](const QList<QUrl> &u) { llamadas << u; });
    auto *conAyuda = new BotonAdjuntarEmp("Adjuntar", "paperclip", true, true, "Fotos o documentos", {});
    auto *inactivo = new BotonAdjuntarEmp("Adjuntar", "paperclip", true, false, "", [&](const QList<QUrl> &u) { llamadas << u; });
    for (QWidget *w : {static_cast<QWidget *>(sinAyuda), static_cast<QWidget *>(conAyuda), static_cast<QWidget *>(inactivo)})
        v->addWidget(w);
    ventana.show();
    EXPECT_EQ(sinAyuda->toolTip(), "Adjuntar");
    EXPECT_EQ(conAyuda->toolTip(), "Fotos o documentos");

    QTest::mouseClick(inactivo, Qt::LeftButton);
    EXPECT_FALSE(inactivo->isEnabled());
    EXPECT_FALSE(inactivo->abriendo()) << "a disabled button opens no chooser";

    QTest::mouseClick(sinAyuda, Qt::LeftButton);
    ASSERT_TRUE(sinAyuda->abriendo());
    EXPECT_EQ(sinAyuda->dialogo()->fileMode(), QFileDialog::ExistingFiles);
    sinAyuda->dialogo()->reject();
    // The chooser may still count as open right after reject(), so the test lets events run until
    // the button reports it gone before opening it a second time.
    ASSERT_TRUE(esperarQue([&] { return !sinAyuda->abriendo(); }));
    EXPECT_TRUE(llamadas.isEmpty()) << "cancelling calls nothing";

    // Three real files typed into the chooser and "Abrir" pressed, as a person picks them.
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QList<QUrl> tres;
    for (const char *n : {"b.txt", "a.pdf", "c.png"}) {
        QFile f(carpeta.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Kept as b, a, c and not in alphabetical order, so a button that sorted the files by name
        // would fail the comparison below.
        tres.append(QUrl::fromLocalFile(carpeta.filePath(n)));
    }
    QTest::mouseClick(sinAyuda, Qt::LeftButton);
    ASSERT_TRUE(sinAyuda->abriendo());
    QFileDialog *d = sinAyuda->dialogo();
    d->setDirectory(carpeta.path());
    // This is the object name Qt gives the name field inside its own widget dialog. A native
    // chooser has no such child, so a null here means the typing below cannot work.
    auto *nombre = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(nombre) << "the widget dialog";
    // In ExistingFiles mode Qt's dialog splits quoted names into separate files and resolves each
    // against the directory set above, so bare names are enough.
    nombre->setText(QStringLiteral("\"b.txt\" \"a.pdf\" \"c.png\""));
    QPushButton *abrir = nullptr;
    // The button is looked up by its standard role and not by its text, which changes with the
    // language.
    for (auto *caja : d->findChildren<QDialogButtonBox *>())
        if (QPushButton *b = caja->button(QDialogButtonBox::Open))
            abrir = b;
    ASSERT_TRUE(abrir);
    QTest::mouseClick(abrir, Qt::LeftButton);
    // There is no wait before this check: the callback has to run within the click on the open
    // button. Only the closing of the chooser is waited for, further down.
    ASSERT_EQ(llamadas.size(), 1) << "the chosen files reach the button's caller";
    EXPECT_EQ(llamadas[0], tres) << "the three files in one call, in the chooser's order";
    EXPECT_TRUE(esperarQue([&] { return !sinAyuda->abriendo(); }));
}

TEST(KitAdjuntos, AvisoDeRechazados)
{
    EXPECT_EQ(AvisoRechazadosEmp::titulo(1), "1 archivo no se pudo adjuntar");
    EXPECT_EQ(AvisoRechazadosEmp::titulo(2), "2 archivos no se pudieron adjuntar");
    // 36 characters repeated 20 times, 720 in all: far more than three lines hold at the 300 px
    // asked for below, so the cut is certain to happen.
    const QString largo = QString("Este archivo no se pudo leer porque ").repeated(20);
    // The two "vacio.txt" entries differ only in their identifier, which shows that the notice
    // does not merge refusals by name.
    QList<ArchivoRechazadoEmp> lista{{QUuid::createUuid(), "carpeta", "Es una carpeta."},
                                     {QUuid::createUuid(), "vacio.txt", ""},
                                     {QUuid::createUuid(), "vacio.txt", ""},
                                     {QUuid::createUuid(), "enorme.mov", largo}};
    int cerrados = 0;
    QWidget ventana;
    taLienzo(&ventana);
    ventana.resize(360, 200);
    auto *v = new QVBoxLayout(&ventana);
    auto *aviso = new AvisoRechazadosEmp(lista, [&] { ++cerrados; });
    v->addWidget(aviso);
    v->addStretch();
    ventana.show();
    EXPECT_EQ(aviso->tituloMostrado(), "4 archivos no se pudieron adjuntar");
    // lineas() gives the whole reason even for the long one; the cut to three lines belongs to the
    // text widgets that paint it, checked next.
    EXPECT_EQ(aviso->lineas(), QStringList({"carpeta: Es una carpeta.", "vacio.txt: ", "vacio.txt: ", "enorme.mov: " + largo}))
        << "two refusals of one file are two lines; an empty reason leaves the colon and space";
    const QList<TextoLineasEmp *> textos = aviso->findChildren<TextoLineasEmp *>();
    ASSERT_EQ(textos.size(), 4);
    EXPECT_EQ(textos[3]->lineas(300).size(), 3) << "a long reason is cut after the third line";
    EXPECT_TRUE(textos[3]->lineas(300).back().endsWith(QChar(0x2026)));
    QTest::mouseClick(aviso->entendido(), Qt::LeftButton);
    EXPECT_EQ(cerrados, 1);
    capturarPng(&ventana, "empresa-kit-rechazados");
}

TEST(KitAdjuntos, FilaDeAdjuntoEnlaceArchivoYQuitar)
{
    QStringList aArchivo, aEnlace;
    // The openers are handed out by reference and shared by the rows, so replacing them here
    // redirects every row of the test. The recorders capture local lists, so the originals must be
    // back in place before those lists go away.
    auto &ab = FilaAdjuntoEmp::abridorArchivo();
    auto &ae = FilaAdjuntoEmp::abridorEnlace();
    const auto abOriginal = ab;
    const auto aeOriginal = ae;
    ab = [&](const QString &url, const QString &nombre) { aArchivo << url + "|" + nombre; };
    ae = [&](const QString &url) { aEnlace << url; };

    // The spaces around the address are deliberate: the row hands it to the opener as stored,
    // untrimmed, and the check after the clicks expects them still there.
    AdjuntoEmp enlace{"i1", "enlace", " https://norte.mx/menu ", "Menú", 0, {}, {}, {}};
    // The type is compared exactly, so the capital letter sends this row down the file branch: it
    // gets the file's tooltip and its click reaches the file opener.
    AdjuntoEmp mayuscula{"i2", "Enlace", "https://norte.mx/x", "X", 0, {}, {}, {}};
    // The name is 29 characters repeated 6 times plus the extension, 178 in all, too long for a
    // 380 px window. The size above zero is what gives this row its second line.
    AdjuntoEmp pdf{"i3", "archivo", "https://a/o/informe.pdf", QString("Informe trimestral de ventas ").repeated(6) + ".pdf",
                   250'000, {}, {}, {}};
    int quitados = 0;
    QWidget ventana;
    taLienzo(&ventana);
    ventana.resize(380, 160);
    auto *v = new QVBoxLayout(&ventana);
    auto *fEnlace = new FilaAdjuntoEmp(enlace);
    auto *fMayus = new FilaAdjuntoEmp(mayuscula);
    // Only this row receives a removal callback. Without one a row has neither the trash button
    // nor the separator and "Quitar" entry in its menu.
    auto *fPdf = new FilaAdjuntoEmp(pdf, [&] { ++quitados; });
    v->addWidget(fEnlace);
    v->addWidget(fMayus);
    v->addWidget(fPdf);
    ventana.show();
    // Lets the layout give the rows their real width, on which the shortened name checked below
    // depends.
    QApplication::processEvents();

    EXPECT_EQ(fEnlace->botonAbrir()->toolTip(), "Abrir el enlace");
    EXPECT_EQ(fPdf->botonAbrir()->toolTip(), "Ver el adjunto sin salir de Tandelo");
    EXPECT_EQ(fMayus->botonAbrir()->toolTip(), "Ver el adjunto sin salir de Tandelo") << "\"Enlace\" is a file";
    EXPECT_EQ(fPdf->botonAbrir()->accessibleName(), "Abrir " + pdf.nombre);
    EXPECT_EQ(fPdf->botonQuitar()->accessibleName(), "Quitar " + pdf.nombre);
    EXPECT_EQ(fEnlace->botonQuitar(), nullptr);
    EXPECT_EQ(fEnlace->subtitulo(), nullptr) << "no duration and size 0: the name line alone";
    ASSERT_NE(fPdf->subtitulo(), nullptr);
    EXPECT_TRUE(fPdf->nombreMostrado().endsWith(QChar(0x2026))) << "a long name stays on one line, cut at the end";

    QTest::mouseClick(fEnlace->botonAbrir(), Qt::LeftButton);
    QTest::mouseClick(fMayus->botonAbrir(), Qt::LeftButton);
    EXPECT_EQ(aEnlace, QStringList({" https://norte.mx/menu "}));
    EXPECT_EQ(aArchivo, QStringList({"https://norte.mx/x|X"})) << "the viewer gets it, and refuses what is not ours";

    EXPECT_EQ(textosDelMenu(fEnlace->menu()), QStringList({"Abrir", "Copiar enlace"}));
    EXPECT_EQ(textosDelMenu(fPdf->menu()), QStringList({"Abrir", "Copiar enlace", "—", "Quitar"}));
    // Something else is put on the clipboard first, so the comparison below can only pass if the
    // menu action really wrote the address.
    QApplication::clipboard()->setText("otra cosa");
    fPdf->menu()->actions().at(1)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), pdf.url);
    QTest::mouseClick(fPdf->botonQuitar(), Qt::LeftButton);
    EXPECT_EQ(quitados, 1);
    // Index 3 because the separator counts as an action at index 2. The entry runs the same
    // callback as the trash button, so the count goes from 1 to 2.
    fPdf->menu()->actions().at(3)->trigger();
    EXPECT_EQ(quitados, 2);
    capturarPng(&ventana, "empresa-kit-adjuntos");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&ventana, "empresa-kit-adjuntos-oscuro");
    // The appearance is one shared object, so the light mode is set again to keep the dark one
    // from reaching whatever is painted next.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // The real link opener: a link that does not parse does nothing.
    ab = abOriginal;
    ae = aeOriginal;
    EXPECT_NO_FATAL_FAILURE(ae("   "));
}

// The whole row as its caller makes it open: on a click (the pointing hand, the highlight under the
// pointer, and a drag that carries the address when it reads as a URL, and opens nothing), on a
// double click, or only through its button.
TEST(KitAdjuntos, LaFilaEnteraAbreOSeArrastra)
{
    QStringList abiertos;
    QList<QList<QUrl>> arrastrados;
    auto &ab = FilaAdjuntoEmp::abridorArchivo();
    auto &ae = FilaAdjuntoEmp::abridorEnlace();
    // The drag itself is behind a replaceable function too: a real one would run its own event
    // loop and wait for a pointer that the test does not have.
    auto &ar = FilaAdjuntoEmp::arrastrar();
    const auto abOriginal = ab;
    const auto aeOriginal = ae;
    const auto arOriginal = ar;
    ab = [&](const QString &url, const QString &) { abiertos << url; };
    ae = [&](const QString &url) { abiertos << url; };
    // The replacement is given the mime data and has to dispose of it, since no drag object takes
    // it over here; the addresses are copied out before the delete.
    ar = [&](FilaAdjuntoEmp &, QMimeData *d) {
        arrastrados << d->urls();
        delete d;
    };
    using P = FilaAdjuntoEmp::Pulsacion;
    // alClic is what one click opens, and alDobleClic what the second press adds to the click
    // before it. A clickable row has 1 and 0, a double-click row 0 and 1, and a row opened by its
    // button 0 and 0.
    const struct {
        P pulsacion;
        const char *tipo, *url;
        int alClic, alDobleClic;   // openings a click, then a double click, make
        bool arrastra;
        const char *caso;
    } casos[] = {
        {P::clic, "enlace", "https://norte.mx/menu", 1, 0, true, "a link opens on a click and drags its address"},
        {P::clic, "archivo", "https://a/o/informe.pdf", 1, 0, true, "a file the same"},
        {P::clic, "archivo", "no es un enlace", 1, 0, false, "an address that does not parse opens (to be refused) but is not dragged"},
        {P::dobleClic, "archivo", "https://a/o/informe.pdf", 0, 1, false, "a double click opens it, a click does not"},
        {P::boton, "archivo", "https://a/o/informe.pdf", 0, 0, false, "only its button opens it"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The lists outlive each row, so they are emptied at the start of every case and again
        // after each gesture, leaving each count to one gesture alone.
        abiertos.clear();
        arrastrados.clear();
        QWidget ventana;
        ventana.resize(380, 60);
        auto *v = new QVBoxLayout(&ventana);
        auto *fila = new FilaAdjuntoEmp(AdjuntoEmp{"i1", c.tipo, c.url, QString::fromUtf8("Menú"), 0, {}, {}, {}});
        fila->setPulsacion(c.pulsacion);
        v->addWidget(fila);
        ventana.show();
        QApplication::processEvents();
        // Comparing two booleans checks both directions: the hand must show on a clickable row and
        // must be absent on the other two kinds.
        EXPECT_EQ(fila->cursor().shape() == Qt::PointingHandCursor, c.pulsacion == P::clic);
        // On the name: the label passes the pointer to its row.
        QLabel *nombre = nullptr;
        for (QLabel *l : fila->findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8("Menú"))
                nombre = l;
        ASSERT_TRUE(nombre);
        QTest::mouseClick(nombre, Qt::LeftButton, {}, nombre->rect().center());
        EXPECT_EQ(abiertos.size(), c.alClic);
        abiertos.clear();
        // A double click as the window system delivers it: a click, then the second press as a
        // double click, and its release (QTest's own double click sends only the middle event).
        QTest::mouseClick(nombre, Qt::LeftButton, {}, nombre->rect().center());
        QTest::mouseDClick(nombre, Qt::LeftButton, {}, nombre->rect().center());
        QTest::mouseRelease(nombre, Qt::LeftButton, {}, nombre->rect().center());
        // The sequence includes a plain click, which already opens a clickable row: 0 + 1 there, 1
        // + 0 on a double-click row, 0 + 0 on a button row. A clickable row that also answered the
        // second press or its release would give 2.
        EXPECT_EQ(abiertos.size(), c.alDobleClic + (c.pulsacion == P::clic ? 1 : 0)) << "a double click on a clickable row opens once";
        abiertos.clear();

        // A drag: pressed, moved past the drag distance, let go.
        const QPoint desde = fila->rect().center(), hasta = desde + QPoint(QApplication::startDragDistance() + 12, 4);
        // The events are built by hand to control the button state: the move carries no button of
        // its own but reports the left one as held, and the release reports none held. The 12 px
        // added to the start distance put the move clearly past the threshold.
        QMouseEvent pulsar(QEvent::MouseButtonPress, desde, fila->mapToGlobal(desde), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fila, &pulsar);
        QMouseEvent mover(QEvent::MouseMove, hasta, fila->mapToGlobal(hasta), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fila, &mover);
        QMouseEvent soltar(QEvent::MouseButtonRelease, hasta, fila->mapToGlobal(hasta), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(fila, &soltar);
        // On a clickable row this also proves that the release ending a drag is not taken for a
        // click.
        EXPECT_TRUE(abiertos.isEmpty()) << "a drag opens nothing";
        if (c.arrastra) {
            ASSERT_EQ(arrastrados.size(), 1);
            EXPECT_EQ(arrastrados[0], QList<QUrl>({QUrl(QString::fromLatin1(c.url))}));
        } else {
            EXPECT_TRUE(arrastrados.isEmpty());
        }

        // The highlight follows the pointer on a clickable row only.
        QEnterEvent entrar(QPointF(5, 5), fila->mapToGlobal(QPointF(5, 5)), fila->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(fila, &entrar);
        EXPECT_EQ(fila->resaltada(), c.pulsacion == P::clic);
        // True for the first case alone, so the picture is taken once and no later case overwrites
        // it.
        if (c.pulsacion == P::clic && c.arrastra && QString::fromLatin1(c.tipo) == "enlace")
            capturarPng(&ventana, "empresa-kit-adjunto-resaltado");
        QEvent salir(QEvent::Leave);
        QApplication::sendEvent(fila, &salir);
        EXPECT_FALSE(fila->resaltada());
    }
    ab = abOriginal;
    ae = aeOriginal;
    ar = arOriginal;
}

TEST(KitAdjuntos, RotuloDeProgreso)
{
    // With a name the percentage follows it after a dot; with no name, or an empty one, it follows
    // the ellipsis directly.
    EXPECT_EQ(ProgresoSubidaEmp::rotuloProgreso(0.5, QString("informe.pdf")), QString::fromUtf8("Subiendo informe.pdf · 50%"));
    EXPECT_EQ(ProgresoSubidaEmp::rotuloProgreso(0, std::nullopt), QString::fromUtf8("Subiendo… 0%"));
    EXPECT_EQ(ProgresoSubidaEmp::rotuloProgreso(0, QString()), QString::fromUtf8("Subiendo… 0%"));
    EXPECT_EQ(ProgresoSubidaEmp::rotuloProgreso(1.0, std::nullopt), QString::fromUtf8("Subiendo… 100%"));
    // 12.5 rounds up to 13, while 0.4 in the next check rounds down to 0: the label rounds to the
    // nearest whole and does not truncate.
    EXPECT_EQ(ProgresoSubidaEmp::rotuloProgreso(0.125, std::nullopt), QString::fromUtf8("Subiendo… 13%"));
    EXPECT_EQ(ProgresoSubidaEmp::rotuloProgreso(0.004, std::nullopt), QString::fromUtf8("Subiendo… 0%"));
    // A progress that is not a number has to be caught before it becomes an integer, as that
    // conversion is undefined in C++; it reads as 0%.
    EXPECT_EQ(ProgresoSubidaEmp::rotuloProgreso(std::nan(""), std::nullopt), QString::fromUtf8("Subiendo… 0%"));
}

TEST(KitAdjuntos, TextoFormateadoPintadoYSusEnlaces)
{
    // Each opening is kept with the doubtful flag the view passes along with the address.
    QList<QPair<QUrl, bool>> abiertos;
    auto &ab = TextoFormateadoVistaEmp::abridor();
    const auto original = ab;
    ab = [&](const QUrl &u, bool dudoso, QWidget *) { abiertos.append({u, dudoso}); };
    QWidget ventana;
    taLienzo(&ventana);
    ventana.resize(420, 320);
    auto *v = new QVBoxLayout(&ventana);
    // The source has eight lines and each gives one entry, numbered from 0: title, paragraph,
    // subtitle, "Mañana", "Caja", the two numbered items, and the contact line at 7. The indices
    // below follow this order, so a line added here shifts them.
    auto *t = new TextoFormateadoVistaEmp(QStringLiteral("# Normas de la tienda\nAbrimos a las *7*.\n## Turnos\n"
                                                    "- Mañana\n  - Caja\n1. Llegar\n12. Cerrar\n"
                                                    "Dudas: ana@norte.mx o +52 55 1234 5678"));
    v->addWidget(t);
    v->addStretch();
    ventana.show();
    QApplication::processEvents();
    ASSERT_EQ(t->lineas().size(), 8);
    EXPECT_GT(t->heightForWidth(200), t->heightForWidth(400)) << "narrower wraps to more height";
    EXPECT_GT(t->rectLinea(4).left(), t->rectLinea(3).left()) << "the second level is indented";
    const QRectF ultima = t->rectLinea(7);
    const QString texto = t->lineas().at(7).texto.texto;
    // A click on the e-mail address: its place found by laying the line out as the view does.
    QFontMetricsF fm(taFuente(TaEstilo::cuerpo));
    // "Dudas: " takes 7 characters, so the text is measured up to the ninth, which lands two
    // letters inside the address and not on its edge. This holds only while the line fits on one
    // row in the body font.
    const QPoint enCorreo(int(ultima.left() + fm.horizontalAdvance(texto.left(int(texto.indexOf("ana@")) + 2))),
                          int(ultima.center().y()));
    // The text holds only the bare address; the view adds the mailto scheme when it recognises it.
    EXPECT_EQ(t->enlaceEn(enCorreo), std::optional<QUrl>(QUrl("mailto:ana@norte.mx")));
    QTest::mouseClick(t, Qt::LeftButton, {}, enCorreo);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos[0].first, QUrl("mailto:ana@norte.mx"));
    QTest::mouseClick(t, Qt::LeftButton, {}, t->rectLinea(1).topLeft().toPoint() + QPoint(3, 3));
    EXPECT_EQ(abiertos.size(), 1) << "plain text opens nothing";
    capturarPng(&ventana, "empresa-kit-texto");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&ventana, "empresa-kit-texto-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    ab = original;
}

namespace {

// Each test gets a fresh fixture, and with it its own temporary folder, so file names can repeat
// between tests and the files are removed at the end.
struct ColaConServicio : EntornoEmpresa {
    QTemporaryDir dir;
    // The file is closed when f is destroyed on return, so its bytes are written out before the
    // caller uses the path. EXPECT is used because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    QString archivo(const QString &nombre, const QByteArray &datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
    // A real, decodable PNG and not bytes under an image name; the queue is expected to report it
    // as "imagen".
    QString foto(const QString &nombre)
    {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor(200, 80, 40));
        const QString ruta = dir.filePath(nombre);
        EXPECT_TRUE(img.save(ruta, "PNG"));
        return ruta;
    }
};

} // namespace

TEST_F(ColaConServicio, SubeUnoTrasOtroRechazaLoQueNoTieneRemedioYGuardaConElArticulo)
{
    auto subida = std::make_shared<TaSubidaMedios>(e.plataforma->storage(), e.auth);
    // The queue and the test share the upload object, so the test can watch its state directly.
    // The queue is declared before the window because the editor inside works on it by reference
    // and must be destroyed first.
    ColaAdjuntosEmp cola(subida, "e1", DestinoMedio::wiki("nuevo"), DialectoAdjunto::wiki);
    QDir(dir.path()).mkdir("carpeta");
    // 9 bytes of header plus 4000 of filler make 4009, which is why the attachment's size is later
    // expected to be above 4000.
    const QString pdf = archivo("informe.pdf", QByteArray("%PDF-1.4\n") + QByteArray(4000, 'x'));
    const QString vacio = archivo("vacio.txt", {});
    const QString png = foto("playa.png");
    QWidget ventana;
    taLienzo(&ventana);
    ventana.resize(420, 260);
    auto *v = new QVBoxLayout(&ventana);
    auto *editor = new EditorAdjuntosEmp(cola);
    v->addWidget(editor);
    v->addStretch();
    ventana.show();

    bool vioProgreso = false;
    // The row is gone once the upload ends, so its text has to be caught while the upload runs.
    // The connection is made before any file is added, so that no change is missed.
    QObject::connect(subida.get(), &TaSubidaMedios::cambio, editor, [&] {
        if (subida->estado() == TaSubidaMedios::Estado::subiendo && editor->progreso()->rotulo().startsWith("Subiendo"))
            vioProgreso = true;
    });
    // Good and bad files are interleaved so that the photo is reached only if the queue carries on
    // past the folder and the empty file.
    cola.agregar({QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(dir.filePath("carpeta")), QUrl::fromLocalFile(vacio),
                  QUrl::fromLocalFile(png), QUrl("https://norte.mx/no-local")});
    ASSERT_TRUE(esperarQue([&] { return !cola.trabajando(); }, 20000));
    EXPECT_TRUE(vioProgreso) << "the progress row showed the running upload";
    ASSERT_EQ(cola.adjuntos().size(), 2) << "the good files, in order";
    EXPECT_EQ(cola.adjuntos()[0].nombre, "informe.pdf");
    EXPECT_EQ(cola.adjuntos()[0].tipo, "archivo");
    EXPECT_EQ(cola.adjuntos()[1].tipo, "imagen");
    EXPECT_GT(cola.adjuntos()[0].tam, 4000);
    QStringList rechazados;
    for (const ArchivoRechazadoEmp &r : cola.rechazados())
        rechazados << r.nombre;
    // The web address was passed last but comes first: it is refused ahead of the local files,
    // whose refusals appear in the order they were given.
    EXPECT_EQ(rechazados, QStringList({"no-local", "carpeta", "vacio.txt"}));
    for (const ArchivoRechazadoEmp &r : cola.rechazados())
        EXPECT_FALSE(r.motivo.isEmpty()) << r.nombre.toStdString();
    ASSERT_NE(editor->aviso(), nullptr);
    EXPECT_EQ(editor->filas().size(), 2);
    EXPECT_FALSE(editor->progreso()->isVisibleTo(&ventana)) << "a finished upload leaves no row";
    capturarPng(&ventana, "empresa-kit-editor-adjuntos");

    // "Entendido" empties the list and the notice goes.
    QTest::mouseClick(static_cast<AvisoRechazadosEmp *>(editor->aviso())->entendido(), Qt::LeftButton);
    // Checked with no wait: emptying the queue's list has to remove the notice within the same
    // click.
    EXPECT_EQ(editor->aviso(), nullptr);
    EXPECT_TRUE(cola.rechazados().isEmpty());
    // A row's trash takes the attachment off.
    QTest::mouseClick(editor->filas().at(1)->botonQuitar(), Qt::LeftButton);
    // Row 1 was the photo, so the PDF stays at index 0. The photo added again next lands at index
    // 1, the order expected in the saved article.
    ASSERT_EQ(cola.adjuntos().size(), 1);
    cola.agregar({QUrl::fromLocalFile(png)});
    // Both conditions are needed: an idle queue alone could also mean that the photo was refused.
    ASSERT_TRUE(esperarQue([&] { return !cola.trabajando() && cola.adjuntos().size() == 2; }, 20000));

    // Saved with an article and read back by another member's store.
    WikiStore deBeto(*dbBeto), deJefa(*dbJefa);
    // Only the reading store is started, as it has to follow the company's articles; the writing
    // one saves without it.
    deJefa.start("e1");
    // No article identifier is given, so this creates a new one. waitFor runs the event loop until
    // the coroutine finishes, and the other store still needs its own wait to see the result.
    EXPECT_TRUE(QCoro::waitFor(deBeto.guardar("e1", std::nullopt, "Menú", "Ver *adjuntos*", "guia", "todos", {}, cola.adjuntos(),
                                              beto, "Beto"))
                    .ok());
    ASSERT_TRUE(esperarQue([&] { return deJefa.articulos().size() == 1; }));
    const ArticuloWiki a = deJefa.articulos().front();
    ASSERT_EQ(a.adjuntos.size(), 2);
    EXPECT_EQ(a.adjuntos[0].url, cola.adjuntos()[0].url);
    EXPECT_EQ(a.adjuntos[0].nombre, "informe.pdf");
    EXPECT_EQ(a.adjuntos[1].tipo, "imagen");
    // A saved attachment's identifier is built from the article's and its position counted from 0,
    // so it is not the one the attachment may have had in the queue.
    EXPECT_EQ(a.adjuntos[0].id, a.id + "_adj0");
}

TEST_F(ColaConServicio, UnFalloConRemedioParaLaColaYCancelarLaVacia)
{
    // Signed out: a failure a retry may cure stops the queue, left in the progress row.
    auto subida = std::make_shared<TaSubidaMedios>(e.plataforma->storage(), nullptr);
    // This upload was built with no session, so the first file fails at the upload itself and not
    // because of anything in the file.
    ColaAdjuntosEmp cola(subida, "e1", DestinoMedio::wiki("nuevo"), DialectoAdjunto::wiki);
    QWidget ventana;
    taLienzo(&ventana);
    auto *v = new QVBoxLayout(&ventana);
    auto *editor = new EditorAdjuntosEmp(cola);
    v->addWidget(editor);
    ventana.show();
    const QString a = archivo("a.txt", "hola"), b = archivo("b.txt", "adios");
    cola.agregar({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    // A queue halted by a failure counts as not working even though a file is still pending.
    ASSERT_TRUE(esperarQue([&] { return !cola.trabajando(); }, 10000));
    EXPECT_EQ(subida->estado(), TaSubidaMedios::Estado::fallo);
    // Two files were added; "a.txt" failed and is no longer counted, which leaves "b.txt".
    EXPECT_EQ(cola.enEspera(), 1) << "the next file waits";
    // A failed upload is not a refusal: it is told in the progress row and must not appear in the
    // notice of refused files.
    EXPECT_TRUE(cola.rechazados().isEmpty());
    EXPECT_FALSE(editor->progreso()->textoError().isEmpty());
    EXPECT_FALSE(editor->progreso()->botonReintentar()->isVisibleTo(&ventana)) << "no session: a retry cannot help";
    QTest::mouseClick(editor->progreso()->botonOcultar(), Qt::LeftButton);
    EXPECT_EQ(subida->estado(), TaSubidaMedios::Estado::inactiva);
    EXPECT_FALSE(subida->ultimoError()) << "hiding forgets the failure in the upload too";
    EXPECT_FALSE(editor->progreso()->isVisibleTo(&ventana));
    // Cancelling must drop the files still waiting without turning them into attachments.
    cola.cancelar();
    EXPECT_EQ(cola.enEspera(), 0);
    EXPECT_TRUE(cola.adjuntos().isEmpty());
}
