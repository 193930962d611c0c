#pragma once
// The capsule search field of the settings lists: a magnifying glass, a borderless text field and,
// while there is text, a clear button ("Limpiar"). The text is the caller's to filter by
// (`textoCambio`). A click anywhere in the capsule puts the focus in the field; Escape empties a
// field that holds text (the focus stays) and, once empty, goes on to the enclosing views. Drawn on
// a translucent "glass" surface or a flat fill. GUI thread only.
//
// AjustesFondoMarca: a card's background in the company's brand gradient (the card stops from the
// top-leading to the bottom-trailing corner) under a scrim darkest at the leading edge; the content
// goes on top. Repaints when the appearance or the company colour changes.
#include <QWidget>

class QLineEdit;
class QPainter;
class QToolButton;
class TaSimbolo;

class AjustesBuscador : public QWidget {
    Q_OBJECT
public:
    AjustesBuscador(const QString &titulo, bool vidrio, QWidget *parent = nullptr);

    QLineEdit *campo() const { return m_campo; }
    QToolButton *limpiar() const { return m_limpiar; }
    QString texto() const;
    void setTexto(const QString &t);
    bool vidrio() const { return m_vidrio; }
    // The capsule's fill as drawn now.
    QColor fondo() const;

signals:
    void textoCambio(const QString &texto);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void vaciar();
    QLineEdit *m_campo;
    QToolButton *m_limpiar;
    TaSimbolo *m_lupa;
    bool m_vidrio;
};

// Paints the brand card background (gradient and scrim) in `r` with corners of `radio`.
void ajustesPintarFondoMarca(QPainter &p, const QRectF &r, double radio);

class AjustesFondoMarca : public QWidget {
    Q_OBJECT
public:
    explicit AjustesFondoMarca(double radio, QWidget *parent = nullptr);
    double radio() const { return m_radio; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    double m_radio;
};
