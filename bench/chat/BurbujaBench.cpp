// The message bubble: laying out 1,000 mixed messages at one width (every message from scratch;
// texts as a conversation has them, see Textos), with the shapes of the words of 2,000 other
// messages kept, as after reading a conversation or two, and with none; laying a row out again
// after something it shows changed; and painting laid-out bubbles into an image.
#include "chat/TaMemoTextoRico.h"
#include "chat/burbuja/TaPiezasBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "theme/texto/TaTextoDispuesto.h"

#include "EjecutarBench.h"
#include "TextosBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <algorithm>

#include <unicode/uchar.h>

namespace {

// `otros`: other messages than the default ones (a seed of their own).
QList<TaFilaMensaje> mezcla(int n, quint32 otros = 0)
{
    QRandomGenerator azar(7 + otros);
    Textos textos(otros);
    QList<TaFilaMensaje> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        Mensaje m;
        m.id = QStringLiteral("m%1").arg(i);
        m.miUid = QStringLiteral("yo");
        m.autorUid = azar.bounded(3) == 0 ? QStringLiteral("yo") : QStringLiteral("u%1").arg(azar.bounded(5));
        m.autorNombre = QStringLiteral("Persona %1").arg(azar.bounded(5));
        m.ts = QDateTime(QDate(2026, 12, 17), QTime(9, 0).addSecs(i * 30));
        m.texto = textos.mensaje();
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
            m.transcripcion = textos.mensaje();
            break;
        case 2:
            m.tipo = QStringLiteral("encuesta");
            m.pregunta = textos.mensaje();
            m.opciones = {textos.palabra(), textos.palabra(), textos.palabra()};
            m.votos = {{QStringLiteral("u1"), 0}, {QStringLiteral("u2"), 2}};
            break;
        case 3:
            m.cita = MsgCita{QStringLiteral("m0"), QStringLiteral("Ana"), textos.mensaje()};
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

// Lays `filas` out, each from scratch, `state` timing only that; `antes` runs first, untimed.
template <typename Antes>
void disenarDeCero(benchmark::State &state, const QList<TaFilaMensaje> &filas, Antes antes)
{
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    qint64 formadas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        antes();
        // From scratch: no text laid out before.
        TaPiezasBurbuja::olvidarTextos();
        const int antesDeMedir = TaTextoDispuesto::piezasFormadas();
        state.ResumeTiming();
        for (const TaFilaMensaje &f : filas) {
            TaDisenoBurbuja d = TaDisenador::disenar(f, ctx, 520);
            benchmark::DoNotOptimize(d);
        }
        state.PauseTiming();
        formadas += TaTextoDispuesto::piezasFormadas() - antesDeMedir;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * filas.size());
    state.counters["us_por_mensaje"] =
        benchmark::Counter(double(state.iterations() * filas.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    // Words (pieces between break opportunities, per font) shaped while timed.
    state.counters["formadas_por_mensaje"] = double(formadas) / double(state.iterations() * filas.size());
}

// The shapes of the words of 2,000 other messages are kept, as after reading a conversation or two.
void BM_DisenarMilMensajes(benchmark::State &state)
{
    const QList<TaFilaMensaje> filas = mezcla(1000);
    const QList<TaFilaMensaje> otras = mezcla(2000, 1);
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    disenarDeCero(state, filas, [&] {
        TaTextoDispuesto::olvidarPiezas();
        for (const TaFilaMensaje &f : otras)
            benchmark::DoNotOptimize(TaDisenador::disenar(f, ctx, 520));
    });
}
BENCHMARK(BM_DisenarMilMensajes)->Unit(benchmark::kMillisecond);

// Every word shaped before: a conversation opened again after its layouts were dropped.
void BM_DisenarMilMensajesConocidos(benchmark::State &state)
{
    const QList<TaFilaMensaje> filas = mezcla(1000);
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    disenarDeCero(state, filas, [&] {
        for (const TaFilaMensaje &f : filas)
            benchmark::DoNotOptimize(TaDisenador::disenar(f, ctx, 520));
    });
}
BENCHMARK(BM_DisenarMilMensajesConocidos)->Unit(benchmark::kMillisecond);

// No word shaped before: the first conversation after starting.
void BM_DisenarMilMensajesEnFrio(benchmark::State &state)
{
    disenarDeCero(state, mezcla(1000), [] { TaTextoDispuesto::olvidarPiezas(); });
}
BENCHMARK(BM_DisenarMilMensajesEnFrio)->Unit(benchmark::kMillisecond);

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
                f.mensaje.editar().reacciones.insert(QStringLiteral("u9"), {QStringLiteral("👏")});
            else
                f.mensaje.editar().reacciones.remove(QStringLiteral("u9"));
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
    cache.ofrecer(TaPedidoImagen{QUrl(QStringLiteral("https://x/f.jpg")), QSizeF(100, 100)},
                  TaImagenLista{foto, true, {}});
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

// The first paint of rows of one kind (kImagenes + 12 of them in turn, as BM_PintarBurbujaNueva):
// where the mix's average goes.
void BM_PintarBurbujaNuevaDeTipo(benchmark::State &state)
{
    struct Tipo {
        const char *nombre;
        bool (*es)(const TaFilaMensaje &);
    };
    static const Tipo tipos[] = {
        {"texto",
         [](const TaFilaMensaje &f) {
             return f.mensaje->tipo == QLatin1String("texto") && !f.mensaje->cita && f.mensaje->reacciones.isEmpty();
         }},
        {"cita", [](const TaFilaMensaje &f) { return bool(f.mensaje->cita); }},
        {"reacciones e hilo", [](const TaFilaMensaje &f) { return !f.mensaje->reacciones.isEmpty(); }},
        {"imagen", [](const TaFilaMensaje &f) { return f.mensaje->tipo == QLatin1String("imagen"); }},
        {"nota de voz", [](const TaFilaMensaje &f) { return f.mensaje->tipo == QLatin1String("audio"); }},
        {"encuesta", [](const TaFilaMensaje &f) { return f.mensaje->tipo == QLatin1String("encuesta"); }},
        {"archivo", [](const TaFilaMensaje &f) { return f.mensaje->tipo == QLatin1String("archivo"); }},
    };
    const Tipo &tipo = tipos[state.range(0)];
    QList<TaFilaMensaje> filas;
    for (const TaFilaMensaje &f : mezcla(2000))
        if (tipo.es(f) && filas.size() < qsizetype(TaPintorBurbuja::kImagenes) + 12)
            filas << f;
    state.SetLabel(tipo.nombre);
    pintarFilas(state, filas);
}
BENCHMARK(BM_PintarBurbujaNuevaDeTipo)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

} // namespace

// What a hostile member may write into a message, at the largest the app keeps (64 Ki UTF-16
// units): the bubble as it arrives (folded at its start, "Ver más") and opened whole, every word
// shaped and every text laid out afresh. 0: emoji; 1: numbers without letters; 2: one long link;
// 3: one long word; 4: one long word of mixed letters; 5: words of 300 letters, one space apart
// (each wider than the line); 6: one long word of 16 Ki units (against 3, the growth).
void BM_DisenarTextoHostil(benchmark::State &state)
{
    QString texto;
    switch (state.range(0)) {
    case 0:
        while (texto.size() + 2 <= TaLimitesMensaje::kTexto)
            texto += QString::fromUtf8("😀");
        break;
    case 1:
        for (int i = 0; texto.size() + 9 <= TaLimitesMensaje::kTexto; ++i)
            texto += QString::number(1000000 + i * 7) + u' ';
        break;
    case 2:
        texto = QStringLiteral("https://acme.test/") + QString(TaLimitesMensaje::kTexto - 18, u'a');
        break;
    case 3:
        texto = QString(TaLimitesMensaje::kTexto, u'a');
        break;
    case 4:
        for (int i = 0; texto.size() < TaLimitesMensaje::kTexto; ++i)
            texto += QChar(u'a' + (i * 7 + i / 26) % 26);
        break;
    case 5:
        while (texto.size() + 301 <= TaLimitesMensaje::kTexto)
            texto += QString(300, u'w') + u' ';
        break;
    default:
        texto = QString(TaLimitesMensaje::kTexto / 4, u'a');
        break;
    }
    TaFilaMensaje f;
    f.clave = QStringLiteral("h");
    f.mensaje.editar().id = QStringLiteral("h");
    f.mensaje.editar().miUid = QStringLiteral("yo");
    f.mensaje.editar().autorUid = QStringLiteral("u1");
    f.mensaje.editar().autorNombre = QStringLiteral("Hostil");
    f.mensaje.editar().ts = QDateTime(QDate(2026, 12, 17), QTime(9, 0));
    f.mensaje.editar().texto = texto;
    TaContextoBurbuja ctx;
    TaEstadoFila abierta;
    abierta.textoAbierto = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaTextoDispuesto::olvidarPiezas();
        TaMemoTextoRico::compartida().vaciar();
        TaPiezasBurbuja::olvidarTextos();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TaDisenador::disenar(f, ctx, 520, abierta));
    }
}
BENCHMARK(BM_DisenarTextoHostil)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->ArgNames({"texto", "abierto"})
    ->Unit(benchmark::kMillisecond);

// What another member may send at the largest the service and the app let through, as the
// colleague's bubble first lays it out (no word shaped before): 0, a text of colour emoji all
// different, 1,145 of them in turn up to the app's 64 Ki units (each a picture the font decodes
// to measure it); 1, a poll of 200 options of 300 letters (each kept to two lines, elided).
// Second argument 1: the text opened whole ("Ver más").
void BM_DisenarHostilDeOtro(benchmark::State &state)
{
    TaFilaMensaje f;
    f.clave = QStringLiteral("h");
    Mensaje &m = f.mensaje.editar();
    m.id = QStringLiteral("h");
    m.miUid = QStringLiteral("yo");
    m.autorUid = QStringLiteral("u1");
    m.autorNombre = QStringLiteral("Hostil");
    m.ts = QDateTime(QDate(2026, 12, 17), QTime(9, 0));
    if (state.range(0) == 0) {
        QList<char32_t> emojis;
        for (char32_t c = 0x1F000; c < 0x1FB00; ++c)
            if (u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION))
                emojis << c;
        for (qsizetype i = 0; m.texto.size() + 2 <= TaLimitesMensaje::kTexto; ++i)
            m.texto += QString::fromUcs4(&emojis[i % emojis.size()], 1);
    } else {
        m.tipo = QStringLiteral("encuesta");
        m.pregunta = QStringLiteral("¿Cuál?");
        for (int i = 0; i < 200; ++i)
            m.opciones << QString::number(i) + u' ' + QString(296, QChar(u'a' + i % 26));
    }
    TaContextoBurbuja ctx;
    ctx.esGrupo = true;
    TaEstadoFila abierta;
    abierta.textoAbierto = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaTextoDispuesto::olvidarPiezas();
        TaMemoTextoRico::compartida().vaciar();
        TaPiezasBurbuja::olvidarTextos();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TaDisenador::disenar(f, ctx, 520, abierta));
    }
    state.SetLabel(state.range(0) == 0 ? "emojis distintos" : "encuesta 200 x 300");
}
BENCHMARK(BM_DisenarHostilDeOtro)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->ArgNames({"caso", "abierto"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QApplication>(argc, argv);
}
