#pragma once
// The few controls the sign-in and account screens share: the prominent button tinted with the
// company's solid brand colour (a white spinner over a hidden label while working), the
// link-style button and the 280-wide text field (the red note under a field is taNotaRoja, in
// theme/texto/TaEstilo.h). GUI thread only.
#include "theme/texto/TaEstilo.h"

#include <QPushButton>

class QLabel;
class QLineEdit;

class TaBotonPrincipal : public QPushButton {
    Q_OBJECT
public:
    explicit TaBotonPrincipal(const QString &texto, QWidget *parent = nullptr);

    // While working the label is hidden (the button keeps its size) and a spinner turns over it.
    void setTrabajando(bool trabajando);
    bool trabajando() const { return m_trabajando; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void timerEvent(QTimerEvent *evento) override;

private:
    bool m_trabajando = false;
    int m_temporizador = 0;
    int m_paso = 0;
};

// A flat button drawn as a link in the brand accent (grey while disabled).
QPushButton *taBotonEnlace(const QString &texto, QWidget *parent);
// A text field `ancho` wide with a placeholder; `secreto` masks what is typed.
QLineEdit *taCampoTexto(const QString &placeholder, QWidget *parent, bool secreto = false, int ancho = 280);
