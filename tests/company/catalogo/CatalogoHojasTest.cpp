// The catalogue's two editor sheets offscreen: the item editor (an area and a branch, the preview
// following the pickers, what "Guardar" hands over, "Guardando…" while the save runs, a failed save
// shown in the sheet) and the position editor (its choice lists, the level, the shift picker and
// what it hands over).
#include "company/resumen/ColoresEmpresa.h"
#include "company/catalogo/EditorPuestoEmp.h"
#include "company/catalogo/vistas/EditorItemCatalogoSheet.h"
#include "company/catalogo/vistas/EditorPuestoSheet.h"
#include "company/catalogo/vistas/SelectoresColorIcono.h"
#include "company/catalogo/vistas/TurnosSucursal.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/controles/TaIconoCuadro.h"

#include <QComboBox>
#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Holds a save open for as long as a test needs: the task waits on fin, so nothing finishes until
// the test starts that timer. The closure from guardar() keeps a pointer to this object, so it
// must outlive the sheet using it; both tests declare it before the sheet, which makes it the last
// to be destroyed.
struct GuardadoPendiente {
    QTimer fin;
    std::optional<QString> respuesta;
    int llamadas = 0;
    ItemCatalogoEmp item;
    std::optional<QList<TurnoEmp>> turnos;
    // Single shot, so each fin.start(0) ends one save and the same timer can serve the next one.
    GuardadoPendiente() { fin.setSingleShot(true); }
    EditorItemCatalogoSheet::Guardar guardar()
    {
        return [this](ItemCatalogoEmp i, std::optional<QList<TurnoEmp>> t) -> QCoro::Task<std::optional<QString>> {
            // The arguments are recorded before the first suspension, so a test can check them
            // right after the click, while the save is still running.
            ++llamadas;
            item = i;
            turnos = t;
            co_await qCoro(&fin, &QTimer::timeout);
            // Read when the task resumes, not when it was called. No value means the save
            // succeeded; a text is the failure the sheet shows.
            co_return respuesta;
        };
    }
};

void clic(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Centro has two shifts: the main one, whose name comes from nombrePrincipal and whose 08:00 to
// 16:00 hours come from the branch's own workday, and the extra "t_2". Norte has neither hours nor
// extra shifts, so moving between the two branches exercises both cases.
CatalogosEmpresa conTurnos()
{
    CatalogosEmpresa c;
    ItemCatalogoEmp centro{QStringLiteral("Centro"), {}, {}, TaJornadaEmpresa{"08:00", "16:00", {1, 2, 3, 4, 5}}};
    c.sucursales = {QStringLiteral("Centro"), QStringLiteral("Norte")};
    c.sucursalesRico = {centro, ItemCatalogoEmp{QStringLiteral("Norte")}};
    TurnosSucursalEmp t;
    t.nombrePrincipal = QStringLiteral("Mañana");
    t.extra = {TurnoEmp{QStringLiteral("t_2"), QStringLiteral("Tarde"), QStringLiteral("16:00"), QStringLiteral("23:00"), {1, 2}}};
    c.turnosSucursales.insert(QStringLiteral("Centro"), t);
    return c;
}

} // namespace

TEST(HojaItemCatalogo, UnAreaSeGuardaConSusClavesYSinTurnos)
{
    GuardadoPendiente g;
    int cancelado = 0;
    // With std::nullopt for the shifts the sheet builds no shift section and later hands over no
    // list either. The branch test passes a list here and gets both.
    EditorItemCatalogoSheet hoja(ItemCatalogoEmp{QStringLiteral("Ventas")}, QStringLiteral("areas"),
                                 QStringLiteral("área"), std::nullopt, {}, {}, g.guardar(), [&] { ++cancelado; });
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    EXPECT_EQ(hoja.titulo()->text(), QStringLiteral("Color e icono de área"));
    EXPECT_EQ(hoja.nota()->text(), QStringLiteral("El color y el icono se ven en el organigrama, los puestos y el directorio."));
    EXPECT_FALSE(hoja.seccionTurnos());
    // The item has no icon key, so the preview falls back to the symbol for areas; a branch
    // without one gets "mappin.and.ellipse".
    EXPECT_EQ(hoja.muestra()->sistema(), QStringLiteral("square.stack.3d.up.fill"));
    clic(hoja.findChild<CeldaSelectorCatalogo *>(QStringLiteral("icono-rayo")));
    clic(hoja.findChild<CeldaSelectorCatalogo *>(QStringLiteral("color-verde")));
    EXPECT_EQ(hoja.muestra()->sistema(), QStringLiteral("bolt.fill"));   // the preview follows at once
    EXPECT_EQ(hoja.muestra()->color(), colorCatalogoDeClave(QStringLiteral("verde")));

    clic(hoja.botonGuardar());
    // The save is suspended on a timer nobody has started, so the busy state can be checked here
    // without racing its end.
    EXPECT_TRUE(hoja.guardando());
    EXPECT_EQ(hoja.botonGuardar()->text(), QStringLiteral("Guardando…"));
    EXPECT_FALSE(hoja.botonGuardar()->isEnabled());
    EXPECT_FALSE(hoja.botonCancelar()->isEnabled());
    // Called directly because the disabled button would swallow a click; this reaches the method's
    // own check for a running save.
    hoja.guardar();   // a second press while it runs does nothing
    EXPECT_EQ(g.llamadas, 1);
    // The item carries the picker keys "verde" and "rayo", not the colour or the symbol
    // "bolt.fill" that the preview draws from them.
    EXPECT_EQ(g.item, (ItemCatalogoEmp{QStringLiteral("Ventas"), QStringLiteral("verde"), QStringLiteral("rayo"), std::nullopt}));
    EXPECT_FALSE(g.turnos.has_value());
    g.fin.start(0);
    ASSERT_TRUE(esperarQue([&] { return !hoja.guardando(); }));
    EXPECT_EQ(hoja.botonGuardar()->text(), QStringLiteral("Guardar"));
    EXPECT_TRUE(hoja.error().isEmpty());
    clic(hoja.botonCancelar());
    EXPECT_EQ(cancelado, 1);
    EXPECT_TRUE(hoja.isVisible());   // the module closes it, never the sheet
}

TEST(HojaItemCatalogo, UnaSucursalEntregaSusTurnosYMuestraElFallo)
{
    GuardadoPendiente g;
    g.respuesta = QStringLiteral("No se pudo guardar la sucursal.");
    const QList<TurnoEmp> guardados{TurnoEmp{QStringLiteral("principal"), QString(), QStringLiteral("09:00"), QStringLiteral("18:00"), {1, 2, 3, 4, 5}}};
    EditorItemCatalogoSheet hoja(ItemCatalogoEmp{QStringLiteral("Centro")}, QStringLiteral("sucursales"),
                                 QStringLiteral("sucursal"), guardados, [](const QString &) { return 0; },
                                 [](const QString &) { return 0; }, g.guardar(), {});
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    EXPECT_EQ(hoja.titulo()->text(), QStringLiteral("Editar sucursal"));
    EXPECT_EQ(hoja.nota()->text(), QStringLiteral("Quien tenga esta sucursal usa el horario de su turno en «Hasta el fin de la jornada»."));
    ASSERT_TRUE(hoja.seccionTurnos());
    EXPECT_EQ(hoja.muestra()->sistema(), QStringLiteral("mappin.and.ellipse"));
    clic(hoja.seccionTurnos()->agregar());
    QTest::qWait(50);
    capturarPng(&hoja, QStringLiteral("catalogo-hoja-sucursal-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(20);
    capturarPng(&hoja, QStringLiteral("catalogo-hoja-sucursal-oscuro"));
    // The appearance object is shared by the whole process, so without this step whatever runs
    // next would start in dark mode.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Return is sent to the sheet itself, not to a button, and must start the same save as
    // "Guardar".
    QTest::keyClick(&hoja, Qt::Key_Return);
    ASSERT_EQ(g.llamadas, 1);
    ASSERT_TRUE(g.turnos.has_value());
    EXPECT_EQ(*g.turnos, hoja.turnos().aTurnos());
    ASSERT_EQ(g.turnos->size(), 2);
    EXPECT_EQ(g.turnos->at(1).nombre, QStringLiteral("Turno 2"));
    // The added shift begins where the main one ends: 09:00 to 18:00 gives a start of 18:00.
    EXPECT_EQ(g.turnos->at(1).inicio, QStringLiteral("18:00"));
    g.fin.start(0);
    ASSERT_TRUE(esperarQue([&] { return !hoja.guardando(); }));
    // A failed save ends the busy state but leaves the sheet open with its button enabled, so the
    // user can try again from the same values.
    EXPECT_EQ(hoja.error(), QStringLiteral("No se pudo guardar la sucursal."));
    EXPECT_TRUE(hoja.botonGuardar()->isEnabled());
    EXPECT_TRUE(hoja.isVisible());
    g.respuesta.reset();
    clic(hoja.botonGuardar());
    EXPECT_TRUE(hoja.error().isEmpty());   // cleared as the next save starts
    g.fin.start(0);
    // Waiting for the second save also lets its task finish before the sheet and the timer it
    // waits on are destroyed.
    ASSERT_TRUE(esperarQue([&] { return !hoja.guardando(); }));
}

TEST(HojaPuestoCatalogo, LasPiezasPuras)
{
    // Blanks and repeats are dropped and the current value is added even though the list lacks it.
    // The order ignores case and compares digits as numbers, so "ventas 2" comes before "Ventas
    // 10"; plain character order would reverse them.
    EXPECT_EQ(EditorPuesto::opciones({"Ventas 10", "", "ventas 2", "Ventas 10", "Almacén"}, QStringLiteral("Caja")),
              (QStringList{"Almacén", "Caja", "ventas 2", "Ventas 10"}));
    EXPECT_EQ(EditorPuesto::opciones({"B", "a"}, std::nullopt), (QStringList{"a", "B"}));
    // Line feeds, CRLF and the Unicode line and paragraph separators all split the text. Each
    // piece is trimmed and empty ones go, but the repeated "Cobrar" stays, since two equal lines
    // are kept as two entries.
    EXPECT_EQ(EditorPuesto::lineas(QStringLiteral("  Atender\r\n\n\tCobrar \u2028Cobrar\u2029 ")),
              (QStringList{"Atender", "Cobrar", "Cobrar"}));
    EXPECT_EQ(EditorPuesto::etiquetaNivel(1), QStringLiteral("Nivel: 1 (el más alto del área)"));
    EXPECT_EQ(EditorPuesto::etiquetaNivel(4), QStringLiteral("Nivel: 4 "));
    const QList<TurnoEmp> opciones{{"principal", "Mañana", {}, {}, {}}, {"t2", "Tarde", {}, {}, {}}};
    PuestoEmpresa p;
    p.sucursal = QStringLiteral("Centro");
    // The rows fix the precedence. A shift picked by hand wins. Otherwise the stored one counts
    // only when there is an original position, the branch is still that position's branch and the
    // id is among the choices; failing any of these, "principal" is marked. So "t2" holds for
    // Centro, is dropped for Norte, and the unknown "t9" is dropped even for Centro.
    const struct {
        std::optional<QString> tocado;
        std::optional<PuestoEmpresa> original;
        const char *sucursal, *actual, *marcado;
    } casos[] = {
        {QStringLiteral("t2"), std::nullopt, "Centro", "", "t2"},
        {std::nullopt, std::nullopt, "Centro", "t2", "principal"},
        {std::nullopt, p, "Norte", "t2", "principal"},
        {std::nullopt, p, "Centro", "t2", "t2"},
        {std::nullopt, p, "Centro", "t9", "principal"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(EditorPuesto::turnoMarcado(c.tocado, c.original, c.sucursal, c.actual, opciones), QString::fromUtf8(c.marcado))
            << c.sucursal << " " << c.actual;
}

TEST(HojaPuestoCatalogo, NuevoPuestoYUnoConTurno)
{
    // Both sheets below append to this list, so the new position's two saves are entries 0 and 1
    // and the edited position's save is entry 2.
    std::vector<DatosPuesto> entregados;
    int cancelado = 0;
    EditorPuestoSheet nuevo(std::nullopt, {"Ventas"}, {}, {"Centro", "Norte"}, conTurnos(), QString(),
                            [&](const DatosPuesto &d) { entregados.push_back(d); }, [&] { ++cancelado; });
    nuevo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nuevo));
    EXPECT_EQ(nuevo.titulo()->text(), QStringLiteral("Nuevo puesto"));
    EXPECT_EQ(nuevo.nivel()->text(), QStringLiteral("Nivel: 1 (el más alto del área)"));
    EXPECT_EQ(nuevo.area()->currentText(), QStringLiteral("Sin área"));
    EXPECT_EQ(nuevo.sucursal()->currentText(), QStringLiteral("Sin sucursal"));
    EXPECT_FALSE(nuevo.turno()->isVisible());
    EXPECT_FALSE(nuevo.botonGuardar()->isEnabled());
    // A name made only of whitespace counts as empty and keeps saving disabled.
    nuevo.nombre()->setText(QStringLiteral("  \t"));
    EXPECT_FALSE(nuevo.botonGuardar()->isEnabled());
    nuevo.nombre()->setText(QStringLiteral("  \tCajero "));
    EXPECT_TRUE(nuevo.botonGuardar()->isEnabled());
    nuevo.nivel()->stepDown();
    EXPECT_EQ(nuevo.nivel()->value(), 1);
    // Twelve steps up from 1 would reach 13; the box stops at its maximum of 10.
    for (int i = 0; i < 12; ++i)
        nuevo.nivel()->stepUp();
    EXPECT_EQ(nuevo.nivel()->value(), 10);
    EXPECT_EQ(nuevo.nivel()->text(), QStringLiteral("Nivel: 10 "));
    nuevo.sucursal()->setCurrentIndex(nuevo.sucursal()->findText(QStringLiteral("Centro")));
    EXPECT_TRUE(nuevo.turno()->isVisible());
    EXPECT_EQ(nuevo.turno()->itemData(0).toString(), QStringLiteral("principal"));
    nuevo.responsabilidades()->setPlainText(QStringLiteral("Cobrar\n\n  Cuadrar caja  \nCobrar"));
    clic(nuevo.botonGuardar());
    ASSERT_EQ(entregados.size(), 1u);
    EXPECT_EQ(entregados[0].nombre, QStringLiteral("  \tCajero "));   // handed as typed
    EXPECT_EQ(entregados[0].sucursal, QStringLiteral("Centro"));
    EXPECT_EQ(entregados[0].nivel, 10);
    EXPECT_EQ(entregados[0].responsabilidades, (QStringList{"Cobrar", "Cuadrar caja", "Cobrar"}));
    EXPECT_FALSE(entregados[0].turnoId.has_value());   // shown, never picked: not sent
    // QComboBox reports no change when the index stays the same, so this line alone would still
    // send no shift. Going to 1 and back to 0 does count as a pick, which is why the second save
    // carries "principal" where the first carried nothing, though both show the same row.
    nuevo.turno()->setCurrentIndex(0);   // already there: no pick
    nuevo.turno()->setCurrentIndex(1);
    nuevo.turno()->setCurrentIndex(0);
    clic(nuevo.botonGuardar());
    EXPECT_EQ(entregados[1].turnoId, std::optional<QString>(QStringLiteral("principal")));
    clic(nuevo.botonCancelar());
    EXPECT_EQ(cancelado, 1);
    EXPECT_EQ(entregados.size(), 2u);

    PuestoEmpresa p;
    p.id = QStringLiteral("p1");
    p.nombre = QStringLiteral("Cajero");
    p.area = QStringLiteral("Cajas");   // not in the catalogue: still offered and chosen
    p.sucursal = QStringLiteral("Centro");
    p.nivel = 3;
    p.actividades = {QStringLiteral("Abrir"), QStringLiteral("Cerrar")};
    EditorPuestoSheet editar(p, {"Ventas", ""}, {}, {"Centro", "Norte"}, conTurnos(), QStringLiteral("t_2"),
                             [&](const DatosPuesto &d) { entregados.push_back(d); }, {});
    EXPECT_EQ(editar.titulo()->text(), QStringLiteral("Editar puesto"));
    EXPECT_EQ(editar.area()->currentText(), QStringLiteral("Cajas"));
    // The three rows are "Sin área", the position's own "Cajas" and "Ventas"; the blank catalogue
    // entry is left out.
    EXPECT_EQ(editar.area()->count(), 3);
    EXPECT_EQ(editar.turnoMarcado(), QStringLiteral("t_2"));
    EXPECT_EQ(editar.turno()->currentData().toString(), QStringLiteral("t_2"));
    editar.sucursal()->setCurrentIndex(editar.sucursal()->findText(QStringLiteral("Norte")));
    // The stored shift belongs to Centro, so under Norte the mark falls back to the main shift.
    EXPECT_EQ(editar.turnoMarcado(), QStringLiteral("principal"));
    editar.sucursal()->setCurrentIndex(editar.sucursal()->findText(QStringLiteral("Centro")));
    EXPECT_EQ(editar.turnoMarcado(), QStringLiteral("t_2"));   // the stored shift again
    editar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editar));
    capturarPng(&editar, QStringLiteral("catalogo-hoja-puesto"));
    editar.guardar();
    ASSERT_EQ(entregados.size(), 3u);
    // Changing the branch there and back moved the marked shift, but that is not a pick by the
    // user, so no shift id is handed over even though "t_2" is shown.
    EXPECT_FALSE(entregados[2].turnoId.has_value());
    EXPECT_EQ(entregados[2].actividades, (QStringList{"Abrir", "Cerrar"}));
    EXPECT_EQ(entregados[2].nivel, 3);
}
