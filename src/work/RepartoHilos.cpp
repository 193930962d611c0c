#include "work/RepartoHilos.h"

#include "platform/base/HilosFondo.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

struct Reparto {
    int n = 0;
    int bloque = 1;
    std::function<void(int, int)> f;   // called for blocks taken before the caller returns only
    std::atomic<int> siguiente{0};
    std::atomic<int> hechos{0};

    // Takes blocks until none is left; the items each one covered are counted as done.
    void trabajar()
    {
        for (;;) {
            const int desde = siguiente.fetch_add(bloque, std::memory_order_relaxed);
            if (desde >= n)
                return;
            const int hasta = std::min(n, desde + bloque);
            f(desde, hasta);
            hechos.fetch_add(hasta - desde, std::memory_order_release);
        }
    }
};

} // namespace

void repartirEnHilos(int n, int bloque, int ayudantes, const std::function<void(int desde, int hasta)> &f)
{
    if (n <= 0)
        return;
    bloque = std::max(1, bloque);
    if (n <= bloque || ayudantes <= 0) {
        f(0, n);
        return;
    }
    auto r = std::make_shared<Reparto>();
    r->n = n;
    r->bloque = bloque;
    // The helpers hold the state, not the caller's function: one that starts after the caller
    // returned finds no block left and never calls it.
    r->f = [&f](int desde, int hasta) { f(desde, hasta); };
    const int bloques = (n + bloque - 1) / bloque;
    for (int i = 0; i < std::min(ayudantes, bloques - 1); ++i)
        hilosFondo()->start([r] { r->trabajar(); });
    r->trabajar();
    // What is left are blocks a helper began: a few items' time at most.
    while (r->hechos.load(std::memory_order_acquire) < n)
        std::this_thread::yield();
}
