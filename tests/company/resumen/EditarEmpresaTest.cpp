// Who may change the company card, its logo and its colour, as the summary and the information
// page ask it, on a real embedded service: a member whose position is granted editarInfoEmpresa
// edits like an administrator, and the service lets his write through; the summary's upload row
// after a refused logo, its retry of the first of several dropped files, and "Editar mi perfil".
#include "EntornoEmpresa.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/FichaModuloEmp.h"
#include "company/resumen/vistas/LogoEditableEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/resumen/vistas/ResumenModuloEmp.h"
#include "company/resumen/vistas/HojaEditarInfoEmpresa.h"
#include "company/directorio/vistas/HojaEditarMiPerfil.h"
#include "media/subidas/TaSubidaMedios.h"
#include "permissions/TaAutorizacion.h"
#include "platform/storage/Storage.h"
#include "support/EsperaEventos.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using db::Value;

namespace {

struct EditarEmpresa : EntornoEmpresa {
    QTemporaryDir dir;
    void TearDown() override { TaAutorizacion::compartida().detener(); }
    QString archivo(const char *nombre, const QByteArray &datos)
    {
        QFile f(dir.filePath(QString::fromUtf8(nombre)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
};

} // namespace

TEST_F(EditarEmpresa, UnPuestoConElDerechoEditaComoUnAdministrador)
{
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"puestos", Value::map({{"p1", Value::map({{"editarInfoEmpresa", true}})}})}})));
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    TaAutorizacion::compartida().iniciar(*dbBeto, "e1", beto);
    ASSERT_TRUE(esperarQue([&] {
        return !deBeto.empresa().cargando() && !TaAutorizacion::compartida().bloqueo(TaPermiso::editarInfoEmpresa);
    }));
    EXPECT_FALSE(deBeto.soyAdmin());
    FichaModuloEmp ficha(deBeto);
    ResumenModuloEmp resumen(deBeto);
    ASSERT_TRUE(esperarQue([&] { return ficha.botonCambiarColor() != nullptr; }));
    EXPECT_TRUE(ficha.puedeEditar());
    EXPECT_TRUE(ficha.logo()->editable());
    EXPECT_TRUE(resumen.logo()->editable());
    EXPECT_EQ(ficha.nota(), nullptr);
    EXPECT_TRUE(ficha.botonEditar()->isEnabled());
    QTest::mouseClick(ficha.botonEditar(), Qt::LeftButton);
    ASSERT_NE(ficha.hojaEditar(), nullptr);
    ficha.hojaEditar()->campoMision()->setPlainText("Servir pan");
    QTest::mouseClick(ficha.hojaEditar()->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1", "mision") == Value(std::string("Servir pan")); }))
        << "the service lets the granted member's card through";
    ASSERT_TRUE(esperarQue([&] { return campo("empresasPublicas/e1", "mision") == Value(std::string("Servir pan")); }));

    // The grant taken away: read-only again, without opening the page anew.
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos", Value::map({})));
    ASSERT_TRUE(esperarQue([&] { return ficha.nota() != nullptr; }));
    EXPECT_FALSE(ficha.puedeEditar());
    EXPECT_FALSE(ficha.botonEditar()->isEnabled());
    ficha.abrirHoja(FichaModuloEmp::Hoja::editar);
    EXPECT_EQ(ficha.hoja(), FichaModuloEmp::Hoja::ninguna) << "no sheet for who may not edit";
}

TEST_F(EditarEmpresa, LaFilaDeSubidaDelResumenYSuReintento)
{
    ModeloMiEmpresa deJefa(*dbJefa);
    storage::Storage *s = &e.plataforma->storage();
    auth::Auth *a = e.auth;
    deJefa.fijarSubidas([s, a] { return std::make_shared<TaSubidaMedios>(*s, a); });
    deJefa.iniciar("e1", jefa, "Jefa");
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin(); }));
    ResumenModuloEmp resumen(deJefa);
    resumen.resize(800, 1000);
    resumen.show();
    girar(30);
    ASSERT_NE(resumen.progreso(), nullptr);
    EXPECT_FALSE(resumen.progreso()->isVisible()) << "nothing to show before an upload";
    resumen.reintentarLogo();
    girar(50);
    EXPECT_EQ(resumen.subida()->estado(), TaSubidaMedios::Estado::inactiva) << "a retry with no file does nothing";

    const QString doc = archivo("acta.txt", "texto");
    const QString otro = archivo("otra.png", "no llega");
    resumen.logo()->soltar({doc, otro});
    EXPECT_EQ(resumen.logoIntentado(), doc) << "only the first of the files dropped";
    ASSERT_TRUE(esperarQue([&] { return resumen.subida()->ultimoError().has_value(); }));
    girar(30);
    EXPECT_TRUE(resumen.progreso()->isVisible());
    EXPECT_EQ(resumen.progreso()->textoError(), QString::fromUtf8("Aquí solo se pueden poner imágenes."));
    // No retry can cure a document: the row offers none; the page's retry sends the same file
    // again and fails the same way.
    EXPECT_FALSE(resumen.progreso()->botonReintentar()->isVisible());
    int cambios = 0;
    QObject::connect(resumen.subida(), &TaSubidaMedios::cambio, [&] { ++cambios; });
    resumen.reintentarLogo();
    ASSERT_TRUE(esperarQue([&] { return cambios > 0 && resumen.subida()->ultimoError().has_value(); }));
    EXPECT_EQ(resumen.progreso()->textoError(), QString::fromUtf8("Aquí solo se pueden poner imágenes."));
    EXPECT_TRUE(campo("empresas/e1", "fotoUrl").isNull());

    // The member who may not edit never sees the row.
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    ResumenModuloEmp suyo(deBeto);
    EXPECT_FALSE(suyo.puedeEditar());
    EXPECT_EQ(suyo.progreso(), nullptr) << "no storage given to his area here, and no right anyway";

    // "Editar mi perfil" opens the own-profile sheet.
    QWidget *abierta = nullptr;
    QObject::connect(&resumen, &ResumenModuloEmp::hojaAbierta, [&](QWidget *h) { abierta = h; });
    QTest::mouseClick(resumen.botonPerfil(), Qt::LeftButton);
    ASSERT_NE(qobject_cast<HojaEditarMiPerfil *>(abierta), nullptr);
    abierta->close();
}
