// Message links in texts, and the linked-message previews: one cache per account, bounded.
#include "chat/burbuja/TaRefMensaje.h"

#include <gtest/gtest.h>

TEST(BurbujaRefMensaje, Enlaces)
{
    const struct {
        const char *texto;
        std::optional<TaRefMensaje> ref;
        const char *sinEnlace;
    } casos[] = {
        {"hola", std::nullopt, "hola"},
        {"mira tandelo://m/e-1/c_2/m3 ahí", TaRefMensaje{"e-1", "c_2", "m3"}, "mira  ahí"},
        {"  tandelo://m/a/b/c\n", TaRefMensaje{"a", "b", "c"}, ""},
        {"tandelo://m/a/b", std::nullopt, "tandelo://m/a/b"}, // incomplete: no link, kept
        {"tandelo://m/a/b/c y tandelo://m/d/e/f", TaRefMensaje{"a", "b", "c"}, "y"},
        {"tandelo://c/e/c", std::nullopt, "tandelo://c/e/c"}, // a chat link is another thing
    };
    for (const auto &c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        EXPECT_EQ(TaRefMensaje::en(t), c.ref) << c.texto;
        EXPECT_EQ(TaRefMensaje::sinEnlace(t), QString::fromUtf8(c.sinEnlace)) << c.texto;
    }
}

TEST(BurbujaRefMensaje, CachePorCuenta)
{
    TaCacheRefMensajes cache(4);
    const TaRefMensaje ref{"e", "c", "m"};
    const TaRefMensajeInfo info{"Chat", "Ana", "Hola", {}, true};
    cache.guardar("cuentaA", ref, info);
    EXPECT_EQ(cache.buscar("cuentaA", ref), info);
    EXPECT_EQ(cache.buscar("cuentaB", ref), std::nullopt); // never crosses accounts
    cache.guardar("", ref, info);                          // nobody signed in: nothing kept
    EXPECT_EQ(cache.tamano(), 1);
    EXPECT_EQ(cache.buscar("", ref), std::nullopt);
    cache.olvidarCuenta("cuentaA");
    EXPECT_EQ(cache.buscar("cuentaA", ref), std::nullopt);
}

TEST(BurbujaRefMensaje, CacheAcotada)
{
    TaCacheRefMensajes cache(3);
    const auto ref = [](int i) { return TaRefMensaje{"e", "c", QString::number(i)}; };
    for (int i = 0; i < 3; ++i)
        cache.guardar("a", ref(i), TaRefMensajeInfo{.preview = QString::number(i)});
    ASSERT_TRUE(cache.buscar("a", ref(0))); // 0 is now the most recently used
    cache.guardar("a", ref(3), {});
    EXPECT_EQ(cache.tamano(), 3);
    EXPECT_TRUE(cache.buscar("a", ref(0)));
    EXPECT_FALSE(cache.buscar("a", ref(1))); // the least recently used went
    EXPECT_TRUE(cache.buscar("a", ref(3)));
}
