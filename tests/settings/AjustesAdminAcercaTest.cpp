// The administration and about panes against a real embedded service: who administers (checking,
// nobody: the claim after its question, granted by the service; the
// member's role, where " admin" and "Admin" are no administrator), the reports store running only
// for an administrator on screen, the company rows; the version from the build, the support and
// legal links, the session row.
#include "settings/aplicacion/AjustesAcercaPane.h"
#include "settings/cuenta/AjustesAdminPane.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"

#include "company/reportes/ReportesStore.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct PanelAdmin : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    std::unique_ptr<AjustesModelo> modelo;
    QStringList secciones;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "norte"}})));
        ASSERT_TRUE(e.escribir(ficha(), Value::map({{"nombre", "Ana"}, {"rol", "member"}})));
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        modelo->abrirEmpresa = [this](const QString &s) { secciones << s; };
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && modelo->store().hayAdmin().has_value(); }));
    }
    void TearDown() override { modelo->detener(); }
    std::string ficha() const { return "empresas/e1/usuarios/" + ana.toStdString(); }
    QString texto(QWidget *raiz, const char *fila)
    {
        auto *f = raiz->findChild<AjustesFilaValor *>(QString::fromUtf8(fila));
        return f ? f->valor()->textoCompleto() : QStringLiteral("(sin fila)");
    }
};

} // namespace

TEST_F(PanelAdmin, ElPrimeroReclamaYVeLosReportes)
{
    AjustesAdminPane pane(*modelo);
    QStringList preguntas;
    bool si = false;
    pane.confirmar = [&](const QString &t, const QString &m) {
        preguntas << t << m;
        return si;
    };
    pane.resize(620, 900);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    // Nobody administers Norte: the banner, no reports, no store running.
    auto *reclamar = pane.cuerpo()->findChild<TaBotonProminente *>(QStringLiteral("botonReclamar"));
    ASSERT_TRUE(reclamar);
    EXPECT_FALSE(pane.cuerpo()->findChild<QWidget *>(QStringLiteral("seccionReportes")));
    EXPECT_FALSE(pane.reportesCorriendo());
    EXPECT_EQ(texto(pane.cuerpo(), "filaTipo"), QStringLiteral("Empresa"));
    capturarPng(&pane, QStringLiteral("ajustes-administracion-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&pane, QStringLiteral("ajustes-administracion-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    QTest::mouseClick(reclamar, Qt::LeftButton);   // "Cancelar": nothing
    ASSERT_EQ(preguntas.size(), 2);
    EXPECT_EQ(preguntas[0], QStringLiteral("¿Reclamar administrador?"));
    EXPECT_EQ(preguntas[1], QStringLiteral("Serás el administrador de Norte. Solo funciona si la empresa todavía no tiene uno."));
    girar(100);
    EXPECT_EQ(modelo->store().perfil().rol, QStringLiteral("member"));
    // Claimed: the service makes her administrator and the listeners bring it.
    si = true;
    QTest::mouseClick(pane.cuerpo()->findChild<TaBotonProminente *>(QStringLiteral("botonReclamar")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        return modelo->store().perfil().rol == QLatin1String("admin") && modelo->store().hayAdmin() == true && modelo->store().aviso().has_value();
    }));
    EXPECT_EQ(modelo->store().aviso().value_or(""), QStringLiteral("Ahora eres administrador"));
    EXPECT_EQ(texto(pane.cuerpo(), "filaRol"), QStringLiteral("Administrador"));
    EXPECT_TRUE(pane.reportesCorriendo());
    // Three reports, two of them new: the row counts them and opens the company's inbox.
    for (auto [id, estado] : {std::pair{"r1", "nuevo"}, std::pair{"r2", "nuevo"}, std::pair{"r3", "revisado"}})
        ASSERT_TRUE(e.escribir(std::string("empresas/e1/reportes/") + id,
                               Value::map({{"estado", estado}, {"tipo", "mensaje"}, {"ts", Value(db::Timestamp::fromMillis(1000))}})));
    ASSERT_TRUE(esperarQue([&] { return pane.reportes().cuantosNuevos() == 2; }));
    auto *fila = pane.cuerpo()->findChild<AjustesFilaAccion *>(QStringLiteral("filaReportes"));
    ASSERT_TRUE(fila && fila->valor());
    EXPECT_EQ(fila->valor()->text(), QStringLiteral("2"));
    QTest::mouseClick(fila, Qt::LeftButton);
    QTest::mouseClick(pane.cuerpo()->findChild<AjustesFilaAccion *>(QStringLiteral("filaIngresos")), Qt::LeftButton);
    EXPECT_EQ(secciones, (QStringList{"reportes", "ingresos"}));
    // Leaving the screen stops the store.
    pane.hide();
    EXPECT_FALSE(pane.reportesCorriendo());
}

// Only the exact role "admin" makes an administrator.
TEST_F(PanelAdmin, UnRolConEspaciosOMayusculasNoEsAdministrador)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})));
    struct Caso {
        const char *rol;
        const char *valor;
        bool reportes;
    };
    const Caso casos[] = {{" admin", "Miembro", false}, {"Admin", "Miembro", false}, {"admin ", "Miembro", false}, {"admin", "Administrador", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rol);
        ASSERT_TRUE(e.escribir(ficha(), Value::map({{"nombre", "Ana"}, {"rol", c.rol}})));
        ASSERT_TRUE(esperarQue([&] { return modelo->store().perfil().rol == QString::fromUtf8(c.rol) && modelo->store().hayAdmin() == true; }));
        EXPECT_EQ(ajustesEsAdmin(QString::fromUtf8(c.rol)), c.reportes);
        AjustesAdminPane pane(*modelo);
        pane.show();
        EXPECT_EQ(texto(pane.cuerpo(), "filaRol"), QString::fromUtf8(c.valor));
        EXPECT_EQ(pane.cuerpo()->findChild<QWidget *>(QStringLiteral("seccionReportes")) != nullptr, c.reportes);
        EXPECT_EQ(pane.reportesCorriendo(), c.reportes);
    }
}

// An administrator given "Dar de baja" administers nothing: the claim is offered (the service
// allows it then) and goes through; reactivated, she counts again.
TEST_F(PanelAdmin, UnaAdministradoraDadaDeBajaDejaReclamar)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->store().hayAdmin() == true; }));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}, {"activo", false}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->store().hayAdmin() == false; }));
    AjustesAdminPane pane(*modelo);
    pane.confirmar = [](const QString &, const QString &) { return true; };
    pane.show();
    auto *reclamar = pane.cuerpo()->findChild<TaBotonProminente *>(QStringLiteral("botonReclamar"));
    ASSERT_TRUE(reclamar) << "nobody active administers Norte";
    QTest::mouseClick(reclamar, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return modelo->store().perfil().rol == QLatin1String("admin") && modelo->store().hayAdmin() == true; }));
    // She alone now; the deactivated one back is a second administrator, still "there is one".
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}, {"activo", true}})));
    girar(100);
    EXPECT_EQ(modelo->store().hayAdmin(), std::optional<bool>(true));
}

TEST_F(PanelAdmin, AcercaDeVersionEnlacesYSesion)
{
    EXPECT_EQ(ajustesVersionDe(QStringLiteral("1.2"), QStringLiteral("45")), QStringLiteral("1.2 (45)"));
    EXPECT_EQ(ajustesVersionDe(QStringLiteral("1.2"), QString()), QStringLiteral("1.2 (0)"));
    EXPECT_EQ(ajustesVersionDe(QString(), QString()), QStringLiteral("0 (0)"));
    // The build's own: the project's version, not typed here.
    EXPECT_TRUE(ajustesVersionApp().startsWith(QStringLiteral(TANDELO_VERSION_PRUEBA) + QStringLiteral(" (")));
    modelo->proyecto = QStringLiteral("Servicio integrado en este equipo");
    AjustesAcercaPane pane(*modelo);
    QList<QUrl> abiertas;
    pane.abrirUrl = [&](const QUrl &u) { abiertas << u; };
    pane.resize(620, 900);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    capturarPng(&pane, QStringLiteral("ajustes-acerca-claro"));
    EXPECT_EQ(texto(pane.cuerpo(), "filaVersion"), ajustesVersionApp());
    EXPECT_TRUE(pane.cuerpo()->findChild<QLabel *>(QStringLiteral("versionHero"))->text().contains(ajustesVersionApp()));
    // One version on the whole pane, the build's: the closing line does not carry one of its own.
    EXPECT_EQ(pane.cuerpo()->findChild<QLabel *>(QStringLiteral("lineaCierre"))->text(),
              QStringLiteral("Tandelo " TANDELO_VERSION_PRUEBA " (Beta) · ") + ajustesHechoEn());
    EXPECT_EQ(ajustesVersionCorta(), QStringLiteral(TANDELO_VERSION_PRUEBA));
    EXPECT_EQ(texto(pane.cuerpo(), "filaProyecto"), QStringLiteral("Servicio integrado en este equipo"));
    EXPECT_EQ(texto(pane.cuerpo(), "filaSesion"), QStringLiteral("ana@ejemplo.test"));
    for (const char *f : {"soporteContacto", "terminos", "privacidad"})
        QTest::mouseClick(pane.cuerpo()->findChild<AjustesFilaAccion *>(QString::fromUtf8(f)), Qt::LeftButton);
    ASSERT_EQ(abiertas.size(), 3);
    EXPECT_EQ(abiertas[0].scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(abiertas[0].toString().contains(ana));
    EXPECT_EQ(abiertas[1].toString(), QStringLiteral("https://tandelo.app/legal/terminos/app/"));
    EXPECT_EQ(abiertas[2].toString(), QStringLiteral("https://tandelo.app/legal/privacidad/app/"));
    // Without a session e-mail: a dash, updated in place.
    modelo->store().setCorreoSesion(QString());
    EXPECT_EQ(texto(pane.cuerpo(), "filaSesion"), QStringLiteral("—"));
}
