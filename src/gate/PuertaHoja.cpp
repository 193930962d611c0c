/*
 * Supplies the building blocks of the sheets: wrapped labels, bar buttons, grouped sections and
 * the dialog frame with its title bar and scrolling form. A subclass constructs the frame, adds
 * sections to the form and then calls terminar, which closes the form with a stretch and fixes the
 * size. Rows handed to a section become children of its group, and the group draws the surface and
 * the hairlines from the order of those children. The frame also decides what Return and
 * cancelling do, through the principal button and the busy flag.
 */
#include "gate/PuertaHoja.h"

#include "theme/color/TaLienzo.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

// Wrapping lets long sentences grow downwards instead of widening the sheet. With nullopt the
// colour is left to taEtiqueta.
QLabel *puertaTexto(const QString &texto, TaEstilo estilo, std::optional<TaColor> color, QWidget *parent)
{
    QLabel *l = taEtiqueta(texto, estilo, std::move(color), parent);
    l->setWordWrap(true);
    return l;
}

// --- bar button --------------------------------------------------------------

PuertaBotonBarra::PuertaBotonBarra(const QString &texto, QWidget *parent) : QAbstractButton(parent)
{
    setText(texto);
    setAccessibleName(texto);
    setFont(taFuente(TaEstilo::cuerpo));
    setCursor(Qt::PointingHandCursor);
    // Reachable with Tab, but a mouse click does not take the focus away from the field being
    // edited.
    setFocusPolicy(Qt::TabFocus);
    taSeguirTema(this);
}

// The text width is rounded up so that the last glyph is not cut: an advance of 61.2 gives 62 + 16
// = 78 wide. The sheet's title bar uses the same width for its spacer.
QSize PuertaBotonBarra::sizeHint() const
{
    const QFontMetricsF fm(font());
    return {int(std::ceil(fm.horizontalAdvance(text()))) + 16, 28};
}

void PuertaBotonBarra::setColor(const TaColor &color)
{
    m_color = color;
    update();
}

QColor PuertaBotonBarra::tinta() const
{
    // Resolved to a concrete colour at each paint, not when it is set, so a repaint uses the
    // appearance current at that time. Without a colour of its own the button uses the brand
    // colour.
    return m_color.value_or(TaColor::marca()).actual();
}

void PuertaBotonBarra::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = tinta();
    // Disabled wins over pressed, so a button disabled while held down is drawn at 0.4, not 0.6.
    if (!isEnabled())
        c = TaPintura::conOpacidad(c, 0.4);
    else if (isDown())
        c = TaPintura::conOpacidad(c, 0.6);
    p.setPen(c);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

// --- section -----------------------------------------------------------------

namespace {

// The rounded surface behind a section's rows, with a hairline between rows.
class Grupo : public QWidget {
public:
    Grupo(bool conFondo, QWidget *parent) : QWidget(parent), m_conFondo(conFondo) { taSeguirTema(this); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Without a background the hairlines are left out too, which suits a section that holds
        // just a header or a button.
        if (!m_conFondo)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(TaPintura::redondeado(QRectF(rect()), 10), TaColor::superficie().actual());
        // Smoothing is needed for the rounded corners only; a one-pixel line at a whole coordinate
        // would be smeared over two pixel rows.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(TaColor::separador().actual(), 1));
        bool primero = true;
        // The children include the layout, which the cast skips. Child order matches row order
        // because agregarFila appends to both. With rows at y 0, 36 and 72, lines are drawn at 36
        // and 72; if the first is hidden and the others move up to 0 and 36, only 36 gets one.
        for (QObject *o : children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isHidden())
                continue;
            if (!primero)
                p.drawLine(QPointF(14, w->y()), QPointF(width(), w->y()));
            primero = false;
        }
    }

private:
    bool m_conFondo;
};

// The hairline under the bar.
class Linea : public QWidget {
public:
    explicit Linea(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(1);
        taSeguirTema(this);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), TaColor::separador().actual()); }
};

} // namespace

// Stacks an optional heading, the group of rows and a footer layout. The footer lies outside the
// group, so its texts appear below the painted surface.
PuertaSeccion::PuertaSeccion(const QString &cabecera, bool conFondo, QWidget *parent) : QWidget(parent)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    // An empty heading creates no label at all, so no blank line or spacing is left above the
    // group.
    if (!cabecera.isEmpty()) {
        m_cabecera = puertaTexto(cabecera, TaEstilo::subencabezado, TaColor::etiqueta2(), this);
        m_cabecera->setFont([] {
            QFont f = taFuente(TaEstilo::subencabezado);
            f.setWeight(QFont::DemiBold);
            return f;
        }());
        m_cabecera->setContentsMargins(14, 0, 14, 0);
        columna->addWidget(m_cabecera);
    }
    m_grupo = new Grupo(conFondo, this);
    m_filas = new QVBoxLayout(m_grupo);
    m_filas->setContentsMargins(0, 0, 0, 0);
    m_filas->setSpacing(0);
    columna->addWidget(m_grupo);
    m_pie = new QVBoxLayout;
    m_pie->setContentsMargins(14, 0, 14, 0);
    m_pie->setSpacing(3); // 3.04 points
    columna->addLayout(m_pie);
}

// The group takes ownership of the row. Re-parenting puts it last among the group's children, the
// order Grupo paints by, so rows should be added through this method and not directly to the
// layout.
void PuertaSeccion::agregarFila(QWidget *fila)
{
    fila->setParent(m_grupo);
    m_filas->addWidget(fila);
}

QLineEdit *PuertaSeccion::agregarCampo(const QString &nombre, const QString &accesible, const QString &invitacion,
                                       bool secreto)
{
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(14, 8, 14, 8);
    auto *campo = new QLineEdit(fila);
    campo->setObjectName(nombre);
    campo->setAccessibleName(accesible);
    campo->setPlaceholderText(invitacion);
    campo->setFrame(false);
    if (secreto)
        campo->setEchoMode(QLineEdit::Password);
    // What is typed here should be taken literally, so on-screen keyboards are asked not to
    // capitalise or predict.
    campo->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // The field sits on the row's surface (in the dark appearance the style's base is another
    // grey, a box inside the row); its text follows the appearance.
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    campo->setPalette(p);
    taEstilo(campo, TaEstilo::cuerpo);
    h->addWidget(campo, 1);
    agregarFila(fila);
    // The field belongs to its row, and the row to the group; the caller gets the pointer to read
    // or connect, not to delete.
    return campo;
}

void PuertaSeccion::ponerCabecera(QWidget *cabecera)
{
    // The text heading is deleted and its pointer cleared, so that another call does not delete it
    // twice.
    if (m_cabecera) {
        delete m_cabecera;
        m_cabecera = nullptr;
    }
    cabecera->setParent(this);
    // The cast holds because the constructor installs a QVBoxLayout. Index 0 places the widget
    // above the group.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, cabecera);
}

// Returns the section without a parent, for the caller to add to a layout, and hands back the
// label through texto so that the message can be set later.
PuertaSeccion *puertaSeccionError(TaEstilo estilo, QLabel *&texto)
{
    auto *seccion = new PuertaSeccion;
    seccion->setObjectName(QStringLiteral("error"));
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(14, 9, 14, 9);
    texto = puertaTexto({}, estilo, TaColor::rojo(), fila);
    h->addWidget(texto);
    seccion->agregarFila(fila);
    // Hidden explicitly, so that showing the sheet does not reveal an empty error box; it needs
    // its own setVisible(true).
    seccion->hide();
    return seccion;
}

// --- sheet -------------------------------------------------------------------

PuertaHoja::PuertaHoja(const QString &titulo, const QString &cancelar, TaHoja tamano, QSize minimo, QWidget *parent)
    : QDialog(parent), m_tamano(tamano), m_minimo(minimo)
{
    setWindowTitle(titulo);
    // Blocks input to the parent window while the sheet is open, but not to unrelated windows.
    setWindowModality(Qt::WindowModal);
    taLienzo(this);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setFixedHeight(44);
    auto *fila = new QHBoxLayout(barra);
    fila->setContentsMargins(10, 0, 10, 0);
    m_cancelar = new PuertaBotonBarra(cancelar, barra);
    m_cancelar->setObjectName(QStringLiteral("cancelar"));
    connect(m_cancelar, &QAbstractButton::clicked, this, &PuertaHoja::reject);
    m_titulo = new QLabel(titulo, barra);
    // Plain text keeps characters such as "<" in a title from being read as markup.
    m_titulo->setTextFormat(Qt::PlainText);
    m_titulo->setAlignment(Qt::AlignCenter);
    taEstilo(m_titulo, TaEstilo::encabezado);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    // The title stays centred: a spacer as wide as the button on the other side.
    auto *espejo = new QWidget(barra);
    // Measured once, from the cancel button's text at construction. A button 78 wide gets a spacer
    // of 78, and the title between them is centred in the bar.
    espejo->setFixedWidth(m_cancelar->sizeHint().width());
    fila->addWidget(m_cancelar);
    fila->addWidget(m_titulo, 1);
    fila->addWidget(espejo);
    raiz->addWidget(barra);

    raiz->addWidget(new Linea(this));

    auto *desplazar = new QScrollArea(this);
    desplazar->setFrameShape(QFrame::NoFrame);
    // The form follows the width of the viewport, so the labels wrap and only vertical scrolling
    // is needed.
    desplazar->setWidgetResizable(true);
    desplazar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenido = new QWidget(desplazar);
    contenido->setObjectName(QStringLiteral("formulario"));
    m_formulario = new QVBoxLayout(contenido);
    m_formulario->setContentsMargins(20, 18, 20, 20);
    m_formulario->setSpacing(18);
    // The form's layout must exist before this call for QScrollArea to size the widget properly.
    desplazar->setWidget(contenido);
    // The canvas shows through the scroll area.
    desplazar->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns the automatic background on for the widget it
    // receives.
    contenido->setAutoFillBackground(false);
    raiz->addWidget(desplazar, 1);
}

// To be called once, after the last section. The stretch takes up the spare height below the
// sections, which would otherwise be spread among them.
void PuertaHoja::terminar()
{
    m_formulario->addStretch(1);
    taHoja(this, m_tamano);
    // With an alignment set the root layout could keep to its size hint; clearing it lets the bar
    // and the form fill the dialog.
    layout()->setAlignment(Qt::Alignment());
    setMinimumSize(m_minimo);
    // Grows each side on its own and never shrinks: 400 by 600 with a minimum of 460 by 440
    // becomes 460 by 600.
    resize(size().expandedTo(m_minimo));
}

// Disabling the button is not enough, because Escape calls reject directly; reject therefore
// checks the flag itself. accept is not held back.
void PuertaHoja::setOcupada(bool ocupada)
{
    m_ocupada = ocupada;
    m_cancelar->setEnabled(!ocupada);
}

void PuertaHoja::reject()
{
    if (m_ocupada)
        return;
    QDialog::reject();
}

void PuertaHoja::keyPressEvent(QKeyEvent *evento)
{
    const bool intro = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    // Return is consumed even when there is no usable principal button, so QDialog does not press
    // a default button of its own choice.
    if (intro && evento->modifiers() == Qt::NoModifier) {
        // A text field has already acted on its own Return.
        if (!qobject_cast<QLineEdit *>(focusWidget()) && m_principal && m_principal->isEnabled() &&
            m_principal->isVisible())
            m_principal->click();
        evento->accept();
        return;
    }
    // Other keys keep the dialog's behaviour; Escape arrives at reject from here.
    QDialog::keyPressEvent(evento);
}
