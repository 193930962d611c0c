#include "theme/controles/TaRuedaConFoco.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

class FiltroRueda : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Wheel)
            return false;
        const auto *w = qobject_cast<QWidget *>(objeto);
        if (!w || w->hasFocus())
            return false;
        // The form that scrolls takes it, at the same place of the screen.
        QAbstractScrollArea *area = nullptr;
        for (QWidget *p = w->parentWidget(); p && !area; p = p->parentWidget())
            area = qobject_cast<QAbstractScrollArea *>(p);
        if (!area) {
            evento->ignore();   // left unaccepted, a real wheel goes on to the parents
            return true;
        }
        const auto *r = static_cast<QWheelEvent *>(evento);
        const QPointF global = r->globalPosition();
        QWheelEvent copia(area->viewport()->mapFromGlobal(global), global, r->pixelDelta(), r->angleDelta(), r->buttons(),
                          r->modifiers(), r->phase(), r->inverted(), r->source(), r->pointingDevice());
        QCoreApplication::sendEvent(area->viewport(), &copia);
        evento->accept();
        return true;
    }
};

FiltroRueda &filtro()
{
    static FiltroRueda *f = new FiltroRueda(QCoreApplication::instance());
    return *f;
}

} // namespace

void taRuedaSoloConFoco(QWidget *control)
{
    if (!control)
        return;
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(&filtro());
}
