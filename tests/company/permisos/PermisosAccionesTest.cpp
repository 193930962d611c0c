// The permission matrix's actions: a row's context menu and keys (what each offers for each value and
// for whom, and the one value each writes), and the bar and header of the module on a real embedded
// service: the scope's pickers, "Restablecer este ámbito" and "Ver solo lo personalizado" with their
// reasons, the read-only notice, a value written from the menu and the keys into the person's map and
// deleted again, the rows given their new values in place, and a row left from another scope writing
// nothing.
#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/permisos/vistas/PermisosModuloEmp.h"
#include "company/permisos/vistas/FilaPermisoEmp.h"

#include "EntornoEmpresa.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaComandosArea.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

PermisoEmp permiso(const char *clave)
{
    return kPermisoPorClaveEmp().value(QString::fromLatin1(clave));
}

// "Texto" for an enabled entry, "(Texto)" for a disabled one, "-" for a separator.
QStringList entradas(const QMenu &menu)
{
    QStringList r;
    for (QAction *a : menu.actions())
        r << (a->isSeparator() ? QStringLiteral("-") : a->isEnabled() ? a->text() : QLatin1Char('(') + a->text() + QLatin1Char(')'));
    return r;
}

QAction *entrada(const QMenu &menu, const QString &texto)
{
    for (QAction *a : menu.actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

} // namespace

TEST(AccionesPermiso, ElMenuSegunElValorElAmbitoYQuienLoAbre)
{
    using V = ValorPermisoEmp;
    const struct {
        V valor;
        bool editable, esBase;
        QStringList menu;
    } casos[] = {
        {V::si, true, false, {"(Permitir)", "Bloquear", "Heredar", "-", "Copiar la descripción"}},
        {V::no, true, false, {"Permitir", "(Bloquear)", "Heredar", "-", "Copiar la descripción"}},
        {V::hereda, true, false, {"Permitir", "Bloquear", "(Heredar)", "-", "Copiar la descripción"}},
        {V::hereda, true, true, {"Permitir", "Bloquear", "(Volver a fábrica)", "-", "Copiar la descripción"}},
        {V::si, true, true, {"(Permitir)", "Bloquear", "Volver a fábrica", "-", "Copiar la descripción"}},
        {V::no, false, false, {"Copiar la descripción"}},
        {V::hereda, false, true, {"Copiar la descripción"}},
    };
    for (const auto &c : casos) {
        FilaPermisoEmp fila(permiso("enviarAdjuntos"), c.valor, true, c.editable, c.esBase, [](std::optional<bool>) {});
        std::unique_ptr<QMenu> menu(fila.construirMenu(nullptr));
        EXPECT_EQ(entradas(*menu), c.menu) << int(c.valor) << c.editable << c.esBase;
    }

    // Each entry writes its one value; the copy puts "label: sentence" on the clipboard.
    std::vector<std::optional<bool>> fijados;
    FilaPermisoEmp fila(permiso("enviarAdjuntos"), V::si, true, true, false, [&](std::optional<bool> v) { fijados.push_back(v); });
    std::unique_ptr<QMenu> menu(fila.construirMenu(nullptr));
    entrada(*menu, QStringLiteral("Bloquear"))->trigger();
    entrada(*menu, QStringLiteral("Heredar"))->trigger();
    EXPECT_EQ(fijados, (std::vector<std::optional<bool>>{false, std::nullopt}));
    QApplication::clipboard()->setText(QStringLiteral("lo de antes"));
    entrada(*menu, QStringLiteral("Copiar la descripción"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Enviar adjuntos: ") + permiso("enviarAdjuntos").descripcion);

    // A right click opens it over the row.
    fila.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fila));
    QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(20, 10), fila.mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(&fila, &clic);
    ASSERT_TRUE(fila.menuAbierto());
    EXPECT_TRUE(fila.menuAbierto()->isVisible());
    EXPECT_EQ(entradas(*fila.menuAbierto()).first(), QStringLiteral("(Permitir)"));
    fila.menuAbierto()->close();
}

TEST(AccionesPermiso, LasTeclasDeLaFilaEnfocada)
{
    using V = ValorPermisoEmp;
    const struct {
        V valor;
        bool editable;
        Qt::Key tecla;
        std::vector<std::optional<bool>> escribe;
    } casos[] = {
        {V::hereda, true, Qt::Key_P, {true}},        {V::hereda, true, Qt::Key_B, {false}},
        {V::no, true, Qt::Key_H, {std::nullopt}},    {V::si, true, Qt::Key_Delete, {std::nullopt}},
        {V::si, true, Qt::Key_Backspace, {std::nullopt}},
        {V::si, true, Qt::Key_P, {}},                // already allowed
        {V::hereda, true, Qt::Key_H, {}},            // already inherits
        {V::hereda, false, Qt::Key_B, {}},           // read only
        {V::hereda, true, Qt::Key_X, {}},
    };
    for (const auto &c : casos) {
        std::vector<std::optional<bool>> fijados;
        FilaPermisoEmp fila(permiso("notasVoz"), c.valor, true, c.editable, false, [&](std::optional<bool> v) { fijados.push_back(v); });
        fila.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fila));
        fila.setFocus();
        QTest::keyClick(&fila, c.tecla);
        EXPECT_EQ(fijados, c.escribe) << c.tecla;
    }
    FilaPermisoEmp fila(permiso("notasVoz"), V::hereda, true, false, false, [](std::optional<bool>) {});
    fila.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fila));
    QApplication::clipboard()->clear();
    QTest::keyClick(&fila, Qt::Key_C, Qt::ControlModifier);   // reading needs no right
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Notas de voz: ") + permiso("notasVoz").descripcion);
}

struct AccionesMatriz : EntornoEmpresa {
    std::unique_ptr<PermisosEmpStore> permisosJefa, permisosBeto;
    std::unique_ptr<DirectorioEmpresaStore> directorio;
    std::unique_ptr<CatalogoEmpresaStore> catalogo;
    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        permisosJefa = std::make_unique<PermisosEmpStore>(*dbJefa);
        permisosBeto = std::make_unique<PermisosEmpStore>(*dbBeto);
        directorio = std::make_unique<DirectorioEmpresaStore>(*dbJefa);
        catalogo = std::make_unique<CatalogoEmpresaStore>(*dbJefa);
        permisosJefa->start("e1");
        permisosBeto->start("e1");
        directorio->start("e1");
        catalogo->start("e1");
        ASSERT_TRUE(esperarQue([&] {
            return !permisosJefa->cargando() && !permisosBeto->cargando() && directorio->por(beto).has_value() &&
                   !catalogo->puestos().isEmpty();
        }));
    }
    std::string rutaBeto(const char *clave) { return "personas." + s(beto) + "." + clave; }
};

TEST_F(AccionesMatriz, LaBarraElEncabezadoYLasAccionesDeUnaFila)
{
    PermisosModuloEmp m("e1", true, *permisosJefa, *directorio, *catalogo);
    m.resize(860, 720);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    QStringList ambitos;
    for (int i = 0; i < m.selectorAmbito()->count(); ++i)
        ambitos << m.selectorAmbito()->itemText(i);
    EXPECT_EQ(ambitos, (QStringList{"Empresa", "Puesto", "Persona"}));
    EXPECT_EQ(m.selectorAmbito()->toolTip(), QStringLiteral("A quién se le aplican los permisos que edites"));
    EXPECT_EQ(m.selectorAmbito()->accessibleDescription(), QStringLiteral("Toda la empresa"));
    EXPECT_FALSE(m.avisoLectura());   // only a reader is told
    EXPECT_EQ(m.resolucion()->text(), QStringLiteral("Resolución: persona → puesto → toda la empresa → de fábrica. "
                                                     "Un administrador global siempre puede todo."));
    // Nothing written: nothing to reset, nothing to show alone, each saying why.
    EXPECT_FALSE(m.botonRestablecer()->isEnabled());
    EXPECT_EQ(m.botonRestablecer()->toolTip(), QStringLiteral("Este ámbito no tiene nada que restablecer"));
    EXPECT_EQ(m.botonRestablecer()->accessibleName(), QStringLiteral("Restablecer este ámbito"));
    EXPECT_TRUE(m.botonRestablecer()->text().isEmpty());   // the icon only
    EXPECT_FALSE(m.soloPersonalizados()->isEnabled());
    EXPECT_EQ(m.soloPersonalizados()->toolTip(), QStringLiteral("Este ámbito no tiene ninguna casilla escrita"));

    // The position picker, its choice kept through the company and back.
    m.selectorAmbito()->setCurrentIndex(1);
    EXPECT_EQ(m.selectorQuien()->itemText(0), QStringLiteral("Elige un puesto…"));
    EXPECT_EQ(m.selectorQuien()->toolTip(), QStringLiteral("Puesto cuyos permisos se están editando"));
    EXPECT_GE(m.selectorQuien()->minimumWidth(), 190);
    EXPECT_FALSE(m.botonRestablecer()->isEnabled());
    m.selectorQuien()->setCurrentIndex(m.selectorQuien()->findData(QStringLiteral("p1")));
    m.selectorAmbito()->setCurrentIndex(0);
    EXPECT_TRUE(m.selectorQuien()->isHidden());
    m.selectorAmbito()->setCurrentIndex(1);
    EXPECT_EQ(m.selectorQuien()->currentData().toString(), QStringLiteral("p1"));
    EXPECT_EQ(m.selectorAmbito()->accessibleDescription(), QStringLiteral("Cajero"));

    // A person: "Bloquear" from the menu writes false at personas.uid.key, the row takes it in place.
    m.selectorAmbito()->setCurrentIndex(2);
    EXPECT_EQ(m.selectorQuien()->itemText(0), QStringLiteral("Elige una persona…"));
    EXPECT_EQ(m.selectorQuien()->toolTip(), QStringLiteral("Persona cuyos permisos se están editando"));
    m.selectorQuien()->setCurrentIndex(m.selectorQuien()->findData(beto));
    ASSERT_EQ(m.filas().size(), 58);
    const int construidas = m.construcciones();
    FilaPermisoEmp *adjuntos = m.fila("enviarAdjuntos");
    std::unique_ptr<QMenu> menu(adjuntos->construirMenu(nullptr));
    EXPECT_EQ(entradas(*menu), (QStringList{"Permitir", "Bloquear", "(Heredar)", "-", "Copiar la descripción"}));
    entrada(*menu, QStringLiteral("Bloquear"))->trigger();
    EXPECT_EQ(m.fila("enviarAdjuntos"), adjuntos);   // the same row, not built again
    EXPECT_EQ(m.construcciones(), construidas);
    EXPECT_EQ(adjuntos->lineaEstado(), QStringLiteral("Bloqueado explícitamente"));
    EXPECT_TRUE(adjuntos->segmento(ValorPermisoEmp::no)->isChecked());
    EXPECT_EQ(m.etiquetaSubtitulo()->text(), QStringLiteral("Beto Gil · 1 personalizado"));
    EXPECT_TRUE(m.botonRestablecer()->isEnabled());
    EXPECT_EQ(m.botonRestablecer()->toolTip(), QStringLiteral("Borra las 1 casilla(s) escritas y vuelve a heredar"));
    EXPECT_TRUE(m.soloPersonalizados()->isEnabled());
    EXPECT_EQ(m.soloPersonalizados()->toolTip(), QStringLiteral("Oculta las capacidades que siguen heredando"));
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/config/permisos", rutaBeto("enviarAdjuntos").c_str()) == db::Value(false); }));
    ASSERT_TRUE(esperarQue([&] {
        return ConfigPermisosEmp::crudo(permisosBeto->config(), AmbitoPermisoEmp::persona(beto), "enviarAdjuntos") == std::optional<bool>(false);
    }));

    // The keys on the focused row: P allows another right, H lets the first one inherit again.
    FilaPermisoEmp *hilos = m.fila("hilos");
    hilos->setFocus();
    QTest::keyClick(hilos, Qt::Key_B);
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/config/permisos", rutaBeto("hilos").c_str()) == db::Value(false); }));
    EXPECT_EQ(campo("empresas/e1/config/permisos", rutaBeto("enviarAdjuntos").c_str()), db::Value(false));   // the other stays
    adjuntos->setFocus();
    QTest::keyClick(adjuntos, Qt::Key_H);
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/config/permisos", rutaBeto("enviarAdjuntos").c_str()).isNull(); }));
    EXPECT_EQ(campo("empresas/e1/config/permisos", rutaBeto("hilos").c_str()), db::Value(false));
    EXPECT_EQ(m.construcciones(), construidas);
    capturarPng(&m, QStringLiteral("permisos-acciones-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(20);
    capturarPng(&m, QStringLiteral("permisos-acciones-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Down moves to the next right's row.
    adjuntos->setFocus();
    QTest::keyClick(adjuntos, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), m.fila("notasVoz"));

    // Only customised, then back to "Heredar" on the last one: its row leaves the list.
    m.soloPersonalizados()->setChecked(true);
    ASSERT_EQ(m.filas().size(), 1);
    QTest::keyClick(m.filas().first(), Qt::Key_H);
    EXPECT_TRUE(m.textoVacio().startsWith(QStringLiteral("Nada personalizado todavía")));
    m.soloPersonalizados()->setChecked(false);

    // A row left from a chosen person, once the scope lost its person, writes nothing.
    FilaPermisoEmp *vieja = m.fila("zumbidos");
    std::unique_ptr<QMenu> menuViejo(vieja->construirMenu(nullptr));
    m.selectorQuien()->setCurrentIndex(0);
    EXPECT_EQ(m.etiquetaSubtitulo()->text(), QStringLiteral("Elige a quién configurar"));
    entrada(*menuViejo, QStringLiteral("Bloquear"))->trigger();
    QTest::qWait(200);
    EXPECT_TRUE(campo("empresas/e1/config/permisos", rutaBeto("zumbidos").c_str()).isNull());
    EXPECT_TRUE(ConfigPermisosEmp::crudo(permisosJefa->config(), AmbitoPermisoEmp::base(), "zumbidos") == std::nullopt);

    // Ctrl+N and Ctrl+F put the cursor in the search.
    ASSERT_TRUE(m.comandos());
    EXPECT_EQ(m.comandos()->tituloNuevo, QStringLiteral("Buscar una capacidad"));
    EXPECT_FALSE(m.comandos()->eliminar);
    m.activateWindow();
    m.comandos()->buscar();
    EXPECT_TRUE(m.busqueda()->hasFocus());
}

TEST_F(AccionesMatriz, QuienNoAdministraLeeCambiaDeAmbitoYCopia)
{
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos", db::Value::map({{"base", db::Value::map({{"crearGrupos", false}})}})));
    ASSERT_TRUE(esperarQue([&] { return ConfigPermisosEmp::cuantasEscritas(permisosBeto->config(), AmbitoPermisoEmp::base()) == 1; }));
    PermisosModuloEmp m("e1", false, *permisosBeto, *directorio, *catalogo);
    m.resize(860, 720);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    ASSERT_TRUE(m.avisoLectura());
    EXPECT_EQ(m.avisoLectura()->text(), QStringLiteral("Solo un administrador puede cambiar la matriz. Aquí la ves en modo lectura."));
    EXPECT_FALSE(m.botonRestablecer()->isEnabled());   // one value written, but not his to reset
    EXPECT_TRUE(m.soloPersonalizados()->isEnabled());   // filtering is reading
    m.soloPersonalizados()->setChecked(true);
    ASSERT_EQ(m.filas().size(), 1);
    FilaPermisoEmp *grupos = m.filas().first();
    std::unique_ptr<QMenu> menu(grupos->construirMenu(nullptr));
    EXPECT_EQ(entradas(*menu), QStringList{"Copiar la descripción"});
    grupos->setFocus();
    QTest::keyClick(grupos, Qt::Key_P);   // no right: nothing
    EXPECT_EQ(ConfigPermisosEmp::crudo(permisosBeto->config(), AmbitoPermisoEmp::base(), "crearGrupos"), std::optional<bool>(false));
    m.selectorAmbito()->setCurrentIndex(2);
    EXPECT_TRUE(m.selectorAmbito()->isEnabled());
    EXPECT_TRUE(m.selectorQuien()->isEnabled());
    EXPECT_EQ(m.selectorQuien()->itemText(0), QStringLiteral("Elige una persona…"));
}
