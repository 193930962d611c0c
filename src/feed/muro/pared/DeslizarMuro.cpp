/*
 * Turns mouse and wheel events over a painted list into a sideways card offset, and builds, places
 * and paints the buttons that the offset uncovers. filtrar is the entry: it feeds the drag in
 * m_arrastre and copies its offset to m_dx, and soltar turns the outcome into a resting place for
 * asentar. m_fila names the card that m_dx applies to, m_abierta the one resting open; m_fila has
 * to outlive m_abierta until the offset is back at 0, or a closing card would jump. Painting and
 * clicks take their rects from the same function, so they agree.
 */
#include "feed/muro/pared/DeslizarMuro.h"

#include "feed/FeedPermisos.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"

#include "kit/TaGestosBurbuja.h"

#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace DeslizarPost {

// The first entry lies outermost, so delete, when present, sits at the card's edge and save inside
// it. An empty miUid does not count as the author, otherwise it would match a post whose autorUid
// is empty.
QList<BotonDeslizarPost> finales(const FeedPost &p, const QString &miUid, const FeedPermisos &permisos,
                                 std::optional<quint32> colorMarca)
{
    QList<BotonDeslizarPost> r;
    if ((!miUid.isEmpty() && p.autorUid == miUid) || permisos.puedo(FeedPermiso::moderarMuro))
        r.append({QStringLiteral("eliminar"), QStringLiteral("Eliminar"), QStringLiteral("trash"),
                  taProfundizaParaBlanco(TaColor::rojo(), 4.5), true, {}});
    const bool guardada = p.guardados.contains(miUid);
    r.append({QStringLiteral("guardar"), guardada ? QStringLiteral("Quitar") : QStringLiteral("Guardar"),
              QStringLiteral("bookmark"),
              TaColor::marcaSolida(colorMarca ? std::optional<qint64>(*colorMarca) : std::nullopt), true, {}});
    return r;
}

// Both buttons come back in either state. Without the comentarMuro permission the reaction is
// still listed but inactive, which also stops soltar from running it on a full swipe.
QList<BotonDeslizarPost> iniciales(const FeedPost &p, const QString &miUid, const FeedPermisos &permisos)
{
    const bool reaccione = !miUid.isEmpty() && p.likes.contains(miUid);
    BotonDeslizarPost reaccion{QStringLiteral("reaccionar"),
                               reaccione ? QStringLiteral("Quitar") : QStringLiteral("Me gusta"),
                               reaccione ? QStringLiteral("heart.slash.fill") : QStringLiteral("heart.fill"),
                               taProfundizaParaBlanco(TaColor::rojo(), 4.5),
                               permisos.puedo(FeedPermiso::comentarMuro),
                               // My own emoji, whatever it is: the store's toggle then takes it away.
                               reaccione ? p.likes.value(miUid) : DisenoPost::corazon()};
    BotonDeslizarPost compartir{QStringLiteral("compartir"), QStringLiteral("Compartir"), QStringLiteral("paperplane.fill"),
                                taProfundizaParaBlanco(TaColor::cian(), 4.5), true, {}};
    return {reaccion, compartir};
}

QList<QRectF> rects(const QRectF &tarjeta, double dx, int n)
{
    QList<QRectF> r;
    if (n <= 0 || dx == 0)
        return r;
    // With a card from 0 to 400, dx = -152 and n = 2, each button is 76 wide: the first covers 324
    // to 400, the second 248 to 324. Past the card's width the strip stops growing.
    const double ancho = std::min(std::abs(dx), tarjeta.width()) / n;
    for (int i = 0; i < n; ++i) {
        const double x = dx > 0 ? tarjeta.left() + i * ancho : tarjeta.right() - (i + 1) * ancho;
        r.append(QRectF(x, tarjeta.top(), ancho, tarjeta.height()));
    }
    return r;
}

void pintar(QPainter &p, const QRectF &tarjeta, double radio, double dx, const QList<BotonDeslizarPost> &botones)
{
    const QList<QRectF> rs = rects(tarjeta, dx, int(botones.size()));
    if (rs.isEmpty())
        return;
    // Saving here and restoring at the end keeps the clip, font and pen from leaking into the
    // caller's painting.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(TaPintura::redondeado(tarjeta, radio));
    const QFont fuente = taFuente(TaEstilo::nota);
    for (int i = 0; i < rs.size(); ++i) {
        const BotonDeslizarPost &b = botones.at(i);
        QColor fondo = b.color.actual();
        if (!b.activo)
            fondo.setAlphaF(0.45);
        // The outer button also fills what the card's travel beyond the buttons uncovers.
        p.fillRect(rs.at(i), fondo);
        // Under 24 pixels there is no room for the symbol and its label, so the plain colour
        // stands alone while the slide begins.
        if (rs.at(i).width() < 24)
            continue;
        const QRectF caja = rs.at(i);
        // Symbol and label are placed as a pair: the symbol spans from 19 above the middle to 1
        // below it, and the label starts 3 below.
        const QPointF centro(caja.center().x(), caja.center().y() - 9);
        const QPixmap simbolo = TaIconos::icono(b.simbolo, Qt::white, 20).pixmap(20, 20);
        p.drawPixmap(QPointF(centro.x() - 10, centro.y() - 10), simbolo);
        p.setFont(fuente);
        p.setPen(Qt::white);
        p.drawText(QRectF(caja.left() + 2, centro.y() + 12, caja.width() - 4, 18), Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(fuente).elidedText(b.titulo, Qt::ElideRight, int(caja.width() - 4)));
    }
    p.restore();
}

} // namespace DeslizarPost

DeslizarMuro::DeslizarMuro(Buscador buscar, Botones botones, QObject *parent)
    : QObject(parent), m_buscar(std::move(buscar)), m_botones(std::move(botones)), m_dx(new TaValorAnimado(0, this))
{
    connect(m_dx, &TaValorAnimado::cambio, this, [this] {
        if (!m_fila.isEmpty())
            emit movida(m_fila);
        // Settled at 0 with nothing open or held: the row is forgotten before the last movida, so
        // a repaint from that signal already reads an offset of 0.
        if (m_dx->valor() == 0 && !m_dx->animando() && m_abierta.isEmpty() && !m_arrastre) {
            const QString fila = std::exchange(m_fila, {});
            if (!fila.isEmpty())
                emit movida(fila);
        }
    });
    // A scroll brings no button release, so 180 ms without a wheel event stands in for it; filtrar
    // restarts this timer with each one it takes.
    m_finRueda.setSingleShot(true);
    m_finRueda.setInterval(180);
    connect(&m_finRueda, &QTimer::timeout, this, [this] {
        if (m_arrastre)
            soltar();
    });
}

// Defined here, where the types held by the unique_ptr members are complete.
DeslizarMuro::~DeslizarMuro() = default;

double DeslizarMuro::desplazamiento(const QString &id) const
{
    if (id.isEmpty() || id != m_fila)
        return 0;
    return m_dx->valor();
}

void DeslizarMuro::asentar(double destino)
{
    m_dx->ir(destino, TaMovimiento::kPulsadoMs);
    // Covers a move that leaves no animation running, where the cambio handler may not have let go
    // of the row. If it has, m_fila is empty and nothing is sent twice.
    if (destino == 0 && !m_dx->animando() && !m_fila.isEmpty()) {
        const QString fila = std::exchange(m_fila, {});
        emit movida(fila);
    }
}

void DeslizarMuro::cerrar()
{
    // Cleared before settling, because the cambio handler lets go of the row at 0 only while
    // m_abierta is empty.
    m_abierta.clear();
    m_botonPulsado.clear();
    if (!m_fila.isEmpty())
        asentar(0);
}

void DeslizarMuro::soltar()
{
    m_finRueda.stop();
    m_rueda = 0;
    if (!m_arrastre)
        return;
    // Read before m_arrastre is released and destroyed; d is also the offset from which the
    // settling starts.
    const double d = m_arrastre->desplazamiento();
    const bool lateral = m_arrastre->lateral();
    const TaArrastreBurbuja::Fin fin = m_arrastre->soltar();
    m_arrastre.reset();
    m_lateral = false;
    if (!lateral) {
        if (m_abierta.isEmpty())
            m_fila.clear();
        return;
    }
    const QString id = m_fila;
    const bool izquierda = d > 0;
    const QList<BotonDeslizarPost> botones = m_botones(id, izquierda);
    // Two buttons give a resting offset of 152, positive for the leading edge and negative for the
    // trailing one.
    const double ancho = DeslizarPost::kAnchoBoton * botones.size();
    m_dx->fijar(d);
    switch (fin) {
    case TaArrastreBurbuja::Fin::cerrar:
        m_abierta.clear();
        asentar(0);
        break;
    case TaArrastreBurbuja::Fin::abiertoIzquierda:
    case TaArrastreBurbuja::Fin::abiertoDerecha:
        m_abierta = id;
        asentar(izquierda ? ancho : -ancho);
        break;
    case TaArrastreBurbuja::Fin::accion:
        // Only the leading edge runs its first button on a full swipe, and only when it may.
        if (izquierda && !botones.isEmpty() && botones.first().activo) {
            m_abierta.clear();
            asentar(0);
            // Sent last, when the card no longer counts as open and has been told to return.
            emit accion(id, botones.first().id);
        } else {
            m_abierta = id;
            asentar(izquierda ? ancho : -ancho);
        }
        break;
    }
}

void DeslizarMuro::soltarRetenida()
{
    // With the drag gone too, later moves and the release find nothing to act on and pass through
    // to the list.
    m_retenida.reset();
    m_arrastre.reset();
    m_lateral = false;
    if (m_abierta.isEmpty())
        m_fila.clear();
}

void DeslizarMuro::reenviar(QWidget *viewport)
{
    // The held press reaches the list after all: it was no swipe.
    std::unique_ptr<QMouseEvent> e = std::move(m_retenida);
    if (!e || !viewport)
        return;
    // sendEvent delivers before it returns, and the press comes back through filtrar on its way;
    // the flag lets it pass instead of being held again.
    m_reenviando = true;
    QApplication::sendEvent(viewport, e.get());
    m_reenviando = false;
}

bool DeslizarMuro::filtrar(QWidget *viewport, QEvent *evento)
{
    if (m_reenviando)
        return false;
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(evento);
        // Other buttons are swallowed while a card rests open and left to the list otherwise.
        if (e->button() != Qt::LeftButton)
            return !m_abierta.isEmpty();
        if (!m_abierta.isEmpty()) {
            // Open: a button takes the click, anything else closes the card without reaching it.
            const std::optional<Fila> f = m_buscar(e->position());
            m_botonPulsado.clear();
            if (f && f->id == m_abierta) {
                const double dx = m_dx->valor();
                const QList<BotonDeslizarPost> botones = m_botones(f->id, dx > 0);
                const QList<QRectF> rs = DeslizarPost::rects(f->tarjeta, dx, int(botones.size()));
                for (int i = 0; i < rs.size(); ++i)
                    if (rs.at(i).contains(e->position()) && botones.at(i).activo)
                        m_botonPulsado = botones.at(i).id;
            }
            // No active button under the pointer: the card closes on the press itself, without
            // waiting for the release.
            if (m_botonPulsado.isEmpty())
                cerrar();
            // The list did not see this press, so the moves and the release that follow are kept
            // from it as well.
            m_tragarSoltar = true;
            return true;
        }
        // The second press of a double click goes straight to the list; no swipe begins from it.
        if (evento->type() == QEvent::MouseButtonDblClick)
            return false;
        const std::optional<Fila> f = m_buscar(e->position());
        if (!f)
            return false;
        // Held back from the list until the pointer shows whether this is a swipe, so a swipe
        // neither selects the post nor clicks what is under it.
        m_fila = f->id;
        m_inicio = e->position();
        m_arrastre = std::make_unique<TaArrastreBurbuja>(int(m_botones(f->id, true).size()), int(m_botones(f->id, false).size()), true);
        m_arrastre->empezar(e->position());
        // Qt's event lasts only for this call, so a clone is kept for replaying.
        m_retenida.reset(static_cast<QMouseEvent *>(e->clone()));
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (m_tragarSoltar)
            return true;
        if (!m_arrastre || !(e->buttons() & Qt::LeftButton))
            return false;
        m_arrastre->mover(e->position());
        if (!m_arrastre->lateral()) {
            const QPointF d = e->position() - m_inicio;
            if (m_retenida && std::hypot(d.x(), d.y()) >= TaDeslizarAcciones::kDistanciaMinima) {
                // An upright drag: the list takes the press after all.
                m_arrastre.reset();
                if (m_abierta.isEmpty())
                    m_fila.clear();
                // Replayed before returning false, so the list sees the press first and then this
                // move.
                reenviar(viewport);
            }
            return false;
        }
        // First sideways move of the drag: from here the press can no longer be replayed, and
        // empezo goes out once.
        if (!m_lateral) {
            m_lateral = true;
            m_retenida.reset();
            emit empezo(m_fila);
        }
        m_dx->fijar(m_arrastre->desplazamiento());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (e->button() != Qt::LeftButton)
            return false;
        if (m_tragarSoltar) {
            m_tragarSoltar = false;
            const QString boton = std::exchange(m_botonPulsado, {});
            if (boton.isEmpty())
                return true;
            const std::optional<Fila> f = m_buscar(e->position());
            const double dx = m_dx->valor();
            const QList<BotonDeslizarPost> botones = m_botones(m_abierta, dx > 0);
            const QList<QRectF> rs = f ? DeslizarPost::rects(f->tarjeta, dx, int(botones.size())) : QList<QRectF>{};
            // Copied because cerrar clears m_abierta before the signal is sent.
            const QString id = m_abierta;
            // The click counts when the release lands on the button that was pressed; sliding off
            // it closes the card and runs nothing.
            bool sobre = false;
            for (int i = 0; i < rs.size(); ++i)
                if (botones.at(i).id == boton && rs.at(i).contains(e->position()))
                    sobre = true;
            cerrar();
            if (sobre)
                emit accion(id, boton);
            return true;
        }
        // Kept because soltar resets m_lateral. A swipe's release is swallowed, since the list did
        // not get its press.
        const bool lateral = m_lateral;
        if (!lateral && m_retenida) {
            // No swipe: the list gets the press it was held back from, then this release.
            m_arrastre.reset();
            if (m_abierta.isEmpty())
                m_fila.clear();
            reenviar(viewport);
            return false;
        }
        soltar();
        return lateral;
    }
    case QEvent::Wheel: {
        auto *w = static_cast<QWheelEvent *>(evento);
        // Without pixel deltas the angle is used: a usual notch of 120 becomes 60 pixels.
        const QPoint d = w->pixelDelta().isNull() ? w->angleDelta() / 2 : w->pixelDelta();
        // The running timer tells a drag built from wheel events from one made with the mouse
        // button. Once under way it takes upright events too, so a wavering scroll does not break
        // it.
        const bool enCurso = m_arrastre && m_finRueda.isActive();
        if (std::abs(d.x()) <= std::abs(d.y()) && !enCurso)
            return false;
        if (!enCurso) {
            if (m_arrastre)
                return false;   // a button is held: the drag decides
            if (!m_abierta.isEmpty())
                cerrar();
            const std::optional<Fila> f = m_buscar(w->position());
            if (!f)
                return false;
            m_fila = f->id;
            m_inicio = w->position();
            m_rueda = 0;
            m_arrastre = std::make_unique<TaArrastreBurbuja>(int(m_botones(f->id, true).size()), int(m_botones(f->id, false).size()), true);
            m_arrastre->empezar(m_inicio);
        }
        // Scrolling content to the left moves the card to the left, as a drag does.
        m_rueda += d.x();
        // The start point stays put and the summed scroll plays the pointer: three events of -20
        // put it 60 to the left. No empezo is sent, as there is no press to cancel.
        m_arrastre->mover(m_inicio + QPointF(m_rueda, 0));
        if (m_arrastre->lateral()) {
            m_lateral = true;
            m_dx->fijar(m_arrastre->desplazamiento());
        }
        // The event is taken even before the drag counts as sideways, so the list does not scroll
        // meanwhile.
        m_finRueda.start();
        return true;
    }
    default:
        return false;
    }
}
