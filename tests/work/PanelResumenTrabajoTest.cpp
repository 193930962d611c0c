// The summary tab's panel against a real embedded service: the period kind keeps the anchor, the
// steps back stop at the task window with the reason as the button's tooltip, forward has no
// limit, "Hoy" comes back, and a section shortcut puts that section in focus.
#include "work/FechasTrabajo.h"
#include "work/ResumenTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"
#include "support/RelojFalso.h"

#include <QLabel>
#include <QToolButton>

// On a fixed day: where the steps back stop hangs on it (on 1 January the window of two years
// starts on the first day of the year before last, whose year is then in reach).
struct PantallaResumen : Pantalla {
    RelojFalso relojFijo{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    void SetUp() override
    {
        reloj = &relojFijo;
        Pantalla::SetUp();
    }
};

TEST_F(PantallaResumen, PeriodosYSeccionesDelResumen)
{
    modelo->setPestana(PestanaTrabajo::resumen);
    PanelResumenTrabajo *r = pantalla->panelResumen();
    const QDateTime hoy = modelo->resumenAncla();
    ASSERT_EQ(r->rangos().size(), 4);
    // "Mes": the month of the anchored day; the anchor stays.
    modelo->moverResumen(-1);   // a week back
    const QDateTime ancla = modelo->resumenAncla();
    r->rangos()[2]->click();
    EXPECT_EQ(modelo->resumenRango(), RangoResumen::mes);
    EXPECT_EQ(modelo->resumenAncla(), ancla);
    EXPECT_EQ(r->periodo()->text(), tituloPeriodoResumen(RangoResumen::mes, ancla));
    // "Año": back is allowed from this year, not from the one before (outside the two years).
    r->hoy()->click();
    EXPECT_EQ(claveDia(modelo->resumenAncla()), claveDia(hoy));
    r->rangos()[3]->click();
    ASSERT_TRUE(r->anterior()->isEnabled());
    EXPECT_EQ(r->anterior()->toolTip(), QStringLiteral("Periodo anterior"));
    r->anterior()->click();
    EXPECT_FALSE(r->anterior()->isEnabled());
    EXPECT_EQ(r->anterior()->toolTip(), QStringLiteral("No hay datos más atrás: el reporte cubre los últimos 2 años"));
    EXPECT_TRUE(r->siguiente()->isEnabled());
    EXPECT_TRUE(r->hoy()->isEnabled());
    capturarPng(ventana.get(), "pantalla_trabajo_resumen_limite");
    // Forward without limit: two years ahead.
    r->siguiente()->click();
    r->siguiente()->click();
    r->siguiente()->click();
    EXPECT_GT(modelo->resumenAncla(), hoy.addDays(360));
    EXPECT_TRUE(r->anterior()->isEnabled());
    // A section shortcut: clicked, it is the one in focus; clicked again, it stays.
    EXPECT_FALSE(modelo->resumenSeccion());
    const QModelIndex tendencia = r->lista()->model()->index(2, 0);
    const QRect rt = r->lista()->visualRect(tendencia);
    ASSERT_TRUE(rt.isValid());
    QTest::mouseClick(r->lista()->viewport(), Qt::LeftButton, {}, rt.center());
    EXPECT_EQ(modelo->resumenSeccion(), SeccionResumen::tendencia);
    QTest::mouseClick(r->lista()->viewport(), Qt::LeftButton, {}, rt.center());
    EXPECT_EQ(modelo->resumenSeccion(), SeccionResumen::tendencia);
    // Leaving the tab and coming back keeps all three.
    modelo->setPestana(PestanaTrabajo::tareas);
    modelo->setPestana(PestanaTrabajo::resumen);
    EXPECT_EQ(modelo->resumenRango(), RangoResumen::anio);
    EXPECT_EQ(modelo->resumenSeccion(), SeccionResumen::tendencia);
}
