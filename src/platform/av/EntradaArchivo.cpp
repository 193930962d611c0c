/*
 * Lets FFmpeg demux one regular file through callbacks over a file descriptor, under a deadline
 * that opening and probing share. The caller runs abrir, then sondear, and both return an empty
 * string on success. FFmpeg reads through leer and buscar and polls interrumpir, each getting the
 * object back from its opaque pointer, so the object must stay at one address while the context is
 * open. soltar and cerrar let the bare AVFormatContext travel alone, with the reader behind its
 * opaque field.
 */
#include "platform/av/EntradaArchivo.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace av {

namespace {

std::string textoError(int e)
{
    char b[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(e, b, sizeof b);
    return b;
}

const char *const kTarde = "se tardó demasiado en leer el formato";

// Whatever a demuxer names (a playlist's segments, a reference): never opened.
int rechazar(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
}

} // namespace

EntradaArchivo::~EntradaArchivo()
{
    if (m_fmt)
        m_fmt->opaque = nullptr;   // this reader goes with it, not through it
    // The demuxer may still use m_pb while closing, so the context goes first. With custom I/O
    // FFmpeg leaves m_pb to its owner, and the descriptor that leer uses goes last.
    avformat_close_input(&m_fmt);
    if (m_pb) {
        // Freed through the context, because FFmpeg may have replaced the buffer that abrir
        // allocated.
        av_freep(&m_pb->buffer);
        avio_context_free(&m_pb);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string EntradaArchivo::abrir(const std::filesystem::path &archivo, const char *contenedores, std::chrono::milliseconds plazo)
{
    m_limite = std::chrono::steady_clock::now() + plazo;
    m_fd = ::open(archivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return std::string("no se pudo abrir: ") + std::strerror(errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
        return "no es un archivo";
    constexpr int kBloque = 64 * 1024;
    auto *bufer = static_cast<unsigned char *>(av_malloc(kBloque));
    m_pb = bufer ? avio_alloc_context(bufer, kBloque, 0, this, &EntradaArchivo::leer, nullptr, &EntradaArchivo::buscar) : nullptr;
    if (!m_pb) {
        av_free(bufer);
        return "sin memoria";
    }
    m_fmt = avformat_alloc_context();
    if (!m_fmt)
        return "sin memoria";
    m_fmt->pb = m_pb;
    m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_fmt->io_open = &rechazar;
    // The context frees its option strings with av_free, so it needs its own copies.
    m_fmt->format_whitelist = av_strdup(contenedores);
    m_fmt->protocol_whitelist = av_strdup("none");
    m_fmt->interrupt_callback = {&EntradaArchivo::interrumpir, this};
    if (int r = avformat_open_input(&m_fmt, "", nullptr, nullptr); r < 0)   // frees m_fmt on failure
        return vencido() ? kTarde : "no se pudo abrir: " + textoError(r);
    return {};
}

std::string EntradaArchivo::sondear(std::int64_t maxPixeles)
{
    if (!m_fmt)
        return "no se pudo abrir";
    // avformat_find_stream_info expects one dictionary per stream already known, in stream order.
    std::vector<AVDictionary *> opciones(m_fmt->nb_streams, nullptr);
    for (AVDictionary *&d : opciones)
        av_dict_set_int(&d, "max_pixels", maxPixeles, 0);
    const int r = avformat_find_stream_info(m_fmt, opciones.data());
    for (AVDictionary *&d : opciones)
        av_dict_free(&d);
    // Checked before r, because an interrupted probe can still return success with partial data.
    if (vencido())
        return kTarde;
    if (r < 0)
        return "no se pudo leer el formato";
    m_limite = std::chrono::steady_clock::time_point::max();
    return {};
}

bool EntradaArchivo::vencido() const
{
    return std::chrono::steady_clock::now() >= m_limite;
}

// Takes ownership: cerrar later deletes the reader, so it must come from new.
AVFormatContext *EntradaArchivo::soltar(EntradaArchivo *entrada)
{
    if (!entrada || !entrada->m_fmt) {
        delete entrada;
        return nullptr;
    }
    entrada->m_fmt->opaque = entrada;
    return entrada->m_fmt;
}

void EntradaArchivo::cerrar(AVFormatContext *fmt)
{
    if (!fmt)
        return;
    if (auto *e = static_cast<EntradaArchivo *>(fmt->opaque))
        delete e;   // closes fmt with its reader
    else
        avformat_close_input(&fmt);
}

int EntradaArchivo::leer(void *yo, std::uint8_t *bufer, int n)
{
    // FFmpeg expects AVERROR_EOF at the end of the data, not a count of 0.
    const ssize_t r = ::read(static_cast<EntradaArchivo *>(yo)->m_fd, bufer, size_t(n));
    return r > 0 ? int(r) : r == 0 ? AVERROR_EOF : AVERROR(errno);
}

std::int64_t EntradaArchivo::buscar(void *yo, std::int64_t donde, int desde)
{
    const int fd = static_cast<EntradaArchivo *>(yo)->m_fd;
    // AVSEEK_SIZE asks for the total size and must leave the read position alone.
    if (desde == AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is a flag mixed into the origin; lseek accepts only the origin itself.
    const off_t r = ::lseek(fd, off_t(donde), desde & ~AVSEEK_FORCE);
    return r < 0 ? AVERROR(errno) : std::int64_t(r);
}

int EntradaArchivo::interrumpir(void *yo)
{
    return static_cast<const EntradaArchivo *>(yo)->vencido() ? 1 : 0;
}

} // namespace av
