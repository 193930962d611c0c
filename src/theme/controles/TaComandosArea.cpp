#include "theme/controles/TaComandosArea.h"

#include <QApplication>
#include <QList>
#include <QWidget>

#include <algorithm>

namespace {

// Every one alive: the window's tree holds thousands of widgets, and a shortcut asks at once.
// Never destroyed, so an object that outlives the program's statics still finds it.
QList<TaComandosArea *> &publicados()
{
    static auto *todos = new QList<TaComandosArea *>;
    return *todos;
}

} // namespace

TaComandosArea::TaComandosArea(QWidget *pantalla)
    : QObject(pantalla)
{
    publicados().append(this);
}

TaComandosArea::~TaComandosArea()
{
    publicados().removeOne(this);
}

namespace {

TaComandosArea *propio(QWidget *w)
{
    return w->findChild<TaComandosArea *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

TaComandosArea *TaComandosArea::enFoco(QWidget *ventana)
{
    if (!ventana)
        ventana = QApplication::activeWindow();
    if (!ventana)
        return nullptr;
    ventana = ventana->window();
    for (QWidget *w = ventana->focusWidget(); w; w = w->parentWidget()) {
        if (auto *c = propio(w))
            return c;
        if (w == ventana)
            break;
    }
    if (auto *c = propio(ventana))
        return c;
    const auto aLaVista = [ventana](TaComandosArea *c) {
        auto *pantalla = qobject_cast<QWidget *>(c->parent());
        return pantalla && pantalla->window() == ventana && pantalla->isVisibleTo(ventana);
    };
    TaComandosArea *unico = nullptr;
    for (TaComandosArea *c : std::as_const(publicados())) {
        if (!aLaVista(c))
            continue;
        if (unico) {
            // Several screens in view: the first in the window's tree, as they stand.
            const auto todos = ventana->findChildren<TaComandosArea *>();
            const auto it = std::find_if(todos.begin(), todos.end(), aLaVista);
            return it != todos.end() ? *it : nullptr;
        }
        unico = c;
    }
    return unico;
}

void TaComandosArea::ejecutarNuevo(QWidget *ventana)
{
    if (auto *c = enFoco(ventana); c && c->nuevo)
        c->nuevo();
}

void TaComandosArea::ejecutarNuevoAlterno(QWidget *ventana)
{
    if (auto *c = enFoco(ventana); c && c->nuevoAlterno)
        c->nuevoAlterno();
}

void TaComandosArea::ejecutarBuscar(QWidget *ventana)
{
    if (auto *c = enFoco(ventana); c && c->buscar)
        c->buscar();
}

void TaComandosArea::ejecutarEliminar(QWidget *ventana)
{
    if (auto *c = enFoco(ventana); c && c->eliminar)
        c->eliminar();
}
