#pragma once
// Pure work on many items shared between the calling thread and a few background threads, for
// what must be ready before the caller goes on (the task documents read into records as the
// listens answer, before the first frame that shows them). The caller works too, taking items in
// blocks of `bloque` until none is left, and then waits only for the blocks already begun by a
// helper: a helper that starts late (the background pool busy) finds nothing to do, and the
// caller is never left waiting for work nobody started. `f(desde, hasta)` must be safe to run on
// any thread at once for different ranges, and must not throw.
#include <functional>

// Up to `ayudantes` threads of the app's background pool (HilosFondo) join in when there are at
// least two blocks; fewer items run on the calling thread alone.
void repartirEnHilos(int n, int bloque, int ayudantes, const std::function<void(int desde, int hasta)> &f);
