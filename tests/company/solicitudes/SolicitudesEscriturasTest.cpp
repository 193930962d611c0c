// The requests store's writes as they are stored (on an in-memory server that keeps what the app
// sends, stamps nothing and judges nothing), and a leg refused by the server retried on its own.
#include "company/solicitudes/SolicitudesStore.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Query.h"
#include "platform/db/Timestamp.h"
#include "support/EsperaEventos.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

// Runs the store against a server held in memory and then reads the server's documents directly,
// so the tests see what was written and not the store's own reading of it. The members depend on
// each other in order: the database's transport takes the server and the store takes the database.
// Keep that order, because they are built from top to bottom and destroyed in reverse.
struct EscriturasSolicitudes : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    SolicitudesStore store{base};

    // Queries the server's documents without going through the client. The path has to be valid,
    // since the parse result is unwrapped unchecked.
    std::vector<db::Document> en(const std::string &coleccion)
    {
        return servidor.documentos().run(db::Query(db::Path::parse(coleccion).value()));
    }
    // The only request, after one write.
    std::optional<db::Document> laSolicitud()
    {
        auto l = en("empresas/e1/solicitudes");
        // Several requests give nothing, just as none does, so asserting on the result also
        // catches a duplicate write.
        return l.size() == 1 ? std::optional<db::Document>(l.front()) : std::nullopt;
    }
    std::vector<db::Document> actividad(const db::Document &d) { return en(d.path().toString() + "/actividad"); }
    // Looks up a field by its dotted path, so "datos.dias" reaches inside the map. A missing field
    // comes back as a null value, which means that an `isNull()` check cannot tell a missing field
    // from a stored null.
    static Value de(const db::Document &d, const char *k)
    {
        const Value *v = d.get(*db::FieldPath::parse(k));
        return v ? *v : Value();
    }
    static Value fecha(const QDateTime &f) { return Value(db::Timestamp::fromMillis(f.toMSecsSinceEpoch())); }
};

} // namespace

// Each case builds a request, files it as "yo" and checks the stored document together with its
// single log entry. The type decides which of the filled-in values are kept, so several cases fill
// in more than their type stores.
TEST_F(EscriturasSolicitudes, CrearEscribeLosDatosDelTipo)
{
    // `cincoTemprano` and `cinco` are the same day at 9:00 and 18:00, for the case where the start
    // and the end share a date.
    const QDateTime uno(QDate(2026, 7, 1), QTime(9, 0)), cinco(QDate(2026, 7, 5), QTime(18, 0)),
        cincoTemprano(QDate(2026, 7, 5), QTime(9, 0));
    const auto nueva = [](const char *tipo) {
        SolicitudesStore::Nueva n;
        n.tipo = tipo;
        n.titulo = " Algo ";
        // "a" resolves to the filler name, which must not be stored, and any other uid to a real
        // one. The cases choose their first recipient accordingly.
        n.nombreDe = [](const QString &u) { return u == "a" ? QStringLiteral("SIN Nombre") : QStringLiteral("Bea Ruiz"); };
        return n;
    };
    const struct {
        const char *caso;
        std::function<SolicitudesStore::Nueva()> hacer;
        std::function<void(const db::Document &, const db::Document &)> revisar;   // request, its entry
    } casos[] = {
        {"vacaciones del 1 al 5: cinco días, sin extra ni monto",
         [&] {
             auto n = nueva("Vacaciones");
             n.fechaInicio = uno;
             n.fechaFin = cinco;
             // The extra text and the amount do not belong to this type and must be dropped. The
             // check compares the whole `datos` map, so any additional key would fail it.
             n.extra = "playa";
             n.monto = 10;
             return n;
         },
         [&](const db::Document &d, const db::Document &) {
             EXPECT_EQ(de(d, "datos"), Value::map({{"fechaInicio", fecha(uno)}, {"fechaFin", fecha(cinco)}, {"dias", 5}}));
             EXPECT_EQ(de(d, "tipo"), Value("Vacaciones"));
         }},
        {"el mismo día: uno",
         [&] {
             auto n = nueva("Vacaciones");
             // Nine hours apart on one date still count as one day, not zero.
             n.fechaInicio = cincoTemprano;
             n.fechaFin = cinco;
             return n;
         },
         [&](const db::Document &d, const db::Document &) { EXPECT_EQ(de(d, "datos.dias"), Value(1)); }},
        {"anticipo con fechas: solo el monto",
         [&] {
             auto n = nueva("Anticipo de sueldo");
             // The start date is filled in only to show that an advance keeps nothing but its
             // amount.
             n.fechaInicio = uno;
             n.monto = 2500.5;
             return n;
         },
         [&](const db::Document &d, const db::Document &) { EXPECT_EQ(de(d, "datos"), Value::map({{"monto", 2500.5}})); }},
        {"otro con un extra en blanco: sin datos",
         [&] {
             auto n = nueva("Otro");
             // Spaces alone count as no text. With nothing else to keep, `datos` itself is absent
             // and not an empty map.
             n.extra = "   ";
             return n;
         },
         [&](const db::Document &d, const db::Document &) { EXPECT_TRUE(de(d, "datos").isNull()); }},
        {"destinatarios sin mí ni vacíos, repetidos tal cual; el nombre de relleno no se guarda",
         [&] {
             auto n = nueva("Permiso");
             // The requester's uid and the empty one are removed, and the repeated "a" stays: "a",
             // "b", "a". The first one left becomes both `dirigidaUid` and `aprobadorUid`.
             n.destinatarios = {"a", "yo", "", "b", "a"};
             n.observadores = {"", "yo", "o"};
             n.extra = " con goce ";
             return n;
         },
         [&](const db::Document &d, const db::Document &e) {
             EXPECT_EQ(de(d, "destinatarios"), Value::array({"a", "b", "a"}));
             EXPECT_EQ(de(d, "dirigidaUid"), Value("a"));
             EXPECT_EQ(de(d, "aprobadorUid"), Value("a"));
             // Stored as an empty text, not left out: there is an approver, but the name found was
             // the filler.
             EXPECT_EQ(de(d, "aprobador"), Value(""));
             // Unlike the recipients, the observers keep the requester's own uid; only the empty
             // one goes.
             EXPECT_EQ(de(d, "observadores"), Value::array({"yo", "o"}));
             EXPECT_EQ(de(d, "datos"), Value::map({{"extra", "con goce"}}));
             // The entry's participants do drop repeats: requester, recipients and observers, each
             // once in order of first appearance.
             EXPECT_EQ(de(e, "participantes"), Value::array({"yo", "a", "b", "o"}));
         }},
        {"solo a mí: nadie decide",
         [&] {
             auto n = nueva("Soporte TI");
             n.destinatarios = {"yo"};
             return n;
         },
         [&](const db::Document &d, const db::Document &e) {
             // Once the requester is removed no recipient is left, so all four fields are missing,
             // where the filler-name case stores an empty `aprobador`.
             for (const char *k : {"destinatarios", "dirigidaUid", "aprobadorUid", "aprobador"})
                 EXPECT_TRUE(de(d, k).isNull()) << k;
             EXPECT_EQ(de(e, "participantes"), Value::array({"yo"}));
         }},
        {"la historia y la entrada dicen que se creó",
         [&] {
             auto n = nueva("Mantenimiento");
             n.destinatarios = {"b"};
             AdjuntoEmp a;
             a.url = "https://x.test/foto.jpg";
             a.nombre = "foto.jpg";
             a.tipo = "imagen";
             n.adjuntos = {a};
             return n;
         },
         [&](const db::Document &d, const db::Document &e) {
             EXPECT_EQ(de(d, "estado"), Value("Nueva"));
             EXPECT_EQ(de(d, "aprobador"), Value("Bea Ruiz"));
             const Value h = de(d, "historial");
             ASSERT_TRUE(h.isArray() && h.arrayValue().size() == 1);
             EXPECT_EQ(*h.arrayValue()[0].get(std::string_view("nota")), Value("Solicitud creada"));
             EXPECT_EQ(*h.arrayValue()[0].get(std::string_view("estado")), Value("Nueva"));
             ASSERT_TRUE(de(d, "adjuntos").isArray());
             EXPECT_EQ(de(d, "adjuntos").arrayValue().size(), 1u);
             EXPECT_EQ(de(e, "tipo"), Value("creado"));
             EXPECT_EQ(de(e, "nota"), Value("Solicitud creada"));
             EXPECT_EQ(de(e, "titulo"), Value("Algo"));
             EXPECT_EQ(de(e, "entidad"), Value("solicitud"));
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Emptied for each case, because `laSolicitud` accepts exactly one request.
        servidor.documentos() = db::DocumentMap();
        ASSERT_TRUE(QCoro::waitFor(store.crear("e1", c.hacer(), "yo", "Yo Mismo")).ok());
        const auto d = laSolicitud();
        // Must stop the test here: the following lines dereference the result.
        ASSERT_TRUE(d);
        const auto e = actividad(*d);
        ASSERT_EQ(e.size(), 1u);
        c.revisar(*d, e.front());
    }
    servidor.documentos() = db::DocumentMap();
    auto n = nueva("Otro");
    n.titulo = "   ";
    EXPECT_FALSE(QCoro::waitFor(store.crear("e1", n, "yo", "Yo")).ok());
    EXPECT_TRUE(en("empresas/e1/solicitudes").empty()) << "a blank title writes nothing";
}

// Runs each state change on a fresh request and compares three places: the request's fields, its
// history and its activity log. Every change reaches the first two, while the log takes only some
// states.
TEST_F(EscriturasSolicitudes, CambiarEstadoApuntaSoloLasDecisiones)
{
    // Passed to the store from memory; the stored document holds nothing but its state. The
    // participants expected in the log can therefore come only from here: "j" appears in three
    // fields and must be listed once, and "p" comes from `pasadasPor`.
    SolicitudEmpresa s;
    s.id = "s1";
    s.titulo = " Julio ";
    s.solicitanteUid = "b";
    s.destinatarios = {"j"};
    s.dirigidaUid = "j";
    s.aprobadorUid = "j";
    s.observadores = {"o"};
    s.pasadasPor = {"p"};
    // A null `evidenciasEntrada` means the entry carries no evidence. In the "Aprobada" row the
    // single link "L1" goes first, the blank in the list is skipped and "L2" follows, giving "L1",
    // "L2".
    const struct {
        const char *estado, *nota, *evidencia;
        QStringList evidencias;
        const char *entrada;   // its kind; "" none
        const char *notaEntrada;
        bool resuelta;
        Value evidenciasEntrada;
    } casos[] = {
        {"En revisión", "La solicitud está en proceso", "", {}, "comenzado", "La solicitud está en proceso", false, Value()},
        {"Aprobada", " Listo ", "L1", {"", "L2"}, "completado", "Listo", true, Value::array({"L1", "L2"})},
        {"Realizada", "", "", {}, "completado", "", true, Value()},
        {"Rechazada", " \t ", "", {}, "rechazado", "Solicitud rechazada", true, Value()},
        {"Rechazada", "No hay presupuesto", "", {}, "rechazado", "No hay presupuesto", true, Value()},
        {"Pendiente", "x", "", {}, "", "", false, Value()},
        {"En proceso", "x", "", {}, "", "", false, Value()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.estado) + " / " + c.nota);
        servidor.documentos() = db::DocumentMap();
        // Seeded with a state alone, so any history, reason or resolution time found afterwards
        // was put there by this one change.
        ASSERT_TRUE(QCoro::waitFor(base.document("empresas/e1/solicitudes/s1").set(Value::map({{"estado", "Nueva"}}))).ok());
        ASSERT_TRUE(QCoro::waitFor(store.cambiarEstado("e1", s, c.estado, " sin fondos ", c.nota, "j", "Jefa", c.evidencia, c.evidencias)).ok());
        const auto d = laSolicitud();
        ASSERT_TRUE(d);
        EXPECT_EQ(de(*d, "estado"), Value(c.estado));
        EXPECT_EQ(de(*d, "aprobadorUid"), Value("j"));
        // The reason is stored, trimmed, for every state in the table, not just for rejections.
        EXPECT_EQ(de(*d, "motivo"), Value("sin fondos"));
        EXPECT_TRUE(de(*d, "actualizadaTs").isTimestamp());
        // Set for approved, done and rejected; the states that leave the request open must not
        // have it.
        EXPECT_EQ(de(*d, "resueltaTs").isTimestamp(), c.resuelta);
        EXPECT_TRUE(de(*d, "evidencia").isNull() && de(*d, "evidencias").isNull()) << "evidence only in the entry";
        const Value h = de(*d, "historial");
        ASSERT_TRUE(h.isArray() && h.arrayValue().size() == 1);
        // The pointer refers to data inside `h`, which is why the history is kept in a local and
        // not read from a temporary.
        const Value *notaH = h.arrayValue()[0].get(std::string_view("nota"));
        if (QString(c.nota).trimmed().isEmpty()) {
            // A rejection with a blank note differs between the two places: the history has no
            // note, while the log entry says "Solicitud rechazada".
            EXPECT_EQ(notaH, nullptr) << "the history keeps the caller's note: none";
        }
        const auto e = actividad(*d);
        // These states change the request without logging, so there is no `e[0]` to look at.
        if (!*c.entrada) {
            EXPECT_TRUE(e.empty());
            continue;
        }
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(de(e[0], "tipo"), Value(c.entrada));
        // An empty expected note means the field is absent, as for "Realizada", not stored as an
        // empty text.
        EXPECT_EQ(de(e[0], "nota"), *c.notaEntrada ? Value(c.notaEntrada) : Value());
        EXPECT_EQ(de(e[0], "titulo"), Value("Julio"));
        EXPECT_EQ(de(e[0], "participantes"), Value::array({"b", "j", "o", "p"}));
        EXPECT_EQ(de(e[0], "evidencias"), c.evidenciasEntrada);
        // The single field repeats the first link of the list.
        EXPECT_EQ(de(e[0], "evidencia"), c.evidenciasEntrada.isNull() ? Value() : Value("L1"));
    }

    // Without a uid the request changes and nothing is logged; the closing logs its note.
    servidor.documentos() = db::DocumentMap();
    ASSERT_TRUE(QCoro::waitFor(base.document("empresas/e1/solicitudes/s1").set(Value::map({{"estado", "Nueva"}}))).ok());
    ASSERT_TRUE(QCoro::waitFor(store.cambiarEstado("e1", s, "Aprobada", "", "", "", "")).ok());
    EXPECT_TRUE(actividad(*laSolicitud()).empty());
    // Acts on the same document without emptying the server. The approval above logged nothing, so
    // the closing's entry is the only one.
    ASSERT_TRUE(QCoro::waitFor(store.confirmarCierre("e1", s, "b", "Beto")).ok());
    const auto e = actividad(*laSolicitud());
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(de(e[0], "tipo"), Value("completado"));
    EXPECT_EQ(de(e[0], "nota"), Value("Confirmada por el solicitante"));
}

// Refuses the store's reads, then allows them and expects the request to arrive without a second
// `start`.
TEST_F(EscriturasSolicitudes, UnaPataRechazadaVuelveAEscucharSola)
{
    // Written before the rule is set, and with "u" as requester so that the store started for "u"
    // has something to find.
    ASSERT_TRUE(QCoro::waitFor(base.document("empresas/e1/solicitudes/s1").set(Value::map({{"titulo", "Mía"}, {"solicitanteUid", "u"}}))).ok());
    bool rechaza = true;
    // Returning no error lets the operation through. The flag is captured by reference, so
    // changing it later changes the rule already installed.
    servidor.fijarRegla([&](const std::string &, const db::Path &p, bool escritura) -> std::optional<db::Error> {
        if (rechaza && !escritura && p.toString().find("/solicitudes") != std::string::npos)
            return db::Error(db::Code::PermissionDenied, "No tienes permiso para ver estas solicitudes.");
        return std::nullopt;
    });
    store.start("e1", "u", false);
    // A refusal also ends the loading; otherwise the screen would wait for an answer that has
    // already come.
    ASSERT_TRUE(esperarQue([&] { return !store.cargando(); }));
    EXPECT_EQ(store.error(), "No tienes permiso para ver estas solicitudes.");
    EXPECT_TRUE(store.solicitudes().isEmpty());
    // Leg 0 has its retry scheduled; once it has succeeded, the same call gives -1 for nothing
    // pending.
    EXPECT_EQ(store.reintentoPendiente(0), 1000);
    rechaza = false;
    ASSERT_TRUE(esperarQue([&] { return store.solicitudes().size() == 1; }, 4000)) << "listened again after its wait";
    // The error must go once the retry succeeds, or the old message would stay beside a loaded
    // list.
    EXPECT_TRUE(store.error().isEmpty());
    EXPECT_EQ(store.reintentoPendiente(0), -1);
    EXPECT_EQ(store.por("s1")->titulo, "Mía");
}
