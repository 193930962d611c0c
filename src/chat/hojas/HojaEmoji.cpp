/*
 * Offers emojis to react with, either by group or by searching their English Unicode names, and
 * hands the chosen one to a callback. TaEmojis supplies the groups, the quick choices and a name
 * index, each built once on first use. HojaEmoji::buscar turns the typed text into sections and
 * gives them to RejillaEmojis::fijar, which places them for the current width. Painting, tooltips
 * and clicks all rely on that placement, so it must be redone whenever the sections or the width
 * change. A click travels back through elegido to HojaEmoji::elegir, which closes the sheet.
 */
#include "chat/hojas/HojaEmoji.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <QVBoxLayout>

#include <unicode/uchar.h>

namespace {

constexpr int kMargen = 12;        // around the content
constexpr int kEntreSecciones = 12;
constexpr int kBajoCabecera = 8;
constexpr int kAltoCabecera = 16;
constexpr int kEntreFilas = 6;

// Blanks are spaces, tabs and the other Unicode space characters; line breaks are not.
bool blanco(QChar c)
{
    // The tab is named apart because Unicode classes it as a control character, not as a space
    // separator.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString sinBlancos(const QString &t)
{
    // The range kept is [a, b); when the text is all blanks the two ends meet and the result is
    // empty.
    qsizetype a = 0, b = t.size();
    while (a < b && blanco(t.at(a)))
        ++a;
    while (b > a && blanco(t.at(b - 1)))
        --b;
    return t.mid(a, b - a);
}

QString nombreUnicode(char32_t cp)
{
    // ICU writes the name in capitals, so U+1F600 gives "grinning face" after lower-casing. A code
    // point without a name yields length 0, and a name too long for the buffer yields an error;
    // both return an empty string.
    char buf[256];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = u_charName(UChar32(cp), U_UNICODE_CHAR_NAME, buf, sizeof buf, &err);
    if (U_FAILURE(err) || n <= 0)
        return {};
    return QString::fromLatin1(buf, n).toLower();
}

} // namespace

const QList<TaGrupoEmoji> &TaEmojis::grupos()
{
    using R = TaGrupoEmoji::Rango;
    // The ranges do not overlap: 0x1F32D to 0x1F32F, for instance, belongs to food, between the
    // ranges of travel and nature. Keep them disjoint when adding one, or the same emoji will
    // appear in two groups of the grid.
    static const QList<TaGrupoEmoji> g = {
        TaGrupoEmoji(QStringLiteral("Caras y gente"), QStringLiteral("face.smiling"),
                     {R{0x1F600, 0x1F64F}, R{0x1F440, 0x1F450}, R{0x1F90C, 0x1F93A}, R{0x1F9B0, 0x1F9BF},
                      R{0x1F9CD, 0x1F9DF}, R{0x1FAC0, 0x1FAC5}, R{0x1FAE0, 0x1FAF8}}),
        TaGrupoEmoji(QStringLiteral("Animales y naturaleza"), QStringLiteral("leaf"),
                     {R{0x1F300, 0x1F30C}, R{0x1F330, 0x1F343}, R{0x1F400, 0x1F43F}, R{0x1F980, 0x1F9AE}}),
        TaGrupoEmoji(QStringLiteral("Comida y bebida"), QStringLiteral("fork.knife"),
                     {R{0x1F32D, 0x1F32F}, R{0x1F344, 0x1F37F}, R{0x1F950, 0x1F97A}, R{0x1F9C0, 0x1F9CC},
                      R{0x1FAD0, 0x1FADF}}),
        TaGrupoEmoji(QStringLiteral("Actividad y deporte"), QStringLiteral("figure.run"),
                     {R{0x1F380, 0x1F3FA}, R{0x1F93B, 0x1F94F}, R{0x26BD, 0x26BE}}),
        TaGrupoEmoji(QStringLiteral("Viajes y lugares"), QStringLiteral("car"),
                     {R{0x1F30D, 0x1F32C}, R{0x1F5FB, 0x1F5FF}, R{0x1F680, 0x1F6C5}}),
        TaGrupoEmoji(QStringLiteral("Objetos"), QStringLiteral("lightbulb"),
                     {R{0x1F451, 0x1F4FF}, R{0x1F526, 0x1F53D}, R{0x1F550, 0x1F567}, R{0x1F6C6, 0x1F6DF},
                      R{0x1F97B, 0x1F97F}, R{0x1F9AF, 0x1F9AF}, R{0x1F9E0, 0x1F9FF}, R{0x1FA70, 0x1FABF}}),
        TaGrupoEmoji(QStringLiteral("Símbolos"), QStringLiteral("number"),
                     {R{0x2600, 0x26BC}, R{0x26BF, 0x27BF}, R{0x2B00, 0x2BFF}, R{0x1F500, 0x1F525}}),
    };
    return g;
}

const QStringList &TaEmojis::rapidos()
{
    static const QStringList r = [] {
        // The ending U+FE0F asks for the coloured form of characters that are drawn as plain text
        // by default. The order here is the order shown.
        const char32_t *const lista[] = {U"\u2705",     U"\U0001F44D", U"\u274C",     U"\U0001F440",
                                         U"\U0001F680", U"\U0001F947", U"\U0001F550", U"\U0001F602",
                                         U"\u2639\uFE0F", U"\U0001F44F", U"\U0001F4AA", U"\u2699\uFE0F"};
        QStringList l;
        for (const char32_t *e : lista) {
            const QString s = QString::fromUcs4(e);
            if (!l.contains(s))
                l << s;
        }
        return l;
    }();
    return r;
}

const QList<TaEmojiBuscable> &TaEmojis::indice()
{
    // Built on the first search by walking the groups in order, so results follow the order of the
    // grid. An emoji already seen is skipped.
    static const QList<TaEmojiBuscable> r = [] {
        QList<TaEmojiBuscable> l;
        QSet<QString> vistos;
        for (const TaGrupoEmoji &g : grupos())
            for (const QString &e : g.emojis) {
                if (vistos.contains(e))
                    continue;
                vistos.insert(e);
                const QList<uint> cps = e.toUcs4();
                if (cps.isEmpty())
                    continue;
                // Only the first code point gives the name, so a variation selector after it plays
                // no part in the search.
                QString nombre = nombreUnicode(char32_t(cps.first()));
                // Emojis that the installed ICU data cannot name are left out of the search but
                // stay in their group.
                if (!nombre.isEmpty())
                    l.append({e, std::move(nombre)});
            }
        return l;
    }();
    return r;
}

QStringList TaEmojis::resultados(const QString &busqueda)
{
    const QString q = sinBlancos(busqueda).toLower();
    QStringList r;
    if (q.isEmpty())
        return r;
    // The query may fall inside a word: "hand" finds both "waving hand sign" and "handbag". Both
    // sides are already lower-case.
    for (const TaEmojiBuscable &e : indice())
        if (e.nombre.contains(q))
            r << e.emoji;
    return r;
}

// --- The grid ---

RejillaEmojis::RejillaEmojis(int golpe, QWidget *parent) : QWidget(parent), m_golpe(golpe)
{
    setObjectName(QStringLiteral("rejillaEmojis"));
    // Without tracking, move events would arrive only while a button is held and the hover
    // highlight would not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on how many columns fit, so the layout has to ask heightForWidth rather
    // than use a fixed height.
    p.setHeightForWidth(true);
    setSizePolicy(p);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

// Empty sections are dropped here, so a heading is not drawn over nothing. m_colocadas is rebuilt
// at once because it runs parallel to m_secciones and the other methods use one index for both.
// Hover and press are forgotten, since the emoji they refer to may be gone.
void RejillaEmojis::fijar(QList<Seccion> secciones)
{
    m_secciones.clear();
    for (Seccion &s : secciones)
        if (!s.emojis.isEmpty())
            m_secciones << std::move(s);
    m_sobre.clear();
    m_pulsado.clear();
    m_colocadas = colocar(width());
    updateGeometry();
    update();
}

int RejillaEmojis::columnas() const
{
    const int util = std::max(0, width() - 2 * kMargen);
    // A column needs the cell plus 2 pixels. With m_golpe 38 and a width of 449, 425 pixels are
    // usable and 425 / 40 gives 10 columns; a very narrow grid still gets one.
    return std::max(1, util / (m_golpe + 2));
}

int RejillaEmojis::anchoCelda() const
{
    const int util = std::max(0, width() - 2 * kMargen);
    // Shares the spare width among the columns: in the same example 425 / 10 gives cells 42 wide,
    // and the 5 pixels left over stay at the right.
    return std::max(m_golpe + 2, util / columnas());
}

// Takes the width as an argument because heightForWidth asks about widths the widget does not have
// yet. With m_golpe 38, a first section of 23 emojis in 10 columns has its heading at 12, its
// cells from 36 and 3 rows, ending at 36 + 3 * 38 + 2 * 6 = 162; the next section starts at 174.
QList<RejillaEmojis::Colocada> RejillaEmojis::colocar(int ancho) const
{
    const int util = std::max(0, ancho - 2 * kMargen);
    const int cols = std::max(1, util / (m_golpe + 2));
    QList<Colocada> r;
    int y = kMargen;
    for (int i = 0; i < m_secciones.size(); ++i) {
        if (i > 0)
            y += kEntreSecciones;
        Colocada c;
        if (m_secciones[i].titulo.isEmpty()) {
            // The value -1 marks a section without a heading, as in search results; cabecera and
            // paintEvent test for it.
            c.yCabecera = -1;
        } else {
            c.yCabecera = y;
            y += kAltoCabecera + kBajoCabecera;
        }
        c.yRejilla = y;
        // Rounds up, so a partly filled last row still counts: (23 + 9) / 10 is 3.
        c.filas = int((m_secciones[i].emojis.size() + cols - 1) / cols);
        y += c.filas * m_golpe + std::max(0, c.filas - 1) * kEntreFilas;
        r << c;
    }
    return r;
}

int RejillaEmojis::heightForWidth(int ancho) const
{
    const QList<Colocada> c = colocar(ancho);
    if (c.isEmpty())
        return 2 * kMargen;
    const Colocada &u = c.last();
    // The bottom of the last section plus the margin, using the same row sum as colocar; the two
    // must change together or the end of the grid would be cut off or padded.
    return u.yRejilla + u.filas * m_golpe + std::max(0, u.filas - 1) * kEntreFilas + kMargen;
}

QSize RejillaEmojis::sizeHint() const
{
    // Asks for room for ten columns at least, or the present width if that is larger.
    const int w = std::max(width(), 10 * (m_golpe + 2) + 2 * kMargen);
    return {w, heightForWidth(w)};
}

QSize RejillaEmojis::minimumSizeHint() const { return {m_golpe + 2 + 2 * kMargen, heightForWidth(width())}; }

QRect RejillaEmojis::cabecera(int seccion) const
{
    if (seccion < 0 || seccion >= m_colocadas.size() || m_colocadas[seccion].yCabecera < 0)
        return {};
    return {kMargen, m_colocadas[seccion].yCabecera, width() - 2 * kMargen, kAltoCabecera};
}

QRect RejillaEmojis::celda(int seccion, int i) const
{
    if (seccion < 0 || seccion >= m_colocadas.size() || i < 0 || i >= m_secciones[seccion].emojis.size())
        return {};
    const int cols = columnas();
    const int w = anchoCelda();
    const int fila = i / cols, col = i % cols;
    // Centres the square in its wider column: 42 against 38 leaves 2 pixels on each side.
    const int x = kMargen + col * w + (w - m_golpe) / 2;
    const int y = m_colocadas[seccion].yRejilla + fila * (m_golpe + kEntreFilas);
    return {x, y, m_golpe, m_golpe};
}

// The inverse of celda: division gives the row and column, then celda confirms that the point is
// inside the square. A point 40 pixels into a section with m_golpe 38 divides to row 0 but lies in
// the gap below it, so the result is empty.
QString RejillaEmojis::emojiEn(const QPoint &p) const
{
    const int cols = columnas();
    const int w = anchoCelda();
    for (int s = 0; s < m_colocadas.size(); ++s) {
        const Colocada &c = m_colocadas[s];
        const int alto = c.filas * m_golpe + std::max(0, c.filas - 1) * kEntreFilas;
        if (p.y() < c.yRejilla || p.y() >= c.yRejilla + alto)
            continue;
        const int fila = (p.y() - c.yRejilla) / (m_golpe + kEntreFilas);
        const int col = (p.x() - kMargen) / w;
        // The left margin needs its own test because integer division rounds towards zero: -5 / 42
        // is 0 and would pass for the first column.
        if (p.x() < kMargen || col >= cols)
            return {};
        const int i = fila * cols + col;
        if (i < m_secciones[s].emojis.size() && celda(s, i).contains(p))
            return m_secciones[s].emojis[i];
        return {};
    }
    return {};
}

const QPixmap &RejillaEmojis::imagen(const QString &emoji)
{
    const qreal dpr = devicePixelRatioF();
    // Pictures drawn for another screen scale would look blurred or oversized, so moving to such a
    // screen empties the cache. This also ends the references returned earlier; use each one
    // before the next call.
    if (dpr != m_dprImagenes) {
        m_imagenes.clear();
        m_dprImagenes = dpr;
    }
    auto it = m_imagenes.find(emoji);
    if (it != m_imagenes.end())
        return *it;
    // The pixmap has physical pixels, 76 a side for m_golpe 38 at scale 2; once the ratio is set,
    // drawing uses logical units and the rectangle below stays 38.
    QPixmap px(QSize(m_golpe, m_golpe) * dpr);
    px.setDevicePixelRatio(dpr);
    px.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before this
        // is copied into the cache.
        QPainter p(&px);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The colour emoji font first, so no monochrome glyph of the interface's fallbacks wins.
        QFont f = taFuente(TaEstilo::titulo2);
        f.setFamilies({QStringLiteral("Noto Color Emoji"), taFamiliaInterfaz()});
        f.setPixelSize(std::max(8, m_golpe * 3 / 5));
        p.setFont(f);
        p.setPen(TaColor::etiqueta().actual());
        p.drawText(QRect(0, 0, m_golpe, m_golpe), Qt::AlignCenter, emoji);
    }
    return *m_imagenes.insert(emoji, px);
}

void RejillaEmojis::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect zona = e->rect();
    const int cols = columnas();
    QFont fCab = taFuente(TaEstilo::leyenda1);
    fCab.setPixelSize(11);
    fCab.setWeight(QFont::Bold);
    fCab.setLetterSpacing(QFont::AbsoluteSpacing, 0.12);
    const QColor gris = TaColor::etiqueta3().actual();
    for (int s = 0; s < m_colocadas.size(); ++s) {
        const Colocada &c = m_colocadas[s];
        const Seccion &sec = m_secciones[s];
        if (c.yCabecera >= 0) {
            const QRect r = cabecera(s);
            if (r.intersects(zona)) {
                p.setPen(gris);
                QFont fi = TaIconos::fuente(12, true);
                p.setFont(fi);
                const QRect ri(r.x(), r.y(), 16, r.height());
                p.drawText(ri, Qt::AlignVCenter | Qt::AlignLeft, TaIconos::glifo(sec.simbolo));
                p.setFont(fCab);
                p.drawText(r.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, sec.titulo);
            }
        }
        const int paso = m_golpe + kEntreFilas;
        // Visits only the rows the dirty area can touch. With cells from 36 and a step of 44, an
        // area from 100 to 150 gives rows 1 to 2. For a section just below the area the division
        // can still round to row 0, which the intersects test discards.
        const int desde = std::max(0, (zona.top() - c.yRejilla) / paso);
        const int hasta = std::min(c.filas - 1, (zona.bottom() - c.yRejilla) / paso);
        for (int fila = desde; fila <= hasta; ++fila)
            for (int col = 0; col < cols; ++col) {
                const int i = fila * cols + col;
                if (i >= sec.emojis.size())
                    break;
                const QRect r = celda(s, i);
                if (!r.intersects(zona))
                    continue;
                const QString &emoji = sec.emojis[i];
                // The comparison is by emoji, not by cell, so one that appears in two sections is
                // highlighted in both.
                if (emoji == m_sobre) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(TaColor::relleno().actual());
                    p.drawRoundedRect(QRectF(r), 8, 8);
                }
                p.drawPixmap(r.topLeft(), imagen(emoji));
            }
    }
}

bool RejillaEmojis::event(QEvent *e)
{
    // The grid is a single widget, so the tooltip has to be worked out from the pointer's position
    // each time; over a gap the old one is hidden.
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const QString emoji = emojiEn(h->pos());
        if (emoji.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), QStringLiteral("Reaccionar con ") + emoji, this);
        return true;
    }
    return QWidget::event(e);
}

void RejillaEmojis::mouseMoveEvent(QMouseEvent *e)
{
    const QString emoji = emojiEn(e->position().toPoint());
    // Repaints only on passing to another emoji or to a gap, not on every pixel moved.
    if (emoji != m_sobre) {
        m_sobre = emoji;
        setCursor(emoji.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
}

void RejillaEmojis::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_pulsado = emojiEn(e->position().toPoint());
}

void RejillaEmojis::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QString emoji = emojiEn(e->position().toPoint());
    // A click counts only if press and release fall on the same emoji, so dragging away cancels
    // it. The press is cleared before the signal, whose receiver may close the sheet.
    const bool vale = !emoji.isEmpty() && emoji == m_pulsado;
    m_pulsado.clear();
    if (vale)
        emit elegido(emoji);
}

void RejillaEmojis::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    // No move event arrives once the pointer is outside, so the highlight is removed here.
    if (!m_sobre.isEmpty()) {
        m_sobre.clear();
        update();
    }
}

void RejillaEmojis::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // celda reads the columns from the current width but the section tops from m_colocadas; left
    // stale, the rows would be placed for another number of columns.
    m_colocadas = colocar(width());
}

// --- The sheet ---

HojaEmoji::HojaEmoji(std::function<void(QString)> onElegir, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaEmoji"), QStringLiteral("Reaccionar"), QString(), parent),
      m_onElegir(std::move(onElegir))
{
    soloCerrar();
    botonCancelar()->setObjectName(kCerrarEmoji);
    m_busqueda = new QLineEdit(this);
    m_busqueda->setObjectName(QStringLiteral("busqueda"));
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar emoji (en inglés)"));
    m_busqueda->setClearButtonEnabled(true);
    cuerpo()->addWidget(m_busqueda);

    m_rejilla = new RejillaEmojis(kGolpe);
    m_desplazable = new QScrollArea(this);
    m_desplazable->setObjectName(QStringLiteral("emojis"));
    // The grid takes the width of the viewport and grows downwards, which is why only vertical
    // scrolling is offered.
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the usable width, and with it the columns, between a
    // long and a short list of results.
    m_desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_desplazable->setWidget(m_rejilla);
    cuerpo()->addWidget(m_desplazable, 1);

    m_vacio = new QWidget(this);
    m_vacio->setObjectName(QStringLiteral("vacio"));
    auto *cv = new QVBoxLayout(m_vacio);
    cv->setContentsMargins(0, 20, 0, 0);
    auto *icono = new QLabel(TaIconos::glifo(QStringLiteral("magnifyingglass")), m_vacio);
    icono->setAlignment(Qt::AlignCenter);
    taEstilo(icono, TaEstilo::cuerpo, TaColor::etiqueta3());
    icono->setFont(TaIconos::fuente(36, true));
    m_sinResultados = new QLabel(m_vacio);
    m_sinResultados->setObjectName(QStringLiteral("sinResultados"));
    m_sinResultados->setAlignment(Qt::AlignCenter);
    m_sinResultados->setWordWrap(true);
    // The label repeats what the user typed, so tags in it must be shown as written and not
    // interpreted.
    m_sinResultados->setTextFormat(Qt::PlainText);
    taEstilo(m_sinResultados, TaEstilo::encabezado);
    auto *detalle = new QLabel(QStringLiteral("Revisa la ortografía o prueba otra búsqueda."), m_vacio);
    detalle->setAlignment(Qt::AlignCenter);
    taEstilo(detalle, TaEstilo::leyenda2, TaColor::etiqueta2());
    cv->addWidget(icono);
    cv->addWidget(m_sinResultados);
    cv->addWidget(detalle);
    cv->addStretch(1);
    m_vacio->hide();
    // The empty notice and the scroll area have the same stretch and buscar shows one at a time,
    // so either fills the space under the search field.
    cuerpo()->addWidget(m_vacio, 1);

    connect(m_busqueda, &QLineEdit::textChanged, this, &HojaEmoji::buscar);
    connect(m_rejilla, &RejillaEmojis::elegido, this, &HojaEmoji::elegir);
    // Fills the grid for the first time; it must come after all the widgets exist, because buscar
    // touches the grid, the notice and the scroll bar.
    buscar(QString());
    taHoja(this, TaHoja::grande);
}

void HojaEmoji::buscar(const QString &texto)
{
    QList<RejillaEmojis::Seccion> secciones;
    if (texto.isEmpty()) {
        m_contenido = QStringLiteral("navegar");
        secciones << RejillaEmojis::Seccion{QStringLiteral("Los de siempre"), QStringLiteral("clock"), TaEmojis::rapidos()};
        for (const TaGrupoEmoji &g : TaEmojis::grupos())
            secciones << RejillaEmojis::Seccion{g.id, g.simbolo, g.emojis};
    } else {
        const QStringList r = TaEmojis::resultados(texto);
        m_contenido = r.isEmpty() ? QStringLiteral("sinResultados") : QStringLiteral("resultados");
        // Results go in one section without title or symbol, so no heading is drawn; with no
        // results the grid receives an empty list and drops its old cells.
        if (!r.isEmpty())
            secciones << RejillaEmojis::Seccion{QString(), QString(), r};
    }
    m_rejilla->fijar(std::move(secciones));
    const bool vacio = m_contenido == QLatin1String("sinResultados");
    m_sinResultados->setText(vacio ? QStringLiteral("Sin resultados para «%1»").arg(texto) : QString());
    m_vacio->setVisible(vacio);
    m_desplazable->setVisible(!vacio);
    // Otherwise the new content would open at the scroll position of the previous one.
    m_desplazable->verticalScrollBar()->setValue(0);
}

void HojaEmoji::elegir(const QString &emoji)
{
    if (emoji.isEmpty())
        return;
    // The callback may be absent; when present it runs before the sheet is accepted, so the choice
    // is already delivered when the dialog finishes.
    if (m_onElegir)
        m_onElegir(emoji);
    accept();
}
