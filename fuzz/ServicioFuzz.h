#pragma once
// The real service of the service targets: started once per process in a folder of its own,
// listening on 127.0.0.1, with time limits short enough that a request left half-sent costs
// an input a fraction of a second instead of the ten a person's connection gets. It holds a
// small company (e1: Jefa administers it, Ana and Beto are members; Jefa's group g1 with Ana and
// Beto, a message of Jefa in it, Jefa's channel) for the callers the targets sign in as.
#include "service/Servicio.h"

#include <cstdint>

namespace fuzz {

service::Servicio &servicio();
std::uint16_t puertoServicio();
class ClienteTcp;
// The server took no connection: says why and stops the run (a finding: the service stopped
// taking connections).
[[noreturn]] void sinServidor(const ClienteTcp &cliente);

} // namespace fuzz
