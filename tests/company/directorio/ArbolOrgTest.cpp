// The org chart's reporting lines built from the members: roots, chart order, inactive members
// left out, loops broken where they would close, and the notice when nobody has a boss.
#include "company/directorio/ArbolOrg.h"

#include <gtest/gtest.h>

namespace {

// The id doubles as the name in upper case, so sorting by name follows the ids. An empty jefe
// means no boss.
MiembroDirectorioEmp m(const char *id, const char *jefe, std::optional<int> nivel = std::nullopt, bool activo = true)
{
    MiembroDirectorioEmp r;
    r.id = id;
    r.nombre = QString::fromLatin1(id).toUpper();
    r.reportaA = jefe;
    r.nivel = nivel;
    r.activo = activo;
    return r;
}

// "A(B(C),D)" for a forest, roots joined by " ".
QString forma(const QList<NodoOrg> &nodos)
{
    // Children come back from the same call joined by spaces, which become commas inside the
    // parentheses: b and c under a give "b c", then "a(b,c)". Ids must therefore hold no spaces.
    QStringList partes;
    for (const NodoOrg &n : nodos)
        partes << n.id + (n.hijos.isEmpty() ? QString() : QLatin1Char('(') + forma(n.hijos).replace(' ', ',') + QLatin1Char(')'));
    return partes.join(QLatin1Char(' '));
}

} // namespace

TEST(ArbolOrg, RaicesOrdenYCiclos)
{
    // Siblings and roots go by ascending level, then name, with no level last: z at 1, a and b at
    // 3, then c. A boss who is absent or inactive leaves the member a root. In a loop the first in
    // order becomes the root, so x keeps y and y's link back is dropped.
    const struct {
        const char *caso;
        QList<MiembroDirectorioEmp> miembros;
        const char *forma;
        bool aviso;
    } casos[] = {
        {"nadie", {}, "", false},
        {"solo bajas", {m("a", "", {}, false)}, "", false},
        {"nadie con jefe", {m("b", ""), m("a", "x"), m("c", "", 1)}, "c a b", true},
        {"un jefe dado de baja", {m("j", "", {}, false), m("a", "j"), m("b", "a")}, "a(b)", false},
        {"su propio jefe es raíz", {m("a", "a"), m("b", "")}, "a b", false},
        {"niveles y nombres", {m("r", ""), m("z", "r", 1), m("b", "r", 3), m("a", "r", 3), m("c", "r")}, "r(z,a,b,c)", false},
        {"un ciclo junto a una raíz", {m("r", ""), m("x", "y"), m("y", "x")}, "r x(y)", false},
        {"un ciclo con alguien debajo que va primero", {m("r", ""), m("x", "y"), m("y", "x"), m("c", "x", 1)}, "r c x(y)", false},
    };
    for (const auto &c : casos) {
        const ArbolOrg a = construirArbolOrg(c.miembros);
        EXPECT_EQ(forma(a.raices), QString::fromUtf8(c.forma)) << c.caso;
        // Only the presence of the notice is compared here; its wording is checked once below.
        EXPECT_EQ(a.aviso.has_value(), c.aviso) << c.caso;
    }
    EXPECT_EQ(*construirArbolOrg({m("a", "")}).aviso,
              QString::fromUtf8("Nadie tiene jefe asignado todavía: asigna «Reporta a» desde Asignar puesto para ver la estructura."));
    MiembroDirectorioEmp jefe = m("j", "");
    jefe.puesto = "Directora";
    // Each level indents two spaces, and the dash appears only with a puesto.
    EXPECT_EQ(textoArbolOrg(construirArbolOrg({jefe, m("a", "j")})), QString::fromUtf8("J — Directora\n  A"));
}
