#include "theme/TaTarjeta.h"

#include "theme/TaAccesible.h"
#include "theme/TaPintura.h"

#include <QChildEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {
constexpr qreal kDifuminado = 4;
constexpr qreal kDesplazamiento = 2;

// The border line, stroked inside the edge: the line's centre sits a quarter pixel in.
void pintarBorde(QPainter &pintor, const QRectF &rect, const TaOpcionesTarjeta &opciones)
{
    const qreal m = 0.25;
    QPen lapiz(TaColor::separador().actual(), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.setPen(lapiz);
    pintor.setBrush(Qt::NoBrush);
    pintor.drawRoundedRect(rect.adjusted(m, m, -m, -m), std::max<qreal>(0, opciones.radio - m),
                           std::max<qreal>(0, opciones.radio - m));
    pintor.restore();
}

// Above the card's children, the size of the card: repaints the corners outside the
// rounded shape as they look without children. Children are ordinary widgets (opaque
// ones included), so cutting them is left to painting over them: a widget mask would
// be jagged on high-density screens, and a graphics effect leaves the parent unpainted
// under opaque children.
class EsquinasTarjeta : public QWidget {
public:
    explicit EsquinasTarjeta(TaTarjeta *tarjeta)
        : QWidget(tarjeta)
        , m_tarjeta(tarjeta)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        TaAccesible::ocultar(this);
        setGeometry(tarjeta->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintarEsquinas(pintor);
        // The border is drawn over the content too.
        if (m_tarjeta->opciones().borde)
            pintarBorde(pintor, m_tarjeta->rectTarjeta(), m_tarjeta->opciones());
    }

private:
    void pintarEsquinas(QPainter &pintor)
    {
        const QPainterPath esquinas = m_tarjeta->esquinas();
        if (esquinas.isEmpty())
            return;
        const QRect zona = esquinas.boundingRect().toAlignedRect() & rect();
        if (zona.isEmpty())
            return;
        // The density of what is really painted on (an image when rendered, the screen else).
        const QPaintDevice *destino = pintor.paintEngine() ? pintor.paintEngine()->paintDevice() : this;
        const qreal dpr = destino ? destino->devicePixelRatioF() : devicePixelRatioF();

        // What lies there without children: every widget from the window down to the
        // card's parent, each painting itself alone (no children), then the card's
        // background and shadow (its border goes over everything, after this).
        QPixmap debajo((QSizeF(zona.size()) * dpr).toSize());
        debajo.setDevicePixelRatio(dpr);
        debajo.fill(Qt::transparent);
        QList<QWidget *> cadena;
        for (QWidget *w = m_tarjeta->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            cadena.prepend(w);
        {
            QPainter p(&debajo);
            for (QWidget *w : cadena) {
                const QRect fuente(m_tarjeta->mapTo(w, zona.topLeft()), zona.size());
                w->render(&p, QPoint(0, 0), QRegion(fuente), QWidget::DrawWindowBackground);
            }
            TaOpcionesTarjeta sinBorde = m_tarjeta->opciones();
            sinBorde.borde = false;
            TaTarjeta::pintar(p, m_tarjeta->rectTarjeta().translated(-zona.topLeft()), sinBorde);
        }
        // Kept only outside the rounded shape, in proportion to its coverage.
        QImage mascara(debajo.size(), QImage::Format_ARGB32_Premultiplied);
        mascara.setDevicePixelRatio(dpr);
        mascara.fill(Qt::transparent);
        {
            QPainter m(&mascara);
            m.setRenderHint(QPainter::Antialiasing, true);
            m.fillPath(esquinas.translated(-zona.topLeft()), Qt::black);
        }
        {
            QPainter p(&debajo);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(QPoint(0, 0), mascara);
        }
        pintor.drawPixmap(zona.topLeft(), debajo);
    }

    TaTarjeta *m_tarjeta;
};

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
    if (m_esquinas)
        m_esquinas->update();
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
    QPainterPath forma = TaPintura::redondeado(rect, opciones.radio);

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

    if (opciones.borde)
        pintarBorde(pintor, rect, opciones);
    pintor.restore();
}

QPainterPath TaTarjeta::esquinas() const
{
    if (m_opciones.radio <= 0)
        return {};
    const QRectF tarjeta = rectTarjeta();
    QPainterPath cuadro;
    cuadro.addRect(tarjeta);
    QPainterPath redondeado = TaPintura::redondeado(tarjeta, m_opciones.radio);
    return cuadro.subtracted(redondeado);
}

void TaTarjeta::childEvent(QChildEvent *evento)
{
    QWidget::childEvent(evento);
    const bool hijo = evento->type() == QEvent::ChildAdded || evento->type() == QEvent::ChildPolished;
    if (!hijo || !evento->child()->isWidgetType() || m_creandoEsquinas || evento->child() == m_esquinas)
        return;
    if (!m_esquinas) {
        m_creandoEsquinas = true;   // the layer's own ChildAdded comes while it is built
        m_esquinas = new EsquinasTarjeta(this);
        m_creandoEsquinas = false;
        if (isVisible())
            m_esquinas->show();
    }
    // Above every child, including the ones added later.
    m_esquinas->raise();
}

void TaTarjeta::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_esquinas)
        m_esquinas->setGeometry(rect());
}

void TaTarjeta::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintar(pintor, rectTarjeta(), m_opciones);
}
