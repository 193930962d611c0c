/*
 * Turns clicks, shortcuts and style menu entries into calls of one helper, editar, which runs a
 * TaFormato operation on the editor's content and puts the result back. A click does not itself
 * decide which marker button looks active: refrescar works that out from the text and selection,
 * after each edit and whenever the editor signals a change. The marker string links the parts,
 * being the table entry, the button's key in the hash and the operation's argument. The editor is
 * held as a raw pointer, so it has to outlive the bar's use of it.
 */
#include "work/kit/BarraFormatoTrabajo.h"

#include "kit/TaSeparador.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaFormato.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QToolButton>

namespace {

const TaColor kGrisSecundario = TaColor::etiqueta2();
const TaColor kAgrupado = TaColor::superficie2();

struct BotonMarca {
    const char *titulo;
    const char *simbolo;
    const char *marca;
    Qt::Key tecla;   // Qt::Key_unknown: no shortcut
};
constexpr BotonMarca kMarcas[] = {
    {"Negrita", "bold", "*", Qt::Key_B},
    {"Cursiva", "italic", "_", Qt::Key_I},
    {"Subrayado", "underline", "__", Qt::Key_U},
    {"Tachado", "strikethrough", "~", Qt::Key_unknown},
};

// A button of the bar: the symbol in the grey, or in the brand colour and heavier while active.
class BotonFormato : public QToolButton {
public:
    BotonFormato(const QString &simbolo, QWidget *padre) : QToolButton(padre), m_simbolo(simbolo)
    {
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(26, 22);
        setFocusPolicy(Qt::NoFocus);   // the editor keeps the focus and its selection
        taSeguirTema(this);
    }
    void setActivo(bool activo)
    {
        if (activo == m_activo)
            return;
        m_activo = activo;
        setAccessibleDescription(activo ? QStringLiteral("Activado") : QStringLiteral("Desactivado"));
        update();
    }
    bool activo() const { return m_activo; }

protected:
    // QToolButton's own painting is not called, so the style draws no frame and no menu arrow; the
    // rounded fill appears only under the pointer or while pressed.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(TaColor::relleno().actual());
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        }
        TaPintura::simbolo(p, rect(), m_simbolo, m_activo ? 14 : 13,
                           (m_activo ? TaColor::marca() : kGrisSecundario).actual());
    }

private:
    QString m_simbolo;
    bool m_activo = false;
};

// A hairline between groups of buttons, in the separator colour (a frame's line is the style's
// dark shade: black on the light canvas).
QWidget *divisor(QWidget *padre)
{
    auto *d = new TaSeparador(Qt::Vertical, padre);
    d->setObjectName(QStringLiteral("divisorFormato"));
    d->setFixedHeight(14);
    return d;
}

// Gives offsets into toPlainText(), start before end whichever way the selection was dragged;
// without a selection both equal the caret. In a text of "ab", a line break and "cd", selecting
// "cd" gives 3 and 5, as the break counts as one character.
std::optional<TaSeleccion> seleccionDe(const QPlainTextEdit *e)
{
    const QTextCursor c = e->textCursor();
    return TaSeleccion{c.selectionStart(), c.selectionEnd()};
}

} // namespace

// A null editor is allowed: the bar is laid out but gets no shortcuts or editor connections, and
// its actions do nothing. The style menu and the marker buttons must exist before the closing call
// of refrescar, which reads both.
BarraFormatoTrabajo::BarraFormatoTrabajo(QPlainTextEdit *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("barraFormato"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(3);

    m_estilo = new BotonFormato(QStringLiteral("textformat"), this);
    m_estilo->setObjectName(QStringLiteral("estilo"));
    m_estilo->setAccessibleName(QStringLiteral("Estilo de párrafo"));
    m_estilo->setToolTip(QStringLiteral("Título, encabezado, subtítulo o cuerpo"));
    m_estilo->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_estilo);
    auto *grupo = new QActionGroup(menu);
    menu->addSection(QStringLiteral("Estilo"));
    for (const TaFormato::Estilo &e : TaFormato::estilos()) {
        QAction *a = menu->addAction(e.nombre);
        a->setCheckable(true);
        a->setData(e.id);
        grupo->addAction(a);
        // id is captured by value because the loop's reference is gone when the entry fires.
        // setChecked does not emit triggered, so refrescar can check entries without starting an
        // edit.
        connect(a, &QAction::triggered, this, [this, id = e.id] { fijarEstilo(id); });
    }
    connect(menu, &QMenu::aboutToShow, this, &BarraFormatoTrabajo::refrescar);
    m_estilo->setMenu(menu);
    h->addWidget(m_estilo);
    h->addWidget(divisor(this));

    for (const BotonMarca &b : kMarcas) {
        const QString marca = QString::fromLatin1(b.marca);
        const QString titulo = QString::fromUtf8(b.titulo);
        auto *boton = new BotonFormato(QString::fromLatin1(b.simbolo), this);
        boton->setObjectName(QStringLiteral("marca") + titulo);
        boton->setAccessibleName(titulo);
        // setActivo(false) on a fresh button returns early, so the initial description has to be
        // set here.
        boton->setAccessibleDescription(QStringLiteral("Desactivado"));
        // Qt's key codes for letters equal their character codes, so Key_B prints as B and the tip
        // reads "Negrita (Ctrl+B)". Strikethrough shows its title alone.
        boton->setToolTip(b.tecla == Qt::Key_unknown
                              ? titulo
                              : titulo + QStringLiteral(" (Ctrl+") + QChar(char16_t(b.tecla)) + u')');
        connect(boton, &QToolButton::clicked, this, [this, marca] { alternarMarca(marca); });
        if (b.tecla != Qt::Key_unknown && editor) {
            auto *atajo = new QShortcut(QKeySequence(Qt::CTRL | b.tecla), editor, nullptr, nullptr, Qt::WidgetShortcut);
            connect(atajo, &QShortcut::activated, this, [this, marca] { alternarMarca(marca); });
        }
        m_botones.insert(marca, boton);
        h->addWidget(boton);
    }
    h->addWidget(divisor(this));
    m_vinetas = new BotonFormato(QStringLiteral("list.bullet"), this);
    m_vinetas->setObjectName(QStringLiteral("vinetas"));
    m_vinetas->setToolTip(QStringLiteral("Lista con viñetas"));
    m_vinetas->setAccessibleName(QStringLiteral("Lista con viñetas"));
    connect(m_vinetas, &QToolButton::clicked, this, [this] { alternarLista(QStringLiteral("• ")); });
    h->addWidget(m_vinetas);
    m_numeros = new BotonFormato(QStringLiteral("list.number"), this);
    m_numeros->setObjectName(QStringLiteral("numeros"));
    m_numeros->setToolTip(QStringLiteral("Lista numerada"));
    m_numeros->setAccessibleName(QStringLiteral("Lista numerada"));
    connect(m_numeros, &QToolButton::clicked, this, [this] { alternarLista(QStringLiteral("1. ")); });
    h->addWidget(m_numeros);
    h->addStretch(1);

    setAutoFillBackground(false);
    taSeguirTema(this);
    if (editor) {
        connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &BarraFormatoTrabajo::refrescar);
        connect(editor, &QPlainTextEdit::selectionChanged, this, &BarraFormatoTrabajo::refrescar);
        connect(editor, &QPlainTextEdit::textChanged, this, &BarraFormatoTrabajo::refrescar);
    }
    refrescar();
}

// op receives copies of the text and selection by reference, may alter both, and returns the caret
// to set, or nothing when none is to be applied. If the text comes back equal, nothing is written
// and no undo step appears, yet the caret, focus and buttons are still brought up to date.
template <class Op> void BarraFormatoTrabajo::editar(Op op)
{
    if (!m_editor)
        return;
    QString texto = m_editor->toPlainText();
    const QString antes = texto;
    std::optional<TaSeleccion> sel = seleccionDe(m_editor);
    const std::optional<TaCaret> caret = op(texto, sel);
    if (texto != antes) {
        // One undoable edit that replaces the whole text.
        QTextCursor c(m_editor->document());
        // The block makes removal and insertion a single undo step; setPlainText would throw the
        // undo history away.
        c.beginEditBlock();
        c.select(QTextCursor::Document);
        c.insertText(texto);
        c.endEditBlock();
    }
    // Has to follow the replacement: rewriting the whole document carries the editor's own cursor
    // to the end of the new text.
    if (caret)
        taAplicarCaret(caret, m_editor);
    m_editor->setFocus(Qt::OtherFocusReason);
    refrescar();
}

void BarraFormatoTrabajo::alternarMarca(const QString &marca)
{
    editar([&](QString &t, std::optional<TaSeleccion> &s) { return std::optional(TaFormato::envolver(t, s, marca)); });
}

void BarraFormatoTrabajo::alternarLista(const QString &prefijo)
{
    editar([&](QString &t, std::optional<TaSeleccion> &s) { return TaFormato::alternarLista(t, s, prefijo); });
}

void BarraFormatoTrabajo::fijarEstilo(const QString &prefijo)
{
    editar([&](QString &t, std::optional<TaSeleccion> &s) { return TaFormato::estiloParrafo(t, s, prefijo); });
}

void BarraFormatoTrabajo::refrescar()
{
    if (!m_editor)
        return;
    const QString texto = m_editor->toPlainText();
    const std::optional<TaSeleccion> sel = seleccionDe(m_editor);
    const QSet<QString> activas = TaFormato::marcasActivas(texto, sel);
    // The cast holds because only BotonFormato objects are put into m_botones; without Q_OBJECT
    // the class cannot be used with qobject_cast. The list buttons are not in the hash and keep
    // their plain look.
    for (auto it = m_botones.cbegin(); it != m_botones.cend(); ++it)
        static_cast<BotonFormato *>(it.value())->setActivo(activas.contains(it.key()));
    const QString estilo = TaFormato::estiloActivo(texto, sel);
    // The section heading is also an action of the menu, and the isCheckable test skips it. A
    // style that matches no entry leaves them all unchecked.
    for (QAction *a : m_estilo->menu()->actions())
        if (a->isCheckable())
            a->setChecked(a->data().toString() == estilo);
}

void BarraFormatoTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAgrupado.actual());
    p.drawPath(TaPintura::redondeado(rect(), 8));
}
