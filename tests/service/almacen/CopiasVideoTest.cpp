// The poster and the light copy the storage makes of a stored video.
#include "AlmacenPrueba.h"
#include "service/almacen/CopiasDerivadas.h"
#include "support/VideoDePrueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include <atomic>
#include <cmath>
#include <filesystem>

using namespace almacen_prueba;
namespace derivadas = service::derivadas;

namespace {

// One stream as the tests compare it. The size stays 0 for streams that have none, such as sound.
struct Pista {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int ancho = 0, alto = 0;
};

// The codecs and size of each stream of a media file.
std::vector<Pista> pistas(const std::string &archivo)
{
    AVFormatContext *fmt = nullptr;
    std::vector<Pista> r;
    // A failed open frees the context and leaves nothing to close, so returning here leaks
    // nothing. The caller gets an empty list, which its check on the stream count turns into a
    // failure.
    if (avformat_open_input(&fmt, archivo.c_str(), nullptr, nullptr) < 0)
        return r;
    // Probing reads into the media to fill codec parameters that the header alone may lack. If it
    // fails, the list stays empty but the file is still closed below.
    if (avformat_find_stream_info(fmt, nullptr) >= 0)
        for (unsigned i = 0; i < fmt->nb_streams; ++i)
            r.push_back({fmt->streams[i]->codecpar->codec_id, fmt->streams[i]->codecpar->width, fmt->streams[i]->codecpar->height});
    avformat_close_input(&fmt);
    return r;
}

} // namespace

// Uploads a video over HTTP, waits for its copies, then fetches each one anonymously and decodes
// it, so upload, encoding and download are checked together.
TEST(CopiasVideo, PosterYCopiaLigeraDeUnVideo)
{
    const struct {
        const char *caso;
        int ancho, alto;
        bool sonido;
        // Expected size of both the poster and the light copy. 1920x1080 shrinks by two thirds to
        // 1280x720, while 360x640 keeps its size: a small source is not enlarged.
        int anchoLigero, altoLigero;
    } casos[] = {
        {"1080p apaisado con sonido", 1920, 1080, true, 1280, 720},
        {"vertical sin sonido", 360, 640, false, 360, 640},
    };
    for (const auto &c : casos) {
        AlmacenPrueba p;
        const std::string fuente = p.dir.filePath("fuente.mkv").toStdString();
        ASSERT_TRUE(escribirVideo(fuente, c.ancho, c.alto, 1, c.sonido)) << c.caso;
        QFile f(QString::fromStdString(fuente));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::string ruta = "empresas/e1/chats/c1/video.mkv";
        ASSERT_EQ(p.pedir("PUT", QString::fromStdString("/almacen/o/" + ruta), {}, {{"Content-Type", "video/x-matroska"}},
                          Identidad::usuario("u1"), p.cuerpoEnArchivo(f.readAll()))
                      .estado,
                  200)
            << c.caso;
        // The 200 of the PUT does not say the copies are ready, so the downloads below must come
        // after this wait.
        ASSERT_TRUE(p.almacen->esperarCopias(120000)) << c.caso;

        const std::string url = *p.almacen->urlDescarga(ruta);
        // A copy's address is the video's own with the suffix at the end of the path, before the
        // query: "video.mkv?x" becomes "video.mkv" + suffix + "?x". The original's query thus
        // opens the copies too. The URL must have a query, or the second substr would throw.
        const auto q = url.find('?');
        auto copia = [&](const std::string &sufijo) {
            return p.pedir("GET", p.rutaDe(url.substr(0, q) + sufijo + url.substr(q)), {}, {}, Identidad::anonima());
        };
        const RespuestaHttp poster = copia(derivadas::kPoster);
        ASSERT_EQ(poster.estado, 200) << c.caso;
        EXPECT_EQ(cabecera(poster, "Content-Type"), "image/jpeg") << c.caso;
        QImage im;
        ASSERT_TRUE(im.loadFromData(poster.cuerpo)) << c.caso;
        EXPECT_EQ(im.size(), QSize(c.anchoLigero, c.altoLigero)) << c.caso;
        // Samples the left and right halves at mid height, (320,360) and (960,360) for 1280x720,
        // so a blank or mirrored picture fails. The threshold of 180 instead of 255 leaves room
        // for lossy colour.
        EXPECT_GT(im.pixelColor(im.width() / 4, im.height() / 2).red(), 180) << c.caso;
        EXPECT_GT(im.pixelColor(im.width() * 3 / 4, im.height() / 2).blue(), 180) << c.caso;

        const RespuestaHttp ligero = copia(derivadas::kVideoLigero);
        ASSERT_EQ(ligero.estado, 200) << c.caso;
        EXPECT_EQ(cabecera(ligero, "Content-Type"), "video/mp4") << c.caso;
        const std::string archivoLigero = p.dir.filePath("ligero.mp4").toStdString();
        const RespuestaHttp entero = copia(derivadas::kVideoLigero);
        QByteArray bytes = entero.cuerpo;
        // An answer may carry its content in memory or name a file; the checks below need the
        // bytes either way.
        if (bytes.isEmpty() && entero.archivo) {
            QFile e(*entero.archivo);
            ASSERT_TRUE(e.open(QIODevice::ReadOnly));
            bytes = e.readAll();
        }
        // Fast start: the index ("moov") comes before the media ("mdat").
        ASSERT_GE(bytes.indexOf("moov"), 0) << c.caso;
        // indexOf gives -1 for a missing tag, so a file without "mdat" fails here, and the check
        // above keeps a missing "moov" from passing as first.
        EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat")) << c.caso;
        QFile salida(QString::fromStdString(archivoLigero));
        ASSERT_TRUE(salida.open(QIODevice::WriteOnly));
        salida.write(bytes);
        salida.close();
        const std::vector<Pista> ps = pistas(archivoLigero);
        // The exact count also shows that a silent source gains no sound track, and it guards the
        // indexing below, which expects video first and sound second.
        ASSERT_EQ(ps.size(), c.sonido ? 2u : 1u) << c.caso;
        EXPECT_EQ(ps[0].codec, AV_CODEC_ID_H264) << c.caso;
        EXPECT_EQ(ps[0].ancho, c.anchoLigero) << c.caso;
        EXPECT_EQ(ps[0].alto, c.altoLigero) << c.caso;
        if (c.sonido) {
            EXPECT_EQ(ps[1].codec, AV_CODEC_ID_AAC) << c.caso;
        }
        // Players seek in it.
        const RespuestaHttp trozo = p.pedir("GET", p.rutaDe(url.substr(0, q) + derivadas::kVideoLigero + url.substr(q)),
                                            {}, {{"Range", "bytes=100-199"}}, Identidad::anonima());
        EXPECT_EQ(trozo.estado, 206) << c.caso;
        // Both ends of a range are inclusive, so 100-199 is 100 bytes starting at offset 100. An
        // answer that names a file is checked by status only.
        if (!trozo.archivo) {
            EXPECT_EQ(trozo.cuerpo, bytes.mid(100, 100)) << c.caso;
        }
    }
}

// The name ends in .mp4 but the content is 4096 letters, so the content must decide. Failure shows
// as an empty list plus a reason.
TEST(CopiasVideo, LoQueNoEsVideoNoDaNada)
{
    QTemporaryDir dir;
    const std::string archivo = dir.filePath("falso.mp4").toStdString();
    QFile f(QString::fromStdString(archivo));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    std::string porque;
    EXPECT_TRUE(derivadas::deVideo(archivo, dir.path().toStdString(), &porque).empty());
    EXPECT_FALSE(porque.empty());
    // Nothing left behind in the temporary folder but the file itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"falso.mp4"});
}

TEST(CopiasVideo, AlPararNoQuedaNadaAMedias)
{
    QTemporaryDir dir;
    const std::string fuente = dir.filePath("fuente.mkv").toStdString();
    ASSERT_TRUE(escribirVideo(fuente, 640, 360, 1));
    // Kept apart from the source, so that an empty folder means no leftovers.
    const std::filesystem::path temporal = dir.filePath("tmp").toStdString();
    std::filesystem::create_directories(temporal);
    const struct { const char *caso; bool parar; size_t copias; } casos[] = {
        {"sigue", false, 2},
        {"el servicio se detiene", true, 0},
    };
    for (const auto &c : casos) {
        // Already set before the call in the second case, where not even the poster may come out.
        std::atomic<bool> parar = c.parar;
        std::string porque;
        auto copias = derivadas::deVideo(fuente, temporal, &porque, &parar);
        EXPECT_EQ(copias.size(), c.copias) << c.caso << " " << porque;
        // Finished copies are left for the caller to delete; once they are gone, whatever remains
        // was left behind by the conversion.
        for (const auto &k : copias)
            if (!k.archivo.empty())
                std::filesystem::remove(k.archivo);
        EXPECT_TRUE(std::filesystem::is_empty(temporal)) << c.caso << ": no half-written copy left";
    }
}

namespace {

// Threads of this process now.
int hilosDelProceso()
{
    // Linux lists one entry per live thread here, so the count is a snapshot.
    int n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

} // namespace

// The encoder took a thread per core and more (libx264's own choice), and any length was
// encoded: the service's copy uses two threads per codec and leaves out sources too long.
TEST(CopiasVideo, PocosHilosYDuracionAcotada)
{
    QTemporaryDir dir;
    const std::string fuente = dir.filePath("fuente.mkv").toStdString();
    ASSERT_TRUE(escribirVideo(fuente, 1280, 720, 2));
    // The source, written with length 2, fits within 60 but exceeds 1; going over the limit drops
    // the light copy and keeps the poster.
    const struct {
        const char *caso;
        double duracionMax;
        std::vector<std::string> sufijos;
    } casos[] = {
        {"dentro del límite", 60, {derivadas::kPoster, derivadas::kVideoLigero}},
        {"más largo que el límite: solo el póster", 1, {derivadas::kPoster}},
    };
    for (const auto &c : casos) {
        derivadas::OpcionesVideo o;
        o.duracionMax = c.duracionMax;
        // Threads already running are subtracted later, so only those the conversion adds count.
        const int antes = hilosDelProceso();
        std::atomic<int> maximo = antes;
        // Each progress call samples the thread count and keeps the peak.
        o.progreso = [&](double) { maximo = std::max(maximo.load(), hilosDelProceso()); };
        std::string porque;
        const auto copias = derivadas::deVideo(fuente, dir.path().toStdString(), &porque, nullptr, o);
        std::vector<std::string> sufijos;
        for (const auto &k : copias) {
            sufijos.push_back(k.sufijo);
            if (!k.archivo.empty())
                std::filesystem::remove(k.archivo);
        }
        // Order counts too: poster first, then light copy.
        EXPECT_EQ(sufijos, c.sufijos) << c.caso << ": " << porque;
        if (sufijos.size() == 2) {
            // Two decoding and two encoding threads, and the encoder's look-ahead.
            EXPECT_GT(maximo, antes) << c.caso << ": counted while encoding";
            // With 3 threads before, a peak of 9 passes and 10 fails. The check above matters
            // because, if progress were never reported, the difference would be 0 and this limit
            // would prove nothing.
            EXPECT_LE(maximo - antes, 6) << c.caso;
        }
    }
}
