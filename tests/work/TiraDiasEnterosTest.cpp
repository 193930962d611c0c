// The day strip shows each day whole or not at all: at the width the work area gives it in the
// window's default size and at others, when it centres a day, after a wheel or a touchpad moved
// it and after a resize. (It had centred the chosen day to the pixel, a cut stub of a day at
// either edge.)
#include "EntornoTareas.h"
#include "PantallaTrabajo.h"

#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/TiraDias.h"

#include "app/ventana/VentanaPrincipal.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/QTest>

namespace {

// The days cut by an edge of the view; and how many show whole.
struct Corte {
    QStringList cortados;
    int enteros = 0;
};

Corte corte(const TiraDias &tira)
{
    Corte c;
    const QRect vista = tira.vista()->viewport()->rect();
    for (int f = 0; f < tira.modelo()->rowCount(); ++f) {
        const QModelIndex i = tira.modelo()->index(f);
        const QRect r = tira.vista()->visualRect(i);
        if (vista.contains(r))
            ++c.enteros;
        else if (vista.intersects(r))
            c.cortados << QStringLiteral("%1 (%2..%3 in 0..%4)").arg(i.data(ModeloTiraDias::rolClave).toString())
                              .arg(r.left()).arg(r.right()).arg(vista.right());
    }
    return c;
}

// The strip at rest at `ancho`: its view as wide as its whole days (the layout done), no day cut
// and, when given, `dia` among those shown (centred, an animation done).
bool enReposo(const TiraDias &tira, int ancho, const QString &dia = {})
{
    if (tira.width() != ancho || tira.vista()->width() != tira.vista()->maximumWidth() || !corte(tira).cortados.isEmpty())
        return false;
    if (dia.isEmpty())
        return true;
    const QRect r = tira.vista()->visualRect(tira.modelo()->index(tira.modelo()->filaDe(dia)));
    return tira.vista()->viewport()->rect().contains(r);
}

void rueda(QWidget *w, QPoint pixeles, QPoint angulo)
{
    QWheelEvent e(QPointF(w->rect().center()), w->mapToGlobal(QPointF(w->rect().center())), pixeles, angulo,
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

TEST(TiraDiasEnteros, CadaDiaSeVeEnteroONoSeVe)
{
    for (const int ancho : {300, 421, 517, 660, 843, 1000}) {
        SCOPED_TRACE(ancho);
        QWidget ventana;
        auto *h = new QHBoxLayout(&ventana);
        h->setContentsMargins(0, 0, 0, 0);
        auto *tira = new TiraDias(&ventana);
        h->addWidget(tira);
        ventana.resize(ancho, 80);
        ventana.show();
        tira->fijar(QDateTime::currentDateTime().addDays(3), {});
        EXPECT_TRUE(esperarQue([&] { return enReposo(*tira, ancho, claveDia(QDateTime::currentDateTime().addDays(3))); }));
        const auto comprobar = [&](const char *cuando) {
            const Corte c = corte(*tira);
            EXPECT_TRUE(c.cortados.isEmpty()) << cuando << ": " << c.cortados.join(", ").toStdString();
            EXPECT_GE(c.enteros, std::max(1, (ancho - 56) / DelegadoTiraDias::kAncho - 1)) << cuando;
        };
        comprobar("centred on a day");
        // The chosen day is among those shown.
        const QRect elegido = tira->vista()->visualRect(
            tira->modelo()->index(tira->modelo()->filaDe(claveDia(QDateTime::currentDateTime().addDays(3)))));
        EXPECT_TRUE(tira->vista()->viewport()->rect().contains(elegido));

        QScrollBar *barra = tira->vista()->horizontalScrollBar();
        int antes = barra->value();
        rueda(tira->vista()->viewport(), {}, {0, -120});   // a notch down: a day on
        EXPECT_EQ(barra->value(), antes + DelegadoTiraDias::kAncho);
        comprobar("after a notch");
        antes = barra->value();
        for (int i = 0; i < 5; ++i) {
            rueda(tira->vista()->viewport(), {17, 0}, {34, 0});   // a touchpad's swipe back, 85 points
            comprobar("during a swipe");
        }
        EXPECT_EQ(barra->value(), antes - DelegadoTiraDias::kAncho);
        barra->setValue(barra->value() + 7);   // anybody's own value
        comprobar("after a value of its own");
        ventana.resize(ancho - 31, 80);
        EXPECT_TRUE(esperarQue([&] { return enReposo(*tira, ancho - 31); }));
        comprobar("narrowed");
        tira->fijar(QDateTime::currentDateTime().addDays(-40), {});
        EXPECT_TRUE(esperarQue([&] { return enReposo(*tira, ancho - 31, claveDia(QDateTime::currentDateTime().addDays(-40))); }));
        comprobar("another day centred");
    }
}

// In Trabajo at the width of the window's default size.
TEST_F(EntornoTareas, LaTiraDeTrabajoNoCortaDiasAlTamanoInicial)
{
    TrabajoModelo modelo(*e.db);
    QWidget ventana;
    auto *h = new QHBoxLayout(&ventana);
    h->setContentsMargins(0, 0, 0, 0);
    modelo.iniciar("e1", ana, "Ana");
    auto *pantalla = new TrabajoContenido(modelo, &ventana);
    h->addWidget(pantalla);
    ventana.resize(VentanaPrincipal::kTamanoInicial);
    ventana.show();
    TiraDias *tira = pantalla->panelTareas()->tira();
    EXPECT_TRUE(esperarQue([&] { return tira->isVisible() && enReposo(*tira, tira->width()) && corte(*tira).enteros >= 5; }));
    ASSERT_TRUE(tira->isVisible());
    const Corte c = corte(*tira);
    EXPECT_TRUE(c.cortados.isEmpty()) << c.cortados.join(", ").toStdString();
    EXPECT_GE(c.enteros, 5);
    capturarPng(tira, QStringLiteral("trabajo_tira_dias_tamano_inicial"));
}
