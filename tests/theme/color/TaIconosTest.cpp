#include "theme/color/TaIconos.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QGlyphRun>
#include <QPixmap>
#include <QTextLayout>

TEST(TaIconos, NombresDeLasVistasTienenGlifo)
{
    // Names the sign-in, theme and model views ask for.
    const char *nombres[] = {"doc.text.fill", "arrow.up.forward.app", "bubble.left.and.bubble.right.fill",
                             "checkmark", "chevron.down", "magnifyingglass", "person.badge.plus",
                             "envelope.badge", "exclamationmark.triangle.fill", "wifi.exclamationmark",
                             "building.2.fill", "briefcase.fill", "trash.fill", "xmark.circle"};
    for (const char *n : nombres) {
        const QString s = QString::fromLatin1(n);
        EXPECT_TRUE(TaIconos::conoce(s)) << n;
        EXPECT_NE(TaIconos::glifo(s), TaIconos::glifoRespaldo()) << n;
        EXPECT_EQ(TaIconos::glifo(s).size(), 1) << n;
    }
}

TEST(TaIconos, NombresDeLasPantallasDeEmpresaTienenGlifo)
{
    // Names the catalogue, reports, permissions, requests, join-request and register screens ask
    // for: one without a glyph draws the fallback "?" on its button.
    const char *nombres[] = {"arrow.uturn.backward", "arrow.uturn.backward.circle", "briefcase", "bubble.left",
                             "building.2.fill", "checkmark", "chevron.up.chevron.down", "checkmark.circle", "checkmark.shield", "circle.fill", "clock",
                             "clock.arrow.circlepath", "clock.badge.checkmark", "doc.on.doc", "ellipsis.circle", "envelope",
                             "exclamationmark.circle", "exclamationmark.circle.fill", "exclamationmark.triangle.fill",
                             "flag.fill", "info.circle.fill", "line.3.horizontal.decrease.circle",
                             "line.3.horizontal.decrease.circle.fill", "link", "lock.fill", "mappin.and.ellipse", "paintpalette",
                             "pencil", "person.crop.circle.badge.checkmark", "plus", "plus.circle", "square.grid.2x2.fill",
                             "tablecells", "trash", "tray.full", "xmark", "xmark.circle"};
    for (const char *n : nombres) {
        const QString s = QString::fromLatin1(n);
        EXPECT_TRUE(TaIconos::conoce(s)) << n;
        EXPECT_NE(TaIconos::glifo(s), TaIconos::glifoRespaldo()) << n;
    }
}

TEST(TaIconos, NombreDesconocidoDaRespaldoVisible)
{
    EXPECT_FALSE(TaIconos::conoce(QStringLiteral("no.existe.nunca")));
    EXPECT_EQ(TaIconos::glifo(QStringLiteral("no.existe.nunca")), TaIconos::glifoRespaldo());
}

TEST(TaIconos, LaFuenteDibujaLosGlifos)
{
    const QFont f = TaIconos::fuente(24, true);
    QFontMetricsF m(f);
    EXPECT_TRUE(m.inFont(TaIconos::glifo(QStringLiteral("checkmark")).at(0)));
    EXPECT_TRUE(m.inFont(TaIconos::glifoRespaldo().at(0)));

    // The icon has ink in the requested colour.
    const QImage img = TaIconos::icono(QStringLiteral("checkmark"), Qt::red, 32).pixmap(32, 32).toImage();
    int rojos = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 200 && c.green() < 60)
                ++rojos;
        }
    EXPECT_GT(rojos, 20);
}

// An icon asked for again is the one drawn before; another colour, side or symbol is drawn anew.
TEST(TaIconos, DeshabilitadoSeVeApagado)
{
    // The strongest alpha of the glyph, enabled and disabled: a disabled button's symbol fades.
    const auto alfaMax = [](const QPixmap &pm) {
        const QImage im = pm.toImage();
        int m = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                m = std::max(m, im.pixelColor(x, y).alpha());
        return m;
    };
    const QIcon i = TaIconos::icono(QStringLiteral("square.and.pencil"), Qt::black, 18);
    const int activo = alfaMax(i.pixmap(18, 18, QIcon::Normal));
    const int apagado = alfaMax(i.pixmap(18, 18, QIcon::Disabled));
    EXPECT_GT(activo, 240);
    EXPECT_GT(apagado, 40) << "still drawn";
    EXPECT_LT(apagado, 120) << "but faded";
}

TEST(TaIconos, IconoRepetidoEsElMismoDibujo)
{
    const QIcon a = TaIconos::icono(QStringLiteral("checkmark"), Qt::red, 20);
    EXPECT_EQ(TaIconos::icono(QStringLiteral("checkmark"), Qt::red, 20).cacheKey(), a.cacheKey());
    EXPECT_NE(TaIconos::icono(QStringLiteral("checkmark"), Qt::blue, 20).cacheKey(), a.cacheKey());
    EXPECT_NE(TaIconos::icono(QStringLiteral("checkmark"), Qt::red, 22).cacheKey(), a.cacheKey());
    EXPECT_NE(TaIconos::icono(QStringLiteral("xmark.circle"), Qt::red, 20).cacheKey(), a.cacheKey());
    const QImage azul = TaIconos::icono(QStringLiteral("checkmark"), Qt::blue, 20).pixmap(20, 20).toImage();
    bool hayAzul = false;
    for (int y = 0; y < azul.height() && !hayAzul; ++y)
        for (int x = 0; x < azul.width() && !hayAzul; ++x) {
            const QColor c = azul.pixelColor(x, y);
            hayAzul = c.alpha() > 200 && c.blue() > 200 && c.red() < 60;
        }
    EXPECT_TRUE(hayAzul);
}

// A symbol draws the glyph of the Material icon its table names: the font's own ligature of that
// name gives the same glyph as the code point. Some code points were a neighbour's: the story's
// "circle.dashed" drew a filled disc, "trophy" a party popper, "party.popper.fill" a cake,
// "arrow.turn.down.right" the left-hand arrow and "play.slash" a muted speaker.
TEST(TaIconos, CadaSimboloEsElIconoQueNombra)
{
    const QFont f = TaIconos::fuente(24, true);
    const auto glifoDe = [&](const QString &texto) -> quint32 {
        QTextLayout capa(texto, f);
        capa.beginLayout();
        capa.createLine();
        capa.endLayout();
        const QList<QGlyphRun> tramos = capa.glyphRuns();
        if (tramos.size() != 1 || tramos.first().glyphIndexes().size() != 1)
            return 0;   // not one glyph: the font has no such ligature
        return tramos.first().glyphIndexes().first();
    };
    const struct { const char *simbolo; const char *material; } casos[] = {
        {"checkmark", "check"},
        {"magnifyingglass", "search"},
        {"trash.fill", "delete"},
        {"circle.dashed", "motion_photos_on"},
        {"circle.dashed.inset.filled", "motion_photos_on"},
        {"trophy", "emoji_events"},
        {"party.popper", "celebration"},
        {"party.popper.fill", "celebration"},
        {"arrow.turn.down.right", "subdirectory_arrow_right"},
        {"play.slash", "videocam_off"},
        // The request types and states (they drew the question mark before).
        {"calendar.badge.minus", "event_busy"},
        {"house.fill", "home"},
        {"arrow.2.circlepath", "cached"},
        {"car.fill", "directions_car"},
        {"wrench.fill", "build"},
        {"desktopcomputer", "computer"},
        {"shippingbox.fill", "archive"},
        {"bandage.fill", "healing"},
        {"xmark.octagon.fill", "report"},
        {"plus.circle.fill", "add_circle"},
        {"clock.badge.checkmark", "schedule"},
        {"person.crop.circle.badge.xmark", "person_remove"},
        {"camera.viewfinder", "camera"},
        // The catalogue's colour and icon buttons and its export menu.
        {"paintpalette", "palette"},
        {"tablecells", "table_chart"},
        // The level chip of a member's card.
        {"chevron.up.chevron.down", "unfold_more"},
        // The spaces pane's note on where the active space is changed.
        {"sidebar.left", "view_sidebar"},
    };
    for (const auto &c : casos) {
        const quint32 esperado = glifoDe(QString::fromLatin1(c.material));
        ASSERT_NE(esperado, 0u) << c.material;
        EXPECT_EQ(glifoDe(TaIconos::glifo(QString::fromLatin1(c.simbolo))), esperado) << c.simbolo;
    }
}
