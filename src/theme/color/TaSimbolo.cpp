/*
 * Draws one named symbol and fades it in and out on request. The name and colour setters store the
 * value and ask for a repaint, and paintEvent reads the current fields each time. Whether it
 * pulses is decided in ajustarPulso alone, from this widget's own request and the shared
 * reduced-motion setting, and the result reaches the paint through m_opacidad.
 */
#include "theme/color/TaSimbolo.h"

#include "theme/controles/TaAccesible.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"

#include <QPainter>
#include <QVariantAnimation>

TaSimbolo::TaSimbolo(const QString &nombre, double puntos, const TaColor &color, QWidget *parent)
    : QWidget(parent)
    , m_nombre(nombre)
    , m_puntos(puntos)
    , m_color(color)
{
    TaAccesible::fijarRol(this, QAccessible::Graphic);
    TaAccesible::ocultar(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    taSeguirTema(this);
    connect(&TaMovimiento::compartido(), &TaMovimiento::cambio, this, &TaSimbolo::ajustarPulso);
}

void TaSimbolo::setColor(const TaColor &color)
{
    m_color = color;
    update();
}

void TaSimbolo::setNombre(const QString &nombre)
{
    if (nombre == m_nombre)
        return;
    m_nombre = nombre;
    update();
}

void TaSimbolo::setLatiendo(bool latiendo)
{
    if (latiendo == m_latiendo)
        return;
    m_latiendo = latiendo;
    ajustarPulso();
}

bool TaSimbolo::animando() const
{
    return m_pulso && m_pulso->state() == QAbstractAnimation::Running;
}

// Runs when either input changes, so it must stand being called in a state it already reached:
// start() on a running animation does nothing, so the fade does not jump back.
void TaSimbolo::ajustarPulso()
{
    const bool pulsar = m_latiendo && !TaMovimiento::compartido().reducido();
    if (pulsar && !m_pulso) {
        m_pulso = new QVariantAnimation(this);
        m_pulso->setDuration(1000);
        m_pulso->setKeyValueAt(0, 1.0);
        // Opacity goes from 1 to 0.35 at 500 ms and back to 1 at 1000 ms; equal ends keep the
        // endless loop without a jump.
        m_pulso->setKeyValueAt(0.5, 0.35);
        m_pulso->setKeyValueAt(1, 1.0);
        m_pulso->setEasingCurve(QEasingCurve::InOutSine);
        m_pulso->setLoopCount(-1);
        connect(m_pulso, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_opacidad = v.toDouble();
            update();
        });
    }
    if (m_pulso) {
        if (pulsar)
            m_pulso->start();
        else
            m_pulso->stop();
    }
    // stop() leaves the last value in m_opacidad: without this reset, a symbol stopped at 500 ms
    // would stay at 0.35.
    if (!pulsar) {
        m_opacidad = 1;
        update();
    }
}

QSize TaSimbolo::sizeHint() const
{
    const int lado = int(std::ceil(TaPintura::ladoSimbolo(m_puntos)));
    return {lado, lado};
}

void TaSimbolo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(m_opacidad);
    TaPintura::simbolo(p, rect(), m_nombre, m_puntos, m_color.actual());
}
