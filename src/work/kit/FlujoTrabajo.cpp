/*
 * Arranges a layout's items in wrapping lines and builds the chips that usually sit in them. The
 * size hint, the height for a width and the final placement start from the same hints of non-empty
 * items and the same two gaps, so the height a parent reserves agrees with where the lines break.
 * The items belong to the layout until they are taken out.
 */
#include "work/kit/FlujoTrabajo.h"

#include "work/kit/DisposicionKit.h"

#include "theme/controles/TaPastilla.h"

#include <QWidget>

#include <cmath>
#include <limits>

FlujoTrabajo::FlujoTrabajo(double espacioH, double espacioV, QWidget *parent)
    : QLayout(parent), m_espacioH(espacioH), m_espacioV(espacioV)
{
    // A QLayout otherwise takes its margins from the style, which would add to the gaps asked for
    // here.
    setContentsMargins(0, 0, 0, 0);
}

FlujoTrabajo::~FlujoTrabajo()
{
    // QLayout's own destructor does not delete the items, so they go here; takeAt(0) gives null
    // once the list is empty and ends the loop.
    while (QLayoutItem *i = takeAt(0))
        delete i;
}

void FlujoTrabajo::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlujoTrabajo::itemAt(int i) const
{
    return i >= 0 && i < m_items.size() ? m_items[i] : nullptr;
}

QLayoutItem *FlujoTrabajo::takeAt(int i)
{
    // Null past either end is how Qt's loops over a layout know to stop. The caller owns what it
    // takes.
    return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr;
}

QList<QSizeF> FlujoTrabajo::tamanos() const
{
    QList<QSizeF> r;
    r.reserve(m_items.size());
    // Hidden widgets count as empty and are skipped, so they leave no gap; setGeometry must filter
    // in the same way.
    for (QLayoutItem *i : m_items)
        if (!i->isEmpty())
            r.append(QSizeF(i->sizeHint()));
    return r;
}

// The margins around the lines (contentsMargins) are the layout's own: none by default.
QSize FlujoTrabajo::sizeHint() const
{
    // Unbounded width keeps the items on one line; rounding up avoids losing a fraction of a
    // point.
    const QSizeF s = tamanoFlujo(tamanos(), std::numeric_limits<double>::infinity(), m_espacioH, m_espacioV);
    const QMargins m = contentsMargins();
    return QSize(int(std::ceil(s.width())) + m.left() + m.right(), int(std::ceil(s.height())) + m.top() + m.bottom());
}

QSize FlujoTrabajo::minimumSize() const
{
    // The widest child at its least (a shrinkable pill's is an ellipsis): narrower, it overflows.
    QSize r(0, 0);
    for (QLayoutItem *i : m_items)
        if (!i->isEmpty())
            r = r.expandedTo(QSize(std::min(i->minimumSize().width(), i->sizeHint().width()), i->sizeHint().height()));
    const QMargins m = contentsMargins();
    return r + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlujoTrabajo::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    // The margins come off the width before wrapping: 200 with 10 on each side wraps at 180.
    return int(std::ceil(tamanoFlujo(tamanos(), ancho - m.left() - m.right(), m_espacioH, m_espacioV).height())) + m.top() +
           m.bottom();
}

void FlujoTrabajo::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    const QRect c = r.marginsRemoved(contentsMargins());
    QList<QLayoutItem *> visibles;
    QList<QSizeF> t;
    for (QLayoutItem *i : m_items)
        if (!i->isEmpty()) {
            visibles.append(i);
            t.append(QSizeF(i->sizeHint()));
        }
    const AcomodoFlujo a = acomodoFlujo(t, c.width(), m_espacioH, m_espacioV);
    for (qsizetype k = 0; k < visibles.size(); ++k) {
        // A child wider than the whole line takes the line when it can shrink (its text cut).
        QSize s = visibles[k]->sizeHint();
        // On a line of 100, a child with hint 140 and minimum 40 gets 100; with minimum 120 it
        // gets 120 and overflows.
        s.setWidth(std::max(std::min(s.width(), c.width()), visibles[k]->minimumSize().width()));
        visibles[k]->setGeometry(QRect(QPoint(c.x() + int(std::lround(a.puntos[k].x())), c.y() + int(std::lround(a.puntos[k].y()))), s));
    }
}

TaPastilla *chipTrabajo(const QString &texto, const TaColor &color, std::optional<QString> icono, bool solida,
                        bool enSeleccion, std::function<void()> accion, std::optional<QString> ayuda, QWidget *parent)
{
    const TaPastillaTono tono = enSeleccion ? TaPastillaTono::seleccion
                                : solida    ? TaPastillaTono::solida
                                            : TaPastillaTono::tinte;
    // Without an action the chip has a tooltip only when given one.
    const bool conAccion = bool(accion);
    // `accion` is moved from here, so whether there was one had to be noted before.
    auto *p = new TaPastilla(texto, std::move(icono), color, tono, std::move(accion), ayuda, parent);
    if (!conAccion && !ayuda)
        p->setToolTip(QString());
    return p;
}
