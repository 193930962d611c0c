/*
 * Looks people up by uid in `personas`, reading without inserting, so an unknown uid yields an
 * empty answer or the caller's fallback. nombreVisible joins nombre and handle into one chain that
 * ends in a fixed text.
 */
#include "model/personas/TaDirectorio.h"

#include "model/personas/TaIdentidad.h"

QString TaDirectorio::nombre(const QString &uid, const QString &fallback) const
{
    const auto it = personas.constFind(uid);
    if (it == personas.cend())
        return fallback;
    // The maps are open to whoever fills them, so the name passes the public rule here again.
    const QString n = TaIdentidad::nombrePublico(it->nombre);
    return n.isEmpty() ? fallback : n;
}

QString TaDirectorio::nombreVisible(const QString &uid, const std::optional<QString> &copia) const
{
    // A copied name counts only once it passes the same rule: with no name stored, the copy
    // "Usuario" and the handle "ana" give "@ana".
    const QString n = nombre(uid, TaIdentidad::nombrePublico(copia));
    if (!n.isEmpty())
        return n;
    const QString h = handle(uid);
    if (!h.isEmpty())
        return QLatin1Char('@') + h;
    return QStringLiteral("Sin nombre");
}

QString TaDirectorio::handle(const QString &uid) const
{
    const auto it = personas.constFind(uid);
    return it == personas.cend() ? QString() : it->handle;
}

std::optional<QString> TaDirectorio::foto(const QString &uid) const
{
    const auto it = personas.constFind(uid);
    return it == personas.cend() ? std::nullopt : it->fotoUrl;
}

std::optional<QString> TaDirectorio::fondoChatFoto(const QString &uid) const
{
    const auto it = personas.constFind(uid);
    return it == personas.cend() ? std::nullopt : it->fondoChatFoto;
}

QString TaDirectorio::puesto(const QString &uid) const
{
    const auto it = personas.constFind(uid);
    return it == personas.cend() ? QString() : TaIdentidad::sinBlancosDeBorde(it->puesto.value_or(QString()));
}

QString TaDirectorio::fondoChat(const QString &uid) const
{
    const auto it = personas.constFind(uid);
    return it == personas.cend() ? QString() : TaIdentidad::sinBlancosDeBorde(it->fondoChat.value_or(QString()));
}
