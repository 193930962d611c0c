// The conversation screen's two hot paths: opening a chat whose 300 newest messages are already
// in the client's store, up to the first painted frame of the list (aim: under 50 ms); and the
// list's delegate over 10,000 messages while scrolling, its size hint (a row measured for the
// first time) and its paint, per row (aim: under 0.2 ms each).
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/FilasConversacion.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/conversacion/TaPintorSencillo.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <chrono>

namespace {
// Turns the event loop by hand, since no exec() runs inside a benchmark body. Each turn handles
// what is pending and returns without sleeping when nothing is, so a condition is noticed as soon
// as the event behind it has been handled, which matters when the wait is part of a timed span.
bool esperar(const std::function<bool()> &cond, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more after the loop, so a condition met during the last turn still counts; false
    // means the time ran out.
    return cond();
}

QList<Mensaje> mensajes(int n)
{
    QList<Mensaje> r;
    const QDateTime t0(QDate(2026, 3, 1), QTime(9, 0));
    for (int i = 0; i < n; ++i) {
        Mensaje m;
        // Padded to five digits so that ids sort as text in the order of their numbers: m00009
        // comes before m00010.
        m.id = QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0'));
        // The author changes after three messages in a row: 0 to 2 are bea's, 3 to 5 ana's, 6 to 8
        // bea's again.
        m.autorUid = (i / 3) % 2 ? QStringLiteral("ana") : QStringLiteral("bea");
        m.autorNombre = (i / 3) % 2 ? QStringLiteral("Ana") : QStringLiteral("Bea");
        // At 97 seconds apart, 300 messages run from 09:00 to 17:03 of one day, while 10,000
        // stretch over more than eleven days.
        m.ts = t0.addSecs(qint64(i) * 97);
        m.texto = i % 5 ? QStringLiteral("Mensaje número %1, corto").arg(i)
                        : QStringLiteral("Un mensaje bastante más largo, número %1, que ocupa varias líneas dentro "
                                         "de la burbuja cuando la lista no es muy ancha, como pasa a menudo.")
                              .arg(i);
        r << m;
    }
    return r;
}

QList<TaFilaMensaje> filas(int n)
{
    TaEntradaFilas e;
    e.filtrados = taCompartidos(mensajes(n));
    e.miUid = QStringLiteral("ana");
    return filasConversacion(e);
}
} // namespace

static void BM_AbrirConversacion300(benchmark::State &estado)
{
    // Declared before the database, which is built on it, so it is destroyed after it; the stores
    // below go first of all.
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    {
        const QList<Mensaje> ms = mensajes(300);
        for (const Mensaje &m : ms) {
            const db::Async<db::Status> a = base.document("empresas/e1/chats/c1/mensajes/" + m.id.toStdString())
                                                .set(db::Value::map({{"texto", m.texto.toStdString()},
                                                                     {"autorUid", m.autorUid.toStdString()},
                                                                     {"autorNombre", m.autorNombre.toStdString()},
                                                                     {"ts", db::Value(db::Timestamp::fromMillis(
                                                                                m.ts->toMSecsSinceEpoch()))}}));
            esperar([&] { return a.isReady(); });
        }
    }
    ChatStore store(base);
    DirectorioStore dir(base);
    Chat chat;
    chat.id = QStringLiteral("c1");
    chat.titulo = QStringLiteral("General");
    chat.miembros = {QStringLiteral("ana"), QStringLiteral("bea")};
    for (auto _ : estado) {
        ChatDetailView::Partes p;
        p.db = &base;
        p.empresaId = QStringLiteral("e1");
        p.miUid = QStringLiteral("ana");
        p.miNombre = QStringLiteral("Ana");
        p.store = &store;
        p.dir = &dir;
        // The parts are moved into the view, so they are filled in anew for each opening. Building
        // and sizing the view stay ahead of the clock's start: only abrir() and what follows it
        // are timed.
        ChatDetailView v(std::move(p));
        v.resize(700, 800);
        QImage lienzo(700, 800, QImage::Format_ARGB32_Premultiplied);
        const auto inicio = std::chrono::steady_clock::now();
        v.abrir(chat);
        // Rows arrive through events, so the loop has to turn before the list fills.
        if (!esperar([&] { return v.modelo()->rowCount() >= 300; }))
            estado.SkipWithError("no llegaron los mensajes");
        const auto llegaron = std::chrono::steady_clock::now();
        v.render(&lienzo);   // the first frame: layout of the rows in view and their paint
        const auto fin = std::chrono::steady_clock::now();
        // The counter adds up over the iterations, so each one contributes a twentieth: twenty
        // arrivals of 10 ms add 0.5 each and show 10. The divisor has to match the Iterations(20)
        // of the registration.
        estado.counters["llegada_ms"] += std::chrono::duration<double, std::milli>(llegaron - inicio).count() / 20;
        estado.SetIterationTime(std::chrono::duration<double>(fin - inicio).count());
        // Comes after the time has been handed over, so closing the chat isn't part of the figure.
        v.cerrar();
    }
}
BENCHMARK(BM_AbrirConversacion300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_MedirFila10000(benchmark::State &estado)
{
    MensajesModelo modelo;
    modelo.aplicar(filas(10000));
    auto pintor = std::make_shared<TaPintorSencillo>();
    DelegadoMensajes d(pintor);
    const QStyleOptionViewItem o;
    int fila = 0, ancho = 640;
    // Set before the first hint, because a row's height depends on the width its text wraps in.
    d.setAncho(ancho);
    for (auto _ : estado) {
        benchmark::DoNotOptimize(d.sizeHint(o, modelo.index(fila)));
        // Wraps at the model's own row count, not at the number of messages. The first pass
        // measures at 640, the second at 641, and so on.
        if (++fila == modelo.rowCount()) {
            fila = 0;
            d.setAncho(++ancho);   // a new width: every row is measured anew, as when first seen
        }
    }
}
BENCHMARK(BM_MedirFila10000)->Unit(benchmark::kMicrosecond);

static void BM_PintarFila10000(benchmark::State &estado)
{
    MensajesModelo modelo;
    modelo.aplicar(filas(10000));
    auto pintor = std::make_shared<TaPintorSencillo>();
    DelegadoMensajes d(pintor);
    d.setAncho(640);
    QImage img(640, 400, QImage::Format_ARGB32_Premultiplied);
    // One painter stays open for the whole run, so beginning and ending it is not in the time per
    // row.
    QPainter p(&img);
    QStyleOptionViewItem o;
    int fila = 0;
    for (auto _ : estado) {
        const QModelIndex i = modelo.index(fila);
        const QSize s = d.sizeHint(o, i);   // measured once, as the view does before painting
        // Each row is drawn at the origin over the one before, so the image needs room for a
        // single row, not for the list.
        o.rect = QRect(QPoint(0, 0), s);
        d.paint(&p, o, i);
        if (++fila == modelo.rowCount())
            fila = 0;
    }
}
BENCHMARK(BM_PintarFila10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
