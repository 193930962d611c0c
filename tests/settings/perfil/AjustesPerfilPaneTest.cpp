// The "Perfil" pane as the settings detail column builds it, against a real embedded service: the
// header card with the status pill, the pill opening "Mi estado", a status applied there reaching the
// member document and the pill, the inline editor of the "Mi estado" section, and the pane of a
// member without a profile in the company.
#include "settings/AjustesDetalle.h"
#include "settings/perfil/AjustesEditorEstado.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/AjustesModelo.h"
#include "settings/perfil/AjustesPerfilPane.h"
#include "settings/tiendas/AjustesStore.h"

#include "gate/PuertaHoja.h"

#include "kit/TaPastillaEstado.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

db::Value s(const char *t) { return db::Value(t); }

struct PanelPerfil : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::unique_ptr<AjustesModelo> modelo;
    std::unique_ptr<AjustesDetalle> detalle;

    void abrir(bool conFicha)
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", s("Panadería Sur")}})));
        if (conFicha) {
            ASSERT_TRUE(e.escribir(ruta(), db::Value::map({{"nombre", s("Ana Ruiz")}, {"puesto", s("Cajera")}, {"area", s("Ventas")}})));
        }
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        detalle = std::make_unique<AjustesDetalle>(*modelo);
        detalle->resize(720, 640);
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        modelo->setPanel(PanelAjustes::perfil);
        detalle->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(detalle.get()));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando(); }));
        QCoreApplication::processEvents();
    }
    std::string ruta() const { return "empresas/e1/usuarios/" + ana.toStdString(); }
    AjustesPerfilPane *pane() const { return qobject_cast<AjustesPerfilPane *>(detalle->panelActual()); }
    db::Value campo(std::string_view k)
    {
        auto d = e.leer(ruta());
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
};

} // namespace

TEST_F(PanelPerfil, LaPastillaAbreMiEstadoYMuestraLoAplicado)
{
    abrir(true);
    AjustesPerfilPane *p = pane();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->findChild<QLabel *>(QStringLiteral("nombrePerfil"))->text(), QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(p->findChild<QLabel *>(QStringLiteral("puestoPerfil"))->text(), QStringLiteral("Cajera · Ventas"));
    EXPECT_EQ(p->pastilla()->titulo(), QStringLiteral("Definir estado"));
    ASSERT_TRUE(p->findChild<AjustesEditorEstado *>());   // the "Mi estado" section, inline
    EXPECT_FALSE(p->findChild<AjustesEditorEstado *>()->esHoja());
    capturarPng(detalle.get(), QStringLiteral("ajustes-perfil-claro"));

    QTest::mouseClick(p->pastilla(), Qt::LeftButton, {}, p->pastilla()->rect().center());
    ASSERT_TRUE(p->hojaEstado());
    AjustesEditorEstado *ed = p->hojaEstado()->editor();
    ed->setEstadoSel(QStringLiteral("reunion"));
    ed->setDuracionIdx(1);   // "1 hora", when the day still has room for it
    const QDateTime antes = QDateTime::currentDateTime();
    QTest::mouseClick(ed->aplicar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !p->hojaEstado(); }));   // closed after applying
    EXPECT_EQ(p->pastilla()->titulo(), QStringLiteral("En reunión"));
    EXPECT_TRUE(p->pastilla()->detalle().startsWith(QStringLiteral("· hasta ")));
    ASSERT_TRUE(esperarQue([&] { return campo("estado").stringValue() == "reunion"; }));
    ASSERT_TRUE(modelo->store().perfil().estadoHasta.has_value());
    EXPECT_LE(*modelo->store().perfil().estadoHasta, std::max(antes.addSecs(3700), ajustesFinDelDia()));
    // The inline editor follows the status applied in the sheet.
    EXPECT_EQ(p->findChild<AjustesEditorEstado *>()->estadoSel(), QStringLiteral("reunion"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(20);
    capturarPng(detalle.get(), QStringLiteral("ajustes-perfil-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    QTest::mouseClick(p->findChild<AjustesEditorEstado *>()->quitar(), Qt::LeftButton);
    EXPECT_EQ(p->pastilla()->titulo(), QStringLiteral("Definir estado"));
    ASSERT_TRUE(esperarQue([&] { return campo("estado").stringValue() == "disponible"; }));
}

TEST_F(PanelPerfil, SinFichaEnLaEmpresaOfreceReintentar)
{
    abrir(false);
    AjustesPerfilPane *p = pane();
    ASSERT_TRUE(p);
    auto *vacio = p->findChild<AjustesErrorSeccion *>(QStringLiteral("sinPerfil"));
    ASSERT_TRUE(vacio);
    EXPECT_EQ(vacio->titulo()->text(), QStringLiteral("Sin perfil en esta empresa"));
    // The store's error when it has one (reading a member document that is not there is refused),
    // else the explanation.
    EXPECT_EQ(vacio->detalle()->text(),
              modelo->store().errorMsg().value_or(
                  QStringLiteral("El perfil lo crea el servidor al unirte. Vuelve a entrar o pide una invitación.")));
    EXPECT_FALSE(p->findChild<AjustesEditorEstado *>());
    // Once the server has made the member document, "Reintentar" starts the store again and the
    // form replaces the empty state.
    ASSERT_TRUE(e.escribir(ruta(), db::Value::map({{"nombre", s("Ana Ruiz")}})));
    QTest::qWait(200);
    EXPECT_FALSE(p->findChild<AjustesEditorEstado *>());
    QTest::mouseClick(vacio->boton(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return p->findChild<AjustesEditorEstado *>() != nullptr; }));
}
