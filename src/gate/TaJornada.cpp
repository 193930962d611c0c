/*
 * Reads workday maps into schedules, words them for display and works out when today's workday
 * ends. A member's map goes through the same parser as a company's, so a person can come out with
 * shift details but no schedule. One process-wide state holds the user's own workday and the
 * company's schedule. Each has its own setter, and the choice between them is made anew at each
 * aplicable call, so the setters may run in either order.
 */
#include "gate/TaJornada.h"

#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include <QTimeZone>

#include <algorithm>
#include <set>

using namespace LectorCampos;

namespace {

const char *const kDias[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};

// tengo stands apart from mia because a user's workday may lack a readable schedule. In that case
// the applicable schedule is none, not the company's.
struct Actual {
    bool tengo = false;
    std::optional<TaJornadaEmpresa> mia;
    std::optional<TaJornadaEmpresa> empresa;
};

Actual &actual()
{
    static Actual a;
    return a;
}

} // namespace

std::optional<TaJornadaEmpresa> TaJornadaEmpresa::desde(const db::Value *v)
{
    if (!v || !v->isMap())
        return std::nullopt;
    TaJornadaEmpresa j;
    j.fin = texto(v->get("fin")).value_or(QString());
    if (j.fin.isEmpty())
        return std::nullopt;
    j.inicio = texto(v->get("inicio")).value_or(QString());
    // Entries that are not integers, or do not fit an int, are skipped. The 1 to 7 range is not
    // checked here; textoDias filters it when wording the days.
    if (const db::Value *dias = v->get("dias"); dias && dias->isArray())
        for (const db::Value &d : dias->arrayValue())
            if (auto n = entero(&d); n && *n >= INT_MIN && *n <= INT_MAX)
                j.dias.append(int(*n));
    return j;
}

db::Value TaJornadaEmpresa::aMapa() const
{
    db::Array dias;
    for (int d : this->dias)
        dias.push_back(db::Value(std::int64_t(d)));
    return db::Value::map({{"inicio", inicio.toStdString()}, {"fin", fin.toStdString()}, {"dias", db::Value(std::move(dias))}});
}

QString TaJornadaEmpresa::textoDias() const
{
    // The set both sorts and drops duplicates: {5, 1, 1, 9} becomes {1, 5}, worded "lun y vie".
    std::set<int> unicos;
    for (int d : dias)
        if (d >= 1 && d <= 7)
            unicos.insert(d);
    if (unicos.empty() || unicos.size() == 7)
        return QStringLiteral("todos los días");
    QStringList nombres;
    for (int d : unicos)
        nombres.append(QString::fromUtf8(kDias[d - 1]));
    // The days are distinct and sorted, so they are consecutive exactly when last minus first
    // equals the count minus one. Days 1 to 5 give 4 == 4, hence "lun a vie"; {1, 3, 5} gives 4
    // against 2 and is listed.
    const int primero = *unicos.begin(), ultimo = *unicos.rbegin();
    if (unicos.size() >= 3 && ultimo - primero == int(unicos.size()) - 1)
        return nombres.first() + QStringLiteral(" a ") + nombres.last();
    if (nombres.size() == 1)
        return nombres.first();
    const QString ultimoNombre = nombres.takeLast();
    return nombres.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimoNombre;
}

std::optional<QDateTime> TaJornadaEmpresa::finHoy(const QDateTime &ahora) const
{
    // Qt counts Monday as 1 and Sunday as 7, the same numbering as dias.
    if (!dias.contains(ahora.date().dayOfWeek()))
        return std::nullopt;
    QList<int> numeros;
    for (const QString &parte : fin.split(u':', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = parte.toInt(&ok, 10);
        if (ok)
            numeros.append(n);
    }
    // "17:00" yields {17, 0}, while "17" and "17:00:00" yield one and three numbers and give no
    // end.
    if (numeros.size() != 2)
        return std::nullopt;
    const int h = numeros[0], m = numeros[1];
    if (h < 0 || m < 0 || h >= 24 || m >= 60)
        return std::nullopt;
    // The end is built in the time zone of ahora, so both describe the same local day. An end
    // equal to ahora counts as already past.
    const QDateTime finDia(ahora.date(), QTime(h, m, 0), ahora.timeZone());
    if (!finDia.isValid() || finDia <= ahora)
        return std::nullopt;
    return finDia;
}

std::optional<TaJornadaPersona> TaJornadaPersona::deFicha(const db::Value &campos)
{
    const db::Value *j = campos.get("jornada");
    if (!j || !j->isMap())
        return std::nullopt;
    TaJornadaPersona p;
    p.horario = TaJornadaEmpresa::desde(j);
    const auto t = [j](const char *clave) { return TaIdentidad::sinBlancosDeBorde(texto(j->get(clave)).value_or(QString())); };
    p.turnoId = t("turnoId");
    p.turnoNombre = t("turnoNombre");
    p.sucursal = t("sucursal");
    p.origen = t("origen");
    return p;
}

std::optional<QString> TaJornadaPersona::resumen() const
{
    QStringList partes;
    if (!turnoNombre.isEmpty())
        partes.append(turnoNombre);
    if (horario) {
        const QString inicio = TaIdentidad::sinBlancosDeBorde(horario->inicio);
        partes.append((inicio.isEmpty() ? QStringLiteral("hasta las ") : inicio + QStringLiteral(" a ")) + horario->fin);
        partes.append(horario->textoDias());
    }
    if (partes.isEmpty())
        return std::nullopt;
    return partes.join(QStringLiteral(" · "));
}

bool TaJornadaActual::tengoJornada() { return actual().tengo; }
const std::optional<TaJornadaEmpresa> &TaJornadaActual::miJornada() { return actual().mia; }
const std::optional<TaJornadaEmpresa> &TaJornadaActual::jornada() { return actual().empresa; }
void TaJornadaActual::fijarJornada(std::optional<TaJornadaEmpresa> j) { actual().empresa = std::move(j); }

void TaJornadaActual::aplicar(const std::optional<TaJornadaPersona> &persona)
{
    actual().tengo = persona.has_value();
    // Without a person both fields are cleared, so an earlier user's schedule does not linger.
    actual().mia = persona ? persona->horario : std::nullopt;
}

std::optional<TaJornadaEmpresa> TaJornadaActual::aplicable()
{
    return actual().tengo ? actual().mia : actual().empresa;
}
