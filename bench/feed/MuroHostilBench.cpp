// What another member's post costs the wall's GUI thread at its worst, within what the service
// lets him write (docs/feed.md, "Rules"): the document mapped (feedMapearPost), the card laid out
// (DisenoPost::disenar at the wall's width) and painted once (PintorPost::imagenTarjeta), as the
// delegate does for a card it has not shown yet. Every iteration a post never seen before (its
// texts carry the iteration's number), so nothing comes from the caches. Aim: the wall's frame,
// under 16 ms; the brief's bound for a hostile post, under 50 ms.
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPost.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/muro/pared/PintorTarjetaPost.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Value.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <string>

namespace {

using db::Value;

std::string repetir(const std::string &pieza, std::size_t caracteres)
{
    std::string r;
    while (r.size() < caracteres)
        r += pieza;
    r.resize(caracteres);
    return r;
}

// A 1,500-pixel-square picture of one colour (of number `n`) as a PNG, about 9 KB of base64:
// small enough for a post's "preview", large to decode.
std::string previaEnorme(int n)
{
    QImage img(1500, 1500, QImage::Format_RGB32);
    img.fill(QColor(n % 256, (n / 256) % 256, 128));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG", 9);
    return png.toBase64().toStdString();
}

const char *const kNombres[] = {"leyenda de 65.536 en palabras", "una palabra de 65.536",  "5.000 saltos de línea",
                                "autor y puesto de 1.024",       "2.000 adjuntos",         "reconocimiento de 1.024",
                                "título de 1.024",               "marcas HTML, 65.536",    "vista previa de 1.500 px",
                                "tipos cambiados"};

Value documento(int tipo, int n)
{
    const std::string num = std::to_string(n) + " ";
    db::MapEntries m{{"autorUid", Value("hostil")},
                     {"autor", Value("Hugo Hostil")},
                     {"contenido", Value(num + "Hola")},
                     {"ts", Value(db::Timestamp::fromMillis(1'766'000'000'000))}};
    const auto poner = [&m](const std::string &k, Value v) {
        for (auto &[clave, valor] : m)
            if (clave == k) {
                valor = std::move(v);
                return;
            }
        m.emplace_back(k, std::move(v));
    };
    switch (tipo) {
    case 0: poner("contenido", Value(num + repetir("palabra otra cosa más ", 65'000))); break;
    case 1: poner("contenido", Value(num + repetir("x", 65'000))); break;
    case 2: poner("contenido", Value(num + repetir("a\n", 10'000))); break;
    case 3:
        poner("autorUid", Value("fuera-" + std::to_string(n)));   // not in the directory: its own name shows
        poner("autor", Value(num + repetir("Nombre ", 1'000)));
        poner("puesto", Value(num + repetir("Puesto", 1'000)));
        break;
    case 4: {
        db::Array a;
        for (int i = 0; i < 2'000; ++i)
            a.push_back(Value::map({{"url", Value("http://127.0.0.1:1/almacen/o/a" + std::to_string(i))},
                                    {"nombre", Value(num + repetir("informe", 290) + ".pdf")},
                                    {"tamano", Value(2048)}}));
        poner("adjuntos", Value(std::move(a)));
        break;
    }
    case 5:
        poner("esReconocimiento", Value(true));
        poner("paraUid", Value("nadie"));
        poner("paraNombre", Value(num + repetir("Persona ", 1'000)));
        poner("tipoReconocimiento", Value(num + repetir("Tipo", 1'000)));
        break;
    case 6: poner("titulo", Value(num + repetir("Título ", 1'000))); break;
    case 7: poner("contenido", Value(num + repetir("<b>x</b><script>alert(1)</script><img src=x>", 65'000))); break;
    case 8:
        poner("imagenUrl", Value("http://127.0.0.1:1/almacen/o/f" + std::to_string(n)));
        poner("ar", Value(1.5));
        poner("preview", Value(previaEnorme(n)));
        break;
    case 9:
        poner("contenido", Value::map({{"x", Value(1)}}));
        poner("likes", Value::array({Value("a")}));
        poner("adjuntos", Value::map({{"url", Value("x")}}));
        poner("ts", Value("ayer"));
        poner("ar", Value(-1.0));
        poner("comentarios", Value(-5));
        poner("fondo", Value(1e300));
        poner("autor", Value(std::int64_t(7)));
        break;
    default: break;
    }
    return Value(std::move(m));
}

void BM_PostHostilHastaSuPrimeraPintura(benchmark::State &state)
{
    const int tipo = int(state.range(0));
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedMiembrosStore dir(base);
    ContextoTarjeta c;
    c.miUid = QStringLiteral("yo");
    c.permisos.miUid = c.miUid;
    c.directorio = &dir;
    c.marca = QColor(0x1F7AE0);
    c.marcaSolida = c.marca;
    const QColor lienzo(0xF2, 0xF2, 0xF7);
    const PintorPost::FotoDe sinFoto = [](const QString &) { return QImage(); };
    static int serie = 0;
    int n = 100'000 * ++serie;
    std::vector<Value> docs;
    for (int i = 0; i < 8; ++i)
        docs.push_back(documento(tipo, n + i));
    std::size_t i = 0;
    double alto = 0;
    for (auto _ : state) {
        const FeedPost p = feedMapearPost(QStringLiteral("h%1").arg(n + int(i)), docs[i % docs.size()]);
        const DisenoTarjetaPost d = DisenoPost::disenar(p, c, 720);
        const QImage img = PintorPost::imagenTarjeta(d, 1.0, false, c.marca, lienzo, sinFoto);
        benchmark::DoNotOptimize(img.constBits());
        alto = d.alto;
        ++i;
    }
    state.SetLabel(kNombres[tipo]);
    state.counters["alto"] = alto;
}
// Eight iterations: each is a post never seen (the caches are keyed by its texts).
BENCHMARK(BM_PostHostilHastaSuPrimeraPintura)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(8);

// The document mapped alone (the wall store does it on the GUI thread for each delivered post).
void BM_PostHostilMapeado(benchmark::State &state)
{
    const int tipo = int(state.range(0));
    static int serie = 0;
    const int n = 100'000 * ++serie;
    std::vector<Value> docs;
    for (int i = 0; i < 8; ++i)
        docs.push_back(documento(tipo, n + i));
    std::size_t i = 0;
    for (auto _ : state) {
        const FeedPost p = feedMapearPost(QStringLiteral("h%1").arg(n + int(i)), docs[i % docs.size()]);
        benchmark::DoNotOptimize(p.adjuntos.size());
        ++i;
    }
    state.SetLabel(kNombres[tipo]);
}
BENCHMARK(BM_PostHostilMapeado)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
