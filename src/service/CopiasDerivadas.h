#pragma once
// The smaller copies the service makes of stored pictures and videos, beside the original:
// "__256", "__400", "__1080" for a picture (longest side at most that many pixels, never
// enlarged, its EXIF orientation applied) and "__poster.jpg", "__720.mp4" for a video (the
// first frame, and an H.264/AAC copy at most 720 pixels high that starts playing before it has
// fully arrived). The app reads them by appending the suffix to the object's name
// (model/TaMiniatura.h) and tolerates a missing one.
//
// `CopiasDerivadas` is the worker that makes them off the request path: one thread, a queue of
// object paths, each job retried after a pause when it could not be stored, and a path queued
// twice made once. What a job does is the owner's (Almacen::hacerDerivadas).
//
// Several instances sharing the objects keep the jobs in a shared queue instead (ColaCompartida,
// a table of their database): any instance queues a job, each job is claimed by one instance
// at a time (a row lock: the others skip it), and a claim that outlives its lease (the
// instance died) is taken over by another.
#include <QByteArray>

#include <atomic>

#include <condition_variable>
#include <deque>
#include <chrono>
#include <filesystem>
#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cuentas_sql {
class Conexion;
}

namespace service {

namespace derivadas {

// "__256", "__400", "__1080" for pictures; "__poster.jpg" and "__720.mp4" for videos.
const std::vector<std::string> &sufijosImagen();
inline const std::string kPoster = "__poster.jpg";
inline const std::string kVideoLigero = "__720.mp4";
// The path ends with one of the suffixes above: a derived copy, never derived again.
bool esDerivada(const std::string &ruta);
// The paths of every derived copy `ruta` may have.
std::vector<std::string> rutasDe(const std::string &ruta);

// The content type before any ";", trimmed, lower case.
std::string tipoBase(const std::string &tipo);
// Whether a browser could run what this object holds (HTML, XHTML, SVG by type or by name).
bool ejecutable(const std::string &ruta, const std::string &tipo);
// The disposition to store: "attachment" (keeping the file name parameters asked for, or the
// path's last segment) for what `ejecutable` names; what was asked for otherwise.
std::string disposicionSegura(const std::string &ruta, const std::string &tipo, const std::string &pedida);

struct Copia {
    std::string sufijo;
    std::string tipo;                 // content type
    QByteArray datos;                 // the bytes, or
    std::filesystem::path archivo;    // a file in the storage's temporary folder
};

// The three picture rungs of the image in `archivo`, upright. Empty when it is no picture Qt
// can decode or larger than `maxPixeles`.
std::vector<Copia> deImagen(const std::filesystem::path &archivo, qint64 maxPixeles = 100'000'000);

// How the light copy is encoded. The defaults are the service's copy: within 1280×720 (either way
// round), the source's frame rate, quality-driven at about 2 Mb/s, AAC at 128 kb/s, with a poster.
// The app's re-encoding before an upload gives its own limits.
struct OpcionesVideo {
    int ladoMax = 0;              // longest side of the output, never enlarged; 0: the 1280×720 box
    double fpsMax = 0;            // highest output frame rate (frames closer are dropped); 0: no cap
    std::int64_t bitrate = 0;     // average video bit rate; 0: quality-driven
    std::int64_t audioBitrate = 128'000;
    bool poster = true;
    std::function<void(double)> progreso;   // 0…1 by the source's duration, from the working thread
};

// The poster and the light copy of the video in `archivo`; the light copy is written into
// `carpetaTemporal`. Empty when it holds no decodable video stream. `error` says why. `parar`,
// when given, is read between packets: once true the work stops and no light copy is made.
std::vector<Copia> deVideo(const std::filesystem::path &archivo, const std::filesystem::path &carpetaTemporal,
                           std::string *error = nullptr, const std::atomic<bool> *parar = nullptr,
                           const OpcionesVideo &opciones = {});

} // namespace derivadas

// The jobs of several instances, in one place. Thread-safe.
class ColaCompartida {
public:
    struct Encargo {
        std::string ruta;
        int intento = 0;
        qint64 serie = 0; // changes each time the path is queued again
    };
    virtual ~ColaCompartida() = default;
    // Queues `ruta` (again: its tries start over). False when it could not be stored.
    virtual bool encargar(const std::string &ruta) = 0;
    // Claims the oldest job that is due and that no live claim holds; none when there is none.
    virtual std::optional<Encargo> reclamar() = 0;
    // Done (or given up): the job goes, unless it was queued again meanwhile, then it is freed.
    virtual void terminar(const Encargo &e) = 0;
    // Freed, to be claimed again after `esperaMs` with `intento` tries behind it.
    virtual void aplazar(const Encargo &e, int intento, int esperaMs) = 0;
    // Jobs waiting or claimed; -1 when that cannot be read.
    virtual int pendientes() = 0;
};

// The queue in the PostgreSQL table `trabajos_copias` (made by the storage's migrations) on
// `conexion`; `instancia` names this instance's claims, which last `plazo`.
std::unique_ptr<ColaCompartida> colaCopiasPostgres(std::unique_ptr<cuentas_sql::Conexion> conexion,
                                                   std::string instancia, std::chrono::milliseconds plazo);

class CopiasDerivadas {
public:
    enum class Resultado { hecho, reintentar };
    // `parar` turns true when the worker is stopping: a long job gives up.
    using Trabajo = std::function<Resultado(const std::string &ruta, const std::atomic<bool> &parar)>;

    // `esperasMs`: the pause before each retry; a job is given up after the last one.
    explicit CopiasDerivadas(Trabajo trabajo, std::vector<int> esperasMs = {2000, 10000, 60000});
    // On a shared queue: the worker claims jobs from it, looking every `sondeo` when idle (and at
    // once after a job was queued through this instance).
    CopiasDerivadas(Trabajo trabajo, std::unique_ptr<ColaCompartida> cola, std::vector<int> esperasMs,
                    std::chrono::milliseconds sondeo);
    // Stops the worker after the job in hand; queued jobs are dropped.
    ~CopiasDerivadas();
    CopiasDerivadas(const CopiasDerivadas &) = delete;
    CopiasDerivadas &operator=(const CopiasDerivadas &) = delete;

    void encargar(const std::string &ruta);
    // Waits up to `ms` for the queue (retries included) to empty. True when it did.
    bool esperarOcio(int ms);

private:
    struct Pendiente {
        std::string ruta;
        int intento = 0;
        std::chrono::steady_clock::time_point desde;
    };
    void bucle();
    void bucleCompartido();

    Trabajo m_trabajo;
    std::vector<int> m_esperas;
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    std::deque<Pendiente> m_cola;
    bool m_ocupado = false;
    bool m_parar = false;
    std::atomic<bool> m_parando = false;
    std::unique_ptr<ColaCompartida> m_compartida;
    std::chrono::milliseconds m_sondeo{0};
    bool m_avisado = false;
    std::thread m_hilo;
};

} // namespace service
