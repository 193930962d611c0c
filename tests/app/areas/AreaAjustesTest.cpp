// "Ajustes" as the window builds it (TaAreaAjustes with the window's session): every pane of the
// sidebar is the pane built for it, with what the window gives it (the privacy controls the
// session, the account pane the saved accounts, Administración the way into "Mi Empresa").
#include "app/areas/TaAreaAjustes.h"
#include "gate/TaPrivacidadControles.h"
#include "model/sesion/AuthModel.h"
#include "settings/aplicacion/AjustesAcercaPane.h"
#include "settings/cuenta/AjustesAdminPane.h"
#include "settings/aplicacion/AjustesAparienciaPane.h"
#include "settings/cuenta/AjustesCuentaPane.h"
#include "settings/AjustesDetalle.h"
#include "settings/cuenta/AjustesEspaciosPane.h"
#include "settings/AjustesModelo.h"
#include "settings/privacidad/AjustesNotifPane.h"
#include "settings/privacidad/AjustesPrivacidadPane.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

// One area serves the whole test: the company and Ana's membership are written first, the area is
// started and its store waited for, and from then on the model picks the pane while the detail
// column is asked which one it holds.
TEST(AreaAjustes, CadaPanelEsElSuyoConLoQueLaVentanaLeDa)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.test");
    ASSERT_FALSE(ana.isEmpty());
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}, {"rol", "admin"}})));
    AuthModel sesion(*e.auth);
    // Declared after the service and the session, so it is destroyed before them: locals go in
    // reverse order, and the area built on it was given both.
    QWidget ventana;
    auto *fila = new QHBoxLayout(&ventana);
    MainSplit::PantallaArea p = TaAreaAjustes::fabricar(Seccion::ajustes, &ventana, *e.db, TaCanal{e.auth, e.callable}, [] {}, &sesion);
    ASSERT_NE(p.modelo, nullptr);
    fila->addWidget(p.contenido);
    // The stretch of 1 gives this column the width left over, since the first was added with none.
    fila->addWidget(p.detalle, 1);
    QStringList secciones;
    // Stands in for the window's way into the other area: it only records the section asked for,
    // so the click at the end can be checked without that area.
    p.modelo->onAbrirEmpresa = [&](const QString &s) { secciones << s; };
    AjustesModelo &modelo = static_cast<TaAreaAjustes *>(p.modelo)->modelo();
    // No address in the settings: the service runs inside the app, and "Acerca de" says so.
    EXPECT_EQ(modelo.proyecto, QStringLiteral("Servicio integrado en este equipo"));
    p.modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
    // Both conditions are needed before going on: the store has finished loading, and it reports
    // that the company has an administrator.
    ASSERT_TRUE(esperarQue([&] { return !modelo.store().cargando() && modelo.store().hayAdmin() == true; }));
    ventana.resize(1000, 760);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    auto *detalle = qobject_cast<AjustesDetalle *>(p.detalle);
    ASSERT_TRUE(detalle);

    struct Caso {
        PanelAjustes panel;
        // Compared as text with the meta-object's class name, so a pane of another class fails
        // showing both names.
        const char *clase;
    };
    const Caso casos[] = {
        {PanelAjustes::notificaciones, "AjustesNotifPane"}, {PanelAjustes::espacios, "AjustesEspaciosPane"},
        {PanelAjustes::apariencia, "AjustesAparienciaPane"}, {PanelAjustes::privacidad, "AjustesPrivacidadPane"},
        {PanelAjustes::administracion, "AjustesAdminPane"},  {PanelAjustes::cuenta, "AjustesCuentaPane"},
        {PanelAjustes::acercaDe, "AjustesAcercaPane"},
    };
    for (const Caso &c : casos) {
        // No event loop turn follows, so the pane has to be in place by the time this call
        // returns.
        modelo.setPanel(c.panel);
        ASSERT_TRUE(detalle->panelActual());
        EXPECT_STREQ(detalle->panelActual()->metaObject()->className(), c.clase);
    }
    modelo.setPanel(PanelAjustes::privacidad);
    // Its rows come once the blocked people's first answer is in (a skeleton until then).
    EXPECT_TRUE(esperarQue([&] { return detalle->panelActual()->findChild<TaTogglePrivacidadDesconocidos *>() != nullptr; }))
        << "the window's session reaches the controls";
    modelo.setPanel(PanelAjustes::cuenta);
    auto *agregar = detalle->panelActual()->findChild<AjustesFilaAccion *>(QStringLiteral("agregarCuenta"));
    ASSERT_TRUE(agregar);
    EXPECT_TRUE(agregar->isEnabled()) << "the saved accounts reach the account pane";
    capturarPng(&ventana, QStringLiteral("ajustes-ventana-cuenta-claro"));
    // The appearance is one shared object, so the mode is put back to Sistema after the dark
    // capture, or whatever runs next in this process would start dark.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&ventana, QStringLiteral("ajustes-ventana-cuenta-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    modelo.setPanel(PanelAjustes::administracion);
    auto *reportes = detalle->panelActual()->findChild<AjustesFilaAccion *>(QStringLiteral("filaReportes"));
    ASSERT_TRUE(reportes);
    // A disabled row would ignore the click below, so the test stops here instead.
    ASSERT_TRUE(reportes->isEnabled());
    QTest::mouseClick(reportes, Qt::LeftButton);
    // Compares the whole list: a second call would leave two entries and fail just as none would.
    EXPECT_EQ(secciones, QStringList{QStringLiteral("reportes")});
    p.modelo->detener();
}
