/*
 * Checks the text rules for names: the public form others see, the reasons a typed name is
 * refused, and the small pieces for trimming, lower-casing and spotting domains. The functions
 * take text and keep no state, so each test is a table of inputs and results. The last test
 * compares two routes through nombrePublico() over the whole BMP, because a shortcut there must
 * not change the outcome. pareceCompromiso(), which spots promises in a message, is tested here
 * too.
 */
#include "model/personas/TaIdentidad.h"

#include "Impresion.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QString repetir(const char *s, int n) { return u(s).repeated(n); }

} // namespace

TEST(NombreReglas, NombrePublico)
{
    // White space of any kind shown here shrinks to one space, and the ends are trimmed again
    // after the cut at 80: 79 letters, a space and "c" are 81, the cut leaves the space last, and
    // it goes. Any of the three @ forms empties the name. Filler words match whole and in any
    // case, so "Yo" goes and "Yolanda" stays.
    const struct { QString entrada; QString esperado; } casos[] = {
        {u("  Ana\u2003\u2003L\u00f3pez\n"), u("Ana L\u00f3pez")},
        {u("\tLuis\u00a0\u3000Mar\u00eda\ufeff"), u("Luis Mar\u00eda")},
        {repetir("a", 100), repetir("a", 80)},
        {repetir("b", 79) + u("     c"), repetir("b", 79)},
        {u("ana@correo.com"), u("")},
        {u("Ana \ufe6b Luis"), u("")},
        {u("Ana\uff20Luis"), u("")},
        {u("USUARIO"), u("")},
        {u("Yo"), u("")},
        {u("alguien"), u("")},
        {u("Empresa"), u("")},
        {u("Usuario Nuevo"), u("Usuario Nuevo")},
        {u("Yolanda"), u("Yolanda")},
        {u("   "), u("")},
        {u(""), u("")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaIdentidad::nombrePublico(c.entrada), c.esperado) << c.entrada.toStdString();
    EXPECT_EQ(TaIdentidad::nombrePublico(std::nullopt), QString());
}

TEST(NombreReglas, NombrePublicoCuentaEscalares)
{
    // 80 scalars outside the BMP are 160 UTF-16 units: the cut counts scalars.
    const QString emoji = u("\U0001F600");
    // A cut at 80 UTF-16 units would leave 40 emoji.
    EXPECT_EQ(TaIdentidad::nombrePublico(emoji.repeated(90)), emoji.repeated(80));
}

TEST(NombreReglas, MotivoDeNombre)
{
    // A null motivo means the name is accepted. The limit for a typed name is 60 scalars, below
    // the 80 that nombrePublico() allows. A domain ending needs something right before its dot, so
    // "x.com" is refused and "Ana .com" passes. Invisible direction marks count as control
    // characters, since they can change how the text around them is drawn.
    const struct { QString entrada; const char *motivo; } casos[] = {
        {u("A"), "corto"},
        {repetir("a", 61), "largo"},
        {repetir("a", 60), nullptr},
        {u("x.com"), "correo"},
        {u("Ana ana@x"), "correo"},
        {u("Ana \uff20"), "correo"},
        {u("Ana .com"), nullptr},
        {u("Luis MiEmpresa.MX"), "correo"},
        {u("Ana L\u00f3pez\u200f"), "control"},
        {u("Ana\u0007"), "control"},
        {u("Ana\u202a"), "control"},
        {u("Sin Nombre"), "relleno"},
        {u("CUENTA"), "relleno"},
        {u("usuario"), "relleno"},
        {u("Ana L\u00f3pez"), nullptr},
        {u("   "), "vacio"},
        {u(""), "vacio"},
        // 30 letters each with a combining accent are 60 scalars; 31 are 62.
        {repetir("e\u0301", 30), nullptr},
        {repetir("e\u0301", 31), "largo"},
    };
    for (const auto &c : casos) {
        const std::optional<QString> m = TaIdentidad::motivoDeNombre(c.entrada);
        if (c.motivo)
            EXPECT_EQ(m, std::optional<QString>(QString::fromLatin1(c.motivo))) << c.entrada.toStdString();
        else
            EXPECT_EQ(m, std::nullopt) << c.entrada.toStdString();
    }
    // No name at all is a reason too; std::nullopt as a result would mean it is fine.
    EXPECT_EQ(TaIdentidad::motivoDeNombre(std::nullopt), std::optional<QString>(u("vacio")));
}

TEST(NombreReglas, TextoDeMotivo)
{
    // The codes are those motivoDeNombre() returns, and an unknown one gets the general text. The
    // 60 in the message repeats that function's limit, so the two must change together.
    const struct { const char *codigo; const char *texto; } casos[] = {
        {"vacio", "Escribe tu nombre."},
        {"control", "Tu nombre tiene caracteres que no se pueden usar."},
        {"correo", "Escribe tu nombre, no un correo."},
        {"corto", "Tu nombre es muy corto."},
        {"largo", "Tu nombre es muy largo: máximo 60 caracteres."},
        {"relleno", "Escribe tu nombre real."},
        {"otro", "Revisa tu nombre."},
        {"", "Revisa tu nombre."},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaIdentidad::textoDeMotivo(u(c.codigo)), u(c.texto)) << c.codigo;
}

TEST(NombreReglas, NombreParaCopiar)
{
    // A filler word empties the name only when it is the whole name: "Cuenta" goes, "Cuentas
    // Claras" and "Cuentacuentos" stay.
    const struct { const char *entrada; const char *esperado; } casos[] = {
        {"Cuenta", ""},
        {"sin NOMBRE", ""},
        {"Cuentas Claras", "Cuentas Claras"},
        {"Cuentacuentos", "Cuentacuentos"},
        {"  Ana  ", "Ana"},
        {"yo", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaIdentidad::nombreParaCopiar(u(c.entrada)), u(c.esperado)) << c.entrada;
}

TEST(NombreReglas, SinArroba)
{
    // Only leading ASCII @ signs go. The full-width one stays, although nombrePublico() rejects a
    // name that holds it.
    const struct { const char *entrada; const char *esperado; } casos[] = {
        {"@@ana", "ana"},
        {"ana@luis", "ana@luis"},
        {"@ana@", "ana@"},
        {"@@@", ""},
        {"\uff20ana", "\uff20ana"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaIdentidad::sinArroba(u(c.entrada)), u(c.esperado)) << c.entrada;
}

TEST(NombreReglas, PiezasBasicas)
{
    // Each run becomes one space but the ends are not trimmed, so a caller that wants clean ends
    // needs sinBordes() afterwards.
    EXPECT_EQ(TaIdentidad::juntarEspacios(u("\n a \u2003\t b \u2028")), u(" a b "));
    EXPECT_EQ(TaIdentidad::juntarEspacios(QString()), QString());
    EXPECT_EQ(TaIdentidad::sinBordes(u("  a\u00a0b  ")), u("a\u00a0b"));
    EXPECT_EQ(TaIdentidad::sinBordes(u("\u00a0a\u00a0")), u("\u00a0a\u00a0")); // only U+0020
    // Only A to Z change; the accented capital stays as it is.
    EXPECT_EQ(TaIdentidad::minusculasAscii(u("ÁRBOL Zeta")), u("Árbol zeta"));
    EXPECT_TRUE(TaIdentidad::esUno(u("b"), {u("a"), u("b")}));
    // The comparison is exact, so text must be lower-cased before it is looked up.
    EXPECT_FALSE(TaIdentidad::esUno(u("B"), {u("a"), u("b")}));
}

// Spaces and tabs off both ends, line breaks and other white space kept: what searches, names
// and buttons that light with text take from what was typed.
TEST(NombreReglas, SinBlancosDeBordeYConTexto)
{
    const struct {
        const char *entrada;
        const char *recortado;
        bool conTexto;
    } casos[] = {
        {"", "", false},
        {" \t \t", "", false},
        {"  hola  ", "hola", true},
        {"\t a b\t", "a b", true},
        {"\n", "\n", true},                            // a line break counts as text
        {" \nuno\n ", "\nuno\n", true},               // and stays at the ends
        {"\u00a0a\u00a0", "\u00a0a\u00a0", true},     // no-break spaces stay
        {"\u2003", "\u2003", true},
        {"sin bordes", "sin bordes", true},
    };
    for (const auto &c : casos) {
        // In each row conTexto() is true exactly when the trimmed text is not empty; the two must
        // agree, or a button could light for text that trims to nothing.
        EXPECT_EQ(TaIdentidad::sinBlancosDeBorde(u(c.entrada)), u(c.recortado)) << c.entrada;
        EXPECT_EQ(TaIdentidad::conTexto(u(c.entrada)), c.conTexto) << c.entrada;
    }
    EXPECT_TRUE(TaIdentidad::sinBlancosDeBorde(QString()).isEmpty());
    EXPECT_FALSE(TaIdentidad::conTexto(QString()));
}

TEST(NombreReglas, PareceDominio)
{
    // The ending must close the text and have a character other than a space right before its dot:
    // "ana x.io" passes, "ana .com" and "ana.comx" do not.
    const struct { const char *entrada; bool esperado; } casos[] = {
        {"ana.com", true},
        {".com", false},
        {"ana .com", false},
        {"ana x.io", true},
        {"ana.comx", false},
        {"a.info", true},
        {"ana.COM", false}, // callers lower-case first; comparison is exact
        {"", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaIdentidad::pareceDominio(u(c.entrada)), c.esperado) << c.entrada;
}

TEST(NombreReglas, PareceCompromiso)
{
    // Case is ignored. An unfinished phrase is not enough: "lo tendré listo para el" fails until
    // "lunes" follows.
    const struct { const char *entrada; bool esperado; } casos[] = {
        {"Yo ME ENCARGO del informe", true},
        {"MAÑANA TE lo paso", true},
        {"Te lo mando luego", true},
        {"lo tendré listo para el", false},
        {"lo tendré listo para el lunes", true},
        {"QUEDAMOS así", true},
        {"hola, ¿qué tal?", false},
        {"", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(pareceCompromiso(u(c.entrada)), c.esperado) << c.entrada;
}

// A name takes a short path when it is plainly its own public form, the full rule otherwise. The
// rule gives a name and the same name with a space after it alike (the space is trimmed), and
// the space always sends it down the full rule: every character of the BMP, and a few beyond,
// in and around a name give what the full rule gives.
TEST(NombreReglas, NombrePublicoIgualPorElCaminoCorto)
{
    // Reports the mismatch itself and also returns it, so the sweep below can count failures and
    // stop.
    const auto igual = [](const QString &nombre) {
        const QString corto = TaIdentidad::nombrePublico(nombre);
        const QString regla = TaIdentidad::nombrePublico(nombre + QLatin1Char(' '));
        if (corto == regla)
            return true;
        ADD_FAILURE() << "U+" << std::hex << (nombre.isEmpty() ? 0 : nombre.front().unicode()) << " «"
                      << nombre.toStdString() << "»: «" << corto.toStdString() << "», la regla «"
                      << regla.toStdString() << "»";
        return false;
    };
    int fallos = 0;
    // The counter is wider than a UTF-16 unit on purpose: a char16_t would wrap from 0xFFFF to 0
    // and the loop would never end. The limit on failures keeps a broken rule from printing
    // thousands of lines.
    for (char32_t c = 1; c <= 0xFFFF && fallos < 10; ++c) {
        const QString x = QString(QChar(char16_t(c)));
        // The character is tried alone, inside, first and last. "Y" + x and x + "o" reach the
        // filler word "Yo", and 79 letters plus x put it at the 80th place, right at the cut.
        for (const QString &nombre : {x, u("Ana ") + x + u("Luis"), x + u("rsula"), u("Y") + x, x + u("o"),
                                      u("Ana") + x + u(" ") + x, repetir("\u00e9", 79) + x})
            fallos += igual(nombre) ? 0 : 1;
    }
    // The sweep only proves that both routes agree, not that they are right, so these rows fix the
    // result itself. Half of a surrogate pair comes out as U+FFFD.
    const struct { QString entrada; QString esperado; } casos[] = {
        {u("\u00darsula Mena"), u("\u00darsula Mena")},
        {u("Peña  Nieto"), u("Peña Nieto")},
        {u("José\u00a0Luis"), u("José Luis")},
        {u("Zoë＠x"), u("")},
        {u("Yó"), u("Yó")},
        {repetir("\u00f1", 80), repetir("\u00f1", 80)},
        {repetir("\u00f1", 81), repetir("\u00f1", 80)},
        {u("Ana \U0001F600"), u("Ana \U0001F600")},
        {QString(QChar(0xD83D)) + u("Ana"), u("\ufffdAna")},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TaIdentidad::nombrePublico(c.entrada), c.esperado) << c.entrada.toStdString();
        igual(c.entrada);
    }
}
