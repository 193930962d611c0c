// The summary's blocks on their own: the adaptive grid's columns, the module card's tint under the
// pointer (at once with reduced motion), at most six celebrations with a line between rows, and a
// chart card without data left out.
#include "company/resumen/vistas/BloquesResumenEmp.h"
#include "company/comun/vistas/TextoFormateadoVistaEmp.h"
#include "company/resumen/vistas/RejillaEmp.h"
#include "company/resumen/vistas/TarjetasResumenEmp.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaGraficoBarras.h"
#include "theme/color/TaGraficoDona.h"
#include "theme/controles/TaMovimiento.h"

#include <QApplication>
#include <QLabel>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

TEST(RejillaEmp, ColumnasSegunElAncho)
{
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
    rejilla.resize(300, rejilla.heightForWidth(300));
    EXPECT_EQ(rejilla.columnas(), 1);
    EXPECT_EQ(celdas[1]->y(), celdas[0]->geometry().bottom() + 10) << "one under the other when narrow";
    rejilla.resize(1000, rejilla.heightForWidth(1000));
    EXPECT_EQ(rejilla.columnas(), 4);
    EXPECT_EQ(celdas[1]->y(), celdas[0]->y()) << "side by side when wide, in the same order";
    EXPECT_LT(celdas[0]->x(), celdas[1]->x());
    EXPECT_GT(celdas[4]->y(), celdas[0]->y());
    celdas[4]->hide();
    EXPECT_EQ(rejilla.heightForWidth(1000), 50) << "a hidden cell takes no room";
}

// The height a grid asks for at a width holds its last row whole, however many rows its fractional
// gaps add up (one column of ten, two of five, three of four), and a grid laid out at another
// width asks its layout again.
TEST(RejillaEmp, ElAltoLlegaAlFondoDeLaUltimaFila)
{
    RejillaEmp rejilla(148, 9.12);
    QList<QWidget *> celdas;
    for (int i = 0; i < 10; ++i) {
        auto *w = new QWidget;
        w->setMinimumHeight(52);
        celdas << w;
        rejilla.agregar(w);
    }
    rejilla.show();
    for (const int ancho : {300, 320, 470}) {
        rejilla.resize(ancho, rejilla.heightForWidth(ancho));
        QApplication::processEvents();
        int fondo = 0;
        for (const QWidget *c : celdas)
            fondo = std::max(fondo, c->geometry().bottom() + 1);
        EXPECT_EQ(rejilla.heightForWidth(ancho), fondo) << ancho << " wide, " << rejilla.columnas() << " columns";
        EXPECT_TRUE(rejilla.rect().contains(celdas.last()->geometry())) << ancho;
    }
}

TEST(TarjetaModuloEmp, ElTinteBajoElPuntero)
{
    for (const bool reducido : {false, true}) {
        TaMovimiento::compartido().setEleccion(reducido);
        TarjetaModuloEmp tarjeta(SeccionEmpresa::wiki, [] { return ConteosResumen{}; }, {});
        EXPECT_DOUBLE_EQ(tarjeta.opacidadTinte(), 0.45);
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
        if (reducido) {
            EXPECT_DOUBLE_EQ(tarjeta.opacidadTinte(), 0.45);
        }
    }
    TaMovimiento::compartido().setEleccion(std::nullopt);
}

TEST(TarjetaFestejosEmp, SeisFilasComoMucho)
{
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
    EXPECT_EQ(pedidas, QList<SeccionEmpresa>{SeccionEmpresa::directorio});
    EXPECT_EQ(filas[3]->toolTip(), "Ver a Persona 3 en el Directorio");
}

TEST(GraficasResumenEmp, UnaTarjetaSinDatosNoSeMuestra)
{
    GraficasResumenEmp g;
    g.setDatos({}, {{QStringLiteral("Ventas"), 3}});
    EXPECT_TRUE(g.tarjetaCompromisos()->isHidden());
    EXPECT_FALSE(g.tarjetaPersonas()->isHidden());
    EXPECT_EQ(g.barras()->puntos().size(), 1);
    g.setDatos(repartoCompromisos({3, 3, 0}), {});
    EXPECT_FALSE(g.tarjetaCompromisos()->isHidden());
    EXPECT_TRUE(g.tarjetaPersonas()->isHidden());
    ASSERT_EQ(g.dona()->puntos().size(), 1);
    EXPECT_EQ(g.dona()->puntos().first().etiqueta, "Vencidos");
    EXPECT_EQ(g.dona()->puntos().first().color, TaColor::rojo());
}

// The people by area, alone, are as tall as their bars; beside the commitments' ring both cards
// keep the ring's height.
TEST(GraficasResumenEmp, LasBarrasSolasTomanElAltoDeSusFilas)
{
    GraficasResumenEmp g;
    const QList<std::pair<QString, int>> una = {{QStringLiteral("Sin área"), 25}};
    const QList<std::pair<QString, int>> tres = {{QStringLiteral("Ventas"), 3}, {QStringLiteral("Almacén"), 2}, {QStringLiteral("Sin área"), 20}};
    QList<std::pair<QString, int>> doce;
    for (int i = 0; i < 12; ++i)
        doce.append({QStringLiteral("Área %1").arg(i), i + 1});
    g.setDatos({}, una);
    const int altoUna = g.barras()->height();
    EXPECT_LE(altoUna, 60);
    g.setDatos({}, tres);
    EXPECT_GT(g.barras()->height(), altoUna);
    EXPECT_LE(g.barras()->height(), 3 * 24 + 8);
    g.setDatos({}, doce);
    EXPECT_EQ(g.barras()->height(), 168);
    g.setDatos(repartoCompromisos({3, 3, 0}), una);
    EXPECT_EQ(g.barras()->height(), g.dona()->height());
}

// What other members wrote never widens the page: a name of one 400-letter word, a long industry
// and a long @ still let the hero and the card's header be 360 wide.
TEST(HeroeResumenEmp, LosTextosLargosNoEnsanchanLaPagina)
{
    const QString palabra(400, QLatin1Char('W'));
    const QString industria = QString(60, QLatin1Char('x')).repeated(10);
    auto *logo = new QWidget;
    logo->setFixedSize(64, 64);
    HeroeResumenEmp heroe(logo);
    heroe.setDatos(palabra, industria, palabra, 3, std::nullopt);
    EXPECT_LE(heroe.minimumSizeHint().width(), 360);
    heroe.resize(360, heroe.heightForWidth(360) > 0 ? heroe.heightForWidth(360) : 200);
    heroe.show();
    QApplication::processEvents();
    EXPECT_LE(heroe.industria()->width(), 360);
}

TEST(TarjetaParaTiEmp, UnPuestoLargoNoEnsanchaLaTarjeta)
{
    MiembroDirectorioEmp yo;
    yo.id = "u1";
    yo.puesto = QString(400, QLatin1Char('W'));
    TarjetaParaTiEmp t;
    t.setFilas(filasParaTi(yo, {}));
    EXPECT_LE(t.minimumSizeHint().width(), 360);
    FestejoEmp f;
    f.miembro.nombre = QString(400, QLatin1Char('W'));
    TarjetaFestejosEmp festejos({});
    festejos.setFestejos({f});
    EXPECT_LE(festejos.minimumSizeHint().width(), 360);

    // A short value has the room it needs.
    yo.puesto = "Cajero";
    t.setFilas(filasParaTi(yo, {}));
    t.resize(360, t.sizeHint().height());
    t.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the rows replaced
    QApplication::processEvents();
    QLabel *valor = t.findChild<QLabel *>("valorParaTi");
    ASSERT_NE(valor, nullptr);
    EXPECT_GE(valor->width(), valor->fontMetrics().horizontalAdvance("Cajero"));
}

// The company text view's layout: 6 between rows, room above each heading size, bullets indented
// 18 per level up to the sixth, markers against the trailing edge of a 16-point column, 7 before
// their text; a text of spaces cannot push a line away.
TEST(EmpTextoFormateado, SangriasMarcasYEspacios)
{
    TextoFormateadoVistaEmp t(QStringLiteral("# Título\n## Encabezado\n### Sub\n- cero\n  - uno\n            - seis\n"
                                        "              - siete\n") + QString(2000, QLatin1Char(' ')) + QStringLiteral("- hondo\n"
                                        "1. corto\n1000. no es viñeta\n999. largo"));
    t.resize(400, t.heightForWidth(400));
    const struct {
        int linea;
        double marcaDerecha;   // the marker's right edge, -1: no marker
    } vinetas[] = {{3, 16}, {4, 18 + 16}, {5, 6 * 18 + 16}, {6, 6 * 18 + 16}, {7, 6 * 18 + 16}, {8, 16}};
    for (const auto &c : vinetas) {
        const QRectF m = t.rectMarca(c.linea);
        ASSERT_FALSE(m.isEmpty()) << c.linea;
        EXPECT_NEAR(m.right(), c.marcaDerecha, 0.6) << "line " << c.linea;
        EXPECT_NEAR(t.rectLinea(c.linea).left(), c.marcaDerecha + 7, 0.6) << "line " << c.linea;
    }
    EXPECT_TRUE(t.rectMarca(9).isEmpty()) << "four digits: an ordinary line";
    const QRectF ancha = t.rectMarca(10);
    EXPECT_GT(ancha.width(), 16) << "a wide marker widens its column";
    EXPECT_NEAR(t.rectLinea(10).left(), ancha.right() + 7, 0.6);
    // Room between rows and above the headings.
    EXPECT_NEAR(t.rectLinea(0).top(), 8, 0.6);
    EXPECT_NEAR(t.rectLinea(1).top() - t.rectLinea(0).bottom(), 6 + 6, 0.6);
    EXPECT_NEAR(t.rectLinea(2).top() - t.rectLinea(1).bottom(), 6 + 4, 0.6);
    EXPECT_NEAR(t.rectLinea(3).top() - t.rectLinea(2).bottom(), 6, 0.6);
}
