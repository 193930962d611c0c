/*
 * Exercises the chart helpers and the bar, area and donut widgets from outside: scale and
 * date-binning functions are checked against tables, and widgets by sending them mouse and key
 * events and reading back the selection. Points go in through setPuntos, zonaDe tells where one
 * was laid out, and a TaSeleccionGrafico carries the selected key between charts and caller. Zones
 * are read only after a chart has its size and, in the event-driven tests, after show and
 * processEvents. Painting is judged by sampling pixels of a grab, and several tests also save a
 * capture to look at.
 */
#include "theme/color/TaGrafico.h"
#include "theme/color/TaGraficoArea.h"
#include "theme/color/TaGraficoBarras.h"
#include "theme/color/TaGraficoDona.h"
#include "theme/texto/TaEstilo.h"
#include "support/CapturaPng.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

// Decodes as UTF-8, so an accented literal would survive; the fixtures compare keys and labels as
// QString.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The order matters: tests address these points by index, with values falling 12, 7, 3, 0. The
// last one is zero on purpose of the height checks, and the optional texts are filled in on some
// points and left empty on others.
QList<TaPuntoGrafico> categorias()
{
    return {
        {u("ana"), u("Ana"), 12, TaColor::azul(), u("12"), {}},
        {u("beto"), u("Beto"), 7, TaColor::verde(), {}, {}},
        {u("carla"), u("Carla"), 3, TaColor::naranja(), {}, u("3 tareas")},
        {u("dani"), u("Dani"), 0, TaColor::morado(), {}, {}},
    };
}

// QTest takes whole points, so the centre is rounded to the nearest one. For a zero-height zone it
// still gives a position on the baseline in the middle of the column.
QPoint centro(const QRectF &r)
{
    return r.center().toPoint();
}

} // namespace

TEST(TaGrafico, EscalaRedonda)
{
    // The step is the maximum over the number of marks, taken up to a round number, and the top is
    // the first multiple of it that reaches the maximum. For 12 and 4 marks, 12 / 4 = 3 goes up to
    // 5 and the top is 15; for 101, 25.25 goes up to 50 and the top is 150. A zero, negative or
    // NaN maximum gives a scale of 0 to 1.
    const struct { double maximo; int marcas; double tope; double paso; } casos[] = {
        {0, 4, 1, 1},      {-5, 4, 1, 1},    {std::numeric_limits<double>::quiet_NaN(), 4, 1, 1},
        {1, 4, 1, 0.25},   {3, 4, 3, 1},     {7, 4, 8, 2},   {12, 4, 15, 5},  {100, 4, 100, 25},
        {101, 4, 150, 50}, {0.3, 4, 0.3, 0.1}, {9, 1, 10, 10}, {40, 4, 40, 10},
    };
    for (const auto &c : casos) {
        const TaEscalaGrafico e = taEscalaGrafico(c.maximo, c.marcas);
        EXPECT_DOUBLE_EQ(e.tope, c.tope) << c.maximo;
        EXPECT_DOUBLE_EQ(e.paso, c.paso) << c.maximo;
        // No comparison with NaN holds, so a maximum that is not finite is replaced by 0 here.
        EXPECT_GE(e.tope, std::isfinite(c.maximo) ? c.maximo : 0) << c.maximo;
    }
}

// An axis of counts marks whole numbers: a small maximum gets steps of 1, a large one its round
// step; and a mark's text has the decimals of its value (0.25 was written "0,3").
TEST(TaGrafico, EscalaDeEnterosYTextoDeMarcas)
{
    // With the third argument true the step is never under 1: a maximum of 2 would otherwise be
    // cut in halves (2 / 4 = 0.5), and 0.4 gets a top of 1. From 7 up the rows match those of the
    // plain scale.
    const struct { double maximo; double tope; double paso; } casos[] = {
        {0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {0.4, 1, 1}, {7, 8, 2}, {12, 15, 5}, {101, 150, 50},
    };
    for (const auto &c : casos) {
        const TaEscalaGrafico e = taEscalaGrafico(c.maximo, 4, true);
        EXPECT_DOUBLE_EQ(e.tope, c.tope) << c.maximo;
        EXPECT_DOUBLE_EQ(e.paso, c.paso) << c.maximo;
    }
    // The expected texts come from the default locale too, so the decimal separator of the machine
    // running this doesn't matter.
    const QLocale l;
    EXPECT_EQ(taTextoMarcaGrafico(0), l.toString(0.0, 'f', 0));
    EXPECT_EQ(taTextoMarcaGrafico(0.25), l.toString(0.25, 'f', 2));
    EXPECT_EQ(taTextoMarcaGrafico(0.75), l.toString(0.75, 'f', 2));
    EXPECT_EQ(taTextoMarcaGrafico(2.5), l.toString(2.5, 'f', 1));
    // In doubles this sum is slightly more than 0.3; the text must not count that error as further
    // decimals.
    EXPECT_EQ(taTextoMarcaGrafico(0.1 + 0.2), l.toString(0.3, 'f', 1));
    EXPECT_EQ(taTextoMarcaGrafico(150), l.toString(150.0, 'f', 0));

    TaGraficoBarras g(TaGraficoBarras::Orientacion::vertical);
    TaPuntoGrafico p;
    p.clave = QStringLiteral("a");
    p.valor = 1;
    g.setPuntos({p});
    // The same single point is kept across both checks: setEnteros alone has to change the marks,
    // without setPuntos being called again.
    EXPECT_EQ(g.marcasEje(), (QList<double>{0, 0.25, 0.5, 0.75, 1}));
    g.setEnteros(true);
    EXPECT_EQ(g.marcasEje(), (QList<double>{0, 1}));
}

TEST(TaGrafico, InicioDeBin)
{
    const QDate sabado(2026, 12, 19);
    EXPECT_EQ(taInicioBin(sabado, TaUnidadFecha::dia), sabado);
    // Weeks start on Monday, whatever the locale: Saturday the 19th goes back five days, a Monday
    // stays put, and a Sunday goes back six instead of opening a new week.
    EXPECT_EQ(taInicioBin(sabado, TaUnidadFecha::semana), QDate(2026, 12, 14));
    EXPECT_EQ(taInicioBin(QDate(2026, 12, 14), TaUnidadFecha::semana), QDate(2026, 12, 14));
    EXPECT_EQ(taInicioBin(QDate(2026, 12, 20), TaUnidadFecha::semana), QDate(2026, 12, 14)); // Sunday
    EXPECT_EQ(taInicioBin(sabado, TaUnidadFecha::mes), QDate(2026, 12, 1));
    // An invalid date stays invalid, so a caller can tell it from a real bin.
    EXPECT_FALSE(taInicioBin(QDate(), TaUnidadFecha::dia).isValid());
}

TEST(TaGrafico, AgruparPorFecha)
{
    // Fixed so that the month names in the labels don't depend on the machine's language.
    const QLocale es(QLocale::Spanish, QLocale::Mexico);
    // The finite amounts are powers of two, so a bin's total tells exactly which entries went into
    // it: 7 can only be 1 + 2 + 4. Two entries share a day, one has no valid date and one is
    // infinite; the last two must not reach any total.
    const QList<QPair<QDate, double>> valores = {
        {QDate(2026, 12, 1), 1},  {QDate(2026, 12, 1), 2},   {QDate(2026, 12, 3), 4},
        {QDate(2026, 11, 30), 8}, // before the range
        {QDate(2026, 12, 8), 16}, // after it
        {QDate(), 32},
        {QDate(2026, 12, 2), std::numeric_limits<double>::infinity()},
    };
    const auto dias = taAgruparPorFecha(valores, QDate(2026, 12, 1), QDate(2026, 12, 7), TaUnidadFecha::dia, es);
    // Both ends of the range count, and days with no entries still get a bin, so the 1st to the
    // 7th makes seven.
    ASSERT_EQ(dias.size(), 7);
    EXPECT_EQ(dias[0].clave, u("2026-12-01"));
    EXPECT_EQ(dias[0].etiqueta, u("1"));
    EXPECT_DOUBLE_EQ(dias[0].valor, 3);
    // The 2nd holds only the infinite amount, which is dropped, leaving zero.
    EXPECT_DOUBLE_EQ(dias[1].valor, 0);
    EXPECT_DOUBLE_EQ(dias[2].valor, 4);
    EXPECT_EQ(dias[6].clave, u("2026-12-07"));

    // Weeks: the bins start on the Monday of `desde`; the amount of a date in
    // the range counts even when its week began before it.
    const auto semanas = taAgruparPorFecha(valores, QDate(2026, 12, 1), QDate(2026, 12, 20), TaUnidadFecha::semana, es);
    ASSERT_EQ(semanas.size(), 3);
    EXPECT_EQ(semanas[0].clave, u("2026-11-30"));
    EXPECT_DOUBLE_EQ(semanas[0].valor, 7); // the 30th of November is outside the range
    EXPECT_DOUBLE_EQ(semanas[1].valor, 16);
    EXPECT_EQ(semanas[1].etiqueta, u("7 dic"));

    // The range starts in mid-November, yet its bin is keyed by the first of the month. November
    // takes only the 8 of the 30th; December takes 1 + 2 + 4 + 16 = 23, now that the 8th is
    // inside; January is an empty bin.
    const auto meses = taAgruparPorFecha(valores, QDate(2026, 11, 15), QDate(2027, 1, 2), TaUnidadFecha::mes, es);
    ASSERT_EQ(meses.size(), 3);
    EXPECT_EQ(meses[0].etiqueta, u("nov"));
    EXPECT_DOUBLE_EQ(meses[0].valor, 8);
    EXPECT_DOUBLE_EQ(meses[1].valor, 23);
    EXPECT_EQ(meses[2].clave, u("2027-01-01"));

    // A range that runs backwards or has an invalid end gives no bins at all.
    EXPECT_TRUE(taAgruparPorFecha(valores, QDate(2026, 12, 7), QDate(2026, 12, 1), TaUnidadFecha::dia).isEmpty());
    EXPECT_TRUE(taAgruparPorFecha(valores, QDate(), QDate(2026, 12, 1), TaUnidadFecha::dia).isEmpty());
    // Two centuries of days would be over 73,000 bins; the list stops at 1000, which bounds the
    // work a mistaken range can cause.
    EXPECT_EQ(taAgruparPorFecha({}, QDate(1900, 1, 1), QDate(2100, 1, 1), TaUnidadFecha::dia).size(), 1000);
}

// Hovering a bar writes its key to the selection the caller owns; leaving
// clears it; a press emits the key; a selection written elsewhere is drawn.
TEST(TaGrafico, HoverSeleccionaYClicPulsa)
{
    ConApariencia claro(false);
    TaSeleccionGrafico seleccion;
    TaGraficoBarras barras;
    barras.setSeleccion(&seleccion);
    barras.setPuntos(categorias());
    barras.resize(320, 160);
    barras.show();
    // Lets the pending show and resize events run, so the zones read below are those of the final
    // size.
    QApplication::processEvents();
    // The spies are created after the setup, so they count only what the events below cause.
    QSignalSpy cambios(&seleccion, &TaSeleccionGrafico::cambio);
    QSignalSpy pulsos(&barras, &TaGrafico::pulsado);

    // Bars grow with their value: Ana's is the tallest, Dani's has no height.
    EXPECT_GT(barras.zonaDe(0).height(), barras.zonaDe(1).height());
    EXPECT_GT(barras.zonaDe(1).height(), barras.zonaDe(2).height());
    EXPECT_DOUBLE_EQ(barras.zonaDe(3).height(), 0);
    // An index past the last point gives an empty zone instead of reading outside the list.
    EXPECT_TRUE(barras.zonaDe(9).isEmpty());

    QTest::mouseMove(&barras, centro(barras.zonaDe(1)));
    EXPECT_EQ(seleccion.valor(), u("beto"));
    EXPECT_EQ(barras.indiceSeleccionado(), 1);
    QTest::mouseMove(&barras, centro(barras.zonaDe(1)) + QPoint(0, 1));
    EXPECT_EQ(cambios.size(), 1); // the same bar again changes nothing
    // Above a short bar, inside its column, is still that bar.
    QTest::mouseMove(&barras, QPoint(centro(barras.zonaDe(2)).x(), int(barras.zonaDe(0).top()) + 2));
    EXPECT_EQ(seleccion.valor(), u("carla"));
    QTest::mouseClick(&barras, Qt::LeftButton, {}, centro(barras.zonaDe(0)));
    ASSERT_EQ(pulsos.size(), 1);
    // The signal's first argument is the key of the point, not its index. The click also moves the
    // selection by itself: the pointer was last over Carla's column and no separate move is sent.
    EXPECT_EQ(pulsos[0][0].toString(), u("ana"));
    EXPECT_EQ(seleccion.valor(), u("ana"));
    // Outside every column (on the value labels).
    QTest::mouseMove(&barras, QPoint(2, 80));
    EXPECT_TRUE(seleccion.valor().isEmpty());
    QTest::mouseMove(&barras, centro(barras.zonaDe(1)));
    // Sent by hand because a simulated move never takes the pointer out of the widget; sendEvent
    // delivers it before returning, so the stack object is enough.
    QEvent salir(QEvent::Leave);
    QApplication::sendEvent(&barras, &salir);
    EXPECT_TRUE(seleccion.valor().isEmpty());

    // Keys move the selection, held at the ends.
    barras.setFocus();
    // With nothing selected, Right takes the first point. Left then stays on it instead of
    // wrapping round, and two more Rights go through Beto to Carla.
    QTest::keyClick(&barras, Qt::Key_Right);
    EXPECT_EQ(seleccion.valor(), u("ana"));
    QTest::keyClick(&barras, Qt::Key_Left);
    EXPECT_EQ(seleccion.valor(), u("ana"));
    QTest::keyClick(&barras, Qt::Key_Right);
    QTest::keyClick(&barras, Qt::Key_Right);
    EXPECT_EQ(seleccion.valor(), u("carla"));

    // Written by the caller: the selected bar stays solid, the others fade.
    seleccion.setValor(u("beto"));
    // The grab comes after the selection is written, so it shows the new fading. The samples use
    // widget coordinates as pixel coordinates, which agree at a device pixel ratio of 1.
    const QImage imagen = barras.grab().toImage();
    const QColor elegida = imagen.pixelColor(centro(barras.zonaDe(1)) + QPoint(0, 8));
    const QColor otra = imagen.pixelColor(centro(barras.zonaDe(0)) + QPoint(0, 8));
    EXPECT_EQ(elegida.rgb(), TaColor::verde().actual().rgb());
    EXPECT_NE(otra.rgb(), TaColor::azul().actual().rgb());
    seleccion.setValor(u("nadie"));
    // A key that no point has selects nothing, though the selection object still holds it.
    EXPECT_EQ(barras.indiceSeleccionado(), -1);
    capturarPng(&barras, u("grafico-barras-claro"));
}

TEST(TaGrafico, SeleccionCompartidaYLiberada)
{
    TaGraficoBarras a;
    TaGraficoArea b;
    // Allocated without a parent because the test destroys it midway, while both charts still
    // point to it.
    auto *seleccion = new TaSeleccionGrafico;
    a.setSeleccion(seleccion);
    b.setSeleccion(seleccion);
    a.setPuntos(categorias());
    b.setPuntos(categorias());
    a.resize(300, 150);
    b.resize(300, 150);
    a.show();
    b.show();
    QApplication::processEvents();
    QTest::mouseMove(&a, centro(a.zonaDe(2)));
    // Only `a` was hovered; `b` finds the index by looking the shared key up in its own points.
    EXPECT_EQ(b.indiceSeleccionado(), 2);
    // The area picks the nearest point anywhere over the plot, above or below its dot.
    QTest::mouseMove(&b, centro(b.zonaDe(1)) + QPoint(3, -30));
    EXPECT_EQ(a.indiceSeleccionado(), 1);
    delete seleccion;
    // The chart must notice the deletion: keeping the old pointer would read freed memory here.
    EXPECT_EQ(a.indiceSeleccionado(), -1);
    // The caller's selection is gone: the chart falls back to a private one.
    QTest::mouseMove(&a, centro(a.zonaDe(0)));
    ASSERT_NE(a.seleccion(), nullptr);
    EXPECT_EQ(a.indiceSeleccionado(), 0);
    // Each chart falls back to a selection of its own, so hovering `a` no longer reaches `b`.
    EXPECT_EQ(b.indiceSeleccionado(), -1);
    a.setSeleccion(nullptr);
    // Dani's bar has no height, so its centre lies on the baseline; 20 points higher is inside the
    // column, which still selects it. This also shows that a null selection leaves the chart
    // usable.
    QTest::mouseMove(&a, centro(a.zonaDe(3)) - QPoint(0, 20));
    EXPECT_EQ(a.indiceSeleccionado(), 3);
}

TEST(TaGrafico, BarrasHorizontales)
{
    ConApariencia claro(false);
    TaGraficoBarras barras(TaGraficoBarras::Orientacion::horizontal);
    barras.setPuntos(categorias());
    // Takes the hinted height and widens to at least 320, so the row height checked next is the
    // one laid out.
    barras.resize(barras.sizeHint().expandedTo(QSize(320, 0)));
    EXPECT_EQ(barras.sizeHint().height(), 4 * 24 + 4);
    barras.show();
    QApplication::processEvents();
    // Same left edge, lengths in proportion to the values (scale top 15 for 12).
    EXPECT_DOUBLE_EQ(barras.zonaDe(0).left(), barras.zonaDe(2).left());
    // Against a top of 15 the bars take 12/15 and 3/15 of the length, a ratio of 4 whatever the
    // width of the plot.
    EXPECT_NEAR(barras.zonaDe(0).width() / barras.zonaDe(2).width(), 4.0, 1e-9);
    EXPECT_LT(barras.zonaDe(0).top(), barras.zonaDe(1).top());
    // The whole row selects, the label included.
    QTest::mouseMove(&barras, QPoint(6, int(barras.zonaDe(2).center().y())));
    // No selection was set here, so this reads the chart's own.
    EXPECT_EQ(barras.seleccion()->valor(), u("carla"));
    capturarPng(&barras, u("grafico-barras-horizontales"));
}

TEST(TaGrafico, DonaPorAngulos)
{
    ConApariencia oscuro(true);
    TaGraficoDona dona;
    // Only 3 and 1 make up the total of 4. The zero and the NaN must get a share of 0: a NaN added
    // to the total would turn every fraction into NaN.
    dona.setPuntos({
        {u("hechas"), u("Hechas"), 3, TaColor::verde(), {}, {}},
        {u("abiertas"), u("Abiertas"), 1, TaColor::naranja(), {}, {}},
        {u("nada"), u("Nada"), 0, TaColor::gris(), {}, {}},
        {u("rota"), u("Rota"), std::numeric_limits<double>::quiet_NaN(), TaColor::rojo(), {}, {}},
    });
    dona.setCentro(u("4"), u("tareas"));
    dona.resize(160, 160);
    dona.show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(dona.fraccion(0), 0.75);
    EXPECT_DOUBLE_EQ(dona.fraccion(1), 0.25);
    EXPECT_DOUBLE_EQ(dona.fraccion(2), 0);
    EXPECT_DOUBLE_EQ(dona.fraccion(3), 0);
    const QRectF anillo = dona.zonaDe(0);
    // Without a legend the zone is the box of the whole ring, so half its width is the outer
    // radius.
    const double r = anillo.width() / 2 * 0.8; // inside the ring's thickness
    const QPointF c = anillo.center();
    // Turns clockwise degrees from twelve into a widget point. Sine goes with x and minus cosine
    // with y, since y grows downwards: 0 gives a point straight above the centre, 90 one to its
    // right.
    const auto en = [&](double grados) {
        const double rad = grados * M_PI / 180;
        return QPointF(c.x() + r * std::sin(rad), c.y() - r * std::cos(rad)).toPoint();
    };
    // Clockwise from twelve: "Hechas" covers 0-270 degrees, "Abiertas" the rest.
    EXPECT_EQ(dona.indiceEn(en(10)), 0);
    EXPECT_EQ(dona.indiceEn(en(180)), 0);
    // Past 270 degrees, where the first 0.75 of the turn ends.
    EXPECT_EQ(dona.indiceEn(en(300)), 1);
    EXPECT_EQ(dona.indiceEn(c), -1);                       // the hole
    EXPECT_EQ(dona.indiceEn(QPointF(1, 1)), -1);           // a corner outside the ring
    QTest::mouseMove(&dona, en(300));
    EXPECT_EQ(dona.seleccion()->valor(), u("abiertas"));
    // The selected arc in full, the other faded.
    const QImage imagen = dona.grab().toImage();
    // Compared with the dark variant, as this test runs in the dark appearance.
    EXPECT_EQ(imagen.pixelColor(en(300)).rgb(), TaColor::naranja().resolver(true).rgb());
    EXPECT_NE(imagen.pixelColor(en(90)).rgb(), TaColor::verde().resolver(true).rgb());
    capturarPng(&dona, u("grafico-dona-oscuro"));

    // With the legend, its rows select too.
    dona.setLeyenda(true);
    dona.resize(320, 150);
    QApplication::processEvents();
    // The centre of the ring is the hole and selects nothing, so these hovers work only because
    // zonaDe now gives each point its legend row.
    QTest::mouseMove(&dona, centro(dona.zonaDe(1)));
    EXPECT_EQ(dona.seleccion()->valor(), u("abiertas"));
    QTest::mouseMove(&dona, centro(dona.zonaDe(0)));
    EXPECT_EQ(dona.seleccion()->valor(), u("hechas"));
}

TEST(TaGrafico, SinPuntosYTotalCero)
{
    ConApariencia claro(false);
    TaGraficoArea area;
    area.setTextoVacio(u("Nada que mostrar"));
    area.resize(200, 100);
    area.show();
    QApplication::processEvents();
    EXPECT_EQ(area.indiceEn(QPointF(100, 50)), -1);
    EXPECT_TRUE(area.zonaDe(0).isEmpty());
    QTest::mouseMove(&area, QPoint(100, 50));
    EXPECT_TRUE(area.seleccion()->valor().isEmpty());
    area.setFocus();
    // A key press with no points must leave the selection empty instead of picking a first point
    // that isn't there.
    QTest::keyClick(&area, Qt::Key_Right);
    EXPECT_TRUE(area.seleccion()->valor().isEmpty());
    // Something is drawn (the empty text) on a plain background.
    const QImage vacio = area.grab().toImage();
    // Scans the middle row of the 100-point-high chart and stops at the first pixel unlike the
    // corner, which stands for the background.
    bool tinta = false;
    for (int x = 0; x < vacio.width() && !tinta; ++x)
        tinta = vacio.pixelColor(x, 50) != vacio.pixelColor(0, 0);
    EXPECT_TRUE(tinta);

    // All zeros: points on the baseline, a donut with nothing selectable.
    area.setPuntos({{u("a"), u("1"), 0, {}, {}, {}}, {u("b"), u("2"), 0, {}, {}, {}}});
    // With a maximum of zero the scale still runs from 0 to 1, so the positions stay finite.
    EXPECT_DOUBLE_EQ(area.zonaDe(0).center().y(), area.zonaDe(1).center().y());
    TaGraficoDona dona;
    dona.setPuntos({{u("a"), u("A"), 0, {}, {}, {}}});
    dona.resize(120, 120);
    dona.show();
    QApplication::processEvents();
    // The total is zero, and dividing by it would give NaN.
    EXPECT_DOUBLE_EQ(dona.fraccion(0), 0);
    const QRectF anillo = dona.zonaDe(0);
    EXPECT_EQ(dona.indiceEn(QPointF(anillo.center().x(), anillo.top() + 4)), -1);
}

// An axis label under a bar at either end is drawn whole inside the chart: a label centred under the
// first of a habit's thirty days ran past the chart's left edge and read "0 nov" for "30 nov".
TEST(TaGrafico, LasEtiquetasDeLosExtremosSeVenEnteras)
{
    ConApariencia claro(false);
    TaGraficoBarras barras(TaGraficoBarras::Orientacion::vertical);
    QList<TaPuntoGrafico> puntos;
    // Only the two end points have labels, which leaves the middle of the label row empty to
    // sample the background from.
    for (int i = 0; i < 30; ++i)
        puntos.append({QString::number(i), i == 0 ? u("30 nov") : i == 29 ? u("28 dic") : QString(), 1,
                       TaColor::naranja(), {}, {}});
    // The axis would write its own values at the left, and they could be taken for the first
    // label's ink.
    barras.setEjeValores(false);
    barras.setBurbuja(false);
    barras.setProporcionBarra(0.72, 40);
    barras.setPuntos(puntos);
    barras.setFixedSize(560, 64);
    barras.show();
    QApplication::processEvents();
    const QImage img = barras.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Pixels per point: the scan below works in image pixels, the font metrics in points.
    const double escala = img.width() / double(barras.width());
    // The ink of the label row (the bottom 14 points), against the colour between the two labels.
    const int y0 = int((barras.height() - 14) * escala);
    const QColor fondo = img.pixelColor(img.width() / 2, img.height() - 2);
    // Image columns: the first and last with ink, and the last with ink in the left half, where
    // the first label ends. -1 means none found.
    int primera = -1, ultima = -1, finIzquierda = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = y0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            // The channel differences add up to 765 at most; asking for more than 120 leaves out
            // the faint edges of antialiased letters.
            if (std::abs(c.red() - fondo.red()) + std::abs(c.green() - fondo.green()) + std::abs(c.blue() - fondo.blue()) >
                120) {
                if (primera < 0)
                    primera = x;
                if (x < img.width() / 2)
                    finIzquierda = x;
                ultima = x;
                // One inked pixel is enough for the column, so the rest of it is skipped.
                break;
            }
        }
    // Stops here if nothing was found, as the comparisons below would then be made on -1.
    ASSERT_GE(primera, 0) << "no label was painted";
    capturarPng(&barras, u("grafico-etiquetas-extremos"));
    const QFontMetricsF fm(taFuente(TaEstilo::leyenda2));
    EXPECT_GE(primera, 1) << "the first label touches the left edge";
    // The last column is width - 1, so this keeps at least that one clear.
    EXPECT_LE(ultima, img.width() - 2) << "the last label touches the right edge";
    // Both end columns count, hence the + 1. The advance includes the blank space around the
    // letters, which leaves no ink, so 3 points are allowed for it; a lost digit would take more
    // than that.
    EXPECT_GE((finIzquierda - primera + 1) / escala, fm.horizontalAdvance(u("30 nov")) - 3)
        << "the first label is cut";
}

// A sheet of every chart, light and dark, to look at.
TEST(TaGrafico, Muestrario)
{
    for (const bool oscuro : {false, true}) {
        // Both objects live for one turn of the loop, so the second sheet is built under its own
        // appearance.
        ConApariencia apariencia(oscuro);
        ConColorMarca marca(0xFF1F7AE0);
        QWidget hoja;
        fondoVentana(&hoja);
        auto *g = new QGridLayout(&hoja);
        const QLocale es(QLocale::Spanish, QLocale::Mexico);
        QList<QPair<QDate, double>> valores;
        // A fixed pattern from 0 to 10 (0, 7, 3, 10, 6...), so the sheet looks the same on each
        // run.
        for (int d = 0; d < 30; ++d)
            valores.append({QDate(2026, 11, 20).addDays(d), double((d * 7) % 11)});
        auto *barras = new TaGraficoBarras;
        auto bins = taAgruparPorFecha(valores, QDate(2026, 11, 20), QDate(2026, 12, 19), TaUnidadFecha::dia, es);
        // The 20th of November to the 19th of December is 30 days, so index 29 is the last bin; a
        // shorter range would make this index invalid.
        bins[29].color = TaColor::naranja();
        bins[29].anotacion = u("hoy");
        barras->setPuntos(bins);
        barras->setReglas({{5, u("Promedio 5"), {}}, {9, u("Meta"), TaColor::verde()}});
        auto *area = new TaGraficoArea;
        area->setColor(TaColor::cian());
        area->setPuntos(taAgruparPorFecha(valores, QDate(2026, 11, 20), QDate(2026, 12, 19), TaUnidadFecha::semana, es));
        area->setReglas({{30, u("Objetivo"), TaColor::rojo()}});
        auto *dona = new TaGraficoDona;
        dona->setLeyenda(true);
        dona->setPuntos(categorias());
        // Written by hand as the sum of the four categories, 12 + 7 + 3 + 0; it has to be changed
        // along with them.
        dona->setCentro(u("22"), u("tareas"));
        auto *horizontales = new TaGraficoBarras(TaGraficoBarras::Orientacion::horizontal);
        horizontales->setPuntos(categorias());
        // The layout gives the charts to `hoja` as their parent, which deletes them at the end of
        // each turn.
        g->addWidget(barras, 0, 0);
        g->addWidget(area, 0, 1);
        g->addWidget(dona, 1, 0);
        g->addWidget(horizontales, 1, 1);
        hoja.resize(760, 380);
        hoja.show();
        QApplication::processEvents();
        // The range touches five weeks, from the Monday 16th of November on, so index 2 exists:
        // the week of the 30th. Selecting by key shows the highlighted state without any mouse.
        area->seleccion()->setValor(area->puntos()[2].clave);
        barras->seleccion()->setValor(bins[12].clave);
        const QString ruta = capturarPng(&hoja, oscuro ? u("grafico-muestrario-oscuro") : u("grafico-muestrario-claro"));
        // The sheet's only check is that the capture gave a path; how it looks is left to the eye.
        EXPECT_FALSE(ruta.isEmpty());
    }
}

TEST(TaGrafico, LasBarrasVerticalesPuedenIrEnDegradado)
{
    // Two bars of the chart's colour and one of its own; with a gradient the first two run from
    // the chart's red at the top to the blue at the bottom, the third keeps its green whole.
    const QColor rojo(220, 30, 30), azul(30, 30, 220), verde(30, 200, 30);
    // A default TaColor leaves the point without a colour of its own, so it takes the chart's, or
    // the gradient.
    const auto punto = [](const char *clave, double valor, TaColor color = TaColor()) {
        TaPuntoGrafico p;
        p.clave = QString::fromLatin1(clave);
        p.etiqueta = p.clave;
        p.valor = valor;
        p.color = color;
        return p;
    };
    const struct {
        const char *caso;
        std::optional<TaColor> degradado;
        QColor arribaPropia, abajoPropia;
    } casos[] = {
        {"sin degradado", std::nullopt, rojo, rojo},
        {"con degradado", TaColor(azul), rojo, azul},
    };
    for (const auto &c : casos) {
        TaGraficoBarras g(TaGraficoBarras::Orientacion::vertical);
        g.setColor(TaColor(rojo));
        g.setDegradado(c.degradado);
        g.setPuntos({punto("a", 4), punto("b", 4), punto("c", 4, TaColor(verde))});
        g.resize(240, 160);
        // The chart is never shown: grab renders it at the size just set, and the zones are read
        // afterwards.
        const QImage img = g.grab().toImage();
        // Samples just inside each end of the bar, 6 points below the top and 2 above the bottom,
        // to keep off the edges.
        const auto muestra = [&](int i, bool arriba) {
            const QRectF z = g.zonaDe(i);
            return img.pixelColor(QPointF(z.center().x(), arriba ? z.top() + 6 : z.bottom() - 2).toPoint());
        };
        // The samples are not quite at the ends, so the colours are only near them. Red to blue
        // differs by 190 + 190 = 380 over the bar; 6 points in, that stays under 40 if the bar is
        // taller than about 57 points.
        const auto cerca = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
        };
        for (int i : {0, 1}) {
            EXPECT_TRUE(cerca(muestra(i, true), c.arribaPropia)) << c.caso << " barra " << i << " arriba " << muestra(i, true).name().toStdString();
            EXPECT_TRUE(cerca(muestra(i, false), c.abajoPropia)) << c.caso << " barra " << i << " abajo " << muestra(i, false).name().toStdString();
        }
        // Checked in both cases: a point's own colour wins over the chart's gradient, at the top
        // and at the bottom.
        EXPECT_TRUE(cerca(muestra(2, true), verde)) << c.caso;
        EXPECT_TRUE(cerca(muestra(2, false), verde)) << c.caso;
        if (c.degradado) {
            capturarPng(&g, QStringLiteral("grafico_barras_degradado"));
            capturarOscuro(&g, QStringLiteral("grafico_barras_degradado"));
        }
    }
}
