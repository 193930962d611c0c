#pragma once
// The controls of a view whose label is cut: every visible button under a widget that shows its
// text (not a tool button set to show its symbol alone, nor a symbol of the icon font) and is
// narrower than it asks to be, as "object «text» width < needed". Header-only.
#include <QAbstractButton>
#include <QStringList>
#include <QToolButton>

inline QStringList controlesRecortados(QWidget *raiz)
{
    const auto soloSimbolos = [](const QString &t) {
        for (const QChar c : t)
            if (c.category() != QChar::Other_PrivateUse && !c.isSpace())
                return false;
        return true;
    };
    QStringList r;
    for (QAbstractButton *b : raiz->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(raiz) || b->text().isEmpty() || soloSimbolos(b->text()))
            continue;
        if (auto *t = qobject_cast<QToolButton *>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        if (b->width() < b->sizeHint().width())
            r << QStringLiteral("%1 «%2» %3 < %4").arg(b->objectName(), b->text()).arg(b->width()).arg(b->sizeHint().width());
    }
    return r;
}
