// A hostile member against the feed, on one real embedded service: Beto, a plain member, writes
// through his own client whatever a program speaking the protocol could send. Each refused write
// comes back as permission denied (7) and leaves nothing written; what the service keeps for
// everybody else (the comment count) is the truth whatever he sends.
#include "EntornoMuro.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>

using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// Fixture for the three tests below. What is under test goes through `dbBeto`, by way of `crear`
// and `actualizar` or a batch; `e` puts documents in place beforehand and reads back what was
// really stored, so an answer and its effect are checked separately.
struct MuroHostil : EntornoMuro {
    // Folds a status into a single code, so that an accepted and a refused write compare with the
    // same `EXPECT_EQ`. The error is read only when there is one.
    static db::Code codigo(const db::Status &s) { return s.ok() ? db::Code::Ok : s.error().code(); }
    // Sends a whole document and gives back the code of the answer. The tests hand it a path not
    // used before, so the write is judged as a creation.
    db::Code crear(db::Database *db, const std::string &ruta, Value datos)
    {
        return codigo(resultado(db->document(ruta).set(std::move(datos))));
    }
    // Sends only the fields named in `campos`, for a document that already exists, and gives back
    // the code of the answer.
    db::Code actualizar(db::Database *db, const std::string &ruta, db::FieldInputs campos)
    {
        return codigo(resultado(db->document(ruta).update(campos)));
    }
    // Names one person's entry inside a map field: `de("likes", beto)` is Beto's key in `likes`.
    // Map and uid are passed as two separate segments, so an update can aim at one entry without
    // sending the whole map.
    FieldPath de(const char *mapa, const QString &uid) { return FieldPath{std::string(mapa), uid.toStdString()}; }
    std::string b() const { return beto.toStdString(); }
    std::string a() const { return ana.toStdString(); }
    // A post, comment or story as the app writes it, with `extra` over it.
    Value comoLaApp(std::initializer_list<std::pair<std::string, Value>> base,
                    std::initializer_list<std::pair<std::string, Value>> extra)
    {
        // A copy, because the elements of an initializer list are const and the loop below has to
        // overwrite some of them.
        db::MapEntries m(base);
        for (const auto &[k, v] : extra) {
            // A key already in the base is replaced in place and a new one is appended, so no key
            // ends up twice. `post({{"likes", x}})` swaps the empty map for `x`, while `extra`
            // becomes an additional field. If `extra` repeats a key, the last value wins.
            auto it = std::find_if(m.begin(), m.end(), [&](const auto &e) { return e.first == k; });
            if (it != m.end())
                it->second = v;
            else
                m.emplace_back(k, v);
        }
        return Value(std::move(m));
    }
    // Builds a post's contents. It hides `EntornoMuro::post`, which makes a post's path, so the
    // tests must write that one with its qualifier.
    Value post(std::initializer_list<std::pair<std::string, Value>> extra)
    {
        return comoLaApp({{"autorUid", Value(b())},
                          {"autor", Value("Beto Gil")},
                          {"contenido", Value("Hola")},
                          {"likes", Value::emptyMap()},
                          {"lecturas", Value::emptyMap()},
                          {"guardados", Value::emptyMap()},
                          {"comentarios", Value(0)},
                          {"ts", Value(db::Timestamp::fromMillis(1'766'000'000'000))}},
                         extra);
    }
    Value comentario(std::initializer_list<std::pair<std::string, Value>> extra)
    {
        return comoLaApp({{"autorUid", Value(b())}, {"texto", Value("Bien")}, {"likes", Value::emptyMap()}}, extra);
    }
    // A story that is still running when it is written: the clock is read at each call and
    // `expira` falls 3,600,000 ms, one hour, after it. A fixed date would one day be past.
    Value historia(std::initializer_list<std::pair<std::string, Value>> extra)
    {
        const std::int64_t ahora = QDateTime::currentMSecsSinceEpoch();
        return comoLaApp({{"autorUid", Value(b())},
                          {"texto", Value("Hoy")},
                          {"expira", Value(db::Timestamp::fromMillis(ahora + 3'600'000))},
                          {"vistas", Value::emptyMap()}},
                         extra);
    }
    // Wraps a text in `niveles` maps, from the inside out: `anidado(2)` is `{n: {n: "fondo"}}`,
    // and `anidado(0)` is the bare text.
    static Value anidado(int niveles)
    {
        Value v("fondo");
        for (int i = 0; i < niveles; ++i)
            v = Value::map({{"n", v}});
        return v;
    }
    // An array of `n` elements, each made by `uno` from its index, 0 to `n - 1`. A caller may use
    // the index for distinct elements or ignore it to repeat the same one.
    static Value muchos(int n, const std::function<Value(int)> &uno)
    {
        db::Array r;
        for (int i = 0; i < n; ++i)
            r.push_back(uno(i));
        return Value(std::move(r));
    }
    // A map of `n` entries that all hold `valor`. The index is part of the key (`uid0`, `uid1`,
    // and so on), so no two keys collide and the map really has `n` entries.
    static Value mapaDe(int n, const Value &valor)
    {
        db::MapEntries m;
        for (int i = 0; i < n; ++i)
            m.emplace_back("uid" + std::to_string(i), valor);
        return Value(std::move(m));
    }
};

// One row of a creation table: the name shown when a check fails, the whole document to send, and
// the code expected back.
struct Caso {
    const char *nombre;
    Value datos;
    db::Code esperado;
};

} // namespace

// Runs three tables of creations: posts, comments on a post of Ana's, and stories. Each table
// starts with the plain document being accepted, which ties a later refusal to the fields that row
// changes.
TEST_F(MuroHostil, NoCreaConMarcasAjenasNiCamposFueraDeMedida)
{
    // Shared by the rows that only vary the number of attachments, so 50 accepted against 51
    // refused comes down to the count and not to what an attachment holds.
    const Value adjunto = Value::map({{"url", Value("https://x/y")}, {"nombre", Value("a.pdf")}, {"tamano", Value(3)}});
    const Caso posts[] = {
        {"como la app", post({}), db::Code::Ok},
        {"la reacción de Ana", post({{"likes", Value::map({{a(), Value("👍")}})}}), db::Code::PermissionDenied},
        {"100,000 reacciones", post({{"likes", mapaDe(100'000, Value("👍"))}}), db::Code::PermissionDenied},
        {"guardada por Ana", post({{"guardados", Value::map({{a(), Value(true)}})}}), db::Code::PermissionDenied},
        {"leída por Ana", post({{"lecturas", Value::map({{a(), Value(true)}})}}), db::Code::PermissionDenied},
        {"su propia reacción, un mapa", post({{"likes", Value::map({{b(), Value::map({{"x", Value(1)}})}})}}),
         db::Code::PermissionDenied},
        {"99,999 comentarios", post({{"comentarios", Value(99'999)}}), db::Code::Ok},   // the service counts them
        {"un texto de 10 MB", post({{"contenido", Value(std::string(10 * 1024 * 1024, 'x'))}}),
         db::Code::PermissionDenied},
        {"un título de 70,000 letras", post({{"titulo", Value(std::string(70'000, 'x'))}}), db::Code::PermissionDenied},
        {"anidado 50 veces", post({{"extra", anidado(50)}}), db::Code::PermissionDenied},
        {"para 10,000 personas", post({{"audiencia", Value::map({{"tipo", Value("personas")},
                                                                 {"uids", muchos(10'000, [](int i) {
                                                                      // Distinct uids, `u0` to `u9999`, so the list stays
                                                                      // 10,000 long even if repeated entries were dropped.
                                                                      return Value("u" + std::to_string(i));
                                                                  })}})}}),
         db::Code::PermissionDenied},
        {"5,000 adjuntos", post({{"adjuntos", muchos(5'000, [&](int) { return adjunto; })}}), db::Code::PermissionDenied},
        {"51 adjuntos", post({{"adjuntos", muchos(51, [&](int) { return adjunto; })}}), db::Code::PermissionDenied},
        {"50 adjuntos", post({{"adjuntos", muchos(50, [&](int) { return adjunto; })}}), db::Code::Ok},
        {"un nombre de adjunto de 60,000 letras",
         post({{"adjuntos", Value::array({Value::map({{"url", Value("https://x/y")},
                                                      {"nombre", Value(std::string(60'000, 'n'))}})})}}),
         db::Code::PermissionDenied},
        // The service writes his own name instead (SellosChats.h).
        {"un autor de 60,000 letras", post({{"autor", Value(std::string(60'000, 'x'))}}), db::Code::Ok},
        {"un reconocimiento para Ana", post({{"esReconocimiento", Value(true)}, {"paraUid", Value(a())}}), db::Code::Ok},
        {"un reconocimiento para alguien de fuera",
         post({{"esReconocimiento", Value(true)}, {"paraUid", Value("nadie")}, {"paraNombre", Value("La Directora")}}),
         db::Code::PermissionDenied},
        {"un reconocimiento para 10,000", post({{"esReconocimiento", Value(true)},
                                               {"paraUid", muchos(10'000, [](int i) { return Value("u" + std::to_string(i)); })}}),
         db::Code::PermissionDenied},
    };
    // Runs on through all three tables and is never reset. The 19 posts take `h0` to `h18`, so the
    // first comment is `h19` and the first story `h24`.
    int n = 0;
    for (const Caso &c : posts) {
        const std::string ruta = EntornoMuro::post("h" + std::to_string(n++));
        EXPECT_EQ(crear(dbBeto, ruta, c.datos), c.esperado) << "publicación: " << c.nombre;
        // A refused post must not exist afterwards. An accepted one that has an `autor` must hold
        // a short one: the row with 60,000 letters is answered Ok, yet what is stored may be at
        // most 1024 bytes.
        if (c.esperado != db::Code::Ok)
            EXPECT_FALSE(e.leer(ruta).has_value()) << c.nombre;
        else if (const auto d = e.leer(ruta); d && d->get(db::FieldPath{"autor"})) {
            EXPECT_LE(d->get(db::FieldPath{"autor"})->stringValue().size(), 1024u) << c.nombre;
        }
    }
    // The comments below hang from this post, so the test stops here if it can't be written. It is
    // Ana's, which makes Beto a commenter on somebody else's post.
    ASSERT_TRUE(e.escribir(EntornoMuro::post("p"), Value::map({{"autorUid", Value(a())}, {"contenido", Value("De Ana")}})));
    const Caso comentarios[] = {
        {"como la app", comentario({}), db::Code::Ok},
        {"a nombre de Ana", comentario({{"autorUid", Value(a())}}), db::Code::PermissionDenied},
        {"con la reacción de Ana", comentario({{"likes", Value::map({{a(), Value("❤️")}})}}), db::Code::PermissionDenied},
        {"su reacción, una lista", comentario({{"likes", Value::map({{b(), Value::array({Value(1)})}})}}),
         db::Code::PermissionDenied},
        {"anidado 50 veces", comentario({{"extra", anidado(50)}}), db::Code::PermissionDenied},
    };
    for (const Caso &c : comentarios) {
        const std::string ruta = EntornoMuro::post("p") + "/comentarios/h" + std::to_string(n++);
        EXPECT_EQ(crear(dbBeto, ruta, c.datos), c.esperado) << "comentario: " << c.nombre;
    }
    const Caso historias[] = {
        {"como la app", historia({}), db::Code::Ok},
        {"vista por Ana", historia({{"vistas", Value::map({{a(), Value(true)}})}}), db::Code::PermissionDenied},
        {"vista por 10,000", historia({{"vistas", mapaDe(10'000, Value(true))}}), db::Code::PermissionDenied},
        {"a nombre de Ana", historia({{"autorUid", Value(a())}}), db::Code::PermissionDenied},
        {"anidada 50 veces", historia({{"extra", anidado(50)}}), db::Code::PermissionDenied},
    };
    for (const Caso &c : historias) {
        const std::string ruta = "empresas/e1/historias/h" + std::to_string(n++);
        EXPECT_EQ(crear(dbBeto, ruta, c.datos), c.esperado) << "historia: " << c.nombre;
    }
}

// Beto updates single fields of a post and a comment that belong to Ana. His own entry is accepted
// when its value is of the right kind and size; another person's entry is refused even with a
// value that would do for his.
TEST_F(MuroHostil, SusMarcasEnLoAjenoSonDeSuTipo)
{
    const std::string p = EntornoMuro::post("p");
    // Written without `likes`, `guardados` or `lecturas`, so the first accepted mark of each kind
    // also has to bring its map into being.
    ASSERT_TRUE(e.escribir(p, Value::map({{"autorUid", Value(a())}, {"contenido", Value("De Ana")}, {"esComunicado", Value(true)}})));
    const std::string c1 = p + "/comentarios/c1";
    ASSERT_TRUE(e.escribir(c1, Value::map({{"autorUid", Value(a())}, {"texto", Value("primero")}})));
    // Unlike `Caso`, a row carries its own path, since the table mixes the post and its comment,
    // and holds field updates instead of a whole document.
    struct CasoMarca {
        const char *nombre;
        std::string ruta;
        db::FieldInputs campos;
        db::Code esperado;
    } casos[] = {
        {"su reacción", p, {{de("likes", beto), Value("🔥")}}, db::Code::Ok},
        {"su reacción, 500 letras", p, {{de("likes", beto), Value(std::string(500, 'x'))}}, db::Code::PermissionDenied},
        {"su reacción, un mapa", p, {{de("likes", beto), mapaDe(1'000, Value("x"))}}, db::Code::PermissionDenied},
        {"su reacción, vacía", p, {{de("likes", beto), Value("")}}, db::Code::PermissionDenied},
        {"su guardado", p, {{de("guardados", beto), Value(true)}}, db::Code::Ok},
        {"su guardado, un texto", p, {{de("guardados", beto), Value(std::string(60'000, 'x'))}}, db::Code::PermissionDenied},
        {"su lectura", p, {{de("lecturas", beto), FieldValue::serverTimestamp()}}, db::Code::Ok},
        {"su lectura, anidada", p, {{de("lecturas", beto), anidado(50)}}, db::Code::PermissionDenied},
        {"la lectura de Ana", p, {{de("lecturas", ana), FieldValue::serverTimestamp()}}, db::Code::PermissionDenied},
        {"la reacción al comentario", c1, {{de("likes", beto), Value("❤️")}}, db::Code::Ok},
        {"la reacción al comentario, una lista", c1, {{de("likes", beto), Value::array({Value("❤️")})}},
         db::Code::PermissionDenied},
    };
    // The rows run in order on the same two documents, and accepted marks stay. The refused
    // 500-letter reaction therefore meets the 🔥 stored by the row before it, which must survive.
    for (CasoMarca &c : casos) {
        // Read afresh for each row, because earlier rows may have changed the document.
        const auto antes = e.leer(c.ruta);
        EXPECT_EQ(actualizar(dbBeto, c.ruta, c.campos), c.esperado) << c.nombre;
        if (c.esperado != db::Code::Ok) {
            // Compares all the fields, not just the one aimed at, so a partly applied update would
            // show. Both reads need the document to exist, which the two asserted writes above
            // provide.
            EXPECT_EQ(e.leer(c.ruta)->fields(), antes->fields()) << c.nombre << ": nada a medias";
        }
    }
}

// Follows `comentarios` through increments alone, a real comment, a post created with a number of
// its own, and a deletion. After each step it must equal the comments that exist.
TEST_F(MuroHostil, ElNumeroDeComentariosEsElDeSusComentarios)
{
    const std::string p = EntornoMuro::post("p");
    ASSERT_TRUE(e.escribir(p, Value::map({{"autorUid", Value(a())}, {"contenido", Value("De Ana")}, {"comentarios", Value(0)}})));
    // One up a hundred times, with no comment behind.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(actualizar(dbBeto, p, {{FieldPath::field("comentarios"), FieldValue::increment(std::int64_t(1))}}),
                  db::Code::Ok);
    // The hundred increments were all answered Ok, so the client sees no refusal, but the stored
    // count is still 0 and not 100.
    EXPECT_EQ(campo(p, "comentarios"), Value(0));
    // As the app comments: the comment and the count in one batch.
    db::WriteBatch lote = dbBeto->batch();
    lote.set(dbBeto->document(p + "/comentarios/c1"), comentario({}));
    lote.update(dbBeto->document(p), {{FieldPath::field("comentarios"), FieldValue::increment(std::int64_t(1))}});
    ASSERT_TRUE(resultado(lote.commit()).ok());
    // One comment counts once. Were the batch's increment added to the service's own count, this
    // would read 2.
    EXPECT_EQ(campo(p, "comentarios"), Value(1));
    // A post created with a count of its own starts at what it has.
    const std::string q = EntornoMuro::post("q");
    // The number is accepted as sent, not refused; the check after it shows that 0 is stored, as
    // `q` has no comments.
    ASSERT_EQ(crear(dbBeto, q, post({{"comentarios", Value(99'999)}})), db::Code::Ok);
    EXPECT_EQ(campo(q, "comentarios"), Value(0));
    // Deleting the comment brings it down, even with no decrement written.
    ASSERT_TRUE(resultado(dbBeto->document(p + "/comentarios/c1").deleteDocument()).ok());
    // Back from 1 to 0: `c1` was the post's only comment, and this time the client sent nothing
    // but the deletion.
    EXPECT_EQ(campo(p, "comentarios"), Value(0));
}
