/*
 * Turns a conversation's messages and its uploads in progress into the rows of the message list.
 * Messages can be narrowed by blocked authors and by a search; taFilasChat then marks where days
 * and runs of one author begin and end and where the unread divider goes, and filasConversacion
 * expands those marks into rows, with the uploads last. Nothing is kept between calls, and days
 * are compared in local time.
 */
#include "chat/conversacion/FilasConversacion.h"
#include "platform/base/ZonaLocal.h"

#include "model/chats/FechasChat.h"
#include "model/personas/TaIdentidad.h"

bool mismoDia(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    // Two undated messages count as the same day, so a stretch of them shares one separator; a
    // dated one beside an undated one starts another.
    if (!a || !b)
        return !a && !b;
    return taDiaLocal(*a) == taDiaLocal(*b);
}

QList<MensajeCompartido> mensajesVisibles(const QList<MensajeCompartido> &mensajes, const QSet<QString> &bloqueados,
                                          const QString &miUid)
{
    if (bloqueados.isEmpty())
        return mensajes;
    QList<MensajeCompartido> r;
    r.reserve(mensajes.size());
    // Messages without an author and the user's own stay, even if their uid is in the blocked set.
    for (const MensajeCompartido &m : mensajes)
        if (m->autorUid.isEmpty() || m->autorUid == miUid || !bloqueados.contains(m->autorUid))
            r << m;
    return r;
}

QList<MensajeCompartido> mensajesFiltrados(const QList<MensajeCompartido> &visibles, const QString &busqueda)
{
    const QString q = TaIdentidad::sinBlancosDeBorde(busqueda).toLower();
    if (q.isEmpty())
        return visibles;
    QList<MensajeCompartido> r;
    for (const MensajeCompartido &m : visibles)
        if (m->texto.toLower().contains(q) || m->resumen().toLower().contains(q))
            r << m;
    return r;
}

std::optional<QString> anclaNoLeidos(const QList<MensajeCompartido> &filtrados, const QString &miUid,
                                     const std::optional<QDateTime> &leidoAlAbrir, const QString &busqueda)
{
    if (!leidoAlAbrir || !busqueda.isEmpty())
        return std::nullopt;
    // The first match in list order wins, and the comparison is strict: a message dated exactly at
    // the read mark counts as read. Undated, own and deleted messages never carry the divider.
    for (const Mensaje &m : filtrados)
        if (m.ts && m.autorUid != miUid && !m.eliminado && *m.ts > *leidoAlAbrir)
            return m.id;
    return std::nullopt;
}

QString claveSeparador(const std::optional<QDateTime> &ts)
{
    return ts ? QStringLiteral("dia-") + taDiaLocal(*ts).toString(Qt::ISODate) : QStringLiteral("dia-sin-fecha");
}

QString claveSubida(const QString &id) { return QStringLiteral("envio-") + id; }

QList<TaFilaChat> taFilasChat(const QList<MensajeCompartido> &ms, const QString &miUid, const std::optional<QDateTime> &leidoDesde)
{
    QList<TaFilaChat> r;
    r.reserve(ms.size());
    const std::optional<QString> ancla = anclaNoLeidos(ms, miUid, leidoDesde, QString());
    for (qsizetype i = 0; i < ms.size(); ++i) {
        const Mensaje &m = *ms[i];
        const Mensaje *antes = i > 0 ? &*ms[i - 1] : nullptr;
        const Mensaje *despues = i + 1 < ms.size() ? &*ms[i + 1] : nullptr;
        TaFilaChat f;
        f.m = ms[i];
        f.abreDia = !antes || !mismoDia(antes->ts, m.ts);
        f.abreRacha = !antes || antes->autorUid != m.autorUid || f.abreDia;
        // A run also breaks at midnight. Three messages by one author at 23:50, 00:10 and 00:12
        // give abreRacha true, true, false and cierraRacha true, false, true.
        f.cierraRacha = !despues || despues->autorUid != m.autorUid || !mismoDia(despues->ts, m.ts);
        f.divisorNoLeidos = ancla && *ancla == m.id;
        r << f;
    }
    return r;
}

QList<TaFilaMensaje> filasConversacion(const TaEntradaFilas &e, const Reloj &reloj)
{
    QList<TaFilaMensaje> filas;
    const QList<MensajeCompartido> &ms = e.filtrados;
    // Only a capacity guess: 80 messages and 1 upload reserve 80 + 10 + 1 + 2 = 93 rows, and more
    // separators simply grow the list.
    filas.reserve(ms.size() + ms.size() / 8 + e.subidas.size() + 2);
    // While searching there is no divider.
    const QList<TaFilaChat> flags = taFilasChat(ms, e.miUid, e.busqueda.isEmpty() ? e.leidoAlAbrir : std::nullopt);
    for (const TaFilaChat &c : flags) {
        const Mensaje &m = *c.m;
        if (c.abreDia) {
            TaFilaMensaje s;
            s.tipo = TaFilaMensaje::Tipo::separadorDia;
            s.clave = claveSeparador(m.ts);
            s.texto = m.ts ? fmtDiaSeparador(m.ts, reloj) : QString();
            filas << s;
        }
        if (c.divisorNoLeidos) {
            TaFilaMensaje d;
            d.tipo = TaFilaMensaje::Tipo::divisorNoLeidos;
            d.clave = kClaveDivisor;
            d.texto = QStringLiteral("Mensajes no leídos");
            filas << d;
        }
        TaFilaMensaje f;
        f.clave = m.id;
        f.mensaje = c.m;
        // Without the test for an empty uid, messages with no author would pass for the user's own
        // while miUid is empty.
        f.mio = !e.miUid.isEmpty() && m.autorUid == e.miUid;
        f.inicioRacha = c.abreRacha;
        f.finRacha = c.cierraRacha;
        f.envio = m.envio;
        f.resaltado = e.resaltado && *e.resaltado == m.id;
        filas << f;
    }
    // Upload rows leave `mensaje` unset, as separators and the divider do, so readers must check
    // `tipo` before using it.
    for (const TaSubidaEnCurso &s : e.subidas) {
        TaFilaMensaje f;
        f.tipo = TaFilaMensaje::Tipo::subida;
        f.clave = claveSubida(s.id);
        f.texto = s.nombre;
        f.detalle = s.detalle;
        f.fallo = s.fallo;
        f.reintentable = s.reintentable;
        f.simbolo = s.simbolo;
        f.progreso = s.progreso;
        f.miniatura = s.miniatura;
        f.mio = true;
        filas << f;
    }
    return filas;
}
