/*
 * Builds the shift choices of a position sheet, decides what saving writes, and maps inbox scopes
 * to texts and back. The result of aEscribir has three meanings: no value leaves the member's
 * shift alone, an empty string clears it, and other text sets it. The scope functions are
 * independent of the shift ones.
 */
#include "company/catalogo/SelectorTurnoPuesto.h"

#include "model/personas/TaIdentidad.h"

namespace {

const QString kSep = QStringLiteral(" \u00B7 ");

} // namespace

namespace SelectorTurnoPuesto {

QList<TurnoEmp> opciones(const CatalogosEmpresa &catalogos, const QString &sucursal)
{
    const QString s = TaIdentidad::sinBlancosDeBorde(sucursal);
    if (s.isEmpty() || catalogos.cuantosTurnos(s) < 2)
        return {};
    return catalogos.turnos(s);
}

QString texto(const TurnoEmp &t)
{
    const QString nombre = t.nombre.isEmpty() ? QStringLiteral("Turno 1") : t.nombre;
    // An empty end alone means the shift has no hours of its own, even when a start is stored.
    if (t.fin.isEmpty())
        return nombre + kSep + QStringLiteral("horario de la empresa");
    const QString inicio = TaIdentidad::sinBlancosDeBorde(t.inicio);
    const QString horas = inicio.isEmpty() ? QStringLiteral("hasta las ") + t.fin : inicio + QStringLiteral(" a ") + t.fin;
    // Filled with the days only, to borrow the wording of textoDias.
    TaJornadaEmpresa j;
    j.dias = t.dias;
    return nombre + kSep + horas + kSep + j.textoDias();
}

std::optional<QString> aEscribir(const std::optional<QString> &tocado, bool puestoCambia, const TurnoActualPersona &actual)
{
    if (tocado)
        return tocado;
    if (!puestoCambia)
        return std::nullopt;
    // An empty elegido proves there is nothing to clear only if it was read; unread, it falls
    // through to the clearing write.
    if (actual.leido && actual.elegido.isEmpty())
        return std::nullopt;
    return QString();
}

} // namespace SelectorTurnoPuesto

namespace AlcancesSolicitud {

const QList<AlcanceSolicitud> &todos()
{
    // desdeTexto searches this list, so a scope left out of it could not be read back from its
    // text.
    static const QList<AlcanceSolicitud> t{AlcanceSolicitud::solicitadas, AlcanceSolicitud::recibidas,
                                           AlcanceSolicitud::observadas, AlcanceSolicitud::delegadas,
                                           AlcanceSolicitud::delEquipo};
    return t;
}

QString texto(AlcanceSolicitud a)
{
    switch (a) {
    case AlcanceSolicitud::solicitadas: return QStringLiteral("Solicitadas");
    case AlcanceSolicitud::recibidas: return QStringLiteral("Recibidas");
    case AlcanceSolicitud::observadas: return QStringLiteral("Observadas");
    case AlcanceSolicitud::delegadas: return QStringLiteral("Delegadas");
    case AlcanceSolicitud::delEquipo: return QStringLiteral("Del equipo");
    }
    return {};
}

std::optional<AlcanceSolicitud> desdeTexto(const QString &t)
{
    for (AlcanceSolicitud a : todos())
        if (texto(a) == t)
            return a;
    return std::nullopt;
}

} // namespace AlcancesSolicitud
