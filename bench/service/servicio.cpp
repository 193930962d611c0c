// The embedded service's commit rate next to raw SQLite inserts of the same rows in the
// same run, and the time from a commit to the change set at a listener.
#include "service/Servicio.h"

#include "platform/db/Binary.h"
#include "platform/db/Json.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QWebSocket>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace service;

namespace {

// Compares writes through the embedded service with direct SQLite inserts, one row at a time and
// 500 at a time, then measures how soon a commit reaches a listener in process and over a
// WebSocket. Both sides of the write comparison take their paths and fields from ruta and campos.
// Each benchmark starts on its own temporary folder and counts its document numbers upward, so no
// write in a run hits an earlier path. The write runs report items over real time; the listener
// runs compute their own interval and pass it to SetIterationTime.
const Identidad kServidor = Identidad::delServidor();

// Only n and ts depend on i, so rows stay nearly equal in size. The time moves one second per row:
// i = 3 gives 1700000003.
db::Value campos(int64_t i)
{
    return db::Value::map({{"texto", db::Value("Un mensaje de prueba de tamaño normal, con algo de texto.")},
                           {"autor", db::Value("u1")},
                           {"n", db::Value(i)},
                           {"ts", db::Value(db::Timestamp{1700000000 + i, 0})}});
}

// The number is not padded, so as text m10 sorts before m2. The parse result is dereferenced
// unchecked, which relies on this fixed path shape being valid.
db::Path ruta(int64_t i)
{
    return *db::Path::parse("empresas/e1/chats/c1/mensajes/m" + std::to_string(i));
}

// Raw SQLite with the store's settings and row shape.
class Crudo {
public:
    explicit Crudo(const QString &carpeta)
    {
        sqlite3_open((carpeta + "/crudo.sqlite3").toUtf8().constData(), &m_db);
        // In WAL mode with synchronous NORMAL, SQLite does not sync the log at each commit, so a
        // commit here mostly measures work other than waiting for the disk. Each insert also
        // maintains three indexes.
        sqlite3_exec(m_db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE documentos(id INTEGER PRIMARY KEY, ruta TEXT NOT NULL, padre TEXT NOT NULL,"
                     " coleccion TEXT NOT NULL, creado_s INTEGER NOT NULL, creado_ns INTEGER NOT NULL,"
                     " actualizado_s INTEGER NOT NULL, actualizado_ns INTEGER NOT NULL, version INTEGER NOT NULL,"
                     " datos BLOB NOT NULL);"
                     "CREATE UNIQUE INDEX r ON documentos(ruta);"
                     "CREATE INDEX p ON documentos(padre, ruta); CREATE INDEX c ON documentos(coleccion, ruta);",
                     nullptr, nullptr, nullptr);
        // Prepared after the table exists, because SQLite compiles a statement against the current
        // schema. Reusing it keeps SQL parsing out of the timed inserts.
        sqlite3_prepare_v2(m_db,
                           "INSERT OR REPLACE INTO documentos(ruta, padre, coleccion, datos, creado_s, creado_ns,"
                           " actualizado_s, actualizado_ns, version) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)",
                           -1, &m_ins, nullptr);
    }
    ~Crudo()
    {
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized statement.
        sqlite3_finalize(m_ins);
        sqlite3_close(m_db);
    }
    // Call it between empezar and confirmar; outside them SQLite would commit each row in a
    // transaction of its own.
    void insertar(int64_t i)
    {
        const std::string r = ruta(i).toString();
        const std::string datos = db::encodeBinary(campos(i));
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes, so r and datos
        // must live until the step below has run.
        sqlite3_bind_text(m_ins, 1, r.data(), int(r.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_ins, 2, "empresas/e1/chats/c1/mensajes", -1, SQLITE_STATIC);
        sqlite3_bind_text(m_ins, 3, "mensajes", -1, SQLITE_STATIC);
        sqlite3_bind_blob(m_ins, 4, datos.data(), int(datos.size()), SQLITE_STATIC);
        for (int c = 5; c <= 9; ++c)
            sqlite3_bind_int64(m_ins, c, i);
        sqlite3_step(m_ins);
        // Without the reset, the binds of the next call would be rejected, since a stepped
        // statement cannot take new values.
        sqlite3_reset(m_ins);
    }
    // IMMEDIATE takes the write lock here, not at the first insert.
    void empezar() { sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
    void confirmar() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_ins = nullptr;
};

// The caller must keep dir alive longer than the returned service; the benchmarks do so by
// declaring dir first. Network listening is off, so these runs stay in process.
std::unique_ptr<Servicio> servicio(const QTemporaryDir &dir)
{
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    o.escucharRed = false;
    auto s = std::make_unique<Servicio>(o);
    s->iniciar();
    return s;
}

} // namespace

static void BM_SqliteCrudo_UnaEscritura(benchmark::State &state)
{
    QTemporaryDir dir;
    Crudo c(dir.path());
    int64_t i = 0;
    for (auto _ : state) {
        c.empezar();
        c.insertar(i++);
        c.confirmar();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteCrudo_UnaEscritura)->UseRealTime();

// Commits queued back to back, as many clients writing at once: the store's commit rate.
static void BM_Servicio_UnaEscritura(benchmark::State &state)
{
    QTemporaryDir dir;
    auto s = servicio(dir);
    int64_t i = 0;
    // One iteration is 256 commits, so a reported 1 ms per iteration means about 3.9 µs per
    // commit.
    constexpr int kEnVuelo = 256;
    for (auto _ : state) {
        // The batches are built with the clock stopped, which leaves queueing and committing as
        // the timed work.
        state.PauseTiming();
        std::vector<db::Batch> lotes;
        for (int k = 0; k < kEnVuelo; ++k, ++i)
            lotes.push_back(db::Batch{{db::Mutation::set(ruta(i), campos(i))}});
        // The waiting thread may wake and end the iteration while the last callback is still
        // returning. Shared ownership keeps the promise and the counter alive until the callbacks
        // let go of them.
        auto listo = std::make_shared<std::promise<void>>();
        auto quedan = std::make_shared<std::atomic<int>>(kEnVuelo);
        state.ResumeTiming();
        for (auto &l : lotes)
            s->confirmar(kServidor, std::move(l), [listo, quedan](db::Result<Confirmacion>) {
                // fetch_sub returns the value before the subtraction: the first callback sees 256
                // and the last sees 1. Just that one sets the promise, which would throw if set
                // twice.
                if (quedan->fetch_sub(1) == 1)
                    listo->set_value();
            });
        listo->get_future().wait();
    }
    state.SetItemsProcessed(state.iterations() * kEnVuelo);
}
BENCHMARK(BM_Servicio_UnaEscritura)->UseRealTime()->Unit(benchmark::kMillisecond);

// One writer waiting for each commit before the next: adds the hop to the store thread.
static void BM_Servicio_UnaEscrituraEsperada(benchmark::State &state)
{
    QTemporaryDir dir;
    auto s = servicio(dir);
    int64_t i = 0;
    for (auto _ : state) {
        auto r = s->confirmarAhora(kServidor, db::Batch{{db::Mutation::set(ruta(i), campos(i))}});
        ++i;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Servicio_UnaEscrituraEsperada)->UseRealTime();

static void BM_SqliteCrudo_Lote500(benchmark::State &state)
{
    QTemporaryDir dir;
    Crudo c(dir.path());
    int64_t i = 0;
    for (auto _ : state) {
        c.empezar();
        // The 500 rows share one transaction, so the cost of beginning and committing is spread
        // over them.
        for (int k = 0; k < 500; ++k)
            c.insertar(i++);
        c.confirmar();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_SqliteCrudo_Lote500)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_Servicio_Lote500(benchmark::State &state)
{
    QTemporaryDir dir;
    auto s = servicio(dir);
    int64_t i = 0;
    for (auto _ : state) {
        // Building the batch is left out of the time, whereas the raw counterpart encodes its rows
        // inside the timed loop. Keep that in mind when comparing the two.
        state.PauseTiming();
        db::Batch b;
        for (int k = 0; k < 500; ++k, ++i)
            b.mutations.push_back(db::Mutation::set(ruta(i), campos(i)));
        state.ResumeTiming();
        auto r = s->confirmarAhora(kServidor, std::move(b));
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Servicio_Lote500)->UseRealTime()->Unit(benchmark::kMillisecond);

// 100 queries listen on the same collection (one per chat room); a commit that matches one
// of them: the time until that listener's callback has the change set.
static void BM_Servicio_CommitHastaEscucha_100Consultas(benchmark::State &state)
{
    QTemporaryDir dir;
    auto s = servicio(dir);
    const db::Path col = *db::Path::parse("empresas/e1/mensajes");
    std::mutex m;
    std::condition_variable cv;
    std::atomic<int64_t> llegadas{0};
    std::chrono::steady_clock::time_point llegada;
    // Declared after the mutex, condition variable and stamps that the callbacks capture by
    // reference, so the handles are destroyed before those.
    std::vector<Escucha> escuchas;
    for (int sala = 0; sala < 100; ++sala) {
        const db::Query q = db::Query(col)
                                .where(db::FieldPath::field("sala"), db::Operator::Equal, db::Value(sala))
                                .orderBy(db::FieldPath::field("n"), db::Direction::Descending)
                                .limit(300);
        escuchas.push_back(s->escuchar(kServidor, q, [&, sala](const EventoEscucha &e) {
            // Other rooms and other kinds of event, such as a first result, must not pass for the
            // arrival being timed.
            if (sala != 0 || e.tipo != EventoEscucha::Tipo::Cambios)
                return;
            // The stamp and the count change under the mutex the waiter holds while it checks, so
            // a notification cannot fall between its check and its sleep.
            std::lock_guard l(m);
            llegada = std::chrono::steady_clock::now();
            llegadas.fetch_add(1);
            cv.notify_one();
        }));
    }
    // Some history in every room.
    db::Batch historia;
    // k % 100 spreads the 2000 documents evenly, 20 to a room; k = 205 goes to room 5.
    for (int k = 0; k < 2000; ++k)
        historia.mutations.push_back(db::Mutation::set(*col.child("h" + std::to_string(k)),
                                                       db::Value::map({{"sala", db::Value(k % 100)}, {"n", db::Value(k)}})));
    (void)s->confirmarAhora(kServidor, std::move(historia));

    // History stops at n = 1999, so in descending order each new document goes to the top of the
    // window. Room 0 starts with 20, so after 280 commits it reaches the limit of 300 and later
    // ones push out the oldest.
    int64_t n = 100000;
    for (auto _ : state) {
        // Read before the commit, so if the callback runs before the wait begins, the condition
        // already holds and the wait returns at once.
        const int64_t antes = llegadas.load();
        db::Batch b{{db::Mutation::set(*col.child("m" + std::to_string(n)),
                                       db::Value::map({{"sala", db::Value(0)}, {"n", db::Value(n)}}))}};
        ++n;
        const auto inicio = std::chrono::steady_clock::now();
        s->confirmar(kServidor, std::move(b), [](db::Result<Confirmacion>) {});
        std::unique_lock l(m);
        cv.wait(l, [&] { return llegadas.load() > antes; });
        // wait returns with the mutex held, so llegada can be read here. Using the callback's
        // stamp leaves out the time this thread takes to wake.
        state.SetIterationTime(std::chrono::duration<double>(llegada - inicio).count());
    }
}
BENCHMARK(BM_Servicio_CommitHastaEscucha_100Consultas)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same over the WebSocket channel on loopback: one connection holds the 100 listens; the
// time runs from the commit until the client has read the change message.
static void BM_Canal_CommitHastaEscucha_100Consultas(benchmark::State &state)
{
    QTemporaryDir dir;
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    Servicio s(o);
    s.iniciar();
    // The token text itself becomes the user id: ana signs in as user ana, whose empty profile is
    // written below.
    s.ponerVerificador([](const QByteArray &t) { return std::optional<Identidad>(Identidad::usuario(t.toStdString())); });
    const db::Path col = *db::Path::parse("empresas/e1/mensajes");
    (void)s.confirmarAhora(kServidor, db::Batch{{db::Mutation::set(*db::Path::parse("empresas/e1/usuarios/ana"),
                                                                   db::Value::emptyMap())}});

    QWebSocket ws;
    QUrl u = s.url();
    u.setScheme(QStringLiteral("ws"));
    u.setPath(QStringLiteral("/canal"));
    // One loop serves three waits in turn: the connection, the 100 initial answers, and then each
    // change. The socket's signals arrive on this thread while it runs, so the flags below need no
    // lock.
    QEventLoop bucle;
    int iniciales = 0;
    bool llego = false;
    std::chrono::steady_clock::time_point llegada;
    QObject::connect(&ws, &QWebSocket::connected, &bucle, &QEventLoop::quit);
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString &t) {
        const nlohmann::json m = nlohmann::json::parse(t.toStdString());
        // The count goes up for initial messages alone, because && skips the increment for others;
        // the hundredth ends the setup wait.
        if (m["op"] == "initial" && ++iniciales == 100)
            bucle.quit();
        // Each listen uses its room number as target, so target 0 is the room the timed commits
        // write to.
        if (m["op"] == "changes" && m["target"] == 0) {
            llegada = std::chrono::steady_clock::now();
            llego = true;
            bucle.quit();
        }
    });
    ws.open(u);
    bucle.exec();
    ws.sendTextMessage(QStringLiteral("{\"op\":\"auth\",\"id\":1,\"token\":\"ana\"}"));

    for (int sala = 0; sala < 100; ++sala) {
        const db::Query q = db::Query(col)
                                .where(db::FieldPath::field("sala"), db::Operator::Equal, db::Value(sala))
                                .orderBy(db::FieldPath::field("n"), db::Direction::Descending)
                                .limit(300);
        ws.sendTextMessage(QString::fromStdString(
            nlohmann::json{{"op", "listen"}, {"target", sala}, {"query", db::toJson(q)}}.dump()));
    }
    // Returns once the 100 initial answers are in, so no listen is still being set up when the
    // timing starts.
    bucle.exec();


    int64_t n = 0;
    for (auto _ : state) {
        // Cleared before the commit, so that only a message read after this point can end the
        // wait.
        llego = false;
        db::Batch b{{db::Mutation::set(*col.child("m" + std::to_string(n)),
                                       db::Value::map({{"sala", db::Value(0)}, {"n", db::Value(n)}}))}};
        ++n;
        const auto inicio = std::chrono::steady_clock::now();
        s.confirmar(kServidor, std::move(b), [](db::Result<Confirmacion>) {});
        // The flag decides, not the loop's return: if the loop ends for another reason, it is
        // entered again.
        while (!llego)
            bucle.exec();
        state.SetIterationTime(std::chrono::duration<double>(llegada - inicio).count());
    }
}
BENCHMARK(BM_Canal_CommitHastaEscucha_100Consultas)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The event loop and the WebSocket need an application object, but nothing here draws, so the core
// one is enough.
int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
