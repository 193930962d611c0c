#pragma once
// The loading row: a small spinning indicator and a text. GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

#include <optional>

class TaCargandoFila : public QWidget {
    Q_OBJECT
public:
    explicit TaCargandoFila(const QString &texto, QWidget *parent = nullptr);
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// The small indeterminate progress indicator (16 points), spinning while shown.
class TaIndicadorCarga : public QWidget {
    Q_OBJECT
public:
    explicit TaIndicadorCarga(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }
    bool girando() const { return m_temporizador != 0; }
    // The rays' colour; the secondary label colour unless set (white over fills).
    void setColor(const TaColor &color);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    void timerEvent(QTimerEvent *evento) override;

private:
    std::optional<TaColor> m_color;
    int m_paso = 0;
    int m_temporizador = 0;
};
