// A swatch sheet of the theme painted in each appearance, to look at: the
// palette, company accents and their inks, gradients, cards and the type scale.
#include "theme/color/TaMarcaEmpresa.h"
#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaTarjeta.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints one fixed 760×560 sheet of theme samples and checks a few of its pixels in both
// appearances. The widget keeps no colours of its own: paintEvent walks down the sheet with a
// running `y` and resolves the theme's colours again on each paint, so a single instance can be
// grabbed light and then dark. The test below reads pixels at fixed coordinates, so the layout at
// the top of the sheet is part of what it checks. Appearance and company colour are shared by the
// whole process, and a scope object puts them back.
class Muestrario : public QWidget {
public:
    Muestrario()
    {
        resize(760, 560);
        // paintEvent fills no background itself, so the corner pixel the test reads shows whatever
        // background the widget has been given.
        taLienzo(this);
        taSeguirTema(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        int y = 16;
        taEstilo(p, TaEstilo::seccion);
        p.drawText(16, y + 10, QStringLiteral("PALETA"));
        y += 20;
        // `naranja` has to stay first: the test samples the middle of the first swatch and expects
        // that colour's light and dark values.
        const QList<std::pair<const char *, TaColor>> paleta = {
            {"naranja", TaColor::naranja()}, {"morado", TaColor::morado()}, {"verde", TaColor::verde()},
            {"azul", TaColor::azul()}, {"cian", TaColor::cian()}, {"amarillo", TaColor::amarillo()},
            {"rojo", TaColor::rojo()}, {"indigo", TaColor::indigo()}, {"rosa", TaColor::rosa()},
            {"gris", TaColor::gris()}, {"verdeBadge", TaColor::verdeBadge()}, {"celeste", TaColor::celeste()},
            {"superficie", TaColor::superficie()}, {"superficie2", TaColor::superficie2()},
            {"fondoChat", TaColor::fondoChat()}, {"marca", TaColor::marca()},
        };
        int x = 16;
        int i = 0;
        for (const auto &[nombre, color] : paleta) {
            QPainterPath forma;
            forma.addRoundedRect(QRectF(x, y, 40, 28), 6, 6);
            p.fillPath(forma, color.actual());
            p.setPen(TaColor::separador().actual());
            p.drawPath(forma);
            taEstilo(p, TaEstilo::leyenda1);
            // Names wider than a swatch alternate between two lines so that
            // neighbours never overlap.
            const int bajada = (i++ % 2) * 12;
            // The label is 86 wide and centred on the 40-wide swatch (x - 23 to x + 63). Labels on
            // the same line are two steps, 92, apart, which leaves a gap of 6.
            p.drawText(QRectF(x - 23, y + 30 + bajada, 86, 14), Qt::AlignCenter, QString::fromLatin1(nombre));
            x += 46;
        }
        // The lower line of labels ends at 30 + 12 + 14 = 56, so 68 leaves 12 before the next
        // heading.
        y += 68;

        taEstilo(p, TaEstilo::seccion);
        p.drawText(16, y + 10, QStringLiteral("MARCA DE EMPRESA"));
        y += 20;
        x = 16;
        for (quint32 empresa : {0xFF1F7AE0u, 0xFFFFCC00u, 0xFF19C89Bu, 0xFF8E2DE2u, 0xFF000000u, 0xFFFFFFFFu}) {
            // Accent text, a solid chip with white text, a badge and its ink.
            taEstilo(p, TaEstilo::encabezado, TaColor::acentoDeEmpresa(empresa));
            // The mask drops the alpha byte so that six hex digits suffice, padded with zeros:
            // 0xFF1F7AE0 reads "1f7ae0" and 0xFF000000 reads "000000".
            p.drawText(x, y + 12, QStringLiteral("Enlace %1").arg(empresa & 0xFFFFFF, 6, 16, QLatin1Char('0')));
            QPainterPath chip;
            chip.addRoundedRect(QRectF(x, y + 20, 110, 24), 12, 12);
            p.fillPath(chip, TaColor::marcaSolida(empresa).actual());
            taEstilo(p, TaEstilo::sobreColor);
            p.drawText(QRectF(x, y + 20, 110, 24), Qt::AlignCenter, QStringLiteral("Guardar"));
            const TaColor badge = TaColor::deArgb(empresa);
            QPainterPath b;
            b.addRoundedRect(QRectF(x, y + 50, 110, 22), 11, 11);
            // The neutral surface goes under the tint, so wherever the tint is translucent it
            // blends with that surface and not with the canvas.
            p.fillPath(b, TaColor::superficie2().actual());
            p.fillPath(b, TaColor::tinte(badge).actual());
            taEstilo(p, TaEstilo::llamada, TaColor::textoBadge(badge));
            p.drawText(QRectF(x, y + 50, 110, 22), Qt::AlignCenter, QStringLiteral("Pendiente"));
            QPainterPath blanco;
            blanco.addRoundedRect(QRectF(x, y + 78, 110, 22), 6, 6);
            p.fillPath(blanco, taProfundizaParaBlanco(badge, 4.5).actual());
            taEstilo(p, TaEstilo::llamada, TaColor(QColor(Qt::white)));
            p.drawText(QRectF(x, y + 78, 110, 22), Qt::AlignCenter, QStringLiteral("Texto blanco"));
            // Six columns of 110 with a step of 122 end at 16 + 5 × 122 + 110 = 736, inside the
            // 760 width; a seventh would not fit.
            x += 122;
        }
        y += 112;

        taEstilo(p, TaEstilo::seccion);
        p.drawText(16, y + 10, QStringLiteral("DEGRADADOS Y TARJETAS"));
        y += 20;
        const QRectF card(16, y, 220, 90);
        QPainterPath fc;
        fc.addRoundedRect(card, 14, 14);
        // The gradient takes its end points in the painter's coordinates, so they are this card's
        // own corners; moving the card moves both.
        p.fillPath(fc, TaGradiente::lineal(TaGradiente::paradasCard(), card.topLeft(), card.bottomRight()));
        taEstilo(p, TaEstilo::titulo3, TaColor(QColor(Qt::white)));
        p.drawText(card.adjusted(14, 12, 0, 0), QStringLiteral("Resumen de la empresa"));
        const QRectF anillo(252, y, 90, 90);
        p.setPen(QPen(QBrush(TaGradiente::lineal(TaGradiente::paradasMarca(), anillo.topLeft(), anillo.bottomRight())), 6));
        // The pen is 6 wide and straddles the outline, reaching 3 outwards; the inset of 4 keeps
        // the ring inside its 90×90 box.
        p.drawEllipse(anillo.adjusted(4, 4, -4, -4));
        const QRectF sutil(358, y, 160, 90);
        QPainterPath fs;
        fs.addRoundedRect(sutil, 14, 14);
        p.fillPath(fs, TaColor::superficie().actual());
        p.fillPath(fs, TaGradiente::lineal(TaGradiente::marcaSutil(), sutil.topLeft(), sutil.bottomRight()));
        TaTarjeta::pintar(p, QRectF(534, y, 100, 90), {12, 12, std::nullopt, false, true});
        TaTarjeta::pintar(p, QRectF(646, y, 100, 90), {16, std::nullopt, std::nullopt, true, false});
        taEstilo(p, TaEstilo::nota);
        p.drawText(QRectF(534, y, 100, 90), Qt::AlignCenter, QStringLiteral("elevada"));
        p.drawText(QRectF(646, y, 100, 90), Qt::AlignCenter, QStringLiteral("con borde"));
        y += 108;

        taEstilo(p, TaEstilo::seccion);
        p.drawText(16, y + 10, QStringLiteral("TIPOGRAFÍA"));
        y += 22;
        const std::pair<TaEstilo, const char *> tipos[] = {
            {TaEstilo::tituloGrande, "Título grande"}, {TaEstilo::titulo1, "Título 1"},
            {TaEstilo::titulo2, "Título 2"}, {TaEstilo::titulo3, "Título 3"},
            {TaEstilo::encabezado, "Encabezado"}, {TaEstilo::cuerpo, "Cuerpo del mensaje"},
            {TaEstilo::llamada, "Llamada"}, {TaEstilo::subencabezado, "Subencabezado"},
            {TaEstilo::nota, "Nota · Hoy a las 15:07"}, {TaEstilo::seccion, "SECCIÓN"},
        };
        int columna = 16, fila = y;
        for (const auto &[estilo, texto] : tipos) {
            taEstilo(p, estilo);
            const int alto = taMedida(estilo).tamano + 10;
            // The y given here is the text's baseline, 6 above the row's bottom. These names hold
            // accents and a middle dot, hence UTF-8 where the palette's plain ASCII names use
            // Latin-1.
            p.drawText(columna, fila + alto - 6, QString::fromUtf8(texto));
            fila += alto;
            // Checked after advancing, so a row may still start exactly 120 below the top; the
            // first one that would start lower opens a new column 300 to the right.
            if (fila > y + 120) {
                fila = y;
                columna += 300;
            }
        }
    }
};

// The member initialisers read the current state on construction, so it must be created before
// anything is changed. The destructor writes both values back, even when the test ends early.
struct Restaurar {
    TaApariencia::Modo modo = TaApariencia::compartida().modo();
    std::optional<quint32> marca = TaMarcaEmpresa::compartida().colorMarca();
    ~Restaurar()
    {
        TaApariencia::compartida().setModo(modo);
        TaMarcaEmpresa::compartida().setColorMarca(marca);
    }
};

} // namespace

TEST(Muestrario, ClaroYOscuro)
{
    // Declared before the widget, so it is destroyed after it: the restored appearance and colour
    // no longer reach a live sheet.
    Restaurar restaurar;
    TaMarcaEmpresa::compartida().setColorMarca(0xFF19C89Bu);
    Muestrario m;
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    m.show();
    // grab() paints synchronously, with no turn of the event loop needed. Image pixels match the
    // layout's coordinates only at a device pixel ratio of 1.
    const QImage claro = m.grab().toImage();
    EXPECT_FALSE(capturarPng(&m, QStringLiteral("muestrario-claro")).isEmpty());
    // The canvas of each appearance fills the background.
    EXPECT_EQ(taArgb(claro.pixelColor(2, 2)), 0xFFF2F2F7u);

    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    const QImage oscuro = m.grab().toImage();
    EXPECT_FALSE(capturarPng(&m, QStringLiteral("muestrario-oscuro")).isEmpty());
    // The dark canvas is compared with the application's palette and not with a literal, so this
    // checks that the two agree, whatever the value.
    EXPECT_EQ(oscuro.pixelColor(2, 2), QApplication::palette().color(QPalette::Window));
    // The first swatch (naranja) repaints with its dark value.
    EXPECT_EQ(taArgb(claro.pixelColor(36, 50)), 0xFFFF8D28u);
    // (36, 50) is the middle of the first swatch, which spans x 16 to 56 and y 36 to 64; changing
    // the top margin or the heading's height moves it.
    EXPECT_EQ(taArgb(oscuro.pixelColor(36, 50)), 0xFFFF9230u);
}
