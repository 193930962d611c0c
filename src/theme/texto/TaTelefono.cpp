/*
 * Answers phone-number questions from two sources. Country codes, region lists and sample numbers
 * come from the table kPlanes and from ICU names, so they work without the telephone module.
 * Parsing and formatting go through motor(), whose first use tries to open that module and
 * otherwise settles on an engine that reads no number. Callers therefore get an empty optional, or
 * their own text back, when a number cannot be read. Region codes are upper-cased before they
 * reach the table or the engine.
 */
#include "theme/texto/TaTelefono.h"

#include "platform/base/BibliotecaBajoDemanda.h"
#include "theme/texto/TaMotorTelefono.h"

#include <QCollator>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <iterator>

namespace {

// Used when the locale gives no region with a plan, as the region handed to the parser for text
// that carries its own "+", and as the answer when a parsed number names no region.
const QString kRegionRespaldo = QStringLiteral("MX");

// The numbering plans (libphonenumber, in its module).
const TaMotorTelefono &motor()
{
    return TaMotorTelefono::compartido();
}

QString deUtf8(const std::string &s)
{
    return QString::fromStdString(s);
}

// A text reads as a number only when it parses and fits its country's
// numbering plan (any number type): "55" is not yet a Mexican number.
std::optional<TaMotorTelefono::Numero> analizar(const QString &texto, const QString &region,
                                                TaMotorTelefono::Forma forma)
{
    return motor().leer(texto, region.toUpper(), forma);
}

QString nombreRegion(const QString &codigo, const QLocale &locale)
{
    // The empty language in icu::Locale makes the code count as a country only. If ICU yields no
    // name, the code itself is returned, so a list row is never blank.
    icu::UnicodeString nombre;
    icu::Locale("", codigo.toLatin1().constData())
        .getDisplayCountry(icu::Locale(locale.name().toLatin1().constData()), nombre);
    std::string s;
    nombre.toUTF8String(s);
    const QString q = deUtf8(s);
    return q.isEmpty() ? codigo : q;
}

bool dosLetras(const QString &codigo)
{
    return codigo.size() == 2 && codigo.at(0).isLetter() && codigo.at(1).isLetter();
}

// What a region's plan gives before anything is typed, written at build time from the plans
// themselves (telefono/GenerarPlanes.cpp): showing the field, or the country list, opens no
// module.
struct PlanRegion {
    const char *region;
    int lada;
    const char *ejemploMovil;   // national form, UTF-8; "" when the plan has none
};

// Rows must stay sorted by `region` in byte order, with upper-case codes: planDe() does a binary
// search with an upper-cased key and would miss rows that are out of order.
constexpr PlanRegion kPlanes[] = {
#include "theme/PlanesTelefono.inc"
};

const PlanRegion *planDe(const QString &region)
{
    // Longer codes are turned away before any conversion or search.
    if (region.size() > 3)
        return nullptr;
    const QByteArray clave = region.toUpper().toLatin1();
    const auto *fin = std::end(kPlanes);
    const auto *it = std::lower_bound(std::begin(kPlanes), fin, clave,
                                      [](const PlanRegion &p, const QByteArray &c) { return c.compare(p.region) > 0; });
    // lower_bound gives the first row not below the key, which may be another region or the end,
    // so equality is still checked.
    return it != fin && clave.compare(it->region) == 0 ? it : nullptr;
}

} // namespace

namespace {

// No numbering plans: no number reads as valid, typing is left as typed.
class MotorTelefonoAusente final : public TaMotorTelefono {
public:
    int lada(const QString &) const override { return 0; }
    std::optional<Numero> leer(const QString &, const QString &, Forma) const override { return std::nullopt; }
    QString mientrasSeEscribe(const QString &texto, const QString &) const override { return texto; }
    QString ejemploMovil(const QString &) const override { return {}; }
};

} // namespace

const TaMotorTelefono &TaMotorTelefono::ausente()
{
    static const MotorTelefonoAusente motor;
    return motor;
}

const TaMotorTelefono &TaMotorTelefono::compartido()
{
    // libphonenumber lives in a module found where it was built (tandelo_telefono): most starts
    // show no phone number, and the first frame never does.
    static const TaMotorTelefono *const motor = [] {
        using Fabrica = const TaMotorTelefono *(*)();
        // The cast is unchecked, so the module's taMotorTelefono must keep exactly this signature.
        const auto f = reinterpret_cast<Fabrica>(
            taFuncionDeModulo(TANDELO_MODULO_TELEFONO, "taMotorTelefono", "el módulo de teléfonos"));
        return f ? f() : &ausente();
    }();
    return *motor;
}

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
    const PlanRegion *plan = planDe(region);
    // A plan with no positive code counts as no plan, which also keeps that region out of
    // regiones() and regionPorOmision(). A stored 52 gives "+52".
    if (!plan || plan->lada <= 0)
        return std::nullopt;
    return QStringLiteral("+") + QString::number(plan->lada);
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
    // Names and order are fixed by the default locale at the first call; a later change of default
    // locale does not reach this list, though nombre(region) does follow it.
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
        // Collation follows the locale, so accented names fall where its readers expect them;
        // names that compare equal keep ICU's order.
        std::stable_sort(r.begin(), r.end(), [&](const TaRegionTelefono &a, const TaRegionTelefono &b) {
            return orden.compare(a.nombre, b.nombre) < 0;
        });
        return r;
    }();
    return lista;
}

QString nombre(const QString &region)
{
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
    // Walking regionesSms() on the outside keeps its order rather than the alphabetical one; a
    // code absent from regiones() is skipped.
    for (const QString &codigo : regionesSms()) {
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
    // Without a "+" the country is unknown, so the text is only trimmed and the engine is not
    // asked.
    if (!limpio.startsWith(QLatin1Char('+')))
        return limpio;
    const auto numero = analizar(limpio, kRegionRespaldo, TaMotorTelefono::Forma::Internacional);
    if (!numero)
        return limpio;
    return numero->texto;
}

std::optional<TaTelefonoPartes> descomponer(const QString &e164)
{
    // Drops separators first: "+52 55-12" becomes "+525512". Fewer than four characters, such as
    // "+52", is rejected without asking the engine.
    QString filtrado;
    for (const char32_t c : QStringView(e164).toUcs4()) {
        if (c == U'+' || QChar::isNumber(c))
            filtrado.append(QString::fromUcs4(&c, 1));
    }
    if (!filtrado.startsWith(QLatin1Char('+')) || filtrado.size() < 4)
        return std::nullopt;
    const auto numero = analizar(filtrado, kRegionRespaldo, TaMotorTelefono::Forma::Nacional);
    if (!numero)
        return std::nullopt;
    return TaTelefonoPartes{numero->region.isEmpty() ? kRegionRespaldo : numero->region, numero->texto};
}

QString bandera(const QString &region)
{
    QList<char32_t> escalares;
    for (const char32_t c : QStringView(region.toUpper()).toUcs4()) {
        // Shifts each letter to its regional indicator symbol, a pair of which is shown as a flag:
        // 'M' is 77, and 77 + 127397 = 127474, or U+1F1F2. The shift only fits capitals, hence
        // toUpper().
        const char32_t d = c + 127397;
        if (d <= 0x10FFFF)
            escalares.append(d);
    }
    if (escalares.size() != 2)
        return region;
    return QString::fromUcs4(escalares.constData(), escalares.size());
}

QString formatoParcial(const QString &texto, const QString &region)
{
    // An empty field returns here, so showing it does not load the module.
    if (texto.isEmpty())
        return QString();
    return motor().mientrasSeEscribe(texto, region.toUpper());
}

std::optional<QString> e164(const QString &digitos, const QString &region)
{
    // A leading "+" is dropped too, so the digits are read under `region`'s plan.
    const QString numeros = soloNumeros(digitos);
    if (numeros.isEmpty())
        return std::nullopt;
    const auto numero = analizar(numeros, region, TaMotorTelefono::Forma::E164);
    if (!numero)
        return std::nullopt;
    return numero->texto;
}

QString ejemploMovil(const QString &region)
{
    const PlanRegion *plan = planDe(region);
    return plan ? QString::fromUtf8(plan->ejemploMovil) : QString();
}

QString soloNumeros(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    // Goes by code points so that a digit stored as a surrogate pair is not split. isNumber
    // accepts Unicode numbers in general, not just 0 to 9, and they are kept unconverted.
    for (const char32_t c : QStringView(texto).toUcs4()) {
        if (QChar::isNumber(c))
            r.append(QString::fromUcs4(&c, 1));
    }
    return r;
}

} // namespace TaTelefono
