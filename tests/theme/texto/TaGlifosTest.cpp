// Glyphs written straight into a picture are the pixels Qt would have drawn: texts of several
// fonts, sizes, pens and backgrounds, at places within a pixel, over each other, over a gradient,
// with colour emoji, clipped or scaled, onto both opaque picture formats; and the shortcut is taken
// where it can be (else this would only test Qt against itself).
#include "theme/texto/TaGlifos.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QPainter>
#include <QTextLayout>
#include <QTextLine>

#include <functional>
#include <thread>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

QFont fuente(int px, int peso = QFont::Normal, bool cursiva = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")});
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(peso));
    f.setItalic(cursiva);
    return f;
}

QList<QGlyphRun> runsDe(const QString &texto, const QFont &f, double ancho)
{
    QTextLayout l(texto, f);
    QTextOption op;
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(op);
    l.beginLayout();
    double y = 0;
    for (QTextLine linea = l.createLine(); linea.isValid(); linea = l.createLine()) {
        linea.setLineWidth(ancho);
        linea.setPosition(QPointF(0, y));
        y += linea.height();
    }
    l.endLayout();
    return l.glyphRuns();
}

using Fondo = std::function<void(QPainter &, const QRect &)>;

struct Caso {
    QString texto;
    QFont fuente;
    QColor pluma;
    Fondo fondo;
    QPointF origen;
};

// The same strokes drawn by Qt and here; the first pixel that differs, or nothing.
std::string comparar(const QList<Caso> &casos, QImage::Format formato, QSize tam,
                     const std::function<void(QPainter &)> &preparar = {})
{
    QImage a(tam, formato), b(tam, formato);
    a.fill(QColor(0x80, 0x80, 0x80));
    b.fill(QColor(0x80, 0x80, 0x80));
    for (QImage *img : {&a, &b}) {
        QPainter p(img);
        if (preparar)
            preparar(p);
        for (const Caso &c : casos) {
            if (c.fondo)
                c.fondo(p, QRect(QPoint(0, 0), tam));
            p.setPen(c.pluma);
            for (const QGlyphRun &run : runsDe(c.texto, c.fuente, tam.width() - c.origen.x() - 4)) {
                if (img == &a)
                    p.drawGlyphRun(c.origen, run);
                else
                    TaGlifos::dibujar(p, c.origen, run);
            }
        }
    }
    for (int y = 0; y < tam.height(); ++y)
        for (int x = 0; x < tam.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": Qt " +
                       QString::number(a.pixel(x, y), 16).toStdString() + ", here " +
                       QString::number(b.pixel(x, y), 16).toStdString();
    return {};
}

Fondo liso(QColor c)
{
    return [c](QPainter &p, const QRect &r) { p.fillRect(r, c); };
}

const char *const kTextos[] = {
    "Buenos días, equipo: hoy abrimos a las siete y el horno nuevo ya funciona.",
    "¿Quién trae las llaves del almacén? Pedido número 4512, año 2026.",
    "AVAWATo Ty ffi fl «comillas» — guiones… ñandú pingüino CAFÉ",
    "il1|!jf;:,. WWMM mm rn  dos  espacios",
};

} // namespace

TEST(TaGlifos, EscribeLoQueQtDibujariaEnCadaCaso)
{
    TaGlifos::olvidar();
    const struct {
        QColor fondo, pluma;
    } colores[] = {
        {QColor(255, 255, 255), QColor(0, 0, 0)},
        {QColor(255, 255, 255), QColor(0x8E, 0x8E, 0x93)},
        {QColor(0x1C, 0x1C, 0x1E), QColor(255, 255, 255)},
        {QColor(0x1F, 0x7A, 0xE0), QColor(255, 255, 255)},
        {QColor(0xF2, 0xF2, 0xF7), QColor(0x1F, 0x7A, 0xE0)},
    };
    const struct {
        int px, peso;
        bool cursiva;
    } fuentes[] = {{11, QFont::Normal, false}, {13, QFont::Normal, false}, {14, QFont::DemiBold, false},
                   {15, QFont::Bold, false},   {17, QFont::Normal, true},  {22, QFont::Black, false}};
    // Places within a pixel: on the 1/64 grid (what layouts give), and off it.
    const QPointF origenes[] = {{8, 6}, {8.25, 6.5}, {9 + 17 / 64.0, 7 + 45 / 64.0}, {8.3, 6.7}, {10.0999, 5.99999}};
    for (const auto formato : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const auto &c : colores) {
            for (const auto &f : fuentes) {
                for (const QPointF &o : origenes) {
                    QList<Caso> casos;
                    // Twice over, the second time a little further: its glyphs land on the first's.
                    for (const char *t : kTextos) {
                        casos.push_back({u(t), fuente(f.px, f.peso, f.cursiva), c.pluma, liso(c.fondo), o});
                        casos.push_back({u(t), fuente(f.px, f.peso, f.cursiva), c.pluma, {}, o + QPointF(0.5, 0.25)});
                    }
                    const std::string d = comparar(casos, formato, QSize(260, 120));
                    ASSERT_EQ(d, "") << "format " << formato << ", " << f.px << " px weight " << f.peso << " at "
                                     << o.x() << "," << o.y() << ", pen " << c.pluma.name().toStdString() << " on "
                                     << c.fondo.name().toStdString();
                }
            }
        }
    }
    // Many glyphs were written here (each font, pen and background learns its own table).
    const TaGlifos::Cuentas n = TaGlifos::cuentas();
    EXPECT_GT(n.propios, n.deQt / 2) << n.propios << " here, " << n.deQt << " by Qt";
    EXPECT_GT(n.coberturas, 0);
}

TEST(TaGlifos, UnaVezAprendidoCasiTodoSeEscribeAqui)
{
    // A wall's captions: one font, one pen, one surface. Once the first texts taught the table,
    // Qt draws only glyphs that touch another's pixels.
    TaGlifos::olvidar();
    QList<Caso> casos;
    for (const char *t : kTextos)
        casos.push_back({u(t), fuente(14), QColor(0x1C, 0x1C, 0x1E), liso(Qt::white), {8, 6}});
    ASSERT_EQ(comparar(casos, QImage::Format_RGB32, QSize(300, 140)), "");
    ASSERT_EQ(comparar(casos, QImage::Format_RGB32, QSize(300, 140)), "");
    const TaGlifos::Cuentas antes = TaGlifos::cuentas();
    ASSERT_EQ(comparar(casos, QImage::Format_RGB32, QSize(300, 140)), "");
    const TaGlifos::Cuentas despues = TaGlifos::cuentas();
    const qint64 propios = despues.propios - antes.propios, deQt = despues.deQt - antes.deQt;
    EXPECT_GT(propios, 100);
    EXPECT_LT(deQt * 10, propios) << propios << " here, " << deQt << " by Qt";
    EXPECT_EQ(despues.coberturas, antes.coberturas); // the same texts: nothing taken again
}

TEST(TaGlifos, LoQueNoPuedeEscribirLoDibujaQt)
{
    TaGlifos::olvidar();
    const QFont f = fuente(14);
    QLinearGradient g(0, 0, 260, 0);
    g.setColorAt(0, QColor(0xFF, 0x6B, 0x6B));
    g.setColorAt(1, QColor(0xFF, 0xC8, 0x6B));
    const Fondo degradado = [g](QPainter &p, const QRect &r) { p.fillRect(r, g); };
    const QString texto = u("Hola 👋 equipo 🎉 ¡vamos! 🚀🚀 ñ");
    const Fondo translucido = [](QPainter &p, const QRect &r) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r, QColor(255, 255, 255, 120));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    struct {
        const char *nombre;
        QList<Caso> casos;
        QSize tam;
        std::function<void(QPainter &)> preparar;
    } casos[] = {
        {"gradient", {{texto, f, Qt::black, degradado, {6, 4}}}, {260, 60}, {}},
        {"emoji on white", {{texto, f, Qt::black, liso(Qt::white), {6, 4}}}, {260, 60}, {}},
        {"clipped",
         {{texto, f, Qt::black, liso(Qt::white), {6, 4}}},
         {260, 60},
         [](QPainter &p) { p.setClipRect(QRect(20, 0, 90, 30)); }},
        {"scaled", {{texto, f, Qt::black, liso(Qt::white), {6, 4}}}, {520, 120}, [](QPainter &p) { p.scale(2, 2); }},
        {"moved by a fraction",
         {{texto, f, Qt::black, liso(Qt::white), {6, 4}}},
         {260, 60},
         [](QPainter &p) { p.translate(0.37, 0.5); }},
        {"moved by whole pixels",
         {{texto, f, Qt::black, liso(Qt::white), {6, 4}}},
         {260, 60},
         [](QPainter &p) { p.translate(3, 2); }},
        {"off the grid, moved by whole pixels",
         {{texto, f, Qt::black, liso(Qt::white), {6.37, 4.71}}},
         {260, 60},
         [](QPainter &p) { p.translate(3, 2); }},
        {"on a translucent picture", {{texto + texto, f, Qt::black, translucido, {6, 4}}}, {520, 60}, {}},
        {"past the picture's edges", {{texto, fuente(22), Qt::black, liso(Qt::white), {-7, -9}}}, {120, 20}, {}},
    };
    for (int vuelta = 0; vuelta < 3; ++vuelta) // the later rounds with the tables learnt
        for (const auto &c : casos) {
            for (const auto formato : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
                ASSERT_EQ(comparar(c.casos, formato, c.tam, c.preparar), "") << c.nombre << ", round " << vuelta;
        }
    EXPECT_GT(TaGlifos::cuentas().propios, 0);
}

TEST(TaGlifos, OtroFormatoLoPintaQt)
{
    // A picture the raster engine does not write straight: nothing is written behind its back.
    TaGlifos::olvidar();
    QImage img(200, 40, QImage::Format_ARGB32); // a format the raster engine converts
    img.fill(Qt::white);
    QImage ref = img;
    for (QImage *d : {&img, &ref}) {
        QPainter p(d);
        p.setPen(Qt::black);
        for (const QGlyphRun &run : runsDe(u("Hola, equipo"), fuente(14), 190))
            d == &img ? TaGlifos::dibujar(p, QPointF(4, 4), run) : p.drawGlyphRun(QPointF(4, 4), run);
    }
    EXPECT_EQ(img, ref);
    EXPECT_EQ(TaGlifos::cuentas().propios, 0);
}

TEST(TaGlifos, UnCartelCentradoConSombraSobreUnDegradado)
{
    // A backdrop post: its text aligned in a QTextLayout, a translucent shadow a point lower, then
    // the text, over a diagonal gradient; several texts, so later ones use what earlier ones taught.
    TaGlifos::olvidar();
    QLinearGradient g(0, 0, 320, 160);
    g.setColorAt(0, QColor(0xFF, 0x5F, 0x6D));
    g.setColorAt(1, QColor(0xFF, 0xC3, 0x71));
    QFont f = fuente(28, QFont::Black);
    const char *const carteles[] = {"¡Abrimos el lunes 12!", "¡Abrimos el lunes 13!", "Hoy cerramos a las 18:30",
                                    "¡Gracias, equipo! 🎉", "¡Abrimos el lunes 12!"};
    for (const char *t : carteles) {
        QTextLayout capa(u(t), f);
        QTextOption op(Qt::AlignHCenter);
        op.setWrapMode(QTextOption::WordWrap);
        capa.setTextOption(op);
        capa.beginLayout();
        double y = 0;
        for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
            l.setLineWidth(280);
            l.setPosition(QPointF(0, y));
            y += l.height();
        }
        capa.endLayout();
        for (const auto formato : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            QImage a(320, 160, formato), b(320, 160, formato);
            for (QImage *img : {&a, &b}) {
                QPainter p(img);
                p.fillRect(img->rect(), g);
                const QPointF en(20, 40.5);
                p.setPen(QColor(0, 0, 0, 64));
                img == &a ? capa.draw(&p, en + QPointF(0, 1)) : TaGlifos::dibujar(p, en + QPointF(0, 1), capa);
                p.setPen(Qt::white);
                img == &a ? capa.draw(&p, en) : TaGlifos::dibujar(p, en, capa);
            }
            ASSERT_EQ(a, b) << t << ", format " << formato;
        }
    }
    EXPECT_GT(TaGlifos::cuentas().propios, 0);
    // And translucent pens on plain colours, over each other.
    for (const QColor pluma : {QColor(0, 0, 0, 128), QColor(0x1F, 0x7A, 0xE0, 200), QColor(255, 255, 255, 90)}) {
        QList<Caso> casos;
        for (const char *t : kTextos) {
            casos.push_back({u(t), fuente(14), pluma, liso(QColor(0xF2, 0xF2, 0xF7)), {6, 4}});
            casos.push_back({u(t), fuente(14), pluma, {}, {6.5, 4}});
        }
        ASSERT_EQ(comparar(casos, QImage::Format_RGB32, QSize(300, 80)), "")
            << pluma.name(QColor::HexArgb).toStdString();
    }
}

TEST(TaGlifos, ADosPixelesPorPunto)
{
    // A screen of two device pixels a point: the painter scaled, or the picture's own ratio.
    TaGlifos::olvidar();
    TaGlifos::Cuentas antes;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        if (vuelta == 2)
            antes = TaGlifos::cuentas();
        for (const QPointF o : {QPointF(6, 4), QPointF(6.37, 4.71), QPointF(5 + 3 / 128.0, 4.5)}) {
            QList<Caso> casos;
            for (const char *t : kTextos) {
                casos.push_back({u(t), fuente(14), QColor(0x1C, 0x1C, 0x1E), liso(Qt::white), o});
                casos.push_back({u(t), fuente(13, QFont::DemiBold), QColor(0x8E, 0x8E, 0x93), {}, o + QPointF(0.5, 9)});
            }
            ASSERT_EQ(comparar(casos, QImage::Format_RGB32, QSize(560, 200), [](QPainter &p) { p.scale(2, 2); }), "")
                << "scaled, at " << o.x() << "," << o.y();
            // The picture's own ratio: the same strokes, Qt's and these.
            QImage a(560, 200, QImage::Format_ARGB32_Premultiplied), b(560, 200, QImage::Format_ARGB32_Premultiplied);
            for (QImage *img : {&a, &b}) {
                img->setDevicePixelRatio(2);
                img->fill(Qt::white);
                QPainter p(img);
                p.translate(3, 1);
                for (const Caso &c : casos) {
                    p.setPen(c.pluma);
                    for (const QGlyphRun &run : runsDe(c.texto, c.fuente, 240))
                        img == &a ? p.drawGlyphRun(c.origen, run) : TaGlifos::dibujar(p, c.origen, run);
                }
            }
            ASSERT_EQ(a, b) << "picture at two pixels a point, at " << o.x() << "," << o.y();
        }
    }
    // The last round, its tables learnt: most glyphs written here.
    const qint64 propios = TaGlifos::cuentas().propios - antes.propios, deQt = TaGlifos::cuentas().deQt - antes.deQt;
    EXPECT_GT(propios, 4 * deQt) << propios << " here, " << deQt << " by Qt";
}

TEST(TaGlifos, OtroHiloLoPintaQt)
{
    // A picture painted on another thread: Qt draws it, and nothing kept here is touched.
    TaGlifos::olvidar();
    QImage a(240, 40, QImage::Format_RGB32), b(240, 40, QImage::Format_RGB32);
    std::thread hilo([&] {
        for (QImage *img : {&a, &b}) {
            img->fill(Qt::white);
            QPainter p(img);
            p.setPen(Qt::black);
            for (const QGlyphRun &run : runsDe(u("Hola, equipo: hoy abrimos"), fuente(14), 230))
                img == &a ? p.drawGlyphRun(QPointF(4, 4), run) : TaGlifos::dibujar(p, QPointF(4, 4), run);
        }
    });
    hilo.join();
    EXPECT_EQ(a, b);
    EXPECT_EQ(TaGlifos::cuentas().propios, 0);
    EXPECT_EQ(TaGlifos::cuentas().coberturas, 0);
}

TEST(TaGlifos, LaSombraBajoLoQueElTextoTapaNoSeEscribe)
{
    // A poster's shadow written only where its text, drawn next a point higher, will not cover it
    // whole: once the opaque text is over it, every pixel is Qt's, on a gradient and on a plain
    // colour, at one and two pixels a point, in both opaque formats. A shift that is no whole
    // number of pixels leaves every pixel written.
    TaGlifos::olvidar();
    QLinearGradient g(0, 0, 320, 160);
    g.setColorAt(0, QColor(0x5F, 0x2E, 0xEA));
    g.setColorAt(1, QColor(0x1F, 0xC8, 0xA0));
    const char *const carteles[] = {"¡Abrimos el lunes 12!", "Hoy cerramos a las 18:30", "WAVE ffi «así» ñandú"};
    for (const double escala : {1.0, 2.0})
        for (const bool degradado : {true, false})
            for (const auto formato : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
                for (const char *t : carteles) {
                    SCOPED_TRACE(testing::Message() << t << " ×" << escala << " " << degradado << " " << formato);
                    QTextLayout capa(u(t), fuente(30, QFont::Black));
                    capa.beginLayout();
                    capa.createLine().setLineWidth(300);
                    capa.endLayout();
                    const QList<QGlyphRun> runs = capa.glyphRuns();
                    const QSize tam(int(320 * escala), int(70 * escala));
                    QImage a(tam, formato), b(tam, formato), sinTapar(tam, formato);
                    for (QImage *img : {&a, &b, &sinTapar}) {
                        QPainter p(img);
                        p.scale(escala, escala);
                        if (degradado)
                            p.fillRect(QRectF(0, 0, 320, 70), g);
                        else
                            p.fillRect(QRectF(0, 0, 320, 70), QColor(0x2C, 0x2C, 0x2E));
                        const QPointF en(10, 8);
                        p.setPen(QColor(0, 0, 0, 64));
                        for (const QGlyphRun &run : runs)
                            img == &a ? p.drawGlyphRun(en + QPointF(0, 1), run)
                                      : TaGlifos::dibujar(p, en + QPointF(0, 1), run, img == &b ? 1.0 : 0.0);
                        // The shadow alone: some of it was left out under the text to come.
                        if (img == &b) {
                            p.end();
                            EXPECT_NE(b, sinTapar);
                            p.begin(img);
                            p.scale(escala, escala);
                        }
                        if (img == &sinTapar)
                            continue;
                        p.setPen(Qt::white);
                        for (const QGlyphRun &run : runs)
                            img == &a ? p.drawGlyphRun(en, run) : TaGlifos::dibujar(p, en, run);
                    }
                    ASSERT_EQ(a, b);
                }
    // Half a pixel higher covers no pixel whole where this one lies: every pixel is written.
    QImage x(120, 40, QImage::Format_RGB32), y(120, 40, QImage::Format_RGB32);
    for (QImage *img : {&x, &y}) {
        img->fill(Qt::white);
        QPainter p(img);
        p.setPen(QColor(0, 0, 0, 64));
        for (const QGlyphRun &run : runsDe(u("Hola"), fuente(28, QFont::Black), 110))
            TaGlifos::dibujar(p, QPointF(4, 2), run, img == &x ? 0.5 : 0.0);
    }
    EXPECT_EQ(x, y);
}

TEST(TaGlifos, LasTablasGuardanSoloLosValoresQueEncontraron)
{
    // A table keeps what Qt wrote for each value of a pixel's channel it met, a page per value:
    // text on one surface keeps a few pages (a whole table was 128 KiB), text over text and over
    // a gradient more, and the pixels are Qt's all along.
    const auto tablas = [](const QList<Caso> &casos) {
        TaGlifos::olvidar();
        for (int vuelta = 0; vuelta < 2; ++vuelta)
            EXPECT_EQ(comparar(casos, QImage::Format_RGB32, QSize(300, 140)), "") << "round " << vuelta;
        EXPECT_GT(TaGlifos::cuentas().propios, 0);
        return TaGlifos::memoria().tablas;
    };
    QList<Caso> plano, encima, degradado;
    QLinearGradient g(0, 0, 300, 0);
    g.setColorAt(0, QColor(0, 0, 0));
    g.setColorAt(1, QColor(255, 255, 255));
    for (const char *t : kTextos) {
        plano.push_back({u(t), fuente(14), Qt::black, liso(Qt::white), {6, 4}});
        encima.push_back(plano.back());
        encima.push_back({u(t), fuente(14), Qt::black, {}, {6.5, 4.25}});
        degradado.push_back({u(t), fuente(14), Qt::black, [g](QPainter &p, const QRect &r) { p.fillRect(r, g); }, {6, 4}});
    }
    const std::size_t enLiso = tablas(plano), enEncima = tablas(encima), enDegradado = tablas(degradado);
    constexpr std::size_t kPagina = 256 * sizeof(quint16);
    EXPECT_LT(enLiso, 8 * kPagina + 4096) << "black text on white: the white page and a few of the glyphs' edges";
    EXPECT_GT(enEncima, enLiso + 50 * kPagina) << "text over text meets the grey values of its edges";
    EXPECT_GT(enDegradado, enLiso + 50 * kPagina) << "a gradient from black to white";
    EXPECT_LE(enDegradado, 256 * kPagina + 4096) << "one pen's channel: at most a page per value";
}

TEST(TaGlifos, UnaCoberturaSeTomaUnaVezPorClaseDeLugares)
{
    // A text drawn at every 64th of a pixel across one pixel and at several heights within one, in
    // fonts of several sizes, weights and scales: the pixels are Qt's at every place, and a glyph's
    // coverage is taken from Qt once per class of places that draw alike (Qt draws a glyph at a
    // few places within a pixel), the classes found and checked included: a small part of one per
    // glyph and place (1,920 places here).
    const QString texto = u("Hola, equipo");
    const struct {
        int px, peso;
        bool cursiva;
        double escala;
    } fuentes[] = {{13, QFont::Normal, false, 1}, {11, QFont::Normal, false, 1}, {15, QFont::Bold, false, 1},
                   {17, QFont::Normal, true, 1},  {14, QFont::Normal, false, 2}, {13, QFont::DemiBold, false, 2}};
    for (const auto &f : fuentes) {
        TaGlifos::olvidar();
        const QSize tam(int(160 * f.escala), int(30 * f.escala));
        const auto escalar = [&f](QPainter &p) { p.scale(f.escala, f.escala); };
        for (const double dy : {0.0, 0.25, 0.5, 0.75, 63 / 64.0})
            for (int i = 0; i < 64; ++i) {
                const QList<Caso> casos{
                    {texto, fuente(f.px, f.peso, f.cursiva), QColor(0x1C, 0x1C, 0x1E), liso(Qt::white), {6 + i / 64.0, 4 + dy}}};
                ASSERT_EQ(comparar(casos, QImage::Format_RGB32, tam, escalar), "")
                    << f.px << " px weight " << f.peso << " at scale " << f.escala << ", " << i << "/64 across, " << dy
                    << " down";
            }
        const qint64 tomadas = TaGlifos::cuentas().coberturas;
        const TaGlifos::Memoria m = TaGlifos::memoria();
        EXPECT_LT(tomadas, 64 * 5 * 10 / 4) << f.px << " px at scale " << f.escala << ": a coverage taken per glyph and place";
        EXPECT_GT(m.distintas, 0u);
        EXPECT_LE(m.distintas, std::size_t(tomadas));
        EXPECT_GT(TaGlifos::cuentas().propios, TaGlifos::cuentas().deQt);
    }
}

TEST(TaGlifos, UnEmojiDeColorSeMiraUnaSolaVez)
{
    // A colour emoji is Qt's to draw at any place within a pixel: after its first place the others
    // take nothing from Qt (drawing it to find out decoded its picture each time), and the pixels
    // are still Qt's at each of them.
    TaGlifos::olvidar();
    const QString texto = u("🎉");
    for (int i = 0; i < 64; ++i) {
        const QList<Caso> casos{{texto, fuente(14), Qt::black, liso(Qt::white), {6 + i / 64.0, 4}}};
        ASSERT_EQ(comparar(casos, QImage::Format_RGB32, QSize(60, 30)), "") << i << "/64";
    }
    EXPECT_EQ(TaGlifos::cuentas().coberturas, 1);
    EXPECT_GE(TaGlifos::cuentas().deQt, 64);
}

TEST(TaGlifos, LoQueHayEntreLosTrazosDeUnGlifoSeQuedaComoEstaba)
{
    // A glyph on a plain surface is written row by row from its first covered pixel to its last
    // when all the pixels there are the surface's colour. Here lone pixels of another colour lie
    // between glyphs' strokes and inside their counters ("o", "m", "H"), where the glyph does not
    // cover them: they stay as they were, and the covered pixels are still Qt's, whether a glyph
    // is written along its covered runs or left to Qt.
    TaGlifos::olvidar();
    const QString texto = u("ooo mmm HHH nnn 000 OOO uuu");
    const QColor tinta(0x1C, 0x1C, 0x1E);
    // Taught on the plain surface first, so what follows is written here.
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        ASSERT_EQ(comparar({{texto, fuente(22), tinta, liso(Qt::white), {6, 4}}}, QImage::Format_RGB32, QSize(420, 40)),
                  "");
    const Fondo punteado = [](QPainter &p, const QRect &r) {
        p.fillRect(r, Qt::white);
        for (int y = r.top() + 1; y < r.bottom(); y += 5)
            for (int x = r.left() + (y % 11); x < r.right(); x += 11)
                p.fillRect(QRect(x, y, 1, 1), QColor(0xFF, 0x3B, 0x30));
    };
    const TaGlifos::Cuentas antes = TaGlifos::cuentas();
    for (const QPointF o : {QPointF(6, 4), QPointF(6.5, 4.25), QPointF(7.75, 5), QPointF(9, 6), QPointF(11.25, 7)})
        ASSERT_EQ(comparar({{texto, fuente(22), tinta, punteado, o}}, QImage::Format_RGB32, QSize(420, 40)), "")
            << o.x() << "," << o.y();
    const TaGlifos::Cuentas despues = TaGlifos::cuentas();
    // Some glyphs found the dots only where they do not cover: those are written here.
    EXPECT_GT(despues.propios - antes.propios, 10);
}

namespace {

// A widget whose paint draws texts over white, some past its edges, by Qt or through TaGlifos.
class Lamina : public QWidget {
public:
    Lamina(QWidget *padre, bool propios) : QWidget(padre), m_propios(propios) {}
    QColor pluma = Qt::black;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(pluma);
        const struct {
            const char *texto;
            QPointF origen;
            int px;
        } textos[] = {{kTextos[0], {-7, -6}, 17}, {kTextos[1], {6, 14}, 14}, {kTextos[2], {40.25, 34.5}, 22}};
        for (const auto &t : textos)
            for (const QGlyphRun &run : runsDe(u(t.texto), fuente(t.px), 236))
                m_propios ? TaGlifos::dibujar(p, t.origen, run) : p.drawGlyphRun(t.origen, run);
    }

private:
    bool m_propios;
};

// The window's pixels after a whole paint and a paint of part of the widget in another pen.
QImage pintarEnVentana(bool propios)
{
    QWidget ventana;
    ventana.resize(320, 120);
    ventana.setAutoFillBackground(true);
    QPalette pal = ventana.palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    ventana.setPalette(pal);
    auto *lamina = new Lamina(&ventana, propios);
    lamina->setGeometry(20, 24, 220, 56);
    ventana.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    for (int i = 0; i < 4; ++i)   // the later times with the tables learnt from the first
        ventana.repaint();
    lamina->pluma = QColor(0x1F, 0x7A, 0xE0);
    lamina->repaint(QRect(30, 10, 70, 30));   // the rest keeps the black text
    return ventana.screen()->grabWindow(ventana.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(TaGlifos, EnUnWidgetEscribeSoloEnLaRegionQuePinta)
{
    // A widget's paint goes into its window's backing store: the glyphs are written there, the
    // same pixels as Qt's, and none past the region painted (the widget's edges, the part updated).
    TaGlifos::olvidar();
    const QImage qt = pintarEnVentana(false);
    const TaGlifos::Cuentas antes = TaGlifos::cuentas();
    const QImage aqui = pintarEnVentana(true);
    const TaGlifos::Cuentas despues = TaGlifos::cuentas();
    ASSERT_FALSE(qt.isNull());
    ASSERT_EQ(qt.size(), aqui.size());
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x)
            ASSERT_EQ(qt.pixel(x, y), aqui.pixel(x, y)) << "pixel " << x << "," << y;
    // Most glyphs were written here, not drawn by Qt.
    const qint64 propios = despues.propios - antes.propios, deQt = despues.deQt - antes.deQt;
    EXPECT_GT(propios, deQt) << propios << " here, " << deQt << " by Qt";
    // The blue text of the part painted last differs from the black around it.
    EXPECT_NE(qt.pixel(20 + 30 + 35, 24 + 14 + 8) , qt.pixel(20 + 150, 24 + 14 + 8));
}
