// The position sheets' shift picker and the requests inbox scopes.
#include "company/catalogo/SelectorTurnoPuesto.h"

#include "platform/db/Value.h"

#include <gtest/gtest.h>

using db::Value;

TEST(SelectorTurnoPuesto, OpcionesYTextos)
{
    // "Norte" is listed as a branch but has no entry under turnosSucursales. The hours of "Tarde"
    // start with blanks around them, to show that they are trimmed in the text.
    const Value doc = Value::map(
        {{"sucursales", Value::array({"Centro", "Norte"})},
         {"turnosSucursales",
          Value::map({{"Centro", Value::map({{"principal", Value::map({{"nombre", "Mañana"}})},
                                             {"extra", Value::array({Value::map({{"id", "t_1"}, {"nombre", "Tarde"},
                                                                                 {"inicio", " 14:00 "}, {"fin", "20:00"},
                                                                                 {"dias", Value::array({1, 2})}})})}})}})}});
    const CatalogosEmpresa c = CatalogosEmpresa::desde(&doc);
    EXPECT_TRUE(SelectorTurnoPuesto::opciones(c, "Norte").isEmpty()) << "a single shift offers no choice";
    EXPECT_TRUE(SelectorTurnoPuesto::opciones(c, " \t ").isEmpty());
    // The branch name is trimmed before the lookup, tabs included, so this finds "Centro". The
    // main shift comes first, then the extra one.
    const QList<TurnoEmp> centro = SelectorTurnoPuesto::opciones(c, "\tCentro ");
    ASSERT_EQ(centro.size(), 2);
    EXPECT_EQ(SelectorTurnoPuesto::texto(centro[0]), QString::fromUtf8("Mañana · horario de la empresa"));
    // Only the beginning is compared; what follows the last separator is left unchecked.
    EXPECT_TRUE(SelectorTurnoPuesto::texto(centro[1]).startsWith(QString::fromUtf8("Tarde · 14:00 a 20:00 · ")));
    EXPECT_EQ(SelectorTurnoPuesto::texto(TurnoEmp{"principal", "", "", "", {}}), QString::fromUtf8("Turno 1 · horario de la empresa"));
    // A start of blanks counts as no start, so just the end is told.
    EXPECT_TRUE(SelectorTurnoPuesto::texto(TurnoEmp{"t", "X", " ", "10:00", {}}).startsWith(QString::fromUtf8("X · hasta las 10:00 · ")));
}

TEST(SelectorTurnoPuesto, QueSeEscribe)
{
    using SelectorTurnoPuesto::aEscribir;
    const TurnoActualPersona conTurno{"t_1", "", "", true};
    // The first field is empty, though the second one names a shift.
    const TurnoActualPersona sinTurno{"", "t_2", "Centro", true};
    const TurnoActualPersona noLeido{};
    // A chosen shift is written, replacing "t_1" here.
    EXPECT_EQ(aEscribir(QString("t_9"), false, conTurno), std::optional<QString>("t_9"));
    EXPECT_EQ(aEscribir(std::nullopt, false, conTurno), std::nullopt);
    // The two empty answers differ: nullopt means there is nothing to write, while an empty string
    // is itself the value to write. Here the first field is already empty, so nothing is written.
    EXPECT_EQ(aEscribir(std::nullopt, true, sinTurno), std::nullopt);
    EXPECT_EQ(aEscribir(std::nullopt, true, conTurno), std::optional<QString>(""));
    // A default-made state gets the empty string too, just like a person with a shift, and unlike
    // sinTurno.
    EXPECT_EQ(aEscribir(std::nullopt, true, noLeido), std::optional<QString>(""));
}

TEST(AlcancesSolicitud, TextosExactos)
{
    EXPECT_EQ(AlcancesSolicitud::todos().size(), 5);
    EXPECT_EQ(AlcancesSolicitud::desdeTexto("Del equipo"), AlcanceSolicitud::delEquipo);
    // Only the exact display text is read: neither the enumerator's spelling nor a lower-case word
    // gives a scope.
    EXPECT_FALSE(AlcancesSolicitud::desdeTexto("delEquipo"));
    EXPECT_FALSE(AlcancesSolicitud::desdeTexto("solicitadas"));
    EXPECT_EQ(AlcancesSolicitud::texto(AlcanceSolicitud::recibidas), "Recibidas");
}
