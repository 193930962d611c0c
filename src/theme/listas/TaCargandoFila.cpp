/*
 * Draws a ring of rays that a timer turns one step at a time, and a row that sets this indicator
 * beside a text. The timer runs only between the show and hide events, so a hidden indicator wakes
 * nothing up. Each tick advances m_paso and asks for a repaint, which derives every ray's opacity
 * from it.
 */
#include "theme/listas/TaCargandoFila.h"

#include "theme/controles/TaAccesible.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>
#include <QtMath>

namespace {
constexpr int kRayos = 8;
}

TaIndicadorCarga::TaIndicadorCarga(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(16, 16);
    TaAccesible::fijarRol(this, QAccessible::Animation);
    taSeguirTema(this);
}

void TaIndicadorCarga::setColor(const TaColor &color)
{
    m_color = color;
    update();
}

void TaIndicadorCarga::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // A second show event without a hide between must not start another timer, whose predecessor's
    // id would be lost. With 8 rays a step takes 125 ms, a full turn one second.
    if (!m_temporizador)
        m_temporizador = startTimer(1000 / kRayos);
}

void TaIndicadorCarga::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    if (m_temporizador)
        killTimer(m_temporizador);
    // Zero is what girando() reads as stopped and what lets the next show start a timer.
    m_temporizador = 0;
}

void TaIndicadorCarga::timerEvent(QTimerEvent *evento)
{
    if (evento->timerId() != m_temporizador)
        return QWidget::timerEvent(evento);
    m_paso = (m_paso + 1) % kRayos;
    update();
}

void TaIndicadorCarga::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double r1 = width() * 0.22, r2 = width() * 0.46;
    const QColor base = m_color.value_or(TaColor::etiqueta2()).actual();
    for (int i = 0; i < kRayos; ++i) {
        // Ray 0 points up, and as y grows downwards the rays follow clockwise: ray 2 is at angle
        // 0, to the right.
        const double a = (double(i) / kRayos) * 2 * M_PI - M_PI / 2;
        // The ray at the current step is darkest; the others fade behind it.
        const int atras = (m_paso - i + kRayos) % kRayos;
        // At step 2, ray 2 has opacity 1.0, ray 1 is one behind with 0.89, and ray 3 is seven
        // behind with 0.23.
        p.setPen(QPen(TaPintura::conOpacidad(base, 1.0 - atras * 0.11), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() + r1 * std::cos(a), c.y() + r1 * std::sin(a)),
                   QPointF(c.x() + r2 * std::cos(a), c.y() + r2 * std::sin(a)));
    }
}

TaCargandoFila::TaCargandoFila(const QString &texto, QWidget *parent)
    : QWidget(parent)
    , m_texto(texto)
{
    TaAccesible::fijarRol(this, QAccessible::StaticText);
    setAccessibleName(texto);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(9, 9, 9, 9); // 9.12 points: the nearest whole pixels
    fila->setSpacing(6);
    fila->addWidget(new TaIndicadorCarga(this), 0, Qt::AlignVCenter);
    auto *etiqueta = new QLabel(texto, this);
    etiqueta->setTextFormat(Qt::PlainText);
    taEstilo(etiqueta, TaEstilo::subencabezado, TaColor::etiqueta2());
    fila->addWidget(etiqueta, 0, Qt::AlignVCenter);
    fila->addStretch(1);
}
