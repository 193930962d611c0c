// Ajustes › Notificaciones and › Cuenta shown, as the detail column makes them (a fresh pane each
// time), over a real client (memory transport and cache) of a member with her notification
// switches and a linked phone: from the pane's construction to the last frame that paints it,
// each pane watched for 300 ms of the event loop. The permission is read as the app reads it (the
// session bus; without one, "no notification service"). The first pane of the run is left out:
// nothing has been heard yet. Reported: the time to that last frame; counters `primer_ms` (the end
// of the first frame), `cuadros` (frames that painted the pane) and `construcciones` (bodies the
// pane built: more than one is a frame with an answer missing, then another with it). The last one
// shows Cuenta again in the detail column, which keeps it.
#include "EjecutarBench.h"

#include "settings/cuenta/AjustesCuentaPane.h"
#include "settings/AjustesDetalle.h"
#include "settings/AjustesModelo.h"
#include "settings/privacidad/AjustesNotifPane.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

void girar(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

// The frames of the pane's window: each update request or expose it gets, stamped when it
// returns, and whether anything under it was painted in it.
class Cuadros : public QObject {
public:
    explicit Cuadros(QWidget *ventana) : m_ventana(ventana) { qApp->installEventFilter(this); }
    ~Cuadros() override { qApp->removeEventFilter(this); }
    std::vector<Reloj::time_point> cuadros;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const bool cuadro = (o == m_ventana && e->type() == QEvent::UpdateRequest)
            || (e->type() == QEvent::Expose && o->isWindowType() && o == m_ventana->windowHandle());
        if (cuadro && !m_dentro) {
            m_dentro = true;
            const int antes = m_pinturas;
            QCoreApplication::sendEvent(o, e);
            m_dentro = false;
            if (m_pinturas != antes)
                cuadros.push_back(Reloj::now());
            return true;
        }
        if (e->type() == QEvent::Paint && o->isWidgetType()
            && (o == m_ventana || m_ventana->isAncestorOf(static_cast<QWidget *>(o))))
            ++m_pinturas;
        return false;
    }

private:
    QWidget *m_ventana;
    bool m_dentro = false;
    int m_pinturas = 0;
};

db::Value texto(const char *s) { return db::Value(std::string(s)); }

struct Mesa {
    db::ServidorMemoria servidor;
    std::unique_ptr<db::Database> base;
    std::unique_ptr<AjustesModelo> modelo;

    Mesa()
    {
        const db::Timestamp t = db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch());
        const auto poner = [&](const char *ruta, db::Value v) {
            servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(v), t, t));
        };
        poner("empresas/e1", db::Value::map({{"nombre", texto("Norte")}}));
        poner("empresas/e1/usuarios/p0",
              db::Value::map({{"nombre", texto("Ana")}, {"rol", texto("member")}, {"email", texto("ana@ejemplo.test")},
                              {"prefsNotif", db::Value::map({{"sonido", db::Value(false)}, {"menciones", db::Value(true)}})}}));
        poner("membresias/p0", db::Value::map({{"telefonos", db::Value(db::Array{texto("+34 600 111 222")})},
                                               {"correo", texto("ana@ejemplo.test")}}));
        base = std::make_unique<db::Database>(std::make_unique<db::TransporteMemoria>(servidor), db::DatabaseSettings{});
        base->setUser("p0", "p0");
        modelo = std::make_unique<AjustesModelo>(*base, TaCanal{});
        modelo->iniciar(QStringLiteral("e1"), QStringLiteral("p0"), QStringLiteral("Ana"));
        const Reloj::time_point fin = Reloj::now() + std::chrono::seconds(5);
        while (modelo->store().cargando() && Reloj::now() < fin)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ~Mesa() { modelo->detener(); }
};

void panelMostrado(benchmark::State &state, const std::function<AjustesPanel *(AjustesModelo &)> &hacer)
{
    Mesa mesa;
    if (mesa.modelo->store().cargando()) {
        state.SkipWithError("la ficha no llegó");
        return;
    }
    // The first pane hears what the ones after it start from.
    {
        std::unique_ptr<AjustesPanel> primero(hacer(*mesa.modelo));
        primero->resize(700, 900);
        primero->show();
        girar(300);
    }
    double primer = 0, cuadros = 0, construcciones = 0;
    int n = 0;
    for (auto _ : state) {
        girar(30);
        const Reloj::time_point t0 = Reloj::now();
        std::unique_ptr<AjustesPanel> pane(hacer(*mesa.modelo));
        pane->resize(700, 900);
        Cuadros obs(pane.get());
        pane->show();
        girar(300);
        if (obs.cuadros.empty()) {
            state.SkipWithError("el panel no se pintó");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(obs.cuadros.back() - t0).count());
        primer += std::chrono::duration<double, std::milli>(obs.cuadros.front() - t0).count();
        cuadros += double(obs.cuadros.size());
        construcciones += pane->construcciones();
        ++n;
    }
    if (n) {
        state.counters["primer_ms"] = primer / n;
        state.counters["cuadros"] = cuadros / n;
        state.counters["construcciones"] = construcciones / n;
    }
}

void BM_AjustesNotificacionesMostrado(benchmark::State &state)
{
    panelMostrado(state, [](AjustesModelo &m) { return new AjustesNotifPane(m, ajustesLeerPermisoAvisos); });
}
BENCHMARK(BM_AjustesNotificacionesMostrado)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_AjustesCuentaMostrado(benchmark::State &state)
{
    panelMostrado(state, [](AjustesModelo &m) { return new AjustesCuentaPane(m); });
}
BENCHMARK(BM_AjustesCuentaMostrado)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// A pane shown again in the detail column, as a click in the list does (the column keeps the
// account and notifications panes once built, or made them ahead while it stood still): Apariencia
// shown first, then the pane, from the pane's selection to the last frame that paints the column.
void enLaColumna(benchmark::State &state, PanelAjustes panel)
{
    Mesa mesa;
    if (mesa.modelo->store().cargando()) {
        state.SkipWithError("la ficha no llegó");
        return;
    }
    AjustesDetalle detalle(*mesa.modelo);
    detalle.resize(700, 900);
    detalle.show();
    girar(1200);   // the column stands still: the kept panes are made ahead
    double primer = 0, cuadros = 0;
    int n = 0;
    for (auto _ : state) {
        mesa.modelo->setPanel(PanelAjustes::apariencia);
        girar(300);
        Cuadros obs(&detalle);
        const Reloj::time_point t0 = Reloj::now();
        mesa.modelo->setPanel(panel);
        girar(300);
        if (obs.cuadros.empty()) {
            state.SkipWithError("el panel no se pintó");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(obs.cuadros.back() - t0).count());
        primer += std::chrono::duration<double, std::milli>(obs.cuadros.front() - t0).count();
        cuadros += double(obs.cuadros.size());
        ++n;
    }
    if (n) {
        state.counters["primer_ms"] = primer / n;
        state.counters["cuadros"] = cuadros / n;
    }
}

void BM_AjustesCuentaEnLaColumna(benchmark::State &state) { enLaColumna(state, PanelAjustes::cuenta); }
BENCHMARK(BM_AjustesCuentaEnLaColumna)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_AjustesNotificacionesEnLaColumna(benchmark::State &state) { enLaColumna(state, PanelAjustes::notificaciones); }
BENCHMARK(BM_AjustesNotificacionesEnLaColumna)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
