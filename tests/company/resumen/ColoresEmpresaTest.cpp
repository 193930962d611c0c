// The company colour's names and the dominant colours of a logo.
#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/RegistrosEmpresa.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QBuffer>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QImage>
#include <QPainter>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Encodes the image in memory, so a test can hand a drawn logo over as the bytes of a file. PNG is
// lossless: the colours asserted below are exactly those painted, which a JPEG would not
// guarantee.
QByteArray png(const QImage &img)
{
    QByteArray b;
    // The buffer writes into b through this pointer, so b must be declared first and outlive it.
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Vertical bands of the given colours and widths (in a 100-pixel-high image).
QImage bandas(const QList<std::pair<QColor, int>> &b)
{
    // The widths are summed first because the image needs its final size before anything is
    // painted.
    int ancho = 0;
    for (const auto &x : b)
        ancho += x.second;
    // The constructor leaves the pixels uninitialised. That is fine here because the bands add up
    // to the full width and each one fills the full height.
    QImage img(ancho, 100, QImage::Format_ARGB32);
    QPainter p(&img);
    int x = 0;
    for (const auto &[c, w] : b) {
        p.fillRect(x, 0, w, 100, c);
        // Moves on to the next band's left edge: widths 60 and 40 paint columns 0 to 59 and 60 to
        // 99.
        x += w;
    }
    return img;
}

} // namespace

// A colour is looked up by its red, green and blue in the current palette and in the earlier one.
// One found in neither gets the generic logo name, and no colour at all gets the name of the app's
// blue.
TEST(ColoresEmpresa, Nombres)
{
    EXPECT_EQ(taNombreColorEmpresa(0xFF007A7A), "Turquesa");
    EXPECT_EQ(taNombreColorEmpresa(0xFF00A3A3), "Turquesa") << "the earlier palette";
    EXPECT_EQ(taNombreColorEmpresa(0x00007A7A), "Turquesa") << "only the low 24 bits";
    EXPECT_EQ(taNombreColorEmpresa(0xFF123456), "El color del logo");
    EXPECT_EQ(taNombreColorEmpresa(std::nullopt), "El azul de Tandelo");
    // The two sizes are pinned so that adding or dropping an entry has to be deliberate. The
    // colour sheet's tests also pick swatches by their position in this palette.
    EXPECT_EQ(kTaPaletaColorEmpresa().size(), 23);
    EXPECT_EQ(kTaColoresEmpresaAnteriores().size(), 7);
}

TEST(ColoresEmpresa, ColoresDelLogo)
{
    // Bytes that do not decode as an image give an empty list, the same answer as an image without
    // usable colours.
    EXPECT_TRUE(taColoresDeLogo("no es una imagen").isEmpty());
    QImage transparente(40, 40, QImage::Format_ARGB32);
    transparente.fill(Qt::transparent);
    EXPECT_TRUE(taColoresDeLogo(png(transparente)).isEmpty());
    // Three equal bands, so none is dropped for being small: the list is empty because no band is
    // colourful enough or bright enough.
    EXPECT_TRUE(taColoresDeLogo(png(bandas({{QColor(128, 128, 128), 50}, {Qt::white, 50}, {QColor(10, 10, 10), 50}}))).isEmpty())
        << "greys, whites and near-blacks";

    // One flat colour that passes the limits: exactly it (a large image reduced first).
    QImage plano(800, 300, QImage::Format_ARGB32);
    plano.fill(QColor(0x1F, 0x7A, 0xE0));
    // In a flat image averaging neighbours changes nothing, so the reduction must return the very
    // same value, as opaque ARGB.
    EXPECT_EQ(taColoresDeLogo(png(plano)), QList<quint32>{0xFF1F7AE0});

    // Two close colours: only the larger one.
    EXPECT_EQ(taColoresDeLogo(png(bandas({{QColor(200, 40, 40), 60}, {QColor(190, 30, 50), 40}}))), QList<quint32>{0xFFC82828});

    // Five strong colours far apart, each at least a tenth of the largest: the four largest.
    const QList<quint32> cinco = taColoresDeLogo(png(bandas({{QColor(220, 30, 30), 50},
                                                             {QColor(30, 160, 40), 40},
                                                             {QColor(30, 60, 220), 30},
                                                             {QColor(230, 200, 20), 20},
                                                             {QColor(150, 30, 200), 10}})));
    // The result runs from the widest band to the narrowest. The fifth band is 10 wide against 50,
    // a fifth of the largest, so it passes the one-tenth limit and is left out just by the cap of
    // four.
    EXPECT_EQ(cinco, (QList<quint32>{0xFFDC1E1E, 0xFF1EA028, 0xFF1E3CDC, 0xFFE6C814}));

    // A bucket below a tenth of the largest is never offered.
    EXPECT_EQ(taColoresDeLogo(png(bandas({{QColor(220, 30, 30), 300}, {QColor(30, 60, 220), 20}}))).size(), 1);

    // Alpha 127 is ignored, 128 counts (un-premultiplied).
    QImage medio(10, 10, QImage::Format_ARGB32);
    // The two fills stand on either side of the alpha limit. The colour is the same in both, so
    // alpha alone decides.
    medio.fill(QColor(30, 60, 220, 127));
    EXPECT_TRUE(taColoresDeLogo(png(medio)).isEmpty());
    medio.fill(QColor(30, 60, 220, 128));
    const QList<quint32> r = taColoresDeLogo(png(medio));
    ASSERT_EQ(r.size(), 1);
    // The lowest byte of an ARGB value is blue, the channel painted as 220.
    const int b = int(r.front() & 0xFF);
    // Some tolerance is needed because a trip through premultiplied form rounds: at alpha 128, 220
    // becomes 110, and 110 * 255 / 128 gives back 219.
    EXPECT_NEAR(b, 220, 2);
}

// An address that is blank, local or without a host ends in an empty list and not in an error, so
// a caller handles it like a logo with no colours.
TEST(ColoresEmpresa, SoloDescargaDeLaWeb)
{
    QNetworkAccessManager red;
    // waitFor runs an event loop until the coroutine ends, which lets a test with no coroutine of
    // its own check the result in place.
    EXPECT_TRUE(QCoro::waitFor(taColoresDelLogoGuardado(red, "   ")).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(taColoresDelLogoGuardado(red, "file:///etc/hostname")).isEmpty()) << "no local files";
    EXPECT_TRUE(QCoro::waitFor(taColoresDelLogoGuardado(red, "https://")).isEmpty());
}

// A server that answers a byte at a time and never finishes: the download gives up at its cap.
TEST(ColoresEmpresa, UnaDescargaLentaSeCortaASuTope)
{
    QTcpServer servidor;
    // No port is given, so the system picks a free one. The address below must therefore be built
    // from serverPort().
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    // Guarded pointers: a socket deleted while the timer still runs reads as null and is skipped
    // instead of being written to.
    QList<QPointer<QTcpSocket>> conexiones;
    QTimer goteo;
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
        QTcpSocket *c = servidor.nextPendingConnection();
        conexiones.append(c);
        // The header promises 100000 bytes. At one byte every 50 ms that would take 5000 seconds,
        // so within this test the download can end only by giving up.
        c->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
    });
    QObject::connect(&goteo, &QTimer::timeout, [&] {
        for (const QPointer<QTcpSocket> &c : conexiones)
            if (c)
                c->write("x");
    });
    // Bytes keep arriving, so a limit on silence alone would never fire. The cap has to count the
    // total time.
    goteo.start(50);
    QNetworkAccessManager red;
    QElapsedTimer reloj;
    reloj.start();
    const QString url = QStringLiteral("http://127.0.0.1:%1/logo.png").arg(servidor.serverPort());
    // The last argument is the cap, 400 ms here, so the test need not wait for the default one.
    EXPECT_TRUE(QCoro::waitFor(taColoresDelLogoGuardado(red, url, 400)).isEmpty());
    // Far above the 400 ms cap to allow for a slow machine, yet far below the time the full body
    // would need.
    EXPECT_LT(reloj.elapsed(), 3000);
}

// The catalogue's colour keys and icon keys, with the Parts' examples.
TEST(ColoresCatalogo, CadaClaveConSuColorYSuIcono)
{
    // The company colour lives in one object shared by the whole process, so its value is kept
    // here and put back further down. The first table needs it empty, because "marca" resolves
    // through it.
    const std::optional<quint32> antes = TaMarcaEmpresa::compartida().colorMarca();
    TaMarcaEmpresa::compartida().setColorMarca(std::nullopt);
    const struct {
        const char *clave;
        quint32 claro, oscuro;
    } colores[] = {
        {"azul", 0xFF0088FF, 0xFF0091FF},  {"verde", 0xFF34C759, 0xFF30D158}, {"naranja", 0xFFFF8D28, 0xFFFF9230},
        {"morado", 0xFFCB30E0, 0xFFDB34F2}, {"rojo", 0xFFFF383C, 0xFFFF4245}, {"cian", 0xFF14B8A6, 0xFF2DD4BF},
        {"amarillo", 0xFFFFCC00, 0xFFFFD600},
        // The company's accent: the brand blue while the company has no colour.
        {"marca", 0xFF1F7AE0, 0xFF4E9BF0}, {"Azul", 0xFF1F7AE0, 0xFF4E9BF0}, {"", 0xFF1F7AE0, 0xFF4E9BF0},
        {"turquesa", 0xFF1F7AE0, 0xFF4E9BF0},
    };
    // Keys match exactly, case included. "Azul", the empty key and "turquesa" are not catalogue
    // keys, so they take the accent just as "marca" does, while "azul" has a colour of its own.
    for (const auto &c : colores) {
        EXPECT_EQ(taArgb(colorCatalogoDeClave(c.clave).resolver(false)), c.claro) << c.clave;
        EXPECT_EQ(taArgb(colorCatalogoDeClave(c.clave).resolver(true)), c.oscuro) << c.clave;
    }
    TaMarcaEmpresa::compartida().setColorMarca(0xFF0C7C52);
    EXPECT_EQ(colorCatalogoDeClave("marca"), TaColor::acentoDeEmpresa(0xFF0C7C52)) << "follows the company colour";
    EXPECT_EQ(colorCatalogoDeClave("Azul"), TaColor::acentoDeEmpresa(0xFF0C7C52));
    // Put back for the tests that run after this one. The checks above are EXPECT, which carry on
    // after a failure, so this line is still reached.
    TaMarcaEmpresa::compartida().setColorMarca(antes);
    // The order matters as much as the content: the fallback by name uses its three bits as an
    // index into these eight keys, so reordering them would recolour existing items.
    EXPECT_EQ(kClavesColorCatalogoEmp(),
              QStringList({"azul", "verde", "naranja", "morado", "rojo", "cian", "amarillo", "marca"}));

    // The fallback by name: FNV-1a over the name's UTF-8 bytes, its lowest three bits.
    const struct {
        // Worked case: the empty name leaves FNV-1a at its starting value, whose lowest three bits
        // are 5, and key 5 counting from zero is "cian". For "abc" the bits are 3, which gives
        // "morado".
        const char *nombre;
        const char *clave;
    } porNombre[] = {
        {"", "cian"}, {"abc", "morado"}, {"Ventas", "naranja"}, {"Sucursal Centro", "azul"},
        {"Almacén", "marca"},   // over "é" as two bytes; one byte would give "azul"
        {" abc", "verde"},      // not trimmed
    };
    for (const auto &c : porNombre)
        EXPECT_EQ(colorFallbackPorNombreEmp(QString::fromUtf8(c.nombre)), c.clave) << c.nombre;

    // ASSERT, because front() and back() below need a list that is not empty.
    ASSERT_EQ(kClavesIconoCatalogoEmp().size(), 24);
    EXPECT_EQ(kClavesIconoCatalogoEmp().front(), "edificio");
    EXPECT_EQ(kClavesIconoCatalogoEmp().back(), "candado");
    EXPECT_EQ(iconoCatalogoDeClave("ubicacion"), "mappin.and.ellipse");
    EXPECT_EQ(iconoCatalogoDeClave("megafono"), "speaker.wave.2.fill");
    EXPECT_EQ(iconoCatalogoDeClave("calendario"), "calendar");
    // Icon keys are matched with their case too. An unknown key and an empty one both give the
    // general stack symbol.
    EXPECT_EQ(iconoCatalogoDeClave("Ubicacion"), "square.stack.3d.up.fill");
    EXPECT_EQ(iconoCatalogoDeClave(""), "square.stack.3d.up.fill");
    // The field decides the symbol only while the item has no icon key. A known key wins over the
    // field, and an unknown one gives the general symbol.
    const struct {
        const char *campo;
        const char *icono;
        const char *simbolo;
    } items[] = {
        {"sucursales", "", "mappin.and.ellipse"},
        {"departamentos", "", "person.2.fill"},
        {"puestos", "", "briefcase.fill"},
        {"areas", "", "square.stack.3d.up.fill"},
        {"otro", "", "square.stack.3d.up.fill"},
        {"sucursales", "carrito", "cart.fill"},
        {"sucursales", "nave", "square.stack.3d.up.fill"},   // not the field's pin
    };
    for (const auto &c : items) {
        // The third value is the item's icon key, the only part that changes between rows apart
        // from the field asked for.
        ItemCatalogoEmp i{"Centro", "", c.icono, std::nullopt};
        EXPECT_EQ(i.icono(c.campo), c.simbolo) << c.campo << " " << c.icono;
    }
}

TEST(ColoresCatalogo, ElColorDeCadaTipo)
{
    // Resolves a colour for light and then for dark, so one comparison covers both appearances.
    const auto par = [](const TaColor &c) { return std::pair(taArgb(c.resolver(false)), taArgb(c.resolver(true))); };
    EXPECT_EQ(par(colorTipoRegistro(false)), std::pair(0xFFFF8D28u, 0xFFFF9230u));
    EXPECT_EQ(par(colorTipoRegistro(true)), std::pair(0xFFCB30E0u, 0xFFDB34F2u));
    EXPECT_EQ(par(WikiTipo::color("politica")), std::pair(0xFFCB30E0u, 0xFFDB34F2u));
    EXPECT_EQ(par(WikiTipo::color("procedimiento")), std::pair(0xFFFF8D28u, 0xFFFF9230u));
    EXPECT_EQ(par(WikiTipo::color("manual")), std::pair(0xFF34C759u, 0xFF30D158u));
    EXPECT_EQ(par(WikiTipo::color("faq")), std::pair(0xFF14B8A6u, 0xFF2DD4BFu));
    EXPECT_EQ(par(WikiTipo::color("aviso")), std::pair(0xFFFF383Cu, 0xFFFF4245u));
    EXPECT_EQ(par(WikiTipo::color("recurso")), std::pair(0xFFFFCC00u, 0xFFFFD600u));
    EXPECT_EQ(par(WikiTipo::color("guia")), std::pair(0xFF0088FFu, 0xFF0091FFu));
    // The type is matched with its case: "Manual" is not "manual" and gets the same blue as
    // "guia".
    EXPECT_EQ(par(WikiTipo::color("Manual")), std::pair(0xFF0088FFu, 0xFF0091FFu));
}
