#pragma once
// The plain texts of a company record read by a table: each member from its key of the stored
// document, empty when the key is missing or holds no text. A mapper lists its plain texts once
// and reads what has a default, a list, a date or a rule of its own beside them.
#include "model/LectorCampos.h"

#include <cstddef>
#include <utility>

template <class Registro>
using CampoTextoEmp = std::pair<QString Registro::*, const char *>;

template <class Registro, std::size_t N>
void leerTextosEmp(Registro &r, const db::Value &datos, const CampoTextoEmp<Registro> (&campos)[N])
{
    for (const auto &[campo, clave] : campos)
        r.*campo = LectorCampos::textoOVacio(datos, clave);
}
