// "Mi Empresa" as the window builds it (TaAreaEmpresa, with the window's storage), on a real
// embedded service with an administrator and a member: the administrator's summary opens with the
// company's figures and uploads a logo through the area's own storage, the information page is a
// click away, and the member's area shows the new logo live, read-only.
#include "app/areas/TaAreaEmpresa.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/FichaModuloEmp.h"
#include "company/resumen/vistas/LogoEditableEmp.h"
#include "company/resumen/vistas/ResumenModuloEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "media/subidas/TaSubidaMedios.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using db::Value;

TEST(AreaEmpresa, ElResumenSubeElLogoPorElAlmacenDeLaVentana)
{
    EntornoServicio e;
    OtraSesion otra{e.integrado};
    const QString jefa = e.entrar("jefa@ejemplo.test");
    const QString beto = otra.entrar("beto@ejemplo.test");
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + jefa.toStdString(), Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(), Value::map({{"nombre", "Beto"}})));

    QWidget ventana, ventanaBeto;
    MainSplit::PantallaArea mia = TaAreaEmpresa::fabricar(Seccion::empresa, &ventana, *e.db, TaCanal{e.auth, e.callable},
                                                          &e.plataforma->storage(), e.auth);
    MainSplit::PantallaArea suya = TaAreaEmpresa::fabricar(Seccion::empresa, &ventanaBeto, *otra.db, TaCanal{},
                                                           &otra.plataforma->storage(), &otra.plataforma->auth());
    ASSERT_NE(mia.modelo, nullptr);
    mia.modelo->iniciar("e1", jefa, "Jefa");
    suya.modelo->iniciar("e1", beto, "Beto");
    auto *detalle = qobject_cast<DetalleEmp *>(mia.detalle);
    auto *detalleBeto = qobject_cast<DetalleEmp *>(suya.detalle);
    ASSERT_NE(detalle, nullptr);
    ASSERT_TRUE(esperarQue([&] {
        auto *r = qobject_cast<ResumenModuloEmp *>(detalle->currentWidget());
        return r && r->titulo() == "Norte" && r->puedeEditar();
    }));
    auto *resumen = qobject_cast<ResumenModuloEmp *>(detalle->currentWidget());
    ASSERT_NE(resumen->subida(), nullptr) << "the area hands the page an upload over the window's storage";

    QTemporaryDir dir;
    const QString png = dir.filePath("logo.png");
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(QColor(12, 124, 82));
    ASSERT_TRUE(img.save(png, "PNG"));
    resumen->logo()->soltar({png});
    ModeloMiEmpresa &deBeto = static_cast<TaAreaEmpresa *>(suya.modelo)->modelo();
    ASSERT_TRUE(esperarQue([&] { return !deBeto.empresa().info().fotoUrl.isEmpty(); }, 15000)) << resumen->subida()->textoFallo().toStdString();
    auto *suyo = qobject_cast<ResumenModuloEmp *>(detalleBeto->currentWidget());
    ASSERT_NE(suyo, nullptr);
    EXPECT_FALSE(suyo->logo()->editable());

    // The bar's item opens the information page in the same column.
    QTest::mouseClick(resumen->botonFicha(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return qobject_cast<FichaModuloEmp *>(detalle->currentWidget()) != nullptr; }));
    detalle->resize(800, 900);
    detalle->show();
    girar(800);   // the logo's picture is fetched and decoded off the GUI thread
    capturarPng(detalle, "empresa-area-ficha-con-logo");
    mia.modelo->detener();
    suya.modelo->detener();
}

// The window's way into one section of "Mi Empresa" (the settings' reports and join requests):
// its id picks the section; an unknown id leaves the one shown.
TEST(AreaEmpresa, UnaSeccionPorSuId)
{
    EntornoServicio e;
    QWidget ventana;
    MainSplit::PantallaArea p = TaAreaEmpresa::fabricar(Seccion::empresa, &ventana, *e.db, TaCanal{e.auth, e.callable},
                                                        &e.plataforma->storage(), e.auth);
    ASSERT_NE(p.modelo, nullptr);
    ModeloMiEmpresa &m = static_cast<TaAreaEmpresa *>(p.modelo)->modelo();
    p.modelo->abrirSeccion(QStringLiteral("reportes"));
    EXPECT_EQ(m.seccion(), SeccionEmpresa::reportes);
    p.modelo->abrirSeccion(QStringLiteral("ingresos"));
    EXPECT_EQ(m.seccion(), SeccionEmpresa::ingresos);
    p.modelo->abrirSeccion(QStringLiteral("no-existe"));
    EXPECT_EQ(m.seccion(), SeccionEmpresa::ingresos);
}
