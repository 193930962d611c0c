#pragma once
// The setters of the company modules' cores: a value is stored, and its signal emitted, only when it
// differs from the one held.
#include <utility>

// `campo = valor` when they differ; whether it changed.
template <class T, class U>
bool cambiarEmp(T &campo, U &&valor)
{
    if (campo == valor)
        return false;
    campo = std::forward<U>(valor);
    return true;
}
