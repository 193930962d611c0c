// The prominent button (label, spinner while working, dimmed only when
// unavailable) and the on/off switch.
#include "theme/controles/TaBotonProminente.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaInterruptor.h"

#include "EntornoTema.h"
#include "support/CapturaPng.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

TEST(TaBotonProminente, TrabajandoYDeshabilitado)
{
    ConApariencia claro(false);
    ConColorMarca marca(std::nullopt);
    TaBotonProminente b(QStringLiteral("Unirme"));
    b.resize(200, b.sizeHint().height());
    b.show();
    EXPECT_EQ(b.sizeHint().height(), TaBotonProminente::kAlto);
    EXPECT_EQ(b.accessibleName(), QStringLiteral("Unirme"));
    int clics = 0;
    QObject::connect(&b, &QAbstractButton::clicked, [&] { ++clics; });
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(clics, 1);

    const QColor relleno = TaBotonProminente::relleno();
    EXPECT_EQ(relleno, TaColor::marcaSolida(std::nullopt).actual());
    EXPECT_FALSE(b.indicador()->isVisible());
    b.setTrabajando(true);
    b.setEnabled(false);
    EXPECT_TRUE(b.indicador()->isVisible());
    const QImage trabajando = b.grab().toImage();
    // Busy is not dimmed: the fill left of the spinner is the full colour.
    EXPECT_EQ(trabajando.pixelColor(b.width() / 4, b.height() / 2), relleno);
    b.setTrabajando(false);
    EXPECT_FALSE(b.indicador()->isVisible());
    const QColor tenue = b.grab().toImage().pixelColor(b.width() / 4, b.height() / 2);
    EXPECT_NE(tenue, relleno); // unavailable: dimmed
}

TEST(TaBotonProminente, ElSimboloVaDelanteDelTexto)
{
    ConApariencia claro(false);
    ConColorMarca marca(std::nullopt);
    // The white ink of the label alone and of the symbol with it: the symbol widens the button and
    // paints before the label, which moves right; the two are centred together.
    const auto tinta = [](TaBotonProminente &b) {
        const QImage img = b.grab().toImage();
        int izquierda = img.width(), derecha = -1;
        // Inside the rounded fill only (its corners show what is behind the button).
        for (int y = img.height() / 2 - 6; y <= img.height() / 2 + 6; ++y)
            for (int x = 8; x < img.width() - 8; ++x)
                if (const QColor c = img.pixelColor(x, y); c.red() > 200 && c.green() > 200 && c.blue() > 200) {
                    izquierda = std::min(izquierda, x);
                    derecha = std::max(derecha, x);
                }
        return std::pair{izquierda, derecha};
    };
    TaBotonProminente solo(QStringLiteral("Marcar"));
    TaBotonProminente conSimbolo(QStringLiteral("Marcar"));
    conSimbolo.setSimbolo(QStringLiteral("checkmark"));
    EXPECT_EQ(conSimbolo.simbolo(), QStringLiteral("checkmark"));
    EXPECT_EQ(conSimbolo.sizeHint().width(), solo.sizeHint().width() + 19);
    solo.resize(160, TaBotonProminente::kAlto);
    conSimbolo.resize(160, TaBotonProminente::kAlto);
    const auto [i1, d1] = tinta(solo);
    const auto [i2, d2] = tinta(conSimbolo);
    ASSERT_GE(d1, 0);
    EXPECT_LT(i2, i1 - 6);   // the symbol's ink starts well before the label's did
    EXPECT_GT(d2, d1 + 6);   // the label moved right to make room
    EXPECT_LE(std::abs((i2 + d2) - (i1 + d1)), 4);   // centred as one
    capturarPng(&conSimbolo, QStringLiteral("boton_prominente_simbolo"));
    capturarOscuro(&conSimbolo, QStringLiteral("boton_prominente_simbolo"));
}

TEST(TaInterruptor, CambiaAlPulsarYSeVe)
{
    QWidget fila;
    auto *l = new QHBoxLayout(&fila);
    auto *si = new TaInterruptor(&fila);
    auto *no = new TaInterruptor(&fila);
    si->setChecked(true);
    l->addWidget(si);
    l->addWidget(no);
    fila.show();
    EXPECT_EQ(si->size(), QSize(38, 22));
    QList<bool> vistos;
    QObject::connect(no, &QAbstractButton::clicked, [&](bool v) { vistos << v; });
    QTest::mouseClick(no, Qt::LeftButton);
    QTest::mouseClick(no, Qt::LeftButton);
    EXPECT_EQ(vistos, QList<bool>({true, false}));
    // On: the green track at its left end.
    ConApariencia claro(false);
    EXPECT_EQ(taArgb(si->grab().toImage().pixelColor(6, 11)), 0xFF34C759u);
    EXPECT_FALSE(capturarPng(&fila, QStringLiteral("interruptor")).isEmpty());
}
