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

// Gives the pages of freed memory back to the system (glibc keeps them in its heaps otherwise);
// `conCache`: the calling thread's cache of small blocks too (after a screen's data is let go its
// blocks would stay there, scattered over otherwise free pages). Microseconds it took.
long long devolver(bool conCache);
// How many times `devolver` ran in this process (tests).
int devoluciones();

} // namespace MemoriaSistema
