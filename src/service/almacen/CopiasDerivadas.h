#pragma once
// The smaller copies the service makes of stored pictures and videos, beside the original:
// "__256", "__400", "__1080" for a picture (longest side at most that many pixels, never
// enlarged, its EXIF orientation applied) and "__poster.jpg", "__720.mp4" for a video (the
// first frame, and an H.264/AAC copy at most 720 pixels high that starts playing before it has
// fully arrived). The app reads them by appending the suffix to the object's name
// (model/TaMiniatura.h) and tolerates a missing one.
//
// `CopiasDerivadas` is the worker that makes them off the request path: two lanes, one thread
// each, so that pictures never wait behind a video; within a lane the people who queued jobs
// take turns (a newcomer's first job goes before the second job of someone with many), each job
// retried after a pause when it failed, and a path queued twice made once. What a job does is
// the owner's (Almacen::hacerDerivadas: the decoding runs in a process of its own, copiasAparte).
//
// Several instances sharing the objects keep the jobs in a shared queue instead (ColaCompartida,
// a table of their database): any instance queues a job, each job is claimed by one instance
// at a time (a row lock: the others skip it), the claim counts as a try before the job runs,
// its short lease is renewed while the job runs, and a claim that outlives its lease (the
// instance died) is taken over by another, which clears what the dead one left of that job.
#include "platform/av/CopiasVideo.h"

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
// The suffixes of a video's poster and light copy, a copy made, and the encoder of both, which the
// service shares with the app (platform/av/CopiasVideo.h).
using av::Copia;
using av::deVideo;
using av::kPoster;
using av::kVideoLigero;
using av::OpcionesVideo;

// Which lane a job goes to.
enum class Clase { imagen, video };

// The path ends with one of the suffixes above: a derived copy, never derived again.
bool esDerivada(const std::string &ruta);
// The paths of every derived copy `ruta` may have.
std::vector<std::string> rutasDe(const std::string &ruta);
// How the temporary folders where the copies of `ruta` are made begin ("copias-" and a hash of
// the path; each run adds a suffix of its own): the same on every instance, so whoever takes a
// job over finds what the previous claimant left.
std::string carpetaDeTrabajo(const std::string &ruta);

// The content type before any ";", trimmed, lower case.
std::string tipoBase(const std::string &tipo);
// Whether a browser could run what this object holds (HTML, XHTML, SVG by type or by name).
bool ejecutable(const std::string &ruta, const std::string &tipo);
// The disposition to store: "attachment" (keeping the file name parameters asked for, or the
// path's last segment) for what `ejecutable` names; what was asked for otherwise.
std::string disposicionSegura(const std::string &ruta, const std::string &tipo, const std::string &pedida);

// The three picture rungs of the image in `archivo`, upright. Empty when it is no picture Qt
// can decode or larger than `maxPixeles`.
std::vector<Copia> deImagen(const std::filesystem::path &archivo, qint64 maxPixeles = 100'000'000);

// The copies of `archivo` made in a child process (this executable started again with
// `kArgumentoAparte`), with bounded memory, CPU time and file sizes and no core dump, so a
// fault of a decoding library costs that job, not the service. Its files are written into
// `carpeta`. `parar`, read while it runs, kills it.
struct Aparte {
    std::vector<Copia> copias;   // files in `carpeta`
    std::string porque;          // why there are none (or fewer)
    bool fallo = false;          // the process died (a signal, a limit, no answer): worth another try
    long memoriaKb = 0;          // the process's own peak resident memory, as it said (0: it did not)
};
// What the child may spend. The defaults of a kind (`de`): 2 GiB of address space for both;
// a picture 60 s of CPU, files up to 256 MB and 2 minutes; a video 45 min of CPU (two threads
// for the 20 minutes an encode may take), files up to 2 GiB and 21 minutes.
struct LimitesAparte {
    qint64 memoria = 0;                 // address space, bytes
    qint64 cpuSegundos = 0;             // CPU time of all its threads
    qint64 archivo = 0;                 // largest file it writes, bytes
    std::chrono::milliseconds tiempo{}; // wall clock, kept by the caller
    static LimitesAparte de(Clase clase);
};
Aparte copiasAparte(Clase clase, const std::filesystem::path &archivo, const std::filesystem::path &carpeta,
                    const std::atomic<bool> *parar = nullptr, std::optional<LimitesAparte> limites = std::nullopt);
inline constexpr const char *kArgumentoAparte = "--tandelo-copias-aparte";

} // namespace derivadas

// The jobs of several instances, in one place. Thread-safe.
class ColaCompartida {
public:
    struct Encargo {
        std::string ruta;
        int intento = 0;      // tries begun, this claim's included
        qint64 serie = 0;     // changes each time the path is queued again
        std::string anterior; // the instance whose lease ran out, when this claim took the job over
    };
    virtual ~ColaCompartida() = default;
    // Queues `ruta` in the lane `clase` for `dueno` (who takes turns with the others; again: its
    // tries start over). False when it could not be stored.
    virtual bool encargar(const std::string &ruta, derivadas::Clase clase, const std::string &dueno) = 0;
    // Claims the due job of the lane that no live claim holds and whose turn comes first,
    // counting the try; none when there is none.
    virtual std::optional<Encargo> reclamar(derivadas::Clase clase) = 0;
    // The claim's lease starts again; false when the claim is no longer this instance's.
    virtual bool renovar(const Encargo &e) = 0;
    // How long a claim stands unless renewed.
    virtual std::chrono::milliseconds plazo() const = 0;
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

    // Before a job taken over from a dead instance runs: that instance's name (`instancia`).
    using Relevo = std::function<void(const std::string &ruta, const std::string &instancia)>;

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

    // `dueno`: who the job is for (turns are taken between them).
    void encargar(const std::string &ruta, derivadas::Clase clase = derivadas::Clase::imagen,
                  const std::string &dueno = {});
    // Waits up to `ms` for the queue (retries included) to empty. True when it did.
    bool esperarOcio(int ms);
    // Set before the first job (the storage gives its clean-up).
    void alRelevar(Relevo relevo);

    // How far apart the turns of one person's jobs are placed: further than any wait, so each
    // person with jobs waiting gets one before anybody gets a second.
    static constexpr qint64 kSeparacionTurnosMs = 24LL * 3600 * 1000;

private:
    struct Pendiente {
        std::string ruta;
        int intento = 0;
        std::chrono::steady_clock::time_point desde;
        std::string dueno;
        qint64 turno = 0;
    };
    static constexpr int kCarriles = 2;
    void bucle(int carril);
    void bucleCompartido(int carril);
    void arrancar();
    // Runs the job, renewing its claim while it runs; false when the claim was lost meanwhile.
    bool correrCompartido(const ColaCompartida::Encargo &e, Resultado *r);

    Trabajo m_trabajo;
    std::vector<int> m_esperas;
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    std::deque<Pendiente> m_cola[kCarriles];
    bool m_ocupado[kCarriles] = {};
    Pendiente m_enCurso[kCarriles];
    bool m_parar = false;
    std::atomic<bool> m_parando = false;
    std::unique_ptr<ColaCompartida> m_compartida;
    std::chrono::milliseconds m_sondeo{0};
    bool m_avisado[kCarriles] = {};
    Relevo m_relevo;
    std::vector<std::thread> m_hilos;
};

} // namespace service
