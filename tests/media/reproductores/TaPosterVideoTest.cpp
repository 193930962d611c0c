/*
 * Checks the frames that TaPosterVideo takes out of local videos, and the poster that the image
 * pipeline makes from one. The videos are encoded on the spot by escribirVideo with the FFmpeg
 * libraries, with a white band over red, so the colour of a pixel tells which way up a frame is
 * and, with leading white frames, which moment it shows. Sizes are compared exactly, colours
 * loosely through rojo because the encoding is lossy.
 */
#include "media/reproductores/TaPosterVideo.h"
#include "media/imagenes/TaTuberiaImagen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

// Writes a second of MPEG-4 video at 10 frames a second: `w` × `h` red frames (the top quarter
// white) after `blancos` all-white ones, optionally marked to show turned `giro` degrees. True on
// success.
bool escribirVideo(const QString &ruta, int w, int h, int giro = 0, int blancos = 0)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    AVFormatContext *formato = nullptr;
    if (avformat_alloc_output_context2(&formato, nullptr, "mp4", nombre.constData()) < 0)
        return false;
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream *flujo = codec ? avformat_new_stream(formato, nullptr) : nullptr;
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    // Carries success from step to step: once it is false the later stages are skipped, but
    // control still reaches the release of everything at the end.
    bool bien = flujo && ctx;
    if (bien) {
        ctx->width = w;
        ctx->height = h;
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, so the frame index serves directly as its timestamp and ten
        // frames last a second.
        ctx->time_base = AVRational{1, 10};
        ctx->framerate = AVRational{10, 1};
        // Key frames are at most 5 frames apart, so the frame at a given time may have to be
        // decoded from an earlier one.
        ctx->gop_size = 5;
        // MP4 keeps the codec headers in the container and not in the packets. The flag has to be
        // set before the encoder is opened to have an effect.
        if (formato->oformat->flags & AVFMT_GLOBALHEADER)
            ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The parameters are copied after opening, when the encoder has filled in its headers.
        bien = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(flujo->codecpar, ctx) >= 0;
        flujo->time_base = ctx->time_base;
    }
    if (bien && giro) {
        // The 3 × 3 display matrix belongs to the stream and must be there before the header is
        // written; the pixels themselves are stored unturned.
        auto *matriz = reinterpret_cast<int32_t *>(av_stream_new_side_data(flujo, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        bien = matriz != nullptr;
        if (matriz)
            av_display_rotation_set(matriz, -giro);
    }
    bien = bien && avio_open(&formato->pb, nombre.constData(), AVIO_FLAG_WRITE) >= 0
        && avformat_write_header(formato, nullptr) >= 0;
    AVFrame *cuadro = av_frame_alloc();
    AVPacket *paquete = av_packet_alloc();
    cuadro->format = ctx ? ctx->pix_fmt : AV_PIX_FMT_YUV420P;
    cuadro->width = w;
    cuadro->height = h;
    bien = bien && av_frame_get_buffer(cuadro, 0) >= 0;
    // One frame sent may yield no packet or several, so this takes what is ready. Timestamps are
    // rescaled because writing the header may change the stream's time base. The write takes over
    // the packet's contents and leaves it blank for the next round.
    auto vaciar = [&] {
        while (avcodec_receive_packet(ctx, paquete) == 0) {
            av_packet_rescale_ts(paquete, ctx->time_base, flujo->time_base);
            paquete->stream_index = flujo->index;
            av_interleaved_write_frame(formato, paquete);
        }
    };
    for (int i = 0; bien && i < 10; ++i) {
        // The encoder may still hold the previous frame's buffer; this gives the frame a buffer of
        // its own before it is painted over.
        av_frame_make_writable(cuadro);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                cuadro->data[0][y * cuadro->linesize[0] + x] = i < blancos || y < h / 4 ? 235 : 81;
        // The colour planes have half the resolution each way, so the band that covers h / 4 rows
        // of brightness covers h / 8 here: 60 and 30 rows for a height of 240.
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x) {
                cuadro->data[1][y * cuadro->linesize[1] + x] = i < blancos || y < h / 8 ? 128 : 90;
                cuadro->data[2][y * cuadro->linesize[2] + x] = i < blancos || y < h / 8 ? 128 : 240;
            }
        cuadro->pts = i;
        bien = avcodec_send_frame(ctx, cuadro) >= 0;
        vaciar();
    }
    if (bien) {
        // A null frame tells the encoder that the input is over; the packets it still holds must
        // be written before the trailer.
        avcodec_send_frame(ctx, nullptr);
        vaciar();
        bien = av_write_trailer(formato) >= 0;
    }
    av_packet_free(&paquete);
    av_frame_free(&cuadro);
    avcodec_free_context(&ctx);
    if (formato && formato->pb)
        avio_closep(&formato->pb);
    avformat_free_context(formato);
    return bien;
}

// White fails on green and blue, so this separates the band from the rest while leaving room for
// losses in encoding and scaling.
bool rojo(const QColor &c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

TEST(PosterVideo, PrimerCuadroEscaladoYGirado)
{
    QTemporaryDir dir;
    const QString recto = dir.filePath(QStringLiteral("recto.mp4"));
    const QString girado = dir.filePath(QStringLiteral("girado.mp4"));
    ASSERT_TRUE(escribirVideo(recto, 320, 240));
    ASSERT_TRUE(escribirVideo(girado, 320, 240, 90));

    const auto poster = TaPosterVideo::extraer(recto, 160);
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->size(), QSize(160, 120));
    // The band takes the top quarter, 30 of 120 rows, so row 100 is well inside the red.
    EXPECT_TRUE(rojo(poster->pixelColor(80, 100))) << poster->pixelColor(80, 100).name().toStdString();
    EXPECT_GT(poster->pixelColor(80, 5).lightness(), 200); // the white band on top

    // Shown turned a quarter: taller than wide, the white band on one side.
    const auto enPie = TaPosterVideo::posterAsincrono(girado, 160).result();
    ASSERT_TRUE(enPie);
    // Turned, the video is 240 × 320; the limit of 160 applies to its longer side, which gives 120
    // × 160.
    EXPECT_EQ(enPie->size(), QSize(120, 160));
    // The band is now 30 columns wide at the left or right edge. Exactly one of the two samples
    // must be red, whichever side it is on.
    EXPECT_TRUE(rojo(enPie->pixelColor(20, 80)) != rojo(enPie->pixelColor(100, 80)));
}

// The picture at a time, fit within a box once turned; a chat video's tiny preview.
TEST(PosterVideo, CuadroEnUnMomentoYVistaPrevia)
{
    QTemporaryDir dir;
    const QString blanco = dir.filePath(QStringLiteral("empieza-blanco.mp4"));
    const QString girado = dir.filePath(QStringLiteral("girado.mp4"));
    ASSERT_TRUE(escribirVideo(blanco, 320, 240, 0, 1));   // frame 0 white, red from 0.1 s
    ASSERT_TRUE(escribirVideo(girado, 320, 240, 90));
    // A side of 4096 leaves the other side to decide: the turned 240 × 320 video at 32 wide is
    // 42.67 high, expected as 42, and at 32 high it is 24 wide.
    const struct { const char *caso; QString ruta; double segundos; QSize caja; QSize tamano; bool rojoAbajo; } casos[] = {
        {"el primer cuadro", blanco, 0, {32, 4096}, {32, 24}, false},
        {"a los 0.1 s", blanco, 0.1, {32, 4096}, {32, 24}, true},
        {"pasado el final: el último", blanco, 30, {32, 4096}, {32, 24}, true},
        {"nunca se agranda", blanco, 0.1, {1000, 1000}, {320, 240}, true},
        {"girado: alto y estrecho", girado, 0.1, {32, 4096}, {32, 42}, true},
        {"girado en una caja baja", girado, 0.1, {4096, 32}, {24, 32}, true},
    };
    for (const auto &c : casos) {
        const std::optional<QImage> cuadro = TaPosterVideo::cuadroEn(c.ruta, c.segundos, c.caja);
        ASSERT_TRUE(cuadro) << c.caso;
        EXPECT_EQ(cuadro->size(), c.tamano) << c.caso;
        // Red shows everywhere but the white band, which a quarter turn puts on one side.
        const QColor centro = cuadro->pixelColor(cuadro->width() / 2, cuadro->height() * 3 / 4);
        EXPECT_EQ(rojo(centro), c.rojoAbajo) << c.caso << " " << centro.name().toStdString();
    }
    // A box without width has no room for a picture, so the result is empty.
    EXPECT_FALSE(TaPosterVideo::cuadroEn(blanco, 0.1, {0, 10}));

    // The preview: the picture at 0.1 s, 32 pixels wide, PNG in Base64 on one line.
    const std::optional<QString> vista = TaPosterVideo::vistaPrevia(blanco);
    ASSERT_TRUE(vista);
    EXPECT_FALSE(vista->contains(QLatin1Char('\n')));
    QImage im;
    ASSERT_TRUE(im.loadFromData(QByteArray::fromBase64(vista->toLatin1()), "PNG"));
    EXPECT_EQ(im.size(), QSize(32, 24));
    EXPECT_TRUE(rojo(im.pixelColor(16, 18))) << im.pixelColor(16, 18).name().toStdString();
    EXPECT_FALSE(TaPosterVideo::vistaPrevia(dir.filePath(QStringLiteral("no-existe.mp4"))));
}

TEST(PosterVideo, LoQueNoEsVideoNoDaPoster)
{
    QTemporaryDir dir;
    const QString texto = dir.filePath(QStringLiteral("no-es-video.mp4"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es un vídeo");
    }
    const QString video = dir.filePath(QStringLiteral("v.mp4"));
    // The target of the link is a valid video, so the refusal below can only be due to the link.
    ASSERT_TRUE(escribirVideo(video, 64, 48));
    const QString enlace = dir.filePath(QStringLiteral("enlace.mp4"));
    ASSERT_TRUE(QFile::link(video, enlace));
    for (const QString &ruta : {texto, enlace, dir.filePath(QStringLiteral("no-existe.mp4"))})
        EXPECT_FALSE(TaPosterVideo::extraer(ruta)) << ruta.toStdString();
}

TEST(PosterVideo, LaTuberiaDaElPosterDeUnVideoLocal)
{
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("subiendo.mp4"));
    ASSERT_TRUE(escribirVideo(video, 320, 240));
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    // Local files are served from permitted folders, and the video lies beside the pipeline's own
    // folder, not in it.
    tuberia.permitirCarpeta(dir.path());
    QSignalSpy listas(&tuberia, &TaTuberiaImagen::lista);
    QSignalSpy fallidas(&tuberia, &TaTuberiaImagen::fallida);
    TaPedidoImagen p;
    p.url = QUrl::fromLocalFile(video);
    p.caja = QSizeF(80, 60);
    tuberia.pedir(p);
    // Either outcome ends the wait, so a failure shows at once in the next check and not as a
    // timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listas.count() + fallidas.count() == 1; }, 10000));
    ASSERT_EQ(listas.count(), 1);
    const auto lista = listas.front().at(1).value<TaImagenLista>();
    // Filling takes the larger of 80/320 and 64/240; the width comes to 85.33 and is rounded up so
    // that the box stays covered.
    EXPECT_EQ(lista.imagen.size(), QSize(86, 64)); // an 80 × 64 box (multiples of 8) filled
    EXPECT_FALSE(lista.completa);
    EXPECT_TRUE(rojo(lista.imagen.pixelColor(40, 50)));
}

} // namespace
