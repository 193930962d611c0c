#include "platform/base/MemoriaSistema.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// glibc keeps the last few blocks freed of each small size (up to 1,032 bytes, seven of each) in
// a cache of the thread's, counted as in use: malloc_trim cannot give back their pages. After a
// screen's data is let go those are its last blocks, scattered over hundreds of otherwise free
// pages. Taking them out (drained) while the cache is refilled with blocks made now, which glibc
// cuts side by side from one free block or from holes on pages in use anyway, lets the drained
// ones be freed into the heap and their pages go back.
void vaciarCacheDelHilo()
{
#ifdef __GLIBC__
    constexpr int kTamanos = 64, kPorTamano = 7;
    const auto tamano = [](int k) { return std::size_t(24 + 16 * k); };
    // Kept where the compiler cannot drop the allocations as unused (one thread at a time).
    static thread_local std::array<void *, kTamanos * kPorTamano> viejos, nuevos;
    for (int k = 0; k < kTamanos; ++k)
        for (int i = 0; i < kPorTamano; ++i)
            viejos[k * kPorTamano + i] = std::malloc(tamano(k));
    for (int k = 0; k < kTamanos; ++k)
        for (int i = 0; i < kPorTamano; ++i)
            nuevos[k * kPorTamano + i] = std::malloc(tamano(k));
    for (void *p : nuevos)
        std::free(p);
    for (void *p : viejos)
        std::free(p);
#endif
}

std::atomic<int> g_devoluciones{0};

} // namespace

long long MemoriaSistema::devolver(bool conCache)
{
    ++g_devoluciones;
    const auto inicio = std::chrono::steady_clock::now();
    if (conCache)
        vaciarCacheDelHilo();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio).count();
}

int MemoriaSistema::devoluciones() { return g_devoluciones; }

std::optional<double> MemoriaSistema::disponible()
{
    std::FILE *f = std::fopen("/proc/meminfo", "re");
    if (!f)
        return std::nullopt;
    long long total = -1, disponible = -1;
    char linea[128];
    while (std::fgets(linea, sizeof linea, f) && (total < 0 || disponible < 0)) {
        long long kb = 0;
        if (std::sscanf(linea, "MemTotal: %lld kB", &kb) == 1)
            total = kb;
        else if (std::sscanf(linea, "MemAvailable: %lld kB", &kb) == 1)
            disponible = kb;
    }
    std::fclose(f);
    if (total <= 0 || disponible < 0)
        return std::nullopt;
    return double(disponible) / double(total);
}

bool MemoriaSistema::escasa()
{
    const std::optional<double> d = disponible();
    return d && *d < 0.1;
}
