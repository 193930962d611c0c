// What seeds a picker row's avatar: the uid by default, the stored name where a sheet asks for it
// (its initial alone), or the shown name with the name's initials, as the pills and the directory
// draw that person: one person, one colour.
#include "kit/SelectorGente.h"
#include "theme/controles/TaAvatarCirculo.h"

#include <gtest/gtest.h>

TEST(ModeloGenteSemilla, LaSemillaYLasInicialesSegunLasReglas)
{
    // A uid whose colour is not the name's: the rule is what tells them apart.
    Persona beto{QString(), QStringLiteral("Beto Ruiz")};
    for (int i = 0; beto.id.isEmpty() || TaAvatarCirculo::indicePaleta(beto.id) == TaAvatarCirculo::indicePaleta(beto.nombre); ++i)
        beto.id = QStringLiteral("u%1").arg(i);
    ReglasGente porUid;
    ReglasGente porNombre;
    porNombre.semillaUid = false;
    ReglasGente colorDelNombre;
    colorDelNombre.colorDelNombre = true;
    ReglasGente ambas = colorDelNombre;
    ambas.semillaUid = false;
    const struct {
        const char *caso;
        ReglasGente reglas;
        QString semilla, iniciales;
    } casos[] = {
        {"the uid", porUid, beto.id, QStringLiteral("BR")},
        {"the stored name", porNombre, beto.nombre, QStringLiteral("B")},
        {"the name's colour", colorDelNombre, beto.nombreVisible(), QStringLiteral("BR")},
        {"the name's colour, the sheet's initial", ambas, beto.nombreVisible(), QStringLiteral("B")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ModeloGente m(c.reglas);
        m.fijarPersonas({{beto.id, beto}}, std::nullopt, {});
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_EQ(m.index(0).data(ModeloGente::rolSemilla).toString(), c.semilla);
        EXPECT_EQ(m.index(0).data(ModeloGente::rolIniciales).toString(), c.iniciales);
    }
}
