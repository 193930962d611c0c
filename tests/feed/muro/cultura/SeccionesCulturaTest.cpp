// The culture view's page and its people sections: the column's width and the scroll to a
// chosen section; the employee of the month (loading, error with its retry, the gold card with
// its lines, the empty card, the menu under the right) and today's celebrations, each with the
// congratulate button; two members on one real embedded service.
#include "feed/FechasFeed.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/pared/CarrilMuro.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/SeccionesCultura.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include "theme/listas/TaCargandoFila.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/controles/TaMovimiento.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using db::Value;

namespace {

QStringList textos(QMenu *m)
{
    QStringList l;
    for (QAction *a : m->actions())
        if (!a->isSeparator())
            l << a->text();
    return l;
}

QAction *entrada(QMenu *m, const QString &texto)
{
    for (QAction *a : m->actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

// A local noon `anios` years before today, as the service stores a date.
Value haceAnios(int anios)
{
    const QDateTime d(QDate::currentDate().addYears(-anios), QTime(12, 0));
    return Value(db::Timestamp{d.toSecsSinceEpoch(), 0});
}

int cimaDe(FeedCulturaView *v, FeedCulturaSeccion s)
{
    return v->seccion(s)->mapTo(v->desplazable()->widget(), QPoint()).y();
}

} // namespace

TEST(CulturaSecciones, ConteoYLineaDelPuesto)
{
    const struct {
        qsizetype n;
        const char *texto;
    } conteos[] = {{0, "0 personas"}, {1, "1 persona"}, {2, "2 personas"}, {12, "12 personas"}};
    for (const auto &c : conteos)
        EXPECT_EQ(feedConteoCelebraciones(c.n), QString::fromUtf8(c.texto)) << c.n;

    const struct {
        const char *puesto, *area, *linea;
    } lineas[] = {{"Diseño", "Producto", "Diseño · Producto"}, {"", "Producto", "Producto"}, {"Diseño", "", "Diseño"}, {"", "", ""}};
    for (const auto &l : lineas) {
        FeedMiembro m;
        m.puesto = QString::fromUtf8(l.puesto);
        m.area = QString::fromUtf8(l.area);
        EXPECT_EQ(feedPuestoYArea(m), QString::fromUtf8(l.linea)) << l.puesto << "/" << l.area;
    }
    // The gold's stops keep white text readable (4.5:1, a hair less once rounded to 8 bits a channel).
    for (const QColor &c : FeedTarjetaEmpleado::paradas())
        EXPECT_GE(taContraste(1.0, taLuminancia(taArgb(c))), 4.45) << c.name().toStdString();
}

// Before the directory's first delivery both people sections say they are loading.
TEST_F(PantallaMuro, LasSeccionesDeGenteCarganFallanYReintentan)
{
    FeedModelo sinEmpezar(*dbAna);
    FeedCulturaView espera(sinEmpezar);
    EXPECT_EQ(espera.empleado()->estado(), FeedSeccionEmpleado::Estado::cargando);
    EXPECT_EQ(espera.celebraciones()->estado(), FeedSeccionCelebraciones::Estado::cargando);
    EXPECT_EQ(espera.celebraciones()->cabecera()->detalle(), QStringLiteral("0 personas"));

    // Beto's birthday today; a failed delivery shows the error card in both, the count stays.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(),
                           Value::map({{"nombre", Value("Beto Gil")}, {"rol", Value("miembro")},
                                       {"cumple", Value(feedMMDD(QDateTime::currentDateTime()).toStdString())}})));
    a.modelo->ponerSeccion(FeedSeccion::cultura);
    FeedCulturaView *v = a.detalle->cultura();
    ASSERT_TRUE(esperarQue([&] { return v->celebraciones()->estado() == FeedSeccionCelebraciones::Estado::lista; }));
    a.modelo->directorio().aplicarError(QStringLiteral("fallo interno 42"));
    girar(20);
    EXPECT_EQ(v->empleado()->estado(), FeedSeccionEmpleado::Estado::error);
    EXPECT_EQ(v->celebraciones()->estado(), FeedSeccionCelebraciones::Estado::error);
    EXPECT_EQ(v->celebraciones()->cabecera()->detalle(), QStringLiteral("1 persona"));
    for (TaErrorFila *f : {v->empleado()->error(), v->celebraciones()->error()}) {
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->etiquetaMensaje()->text(), QStringLiteral("No se pudo cargar el directorio de la empresa."));
        EXPECT_EQ(f->accessibleName(), QStringLiteral("No se pudo cargar"));
    }
    capturarPng(a.ventana.get(), "feed_cultura_error_claro");
    // "Reintentar" restarts the feed: the directory comes back with the list.
    QTest::mouseClick(v->celebraciones()->error()->botonReintentar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return v->celebraciones()->estado() == FeedSeccionCelebraciones::Estado::lista; }));
    EXPECT_EQ(v->empleado()->estado(), FeedSeccionEmpleado::Estado::vacio);
}

TEST_F(PantallaMuro, ElEmpleadoDelMesSeNombraSeFelicitaYSeQuita)
{
    a.modelo->ponerSeccion(FeedSeccion::cultura);
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    FeedSeccionEmpleado *sa = a.detalle->cultura()->empleado();
    FeedSeccionEmpleado *sb = b.detalle->cultura()->empleado();
    ASSERT_TRUE(esperarQue([&] { return sa->estado() == FeedSeccionEmpleado::Estado::vacio && sb->estado() == FeedSeccionEmpleado::Estado::vacio; }));
    // The header names the month; the empty card says who may name, with the button for her.
    EXPECT_EQ(sa->cabecera()->titulo(), QStringLiteral("Empleado del mes"));
    EXPECT_EQ(sa->cabecera()->detalle(), a.modelo->mesActual());
    ASSERT_TRUE(esperarQue([&] { return sa->menu() != nullptr; }));
    EXPECT_EQ(sa->explicacionVacio()->text(), QStringLiteral("Nómbralo desde el menú ··· o reconociendo a alguien con el valor 👑."));
    EXPECT_TRUE(sa->nombrarVacio()->isVisible());
    EXPECT_EQ(sa->menu()->toolTip(), QStringLiteral("Nombrar o quitar al empleado del mes"));
    EXPECT_EQ(sa->menu()->accessibleName(), QStringLiteral("Opciones del empleado del mes"));
    EXPECT_EQ(sb->menu(), nullptr);
    EXPECT_EQ(sb->explicacionVacio()->text(), QStringLiteral("Cuando Dirección nombre a alguien, aparecerá aquí."));
    EXPECT_FALSE(sb->nombrarVacio()->isVisible());
    QMenu menu;
    sa->llenarMenu(&menu);
    EXPECT_EQ(textos(&menu), QStringList{QStringLiteral("Nombrar…")});
    // The empty card's button asks for the naming sheet.
    QTest::mouseClick(sa->nombrarVacio(), Qt::LeftButton);
    EXPECT_TRUE(a.modelo->nombrandoEmpleado());
    a.modelo->ponerNombrandoEmpleado(false);

    // Beto named with a reason and a job title: both see the gold card.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(),
                           Value::map({{"nombre", Value("Beto Gil")}, {"rol", Value("miembro")}, {"area", Value("Producto")},
                                       {"ingreso", haceAnios(3)}})));
    a.modelo->directorio().nombrarEmpleadoDelMes(beto, QStringLiteral("Por sacar la entrega a tiempo"));
    ASSERT_TRUE(esperarQue([&] { return sa->estado() == FeedSeccionEmpleado::Estado::tarjeta && sb->estado() == FeedSeccionEmpleado::Estado::tarjeta; }));
    for (FeedSeccionEmpleado *s : {sa, sb}) {
        FeedTarjetaEmpleado *t = s->tarjeta();
        EXPECT_EQ(t->nombre()->text(), QStringLiteral("Beto Gil"));
        EXPECT_EQ(t->puesto()->text(), QStringLiteral("Producto"));   // the area alone, no separator
        EXPECT_FALSE(t->antiguedad()->isHidden());
        EXPECT_EQ(t->antiguedad()->text(), feedAntiguedad(QDateTime(QDate::currentDate().addYears(-3), QTime(12, 0)), QDateTime::currentDateTime()));
        EXPECT_EQ(t->razon()->text(), QStringLiteral("\u201CPor sacar la entrega a tiempo\u201D"));
        EXPECT_EQ(taArgb(t->avatar()->colorDisco()), taArgb(FeedTarjetaEmpleado::paradas()[2]));
    }
    sa->llenarMenu(&menu);
    EXPECT_EQ(textos(&menu), (QStringList{QStringLiteral("Cambiar…"), QStringLiteral("Quitar empleado del mes")}));

    // Nobody congratulates himself; Ana's congratulation reaches Beto, and she withdraws it.
    FeedBotonFelicitar *deBeto = sb->tarjeta()->felicitar();
    FeedBotonFelicitar *deAna = sa->tarjeta()->felicitar();
    EXPECT_FALSE(deBeto->boton()->isEnabled());
    EXPECT_EQ(deBeto->boton()->toolTip(), QStringLiteral("No puedes felicitarte a ti mismo"));
    EXPECT_TRUE(deAna->boton()->isEnabled());
    EXPECT_EQ(deAna->boton()->toolTip(), QStringLiteral("Felicitar a esta persona"));
    EXPECT_TRUE(deAna->quienes()->isHidden());
    QTest::mouseClick(deAna->boton(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !deBeto->quienes()->isHidden() && deAna->boton()->text() == QStringLiteral("✓ Felicitado"); }));
    EXPECT_EQ(deBeto->quienes()->uids(), QStringList{ana});
    EXPECT_TRUE(deAna->boton()->toolTip().startsWith(QStringLiteral("Quitar tu felicitación")));
    // Keyed by the month: "emp-" and its key.
    const std::string clave = "empresas/e1/felicitaciones/emp-" + feedMesClave(QDateTime::currentDateTime()).toStdString();
    EXPECT_EQ(campo(clave, "tipo"), Value("empleado"));
    EXPECT_EQ(campo(clave, "targetUid"), Value(beto.toStdString()));
    capturarPng(a.ventana.get(), "feed_cultura_empleado_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(a.ventana.get(), "feed_cultura_empleado_oscuro");
    QTest::mouseClick(deAna->boton(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return deBeto->quienes()->isHidden() && deAna->boton()->text() == QStringLiteral("🎉 Felicitar"); }));

    // Removed from the menu: both back to the empty card, no confirmation.
    sa->llenarMenu(&menu);
    entrada(&menu, QStringLiteral("Quitar empleado del mes"))->trigger();
    ASSERT_TRUE(esperarQue([&] { return sa->estado() == FeedSeccionEmpleado::Estado::vacio && sb->estado() == FeedSeccionEmpleado::Estado::vacio; }));
    EXPECT_EQ(campo("empresas/e1/usuarios/" + beto.toStdString(), "razonEmpleado"), Value());
}

TEST_F(PantallaMuro, HoyCelebramosCumpleYAniversarioConSusFelicitaciones)
{
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    FeedSeccionCelebraciones *s = b.detalle->cultura()->celebraciones();
    ASSERT_TRUE(esperarQue([&] { return s->estado() == FeedSeccionCelebraciones::Estado::vacio; }));
    EXPECT_EQ(s->cabecera()->titulo(), QStringLiteral("Hoy celebramos 🎉"));
    EXPECT_EQ(s->cabecera()->detalle(), QStringLiteral("0 personas"));
    // Ana's birthday and first anniversary both today, Beto's third: three cards, hers birthday first.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                           Value::map({{"nombre", Value("Ana Ruiz")}, {"rol", Value("admin")},
                                       {"cumple", Value(feedMMDD(QDateTime::currentDateTime()).toStdString())}, {"ingreso", haceAnios(1)}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(),
                           Value::map({{"nombre", Value("Beto Gil")}, {"rol", Value("miembro")}, {"ingreso", haceAnios(3)}})));
    ASSERT_TRUE(esperarQue([&] { return s->filas().size() == 3; }));
    EXPECT_EQ(s->estado(), FeedSeccionCelebraciones::Estado::lista);
    EXPECT_EQ(s->cabecera()->detalle(), QStringLiteral("3 personas"));
    const struct {
        const char *nombre, *motivo;
        bool propia;
    } esperadas[] = {{"Ana Ruiz", "Cumple años 🎂", false}, {"Ana Ruiz", "1 año en la empresa 🏆", false}, {"Beto Gil", "3 años en la empresa 🏆", true}};
    const QList<FeedFilaCelebracion *> filas = s->filas();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(filas[i]->nombre()->text(), QString::fromUtf8(esperadas[i].nombre)) << i;
        EXPECT_EQ(filas[i]->motivo()->text(), QString::fromUtf8(esperadas[i].motivo)) << i;
        EXPECT_EQ(filas[i]->felicitar()->boton()->isEnabled(), !esperadas[i].propia) << i;
        // The disc's colour is the name's, whatever the uid.
        EXPECT_EQ(filas[i]->avatar()->colorDisco(), taQColor(feedColorInt(QString::fromUtf8(esperadas[i].nombre)))) << i;
    }
    EXPECT_TRUE(filas[0]->id().startsWith(QStringLiteral("cumple-") + ana));
    EXPECT_EQ(filas[1]->id(), QStringLiteral("aniv-") + ana + QLatin1Char('-') + QString::number(QDate::currentDate().year()));
    // Beto congratulates Ana's birthday: the count beside it, not beside her anniversary.
    QTest::mouseClick(filas[0]->felicitar()->boton(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !s->filas()[0]->felicitar()->quienes()->isHidden(); }));
    EXPECT_TRUE(s->filas()[1]->felicitar()->quienes()->isHidden());
    EXPECT_EQ(campo("empresas/e1/felicitaciones/" + filas[0]->id().toStdString(), "targetUid"), Value(ana.toStdString()));
    b.ventana->resize(1400, 900);
    girar(50);
    capturarPng(b.ventana.get(), "feed_cultura_celebraciones_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(b.ventana.get(), "feed_cultura_celebraciones_oscuro");
}

// The page is one column of at most 860 points on the leading side, and a chosen section is
// brought to the top 60 ms after the choice; a second choice within that time wins.
TEST_F(PantallaMuro, LaColumnaDeCulturaYElDesplazamientoASuSeccion)
{
    FeedModelo &m = *a.modelo;
    // The list's filter is the wall's: off in Cultura, and it says why.
    QToolButton *filtro = a.pantalla->botonFiltro();
    EXPECT_TRUE(filtro->isEnabled());
    EXPECT_EQ(filtro->toolTip(), QStringLiteral("Filtrar y ordenar el feed"));
    m.ponerSeccion(FeedSeccion::cultura);
    EXPECT_FALSE(filtro->isEnabled());
    EXPECT_EQ(filtro->toolTip(), QStringLiteral("Los filtros no aplican a Cultura"));
    {
        FeedCulturaView suelta(m);
        suelta.show();
        const struct {
            int anchoVista, columna;
        } anchos[] = {{600, 600}, {860, 860}, {1300, 860}};
        for (const auto &c : anchos) {
            suelta.resize(c.anchoVista + suelta.desplazable()->verticalScrollBar()->sizeHint().width(), 500);
            girar(30);
            const int visible = suelta.desplazable()->viewport()->width();
            EXPECT_EQ(suelta.columna()->width(), std::min(c.columna, visible)) << c.anchoVista;
            EXPECT_EQ(suelta.columna()->x(), 0) << c.anchoVista;
            EXPECT_EQ(suelta.seccion(FeedCulturaSeccion::empleado)->x(), 20);
            EXPECT_EQ(suelta.seccion(FeedCulturaSeccion::empleado)->width(), suelta.columna()->width() - 40) << c.anchoVista;
        }
    }
    FeedCulturaView *v = a.detalle->cultura();
    a.ventana->resize(980, 360);
    girar(50);
    QScrollBar *barra = v->desplazable()->verticalScrollBar();
    ASSERT_GT(barra->maximum(), cimaDe(v, FeedCulturaSeccion::tendencia));
    EXPECT_EQ(cimaDe(v, FeedCulturaSeccion::empleado), 20);
    // Two choices within 60 ms: only the second is scrolled to, at once under reduced motion.
    TaMovimiento::compartido().setEleccion(true);
    m.ponerSelCultura(FeedCulturaSeccion::reconocimientos);
    girar(10);
    m.ponerSelCultura(FeedCulturaSeccion::tendencia);
    girar(10);
    EXPECT_EQ(barra->value(), 0);   // not before its wait
    ASSERT_TRUE(esperarQue([&] { return barra->value() != 0; }));
    EXPECT_EQ(barra->value(), cimaDe(v, FeedCulturaSeccion::tendencia));
    girar(120);
    EXPECT_EQ(barra->value(), cimaDe(v, FeedCulturaSeccion::tendencia));
    // None leaves the page where it is; animated, it ends on the section's top.
    m.ponerSelCultura(std::nullopt);
    girar(100);
    EXPECT_EQ(barra->value(), cimaDe(v, FeedCulturaSeccion::tendencia));
    TaMovimiento::compartido().setEleccion(false);
    m.ponerSelCultura(FeedCulturaSeccion::celebraciones);
    ASSERT_TRUE(esperarQue([&] { return barra->value() == cimaDe(v, FeedCulturaSeccion::celebraciones); }));
    TaMovimiento::compartido().setEleccion(std::nullopt);
}
