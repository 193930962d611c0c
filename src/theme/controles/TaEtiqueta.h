#pragma once
// The theme's label as a widget: a symbol and a title on one baseline, 4 points
// apart (TaDisenoEtiqueta), in the widget's font and one colour of the
// palette (`TaColor::etiqueta` unless another is given), resolved at paint time.
// Assistive tools read it as one element named by the title; the symbol is not
// read. GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

class TaEtiqueta : public QWidget {
    Q_OBJECT
public:
    TaEtiqueta(const QString &simbolo, const QString &titulo, QWidget *parent = nullptr);

    QString simbolo() const { return m_simbolo; }
    QString titulo() const { return m_titulo; }
    void setSimbolo(const QString &simbolo);
    void setTitulo(const QString &titulo);
    void setColor(const TaColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void changeEvent(QEvent *evento) override;

private:
    QString m_simbolo;
    QString m_titulo;
    TaColor m_color = TaColor::etiqueta();
};
