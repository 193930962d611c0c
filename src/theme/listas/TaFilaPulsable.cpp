#include "theme/listas/TaFilaPulsable.h"

#include "theme/color/TaColor.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

TaFilaPulsable *TaFilaPulsable::aplicar(QWidget *widget, double radio, bool realce)
{
    return new TaFilaPulsable(widget, radio, realce);
}

TaFilaPulsable::TaFilaPulsable(QWidget *widget, double radio, bool realce)
    : QObject(widget)
    , m_widget(widget)
    , m_radio(radio)
    , m_realce(realce)
    , m_opacidad(new TaValorAnimado(0, this))
{
    widget->setAttribute(Qt::WA_Hover);
    // The widget's own cursor: Qt shows it while the pointer is over the row
    // and restores the previous one when it leaves or the row goes away.
    widget->setCursor(Qt::PointingHandCursor);
    widget->installEventFilter(this);
    connect(m_opacidad, &TaValorAnimado::cambio, widget, qOverload<>(&QWidget::update));
    taSeguirTema(widget);
}

double TaFilaPulsable::opacidad() const
{
    return m_opacidad->valor();
}

void TaFilaPulsable::ponerDentro(bool dentro)
{
    if (dentro == m_dentro)
        return;
    m_dentro = dentro;
    m_opacidad->ir(dentro ? 1 : 0, TaMovimiento::kResaltadoMs);
}

bool TaFilaPulsable::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_widget)
        return false;
    switch (evento->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        ponerDentro(true);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
    case QEvent::Hide:
        ponerDentro(false);
        break;
    case QEvent::Paint:
        // Drawn before the widget paints itself, so the highlight sits behind the content.
        if (m_realce && m_opacidad->valor() > 0) {
            QPainter p(m_widget);
            p.setRenderHint(QPainter::Antialiasing);
            p.setOpacity(m_opacidad->valor());
            p.fillPath(TaPintura::redondeado(m_widget->rect(), m_radio), TaColor::relleno().actual());
        }
        break;
    default:
        break;
    }
    return false;
}
