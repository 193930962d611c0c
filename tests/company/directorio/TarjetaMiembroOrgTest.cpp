// The member card and the org chart, asserted on what they draw and do: the card's header on the
// company's gradient (and following a new colour), what others wrote drawn as written, the contact
// actions folded into "Más acciones de contacto" in a narrow card, the directory row's tooltips and
// its status pill leaving the name its room; the org chart's menu-bar commands, "Tú" in the
// exported picture and the tooltip of the count badge. Captured as PNGs.
#include "EntornoEmpresa.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/directorio/vistas/DetalleMiembroView.h"
#include "company/directorio/vistas/DirectorioVistaEmp.h"
#include "company/directorio/vistas/OrganigramaVistaEmp.h"
#include "company/directorio/vistas/HojaAsignarPuesto.h"
#include "company/directorio/vistas/LienzoOrg.h"
#include "company/directorio/vistas/ListaDirectorio.h"
#include "company/directorio/vistas/MenusDirectorio.h"
#include "company/directorio/vistas/PinturaOrg.h"
#include "platform/db/Timestamp.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using db::Value;

namespace {

// The company colour for one test, put back after it.
struct ConColorEmpresa {
    // Member initialisers run before the constructor's body, so this holds the colour as it was
    // before the test's own is set. The optional keeps "no colour" as a state that can be put
    // back.
    std::optional<quint32> antes = TaMarcaEmpresa::compartida().colorMarca();
    explicit ConColorEmpresa(quint32 argb) { TaMarcaEmpresa::compartida().setColorMarca(argb); }
    // Runs on an early return too, so a failed ASSERT in the test body does not leave its colour
    // to the tests after it.
    ~ConColorEmpresa() { TaMarcaEmpresa::compartida().setColorMarca(antes); }
};

// A member with an "&" in every text that is shown, so each control that draws one can be checked
// for swallowing it as a shortcut mark.
MiembroDirectorioEmp ana()
{
    MiembroDirectorioEmp m;
    m.id = QStringLiteral("ana");
    m.nombre = QStringLiteral("Ana & Beto");
    m.puesto = QStringLiteral("I&D");
    m.email = QStringLiteral("ana&beto@norte.mx");
    m.telefono = QStringLiteral("55 & 1234");
    return m;
}

// Hands back a shown card that the caller owns; the tests put it straight into a unique_ptr.
// Events are processed once before returning, so the layout for the given width is in place when
// geometry and visibility are read.
DetalleMiembroView *tarjeta(const MiembroDirectorioEmp &m, int ancho, std::optional<MiembroDirectorioEmp> jefe = std::nullopt)
{
    auto *f = new DetalleMiembroView(m, false, false, QStringLiteral("Norte"), jefe, {}, std::nullopt, AccionesMiembro{});
    f->resize(ancho, 760);
    f->show();
    QApplication::processEvents();
    return f;
}

// The colour at the header's leading edge, halfway down (beside the avatar).
QColor colorCabecera(DetalleMiembroView *f)
{
    auto *cab = f->findChild<QWidget *>(QStringLiteral("emp.ficha.cabecera"));
    // An invalid QColor reads as 0 in every channel, so a missing header fails the "greater by 20"
    // checks instead of crashing.
    if (!cab)
        return {};
    // Grabbing renders the header itself into a pixmap, so nothing else on the screen can get into
    // the sample.
    const QImage img = cab->grab().toImage();
    return img.pixelColor(5, img.height() / 2);
}

} // namespace

TEST(TarjetaMiembro, LaCabeceraLlevaElColorDeLaEmpresaYLoSigue)
{
    // Declared before the card, so it is destroyed after it: the old colour comes back once the
    // card is gone.
    ConColorEmpresa verde(0xFF1E8E3E);
    std::unique_ptr<DetalleMiembroView> f(tarjeta(ana(), 420));
    auto *cab = f->findChild<QWidget *>(QStringLiteral("emp.ficha.cabecera"));
    ASSERT_TRUE(cab);
    QColor c = colorCabecera(f.get());
    // A margin over both other channels tells a green header from a grey or white one, where the
    // three are nearly equal. The colour set is red 30, green 142, blue 62.
    EXPECT_GT(c.green(), c.blue() + 20) << "a green company's header is green: " << c.name().toStdString();
    EXPECT_GT(c.green(), c.red() + 20) << c.name().toStdString();
    // The company's card gradient itself, at that point.
    QImage ref(cab->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted on it.
    ref.fill(Qt::transparent);
    {
        QPainter p(&ref);
        const QRectF r(ref.rect());
        // The gradient runs corner to corner over a picture of the header's own size, so the same
        // point in both pictures falls at the same place along it.
        p.fillRect(r, TaGradiente::lineal(TaGradiente::paradasCard(), r.topLeft(), r.bottomRight()));
    }
    const QColor esperado = ref.pixelColor(5, ref.height() / 2);
    // The three channel differences are added up: 3 in each channel gives 9 and still passes, 4 in
    // each gives 12 and fails. That leaves room for rounding but not for another gradient.
    EXPECT_LE(std::abs(c.red() - esperado.red()) + std::abs(c.green() - esperado.green()) + std::abs(c.blue() - esperado.blue()), 9)
        << c.name().toStdString() << " vs " << esperado.name().toStdString();
    capturarPng(f.get(), "ficha-cabecera-verde");
    // A new company colour repaints the card already shown.
    TaMarcaEmpresa::compartida().setColorMarca(0xFFC0392B);
    QApplication::processEvents();
    c = colorCabecera(f.get());
    EXPECT_GT(c.red(), c.green() + 20) << "the header follows the new colour: " << c.name().toStdString();
    EXPECT_GT(c.red(), c.blue() + 20) << c.name().toStdString();
    capturarPng(f.get(), "ficha-cabecera-roja");
}

TEST(TarjetaMiembro, LoQueOtrosEscribenSeDibujaTalCual)
{
    MiembroDirectorioEmp m = ana();
    // Adds markup to the ampersand. A label that took this for rich text would show "Beto" in bold
    // and lose the tags.
    m.nombre = QStringLiteral("Ana & <b>Beto</b>");
    MiembroDirectorioEmp jefe;
    jefe.id = QStringLiteral("jefe");
    jefe.nombre = QStringLiteral("Ana & Beto");
    std::unique_ptr<DetalleMiembroView> f(tarjeta(m, 520, jefe));
    // The header's name and position: every character, the markup drawn, not read.
    auto *nombre = f->findChild<QLabel *>(QStringLiteral("emp.ficha.nombre"));
    ASSERT_TRUE(nombre);
    EXPECT_EQ(nombre->text(), m.nombre);
    // text() returns the string as it was set even when the label renders it as rich text, so the
    // check above cannot tell the two apart. The width can: a label that reads the tags lays out
    // fewer characters and asks for less room than the raw string.
    EXPECT_GE(nombre->sizeHint().width(), nombre->fontMetrics().horizontalAdvance(m.nombre))
        << "the tags take their room: they are drawn";
    auto *cargo = f->findChild<QLabel *>(QStringLiteral("emp.ficha.cargo"));
    ASSERT_TRUE(cargo);
    EXPECT_EQ(cargo->text(), "I&D");
    // The links: "&" drawn, never a shortcut.
    const struct {
        const char *id;
        const char *texto;
    } enlaces[] = {
        {"emp.ficha.correoFila", "ana&&beto@norte.mx"},
        {"emp.ficha.telefonoFila", "55 && 1234"},
        {"emp.ficha.jefe", "Ana && Beto"},
    };
    for (const auto &e : enlaces) {
        QAbstractButton *b = f->boton(QString::fromLatin1(e.id));
        ASSERT_TRUE(b) << e.id;
        EXPECT_EQ(b->text(), QString::fromUtf8(e.texto)) << e.id;
        // A doubled "&" gives an empty key sequence, so this also catches a single one left
        // anywhere in the text.
        EXPECT_TRUE(QKeySequence::mnemonic(b->text()).isEmpty()) << e.id;
    }
    capturarPng(f.get(), "ficha-ampersand");
}

TEST(TarjetaMiembro, EstrechaPliegaCompartirYCopiarEnUnMenu)
{
    // 380 is the org chart's side panel.
    std::unique_ptr<DetalleMiembroView> f(tarjeta(ana(), 380));
    QAbstractButton *mas = f->boton(QStringLiteral("emp.ficha.mas"));
    ASSERT_TRUE(mas) << "the narrow row's menu";
    EXPECT_TRUE(mas->isVisible());
    EXPECT_EQ(mas->accessibleName(), QString::fromUtf8("Más acciones de contacto"));
    EXPECT_EQ(mas->toolTip(), "Compartir la ficha o copiar los datos");
    // The cast's result is used only when the button has a text; with an empty text the first half
    // already settles it.
    EXPECT_TRUE(mas->text().isEmpty() || qobject_cast<QToolButton *>(mas)->toolButtonStyle() == Qt::ToolButtonIconOnly);
    for (const char *id : {"emp.ficha.correo", "emp.ficha.llamar"})
        EXPECT_TRUE(f->boton(QString::fromLatin1(id))->isVisible()) << id;
    for (const char *id : {"emp.ficha.compartir", "emp.ficha.copiar"})
        EXPECT_FALSE(f->boton(QString::fromLatin1(id))->isVisible()) << id << " goes into the menu";
    QWidget *fila = f->findChild<QWidget *>(QStringLiteral("emp.ficha.rapidas"));
    ASSERT_TRUE(fila);
    // Measured against the viewport, not the card, because the viewport is the width the content
    // can show without scrolling sideways.
    EXPECT_LE(fila->width(), f->viewport()->width()) << "the row fits the card";
    EXPECT_LE(mas->geometry().right(), fila->width());
    QMenu *menu = qobject_cast<QToolButton *>(mas)->menu();
    ASSERT_TRUE(menu);
    QStringList entradas;
    // The order is part of the check: the entries are later taken by position, 0 for sharing and 1
    // for copying.
    for (QAction *a : menu->actions())
        entradas << a->text();
    EXPECT_EQ(entradas, (QStringList{"Compartir ficha", "Copiar"}));
    EXPECT_TRUE(menu->actions().at(0)->menu()) << "sharing opens the share menu";
    capturarPng(f.get(), "ficha-estrecha");
    // Emptied first, so that text left by an earlier copy cannot make the comparison pass.
    QGuiApplication::clipboard()->clear();
    menu->actions().at(1)->trigger();
    // The menu's copy must give the same text as the card's own formatter does for an equal member
    // built anew.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), DetalleMiembroView::textoFicha(ana()));

    // Wide again: the four buttons in one row, no menu.
    f->resize(900, 760);
    QApplication::processEvents();
    EXPECT_FALSE(mas->isVisible());
    for (const char *id : {"emp.ficha.correo", "emp.ficha.llamar", "emp.ficha.compartir", "emp.ficha.copiar"})
        EXPECT_TRUE(f->boton(QString::fromLatin1(id))->isVisible()) << id;
    capturarPng(f.get(), "ficha-ancha");
}

TEST(FilaDirectorio, LaPastillaDeEstadoNoCortaElNombreNiSusMarcas)
{
    // Loads the row with all that competes for its width: a long name, a level, the
    // administrator's role, being online and a status.
    MiembroDirectorioEmp m;
    m.id = QStringLiteral("u");
    m.nombre = QStringLiteral("Maximiliana Ernestina de los Santos Villalobos");
    m.rol = QStringLiteral("admin");
    m.nivel = 1;
    m.online = true;
    m.estadoTexto = QStringLiteral("capacitacion");
    // One instant serves the whole test, so the status, which ends an hour later, is current in
    // every measurement.
    const QDateTime ahora = QDateTime::currentDateTime();
    m.estadoHasta = ahora.addSecs(3600);
    // Without a status every pill rectangle would be empty and the loop's check on it would be
    // skipped at each width.
    ASSERT_FALSE(DelegadoMiembroDir::textoEstado(m, ahora).isEmpty()) << "the fixture carries a status";
    // From a wide row down to one that holds no pill.
    for (int ancho : {900, 520, 420, 380, 340, 300, 260, 220}) {
        const GeometriaFilaDir g = DelegadoMiembroDir::geometria(QRect(0, 0, ancho, 52), m, true, ahora);
        SCOPED_TRACE(ancho);
        // Grows to cover the name, its marks and the star, so its right edge is the furthest any
        // of them reaches. A null rectangle, such as an element that is not there, leaves the
        // union unchanged.
        QRectF fin = g.nombre;
        for (const QRectF &r : g.marcas)
            fin = fin.united(r);
        fin = fin.united(g.estrella);
        ASSERT_EQ(g.marcasTexto, (QStringList{"N1", "Tú"}));
        EXPECT_FALSE(g.nombreTexto.isEmpty());
        // Narrow rows may drop the pill, and then there is nothing to keep clear of. The check
        // after the loop makes sure that at least the 900 row has one.
        if (!g.estado.isEmpty()) {
            EXPECT_LT(fin.right(), g.estado.left()) << "the name and its marks end before the status pill";
        }
        EXPECT_LT(fin.right(), g.badge.left()) << "and before the state badge";
        EXPECT_LE(g.nombre.right(), g.derecha);
    }
    EXPECT_FALSE(DelegadoMiembroDir::geometria(QRect(0, 0, 900, 52), m, true, ahora).estado.isEmpty()) << "a wide row shows it";
}

// A name and a position of a usual length stay whole: the status pill takes its room only where
// they fit beside it, else shows its emoji alone, else goes; its hover tells the whole status.
TEST(FilaDirectorio, LaPastillaDeEstadoDejaEnteroElNombreYElPuesto)
{
    // Neither an administrator nor online, and with no level, so here the pill competes with just
    // the name and the position.
    MiembroDirectorioEmp m;
    m.id = QStringLiteral("b");
    m.nombre = QStringLiteral("Bruno Díaz");
    m.puesto = QStringLiteral("Supervisor de cajas del turno de tarde");
    m.estadoTexto = QStringLiteral("capacitacion");
    const QDateTime ahora = QDateTime::currentDateTime();
    m.estadoHasta = ahora.addSecs(3600);
    const QString estado = DelegadoMiembroDir::textoEstado(m, ahora);
    ASSERT_FALSE(estado.isEmpty());
    const std::optional<TaEstado> e = m.estadoEnCurso(ahora);
    // The emoji must exist: were it empty, the short form of the pill could not be told from an
    // empty text in the loop.
    ASSERT_TRUE(e && !e->emoji.isEmpty());
    // The position is measured here apart from the row's own geometry. The figure holds only while
    // this is the font the row draws the position with.
    QFont fp = taFuente(TaEstilo::leyenda2);
    fp.setWeight(QFont::Medium);
    const int anchoPuesto = QFontMetrics(fp).horizontalAdvance(m.puesto);
    bool completa = false, emoji = false, ninguna = false;
    // 36 widths, from 900 down to 200 in steps of 20, so that the three forms of the pill each
    // come up without fixing the exact widths where one gives way to the next.
    for (int ancho = 900; ancho >= 200; ancho -= 20) {
        SCOPED_TRACE(ancho);
        const GeometriaFilaDir g = DelegadoMiembroDir::geometria(QRect(0, 0, ancho, 52), m, false, ahora);
        // With no pill the name may be cut for plain lack of room, so the rules below do not apply
        // to this width.
        if (g.estado.isEmpty()) {
            ninguna = true;
            continue;
        }
        EXPECT_EQ(g.nombreTexto, m.nombre) << "the name is not cut for the pill";
        // The position starts at the name's left edge and may reach the row's right limit; that
        // span has to hold its full text.
        EXPECT_GE(g.derecha - g.nombre.left(), anchoPuesto) << "nor the position";
        // Holds the whole status even where the pill shows its emoji alone, as the hover takes its
        // text from it.
        EXPECT_EQ(g.estadoCompleto, estado);
        // The flags add up over the whole sweep: each needs only one width at which its form
        // appears.
        completa = completa || g.estadoTexto == estado;
        emoji = emoji || g.estadoTexto == e->emoji;
    }
    EXPECT_TRUE(completa && emoji && ninguna) << "whole, then its emoji, then none as the row narrows";
}

namespace {

// A company of three active members in one chain: beto reports to jefa and carla to beto. The
// session is jefa's, an administrator, so she is "Tú" in the lists and has two people under her,
// beto one and carla none.
struct DirectorioYOrganigrama : EntornoEmpresa {
    std::unique_ptr<ModeloMiEmpresa> modelo;
    // Built on the model, so it is declared after it and destroyed before it.
    std::unique_ptr<DetalleEmp> router;

    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa),
                               Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}, {"puesto", "Directora"}, {"nivel", 1}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto),
                               Value::map({{"nombre", "Beto Gil"}, {"reportaA", s(jefa)}, {"puesto", "Vendedor"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/carla", Value::map({{"nombre", "Carla Ruiz"}, {"reportaA", s(beto)}})));
        modelo = std::make_unique<ModeloMiEmpresa>(*dbJefa);
        router = std::make_unique<DetalleEmp>(*modelo);
        router->resize(1200, 760);
        router->show();
        // The session starts once the window is up, so the views are built empty and fill as the
        // data arrives, as they do in use.
        modelo->iniciar("e1", jefa, "Jefa");
        // Waits for both the role and the three members: the tests dereference
        // directorio().por(...) and open administrator commands without waiting again. A fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(esperarQue([&] { return modelo->soyAdmin() && modelo->directorio().cuantosActivos() == 3; }));
    }
    // Switches the window to the org chart and returns its view, or null if the module on show is
    // of another type, which is why callers assert the result first.
    OrganigramaVistaEmp *organigrama()
    {
        modelo->setSeccion(SeccionEmpresa::organigrama);
        girar(30);
        return qobject_cast<OrganigramaVistaEmp *>(router->modulo());
    }
    // The tooltip a pause over `donde` of `w` shows.
    static QString ayuda(QWidget *w, const QPoint &donde)
    {
        QToolTip::hideText();
        // `donde` is in the widget's own coordinates; the event also needs the global point, which
        // is where a tooltip is placed. sendEvent runs the handler before it returns, so the
        // tooltip can be read on the next line.
        QHelpEvent ev(QEvent::ToolTip, donde, w->mapToGlobal(donde));
        QApplication::sendEvent(w, &ev);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // First entry whose text matches exactly, or null; submenus are not searched.
    static QAction *accion(QMenu &m, const QString &texto)
    {
        for (QAction *a : m.actions())
            if (a->text() == texto)
                return a;
        return nullptr;
    }
};

} // namespace

TEST_F(DirectorioYOrganigrama, LasAyudasDeLaFilaYDelMenu)
{
    modelo->setSeccion(SeccionEmpresa::directorio);
    girar(50);
    auto *dir = qobject_cast<DirectorioVistaEmp *>(router->modulo());
    ASSERT_TRUE(dir);
    const int fila = dir->modeloLista()->filaDe(jefa);
    ASSERT_GE(fila, 0);
    const QModelIndex i = dir->modeloLista()->index(fila);
    // visualRect answers in viewport coordinates, the same that the tooltip event uses, so points
    // of the geometry worked out from it can be hovered as they are.
    const QRect r = dir->lista()->visualRect(i);
    const MiembroDirectorioEmp yo = *modelo->directorio().por(jefa);
    const GeometriaFilaDir g = DelegadoMiembroDir::geometria(r, yo, true, QDateTime::currentDateTime());
    // Also guards the at(1) below: the level comes first and "Tú" second.
    ASSERT_EQ(g.marcasTexto, (QStringList{"N1", "Tú"}));
    // Item views handle tooltips in their viewport's events, so the event goes there and not to
    // the list itself.
    EXPECT_EQ(ayuda(dir->lista()->viewport(), g.marcas.at(1).center().toPoint()), QString::fromUtf8("Eres tú"));
    EXPECT_EQ(ayuda(dir->lista()->viewport(), g.estrella.center().toPoint()), "Administrador");
    capturarPng(dir, "directorio-fila-tu");

    // The task entry of a member's menu says what it does; the org chart's node menu the same.
    const MiembroDirectorioEmp b = *modelo->directorio().por(beto);
    QMenu menu;
    dir->menus()->persona(menu, b);
    QAction *tarea = accion(menu, "Asignar tarea");
    ASSERT_TRUE(tarea);
    // QMenu does not show its actions' tooltips unless told to, so setting the text alone would
    // leave the hint unseen.
    EXPECT_TRUE(menu.toolTipsVisible());
    EXPECT_EQ(tarea->toolTip(), "Asignarle una tarea");
    // Changes the module on show, so the directory view is not used from here on.
    OrganigramaVistaEmp *org = organigrama();
    ASSERT_TRUE(org);
    QMenu nodo;
    org->llenarMenuNodo(nodo, b);
    ASSERT_TRUE(accion(nodo, "Asignar tarea"));
    EXPECT_TRUE(nodo.toolTipsVisible());
    EXPECT_EQ(accion(nodo, "Asignar tarea")->toolTip(), "Asignarle una tarea");
}

TEST_F(DirectorioYOrganigrama, ElOrganigramaPublicaSusComandos)
{
    OrganigramaVistaEmp *org = organigrama();
    ASSERT_TRUE(org);
    TaComandosArea *c = org->comandos();
    ASSERT_TRUE(c);
    EXPECT_EQ(TaComandosArea::enFoco(router->window()), c) << "the menu bar reaches the org chart";
    EXPECT_EQ(c->tituloNuevo, QString::fromUtf8("Asignar puesto…"));
    EXPECT_FALSE(c->tituloNuevoAlterno.has_value());
    EXPECT_FALSE(bool(c->eliminar)) << "no delete here";
    // Nobody selected: nothing opens.
    TaComandosArea::ejecutarNuevo(router->window());
    EXPECT_FALSE(org->hoja());
    org->seleccionar(beto);
    TaComandosArea::ejecutarNuevo(router->window());
    ASSERT_TRUE(qobject_cast<HojaAsignarPuesto *>(org->hoja())) << "the position sheet for the selection";
    // The sheet is closed before the search is tried, so it cannot hold on to the focus.
    org->hoja()->reject();
    girar(30);
    // Find focuses the search.
    router->activateWindow();
    // Focus is first put on the canvas, so the last check passes only if the command moved it. The
    // window is activated because focusWidget() reports the focus of the active window.
    org->lienzo()->setFocus();
    TaComandosArea::ejecutarBuscar(router->window());
    girar(30);
    EXPECT_EQ(QApplication::focusWidget(), org->busqueda());
}

TEST_F(DirectorioYOrganigrama, ElComandoDeAsignarNoEsDeUnMiembro)
{
    // A second model over beto's own connection: the fixture's is signed in as an administrator
    // and could not show what a plain member gets.
    ModeloMiEmpresa suyo(*dbBeto);
    DetalleEmp ventana(suyo);
    ventana.resize(1200, 760);
    ventana.show();
    suyo.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return suyo.directorio().cuantosActivos() == 3; }));
    suyo.setSeccion(SeccionEmpresa::organigrama);
    girar(30);
    auto *org = qobject_cast<OrganigramaVistaEmp *>(ventana.modulo());
    ASSERT_TRUE(org);
    EXPECT_FALSE(suyo.soyAdmin());
    // With carla selected, the missing role is the one thing left to stop the sheet.
    org->seleccionar(QStringLiteral("carla"));
    // Calls the command directly instead of through the window, so keyboard focus has no part in
    // the result.
    org->comandos()->nuevo();
    EXPECT_FALSE(org->hoja()) << "a member sets no position";
}

TEST_F(DirectorioYOrganigrama, LaImagenExportadaMarcaTuYLaCuentaExplicaSuNumero)
{
    OrganigramaVistaEmp *org = organigrama();
    ASSERT_TRUE(org);
    std::optional<QImage> dibujada;
    // Set before the copy is asked for, to catch the picture as it is drawn; it may come later,
    // hence the wait.
    org->alDibujar = [&](const QImage &img) { dibujada = img; };
    org->copiarImagen();
    ASSERT_TRUE(esperarQue([&] { return dibujada.has_value(); }));
    ASSERT_FALSE(dibujada->isNull());
    const DisposicionOrg &d = org->disposicion();
    // The layout is in its own units and the picture in pixels, so each point read from the
    // picture is multiplied by this scale.
    const double s = PinturaOrg::escalaImagen(d.ancho, d.alto);
    // Resolved with the canvas's own light or dark mode, so that the badge's colour is the one for
    // the theme on show.
    const EstiloOrg estilo = EstiloOrg::resolver(d, &modelo->catalogo(), org->lienzo()->oscuro());
    // Samples three units inside the left edge of the "Tú" badge, at mid height: at a scale of 2,
    // a badge starting at x = 100 is read at pixel 206. The rectangle is worked out for any node,
    // so in other people's boxes the same call reads the spot where the badge would be.
    const auto muestra = [&](const NodoLienzoOrg &n) {
        const QRectF r = PinturaOrg::rectTu(n);
        return dibujada->pixelColor(QPointF((r.left() + 3) * s, r.center().y() * s).toPoint());
    };
    const auto cerca = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12;
    };
    int vistos = 0;
    for (const NodoLienzoOrg &n : d.nodos) {
        // Areas are boxes without a person, so "Tú" does not concern them.
        if (n.esArea())
            continue;
        ++vistos;
        const QColor c = muestra(n);
        if (n.id == jefa)
            EXPECT_TRUE(cerca(c, estilo.marcaSolida)) << "my box carries \"Tú\": " << c.name().toStdString() << " vs "
                                                      << estilo.marcaSolida.name().toStdString();
        else
            EXPECT_FALSE(cerca(c, estilo.marcaSolida)) << n.id.toStdString() << " has no \"Tú\"";
    }
    // Makes sure all three people were sampled; a layout without nodes would pass the loop
    // untouched.
    EXPECT_EQ(vistos, 3);
    dibujada->save(carpetaCapturas() + QStringLiteral("/organigrama-exportado-tu.png"));

    // The count badge explains its number; the rest of the box names the person.
    QWidget *vp = org->lienzo()->viewport();
    for (const NodoLienzoOrg &n : d.nodos) {
        // Carla has nobody under her, so her box carries no count.
        if (n.esArea() || n.id == QStringLiteral("carla"))
            continue;
        const QRectF cuenta = PinturaOrg::rectCuenta(n);
        ASSERT_FALSE(cuenta.isEmpty()) << n.id.toStdString();
        // Brings the badge into view before hovering it. The view's points are worked out after
        // this, since moving the canvas changes where each one falls.
        org->lienzo()->centrarEn(cuenta.center());
        girar(30);
        // The count takes in the whole branch and not just direct reports: jefa has beto and,
        // through him, carla, which makes 2.
        const QString esperado = n.id == jefa ? QStringLiteral("2 persona(s) a cargo") : QStringLiteral("1 persona(s) a cargo");
        EXPECT_EQ(ayuda(vp, org->lienzo()->puntoDeVista(cuenta.center())), esperado) << n.id.toStdString();
        // Hovers 40 units below the box's centre, clear of the badge. The tooltip may go on after
        // " — ", so only the part before it is compared; with no such mark the whole text is.
        EXPECT_EQ(ayuda(vp, org->lienzo()->puntoDeVista(n.rect().center() + QPointF(0, 40))).section(QString::fromUtf8(" — "), 0, 0),
                  n.miembro->nombre)
            << "below the badge, the person";
    }
    capturarPng(org, "organigrama-cuenta");
}

TEST_F(DirectorioYOrganigrama, LaFilaConEstadoDejaSuSitioAlNombre)
{
    // 3'600'000 milliseconds is one hour, so the status is still running while the test does its
    // work.
    const qint64 enUnaHora = QDateTime::currentMSecsSinceEpoch() + 3'600'000;
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa),
                           Value::map({{"nombre", "Jefa Maximiliana de los Santos Villalobos"}, {"rol", "admin"}, {"nivel", 1},
                                       {"estado", "capacitacion"}, {"estadoHasta", Value(db::Timestamp::fromMillis(enUnaHora))}})));
    // The write reaches the directory through the model's own updates, so the test waits until the
    // member there has a status in force before measuring the row.
    ASSERT_TRUE(esperarQue([&] {
        const std::optional<MiembroDirectorioEmp> m = modelo->directorio().por(jefa);
        return m && m->estadoEnCurso(QDateTime::currentDateTime());
    }));
    modelo->setSeccion(SeccionEmpresa::directorio);
    girar(50);
    auto *dir = qobject_cast<DirectorioVistaEmp *>(router->modulo());
    ASSERT_TRUE(dir);
    const QModelIndex i = dir->modeloLista()->index(dir->modeloLista()->filaDe(jefa));
    const QRect r = dir->lista()->visualRect(i);
    const GeometriaFilaDir g = DelegadoMiembroDir::geometria(r, *modelo->directorio().por(jefa), true, QDateTime::currentDateTime());
    ASSERT_FALSE(g.estado.isEmpty()) << "the directory's column has room for the status";
    // U+2026 is the ellipsis. This name is too long for the column, so it is cut and the pill
    // stays, whereas a name of usual length is kept whole at the pill's expense.
    EXPECT_TRUE(g.nombreTexto.endsWith(QChar(0x2026))) << "the long name is cut: " << g.nombreTexto.toStdString();
    QRectF fin = g.nombre;
    for (const QRectF &m : g.marcas)
        fin = fin.united(m);
    fin = fin.united(g.estrella);
    EXPECT_LT(fin.right(), g.estado.left()) << "the name, its marks and the star end before the status pill";
    EXPECT_LE(g.estado.right(), r.right());
    EXPECT_EQ(ayuda(dir->lista()->viewport(), g.marcas.at(1).center().toPoint()), QString::fromUtf8("Eres tú"));
    capturarPng(dir->lista(), "directorio-fila-estado");
}

// At the window's first size (the company's detail column 644 points wide, 1180 less the sidebar
// and the content column) the directory's rows are 280 wide: "En línea" makes way for one's own
// name with its level, "Tú" and the star where that name then reads whole (the avatar's green dot
// still says so); a name too long for the row anyway is cut beside it, and "Baja" always shows.
TEST_F(DirectorioYOrganigrama, ElNombrePropioSeLeeEnteroJuntoAEnLinea)
{
    router->resize(644, 760);
    modelo->setSeccion(SeccionEmpresa::directorio);
    girar(50);
    auto *dir = qobject_cast<DirectorioVistaEmp *>(router->modulo());
    ASSERT_TRUE(dir);
    const db::Value ahora = db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()));
    // Each case gives a name, whether the row is active, and what is expected: the name uncut and
    // a pill shown. "Ana Sembrada" comes twice to set "En línea", which gives way to it, against
    // "Baja", which does not.
    const struct {
        const char *caso;
        const char *nombre;
        bool activo;   // as the row is asked for (a deactivated member's row, measured only)
        bool entero;
        bool pastilla;
    } casos[] = {
        {"un nombre corto", "Ana Paz", true, true, true},
        {"un nombre que sin la pastilla cabe", "Ana Sembrada", true, true, false},
        {"un nombre que no cabe de ningún modo", "Ana Maximiliana Villalobos", true, false, true},
        {"dada de baja", "Ana Sembrada", false, false, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa),
                               Value::map({{"nombre", c.nombre}, {"rol", "admin"}, {"puesto", "Directora"}, {"nivel", 1},
                                           {"online", true}, {"ultVez", ahora}})));
        // The same member is rewritten in every case, so the wait is for the new name; otherwise
        // the previous case's row could be measured. It works because no two cases in a row share
        // a name: the two "Ana Sembrada" have another between them.
        ASSERT_TRUE(esperarQue([&] {
            const std::optional<MiembroDirectorioEmp> m = modelo->directorio().por(jefa);
            return m && m->nombre == QString::fromUtf8(c.nombre) && m->online;
        }));
        girar(30);
        const int fila = dir->modeloLista()->filaDe(jefa);
        ASSERT_GE(fila, 0);
        const QRect r = dir->lista()->visualRect(dir->modeloLista()->index(fila));
        // The expected cuts and pills hold for this width alone, so another width stops the test
        // here rather than failing case by case.
        ASSERT_EQ(r.width(), 280) << "the list's width at the window's first size";
        MiembroDirectorioEmp yo = *modelo->directorio().por(jefa);
        // Changes the local copy only; the stored member stays active and the list on screen is
        // unaffected.
        yo.activo = c.activo;
        const GeometriaFilaDir g = DelegadoMiembroDir::geometria(r, yo, true, QDateTime::currentDateTime());
        EXPECT_EQ(g.nombreTexto == yo.nombre, c.entero) << g.nombreTexto.toStdString();
        EXPECT_EQ(!g.badge.isEmpty(), c.pastilla);
        // With no pill its text must be empty too. Otherwise it follows the active flag: "En
        // línea" for the first and third cases, "Baja" for the last.
        EXPECT_EQ(g.badgeTexto.toStdString(), !c.pastilla ? "" : c.activo ? "En línea" : "Baja");
        QRectF fin = g.nombre;
        for (const QRectF &m : g.marcas)
            fin = fin.united(m);
        fin = fin.united(g.estrella);
        EXPECT_EQ(g.marcasTexto, (QStringList{"N1", "Tú"}));
        // Without a pill the limit is 12 short of the row's last pixel: a row 280 wide starting at
        // 0 has right() = 279, so the marks must end by 267.
        EXPECT_LE(fin.right(), g.badge.isEmpty() ? r.right() - 12 : g.badge.left()) << "the marks end before the pill";
        // Captured only in the case where the pill has given way to the name.
        if (std::string(c.caso) == "un nombre que sin la pastilla cabe")
            capturarPng(dir->lista(), "directorio-nombre-propio-entero");
    }
}
