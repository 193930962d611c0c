#pragma once
// The name and @handle rules the server enforces; the same rules the app
// checks before sending, so a name or handle the form accepted is accepted here.
#include <optional>
#include <string>

namespace service::reglas {

// Runs of white space collapsed into one space, then trimmed.
std::string nombreLimpio(const std::string &nombre);
// Why a typed name is refused ("vacio", "control", "correo", "corto", "largo",
// "relleno"), or none when it is acceptable.
std::optional<std::string> motivoDeNombre(const std::string &nombre);
std::string textoDeMotivo(const std::string &motivo);
// The name as others may see it; empty when it must not be shown.
std::string nombrePublico(const std::string &nombre);
// A handle: 3 to 30 of [a-z0-9._], letter or digit at both ends, no "..",
// "__", "._", "_."; leading "@" dropped, lower-cased. None when refused.
std::optional<std::string> normalizarHandle(const std::string &texto);
// Words no person or company may take as a handle, nor as any part of one between dots or
// underscores, digits around it or not: they would pass for the service itself.
bool handleReservado(const std::string &handle);
// Whether `texto` is a handle a person or a company may take: the handle (normalized) when it
// is, else none, and `motivo` (when given) says why: "formato" (not a handle's shape) or
// "reservado" (one of the words above). Every path that takes a handle asks this one rule.
std::optional<std::string> handleTomable(const std::string &texto, std::string *motivo = nullptr);

} // namespace service::reglas
