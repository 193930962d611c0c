#include "theme/TaTarjeta.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr qreal kDifuminado = 4;
constexpr qreal kDesplazamiento = 2;
} // namespace

TaTarjeta::TaTarjeta(const TaOpcionesTarjeta &opciones, QWidget *parent)
    : QWidget(parent)
    , m_opciones(opciones)
{
    ajustarMargenes();
    taSeguirTema(this);
}

void TaTarjeta::setOpciones(const TaOpcionesTarjeta &opciones)
{
    m_opciones = opciones;
    ajustarMargenes();
    update();
}

QMargins TaTarjeta::margenSombra(const TaOpcionesTarjeta &opciones)
{
    if (!opciones.elevada)
        return {};
    const int d = int(kDifuminado);
    return {d, int(d - kDesplazamiento), d, int(d + kDesplazamiento)};
}

QRectF TaTarjeta::rectTarjeta() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(margenSombra(m_opciones)));
}

void TaTarjeta::ajustarMargenes()
{
    // The content sits inside the card, padded.
    const int relleno = int(std::lround(m_opciones.relleno.value_or(0)));
    setContentsMargins(margenSombra(m_opciones) + QMargins(relleno, relleno, relleno, relleno));
}

void TaTarjeta::pintar(QPainter &pintor, const QRectF &rect, const TaOpcionesTarjeta &opciones)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath forma;
    forma.addRoundedRect(rect, opciones.radio, opciones.radio);

    if (opciones.elevada) {
        // A blur of 4 px approximated by rings of falling opacity around the
        // shape moved 2 px down: cheap enough for delegates that paint many cards.
        const QColor sombra = TaColor::sombra().actual();
        const QRectF base = rect.translated(0, kDesplazamiento);
        const int anillos = int(kDifuminado);
        pintor.setPen(Qt::NoPen);
        for (int i = anillos; i >= 1; --i) {
            QColor c = sombra;
            c.setAlphaF(sombra.alphaF() * (1.0 - qreal(i) / (anillos + 1)) / 2);
            QPainterPath anillo;
            const qreal e = i;
            anillo.addRoundedRect(base.adjusted(-e, -e, e, e), opciones.radio + e, opciones.radio + e);
            pintor.fillPath(anillo.subtracted(forma), c);
        }
        pintor.fillPath(forma.translated(0, kDesplazamiento).subtracted(forma), sombra);
    }

    pintor.fillPath(forma, opciones.fondo.value_or(TaColor::superficie()).actual());

    if (opciones.borde) {
        // Stroked inside the edge: the line's centre sits a quarter pixel in.
        const qreal m = 0.25;
        QPen lapiz(TaColor::separador().actual(), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pintor.setPen(lapiz);
        pintor.setBrush(Qt::NoBrush);
        pintor.drawRoundedRect(rect.adjusted(m, m, -m, -m), std::max<qreal>(0, opciones.radio - m),
                               std::max<qreal>(0, opciones.radio - m));
    }
    pintor.restore();
}

void TaTarjeta::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintar(pintor, rectTarjeta(), m_opciones);
}
