/*
 * Exercises the outbox template with a minimal message type: entries are noted under an id, move
 * between sending and failed, and leave when discarded, released or finished. The tests reach into
 * the outbox's public fields both to force a starting state and to read the outcome, including the
 * order counter. Merging the outbox into a message list goes through a helper that supplies the
 * two callbacks the template needs, one giving an item's id and one returning the item stamped
 * with a delivery state.
 */
#include "model/mensajes/TaBuzonSalida.h"

#include "Impresion.h"

#include <gtest/gtest.h>

namespace {

// An item built from an id alone counts as confirmed, like one that came in a list; the merge
// stamps its own state on outbox entries. The defaulted equality covers all three fields, so whole
// lists can be compared.
struct Item {
    QString id;
    QString texto;
    TaEstadoEnvio envio = TaEstadoEnvio::confirmado;
    friend bool operator==(const Item &, const Item &) = default;
};

using Buzon = TaBuzonSalida<Item>;

QList<Item> fusionar(const Buzon &b, const QList<Item> &lista)
{
    return b.fusionar(lista, [](const Item &i) { return i.id; },
                      [](Item i, TaEstadoEnvio e) { i.envio = e; return i; });
}

// Flattens each item to "id:state", so a single comparison covers membership, order and state. The
// expected strings rely on the numeric values of the enum: 0 confirmed, 1 sending, 2 failed.
QStringList ids(const QList<Item> &l)
{
    QStringList r;
    for (const Item &i : l)
        r << i.id + QLatin1Char(':') + QString::number(int(i.envio));
    return r;
}

} // namespace

TEST(TaBuzonSalida, AnotarDosVecesConservaLaPrimera)
{
    Buzon b;
    b.anotar("m1", {"m1", "primero"});
    b.anotar("m1", {"m1", "segundo"});
    ASSERT_EQ(b.envios.size(), 1);
    EXPECT_EQ(b.envios["m1"].mensaje.texto, "primero");
    // The repeated call must not use up a number either: the entry keeps 0 and the counter stays
    // at 1.
    EXPECT_EQ(b.envios["m1"].orden, 0);
    EXPECT_EQ(b.envios["m1"].estado, TaEstadoEnvio::enviando);
    EXPECT_EQ(b.siguiente, 1);
}

TEST(TaBuzonSalida, LosNumerosDeOrdenSoloCrecen)
{
    Buzon b;
    b.anotar("a", {"a"});
    b.anotar("b", {"b"});
    b.anotar("c", {"c"});
    // Leaves two entries, numbered 0 and 2. A number taken from the size would give "d" the 2 that
    // "c" already holds; the counter gives it 3.
    b.soltarConfirmados({"b"});
    b.anotar("d", {"d"});
    EXPECT_EQ(b.envios["d"].orden, 3);
    EXPECT_EQ(b.siguiente, 4);
}

TEST(TaBuzonSalida, TransicionesDeEstado)
{
    // Each row starts from one entry "m" in the given state (or none) and
    // applies one operation.
    enum class Op { descartar, reintentar, soltar, fallar, terminar };
    const struct {
        const char *nombre;
        std::optional<TaEstadoEnvio> antes;
        Op op;
        std::optional<TaEstadoEnvio> despues;   // none: the entry is gone
        bool devuelveId;
    } casos[] = {
        {"descartar enviando no hace nada", TaEstadoEnvio::enviando, Op::descartar, TaEstadoEnvio::enviando, false},
        {"descartar fallido lo quita", TaEstadoEnvio::fallido, Op::descartar, std::nullopt, false},
        {"descartar ausente", std::nullopt, Op::descartar, std::nullopt, false},
        {"reintentar fallido", TaEstadoEnvio::fallido, Op::reintentar, TaEstadoEnvio::enviando, true},
        {"reintentar enviando", TaEstadoEnvio::enviando, Op::reintentar, TaEstadoEnvio::enviando, false},
        {"reintentar ausente", std::nullopt, Op::reintentar, std::nullopt, false},
        {"soltar fallido", TaEstadoEnvio::fallido, Op::soltar, std::nullopt, false},
        {"soltar enviando", TaEstadoEnvio::enviando, Op::soltar, std::nullopt, false},
        {"fallar enviando", TaEstadoEnvio::enviando, Op::fallar, TaEstadoEnvio::fallido, false},
        {"fallar ausente", std::nullopt, Op::fallar, std::nullopt, false},
        {"terminar enviando", TaEstadoEnvio::enviando, Op::terminar, std::nullopt, false},
    };
    for (const auto &c : casos) {
        Buzon b;
        // A bystander present in every row: whatever the operation does to "m", this entry has to
        // survive it.
        b.anotar("otro", {"otro"});
        if (c.antes) {
            b.anotar("m", {"m"});
            // A newly noted entry is in the sending state, so any other starting state is written
            // straight into it.
            b.envios["m"].estado = *c.antes;
        }
        // Read after the setup, so it is 1 when "m" is absent and 2 otherwise. No operation may
        // move it, not even a retry, which keeps the entry's place.
        const qint64 siguiente = b.siguiente;
        // Stays empty for every operation but the retry, which lets one check below serve all
        // rows.
        std::optional<QString> devuelto;
        switch (c.op) {
        case Op::descartar: b.descartar("m"); break;
        case Op::reintentar: devuelto = b.reintentar("m"); break;
        // The second id was never noted; releasing it must be harmless.
        case Op::soltar: b.soltarConfirmados({"m", "nunca-anotado"}); break;
        case Op::fallar: b.fallar("m"); break;
        case Op::terminar: b.terminar("m"); break;
        }
        if (c.despues) {
            // Has to stop the test before the next line, because indexing a non-const Qt container
            // with a missing key inserts a default entry.
            ASSERT_TRUE(b.envios.contains("m")) << c.nombre;
            EXPECT_EQ(b.envios["m"].estado, *c.despues) << c.nombre;
        } else {
            EXPECT_FALSE(b.envios.contains("m")) << c.nombre;
        }
        EXPECT_EQ(devuelto.has_value(), c.devuelveId) << c.nombre;
        if (devuelto) {
            EXPECT_EQ(*devuelto, "m") << c.nombre;
        }
        EXPECT_TRUE(b.envios.contains("otro")) << c.nombre;
        EXPECT_EQ(b.siguiente, siguiente) << c.nombre;
    }
}

TEST(TaBuzonSalida, FusionarAnadePendientesEnOrdenDeRegistro)
{
    Buzon b;
    // Noted as z, a, m, so registration order differs from alphabetical order and the expected "z"
    // before "a" can only come from the order numbers.
    b.anotar("z", {"z"});
    b.anotar("a", {"a"});
    b.anotar("m", {"m"});
    b.fallar("a");
    const QList<Item> lista = {{"x", "", TaEstadoEnvio::confirmado}, {"m", "del servidor", TaEstadoEnvio::confirmado}};
    const QList<Item> r = fusionar(b, lista);
    // "m" is already listed: the list's own copy stands, no duplicate.
    EXPECT_EQ(ids(r), (QStringList{"x:0", "m:0", "z:1", "a:2"}));
    EXPECT_EQ(r[1].texto, "del servidor");
    // The outbox itself is unchanged.
    EXPECT_EQ(b.envios.size(), 3);
}

TEST(TaBuzonSalida, FusionarConBuzonVacioDevuelveLaLista)
{
    Buzon b;
    const QList<Item> lista = {{"x"}, {"y"}};
    EXPECT_EQ(fusionar(b, lista), lista);
    EXPECT_EQ(fusionar(b, {}), QList<Item>());
}
