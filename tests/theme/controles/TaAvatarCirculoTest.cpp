/*
 * Exercises the avatar disc through its static helpers, its widget and its painter for delegates,
 * often by comparing rendered pixels. Each case starts from a data value holding a seed and a
 * side, adds the field under study and builds the avatar from it. Photos come through an image
 * cache that the test supplies, so a picture can be stored beforehand or its failure awaited by
 * signal. When a photo cannot be loaded, the expected picture is that of an avatar without one.
 */
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaAccesible.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaImagenRemota.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "support/CapturaPng.h"
#include "support/TopeMemoria.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QPainter>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

TaDatosAvatar datos(const char *semilla, double lado = 40)
{
    TaDatosAvatar d;
    d.semilla = u(semilla);
    d.lado = lado;
    return d;
}

} // namespace

TEST(TaAvatarCirculo, ColorEInicialesDeLaSemilla)
{
    // The hash of "abc" follows from its character codes: 97*31*31 + 98*31 + 99 = 96354. Dividing
    // by 8 leaves 2, just as 63 leaves 7. An index of -1 skips the palette checks and compares the
    // initials alone.
    const struct { const char *semilla; int indice; const char *iniciales; } casos[] = {
        {"", 7, "?"},              // hash of "?" is 63
        {"abc", 2, "A"},           // hash 96354
        {"Ana López", -1, "AL"},
        {"uid-123", -1, "U"},
    };
    for (const auto &c : casos) {
        const TaDatosAvatar d = datos(c.semilla);
        if (c.indice >= 0) {
            EXPECT_EQ(TaAvatarCirculo::indicePaleta(d.semilla), c.indice) << c.semilla;
            // Both arguments of resolver must give the same entry: the seed's colour is one fixed
            // value, not a pair.
            EXPECT_EQ(TaAvatarCirculo::base(d).resolver(false).rgba(), kTaPaletaUid[size_t(c.indice)]) << c.semilla;
            EXPECT_EQ(TaAvatarCirculo::base(d).resolver(true).rgba(), kTaPaletaUid[size_t(c.indice)]) << c.semilla;
        }
        EXPECT_EQ(TaAvatarCirculo::iniciales(d), u(c.iniciales)) << c.semilla;
    }
    // Pins two entries by value, since the comparisons above read the same table and would still
    // pass if its colours changed.
    EXPECT_EQ(kTaPaletaUid[7], 0xFF6C5CE7u);
    EXPECT_EQ(kTaPaletaUid[2], 0xFF8E44ADu);
}

TEST(TaAvatarCirculo, LoDadoGana)
{
    // This seed alone gives palette entry 2 and "A", so green and "ZZ" can come only from the
    // explicit fields.
    TaDatosAvatar d = datos("abc");
    d.color = TaColor::verde();
    d.iniciales = u("ZZ");
    EXPECT_EQ(TaAvatarCirculo::base(d), TaColor::verde());
    EXPECT_EQ(TaAvatarCirculo::iniciales(d), u("ZZ"));

    // The lambda works on a copy of d, so the two avatars differ in the icon and nothing else.
    TaAvatarCirculo conIcono([&] { TaDatosAvatar x = d; x.icono = u("person.2.fill"); return x; }());
    TaAvatarCirculo sinIcono(d);
    // The symbol is drawn instead of the initials: the two pictures differ.
    EXPECT_NE(conIcono.grab().toImage(), sinIcono.grab().toImage());

    TaAvatarCirculo cuarenta(datos("abc"));
    // For a side of 40 the initials take 0.38 of it (15.2) and the symbol 0.34 (13.6).
    EXPECT_DOUBLE_EQ(cuarenta.puntosIniciales(), 15.2);
    EXPECT_DOUBLE_EQ(cuarenta.puntosSimbolo(), 13.6);
    EXPECT_EQ(cuarenta.size(), QSize(40, 40));
}

TEST(TaAvatarCirculo, DireccionDeFoto)
{
    // Being non-blank is not enough: the third address leaves its IPv6 bracket open and the fourth
    // has no scheme.
    const struct { const char *url; bool valida; } casos[] = {
        {"", false}, {"   ", false}, {"http://[::1", false}, {"sin esquema", false},
        {"https://x.test/a.png", true}, {"file:///tmp/a.png", true},
    };
    for (const auto &c : casos) {
        TaDatosAvatar d = datos("abc");
        d.fotoUrl = u(c.url);
        EXPECT_EQ(TaAvatarCirculo::direccionFoto(d).has_value(), c.valida) << c.url;
        // Declared before the avatar, which receives a pointer to it, so that it is destroyed
        // after it.
        TaCacheImagenes cache;
        TaAvatarCirculo a(d, nullptr, &cache);
        // The inner image widget exists for any usable address, even one whose load fails later.
        EXPECT_EQ(a.imagen() != nullptr, c.valida) << c.url;
    }
    TaAvatarCirculo sinFoto(datos("abc"));
    EXPECT_EQ(sinFoto.imagen(), nullptr);
}

TEST(TaAvatarCirculo, FotoEnCacheAlInstanteYFalloDejaIniciales)
{
    TaCacheImagenes cache;
    QImage foto(80, 80, QImage::Format_ARGB32_Premultiplied);
    foto.fill(QColor(0, 200, 0));
    // The key must be the very URL the avatar asks for; storing it first lets the constructor find
    // the picture.
    cache.guardar(QUrl(u("https://x.test/ana.png")), foto);

    TaDatosAvatar d = datos("Ana López");
    d.fotoUrl = u("https://x.test/ana.png");
    TaAvatarCirculo conFoto(d, nullptr, &cache);
    ASSERT_NE(conFoto.imagen(), nullptr);
    EXPECT_TRUE(conFoto.imagen()->tieneImagen()); // no frame of initials first
    const QImage img = conFoto.grab().toImage();
    // The middle of the 40-point disc is where the initials would lie, so plain green shows that
    // the photo covers them.
    EXPECT_EQ(img.pixelColor(20, 20), QColor(0, 200, 0));

    // Attached before the avatar is built, so that even an early failure is counted.
    QSignalSpy fallidas(&cache, &TaCacheImagenes::fallida);
    TaDatosAvatar roto = datos("Ana López");
    roto.fotoUrl = u("file:///no/existe/ana.png");
    TaAvatarCirculo sinFoto(roto, nullptr, &cache);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fallidas.count() == 1; }, 3000));
    EXPECT_FALSE(sinFoto.imagen()->tieneImagen());
    EXPECT_FALSE(sinFoto.imagen()->respaldo()->isHidden());
    // Same picture as an avatar that never had a photo.
    EXPECT_EQ(sinFoto.grab().toImage(), TaAvatarCirculo(datos("Ana López")).grab().toImage());
}

TEST(TaAvatarCirculo, Accesibilidad)
{
    TaDatosAvatar d = datos("uid-9");
    TaAvatarCirculo porSemilla(d);
    EXPECT_EQ(porSemilla.accessibleName(), u("uid-9"));
    EXPECT_FALSE(TaAccesible::oculto(&porSemilla) && porSemilla.isVisible());
    d.etiqueta = u("Ana López");
    TaAvatarCirculo conEtiqueta(d);
    EXPECT_EQ(conEtiqueta.accessibleName(), u("Ana López"));
    // d still carries the label, so the missing name below shows that decorativo overrides it.
    d.decorativo = true;
    TaAvatarCirculo deco(d);
    deco.show();
    EXPECT_EQ(deco.accessibleName(), QString());
    EXPECT_TRUE(TaAccesible::oculto(&deco));
    porSemilla.show();
    EXPECT_FALSE(TaAccesible::oculto(&porSemilla));
}

TEST(TaAvatarCirculo, Captura)
{
    QWidget fila;
    fondoVentana(&fila);
    // The layout makes the avatars children of fila, which deletes them when it leaves scope.
    auto *h = new QHBoxLayout(&fila);
    for (const char *s : {"", "abc", "Ana López", "Bruno Díaz", "uid-4", "Carla"})
        h->addWidget(new TaAvatarCirculo(datos(s)));
    TaDatosAvatar icono = datos("grupo", 28);
    icono.icono = u("person.2.fill");
    h->addWidget(new TaAvatarCirculo(icono));
    TaDatosAvatar grande = datos("Dana Ruiz", 64);
    grande.color = TaColor::naranja();
    h->addWidget(new TaAvatarCirculo(grande));
    EXPECT_FALSE(capturarPng(&fila, u("avatares")).isEmpty());
}

// Paints the same data twice against one cache, first without the photo and then with it: the
// return value tells the delegate whether the photo was drawn.
TEST(TaAvatarCirculo, PintarEnDelegados)
{
    TaCacheImagenes cache;
    QSignalSpy fallidas(&cache, &TaCacheImagenes::fallida);
    TaDatosAvatar d = datos("Ana López");
    d.fotoUrl = u("https://x.test/ana.png");
    QImage lienzo(40, 40, QImage::Format_ARGB32_Premultiplied);
    lienzo.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels of lienzo are read.
        QPainter p(&lienzo);
        EXPECT_FALSE(TaAvatarCirculo::pintar(p, QRectF(0, 0, 40, 40), d, cache));
    }
    EXPECT_TRUE(cache.cargando(QUrl(u("https://x.test/ana.png")))); // asked for
    // The fallback disc: the seed's palette colour at the centre's edge.
    EXPECT_NE(lienzo.pixelColor(20, 2).alpha(), 0);

    // Twice as wide as it is high, unlike the square target; a single colour makes the centre red
    // whichever part is drawn.
    QImage foto(60, 30, QImage::Format_ARGB32_Premultiplied);
    foto.fill(QColor(200, 0, 0));
    cache.guardar(QUrl(u("https://x.test/ana.png")), foto);
    lienzo.fill(Qt::transparent);
    {
        QPainter p(&lienzo);
        EXPECT_TRUE(TaAvatarCirculo::pintar(p, QRectF(0, 0, 40, 40), d, cache));
    }
    EXPECT_EQ(lienzo.pixelColor(20, 20), QColor(200, 0, 0));
    // Pixel (1, 1) lies about 26 from the centre, outside the radius of 20, so the photo must be
    // clipped to the circle.
    EXPECT_EQ(lienzo.pixelColor(1, 1).alpha(), 0);
}

// A photo address from another member's document that names a device, a FIFO, a huge sparse
// file or garbage: the avatar reads nothing (or, for a regular file of the app's own folder, at
// most the cache's cap), shows the initials as if it had no photo, and nothing throws; the same
// when a delegate paints it. Under an address-space cap: an unbounded read fails the test.
TEST(TaAvatarCirculo, FotoHostilDejaLasIniciales)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u("fifo.png")), enorme = dir.filePath(u("enorme.png")), basura = dir.filePath(u("basura.png"));
    // A blocking open of a FIFO for reading waits for a writer, and none comes here, so a plain
    // read would never report its failure.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Gives the file a length of 64 GiB without writing data, so it takes little disk where
        // sparse files are supported.
        ASSERT_TRUE(f.resize(64ll << 30));
        QFile g(basura);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // Despite the name, equal bytes cannot form a PNG header, so this file can be opened but
        // not decoded.
        g.write(QByteArray(2048, '\x5a'));
    }
    TaTuberiaImagen tuberia(dir.filePath(u("cache")));
    // Keeps a forbidden folder from being the reason why the three files in dir fail.
    tuberia.permitirCarpeta(dir.path()); // even inside the app's own folder
    const QString direcciones[] = {u("file:///dev/zero"), u("file:///dev/urandom"), QUrl::fromLocalFile(fifo).toString(),
                                   QUrl::fromLocalFile(enorme).toString(), QUrl::fromLocalFile(basura).toString(),
                                   u("data:image/png;base64,iVBORw0KGgo=")};
    const QImage sinFoto = TaAvatarCirculo(datos("Ana López")).grab().toImage();
    // Read before the loop as the baseline. The last check allows growth below 128 << 10 KiB, that
    // is 128 MiB, across the six addresses together.
    const qint64 rss = kibDelProceso("VmRSS");
    TopeMemoria tope;
    for (const QString &direccion : direcciones) {
        // A new cache and spy for each address let the wait below expect exactly one failure; the
        // pipeline with its permitted folder is shared.
        TaCacheImagenes cache(96ll << 20, Reloj::sistema(), nullptr, &tuberia);
        QSignalSpy fallidas(&cache, &TaCacheImagenes::fallida);
        TaDatosAvatar d = datos("Ana López");
        d.fotoUrl = direccion;
        TaAvatarCirculo avatar(d, nullptr, &cache);
        ASSERT_NE(avatar.imagen(), nullptr) << direccion.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fallidas.count() == 1; }, 5000)) << direccion.toStdString();
        EXPECT_FALSE(avatar.imagen()->tieneImagen()) << direccion.toStdString();
        EXPECT_FALSE(avatar.imagen()->respaldo()->isHidden()) << direccion.toStdString();
        EXPECT_EQ(avatar.grab().toImage(), sinFoto) << direccion.toStdString();

        // A delegate's paint asks once more (after the wait) and draws the disc meanwhile.
        QImage lienzo(40, 40, QImage::Format_ARGB32_Premultiplied);
        lienzo.fill(Qt::transparent);
        QPainter p(&lienzo);
        EXPECT_FALSE(TaAvatarCirculo::pintar(p, QRectF(0, 0, 40, 40), d, cache)) << direccion.toStdString();
        // The painter lives as long as lienzo here, so it is ended by hand before the pixel is
        // read.
        p.end();
        EXPECT_NE(lienzo.pixelColor(20, 2).alpha(), 0) << direccion.toStdString();
        // A failed load must not leave an entry that a later lookup would take for a picture.
        EXPECT_FALSE(cache.contiene(QUrl(direccion))) << direccion.toStdString();
    }
    EXPECT_LT(kibDelProceso("VmRSS") - rss, 128ll << 10);
}
