/*
 * Keeps accessibility data for each widget in a registry and answers Qt's accessibility queries
 * from it. The setters write through datos(), which installs the interface factory on first use;
 * the factory then gives an Interfaz to registered widgets, and that adds an InterfazElemento for
 * each painted item asked for. Both kinds look their data up at every query, so a later setter
 * call shows through an interface already handed out. The readers at the end ask through
 * QAccessible, the way a tool does.
 */
#include "theme/controles/TaAccesible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWindow>
#include <QWidget>

namespace {

// What was registered for one widget. Having an entry at all replaces the widget's usual role: one
// registered through ocultar alone reports Client until fijarRol is called.
struct Datos {
    QAccessible::Role rol = QAccessible::Client;
    bool oculto = false;
    QList<QPair<QString, std::function<void()>>> acciones;
    std::function<QList<TaElementoAccesible>()> elementos;
};

// Keyed by address, so an entry must go when its widget does: otherwise a new widget at the same
// address would inherit it. datos() sees to that.
QHash<const QObject *, Datos> &registro()
{
    static QHash<const QObject *, Datos> r;
    return r;
}

// Looks up without inserting: a query about an unregistered widget, or one with no item function,
// gives an empty list and leaves the registry as it was.
QList<TaElementoAccesible> elementosDe(const QObject *o)
{
    const auto it = registro().constFind(o);
    return it != registro().cend() && it->elementos ? it->elementos() : QList<TaElementoAccesible>();
}

// One painted item: read from its widget's list each time, by its position in it.
class InterfazElemento : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The position is the item's whole identity: when the list is reordered, the same interface
    // describes whichever item now stands there.
    InterfazElemento(QWidget *w, int indice) : m_widget(w), m_indice(indice) {}
    // Turns false when the list shrinks: position 3 is no longer valid once only three items are
    // left.
    bool isValid() const override { return m_widget && m_indice < elementosDe(m_widget).size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_widget); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const TaElementoAccesible e = elemento();
        switch (t) {
        case QAccessible::Name: return e.nombre;
        case QAccessible::Value: return e.valor;
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const TaElementoAccesible e = elemento();
        return m_widget ? QRect(m_widget->mapToGlobal(e.zona.topLeft()), e.zona.size()) : QRect();
    }
    QAccessible::Role role() const override { return elemento().rol; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const TaElementoAccesible e = elemento();
        s.selectable = e.seleccionable;
        s.selected = e.seleccionado;
        s.invisible = !m_widget || !m_widget->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Qt finds the actions through this cast. The static_cast must come before the conversion
        // to void *, because the action base lies at another address than the first base.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        const TaElementoAccesible e = elemento();
        QStringList r = e.pulsar ? QStringList{pressAction()} : QStringList();
        for (const auto &a : e.acciones)
            r.append(a.first);
        return r;
    }
    void doAction(const QString &nombre) override
    {
        // A copy, so the function being run stays alive even if it makes the widget rebuild its
        // items.
        const TaElementoAccesible e = elemento();
        if (nombre == pressAction() && e.pulsar) {
            e.pulsar();
            return;
        }
        for (const auto &a : e.acciones)
            if (a.first == nombre && a.second) {
                a.second();
                return;
            }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // With the widget gone or the position past the end, gives a default item: no name, an empty
    // zone, the Button role and no actions. The queries above can therefore read it without
    // checking first.
    TaElementoAccesible elemento() const
    {
        const QList<TaElementoAccesible> l = m_widget ? elementosDe(m_widget) : QList<TaElementoAccesible>();
        return m_indice < l.size() ? l[m_indice] : TaElementoAccesible{};
    }
    // Becomes null when the widget is destroyed, which a tool still holding this interface may
    // outlive.
    QPointer<QWidget> m_widget;
    int m_indice;
};

// The interface of a registered widget: Qt's own answers, with the registry's laid over them. Each
// override falls back to QAccessibleWidget for what the registry does not decide.
class Interfaz : public QAccessibleWidget {
public:
    explicit Interfaz(QWidget *w)
        : QAccessibleWidget(w)
    {
    }
    // The widget's child widgets first, then its painted items.
    int childCount() const override
    {
        return QAccessibleWidget::childCount() + int(elementosDe(object()).size());
    }
    QAccessibleInterface *child(int i) const override
    {
        const int propios = QAccessibleWidget::childCount();
        if (i < propios)
            return QAccessibleWidget::child(i);
        // With 2 child widgets and 3 painted items, child 3 is item 1, and child 5 gives position
        // 3, past the end, so null.
        const int indice = i - propios;
        if (indice >= elementosDe(object()).size())
            return nullptr;
        // One interface for each position, made on first request and then reused, so a tool gets
        // the same pointer each time and indexOfChild can recognise it.
        QAccessibleInterface *&e = m_elementos[indice];
        if (!e) {
            e = new InterfazElemento(widget(), indice);
            QAccessible::registerAccessibleInterface(e);
        }
        return e;
    }
    int indexOfChild(const QAccessibleInterface *hijo) const override
    {
        // Painted items are found by pointer among those already made. One whose position the list
        // no longer reaches answers -1, in step with childCount.
        for (auto it = m_elementos.cbegin(); it != m_elementos.cend(); ++it)
            if (it.value() == hijo)
                return it.key() < elementosDe(object()).size() ? QAccessibleWidget::childCount() + it.key() : -1;
        return QAccessibleWidget::indexOfChild(hijo);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QList<TaElementoAccesible> l = elementosDe(object());
        // Zones are in widget coordinates while tools ask in screen ones. Items are tried before
        // child widgets, and where zones overlap the first in the list wins.
        const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < l.size(); ++i)
            if (l[i].zona.contains(p))
                return child(QAccessibleWidget::childCount() + i);
        return QAccessibleWidget::childAt(x, y);
    }
    ~Interfaz() override
    {
        // Deleting by id also takes the interface out of Qt's cache; a plain delete would leave
        // the cache pointing at a dead object.
        for (QAccessibleInterface *e : std::as_const(m_elementos))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(e));
    }
    QAccessible::Role role() const override
    {
        const auto it = registro().constFind(object());
        return it == registro().cend() ? QAccessibleWidget::role() : it->rol;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const auto it = registro().constFind(object());
        // Only adds the flag: a widget registered as not hidden still reads as invisible when Qt
        // says so.
        if (it != registro().cend() && it->oculto)
            s.invisible = true;
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList r = QAccessibleWidget::actionNames();
        const auto it = registro().constFind(object());
        if (it != registro().cend()) {
            // A plain widget given the Button role offers a press even though Qt lists none for
            // it, placed first and not repeated if already there.
            if (it->rol == QAccessible::Button && !r.contains(pressAction()))
                r.prepend(pressAction());
            for (const auto &a : it->acciones)
                r.append(a.first);
        }
        return r;
    }
    void doAction(const QString &nombre) override
    {
        const auto it = registro().constFind(object());
        if (it != registro().cend()) {
            // Registered actions come first, so one named like the press action takes the place of
            // the click below.
            for (const auto &a : it->acciones) {
                if (a.first == nombre) {
                    a.second();
                    return;
                }
            }
            if (nombre == pressAction() && it->rol == QAccessible::Button) {
                // The click is looked up by name, so a painted control needs no common base class,
                // just a slot or invokable method click() without arguments.
                if (auto *w = widget(); w && w->metaObject()->indexOfMethod("click()") >= 0)
                    QMetaObject::invokeMethod(w, "click");
                return;
            }
        }
        QAccessibleWidget::doAction(nombre);
    }

private:
    // Mutable because child() is const yet creates the items' interfaces on demand.
    mutable QHash<int, QAccessibleInterface *> m_elementos;
};

// Null tells Qt to go on to its other factories, so unregistered widgets keep their usual
// interface.
QAccessibleInterface *fabrica(const QString &, QObject *objeto)
{
    if (objeto && objeto->isWidgetType() && registro().contains(objeto))
        return new Interfaz(static_cast<QWidget *>(objeto));
    return nullptr;
}

// Finds or creates the widget's entry. The connection is made only with a new entry, so there is
// one for each. Use the returned reference at once: a later insertion may move the entries.
Datos &datos(QWidget *w)
{
    static bool instalada = false;
    if (!instalada) {
        instalada = true;
        QAccessible::installFactory(fabrica);
    }
    auto it = registro().find(w);
    if (it == registro().end()) {
        it = registro().insert(w, Datos{});
        QObject::connect(w, &QObject::destroyed, [w] { registro().remove(w); });
    }
    return *it;
}

} // namespace

namespace TaAccesible {

void fijarRol(QWidget *widget, QAccessible::Role rol)
{
    datos(widget).rol = rol;
}

void ocultar(QWidget *widget, bool oculto)
{
    datos(widget).oculto = oculto;
}

// Adding a name again swaps its function and keeps its place in the list.
void agregarAccion(QWidget *widget, const QString &nombre, std::function<void()> hacer)
{
    auto &lista = datos(widget).acciones;
    for (auto &a : lista) {
        if (a.first == nombre) {
            a.second = std::move(hacer);
            return;
        }
    }
    lista.append({nombre, std::move(hacer)});
}

// The function runs several times for a single query (childAt calls it, then child again), so it
// should be quick and give the same order while nothing changes.
void fijarElementos(QWidget *widget, std::function<QList<TaElementoAccesible>()> elementos)
{
    datos(widget).elementos = std::move(elementos);
}

void quitarAcciones(QWidget *widget)
{
    datos(widget).acciones.clear();
}

QAccessible::Role rol(QWidget *widget)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(widget);
    return i ? i->role() : QAccessible::NoRole;
}

bool oculto(QWidget *widget)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(widget);
    // No interface counts as hidden, and so does a widget not shown yet, since Qt marks it
    // invisible.
    return !i || i->state().invisible;
}

QStringList acciones(QWidget *widget)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface *a = i ? i->actionInterface() : nullptr;
    return a ? a->actionNames() : QStringList();
}

// True means the action was offered and passed on, not that it had an effect.
bool ejecutar(QWidget *widget, const QString &nombre)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface *a = i ? i->actionInterface() : nullptr;
    if (!a || !a->actionNames().contains(nombre))
        return false;
    a->doAction(nombre);
    return true;
}

} // namespace TaAccesible
