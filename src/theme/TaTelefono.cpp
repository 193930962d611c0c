/*
 * Turns what people type as phone numbers into validated, formatted numbers, and lists countries
 * with their calling codes, names and flags. Number work goes through one shared libphonenumber
 * engine; country names come from ICU. Full numbers are parsed and checked against the numbering
 * plan before they are formatted, while as-you-type formatting skips that check. Failure comes
 * back as an empty optional, an empty string or the input itself, depending on the function.
 * Region codes are uppercased before lookups, so callers may pass either case.
 */
#include "theme/TaTelefono.h"

#include <QCollator>

#include <phonenumbers/asyoutypeformatter.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

using i18n::phonenumbers::AsYouTypeFormatter;
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// Also passed as the parsing region for texts that start with a plus, where the calling code in
// the text decides the country instead.
const QString kRegionRespaldo = QStringLiteral("MX");

// The library's engine, built once with its own numbering-plan data.
const PhoneNumberUtil &motor()
{
    return *PhoneNumberUtil::GetInstance();
}

std::string utf8(const QString &s)
{
    return s.toStdString();
}

QString deUtf8(const std::string &s)
{
    return QString::fromStdString(s);
}

// A text reads as a number only when it parses and fits its country's
// numbering plan (any number type): "55" is not yet a Mexican number.
std::optional<PhoneNumber> analizar(const QString &texto, const QString &region)
{
    PhoneNumber numero;
    // The region only matters for numbers written without a plus and calling code.
    if (motor().Parse(utf8(texto), utf8(region.toUpper()), &numero) != PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    if (!motor().IsValidNumber(numero))
        return std::nullopt;
    return numero;
}

QString formatear(const PhoneNumber &numero, PhoneNumberUtil::PhoneNumberFormat formato)
{
    std::string salida;
    motor().Format(numero, formato, &salida);
    return deUtf8(salida);
}

// "ZZ" is the library's word for "no region".
bool regionConocida(const std::string &codigo)
{
    // "001" is its code for numbers tied to no country, such as +800 ones; neither has a flag or a
    // country name.
    return !codigo.empty() && codigo != "ZZ" && codigo != "001";
}

QString nombreRegion(const QString &codigo, const QLocale &locale)
{
    icu::UnicodeString nombre;
    // An empty language makes this a locale of the country alone. The Latin-1 temporaries live
    // until the end of the full expression, so both pointers stay valid during the call.
    icu::Locale("", codigo.toLatin1().constData())
        .getDisplayCountry(icu::Locale(locale.name().toLatin1().constData()), nombre);
    std::string s;
    nombre.toUTF8String(s);
    const QString q = deUtf8(s);
    return q.isEmpty() ? codigo : q;
}

bool dosLetras(const QString &codigo)
{
    // Keeps out numeric area codes such as "419".
    return codigo.size() == 2 && codigo.at(0).isLetter() && codigo.at(1).isLetter();
}

} // namespace

namespace TaTelefono {

const QStringList &regionesSms()
{
    static const QStringList lista = {
        QStringLiteral("MX"), QStringLiteral("US"), QStringLiteral("ES"), QStringLiteral("CO"),
        QStringLiteral("AR"), QStringLiteral("CL"), QStringLiteral("PE"),
    };
    return lista;
}

std::optional<QString> lada(const QString &region)
{
    const int codigo = motor().GetCountryCodeForRegion(utf8(region.toUpper()));
    // The library answers 0 for a region it does not know. "MX" gives 52, hence "+52".
    if (codigo <= 0)
        return std::nullopt;
    return QStringLiteral("+") + QString::number(codigo);
}

QString regionPorOmision(const QLocale &locale)
{
    const QString codigo = locale.territory() == QLocale::AnyTerritory
        ? QString()
        : QLocale::territoryToCode(locale.territory()).toUpper();
    if (codigo.isEmpty() || !lada(codigo))
        return kRegionRespaldo;
    return codigo;
}

const QList<TaRegionTelefono> &regiones()
{
    // Built on the first call and kept: names and order follow the default locale of that moment,
    // even if it changes later.
    static const QList<TaRegionTelefono> lista = [] {
        const QLocale locale;
        QList<TaRegionTelefono> r;
        for (const char *const *c = icu::Locale::getISOCountries(); *c; ++c) {
            const QString codigo = QString::fromLatin1(*c).toUpper();
            if (!dosLetras(codigo))
                continue;
            const auto l = lada(codigo);
            if (!l)
                continue;
            r.append({codigo, nombreRegion(codigo, locale), *l});
        }
        QCollator orden(locale);
        orden.setNumericMode(true);
        orden.setCaseSensitivity(Qt::CaseInsensitive);
        // Sorted by displayed name, not by code, with the locale's own collation.
        std::stable_sort(r.begin(), r.end(), [&](const TaRegionTelefono &a, const TaRegionTelefono &b) {
            return orden.compare(a.nombre, b.nombre) < 0;
        });
        return r;
    }();
    return lista;
}

QString nombre(const QString &region)
{
    // Reads the default locale on each call, unlike the names kept by `regiones`.
    return nombre(region, QLocale());
}

QString nombre(const QString &region, const QLocale &locale)
{
    const QString codigo = region.toUpper();
    return dosLetras(codigo) ? nombreRegion(codigo, locale) : codigo;
}

QList<TaRegionTelefono> regionesConSms()
{
    QList<TaRegionTelefono> r;
    const auto &todas = regiones();
    for (const QString &codigo : regionesSms()) {
        // Results keep the order of `regionesSms`, not the alphabetical one; a code absent from
        // `regiones` is skipped.
        const auto it = std::find_if(todas.cbegin(), todas.cend(),
                                     [&](const TaRegionTelefono &x) { return x.codigo == codigo; });
        if (it != todas.cend())
            r.append(*it);
    }
    return r;
}

QString bonito(const QString &texto)
{
    const QString limpio = texto.trimmed();
    // Without a plus the country is unknown, so the text is only trimmed. "+12015550123" becomes
    // "+1 201-555-0123".
    if (!limpio.startsWith(QLatin1Char('+')))
        return limpio;
    const auto numero = analizar(limpio, kRegionRespaldo);
    if (!numero)
        return limpio;
    return formatear(*numero, PhoneNumberUtil::INTERNATIONAL);
}

std::optional<TaTelefonoPartes> descomponer(const QString &e164)
{
    QString filtrado;
    // Drops separators before parsing: "+1 (201) 555-0123" becomes "+12015550123". Anything left
    // that does not begin with the plus is rejected.
    for (const char32_t c : QStringView(e164).toUcs4()) {
        if (c == U'+' || QChar::isNumber(c))
            filtrado.append(QString::fromUcs4(&c, 1));
    }
    if (!filtrado.startsWith(QLatin1Char('+')) || filtrado.size() < 4)
        return std::nullopt;
    const auto numero = analizar(filtrado, kRegionRespaldo);
    if (!numero)
        return std::nullopt;

    std::string region;
    // The whole number is needed here, since countries can share a calling code (+1 covers the
    // United States and Canada). If that gives no country, the code's main region is tried, then
    // the fallback. A +800 number gets "001" both times and ends as "MX".
    motor().GetRegionCodeForNumber(*numero, &region);
    if (!regionConocida(region)) {
        region.clear();
        motor().GetRegionCodeForCountryCode(numero->country_code(), &region);
        if (!regionConocida(region))
            region = utf8(kRegionRespaldo);
    }
    return TaTelefonoPartes{deUtf8(region), formatear(*numero, PhoneNumberUtil::NATIONAL)};
}

QString bandera(const QString &region)
{
    QList<char32_t> escalares;
    for (const char32_t c : QStringView(region.toUpper()).toUcs4()) {
        // Moves 'A' (65) to 127462, U+1F1E6, the first regional indicator; a pair of these shows
        // as a flag. "MX" becomes U+1F1F2 U+1F1FD.
        const char32_t d = c + 127397;
        if (d <= 0x10FFFF)
            escalares.append(d);
    }
    // A flag takes exactly two indicators; otherwise the caller gets its text back unchanged.
    if (escalares.size() != 2)
        return region;
    return QString::fromUcs4(escalares.constData(), escalares.size());
}

QString formatoParcial(const QString &texto, const QString &region)
{
    if (texto.isEmpty())
        return QString();
    // A fresh formatter per call: it keeps state between digits.
    std::unique_ptr<AsYouTypeFormatter> formato(motor().GetAsYouTypeFormatter(utf8(region.toUpper())));
    // Each `InputDigit` call replaces this with the whole text formatted so far, so the last call
    // leaves the full result.
    std::string salida;
    for (const char32_t c : QStringView(texto).toUcs4())
        formato->InputDigit(c, &salida);
    return deUtf8(salida);
}

std::optional<QString> e164(const QString &digitos, const QString &region)
{
    // Any plus is dropped too, so `region` guides the reading: "(201) 555-0123" with "US" gives
    // "+12015550123".
    const QString numeros = soloNumeros(digitos);
    if (numeros.isEmpty())
        return std::nullopt;
    const auto numero = analizar(numeros, region);
    if (!numero)
        return std::nullopt;
    return formatear(*numero, PhoneNumberUtil::E164);
}

QString ejemploMovil(const QString &region)
{
    PhoneNumber ejemplo;
    // Fails for a region the library does not know or has no mobile example for; the caller then
    // gets an empty string.
    if (!motor().GetExampleNumberForType(utf8(region.toUpper()), PhoneNumberUtil::MOBILE, &ejemplo))
        return QString();
    return formatear(ejemplo, PhoneNumberUtil::NATIONAL);
}

QString soloNumeros(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    // Walks code points rather than UTF-16 units, so a digit stored as a surrogate pair is tested
    // and copied whole.
    for (const char32_t c : QStringView(texto).toUcs4()) {
        if (QChar::isNumber(c))
            r.append(QString::fromUcs4(&c, 1));
    }
    return r;
}

} // namespace TaTelefono
