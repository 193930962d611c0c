// The kept width of a text is Qt's, for every font and text, asked in any order.
#include "theme/texto/TaAnchoTexto.h"

#include "theme/texto/TaEstilo.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

TEST(TaAnchoTexto, ComoQFontMetricsF)
{
    const char *textos[] = {"ESTADO", "Prioridad", "3/8", "Cada subtarea puede tener su propio responsable",
                            "\u05e9\u05dc\u05d5\u05dd", "caf\u00e9 \U0001F600", " ", ""};
    QFont gruesa = taFuente(TaEstilo::cuerpo);
    gruesa.setWeight(QFont::Bold);
    QFont espaciada = taFuente(TaEstilo::cuerpo);
    espaciada.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const QFont fuentes[] = {taFuente(TaEstilo::cuerpo), taFuente(TaEstilo::seccion), taFuente(TaEstilo::titulo2), gruesa, espaciada};
    // Twice over: the second round is answered from what the first kept.
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const QFont &f : fuentes)
            for (const char *t : textos) {
                const QString s = QString::fromUtf8(t);
                EXPECT_EQ(taAnchoTexto(f, s), QFontMetricsF(f).horizontalAdvance(s)) << t << " " << qPrintable(f.toString());
            }
    // Fonts that differ only in what the key must tell apart give their own widths.
    EXPECT_NE(taAnchoTexto(taFuente(TaEstilo::cuerpo), QStringLiteral("Prioridad")),
              taAnchoTexto(espaciada, QStringLiteral("Prioridad")));
}
