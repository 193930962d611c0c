// The company's two profile sheets: the comma lists, the name rule that follows the field while
// it is typed and holds a touched bad name back, the save's own message under the name, and the
// sheet of the signed-in member built offscreen on a real embedded service.
#include "EntornoEmpresa.h"

#include "company/ModeloMiEmpresa.h"
#include "company/directorio/vistas/CamposPerfilEmp.h"
#include "company/directorio/vistas/HojaEditarMiPerfil.h"
#include "company/directorio/vistas/HojaEditarPerfilAjeno.h"
#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

namespace {

TEST(CamposPerfil, LasListasSeCortanEnLasComas)
{
    const struct {
        const char *caso;
        QString texto;
        QStringList lista;
    } casos[] = {
        {"two words among empty pieces", "Excel, , SQL,,", {"Excel", "SQL"}},
        {"nothing", "", {}},
        {"only commas and spaces", " , ,\t,", {}},
        {"the same word twice stays twice", "Caja, Caja", {"Caja", "Caja"}},
        {"order as typed", "Zeta, alfa, Beta", {"Zeta", "alfa", "Beta"}},
        {"spaces of any width and tabs", QString::fromUtf8("\u00a0Excel\u2003,\tSQL\t"), {"Excel", "SQL"}},
        {"a line break inside an item stays", "Hornear\npan, Amasar", {"Hornear\npan", "Amasar"}},
        {"a line break at the end of an item stays", "Hornear\n, Amasar", {"Hornear\n", "Amasar"}},
        {"a piece of only a line break is an item", "a,\n,b", {"a", "\n", "b"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(listaPerfilEmp(c.texto), c.lista);
        EXPECT_EQ(HojaEditarMiPerfil::lista(c.texto), c.lista) << "the sheet keeps the one rule";
    }
}

TEST(CamposPerfil, ElNombreTocadoYSuMensaje)
{
    const struct {
        const char *caso;
        QString original, nombre;
        std::optional<QString> errorGuardado;
        bool tocado, bloquea;
        QString mensaje;
    } casos[] = {
        {"unchanged", "Beto Gil", "Beto Gil", {}, false, false, ""},
        {"doubled and outer spaces are not a change", "  Beto   Gil ", "Beto Gil", {}, false, false, ""},
        {"letter case is a change", "Beto Gil", "beto Gil", {}, true, false, ""},
        {"cleared", "Beto Gil", "", {}, true, true, "Escribe tu nombre."},
        {"an e-mail typed", "Beto Gil", "beto@x.mx", {}, true, true, "Escribe tu nombre, no un correo."},
        {"a stored placeholder shows its reason but does not hold the save", "Yo", "Yo", {}, false, false,
         "Escribe tu nombre real."},
        {"nothing stored nor typed", "", "", {}, false, false, "Escribe tu nombre."},
        {"a combining accent is the same name", QString::fromUtf8("Jos\u00e9 Gil"), QString::fromUtf8("Jose\u0301 Gil"), {},
         false, false, ""},
        {"the save's message under a good name", "Beto Gil", "Beto Gil Ruiz",
         QStringLiteral("No se pudo guardar tu nombre. Inténtalo de nuevo."), true, false,
         "No se pudo guardar tu nombre. Inténtalo de nuevo."},
        {"the rule's refusal before the save's message", "Beto Gil", "B", QStringLiteral("Otro"), true, true,
         "Tu nombre es muy corto."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const NombrePerfilEmp regla{c.original};
        EXPECT_EQ(regla.tocado(c.nombre), c.tocado);
        EXPECT_EQ(regla.bloquea(c.nombre), c.bloquea);
        EXPECT_EQ(NombrePerfilEmp::mensaje(c.nombre, c.errorGuardado), c.mensaje);
    }
}

TEST(CamposPerfil, ElCampoCreceEntreSusLineas)
{
    CampoLineasEmp campo("", "Cuenta algo de ti", 2, 5);
    campo.resize(300, campo.height());
    campo.show();
    EXPECT_EQ(campo.lineasVisibles(), 2) << "never shorter than two lines";
    const int dos = campo.height();
    campo.setPlainText("uno\ndos\ntres");
    EXPECT_EQ(campo.lineasVisibles(), 3);
    EXPECT_GT(campo.height(), dos);
    campo.setPlainText("1\n2\n3\n4\n5\n6\n7\n8");
    EXPECT_EQ(campo.lineasVisibles(), 5) << "past five lines it scrolls";
    const int cinco = campo.height();
    campo.setPlainText("");
    EXPECT_EQ(campo.lineasVisibles(), 2);
    EXPECT_EQ(campo.height(), dos);
    EXPECT_LT(dos, cinco);
}

struct HojaMiPerfil : EntornoEmpresa {};

TEST_F(HojaMiPerfil, ElNombreSeRevisaAlEscribirYElGuardadoLoDiceDebajo)
{
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return deBeto.directorio().por(beto).has_value(); }));
    // The identity service answers when the test says so, with the text it is given.
    int llamadas = 0;
    bool responder = false;
    std::optional<QString> respuesta = QStringLiteral("No se pudo guardar tu nombre. Inténtalo de nuevo.");
    HojaEditarMiPerfil hoja(deBeto, nullptr, [&](QString) -> QCoro::Task<std::optional<QString>> {
        ++llamadas;
        while (!responder)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        responder = false;
        co_return respuesta;
    });
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    EXPECT_FALSE(hoja.error()->isVisible());
    EXPECT_FALSE(hoja.campoCumple()->isVisible()) << "no birthday: no date picker";
    hoja.conCumple()->setChecked(true);
    EXPECT_TRUE(hoja.campoCumple()->isVisible());
    hoja.conCumple()->setChecked(false);
    EXPECT_FALSE(hoja.datos().cumple) << "switched off, the picker's date is not handed over";

    // As he types: the refusal follows the field and holds the save back, Return included.
    hoja.campoNombre()->selectAll();
    QTest::keyClick(hoja.campoNombre(), Qt::Key_Backspace);
    EXPECT_TRUE(hoja.error()->isVisible());
    EXPECT_EQ(hoja.error()->text(), "Escribe tu nombre.");
    EXPECT_FALSE(hoja.botonGuardar()->isEnabled());
    QTest::keyClick(hoja.campoNombre(), Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_EQ(llamadas, 0);
    EXPECT_TRUE(hoja.isVisible());
    QTest::keyClicks(hoja.campoNombre(), "Beto Gil Ruiz");
    EXPECT_FALSE(hoja.error()->isVisible());
    EXPECT_TRUE(hoja.botonGuardar()->isEnabled());
    capturarPng(&hoja, "empresa-editar-mi-perfil");

    // While the name is being saved the button says so and a second press starts nothing.
    QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return llamadas == 1; }));
    EXPECT_EQ(hoja.botonGuardar()->text(), "Guardando…");
    EXPECT_FALSE(hoja.botonGuardar()->isEnabled());
    QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
    QTest::keyClick(hoja.campoNombre(), Qt::Key_Return);
    responder = true;
    ASSERT_TRUE(esperarQue([&] { return !hoja.guardando(); }));
    EXPECT_EQ(llamadas, 1);
    // Refused: its message under the name, the sheet open with what was typed.
    EXPECT_TRUE(hoja.isVisible());
    EXPECT_EQ(hoja.botonGuardar()->text(), "Guardar");
    EXPECT_TRUE(hoja.error()->isVisible());
    EXPECT_EQ(hoja.error()->text(), "No se pudo guardar tu nombre. Inténtalo de nuevo.");
    EXPECT_EQ(hoja.campoNombre()->text(), "Beto Gil Ruiz");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(50);
    capturarPng(&hoja, "empresa-editar-mi-perfil-rechazo-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    // One more letter removes it; the next save goes through and closes the sheet.
    QTest::keyClicks(hoja.campoNombre(), "s");
    EXPECT_FALSE(hoja.error()->isVisible());
    respuesta.reset();
    responder = true;
    QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !hoja.isVisible(); }));
    EXPECT_EQ(llamadas, 2);
}

TEST_F(HojaMiPerfil, UnNombreGuardadoQueNoValeNoSaleDeLaHoja)
{
    // The directory reads a placeholder as no name, so the field opens empty with the rule's
    // reason; he did not touch it, so the rest of the profile can still be saved, without it.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto), db::Value::map({{"nombre", "Yo"}, {"rol", "member"}})));
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return deBeto.directorio().por(beto).has_value(); }));
    int llamadas = 0;
    HojaEditarMiPerfil hoja(deBeto, nullptr, [&](QString) -> QCoro::Task<std::optional<QString>> {
        ++llamadas;
        co_return std::nullopt;
    });
    hoja.show();
    EXPECT_EQ(hoja.campoNombre()->text(), "");
    EXPECT_EQ(hoja.error()->text(), "Escribe tu nombre.") << "shown before anything is typed";
    EXPECT_TRUE(hoja.botonGuardar()->isEnabled()) << "he did not touch it";
    hoja.campoHabilidades()->setPlainText("Hornear\npan, , Amasar");
    QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !hoja.isVisible(); }));
    EXPECT_EQ(llamadas, 0) << "the refused name was not sent";
    ASSERT_TRUE(esperarQue([&] { return deBeto.directorio().por(beto)->habilidades.size() == 2; }));
    EXPECT_EQ(deBeto.directorio().por(beto)->habilidades, QStringList({"Hornear\npan", "Amasar"}));
    EXPECT_EQ(campo("empresas/e1/usuarios/" + s(beto), "nombre").stringValue(), "Yo") << "the stored name is not touched";
}

} // namespace
