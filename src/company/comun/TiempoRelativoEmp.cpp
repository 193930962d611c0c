/*
 * Puts the distance between two times into Spanish words by trying units from the smallest up and
 * returning at the first that fits. Each step relies on the ones before it having ruled out
 * shorter distances, so their order matters. The direction is settled once, and later steps work
 * on absolute amounts.
 */
#include "company/comun/TiempoRelativoEmp.h"

namespace {

QString unidades(qint64 n, const char *una, const char *varias)
{
    return n == 1 ? QStringLiteral("1 %1").arg(QString::fromUtf8(una))
                  : QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(varias));
}

QString dicho(qint64 n, bool pasado, const char *una, const char *varias)
{
    return (pasado ? QStringLiteral("hace ") : QStringLiteral("dentro de ")) + unidades(n, una, varias);
}

} // namespace

QString tiempoRelativoEmp(const QDateTime &fecha, const QDateTime &ahora)
{
    // Positive when `fecha` is behind `ahora`. If either is invalid `secsTo` gives 0, which reads
    // as "ahora".
    const qint64 s = fecha.secsTo(ahora);
    const bool pasado = s >= 0;
    const qint64 a = pasado ? s : -s;
    if (a < 60)
        return QStringLiteral("ahora");
    if (a < 3600)
        return dicho(a / 60, pasado, "minuto", "minutos");
    const QDate d0 = fecha.toLocalTime().date();
    const QDate d1 = ahora.toLocalTime().date();
    const qint64 dias = pasado ? d0.daysTo(d1) : d1.daysTo(d0);
    // Hours are said only within one local date: 23:00 seen at 01:00 is "ayer", though two hours
    // apart.
    if (dias == 0)
        return dicho(a / 3600, pasado, "hora", "horas");
    if (dias == 1)
        return pasado ? QStringLiteral("ayer") : QStringLiteral("mañana");
    if (dias < 7)
        return dicho(dias, pasado, "día", "días");
    const QDate antes = pasado ? d0 : d1;
    const QDate despues = pasado ? d1 : d0;
    int meses = (despues.year() - antes.year()) * 12 + despues.month() - antes.month();
    // A month counts once its day is reached: 31 January to 1 March is 2 by month numbers, but 1
    // here.
    if (despues.day() < antes.day())
        --meses;
    if (meses < 1) {
        const qint64 semanas = dias / 7;
        if (semanas == 1)
            return pasado ? QStringLiteral("la semana pasada") : QStringLiteral("la próxima semana");
        return dicho(semanas, pasado, "semana", "semanas");
    }
    if (meses < 12) {
        if (meses == 1)
            return pasado ? QStringLiteral("el mes pasado") : QStringLiteral("el próximo mes");
        return dicho(meses, pasado, "mes", "meses");
    }
    const int anios = meses / 12;
    if (anios == 1)
        return pasado ? QStringLiteral("el año pasado") : QStringLiteral("el próximo año");
    return dicho(anios, pasado, "año", "años");
}
