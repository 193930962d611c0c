// The FFmpeg functions the tree calls, each opening its library on first use
// (FFmpegBajoDemanda.h). Every definition must match the header's declaration: a mismatch is a
// compile error ("conflicting declaration of C function").
#include "platform/av/FFmpegBajoDemanda.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/codec.h>
#include <libavcodec/codec_par.h>
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
#include <libavutil/display.h>
#include <libavutil/version.h>
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libswscale/version.h>
#include <libswresample/version.h>
}

#include "platform/base/BibliotecaBajoDemanda.h"

#include <cstdlib>

namespace av {

// Builds the name at compile time by joining adjacent string literals, so nombre has to be a
// literal and not a variable. mayor goes through AV_STRINGIFY, which expands its argument before
// quoting it: with a major version of 59, TA_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR) becomes
// "lib" "avcodec" ".so." "59", that is, "libavcodec.so.59". Quoting with a bare # operator here
// would give the macro's name instead of its number. The number follows the headers of the build,
// so a rebuild against another major version changes the name with no edit here.
#define TA_SONAME(nombre, mayor) "lib" nombre ".so." AV_STRINGIFY(mayor)

// The result is a string literal: it lives as long as the process, and the caller neither copies
// nor frees it. bibliotecaCargada, manejadorDe and the TA_FFMPEG lines all take the name from
// here, so the library asked about, the one opened and the one named beside each function cannot
// drift apart. The switch has no default, which lets a compiler with switch warnings point out an
// enumerator added without a name. Such an addition also needs its case in manejadorDe, with a
// static of its own.
const char *nombreBiblioteca(BibliotecaFFmpeg b)
{
    switch (b) {
    case BibliotecaFFmpeg::avutil: return TA_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR);
    case BibliotecaFFmpeg::avcodec: return TA_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR);
    case BibliotecaFFmpeg::avformat: return TA_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR);
    case BibliotecaFFmpeg::swscale: return TA_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR);
    case BibliotecaFFmpeg::swresample: return TA_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    }
    // Reached only by a value outside the enumerators, which a cast could produce. The return
    // keeps the function from running off its end, which would be undefined behaviour, and callers
    // still get a valid pointer to a terminated string.
    return "";
}

// Asks by file name and goes around manejadorDe on purpose of its result: going through that
// function would initialise the library's static and so open the very library being asked about.
// It also means the answer does not depend on those statics, so a library that came in as a
// dependency of another can count while its own static is still untouched.
bool bibliotecaCargada(BibliotecaFFmpeg b) { return taBibliotecaCargada(nombreBiblioteca(b)); }

namespace {

// Gives the handle in which a function of library b is looked up, opening the library if this is
// the first request for it. Each case needs a static of its own: with a single one shared by the
// whole switch, a first call for avutil would fix the handle, and a later call for avcodec would
// get avutil's. The unnamed namespace keeps the function private to this source, yet the macro
// below can still write av::manejadorDe, because names in an unnamed namespace are visible through
// the namespace around it.
void *manejadorDe(BibliotecaFFmpeg b)
{
    // One static per library: its first use opens it, once, even from several threads.
    switch (b) {
    // The initialiser runs when control first reaches this declaration, not at program start,
    // which is what delays the loading. The language makes other threads that arrive meanwhile
    // wait for it to finish, and later calls just return h. Although the initialiser reads the
    // parameter b, the case label fixes its value, so the static cannot end up holding another
    // library. Nothing here closes the handle, so function addresses taken from it are not
    // invalidated by this code.
    case BibliotecaFFmpeg::avutil: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    // Loading avcodec also brings in avutil, which it depends on, but that does not fill the
    // avutil static above. The first direct call to an avutil function still goes through its own
    // case, so the order in which the tree first uses the libraries does not matter.
    case BibliotecaFFmpeg::avcodec: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    case BibliotecaFFmpeg::avformat: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    case BibliotecaFFmpeg::swscale: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    case BibliotecaFFmpeg::swresample: { static void *h = taAbrirBiblioteca(nombreBiblioteca(b)); return h; }
    }
    // Without a matching case there is no handle to give. Stopping here avoids both running off
    // the end of a function that returns a value and looking up a symbol in an arbitrary library.
    // Unlike nombreBiblioteca, it has no harmless result to fall back on.
    std::abort();
}

} // namespace

} // namespace av

// Each use defines one function, outside any namespace because FFmpeg declares them as global C
// functions. parametros and argumentos carry their own parentheses so that their commas stay
// inside one macro argument; a function without parameters gives (void) and (). The header check
// covers the types, not argumentos: swapping tb_src and tb_dst in av_packet_rescale_ts would
// compile and convert the wrong way. biblioteca must be the library that exports the function,
// which the prefix does not tell: av_new_packet belongs to avcodec and av_read_frame to avformat.
#define TA_FFMPEG(biblioteca, tipo, nombre, parametros, argumentos)                                         \
    TA_FUNCION_BAJO_DEMANDA(av::manejadorDe(av::BibliotecaFFmpeg::biblioteca),                               \
                            av::nombreBiblioteca(av::BibliotecaFFmpeg::biblioteca), tipo, nombre, parametros, argumentos)

// libavutil
TA_FFMPEG(avutil, AVAudioFifo *, av_audio_fifo_alloc, (enum AVSampleFormat sample_fmt, int channels, int nb_samples), (sample_fmt, channels, nb_samples))
TA_FFMPEG(avutil, void, av_audio_fifo_free, (AVAudioFifo *af), (af))
TA_FFMPEG(avutil, int, av_audio_fifo_read, (AVAudioFifo *af, void **data, int nb_samples), (af, data, nb_samples))
TA_FFMPEG(avutil, int, av_audio_fifo_size, (AVAudioFifo *af), (af))
TA_FFMPEG(avutil, int, av_audio_fifo_write, (AVAudioFifo *af, void **data, int nb_samples), (af, data, nb_samples))
TA_FFMPEG(avutil, int, av_channel_layout_compare, (const AVChannelLayout *chl, const AVChannelLayout *chl1), (chl, chl1))
TA_FFMPEG(avutil, int, av_channel_layout_copy, (AVChannelLayout *dst, const AVChannelLayout *src), (dst, src))
TA_FFMPEG(avutil, void, av_channel_layout_default, (AVChannelLayout *ch_layout, int nb_channels), (ch_layout, nb_channels))
TA_FFMPEG(avutil, void, av_channel_layout_uninit, (AVChannelLayout *channel_layout), (channel_layout))
TA_FFMPEG(avutil, void, av_dict_free, (AVDictionary **m), (m))
TA_FFMPEG(avutil, AVDictionaryEntry *, av_dict_get, (const AVDictionary *m, const char *key, const AVDictionaryEntry *prev, int flags), (m, key, prev, flags))
TA_FFMPEG(avutil, int, av_dict_set, (AVDictionary **pm, const char *key, const char *value, int flags), (pm, key, value, flags))
TA_FFMPEG(avutil, int, av_dict_set_int, (AVDictionary **pm, const char *key, int64_t value, int flags), (pm, key, value, flags))
TA_FFMPEG(avutil, double, av_display_rotation_get, (const int32_t matrix[9]), (matrix))
TA_FFMPEG(avutil, void, av_display_rotation_set, (int32_t matrix[9], double angle), (matrix, angle))
TA_FFMPEG(avutil, AVFrame *, av_frame_alloc, (void), ())
TA_FFMPEG(avutil, void, av_frame_free, (AVFrame **frame), (frame))
TA_FFMPEG(avutil, int, av_frame_get_buffer, (AVFrame *frame, int align), (frame, align))
TA_FFMPEG(avutil, int, av_frame_make_writable, (AVFrame *frame), (frame))
TA_FFMPEG(avutil, void, av_frame_move_ref, (AVFrame *dst, AVFrame *src), (dst, src))
TA_FFMPEG(avutil, void, av_frame_unref, (AVFrame *frame), (frame))
TA_FFMPEG(avutil, void, av_free, (void *ptr), (ptr))
TA_FFMPEG(avutil, void, av_freep, (void *ptr), (ptr))
TA_FFMPEG(avutil, enum AVSampleFormat, av_get_packed_sample_fmt, (enum AVSampleFormat sample_fmt), (sample_fmt))
TA_FFMPEG(avutil, void, av_log_set_callback, (void (*callback)(void*, int, const char*, va_list)), (callback))
TA_FFMPEG(avutil, void, av_log_set_level, (int level), (level))
TA_FFMPEG(avutil, void *, av_malloc, (size_t size), (size))
TA_FFMPEG(avutil, int, av_opt_set, (void *obj, const char *name, const char *val, int search_flags), (obj, name, val, search_flags))
TA_FFMPEG(avutil, const AVPixFmtDescriptor *, av_pix_fmt_desc_get, (enum AVPixelFormat pix_fmt), (pix_fmt))
TA_FFMPEG(avutil, int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
TA_FFMPEG(avutil, int, av_sample_fmt_is_planar, (enum AVSampleFormat sample_fmt), (sample_fmt))
TA_FFMPEG(avutil, int, av_samples_set_silence, (uint8_t **audio_data, int offset, int nb_samples, int nb_channels, enum AVSampleFormat sample_fmt), (audio_data, offset, nb_samples, nb_channels, sample_fmt))
TA_FFMPEG(avutil, char *, av_strdup, (const char *s), (s))
TA_FFMPEG(avutil, int, av_strerror, (int errnum, char *errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size))

// libavcodec
TA_FFMPEG(avcodec, int, av_new_packet, (AVPacket *pkt, int size), (pkt, size))
TA_FFMPEG(avcodec, AVPacket *, av_packet_alloc, (void), ())
TA_FFMPEG(avcodec, void, av_packet_free, (AVPacket **pkt), (pkt))
TA_FFMPEG(avcodec, void, av_packet_rescale_ts, (AVPacket *pkt, AVRational tb_src, AVRational tb_dst), (pkt, tb_src, tb_dst))
TA_FFMPEG(avcodec, void, av_packet_unref, (AVPacket *pkt), (pkt))
TA_FFMPEG(avcodec, AVCodecContext *, avcodec_alloc_context3, (const AVCodec *codec), (codec))
TA_FFMPEG(avcodec, const AVCodec *, avcodec_find_decoder, (enum AVCodecID id), (id))
TA_FFMPEG(avcodec, const AVCodec *, avcodec_find_encoder, (enum AVCodecID id), (id))
TA_FFMPEG(avcodec, const AVCodec *, avcodec_find_encoder_by_name, (const char *name), (name))
TA_FFMPEG(avcodec, void, avcodec_flush_buffers, (AVCodecContext *avctx), (avctx))
TA_FFMPEG(avcodec, void, avcodec_free_context, (AVCodecContext **avctx), (avctx))
TA_FFMPEG(avcodec, int, avcodec_open2, (AVCodecContext *avctx, const AVCodec *codec, AVDictionary **options), (avctx, codec, options))
TA_FFMPEG(avcodec, int, avcodec_parameters_copy, (AVCodecParameters *dst, const AVCodecParameters *src), (dst, src))
TA_FFMPEG(avcodec, int, avcodec_parameters_from_context, (AVCodecParameters *par, const AVCodecContext *codec), (par, codec))
TA_FFMPEG(avcodec, int, avcodec_parameters_to_context, (AVCodecContext *codec, const AVCodecParameters *par), (codec, par))
TA_FFMPEG(avcodec, int, avcodec_receive_frame, (AVCodecContext *avctx, AVFrame *frame), (avctx, frame))
TA_FFMPEG(avcodec, int, avcodec_receive_packet, (AVCodecContext *avctx, AVPacket *avpkt), (avctx, avpkt))
TA_FFMPEG(avcodec, int, avcodec_send_frame, (AVCodecContext *avctx, const AVFrame *frame), (avctx, frame))
TA_FFMPEG(avcodec, int, avcodec_send_packet, (AVCodecContext *avctx, const AVPacket *avpkt), (avctx, avpkt))

// libavformat
TA_FFMPEG(avformat, int, av_find_best_stream, (AVFormatContext *ic, enum AVMediaType type, int wanted_stream_nb, int related_stream, const AVCodec **decoder_ret, int flags), (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
TA_FFMPEG(avformat, AVRational, av_guess_frame_rate, (AVFormatContext *ctx, AVStream *stream, AVFrame *frame), (ctx, stream, frame))
TA_FFMPEG(avformat, int, av_interleaved_write_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
TA_FFMPEG(avformat, int, av_read_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
TA_FFMPEG(avformat, int, av_seek_frame, (AVFormatContext *s, int stream_index, int64_t timestamp, int flags), (s, stream_index, timestamp, flags))
TA_FFMPEG(avformat, uint8_t *, av_stream_get_side_data, (const AVStream *stream, enum AVPacketSideDataType type, size_t *size), (stream, type, size))
TA_FFMPEG(avformat, uint8_t *, av_stream_new_side_data, (AVStream *stream, enum AVPacketSideDataType type, size_t size), (stream, type, size))
TA_FFMPEG(avformat, int, av_write_trailer, (AVFormatContext *s), (s))
TA_FFMPEG(avformat, AVFormatContext *, avformat_alloc_context, (void), ())
TA_FFMPEG(avformat, int, avformat_alloc_output_context2, (AVFormatContext **ctx, const AVOutputFormat *oformat, const char *format_name, const char *filename), (ctx, oformat, format_name, filename))
TA_FFMPEG(avformat, void, avformat_close_input, (AVFormatContext **s), (s))
TA_FFMPEG(avformat, int, avformat_find_stream_info, (AVFormatContext *ic, AVDictionary **options), (ic, options))
TA_FFMPEG(avformat, void, avformat_free_context, (AVFormatContext *s), (s))
TA_FFMPEG(avformat, AVStream *, avformat_new_stream, (AVFormatContext *s, const AVCodec *c), (s, c))
TA_FFMPEG(avformat, int, avformat_open_input, (AVFormatContext **ps, const char *url, const AVInputFormat *fmt, AVDictionary **options), (ps, url, fmt, options))
TA_FFMPEG(avformat, int, avformat_write_header, (AVFormatContext *s, AVDictionary **options), (s, options))
TA_FFMPEG(avformat, AVIOContext *, avio_alloc_context, (unsigned char *buffer, int buffer_size, int write_flag, void *opaque, int (*read_packet)(void *opaque, uint8_t *buf, int buf_size), int (*write_packet)(void *opaque, uint8_t *buf, int buf_size), int64_t (*seek)(void *opaque, int64_t offset, int whence)), (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
TA_FFMPEG(avformat, int, avio_closep, (AVIOContext **s), (s))
TA_FFMPEG(avformat, void, avio_context_free, (AVIOContext **s), (s))
TA_FFMPEG(avformat, int, avio_open, (AVIOContext **s, const char *url, int flags), (s, url, flags))

// libswscale
TA_FFMPEG(swscale, void, sws_freeContext, (struct SwsContext *swsContext), (swsContext))
TA_FFMPEG(swscale, struct SwsContext *, sws_getCachedContext, (struct SwsContext *context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param), (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
TA_FFMPEG(swscale, struct SwsContext *, sws_getContext, (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param), (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
TA_FFMPEG(swscale, int, sws_isSupportedInput, (enum AVPixelFormat pix_fmt), (pix_fmt))
TA_FFMPEG(swscale, int, sws_scale, (struct SwsContext *c, const uint8_t *const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH, uint8_t *const dst[], const int dstStride[]), (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))

// libswresample
TA_FFMPEG(swresample, int, swr_alloc_set_opts2, (struct SwrContext **ps, AVChannelLayout *out_ch_layout, enum AVSampleFormat out_sample_fmt, int out_sample_rate, AVChannelLayout *in_ch_layout, enum AVSampleFormat in_sample_fmt, int in_sample_rate, int log_offset, void *log_ctx), (ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx))
TA_FFMPEG(swresample, int, swr_convert, (struct SwrContext *s, uint8_t **out, int out_count, const uint8_t **in, int in_count), (s, out, out_count, in, in_count))
TA_FFMPEG(swresample, void, swr_free, (struct SwrContext **s), (s))
TA_FFMPEG(swresample, int, swr_get_out_samples, (struct SwrContext *s, int in_samples), (s, in_samples))
TA_FFMPEG(swresample, int, swr_init, (struct SwrContext *s), (s))
