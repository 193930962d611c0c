#pragma once
// The callers the service's tests act as, and the answers they expect back: the server's own
// identity, the people by their uids ("ana" is Ana in every test, whatever part she plays
// there), and an answer's code as a test compares it. Header-only; for test areas that link
// the service.
#include "platform/db/Error.h"
#include "service/Identidad.h"

namespace pruebas {

// The server: no access rule applies to it (fixtures, the functions' own writes).
inline const service::Identidad kServidor = service::Identidad::delServidor();

inline const service::Identidad kAna = service::Identidad::usuario("ana");
inline const service::Identidad kBea = service::Identidad::usuario("bea");
inline const service::Identidad kBeto = service::Identidad::usuario("beto");
inline const service::Identidad kCaro = service::Identidad::usuario("caro");
inline const service::Identidad kCris = service::Identidad::usuario("cris");
inline const service::Identidad kEli = service::Identidad::usuario("eli");
inline const service::Identidad kJefa = service::Identidad::usuario("jefa");
inline const service::Identidad kOtro = service::Identidad::usuario("otro");

// A write's or a read's code, as the tables of these tests give it: allowed, refused by the
// access rules, held back by a rate limit.
constexpr int kSi = 0;
constexpr int kNo = int(db::Code::PermissionDenied);
constexpr int kFrenado = int(db::Code::ResourceExhausted);

} // namespace pruebas
