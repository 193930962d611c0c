/*
 * Lays out the rows of the settings lists: icon and title label, value row, clickable action row
 * and section header with badge. The hard part is the value text, which plain QLabel can't cut
 * after several lines: ajustesCortarEnLineas breaks and elides it for a given font and width, and
 * AjustesTextoLineas keeps the full text beside the cut one that QLabel shows. A resize, a font
 * change or a new text leads to recortar, which takes the cut from a small cache shared with
 * heightForWidth. Optional texts that are missing or empty get no label at all.
 */
#include "settings/piezas/AjustesFilas.h"

#include "settings/piezas/AjustesAyudas.h"

#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaEtiquetaTexto.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaSimbolo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// The settings views' compact spacings (the design's 8 and 12 points scaled by 0.76).
constexpr int kEspacio8 = 6;    // 6.08
constexpr int kEspacio12 = 9;   // 9.12
// Left and right 12, top and bottom 5; the action row adds 2 more above and below.
constexpr QMargins kMargenFila(12, 5, 12, 5);

// The start of `texto` that `lineas` lines `ancho` pixels wide can show, never cutting a character.
QString hastaLoQueCabe(const QString &texto, double ancho, int lineas)
{
    // At one pixel or more per UTF-16 unit, a line of 200 pixels shows at most 200 units, so two
    // lines need at most 400. Very narrow or negative widths count as 64 units per line, so some
    // text is always left to lay out.
    const qsizetype tope = qsizetype(lineas) * std::max<qsizetype>(64, qsizetype(std::ceil(std::max(ancho, 0.0))));
    if (texto.size() <= tope)
        return texto;
    // The finder looks 64 units past the limit, so that a character lying across it is recognised
    // as one, without scanning the rest of a long text.
    const QStringView cerca = QStringView(texto).left(tope + 64);
    QTextBoundaryFinder grafemas(QTextBoundaryFinder::Grapheme, cerca.data(), int(cerca.size()));
    grafemas.setPosition(int(tope));
    // If position 400 falls between the halves of a surrogate pair, the cut goes back to 399 and
    // the whole character is left out.
    if (!grafemas.isAtBoundary())
        grafemas.toPreviousBoundary();
    return texto.left(std::max(0, int(grafemas.position())));
}

} // namespace

bool ajustesHayTexto(const std::optional<QString> &t)
{
    return t && !t->isEmpty();
}

TaColor ajustesColorEtiqueta(const TaColor &color, bool destructiva)
{
    return destructiva ? AjustesTono::rojo() : color;
}

// A disabled row isn't highlighted even with the pointer still over it.
bool ajustesFilaResaltada(bool hover, bool enfocado, bool habilitada)
{
    return (hover || enfocado) && habilitada;
}

// Lays the text out line by line at `ancho` and returns it with '\n' at the breaks, the last
// permitted line ending in "…" when text remains. Less than one line counts as one; a width of 0
// or below gives the text back whole, since nothing can be laid out yet.
QString ajustesCortarEnLineas(const QString &texto, const QFont &fuente, double ancho, int lineas)
{
    lineas = std::max(1, lineas);
    if (ancho <= 0 || texto.isEmpty())
        return texto;
    // Only what the lines can show is laid out (a glyph is at least a pixel wide): somebody's
    // 64 Ki value costs what a few lines do.
    QString t = hastaLoQueCabe(texto, ancho, lineas);
    // Remembers that text was dropped before the layout. Without it, a bounded text that fits
    // exactly would look complete and lose its "…".
    const bool acotado = t.size() < texto.size();
    // QTextLayout breaks a line at the Unicode line separator and not at '\n'. Both are a single
    // unit, so positions don't shift.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout disposicion(t, fuente);
    QTextOption op;
    // Breaks between words where possible, and inside a word only when it is wider than the line,
    // as with a long address or key.
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(op);
    QStringList salida;
    bool cortado = false;
    disposicion.beginLayout();
    for (int n = 0;; ++n) {
        QTextLine linea = disposicion.createLine();
        if (!linea.isValid())
            break;
        linea.setLineWidth(ancho);
        const int fin = linea.textStart() + linea.textLength();
        if (n == lineas - 1 && (fin < t.size() || acotado)) {
            // The last line allowed: what is left, on one line, cut at the end.
            const QFontMetricsF fm(fuente);
            QString resto = t.mid(linea.textStart());
            resto.replace(QChar::LineSeparator, QLatin1Char(' '));
            // The rest is elided as a whole, not just this line's part, so the line is filled to
            // its end: with "tres" on the last line and "cuatro" left over, it may show "tres
            // cua…".
            QString ultima = fm.elidedText(resto, Qt::ElideRight, ancho);
            if (!ultima.endsWith(QChar(0x2026))) {
                // The rest fits on the line (it was broken there): the line's own text and "…".
                QString propia = t.mid(linea.textStart(), linea.textLength()).trimmed();
                propia.remove(QChar::LineSeparator);
                ultima = fm.elidedText(propia + QChar(0x2026), Qt::ElideRight, ancho);
            }
            salida << ultima;
            cortado = true;
            break;
        }
        QString pieza = t.mid(linea.textStart(), linea.textLength());
        // The line's range can include the separator that ended it. Left in, it would add a second
        // break when the pieces are joined.
        while (!pieza.isEmpty() && (pieza.back() == QChar::LineSeparator || pieza.back().isSpace()))
            pieza.chop(1);
        salida << pieza;
    }
    disposicion.endLayout();
    if (acotado && !cortado && !salida.isEmpty()) {
        // Narrower glyphs than a pixel (marks, joiners) left the bounded text short of the lines.
        salida.last() += QChar(0x2026);
        cortado = true;
    }
    // Broken onto lines (or cut) it is shown as laid out; on one line, as it is.
    return cortado || salida.size() > 1 ? salida.join(QLatin1Char('\n')) : texto;
}

// ---- icon square --------------------------------------------------------------------------------

AjustesIconoCuadro::AjustesIconoCuadro(const QString &sistema, const TaColor &color, double lado, QWidget *parent)
    : TaIconoCuadro(sistema, color, lado, TaIconoCuadroTono::solido, parent)
{
}

// ---- lines --------------------------------------------------------------------------------------

AjustesTextoLineas::AjustesTextoLineas(const QString &texto, int lineas, QWidget *parent)
    : QLabel(parent), m_texto(texto), m_lineas(std::max(1, lineas))
{
    // Values are shown literally; with automatic detection QLabel could read markup in one as rich
    // text.
    setTextFormat(Qt::PlainText);
    // The breaks come from the cut text, so QLabel must not wrap a second time by its own rules.
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QLabel::setText(m_texto);
}

void AjustesTextoLineas::setTextoCompleto(const QString &texto)
{
    if (texto == m_texto)
        return;
    m_texto = texto;
    // A cached cut is found by width and font alone, not by text, so after a change of text the
    // old entries would still match and show the previous value.
    for (Corte &c : m_cortes)
        c = {};
    recortar();
    // The size hint is computed from the full text, so the layout has to ask for it again.
    updateGeometry();
}

// Asks for the room the text would take with its own line breaks and no wrapping, up to the
// permitted lines. "ab\nabcd\nabcdefgh" with two lines is as wide as "abcd" plus 2, and two lines
// high. It uses the full text and not the cut one, or a row narrowed once would never ask for its
// width back.
QSize AjustesTextoLineas::sizeHint() const
{
    const QFontMetrics fm(font());
    // The widest of the lines it may take (each measured up to what a wide row shows).
    int ancho = 0;
    const QStringList partes = m_texto.split(QLatin1Char('\n'));
    const int n = std::min(m_lineas, int(partes.size()));
    for (int i = 0; i < n; ++i)
        ancho = std::max(ancho, fm.horizontalAdvance(hastaLoQueCabe(partes[i], 1024, 1)));
    return {ancho + 2, fm.lineSpacing() * std::max(1, n)};
}

// Low on purpose: the layout may squeeze a long value down to a few letters and "…" instead of
// widening the whole row.
QSize AjustesTextoLineas::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("MMM…")), fm.lineSpacing()};
}

int AjustesTextoLineas::heightForWidth(int ancho) const
{
    const QString cortado = cortadoA(ancho);
    const int n = int(cortado.count(QLatin1Char('\n'))) + 1;
    // The bound matters for a width of 0, where the text comes back uncut with all its own line
    // breaks.
    return QFontMetrics(font()).lineSpacing() * std::min(n, m_lineas);
}

// Layouts ask for the same few widths again and again, so recent cuts are kept with the width and
// font they were made for. On a miss the slots are overwritten in turn, the index wrapping at the
// end of the array; a hit doesn't change that order.
QString AjustesTextoLineas::cortadoA(int ancho) const
{
    const QFont f = font();
    for (const Corte &c : m_cortes)
        if (c.ancho == ancho && c.fuente == f)
            return c.texto;
    Corte &c = m_cortes[m_siguienteCorte];
    m_siguienteCorte = (m_siguienteCorte + 1) % int(std::size(m_cortes));
    c = {ancho, f, ajustesCortarEnLineas(m_texto, f, ancho, m_lineas)};
    return c.texto;
}

void AjustesTextoLineas::recortar()
{
    const QString visible = cortadoA(width());
    // QLabel::setText asks for a new layout, which can bring another resize. Setting only a text
    // that differs ends that circle.
    if (visible != text())
        QLabel::setText(visible);
    // The tooltip carries the whole value, including what the cut leaves out.
    setToolTip(m_texto);
}

void AjustesTextoLineas::resizeEvent(QResizeEvent *evento)
{
    QLabel::resizeEvent(evento);
    recortar();
}

void AjustesTextoLineas::changeEvent(QEvent *evento)
{
    QLabel::changeEvent(evento);
    // Cuts made for the former font need no clearing: the font is part of the key, so they just
    // stop matching.
    if (evento->type() == QEvent::FontChange)
        recortar();
}

void AjustesTextoLineas::setSeleccionable(bool si)
{
    m_seleccionable = si;
    taSeleccionableAlAsomar(this, si ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

// Copies m_texto, the full value. QLabel's own menu works on the text it shows, which may hold
// added line breaks and "…".
void AjustesTextoLineas::contextMenuEvent(QContextMenuEvent *evento)
{
    if (!m_seleccionable)
        return QLabel::contextMenuEvent(evento);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copiar"), this, [this] {
        QClipboard *c = QApplication::clipboard();
        c->clear();
        c->setText(m_texto);
    });
    menu.exec(evento->globalPos());
}

// ---- label --------------------------------------------------------------------------------------

AjustesEtiqueta::AjustesEtiqueta(const QString &icono, const TaColor &color, const QString &titulo,
                                 const std::optional<QString> &subtitulo, bool destructiva, QWidget *parent)
    : QWidget(parent), m_destructiva(destructiva)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(kEspacio12);
    // A destructive label turns both the square and the title red, whatever `color` was passed.
    m_cuadro = new AjustesIconoCuadro(icono, ajustesColorEtiqueta(color, destructiva), 22, this);
    fila->addWidget(m_cuadro, 0, Qt::AlignVCenter);
    auto *textos = new QVBoxLayout;
    textos->setContentsMargins(0, 0, 0, 0);
    textos->setSpacing(1);
    // Measured once for the process (TaEtiquetaTexto): a pane's rows say what the last pane's
    // said, and a wrapping QLabel shaped its text again for every width the form's layouts tried.
    m_titulo = new TaEtiquetaTexto(titulo, this);
    m_titulo->setObjectName(QStringLiteral("tituloFila"));
    m_titulo->setTextFormat(Qt::PlainText);
    taEstilo(m_titulo, TaEstilo::cuerpo, destructiva ? AjustesTono::rojo() : AjustesTono::etiqueta());
    textos->addWidget(m_titulo);
    if (ajustesHayTexto(subtitulo)) {
        m_subtitulo = new TaEtiquetaTexto(*subtitulo, this);
        m_subtitulo->setObjectName(QStringLiteral("subtituloFila"));
        m_subtitulo->setTextFormat(Qt::PlainText);
        m_subtitulo->setWordWrap(true);
        taEstilo(m_subtitulo, TaEstilo::subencabezado, AjustesTono::etiqueta2());
        textos->addWidget(m_subtitulo);
    }
    fila->addLayout(textos, 1);
    // Title and subtitle are read as one phrase: "Idioma" and "Español" give "Idioma, Español".
    // Without a subtitle there is no trailing comma.
    setAccessibleName(ajustesHayTexto(subtitulo) ? titulo + QStringLiteral(", ") + *subtitulo : titulo);
}

// ---- value row ----------------------------------------------------------------------------------

AjustesFilaValor::AjustesFilaValor(const QString &icono, const TaColor &color, const QString &titulo,
                                   const std::optional<QString> &subtitulo, const QString &valor, int lineas,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filaValor"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(kMargenFila);
    fila->setSpacing(kEspacio8);
    m_etiqueta = new AjustesEtiqueta(icono, color, titulo, subtitulo, false, this);
    // The label has the stretch and the value has none, so spare width goes to the label and the
    // value stays against the right edge.
    fila->addWidget(m_etiqueta, 1);
    m_valor = new AjustesTextoLineas(valor, lineas, this);
    m_valor->setObjectName(QStringLiteral("valorFila"));
    m_valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_valor->setSeleccionable(true);
    m_valor->setToolTip(valor);
    taEstilo(m_valor, TaEstilo::llamada, AjustesTono::etiqueta2());
    fila->addWidget(m_valor, 0);
}

void AjustesFilaValor::setValor(const QString &valor)
{
    // Goes through setTextoCompleto because the full text must change too; with only the shown
    // text replaced, the next resize would bring the old value back.
    m_valor->setTextoCompleto(valor);
    m_valor->setToolTip(valor);
}

// ---- action row ---------------------------------------------------------------------------------

AjustesFilaAccion::AjustesFilaAccion(const QString &icono, const TaColor &color, const QString &titulo,
                                     const std::optional<QString> &subtitulo, const std::optional<QString> &valor,
                                     bool destructiva, bool chevron, std::function<void()> accion, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("filaAccion"));
    // The title is drawn by the label and not by the button: paintEvent paints just the highlight,
    // so this text doesn't appear twice.
    setText(titulo);
    setAccessibleName(titulo);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(kMargenFila.left(), kMargenFila.top() + 2, kMargenFila.right(), kMargenFila.bottom() + 2);
    fila->setSpacing(kEspacio8);
    m_etiqueta = new AjustesEtiqueta(icono, color, titulo, subtitulo, destructiva, this);
    // The children let mouse events through, here and for value and chevron below, so a press
    // anywhere on the row reaches the button itself.
    m_etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(m_etiqueta, 1);
    if (ajustesHayTexto(valor)) {
        m_valor = new QLabel(*valor, this);
        m_valor->setObjectName(QStringLiteral("valorFila"));
        m_valor->setTextFormat(Qt::PlainText);
        m_valor->setAttribute(Qt::WA_TransparentForMouseEvents);
        taEstilo(m_valor, TaEstilo::llamada, AjustesTono::etiqueta2());
        fila->addWidget(m_valor);
    }
    if (chevron) {
        m_chevron = new TaSimbolo(QStringLiteral("chevron.right"), 11, AjustesTono::etiqueta3(), this);
        m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila->addWidget(m_chevron);
    }
    // With no action the row still emits clicked for others to connect to, and no empty function
    // gets called.
    if (accion)
        connect(this, &QAbstractButton::clicked, this, [accion = std::move(accion)] { accion(); });
    taSeguirTema(this);
    // A row created under a disabled parent is disabled from the start, so the opacity is set here
    // and not only on a later change.
    ponerOpacidad();
}

void AjustesFilaAccion::ponerOpacidad()
{
    // Disabled: the whole row (highlight, label, value, chevron) at 45 %.
    if (isEnabled()) {
        setGraphicsEffect(nullptr);
        return;
    }
    // setGraphicsEffect takes ownership and deletes the effect set before, so repeated changes
    // don't pile effects up. It acts on the children as well, which is why none of them is dimmed
    // on its own.
    auto *efecto = new QGraphicsOpacityEffect(this);
    efecto->setOpacity(opacidad());
    setGraphicsEffect(efecto);
}

// Only the background is painted here; label, value and chevron are child widgets and are drawn
// over it afterwards.
void AjustesFilaAccion::paintEvent(QPaintEvent *)
{
    if (!resaltada())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(TaPintura::redondeado(QRectF(rect()), 6.08), AjustesTono::relleno().actual());
}

void AjustesFilaAccion::enterEvent(QEnterEvent *evento)
{
    QAbstractButton::enterEvent(evento);
    m_hover = true;
    update();
}

void AjustesFilaAccion::leaveEvent(QEvent *evento)
{
    QAbstractButton::leaveEvent(evento);
    m_hover = false;
    update();
}

void AjustesFilaAccion::focusInEvent(QFocusEvent *evento)
{
    QAbstractButton::focusInEvent(evento);
    update();
}

void AjustesFilaAccion::focusOutEvent(QFocusEvent *evento)
{
    QAbstractButton::focusOutEvent(evento);
    update();
}

void AjustesFilaAccion::keyPressEvent(QKeyEvent *evento)
{
    // QAbstractButton presses itself on Space but leaves Return and Enter alone. click() emits the
    // same clicked as the mouse does, so the action runs by one path; a disabled row hands the key
    // to the base class.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && isEnabled()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(evento);
}

void AjustesFilaAccion::changeEvent(QEvent *evento)
{
    QAbstractButton::changeEvent(evento);
    // Qt also sends this event when an ancestor is enabled or disabled, so the row follows the
    // state of its whole section.
    if (evento->type() == QEvent::EnabledChange) {
        ponerOpacidad();
        update();
    }
}

// ---- section header -----------------------------------------------------------------------------

AjustesCabeceraSeccion::AjustesCabeceraSeccion(const QString &texto, const std::optional<QString> &cola, int badge,
                                               const TaColor &badgeColor, QWidget *parent)
    : QWidget(parent), m_badgeColor(badgeColor)
{
    setObjectName(QStringLiteral("cabeceraSeccion"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(12, 0, 12, 0);
    fila->setSpacing(kEspacio8);
    m_titulo = new QLabel(texto, this);
    m_titulo->setObjectName(QStringLiteral("tituloSeccion"));
    m_titulo->setTextFormat(Qt::PlainText);
    taEstilo(m_titulo, TaEstilo::seccion, AjustesTono::etiqueta3());
    fila->addWidget(m_titulo);
    // Keeps title and badge together on the left and pushes the tail text to the right edge.
    fila->addStretch(1);
    if (ajustesHayTexto(cola)) {
        m_cola = new QLabel(*cola, this);
        m_cola->setObjectName(QStringLiteral("colaSeccion"));
        m_cola->setTextFormat(Qt::PlainText);
        taEstilo(m_cola, TaEstilo::nota, AjustesTono::etiqueta3());
        fila->addWidget(m_cola);
    }
    // Comes after the layout is filled, because setBadge inserts at index 1, right behind the
    // title and before the stretch.
    setBadge(badge);
}

// The number is written as the user's locale groups it, so 1234 may read "1,234" or "1.234". Zero
// or less gives an empty text.
QString AjustesCabeceraSeccion::textoBadge(int n)
{
    return n < 1 ? QString() : QLocale().toString(n);
}

void AjustesCabeceraSeccion::setBadge(int n)
{
    // Negative counts become 0, so going from 0 to -3 changes nothing.
    n = std::max(0, n);
    // Skips the work only when the count is the same and the badge's presence agrees with it: none
    // at 0, one above 0.
    if (n == m_cuenta && (n == 0) == (m_badge == nullptr))
        return;
    m_cuenta = n;
    // The pill is made anew for each count. Deleting a widget also takes it out of its layout, so
    // the new one finds index 1 free again; deleting null does nothing.
    delete m_badge;
    m_badge = nullptr;
    if (n < 1)
        return;
    m_badge = new TaPastilla(textoBadge(n), std::nullopt, m_badgeColor, TaPastillaTono::tinte, {}, std::nullopt, this);
    m_badge->setObjectName(QStringLiteral("badgeSeccion"));
    // The cast holds because the constructor installs a QHBoxLayout on this widget; changing that
    // layout's type would break it.
    static_cast<QHBoxLayout *>(layout())->insertWidget(1, m_badge);
}
