// The company area's column and router, built offscreen on a real embedded service with an
// administrator and a member: rows per role with their counts, a click on the painted row
// selecting the section, the router's module per section, "Editar mi perfil" writing the member's
// profile that the other copy then shows.
#include "EntornoEmpresa.h"

#include "kit/TaNoDisponible.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/catalogo/vistas/CatalogosVistaEmp.h"
#include "company/permisos/vistas/PermisosModuloEmp.h"
#include "company/vistas/BarraEmp.h"
#include "company/directorio/vistas/HojaEditarMiPerfil.h"
#include "company/directorio/vistas/HojaEditarPerfilAjeno.h"
#include "company/directorio/vistas/HojaInvitarEquipo.h"
#include "gate/TaEnlaces.h"
#include "company/vistas/DetalleEmp.h"
#include "platform/db/Timestamp.h"
#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <functional>

using db::Value;

namespace {

// Each test gives the administrator and the member a ModeloMiEmpresa of their own on the same
// company, builds widgets on the models and drives them as a user would. A click or a save is then
// checked in the model, in the stored document or in the other person's copy. SetUp writes the
// shared data before any model starts. Two settings changed along the way, the appearance and the
// link service, outlive a widget and are put back by the test that changes them.
struct VistasEmpresa : EntornoEmpresa {
    void SetUp() override
    {
        // The base goes first: it provides the service that the writes below use.
        EntornoEmpresa::SetUp();
        const Value ts(db::Timestamp::fromMillis(1'700'000'000'000));
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Panadería Norte"}, {"handle", "panaderia.norte"},
                                                           {"codigoInvitacion", "NOR1-2345"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/wiki/w1", Value::map({{"titulo", "Guía"}, {"actualizado", ts}})));
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1", Value::map({{"titulo", "A"}, {"ts", ts}})));
        // The request has no "estado", and the administrator's badge still counts it as one
        // waiting.
        ASSERT_TRUE(e.escribir("empresas/e1/ingresos/zoe", Value::map({{"nombre", "Zoe"}})));
    }
    // The visual rect of a section's row: where a click lands.
    static QPoint centroDe(BarraEmp &b, SeccionEmpresa s)
    {
        // visualRect answers in viewport coordinates, which is why the clicks go to
        // lista()->viewport() and not to the list.
        const QModelIndex i = b.filas()->index(b.filas()->filaDe(s));
        return b.lista()->visualRect(i).center();
    }
    static QStringList titulos(BarraEmp &b)
    {
        QStringList r;
        // Every row is read, group headings included. A row's text carries its count, as in "Wiki,
        // 1".
        for (int i = 0; i < b.filas()->rowCount(); ++i)
            r << b.filas()->index(i).data(Qt::DisplayRole).toString();
        return r;
    }
};

} // namespace

TEST_F(VistasEmpresa, LaColumnaSegunElRolYElRouter)
{
    // The models are declared before the windows, so they are destroyed after the widgets built on
    // them.
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    QSplitter ventanaJefa, ventanaBeto;
    auto *barraJefa = new BarraEmp(deJefa, &ventanaJefa);
    auto *detalleJefa = new DetalleEmp(deJefa, &ventanaJefa);
    auto *barraBeto = new BarraEmp(deBeto, &ventanaBeto);
    // No pointer is kept: the splitter given as parent owns the panel.
    new DetalleEmp(deBeto, &ventanaBeto);
    EXPECT_TRUE(static_cast<TaNoDisponible *>(detalleJefa->modulo())->esEspera()) << "no company yet";
    EXPECT_FALSE(barraJefa->botonMas()->isEnabled());
    for (QSplitter *v : {&ventanaJefa, &ventanaBeto}) {
        // The rows need a laid-out list before their rectangles can be clicked.
        v->resize(980, 720);
        v->show();
    }
    // The models start only after the widgets exist, so the column and the router are seen to
    // follow a company that arrives later.
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin() && deJefa.badge(SeccionEmpresa::ingresos) == 1; }));
    // The 2 are the administrator and the member; the 1 is the article w1.
    ASSERT_TRUE(esperarQue([&] { return deBeto.badge(SeccionEmpresa::directorio) == 2 && deBeto.badge(SeccionEmpresa::wiki) == 1; }));
    // The badges above are read from the models; this gives the columns time to catch up before
    // their rows are read.
    girar(100);

    // The administrator sees "Permisos", the member does not; the counts go with the rows.
    const QStringList deLaJefa = titulos(*barraJefa);
    EXPECT_TRUE(deLaJefa.contains("Permisos"));
    EXPECT_TRUE(deLaJefa.contains("Solicitudes de ingreso, 1"));
    EXPECT_TRUE(deLaJefa.contains("Invitar al equipo"));
    const QStringList delMiembro = titulos(*barraBeto);
    EXPECT_FALSE(delMiembro.contains("Permisos"));
    EXPECT_TRUE(delMiembro.contains("Directorio, 2"));
    EXPECT_TRUE(delMiembro.contains("Wiki, 1"));
    EXPECT_FALSE(delMiembro.contains("Reportes"));
    // The pattern is anchored at both ends and allows an optional count, so "Wiki, 1" matches and
    // "Invitar al equipo" does not. It names eleven sections, and eleven rows must match.
    EXPECT_EQ(deLaJefa.filter(QRegularExpression("^(Resumen|Información|Wiki|Compromisos|Decisiones|Directorio|Organigrama|Solicitudes de ingreso|Áreas y sucursales|Permisos|Solicitudes)(, \\d+)?$")).size(), 11);
    EXPECT_EQ(barraJefa->nombreEmpresa()->text(), "Panadería Norte");
    // The handle is stored without "@"; the column adds it.
    EXPECT_EQ(barraJefa->handleEmpresa()->text(), "@panaderia.norte");

    // A click on the painted row selects its section; the router builds its module.
    QTest::mouseClick(barraJefa->lista()->viewport(), Qt::LeftButton, {}, centroDe(*barraJefa, SeccionEmpresa::permisos));
    EXPECT_EQ(deJefa.seccion(), SeccionEmpresa::permisos);
    EXPECT_EQ(detalleJefa->modulo()->objectName(), "emp.modulo.permisos");
    ASSERT_TRUE(qobject_cast<PermisosModuloEmp *>(detalleJefa->modulo())) << "the permission matrix, not a placeholder";
    // Counts the modules the router has built, so a needless rebuild of the open section would
    // show.
    const int antes = detalleJefa->construidos();
    QTest::mouseClick(barraJefa->lista()->viewport(), Qt::LeftButton, {}, centroDe(*barraJefa, SeccionEmpresa::permisos));
    EXPECT_EQ(detalleJefa->construidos(), antes) << "the same section again builds nothing";
    QTest::mouseClick(barraJefa->lista()->viewport(), Qt::LeftButton, {}, centroDe(*barraJefa, SeccionEmpresa::decisiones));
    EXPECT_EQ(detalleJefa->modulo()->objectName(), "emp.modulo.decisiones") << "the decisions register is built";
    QTest::mouseClick(barraJefa->lista()->viewport(), Qt::LeftButton, {}, centroDe(*barraJefa, SeccionEmpresa::catalogos));
    EXPECT_TRUE(qobject_cast<CatalogosVistaEmp *>(detalleJefa->modulo())) << "the catalogue screen, not a placeholder";
    // Goes back to a known section, so that the heading click below can be seen to leave it as it
    // was.
    QTest::mouseClick(barraJefa->lista()->viewport(), Qt::LeftButton, {}, centroDe(*barraJefa, SeccionEmpresa::decisiones));
    // The group heading is no row to choose.
    QTest::mouseClick(barraJefa->lista()->viewport(), Qt::LeftButton, {}, barraJefa->lista()->visualRect(barraJefa->filas()->index(0)).center());
    EXPECT_EQ(deJefa.seccion(), SeccionEmpresa::decisiones);
    // "Información de la empresa" and the handle copy.
    barraJefa->abrirInformacion();
    EXPECT_EQ(deJefa.seccion(), SeccionEmpresa::ficha);
    barraJefa->copiarHandle();
    // What is copied is the bare handle, without the "@" shown on screen.
    EXPECT_EQ(QApplication::clipboard()->text(), "panaderia.norte");
    capturarPng(&ventanaJefa, "empresa-columna-admin");
    // The appearance is shared by the whole process, so it is set back to light after the capture;
    // later tests would otherwise run in dark mode.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(&ventanaBeto, "empresa-columna-miembro-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // The invite sheet: the company's code and its link.
    QWidget *hoja = nullptr;
    // The sheet is created inside the click, so this signal is how the test gets hold of it.
    QObject::connect(barraBeto, &BarraEmp::hojaAbierta, [&](QWidget *h) { hoja = h; });
    ASSERT_TRUE(barraBeto->puedoInvitar()) << "invitarPersonas is allowed by default";
    QTest::mouseClick(barraBeto->botonInvitar(), Qt::LeftButton);
    auto *invitar = qobject_cast<HojaInvitarEquipo *>(hoja);
    ASSERT_TRUE(invitar);
    // The code is waited for, since the sheet may open before it has it.
    ASSERT_TRUE(esperarQue([&] { return invitar->codigo()->text() == "NOR1-2345"; }));
    // The link joins the handle, with "@" in front, and the invitation code.
    EXPECT_EQ(invitar->enlace()->text(), "https://tandelo.app/unirse?empresa=@panaderia.norte&codigo=NOR1-2345");
    EXPECT_GE(invitar->enlace()->width(), invitar->enlace()->sizeHint().width()) << "the whole link shows";
    QTest::mouseClick(invitar->botonCopiarEnlace(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "https://tandelo.app/unirse?empresa=@panaderia.norte&codigo=NOR1-2345");
    // The command belongs to a standalone service only, so with no service set it stays hidden.
    EXPECT_FALSE(invitar->comando()->isVisible());
    capturarPng(invitar, "empresa-invitar");
    invitar->close();

    // On a standalone service the web link reaches nothing: the sheet gives the same link in the
    // app's own form, in the message too, and the command that opens it on this service for
    // whoever does not use it yet.
    ajustesFijarServicioDeEnlaces(QStringLiteral("http://192.168.1.5:8787"));
    // Cleared first, so that if the click opened nothing the cast below would fail instead of
    // finding the earlier sheet.
    hoja = nullptr;
    QTest::mouseClick(barraBeto->botonInvitar(), Qt::LeftButton);
    invitar = qobject_cast<HojaInvitarEquipo *>(hoja);
    ASSERT_TRUE(invitar);
    ASSERT_TRUE(esperarQue([&] { return invitar->codigo()->text() == "NOR1-2345"; }));
    EXPECT_EQ(invitar->enlace()->text(), "tandelo://unirse?empresa=@panaderia.norte&codigo=NOR1-2345");
    // The line breaks on both sides check that the link stands on a line of its own in the
    // message.
    EXPECT_TRUE(invitar->mensaje().contains("\ntandelo://unirse?empresa=@panaderia.norte&codigo=NOR1-2345\n"));
    EXPECT_TRUE(invitar->comando()->isVisible());
    // The link is in single quotes because a shell would take the bare "&" as the end of the
    // command.
    EXPECT_EQ(invitar->comando()->text(), "Quien aún no usa este servicio abre el enlace con: tandelo --servicio "
                                          "http://192.168.1.5:8787 'tandelo://unirse?empresa=@panaderia.norte&codigo=NOR1-2345'");
    QTest::mouseClick(invitar->botonCopiarEnlace(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "tandelo://unirse?empresa=@panaderia.norte&codigo=NOR1-2345");
    capturarPng(invitar, "empresa-invitar-independiente");
    invitar->close();
    // This setting is not tied to the sheet either. Left in place, sheets opened later would give
    // the app's form of the link.
    ajustesFijarServicioDeEnlaces({});

    // Losing the role takes the administrator's rows away.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa), Value::map({{"nombre", "Jefa Luna"}, {"rol", "member"}})));
    // The role changes in the stored member document while the window is open, and the column
    // drops the row without a restart.
    ASSERT_TRUE(esperarQue([&] { return !titulos(*barraJefa).contains("Permisos"); }));
}

TEST_F(VistasEmpresa, EditarMiPerfilLoVeLaOtraCopia)
{
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    // The sheet fills its fields from the member's own directory entry, so the entry must be there
    // before the sheet is built.
    ASSERT_TRUE(esperarQue([&] { return deBeto.directorio().por(beto).has_value(); }));
    // Declared before the sheet because the function given to it holds a reference to this list.
    QStringList nombresEnviados;
    // Stands for the step that saves the name: it records what it is given and reports success
    // with nullopt.
    HojaEditarMiPerfil hoja(deBeto, nullptr, [&](QString n) -> QCoro::Task<std::optional<QString>> {
        nombresEnviados << n;
        co_return std::nullopt;
    });
    hoja.show();
    EXPECT_EQ(hoja.campoNombre()->text(), "Beto Gil");
    // A name the rules refuse stays in the sheet with its reason; nothing is written.
    hoja.campoNombre()->setText("   ");
    QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
    // Both conditions are needed: the save attempt is over and its reason is showing.
    ASSERT_TRUE(esperarQue([&] { return !hoja.guardando() && hoja.error()->isVisible(); }));
    EXPECT_TRUE(nombresEnviados.isEmpty());
    EXPECT_TRUE(hoja.isVisible());
    // A good save: the changed name goes to the identity, the rest to the member document.
    hoja.campoNombre()->setText("  Beto   Gil  Ruiz ");
    hoja.campoTelefono()->setText("555 0101");
    // The empty entry between the commas is dropped and the rest trimmed, which leaves "Hornear"
    // and "Amasar".
    hoja.campoHabilidades()->setPlainText("Hornear, , Amasar ");
    capturarPng(&hoja, "empresa-editar-perfil");
    QTest::mouseClick(hoja.botonGuardar(), Qt::LeftButton);
    // The sheet closes itself only after a good save; the refused one above left it open.
    ASSERT_TRUE(esperarQue([&] { return !hoja.isVisible(); }));
    // Outer spaces go and inner runs shrink to one, so "  Beto   Gil  Ruiz " is sent as "Beto Gil
    // Ruiz". The list holds one name, so the refused attempt sent none.
    EXPECT_EQ(nombresEnviados, QStringList{"Beto Gil Ruiz"});
    ASSERT_TRUE(esperarQue([&] { return deJefa.directorio().por(beto) && deJefa.directorio().por(beto)->telefono == "555 0101"; }));
    EXPECT_EQ(deJefa.directorio().por(beto)->habilidades, QStringList({"Hornear", "Amasar"}));
    EXPECT_EQ(HojaEditarMiPerfil::lista(" a ,b,, c"), QStringList({"a", "b", "c"}));
}

// The birthday's year is the member's in both profile sheets, his own and an administrator's on
// him: kept as stored, none stays none (the picker's year 2000 is never written), deleted only
// when a birthday it opened with is switched off.
TEST_F(VistasEmpresa, EditarMiPerfilGuardaElAnioDelCumple)
{
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    const std::string ruta = "empresas/e1/usuarios/" + s(beto);
    struct Caso {
        const char *que;
        Value cumple, anio;                       // stored before (null: absent)
        QString mostrado;                         // the date as the sheet shows it ("" with the switch off)
        // What the user does to the birthday; left empty when he does not touch it.
        std::function<void(HojaPerfilEmp &)> tocar;
        Value cumpleDespues, anioDespues;         // stored after the save (null: absent)
    };
    // Two cases are easily broken. With a stored year of 1 the sheet shows no year, and moving the
    // day to the 11th writes "03-11" but leaves the 1, not the picker's 2000. With "05-10-1990"
    // the switch opens off because the text cannot be read; since nobody switched it off, both
    // fields must survive the save. That is how it differs from the case that switches a readable
    // birthday off.
    const std::vector<Caso> casos{
        {"the year set in Ajustes stays", Value("03-09"), Value(std::int64_t(1990)), "9 de marzo de 1990", {},
         Value("03-09"), Value(std::int64_t(1990))},
        {"another day keeps the year", Value("03-09"), Value(std::int64_t(1990)), "9 de marzo de 1990",
         [](HojaPerfilEmp &h) { h.campoCumple()->setDate(QDate(1990, 3, 10)); }, Value("03-10"), Value(std::int64_t(1990))},
        {"another year is the member's", Value("03-09"), Value(std::int64_t(1990)), "9 de marzo de 1990",
         [](HojaPerfilEmp &h) { h.campoCumple()->setDate(QDate(1988, 3, 9)); }, Value("03-09"), Value(std::int64_t(1988))},
        {"no year stays none", Value("07-04"), Value(), "4 de julio", {}, Value("07-04"), Value()},
        {"no year, another day", Value("07-04"), Value(), "4 de julio",
         [](HojaPerfilEmp &h) { h.campoCumple()->setDate(QDate(2000, 7, 5)); }, Value("07-05"), Value()},
        {"a first birthday with its year", Value(), Value(), "",
         [](HojaPerfilEmp &h) {
             h.conCumple()->setChecked(true);
             h.campoCumple()->setDate(QDate(1985, 5, 5));
         },
         Value("05-05"), Value(std::int64_t(1985))},
        {"turned off: deleted", Value("03-09"), Value(std::int64_t(1990)), "9 de marzo de 1990",
         [](HojaPerfilEmp &h) { h.conCumple()->setChecked(false); }, Value(), Value()},
        {"a year of 1900 or less stands for none", Value("03-09"), Value(std::int64_t(1)), "9 de marzo",
         [](HojaPerfilEmp &h) { h.campoCumple()->setDate(QDate(2000, 3, 11)); }, Value("03-11"), Value(std::int64_t(1))},
        {"one the sheet cannot read stays", Value("05-10-1990"), Value(std::int64_t(1990)), "", {}, Value("05-10-1990"),
         Value(std::int64_t(1990))},
    };
    const auto sinNombre = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    // Runs on through both rounds, so each of the 18 saves has its own phone number, from "555
    // 011" to "555 0118".
    int n = 0;
    for (const bool ajena : {false, true}) {
        // His own sheet saves through his copy, and the administrator's copy reads it; the
        // administrator's sheet on him the other way round.
        ModeloMiEmpresa &escribe = ajena ? deJefa : deBeto;
        ModeloMiEmpresa &lee = ajena ? deBeto : deJefa;
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(ajena ? "la administradora: " : "el miembro: ") + c.que);
            const QString telefono = QStringLiteral("555 01%1").arg(++n);
            db::MapEntries campos{{"nombre", Value("Beto Gil")}, {"rol", Value("member")}, {"puestoId", Value("p1")}};
            // A null stands for an absent field, so it is left out of the document instead of
            // being written as null.
            if (!c.cumple.isNull())
                campos.push_back({"cumple", c.cumple});
            if (!c.anio.isNull())
                campos.push_back({"cumpleAnio", c.anio});
            ASSERT_TRUE(e.escribir(ruta, Value(std::move(campos))));
            // The writing copy must hold this case's document before the sheet reads it. The empty
            // phone rules out the previous case, whose save left a number, and the birthday tells
            // the new document from one that had no phone either.
            ASSERT_TRUE(esperarQue([&] {
                const auto yo = escribe.directorio().por(beto);
                return yo && yo->telefono.isEmpty() && (c.cumple.isNull() ? yo->cumple.isEmpty() : yo->cumple == QString::fromStdString(c.cumple.stringValue()));
            }));
            std::unique_ptr<HojaPerfilEmp> hoja;
            // The administrator's sheet gets a copy of the member's entry and a function that
            // saves it; the member's own sheet works on the model directly.
            if (ajena)
                hoja = std::make_unique<HojaEditarPerfilAjeno>(*escribe.directorio().por(beto), false, [&](const DatosPerfilAjeno &d) {
                    escribe.directorio().guardarPerfilAjeno("e1", beto, d);
                });
            else
                hoja = std::make_unique<HojaEditarMiPerfil>(escribe, nullptr, sinNombre);
            hoja->show();
            // An empty expected text means the switch must be off, either because there is no
            // birthday or because the stored one cannot be read.
            EXPECT_EQ(hoja->conCumple()->isChecked(), !c.mostrado.isEmpty());
            if (!c.mostrado.isEmpty()) {
                // Compared as std::string so that a failure prints readable text.
                EXPECT_EQ(hoja->campoCumple()->text().toStdString(), c.mostrado.toStdString());
            }
            // One picture per round: the first case for the member, and for the administrator n ==
            // 9 + 4 = 13, the fourth case, whose birthday has no year.
            if (n == 1 || n == int(casos.size()) + 4)
                capturarPng(hoja.get(), ajena ? "empresa-editar-perfil-ajeno-cumple" : "empresa-editar-perfil-cumple");
            if (c.tocar)
                c.tocar(*hoja);
            // The phone changes in every case, also where the birthday is left alone, so there is
            // always something to save and a mark to recognise it by.
            hoja->campoTelefono()->setText(telefono);
            QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
            ASSERT_TRUE(esperarQue([&] { return !hoja->isVisible(); }));
            // The other copy reads the year with the day.
            ASSERT_TRUE(esperarQue([&] { return lee.directorio().por(beto) && lee.directorio().por(beto)->telefono == telefono; }));
            EXPECT_EQ(campo(ruta, "cumple"), c.cumpleDespues);
            EXPECT_EQ(campo(ruta, "cumpleAnio"), c.anioDespues);
            const MiembroDirectorioEmp visto = *lee.directorio().por(beto);
            // The directory passes the stored year on as it is: the year 1, which the sheet does
            // not show, is still read as 1.
            EXPECT_EQ(visto.cumpleAnio, c.anioDespues.isNull() ? std::nullopt : std::optional<int>(int(c.anioDespues.integerValue())));
        }
    }
}
