/*
 * Builds, measures and paints the small controls that the work editors' forms are made of.
 * MarcoEditorTrabajo::reconstruir uses the two focus helpers as a pair: the name is read while the
 * old groups still exist, and the focus goes back once the new ones are in the body. That works
 * only while a control keeps the same object name from one build to the next. The painted controls
 * resolve their colours in paintEvent, so a repaint is enough to pick up another appearance.
 * Choices and keys go out through callbacks; nothing here writes to an editor's draft.
 */
#include "work/editores/PiezasEditor.h"

#include "work/kit/FilasTrabajo.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QButtonGroup>
#include <QPushButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>
#include <QTextLayout>
#include <QStyleOptionComboBox>

namespace {

// Sees the field's events before the field does. One press of Return can arrive twice: first as
// ShortcutOverride, which asks whether the focused widget wants the key, then as KeyPress. Both
// have to be handled, since claiming the first is what makes Qt deliver the second to the field
// instead of firing a shortcut.
class FiltroIntro : public QObject {
public:
    // The field is the filter's parent, so the filter lives exactly as long as the field and needs
    // no removal.
    FiltroIntro(QObject *dueno, std::function<void()> alIntro) : QObject(dueno), m_alIntro(std::move(alIntro)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const bool override = e->type() == QEvent::ShortcutOverride;
        if (!override && e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Key_Return is the main key and Key_Enter the keypad's; every other key passes through
        // untouched.
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if (override) {
            e->accept();   // the field takes the key: the sheet's shortcut does not fire
            return true;
        }
        // With a callback the key is consumed here and the field never sees it. Without one, false
        // lets the field act on it.
        if (m_alIntro) {
            m_alIntro();
            return true;
        }
        (void)o;
        return false;
    }

private:
    std::function<void()> m_alIntro;
};

} // namespace

QString nombreDelFoco(QWidget *raiz)
{
    QWidget *f = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, so focus on `raiz`, like focus in another
    // window, gives an empty name.
    if (!f || !raiz->isAncestorOf(f))
        return {};
    return f->objectName();
}

// `nombre` must not be empty, because findChild takes a null name as matching any child;
// reconstruir checks this before calling. When several widgets share the name, one match gets the
// focus.
void devolverFoco(QWidget *raiz, const QString &nombre)
{
    if (QWidget *w = raiz->findChild<QWidget *>(nombre))
        w->setFocus(Qt::OtherFocusReason);
}

void retenerIntro(QWidget *campo, std::function<void()> alIntro)
{
    campo->installEventFilter(new FiltroIntro(campo, std::move(alIntro)));
}

QWidget *natural(QWidget *w)
{
    // Maximum makes the size hint the upper limit: a layout may squeeze the widget but not stretch
    // it. The height stays fixed at the hint.
    w->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return w;
}

GrupoTrabajo *grupoEditor(const QString &titulo, const QString &icono, const TaColor &color, std::optional<QString> pie,
                          const QString &nombre)
{
    auto *g = new GrupoTrabajo(
        {.titulo = titulo, .icono = icono, .color = color, .pie = std::move(pie), .insetSeparador = 42.24});
    g->setObjectName(nombre);
    return g;
}

// Measures the items present at the time of the call, so it has to run after the texts, icons and
// font are set; items added later do not widen anything.
void comboSinCortes(QComboBox *combo)
{
    QAbstractItemView *lista = combo->view();
    // Room for the scroll bar is reserved even if the list does not show one, so its appearance
    // does not cut the texts.
    const int margen = lista->frameWidth() * 2 + (lista->verticalScrollBar() ? lista->verticalScrollBar()->sizeHint().width() : 0);
    lista->setMinimumWidth(lista->sizeHintForColumn(0) + margen);
    // The texts measured as they are laid out and painted (an emoji's advance by the font's
    // metrics can be narrower), with room past the widest.
    int texto = 0;
    for (int i = 0; i < combo->count(); ++i) {
        QTextLayout capa(combo->itemText(i), combo->font());
        capa.beginLayout();
        // No line width is set, so the text is not wrapped and naturalTextWidth gives its full
        // extent.
        const QTextLine linea = capa.createLine();
        capa.endLayout();
        // The icon's width plus a 4 px gap: a 16 px icon adds 20 to its item's text.
        const int icono = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
        texto = std::max(texto, int(std::ceil(linea.naturalTextWidth())) + icono);
    }
    QStyleOptionComboBox o;
    o.initFrom(combo);
    // The style adds its own frame and arrow around the text size, so only the content is measured
    // here.
    const QSize caja =
        combo->style()->sizeFromContents(QStyle::CT_ComboBox, &o, QSize(texto + 6, combo->fontMetrics().height()), combo);
    combo->setMinimumWidth(std::max(combo->sizeHint().width(), caja.width()));
}

FondoRedondeado::FondoRedondeado(const TaColor &fondo, int radio, QWidget *contenido, QWidget *parent)
    : QWidget(parent), m_fondo(fondo), m_radio(radio)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(6, 3, 6, 3);
    contenido->setParent(this);
    h->addWidget(contenido);
    // A scroll area paints its background through its viewport, so both must stop filling or they
    // would cover the rounded box.
    if (auto *v = qobject_cast<QAbstractScrollArea *>(contenido)) {
        v->viewport()->setAutoFillBackground(false);
        v->setAutoFillBackground(false);
    }
    contenido->setAttribute(Qt::WA_TranslucentBackground);
    taSeguirTema(this);
}

void FondoRedondeado::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintarRedondeadoConBorde(p, size(), m_radio, m_fondo.actual(), TaColor::separador().actual());
}

TextoEditor::TextoEditor(const QString &texto, TaEstilo estilo, std::optional<TaColor> color, QWidget *parent)
    : QWidget(parent), m_texto(texto), m_estilo(estilo), m_color(std::move(color))
{
    setAccessibleName(texto);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    taSeguirTema(this);
}

TextoEditor::~TextoEditor() = default;

// Size queries and painting share this small cache, keyed by the width left inside the margins:
// 300 with margins of 10 each side is looked up as 280. It holds at most four entries and drops
// the oldest added, even if it was used recently. The lower bound of 1 covers margins wider than
// the widget.
std::shared_ptr<const TaTextoDispuesto> TextoEditor::dispuesto(int ancho) const
{
    const QMargins m = contentsMargins();
    const int util = std::max(1, ancho - m.left() - m.right());
    for (const auto &[w, d] : m_hechos)
        if (w == util)
            return d;
    auto d = TaTextoDispuesto::disponer(m_texto, taFuente(m_estilo), util);
    if (m_hechos.size() >= 4)
        m_hechos.removeFirst();
    m_hechos.append({util, d});
    return d;
}

int TextoEditor::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    return int(std::ceil(dispuesto(ancho)->tamano().height())) + m.top() + m.bottom();
}

QSize TextoEditor::sizeHint() const
{
    // As a word-wrapped label: its one line, up to a readable width.
    const QMargins m = contentsMargins();
    // Laid out at a width of about a million pixels, the text does not wrap, which gives its
    // one-line width. A 200 px text without margins hints 200; a 700 px one hints 480 and the
    // height it takes when wrapped there.
    const int natural = int(std::ceil(dispuesto(1 << 20)->tamano().width())) + m.left() + m.right();
    const int ancho = std::min(natural, 480);
    return {ancho, heightForWidth(ancho)};
}

QSize TextoEditor::minimumSizeHint() const
{
    // The height follows the current width, not the 40 px minimum; at 40 px a long text would wrap
    // into many lines and demand a very tall minimum.
    return {40, heightForWidth(std::max(40, width()))};
}

void TextoEditor::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::ContentsRectChange)
        m_hechos.clear();
}

void TextoEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen((m_color ? *m_color : taColorDe(m_estilo)).actual());
    p.setFont(taFuente(m_estilo));
    dispuesto(width())->pintar(p, contentsRect().topLeft());
}

BarraDesplazamientoEditor::BarraDesplazamientoEditor(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("barraEditor"));
    taSeguirTema(this);
}

void BarraDesplazamientoEditor::paintEvent(QPaintEvent *)
{
    QStyleOptionSlider o;
    initStyleOption(&o);
    const bool oscuro = TaApariencia::compartida().oscuro();
    const QColor lienzo = TaColor::lienzo().actual();
    // The thumb's grey, and darker while pressed or under the pointer, made opaque over the canvas.
    const auto sobreLienzo = [&](const QColor &c) {
        const double a = c.alphaF();
        return QColor::fromRgbF(float(c.redF() * a + lienzo.redF() * (1 - a)), float(c.greenF() * a + lienzo.greenF() * (1 - a)),
                                float(c.blueF() * a + lienzo.blueF() * (1 - a)));
    };
    const bool activo = isSliderDown() || underMouse();
    const QColor gris = sobreLienzo(oscuro ? QColor(255, 255, 255, activo ? 110 : 70) : QColor(0, 0, 0, activo ? 110 : 60));
    QPainter p(this);
    // With nothing to scroll the range is empty and no thumb is drawn.
    if (o.maximum > o.minimum) {
        const QRect r = style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, this);
        const int ancho = 6;
        // A 16 px wide slider at x 0 has its integer centre at 7, so the capsule starts at 5 and
        // leaves 5 px on each side. The height never drops below the width; at 6 by 6 the middle
        // vanishes and the two discs coincide as one dot.
        const QRect capsula(r.center().x() - ancho / 2 + 1, r.top() + 2, ancho, std::max(ancho, r.height() - 4));
        // The straight middle as one opaque rectangle, the round ends small antialiased discs.
        p.fillRect(capsula.adjusted(0, ancho / 2, 0, -ancho / 2), gris);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(gris);
        p.drawEllipse(QRectF(capsula.left(), capsula.top(), ancho, ancho));
        // QRect::bottom() is the last row inside, hence the + 1: a capsule from 102 with height 16
        // has bottom 117, and its lower disc spans 112 to 118.
        p.drawEllipse(QRectF(capsula.left(), capsula.bottom() + 1 - ancho, ancho, ancho));
    }
    // The step arrows where the style has them.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(sobreLienzo(oscuro ? QColor(255, 255, 255, 120) : QColor(0, 0, 0, 110)));
    for (const auto parte : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
        const QRect a = style()->subControlRect(QStyle::CC_ScrollBar, &o, parte, this);
        if (a.isEmpty())
            continue;
        const QPointF c = QRectF(a).center();
        // The sign flips the triangle: with -1 the tip lies 1.75 above the centre and the base
        // 1.75 below, so it points up; with 1 it points down.
        const double d = parte == QStyle::SC_ScrollBarSubLine ? -1 : 1;
        const QPointF punta[] = {{c.x() - 3.5, c.y() - 1.75 * d}, {c.x() + 3.5, c.y() - 1.75 * d}, {c.x(), c.y() + 1.75 * d}};
        p.drawPolygon(punta, 3);
    }
}

// The done state is separate from QAbstractButton's checked state: a click only emits the signal,
// and the mark changes when setHecha is called.
CheckSubtarea::CheckSubtarea(bool hecha, const TaColor &acento, QWidget *parent)
    : QAbstractButton(parent), m_hecha(hecha), m_acento(acento)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(hecha ? QStringLiteral("Hecha") : QStringLiteral("Pendiente"));
    setFixedSize(18, 18);
}

void CheckSubtarea::setHecha(bool hecha)
{
    m_hecha = hecha;
    setAccessibleName(hecha ? QStringLiteral("Hecha") : QStringLiteral("Pendiente"));
    update();
}

void CheckSubtarea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.5 pen falls outside the ellipse's path, so an inset of 0.75 keeps the ring
    // inside the 18 px square.
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (m_hecha) {
        const QColor c = taProfundizaParaBlanco(m_acento, 3).actual();
        p.setPen(QPen(c, 1.5));
        p.setBrush(c);
        p.drawEllipse(r);
        QFont f = TaIconos::fuente(11, true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("checkmark")));
    } else {
        p.setPen(QPen(TaColor::etiqueta3().actual(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
    }
}

BotonSegmento::BotonSegmento(const QString &texto, QWidget *parent) : QPushButton(texto, parent)
{
    setCheckable(true);
    // Inside a QDialog a push button is auto-default and would answer Return; this leaves that key
    // to the sheet's action.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    taSeguirTema(this);
}

void BotonSegmento::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool elegido = isChecked();
    const TaColor acento = TaColor::marca();
    p.setPen(Qt::NoPen);
    p.setBrush(elegido ? TaColor::tinte(acento).actual() : TaColor::relleno().actual());
    p.drawRoundedRect(r, 7, 7);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(acento.actual(), 1.5));
        // The ring's radius is the box's 7 less the 0.75 inset, which keeps both curves
        // concentric.
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 6.25, 6.25);
    }
    QFont f = font();
    f.setWeight(elegido ? QFont::DemiBold : QFont::Normal);
    p.setFont(f);
    p.setPen((elegido ? acento : TaColor::etiqueta()).actual());
    // Elided with the same weight it is painted in, since the chosen segment's DemiBold is wider;
    // 8 px are kept free.
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QFontMetrics(f).elidedText(text(), Qt::ElideRight, int(r.width()) - 8));
}

QWidget *segmentosEditor(const QList<std::pair<QString, QString>> &opciones, const QString &actual, const QString &nombre,
                         std::function<void(const QString &)> alElegir, bool habilitado)
{
    auto *w = new QWidget;
    w->setObjectName(nombre);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // A QButtonGroup is exclusive by default, so checking one segment unchecks the others. If
    // `actual` matches no option, the row starts with none checked.
    auto *grupo = new QButtonGroup(w);
    for (const auto &[valor, texto] : opciones) {
        auto *b = new BotonSegmento(texto);
        b->setObjectName(nombre + QLatin1Char('.') + valor);
        b->setChecked(valor == actual);
        grupo->addButton(b);
        h->addWidget(b, 1);
        // Uses clicked rather than toggled, so setChecked from code reports nothing. `actual` is
        // copied when the row is built, and the comparison is with that value.
        QObject::connect(b, &QPushButton::clicked, w, [alElegir, valor = valor, actual] {
            if (valor != actual && alElegir)
                alElegir(valor);
        });
    }
    w->setEnabled(habilitado);
    return w;
}
