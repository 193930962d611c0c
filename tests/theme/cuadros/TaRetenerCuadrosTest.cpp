// A window's frames held while what it will show is on its way: nothing is painted meanwhile, what
// changed is painted in one frame when it is let go, and however it is let go (by hand, at the
// bound, or by the holder going away) the window keeps painting afterwards.
#include "theme/cuadros/TaRetenerCuadros.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

class Contada : public QWidget {
public:
    using QWidget::QWidget;
    int pinturas = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++pinturas; }
};

struct Ventana {
    QWidget ventana;
    Contada *a = new Contada;
    Contada *b = new Contada;

    Ventana()
    {
        auto *col = new QVBoxLayout(&ventana);
        col->addWidget(a);
        col->addWidget(b);
        ventana.resize(200, 200);
        ventana.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        EXPECT_TRUE(QTest::qWaitFor([&] { return a->pinturas > 0 && b->pinturas > 0; }, 5000)) << "the first frame";
        a->pinturas = b->pinturas = 0;
    }
    // Whether a change made now is painted within a few turns.
    bool pinta()
    {
        const int antes = a->pinturas;
        a->update();
        return QTest::qWaitFor([&] { return a->pinturas > antes; }, 500);
    }
};

} // namespace

TEST(RetenerCuadros, LoCambiadoMientrasSeRetieneSePintaDeUnaVezAlSoltar)
{
    Ventana v;
    TaRetenerCuadros r;
    int antesDePintar = 0;
    r.retener(&v.ventana, 10'000, [&] {
        ++antesDePintar;
        EXPECT_EQ(v.a->pinturas, 0) << "run before the frame";
    });
    v.a->update();
    QTest::qWait(40);
    v.b->update();
    QTest::qWait(40);
    EXPECT_EQ(v.a->pinturas, 0);
    EXPECT_EQ(v.b->pinturas, 0);
    EXPECT_GE(r.guardadas(), 1);
    EXPECT_TRUE(r.reteniendo());

    r.soltar();
    // Painted before soltar returns, both changes in the same frame.
    EXPECT_EQ(v.a->pinturas, 1);
    EXPECT_EQ(v.b->pinturas, 1);
    EXPECT_EQ(antesDePintar, 1);
    EXPECT_FALSE(r.reteniendo());
    QTest::qWait(40);
    EXPECT_EQ(v.a->pinturas, 1) << "no second frame for the same changes";
    EXPECT_TRUE(v.pinta());
    r.soltar();   // nothing held: nothing done
    EXPECT_EQ(antesDePintar, 1);
}

// However the window is let go, it paints again afterwards: a request kept back and never answered
// would leave its repaint manager waiting for it, and the window would paint nothing more.
TEST(RetenerCuadros, LaVentanaSiguePintandoComoQuieraQueSeSuelte)
{
    struct Caso {
        const char *como;
        void (*soltar)(std::unique_ptr<TaRetenerCuadros> &);
    };
    const Caso casos[] = {
        {"soltar", [](std::unique_ptr<TaRetenerCuadros> &r) { r->soltar(); }},
        {"dejar", [](std::unique_ptr<TaRetenerCuadros> &r) { r->dejar(); }},
        {"el tope", [](std::unique_ptr<TaRetenerCuadros> &) { QTest::qWait(120); }},
        {"destruido", [](std::unique_ptr<TaRetenerCuadros> &r) { r.reset(); }},
    };
    for (const Caso &c : casos) {
        Ventana v;
        auto r = std::make_unique<TaRetenerCuadros>();
        int antesDePintar = 0;
        QElapsedTimer reloj;
        reloj.start();
        r->retener(&v.ventana, 60, [&] { ++antesDePintar; });
        v.a->update();
        QTest::qWait(30);
        // Held, unless a busy machine let the bound pass meanwhile.
        const int pinturas = v.a->pinturas;
        if (reloj.elapsed() < 60) {
            ASSERT_EQ(pinturas, 0) << c.como;
        }
        c.soltar(r);
        EXPECT_TRUE(QTest::qWaitFor([&] { return v.a->pinturas == 1; }, 500)) << c.como;
        EXPECT_TRUE(v.pinta()) << c.como;
        EXPECT_TRUE(v.pinta()) << c.como;
        const bool conAntes = std::string(c.como) == "soltar" || std::string(c.como) == "el tope";
        EXPECT_EQ(antesDePintar, conAntes ? 1 : 0) << c.como;
    }
}

// Held again, the bound stays the first one's (switches in a row still paint at that pace), and
// what runs before the frame is the last one given; another window held lets the first one paint.
TEST(RetenerCuadros, OtraRetencionGuardaElTopeOSueltaLaVentanaAnterior)
{
    Ventana v;
    TaRetenerCuadros r;
    QString antes;
    QElapsedTimer reloj;
    reloj.start();
    // Bounds long enough for a busy machine: the second hold comes well inside the first bound,
    // and a restarted bound would end that long after the first.
    constexpr int kTope = 1000;
    r.retener(&v.ventana, kTope, [&] { antes = QStringLiteral("primera"); });
    v.a->update();
    QTest::qWait(kTope / 2);
    const qint64 segunda = reloj.elapsed();
    r.retener(&v.ventana, kTope, [&] { antes = QStringLiteral("segunda"); });
    QTest::qWait(20);
    const int pinturas = v.a->pinturas;
    if (reloj.elapsed() < kTope) {
        EXPECT_EQ(pinturas, 0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.a->pinturas == 1; }, 3 * kTope));
    // Restarted, the bound would end a whole bound after the second hold.
    if (segunda < kTope) {
        EXPECT_LT(reloj.elapsed(), segunda + kTope) << "the first bound (held again at " << segunda << " ms)";
    }
    EXPECT_EQ(antes, QStringLiteral("segunda"));

    Ventana otra;
    r.retener(&v.ventana, 10'000);
    v.a->update();
    QTest::qWait(30);
    r.retener(&otra.ventana, 10'000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.a->pinturas == 2; }, 500));
    otra.a->update();
    QTest::qWait(30);
    EXPECT_EQ(otra.a->pinturas, 0);
    r.soltar();
    EXPECT_EQ(otra.a->pinturas, 1);
}
