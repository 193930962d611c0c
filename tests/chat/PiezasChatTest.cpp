// The chat screens' small controls: the bubble layout's arithmetic, the filter chip and the send
// button, driven offscreen, with captures in light and dark.
#include "chat/TaBotonEnviar.h"
#include "chat/TaBurbujaLayout.h"
#include "chat/TaChipFiltro.h"
#include "support/CapturaPng.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaMemoriaColor.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

namespace {

// A main part that wraps: as wide as proposed up to 200, 20 high per 100 points of width used.
QSizeF texto(std::optional<double> ancho)
{
    // With no proposal the width is 200, the ideal. A proposal of 100 gives 20 * ceil(2) = 40
    // high, and 30 gives 20 * ceil(6.67) = 140. The floor of 1.0 keeps a proposed width of zero
    // from dividing by zero.
    const double w = std::min(ancho.value_or(200), 200.0);
    return {w, 20 * std::ceil(200 / std::max(w, 1.0))};
}

} // namespace

TEST(TaBurbujaLayout, Tamano)
{
    // Expected heights are written as body + gap + footer so each share can be read off. The width
    // is the larger of the two parts: a 60 wide footer under a body proposed 30 gives 60, yet the
    // body is still measured at 30 and stays 140 high. Without a body the result is empty even
    // though a footer is passed.
    const struct {
        const char *nombre;
        std::optional<double> ancho;
        bool conPrincipal;
        std::optional<QSizeF> pie;
        QSizeF esperado;
    } casos[] = {
        {"nada", 150, false, QSizeF(40, 12), {0, 0}},
        {"solo el cuerpo: su tamaño, sin hueco", 100, true, std::nullopt, {100, 40}},
        {"cuerpo y pie", 100, true, QSizeF(40, 12), {100, 40 + 4 + 12}},
        {"pie más ancho", 30, true, QSizeF(60, 12), {60, 140 + 4 + 12}},
        {"pie sin alto: el hueco cuenta", 200, true, QSizeF(40, 0), {200, 20 + 4}},
        {"sin propuesta: el ideal", std::nullopt, true, QSizeF(40, 12), {200, 20 + 4 + 12}},
    };
    for (const auto &c : casos) {
        // An empty std::function stands for "no main part"; spelling out its type lets the
        // conditional convert the plain function texto to the same type.
        const QSizeF s = TaBurbujaMedida::tamano(c.ancho, c.conPrincipal ? texto : std::function<QSizeF(std::optional<double>)>(),
                                                 c.pie, 4);
        EXPECT_EQ(s, c.esperado) << c.nombre;
    }
}

TEST(TaBurbujaLayout, Colocacion)
{
    // The rectangle ends at x = 110 and y = 65, so a 40 by 12 footer starts at 110 - 40 = 70 and
    // 65 - 12 = 53. No gap is passed: the 8 points between the parts are just what a height of 60
    // leaves.
    const auto [cuerpo, pie] = TaBurbujaMedida::colocar(QRectF(10, 5, 100, 60), texto, QSizeF(40, 12));
    EXPECT_EQ(cuerpo, QRectF(10, 5, 100, 40));   // the whole width, its height for it
    EXPECT_EQ(pie, QRectF(70, 53, 40, 12));      // bottom trailing corner, ideal size
}

TEST(TaBurbujaLayout, ConWidgetsIgnoraElTercero)
{
    QWidget burbuja;
    // The layout and the labels are children of the bubble on the stack, which deletes them when
    // the test ends.
    auto *capa = new TaBurbujaLayout(4, &burbuja);
    auto *cuerpo = new QLabel(QStringLiteral("Un mensaje bastante largo para que se parta en varias líneas"), &burbuja);
    cuerpo->setWordWrap(true);
    auto *pie = new QLabel(QStringLiteral("10:42 ✓✓"), &burbuja);
    auto *tercero = new QLabel(QStringLiteral("no cuenta"), &burbuja);
    capa->addWidget(cuerpo);
    capa->addWidget(pie);
    capa->addWidget(tercero);
    // Taken before the layout runs, so the last check can tell an untouched label from one that
    // was placed.
    const QRect antes = tercero->geometry();
    const int alto = capa->heightForWidth(160);
    EXPECT_EQ(alto, cuerpo->heightForWidth(160) + 4 + pie->sizeHint().height());
    // The bubble is never shown, so the geometry is applied by hand instead of waiting for a
    // layout pass.
    capa->setGeometry(QRect(0, 0, 160, alto));
    EXPECT_EQ(cuerpo->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(cuerpo->geometry().width(), 160);
    EXPECT_EQ(pie->geometry().size(), pie->sizeHint());
    // QRect's bottomRight is inclusive: a width of 160 starting at 0 ends at 159.
    EXPECT_EQ(pie->geometry().bottomRight(), QPoint(159, alto - 1));
    EXPECT_EQ(tercero->geometry(), antes);
}

TEST(TaChipFiltro, TextoDelConteo)
{
    // 99 is the last count written in full and 100 the first one capped; zero and negative counts
    // give no text.
    const struct {
        int n;
        const char *texto;
    } casos[] = {{-3, ""}, {0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {5000, "99+"}};
    for (const auto &c : casos)
        EXPECT_EQ(TaChipFiltro::textoConteo(c.n), QString::fromUtf8(c.texto)) << c.n;
}

TEST(TaChipFiltro, ColoresYComportamiento)
{
    ConApariencia claro(false);
    ConColorMarca sinColor(std::nullopt);
    int pulsado = 0;
    TaChipFiltro elegido(FiltroChats::grupos, true, 3, [&] { ++pulsado; });
    TaChipFiltro otro(FiltroChats::grupos, false, 3, [] {});
    // The two states mirror each other: the selected chip writes white on the deepened colour and
    // its count the other way round, while the unselected one keeps the deepened colour for the
    // count alone.
    const TaColor c = colorFiltroChats(FiltroChats::grupos);
    EXPECT_EQ(elegido.tinta(), QColor(Qt::white));
    EXPECT_EQ(elegido.fondo(), taProfundizaParaBlanco(c, 4.5).actual());
    EXPECT_EQ(elegido.fondoConteo(), QColor(Qt::white));
    EXPECT_EQ(elegido.tintaConteo(), TaColor::textoBadge(c).actual());
    EXPECT_EQ(otro.tinta(), TaColor::textoBadge(c).actual());
    EXPECT_EQ(otro.fondo(), TaColor::tinte(c).actual());
    EXPECT_EQ(otro.tintaConteo(), QColor(Qt::white));
    EXPECT_EQ(otro.fondoConteo(), taProfundizaParaBlanco(c, 4.5).actual());
    EXPECT_EQ(elegido.height(), TaChipFiltro::kAlto);
    EXPECT_EQ(elegido.toolTip(), "Ver solo grupos");
    EXPECT_TRUE(elegido.isChecked());
    EXPECT_FALSE(otro.isChecked());
    // Without a count the chip is narrower; a click runs the action and leaves the selection
    // to the owner.
    TaChipFiltro sinConteo(FiltroChats::grupos, true, 0, [] {});
    EXPECT_LT(sinConteo.width(), elegido.width());
    elegido.show();
    QTest::mouseClick(&elegido, Qt::LeftButton);
    EXPECT_EQ(pulsado, 1);
    // The chip started checked, so one that toggled itself on a click would read false here.
    EXPECT_TRUE(elegido.isChecked());
    // The "Todos" chip reads the company colour when it has one.
    ConColorMarca conColor(0xFFE91E8C);
    TaChipFiltro todos(FiltroChats::todos, true, 0, [] {});
    EXPECT_EQ(todos.fondo(), taProfundizaParaBlanco(TaColor::acentoDeEmpresa(0xFFE91E8C), 4.5).actual());
    EXPECT_EQ(todos.toolTip(), "Ver solo todos");
}

TEST(TaChipFiltro, CambioDeConteoSegunElMovimiento)
{
    for (bool reducido : {false, true}) {
        ConMovimiento movimiento(reducido);
        TaChipFiltro chip(FiltroChats::directos, false, 3, [] {});
        chip.setPendientes(4);
        // No events are processed between the change and this check, so a running animation cannot
        // have finished yet. The new count is already readable while it runs.
        EXPECT_EQ(chip.animandoConteo(), !reducido) << reducido;
        EXPECT_EQ(chip.pendientes(), 4);
    }
}

TEST(TaChipFiltro, Tira)
{
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QWidget tira;
        fondoVentana(&tira);
        auto *fila = new QHBoxLayout(&tira);
        fila->setContentsMargins(12, 10, 12, 10);
        fila->setSpacing(6);
        const int conteos[] = {0, 4, 12, 0, 150, 1};
        int i = 0;
        for (FiltroChats f : todosFiltrosChats()) {
            fila->addWidget(new TaChipFiltro(f, i == 0, conteos[i], [] {}, &tira));
            ++i;
        }
        tira.show();
        // Runs the event loop so the strip is laid out and painted before the capture.
        QTest::qWait(300);
        capturarPng(&tira, oscuro ? "chat_chips_oscuro" : "chat_chips_claro");
    }
}

TEST(TaBotonEnviar, ActivoEInactivo)
{
    ConApariencia claro(false);
    ConColorMarca sinColor(std::nullopt);
    // Makes setActivo reach its final state within the call; with motion on, encendido() would
    // still be below 1 on the next line.
    ConMovimiento reducido(true);
    int envios = 0;
    TaBotonEnviar boton(false, QStringLiteral("Enviar (Intro)"), [&] { ++envios; });
    boton.show();
    EXPECT_EQ(boton.size(), QSize(28, 28));
    EXPECT_EQ(boton.accessibleName(), "Enviar");
    EXPECT_EQ(boton.toolTip(), "Enviar (Intro)");
    EXPECT_FALSE(boton.isEnabled());
    EXPECT_EQ(taArgb(boton.tintaFlecha()), 0xFF86868Au);
    EXPECT_EQ(boton.tinteCristal().alpha(), 0);
    QTest::mouseClick(&boton, Qt::LeftButton);
    EXPECT_EQ(envios, 0);   // disabled: ignores clicks
    boton.setActivo(true);
    EXPECT_DOUBLE_EQ(boton.encendido(), 1);   // reduced motion: at once
    EXPECT_EQ(boton.tintaFlecha(), QColor(Qt::white));
    // No company colour: the default solid brand.
    QColor tinte = boton.tinteCristal();
    EXPECT_EQ(tinte, TaColor::marcaSolida(std::nullopt).actual());
    QTest::mouseClick(&boton, Qt::LeftButton);
    EXPECT_EQ(envios, 1);
    ConColorMarca conColor(0xFF00B37E);
    // The same button, neither rebuilt nor switched again, reports the new company colour.
    EXPECT_EQ(boton.tinteCristal(), TaColor::marcaSolida(0xFF00B37E).actual());
}

TEST(TaBotonEnviar, SeEnciendeAnimado)
{
    ConMovimiento movimiento(false);
    TaBotonEnviar boton(false, QString(), [] {});
    boton.setActivo(true);
    EXPECT_LT(boton.encendido(), 1);
    // qWaitFor keeps processing events while it polls, which the animation needs to advance; a
    // plain sleep would leave it where it was.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boton.encendido() >= 1; }, 3000));
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QWidget fondo;
        fondoVentana(&fondo);
        auto *fila = new QHBoxLayout(&fondo);
        // One button is built inactive and one active, so each capture shows both resting states
        // side by side.
        fila->addWidget(new TaBotonEnviar(false, QString(), [] {}, &fondo));
        fila->addWidget(new TaBotonEnviar(true, QString(), [] {}, &fondo));
        fondo.show();
        QTest::qWait(50);
        capturarPng(&fondo, oscuro ? "chat_enviar_oscuro" : "chat_enviar_claro");
    }
}
