// Shapes drawn once and copied: a copy lands where a direct drawing would (at fractional places
// and at two pixel ratios), the same shape is drawn once, a different one again, a painter that
// rotates draws directly, the memo stays within its bound, and a rounded fill keeps its pixels
// however the memo changes while its corners go in.
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaPintura.h"

#include "support/ImagenesDePrueba.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {

void anillo(QPainter &q, const QRectF &r)
{
    q.setPen(QPen(QColor(0xFF336699), 1.5));
    q.setBrush(QColor(0x80FF8800));
    q.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
}

QImage lienzo(double ratio)
{
    QImage i(QSize(80, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    i.setDevicePixelRatio(ratio);
    i.fill(Qt::white);
    return i;
}

// A widget that draws the ring at a fractional place, kept or directly.
class Anillo : public QWidget {
public:
    Anillo(bool guardada, QWidget *padre) : QWidget(padre), m_guardada(guardada) { setGeometry(30, 20, 40, 30); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(5.37, 4.6, 18, 18);
        if (m_guardada)
            taPintarGuardada(p, r, 2, anillo);
        else
            anillo(p, r);
    }

private:
    bool m_guardada;
};

} // namespace

TEST(TaFormaGuardada, EnUnWidgetDentroDeSuVentana)
{
    // A widget's painter also carries where the widget sits in its window: the copy must land on
    // the widget, not that far again from it (drawn twice to copy the kept picture).
    TaFormaGuardada::olvidar();
    const int antes = TaFormaGuardada::dibujadas();
    QImage directo, guardado;
    for (bool guardada : {false, true}) {
        QWidget ventana;
        ventana.resize(100, 80);
        ventana.setAutoFillBackground(true);
        ventana.setPalette(QPalette(Qt::white));
        new Anillo(guardada, &ventana);
        ventana.grab();
        (guardada ? guardado : directo) = ventana.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    EXPECT_EQ(TaFormaGuardada::dibujadas() - antes, 1);
    EXPECT_LE(diferenciaMaxima(directo, guardado), 64);
    EXPECT_LE(pixelesDistintos(directo, guardado, 24), 12);
}

TEST(TaFormaGuardada, LaCopiaCaeDondeElDibujoDirecto)
{
    for (double ratio : {1.0, 2.0})
        for (const QPointF esquina : {QPointF(10, 10), QPointF(21.12, 8.08), QPointF(3.5, 40.75), QPointF(33.37, 12.6)}) {
            TaFormaGuardada::olvidar();
            const QRectF r(esquina, QSizeF(18, 18));
            QImage directo = lienzo(ratio), guardado = lienzo(ratio);
            {
                QPainter p(&directo);
                p.setRenderHint(QPainter::Antialiasing);
                anillo(p, r);
            }
            const int antes = TaFormaGuardada::dibujadas();
            for (int vez = 0; vez < 2; ++vez) {   // the drawing, then the copy of the kept picture
                QImage i = lienzo(ratio);
                QPainter p(&i);
                p.setRenderHint(QPainter::Antialiasing);
                taPintarGuardada(p, r, 1, anillo);
                p.end();
                guardado = i;
            }
            EXPECT_EQ(TaFormaGuardada::dibujadas() - antes, 1);
            // Within an eighth of a pixel: only the edges' coverage may differ, a little.
            EXPECT_LE(diferenciaMaxima(directo, guardado), 64) << ratio << " " << esquina.x() << "," << esquina.y();
            EXPECT_LE(pixelesDistintos(directo, guardado, 24), 12) << ratio << " " << esquina.x() << "," << esquina.y();
        }
}

TEST(TaFormaGuardada, UnaVezPorForma)
{
    TaFormaGuardada::olvidar();
    QImage i = lienzo(1);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    int llamadas = 0;
    auto contar = [&](QPainter &q, const QRectF &r) {
        ++llamadas;
        anillo(q, r);
    };
    const int antes = TaFormaGuardada::dibujadas();
    // The same shape at whole pixels elsewhere, and through a translated painter: one drawing.
    taPintarGuardada(p, QRectF(0, 0, 18, 18), 7, contar);
    taPintarGuardada(p, QRectF(30, 20, 18, 18), 7, contar);
    p.translate(5, 5);
    taPintarGuardada(p, QRectF(30, 20, 18, 18), 7, contar);
    EXPECT_EQ(llamadas, 1);
    // Another key, another size or another offset in the pixel: drawn again.
    taPintarGuardada(p, QRectF(30, 20, 18, 18), 8, contar);
    taPintarGuardada(p, QRectF(30, 20, 20, 18), 7, contar);
    taPintarGuardada(p, QRectF(30.5, 20, 18, 18), 7, contar);
    EXPECT_EQ(llamadas, 4);
    EXPECT_EQ(TaFormaGuardada::dibujadas() - antes, 4);
    // A rotating painter draws directly, every time.
    p.rotate(30);
    taPintarGuardada(p, QRectF(30, 20, 18, 18), 7, contar);
    taPintarGuardada(p, QRectF(30, 20, 18, 18), 7, contar);
    EXPECT_EQ(llamadas, 6);
    EXPECT_EQ(TaFormaGuardada::dibujadas() - antes, 4);
}

TEST(TaFormaGuardada, ElMemoNoPasaDeSuLimite)
{
    TaFormaGuardada::olvidar();
    QImage i = lienzo(1);
    QPainter p(&i);
    const int antes = TaFormaGuardada::dibujadas();
    // 300 different cards of 200 × 60 (48 KB each) would be 14 MB; 400 pass the bound and the
    // memo starts again, so a later copy of the first card draws it once more.
    auto tarjeta = [](QPainter &q, const QRectF &r) { q.fillRect(r, Qt::gray); };
    for (quint64 k = 0; k < 400; ++k)
        taPintarGuardada(p, QRectF(0, 0, 200, 60), k, tarjeta);
    EXPECT_EQ(TaFormaGuardada::dibujadas() - antes, 400);
    int otraVez = 0;
    taPintarGuardada(p, QRectF(0, 0, 200, 60), 0, [&](QPainter &q, const QRectF &r) {
        ++otraVez;
        tarjeta(q, r);
    });
    EXPECT_EQ(otraVez, 1);
}

TEST(TaFormaGuardada, PiezaAltaTranslucidaYTextoSobreLiso)
{
    // Into an opaque image, as a list's kept card picture is made: a tall translucent shape (kept
    // in bands) and texts (kept with the pixels under them: one colour, or the gradient) give the
    // pixels of drawing them directly.
    TaFormaGuardada::olvidar();
    const QRectF alta(3.25, 2.5, 40, 150);
    auto degradado = [](QPainter &q, const QRectF &r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(255, 0, 0, 90));
        g.setColorAt(1, QColor(0, 0, 255, 200));
        q.setPen(Qt::NoPen);
        q.setBrush(g);
        q.drawRoundedRect(r, 8, 8);
    };
    const QRectF caja(50, 20, 60, 20);
    auto texto = [&caja](QPainter &q, const QRectF &) { q.drawText(caja, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Hola")); };
    // Another over the gradient: the pixels under it are not one colour (kept by their hash).
    const QRectF sobreDegradado(6.5, 70, 34, 20);
    auto otro = [&sobreDegradado](QPainter &q, const QRectF &) {
        q.drawText(sobreDegradado, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Sí"));
    };
    for (double ratio : {1.0, 2.0}) {
        auto nuevo = [ratio] {
            QImage i(QSize(120, 160) * ratio, QImage::Format_RGB32);
            i.fill(QColor(0xF2, 0xF2, 0xF7));
            return i;
        };
        QImage directo = nuevo();
        {
            QPainter p(&directo);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(ratio, ratio);
            degradado(p, alta);
            p.setPen(Qt::black);
            texto(p, caja);
            otro(p, sobreDegradado);
        }
        const std::size_t copiasAntes = TaFormaGuardada::copiadas();
        int sobreLiso = 0;
        for (int vez = 0; vez < 3; ++vez) {   // kept the first time (the text from its second), then copied
            QImage i = nuevo();
            QPainter p(&i);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(ratio, ratio);
            p.setPen(Qt::black);
            const auto dv = TaFormaGuardada::destino(p);
            ASSERT_TRUE(dv.has_value());
            TaFormaGuardada::Clave k;
            k << 'd';
            EXPECT_TRUE(TaFormaGuardada::pintar(p, alta, k, degradado));
            TaFormaGuardada::Clave kt;
            kt << 't';
            if (TaFormaGuardada::pintarSobreLiso(p, *dv, caja, 2, kt, false, nullptr, texto))
                ++sobreLiso;
            else
                texto(p, caja);
            TaFormaGuardada::Clave ko;
            ko << 'o';
            if (TaFormaGuardada::pintarSobreLiso(p, *dv, sobreDegradado, 2, ko, false, nullptr, otro))
                ++sobreLiso;
            else
                otro(p, sobreDegradado);
            p.end();
            EXPECT_EQ(diferenciaMaxima(directo, i), 0) << ratio << " vez " << vez;
        }
        EXPECT_EQ(sobreLiso, 4) << ratio;
        EXPECT_EQ(TaFormaGuardada::copiadas() - copiasAntes, 7u) << ratio;
    }
}

// A rounded fill's four corners are put into the memo one after the other: whatever the memo
// holds when they come (putting one in may make the hash grow or drop its older half), the fill
// has the pixels of drawing it directly.
TEST(TaFormaGuardada, UnRellenoRedondeadoSobreviveAlMemoQueCambia)
{
    const QColor color(0xFF2A7D4F);
    const QRectF r(6, 5, 60, 40);
    QImage directa(80, 60, QImage::Format_RGB32);
    directa.fill(Qt::white);
    {
        QPainter q(&directa);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(color);
        q.drawPath(TaPintura::redondeado(r, 8));
    }
    for (int llenas : {0, 61, 62, 63, 125, 126, 127, 253, 254, 255, 4093, 4094, 4095}) {
        SCOPED_TRACE(llenas);
        TaFormaGuardada::olvidar();
        for (int n = 0; n < llenas; ++n) {
            TaFormaGuardada::Clave k;
            k << 'x' << n;
            TaFormaGuardada::guardada(k, [] { return QImage(1, 1, QImage::Format_RGB32); }, TaFormaGuardada::Memo::formas);
        }
        QImage i(80, 60, QImage::Format_RGB32);
        i.fill(Qt::white);
        {
            QPainter p(&i);
            p.setRenderHint(QPainter::Antialiasing);
            const std::optional<TaFormaGuardada::Destino> dv = TaFormaGuardada::destino(p);
            ASSERT_TRUE(dv);
            ASSERT_TRUE(TaFormaGuardada::rellenarRedondeado(p, *dv, r, 8, color));
        }
        EXPECT_EQ(i, directa);
    }
    TaFormaGuardada::olvidar();
}

TEST(TaFormaGuardada, UnRellenoEnPixelesCaeComoElDeQt)
{
    // Qt's own fill of the same device pixels, whatever the painter's transform, against the
    // rows written here: opaque colours however they were given, a translucent one (Qt's blend),
    // rectangles past the picture's edges, both opaque formats and a scaled painter.
    const QColor colores[] = {QColor(0xFF2A7D4F), QColor::fromHsvF(0.61, 0.37, 0.83), QColor::fromRgbF(0.1, 0.52, 0.9),
                              QColor(30, 144, 255, 120)};
    const QRect rects[] = {{3, 4, 20, 9}, {-5, -3, 12, 10}, {70, 50, 40, 40}, {0, 0, 80, 60}, {10, 10, 1, 1}};
    for (const auto formato : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const QColor &c : colores)
            for (const QRect &r : rects)
                for (const double escala : {1.0, 2.0}) {
                    SCOPED_TRACE(testing::Message() << formato << " " << c.name(QColor::HexArgb).toStdString() << " "
                                                    << r.x() << "," << r.y() << " " << escala);
                    QImage qt(80, 60, formato), aqui(80, 60, formato);
                    qt.fill(QColor(0x80, 0x90, 0xA0));
                    aqui.fill(QColor(0x80, 0x90, 0xA0));
                    {
                        QPainter q(&qt);
                        q.fillRect(r, c);
                    }
                    {
                        QPainter p(&aqui);
                        p.scale(escala, escala);
                        TaFormaGuardada::rellenarPixeles(p, r, c);
                        EXPECT_EQ(p.worldTransform(), QTransform::fromScale(escala, escala));
                    }
                    EXPECT_EQ(aqui, qt);
                }
}

// One laid-out text shared by every card of a list is kept once per place whose pixels differ: of
// one anchor only the most recently used kPiezasPorAncla pictures stay, whatever the other anchors
// keep, and those that stay are copied with the pixels of drawing the text directly.
TEST(TaFormaGuardada, UnTextoCompartidoGuardaSusPiezasMasRecientes)
{
    TaFormaGuardada::olvidar();
    constexpr int kLugares = int(TaFormaGuardada::kPiezasPorAncla) + 4;
    // Each place on a colour of its own: its text is another picture there.
    auto fondo = [] {
        QImage i(120, 30 * (kLugares + 1), QImage::Format_RGB32);
        for (int n = 0; n <= kLugares; ++n)
            for (int y = 30 * n; y < 30 * (n + 1); ++y)
                std::fill_n(reinterpret_cast<QRgb *>(i.scanLine(y)), i.width(), qRgb(250 - 8 * n, 245, 240));
        return i;
    };
    auto lugar = [](int n) { return QRectF(10, 30 * n + 6, 60, 16); };
    const auto texto = std::make_shared<const int>(1), otro = std::make_shared<const int>(2);
    int dibujos = 0;
    // The text at place `n` (`de`: its anchor) on a fresh picture, kept at once; the picture returned.
    auto pintar = [&](const std::shared_ptr<const int> &de, int n) {
        QImage i = fondo();
        QPainter p(&i);
        p.setPen(Qt::black);
        const auto dv = TaFormaGuardada::destino(p);
        EXPECT_TRUE(dv.has_value());
        TaFormaGuardada::Clave k;
        k << 't' << quintptr(de.get());
        EXPECT_TRUE(TaFormaGuardada::pintarSobreLiso(p, *dv, lugar(n), 2, k, true, de, [&](QPainter &q, const QRectF &r) {
            ++dibujos;
            q.drawText(r, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Hola"));
        }));
        return i;
    };
    pintar(otro, 0);
    for (int n = 0; n < kLugares; ++n)
        pintar(texto, n);
    EXPECT_EQ(dibujos, kLugares + 1);
    // The newest stay (copied, not drawn), the oldest went; the other anchor's picture stays.
    dibujos = 0;
    for (int n = kLugares - int(TaFormaGuardada::kPiezasPorAncla); n < kLugares; ++n)
        pintar(texto, n);
    pintar(otro, 0);
    EXPECT_EQ(dibujos, 0);
    const QImage otraVez = pintar(texto, 0);
    EXPECT_EQ(dibujos, 1);
    // Used lately counts, not put in lately: the oldest kept place used again stays when a new
    // place comes, and the next oldest goes.
    const int viejo = kLugares - int(TaFormaGuardada::kPiezasPorAncla) + 1;
    dibujos = 0;
    pintar(texto, viejo);
    EXPECT_EQ(dibujos, 0);
    pintar(texto, 1);
    EXPECT_EQ(dibujos, 1);
    pintar(texto, viejo);
    EXPECT_EQ(dibujos, 1);
    pintar(texto, viejo + 1);
    EXPECT_EQ(dibujos, 2);
    // A copy from the memo gives the pixels of the text drawn directly.
    QImage directo = fondo();
    {
        QPainter q(&directo);
        q.setPen(Qt::black);
        q.drawText(lugar(0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Hola"));
    }
    EXPECT_EQ(diferenciaMaxima(directo, otraVez), 0);
    dibujos = 0;
    EXPECT_EQ(diferenciaMaxima(directo, pintar(texto, 0)), 0);
    EXPECT_EQ(dibujos, 0);
    TaFormaGuardada::olvidar();
}

// A short text's picture is made once for its text, font, colour and pixel ratio and found again
// for the same four; any of them different is a picture of its own.
TEST(TaPintura, UnTextoCortoSeGuardaPorTextoFuenteColorYDensidad)
{
    TaPintura::olvidarMemos();
    QFont f;
    f.setPixelSize(13);
    QFont negrita = f;
    negrita.setWeight(QFont::Bold);
    const QString t = QStringLiteral("1.001 respondieron");
    const QPixmap una = TaPintura::imagenTextoCorto(t, f, Qt::black, 1);
    EXPECT_EQ(TaPintura::imagenTextoCorto(t, f, Qt::black, 1).cacheKey(), una.cacheKey());
    const struct {
        const char *caso;
        QPixmap otra;
    } casos[] = {
        {"otro texto", TaPintura::imagenTextoCorto(QStringLiteral("1.002 respondieron"), f, Qt::black, 1)},
        {"otra fuente", TaPintura::imagenTextoCorto(t, negrita, Qt::black, 1)},
        {"otro color", TaPintura::imagenTextoCorto(t, f, QColor(0x1F, 0x7A, 0xE0), 1)},
        {"otra densidad", TaPintura::imagenTextoCorto(t, f, Qt::black, 2)},
    };
    for (const auto &c : casos)
        EXPECT_NE(c.otra.cacheKey(), una.cacheKey()) << c.caso;
    EXPECT_EQ(TaPintura::textosCortosGuardados(), 5);
}

TEST(TaFormaGuardada, UnaPiezaSobreUnColorSeEscribeComoSeMezclaria)
{
    // A translucent piece over pixels of one opaque colour is kept blended onto that colour from
    // the second time and its rows written as they are: every paint gives the pixels the painter's
    // own blend of the kept piece gives (a painter with a clip blends it, never writes it), on
    // both opaque formats and several surfaces; under a box that is not all one colour (a pixel
    // of another inside it, after the plain surface's blend was kept; a gradient) it is blended in
    // place.
    const auto superficie = [](QImage &i, int cual) {
        QPainter q(&i);
        switch (cual) {
        case 0:
            q.fillRect(i.rect(), Qt::white);
            break;
        case 1:
            q.fillRect(i.rect(), QColor(0x1C, 0x1C, 0x1E));
            break;
        case 2:
        case 3:
            q.fillRect(i.rect(), QColor(0xF2, 0xF2, 0xF7));
            if (cual == 3)
                q.fillRect(QRect(22, 9, 1, 1), QColor(0xFF, 0x3B, 0x30)); // in the ring's box, outside it
            break;
        default: {
            QLinearGradient g(0, 0, 80, 0);
            g.setColorAt(0, QColor(0xFF, 0x6B, 0x6B));
            g.setColorAt(1, QColor(0xFF, 0xC8, 0x6B));
            q.fillRect(i.rect(), g);
        }
        }
    };
    const QRectF r(21.12, 8.08, 18, 18);
    const auto pintar = [&](QImage::Format formato, int cual, bool recortado) {
        QImage i(80, 60, formato);
        superficie(i, cual);
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        if (recortado)
            p.setClipRect(i.rect());
        taPintarGuardada(p, r, 3, anillo);
        p.end();
        return i;
    };
    const QList<QList<int>> secuencias = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2, 3, 2}, {4, 4, 4}};
    for (const auto formato : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const QList<int> &secuencia : secuencias) {
            TaFormaGuardada::olvidar();
            const std::size_t antes = TaFormaGuardada::copiadas();
            for (qsizetype vez = 0; vez < secuencia.size(); ++vez) {
                const int cual = secuencia[vez];
                const QImage mezcla = pintar(formato, cual, true);
                const QImage i = pintar(formato, cual, false);
                EXPECT_EQ(pixelesDistintos(mezcla, i, 0), 0) << formato << " surface " << cual << " paint " << vez;
            }
            EXPECT_EQ(TaFormaGuardada::copiadas() - antes, 2 * std::size_t(secuencia.size()));
        }
}
