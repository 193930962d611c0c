#pragma once
// Re-encoding a chat video before it is uploaded: the numbers that decide it (`TaVideoLocal::
// Numeros`, the remote configuration's "video" map with its defaults), what a file measures, the
// plan (`planDe`: none when the file already fits: picture within `ladoMax`, frame rate within
// `fpsMax`, a known data rate within `bitrate` × `holgura`), and the encode itself (`TaCompresorVideo`):
// H.264 and AAC in an MP4 whose index comes first, on a worker thread, with a cancel flag and a
// watchdog that gives up after 20 seconds without progress. The encoder is the one the service
// makes its light copies with (platform/av/CopiasVideo.h `deVideo`), given these limits.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

namespace TaVideoLocal {

struct Numeros {
    double ladoMax = 1280;
    float fpsMax = 30;
    qint64 bitrate = 2'000'000;
    double holgura = 1.25;
    qint64 audioBitrate = 128'000;
    friend bool operator==(const Numeros &, const Numeros &) = default;
};

struct Medida {
    int ancho = 0, alto = 0;
    double fps = 0;        // 0: unknown
    qint64 bitrate = 0;    // bits per second of the video; 0: unknown
    double duracion = 0;   // seconds
};

struct Plan {
    int ancho = 0, alto = 0;
    float fps = 0;
    qint64 bitrate = 0, audioBitrate = 0;
    friend bool operator==(const Plan &, const Plan &) = default;
};

// What the first video stream of a file measures; none when it has none (or is no media file).
std::optional<Medida> medir(const QString &archivo);
// None: sent as it is.
std::optional<Plan> planDe(const Medida &m, const Numeros &n = {});

} // namespace TaVideoLocal

class TaCompresorVideo : public QObject {
    Q_OBJECT
public:
    enum class Fallo { sinImagen, codec, atascado, cancelado };
    struct Resultado {
        std::optional<QString> archivo;   // the re-encoded copy (the caller owns and deletes it)
        std::optional<Fallo> fallo;
    };
    static constexpr int kVigiliaMs = 5000;
    static constexpr int kAtascoMs = 20000;

    explicit TaCompresorVideo(QObject *parent = nullptr);
    ~TaCompresorVideo() override;

    // Encodes `origen` into `carpeta` (made 0700) following `plan`. One run per instance.
    QCoro::Task<Resultado> comprimir(QString origen, QString carpeta, TaVideoLocal::Plan plan);
    // Stops the running encode; it ends with `cancelado` and leaves no file.
    void cancelar();
    double fraccion() const { return m_compartido->fraccion.load(); }
    // The watchdog's limit (tests shorten it).
    void fijarAtasco(int ms) { m_atascoMs = ms; }

signals:
    void progreso(double fraccion);

private:
    struct Compartido {
        std::atomic<bool> parar{false};
        std::atomic<double> fraccion{0};
        std::atomic<qint64> ultimoAvanceMs{0};
    };
    std::shared_ptr<Compartido> m_compartido = std::make_shared<Compartido>();
    QTimer m_vigia;
    int m_atascoMs = kAtascoMs;
    bool m_atascado = false;
    bool m_cancelado = false;
};
