// The company records' mappers and helpers: what each stored form reads as, and the write forms.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"

#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include <gtest/gtest.h>

using db::Value;

TEST(EmpresaInfo, LeeCadaClaveConSuRegla)
{
    const Value creado(db::Timestamp::fromMillis(1'600'000'000'000));
    // Each case gives only the keys its rule needs and checks only that field. For colours, the
    // stored alpha is replaced by opaque (0x121F7AE0 reads as 0xFF1F7AE0), and a `colorPrimario`
    // that is present hides `color` even when it yields none. The number 0 is no colour, while the
    // text "000000" is black.
    const struct {
        const char *nombre;
        Value doc;
        std::function<void(const EmpresaInfo &)> revisar;
    } casos[] = {
        {"logoUrl sin fotoUrl", Value::map({{"logoUrl", "https://x/l.png"}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.fotoUrl, "https://x/l.png"); }},
        {"fotoUrl numérico cae a logoUrl", Value::map({{"fotoUrl", 3}, {"logoUrl", "https://x/l.png"}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.fotoUrl, "https://x/l.png"); }},
        {"color numérico", Value::map({{"colorPrimario", std::int64_t(0x121F7AE0)}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.colorArgb, std::optional<quint32>(0xFF1F7AE0)); }},
        {"color en texto", Value::map({{"colorPrimario", " #1F7AE0 "}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.colorArgb, std::optional<quint32>(0xFF1F7AE0)); }},
        {"colorPrimario 0 tapa a color", Value::map({{"colorPrimario", 0}, {"color", "1F7AE0"}}),
         [](const EmpresaInfo &i) { EXPECT_FALSE(i.colorArgb); }},
        {"colorPrimario ilegible tapa a color", Value::map({{"colorPrimario", "rojo"}, {"color", "1F7AE0"}}),
         [](const EmpresaInfo &i) { EXPECT_FALSE(i.colorArgb); }},
        {"sin colorPrimario vale color", Value::map({{"color", "1F7AE0"}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.colorArgb, std::optional<quint32>(0xFF1F7AE0)); }},
        {"seis ceros es negro", Value::map({{"colorPrimario", "000000"}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.colorArgb, std::optional<quint32>(0xFF000000)); }},
        {"actividades en texto", Value::map({{"actividades", " Pan , ,Café,  Té "}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.actividades, QStringList({"Pan", "Café", "Té"})); }},
        {"actividades en lista", Value::map({{"actividades", Value::array({7, "", "Pan"})}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.actividades, QStringList({"7", "Pan"})); }},
        {"industrias de un texto", Value::map({{"industrias", "  ind_a  "}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.industrias, QStringList({"ind_a"})); }},
        {"industrias repetidas", Value::map({{"industrias", Value::array({"a", " b ", "a"})}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.industrias, QStringList({"a", "b"})); }},
        {"fundada de creado", Value::map({{"creado", creado}}),
         [](const EmpresaInfo &i) { ASSERT_TRUE(i.fundada); EXPECT_EQ(i.fundada->toMSecsSinceEpoch(), 1'600'000'000'000); }},
        {"fundada en texto no vale", Value::map({{"fundada", "1999"}}), [](const EmpresaInfo &i) { EXPECT_FALSE(i.fundada); }},
        {"teléfono de telefonoEmpresa", Value::map({{"telefonoEmpresa", "555"}, {"telefono", "666"}}),
         [](const EmpresaInfo &i) { EXPECT_EQ(i.telefono, "555"); }},
        {"horario sin fin no vale", Value::map({{"horario", Value::map({{"inicio", "09:00"}})}}),
         [](const EmpresaInfo &i) { EXPECT_FALSE(i.horario); }},
    };
    for (const auto &c : casos) {
        // The checks run inside lambdas, so a failure names the lambda's line; the trace adds
        // which case it was.
        SCOPED_TRACE(c.nombre);
        c.revisar(EmpresaInfo::mapear(&c.doc));
    }
    // A null document reads as a default-constructed record, which lets callers pass on a missing
    // document without a check of their own.
    EXPECT_EQ(EmpresaInfo::mapear(nullptr), EmpresaInfo{});
}

TEST(IngresoEmpresa, EstadoNombreEId)
{
    // With no `uid` the document's id is used, the name "usuario" counts as having no name, and a
    // missing `estado` reads as "pendiente".
    const IngresoEmpresa a = IngresoEmpresa::mapear("doc1", Value::map({{"nombre", "usuario"}}));
    EXPECT_EQ(a.id, "doc1");
    EXPECT_EQ(a.nombre, "Sin nombre");
    EXPECT_EQ(a.estado, "pendiente");
    // A `uid` in the data wins over the document's id, and the name loses its outer spaces and has
    // the inner runs reduced to one.
    const IngresoEmpresa b = IngresoEmpresa::mapear("doc1", Value::map({{"uid", "u9"}, {"nombre", "  Zoe   Paz "}, {"estado", "rechazado"}}));
    EXPECT_EQ(b.id, "u9");
    EXPECT_EQ(b.nombre, "Zoe Paz");
    EXPECT_EQ(b.estado, "rechazado");
}

TEST(PuestoEmpresa, NivelYTurno)
{
    // The level may be stored as text: "4" reads as 4. Text that is no number and a missing key
    // both give 1.
    EXPECT_EQ(PuestoEmpresa::mapear("p", Value::map({{"nivel", "4"}})).nivel, 4);
    EXPECT_EQ(PuestoEmpresa::mapear("p", Value::map({{"nivel", "alto"}})).nivel, 1);
    EXPECT_EQ(PuestoEmpresa::mapear("p", Value::map({})).nivel, 1);
    EXPECT_EQ(PuestoEmpresa::mapear("p", Value::map({{"turnoId", "  t_1 "}})).turnoId, "t_1");
    // One entry that is not text empties the whole list, in contrast with the company's
    // `actividades`, where the number 7 is kept as "7".
    EXPECT_EQ(PuestoEmpresa::mapear("p", Value::map({{"responsabilidades", Value::array({"a", 3})}})).responsabilidades,
              QStringList());
}

TEST(TurnosSucursal, LeenNormalizanYCuentan)
{
    // The branch's data is spread over three keys: the names, the rich list with Centro's hours,
    // and the shifts, stored here under a name with spaces around it. Norte has neither hours nor
    // shifts.
    const Value doc = Value::map(
        {{"sucursales", Value::array({"Centro", "Norte"})},
         {"sucursalesRico", Value::array({Value::map({{"nombre", "Centro"},
                                                      {"horario", Value::map({{"inicio", "09:00"}, {"fin", "18:00"}})}}),
                                          Value::map({{"nombre", "Norte"}})})},
         {"turnosSucursales",
          Value::map({{" Centro ", Value::map({{"principal", Value::map({{"nombre", ""}})},
                                               {"extra", Value::array({Value::map({{"id", "t_1"}, {"fin", "22:00"}}),
                                                                       Value::map({{"id", "x"}, {"fin", "22:00"}}),
                                                                       Value::map({{"id", "t_2"}})})}})}})}});
    const CatalogosEmpresa c = CatalogosEmpresa::desde(&doc);
    // Both the stored key " Centro " and the name asked for are trimmed before they are matched.
    const QList<TurnoEmp> centro = c.turnos(QStringLiteral("  Centro  "));
    // The main shift plus one of the three extras. "x" differs from "t_1" only in its id and is
    // left out, and "t_2" is left out for having no hours.
    ASSERT_EQ(centro.size(), 2);
    EXPECT_EQ(centro[0].id, "principal");
    EXPECT_EQ(centro[0].nombre, "Turno 1") << "an unnamed main shift beside others";
    // The main shift's own entry has no hours; 18:00 comes from the branch's `horario` in the rich
    // list.
    EXPECT_EQ(centro[0].fin, "18:00");
    EXPECT_EQ(centro[1].id, "t_1");
    EXPECT_EQ(c.cuantosTurnos("Centro"), 2);
    // The name with a line break does not match Centro, so the hours are missing, yet the result
    // still has one shift and `front` is valid.
    EXPECT_EQ(c.turnos("Centro\n").front().fin, "") << "a line break is no space";
    const QList<TurnoEmp> norte = c.turnos("Norte");
    // A branch with nothing stored still gives one shift. Being alone it stays unnamed; "Turno 1"
    // appeared for Centro, where there was another shift to tell it from.
    ASSERT_EQ(norte.size(), 1);
    EXPECT_TRUE(norte[0].nombre.isEmpty());
    EXPECT_EQ(c.cuantosTurnos("Norte"), 1);

    // Days run from 1 to 7: 0 and 8 are discarded and the repeated 3 is kept once.
    EXPECT_EQ((TurnoEmp{"t", "", "", "", {0, 8, 3, 3}}.normalizado().dias), QList<int>({3}));
    // Day 9 is discarded and no day remains. As the shift has an hour, it is taken to apply all
    // week; the same shift without hours, in the next check, keeps an empty list.
    EXPECT_EQ((TurnoEmp{"t", "", "", "10:00", {9}}.normalizado().dias), QList<int>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE((TurnoEmp{"t", "", "", "", {9}}.normalizado().dias.isEmpty()));
    // A main shift with a blank name, no hours and no days carries nothing, so it is dropped from
    // the list to write.
    EXPECT_TRUE(turnosNormalizados({TurnoEmp{"principal", " ", "", "", {}}}).isEmpty());
}

TEST(CatalogosEmpresa, ListaRicaYDatos)
{
    const Value mezcla = Value::array({Value::map({{"nombre", "A"}}), "B"});
    EXPECT_TRUE(CatalogosEmpresa::mapearRico(&mezcla).isEmpty()) << "a list that is not all maps";
    // Here all the entries are maps, so the list is accepted, and only the one with an empty name
    // is left out.
    const Value ricos = Value::array({Value::map({{"nombre", "A"}, {"color", "azul"}}), Value::map({{"nombre", ""}})});
    ASSERT_EQ(CatalogosEmpresa::mapearRico(&ricos).size(), 1);
    // The write form trims names, skips the unnamed entry and drops the second "Ventas", so four
    // items become two: Ventas and Caja.
    const Value d = datosCatalogo("areas", {{" Ventas ", "verde", "", std::nullopt}, {"", "", "", std::nullopt},
                                            {"Ventas", "rojo", "", std::nullopt}, {"Caja", "", "", std::nullopt}});
    // The result has two keys to keep in step: the plain names under the catalogue's key and the
    // full entries under the same key with "Rico" added.
    const Value *nombres = d.get(std::string_view("areas"));
    ASSERT_TRUE(nombres && nombres->isArray());
    ASSERT_EQ(nombres->arrayValue().size(), 2u);
    EXPECT_EQ(nombres->arrayValue()[0].stringValue(), "Ventas");
    // Of two entries with the same name the first wins, which is why the colour is "verde" and not
    // "rojo".
    EXPECT_EQ(d.get(std::string_view("areasRico"))->arrayValue()[0].get(std::string_view("color"))->stringValue(), "verde");
}

TEST(NombreVisibleEmp, OrdenDeRespaldo)
{
    // The word "usuario" is treated as no name at all, so with nothing else to show the last
    // argument is used.
    EXPECT_EQ(nombreVisibleEmp("usuario", "", "", "Sin nombre"), "Sin nombre");
    EXPECT_EQ(nombreVisibleEmp("Ana", "", "", "Sin nombre"), "Ana");
    // The handle is used only when both names are empty, and gets an "@" in front.
    EXPECT_EQ(nombreVisibleEmp("", "", "ana.r", "Sin nombre"), "@ana.r");
    // The second argument goes ahead of the first when both have text.
    EXPECT_EQ(nombreVisibleEmp("Ana", "Ana Ruiz", "ana.r", "Sin nombre"), "Ana Ruiz");
}

TEST(SolicitudEmpresa, DestinatariosEfectivos)
{
    // A request with only `dirigidaUid` has that person as its single recipient. Once
    // `destinatarios` has someone, it replaces `dirigidaUid` and the two are not merged: "u2"
    // alone, without "u1".
    EXPECT_EQ(SolicitudEmpresa::mapear("s", Value::map({{"dirigidaUid", "u1"}})).destinatariosEfectivos(), QStringList({"u1"}));
    EXPECT_EQ(SolicitudEmpresa::mapear("s", Value::map({{"dirigidaUid", "u1"}, {"destinatarios", Value::array({"u2"})}}))
                  .destinatariosEfectivos(),
              QStringList({"u2"}));
}

TEST(MiembroDirectorioEmp, UnSoloRegistroParaElDirectorioYElPerfil)
{
    // The last-seen time is taken from the clock, so the `online` mark comes with a recent time
    // whenever the test runs.
    const MiembroDirectorioEmp m = MiembroDirectorioEmp::mapear(
        "u1", Value::map({{"nombre", "  Ana   Gil "}, {"handle", "@ana"}, {"puesto", "Cajera"}, {"area", "Ventas"},
                          {"departamento", "Tienda"}, {"sucursal", "Centro"}, {"nivel", 2.0}, {"reportaA", "u0"},
                          {"email", "ana@norte.mx"}, {"online", true}, {"ultVez", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}, {"activo", true}, {"rol", "member"}}));
    EXPECT_EQ(m.nombre, "Ana Gil") << "public form";
    // The handle is kept without its "@".
    EXPECT_EQ(m.handle, "ana");
    EXPECT_EQ(m.departamento, "Tienda");
    EXPECT_EQ(m.sucursal, "Centro");
    // A level stored as 2.0 reads as the integer 2.
    EXPECT_EQ(m.nivel, std::optional<int>(2));
    EXPECT_EQ(m.reportaA, "u0");
    EXPECT_EQ(m.email, "ana@norte.mx");
    // The line joins the position and the area; the department does not take part in it.
    EXPECT_EQ(m.cargo(), QString::fromUtf8("Cajera · Ventas"));
    EXPECT_EQ(m.estado(), (std::pair<QString, QString>("circle.fill", QString::fromUtf8("En línea"))));
    // Being deactivated outranks being online. An unreadable level stays absent here, whereas
    // `PuestoEmpresa` falls back to 1.
    const MiembroDirectorioEmp baja = MiembroDirectorioEmp::mapear("u2", Value::map({{"activo", false}, {"online", true}, {"nivel", "x"}}));
    EXPECT_EQ(baja.estado().second, "Dado de baja");
    EXPECT_FALSE(baja.nivel);
    EXPECT_EQ(baja.cargo(), "");
    EXPECT_EQ(baja.nombreVisible(), "Sin nombre");
    // A missing `activo` counts as active; only the stored `false` seen above makes a member "Dado
    // de baja".
    EXPECT_EQ(MiembroDirectorioEmp::mapear("u3", Value::map({})).estado().second, "Activo");
}

TEST(MiembroDirectorioEmp, ElIngresoSoloDeUnaMarcaDeTiempo)
{
    // The first three rows name the same day, 31 December 2024, as a timestamp, as seconds and as
    // text. Only the timestamp is accepted; the others are not converted.
    const struct {
        const char *que;
        Value valor;
        std::optional<QDateTime> ingreso;
    } casos[] = {
        {"marca de tiempo", Value(db::Timestamp::fromMillis(1'735'603'200'000)),
         QDateTime::fromMSecsSinceEpoch(1'735'603'200'000, Qt::UTC)},
        {"segundos", Value(std::int64_t(1'735'603'200)), std::nullopt},
        {"texto de fecha", Value("2024-12-31"), std::nullopt},
        {"nulo", Value(), std::nullopt},
    };
    for (const auto &c : casos) {
        const MiembroDirectorioEmp m = MiembroDirectorioEmp::mapear("u1", Value::map({{"ingreso", c.valor}}));
        EXPECT_EQ(m.ingreso, c.ingreso) << c.que;
    }
    // A missing key gives the same absent value as a stored null.
    EXPECT_FALSE(MiembroDirectorioEmp::mapear("u1", Value::map({})).ingreso);
}

TEST(MiembroDirectorioEmp, ElCumpleSeLeeConSuAnio)
{
    // `fecha` and `leido` are expected separately because the year is read on its own: it can be
    // present although the day and month give no date.
    struct Caso {
        Value cumple, anio;
        std::optional<QDate> fecha;
        std::optional<int> leido;
    };
    // The text is month, then day: "03-09" is 9 March. Without a usable year the date takes 2000,
    // a leap year, so "02-29" is valid. A year of 1990.0 is accepted, while the text "1990" and
    // the number -5 are ignored. "13-01" gives no date but its 1990 is still read, and three parts
    // such as "05-10-1990" are refused.
    const std::vector<Caso> casos{
        {Value("03-09"), Value(std::int64_t(1990)), QDate(1990, 3, 9), 1990},
        {Value("7-4"), Value(), QDate(2000, 7, 4), std::nullopt},
        {Value("02-29"), Value(), QDate(2000, 2, 29), std::nullopt},
        {Value("03-09"), Value(1990.0), QDate(1990, 3, 9), 1990},
        {Value("03-09"), Value("1990"), QDate(2000, 3, 9), std::nullopt},
        {Value("03-09"), Value(std::int64_t(1900)), QDate(1900, 3, 9), 1900},
        {Value("03-09"), Value(std::int64_t(-5)), QDate(2000, 3, 9), std::nullopt},
        {Value("13-01"), Value(std::int64_t(1990)), std::nullopt, 1990},
        {Value("00-10"), Value(), std::nullopt, std::nullopt},
        {Value("05-10-1990"), Value(std::int64_t(1990)), std::nullopt, 1990},
        {Value("3-"), Value(), std::nullopt, std::nullopt},
        {Value("--"), Value(), std::nullopt, std::nullopt},
        {Value(std::int64_t(309)), Value(), std::nullopt, std::nullopt},
    };
    for (const Caso &c : casos) {
        db::MapEntries campos{{"cumple", c.cumple}};
        // A null year in the table means the key is left out of the document, not stored as null.
        if (!c.anio.isNull())
            campos.push_back({"cumpleAnio", c.anio});
        const MiembroDirectorioEmp m = MiembroDirectorioEmp::mapear("u1", Value(std::move(campos)));
        // The label has to check the type first, since one case stores the birthday as a number.
        const std::string que = c.cumple.isString() ? c.cumple.stringValue() : "(number)";
        EXPECT_EQ(m.cumpleFecha(), c.fecha) << que;
        EXPECT_EQ(m.cumpleAnio, c.leido) << que;
    }
    EXPECT_TRUE(MiembroDirectorioEmp::mapear("u1", Value::map({{"cumple", "03-09"}, {"cumpleAnio", 1990}})).cumpleConAnio());
    // The year 1900 is read and used in the date, as the table shows, but it does not count as a
    // known birth year; 1990 does.
    EXPECT_FALSE(MiembroDirectorioEmp::mapear("u1", Value::map({{"cumple", "03-09"}, {"cumpleAnio", 1900}})).cumpleConAnio());
    EXPECT_FALSE(MiembroDirectorioEmp::mapear("u1", Value::map({{"cumple", "03-09"}})).cumpleConAnio());
}
