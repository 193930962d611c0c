// MainSplit: the areas made ahead (Fabricas::adelantada), prepared for the active company (all at
// once, or one at a time while the window rests), their columns made a turn later, and the first
// frame of an area shown before its stores answered.
#include "app/ventana/MainSplit.h"

#include "app/areas/TaArea.h"
#include "app/ventana/TaPilaColumna.h"
#include "model/chats/ChatStore.h"
#include "model/sesion/EstadoConexion.h"
#include "model/sesion/WorkspaceModel.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "theme/cuadros/TaRetenerCuadros.h"

#include <QApplication>
#include <QTimer>

#include <iterator>
#include <utility>

namespace {

// Mi Empresa and Ajustes first: their first shows wait for their stores' answers (esperarRespuestas).
constexpr Seccion kOrdenAdelantadas[] = {Seccion::empresa, Seccion::ajustes, Seccion::trabajo, Seccion::feed};

// The user's input anywhere in the app restarts `desde` (the window's rest is measured from it).
class VigiaEntrada : public QObject {
public:
    VigiaEntrada(QElapsedTimer &desde, QObject *padre) : QObject(padre), m_desde(desde)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (taEntradaDelUsuario(evento->type()))
            m_desde.start();
        return QObject::eventFilter(objeto, evento);
    }

private:
    QElapsedTimer &m_desde;
};

} // namespace

void MainSplit::seguirAdelantadas()
{
    if (!m_fabricas.adelantada)
        return;
    const QString empresa = m_ws.activo() ? m_modelo->empresaId() : QString();
    if (empresa != m_preparadasPara && !m_preparadasPara.isEmpty()) {
        // Another company (or none): what was fetched for the last one, or kept since its area
        // was left, goes now. The area on screen starts for the new company instead.
        m_preparadasPara.clear();
        m_preparadas.clear();
        for (auto it = m_pantallas.cbegin(); it != m_pantallas.cend(); ++it)
            if (it->modelo && it.key() != m_modelo->seccion())
                it->modelo->olvidar();
    }
    if (!m_devueltaTrasEntrar && !empresa.isEmpty() && m_store->empresaId() == empresa && !m_store->cargando()) {
        // The session's first answers parsed and applied: the pages their transient copies took
        // (most in the network thread's malloc arena) go back once the start has settled.
        m_devueltaTrasEntrar = true;
        QTimer::singleShot(kDevolverTrasEntrarMs, this, [this] {
            if (m_modelo->devolverMemoria)
                m_modelo->devolverMemoria();
        });
    }
    if (m_fabricas.adelantarAlAsomar && !m_reposoHecho) {
        // One at a time: once the start has settled and the window rests, or, brought by the
        // pointer coming onto the sidebar (eventFilter), at once and without pauses.
        if (!m_reposoPedido && !empresa.isEmpty() && m_store->empresaId() == empresa && !m_store->cargando()) {
            if (m_barraAsomada) {
                pedirAdelanto(0);
            } else if (m_fabricas.adelantarEnReposoTrasMs >= 0) {
                pedirAdelanto(m_fabricas.adelantarEnReposoTrasMs);
                trasElCuadro(this, [this] { cebarAdelantadas(); });
            }
        }
        return;
    }
    // Quietly: once the chat list has its first answer, after the frame that paints it.
    if (empresa.isEmpty() || (empresa == m_preparadasPara && m_preparadas.size() == qsizetype(std::size(kOrdenAdelantadas)))
        || m_prepararPedido || m_store->empresaId() != empresa || m_store->cargando())
        return;
    m_prepararPedido = true;
    trasElCuadro(this, [this] {
        m_prepararPedido = false;
        prepararAdelantadas();
    });
}

void MainSplit::adelantarYa()
{
    if (!m_reposoPedido)
        seguirAdelantadas();   // asks for it once the chat list has its first answer
    if (m_reposoPedido && !m_reposoHecho) {
        m_adelanto->stop();
        adelantarEnReposo();
    }
}

void MainSplit::pedirAdelanto(int ms)
{
    if (!m_reposoPedido) {
        m_reposoPedido = true;
        m_entrada.start();
        m_vigiaEntrada = new VigiaEntrada(m_entrada, this);
        m_adelanto = new QTimer(this);
        m_adelanto->setSingleShot(true);
        connect(m_adelanto, &QTimer::timeout, this, &MainSplit::adelantarEnReposo);
    }
    if (!m_adelanto->isActive() || m_adelanto->remainingTime() > ms)
        m_adelanto->start(ms);
}

void MainSplit::prepararAdelantadas()
{
    // Brought by the pointer, each is told at once (asomar), Mi Empresa and Ajustes first: their
    // stores' listens go out before the feed's and the work's, so a click sent as the pointer
    // arrives has its area's answers sooner (it waits for them: esperarRespuestas).
    for (const Seccion s : kOrdenAdelantadas)
        prepararAdelantada(s, m_fabricas.adelantarAlAsomar && m_barraAsomada, true);
}

void MainSplit::prepararAdelantada(Seccion s, bool asomada, bool pintar)
{
    const QString empresa = m_ws.activo() ? m_modelo->empresaId() : QString();
    const QString uid = m_modelo->miUid();
    if (empresa.isEmpty() || uid.isEmpty() || m_store->empresaId() != empresa || m_store->cargando())
        return;
    if (m_preparadasPara != empresa) {
        m_preparadasPara = empresa;
        m_preparadas.clear();
    }
    if (m_preparadas.contains(s))
        return;   // prepared at rest: the pointer's Enter tells it (eventFilter)
    m_preparadas.append(s);
    TaModeloArea *m = modeloAdelantado(s);
    if (!m)
        return;
    if (asomada)
        m->asomar();
    // Its columns too, a turn later: the first show only switches to them. Not shown, they
    // go as any area's columns left (kSoltarPantallasTrasMs).
    trasElCuadro(this, [this, s, empresa, pintar] { adelantarColumnas(s, empresa, pintar); });
}

TaModeloArea *MainSplit::modeloAdelantado(Seccion s)
{
    TaModeloArea *m = m_pantallas.value(s).modelo;
    if (!m_pantallas.contains(s)) {
        const PantallaArea p = m_fabricas.adelantada(s, this);
        if (!p.modelo || !p.area)
            return nullptr;   // asked again for the next company: cheap, and most give nothing
        m_pantallas.insert(s, p);
        m_modelo->fijarArea(s, p.modelo);
        cederA(p.area);
        m = p.modelo;
    }
    // The area on screen was started by the window already (one shown and left for this
    // company stays stopped: its model knows).
    if (!m || s == m_modelo->seccion())
        return nullptr;
    m->preparar(m_preparadasPara, m_modelo->miUid(), m_modelo->miNombre());
    return m;
}

void MainSplit::cebarAdelantadas()
{
    // Their columns are made a turn later, as at rest, with the stores' answers the client had.
    prepararAdelantada(Seccion::feed, false, false);
    // Ajustes' stores at once, not kPrepararTrasMs later: the @ is read from the service first
    // (AjustesStore::cargarHandle), and a click in those seconds held its show for that round trip.
    prepararAdelantada(Seccion::ajustes, false, false);
    if (TaArea *a = m_pantallas.value(Seccion::ajustes).area)
        a->prepararYa();
}

void MainSplit::cederA(TaArea *area)
{
    // While another area's show is held for its answers, what this one makes ahead waits.
    area->fijarCeder([this, area] { return esperandoRespuestas() && m_esperada != area; });
}

bool MainSplit::adelantadaEnCurso(Seccion s) const
{
    const TaArea *a = m_pantallas.value(s).area;
    return a && s != m_modelo->seccion() && (a->adelantando() || !a->conPantallas() || !a->completa());
}

void MainSplit::adelantarEnReposo()
{
    const QString empresa = m_ws.activo() ? m_modelo->empresaId() : QString();
    // Brought by the pointer, on its way to one of them perhaps: no pause is waited for, each
    // is told at once (asomar) and painted ahead as its first show would paint it.
    const bool enReposo = !m_barraAsomada;
    const auto terminar = [this, enReposo] {
        m_reposoHecho = true;
        delete std::exchange(m_vigiaEntrada, nullptr);
        // At rest, what the areas' first answers and columns left freed goes back.
        if (enReposo && m_modelo->devolverMemoria)
            m_modelo->devolverMemoria();
    };
    if (empresa.isEmpty()) {
        terminar();   // nothing to prepare for
        return;
    }
    const bool otra = m_preparadasPara != empresa;
    const bool ocupada = !otra && !m_preparadas.isEmpty() && adelantadaEnCurso(m_preparadas.last())
                         && m_enCurso.elapsed() < kAdelantoMaximoMs;
    // The area before still on its way, the company's list loading, an area's show waiting for
    // its answers (made first: the rest waits), or at rest the user at work.
    if (ocupada || m_store->empresaId() != empresa || m_store->cargando() || esperandoRespuestas()
        || (enReposo && (m_entrada.elapsed() < kReposoMs || QApplication::mouseButtons() != Qt::NoButton))) {
        m_adelanto->start(enReposo ? kMirarReposoMs : TaArea::kCederMs);
        return;
    }
    for (const Seccion s : kOrdenAdelantadas) {
        if (!otra && m_preparadas.contains(s))
            continue;
        // At rest, the pages the one before freed go back before the next takes its own: their
        // peaks do not add up.
        if (enReposo && !otra && !m_preparadas.isEmpty() && m_modelo->devolverMemoria)
            m_modelo->devolverMemoria();
        // At rest laid out, not painted ahead, within the memory the start leaves
        // (docs/rendimiento.md); the work area painted too, off screen: its first frame drew its
        // glyphs and rows in 20-25 ms.
        prepararAdelantada(s, !enReposo, !enReposo || s == Seccion::trabajo);
        // Past the session's first answers already: a preparation waiting for them starts now.
        if (TaArea *a = m_pantallas.value(s).area)
            a->prepararYa();
        m_enCurso.start();
        m_adelanto->start(enReposo ? kMirarReposoMs : TaArea::kCederMs);
        return;
    }
    terminar();
}

void MainSplit::adelantarColumnas(Seccion s, const QString &empresa, bool pintar)
{
    // Not while the window holds its frames for an area shown before its answers: their making
    // would keep the event loop from those answers.
    if (esperandoRespuestas()) {
        QTimer::singleShot(kEsperaColumnasMs, this, [this, s, empresa, pintar] { adelantarColumnas(s, empresa, pintar); });
        return;
    }
    TaArea *area = m_pantallas.value(s).area;
    if (!area)
        return;
    // Laid out at the size they will show at, and what their first frame paints made
    // in the idle turns that follow (the cards shown first, laid out and painted).
    TaArea::Adelanto a;
    a.vigente = [this, s, empresa] { return s != m_modelo->seccion() && m_preparadasPara == empresa; };
    a.hacer = [this, s] {
        pantallaDe(s);
        vigilarPantallas();
    };
    a.tamano = [this] { return m_contenido->contentsRect().size(); };
    a.tamanoDetalle = [this] { return m_detalle->contentsRect().size(); };
    a.pintar = pintar;
    area->adelantarPantallas(std::move(a));
}

bool MainSplit::esperandoRespuestas() const
{
    return m_retenidos->reteniendo() && m_esperada;
}

void MainSplit::esperarRespuestas(TaArea *area, bool llega)
{
    // Held when it comes on screen only (not again at a later repaint), and not offline: what the
    // client holds is all the area gets then.
    const bool esperar = area && !area->completa() && isVisible() && !m_conexion->sinConexion()
                         && (llega || (area == m_esperada && m_retenidos->reteniendo()));
    if (m_esperada && (m_esperada != area || !esperar)) {
        disconnect(m_esperada, &TaArea::respuestasAsentadas, this, nullptr);
        m_esperada = nullptr;
    }
    if (!esperar) {
        m_retenidos->soltar();
        return;
    }
    if (!m_esperada) {
        m_esperada = area;
        // Looked at two turns after the last answer (TaArea::completa): the columns took it.
        connect(area, &TaArea::respuestasAsentadas, this, [this, area] {
            if (m_esperada == area && area->completa())
                esperarRespuestas(area, false);
        });
    }
    m_retenidos->retener(window(), m_esperaRespuestas, [] { asentarAntesDelCuadro(); });
}
