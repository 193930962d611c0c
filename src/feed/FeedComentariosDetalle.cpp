/*
 * Decides what a comment row offers and how the composer's mentions behave, without keeping any
 * state. Rows depend on two tests, whether the comment is mine and whether it is someone else's
 * with a known author, combined with the reader's permissions. For mentions, the text after the
 * last "@" selects the suggestions, a pick rewrites that piece of text, and on sending the uids
 * are worked out again from the finished text.
 */
#include "feed/FeedComentariosDetalle.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPost.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/texto/TaFechaRelativa.h"

QList<FeedComentarioPtr> feedComentariosVisibles(const QList<FeedComentarioPtr> &comentarios, const QSet<QString> &bloqueados)
{
    QList<FeedComentarioPtr> r;
    r.reserve(comentarios.size());
    // Null entries are dropped too. A comment without an author uid stays, whatever the blocked
    // set holds.
    for (const FeedComentarioPtr &c : comentarios)
        if (c && (c->autorUid.isEmpty() || !bloqueados.contains(c->autorUid)))
            r.append(c);
    return r;
}

QString feedDetalleComentarios(qsizetype cargados)
{
    return cargados <= 0 ? QStringLiteral("Sé el primero") : QString::number(cargados);
}

QString feedMetaComentario(const QString &puesto, const std::optional<QDateTime> &ts, bool editado, const Reloj &reloj)
{
    QStringList partes;
    if (!puesto.isEmpty())
        partes << puesto;
    partes << (ts ? taFechaRelativa(*ts, true, reloj) : QStringLiteral("ahora"));
    if (editado)
        partes << QStringLiteral("editado");
    return partes.join(QStringLiteral(" · "));
}

namespace {

bool mio(const FeedComentario &c, const ContextoComentario &x) { return c.autorUid == x.miUid; }
// Reporting and blocking both act on a uid, and FeedComentariosStore::reportar refuses a comment
// without one, so neither is offered in that case.
bool deOtroConAutor(const FeedComentario &c, const ContextoComentario &x) { return !mio(c, x) && !c.autorUid.isEmpty(); }

// Ids and symbol names are read as Latin-1 and must stay within it; titles come as QString because
// they hold characters such as "…".
AccionComentario accion(const char *id, const QString &titulo, const char *simbolo, bool destructiva = false)
{
    return AccionComentario{QString::fromLatin1(id), titulo, QString::fromLatin1(simbolo), destructiva};
}

} // namespace

QList<AccionComentario> feedDeslizarComentarioIzquierda(const FeedComentario &, const ContextoComentario &x)
{
    if (!x.puedeComentar)
        return {};
    return {accion("responder", QStringLiteral("Responder"), "arrowshape.turn.up.left.fill")};
}

QList<AccionComentario> feedDeslizarComentarioDerecha(const FeedComentario &c, const ContextoComentario &x)
{
    QList<AccionComentario> r;
    if (mio(c, x))
        r << accion("editar", QStringLiteral("Editar"), "pencil");
    if (mio(c, x) || x.soyAdmin)
        r << accion("eliminar", QStringLiteral("Eliminar"), "trash.fill", true);
    if (deOtroConAutor(c, x))
        r << accion("reportar", QStringLiteral("Reportar"), "flag.fill");
    return r;
}

QList<AccionComentario> feedMenuComentario(const FeedComentario &c, const ContextoComentario &x)
{
    QList<AccionComentario> r;
    AccionComentario reaccion = accion("reaccion", QStringLiteral("Reaccionar con…"), "face.smiling");
    // In the menu, someone who may not comment still sees this entry and "Responder", but
    // disabled; the swipe leaves its button out instead.
    reaccion.activa = x.puedeComentar;
    r << reaccion;
    AccionComentario responder = accion("responder", QStringLiteral("Responder"), "arrowshape.turn.up.left");
    responder.activa = x.puedeComentar;
    responder.separadorAntes = true;
    r << responder << accion("copiar", QStringLiteral("Copiar"), "doc.on.doc");
    if (mio(c, x))
        r << accion("editar", QStringLiteral("Editar"), "pencil");
    if (mio(c, x) || x.soyAdmin)
        r << accion("eliminar", QStringLiteral("Eliminar"), "trash", true);
    if (deOtroConAutor(c, x)) {
        AccionComentario reportar = accion("reportar", QStringLiteral("Reportar comentario"), "flag", true);
        // The divider belongs to the first entry of the pair, so a single line sets both apart
        // from those above.
        reportar.separadorAntes = true;
        r << reportar
          << accion("bloquear", (x.bloqueado ? QStringLiteral("Desbloquear a ") : QStringLiteral("Bloquear a ")) + x.rotuloAutor,
                    "hand.raised", true);
    }
    return r;
}

std::optional<QString> feedTokenMencionActivo(const QString &texto)
{
    // In "Hola @an" the "@" is at 5 and the token is "an". A lone "@" gives an empty token, which
    // differs from none: it still opens the suggestions. What comes before the "@" must be the
    // start of the text or a space, so "(@an" gives none as well.
    const qsizetype arroba = texto.lastIndexOf(QLatin1Char('@'));
    if (arroba < 0)
        return std::nullopt;
    const QString candidato = texto.mid(arroba + 1);
    for (const QChar ch : candidato)
        if (ch.isSpace())
            return std::nullopt;
    if (arroba > 0 && !texto.at(arroba - 1).isSpace())
        return std::nullopt;
    return candidato;
}

QList<FeedMiembro> feedSugerenciasMencion(const QString &texto, const QList<FeedMiembro> &miembros)
{
    const std::optional<QString> token = feedTokenMencionActivo(texto);
    if (!token)
        return {};
    const QString q = taPlegar(*token).trimmed();
    QList<FeedMiembro> r;
    for (const FeedMiembro &m : miembros) {
        if (m.primerFold.isEmpty())
            continue;
        // With nothing typed after the "@" everyone with a folded first name matches, so the first
        // six of the directory are offered.
        if (q.isEmpty() || m.primerFold.startsWith(q) || m.nombreFold.startsWith(q)) {
            r.append(m);
            if (r.size() == 6)
                break;
        }
    }
    return r;
}

std::optional<QString> feedTextoConMencion(const QString &texto, const QString &nombreReal)
{
    const QString etiqueta = feedEtiquetaMencion(nombreReal);
    const qsizetype arroba = texto.lastIndexOf(QLatin1Char('@'));
    if (etiqueta.isEmpty() || arroba < 0)
        return std::nullopt;
    // Everything after the last "@" is replaced, not just one word: "Hola @an" with the name "Ana
    // María" becomes "Hola @Ana ". The final space ends the token, so feedTokenMencionActivo then
    // finds none and the suggestions close.
    return texto.left(arroba) + QLatin1Char('@') + etiqueta + QLatin1Char(' ');
}

std::optional<QString> feedTextoRespuesta(const QString &nombreReal)
{
    const QString etiqueta = feedEtiquetaMencion(nombreReal);
    if (etiqueta.isEmpty())
        return std::nullopt;
    // Written in the form feedTokensMencion reads back, so the reply can mention its author when
    // it is sent.
    return QLatin1Char('@') + etiqueta + QLatin1Char(' ');
}

QStringList feedMencionesAEnviar(const QString &texto, const QList<FeedMiembro> &miembros, const QSet<QString> &elegidos,
                                 const QString &miUid)
{
    QStringList r = feedMencionesDe(texto, miembros, elegidos);
    r.removeAll(miUid);
    return r;
}
