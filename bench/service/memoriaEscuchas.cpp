// What one person's listens hold in the service's memory: a member writes documents of his own
// that are small encoded but large once decoded (a list of a million nulls is 1 MiB on disk and
// in the encoded count, and 24 MiB as values), then listens to each until the service refuses. The
// resident memory the listens add, and how many it took: in process, and over a channel whose
// client sends its listens and then stops reading (what waits to be sent counts there too).
#include "service/red/SalidaCanales.h"
#include "service/Servicio.h"
#include "ServicioBench.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace service;

namespace {

long memoriaKb()
{
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind("VmRSS:", 0) == 0)
            return std::stol(linea.substr(6));
    return -1;
}

// A document of `n` entries that encode to a byte or two each.
db::Value hostil(int clase, int n)
{
    if (clase == 0)
        return db::Value::map({{"x", db::Value(db::Array(size_t(n)))}});
    db::MapEntries m;
    m.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        m.emplace_back(std::to_string(i), db::Value());
    return db::Value(std::move(m));
}

void BM_MemoriaDeLasEscuchasDeUnaPersona(benchmark::State &state)
{
    const int clase = int(state.range(0));
    const int entradas = int(state.range(1));
    const int documentos = int(state.range(2));
    for (auto _ : state) {
        ServicioBench servicio;
        Servicio &s = servicio.s;
        const Identidad servidor = Identidad::delServidor();
        (void)s.confirmarAhora(servidor, db::Batch{{db::Mutation::set(P("empresas/e1/usuarios/ana"),
                                                                      db::Value::map({{"nombre", db::Value("Ana")}}))}});
        const db::Value doc = hostil(clase, entradas);
        for (int i = 0; i < documentos; ++i)
            (void)s.confirmarAhora(servidor, db::Batch{{db::Mutation::set(
                                                 P("empresas/e1/usuarios/ana/notas/n" + std::to_string(i)), doc)}});
        (void)s.leerAhora(servidor, P("empresas/e1"));
        const long antes = memoriaKb();
        std::vector<Escucha> escuchas;
        std::atomic<int> bien{0}, mal{0};
        for (int i = 0; i < documentos; ++i)
            escuchas.push_back(s.escuchar(Identidad::usuario("ana"), P("empresas/e1/usuarios/ana/notas/n" + std::to_string(i)),
                                          [&](const EventoEscucha &e) {
                                              (e.tipo == EventoEscucha::Tipo::Error ? mal : bien)++;
                                          }));
        (void)s.leerAhora(servidor, P("empresas/e1"));
        const long despues = memoriaKb();
        state.counters["abiertas"] = bien.load();
        state.counters["rechazadas"] = mal.load();
        state.counters["MB"] = double(despues - antes) / 1024.0;
        escuchas.clear();
    }
}
BENCHMARK(BM_MemoriaDeLasEscuchasDeUnaPersona)
    ->Args({0, 1000000, 80})
    ->Args({1, 60000, 80})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What a person's listens hold beyond what they took when they opened: `clase` 0, listens with a
// limit of one over the member's `documentos` notes of 110 KB each, each query of another bound
// (so none is shared), every one holding all the notes it matches though it shows one; `clase` 1,
// listens of notes not written yet, written after they opened. Up to `escuchas` listens.
void BM_MemoriaRetenidaTrasAbrir(benchmark::State &state)
{
    const int clase = int(state.range(0));
    const int documentos = int(state.range(1));
    const int escuchas = int(state.range(2));
    for (auto _ : state) {
        ServicioBench servicio;
        Servicio &s = servicio.s;
        const Identidad servidor = Identidad::delServidor();
        (void)s.confirmarAhora(servidor, db::Batch{{db::Mutation::set(P("empresas/e1/usuarios/ana"),
                                                                      db::Value::map({{"nombre", db::Value("Ana")}}))}});
        const auto nota = [](int i) {
            return db::Value::map({{"n", db::Value(std::int64_t(i))}, {"texto", db::Value(std::string(110000, char('a' + i % 26)))}});
        };
        const std::string notas = "empresas/e1/usuarios/ana/notas";
        if (clase == 0)
            for (int i = 0; i < documentos; ++i)
                (void)s.confirmarAhora(servidor, db::Batch{{db::Mutation::set(P(notas + "/n" + std::to_string(i)), nota(i))}});
        (void)s.leerAhora(servidor, P("empresas/e1"));
        const long antes = memoriaKb();
        std::vector<Escucha> abiertas;
        std::atomic<int> bien{0}, mal{0}, terminadas{0};
        for (int i = 0; i < escuchas; ++i) {
            auto fn = [&, primero = std::make_shared<bool>(true)](const EventoEscucha &e) {
                if (std::exchange(*primero, false))
                    (e.tipo == EventoEscucha::Tipo::Error ? mal : bien)++;
                else if (e.tipo == EventoEscucha::Tipo::Error)
                    ++terminadas;
            };
            if (clase == 0) {
                db::Query q(P(notas));
                q = q.where(db::FieldPath::field("n"), db::Operator::GreaterOrEqual, db::Value(std::int64_t(-1 - i)))
                        .orderBy(db::FieldPath::field("n"))
                        .limit(1);
                abiertas.push_back(s.escuchar(Identidad::usuario("ana"), q, fn));
            } else {
                abiertas.push_back(s.escuchar(Identidad::usuario("ana"), P(notas + "/n" + std::to_string(i)), fn));
            }
        }
        (void)s.leerAhora(servidor, P("empresas/e1"));
        if (clase == 1)
            for (int i = 0; i < escuchas; ++i)
                (void)s.confirmarAhora(servidor, db::Batch{{db::Mutation::set(P(notas + "/n" + std::to_string(i)), nota(i))}});
        (void)s.leerAhora(servidor, P("empresas/e1"));
        const long despues = memoriaKb();
        state.counters["abiertas"] = bien.load();
        state.counters["rechazadas"] = mal.load();
        state.counters["terminadas"] = terminadas.load();
        state.counters["MB"] = double(despues - antes) / 1024.0;
        abiertas.clear();
    }
}
BENCHMARK(BM_MemoriaRetenidaTrasAbrir)
    ->Args({0, 20, 700})
    ->Args({1, 0, 700})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same over a channel: a client on a thread of its own authenticates and asks for every
// listen; then it reads and drops what comes, or stops reading (its thread sleeps), so that what
// the service sends piles up on its side.
void BM_MemoriaDeUnCanal(benchmark::State &state)
{
    const int documentos = int(state.range(0));
    const bool lee = state.range(1) != 0;
    for (auto _ : state) {
        std::atomic<int> recibidos{0};
        QTemporaryDir dir;
        OpcionesServicio o;
        o.carpetaDatos = dir.path();
        Servicio s(o);
        s.iniciar();
        s.ponerVerificador([](const QByteArray &t) -> std::optional<Identidad> {
            return t == "ana" ? std::optional(Identidad::usuario("ana")) : std::nullopt;
        });
        const Identidad servidor = Identidad::delServidor();
        (void)s.confirmarAhora(servidor, db::Batch{{db::Mutation::set(P("empresas/e1/usuarios/ana"),
                                                                      db::Value::map({{"nombre", db::Value("Ana")}}))}});
        const db::Value doc = hostil(0, 1000000);
        for (int i = 0; i < documentos; ++i)
            (void)s.confirmarAhora(servidor, db::Batch{{db::Mutation::set(
                                                 P("empresas/e1/usuarios/ana/notas/n" + std::to_string(i)), doc)}});
        (void)s.leerAhora(servidor, P("empresas/e1"));
        const long antes = memoriaKb();
        QThread hilo;
        hilo.start();
        QSemaphore pedido, soltar;
        QUrl url = s.url();
        url.setScheme(QStringLiteral("ws"));
        url.setPath(QStringLiteral("/canal"));
        QObject contexto;
        contexto.moveToThread(&hilo);
        QMetaObject::invokeMethod(&contexto, [&] {
            auto *ws = new QWebSocket;
            QEventLoop espera;
            QObject::connect(ws, &QWebSocket::connected, &espera, &QEventLoop::quit);
            QTimer::singleShot(5000, &espera, &QEventLoop::quit);
            ws->open(url);
            espera.exec();
            ws->sendTextMessage(QStringLiteral(R"({"op":"auth","id":1,"token":"ana"})"));
            QObject::connect(ws, &QWebSocket::textMessageReceived, &espera, &QEventLoop::quit);
            espera.exec();
            for (int i = 0; i < documentos; ++i)
                ws->sendTextMessage(QStringLiteral(R"({"op":"listen","target":%1,"doc":"empresas/e1/usuarios/ana/notas/n%1"})").arg(i));
            ws->flush();
            pedido.release();
            if (lee) {
                // Reads and drops every message until told to stop.
                std::atomic<int> *llegados = &recibidos;
                QObject::connect(ws, &QWebSocket::textMessageReceived, ws, [llegados](const QString &) { ++*llegados; });
                while (!soltar.tryAcquire(1, 20))
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            } else {
                soltar.acquire();   // reads nothing more
            }
            delete ws;
        }, Qt::QueuedConnection);
        pedido.acquire();
        QThread::sleep(8);   // the service makes and sends what it can
        const long despues = memoriaKb();
        soltar.release();
        hilo.quit();
        hilo.wait();
        state.counters["MB"] = double(despues - antes) / 1024.0;
        state.counters["porEnviarMB"] = double(s.salidaCanales().total()) / (1024.0 * 1024.0);
        state.counters["mensajes"] = recibidos.load();
    }
}
BENCHMARK(BM_MemoriaDeUnCanal)->Args({80, 0})->Args({80, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QCoreApplication>(argc, argv); }
