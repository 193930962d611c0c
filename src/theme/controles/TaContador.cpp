/*
 * Draws a count in a capsule, either as a widget or straight onto another painter through the
 * static medir and pintar. Both ways share the text, font and colour helpers, so a badge in a list
 * matches the widget. In the widget, setN keeps the former count in m_anterior and drives m_paso
 * from 0 to 1; each change of it repaints, and paintEvent places both numbers by its value. At 1
 * the badge is at rest and only the current number is drawn.
 */
#include "theme/controles/TaContador.h"
#include "theme/texto/TaAnchoTexto.h"

#include "theme/color/TaMarcaEmpresa.h"
#include "theme/controles/TaAccesible.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QPainter>

TaContador::TaContador(int n, TaContadorTono tono, bool compacto, const TaMedidasContador &medidas, QWidget *parent)
    : QWidget(parent)
    , m_n(n)
    , m_anterior(n)
    , m_tono(tono)
    , m_compacto(compacto)
    , m_medidas(medidas)
    , m_paso(new TaValorAnimado(1, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    TaAccesible::fijarRol(this, QAccessible::StaticText);
    setAccessibleName(texto());
    setVisible(n >= 1);
    connect(m_paso, &TaValorAnimado::cambio, this, qOverload<>(&QWidget::update));
    taSeguirTema(this);
}

namespace {

QString textoCuenta(int n, int tope)
{
    if (n < 1)
        return {};
    if (n <= tope)
        return QString::number(n);
    return QString::number(tope) + QLatin1Char('+');
}

QColor tintaDe(TaContadorTono tono)
{
    // conteo and alerta share the white ink after the switch. seleccion reverses the scheme, with
    // brand ink here on the white of fondoDe.
    switch (tono) {
    case TaContadorTono::neutro:
        return TaColor::etiqueta2().actual();
    case TaContadorTono::seleccion:
        return TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
    case TaContadorTono::conteo:
    case TaContadorTono::alerta:
        break;
    }
    return Qt::white;
}

QColor fondoDe(TaContadorTono tono)
{
    switch (tono) {
    case TaContadorTono::conteo:
        return TaColor::verdeBadge().actual();
    case TaContadorTono::neutro:
        return TaColor::relleno().actual();
    case TaContadorTono::alerta:
        return TaColor::rojo().actual();
    case TaContadorTono::seleccion:
        return Qt::white;
    }
    return {};
}

QFont fuenteDe(const TaMedidasContador &m)
{
    return TaPintura::fuente(m.cuerpo, QFont::Bold);
}

} // namespace

QString TaContador::textoDe(int n) const
{
    return textoCuenta(n, m_medidas.tope);
}

QSizeF TaContador::medir(int n, bool compacto, const TaMedidasContador &m)
{
    if (n < 1)
        return {0, 0};
    const QFontMetricsF fm(fuenteDe(m));
    const double lado = compacto ? m.ladoCompacto : m.ladoNormal;
    const double aire = compacto ? m.aireCompacto : m.aireNormal;
    // The side is a minimum for both dimensions. With the compact defaults (side 15, padding 4) a
    // text 6 wide needs 14 and gets 15, while one 18 wide gets 26.
    return {qMax(lado, taAnchoTexto(fuenteDe(m), textoCuenta(n, m.tope)) + 2 * aire), qMax(lado, fm.height())};
}

void TaContador::pintar(QPainter &p, const QRectF &r, int n, TaContadorTono tono, const TaMedidasContador &m)
{
    if (n < 1)
        return;
    // Saved and restored because the painter belongs to the caller, whose font, pen and hints must
    // survive.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillPath(TaPintura::capsula(r), fondoDe(tono));
    p.setFont(fuenteDe(m));
    p.setPen(tintaDe(tono));
    p.drawText(r, Qt::AlignCenter, textoCuenta(n, m.tope));
    p.restore();
}

void TaContador::setN(int n, bool rodar)
{
    if (n == m_n)
        return;
    // Read before m_n is overwritten: a badge that was hidden has no old number to roll out.
    const bool visible = m_n >= 1;
    m_anterior = m_n;
    m_n = n;
    setAccessibleName(texto());
    updateGeometry();
    setVisible(n >= 1);
    // The texts are compared, not the counts: with a cap of 99, going from 120 to 150 reads "99+"
    // both times and does not roll.
    if (rodar && visible && n >= 1 && textoDe(m_anterior) != textoDe(n)) {
        m_paso->fijar(0);
        m_paso->ir(1, TaMovimiento::kResaltadoMs);
    } else {
        // Ends a roll still under way, so the new count is painted at rest.
        m_paso->fijar(1);
    }
    update();
}

bool TaContador::animando() const
{
    return m_paso->animando();
}

QColor TaContador::tinta() const
{
    return tintaDe(m_tono);
}

QColor TaContador::fondo() const
{
    return fondoDe(m_tono);
}

QFont TaContador::fuente() const
{
    return fuenteDe(m_medidas);
}

QSize TaContador::sizeHint() const
{
    const QSizeF s = medir(m_n, m_compacto, m_medidas);
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void TaContador::paintEvent(QPaintEvent *)
{
    if (m_n < 1)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r = rect();
    const QPainterPath capsula = TaPintura::capsula(r);
    p.fillPath(capsula, fondo());
    // Clips the moving numbers at the capsule's edge.
    p.setClipPath(capsula);
    p.setFont(fuente());
    const QColor ink = tinta();
    const double t = m_paso->valor();
    if (t >= 1) {
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, texto());
        return;
    }
    // The old number rolls out (up when counting up) as the new one rolls in.
    const double sentido = m_n > m_anterior ? -1 : 1;
    // The two numbers stay one height apart. Going from 3 to 4 in a badge 16 high, at t = 0.25 the
    // old number is 4 above the centre and the new one 12 below it; at t = 1 the new one is
    // centred.
    const double alto = r.height();
    p.setPen(TaPintura::conOpacidad(ink, 1 - t));
    p.drawText(r.translated(0, sentido * alto * t), Qt::AlignCenter, textoDe(m_anterior));
    p.setPen(TaPintura::conOpacidad(ink, t));
    p.drawText(r.translated(0, -sentido * alto * (1 - t)), Qt::AlignCenter, texto());
}
