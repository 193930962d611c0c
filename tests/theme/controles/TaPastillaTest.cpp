/*
 * Checks the small badges of the interface: the counter, the pill and the square icon, along with
 * the count in a section header. Most checks read what a widget reports (text, size, ink and
 * background) under a fixed appearance and company colour, and some compare grabbed pixels. The
 * counter and the pill can also be measured and painted without a widget, and those static paths
 * are held to the same sizes and colours. Colours are looked up when asked for, so a widget that
 * already exists follows a later change of the company colour.
 */
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/controles/TaContador.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaPastilla.h"
#include "theme/controles/TaAccesible.h"
#include "support/CapturaPng.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Built during static initialisation, normally before main runs, so naranja() cannot depend on a
// QApplication.
const TaColor kNaranja = TaColor::naranja();

} // namespace

TEST(TaContador, TextoConTope)
{
    // Zero and negative counts read as empty. The cap itself is still shown in full and the plus
    // begins one above it: with a cap of 9, 9 reads "9" and 10 reads "9+".
    const struct { int n; int tope; const char *esperado; } casos[] = {
        {0, 99, ""}, {-3, 99, ""}, {1, 99, "1"}, {99, 99, "99"}, {100, 99, "99+"},
        {12000, 99, "99+"}, {9, 9, "9"}, {10, 9, "9+"},
    };
    for (const auto &c : casos) {
        TaMedidasContador m;
        m.tope = c.tope;
        TaContador contador(c.n, TaContadorTono::conteo, true, m);
        EXPECT_EQ(contador.texto(), u(c.esperado)) << c.n << " tope " << c.tope;
    }
}

TEST(TaContador, SinCuentaNoOcupaLugar)
{
    QWidget fila;
    auto *h = new QHBoxLayout(&fila);
    // Zero margins and a known spacing let the positions below be worked out exactly.
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto *a = new QLabel(u("Tareas"));
    auto *contador = new TaContador(0, TaContadorTono::conteo, true);
    auto *b = new QLabel(u("fin"));
    h->addWidget(a);
    h->addWidget(contador);
    h->addWidget(b);
    h->addStretch();
    fila.resize(300, 24);
    fila.show();
    QApplication::processEvents();
    // A count of zero hides the counter, and a box layout gives a hidden widget neither room nor
    // spacing.
    EXPECT_TRUE(contador->isHidden());
    // right() is x + width - 1, hence the + 1. If a starts at 0 and is 40 wide, right() is 39 and
    // b starts at 40 + 6 = 46, with a single gap between them.
    EXPECT_EQ(b->x(), a->geometry().right() + 1 + 6);

    contador->setN(4);
    QApplication::processEvents();
    // Carries out any layout still pending, so the sizes and positions read next are current.
    fila.layout()->activate();
    EXPECT_FALSE(contador->isHidden());
    EXPECT_EQ(contador->size(), QSize(15, 15));
    // The counter adds its 15 pixels and a second gap of 6, so b moves by about 21; the check asks
    // only for more than 14.
    EXPECT_GT(b->x(), a->geometry().right() + 1 + 6 + 14);
}

TEST(TaContador, MedidasYTonos)
{
    ConApariencia claro(false);
    ConColorMarca marca(0xFF1F7AE0);
    TaContador compacto(150, TaContadorTono::conteo, true);
    EXPECT_EQ(compacto.texto(), u("99+"));
    EXPECT_EQ(compacto.sizeHint().height(), 15);
    // One digit gives a square badge; "99+" makes it wider while the height stays at 15.
    EXPECT_GT(compacto.sizeHint().width(), 15);
    TaContador normal(3, TaContadorTono::conteo, false);
    EXPECT_EQ(normal.sizeHint(), QSize(17, 17));

    // The values are ARGB with alpha first, as rgba() returns them: 0x14000000 is black at 20/255,
    // about 8 % opaque.
    const struct { TaContadorTono tono; quint32 tinta; quint32 fondo; const char *caso; } casos[] = {
        {TaContadorTono::conteo, 0xFFFFFFFF, 0xFF0E7E39, "conteo"},
        {TaContadorTono::neutro, 0xFF6C6C70, 0x14000000, "neutro"},
        {TaContadorTono::alerta, 0xFFFFFFFF, 0xFFFF383C, "alerta"},
        {TaContadorTono::seleccion, 0xFF155398, 0xFFFFFFFF, "seleccion"}, // solid accent of FF1F7AE0
    };
    for (const auto &c : casos) {
        TaContador x(5, c.tono, true);
        EXPECT_EQ(x.tinta().rgba(), c.tinta) << c.caso;
        EXPECT_EQ(x.fondo().rgba(), c.fondo) << c.caso;
    }
    // The selected tone follows the company colour.
    TaContador sel(5, TaContadorTono::seleccion, true);
    // sel was built under the earlier company colour and is not touched again, so its ink can
    // change only if it is resolved on reading. With no company colour it falls back to the blue
    // below.
    TaMarcaEmpresa::compartida().setColorMarca(std::nullopt);
    EXPECT_EQ(sel.tinta().rgba(), 0xFF0057D9u);
}

TEST(TaContador, CambioAnimadoSalvoMovimientoReducido)
{
    {
        // The inner block ends this setting before the reduced one begins further down, so the two
        // never overlap.
        ConMovimiento movimiento(false);
        TaContador c(3, TaContadorTono::alerta, true);
        c.show();
        c.setN(4);
        EXPECT_TRUE(c.animando());
        // The text is already the new count while the roll is still running, so readers of texto()
        // never get an old value.
        EXPECT_EQ(c.texto(), u("4"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.animando(); }, 1000));
        // Crossing the cap by a count that still reads 99+ does not roll.
        c.setN(150);
        // The roll to 150 has to finish first, or animando() would still be true because of it
        // when 151 is checked.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.animando(); }, 1000));
        // 150 and 151 both read "99+", so there is nothing to roll.
        c.setN(151);
        EXPECT_FALSE(c.animando());
    }
    ConMovimiento reducido(true);
    TaContador c(3, TaContadorTono::alerta, true);
    c.setN(4);
    EXPECT_FALSE(c.animando());
}

// A count set without its roll (a badge shown again for another record) reads the new count at
// once and looks as a new badge of that count; a section header's count likewise (counts of one
// or more: the task detail builds a section whose count appears or goes).
TEST(TaContador, SinRodarSeVeComoUnoNuevo)
{
    // Motion is allowed here, so what stops the roll is the false passed to setN and not the
    // reduced setting.
    ConMovimiento movimiento(false);
    const struct {
        // The pairs cover a step up, a step down, a gained digit (9 to 10), passing the cap (42 to
        // 150) and coming back from it to a single digit.
        int de, a;
    } casos[] = {{3, 4}, {8, 3}, {9, 10}, {42, 150}, {150, 1}};
    // Both badges are brought to their ideal size first, since images of different sizes never
    // compare equal.
    const auto imagen = [](QWidget &w) {
        w.adjustSize();
        return w.grab().toImage();
    };
    for (const auto &c : casos) {
        TaContador x(c.de, TaContadorTono::conteo, true);
        x.show();
        x.setN(c.a, false);
        EXPECT_FALSE(x.animando()) << c.de << " → " << c.a;
        TaContador nuevo(c.a, TaContadorTono::conteo, true);
        nuevo.show();
        EXPECT_EQ(x.texto(), nuevo.texto());
        EXPECT_TRUE(imagen(x) == imagen(nuevo)) << c.de << " → " << c.a;

        TaDatosCabecera d;
        d.titulo = u("SUBTAREAS");
        d.conteo = c.de;
        TaCabeceraSeccion h(d);
        // Both headers get the same width and their own ideal height, so a difference in the
        // images comes from the content or from that height.
        h.resize(400, h.sizeHint().height());
        h.show();
        h.setConteo(c.a, false);
        d.conteo = c.a;
        TaCabeceraSeccion hn(d);
        hn.resize(400, hn.sizeHint().height());
        hn.show();
        (void)QTest::qWaitFor([&] { return !h.contador()->animando() && h.grab().toImage() == hn.grab().toImage(); }, 5000);
        // The result of the wait is dropped; these two checks tell whether the roll or the pixels
        // were at fault.
        EXPECT_FALSE(h.contador()->animando());
        EXPECT_TRUE(h.grab().toImage() == hn.grab().toImage()) << c.de << " → " << c.a;
    }
}

TEST(TaPastilla, BotonSoloConAccion)
{
    // Without an action the pill is plain text to assistive tools, and with no help given its tip
    // repeats its text.
    TaPastilla quieta(u("En curso"), std::nullopt, kNaranja, TaPastillaTono::tinte);
    EXPECT_FALSE(quieta.esBoton());
    EXPECT_EQ(TaAccesible::rol(&quieta), QAccessible::StaticText);
    EXPECT_EQ(quieta.toolTip(), u("En curso"));

    int clics = 0;
    TaPastilla boton(u("Filtrar"), u("line.3.horizontal.decrease"), kNaranja, TaPastillaTono::neutra, [&] { ++clics; });
    // The click points below are taken from the pill's rectangle, so it must have its real size
    // first.
    boton.resize(boton.sizeHint());
    boton.show();
    EXPECT_EQ(TaAccesible::rol(&boton), QAccessible::Button);
    EXPECT_EQ(boton.toolTip(), u("Filtrar"));
    EXPECT_EQ(boton.accessibleName(), u("Filtrar"));
    QTest::mouseClick(&boton, Qt::LeftButton, {}, boton.rect().center());
    EXPECT_EQ(clics, 1);
    // The point is inside the widget's rectangle but outside the rounded end, so clicks have to
    // follow the drawn shape; the count stays at 1.
    QTest::mouseClick(&boton, Qt::LeftButton, {}, QPoint(1, 1)); // outside the capsule's corner
    EXPECT_EQ(clics, 1);
    // A press from an assistive tool runs the same action as the mouse, taking the count from 1 to
    // 2.
    EXPECT_TRUE(TaAccesible::ejecutar(&boton, QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(clics, 2);

    // For a button, the help text replaces "3" both as tip and as spoken name.
    TaPastilla conAyuda(u("3"), std::nullopt, kNaranja, TaPastillaTono::neutra, [] {}, u("Tres pendientes"));
    EXPECT_EQ(conAyuda.toolTip(), u("Tres pendientes"));
    EXPECT_EQ(conAyuda.accessibleName(), u("Tres pendientes"));
    // For a pill without an action, the help becomes the tip only; the spoken name stays the text
    // shown.
    TaPastilla quietaConAyuda(u("3"), std::nullopt, kNaranja, TaPastillaTono::neutra, {}, u("Tres pendientes"));
    EXPECT_EQ(quietaConAyuda.toolTip(), u("Tres pendientes"));
    EXPECT_EQ(quietaConAyuda.accessibleName(), u("3"));
}

TEST(TaPastilla, ColoresPorTono)
{
    ConApariencia claro(false);
    ConColorMarca marca(std::nullopt);
    // White at 22 % opacity, expected behind a sobreMarca pill whatever colour the pill was given.
    const QColor blanco22 = QColor::fromRgbF(1, 1, 1, 0.22f);
    for (const TaColor &c : {TaColor::rojo(), TaColor::verde(), TaColor::azul()}) {
        TaPastilla sobre(u("Nuevo"), std::nullopt, c, TaPastillaTono::sobreMarca);
        EXPECT_EQ(sobre.fondo(), blanco22);
        EXPECT_EQ(sobre.tinta(), QColor(Qt::white));
        TaPastilla solida(u("Nuevo"), std::nullopt, c, TaPastillaTono::solida);
        EXPECT_EQ(solida.fondo(), taProfundizaParaBlanco(c, 4.5).actual());
        TaPastilla tinte(u("Nuevo"), std::nullopt, c, TaPastillaTono::tinte);
        EXPECT_EQ(tinte.fondo(), TaColor::tinte(c).actual());
        EXPECT_EQ(tinte.tinta(), TaColor::textoBadge(c).actual());
    }
    // The orange passed in is ignored: this tone takes its ink from the company colour, or from
    // the default blue when there is none.
    TaPastilla sel(u("Elegida"), std::nullopt, kNaranja, TaPastillaTono::seleccion);
    EXPECT_EQ(sel.tinta().rgba(), 0xFF0057D9u);
    EXPECT_EQ(sel.fondo(), QColor(Qt::white));
    // The same pill is read again without being rebuilt, so its ink must be looked up on each
    // call.
    TaMarcaEmpresa::compartida().setColorMarca(0xFF1F7AE0);
    EXPECT_EQ(sel.tinta().rgba(), 0xFF155398u);
}

TEST(TaIconoCuadro, MedidasYColores)
{
    ConApariencia claro(false);
    QWidget fondo;
    fondo.setAutoFillBackground(true);
    QPalette pal = fondo.palette();
    pal.setColor(QPalette::Window, Qt::magenta);
    fondo.setPalette(pal);
    // Allocated with fondo as parent, which deletes it; the reference is only for convenience.
    auto &cuadro = *new TaIconoCuadro(u("checkmark.circle.fill"), TaColor::verde(), 28, TaIconoCuadroTono::solido, &fondo);
    fondo.resize(28, 28);
    EXPECT_EQ(cuadro.size(), QSize(28, 28));
    // For a side of 28 the radius is 0.225 of it, 6.3, and the symbol is half of it, 14.
    EXPECT_DOUBLE_EQ(cuadro.radio(), 6.3);
    EXPECT_DOUBLE_EQ(cuadro.puntosSimbolo(), 14);
    EXPECT_TRUE(TaAccesible::oculto(&cuadro));
    // Grabs the backdrop rather than the square, so magenta shows wherever the square paints
    // nothing.
    const QImage img = fondo.grab().toImage();
    // Bottom edge of a solid square: the deepened colour itself.
    const QColor abajo = img.pixelColor(14, 26);
    const QColor hondo = taProfundizaParaBlanco(TaColor::verde(), 4.5).actual();
    EXPECT_NEAR(abajo.red(), hondo.red(), 6);
    EXPECT_NEAR(abajo.green(), hondo.green(), 6);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::magenta)); // rounded corner
}

TEST(TaPastilla, Capturas)
{
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        ConColorMarca marca(0xFF8E44AD);
        QWidget lienzo;
        fondoVentana(&lienzo);
        auto *v = new QVBoxLayout(&lienzo);
        auto *pastillas = new QHBoxLayout;
        pastillas->addWidget(new TaPastilla(u("En curso"), u("clock"), kNaranja, TaPastillaTono::tinte));
        pastillas->addWidget(new TaPastilla(u("Hecha"), u("checkmark"), TaColor::verde(), TaPastillaTono::solida));
        pastillas->addWidget(new TaPastilla(u("Elegida"), std::nullopt, kNaranja, TaPastillaTono::seleccion));
        pastillas->addWidget(new TaPastilla(u("Neutra"), std::nullopt, kNaranja, TaPastillaTono::neutra, [] {}));
        // This tone fills with translucent white, which needs a coloured surface behind it to be
        // visible.
        auto *marcaFondo = new QWidget;
        marcaFondo->setAutoFillBackground(true);
        QPalette pal = marcaFondo->palette();
        pal.setColor(QPalette::Window, QColor(0x1f, 0x7a, 0xe0));
        marcaFondo->setPalette(pal);
        auto *hm = new QHBoxLayout(marcaFondo);
        hm->addWidget(new TaPastilla(u("Sobre marca"), u("star.fill"), kNaranja, TaPastillaTono::sobreMarca));
        pastillas->addWidget(marcaFondo);
        // Adding the row to the window's layout makes lienzo the parent of its widgets, so they
        // are freed with it.
        v->addLayout(pastillas);
        auto *otros = new QHBoxLayout;
        otros->addWidget(new TaContador(3, TaContadorTono::conteo, true));
        otros->addWidget(new TaContador(150, TaContadorTono::conteo, true));
        otros->addWidget(new TaContador(7, TaContadorTono::neutro, false));
        otros->addWidget(new TaContador(12, TaContadorTono::alerta, false));
        otros->addWidget(new TaContador(1, TaContadorTono::seleccion, false));
        otros->addWidget(new TaIconoCuadro(u("doc.text.fill"), TaColor::azul(), 28, TaIconoCuadroTono::tinte));
        otros->addWidget(new TaIconoCuadro(u("checkmark.circle.fill"), TaColor::verde(), 28, TaIconoCuadroTono::solido));
        otros->addWidget(new TaIconoCuadro(u("flag"), TaColor::rojo(), 40, TaIconoCuadroTono::solido));
        otros->addStretch();
        v->addLayout(otros);
        lienzo.resize(520, 90);
        // The image is not compared with anything; the test fails only if capturarPng returns
        // something empty.
        EXPECT_FALSE(capturarPng(&lienzo, oscuro ? u("pastillas_oscuro") : u("pastillas_claro")).isEmpty());
    }
}

TEST(TaContador, PintarEnDelegados)
{
    ConApariencia claro(false);
    // The static path has no widget to hide, so a count of zero is expressed as an empty size.
    EXPECT_EQ(TaContador::medir(0, true), QSizeF(0, 0));
    const TaContador widget(150, TaContadorTono::conteo, true);
    EXPECT_EQ(TaContador::medir(150, true).toSize(), widget.sizeHint());
    QImage lienzo(40, 20, QImage::Format_ARGB32_Premultiplied);
    lienzo.fill(Qt::transparent);
    {
        // The block destroys the painter before the image is read, so painting has ended by then.
        QPainter p(&lienzo);
        TaContador::pintar(p, QRectF(QPointF(0, 0), TaContador::medir(7, true)), 7, TaContadorTono::alerta);
    }
    // Row 7 is the middle of the 15 pixel height, where the rounded end reaches furthest left, so
    // column 2 is already full colour.
    EXPECT_EQ(lienzo.pixelColor(2, 7).rgba(), 0xFFFF383Cu); // red capsule edge, away from the digit
}

TEST(TaPastilla, PintarEnDelegados)
{
    ConApariencia claro(false);
    const QSizeF s = TaPastilla::medir(u("Hecha"), u("checkmark"));
    const TaPastilla widget(u("Hecha"), u("checkmark"), TaColor::verde(), TaPastillaTono::solida);
    // medir gives fractions and the widget rounds them up: 60.4 becomes 61.
    EXPECT_EQ(QSize(int(std::ceil(s.width())), int(std::ceil(s.height()))), widget.sizeHint());
    // The 2 spare pixels keep the pill whole, since toSize() rounds to nearest and may round down.
    QImage lienzo(s.toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    lienzo.fill(Qt::transparent);
    {
        QPainter p(&lienzo);
        TaPastilla::pintar(p, QRectF(QPointF(0, 0), s), u("Hecha"), u("checkmark"), TaColor::verde(),
                           TaPastillaTono::solida);
    }
    // Just inside the right end, below the text: the deepened green.
    const QColor fondo = lienzo.pixelColor(int(s.width()) - 6, int(s.height() / 2));
    EXPECT_EQ(fondo.rgb(), taProfundizaParaBlanco(TaColor::verde(), 4.5).actual().rgb());
    // The corner keeps the transparent fill, so pintar must leave what lies outside the capsule
    // untouched.
    EXPECT_EQ(lienzo.pixelColor(0, 0).alpha(), 0);
}
