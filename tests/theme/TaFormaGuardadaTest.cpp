// Shapes drawn once and copied: a copy lands where a direct drawing would (at fractional places
// and at two pixel ratios), the same shape is drawn once, a different one again, a painter that
// rotates draws directly, and the memo stays within its bound.
#include "theme/TaFormaGuardada.h"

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
