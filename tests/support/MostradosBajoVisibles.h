#pragma once
// Widgets shown while it is installed under a parent already shown when it was made: Qt asks the
// display server where the pointer is for each (to send enter and leave), a round trip in the
// window. The children of a widget shown with it are not counted, as Qt does not ask for them.
// GUI thread only; header-only.
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

struct MostradosBajoVisibles : QObject {
    QSet<const QWidget *> visibles;
    QList<QPointer<QWidget>> mostrados;
    explicit MostradosBajoVisibles(QWidget *raiz)
    {
        for (const QWidget *w : raiz->findChildren<QWidget *>())
            if (w->isVisible())
                visibles.insert(w);
        visibles.insert(raiz);
        qApp->installEventFilter(this);
    }
    ~MostradosBajoVisibles() override { qApp->removeEventFilter(this); }
    // Their classes and names, to say which.
    QStringList nombres() const
    {
        QStringList r;
        for (const QPointer<QWidget> &w : mostrados)
            r << (w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName() : QStringLiteral("(ya no)"));
        return r;
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (!w->isWindow() && !visibles.contains(w) && visibles.contains(w->parentWidget()))
                mostrados << w;
        }
        return false;
    }
};
