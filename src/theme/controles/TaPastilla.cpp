/*
 * Measures and paints a small capsule with text and an optional symbol, which acts as a button
 * when it is given an action. Measuring and painting share one font and one set of margins, so a
 * pill at its ideal size shows its whole text. paintEvent describes the current look in a key and
 * passes it on with pintarEntera(), which adds the pressed and focus marks to the plain drawing of
 * pintar(). Mouse and keyboard both end in click().
 */
#include "theme/controles/TaPastilla.h"
#include "theme/texto/TaAnchoTexto.h"

#include "theme/color/TaMarcaEmpresa.h"
#include "theme/controles/TaAccesible.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Used by both the measuring and the painting code, so a change here moves the two together.
constexpr double kAireH = 8;
constexpr double kAireV = 3;
constexpr double kEspacio = 4;
constexpr double kPuntos = 10;

} // namespace

TaPastilla::TaPastilla(const QString &texto, std::optional<QString> icono, const TaColor &color,
                       TaPastillaTono tono, std::function<void()> accion, std::optional<QString> ayuda,
                       QWidget *parent)
    : QWidget(parent)
    , m_texto(texto)
    , m_icono(std::move(icono))
    , m_color(color)
    , m_tono(tono)
    , m_accion(std::move(accion))
    , m_ayuda(ayuda)
{
    // The role first: naming the widget may already create its accessible interface.
    TaAccesible::fijarRol(this, m_accion ? QAccessible::Button : QAccessible::StaticText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(ayuda.value_or(texto));
    // A plain pill reads its text; a pill button reads its help when it has one.
    setAccessibleName(m_accion ? ayuda.value_or(texto) : texto);
    if (m_accion) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    taSeguirTema(this);
}

namespace {

// Ink for each tone, to be read together with fondoDe(): a selected pill is brand ink on white,
// while the two tones that leave the switch take white ink on a coloured ground.
QColor tintaDe(TaPastillaTono tono, const TaColor &color)
{
    switch (tono) {
    case TaPastillaTono::tinte:
        return TaColor::textoBadge(color).actual();
    case TaPastillaTono::seleccion:
        return TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
    case TaPastillaTono::neutra:
        return TaColor::etiqueta2().actual();
    case TaPastillaTono::solida:
    case TaPastillaTono::sobreMarca:
        break;
    }
    return Qt::white;
}

QColor fondoDe(TaPastillaTono tono, const TaColor &color)
{
    switch (tono) {
    case TaPastillaTono::tinte:
        return TaColor::tinte(color).actual();
    case TaPastillaTono::solida:
        return taProfundizaParaBlanco(color, 4.5).actual();
    case TaPastillaTono::seleccion:
        return Qt::white;
    case TaPastillaTono::neutra:
        return TaColor::relleno().actual();
    case TaPastillaTono::sobreMarca:
        return TaPintura::conOpacidad(Qt::white, 0.22);
    }
    return {};
}

// The single source of the font. If measuring and painting used different ones, texts would be
// elided or leave a gap.
QFont fuentePastilla()
{
    return TaPintura::fuente(kPuntos, QFont::DemiBold, 0.12);
}

} // namespace

QColor TaPastilla::tinta() const
{
    return tintaDe(m_tono, m_color);
}

QColor TaPastilla::fondo() const
{
    return fondoDe(m_tono, m_color);
}

QFont TaPastilla::fuente() const
{
    return fuentePastilla();
}

QSizeF TaPastilla::medir(const QString &texto, const std::optional<QString> &icono)
{
    const QFontMetricsF fm(fuentePastilla());
    // A 40 px text without a symbol gives 40 + 16 = 56; a symbol adds its own side and a 4 px gap.
    double ancho = taAnchoTexto(fuentePastilla(), texto) + 2 * kAireH;
    if (icono)
        ancho += TaPintura::ladoSimbolo(kPuntos) + kEspacio;
    const double alto = qMax(fm.height(), TaPintura::ladoSimbolo(kPuntos)) + 2 * kAireV;
    return {ancho, alto};
}

QSize TaPastilla::sizeHint() const
{
    const QSizeF s = medir(m_texto, m_icono);
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

QSize TaPastilla::minimumSizeHint() const
{
    const QSize ideal = sizeHint();
    if (!m_encogible)
        return ideal;
    // Room for the symbol and an ellipsis at least.
    double ancho = QFontMetricsF(fuentePastilla()).horizontalAdvance(QStringLiteral("…")) + 2 * kAireH;
    if (m_icono)
        ancho += TaPintura::ladoSimbolo(kPuntos) + kEspacio;
    // qMin matters for very short texts: one narrower than an ellipsis must not get a minimum
    // above its ideal width.
    return {qMin(ideal.width(), int(std::ceil(ancho))), ideal.height()};
}

void TaPastilla::setEncogible(bool encogible)
{
    m_encogible = encogible;
    // Preferred lets a layout squeeze the pill down to minimumSizeHint(), where pintar() elides
    // the text; Fixed holds it at its ideal width.
    setSizePolicy(encogible ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void TaPastilla::pintar(QPainter &p, const QRectF &r, const QString &texto, const std::optional<QString> &icono,
                        const TaColor &color, TaPastillaTono tono)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath capsula = TaPintura::capsula(r);
    p.fillPath(capsula, fondoDe(tono, color));
    if (tono == TaPastillaTono::sobreMarca) {
        p.setPen(QPen(TaPintura::conOpacidad(Qt::white, 0.28), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        // Inset by half the pen's width, so the 0.5 px outline stays within `r`.
        p.drawPath(TaPintura::capsula(r.adjusted(0.25, 0.25, -0.25, -0.25)));
    }
    const QColor ink = tintaDe(tono, color);
    double x = r.left() + kAireH;
    const QRectF contenido = r.adjusted(kAireH, kAireV, -kAireH, -kAireV);
    if (icono) {
        const double lado = TaPintura::ladoSimbolo(kPuntos);
        TaPintura::simbolo(p, QRectF(x, contenido.center().y() - lado / 2, lado, lado), *icono, kPuntos, ink);
        x += lado + kEspacio;
    }
    p.setFont(fuentePastilla());
    p.setPen(ink);
    const QFontMetricsF fm(p.font());
    const QRectF caja(x, contenido.top(), contenido.right() - x, contenido.height());
    // The width was measured with taAnchoTexto() but eliding uses QFontMetricsF. The half pixel of
    // slack keeps a small difference between the two from cutting a text that fits.
    p.drawText(caja, Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(texto, Qt::ElideRight, caja.width() + 0.5));
    p.restore();
}

void TaPastilla::paintEvent(QPaintEvent *e)
{
    // Painted again over the same pixels (a detail shown again), the kept picture is copied: the
    // capsule, its symbol and its text shaped and drawn were some 0.2 M instructions a paint.
    TaFormaGuardada::Clave clave;
    // Whatever pintarEntera() comes to depend on has to be added to this key, or an outdated
    // picture could be shown. The resolved colours are included so that a theme or brand change
    // makes a new key, and has_value() tells a pill without a symbol from one with an empty name.
    clave << m_texto << m_icono.value_or(QString()) << m_icono.has_value() << fondo() << tinta() << int(m_tono) << size()
          << m_pulsada << (hasFocus() && m_accion) << TaColor::marca().actual() << fuente().key() << logicalDpiY();
    TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarEntera(); }, TaPinturaCopiada::Sitio::mismo);
}

void TaPastilla::pintarEntera()
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize ideal = sizeHint();
    // Fixed size: the capsule keeps its ideal width, centred.
    QRectF r(0, 0, qMin(width(), ideal.width()), qMin(height(), ideal.height()));
    // In an 80 px widget, a pill with an ideal width of 56 runs from 12 to 68. In a 40 px one it
    // fills the width and its text is elided.
    r.moveCenter(QRectF(rect()).center());
    pintar(p, r, m_texto, m_icono, m_color, m_tono);
    const QPainterPath capsula = TaPintura::capsula(r);
    // Laid over the finished pill, so text and symbol darken or lighten along with the ground.
    if (m_pulsada)
        p.fillPath(capsula, TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.12));
    if (hasFocus() && m_accion) {
        p.setPen(QPen(TaColor::marca().actual(), 1));
        p.drawPath(TaPintura::capsula(r.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
}

void TaPastilla::ponerContenido(const QString &texto, std::optional<QString> icono, const TaColor &color)
{
    // Measured before the fields change, because sizeHint() reads them.
    const QSize antes = sizeHint();
    const QString viejo = m_texto;
    m_texto = texto;
    m_icono = std::move(icono);
    m_color = color;
    if (!m_ayuda) {
        // A tooltip that differs from the old text was set from elsewhere and is kept.
        if (toolTip() == viejo)
            setToolTip(texto);
        setAccessibleName(texto);
    } else if (!m_accion) {
        setAccessibleName(texto);
    }
    // The layout is troubled only when the size really changes; the repaint is needed either way,
    // for instance for a new colour.
    if (sizeHint() != antes)
        updateGeometry();
    update();
}

void TaPastilla::click()
{
    if (m_accion)
        m_accion();
}

void TaPastilla::mousePressEvent(QMouseEvent *evento)
{
    // The corners outside the capsule don't count as the pill. QWidget leaves such a press
    // unaccepted, so it can go on to the parent.
    if (!m_accion || evento->button() != Qt::LeftButton || !TaPintura::capsula(rect()).contains(evento->position())) {
        QWidget::mousePressEvent(evento);
        return;
    }
    m_pulsada = true;
    update();
}

void TaPastilla::mouseReleaseEvent(QMouseEvent *evento)
{
    // Set only by a press that the pill accepted, so a release without one is passed on.
    if (!m_pulsada) {
        QWidget::mouseReleaseEvent(evento);
        return;
    }
    // Reset before click(), so the action runs with the pill already up. A release outside the
    // capsule clears the pressed look and runs nothing.
    m_pulsada = false;
    update();
    if (TaPintura::capsula(rect()).contains(evento->position()))
        click();
}

void TaPastilla::keyPressEvent(QKeyEvent *evento)
{
    // A pill without an action lets these keys through to QWidget like any others.
    if (m_accion && (evento->key() == Qt::Key_Space || evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QWidget::keyPressEvent(evento);
}
