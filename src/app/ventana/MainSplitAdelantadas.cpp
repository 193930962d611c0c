// MainSplit: the areas made ahead (Fabricas::adelantada), prepared for the active company, their
// columns made a turn later, and the first frame of an area shown before its stores answered.
#include "app/ventana/MainSplit.h"

#include "app/areas/TaArea.h"
#include "app/ventana/TaPilaColumna.h"
#include "model/chats/ChatStore.h"
#include "model/sesion/EstadoConexion.h"
#include "model/sesion/WorkspaceModel.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "theme/cuadros/TaRetenerCuadros.h"

#include <QTimer>

void MainSplit::seguirAdelantadas()
{
    if (!m_fabricas.adelantada)
        return;
    const QString empresa = m_ws.activo() ? m_modelo->empresaId() : QString();
    if (empresa != m_preparadasPara && !m_preparadasPara.isEmpty()) {
        // Another company (or none): what was fetched for the last one, or kept since its area
        // was left, goes now. The area on screen starts for the new company instead.
        m_preparadasPara.clear();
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
    if (m_fabricas.adelantarAlAsomar && !m_barraAsomada)
        return;   // prepared when the pointer comes onto the sidebar (eventFilter)
    // Quietly: once the chat list has its first answer, after the frame that paints it.
    if (empresa.isEmpty() || empresa == m_preparadasPara || m_prepararPedido || m_store->empresaId() != empresa
        || m_store->cargando())
        return;
    m_prepararPedido = true;
    trasElCuadro(this, [this] {
        m_prepararPedido = false;
        prepararAdelantadas();
    });
}

void MainSplit::prepararAdelantadas()
{
    const QString empresa = m_ws.activo() ? m_modelo->empresaId() : QString();
    const QString uid = m_modelo->miUid();
    if (empresa.isEmpty() || uid.isEmpty() || empresa == m_preparadasPara || m_store->empresaId() != empresa
        || m_store->cargando())
        return;
    m_preparadasPara = empresa;
    // Brought by the pointer, each is told at once (asomar), Mi Empresa and Ajustes first: their
    // stores' listens go out before the feed's and the work's, so a click sent as the pointer
    // arrives has its area's answers sooner (it waits for them: esperarRespuestas).
    for (const Seccion s : {Seccion::empresa, Seccion::ajustes, Seccion::trabajo, Seccion::feed}) {
        if (!m_pantallas.contains(s)) {
            const PantallaArea p = m_fabricas.adelantada(s, this);
            if (!p.modelo || !p.area)
                continue;   // asked again for the next company: cheap, and most give nothing
            m_pantallas.insert(s, p);
            m_modelo->fijarArea(s, p.modelo);
        }
        // The area on screen was started by the window already (one shown and left for this
        // company stays stopped: its model knows).
        if (TaModeloArea *m = m_pantallas.value(s).modelo; m && s != m_modelo->seccion()) {
            m->preparar(empresa, uid, m_modelo->miNombre());
            if (m_fabricas.adelantarAlAsomar && m_barraAsomada)
                m->asomar();
            // Its columns too, a turn later: the first show only switches to them. Not shown, they
            // go as any area's columns left (kSoltarPantallasTrasMs).
            trasElCuadro(this, [this, s, empresa] { adelantarColumnas(s, empresa); });
        }
    }
}

void MainSplit::adelantarColumnas(Seccion s, const QString &empresa)
{
    // Not while the window holds its frames for an area shown before its answers: their making
    // would keep the event loop from those answers.
    if (esperandoRespuestas()) {
        QTimer::singleShot(kEsperaColumnasMs, this, [this, s, empresa] { adelantarColumnas(s, empresa); });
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
    const bool esperar = area && !area->conRespuestas() && isVisible() && !m_conexion->sinConexion()
                         && (llega || (area == m_esperada && m_retenidos->reteniendo()));
    if (m_esperada && (m_esperada != area || !esperar)) {
        disconnect(m_esperada, &TaArea::respuestasCambio, this, nullptr);
        m_esperada = nullptr;
    }
    if (!esperar) {
        m_retenidos->soltar();
        return;
    }
    if (!m_esperada) {
        m_esperada = area;
        // Looked at two turns after each answer: the columns take it in the next one (a page's
        // refresh is coalesced to it), and this is queued before theirs.
        connect(area, &TaArea::respuestasCambio, this, [this, area] {
            QMetaObject::invokeMethod(
                this,
                [this, area] {
                    QMetaObject::invokeMethod(
                        this, [this, area] {
                            if (m_esperada == area && area->conRespuestas())
                                esperarRespuestas(area, false);
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        });
    }
    m_retenidos->retener(window(), m_esperaRespuestas, [] { asentarAntesDelCuadro(); });
}

