#include "work/kit/MenuEnVentana.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <algorithm>

QPoint posicionMenuEnVentana(const QWidget *boton, QSize tamano)
{
    QPoint p = boton->mapToGlobal(QPoint(0, boton->height()));
    const QRect ventana = boton->window()->geometry();
    if (p.x() + tamano.width() - 1 > ventana.right()) {
        p.setX(boton->mapToGlobal(QPoint(boton->width(), 0)).x() - tamano.width());
        p.setX(std::max(p.x(), ventana.left()));
    }
    return p;
}

namespace {

// Moves the menu as it shows: QToolButton has placed it left-aligned at the button by then.
class MenuEnSuVentana : public QObject {
public:
    MenuEnSuVentana(QMenu *menu, QWidget *boton) : QObject(menu), m_boton(boton) { menu->installEventFilter(this); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *menu = static_cast<QMenu *>(objeto);
        if (evento->type() == QEvent::Show && m_boton) {
            const QPoint p = posicionMenuEnVentana(m_boton, menu->size());
            if (p.x() != m_boton->mapToGlobal(QPoint(0, 0)).x())
                menu->move(p.x(), menu->y());   // the height side is Qt's: above the button when no room below
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    QPointer<QWidget> m_boton;
};

} // namespace

void menuEnSuVentana(QMenu *menu, QWidget *boton)
{
    new MenuEnSuVentana(menu, boton);
}
