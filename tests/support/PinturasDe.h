#pragma once
// When a widget is painted: the milliseconds, since the counter was started again, of each paint
// event it receives. For tests of what paints after an input (nothing again once its frame is in).
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class PinturasDe : public QObject {
public:
    explicit PinturasDe(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
        m_reloj.start();
    }
    ~PinturasDe() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    // From now on.
    void empezar()
    {
        m_cuando.clear();
        m_reloj.start();
    }
    const QList<qint64> &cuando() const { return m_cuando; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto == m_widget && evento->type() == QEvent::Paint)
            m_cuando << m_reloj.elapsed();
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    QElapsedTimer m_reloj;
    QList<qint64> m_cuando;
};
