/*
 * Turns a QAction into a painted menu row. The constructor copies the action's text, icon and
 * enabled state, so later changes to those don't reach the row, while the destructive mark is read
 * from the action at each paint. Choosing a row first calls the container's callback and then
 * triggers the action. The row keeps a plain pointer, so the action must not be null and must
 * outlive it.
 */
#include "theme/controles/TaMenuFila.h"

#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double kMargenH = 6.08;
constexpr double kMargenV = 4;
constexpr double kEspacioIcono = 6;
constexpr int kLadoIcono = 14;
// Name of the dynamic property that carries the mark on the QAction itself, so the setter and the
// getter must share it.
const char *const kPropiedad = "taDestructiva";

} // namespace

TaMenuFila::TaMenuFila(QAction *accion, std::function<void()> alElegir, QWidget *parent)
    : QAbstractButton(parent)
    , m_accion(accion)
    , m_alElegir(std::move(alElegir))
{
    setText(accion->text());
    setIcon(accion->icon());
    setEnabled(accion->isEnabled());
    QFont fuente = taFuente(TaEstilo::cuerpo);
    // The families an action asks for (colour emoji first for a reaction) win over the style's.
    if (accion->font().resolveMask() & QFont::FamiliesResolved)
        fuente.setFamilies(accion->font().families());
    setFont(fuente);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(accion->text());
    // QAbstractButton emits `released` before `clicked`, so the container hears first and the
    // action runs afterwards. The callback must therefore not delete the row on the spot, or the
    // click would never reach the action.
    connect(this, &QAbstractButton::released, this, [this] {
        if (m_alElegir)
            m_alElegir();
    });
    connect(this, &QAbstractButton::clicked, m_accion, &QAction::trigger);
    taSeguirTema(this);
}

void TaMenuFila::marcarDestructiva(QAction *accion, bool destructiva)
{
    accion->setProperty(kPropiedad, destructiva);
}

bool TaMenuFila::esDestructiva(const QAction *accion)
{
    // An action that was never marked has no such property, and the invalid QVariant reads as
    // false.
    return accion && accion->property(kPropiedad).toBool();
}

QColor TaMenuFila::tinta() const
{
    // The pointer wins over the destructive mark: red would sit badly on the accent highlight, so
    // such a row turns white while hovered.
    if (m_dentro)
        return Qt::white;
    if (esDestructiva(m_accion))
        return TaColor::rojo().actual();
    return TaColor::etiqueta().actual();
}

QColor TaMenuFila::fondo() const
{
    if (m_dentro)
        return TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
    return Qt::transparent;
}

QSize TaMenuFila::sizeHint() const
{
    const QFontMetricsF fm(font());
    // With an 80 px text and an icon the width is 80 + 12.16 + 20 = 112.16, rounded up to 113 so
    // that the text isn't elided.
    double ancho = fm.horizontalAdvance(text()) + 2 * kMargenH;
    if (!icon().isNull())
        ancho += kLadoIcono + kEspacioIcono;
    const double alto = qMax<double>(fm.height(), kLadoIcono) + 2 * kMargenV;
    return {int(std::ceil(ancho)), int(std::ceil(alto))};
}

void TaMenuFila::enterEvent(QEnterEvent *evento)
{
    QAbstractButton::enterEvent(evento);
    m_dentro = true;
    update();
}

void TaMenuFila::leaveEvent(QEvent *evento)
{
    QAbstractButton::leaveEvent(evento);
    m_dentro = false;
    update();
}

void TaMenuFila::mouseReleaseEvent(QMouseEvent *evento)
{
    // A release away from the row ends the press without `released`; the
    // container must hear of it all the same.
    const bool abajo = isDown();
    // Taken before the base handler, like the down state above, because that handler clears
    // isDown().
    const bool encima = hitButton(evento->position().toPoint());
    QAbstractButton::mouseReleaseEvent(evento);
    if (abajo && !encima && m_alElegir)
        m_alElegir();
}

void TaMenuFila::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_alElegir)
            m_alElegir();
        click();
        return;
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return;
    default:
        QAbstractButton::keyPressEvent(evento);
    }
}

void TaMenuFila::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r = rect();
    // Keyboard focus alone gets the soft fill and keeps the normal ink, since tinta() looks at the
    // pointer and not at focus.
    if (m_dentro || hasFocus())
        p.fillPath(TaPintura::redondeado(r, 5), m_dentro ? fondo() : TaColor::relleno().actual());
    QColor ink = tinta();
    if (!isEnabled())
        ink = TaPintura::conOpacidad(ink, 0.4);
    double x = kMargenH;
    if (!icon().isNull()) {
        // The icon takes the row's ink, as the text does.
        QPixmap pm = icon().pixmap(kLadoIcono, kLadoIcono);
        QPainter tinte(&pm);
        // SourceIn keeps the icon's alpha and replaces its colour, so the shape survives in a
        // single ink.
        tinte.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinte.fillRect(pm.rect(), ink);
        // Painting on the pixmap has to end before it is drawn into the row.
        tinte.end();
        p.drawPixmap(QPointF(x, (r.height() - kLadoIcono) / 2), pm);
        x += kLadoIcono + kEspacioIcono;
    }
    p.setFont(font());
    p.setPen(ink);
    const QRectF caja(x, kMargenV, r.width() - x - kMargenH, r.height() - 2 * kMargenV);
    p.drawText(caja, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, caja.width()));
}
