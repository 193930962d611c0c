#pragma once
// Which picture addresses the service stores (a member's or an account's photo, a chat's, a
// company's picture and logo, a chat background): the ones every app may fetch without harm.
// Pure functions; any thread.
#include "platform/db/Value.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace service {

// An http or https URL with a host (letters, digits, "-", "." and "_", or a bracketed IPv6
// address) and an optional port, without user name or password, at most 4,096 bytes, with no
// white space, control character or backslash anywhere. What the app stores after an upload is
// the storage's download URL (`http://127.0.0.1:…/almacen/o/…?token=…`, Almacen::urlDescarga),
// which is one of them; a web photo pasted in the profile sheet is another. Anything else is
// refused: file:, data:, javascript:, a path ("../x", "/dev/zero"), "//host/x", "https:x"...
bool direccionImagenValida(std::string_view texto);

// The same for a stored value: no address at all (absent, null or the empty text: a photo
// taken away) is fine; a text must be a valid address; any other value is refused.
bool valorImagenValido(const db::Value *v);

// Whether every field of `campos` that a write changes (`antes` is the document before it,
// null when it is new) is valorImagenValido: older documents are not judged again.
bool imagenesValidas(const db::Value *antes, const db::Value &despues, std::initializer_list<std::string_view> campos);

// `texto` when it is a valid address, else the empty text (what the server copies from an
// account or a company into another document).
std::string imagenOVacia(const std::string &texto);

} // namespace service
