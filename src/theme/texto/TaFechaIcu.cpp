#include "theme/texto/TaFechaIcu.h"

#include "platform/base/ZonaLocal.h"

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/ureldatefmt.h>

#include <cmath>

namespace {

QString desdeUChar(const UChar *texto, int32_t largo)
{
    return QString(reinterpret_cast<const QChar *>(texto), largo);
}

QByteArray nombreIcu(const QLocale &locale) { return locale.name().toUtf8(); }

} // namespace

QString taFechaConEsqueleto(const QDateTime &fecha, const QString &esqueleto, const QLocale &locale)
{
    if (!fecha.isValid())
        return {};
    const QByteArray loc = nombreIcu(locale);
    UErrorCode e = U_ZERO_ERROR;
    UDateTimePatternGenerator *gen = udatpg_open(loc.constData(), &e);
    if (U_FAILURE(e))
        return locale.toString(fecha, QLocale::LongFormat);
    UChar patron[128];
    const int32_t largo = udatpg_getBestPattern(gen, reinterpret_cast<const UChar *>(esqueleto.utf16()),
                                                int32_t(esqueleto.size()), patron, 128, &e);
    udatpg_close(gen);
    if (U_FAILURE(e))
        return locale.toString(fecha, QLocale::LongFormat);
    const QByteArray zona = ZonaLocal::zona().isValid() ? ZonaLocal::zona().id() : QByteArray("UTC");
    const QString zonaTexto = QString::fromLatin1(zona);
    UDateFormat *f = udat_open(UDAT_PATTERN, UDAT_PATTERN, loc.constData(), reinterpret_cast<const UChar *>(zonaTexto.utf16()),
                               int32_t(zonaTexto.size()), patron, largo, &e);
    if (U_FAILURE(e))
        return locale.toString(fecha, QLocale::LongFormat);
    UChar salida[256];
    const int32_t n = udat_format(f, UDate(fecha.toMSecsSinceEpoch()), salida, 256, nullptr, &e);
    udat_close(f);
    return U_FAILURE(e) ? QString() : desdeUChar(salida, n);
}

namespace {
QString relativa(const QDateTime &fecha, const QDateTime &ahora, const QLocale &locale, bool nombrada);
}

QString taFechaRelativaNumerica(const QDateTime &fecha, const QDateTime &ahora, const QLocale &locale)
{
    return relativa(fecha, ahora, locale, false);
}

QString taFechaRelativaNombrada(const QDateTime &fecha, const QDateTime &ahora, const QLocale &locale)
{
    return relativa(fecha, ahora, locale, true);
}

namespace {
QString relativa(const QDateTime &fecha, const QDateTime &ahora, const QLocale &locale, bool nombrada)
{
    if (!fecha.isValid() || !ahora.isValid())
        return {};
    // Negative: in the past. The largest unit in which the distance is at least one whole unit.
    // A time less than a minute ahead is the server's clock a little before ours: it reads as past.
    qint64 s = ahora.secsTo(fecha);
    if (s >= 0 && s < 60)
        s = -s;
    const qint64 a = std::llabs(s);
    struct Unidad {
        qint64 segundos;
        URelativeDateTimeUnit unidad;
    };
    static const Unidad unidades[] = {
        {365LL * 86400, UDAT_REL_UNIT_YEAR}, {30LL * 86400, UDAT_REL_UNIT_MONTH}, {7LL * 86400, UDAT_REL_UNIT_WEEK},
        {86400, UDAT_REL_UNIT_DAY},          {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE},
    };
    qint64 cuantos = a;
    URelativeDateTimeUnit unidad = UDAT_REL_UNIT_SECOND;
    for (const Unidad &u : unidades)
        if (a >= u.segundos) {
            cuantos = a / u.segundos;
            unidad = u.unidad;
            break;
        }
    // Named days count calendar days: a date three days on reads "dentro de 3 días" at any hour,
    // tomorrow morning "mañana".
    const qint64 dias = ahora.toLocalTime().date().daysTo(fecha.toLocalTime().date());
    if (nombrada && dias != 0) {
        const qint64 d = std::llabs(dias);
        s = dias;
        if (d >= 365) {
            cuantos = d / 365;
            unidad = UDAT_REL_UNIT_YEAR;
        } else if (d >= 30) {
            cuantos = d / 30;
            unidad = UDAT_REL_UNIT_MONTH;
        } else if (d >= 7) {
            cuantos = d / 7;
            unidad = UDAT_REL_UNIT_WEEK;
        } else {
            cuantos = d;
            unidad = UDAT_REL_UNIT_DAY;
        }
    }
    // Under a minute either way is the locale's "now" ("ahora"), as the records' timelines say it:
    // a count of seconds ("hace 0 segundos") reads as a fault beside rows counted in minutes.
    const bool ahoraMismo = unidad == UDAT_REL_UNIT_SECOND && (!nombrada || dias == 0);
    const QByteArray loc = nombreIcu(locale);
    UErrorCode e = U_ZERO_ERROR;
    URelativeDateTimeFormatter *f =
        ureldatefmt_open(loc.constData(), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, &e);
    if (U_FAILURE(e))
        return {};
    UChar salida[128];
    const double valor = s <= 0 ? -double(cuantos) : double(cuantos);
    const int32_t n = ahoraMismo ? ureldatefmt_format(f, 0, UDAT_REL_UNIT_SECOND, salida, 128, &e)
                      : nombrada ? ureldatefmt_format(f, valor, unidad, salida, 128, &e)
                                 : ureldatefmt_formatNumeric(f, valor, unidad, salida, 128, &e);
    ureldatefmt_close(f);
    return U_FAILURE(e) ? QString() : desdeUChar(salida, n);
}
} // namespace
