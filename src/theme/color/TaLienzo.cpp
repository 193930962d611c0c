#include "theme/color/TaLienzo.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Re-applies the canvas colour when the appearance flips or the desktop
// changes its window colour (the dark canvas is the desktop's own).
class Lienzo : public QObject {
public:
    Lienzo(QWidget *widget, TaLienzoFondo fondo)
        : QObject(widget)
        , m_widget(widget)
        , m_fondo(fondo)
    {
        setObjectName(QStringLiteral("taLienzo"));
        m_widget->setAutoFillBackground(fondo == TaLienzoFondo::automatico);
        aplicar();
        if (fondo == TaLienzoFondo::pintado)
            taOpacoTrasMostrarse(m_widget);
        connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &Lienzo::aplicar);
        m_widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto != m_widget)
            return false;
        if (evento->type() == QEvent::ApplicationPaletteChange)
            aplicar();
        else if (evento->type() == QEvent::Paint && m_fondo == TaLienzoFondo::pintado) {
            // What autoFillBackground would fill, under the widget's own paint.
            QPainter p(m_widget);
            const QRegion &region = static_cast<QPaintEvent *>(evento)->region();
            for (const QRect &r : region)
                p.fillRect(r, m_widget->palette().brush(QPalette::Window));
        }
        return false;
    }

private:
    void aplicar()
    {
        const QColor c = TaColor::lienzo().actual();
        QPalette p = m_widget->palette();
        if (p.color(QPalette::Window) == c && p.isBrushSet(QPalette::Active, QPalette::Window))
            return;
        p.setColor(QPalette::Window, c);
        m_widget->setPalette(p);
    }
    QWidget *m_widget;
    TaLienzoFondo m_fondo;
};

// Qt::WA_OpaquePaintEvent off from the widget's hide to its first paint after it is shown.
class OpacoTrasMostrarse : public QObject {
public:
    explicit OpacoTrasMostrarse(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        setObjectName(QStringLiteral("taOpacoTrasMostrarse"));
        m_widget->setAttribute(Qt::WA_OpaquePaintEvent, !m_widget->isHidden());
        m_widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto != m_widget)
            return false;
        if (evento->type() == QEvent::Hide)
            m_widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
        else if (evento->type() == QEvent::Paint && !m_widget->testAttribute(Qt::WA_OpaquePaintEvent)
                 && !m_pendiente) {
            // After the frame that paints it: changed during it, the frame's later widgets would
            // be worked out against another opaque region. Setting it asks for no repaint.
            m_pendiente = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_pendiente = false;
                    if (m_widget->isVisible())
                        m_widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_widget;
    bool m_pendiente = false;
};

} // namespace

void taOpacoTrasMostrarse(QWidget *widget)
{
    if (!widget || widget->findChild<QObject *>(QStringLiteral("taOpacoTrasMostrarse"), Qt::FindDirectChildrenOnly))
        return;
    new OpacoTrasMostrarse(widget);
}

void taLienzo(QWidget *widget, TaLienzoFondo fondo)
{
    if (!widget || widget->findChild<QObject *>(QStringLiteral("taLienzo"), Qt::FindDirectChildrenOnly))
        return;
    new Lienzo(widget, fondo);
}
