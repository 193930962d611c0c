/*
 * Holds a pane whose body is rebuilt only when its signature changes, plus the rows such panes
 * use. refrescar() compares firma() with the last one, swaps in what construir() returns between
 * the fixed widgets above and below, and carries the scroll position over. The stacking row turns
 * from side by side to one above the other when it gets too narrow. The copyable row keeps the
 * whole value and shows it cut in the middle to the width at hand.
 */
#include "settings/piezas/AjustesPanel.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesFormulario.h"

#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/texto/TaEstilo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

void ajustesCopiar(const QString &texto)
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(texto);
}

AjustesPanel::AjustesPanel(QWidget *parent) : QWidget(parent)
{
    taLienzo(this);
    m_capa = new QVBoxLayout(this);
    m_capa->setContentsMargins(0, 0, 0, 0);
    m_capa->setSpacing(0);
}

AjustesFormulario *AjustesPanel::formulario() const
{
    // Null before the first body and when the body is not a form, so callers check it.
    return qobject_cast<AjustesFormulario *>(m_cuerpo);
}

void AjustesPanel::refrescar()
{
    const QString f = firma();
    // m_hecho lets the first call through even if the signature equals the initial m_firma.
    if (m_hecho && f == m_firma)
        return;
    m_hecho = true;
    // Stored before construir(), so a refresh asked for during the build with the same signature
    // returns at once.
    m_firma = f;
    int desplazado = -1;
    if (AjustesFormulario *antes = formulario())
        desplazado = antes->verticalScrollBar()->value();
    QWidget *nuevo = construir();
    ++m_construcciones;
    if (m_cuerpo) {
        m_capa->removeWidget(m_cuerpo);
        // The deletion waits for the event loop; hidden, the old body does not show over the new
        // one meanwhile.
        m_cuerpo->hide();
        m_cuerpo->deleteLater();   // it may be the sender of the change
    }
    m_cuerpo = nuevo;
    nuevo->setParent(this);
    // Counted after the old body left the layout: with one widget above and two below, count() is
    // 3 and the body goes to index 1.
    m_capa->insertWidget(m_capa->count() - m_abajo, nuevo, 1);
    nuevo->show();
    if (AjustesFormulario *ahora = formulario(); ahora && desplazado > 0) {
        // A scroll bar clamps its value to its range, which follows the column's size, so the
        // column is sized before the old position is set. A shorter form ends at its own maximum.
        ahora->widget()->adjustSize();
        ahora->verticalScrollBar()->setValue(desplazado);
    }
}

void AjustesPanel::alVolver()
{
    if (AjustesFormulario *f = formulario())
        f->verticalScrollBar()->setValue(0);
}

void AjustesPanel::ponerArriba(QWidget *w)
{
    w->setParent(this);
    // Each call goes to the very top, so the last widget added stands first.
    m_capa->insertWidget(0, w);
}

void AjustesPanel::ponerAbajo(QWidget *w)
{
    w->setParent(this);
    m_capa->addWidget(w);
    // refrescar() finds the body's place from this count; a widget put at the bottom without it
    // would end up above the next body.
    ++m_abajo;
}

QWidget *ajustesFilaEtiquetada(AjustesEtiqueta *etiqueta, QWidget *control, QWidget *parent)
{
    if (!control) {
        auto *fila = new QWidget(parent);
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(12, 5, 12, 5);
        etiqueta->setParent(fila);
        h->addWidget(etiqueta, 1);
        return fila;
    }
    // Margins of 12 at both sides, 160 kept for the label, the spacing of 9 and the control: a
    // control 100 wide gives 293, so the row stacks at 292 and not at 293. Asked at each resize,
    // it follows a control whose size hint changes.
    const auto apilarBajo = [control] { return 12 + 160 + 9 + control->sizeHint().width() + 12; };
    return new AjustesFilaApilable(etiqueta, 1, {}, control, 0, Qt::AlignVCenter, apilarBajo, false, parent);
}

AjustesFilaApilable::AjustesFilaApilable(QWidget *etiqueta, int estiraEtiqueta, Qt::Alignment alineaEtiqueta,
                                         QWidget *control, int estiraControl, Qt::Alignment alineaControl,
                                         std::function<int()> apilarBajo, bool estirarDebajo, QWidget *parent)
    : QWidget(parent)
    , m_caja(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_control(control)
    , m_alineaControl(alineaControl)
    , m_apilarBajo(std::move(apilarBajo))
    , m_estirarDebajo(estirarDebajo)
{
    m_caja->setContentsMargins(12, 5, 12, 5);
    m_caja->setSpacing(9);
    etiqueta->setParent(this);
    m_caja->addWidget(etiqueta, estiraEtiqueta, alineaEtiqueta);
    control->setParent(this);
    m_caja->addWidget(control, estiraControl, alineaControl);
}

bool AjustesFilaApilable::apilada() const { return m_caja->direction() == QBoxLayout::TopToBottom; }

void AjustesFilaApilable::resizeEvent(QResizeEvent *evento)
{
    const bool apilar = evento->size().width() < m_apilarBajo();
    // The layout is touched only when the threshold is crossed, not at every resize.
    if (apilar != apilada()) {
        m_caja->setDirection(apilar ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_caja->setSpacing(apilar ? 4 : 9);
        // Stacked, the control keeps its own width at the left unless it was asked to stretch;
        // side by side it gets its first alignment back.
        m_caja->setAlignment(m_control, apilar && !m_estirarDebajo ? Qt::AlignLeft : m_alineaControl);
    }
    QWidget::resizeEvent(evento);
}

AjustesFilaCopiable::AjustesFilaCopiable(const QString &icono, const TaColor &color, const QString &titulo,
                                         const QString &valor, bool mono, QWidget *parent)
    : QWidget(parent), m_texto(valor)
{
    setObjectName(QStringLiteral("filaCopiable"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 5, 12, 5);
    h->setSpacing(9);
    m_etiqueta = new AjustesEtiqueta(icono, color, titulo, std::nullopt, false, this);
    h->addWidget(m_etiqueta, 0);
    m_valor = new QLabel(this);
    m_valor->setObjectName(QStringLiteral("valorCopiable"));
    m_valor->setTextFormat(Qt::PlainText);
    // From the pointer's first coming over it: a text control made at the first paint lays the
    // text out again and asks for a second paint of the value.
    taSeleccionableAlAsomar(m_valor, Qt::TextSelectableByMouse);
    m_valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The shown text changes with the width, so its size hint must not steer the layout; the label
    // takes what the stretch leaves, down to 40.
    m_valor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_valor->setMinimumWidth(40);
    QFont f = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : taFuente(TaEstilo::llamada);
    if (mono)
        f.setPointSizeF(10 * 0.75);
    m_valor->setFont(f);
    taEstilo(m_valor, mono ? TaEstilo::nota : TaEstilo::llamada, AjustesTono::etiqueta2());
    // Set again after taEstilo so that this font is the one that stays, at 7.5 points when mono.
    m_valor->setFont(f);
    h->addWidget(m_valor, 1);
    m_boton = new QToolButton(this);
    m_boton->setObjectName(QStringLiteral("copiar"));
    m_boton->setAutoRaise(true);
    m_boton->setCursor(Qt::PointingHandCursor);
    m_boton->setIcon(TaIconos::icono(QStringLiteral("doc.on.doc"), AjustesTono::marca().actual(), 14));
    m_boton->setToolTip(QStringLiteral("Copiar"));
    m_boton->setAccessibleName(QStringLiteral("Copiar ") + titulo);
    // The whole value, since the label may show only a cut one.
    m_boton->setAccessibleDescription(valor);
    connect(m_boton, &QToolButton::clicked, this, [this] { copiar(); });
    h->addWidget(m_boton, 0);
    recortar();
}

QString AjustesFilaCopiable::visible(int ancho) const
{
    // Cut from m_texto and not from what shows, so widening the row brings the missing middle
    // back. A negative width counts as 0.
    return m_valor->fontMetrics().elidedText(m_texto, Qt::ElideMiddle, std::max(0, ancho));
}

void AjustesFilaCopiable::recortar()
{
    m_valor->setText(m_valor->width() > 0 ? visible(m_valor->width()) : m_texto);
}

void AjustesFilaCopiable::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // The row's layout has handled the resize by now, so the label already has its new width.
    recortar();
}

void AjustesFilaCopiable::contextMenuEvent(QContextMenuEvent *evento)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copiar"), this, [this] { copiar(); });
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(evento->globalPos());
}
