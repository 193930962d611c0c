/*
 * Checks what a mutation does to a document: replacing, merging, updating, deleting, the field
 * transforms, server timestamps that are still pending, and the inputs that must be refused. Most
 * tests apply a mutation to the shared base document through a helper that returns the resulting
 * fields, and compare them with the expected value. The two write contexts select between a
 * service write, which fills in its time at once, and a local write, which leaves server
 * timestamps pending until they are resolved. Applying returns a new result, so the constant base
 * can be reused throughout.
 */
#include "Fixtures.h"

#include "platform/db/Mutation.h"
#include "platform/db/ServerTimestamp.h"

#include <gtest/gtest.h>

#include <limits>

using namespace db;
using namespace dbtest;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// The flag marks a local write. With false, server timestamps become the context's time, here 500
// s and 7 ns; with true, they stay pending and that time is just the estimate.
const WriteContext kServidor{ts(500, 7), false};
const WriteContext kLocal{ts(400), true};

// The details matter to the tables below: "lista" holds 1 twice to show that removal takes out
// both, "leido" has an entry that merges must keep, and the times differ from those of the
// contexts.
const Document kBase(ruta("c/d"), Value::map({{"n", 5}, {"x", 1.5}, {"txt", "hola"}, {"lista", Value::array({1, "a", 1})},
                                               {"leido", Value::map({{"u1", ts(1)}})}}),
                     ts(100), ts(200));

// Applies the mutation and returns the resulting fields. After an error or a deletion it returns a
// marker text instead, so the caller's comparison fails readably; ok() is tested first because *r
// needs a successful result.
Value campos(const Mutation &m, const std::optional<Document> &base = kBase, const WriteContext &ctx = kServidor)
{
    auto r = m.apply(base, ctx);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.ok() && *r ? (*r)->fields() : Value("<sin documento>");
}

} // namespace

TEST(Mutacion, SetMergeUpdateDelete)
{
    const Path d = ruta("c/d");
    // Sets merge against update on the same map field: merging {u2: true} into "leido" keeps u1,
    // while updating "leido" with {u9: 1} drops it. Expected values are derived from the base, so
    // untouched fields are checked too.
    const struct {
        const char *nombre;
        Mutation m;
        Value esperado;
    } casos[] = {
        {"set reemplaza", Mutation::set(d, Value::map({{"a", 1}})), Value::map({{"a", 1}})},
        {"merge conserva lo demás", Mutation::merge(d, Value::map({{"n", 6}, {"leido", Value::map({{"u2", true}})}})),
         kBase.fields().with(FieldPath{"n"}, 6).with(FieldPath{"leido", "u2"}, true)},
        {"update con ruta de campo", Mutation::update(d, {{FieldPath{"leido", "u.3"}, Value(true)}}).value(),
         kBase.fields().with(FieldPath{"leido", "u.3"}, true)},
        {"update con mapa reemplaza el campo", Mutation::update(d, {{FieldPath{"leido"}, Value::map({{"u9", 1}})}}).value(),
         kBase.fields().with(FieldPath{"leido"}, Value::map({{"u9", 1}}))},
        {"null explícito", Mutation::update(d, {{FieldPath{"txt"}, Value()}}).value(), kBase.fields().with(FieldPath{"txt"}, Value())},
        {"update bajo un escalar lo vuelve mapa", Mutation::update(d, {{FieldPath{"txt", "a"}, Value(1)}}).value(),
         kBase.fields().with(FieldPath{"txt"}, Value::map({{"a", 1}}))},
    };
    for (const auto &c : casos)
        EXPECT_EQ(campos(c.m), c.esperado) << c.nombre << ": " << campos(c.m).debugString();

    // Deletion succeeds with an empty optional. Success and the presence of a document are
    // therefore two separate checks, and deleting a missing document is no error.
    const auto borrado = Mutation::deleteDocument(d).apply(kBase, kServidor);
    ASSERT_TRUE(borrado.ok());
    EXPECT_FALSE(borrado->has_value());
    EXPECT_TRUE(Mutation::deleteDocument(d).apply(std::nullopt, kServidor).ok());
}

TEST(Mutacion, UpdateDeUnDocumentoQueNoExisteEsNotFound)
{
    const auto r = Mutation::update(ruta("c/nada"), {{FieldPath{"a"}, Value(1)}}).value().apply(std::nullopt, kServidor);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code(), Code::NotFound);
    EXPECT_EQ(r.error().codeNumber(), 5);
    EXPECT_FALSE(r.error().message().empty());
    // A merge creates it instead.
    EXPECT_EQ(campos(Mutation::merge(ruta("c/nada"), Value::map({{"a", 1}})), std::nullopt), Value::map({{"a", 1}}));
}

TEST(Mutacion, Transformaciones)
{
    const Path d = ruta("c/d");
    // The union case starts from [1, "a", 1] and adds "a", 2, 2 and 1.0: "a" is already there, 2
    // goes in once, and 1.0 goes in because it is not the integer 1. The old duplicate 1 stays.
    // Integer sums stop at the limits instead of wrapping: 5 + kMax gives kMax, and -1 + kMin
    // gives kMin.
    const struct {
        const char *nombre;
        FieldPath campo;
        FieldValue op;
        std::optional<Document> base;
        Value esperado;
    } casos[] = {
        {"entero + entero", FieldPath{"n"}, FieldValue::increment(std::int64_t{3}), kBase, Value(8)},
        {"entero + double", FieldPath{"n"}, FieldValue::increment(0.5), kBase, Value(5.5)},
        {"double + entero", FieldPath{"x"}, FieldValue::increment(std::int64_t{1}), kBase, Value(2.5)},
        {"negativo", FieldPath{"n"}, FieldValue::increment(std::int64_t{-6}), kBase, Value(-1)},
        {"texto cuenta como 0", FieldPath{"txt"}, FieldValue::increment(std::int64_t{2}), kBase, Value(2)},
        {"ausente cuenta como 0", FieldPath{"hilo"}, FieldValue::increment(std::int64_t{1}), kBase, Value(1)},
        {"anidado con punto", FieldPath{"hiloVistoN", "u.1"}, FieldValue::increment(std::int64_t{1}), kBase, Value(1)},
        {"satura arriba", FieldPath{"n"}, FieldValue::increment(kMax), kBase, Value(kMax)},
        {"satura abajo", FieldPath{"n"}, FieldValue::increment(kMin), std::optional(kBase.withFields(Value::map({{"n", -1}}))), Value(kMin)},
        {"union añade lo nuevo una vez", FieldPath{"lista"}, FieldValue::arrayUnion({"a", 2, 2, 1.0}), kBase,
         Value::array({1, "a", 1, 2, 1.0})},
        {"union sobre no-lista", FieldPath{"txt"}, FieldValue::arrayUnion({"u1"}), kBase, Value::array({"u1"})},
        {"remove quita todas las copias", FieldPath{"lista"}, FieldValue::arrayRemove({1}), kBase, Value::array({"a"})},
        {"remove estricto con tipos", FieldPath{"lista"}, FieldValue::arrayRemove({1.0}), kBase, Value::array({1, "a", 1})},
        {"remove sobre no-lista", FieldPath{"n"}, FieldValue::arrayRemove({1}), kBase, Value(Array{})},
        {"hora del servidor", FieldPath{"ts"}, FieldValue::serverTimestamp(), kBase, Value(ts(500, 7))},
        {"sobre documento nuevo", FieldPath{"n"}, FieldValue::increment(std::int64_t{1}), std::nullopt, Value(1)},
    };
    for (const auto &c : casos) {
        // An empty merge is a neutral carrier: it changes no field itself and, unlike an update,
        // also works without a base, which the last case needs.
        const Mutation m = Mutation::merge(d, Value::emptyMap()).withTransform(c.campo, c.op);
        const Value v = campos(m, c.base);
        // get() returns null for an absent field, so the ASSERT must come before the dereference.
        const Value *got = v.get(c.campo);
        ASSERT_NE(got, nullptr) << c.nombre;
        EXPECT_EQ(*got, c.esperado) << c.nombre << ": " << got->debugString();
    }
}

TEST(Mutacion, HoraDelServidorPendienteSeLeeDeTresManeras)
{
    // "leido.u1" already has a value in the base and "nuevo" has none, which is what separates the
    // results of the Previous mode below.
    const Mutation m = Mutation::merge(ruta("c/d"), Value::emptyMap())
                           .withTransform(FieldPath{"leido", "u1"}, FieldValue::serverTimestamp())
                           .withTransform(FieldPath{"nuevo"}, FieldValue::serverTimestamp());
    const auto local = m.apply(kBase, kLocal);
    ASSERT_TRUE(local.ok() && local->has_value());
    const Document &d = **local;
    EXPECT_EQ(d.updateTime(), kBase.updateTime());   // a local write does not stamp the document
    EXPECT_TRUE(hasPendingServerTimestamps(d.fields()));
    // For the same pending fields, None reads null, Estimate reads the local write's time (400),
    // and Previous reads the old value, or null where there was none.
    const struct {
        ServerTimestampBehavior modo;
        Value leido, nuevo;
    } casos[] = {
        {ServerTimestampBehavior::None, Value(), Value()},
        {ServerTimestampBehavior::Estimate, Value(ts(400)), Value(ts(400))},
        {ServerTimestampBehavior::Previous, Value(ts(1)), Value()},
    };
    for (const auto &c : casos) {
        const Value r = resolveServerTimestamps(d.fields(), c.modo);
        EXPECT_EQ(*r.get(FieldPath{"leido", "u1"}), c.leido) << static_cast<int>(c.modo);
        EXPECT_EQ(*r.get(FieldPath{"nuevo"}), c.nuevo) << static_cast<int>(c.modo);
        EXPECT_EQ(*r.get(FieldPath{"n"}), Value(5));
        // Whatever the mode, resolving must leave no pending mark behind.
        EXPECT_FALSE(hasPendingServerTimestamps(r));
    }
    // A second pending write keeps the value from before the first.
    const auto otra = m.apply(d, WriteContext{ts(450), true});
    ASSERT_TRUE(otra.ok());
    EXPECT_EQ(resolveServerTimestamps((*otra)->fields(), ServerTimestampBehavior::Previous).get(FieldPath{"leido", "u1"})->timestampValue(), ts(1));
    EXPECT_EQ(resolveServerTimestamps((*otra)->fields(), ServerTimestampBehavior::Estimate).get(FieldPath{"leido", "u1"})->timestampValue(), ts(450));
    // The service stamps the document's times.
    const auto servidor = m.apply(kBase, kServidor);
    // An existing document keeps its creation time and takes the write's time as its update time;
    // a new one takes the write's time for its creation.
    EXPECT_EQ((*servidor)->createTime(), ts(100));
    EXPECT_EQ((*servidor)->updateTime(), ts(500, 7));
    EXPECT_EQ(Mutation::set(ruta("c/n"), Value::emptyMap()).apply(std::nullopt, kServidor).value()->createTime(), ts(500, 7));
}

TEST(MutacionEntradas, ValoresBorradosYTransformaciones)
{
    const Path d = ruta("c/d");
    // Plain values, a deletion and transforms go in one list. The update must leave the sibling
    // "u1" alone when it writes "u.2", whose dot belongs to the name.
    const auto update = Mutation::update(d, {{FieldPath{"leido", "u.2"}, FieldValue::serverTimestamp()},
                                             {FieldPath{"txt"}, FieldValue::deleteField()},
                                             {FieldPath{"hilo"}, FieldValue::increment(std::int64_t{1})},
                                             {FieldPath{"titulo"}, "Nuevo"}});
    ASSERT_TRUE(update.ok()) << update.error().message();
    const Value v = campos(*update);
    EXPECT_EQ(v.get("txt"), nullptr);
    EXPECT_EQ(*v.get(FieldPath{"leido", "u.2"}), Value(ts(500, 7)));
    EXPECT_EQ(*v.get(FieldPath{"leido", "u1"}), Value(ts(1)));
    EXPECT_EQ(*v.get("hilo"), Value(1));
    EXPECT_EQ(*v.get("titulo"), Value("Nuevo"));

    // The final true asks for a merge, and that is what makes deleteField acceptable here; the
    // same marker in a plain set is refused in the next test.
    const auto merge = Mutation::set(d, {{FieldPath{"leido"}, Value::map({{"u2", true}})}, {FieldPath{"n"}, FieldValue::deleteField()}}, true);
    ASSERT_TRUE(merge.ok());
    const Value m = campos(*merge);
    EXPECT_EQ(*m.get("leido"), Value::map({{"u1", ts(1)}, {"u2", true}}));   // merged leaf by leaf
    EXPECT_EQ(m.get("n"), nullptr);

    // Without the merge flag the base fields disappear, and the path {"a", "b"} creates the map it
    // needs.
    const auto set = Mutation::set(d, {{FieldPath{"a", "b"}, 1}, {FieldPath{"ts"}, FieldValue::serverTimestamp()}});
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(campos(*set), Value::map({{"a", Value::map({{"b", 1}})}, {"ts", ts(500, 7)}}));
}

TEST(MutacionEntradas, RechazosSinEscribirNada)
{
    // Nests past the depth limit by itself, so it is too deep wherever a document places it.
    Value hondo = Value(1);
    for (int i = 0; i < kMaxDepth + 2; ++i)
        hondo = Value::array({hondo});
    const Path d = ruta("c/d");
    // These builders check their inputs and report through the Result, before there is any
    // mutation to apply. "a" together with "a.b" conflicts because the first would write the value
    // that contains the second.
    const struct {
        const char *nombre;
        Result<Mutation> r;
    } casos[] = {
        {"borrar campo en set", Mutation::set(d, {{FieldPath{"a"}, FieldValue::deleteField()}})},
        {"rutas en conflicto", Mutation::update(d, {{FieldPath{"a"}, 1}, {FieldPath{"a", "b"}, 2}})},
        {"ruta repetida", Mutation::update(d, {{FieldPath{"a"}, 1}, {FieldPath{"a"}, FieldValue::increment(std::int64_t{1})}})},
        {"segmento vacío", Mutation::update(d, {{FieldPath{"a", ""}, 1}})},
        {"ruta de id", Mutation::update(d, {{FieldPath::documentId(), 1}})},
        {"ruta de colección", Mutation::set(ruta("c"), FieldInputs{{FieldPath{"a"}, 1}})},
        {"demasiado anidado", Mutation::set(d, FieldInputs{{FieldPath{"a"}, hondo}})},
        {"timestamp inválido", Mutation::set(d, FieldInputs{{FieldPath{"a"}, Timestamp{1, 2'000'000'000}}})},
    };
    for (const auto &c : casos) {
        ASSERT_FALSE(c.r.ok()) << c.nombre;
        EXPECT_EQ(c.r.error().code(), Code::InvalidArgument) << c.nombre;
    }
    // These forms return a Mutation directly and so have no way to report a bad input; the problem
    // comes out when validate() is called.
    const Mutation malas[] = {
        Mutation::set(ruta("c"), Value::emptyMap()),
        Mutation::set(d, Value::map({{"a", hondo}})),
        Mutation::merge(d, Value::emptyMap()).withTransform(FieldPath{"a"}, FieldValue::deleteField()),
        Mutation::merge(d, Value::emptyMap()).withTransform(FieldPath{}, FieldValue::serverTimestamp()),
    };
    for (const auto &m : malas)
        EXPECT_FALSE(m.validate().ok()) << m.path().toString();
}
