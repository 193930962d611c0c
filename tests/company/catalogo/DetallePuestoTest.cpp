// The position detail: what it shows for positions with and without their keys, area, lists and
// holders, the administrator's buttons calling back, and its capture.
#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/vistas/IdentidadEmp.h"
#include "company/catalogo/vistas/DetallePuestoView.h"

#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaIconoCuadro.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The id is read as Latin-1 and the name as UTF-8, so accents belong in the name only. Everyone
// made here has the position "Vendedor", whatever position the test shows them under.
MiembroDirectorioEmp miembro(const char *id, const char *nombre)
{
    MiembroDirectorioEmp m;
    m.id = QString::fromLatin1(id);
    m.nombre = QString::fromUtf8(nombre);
    m.puesto = QStringLiteral("Vendedor");
    return m;
}

} // namespace

TEST(DetallePuesto, LoQueMuestraSegunElPuesto)
{
    // Only id, name and level are set, so this position exercises the fallbacks: a dash for each
    // empty value, the "maletin" icon and the "naranja" colour.
    PuestoEmpresa ventas;
    ventas.id = QStringLiteral("p1");
    ventas.nombre = QStringLiteral("Ventas");
    ventas.nivel = 1;
    // A copy, so whatever is not set below stays as in ventas. The branch remains empty, which is
    // why its expected value is still a dash in the second case.
    PuestoEmpresa cajero = ventas;
    cajero.nombre = QStringLiteral("Cajero");
    cajero.area = QStringLiteral("Tienda");
    cajero.departamento = QStringLiteral("Caja");
    cajero.nivel = 10;
    cajero.colorClave = QStringLiteral("verde");
    cajero.iconoClave = QStringLiteral("carrito");
    cajero.responsabilidades = {QStringLiteral("Cuadrar la caja"), QStringLiteral("Atender")};
    cajero.actividades = {QStringLiteral("Abrir")};
    const QList<MiembroDirectorioEmp> tres{miembro("u1", "Ana"), miembro("u2", "Beto"), miembro("u3", "Carla")};

    // The icono column holds an icon already resolved from its key, while color holds the key
    // itself, resolved in the loop. A list without entries has no section, but the holders'
    // section is there even at zero. With no holders and no area the pills are N1 and "Vacante";
    // with three holders and an area they are N10 and "Tienda".
    const struct {
        PuestoEmpresa puesto;
        QList<MiembroDirectorioEmp> gente;
        QString icono, color;
        QStringList pildoras, secciones;
        QString area, departamento, sucursal, nivel;
    } casos[] = {
        {ventas, {}, iconoCatalogoDeClave("maletin"), "naranja", {"N1", "Vacante"},
         {"Estructura", "Quién lo tiene (0)"}, "—", "—", "—", "N1"},
        {cajero, tres, iconoCatalogoDeClave("carrito"), "verde", {"N10", "Tienda"},
         {"Estructura", "Responsabilidades (2)", "Actividades (1)", "Quién lo tiene (3)"}, "Tienda", "Caja", "—", "N10"},
    };
    // The table gets its icons from the same function, so it could not notice a wrong name there.
    // This pins one key to its literal icon name.
    EXPECT_EQ(iconoCatalogoDeClave("maletin"), QStringLiteral("briefcase.fill"));
    for (const auto &c : casos) {
        DetallePuestoView d(c.puesto, c.gente, false, {}, {});
        EXPECT_EQ(d.icono()->sistema(), c.icono);
        EXPECT_EQ(d.icono()->color(), colorCatalogoDeClave(c.color)) << c.puesto.nombre.toStdString();
        EXPECT_EQ(d.nombre()->text(), c.puesto.nombre);
        EXPECT_EQ(d.pildoras(), c.pildoras);
        EXPECT_EQ(d.secciones(), c.secciones);
        EXPECT_EQ(d.valor("Área"), c.area);
        EXPECT_EQ(d.valor("Departamento"), c.departamento);
        EXPECT_EQ(d.valor("Sucursal"), c.sucursal);
        EXPECT_EQ(d.valor("Nivel"), c.nivel);
        EXPECT_FALSE(d.editar());   // not an administrator
        EXPECT_FALSE(d.eliminar());
        // The label for "nobody" must exist exactly when the list of holders is empty, so the
        // second case also proves its absence.
        EXPECT_EQ(bool(d.findChild<QLabel *>(QStringLiteral("nadiePuesto"))), c.gente.isEmpty());
        const QList<FilaPersonaMini *> filas = d.findChildren<FilaPersonaMini *>();
        // Fatal on a mismatch, because the loop below uses the row index to read c.gente.
        ASSERT_EQ(filas.size(), c.gente.size());
        for (int i = 0; i < filas.size(); ++i)
            EXPECT_EQ(filas[i]->nombre(), c.gente[i].nombre);   // in the order given
    }
}

TEST(DetallePuesto, LaAdministradoraEditaOElimina)
{
    PuestoEmpresa p;
    p.id = QStringLiteral("p2");
    p.nombre = QStringLiteral("Supervisora de turno");
    p.area = QStringLiteral("Operaciones");
    p.sucursal = QStringLiteral("Centro");
    p.nivel = 2;
    p.responsabilidades = {QStringLiteral("Abrir la tienda"), QStringLiteral("Cerrar la caja")};
    // One counter per button, so that each click also shows that the other callback stayed quiet.
    int editar = 0, eliminar = 0;
    DetallePuestoView d(p, {miembro("u1", "Ana Ruiz")}, true, [&] { ++editar; }, [&] { ++eliminar; });
    d.resize(560, 640);
    d.show();
    // The clicks and captures below need a window that is really on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Fatal checks: both pointers are dereferenced from here on, and they are null for someone who
    // is not an administrator.
    ASSERT_TRUE(d.editar());
    ASSERT_TRUE(d.eliminar());
    QTest::mouseClick(d.editar(), Qt::LeftButton);
    EXPECT_EQ(editar, 1);
    EXPECT_EQ(eliminar, 0);
    QTest::mouseClick(d.eliminar(), Qt::LeftButton);
    EXPECT_EQ(eliminar, 1);
    // With a holder there is no "Vacante". The branch "Centro" is set too, but it is not among the
    // pills.
    EXPECT_EQ(d.pildoras(), (QStringList{"N2", "Operaciones"}));
    capturarPng(&d, QStringLiteral("detalle-puesto-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    // Runs the event loop briefly so the view can repaint in the new mode before it is captured.
    QTest::qWait(20);
    capturarPng(&d, QStringLiteral("detalle-puesto-oscuro"));
    // The appearance is shared by the whole process, so leaving it dark would carry over into
    // whatever runs next.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // In a narrow column the buttons keep their icons only, their words as tooltips, and still
    // call back; nothing overflows sideways. Wide again, the words come back.
    EXPECT_FALSE(d.botonesCompactos());
    EXPECT_EQ(d.editar()->text(), QStringLiteral("Editar"));
    d.resize(340, 640);
    // The new layout arrives through the event loop, so the wait covers the compact flag and both
    // widths together. The checks after it repeat the conditions one by one, so a timeout shows
    // which of them failed.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return d.botonesCompactos() && d.widget()->width() <= d.viewport()->width() && d.eliminar()->geometry().right() <= d.viewport()->width();
    }, 5000));
    EXPECT_TRUE(d.botonesCompactos());
    EXPECT_EQ(d.editar()->text(), QString());
    EXPECT_EQ(d.editar()->toolTip(), QStringLiteral("Editar"));
    EXPECT_EQ(d.eliminar()->toolTip(), QStringLiteral("Eliminar"));
    EXPECT_LE(d.widget()->width(), d.viewport()->width());
    EXPECT_LE(d.eliminar()->geometry().right(), d.viewport()->width());
    // The second click on this button in the test, hence a count of 2.
    QTest::mouseClick(d.editar(), Qt::LeftButton);
    EXPECT_EQ(editar, 2);
    capturarPng(&d, QStringLiteral("detalle-puesto-estrecho"));
    d.resize(560, 640);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.botonesCompactos(); }, 5000));
    EXPECT_FALSE(d.botonesCompactos());
    EXPECT_EQ(d.eliminar()->text(), QStringLiteral("Eliminar"));
}
