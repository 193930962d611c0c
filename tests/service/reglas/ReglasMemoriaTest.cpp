// Commitments and decisions through a real service on both stores: who creates one (in his own
// name, with the right to), who changes its responsible people (a commitment's: its creator or an
// administrator; a decision's: any member), who changes a commitment's state (its creator, a
// responsible person or an administrator), who deletes one (a decision: not its responsible
// people), and what never changes after its creation.
#include "Ayudas.h"

#include "service/reglas/LimitesEscritura.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Jefa administers; Ana registers them, Beto is responsible, Caro observes; Eli is a plain member.
const Identidad kFer = Identidad::usuario("fer");     // his position may not register them

const std::string kA1 = "empresas/e1/acuerdos/a1";
const std::string kD1 = "empresas/e1/decisiones/d1";

db::Mutation actualizar(const std::string &ruta, db::FieldInputs campos)
{
    return *db::Mutation::update(P(ruta), std::move(campos));
}

// Ana's record for Beto, observed by Caro, as the app creates it.
Value registro(bool decision, const char *creador = "ana")
{
    db::MapEntries m{{"titulo", "Entregar el pedido"},
                     {"responsables", Value::array({"beto"})},
                     {"observadores", Value::array({"caro"})},
                     {"responsable", "Beto"},
                     {"responsableUid", "beto"},
                     {"creadorUid", creador},
                     {"origen", "Escritorio"},
                     {"chatId", "c1"},
                     {"ts", Value(db::Timestamp::fromMillis(1'790'000'000'000))}};
    if (decision) {
        m.emplace_back("justificacion", "");
        m.emplace_back("participantes", Value(db::Array{}));
    } else {
        m.emplace_back("estado", "Pendiente");
        m.emplace_back("venceTs", Value());
    }
    return Value(std::move(m));
}

// The editor's change of people, as MemoriaStore::editar writes it.
db::Mutation responsables(const std::string &ruta, std::vector<const char *> uids)
{
    db::Array a;
    for (const char *u : uids)
        a.push_back(Value(u));
    return actualizar(ruta, {{db::FieldPath::field("responsables"), Value(std::move(a))},
                             {db::FieldPath::field("observadores"), Value::array({"caro"})},
                             {db::FieldPath::field("responsable"), std::string("Otro")},
                             {db::FieldPath::field("responsableUid"), std::string(uids.empty() ? "" : uids.front())}});
}

db::Mutation estado(const char *e)
{
    return actualizar(kA1, {{db::FieldPath::field("estado"), std::string(e)},
                            {db::FieldPath::field("completadoTs"),
                             std::string_view(e) == "Cumplido" ? Value(db::Timestamp::fromMillis(1'795'000'000'000))
                                                               : Value()}});
}

db::Mutation campoNuevo(const std::string &ruta, const char *c, Value v)
{
    return actualizar(ruta, {{db::FieldPath::field(c), std::move(v)}});
}

class MemoriaEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        const Value permisos =
            Value::map({{"personas", Value::map({{"fer", Value::map({{"crearMemoria", false}})}})}});
        auto r = (*e)->confirmarAhora(
            kServidor, lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                             fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                             fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                             fijar("empresas/e1/usuarios/caro", Value::map({{"nombre", "Caro"}})),
                             fijar("empresas/e1/usuarios/eli", Value::map({{"nombre", "Eli"}})),
                             fijar("empresas/e1/usuarios/fer", Value::map({{"nombre", "Fer"}})),
                             fijar("empresas/e1/config/permisos", permisos)}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    // Both records as Ana made them, so nothing of one row leaks into the next.
    void reponer()
    {
        auto r = (*e)->confirmarAhora(kServidor, lote({fijar(kA1, registro(false)), fijar(kD1, registro(true))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    int escribir(const Identidad &quien, db::Mutation m)
    {
        auto r = (*e)->confirmarAhora(quien, lote({std::move(m)}));
        return r.ok() ? 0 : int(r.error().code());
    }

    bool existe(const std::string &ruta)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        return d.ok() && *d;
    }

    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(MemoriaEnServicio);

} // namespace

TEST_P(MemoriaEnServicio, CadaQuienConSusDerechosSobreElRegistro)
{
    const struct {
        const char *nombre;
        Identidad quien;
        std::function<db::Mutation()> escritura;
        int codigo;
    } casos[] = {
        // Creating: in one's own name, with the right to.
        {"un compromiso a su nombre", kEli, [] { return fijar("empresas/e1/acuerdos/a2", registro(false, "eli")); }, kSi},
        {"una decisión a su nombre", kEli, [] { return fijar("empresas/e1/decisiones/d2", registro(true, "eli")); }, kSi},
        {"un compromiso a nombre de otra", kEli, [] { return fijar("empresas/e1/acuerdos/a2", registro(false, "ana")); }, kNo},
        {"sin derecho a registrar", kFer, [] { return fijar("empresas/e1/decisiones/d2", registro(true, "fer")); }, kNo},
        // A commitment's people: its creator's or an administrator's.
        {"quien lo creó cambia sus responsables", kAna, [] { return responsables(kA1, {"eli"}); }, kSi},
        {"un administrador cambia sus responsables", kJefa, [] { return responsables(kA1, {"eli"}); }, kSi},
        {"su responsable no cambia los responsables", kBeto, [] { return responsables(kA1, {"beto", "eli"}); }, kNo},
        {"quien observa no se hace responsable", kCaro, [] { return responsables(kA1, {"caro"}); }, kNo},
        {"un ajeno no lo deja sin responsables", kEli, [] { return responsables(kA1, {}); }, kNo},
        // A decision's people are any member's.
        {"el responsable de una decisión suma a otro", kBeto, [] { return responsables(kD1, {"beto", "eli"}); }, kSi},
        {"un ajeno cambia los de una decisión", kEli, [] { return responsables(kD1, {"eli"}); }, kSi},
        // A commitment's state: its creator's, its responsible people's, an administrator's.
        {"su responsable lo cumple", kBeto, [] { return estado("Cumplido"); }, kSi},
        {"quien lo creó lo cancela", kAna, [] { return estado("Cancelado"); }, kSi},
        {"un administrador lo cumple", kJefa, [] { return estado("Cumplido"); }, kSi},
        {"quien observa lo da por cumplido", kCaro, [] { return estado("Cumplido"); }, kNo},
        {"un ajeno lo cancela", kEli, [] { return estado("Cancelado"); }, kNo},
        {"un ajeno le pone fecha de cumplido", kEli,
         [] { return campoNuevo(kA1, "completadoTs", Value(db::Timestamp::fromMillis(1'795'000'000'000))); }, kNo},
        // The rest of it is any member's to edit, as the editor does.
        {"quien observa corrige el título y la evidencia", kCaro,
         [] {
             return actualizar(kA1, {{db::FieldPath::field("titulo"), std::string("Entregar el pedido grande")},
                                     {db::FieldPath::field("evidencia"), std::string("https://x/acta")},
                                     {db::FieldPath::field("observadores"), Value::array({"caro", "eli"})}});
         },
         kSi},
        {"un ajeno adjunta a una decisión", kEli,
         [] {
             return actualizar(kD1, {{db::FieldPath::field("adjuntos"),
                                      db::FieldValue::arrayUnion({Value::map({{"tipo", "foto"}, {"url", "https://x/f.jpg"}})})}});
         },
         kSi},
        // What it keeps from its creation.
        {"su responsable se lo apropia", kBeto, [] { return campoNuevo(kA1, "creadorUid", Value("beto")); }, kNo},
        {"quien lo creó cambia de dónde vino", kAna, [] { return campoNuevo(kA1, "origen", Value("Otro")); }, kNo},
        {"quien lo creó lo cambia de chat", kAna, [] { return campoNuevo(kD1, "chatId", Value("c2")); }, kNo},
        {"un administrador le cambia la fecha de alta", kJefa,
         [] { return campoNuevo(kD1, "ts", Value(db::Timestamp::fromMillis(1))); }, kNo},
        // Deleting.
        {"su responsable borra un compromiso", kBeto, [] { return db::Mutation::deleteDocument(P(kA1)); }, kSi},
        {"quien observa no lo borra", kCaro, [] { return db::Mutation::deleteDocument(P(kA1)); }, kNo},
        {"el responsable de una decisión no la borra", kBeto, [] { return db::Mutation::deleteDocument(P(kD1)); }, kNo},
        {"quien la registró la borra", kAna, [] { return db::Mutation::deleteDocument(P(kD1)); }, kSi},
        {"un administrador la borra", kJefa, [] { return db::Mutation::deleteDocument(P(kD1)); }, kSi},
        {"un ajeno no la borra", kEli, [] { return db::Mutation::deleteDocument(P(kD1)); }, kNo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        reponer();
        EXPECT_EQ(escribir(c.quien, c.escritura()), c.codigo);
    }
    // A refused deletion leaves the record.
    reponer();
    ASSERT_EQ(escribir(kBeto, db::Mutation::deleteDocument(P(kD1))), kNo);
    EXPECT_TRUE(existe(kD1));
}

// A record's date is its commit's: one dated in the year 9999 stayed on top of the newest-first
// register for good. Afterwards nobody moves it, its creator and an administrator included.
TEST_P(MemoriaEnServicio, LaFechaDeUnRegistroEsLaDelServicio)
{
    const db::Timestamp kAnio9999 = db::Timestamp::fromMillis(253'370'764'800'000);
    const auto fecha = [&](const std::string &ruta) -> std::optional<db::Timestamp> {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        const Value *ts = d.ok() && *d ? (*d)->get(std::string_view("ts")) : nullptr;
        return ts && ts->isTimestamp() ? std::optional(ts->timestampValue()) : std::nullopt;
    };
    for (const bool decision : {false, true}) {
        SCOPED_TRACE(decision ? "decisión" : "compromiso");
        const std::string ruta = decision ? "empresas/e1/decisiones/futura" : "empresas/e1/acuerdos/futuro";
        auto r = (*e)->confirmarAhora(
            kEli, lote({fijar(ruta, registro(decision, "eli").with(db::FieldPath::field("ts"), Value(kAnio9999)))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(fecha(ruta), r->hora) << "the commit's time, not the year 9999";
        for (const Identidad &quien : {kEli, kJefa})
            EXPECT_EQ(escribir(quien, campoNuevo(ruta, "ts", Value(kAnio9999))), kNo) << quien.uid;
        EXPECT_EQ(fecha(ruta), r->hora);
        // One created without a date gets one too.
        const std::string sinFecha = ruta + "SinFecha";
        Value datos = registro(decision, "eli").without(db::FieldPath::field("ts"));
        auto s = (*e)->confirmarAhora(kEli, lote({fijar(sinFecha, std::move(datos))}));
        ASSERT_TRUE(s.ok()) << s.error().message();
        EXPECT_EQ(fecha(sinFecha), s->hora);
    }
}

// Each record lands on its people's register: past the burst (commitments and decisions together),
// refused with its sentence.
TEST_P(MemoriaEnServicio, RegistrarSinFinSeFrena)
{
    int hechos = 0;
    std::optional<db::Error> frenado;
    for (int i = 0; i < 1000 && !frenado; ++i) {
        const bool decision = i % 2 == 1;
        const std::string ruta = std::string(decision ? "empresas/e1/decisiones/r" : "empresas/e1/acuerdos/r") + std::to_string(i);
        auto r = (*e)->confirmarAhora(kEli, lote({fijar(ruta, registro(decision, "eli"))}));
        if (r.ok())
            ++hechos;
        else
            frenado = r.error();
    }
    EXPECT_EQ(hechos, limites::kRafagaRegistros);
    ASSERT_TRUE(frenado);
    EXPECT_EQ(int(frenado->code()), int(db::Code::ResourceExhausted));
    EXPECT_EQ(frenado->message(), limites::kRegistrosSeguidos);
    // Changing one is no new record.
    reponer();
    EXPECT_EQ(escribir(kEli, campoNuevo(kA1, "titulo", Value("Otro"))), kSi);
}
