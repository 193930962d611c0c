#pragma once
// The poster frame and the light copy of a video, with FFmpeg's libraries: the first video
// stream decoded once, its first frame kept as a JPEG, every frame scaled to fit the output box
// (never enlarged) and encoded as H.264, the first audio stream as AAC, into an MP4 whose index
// comes first. The service makes them of every stored video (service/almacen/CopiasDerivadas.h, which
// names them by the same suffixes) and the app re-encodes a chat video with it before the upload
// (media/subidas/TaCodificacionVideo.h), each with its own limits.
#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace av {

// The suffixes of the poster and of the light copy beside the original.
inline const std::string kPoster = "__poster.jpg";
inline const std::string kVideoLigero = "__720.mp4";

// One copy made: its suffix, its content type and its bytes, or the file they were written to.
struct Copia {
    std::string sufijo;
    std::string tipo;                 // content type
    QByteArray datos;                 // the bytes, or
    std::filesystem::path archivo;    // a file in the folder its maker was given
};

// How the light copy is encoded. The defaults are the service's copy: within 1280×720 (either way
// round), the source's frame rate, quality-driven at about 2 Mb/s, AAC at 128 kb/s, with a poster,
// two threads per codec, sources up to 15 minutes and frames up to 100 megapixels.
// The app's re-encoding before an upload gives its own limits.
struct OpcionesVideo {
    int ladoMax = 0;              // longest side of the output, never enlarged; 0: the 1280×720 box
    double fpsMax = 0;            // highest output frame rate (frames closer are dropped); 0: no cap
    std::int64_t bitrate = 0;     // average video bit rate; 0: quality-driven
    std::int64_t audioBitrate = 128'000;
    bool poster = true;
    int hilos = 2;                // threads of each decoder and of the encoder; 0: FFmpeg's choice (one per core)
    double duracionMax = 15 * 60; // seconds; a longer source gets its poster only; 0: no bound
    qint64 maxPixeles = 100'000'000; // a larger stream or frame is never decoded
    std::function<void(double)> progreso;   // 0…1 by the source's duration, from the working thread
};

// The poster and the light copy of the video in `archivo`; the light copy is written into
// `carpetaTemporal`. Empty when it holds no decodable video stream. `error` says why. `parar`,
// when given, is read between packets: once true the work stops and no light copy is made.
// Only the file's own bytes are read, as one of the plain containers (MP4/MOV, Matroska/WebM,
// AVI, MPEG-TS, Ogg, MXF and the audio ones): never a playlist or anything it names.
std::vector<Copia> deVideo(const std::filesystem::path &archivo, const std::filesystem::path &carpetaTemporal,
                           std::string *error = nullptr, const std::atomic<bool> *parar = nullptr,
                           const OpcionesVideo &opciones = {});

} // namespace av
