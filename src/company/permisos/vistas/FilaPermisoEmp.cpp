/*
 * Measures and paints one row of the matrix, and turns clicks, keys, swipes and menu entries into
 * a request for another value. Those requests end in elegir, which passes them to m_onFijar and
 * leaves m_valor alone; the value and its status line change when the owner answers through
 * actualizar. There is no layout: heightForWidth, resizeEvent and paintEvent place things from the
 * same constants, so a change to one has to be carried to the others. Measuring and painting also
 * share the wrapped lines cached by cortesDescripcion.
 */
#include "company/permisos/vistas/FilaPermisoEmp.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// The position in this array is also the button's id in m_grupo, its index in m_segmentos and the
// index of its text in MatrizPermisosEmp::segmentos, so the four must keep the same order.
constexpr ValorPermisoEmp kOrden[] = {ValorPermisoEmp::hereda, ValorPermisoEmp::si, ValorPermisoEmp::no};
// The row's measures: its margins, the square, the gaps, the control and its segments.
constexpr int kMargenX = 12;
constexpr int kMargenY = 6;
constexpr int kCuadro = 30;
constexpr int kHueco = 9;
constexpr int kControl = 190;
constexpr int kAltoControl = 26;
constexpr int kEntreLineas = 2;
constexpr int kMinTextos = 120;

TaColor grisEstado()
{
    return TaColor(QColor::fromRgba(0xFF78787C), QColor::fromRgba(0xFF86868A));
}
TaColor grisDescripcion()
{
    return TaColor(QColor::fromRgba(0xFF9C9CA2), QColor::fromRgba(0xFF6C6C70));
}

// The fonts, built once: 58 rows ask for them on every paint and measure.
const QFont &fuenteTitulo()
{
    static const QFont f = taFuente(TaEstilo::encabezado);
    return f;
}
const QFont &fuenteNota()
{
    static const QFont f = taFuente(TaEstilo::nota);
    return f;
}
const QFont &fuenteSegmento(bool elegido)
{
    // Two separate fonts, so that painting the chosen segment in a heavier weight doesn't copy and
    // alter a font each time.
    static const QFont normal = taFuente(TaEstilo::nota);
    static const QFont fuerte = [] {
        QFont f = taFuente(TaEstilo::nota);
        f.setWeight(QFont::DemiBold);
        return f;
    }();
    return elegido ? fuerte : normal;
}

// The advances of a text, character by character, without shaping it.
double anchoSinFormar(const QString &t, const QFontMetricsF &m)
{
    double x = 0;
    for (const QChar c : t)
        x += m.horizontalAdvance(c);
    return x;
}

// The text as it fits in `ancho`: itself, shaped for the ellipsis only when it does not fit.
QString cabe(const QString &t, const QFontMetricsF &m, double ancho)
{
    // When the plain sum of advances is over `ancho`, elidedText measures again by itself, so a
    // text just past the limit by the sum can still come back whole.
    return anchoSinFormar(t, m) <= ancho ? t : m.elidedText(t, Qt::ElideRight, ancho);
}

// The control's track: a soft rounded fill under the three segments.
class PistaSegmentos : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::relleno().actual());
        p.drawRoundedRect(QRectF(rect()), 7, 7);
    }
};

// One segment: a checkable button painted on the track (no style sheet: the matrix has 174), the
// chosen one a capsule of the brand's colour deepened for white text, the others the label's ink.
class SegmentoPermiso : public QPushButton {
public:
    SegmentoPermiso(const QString &texto, QWidget *padre) : QPushButton(texto, padre)
    {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);   // the row takes the keys; Tab goes from row to row
        // Makes Qt repaint the button when the pointer enters or leaves; the tint that depends on
        // underMouse() needs it.
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override { return {kControl / 3, kAltoControl}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves 2 px of track visible round the capsule: a segment of 63 by 26 gets a capsule of
        // 59 by 22, and its text at most 55 px.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Set before anything is drawn, so it dims the capsule and the text alike on a read-only
        // row.
        if (!isEnabled())
            p.setOpacity(0.55);
        QColor tinta = TaColor::etiqueta().actual();
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(taProfundizaParaBlanco(TaColor::marca(), 4.5).actual());
            p.drawRoundedRect(r, 5, 5);
            tinta = Qt::white;
        } else if (isEnabled() && (underMouse() || isDown())) {
            p.setPen(Qt::NoPen);
            p.setBrush(TaColor::tinte(TaColor::marca()).actual());
            p.drawRoundedRect(r, 5, 5);
        }
        p.setFont(fuenteSegmento(isChecked()));
        p.setPen(tinta);
        p.drawText(r, Qt::AlignCenter, cabe(text(), QFontMetricsF(p.font()), r.width() - 4));
    }
};
} // namespace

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
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Tells a parent layout to ask heightForWidth for the height, since the description takes more
    // lines in a narrower row.
    politica.setHeightForWidth(true);
    setSizePolicy(politica);

    // A plain child outside any layout: its size is fixed here and resizeEvent gives it its place.
    m_control = new PistaSegmentos(this);
    m_control->setFixedSize(kControl, kAltoControl);
    m_control->setAccessibleName(QStringLiteral("Permiso de ") + m_permiso.etiqueta);
    m_grupo = new QButtonGroup(this);
    m_grupo->setExclusive(true);
    const QStringList textosSeg = MatrizPermisosEmp::segmentos(esBase);
    for (int i = 0; i < 3; ++i) {
        auto *b = new SegmentoPermiso(textosSeg[i], m_control);
        b->setEnabled(editable);
        b->setCursor(editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        b->setObjectName(QStringLiteral("segmento%1").arg(i));
        // Each edge is computed from the total, so rounding leaves no gap: the edges fall at 0,
        // 63, 126 and 190, and the widths are 63, 63 and 64.
        b->setGeometry(i * kControl / 3, 0, (i + 1) * kControl / 3 - i * kControl / 3, kAltoControl);
        m_grupo->addButton(b, i);
        m_segmentos << b;
    }
    // idClicked follows clicks and not setChecked, so actualizar can move the checked segment
    // without starting another write.
    connect(m_grupo, &QButtonGroup::idClicked, this, [this](int i) { elegir(kOrden[i]); });
    // The painted texts and track take the other appearance's colours.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        update();
        m_control->update();
    });
    setAccessibleDescription(m_editable ? m_permiso.descripcion + QStringLiteral(". P permite, B bloquea, H hereda")
                                        : m_permiso.descripcion);
    // Checks the first segment and fills m_linea and the accessible name, which are still unset at
    // this point.
    actualizar(m_valor, m_heredado);
}

void FilaPermisoEmp::actualizar(ValorPermisoEmp valor, bool heredado)
{
    m_valor = valor;
    m_heredado = heredado;
    // Checking one button is enough: the exclusive group unchecks the previous one.
    for (int i = 0; i < 3; ++i)
        if (kOrden[i] == m_valor && !m_segmentos[i]->isChecked())
            m_segmentos[i]->setChecked(true);
    const QString linea = lineaEstado();
    // The line is a sufficient test for repainting. Its text differs between written true, written
    // false and inherited, so the status colour can't change while the line stays the same.
    if (m_linea != linea) {
        m_linea = linea;
        update();
    }
    const QString nombre = m_permiso.etiqueta + QStringLiteral(". ") + linea;
    if (accessibleName() != nombre)
        setAccessibleName(nombre);
}

TaColor FilaPermisoEmp::colorEstado() const
{
    return m_valor != ValorPermisoEmp::hereda ? colorSeccionPermisoEmp(m_permiso.seccion) : grisEstado();
}

int FilaPermisoEmp::anchoTextos(int ancho) const
{
    // The fixed parts take 24 + 30 + 18 + 190 = 262 px, so a row 582 wide leaves 320 for the
    // texts. Below a width of 382 the column stays at 120.
    return std::max(kMinTextos, ancho - 2 * kMargenX - kCuadro - 2 * kHueco - kControl);
}

const QList<std::pair<int, int>> &FilaPermisoEmp::cortesDescripcion(int anchoTexto) const
{
    // Done once per row: the description and the note font stay the same for its lifetime, so the
    // word positions hold for every width.
    if (!m_palabras) {
        // Measured by the font's advances, character by character (kept by the font engine): no
        // shaping for the 58 sentences, a little wider than the shaped text, so a line never
        // runs past its column.
        QList<Palabra> palabras;
        const QString &t = m_permiso.descripcion;
        const QFontMetricsF m(fuenteNota());
        double x = 0;   // the same sums as anchoSinFormar
        for (int i = 0; i < t.size();) {
            while (i < t.size() && t.at(i).isSpace())
                x += m.horizontalAdvance(t.at(i++));
            const int inicio = i;
            const double x0 = x;
            while (i < t.size() && !t.at(i).isSpace())
                x += m.horizontalAdvance(t.at(i++));
            // Spaces at the end of the sentence leave nothing to add, so no empty word is stored.
            if (i > inicio)
                palabras.append({inicio, i, x0, x});
        }
        m_palabras = std::move(palabras);
    }
    // Only the last width is kept, and the returned reference points at that one list: a call with
    // another width rewrites it under whoever still holds the reference. The initial -1 never
    // equals a column width, which is at least 120, so the first call always fills the list.
    if (anchoTexto != m_anchoLineas) {
        m_anchoLineas = anchoTexto;
        m_lineas.clear();
        const QList<Palabra> &ps = *m_palabras;
        // Greedy filling: a line runs from the start of its first word to the end of its last.
        // With words at 0–40, 45–90 and 95–130 and a column of 100, the first two share a line (90
        // wide) because the third would reach 130; the third opens a new one, 35 wide.
        for (int i = 0; i < ps.size();) {
            int j = i + 1;   // a word wider than the column still takes a line of its own
            while (j < ps.size() && ps[j].x1 - ps[i].x0 <= anchoTexto)
                ++j;
            // The length runs up to the end of the last word, so the spaces at the break belong to
            // neither line.
            m_lineas.append({ps[i].inicio, ps[j - 1].fin - ps[i].inicio});
            i = j;
        }
    }
    return m_lineas;
}

QStringList FilaPermisoEmp::lineasDescripcion() const
{
    QStringList r;
    for (const auto &[inicio, largo] : cortesDescripcion(anchoTextos(width())))
        r << m_permiso.descripcion.mid(inicio, largo);
    return r;
}

// Adds the texts in the order paintEvent stacks them. With a title spacing of 20, a note spacing
// of 16 and two description lines, the texts take 20 + 2 + 32 + 2 + 16 = 72 and the row 84.
int FilaPermisoEmp::heightForWidth(int ancho) const
{
    const double titulo = QFontMetricsF(fuenteTitulo()).lineSpacing();
    const double nota = QFontMetricsF(fuenteNota()).lineSpacing();
    const double descripcion = double(cortesDescripcion(anchoTextos(ancho)).size()) * nota;
    const double textos = titulo + kEntreLineas + descripcion + kEntreLineas + nota;
    // Rounded up, so a fractional font height doesn't cut the status line; the icon or the control
    // sets the height if the texts are lower.
    return 2 * kMargenY + std::max({double(kCuadro), double(kAltoControl), std::ceil(textos)});
}

QSize FilaPermisoEmp::sizeHint() const
{
    // The 262 px of fixed parts plus a text column of 320, so 582 in all.
    const int ancho = 2 * kMargenX + kCuadro + 2 * kHueco + kControl + 320;
    return {ancho, heightForWidth(ancho)};
}

QSize FilaPermisoEmp::minimumSizeHint() const
{
    const int ancho = 2 * kMargenX + kCuadro + 2 * kHueco + kControl + kMinTextos;
    return {ancho, heightForWidth(ancho)};
}

void FilaPermisoEmp::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // Keeps the control against the right margin and centred in the height. In a row 582 wide it
    // starts at 380, which is 9 px after the text column that runs from 51 to 371.
    m_control->move(width() - kMargenX - kControl, (height() - kAltoControl) / 2);
}

QString FilaPermisoEmp::lineaEstado() const
{
    return MatrizPermisosEmp::lineaEstado(m_valor, m_esBase, m_heredado);
}

QPushButton *FilaPermisoEmp::segmento(ValorPermisoEmp v) const
{
    for (int i = 0; i < 3; ++i)
        if (kOrden[i] == v)
            return m_segmentos[i];
    return nullptr;
}

void FilaPermisoEmp::elegir(ValorPermisoEmp v)
{
    // Clicking the segment already chosen or pressing its key again asks for nothing, so the owner
    // sees only real changes.
    if (v == m_valor || !m_onFijar)
        return;
    // Going back to inheriting is sent as an empty optional, which is different from sending
    // false: false writes a block.
    m_onFijar(v == ValorPermisoEmp::hereda ? std::nullopt : std::optional<bool>(v == ValorPermisoEmp::si));
}

QList<TaAccionDeslizar> FilaPermisoEmp::accionesDeslizar(bool inicio)
{
    QList<TaAccionDeslizar> l;
    if (!m_editable)
        return l;
    // The actions outlive this call, in a menu or a timer, and may run after the row is gone; the
    // guarded pointer then turns them into nothing.
    QPointer<FilaPermisoEmp> yo(this);
    const auto poner = [&](ValorPermisoEmp v, const QString &titulo, const char *simbolo, const TaColor &color) {
        // Skips the value in force, so a row already allowed has no action to the right, and a
        // blocked one offers only the return to inheriting on the left.
        if (v != m_valor)
            l.append({titulo, QString::fromLatin1(simbolo), color, false, [yo, v] {
                          if (yo)
                              yo->elegir(v);
                      }});
    };
    if (inicio) {
        poner(ValorPermisoEmp::si, QStringLiteral("Permitir"), "checkmark", TaColor::verde());
        return l;
    }
    poner(ValorPermisoEmp::no, QStringLiteral("Bloquear"), "xmark", TaColor::rojo());
    poner(ValorPermisoEmp::hereda, m_esBase ? QStringLiteral("Fábrica") : QStringLiteral("Heredar"), "arrow.uturn.backward",
          TaColor::gris());
    return l;
}

void FilaPermisoEmp::wheelEvent(QWheelEvent *w)
{
    // A new gesture: its start, or the first movement after a pause (as the lists' swipes).
    if (w->phase() == Qt::ScrollBegin || !m_ultimoDeslizar.isValid() || m_ultimoDeslizar.elapsed() > TaDeslizarFilasVista::kPausaMs) {
        // Also clears the mark that the last gesture acted, which is what lets a second swipe on
        // the same row act again.
        m_deslizado = 0;
        m_deslizarHecho = false;
    }
    m_ultimoDeslizar.restart();
    // With the clock invalid, the next event counts as a new gesture however soon it arrives.
    if (w->phase() == Qt::ScrollEnd)
        m_ultimoDeslizar.invalidate();
    // Touchpads give pixels; a wheel without them gives angles, which are halved here, so a notch
    // of 120 counts as 60.
    const QPointF d = !w->pixelDelta().isNull() ? QPointF(w->pixelDelta()) : QPointF(w->angleDelta()) / 2.0;
    // Only a mainly sideways movement is taken: (8, 3) counts for the swipe, while (3, 8) and (5,
    // 5) go on to the parent.
    if (!m_editable || !(std::abs(d.x()) > std::abs(d.y()) && d.x() != 0)) {
        w->ignore();   // the matrix scrolls
        return;
    }
    w->accept();
    // The rest of a gesture that has acted is still accepted but does nothing, so one swipe acts
    // once and its tail doesn't scroll the matrix.
    if (m_deslizarHecho)
        return;
    // The sum keeps its sign, so moving back before the threshold takes away from the swipe.
    m_deslizado += d.x();
    if (std::abs(m_deslizado) < TaDeslizarFilasVista::kUmbral)
        return;
    // Marked before looking for actions, so a swipe towards a side with nothing to offer is used
    // up as well.
    m_deslizarHecho = true;
    const bool inicio = m_deslizado > 0;
    const QList<TaAccionDeslizar> l = accionesDeslizar(inicio);
    if (l.isEmpty())
        return;
    if (inicio) {
        // After the wheel's delivery: the write may rebuild the matrix this row is in.
        QTimer::singleShot(0, this, l.first().accion);
        return;
    }
    // A second swipe replaces the menu still open from the first one.
    if (m_menuDeslizar)
        m_menuDeslizar->close();
    m_menuDeslizar = taMenuAccionesDeslizar(l, QStringLiteral("emp.perm.accionesFinales"), this, rect(), this);
}

QMenu *FilaPermisoEmp::construirMenu(QWidget *padre) const
{
    auto *menu = new QMenu(padre);
    menu->setObjectName(QStringLiteral("menuPermiso"));
    const QColor tinta = palette().color(QPalette::WindowText);
    // The entries are connected with the menu as context, so their connections end with it; this
    // pointer covers the opposite case, a row deleted while a menu owned by another widget lives
    // on.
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
            a->setShortcutContext(Qt::WidgetShortcut);
            a->setEnabled(e.valor != m_valor);   // disabled, not hidden, when it changes nothing
            const ValorPermisoEmp v = e.valor;
            connect(a, &QAction::triggered, menu, [yo, v] {
                // This method is const and so holds a pointer to const, but choosing a value isn't
                // a const operation.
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

void FilaPermisoEmp::contextMenuEvent(QContextMenuEvent *evento)
{
    if (m_menu)
        m_menu->close();
    QMenu *menu = construirMenu(this);
    // Set here and not in construirMenu, whose other callers own their menu. Once the closed menu
    // is deleted, the guarded m_menu goes back to null by itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    // Opened from the keyboard there is no meaningful pointer position, so the menu appears near
    // the row's left edge at mid height.
    const QPoint donde = evento->reason() == QContextMenuEvent::Mouse ? evento->globalPos()
                                                                      : mapToGlobal(QPoint(24, height() / 2));
    menu->popup(donde);
    evento->accept();
}

void FilaPermisoEmp::keyPressEvent(QKeyEvent *evento)
{
    const int tecla = evento->key();
    // Shift is not in the mask, so Shift+P works like P, while Ctrl, Alt and Meta combinations are
    // left to other handlers.
    const bool sinModificador = !(evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Comes before the editable test, because a read-only row can be copied too.
    if (evento->matches(QKeySequence::Copy)) {
        copiarDescripcion();
        return;
    }
    // On a read-only row these letters fall through to the base class at the end.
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
        // The focus chain is a ring, so the walk stops at another row or, if there is none, back
        // at this one. From the last row Down can come round to the first.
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
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    TaIconoCuadro::pintar(p, QRectF(kMargenX, kMargenY, kCuadro, kCuadro), m_permiso.icono,
                          colorSeccionPermisoEmp(m_permiso.seccion), TaIconoCuadroTono::solido);
    const int x = kMargenX + kCuadro + kHueco;
    const int ancho = anchoTextos(width());
    const QFontMetricsF mTitulo(fuenteTitulo());
    const QFontMetricsF mNota(fuenteNota());
    // `y` is the top of the current line; drawText at a point expects the baseline, hence the
    // ascent added at each call.
    double y = kMargenY;
    p.setFont(fuenteTitulo());
    p.setPen(TaColor::etiqueta().actual());
    p.drawText(QPointF(x, y + mTitulo.ascent()), cabe(m_permiso.etiqueta, mTitulo, ancho));
    y += mTitulo.lineSpacing() + kEntreLineas;
    p.setFont(fuenteNota());
    p.setPen(grisDescripcion().actual());
    // The width must be the one heightForWidth was given, or the lines drawn would not match the
    // height reserved for them.
    for (const auto &[inicio, largo] : cortesDescripcion(ancho)) {
        // The wrapped lines already fit by the same measure; the ellipsis is for a single word
        // wider than the column.
        p.drawText(QPointF(x, y + mNota.ascent()), cabe(m_permiso.descripcion.mid(inicio, largo), mNota, ancho));
        y += mNota.lineSpacing();
    }
    y += kEntreLineas;
    p.setPen(colorEstado().actual());
    p.drawText(QPointF(x, y + mNota.ascent()), cabe(m_linea, mNota, ancho));
    // Drawn last, over the content, and moved in by 1 px so the 2 px stroke isn't clipped at the
    // widget's edge.
    if (hasFocus()) {
        p.setPen(QPen(TaColor::marca().actual(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void FilaPermisoEmp::focusInEvent(QFocusEvent *evento)
{
    QWidget::focusInEvent(evento);
    // The focus frame is part of paintEvent, so gaining or losing the focus needs a repaint.
    update();
}

void FilaPermisoEmp::focusOutEvent(QFocusEvent *evento)
{
    QWidget::focusOutEvent(evento);
    update();
}
