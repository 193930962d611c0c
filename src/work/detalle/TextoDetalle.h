#pragma once
// A wrapped text of the task detail (a subtask's, a comment's): shaped once per width and
// painted, its height per width kept, so laying out a column of many of them does not shape
// their texts again at every measurement (a word-wrapped label did). A text that is one line
// left to right is laid out once for the process, and a longer one once per width: every detail
// that shows it again (the same subtasks and comments each time a task is opened, at the
// column's width) paints that layout. Plain text; GUI thread only.
#include "theme/color/TaColor.h"

#include <QFont>
#include <QHash>
#include <QWidget>

#include <memory>

class QTextLayout;

class TextoDetalle : public QWidget {
public:
    TextoDetalle(const QString &texto, const QFont &fuente, const TaColor &color, bool tachado, QWidget *parent = nullptr);
    ~TextoDetalle() override;
    QString texto() const { return m_texto; }
    // Another text, colour or strike (a row shown again for another subtask): laid out anew.
    void fijar(const QString &texto, const TaColor &color, bool tachado);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {40, m_linea}; }
    // The texts laid out by every view of the process so far (each line break of a text at a
    // width is one), for the tests.
    static int disposiciones();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void disponer(int ancho) const;
    QString m_texto;
    QFont m_fuente;
    TaColor m_color;
    int m_linea = 16;
    static constexpr int kSinLimite = 1000000;
    mutable std::shared_ptr<const QTextLayout> m_capa;   // the shared one wrapped at m_anchoCapa
    mutable std::shared_ptr<const QTextLayout> m_unaLinea;   // the shared one-line layout
    mutable bool m_enUnaLinea = false;   // painted as that line (the width is wide enough)
    mutable bool m_medido = false;
    mutable int m_anchoCapa = -1;
    mutable int m_natural = -1;    // its width as one line, when it is one line left to right
    mutable int m_altoLinea = 0;
    mutable QHash<int, int> m_altos;
};
