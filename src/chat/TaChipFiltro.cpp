/*
 * Paints a filter chip and sizes it to fit its symbol, title and count. The button holds the state
 * and derives the colours, while CaraChip, a child laid over it, reads them at each paint. A new
 * count is stored next to the previous one and m_paso runs from 0 to 1, so that the face can blend
 * the two texts. paintEvent and sizeHint walk the same widths and gaps, and a change to one needs
 * the same change in the other.
 */
#include "chat/TaChipFiltro.h"

#include "theme/color/TaColor.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QPainter>

namespace {

constexpr double kSeparacion = 4;
constexpr double kAireConteo = 4;
constexpr double kAltoConteo = 13;

QFont fuenteConteo() { return TaPintura::fuente(10, QFont::Bold); }

} // namespace

// The chip's face, painted over the button (which keeps the pressed wash and the clicks).
class CaraChip : public QWidget {
public:
    explicit CaraChip(TaChipFiltro *chip) : QWidget(chip), m_chip(chip) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const QPainterPath capsula = TaPintura::capsula(r);
        p.fillPath(capsula, m_chip->fondo());
        // The pressed wash goes over the capsule but under the symbol and text, which keep their
        // full colour.
        if (m_chip->lavado() > 0)
            p.fillPath(capsula, TaPintura::conOpacidad(TaColor::etiqueta().actual(), m_chip->lavado()));
        double x = TaChipFiltro::kMargen;
        const QString simbolo = simboloFiltroChats(m_chip->filtro());
        const double lado = TaPintura::ladoSimbolo(10);
        TaPintura::simbolo(p, QRectF(x, 0, lado, r.height()), simbolo, 10, m_chip->tinta());
        x += lado + kSeparacion;
        const QString titulo = textoFiltroChats(m_chip->filtro());
        p.setFont(m_chip->fuenteTitulo());
        p.setPen(m_chip->tinta());
        const double ancho = QFontMetricsF(m_chip->fuenteTitulo()).horizontalAdvance(titulo);
        // The box is one unit wider than the measured text; sizeHint adds the same unit.
        p.drawText(QRectF(x, 0, ancho + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, titulo);
        x += ancho + kSeparacion;
        const QString texto = TaChipFiltro::textoConteo(m_chip->pendientes());
        // With nothing pending there is no capsule, so a count that drops from 3 to 0 disappears
        // at once instead of fading.
        if (texto.isEmpty())
            return;
        const QFontMetricsF fm(fuenteConteo());
        // Never narrower than it is high: a digit 4 wide would need 4 + 8 = 12 and gets 13, while
        // a text 12 wide gets 20.
        const double anchoConteo = std::max(kAltoConteo, fm.horizontalAdvance(texto) + 2 * kAireConteo);
        const QRectF caja(x, (r.height() - kAltoConteo) / 2, anchoConteo, kAltoConteo);
        p.fillPath(TaPintura::capsula(caja), m_chip->fondoConteo());
        p.setFont(fuenteConteo());
        const double paso = m_chip->m_paso->valor();
        const QString antes = TaChipFiltro::textoConteo(m_chip->m_anterior);
        // At a step of 0.25 the old text is drawn at 0.75 opacity and the new one at 0.25. When
        // there was no count before, only the new text fades in.
        if (paso < 1 && !antes.isEmpty()) {
            p.setPen(TaPintura::conOpacidad(m_chip->tintaConteo(), 1 - paso));
            p.drawText(caja, Qt::AlignCenter, antes);
        }
        p.setPen(TaPintura::conOpacidad(m_chip->tintaConteo(), paso));
        p.drawText(caja, Qt::AlignCenter, texto);
    }

private:
    TaChipFiltro *m_chip;
};

TaChipFiltro::TaChipFiltro(FiltroChats filtro, bool seleccionado, int pendientes, std::function<void()> accion,
                           QWidget *parent)
    : TaBotonRelleno([](const QRectF &r) { return TaPintura::capsula(r); }, 0.14, parent), m_filtro(filtro),
      m_seleccionado(seleccionado), m_pendientes(pendientes), m_anterior(pendientes), m_paso(new TaValorAnimado(1, this))
{
    setObjectName(QStringLiteral("chip:") + textoFiltroChats(filtro));
    setContenido(new CaraChip(this));
    setCheckable(true);
    // The checked state mirrors m_seleccionado. A click does not flip it, since nextCheckState
    // does nothing; it only runs the action, and the owner then calls setSeleccionado.
    setChecked(seleccionado);
    setAccessibleName(textoFiltroChats(filtro));
    setToolTip(QStringLiteral("Ver solo ") + textoFiltroChats(filtro).toLower());
    // sizeHint reads the filter and the count, both already set by the initialiser list. The size
    // is fixed, so setPendientes has to set it again.
    setFixedSize(sizeHint());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [accion] {
        if (accion)
            accion();
    });
    connect(m_paso, &TaValorAnimado::cambio, this, qOverload<>(&QWidget::update));
}

QString TaChipFiltro::textoConteo(int pendientes)
{
    if (pendientes < 1)
        return {};
    return pendientes > 99 ? QStringLiteral("99+") : QString::number(pendientes);
}

void TaChipFiltro::setSeleccionado(bool seleccionado)
{
    if (seleccionado == m_seleccionado)
        return;
    m_seleccionado = seleccionado;
    setChecked(seleccionado);
    update();
}

void TaChipFiltro::setPendientes(int pendientes)
{
    if (pendientes == m_pendientes)
        return;
    // The old count is saved before it is overwritten, as the face needs both while fading. If the
    // count goes 3, 4, 5 in quick succession, the second fade starts from 4, and 3 is no longer
    // drawn.
    m_anterior = m_pendientes;
    m_pendientes = pendientes;
    // Put back to 0 first, so a change that arrives in the middle of a fade starts a full new one.
    m_paso->fijar(0);
    m_paso->ir(1, TaMovimiento::kResaltadoMs);
    // The chip takes its new width at once; only the text is animated.
    setFixedSize(sizeHint());
    update();
}

bool TaChipFiltro::animandoConteo() const { return m_paso->animando(); }

QFont TaChipFiltro::fuenteTitulo() const
{
    return TaPintura::fuente(10, QFont::DemiBold, 0.12);
}

QColor TaChipFiltro::tinta() const
{
    const TaColor c = colorFiltroChats(m_filtro);
    // Goes with fondo: white text needs the deepened fill, so the two must switch on the same
    // condition.
    return m_seleccionado ? QColor(Qt::white) : TaColor::textoBadge(c).actual();
}

QColor TaChipFiltro::fondo() const
{
    const TaColor c = colorFiltroChats(m_filtro);
    return m_seleccionado ? taProfundizaParaBlanco(c, 4.5).actual() : TaColor::tinte(c).actual();
}

QColor TaChipFiltro::tintaConteo() const
{
    const TaColor c = colorFiltroChats(m_filtro);
    // The count reverses the chip's scheme: coloured text on white when selected, white on the
    // deepened colour when not. It has to switch together with fondoConteo.
    return m_seleccionado ? TaColor::textoBadge(c).actual() : QColor(Qt::white);
}

QColor TaChipFiltro::fondoConteo() const
{
    const TaColor c = colorFiltroChats(m_filtro);
    return m_seleccionado ? QColor(Qt::white) : taProfundizaParaBlanco(c, 4.5).actual();
}

QSize TaChipFiltro::sizeHint() const
{
    double ancho = 2 * kMargen + TaPintura::ladoSimbolo(10) + kSeparacion
                   + QFontMetricsF(fuenteTitulo()).horizontalAdvance(textoFiltroChats(m_filtro)) + 1;
    const QString texto = textoConteo(m_pendientes);
    // The gap and the capsule are added only for a count that is shown, so going from 0 to 1
    // widens the chip. The total is rounded up to keep fractions from clipping the content.
    if (!texto.isEmpty())
        ancho += kSeparacion
                 + std::max(kAltoConteo, QFontMetricsF(fuenteConteo()).horizontalAdvance(texto) + 2 * kAireConteo);
    return {int(std::ceil(ancho)), kAlto};
}
