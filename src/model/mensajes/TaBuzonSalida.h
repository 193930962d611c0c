#pragma once
// The outbox of one conversation: the messages being sent, by id, each with
// its sending state and an order number, so that a message shows at once,
// stays visible when its write is refused (to retry or discard it) and drops
// out as a separate entry once the server's copy is in the list. A plain
// value; the conversation store keeps one per conversation, GUI thread only.
//
//   anotar -> enviando --write refused--> fallido --reintentar--> enviando
//                 |                          |
//        write done / soltarConfirmados    descartar / soltarConfirmados -> gone
#include "model/mensajes/TaEstadoEnvio.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <optional>

template <typename T>
struct TaBuzonSalida {
    struct Envio {
        T mensaje;
        TaEstadoEnvio estado = TaEstadoEnvio::enviando;
        qint64 orden = 0;
        friend bool operator==(const Envio &, const Envio &) = default;
    };

    QHash<QString, Envio> envios;
    qint64 siguiente = 0;   // only grows: removals never give a number back

    friend bool operator==(const TaBuzonSalida &, const TaBuzonSalida &) = default;

    bool vacio() const { return envios.isEmpty(); }

    // Registers a send. A second registration of the same id changes nothing:
    // the first one, with its number and state, stands.
    void anotar(const QString &id, const T &item)
    {
        if (envios.contains(id))
            return;
        envios.insert(id, Envio{item, TaEstadoEnvio::enviando, siguiente});
        ++siguiente;
    }

    // The write of `id` was refused. Unknown ids change nothing.
    void fallar(const QString &id)
    {
        auto it = envios.find(id);
        if (it != envios.end())
            it->estado = TaEstadoEnvio::fallido;
    }

    // The write of `id` completed: its entry leaves.
    void terminar(const QString &id) { envios.remove(id); }

    // Removes a failed entry; entries still sending are left alone.
    void descartar(const QString &id)
    {
        auto it = envios.find(id);
        if (it != envios.end() && it->estado == TaEstadoEnvio::fallido)
            envios.erase(it);
    }

    // A failed entry goes back to sending and its id is returned; the caller
    // writes the message again only then.
    std::optional<QString> reintentar(const QString &id)
    {
        auto it = envios.find(id);
        if (it == envios.end() || it->estado != TaEstadoEnvio::fallido)
            return std::nullopt;
        it->estado = TaEstadoEnvio::enviando;
        return id;
    }

    // The server's copies of these ids are in the list: their entries leave,
    // whatever their state.
    void soltarConfirmados(const QSet<QString> &ids)
    {
        if (envios.isEmpty())
            return;
        for (const QString &id : ids)
            envios.remove(id);
    }

    // `lista` followed by the pending entries that it does not hold yet, in
    // order of registration, each carrying its state through `conEstado`.
    // The list's own copy of an id stands. Does not change the outbox.
    // Pass the list with std::move when it is not needed afterwards: the
    // pending entries are then appended in place instead of to a copy.
    // The list may hold its entries another way than the outbox (shared records): `conEstado`
    // makes one of its entries from a pending one.
    template <typename E, typename FnId, typename FnEstado>
    QList<E> fusionar(QList<E> lista, FnId &&id, FnEstado &&conEstado) const
    {
        if (envios.isEmpty())
            return lista;
        // The outbox is small: look each listed id up in it rather than
        // building a set of the whole list.
        QSet<QString> enLista;
        for (const E &m : lista) {
            const QString &clave = id(m);
            if (envios.contains(clave))
                enLista.insert(clave);
        }
        QList<const Envio *> pendientes;
        pendientes.reserve(envios.size());
        for (auto it = envios.cbegin(); it != envios.cend(); ++it)
            if (!enLista.contains(it.key()))
                pendientes.append(&it.value());
        if (pendientes.isEmpty())
            return lista;
        std::sort(pendientes.begin(), pendientes.end(),
                  [](const Envio *a, const Envio *b) { return a->orden < b->orden; });
        lista.reserve(lista.size() + pendientes.size());
        for (const Envio *e : pendientes)
            lista.append(conEstado(e->mensaje, e->estado));
        return lista;
    }
};
