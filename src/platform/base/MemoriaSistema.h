#pragma once
// What the system says of its memory, for caches that give theirs back when it runs short.
// Reads /proc/meminfo (a few hundred bytes kept by the kernel, no disk). Thread-safe.
#include <optional>

namespace MemoriaSistema {

// The part of the memory still available (MemAvailable / MemTotal), or none where the system
// does not say.
std::optional<double> disponible();
// This process's peak resident memory (VmHWM) in KiB, or none where the system does not say.
// After an exec it is the new program's alone: the peak the kernel hands a parent for its
// child (getrusage, wait4) also counts what the child shared of the parent before its exec.
std::optional<long> picoKiB();
// Memory is short: less than a tenth of it available.
bool escasa();

// Gives the pages of freed memory back to the system (glibc keeps them in its heaps otherwise);
// `conCache`: the calling thread's cache of small blocks too (after a screen's data is let go its
// blocks would stay there, scattered over otherwise free pages). Microseconds it took.
long long devolver(bool conCache);
// How many times `devolver` ran in this process (tests).
int devoluciones();

// Keeps glibc's thresholds at their defaults (a block of 128 KiB or more mapped on its own, and a
// heap's free top past 128 KiB given back), called once at the start, before any thread. Left to
// itself glibc raises both to the largest mapped block freed: after the start's large channel
// messages went (one of 1.6 MB), each thread's heap kept twice that of free pages at its top, 2 MiB
// more resident in some launches and not in others. True when glibc took them.
bool fijarUmbrales();

// Lets the pages of this program's relocation table (.rela.dyn) leave its resident set: the
// loader reads the table whole once, before main, and never again (lazy binding reads
// .rela.plt, which is kept). Clean pages of the file, never written: a later read brings them
// back from the page cache. Only the pages wholly inside the table, and only when it lies in a
// read-only segment. Bytes let go (0 when there is nothing to do or the system refuses).
long long soltarReubicaciones();

} // namespace MemoriaSistema
