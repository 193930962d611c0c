// FFmpeg is opened on first use (platform/av/FFmpegBajoDemanda.h): this program links everything
// that calls it (media, the service, the encoders), and none of its libraries is in the process
// until a function of it is called; that is read in a process of its own (support/ProcesoPropio.h).
#include "platform/av/FFmpegBajoDemanda.h"
#include "support/ProcesoPropio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using av::BibliotecaFFmpeg;

namespace {

constexpr BibliotecaFFmpeg kTodas[] = {BibliotecaFFmpeg::avutil, BibliotecaFFmpeg::avcodec, BibliotecaFFmpeg::avformat,
                                       BibliotecaFFmpeg::swscale, BibliotecaFFmpeg::swresample};

} // namespace

TEST(FFmpegBajoDemanda, NombresConLaVersionDeLasCabeceras)
{
    const struct {
        BibliotecaFFmpeg b;
        std::string esperado;
    } casos[] = {
        {BibliotecaFFmpeg::avutil, "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)},
        {BibliotecaFFmpeg::avcodec, "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR)},
        {BibliotecaFFmpeg::avformat, "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)},
        {BibliotecaFFmpeg::swscale, "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR)},
        {BibliotecaFFmpeg::swresample, "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR)},
    };
    for (const auto &c : casos)
        EXPECT_EQ(av::nombreBiblioteca(c.b), c.esperado);
}

// Each library comes in with the first call of one of its functions, and brings only what it
// needs: avutil alone for a frame, avcodec (with avutil) for a decoder.
TEST(FFmpegBajoDemanda, CadaBibliotecaLlegaConSuPrimeraLlamada)
{
    if (corridaEnOtroProceso())
        return;
    for (BibliotecaFFmpeg b : kTodas)
        EXPECT_FALSE(av::bibliotecaCargada(b)) << av::nombreBiblioteca(b) << " loaded before any call";

    AVFrame *cuadro = av_frame_alloc();
    ASSERT_NE(cuadro, nullptr);
    EXPECT_TRUE(av::bibliotecaCargada(BibliotecaFFmpeg::avutil));
    EXPECT_FALSE(av::bibliotecaCargada(BibliotecaFFmpeg::avcodec));
    EXPECT_FALSE(av::bibliotecaCargada(BibliotecaFFmpeg::avformat));
    av_frame_free(&cuadro);
    EXPECT_EQ(cuadro, nullptr) << "av_frame_free reached the real function";

    const AVCodec *png = avcodec_find_decoder(AV_CODEC_ID_PNG);
    ASSERT_NE(png, nullptr);
    EXPECT_STREQ(png->name, "png");
    EXPECT_TRUE(av::bibliotecaCargada(BibliotecaFFmpeg::avcodec));
    EXPECT_FALSE(av::bibliotecaCargada(BibliotecaFFmpeg::avformat));

    EXPECT_EQ(sws_isSupportedInput(AV_PIX_FMT_YUV420P) > 0, true);
    EXPECT_TRUE(av::bibliotecaCargada(BibliotecaFFmpeg::swscale));

    // A failing call gives the library's own error, through the same path.
    char texto[128] = {};
    ASSERT_EQ(av_strerror(AVERROR(ENOENT), texto, sizeof texto), 0);
    EXPECT_STRNE(texto, "");
}

// Several threads making their first call at once (the service's workers, the media pool) all get
// the real function.
TEST(FFmpegBajoDemanda, PrimerasLlamadasAlaVezDesdeVariosHilos)
{
    std::atomic<int> bien{0};
    std::atomic<bool> salida{false};
    std::vector<std::thread> hilos;
    for (int i = 0; i < 8; ++i)
        hilos.emplace_back([&] {
            while (!salida.load())
                std::this_thread::yield();
            AVFormatContext *f = avformat_alloc_context();
            SwrContext *r = nullptr;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            const bool ok = f && swr_alloc_set_opts2(&r, &mono, AV_SAMPLE_FMT_S16, 16000, &mono, AV_SAMPLE_FMT_FLT,
                                                     48000, 0, nullptr) == 0 && r;
            swr_free(&r);
            avformat_free_context(f);
            if (ok && !r)
                ++bien;
        });
    salida = true;
    for (std::thread &h : hilos)
        h.join();
    EXPECT_EQ(bien.load(), 8);
    EXPECT_TRUE(av::bibliotecaCargada(BibliotecaFFmpeg::avformat));
    EXPECT_TRUE(av::bibliotecaCargada(BibliotecaFFmpeg::swresample));
}
