#include "chat/ResumenLista.h"

#include <QCollator>

#include <algorithm>

bool filtroAdmite(FiltroChats f, const Chat &c, const QString &miUid)
{
    switch (f) {
    case FiltroChats::todos: return true;
    case FiltroChats::directos: return c.esDirecto;
    case FiltroChats::grupos: return c.esGrupoFlag && !c.esCanal && !c.espacioId && !c.esSolo;
    case FiltroChats::canales: return c.esCanal;
    case FiltroChats::espacios: return c.espacioId.has_value();
    case FiltroChats::notas: return c.esSolo && c.soloUid && *c.soloUid == miUid;
    }
    return false;
}

bool miembroDeLista(const Chat &c, const QString &miUid)
{
    if (c.esSolo)
        return c.soloUid && *c.soloUid == miUid;
    if (c.esDirecto)
        return c.miembros.contains(miUid);
    if (c.esCanal)
        return true;
    return c.miembros.isEmpty() || c.miembros.contains(miUid);
}

bool pendienteLista(const Chat &c) { return c.noLeido() || c.noLeidos.value(c.miUid, 0) > 0; }

bool visibleEnLista(const Chat &c, const EstadoLista &e, const QString &q)
{
    if (!miembroDeLista(c, e.miUid))
        return false;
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

ResumenLista resumirLista(const QList<Chat> &chats, const EstadoLista &e)
{
    ResumenLista r;
    const QString q = e.busqueda.toLower();
    for (const Chat &c : chats) {
        if (c.espacioId && !c.grupoDeEspacio) {
            r.nombresEspacio.insert(*c.espacioId, c.titulo);
            r.principalEspacio.insert(*c.espacioId, c.id);
        }
        if (!c.archivado && miembroDeLista(c, e.miUid) && pendienteLista(c)) {
            for (FiltroChats f : todosFiltrosChats()) {
                if (filtroAdmite(f, c, e.miUid))
                    ++r.pendientes[f];
            }
        }
        if (visibleEnLista(c, e, q)) {
            r.filas.append(c);
            const qint64 n = c.noLeidos.value(c.miUid, 0);
            r.sinLeer += c.noLeido() ? std::max<qint64>(n, 1) : std::max<qint64>(n, 0);
        }
    }
    std::stable_sort(r.filas.begin(), r.filas.end(), [](const Chat &a, const Chat &b) {
        if (a.fijado != b.fijado)
            return a.fijado;
        const qint64 ta = a.ultimoTs ? a.ultimoTs->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 tb = b.ultimoTs ? b.ultimoTs->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        return ta > tb;
    });
    return r;
}

QList<SeccionEspacio> gruposEspacio(const ResumenLista &r)
{
    QList<SeccionEspacio> secciones;
    QHash<QString, int> indice;
    for (const Chat &c : r.filas) {
        const QString clave = c.espacioId.value_or(QString());
        auto it = indice.constFind(clave);
        if (it == indice.constEnd()) {
            it = indice.insert(clave, int(secciones.size()));
            secciones.append({clave, r.nombresEspacio.value(clave, QStringLiteral("Espacio")), {}});
        }
        secciones[*it].chats.append(c);
    }
    for (SeccionEspacio &s : secciones)
        std::stable_partition(s.chats.begin(), s.chats.end(), [](const Chat &c) { return !c.grupoDeEspacio; });
    QCollator orden;
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(secciones.begin(), secciones.end(),
                     [&](const SeccionEspacio &a, const SeccionEspacio &b) { return orden.compare(a.nombre, b.nombre) < 0; });
    return secciones;
}
