/*
 * Works out the receipt of one's own message by trying the strongest claim first: read, then
 * received, then sent. de() sets aside other people's messages and unconfirmed ones, then asks the
 * two static checks, which each stop at the first member who falls short.
 */
#include "model/mensajes/TaRecibo.h"

#include "model/mensajes/Mensaje.h"

std::optional<TaRecibo> TaRecibosConv::de(const Mensaje &m) const
{
    if (m.miUid.isEmpty() || m.autorUid != m.miUid)
        return std::nullopt;
    if (m.envio != TaEstadoEnvio::confirmado)
        return TaRecibo::ninguno;
    if (todosLeyeron || leidoPorTodos(m.ts, otros, leidos))
        return TaRecibo::leido;
    if (recibidoPorTodos(m.ts, otros, presencia))
        return TaRecibo::recibido;
    return TaRecibo::enviado;
}

bool TaRecibosConv::leidoPorTodos(const std::optional<QDateTime> &ts, const QStringList &otros,
                                  const QMap<QString, QDateTime> &leidos)
{
    if (!ts || otros.isEmpty())
        return false;
    for (const QString &uid : otros) {
        const auto it = leidos.constFind(uid);
        // Equality counts as read: for a message at 10:00, a mark at 10:00 passes and one at 9:59
        // fails.
        if (it == leidos.cend() || *it < *ts)
            return false;
    }
    return true;
}

bool TaRecibosConv::recibidoPorTodos(const std::optional<QDateTime> &ts, const QStringList &otros,
                                     const QHash<QString, TaPresencia> &presencia)
{
    if (!ts || otros.isEmpty())
        return false;
    for (const QString &uid : otros) {
        const auto it = presencia.constFind(uid);
        if (it == presencia.cend())
            return false;
        // Being online is enough, so ultVez is not compared and may be missing.
        if (it->online)
            continue;
        if (!it->ultVez || *it->ultVez < *ts)
            return false;
    }
    return true;
}
