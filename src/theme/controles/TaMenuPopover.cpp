/*
 * Lays out a popup panel with one TaMenuFila for each visible action and places it next to its
 * anchor. Each row gets a callback that closes the panel, and closing hides it, which emits
 * `cerrado`, and then deletes it.
 */
#include "theme/controles/TaMenuPopover.h"

#include "theme/color/TaColor.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/color/TaPintura.h"

#include <QAction>
#include <QFrame>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kMargen = 3; // 3.04 points
constexpr int kAnchoMinimo = 190;
constexpr double kRadio = 8;
} // namespace

TaMenuPopover::TaMenuPopover(const QList<QAction *> &acciones, QWidget *ancla)
    : QWidget(ancla, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_ancla(ancla)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The panel deletes itself once closed, so it must be created with `new`. The deletion is
    // deferred, which lets the chosen row still trigger its action after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(kAnchoMinimo);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(kMargen, kMargen, kMargen, kMargen);
    columna->setSpacing(1);
    for (QAction *a : acciones) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            auto *linea = new QFrame(this);
            linea->setFrameShape(QFrame::HLine);
            linea->setFixedHeight(9);
            columna->addWidget(linea);
            continue;
        }
        auto *fila = new TaMenuFila(a, [this] { close(); }, this);
        columna->addWidget(fila);
        m_filas.append(fila);
    }
    taSeguirTema(this);
}

void TaMenuPopover::abrir()
{
    // The size must be settled first, as the centring and the screen checks below use width() and
    // height().
    adjustSize();
    if (m_ancla) {
        const QPoint abajo = m_ancla->mapToGlobal(QPoint(m_ancla->width() / 2, m_ancla->height()));
        QPoint pos(abajo.x() - width() / 2, abajo.y() + 4);
        if (QScreen *pantalla = m_ancla->screen()) {
            const QRect zona = pantalla->availableGeometry();
            // With a screen bottom of 1079, an anchor from 960 to 1000 and a 120 px panel, 1004 +
            // 120 doesn't fit, so the top moves to 960 - 120 - 4 = 836.
            if (pos.y() + height() > zona.bottom()) // no room below: above the anchor
                pos.setY(m_ancla->mapToGlobal(QPoint(0, 0)).y() - height() - 4);
            // The inner qMax keeps the upper bound from falling below the lower one when the panel
            // is wider than the screen; it then starts at the left edge.
            pos.setX(qBound(zona.left(), pos.x(), qMax(zona.left(), zona.right() - width())));
        }
        move(pos);
    }
    show();
    // Focus on the first row lets the arrow keys and Enter work at once.
    if (!m_filas.isEmpty())
        m_filas.first()->setFocus(Qt::PopupFocusReason);
}

void TaMenuPopover::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    emit cerrado();
}

void TaMenuPopover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 px outline on whole pixels, inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(TaPintura::redondeado(r, kRadio), TaColor::superficieFlotante().actual());
    p.setPen(QPen(TaColor::separador().actual(), 1));
    p.drawPath(TaPintura::redondeado(r, kRadio));
}
