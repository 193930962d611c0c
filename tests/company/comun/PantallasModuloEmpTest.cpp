// The four module screens built on PantallaModuloEmp (the wiki, the commitments, the requests and
// the reports), each as the router builds it for an administrator on a real embedded service: the
// bar's search named after the screen and wired to its module, the detail column's placeholder
// beside the list, the "Actividad" button off with its reason in a window that cannot open the
// activity, the empty state a search that matches nothing leads to; captured at 900 px and at the
// default size, light and dark.
#include "company/ModeloMiEmpresa.h"
#include "company/reportes/ReportesStore.h"
#include "company/SeccionEmpresa.h"
#include "company/comun/vistas/ColumnaFilasEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "company/comun/vistas/PantallaModuloEmp.h"
#include "company/reportes/vistas/ReportesModuloEmp.h"
#include "kit/TaNoDisponible.h"
#include "platform/db/Timestamp.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"

#include "EntornoEmpresa.h"
#include "support/EsperaEventos.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using db::Value;

namespace {

struct PantallasModulo : EntornoEmpresa {
    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        const Value hace = Value(db::Timestamp::fromMillis(1'766'000'000'000));
        ASSERT_TRUE(e.escribir("empresas/e1/wiki/w1", Value::map({{"titulo", "Horarios"}, {"contenido", "De 9 a 5"},
                                                                 {"autorUid", s(jefa)}, {"visibilidadModo", "todos"},
                                                                 {"actualizado", hace}})));
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1", Value::map({{"titulo", "Inventario"}, {"estado", "Pendiente"},
                                                                     {"creadorUid", s(jefa)}, {"ts", hace}})));
        ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s1",
                               Value::map({{"titulo", "Monitor extra"}, {"tipo", "Equipo / herramienta"}, {"estado", "Nueva"},
                                           {"solicitanteUid", s(jefa)}, {"destinatarios", Value::array({s(beto)})}, {"ts", hace}})));
        ASSERT_TRUE(e.escribir("empresas/e1/reportes/r1",
                               Value::map({{"tipo", "publicacion"}, {"motivo", "spam"}, {"estado", "nuevo"}, {"contenidoId", "p9"},
                                           {"reportadoUid", s(beto)}, {"reportadoNombre", "Beto Gil"}, {"reportanteUid", "otra"},
                                           {"textoContenido", "Compren ya"}, {"ts", hace}})));
    }
};

// What a screen shows now: its column's page (the rows or the empty state), or the reports'.
bool muestraFilas(PantallaModuloEmp &p)
{
    if (auto *r = qobject_cast<ReportesModuloEmp *>(&p))
        return r->contenido() == QLatin1String("lista");
    auto *col = p.findChild<ColumnaFilasEmp *>();
    return col && col->estadoVisible() == col->lista() && col->lista()->model()->rowCount() > 0;
}

bool muestraVacio(PantallaModuloEmp &p)
{
    if (auto *r = qobject_cast<ReportesModuloEmp *>(&p))
        return r->contenido() == QLatin1String("vacio");
    auto *col = p.findChild<ColumnaFilasEmp *>();
    QWidget *w = col ? col->estadoVisible() : nullptr;
    return w && (w == col->vacio() || w->isAncestorOf(col->vacio()));
}

} // namespace

TEST_F(PantallasModulo, LaBaseDaBusquedaDetalleYActividad)
{
    const struct {
        SeccionEmpresa seccion;
        const char *nombre;
        const char *prefijo;
        const char *buscar;
        const char *marcador;   // the detail's placeholder; none: no detail column
        bool actividad;         // the bar has "Actividad"
    } casos[] = {
        {SeccionEmpresa::wiki, "emp.modulo.wiki", "emp.wiki", "Buscar en la wiki", "Selecciona un artículo", false},
        {SeccionEmpresa::memoria, "emp.modulo.memoria", "emp.mem", "Buscar compromiso", "Selecciona un compromiso", true},
        {SeccionEmpresa::solicitudes, "emp.modulo.solicitudes", "emp.sol", "Buscar solicitud", "Selecciona una solicitud", true},
        {SeccionEmpresa::reportes, "emp.modulo.reportes", "emp.rep", "Buscar por persona, motivo o contenido", nullptr, false},
    };
    ModeloMiEmpresa deJefa(*dbJefa);
    DetalleEmp detalle(deJefa);
    detalle.resize(1100, 720);
    detalle.show();
    deJefa.iniciar("e1", jefa, "Jefa Luna");
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin(); }));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        deJefa.setSeccion(c.seccion);
        auto *p = qobject_cast<PantallaModuloEmp *>(detalle.modulo());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->objectName(), c.nombre);
        const QString prefijo = QString::fromLatin1(c.prefijo);
        ASSERT_TRUE(p->busqueda());
        EXPECT_EQ(p->busqueda()->objectName(), prefijo + ".buscar");
        EXPECT_EQ(p->busqueda()->placeholderText(), QString::fromUtf8(c.buscar));
        ASSERT_TRUE(esperarQue([&] { return muestraFilas(*p); }, 10000)) << "the seeded record shows";
        if (c.marcador) {
            ASSERT_TRUE(p->marcador());
            EXPECT_TRUE(p->marcador()->isVisible()) << "nothing selected: the placeholder";
            EXPECT_EQ(p->marcador()->titulo(), QString::fromUtf8(c.marcador));
        } else {
            EXPECT_FALSE(p->marcador());
        }
        QToolButton *actividad = p->boton(prefijo + ".actividad");
        EXPECT_EQ(actividad != nullptr, c.actividad);
        if (actividad) {
            EXPECT_FALSE(actividad->isEnabled()) << "this window opens no activity";
            EXPECT_EQ(actividad->toolTip(), QString::fromUtf8("La actividad no está disponible en esta ventana"));
        }
        const QString nombre = QStringLiteral("pantalla_") + SeccionesEmpresa::id(c.seccion);
        capturarClaroYOscuro(&detalle, nombre);
        detalle.resize(900, 640);
        capturarClaroYOscuro(&detalle, nombre + QStringLiteral("_900"));
        detalle.resize(1100, 720);
        // The search reaches the module: nothing matches, the empty state shows; cleared, the rows.
        QTest::keyClicks(p->busqueda(), "zqxw");
        EXPECT_TRUE(esperarQue([&] { return muestraVacio(*p); })) << "a search that matches nothing";
        p->busqueda()->clear();
        EXPECT_TRUE(esperarQue([&] { return muestraFilas(*p); }));
    }
}

// Enough articles for the list to scroll: its rows are as wide as it shows, never wider, so no
// sideways scroll bar comes with the vertical one; and a row pressed where the lower edge cuts it
// stays where it is.
TEST_F(PantallasModulo, LaListaLargaNoSeDesplazaDeLado)
{
    const Value hace = Value(db::Timestamp::fromMillis(1'766'000'000'000));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(e.escribir(QStringLiteral("empresas/e1/wiki/x%1").arg(i).toStdString(),
                               Value::map({{"titulo", QStringLiteral("Procedimiento de cierre del almacén número %1").arg(i).toStdString()},
                                           {"contenido", "Revisar las puertas, las luces y la alarma antes de salir"},
                                           {"autorUid", s(jefa)}, {"visibilidadModo", "todos"}, {"actualizado", hace}})));
    ModeloMiEmpresa deJefa(*dbJefa);
    DetalleEmp detalle(deJefa);
    detalle.resize(900, 640);
    detalle.show();
    deJefa.iniciar("e1", jefa, "Jefa Luna");
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin(); }));
    deJefa.setSeccion(SeccionEmpresa::wiki);
    auto *p = qobject_cast<PantallaModuloEmp *>(detalle.modulo());
    ASSERT_TRUE(p);
    auto *col = p->findChild<ColumnaFilasEmp *>();
    ASSERT_TRUE(col);
    ASSERT_TRUE(esperarQue([&] { return muestraFilas(*p) && col->lista()->model()->rowCount() == 41; }, 10000));
    QListView *lista = col->lista();
    girar(100);
    ASSERT_TRUE(lista->verticalScrollBar()->isVisible()) << "the fixture needs a list that scrolls";
    EXPECT_FALSE(lista->horizontalScrollBar()->isVisible());
    EXPECT_EQ(lista->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(lista->visualRect(lista->model()->index(0, 0)).right(), lista->viewport()->width());

    const int alto = lista->viewport()->height();
    const QModelIndex cortada = lista->indexAt(QPoint(20, alto - 3));
    ASSERT_TRUE(cortada.isValid());
    if (lista->visualRect(cortada).bottom() < alto) {   // the edge fell between rows: cut one
        lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->value() + 8);
        girar(30);
    }
    const QModelIndex fila = lista->indexAt(QPoint(20, alto - 3));
    ASSERT_GE(lista->visualRect(fila).bottom(), alto);
    const int antes = lista->verticalScrollBar()->value();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(20, alto - 3));
    girar(QApplication::doubleClickInterval() + 300);
    EXPECT_EQ(lista->verticalScrollBar()->value(), antes) << "the list moved under the pointer";
}

// A switch to dark while the reports are on screen draws their cards on the dark surface (their
// colours are taken when a card is built: the cards are built again).
TEST_F(PantallasModulo, LasTarjetasDeReportesSiguenLaApariencia)
{
    ModeloMiEmpresa deJefa(*dbJefa);
    deJefa.iniciar("e1", jefa, "Jefa Luna");
    ASSERT_TRUE(esperarQue([&] { return deJefa.reportesVivos() && deJefa.reportes().total() == 1; }));
    ReportesModuloEmp v(deJefa);
    v.resize(900, 640);
    v.show();
    ASSERT_TRUE(esperarQue([&] { return v.tarjeta("r1"); }));
    auto &apariencia = TaApariencia::compartida();
    const TaApariencia::Modo antes = apariencia.modo();
    const auto superficie = [] { return TaColor::superficie().actual().name(QColor::HexArgb); };
    for (const TaApariencia::Modo modo : {TaApariencia::Modo::Oscuro, TaApariencia::Modo::Claro}) {
        apariencia.setModo(modo);
        QApplication::processEvents();
        ASSERT_TRUE(v.tarjeta("r1"));
        EXPECT_TRUE(v.tarjeta("r1")->styleSheet().contains(superficie())) << v.tarjeta("r1")->styleSheet().toStdString();
    }
    apariencia.setModo(antes);
}
