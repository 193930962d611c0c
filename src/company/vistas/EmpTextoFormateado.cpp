/*
 * Lays out parsed company text once per width and appearance, then paints and hit-tests from that
 * layout. setTexto parses the text into m_lineas and marks the layout stale; disponer fills
 * m_dispuestas with one entry per line, in the same order, so an index is valid in both. Measuring
 * may lay the text out for a width other than the widget's, so whatever reads positions calls
 * disponer(width()) first. The mouse handlers find links through runEn and hand them to the
 * function held by abridor.
 */
#include "company/vistas/EmpTextoFormateado.h"

#include "media/TaAvisoAperturaBloqueada.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr qreal kSangria = 18;      // per indent level
constexpr int kNivelesMaximos = 6;  // deeper levels are drawn at the sixth (a text of spaces cannot push a line away)
constexpr qreal kMarcaMinima = 16;  // the marker's column, its marker against the trailing edge
constexpr qreal kHuecoMarca = 7;    // between a marker and its text
constexpr qreal kEntreLineas = 6;

// The room above a heading of each size.
qreal arribaDe(BloqueFormato::Tipo t)
{
    switch (t) {
    case BloqueFormato::Tipo::titulo: return 8;
    case BloqueFormato::Tipo::encabezado: return 6;
    case BloqueFormato::Tipo::subtitulo: return 4;
    case BloqueFormato::Tipo::vineta:
    case BloqueFormato::Tipo::cuerpo: break;
    }
    return 0;
}

// Bullets use the body font, so only their indent and marker set them apart.
QFont fuenteDe(BloqueFormato::Tipo t)
{
    switch (t) {
    case BloqueFormato::Tipo::titulo: return taFuente(TaEstilo::titulo2);
    case BloqueFormato::Tipo::encabezado: return taFuente(TaEstilo::titulo3);
    case BloqueFormato::Tipo::subtitulo: return taFuente(TaEstilo::encabezado);
    case BloqueFormato::Tipo::vineta:
    case BloqueFormato::Tipo::cuerpo: break;
    }
    return taFuente(TaEstilo::cuerpo);
}

} // namespace

// Returns a reference to one static function shared by all instances: assigning to it changes what
// every view does on a click.
std::function<void(const QUrl &, bool, QWidget *)> &EmpTextoFormateado::abridor()
{
    static std::function<void(const QUrl &, bool, QWidget *)> f = [](const QUrl &url, bool dudoso, QWidget *padre) {
        if (dudoso)
            TaAvisoAperturaBloqueada::abrirEnlaceDudoso(url, padre);
        else
            TaAvisoAperturaBloqueada::abrirEnlace(url, padre);
    };
    return f;
}

EmpTextoFormateado::EmpTextoFormateado(const QString &texto, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("empTextoFormateado"));
    setMouseTracking(true);
    // The width may shrink below the hint but the height may not, so a layout gives the text its
    // full height even though minimumSizeHint reports zero.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A repaint is enough: paintEvent calls disponer, which sees the changed appearance and lays
    // out again.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] { update(); });
    setTexto(texto);
}

EmpTextoFormateado::~EmpTextoFormateado() = default;

void EmpTextoFormateado::setTexto(const QString &texto)
{
    m_texto = texto;
    m_lineas = lineasFormateadasEmp(texto);
    if (m_lineas.size() > kLineasMaximas)
        m_lineas.resize(kLineasMaximas);
    // No real width equals -1, so the next disponer cannot take the old text's layout for this
    // one.
    m_anchoDispuesto = -1;
    // Screen readers get the text without its markers, cut at 2000 characters.
    setAccessibleName(sinMarcadoresEmp(texto).left(2000));
    updateGeometry();
    update();
}

// Const because size queries need it; it changes only the mutable cache. Width and appearance
// together are the key, so a call with both unchanged costs nothing.
void EmpTextoFormateado::disponer(int ancho) const
{
    const bool oscuro = TaApariencia::compartida().oscuro();
    if (ancho == m_anchoDispuesto && oscuro == m_oscuroDispuesto)
        return;
    m_anchoDispuesto = ancho;
    m_oscuroDispuesto = oscuro;
    m_dispuestas.clear();
    m_dispuestas.reserve(std::size_t(m_lineas.size()));
    qreal y = 0;
    for (const LineaFormateada &l : m_lineas) {
        Dispuesta d;
        d.fuente = fuenteDe(l.bloque.tipo);
        qreal x = 0;
        y += arribaDe(l.bloque.tipo);
        if (l.bloque.tipo == BloqueFormato::Tipo::vineta) {
            // A level 2 bullet starts at 36; level 9 is held at 6 and starts at 108.
            x = kSangria * std::min(l.bloque.sangria, kNivelesMaximos);
            d.marca = l.bloque.marca;
            const QFontMetricsF fm(d.fuente);
            const qreal anchoMarca = fm.horizontalAdvance(d.marca);
            const qreal columna = std::max(kMarcaMinima, anchoMarca);
            // The marker ends at the column's right edge, so "9." and "10." line up on their last
            // character. At x 36 an 8 wide marker gets a column of 16, is drawn at 44 and ends at
            // 52; the text starts at 36 + 16 + 7 = 59. A marker wider than 16 widens its own
            // column. The ascent is added because drawText takes a baseline.
            d.origenMarca = QPointF(x + columna - anchoMarca, y + fm.ascent());
            x += columna + kHuecoMarca;
        }
        d.capa = std::make_unique<QTextLayout>();
        // A deep indent in a narrow widget could leave nothing or less than nothing; 20 keeps the
        // wrapping width positive.
        const qreal disponible = std::max<qreal>(20, ancho - x);
        qreal alto = l.texto.disponer(*d.capa, d.fuente, disponible);
        // A blank line still takes the height of one line of its font, so the gaps between
        // paragraphs remain.
        if (l.texto.texto.isEmpty())
            alto = QFontMetricsF(d.fuente).lineSpacing();
        d.origen = QPointF(x, y);
        d.alto = alto;
        y += alto + kEntreLineas;
        m_dispuestas.push_back(std::move(d));
    }
    m_alto = m_dispuestas.empty() ? 0 : y - kEntreLineas;
}

int EmpTextoFormateado::heightForWidth(int ancho) const
{
    disponer(ancho);
    // Rounded up so that the last row of pixels is not cut.
    return int(std::ceil(m_alto));
}

QSize EmpTextoFormateado::sizeHint() const
{
    const int ancho = width() > 0 ? width() : 360;
    return {ancho, heightForWidth(ancho)};
}

QSize EmpTextoFormateado::minimumSizeHint() const
{
    return {80, 0};
}

void EmpTextoFormateado::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    update();
}

QRectF EmpTextoFormateado::rectLinea(int indice) const
{
    disponer(width());
    if (indice < 0 || std::size_t(indice) >= m_dispuestas.size())
        return {};
    const Dispuesta &d = m_dispuestas[std::size_t(indice)];
    // The width is that of the laid out text, not of the whole row; the height is the one reserved
    // for the line. The marker lies outside, to the left.
    return {d.origen, QSizeF(d.capa->boundingRect().width(), d.alto)};
}

QRectF EmpTextoFormateado::rectMarca(int indice) const
{
    disponer(width());
    if (indice < 0 || std::size_t(indice) >= m_dispuestas.size() || m_dispuestas[std::size_t(indice)].marca.isEmpty())
        return {};
    const Dispuesta &d = m_dispuestas[std::size_t(indice)];
    const QFontMetricsF fm(d.fuente);
    // Goes back from the baseline to the top of the marker, undoing the ascent added in disponer.
    return {QPointF(d.origenMarca.x(), d.origenMarca.y() - fm.ascent()), QSizeF(fm.horizontalAdvance(d.marca), fm.height())};
}

void EmpTextoFormateado::paintEvent(QPaintEvent *evento)
{
    disponer(width());
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor texto = TaColor::etiqueta().actual();
    const QRect zona = evento->rect();
    for (const Dispuesta &d : m_dispuestas) {
        // Only lines that touch the area to repaint are drawn, which keeps scrolling a long text
        // cheap.
        if (d.origen.y() > zona.bottom() || d.origen.y() + d.alto < zona.top())
            continue;
        p.setPen(texto);
        if (!d.marca.isEmpty()) {
            p.setFont(d.fuente);
            p.setPen(TaColor::etiqueta2().actual());
            p.drawText(d.origenMarca, d.marca);
            // Text without a colour of its own is drawn with the painter's pen, so the marker's
            // paler colour must not stay set.
            p.setPen(texto);
        }
        d.capa->draw(&p, d.origen);
    }
}

// Goes from the point to the line, then to the wrapped row, the character and the run that holds
// it. The result points into m_lineas and is good only until the next setTexto. It is null in the
// gaps between lines, on a marker and over text that is no link.
const TaMotorFormato::TaRunFormato *EmpTextoFormateado::runEn(const QPoint &punto) const
{
    disponer(width());
    for (std::size_t i = 0; i < m_dispuestas.size(); ++i) {
        const Dispuesta &d = m_dispuestas[i];
        if (punto.y() < d.origen.y() || punto.y() >= d.origen.y() + d.alto)
            continue;
        const QPointF local = QPointF(punto) - d.origen;
        for (int n = 0; n < d.capa->lineCount(); ++n) {
            const QTextLine linea = d.capa->lineAt(n);
            if (!linea.rect().contains(local))
                continue;
            // CursorOnCharacter gives the character under the point, not the nearest gap between
            // two, so the right half of a link's last letter still counts as the link.
            const int pos = linea.xToCursor(local.x(), QTextLine::CursorOnCharacter);
            // The end is exclusive: a run that starts at 4 with length 3 covers positions 4 to 6.
            for (const TaMotorFormato::TaRunFormato &r : m_lineas.at(qsizetype(i)).texto.runs)
                if (pos >= r.inicio && pos < r.inicio + r.largo)
                    return r.enlace.isEmpty() ? nullptr : &r;
        }
        return nullptr;
    }
    return nullptr;
}

std::optional<QUrl> EmpTextoFormateado::enlaceEn(const QPoint &punto) const
{
    if (const TaMotorFormato::TaRunFormato *r = runEn(punto))
        return r->enlace;
    return std::nullopt;
}

void EmpTextoFormateado::mouseMoveEvent(QMouseEvent *evento)
{
    setCursor(runEn(evento->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(evento);
}

void EmpTextoFormateado::mouseReleaseEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton)
        if (const TaMotorFormato::TaRunFormato *r = runEn(evento->position().toPoint())) {
            // Copied before the call: if the text is replaced while the opener runs, r no longer
            // points to anything.
            const QUrl url = r->enlace;
            const bool dudoso = r->dudoso;
            // With an empty function installed the click is still consumed, but nothing opens.
            if (abridor())
                abridor()(url, dudoso, this);
            return;
        }
    QWidget::mouseReleaseEvent(evento);
}
