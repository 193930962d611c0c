#include "theme/controles/TaComandosArea.h"

#include <QApplication>
#include <QWidget>

TaComandosArea::TaComandosArea(QWidget *pantalla)
    : QObject(pantalla)
{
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
    const auto todos = ventana->findChildren<TaComandosArea *>();
    for (TaComandosArea *c : todos) {
        auto *pantalla = qobject_cast<QWidget *>(c->parent());
        if (pantalla && pantalla->window() == ventana && pantalla->isVisibleTo(ventana))
            return c;
    }
    return nullptr;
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
