// The message bubble: laying out 1,000 mixed messages at one width (no cache: every message is
// laid out from scratch), and painting one laid-out bubble into an image.
#include "chat/burbuja/TaPintorBurbuja.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStyleOptionViewItem>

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
        m.texto = QString::fromUtf8(kFrases[azar.bounded(int(std::size(kFrases)))]);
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

// Paints `filas` in turn, each in its own row rectangle (as the delegate gives it), over and over.
void pintarFilas(benchmark::State &state, const QList<TaFilaMensaje> &filas)
{
    TaPintorBurbuja pintor;
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    pintor.fijarContexto(ctx);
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
