#pragma once
// Field setter shared by the stores and models: writes `valor` into `campo` only
// when it differs and tells whether it did, so the owner emits its change signal
// only on a real change.

template <class T>
bool taPoner(T &campo, const T &valor)
{
    if (campo == valor)
        return false;
    campo = valor;
    return true;
}
