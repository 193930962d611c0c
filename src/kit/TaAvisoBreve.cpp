/*
 * Builds a card as a direct child of a top-level window and lets it live until its timer, a click,
 * a newer card or the window's own end deletes it. The constructor fills the labels, then hooks
 * two outside events: a change of appearance, which repaints, and a resize of the window, seen
 * through an event filter, which places the card again.
 */
#include "kit/TaAvisoBreve.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

TaAvisoBreve *TaAvisoBreve::mostrar(QWidget *sobre, const QString &simbolo, const QString &titulo, const QString &detalle, int ms,
                                     TaColor tono)
{
    QWidget *ventana = sobre ? sobre->window() : nullptr;
    if (!ventana)
        return nullptr;
    // Direct children only, so cards of nested windows stay. deleteLater keeps the old card alive
    // until the event loop runs, so this is sound even when called from that card's own handler.
    for (TaAvisoBreve *previo : ventana->findChildren<TaAvisoBreve *>(Qt::FindDirectChildrenOnly))
        previo->deleteLater();
    auto *aviso = new TaAvisoBreve(ventana, simbolo, titulo, detalle, std::move(tono));
    aviso->show();
    aviso->raise();
    // The card is the timer's context object: if it is gone sooner, the shot is dropped.
    QTimer::singleShot(ms, aviso, &QObject::deleteLater);
    QAccessibleEvent alerta(aviso, QAccessible::Alert);
    QAccessible::updateAccessibility(&alerta);
    return aviso;
}

TaAvisoBreve::TaAvisoBreve(QWidget *ventana, const QString &simbolo, const QString &titulo, const QString &detalle,
                           TaColor tono)
    : QFrame(ventana), m_simbolo(simbolo), m_tono(std::move(tono))
{
    setObjectName(QStringLiteral("avisoBreve"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(detalle.isEmpty() ? titulo : titulo + QStringLiteral(". ") + detalle);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 10, 18, 10);
    fila->setSpacing(10);
    m_icono = new QLabel(this);
    fila->addWidget(m_icono, 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    m_titulo = new QLabel(titulo, this);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    // Plain text, so a title holding "<b>" shows those characters instead of being read as markup.
    m_titulo->setTextFormat(Qt::PlainText);
    taEstilo(m_titulo, TaEstilo::encabezado);
    textos->addWidget(m_titulo);
    m_detalle = new QLabel(detalle, this);
    m_detalle->setObjectName(QStringLiteral("detalle"));
    m_detalle->setTextFormat(Qt::PlainText);
    m_detalle->setVisible(!detalle.isEmpty());
    taEstilo(m_detalle, TaEstilo::leyenda1, TaColor::etiqueta2());
    textos->addWidget(m_detalle);
    fila->addLayout(textos);
    // The pixmap holds colours already resolved for the current appearance, so it must be made
    // anew at each change; update() makes paintEvent resolve the card's own colours again.
    const auto pintar = [this] {
        m_icono->setPixmap(TaIconos::icono(m_simbolo, m_tono.actual(), 20).pixmap(20, 20));
        taEstilo(m_titulo, TaEstilo::encabezado);
        taEstilo(m_detalle, TaEstilo::leyenda1, TaColor::etiqueta2());
        update();
    };
    pintar();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, pintar);
    ventana->installEventFilter(this);
    adjustSize();
    colocar();
}

QString TaAvisoBreve::titulo() const { return m_titulo->text(); }

QString TaAvisoBreve::detalle() const { return m_detalle->text(); }

void TaAvisoBreve::colocar()
{
    QWidget *ventana = parentWidget();
    // Back to the natural width first; without it a card narrowed by a small window would stay
    // narrow when the window grows. Natural width 500 in a 400 window gives min(500, 376) = 376 at
    // x = 12.
    adjustSize();
    const int ancho = std::min(width(), std::max(120, ventana->width() - 24));
    resize(ancho, height());
    move((ventana->width() - ancho) / 2, 12);
}

bool TaAvisoBreve::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == parentWidget() && evento->type() == QEvent::Resize)
        colocar();
    // The resize is observed, not consumed: the window still receives it.
    return QFrame::eventFilter(objeto, evento);
}

void TaAvisoBreve::mousePressEvent(QMouseEvent *)
{
    deleteLater();
}

void TaAvisoBreve::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width, so the 1-pixel outline falls wholly inside the widget and is
    // not cut at the edges.
    const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath forma = TaPintura::redondeado(caja, 12);
    p.fillPath(forma, TaColor::superficieFlotante().actual());
    p.setPen(QPen(TaColor::separador().actual(), 1));
    p.drawPath(forma);
}
