// A member's scheduled messages are for later: the service refuses a schedule, or a change of its
// time, for a moment that is not after the commit, and one without a time; the rest of his own
// schedules stays his to write, and the delivery (the server) moves a time that fell due. On both
// stores.
#include "Ayudas.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <QDateTime>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// The prefix ends in a slash, so the cases append a bare id to it; quedan and faltan below hold
// ids relative to this path.
const std::string kMios = "empresas/e1/usuarios/ana/programados/";

// The offset counts from this machine's clock at the moment of the call: positive is still to
// come, negative already past. The whole table of cases is built before the first commit, so an
// offset has to stay on its side of now while all the cases run.
Value hora(qint64 desdeAhoraMs)
{
    return Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() + desdeAhoraMs));
}

// The time comes in as any Value, not as a timestamp, so that a case can put text in its place.
Value programado(Value enviarEn)
{
    return Value::map({{"chatId", "g1"}, {"texto", "Feliz año"}, {"autorUid", "ana"}, {"frecuencia", "unica"},
                       {"enviarEn", std::move(enviarEn)}});
}

class ProgramadosEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the
        // environment would be built for a store that is being skipped.
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        // Written as kServidor because "vencido" lies a minute in the past: the same write from
        // Ana is what the case "para hace un minuto" expects to be refused.
        auto r = (*e)->confirmarAhora(
            kServidor, lote({fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                             fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                             fijar("empresas/e1/chats/g1", Value::map({{"miembros", Value::array({"ana", "beto"})}})),
                             // Fell due while the delivery was busy: still stored.
                             fijar(kMios + "vencido", programado(hora(-60'000)))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    // Reads as kServidor, so the answer does not depend on who made the write under test. A read
    // that fails counts as not stored.
    bool existe(const std::string &ruta)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        return d.ok() && d->has_value();
    }
    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(ProgramadosEnServicio);

// Updates one field and leaves the rest of the schedule alone. That is how "vencido" can get a new
// text while its past enviarEn is not part of the change. The path must be a valid one, since the
// result is dereferenced at once.
db::Mutation cambiar(const std::string &ruta, const char *campo, Value v)
{
    return *db::Mutation::update(P(ruta), db::FieldInputs{{db::FieldPath::field(campo), std::move(v)}});
}

} // namespace

// The cases share one store and their order matters: the first creates "luego", which the later
// ones try to move, strip of its time and delay, while "vencido" comes from SetUp, is edited, then
// moved by the server, and is cancelled last.
TEST_P(ProgramadosEnServicio, SoloSeProgramaParaMasTarde)
{
    // Success becomes 0, so one integer column in the table covers both accepted and refused
    // writes.
    const auto codigo = [](const auto &r) { return r.ok() ? 0 : int(r.error().code()); };
    const int denegado = int(db::Code::PermissionDenied);
    const std::string pasada = "La hora de envío ya pasó. Elige una hora futura.";
    // Expected for a missing time, for text where a timestamp belongs, and for an update that
    // deletes the field.
    const std::string sinHora = "El mensaje programado necesita una hora de envío.";
    const struct {
        const char *caso;
        Identidad quien;
        std::vector<db::Mutation> escritura;
        int codigo;
        // Empty means that the message is not compared, only the code.
        std::string mensaje;
        std::vector<std::string> quedan; // schedules stored after it
        std::vector<std::string> faltan; // schedules not stored after it
    } casos[] = {
        {"para dentro de una hora, como la hoja", kAna, {fijar(kMios + "luego", programado(hora(3'600'000)))}, 0, "",
         {"luego"}, {}},
        {"para hace un minuto", kAna, {fijar(kMios + "ayer", programado(hora(-60'000)))}, denegado, pasada, {},
         {"ayer"}},
        {"para el año 2000", kAna, {fijar(kMios + "viejo", programado(Value(db::Timestamp::fromMillis(946684800000))))},
         denegado, pasada, {}, {"viejo"}},
        {"sin hora", kAna,
         {fijar(kMios + "sinHora", Value::map({{"chatId", "g1"}, {"texto", "Ya"}, {"frecuencia", "unica"}}))}, denegado,
         sinHora, {}, {"sinHora"}},
        {"con la hora en texto", kAna, {fijar(kMios + "texto", programado(Value("2030-01-01 09:00")))}, denegado,
         sinHora, {}, {"texto"}},
        {"uno bueno y uno pasado juntos: nada", kAna,
         {fijar(kMios + "bueno", programado(hora(3'600'000))), fijar(kMios + "malo", programado(hora(-1000)))},
         denegado, pasada, {}, {"bueno", "malo"}},
        {"adelantar uno a una hora pasada", kAna, {cambiar(kMios + "luego", "enviarEn", hora(-5000))}, denegado,
         pasada, {"luego"}, {}},
        {"quitarle la hora", kAna,
         {*db::Mutation::update(P(kMios + "luego"),
                                db::FieldInputs{{db::FieldPath::field("enviarEn"), db::FieldValue::deleteField()}})},
         denegado, sinHora, {"luego"}, {}},
        {"retrasar uno", kAna, {cambiar(kMios + "luego", "enviarEn", hora(7'200'000))}, 0, "", {"luego"}, {}},
        {"cambiar el texto de uno ya vencido", kAna, {cambiar(kMios + "vencido", "texto", "Feliz 2027")}, 0, "",
         {"vencido"}, {}},
        {"en los programados de otra persona", kBeto, {fijar(kMios + "deBeto", programado(hora(3'600'000)))},
         denegado, "", {}, {"deBeto"}},
        {"la entrega mueve uno vencido", kServidor, {cambiar(kMios + "vencido", "enviarEn", hora(-1000))}, 0, "",
         {"vencido"}, {}},
        {"cancelar uno vencido", kAna, {db::Mutation::deleteDocument(P(kMios + "vencido"))}, 0, "", {}, {"vencido"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r = (*e)->confirmarAhora(c.quien, lote(c.escritura));
        EXPECT_EQ(codigo(r), c.codigo) << (r.ok() ? "" : r.error().message());
        if (!c.mensaje.empty()) {
            // An accepted write yields an empty string here, so a refusal that did not happen
            // shows up as a mismatch instead of reading an error that is not there.
            EXPECT_EQ(r.ok() ? std::string() : r.error().message(), c.mensaje);
        }
        for (const std::string &id : c.quedan)
            EXPECT_TRUE(existe(kMios + id)) << id;
        for (const std::string &id : c.faltan)
            EXPECT_FALSE(existe(kMios + id)) << id;
    }
    // A refused change left the time as it was: still later, two hours on.
    auto d = (*e)->leerAhora(kServidor, P(kMios + "luego"));
    ASSERT_TRUE(d.ok() && d->has_value());
    // Only the value from "retrasar uno" passes. It was set 7,200,000 ms ahead, so more than
    // 3,600,000 remain while the test runs; the first value, 3,600,000 ahead of an earlier now,
    // could not be greater than this bound.
    EXPECT_GT((*d)->get("enviarEn")->timestampValue().toMillis(), QDateTime::currentMSecsSinceEpoch() + 3'600'000);
}
