/*
 * Builds an error view as one centred column: symbol, title, selectable message and, only when a
 * retry callback is given, a hand-painted button. The button takes its fill from one static
 * function, which colorBoton also returns, so the reported colour is that of an unpressed button.
 * The fill is worked out again at each paint instead of being stored.
 */
#include "theme/TaErrorPanel.h"

#include "permissions/TaAutorizacion.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaPintura.h"
#include "theme/TaSimbolo.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A filled, rounded button in the company's solid colour with white text.
class BotonProminente : public QAbstractButton {
public:
    BotonProminente(const QString &texto, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(texto);
        setFont(TaPintura::fuente(13, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        taSeguirTema(this);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        // Leaves 14 at each side of the text and 6 above and below. Rounding up first keeps a
        // fractional width from being cut: 65.2 gives 66 + 28 = 94.
        return {int(std::ceil(fm.horizontalAdvance(text()))) + 28, int(std::ceil(fm.height())) + 12};
    }
    static QColor relleno() { return TaColor::marcaSolida(TaAutorizacion::compartida().colorMarca()).actual(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fondo = relleno();
        if (isDown())
            fondo = fondo.darker(115);
        p.fillPath(TaPintura::redondeado(r, 7), fondo);
        if (hasFocus()) {
            p.setPen(QPen(TaPintura::conOpacidad(fondo, 0.5), 2));
            p.drawPath(TaPintura::redondeado(r.adjusted(-0.5, -0.5, 0.5, 0.5), 8));
        }
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

TaErrorPanel::TaErrorPanel(const QString &mensaje, const QString &titulo, std::function<void()> onReintentar,
                           QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(titulo);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(24, 24, 24, 24);
    columna->setSpacing(8);
    // Pairs with the equal stretch at the end: spare height is split between both, which keeps the
    // column vertically centred.
    columna->addStretch(1);
    auto *simbolo = new TaSimbolo(QStringLiteral("exclamationmark.triangle.fill"), 36, TaColor::naranja(), this);
    columna->addWidget(simbolo, 0, Qt::AlignHCenter);
    columna->addSpacing(4);
    auto *t = new QLabel(titulo, this);
    // Angle brackets in the text show as written instead of being parsed as markup.
    t->setTextFormat(Qt::PlainText);
    t->setAlignment(Qt::AlignHCenter);
    t->setWordWrap(true);
    taEstilo(t, TaEstilo::titulo3);
    columna->addWidget(t);
    m_mensaje = new QLabel(mensaje, this);
    m_mensaje->setTextFormat(Qt::PlainText);
    m_mensaje->setAlignment(Qt::AlignHCenter);
    m_mensaje->setWordWrap(true);
    m_mensaje->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    taEstilo(m_mensaje, TaEstilo::cuerpo, TaColor::etiqueta2());
    columna->addWidget(m_mensaje);
    // An empty std::function tests false, and calling one would throw, so no button is made for
    // it.
    if (onReintentar) {
        columna->addSpacing(8);
        m_reintentar = new BotonProminente(QStringLiteral("Reintentar"), this);
        // The lambda keeps its own copy of the callback, and with the panel as context the
        // connection ends when the panel is destroyed.
        connect(m_reintentar, &QAbstractButton::clicked, this, [onReintentar] { onReintentar(); });
        columna->addWidget(m_reintentar, 0, Qt::AlignHCenter);
    }
    columna->addStretch(1);
}

QColor TaErrorPanel::colorBoton() const
{
    return BotonProminente::relleno();
}
