#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "media/visor/TaEnlacesPdf.h"
#include "media/visor/TaPruebaPdf.h"
#include "media/qt/TaVistaPdf.h"
#include "support/CapturaPng.h"
#include "support/PdfDePrueba.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPdfDocument>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QColor kAzul(0x1E, 0x5B, 0xD8);
const QColor kVerde(0x2E, 0x9D, 0x32);
const QColor kRojo(0xD8, 0x2E, 0x2E);
const QColor kGris(0x80, 0x80, 0x80);

// Page 1: a web link (blue), a jump to page 2 (green), a script link (red) and a launch
// action (grey); page 2: a web link back to nothing but plain text, drawn in blue.
QList<QList<RectPdfDePrueba>> documento()
{
    return {
        {
            {QRectF(50, 300, 100, 40), kAzul, "https://ejemplo.org/informe?parte=2", -1, {}},
            {QRectF(50, 200, 100, 40), kVerde, {}, 1, {}},
            {QRectF(50, 100, 100, 40), kRojo, "javascript:alert(1)", -1, {}},
            {QRectF(180, 100, 80, 40), kGris, {}, -1, "calc.exe"},
        },
        {
            {QRectF(100, 250, 120, 60), kAzul, "mailto:equipo@ejemplo.org", -1, {}},
        },
    };
}

QString escribir(const QTemporaryDir &dir, const QString &nombre, const QByteArray &datos)
{
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size())
        return {};
    return ruta;
}

bool parecido(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
}

class Sistema : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertos;
public slots:
    void abrir(const QUrl &url) { abiertos << url; }
};

} // namespace

TEST(EnlacesPdf, LeeZonasYDestinosYDejaFueraLoDemas)
{
    QTemporaryDir dir;
    const QString ruta = escribir(dir, QStringLiteral("enlaces.pdf"), pdfConEnlaces(documento()));
    const auto paginas = TaEnlacesPdf::leer(ruta);
    ASSERT_EQ(paginas.size(), 2);
    ASSERT_EQ(paginas[0].size(), 3); // the launch action is left out
    const struct {
        int pagina, indice;
        TaEnlacePdf::Tipo tipo;
        QRectF zona;
        const char *url;
        int destino;
    } casos[] = {
        {0, 0, TaEnlacePdf::Tipo::Web, QRectF(50 / 300., 60 / 400., 100 / 300., 40 / 400.), "https://ejemplo.org/informe?parte=2", -1},
        {0, 1, TaEnlacePdf::Tipo::Pagina, QRectF(50 / 300., 160 / 400., 100 / 300., 40 / 400.), "", 1},
        {0, 2, TaEnlacePdf::Tipo::Web, QRectF(50 / 300., 260 / 400., 100 / 300., 40 / 400.), "javascript:alert(1)", -1},
        {1, 0, TaEnlacePdf::Tipo::Web, QRectF(100 / 300., 90 / 400., 120 / 300., 60 / 400.), "mailto:equipo@ejemplo.org", -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.url);
        const TaEnlacePdf &e = paginas[c.pagina][c.indice];
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_NEAR(e.zona.left(), c.zona.left(), 1e-3);
        EXPECT_NEAR(e.zona.top(), c.zona.top(), 1e-3);
        EXPECT_NEAR(e.zona.width(), c.zona.width(), 1e-3);
        EXPECT_NEAR(e.zona.height(), c.zona.height(), 1e-3);
        EXPECT_EQ(e.url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.url));
        EXPECT_EQ(e.pagina, c.destino);
        // Hit-testing inside the zone finds it; just outside does not.
        EXPECT_EQ(TaEnlacesPdf::enlaceEn(paginas[c.pagina], e.zona.center()), &e);
        EXPECT_EQ(TaEnlacesPdf::enlaceEn(paginas[c.pagina], e.zona.topLeft() - QPointF(0.01, 0.01)), nullptr);
    }
}

TEST(EnlacesPdf, LimitesYArchivosRotos)
{
    QTemporaryDir dir;
    // One page with more links than are kept.
    QList<RectPdfDePrueba> muchos;
    for (int i = 0; i < TaEnlacesPdf::kPorPagina + 40; ++i)
        muchos << RectPdfDePrueba{QRectF(i % 30 * 10, i / 30 * 10, 8, 8), kAzul,
                                  "https://ejemplo.org/" + QByteArray::number(i), -1, {}};
    const auto llena = TaEnlacesPdf::leer(escribir(dir, QStringLiteral("muchos.pdf"), pdfConEnlaces({muchos})));
    ASSERT_EQ(llena.size(), 1);
    EXPECT_EQ(llena[0].size(), TaEnlacesPdf::kPorPagina);

    // A link to a page that does not exist, a link far off the page and an overlong address
    // are dropped.
    const QByteArray largo = "https://ejemplo.org/" + QByteArray(TaEnlacesPdf::kLargoUrl, 'a');
    const QList<QList<RectPdfDePrueba>> raros{{
        {QRectF(10, 10, 20, 20), kVerde, {}, 0, {}},
        {QRectF(1000, 1000, 20, 20), kAzul, "https://ejemplo.org/fuera", -1, {}},
        {QRectF(40, 40, 20, 20), kAzul, largo, -1, {}},
    }};
    const auto filtrados = TaEnlacesPdf::leer(escribir(dir, QStringLiteral("raros.pdf"), pdfConEnlaces(raros)));
    ASSERT_EQ(filtrados.size(), 1);
    ASSERT_EQ(filtrados[0].size(), 1);
    EXPECT_EQ(filtrados[0][0].pagina, 0);

    // Files that are not PDFs, or are cut short, have no links and do not crash.
    const QByteArray entero = pdfConEnlaces(documento());
    for (const QByteArray &basura : {QByteArray(), QByteArray("%PDF-1.4\n%%EOF"), QByteArray(5000, '\xff'),
                                     entero.left(entero.size() / 2)}) {
        const QString ruta = escribir(dir, QStringLiteral("roto.pdf"), basura);
        const auto r = TaEnlacesPdf::leer(ruta);
        for (const auto &pagina : r)
            for (const TaEnlacePdf &e : pagina)
                EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(e.zona));
    }
    EXPECT_TRUE(TaEnlacesPdf::leer(dir.filePath(QStringLiteral("no-existe.pdf"))).isEmpty());
}

TEST(VistaPdf, ClicsPasanPorElFiltroYSaltanDePagina)
{
    QTemporaryDir dir;
    const QString ruta = escribir(dir, QStringLiteral("enlaces.pdf"), pdfConEnlaces(documento()));
    QPdfDocument doc;
    doc.load(ruta);
    ASSERT_EQ(doc.status(), QPdfDocument::Status::Ready);
    Sistema sistema;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sistema, "abrir");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &sistema, "abrir");

    QWidget ventana;
    ventana.resize(400, 320);
    auto *vista = new TaVistaPdf(&TaAvisoAperturaBloqueada::abrirEnlace, &ventana);
    vista->setGeometry(0, 0, 400, 320);
    vista->setDocument(&doc);
    vista->fijarEnlaces(TaEnlacesPdf::leer(ruta));
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));

    // Where a PDF rectangle of page `pagina` shows in the viewport.
    const auto centro = [&](int pagina, const QRectF &enPuntos) {
        const QRectF r = vista->rectPagina(pagina);
        const QPointF c = enPuntos.center();
        return QPoint(int(r.left() + c.x() / 300 * r.width()), int(r.top() + (400 - c.y()) / 400 * r.height()));
    };
    const auto docu = documento();
    const QPoint azul = centro(0, docu[0][0].rect);
    // The layout the clicks use is the one the pages are drawn in: the blue rectangle is
    // under the point computed for it (the pages are rendered in the background).
    ASSERT_TRUE(QTest::qWaitFor([&] { return parecido(vista->viewport()->grab().toImage().pixelColor(azul), kAzul); }, 10000))
        << vista->viewport()->grab().toImage().pixelColor(azul).name().toStdString();
    EXPECT_TRUE(parecido(vista->viewport()->grab().toImage().pixelColor(centro(0, docu[0][1].rect)), kVerde));
    capturarPng(&ventana, QStringLiteral("visor_pdf_enlaces"));

    QSignalSpy web(vista, &TaVistaPdf::enlaceWeb);
    QSignalSpy salto(vista, &TaVistaPdf::saltoAPagina);

    // The web link goes through the filter to the system.
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, azul);
    ASSERT_EQ(web.count(), 1);
    EXPECT_TRUE(web.at(0).at(1).toBool());
    ASSERT_EQ(sistema.abiertos.size(), 1);
    EXPECT_EQ(sistema.abiertos.front(), QUrl(QStringLiteral("https://ejemplo.org/informe?parte=2")));

    // A script link is refused with the filter's alert, and nothing reaches the system.
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, centro(0, docu[0][2].rect));
    ASSERT_EQ(web.count(), 2);
    EXPECT_FALSE(web.at(1).at(1).toBool());
    EXPECT_EQ(sistema.abiertos.size(), 1);
    QMessageBox *aviso = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMessageBox *>(w); m && m->isVisible())
            aviso = m;
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->informativeText().contains(QStringLiteral("javascript:")) || aviso->text().contains(QStringLiteral("javascript:")));
    delete aviso;

    // The launch action and the plain page do nothing.
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, centro(0, docu[0][3].rect));
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, QPoint(int(vista->rectPagina(0).right()) - 10, azul.y()));
    EXPECT_EQ(web.count(), 2);
    EXPECT_EQ(salto.count(), 0);

    // The link to page 2 scrolls there; its own link then sits where its page now is.
    EXPECT_EQ(vista->verticalScrollBar()->value(), 0);
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, centro(0, docu[0][1].rect));
    ASSERT_EQ(salto.count(), 1);
    EXPECT_EQ(salto.at(0).at(0).toInt(), 1);
    EXPECT_GT(vista->verticalScrollBar()->value(), 0);
    EXPECT_EQ(int(vista->rectPagina(1).top()), vista->documentMargins().top());
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, centro(1, docu[1][0].rect));
    ASSERT_EQ(sistema.abiertos.size(), 2);
    EXPECT_EQ(sistema.abiertos.back(), QUrl(QStringLiteral("mailto:equipo@ejemplo.org")));

    // A press on a link dragged away is no click.
    const QPoint otro = centro(1, docu[1][0].rect);
    QTest::mousePress(vista->viewport(), Qt::LeftButton, {}, otro);
    QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, otro + QPoint(0, 40));
    EXPECT_EQ(sistema.abiertos.size(), 2);

    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// Only a document the child loaded and drew in time passes; one that keeps the engine loading
// for ever ends at the wait, with the child killed; damaged files and other bytes fail at once.
TEST(PruebaPdf, SoloPasaLoQueSeCargaYSeDibujaATiempo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto plazoAntes = TaPruebaPdf::plazo();
    TaPruebaPdf::fijarPlazo(std::chrono::milliseconds(1500));
    const struct {
        const char *caso;
        QByteArray datos;
        bool sePuede;
    } casos[] = {
        {"un documento con enlaces", pdfConEnlaces(documento()), true},
        {"el árbol de páginas que se contiene", pdfConArbolCiclico(), false},
        {"cortado", pdfConEnlaces(documento()).left(300), false},
        {"no es un PDF", QByteArray("%PDF-1.4\nnada de nada"), false},
        {"vacío", QByteArray(), false},
    };
    for (const auto &c : casos) {
        const QString ruta = escribir(dir, QStringLiteral("p.pdf"), c.datos);
        ASSERT_FALSE(ruta.isEmpty()) << c.caso;
        TaPruebaPdf prueba;
        QSignalSpy fin(&prueba, &TaPruebaPdf::terminada);
        QElapsedTimer reloj;
        reloj.start();
        prueba.probar(ruta);
        ASSERT_TRUE(fin.wait(10000)) << c.caso;
        std::printf("[ cifra ] prueba de PDF, %s: %lld ms\n", c.caso, static_cast<long long>(reloj.elapsed()));
        ASSERT_EQ(fin.size(), 1) << c.caso;
        EXPECT_EQ(fin[0][0].toBool(), c.sePuede) << c.caso;
    }
    TaPruebaPdf::fijarPlazo(plazoAntes);
}

#include "TaVistaPdfTest.moc"
