/*
 * Keeps a table of role, hidden flag and named actions per widget, and answers accessibility
 * queries from it. The setters write through datos(), which installs the factory on first use;
 * when Qt is asked for a registered widget's interface, that factory hands it an Interfaz.
 * Interfaz copies nothing and looks its entry up at each call, so later changes show at once. The
 * readers at the end go through Qt's own query instead of the table.
 */
#include "theme/TaAccesible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPair>
#include <QWidget>

namespace {

struct Datos {
    QAccessible::Role rol = QAccessible::Client;
    bool oculto = false;
    QList<QPair<QString, std::function<void()>>> acciones;
};

QHash<const QObject *, Datos> &registro()
{
    static QHash<const QObject *, Datos> r;
    return r;
}

class Interfaz : public QAccessibleWidget {
public:
    explicit Interfaz(QWidget *w)
        : QAccessibleWidget(w)
    {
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
        // The flag can only add invisibility: ocultar(w, false) leaves a widget that is not shown
        // reported as invisible by the base class.
        if (it != registro().cend() && it->oculto)
            s.invisible = true;
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList r = QAccessibleWidget::actionNames();
        const auto it = registro().constFind(object());
        if (it != registro().cend()) {
            // A focusable button with one action "X" thus lists press, set focus, "X".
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
            // Registered actions come first, so one named like the press action replaces the
            // click.
            for (const auto &a : it->acciones) {
                if (a.first == nombre) {
                    a.second();
                    return;
                }
            }
            if (nombre == pressAction() && it->rol == QAccessible::Button) {
                // Invoked by name because QWidget itself has no click(); a widget without an
                // invokable one ignores the press.
                if (auto *w = widget(); w && w->metaObject()->indexOfMethod("click()") >= 0)
                    QMetaObject::invokeMethod(w, "click");
                return;
            }
        }
        QAccessibleWidget::doAction(nombre);
    }
};

QAccessibleInterface *fabrica(const QString &, QObject *objeto)
{
    // Null leaves other widgets with Qt's standard interface. Qt caches the interface it gets, so
    // an entry made after the first query would not bring in an Interfaz.
    if (objeto && objeto->isWidgetType() && registro().contains(objeto))
        return new Interfaz(static_cast<QWidget *>(objeto));
    return nullptr;
}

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
        // Without this, a new widget allocated at the same address would inherit the old entry.
        // Connected only on insertion, hence once per widget; the pointer serves merely as a key.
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

void agregarAccion(QWidget *widget, const QString &nombre, std::function<void()> hacer)
{
    auto &lista = datos(widget).acciones;
    // Replacing in place keeps the action's position in the list.
    for (auto &a : lista) {
        if (a.first == nombre) {
            a.second = std::move(hacer);
            return;
        }
    }
    lista.append({nombre, std::move(hacer)});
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
    return !i || i->state().invisible;
}

QStringList acciones(QWidget *widget)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface *a = i ? i->actionInterface() : nullptr;
    return a ? a->actionNames() : QStringList();
}

bool ejecutar(QWidget *widget, const QString &nombre)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface *a = i ? i->actionInterface() : nullptr;
    // doAction() reports nothing, so the name is checked first; true means it was offered, not
    // that it had an effect.
    if (!a || !a->actionNames().contains(nombre))
        return false;
    a->doAction(nombre);
    return true;
}

} // namespace TaAccesible
