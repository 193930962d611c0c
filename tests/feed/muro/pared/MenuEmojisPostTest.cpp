// The post's emoji menu draws its reactions in colour, as the bubbles do: ❤️ among them, whose
// black text heart the interface font would draw first.
#include "feed/FeedPost.h"
#include "feed/muro/pared/MenuTarjetaPost.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/controles/TaMenuPopover.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// How many pixels of `zona` are clearly coloured (not grey, black or white).
int coloreados(const QImage &img, const QRect &zona)
{
    int n = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80)
                ++n;
        }
    return n;
}

} // namespace

TEST(MenuEmojisPost, LasReaccionesSeVenEnColor)
{
    FeedPost post;
    post.id = QStringLiteral("p1");
    ContextoMenuPost c;
    c.miUid = QStringLiteral("u1");
    const QList<EntradaMenuPost> todas = MenuPost::entradas(post, c);
    ASSERT_GE(todas.size(), 2);
    std::unique_ptr<QMenu> menu(MenuPost::construir(todas.value(1).hijos, nullptr, [](const QString &) {}));
    menu->popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    girar(30);
    const QImage img = menu->grab().toImage();
    const qreal escala = img.devicePixelRatio();
    capturarPng(menu.get(), QStringLiteral("muro-menu-emojis"));
    int vistos = 0;
    for (QAction *a : menu->actions()) {
        if (!a->objectName().startsWith(QLatin1String("emoji:")))
            continue;
        ++vistos;
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_EQ(a->font().families().value(0), QStringLiteral("Noto Color Emoji"));
        if (a->text() != QString::fromUtf8("\u2764\uFE0F"))
            continue;
        // The heart itself: red, not the text font's black outline.
        const QRect r = menu->actionGeometry(a);
        const QRect enImagen(QPoint(int(r.left() * escala), int(r.top() * escala)), QSize(int(r.width() * escala), int(r.height() * escala)));
        EXPECT_GT(coloreados(img, enImagen), 12) << "drawn in colour";
    }
    EXPECT_EQ(vistos, 10);
}

// The card's popover lays the same reactions out as its own rows: in colour too.
TEST(MenuEmojisPost, EnLaHojaDeLaTarjetaTambien)
{
    FeedPost post;
    post.id = QStringLiteral("p1");
    ContextoMenuPost c;
    c.miUid = QStringLiteral("u1");
    QWidget lienzo;
    lienzo.resize(600, 700);
    lienzo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lienzo));
    QMenu *menu = MenuPost::construir(MenuPost::entradas(post, c), nullptr, [](const QString &) {});
    TaMenuPopover *pop = MenuPost::popover(menu, &lienzo, QRect(20, 20, 300, 60), QStringLiteral("popoverPublicacion"));
    ASSERT_TRUE(pop);
    girar(30);
    TaMenuFila *corazon = nullptr;
    for (TaMenuFila *f : pop->filas())
        if (f->accion()->objectName() == QStringLiteral("emoji:") + QString::fromUtf8("\u2764\uFE0F"))
            corazon = f;
    ASSERT_TRUE(corazon);
    EXPECT_EQ(corazon->font().families().value(0), QStringLiteral("Noto Color Emoji"));
    const QImage img = corazon->grab().toImage();
    EXPECT_GT(coloreados(img, img.rect()), 12) << "drawn in colour";
    corazon->grab().save(carpetaCapturas() + QStringLiteral("/muro-popover-corazon.png"));
    pop->close();
    girar(30);
}
