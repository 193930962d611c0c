/*
 * Pins the type scale to literal values and checks that the ways of using it agree with one
 * another. A style is looked up as a font, a measure or a colour, applied to a widget or a
 * painter, or used to build a label. A colour stays unresolved until light or dark is chosen, and
 * styled labels must follow that choice later by themselves. The appearance is one object shared
 * by the whole process, so each test that sets its mode first saves the current one and puts it
 * back as its last step.
 */
#include "theme/texto/TaEstilo.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaPintura.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <memory>
#include <tuple>

TEST(TaEstilo, Escala)
{
    // A claro of 0 marks a row with no colour of its own, which is compared with the label colour
    // instead. No opaque colour can be mistaken for it, since its alpha byte is FF.
    const struct { TaEstilo estilo; int tamano; QFont::Weight peso; double espaciado; quint32 claro; } casos[] = {
        {TaEstilo::tituloGrande, 26, QFont::Bold, 0.22, 0},
        {TaEstilo::titulo1, 22, QFont::Bold, -0.36, 0},
        {TaEstilo::titulo2, 17, QFont::Bold, -0.43, 0},
        {TaEstilo::titulo3, 15, QFont::DemiBold, -0.23, 0},
        {TaEstilo::encabezado, 13, QFont::Bold, -0.08, 0},
        {TaEstilo::cuerpo, 13, QFont::Normal, -0.08, 0},
        {TaEstilo::llamada, 12, QFont::Normal, 0, 0},
        {TaEstilo::subencabezado, 11, QFont::Normal, 0.06, 0},
        {TaEstilo::nota, 10, QFont::Normal, 0.12, 0xFF6C6C70},
        {TaEstilo::leyenda1, 10, QFont::Normal, 0.12, 0xFF6C6C70},
        {TaEstilo::leyenda2, 10, QFont::Normal, 0.12, 0xFF6C6C70},
        {TaEstilo::sobreColor, 13, QFont::Medium, -0.08, 0xFFFFFFFF},
        {TaEstilo::seccion, 11, QFont::Bold, 0.12, 0xFF86868A},
    };
    for (const auto &c : casos) {
        const int i = int(c.estilo);
        const QFont f = taFuente(c.estilo);
        EXPECT_EQ(f.family(), QStringLiteral("Inter")) << i;
        // Sizes in the table become points at three quarters: 13 gives 9.75 and 26 gives 19.5.
        EXPECT_DOUBLE_EQ(f.pointSizeF(), c.tamano * 0.75) << i;
        EXPECT_EQ(f.weight(), c.peso) << i;
        EXPECT_EQ(f.letterSpacingType(), QFont::AbsoluteSpacing) << i;
        // The measure holds the table's figure itself, while the font holds a rounded one: 0.22 *
        // 64 = 14.08, kept as 14/64 = 0.21875, hence the tolerance on the next check.
        EXPECT_DOUBLE_EQ(taMedida(c.estilo).espaciado, c.espaciado) << i;
        EXPECT_NEAR(f.letterSpacing(), c.espaciado, 1.0 / 64) << i; // QFont keeps 1/64 px
        if (c.claro) // the others are the desktop's label colour
            EXPECT_EQ(taArgb(taColorDe(c.estilo).resolver(false)), c.claro) << i;
        else
            EXPECT_EQ(taColorDe(c.estilo), TaColor::etiqueta()) << i;
    }
    EXPECT_EQ(taArgb(taColorDe(TaEstilo::sobreColor).resolver(true)), 0xFFFFFFFFu); // white in both
}

TEST(TaEstilo, InterEstaInstalada)
{
    // QFont::family() only repeats the name asked for, so the scale's test would pass with the
    // font absent. QFontInfo reports the family actually matched.
    EXPECT_EQ(QFontInfo(taFuente(TaEstilo::cuerpo)).family(), QStringLiteral("Inter"));
}

TEST(TaEstilo, ColorPropioOElDado)
{
    const auto modo = TaApariencia::compartida().modo();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QLabel nota(QStringLiteral("nota"));
    taEstilo(&nota, TaEstilo::nota);
    EXPECT_EQ(taArgb(nota.palette().color(QPalette::WindowText)), 0xFF6C6C70u);

    QLabel roja(QStringLiteral("roja"));
    taEstilo(&roja, TaEstilo::nota, TaColor::rojo());
    EXPECT_EQ(taArgb(roja.palette().color(QPalette::WindowText)), 0xFFFF383Cu);
    EXPECT_EQ(roja.font(), taFuente(TaEstilo::nota)); // size, weight and spacing kept

    // Follows the appearance without being styled again.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    EXPECT_EQ(taArgb(nota.palette().color(QPalette::WindowText)), 0xFF9C9CA2u);
    EXPECT_EQ(taArgb(roja.palette().color(QPalette::WindowText)), 0xFFFF4245u);

    // Styling again replaces the colour instead of stacking followers.
    taEstilo(&roja, TaEstilo::titulo1, TaColor::verde());
    // The mode is still dark here, so this is the dark green.
    EXPECT_EQ(taArgb(roja.palette().color(QPalette::WindowText)), 0xFF30D158u);
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    // A change of mode is what would reveal a follower left from the earlier styling: it could put
    // the light red, FFFF383C, back over the green.
    EXPECT_EQ(taArgb(roja.palette().color(QPalette::WindowText)), 0xFF34C759u);
    TaApariencia::compartida().setModo(modo);
}

TEST(TaEstilo, EnElPintor)
{
    const auto modo = TaApariencia::compartida().modo();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QImage img(10, 10, QImage::Format_ARGB32);
    QPainter p(&img);
    taEstilo(p, TaEstilo::seccion);
    // The pen holds a resolved colour, so the dark value must already be chosen when the style is
    // applied.
    EXPECT_EQ(taArgb(p.pen().color()), 0xFF78787Cu);
    EXPECT_EQ(p.font().weight(), QFont::Bold);
    taEstilo(p, TaEstilo::seccion, TaColor::azul());
    EXPECT_EQ(taArgb(p.pen().color()), 0xFF0091FFu);
    p.end();
    TaApariencia::compartida().setModo(modo);
}

// A styled label reads what it is given as plain text (a member's "<b>x</b>" shows as typed), is
// parented as asked, does not wrap unless told, and follows the appearance in its style's colour
// or the one given.
TEST(TaEstilo, EtiquetaDeTextoPlano)
{
    const auto modo = TaApariencia::compartida().modo();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QWidget padre;
    QLabel *marcado = taEtiqueta(QStringLiteral("<b>Ana</b> & <i>Luis</i>"), TaEstilo::nota, std::nullopt, &padre);
    EXPECT_EQ(marcado->parentWidget(), &padre);
    // text() returns the source string in either format, so only this check tells that the tags
    // are not interpreted.
    EXPECT_EQ(marcado->textFormat(), Qt::PlainText);
    EXPECT_EQ(marcado->text(), QStringLiteral("<b>Ana</b> & <i>Luis</i>"));
    EXPECT_FALSE(marcado->wordWrap());
    EXPECT_EQ(marcado->font(), taFuente(TaEstilo::nota));
    EXPECT_EQ(taArgb(marcado->palette().color(QPalette::WindowText)), 0xFF6C6C70u);

    // With no parent to delete it, this label needs an owner here; the one above belongs to padre.
    std::unique_ptr<QLabel> roja(taEtiqueta(QStringLiteral("roja"), TaEstilo::titulo2, TaColor::rojo()));
    EXPECT_EQ(roja->parentWidget(), nullptr);
    EXPECT_EQ(roja->font(), taFuente(TaEstilo::titulo2));
    EXPECT_EQ(taArgb(roja->palette().color(QPalette::WindowText)), 0xFFFF383Cu);
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    EXPECT_EQ(taArgb(marcado->palette().color(QPalette::WindowText)), 0xFF9C9CA2u);
    EXPECT_EQ(taArgb(roja->palette().color(QPalette::WindowText)), 0xFFFF4245u);
    TaApariencia::compartida().setModo(modo);
}

// A font at a size and weight of its own with letter spacing: the same font as without it but
// for the spacing, given in points and kept (to QFont's 1/64) as the type scale's are.
TEST(TaEstilo, FuenteConEspaciado)
{
    for (const auto &[puntos, peso, espaciado] : {std::tuple{10.0, QFont::DemiBold, 0.12}, std::tuple{15.0, QFont::Bold, -0.23},
                                                  std::tuple{11.0, QFont::Normal, 0.0}}) {
        const QFont con = TaPintura::fuente(puntos, peso, espaciado);
        QFont sin = TaPintura::fuente(puntos, peso);
        EXPECT_EQ(con.families(), sin.families()) << puntos;
        EXPECT_DOUBLE_EQ(con.pointSizeF(), puntos * 0.75) << puntos;
        EXPECT_EQ(con.weight(), peso) << puntos;
        // Holds for the row with spacing 0.0 as well, although a new QFont starts with percentage
        // spacing.
        EXPECT_EQ(con.letterSpacingType(), QFont::AbsoluteSpacing) << puntos;
        EXPECT_NEAR(con.letterSpacing(), espaciado, 1.0 / 64) << puntos;
        sin.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
        // Whole-font equality catches a difference in attributes not checked one by one above.
        EXPECT_EQ(con, sin) << puntos;
    }
    // The captions' spacing: the note style's, at another weight.
    const QFont nota = taFuente(TaEstilo::nota);
    const QFont leyenda = TaPintura::fuente(10, QFont::DemiBold, 0.12);
    EXPECT_DOUBLE_EQ(leyenda.pointSizeF(), nota.pointSizeF());
    // Both start from 0.12 and are rounded alike, so they can be compared without the 1/64
    // tolerance.
    EXPECT_DOUBLE_EQ(leyenda.letterSpacing(), nota.letterSpacing());
}
