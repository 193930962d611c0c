#include "platform/base/MemoriaSistema.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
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
    // Volatile, so that the compiler cannot drop the allocations as unused. On the stack: as a
    // thread_local they were 7 KB of every thread's static TLS, which each new thread writes.
    std::array<void *volatile, kTamanos * kPorTamano> viejos, nuevos;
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

bool MemoriaSistema::ajustarAsignador()
{
#ifdef __GLIBC__
    // The thresholds at glibc's own defaults (DEFAULT_MMAP_THRESHOLD_MIN, DEFAULT_TRIM_THRESHOLD):
    // set, they stay.
    constexpr int kUmbral = 128 * 1024;
    return mallopt(M_ARENA_MAX, 1) == 1 && mallopt(M_MMAP_THRESHOLD, kUmbral) == 1
           && mallopt(M_TRIM_THRESHOLD, kUmbral) == 1;
#else
    return false;
#endif
}

#ifdef __linux__
namespace {

struct Tabla {
    std::uintptr_t desde = 0, hasta = 0;
};

// The first object dl_iterate_phdr gives is the program itself.
int tablaDelPrograma(dl_phdr_info *info, std::size_t, void *dato)
{
    auto &tabla = *static_cast<Tabla *>(dato);
    const ElfW(Dyn) *dinamica = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dinamica = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    if (!dinamica)
        return 1;
    std::uintptr_t rela = 0, tamano = 0;
    for (const ElfW(Dyn) *d = dinamica; d->d_tag != DT_NULL; ++d) {
        if (d->d_tag == DT_RELA)
            rela = d->d_un.d_ptr;
        else if (d->d_tag == DT_RELASZ)
            tamano = d->d_un.d_val;
    }
    if (!rela || !tamano)
        return 1;
    // glibc writes the loaded address into the dynamic section; another loader may leave the
    // file's offset from the base.
    if (rela < info->dlpi_addr)
        rela += info->dlpi_addr;
    // Only a table inside one segment that is read-only (never written, so nothing but the
    // file's own pages can be there).
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &s = info->dlpi_phdr[i];
        const std::uintptr_t inicio = info->dlpi_addr + s.p_vaddr;
        if (s.p_type == PT_LOAD && s.p_flags == PF_R && rela >= inicio && rela + tamano <= inicio + s.p_filesz) {
            tabla.desde = rela;
            tabla.hasta = rela + tamano;
        }
    }
    return 1;
}

} // namespace

long long MemoriaSistema::soltarReubicaciones()
{
    Tabla tabla;
    dl_iterate_phdr(tablaDelPrograma, &tabla);
    const long pagina = sysconf(_SC_PAGESIZE);
    if (!tabla.hasta || pagina <= 0)
        return 0;
    const std::uintptr_t desde = (tabla.desde + pagina - 1) / pagina * pagina;
    const std::uintptr_t hasta = tabla.hasta / pagina * pagina;
    if (hasta <= desde || madvise(reinterpret_cast<void *>(desde), hasta - desde, MADV_DONTNEED) != 0)
        return 0;
    return static_cast<long long>(hasta - desde);
}
#else
long long MemoriaSistema::soltarReubicaciones() { return 0; }
#endif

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

std::optional<long> MemoriaSistema::picoKiB()
{
    std::FILE *f = std::fopen("/proc/self/status", "re");
    if (!f)
        return std::nullopt;
    std::optional<long> pico;
    char linea[128];
    while (!pico && std::fgets(linea, sizeof linea, f)) {
        long kb = 0;
        if (std::sscanf(linea, "VmHWM: %ld kB", &kb) == 1)
            pico = kb;
    }
    std::fclose(f);
    return pico;
}

bool MemoriaSistema::escasa()
{
    const std::optional<double> d = disponible();
    return d && *d < 0.1;
}
