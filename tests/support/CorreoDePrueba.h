#pragma once
// The codes a test reads from the mails a service wrote to its development folder. Header-only:
// the test executables that include it link the service.
#include "service/cuentas/Correo.h"

#include <filesystem>
#include <regex>
#include <string>

// The six-digit code of the newest mail to `para` in `carpeta`; empty when none.
inline std::string ultimoCodigoEnCarpeta(const std::filesystem::path &carpeta, const std::string &para)
{
    std::string codigo;
    for (const auto &m : service::Correo::leerCarpeta(carpeta)) {   // oldest first
        std::smatch s;
        if (m.para == para && std::regex_search(m.texto, s, std::regex("\\b([0-9]{6})\\b")))
            codigo = s[1];
    }
    return codigo;
}

// The text of the newest mail to `para` in `carpeta`; empty when none.
inline std::string ultimoTextoEnCarpeta(const std::filesystem::path &carpeta, const std::string &para)
{
    std::string texto;
    for (const auto &m : service::Correo::leerCarpeta(carpeta))   // oldest first
        if (m.para == para)
            texto = m.texto;
    return texto;
}
