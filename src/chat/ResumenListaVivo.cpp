/*
 * Keeps the chat list's rows, pending counts and unread total current by swapping single chats'
 * contributions. seguir is the entry: it tries volver for each changed id and falls back to
 * entero, which rebuilds everything; publicar then copies the counters into the summary. Both
 * paths turn a chat into a Parte with parteDe and add it with sumar. m_partes keeps what was added
 * for each chat, so that exactly that can be subtracted later, even though the store already holds
 * a newer record.
 */
#include "chat/ResumenListaVivo.h"

#include "model/chats/ChatStore.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// A chat without a last message gets the smallest time there is, so it sorts after the dated chats
// that share its pinned state.
qint64 tiempoDe(const Chat &c) { return c.ultimoTs ? c.ultimoTs->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(); }

// A row's place: pinned first, then the latest last message, then by id (the store's tie).
struct Lugar {
    bool fijado;
    qint64 ts;
    // Held by reference: a Lugar must not outlive the string it was built from.
    const QString &id;

    // Less means higher in the list: a pinned chat with ts 5 comes before an unpinned one with ts
    // 9, and of two unpinned chats the one with ts 9 comes before the one with ts 5.
    bool operator<(const Lugar &b) const
    {
        if (fijado != b.fijado)
            return fijado;
        if (ts != b.ts)
            return ts > b.ts;
        return id < b.id;
    }
};

Lugar lugarDe(const ChatCompartido &c) { return {c->fijado, tiempoDe(*c), c->id}; }

// Binary search for the first row not placed before l, or filas.size() if there is none. It serves
// both to find a row and to choose where to insert one, and is right only while filas is sorted by
// Lugar.
qsizetype buscar(const QList<ChatCompartido> &filas, const Lugar &l)
{
    return std::lower_bound(filas.cbegin(), filas.cend(), l, [](const ChatCompartido &a, const Lugar &b) { return lugarDe(a) < b; })
           - filas.cbegin();
}

} // namespace

const ResumenLista &ResumenListaVivo::seguir(const ChatStore &store, const EstadoLista &e)
{
    const bool mismoEstado = m_valido && m_empresa == store.empresaId() && m_uid == store.uid() && m_estado.miUid == e.miUid
                             && m_estado.vista == e.vista && m_estado.filtro == e.filtro && m_estado.busqueda == e.busqueda;
    std::optional<QSet<QString>> cambiados;
    if (mismoEstado)
        cambiados = store.cambiadosDesde(m_revision);
    // These chats have the same record but another view, so the store does not report them.
    // Without a change set the whole list is rebuilt, which covers them, and the set can be
    // cleared either way.
    if (cambiados)
        cambiados->unite(m_revisar);
    m_revisar.clear();
    // The state is stored before any chat is looked at, because parteDe reads m_estado and
    // m_busqueda.
    m_estado = e;
    m_busqueda = e.busqueda.toLower();
    m_empresa = store.empresaId();
    m_uid = store.uid();
    m_revision = store.revision();
    m_valido = true;
    m_entero = !cambiados;
    if (cambiados) {
        for (const QString &id : std::as_const(*cambiados)) {
            // Ids handled before a failure are already applied; entero resets every counter, map
            // and row, so the partial work does not matter.
            if (!volver(id, store.enLista(id))) {
                m_entero = true;
                break;
            }
        }
    }
    if (m_entero)
        entero(store);
    publicar();
    return m_resumen;
}

void ResumenListaVivo::fijarVista(Vista vista)
{
    m_vista = std::move(vista);
    m_valido = false;
}

ResumenListaVivo::Parte ResumenListaVivo::parteDe(const ChatCompartido &registro) const
{
    const ChatCompartido chat = visto(registro);
    const Chat &c = *chat;
    Parte p;
    p.chat = chat;
    p.fijado = c.fijado;
    p.ts = tiempoDe(c);
    p.nombraEspacio = c.espacioId && !c.grupoDeEspacio;
    // As resumirLista counts them.
    const bool miembro = miembroDeLista(c, m_estado.miUid);
    const bool noLeido = c.noLeido();
    const qint64 n = c.noLeidos.value(c.miUid, 0);
    if (!c.archivado && miembro && (noLeido || n > 0)) {
        // One bit per filter, at the filter's value: value 2 sets 1 << 2 = 4. The same value
        // indexes m_chips in sumar, so it must stay below that array's 6 entries. The search and
        // the selected filter play no part in the chips.
        for (FiltroChats f : todosFiltrosChats())
            if (filtroAdmite(f, c, m_estado.miUid))
                p.chips |= quint8(1u << unsigned(f));
    }
    p.fila = miembro && visibleEnLista(c, m_estado, m_busqueda);
    // A chat that is unread with a count of 0 still adds 1, one with a count of 3 adds 3, and a
    // negative count on a chat that is not unread adds 0.
    if (p.fila)
        p.sinLeer = noLeido ? std::max<qint64>(n, 1) : std::max<qint64>(n, 0);
    return p;
}

// signo is 1 to add a share and -1 to take it out; the totals stay right only if the Parte taken
// out is the one that was added.
void ResumenListaVivo::sumar(const Parte &p, int signo)
{
    for (FiltroChats f : todosFiltrosChats())
        if (p.chips & (1u << unsigned(f)))
            m_chips[size_t(f)] += signo;
    m_sinLeer += signo * p.sinLeer;
}

void ResumenListaVivo::entero(const ChatStore &store)
{
    const QList<ChatCompartido> &chats = store.chats();
    m_partes.clear();
    m_partes.reserve(chats.size());
    // The rows gathered as (place, position) and sorted before a single copy.
    struct Clave {
        bool fijado;
        qint64 ts;
        int i;
    };
    std::vector<Clave> claves;
    claves.reserve(size_t(chats.size()));
    m_chips = {};
    m_sinLeer = 0;
    m_nombran.clear();
    m_resumen.nombresEspacio.clear();
    m_resumen.principalEspacio.clear();
    for (int i = 0; i < chats.size(); ++i) {
        Parte p = parteDe(chats.at(i));
        const ChatCompartido &chat = p.chat;
        sumar(p, 1);
        if (p.nombraEspacio) {
            // The later chat in the list names the space, as resumirLista leaves it.
            ++m_nombran[*chat->espacioId];
            m_resumen.nombresEspacio.insert(*chat->espacioId, chat->titulo);
            m_resumen.principalEspacio.insert(*chat->espacioId, chat->id);
        }
        if (p.fila)
            claves.push_back({p.fijado, p.ts, i});
        // chat refers into p, which is handed over on the next line, so the id is copied out
        // first.
        const QString id = chat->id;
        m_partes.insert(id, std::move(p));
    }
    std::sort(claves.begin(), claves.end(), [&](const Clave &a, const Clave &b) {
        return Lugar{a.fijado, a.ts, chats.at(a.i)->id} < Lugar{b.fijado, b.ts, chats.at(b.i)->id};
    });
    QList<ChatCompartido> &filas = m_resumen.filas;
    filas.clear();
    filas.reserve(qsizetype(claves.size()));
    for (const Clave &k : claves)
        filas.append(m_vista ? m_partes.constFind(chats.at(k.i)->id)->chat : chats.at(k.i));
}

// Both refusals come before the first change, so when this returns false the chat's old share is
// still fully in place.
bool ResumenListaVivo::volver(const QString &id, const ChatCompartido *chat)
{
    const auto it = m_partes.find(id);
    std::optional<Parte> nueva;
    if (chat)
        nueva = parteDe(*chat);
    // A space that two chats name is named by the later of them in the list: not followed here.
    if (it != m_partes.end() && it->nombraEspacio && m_nombran.value(*it->chat->espacioId) > 1)
        return false;
    if (nueva && nueva->nombraEspacio) {
        // The chat's own earlier mention is not counted: a space only it named gives 1 - 1 = 0 and
        // goes on, while a space named by one other chat gives 1 - 0 = 1 and is refused.
        const int otros = m_nombran.value(*(*chat)->espacioId)
                          - (it != m_partes.end() && it->nombraEspacio && *it->chat->espacioId == *(*chat)->espacioId ? 1 : 0);
        if (otros > 0)
            return false;
    }
    if (it != m_partes.end()) {
        const Parte &vieja = *it;
        sumar(vieja, -1);
        if (vieja.nombraEspacio) {
            const QString &espacio = *vieja.chat->espacioId;
            m_nombran.remove(espacio);
            m_resumen.nombresEspacio.remove(espacio);
            m_resumen.principalEspacio.remove(espacio);
        }
        if (vieja.fila) {
            // The row still stands where its old pinned state and time put it, so the search uses
            // the stored values and not those of the new record.
            const qsizetype f = buscar(m_resumen.filas, Lugar{vieja.fijado, vieja.ts, id});
            if (f < m_resumen.filas.size() && m_resumen.filas.at(f)->id == id)
                m_resumen.filas.removeAt(f);
        }
        // Erased last, since vieja and espacio refer into this entry.
        m_partes.erase(it);
    }
    if (!nueva)
        return true;
    const Chat &c = **chat;
    sumar(*nueva, 1);
    if (nueva->nombraEspacio) {
        m_nombran.insert(*c.espacioId, 1);
        m_resumen.nombresEspacio.insert(*c.espacioId, c.titulo);
        m_resumen.principalEspacio.insert(*c.espacioId, c.id);
    }
    // The row goes in after the old one is out, so the search runs over sorted rows without this
    // chat.
    if (nueva->fila)
        m_resumen.filas.insert(buscar(m_resumen.filas, Lugar{nueva->fijado, nueva->ts, c.id}), nueva->chat);
    m_partes.insert(c.id, std::move(*nueva));
    return true;
}

void ResumenListaVivo::publicar()
{
    m_resumen.pendientes.clear();
    // A filter with nothing pending gets no entry, so pendientes holds positive counts only.
    for (FiltroChats f : todosFiltrosChats())
        if (m_chips[size_t(f)] > 0)
            m_resumen.pendientes.insert(f, m_chips[size_t(f)]);
    m_resumen.sinLeer = m_sinLeer;
}
