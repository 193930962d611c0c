#include "theme/cuadros/TaPrimerCuadro.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QLayout>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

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

// Holds a task until its event comes, after the repaints: it is the context's child, so it and its
// event go with the context.
class TareaTrasElCuadro : public QObject {
public:
    TareaTrasElCuadro(QObject *contexto, std::function<void()> tarea) : QObject(contexto), m_tarea(std::move(tarea)) {}
    static QEvent::Type tipo()
    {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != tipo())
            return QObject::event(e);
        const std::function<void()> tarea = std::move(m_tarea);
        deleteLater();
        if (tarea)
            tarea();
        return true;
    }

private:
    std::function<void()> m_tarea;
};

} // namespace

void trasElCuadro(QObject *contexto, std::function<void()> tarea)
{
    auto *t = new TareaTrasElCuadro(contexto, std::move(tarea));
    // A window's update request is posted at Qt::LowEventPriority: one step lower comes after it.
    QCoreApplication::postEvent(t, new QEvent(TareaTrasElCuadro::tipo()), Qt::LowEventPriority - 1);
}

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

void apilarDetras(QStackedWidget *pila, QWidget *w)
{
    if (!w->isVisible())
        w->setGeometry(QRect());
    pila->addWidget(w);
}

void reemplazarWidget(QLayout *disposicion, QWidget *viejo, QWidget *nuevo)
{
    if (!disposicion || !viejo || !nuevo)
        return;
    delete disposicion->replaceWidget(viejo, nuevo);
    retirarWidget(viejo);
    if (nuevo->parentWidget() && nuevo->parentWidget()->isVisible())
        nuevo->show();
}

void seguirAlPunteroQuieto(QWidget *raiz)
{
    if (!raiz || !raiz->isVisible())
        return;
    // Where the pointer is, the X server is asked: a round trip inside the click, the painting
    // thread asleep until the server answers. Not asked when Qt marks none of these widgets under
    // the pointer (it marks them as the pointer moves, and as widgets are shown under a pointer
    // that stands still): the pointer is then outside `raiz`, which a view reused in place does
    // not move, so it is over none of its widgets however they moved inside it (a click on the
    // task list, beside the detail).
    if (!raiz->testAttribute(Qt::WA_UnderMouse)) {
        const QList<QWidget *> hijos = raiz->findChildren<QWidget *>();
        if (std::none_of(hijos.cbegin(), hijos.cend(), [](const QWidget *w) { return w->testAttribute(Qt::WA_UnderMouse); }))
            return;
    }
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
