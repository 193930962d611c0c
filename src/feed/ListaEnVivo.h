#pragma once
// A live list kept in the order a query delivers it, changed by each delivery's change set
// (db::DocumentChange's indices) instead of being rebuilt: the feed's stores keep shared records
// (`std::shared_ptr<const T>` with an `id`), so an unchanged record is never copied or compared
// field by field again.
#include <QHash>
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
//
// A listener's first delivery maps every document anew (a wider page of the wall is a new
// listener): a record equal to the one the list held keeps the held one, so whatever was worked
// out from it (a card's layout, keyed by the record) still holds and nothing is laid out again.
template <class T>
bool aplicarEntrega(QList<std::shared_ptr<const T>> &lista, const EntregaLista<T> &e)
{
    QHash<QString, std::shared_ptr<const T>> antes;
    if (e.primera) {
        antes.reserve(lista.size());
        for (const auto &p : std::as_const(lista))
            antes.insert(p->id, p);
        lista.clear();
    }
    bool cambio = e.primera;
    const auto quitarPorId = [&](const QString &id) { lista.removeIf([&](const auto &p) { return p->id == id; }); };
    const auto elMismo = [&](const std::shared_ptr<const T> &nuevo) {
        const auto it = antes.constFind(nuevo->id);
        return it != antes.constEnd() && (*it == nuevo || **it == *nuevo) ? *it : nuevo;
    };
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
        lista.insert(std::clamp<qsizetype>(c.nuevo, 0, lista.size()), elMismo(c.valor));
        cambio = true;
    }
    return cambio;
}
