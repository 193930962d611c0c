// The org chart of a company of twelve, end to end on a real embedded service with an
// administrator and a member: the hierarchy built from the position sheets (a boss that would
// close a loop is not offered, and the service refuses the crafted write), the chart by boss and
// by area, zoom and fit, a search that jumps to the member, the picture exported as PNG, and a
// task assigned from the chart that the member sees among his tasks.
#include "EntornoEmpresa.h"

#include "company/ModeloMiEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/directorio/vistas/OrganigramaVistaEmp.h"
#include "company/directorio/vistas/ExportarOrg.h"
#include "company/directorio/vistas/HojaAsignarPuesto.h"
#include "company/directorio/vistas/HojaAsignarTareaEmp.h"
#include "company/directorio/vistas/LienzoOrg.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "work/TareasStore.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using db::Value;

namespace {

struct OrganigramaDoce : EntornoEmpresa {
    std::unique_ptr<ModeloMiEmpresa> modelo;
    std::unique_ptr<DetalleEmp> router;
    OrganigramaVistaEmp *org = nullptr;
    // Ten more people beside Jefa and Beto, nobody with a boss yet.
    const QStringList otros{"Ana", "Bruno", "Carla", "Dario", "Elena", "Fabio", "Gala", "Hugo", "Ines", "Jose"};

    static QString id(int i) { return QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')); }

    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa), Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}, {"area", "Dirección"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto), Value::map({{"nombre", "Beto Gil"}, {"area", "Ventas"}})));
        for (int i = 0; i < otros.size(); ++i)
            ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(id(i)),
                                   Value::map({{"nombre", s(otros[i] + QStringLiteral(" Paz"))},
                                               {"area", i % 2 ? "Ventas" : "Caja"}})));
        modelo = std::make_unique<ModeloMiEmpresa>(*dbJefa);
        router = std::make_unique<DetalleEmp>(*modelo);
        router->resize(1200, 760);
        router->show();
        modelo->iniciar("e1", jefa, "Jefa");
        ASSERT_TRUE(esperarQue([&] { return modelo->soyAdmin() && modelo->directorio().cuantosActivos() == 12; }));
        modelo->setSeccion(SeccionEmpresa::organigrama);
        org = qobject_cast<OrganigramaVistaEmp *>(router->modulo());
        ASSERT_TRUE(org);
        girar(30);
    }

    // "Asignar puesto y jefe" from the person's menu on the board.
    HojaAsignarPuesto *hojaPuesto(const QString &uid)
    {
        QMenu m;
        org->llenarMenuNodo(m, *modelo->directorio().por(uid));
        for (QAction *a : m.actions())
            if (a->text() == QStringLiteral("Asignar puesto y jefe"))
                a->trigger();
        return qobject_cast<HojaAsignarPuesto *>(org->hoja());
    }
    void asignarJefe(const QString &uid, const QString &jefe)
    {
        HojaAsignarPuesto *h = hojaPuesto(uid);
        ASSERT_TRUE(h) << uid.toStdString();
        const int i = h->campoJefe()->findData(jefe);
        ASSERT_GE(i, 0) << uid.toStdString() << " ← " << jefe.toStdString();
        h->campoJefe()->setCurrentIndex(i);
        QTest::mouseClick(h->botonGuardar(), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] {
            const auto m = modelo->directorio().por(uid);
            return m && m->reportaA == jefe;
        })) << uid.toStdString();
    }
};

} // namespace

TEST_F(OrganigramaDoce, LaAdministradoraArmaElArbolLoRecorreYAsignaUnaTarea)
{
    // Nobody has a boss: by area, with the notice.
    EXPECT_TRUE(org->disposicion().esPorArea);
    EXPECT_TRUE(org->aviso()->isVisible());

    // The hierarchy, from the sheets: Jefa over Beto, Ana and Bruno; each of those over three.
    const QStringList primeros{beto, id(0), id(1)};
    for (const QString &u : primeros)
        ASSERT_NO_FATAL_FAILURE(asignarJefe(u, jefa));
    for (int i = 2; i < 10; ++i)
        ASSERT_NO_FATAL_FAILURE(asignarJefe(id(i), primeros[(i - 2) % 3]));
    EXPECT_FALSE(org->disposicion().esPorArea);
    EXPECT_FALSE(org->aviso()->isVisible());
    EXPECT_EQ(org->subtitulo()->text(), QString::fromUtf8("12 personas · 1 sin jefe"));
    // Whole in the bar at any width the area takes, not cut to the title's width.
    for (int ancho : {1200, 900, 700, 560}) {
        router->resize(ancho, 760);
        girar(50);
        EXPECT_GE(org->subtitulo()->contentsRect().width(), org->subtitulo()->fontMetrics().horizontalAdvance(org->subtitulo()->text()))
            << ancho;
        capturarPng(org, QStringLiteral("emp_organigrama_subtitulo_%1").arg(ancho));
    }
    router->resize(1200, 760);
    girar(50);

    // A loop: Jefa's sheet does not offer anyone below her, and the service refuses the write.
    HojaAsignarPuesto *h = hojaPuesto(jefa);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->campoJefe()->findData(beto), -1);
    EXPECT_EQ(h->campoJefe()->findData(id(4)), -1);
    h->reject();
    const db::Status escrito =
        QCoro::waitFor(dbJefa->document("empresas/e1/usuarios/" + s(jefa)).update({{db::FieldPath::field("reportaA"), s(id(4))}}));
    EXPECT_EQ(escrito.ok() ? 0 : int(escrito.error().code()), int(db::Code::PermissionDenied));
    girar(100);
    EXPECT_TRUE(modelo->directorio().por(jefa)->reportaA.isEmpty());

    // By area and back; zoom and fit.
    QTest::mouseClick(org->boton(QStringLiteral("emp.org.vista.area")), Qt::LeftButton);
    EXPECT_TRUE(org->disposicion().esPorArea);
    QTest::mouseClick(org->boton(QStringLiteral("emp.org.vista.jerarquia")), Qt::LeftButton);
    EXPECT_FALSE(org->disposicion().esPorArea);
    LienzoOrg *l = org->lienzo();
    const double z0 = l->zoom();
    QTest::mouseClick(org->boton(QStringLiteral("emp.org.acercar")), Qt::LeftButton);
    EXPECT_NEAR(l->zoom(), std::min(z0 * 1.25, LienzoOrg::kZoomMax), 1e-6);
    QTest::mouseClick(org->boton(QStringLiteral("emp.org.ajustar")), Qt::LeftButton);
    EXPECT_NEAR(l->zoom(), z0, 1e-6) << "fit gives the fitted zoom again";

    // A search jumps to the member: selected and in view.
    QTest::keyClicks(org->busqueda(), QStringLiteral("hugo"));
    ASSERT_TRUE(org->resultados()->isVisible());
    EXPECT_EQ(org->resultados()->cuenta(), QStringLiteral("1 coincidencia"));
    QListWidget *lista = org->resultados()->lista();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(0)).center());
    EXPECT_EQ(org->seleccion(), id(7));
    ASSERT_TRUE(esperarQue([&] {
        return l->viewport()->rect().contains(l->puntoDeVista(org->disposicion().centros.value(id(7))));
    }));
    capturarPng(org, QStringLiteral("organigrama-doce"));

    // The picture as PNG: a file a viewer opens, twice the chart's size.
    QImage dibujada;
    org->alDibujar = [&](const QImage &i) { dibujada = i; };
    org->copiarImagen();
    ASSERT_TRUE(esperarQue([&] { return !dibujada.isNull(); }));
    const QByteArray png = ExportarOrg::png(dibujada);
    QDir().mkpath(QStringLiteral("capturas"));
    QFile archivo(QDir(QStringLiteral("capturas")).filePath(ExportarOrg::nombreArchivo(QStringLiteral("Norte")) + QStringLiteral(".png")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(png);
    archivo.close();
    const QImage leida(archivo.fileName());
    EXPECT_EQ(leida.size(), QSize(int(org->disposicion().ancho * 2), int(org->disposicion().alto * 2)));

    // A task for Beto from his menu on the board; he sees it among his tasks.
    {
        QMenu m;
        org->llenarMenuNodo(m, *modelo->directorio().por(beto));
        for (QAction *a : m.actions())
            if (a->text() == QStringLiteral("Asignar tarea"))
                a->trigger();
    }
    auto *tarea = qobject_cast<HojaAsignarTareaEmp *>(org->hoja());
    ASSERT_TRUE(tarea);
    QTest::keyClicks(tarea->campoTitulo(), QStringLiteral("Inventario de la caja"));
    QTest::mouseClick(tarea->botonAsignar(), Qt::LeftButton);
    TareasStore suyas(*dbBeto);
    suyas.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] {
        for (const TareaPtr &t : suyas.tareas())
            if (t->titulo == QStringLiteral("Inventario de la caja"))
                return t->responsables == QStringList({beto});
        return false;
    }));
}
