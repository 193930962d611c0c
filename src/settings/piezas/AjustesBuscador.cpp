/*
 * Draws a capsule around a borderless QLineEdit and keeps its clear button and its signal in step
 * with the text. A change of text, whether typed, set through setTexto or made by vaciar, passes
 * through the field's textChanged, which shows or hides the button and then emits textoCambio, so
 * the field is the one place where the text is kept. A press on the capsule and an Escape caught
 * by the event filter end in the field's focus or in vaciar. The brand card part stands apart: a
 * free function paints gradient and scrim into a rectangle, and AjustesFondoMarca calls it for its
 * whole area.
 */
#include "settings/piezas/AjustesBuscador.h"

#include "settings/piezas/AjustesAyudas.h"

#include "theme/controles/TaAccesible.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaSimbolo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

AjustesBuscador::AjustesBuscador(const QString &titulo, bool vidrio, QWidget *parent) : QWidget(parent), m_vidrio(vidrio)
{
    setObjectName(QStringLiteral("buscadorAjustes"));
    setAttribute(Qt::WA_StyledBackground, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(9, 6, 9, 6);   // 9.12 and 6
    fila->setSpacing(6);                    // 6.08
    m_lupa = new TaSimbolo(QStringLiteral("magnifyingglass"), 12, AjustesTono::etiqueta3(), this);
    TaAccesible::ocultar(m_lupa);
    m_lupa->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(m_lupa);
    m_campo = new QLineEdit(this);
    m_campo->setObjectName(QStringLiteral("campoBuscador"));
    m_campo->setFrame(false);
    m_campo->setPlaceholderText(titulo);
    m_campo->setAccessibleName(titulo);
    m_campo->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_campo->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_campo->setFont(TaPintura::fuente(13));
    // The filter sees the field's keys before the field does, which is what lets eventFilter take
    // Escape.
    m_campo->installEventFilter(this);
    fila->addWidget(m_campo, 1);
    m_limpiar = new QToolButton(this);
    m_limpiar->setObjectName(QStringLiteral("limpiarBuscador"));
    m_limpiar->setAutoRaise(true);
    m_limpiar->setToolTip(QStringLiteral("Limpiar"));
    m_limpiar->setAccessibleName(QStringLiteral("Limpiar búsqueda"));
    m_limpiar->setCursor(Qt::PointingHandCursor);
    // Without this a click on the button could pull the focus out of the field in the middle of a
    // search.
    m_limpiar->setFocusPolicy(Qt::NoFocus);
    m_limpiar->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    m_limpiar->hide();
    fila->addWidget(m_limpiar);
    const auto ponerIcono = [this] {
        m_limpiar->setIcon(TaIconos::icono(QStringLiteral("xmark.circle.fill"), AjustesTono::etiqueta3().actual(), 14));
    };
    // The icon is made with the tone's colour of this moment, so it is set once here and again at
    // each appearance change.
    ponerIcono();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, ponerIcono);
    connect(m_limpiar, &QToolButton::clicked, this, &AjustesBuscador::vaciar);
    // textChanged, unlike textEdited, also fires for changes made by code, so a caller of setTexto
    // gets textoCambio back when the text really differs.
    connect(m_campo, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_limpiar->setVisible(!t.isEmpty());
        emit textoCambio(t);
    });
    setFocusProxy(m_campo);
    setCursor(Qt::IBeamCursor);
    taSeguirTema(this);
}

QString AjustesBuscador::texto() const
{
    return m_campo->text();
}

void AjustesBuscador::setTexto(const QString &t)
{
    m_campo->setText(t);
}

void AjustesBuscador::vaciar()
{
    m_campo->clear();
    m_campo->setFocus(Qt::OtherFocusReason);
}

QColor AjustesBuscador::fondo() const
{
    // The glass: a translucent surface over what lies behind; flat: the settings fill.
    return m_vidrio ? TaPintura::conOpacidad(AjustesTono::superficie().actual(), 0.72) : AjustesTono::relleno().actual();
}

void AjustesBuscador::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side, so that the 0.5 outline of the glass variant isn't
    // clipped at the widget's edge.
    const QPainterPath capsula = TaPintura::capsula(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.fillPath(capsula, fondo());
    if (m_vidrio) {
        p.setPen(QPen(AjustesTono::separador().actual(), 0.5));
        p.drawPath(capsula);
    }
}

void AjustesBuscador::mousePressEvent(QMouseEvent *evento)
{
    // The glass, the margins: the whole capsule focuses the field.
    m_campo->setFocus(Qt::MouseFocusReason);
    evento->accept();
}

bool AjustesBuscador::eventFilter(QObject *objeto, QEvent *evento)
{
    // Qt asks with ShortcutOverride before it runs a shortcut bound to the key. Accepting it there
    // brings Escape back as a plain KeyPress, and only that second event empties the field;
    // clearing on both would find the text already gone at the KeyPress and let it through.
    if (objeto == m_campo && (evento->type() == QEvent::ShortcutOverride || evento->type() == QEvent::KeyPress)) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_Escape && !m_campo->text().isEmpty()) {
            // Taken only while there is text; an empty field lets Escape go on.
            if (evento->type() == QEvent::KeyPress)
                vaciar();
            evento->accept();
            return true;
        }
        if (tecla->key() == Qt::Key_Escape && evento->type() == QEvent::KeyPress) {
            evento->ignore();
            return false;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- brand background ---------------------------------------------------------------------------

void ajustesPintarFondoMarca(QPainter &p, const QRectF &r, double radio)
{
    // A shade from the leading edge, over the card gradient.
    TaGradiente::rellenar(p, r, radio, TaGradiente::paradasCard(), 'v',
                          [](QPainter &q, const QPainterPath &forma, const QRectF &en) {
                              // Black at alpha 87 (0.34 * 255) on the left, 46 in the middle and 0
                              // on the right, filled in the same shape as the gradient so the
                              // rounded corners stay covered alike.
                              QLinearGradient velo(en.topLeft(), en.topRight());
                              velo.setColorAt(0, QColor(0, 0, 0, qRound(0.34 * 255)));
                              velo.setColorAt(0.5, QColor(0, 0, 0, qRound(0.18 * 255)));
                              velo.setColorAt(1, QColor(0, 0, 0, 0));
                              q.fillPath(forma, velo);
                          });
}

// A negative radius counts as 0, that is, square corners.
AjustesFondoMarca::AjustesFondoMarca(double radio, QWidget *parent) : QWidget(parent), m_radio(std::max(0.0, radio))
{
    setObjectName(QStringLiteral("fondoMarca"));
    taSeguirTema(this);
}

void AjustesFondoMarca::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ajustesPintarFondoMarca(p, QRectF(rect()), m_radio);
}
