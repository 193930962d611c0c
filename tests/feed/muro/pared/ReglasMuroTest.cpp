// What the service lets each member do on the feed, and what it derives: Ana is an
// administrator of e1, Beto a plain member. Refused writes come back as permission denied (7)
// and leave nothing written.
#include "EntornoMuro.h"

#include "feed/FechasFeed.h"
#include "service/derivaciones/DerivacionMuro.h"

#include <gtest/gtest.h>

using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// Runs writes as two members, through dbAna and dbBeto, and judges them by the returned code and
// by what e reads back afterwards. ReglasMuro seeds a post of Ana's with one comment and turns
// each asynchronous result into a db::Code, so accepted and refused writes compare alike.
// PulsoServicio files answers to a daily question and reads the day's summary document that
// follows from them. Within a test the steps share stored documents, so their order matters: a
// refusal is tried before the permission that lifts it, and deletions come last.
struct ReglasMuro : EntornoMuro {
    void SetUp() override
    {
        EntornoMuro::SetUp();
        // The counter starts at 1 to agree with the single comment c1 below, and likes already
        // holds Ana's reaction so that a later attempt to remove it has something to remove.
        ASSERT_TRUE(e.escribir(post("p"), Value::map({{"autorUid", Value(ana.toStdString())},
                                                      {"contenido", Value("Hola")},
                                                      {"comentarios", Value(1)},
                                                      {"fijada", Value(false)},
                                                      {"likes", Value::map({{ana.toStdString(), Value("👍")}})}})));
        ASSERT_TRUE(e.escribir(post("p") + "/comentarios/c1",
                               Value::map({{"autorUid", Value(ana.toStdString())}, {"texto", Value("primero")}})));
    }
    // Maps success to Code::Ok, so one EXPECT_EQ covers both outcomes; error() is read only when
    // the status is not ok.
    static db::Code codigo(const db::Status &s) { return s.ok() ? db::Code::Ok : s.error().code(); }
    db::Code actualizar(db::Database *db, const std::string &ruta, db::FieldInputs campos)
    {
        return codigo(resultado(db->document(ruta).update(campos)));
    }
    db::Code borrar(db::Database *db, const std::string &ruta) { return codigo(resultado(db->document(ruta).deleteDocument())); }
    // Grants one right by storing personas.<uid>.<permiso> = true, through e and not through a
    // member's client. It returns void because ASSERT_TRUE leaves the function with a bare return.
    void darPermiso(const QString &uid, const char *permiso)
    {
        ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                               Value::map({{"personas", Value::map({{uid.toStdString(), Value::map({{permiso, Value(true)}})}})}})));
    }
    // The uid is a path segment of its own under the map, so an update through this path changes
    // one member's entry and leaves the other entries as they were.
    FieldPath de(const char *mapa, const QString &uid) { return FieldPath{std::string(mapa), uid.toStdString()}; }
};

} // namespace

// The cases run in order on one document and accepted ones stay: the counter goes 1, 2, 1, so the
// write of 9 is tried from 1, and Beto's reaction is already stored when the 500-character one is
// refused.
TEST_F(ReglasMuro, QuienNoEsAutorSoloTocaSusMarcasYElNumeroDeComentarios)
{
    const std::string p = post("p");
    struct Caso {
        const char *nombre;
        db::FieldInputs campos;
        db::Code esperado;
    } casos[] = {
        {"su reacción", {{de("likes", beto), Value("🔥")}}, db::Code::Ok},
        {"su guardado", {{de("guardados", beto), Value(true)}}, db::Code::Ok},
        {"su lectura de una publicación que no es un comunicado", {{de("lecturas", beto), FieldValue::serverTimestamp()}}, db::Code::PermissionDenied},
        {"un comentario más", {{FieldPath::field("comentarios"), FieldValue::increment(std::int64_t(1))}}, db::Code::Ok},
        {"un comentario menos", {{FieldPath::field("comentarios"), FieldValue::increment(std::int64_t(-1))}}, db::Code::Ok},
        {"el texto", {{FieldPath::field("contenido"), Value("mío")}}, db::Code::PermissionDenied},
        {"la reacción de Ana", {{de("likes", ana), FieldValue::deleteField()}}, db::Code::PermissionDenied},
        {"el mapa entero", {{FieldPath::field("likes"), Value::map({})}}, db::Code::PermissionDenied},
        {"cinco comentarios de golpe", {{FieldPath::field("comentarios"), Value(9)}}, db::Code::PermissionDenied},
        {"el autor", {{FieldPath::field("autorUid"), Value(beto.toStdString())}}, db::Code::PermissionDenied},
        {"la foto", {{FieldPath::field("falloSubida"), Value(true)}}, db::Code::PermissionDenied},
        {"fijar sin permiso", {{FieldPath::field("fijada"), Value(true)}}, db::Code::PermissionDenied},
        {"una reacción enorme", {{de("likes", beto), Value(std::string(500, 'x'))}}, db::Code::PermissionDenied},
    };
    for (const Caso &c : casos) {
        // Read afresh for each case, since the accepted cases before it have changed the post.
        const auto antes = e.leer(p);
        const db::Code r = actualizar(dbBeto, p, c.campos);
        EXPECT_EQ(r, c.esperado) << c.nombre;
        if (c.esperado != db::Code::Ok) {
            // Compares the whole field map, so a refused update that had altered a field other
            // than the one it names would show too.
            EXPECT_EQ(e.leer(p)->fields(), antes->fields()) << c.nombre << ": nada a medias";
        }
    }
    // Beto's entry now sits beside Ana's: neither the removal of hers, nor the empty map, nor the
    // oversized value took hold.
    EXPECT_EQ(campo(p, "likes"), Value::map({{ana.toStdString(), Value("👍")}, {beto.toStdString(), Value("🔥")}}));
    // Her own post: Ana edits it, and pins it as an administrator.
    EXPECT_EQ(actualizar(dbAna, p, {{FieldPath::field("contenido"), Value("Editado")}}), db::Code::Ok);
    // The same field and value that Beto was refused in the table above.
    EXPECT_EQ(actualizar(dbAna, p, {{FieldPath::field("fijada"), Value(true)}}), db::Code::Ok);
}

// The grant in the middle splits this test: before it Beto may not delete the post, after it the
// same deletion passes. The pin comes before the deletion because it needs the post to exist.
TEST_F(ReglasMuro, FijarYBorrarPideModerarOSerElAutor)
{
    const std::string p = post("p");
    EXPECT_EQ(borrar(dbBeto, p), db::Code::PermissionDenied);
    // A refusal code alone would not prove the post survived, so the document is read back.
    EXPECT_TRUE(e.leer(p).has_value());
    // Created in someone else's name: refused.
    EXPECT_EQ(codigo(resultado(dbBeto->document(post("q")).set(Value::map({{"autorUid", Value(ana.toStdString())}})))),
              db::Code::PermissionDenied);
    // A post of his own, pinned from the start: needs the right too.
    EXPECT_EQ(codigo(resultado(dbBeto->document(post("q")).set(
                  Value::map({{"autorUid", Value(beto.toStdString())}, {"fijada", Value(true)}})))),
              db::Code::PermissionDenied);
    darPermiso(beto, "moderarMuro");
    EXPECT_EQ(actualizar(dbBeto, p, {{FieldPath::field("fijada"), Value(true)}}), db::Code::Ok);
    EXPECT_EQ(borrar(dbBeto, p), db::Code::Ok);
    // Its comments go with it, though a moderator may not delete them one by one.
    EXPECT_FALSE(e.leer(p).has_value());
    // Read straight after the deletion was answered, with no further wait: the comment is gone by
    // then.
    EXPECT_FALSE(e.leer(p + "/comentarios/c1").has_value());
}

TEST_F(ReglasMuro, ComentariosDeSuAutorYBorradosPorElOUnAdmin)
{
    const std::string c1 = post("p") + "/comentarios/c1";
    // On another's comment Beto may set his own reaction but not touch the text. c1 was seeded
    // without a likes map, so the accepted update also has to create it.
    EXPECT_EQ(actualizar(dbBeto, c1, {{FieldPath::field("texto"), Value("cambiado")}}), db::Code::PermissionDenied);
    EXPECT_EQ(actualizar(dbBeto, c1, {{de("likes", beto), Value("❤️")}}), db::Code::Ok);
    EXPECT_EQ(borrar(dbBeto, c1), db::Code::PermissionDenied);
    const std::string c2 = post("p") + "/comentarios/c2";
    EXPECT_EQ(codigo(resultado(dbBeto->document(c2).set(Value::map({{"autorUid", Value(ana.toStdString())}})))),
              db::Code::PermissionDenied);
    // Same path as the refused creation just above; what changes is that the author named in the
    // document is now the member who writes it.
    EXPECT_EQ(codigo(resultado(dbBeto->document(c2).set(Value::map({{"autorUid", Value(beto.toStdString())}, {"texto", Value("x")}})))),
              db::Code::Ok);
    // c2 is Beto's, so Ana can delete it only by her role; on c1 she is the author as well.
    EXPECT_EQ(borrar(dbAna, c2), db::Code::Ok);   // an administrator
    EXPECT_EQ(borrar(dbAna, c1), db::Code::Ok);   // its author
}

// Covers the two fields on a member's card, empleadoDelMes and razonEmpleado: who may write them,
// and that they are set or removed as a pair.
TEST_F(ReglasMuro, ElEmpleadoDelMesLoNombraQuienTieneEseDerecho)
{
    const std::string fichaAna = "empresas/e1/usuarios/" + ana.toStdString();
    const std::string fichaBeto = "empresas/e1/usuarios/" + beto.toStdString();
    const FieldPath mes = FieldPath::field("empleadoDelMes");
    EXPECT_EQ(actualizar(dbBeto, fichaAna, {{mes, Value("2026-12")}}), db::Code::PermissionDenied);
    // Owning the card is not enough: without the right, Beto cannot name himself either.
    EXPECT_EQ(actualizar(dbBeto, fichaBeto, {{mes, Value("2026-12")}}), db::Code::PermissionDenied);
    EXPECT_EQ(actualizar(dbAna, fichaBeto, {{mes, Value("2026-12")}, {FieldPath::field("razonEmpleado"), Value("Por todo")}}),
              db::Code::Ok);
    darPermiso(beto, "nombrarEmpleadoMes");
    const FieldPath razon = FieldPath::field("razonEmpleado");
    // An empty reason is accepted as long as the field is there; it is a missing reason that gets
    // refused further down.
    EXPECT_EQ(actualizar(dbBeto, fichaBeto, {{mes, Value("2026-11")}, {razon, Value("")}}), db::Code::Ok);
    EXPECT_EQ(campo(fichaBeto, "empleadoDelMes"), Value("2026-11"));
    // With the right he names anybody (not only himself): the month and its reason together.
    EXPECT_EQ(actualizar(dbBeto, fichaAna, {{mes, Value("2026-10")}, {razon, Value("Por la entrega")}}), db::Code::Ok);
    EXPECT_EQ(campo(fichaAna, "razonEmpleado"), Value("Por la entrega"));
    // Ana's card holds both fields when these run, so each deleteField() here would remove a
    // stored value and leave the other field alone. The last three keep the pair together and fail
    // on a value: a word in place of a year and month, a number in place of text, and a reason of
    // 2001 characters.
    const struct {
        const char *caso;
        db::FieldInputs campos;
    } rechazados[] = {
        {"el mes sin su razón", {{mes, Value("2026-09")}, {razon, FieldValue::deleteField()}}},
        {"la razón sin su mes", {{mes, FieldValue::deleteField()}, {razon, Value("x")}}},
        {"un mes que no es clave", {{mes, Value("diciembre")}, {razon, Value("x")}}},
        {"un mes que no es texto", {{mes, Value(202612)}, {razon, Value("x")}}},
        {"una razón enorme", {{mes, Value("2026-09")}, {razon, Value(std::string(2001, 'a'))}}},
    };
    for (const auto &r : rechazados)
        EXPECT_EQ(actualizar(dbBeto, fichaAna, r.campos), db::Code::PermissionDenied) << r.caso;
    // Removing both is the other way the two go together.
    EXPECT_EQ(actualizar(dbBeto, fichaAna, {{mes, FieldValue::deleteField()}, {razon, FieldValue::deleteField()}}), db::Code::Ok);
    // His own card without touching those fields needs no right.
    EXPECT_EQ(actualizar(dbBeto, fichaBeto, {{FieldPath::field("fotoUrl"), Value("https://cdn.ejemplo.mx/beto.png")}}), db::Code::Ok);
}

TEST(AnimoEnDiez, Escalas)
{
    // Brings an answer on any scale to 1..10, rounding to the nearest: 2 of 3 is 6.67 and gives 7,
    // 1 of 3 is 3.33 and gives 3. Results outside the range are clamped, 0 up to 1 and 15 down to
    // 10, and a scale of 0 gives 1.
    struct Caso {
        std::int64_t valor, escala, esperado;
    } casos[] = {{7, 10, 7}, {2, 3, 7}, {1, 3, 3}, {3, 3, 10}, {0, 10, 1}, {15, 10, 10}, {5, 0, 1}, {2, 3, 7}};
    for (const Caso &c : casos)
        EXPECT_EQ(service::animoEnDiez(c.valor, c.escala), c.esperado) << c.valor << "/" << c.escala;
}

// Fixture for the daily answers. The day is taken once per test object, so the answer's id, its
// fecha field and the path of the summary agree.
struct PulsoServicio : EntornoMuro {
    // Today's key: an answer for another day is refused (muro::escribeAnimo).
    const std::string dia = feedClaveDia(QDateTime::currentDateTime()).toStdString();
    // One document per member and day: a second answer lands on the same id and replaces the
    // first.
    std::string animo(const QString &uid) { return "empresas/e1/pulso/" + uid.toStdString() + "_" + dia; }
    // Returns without waiting, so a caller can wait on each answer or keep many in flight. The
    // scale sent is 10, which makes valor its own bucket number with no conversion.
    db::Async<db::Status> responder(db::Database *db, const QString &uid, std::int64_t valor)
    {
        return db->document(animo(uid)).set({{FieldPath::field("uid"), Value(uid.toStdString())},
                                             {FieldPath::field("valor"), Value(valor)},
                                             {FieldPath::field("escala"), Value(10)},
                                             {FieldPath::field("fecha"), Value(dia)},
                                             {FieldPath::field("ts"), FieldValue::serverTimestamp()}});
    }
    // The -1 defaults stand for a summary that does not exist; no real count or average can equal
    // them, so a missing document fails the expectations.
    struct Dia {
        std::int64_t n = -1;
        double promedio = -1;
        std::vector<std::int64_t> distribucion;
    };
    Dia resultadoDelDia()
    {
        Dia d;
        auto doc = e.leer("empresas/e1/pulsoDia/" + dia);
        if (!doc)
            return d;
        d.n = doc->get("n")->integerValue();
        d.promedio = doc->get("promedio")->numberValue();
        for (const Value &v : doc->get("distribucion")->arrayValue())
            d.distribucion.push_back(v.integerValue());
        return d;
    }
    // Builds the expected ten buckets from pairs of value and count. Value v goes to index v - 1,
    // so {4, 1} and {10, 1} fill indexes 3 and 9 and the rest stay 0.
    static std::vector<std::int64_t> cubos(std::initializer_list<std::pair<int, int>> l)
    {
        std::vector<std::int64_t> r(10, 0);
        for (auto [v, n] : l)
            r[std::size_t(v - 1)] = n;
        return r;
    }
};

// Follows the average through four steps: 8 alone, (8 + 4) / 2 = 6, (10 + 4) / 2 = 7 once Beto
// changes his answer, and 4 when he withdraws it. Each summary is read right after the write is
// answered.
TEST_F(PulsoServicio, ElResultadoDelDiaSeRehaceConCadaRespuesta)
{
    ASSERT_TRUE(resultado(responder(dbBeto, beto, 8)).ok());
    Dia d = resultadoDelDia();
    EXPECT_EQ(d.n, 1);
    EXPECT_EQ(d.promedio, 8.0);
    EXPECT_EQ(d.distribucion, cubos({{8, 1}}));

    ASSERT_TRUE(resultado(responder(dbAna, ana, 4)).ok());
    d = resultadoDelDia();
    EXPECT_EQ(d.n, 2);
    EXPECT_EQ(d.promedio, 6.0);

    // Overwriting an answer replaces it: still two answers.
    ASSERT_TRUE(resultado(responder(dbBeto, beto, 10)).ok());
    d = resultadoDelDia();
    EXPECT_EQ(d.n, 2);
    EXPECT_EQ(d.promedio, 7.0);
    // The bucket for 8 is empty again, so the replaced answer was taken out and not merely added
    // to.
    EXPECT_EQ(d.distribucion, cubos({{4, 1}, {10, 1}}));

    ASSERT_TRUE(resultado(dbBeto->document(animo(beto)).deleteDocument()).ok());
    d = resultadoDelDia();
    EXPECT_EQ(d.n, 1);
    EXPECT_EQ(d.promedio, 4.0);
    EXPECT_EQ(d.distribucion, cubos({{4, 1}}));
}

TEST_F(PulsoServicio, NadieEscribeElAnimoAjenoNiElResultado)
{
    EXPECT_FALSE(resultado(responder(dbBeto, ana, 3)).ok());
    // His own answer filed under another day than the one it says.
    EXPECT_FALSE(resultado(dbBeto->document("empresas/e1/pulso/" + beto.toStdString() + "_2026-01-01")
                               .set(Value::map({{"uid", Value(beto.toStdString())}, {"valor", Value(3)}, {"fecha", Value(dia)}})))
                     .ok());
    // The summary is closed to an administrator too. Its absence afterwards also shows that the
    // two refused answers above derived nothing.
    EXPECT_FALSE(resultado(dbAna->document("empresas/e1/pulsoDia/" + dia).set(Value::map({{"n", Value(99)}}))).ok());
    EXPECT_FALSE(e.leer("empresas/e1/pulsoDia/" + dia).has_value());
}

TEST_F(PulsoServicio, RespuestasALaVezDanUnResultadoExacto)
{
    // Both members keep changing their answer without waiting; the result matches the answers
    // that remain, whatever order the commits took.
    std::vector<db::Async<db::Status>> enVuelo;
    // Forty writes on two documents: Ana goes 1 to 10 twice while Beto goes 10 to 1 twice.
    for (int i = 0; i < 20; ++i) {
        enVuelo.push_back(responder(dbAna, ana, 1 + i % 10));
        enVuelo.push_back(responder(dbBeto, beto, 10 - i % 10));
    }
    for (auto &a : enVuelo)
        ASSERT_TRUE(resultado(a).ok());
    // Reads the surviving answers and does not assume they are the last ones sent. This has to
    // wait until every write has been answered, or the values could still change.
    const std::int64_t va = campo(animo(ana), "valor").integerValue();
    const std::int64_t vb = campo(animo(beto), "valor").integerValue();
    const Dia d = resultadoDelDia();
    EXPECT_EQ(d.n, 2);
    // A sum of small integers halved is exact in a double, so plain equality is enough.
    EXPECT_EQ(d.promedio, double(va + vb) / 2.0);
    std::vector<std::int64_t> esperado(10, 0);
    // Counted with increments and not with cubos, which assigns: if both answers were 5, that
    // bucket must hold 2.
    ++esperado[std::size_t(va - 1)];
    ++esperado[std::size_t(vb - 1)];
    EXPECT_EQ(d.distribucion, esperado);
}
