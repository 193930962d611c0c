// The space detail of a project with 300 tasks (250 open, 50 done; faces, due dates, priorities,
// subtasks) and 12 members, in the detail column's width: a milestone ticked (the space's echo
// rebuilds the detail) until its next painted frame, beside the same tick with no detail shown
// (what the store and the model cost alone); and the detail opened, from nothing to its first
// painted frame, at its top or scrolled to its open tasks (second argument 1). The same with what
// another member may write (first argument 1): 1,000 open tasks whose titles are 2,000
// characters without a break, each with ten responsibles. And the open tasks' painted cards
// placed again and painted, as a rebuild that changed none of them asks.
#include "EjecutarBench.h"

#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleEspacioView.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/kit/FilasTrabajo.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

db::Value texto(const std::string &s) { return db::Value(s); }

db::Value mapaTarea(int n, bool hostil)
{
    const bool hecha = !hostil && n >= 250;
    db::Array subtareas;
    for (int i = 0; i < (n % 3 ? 0 : 6); ++i)
        subtareas.push_back(db::Value::map({{"id", texto(std::to_string(i))}, {"texto", texto("Paso " + std::to_string(i))},
                                            {"hecha", db::Value(i % 2 == 0)}}));
    db::Array personas;
    for (int i = 0; i < (hostil ? 10 : 1 + n % 3); ++i)
        personas.push_back(texto("p" + std::to_string((n + i) % 12)));
    const qint64 vence = QDateTime::currentDateTime().addDays(n % 40 - 5).toMSecsSinceEpoch();
    const std::string titulo = hostil ? std::string(2000, 'T')
                                      : "Tarea " + std::to_string(n) + (n % 4 ? "" : " del lanzamiento de la campaña de primavera en todas las tiendas");
    db::MapEntries m{{"titulo", texto(titulo)},
                     {"hecha", db::Value(hecha)},
                     {"espacioId", texto("s1")},
                     {"creadorUid", texto("p0")},
                     {"prioridad", texto(n % 5 ? "Media" : "Alta")},
                     {"responsables", db::Value(std::move(personas))},
                     {"subtareas", db::Value(std::move(subtareas))},
                     {"venceTs", db::Value(db::Timestamp::fromMillis(vence))}};
    if (hecha)
        m.emplace_back("completadaTs", db::Value(db::Timestamp::fromMillis(vence)));
    return db::Value(std::move(m));
}

struct Mesa {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    std::unique_ptr<TrabajoModelo> modelo;
    int n;

    explicit Mesa(bool hostil = false) : n(hostil ? 1000 : 300)
    {
        base.setUser("p0", "p0");
        db::Array miembros, hitos;
        for (int i = 0; i < 12; ++i) {
            miembros.push_back(texto("p" + std::to_string(i)));
            servidor.documentos().put(db::Document(db::Path::parse("empresas/e1/usuarios/p" + std::to_string(i)).value(),
                                                   db::Value::map({{"nombre", texto("Persona " + std::to_string(i))}})));
        }
        for (int i = 0; i < 6; ++i)
            hitos.push_back(db::Value::map({{"titulo", texto("Hito " + std::to_string(i))}, {"hecho", db::Value(false)}}));
        servidor.documentos().put(db::Document(
            db::Path::parse("empresas/e1/espacios/s1").value(),
            db::Value::map({{"nombre", texto("Lanzamiento")}, {"tipo", texto("proyecto")}, {"estado", texto("Activo")},
                            {"creadorUid", texto("p0")}, {"admins", db::Value(db::Array{texto("p0")})},
                            {"miembros", db::Value(std::move(miembros))}, {"hitos", db::Value(std::move(hitos))}})));
        for (int i = 0; i < n; ++i)
            servidor.documentos().put(db::Document(db::Path::parse("empresas/e1/tareas/t" + std::to_string(i)).value(), mapaTarea(i, hostil)));
        modelo = std::make_unique<TrabajoModelo>(base);
        modelo->iniciar("e1", "p0", "Persona 0");
        for (int i = 0; i < 4000 && !listo(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    bool listo() { return modelo->espacios().espacios().size() == 1 && modelo->tareasDeEspacio(QStringLiteral("s1")).size() == n; }
    // Ticks the first milestone and waits for the space's echo.
    bool marcarHito()
    {
        const qint64 antes = modelo->espacios().revision();
        modelo->espacios().alternarHito(modelo->espacios().espacios().first(), 0);
        for (int i = 0; i < 4000 && modelo->espacios().revision() == antes; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return modelo->espacios().revision() != antes;
    }
};

constexpr int kAncho = 620, kAlto = 1000;

void BM_EspacioHitoSinVista(benchmark::State &state)
{
    Mesa mesa(state.range(0));
    if (!mesa.listo()) {
        state.SkipWithError("el espacio no llegó");
        return;
    }
    for (auto _ : state)
        if (!mesa.marcarHito())
            state.SkipWithError("el hito no volvió");
}
BENCHMARK(BM_EspacioHitoSinVista)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EspacioHitoConDetalle(benchmark::State &state)
{
    Mesa mesa(state.range(0));
    if (!mesa.listo()) {
        state.SkipWithError("el espacio no llegó");
        return;
    }
    DetalleEspacioView v(*mesa.modelo, QStringLiteral("s1"));
    v.resize(kAncho, kAlto);
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.show();
    QImage lienzo(kAncho, kAlto, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&lienzo);
        v.render(&p);
    }
    const int antes = v.reconstrucciones();
    for (auto _ : state) {
        if (!mesa.marcarHito())
            state.SkipWithError("el hito no volvió");
        QPainter p(&lienzo);
        v.render(&p);
        p.end();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the previous sections go
    }
    state.counters["reconstrucciones"] = v.reconstrucciones() - antes;
}
BENCHMARK(BM_EspacioHitoConDetalle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EspacioPrimerCuadro(benchmark::State &state)
{
    Mesa mesa(state.range(0));
    if (!mesa.listo()) {
        state.SkipWithError("el espacio no llegó");
        return;
    }
    const bool enTareas = state.range(1);
    QImage lienzo(kAncho, kAlto, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto v = std::make_unique<DetalleEspacioView>(*mesa.modelo, QStringLiteral("s1"));
        v->resize(kAncho, kAlto);
        v->setAttribute(Qt::WA_DontShowOnScreen);
        v->show();
        // As the event loop does before the first frame: the layouts the show asked for.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (enTareas)   // scrolled to the open tasks, so that the frame paints cards
            if (QWidget *s = v->findChild<QWidget *>(QStringLiteral("tareasAbiertas")))
                v->panel()->ensureWidgetVisible(s, 0, 0);
        QPainter p(&lienzo);
        v->render(&p);
        p.end();
        v.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_EspacioPrimerCuadro)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The space's open tasks as the detail's painted cards (a ListaTarjetasTarea at the column's
// width, shown), laid out once; then, per iteration, its rows placed again (every card's height
// asked, each kept) and painted: what a rebuild of the detail asks of cards that did not change.
void BM_TarjetasColocadasDeNuevo(benchmark::State &state)
{
    Mesa mesa(state.range(0));
    if (!mesa.listo()) {
        state.SkipWithError("el espacio no llegó");
        return;
    }
    QList<TareaPtr> abiertas;
    for (const TareaPtr &t : mesa.modelo->tareasDeEspacio(QStringLiteral("s1")))
        if (!t->terminada())
            abiertas.append(t);
    ListaTarjetasTarea lista(*mesa.modelo, {});
    lista.setAttribute(Qt::WA_DontShowOnScreen);
    lista.fijar(abiertas);
    lista.resize(kAncho, kAlto);
    lista.show();
    QCoreApplication::processEvents();
    lista.resize(kAncho, lista.heightForWidth(kAncho));
    QImage lienzo(kAncho, kAlto, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        lista.doItemsLayout();
        QPainter p(&lienzo);
        lista.render(&p, QPoint(), QRegion(0, 0, kAncho, kAlto));
    }
    state.counters["tarjetas"] = double(abiertas.size());
}
BENCHMARK(BM_TarjetasColocadasDeNuevo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
