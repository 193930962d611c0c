// The chat list's one-line texts (title, secondary line, preview) are elided from no more of the
// text than their width can show: a last message of 1,020 emoji is cut to a few dozen clusters
// before it is laid out, and what the row shows is what eliding the whole text showed.
#include "chat/ListaChatsDelegado.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

namespace {

qsizetype grafemas(const QString &s)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

QString repetir(const QString &trozo, int veces)
{
    QString s;
    for (int i = 0; i < veces; ++i)
        s += trozo;
    return s;
}

QString emojis(int n)
{
    QString s;
    for (int k = 0; k < n; ++k)
        s += QString::fromUcs4(std::u32string(1, char32_t(0x1F600 + k % 80)).data(), 1);
    return s;
}

} // namespace

TEST(PreviaListaChats, SoloSeDisponeLoQueCabeEnSuLinea)
{
    const QFontMetricsF medidas(ListaChatsDelegado::fuente(11, QFont::Normal, 0.06));
    const double ancho = 262;   // the preview of a row 360 points wide
    const struct {
        const char *caso;
        QString texto;
        qsizetype maximo;   // clusters laid out at most
    } casos[] = {
        {"1,020 emoji", emojis(1020), 120},
        {"a sentence of 1,000 letters", repetir(QStringLiteral("Hola equipo, "), 77), 120},
        {"a thousand narrow letters", repetir(QStringLiteral("i"), 1000), 120},
        {"accents as combining marks", repetir(QStringLiteral("e\u0301"), 600), 120},
        {"families joined by ZWJ", repetir(QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 300), 120},
        {"a short text", QStringLiteral("Nos vemos mañana 👋"), 120},
    };
    for (const auto &c : casos) {
        const QString corte = ListaChatsDelegado::recorteParaAncho(c.texto, medidas, ancho);
        EXPECT_TRUE(c.texto.startsWith(corte)) << c.caso;
        EXPECT_LE(grafemas(corte), c.maximo) << c.caso;
        // Cut between clusters: what is left begins a cluster.
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, c.texto);
        f.setPosition(corte.size());
        EXPECT_TRUE(f.isAtBoundary()) << c.caso;
        // What the row shows is what eliding the whole text showed.
        EXPECT_EQ(ListaChatsDelegado::elidido(c.texto, medidas, ancho).toStdString(),
                  medidas.elidedText(c.texto, Qt::ElideRight, ancho).toStdString())
            << c.caso;
    }
    // The two lines of a note's preview hold twice as many, and a text that fits is whole.
    EXPECT_GT(grafemas(ListaChatsDelegado::recorteParaAncho(casos[2].texto, medidas, 2 * ancho - 20)),
              grafemas(ListaChatsDelegado::recorteParaAncho(casos[2].texto, medidas, ancho)));
    EXPECT_EQ(ListaChatsDelegado::recorteParaAncho(casos[5].texto, medidas, ancho), casos[5].texto);
    EXPECT_EQ(ListaChatsDelegado::elidido(casos[5].texto, medidas, ancho), casos[5].texto);
}
