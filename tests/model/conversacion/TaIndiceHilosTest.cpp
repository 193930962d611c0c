// The thread index document, the unseen-thread count and the local seen marks.
#include "model/chats/TaIndiceHilos.h"

#include "model/Documentos.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

// Both numbers are passed as document values, so a case can store text, a double, NaN or infinity
// where a count is expected.
Value hilo(Value n, Value visto)
{
    return mapa({{"n", n}, {"visto", visto}});
}

TaEntradaHilo e(const char *chat, const char *msg, qint64 n, qint64 visto)
{
    return {chat, msg, n, visto};
}

const QDateTime kAhora = fecha(kT0);

} // namespace

// A missing document gives nothing, while an empty one gives a default index. Entries come out
// sorted by chat and then message, whatever the order in the map. Threads or chats that are not
// maps are skipped, as mx and c are, but a bad number inside a thread only becomes 0: visto "x"
// reads as 0 and the entry stays.
TEST(TaIndiceHilos, LeerElDocumento)
{
    EXPECT_FALSE(TaIndiceHilos::leer(std::nullopt).has_value());

    const struct {
        const char *nombre;
        Value datos;
        TaIndiceHilos esperado;
    } casos[] = {
        {"vacío", vacio(), TaIndiceHilos{}},
        {"sin hilos", mapa({{"v", 1}}), TaIndiceHilos{1, false, std::nullopt, {}}},
        {"hilos no es un mapa", mapa({{"v", 1}, {"hilos", "x"}}), TaIndiceHilos{1, false, std::nullopt, {}}},
        {"ordenado, tipos raros saltados, 3.0 es 3",
         mapa({{"v", 1.0},
               {"desbordado", false},
               {"construido", ts(kT0)},
               {"hilos", mapa({{"b", mapa({{"m2", hilo(2, 1)}, {"m1", hilo(3.0, "x")}})},
                               {"a", mapa({{"m2", hilo(5, 5)}, {"m1", hilo(7, 5)}, {"mx", "texto"}})},
                               {"c", "no es mapa"}})}}),
         TaIndiceHilos{
             1, false, fecha(kT0), {e("a", "m1", 7, 5), e("a", "m2", 5, 5), e("b", "m1", 3, 0), e("b", "m2", 2, 1)}}},
        {"versión 2 y desbordado", mapa({{"v", 2}, {"desbordado", true}, {"construido", "ayer"}}),
         TaIndiceHilos{2, true, std::nullopt, {}}},
        {"números imposibles", mapa({{"v", nan()}, {"hilos", mapa({{"a", mapa({{"m", hilo(inf(), nan())}})}})}}),
         TaIndiceHilos{0, false, std::nullopt, {e("a", "m", 0, 0)}}},
    };
    for (const auto &c : casos) {
        const std::optional<TaIndiceHilos> r = TaIndiceHilos::leer(c.datos);
        ASSERT_TRUE(r.has_value()) << c.nombre;
        EXPECT_EQ(*r, c.esperado) << c.nombre;
    }
}

// Only version 1 without overflow may be used. An unreadable version is read as 0, so it is
// refused as well.
TEST(TaIndiceHilos, Usable)
{
    const struct {
        qint64 v;
        bool desbordado;
        bool usable;
    } casos[] = {{1, false, true}, {2, false, false}, {0, false, false}, {1, true, false}};
    // The extra parentheses keep the commas inside the braces from being taken as macro arguments.
    for (const auto &c : casos)
        EXPECT_EQ((TaIndiceHilos{c.v, c.desbordado, std::nullopt, {}}.usable()), c.usable) << c.v << c.desbordado;
}

// A thread counts when n is greater than visto: a/m1 (7 over 5), a/m3 (1 over 0) and b/m1 (6 over
// 5), so the total is 3. Equal or smaller does not count, and a chat with no unseen thread, like
// c, gets no entry in the map.
TEST(TaConteoHilos, Contar)
{
    const QList<TaEntradaHilo> entradas = {e("a", "m1", 7, 5), e("a", "m2", 5, 5), e("a", "m3", 1, 0),
                                           e("b", "m1", 6, 5), e("c", "m1", 2, 3)};
    const struct {
        const char *nombre;
        // Absent means no filter, whereas an empty set means that no chat is known and nothing
        // counts.
        std::optional<QSet<QString>> chats;
        // Marks are keyed "chat/message". One silences its thread while it is under 120 seconds
        // old and its n is at least the thread's. A mark of 6 covers b/m1, which has 6, but not
        // a/m1, which has 7.
        TaApuntesHilos apuntes;
        TaConteoHilos esperado;
    } casos[] = {
        {"todos", std::nullopt, {}, {3, {{"a", 2}, {"b", 1}}}},
        {"solo chats conocidos", QSet<QString>{"b", "c"}, {}, {1, {{"b", 1}}}},
        {"ningún chat conocido", QSet<QString>{}, {}, {0, {}}},
        {"apunte de hace 30 s que cubre n", std::nullopt, {{"b/m1", {6, kAhora.addSecs(-30)}}}, {2, {{"a", 2}}}},
        {"apunte con n menor: llegó otra respuesta",
         std::nullopt,
         {{"a/m1", {6, kAhora.addSecs(-30)}}},
         {3, {{"a", 2}, {"b", 1}}}},
        {"apunte de hace 150 s no cuenta",
         std::nullopt,
         {{"b/m1", {6, kAhora.addSecs(-150)}}},
         {3, {{"a", 2}, {"b", 1}}}},
        {"apunte de justo 120 s no cuenta",
         std::nullopt,
         {{"b/m1", {9, kAhora.addSecs(-120)}}},
         {3, {{"a", 2}, {"b", 1}}}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaConteoHilos::contar(entradas, c.chats, c.apuntes, kAhora), c.esperado) << c.nombre;
}

// A mark stays only while it still adds something: the index shows the thread unseen with no newer
// replies, or does not list it yet. It goes when the index shows the thread seen (6 of 6), when n
// has passed the mark (7 over 6), or when it is too old.
TEST(TaConteoHilos, Podar)
{
    TaIndiceHilos indice{1, false, std::nullopt, {e("a", "visto", 6, 6), e("a", "nuevo", 7, 5), e("a", "igual", 6, 5)}};
    const QDateTime hace30 = kAhora.addSecs(-30);
    const struct {
        const char *nombre;
        const char *clave;
        TaApunteHilo apunte;
        bool queda;
    } casos[] = {
        {"sigue sin verse y sin respuestas nuevas", "a/igual", {6, hace30}, true},
        {"no está en el índice", "z/m", {1, hace30}, true},
        {"el índice ya lo da por visto", "a/visto", {6, hace30}, false},
        {"llegaron respuestas después", "a/nuevo", {6, hace30}, false},
        {"demasiado viejo", "a/igual", {6, kAhora.addSecs(-150)}, false},
    };
    for (const auto &c : casos) {
        const TaApuntesHilos r = TaConteoHilos::podar({{c.clave, c.apunte}}, indice, kAhora);
        EXPECT_EQ(r.contains(c.clave), c.queda) << c.nombre;
    }
    EXPECT_TRUE(TaConteoHilos::podar({}, indice, kAhora).isEmpty());
}

TEST(TaHilosVistosAhora, ApuntesPorPersonaYEmpresa)
{
    RelojFalso reloj(kAhora);
    TaHilosVistosAhora marcas(reloj);
    int cambios = 0;
    QObject::connect(&marcas, &TaHilosVistosAhora::cambio, [&] { ++cambios; });

    // Any empty id: nothing.
    const char *vacios[][4] = {{"", "u", "c", "m"}, {"e", "", "c", "m"}, {"e", "u", "", "m"}, {"e", "u", "c", ""}};
    // Each row leaves one of the four ids empty, and any one of them is enough for the call to
    // store nothing and emit no signal.
    for (const auto &v : vacios)
        marcas.apuntar(v[0], v[1], v[2], v[3], 3);
    EXPECT_TRUE(marcas.porPersona().isEmpty());
    EXPECT_EQ(cambios, 0);

    marcas.apuntar("A", "u", "c", "m", 6);
    EXPECT_EQ(cambios, 1);
    EXPECT_EQ(marcas.apuntes("A", "u").value("c/m"), (TaApunteHilo{6, kAhora}));
    EXPECT_TRUE(marcas.apuntes("B", "u").isEmpty());
    // The outer key is person first and company second, the reverse of the argument order.
    EXPECT_TRUE(marcas.porPersona().contains("u|A"));

    // The same user in company B still counts the thread with the same ids.
    const QList<TaEntradaHilo> entradas = {e("c", "m", 6, 5)};
    // The mark of 6 covers the thread's 6 in company A, so nothing is left to count there.
    EXPECT_EQ(TaConteoHilos::contar(entradas, std::nullopt, marcas.apuntes("A", "u"), reloj.ahora()).total, 0);
    EXPECT_EQ(TaConteoHilos::contar(entradas, std::nullopt, marcas.apuntes("B", "u"), reloj.ahora()).total, 1);

    // A later mark replaces the earlier one.
    reloj.avanzar(10'000);
    marcas.apuntar("A", "u", "c", "m", 7);
    EXPECT_EQ(marcas.apuntes("A", "u").value("c/m"), (TaApunteHilo{7, reloj.ahora()}));

    // Pruning against an index that shows the thread seen drops it and leaves an empty map.
    cambios = 0;
    // The index still shows 7 replies with 5 seen, and the mark holds 7, so the mark is still
    // needed.
    const TaIndiceHilos aunNo{1, false, std::nullopt, {e("c", "m", 7, 5)}};
    marcas.podar("A", "u", aunNo, reloj.ahora());
    EXPECT_EQ(cambios, 0); // nothing to drop: no change
    const TaIndiceHilos visto{1, false, std::nullopt, {e("c", "m", 7, 7)}};
    marcas.podar("A", "u", visto, reloj.ahora());
    EXPECT_EQ(cambios, 1);
    // The person's key remains with an empty map after its last mark is pruned. Code that asks
    // whether there are marks has to look inside it.
    EXPECT_TRUE(marcas.porPersona().contains("u|A"));
    EXPECT_TRUE(marcas.apuntes("A", "u").isEmpty());
    // Pruning a company that never had marks does not emit a change.
    marcas.podar("Z", "u", visto, reloj.ahora());
    EXPECT_EQ(cambios, 1);
}
