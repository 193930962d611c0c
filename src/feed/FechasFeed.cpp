/*
 * Converts instants to local calendar days and formats those as text keys, so one instant can give
 * different keys in different time zones. An invalid date gives a fixed fallback key instead of
 * empty text. Seniority is counted on the same local days.
 */
#include "feed/FechasFeed.h"

#include "model/chats/FuncionesComunes.h"

#include <QRegularExpression>

namespace {

// The conversion comes before the time is dropped: 2025-03-07 23:30 UTC is 2025-03-08 for a user
// at UTC+1.
QDate local(const QDateTime &fecha)
{
    return fecha.toLocalTime().date();
}

} // namespace

QString feedClaveDia(const QDateTime &fecha)
{
    const QDate d = local(fecha);
    if (!d.isValid())
        return QStringLiteral("2000-01-01");
    // Zero padding makes the keys of four-digit years sort as text in date order.
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

QString feedMMDD(const QDateTime &fecha)
{
    const QDate d = local(fecha);
    if (!d.isValid())
        return QStringLiteral("01-01");
    return QString::asprintf("%02d-%02d", d.month(), d.day());
}

QString feedMesClave(const QDateTime &fecha)
{
    const QDate d = local(fecha);
    if (!d.isValid())
        return QStringLiteral("2000-01");
    return QString::asprintf("%04d-%02d", d.year(), d.month());
}

QString feedMesActual(const QDateTime &ahora, const QLocale &locale)
{
    // An invalid date has month 0, which has no name, so the result is empty.
    const QString mes = locale.standaloneMonthName(local(ahora).month(), QLocale::LongFormat);
    if (mes.isEmpty())
        return mes;
    return locale.toUpper(mes.left(1)) + locale.toLower(mes.mid(1));
}

std::optional<QDateTime> feedFechaISO(const QString &texto)
{
    const QStringList piezas = texto.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (piezas.size() != 3)
        return std::nullopt;
    // toInt alone tolerates spaces around a number; the pattern refuses a piece such as " 7".
    static const QRegularExpression entero(QStringLiteral("^[+-]?[0-9]+$"));
    int n[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = piezas[i].toInt(&ok);
        if (!ok || !entero.match(piezas[i]).hasMatch())
            return std::nullopt;
    }
    // Out-of-range months and days name no date.
    const QDate d(n[0], n[1], n[2]);
    if (!d.isValid())
        return std::nullopt;
    return d.startOfDay();
}

QString feedAntiguedad(const std::optional<QDateTime> &ingreso, const QDateTime &ahora)
{
    if (!ingreso || !ingreso->isValid() || *ingreso > ahora)
        return {};
    const QDate desde = local(*ingreso);
    const QDate hasta = local(ahora);
    // Whole months only: from 2023-01-20 to 2025-04-15 the difference is 27, less one because day
    // 15 comes before day 20. The 26 left are 2 years and 2 months.
    int meses = (hasta.year() - desde.year()) * 12 + (hasta.month() - desde.month());
    if (hasta.day() < desde.day())
        --meses;
    if (meses < 1)
        return QStringLiteral("Recién ingresó");
    if (meses < 12)
        return taConteo(meses, QStringLiteral("mes"), QStringLiteral("meses"));
    const int anos = meses / 12;
    const int resto = meses % 12;
    QString t = taConteo(anos, QStringLiteral("año"), QStringLiteral("años"));
    if (resto > 0)
        t += QStringLiteral(" y ") + taConteo(resto, QStringLiteral("mes"), QStringLiteral("meses"));
    return t + QStringLiteral(" en la empresa");
}
