/*
 * Turns member documents into people and presences, and filters out the people a chooser may not
 * offer. TaDirectorio::mapear runs both mappers on each document, so its two maps come out with
 * the same uids. Presence follows one chain: TaPresencia::mapear reads the stored fields, enLinea
 * judges them at a given moment, and caduca works out when they stop standing.
 */
#include "model/personas/Persona.h"

#include "model/LectorCampos.h"
#include "model/personas/TaDirectorio.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Reloj.h"

#include <QSet>

QString Persona::nombreVisible() const
{
    const QString n = TaIdentidad::nombrePublico(nombre);
    if (!n.isEmpty())
        return n;
    if (!handle.isEmpty())
        return QLatin1Char('@') + handle;
    return QStringLiteral("Sin nombre");
}

QList<Persona> personasElegibles(QList<Persona> personas)
{
    personas.removeIf([](const Persona &p) { return !p.elegible(); });
    return personas;
}

QStringList uidsElegibles(QStringList uids, const QHash<QString, Persona> &dir)
{
    uids.removeIf([&](const QString &u) {
        const auto p = dir.constFind(u);
        return p != dir.cend() && !p->elegible();
    });
    return uids;
}

QStringList uidsElegibles(QStringList uids, const QList<Persona> &personas)
{
    // One set built up front makes each uid a single lookup rather than a walk over the people.
    QSet<QString> fuera;
    for (const Persona &p : personas)
        if (!p.elegible())
            fuera.insert(p.id);
    if (!fuera.isEmpty())
        uids.removeIf([&](const QString &u) { return fuera.contains(u); });
    return uids;
}

using namespace LectorCampos;

Persona Persona::mapear(const QString &id, const db::Value &datos)
{
    Persona p;
    p.id = id;
    p.nombre = TaIdentidad::nombrePublico(texto(campo(datos, "nombre")));
    p.fotoUrl = textoNoVacio(campo(datos, "fotoUrl"));
    p.puesto = texto(campo(datos, "puesto"));
    p.fondoChat = textoNoVacio(campo(datos, "fondoChat"));
    p.fondoChatFoto = textoNoVacio(campo(datos, "fondoChatFoto"));
    // Blanks go before the at-sign, since sinArroba cuts from the very first character: " @ana"
    // becomes "ana".
    if (const std::optional<QString> h = texto(campo(datos, "handle")))
        p.handle = TaIdentidad::sinArroba(TaIdentidad::sinBlancosDeBorde(*h));
    // A missing or mistyped `activo` reads as none, which is not false, so he stays active.
    p.activo = booleano(campo(datos, "activo")) != std::optional<bool>(false);
    return p;
}

TaPresencia TaPresencia::mapear(const db::Value &datos, const QDateTime &ahora)
{
    TaPresencia p{booleano(campo(datos, "online")).value_or(false), fecha(campo(datos, "ultVez"))};
    p.online = enLinea(p.online, p.ultVez, ahora);
    return p;
}

bool TaPresencia::enLinea(bool online, const std::optional<QDateTime> &ultVez, const QDateTime &ahora)
{
    const std::optional<QDateTime> fin = caduca(online, ultVez);
    // At the very moment of `fin` he already reads offline.
    return fin && ahora < *fin;
}

std::optional<QDateTime> TaPresencia::caduca(bool online, const std::optional<QDateTime> &ultVez)
{
    if (!online || !ultVez || !ultVez->isValid())
        return std::nullopt;
    // With kVigenciaMs at 150 000, a last sighting of 10:00:00 on this clock stands until
    // 10:02:30.
    return DesfaseServicio::aLocal(*ultVez).addMSecs(kVigenciaMs);
}

TaDirectorio TaDirectorio::mapear(const QList<std::pair<QString, db::Value>> &documentos, const QDateTime &ahora)
{
    TaDirectorio d;
    d.personas.reserve(documentos.size());
    d.presencia.reserve(documentos.size());
    for (const auto &[uid, datos] : documentos) {
        d.personas.insert(uid, Persona::mapear(uid, datos));
        d.presencia.insert(uid, TaPresencia::mapear(datos, ahora));
    }
    return d;
}
