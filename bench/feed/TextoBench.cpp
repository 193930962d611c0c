// Styled text of a 2,000-character post with mentions and links: built cold (the formatting
// engine) and served from the memo.
#include "feed/FeedTexto.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

// Times the same text, mention set, font and colour in two ways: one loop calls feedTextoFormato
// on each pass, the other repeats a single FeedTextoCache request. Both call app() before making a
// QFont, which needs a live QGuiApplication.
QGuiApplication &app()
{
    // Static because QGuiApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char nombre[] = "bench";
    static char *argv[] = {nombre, nullptr};
    // Must precede the constructor, which picks the platform plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *a = new QGuiApplication(argc, argv);
    return *a;
}

QString post()
{
    QString t;
    int i = 0;
    while (t.size() < 2000) {
        t += QStringLiteral("Hola @ana y @beto, *mirad* el informe en https://ejemplo.com/informes/%1 y ").arg(i);
        t += QStringLiteral("[la guía](https://ejemplo.com/guia) con _detalles_ del trimestre número %1.\n").arg(i++);
    }
    // The loop overshoots, so this cuts to exactly 2000 UTF-16 units, possibly in the middle of a
    // link.
    return t.left(2000);
}

void BM_TextoPostFrio(benchmark::State &state)
{
    app();
    const QString texto = post();
    const QSet<QString> menciones{QStringLiteral("ana"), QStringLiteral("beto")};
    const QFont base(QStringLiteral("Sans"), 13);
    const TaColor color = TaColor::marca();
    for (auto _ : state) {
        const TaMotorFormato::TaTextoRico r = feedTextoFormato(texto, base, color, menciones);
        benchmark::DoNotOptimize(r.runs.size());
    }
    state.counters["caracteres"] = double(texto.size());
}
BENCHMARK(BM_TextoPostFrio)->Unit(benchmark::kMicrosecond);

void BM_TextoPostMemo(benchmark::State &state)
{
    app();
    FeedTextoPedido p;
    p.texto = post();
    p.menciones = {QStringLiteral("ana"), QStringLiteral("beto")};
    p.base = QFont(QStringLiteral("Sans"), 13);
    p.color = TaColor::marca();
    p.estilo = QStringLiteral("cap-det");
    p.autor = QStringLiteral("Ana Ruiz");
    // Fills the memo before timing, so the first build stays out of the measured loop.
    FeedTextoCache::texto(p);
    for (auto _ : state) {
        const TaMotorFormato::TaTextoRico r = FeedTextoCache::texto(p);
        benchmark::DoNotOptimize(r.runs.size());
    }
}
BENCHMARK(BM_TextoPostMemo)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
