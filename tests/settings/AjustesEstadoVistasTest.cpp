// The availability status drawn small: what the pill reads for each pair of status and end, that a
// click on it runs its action, and the status cell's click and context menu (which end each quick
// apply asks for, and none for "disponible").
#include "kit/TaPastillaEstado.h"

#include "support/CapturaPng.h"
#include "support/RelojFalso.h"
#include "theme/color/TaApariencia.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Times built here all fall on one fixed day, 5 March 2026 in local time, so the cases compare
// only by hour and never depend on the real date.
QDateTime hoyA(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, 5), QTime(h, m, s), Qt::LocalTime);
}

// Flattens a menu into its texts in order, with a dash for a separator, so one comparison covers
// the entries, their order and where the line falls.
QStringList textos(const QMenu &m)
{
    QStringList r;
    for (const QAction *a : m.actions())
        r << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return r;
}

// Finds an action by its exact text, the first match winning, and gives nullptr when none has it.
QAction *accion(const QMenu &m, const QString &texto)
{
    for (QAction *a : m.actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

} // namespace

// The current moment is passed in, so no clock is needed. The end is inclusive: at 12:00:00 an end
// of 12:00:00 still counts and one of 11:59:59 does not. "disponible" and the empty status give
// nullopt, even with an end still ahead.
TEST(EstadoVigente, SoloCuentaUnEstadoSinTerminar)
{
    const QDateTime ahora = hoyA(12, 0);
    const struct {
        const char *estado;
        std::optional<QDateTime> hasta;
        std::optional<QString> vigente;
    } casos[] = {
        {"reunion", std::nullopt, QStringLiteral("reunion")},
        {"reunion", hoyA(13, 0), QStringLiteral("reunion")},
        {"reunion", ahora, QStringLiteral("reunion")},   // ends this instant: still on
        {"reunion", hoyA(11, 59, 59), std::nullopt},
        {"disponible", hoyA(13, 0), std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ajustesEstadoVigente(QString::fromUtf8(c.estado), c.hasta, ahora), c.vigente) << c.estado;
}

TEST(PastillaEstado, LoQueLeeSegunElEstadoYSuFin)
{
    const TaEstado reunion = ajustesEstadoInfo(QStringLiteral("reunion"));
    // Formatted with the default locale, so the expected text follows the machine's settings, such
    // as 10:00 or 10:00 AM, instead of fixing one format.
    const QString diez = QLocale().toString(QTime(10, 0), QLocale::ShortFormat);
    const struct {
        std::optional<TaEstado> estado;
        std::optional<QDateTime> hasta;
        QString titulo, detalle, ayuda;
    } casos[] = {
        {reunion, std::nullopt, "En reunión", "", "Cambiar tu estado"},
        {reunion, hoyA(10, 0), "En reunión", "· hasta " + diez, "Cambiar tu estado"},
        {std::nullopt, hoyA(10, 0), "Definir estado", "", "Definir tu estado"},   // an end alone is ignored
        {std::nullopt, std::nullopt, "Definir estado", "", "Definir tu estado"},
    };
    for (const auto &c : casos) {
        TaPastillaEstado p(c.estado, c.hasta, {});
        EXPECT_EQ(p.titulo(), c.titulo);
        EXPECT_EQ(p.detalle(), c.detalle);
        EXPECT_EQ(p.toolTip(), c.ayuda);
    }
    // The same pill given new inputs reads them, and grows to hold the end's text.
    TaPastillaEstado p(reunion, std::nullopt, {});
    // Measured before the end is set, as the reference for the wider hint expected after fijar.
    const int sinFin = p.sizeHint().width();
    p.fijar(reunion, hoyA(10, 0));
    EXPECT_EQ(p.detalle(), "· hasta " + diez);
    EXPECT_GT(p.sizeHint().width(), sinFin);
    // Dropping the status while keeping the end must take the pill back to its undefined texts,
    // the same result as building it that way.
    p.fijar(std::nullopt, hoyA(10, 0));
    EXPECT_EQ(p.titulo(), QStringLiteral("Definir estado"));
    EXPECT_EQ(p.toolTip(), QStringLiteral("Definir tu estado"));
}

// One counter serves both pills: con adds 1 and sin adds 10, so the total tells which one ran. It
// goes 1, then 11 after the click on sin, then 21 after the space key.
TEST(PastillaEstado, UnClicEnLaPastillaPintadaHaceSuAccion)
{
    int veces = 0;
    QWidget marco;
    auto *fila = new QHBoxLayout(&marco);
    auto *con = new TaPastillaEstado(ajustesEstadoInfo(QStringLiteral("vacaciones")), hoyA(18, 30), [&] { ++veces; });
    auto *sin = new TaPastillaEstado(std::nullopt, std::nullopt, [&] { veces += 10; });
    // The layout makes both pills children of marco, which deletes them when it goes out of scope.
    fila->addWidget(con);
    fila->addWidget(sin);
    marco.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marco));
    QTest::mouseClick(con, Qt::LeftButton, {}, con->rect().center());
    EXPECT_EQ(veces, 1);
    QTest::mouseClick(sin, Qt::LeftButton, {}, QPoint(3, sin->height() / 2));   // the capsule's edge counts
    EXPECT_EQ(veces, 11);
    sin->setFocus();
    QTest::keyClick(sin, Qt::Key_Space);
    EXPECT_EQ(veces, 21);
    EXPECT_EQ(con->cursor().shape(), Qt::PointingHandCursor);
    capturarPng(&marco, QStringLiteral("ajustes-pastilla-estado-claro"));
    // The appearance is shared by the whole process, so it is set to light again at the end;
    // otherwise later tests would draw in dark.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    // Lets the event loop run briefly so that pending updates are handled before the capture.
    QTest::qWait(20);
    capturarPng(&marco, QStringLiteral("ajustes-pastilla-estado-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

TEST(CeldaEstado, SuMenuAplicaPorUnaHoraOHastaElFinalDelDia)
{
    // At 23:30 the two quick applies fall on different sides of midnight: one hour gives 00:30 on
    // the 6th, the end of the day gives 23:59:59 on the 5th.
    RelojFalso reloj(hoyA(23, 30));
    int toques = 0;
    std::vector<std::optional<QDateTime>> pedidos;
    TaCeldaEstado celda(ajustesEstadoInfo(QStringLiteral("reunion")), false, [&] { ++toques; },
                             [&](std::optional<QDateTime> h) { pedidos.push_back(h); }, nullptr, reloj);
    // The menu is filled directly and never opened, so its actions can be triggered without a
    // popup or a visible cell.
    QMenu menu;
    celda.llenarMenu(menu);
    EXPECT_EQ(textos(menu), (QStringList{"Aplicar En reunión por 1 hora", "Aplicar En reunión hasta el final del día",
                                         "—", "Elegir duración…"}));
    // The hour is asked for as now + 1 hour even late at night: the store caps it.
    accion(menu, "Aplicar En reunión por 1 hora")->trigger();
    accion(menu, "Aplicar En reunión hasta el final del día")->trigger();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0], hoyA(23, 30).addSecs(3600));
    EXPECT_EQ(pedidos[1], hoyA(23, 59, 59));
    // The quick applies go only through the callback that takes an end; the click action has not
    // run yet.
    EXPECT_EQ(toques, 0);
    // Choosing a duration runs the same action as a click on the cell and asks for no end, so
    // pedidos stays at two.
    accion(menu, "Elegir duración…")->trigger();
    EXPECT_EQ(toques, 1);
    EXPECT_EQ(pedidos.size(), 2u);

    // "disponible" gets no quick apply: only the duration.
    TaCeldaEstado libre(ajustesEstadoInfo(QStringLiteral("disponible")), true, [&] { ++toques; }, {}, nullptr, reloj);
    QMenu otro;
    libre.llenarMenu(otro);
    EXPECT_EQ(textos(otro), QStringList{"Elegir duración…"});
}

// Again 1 and 10 tell the cells apart: the click on larga brings the total to 10, the one on corta
// to 11.
TEST(CeldaEstado, UnClicSeleccionaYTodasTienenLaMismaAltura)
{
    int toques = 0;
    QWidget marco;
    auto *fila = new QHBoxLayout(&marco);
    auto *corta = new TaCeldaEstado(ajustesEstadoInfo(QStringLiteral("pausa")), true, [&] { ++toques; }, {});
    auto *larga = new TaCeldaEstado(ajustesEstadoInfo(QStringLiteral("fuera")), false, [&] { toques += 10; }, {});
    fila->addWidget(corta);
    fila->addWidget(larga);
    // A narrow frame leaves each cell little width, and the heights must match even so.
    marco.resize(170, 100);
    marco.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marco));
    EXPECT_EQ(corta->height(), larga->height());
    EXPECT_EQ(corta->toolTip(), QStringLiteral("En pausa"));
    QTest::mouseClick(larga, Qt::LeftButton, {}, QPoint(larga->width() / 2, larga->height() - 4));   // on its label
    EXPECT_EQ(toques, 10);
    // This click lands near the top of the cell, the earlier one near the bottom, so both ends of
    // its height must respond.
    QTest::mouseClick(corta, Qt::LeftButton, {}, QPoint(corta->width() / 2, 10));
    EXPECT_EQ(toques, 11);
    corta->setFocus();
    capturarPng(&marco, QStringLiteral("ajustes-celdas-estado"));
}
