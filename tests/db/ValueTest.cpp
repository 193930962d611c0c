/*
 * Pins down how Value orders, reads, edits and shares its data. Two notions of sameness run
 * through the tests: compare() gives one order over all the types and treats 1 and 1.0 as equal,
 * while == also tells their types apart. Later tests use == to check maps, so an integer turned
 * into a double would fail them. The editing tests keep a copy or the original beside the edited
 * value and look at it again afterwards, since a change leaking into shared data would show only
 * there.
 */
#include "platform/db/FieldPath.h"
#include "platform/db/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <limits>
#include <thread>

using namespace db;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Keeps only the sign, so the symmetry check below doesn't depend on the size of what compare()
// returns.
int sgn(int x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

} // namespace

// The rows chain the types as null, boolean, number, timestamp, string, array, map, with NaN below
// every other number, even minus infinity. Near 2^53 and 2^63 an integer must be compared with a
// double exactly: kMax - 1 converted to double would round to 2^63 and tie with the row's right
// side. Arrays and maps compare element by element, and a prefix comes first; in maps the key
// decides before the value, so {a: 9} is below {b: 1}.
TEST(ValorOrden, EntreTiposYDentroDeCadaTipo)
{
    // Each row is a < b (and b > a); rows name themselves through debugString.
    const std::pair<Value, Value> menores[] = {
        {Value(), Value(false)},
        {Value(false), Value(true)},
        {Value(true), Value(kNaN)},
        {Value(kNaN), Value(-kInf)},
        {Value(-kInf), Value(kMin)},
        {Value(kMin), Value(-1.5)},
        {Value(-1.5), Value(-1)},
        {Value(1), Value(1.5)},
        {Value(1.5), Value(2)},
        {Value(kMax), Value(kInf)},
        {Value(9007199254740992LL), Value(9007199254740993LL)},
        {Value(9007199254740992.0), Value(9007199254740993LL)},   // exact, not through double
        {Value(kMax - 1), Value(9223372036854775808.0)},
        {Value(kInf), Value(Timestamp{0, 0})},
        {Value(Timestamp{0, 5}), Value(Timestamp{1, 0})},
        {Value(Timestamp{-1, 999999999}), Value(Timestamp{0, 0})},
        {Value(Timestamp{Timestamp::kMaxSeconds, 0}), Value("")},
        {Value(""), Value("a")},
        {Value("a"), Value("b")},
        {Value("Z"), Value("a")},
        {Value("a"), Value("ab")},
        {Value("z"), Value("\xc3\xa1")},            // á: UTF-8 bytes above ASCII
        {Value("\xef\xbf\xbf"), Value("\xf0\x9f\x98\x80")},   // U+FFFF < U+1F600 in byte order
        {Value("zzz"), Value::array({})},
        {Value::array({}), Value::array({Value()})},
        {Value::array({1, 2}), Value::array({1, 3})},
        {Value::array({1, 2}), Value::array({1, 2, 0})},
        {Value::array({2}), Value::array({"a"})},
        {Value::array({Value::map({})}), Value::emptyMap()},
        {Value::emptyMap(), Value::map({{"a", 1}})},
        {Value::map({{"a", 1}}), Value::map({{"a", 2}})},
        {Value::map({{"a", 9}}), Value::map({{"b", 1}})},
        {Value::map({{"a", 1}}), Value::map({{"a", 1}, {"b", 0}})},
    };
    for (const auto &[a, b] : menores) {
        EXPECT_EQ(Value::compare(a, b), -1) << a.debugString() << " < " << b.debugString();
        EXPECT_EQ(Value::compare(b, a), 1) << b.debugString() << " > " << a.debugString();
        EXPECT_EQ(Value::compare(a, a), 0) << a.debugString();
    }
}

// Equal in order doesn't mean identical: 0.0 and -0.0 compare as 0 yet differ under ==, and a
// number inside an array or map carries the same distinction outwards. NaN is the reverse of the
// usual floating-point rule: it equals itself, whatever its sign.
TEST(ValorOrden, IgualesPorValorPeroDistintosPorTipo)
{
    const struct {
        Value a, b;
        bool identicos;
    } casos[] = {
        {Value(1), Value(1.0), false},
        {Value(0.0), Value(-0.0), false},
        {Value(kNaN), Value(-kNaN), true},
        {Value(kMin), Value(-9223372036854775808.0), false},
        {Value::array({1}), Value::array({1.0}), false},
        {Value::map({{"x", 2}}), Value::map({{"x", 2.0}}), false},
        {Value("á"), Value(std::string("á")), true},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(Value::compare(c.a, c.b), 0) << c.a.debugString() << " vs " << c.b.debugString();
        EXPECT_EQ(c.a == c.b, c.identicos) << c.a.debugString() << " vs " << c.b.debugString();
        // Equal hashes are required only of identical values; 1 and 1.0 may hash differently
        // although they compare as 0.
        if (c.identicos) {
            EXPECT_EQ(c.a.hash(), c.b.hash()) << c.a.debugString();
        }
    }
}

TEST(ValorOrden, EsTransitivoSobreUnaMuestraMezclada)
{
    // Mixes values that tie across types, such as 1 with 1.0 and 0 with -0.0, with others that
    // nearly do: the literal 9223372036854775807.0 rounds to 2^63, one above kMax. Ties handled
    // through rounding are where an order stops being transitive.
    const Value muestra[] = {Value(), Value(true), Value(false), Value(kNaN), Value(-kInf), Value(kInf), Value(kMin),
                             Value(kMax), Value(-0.0), Value(0), Value(0.5), Value(1), Value(1.0),
                             Value(9223372036854775807.0), Value(Timestamp{3, 1}), Value("a"), Value(""),
                             Value::array({1}), Value::array({1.0, "x"}), Value::map({{"k", Value()}}), Value::emptyMap()};
    for (const auto &a : muestra)
        for (const auto &b : muestra) {
            EXPECT_EQ(sgn(Value::compare(a, b)), -sgn(Value::compare(b, a))) << a.debugString() << " " << b.debugString();
            // Uses <= and not <, so chains through a tie count too: from 0.5 <= 1 and 1 <= 1.0
            // must follow 0.5 <= 1.0.
            for (const auto &c : muestra)
                if (Value::compare(a, b) <= 0 && Value::compare(b, c) <= 0) {
                    EXPECT_LE(Value::compare(a, c), 0) << a.debugString() << " " << b.debugString() << " " << c.debugString();
                }
        }
}

TEST(ValorAcceso, ElTipoEquivocadoDaElNeutro)
{
    const Value texto("hola");
    EXPECT_FALSE(texto.boolValue());
    EXPECT_EQ(texto.integerValue(), 0);
    EXPECT_EQ(texto.doubleValue(), 0.0);
    EXPECT_EQ(texto.timestampValue(), Timestamp{});
    EXPECT_TRUE(texto.arrayValue().empty());
    EXPECT_TRUE(texto.mapValue().empty());
    // A null pointer, not a null Value: callers must check it before reading through it.
    EXPECT_EQ(texto.get("x"), nullptr);
    EXPECT_EQ(Value(3).stringValue(), "");
    EXPECT_EQ(Value(3).doubleValue(), 0.0);   // an integer is not a double
    EXPECT_EQ(Value(3).numberValue(), 3.0);
    EXPECT_EQ(Value(2.5).integerValue(), 0);
}

TEST(ValorAcceso, EnteroDesdeCualquierNumero)
{
    // Doubles are cut towards zero, so -7.9 gives -7 and not -8. The fallback -1 comes back for
    // NaN, infinities, non-numbers and doubles outside 64 bits, such as 1e19. -2^63 is exactly
    // representable and still fits, so it must give kMin and not the fallback.
    const struct {
        Value v;
        std::int64_t esperado;
    } casos[] = {
        {Value(7), 7},        {Value(7.9), 7},   {Value(-7.9), -7},   {Value(kNaN), -1},
        {Value(kInf), -1},    {Value(1e19), -1}, {Value(-1e19), -1},  {Value(-9223372036854775808.0), kMin},
        {Value("7"), -1},     {Value(), -1},     {Value(kMax), kMax},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.v.integerOr(-1), c.esperado) << c.v.debugString();
    // An unsigned number too large for the signed type is clamped to kMax; plain conversion would
    // turn this one into -1.
    EXPECT_EQ(Value(18446744073709551615ULL).integerValue(), kMax);
}

TEST(ValorMapa, ClavesOrdenadasYLaUltimaGana)
{
    // Five entries give four keys: the second "b" replaces the first, leaving 3. Keys are sorted
    // by bytes, so "Z" (0x5A) comes before "a" (0x61) and ñ, which starts with 0xC3, goes last.
    const Value m(MapEntries{{"b", 1}, {"a", 2}, {"b", 3}, {"\xc3\xb1", 4}, {"Z", 5}});
    ASSERT_EQ(m.size(), 4u);
    std::vector<std::string> claves;
    for (const auto &e : m.mapValue())
        claves.push_back(e.first);
    EXPECT_EQ(claves, (std::vector<std::string>{"Z", "a", "b", "\xc3\xb1"}));
    EXPECT_EQ(m.get("b")->integerValue(), 3);
    EXPECT_EQ(Value(std::map<std::string, Value>{{"x", 1}}), Value::map({{"x", 1}}));
}

TEST(ValorMapa, CadaClaveSeEncuentraYNingunaOtra)
{
    // Keys sharing first bytes or not, an empty key, bytes past 0x7F (ordered unsigned).
    const char *claves[] = {"", "a", "ab", "abc", "b", "ba", "venceTs", "ventana", "vistoPor", "Z", "\x7f", "\xc3\xa1", "\xc3\xb1", "\xff"};
    MapEntries e;
    // Each value is its key's position in the list, so a lookup that lands on a neighbouring key
    // is caught by its number.
    for (std::size_t i = 0; i < std::size(claves); ++i)
        e.emplace_back(claves[i], Value(static_cast<int>(i)));
    const Value m(std::move(e));
    for (std::size_t i = 0; i < std::size(claves); ++i) {
        const Value *v = m.get(claves[i]);
        ASSERT_NE(v, nullptr) << claves[i];
        EXPECT_EQ(v->integerValue(), static_cast<std::int64_t>(i)) << claves[i];
    }
    // Near misses: beginnings of real keys ("vence" of "venceTs"), a real key with more after it
    // ("abcd"), and bytes that fall between two keys, as \xc3\xa2 does between á and ñ.
    for (const char *otra : {"aa", "abcd", "bb", "c", "v", "vence", "\xc3", "\xc3\xa2", "\xfe", "z"})
        EXPECT_EQ(m.get(otra), nullptr) << otra;
}

TEST(ValorMapa, WithYWithoutNoTocanElOriginal)
{
    const Value base = Value::map({{"a", 1}, {"leido", Value::map({{"u1", true}})}});
    // Each path element is one literal key, so "u.2" is a single key with a dot in it, not two
    // levels. Writing below a scalar replaces it with a map, but removing below one changes
    // nothing. Removing the last key leaves its parent as an empty map.
    const struct {
        const char *nombre;
        Value resultado;
        Value esperado;
    } casos[] = {
        {"cambia hoja", base.with(FieldPath{"a"}, 2), Value::map({{"a", 2}, {"leido", Value::map({{"u1", true}})}})},
        {"añade anidado", base.with(FieldPath{"leido", "u.2"}, false),
         Value::map({{"a", 1}, {"leido", Value::map({{"u1", true}, {"u.2", false}})}})},
        {"sobre no-mapa", base.with(FieldPath{"a", "b"}, 1), Value::map({{"a", Value::map({{"b", 1}})}, {"leido", Value::map({{"u1", true}})}})},
        {"crea rama", Value().with(FieldPath{"x", "y"}, 1), Value::map({{"x", Value::map({{"y", 1}})}})},
        {"quita hoja", base.without(FieldPath{"leido", "u1"}), Value::map({{"a", 1}, {"leido", Value::emptyMap()}})},
        {"quita ausente", base.without(FieldPath{"nada", "x"}), base},
        {"quita bajo escalar", base.without(FieldPath{"a", "x"}), base},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.resultado, c.esperado) << c.nombre << ": " << c.resultado.debugString();
    EXPECT_EQ(base, Value::map({{"a", 1}, {"leido", Value::map({{"u1", true}})}}));
}

// set() leaves what with() gives, and changes nothing another copy holds: not the map it was
// copied from, nor a branch shared with another value.
TEST(ValorMapa, SetDejaLoQueDariaWithSinTocarLasCopias)
{
    const Value base = Value::map({{"a", 1}, {"leido", Value::map({{"u1", true}})}});
    const struct {
        const char *nombre;
        Value inicio;
        FieldPath ruta;
        Value valor;
    } casos[] = {
        {"cambia hoja", base, FieldPath{"a"}, Value(2)},
        {"añade anidado", base, FieldPath{"leido", "u.2"}, Value(false)},
        {"sobre no-mapa", base, FieldPath{"a", "b"}, Value(1)},
        {"crea rama", Value(), FieldPath{"x", "y"}, Value(1)},
        {"sobre un texto", Value("texto"), FieldPath{"x"}, Value(1)},
        {"el mapa vacío compartido", Value::emptyMap(), FieldPath{"x"}, Value(1)},
    };
    for (const auto &c : casos) {
        // This second holder makes the data shared, so set() on v has to leave it alone.
        const Value copia = c.inicio;
        Value v = c.inicio;
        v.set(c.ruta, c.valor);
        EXPECT_EQ(v, c.inicio.with(c.ruta, c.valor)) << c.nombre << ": " << v.debugString();
        EXPECT_EQ(copia, c.inicio) << c.nombre;
    }
    EXPECT_EQ(base, Value::map({{"a", 1}, {"leido", Value::map({{"u1", true}})}}));
    // The last row wrote to a copy of the empty map; a write reaching the common one would give
    // every later empty map a key.
    EXPECT_EQ(Value::emptyMap().size(), 0u);

    // A value held alone is changed in place, its shared branch copied before it changes.
    const Value rama = Value::map({{"u1", 1}});
    Value propio = Value::map({{"a", 1}, {"contadores", rama}});
    for (int i = 0; i < 1000; ++i)
        propio.set(FieldPath{"contadores", "u" + std::to_string(i)}, Value(i));
    // The branch starts with u1 and the loop writes u0 to u999, so u1 is overwritten and the count
    // is 1000, not 1001.
    EXPECT_EQ(propio.get(FieldPath{"contadores"})->size(), 1000u);
    EXPECT_EQ(*propio.get(FieldPath{"contadores", "u999"}), Value(999));
    EXPECT_EQ(rama, Value::map({{"u1", 1}}));
}

TEST(ValorCopia, CompartidoEntreHilos)
{
    // Four threads copy and drop the same value at once with no lock; they only read it, and that
    // is all this test covers.
    Value grande = Value::map({{"lista", Value::array({"a", "b", "c"})}});
    std::vector<std::thread> hilos;
    std::atomic<int> iguales{0};
    for (int h = 0; h < 4; ++h)
        hilos.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                Value copia = grande;
                if (copia.get("lista")->size() == 3)
                    iguales.fetch_add(1, std::memory_order_relaxed);
            }
        });
    // Joining comes before the count is read, which makes the relaxed increments enough, and
    // before the locals captured by reference go away.
    for (auto &t : hilos)
        t.join();
    EXPECT_EQ(iguales.load(), 40000);
    // The map and the array inside it each add a level; the strings add none.
    EXPECT_EQ(grande.depth(), 2);
}
