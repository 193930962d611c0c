// Two people signed in to one embedded service, each through the app's own settings panes: Beto,
// the first member of a fresh company, claims its administration; he invites Ana by her @; Ana sees
// the invitation arrive, accepts it from Espacios and is taken into the company, where her
// Administración pane shows Beto's company as administered and her as a member.
#include "settings/cuenta/AjustesAdminPane.h"
#include "settings/cuenta/AjustesEspaciosPane.h"
#include "settings/cuenta/AjustesFilasEspacios.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"

#include "gate/TaCallable.h"
#include "support/ServicioDePrueba.h"
#include "theme/controles/TaBotonProminente.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

TEST(AjustesDosSesiones, ElPrimeroReclamaInvitaYLaInvitadaEntra)
{
    EntornoServicio e{{}, true};
    OtraSesion otra{e.integrado};
    const QString ana = e.entrar("ana@ejemplo.test");
    const QString beto = otra.entrar("beto@ejemplo.test");
    ASSERT_FALSE(ana.isEmpty());
    ASSERT_FALSE(beto.isEmpty());
    const std::string a = ana.toStdString(), b = beto.toStdString();
    ASSERT_TRUE(e.escribir("empresas/acme", Value::map({{"nombre", "Acme"}})));
    ASSERT_TRUE(e.escribir("empresas/acme/usuarios/" + a, Value::map({{"nombre", "Ana Ruiz"}, {"rol", "member"}})));
    ASSERT_TRUE(e.escribir("membresias/" + a, Value::map({{"empresas", Value(db::Array{Value::map({{"id", "acme"}, {"nombre", "Acme"}})})}})));
    ASSERT_TRUE(e.escribir("handles/ana", Value::map({{"tipo", "usuario"}, {"uid", a}})));
    ASSERT_TRUE(e.escribir("empresas/nueva", Value::map({{"nombre", "Nueva"}, {"handle", "nueva"}})));
    ASSERT_TRUE(e.escribir("empresas/nueva/usuarios/" + b, Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}})));
    ASSERT_TRUE(e.escribir("membresias/" + b, Value::map({{"empresas", Value(db::Array{Value::map({{"id", "nueva"}, {"nombre", "Nueva"}})})}})));

    const TaCanal canalBeto{&otra.plataforma->auth(), &otra.plataforma->callable()};
    AjustesModelo deAna(*e.db, TaCanal{e.auth, e.callable});
    AjustesModelo deBeto(*otra.db, canalBeto);
    QStringList entradas;
    deAna.onCambiarEspacio = [&](const QString &id) {
        entradas << id;
        deAna.iniciar(id, ana, QStringLiteral("Ana Ruiz"));
    };
    deAna.iniciar(QStringLiteral("acme"), ana, QStringLiteral("Ana Ruiz"));
    deBeto.iniciar(QStringLiteral("nueva"), beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return deBeto.store().hayAdmin() == false && !deAna.espacios().cargando(); }));

    // Beto claims Nueva from his pane.
    AjustesAdminPane admin(deBeto);
    admin.confirmar = [](const QString &, const QString &) { return true; };
    admin.show();
    auto *reclamar = admin.cuerpo()->findChild<TaBotonProminente *>(QStringLiteral("botonReclamar"));
    ASSERT_TRUE(reclamar);
    QTest::mouseClick(reclamar, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return deBeto.store().perfil().rol == QLatin1String("admin"); }));
    ASSERT_TRUE(esperarQue([&] { return admin.cuerpo()->findChild<QWidget *>(QStringLiteral("seccionReportes")) != nullptr; }));

    // He invites Ana by her @; her Espacios pane shows it arrive.
    AjustesEspaciosPane espacios(deAna);
    espacios.resize(620, 900);
    espacios.show();
    const auto r = QCoro::waitFor(ajustesCallable(canalBeto, QStringLiteral("invitarUsuario"),
                                                  QJsonObject{{"empresaId", "nueva"}, {"handle", "ana"}}));
    ASSERT_TRUE(std::holds_alternative<QJsonObject>(r));
    AjustesFilaInvitacion *fila = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        fila = espacios.cuerpo()->findChild<AjustesFilaInvitacion *>();
        return fila && fila->isVisible();
    }));
    EXPECT_EQ(fila->invitacion().empresaNombre, QStringLiteral("Nueva"));
    EXPECT_TRUE(fila->segundaLinea().startsWith(QStringLiteral("@nueva")));

    // She accepts: the window takes her into Nueva, and her memberships list it.
    QTest::mouseClick(fila->unirme(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return entradas == QStringList{QStringLiteral("nueva")}; }));
    ASSERT_TRUE(esperarQue([&] {
        for (const TaWorkspace &w : deAna.espacios().espacios())
            if (w.id == QLatin1String("nueva"))
                return true;
        return false;
    }));

    // In Nueva her Administración says it has an administrator and she is a member.
    ASSERT_TRUE(esperarQue([&] { return !deAna.store().cargando() && deAna.store().empresaId() == QLatin1String("nueva") &&
                                        deAna.store().hayAdmin() == true && deAna.store().perfil().existe; }));
    AjustesAdminPane suyo(deAna);
    suyo.show();
    auto *rol = suyo.cuerpo()->findChild<AjustesFilaValor *>(QStringLiteral("filaRol"));
    ASSERT_TRUE(rol);
    EXPECT_EQ(rol->valor()->textoCompleto(), QStringLiteral("Miembro"));
    EXPECT_FALSE(suyo.cuerpo()->findChild<QWidget *>(QStringLiteral("seccionReportes")));
    EXPECT_FALSE(suyo.reportesCorriendo());
    deAna.detener();
    deBeto.detener();
}
