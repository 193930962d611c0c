// `rico` and `plano` over about 1 MB of chat text: messages as they arrive one
// by one, and the same text as one long string. Bytes are counted in UTF-8.
#include "theme/texto/TaMotorFormato.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Builds two random texts of about 1 MB, one plain and one with markup, and measures how fast
// TaMotorFormato turns them into rich or plain output. Words are drawn into messages, messages are
// gathered by corpus, and the result is kept both as a list and as one joined string, so the same
// text can be run in either form. Fixed seeds give the same text on each run. The benchmark
// functions at the end just choose the text, the output and the style.
constexpr qsizetype kObjetivo = 1 << 20;

// Accents, emoji, joined emoji sequences and a combining accent make characters, UTF-16 units and
// bytes differ: the plain thumbs-up is one code point, two units and four UTF-8 bytes.
const char *kPalabras[] = {
    "hola", "qué", "tal", "mañana", "reunión", "equipo", "cliente", "entrega", "revisión", "perfecto",
    "gracias", "ahora", "después", "lunes", "viernes", "informe", "diseño", "versión", "pendiente", "listo",
    "vale", "creo", "que", "sí", "no", "el", "la", "de", "en", "con", "para", "por", "café", "código",
    "👍", "😂", "🇪🇸", "👨‍👩‍👧", "👍🏽", "cafe\u0301",
};

QString palabra(QRandomGenerator &azar)
{
    return QString::fromUtf8(kPalabras[azar.bounded(int(std::size(kPalabras)))]);
}

// A message of 4 to 30 words with ordinary punctuation and no markup.
QString mensajeLlano(QRandomGenerator &azar)
{
    QStringList ws;
    // The upper bound is exclusive, so 31 gives at most 30 words.
    const int n = int(azar.bounded(4, 31));
    for (int i = 0; i < n; ++i)
        ws << palabra(azar);
    QString m = ws.join(u' ');
    // At least four words were joined, so m is not empty. When it starts with an emoji, the first
    // unit is half of a surrogate pair and toUpper leaves it as it is.
    m[0] = m[0].toUpper();
    const char *cierres[] = {".", "?", "!", "", "..."};
    return m + QString::fromUtf8(cierres[azar.bounded(5)]);
}

// The same, with the markup people use: emphasis, code, links, mentions,
// lists and an occasional title.
QString mensajeMarcado(QRandomGenerator &azar)
{
    QStringList ws;
    const int n = int(azar.bounded(4, 31));
    for (int i = 0; i < n; ++i) {
        QString w = palabra(azar);
        // Eight of the 14 outcomes alter the word and six leave it plain. Cases 5 and 7 discard
        // the drawn word; snake_case puts an underscore inside a word, where it resembles an
        // emphasis mark.
        switch (azar.bounded(14)) {
        case 0: w = u'*' + w + u'*'; break;
        case 1: w = u'_' + w + u'_'; break;
        case 2: w = u'~' + w + u'~'; break;
        case 3: w = u'`' + w + u'`'; break;
        // arg fills both places: hola becomes [hola](docs.ejemplo.com/hola).
        case 4: w = QStringLiteral("[%1](docs.ejemplo.com/%1)").arg(w); break;
        case 5: w = QStringLiteral("https://ejemplo.com/p/") + QString::number(azar.bounded(1000)); break;
        case 6: w = u'@' + w; break;
        case 7: w = QStringLiteral("snake_case"); break;
        default: break;
        }
        ws << w;
    }
    QString m = ws.join(u' ');
    // One message in eight on average becomes a title and one in eight a two-item list, the only
    // case that puts a line break inside a message.
    switch (azar.bounded(8)) {
    case 0: m = QStringLiteral("# ") + m; break;
    case 1: m = QStringLiteral("- ") + m + QStringLiteral("\n- ") + palabra(azar); break;
    default: break;
    }
    return m;
}

struct Corpus {
    QStringList mensajes;
    QString todo;
    qint64 bytes = 0;
};

Corpus corpus(bool marcado)
{
    QRandomGenerator azar(marcado ? 7 : 3);
    Corpus c;
    while (c.bytes < kObjetivo) {
        const QString m = marcado ? mensajeMarcado(azar) : mensajeLlano(azar);
        c.mensajes << m;
        // The extra byte stands for the newline that join adds. Join adds none after the last
        // message, so messages of 10 and 20 bytes count as 32 while the joined text has 31.
        c.bytes += m.toUtf8().size() + 1;
    }
    c.todo = c.mensajes.join(u'\n');
    return c;
}

// Built on the first call and shared afterwards. The benchmarks call it as an argument, before
// their timed loop, so building it is not measured.
const Corpus &llano()
{
    static const Corpus c = corpus(false);
    return c;
}

const Corpus &marcado()
{
    static const Corpus c = corpus(true);
    return c;
}

TaMotorFormato::TaEstiloFormato estiloBurbuja()
{
    TaMotorFormato::TaEstiloFormato e;
    e.acento = TaColor(QColor(0x4E9BF0), QColor(0x1F7AE0));
    e.titulos = true;
    return e;
}

// Adds a font, a colour and a mention test to the bubble style. The test accepts names longer than
// three UTF-16 units: equipo passes, que does not.
TaMotorFormato::TaEstiloFormato estiloMuro()
{
    TaMotorFormato::TaEstiloFormato e = estiloBurbuja();
    e.base = QGuiApplication::font();
    e.color = TaColor(QColor(0xEEEEEE), QColor(0x222222));
    e.esMencion = [](const QString &nombre) { return nombre.size() > 3; };
    return e;
}

// One iteration covers the whole list, so the reported time is for about 1 MB and not for one
// message. The style is used by rico alone.
void porMensaje(benchmark::State &state, const Corpus &c, bool rico, const TaMotorFormato::TaEstiloFormato &e)
{
    for (auto _ : state)
        for (const QString &m : c.mensajes) {
            if (rico)
                benchmark::DoNotOptimize(TaMotorFormato::rico(m, e));
            else
                benchmark::DoNotOptimize(TaMotorFormato::plano(m));
        }
    state.SetBytesProcessed(state.iterations() * c.bytes);
}

// Uses the same byte count as porMensaje, so the two throughputs can be set side by side.
void textoEntero(benchmark::State &state, const Corpus &c, bool rico, const TaMotorFormato::TaEstiloFormato &e)
{
    for (auto _ : state) {
        if (rico)
            benchmark::DoNotOptimize(TaMotorFormato::rico(c.todo, e));
        else
            benchmark::DoNotOptimize(TaMotorFormato::plano(c.todo));
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
}

} // namespace

static void BM_RicoSinMarcas(benchmark::State &s) { porMensaje(s, llano(), true, estiloBurbuja()); }
static void BM_PlanoSinMarcas(benchmark::State &s) { porMensaje(s, llano(), false, {}); }
static void BM_RicoConMarcas(benchmark::State &s) { porMensaje(s, marcado(), true, estiloBurbuja()); }
// Same text as the run above with the richer style, so the gap between them is what the font,
// colour and mention test cost.
static void BM_RicoConMarcasMuro(benchmark::State &s) { porMensaje(s, marcado(), true, estiloMuro()); }
static void BM_PlanoConMarcas(benchmark::State &s) { porMensaje(s, marcado(), false, {}); }
static void BM_RicoSinMarcasTextoEntero(benchmark::State &s) { textoEntero(s, llano(), true, estiloBurbuja()); }
static void BM_RicoConMarcasTextoEntero(benchmark::State &s) { textoEntero(s, marcado(), true, estiloBurbuja()); }
static void BM_PlanoConMarcasTextoEntero(benchmark::State &s) { textoEntero(s, marcado(), false, {}); }
BENCHMARK(BM_RicoSinMarcas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanoSinMarcas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RicoConMarcas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RicoConMarcasMuro)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanoConMarcas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RicoSinMarcasTextoEntero)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RicoConMarcasTextoEntero)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanoConMarcasTextoEntero)->Unit(benchmark::kMillisecond);

// estiloMuro asks QGuiApplication for its font, so the core application type would not be enough
// here.
int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QGuiApplication>(argc, argv);
}
