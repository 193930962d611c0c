// The smaller copies the storage makes of stored pictures, and what it never lets a browser run.
#include "AlmacenPrueba.h"
#include "service/almacen/CopiasDerivadas.h"
#include "support/ImagenesDePrueba.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace almacen_prueba;
using service::CopiasDerivadas;
using service::MetadatosObjeto;
namespace derivadas = service::derivadas;

namespace {

// A picture whose left half is red and right half blue, encoded in `formato`; a JPEG carries the
// EXIF orientation `orientacion` when it is not 1.
QByteArray imagen(int ancho, int alto, const char *formato = "jpeg", int orientacion = 1, bool transparente = false)
{
    // Only the ARGB32 form has an alpha channel for the encoder to keep. With `transparente` the
    // fill has alpha 0 and the loop paints just the left half, so the right half ends up
    // see-through rather than blue.
    QImage im(ancho, alto, transparente ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    im.fill(transparente ? QColor(0, 0, 0, 0) : QColor(Qt::blue));
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho / 2; ++x)
            im.setPixelColor(x, y, Qt::red);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, formato);
    // An ASSERT needs a function returning void, so a failed encoding is only recorded here and
    // the caller still gets whatever bytes were written.
    EXPECT_TRUE(w.write(im)) << w.errorString().toStdString();
    return orientacion == 1 ? datos : conOrientacion(datos, orientacion);
}

// Gives the pixels as stored: QImage does not apply the EXIF turn on loading, so an 800 × 400 JPEG
// with orientation 6 still reads as 800 × 400. Bytes that cannot be decoded give a null image of
// size 0 × 0, which fails the callers' size checks.
QImage leer(const QByteArray &datos)
{
    QImage im;
    im.loadFromData(datos);
    return im;
}

// The margins absorb what JPEG compression and scaling do to pure red and pure blue. A pixel
// blended at the seam between the halves passes neither test.
bool rojo(QColor c) { return c.red() > 200 && c.blue() < 60; }
bool azul(QColor c) { return c.blue() > 200 && c.red() < 60; }

// The derived copy `sufijo` of `ruta`, fetched as the app does: the original's URL with the
// suffix appended to the name.
RespuestaHttp bajarCopia(AlmacenPrueba &p, const std::string &ruta, const std::string &sufijo)
{
    const std::string url = *p.almacen->urlDescarga(ruta);
    // The suffix goes before the query, which stays whole: `foto.jpg?x` becomes `foto.jpg__256?x`.
    // The URL must have a query, since without one `substr(npos)` throws.
    const auto q = url.find('?');
    return p.pedir("GET", p.rutaDe(url.substr(0, q) + sufijo + url.substr(q)), {}, {}, Identidad::anonima());
}

} // namespace

TEST(CopiasDerivadas, PeldanosDeUnaFotoDerechaYSinAgrandar)
{
    const struct {
        const char *caso;
        int ancho, alto;
        int orientacion; // EXIF
        // The longer side is brought down to the number in the suffix, the ratio is kept and
        // nothing grows. 3000 × 2000 at 256 gives 2000 · 256 / 3000 = 170.67, so 171; 300 × 200 is
        // already under 400 and keeps its size. Orientation 6 swaps the sides first: 800 × 400
        // becomes 400 × 800, then 128 × 256.
        QSize esperado[3]; // __256, __400, __1080
        bool izquierdaArriba; // after turning, the red half is at the top
    } casos[] = {
        {"apaisada grande", 3000, 2000, 1, {{256, 171}, {400, 267}, {1080, 720}}, false},
        {"pequeña: no se agranda", 300, 200, 1, {{256, 171}, {300, 200}, {300, 200}}, false},
        {"girada por EXIF", 800, 400, 6, {{128, 256}, {200, 400}, {400, 800}}, true},
    };
    for (const auto &c : casos) {
        // Each case stores at the same path, so a new storage keeps one case's copies from
        // answering for the next.
        AlmacenPrueba p;
        const std::string ruta = "empresas/e1/chats/c1/foto.jpg";
        ASSERT_EQ(p.pedir("PUT", QString::fromStdString("/almacen/o/" + ruta), imagen(c.ancho, c.alto, "jpeg", c.orientacion),
                          {{"Content-Type", "image/jpeg"}, {"Cache-Control", "private, max-age=31536000"}})
                      .estado,
                  200)
            << c.caso;
        // The copies are made by a worker after the upload, so reading them before this wait would
        // be a race.
        ASSERT_TRUE(p.almacen->esperarCopias(30000)) << c.caso;
        // The original itself stays as it came, turned only by its EXIF block.
        EXPECT_EQ(leer(p.pedir("GET", p.rutaDe(*p.almacen->urlDescarga(ruta)), {}, {}, Identidad::anonima()).cuerpo).size(),
                  QSize(c.ancho, c.alto))
            << c.caso;
        for (size_t i = 0; i < 3; ++i) {
            // The order of the suffixes has to match the columns of `esperado`, smallest first.
            const std::string sufijo = derivadas::sufijosImagen()[i];
            const RespuestaHttp r = bajarCopia(p, ruta, sufijo);
            ASSERT_EQ(r.estado, 200) << c.caso << sufijo << ": the original's token opens its copies";
            EXPECT_EQ(cabecera(r, "Content-Type"), "image/jpeg") << c.caso << sufijo;
            EXPECT_EQ(cabecera(r, "Cache-Control"), "private, max-age=31536000") << c.caso << sufijo;
            const QImage im = leer(r.cuerpo);
            // One pixel of slack accepts either rounding of a side that does not divide evenly,
            // such as 170 or 171.
            EXPECT_LE(std::abs(im.width() - c.esperado[i].width()), 1) << c.caso << sufijo << " " << im.width();
            EXPECT_LE(std::abs(im.height() - c.esperado[i].height()), 1) << c.caso << sufijo << " " << im.height();
            if (c.izquierdaArriba) {
                // Samples are taken a quarter of the way in from each end, far from the blurred
                // seam. In the turned 400 × 800 copy that is y = 200 for red and y = 600 for blue;
                // a copy that was resized but not turned would fail here.
                EXPECT_TRUE(rojo(im.pixelColor(im.width() / 2, im.height() / 4))) << c.caso << sufijo;
                EXPECT_TRUE(azul(im.pixelColor(im.width() / 2, im.height() * 3 / 4))) << c.caso << sufijo;
            } else {
                EXPECT_TRUE(rojo(im.pixelColor(im.width() / 4, im.height() / 2))) << c.caso << sufijo;
                EXPECT_TRUE(azul(im.pixelColor(im.width() * 3 / 4, im.height() / 2))) << c.caso << sufijo;
            }
        }
        // A copy is never copied again.
        EXPECT_FALSE(p.almacen->metadatos(ruta + "__256__256")) << c.caso;
    }
}

TEST(CopiasDerivadas, UnaImagenTransparenteSigueSiendoloEnPng)
{
    AlmacenPrueba p;
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/logo.png", imagen(600, 300, "png", 1, true),
                      {{"Content-Type", "image/png"}})
                  .estado,
              200);
    ASSERT_TRUE(p.almacen->esperarCopias(30000));
    const RespuestaHttp r = bajarCopia(p, "usuarios/u1/logo.png", "__256");
    ASSERT_EQ(r.estado, 200);
    EXPECT_EQ(cabecera(r, "Content-Type"), "image/png");
    const QImage im = leer(r.cuerpo);
    EXPECT_EQ(im.size(), QSize(256, 128));
    // x = 200 lies past the middle of the 256-pixel copy, in the see-through half. A copy
    // flattened onto a background would have alpha 255 here.
    EXPECT_EQ(im.pixelColor(200, 64).alpha(), 0);
}

TEST(CopiasDerivadas, LoQueNoEsFotoNoTieneCopias)
{
    // The cases part the declared type from the bytes: the first claims to be a JPEG and is not,
    // the third is a real 500 × 500 JPEG under a type that is not a picture's. Both must agree
    // before copies are made, and an SVG gets none despite its `image/` type.
    const struct { const char *caso; const char *ruta; const char *tipo; QByteArray datos; } casos[] = {
        {"bytes que no son una foto", "usuarios/u1/falsa.jpg", "image/jpeg", "no soy una foto"},
        {"un texto", "usuarios/u1/nota.txt", "text/plain", "hola"},
        {"una foto subida como archivo", "usuarios/u1/foto.bin", "application/octet-stream", imagen(500, 500)},
        {"un SVG", "usuarios/u1/dibujo.svg", "image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg' width='900' height='900'/>"},
    };
    for (const auto &c : casos) {
        AlmacenPrueba p;
        ASSERT_EQ(p.pedir("PUT", QString("/almacen/o/") + c.ruta, c.datos, {{"Content-Type", c.tipo}}).estado, 200) << c.caso;
        // Without a finished wait, a missing copy might only mean that it was not made yet.
        ASSERT_TRUE(p.almacen->esperarCopias(30000)) << c.caso;
        for (const std::string &d : derivadas::rutasDe(c.ruta))
            EXPECT_FALSE(p.almacen->metadatos(d)) << c.caso << " " << d;
    }
}

TEST(CopiasDerivadas, SeHacenUnaVezYSeBorranConElOriginal)
{
    AlmacenPrueba p;
    const std::string ruta = "usuarios/u1/foto.jpg";
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/foto.jpg", imagen(2000, 1000), {{"Content-Type", "image/jpeg"}}).estado, 200);
    ASSERT_TRUE(p.almacen->esperarCopias(30000));
    const auto antes = p.almacen->metadatos(ruta + "__400");
    // Two empty optionals compare equal, so the comparison below proves something only if the copy
    // exists now.
    ASSERT_TRUE(antes);
    EXPECT_EQ(p.almacen->hacerDerivadas(ruta), CopiasDerivadas::Resultado::hecho);
    EXPECT_EQ(p.almacen->metadatos(ruta + "__400"), antes) << "made again from the same bytes: left as it was";

    // A new picture at the same path gets new copies.
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/foto.jpg", imagen(100, 400), {{"Content-Type", "image/jpeg"}}).estado, 200);
    ASSERT_TRUE(p.almacen->esperarCopias(30000));
    // The size tells the two pictures apart: 100 × 400 fits within 1080 and stays as it is, while
    // a copy left from the 2000 × 1000 one would be 1080 × 540.
    EXPECT_EQ(leer(bajarCopia(p, ruta, "__1080").cuerpo).size(), QSize(100, 400));

    // Nothing is waited for after this, so the copies must already be gone when the DELETE
    // answers.
    ASSERT_EQ(p.pedir("DELETE", "/almacen/o/usuarios/u1/foto.jpg").estado, 204);
    for (const std::string &d : derivadas::rutasDe(ruta))
        EXPECT_FALSE(p.almacen->metadatos(d)) << d;
}

TEST(CopiasDerivadas, ElTrabajoSeReintentaYSeAbandona)
{
    // `llamadas` is `fallos` + 1 until the retries run out: the first try plus one for each of the
    // three waits given to the constructor, so never more than 4.
    const struct { const char *caso; int fallos; int llamadas; } casos[] = {
        {"sale a la primera", 0, 1},
        {"sale al tercer intento", 2, 3},
        {"nunca sale: tres reintentos y se deja", 100, 4},
    };
    for (const auto &c : casos) {
        // Atomic because the job runs on another thread, and declared before `copias` so that it
        // is destroyed after it.
        std::atomic<int> llamadas = 0;
        CopiasDerivadas copias(
            [&](const std::string &, const std::atomic<bool> &) {
                // With `fallos` = 2, calls 1 and 2 ask for a retry and call 3 succeeds.
                return ++llamadas <= c.fallos ? CopiasDerivadas::Resultado::reintentar : CopiasDerivadas::Resultado::hecho;
            },
            {1, 1, 1});
        copias.encargar("usuarios/u1/a.jpg");
        // A job waiting for its next try must count as work here; otherwise the count would be
        // read too early.
        ASSERT_TRUE(copias.esperarOcio(30000)) << c.caso;
        EXPECT_EQ(llamadas, c.llamadas) << c.caso;
    }
}

TEST(CopiasDerivadas, LoQueUnNavegadorEjecutariaSoloSeDescarga)
{
    // `pedida` is what the upload asks for and `servida` what must come back. A file name given in
    // the header is kept (`pagina.html`, not `1_pagina.html`); otherwise the last part of the path
    // is used. Either the type, whatever its case or parameters, or the extension is enough to
    // force the download: `1_x.HTML` is declared as plain text.
    const struct { const char *caso; const char *ruta; const char *tipo; const char *pedida; const char *servida; } casos[] = {
        {"HTML en línea", "empresas/e1/chats/c1/1_pagina.html", "text/html", "inline; filename=\"pagina.html\"",
         "attachment; filename=\"pagina.html\""},
        {"XHTML sin disposición", "empresas/e1/chats/c1/1_a.xhtml", "application/xhtml+xml", "", "attachment; filename=\"1_a.xhtml\""},
        {"SVG con parámetros en el tipo", "empresas/e1/chats/c1/1_d.svg", "Image/SVG+XML; charset=utf-8", "inline",
         "attachment; filename=\"1_d.svg\""},
        {"HTML disfrazado de texto", "empresas/e1/chats/c1/1_x.HTML", "text/plain", "inline", "attachment; filename=\"1_x.HTML\""},
        {"un PDF sigue en línea", "empresas/e1/chats/c1/1_i.pdf", "application/pdf", "inline; filename=\"i.pdf\"",
         "inline; filename=\"i.pdf\""},
    };
    for (const auto &c : casos) {
        AlmacenPrueba p;
        QList<QPair<QByteArray, QByteArray>> cabeceras{{"Content-Type", c.tipo}};
        if (*c.pedida)
            cabeceras.append(qMakePair(QByteArray("Content-Disposition"), QByteArray(c.pedida)));
        ASSERT_EQ(p.pedir("PUT", QString("/almacen/o/") + c.ruta, "<b>x</b>", cabeceras).estado, 200) << c.caso;
        const RespuestaHttp r = p.pedir("GET", p.rutaDe(*p.almacen->urlDescarga(c.ruta)), {}, {}, Identidad::anonima());
        EXPECT_EQ(cabecera(r, "Content-Disposition"), c.servida) << c.caso;
        // The forced disposition is also what the storage keeps, not just something put on the
        // response.
        EXPECT_EQ(p.almacen->metadatos(c.ruta)->disposicion, c.servida) << c.caso;
    }
}

TEST(CopiasDerivadas, CerrarElAlmacenConUnaCopiaEnCursoNoRompeNada)
{
    const QByteArray foto = imagen(3000, 2000);
    // Repeated because the point the worker has reached when `p` is destroyed varies from run to
    // run. The test passes if each destructor returns.
    for (int i = 0; i < 5; ++i) {
        AlmacenPrueba p;
        ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/foto.jpg", foto, {{"Content-Type", "image/jpeg"}}).estado, 200);
        // The storage goes at once, its worker busy with the copies.
    }
}

namespace {

// Where a job waits until the test lets it go.
struct Puerta {
    std::mutex m;
    std::condition_variable cv;
    bool abierta = false;
    void abrir()
    {
        {
            // The inner block frees the mutex before the notice, so a woken thread does not run
            // straight into a lock still held.
            std::lock_guard l(m);
            abierta = true;
        }
        cv.notify_all();
    }
    void esperar()
    {
        std::unique_lock l(m);
        // The predicate covers spurious wake-ups and an `abrir` that came first. The gate never
        // closes again, so later calls return at once.
        cv.wait(l, [&] { return abierta; });
    }
};

// Waits up to ten seconds for `cond`; its value then.
template <typename F>
bool llega(F cond)
{
    // `cond` runs many times on the test's thread while workers go on, so it must read atomics or
    // take its own lock.
    for (int i = 0; i < 1000 && !cond(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return cond();
}

} // namespace

// One long video held everyone's picture copies: pictures have a lane of their own.
TEST(CopiasDerivadas, LasFotosNoEsperanTrasLosVideos)
{
    Puerta video;
    std::atomic<bool> videoEmpezado = false, videoHecho = false, fotoHecha = false;
    CopiasDerivadas copias(
        [&](const std::string &ruta, const std::atomic<bool> &) {
            // The path only picks how this fake job behaves; the lane comes from the `Clase`
            // passed to `encargar`.
            if (ruta.ends_with(".mp4")) {
                videoEmpezado = true;
                video.esperar();
                videoHecho = true;
            } else {
                fotoHecha = true;
            }
            return CopiasDerivadas::Resultado::hecho;
        },
        {1});
    copias.encargar("usuarios/u1/largo.mp4", derivadas::Clase::video, "u1");
    // The video must already be holding its lane, or the picture might finish first by mere
    // timing.
    ASSERT_TRUE(llega([&] { return videoEmpezado.load(); }));
    copias.encargar("usuarios/u2/foto.jpg", derivadas::Clase::imagen, "u2");
    EXPECT_TRUE(llega([&] { return fotoHecha.load(); })) << "the picture is made while the video still runs";
    EXPECT_FALSE(videoHecho);
    video.abrir();
    ASSERT_TRUE(copias.esperarOcio(10000));
}

// One person's many uploads held everybody else's: each person with jobs waiting gets one
// before anybody gets a second.
TEST(CopiasDerivadas, CadaPersonaTieneSuTurno)
{
    Puerta primera;
    std::mutex m;
    std::vector<std::string> orden;
    CopiasDerivadas copias(
        [&](const std::string &ruta, const std::atomic<bool> &) {
            {
                std::lock_guard l(m);
                orden.push_back(ruta);
            }
            // The wait comes after the path is noted and with `m` released. Holding `m` here would
            // block the test's own look at `orden`, and the gate would never open.
            if (ruta == "a1")
                primera.esperar();
            return CopiasDerivadas::Resultado::hecho;
        },
        {1});
    copias.encargar("a1", derivadas::Clase::imagen, "ana");
    // With `a1` running and held, the six jobs below all queue up before any is chosen, so the
    // order depends on the turns and not on timing.
    ASSERT_TRUE(llega([&] {
        std::lock_guard l(m);
        return !orden.empty();
    }));
    for (const auto &[ruta, dueno] : std::vector<std::pair<std::string, std::string>>{
             {"a2", "ana"}, {"a3", "ana"}, {"a4", "ana"}, {"b1", "beto"}, {"c1", "caro"}, {"b2", "beto"}})
        copias.encargar(ruta, derivadas::Clase::imagen, dueno);
    primera.abrir();
    ASSERT_TRUE(copias.esperarOcio(10000));
    // Ana has just had her turn with `a1`, so Beto and Caro go first: `b1`, `c1`, then `a2`, `b2`,
    // and Ana's `a3` and `a4` once nobody else waits. No lock is needed, as no job is left to
    // write `orden`.
    EXPECT_EQ(orden, (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "a3", "a4"}));
}

// A path uploaded again as the other kind (a picture replaced by a video) is made once, in the
// lane of its newest upload.
TEST(CopiasDerivadas, UnaRutaSubidaDeNuevoComoOtraClaseSeHaceUnaVez)
{
    Puerta fotos;
    std::atomic<bool> bloqueada = false;
    std::atomic<int> veces = 0;
    CopiasDerivadas copias(
        [&](const std::string &ruta, const std::atomic<bool> &) {
            if (ruta == "bloqueo") {
                bloqueada = true;
                fotos.esperar();
            } else {
                ++veces;
            }
            return CopiasDerivadas::Resultado::hecho;
        },
        {1});
    // This job fills the picture lane, so `usuarios/u1/x` cannot run as a picture until the gate
    // opens.
    copias.encargar("bloqueo", derivadas::Clase::imagen, "ana");
    ASSERT_TRUE(llega([&] { return bloqueada.load(); }));
    copias.encargar("usuarios/u1/x", derivadas::Clase::imagen, "ana");
    copias.encargar("usuarios/u1/x", derivadas::Clase::video, "ana");
    // Reaching 1 while the picture lane is still held shows that the job ran in the video lane.
    ASSERT_TRUE(llega([&] { return veces == 1; }));
    fotos.abrir();
    ASSERT_TRUE(copias.esperarOcio(10000));
    // Checked again once the picture lane has emptied: an entry left behind there by the first
    // upload would have made it 2.
    EXPECT_EQ(veces, 1);
}
