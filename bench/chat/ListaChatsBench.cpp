// The chat list's model with 2,000 chats after one chat changes: a new message moves it to the
// top; the list's summary is worked out again and applied to the model as single-row changes
// (aim: under 1 ms to the model's change signals). Also one row's paint, and one whose preview
// is a thousand emoji.
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsDelegado.h"
#include "chat/ListaChatsModelo.h"
#include "chat/ResumenLista.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

const QString yo = QStringLiteral("u1");

Chat chatDe(int i, qint64 ms)
{
    Chat c;
    c.id = QStringLiteral("chat%1").arg(i, 5, 10, QLatin1Char('0'));
    c.titulo = QStringLiteral("Chat número %1").arg(i);
    c.iniciales = QStringLiteral("CN");
    c.esGrupoFlag = true;
    c.miembros = {yo, QStringLiteral("u%1").arg(i)};
    c.ultimoMensaje = QStringLiteral("Último mensaje del chat **%1**").arg(i);
    c.ultimoAutorUid = QStringLiteral("u%1").arg(i);
    c.ultimoTs = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    c.noLeidos.insert(yo, i % 3);
    c.fijado = i % 97 == 0;
    c.miUid = yo;
    return c;
}

QList<ChatCompartido> dosMil()
{
    QList<ChatCompartido> chats;
    const qint64 base = 1'700'000'000'000;
    for (int i = 0; i < 2000; ++i)
        chats.append(chatDe(i, base - qint64(i) * 60'000));
    return chats;
}

// As the column does: the summary's rows, the chat list's records, go to the model.
void aplicar(ListaChatsModelo &m, const ResumenLista &r)
{
    QList<FilaLista> filas;
    filas.reserve(r.filas.size());
    for (const ChatCompartido &c : r.filas)
        filas.append(FilaLista::deChat(c));
    m.aplicarFilas(filas);
}

void BM_ListaDosMilUnCambio(benchmark::State &state)
{
    QList<ChatCompartido> chats = dosMil();
    const EstadoLista estado{yo, VistaChats::normal, FiltroChats::todos, {}};
    ListaChatsModelo modelo;
    aplicar(modelo, resumirLista(chats, estado));
    qint64 ts = 1'800'000'000'000;
    int n = 0;
    for (auto _ : state) {
        // A chat deep in the list gets a new message (a new record, as the store makes).
        const int k = 1000 + (n++ % 900);
        Chat c = *chats[k];
        c.ultimoMensaje = QStringLiteral("Mensaje nuevo %1").arg(n);
        c.ultimoTs = QDateTime::fromMSecsSinceEpoch(ts += 1000, Qt::UTC);
        chats[k] = std::move(c);
        aplicar(modelo, resumirLista(chats, estado));
        benchmark::DoNotOptimize(modelo.rowCount());
    }
}
BENCHMARK(BM_ListaDosMilUnCambio)->Unit(benchmark::kMicrosecond);

void BM_PintarFilaChat(benchmark::State &state)
{
    ListaChatsModelo modelo;
    QList<Chat> chats;
    for (int i = 0; i < 50; ++i)
        chats.append(chatDe(i, 1'700'000'000'000 - qint64(i) * 60'000));
    modelo.aplicar(chats);
    ListaChatsDelegado delegado;
    QImage imagen(360, ListaChatsDelegado::kAltoFila, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem opcion;
    opcion.rect = QRect(0, 0, 360, ListaChatsDelegado::kAltoFila);
    int i = 0;
    for (auto _ : state) {
        QPainter p(&imagen);
        delegado.paint(&p, opcion, modelo.index(i++ % 50));
    }
}
BENCHMARK(BM_PintarFilaChat)->Unit(benchmark::kMicrosecond);

// A row whose last message is 1,020 emoji (the most a chat's stored text keeps), each paint with
// other emoji: only what the preview's one line shows should be laid out.
void BM_PintarFilaPreviaEmoji(benchmark::State &state)
{
    ListaChatsModelo modelo;
    QList<Chat> chats;
    for (int i = 0; i < 50; ++i) {
        Chat c = chatDe(i, 1'700'000'000'000 - qint64(i) * 60'000);
        QString texto;
        for (int k = 0; k < 1020; ++k)
            texto += QString::fromUcs4(std::u32string(1, char32_t(0x1F600 + (i * 7 + k) % 80)).data(), 1);
        c.ultimoMensaje = texto;
        chats.append(c);
    }
    modelo.aplicar(chats);
    ListaChatsDelegado delegado;
    QImage imagen(360, ListaChatsDelegado::kAltoFila, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem opcion;
    opcion.rect = QRect(0, 0, 360, ListaChatsDelegado::kAltoFila);
    int i = 0;
    for (auto _ : state) {
        QPainter p(&imagen);
        delegado.paint(&p, opcion, modelo.index(i++ % 50));
    }
}
BENCHMARK(BM_PintarFilaPreviaEmoji)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }

namespace {
void BM_SoloResumen(benchmark::State &state)
{
    const QList<ChatCompartido> chats = dosMil();
    const EstadoLista estado{yo, VistaChats::normal, FiltroChats::todos, {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(resumirLista(chats, estado).filas.size());
}
BENCHMARK(BM_SoloResumen)->Unit(benchmark::kMicrosecond);
} // namespace

namespace {
void BM_SoloAplicarSinCambio(benchmark::State &state)
{
    const QList<ChatCompartido> chats = dosMil();
    QList<FilaLista> filas;
    for (const ChatCompartido &c : chats)
        filas.append(FilaLista::deChat(c));
    ListaChatsModelo modelo;
    modelo.aplicarFilas(filas);
    for (auto _ : state)
        modelo.aplicarFilas(filas);
}
BENCHMARK(BM_SoloAplicarSinCambio)->Unit(benchmark::kMicrosecond);
void BM_SoloComparar(benchmark::State &state)
{
    const QList<Chat> a = taChats(dosMil());
    const QList<Chat> b = a;
    for (auto _ : state) {
        int n = 0;
        for (int i = 0; i < a.size(); ++i)
            n += a[i] == b[i];
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SoloComparar)->Unit(benchmark::kMicrosecond);
} // namespace
