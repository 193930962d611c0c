#pragma once
// A live list kept in the order a query delivers it, changed by each delivery's change set
// (db::DocumentChange's indices) instead of being rebuilt: the feed's stores keep shared records
// (`std::shared_ptr<const T>` with an `id`), so an unchanged record is never copied or compared
// field by field again.
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

template <class T>
struct EntregaLista {
    struct Cambio {
        QString id;
        std::shared_ptr<const T> valor;   // nullptr: removed
        int viejo = -1;                   // index before this change
        int nuevo = -1;                   // index after it
    };
    std::vector<Cambio> cambios;
    bool primera = false;   // the first delivery of a listener: the list starts empty
    qsizetype total = 0;    // documents in the query's result
};

// Applies one delivery; true when the list changed. A change whose old index does not hold its
// id (a list out of step) is found by id instead, so the list never takes a wrong row.
template <class T>
bool aplicarEntrega(QList<std::shared_ptr<const T>> &lista, const EntregaLista<T> &e)
{
    if (e.primera)
        lista.clear();
    bool cambio = e.primera;
    const auto quitarPorId = [&](const QString &id) { lista.removeIf([&](const auto &p) { return p->id == id; }); };
    for (const auto &c : e.cambios) {
        const bool viejoValido = c.viejo >= 0 && c.viejo < lista.size() && lista[c.viejo]->id == c.id;
        if (!c.valor) {
            if (viejoValido)
                lista.removeAt(c.viejo);
            else
                quitarPorId(c.id);
            cambio = true;
            continue;
        }
        if (viejoValido) {
            if (c.viejo == c.nuevo && *lista[c.viejo] == *c.valor)
                continue;   // nothing visible changed (a pending write confirmed)
            lista.removeAt(c.viejo);
        } else if (c.viejo >= 0) {
            quitarPorId(c.id);
        }
        lista.insert(std::clamp<qsizetype>(c.nuevo, 0, lista.size()), c.valor);
        cambio = true;
    }
    return cambio;
}
