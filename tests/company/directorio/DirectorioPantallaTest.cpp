// The directory screen of Mi Empresa on a real embedded service, an administrator and two members:
// the count and the search, the filter and its chip, the table sorted by a click on its header and
// left by a double click, the card of the member clicked in the painted list with its links, the
// position and boss assigned through the sheet, the deactivation and reactivation confirmed, the
// menus on nobody, one and several members, and the Delete command. Captured light and dark.
#include "EntornoEmpresa.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "company/directorio/vistas/DetalleMiembroView.h"
#include "company/directorio/vistas/DirectorioVistaEmp.h"
#include "company/directorio/vistas/OrganigramaVistaEmp.h"
#include "company/directorio/vistas/HojaAsignarPuesto.h"
#include "company/directorio/vistas/HojaAsignarTareaEmp.h"
#include "company/directorio/vistas/HojaEditarPerfilAjeno.h"
#include "work/TareasStore.h"
#include "work/kit/PieHojaTrabajo.h"
#include "company/directorio/vistas/ListaDirectorio.h"
#include "company/directorio/vistas/MenusDirectorio.h"
#include "kit/TaNoDisponible.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using db::Value;

namespace {

// Catches the links the screen hands to the desktop.
class Escritorio : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertos;
public slots:
    void abrir(const QUrl &u) { abiertos << u; }
};

struct PantallaDirectorio : EntornoEmpresa {
    QString carla;
    std::unique_ptr<ModeloMiEmpresa> modelo;
    std::unique_ptr<DetalleEmp> router;
    DirectorioVistaEmp *dir = nullptr;

    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        carla = QStringLiteral("carla-uid");
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(carla),
                               Value::map({{"nombre", "Carla Ruiz"}, {"email", "carla@norte.mx"}, {"telefono", "+52 (55) 1234-5678"},
                                           {"area", "Ventas"}, {"departamento", "Mostrador"}, {"online", true}, {"ultVez", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))},
                                           {"habilidades", Value::array({"Excel", "Caja"})}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa),
                               Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}, {"puesto", "Directora"}, {"nivel", 1}})));
        ASSERT_TRUE(e.escribir("empresas/e1/puestos/p2", Value::map({{"nombre", "Vendedor"}, {"area", "Ventas"}, {"nivel", 2}})));
        modelo = std::make_unique<ModeloMiEmpresa>(*dbJefa);
        router = std::make_unique<DetalleEmp>(*modelo);
        router->resize(1100, 720);
        router->show();
        modelo->iniciar("e1", jefa, "Jefa");
        ASSERT_TRUE(esperarQue([&] { return modelo->soyAdmin() && modelo->directorio().cuantosActivos() == 3
                                            && modelo->catalogo().puestos().size() == 2; }));
        modelo->setSeccion(SeccionEmpresa::directorio);
        dir = qobject_cast<DirectorioVistaEmp *>(router->modulo());
        ASSERT_TRUE(dir) << "the router builds the directory";
        girar(50);
    }
    QPoint centroDe(const QString &uid)
    {
        const int f = dir->modeloLista()->filaDe(uid);
        return dir->lista()->visualRect(dir->modeloLista()->index(f)).center();
    }
    void clicEn(const QString &uid) { QTest::mouseClick(dir->lista()->viewport(), Qt::LeftButton, {}, centroDe(uid)); }
    QStringList textos(QMenu &m)
    {
        QStringList r;
        for (QAction *a : m.actions())
            if (!a->isSeparator())
                r << a->text();
        return r;
    }
    QAction *accion(QMenu &m, const QString &texto)
    {
        for (QAction *a : m.actions())
            if (a->text() == texto)
                return a;
        return nullptr;
    }
};

} // namespace

TEST_F(PantallaDirectorio, CuentaBuscaFiltraYOrdena)
{
    EXPECT_EQ(dir->subtitulo()->text(), "3 personas");
    EXPECT_NE(dir->contenidoActual(), dir->tabla()) << "the list form first";
    EXPECT_TRUE(dir->lista()->isVisible());
    const struct {
        const char *busqueda;
        const char *subtitulo;
    } busquedas[] = {{"excel", "1 persona"}, {"VENTAS", "1 persona"}, {"nadie", "0 personas"}, {"", "3 personas"}};
    for (const auto &c : busquedas) {
        dir->busqueda()->clear();
        QTest::keyClicks(dir->busqueda(), QString::fromUtf8(c.busqueda));
        EXPECT_EQ(dir->subtitulo()->text(), c.subtitulo) << c.busqueda;
    }
    QTest::keyClicks(dir->busqueda(), "nadie");
    EXPECT_EQ(dir->vacio()->titulo(), "Nadie coincide");
    EXPECT_EQ(dir->vacio()->descripcion(), QString::fromUtf8("Nadie coincide con “nadie”."));
    auto *limpiar = dir->findChild<QPushButton *>("emp.dir.vacio.boton");
    ASSERT_TRUE(limpiar && limpiar->isVisible());
    EXPECT_EQ(limpiar->text(), QString::fromUtf8("Limpiar búsqueda"));
    QTest::mouseClick(limpiar, Qt::LeftButton);
    EXPECT_EQ(dir->busqueda()->text(), "");
    EXPECT_EQ(dir->subtitulo()->text(), "3 personas");

    // The filter menu's "Sin jefe" and its chip, removed by a click.
    QMenu filtros;
    dir->menus()->filtros(filtros);
    accion(filtros, "Administradores")->trigger();
    EXPECT_EQ(dir->subtitulo()->text(), "1 persona");
    auto *chip = dir->findChild<ChipFiltroEmp *>("emp.dir.chip");
    ASSERT_TRUE(chip);
    EXPECT_EQ(dir->boton("emp.dir.filtro")->toolTip(), "Filtro activo: Administradores");
    capturarPng(dir, "directorio-filtro-admins");
    QTest::mouseClick(chip->pastilla(), Qt::LeftButton);
    EXPECT_EQ(dir->subtitulo()->text(), "3 personas");
    EXPECT_FALSE(dir->findChild<ChipFiltroEmp *>("emp.dir.chip"));

    // By area: one group per stored area ("Sin área" for none), each with its count and who is on line.
    dir->pestanas()->setSeleccion("1");
    emit dir->pestanas()->seleccionCambio("1");
    QStringList cabeceras;
    for (const ModeloListaDirectorio::Fila &f : dir->modeloLista()->filas())
        if (f.cabecera)
            cabeceras << f.titulo + " | " + f.accesorio;
    EXPECT_EQ(cabeceras, QStringList({QString::fromUtf8("Sin área | 2 · 0 en línea"), QString::fromUtf8("Ventas | 1 · 1 en línea")}));
    girar(30);
    capturarPng(dir, "directorio-por-area");

    // The table: a click on "Nivel" sorts by level, a second one reverses it.
    dir->pestanas()->setSeleccion("2");
    emit dir->pestanas()->seleccionCambio("2");
    ASSERT_EQ(dir->contenidoActual(), dir->tabla());
    QHeaderView *cab = dir->tabla()->horizontalHeader();
    const auto columna = [&](int c) {
        QStringList r;
        for (int f = 0; f < dir->modeloTabla()->rowCount(); ++f)
            r << dir->modeloTabla()->index(f, c).data().toString();
        return r;
    };
    EXPECT_EQ(columna(0), QStringList({"Beto Gil", "Carla Ruiz", "Jefa Luna"}));
    const int xNivel = cab->sectionViewportPosition(5) + cab->sectionSize(5) / 2;
    QTest::mouseClick(cab->viewport(), Qt::LeftButton, {}, QPoint(xNivel, cab->height() / 2));
    EXPECT_EQ(columna(0), QStringList({"Jefa Luna", "Beto Gil", "Carla Ruiz"})) << "level 1, then none by name";
    EXPECT_EQ(columna(5), QStringList({"N1", QString::fromUtf8("—"), QString::fromUtf8("—")}));
    QTest::mouseClick(cab->viewport(), Qt::LeftButton, {}, QPoint(xNivel, cab->height() / 2));
    EXPECT_EQ(columna(0), QStringList({"Carla Ruiz", "Beto Gil", "Jefa Luna"}));
    EXPECT_EQ(columna(7)[0], "+52 55 1234 5678") << "the phone for reading";
    capturarPng(dir, "directorio-tabla");
    // A double click on a row goes back to the list with that member's card.
    const QRect fila = dir->tabla()->visualRect(dir->modeloTabla()->index(0, 0));
    QTest::mouseClick(dir->tabla()->viewport(), Qt::LeftButton, {}, fila.center());
    QTest::mouseDClick(dir->tabla()->viewport(), Qt::LeftButton, {}, fila.center());
    EXPECT_EQ(dir->vista().modo, 0);
    ASSERT_TRUE(dir->ficha());
    EXPECT_EQ(dir->ficha()->miembro().id, carla);
}

TEST_F(PantallaDirectorio, LaFichaDelMiembroYSusEnlaces)
{
    Escritorio escritorio;
    QDesktopServices::setUrlHandler("mailto", &escritorio, "abrir");
    QDesktopServices::setUrlHandler("tel", &escritorio, "abrir");
    EXPECT_EQ(dir->marcador()->titulo(), "Selecciona a alguien del directorio");
    clicEn(carla);
    ASSERT_TRUE(dir->ficha());
    DetalleMiembroView *f = dir->ficha();
    EXPECT_EQ(f->secciones(), QStringList({QString::fromUtf8("Acciones rápidas"), "Contacto", "Puesto y organigrama",
                                           "Habilidades", "Datos", QString::fromUtf8("Gestión")}));
    QTest::mouseClick(f->boton("emp.ficha.correo"), Qt::LeftButton);
    QTest::mouseClick(f->boton("emp.ficha.llamar"), Qt::LeftButton);
    EXPECT_EQ(escritorio.abiertos, QList<QUrl>({QUrl("mailto:carla@norte.mx"), QUrl("tel:+525512345678")}));
    QTest::mouseClick(f->boton("emp.ficha.copiar"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "Carla Ruiz\ncarla@norte.mx\n+52 (55) 1234-5678");
    EXPECT_FALSE(f->boton("emp.ficha.editar")) << "only one's own card has Editar";
    EXPECT_EQ(f->boton("emp.ficha.baja")->text(), "Dar de baja");
    EXPECT_EQ(f->boton("emp.ficha.rol")->text(), "Hacer administrador");
    capturarPng(dir, "directorio-ficha");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(dir, "directorio-ficha-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("tel");

    // Two selected: the count, no card, no delete command.
    QTest::mouseClick(dir->lista()->viewport(), Qt::LeftButton, Qt::ControlModifier, centroDe(beto));
    EXPECT_FALSE(dir->ficha());
    EXPECT_EQ(dir->marcador()->titulo(), "2 personas seleccionadas");
    EXPECT_FALSE(dir->comandos()->eliminar);
    EXPECT_EQ(dir->comandos()->tituloEliminar, "Dar de baja");
    // Her own row: her card has Editar, no delete command, and Delete does nothing.
    clicEn(jefa);
    ASSERT_TRUE(dir->ficha());
    EXPECT_TRUE(dir->ficha()->boton("emp.ficha.editar"));
    EXPECT_FALSE(dir->ficha()->boton("emp.ficha.baja"));
    EXPECT_FALSE(dir->comandos()->eliminar);
    QTest::keyClick(dir->lista(), Qt::Key_Delete);
    EXPECT_FALSE(dir->confirmacion());
}

TEST_F(PantallaDirectorio, PuestoJefeBajaYReactivacion)
{
    clicEn(beto);
    ASSERT_TRUE(dir->ficha());
    EXPECT_EQ(dir->comandos()->tituloEliminar, "Dar de baja a Beto Gil");
    QTest::mouseClick(dir->ficha()->boton("emp.ficha.puesto"), Qt::LeftButton);
    auto *hoja = qobject_cast<HojaAsignarPuesto *>(dir->hoja());
    ASSERT_TRUE(hoja);
    hoja->campoPuesto()->setCurrentIndex(hoja->campoPuesto()->findText("Vendedor", Qt::MatchStartsWith));
    hoja->campoJefe()->setCurrentIndex(hoja->campoJefe()->findText("Carla Ruiz"));
    EXPECT_EQ(hoja->campoJefe()->findText("Beto Gil"), -1) << "not his own boss";
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    DirectorioEmpresaStore &store = modelo->directorio();
    ASSERT_TRUE(esperarQue([&] { return store.por(beto)->puesto == "Vendedor"; }));
    EXPECT_EQ(store.por(beto)->reportaA, carla);
    EXPECT_EQ(store.por(beto)->nivel, 2);
    // His card now links to his boss; the link selects her.
    ASSERT_TRUE(esperarQue([&] { return dir->ficha() && dir->ficha()->boton("emp.ficha.jefe"); }));
    QTest::mouseClick(dir->ficha()->boton("emp.ficha.jefe"), Qt::LeftButton);
    EXPECT_EQ(dir->vista().seleccion, QSet<QString>({carla}));
    ASSERT_TRUE(dir->ficha());
    EXPECT_TRUE(dir->ficha()->boton("emp.ficha.reporte." + beto)) << "her team shows him";
    // Carla cannot report to Beto now: he reports to her.
    QTest::mouseClick(dir->ficha()->boton("emp.ficha.puesto"), Qt::LeftButton);
    hoja = qobject_cast<HojaAsignarPuesto *>(dir->hoja());
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->campoJefe()->findText("Beto Gil"), -1);
    hoja->reject();

    // Deactivate through the delete command and its confirmation; reactivate from the card.
    dir->fijarSeleccion({beto});
    ASSERT_TRUE(dir->comandos()->eliminar);
    dir->comandos()->eliminar();
    ASSERT_TRUE(dir->confirmacion());
    EXPECT_EQ(dir->confirmacion()->text(), QString::fromUtf8("¿Dar de baja?"));
    QTest::mouseClick(dir->confirmacion()->findChild<QPushButton *>("emp.dir.confirmarBaja.si"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !store.por(beto)->activo; }));
    EXPECT_EQ(store.por(beto)->puesto, "") << "the position is freed";
    EXPECT_EQ(dir->subtitulo()->text(), "2 personas") << "the deactivated are hidden";
    QMenu mas;
    dir->menus()->mas(mas);
    accion(mas, "Mostrar dados de baja")->trigger();
    EXPECT_EQ(dir->subtitulo()->text(), "3 personas");
    dir->fijarSeleccion({beto});
    ASSERT_TRUE(dir->ficha());
    EXPECT_EQ(dir->comandos()->tituloEliminar, "Reactivar a Beto Gil");
    // While he is away neither a post nor the administrator's role is offered, on the card, in his
    // row's menu or in the more menu: each says why; reactivating is how he gets them back.
    const QString sinPuesto = QString::fromUtf8("Está dada de baja: reactívala para poder asignarle un puesto");
    const QString sinRol = QString::fromUtf8("Está dada de baja: reactívala para poder hacerla administradora");
    const auto fichaDisponible = [&](bool disponible) {
        for (const auto &[id, motivo] : {std::pair{"emp.ficha.puesto", sinPuesto}, std::pair{"emp.ficha.rol", sinRol}}) {
            SCOPED_TRACE(id);
            QAbstractButton *b = dir->ficha()->boton(id);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->isEnabled(), disponible);
            EXPECT_EQ(b->toolTip(), disponible ? QString() : motivo);
        }
    };
    fichaDisponible(false);
    QTest::mouseClick(dir->ficha()->boton("emp.ficha.rol"), Qt::LeftButton);
    QTest::mouseClick(dir->ficha()->boton("emp.ficha.puesto"), Qt::LeftButton);
    EXPECT_FALSE(dir->hoja()) << "no sheet opens";
    QMenu fila;
    dir->menus()->porSeleccion(fila, {beto});
    for (const auto &[texto, motivo] : {std::pair{"Asignar puesto", sinPuesto}, std::pair{"Hacer administrador", sinRol}}) {
        SCOPED_TRACE(texto);
        QAction *a = accion(fila, texto);
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->isEnabled());
        EXPECT_EQ(a->toolTip(), motivo);
    }
    QMenu masDeBaja;
    dir->menus()->mas(masDeBaja);
    ASSERT_TRUE(accion(masDeBaja, "Asignar puesto a Beto Gil"));
    EXPECT_FALSE(accion(masDeBaja, "Asignar puesto a Beto Gil")->isEnabled());
    EXPECT_EQ(accion(masDeBaja, "Asignar puesto a Beto Gil")->toolTip(), sinPuesto);
    capturarPng(dir, "directorio-de-baja");
    QTest::mouseClick(dir->ficha()->boton("emp.ficha.baja"), Qt::LeftButton);
    ASSERT_TRUE(dir->confirmacion());
    EXPECT_EQ(dir->confirmacion()->text(), QString::fromUtf8("¿Reactivar persona?"));
    QTest::mouseClick(dir->confirmacion()->findChild<QPushButton *>("emp.dir.confirmarBaja.si"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return store.por(beto)->activo; }));
    EXPECT_FALSE(store.por(beto)->rol == "admin") << "the role never came while he was away";
    ASSERT_TRUE(esperarQue([&] { return dir->ficha() && dir->ficha()->miembro().activo; }));
    fichaDisponible(true);
    capturarPng(dir, "directorio-reactivado");
    // The more menu's entries on the selected member name him and open his sheets.
    const struct {
        const char *texto;
        const char *hoja;
    } entradas[] = {{"Asignar puesto a Beto Gil", "emp.hoja.puesto"}, {"Editar perfil de Beto Gil", "emp.hoja.perfilAjeno"}};
    for (const auto &e : entradas) {
        SCOPED_TRACE(e.texto);
        QMenu conSeleccion;
        dir->menus()->mas(conSeleccion);
        QAction *a = accion(conSeleccion, QString::fromUtf8(e.texto));
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        ASSERT_TRUE(dir->hoja());
        EXPECT_EQ(dir->hoja()->objectName(), e.hoja);
        dir->hoja()->close();
    }
}

TEST_F(PantallaDirectorio, MenusDeNadieUnoYVarios)
{
    QMenu nadie;
    dir->menus()->porSeleccion(nadie, {});
    EXPECT_EQ(textos(nadie), QStringList({QString::fromUtf8("Invitar a alguien…"), "Copiar el directorio"}));
    accion(nadie, "Copiar el directorio")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().count('\n'), 3) << "a header and three members";

    QMenu una;
    dir->menus()->porSeleccion(una, {carla});
    EXPECT_EQ(textos(una), QStringList({"Ver perfil", "Asignar tarea", "Copiar nombre", "Copiar correo", "Enviar correo", QString::fromUtf8("Copiar teléfono"),
                                        "Asignar puesto", "Editar perfil", "Hacer administrador", "Dar de baja"}));
    accion(una, QString::fromUtf8("Copiar teléfono"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "+52 (55) 1234-5678");
    accion(una, "Hacer administrador")->trigger();
    ASSERT_TRUE(esperarQue([&] { return modelo->directorio().esAdmin(carla); }));
    accion(una, "Ver perfil")->trigger();
    EXPECT_EQ(dir->vista().seleccion, QSet<QString>({carla}));

    QMenu propia;
    dir->menus()->porSeleccion(propia, {jefa});
    EXPECT_FALSE(textos(propia).contains("Dar de baja")) << "not on her own row";

    QMenu varios;
    dir->menus()->porSeleccion(varios, {carla, beto});
    EXPECT_EQ(textos(varios).mid(0, 2), QStringList({"Copiar 2 contactos", "Copiar sus correos"}));
    accion(varios, "Copiar sus correos")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "carla@norte.mx");
    QMenu ninguno;
    dir->menus()->porSeleccion(ninguno, {"ido"});
    EXPECT_EQ(textos(ninguno).first(), "Copiar 0 contactos");
    EXPECT_FALSE(accion(ninguno, "Copiar sus correos")->isEnabled());
}

TEST_F(PantallaDirectorio, CadaSimboloDeLaFichaTieneSuGlifo)
{
    // Jefa: an administrator with a level, her pills the level's and the role's.
    clicEn(jefa);
    ASSERT_TRUE(dir->ficha());
    QStringList pastillas;
    for (const TaPastilla *p : dir->ficha()->findChildren<TaPastilla *>()) {
        pastillas << p->texto();
        if (p->icono()) {
            EXPECT_TRUE(TaIconos::conoce(*p->icono())) << p->texto().toStdString() << ": " << p->icono()->toStdString();
        }
    }
    EXPECT_TRUE(pastillas.contains("N1") && pastillas.contains("Administrador")) << pastillas.join(", ").toStdString();
    // The role and deactivation buttons, whichever way they point.
    for (const bool admin : {false, true})
        for (const bool activo : {false, true}) {
            MiembroDirectorioEmp m;
            m.rol = admin ? "admin" : "member";
            m.activo = activo;
            EXPECT_TRUE(TaIconos::conoce(DetalleMiembroView::etiquetaAdmin(m).second)) << DetalleMiembroView::etiquetaAdmin(m).first.toStdString();
            EXPECT_TRUE(TaIconos::conoce(DetalleMiembroView::etiquetaBaja(m).second)) << DetalleMiembroView::etiquetaBaja(m).first.toStdString();
        }
}

TEST_F(PantallaDirectorio, ElPerfilDeOtroLoEditaLaAdministradora)
{
    clicEn(carla);
    ASSERT_TRUE(dir->ficha());
    QTest::mouseClick(dir->ficha()->boton("emp.ficha.perfil"), Qt::LeftButton);
    auto *hoja = qobject_cast<HojaEditarPerfilAjeno *>(dir->hoja());
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->windowTitle(), "Editar perfil de Carla Ruiz");
    EXPECT_EQ(hoja->campoHabilidades()->toPlainText(), "Excel, Caja");
    hoja->campoNombre()->setText("  Carla   Ruiz Paz ");
    hoja->campoTelefono()->setText(" 555 1234 \n");
    hoja->conIngreso()->setChecked(true);
    hoja->campoIngreso()->setDate(QDate(2024, 5, 2));
    capturarPng(hoja, "directorio-perfil-ajeno");
    // The data's, the professional and the company's fields stand in one column.
    const auto izquierda = [hoja](QWidget *w) { return w->mapTo(hoja, QPoint(0, 0)).x(); };
    EXPECT_EQ(izquierda(hoja->campoNombre()), izquierda(hoja->campoHabilidades()));
    EXPECT_EQ(izquierda(hoja->campoNombre()), izquierda(hoja->campoIngreso()));
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    DirectorioEmpresaStore &store = modelo->directorio();
    ASSERT_TRUE(esperarQue([&] { return store.por(carla)->nombre == "Carla Ruiz Paz"; }));
    EXPECT_EQ(store.por(carla)->telefono, "555 1234");
    ASSERT_TRUE(store.por(carla)->ingreso);
    EXPECT_EQ(store.por(carla)->ingreso->toLocalTime().date(), QDate(2024, 5, 2));
    EXPECT_EQ(campo("empresas/e1/usuarios/" + s(carla), "iniciales"), Value("CR"));

    // A member's own copy of the same write on someone else is refused, and nothing of it lands.
    DirectorioEmpresaStore deBeto(*dbBeto);
    DatosPerfilAjeno d;
    d.nombre = QStringLiteral("Otra");
    d.ingreso = QDate(2020, 1, 1);
    deBeto.guardarPerfilAjeno("e1", carla, d);
    girar(400);
    EXPECT_EQ(store.por(carla)->nombre, "Carla Ruiz Paz");
    EXPECT_EQ(store.por(carla)->ingreso->toLocalTime().date(), QDate(2024, 5, 2));
}

TEST(HojaAsignarTareaEmp, LaGenteQueOfreceElEditor)
{
    const auto m = [](const char *id, const char *nombre, const char *foto = "", const char *puesto = "") {
        MiembroDirectorioEmp r;
        r.id = QString::fromUtf8(id);
        r.nombre = QString::fromUtf8(nombre);
        r.fotoUrl = QString::fromUtf8(foto);
        r.puesto = QString::fromUtf8(puesto);
        return r;
    };
    const struct {
        const char *caso;
        QList<MiembroDirectorioEmp> equipo;
        QStringList ids;
    } casos[] = {
        {"by name, letter case aside", {m("z", "zoe"), m("a", "Ana"), m("b", "beto")}, {"a", "b", "z"}},
        {"equal names keep their order", {m("2", "Luis"), m("1", "Luis"), m("0", "ana")}, {"0", "2", "1"}},
        {"a repeated id: the first wins", {m("x", "Xime"), m("x", "Ana"), m("y", "Yola")}, {"x", "y"}},
        {"an empty id is nobody", {m("", "Nadie"), m("c", "Cris")}, {"c"}},
    };
    for (const auto &c : casos) {
        QStringList ids;
        for (const Persona &p : HojaAsignarTareaEmp::personasDe(c.equipo))
            ids << p.id;
        EXPECT_EQ(ids, c.ids) << c.caso;
    }
    const QList<Persona> l = HojaAsignarTareaEmp::personasDe({m("x", "Xime"), m("x", "Otra"), m("f", "Fer", "https://f/a.jpg", "Caja")});
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].fotoUrl, QString("https://f/a.jpg"));
    EXPECT_EQ(l[0].puesto, QString("Caja"));
    EXPECT_EQ(l[1].nombre, "Xime") << "the first of a repeated id";
    EXPECT_FALSE(l[1].fotoUrl.has_value()) << "no photo is none, not an empty text";
    EXPECT_FALSE(l[1].puesto.has_value());
}

TEST_F(PantallaDirectorio, UnaTareaDesdeLaFicha)
{
    clicEn(beto);
    ASSERT_TRUE(dir->ficha());
    QAbstractButton *tarea = dir->ficha()->boton("emp.ficha.tarea");
    ASSERT_TRUE(tarea);
    EXPECT_EQ(tarea->text(), "Asignar una tarea a Beto");
    ASSERT_TRUE(tarea->isEnabled());
    // A space of the company, which the sheet's own store brings to the editor's picker.
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s1", Value::map({{"nombre", "Tienda Centro"}, {"tipo", "area"}})));
    QTest::mouseClick(tarea, Qt::LeftButton);
    auto *hoja = qobject_cast<HojaAsignarTareaEmp *>(dir->hoja());
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->windowTitle(), "Asignar una tarea a Beto");
    EXPECT_EQ(hoja->borrador().responsables, QStringList({beto})) << "the member is its one responsible";
    EXPECT_TRUE(hoja->borrador().corresponsables.isEmpty() && hoja->borrador().observadores.isEmpty());
    EXPECT_EQ(hoja->tareas().ultimaEmpresa(), "e1") << "started before anything can be saved";
    EXPECT_EQ(hoja->espaciosStore().empresaId(), "e1");
    ASSERT_TRUE(esperarQue([&] { return hoja->espacios().size() == 1; }));
    EXPECT_EQ(hoja->espacios()[0].nombre, "Tienda Centro");
    girar(50);   // the pickers built again with it
    EXPECT_EQ(hoja->windowTitle(), "Asignar una tarea a Beto") << "kept when the sheet is built again";
    auto *cabecera = hoja->findChild<CabeceraHojaTrabajo *>();
    ASSERT_TRUE(cabecera);
    QStringList textosCabecera;
    for (const QLabel *l : cabecera->findChildren<QLabel *>())
        textosCabecera << l->text();
    EXPECT_TRUE(textosCabecera.contains("Asignar una tarea a Beto")) << "the sheet says whom the task is for: "
                                                                     << textosCabecera.join(" | ").toStdString();
    auto *espacio = hoja->findChild<QComboBox *>("espacioTarea");
    ASSERT_TRUE(espacio);
    EXPECT_GE(espacio->findText("Tienda Centro"), 0) << "offered in the space picker";
    ASSERT_TRUE(hoja->campoTitulo());
    EXPECT_FALSE(hoja->botonAsignar()->isEnabled()) << "nothing to do yet";
    QTest::keyClicks(hoja->campoTitulo(), "Contar la caja");
    EXPECT_TRUE(hoja->botonAsignar()->isEnabled());
    auto *alta = hoja->findChild<QAbstractButton *>("prioridad.Alta");
    ASSERT_TRUE(alta);
    QTest::mouseClick(alta, Qt::LeftButton);
    girar(50);
    capturarPng(hoja, "directorio-asignar-tarea");
    QTest::mouseClick(hoja->botonAsignar(), Qt::LeftButton);
    EXPECT_FALSE(hoja->tareaEscrita().isEmpty());
    // Beto sees it among his tasks.
    TareasStore suyas(*dbBeto);
    suyas.start("e1");
    ASSERT_TRUE(esperarQue([&] {
        for (const TareaPtr &t : suyas.tareas())
            if (t->titulo == "Contar la caja")
                return t->responsables == QStringList({beto}) && t->prioridad == "Alta";
        return false;
    }));
    // A deactivated member's card offers no task.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto), Value::map({{"nombre", "Beto Gil"}, {"activo", false}})));
    dir->fijarVerBajas(true);
    ASSERT_TRUE(esperarQue([&] { return dir->ficha() && !dir->ficha()->miembro().activo; }));
    EXPECT_FALSE(dir->ficha()->boton("emp.ficha.tarea")->isEnabled());
    EXPECT_EQ(dir->ficha()->boton("emp.ficha.tarea")->toolTip(), QString::fromUtf8("Está dada de baja: reactívala para poder asignarle trabajo"));
}

TEST_F(PantallaDirectorio, LaHojaDeTareaSoloSeCierraComoGuardadaSiSeEscribio)
{
    const auto tareasDe = [&](const QString &uid) {
        TareasStore st(*dbJefa);
        st.start("e1");
        girar(150);
        int n = 0;
        for (const TareaPtr &t : st.tareas())
            n += t->responsables.contains(uid);
        return n;
    };
    // Cancelling closes the sheet and writes nothing.
    clicEn(carla);
    ASSERT_TRUE(dir->ficha());
    QTest::mouseClick(dir->ficha()->boton("emp.ficha.tarea"), Qt::LeftButton);
    QPointer<HojaAsignarTareaEmp> hoja = qobject_cast<HojaAsignarTareaEmp *>(dir->hoja());
    ASSERT_TRUE(hoja);
    QTest::keyClicks(hoja->campoTitulo(), "Inventario");
    QTest::mouseClick(hoja->pie()->cancelar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return hoja.isNull(); })) << "closed and gone, its stores with it";
    EXPECT_EQ(tareasDe(carla), 0);
    // A store that refuses the task keeps the sheet open with what was typed and says so.
    QTest::mouseClick(dir->ficha()->boton("emp.ficha.tarea"), Qt::LeftButton);
    hoja = qobject_cast<HojaAsignarTareaEmp *>(dir->hoja());
    ASSERT_TRUE(hoja);
    EXPECT_TRUE(hoja->campoTitulo()->text().isEmpty()) << "a fresh sheet, not the cancelled one";
    EXPECT_EQ(hoja->tareas().ultimaEmpresa(), "e1");
    QTest::keyClicks(hoja->campoTitulo(), "Inventario");
    hoja->tareas().stop();   // from here on the store writes nothing
    QTest::mouseClick(hoja->botonAsignar(), Qt::LeftButton);
    girar(50);
    ASSERT_FALSE(hoja.isNull());
    EXPECT_TRUE(hoja->isVisible()) << "nothing was saved, so the sheet does not close as if it had been";
    EXPECT_TRUE(hoja->tareaEscrita().isEmpty());
    auto *error = hoja->findChild<QLabel *>("errorHoja");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QString::fromUtf8("No se pudo crear la tarea. Revisa el título e inténtalo de nuevo."));
    EXPECT_EQ(hoja->campoTitulo()->text(), "Inventario");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(hoja, "directorio-asignar-tarea-fallida-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    EXPECT_EQ(tareasDe(carla), 0);
    // Started again, the same sheet writes it and closes.
    hoja->tareas().start("e1");
    QTest::mouseClick(hoja->botonAsignar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return hoja.isNull(); }));
    ASSERT_TRUE(esperarQue([&] { return tareasDe(carla) == 1; }));
}

TEST_F(PantallaDirectorio, ElOrganigramaSigueALosJefes)
{
    modelo->setSeccion(SeccionEmpresa::organigrama);
    auto *org = qobject_cast<OrganigramaVistaEmp *>(router->modulo());
    ASSERT_TRUE(org) << "the router builds the org chart";
    EXPECT_TRUE(org->aviso()->isVisible()) << "nobody has a boss yet";
    EXPECT_EQ(org->modeloArbol()->rowCount(), 3);
    // Beto reports to Jefa, Carla to Beto: one root with its line.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto), Value::map({{"nombre", "Beto Gil"}, {"reportaA", s(jefa)}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(carla),
                           Value::map({{"nombre", "Carla Ruiz"}, {"reportaA", s(beto)}, {"puesto", "Vendedora"}})));
    ASSERT_TRUE(esperarQue([&] { return org->modeloArbol()->rowCount() == 1; }));
    EXPECT_FALSE(org->aviso()->isVisible());
    const QModelIndex raiz = org->modeloArbol()->index(0, 0);
    EXPECT_EQ(raiz.data().toString(), "Jefa Luna · Directora");
    const QModelIndex hijo = org->modeloArbol()->index(0, 0, raiz);
    EXPECT_EQ(hijo.data().toString(), "Beto Gil");
    EXPECT_EQ(org->modeloArbol()->index(0, 0, hijo).data().toString(), QString::fromUtf8("Carla Ruiz · Vendedora"));
    // The search selects her; her card's boss link goes up the line.
    QTest::keyClicks(org->busqueda(), "vended");
    EXPECT_EQ(org->seleccion(), carla);
    ASSERT_TRUE(org->ficha());
    QTest::mouseClick(org->ficha()->boton("emp.ficha.jefe"), Qt::LeftButton);
    EXPECT_EQ(org->seleccion(), beto);
    EXPECT_EQ(org->arbol()->currentIndex().data().toString(), "Beto Gil");
    // An administrator manages from the chart's card as from its menu (and the directory's card).
    ASSERT_TRUE(org->ficha()->boton("emp.ficha.baja"));
    EXPECT_EQ(org->ficha()->boton("emp.ficha.rol")->text(), "Hacer administrador");
    girar(30);
    capturarPng(org, "organigrama-lineas");
}

TEST(HojaPuesto, AvisosJefesYTurno)
{
    const auto miembro = [](const char *id, const char *jefe, const char *puestoId = "") {
        MiembroDirectorioEmp m;
        m.id = id;
        m.nombre = QString::fromLatin1(id).toUpper();
        m.reportaA = jefe;
        m.puestoId = puestoId;
        return m;
    };
    PuestoEmpresa p1;
    p1.id = "p1";
    p1.nombre = "Cajero";
    p1.nivel = 3;
    const QList<MiembroDirectorioEmp> equipo{miembro("jefa", ""), miembro("ana", "jefa"), miembro("beto", "ana"),
                                             miembro("ciro", "beto")};
    const QString ciclo = QString::fromUtf8("Su jefe guardado le reporta a él o a alguien de su equipo (un ciclo): elige otro o déjalo como raíz.");
    const QString inactivo = QString::fromUtf8("Su jefe anterior ya no está activo en la empresa: elige uno nuevo o déjalo como raíz.");
    const struct {
        const char *caso;
        MiembroDirectorioEmp persona;
        QStringList jefes;   // offered, after "Nadie (raíz)"
        QString jefeMarcado;
        QStringList avisos;   // before the closing caption
    } casos[] = {
        {"ana: nadie de su cadena", miembro("ana", "jefa"), {"JEFA"}, "JEFA",
         {QString::fromUtf8("No aparecen en la lista las 2 personas que cuelgan de ANA: serían un ciclo en el organigrama.")}},
        {"un jefe que se fue", miembro("dora", "ido"), {"JEFA", "ANA", "BETO", "CIRO"}, QString::fromUtf8("Nadie (raíz)"), {inactivo}},
        {"un jefe de su propio equipo", miembro("ana", "ciro"), {"JEFA"}, QString::fromUtf8("Nadie (raíz)"),
         {ciclo, QString::fromUtf8("No aparecen en la lista las 2 personas que cuelgan de ANA: serían un ciclo en el organigrama.")}},
        {"un puesto que ya no está", miembro("dora", "", "viejo"), {"JEFA", "ANA", "BETO", "CIRO"}, QString::fromUtf8("Nadie (raíz)"),
         {QString::fromUtf8("Su puesto actual («») ya no está en el catálogo. Elige uno para reasignarlo.")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QList<MiembroDirectorioEmp> activos = equipo;
        if (c.persona.id == "ana")
            activos[1] = c.persona;
        HojaAsignarPuesto h(c.persona, {p1}, activos, CatalogosEmpresa{}, [](const QString &) { return QString(); }, {});
        QStringList jefes;
        for (int i = 1; i < h.campoJefe()->count(); ++i)
            jefes << h.campoJefe()->itemText(i);
        EXPECT_EQ(jefes, c.jefes);
        EXPECT_EQ(h.campoJefe()->currentText(), c.jefeMarcado);
        QStringList avisos = h.avisos();
        avisos.removeLast();
        EXPECT_EQ(avisos, c.avisos);
        EXPECT_FALSE(h.seccionTurno()->isVisibleTo(&h)) << "no branch with several shifts";
    }
    // The shift: left alone when nothing changes; his own one removed when the position changes.
    MiembroDirectorioEmp conTurno = miembro("ana", "jefa", "p1");
    conTurno.turnoId = "t_1";
    std::optional<std::optional<QString>> escrito;
    HojaAsignarPuesto h(conTurno, {p1}, equipo, CatalogosEmpresa{}, {},
                        [&](std::optional<PuestoEmpresa>, QString, std::optional<QString> turno) { escrito = turno; });
    EXPECT_EQ(h.campoPuesto()->currentText(), QString::fromUtf8("Cajero · N3"));
    EXPECT_EQ(h.turnoAEscribir(), std::nullopt);
    h.campoPuesto()->setCurrentIndex(0);   // "Sin puesto (desasignar)"
    EXPECT_EQ(h.turnoAEscribir(), std::optional<QString>(QString()));
    QTest::mouseClick(h.botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(escrito);
    EXPECT_EQ(*escrito, std::optional<QString>(QString()));
}

// What a member wrote on his card is his address and his name, never more: "Enviar correo" on a
// crafted address hands the mail program that one text (no extra copy, no body), from the card's
// button, its row and the menu; a "&" of a name or an address on a link is drawn, no shortcut.
TEST_F(PantallaDirectorio, UnCorreoAmanadoNoAnadeDestinatariosYUnaYSeDibuja)
{
    Escritorio escritorio;
    QDesktopServices::setUrlHandler("mailto", &escritorio, "abrir");
    QDesktopServices::setUrlHandler("tel", &escritorio, "abrir");
    const QString correo = QStringLiteral("jefe@empresa.example?cc=x@evil.example&body=hola");
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa), Value::map({{"nombre", "Luna & Sol"}, {"rol", "admin"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(carla),
                           Value::map({{"nombre", "Carla Ruiz"}, {"email", s(correo)}, {"telefono", "+52 55 1234&body=5678"},
                                       {"reportaA", s(jefa)}})));
    ASSERT_TRUE(esperarQue([&] {
        const std::optional<MiembroDirectorioEmp> m = modelo->directorio().por(carla);
        return m && m->email == correo && modelo->directorio().nombreDe(jefa) == "Luna & Sol";
    }));
    clicEn(carla);
    DetalleMiembroView *f = dir->ficha();
    ASSERT_TRUE(f);
    QMenu menu;
    dir->menus()->porSeleccion(menu, {carla});
    ASSERT_TRUE(accion(menu, "Enviar correo"));
    QTest::mouseClick(f->boton("emp.ficha.correo"), Qt::LeftButton);
    QTest::mouseClick(f->boton("emp.ficha.correoFila"), Qt::LeftButton);
    accion(menu, "Enviar correo")->trigger();
    QTest::mouseClick(f->boton("emp.ficha.llamar"), Qt::LeftButton);
    ASSERT_EQ(escritorio.abiertos.size(), 4);
    for (int i = 0; i < 3; ++i) {
        const QUrl &u = escritorio.abiertos[i];
        EXPECT_FALSE(u.hasQuery()) << i << " " << u.toString().toStdString();
        EXPECT_EQ(u.toEncoded(), "mailto:jefe@empresa.example%3Fcc%3Dx@evil.example%26body%3Dhola") << i;
        EXPECT_EQ(u.path(QUrl::FullyDecoded), correo) << "the address as written, nothing more";
    }
    EXPECT_EQ(escritorio.abiertos[3].toEncoded(), "tel:+525512345678");
    for (const char *id : {"emp.ficha.correoFila", "emp.ficha.jefe"}) {
        QAbstractButton *b = f->boton(id);
        ASSERT_TRUE(b) << id;
        EXPECT_TRUE(QKeySequence::mnemonic(b->text()).isEmpty()) << id;
    }
    EXPECT_EQ(f->boton("emp.ficha.correoFila")->text(), "jefe@empresa.example?cc=x@evil.example&&body=hola");
    EXPECT_EQ(f->boton("emp.ficha.jefe")->text(), "Luna && Sol");
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("tel");
}

TEST(EnlacesFicha, SoloPaginasYEsquemasDelSistema)
{
    Escritorio escritorio;
    for (const char *esquema : {"https", "http", "mailto", "tel"})
        QDesktopServices::setUrlHandler(esquema, &escritorio, "abrir");
    QWidget padre;
    const struct {
        const char *texto;
        const char *abre;   // empty: nothing opens
        bool aviso;
    } casos[] = {
        {"  https://norte.mx/a \n", "https://norte.mx/a", false},
        {"", "", false},
        {"   \t ", "", false},
        {"TEL:+5255", "tel:+5255", false},
        {"MAILTO:ana@x.mx", "mailto:ana@x.mx", false},
        {"http://ana:clave@norte.mx", "", true},
        {"norte.mx", "", true},
        {"ftp://norte.mx/x", "", true},
        {"file:///etc/passwd", "", true},
        {"https://", "", true},
    };
    for (const auto &c : casos) {
        escritorio.abiertos.clear();
        DetalleMiembroView::abrirURLExterna(QString::fromUtf8(c.texto), &padre);
        const QList<QMessageBox *> avisos = padre.findChildren<QMessageBox *>();
        EXPECT_EQ(!avisos.isEmpty(), c.aviso) << c.texto;
        qDeleteAll(avisos);
        if (*c.abre) {
            ASSERT_EQ(escritorio.abiertos.size(), 1) << c.texto;
            EXPECT_EQ(escritorio.abiertos[0].toString().toLower(), QString::fromUtf8(c.abre).toLower()) << c.texto;
        } else {
            EXPECT_TRUE(escritorio.abiertos.isEmpty()) << c.texto;
        }
    }
    for (const char *esquema : {"https", "http", "mailto", "tel"})
        QDesktopServices::unsetUrlHandler(esquema);
}

TEST(HojaPerfilAjeno, LoQueEntregaGuardar)
{
    MiembroDirectorioEmp m;
    m.id = "u1";
    m.nombre = "Ana Ruiz";
    m.ingreso = QDateTime(QDate(2023, 4, 1), QTime(0, 0));
    m.cumple = "03-05";
    m.cumpleAnio = 1990;
    const struct {
        const char *caso;
        bool esYo;
        std::function<void(HojaEditarPerfilAjeno &)> tocar;
        std::function<void(const DatosPerfilAjeno &)> revisar;
    } casos[] = {
        {"sin tocar nada", false, [](HojaEditarPerfilAjeno &) {},
         [](const DatosPerfilAjeno &d) {
             EXPECT_EQ(d.nombre, std::optional<QString>("Ana Ruiz"));
             EXPECT_EQ(d.cumple, std::optional<QDate>(QDate(1990, 3, 5)));
             EXPECT_EQ(d.ingreso, std::optional<QDate>(QDate(2023, 4, 1)));
             EXPECT_FALSE(d.quitarIngreso);
         }},
        {"sin fecha de ingreso", false, [](HojaEditarPerfilAjeno &h) { h.conIngreso()->setChecked(false); },
         [](const DatosPerfilAjeno &d) {
             EXPECT_FALSE(d.ingreso);
             EXPECT_TRUE(d.quitarIngreso) << "the stored one is deleted";
         }},
        {"su propia ficha", true, [](HojaEditarPerfilAjeno &) {},
         [](const DatosPerfilAjeno &d) { EXPECT_FALSE(d.nombre) << "his name goes through the identity"; }},
        {"un nombre que no vale", false, [](HojaEditarPerfilAjeno &h) { h.campoNombre()->setText("ana@x.mx"); },
         [](const DatosPerfilAjeno &d) { EXPECT_FALSE(d.nombre); }},
        {"listas con blancos", false, [](HojaEditarPerfilAjeno &h) { h.campoHabilidades()->setPlainText(" Excel ,, SQL "); },
         [](const DatosPerfilAjeno &d) { EXPECT_EQ(d.habilidades, QStringList({"Excel", "SQL"})); }},
        {"un logro en dos líneas", false, [](HojaEditarPerfilAjeno &h) { h.campoLogros()->setPlainText("Mejor\ncajero, 2024"); },
         [](const DatosPerfilAjeno &d) { EXPECT_EQ(d.logros, QStringList({"Mejor\ncajero", "2024"})); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        HojaEditarPerfilAjeno h(m, c.esYo, {});
        c.tocar(h);
        c.revisar(h.datos());
    }
    // A name the rule refuses, typed: the save waits for a good one.
    HojaEditarPerfilAjeno h(m, false, {});
    h.campoNombre()->setText("ana@x.mx");
    EXPECT_FALSE(h.botonGuardar()->isEnabled());
    EXPECT_EQ(h.error()->text(), "Escribe tu nombre, no un correo.");
    // Return waits for it too, and does not fall to "Cancelar".
    h.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
    QTest::keyClick(h.campoNombre(), Qt::Key_Return);
    EXPECT_TRUE(h.isVisible());
    // His own changed name: the identity's refusal shows and nothing is handed over.
    bool entregado = false;
    HojaEditarPerfilAjeno propia(m, true, [&](const DatosPerfilAjeno &) { entregado = true; }, nullptr,
                                 [](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("Ese nombre no se pudo guardar."); });
    propia.campoNombre()->setText("Ana Ruiz Gil");
    QTest::mouseClick(propia.botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !propia.guardando(); }));
    EXPECT_FALSE(entregado);
    EXPECT_EQ(propia.error()->text(), "Ese nombre no se pudo guardar.");
    EXPECT_EQ(propia.botonGuardar()->text(), "Guardar");
    // Typing again removes the identity's message.
    QTest::keyClicks(propia.campoNombre(), "z");
    EXPECT_FALSE(propia.error()->isVisible());
}

#include "DirectorioPantallaTest.moc"

// A member's name is his to write: the sheets an administrator opens on him show it as typed,
// never as markup.
TEST(HojasDeOtroMiembro, ElNombreEnLaCabeceraSeMuestraTalCual)
{
    MiembroDirectorioEmp m;
    m.id = "eve";
    m.nombre = "<b>Eve</b> <a href=\"x\">y</a>";
    HojaAsignarPuesto puesto(m, {}, {m}, CatalogosEmpresa{}, [](const QString &) { return QString(); }, {});
    HojaEditarPerfilAjeno perfil(m, false, {});
    const struct {
        const char *caso;
        QDialog *hoja;
        QString cabecera;
    } casos[] = {{"puesto", &puesto, "Asignar puesto a " + m.nombre}, {"perfil", &perfil, "Editar perfil de " + m.nombre}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QLabel *cabecera = nullptr;
        for (QLabel *l : c.hoja->findChildren<QLabel *>())
            if (l->text() == c.cabecera)
                cabecera = l;
        ASSERT_TRUE(cabecera);
        EXPECT_EQ(cabecera->textFormat(), Qt::PlainText);
    }
}
