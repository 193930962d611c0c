// glibc's allocator as the app sets it up at its start (MemoriaSistema::ajustarAsignador): its
// thresholds left to themselves keep freed pages at the heap's top after a large block went, and a
// new thread takes a heap of its own; set up, those pages go back and every thread shares the one
// heap. Each test reads the allocator of a process of its own.
#include "platform/base/MemoriaSistema.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <cstdint>
#include <thread>
#include <unistd.h>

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

// Whether a block another thread takes comes from the main heap (the program's break; the heaps
// glibc makes for threads are mappings of their own, far above it).
bool otroHiloTomaDelPrincipal()
{
    static int marca = 0;   // in the program's data, below its break
    std::uintptr_t bloque = 0;
    std::thread([&] {
        void *volatile p = std::malloc(256);
        bloque = reinterpret_cast<std::uintptr_t>(p);
        std::free(p);
    }).join();
    return bloque > reinterpret_cast<std::uintptr_t>(&marca) && bloque < reinterpret_cast<std::uintptr_t>(sbrk(0));
}

} // namespace

TEST(Asignador, SinAjustarLaCimaGuardaElBloqueSoltado)
{
    if (corridaEnOtroProceso())
        return;
    // The fault the app avoids: the freed 3 MiB raised the thresholds, the 2 MiB came from the
    // heap, and its pages stayed there, resident.
    EXPECT_GE(cimaTrasDosBloques(), 2 * kMiB);
}

TEST(Asignador, AjustadoElBloqueSoltadoVuelve)
{
    if (corridaEnOtroProceso())
        return;
    ASSERT_TRUE(MemoriaSistema::ajustarAsignador());
    EXPECT_LT(cimaTrasDosBloques(), 256 * 1024);
}

TEST(Asignador, SinAjustarUnHiloNuevoTomaOtroMonton)
{
    if (corridaEnOtroProceso())
        return;
    EXPECT_FALSE(otroHiloTomaDelPrincipal());
}

TEST(Asignador, AjustadoLosHilosTomanDelMontonPrincipal)
{
    if (corridaEnOtroProceso())
        return;
    ASSERT_TRUE(MemoriaSistema::ajustarAsignador());
    EXPECT_TRUE(otroHiloTomaDelPrincipal());
}
