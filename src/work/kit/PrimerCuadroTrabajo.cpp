#include "work/kit/PrimerCuadroTrabajo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Counts the layout requests delivered while it is installed.
class ContadorDisposiciones : public QObject {
public:
    int enviadas = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest)
            ++enviadas;
        return false;
    }
};

} // namespace

void asentarAntesDelCuadro()
{
    // Each call sends only what was posted before it: passes follow until one sends nothing. A
    // scrolling column whose sections changed in place takes more than a new one: its content's
    // layout asks the viewport's, which resizes the content, whose layout asks again.
    ContadorDisposiciones contador;
    QCoreApplication::instance()->installEventFilter(&contador);
    for (int pasada = 0; pasada < 10; ++pasada) {
        const int antes = contador.enviadas;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (contador.enviadas == antes)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&contador);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void retirarWidget(QWidget *w)
{
    if (!w)
        return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}
