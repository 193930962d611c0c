/*
 * Builds the shared controls and paints the prominent button by hand. Turning on the working state
 * starts a timer, each tick advances a step and asks for a repaint, and the paint turns that step
 * into the angle of an arc. The button reads its colours at every paint, while the link holds them
 * in a style sheet that is rebuilt on each theme or brand change.
 */
#include "app/acceso/PiezasPantalla.h"

#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

TaBotonPrincipal::TaBotonPrincipal(const QString &texto, QWidget *parent)
    : QPushButton(texto, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(taFuente(TaEstilo::encabezado));
    taSeguirTema(this);
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, qOverload<>(&QWidget::update));
}

void TaBotonPrincipal::setTrabajando(bool trabajando)
{
    if (m_trabajando == trabajando)
        return;
    m_trabajando = trabajando;
    if (trabajando && !m_temporizador)
        m_temporizador = startTimer(80);
    // The timer id doubles as the running flag, so it goes back to 0 once killed; otherwise the
    // next start would be skipped.
    if (!trabajando && m_temporizador) {
        killTimer(m_temporizador);
        m_temporizador = 0;
    }
    update();
}

QSize TaBotonPrincipal::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    return {base.width() + 24, 32};
}

void TaBotonPrincipal::timerEvent(QTimerEvent *evento)
{
    // QAbstractButton runs timers of its own (auto-repeat, animateClick), so foreign ids must
    // reach the base class.
    if (evento->timerId() != m_temporizador)
        return QPushButton::timerEvent(evento);
    m_paso = (m_paso + 1) % 12;
    update();
}

void TaBotonPrincipal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fondo = TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
    // A button disabled while it works keeps its full colour, so the white spinner stays readable.
    if (!isEnabled() && !m_trabajando)
        fondo.setAlphaF(0.35);
    else if (isDown())
        fondo = fondo.darker(115);
    QPainterPath forma = TaPintura::redondeado(r, 8);
    p.fillPath(forma, fondo);
    if (hasFocus()) {
        p.setPen(QPen(fondo.lighter(140), 2));
        p.drawPath(forma);
    }
    if (m_trabajando) {
        const qreal lado = 14;
        const QRectF arco(r.center().x() - lado / 2, r.center().y() - lado / 2, lado, lado);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign
        // turns it clockwise: step 3 starts at -90 degrees. Twelve steps of 30 make 360, so the
        // wrap to 0 shows no jump.
        p.drawArc(arco, -m_paso * 30 * 16, 270 * 16);
        return;
    }
    p.setPen(isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 200));
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, text());
}

QPushButton *taBotonEnlace(const QString &texto, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    // Inside a dialog an auto-default button could be pressed by Enter in a field.
    b->setAutoDefault(false);
    b->setFont(taFuente(TaEstilo::llamada));
    const auto pintar = [b] {
        const QString marca = TaColor::marca().actual().name();
        const QString gris = TaColor::etiqueta3().actual().name();
        b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;padding:2px 4px;}"
                                        "QPushButton:disabled{color:%2;}"
                                        "QPushButton:hover{text-decoration:underline;}")
                             .arg(marca, gris));
    };
    pintar();
    // With `b` as context, the connection ends when the button dies, so the lambda never uses a
    // dangling pointer.
    QObject::connect(&TaApariencia::compartida(), &TaApariencia::cambio, b, pintar);
    QObject::connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, b, pintar);
    return b;
}

QLineEdit *taCampoTexto(const QString &placeholder, QWidget *parent, bool secreto, int ancho)
{
    auto *c = new QLineEdit(parent);
    c->setPlaceholderText(placeholder);
    c->setAccessibleName(placeholder);
    c->setFixedWidth(ancho);
    c->setMinimumHeight(28);
    c->setFont(taFuente(TaEstilo::cuerpo));
    if (secreto)
        c->setEchoMode(QLineEdit::Password);
    return c;
}

