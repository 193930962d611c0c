// The permission catalogue: the 58 keys of TaPermiso in its order, seven sections, the factory
// flags; and the service's defaults of the same rights (the rules refuse what the gate refuses).
#include "company/permisos/CatalogoPermisosEmp.h"

#include "permissions/TaPermiso.h"
#include "service/reglas/ReglasEmpresa.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaIconos.h"

#include <gtest/gtest.h>

TEST(CatalogoPermisosEmp, LasClavesSonLasDeLaPuerta)
{
    const QList<PermisoEmp> &c = kCatalogoPermisosEmp();
    // Stops the test on a mismatch, because the loop below indexes the gate's list with the
    // catalogue's positions and a longer catalogue would read past its end.
    ASSERT_EQ(c.size(), TaPermisos::kCantidad);
    // Counted apart from the list because a map holds one entry per key: two rights sharing a key
    // would leave 57 here while the list still had 58.
    EXPECT_EQ(kPermisoPorClaveEmp().size(), 58);
    for (int i = 0; i < c.size(); ++i) {
        const TaPermiso p = TaPermisos::todos()[std::size_t(i)];
        EXPECT_EQ(c[i].clave, TaPermisos::clave(p)) << "in the gate's order";
        EXPECT_FALSE(c[i].etiqueta.isEmpty() || c[i].descripcion.isEmpty() || c[i].icono.isEmpty()) << c[i].clave.toStdString();
        EXPECT_TRUE(seccionesPermisoEmp().contains(c[i].seccion));
    }
    int soloAdmin = 0;
    // Each flag adds 0 or 1, so the sum is the number of rights marked for administrators only.
    for (const PermisoEmp &p : c)
        soloAdmin += p.soloAdmin;
    EXPECT_EQ(soloAdmin, 15);
    // Off by default does not imply administrators only: this right has both flags false.
    EXPECT_FALSE(kPermisoPorClaveEmp().value("verClimaEquipo").soloAdmin);
    EXPECT_FALSE(kPermisoPorClaveEmp().value("verClimaEquipo").porOmision);
    EXPECT_EQ(kPermisoPorClaveEmp().value("gestionarCatalogos").seccion, "Personas y organización");
}

TEST(CatalogoPermisosEmp, ElServicioRechazaPorDefectoLoMismo)
{
    // Both sides are asked by the same key, so a default changed on one side alone fails here and
    // the message names the right.
    for (TaPermiso p : TaPermisos::todos())
        EXPECT_EQ(service::empresa::porDefecto(TaPermisos::clave(p).toStdString()), TaPermisos::porDefecto(p))
            << TaPermisos::clave(p).toStdString();
}

TEST(CatalogoPermisosEmp, ColoresEIconosDeSeccion)
{
    // Titles match exactly, accent included, so a section renamed in one place loses its icon and
    // colour.
    EXPECT_EQ(iconoSeccionPermisoEmp("Comunicacion"), "tray.full.fill") << "without its accent: another title";
    EXPECT_EQ(colorSeccionPermisoEmp("Comunicacion"), colorSeccionPermisoEmp("Solicitudes"));
    EXPECT_EQ(iconoSeccionPermisoEmp("Comunicación"), "bubble.left.and.bubble.right.fill");
    EXPECT_EQ(colorSeccionPermisoEmp("Comunicación").resolver(true), QColor(0x4E, 0x9B, 0xF0));
    EXPECT_EQ(colorSeccionPermisoEmp("Comunicación").resolver(false), QColor(0x1F, 0x7A, 0xE0));
}

// A right's or a section's symbol the icon font lacks paints the fallback "?" in its row.
TEST(CatalogoPermisosEmp, CadaIconoTieneSuGlifo)
{
    for (const PermisoEmp &p : kCatalogoPermisosEmp())
        EXPECT_TRUE(TaIconos::conoce(p.icono)) << p.clave.toStdString() << ": " << p.icono.toStdString();
    for (const QString &s : seccionesPermisoEmp())
        EXPECT_TRUE(TaIconos::conoce(iconoSeccionPermisoEmp(s))) << s.toStdString();
}
