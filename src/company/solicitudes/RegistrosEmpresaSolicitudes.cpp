// The company's internal requests: the record with its history and delegation chain, its states,
// its parties, and the catalogue of request types.
#include "company/comun/RegistrosEmpresa.h"

#include "model/LectorCampos.h"
#include "model/chats/Registros.h"
#include "model/personas/TaIdentidad.h"
#include "platform/db/Value.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

using namespace LectorCampos;

namespace {

// A list of maps, each through `leer(map, position)`; none at all when any element is not a map.
template <class T, class Leer>
QList<T> listaDeMapas(const db::Value *v, Leer leer)
{
    // The first pass looks at the whole array before anything is built, so a caller gets the full
    // list or none of it, never a part. The index given to `leer` is the element's place in the
    // stored array.
    QList<T> r;
    if (!v || !v->isArray())
        return r;
    const auto &l = v->arrayValue();
    for (const db::Value &m : l)
        if (!m.isMap())
            return {};
    r.reserve(qsizetype(l.size()));
    for (std::size_t i = 0; i < l.size(); ++i)
        r.append(leer(l[i], int(i)));
    return r;
}

// Takes an integer or a double with no fraction: 3.0 gives 3, while 2.5, NaN and anything outside
// the range of int give no value. The range is checked before the cast because converting a double
// that does not fit an int is undefined behaviour.
std::optional<int> entera(const db::Value *v)
{
    if (!v)
        return std::nullopt;
    if (v->isInteger() && v->integerValue() >= INT_MIN && v->integerValue() <= INT_MAX)
        return int(v->integerValue());
    if (v->isDouble()) {
        const double d = v->doubleValue();
        if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX)
            return int(d);
    }
    return std::nullopt;
}

} // namespace

// Reading does not fail as a whole: a field whose reader yields nothing takes a fallback. The
// fallbacks have effects elsewhere: "Otro" is the last type of the catalogue, and "Nueva" counts
// as open, so a request stored with no state shows as pending and can still be decided.
SolicitudEmpresa SolicitudEmpresa::mapear(const QString &id, const db::Value &d)
{
    SolicitudEmpresa r;
    r.id = id;
    r.tipo = texto(d.get(std::string_view("tipo"))).value_or(QStringLiteral("Otro"));
    r.titulo = texto(d.get(std::string_view("titulo"))).value_or(QStringLiteral("Sin título"));
    r.descripcion = textoOVacio(d, "descripcion");
    r.solicitante = TaIdentidad::nombrePublico(texto(d.get(std::string_view("solicitante"))));
    r.solicitanteUid = textoOVacio(d, "solicitanteUid");
    r.estado = texto(d.get(std::string_view("estado"))).value_or(QStringLiteral("Nueva"));
    r.prioridad = textoOVacio(d, "prioridad");
    r.aprobador = TaIdentidad::nombrePublico(texto(d.get(std::string_view("aprobador"))));
    r.aprobadorUid = textoOVacio(d, "aprobadorUid");
    r.dirigidaUid = textoOVacio(d, "dirigidaUid");
    r.destinatarios = listaTextos(d.get(std::string_view("destinatarios"))).value_or(QStringList());
    r.observadores = listaTextos(d.get(std::string_view("observadores"))).value_or(QStringList());
    r.motivo = textoOVacio(d, "motivo");
    r.chatId = textoOVacio(d, "chatId");
    // Dates, days, amount and extra text live in a nested map. When it is absent or is not a map,
    // these five fields stay as a newly built record has them.
    if (const db::Value *datos = d.get(std::string_view("datos")); datos && datos->isMap()) {
        r.fechaInicio = fecha(datos->get(std::string_view("fechaInicio")));
        r.fechaFin = fecha(datos->get(std::string_view("fechaFin")));
        r.dias = entera(datos->get(std::string_view("dias")));
        r.monto = doble(datos->get(std::string_view("monto")));
        r.extra = textoOVacio(*datos, "extra");
    }
    r.adjuntos = AdjuntoEmp::lista(d.get(std::string_view("adjuntos")), id);
    // Entries have no id of their own here, so one is made from their position: request "abc"
    // gives "abc_h0", "abc_h1". An entry inserted ahead of others would therefore shift the ids
    // that follow.
    r.historial = listaDeMapas<HistorialSolicitud>(d.get(std::string_view("historial")), [&](const db::Value &m, int i) {
        return HistorialSolicitud{id + QStringLiteral("_h%1").arg(i), textoOVacio(m, "estado"),
                                  TaIdentidad::nombrePublico(texto(m.get(std::string_view("porNombre")))), textoOVacio(m, "nota"),
                                  fecha(m.get(std::string_view("ts"))), textoOVacio(m, "porUid")};
    });
    // The "_c" mark keeps these ids apart from those of the history, which count from zero under
    // the same request id.
    r.cadena = listaDeMapas<EslabonSolicitud>(d.get(std::string_view("cadena")), [&](const db::Value &m, int i) {
        return EslabonSolicitud{id + QStringLiteral("_c%1").arg(i), textoOVacio(m, "de"), textoOVacio(m, "a"), textoOVacio(m, "nota"),
                                fecha(m.get(std::string_view("ts")))};
    });
    r.pasadasPor = listaTextos(d.get(std::string_view("pasadasPor"))).value_or(QStringList());
    r.ts = fecha(d.get(std::string_view("ts")));
    r.resueltaTs = fecha(d.get(std::string_view("resueltaTs")));
    r.completadaTs = fecha(d.get(std::string_view("completadaTs")));
    r.actualizadaTs = fecha(d.get(std::string_view("actualizadaTs")));
    return r;
}

// Folds the stored states into the few that are shown: "Aprobada", "Completada" and "Realizada"
// all become "Realizada". An unlisted state, such as "Rechazada", comes back unchanged. Buckets,
// colours, counts and sort ranks compare against these results, so a text changed here must change
// there too.
QString EstadoSolicitud::bonito(const QString &e)
{
    if (e == u"Nueva" || e == u"Pendiente")
        return QStringLiteral("Pendiente");
    if (e == u"En revisión")
        return QStringLiteral("En proceso");
    if (e == u"Aprobada" || e == u"Completada" || e == u"Realizada")
        return QStringLiteral("Realizada");
    return e;
}

// Sorts by the shown name, not the stored one: 0 is pending, 1 in process, 2 closed, whatever the
// outcome. "Completada" becomes "Realizada" and gives 2, "En revisión" gives 1, and a state with
// no match gives 0.
int EstadoSolicitud::cubeta(const QString &estado)
{
    const QString b = bonito(estado);
    if (b == u"Realizada" || b == u"Rechazada" || b == u"Cancelada")
        return 2;
    return b == u"En proceso" ? 1 : 0;
}

namespace {

// A shown state's colour and symbol; the last row is any other state (pending).
struct AspectoEstadoSolicitud {
    QStringView estado;
    // The function that makes the colour, not the colour itself: it is called when someone asks,
    // and the table can be constexpr without building a TaColor.
    TaColor (*color)();
    const char *icono;
};
// The row with the empty state must stay last, because aspecto() returns it when no other row
// matches.
constexpr AspectoEstadoSolicitud kAspectos[] = {
    {u"Realizada", TaColor::verde, "checkmark.seal.fill"},
    {u"Rechazada", TaColor::rojo, "xmark.octagon.fill"},
    {u"Cancelada", TaColor::gris, "minus.circle.fill"},
    {u"En proceso", TaColor::azul, "arrow.triangle.2.circlepath"},
    {{}, TaColor::naranja, "clock.fill"},
};

const AspectoEstadoSolicitud &aspecto(const QString &estado)
{
    const QString b = EstadoSolicitud::bonito(estado);
    const auto es = [&](const AspectoEstadoSolicitud &a) { return a.estado == b; };
    // The search stops one row short of the end. When nothing matches, find_if returns that
    // stopping point, which is the fallback row, so the dereference is valid for any state:
    // "Nueva" is shown as "Pendiente", matches no row and gets the orange clock.
    return *std::find_if(std::begin(kAspectos), std::end(kAspectos) - 1, es);
}

} // namespace

TaColor EstadoSolicitud::color(const QString &estado) { return aspecto(estado).color(); }

QString EstadoSolicitud::icono(const QString &estado) { return QString::fromLatin1(aspecto(estado).icono); }

// Compares the stored text, not the shown one: "En revisión" is open, but its shown name "En
// proceso" passed here would not be.
bool EstadoSolicitud::abierta(const QString &e)
{
    return e == u"Nueva" || e == u"Pendiente" || e == u"En revisión";
}

// The list wins, and the single `dirigidaUid` counts when the list is empty. With neither, the
// result is empty, which recibidaPor reads as a request addressed to nobody in particular.
QStringList SolicitudEmpresa::destinatariosEfectivos() const
{
    if (!destinatarios.isEmpty())
        return destinatarios;
    return dirigidaUid.isEmpty() ? QStringList() : QStringList{dirigidaUid};
}

bool SolicitudEmpresa::recibidaPor(const QString &miUid, bool revisaDeAdministradores) const
{
    // Without this, an unknown user who reviews for the administrators would receive every
    // unaddressed request that has a requester, since any uid differs from an empty one.
    if (miUid.isEmpty())
        return false;
    const QStringList d = destinatariosEfectivos();
    // A named recipient receives it in any case. A request with no recipients goes to whoever
    // reviews for the administrators, except to its own requester.
    return d.contains(miUid) || (d.isEmpty() && revisaDeAdministradores && solicitanteUid != miUid);
}

// The state is part of the answer: once a request is stored as "Aprobada" or "Rechazada", nobody
// can decide it again, not even an administrator.
bool SolicitudEmpresa::puedeDecidir(const QString &miUid, bool esAdmin) const
{
    return solicitanteUid != miUid && (esAdmin || destinatariosEfectivos().contains(miUid)) &&
           EstadoSolicitud::abierta(estado);
}

// The amount wins when a request has both amount and dates. An end date without a start gives an
// empty text, the same as having neither.
QString SolicitudEmpresa::datoClave(const QLocale &locale) const
{
    if (monto) {
        // The locale's own sign when its currency is the peso, else the code's usual one.
        const QString signo = locale.currencySymbol(QLocale::CurrencyIsoCode) == u"MXN"
                                  ? locale.currencySymbol(QLocale::CurrencySymbol)
                                  : QStringLiteral("MX$");
        return locale.toCurrencyString(*monto, signo, 0);
    }
    if (!fechaInicio)
        return {};
    // Converted to local time before the date is taken, because an instant near midnight falls on
    // different days in different zones.
    const auto dia = [&](const QDateTime &f) { return locale.toString(f.toLocalTime().date(), QStringLiteral("d MMM")); };
    if (!fechaFin)
        return dia(*fechaInicio);
    return dia(*fechaInicio) + QStringLiteral(" – ") + dia(*fechaFin);
}

// Tells a real later change from dates written almost together with the creation: exactly two
// seconds after `ts` is still not an update, three seconds is. Without a creation date there is
// nothing to compare, so the answer is no.
bool SolicitudEmpresa::fueActualizada() const
{
    if (!ts)
        return false;
    // Takes the first date stored in this order, not the latest of the three.
    const std::optional<QDateTime> &despues = actualizadaTs ? actualizadaTs : resueltaTs ? resueltaTs : completadaTs;
    return despues && *despues > ts->addSecs(2);
}

// The bound of 172800 seconds is 48 hours and is included. Any open state counts, "En revisión"
// too. A request with no creation date is not old, nor is one dated after `ahora`, whose
// difference is negative.
bool SolicitudEmpresa::antigua(const QDateTime &ahora) const
{
    return EstadoSolicitud::abierta(estado) && ts && ts->secsTo(ahora) >= 172800;
}

// The two optional arguments stand in for the stored approver and observers, so the list can be
// worked out for a change not yet in the record. No value means the stored one is used; an empty
// text or list that is given replaces it.
QStringList participantesDeSolicitud(const SolicitudEmpresa &s, const std::optional<QString> &aprobadorUid,
                                     const std::optional<QStringList> &observadores, const QStringList &extra)
{
    return uidsSinRepetir({{s.solicitanteUid}, s.destinatarios, {s.dirigidaUid}, {aprobadorUid.value_or(s.aprobadorUid)},
                           observadores.value_or(s.observadores), s.pasadasPor, extra});
}

// The switch has no default, so a compiler can warn when a new tone is left out. The return after
// it covers a value outside the enumerators.
TaColor colorTonoSolicitud(TonoTipoSolicitud tono)
{
    switch (tono) {
    case TonoTipoSolicitud::naranja: return TaColor::naranja();
    case TonoTipoSolicitud::morado: return TaColor::morado();
    case TonoTipoSolicitud::cian: return TaColor::cian();
    case TonoTipoSolicitud::verde: return TaColor::verde();
    case TonoTipoSolicitud::azul: return TaColor::azul();
    case TonoTipoSolicitud::rojo: return TaColor::rojo();
    case TonoTipoSolicitud::gris: return TaColor::gris();
    case TonoTipoSolicitud::marca: return TaColor::marca();
    }
    return TaColor::gris();
}

// Built once, at the first call, and handed out by reference. "Otro" must stay last because
// tipoSolicitudInfo falls back to the last entry. The name is also what a new request stores as
// its type, so renaming an entry cuts it off from the requests already stored under the old name.
const QList<TipoSolicitud> &catalogoTiposSolicitud()
{
    using T = TonoTipoSolicitud;
    const auto q = [](const char16_t *x) { return QString::fromUtf16(x); };
    const auto extra = [&](const char16_t *x) { return std::optional<QString>(q(x)); };
    static const QList<TipoSolicitud> l{
        {q(u"Vacaciones"), q(u"sun.max.fill"), T::naranja, true, false, std::nullopt, q(u"Ej. Vacaciones del 1 al 5 de julio")},
        {q(u"Permiso"), q(u"calendar.badge.minus"), T::morado, true, false, extra(u"Motivo (con o sin goce)"), q(u"Ej. Permiso el viernes por la tarde")},
        {q(u"Home office"), q(u"house.fill"), T::cian, true, false, std::nullopt, q(u"Ej. Trabajo remoto lunes y martes")},
        {q(u"Anticipo de sueldo"), q(u"dollarsign.circle.fill"), T::verde, false, true, std::nullopt, q(u"Ej. Anticipo de quincena")},
        {q(u"Préstamo"), q(u"creditcard.fill"), T::verde, false, true, extra(u"Plazo o número de descuentos"), q(u"Ej. Préstamo personal")},
        {q(u"Reembolso de gastos"), q(u"arrow.2.circlepath"), T::azul, false, true, extra(u"Concepto del gasto"), q(u"Ej. Reembolso de gasolina")},
        {q(u"Viáticos"), q(u"car.fill"), T::azul, true, true, extra(u"Destino del viaje"), q(u"Ej. Viáticos a Monterrey")},
        {q(u"Compra / requisición"), q(u"cart.fill"), T::marca, false, true, extra(u"Proveedor o tienda (opcional)"), q(u"Ej. Compra de material de oficina")},
        {q(u"Mantenimiento"), q(u"wrench.fill"), T::naranja, false, false, extra(u"Área o equipo a atender"), q(u"Ej. Reparar el aire de recepción")},
        {q(u"Soporte TI"), q(u"desktopcomputer"), T::morado, false, false, extra(u"Equipo o dispositivo (opcional)"), q(u"Ej. No enciende mi laptop")},
        {q(u"Equipo / herramienta"), q(u"shippingbox.fill"), T::marca, false, false, extra(u"Qué equipo necesitas"), q(u"Ej. Necesito un monitor extra")},
        {q(u"Constancia laboral"), q(u"doc.text.fill"), T::azul, false, false, extra(u"Dirigida a (opcional)"), q(u"Ej. Constancia para el banco")},
        {q(u"Incapacidad / justificante"), q(u"bandage.fill"), T::rojo, true, false, extra(u"Institución (IMSS, médico…)"), q(u"Ej. Incapacidad por 3 días")},
        {q(u"Cambio de horario"), q(u"clock.fill"), T::cian, false, false, extra(u"Horario propuesto"), q(u"Ej. Entrar una hora más tarde")},
        {q(u"Capacitación"), q(u"book.fill"), T::morado, false, true, extra(u"Curso o tema"), q(u"Ej. Curso de Excel avanzado")},
        {q(u"Desbloquear función"), q(u"lock.shield.fill"), T::morado, false, false, extra(u"Función"), q(u"¿Qué función necesitas?")},
        {q(u"Otro"), q(u"ellipsis.circle.fill"), T::gris, false, false, extra(u"Detalle (opcional)"), q(u"Describe tu solicitud")},
    };
    return l;
}

// The match is exact, so "vacaciones" in lower case finds nothing and gives the "Otro" entry. The
// caller then holds the name "Otro", not the one asked for, and must keep the stored type if it
// wants to show it.
TipoSolicitud tipoSolicitudInfo(const QString &nombre)
{
    const QList<TipoSolicitud> &l = catalogoTiposSolicitud();
    for (const TipoSolicitud &t : l)
        if (t.nombre == nombre)
            return t;
    return l.back();
}

const QStringList &prioridadesSolicitud()
{
    static const QStringList l{QStringLiteral("Baja"), QStringLiteral("Media"), QStringLiteral("Alta")};
    return l;
}
