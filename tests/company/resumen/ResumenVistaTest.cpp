// The company summary as the area shows it, on a real embedded service: an administrator and a
// member each open "Resumen"; their tiles, module cards, own rows and celebrations; clicks on the
// painted cards lead to the sections; the module card's menu copies its count; the day changing
// at midnight turns "Mañana" into "Hoy"; captured light and dark.
#include "EntornoEmpresa.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/memoria/MemoriaStore.h"
#include "company/wiki/WikiStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/BloquesResumenEmp.h"
#include "company/resumen/vistas/LogoEditableEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/resumen/vistas/ResumenModuloEmp.h"
#include "company/resumen/vistas/TarjetasResumenEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "platform/db/Timestamp.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/controles/TaPulsacionLarga.h"

#include <QAction>
#include <QMap>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using db::Value;

namespace {

// Fixture with a clock set to 22:00 local time on 5 March 2026, two hours before the day changes.
// The pages that are handed this clock take their day from it, so the stored birthdays give the
// same words and ages whatever the real date is.
struct ResumenVista : EntornoEmpresa {
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(22, 0), Qt::LocalTime)};

    // One fixed instant shared by the documents that carry a date. No test compares it, so the
    // documents need not differ in it.
    static Value ts() { return Value(db::Timestamp::fromMillis(1'700'000'000'000)); }
    // Writes the company whose figures the tests count. The ASSERT macros need a function that
    // returns void, and a failed one leaves this helper, not the test that called it.
    void poblar()
    {
        // The handle is stored with two at signs, while the summary's chip is expected to show a
        // single one.
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "@@norte"}, {"industria", "Panadería"},
                                                         {"codigoInvitacion", "NOR123"}})));
        // The birthday falls on the day after the fixture's clock. The post and the area come back
        // later as rows of the member's own page.
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto),
                               Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"puestoId", "p1"}, {"puesto", "Cajero"},
                                           {"area", "Ventas"}, {"cumple", "03-06"}, {"cumpleAnio", 1990}})));
        // Ida shares Beto's birthday but is inactive: she is here to be left out, both of the
        // celebrations and of the count of 2 active people.
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/baja", Value::map({{"nombre", "Ida"}, {"activo", false}, {"cumple", "03-06"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/wiki/w1", Value::map({{"actualizado", ts()}, {"titulo", "Guía"}})));
        // Having an espacioId keeps this article out of the wiki figure, which is expected to be 1
        // with two articles stored.
        ASSERT_TRUE(e.escribir("empresas/e1/wiki/w2", Value::map({{"actualizado", ts()}, {"titulo", "Esp"}, {"espacioId", "s1"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1",
                               Value::map({{"ts", ts()}, {"titulo", "A"}, {"estado", "Pendiente"}, {"responsables", Value::array({s(beto)})}})));
        // Already fulfilled, so the commitments' figure is 1 and comes from a1 alone, the one that
        // also counts as Beto's own.
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a2", Value::map({{"ts", ts()}, {"titulo", "B"}, {"estado", "Cumplido"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/decisiones/d1", Value::map({{"ts", ts()}, {"titulo", "D"}})));
    }
};

} // namespace

TEST_F(ResumenVista, ElResumenDelAdministradorYElDelMiembro)
{
    poblar();
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    // The role and the directory arrive through the event loop after iniciar, so no page is built
    // until both are known.
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin() && deBeto.directorio().cuantosActivos() == 2; }));

    ResumenModuloEmp pagina(deJefa, nullptr, &reloj);
    pagina.resize(900, 1500);
    pagina.show();
    // These figures come from separate stores, so the wait asks for the three together; comparing
    // sooner could catch the page half filled.
    ASSERT_TRUE(esperarQue([&] {
        return pagina.cifras().pendientes == 1 && pagina.cifras().wiki == 1 && pagina.festejos().size() == 1;
    }));
    girar(50);
    EXPECT_EQ(pagina.titulo(), "Norte");
    EXPECT_EQ(pagina.heroe()->nombre()->text(), "Norte");
    EXPECT_EQ(pagina.heroe()->chips(), (QStringList{"@norte", "2 miembros"}));
    EXPECT_EQ(pagina.heroe()->industria()->text(), QString::fromUtf8("Panadería"));

    // Joining title and value as text lets one comparison check the tiles' names, figures and
    // order.
    QStringList tiles;
    for (TarjetaStatResumenEmp *t : pagina.tarjetasStats())
        tiles << QStringLiteral("%1=%2").arg(t->datos().titulo).arg(t->datos().valor);
    EXPECT_EQ(tiles, (QStringList{"Personas=2", QString::fromUtf8("Artículos wiki=1"), "Compromisos=1", "Decisiones=1",
                                  "Solicitudes=0", "Puestos=1", "Por aprobar=0", "Reportes sin ver=0"}));
    QStringList modulos;
    for (TarjetaModuloEmp *m : pagina.tarjetasModulos())
        modulos << SeccionesEmpresa::titulo(m->seccion());
    // The order matters as well as the number: further down the cards are reached by position, 2
    // for the wiki and 4 for the decisions.
    EXPECT_EQ(modulos.size(), 10);
    EXPECT_EQ(modulos.at(8), "Permisos");
    EXPECT_EQ(modulos.last(), QString::fromUtf8("Información"));
    EXPECT_EQ(pagina.cabeceraModulos()->datos().accesorio, "10");
    EXPECT_TRUE(pagina.seccionFestejos()->isVisibleTo(&pagina));
    ASSERT_EQ(pagina.tarjetaFestejos()->filas().size(), 1) << "the dropped member is not celebrated";
    FilaFestejoEmp *fila = pagina.tarjetaFestejos()->filas().first();
    EXPECT_EQ(fila->festejo().cuando(), QString::fromUtf8("Mañana"));
    // 2026 less 1990 is 36, the age he reaches on the coming birthday and not the 35 he still has
    // on 5 March.
    EXPECT_EQ(fila->festejo().detalle(), QString::fromUtf8("Cumple 36 años"));
    EXPECT_EQ(fila->toolTip(), "Ver a Beto Gil en el Directorio");
    EXPECT_TRUE(pagina.tarjetaFestejos()->isVisible());
    capturarPng(&pagina, "empresa-resumen-admin");
    // The appearance is shared by the whole process, so it is put back to light after the capture;
    // otherwise the captures that follow would come out dark.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(30);
    capturarPng(&pagina, "empresa-resumen-admin-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Clicks on the painted cards ask the area for their sections.
    const struct {
        // The widget to click, at its centre, and the section the model must be in afterwards.
        QWidget *donde;
        SeccionEmpresa va;
    } clicks[] = {
        {pagina.tarjetasStats().at(0), SeccionEmpresa::directorio},
        {pagina.tarjetasStats().at(5), SeccionEmpresa::catalogos},
        {pagina.tarjetasModulos().at(2), SeccionEmpresa::wiki},
        {fila, SeccionEmpresa::directorio},
        {pagina.botonFicha(), SeccionEmpresa::ficha},
    };
    for (const auto &c : clicks) {
        // Going back to the summary before each click means that a click which does nothing leaves
        // the summary selected and fails, instead of passing on the section of an earlier one.
        deJefa.setSeccion(SeccionEmpresa::resumen);
        QTest::mouseClick(c.donde, Qt::LeftButton, {}, c.donde->rect().center());
        EXPECT_EQ(deJefa.seccion(), c.va) << c.donde->objectName().toStdString();
    }
    deJefa.setSeccion(SeccionEmpresa::resumen);
    EXPECT_EQ(pagina.tarjetasStats().at(0)->toolTip(), "Ir a Directorio");
    TarjetaModuloEmp *wiki = pagina.tarjetasModulos().at(2);
    EXPECT_EQ(wiki->toolTip(), "Conocimiento");
    // The caller owns the actions returned here, which is why the list is deleted by hand once
    // they have been triggered.
    QList<QAction *> menu = wiki->acciones();
    ASSERT_EQ(menu.size(), 4);
    EXPECT_EQ(menu[0]->text(), "Abrir Wiki");
    EXPECT_EQ(menu[1]->text(), "Volver al resumen");
    EXPECT_TRUE(menu[2]->isSeparator());
    // Different text goes in first, so that "Wiki: 1" can only have come from the copy action.
    QApplication::clipboard()->setText("otra cosa");
    menu[3]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Wiki: 1");
    menu[1]->trigger();
    EXPECT_EQ(deJefa.seccion(), SeccionEmpresa::resumen);
    qDeleteAll(menu);
    QList<QAction *> decisiones = pagina.tarjetasModulos().at(4)->acciones();
    decisiones[3]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Decisiones: 0") << "no count shown, still copied";
    qDeleteAll(decisiones);

    // Midnight: the celebration is today now, with no store change.
    const int antes = pagina.recalculosFestejos();
    // Two hours from 22:00 reach midnight and the 2000 ms go 2 s past it. The next line states
    // that same instant as a date, 00:00:02 on 6 March, and the last 10 ms pass with the new day
    // already in place.
    reloj.avanzar(qint64(2) * 60 * 60 * 1000 + 2000);
    reloj.fijarAhora(QDateTime(QDate(2026, 3, 6), QTime(0, 0, 2), Qt::LocalTime));
    reloj.avanzar(10);
    // The rows are asked for again on every try instead of using the earlier row pointer, since
    // recalculating may replace them; an empty list just means waiting longer.
    ASSERT_TRUE(esperarQue([&] {
        const auto f = pagina.tarjetaFestejos()->filas();
        return !f.isEmpty() && f.first()->festejo().cuando() == "Hoy";
    }));
    EXPECT_GT(pagina.recalculosFestejos(), antes);

    // The member: no reports tile, no permissions card, and without aprobarIngresos no join
    // requests' tile nor card (he may not read them): eight modules; his own rows.
    ResumenModuloEmp suya(deBeto, nullptr, &reloj);
    suya.resize(520, 1600);
    suya.show();
    // The pending commitment that names Beto as responsible is the one counted here, so the wait
    // ends once his own figures are in.
    ASSERT_TRUE(esperarQue([&] { return suya.cifras().mios == 1; }));
    girar(50);
    EXPECT_EQ(suya.tarjetasStats().size(), 6);
    EXPECT_EQ(suya.tarjetasModulos().size(), 8);
    EXPECT_EQ(suya.cabeceraModulos()->datos().accesorio, "8");
    QStringList rows;
    for (const FilaParaTi &f : suya.paraTi()->filas())
        rows << f.etiqueta + "=" + f.valor;
    EXPECT_EQ(rows, (QStringList{"Tu puesto=Cajero", QString::fromUtf8("Tu área=Ventas"), "Tu rol=Miembro",
                                 "Compromisos que te tocan=1", "Solicitudes dirigidas a ti=0"}));
    // Five rows take four separators: one between neighbours and none after the last.
    EXPECT_EQ(suya.paraTi()->separadores(), 4);
    EXPECT_FALSE(suya.puedeEditar());
    EXPECT_FALSE(suya.logo()->editable());
    capturarPng(&suya, "empresa-resumen-miembro-estrecho");
}

TEST_F(ResumenVista, ElRouterMuestraElResumenYLoRehaceAlVolver)
{
    ModeloMiEmpresa modelo(*dbJefa);
    DetalleEmp detalle(modelo);
    modelo.iniciar("e1", jefa, "Jefa");
    // The cast gives null while the detail shows some other widget, so this waits for the summary
    // page itself and not just for the selected section.
    ASSERT_TRUE(esperarQue([&] { return qobject_cast<ResumenModuloEmp *>(detalle.currentWidget()) != nullptr; }));
    auto *primera = qobject_cast<ResumenModuloEmp *>(detalle.currentWidget());
    QTest::mouseClick(primera->botonFicha(), Qt::LeftButton);
    EXPECT_EQ(modelo.seccion(), SeccionEmpresa::ficha);
    modelo.setSeccion(SeccionEmpresa::resumen);
    // The pointer taken before is not used from here on, since the page may have been replaced
    // when the section changed.
    ASSERT_TRUE(esperarQue([&] { return qobject_cast<ResumenModuloEmp *>(detalle.currentWidget()) != nullptr; }));
}

// Every store's answer refreshes the summary: a tile or a module card whose figure stayed is not
// painted again, and the one whose figure moved is.
TEST_F(ResumenVista, LoQueUnaRespuestaNoCambiaNoSePintaOtraVez)
{
    poblar();
    ModeloMiEmpresa modelo(*dbJefa);
    modelo.iniciar("e1", jefa, "Jefa");
    ASSERT_TRUE(esperarQue([&] { return modelo.soyAdmin() && modelo.directorio().cuantosActivos() == 2; }));
    ResumenModuloEmp pagina(modelo, nullptr, &reloj);
    pagina.resize(900, 1500);
    pagina.show();
    // A window that is not exposed gets no paint events, and the counts below would then be zero
    // for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pagina));
    ASSERT_TRUE(esperarQue([&] { return pagina.cifras().wiki == 1 && pagina.festejos().size() == 1; }));
    // Lets the first paints finish before the filters go in, so that they are not counted as
    // repaints.
    girar(200);

    // Counts the paint events of each watched widget. It is declared after the page and so
    // destroyed before it, and Qt drops an event filter when its object goes.
    struct Pinturas : QObject {
        QMap<QObject *, int> veces;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++veces[o];
            // False lets the event go on to the widget, which paints as usual.
            return false;
        }
    } pinturas;
    QMap<QString, QWidget *> tarjetas;
    for (TarjetaStatResumenEmp *t : pagina.tarjetasStats())
        tarjetas.insert(t->datos().titulo, t);
    // The prefix keeps the two kinds of card apart: "Decisiones" names both a tile and a module,
    // and without it the second insert would replace the first.
    for (TarjetaModuloEmp *m : pagina.tarjetasModulos())
        tarjetas.insert(QStringLiteral("módulo ") + SeccionesEmpresa::titulo(m->seccion()), m);
    for (QWidget *w : tarjetas)
        w->installEventFilter(&pinturas);
    // Names the cards painted since the last call and clears the counts, so each check sees just
    // the repaints of its own step. The names come out in the map's key order.
    const auto pintadas = [&] {
        QStringList r;
        for (auto it = tarjetas.cbegin(); it != tarjetas.cend(); ++it)
            if (pinturas.veces.value(it.value()))
                r << it.key();
        pinturas.veces.clear();
        return r;
    };

    // An article renamed: the wiki's answer changes no figure.
    ASSERT_TRUE(e.escribir("empresas/e1/wiki/w1", Value::map({{"actualizado", ts()}, {"titulo", "Guía nueva"}})));
    // Waits on the store's content, not on the page: this proves the answer has arrived even
    // though the page is expected to show no change.
    ASSERT_TRUE(esperarQue([&] {
        const QList<ArticuloWiki> &a = modelo.wiki().articulos();
        return std::any_of(a.begin(), a.end(), [](const ArticuloWiki &x) { return x.titulo == QString::fromUtf8("Guía nueva"); });
    }));
    // A repaint that must not happen gives no condition to wait for, so the page gets a fixed time
    // in which a needless one would show up.
    girar(200);
    EXPECT_EQ(pintadas(), QStringList());
    // A decision more: its tile only (the decisions' module card shows no count).
    ASSERT_TRUE(e.escribir("empresas/e1/decisiones/d2", Value::map({{"ts", ts()}, {"titulo", "E"}})));
    ASSERT_TRUE(esperarQue([&] { return modelo.memoria().decisiones().size() == 2; }));
    girar(200);
    // The tile goes from 1 to 2. The comparison is with the whole list, so one more repainted card
    // would fail it too.
    EXPECT_EQ(pintadas(), QStringList{"Decisiones"});
}
