/*
 * Wraps a content widget in a button whose path function, given by the caller, decides both where
 * clicks count and where the press wash is painted. Pressed and released move one animated value
 * between 0 and 1; its change signal repaints the button and lavado scales it by the given
 * strength. The function is called with the current rectangle each time, so the shape follows a
 * resize.
 */
#include "theme/controles/TaBotonRelleno.h"

#include "theme/color/TaColor.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QHBoxLayout>
#include <QPainter>

// --- TaBotonRelleno ------------------------------------------------------------

TaBotonRelleno::TaBotonRelleno(Forma forma, double fuerza, QWidget *parent)
    : QAbstractButton(parent)
    , m_forma(std::move(forma))
    , m_fuerza(fuerza)
    , m_pulsado(new TaValorAnimado(0, this))
{
    setFocusPolicy(Qt::TabFocus);
    auto *capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    connect(this, &QAbstractButton::pressed, this, [this] { m_pulsado->ir(1, TaMovimiento::kPulsadoMs); });
    connect(this, &QAbstractButton::released, this, [this] { m_pulsado->ir(0, TaMovimiento::kPulsadoMs); });
    connect(m_pulsado, &TaValorAnimado::cambio, this, qOverload<>(&QWidget::update));
    taSeguirTema(this);
}

// Needs a non-null widget other than the current one: the old content is scheduled for deletion
// before the new one is put in.
void TaBotonRelleno::setContenido(QWidget *contenido)
{
    if (m_contenido)
        m_contenido->deleteLater();
    m_contenido = contenido;
    // Mouse events over the content go to the button instead, so hitButton alone decides what
    // counts as a click.
    contenido->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout()->addWidget(contenido);
    if (accessibleName().isEmpty())
        setAccessibleName(contenido->accessibleName());
}

double TaBotonRelleno::lavado() const
{
    return m_fuerza * m_pulsado->valor();
}

QSize TaBotonRelleno::sizeHint() const
{
    return m_contenido ? m_contenido->sizeHint() : QSize(28, 28);
}

bool TaBotonRelleno::hitButton(const QPoint &pos) const
{
    // The whole shape reacts, transparent parts included, and nothing outside it.
    return m_forma(rect()).contains(pos);
}

void TaBotonRelleno::paintEvent(QPaintEvent *)
{
    // At rest there is nothing to draw here: the content is a child widget that paints itself, on
    // top of any wash.
    if (lavado() <= 0 && !hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath forma = m_forma(rect());
    if (lavado() > 0)
        p.fillPath(forma, TaPintura::conOpacidad(TaColor::etiqueta().actual(), lavado()));
    if (hasFocus()) {
        p.setPen(QPen(TaPintura::conOpacidad(TaColor::marca().actual(), 0.6), 2));
        // Drawn one pixel in, so the 2 px pen is not cut at the widget's edge.
        p.drawPath(m_forma(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }
}
