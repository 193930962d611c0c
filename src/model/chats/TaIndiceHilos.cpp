/*
 * Flattens the index document into one sorted list of threads, counts those with unseen replies,
 * and keeps the marks that hide a thread just read. A mark enters through apuntar, is taken into
 * account by contar, and leaves through podar once it is old or the index has overtaken it.
 * Counting and pruning keep no state and take the time as an argument; they share one age test, so
 * they agree on when a mark expires.
 */
#include "model/chats/TaIndiceHilos.h"

#include "model/LectorCampos.h"

#include <algorithm>

std::optional<TaIndiceHilos> TaIndiceHilos::leer(const std::optional<db::Value> &datos, const Fecha &fecha)
{
    if (!datos)
        return std::nullopt;
    using namespace LectorCampos;
    TaIndiceHilos r;
    const db::Value *hilos = campo(*datos, "hilos");
    if (hilos && hilos->isMap()) {
        for (const auto &[chatId, porMensaje] : hilos->mapValue()) {
            if (!porMensaje.isMap())
                continue;
            for (const auto &[msgId, valor] : porMensaje.mapValue()) {
                if (!valor.isMap())
                    continue;
                // A missing "visto" becomes 0, which leaves all the thread's replies unseen; a
                // missing "n" becomes 0 too, and the entry stays in the list.
                r.entradas.append(TaEntradaHilo{qtexto(chatId), qtexto(msgId), entero(campo(valor, "n")).value_or(0),
                                                entero(campo(valor, "visto")).value_or(0)});
            }
        }
    }
    // Map keys come sorted by bytes; QString compares by UTF-16 units, so sort to state it.
    std::stable_sort(r.entradas.begin(), r.entradas.end(), [](const TaEntradaHilo &a, const TaEntradaHilo &b) {
        return a.chatId != b.chatId ? a.chatId < b.chatId : a.msgId < b.msgId;
    });
    // Without a readable version this stays 0, which usable() refuses.
    r.v = entero(campo(*datos, "v")).value_or(0);
    r.desbordado = booleano(campo(*datos, "desbordado")).value_or(false);
    // The parameter hides the reader function of the same name, hence the qualified call when no
    // converter was passed.
    if (const db::Value *c = campo(*datos, "construido"))
        r.construido = fecha ? fecha(*c) : LectorCampos::fecha(c);
    return r;
}

namespace {

// A mark 119,999 ms old is young, one of 120,000 ms is not. A mark dated after `ahora` has a
// negative age and counts as young.
bool joven(const TaApunteHilo &a, const QDateTime &ahora)
{
    return a.cuando.msecsTo(ahora) < TaConteoHilos::kVidaApunteMs;
}

} // namespace

TaConteoHilos TaConteoHilos::contar(const QList<TaEntradaHilo> &entradas, const std::optional<QSet<QString>> &chats,
                                    const TaApuntesHilos &apuntes, const QDateTime &ahora)
{
    TaConteoHilos r;
    for (const TaEntradaHilo &e : entradas) {
        if (e.n <= e.visto)
            continue;
        // No set means no filter, while an empty set filters out every thread.
        if (chats && !chats->contains(e.chatId))
            continue;
        if (!apuntes.isEmpty()) {
            const auto it = apuntes.constFind(claveHilo(e.chatId, e.msgId));
            // A mark with n 5 hides the thread while the index says 5 or less; a sixth reply
            // brings it back at once, however young the mark.
            if (it != apuntes.constEnd() && joven(*it, ahora) && it->n >= e.n)
                continue;
        }
        ++r.total;
        ++r.porChat[e.chatId];
    }
    return r;
}

TaApuntesHilos TaConteoHilos::podar(const TaApuntesHilos &apuntes, const TaIndiceHilos &indice, const QDateTime &ahora)
{
    if (apuntes.isEmpty())
        return apuntes;
    // Holds pointers into indice.entradas, so the list must stay unchanged while this map is in
    // use.
    QHash<QString, const TaEntradaHilo *> porClave;
    for (const TaEntradaHilo &e : indice.entradas)
        porClave.insert(claveHilo(e.chatId, e.msgId), &e);
    TaApuntesHilos r;
    for (auto it = apuntes.cbegin(); it != apuntes.cend(); ++it) {
        if (!joven(*it, ahora))
            continue;
        const TaEntradaHilo *e = porClave.value(it.key());
        // For a mark with n 5: index n 5, visto 3 keeps it, since the index lags behind; visto 5
        // drops it as no longer needed; n 6 drops it because there is a newer reply.
        if (!e || (e->n > e->visto && e->n <= it->n))
            r.insert(it.key(), *it);
    }
    return r;
}

TaHilosVistosAhora &TaHilosVistosAhora::compartida()
{
    static TaHilosVistosAhora *c = new TaHilosVistosAhora; // lives as long as the process
    return *c;
}

void TaHilosVistosAhora::apuntar(const QString &empresaId, const QString &uid, const QString &chatId,
                                 const QString &msgId, qint64 n)
{
    if (empresaId.isEmpty() || uid.isEmpty() || chatId.isEmpty() || msgId.isEmpty())
        return;
    // Marking the same thread again restarts its 120 s, even with an equal n.
    m_porPersona[clavePersona(empresaId, uid)].insert(TaConteoHilos::claveHilo(chatId, msgId),
                                                      TaApunteHilo{n, m_reloj.ahora()});
    emit cambio();
}

TaApuntesHilos TaHilosVistosAhora::apuntes(const QString &empresaId, const QString &uid) const
{
    return m_porPersona.value(clavePersona(empresaId, uid));
}

void TaHilosVistosAhora::podar(const QString &empresaId, const QString &uid, const TaIndiceHilos &indice,
                               const QDateTime &ahora)
{
    // Uses find, not operator[], so that pruning an unknown person adds no empty entry.
    const auto it = m_porPersona.find(clavePersona(empresaId, uid));
    if (it == m_porPersona.end() || it->isEmpty())
        return;
    TaApuntesHilos quedan = TaConteoHilos::podar(*it, indice, ahora);
    // Signals only on a real change, so a slot that prunes again with the same index and time does
    // not loop.
    if (quedan == *it)
        return;
    *it = std::move(quedan);
    emit cambio();
}
