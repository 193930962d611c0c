#include "theme/texto/TaFechaRelativa.h"
#include "platform/base/ZonaLocal.h"

namespace {

const char *const kDias[] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
const char *const kMeses[] = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};

// The weekday's name with a capital: "Jueves".
QString taDiaSemana(const QDate &dia)
{
    // Qt counts Monday as 1 and Sunday as 7; the list starts on Sunday.
    const QString nombre = QString::fromUtf8(kDias[dia.dayOfWeek() % 7]);
    return nombre.left(1).toUpper() + nombre.mid(1);
}

} // namespace

QString taFechaRelativa(const QDateTime &fecha, bool conHora, const Reloj &reloj, const QLocale &locale)
{
    const QDateTime local = taLocal(fecha);
    const QDate hoy = taDiaLocal(reloj.ahora());
    const QDate dia = local.date();
    // A date with no day to count from reads as today, without a made-up time.
    if (!dia.isValid() || !hoy.isValid())
        return QStringLiteral("Hoy");
    const qint64 d = dia.daysTo(hoy);
    // The locale's short time, as a message's time in the chats.
    const QString hora = locale.toString(local.time(), QLocale::ShortFormat);

    if (d == 0)
        return conHora ? QStringLiteral("Hoy a las ") + hora : QStringLiteral("Hoy");
    if (d == 1)
        return conHora ? QStringLiteral("Ayer a las ") + hora : QStringLiteral("Ayer");
    if (d >= 2 && d <= 6)
        return conHora ? taDiaSemana(dia) + QStringLiteral(" a las ") + hora : taDiaSemana(dia);

    QString texto = QString::number(dia.day()) + QLatin1Char(' ') + QLatin1String(kMeses[dia.month() - 1]);
    if (dia.year() != hoy.year())
        return texto + QLatin1Char(' ') + QString::number(dia.year());
    if (conHora)
        texto += QStringLiteral(" · ") + hora;
    return texto;
}
