// A request's record and the rules every request view shares: what each stored form reads as, the
// type catalogue, the shown state with its bucket, colour and symbol, who may decide, the key
// datum, and whether it was updated or is old.
#include "company/comun/RegistrosEmpresa.h"

#include "model/chats/Registros.h"
#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>

using db::Value;

namespace {
// The instant is 10:00 UTC on that day. It has no fraction of a second, so it goes through a
// stored timestamp in milliseconds and comes back equal.
const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1782900000000, QTimeZone::utc());   // 2026-07-01
Value marca(const QDateTime &f)
{
    return Value(db::Timestamp::fromMillis(f.toMSecsSinceEpoch()));
}
} // namespace

// Reads small documents through mapear and checks the record that comes out, mainly where a field
// is absent or has the wrong type.
TEST(SolicitudEmpresa, LeeCadaCampoConSuRegla)
{
    // One row per stored form: its name for the failure trace, the document and the check.
    // std::function is needed because every lambda has a type of its own.
    const struct {
        const char *caso;
        Value doc;
        std::function<void(const SolicitudEmpresa &)> revisar;
    } casos[] = {
        {"solo el id", Value::map({}),
         [](const SolicitudEmpresa &s) {
             // An empty document must equal a default record with just the id set. The checks that
             // follow pin what those defaults are, which the comparison alone would not tell.
             SolicitudEmpresa vacia;
             vacia.id = "s1";
             EXPECT_EQ(s, vacia);
             EXPECT_EQ(s.tipo, "Otro");
             EXPECT_EQ(s.titulo, "Sin título");
             EXPECT_EQ(s.estado, "Nueva");
             // These are optionals, so the condition asks whether there is a value at all; a
             // stored 0 would count as one.
             EXPECT_FALSE(s.dias || s.monto || s.fechaInicio || s.ts);
         }},
        {"título que no es texto", Value::map({{"titulo", 3}}), [](const SolicitudEmpresa &s) { EXPECT_EQ(s.titulo, "Sin título"); }},
        {"cada texto", Value::map({{"tipo", "Vacaciones"}, {"titulo", "Julio"}, {"descripcion", "d"}, {"prioridad", "Alta"},
                                   {"solicitante", "Beto Gil"}, {"solicitanteUid", "b"}, {"aprobador", "Jefa"},
                                   {"aprobadorUid", "j"}, {"motivo", "no"}, {"chatId", "c1"},
                                   {"pasadasPor", Value::array({"x", "y"})}}),
         [](const SolicitudEmpresa &s) {
             EXPECT_EQ(s.tipo, "Vacaciones");
             EXPECT_EQ(s.descripcion, "d");
             EXPECT_EQ(s.prioridad, "Alta");
             EXPECT_EQ(s.solicitante, "Beto Gil");
             EXPECT_EQ(s.aprobador, "Jefa");
             EXPECT_EQ(s.aprobadorUid, "j");
             EXPECT_EQ(s.motivo, "no");
             EXPECT_EQ(s.chatId, "c1");
             EXPECT_EQ(s.pasadasPor, QStringList({"x", "y"}));
         }},
        {"datos", Value::map({{"datos", Value::map({{"fechaInicio", marca(t0)}, {"fechaFin", marca(t0.addDays(4))},
                                                    {"dias", 5}, {"monto", 1500}, {"extra", "Monterrey"}})}}),
         [](const SolicitudEmpresa &s) {
             // The dates are read from inside "datos". In a later case "datos" is a text and
             // fechaInicio sits beside it at the top level, and no date is taken from there.
             EXPECT_EQ(s.fechaInicio, t0);
             EXPECT_EQ(s.fechaFin, t0.addDays(4));
             // The days are a whole number: 5 is read, while the next case stores 2.5 and leaves
             // the field empty instead of rounding it.
             EXPECT_EQ(s.dias, 5);
             EXPECT_EQ(s.monto, 1500.0) << "a whole number is read as the amount";
             EXPECT_EQ(s.extra, "Monterrey");
         }},
        {"días con fracción", Value::map({{"datos", Value::map({{"dias", 2.5}})}}),
         [](const SolicitudEmpresa &s) { EXPECT_FALSE(s.dias); }},
        {"datos que no son un mapa", Value::map({{"datos", "x"}, {"fechaInicio", marca(t0)}}),
         [](const SolicitudEmpresa &s) { EXPECT_FALSE(s.fechaInicio || s.dias || s.monto); EXPECT_TRUE(s.extra.isEmpty()); }},
        {"historial y cadena", Value::map({{"historial", Value::array({Value::map({{"estado", "Nueva"}}), Value::map({}),
                                                                       Value::map({{"estado", "Aprobada"}, {"porUid", "j"},
                                                                                   {"porNombre", "Jefa"}, {"nota", "ok"},
                                                                                   {"ts", marca(t0)}})})},
                                           {"cadena", Value::array({Value::map({{"de", "a"}, {"a", "b"}, {"nota", "te toca"}})})}}),
         [](const SolicitudEmpresa &s) {
             // The empty map in the middle still counts as an entry, so three come out. Something
             // that is not a map is treated otherwise: in a later case one text in the array
             // empties the whole history, the good entry before it included.
             ASSERT_EQ(s.historial.size(), 3);
             // The id is made from the request's id, "_h" and the position from zero, so the third
             // entry is "s1_h2". The chain's links follow the same pattern with "_c".
             EXPECT_EQ(s.historial[2], (HistorialSolicitud{"s1_h2", "Aprobada", "Jefa", "ok", t0, "j"}));
             ASSERT_EQ(s.cadena.size(), 1);
             EXPECT_EQ(s.cadena[0], (EslabonSolicitud{"s1_c0", "a", "b", "te toca", std::nullopt}));
         }},
        {"un historial con algo que no es un mapa", Value::map({{"historial", Value::array({Value::map({{"estado", "Nueva"}}), "x"})}}),
         [](const SolicitudEmpresa &s) { EXPECT_TRUE(s.historial.isEmpty()); }},
        {"adjuntos con el id de prefijo", Value::map({{"adjuntos", Value::array({Value::map({{"url", "https://x/a.pdf"}, {"nombre", "a.pdf"}})})}}),
         [](const SolicitudEmpresa &s) {
             ASSERT_EQ(s.adjuntos.size(), 1);
             // Just the prefix is checked, so the rest of the attachment's id is left open here.
             EXPECT_TRUE(s.adjuntos[0].id.startsWith("s1")) << s.adjuntos[0].id.toStdString();
             EXPECT_EQ(s.adjuntos[0].nombre, "a.pdf");
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Every document is read under the id "s1", which is where the ids expected above get
        // their start.
        c.revisar(SolicitudEmpresa::mapear("s1", c.doc));
    }
}

TEST(SolicitudEmpresa, CatalogoDeTiposYPrioridades)
{
    const QList<TipoSolicitud> &l = catalogoTiposSolicitud();
    // The size is asserted first because the lines below take the front and the back of the list.
    ASSERT_EQ(l.size(), 17);
    EXPECT_EQ(l.front().nombre, "Vacaciones");
    EXPECT_EQ(l.back().nombre, "Otro");
    const TipoSolicitud viaticos = tipoSolicitudInfo("Viáticos");
    EXPECT_EQ(viaticos.icono, "car.fill");
    EXPECT_EQ(viaticos.tono, TonoTipoSolicitud::azul);
    EXPECT_TRUE(viaticos.fechas && viaticos.monto);
    // The extra is optional and holds the wording of one more field to ask for; a type without
    // that field, such as "Vacaciones", has none.
    EXPECT_EQ(viaticos.extra, std::optional<QString>("Destino del viaje"));
    EXPECT_FALSE(tipoSolicitudInfo("Vacaciones").extra);
    // The lookup compares names exactly. One that is not in the catalogue gets the last entry, so
    // callers receive a usable type and not an empty one.
    const TipoSolicitud otro = tipoSolicitudInfo("vacaciones");
    EXPECT_EQ(otro, l.back()) << "a name that differs only in case is \"Otro\"";
    EXPECT_EQ(otro.hintTitulo, "Describe tu solicitud");
    EXPECT_EQ(prioridadesSolicitud(), QStringList({"Baja", "Media", "Alta"}));
    EXPECT_EQ(colorTonoSolicitud(TonoTipoSolicitud::cian), taDinamico(0xFF2DD4BF, 0xFF14B8A6));
    EXPECT_EQ(colorTonoSolicitud(TonoTipoSolicitud::marca), TaColor::marca());
}

TEST(SolicitudEmpresa, EstadoComoSeMuestra)
{
    // Several stored states share one shown state: "Aprobada" and "Completada" both read
    // "Realizada". Bucket 0 holds what is pending, 1 what is in process and 2 what is closed.
    // "Archivada" stands for a state the rules do not know: it keeps its own text but takes the
    // bucket, symbol and colour of a pending one.
    const struct {
        const char *guardado, *mostrado;
        int cubeta;
        const char *icono;
        quint32 claro, oscuro;
    } casos[] = {
        {"Nueva", "Pendiente", 0, "clock.fill", 0xFFFF8D28, 0xFFFF9230},
        {"Pendiente", "Pendiente", 0, "clock.fill", 0xFFFF8D28, 0xFFFF9230},
        {"En revisión", "En proceso", 1, "arrow.triangle.2.circlepath", 0xFF0088FF, 0xFF0091FF},
        {"En proceso", "En proceso", 1, "arrow.triangle.2.circlepath", 0xFF0088FF, 0xFF0091FF},
        {"Aprobada", "Realizada", 2, "checkmark.seal.fill", 0xFF34C759, 0xFF30D158},
        {"Completada", "Realizada", 2, "checkmark.seal.fill", 0xFF34C759, 0xFF30D158},
        {"Rechazada", "Rechazada", 2, "xmark.octagon.fill", 0xFFFF383C, 0xFFFF4245},
        {"Cancelada", "Cancelada", 2, "minus.circle.fill", 0xFF8E8E93, 0xFF98989D},
        {"Archivada", "Archivada", 0, "clock.fill", 0xFFFF8D28, 0xFFFF9230},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.guardado);
        EXPECT_EQ(EstadoSolicitud::bonito(c.guardado), c.mostrado);
        EXPECT_EQ(EstadoSolicitud::cubeta(c.guardado), c.cubeta);
        EXPECT_EQ(EstadoSolicitud::icono(c.guardado), c.icono);
        // False resolves the colour for the light appearance and true for the dark one.
        EXPECT_EQ(EstadoSolicitud::color(c.guardado).resolver(false), taQColor(c.claro));
        EXPECT_EQ(EstadoSolicitud::color(c.guardado).resolver(true), taQColor(c.oscuro));
    }
}

TEST(SolicitudEmpresa, QuienPuedeDecidir)
{
    // Builds a request made by "b" with the given state and recipients. Without a third argument
    // it is addressed to nobody in particular.
    const auto sol = [](const char *estado, QStringList para, const char *dirigida = "") {
        SolicitudEmpresa s;
        s.solicitanteUid = "b";
        s.estado = estado;
        s.destinatarios = para;
        s.dirigidaUid = dirigida;
        return s;
    };
    // Being a recipient and being an administrator are separate ways in. The recipient "j" may
    // decide even in "En revisión", whereas an administrator outside the list may in "Pendiente"
    // but not in "En proceso". The requester may not in any role, and the addressed person counts
    // only when the list is empty.
    const struct {
        const char *caso;
        SolicitudEmpresa s;
        const char *yo;
        bool admin, puede;
    } casos[] = {
        {"a quien va", sol("Nueva", {"j"}), "j", false, true},
        {"a quien va, en revisión", sol("En revisión", {"j"}), "j", false, true},
        {"a quien se dirige sin lista", sol("Pendiente", {}, "j"), "j", false, true},
        {"la lista manda sobre la dirigida", sol("Pendiente", {"k"}, "j"), "j", false, false},
        {"otro miembro", sol("Nueva", {"j"}), "o", false, false},
        {"quien la pidió, aunque sea administrador", sol("Nueva", {"b"}), "b", true, false},
        {"un administrador que no la recibe, pendiente", sol("Pendiente", {"j"}), "a", true, true},
        {"un administrador, en proceso (no es de las abiertas)", sol("En proceso", {"j"}), "a", true, false},
        {"ya aprobada", sol("Aprobada", {"j"}), "j", false, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.s.puedeDecidir(c.yo, c.admin), c.puede) << c.caso;
}

TEST(SolicitudEmpresa, DatoClaveActualizadaYAntigua)
{
    // A fixed locale, so that the month names and the thousands separator do not depend on the
    // machine.
    const QLocale es(QLocale::Spanish, QLocale::Mexico);
    SolicitudEmpresa s;
    EXPECT_EQ(s.datoClave(es), "");
    // Nothing is cleared between the steps. Each one adds a field to the same request, which shows
    // which datum wins: one date, then the range, then the amount although both dates are still
    // there.
    s.fechaInicio = QDateTime(QDate(2026, 7, 1), QTime(9, 0));
    EXPECT_EQ(s.datoClave(es), "1 jul");
    s.fechaFin = QDateTime(QDate(2026, 7, 5), QTime(18, 0));
    EXPECT_EQ(s.datoClave(es), "1 jul – 5 jul");
    s.monto = 1500;
    EXPECT_EQ(s.datoClave(es), "$1,500") << "the amount alone, no cents";

    SolicitudEmpresa a;
    a.ts = t0;
    EXPECT_FALSE(a.fueActualizada());
    // The two checks put the margin between 1 and 3 seconds, so the small gap between the times
    // written on creation does not read as an update.
    a.actualizadaTs = t0.addSecs(1);
    EXPECT_FALSE(a.fueActualizada()) << "1 s after its creation";
    a.actualizadaTs = t0.addSecs(3);
    EXPECT_TRUE(a.fueActualizada()) << "3 s after";
    // The update time has to go first, or its 3 s would already give true and the closing time
    // would not be tested.
    a.actualizadaTs.reset();
    a.completadaTs = t0.addSecs(60);
    EXPECT_TRUE(a.fueActualizada()) << "its closing counts when nothing earlier does";
    // The first time present in the order decides, not the latest: the decision is 0 s after the
    // creation, so the closing 60 s after it is not looked at.
    a.resueltaTs = t0;
    EXPECT_FALSE(a.fueActualizada()) << "the decision comes before the closing in the order";
    // Without a creation time there is nothing to measure from, so the answer is no even with an
    // update time.
    SolicitudEmpresa sinTs;
    sinTs.actualizadaTs = t0;
    EXPECT_FALSE(sinTs.fueActualizada());

    EXPECT_FALSE(sinTs.antigua(t0.addDays(10))) << "no time: never old";
    SolicitudEmpresa vieja;
    vieja.ts = t0;
    // The limit is two days, 2 × 86400 = 172800 s. One second less is not old yet, and the exact
    // limit already is. The state here is still the default "Nueva".
    EXPECT_FALSE(vieja.antigua(t0.addSecs(172799)));
    EXPECT_TRUE(vieja.antigua(t0.addSecs(172800)));
    // A finished request does not grow old, even 30 days on.
    vieja.estado = "Realizada";
    EXPECT_FALSE(vieja.antigua(t0.addDays(30)));
}

TEST(SolicitudEmpresa, Participantes)
{
    // Joins the lists in the order given, dropping empty ids and those already seen: the second
    // "a" goes and "c" follows "b".
    EXPECT_EQ(uidsSinRepetir({{"a", ""}, {"b", "a"}, {"c"}}), QStringList({"a", "b", "c"}));
    SolicitudEmpresa s;
    s.solicitanteUid = "b";
    s.destinatarios = {"j", "k", "j"};
    s.dirigidaUid = "j";
    s.aprobadorUid = "k";
    s.observadores = {"o", "b"};
    s.pasadasPor = {"p"};
    // The requester comes first, then "j" and "k" from the recipients without the repeated "j".
    // The addressed person and the approver are already in, the observers add "o" but not "b"
    // again, and "p" closes the list.
    EXPECT_EQ(participantesDeSolicitud(s), QStringList({"b", "j", "k", "o", "p"}));
    // The optional arguments stand in for stored fields: "w" comes out where the observer "o" was,
    // and "z" just before it. The last list is added at the end, where "x" is new and "b" is
    // dropped as a repeat.
    EXPECT_EQ(participantesDeSolicitud(s, QString("z"), QStringList{"w"}, {"x", "b"}), QStringList({"b", "j", "k", "z", "w", "p", "x"}));
}
