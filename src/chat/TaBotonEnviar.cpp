/*
 * Draws a round button whose look follows one animated value between 0 and 1, and runs the given
 * action on a click. setActivo sends the value towards its new end, each change of it asks for a
 * repaint, and the child widget that paints the face then reads the arrow and glass colours back
 * from the button. A change of the company's colour asks for a repaint too.
 */
#include "chat/TaBotonEnviar.h"

#include "permissions/TaAutorizacion.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QPainter>

namespace {

// Straight-line mix of each channel, alpha included: t = 0 gives a and t = 1 gives b, and a
// channel going from 0.2 to 1.0 is 0.6 at t = 0.5. t is not clamped here, so it has to lie between
// 0 and 1.
QColor mezcla(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

TaColor grisFlecha() { return TaColor::etiqueta3(); }

class CaraEnviar : public QWidget {
public:
    explicit CaraEnviar(TaBotonEnviar *boton) : QWidget(boton), m_boton(boton) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a unit in on each side keeps the 1-wide outline inside the widget: for a side of 28
        // the circle is 27 across and its stroke reaches from 0 to 28.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath circulo;
        circulo.addEllipse(r);
        // The glass: a light frosted fill, tinted as the button lights up.
        p.fillPath(circulo, TaColor::superficieFlotante().actual());
        p.fillPath(circulo, m_boton->tinteCristal());
        if (m_boton->lavado() > 0)
            p.fillPath(circulo, TaPintura::conOpacidad(TaColor::etiqueta().actual(), m_boton->lavado()));
        p.setPen(QPen(TaPintura::conOpacidad(Qt::white, 0.25), 1));
        p.drawPath(circulo);
        TaPintura::simbolo(p, rect(), QStringLiteral("arrow.up"), 13, m_boton->tintaFlecha());
    }

private:
    TaBotonEnviar *m_boton;
};

} // namespace

TaBotonEnviar::TaBotonEnviar(bool activo, const QString &ayuda, std::function<void()> accion, QWidget *parent)
    : TaBotonRelleno([](const QRectF &r) {
          QPainterPath c;
          c.addEllipse(r);
          return c;
      }, 0.12, parent),
      m_activo(activo), m_encendido(new TaValorAnimado(activo ? 1 : 0, this))
{
    setObjectName(QStringLiteral("enviar"));
    setContenido(new CaraEnviar(this));
    setFixedSize(kLado, kLado);
    setAccessibleName(QStringLiteral("Enviar"));
    setToolTip(ayuda);
    setEnabled(activo);
    connect(this, &QAbstractButton::clicked, this, [accion] {
        // Calling an empty std::function throws, so a button built without an action ignores the
        // click.
        if (accion)
            accion();
    });
    connect(m_encendido, &TaValorAnimado::cambio, this, qOverload<>(&QWidget::update));
    connect(&TaAutorizacion::compartida(), &TaAutorizacion::colorMarcaCambio, this, qOverload<>(&QWidget::update));
}

void TaBotonEnviar::setActivo(bool activo)
{
    // A repeated state returns here, so callers may set it freely without starting the animation
    // again.
    if (activo == m_activo)
        return;
    m_activo = activo;
    setEnabled(activo);
    m_encendido->ir(activo ? 1 : 0, TaMovimiento::kResaltadoMs);
    update();
}

double TaBotonEnviar::encendido() const { return m_encendido->valor(); }

QColor TaBotonEnviar::tintaFlecha() const { return mezcla(grisFlecha().actual(), Qt::white, encendido()); }

QColor TaBotonEnviar::tinteCristal() const
{
    const std::optional<quint32> marca = TaAutorizacion::compartida().colorMarca();
    QColor c = TaColor::marcaSolida(marca ? std::optional<qint64>(*marca) : std::nullopt).actual();
    // The tint's own alpha is scaled, so at 0 the plain glass shows through untouched and at 0.5
    // the tint has half its strength.
    c.setAlphaF(float(c.alphaF() * encendido()));
    return c;
}
