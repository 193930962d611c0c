/*
 * Checks that values and documents survive the binary and JSON encodings, that queries, writes,
 * transactions and errors survive JSON, and that damaged input is answered with an error instead
 * of a crash. Most tests encode something, decode it and compare with the original, then feed the
 * decoders truncated, malformed or randomly altered input. The sample list and the nesting builder
 * serve both the binary and the JSON tests, so a new sample is exercised in both. Random tests use
 * fixed seeds and count accepted inputs, so they fail if nothing gets through.
 */
#include "Fixtures.h"

#include "platform/db/Binary.h"
#include "platform/db/Json.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace db;
using namespace dbtest;

namespace {

// The round trip compares this sample with EXPECT_EQ, so Value equality has to hold between two
// NaNs, unlike the == of plain doubles.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Edge values for the encoders: both integer limits, negative zero, the smallest positive double,
// the timestamp bounds and empty containers. 9007199254740993.0 is 2^53 + 1, which a double cannot
// hold, so the sample is really 9007199254740992. The text with a zero byte passes its length,
// because a bare literal would end at "a". Maps whose keys start with "$" look like the tagged
// objects the JSON form uses, and must still come back as maps.
std::vector<Value> muestras()
{
    return {
        Value(),
        Value(true),
        Value(false),
        Value(0),
        Value(-1),
        Value(std::numeric_limits<std::int64_t>::max()),
        Value(std::numeric_limits<std::int64_t>::min()),
        Value(1.0),
        Value(-0.0),
        Value(0.1),
        Value(1e300),
        Value(5e-324),
        Value(kNaN),
        Value(kInf),
        Value(-kInf),
        Value(9007199254740993.0),
        Value(ts(0)),
        Value(ts(1718000000, 123456789)),
        Value(Timestamp{Timestamp::kMinSeconds, 0}),
        Value(Timestamp{Timestamp::kMaxSeconds, 999999999}),
        Value(""),
        Value("hola \xc3\xb1 \xf0\x9f\x98\x80 \"comillas\" \\ /"),
        Value(std::string("a\0b", 3)),
        Value(Array{}),
        Value::emptyMap(),
        Value::array({1, 1.0, "1", Value::array({Value()}), Value::map({{"a", 2}})}),
        Value::map({{"$timestamp", Value::array({1, 2})}}),
        Value::map({{"$map", 1}}),
        Value::map({{"$x", 1}, {"$y", 2}}),
        Value::map({{"", 1}, {"a.b", Value::map({{"c", ts(5)}})}, {"\xc3\xb1", Value(Array{})}}),
    };
}

// Wraps the number 1 in exactly `niveles` containers, so the depth limit can be met or passed by
// one.
Value anidado(int niveles)
{
    Value v(1);
    // Builds from the inside out, alternating both container kinds so that each counts towards the
    // depth: with 3 levels the result is {k: [{k: 1}]}.
    for (int i = 0; i < niveles; ++i)
        v = i % 2 ? Value::array({v}) : Value::map({{"k", v}});
    return v;
}

} // namespace

TEST(Codificacion, IdaYVueltaExacta)
{
    // The ASSERTs come before the results are dereferenced; a failed decode ends the test there
    // instead of reading a value that does not exist.
    for (const auto &v : muestras()) {
        const auto bin = decodeBinaryValue(encodeBinary(v));
        ASSERT_TRUE(bin.ok()) << v.debugString();
        EXPECT_EQ(*bin, v) << "binario " << v.debugString();
        // The type is compared separately, so an integer that came back as a double (1 against
        // 1.0) would be reported whatever equality says about the two.
        EXPECT_EQ(bin->type(), v.type()) << v.debugString();

        const std::string texto = toJsonText(v);
        const auto json = valueFromJsonText(texto);
        ASSERT_TRUE(json.ok()) << texto;
        EXPECT_EQ(*json, v) << "json " << texto;
        EXPECT_EQ(json->type(), v.type()) << texto;
    }
    // Exactly kMaxDepth levels must still be accepted in both forms; the malformed JSON test holds
    // the other side of the limit with one level more.
    const Value hondo = anidado(kMaxDepth);
    EXPECT_EQ(decodeBinaryValue(encodeBinary(hondo)).value(), hondo);
    EXPECT_EQ(valueFromJsonText(toJsonText(hondo)).value(), hondo);
}

TEST(Codificacion, DocumentoIdaYVuelta)
{
    // Holds 3 next to 3.0, and two times that differ in seconds and nanoseconds, so a lost number
    // type or swapped times would break the equality.
    const Document d(ruta("empresas/e1/chats/c1"), Value::map({{"titulo", "Hola"}, {"n", 3}, {"x", 3.0}, {"ts", ts(7, 8)}}), ts(1, 2),
                     ts(3, 4));
    EXPECT_EQ(decodeBinaryDocument(encodeBinary(d)).value(), d);
    EXPECT_EQ(documentFromJson(toJson(d)).value(), d);
    // Going through text as well catches what an in-memory JSON object would hide, such as 3.0
    // being printed as 3.
    EXPECT_EQ(documentFromJson(nlohmann::json::parse(dumpJson(toJson(d)))).value(), d);
}

// Decoded with the path it is stored under: the same document, taking that path when it is the
// encoded one (shared, not parsed again), the encoded path otherwise; damaged input fails as
// without it, and a collection's entry is no document even under a document's path.
TEST(Codificacion, DocumentoConLaRutaConocida)
{
    const Document d(ruta("empresas/e1/tareas/t1"), Value::map({{"titulo", "Hola"}, {"n", 3}}), ts(1, 2), ts(3, 4));
    const std::string bytes = encodeBinary(d);
    // `compartida` says whether the decoded document should hold the caller's path. The wrong
    // paths include a prefix of the right one and its parent collection, so a comparison that
    // stops early would be noticed.
    const struct {
        const char *nombre;
        const char *ruta;
        bool compartida;
    } casos[] = {
        {"la misma", "empresas/e1/tareas/t1", true},
        {"otro documento", "empresas/e1/tareas/t2", false},
        {"un prefijo", "empresas/e1/tareas/t", false},
        {"una colección", "empresas/e1/tareas", false},
    };
    for (const auto &c : casos) {
        const Path r = ruta(c.ruta);
        const Result<Document> leido = decodeBinaryDocument(bytes, r);
        ASSERT_TRUE(leido.ok()) << c.nombre;
        EXPECT_EQ(leido.value(), d) << c.nombre;
        // Compares addresses, not text: equal addresses mean both paths use the same stored
        // string. In the other cases the document equality above shows that the encoded path was
        // kept.
        EXPECT_EQ(&leido->path().toString() == &r.toString(), c.compartida) << c.nombre;
        // Tries each proper prefix, from the empty string to one byte short, since knowing the
        // path must not make the decoder accept less data.
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(decodeBinaryDocument(std::string_view(bytes).substr(0, n), r).ok()) << c.nombre << ", " << n;
    }
    // A single segment names a collection. The known path equals the encoded one here, so the
    // match alone must not be enough to accept it.
    const Path coleccion = ruta("c");
    EXPECT_FALSE(decodeBinaryDocument(encodeBinary(Document(coleccion, Value::emptyMap())), coleccion).ok());
}

// Documents decoded together share their short texts: the second document's state, creator and
// the creator inside its list (nested in an array and a map) are the first one's values, not
// copies. A text longer than the bound is not looked up. What is decoded equals what a decode
// alone gives.
TEST(Codificacion, LosTextosCortosSeCompartenEntreLosDocumentosDeUnaLectura)
{
    const std::string creador = "uid-ana-0123456789abcdef";   // past the string's inline buffer
    // One byte over the bound and, below, exactly at it, so that an off-by-one in the length check
    // shows up in one of the two.
    const std::string largo(TextosRepetidos::kMaxBytes + 1, 'x');
    const std::string justo(TextosRepetidos::kMaxBytes, 'y');
    // Hides the fixture of the same name. The two documents it makes differ just in id and title,
    // so the remaining texts are candidates for sharing.
    const auto doc = [&](const char *id, const char *titulo) {
        return Document(ruta(std::string("empresas/e1/tareas/") + id),
                        Value::map({{"estado", "Pendiente"}, {"creadorUid", creador}, {"titulo", titulo},
                                    {"responsables", Value::array({Value(creador)})},
                                    {"subtareas", Value::array({Value::map({{"id", "s0"}, {"texto", largo}})})},
                                    {"nota", justo}}),
                        ts(1, 0), ts(2, 0));
    };
    const Document a = doc("t1", "Llamar"), b = doc("t2", "Escribir");
    // The state that links the two decodes: texts met while reading the first document are found
    // again while reading the second, because both calls receive this same object.
    TextosRepetidos textos;
    const Result<Document> la = decodeBinaryDocument(encodeBinary(a), a.path(), textos);
    const Result<Document> lb = decodeBinaryDocument(encodeBinary(b), b.path(), textos);
    ASSERT_TRUE(la.ok() && lb.ok());
    EXPECT_EQ(la.value(), a);
    EXPECT_EQ(lb.value(), b);
    // Returns an address so that the checks below tell a shared string from an equal copy;
    // comparing contents would pass either way.
    const auto texto = [](const Value *v) { return &v->stringValue(); };   // where its bytes are
    const auto en = [](const Document &d, const char *campo) { return d.get(campo); };
    const auto enSubtarea = [](const Document &d, const char *campo) {
        return d.get("subtareas")->arrayValue()[0].get(campo);
    };
    EXPECT_EQ(texto(en(*la, "estado")), texto(en(*lb, "estado")));
    EXPECT_EQ(texto(en(*la, "creadorUid")), texto(en(*lb, "creadorUid")));
    // A top-level field of one document against a list element of the other: sharing goes by the
    // text itself, not by the field or the depth where it appears.
    EXPECT_EQ(texto(en(*la, "creadorUid")), texto(&en(*lb, "responsables")->arrayValue()[0]));
    EXPECT_EQ(texto(enSubtarea(*la, "id")), texto(enSubtarea(*lb, "id")));
    EXPECT_EQ(texto(en(*la, "nota")), texto(en(*lb, "nota")));   // at the bound: looked up
    EXPECT_NE(texto(enSubtarea(*la, "texto")), texto(enSubtarea(*lb, "texto")));   // past it
    // Past the bound the two strings are separate but must still be equal, so skipping the lookup
    // changes storage and not content.
    EXPECT_EQ(*enSubtarea(*la, "texto"), *enSubtarea(*lb, "texto"));

    // Decoded alone, nothing is shared.
    const Result<Document> sola = decodeBinaryDocument(encodeBinary(b), b.path());
    // `la` is still alive at this point, so its string's memory cannot have been reused, and a
    // different address really means a separate string.
    ASSERT_TRUE(sola.ok());
    EXPECT_EQ(sola.value(), b);
    EXPECT_NE(texto(en(*sola, "estado")), texto(en(*la, "estado")));
}

TEST(Codificacion, JsonMalformadoDaErrorClaro)
{
    // Unclosed brackets in such number would exhaust the stack of a recursive parser that did not
    // limit its depth.
    const std::string hondo(100000, '[');
    // Here the braces are balanced, so the text is well-formed JSON and depth is the reason left
    // to refuse it.
    const std::string hondoObjetos = [] {
        std::string s;
        for (int i = 0; i < 5000; ++i)
            s += "{\"a\":";
        return s + "1" + std::string(5000, '}');
    }();
    // Covers broken syntax, integers outside 64 signed bits, tagged objects with the wrong content
    // or an unknown tag, invalid UTF-8 and excess depth. The numbers sit right at the edge:
    // 9223372036854775808 is one above the largest integer, and 1000000000 nanoseconds is one
    // above the 999999999 that the samples accept.
    const std::string malos[] = {
        "",
        "{",
        "[1,",
        "nul",
        "{\"a\" 1}",
        "18446744073709551616",
        "[1, -123456789012345678901234567890]",
        "9223372036854775808",
        "-9223372036854775809",
        "{\"$timestamp\": [1]}",
        "{\"$timestamp\": [1, 1000000000]}",
        "{\"$timestamp\": [1, -1]}",
        "{\"$timestamp\": [999999999999999, 0]}",
        "{\"$timestamp\": \"ayer\"}",
        "{\"$double\": \"x\"}",
        "{\"$double\": 1}",
        "{\"$foo\": 1}",
        "{\"$map\": []}",
        "\"\xff\xfe\"",
        hondo,
        hondoObjetos,
        toJsonText(anidado(kMaxDepth + 1)),
    };
    for (const auto &t : malos) {
        // Messages print 60 characters at most, since some of these inputs are many thousands
        // long.
        const auto r = valueFromJsonText(t);
        ASSERT_FALSE(r.ok()) << t.substr(0, 60);
        EXPECT_EQ(r.error().code(), Code::InvalidArgument) << t.substr(0, 60);
        EXPECT_FALSE(r.error().message().empty());
    }
    // Numbers beyond double range come back as a clear error or an infinity, never a crash.
    const auto enorme = valueFromJsonText("1e400");
    EXPECT_TRUE(!enorme.ok() || enorme->isDouble());
    // The two limits themselves must parse as integers; their neighbours one step further out are
    // in the rejected list above.
    EXPECT_EQ(valueFromJsonText("9223372036854775807").value(), Value(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(valueFromJsonText("-9223372036854775808").value(), Value(std::numeric_limits<std::int64_t>::min()));
}

TEST(Codificacion, BinarioDanadoNuncaRompe)
{
    // Every truncation of every sample, and random bytes: an error or a value, never a crash.
    for (const auto &v : muestras()) {
        const std::string bytes = encodeBinary(v);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // No proper prefix of an encoded value may decode as a value. A format change that let
            // a shorter value sit at the start of a longer one would break this.
            const auto r = decodeBinaryValue(std::string_view(bytes).substr(0, n));
            EXPECT_FALSE(r.ok()) << v.debugString() << " cortado en " << n;
        }
        // The decoder must use up its whole input: one byte after a complete value is an error,
        // not something to ignore.
        EXPECT_FALSE(decodeBinaryValue(bytes + '\0').ok()) << "bytes de más";
    }
    // Lengths are explicit because a literal with a zero byte would otherwise be cut there.
    // Literals such as "\x01" "b" are split because a hex escape takes in as many hex digits as
    // follow, and "\x01b" would become a single byte.
    const struct {
        const char *nombre;
        std::string bytes;
    } malos[] = {
        {"etiqueta desconocida", "\x09"},
        {"lista que miente", std::string("\x07\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 10)},
        {"mapa que miente", std::string("\x08\xff\xff\xff\x0f", 5)},
        {"varint de 11 bytes", std::string("\x03\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 12)},
        {"varint de 65 bits", std::string("\x03\xff\xff\xff\xff\xff\xff\xff\xff\xff\x02", 11)},
        {"nanos fuera de rango", std::string("\x05\x00\x80\x94\xeb\xdc\x03", 7)},
        {"claves desordenadas", std::string("\x08\x02\x01" "b" "\x00\x01" "a" "\x00", 9)},
        {"claves repetidas", std::string("\x08\x02\x01" "a" "\x00\x01" "a" "\x00", 9)},
        {"anidamiento excesivo", [] {
             // Two bytes per level, 200000 levels: small to send but very deep, so the decoder has
             // to stop at its limit and not at the end of the stack.
             std::string s;
             for (int i = 0; i < 200000; ++i)
                 s += std::string("\x07\x01", 2);
             return s + std::string("\x00", 1);
         }()},
    };
    for (const auto &m : malos) {
        // Damaged binary reports DataLoss, whereas malformed JSON reports InvalidArgument; callers
        // can tell the two apart by code.
        const auto r = decodeBinaryValue(m.bytes);
        ASSERT_FALSE(r.ok()) << m.nombre;
        EXPECT_EQ(r.error().code(), Code::DataLoss) << m.nombre;
    }
    // The fixed seed gives the same inputs on each run, so a failure can be repeated. Adding or
    // removing a call to rng() changes the inputs that follow.
    std::mt19937 rng(7);
    int aceptados = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(1 + rng() % 40, '\0');
        // Nine times in twelve the byte is below 10, otherwise it can be anything. Evenly spread
        // bytes would seldom form a valid value, and the count at the end needs some.
        for (auto &c : bytes)
            c = static_cast<char>(rng() % 12 < 9 ? rng() % 10 : rng());
        const auto r = decodeBinaryValue(bytes);
        if (r.ok()) {
            ++aceptados;
            // Compares values and not bytes, so this asks that an accepted input survive
            // re-encoding, not that it was written the way the encoder writes it.
            EXPECT_EQ(decodeBinaryValue(encodeBinary(*r)).value(), *r);
        }
        (void)decodeBinaryDocument(bytes);
    }
    // Without this the loop could pass while rejecting everything, and the re-encoding check would
    // never have run.
    EXPECT_GT(aceptados, 0);
}

TEST(Codificacion, DocumentoBinarioDanado)
{
    const Document d(ruta("c/d"), Value::map({{"a", 1}}), ts(1), ts(2));
    const std::string bytes = encodeBinary(d);
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(decodeBinaryDocument(std::string_view(bytes).substr(0, n)).ok()) << n;
    const Document coleccion(ruta("c"), Value::emptyMap());
    EXPECT_FALSE(decodeBinaryDocument(encodeBinary(coleccion)).ok());   // a collection path is not a document
    // The length stays right and just the first byte changes, so the failure comes from content,
    // not from truncation.
    std::string otro = bytes;
    otro[0] = 'x';
    EXPECT_EQ(decodeBinaryDocument(otro).error().code(), Code::DataLoss);
}

TEST(CodificacionJson, ConsultasEscriturasYErrores)
{
    // Between them these use filters, orderings, both kinds of limit, start and end cursors, a
    // collection group and the document id. The segment "u.1" contains a dot and must not come
    // back as two segments.
    const Query consultas[] = {
        Query(ruta("empresas/e1/chats")).where(FieldPath{"miembros"}, Operator::ArrayContains, "u1"),
        Query(ruta("m")).where(FieldPath{"guardados", "u.1"}, Operator::Equal, true).orderBy(FieldPath{"ts"}, Direction::Descending).limit(300),
        Query(ruta("m")).orderBy(FieldPath{"ts"}).limitToLast(50).endBefore({ts(5), "m/x"}),
        Query::collectionGroup("mensajes").where(FieldPath{"n"}, Operator::In, Value::array({1, 2.0, kNaN})).startAfter({Value(1)}),
        Query(ruta("pulsoDia")).whereDocumentId(Operator::GreaterOrEqual, "2026-11-03").orderBy(FieldPath::documentId()).limit(90),
    };
    for (const auto &q : consultas) {
        const auto r = queryFromJson(nlohmann::json::parse(dumpJson(toJson(q))));
        ASSERT_TRUE(r.ok()) << q.canonicalId() << ": " << r.error().message();
        // Both the canonical id and the query itself are compared, so a part that one of them left
        // out could still be caught by the other.
        EXPECT_EQ(r->canonicalId(), q.canonicalId());
        EXPECT_EQ(*r, q) << q.canonicalId();
    }

    const Path d = ruta("c/d");
    Transaction tx;
    // One read carries a time and the other none; the empty optional must come back empty and not
    // as a zero timestamp.
    tx.reads = {{d, ts(5, 6)}, {ruta("c/e"), std::nullopt}};
    // Has plain and merged sets, an update with the transforms, a deletion and two preconditions.
    // Mutation::update returns a Result, because its inputs can be refused, hence the .value().
    tx.writes.mutations = {
        Mutation::set(d, Value::map({{"a", 1}, {"b", Value::map({{"$x", 2.5}})}})),
        Mutation::update(d, {{FieldPath{"leido", "u.1"}, FieldValue::serverTimestamp()},
                             {FieldPath{"borrar"}, FieldValue::deleteField()},
                             {FieldPath{"n"}, FieldValue::increment(std::int64_t{-1})},
                             {FieldPath{"x"}, FieldValue::increment(0.5)},
                             {FieldPath{"l"}, FieldValue::arrayUnion({1, "a"})},
                             {FieldPath{"k"}, FieldValue::arrayRemove({Value()})}})
            .value(),
        Mutation::merge(d, Value::map({{"m", Value::map({{"x", 1}})}})),
        Mutation::deleteDocument(ruta("c/e")),
        Mutation::set(d, Value::emptyMap()).withPrecondition({Precondition::Kind::UpdateTime, ts(9)}),
        Mutation::set(d, Value::emptyMap()).withPrecondition({Precondition::Kind::Missing, {}}),
    };
    const auto vuelta = transactionFromJson(nlohmann::json::parse(dumpJson(toJson(tx))));
    ASSERT_TRUE(vuelta.ok()) << vuelta.error().message();
    EXPECT_EQ(*vuelta, tx);
    EXPECT_EQ(batchFromJson(toJson(tx.writes)).value(), tx.writes);

    const Error e(Code::PermissionDenied, "No puedes.");
    // errorFromJson gives back an Error directly, not a Result, so it needs an answer for any
    // input: a status name alone is enough, while an unlisted number or a value that is no object
    // gives Unknown.
    EXPECT_EQ(errorFromJson(toJson(e)), e);
    EXPECT_EQ(errorFromJson(nlohmann::json{{"status", "UNAVAILABLE"}}).code(), Code::Unavailable);
    EXPECT_EQ(errorFromJson(nlohmann::json{{"code", 99}}).code(), Code::Unknown);
    EXPECT_EQ(errorFromJson(nlohmann::json::array()).code(), Code::Unknown);
}

TEST(CodificacionJson, EntradasMalasDeConsultasYEscrituras)
{
    // These are valid JSON, so parse() does not throw and the refusal has to come from
    // queryFromJson. "c/d" names a document where a collection is needed, "a..b" has an empty
    // segment, and the last entry gives three cursor values to a query that states no ordering.
    const char *consultas[] = {
        "[]",
        "{}",
        "{\"collection\": \"c/d\"}",
        "{\"collection\": 3}",
        "{\"collection\": \"c\", \"where\": [{\"field\": \"a\", \"op\": \"~\", \"value\": 1}]}",
        "{\"collection\": \"c\", \"where\": [{\"field\": \"a..b\", \"op\": \"==\", \"value\": 1}]}",
        "{\"collection\": \"c\", \"where\": {}}",
        "{\"collection\": \"c\", \"orderBy\": [{\"field\": \"a\", \"direction\": 1}]}",
        "{\"collection\": \"c\", \"limit\": 0}",
        "{\"collection\": \"c\", \"limit\": \"5\"}",
        "{\"collection\": \"c\", \"limit\": 5, \"limitType\": \"middle\"}",
        "{\"collection\": \"c\", \"where\": [{\"field\": \"a\", \"op\": \"in\", \"value\": 1}]}",
        "{\"collection\": \"c\", \"start\": {\"values\": [1, 2, 3]}}",
    };
    for (const char *t : consultas)
        EXPECT_FALSE(queryFromJson(nlohmann::json::parse(t)).ok()) << t;
    // The same for writes: an unknown kind, a collection path, data that is no map, an empty mask
    // entry, operands of the wrong type, a delete given as a transform and negative nanoseconds.
    const char *escrituras[] = {
        "{}",
        "{\"kind\": \"borrar\", \"path\": \"c/d\"}",
        "{\"kind\": \"set\", \"path\": \"c\"}",
        "{\"kind\": \"set\", \"path\": \"c/d\", \"data\": 5}",
        "{\"kind\": \"set\", \"path\": \"c/d\", \"mask\": [\"\"]}",
        "{\"kind\": \"set\", \"path\": \"c/d\", \"transforms\": [{\"field\": \"a\", \"op\": \"increment\", \"operand\": \"x\"}]}",
        "{\"kind\": \"set\", \"path\": \"c/d\", \"transforms\": [{\"field\": \"a\", \"op\": \"arrayUnion\", \"operand\": 1}]}",
        "{\"kind\": \"set\", \"path\": \"c/d\", \"transforms\": [{\"field\": \"a\", \"op\": \"delete\"}]}",
        "{\"kind\": \"set\", \"path\": \"c/d\", \"precondition\": {\"updateTime\": [1, -5]}}",
        "{\"kind\": \"set\", \"path\": \"c/d\", \"precondition\": 3}",
    };
    for (const char *t : escrituras)
        EXPECT_FALSE(mutationFromJson(nlohmann::json::parse(t)).ok()) << t;
    EXPECT_FALSE(transactionFromJson(nlohmann::json::parse("{\"writes\": [], \"reads\": [{\"path\": \"c\"}]}")).ok());
    EXPECT_FALSE(batchFromJson(nlohmann::json::parse("{\"writes\": 1}")).ok());
    // An update without a stated condition still requires the document.
    const auto u = mutationFromJson(nlohmann::json::parse("{\"kind\": \"update\", \"path\": \"c/d\", \"mask\": [\"a\"]}"));
    ASSERT_TRUE(u.ok());
    // Applied with no base document, so NotFound shows that the decoder supplied the existence
    // condition the text left out.
    EXPECT_EQ(u->apply(std::nullopt, {}).error().code(), Code::NotFound);
}

// Valid wire texts with random bytes changed, dropped or repeated: every decoder answers
// with a value or an error, never a crash (the ASan/UBSan build runs this too).
TEST(CodificacionJson, TextosAlteradosAlAzar)
{
    Transaction tx;
    tx.reads = {{ruta("c/d"), ts(5, 6)}};
    tx.writes.mutations = {Mutation::update(ruta("c/d"), {{FieldPath{"leido", "u.1"}, FieldValue::serverTimestamp()},
                                                         {FieldPath{"n"}, FieldValue::increment(std::int64_t{2})},
                                                         {FieldPath{"l"}, FieldValue::arrayUnion({1, ts(3)})}})
                               .value(),
                           Mutation::set(ruta("c/e"), Value::map({{"a", Value::array({1.5, "x", Value::map({{"$t", 1}})})}}))};
    // One seed per decoder: a transaction, a query and a document. Taking them in turn with i % 3
    // gives each 2000 of the 6000 rounds.
    const std::string semillas[] = {
        dumpJson(toJson(tx)),
        dumpJson(toJson(Query(ruta("m")).where(FieldPath{"a"}, Operator::In, Value::array({1, "b"})).orderBy(FieldPath{"ts"}).limitToLast(5).endBefore({ts(1), "m/x"}))),
        dumpJson(toJson(Document(ruta("c/d"), Value::map({{"x", ts(1)}, {"y", Value::array({Value(), true, -0.0})}}), ts(1), ts(2)))),
    };
    std::mt19937 rng(99);
    // Characters that matter to JSON and to the tags, so replacements often leave text that still
    // parses. The "\\n" is a backslash followed by the letter n, not a line break.
    const char trozos[] = "{}[]\",:0123456789.eE-$\\ntfu";
    int aceptados = 0;
    for (int i = 0; i < 6000; ++i) {
        std::string t = semillas[i % 3];
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) {
            // Needs a non-empty text, since a remainder by zero is undefined; the check at the end
            // of the loop keeps that true for the next edit.
            const std::size_t pos = rng() % t.size();
            switch (rng() % 3) {
            case 0:
                // The -1 leaves out the literal's terminating zero, which sizeof counts.
                t[pos] = trozos[rng() % (sizeof trozos - 1)];
                break;
            case 1:
                t.erase(pos, 1 + rng() % 3);
                break;
            default:
                // Repeats up to 11 characters in place. substr makes a copy first, so the text is
                // not inserted from itself while it moves.
                t.insert(pos, t.substr(pos, rng() % 12));
            }
            if (t.empty())
                t = "x";
        }
        const auto j = parseJson(t);
        if (!j)
            continue;
        // Each parsed text goes to several decoders whatever its seed was, so they also meet
        // well-formed JSON of the wrong kind. ok() adds 0 or 1 to the count.
        aceptados += transactionFromJson(*j).ok();
        aceptados += queryFromJson(*j).ok();
        aceptados += documentFromJson(*j).ok();
        (void)valueFromJson(*j);
        (void)errorFromJson(*j);
        // An accepted mutation is also applied, because odd content could get past decoding and
        // fail later; either outcome is fine here.
        if (const auto m = mutationFromJson(*j); m.ok())
            (void)m->apply(std::nullopt, {});
    }
    EXPECT_GT(aceptados, 0);
}
