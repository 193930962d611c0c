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

// Sets glibc's allocator up for this program, once at the start, before any thread: one heap for
// every thread, and its thresholds kept at their defaults (a block of 128 KiB or more mapped on its
// own, a heap's free top past 128 KiB given back). The background threads decode the channel's
// messages into documents the GUI thread keeps and frees: in a heap of their own (glibc gives each
// new thread one) what the GUI freed there served nobody else, and some launches held 2 MiB more
// at 10 s than others. Left to itself glibc also raises both thresholds to the largest mapped block
// freed (the start's largest message, 1.6 MB), after which a heap keeps twice that of free pages
// at its top. True when glibc took the three settings.
bool ajustarAsignador();

// Lets the pages of this program's relocation table (.rela.dyn) leave its resident set: the
// loader reads the table whole once, before main, and never again (lazy binding reads
// .rela.plt, which is kept). Clean pages of the file, never written: a later read brings them
// back from the page cache. Only the pages wholly inside the table, and only when it lies in a
// read-only segment. Bytes let go (0 when there is nothing to do or the system refuses).
long long soltarReubicaciones();

} // namespace MemoriaSistema
