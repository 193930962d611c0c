#pragma once
// The prominent button: filled with the current company's solid colour
// (`TaColor::marcaSolida` of `TaMarcaEmpresa::colorMarca`) under a white
// label (a white symbol before it when given), rounded, 28 px high at least. While `trabajando` the label stays in
// place but invisible (the button keeps its size) and a white spinner turns
// over it. Disabled, it is drawn at 45 % opacity (not while working). Sheets' primary actions,
// "Reintentar" and the like. GUI thread only.
#include <QAbstractButton>

class TaIndicadorCarga;

class TaBotonProminente : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kAlto = 28;

    explicit TaBotonProminente(const QString &texto, QWidget *parent = nullptr);

    bool trabajando() const { return m_trabajando; }
    void setTrabajando(bool trabajando);
    // The spinner shown while working (hidden otherwise).
    TaIndicadorCarga *indicador() const { return m_indicador; }

    // The fill as drawn now.
    static QColor relleno();
    // A white symbol before the label (none by default).
    void setSimbolo(const QString &simbolo);
    const QString &simbolo() const { return m_simbolo; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    bool m_trabajando = false;
    QString m_simbolo;
    TaIndicadorCarga *m_indicador;
};
