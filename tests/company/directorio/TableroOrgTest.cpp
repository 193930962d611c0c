// The org chart board driven as a user does: zoom steps and their limits, fitting to the window
// (once per new geometry), centring, a drag that pans, a click that selects, a right click that
// asks for the menu, Ctrl+wheel; the exported picture and its size cap; and the screen on a real
// embedded service: the search's panel and Esc, the person's menu for an administrator, the view
// by area, copying as text and as a picture.
#include "EntornoEmpresa.h"

#include "company/directorio/DisposicionOrg.h"
#include "company/ModeloMiEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/directorio/vistas/DetalleMiembroView.h"
#include "company/directorio/vistas/OrganigramaVistaEmp.h"
#include "company/directorio/vistas/ExportarOrg.h"
#include "company/directorio/vistas/LienzoOrg.h"
#include "company/directorio/vistas/PinturaOrg.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMemoriaColor.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

using db::Value;

namespace {

// A board of that size with one box at its top-left corner.
std::shared_ptr<const DisposicionOrg> tablero(double ancho, double alto, size_t firma = 7)
{
    auto d = std::make_shared<DisposicionOrg>();
    NodoLienzoOrg n;
    n.id = "a";
    MiembroDirectorioEmp m;
    m.id = "a";
    m.nombre = "Ana";
    n.miembro = m;
    n.x = n.y = 72;
    d->nodos = {n};
    d->m_indice.insert("a", 0);
    d->centros.insert("a", QPointF(143, 112));
    d->ancho = ancho;
    d->alto = alto;
    d->firma = firma;
    return d;
}

struct Lienzo {
    LienzoOrg l;
    Lienzo(int w, int h)
    {
        l.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l.resize(w, h);
        l.show();
        girar(10);
    }
};

} // namespace

TEST(TableroOrg, AjusteALaVentana)
{
    const struct {
        const char *caso;
        double ancho, alto;
        double zoom;
        QPointF desplazamiento;
    } casos[] = {
        {"más ancho que la ventana", 2000, 800, 0.5, {0, 0}},
        {"pequeño: nunca más grande que su tamaño", 400, 300, 1.0, {0, 0}},
        {"enorme: el mínimo, centrado", 10000, 800, 0.35, {1250, 0}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Lienzo v(1000, 700);
        ASSERT_EQ(v.l.viewport()->size(), QSize(1000, 700));
        v.l.fijarDisposicion(tablero(c.ancho, c.alto), nullptr);
        EXPECT_DOUBLE_EQ(v.l.zoom(), c.zoom) << "fitted by itself";
        v.l.escalar(2);
        v.l.ajustar();
        EXPECT_DOUBLE_EQ(v.l.zoom(), c.zoom);
        EXPECT_EQ(v.l.desplazamiento(), c.desplazamiento);
    }
    // Not on screen yet: not fitted to a size it does not have; shown, it fits to its own.
    LienzoOrg sinMedir;
    sinMedir.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sinMedir.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sinMedir.fijarDisposicion(tablero(2000, 800), nullptr);
    EXPECT_DOUBLE_EQ(sinMedir.zoom(), 1.0);
    sinMedir.resize(1000, 700);
    sinMedir.show();
    EXPECT_DOUBLE_EQ(sinMedir.zoom(), 0.5);
    // A width of 1 or less counts as not measured: steps, fitting and centring do nothing.
    Lienzo angosto(1000, 700);
    angosto.l.setFixedWidth(1);
    girar(5);
    ASSERT_LE(angosto.l.viewport()->width(), 1);
    angosto.l.fijarDisposicion(tablero(2000, 800), nullptr);
    angosto.l.escalar(1.25);
    angosto.l.ajustar();
    angosto.l.centrarEn(QPointF(900, 500));
    EXPECT_DOUBLE_EQ(angosto.l.zoom(), 1.0);
    EXPECT_EQ(angosto.l.desplazamiento(), QPointF(0, 0));
}

TEST(TableroOrg, PasosDeZoomYSusLimites)
{
    const struct {
        double factor;
        QList<int> porcentajes;
    } casos[] = {
        {1.25, {125, 156, 195, 240, 240}},
        {0.8, {80, 64, 51, 40, 35, 35}},
    };
    for (const auto &c : casos) {
        Lienzo v(800, 600);
        v.l.fijarDisposicion(tablero(400, 300), nullptr);
        ASSERT_DOUBLE_EQ(v.l.zoom(), 1.0);
        QList<int> vistos;
        for (int i = 0; i < c.porcentajes.size(); ++i) {
            v.l.escalar(c.factor);
            vistos << int(v.l.zoom() * 100);
        }
        EXPECT_EQ(vistos, c.porcentajes);
    }
    // A pinch goes from the zoom at rest, within the same limits.
    Lienzo v(800, 600);
    v.l.fijarDisposicion(tablero(400, 300), nullptr);
    v.l.pellizcar(3);
    EXPECT_DOUBLE_EQ(v.l.zoom(), 2.4);
    v.l.pellizcar(1.5);
    v.l.terminarPellizco();
    v.l.pellizcar(2);
    EXPECT_DOUBLE_EQ(v.l.zoom(), 2.4) << "2 × 1.5 capped";
    v.l.pellizcar(0.1);
    EXPECT_DOUBLE_EQ(v.l.zoom(), 0.35);
}

TEST(TableroOrg, ArrastreClicMenuYRueda)
{
    Lienzo v(600, 400);
    v.l.fijarDisposicion(tablero(3000, 2000), nullptr);
    v.l.fijarZoom(1.0);
    QSignalSpy elegidos(&v.l, &LienzoOrg::seleccionado);
    QSignalSpy menus(&v.l, &LienzoOrg::menuPedido);
    v.l.horizontalScrollBar()->setValue(300);
    v.l.verticalScrollBar()->setValue(200);
    QWidget *vp = v.l.viewport();
    // Empty board: the drag follows the pointer, never below 0.
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(500, 300));
    QMouseEvent mover(QEvent::MouseMove, QPointF(550, 320), vp->mapToGlobal(QPointF(550, 320)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &mover);
    EXPECT_EQ(v.l.desplazamiento(), QPointF(250, 180));
    QMouseEvent lejos(QEvent::MouseMove, QPointF(900, 600), vp->mapToGlobal(QPointF(900, 600)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &lejos);
    EXPECT_EQ(v.l.desplazamiento(), QPointF(0, 0));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(900, 600));
    EXPECT_EQ(elegidos.count(), 0) << "a drag selects nobody";
    // A click anywhere in the box, the empty space below its text too, selects its person.
    const QPoint caja = v.l.puntoDeVista(QPointF(72 + 10, 72 + 120));
    QTest::mouseClick(vp, Qt::LeftButton, {}, caja);
    ASSERT_EQ(elegidos.count(), 1);
    EXPECT_EQ(elegidos.at(0).at(0).toString(), "a");
    QTest::mouseClick(vp, Qt::LeftButton, {}, v.l.puntoDeVista(QPointF(400, 400)));
    EXPECT_EQ(elegidos.count(), 1) << "empty board selects nobody";
    QContextMenuEvent menu(QContextMenuEvent::Mouse, caja, vp->mapToGlobal(caja));
    QApplication::sendEvent(vp, &menu);
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus.at(0).at(0).toString(), "a");
    QContextMenuEvent fuera(QContextMenuEvent::Mouse, QPoint(590, 390), vp->mapToGlobal(QPoint(590, 390)));
    QApplication::sendEvent(vp, &fuera);
    EXPECT_EQ(menus.count(), 1) << "no menu over empty board";
    // Ctrl+wheel zooms one step; the wheel alone scrolls.
    QWheelEvent rueda(QPointF(300, 200), vp->mapToGlobal(QPointF(300, 200)), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &rueda);
    EXPECT_DOUBLE_EQ(v.l.zoom(), 1.25);
}

TEST(TableroOrg, SeAjustaUnaVezPorGeometria)
{
    Lienzo v(1000, 700);
    v.l.fijarDisposicion(tablero(2000, 800, 1), nullptr);
    EXPECT_DOUBLE_EQ(v.l.zoom(), 0.5);
    v.l.escalar(1.25);
    v.l.resize(900, 600);
    girar(5);
    v.l.fijarDisposicion(tablero(2000, 800, 1), nullptr);
    EXPECT_DOUBLE_EQ(v.l.zoom(), 0.625) << "the same geometry is not fitted again";
    v.l.fijarDisposicion(tablero(2000, 800, 2), nullptr);
    EXPECT_DOUBLE_EQ(v.l.zoom(), 0.45) << "a new one is";
    auto vacio = std::make_shared<DisposicionOrg>();
    v.l.fijarDisposicion(vacio, nullptr);
    EXPECT_DOUBLE_EQ(v.l.zoom(), 0.45) << "an empty chart is never fitted";
}

TEST(ImagenOrg, TamanoDobleYTopado)
{
    const struct {
        double ancho, alto;
        double escala;
    } casos[] = {
        {610, 442, 2.0},
        {100000, 800, 16384.0 / 100000},
        {9000, 9000, std::sqrt(double(PinturaOrg::kPixelesMaximos) / (9000.0 * 9000.0))},
        {0, 0, 0},
    };
    for (const auto &c : casos) {
        const double s = PinturaOrg::escalaImagen(c.ancho, c.alto);
        EXPECT_DOUBLE_EQ(s, c.escala) << c.ancho << "×" << c.alto;
        EXPECT_LE(c.ancho * s, PinturaOrg::kLadoMaximo);
        EXPECT_LE(c.ancho * s * c.alto * s, double(PinturaOrg::kPixelesMaximos) + 1);
    }
    MiembroDirectorioEmp a, b, r;
    for (auto [m, id] : {std::pair{&a, "a"}, std::pair{&b, "b"}, std::pair{&r, "r"}}) {
        m->id = id;
        m->nombre = QString::fromLatin1(id).toUpper();
    }
    const DisposicionOrg d = calcularDisposicionOrg({a, b, r}, false, nullptr);
    ASSERT_EQ(QSizeF(d.ancho, d.alto), QSizeF(610, 442));
    const QImage img = PinturaOrg::imagen(d, EstiloOrg::resolver(d, nullptr, false));
    EXPECT_EQ(img.size(), QSize(1220, 884));
    EXPECT_EQ(img.pixelColor(4, 4), TaColor::lienzo().resolver(false)) << "the canvas colour, no grid";
    EXPECT_TRUE(PinturaOrg::imagen(DisposicionOrg{}, EstiloOrg{}).isNull());
    EXPECT_EQ(ExportarOrg::nombreArchivo("Acme: Norte/Sur"), "Organigrama Acme- Norte-Sur");
    EXPECT_EQ(ExportarOrg::nombreArchivo(""), "Organigrama");
}

namespace {
struct PantallaOrganigrama : EntornoEmpresa {
    std::unique_ptr<ModeloMiEmpresa> modelo;
    std::unique_ptr<DetalleEmp> router;
    OrganigramaVistaEmp *org = nullptr;

    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa),
                               Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}, {"puesto", "Directora"}, {"area", "Dirección"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto),
                               Value::map({{"nombre", "Beto Gil"}, {"reportaA", s(jefa)}, {"puesto", "Vendedor"}, {"area", "Ventas"},
                                           {"email", "beto@norte.mx"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/carla", Value::map({{"nombre", "Carla Ruiz"}, {"reportaA", s(beto)}, {"area", "Ventas"}})));
        modelo = std::make_unique<ModeloMiEmpresa>(*dbJefa);
        router = std::make_unique<DetalleEmp>(*modelo);
        router->resize(1200, 760);
        router->show();
        modelo->iniciar("e1", jefa, "Jefa");
        ASSERT_TRUE(esperarQue([&] { return modelo->soyAdmin() && modelo->directorio().cuantosActivos() == 3; }));
        modelo->setSeccion(SeccionEmpresa::organigrama);
        org = qobject_cast<OrganigramaVistaEmp *>(router->modulo());
        ASSERT_TRUE(org);
        girar(30);
    }
    static QStringList textos(QMenu &m)
    {
        QStringList r;
        for (QAction *a : m.actions())
            r << (a->isSeparator() ? QStringLiteral("—") : a->text());
        return r;
    }
};
} // namespace

TEST_F(PantallaOrganigrama, BusquedaMenuVistaYCopias)
{
    EXPECT_EQ(org->subtitulo()->text(), QString::fromUtf8("3 personas · 1 sin jefe"));
    EXPECT_FALSE(org->disposicion().esPorArea);
    EXPECT_FALSE(org->aviso()->isVisible());
    EXPECT_TRUE(org->lienzo()->isVisible());
    // The search dims the rest and lists the matches; Esc clears it, the selection stays.
    QTest::keyClicks(org->busqueda(), "ventas");
    ASSERT_TRUE(org->resultados()->isVisible());
    EXPECT_EQ(org->resultados()->cuenta(), "2 coincidencias");
    EXPECT_EQ(org->resultados()->lista()->count(), 2);
    capturarPng(org, "organigrama-busqueda");
    QTest::mouseClick(org->resultados()->lista()->viewport(), Qt::LeftButton, {},
                      org->resultados()->lista()->visualItemRect(org->resultados()->lista()->item(1)).center());
    EXPECT_EQ(org->seleccion(), "carla");
    QTest::keyClick(org->busqueda(), Qt::Key_Escape);
    EXPECT_TRUE(org->busqueda()->text().isEmpty());
    EXPECT_FALSE(org->resultados()->isVisible());
    EXPECT_EQ(org->seleccion(), "carla");
    QTest::keyClicks(org->busqueda(), "nadie asi");
    EXPECT_EQ(org->resultados()->cuenta(), "Nadie coincide");
    QTest::mouseClick(org->resultados()->limpiar(), Qt::LeftButton);
    EXPECT_TRUE(org->busqueda()->text().isEmpty());
    // The administrator's menu on someone else, and on her own box.
    const auto menuDe = [&](const QString &uid) {
        QMenu m;
        org->llenarMenuNodo(m, *modelo->directorio().por(uid));
        return textos(m);
    };
    EXPECT_EQ(menuDe(beto), QStringList({"Ver perfil", "Asignar tarea", "Asignar puesto y jefe", "Editar perfil", "Dar de baja", QString::fromUtf8("—"),
                                         "Copiar nombre", "Enviar correo"}));
    EXPECT_EQ(menuDe(jefa), QStringList({"Ver perfil", "Asignar tarea", "Asignar puesto y jefe", "Editar perfil", QString::fromUtf8("—"),
                                         "Copiar nombre"}));
    // "Asignar puesto y jefe" opens the position sheet for him.
    {
        QMenu m;
        org->llenarMenuNodo(m, *modelo->directorio().por(beto));
        for (QAction *a : m.actions())
            if (a->text() == "Asignar puesto y jefe")
                a->trigger();
        ASSERT_TRUE(org->hoja());
        org->hoja()->reject();
    }
    // By area: one block per area.
    const int antes = org->recalculosDisposicion();
    QTest::mouseClick(org->boton("emp.org.vista.area"), Qt::LeftButton);
    EXPECT_TRUE(org->disposicion().esPorArea);
    EXPECT_EQ(org->recalculosDisposicion(), antes + 1);
    org->disposicion();
    EXPECT_EQ(org->recalculosDisposicion(), antes + 1) << "nothing changed: the same layout";
    EXPECT_GE(org->disposicion().indiceDe(QString::fromUtf8("__area_Ventas")), 0);
    capturarPng(org, "organigrama-por-area");
    QTest::mouseClick(org->boton("emp.org.vista.jerarquia"), Qt::LeftButton);
    EXPECT_FALSE(org->disposicion().esPorArea);
    // Copies: the outline, and the picture drawn off the GUI thread.
    org->copiarTexto();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("• Jefa Luna — Directora\n    • Beto Gil — Vendedor\n        • Carla Ruiz — Sin puesto"));
    QImage dibujada;
    org->alDibujar = [&](const QImage &i) { dibujada = i; };
    org->copiarImagen();
    ASSERT_TRUE(esperarQue([&] { return !dibujada.isNull(); }));
    EXPECT_EQ(dibujada.size(), QSize(int(org->disposicion().ancho * 2), int(org->disposicion().alto * 2)));
    EXPECT_EQ(QApplication::clipboard()->image().size(), dibujada.size());
    dibujada.save(QDir(QStringLiteral("capturas")).filePath(QStringLiteral("organigrama-imagen.png")));
    // "Ir a mi posición" clears the search and selects her.
    QTest::keyClicks(org->busqueda(), "beto");
    org->irAMiPosicion();
    EXPECT_TRUE(org->busqueda()->text().isEmpty());
    EXPECT_EQ(org->seleccion(), jefa);
    TaApariencia::compartida().fijarPortal(true);
    girar(20);
    // The chosen view is the brand's solid segment in the dark too, the other one is not.
    {
        const QColor marca = taProfundizaParaBlanco(TaColor::marca(), 4.5).actual();
        const auto fondoDe = [&](const char *nombre) {
            QToolButton *b = org->boton(QString::fromLatin1(nombre));
            return b->grab().toImage().pixelColor(b->width() / 2, 2).name().toStdString();
        };
        EXPECT_EQ(fondoDe("emp.org.vista.jerarquia"), marca.name().toStdString());
        EXPECT_NE(fondoDe("emp.org.vista.area"), marca.name().toStdString());
    }
    capturarPng(org, "organigrama-oscuro");
    TaApariencia::compartida().fijarPortal(false);
    capturarPng(org, "organigrama-claro");
}

// The member's card comes in beside the board, 380 wide, only while somebody is selected: with
// nobody, the board has the whole width. A click on a box opens it; its close button closes it
// and clears the selection.
TEST_F(PantallaOrganigrama, ElPanelDelPerfilSoloConAlguienElegido)
{
    EXPECT_FALSE(org->panelPerfil()->isVisible()) << "nobody selected: no panel";
    const int anchoSolo = org->lienzo()->width();
    EXPECT_GT(anchoSolo, org->width() - 40) << "the board takes the width";
    // A click on Beto's box.
    org->lienzo()->fijarZoom(1.0);
    const NodoLienzoOrg &caja = org->disposicion().nodos[org->disposicion().indiceDe(QString::fromStdString(s(beto)))];
    org->lienzo()->centrarEn(caja.rect().center());
    girar(30);
    QTest::mouseClick(org->lienzo()->viewport(), Qt::LeftButton, {}, org->lienzo()->puntoDeVista(caja.rect().center()));
    EXPECT_EQ(org->seleccion(), QString::fromStdString(s(beto)));
    ASSERT_TRUE(org->panelPerfil()->isVisible());
    EXPECT_EQ(org->panelPerfil()->width(), 380);
    ASSERT_TRUE(org->ficha());
    EXPECT_EQ(org->ficha()->miembro().id, QString::fromStdString(s(beto)));
    girar(30);
    EXPECT_LT(org->lienzo()->width(), anchoSolo - 370) << "the board makes room for it";
    EXPECT_LE(org->ficha()->widget()->width(), org->ficha()->viewport()->width()) << "the card fits the panel, nothing cut at its right";
    EXPECT_LE(org->ficha()->widget()->minimumSizeHint().width(), org->ficha()->viewport()->width());
    EXPECT_EQ(org->cerrarPerfil()->toolTip(), "Cerrar el perfil");
    capturarPng(org, "organigrama-panel-perfil");
    QTest::mouseClick(org->cerrarPerfil(), Qt::LeftButton);
    EXPECT_TRUE(org->seleccion().isEmpty());
    EXPECT_FALSE(org->panelPerfil()->isVisible());
    girar(30);
    EXPECT_EQ(org->lienzo()->width(), anchoSolo);
    // A selection that no longer resolves shows no panel either.
    org->seleccionar("quien-no-esta");
    EXPECT_FALSE(org->panelPerfil()->isVisible());
}

// The card beside the board offers the administrator what the directory's card does: the role
// switch writes at once and the card follows; her own card has no role switch.
TEST_F(PantallaOrganigrama, LaFichaDelTableroCambiaElRolDeOtro)
{
    const auto botonDe = [&](const char *nombre) {
        return org->ficha() ? org->ficha()->findChild<QPushButton *>(QString::fromLatin1(nombre)) : nullptr;
    };
    org->seleccionar(QString::fromStdString(s(beto)));
    ASSERT_TRUE(esperarQue([&] { return botonDe("emp.ficha.rol") != nullptr; }));
    EXPECT_EQ(botonDe("emp.ficha.rol")->text(), QStringLiteral("Hacer administrador"));
    EXPECT_NE(botonDe("emp.ficha.puesto"), nullptr);
    EXPECT_NE(botonDe("emp.ficha.baja"), nullptr);
    QTest::mouseClick(botonDe("emp.ficha.rol"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/usuarios/" + s(beto));
        const Value *rol = d ? d->get(std::string_view("rol")) : nullptr;
        return rol && rol->isString() && rol->stringValue() == "admin";
    }));
    ASSERT_TRUE(esperarQue([&] {
        QPushButton *b = botonDe("emp.ficha.rol");
        return b && b->text() == QStringLiteral("Quitar administrador");
    }));
    capturarPng(org, "organigrama-ficha-administradora");
    // Where the photo is changed: by each person, in his own settings (not in a phone app).
    const auto notaFoto = [&] {
        QLabel *l = org->ficha() ? org->ficha()->findChild<QLabel *>(QStringLiteral("emp.ficha.notaFoto")) : nullptr;
        return l ? l->text() : QString();
    };
    EXPECT_EQ(notaFoto(), QString::fromUtf8("La foto de perfil la cambia cada persona en Ajustes › Cuenta."));
    // Her own card: her profile, no role switch or deactivation.
    org->seleccionar(QString::fromStdString(s(jefa)));
    ASSERT_TRUE(esperarQue([&] { return botonDe("emp.ficha.rol") == nullptr && botonDe("emp.ficha.puesto") != nullptr; }));
    EXPECT_EQ(botonDe("emp.ficha.baja"), nullptr);
    EXPECT_EQ(notaFoto(), QString::fromUtf8("Tu foto de perfil se cambia en Ajustes › Cuenta › Foto de perfil."));
}

// With nobody's boss set, the chart shows by area under a notice laid over the board's top. The
// chart starts below the notice: its top box, fitted to the board, lay under it. A click still
// lands on the box it shows, and the room goes with the notice.
TEST_F(PantallaOrganigrama, ElAvisoNoTapaLaCimaDelOrganigrama)
{
    for (const std::string &uid : {s(beto), std::string("carla")})
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + uid, Value::map({{"nombre", uid == "carla" ? "Carla Ruiz" : "Beto Gil"}, {"area", "Ventas"}})));
    // Enough people that the block is taller than the board even at the least zoom.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/p" + std::to_string(i),
                               Value::map({{"nombre", "Persona " + std::to_string(i)}, {"area", "Ventas"}})));
    ASSERT_TRUE(esperarQue([&] { return org->aviso()->isVisible() && org->disposicion().nodos.size() >= 33; }));
    girar(30);
    ASSERT_TRUE(org->disposicion().esPorArea);
    LienzoOrg *l = org->lienzo();
    // As wide as the detail column leaves it, and at the window's least width, where the notice
    // wraps onto more lines.
    for (const int ancho : {1200, 364}) {
        router->resize(ancho, 560);
        girar(30);
        const int bajoAviso = l->viewport()->mapFrom(org->aviso()->parentWidget(), org->aviso()->geometry().bottomLeft()).y();
        ASSERT_GT(bajoAviso, 0);
        EXPECT_LE(org->aviso()->geometry().right(), l->viewport()->width()) << ancho;
        for (const double zoom : {0.0, LienzoOrg::kZoomMin, 1.0}) {   // 0: fitted to the board, as it first shows
            // Fitted, the chart is left where the fit puts it: a chart taller than the board even
            // at the least zoom shows its top, not its middle with its top under the notice.
            if (zoom > 0) {
                l->fijarZoom(zoom);
                l->verticalScrollBar()->setValue(0);
                l->horizontalScrollBar()->setValue(0);
            } else {
                l->ajustar();
            }
            girar(10);
            for (const NodoLienzoOrg &n : org->disposicion().nodos)
                EXPECT_GT(l->puntoDeVista(n.rect().topLeft()).y(), bajoAviso)
                    << n.id.toStdString() << " at zoom " << l->zoom() << ", " << ancho << " wide";
            EXPECT_EQ(l->nodoEnVista(QPoint(l->viewport()->width() / 2, bajoAviso - 4)), -1) << "nothing under the notice";
        }
    }
    router->resize(1200, 760);
    girar(30);
    const NodoLienzoOrg &caja = org->disposicion().nodos[org->disposicion().indiceDe(QString::fromStdString(s(beto)))];
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->puntoDeVista(caja.rect().center()));
    EXPECT_EQ(org->seleccion(), QString::fromStdString(s(beto)));
    capturarPng(org, "organigrama-aviso-por-area");

    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/carla", Value::map({{"nombre", "Carla Ruiz"}, {"reportaA", s(beto)}})));
    ASSERT_TRUE(esperarQue([&] { return !org->aviso()->isVisible(); }));
    EXPECT_EQ(l->margenArriba(), 0);
}

// The profile beside the chart is 380 wide; with her card taller than the panel its scroll bar
// takes part of that. An administrator's own card (the "Administrador" chip, "Editar") asked for
// more than was left: the card ran under the scroll bar, its right edge and values cut.
TEST_F(PantallaOrganigrama, LaFichaCabeJuntoALaBarraDelPanel)
{
    router->resize(1200, 400);
    org->seleccionar(QString::fromStdString(s(jefa)));
    ASSERT_TRUE(esperarQue([&] { return org->ficha() && org->ficha()->boton("emp.ficha.editar"); }));
    girar(30);
    DetalleMiembroView *f = org->ficha();
    ASSERT_TRUE(f->verticalScrollBar()->isVisible()) << "the card is taller than the panel";
    const QRect vista = f->viewport()->rect();
    EXPECT_LE(f->widget()->width(), vista.width());
    QWidget *cabecera = f->widget()->findChild<QWidget *>("emp.ficha.cabecera");
    ASSERT_TRUE(cabecera);
    QList<QWidget *> partes = cabecera->findChildren<QWidget *>();
    partes << cabecera;
    for (QWidget *w : partes) {
        const QRect r(w->mapTo(f->viewport(), QPoint(0, 0)), w->size());
        EXPECT_LE(r.right(), vista.right()) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    for (const char *valor : {"Directora", "Administrador"}) {
        const auto etiquetas = f->widget()->findChildren<QLabel *>();
        const auto l = std::find_if(etiquetas.begin(), etiquetas.end(), [&](QLabel *e) { return e->text() == valor; });
        ASSERT_NE(l, etiquetas.end()) << valor;
        EXPECT_LE((*l)->mapTo(f->viewport(), QPoint((*l)->width() - 1, 0)).x(), vista.right()) << valor;
    }
    capturarPng(org, "organigrama-ficha-con-barra");
}
