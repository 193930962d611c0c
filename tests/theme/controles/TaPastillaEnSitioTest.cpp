// A pill given another text, symbol and colour (a chip kept for another record) is what a new pill
// of that content is: its size, tips, spoken text and pixels. And a pill painted again over the
// same pixels copies its kept picture only while nothing it shows has changed: what changes after
// a paint is painted anew, the backing store then holding what a paint with nothing kept leaves.
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPinturaCopiada.h"

#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QScreen>
#include <QTest>

#include <functional>
#include <optional>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

struct Contenido {
    const char *texto;
    std::optional<QString> icono;
    TaColor color;
};

// A pill alone on the window's background, at its ideal size.
struct Lienzo {
    QWidget ventana;
    TaPastilla *pastilla;
    explicit Lienzo(TaPastilla *p) : pastilla(p)
    {
        fondoVentana(&ventana);
        auto *h = new QHBoxLayout(&ventana);
        h->addWidget(p);
        h->addStretch();
        ventana.resize(260, 40);
        ventana.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        QApplication::processEvents();
    }
    // What the window's backing store holds under the pill, after it was painted again.
    QImage enPantalla()
    {
        pastilla->repaint();
        return ventana.screen()->grabWindow(ventana.winId()).toImage().copy(pastilla->geometry());
    }
};

} // namespace

TEST(TaPastillaEnSitio, OtroContenidoSeVeComoUnaNueva)
{
    ConApariencia claro(false);
    const struct {
        const char *caso;
        Contenido de, a;
        bool conAccion;
        std::optional<QString> ayuda;
    } casos[] = {
        {"otro texto, más largo", {"Alta", std::nullopt, TaColor::naranja()}, {"Urgente de verdad", std::nullopt, TaColor::naranja()},
         false, {}},
        {"otro texto, más corto", {"En revisión", std::nullopt, TaColor::azul()}, {"Hecha", std::nullopt, TaColor::azul()}, false, {}},
        {"otro color", {"Alta", std::nullopt, TaColor::naranja()}, {"Alta", std::nullopt, TaColor::rojo()}, false, {}},
        {"con símbolo", {"Media", std::nullopt, TaColor::azul()}, {"Vencida", u("exclamationmark.triangle.fill"), TaColor::rojo()},
         false, {}},
        {"sin símbolo", {"Vencida", u("exclamationmark.triangle.fill"), TaColor::rojo()}, {"Media", std::nullopt, TaColor::azul()},
         false, {}},
        {"otro símbolo", {"Bug", u("ladybug"), TaColor::rojo()}, {"Idea", u("lightbulb"), TaColor::amarillo()}, false, {}},
        {"un botón", {"Filtrar", std::nullopt, TaColor::azul()}, {"Ordenar", u("arrow.up.arrow.down"), TaColor::verde()}, true, {}},
        {"un botón con ayuda", {"3", std::nullopt, TaColor::azul()}, {"12", std::nullopt, TaColor::rojo()}, true, u("Pendientes")},
        {"con ayuda, sin acción", {"3", std::nullopt, TaColor::azul()}, {"12", std::nullopt, TaColor::rojo()}, false, u("Pendientes")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const auto accion = c.conAccion ? std::function<void()>([] {}) : std::function<void()>();
        const auto hacer = [&](const Contenido &x) {
            auto *p = new TaPastilla(u(x.texto), x.icono, x.color, TaPastillaTono::tinte, accion, c.ayuda);
            p->setFocusPolicy(Qt::NoFocus);   // the window shown last would give its pill the focus ring
            return p;
        };
        Lienzo reusada(hacer(c.de));
        const QImage antes = reusada.enPantalla();
        reusada.pastilla->ponerContenido(u(c.a.texto), c.a.icono, c.a.color);
        QApplication::processEvents();   // its layout places it at its new size
        Lienzo nueva(hacer(c.a));
        EXPECT_EQ(reusada.pastilla->sizeHint(), nueva.pastilla->sizeHint());
        EXPECT_EQ(reusada.pastilla->size(), nueva.pastilla->size());
        EXPECT_EQ(reusada.pastilla->texto(), nueva.pastilla->texto());
        EXPECT_EQ(reusada.pastilla->icono(), nueva.pastilla->icono());
        EXPECT_EQ(reusada.pastilla->toolTip(), nueva.pastilla->toolTip());
        EXPECT_EQ(reusada.pastilla->accessibleName(), nueva.pastilla->accessibleName());
        EXPECT_EQ(reusada.pastilla->fondo(), nueva.pastilla->fondo());
        EXPECT_EQ(reusada.pastilla->tinta(), nueva.pastilla->tinta());
        const QImage despues = reusada.enPantalla();
        EXPECT_TRUE(despues == nueva.enPantalla());
        EXPECT_FALSE(despues == antes);
    }

    // A chip whose tip was taken away keeps none.
    TaPastilla sinAyuda(u("Alta"), std::nullopt, TaColor::naranja(), TaPastillaTono::tinte);
    sinAyuda.setToolTip(QString());
    sinAyuda.ponerContenido(u("Baja"), std::nullopt, TaColor::verde());
    EXPECT_TRUE(sinAyuda.toolTip().isEmpty());
    EXPECT_EQ(sinAyuda.accessibleName(), u("Baja"));
}

TEST(TaPastillaEnSitio, LoQueCambiaDespuesDePintarSePintaDeNuevo)
{
    const struct {
        const char *caso;
        std::function<void(TaPastilla &)> cambiar;
    } cambios[] = {
        {"otro texto", [](TaPastilla &p) { p.ponerContenido(u("Bajo"), std::nullopt, TaColor::naranja()); }},
        {"otro color", [](TaPastilla &p) { p.ponerContenido(u("Alto"), std::nullopt, TaColor::verde()); }},
        {"otro símbolo", [](TaPastilla &p) { p.ponerContenido(u("Alto"), u("flag.fill"), TaColor::naranja()); }},
        {"pulsada", [](TaPastilla &p) { QTest::mousePress(&p, Qt::LeftButton, {}, p.rect().center()); }},
        {"sin el foco (la ventana activa se lo dio)", [](TaPastilla &p) { p.clearFocus(); }},
        {"más ancha", [](TaPastilla &p) { p.setFixedWidth(p.width() + 30); }},
        {"en oscuro", [](TaPastilla &) { TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro); }},
    };
    for (const auto &c : cambios) {
        SCOPED_TRACE(c.caso);
        ConApariencia claro(false);
        TaPinturaCopiada::olvidar();
        Lienzo l(new TaPastilla(u("Alto"), std::nullopt, TaColor::naranja(), TaPastillaTono::tinte, [] {}));
        l.ventana.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&l.ventana));
        const QImage primera = l.enPantalla();
        EXPECT_TRUE(l.enPantalla() == primera);   // kept now, and copied
        c.cambiar(*l.pastilla);
        QApplication::processEvents();
        const QImage cambiada = l.enPantalla();
        TaPinturaCopiada::olvidar();
        EXPECT_TRUE(cambiada == l.enPantalla()) << "quedó la pintura guardada de antes del cambio";
        EXPECT_FALSE(cambiada == primera);
    }
}
