// Fan-out of one collection's changes over the WebSocket channel: 50 writers, each on its own
// connection, commit small documents one after another (each waits for its answer) while 200
// connections, one person each, listen to the same query. Measures the commit rate, the time
// from the writer's send (a timestamp inside each document) to each listener's read, that every
// listener got every document exactly once, and the process's resident memory before, at the
// peak of and some seconds after the burst. Clients and service share this process, so the
// memory figures include the clients (a few MB). Run with Qt's WebSocket client from one
// loopback address, and with a plain client of this file from several (127.0.0.2–6): the
// clients of a real check come from several addresses, on separate connections.
#include "service/Servicio.h"

#include "platform/db/Json.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace service;
using json = nlohmann::json;

namespace {

constexpr int kEscritores = 50;
constexpr int kOyentes = 200;
constexpr int kPorEscritor = 80;   // 4,000 commits, 800,000 deliveries
constexpr int kCommits = kEscritores * kPorEscritor;
constexpr int kHilosOyentes = 5;
constexpr int kHistoria = 200;     // documents already there when the listens start
const char *const kColeccion = "empresas/e1/chats/c1/mensajes";

std::int64_t ahoraUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

double rssMB()
{
    std::ifstream f("/proc/self/statm");
    long total = 0, residentes = 0;
    f >> total >> residentes;
    return double(residentes) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Seconds the threads whose name starts with `nombre` have run so far, and waited to run
// (ready, but the machine's cores were busy: on a loaded machine the figures above suffer).
struct TiempoHilos {
    double cpu = 0;
    double espera = 0;
};
TiempoHilos tiempoDeHilos(const std::string &nombre)
{
    TiempoHilos r;
    for (const auto &t : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream c(t.path() / "comm");
        std::string comm;
        std::getline(c, comm);
        if (comm.rfind(nombre, 0) != 0)
            continue;
        std::ifstream st(t.path() / "schedstat");
        double cpuNs = 0, esperaNs = 0;
        st >> cpuNs >> esperaNs;
        r.cpu += cpuNs / 1e9;
        r.espera += esperaNs / 1e9;
    }
    return r;
}

db::Query consulta()
{
    return db::Query(*db::Path::parse(kColeccion))
        .where(db::FieldPath::field("sala"), db::Operator::Equal, db::Value("general"))
        .orderBy(db::FieldPath::field("t"), db::Direction::Ascending);
}

db::Value campos(int w, int k, std::int64_t t)
{
    return db::Value::map({{"sala", db::Value("general")},
                           {"w", db::Value(std::int64_t(w))},
                           {"k", db::Value(std::int64_t(k))},
                           {"t", db::Value(t)},
                           {"autor", db::Value("w" + std::to_string(w))},
                           {"texto", db::Value("Un mensaje de prueba de tamaño normal, con algo de texto.")}});
}

// A thread with an event loop for some of the clients.
struct Hilo {
    QThread hilo;
    QObject *ctx = new QObject;
    Hilo()
    {
        ctx->moveToThread(&hilo);
        hilo.start();
    }
    template <class F>
    void ahora(F &&f)
    {
        QMetaObject::invokeMethod(ctx, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }
    ~Hilo()
    {
        QObject *c = ctx;
        QMetaObject::invokeMethod(c, [c] { delete c; }, Qt::BlockingQueuedConnection);
        hilo.quit();
        hilo.wait();
    }
};

// Sends one text message on a client connection (its thread only).
using Enviar = std::function<void(const std::string &)>;
using AlTexto = std::function<void(const QString &)>;

// Qt's WebSocket client (from 127.0.0.1).
Enviar abrirQt(QObject *ctx, const QUrl &url, std::function<void()> alConectar, AlTexto alTexto)
{
    auto *ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, ctx);
    ws->setMaxAllowedIncomingMessageSize(256 * 1024 * 1024);
    QObject::connect(ws, &QWebSocket::connected, ws, std::move(alConectar));
    QObject::connect(ws, &QWebSocket::textMessageReceived, ws, std::move(alTexto));
    ws->open(url);
    return [ws](const std::string &m) { ws->sendTextMessage(QString::fromStdString(m)); };
}

// A plain WebSocket client over a TCP socket bound to `origen` (Qt's cannot choose its source
// address): the handshake, masked frames out, text frames (and their continuations) in, pings
// answered.
class ClienteDesde : public QObject {
public:
    ClienteDesde(QObject *padre, const QUrl &url, const QHostAddress &origen, std::function<void()> alConectar,
                 AlTexto alTexto)
        : QObject(padre), m_s(new QTcpSocket(this)), m_alConectar(std::move(alConectar)), m_alTexto(std::move(alTexto))
    {
        m_s->bind(origen, 0);
        QObject::connect(m_s, &QTcpSocket::connected, this, [this, url] {
            m_s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            m_s->write("GET " + url.path().toUtf8() + " HTTP/1.1\r\nHost: " + url.host().toUtf8() + ":" +
                       QByteArray::number(url.port()) +
                       "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
                       "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        });
        QObject::connect(m_s, &QTcpSocket::readyRead, this, [this] { leer(); });
        m_s->connectToHost(QHostAddress(url.host()), quint16(url.port()));
    }
    void enviarTexto(const std::string &m) { enviarMarco(0x1, QByteArray::fromStdString(m)); }

private:
    void enviarMarco(int op, const QByteArray &datos)
    {
        QByteArray f;
        f.reserve(datos.size() + 14);
        f.append(char(0x80 | op));
        const qsizetype n = datos.size();
        if (n < 126) {
            f.append(char(0x80 | n));
        } else if (n < 65536) {
            f.append(char(0x80 | 126));
            f.append(char(n >> 8));
            f.append(char(n & 0xFF));
        } else {
            f.append(char(0x80 | 127));
            for (int i = 7; i >= 0; --i)
                f.append(char((quint64(n) >> (8 * i)) & 0xFF));
        }
        const char mascara[4] = {0x1d, 0x5a, 0x27, 0x6e};
        f.append(mascara, 4);
        for (qsizetype i = 0; i < n; ++i)
            f.append(char(datos[i] ^ mascara[i % 4]));
        m_s->write(f);
    }
    void leer()
    {
        m_entrada += m_s->readAll();
        if (!m_abierto) {
            const qsizetype fin = m_entrada.indexOf("\r\n\r\n");
            if (fin < 0)
                return;
            if (!m_entrada.startsWith("HTTP/1.1 101")) {
                m_s->abort();
                return;
            }
            m_entrada.remove(0, fin + 4);
            m_abierto = true;
            m_alConectar();
        }
        qsizetype pos = 0;
        while (m_entrada.size() - pos >= 2) {
            const auto b0 = quint8(m_entrada[pos]), b1 = quint8(m_entrada[pos + 1]);
            quint64 n = b1 & 0x7F;
            qsizetype cabecera = 2;
            if (n == 126) {
                if (m_entrada.size() - pos < 4)
                    break;
                n = (quint64(quint8(m_entrada[pos + 2])) << 8) | quint8(m_entrada[pos + 3]);
                cabecera = 4;
            } else if (n == 127) {
                if (m_entrada.size() - pos < 10)
                    break;
                n = 0;
                for (int i = 0; i < 8; ++i)
                    n = (n << 8) | quint8(m_entrada[pos + 2 + i]);
                cabecera = 10;
            }
            if (quint64(m_entrada.size() - pos - cabecera) < n)
                break;
            const QByteArray datos = m_entrada.mid(pos + cabecera, qsizetype(n));
            pos += cabecera + qsizetype(n);
            const int op = b0 & 0x0F;
            if (op == 0x1 || op == 0x0) {
                m_mensaje += datos;
                if (b0 & 0x80) {
                    m_alTexto(QString::fromUtf8(m_mensaje));
                    m_mensaje.clear();
                }
            } else if (op == 0x9) {
                enviarMarco(0xA, datos);
            }
        }
        m_entrada.remove(0, pos);
    }

    QTcpSocket *m_s;
    std::function<void()> m_alConectar;
    AlTexto m_alTexto;
    QByteArray m_entrada, m_mensaje;
    bool m_abierto = false;
};

Enviar abrirDesde(QObject *ctx, const QUrl &url, const QHostAddress &origen, std::function<void()> alConectar,
                  AlTexto alTexto)
{
    auto *c = new ClienteDesde(ctx, url, origen, std::move(alConectar), std::move(alTexto));
    return [c](const std::string &m) { c->enviarTexto(m); };
}

// How the run's clients connect: `direcciones` 0, Qt's client from 127.0.0.1; otherwise the
// plain client, client `i` from 127.0.0.(2 + i % direcciones).
struct Transporte {
    int direcciones = 0;
    Enviar abrir(QObject *ctx, const QUrl &url, int i, std::function<void()> alConectar, AlTexto alTexto) const
    {
        if (direcciones == 0)
            return abrirQt(ctx, url, std::move(alConectar), std::move(alTexto));
        return abrirDesde(ctx, url, QHostAddress(quint32(0x7F000002 + i % direcciones)), std::move(alConectar),
                          std::move(alTexto));
    }
};

struct Contadores {
    std::atomic<int> listos{0};        // writers authenticated, listeners with their initial event
    std::atomic<int> confirmados{0};   // commit answers
    std::atomic<int> fallidos{0};      // commit errors, listen errors, unexpected messages
    std::atomic<std::int64_t> entregas{0};
};

// One listening connection. Touched only on its thread while the run lasts.
struct Oyente {
    Enviar enviar;
    std::vector<std::uint8_t> vistos = std::vector<std::uint8_t>(kCommits, 0);
    std::vector<std::int32_t> latencias = std::vector<std::int32_t>(kCommits, 0);   // µs; touched up front
    int recibidos = 0;
    int duplicados = 0;
    int inesperados = 0;
};

struct Escritor {
    Enviar enviar;
    int w = 0;
    int siguiente = 0;
};

QUrl urlCanal(const Servicio &s)
{
    QUrl u = s.url();
    u.setScheme(QStringLiteral("ws"));
    u.setPath(QStringLiteral("/canal"));
    return u;
}

void enviar(const Enviar &e, const json &m)
{
    e(m.dump());
}

// The integer after the next `clave` from `desde` (which moves past it); -1 when missing. The
// listeners read their three numbers straight from the text: parsing 300,000 messages a
// second as JSON would make the clients, not the service, what the run measures.
std::int64_t enteroTras(QStringView texto, QStringView clave, qsizetype &desde)
{
    const qsizetype i = texto.indexOf(clave, desde);
    if (i < 0)
        return -1;
    qsizetype j = i + clave.size();
    std::int64_t v = -1;
    for (; j < texto.size() && texto[j].isDigit(); ++j)
        v = (v < 0 ? 0 : v * 10) + texto[j].digitValue();
    desde = j;
    return v;
}

void crearOyente(Oyente &o, int i, QObject *ctx, const QUrl &url, Contadores &c, const Transporte &t)
{
    const auto alConectar = [&o, i] {
        enviar(o.enviar, {{"op", "auth"}, {"id", 1}, {"token", "l" + std::to_string(i)}});
        enviar(o.enviar, {{"op", "listen"}, {"target", 1}, {"query", db::toJson(consulta())}});
    };
    const auto alTexto = [&o, &c](const QString &mensaje) {
        const std::int64_t llegada = ahoraUs();
        const QStringView texto(mensaje);
        if (!texto.startsWith(u"{\"changes\":")) {
            if (texto.contains(u"\"op\":\"initial\""))
                c.listos.fetch_add(1);
            else if (!texto.contains(u"\"op\":\"auth\"")) {
                ++o.inesperados;
                c.fallidos.fetch_add(1);
            }
            return;
        }
        // Every change must be an addition, and each addition carries its document's fields.
        int anadidos = 0, tipos = 0;
        for (qsizetype i = texto.indexOf(u"\"type\":\""); i >= 0; i = texto.indexOf(u"\"type\":\"", i + 1)) {
            ++tipos;
            anadidos += texto.sliced(i + 8).startsWith(u"added\"");
        }
        int campos = 0;
        for (qsizetype i = texto.indexOf(u"\"fields\":{"); i >= 0; i = texto.indexOf(u"\"fields\":{", i + 1)) {
            ++campos;
            qsizetype j = i;
            const std::int64_t k = enteroTras(texto, u"\"k\":", j), t = enteroTras(texto, u"\"t\":", j),
                               w = enteroTras(texto, u"\"w\":", j);
            const std::int64_t idx = w * kPorEscritor + k;
            if (k < 0 || t < 0 || w < 0 || idx >= kCommits) {
                ++o.inesperados;
                continue;
            }
            if (o.vistos[idx]++) {
                ++o.duplicados;
                continue;
            }
            o.latencias[o.recibidos++] = std::int32_t(llegada - t);
            c.entregas.fetch_add(1, std::memory_order_relaxed);
        }
        if (anadidos != tipos || campos != tipos)
            ++o.inesperados;
    };
    o.enviar = t.abrir(ctx, url, i, alConectar, alTexto);
}

// Sends the writer's next commit, if it has one left.
void siguienteCommit(Escritor &e)
{
    if (e.siguiente >= kPorEscritor)
        return;
    const int k = e.siguiente++;
    const db::Path ruta = *db::Path::parse(std::string(kColeccion) + "/w" + std::to_string(e.w) + "-" + std::to_string(k));
    enviar(e.enviar, {{"op", "commit"},
                  {"id", k},
                  {"batch", db::toJson(db::Batch{{db::Mutation::set(ruta, campos(e.w, k, ahoraUs()))}})}});
}

void crearEscritor(Escritor &e, QObject *ctx, const QUrl &url, Contadores &c, const Transporte &t)
{
    const auto alConectar = [&e] { enviar(e.enviar, {{"op", "auth"}, {"id", -1}, {"token", "w" + std::to_string(e.w)}}); };
    const auto alTexto = [&e, &c](const QString &texto) {
        const json m = json::parse(texto.toStdString(), nullptr, false);
        const std::string op = m.value("op", "");
        if (op == "auth") {
            c.listos.fetch_add(1);
            return;
        }
        if (op == "commit")
            c.confirmados.fetch_add(1);
        else
            c.fallidos.fetch_add(1);
        siguienteCommit(e);
    };
    e.enviar = t.abrir(ctx, url, kOyentes + e.w, alConectar, alTexto);
}

// Waits until `listo` holds, at most `segundos`.
template <class F>
bool esperarQue(F &&listo, double segundos)
{
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (!listo()) {
        if (std::chrono::steady_clock::now() > fin)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

static void BM_Canal_Difusion_50Escritores_200Oyentes(benchmark::State &state)
{
    const Transporte transporte{int(state.range(0))};
    for (auto _ : state) {
        QTemporaryDir dir;
        OpcionesServicio o;
        o.carpetaDatos = dir.path();
        // 250 local clients (every loopback address is one peer): above the default caps, which
        // guard an app's service; as a deployment would start it (--conexiones-por-direccion 0
        // --conexiones 1024).
        o.limites.conexionesPorPar = 0;
        o.limites.conexionesTotales = 1024;
        // Each writer commits 80 messages as fast as it gets its answers, far above a member's
        // write rate (the standalone figure's --sin-ritmo-de-escritura).
        o.ritmoEscritura = false;
        Servicio s(o);
        if (!s.iniciar()) {
            state.SkipWithError("el servicio no arrancó");
            return;
        }
        s.ponerVerificador([](const QByteArray &t) { return std::optional<Identidad>(Identidad::usuario(t.toStdString())); });
        db::Batch preparacion;
        for (int i = 0; i < kOyentes; ++i)
            preparacion.mutations.push_back(db::Mutation::set(
                *db::Path::parse("empresas/e1/usuarios/l" + std::to_string(i)), db::Value::emptyMap()));
        for (int w = 0; w < kEscritores; ++w)
            preparacion.mutations.push_back(db::Mutation::set(
                *db::Path::parse("empresas/e1/usuarios/w" + std::to_string(w)), db::Value::emptyMap()));
        for (int h = 0; h < kHistoria; ++h)
            preparacion.mutations.push_back(db::Mutation::set(*db::Path::parse(std::string(kColeccion) + "/h" + std::to_string(h)),
                                                              campos(kEscritores + 1, h, 0)));
        (void)s.confirmarAhora(Identidad::delServidor(), std::move(preparacion));

        const QUrl url = urlCanal(s);
        Contadores c;
        std::vector<Oyente> oyentes(kOyentes);
        std::vector<Escritor> escritores(kEscritores);
        {
            std::vector<std::unique_ptr<Hilo>> hilos;
            for (int h = 0; h <= kHilosOyentes; ++h)
                hilos.push_back(std::make_unique<Hilo>());
            Hilo &hiloEscritores = *hilos.back();
            for (int i = 0; i < kOyentes; ++i) {
                Hilo &h = *hilos[i % kHilosOyentes];
                h.ahora([&, i, ctx = h.ctx] { crearOyente(oyentes[i], i, ctx, url, c, transporte); });
            }
            for (int w = 0; w < kEscritores; ++w) {
                escritores[w].w = w;
                hiloEscritores.ahora(
                    [&, w, ctx = hiloEscritores.ctx] { crearEscritor(escritores[w], ctx, url, c, transporte); });
            }
            if (!esperarQue([&] { return c.listos.load() == kOyentes + kEscritores; }, 60)) {
                state.SkipWithError("los clientes no quedaron listos");
                return;
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const double rssInicio = rssMB();

            std::atomic<bool> midiendo{true};
            std::atomic<double> rssPico{rssInicio};
            std::thread muestreo([&] {
                while (midiendo.load()) {
                    rssPico.store(std::max(rssPico.load(), rssMB()));
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });

            const TiempoHilos almacen0 = tiempoDeHilos("tandelo-almacen"), red0 = tiempoDeHilos("tandelo-servici"),
                              clientes0 = tiempoDeHilos("QThread");
            const auto inicio = std::chrono::steady_clock::now();
            hiloEscritores.ahora([&] {
                for (Escritor &e : escritores)
                    siguienteCommit(e);
            });
            const bool confirmadosTodos =
                esperarQue([&] { return c.confirmados.load() + c.fallidos.load() >= kCommits; }, 50);
            const auto finCommits = std::chrono::steady_clock::now();
            const bool entregadoTodo = esperarQue([&] { return c.entregas.load() >= std::int64_t(kCommits) * kOyentes; }, 30);
            const auto finEntregas = std::chrono::steady_clock::now();
            const TiempoHilos almacen1 = tiempoDeHilos("tandelo-almacen"), red1 = tiempoDeHilos("tandelo-servici"),
                              clientes1 = tiempoDeHilos("QThread");
            std::this_thread::sleep_for(std::chrono::seconds(3));
            midiendo = false;
            muestreo.join();
            const double rssDespues = rssMB();

            const int fallidos = c.fallidos.load();
            std::vector<std::int32_t> lat;
            lat.reserve(std::size_t(kCommits) * kOyentes);
            std::int64_t perdidos = 0, duplicados = 0, inesperados = 0;
            for (int h = 0; h < kHilosOyentes; ++h) {
                hilos[h]->ahora([&, h] {
                    for (int i = h; i < kOyentes; i += kHilosOyentes) {
                        const Oyente &oy = oyentes[i];
                        lat.insert(lat.end(), oy.latencias.begin(), oy.latencias.begin() + oy.recibidos);
                        perdidos += kCommits - oy.recibidos;
                        duplicados += oy.duplicados;
                        inesperados += oy.inesperados;
                    }
                });
            }
            std::sort(lat.begin(), lat.end());
            auto percentil = [&](double p) {
                return lat.empty() ? 0.0 : lat[std::min(lat.size() - 1, std::size_t(p * double(lat.size())))] / 1000.0;
            };
            const double segundos = std::chrono::duration<double>(finCommits - inicio).count();
            state.SetIterationTime(segundos);
            state.counters["commits_s"] = double(c.confirmados.load()) / segundos;
            state.counters["entregado_s"] = std::chrono::duration<double>(finEntregas - inicio).count();
            state.counters["p50_ms"] = percentil(0.50);
            state.counters["p99_ms"] = percentil(0.99);
            state.counters["max_ms"] = percentil(1.0);
            state.counters["perdidos"] = double(perdidos);
            state.counters["duplicados"] = double(duplicados);
            state.counters["otros"] = double(inesperados + fallidos);
            // Share of the burst the store and network threads ran, and waited for a core
            // (clients: per client thread).
            const double duracion = std::chrono::duration<double>(finEntregas - inicio).count();
            state.counters["cpu_almacen"] = (almacen1.cpu - almacen0.cpu) / duracion;
            state.counters["cpu_red"] = (red1.cpu - red0.cpu) / duracion;
            state.counters["cpu_clientes"] = (clientes1.cpu - clientes0.cpu) / duracion / (kHilosOyentes + 1);
            state.counters["espera_almacen"] = (almacen1.espera - almacen0.espera) / duracion;
            state.counters["espera_red"] = (red1.espera - red0.espera) / duracion;
            state.counters["espera_clientes"] = (clientes1.espera - clientes0.espera) / duracion / (kHilosOyentes + 1);
            state.counters["rss_ini_MB"] = rssInicio;
            state.counters["rss_pico_MB"] = rssPico.load();
            state.counters["rss_tras_MB"] = rssDespues;
            // The figures stay visible either way; a wrong delivery is shouted, not hidden.
            if (!confirmadosTodos || !entregadoTodo || perdidos || duplicados || inesperados || fallidos)
                std::fprintf(stderr, "ERROR: faltan o sobran entregas: perdidos %lld, duplicados %lld, otros %lld\n",
                             (long long)perdidos, (long long)duplicados, (long long)(inesperados + fallidos));
        }
    }
}
// Argument: how many loopback addresses the clients come from (0: Qt's client, from 127.0.0.1).
BENCHMARK(BM_Canal_Difusion_50Escritores_200Oyentes)
    ->ArgName("direcciones")
    ->Arg(0)
    ->Arg(5)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
