// The catalogue screen on a real embedded service, driven by clicks: the positions list, its menus,
// the Delete key and the position editor; the values of a tab, the add field, a profile-only value
// added to the catalogue, the rename dialog and its notice, the removal; a branch's detail and its
// editor; and what a member may do (read and copy). Captured light and dark.
#include "EntornoEmpresa.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/CompartirArchivoEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/catalogo/vistas/ColumnaCatalogo.h"
#include "company/catalogo/vistas/DetalleCatalogo.h"
#include "company/catalogo/vistas/DetallePuestoView.h"
#include "company/catalogo/vistas/EditorItemCatalogoSheet.h"
#include "company/catalogo/vistas/EditorPuestoSheet.h"
#include "company/catalogo/vistas/CatalogosVistaEmp.h"
#include "company/catalogo/vistas/ListasCatalogo.h"
#include "kit/TaNoDisponible.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"

#include "support/CapturaPng.h"
#include "theme/color/TaSimbolo.h"
#include "support/EsperaEventos.h"

#include <QApplication>
#include <memory>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>

using db::Value;

namespace {

// Seeds the company's data, starts the model on the administrator's or the member's session, and
// gives the tests helpers that act through the widgets. Each test calls arrancar first, then
// builds its view on *area and reads the lists without further waiting. A plain check right after
// a click states that the screen reacts at once, as when a sheet closes or a selection clears.
// Where the change has to come back from the service, the test polls with esperarQue. The seeded
// names and counts are shared, so changing one alters the texts expected in several tests.
struct PantallaCatalogos : EntornoEmpresa {
    std::unique_ptr<ModeloMiEmpresa> area;
    // The session follows from `db`, so `db` and `uid` must belong to the same user. A second call
    // in the same test writes the same seed again and replaces the model.
    void arrancar(db::Database *db, const QString &uid)
    {
        // Ventas and Centro are the only values in the catalogue, and no department is written,
        // which is what leaves that tab empty. Only one extra shift is stored for Centro here,
        // while the branch test counts two, so adding another one changes that "2 turnos".
        ASSERT_TRUE(e.escribir("empresas/e1/config/catalogos",
                               Value::map({{"areas", Value::array({"Ventas"})},
                                           {"sucursales", Value::array({"Centro"})},
                                           {"turnosSucursales",
                                            Value::map({{"Centro", Value::map({{"extra", Value::array({Value::map(
                                                                                  {{"id", "t_tarde"}, {"nombre", "Tarde"},
                                                                                   {"inicio", "14:00"}, {"fin", "22:00"}})})}})}})}})));
        // "Caja" is in this profile but not in the catalogue: it is the profile-only value of the
        // area tests. The profile also makes p1 held by one person, leaves p2 vacant, and gives
        // Centro its "Personas (1)".
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto),
                               Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"puestoId", "p1"}, {"area", "Caja"},
                                           {"sucursal", "Centro"}})));
        // Level 1 puts this position above p1 in the list, and its area becomes the row's second
        // line.
        ASSERT_TRUE(e.escribir("empresas/e1/puestos/p2", Value::map({{"nombre", "Gerente"}, {"nivel", 1}, {"area", "Ventas"}})));
        // The old model is destroyed here on a second call, so a view built on it has to be gone
        // by then.
        area = std::make_unique<ModeloMiEmpresa>(*db);
        // The channel's auth and callable must come from the same session as the database. With a
        // mixed pair the reads would run as one user and the calls as another.
        area->fijarCanal(db == dbJefa ? TaCanal{e.auth, e.callable}
                                      : TaCanal{&otra.plataforma->auth(), &otra.plataforma->callable()});
        area->iniciar("e1", uid, "Yo");
        // The three stores' data is awaited together: two positions, the catalogue no longer
        // loading, two members. The tests read rows and person counts straight afterwards, and a
        // half-loaded model would give them other numbers.
        ASSERT_TRUE(esperarQue([&] {
            return area->catalogo().puestos().size() == 2 && !area->catalogo().cargando() && area->directorio().miembros().size() == 2;
        }));
    }
    // It returns void because the fatal assertions need that. A null widget ends the helper before
    // the click, and the failure is recorded.
    static void clic(QWidget *w)
    {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // The index is the tab's place in the menu: 0 positions, 1 areas, 2 departments, 3 branches.
    static void pestana(CatalogosVistaEmp &v, int i)
    {
        auto *combo = qobject_cast<QComboBox *>(v.columna()->pestanas()->control());
        ASSERT_TRUE(combo) << "four tabs are a menu";
        // QComboBox emits activated only when a user chooses an entry, not from setCurrentIndex.
        // The signal is therefore emitted by hand, as a real choice would do.
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    static void clicEnFila(CatalogosVistaEmp &v, const QString &clave)
    {
        // filaDe gives a negative number for a key that isn't listed, which includes rows hidden
        // by the search.
        const int f = v.columna()->modeloLista()->filaDe(clave);
        ASSERT_GE(f, 0) << clave.toStdString();
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // list itself. The row must be scrolled into view for its centre to be hit.
        const QRect r = v.columna()->lista()->visualRect(v.columna()->modeloLista()->index(f));
        QTest::mouseClick(v.columna()->lista()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Turns a menu into one list, so a single comparison checks order, texts, separators and
    // enabled state. A disabled "Editar puesto" reads "Editar puesto (off)", and a separator reads
    // "—".
    static QStringList entradas(QMenu &m)
    {
        QStringList r;
        for (QAction *a : m.actions())
            r.append(a->isSeparator() ? QStringLiteral("—") : a->text() + (a->isEnabled() ? "" : " (off)"));
        return r;
    }
    // The text must match in full, and a missing entry gives nullptr.
    static QAction *accion(QMenu &m, const QString &texto)
    {
        for (QAction *a : m.actions())
            if (a->text() == texto)
                return a;
        return nullptr;
    }
};

} // namespace

TEST_F(PantallaCatalogos, PuestosListaMenusYEditor)
{
    arrancar(dbJefa, jefa);
    CatalogosVistaEmp v(*area);
    v.resize(1000, 680);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Two positions: the p2 seeded by arrancar and the p1 that the member holds.
    EXPECT_EQ(v.subtitulo()->text(), "2 puestos");
    EXPECT_EQ(v.busqueda()->placeholderText(), "Buscar en puestos");
    EXPECT_EQ(v.botonNuevo()->text(), "Nuevo puesto");
    EXPECT_TRUE(v.botonNuevo()->isEnabled());
    ASSERT_EQ(v.columna()->contenido(), "lista");
    const auto filas = v.columna()->modeloLista()->filas();
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas.at(0).nombre, "Gerente") << "level 1 first";
    EXPECT_TRUE(filas.at(0).vacante);
    EXPECT_EQ(filas.at(0).linea, "Ventas");
    EXPECT_EQ(filas.at(1).nombre, "Cajero");
    EXPECT_EQ(filas.at(1).personas, 1);
    EXPECT_FALSE(filas.at(1).vacante);
    EXPECT_EQ(filas.at(1).ayudaPersonas, "1 persona(s) con este puesto");
    EXPECT_EQ(filas.at(1).icono, "briefcase.fill") << "no icon key: the briefcase";
    EXPECT_EQ(v.marcador()->titulo(), "Selecciona un puesto");

    // A click selects: the position's detail, with who holds it.
    clicEnFila(v, "p1");
    ASSERT_TRUE(v.detallePuesto());
    EXPECT_EQ(v.detallePuesto()->nombre()->text(), "Cajero");
    // A short turn of the event loop before the picture, because layouts are applied through
    // posted events.
    QTest::qWait(20);   // the new detail laid out
    capturarPng(&v, QStringLiteral("emp_catalogos_puestos-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(20);
    capturarPng(&v, QStringLiteral("emp_catalogos_puestos-oscuro"));
    // The appearance is one shared object for the whole process, so it goes back to light here.
    // Otherwise what runs next would be captured dark under a "claro" name.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // The row's menu, empty space's, two rows'.
    QMenu menu;
    // llenarMenu answers whether there is a menu to show: true for one row or for empty space,
    // false for two rows.
    ASSERT_TRUE(v.llenarMenu(menu, {"p1"}));
    EXPECT_EQ(entradas(menu), (QStringList{"Editar puesto", "Copiar nombre", "—", "Eliminar"}));
    // Another text is put on the clipboard first, so a "Cajero" left there earlier can't make the
    // check pass.
    QGuiApplication::clipboard()->setText("antes");
    accion(menu, "Copiar nombre")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Cajero");
    QMenu vacio;
    ASSERT_TRUE(v.llenarMenu(vacio, {}));
    EXPECT_EQ(entradas(vacio), QStringList{"Nuevo puesto…"});
    QMenu dos;
    EXPECT_FALSE(v.llenarMenu(dos, {"p1", "p2"}));
    // A right click on the list offers the same: the row's menu, none over two selected rows.
    const auto puntoDe = [&](const char *id) {
        ModeloListaCatalogo *modelo = v.columna()->modeloLista();
        return v.columna()->lista()->visualRect(modelo->index(modelo->filaDe(id))).center();
    };
    // The test owns the menu that menuEn returns, and the unique_ptr deletes it at the end.
    const std::unique_ptr<QMenu> deFila(v.columna()->menuEn(puntoDe("p1")));
    ASSERT_TRUE(deFila);
    EXPECT_EQ(entradas(*deFila), (QStringList{"Editar puesto", "Copiar nombre", "—", "Eliminar"}));
    v.modulo().setSeleccion({"p1", "p2"});
    EXPECT_FALSE(v.columna()->menuEn(puntoDe("p1")));
    // Back to a single selected row, because the step that follows needs the detail of p1 on
    // screen.
    v.modulo().setSeleccion({"p1"});

    // "Editar" in the detail opens the editor on that position; "Cancelar" closes it, writing nothing.
    clic(v.detallePuesto()->editar());
    ASSERT_TRUE(v.editorPuesto());
    EXPECT_EQ(v.editorPuesto()->titulo()->text(), "Editar puesto");
    clic(v.editorPuesto()->botonCancelar());
    // Checked without waiting: cancelling drops both the sheet and the module's editandoPuesto. If
    // the latter stayed set, the module would still count a position as being edited.
    EXPECT_FALSE(v.editorPuesto());
    EXPECT_FALSE(v.modulo().editandoPuesto.has_value());

    // "Nuevo puesto": the editor, a name, "Guardar": written, closed, listed.
    clic(v.botonNuevo());
    ASSERT_TRUE(v.editorPuesto());
    EXPECT_EQ(v.editorPuesto()->titulo()->text(), "Nuevo puesto");
    v.editorPuesto()->nombre()->setText("  Vigilante ");
    clic(v.editorPuesto()->botonGuardar());
    EXPECT_FALSE(v.editorPuesto()) << "the sheet closes on saving";
    // The sheet closes before the new row is there. The row appears once the write has come back
    // through the store, hence the wait here and not above.
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modeloLista()->filas().size() == 3; }));
    EXPECT_EQ(v.subtitulo()->text(), "3 puestos");

    // The Delete key with Gerente selected asks first, then deletes it and clears the selection.
    clicEnFila(v, "p2");
    v.columna()->lista()->setFocus();
    QTest::keyClick(v.columna()->lista(), Qt::Key_Delete);
    ASSERT_TRUE(v.confirmacion());
    EXPECT_EQ(v.confirmacion()->text(), "¿Eliminar el puesto “Gerente”?");
    // Nobody holds p2, so the count is 0; the only person with a position has p1.
    EXPECT_EQ(v.confirmacion()->informativeText(),
              "Quien ya lo tenga asignado conserva sus datos; solo desaparece del catálogo (0 persona(s)).");
    clic(v.confirmacion()->findChild<QPushButton *>("emp.cat.confirmar.si"));
    // The selection is empty as soon as the question is accepted, before the service has confirmed
    // the deletion. The detail thus never points at a position that is about to go.
    EXPECT_TRUE(v.modulo().seleccion().isEmpty());
    EXPECT_EQ(v.marcador()->titulo(), "Selecciona un puesto");
    // Two separate waits: the record gone from the service, then the row gone from the list, which
    // follows the store.
    ASSERT_TRUE(esperarQue([&] { return !e.leer("empresas/e1/puestos/p2"); }));
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modeloLista()->filaDe("p2") < 0; }));

    // The search hides, and the empty state says so (not that the catalogue has none).
    v.busqueda()->setText("zzz");
    EXPECT_EQ(v.columna()->contenido(), "vacio");
    EXPECT_EQ(v.columna()->vacio()->titulo(), "Nada coincide");
    EXPECT_EQ(v.columna()->vacio()->descripcion(), QString::fromUtf8("Nada coincide con “zzz”."));
    // Three positions less the deleted one are 2. The search leaves no row visible, yet the
    // subtitle doesn't count visible rows.
    EXPECT_EQ(v.subtitulo()->text(), "2 puestos") << "the stored positions";
}

TEST_F(PantallaCatalogos, LoVacioSigueALaPestana)
{
    arrancar(dbJefa, jefa);
    CatalogosVistaEmp v(*area);
    v.resize(1000, 680);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // With nothing chosen, the detail and a search without matches speak of the tab shown, also
    // after another tab said the same about its own (the detail used to keep the positions' text).
    const struct {
        int pestana;
        const char *detalle, *simbolo, *vacio;
    } casos[] = {
        {1, "Selecciona un valor", "square.grid.2x2.fill", "Nada coincide"},
        {2, "Selecciona un valor", "building.2.fill", "Nada coincide"},
        {0, "Selecciona un puesto", "briefcase", "Nada coincide"},
        {3, "Selecciona un valor", "mappin.and.ellipse", "Nada coincide"},
    };
    // The positions tab comes third on purpose of the check: the text has to change from "valor"
    // to "puesto" and back again, so a placeholder that kept its first text fails in one direction
    // or the other.
    for (const auto &c : casos) {
        pestana(v, c.pestana);
        EXPECT_EQ(v.marcador()->titulo(), c.detalle) << c.pestana;
        EXPECT_EQ(v.marcador()->simbolo(), c.simbolo) << c.pestana;
        const auto *glifo = v.marcador()->findChild<TaSimbolo *>();
        ASSERT_TRUE(glifo);
        EXPECT_TRUE(glifo->isVisible()) << "the new symbol is drawn, tab " << c.pestana;
        // The search is typed again for each tab because changing tabs clears it.
        v.busqueda()->setText("zzz");
        EXPECT_EQ(v.columna()->contenido(), "vacio") << c.pestana;
        EXPECT_EQ(v.columna()->vacio()->titulo(), c.vacio) << c.pestana;
        EXPECT_EQ(v.columna()->vacio()->simbolo(), c.simbolo) << c.pestana;
    }
    // The loop ends on the branches with the search still set, and that is the state pictured.
    capturarPng(&v, QStringLiteral("emp_catalogos_vacio_sucursales-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(20);
    capturarPng(&v, QStringLiteral("emp_catalogos_vacio_sucursales-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

// An empty tab tells whoever can fill it how, and a member, who can add nothing, who does it: the
// add button stays off for him.
TEST_F(PantallaCatalogos, LoVacioDiceQuienPuedeLlenarlo)
{
    const struct {
        bool admin;
        const char *descripcion;
    } casos[] = {
        {true, "Agrega el primer valor abajo para poder usarlo en los puestos."},
        {false, "Un administrador los agrega aquí para usarlos en los puestos."},
    };
    for (const auto &c : casos) {
        arrancar(c.admin ? dbJefa : dbBeto, c.admin ? jefa : beto);
        // Declared inside the loop so that it is destroyed before the next round's arrancar
        // replaces the model it was built on.
        CatalogosVistaEmp v(*area);
        v.resize(1000, 680);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        pestana(v, 2);   // no department in the catalogue nor in any profile
        // Empty without a search: the title names what the tab lacks, unlike the "Nada coincide"
        // of a search without matches.
        EXPECT_EQ(v.columna()->contenido(), "vacio") << c.admin;
        EXPECT_EQ(v.columna()->vacio()->titulo(), "Sin departamentos") << c.admin;
        EXPECT_EQ(v.columna()->vacio()->descripcion(), QString::fromUtf8(c.descripcion)) << c.admin;
        // Text is typed in both rounds, since an empty field also turns the button off. With
        // "Norte" in it, the role alone decides.
        QTest::keyClicks(v.columna()->campoValor(), "Norte");
        EXPECT_EQ(v.columna()->botonAgregar()->isEnabled(), c.admin);
    }
}

namespace {
// Marks a destructive action with " (!)", so comparing titles also checks which one is flagged:
// "Eliminar (!)" against "Copiar".
QStringList titulos(const QList<TaAccionDeslizar> &l)
{
    QStringList r;
    for (const TaAccionDeslizar &a : l)
        r.append(a.titulo + (a.destructiva ? " (!)" : ""));
    return r;
}
// A sideways two-finger scroll of `dx` points over the row of `clave`, as the touchpad sends it.
void deslizarFila(CatalogosVistaEmp &v, const QString &clave, double dx)
{
    const QPoint p = v.columna()->lista()->visualRect(v.columna()->modeloLista()->index(v.columna()->modeloLista()->filaDe(clave))).center();
    // The gesture has a beginning, a movement and an end. Only the middle event carries the
    // distance; the other two have a zero delta and mark where the swipe starts and is released.
    for (const Qt::ScrollPhase fase : {Qt::ScrollBegin, Qt::ScrollUpdate, Qt::ScrollEnd}) {
        const QPoint d(fase == Qt::ScrollUpdate ? int(dx) : 0, 0);
        // With dx = 200 the update carries a pixel delta of (200, 0) and an angle delta of (400,
        // 0). Positive moves right and reaches the leading actions, negative moves left and
        // reaches the trailing ones.
        QWheelEvent e(p, v.columna()->lista()->viewport()->mapToGlobal(p), d, d * 2, Qt::NoButton, Qt::NoModifier, fase, false);
        QApplication::sendEvent(v.columna()->lista()->viewport(), &e);
    }
    QTest::qWait(10);
}
} // namespace

TEST_F(PantallaCatalogos, LasFilasSeDeslizan)
{
    arrancar(dbJefa, jefa);
    CatalogosVistaEmp v(*area);
    v.resize(1000, 680);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // The second argument picks the side: true for the leading actions, false for the trailing
    // ones.
    EXPECT_EQ(titulos(v.deslizar("p1", true)), QStringList{"Editar"});
    EXPECT_EQ(titulos(v.deslizar("p1", false)), (QStringList{"Eliminar (!)", "Copiar"}));

    // A full swipe to the right opens the position's editor; to the left, the trailing menu.
    deslizarFila(v, "p1", 200);
    ASSERT_TRUE(esperarQue([&] { return v.editorPuesto() != nullptr; }));
    EXPECT_EQ(v.editorPuesto()->nombre()->text(), "Cajero");
    v.editorPuesto()->reject();
    // The editor must be gone before the next swipe, so that the menu is checked on a screen with
    // no sheet open.
    ASSERT_TRUE(esperarQue([&] { return v.editorPuesto() == nullptr; }));
    deslizarFila(v, "p2", -200);
    ASSERT_TRUE(v.menuDeslizar());
    QStringList menu;
    for (QAction *a : v.menuDeslizar()->actions())
        menu.append(a->text());
    EXPECT_EQ(menu, (QStringList{"Eliminar", "Copiar"}));
    for (QAction *a : v.menuDeslizar()->actions())
        if (a->text() == "Copiar")
            a->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Gerente");
    v.menuDeslizar()->close();

    // Areas: one in the catalogue, one only in a profile.
    pestana(v, 1);
    // The first leading action is the one a full swipe runs, so the order matters: "Color e icono"
    // opens the item editor further down.
    EXPECT_EQ(titulos(v.deslizar("Ventas", true)), (QStringList{"Color e icono", "Renombrar"}));
    EXPECT_EQ(titulos(v.deslizar("Ventas", false)), (QStringList{"Quitar (!)", "Copiar"}));
    // A value that only a profile has can't be removed from the catalogue, so its trailing side
    // offers to add it instead.
    EXPECT_EQ(titulos(v.deslizar("Caja", false)), (QStringList{"Al catálogo", "Copiar"}));
    deslizarFila(v, "Ventas", 200);
    ASSERT_TRUE(esperarQue([&] { return v.editorValor() != nullptr; })) << "the item editor";
    v.editorValor()->reject();
    ASSERT_TRUE(esperarQue([&] { return v.editorValor() == nullptr; }));
    // The action is called directly, without a gesture. The list returned by deslizar lives until
    // the loop ends, so its actions can be run inside it.
    for (const TaAccionDeslizar &a : v.deslizar("Caja", false))
        if (a.titulo == "Al catálogo")
            a.accion();
    ASSERT_TRUE(esperarQue([&] { return area->catalogo().catalogos().areas.contains("Caja"); }));
    pestana(v, 3);
    EXPECT_EQ(titulos(v.deslizar("Centro", true)), (QStringList{"Turnos, color e icono", "Renombrar"}));
}

TEST_F(PantallaCatalogos, UnMiembroSoloDeslizaParaCopiar)
{
    arrancar(dbBeto, beto);
    CatalogosVistaEmp v(*area);
    v.resize(1000, 680);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    EXPECT_TRUE(v.deslizar("p1", true).isEmpty()) << "no editor for him";
    EXPECT_EQ(titulos(v.deslizar("p1", false)), QStringList{"Copiar"});
    deslizarFila(v, "p1", 200);
    // An editor that must not appear gives nothing to poll for, so a fixed time passes before
    // checking. The same swipe opens it for an administrator.
    QTest::qWait(30);
    EXPECT_FALSE(v.editorPuesto());
    pestana(v, 1);
    EXPECT_TRUE(v.deslizar("Ventas", true).isEmpty());
    EXPECT_EQ(titulos(v.deslizar("Ventas", false)), QStringList{"Copiar"});
    EXPECT_EQ(titulos(v.deslizar("Caja", false)), QStringList{"Copiar"});
}

TEST_F(PantallaCatalogos, ValoresAgregarRenombrarYQuitar)
{
    arrancar(dbJefa, jefa);
    CatalogosVistaEmp v(*area);
    v.resize(1000, 680);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.busqueda()->setText("algo");
    pestana(v, 1);
    EXPECT_TRUE(v.busqueda()->text().isEmpty()) << "a new tab clears the search";
    EXPECT_EQ(v.busqueda()->placeholderText(), "Buscar en áreas");
    EXPECT_EQ(v.botonNuevo()->text(), "Nueva área");
    EXPECT_EQ(v.columna()->campoValor()->placeholderText(), "Nueva área");
    // Ventas from the catalogue plus Caja from the member's profile make two; the tab lists the
    // union.
    EXPECT_EQ(v.subtitulo()->text(), "2 áreas");
    EXPECT_EQ(v.compartir()->nombreArchivo(), "Catálogo Áreas.csv");
    ASSERT_EQ(v.columna()->modeloLista()->filas().size(), 2);
    EXPECT_EQ(v.columna()->modeloLista()->filas().at(0).nombre, "Caja");
    EXPECT_EQ(v.columna()->modeloLista()->filas().at(0).linea, "Solo en perfiles · no está en el catálogo");

    // The create button focuses the add field; a new name typed and Return adds it.
    clic(v.botonNuevo());
    EXPECT_TRUE(v.columna()->campoValor()->hasFocus());
    EXPECT_FALSE(v.columna()->botonAgregar()->isEnabled()) << "nothing typed";
    QTest::keyClicks(v.columna()->campoValor(), "Logistica");
    EXPECT_TRUE(v.columna()->botonAgregar()->isEnabled());
    QTest::keyClick(v.columna()->campoValor(), Qt::Key_Return);
    // The field empties at once, ahead of the value reaching the store and then the list, which
    // the two waits follow.
    EXPECT_TRUE(v.columna()->campoValor()->text().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return area->catalogo().catalogos().areas.contains("Logistica"); }));
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modeloLista()->filaDe("Logistica") >= 0; }));

    // The profile-only value: its detail warns, "Quitar" is off; "Añadirlo al catálogo" adds it.
    clicEnFila(v, "Caja");
    ASSERT_TRUE(v.detalleValor());
    EXPECT_EQ(v.detalleValor()->secciones(), (QStringList{"Personas (1)", "Puestos que lo usan"}));
    ASSERT_TRUE(v.detalleValor()->boton("Quitar"));
    EXPECT_FALSE(v.detalleValor()->boton("Quitar")->isEnabled());
    clic(v.detalleValor()->boton("Añadirlo al catálogo"));
    // The detail is asked for again on each poll, because the stores' change can replace the
    // widget, and a pointer kept from before the click could dangle.
    ASSERT_TRUE(esperarQue([&] { return v.detalleValor() && !v.detalleValor()->boton("Añadirlo al catálogo"); }));
    EXPECT_TRUE(v.detalleValor()->boton("Quitar")->isEnabled());
    // Row 0 is still Caja, ahead of Logistica and Ventas; its note about profiles has gone.
    EXPECT_TRUE(v.columna()->modeloLista()->filas().at(0).linea.isEmpty());

    // Rename: the dialog starts with the name; the profile follows.
    clic(v.detalleValor()->boton("Renombrar"));
    ASSERT_TRUE(v.dialogoRenombre());
    EXPECT_EQ(v.dialogoRenombre()->windowTitle(), "Renombrar área");
    EXPECT_EQ(v.campoRenombre()->text(), "Caja");
    capturarPng(v.dialogoRenombre(), QStringLiteral("emp_cat_renombrar"));
    // The field starts with "Caja", so it is cleared before typing the new name.
    v.campoRenombre()->clear();
    QTest::keyClicks(v.campoRenombre(), "Cajas");
    clic(v.dialogoRenombre()->findChild<QPushButton *>("emp.cat.renombrar.si"));
    EXPECT_FALSE(v.dialogoRenombre());
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/usuarios/" + s(beto), "area") == Value("Cajas"); }));
    // The selection follows the rename: the detail now shows "Cajas", though the old key no longer
    // exists.
    ASSERT_TRUE(esperarQue([&] { return v.detalleValor() && v.detalleValor()->valor() == "Cajas"; }));

    // A taken name: nothing renamed, the notice says why.
    clic(v.detalleValor()->boton("Renombrar"));
    ASSERT_TRUE(v.dialogoRenombre());
    v.campoRenombre()->clear();
    // Typed in lower case against the stored "Ventas": names that differ only in case count as the
    // same.
    QTest::keyClicks(v.campoRenombre(), "ventas");
    clic(v.dialogoRenombre()->findChild<QPushButton *>("emp.cat.renombrar.si"));
    ASSERT_TRUE(esperarQue([&] { return v.avisoRenombre() != nullptr; }));
    EXPECT_EQ(v.avisoRenombre()->text(), "No se renombró");
    EXPECT_EQ(v.avisoRenombre()->informativeText(), "Ya existe «ventas» en áreas. Elige otro nombre.");
    v.avisoRenombre()->reject();
    ASSERT_TRUE(esperarQue([&] { return !v.avisoRenombre(); }));
    EXPECT_EQ(campo("empresas/e1/usuarios/" + s(beto), "area"), Value("Cajas"));

    // Removing it: the count, then out of the catalogue, and still listed as a profile's value.
    clic(v.detalleValor()->boton("Quitar"));
    ASSERT_TRUE(v.confirmacion());
    EXPECT_EQ(v.confirmacion()->text(), "¿Quitar “Cajas” del catálogo?");
    EXPECT_EQ(v.confirmacion()->informativeText(),
              "Quien ya lo tenga conserva el dato en su perfil (1 persona(s)); solo deja de ofrecerse al crear puestos.");
    clic(v.confirmacion()->findChild<QPushButton *>("emp.cat.confirmar.si"));
    EXPECT_EQ(v.marcador()->titulo(), "Selecciona un valor");
    ASSERT_TRUE(esperarQue([&] { return !area->catalogo().catalogos().areas.contains("Cajas"); }));
    // The member's profile still says "Cajas", so the value comes back as a profile-only row. The
    // row is looked up on each poll, as its index may change while the list is rebuilt.
    ASSERT_TRUE(esperarQue([&] {
        const int f = v.columna()->modeloLista()->filaDe("Cajas");
        return f >= 0 && v.columna()->modeloLista()->filas().at(f).linea == "Solo en perfiles · no está en el catálogo";
    }));

    // A branch: its shifts, where it is, people and positions; its editor with the shifts.
    pestana(v, 3);
    clicEnFila(v, "Centro");
    ASSERT_TRUE(v.detalleValor());
    EXPECT_EQ(v.detalleValor()->secciones(), (QStringList{"Turnos", "Dónde está", "Personas (1)", "Puestos que lo usan"}));
    EXPECT_EQ(v.columna()->modeloLista()->filas().at(v.columna()->modeloLista()->filaDe("Centro")).linea, "2 turnos");
    EXPECT_EQ(v.columna()->modeloLista()->filas().at(v.columna()->modeloLista()->filaDe("Centro")).icono, "mappin.and.ellipse") << "a branch's own symbol";
    ASSERT_TRUE(v.detalleValor()->boton("Editar turnos…"));
    capturarPng(&v, QStringLiteral("emp_catalogos_sucursal-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(20);
    capturarPng(&v, QStringLiteral("emp_catalogos_sucursal-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    clic(v.detalleValor()->boton("Turnos, color e icono"));
    ASSERT_TRUE(v.editorValor());
    EXPECT_TRUE(v.editorValor()->esSucursal());
    // The editor starts with the same two shifts that the row's "2 turnos" counts.
    EXPECT_EQ(v.editorValor()->turnos().lista().size(), 2);
    clic(v.editorValor()->botonCancelar());
    EXPECT_FALSE(v.editorValor());
}

TEST_F(PantallaCatalogos, UnMiembroLeeYCopia)
{
    arrancar(dbBeto, beto);
    CatalogosVistaEmp v(*area);
    v.resize(1000, 680);
    v.show();
    EXPECT_FALSE(v.botonNuevo()->isEnabled());
    EXPECT_EQ(v.botonNuevo()->toolTip(), "Solo un administrador puede editar el catálogo");
    QMenu menu;
    ASSERT_TRUE(v.llenarMenu(menu, {"p1"}));
    // Editing is shown but off, while deleting isn't listed at all.
    EXPECT_EQ(entradas(menu), (QStringList{"Editar puesto (off)", "Copiar nombre"}));
    QMenu vacio;
    // The only entry for empty space is creating, which a member can't do, so there is no menu.
    EXPECT_FALSE(v.llenarMenu(vacio, {}));
    // The row is selected first, so that the Delete key has a position to act on and its silence
    // is due to the role.
    clicEnFila(v, "p1");
    v.columna()->lista()->setFocus();
    QTest::keyClick(v.columna()->lista(), Qt::Key_Delete);
    EXPECT_FALSE(v.confirmacion()) << "the Delete key does nothing for a member";
    ASSERT_TRUE(v.detallePuesto());
    // The member's detail has no edit button: editar() is null, not a disabled button.
    EXPECT_FALSE(v.detallePuesto()->editar());

    pestana(v, 1);
    QMenu valor;
    ASSERT_TRUE(v.llenarMenu(valor, {"Ventas"}));
    EXPECT_EQ(entradas(valor), QStringList{"Copiar"});
    QTest::keyClicks(v.columna()->campoValor(), "Nueva");
    EXPECT_FALSE(v.columna()->botonAgregar()->isEnabled());
    clicEnFila(v, "Caja");
    ASSERT_TRUE(v.detalleValor());
    // For a member "Renombrar" is missing, whereas "Añadirlo al catálogo" is present and disabled.
    EXPECT_FALSE(v.detalleValor()->boton("Renombrar"));
    ASSERT_TRUE(v.detalleValor()->boton("Añadirlo al catálogo"));
    EXPECT_FALSE(v.detalleValor()->boton("Añadirlo al catálogo")->isEnabled());
}

// In a window of the default size (1180 wide) the module gets what the sidebar (216) and the
// company's bar column (320) leave, less their two 1-pixel handles. There every detail fits
// without a sideways scroll, and an edit that brings the stores' change back keeps the column
// where it was scrolled.
TEST_F(PantallaCatalogos, ElDetalleCabeEnLaVentanaInicialYNoVuelveArriba)
{
    arrancar(dbJefa, jefa);
    CatalogosVistaEmp v(*area);
    // 1180 - 216 - 320 - 2 leaves 642 pixels. The height of 460 is kept low so that the branch's
    // form overflows, which the scroll check below relies on.
    v.resize(1180 - 216 - 320 - 2, 460);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Finds the detail now on screen, a value's or a position's, and is called afresh after each
    // change. The return type is spelled out because the two branches return different classes.
    const auto detalle = [&]() -> QScrollArea * {
        if (DetalleValorCatalogo *d = v.detalleValor())
            return d;
        return v.detallePuesto();
    };
    const struct {
        const char *caso;
        int pestana;
        const char *clave;
    } casos[] = {
        {"a position", 0, "p1"},
        {"an area only in profiles", 1, "Caja"},
        {"an area of the catalogue", 1, "Ventas"},
        {"a branch with two shifts", 3, "Centro"},
    };
    for (const auto &c : casos) {
        pestana(v, c.pestana);
        clicEnFila(v, c.clave);
        girar(30);
        QScrollArea *d = detalle();
        ASSERT_TRUE(d) << c.caso;
        // The content's minimum width is compared as well as the scroll range, since the range
        // alone could be zero with content squeezed or cut off.
        EXPECT_LE(d->widget()->minimumSizeHint().width(), d->viewport()->width()) << c.caso;
        EXPECT_EQ(d->horizontalScrollBar()->maximum(), 0) << c.caso << ": nothing to scroll sideways";
        // Maps each button's right edge into the viewport. A button 100 wide placed at x 250 ends
        // at 350 and fails in a viewport 300 wide.
        for (QPushButton *b : d->widget()->findChildren<QPushButton *>())
            EXPECT_LE(b->mapTo(d->viewport(), QPoint(b->width(), 0)).x(), d->viewport()->width())
                << c.caso << ": \"" << b->text().toStdString() << "\" is clipped";
    }
    capturarPng(&v, QStringLiteral("emp_catalogos_sucursal_1180"));

    // Scrolled down the branch, a new position that uses it rebuilds the column in place.
    QPointer<QScrollArea> antes = detalle();
    QScrollBar *barra = antes->verticalScrollBar();
    // More than 60 to scroll puts the position tested, 20 short of the end, above 40. A column
    // that jumped back to the top can't be mistaken for one that stayed.
    ASSERT_GT(barra->maximum(), 60) << "the branch's form is taller than the column";
    barra->setValue(barra->maximum() - 20);
    const int posicion = barra->value();
    // Written straight to the service, so the change arrives through the stores and not from an
    // action on this screen. It names Centro, which makes it part of the branch's detail.
    ASSERT_TRUE(e.escribir("empresas/e1/puestos/p3", Value::map({{"nombre", "Encargado"}, {"nivel", 2}, {"sucursal", "Centro"}})));
    // The QPointer turns null when the old column is deleted, which proves the rebuild took place.
    // Without this the old widget, which never moved, could pass the check.
    ASSERT_TRUE(esperarQue([&] { return !antes && detalle(); }));
    girar(50);
    QScrollArea *despues = detalle();
    EXPECT_EQ(despues->verticalScrollBar()->value(), posicion) << "the column stays where it was";
    EXPECT_EQ(despues->horizontalScrollBar()->value(), 0);
    capturarPng(&v, QStringLiteral("emp_catalogos_sucursal_1180_desplazada"));

    // Another subject starts at the top.
    pestana(v, 1);
    clicEnFila(v, "Ventas");
    girar(30);
    ASSERT_TRUE(detalle());
    // The kept position belongs to one subject: choosing Ventas after the scrolled branch must not
    // inherit its offset.
    EXPECT_EQ(detalle()->verticalScrollBar()->value(), 0);
}
