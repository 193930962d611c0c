#include "platform/base/MemoriaSistema.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The relocation table as the file's section headers give it (not the dynamic section the
// function reads), where this test program is loaded.
struct TablaEnArchivo {
    std::uintptr_t direccion = 0; // loaded
    std::uint64_t desplazamiento = 0, tamano = 0; // in the file
    std::vector<char> archivo;
};

int base(dl_phdr_info *info, std::size_t, void *dato)
{
    *static_cast<std::uintptr_t *>(dato) = info->dlpi_addr;
    return 1; // the first one is the program
}

TablaEnArchivo tablaDelArchivo()
{
    TablaEnArchivo t;
    std::ifstream f("/proc/self/exe", std::ios::binary);
    t.archivo.assign(std::istreambuf_iterator<char>(f), {});
    const auto *cabecera = reinterpret_cast<const Elf64_Ehdr *>(t.archivo.data());
    const auto *secciones = reinterpret_cast<const Elf64_Shdr *>(t.archivo.data() + cabecera->e_shoff);
    const char *nombres = t.archivo.data() + secciones[cabecera->e_shstrndx].sh_offset;
    std::uintptr_t cargado = 0;
    dl_iterate_phdr(base, &cargado);
    for (int i = 0; i < cabecera->e_shnum; ++i)
        if (std::strcmp(nombres + secciones[i].sh_name, ".rela.dyn") == 0) {
            t.direccion = cargado + secciones[i].sh_addr;
            t.desplazamiento = secciones[i].sh_offset;
            t.tamano = secciones[i].sh_size;
        }
    return t;
}

// Whether the page at `direccion` is mapped in this process now (/proc/self/pagemap, bit 63).
bool presente(std::uintptr_t direccion)
{
    const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const long pagina = sysconf(_SC_PAGESIZE);
    std::uint64_t entrada = 0;
    const bool leida = fd >= 0 && pread(fd, &entrada, sizeof entrada, off_t(direccion / pagina * sizeof entrada)) ==
                                      ssize_t(sizeof entrada);
    if (fd >= 0)
        close(fd);
    EXPECT_TRUE(leida) << "no se pudo leer /proc/self/pagemap";
    return (entrada >> 63) & 1;
}

} // namespace

TEST(SoltarReubicaciones, LasPaginasDeLaTablaSalenDelResidenteYVuelvenIgualesAlLeerlas)
{
    if (corridaEnOtroProceso())
        return;
    const TablaEnArchivo t = tablaDelArchivo();
    ASSERT_GT(t.tamano, 0u) << "el programa de pruebas no tiene .rela.dyn";
    const std::uintptr_t pagina = sysconf(_SC_PAGESIZE);
    const std::uintptr_t desde = (t.direccion + pagina - 1) / pagina * pagina;
    const std::uintptr_t hasta = (t.direccion + t.tamano) / pagina * pagina;
    ASSERT_GT(hasta, desde) << "una tabla de menos de una página entera";
    // The loader read the whole table before main.
    for (std::uintptr_t p = desde; p < hasta; p += pagina)
        ASSERT_TRUE(presente(p)) << "antes, página " << (p - desde) / pagina;

    EXPECT_EQ(MemoriaSistema::soltarReubicaciones(), static_cast<long long>(hasta - desde));

    int presentes = 0;
    for (std::uintptr_t p = desde; p < hasta; p += pagina)
        presentes += presente(p);
    EXPECT_EQ(presentes, 0) << "de " << (hasta - desde) / pagina << " páginas";
    // Read again, they are the file's bytes.
    const char *enMemoria = reinterpret_cast<const char *>(t.direccion);
    EXPECT_EQ(std::memcmp(enMemoria, t.archivo.data() + t.desplazamiento, t.tamano), 0);
    EXPECT_TRUE(presente(desde));
}

TEST(SoltarReubicaciones, LasPaginasQueComparteConOtrasSeccionesSeQuedan)
{
    const TablaEnArchivo t = tablaDelArchivo();
    ASSERT_GT(t.tamano, 0u);
    const std::uintptr_t pagina = sysconf(_SC_PAGESIZE);
    struct Caso {
        const char *que;
        std::uintptr_t direccion; // an address inside the table
    };
    std::vector<Caso> casos;
    if (t.direccion % pagina != 0)
        casos.push_back({"la primera, con la sección de antes", t.direccion});
    if ((t.direccion + t.tamano) % pagina != 0)
        casos.push_back({"la última, con la de después", t.direccion + t.tamano - 1});
    if (casos.empty())
        GTEST_SKIP() << "la tabla empieza y acaba en bordes de página";
    for (const Caso &c : casos)
        ASSERT_TRUE(presente(c.direccion)) << c.que << ", antes";
    MemoriaSistema::soltarReubicaciones();
    for (const Caso &c : casos)
        EXPECT_TRUE(presente(c.direccion)) << c.que;
}
