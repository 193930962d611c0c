/*
 * Draws the cells of the chat background picker: a small mock chat with a title under it,
 * clickable as one button. The cell owns the state (selected, hovered, focused) and hands it to
 * its tile through seguir, and the tile repaints from it. A click, or the menu entry of a preset
 * cell, ends in the callback given at construction; the cells store nothing themselves. The photo
 * cell differs in that it turns itself off when there is no address to show.
 */
#include "settings/aplicacion/AjustesCeldasFondo.h"

#include "settings/piezas/AjustesImagenRemota.h"
#include "settings/piezas/AjustesPanel.h"

#include "kit/FondosChat.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr double kRadio = 12;
// Height of the widget, not of the drawn tile: paintEvent insets it by 3 on each side, which
// leaves 78.
constexpr double kAlto = 84;
} // namespace

// Trims a copy at both ends and looks at what is left: "  \t" counts as empty, " a " does not.
// Just spaces and tabs are trimmed, so a line break counts as content. The isEmpty tests must come
// before front() and back(), which need at least one character.
bool ajustesFotoVacia(const QString &url)
{
    QString t = url;
    while (!t.isEmpty() && (t.front() == QLatin1Char(' ') || t.front() == QLatin1Char('\t')))
        t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == QLatin1Char(' ') || t.back() == QLatin1Char('\t')))
        t.chop(1);
    return t.isEmpty();
}

// ---- tile --------------------------------------------------------------------------------------

AjustesMiniChat::AjustesMiniChat(const std::optional<QString> &preset, const std::optional<QString> &marcaDeAgua,
                                 const std::optional<QString> &foto, QWidget *parent)
    : QWidget(parent), m_preset(preset), m_marca(marcaDeAgua)
{
    setObjectName(QStringLiteral("miniChat"));
    setFixedHeight(int(kAlto));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lets clicks and hover through to the button around the tile; the attribute covers the child
    // image as well.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (foto) {
        const QUrl url(*foto, QUrl::StrictMode);
        // A relative text such as "foto.jpg" parses as a valid URL but has no scheme. No image is
        // made for it, and the tile shows its plain surface with the bubbles.
        if (url.isValid() && !url.scheme().isEmpty()) {
            m_foto = new AjustesImagenRemota(
                url, std::nullopt,
                [] {
                    auto *l = new QLabel;
                    l->setAlignment(Qt::AlignCenter);
                    l->setPixmap(TaIconos::icono(QStringLiteral("photo.badge.exclamationmark"), AjustesTono::etiqueta3().actual(), 22).pixmap(22, 22));
                    l->setToolTip(QStringLiteral("No se pudo cargar tu foto de fondo"));
                    return l;
                },
                [] {
                    auto *l = new QLabel(QStringLiteral("…"));
                    l->setAlignment(Qt::AlignCenter);
                    return l;
                },
                this);
        }
    }
    // The colours are looked up while painting, so a change of appearance needs a repaint and
    // nothing more.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

void AjustesMiniChat::setEstado(bool seleccionado, bool hover, bool enfocado)
{
    m_seleccionado = seleccionado;
    m_hover = hover;
    m_enfocado = enfocado;
    update();
}

double AjustesMiniChat::anchoBorde() const
{
    return m_seleccionado ? 3 : 1;
}

QColor AjustesMiniChat::colorBorde() const
{
    // Selection wins over hover. Focus does not alter the border; it has a ring of its own.
    if (m_seleccionado)
        return AjustesTono::marca().actual();
    return m_hover ? AjustesTono::etiqueta3().actual() : AjustesTono::separador().actual();
}

void AjustesMiniChat::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // No layout manages the image, so it is placed by hand, with the same inset of 3 that
    // paintEvent uses for the tile.
    if (m_foto)
        m_foto->setGeometry(rect().adjusted(3, 3, -3, -3));
}

void AjustesMiniChat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);   // room for the focus ring
    const QPainterPath forma = TaPintura::redondeado(r, kRadio);
    // The clip keeps the background and the bubbles inside the rounded shape. It has to be undone
    // by restore() before the focus ring, which lies outside that shape.
    p.save();
    p.setClipPath(forma);
    p.fillPath(forma, AjustesTono::superficie2().actual());
    if (m_preset)
        taPintarFondoChat(p, r, taFondoPor(*m_preset), TaApariencia::compartida().oscuro());
    if (m_marca)
        TaPintura::simbolo(p, QRectF(r.center() - QPointF(12, 12), QSizeF(24, 24)), *m_marca, 20,
                           [] {
                               QColor c = AjustesTono::marca().actual();
                               c.setAlphaF(0.75);
                               return c;
                           }());
    // Two mock bubbles at the bottom.
    const double m = 6.08;
    // Placed from the bottom up: margin, the other bubble's 11, a gap of 5, then its own 11. With
    // the tile's bottom at 81 it spans 47.92 to 58.92, and the lower one starts at 63.92.
    const QRectF otra(r.left() + m, r.bottom() - m - 11 - 5 - 11, 46, 11);
    const QRectF mia(r.right() - m - 34, r.bottom() - m - 11, 34, 11);
    QPainterPath b1;
    b1.addRoundedRect(otra, 5.5, 5.5);
    p.fillPath(b1, AjustesTono::superficie().actual());
    p.setPen(QPen(AjustesTono::separador().actual(), 0.5));
    p.drawPath(b1);
    QPainterPath b2;
    b2.addRoundedRect(mia, 5.5, 5.5);
    p.fillPath(b2, AjustesTono::marcaSolida().actual());
    p.restore();
    // The border inside the edge, the check mark, then the focus ring outside.
    const double a = anchoBorde();
    p.setPen(QPen(colorBorde(), a));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width. At 3 it lies 1.5
    // inside with radius 10.5, and the stroke's outer edge falls on the tile's own edge with
    // radius 12.
    p.drawPath(TaPintura::redondeado(r.adjusted(a / 2, a / 2, -a / 2, -a / 2), kRadio - a / 2));
    if (m_seleccionado) {
        const QRectF disco(r.right() - 5 - 15, r.top() + 5, 15, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(AjustesTono::marcaSolida().actual());
        p.drawEllipse(disco);
        TaPintura::simbolo(p, disco.adjusted(3, 3, -3, -3), QStringLiteral("checkmark"), 9, AjustesTono::onMarca().actual());
    }
    if (m_enfocado) {
        p.setPen(QPen(AjustesTono::marca().actual(), 2));
        p.setBrush(Qt::NoBrush);
        // Two points out with a pen of 2, the ring covers 1 to 3 points beyond the tile, which
        // just fits the inset left around it.
        p.drawPath(TaPintura::redondeado(r.adjusted(-2, -2, 2, 2), kRadio + 2));
    }
}

// ---- cells -------------------------------------------------------------------------------------

AjustesCeldaBase::AjustesCeldaBase(AjustesMiniChat *tile, const QString &titulo, bool seleccionado, bool unaLinea,
                                   std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), m_onTap(std::move(onTap)), m_tile(tile), m_texto(titulo), m_seleccionado(seleccionado), m_unaLinea(unaLinea)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setMinimumWidth(124);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(6);
    // The tile arrives without a parent from the derived constructors; from here the cell owns it.
    tile->setParent(this);
    c->addWidget(tile);
    m_titulo = taEtiqueta(titulo, TaEstilo::nota, seleccionado ? AjustesTono::marca() : AjustesTono::etiqueta2(), this);
    m_titulo->setObjectName(QStringLiteral("tituloCelda"));
    // Keeps a name that contains markup from being rendered as rich text.
    m_titulo->setTextFormat(Qt::PlainText);
    m_titulo->setAlignment(Qt::AlignHCenter);
    m_titulo->setWordWrap(!unaLinea);
    m_titulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (seleccionado) {
        QFont f = m_titulo->font();
        f.setWeight(QFont::DemiBold);
        m_titulo->setFont(f);
    }
    c->addWidget(m_titulo);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws.
        if (m_onTap)
            m_onTap();
    });
    seguir();
}

void AjustesCeldaBase::seguir()
{
    // The one place where the cell's state reaches the tile. Hover counts only while the cell is
    // enabled, so the photo cell without a photo does not light up.
    m_tile->setEstado(m_seleccionado, m_hover && isEnabled(), hasFocus());
}

// QAbstractButton leaves this pure virtual, so it must exist; the tile and the label draw
// everything.
void AjustesCeldaBase::paintEvent(QPaintEvent *) {}

void AjustesCeldaBase::enterEvent(QEnterEvent *evento)
{
    m_hover = true;
    seguir();
    QAbstractButton::enterEvent(evento);
}

void AjustesCeldaBase::leaveEvent(QEvent *evento)
{
    m_hover = false;
    seguir();
    QAbstractButton::leaveEvent(evento);
}

void AjustesCeldaBase::focusInEvent(QFocusEvent *evento)
{
    QAbstractButton::focusInEvent(evento);
    seguir();
}

void AjustesCeldaBase::focusOutEvent(QFocusEvent *evento)
{
    QAbstractButton::focusOutEvent(evento);
    seguir();
}

void AjustesCeldaBase::resizeEvent(QResizeEvent *evento)
{
    QAbstractButton::resizeEvent(evento);
    // Shortens from m_texto, the full title, and not from what the label shows now. Otherwise a
    // title cut in a narrow cell would stay cut after the cell widens.
    if (m_unaLinea)
        m_titulo->setText(m_titulo->fontMetrics().elidedText(m_texto, Qt::ElideRight, std::max(20, width())));
}

AjustesCeldaFondo::AjustesCeldaFondo(const AjustesFondo &fondo, bool seleccionado, std::function<void()> onTap, QWidget *parent)
    : AjustesCeldaBase(new AjustesMiniChat(fondo.id, std::nullopt, std::nullopt), fondo.nombre, seleccionado, true, std::move(onTap), parent),
      m_fondo(fondo)
{
    setObjectName(QStringLiteral("celdaFondo.") + fondo.id);
    // The title may be shortened to one line, so the full name stays available here.
    setToolTip(fondo.nombre);
    setAccessibleName(QStringLiteral("Fondo ") + fondo.nombre);
    setCheckable(false);
    // The selection is otherwise just painted, and the button is not checkable, so this text is
    // what tells a screen reader about it.
    if (seleccionado)
        setAccessibleDescription(QStringLiteral("Seleccionado"));
}

// The actions belong to padre and go away with it. The first runs the same callback as a click and
// is disabled on the cell already in use.
QList<QAction *> AjustesCeldaFondo::acciones(QObject *padre)
{
    auto *usar = new QAction(QStringLiteral("Usar este fondo"), padre);
    usar->setEnabled(!m_seleccionado);
    connect(usar, &QAction::triggered, this, [this] {
        if (m_onTap)
            m_onTap();
    });
    auto *copiar = new QAction(QStringLiteral("Copiar nombre"), padre);
    connect(copiar, &QAction::triggered, this, [n = m_fondo.nombre] { ajustesCopiar(n); });
    return {usar, copiar};
}

void AjustesCeldaFondo::contextMenuEvent(QContextMenuEvent *evento)
{
    QMenu menu(this);
    // The menu is the actions' parent and lives on the stack; exec blocks until it closes, so they
    // last as long as they are needed.
    menu.addActions(acciones(&menu));
    menu.exec(evento->globalPos());
}

// A blank address gives the tile a symbol and no photo; otherwise it gets the address and no
// symbol. The title may wrap here, so it is not shortened.
AjustesCeldaFondoFoto::AjustesCeldaFondoFoto(const QString &fotoUrl, bool seleccionado, std::function<void()> onTap, QWidget *parent)
    : AjustesCeldaBase(new AjustesMiniChat(std::nullopt,
                                           ajustesFotoVacia(fotoUrl) ? std::optional<QString>(QStringLiteral("photo.on.rectangle")) : std::nullopt,
                                           ajustesFotoVacia(fotoUrl) ? std::nullopt : std::optional<QString>(fotoUrl)),
                       QStringLiteral("Tu foto"), seleccionado, false, std::move(onTap), parent),
      m_vacia(ajustesFotoVacia(fotoUrl))
{
    setObjectName(QStringLiteral("celdaFondoFoto"));
    // Without a photo the button emits no click, so the callback can't choose a missing picture.
    // The tooltip then explains where one is uploaded.
    setEnabled(!m_vacia);
    if (m_vacia) {
        // The effect fades the whole cell, title included, and belongs to the widget.
        auto *efecto = new QGraphicsOpacityEffect(this);
        efecto->setOpacity(0.55);
        setGraphicsEffect(efecto);
    }
    setToolTip(m_vacia ? QStringLiteral("Sube la foto de fondo desde el teléfono o la web: desde este equipo todavía no se puede "
                                        "(tu foto de perfil sí, en Ajustes › Cuenta).")
                       : QStringLiteral("Usar tu foto como fondo de chat"));
}
