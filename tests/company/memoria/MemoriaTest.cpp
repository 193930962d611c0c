// The commitments and decisions: what a stored document reads as, the rules the module asks of a
// record (overdue, who deletes, who changes the responsible people, one's role), the store's
// index, loading flag and failure text, and the writes on a real embedded service with two
// members: created, edited and commented, a change of another's record refused with its notice.
#include "EntornoEmpresa.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/memoria/MemoriaStore.h"
#include "platform/cliente/Database.h"
#include "platform/db/Timestamp.h"

#include <QTimeZone>

using db::Value;
using Tipo = RegistroMemoria::Tipo;

namespace {

// Takes milliseconds since the epoch, the unit toMSecsSinceEpoch gives back, so a date built from
// 1'800'000'000'000 can be compared with that same number after mapear.
Value ts(qint64 ms)
{
    return Value(db::Timestamp::fromMillis(ms));
}

// Builds the record field by field without going through mapear, so none of mapear's defaults
// apply and the state has to be set here: "Pendiente" for a commitment, empty for a decision. The
// records it returns share the docId "d1", which is fine for asking them rules but would make two
// of one type collide in a store's index.
RegistroMemoria registro(Tipo tipo, const char *creador, QStringList responsables = {}, QString responsableUid = {},
                         QStringList observadores = {})
{
    RegistroMemoria r;
    r.docId = "d1";
    r.tipo = tipo;
    r.creadorUid = creador;
    r.responsables = std::move(responsables);
    r.responsableUid = std::move(responsableUid);
    r.observadores = std::move(observadores);
    r.estado = tipo == Tipo::compromiso ? "Pendiente" : "";
    return r;
}

} // namespace

// Each row pairs a stored document with a lambda that checks just the fields the row is about;
// docId and type are checked for all rows in the loop. The rows cover missing keys, keys of
// another type and lists with unusable entries, and mapear has to return a usable record for each
// of them.
TEST(RegistroMemoria, CadaDocumentoSeLeeConSuRegla)
{
    const struct {
        const char *nombre;
        Tipo tipo;
        Value doc;
        std::function<void(const RegistroMemoria &)> revisar;
    } casos[] = {
        {"un compromiso sin estado está pendiente", Tipo::compromiso, Value::map({}),
         [](const RegistroMemoria &r) {
             // An empty document gets both defaults. The state default belongs to commitments
             // alone: the decision in the next row, stored without a state too, keeps an empty
             // one.
             EXPECT_EQ(r.estado, "Pendiente");
             EXPECT_EQ(r.titulo, "Sin título");
         }},
        {"una decisión sin estado no tiene ninguno", Tipo::decision, Value::map({{"titulo", "Abrir los sábados"}}),
         [](const RegistroMemoria &r) {
             EXPECT_EQ(r.estado, "");
             EXPECT_EQ(r.titulo, "Abrir los sábados");
         }},
        {"participantes: el uid de cada mapa", Tipo::decision,
         Value::map({{"participantes", Value::array({Value::map({{"uid", "a"}}), Value::map({{"nombre", "Sin uid"}}),
                                                     Value::map({{"uid", 7}})})}}),
         [](const RegistroMemoria &r) { EXPECT_EQ(r.participantes, QStringList{"a"}); }},
        {"participantes en textos no valen", Tipo::decision, Value::map({{"participantes", Value::array({"a", "b"})}}),
         [](const RegistroMemoria &r) { EXPECT_TRUE(r.participantes.isEmpty()); }},
        {"adjuntos sin dirección no se muestran; los demás guardan su posición", Tipo::compromiso,
         Value::map({{"adjuntos", Value::array({Value::map({{"nombre", "sin url"}}),
                                                Value::map({{"url", "https://x/a.pdf"}, {"nombre", "Acta"}}),
                                                Value::map({{"url", ""}}), "https://x/texto",
                                                Value::map({{"url", "https://x/b.jpg"}, {"tipo", "foto"}})})}}),
         [](const RegistroMemoria &r) {
             // The size is asserted because the lines below index the list. A failed ASSERT leaves
             // this lambda only, so the remaining rows of the table still run.
             ASSERT_EQ(r.adjuntos.size(), 2);
             // indice is the position in the stored array, not in the list shown. Of the five
             // stored entries, 0 has no url, 2 has an empty one and 3 is plain text, so the two
             // kept carry 1 and 4. Code that took the position in r.adjuntos for the stored one
             // would point at another entry.
             EXPECT_EQ(r.adjuntos[0].indice, 1);
             EXPECT_EQ(r.adjuntos[0].nombre, "Acta");
             EXPECT_EQ(r.adjuntos[1].indice, 4);
             EXPECT_EQ(r.adjuntos[1].tipo, "foto");
             // A missing attachment name stays empty; unlike a missing title, it gets no
             // replacement text.
             EXPECT_EQ(r.adjuntos[1].nombre, "");
         }},
        {"cada clave con su tipo", Tipo::compromiso,
         Value::map({{"responsable", "  Beto Gil  "}, {"responsableUid", "beto"}, {"origen", "Ventas"},
                     {"chatId", "c9"}, {"justificacion", "Por costo"}, {"evidencia", "https://x/acta"},
                     {"venceTs", ts(1'800'000'000'000)}, {"completadoTs", ts(1'800'000'100'000)},
                     {"ts", ts(1'700'000'000'000)}}),
         [](const RegistroMemoria &r) {
             // The stored name has two spaces on each side, so this also checks that the
             // responsible person's name is trimmed when read.
             EXPECT_EQ(r.responsable, "Beto Gil");
             EXPECT_EQ(r.responsableUid, "beto");
             EXPECT_EQ(r.origen, "Ventas");
             EXPECT_EQ(r.chatId, "c9");
             EXPECT_EQ(r.justificacion, "Por costo");
             EXPECT_EQ(r.evidencia, "https://x/acta");
             EXPECT_EQ(r.venceTs->toMSecsSinceEpoch(), 1'800'000'000'000);
             EXPECT_EQ(r.completadoTs->toMSecsSinceEpoch(), 1'800'000'100'000);
             EXPECT_EQ(r.ts->toMSecsSinceEpoch(), 1'700'000'000'000);
         }},
        {"nulos y otros tipos faltan", Tipo::compromiso,
         Value::map({{"venceTs", Value()}, {"completadoTs", "ayer"}, {"responsableUid", Value()}, {"origen", 3},
                     {"chatId", Value::array({"c"})}}),
         [](const RegistroMemoria &r) {
             // An explicit null and a value of the wrong type both read as if the key were
             // missing: dates become an empty optional, texts an empty string. "ayer" is not
             // parsed as a date and the number 3 is not turned into text.
             EXPECT_FALSE(r.venceTs);
             EXPECT_FALSE(r.completadoTs);
             EXPECT_EQ(r.responsableUid, "");
             EXPECT_EQ(r.origen, "");
             EXPECT_EQ(r.chatId, "");
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const RegistroMemoria r = RegistroMemoria::mapear("X", c.doc, c.tipo);
        EXPECT_EQ(r.docId, "X");
        EXPECT_EQ(r.tipo, c.tipo);
        c.revisar(r);
    }
    // The type is part of the id because the two collections can hold the same document id;
    // without the prefix, a commitment X and a decision X would be one entry in the index.
    EXPECT_EQ(RegistroMemoria::mapear("X", Value::map({}), Tipo::compromiso).id(), "compromiso_X");
    EXPECT_EQ(RegistroMemoria::mapear("X", Value::map({}), Tipo::decision).id(), "decision_X");
    EXPECT_EQ(RegistroMemoria::tipoDe("decision"), Tipo::decision);
    EXPECT_EQ(RegistroMemoria::tipoDe("compromiso"), Tipo::compromiso);
    // The type's name is "compromiso" even though commitments are stored under "acuerdos" and
    // their activity entries say "acuerdo"; the storage word is not accepted as a type.
    EXPECT_FALSE(RegistroMemoria::tipoDe("acuerdo"));
}

// Being overdue depends on the calendar day and not on the hour: 23:00 yesterday is overdue, while
// 00:00 today is not, however late it is now. A commitment without a date, or one that is
// "Cumplido" or "Cancelado", is not overdue, and neither is a decision with an old date.
TEST(RegistroMemoria, VencidoPorDiaDeCalendario)
{
    // The day is fixed and handed to vencido, so the result does not depend on when the test runs.
    // Being close to the end of the year, it also keeps the date arithmetic near a change of year.
    const QDate hoy(2026, 12, 29);
    const auto a = [](QDate d, int h) { return QDateTime(d, QTime(h, 0)); };
    const struct {
        const char *nombre;
        Tipo tipo;
        const char *estado;
        std::optional<QDateTime> vence;
        bool vencido;
    } casos[] = {
        {"vencía ayer, pendiente", Tipo::compromiso, "Pendiente", a(hoy.addDays(-1), 23), true},
        {"vence hoy temprano", Tipo::compromiso, "Pendiente", a(hoy, 0), false},
        {"vence mañana", Tipo::compromiso, "Pendiente", a(hoy.addDays(1), 9), false},
        {"cancelado", Tipo::compromiso, "Cancelado", a(hoy.addDays(-9), 9), false},
        {"cumplido", Tipo::compromiso, "Cumplido", a(hoy.addDays(-9), 9), false},
        {"otro estado cuenta como abierto", Tipo::compromiso, "cumplido", a(hoy.addDays(-9), 9), true},
        {"sin fecha", Tipo::compromiso, "Pendiente", std::nullopt, false},
        {"una decisión nunca", Tipo::decision, "", a(hoy.addDays(-9), 9), false},
    };
    // The state is overwritten after registro has set its own. States are compared exactly: the
    // row with "cumplido" in lower case is still open, and therefore overdue, where "Cumplido" is
    // not.
    for (const auto &c : casos) {
        RegistroMemoria r = registro(c.tipo, "ana");
        r.estado = c.estado;
        r.venceTs = c.vence;
        EXPECT_EQ(r.vencido(hoy), c.vencido) << c.nombre;
    }
}

// Three rules over the same people. Deleting is for the creator, an administrator and, in a
// commitment, its responsible person. Changing the responsible people of a commitment is for the
// creator or an administrator; in a decision it is open to anybody. The role text takes the first
// that fits: responsible, then a creator waiting for someone else, then observer.
TEST(RegistroMemoria, QuienBorraQuienCambiaResponsablesYSuPapel)
{
    const RegistroMemoria comp = registro(Tipo::compromiso, "ana", {"beto"}, "beto", {"caro"});
    const RegistroMemoria dec = registro(Tipo::decision, "ana", {"beto"}, "beto", {"caro"});
    // With an empty list, responsableUid alone makes Beto responsible, so he may delete this
    // record and his role reads "Tú", just as if he were in the list.
    const RegistroMemoria viejo = registro(Tipo::compromiso, "ana", {}, "beto");     // only responsableUid
    const RegistroMemoria solo = registro(Tipo::compromiso, "ana", {}, {}, {"ana"});  // nobody responsible
    const RegistroMemoria ambos = registro(Tipo::compromiso, "ana", {"beto"}, {}, {"beto"});
    const struct {
        const char *nombre;
        // The rows hold references to the records declared above, so those have to outlive the
        // table; a temporary built inside a row would not.
        const RegistroMemoria &r;
        const char *uid;
        bool admin;
        bool borra;
        bool cambia;
        const char *rol;
    } casos[] = {
        {"el responsable de un compromiso", comp, "beto", false, true, false, "Tú"},
        {"el responsable de una decisión", dec, "beto", false, false, true, "Tú"},
        {"el creador de un compromiso ajeno", comp, "ana", false, true, true, "Esperando"},
        {"el creador de una decisión", dec, "ana", false, true, true, ""},
        {"quien observa", comp, "caro", false, false, false, "Observando"},
        {"quien observa una decisión", dec, "caro", false, false, true, "Observando"},
        {"un administrador ajeno", comp, "jefa", true, true, true, ""},
        {"un administrador en una decisión", dec, "jefa", true, true, true, ""},
        {"un ajeno", comp, "eli", false, false, false, ""},
        {"sin usuario", comp, "", true, false, false, ""},
        {"sin usuario en una decisión", dec, "", true, false, true, ""},
        {"responsable por responsableUid", viejo, "beto", false, true, false, "Tú"},
        {"el creador sin responsables", solo, "ana", false, true, true, "Tú"},
        {"responsable y observador", ambos, "beto", false, true, false, "Tú"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        // An empty uid is refused here even with the administrator flag set, so the flag alone is
        // not enough to delete. For a decision's responsible people the same empty uid is
        // accepted, since that rule does not look at who asks.
        EXPECT_EQ(c.r.puedoBorrar(c.uid, c.admin), c.borra);
        EXPECT_EQ(c.r.puedoCambiarResponsables(c.uid, c.admin), c.cambia);
        // The creator's role depends on who is responsible: Ana is "Esperando" while Beto has the
        // commitment, but "Tú" when nobody is responsible, even though she is also listed as an
        // observer. A decision never makes its creator wait, so there her role is empty.
        EXPECT_EQ(c.r.rolTexto(c.uid), c.rol);
    }
    EXPECT_EQ(viejo.responsablesEfectivos(), QStringList{"beto"});
    // Traces the order and the removal of duplicates. The responsible people come first: "beto",
    // with the blank dropped and "zoe" ignored because the list is not empty. Then the observers
    // add "caro", the creator "ana", the participants "dani", and the extra uids "eli". Repeated
    // uids keep their first place.
    RegistroMemoria conTodos = registro(Tipo::decision, "ana", {"beto", ""}, "zoe", {"caro", "beto"});
    conTodos.participantes = {"dani", "ana"};
    EXPECT_EQ(conTodos.participantesDeRegistro({"eli", "caro"}), QStringList({"beto", "caro", "ana", "dani", "eli"}));
}

// The name comes from the first responsible uid, looked up in the directory and trimmed. The name
// of the person writing is used when the list is empty, not when the lookup fails.
TEST(RegistroMemoria, ElNombreDelResponsable)
{
    const auto dir = [](const QString &uid) -> QString {
        return uid == "beto" ? " Beto Gil " : uid == "sin" ? "Sin nombre" : uid == "cuenta" ? "CUENTA" : "";
    };
    EXPECT_EQ(MemoriaStore::nombreResponsable({}, "ana", "Ana Paz", dir), "Ana Paz");
    EXPECT_EQ(MemoriaStore::nombreResponsable({"beto", "ana"}, "ana", "Ana", dir), "Beto Gil");
    // "Sin nombre" and, below, "CUENTA" are placeholders and not names, so the result is empty.
    // Neither is stored as if it were somebody's name, and Ana's does not take its place.
    EXPECT_EQ(MemoriaStore::nombreResponsable({"sin"}, "ana", "Ana", dir), "");
    EXPECT_EQ(MemoriaStore::nombreResponsable({"cuenta"}, "ana", "Ana", dir), "");
}

// Two members on one real embedded service, each with the app's own store.
struct MemoriaDosSesiones : EntornoEmpresa {
    // Counts the record's activity entries by asking the service directly under the server's
    // identity, so the count does not wait for a listener or depend on what a member may read. A
    // failed query gives -1, which cannot be mistaken for a count, not even for zero entries.
    int entradas(const std::string &registro)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse(registro + "/actividad").value()));
        return r.ok() ? int(r->size()) : -1;
    }
    // Turns a status into one number that EXPECT_EQ can compare and print: 0 for success,
    // otherwise the error's code.
    static int codigo(const db::Status &s) { return s.ok() ? 0 : int(s.error().code()); }
};

// The store is fed by hand through aplicar and is not started until the end, so no listener
// delivers in between and the revision can be compared exactly.
TEST_F(MemoriaDosSesiones, ElIndiceDeAmbosYLaCargaConSusFallos)
{
    MemoriaStore m(*dbJefa);
    EXPECT_TRUE(m.cargando());
    const qint64 r0 = m.revision();
    m.aplicar(Tipo::compromiso, {RegistroMemoria::mapear("X", Value::map({{"titulo", "Uno"}}), Tipo::compromiso)});
    EXPECT_FALSE(m.cargando()) << "the first answer of either listener ends the loading";
    m.aplicar(Tipo::decision, {RegistroMemoria::mapear("X", Value::map({{"titulo", "Otra"}}), Tipo::decision)});
    ASSERT_TRUE(m.por("compromiso_X"));
    EXPECT_EQ(m.por("compromiso_X")->titulo, "Uno");
    EXPECT_EQ(m.por("decision_X")->titulo, "Otra");
    EXPECT_FALSE(m.por("X")) << "the document id alone names nothing";
    EXPECT_EQ(m.indice().size(), 2);
    const qint64 r2 = m.revision();
    // One step for each aplicar, whichever type it carries. Whoever watches the revision can rely
    // on it moving with each delivery, but not on the content having changed.
    EXPECT_EQ(r2, r0 + 2);
    m.aplicar(Tipo::decision, m.decisiones());
    EXPECT_EQ(m.revision(), r2 + 1) << "an equal list still rebuilds the index";

    // The decisions fail while the commitments work: the failure stays until a commitments delivery.
    m.aplicar(Tipo::decision, {}, "sin red");
    // A failed delivery comes with an empty list, and it replaces the decisions held until then,
    // in the index as well.
    EXPECT_TRUE(m.decisiones().isEmpty());
    EXPECT_EQ(m.error(), "sin red");
    EXPECT_FALSE(m.por("decision_X"));
    m.aplicar(Tipo::decision, {RegistroMemoria::mapear("Y", Value::map({}), Tipo::decision)});
    EXPECT_EQ(m.error(), "sin red") << "a good decisions delivery says nothing of the failure";
    // Handing back the same commitments, here without a failure text, is what clears "sin red".
    // The two types are not alike in this: a good decisions delivery a moment ago left it in
    // place.
    m.aplicar(Tipo::compromiso, m.compromisos());
    EXPECT_EQ(m.error(), "");
    m.aplicar(Tipo::compromiso, {}, "denegado");
    EXPECT_EQ(m.error(), "denegado");

    // A start clears the failure and loads again, keeping the lists; a retry starts the same company.
    EXPECT_TRUE(m.ultimaEmpresa().isEmpty());
    // With no company remembered, the retry must not turn the loading flag on, because no answer
    // would ever come to turn it off.
    m.reintentar();
    EXPECT_FALSE(m.cargando()) << "no company yet: nothing to retry";
    m.start("e1");
    EXPECT_TRUE(m.cargando());
    EXPECT_EQ(m.error(), "");
    EXPECT_EQ(m.ultimaEmpresa(), "e1");
    // The decision kept is Y; X went with the failed delivery. These checks run before any wait,
    // so they see what start itself leaves and not what the service answers.
    EXPECT_EQ(m.decisiones().size(), 1);
    m.stop();
}

// Jefa's writes are read through Beto's store and his through hers, so a passing check means the
// change went through the service and back. The steps build on one another: the commitment's
// entries grow from 1 to 3 to 4, and a step moved or removed shifts the later counts.
TEST_F(MemoriaDosSesiones, UnCompromisoSeCreaSeEditaYSeComenta)
{
    MemoriaStore deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.start("e1");
    deBeto.start("e1");
    const auto dir = [this](const QString &uid) { return uid == beto ? QStringLiteral("Beto Gil") : QStringLiteral("Jefa Luna"); };

    // Jefa registers it for Beto: every key of a new commitment, with its "creado" entry.
    MemoriaStore::Nuevo n;
    n.titulo = "  Entregar el pedido \n";
    n.responsables = {beto};
    n.vence = QDateTime(QDate(2027, 1, 15), QTime(12, 0), QTimeZone::utc());
    n.recordatorios = {RecordatorioEmp{"r", "diario", 0, 0, 0, "08:30"}};
    n.adjuntos = {MedioTarea{"archivo", "https://x.test/plan.pdf", "Plan", 0, std::nullopt, 2048, {}}};
    EXPECT_FALSE(deJefa.crear("e1", MemoriaStore::Nuevo{}, jefa, "Jefa Luna", dir)) << "an empty title writes nothing";
    // crear returns at once with the new document's id and a pending write in hecho. Moving hecho
    // into waitFor leaves docId usable for the path and the index id below.
    auto creado = deJefa.crear("e1", n, jefa, "Jefa Luna", dir);
    ASSERT_TRUE(creado);
    EXPECT_EQ(codigo(QCoro::waitFor(std::move(creado->hecho))), 0);
    const std::string ruta = "empresas/e1/acuerdos/" + creado->docId.toStdString();
    const QString id = "compromiso_" + creado->docId;
    ASSERT_TRUE(esperarQue([&] { return deBeto.por(id).has_value(); }));
    // A copy, so it stays as Beto saw it while later deliveries rebuild the index; it is the base
    // his edit starts from.
    RegistroMemoria r = *deBeto.por(id);
    EXPECT_FALSE(deBeto.cargando());
    EXPECT_EQ(r.titulo, "Entregar el pedido");
    EXPECT_EQ(r.estado, "Pendiente");
    EXPECT_EQ(r.responsable, "Beto Gil");
    EXPECT_EQ(r.responsableUid, beto);
    EXPECT_EQ(r.creadorUid, jefa);
    // The origin was not given in n: crear fills it in, as it does the pending state, the creator
    // and the name looked up for the responsible uid.
    EXPECT_EQ(r.origen, "Escritorio");
    EXPECT_EQ(r.venceTs, n.vence);
    ASSERT_EQ(r.recordatorios.size(), 1);
    EXPECT_EQ(r.recordatorios[0].hora, "08:30");
    ASSERT_EQ(r.adjuntos.size(), 1);
    EXPECT_EQ(r.adjuntos[0].nombre, "Plan");
    EXPECT_EQ(r.rolTexto(beto), "Tú");
    EXPECT_EQ(r.rolTexto(jefa), "Esperando");
    EXPECT_EQ(entradas(ruta), 1);

    // Beto, its responsible person, edits what is his to edit: the title, observers, its state.
    MemoriaStore::Edicion ed{"Entregar el pedido grande", {beto}, {jefa}, "Cumplido", n.vence, "", " https://x.test/acta ",
                             n.recordatorios};
    // Beto may save this because the responsible people he sends are those already stored. The
    // same call with another list is refused further down.
    EXPECT_EQ(codigo(QCoro::waitFor(deBeto.editar("e1", r, ed, beto, "Beto Gil", dir))), 0);
    ASSERT_TRUE(esperarQue([&] { return deJefa.por(id) && deJefa.por(id)->estado == "Cumplido"; }));
    r = *deJefa.por(id);
    EXPECT_EQ(r.titulo, "Entregar el pedido grande");
    EXPECT_EQ(r.observadores, QStringList{jefa});
    EXPECT_EQ(r.evidencia, "https://x.test/acta");
    // Going from "Pendiente" to "Cumplido" is what sets the completion date; the edit has no field
    // for it.
    EXPECT_TRUE(r.completadoTs);
    EXPECT_EQ(entradas(ruta), 3) << "editado and completado";

    // He comments it, as the record's comment box writes it.
    db::WriteBatch comentario = dbBeto->batch();
    // The entry is only added to the batch here; nothing is sent until commit.
    anotarActividadEmp(comentario, dbBeto->document(ruta),
                       {"comentado", beto, "Beto Gil", "acuerdo", r.titulo, "Ya salió", {}, {}, r.participantesDeRegistro(), "e1"});
    EXPECT_EQ(codigo(QCoro::waitFor(comentario.commit())), 0);
    ActividadEmpStore log(*dbJefa);
    log.start(QString::fromStdString(ruta));
    ASSERT_TRUE(esperarQue([&] { return log.registros().size() == 4; }));
    EXPECT_TRUE(std::any_of(log.registros().begin(), log.registros().end(),
                            [&](const ActividadEmp &a) { return a.tipo == "comentado" && a.nota == "Ya salió" && a.uid == beto; }));

    // Changing its responsible people is its creator's: refused with its notice, nothing logged.
    ed.responsables = {beto, jefa};
    ed.estado = "Cumplido";
    // The title and the state sent match the stored ones, so the refusal is due to the added
    // responsible person.
    EXPECT_EQ(codigo(QCoro::waitFor(deBeto.editar("e1", r, ed, beto, "Beto Gil", dir))), int(db::Code::PermissionDenied));
    EXPECT_EQ(deBeto.avisoNegado(), MemoriaStore::kAvisoResponsables);
    EXPECT_EQ(entradas(ruta), 4);
    EXPECT_EQ(campo(ruta, "responsables"), Value::array({s(beto)}));
    // Clears the notice, so that the later check after the refused decision speaks of that
    // deletion and not of this edit.
    deBeto.fijarAvisoNegado(std::nullopt);

    // A crafted write: Beto makes the record his own.
    EXPECT_EQ(codigo(QCoro::waitFor(dbBeto->document(ruta).update({{db::FieldPath::field("creadorUid"), s(beto)}}))),
              int(db::Code::PermissionDenied));
    EXPECT_EQ(campo(ruta, "creadorUid"), Value(s(jefa)));

    // A decision Beto is responsible for is not his to delete: refused without a notice.
    MemoriaStore::Nuevo d;
    // A new record is a commitment unless told otherwise: n never set its type, and its id began
    // with "compromiso_".
    d.tipo = Tipo::decision;
    d.titulo = "Abrir los sábados";
    d.responsables = {beto};
    d.justificacion = "  ";
    auto dec = deJefa.crear("e1", d, jefa, "Jefa Luna", dir);
    ASSERT_TRUE(dec);
    EXPECT_EQ(codigo(QCoro::waitFor(std::move(dec->hecho))), 0);
    const std::string rutaDec = "empresas/e1/decisiones/" + dec->docId.toStdString();
    // The blank justification is trimmed and stored as an empty text, and the participants as an
    // empty list, while the state reads as null: a decision has none.
    EXPECT_EQ(campo(rutaDec, "justificacion"), Value(""));
    EXPECT_EQ(campo(rutaDec, "participantes"), Value(db::Array{}));
    EXPECT_TRUE(campo(rutaDec, "estado").isNull());
    ASSERT_TRUE(esperarQue([&] { return deBeto.por("decision_" + dec->docId).has_value(); }));
    const RegistroMemoria rd = *deBeto.por("decision_" + dec->docId);
    EXPECT_EQ(rd.estado, "");
    EXPECT_EQ(codigo(QCoro::waitFor(deBeto.eliminar("e1", rd))), int(db::Code::PermissionDenied));
    EXPECT_FALSE(deBeto.avisoNegado());
    // But a decision's people are anybody's, and so is attaching a file to it.
    EXPECT_EQ(codigo(QCoro::waitFor(deBeto.editar("e1", rd, {"Abrir los sábados", {beto, jefa}, {}, "", {}, "Más ventas", "", {}},
                                                  beto, "Beto Gil", dir))),
              0);
    EXPECT_EQ(codigo(QCoro::waitFor(deBeto.agregarAdjunto(rd, MedioTarea{"foto", "https://x.test/f.jpg", "Foto", 0, 1.5, 10, {}}, "e1"))), 0);
    // The edit was committed before the attachment, so once the attachment is visible the new
    // justification can be checked without another wait.
    ASSERT_TRUE(esperarQue([&] { return deJefa.por("decision_" + dec->docId) && deJefa.por("decision_" + dec->docId)->adjuntos.size() == 1; }));
    EXPECT_EQ(deJefa.por("decision_" + dec->docId)->justificacion, "Más ventas");
    EXPECT_EQ(entradas(rutaDec), 2) << "creado and editado; the attachment logs nothing";

    // A commitment that is not his is not his to delete: refused with its notice. Its responsible
    // person deletes his.
    n.titulo = "Cerrar la caja";
    // n still carries the earlier due date, reminder and attachment; only the title and the
    // responsible person differ, and the second is what takes the right to delete away from Beto.
    n.responsables = {jefa};
    auto otro = deJefa.crear("e1", n, jefa, "Jefa Luna", dir);
    ASSERT_TRUE(otro);
    EXPECT_EQ(codigo(QCoro::waitFor(std::move(otro->hecho))), 0);
    ASSERT_TRUE(esperarQue([&] { return deBeto.por("compromiso_" + otro->docId).has_value(); }));
    EXPECT_EQ(codigo(QCoro::waitFor(deBeto.eliminar("e1", *deBeto.por("compromiso_" + otro->docId)))),
              int(db::Code::PermissionDenied));
    EXPECT_EQ(deBeto.avisoNegado(), MemoriaStore::kAvisoBorrar);
    // Beto did not create this commitment; being responsible for it is enough.
    EXPECT_EQ(codigo(QCoro::waitFor(deBeto.eliminar("e1", r))), 0);
    ASSERT_TRUE(esperarQue([&] { return !deJefa.por(id).has_value(); }));
    EXPECT_TRUE(deJefa.por("compromiso_" + otro->docId).has_value());
    log.stop();
}

// Each edit writes what changed and logs its kinds: a table of the Part's examples, each on a fresh
// commitment of Jefa's (two responsible people, a due date, fulfilled or pending).
TEST_F(MemoriaDosSesiones, EditarEscribeLoQueCambioYApuntaSusEntradas)
{
    MemoriaStore deJefa(*dbJefa);
    deJefa.start("e1");
    const auto dir = [this](const QString &uid) { return uid == beto ? QStringLiteral("Beto Gil") : QStringLiteral("Jefa Luna"); };
    const QDateTime vence(QDate(2027, 2, 1), QTime(9, 0), QTimeZone::utc());
    const struct {
        const char *nombre;
        const char *estadoAntes;
        std::function<MemoriaStore::Edicion(const QString &jefa, const QString &beto)> edicion;
        std::function<void(const RegistroMemoria &, const std::string &ruta)> revisar;
        QStringList entradas;   // after "creado" (and the fulfilment that sets it up), by kind
    } casos[] = {
        {"los mismos responsables en otro orden: solo observadores", "Pendiente",
         [&](const QString &j, const QString &b) { return MemoriaStore::Edicion{"T", {j, b}, {}, "Pendiente", vence, "", "", {}}; },
         [&](const RegistroMemoria &r, const std::string &) {
             // Created as Beto, Jefa and edited as Jefa, Beto. The lists are compared without
             // regard to order, so nothing about the people is written and the name stays that of
             // Beto instead of becoming that of Jefa.
             EXPECT_EQ(r.responsables, QStringList({beto, jefa})) << "the stored order stays";
             EXPECT_EQ(r.responsable, "Beto Gil");
         },
         {"editado"}},
        {"sin responsables: el nombre de quien edita", "Pendiente",
         [&](const QString &, const QString &) { return MemoriaStore::Edicion{"T", {}, {}, "Pendiente", vence, "", "", {}}; },
         [&](const RegistroMemoria &r, const std::string &ruta) {
             EXPECT_TRUE(r.responsables.isEmpty());
             EXPECT_TRUE(campo(ruta, "responsableUid").isNull());
             EXPECT_EQ(r.responsable, "Jefa Luna");
         },
         {"editado"}},
        {"sin fecha: venceTs nulo", "Pendiente",
         [&](const QString &j, const QString &b) { return MemoriaStore::Edicion{"T", {b, j}, {}, "Pendiente", {}, "", "", {}}; },
         [&](const RegistroMemoria &r, const std::string &ruta) {
             EXPECT_FALSE(r.venceTs);
             EXPECT_TRUE(campo(ruta, "venceTs").isNull());
         },
         {"editado"}},
        {"de Cumplido a Pendiente: reabierto", "Cumplido",
         [&](const QString &j, const QString &b) { return MemoriaStore::Edicion{"T", {b, j}, {}, "Pendiente", vence, "", "", {}}; },
         [&](const RegistroMemoria &r, const std::string &ruta) {
             EXPECT_EQ(r.estado, "Pendiente");
             // Reopening clears the completion date and logs its own entry besides "editado",
             // which comes from the title changing to "T".
             EXPECT_TRUE(campo(ruta, "completadoTs").isNull());
         },
         {"editado", "reabierto"}},
        {"de Pendiente a Cancelado: solo editado", "Pendiente",
         [&](const QString &j, const QString &b) { return MemoriaStore::Edicion{"T", {b, j}, {}, "Cancelado", vence, "", "", {}}; },
         [&](const RegistroMemoria &r, const std::string &ruta) {
             EXPECT_EQ(r.estado, "Cancelado");
             EXPECT_TRUE(campo(ruta, "completadoTs").isNull());
         },
         {"editado"}},
        {"un título en blanco no escribe nada", "Pendiente",
         [&](const QString &j, const QString &) { return MemoriaStore::Edicion{" \n ", {j}, {}, "Cumplido", {}, "", "", {}}; },
         [&](const RegistroMemoria &r, const std::string &) {
             // A blank title stops the whole edit, including the "Cumplido" and the cleared date
             // sent with it. editar still reports success, so its code does not tell whether
             // anything was written.
             EXPECT_EQ(r.titulo, "Original");
             EXPECT_EQ(r.estado, "Pendiente");
         },
         {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        MemoriaStore::Nuevo n;
        n.titulo = "Original";
        n.responsables = {beto, jefa};
        n.vence = vence;
        auto creado = deJefa.crear("e1", n, jefa, "Jefa Luna", dir);
        ASSERT_TRUE(creado);
        ASSERT_EQ(codigo(QCoro::waitFor(std::move(creado->hecho))), 0);
        const QString id = "compromiso_" + creado->docId;
        const std::string ruta = "empresas/e1/acuerdos/" + creado->docId.toStdString();
        ASSERT_TRUE(esperarQue([&] { return deJefa.por(id).has_value(); }));
        int antes = 1;
        if (std::string_view(c.estadoAntes) == "Cumplido") {
            ASSERT_EQ(codigo(QCoro::waitFor(deJefa.fijarCumplido("e1", *deJefa.por(id), true, "", "", {}, jefa, "Jefa Luna"))), 0);
            // The edit is given the store's record, so the fulfilled state has to arrive first;
            // from a record still pending, the change to "Pendiente" would not count as a
            // reopening.
            ASSERT_TRUE(esperarQue([&] { return deJefa.por(id)->estado == "Cumplido"; }));
            ++antes;
        }
        const qint64 revision = deJefa.revision();
        ASSERT_EQ(codigo(QCoro::waitFor(deJefa.editar("e1", *deJefa.por(id), c.edicion(jefa, beto), jefa, "Jefa Luna", dir))), 0);
        // Rows that write change the title to "T", which is the sign that their edit has arrived.
        // The row that writes nothing has no sign to wait for, so it lets the loop run a while to
        // give an unwanted write time to show up.
        if (!c.entradas.isEmpty())
            ASSERT_TRUE(esperarQue([&] { return deJefa.revision() > revision && deJefa.por(id)->titulo == "T"; }));
        else
            girar(200);
        c.revisar(*deJefa.por(id), ruta);
        auto log = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                               db::Query(db::Path::parse(ruta + "/actividad").value()));
        ASSERT_TRUE(log.ok());
        QStringList tipos;
        for (const auto &d : *log)
            tipos.append(QString::fromStdString(d.get(std::string_view("tipo"))->stringValue()));
        // Both lists are sorted because the query's order is not the order of writing. Comparing
        // whole lists also catches a repeated or an extra entry, which looking for each kind would
        // miss.
        tipos.sort();
        QStringList esperado = c.entradas;
        esperado.append("creado");
        if (antes == 2)
            esperado.append("completado");
        esperado.sort();
        EXPECT_EQ(tipos, esperado);
    }
}
