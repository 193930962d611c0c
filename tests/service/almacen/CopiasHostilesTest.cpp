// Derived copies of hostile media: files made to crash a decoder, to make it read other files
// or to make it allocate gigabytes. The decoding runs in a child process with bounded memory;
// the service goes on whatever the file does to it.
#include "AlmacenPrueba.h"
#include "support/MediosHostiles.h"
#include "service/almacen/CopiasDerivadas.h"
#include "support/ImagenesDePrueba.h"
#include "support/VideoDePrueba.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include <sys/resource.h>

using namespace almacen_prueba;
using namespace medios_hostiles;
namespace derivadas = service::derivadas;
namespace fs = std::filesystem;

namespace {

// Resident memory of this process (kB): now, or its peak.
long memoriaKb(const char *campo)
{
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind(campo, 0) == 0)
            return std::stol(linea.substr(std::strlen(campo)));
    return -1;
}

QByteArray fotoCodificada(int ancho, int alto, const char *formato)
{
    QImage im(ancho, alto, QImage::Format_RGB32);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x)
            im.setPixel(x, y, qRgb(x * 7 & 0xFF, y * 5 & 0xFF, (x ^ y) & 0xFF));
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QImageWriter(&b, formato).write(im);
    return datos;
}

// The derived copy `sufijo` of `ruta` exists.
bool hayCopia(AlmacenPrueba &p, const std::string &ruta, const std::string &sufijo)
{
    return p.almacen->metadatos(ruta + sufijo).has_value();
}

} // namespace

// An H.264 header whose parameter set is zeroed made the scaler abort the whole process: the
// scaler was made from the header's picture format, unknown here.
TEST(CopiasHostiles, UnH264SinParametrosNoTumbaElProceso)
{
    QTemporaryDir dir;
    const std::string sano = dir.filePath("sano.mp4").toStdString();
    ASSERT_TRUE(escribirH264(sano, 320, 240, 12));
    QByteArray datos = leer(sano);
    ASSERT_TRUE(anularParametrosH264(datos));
    const std::string roto = dir.filePath("roto.mp4").toStdString();
    ASSERT_TRUE(guardar(roto, datos));

    // In this very process, as the service used to decode: an answer, not an abort.
    std::string porque;
    const auto copias = derivadas::deVideo(roto, dir.path().toStdString(), &porque);
    EXPECT_TRUE(copias.empty());
    EXPECT_FALSE(porque.empty());

    // Through the storage: the upload gets no copies and the storage goes on with the next one.
    AlmacenPrueba p;
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/roto.mp4", datos, {{"Content-Type", "video/mp4"}}).estado, 200);
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/sano.mp4", leer(sano), {{"Content-Type", "video/mp4"}}).estado, 200);
    ASSERT_TRUE(p.almacen->esperarCopias(60000));
    EXPECT_FALSE(hayCopia(p, "usuarios/u1/roto.mp4", derivadas::kPoster));
    EXPECT_TRUE(hayCopia(p, "usuarios/u1/sano.mp4", derivadas::kPoster));
    EXPECT_TRUE(hayCopia(p, "usuarios/u1/sano.mp4", derivadas::kVideoLigero));
}

// A playlist or a list of files names other files: once one user's playlist naming another
// user's private video became the first user's own copy of it.
TEST(CopiasHostiles, SoloSeLeenLosBytesDelArchivoSubido)
{
    QTemporaryDir dir;
    fs::create_directories(dir.filePath("u1").toStdString());
    fs::create_directories(dir.filePath("u2").toStdString());
    ASSERT_TRUE(escribirVideo(dir.filePath("u2/secreto.mkv").toStdString(), 320, 240, 1, false));
    ASSERT_TRUE(escribirVideo(dir.filePath("u1/secreto.mkv").toStdString(), 320, 240, 1, false));
    const struct {
        const char *caso;
        QByteArray texto;
    } casos[] = {
        {"lista HLS hacia otra carpeta",
         "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n../u2/secreto.mkv\n#EXT-X-ENDLIST\n"},
        {"lista HLS a su lado", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nsecreto.mkv\n#EXT-X-ENDLIST\n"},
        {"lista HLS con ruta absoluta",
         "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n" + dir.filePath("u2/secreto.mkv").toUtf8() + "\n#EXT-X-ENDLIST\n"},
        {"lista de concatenación", "ffconcat version 1.0\nfile secreto.mkv\n"},
    };
    for (const auto &c : casos) {
        const std::string lista = dir.filePath("u1/lista.mp4").toStdString();
        ASSERT_TRUE(guardar(lista, c.texto)) << c.caso;
        std::string porque;
        const auto copias = derivadas::deVideo(lista, dir.path().toStdString(), &porque);
        EXPECT_TRUE(copias.empty()) << c.caso;
        EXPECT_FALSE(porque.empty()) << c.caso;
    }

    // Through the storage, as it was done: u1's playlist names u2's video beside its folder.
    AlmacenPrueba p;
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u2/secreto.mkv", leer(dir.filePath("u2/secreto.mkv").toStdString()),
                      {{"Content-Type", "video/x-matroska"}}, Identidad::usuario("u2"))
                  .estado,
              200);
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/lista.mp4", casos[0].texto, {{"Content-Type", "video/mp4"}}).estado,
              200);
    ASSERT_TRUE(p.almacen->esperarCopias(60000));
    EXPECT_TRUE(hayCopia(p, "usuarios/u2/secreto.mkv", derivadas::kPoster)) << "the owner's own copies are made";
    EXPECT_FALSE(hayCopia(p, "usuarios/u1/lista.mp4", derivadas::kPoster));
    EXPECT_FALSE(hayCopia(p, "usuarios/u1/lista.mp4", derivadas::kVideoLigero));
}

// One 16000×16000 frame in a 1 MB file took gigabytes: frames are bounded as pictures are
// (100 megapixels), whatever the header says, and the poster is scaled straight to its size.
TEST(CopiasHostiles, LosFotogramasEnormesNoSeDecodificanYElPosterNoPasaPorSuTamano)
{
    QTemporaryDir dir;
    const struct {
        const char *caso;
        int ancho, alto;             // the frame's
        int anchoCabecera, altoCabecera;
        bool copias;
        long maxMemoriaMb;           // the child's peak
    } casos[] = {
        {"16000×16000 declarado", 16000, 16000, 16000, 16000, false, 200},
        {"16000×16000 con la cabecera que dice 160×160", 16000, 16000, 160, 160, false, 200},
        {"12000×8000, dentro del límite", 12000, 8000, 12000, 8000, true, 400},
    };
    for (const auto &c : casos) {
        const std::string archivo = dir.filePath("grande.mkv").toStdString();
        ASSERT_TRUE(escribirMjpegEnMkv(archivo, jpegGris(c.ancho, c.alto), c.anchoCabecera, c.altoCabecera)) << c.caso;
        EXPECT_LT(fs::file_size(archivo), 4u << 20) << c.caso;
        const fs::path carpeta = dir.filePath("trabajo").toStdString();
        fs::create_directories(carpeta);
        const derivadas::Aparte r = derivadas::copiasAparte(derivadas::Clase::video, archivo, carpeta);
        EXPECT_FALSE(r.fallo) << c.caso << ": " << r.porque;
        EXPECT_EQ(!r.copias.empty(), c.copias) << c.caso << ": " << r.porque;
        EXPECT_LT(r.memoriaKb / 1024, c.maxMemoriaMb) << c.caso;
        std::cout << c.caso << ": " << r.memoriaKb / 1024 << " MB en el proceso aparte\n";
        for (const auto &k : r.copias)
            if (k.sufijo == derivadas::kPoster) {
                QImage poster(QString::fromStdString(k.archivo.string()));
                EXPECT_EQ(poster.size(), QSize(1080, 720)) << c.caso;
            }
        fs::remove_all(carpeta);
    }
}

// A picture that says it has no pixels (a GIF whose screen is 0 × 514) over a frame of
// 65535 × 40912: nothing to show, so nothing is decoded, and the answer is at once.
TEST(CopiasHostiles, UnaImagenSinPixelesNoSeDecodifica)
{
    QTemporaryDir dir;
    const QByteArray gif("GIF89a"
                         "\x00\x00\x02\x02\x00\x00\x00"                     // screen 0 × 514, no palette
                         "\x2c\x00\x00\x00\x00\xff\xff\xd0\x9f\x00"      // a frame of 65535 × 40912
                         "\x02",                                              // its code size, then nothing
                         24);
    const QString archivo = dir.filePath("vacia.gif");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(gif) == gif.size());
    f.close();
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_TRUE(derivadas::deImagen(archivo.toStdString()).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(500));

    // A picture with pixels still gives its copies.
    const QString buena = dir.filePath("buena.png");
    QImage imagen(QSize(40, 30), QImage::Format_RGB32);
    imagen.fill(Qt::darkCyan);
    ASSERT_TRUE(imagen.save(buena));
    EXPECT_FALSE(derivadas::deImagen(buena.toStdString()).empty());
}

// The child process: what it gives back, and how it ends when the work goes wrong.
// The peak a child reports is its own. The kernel's count for a child, handed to its parent at
// its end, also holds what the child shared of the parent before its exec: a service grown to
// half a gigabyte read every picture's child as half a gigabyte (and the tests' program, grown by
// the tests before, read the huge frames' children past their bound).
TEST(CopiasHostiles, ElPicoDelProcesoAparteEsElSuyo)
{
    QTemporaryDir dir;
    const fs::path carpeta = dir.filePath("trabajo").toStdString();
    fs::create_directories(carpeta);
    const std::string foto = dir.filePath("foto.png").toStdString();
    ASSERT_TRUE(guardar(foto, fotoCodificada(96, 64, "png")));
    const derivadas::Aparte antes = derivadas::copiasAparte(derivadas::Clase::imagen, foto, carpeta);
    ASSERT_FALSE(antes.fallo) << antes.porque;
    ASSERT_GT(antes.memoriaKb, 0);
    // This process 384 MB larger, every page touched and held while the next child runs.
    const std::vector<char> grande(std::size_t(384) << 20, 1);
    ASSERT_GE(memoriaKb("VmHWM:"), 384 * 1024);
    const derivadas::Aparte despues = derivadas::copiasAparte(derivadas::Clase::imagen, foto, carpeta);
    ASSERT_FALSE(despues.fallo) << despues.porque;
    EXPECT_LT(despues.memoriaKb, antes.memoriaKb + 32 * 1024) << antes.memoriaKb << " KB before";
    EXPECT_LT(despues.memoriaKb, 256 * 1024);
    EXPECT_EQ(grande.back(), 1);
}

TEST(CopiasHostiles, ElProcesoAparteDevuelveSusCopiasYNadaMas)
{
    QTemporaryDir dir;
    const fs::path carpeta = dir.filePath("trabajo").toStdString();
    fs::create_directories(carpeta);
    const std::string foto = dir.filePath("foto.jpg").toStdString();
    ASSERT_TRUE(guardar(foto, fotoCodificada(1600, 900, "jpeg")));
    const std::string video = dir.filePath("video.mkv").toStdString();
    ASSERT_TRUE(escribirVideo(video, 320, 240, 1));
    const std::string texto = dir.filePath("texto.jpg").toStdString();
    ASSERT_TRUE(guardar(texto, "no es una foto"));
    const struct {
        const char *caso;
        derivadas::Clase clase;
        std::string archivo;
        std::vector<std::string> sufijos;
    } casos[] = {
        {"foto", derivadas::Clase::imagen, foto, derivadas::sufijosImagen()},
        {"vídeo", derivadas::Clase::video, video, {derivadas::kPoster, derivadas::kVideoLigero}},
        {"texto", derivadas::Clase::imagen, texto, {}},
    };
    for (const auto &c : casos) {
        const derivadas::Aparte r = derivadas::copiasAparte(c.clase, c.archivo, carpeta);
        EXPECT_FALSE(r.fallo) << c.caso << ": " << r.porque;
        std::vector<std::string> sufijos;
        for (const auto &k : r.copias) {
            sufijos.push_back(k.sufijo);
            EXPECT_EQ(k.archivo.parent_path(), carpeta) << c.caso;
            EXPECT_GT(fs::file_size(k.archivo), 0u) << c.caso;
        }
        EXPECT_EQ(sufijos, c.sufijos) << c.caso;
        if (c.sufijos.empty()) {
            EXPECT_FALSE(r.porque.empty()) << c.caso;
        }
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
    }

    // Stopped while it works: killed, nothing given.
    std::atomic<bool> parar = true;
    const derivadas::Aparte r = derivadas::copiasAparte(derivadas::Clase::video, video, carpeta, &parar);
    EXPECT_TRUE(r.copias.empty());
    EXPECT_EQ(r.porque, "el servicio se detiene");
}

// A child that goes past its limits dies or is killed: a failed try, never the caller's end.
TEST(CopiasHostiles, UnProcesoApartePasadoDeSusLimitesEsUnIntentoFallido)
{
    QTemporaryDir dir;
    const fs::path carpeta = dir.filePath("trabajo").toStdString();
    fs::create_directories(carpeta);
    const std::string foto = dir.filePath("foto.jpg").toStdString();
    ASSERT_TRUE(guardar(foto, fotoCodificada(1600, 900, "jpeg")));
    const std::string video = dir.filePath("video.mkv").toStdString();
    ASSERT_TRUE(escribirVideo(video, 320, 240, 1));
    auto con = [](derivadas::Clase clase, auto cambio) {
        derivadas::LimitesAparte l = derivadas::LimitesAparte::de(clase);
        cambio(l);
        return l;
    };
    const struct {
        const char *caso;
        derivadas::Clase clase;
        std::string archivo;
        derivadas::LimitesAparte limites;
        const char *porque;
    } casos[] = {
        {"escribe un archivo mayor que su límite", derivadas::Clase::imagen, foto,
         con(derivadas::Clase::imagen, [](auto &l) { l.archivo = 1000; }), "acabó con la señal 25"},
        {"tarda más que su tiempo", derivadas::Clase::video, video,
         con(derivadas::Clase::video, [](auto &l) { l.tiempo = std::chrono::milliseconds(1); }), "tardaba demasiado"},
    };
    for (const auto &c : casos) {
        const derivadas::Aparte r = derivadas::copiasAparte(c.clase, c.archivo, carpeta, nullptr, c.limites);
        EXPECT_TRUE(r.fallo) << c.caso;
        EXPECT_TRUE(r.copias.empty()) << c.caso;
        EXPECT_TRUE(r.porque.starts_with(c.porque)) << c.caso << ": " << r.porque;
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
    }
}

// 200 damaged pictures and videos through the storage: no crash, the storage's own memory
// bounded, each child's too, and a sound upload afterwards still gets its copies.
TEST(CopiasHostiles, DoscientosArchivosDanadosNoTumbanElServicio)
{
    QTemporaryDir dir;
    std::vector<std::pair<QByteArray, std::string>> sanos; // bytes and content type
    for (const char *formato : {"jpeg", "png", "gif", "bmp"})
        sanos.push_back({fotoCodificada(96, 64, formato), std::string("image/") + formato});
    const std::string h264 = dir.filePath("a.mp4").toStdString(), mkv = dir.filePath("b.mkv").toStdString(),
                      mp4 = dir.filePath("c.mp4").toStdString();
    ASSERT_TRUE(escribirH264(h264, 96, 64, 10));
    ASSERT_TRUE(escribirVideo(mkv, 96, 64, 1, true));
    ASSERT_TRUE(escribirVideo(mp4, 96, 64, 1, true));
    for (const std::string &v : {h264, mkv, mp4})
        sanos.push_back({leer(v), "video/mp4"});

    AlmacenPrueba p;
    const long antesKb = memoriaKb("VmRSS:");
    std::mt19937 azar(20261218);
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        // Half pictures, half videos; one to three rounds of damage each.
        const auto &[bytes, tipo] = sanos[size_t(i % 2 ? 4 + (i / 2) % 3 : (i / 2) % 4)];
        QByteArray danado = bytes;
        for (int n = 1 + i % 3; n > 0; --n)
            danado = danar(danado, azar);
        const QString ruta = QStringLiteral("/almacen/o/usuarios/u1/danado%1").arg(i);
        ASSERT_EQ(p.pedir("PUT", ruta, danado, {{"Content-Type", QByteArray::fromStdString(tipo)}}).estado, 200) << i;
    }
    ASSERT_TRUE(p.almacen->esperarCopias(240000));
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    rusage hijos{};
    getrusage(RUSAGE_CHILDREN, &hijos);
    const long despuesKb = memoriaKb("VmRSS:"), picoKb = memoriaKb("VmHWM:");
    std::cout << "200 archivos dañados en " << segundos << " s; este proceso " << antesKb / 1024 << " → "
              << despuesKb / 1024 << " MB (pico " << picoKb / 1024 << " MB); pico de un proceso aparte "
              << hijos.ru_maxrss / 1024 << " MB\n";
    EXPECT_LT(despuesKb - antesKb, 64 * 1024) << "the storage's own memory stays where it was";
    EXPECT_LT(hijos.ru_maxrss, 1024 * 1024) << "no child came near its bound";

    int conCopias = 0;
    for (int i = 0; i < 200; ++i)
        conCopias += hayCopia(p, "usuarios/u1/danado" + std::to_string(i), i % 2 ? derivadas::kPoster : "__256");
    std::cout << conCopias << " de 200 aún dieron copias\n";

    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/despues.png", sanos[1].first, {{"Content-Type", "image/png"}}).estado,
              200);
    ASSERT_TRUE(p.almacen->esperarCopias(60000));
    EXPECT_TRUE(hayCopia(p, "usuarios/u1/despues.png", "__256"));
}
