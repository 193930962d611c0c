/*
 * Turns chat records and the column's state into sorted rows, chip counts and an unread total,
 * keeping nothing between calls. resumirLista asks the predicates about each record in one loop,
 * then sorts; gruposEspacio regroups its result and relies on that order and on the space names
 * gathered there. leyendoAhora stands apart: it adjusts one record and is not called by the
 * others.
 */
#include "chat/ResumenLista.h"

#include <QCollator>

#include <array>

#include <algorithm>

bool filtroAdmite(FiltroChats f, const Chat &c, const QString &miUid)
{
    switch (f) {
    case FiltroChats::todos: return true;
    case FiltroChats::directos: return c.esDirecto;
    // Groups exclude channels and chats of a space, but a channel with a space id passes both
    // canales and espacios.
    case FiltroChats::grupos: return c.esGrupoFlag && !c.esCanal && !c.espacioId && !c.esSolo;
    case FiltroChats::canales: return c.esCanal;
    case FiltroChats::espacios: return c.espacioId.has_value();
    case FiltroChats::notas: return c.esSolo && c.soloUid && *c.soloUid == miUid;
    }
    return false;
}

bool miembroDeLista(const Chat &c, const QString &miUid)
{
    // The order of the tests decides: a direct chat with no members listed is hidden, while a
    // group with none is shown.
    if (c.esSolo)
        return c.soloUid && *c.soloUid == miUid;
    if (c.esDirecto)
        return c.miembros.contains(miUid);
    if (c.esCanal)
        return true;
    return c.miembros.isEmpty() || c.miembros.contains(miUid);
}

bool pendienteLista(const Chat &c) { return c.noLeido() || c.noLeidos.value(c.miUid, 0) > 0; }

ChatCompartido leyendoAhora(const ChatCompartido &chat)
{
    const Chat &c = *chat;
    if (!c.leidoMio || !pendienteLista(c))
        return chat;
    Chat leido = c;
    // The mark only moves forward: 10:00 with a last message at 10:05 becomes 10:05, and a later
    // mark stays.
    if (leido.ultimoTs && *leido.leidoMio < *leido.ultimoTs)
        leido.leidoMio = leido.ultimoTs;
    // The count must go too, since pendienteLista reports any count above 0 whatever the mark
    // says.
    leido.noLeidos.insert(leido.miUid, 0);
    return ChatCompartido(std::move(leido));
}

bool visibleEnLista(const Chat &c, const EstadoLista &e, const QString &q)
{
    if (!miembroDeLista(c, e.miUid))
        return false;
    // The type filter applies only to the normal view, which also keeps pinned chats.
    switch (e.vista) {
    case VistaChats::normal:
        if (c.archivado || !filtroAdmite(e.filtro, c, e.miUid))
            return false;
        break;
    case VistaChats::fijados:
        if (c.archivado || !c.fijado)
            return false;
        break;
    case VistaChats::archivados:
        if (!c.archivado)
            return false;
        break;
    }
    if (q.isEmpty())
        return true;
    return c.titulo.toLower().contains(q) || c.ultimoMensaje.toLower().contains(q);
}

ResumenLista resumirLista(const QList<ChatCompartido> &chats, const EstadoLista &e)
{
    ResumenLista r;
    const QString q = e.busqueda.toLower();
    // The rows are gathered as (pinned, time, position) and sorted before a single copy.
    struct Clave {
        bool fijado;
        qint64 ts;
        int i;
    };
    std::vector<Clave> claves;
    claves.reserve(size_t(chats.size()));
    std::array<int, 6> pendientes{};
    for (int i = 0; i < chats.size(); ++i) {
        const Chat &c = *chats.at(i);
        // Gathered before the membership test, so a section gets its name even when the space's
        // own chat is not a row.
        if (c.espacioId && !c.grupoDeEspacio) {
            r.nombresEspacio.insert(*c.espacioId, c.titulo);
            r.principalEspacio.insert(*c.espacioId, c.id);
        }
        const bool miembro = miembroDeLista(c, e.miUid);
        const bool noLeido = c.noLeido();
        const qint64 n = c.noLeidos.value(c.miUid, 0);
        // Chip counts ignore view, filter and search, whereas sinLeer below adds up only the rows
        // shown.
        if (!c.archivado && miembro && (noLeido || n > 0)) {
            for (FiltroChats f : todosFiltrosChats())
                pendientes[size_t(f)] += filtroAdmite(f, c, e.miUid) ? 1 : 0;
        }
        if (miembro && visibleEnLista(c, e, q)) {
            // A chat without a time gets the lowest value and sorts last among the pinned or the
            // unpinned.
            claves.push_back({c.fijado, c.ultimoTs ? c.ultimoTs->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), i});
            // Unread by the marks with count 0 adds 1, with count 4 adds 4; read with count 2 adds
            // 2; a negative count never subtracts.
            r.sinLeer += noLeido ? std::max<qint64>(n, 1) : std::max<qint64>(n, 0);
        }
    }
    for (FiltroChats f : todosFiltrosChats()) {
        if (pendientes[size_t(f)] > 0)
            r.pendientes.insert(f, pendientes[size_t(f)]);
    }
    // Stable, so chats with equal times keep their incoming order.
    std::stable_sort(claves.begin(), claves.end(), [](const Clave &a, const Clave &b) {
        if (a.fijado != b.fijado)
            return a.fijado;
        return a.ts > b.ts;
    });
    r.filas.reserve(qsizetype(claves.size()));
    for (const Clave &k : claves)
        r.filas.append(chats.at(k.i));
    return r;
}

QList<SeccionEspacio> gruposEspacio(const ResumenLista &r)
{
    QList<SeccionEspacio> secciones;
    QHash<QString, int> indice;
    for (const ChatCompartido &c : r.filas) {
        // Chats without a space share one section under an empty id.
        const QString clave = c->espacioId.value_or(QString());
        auto it = indice.constFind(clave);
        if (it == indice.constEnd()) {
            // The index holds positions in secciones, which stay right only until the sort by
            // name.
            it = indice.insert(clave, int(secciones.size()));
            secciones.append({clave, r.nombresEspacio.value(clave, QStringLiteral("Espacio")), {}});
        }
        secciones[*it].chats.append(c);
    }
    // Stable, so the other chats keep their display order behind the space's own.
    for (SeccionEspacio &s : secciones)
        std::stable_partition(s.chats.begin(), s.chats.end(), [](const ChatCompartido &c) { return !c->grupoDeEspacio; });
    QCollator orden;
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(secciones.begin(), secciones.end(),
                     [&](const SeccionEspacio &a, const SeccionEspacio &b) { return orden.compare(a.nombre, b.nombre) < 0; });
    return secciones;
}
