// The emoji picker: its tables (frequent emojis, the seven groups, the name index), the search,
// what the sheet shows for each search, and a click on a painted cell.
#include "chat/hojas/HojaEmoji.h"
#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString cp(char32_t c) { return QString::fromUcs4(&c, 1); }

} // namespace

TEST(TaEmojis, LosDeSiempreYLosGruposEnSuOrden)
{
    const QStringList r = TaEmojis::rapidos();
    ASSERT_EQ(r.size(), 12);
    EXPECT_EQ(r.first(), cp(0x2705));
    EXPECT_EQ(r[1], cp(0x1F44D));
    EXPECT_EQ(r[8], cp(0x2639) + QChar(0xFE0F));
    EXPECT_EQ(r.last(), cp(0x2699) + QChar(0xFE0F));

    const QStringList titulos = [] {
        QStringList t;
        for (const TaGrupoEmoji &g : TaEmojis::grupos())
            t << g.id;
        return t;
    }();
    EXPECT_EQ(titulos, (QStringList{"Caras y gente", "Animales y naturaleza", "Comida y bebida", "Actividad y deporte",
                                    "Viajes y lugares", "Objetos", "Símbolos"}));
    const auto &g = TaEmojis::grupos();
    EXPECT_EQ(g[0].emojis.first(), cp(0x1F600));   // grinning face opens the faces
    // U+263A has the Emoji property but not Emoji_Presentation: listed with U+FE0F among the symbols.
    EXPECT_TRUE(g[6].emojis.contains(cp(0x263A) + QChar(0xFE0F)));
    EXPECT_FALSE(g[6].emojis.contains(cp(0x263A)));
    // The football and baseball of U+26BD–26BE belong to sport, not to the symbols around them.
    EXPECT_TRUE(g[3].emojis.contains(cp(0x26BD)));
    EXPECT_FALSE(g[6].emojis.contains(cp(0x26BD)));
    // Every group holds something on this platform, and the tables are the same object each time.
    for (const TaGrupoEmoji &x : g)
        EXPECT_GT(x.emojis.size(), 10) << x.id.toStdString();
    EXPECT_EQ(&TaEmojis::grupos(), &g);
}

TEST(TaEmojis, BuscaPorElNombreInglesSinBlancosAlosLados)
{
    const QStringList cohete = TaEmojis::resultados(QStringLiteral("rocket"));
    EXPECT_EQ(cohete, QStringList{cp(0x1F680)});
    const QStringList caras = TaEmojis::resultados(QStringLiteral("grinning"));
    EXPECT_TRUE(caras.contains(cp(0x1F600)));
    EXPECT_GT(caras.size(), 3);
    const struct {
        const char *busqueda;
        QStringList esperado;
    } casos[] = {
        {"GRINNING", caras},
        {"  grinning\t", caras},
        {"\u00a0grinning\u2003", caras},   // other Unicode spaces are blanks too
        {"", {}},
        {"   ", {}},
        {"cohete", {}},        // Spanish names are no names here
        {"grinning\n", {}},    // a line break is no blank
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaEmojis::resultados(QString::fromUtf8(c.busqueda)), c.esperado) << c.busqueda;
    // The index holds each emoji once, in the groups' order.
    QSet<QString> vistos;
    for (const TaEmojiBuscable &e : TaEmojis::indice()) {
        EXPECT_FALSE(vistos.contains(e.emoji));
        vistos.insert(e.emoji);
        EXPECT_EQ(e.nombre, e.nombre.toLower());
    }
    EXPECT_EQ(TaEmojis::indice().first().nombre, QStringLiteral("grinning face"));
}

TEST(HojaEmoji, NavegarBuscarYNadaQueMostrar)
{
    QStringList elegidos;
    auto *h = new HojaEmoji([&](const QString &e) { elegidos << e; });
    h->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h));
    EXPECT_EQ(h->windowTitle(), QStringLiteral("Reaccionar"));
    EXPECT_EQ(h->campoBusqueda()->placeholderText(), QStringLiteral("Buscar emoji (en inglés)"));
    EXPECT_EQ(h->contenido(), QStringLiteral("navegar"));
    const auto &sec = h->rejilla()->secciones();
    ASSERT_EQ(sec.size(), 8);
    EXPECT_EQ(sec[0].titulo, QStringLiteral("Los de siempre"));
    EXPECT_EQ(sec[0].emojis, TaEmojis::rapidos());
    EXPECT_EQ(sec[7].titulo, QStringLiteral("Símbolos"));
    // The sheet's narrowest width still fits as many 40-point columns as there is room for.
    EXPECT_GE(h->width(), 520);
    EXPECT_EQ(h->rejilla()->columnas(), (h->rejilla()->width() - 24) / 40);
    EXPECT_GE(h->rejilla()->columnas(), 11);
    capturarPng(h, "hojaEmoji_navegar");

    QTest::keyClicks(h->campoBusqueda(), QStringLiteral("heart"));
    EXPECT_EQ(h->contenido(), QStringLiteral("resultados"));
    ASSERT_EQ(h->rejilla()->secciones().size(), 1);
    EXPECT_TRUE(h->rejilla()->secciones()[0].titulo.isEmpty());
    EXPECT_EQ(h->rejilla()->secciones()[0].emojis, TaEmojis::resultados(QStringLiteral("heart")));
    EXPECT_TRUE(h->rejilla()->cabecera(0).isEmpty());
    capturarPng(h, "hojaEmoji_resultados");

    h->campoBusqueda()->setText(QStringLiteral("corazón"));
    EXPECT_EQ(h->contenido(), QStringLiteral("sinResultados"));
    EXPECT_TRUE(h->sinResultados()->isVisible());
    EXPECT_FALSE(h->desplazable()->isVisible());
    EXPECT_EQ(h->sinResultados()->text(), QStringLiteral("Sin resultados para «corazón»"));
    h->campoBusqueda()->setText(QStringLiteral("   "));   // only spaces: no results, not browsing
    EXPECT_EQ(h->contenido(), QStringLiteral("sinResultados"));
    h->campoBusqueda()->clear();
    EXPECT_EQ(h->contenido(), QStringLiteral("navegar"));
    EXPECT_TRUE(h->desplazable()->isVisible());
    EXPECT_TRUE(elegidos.isEmpty());
    delete h;
}

TEST(HojaEmoji, UnClicEnLaCeldaPintadaEligeYCierra)
{
    QStringList elegidos;
    QPointer<HojaEmoji> h = new HojaEmoji([&](const QString &e) { elegidos << e; });
    h->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h));
    RejillaEmojis *r = h->rejilla();
    // Between two cells there is nothing to choose.
    const QRect c0 = r->celda(0, 0), c1 = r->celda(0, 1);
    ASSERT_FALSE(c0.isEmpty());
    EXPECT_TRUE(r->emojiEn(QPoint((c0.right() + c1.left()) / 2, c0.center().y())).isEmpty() || c1.left() - c0.right() <= 2);
    EXPECT_TRUE(r->emojiEn(r->cabecera(1).center()).isEmpty());
    // The third frequent one, by a click on its painted cell.
    QTest::mouseClick(r, Qt::LeftButton, {}, r->celda(0, 2).center());
    EXPECT_EQ(elegidos, QStringList{cp(0x274C)});
    QTest::qWait(0);
    EXPECT_TRUE(h.isNull() || !h->isVisible());
    delete h.data();

    // Escape closes without choosing; so does "Cerrar".
    for (const bool escape : {true, false}) {
        elegidos.clear();
        QPointer<HojaEmoji> g = new HojaEmoji([&](const QString &e) { elegidos << e; });
        g->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
        if (escape)
            QTest::keyClick(g->campoBusqueda(), Qt::Key_Escape);
        else
            QTest::mouseClick(g->findChild<QPushButton *>(QStringLiteral("emoji.cerrar")), Qt::LeftButton);
        QTest::qWait(0);
        EXPECT_TRUE(g.isNull() || !g->isVisible()) << escape;
        EXPECT_TRUE(elegidos.isEmpty()) << escape;
        delete g.data();
    }
}

TEST(HojaEmoji, EnOscuro)
{
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    auto *h = new HojaEmoji([](const QString &) {});
    h->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h));
    capturarPng(h, "hojaEmoji_oscuro");
    delete h;
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}
