// The message bubble: laying out 1,000 mixed messages at one width (no cache: every message is
// laid out from scratch; every text differs, as in a real conversation), laying a row out again
// after something it shows changed, and painting laid-out bubbles into an image.
#include "chat/burbuja/TaPiezasBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "media/TaCacheImagenes.h"
#include "media/TaPintorImagenes.h"
#include "media/TaTuberiaImagen.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

namespace {

const char *kFrases[] = {
    "Hola equipo, ¿quedamos mañana a las diez?",
    "Perfecto, llevo el **informe** revisado y las cifras del trimestre.",
    "Mirad la _propuesta_ del cliente: https://tandelo.app/propuesta",
    "Vale 👍",
    "Creo que deberíamos revisar el presupuesto antes de enviarlo, hay partidas que no cuadran con lo que "
    "hablamos el lunes y prefiero no sorprender a nadie en la reunión.",
    "¿Alguien tiene el contacto del proveedor de las sillas?",
};

QList<TaFilaMensaje> mezcla(int n)
{
    QRandomGenerator azar(7);
    QList<TaFilaMensaje> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        Mensaje m;
        m.id = QStringLiteral("m%1").arg(i);
        m.miUid = QStringLiteral("yo");
        m.autorUid = azar.bounded(3) == 0 ? QStringLiteral("yo") : QStringLiteral("u%1").arg(azar.bounded(5));
        m.autorNombre = QStringLiteral("Persona %1").arg(azar.bounded(5));
        m.ts = QDateTime(QDate(2026, 12, 17), QTime(9, 0).addSecs(i * 30));
        // Every message its own text, as in a real conversation (no two rows share a shaped text).
        m.texto = QString::fromUtf8(kFrases[azar.bounded(int(std::size(kFrases)))]) + QStringLiteral(" (%1)").arg(i);
        switch (azar.bounded(10)) {
        case 0:
            m.tipo = QStringLiteral("imagen");
            m.url = QStringLiteral("https://x/f.jpg");
            break;
        case 1:
            m.tipo = QStringLiteral("audio");
            m.url = QStringLiteral("https://x/a.m4a");
            m.duracion = 42;
            m.texto.clear();
            m.transcripcion = QStringLiteral("Llego en cinco minutos, empezad sin mí");
            break;
        case 2:
            m.tipo = QStringLiteral("encuesta");
            m.pregunta = QStringLiteral("¿Qué día?");
            m.opciones = {QStringLiteral("Lunes"), QStringLiteral("Martes"), QStringLiteral("Miércoles")};
            m.votos = {{QStringLiteral("u1"), 0}, {QStringLiteral("u2"), 2}};
            break;
        case 3:
            m.cita = MsgCita{QStringLiteral("m0"), QStringLiteral("Ana"), QString::fromUtf8(kFrases[0])};
            break;
        case 4:
            m.reacciones = {{QStringLiteral("u1"), {QStringLiteral("👍")}},
                            {QStringLiteral("u2"), {QStringLiteral("🚀")}}};
            m.hilo = 2;
            break;
        case 5:
            m.tipo = QStringLiteral("archivo");
            m.nombreArchivo = QStringLiteral("informe.pdf");
            m.tamano = 120000;
            break;
        default:
            break;
        }
        TaFilaMensaje f;
        f.clave = m.id;
        f.mensaje = m;
        f.mio = m.autorUid == m.miUid;
        f.inicioRacha = azar.bounded(2) == 0;
        f.revision = 1;
        r << f;
    }
    return r;
}

void BM_DisenarMilMensajes(benchmark::State &state)
{
    const QList<TaFilaMensaje> filas = mezcla(1000);
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    for (auto _ : state) {
        // From scratch: no text laid out before.
        state.PauseTiming();
        TaPiezasBurbuja::olvidarTextos();
        state.ResumeTiming();
        for (const TaFilaMensaje &f : filas) {
            TaDisenoBurbuja d = TaDisenador::disenar(f, ctx, 520);
            benchmark::DoNotOptimize(d);
        }
    }
    state.SetItemsProcessed(state.iterations() * filas.size());
    state.counters["us_por_mensaje"] =
        benchmark::Counter(double(state.iterations() * filas.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DisenarMilMensajes)->Unit(benchmark::kMillisecond);

// A row laid out again after something it shows changed (here a reaction comes and goes), through
// the layout cache as the painter does.
void BM_DisenarTrasUnCambio(benchmark::State &state)
{
    QList<TaFilaMensaje> filas = mezcla(1000);
    TaDisenador disenador(4000);
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    disenador.fijarContexto(ctx);
    for (const TaFilaMensaje &f : std::as_const(filas))
        benchmark::DoNotOptimize(disenador.diseno(f, 520));
    quint64 vuelta = 0;
    for (auto _ : state) {
        ++vuelta;
        for (TaFilaMensaje &f : filas) {
            if (vuelta % 2)
                f.mensaje.reacciones.insert(QStringLiteral("u9"), {QStringLiteral("👏")});
            else
                f.mensaje.reacciones.remove(QStringLiteral("u9"));
            ++f.revision;
            benchmark::DoNotOptimize(disenador.diseno(f, 520));
        }
    }
    state.SetItemsProcessed(state.iterations() * filas.size());
    state.counters["us_por_mensaje"] =
        benchmark::Counter(double(state.iterations() * filas.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DisenarTrasUnCambio)->Unit(benchmark::kMillisecond);

// Paints `filas` in turn, each in its own row rectangle (as the delegate gives it), over and over.
void pintarFilas(benchmark::State &state, const QList<TaFilaMensaje> &filas)
{
    TaPintorBurbuja pintor;
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    pintor.fijarContexto(ctx);
    // The pictures are in the memory cache, as after they first arrived.
    QTemporaryDir carpeta;
    TaTuberiaImagen tuberia(carpeta.filePath(QStringLiteral("fotos")));
    TaCacheImagenes cache;
    QImage foto(800, 600, QImage::Format_RGB32);
    foto.fill(QColor(0x2B, 0xAE, 0x66));
    cache.ofrecer(TaPedidoImagen{QUrl(QStringLiteral("https://x/f.jpg")), QSizeF(100, 100)}, TaImagenLista{foto, true, {}});
    TaPintorImagenes imagenes(nullptr, &tuberia, &cache);
    pintor.fijarImagenes(&imagenes);
    QImage img(520, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QStyleOptionViewItem op;
    // Laid out beforehand, as the delegate does when it measures.
    QList<QRect> rects;
    for (const TaFilaMensaje &f : filas)
        rects << QRect(QPoint(0, 0), pintor.medir(f, 520));
    qsizetype i = 0;
    for (auto _ : state) {
        const qsizetype k = i++ % filas.size();
        pintor.pintar(p, rects[k], filas[k], op);
    }
    state.SetItemsProcessed(state.iterations());
}

// A screenful of rows painted again and again, as when scrolling over them.
void BM_PintarBurbuja(benchmark::State &state)
{
    pintarFilas(state, mezcla(20));
}
BENCHMARK(BM_PintarBurbuja)->Unit(benchmark::kMicrosecond);

// Every paint a row not among the last painted: the first paint of each row.
void BM_PintarBurbujaNueva(benchmark::State &state)
{
    pintarFilas(state, mezcla(int(TaPintorBurbuja::kImagenes) + 12));
}
BENCHMARK(BM_PintarBurbujaNueva)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QApplication>(argc, argv);
}
