#include "work/kit/TextoSeleccionable.h"

#include "theme/color/TaPinturaCopiada.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextBoundaryFinder>

#include <cmath>
#include <optional>

namespace {

// The heights kept for the last widths asked.
constexpr qsizetype kAnchosGuardados = 8;

// A text as a plain text document holds it: its line feeds end paragraphs, drawn as line breaks.
QString comoLineas(QString s)
{
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return s;
}

// A text's measures at the widths the layouts asked, shared by every such text of the process: a
// title shown again (a task seen before) is measured without shaping it. Bounded by entries and
// by the characters their keys hold (members write these texts): a full memo starts again.
struct ClaveMedida {
    QString texto;
    QString fuente;
    bool envuelve = false;
    double ancho = 0;
    friend bool operator==(const ClaveMedida &, const ClaveMedida &) = default;
};

size_t qHash(const ClaveMedida &c, size_t semilla = 0)
{
    return qHashMulti(semilla, c.texto, c.fuente, c.envuelve, c.ancho);
}

constexpr qsizetype kMedidasGuardadas = 2048;
constexpr qsizetype kCaracteresGuardados = 256 * 1024;

struct Medidas {
    QHash<ClaveMedida, std::pair<double, double>> datos;
    qsizetype caracteres = 0;
    std::optional<std::pair<double, double>> buscar(const ClaveMedida &c) const
    {
        if (const auto it = datos.constFind(c); it != datos.cend())
            return *it;
        return std::nullopt;
    }
    void poner(ClaveMedida c, std::pair<double, double> m)
    {
        if (datos.size() >= kMedidasGuardadas || caracteres + c.texto.size() > kCaracteresGuardados) {
            datos.clear();
            caracteres = 0;
        }
        caracteres += c.texto.size();
        datos.insert(std::move(c), m);
    }
};

Medidas &medidas()
{
    static Medidas m;
    return m;
}

template <class T> void poner(QByteArray &k, const T &v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    k.append(reinterpret_cast<const char *>(&v), qsizetype(sizeof v));
}

} // namespace

TextoSeleccionable::TextoSeleccionable(const QString &texto, QWidget *parent) : QLabel(texto, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // No focus policy: a QLabel that can take focus makes itself a text control and its document,
    // the very layouts this one saves. A click gives it focus itself (mousePressEvent), as a
    // QLabel selectable by the mouse takes it, and the keyboard then copies.
}

void TextoSeleccionable::olvidar()
{
    m_disposicion.reset();
    m_anchoDispuesto = -2;
    m_altos.clear();
    m_sugerido = m_minimo = QSize();
}

QTextLayout &TextoSeleccionable::disposicion() const
{
    Forma f{text(), font().key(), wordWrap(), int(alignment()), contentsMargins(), margin()};
    if (!m_disposicion || !(f == m_forma)) {
        const bool otroTexto = !m_disposicion || f.texto != m_forma.texto || f.fuente != m_forma.fuente ||
                               f.envuelve != m_forma.envuelve || f.alineacion != m_forma.alineacion;
        m_forma = std::move(f);
        m_altos.clear();
        m_sugerido = m_minimo = QSize();
        if (otroTexto) {
            m_disposicion = std::make_unique<QTextLayout>(comoLineas(m_forma.texto), font());
            QTextOption opcion;
            opcion.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
            opcion.setAlignment(alignment());
            m_disposicion->setTextOption(opcion);
            m_disposicion->setCacheEnabled(true);
            m_anchoDispuesto = -2;
            ++m_formas;
        }
    }
    return *m_disposicion;
}

std::pair<double, double> TextoSeleccionable::disponer(double ancho) const
{
    QTextLayout &l = disposicion();
    if (ancho == m_anchoDispuesto)
        return m_dispuesto;
    // Each layout shapes the text anew (QTextLayout::beginLayout forgets the glyphs).
    ++m_disposiciones;
    double y = 0, natural = 0;
    l.beginLayout();
    for (;;) {
        QTextLine linea = l.createLine();
        if (!linea.isValid())
            break;
        linea.setLineWidth(ancho);
        // A line that does not wrap and is wider than the room starts at the left, whatever the
        // alignment, as a document lays it out (a right-aligned value narrower than its text
        // shows its start).
        if (!wordWrap() && linea.naturalTextWidth() > ancho)
            linea.setLineWidth(linea.naturalTextWidth());
        linea.setPosition(QPointF(0, y));
        y += linea.height();
        natural = std::max(natural, linea.naturalTextWidth());
    }
    l.endLayout();
    m_anchoDispuesto = ancho;
    m_dispuesto = {y, natural};
    medidas().poner({m_forma.texto, m_forma.fuente, m_forma.envuelve, ancho}, m_dispuesto);
    return m_dispuesto;
}

std::pair<double, double> TextoSeleccionable::medir(double ancho) const
{
    (void)disposicion();
    if (ancho == m_anchoDispuesto)
        return m_dispuesto;
    if (const auto m = medidas().buscar({m_forma.texto, m_forma.fuente, m_forma.envuelve, ancho}))
        return *m;
    return disponer(ancho);
}

QSize TextoSeleccionable::medidaPara(int ancho) const
{
    // QLabel's measure of a text it holds in a document: the document at that width (its size the
    // width or its widest line, and its lines' heights), or without a width the document's own
    // choice (QTextDocument::adjustSize: 80 x's, then a width of a pleasing shape, then its widest
    // line), rounded up, with the margins around.
    const QMargins cm = contentsMargins();
    const int extra = 2 * margin();
    const auto tamano = [this](double w) {
        const auto [alto, natural] = medir(w);
        return QSizeF(std::max(w, natural), alto);
    };
    QSizeF t;
    if (ancho >= 0 && wordWrap()) {
        t = tamano(std::max(ancho - extra - cm.left() - cm.right(), 0));
    } else if (!wordWrap()) {
        const auto [alto, natural] = medir(QWIDGETSIZE_MAX);
        t = QSizeF(natural, alto);
    } else {
        const int tope = QFontMetrics(font()).horizontalAdvance(QLatin1Char('x')) * 80;
        int w = tope;
        t = tamano(w);
        if (t.width() != 0) {
            w = int(std::sqrt(5 * t.height() * t.width() / 3));
            t = tamano(std::min(w, tope));
            if (w * 3 < 5 * t.height()) {
                w = int(std::sqrt(2 * t.height() * t.width()));
                t = tamano(std::min(w, tope));
            }
        }
        t = tamano(medir(std::min(w, tope)).second);
    }
    // Without the least size, which the callers add (it may change after this is kept).
    return QSize(int(std::ceil(t.width())) + extra + cm.left() + cm.right(),
                 int(std::ceil(t.height())) + extra + cm.top() + cm.bottom());
}

QSize TextoSeleccionable::sizeHint() const
{
    ensurePolished();
    (void)disposicion();
    if (!m_sugerido.isValid())
        m_sugerido = medidaPara(-1);
    return m_sugerido.expandedTo(minimumSize());
}

QSize TextoSeleccionable::minimumSizeHint() const
{
    ensurePolished();
    (void)disposicion();
    if (!m_minimo.isValid()) {
        (void)sizeHint();
        // One line's height, its widest word's width (wrapping), no higher than the hint.
        m_minimo = QSize(medidaPara(0).width(), std::min(m_sugerido.height(), medidaPara(QWIDGETSIZE_MAX).height()));
    }
    return m_minimo.expandedTo(minimumSize());
}

int TextoSeleccionable::heightForWidth(int ancho) const
{
    (void)disposicion();
    if (const auto a = m_altos.constFind(ancho); a != m_altos.cend())
        return std::max(*a, minimumHeight());
    const int alto = medidaPara(ancho).height();
    if (m_altos.size() >= kAnchosGuardados)
        m_altos.clear();
    m_altos.insert(ancho, alto);
    return std::max(alto, minimumHeight());
}

void TextoSeleccionable::ponerTexto(const QString &texto)
{
    if (texto == text())
        return;
    m_inicio = m_fin = m_ancla = 0;
    setText(texto);
}

QString TextoSeleccionable::textoSeleccionado() const
{
    return text().mid(m_inicio, m_fin - m_inicio);
}

void TextoSeleccionable::seleccionar(int inicio, int fin)
{
    const int n = int(text().size());
    inicio = std::clamp(inicio, 0, n);
    fin = std::clamp(fin, 0, n);
    if (inicio > fin)
        std::swap(inicio, fin);
    if (inicio == m_inicio && fin == m_fin)
        return;
    m_inicio = inicio;
    m_fin = fin;
    update();
}

QRect TextoSeleccionable::rectanguloTexto() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

QPointF TextoSeleccionable::origen() const
{
    const QRect r = rectanguloTexto();
    const double alto = medir(r.width()).first;
    double y = 0;
    if (alignment() & Qt::AlignVCenter)
        y = std::max((r.height() - alto) / 2, 0.0);
    else if (alignment() & Qt::AlignBottom)
        y = std::max(r.height() - alto, 0.0);
    return QPointF(r.x(), r.y() + y);
}

void TextoSeleccionable::paintEvent(QPaintEvent *e)
{
    // The colours a QLabel gives its document: the label's text colour in the widget's colour
    // group, and the selection's in the active group while it has focus (the inactive one else).
    QStyleOption opcion;
    opcion.initFrom(this);
    const QPalette &pal = opcion.palette;
    const QColor tinta = isEnabled() ? pal.color(foregroundRole()) : pal.color(QPalette::Text);
    const QPalette::ColorGroup grupo = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const auto pintar = [&] {
        (void)disponer(rectanguloTexto().width());   // its lines at its width
        QPainter p(this);
        // Moved there and clipped as QLabel moves its document (drawn at the painter's origin, the
        // glyphs fall on the same pixels).
        const QRect r = QRectF(origen(), QSizeF(rectanguloTexto().size())).toAlignedRect();
        p.translate(r.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), r.size()));
        p.setPen(tinta);
        QList<QTextLayout::FormatRange> marcas;
        if (m_fin > m_inicio) {
            QTextLayout::FormatRange s;
            s.start = m_inicio;
            s.length = m_fin - m_inicio;
            s.format.setBackground(pal.brush(grupo, QPalette::Highlight));
            s.format.setForeground(pal.brush(grupo, QPalette::HighlightedText));
            if (style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &opcion, this))
                s.format.setProperty(QTextFormat::FullWidthSelection, true);
            marcas.append(s);
            // A document draws a selected paragraph's end as a bar a quarter of its line's height
            // wide after the line's text; here the paragraphs are lines of one layout, ending in
            // the line separator the line feed became.
            const QTextLayout &l = disposicion();
            for (int i = 0; i < l.lineCount(); ++i) {
                const QTextLine linea = l.lineAt(i);
                const int fin = linea.textStart() + linea.textLength() - 1;
                if (fin >= m_inicio && fin < m_fin && l.text().at(fin) == QChar::LineSeparator) {
                    const QRectF r = linea.naturalTextRect();
                    p.fillRect(QRectF(r.right(), r.top(), r.height() / 4, r.height()), s.format.background());
                }
            }
        }
        disposicion().draw(&p, QPointF(0, 0), marcas);
    };
    if (m_fin > m_inicio || text().isEmpty()) {
        pintar();
        return;
    }
    QByteArray clave;
    clave.reserve(96 + text().size() * 2);
    clave.append(reinterpret_cast<const char *>(text().constData()), text().size() * qsizetype(sizeof(QChar)));
    clave.append(font().key().toUtf8());
    poner(clave, tinta.rgba64());
    poner(clave, logicalDpiY());
    poner(clave, int(alignment()));
    poner(clave, wordWrap());
    poner(clave, size());
    poner(clave, contentsMargins().left());
    poner(clave, contentsMargins().top());
    poner(clave, margin());
    TaPinturaCopiada::pintar(*this, e, clave, pintar);
}

int TextoSeleccionable::posicionEn(QPoint p) const
{
    const QRect r = rectanguloTexto();
    (void)disponer(r.width());
    const QPointF o = origen();
    const QTextLayout &l = *m_disposicion;
    if (l.lineCount() == 0)
        return 0;
    const double y = p.y() - o.y();
    int i = 0;
    while (i + 1 < l.lineCount() && y >= l.lineAt(i).rect().bottom())
        ++i;
    if (y < 0)
        i = 0;
    return l.lineAt(i).xToCursor(p.x() - o.x());
}

void TextoSeleccionable::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(e);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int pos = posicionEn(e->position().toPoint());
    if (!(e->modifiers() & Qt::ShiftModifier))
        m_ancla = pos;
    m_arrastrando = true;
    m_porPalabras = false;
    seleccionar(m_ancla, pos);
    e->accept();
}

void TextoSeleccionable::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_arrastrando || !(e->buttons() & Qt::LeftButton)) {
        QLabel::mouseMoveEvent(e);
        return;
    }
    const int pos = posicionEn(e->position().toPoint());
    if (!m_porPalabras) {
        seleccionar(m_ancla, pos);
        return;
    }
    // After a double click the selection grows by whole words.
    QTextBoundaryFinder palabras(QTextBoundaryFinder::Word, text());
    palabras.setPosition(pos);
    int inicio = std::min(m_inicio, pos), fin = std::max(m_fin, pos);
    if (pos < m_ancla) {
        if (!palabras.isAtBoundary())
            inicio = std::max(0, int(palabras.toPreviousBoundary()));
        fin = std::max(fin, m_ancla);
    } else if (!palabras.isAtBoundary()) {
        fin = std::max(pos, int(palabras.toNextBoundary()));
    }
    seleccionar(inicio, fin);
}

void TextoSeleccionable::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_arrastrando) {
        QLabel::mouseReleaseEvent(e);
        return;
    }
    m_arrastrando = false;
    if (m_fin > m_inicio)
        copiar(true);
    e->accept();
}

void TextoSeleccionable::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(e);
        return;
    }
    const int pos = posicionEn(e->position().toPoint());
    QTextBoundaryFinder palabras(QTextBoundaryFinder::Word, text());
    palabras.setPosition(pos);
    int inicio = pos, fin = pos;
    if (!(palabras.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        inicio = std::max(0, int(palabras.toPreviousBoundary()));
    palabras.setPosition(pos);
    if (!(palabras.boundaryReasons() & QTextBoundaryFinder::EndOfItem) || pos == inicio)
        fin = std::max(pos, int(palabras.toNextBoundary()));
    m_ancla = inicio;
    m_arrastrando = true;
    m_porPalabras = true;
    seleccionar(inicio, fin);
    e->accept();
}

bool TextoSeleccionable::event(QEvent *e)
{
    // Its shortcuts before the window's, while it has focus.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->matches(QKeySequence::Copy) && m_fin > m_inicio) || k->matches(QKeySequence::SelectAll)) {
            e->accept();
            return true;
        }
    }
    return QLabel::event(e);
}

void TextoSeleccionable::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy) && m_fin > m_inicio) {
        copiar(false);
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        seleccionar(0, int(text().size()));
        copiar(true);
        return;
    }
    e->ignore();
}

void TextoSeleccionable::contextMenuEvent(QContextMenuEvent *e)
{
    // A selectable QLabel's menu, in Qt's own words (translated as the app's Qt is).
    QMenu menu(this);
    const auto conAtajo = [](const char *texto, QKeySequence::StandardKey atajo) {
        QString s = QCoreApplication::translate("QWidgetTextControl", texto);
        const QKeySequence k(atajo);
        if (!k.isEmpty())
            s += QLatin1Char('\t') + k.toString(QKeySequence::NativeText);
        return s;
    };
    QAction *copia = menu.addAction(conAtajo("&Copy", QKeySequence::Copy), this, [this] { copiar(false); });
    copia->setObjectName(QStringLiteral("edit-copy"));
    copia->setEnabled(m_fin > m_inicio);
    menu.addSeparator();
    QAction *todo = menu.addAction(conAtajo("Select All", QKeySequence::SelectAll), this, [this] {
        seleccionar(0, int(text().size()));
        copiar(true);
    });
    todo->setObjectName(QStringLiteral("select-all"));
    todo->setEnabled(!text().isEmpty());
    menu.exec(e->globalPos());
}

void TextoSeleccionable::copiar(bool seleccionX11) const
{
    QClipboard *c = QGuiApplication::clipboard();
    if (!c || m_fin <= m_inicio)
        return;
    if (!seleccionX11)
        c->setText(textoSeleccionado());
    else if (c->supportsSelection())
        c->setText(textoSeleccionado(), QClipboard::Selection);
}

void TextoSeleccionable::focusInEvent(QFocusEvent *e)
{
    // Not QLabel's: it would make the text control.
    QWidget::focusInEvent(e);
    if (m_fin > m_inicio)
        update();   // the selection in the active colours
}

void TextoSeleccionable::focusOutEvent(QFocusEvent *e)
{
    // As a selectable QLabel: the selection goes with the focus, but for a menu or another window.
    QWidget::focusOutEvent(e);
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        seleccionar(0, 0);
    else if (m_fin > m_inicio)
        update();
}

void TextoSeleccionable::changeEvent(QEvent *e)
{
    // Another font or style measures anew; another text is seen by its key at the next measure.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        olvidar();
    QLabel::changeEvent(e);
}
