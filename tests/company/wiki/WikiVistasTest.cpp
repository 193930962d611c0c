// The wiki's screen offscreen over stores fed by hand: the list's states and chips, the bar after
// the selection, the menus and what their entries do, the detail, the editor, the history and the
// delete confirmation, all driven by clicks on the painted widgets.
#include "support/CapturaPng.h"
#include "support/DeslizarDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include "kit/TaNoDisponible.h"
#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/wiki/WikiModuloEmp.h"
#include "company/wiki/WikiStore.h"
#include "company/comun/vistas/TextoFormateadoVistaEmp.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/SelectoresEmp.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/wiki/vistas/AdjuntosArticulo.h"
#include "company/wiki/vistas/DetalleArticuloView.h"
#include "company/wiki/vistas/EditarArticuloSheet.h"
#include "company/wiki/vistas/WikiVistaEmp.h"
#include "company/wiki/vistas/HistorialWikiSheet.h"
#include "company/wiki/vistas/ListaWiki.h"
#include "company/wiki/vistas/MenusWiki.h"
#include "platform/db/Timestamp.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/controles/TaEtiqueta.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QPointer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using db::Value;

// gtest finds this printer by argument-dependent lookup, which for a QString searches the global
// namespace. That is why it stands before the unnamed namespace opens; moved inside it, failed
// comparisons would stop using it.
static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Takes milliseconds since the epoch, the unit of `ahora`, so fixture dates can be written as
// offsets from it: `ts(ahora - 60'000)` is one minute before the fixture was built.
Value ts(qint64 ms) { return Value(db::Timestamp::fromMillis(ms)); }

// Goes through the same mapping that turns document data into an article, so fixtures are written
// as stored fields, and a field left out gets whatever `mapear` gives it.
ArticuloWiki articulo(const QString &id, Value datos) { return ArticuloWiki::mapear(id, datos); }

// Writes a separator as "-" so that one list comparison checks the entries, their order and where
// the separators fall.
QStringList textos(const QMenu &m)
{
    QStringList r;
    for (QAction *a : m.actions())
        r.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return r;
}

// Matches the whole text, accents and ellipsis included, and gives nullptr when nothing matches.
// It looks at one level only: to reach a submenu's entry, pass that submenu, as the share menu's
// check does.
QAction *accion(const QMenu &m, const QString &texto)
{
    for (QAction *a : m.actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

// Member order matters: the stores are built from `e.db`, so `e` comes first, and `vista` comes
// after the stores, so it is destroyed before the stores its module was given. Tests normally feed
// the wiki store through `aplicar` instead of starting it.
struct PantallaWiki : ::testing::Test {
    EntornoServicio e;
    WikiStore wiki{*e.db};
    DirectorioEmpresaStore dir{*e.db};
    CatalogoEmpresaStore cat{*e.db};
    std::unique_ptr<WikiVistaEmp> vista;
    // Read once per test, so that every call of `tres()` within a test gives the same dates.
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();

    // Articles chosen to differ in what the screen decides on. The user "yo" wrote a1, which has
    // two versions and a link. Ana wrote a2, restricted to Ventas and with an empty body, and a3,
    // open to all, with neither versions nor a date. A member who is not an administrator sees
    // just a1 and a3, in rows 0 and 1.
    QList<ArticuloWiki> tres()
    {
        // Stored oldest first, as in the document; the mapped article lists them newest first, so
        // `versiones.front()` is "Horario medio" and `versiones.back()` is "Horario viejo". The
        // newer one has an empty name, an unknown uid and no date, to exercise the fallbacks.
        const Value versiones = Value::array({Value::map({{"titulo", "Horario viejo"}, {"contenido", ""}, {"tipo", "aviso"},
                                                          {"porNombre", "Ana"}, {"porUid", "ana"}, {"ts", ts(ahora - 86'400'000)}}),
                                              Value::map({{"titulo", "Horario medio"}, {"contenido", "*v2*"}, {"tipo", "aviso"},
                                                          {"porNombre", ""}, {"porUid", "nadie"}})});
        return {
            articulo("a1", Value::map({{"titulo", "Horario de verano"}, {"contenido", "# Horario\n- Lunes *8:00*"},
                                       {"tipo", "aviso"}, {"autorUid", "yo"}, {"autor", "Yo Mismo"},
                                       {"actualizado", ts(ahora - 60'000)}, {"versiones", versiones},
                                       {"adjuntos", Value::array({Value::map({{"tipo", "enlace"}, {"url", "https://ejemplo.test/x"},
                                                                              {"nombre", "Portal"}})})}})),
            articulo("a2", Value::map({{"titulo", "Política de gastos"}, {"contenido", ""}, {"tipo", "politica"},
                                       {"autorUid", "ana"}, {"autor", "Ana"}, {"visibilidadModo", "departamentos"},
                                       {"visibilidadValores", Value::array({"Ventas"})}, {"actualizado", ts(ahora - 3 * 86'400'000LL)}})),
            articulo("a3", Value::map({{"titulo", "Manual de caja"}, {"contenido", "Abrir la caja"}, {"tipo", "manual"},
                                       {"autorUid", "ana"}, {"autor", "Ana"}})),
        };
    }
    // The user is "yo" in either case; `admin` changes just her rights. The window is shown and
    // its events run because later checks ask `isVisible()` and click at positions that need a
    // finished layout. It may be called again in one test: the new view is built first, then the
    // assignment destroys the old one.
    void crear(bool admin = true)
    {
        auto *m = new WikiModuloEmp("e1", "yo", "Yo Mismo", admin, wiki, dir, cat);
        vista = std::make_unique<WikiVistaEmp>(m, nullptr);
        vista->resize(1000, 640);
        vista->show();
        QApplication::processEvents();
    }
    // This and the helpers below dereference `vista`, so they may be used only after `crear()`.
    WikiModuloEmp &m() { return vista->modulo(); }
    QListView *lista() { return vista->columna()->lista(); }
    // `fila` is a row of the model as filtered for this user, not an index into `tres()`: for a
    // plain member row 1 is a3, not a2. The click goes to the viewport because an item view's rows
    // are painted there and `visualRect` is in its coordinates. Pass the Control modifier to add a
    // row to the selection.
    void clicFila(int fila, Qt::KeyboardModifiers mod = {})
    {
        const QRect r = lista()->visualRect(vista->columna()->modelo()->index(fila));
        QTest::mouseClick(lista()->viewport(), Qt::LeftButton, mod, r.center());
        QApplication::processEvents();
    }
    // The appearance is shared by the whole process, so a test that switched to dark and ended
    // early would otherwise pass it on to the next ones.
    void TearDown() override { TaApariencia::compartida().setModo(TaApariencia::Modo::Claro); }
};

} // namespace

// Drives one column through its states in order: loading, error, loading again, empty wiki, list,
// and empty by filter. Each step starts from the state the previous one left, so the steps cannot
// be reordered freely.
TEST_F(PantallaWiki, EstadosDeLaListaYChipsDeFiltro)
{
    // The view is created before the store has been given anything, which is what makes the
    // skeleton appear; the other tests feed the store first.
    crear();
    auto *col = vista->columna();
    EXPECT_TRUE(qobject_cast<EsqueletoListaEmp *>(col->estadoVisible())) << "loading";
    // The second argument is the error text. The error state has no accessor of its own here, so
    // it is recognised by being neither the list nor the empty state, and by holding a button.
    wiki.aplicar({}, "Sin conexión");
    EXPECT_NE(col->estadoVisible(), col->lista());
    EXPECT_NE(col->estadoVisible(), col->vacio());
    auto *reintentar = col->estadoVisible()->findChild<QPushButton *>();
    ASSERT_TRUE(reintentar);
    QTest::mouseClick(reintentar, Qt::LeftButton);
    EXPECT_FALSE(wiki.cargando()) << "nothing started yet: \"Reintentar\" does nothing";
    // Starting gives the store a company to listen to again. The error is then applied by hand
    // once more, and the button is looked up afresh rather than assuming the error state kept the
    // same widget.
    wiki.start("e1");
    wiki.aplicar({}, "Sin conexión");
    reintentar = col->estadoVisible()->findChild<QPushButton *>();
    ASSERT_TRUE(reintentar);
    QTest::mouseClick(reintentar, Qt::LeftButton);
    EXPECT_TRUE(wiki.cargando()) << "\"Reintentar\" listens again to the company last started";
    EXPECT_TRUE(qobject_cast<EsqueletoListaEmp *>(col->estadoVisible()));
    // No articles and no error: the same empty list as before, but now it reads as an empty wiki
    // and not as a failure.
    wiki.aplicar({}, {});
    EXPECT_EQ(col->estadoVisible(), col->vacio());
    EXPECT_EQ(col->vacio()->titulo(), QString::fromUtf8("Wiki vacía"));
    EXPECT_EQ(col->vacio()->descripcion(), QString::fromUtf8("Documenta un proceso o política con el botón ✎."));
    wiki.aplicar(tres(), {});
    EXPECT_EQ(col->estadoVisible(), col->lista());
    EXPECT_EQ(col->modelo()->rowCount(), 3);
    EXPECT_EQ(vista->subtitulo()->text(), QString::fromUtf8("3 artículos"));
    // The three articles are still in the store, so the empty state must now blame the filter: its
    // title changes from "Wiki vacía" to the filter's own, and the subtitle counts what is shown,
    // 0, not what is stored, 3.
    vista->busqueda()->setText(QString::fromUtf8("nada así"));
    EXPECT_EQ(col->estadoVisible(), col->vacio());
    EXPECT_EQ(col->vacio()->titulo(), QString::fromUtf8("Sin artículos con ese filtro"));
    EXPECT_EQ(vista->subtitulo()->text(), QString::fromUtf8("0 artículos"));
    vista->busqueda()->clear();

    // Only an order: no chips, the outline symbol, "Limpiar filtros" off.
    m().setOrden(OrdenesEmp::OrdenWiki::alfabetico);
    EXPECT_FALSE(col->barraChips()->isVisible());
    // The same menu is filled twice in this test. `accion` returns the first match, so the later
    // check that "Limpiar filtros" is enabled holds only if `filtros` replaces or updates the old
    // entries instead of adding new ones after them.
    QMenu menu;
    vista->menus()->filtros(menu);
    EXPECT_FALSE(accion(menu, "Limpiar filtros")->isEnabled());
    // A type and a visibility filter: two chips; each clears its own.
    m().setFiltroTipo("manual");
    m().setFiltroVis("restringidas");
    EXPECT_TRUE(col->barraChips()->isVisible());
    ASSERT_EQ(col->chips().size(), 2);
    // The two filters are combined: a3 is the one manual but is open to all, and a2 is the one
    // restricted article but is a policy, so no row passes both.
    EXPECT_EQ(col->modelo()->rowCount(), 0);
    vista->menus()->filtros(menu);
    EXPECT_TRUE(accion(menu, "Limpiar filtros")->isEnabled());
    // The type's chip comes first and the visibility's second. After the first click the chips are
    // read again from the column, because a cleared filter takes its chip away and the visibility
    // chip moves to index 0.
    auto *chipTipo = qobject_cast<ChipFiltroEmp *>(col->chips().at(0));
    ASSERT_TRUE(chipTipo);
    EXPECT_EQ(chipTipo->pastilla()->texto(), "Manual");
    QTest::mouseClick(chipTipo->pastilla(), Qt::LeftButton);
    EXPECT_EQ(m().filtroTipo(), "todos");
    EXPECT_EQ(m().filtroVis(), "restringidas");
    ASSERT_EQ(col->chips().size(), 1);
    QTest::mouseClick(qobject_cast<ChipFiltroEmp *>(col->chips().at(0))->pastilla(), Qt::LeftButton);
    EXPECT_FALSE(col->barraChips()->isVisible());
    EXPECT_EQ(m().orden(), OrdenesEmp::OrdenWiki::alfabetico) << "the order stays";
    capturarPng(vista.get(), "wiki_lista");
}

// Runs as a plain member, so that the buttons depend on who wrote the article as well as on how
// many rows are selected. The bar, the detail and the command area are checked together after each
// change of selection.
TEST_F(PantallaWiki, LaBarraSigueALaSeleccion)
{
    wiki.aplicar(tres(), {});
    crear(false);
    QToolButton *editar = vista->boton("emp.wiki.editar");
    QToolButton *versiones = vista->boton("emp.wiki.versiones");
    QToolButton *eliminar = vista->boton("emp.wiki.eliminar");
    EXPECT_FALSE(editar->isEnabled());
    EXPECT_FALSE(eliminar->isEnabled());
    EXPECT_EQ(eliminar->toolTip(), "Solo su autor o un administrador puede eliminarlo");
    EXPECT_EQ(vista->detalle(), nullptr);
    EXPECT_TRUE(vista->marcador()->isVisible());
    // `eliminar` is tested for being set, not called: the command area carries a delete command
    // just in the cases where the bar's delete button is enabled.
    EXPECT_FALSE(vista->comandos()->eliminar);

    clicFila(0);   // her own, with versions
    EXPECT_EQ(m().seleccion(), QSet<QString>({"a1"}));
    ASSERT_TRUE(vista->detalle());
    EXPECT_EQ(vista->detalle()->titulo()->text(), "Horario de verano");
    EXPECT_TRUE(editar->isEnabled());
    EXPECT_TRUE(versiones->isEnabled());
    EXPECT_EQ(versiones->toolTip(), "Historial de versiones (2)");
    EXPECT_TRUE(eliminar->isEnabled());
    EXPECT_EQ(eliminar->toolTip(), QString::fromUtf8("Eliminar el artículo abierto"));
    ASSERT_TRUE(vista->comandos()->eliminar);
    EXPECT_EQ(vista->comandos()->tituloNuevo, QString::fromUtf8("Nuevo artículo"));
    capturarPng(vista.get(), "wiki_seleccion");
    // The icon is rendered to pixels before the switch, since comparing images is what shows that
    // it was really redrawn in another colour. Events are processed after the switch so that the
    // change has reached the widgets.
    const QImage claro = vista->boton("emp.wiki.nuevo")->icon().pixmap(18).toImage();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QApplication::processEvents();
    EXPECT_NE(vista->boton("emp.wiki.nuevo")->icon().pixmap(18).toImage(), claro) << "the bar's symbols follow the appearance";
    capturarPng(vista.get(), "wiki_seleccion_oscuro");
    // Back to light before going on, so that the remaining steps do not run in the dark
    // appearance.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    clicFila(1);   // another's article, no versions (her department's is hidden from her)
    EXPECT_TRUE(editar->isEnabled());
    EXPECT_FALSE(versiones->isEnabled());
    EXPECT_EQ(versiones->toolTip(), "Historial de versiones (0)");
    EXPECT_FALSE(eliminar->isEnabled()) << "not hers, not an administrator";
    EXPECT_FALSE(vista->comandos()->eliminar);

    // Adds a1 to the selected a3. Editing and versions need exactly one article, and deletion is
    // off too, although a1 alone would allow it.
    clicFila(0, Qt::ControlModifier);
    EXPECT_EQ(m().seleccion().size(), 2);
    EXPECT_FALSE(editar->isEnabled());
    EXPECT_FALSE(versiones->isEnabled());
    EXPECT_FALSE(eliminar->isEnabled());
    EXPECT_EQ(vista->detalle(), nullptr) << "two rows: the placeholder";
    // The point lies inside a selected row, so the missing menu is due to the size of the
    // selection and not to a miss.
    const QRect r = lista()->visualRect(vista->columna()->modelo()->index(0));
    EXPECT_EQ(vista->columna()->menuEn(r.center()), nullptr) << "several rows: no menu";

    // The edit button opens the editor on the article.
    clicFila(0);
    QTest::mouseClick(editar, Qt::LeftButton);
    ASSERT_TRUE(vista->editor());
    EXPECT_EQ(vista->editor()->encabezado()->text(), QString::fromUtf8("Editar artículo"));
    // Cancelling clears the module's `editando`; the events are run first so that the closing has
    // finished when it is read.
    QTest::mouseClick(vista->editor()->botonCancelar(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(m().editando());
}

TEST_F(PantallaWiki, MenusDeArticuloYCopiar)
{
    wiki.aplicar(tres(), {});
    crear(false);
    auto *col = vista->columna();
    // `menuEn` hands over a new menu, which the caller must delete, hence the unique_ptr. It takes
    // a point in the viewport, so a row is addressed by the centre of its rectangle.
    const auto menuDe = [&](int fila) {
        return std::unique_ptr<QMenu>(col->menuEn(lista()->visualRect(col->modelo()->index(fila)).center()));
    };
    auto propio = menuDe(0);
    ASSERT_TRUE(propio);
    EXPECT_EQ(textos(*propio), QStringList({"Editar", "Historial de versiones (2)", QString::fromUtf8("Copiar título"),
                                            "Copiar contenido", "-", "Eliminar"}));
    // Row 1 is a3, which has no versions, so the history entry is absent here rather than shown
    // with a zero, while the bar's tooltip does say "(0)".
    auto ajeno = menuDe(1);
    ASSERT_TRUE(ajeno);
    EXPECT_EQ(textos(*ajeno), QStringList({"Editar", QString::fromUtf8("Copiar título"), "Copiar contenido"}))
        << "neither the separator nor Eliminar for another's article";
    // Five pixels above the bottom of the viewport, well below the two rows a member sees, so the
    // point belongs to no article and the menu offers just a new one.
    auto fuera = std::unique_ptr<QMenu>(col->menuEn(QPoint(5, lista()->viewport()->height() - 5)));
    ASSERT_TRUE(fuera);
    EXPECT_EQ(textos(*fuera), QStringList({QString::fromUtf8("Nuevo artículo…")}));
    accion(*fuera, QString::fromUtf8("Nuevo artículo…"))->trigger();
    EXPECT_TRUE(m().nuevoArticulo());
    ASSERT_TRUE(vista->editor());
    EXPECT_EQ(vista->editor()->encabezado()->text(), QString::fromUtf8("Nuevo artículo"));
    // Closes the editor, so that the entries triggered next act on a screen with nothing open.
    m().cancelar();

    // Puts other text on the clipboard first, so that an entry that copied nothing could not pass
    // thanks to what was there before.
    QApplication::clipboard()->setText("otra cosa");
    // `propio` was opened before the other two menus and still acts on a1: the entries keep the
    // article they were built for. The content is copied as stored, with its "#" and "*" marks,
    // not as the detail displays it.
    accion(*propio, "Copiar contenido")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "# Horario\n- Lunes *8:00*") << "markup unchanged";
    accion(*propio, QString::fromUtf8("Copiar título"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Horario de verano");
    accion(*propio, "Historial de versiones (2)")->trigger();
    ASSERT_TRUE(vista->historial());
    // The history is closed before deletion is asked for, so the confirmation is the one thing
    // open at the end.
    m().cerrarVersiones();
    accion(*propio, "Eliminar")->trigger();
    ASSERT_TRUE(vista->confirmacion());
    EXPECT_EQ(vista->confirmacion()->text(), QString::fromUtf8("¿Eliminar “Horario de verano”?"));
    EXPECT_EQ(vista->confirmacion()->informativeText(), "Se borra para toda la empresa. No se puede deshacer.");
}

// A row slid sideways: to the right it opens in the editor, to the left its trailing actions open
// beside it ("Eliminar" only for its author or an administrator, then "Copiar", its content as
// stored); a short slide does nothing.
TEST_F(PantallaWiki, DeslizarUnaFila)
{
    wiki.aplicar(tres(), {});
    const QStringList ambas = {"Eliminar", "Copiar"}, copiar = {"Copiar"};
    // Both roles run in one test over the same store; `crear` replaces the view on the second
    // pass.
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "administrator" : "member");
        crear(admin);
        auto *col = vista->columna();
        // A positive `dx` slides right and a negative one left. An empty `menu` means that none
        // may open, and `edita` whether the editor must. A slide of 150 counts in full and one of
        // 90 does not, so the threshold lies between them; the table pins it no closer.
        const struct {
            const char *id;
            double dx;
            bool edita;
            QStringList menu;
        } casos[] = {
            {"a1", 150, true, {}},
            {"a3", 150, true, {}},
            {"a1", -150, false, ambas},
            {"a3", -150, false, admin ? ambas : copiar},
            {"a1", 90, false, {}},
            {"a1", -90, false, {}},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.id) + " " + std::to_string(int(c.dx)));
            // The row is looked up by id in each pass because an administrator also sees a2, so a3
            // need not be in the same row for both roles.
            const int fila = col->modelo()->filaDe(c.id);
            ASSERT_GE(fila, 0);
            deslizarFila(*lista(), fila, c.dx);
            EXPECT_EQ(vista->editor() != nullptr, c.edita);
            if (c.edita) {
                ASSERT_TRUE(m().editando());
                EXPECT_EQ(m().editando()->id, c.id);
                // The next case checks whether an editor exists, so one left open here would be
                // taken for its result.
                m().cancelar();
                QApplication::processEvents();
            }
            // An entry's trigger closes the menu, which deletes itself.
            QPointer<QMenu> menu = col->deslizar()->menu();
            // For a1 at 150 the expected list is empty, so a right slide must leave no menu
            // either; the case ends there. The same holds for both short slides.
            ASSERT_EQ(menu != nullptr, !c.menu.isEmpty());
            if (!menu)
                continue;
            EXPECT_EQ(textos(*menu), c.menu);
            // One entry is tried per menu, since triggering it closes the menu. The a3 cases take
            // "Copiar", which both roles have, and the a1 case takes "Eliminar", which its author
            // has without being an administrator.
            if (QString::fromLatin1(c.id) == "a3") {
                QApplication::clipboard()->setText("otra cosa");
                accion(*menu, "Copiar")->trigger();
                EXPECT_EQ(QApplication::clipboard()->text(), "Abrir la caja");
            } else {
                capturarPng(menu, "wiki_deslizar_acciones");
                accion(*menu, "Eliminar")->trigger();
                ASSERT_TRUE(vista->confirmacion());
                EXPECT_EQ(vista->confirmacion()->text(), QString::fromUtf8("¿Eliminar “Horario de verano”?"));
                m().cerrarConfirmacion();
                QApplication::processEvents();
            }
            // The QPointer is already null if the trigger made the menu delete itself. Otherwise
            // it is closed here, so that the next slide starts with none open.
            if (menu)
                menu->close();
            QApplication::processEvents();
        }
    }
}

// Covers both answers of the confirmation, and both ways to reach it: the bar's button the first
// time, the Delete key the second.
TEST_F(PantallaWiki, BorrarDesdeLaConfirmacion)
{
    wiki.aplicar(tres(), {});
    crear(false);
    clicFila(0);
    QTest::mouseClick(vista->boton("emp.wiki.eliminar"), Qt::LeftButton);
    QMessageBox *caja = vista->confirmacion();
    ASSERT_TRUE(caja);
    auto *si = caja->findChild<QPushButton *>("emp.wiki.confirmarBorrado.eliminar");
    ASSERT_TRUE(si);
    QTest::mouseClick(si, Qt::LeftButton);
    QApplication::processEvents();
    // The module drops the article from its selection at once, and the detail closes with it. The
    // list itself still shows a1 in row 0, because the store has not been given a new list; the
    // second half of the test relies on that to select it again.
    EXPECT_TRUE(m().seleccion().isEmpty()) << "out of the selection before the store says so";
    EXPECT_FALSE(m().confirmarBorrado());
    EXPECT_EQ(vista->detalle(), nullptr);
    EXPECT_TRUE(vista->marcador()->isVisible());
    // "Cancelar" only closes it.
    clicFila(0);
    // The key is sent as from the keyboard, so the window must be active and the list focused
    // first. The wait is an ASSERT because without an active window the rest of the test would say
    // nothing about the key.
    vista->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(vista.get()));
    lista()->setFocus();
    QTest::keyClick(lista(), Qt::Key_Delete);
    ASSERT_TRUE(vista->confirmacion());
    // The box must be read again: the first one was answered and closed above, so the old pointer
    // may no longer be valid.
    caja = vista->confirmacion();
    auto *no = caja->findChild<QPushButton *>("emp.wiki.confirmarBorrado.cancelar");
    ASSERT_TRUE(no);
    QTest::mouseClick(no, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(m().confirmarBorrado());
    EXPECT_EQ(m().seleccion(), QSet<QString>({"a1"}));
}

// What another member wrote never widens the detail: a title of one long word, a long link in the
// content, a long attachment name and a long version title all fit a narrow column.
TEST_F(PantallaWiki, LoLargoCabeEnElDetalle)
{
    // A run of one letter offers no place to break between words, so a label that wraps only at
    // spaces would ask for the width of the whole run.
    const QString largo(240, QLatin1Char('w'));
    const auto s = [](const QString &q) { return q.toStdString(); };
    const Value versiones = Value::array({Value::map({{"titulo", s(largo)}, {"contenido", ""}, {"tipo", "aviso"},
                                                      {"porNombre", s(largo)}, {"porUid", "ana"}})});
    const ArticuloWiki a = articulo(
        "l1", Value::map({{"titulo", s(largo)}, {"contenido", s("# " + largo + "\nVer https://norte.example/" + largo)},
                          {"tipo", "aviso"}, {"autorUid", "ana"}, {"autor", s(largo)}, {"versiones", versiones},
                          {"adjuntos", Value::array({Value::map({{"tipo", "archivo"}, {"url", "https://a.test/o/x.pdf"},
                                                                 {"nombre", s(largo + ".pdf")}})})}}));
    // The detail is built on its own, without module or window around it, so its width is exactly
    // the 360 given below.
    DetalleArticuloView d(a, &dir);
    d.resize(360, 600);
    d.show();
    QApplication::processEvents();
    // The versions start collapsed; they are opened so that the long version title and name take
    // part in the layout being measured.
    QTest::mouseClick(d.botonVersiones(), Qt::LeftButton);
    girar(30);
    auto *scroll = d.findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // A child that refused to shrink would make the scrolled content wider than its viewport, even
    // though the outer window keeps its 360.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << "the content no wider than the column";
    EXPECT_LE(d.titulo()->width(), d.width()) << "the title";
    // Checked apart from the real width: a hint that grew with the text would let one article push
    // the containers around it wider, which a window resized by hand does not show.
    EXPECT_LE(d.sizeHint().width(), 600);
    capturarPng(&d, "wiki_detalle_largo");
}

// Builds the detail directly from articles, one variant for each case: everything present, a
// malformed link, a restricted article with no body, and one without an author.
TEST_F(PantallaWiki, DetalleDelArticulo)
{
    const QList<ArticuloWiki> l = tres();
    DetalleArticuloView conTodo(l.at(0), &dir);
    EXPECT_EQ(conTodo.chips(), QStringList({"Aviso"}));
    // Just the start is compared, as what follows is the date, which depends on when the test
    // runs.
    EXPECT_TRUE(conTodo.lineaAutor().startsWith(QString::fromUtf8("Por Yo Mismo · actualizado "))) << conTodo.lineaAutor().toStdString();
    ASSERT_TRUE(conTodo.contenido());
    EXPECT_EQ(conTodo.adjuntos().size(), 1);
    ASSERT_TRUE(conTodo.botonVersiones());
    EXPECT_EQ(conTodo.botonVersiones()->text(), "Historial de versiones (2)");
    conTodo.resize(700, 600);
    conTodo.show();
    QApplication::processEvents();
    EXPECT_FALSE(conTodo.filasVersiones()->isVisible()) << "collapsed at first";
    QTest::mouseClick(conTodo.botonVersiones(), Qt::LeftButton);
    EXPECT_TRUE(conTodo.filasVersiones()->isVisible());
    // Each text is the title, a line break, then the author and the date joined by " · ". This
    // version has an empty name and a uid the directory does not know, so the name falls back to
    // "Sin nombre", and without a date the " · " goes too.
    EXPECT_EQ(conTodo.textosVersiones().at(0), QString::fromUtf8("Horario medio\nSin nombre")) << "newest first; no name, no date";
    EXPECT_TRUE(conTodo.textosVersiones().at(1).startsWith(QString::fromUtf8("Horario viejo\nAna · ")));
    capturarPng(&conTodo, "wiki_detalle");
    // The whole row opens it: a click on it, outside its button, hands the link to the link filter.
    {
        QStringList enlaces;
        auto &ae = FilaAdjuntoEmp::abridorEnlace();
        // `abridorEnlace` returns a reference to a function shared by all rows. The replacement
        // captures `enlaces` by reference, so the original must be put back before this block
        // ends; otherwise the next link opened would write to a list that no longer exists.
        const auto original = ae;
        ae = [&](const QString &url) { enlaces << url; };
        FilaAdjuntoEmp *fila = conTodo.adjuntos().front();
        EXPECT_EQ(fila->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(fila, Qt::LeftButton, {}, QPoint(fila->width() / 2, fila->height() / 2));
        ae = original;
        EXPECT_EQ(enlaces, QStringList({"https://ejemplo.test/x"}));
    }
    // A link's menu offers the one share menu first; its "Copiar" copies the address.
    QMenu *menu = conTodo.adjuntos().front()->menu();
    ASSERT_EQ(menu->actions().front()->text(), "Compartir");
    QMenu *compartir = menu->actions().front()->menu();
    ASSERT_TRUE(compartir);
    QAction *copiar = accion(*compartir, "Copiar");
    ASSERT_TRUE(copiar) << textos(*compartir).join(", ").toStdString();
    QApplication::clipboard()->clear();
    copiar->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "https://ejemplo.test/x");
    // A copy of a1 that differs in its link's address alone. The menu then falls back to "Abrir"
    // and "Copiar enlace", without the share submenu.
    ArticuloWiki raro = l.at(0);
    raro.adjuntos.front().url = "no es un enlace";
    DetalleArticuloView conRaro(raro, &dir);
    EXPECT_EQ(textos(*conRaro.adjuntos().front()->menu()), QStringList({"Abrir", "Copiar enlace"})) << "no share for what reads as no URL";

    // The directory may be null here. A restricted article shows a second chip with its visibility
    // mode, while a1, open to all, had just the type's; an empty body gives the notice instead of
    // a content view, and no versions means no history button at all.
    DetalleArticuloView restringido(l.at(1), nullptr);
    EXPECT_EQ(restringido.chips(), QStringList({QString::fromUtf8("Política"), "Departamentos"}));
    ASSERT_TRUE(restringido.sinContenido());
    EXPECT_EQ(restringido.sinContenido()->text(), QString::fromUtf8("Este artículo no tiene contenido todavía."));
    EXPECT_FALSE(restringido.botonVersiones());
    EXPECT_TRUE(restringido.adjuntos().isEmpty());
    // Without an author the whole line is left empty rather than starting with "Por". The body is
    // not trimmed before it is judged: " " counts as content, where the "" of a2 did not.
    ArticuloWiki nadie = l.at(2);
    nadie.autor.clear();
    nadie.contenido = " ";
    DetalleArticuloView sinAutor(nadie, &dir);
    EXPECT_EQ(sinAutor.lineaAutor(), "");
    EXPECT_TRUE(sinAutor.contenido()) << "a single space is content";
}

TEST_F(PantallaWiki, EditorNuevoYGuardar)
{
    // Holds what the save callback receives. It is kept in an optional, so that an empty one tells
    // that saving never called back.
    struct Guardado {
        QString titulo, contenido, tipo, modo;
        QStringList valores;
        QList<AdjuntoEmp> adjuntos;
    };
    std::optional<Guardado> g;
    EntradasEditorWiki en;
    en.empresaId = "e1";
    EditarArticuloSheet hoja(
        en, nullptr,
        [&](const QString &t, const QString &c, const QString &ti, const QString &mo, const QStringList &va,
            const QList<AdjuntoEmp> &ad) { g = Guardado{t, c, ti, mo, va, ad}; },
        [] {});
    hoja.show();
    EXPECT_EQ(hoja.encabezado()->text(), QString::fromUtf8("Nuevo artículo"));
    EXPECT_EQ(hoja.tipo(), "guia");
    EXPECT_EQ(hoja.modo(), "todos");
    EXPECT_EQ(hoja.resumen()->text(), "Todos los miembros");
    EXPECT_FALSE(hoja.botonGuardar()->isEnabled());
    // A new article has no id yet, so its attachments get a provisional one: "nuevo_" and a
    // number. `mid(6)` skips the six characters of the prefix, and `toLongLong()` gives 0 for text
    // that is not a number, so the bound also rules that out.
    EXPECT_TRUE(hoja.docIdAdjuntos().startsWith("nuevo_"));
    EXPECT_GT(hoja.docIdAdjuntos().mid(6).toLongLong(), 1'700'000'000'000LL);
    // Whitespace alone does not count as a title, so saving stays off; the store refuses a blank
    // title as well.
    QTest::keyClicks(hoja.campoTitulo(), "  \t ");
    EXPECT_FALSE(hoja.botonGuardar()->isEnabled());
    hoja.campoTitulo()->setText("  Bienvenida  ");
    EXPECT_TRUE(hoja.botonGuardar()->isEnabled());

    // The format menu appends at the end.
    QMenu *formato = hoja.menuFormato()->menu();
    accion(*formato, "## Encabezado")->trigger();
    QTest::keyClicks(hoja.editor(), "Hola");
    accion(*formato, QString::fromUtf8("• Viñeta"))->trigger();
    accion(*formato, "*negrita*")->trigger();
    EXPECT_EQ(hoja.contenido(), QString::fromUtf8("## Hola\n• *texto*"));
    accion(*formato, "[nombre](enlace)")->trigger();
    EXPECT_TRUE(hoja.contenido().endsWith("*texto*[nombre](https://)"));
    // The preview, and no find bar while it shows.
    QTest::mouseClick(hoja.vistaPrevia(), Qt::LeftButton);
    EXPECT_TRUE(hoja.previa()->isVisible());
    EXPECT_FALSE(accion(*formato, QString::fromUtf8("Buscar en el texto…"))->isEnabled());
    // Leaves the preview again, since the search entry is enabled just while the text editor is
    // showing.
    QTest::mouseClick(hoja.vistaPrevia(), Qt::LeftButton);
    accion(*formato, QString::fromUtf8("Buscar en el texto…"))->trigger();
    EXPECT_TRUE(hoja.barraBuscar()->isVisible());

    // People chosen, then the mode switched: the ids stay and count.
    hoja.selectorModo()->setCurrentIndex(1);
    EXPECT_EQ(hoja.botonElegir()->text(), QString::fromUtf8("Elegir personas…"));
    EXPECT_EQ(hoja.resumen()->text(), "Todos los miembros") << "personas with nobody chosen";
    hoja.setValores({"u2", "u1"});
    EXPECT_EQ(hoja.resumen()->text(), QString::fromUtf8("Personas · 2"));
    hoja.selectorModo()->setCurrentIndex(2);
    EXPECT_EQ(hoja.resumen()->text(), QString::fromUtf8("Departamentos · 2"));
    hoja.selectorModo()->setCurrentIndex(4);
    EXPECT_FALSE(hoja.botonElegir()->isEnabled()) << "no groups";
    EXPECT_TRUE(hoja.sinGrupos()->isVisible());
    // Back to people, because the mode selected at this point is the one the save further down
    // must hand over.
    hoja.selectorModo()->setCurrentIndex(1);

    // A typed link; one file waiting (no upload here): the footer says so and the save leaves it out.
    QTest::keyClicks(hoja.adjuntos()->urlEnlace(), "  ");
    EXPECT_FALSE(hoja.adjuntos()->botonEnlace()->isEnabled());
    QTest::keyClicks(hoja.adjuntos()->urlEnlace(), "https://tandelo.test/guia");
    QTest::mouseClick(hoja.adjuntos()->botonEnlace(), Qt::LeftButton);
    ASSERT_EQ(hoja.cola().adjuntos().size(), 1);
    // No name was typed for the link, so its address serves as the name.
    EXPECT_EQ(hoja.cola().adjuntos().front().nombre, "https://tandelo.test/guia");
    EXPECT_EQ(hoja.cola().adjuntos().front().tipo, "enlace");
    EXPECT_EQ(hoja.cola().adjuntos().front().id.size(), 36);
    EXPECT_TRUE(hoja.adjuntos()->urlEnlace()->text().isEmpty());
    // Hides the fixture's `dir`, the directory store, for the rest of this test.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("acta.txt");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("acta");
    f.close();
    // After this drop the queue holds one attached link and one file still waiting. The save below
    // counts on that split: its single attachment is the link.
    EXPECT_TRUE(hoja.adjuntos()->soltar({QUrl::fromLocalFile(ruta), QUrl::fromLocalFile(ruta), QUrl("https://tandelo.test/guia")}));
    EXPECT_EQ(hoja.cola().pendientes(), 1) << "the same file once; the attached link skipped";
    EXPECT_EQ(hoja.aviso()->text(), "Falta subir 1 archivo: si guardas ahora, no se adjunta.");
    // A waiting file warns but does not block: the article can be saved, and the notice tells what
    // will be missing.
    EXPECT_TRUE(hoja.botonGuardar()->isEnabled());
    QApplication::processEvents();
    capturarPng(&hoja, "wiki_editor");

    QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(g);
    // The sheet passes the title on untrimmed; the store trims it when saving, as " Horarios "
    // becoming "Horarios" in WikiTest shows.
    EXPECT_EQ(g->titulo, "  Bienvenida  ") << "as typed";
    EXPECT_EQ(g->tipo, "guia");
    EXPECT_EQ(g->modo, "personas");
    // The sheet keeps the chosen values as a set, which has no order of its own. The callback gets
    // them in a fixed order, so the "u2", "u1" given above arrive as "u1", "u2".
    EXPECT_EQ(g->valores, QStringList({"u1", "u2"}));
    EXPECT_EQ(g->adjuntos.size(), 1) << "the file still waiting is not attached";
}

TEST_F(PantallaWiki, EditorEligePersonasEnSuSelector)
{
    EntradasEditorWiki en;
    en.empresaId = "e1";
    MiembroDirectorioEmp ana;
    ana.id = "ana";
    ana.nombre = "Ana Gil";
    en.equipo = {ana};
    en.departamentos = {"Ventas"};
    // Both callbacks are left empty because this test neither saves nor cancels.
    EditarArticuloSheet hoja(en, nullptr, {}, {});
    hoja.show();
    hoja.selectorModo()->setCurrentIndex(hoja.selectorModo()->findData("personas"));
    QTest::mouseClick(hoja.botonElegir(), Qt::LeftButton);
    auto *personas = qobject_cast<SelectorEmp *>(hoja.selector());
    ASSERT_TRUE(personas) << "the people picker opens by the button";
    ASSERT_EQ(personas->mostrados(), QStringList({"ana"}));
    // Toggling a row changes the sheet's values and summary right away; "Listo" merely closes the
    // picker.
    personas->alternar(0);
    EXPECT_EQ(hoja.valores(), QSet<QString>({"ana"}));
    EXPECT_EQ(hoja.resumen()->text(), QString::fromUtf8("Personas · 1"));
    QTest::mouseClick(personas->botonListo(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(hoja.selector(), nullptr) << "\"Listo\" closes it and keeps the choice";
    EXPECT_EQ(hoja.valores(), QSet<QString>({"ana"}));
    hoja.selectorModo()->setCurrentIndex(hoja.selectorModo()->findData("departamentos"));
    QTest::mouseClick(hoja.botonElegir(), Qt::LeftButton);
    auto *valores = qobject_cast<SelectorEmp *>(hoja.selector());
    ASSERT_TRUE(valores);
    EXPECT_EQ(valores->mostrados(), QStringList({"Ventas"}));
    // Both modes share one set of values, so "Ana" chosen as a person is still there when "Ventas"
    // is added, and the summary for departments counts 2.
    valores->alternar(0);
    EXPECT_EQ(hoja.resumen()->text(), QString::fromUtf8("Departamentos · 2")) << "every chosen value counts";
}

TEST_F(PantallaWiki, EditorRestaurandoUnaVersion)
{
    ArticuloWiki a = tres().at(0);
    // Gives the article a visibility that differs from the default, so that the checks below can
    // tell that it is kept from the article and not reset by the version loaded.
    a.visibilidadModo = "personas";
    a.visibilidadValores = {"u9"};
    EntradasEditorWiki en;
    en.original = a;
    en.empresaId = "e1";
    MiembroDirectorioEmp ana;
    ana.id = "ana";
    ana.nombre = "Ana Gil";
    en.equipo = {ana};
    en.precarga = a.versiones.back();   // the oldest: empty body, a date
    EditarArticuloSheet hoja(en, nullptr, {}, {});
    EXPECT_EQ(hoja.encabezado()->text(), QString::fromUtf8("Editar artículo"));
    EXPECT_EQ(hoja.titulo(), "Horario viejo");
    EXPECT_EQ(hoja.contenido(), "");
    EXPECT_EQ(hoja.tipo(), "aviso");
    EXPECT_EQ(hoja.modo(), "personas") << "visibility stays the article's";
    EXPECT_EQ(hoja.valores(), QSet<QString>({"u9"}));
    EXPECT_EQ(hoja.cola().adjuntos().size(), 1) << "attachments stay the article's";
    // An article that exists keeps its attachments under its own id, unlike the provisional
    // "nuevo_" one of a new article.
    EXPECT_EQ(hoja.docIdAdjuntos(), "a1");
    ASSERT_TRUE(hoja.banner());
    // The version was stored with the name "Ana", but the banner says "Ana Gil": its uid is looked
    // up in the team first. Only the start is compared, since the date follows.
    EXPECT_TRUE(hoja.banner()->text().startsWith(QString::fromUtf8("Restaurando la versión de Ana Gil · "))) << hoja.banner()->text().toStdString();
}

// Exercises the sheet alone with callbacks that record what it reports: `restaurada` keeps the
// last version handed back and `cerrado` counts the closings. Restoring writes nothing here; it
// passes the version to the caller.
TEST_F(PantallaWiki, HistorialEligeYRestaura)
{
    const ArticuloWiki a = tres().at(0);
    std::optional<VersionWiki> restaurada;
    int cerrado = 0;
    HistorialWikiSheet hoja(a, &dir, [&](const VersionWiki &v) { restaurada = v; }, [&] { ++cerrado; });
    hoja.show();
    QApplication::processEvents();
    EXPECT_EQ(hoja.lista()->count(), 2);
    EXPECT_EQ(hoja.lista()->width(), 240);
    EXPECT_TRUE(hoja.lista()->selectedItems().isEmpty());
    EXPECT_EQ(hoja.nota()->text(), "Se cargará en el editor para que la revises y guardes.");
    // Return at once restores the newest.
    QTest::keyClick(&hoja, Qt::Key_Return);
    ASSERT_TRUE(restaurada);
    EXPECT_EQ(restaurada->titulo, a.versiones.front().titulo);
    // The second (oldest): its empty body reads "Sin contenido".
    hoja.lista()->setCurrentRow(1);
    EXPECT_EQ(hoja.tituloPrevia()->text(), "Horario viejo");
    EXPECT_TRUE(hoja.vacioPrevia()->isVisible());
    EXPECT_EQ(hoja.vacioPrevia()->text(), "Sin contenido");
    QTest::mouseClick(hoja.botonRestaurar(), Qt::LeftButton);
    EXPECT_EQ(restaurada->titulo, "Horario viejo");
    QTest::mouseClick(hoja.botonCerrar(), Qt::LeftButton);
    EXPECT_EQ(cerrado, 1);
    // The chosen row is drawn on the company colour, the other on the list's own background.
    {
        // Row 1 is still the selected one from above. The painted pixels are read because a
        // selection colour can be set on the widget and still be painted over by the row's own
        // drawing.
        const QImage img = hoja.lista()->viewport()->grab().toImage();
        const QRect elegida = hoja.lista()->visualRect(hoja.lista()->model()->index(1, 0));
        const QRect otra = hoja.lista()->visualRect(hoja.lista()->model()->index(0, 0));
        const QColor marca = TaColor::marca().actual();
        // Adds up the differences of the three channels and allows less than 12, so slight
        // rounding in the painting does not fail the check: (10, 20, 30) against (12, 21, 33)
        // gives 6 and passes.
        const auto cerca = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
        };
        // The grabbed image is measured in device pixels and the row rectangles in logical ones,
        // so the point is scaled: at a ratio of 2, x = 8 is read at pixel 16.
        const qreal dpr = img.devicePixelRatio();
        EXPECT_TRUE(cerca(img.pixelColor(QPoint(8, elegida.center().y()) * dpr), marca));
        EXPECT_FALSE(cerca(img.pixelColor(QPoint(8, otra.center().y()) * dpr), marca));
    }
    capturarPng(&hoja, "wiki_historial");

    ArticuloWiki sin = a;
    sin.versiones.clear();
    // With no versions the restore callback must not run, so it fails the test if called. The
    // directory may be null here too.
    HistorialWikiSheet vacia(sin, nullptr, [&](const VersionWiki &) { FAIL(); }, [] {});
    EXPECT_FALSE(vacia.botonRestaurar()->isEnabled());
    EXPECT_EQ(vacia.nota()->text(), QString::fromUtf8("Las versiones se guardan solas al editar (últimas 20)."));
    EXPECT_EQ(vacia.vacioPrevia()->text(), "Sin versiones guardadas");
}

// Every symbol the wiki draws has a glyph (an unknown name paints a question mark).
TEST(SimbolosWiki, TodosTienenGlifo)
{
    // The names written out here are kept by hand, so a symbol newly used by the wiki's views has
    // to be added to be covered.
    QStringList simbolos = {"book.closed", "square.and.pencil", "line.3.horizontal.decrease.circle",
                            "line.3.horizontal.decrease.circle.fill", "pencil", "clock.arrow.circlepath", "trash",
                            "lock.fill", "paperclip", "doc.on.doc", "doc.on.clipboard", "textformat", "xmark.circle.fill"};
    // The keys must be spelled as `WikiTipo` knows them: an unknown type gets a default symbol, as
    // "otro" does in WikiTest, so the type meant would go unchecked.
    for (const char *t : {"guia", "politica", "procedimiento", "manual", "faq", "aviso", "recurso"})
        simbolos.append(WikiTipo::icono(t));
    for (const char *m : {"todos", "personas", "departamentos", "areas", "grupos"})
        simbolos.append(WikiVisibilidad::icono(m));
    for (const QString &s : simbolos)
        EXPECT_TRUE(TaIconos::conoce(s)) << s.toStdString();
}

// The preview of a version names its type with the type's symbol beside it, in the type's colour:
// the symbol the article row's tile shows for that type, one the icon font draws.
TEST_F(PantallaWiki, HistorialMuestraElIconoDelTipo)
{
    const ArticuloWiki a = tres().at(0);
    HistorialWikiSheet hoja(a, &dir, [](const VersionWiki &) {}, [] {});
    hoja.resize(900, 520);
    hoja.show();
    QApplication::processEvents();
    for (int fila : {0, 1}) {
        SCOPED_TRACE(fila);
        hoja.lista()->setCurrentRow(fila);
        QApplication::processEvents();
        // The expected name and symbol are taken from the version the sheet says is chosen, so the
        // check compares the preview with the selection and not with a fixed text.
        const std::optional<VersionWiki> v = hoja.version();
        ASSERT_TRUE(v);
        // Finds the label by its class alone, so it relies on the type's label being the first
        // TaEtiqueta in the sheet. It is looked up in each round because choosing another row may
        // rebuild the preview.
        auto *tipo = hoja.findChild<TaEtiqueta *>();
        ASSERT_TRUE(tipo) << "the type is a symbol with its name";
        EXPECT_TRUE(tipo->isVisible());
        EXPECT_EQ(tipo->titulo(), WikiTipo::nombre(v->tipo));
        EXPECT_EQ(tipo->simbolo(), WikiTipo::icono(v->tipo));
        EXPECT_TRUE(TaIconos::conoce(tipo->simbolo())) << tipo->simbolo().toStdString();
    }
    capturarPng(&hoja, QStringLiteral("wiki_historial_tipo"));
}
