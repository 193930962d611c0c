#include "model/chats/FechasChat.h"
#include "platform/base/ZonaLocal.h"

#include <QRegularExpression>

namespace {

// Whole calendar days from the date's day to today, in local time; none when
// either date is unusable.
std::optional<qint64> diasAtras(const QDateTime &fecha, const Reloj &reloj)
{
    const QDate dia = taDiaLocal(fecha);
    const QDate hoy = taDiaLocal(reloj.ahora());
    if (!dia.isValid() || !hoy.isValid())
        return std::nullopt;
    return dia.daysTo(hoy);
}

// The locale's short date with a two-digit year: numeric day, month, year in
// the locale's own order and separators.
QString formatoCorto(const QLocale &locale)
{
    QString f = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression anio(QStringLiteral("y+"));
    f.replace(anio, QStringLiteral("yy"));
    return f;
}

// The locale's long date without its year and with the abbreviated weekday:
// "dddd, d 'de' MMMM 'de' y" -> "ddd, d 'de' MMMM".
QString formatoSeparador(const QLocale &locale)
{
    QString f = locale.dateFormat(QLocale::LongFormat);
    // The year and what joins it to the rest: a comma, spaces or a quoted word.
    static const QRegularExpression anioAlFinal(QStringLiteral("[\\s,.]*(?:'[^']*'\\s*)?y+[\\s.]*$"));
    static const QRegularExpression anioAlPrincipio(QStringLiteral("^y+(?:'[^']*')?[\\s,./-]*"));
    f.remove(anioAlFinal);
    f.remove(anioAlPrincipio);
    static const QRegularExpression diaLargo(QStringLiteral("d{4}"));
    f.replace(diaLargo, QStringLiteral("ddd"));
    if (!f.contains(QLatin1String("ddd")))
        f.prepend(QStringLiteral("ddd, "));
    return f;
}

} // namespace

QString primeraMayus(const QString &texto, const QLocale &locale)
{
    if (texto.isEmpty())
        return texto;
    const qsizetype n = (texto.at(0).isHighSurrogate() && texto.size() > 1) ? 2 : 1;
    return locale.toUpper(texto.left(n)) + texto.mid(n);
}

QString fmtHoraMensaje(const QDateTime &fecha, const QLocale &locale)
{
    if (!fecha.isValid())
        return {};
    return locale.toString(taLocal(fecha).time(), QLocale::ShortFormat);
}

QString fmtHoraLista(const std::optional<QDateTime> &fecha, const Reloj &reloj, const QLocale &locale)
{
    if (!fecha || !fecha->isValid())
        return {};
    const QDateTime local = taLocal(*fecha);
    const std::optional<qint64> dias = diasAtras(local, reloj);
    if (dias && *dias == 0)
        return fmtHoraMensaje(local, locale);
    if (dias && *dias == 1)
        return QStringLiteral("Ayer");
    if (dias && *dias >= 2 && *dias <= 6)
        return locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat);
    return locale.toString(local.date(), formatoCorto(locale));
}

QString fmtDiaSeparador(const std::optional<QDateTime> &fecha, const Reloj &reloj, const QLocale &locale)
{
    if (!fecha || !fecha->isValid())
        return {};
    const QDateTime local = taLocal(*fecha);
    const std::optional<qint64> dias = diasAtras(local, reloj);
    if (dias && *dias == 0)
        return QStringLiteral("Hoy");
    if (dias && *dias == 1)
        return QStringLiteral("Ayer");
    if (dias && *dias >= 2 && *dias <= 6)
        return primeraMayus(locale.dayName(local.date().dayOfWeek(), QLocale::LongFormat), locale);
    return primeraMayus(locale.toString(local.date(), formatoSeparador(locale)), locale);
}
