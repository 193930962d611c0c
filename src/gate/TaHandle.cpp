/*
 * Checks @handles, first against the local format rule and then with the server, and words the
 * outcome for the footer of a field. The live checker cleans the field's text, rejects bad formats
 * without a request, waits for a pause in typing and only then asks. A generation counter ties
 * these steps together: each check takes a new number, and a check that wakes up with an old one
 * stops without touching the state. State and suggestions from a check are published through one
 * setter that signals only real changes.
 */
#include "gate/TaHandle.h"

#include "model/PausaReloj.h"
#include "model/personas/TaIdentidad.h"

#include <QJsonArray>
#include <QPointer>

#include <memory>

namespace {

// Only the leading run goes: "@@ana@b" gives "ana@b", and a text made only of "@" gives an empty
// string.
QString sinArrobasIniciales(QString s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u'@')
        ++i;
    return s.mid(i);
}

// ASCII only and lower case only, so callers lower-case first; "á" or "ñ" does not pass.
bool esLetraODigito(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

} // namespace

std::optional<QString> ajustesNormalizarHandle(const QString &texto)
{
    // Trimming comes before the "@" removal, so " @Ana " gives "ana". There is no second trim: "@
    // ana" keeps its space and fails the character check.
    const QString h = sinArrobasIniciales(texto.trimmed().toLower());
    // Every allowed character is one UTF-16 unit, so the size counts characters
    // once the set is checked.
    for (QChar c : h)
        if (!esLetraODigito(c) && c != u'.' && c != u'_')
            return std::nullopt;
    if (h.size() < 3 || h.size() > 30)
        return std::nullopt;
    // The length check above must come first, because front() and back() need a non-empty string.
    if (!esLetraODigito(h.front()) || !esLetraODigito(h.back()))
        return std::nullopt;
    // Two separators may not touch: "a._b" is refused, "a.b_c" passes.
    for (const char *par : {"..", "__", "._", "_."})
        if (h.contains(QLatin1String(par)))
            return std::nullopt;
    return h;
}

std::optional<QString> taNombreParaAlta(const std::optional<QString> &nombre)
{
    if (!nombre)
        return std::nullopt;
    if (TaIdentidad::motivoDeNombre(nombre))
        return std::nullopt;
    const QString limpio = TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(*nombre));
    if (limpio.isEmpty())
        return std::nullopt;
    return limpio;
}

TaPieHandleTexto taPieHandle(const TaEstadoHandle &estado)
{
    using Caso = TaEstadoHandle::Caso;
    using Tono = TaPieHandleTexto::Tono;
    switch (estado.caso) {
    case Caso::vacio: return {};
    case Caso::malFormato:
        return {QStringLiteral("De 3 a 30 caracteres: letras, números, punto o guion bajo."), Tono::rojo, false};
    case Caso::verificando: return {QStringLiteral("Comprobando…"), Tono::propio, true};
    case Caso::libre: return {QStringLiteral("Disponible"), Tono::verde, false};
    case Caso::desconocido: return {QStringLiteral("No pudimos comprobarlo. Puedes seguir."), Tono::propio, false};
    case Caso::noDisponible: break;
    }
    // Only noDisponible gets here; its sentence travels inside the state.
    return {estado.mensaje, Tono::rojo, false};
}

TaHandleLibre TaHandleLibre::desde(const QJsonObject &r)
{
    TaHandleLibre h;
    const QJsonValue libre = r.value(QStringLiteral("libre"));
    // Anything but a boolean leaves `libre` empty, which the checker shows as unknown and not as
    // taken.
    if (libre.isBool())
        h.libre = libre.toBool();
    const QJsonValue mensaje = r.value(QStringLiteral("mensaje"));
    if (mensaje.isString())
        h.mensaje = mensaje.toString().trimmed();
    const QJsonValue sug = r.value(QStringLiteral("sugerencias"));
    if (sug.isArray()) {
        for (const QJsonValue &v : sug.toArray()) {
            if (!v.isString())
                continue;
            // Suggestions lose their "@" but are not checked against the handle rule.
            const QString s = sinArrobasIniciales(v.toString());
            if (!s.isEmpty())
                h.sugerencias.append(s);
        }
    }
    return h;
}

QCoro::Task<std::optional<TaHandleLibre>> TaHandleAPI::disponible(TaCanal canal, QString handle, QString nombre)
{
    const QString funcion = QStringLiteral("handleDisponible");
    QJsonObject datos;
    datos.insert(QLatin1String("handle"), handle);
    datos.insert(QLatin1String("nombre"), nombre);
    const std::optional<QJsonObject> r = co_await ajustesCallablePublica(canal, funcion, datos, 8);
    if (!r)
        co_return std::nullopt;
    co_return TaHandleLibre::desde(*r);
}

TaComprobadorHandle::TaComprobadorHandle(TaConsultaHandle consulta, Reloj &reloj, QObject *parent)
    : QObject(parent), m_consulta(std::move(consulta)), m_reloj(reloj)
{
}

QString TaComprobadorHandle::limpio() const
{
    return sinArrobasIniciales(m_texto.trimmed().toLower());
}

// Does not advance the generation. A pending check notices the edit by comparing the cleaned text,
// so going from "ana" to "Ana" does not discard its answer.
void TaComprobadorHandle::setTexto(const QString &texto)
{
    if (texto == m_texto)
        return;
    m_texto = texto;
    emit cambio();
}

// Without a suggestions value the current list stays; an empty list clears it. Both fields are set
// before the signal, so listeners see them together and hear of them once.
void TaComprobadorHandle::poner(TaEstadoHandle estado, std::optional<QStringList> sugerencias)
{
    bool cambiado = false;
    if (estado != m_estado) {
        m_estado = std::move(estado);
        cambiado = true;
    }
    if (sugerencias && *sugerencias != m_sugerencias) {
        m_sugerencias = std::move(*sugerencias);
        cambiado = true;
    }
    if (cambiado)
        emit cambio();
}

void TaComprobadorHandle::elegirSugerencia(const QString &handle)
{
    ++m_generacion;   // the text changes: a check in flight is stale
    m_texto = handle;
    m_estado = TaEstadoHandle::de(TaEstadoHandle::Caso::libre);
    m_sugerencias.clear();
    emit cambio();
}

void TaComprobadorHandle::marcarNoDisponible(const QString &mensaje)
{
    // The suggestions already on show are kept.
    poner(TaEstadoHandle::noDisponible(mensaje), std::nullopt);
}

QCoro::Task<> TaComprobadorHandle::comprobar(QString nombre)
{
    using Caso = TaEstadoHandle::Caso;
    // Taken before the early returns too, so emptying the field or typing a bad format also
    // retires the check in flight.
    const quint64 gen = ++m_generacion;
    const QString c = limpio();
    if (c.isEmpty()) {
        poner(TaEstadoHandle::de(Caso::vacio), QStringList());
        co_return;
    }
    if (!ajustesNormalizarHandle(c)) {
        poner(TaEstadoHandle::de(Caso::malFormato), QStringList());
        co_return;
    }
    // Old suggestions stay visible while the new check runs.
    poner(TaEstadoHandle::de(Caso::verificando), std::nullopt);

    // The checker can be destroyed during either wait. `yo` is tested first each time because
    // reading m_generacion needs a live object.
    QPointer<TaComprobadorHandle> yo(this);
    // With three edits 100 ms apart, each starting a check, the first two wake up outdated and
    // only the third asks the server.
    co_await pausaEn(m_reloj, kPausaMs);
    if (!yo || gen != m_generacion)
        co_return;   // a newer check, or the text changed: it decides

    std::optional<TaHandleLibre> r;
    if (m_consulta)
        r = co_await m_consulta(c, nombre);
    if (!yo || gen != m_generacion || limpio() != c)
        co_return;   // a late answer for a text no longer in the field

    // No query function, a failed call and a reply without a verdict all end as unknown, which
    // lets the user carry on.
    if (!r || !r->libre)
        poner(TaEstadoHandle::de(Caso::desconocido), QStringList());
    else if (!*r->libre)
        poner(TaEstadoHandle::noDisponible(r->mensaje.isEmpty() ? QStringLiteral("Ese @ ya está en uso.") : r->mensaje),
              r->sugerencias);
    else
        poner(TaEstadoHandle::de(Caso::libre), QStringList());
}

