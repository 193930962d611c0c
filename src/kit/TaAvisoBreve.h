#pragma once
// A short word that something was done, over the top of a window for a few seconds ("Reporte
// enviado"): a rounded floating card with a symbol, a title and a line of detail, which a click
// or its time removes. It blocks nothing and takes no focus; screen readers are told of it as an
// alert. A second notice over the same window replaces the first. GUI thread only.
#include "theme/color/TaColor.h"

#include <QFrame>

class QLabel;

class TaAvisoBreve : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMilisegundos = 4000;

    // Shows the notice over `ventana` (the window of the widget given); null when there is none.
    // The symbol is drawn in `tono`: green for what was done, another for news that is not.
    static TaAvisoBreve *mostrar(QWidget *sobre, const QString &simbolo, const QString &titulo, const QString &detalle,
                                 int ms = kMilisegundos, TaColor tono = TaColor::verde());

    QString titulo() const;
    QString detalle() const;
    const TaColor &tono() const { return m_tono; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    TaAvisoBreve(QWidget *ventana, const QString &simbolo, const QString &titulo, const QString &detalle, TaColor tono);
    void colocar();

    QString m_simbolo;
    TaColor m_tono;
    QLabel *m_icono;
    QLabel *m_titulo;
    QLabel *m_detalle;
};
