#pragma once
// A click into a date or time field's text, between two characters, as a person places the
// cursor there: on the field's line edit, at the point whose cursor position is `posicion`.
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

inline bool clicEnFecha(QDateTimeEdit *campo, int posicion)
{
    QLineEdit *linea = campo ? campo->findChild<QLineEdit *>() : nullptr;
    if (!linea)
        return false;
    const int y = linea->height() / 2;
    for (int x = 0; x < linea->width(); ++x) {
        if (linea->cursorPositionAt(QPoint(x, y)) == posicion) {
            QTest::mouseClick(linea, Qt::LeftButton, {}, QPoint(x + 1, y));
            return true;
        }
    }
    return false;
}
