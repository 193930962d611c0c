// The summary's blocks on their own: the adaptive grid's columns, the module card's tint under the
// pointer (at once with reduced motion), at most six celebrations with a line between rows, and a
// chart card without data left out.
#include "company/vistas/BloquesResumenEmp.h"
#include "company/vistas/RejillaEmp.h"
#include "company/vistas/TarjetasResumenEmp.h"
#include "support/EsperaEventos.h"
#include "theme/TaGraficoBarras.h"
#include "theme/TaGraficoDona.h"
#include "theme/TaMovimiento.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

TEST(RejillaEmp, ColumnasSegunElAncho)
{
    // A column count n fits when n minimum widths plus n - 1 gaps of 9.12 are no wider than the
    // grid, and there is at least one column even at 200 for a minimum of 232. The pairs sit on
    // either side of the step to two columns: 2 × 232 + 9.12 = 473.12, so 473 gives 1 and 474
    // gives 2; 2 × 300 + 9.12 = 609.12 splits 609 from 610 likewise.
    const struct {
        double ancho, minimo;
        int columnas;
    } casos[] = {
        {200, 232, 1}, {232, 232, 1}, {473, 232, 1}, {474, 232, 2}, {1000, 232, 4},
        {300, 148, 1}, {306, 148, 2}, {1000, 148, 6}, {610, 300, 2}, {609, 300, 1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(RejillaEmp::columnasPara(c.ancho, c.minimo, 9.12), c.columnas) << c.ancho << " / " << c.minimo;

    RejillaEmp rejilla(232, 9.12);
    QList<QWidget *> celdas;
    for (int i = 0; i < 5; ++i) {
        auto *w = new QWidget;
        w->setMinimumHeight(50);
        celdas << w;
        rejilla.agregar(w);
    }
    rejilla.show();
    // No parent layout sizes the grid here, so the test asks it for the height that goes with each
    // width.
    rejilla.resize(300, rejilla.heightForWidth(300));
    EXPECT_EQ(rejilla.columnas(), 1);
    // QRect::bottom() is y + height - 1, so adding 10 means a gap of 9 whole pixels, the 9.12
    // rounded.
    EXPECT_EQ(celdas[1]->y(), celdas[0]->geometry().bottom() + 10) << "one under the other when narrow";
    rejilla.resize(1000, rejilla.heightForWidth(1000));
    EXPECT_EQ(rejilla.columnas(), 4);
    EXPECT_EQ(celdas[1]->y(), celdas[0]->y()) << "side by side when wide, in the same order";
    EXPECT_LT(celdas[0]->x(), celdas[1]->x());
    EXPECT_GT(celdas[4]->y(), celdas[0]->y());
    // Five cells in four columns need a second row only for the last one; hiding it leaves one row
    // of the 50 minimum height.
    celdas[4]->hide();
    EXPECT_EQ(rejilla.heightForWidth(1000), 50) << "a hidden cell takes no room";
}

TEST(TarjetaModuloEmp, ElTinteBajoElPuntero)
{
    for (const bool reducido : {false, true}) {
        TaMovimiento::compartido().setEleccion(reducido);
        TarjetaModuloEmp tarjeta(SeccionEmpresa::wiki, [] { return ConteosResumen{}; }, {});
        EXPECT_DOUBLE_EQ(tarjeta.opacidadTinte(), 0.45);
        // The event is sent straight to the card, so the test needs neither a shown window nor the
        // real pointer.
        QEnterEvent entra(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&tarjeta, &entra);
        EXPECT_TRUE(tarjeta.hover());
        if (reducido)
            EXPECT_DOUBLE_EQ(tarjeta.opacidadTinte(), 1.0) << "at once with reduced motion";
        else
            EXPECT_TRUE(esperarQue([&] { return tarjeta.opacidadTinte() == 1.0; }));
        QEvent sale(QEvent::Leave);
        QApplication::sendEvent(&tarjeta, &sale);
        EXPECT_FALSE(tarjeta.hover());
        // Without reduced motion the tint is still fading at this point, so the resting value is
        // checked only where it is immediate.
        if (reducido)
            EXPECT_DOUBLE_EQ(tarjeta.opacidadTinte(), 0.45);
    }
    // The motion setting is shared by the whole process; clearing the forced choice keeps it from
    // reaching later tests.
    TaMovimiento::compartido().setEleccion(std::nullopt);
}

TEST(TarjetaFestejosEmp, SeisFilasComoMucho)
{
    // Eight entries already in ascending order of days, so u0 to u5 are kept and u6 and u7 drop
    // out.
    QList<FestejoEmp> lista;
    for (int i = 0; i < 8; ++i) {
        FestejoEmp f;
        f.miembro.id = QStringLiteral("u%1").arg(i);
        f.miembro.nombre = QStringLiteral("Persona %1").arg(i);
        f.dias = i;
        lista << f;
    }
    QList<SeccionEmpresa> pedidas;
    TarjetaFestejosEmp tarjeta([&](SeccionEmpresa s) { pedidas << s; });
    tarjeta.setFestejos(lista);
    const QList<FilaFestejoEmp *> filas = tarjeta.filas();
    ASSERT_EQ(filas.size(), 6);
    EXPECT_EQ(filas.last()->festejo().miembro.id, "u5") << "the nearest six, in order";
    EXPECT_EQ(tarjeta.findChildren<QWidget *>("separadorEmp").size(), 5) << "a line above every row but the first";
    tarjeta.resize(400, 300);
    tarjeta.show();
    QTest::mouseClick(filas[3], Qt::LeftButton, {}, filas[3]->rect().center());
    // Comparing the whole list also proves that one click makes exactly one request.
    EXPECT_EQ(pedidas, QList<SeccionEmpresa>{SeccionEmpresa::directorio});
    EXPECT_EQ(filas[3]->toolTip(), "Ver a Persona 3 en el Directorio");
}

TEST(GraficasResumenEmp, UnaTarjetaSinDatosNoSeMuestra)
{
    GraficasResumenEmp g;
    g.setDatos({}, {{QStringLiteral("Ventas"), 3}});
    // The widget is never shown, so isVisible() would be false for both cards; isHidden() tells
    // which one was explicitly hidden.
    EXPECT_TRUE(g.tarjetaCompromisos()->isHidden());
    EXPECT_FALSE(g.tarjetaPersonas()->isHidden());
    EXPECT_EQ(g.barras()->puntos().size(), 1);
    // Swapping which argument is empty shows that a card hidden by one call comes back with the
    // next.
    g.setDatos(repartoCompromisos({3, 3, 0}), {});
    EXPECT_FALSE(g.tarjetaCompromisos()->isHidden());
    EXPECT_TRUE(g.tarjetaPersonas()->isHidden());
    ASSERT_EQ(g.dona()->puntos().size(), 1);
    EXPECT_EQ(g.dona()->puntos().first().etiqueta, "Vencidos");
    EXPECT_EQ(g.dona()->puntos().first().color, TaColor::rojo());
}
