/*
 * Lays out and paints a one-line header from its own copy of the caller's data. distribuir does
 * the geometry: it places the child widgets and stores the two text rectangles that painting,
 * eliding and the tooltip test then read. It runs at the end of construction, on a resize and
 * after a new count; other code that changes the width of a part must call it as well. sizeHint
 * adds up the same widths and gaps, so the two have to stay in step.
 */
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/texto/TaAnchoTexto.h"

#include "theme/controles/TaContador.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaSimbolo.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

namespace {

constexpr double kEspacio = 6;
// Blank strip above the line: the parts are centred in the height below it, and sizeHint adds it
// to the tallest part.
constexpr double kArriba = 2;

QFont fuenteAccesorio()
{
    return taFuente(TaEstilo::nota);
}

// A link-like button: accent text, no frame, pointing hand.
class BotonEnlace : public QPushButton {
public:
    explicit BotonEnlace(const QString &texto, QWidget *parent)
        : QPushButton(texto, parent)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(TaPintura::fuente(10));
        setFocusPolicy(Qt::TabFocus);
        taSeguirTema(this);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        return {int(std::ceil(taAnchoTexto(font(), text()))) + 2, int(std::ceil(fm.height())) + 2};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        QColor c = TaColor::marca().actual();
        if (isDown())
            c = TaPintura::conOpacidad(c, 0.6);
        p.setPen(c);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            p.setPen(QPen(c, 1));
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
};

} // namespace

TaCabeceraSeccion::TaCabeceraSeccion(const TaDatosCabecera &datos, QWidget *parent)
    : QWidget(parent)
    , m_datos(datos)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_datos.titulo);
    if (m_datos.icono) {
        m_simbolo = new TaSimbolo(*m_datos.icono, 10, m_datos.color.value_or(TaColor::etiqueta2()), this);
        m_simbolo->setLatiendo(m_datos.iconoLatiendo);
    }
    TaMedidasContador medidas; // tope 99, cuerpo 10, lados 15 / 17, aire 4 / 5
    // The badge is made even without a count, starting at 0, so setConteo needs no null check;
    // whether it takes up room is decided by isHidden.
    m_contador = new TaContador(m_datos.conteo.value_or(0), TaContadorTono::conteo, true, medidas, this);
    // The link needs both its text and its action; if either is missing, no button is made and
    // `m_boton` stays null.
    if (m_datos.accionTexto && m_datos.accion) {
        m_boton = new BotonEnlace(*m_datos.accionTexto, this);
        connect(m_boton, &QPushButton::clicked, this, [this] {
            if (m_datos.accion)
                m_datos.accion();
        });
    }
    taSeguirTema(this);
    // Must come last, since it reads the children made above. The header has not yet been given
    // its final size; resizeEvent lays it out again then.
    distribuir();
}

// No count is passed on as 0. The layout is redone because the badge may change width or
// visibility, which changes the room left for the texts.
void TaCabeceraSeccion::setConteo(std::optional<int> conteo, bool rodar)
{
    m_datos.conteo = conteo;
    m_contador->setN(conteo.value_or(0), rodar);
    distribuir();
}

QColor TaCabeceraSeccion::tintaTitulo() const
{
    return m_datos.color ? TaColor::textoBadge(*m_datos.color).actual() : TaColor::etiqueta2().actual();
}

QString TaCabeceraSeccion::tituloVisible() const
{
    const QFontMetricsF fm(taFuente(TaEstilo::seccion));
    // The extra 0.5 keeps a title that just fits from being elided, should the width measured for
    // its rectangle differ slightly from these metrics.
    return fm.elidedText(m_datos.titulo, Qt::ElideRight, m_rectTitulo.width() + 0.5);
}

QString TaCabeceraSeccion::accesorioVisible() const
{
    // An empty rectangle means distribuir found no useful room for the secondary text.
    if (m_rectAccesorio.width() <= 0)
        return {};
    const QFontMetricsF fm(fuenteAccesorio());
    return fm.elidedText(m_datos.accesorio, Qt::ElideRight, m_rectAccesorio.width() + 0.5);
}

// The width at which nothing is cut. A title of 80, a symbol of 12, a secondary text of 30 and a
// badge of 18 give 80 + 18 + 36 + 24 = 158, each part after the title bringing its 6 px gap.
QSize TaCabeceraSeccion::sizeHint() const
{
    const QFontMetricsF ft(taFuente(TaEstilo::seccion));
    double ancho = taAnchoTexto(taFuente(TaEstilo::seccion), m_datos.titulo);
    double alto = ft.height();
    if (m_simbolo)
        ancho += m_simbolo->sizeHint().width() + kEspacio;
    if (!m_datos.accesorio.isEmpty())
        ancho += taAnchoTexto(fuenteAccesorio(), m_datos.accesorio) + kEspacio;
    // isHidden and not isVisible: the latter is also false while a parent has not been shown yet,
    // and the badge would then be missing from the size.
    if (!m_contador->isHidden()) {
        ancho += m_contador->sizeHint().width() + kEspacio;
        alto = qMax<double>(alto, m_contador->sizeHint().height());
    }
    if (m_boton) {
        ancho += m_boton->sizeHint().width() + kEspacio;
        alto = qMax<double>(alto, m_boton->sizeHint().height());
    }
    return {int(std::ceil(ancho)), int(std::ceil(alto + kArriba))};
}

QSize TaCabeceraSeccion::minimumSizeHint() const
{
    // Zero width lets a narrow panel squeeze the header, and distribuir shortens the texts instead
    // of the panel being forced wider.
    return {0, sizeHint().height()};
}

void TaCabeceraSeccion::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    distribuir();
}

void TaCabeceraSeccion::distribuir()
{
    const double alto = height() - kArriba;
    // For a header 22 high, the line is 20 high and its middle is at 2 + 10 = 12.
    const double centro = kArriba + alto / 2;
    double x = 0;
    double fin = width();

    // The button and the symbol take their room from the two ends first; the texts and the badge
    // share what is left between `x` and `fin`.
    if (m_boton) {
        const QSize s = m_boton->sizeHint();
        m_boton->setGeometry(int(fin - s.width()), int(centro - s.height() / 2.0), s.width(), s.height());
        fin -= s.width() + kEspacio;
    }
    if (m_simbolo) {
        const QSize s = m_simbolo->sizeHint();
        m_simbolo->setGeometry(0, int(centro - s.height() / 2.0), s.width(), s.height());
        x += s.width() + kEspacio;
    }
    const double anchoContador = m_contador->isHidden() ? 0 : m_contador->sizeHint().width() + kEspacio;
    const double natTitulo = taAnchoTexto(taFuente(TaEstilo::seccion), m_datos.titulo);
    const double natAccesorio = m_datos.accesorio.isEmpty()
        ? 0
        : taAnchoTexto(fuenteAccesorio(), m_datos.accesorio) + kEspacio;
    // The badge never shrinks; then the title is served before the secondary
    // text, which gives way first.
    const double libre = qMax(0.0, fin - x);
    // With 200 free, a badge taking 24, a title of 120 and a secondary text of 66 (gap included),
    // the title gets its 120 and the other the remaining 56, of which 50 hold text. With 130 free,
    // the title is cut to 106 and the secondary text gets 0.
    const double titulo = qMin(natTitulo, qMax(0.0, libre - anchoContador));
    const double resto = libre - titulo - anchoContador;
    const double accesorio = qMax(0.0, qMin(natAccesorio, resto));
    m_rectTitulo = QRectF(x, kArriba, titulo, alto);
    x += titulo;
    // The secondary text is dropped unless it gets more than 14 px (the gap and 8 of text), too
    // little to read. `x` then stays at the title's end, so the badge closes up to the title.
    m_rectAccesorio = accesorio > kEspacio + 8 ? QRectF(x + kEspacio, kArriba, accesorio - kEspacio, alto) : QRectF();
    if (!m_rectAccesorio.isNull())
        x += accesorio;
    if (!m_contador->isHidden()) {
        const QSize s = m_contador->sizeHint();
        // The badge follows the texts directly instead of sitting at the trailing edge, so with a
        // short title it stays beside it.
        m_contador->setGeometry(int(x + kEspacio), int(centro - s.height() / 2.0), s.width(), s.height());
    }
    update();
}

bool TaCabeceraSeccion::event(QEvent *evento)
{
    if (evento->type() == QEvent::ToolTip) {
        auto *ayuda = static_cast<QHelpEvent *>(evento);
        if (m_rectTitulo.contains(ayuda->pos()))
            QToolTip::showText(ayuda->globalPos(), m_datos.titulo, this);
        else
            QToolTip::hideText();
        // Reported as handled on both paths, so the base class does not answer the same event with
        // a tooltip of its own.
        return true;
    }
    return QWidget::event(evento);
}

void TaCabeceraSeccion::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(taFuente(TaEstilo::seccion));
    p.setPen(tintaTitulo());
    p.drawText(m_rectTitulo, Qt::AlignVCenter | Qt::AlignLeft, tituloVisible());
    if (!m_rectAccesorio.isNull()) {
        p.setFont(fuenteAccesorio());
        p.setPen(TaColor::etiqueta3().actual());
        p.drawText(m_rectAccesorio, Qt::AlignVCenter | Qt::AlignLeft, accesorioVisible());
    }
}
