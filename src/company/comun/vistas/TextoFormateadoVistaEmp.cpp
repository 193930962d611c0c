/*
 * Paints formatted text and opens its links, laying out only as much as is needed at a time.
 * Setting the text parses it into lines, and a long text has its long lines cut into pieces;
 * layouts are then built in order from the top, on demand from size queries, painting and hit
 * tests. What a long text still lacks is finished in short timer slices, its height meanwhile
 * being the laid-out part plus an estimate. All these paths share the same mutable layout state,
 * which a change of width or of light/dark appearance starts afresh.
 */
#include "company/comun/vistas/TextoFormateadoVistaEmp.h"

#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "model/personas/TaIdentidad.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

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

constexpr qreal kPrimeraPantalla = 1600;   // what a long text lays out before its first frame
constexpr int kRebanadaMs = 6;             // each later slice of it

using TaMotorFormato::TaTextoRico;

// Where a long line is cut: after the last space of its first kTrozo units (when it is in their
// second half), else at kTrozo, never through a character.
qsizetype corteDe(const QString &texto)
{
    // Needs a text longer than kTrozo, as the caller's loop ensures. The result is above zero, so
    // each cut shortens what remains.
    const qsizetype tope = TextoFormateadoVistaEmp::kTrozo;
    for (qsizetype i = tope; i > tope / 2; --i)
        if (texto.at(i - 1).isSpace())
            return i;
    // A high surrogate as the last unit would be parted from its low half, so the cut moves one
    // back and the pair goes whole to the next piece.
    return texto.at(tope - 1).isHighSurrogate() ? tope - 1 : tope;
}

// `r` as two texts at UTF-16 offset `corte`, each run on the side it falls (one across, on both).
std::pair<TaTextoRico, TaTextoRico> partirRico(const TaTextoRico &r, qsizetype corte)
{
    TaTextoRico a, b;
    a.color = b.color = r.color;
    a.acento = b.acento = r.acento;
    a.texto = r.texto.left(corte);
    b.texto = r.texto.mid(corte);
    const int c = int(corte);
    for (const TaMotorFormato::TaRunFormato &run : r.runs) {
        const int fin = run.inicio + run.largo;
        if (fin <= c) {
            a.runs.append(run);
        } else if (run.inicio >= c) {
            b.runs.append(run);
            b.runs.back().inicio -= c;
        } else {
            // A run across the cut keeps its format on both sides: with the cut at 100, a run at
            // 90 of length 20 becomes 90 with length 10 in the first, and 0 with length 10 in the
            // second.
            a.runs.append(run);
            a.runs.back().largo = c - run.inicio;
            b.runs.append(run);
            b.runs.back().inicio = 0;
            b.runs.back().largo = fin - c;
        }
    }
    return {std::move(a), std::move(b)};
}

} // namespace

std::function<void(const QUrl &, bool, QWidget *)> &TextoFormateadoVistaEmp::abridor()
{
    // Handed out by reference, so a caller can replace what opens links for every view at once; an
    // empty function makes clicks on links do nothing.
    static std::function<void(const QUrl &, bool, QWidget *)> f = [](const QUrl &url, bool dudoso, QWidget *padre) {
        if (dudoso)
            TaAvisoAperturaBloqueada::abrirEnlaceDudoso(url, padre);
        else
            TaAvisoAperturaBloqueada::abrirEnlace(url, padre);
    };
    return f;
}

TextoFormateadoVistaEmp::TextoFormateadoVistaEmp(const QString &texto, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("empTextoFormateado"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A repaint is enough: painting goes through disponer, which notices the changed appearance
    // and lays the text out again.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] { update(); });
    m_tanda = new QTimer(this);
    m_tanda->setSingleShot(true);
    m_tanda->setInterval(0);
    connect(m_tanda, &QTimer::timeout, this, &TextoFormateadoVistaEmp::seguirDisponiendo);
    setTexto(texto);
}

TextoFormateadoVistaEmp::~TextoFormateadoVistaEmp() = default;

void TextoFormateadoVistaEmp::setTexto(const QString &texto)
{
    m_texto = texto;
    QList<LineaFormateada> lineas = lineasFormateadasEmp(texto);
    if (lineas.size() > kLineasMaximas)
        lineas.resize(kLineasMaximas);
    // Decided by the whole text's size. A text that isn't long is never cut and gets laid out in
    // one go, whatever depth is asked for.
    m_largo = texto.size() > kUnidadesDeUnaVez;
    m_lineas.clear();
    m_continua.clear();
    for (LineaFormateada &l : lineas) {
        bool sigue = false;
        // Each piece copies the id and block of its line, so it is drawn in the same font and
        // indent; m_continua runs parallel to m_lineas and is true for pieces after the first,
        // which take no gap and no marker.
        while (m_largo && l.texto.texto.size() > kTrozo) {
            auto [cabeza, cola] = partirRico(l.texto, corteDe(l.texto.texto));
            LineaFormateada pieza;
            pieza.id = l.id;
            pieza.bloque = l.bloque;
            pieza.texto = std::move(cabeza);
            m_lineas.append(std::move(pieza));
            m_continua.push_back(sigue);
            l.texto = std::move(cola);
            sigue = true;
        }
        m_lineas.append(std::move(l));
        m_continua.push_back(sigue);
    }
    // No real width equals -1, so the next layout request resets the position and begins from the
    // first line.
    m_anchoDispuesto = -1;
    m_dispuestas.clear();
    m_tanda->stop();
    // Bounded before the markers are stripped, so a huge text costs little here, and again
    // afterwards.
    setAccessibleName(sinMarcadoresEmp(TaIdentidad::acotado(texto, 4000)).left(2000));
    updateGeometry();
    update();
}

void TextoFormateadoVistaEmp::disponer(int ancho, qreal hastaY) const
{
    const bool oscuro = TaApariencia::compartida().oscuro();
    if (ancho != m_anchoDispuesto || oscuro != m_oscuroDispuesto) {
        m_anchoDispuesto = ancho;
        m_oscuroDispuesto = oscuro;
        m_dispuestas.clear();
        m_dispuestas.reserve(std::size_t(m_lineas.size()));
        m_y = 0;
    }
    // The layouts are a prefix of m_lineas, extended until the position passes hastaY. Calling
    // again with a smaller depth adds nothing and discards nothing.
    while (m_dispuestas.size() < std::size_t(m_lineas.size()) && (!m_largo || m_y <= hastaY))
        disponerUna();
    // The estimate covers only the lines not yet laid out, so it is zero and the height exact once
    // all are done.
    m_alto = m_y + estimado(ancho, m_dispuestas.size());
}

// Appends the layout of the next line; the caller must have checked that one is left and that
// m_anchoDispuesto is set. Layout i belongs to line i, which the hit test relies on.
void TextoFormateadoVistaEmp::disponerUna() const
{
    const std::size_t i = m_dispuestas.size();
    const LineaFormateada &l = m_lineas.at(qsizetype(i));
    const bool sigue = m_continua[i];
    Dispuesta d;
    d.fuente = fuenteDe(l.bloque.tipo);
    qreal x = 0;
    qreal y = m_y + (i > 0 && !sigue ? kEntreLineas : 0) + (sigue ? 0 : arribaDe(l.bloque.tipo));
    if (l.bloque.tipo == BloqueFormato::Tipo::vineta) {
        x = kSangria * std::min(l.bloque.sangria, kNivelesMaximos);
        const QFontMetricsF fm(d.fuente);
        const qreal anchoMarca = fm.horizontalAdvance(l.bloque.marca);
        // A marker 10 wide at level 1 (x = 18) gets a column of 16: it is drawn from 24 to 34 and
        // its text starts at 41. A wider marker widens the column instead of running into the
        // text.
        const qreal columna = std::max(kMarcaMinima, anchoMarca);
        if (!sigue) {
            d.marca = l.bloque.marca;
            d.origenMarca = QPointF(x + columna - anchoMarca, y + fm.ascent());
        }
        x += columna + kHuecoMarca;
    }
    d.capa = std::make_unique<QTextLayout>();
    const qreal disponible = std::max<qreal>(20, m_anchoDispuesto - x);
    qreal alto = l.texto.disponer(*d.capa, d.fuente, disponible);
    // An empty line still takes the height of one, so blank lines stay visible.
    if (l.texto.texto.isEmpty())
        alto = QFontMetricsF(d.fuente).lineSpacing();
    d.origen = QPointF(x, y);
    d.alto = alto;
    m_y = y + alto;
    m_dispuestas.push_back(std::move(d));
}

qreal TextoFormateadoVistaEmp::estimado(int ancho, std::size_t desde) const
{
    qreal y = 0;
    // Font metrics are made once per kind of block. The kind is the index, so the array must have
    // room for every value of Tipo.
    std::optional<QFontMetricsF> medidas[5];
    for (std::size_t i = desde; i < std::size_t(m_lineas.size()); ++i) {
        const LineaFormateada &l = m_lineas.at(qsizetype(i));
        std::optional<QFontMetricsF> &fm = medidas[int(l.bloque.tipo)];
        if (!fm)
            fm.emplace(fuenteDe(l.bloque.tipo));
        const qreal x = l.bloque.tipo == BloqueFormato::Tipo::vineta
                            ? kSangria * std::min(l.bloque.sangria, kNivelesMaximos) + kMarcaMinima + kHuecoMarca
                            : 0;
        const qreal disponible = std::max<qreal>(20, ancho - x);
        // Average character width stands in for shaping: 300 units of 7 in a width of 500 give
        // 4.2, counted as 5 lines. An empty line counts as one.
        const qreal lineas = std::max<qreal>(1, std::ceil(qreal(l.texto.texto.size()) * fm->averageCharWidth() / disponible));
        y += (i > 0 && !m_continua[i] ? kEntreLineas : 0) + (m_continua[i] ? 0 : arribaDe(l.bloque.tipo)) + lineas * fm->height();
    }
    return y;
}

bool TextoFormateadoVistaEmp::dispuestoEntero() const
{
    return m_anchoDispuesto >= 0 && m_dispuestas.size() == std::size_t(m_lineas.size());
}

void TextoFormateadoVistaEmp::seguirDisponiendo()
{
    // One slice of a long text: a few milliseconds of pieces, then the event loop again.
    const int ancho = width() > 0 ? width() : m_anchoDispuesto;
    if (ancho < 0)
        return;
    QElapsedTimer reloj;
    reloj.start();
    // With the width unchanged this adds at least one piece, so every slice advances. If the width
    // or appearance changed, it starts over and goes down to the depth reached before.
    disponer(ancho, m_y);
    while (!dispuestoEntero() && reloj.elapsed() < kRebanadaMs)
        disponerUna();
    // disponerUna moves only m_y, so the total has to be worked out again after the loop.
    m_alto = m_y + estimado(ancho, m_dispuestas.size());
    if (dispuestoEntero()) {
        // Layout and screen are told once, at the end, rather than after each slice.
        updateGeometry();
        update();
    } else {
        m_tanda->start();
    }
}

int TextoFormateadoVistaEmp::heightForWidth(int ancho) const
{
    // Laying out at the asked width would throw away the work done for the current one, and
    // alternating queries would keep restarting it.
    if (m_largo && m_anchoDispuesto >= 0 && ancho != m_anchoDispuesto) {
        // Another width asked while one is being laid out: told, not laid out.
        return int(std::ceil(estimado(ancho, 0)));
    }
    disponer(ancho, kPrimeraPantalla);
    if (!dispuestoEntero() && !m_tanda->isActive())
        m_tanda->start();
    return int(std::ceil(m_alto));
}

QSize TextoFormateadoVistaEmp::sizeHint() const
{
    // Before the widget has a width, 360 serves for the hint.
    const int ancho = width() > 0 ? width() : 360;
    return {ancho, heightForWidth(ancho)};
}

QSize TextoFormateadoVistaEmp::minimumSizeHint() const
{
    return {80, 0};
}

void TextoFormateadoVistaEmp::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // Only a long text starts here; a short one is laid out by the next paint or query.
    if (m_largo && width() != m_anchoDispuesto) {
        disponer(width(), kPrimeraPantalla);
        if (!dispuestoEntero())
            m_tanda->start();
    }
    update();
}

// The index counts pieces, so a line cut in three takes three indices. One out of range gives an
// empty rectangle.
QRectF TextoFormateadoVistaEmp::rectLinea(int indice) const
{
    disponer(width());
    if (indice < 0 || std::size_t(indice) >= m_dispuestas.size())
        return {};
    const Dispuesta &d = m_dispuestas[std::size_t(indice)];
    return {d.origen, QSizeF(d.capa->boundingRect().width(), d.alto)};
}

QRectF TextoFormateadoVistaEmp::rectMarca(int indice) const
{
    disponer(width());
    if (indice < 0 || std::size_t(indice) >= m_dispuestas.size() || m_dispuestas[std::size_t(indice)].marca.isEmpty())
        return {};
    const Dispuesta &d = m_dispuestas[std::size_t(indice)];
    const QFontMetricsF fm(d.fuente);
    // The marker's origin is its baseline, so the ascent is taken off to get the top.
    return {QPointF(d.origenMarca.x(), d.origenMarca.y() - fm.ascent()), QSizeF(fm.horizontalAdvance(d.marca), fm.height())};
}

void TextoFormateadoVistaEmp::paintEvent(QPaintEvent *evento)
{
    const QRect zona = evento->rect();
    // Lays out at least down to the exposed area's bottom, so scrolling ahead of the timer shows
    // no blank text.
    disponer(width(), zona.bottom());
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor texto = TaColor::etiqueta().actual();
    for (const Dispuesta &d : m_dispuestas) {
        if (d.origen.y() > zona.bottom() || d.origen.y() + d.alto < zona.top())
            continue;
        p.setPen(texto);
        if (!d.marca.isEmpty()) {
            p.setFont(d.fuente);
            p.setPen(TaColor::etiqueta2().actual());
            p.drawText(d.origenMarca, d.marca);
            p.setPen(texto);
        }
        d.capa->draw(&p, d.origen);
    }
}

// The result points into m_lineas and lasts only until the next setTexto. It is null for plain
// text, for the gaps between lines and beyond a line's laid-out rectangle.
const TaMotorFormato::TaRunFormato *TextoFormateadoVistaEmp::runEn(const QPoint &punto) const
{
    disponer(width(), punto.y());
    for (std::size_t i = 0; i < m_dispuestas.size(); ++i) {
        const Dispuesta &d = m_dispuestas[i];
        if (punto.y() < d.origen.y() || punto.y() >= d.origen.y() + d.alto)
            continue;
        const QPointF local = QPointF(punto) - d.origen;
        for (int n = 0; n < d.capa->lineCount(); ++n) {
            const QTextLine linea = d.capa->lineAt(n);
            if (!linea.rect().contains(local))
                continue;
            // Takes the character under the point, not the nearest gap between two, so the right
            // half of a link's last letter still belongs to the link.
            const int pos = linea.xToCursor(local.x(), QTextLine::CursorOnCharacter);
            for (const TaMotorFormato::TaRunFormato &r : m_lineas.at(qsizetype(i)).texto.runs)
                if (pos >= r.inicio && pos < r.inicio + r.largo)
                    return r.enlace.isEmpty() ? nullptr : &r;
        }
        return nullptr;
    }
    return nullptr;
}

std::optional<QUrl> TextoFormateadoVistaEmp::enlaceEn(const QPoint &punto) const
{
    if (const TaMotorFormato::TaRunFormato *r = runEn(punto))
        return r->enlace;
    return std::nullopt;
}

void TextoFormateadoVistaEmp::mouseMoveEvent(QMouseEvent *evento)
{
    setCursor(runEn(evento->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(evento);
}

void TextoFormateadoVistaEmp::mouseReleaseEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton)
        if (const TaMotorFormato::TaRunFormato *r = runEn(evento->position().toPoint())) {
            // Copied first, because r would dangle if the text were replaced while the opener
            // runs.
            const QUrl url = r->enlace;
            const bool dudoso = r->dudoso;
            if (abridor())
                abridor()(url, dudoso, this);
            return;
        }
    QWidget::mouseReleaseEvent(evento);
}
