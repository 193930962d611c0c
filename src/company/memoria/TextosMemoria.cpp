/*
 * Turns a register record, a filter or a set of people into the Spanish text, symbol and colour to
 * show. The functions keep no state, and those that depend on the date or time take it as an
 * argument, so a caller can give a whole list the same moment. colorFila goes through
 * estadoMostrado to colorEstadoCompromiso, so a commitment's colour follows the state shown and
 * not the stored one.
 */
#include "company/memoria/TextosMemoria.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/OrdenesEmpresa.h"
#include "theme/texto/TaFechaIcu.h"

#include <algorithm>

namespace TextosMemoria {

namespace {
// TaColor takes the dark colour first, while the calls here write the light one first. The swap
// happens in this one place.
TaColor par(quint32 claro, quint32 oscuro) { return TaColor(taQColor(oscuro), taQColor(claro)); }
} // namespace

TaColor colorEstadoCompromiso(const QString &estado)
{
    // The match is exact, case included: "cumplido" would fall through to the last line and come
    // out orange.
    if (estado == QLatin1String("Cumplido"))
        return par(0xFF34C759, 0xFF30D158);
    if (estado == QLatin1String("Cancelado"))
        return par(0xFF8E8E93, 0xFF98989D);
    if (estado == QLatin1String("Vencido"))
        return par(0xFFFF383C, 0xFFFF4245);
    // An empty or unknown state ends here too. colorTipo repeats this pair for a commitment, so
    // changing one alone makes the two oranges differ.
    return par(0xFFFF8D28, 0xFFFF9230);
}

TaColor colorTipo(RegistroMemoria::Tipo tipo)
{
    return tipo == RegistroMemoria::Tipo::decision ? par(0xFFCB30E0, 0xFFDB34F2) : par(0xFFFF8D28, 0xFFFF9230);
}

QString estadoMostrado(const RegistroMemoria &r, const QDate &hoy)
{
    return r.vencido(hoy) ? QStringLiteral("Vencido") : r.estado;
}

QString iconoFila(const RegistroMemoria &r)
{
    // Tested before the kind, so the seal wins over the flag or the hand.
    if (r.estado == QLatin1String("Cumplido"))
        return QStringLiteral("checkmark.seal.fill");
    return r.tipo == RegistroMemoria::Tipo::decision ? QStringLiteral("flag.fill") : QStringLiteral("hand.raised.fill");
}

TaColor colorFila(const RegistroMemoria &r, const QDate &hoy)
{
    // A decision keeps its kind's colour whatever its state; `hoy` matters for commitments alone.
    if (r.tipo == RegistroMemoria::Tipo::decision)
        return colorTipo(r.tipo);
    return colorEstadoCompromiso(estadoMostrado(r, hoy));
}

QString subtituloFila(const RegistroMemoria &r, const QString &nombreResponsable, const QString &rol, const QDateTime &ahora)
{
    // Empty parts are left out before joining, so no separator is left dangling: "Ana", no date
    // and "Observador" give "Ana · Observador".
    QStringList partes;
    if (!nombreResponsable.isEmpty())
        partes.append(nombreResponsable);
    if (r.ts)
        partes.append(taFechaRelativaNumerica(*r.ts, ahora));
    if (!rol.isEmpty())
        partes.append(rol);
    return partes.join(QStringLiteral(" \u00b7 "));
}

QString textoVence(const QDateTime &vence, const QDateTime &ahora) { return taFechaRelativaNombrada(vence, ahora); }

Vacio vacio(RegistroMemoria::Tipo tipo, OrdenesEmp::FiltroRolMemoria rol, bool filtrado)
{
    using R = OrdenesEmp::FiltroRolMemoria;
    const bool c = tipo == RegistroMemoria::Tipo::compromiso;
    // The filter goes first: with one active, an empty list doesn't prove that the register is
    // empty, so neither the role texts nor the "Usa +" hints would hold.
    if (filtrado)
        return {QStringLiteral("Sin resultados"), QStringLiteral("magnifyingglass"), QStringLiteral("Nada coincide con el filtro actual."), {}};
    const QString ver = c ? QStringLiteral("Ver todos") : QStringLiteral("Ver todas");
    switch (rol) {
    case R::mios:
        return {c ? QStringLiteral("No tienes compromisos a tu cargo") : QStringLiteral("No has tomado ninguna decisión"),
                QStringLiteral("person"), {}, ver};
    case R::observando:
        return {c ? QStringLiteral("No observas ningún compromiso") : QStringLiteral("No observas ninguna decisión"),
                QStringLiteral("eye"), {}, ver};
    case R::todos: break;
    }
    if (c)
        return {QStringLiteral("Sin compromisos aún"), QStringLiteral("hand.raised.fill"),
                QStringLiteral("Usa + para registrar un compromiso. Aquí vive lo que el equipo se comprometió a hacer."), {}};
    return {QStringLiteral("Sin decisiones aún"), QStringLiteral("flag.fill"),
            QStringLiteral("Usa + para registrar una decisión y por qué se tomó."), {}};
}

QString etiquetaPersonas(const QSet<QString> &uids, const QList<MiembroDirectorioEmp> &equipo, const QString &vacio)
{
    if (uids.isEmpty())
        return vacio;
    if (uids.size() == 1) {
        const QString &uid = *uids.begin();
        for (const MiembroDirectorioEmp &m : equipo)
            if (m.id == uid)
                return m.nombre;
        // The one person isn't in `equipo`, so there is no name to show and the count stands in
        // for it.
        return QStringLiteral("1 persona");
    }
    return QString::number(uids.size()) + QStringLiteral(" personas");
}

QStringList ordenados(const QSet<QString> &uids)
{
    // QSet has no defined iteration order; sorting makes equal sets give equal lists.
    QStringList r(uids.begin(), uids.end());
    std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) { return OrdenesEmp::plano(a, b) < 0; });
    return r;
}

bool tituloValido(const QString &titulo)
{
    // A tab is a control character and not a Separator_Space, hence its own test. " \t" and the
    // empty string give false, while "\n" gives true; a no-break space counts as blank.
    for (const QChar c : titulo)
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            return true;
    return false;
}

QString soloResponsable(const QString &nombreResponsable)
{
    if (nombreResponsable.isEmpty())
        return QStringLiteral("Solo su responsable puede cerrarlo o reabrirlo.");
    return QStringLiteral("Solo ") + nombreResponsable + QStringLiteral(" puede marcarlo como cumplido.");
}

// The skeleton names the fields wanted, and the locale decides their order and punctuation. In
// fechaHora, "j" stands for the locale's own 12 or 24 hour form.
QString fechaDia(const QDateTime &fecha) { return taFechaConEsqueleto(fecha, QStringLiteral("dMMMMy")); }
QString fechaHora(const QDateTime &fecha) { return taFechaConEsqueleto(fecha, QStringLiteral("dMMMMyjm")); }

} // namespace TextosMemoria
