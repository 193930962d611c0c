/*
 * Builds one row of the permission matrix and turns what the user does on it into a single
 * callback. Segment clicks, the P, B, H, Delete and Backspace keys and the menu entries all end in
 * elegir, which drops a choice equal to the current value and passes on the rest. The stored value
 * does not change there: it changes when actualizar is called, which brings the segments, the
 * state line, its colour and the accessible name into step. A row that is not editable still takes
 * focus, copies its description and lets the arrow keys move between rows.
 */
#include "company/vistas/permisos/FilaPermisoEmp.h"

#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconoCuadro.h"
#include "theme/TaIconos.h"
#include "theme/TaSegmentos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The index here is also the segment's position and its id in the button group, so id 1 means si.
// The texts from MatrizPermisosEmp::segmentos must come in this same order, or a button would set
// a value other than the one it shows.
constexpr ValorPermisoEmp kOrden[] = {ValorPermisoEmp::hereda, ValorPermisoEmp::si, ValorPermisoEmp::no};

TaColor grisEstado()
{
    return TaColor(QColor::fromRgba(0xFF78787C), QColor::fromRgba(0xFF86868A));
}
TaColor grisDescripcion()
{
    return TaColor(QColor::fromRgba(0xFF9C9CA2), QColor::fromRgba(0xFF6C6C70));
}
} // namespace

// The body reads m_permiso because the permiso parameter has already been moved from. The state
// label and the segments start blank and unchecked; the closing call to actualizar fills them in.
FilaPermisoEmp::FilaPermisoEmp(PermisoEmp permiso, ValorPermisoEmp valor, bool heredado, bool editable, bool esBase,
                               std::function<void(std::optional<bool>)> onFijar, QWidget *parent)
    : QWidget(parent)
    , m_permiso(std::move(permiso))
    , m_valor(valor)
    , m_heredado(heredado)
    , m_editable(editable)
    , m_esBase(esBase)
    , m_onFijar(std::move(onFijar))
{
    setObjectName(QStringLiteral("permiso-") + m_permiso.clave);
    setToolTip(m_permiso.descripcion);
    setFocusPolicy(Qt::StrongFocus);   // the keys and the menu key act on the focused row
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(12, 6, 12, 6);
    fila->setSpacing(9);
    const TaColor color = colorSeccionPermisoEmp(m_permiso.seccion);
    fila->addWidget(new TaIconoCuadro(m_permiso.icono, color, 30, TaIconoCuadroTono::solido, this), 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel *titulo = taEtiqueta(m_permiso.etiqueta, TaEstilo::encabezado, TaColor::etiqueta(), this);
    QLabel *descripcion = taEtiqueta(m_permiso.descripcion, TaEstilo::nota, grisDescripcion(), this);
    descripcion->setWordWrap(true);
    m_estado = taEtiqueta(QString(), TaEstilo::nota, std::nullopt, this);
    m_estado->setObjectName(QStringLiteral("estadoPermiso"));
    textos->addWidget(titulo);
    textos->addWidget(descripcion);
    textos->addWidget(m_estado);
    fila->addLayout(textos, 1);

    auto *control = new QWidget(this);
    control->setFixedWidth(190);
    control->setAccessibleName(QStringLiteral("Permiso de ") + m_permiso.etiqueta);
    auto *h = new QHBoxLayout(control);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_grupo = new QButtonGroup(this);
    m_grupo->setExclusive(true);
    const QStringList textosSeg = MatrizPermisosEmp::segmentos(esBase);
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(textosSeg[i], control);
        b->setCheckable(true);
        b->setEnabled(editable);
        b->setCursor(editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        b->setObjectName(QStringLiteral("segmento%1").arg(i));
        m_grupo->addButton(b, i);
        h->addWidget(b, 1);
        m_segmentos << b;
    }
    taSegmentosDeMarca(m_grupo);
    // idClicked answers to clicks and not to setChecked, so when actualizar checks a segment the
    // choice is not reported back through elegir.
    connect(m_grupo, &QButtonGroup::idClicked, this, [this](int i) { elegir(kOrden[i]); });
    fila->addWidget(control, 0, Qt::AlignVCenter);
    if (m_editable)
        setAccessibleDescription(QStringLiteral("P permite, B bloquea, H hereda"));
    // Has to come last, since it uses m_estado and indexes all three entries of m_segmentos.
    actualizar(m_valor, m_heredado);
}

void FilaPermisoEmp::actualizar(ValorPermisoEmp valor, bool heredado)
{
    m_valor = valor;
    m_heredado = heredado;
    // Checking the matching segment is enough: the exclusive group unchecks the other one.
    for (int i = 0; i < 3; ++i)
        if (kOrden[i] == m_valor && !m_segmentos[i]->isChecked())
            m_segmentos[i]->setChecked(true);
    const bool explicito = m_valor != ValorPermisoEmp::hereda;
    const QString linea = lineaEstado();
    if (m_estado->text() != linea)
        m_estado->setText(linea);
    // The optional starts empty and an empty optional differs from both true and false, so the
    // first call always applies a style. After that the label is restyled only when the value
    // crosses between inherited and explicit: si to no keeps the section colour, no to hereda goes
    // back to grey.
    if (m_explicitoPintado != explicito) {
        m_explicitoPintado = explicito;
        taEstilo(m_estado, TaEstilo::nota, explicito ? colorSeccionPermisoEmp(m_permiso.seccion) : grisEstado());
    }
    const QString nombre = m_permiso.etiqueta + QStringLiteral(". ") + linea;
    if (accessibleName() != nombre)
        setAccessibleName(nombre);
}

QString FilaPermisoEmp::lineaEstado() const
{
    return MatrizPermisosEmp::lineaEstado(m_valor, m_esBase, m_heredado);
}

// Returns null for a value that is not in kOrden.
QPushButton *FilaPermisoEmp::segmento(ValorPermisoEmp v) const
{
    for (int i = 0; i < 3; ++i)
        if (kOrden[i] == v)
            return m_segmentos[i];
    return nullptr;
}

// Without a callback a choice does nothing. Otherwise si is passed as true, no as false and hereda
// as an empty optional. m_valor stays as it was, so the comparison here is against the last value
// given to actualizar.
void FilaPermisoEmp::elegir(ValorPermisoEmp v)
{
    if (v == m_valor || !m_onFijar)
        return;
    m_onFijar(v == ValorPermisoEmp::hereda ? std::nullopt : std::optional<bool>(v == ValorPermisoEmp::si));
}

// The menu belongs to padre, which need not be this row, so the actions hold a guarded pointer and
// do nothing once the row is gone. The method is const while choosing is not, hence the cast
// inside the action. A row that is not editable gets the copy entry alone.
QMenu *FilaPermisoEmp::construirMenu(QWidget *padre) const
{
    auto *menu = new QMenu(padre);
    menu->setObjectName(QStringLiteral("menuPermiso"));
    const QColor tinta = palette().color(QPalette::WindowText);
    QPointer<const FilaPermisoEmp> yo(this);
    if (m_editable) {
        struct Entrada {
            ValorPermisoEmp valor;
            QString texto;
            const char *simbolo;
            const char *tecla;
        };
        const Entrada entradas[] = {
            {ValorPermisoEmp::si, QStringLiteral("Permitir"), "checkmark", "P"},
            {ValorPermisoEmp::no, QStringLiteral("Bloquear"), "xmark", "B"},
            {ValorPermisoEmp::hereda, m_esBase ? QStringLiteral("Volver a fábrica") : QStringLiteral("Heredar"),
             "arrow.uturn.backward", "H"},
        };
        for (const Entrada &e : entradas) {
            QAction *a = menu->addAction(TaIconos::icono(QString::fromLatin1(e.simbolo), tinta), e.texto);
            a->setShortcut(QKeySequence(QString::fromLatin1(e.tecla)));   // shown; the row reads the key
            // Ties the key to focus on the menu itself; the default context would make it act
            // across the window.
            a->setShortcutContext(Qt::WidgetShortcut);
            a->setEnabled(e.valor != m_valor);   // disabled, not hidden, when it changes nothing
            const ValorPermisoEmp v = e.valor;
            connect(a, &QAction::triggered, menu, [yo, v] {
                if (yo)
                    const_cast<FilaPermisoEmp *>(yo.data())->elegir(v);
            });
        }
        menu->addSeparator();
    }
    QAction *copiar = menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar la descripción"));
    copiar->setShortcut(QKeySequence::Copy);
    copiar->setShortcutContext(Qt::WidgetShortcut);
    connect(copiar, &QAction::triggered, menu, [yo] {
        if (yo)
            yo->copiarDescripcion();
    });
    return menu;
}

void FilaPermisoEmp::copiarDescripcion() const
{
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(m_permiso.etiqueta + QStringLiteral(": ") + m_permiso.descripcion);
}

// popup returns at once, so the menu must outlive this call: it deletes itself on closing, and
// m_menu, a guarded pointer, then becomes null. A menu still open is closed first so that one at
// most is on screen.
void FilaPermisoEmp::contextMenuEvent(QContextMenuEvent *evento)
{
    if (m_menu)
        m_menu->close();
    QMenu *menu = construirMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    // A menu asked for from the keyboard has no useful mouse position, so it opens 24 pixels in
    // from the row's left edge, at half its height.
    const QPoint donde = evento->reason() == QContextMenuEvent::Mouse ? evento->globalPos()
                                                                      : mapToGlobal(QPoint(24, height() / 2));
    menu->popup(donde);
    evento->accept();
}

void FilaPermisoEmp::keyPressEvent(QKeyEvent *evento)
{
    const int tecla = evento->key();
    // Shift is left out on purpose of the test, so a capital P works like a small one, while Ctrl,
    // Alt and Meta combinations go on to the base class.
    const bool sinModificador = !(evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (evento->matches(QKeySequence::Copy)) {
        copiarDescripcion();
        return;
    }
    if (sinModificador && m_editable) {
        if (tecla == Qt::Key_P) {
            elegir(ValorPermisoEmp::si);
            return;
        }
        if (tecla == Qt::Key_B) {
            elegir(ValorPermisoEmp::no);
            return;
        }
        if (tecla == Qt::Key_H || tecla == Qt::Key_Delete || tecla == Qt::Key_Backspace) {
            elegir(ValorPermisoEmp::hereda);
            return;
        }
    }
    if (sinModificador && (tecla == Qt::Key_Down || tecla == Qt::Key_Up)) {
        // The next or previous row of the matrix, skipping the segments in between.
        QWidget *w = this;
        // The focus chain is a ring that also holds the segments and other widgets of the window.
        // The walk stops at the next row or on coming back to this one; a lone row therefore ends
        // at itself and the key goes to the base class.
        do
            w = tecla == Qt::Key_Down ? w->nextInFocusChain() : w->previousInFocusChain();
        while (w && w != this && !qobject_cast<FilaPermisoEmp *>(w));
        if (w && w != this && w->isVisible()) {
            w->setFocus(tecla == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
    QWidget::keyPressEvent(evento);
}

void FilaPermisoEmp::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(TaColor::marca().actual(), 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 pixels wide and centred on the outline, so an inset of 1 makes it cover pixels
    // 0 to 2 and keeps the ring from being clipped at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

void FilaPermisoEmp::focusInEvent(QFocusEvent *evento)
{
    QWidget::focusInEvent(evento);
    // The ring is drawn according to hasFocus, so gaining or losing focus needs a repaint.
    update();
}

void FilaPermisoEmp::focusOutEvent(QFocusEvent *evento)
{
    QWidget::focusOutEvent(evento);
    update();
}
