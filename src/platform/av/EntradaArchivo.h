#pragma once
// One regular file opened for FFmpeg's demuxers with nothing but its own bytes: read through our
// own reader of that file (never a path FFmpeg opens itself), as one of the plain containers that
// hold their streams themselves (no playlists, concatenations or image sequences, whose demuxers
// open other files), with any other file a demuxer names refused. Opening and probing the streams
// stop at a deadline, so a damaged header cannot keep a worker busy.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

struct AVFormatContext;
struct AVIOContext;

namespace av {

// The demuxers the service accepts for a stored video or voice note.
inline constexpr const char *kContenedoresServicio = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts,ogg,mxf,mp3,aac,flac,wav";
// The app also reads a member's own files of a few older kinds (Windows Media, Flash video,
// MPEG program streams, AMR and AIFF/CAF recordings).
inline constexpr const char *kContenedoresApp =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts,ogg,mxf,mp3,aac,flac,wav,asf,flv,mpeg,amr,aiff,caf";

class EntradaArchivo {
public:
    EntradaArchivo() = default;
    EntradaArchivo(const EntradaArchivo &) = delete;
    EntradaArchivo &operator=(const EntradaArchivo &) = delete;
    ~EntradaArchivo();

    // Opens `archivo` with the demuxers of `contenedores` (FFmpeg's comma-separated names); it
    // and sondear must be done within `plazo`. Empty on success, else why not.
    std::string abrir(const std::filesystem::path &archivo, const char *contenedores, std::chrono::milliseconds plazo);
    // Probes the streams (which decodes a few frames, none above `maxPixeles`), then lifts the
    // deadline: what follows is bounded by its callers. Empty on success, else why not.
    std::string sondear(std::int64_t maxPixeles);

    AVFormatContext *get() const { return m_fmt; }
    AVFormatContext *operator->() const { return m_fmt; }

    // The opened file, whose context keeps this reader in its `opaque` and frees it with itself
    // (cerrar); null when nothing is open.
    static AVFormatContext *soltar(EntradaArchivo *entrada);
    // Closes a context given by soltar, or one FFmpeg opened itself.
    static void cerrar(AVFormatContext *fmt);

private:
    static int leer(void *yo, std::uint8_t *bufer, int n);
    static std::int64_t buscar(void *yo, std::int64_t donde, int desde);
    static int interrumpir(void *yo);
    bool vencido() const;

    int m_fd = -1;
    AVIOContext *m_pb = nullptr;
    AVFormatContext *m_fmt = nullptr;
    std::chrono::steady_clock::time_point m_limite = std::chrono::steady_clock::time_point::max();
};

} // namespace av
