/*
 * Checks TaTelefono's phone-number functions, mostly by running tables of literal inputs against
 * the exact text expected. Literals go through one helper into QString, and optional results
 * become std::string so that a missing one can be compared and printed like the rest. In the
 * tables a null pointer means that no result is expected, which is not the same as an empty
 * string. The tests share no state and need no order among themselves, but the checks on names
 * such as México and Mónaco need Spanish as the default locale.
 */
#include "theme/texto/TaTelefono.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QSet>

namespace {

// Decoding as UTF-8 keeps accents, flags and Arabic-Indic digits whole. Rows with a null
// expectation are dealt with before calling it, since a null pointer would give a QString equal to
// "".
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The marker keeps a missing value apart from an empty string, which would otherwise compare
// equal.
std::string opcional(const std::optional<QString> &v)
{
    return v ? v->toStdString() : std::string("(ninguno)");
}

} // namespace

TEST(TaTelefono, Lada)
{
    const struct { const char *region; const char *esperado; } casos[] = {
        {"mx", "+52"}, {"MX", "+52"}, {"Us", "+1"}, {"es", "+34"}, {"GB", "+44"},
        {"ZZ", nullptr}, {"AQ", nullptr}, {"", nullptr}, {"MEX", nullptr},
    };
    for (const auto &c : casos) {
        const auto r = TaTelefono::lada(u(c.region));
        EXPECT_EQ(opcional(r), c.esperado ? std::string(c.esperado) : opcional(std::nullopt)) << c.region;
    }
}

TEST(TaTelefono, RegionPorOmision)
{
    // Three rows fall back to MX for different reasons: no region at all, a numeric one, and one
    // with letters but no calling code.
    const struct { QLocale locale; const char *esperado; const char *caso; } casos[] = {
        {QLocale(QLocale::Spanish, QLocale::Mexico), "MX", "es_MX"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "ES", "es_ES"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "US", "en_US"},
        {QLocale::c(), "MX", "sin region"},
        {QLocale(QLocale::English, QLocale::World), "MX", "region numerica 001"},
        {QLocale(QLocale::English, QLocale::UnitedStatesOutlyingIslands), "MX", "region sin lada"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaTelefono::regionPorOmision(c.locale), u(c.esperado)) << c.caso;
}

TEST(TaTelefono, RegionesConLadaOrdenadasPorNombre)
{
    const auto &regiones = TaTelefono::regiones();
    // A loose floor, so that regions can come and go without touching the test.
    ASSERT_GT(regiones.size(), 200);
    QSet<QString> vistos;
    for (const auto &r : regiones) {
        EXPECT_EQ(r.codigo.size(), 2) << r.codigo.toStdString();
        EXPECT_TRUE(r.codigo.at(0).isUpper() && r.codigo.at(1).isUpper()) << r.codigo.toStdString();
        // List and lookup must agree: a region listed with +52 has to give +52 when asked for
        // alone.
        EXPECT_EQ(TaTelefono::lada(r.codigo).value_or(QString()), r.lada) << r.codigo.toStdString();
        EXPECT_FALSE(r.nombre.isEmpty()) << r.codigo.toStdString();
        // Looked up before the insert below; the other way round every code would count as
        // repeated.
        EXPECT_FALSE(vistos.contains(r.codigo)) << "repetida " << r.codigo.toStdString();
        vistos.insert(r.codigo);
    }
    EXPECT_FALSE(vistos.contains(u("AQ")));

    // Braces, because with parentheses this would declare a function.
    QCollator orden{QLocale()};
    orden.setNumericMode(true);
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    // Comparing neighbours is enough to prove the whole order; equal names are allowed.
    for (qsizetype i = 1; i < regiones.size(); ++i)
        EXPECT_LE(orden.compare(regiones[i - 1].nombre, regiones[i].nombre), 0)
            << regiones[i - 1].nombre.toStdString() << " / " << regiones[i].nombre.toStdString();

    // The accent does not move México out of the M names (Spanish locale in the tests).
    const auto indice = [&](const char *codigo) {
        for (qsizetype i = 0; i < regiones.size(); ++i)
            if (regiones[i].codigo == u(codigo))
                return i;
        // Typed so that both returns deduce the same type.
        return qsizetype(-1);
    };
    const auto mx = regiones[indice("MX")];
    EXPECT_EQ(mx.nombre, u("México"));
    EXPECT_EQ(mx.lada, u("+52"));
    // By plain code points é and ó sort after z, which would put México and Mónaco behind
    // Mozambique; the collator reads them as e and o first.
    EXPECT_LT(indice("MG"), indice("MX")); // Madagascar
    EXPECT_LT(indice("MX"), indice("MC")); // Mónaco
    EXPECT_LT(indice("MC"), indice("MZ")); // Mozambique
}

TEST(TaTelefono, RegionesConSmsEnSuOrden)
{
    const auto r = TaTelefono::regionesConSms();
    const struct { const char *codigo; const char *nombre; const char *lada; } esperadas[] = {
        {"MX", "México", "+52"}, {"US", "Estados Unidos", "+1"}, {"ES", "España", "+34"},
        {"CO", "Colombia", "+57"}, {"AR", "Argentina", "+54"}, {"CL", "Chile", "+56"}, {"PE", "Perú", "+51"},
    };
    // Stops here on a different size, since the loop indexes the result by the table's length.
    ASSERT_EQ(r.size(), qsizetype(std::size(esperadas)));
    for (size_t i = 0; i < std::size(esperadas); ++i) {
        EXPECT_EQ(r[i].codigo, u(esperadas[i].codigo)) << i;
        EXPECT_EQ(r[i].nombre, u(esperadas[i].nombre)) << esperadas[i].codigo;
        EXPECT_EQ(r[i].lada, u(esperadas[i].lada)) << esperadas[i].codigo;
    }
}

TEST(TaTelefono, Bonito)
{
    const struct { const char *entrada; const char *esperado; } casos[] = {
        {"  +525512345678 \n", "+52 55 1234 5678"},
        {"+52 (55) 1234-5678", "+52 55 1234 5678"},
        {"+12125550100", "+1 212-555-0100"},
        {"+34612345678", "+34 612 34 56 78"},
        {"  5512345678 ", "5512345678"},       // no country code: never reformatted
        {"55 12 34", "55 12 34"},
        {" +99 123 ", "+99 123"},              // does not parse: trimmed text
        {"+52 55", "+52 55"},                  // too short to be a Mexican number
        {"+", "+"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaTelefono::bonito(u(c.entrada)), u(c.esperado)) << c.entrada;
}

TEST(TaTelefono, Descomponer)
{
    // The national text follows each country's own style, so GB gains its leading 0 and US its
    // parentheses. Words may stand before the "+", digits may not.
    const struct { const char *entrada; const char *region; const char *nacional; } casos[] = {
        {"+525512345678", "MX", "55 1234 5678"},
        {"+52 (55) 1234-5678", "MX", "55 1234 5678"},
        {"tel: +52 55.1234.5678", "MX", "55 1234 5678"},
        {"+34 612 345 678", "ES", "612 34 56 78"},
        {"+12125550100", "US", "(212) 555-0100"},   // +1 shared: the number's own region
        {"+12045550100", "CA", "(204) 555-0100"},
        {"+442079460958", "GB", "020 7946 0958"},
        {"+1", nullptr, nullptr},                    // shorter than 4 characters
        {"+52", nullptr, nullptr},
        {"5512345678", nullptr, nullptr},            // no "+"
        {"52+5512345678", nullptr, nullptr},         // "+" not first
        {"+999 1234 5678", nullptr, nullptr},        // no such calling code
        {"+52 55 12", nullptr, nullptr},             // not a number yet
        {"", nullptr, nullptr},
    };
    for (const auto &c : casos) {
        const auto r = TaTelefono::descomponer(u(c.entrada));
        if (!c.region) {
            EXPECT_FALSE(r.has_value()) << c.entrada << " -> " << (r ? r->region.toStdString() : "");
            continue;
        }
        // Must stop the test, as the next lines dereference the result.
        ASSERT_TRUE(r.has_value()) << c.entrada;
        EXPECT_EQ(r->region, u(c.region)) << c.entrada;
        EXPECT_EQ(r->nacional, u(c.nacional)) << c.entrada;
    }
}

TEST(TaTelefono, Bandera)
{
    // Each character moves by its distance from 'A' to the regional indicators, which start at
    // U+1F1E6: M is 12 further, U+1F1F2. '1' lies 16 before 'A' and so lands on U+1F1D6.
    const struct { const char *entrada; const char *esperado; } casos[] = {
        {"mx", "\U0001F1F2\U0001F1FD"},
        {"MX", "\U0001F1F2\U0001F1FD"},
        {"es", "\U0001F1EA\U0001F1F8"},
        {"mex", "mex"},          // three characters: given back as given
        {"m", "m"},
        {"", ""},
        {"12", "\U0001F1D6\U0001F1D7"}, // not checked to be letters
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaTelefono::bandera(u(c.entrada)), u(c.esperado)) << c.entrada;
}

TEST(TaTelefono, FormatoParcial)
{
    // Text still being typed: groups appear as digits arrive, so "551" already splits after the
    // area code 55.
    const struct { const char *texto; const char *region; const char *esperado; } casos[] = {
        {"", "MX", ""},
        {"5", "MX", "5"},
        {"551", "mx", "55 1"},
        {"5512345678", "MX", "55 1234 5678"},
        {"612345678", "es", "612 34 56 78"},
        {"2125550100", "US", "(212) 555-0100"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaTelefono::formatoParcial(u(c.texto), u(c.region)), u(c.esperado)) << c.texto << " " << c.region;
}

TEST(TaTelefono, E164)
{
    // Punctuation is dropped and digits of other scripts become ASCII, U+0665 giving 5. Nine
    // digits for MX give no result, not a partial number.
    const struct { const char *digitos; const char *region; const char *esperado; } casos[] = {
        {"5512345678", "MX", "+525512345678"},
        {"55 1234-5678", "mx", "+525512345678"},
        {"\u0665\u0665\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668", "MX", "+525512345678"}, // Arabic-Indic digits
        {"(212) 555-0100", "US", "+12125550100"},
        {"612 34 56 78", "ES", "+34612345678"},
        {"", "MX", nullptr},
        {"abc", "MX", nullptr},
        {"55", "MX", nullptr},             // digits that do not make a number yet
        {"551234567", "MX", nullptr},
        {"5512345678", "ZZ", nullptr},     // unknown region
    };
    for (const auto &c : casos) {
        const auto r = TaTelefono::e164(u(c.digitos), u(c.region));
        EXPECT_EQ(opcional(r), c.esperado ? std::string(c.esperado) : opcional(std::nullopt)) << c.digitos;
    }
}

TEST(TaTelefono, SoloNumerosYEjemplo)
{
    // Keeps whatever Unicode counts as a number, so ½ stays and the Arabic-Indic 1 is not
    // converted, unlike in e164.
    EXPECT_EQ(TaTelefono::soloNumeros(u("+52 (55) x½ \u0661")), u("5255½\u0661"));
    EXPECT_FALSE(TaTelefono::ejemploMovil(u("mx")).isEmpty());
    // The example's digits are not pinned; it only has to form a full number in its own region.
    EXPECT_TRUE(TaTelefono::e164(TaTelefono::ejemploMovil(u("MX")), u("MX")).has_value());
    EXPECT_TRUE(TaTelefono::ejemploMovil(u("ZZ")).isEmpty());
}
