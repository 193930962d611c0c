/*
 * Holds what is plugged into the endpoint behind one read-write lock and answers lookups by name,
 * by method and path, or by token. Setters take the write lock; lookups take the read lock and
 * hand back copies, so a caller never holds a reference into the tables. The installed verifier
 * and session callbacks are copied out first and run with the lock released. Status mapping,
 * header search and JSON replies are stateless helpers beside it.
 */
#include "service/red/Enchufes.h"

#include "platform/db/Json.h"

#include <QDateTime>

#include <limits>

namespace service {

int estadoHttp(const QString &estado)
{
    static const QHash<QString, int> tabla = {
        {QStringLiteral("OK"), 200},
        {QStringLiteral("CANCELLED"), 499},
        {QStringLiteral("UNKNOWN"), 500},
        {QStringLiteral("INVALID_ARGUMENT"), 400},
        {QStringLiteral("DEADLINE_EXCEEDED"), 504},
        {QStringLiteral("NOT_FOUND"), 404},
        {QStringLiteral("ALREADY_EXISTS"), 409},
        {QStringLiteral("PERMISSION_DENIED"), 403},
        {QStringLiteral("RESOURCE_EXHAUSTED"), 429},
        {QStringLiteral("FAILED_PRECONDITION"), 400},
        {QStringLiteral("ABORTED"), 409},
        {QStringLiteral("OUT_OF_RANGE"), 400},
        {QStringLiteral("UNIMPLEMENTED"), 501},
        {QStringLiteral("INTERNAL"), 500},
        {QStringLiteral("UNAVAILABLE"), 503},
        {QStringLiteral("DATA_LOSS"), 500},
        {QStringLiteral("UNAUTHENTICATED"), 401},
    };
    // Names are matched exactly, case included; one not in the table counts as an internal error,
    // 500.
    return tabla.value(estado, 500);
}

QByteArray PeticionHttp::cabecera(const QByteArray &nombre) const
{
    // With repeated headers the first one wins. An absent header and one with an empty value both
    // give an empty result.
    for (const auto &[k, v] : cabeceras) {
        if (k.compare(nombre, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

RespuestaHttp RespuestaHttp::json(int estado, const nlohmann::json &cuerpo)
{
    RespuestaHttp r;
    r.estado = estado;
    r.cabeceras = {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}};
    r.cuerpo = QByteArray::fromStdString(db::dumpJson(cuerpo)); // never throws on a stray byte
    return r;
}

void Enchufes::registrarFuncion(const QString &nombre, ManejadorFuncion manejador)
{
    QWriteLocker l(&m_cerrojo);
    // A name registered again replaces its earlier handler.
    m_funciones.insert(nombre, std::move(manejador));
}

void Enchufes::registrarRuta(const QByteArray &metodo, const QString &prefijo, ManejadorRuta manejador,
                             OpcionesRuta opciones)
{
    QWriteLocker l(&m_cerrojo);
    // The method is stored in upper case and `ruta` compares it as given, so lookups must pass
    // "GET", not "get".
    m_rutas.push_back({metodo.toUpper(), prefijo, std::move(manejador), opciones});
}

void Enchufes::ponerVerificador(VerificadorIdentidad verificador)
{
    QWriteLocker l(&m_cerrojo);
    m_verificador = std::move(verificador);
}

void Enchufes::ponerControlSesiones(ControlSesiones control)
{
    QWriteLocker l(&m_cerrojo);
    m_control = std::move(control);
}

qint64 Enchufes::restante(const Identidad &id) const
{
    constexpr qint64 siempre = std::numeric_limits<qint64>::max();
    if (id.servidor || id.uid.empty())
        return siempre;
    // Copied so the callback runs unlocked: one that called a setter here would otherwise wait for
    // its own read lock.
    std::function<qint64(const Identidad &)> r;
    {
        QReadLocker l(&m_cerrojo);
        r = m_control.restante;
    }
    // An installed control decides alone, and `expiraMs` is then not consulted; a negative answer
    // becomes 0.
    if (r)
        return std::max<qint64>(0, r(id));
    if (id.expiraMs == 0)
        return siempre;
    // Expiry at 10000 with the clock at 9000 leaves 1000; at 12000 it leaves 0, not -2000.
    return std::max<qint64>(0, id.expiraMs - QDateTime::currentMSecsSinceEpoch());
}

std::shared_ptr<void> Enchufes::alTerminarSesiones(std::function<void()> aviso) const
{
    std::function<std::shared_ptr<void>(std::function<void()>)> a;
    {
        QReadLocker l(&m_cerrojo);
        a = m_control.alTerminar;
    }
    return a ? a(std::move(aviso)) : nullptr;
}

void Enchufes::ponerCarpetaTemporal(const QString &carpeta)
{
    QWriteLocker l(&m_cerrojo);
    m_carpetaTemporal = carpeta;
}

QString Enchufes::carpetaTemporal() const
{
    QReadLocker l(&m_cerrojo);
    return m_carpetaTemporal;
}

ManejadorFuncion Enchufes::funcion(const QString &nombre) const
{
    QReadLocker l(&m_cerrojo);
    return m_funciones.value(nombre);
}

ManejadorRuta Enchufes::ruta(const QByteArray &metodo, const QString &ruta, OpcionesRuta *opciones) const
{
    QReadLocker l(&m_cerrojo);
    // Points into `m_rutas`, so it is good only while the lock is held.
    const Ruta *mejor = nullptr;
    for (const Ruta &r : m_rutas) {
        if (!r.metodo.isEmpty() && r.metodo != metodo)
            continue;
        if (!ruta.startsWith(r.prefijo))
            continue;
        // Strictly longer, so between equal prefixes the first registered wins, even an any-method
        // route over an exact one.
        if (!mejor || r.prefijo.size() > mejor->prefijo.size())
            mejor = &r;
    }
    // Without a match `opciones` is left untouched.
    if (mejor && opciones)
        *opciones = mejor->opciones;
    return mejor ? mejor->manejador : ManejadorRuta{};
}

Identidad Enchufes::identidad(const QByteArray &token, bool &rechazado) const
{
    rechazado = false;
    if (token.isEmpty())
        return Identidad::anonima();
    VerificadorIdentidad v;
    {
        QReadLocker l(&m_cerrojo);
        v = m_verificador;
    }
    std::optional<Identidad> id = v ? v(token) : std::nullopt;
    // A token can never make the caller the server itself.
    if (!id || id->servidor || id->uid.empty()) {
        rechazado = true;
        return Identidad::anonima();
    }
    return *id;
}

Identidad Enchufes::identidadDeCabecera(const QByteArray &autorizacion, bool &rechazado) const
{
    const QByteArray v = autorizacion.trimmed();
    // "Bearer " is 7 characters; a bare "Bearer" falls through and is refused.
    if (v.size() > 7 && v.left(7).compare("Bearer ", Qt::CaseInsensitive) == 0)
        return identidad(v.mid(7).trimmed(), rechazado);
    // No header is plain anonymous; another scheme, such as "Basic abc", is refused.
    rechazado = !v.isEmpty();
    return Identidad::anonima();
}

} // namespace service
