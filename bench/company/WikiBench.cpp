// The wiki over 200 articles (the store's most): the shown list derived again after one change of
// the search (reading rule, filters, search, order by type), and the screen's first paint with the
// stores loaded (the bar, the list's visible rows, the placeholder detail). Then the same at the
// service's bounds, as a hostile member fills them: 200-character titles of emoji over bodies of
// 60,000 characters of numbers, the wiki opened (to its first painted frame) and one article
// opened in the reader.
#include "EjecutarBench.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/wiki/WikiModuloEmp.h"
#include "company/wiki/WikiStore.h"
#include "company/comun/vistas/TextoFormateadoVistaEmp.h"
#include "company/wiki/vistas/DetalleArticuloView.h"
#include "company/wiki/vistas/WikiVistaEmp.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "theme/texto/TaMemoTextos.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

namespace {

// The wiki's stores over one database in memory, as each benchmark starts them.
struct TiendasWiki {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    WikiStore wiki{base};
    DirectorioEmpresaStore dir{base};
    CatalogoEmpresaStore cat{base};
};


QList<ArticuloWiki> doscientos()
{
    static const char *const tipos[] = {"guia", "politica", "procedimiento", "manual", "faq", "aviso", "recurso"};
    static const char *const modos[] = {"todos", "personas", "departamentos", "areas", "grupos"};
    QList<ArticuloWiki> r;
    for (int i = 0; i < 200; ++i) {
        ArticuloWiki a;
        a.id = QStringLiteral("w%1").arg(i);
        a.titulo = QStringLiteral("Artículo %1 de la empresa").arg(i);
        a.contenido = QStringLiteral("# Procedimiento %1\n- Primer paso con *negrita*\n- Segundo paso\nTexto del cuerpo número %1").arg(i);
        a.tipo = QString::fromLatin1(tipos[i % 7]);
        a.autor = QStringLiteral("Persona %1").arg(i % 30);
        a.autorUid = QStringLiteral("u%1").arg(i % 30);
        a.visibilidadModo = QString::fromLatin1(modos[i % 5]);
        if (i % 5)
            a.visibilidadValores = {QStringLiteral("u1"), QStringLiteral("Ventas"), QStringLiteral("g1")};
        a.actualizado = QDateTime::fromMSecsSinceEpoch(1'766'000'000'000 - qint64(i) * 3'600'000, Qt::UTC);
        r.append(a);
    }
    return r;
}

// 200 articles at the service's bounds: titles of 200 emoji, bodies of 60,000 characters of
// numbers on one line (no break for the layout to stop at).
QList<ArticuloWiki> doscientosEnLosTopes()
{
    QList<ArticuloWiki> r = doscientos();
    QString titulo;
    for (int i = 0; i < 200; ++i)
        titulo += i % 2 ? QStringLiteral("🚀") : QStringLiteral("👍🏽");
    for (int i = 0; i < r.size(); ++i) {
        QString cuerpo;
        cuerpo.reserve(60'000);
        for (int n = i; cuerpo.size() < 60'000; ++n)
            cuerpo += QString::number(n * 7919 % 100'000) + QLatin1Char(' ');
        cuerpo.truncate(60'000);
        r[i].titulo = titulo;
        r[i].contenido = cuerpo;
    }
    return r;
}

void BM_WikiListaTrasUnCambio(benchmark::State &state)
{
    TiendasWiki t;
    WikiStore &wiki = t.wiki;
    DirectorioEmpresaStore &dir = t.dir;
    CatalogoEmpresaStore &cat = t.cat;
    wiki.aplicar(doscientos(), {});
    WikiModuloEmp m("e1", "u1", "Persona 1", false, wiki, dir, cat);
    m.setOrden(OrdenesEmp::OrdenWiki::tipo);
    bool buscar = false;
    for (auto _ : state) {
        buscar = !buscar;
        m.setBusqueda(buscar ? QStringLiteral("paso") : QString());
        benchmark::DoNotOptimize(m.articulos().size());
    }
    state.counters["mostrados"] = double(m.articulos().size());
    state.counters["recalculos"] = double(m.recalculos());
}
BENCHMARK(BM_WikiListaTrasUnCambio)->Unit(benchmark::kMicrosecond);

void BM_WikiPrimeraPintura(benchmark::State &state)
{
    TiendasWiki t;
    WikiStore &wiki = t.wiki;
    DirectorioEmpresaStore &dir = t.dir;
    CatalogoEmpresaStore &cat = t.cat;
    wiki.aplicar(doscientos(), {});
    for (auto _ : state) {
        WikiVistaEmp vista(new WikiModuloEmp("e1", "u1", "Persona 1", true, wiki, dir, cat), nullptr);
        vista.resize(1000, 640);
        QPixmap p = vista.grab();
        benchmark::DoNotOptimize(p.width());
    }
}
BENCHMARK(BM_WikiPrimeraPintura)->Unit(benchmark::kMillisecond);

// The wiki opened over 200 articles at the bounds: the screen built, shown and painted once (what
// the GUI thread does before the first frame).
void BM_WikiAbrirEnLosTopes(benchmark::State &state)
{
    TiendasWiki t;
    WikiStore &wiki = t.wiki;
    DirectorioEmpresaStore &dir = t.dir;
    CatalogoEmpresaStore &cat = t.cat;
    wiki.aplicar(doscientosEnLosTopes(), {});
    for (auto _ : state) {
        // From nothing laid out: the first open of the session.
        state.PauseTiming();
        TaMemoTextos::olvidarTextos();
        TaTextoDispuesto::olvidarPiezas();
        state.ResumeTiming();
        WikiVistaEmp vista(new WikiModuloEmp("e1", "u1", "Persona 1", true, wiki, dir, cat), nullptr);
        vista.resize(1000, 640);
        QPixmap p = vista.grab();
        benchmark::DoNotOptimize(p.width());
    }
}
BENCHMARK(BM_WikiAbrirEnLosTopes)->Unit(benchmark::kMillisecond);

// One of those articles opened in the reader of an open wiki: from the click (the selection) to
// the detail's first painted frame.
void BM_WikiLeerArticuloEnLosTopes(benchmark::State &state)
{
    TiendasWiki t;
    WikiStore &wiki = t.wiki;
    DirectorioEmpresaStore &dir = t.dir;
    CatalogoEmpresaStore &cat = t.cat;
    wiki.aplicar(doscientosEnLosTopes(), {});
    auto *modulo = new WikiModuloEmp("e1", "u1", "Persona 1", true, wiki, dir, cat);
    WikiVistaEmp vista(modulo, nullptr);
    vista.resize(1000, 640);
    (void)vista.grab();
    int n = 0;
    qint64 rebanadaMaxima = 0, rebanadas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaMemoTextos::olvidarTextos();
        TaTextoDispuesto::olvidarPiezas();
        state.ResumeTiming();
        modulo->setSeleccion({QStringLiteral("w%1").arg(n++ % 200)});
        QPixmap p = vista.grab();
        benchmark::DoNotOptimize(p.width());
        // The rest of the body, laid out in the event loop's slices after the first frame: the
        // longest of them is what the GUI thread is held.
        state.PauseTiming();
        TextoFormateadoVistaEmp *cuerpo = vista.detalle() ? vista.detalle()->contenido() : nullptr;
        QElapsedTimer reloj;
        for (int k = 0; cuerpo && !cuerpo->dispuestoEntero() && k < 10'000; ++k) {
            reloj.start();
            QApplication::processEvents();
            rebanadaMaxima = std::max(rebanadaMaxima, reloj.nsecsElapsed());
            ++rebanadas;
        }
        state.ResumeTiming();
    }
    state.counters["rebanadaMaxima_ms"] = double(rebanadaMaxima) / 1e6;
    state.counters["rebanadas"] = benchmark::Counter(double(rebanadas), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WikiLeerArticuloEnLosTopes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
