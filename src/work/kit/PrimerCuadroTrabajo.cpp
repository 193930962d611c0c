#include "work/kit/PrimerCuadroTrabajo.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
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

void seguirAlPunteroQuieto(QWidget *raiz)
{
    if (!raiz || !raiz->isVisible())
        return;
    const QPoint puntero = QCursor::pos();
    const auto debajo = [&](QWidget *w) { return w->isVisible() && w->rect().contains(w->mapFromGlobal(puntero)); };
    // Those that left, innermost first (as Qt sends leaves).
    QList<QWidget *> todos = raiz->findChildren<QWidget *>();
    for (auto it = todos.rbegin(); it != todos.rend(); ++it) {
        QWidget *w = *it;
        if (w->isWindow() || !w->testAttribute(Qt::WA_UnderMouse) || debajo(w))
            continue;
        w->setAttribute(Qt::WA_UnderMouse, false);
        QEvent sale(QEvent::Leave);
        QCoreApplication::sendEvent(w, &sale);
    }
    if (!debajo(raiz))
        return;
    // Those now under it, outermost first.
    QList<QWidget *> cadena;
    for (QWidget *w = raiz->childAt(raiz->mapFromGlobal(puntero)); w && w != raiz; w = w->parentWidget())
        cadena.prepend(w);
    for (QWidget *w : cadena) {
        if (w->isWindow() || w->testAttribute(Qt::WA_UnderMouse))
            continue;
        w->setAttribute(Qt::WA_UnderMouse, true);
        const QPointF local = w->mapFromGlobal(QPointF(puntero));
        QEnterEvent entra(local, w->window()->mapFromGlobal(QPointF(puntero)), QPointF(puntero));
        QCoreApplication::sendEvent(w, &entra);
    }
}
