#pragma once
// What the system says of its memory, for caches that give theirs back when it runs short.
// Reads /proc/meminfo (a few hundred bytes kept by the kernel, no disk). Thread-safe.
#include <optional>

namespace MemoriaSistema {

// The part of the memory still available (MemAvailable / MemTotal), or none where the system
// does not say.
std::optional<double> disponible();
// Memory is short: less than a tenth of it available.
bool escasa();

} // namespace MemoriaSistema
