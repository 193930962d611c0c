#include "theme/texto/TaFormato.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// Texts with their selection written in: "{" and "}" around a range, "|" for
// an insertion point (the cases use none of these characters otherwise).
struct ConSeleccion {
    QString texto;
    std::optional<TaSeleccion> seleccion;
};

ConSeleccion leer(const char *utf8)
{
    QString t = QString::fromUtf8(utf8);
    ConSeleccion r;
    const qsizetype barra = t.indexOf(u'|');
    if (barra >= 0) {
        t.remove(barra, 1);
        r.seleccion = TaSeleccion{int(barra), int(barra)};
    } else if (t.contains(u'{')) {
        const qsizetype a = t.indexOf(u'{');
        t.remove(a, 1);
        const qsizetype b = t.indexOf(u'}');
        t.remove(b, 1);
        r.seleccion = TaSeleccion{int(a), int(b)};
    }
    r.texto = t;
    return r;
}

QString escribir(const QString &texto, const std::optional<TaSeleccion> &sel)
{
    if (!sel)
        return texto;
    QString t = texto;
    if (sel->inicio == sel->fin)
        return t.insert(sel->inicio, u'|');
    t.insert(sel->fin, u'}');
    return t.insert(sel->inicio, u'{');
}

// The caret as the field would show it once applied.
QString conCaret(const TaCaret &c)
{
    QString t = c.texto;
    // Character offsets: the cases here use one UTF-16 unit per character
    // except where they say otherwise, checked through `escribir` instead.
    if (c.lo == c.hi)
        return t.insert(c.lo, u'|');
    t.insert(c.hi, u'}');
    return t.insert(c.lo, u'{');
}

} // namespace

TEST(TaFormato, EnvolverYQuitarMarcas)
{
    const struct {
        const char *antes;
        const char *marca;
        const char *despues;
    } casos[] = {
        // insertion point: between two markers they go, else two are put in
        {"a*|*b", "*", "a|b"},
        {"a|b", "*", "a*|*b"},
        {"a__|__b", "__", "a|b"},
        {"a_|_b", "__", "a___|___b"}, // one "_" on each side is not "__"
        {"|", "~", "~|~"},
        // ranges
        {"hola {mundo}", "*", "hola *{mundo}*"},
        {"hola *{mundo}*", "*", "hola {mundo}"},
        {"hola {*mundo*}", "*", "hola {mundo}"},
        {"*{mun}do*", "*", "{mun}do"},
        {"*ho{la* mun}do", "*", "*ho*{la* mun}*do"},
        {"{uno\ndos}", "_", "_{uno_\n_dos}_"},
        {"{_uno_\ndos}", "_", "_{uno_\n_dos}_"},
        {"{_uno_\n_dos_}", "_", "{uno\ndos}"},
        {"{# Título}", "*", "# *{Título}*"},
        {"{- tarea}", "~", "- ~{tarea}~"},
        {"{  1. paso}", "__", "  1. __{paso}__"},
        {"*_{a}_*", "_", "*{a}*"},
        // nothing but blanks or prefixes: unchanged, selection kept
        {"a{   }b", "*", "a{   }b"},
        {"{- }a", "*", "{- }a"},
        {"{## }a", "*", "{## }a"},
        // positions in characters with emoji before the selection
        {"👍🏽 {sí}", "*", "👍🏽 *{sí}*"},
        {"🇪🇸 *{sí}*", "*", "🇪🇸 {sí}"},
    };
    for (const auto &c : casos) {
        ConSeleccion e = leer(c.antes);
        const TaCaret caret = TaFormato::envolver(e.texto, e.seleccion, QString::fromUtf8(c.marca));
        EXPECT_EQ(escribir(e.texto, e.seleccion), QString::fromUtf8(c.despues)) << c.antes << " con " << c.marca;
        EXPECT_EQ(caret.texto, e.texto) << c.antes;
    }
}

TEST(TaFormato, CaretEnCaracteres)
{
    // The caret counts characters, the field's selection UTF-16 units.
    ConSeleccion e = leer("👨‍👩‍👧 {sí}");
    const TaCaret caret = TaFormato::envolver(e.texto, e.seleccion, QStringLiteral("*"));
    EXPECT_EQ(caret.lo, 3);
    EXPECT_EQ(caret.hi, 5);
    EXPECT_EQ(escribir(e.texto, e.seleccion), QString::fromUtf8("👨‍👩‍👧 *{sí}*"));

    // A bound inside a character counts as a caret at the end of the text.
    QString t = QString::fromUtf8("a👍🏽");
    std::optional<TaSeleccion> partida = TaSeleccion{1, 2};
    const TaCaret alFinal = TaFormato::envolver(t, partida, QStringLiteral("*"));
    EXPECT_EQ(t, QString::fromUtf8("a👍🏽**"));
    EXPECT_EQ(alFinal.lo, 3);
    EXPECT_EQ(partida, (TaSeleccion{int(t.size()) - 1, int(t.size()) - 1}));

    // No selection at all is the end of the text too.
    QString s = QStringLiteral("ab");
    std::optional<TaSeleccion> ninguna;
    EXPECT_EQ(conCaret(TaFormato::envolver(s, ninguna, QStringLiteral("_"))), QStringLiteral("ab_|_"));
}

TEST(TaFormato, Listas)
{
    const struct {
        const char *antes;
        const char *prefijo;
        const char *despues;
    } casos[] = {
        {"{a\n\nb}", "1. ", "1. {a\n\n2. b}"},
        {"3. x\n{a\n\nb}", "1. ", "3. x\n4. {a\n\n5. b}"},
        {"{1. a\n7. b}", "1. ", "{a\nb}"},
        {"{- a\n- b}", "\u2022 ", "\u2022 {a\n\u2022 b}"},
        {"{\u2022 a\n\u2022 b}", "\u2022 ", "{a\nb}"},
        {"{\u2022 a\nb}", "1. ", "1. {a\n2. b}"},
        {"{  a\nb}", "1. ", "  1. {a\n1. b}"},
        {"{  a\n  b\nc}", "1. ", "  1. {a\n  2. b\n1. c}"},
        // a range ending right after a line feed leaves the next line alone
        {"{a\n}b", "\u2022 ", "\u2022 {a\n}b"},
        // an insertion point ends up at the end of its line
        {"ho|la\nb", "\u2022 ", "\u2022 hola|\nb"},
        {"1. ho|la", "1. ", "hola|"},
        // a caret inside the old prefix lands after the new one
        {"{- a}", "1. ", "1. {a}"},
    };
    for (const auto &c : casos) {
        ConSeleccion e = leer(c.antes);
        const auto caret = TaFormato::alternarLista(e.texto, e.seleccion, QString::fromUtf8(c.prefijo));
        ASSERT_TRUE(caret.has_value()) << c.antes;
        EXPECT_EQ(escribir(e.texto, e.seleccion), QString::fromUtf8(c.despues)) << c.antes << " con " << c.prefijo;
        EXPECT_EQ(conCaret(*caret), QString::fromUtf8(c.despues)) << c.antes;
    }
}

TEST(TaFormato, EstiloDeParrafo)
{
    const struct {
        const char *antes;
        const char *prefijo;
        const char *despues;
    } casos[] = {
        {"# Ho|la", "## ", "## Hola|"},
        {"# Ho|la", "", "Hola|"},
        {"- it|em", "# ", "# - item|"},
        {"## {a\n\nb}", "## ", "## {a\n\n## b}"},
        {"{a\n## b}", "### ", "### {a\n### b}"},
        {"{### a}", "", "{a}"},
    };
    for (const auto &c : casos) {
        ConSeleccion e = leer(c.antes);
        const auto caret = TaFormato::estiloParrafo(e.texto, e.seleccion, QString::fromUtf8(c.prefijo));
        ASSERT_TRUE(caret.has_value()) << c.antes;
        EXPECT_EQ(escribir(e.texto, e.seleccion), QString::fromUtf8(c.despues)) << c.antes << " con " << c.prefijo;
    }
    const QStringList ids = {QStringLiteral("# "), QStringLiteral("## "), QStringLiteral("### "), QString()};
    const QStringList nombres = {QStringLiteral("Título"), QStringLiteral("Encabezado"), QStringLiteral("Subtítulo"),
                                 QStringLiteral("Cuerpo")};
    ASSERT_EQ(TaFormato::estilos().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TaFormato::estilos()[i].id, ids[i]);
        EXPECT_EQ(TaFormato::estilos()[i].nombre, nombres[i]);
    }
}

TEST(TaFormato, MarcasYEstiloActivos)
{
    const struct {
        const char *texto;
        QStringList marcas;
    } casos[] = {
        {"*hola _mu|", {"*", "_"}},
        {"__a|", {"__"}},
        {"*a* b|", {}},
        {"~a\nb|", {}},
        {"*{hola}*", {"*"}},
        {"*_{a}_*", {"*", "_"}},
        {"{*a* b}", {}},
        {"__{a}__ y", {"__"}},
        {"{*a*\n*b*}", {"*"}},
        {"{   }", {}},
    };
    for (const auto &c : casos) {
        const ConSeleccion e = leer(c.texto);
        const QSet<QString> esperado(c.marcas.begin(), c.marcas.end());
        EXPECT_EQ(TaFormato::marcasActivas(e.texto, e.seleccion), esperado) << c.texto;
    }

    const struct {
        const char *texto;
        const char *estilo;
    } estilos[] = {
        {"## a|", "## "}, {"{## a\nb}", "## "}, {"## a\n{b}", ""}, {"{\n# b}", "# "}, {"#a|", ""},
    };
    for (const auto &c : estilos) {
        const ConSeleccion e = leer(c.texto);
        EXPECT_EQ(TaFormato::estiloActivo(e.texto, e.seleccion), QString::fromUtf8(c.estilo)) << c.texto;
    }
}

TEST(TaFormato, AplicarCaretEnElCampo)
{
    QPlainTextEdit campo;
    campo.setPlainText(QStringLiteral("hola"));
    QString texto = campo.toPlainText();
    std::optional<TaSeleccion> sel = TaSeleccion{0, 4};
    const TaCaret caret = TaFormato::envolver(texto, sel, QStringLiteral("*"));
    campo.setPlainText(texto);
    taAplicarCaret(caret, &campo);
    EXPECT_FALSE(campo.textCursor().hasSelection()); // applied later, not now
    QApplication::processEvents();
    EXPECT_EQ(campo.textCursor().selectionStart(), 1);
    EXPECT_EQ(campo.textCursor().selectionEnd(), 5);

    // A caret for a text that changed meanwhile is dropped.
    QTextCursor inicio = campo.textCursor();
    inicio.setPosition(0);
    campo.setTextCursor(inicio);
    taAplicarCaret(caret, &campo);
    campo.setPlainText(QStringLiteral("otra cosa"));
    QApplication::processEvents();
    EXPECT_FALSE(campo.textCursor().hasSelection());

    // Nothing to apply.
    taAplicarCaret(std::nullopt, &campo);
    QApplication::processEvents();
    EXPECT_FALSE(campo.textCursor().hasSelection());
}
