// glibc's thresholds left to themselves keep freed pages at the heap's top after a large block
// went; kept at their defaults (MemoriaSistema::fijarUmbrales, as the app starts) they go back.
// Each test reads the allocator of a process of its own.
#include "platform/base/MemoriaSistema.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// A block of 3 MiB (mapped on its own) freed, then one of 2 MiB written and freed, as the start's
// channel messages come and go: what the heap's top keeps of it afterwards.
std::size_t cimaTrasDosBloques()
{
    void *volatile grande = std::malloc(3 * kMiB);
    std::memset(grande, 1, 3 * kMiB);
    std::free(grande);
    void *volatile medio = std::malloc(2 * kMiB);
    std::memset(medio, 1, 2 * kMiB);
    std::free(medio);
    return mallinfo2().keepcost;
}

} // namespace

TEST(UmbralesMemoria, SinFijarLaCimaGuardaElBloqueSoltado)
{
    if (corridaEnOtroProceso())
        return;
    // The fault the app avoids: the freed 3 MiB raised the thresholds, the 2 MiB came from the
    // heap, and its pages stayed there, resident.
    EXPECT_GE(cimaTrasDosBloques(), 2 * kMiB);
}

TEST(UmbralesMemoria, FijadosElBloqueSoltadoVuelve)
{
    if (corridaEnOtroProceso())
        return;
    ASSERT_TRUE(MemoriaSistema::fijarUmbrales());
    EXPECT_LT(cimaTrasDosBloques(), 256 * 1024);
}
