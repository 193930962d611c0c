/*
 * Maps a stored comment to a FeedComentario and works out, from plain text and maps, who is
 * mentioned and how reactions read. Mentions are not marked in the text: the words after each "@"
 * are folded and compared with the members' folded first names, and the picks made while typing
 * settle which of several namesakes is meant. Reaction texts walk a map sorted by uid, so equal
 * input gives equal text.
 */
#include "feed/FeedComentario.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPost.h"
#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include <QRegularExpression>

#include <algorithm>

using namespace LectorCampos;

quint32 FeedComentario::colorAvatar() const
{
    // Zero, which is also what a missing colour maps to, takes a colour computed from the shown
    // name. Any other value is cut to its low 24 bits: 0xFF112233 gives 0x112233.
    return color != 0 ? quint32(color) & 0xFFFFFFu : feedColorInt(autor);
}

FeedComentario feedMapearComentario(const QString &id, const db::Value &datos)
{
    FeedComentario c;
    // A reaction whose value is not text is kept as a heart, so the person still counts.
    if (const db::Value *l = datos.get("likes"); l && l->isMap())
        for (const auto &[uid, v] : l->mapValue())
            c.likes.insert(qtexto(uid), v.isString() ? qtexto(v.stringValue()) : QStringLiteral("❤️"));
    // autorReal may stay empty, while autor always has something to show. Initials are derived
    // from autorReal so that they do not come from the "Sin nombre" placeholder.
    c.autorReal = feedNombreParaCopiar(texto(datos.get("autor")).value_or(QString()));
    c.id = id;
    c.texto = texto(datos.get("texto")).value_or(QString());
    c.autor = c.autorReal.isEmpty() ? QStringLiteral("Sin nombre") : c.autorReal;
    c.autorUid = texto(datos.get("autorUid")).value_or(QString());
    c.iniciales = texto(datos.get("iniciales")).value_or(feedIniciales(c.autorReal));
    // NaN, infinities and numbers out of range read as no colour.
    c.color = entero(datos.get("color")).value_or(0);
    c.ts = fecha(datos.get("ts"));
    c.editado = booleano(datos.get("editado")).value_or(false);
    return c;
}

QString feedEtiquetaMencion(const QString &nombre)
{
    const QString publico = feedNombreParaCopiar(nombre);
    static const QRegularExpression blancos(QStringLiteral("[ \n\t]"));
    const QStringList piezas = publico.split(blancos, Qt::SkipEmptyParts);
    return piezas.isEmpty() ? publico : piezas.first();
}

QSet<QString> feedTokensMencion(const QString &texto)
{
    QSet<QString> r;
    // Unset outside a mention; inside one it holds the characters since the last "@". An "@"
    // closes the word before it, so "@Ana@Luis" gives two words, and an "@" followed by a space
    // gives none. The last emitir covers a mention that ends the text.
    std::optional<QString> abierto;
    const auto emitir = [&] {
        if (abierto && !abierto->isEmpty()) {
            const QString t = taPlegar(*abierto).trimmed();
            if (!t.isEmpty())
                r.insert(t);
        }
    };
    for (const QChar ch : texto) {
        if (ch == QLatin1Char('@')) {
            emitir();
            abierto = QString();
        } else if (!abierto) {
            continue;
        } else if (ch.isSpace()) {
            emitir();
            abierto.reset();
        } else {
            abierto->append(ch);
        }
    }
    emitir();
    return r;
}

QStringList feedMencionesDe(const QString &texto, const QList<FeedMiembro> &miembros, const QSet<QString> &elegidos)
{
    const QSet<QString> tokens = feedTokensMencion(texto);
    QStringList r;
    if (tokens.isEmpty())
        return r;
    // A set has no fixed order, so the picks are sorted to make the result repeatable.
    QStringList orden(elegidos.begin(), elegidos.end());
    std::sort(orden.begin(), orden.end());
    QSet<QString> reclamadas;
    for (const QString &uid : std::as_const(orden)) {
        const auto it = std::find_if(miembros.begin(), miembros.end(), [&](const FeedMiembro &m) { return m.id == uid; });
        if (it == miembros.end())
            continue;
        if (!it->primerFold.isEmpty() && tokens.contains(it->primerFold)) {
            if (!r.contains(uid))
                r.append(uid);
            // A pick claims its first name. With two members called Ana and one picked, "@Ana"
            // mentions that one alone; with neither picked, the loop below adds both. A pick whose
            // name is no longer in the text claims nothing and is left out.
            reclamadas.insert(it->primerFold);
        }
    }
    for (const FeedMiembro &m : miembros)
        if (!m.primerFold.isEmpty() && tokens.contains(m.primerFold) && !reclamadas.contains(m.primerFold) && !r.contains(m.id))
            r.append(m.id);
    return r;
}

QString feedResumenReacciones(const QMap<QString, QString> &likes)
{
    if (likes.isEmpty())
        return {};
    QStringList emojis;
    // Repeated emojis are shown once, but the count below covers every person: three people using
    // two emojis give two emojis and a 3.
    for (const QString &e : likes) {
        if (emojis.size() == 4)
            break;
        if (!emojis.contains(e))
            emojis.append(e);
    }
    const qsizetype n = likes.size();
    return emojis.join(QString()) + QStringLiteral("  ") + taConteo(n, QStringLiteral("reacción"), QStringLiteral("reacciones"));
}

QString feedNombreReaccion(const QString &uid, const QMap<QString, QString> &nombres, const FeedMiembrosStore &directorio)
{
    return directorio.nombreVisible(uid, nombres.value(uid));
}

QString feedTextoLesGusta(const QMap<QString, QString> &likes, const QMap<QString, QString> &nombres,
                          const FeedMiembrosStore &directorio)
{
    if (likes.isEmpty())
        return QStringLiteral("Reacciona a esta publicación");
    // firstKey needs a non-empty map, which the return above ensures. It gives the lowest uid, not
    // the latest person to react.
    const QString nombre = feedNombreReaccion(likes.firstKey(), nombres, directorio);
    if (likes.size() == 1)
        return QStringLiteral("Le gusta a ") + nombre;
    return QStringLiteral("Les gusta a ") + nombre + QStringLiteral(" y ") + QString::number(likes.size() - 1) + QStringLiteral(" más");
}
