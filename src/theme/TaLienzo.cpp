/*
 * Fills a widget's background with the canvas colour through its palette. A helper object, a child
 * of the widget and so destroyed with it, applies the colour at once and again on later theme
 * changes.
 */
#include "theme/TaLienzo.h"

#include "theme/TaApariencia.h"
#include "theme/TaColor.h"

#include <QEvent>
#include <QWidget>

namespace {

// Re-applies the canvas colour when the appearance flips or the desktop
// changes its window colour (the dark canvas is the desktop's own).
class Lienzo : public QObject {
public:
    explicit Lienzo(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        setObjectName(QStringLiteral("taLienzo"));
        m_widget->setAutoFillBackground(true);
        aplicar();
        connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &Lienzo::aplicar);
        m_widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto == m_widget && evento->type() == QEvent::ApplicationPaletteChange)
            aplicar();
        return false;
    }

private:
    void aplicar()
    {
        const QColor c = TaColor::lienzo().actual();
        QPalette p = m_widget->palette();
        // A matching colour may be merely inherited, so the work is skipped only if the widget's
        // own palette also sets the brush.
        if (p.color(QPalette::Window) == c && p.isBrushSet(QPalette::Active, QPalette::Window))
            return;
        p.setColor(QPalette::Window, c);
        m_widget->setPalette(p);
    }
    QWidget *m_widget;
};

} // namespace

void taLienzo(QWidget *widget)
{
    // The helper's object name marks a widget already served, so a second call adds no second
    // helper.
    if (!widget || widget->findChild<QObject *>(QStringLiteral("taLienzo"), Qt::FindDirectChildrenOnly))
        return;
    new Lienzo(widget);
}
