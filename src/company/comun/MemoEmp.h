#pragma once
// The one-entry cache cell the company modules keep beside their view state: read with a key, it
// hands back the value it holds when the key is the one it was computed for, else computes it
// again and keeps it. The keys are texts of the inputs a value depends on joined by "|", with a
// store's revision standing for its whole content; `obtener` also computes again when the day
// changed (values that depend on today). GUI thread only.
#include <QDate>

#include <optional>
#include <utility>

template <typename K, typename V> struct MemoEmp {
    std::optional<K> clave;
    std::optional<V> valor;
    std::optional<QDate> dia;
    int recalculos = 0;

    template <typename F> const V &obtener(const K &k, const QDate &hoy, F &&calcular)
    {
        if (!valor || !clave || *clave != k || dia != hoy) {
            valor = std::forward<F>(calcular)();
            clave = k;
            dia = hoy;
            ++recalculos;
        }
        return *valor;
    }
    template <typename F> const V &leer(const K &k, F &&calcular) { return obtener(k, QDate(), std::forward<F>(calcular)); }
};
