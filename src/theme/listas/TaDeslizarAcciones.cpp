/*
 * Slides a row's content sideways to uncover buttons, and offers the same actions on the rows of
 * an item view. In TaDeslizarAcciones, wheel events (through TaMonitorSwipe) and left-button drags
 * (through filtrar) both end in mover while the gesture lasts and in soltar when it ends. The
 * offset lives in m_dx, whose changes call colocar to place content, rails and shield; m_reposo is
 * the offset at which the row rests between gestures. TaDeslizarFilasVista moves nothing: it adds
 * up horizontal wheel movement over a row, then runs an action or opens a menu.
 */
#include "theme/listas/TaDeslizarAcciones.h"

#include "platform/base/Registro.h"
#include "theme/controles/TaAccesible.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"
#include "theme/cuadros/TaVigiaArbol.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

// Wheel events without phases bring no end of their own, so a slide made of them ends after this
// long without another.
constexpr int kFinRuedaMs = 220;

// The shield over an open row's content: a click on it closes the row.
class Escudo : public QWidget {
public:
    Escudo(QWidget *parent, std::function<void()> alTocar)
        : QWidget(parent)
        , m_alTocar(std::move(alTocar))
    {
        // Nothing is drawn here, so the content below stays visible.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    // An ignored press would pass on to the parent, and the release would not come here.
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Dragging off the shield before letting go leaves the row open.
        if (rect().contains(e->position().toPoint()))
            m_alTocar();
    }

private:
    std::function<void()> m_alTocar;
};

// The caller passes the same set for both rails, so an id given on the left is also dropped from
// the right. The first one met is kept, in order.
QList<TaAccionDeslizar> sinRepetir(QList<TaAccionDeslizar> acciones, QSet<QString> &vistas)
{
    QList<TaAccionDeslizar> r;
    for (auto &a : acciones) {
        if (vistas.contains(a.id())) {
            qCWarning(lcTheme) << "acción de deslizar repetida, se ignora:" << a.id();
            continue;
        }
        vistas.insert(a.id());
        r.append(std::move(a));
    }
    return r;
}

} // namespace

// --- TaMonitorSwipe ---------------------------------------------------------

TaMonitorSwipe::TaMonitorSwipe(QObject *parent)
    : QObject(parent)
{
    m_fin.setSingleShot(true);
    m_fin.setInterval(kFinRuedaMs);
    connect(&m_fin, &QTimer::timeout, this, [this] {
        if (m_activo)
            terminar();
    });
}

void TaMonitorSwipe::instalar()
{
    m_instalado = true;
}

// Drops a slide halfway without calling alTerminar, so the row is neither opened nor closed by it.
void TaMonitorSwipe::quitar()
{
    m_instalado = false;
    m_activo = false;
    m_acumulado = 0;
    m_fin.stop();
}

void TaMonitorSwipe::terminar()
{
    // The state is cleared before the callback, which therefore finds the monitor ready for a new
    // slide.
    m_activo = false;
    m_acumulado = 0;
    m_fin.stop();
    if (alTerminar)
        alTerminar();
}

// Returns true when the event belongs to a slide and must go no further; false leaves it to
// whatever scrolls vertically.
bool TaMonitorSwipe::procesar(QWheelEvent *evento)
{
    if (!m_instalado)
        return false;
    // Touchpads give pixels; plain wheels give eighths of a degree (15° a notch).
    const QPointF delta = !evento->pixelDelta().isNull() ? QPointF(evento->pixelDelta())
                                                          : QPointF(evento->angleDelta()) / 8.0;
    const double dxE = delta.x(), dyE = delta.y();
    const Qt::ScrollPhase fase = evento->phase();
    if (fase == Qt::ScrollBegin) {
        m_activo = false;
        m_acumulado = 0;
    }
    if (fase == Qt::ScrollBegin || !m_activo) {
        // Direction is judged only until a slide starts. After that, events are taken even if they
        // drift vertically, until the slide ends.
        if (!(std::abs(dxE) > TaDeslizarAcciones::kInicioRueda
              && TaDeslizarAcciones::kFactorDireccion * std::abs(dyE) < std::abs(dxE)))
            return false;
        m_activo = true;
    }
    // The callback gets the total since the slide began, not the last step: steps of 10, 15 and 5
    // are reported as 10, 25 and 30.
    m_acumulado += dxE;
    if (alCambiar)
        alCambiar(m_acumulado);
    if (fase == Qt::ScrollEnd)
        terminar();
    else if (fase == Qt::NoScrollPhase)
        m_fin.start();
    return true;
}

// --- TaBotonRiel ------------------------------------------------------------

TaBotonRiel::TaBotonRiel(const TaAccionDeslizar &accion, QWidget *parent)
    : QAbstractButton(parent)
    , m_accion(accion)
{
    setText(accion.titulo);
    setToolTip(accion.titulo);
    setAccessibleName(accion.titulo);
    setCursor(Qt::PointingHandCursor);
    // Clicking an action leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    taSeguirTema(this);
}

QColor TaBotonRiel::fondo() const
{
    // pintar works out its fill in the same way; the two must change together for this to tell the
    // colour painted.
    const TaColor base = m_accion.destructiva ? TaColor::rojo() : m_accion.color;
    return taProfundizaParaBlanco(base, 4.5).actual();
}

void TaBotonRiel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintar(p, rect(), m_accion, isDown());
}

// Draws from its arguments alone, without a button's state. Each way out must restore the painter
// saved here.
void TaBotonRiel::pintar(QPainter &p, const QRectF &r, const TaAccionDeslizar &accion, bool abajo)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor fondo = taProfundizaParaBlanco(accion.destructiva ? TaColor::rojo() : accion.color, 4.5).actual();
    p.fillRect(r, abajo ? fondo.darker(110) : fondo);
    // A rail just starting to open shows plain colour. Past this check the text's room, the width
    // less 6, is at least 2.
    if (r.width() < 8) {
        p.restore();
        return;
    }
    QFont fuente = taFuente(TaEstilo::nota);
    QFontMetricsF fm(fuente);
    // One line, shrinking to at most 0.8 of its size to fit.
    const double ancho = fm.horizontalAdvance(accion.titulo);
    const double sitio = r.width() - 6;
    if (ancho > sitio && ancho > 0) {
        // A title 80 wide in a button of 66 has room for 60: the ratio 0.75 is raised to 0.8, the
        // text comes to about 64, and the elision below cuts the rest. The metrics are taken again
        // because the height used next depends on them.
        fuente.setPointSizeF(fuente.pointSizeF() * qMax(0.8, sitio / ancho));
        fm = QFontMetricsF(fuente);
    }
    const double lado = TaPintura::ladoSimbolo(15);
    // Symbol, a gap of 2 and one line of text are centred vertically as a single block.
    const double alto = lado + 2 + fm.height();
    const double y = r.center().y() - alto / 2;
    p.setClipRect(r, Qt::IntersectClip);
    TaPintura::simbolo(p, QRectF(r.left(), y, r.width(), lado), accion.sistema, 15, Qt::white);
    p.setFont(fuente);
    p.setPen(Qt::white);
    p.drawText(QRectF(r.left() + 3, y + lado + 2, r.width() - 6, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
               fm.elidedText(accion.titulo, Qt::ElideRight, r.width() - 6));
    p.restore();
}

// --- TaDeslizarAcciones -----------------------------------------------------

TaDeslizarAcciones::TaDeslizarAcciones(QWidget *contenido, QList<TaAccionDeslizar> izquierda,
                                       QList<TaAccionDeslizar> derecha, double radio, QWidget *parent)
    : QWidget(parent)
    , m_contenido(contenido)
    , m_radio(radio)
    , m_dx(new TaValorAnimado(0, this))
    , m_monitor(new TaMonitorSwipe(this))
{
    // Shared by both calls, left rail first, so ids are unique across the whole row.
    QSet<QString> vistas;
    m_izquierda = sinRepetir(std::move(izquierda), vistas);
    m_derecha = sinRepetir(std::move(derecha), vistas);

    // Back to front: the rails, the content, the shield.
    const auto hacerRiel = [this](const QList<TaAccionDeslizar> &acciones, QList<TaBotonRiel *> &botones) {
        for (const auto &a : acciones) {
            auto *b = new TaBotonRiel(a, this);
            b->hide();
            // The row starts closing before the action runs, so the action finds it already
            // heading for 0.
            connect(b, &QAbstractButton::clicked, this, [this, accion = a.accion] {
                cerrar();
                if (accion)
                    accion();
            });
            botones.append(b);
        }
    };
    hacerRiel(m_izquierda, m_botonesIzq);
    hacerRiel(m_derecha, m_botonesDer);
    m_contenido->setParent(this);
    m_contenido->show();
    m_escudo = new Escudo(this, [this] { cerrar(); });
    m_escudo->hide();

    // Assistive technology can run the actions without any slide; the row was not opened for it,
    // so there is nothing to close.
    for (const auto &lista : {m_izquierda, m_derecha})
        for (const auto &a : lista)
            TaAccesible::agregarAccion(this, a.titulo, [accion = a.accion] {
                if (accion)
                    accion();
            });

    connect(m_dx, &TaValorAnimado::cambio, this, &TaDeslizarAcciones::colocar);
    // Watches only the content, and goes with it as its child. The rails and the shield are
    // siblings of the content, so wheel events over them arrive through event() instead.
    auto *vigia = new TaVigiaArbol(m_contenido, [this](QWidget *w, QEvent *e) { return filtrar(w, e); });
    Q_UNUSED(vigia);
    // Makes Qt send the hover events that event() uses to install and remove the monitor.
    setAttribute(Qt::WA_Hover);
    colocar();
}

double TaDeslizarAcciones::dx() const
{
    return m_dx->valor();
}

bool TaDeslizarAcciones::escudoVisible() const
{
    // Asks for the shield's own hidden state: isVisible() would also be false whenever the row's
    // window is not shown.
    return !m_escudo->isHidden();
}

QSize TaDeslizarAcciones::sizeHint() const
{
    return m_contenido->sizeHint();
}

QSize TaDeslizarAcciones::minimumSizeHint() const
{
    return m_contenido->minimumSizeHint();
}

void TaDeslizarAcciones::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_radio > 0) {
        QPainterPath forma = TaPintura::redondeado(rect(), m_radio);
        // The mask cuts content and rails alike to the rounded shape, so it has to be rebuilt for
        // each size.
        setMask(QRegion(forma.toFillPolygon().toPolygon()));
    }
    colocar();
}

// Derives the whole arrangement from the offset in m_dx. It runs at each change of offset and at
// each resize, so it must not depend on the arrangement before.
void TaDeslizarAcciones::colocar()
{
    const double d = m_dx->valor();
    // The content keeps its full width and is pushed partly outside the row, so sliding does not
    // lay it out again.
    m_contenido->setGeometry(int(std::round(d)), 0, width(), height());
    const auto riel = [this](const QList<TaBotonRiel *> &botones, double visible, bool izquierda) {
        const bool mostrar = visible > kVisible && !botones.isEmpty();
        double x = izquierda ? 0 : width() - visible;
        // The uncovered strip is shared equally. In a row 300 wide at offset -120, two right-hand
        // actions get 60 each, at x 180 and 240.
        const double cada = botones.isEmpty() ? 0 : qMax(1.0, visible / botones.size());
        // In the right rail the first action is the one next to the content.
        for (int i = 0; i < botones.size(); ++i) {
            TaBotonRiel *b = botones[i];
            b->setVisible(mostrar);
            if (!mostrar)
                continue;
            // Position is rounded and width rounded up, so fractions leave no gap: 101 shared by
            // two is 50.5 each, giving a button from 0 that is 51 wide and the next one at 51.
            b->setGeometry(int(std::round(x + i * cada)), 0, int(std::ceil(cada)), height());
        }
    };
    // At most one of the two widths is above zero, so the opposite rail is hidden.
    riel(m_botonesIzq, qMax(d, 0.0), true);
    riel(m_botonesDer, qMax(-d, 0.0), false);
    const bool escudo = std::abs(d) > kVisible;
    m_escudo->setVisible(escudo);
    if (escudo) {
        // Follows the content and lies over it, so a click on an open row closes it instead of
        // reaching the content's own buttons.
        m_escudo->setGeometry(m_contenido->geometry());
        m_escudo->raise();
    }
}

// Takes the offset the gesture asks for and applies the resistance. Up to the rail's full width it
// is followed exactly; past that only the excess is scaled, so movement slows without a jump at
// the edge. A side with no actions is scaled from the start.
void TaDeslizarAcciones::mover(double x)
{
    const bool izquierda = x > 0;
    const double ancho = kAnchoBoton * (izquierda ? m_izquierda.size() : m_derecha.size());
    double d;
    if (ancho == 0)
        d = kResistenciaSinAcciones * x;
    else if (std::abs(x) <= ancho)
        d = x;
    else
        d = (x > 0 ? 1 : -1) * (ancho + (std::abs(x) - ancho) * kResistencia);
    // Also stops a spring still running, so a gesture can catch a row on its way.
    m_dx->fijar(d);
}

// Decides from the offset actually shown, resistance included. The thresholds are fractions of the
// rail's full width, so a rail with more actions needs a longer slide. The larger threshold has to
// be tested first, since an offset that passes it also passes the smaller one.
void TaDeslizarAcciones::soltar()
{
    const double d = m_dx->valor();
    const bool izquierda = d > 0;
    const auto &acciones = izquierda ? m_izquierda : m_derecha;
    const double ancho = kAnchoBoton * acciones.size();
    // Past this branch the list has at least one action, which first() needs.
    if (ancho == 0) {
        cerrar();
    } else if (std::abs(d) >= kUmbralCompleto * ancho) {
        cerrar();
        if (acciones.first().accion)
            acciones.first().accion();
    } else if (std::abs(d) >= kUmbralAbrir * ancho) {
        // Signed like the offset, and the base of the next gesture: a row resting at -120 and
        // dragged 50 to the right goes to -70.
        m_reposo = izquierda ? ancho : -ancho;
        ir(m_reposo);
    } else {
        cerrar();
    }
}

void TaDeslizarAcciones::cerrar()
{
    m_reposo = 0;
    ir(0);
}

void TaDeslizarAcciones::ir(double destino)
{
    // The 0 is not a jump: with Resorte, TaValorAnimado ignores the time passed and uses the
    // spring's own.
    m_dx->ir(destino, 0, TaValorAnimado::Curva::Resorte);
}

// Enter and HoverEnter may both lead here. Repeating it is harmless, as it sets the same callbacks
// and does not touch a slide in progress.
void TaDeslizarAcciones::activarTrackpad()
{
    m_monitor->alCambiar = [this](double acumulado) { mover(m_reposo + acumulado); };
    m_monitor->alTerminar = [this] { soltar(); };
    m_monitor->instalar();
}

bool TaDeslizarAcciones::event(QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        activarTrackpad();
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
    case QEvent::Hide:
        // The row stays where it is until the next slide or a click on it.
        m_monitor->quitar();
        break;
    case QEvent::Wheel:
        // Scrolling over the rails or the shield.
        if (m_monitor->procesar(static_cast<QWheelEvent *>(evento)))
            return true;
        break;
    default:
        break;
    }
    return QWidget::event(evento);
}

// Sees the events of the content and the widgets inside it before they do. A press is noted but
// let through, since it may turn out to be a plain click; moves and the release are swallowed only
// once the drag is known to be horizontal.
bool TaDeslizarAcciones::filtrar(QWidget *objetivo, QEvent *evento)
{
    // The release sent below passes through this same filter. Without the flag it would be taken
    // as the end of the drag: the pressed widget would not receive it, and m_horizontal would be
    // empty when read afterwards.
    if (m_cancelando)
        return false;
    switch (evento->type()) {
    case QEvent::Wheel:
        return m_monitor->procesar(static_cast<QWheelEvent *>(evento));
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(evento);
        if (m->button() == Qt::LeftButton) {
            // Kept in global coordinates because the content moves with the drag, and positions
            // relative to it would shift too.
            m_inicio = m->globalPosition();
            m_horizontal.reset();
            m_pulsado = objetivo;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(evento);
        if (!m_inicio || !(m->buttons() & Qt::LeftButton))
            return false;
        const QPointF t = m->globalPosition() - *m_inicio;
        // Empty means undecided, true that the drag is the row's, false that it stays with the
        // content. Once decided, it holds until the next press or release.
        if (!m_horizontal) {
            if (std::hypot(t.x(), t.y()) < kDistanciaMinima)
                return false;
            m_horizontal = kFactorDireccion * std::abs(t.y()) < std::abs(t.x());
            if (*m_horizontal && m_pulsado) {
                // The content's own press is called off: the drag is the row's.
                QMouseEvent fuera(QEvent::MouseButtonRelease, QPointF(-10000, -10000), QPointF(-10000, -10000),
                                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                m_cancelando = true;
                // Let go far outside its bounds, a button comes up without counting as clicked.
                QApplication::sendEvent(m_pulsado, &fuera);
                m_cancelando = false;
            }
        }
        if (!*m_horizontal)
            return false;
        // The distance is measured from the press, so it is added to the resting offset and not to
        // the current one.
        mover(m_reposo + t.x());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(evento);
        if (m->button() != Qt::LeftButton)
            return false;
        // Copied because the state is cleared for the next press before the result is used.
        const std::optional<bool> horizontal = m_horizontal;
        m_inicio.reset();
        m_horizontal.reset();
        m_pulsado.clear();
        if (horizontal && *horizontal) {
            // Swallowed as well: the pressed widget was already given its release when the drag
            // began.
            soltar();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// The rectangle must be in the coordinates of vista. The menu opens without blocking and deletes
// itself when closed, so a caller that keeps the pointer must notice that it goes.
QMenu *taMenuAccionesDeslizar(const QList<TaAccionDeslizar> &acciones, const QString &nombre, QWidget *vista,
                              const QRect &fila, QWidget *padre)
{
    auto *menu = new QMenu(padre);
    menu->setObjectName(nombre);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const TaAccionDeslizar &a : acciones)
        menu->addAction(TaIconos::icono(a.sistema, (a.destructiva ? TaColor::rojo() : a.color).actual()), a.titulo, menu, a.accion);
    // Lines the menu's right edge up with the row's: with fila.right() at 299 and a menu 180 wide,
    // it opens at x 119.
    menu->popup(vista->mapToGlobal(QPoint(fila.right() - menu->sizeHint().width(), fila.top())));
    return menu;
}

// --- TaDeslizarFilasVista ---------------------------------------------------

TaDeslizarFilasVista::TaDeslizarFilasVista(QAbstractItemView &vista, Acciones acciones, QString nombreMenu)
    : QObject(&vista)
    , m_vista(vista)
    , m_acciones(std::move(acciones))
    , m_nombreMenu(std::move(nombreMenu))
{
    // Wheel events over the rows are delivered to the viewport, not to the view.
    vista.viewport()->installEventFilter(this);
}

QMenu *TaDeslizarFilasVista::menu() const
{
    return m_menu;
}

// Adds up one gesture's horizontal movement over one row and acts once when it reaches kUmbral.
// Vertical movement, and movement over no selectable row, is left to the view to scroll.
bool TaDeslizarFilasVista::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_vista.viewport() || evento->type() != QEvent::Wheel)
        return QObject::eventFilter(objeto, evento);
    auto *w = static_cast<QWheelEvent *>(evento);
    // A new gesture: its start, or the first movement after a pause.
    if (w->phase() == Qt::ScrollBegin || !m_ultimo.isValid() || m_ultimo.elapsed() > kPausaMs) {
        m_acumulado = 0;
        m_hecho = false;
    }
    m_ultimo.restart();
    // With the clock invalid, the next event counts as a new gesture even if it comes at once and
    // without a ScrollBegin.
    if (w->phase() == Qt::ScrollEnd)
        m_ultimo.invalidate();
    // Touchpads give points; a plain wheel's notch (120 eighths of a degree) counts 60.
    const QPointF d = !w->pixelDelta().isNull() ? QPointF(w->pixelDelta()) : QPointF(w->angleDelta()) / 2.0;
    if (!(std::abs(d.x()) > std::abs(d.y()) && d.x() != 0))
        return false;
    const QModelIndex i = m_vista.indexAt(w->position().toPoint());
    if (!i.isValid() || !(i.flags() & Qt::ItemIsSelectable))
        return false;
    // Movement made over one row does not count for another: crossing to a new row starts again
    // from zero.
    if (QPersistentModelIndex(i) != m_fila) {
        m_fila = i;
        m_acumulado = 0;
        m_hecho = false;
    }
    // The rest of the gesture is still swallowed, so it neither scrolls the list sideways nor acts
    // twice.
    if (m_hecho)
        return true;
    m_acumulado += d.x();
    if (std::abs(m_acumulado) < kUmbral)
        return true;
    // Set before the actions are asked for, so a side that offers none also uses up the gesture
    // and is not asked again at every event.
    m_hecho = true;
    const bool inicio = m_acumulado > 0;
    const QList<TaAccionDeslizar> l = m_acciones ? m_acciones(i, inicio) : QList<TaAccionDeslizar>();
    if (l.isEmpty())
        return true;
    // Movement to the positive side runs the first action directly; the other side opens a menu
    // with all of its actions.
    if (inicio) {
        // After the wheel's delivery: the action may rebuild the list this event is in.
        if (l.first().accion)
            QTimer::singleShot(0, this, l.first().accion);
        return true;
    }
    // A menu left from an earlier slide is closed first, so two are not open together.
    if (m_menu)
        m_menu->close();
    m_menu = taMenuAccionesDeslizar(l, m_nombreMenu, m_vista.viewport(), m_vista.visualRect(i), &m_vista);
    return true;
}
