/*
 * Converts reminders between their stored maps and plain values, and words them in Spanish for the
 * screen. Reading goes from lista through deMapa, which drops anything that is not a map of a
 * known kind; writing goes from mapaRecordatoriosEmp through aMapa, which stores just the keys its
 * kind uses, so values left in other fields do not survive a round trip. The string in tipo picks
 * the branch at each stage. A new kind therefore has to enter esTipo, or reading drops it, and
 * also the chains of aMapa and texto, or it is stored and worded as "antes".
 */
#include "company/memoria/RecordatorioEmp.h"

#include "model/LectorCampos.h"
#include "platform/db/Value.h"

#include <QLocale>
#include <QTime>
#include <QUuid>

#include <algorithm>

namespace {

bool esTipo(const QString &t)
{
    return t == u"antes" || t == u"antesDia" || t == u"diario" || t == u"semanal" || t == u"mensual";
}

QString conPlural(qint64 n, const char *singular, const char *plural)
{
    return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? singular : plural);
}

} // namespace

std::optional<RecordatorioEmp> RecordatorioEmp::deMapa(const db::Value &m)
{
    if (!m.isMap())
        return std::nullopt;
    const QString tipo = LectorCampos::texto(m.get("tipo")).value_or(QString());
    if (!esTipo(tipo))
        return std::nullopt;
    RecordatorioEmp r;
    // The id takes part in the defaulted equality, so two readings of one map through deMapa alone
    // compare unequal; lista replaces the id for that reason.
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    r.tipo = tipo;
    const auto entero = [&m](const char *k, qint64 porOmision) {
        return LectorCampos::entero(m.get(k)).value_or(porOmision);
    };
    // A stored string is not checked here for being a time of day; horaTexto copes with one that
    // is not.
    const auto hora = [&m] {
        const db::Value *v = m.get("hora");
        return v && v->isString() ? LectorCampos::qtexto(v->stringValue()) : QStringLiteral("09:00");
    };
    if (tipo == u"antes") {
        r.minutos = entero("minutos", 5);
    } else if (tipo == u"antesDia") {
        r.dias = entero("dias", 1);
        r.hora = hora();
    } else if (tipo == u"diario") {
        r.hora = hora();
    } else {
        // Weekly and monthly reminders share dia, and its range is not checked here:
        // nombreDiaSemana clamps the weekday, while texto prints the day of the month as stored.
        r.dia = entero("dia", 1);
        r.hora = hora();
    }
    return r;
}

QList<RecordatorioEmp> RecordatorioEmp::lista(const db::Value *v, const QString &prefijoId)
{
    QList<RecordatorioEmp> r;
    if (!v || !v->isArray())
        return r;
    const db::Array &a = v->arrayValue();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::optional<RecordatorioEmp> x = deMapa(a[i])) {
            // The index counts stored elements, not accepted ones: if the second of three has an
            // unknown kind, the ids end in _rec0 and _rec2.
            x->id = prefijoId + QStringLiteral("_rec") + QString::number(i);
            r.append(std::move(*x));
        }
    return r;
}

db::Value RecordatorioEmp::aMapa() const
{
    const std::string h = hora.toStdString();
    const auto n = [](qint64 x) { return db::Value(static_cast<long long>(x)); };
    if (tipo == u"diario")
        return db::Value::map({{"tipo", "diario"}, {"hora", h}});
    if (tipo == u"semanal")
        return db::Value::map({{"tipo", "semanal"}, {"dia", n(dia)}, {"hora", h}});
    if (tipo == u"mensual")
        return db::Value::map({{"tipo", "mensual"}, {"dia", n(dia)}, {"hora", h}});
    if (tipo == u"antesDia")
        return db::Value::map({{"tipo", "antesDia"}, {"dias", n(dias)}, {"hora", h}});
    return db::Value::map({{"tipo", "antes"}, {"minutos", n(minutos)}});
}

QString RecordatorioEmp::horaTexto() const
{
    // Empty parts are skipped, so "9:30:" still counts as two, while "09:30:00" gives three and is
    // returned unchanged.
    const QStringList partes = hora.split(u':', Qt::SkipEmptyParts);
    if (partes.size() != 2)
        return hora;
    bool okH = false, okM = false;
    const int h = partes.at(0).toInt(&okH, 10);
    const int m = partes.at(1).toInt(&okM, 10);
    const QTime t(h, m);
    // The flags are needed besides isValid because a failed toInt gives 0: "ab:30" would otherwise
    // pass as 00:30. "25:00" parses but fails isValid.
    if (!okH || !okM || !t.isValid())
        return hora;
    return QLocale().toString(t, QLocale::ShortFormat);
}

QString RecordatorioEmp::nombreDiaSemana() const
{
    // Qt numbers the days 1 Monday … 7 Sunday, as the stored "dia" does.
    const int d = int(std::clamp<qint64>(dia, 1, 7));
    // Qt gives an empty name for a day outside 1 to 7; after the clamp a stored 0 reads as Monday
    // and a 9 as Sunday.
    const QString nombre = QLocale().standaloneDayName(d, QLocale::LongFormat);
    return nombre.isEmpty() ? QStringLiteral("semana") : nombre;
}

QString RecordatorioEmp::texto() const
{
    if (tipo == u"diario")
        return QStringLiteral("Cada día a las ") + horaTexto();
    if (tipo == u"semanal")
        return QStringLiteral("Cada ") + nombreDiaSemana() + QStringLiteral(" a las ") + horaTexto();
    if (tipo == u"mensual")
        return QStringLiteral("Cada mes el día ") + QString::number(dia) + QStringLiteral(" a las ") + horaTexto();
    if (tipo == u"antesDia") {
        if (dias == 0)
            return QStringLiteral("El mismo día a las ") + horaTexto();
        return QString::number(dias) + QStringLiteral(" día") + (dias == 1 ? QString() : QStringLiteral("s"))
               + QStringLiteral(" antes, a las ") + horaTexto();
    }
    // Hours and minutes with full unit names, zero units left out (a huge count stays in hours).
    const qint64 total = std::max<qint64>(minutos, 0);
    // 90 gives 1 and 30, "1 hora, 30 minutos antes"; 1500 gives 25 and 0, "25 horas antes".
    const qint64 h = total / 60, m = total % 60;
    QStringList partes;
    if (h > 0)
        partes.append(conPlural(h, "hora", "horas"));
    // With no hours the minutes stay even at zero, so 0 or a negative count reads "0 minutos
    // antes" instead of a bare " antes".
    if (m > 0 || h == 0)
        partes.append(conPlural(m, "minuto", "minutos"));
    return partes.join(QStringLiteral(", ")) + QStringLiteral(" antes");
}

QString RecordatorioEmp::icono() const
{
    if (tipo == u"diario" || tipo == u"semanal" || tipo == u"mensual")
        return QStringLiteral("repeat");
    if (tipo == u"antesDia")
        return QStringLiteral("calendar.badge.clock");
    return QStringLiteral("bell.badge");
}

db::Value mapaRecordatoriosEmp(const QList<RecordatorioEmp> &recordatorios)
{
    db::Array a;
    for (const RecordatorioEmp &r : recordatorios)
        a.push_back(r.aMapa());
    return db::Value(std::move(a));
}
