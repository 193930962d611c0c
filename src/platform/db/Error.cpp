/*
 * Translates error codes to wire names and default Spanish messages, and names or numbers back to
 * codes, all through one constant table. A code's number is its row index, so both directions
 * share the same rows. Whatever falls outside the table becomes Unknown, so no lookup here can
 * fail.
 */
#include "platform/db/Error.h"

#include <array>

namespace db {

namespace {

struct Entry {
    std::string_view name;
    std::string_view message;
};

// The rows follow the numbering of Code: row 5 must be NOT_FOUND because Code::NotFound is 5. A
// row moved or left out would shift the names and messages of the codes after it.
constexpr std::array<Entry, 17> kEntries = {{
    {"OK", "Operación completada."},
    {"CANCELLED", "La operación se canceló."},
    {"UNKNOWN", "Se produjo un error desconocido."},
    {"INVALID_ARGUMENT", "Los datos no son válidos."},
    {"DEADLINE_EXCEEDED", "La operación tardó demasiado. Inténtalo de nuevo."},
    {"NOT_FOUND", "No se encontró el documento."},
    {"ALREADY_EXISTS", "El documento ya existe."},
    {"PERMISSION_DENIED", "No tienes permiso para hacer esto."},
    {"RESOURCE_EXHAUSTED", "Se superó el límite de uso. Inténtalo más tarde."},
    {"FAILED_PRECONDITION", "La operación no se puede hacer en el estado actual."},
    {"ABORTED", "La operación chocó con otro cambio. Inténtalo de nuevo."},
    {"OUT_OF_RANGE", "El valor está fuera del rango permitido."},
    {"UNIMPLEMENTED", "Esta operación no está disponible."},
    {"INTERNAL", "Error interno del servicio."},
    {"UNAVAILABLE", "No hay conexión. Inténtalo de nuevo."},
    {"DATA_LOSS", "Los datos están dañados."},
    {"UNAUTHENTICATED", "No hay sesión iniciada."},
}};

const Entry &entry(Code code)
{
    // A negative code turns into a huge size_t here, so the single comparison below catches it
    // too.
    const auto i = static_cast<std::size_t>(code);
    return i < kEntries.size() ? kEntries[i] : kEntries[static_cast<std::size_t>(Code::Unknown)];
}

} // namespace

Error::Error(Code code) : m_code(code), m_message(defaultMessage(code)) {}

Error::Error(Code code, std::string message) : m_code(code), m_message(std::move(message))
{
    if (m_message.empty())
        m_message = defaultMessage(code);
}

std::string_view Error::codeName(Code code) { return entry(code).name; }

std::string_view Error::defaultMessage(Code code) { return entry(code).message; }

Code Error::codeFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        if (kEntries[i].name == name)
            return static_cast<Code>(i);
    return Code::Unknown;
}

Code Error::codeFromNumber(int number)
{
    // With 17 rows, 16 gives Unauthenticated, while 17 and -1 give Unknown.
    return number >= 0 && number < static_cast<int>(kEntries.size()) ? static_cast<Code>(number) : Code::Unknown;
}

} // namespace db
