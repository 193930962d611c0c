// How the program is linked for a cold start's memory (docs/rendimiento.md, "The cold start's
// memory"): the functions a start runs sit together at the start of `.text`
// (cmake/OrdenArranque.cmake), so the kernel maps some 800 KB of the program's code around them
// instead of 64 KB around each one, spread over the whole program; and the relative relocations
// are packed (DT_RELR), so the loader does not read 24 bytes per pointer. Read from the program's
// own ELF file.
#include <gtest/gtest.h>

#include <QFile>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Seccion {
    std::string nombre;
    Elf64_Shdr cabecera;
};

class Elf {
public:
    explicit Elf(const QString &ruta) : m_archivo(ruta)
    {
        if (!m_archivo.open(QIODevice::ReadOnly))
            return;
        m_datos = m_archivo.map(0, m_archivo.size());
        m_tamano = std::size_t(m_archivo.size());
        if (!m_datos || m_tamano < sizeof(Elf64_Ehdr) || std::memcmp(m_datos, ELFMAG, SELFMAG) != 0
            || m_datos[EI_CLASS] != ELFCLASS64)
            return;
        const auto *e = reinterpret_cast<const Elf64_Ehdr *>(m_datos);
        if (e->e_shoff + std::size_t(e->e_shnum) * sizeof(Elf64_Shdr) > m_tamano || e->e_shstrndx >= e->e_shnum)
            return;
        const auto *shdr = reinterpret_cast<const Elf64_Shdr *>(m_datos + e->e_shoff);
        const Elf64_Shdr &nombres = shdr[e->e_shstrndx];
        for (int i = 0; i < e->e_shnum; ++i)
            m_secciones.push_back({std::string(reinterpret_cast<const char *>(m_datos + nombres.sh_offset + shdr[i].sh_name)),
                                   shdr[i]});
        m_valido = true;
    }

    bool valido() const { return m_valido; }

    std::optional<Elf64_Shdr> seccion(std::string_view nombre) const
    {
        for (const Seccion &s : m_secciones)
            if (s.nombre == nombre)
                return s.cabecera;
        return std::nullopt;
    }

    // The addresses of the program's functions named `nombre` (local ones may repeat).
    std::vector<Elf64_Addr> funcion(std::string_view nombre) const
    {
        std::vector<Elf64_Addr> direcciones;
        const auto simbolos = seccion(".symtab");
        const auto textos = seccion(".strtab");
        if (!simbolos || !textos)
            return direcciones;
        const auto *sym = reinterpret_cast<const Elf64_Sym *>(m_datos + simbolos->sh_offset);
        const std::size_t n = simbolos->sh_size / sizeof(Elf64_Sym);
        for (std::size_t i = 0; i < n; ++i)
            if (ELF64_ST_TYPE(sym[i].st_info) == STT_FUNC && sym[i].st_value
                && nombre == reinterpret_cast<const char *>(m_datos + textos->sh_offset + sym[i].st_name))
                direcciones.push_back(sym[i].st_value);
        return direcciones;
    }

    bool tieneEntradaDinamica(Elf64_Sxword etiqueta) const
    {
        const auto dinamica = seccion(".dynamic");
        if (!dinamica)
            return false;
        const auto *d = reinterpret_cast<const Elf64_Dyn *>(m_datos + dinamica->sh_offset);
        for (std::size_t i = 0; i < dinamica->sh_size / sizeof(Elf64_Dyn) && d[i].d_tag != DT_NULL; ++i)
            if (d[i].d_tag == etiqueta)
                return true;
        return false;
    }

    std::size_t relocacionesDeTipo(const char *nombreSeccion, unsigned tipo) const
    {
        const auto s = seccion(nombreSeccion);
        if (!s)
            return 0;
        const auto *r = reinterpret_cast<const Elf64_Rela *>(m_datos + s->sh_offset);
        std::size_t n = 0;
        for (std::size_t i = 0; i < s->sh_size / sizeof(Elf64_Rela); ++i)
            n += ELF64_R_TYPE(r[i].r_info) == tipo;
        return n;
    }

private:
    QFile m_archivo;
    const uchar *m_datos = nullptr;
    std::size_t m_tamano = 0;
    std::vector<Seccion> m_secciones;
    bool m_valido = false;
};

bool dentro(const Elf64_Shdr &s, Elf64_Addr a)
{
    return a >= s.sh_addr && a < s.sh_addr + s.sh_size;
}

} // namespace

TEST(EnlaceArranque, LoQueCorreUnArranqueEstaJunto)
{
    const Elf programa(QStringLiteral(TANDELO_BINARIO));
    ASSERT_TRUE(programa.valido());
    const auto texto = programa.seccion(".text");
    ASSERT_TRUE(texto);
    ASSERT_GT(texto->sh_size, 8u << 20) << "a program this small needs no order";

    const struct {
        const char *funcion;
        bool enElArranque;
    } casos[] = {
        // From the areas a start goes through: the app, the gate, the clients, the service.
        {"_ZN10TandeloApp10configurarER12QApplication", true},
        {"_ZN16VentanaPrincipalC2EP7QWidget", true},   // C1 and C2 are one function
        {"_ZN8RootViewC2EP7QWidget", true},
        {"_ZN9LoginViewC2ER11PuertaModel21CodigoCorreoServiciosSt8functionIFP7QDialogP7QWidgetRK7QStringSA_EES7_S7_", true},
        {"_ZN4auth4Auth7restoreEv", true},
        {"_ZN7service8Servicio7iniciarEP7QString", true},
        // Areas the sign-in screen does not show.
        {"_ZN11FeedDetalleC2ER10FeedModeloP7QWidget", false},
        {"_ZN11TareasStoreC2ERN2db8DatabaseER5RelojP7QObject", false},
    };
    Elf64_Addr desde = ~Elf64_Addr(0), hasta = 0;
    for (const auto &c : casos) {
        const std::vector<Elf64_Addr> d = programa.funcion(c.funcion);
        ASSERT_EQ(d.size(), 1u) << c.funcion << " is not in the program any more: pick another";
        EXPECT_TRUE(dentro(*texto, d.front())) << c.funcion;
        if (c.enElArranque) {
            desde = std::min(desde, d.front());
            hasta = std::max(hasta, d.front());
        }
    }
    // Together: the whole list is some 650 KB, in an 18 MB .text.
    EXPECT_LT(hasta - desde, Elf64_Addr(1) << 20) << "the start-up's functions are spread over .text";
    for (const auto &c : casos)
        if (!c.enElArranque) {
            const Elf64_Addr a = programa.funcion(c.funcion).front();
            EXPECT_TRUE(a < desde || a > hasta) << c.funcion << " sits among the start-up's functions";
        }
}

TEST(EnlaceArranque, LasRelocacionesRelativasVanEmpaquetadas)
{
    const Elf programa(QStringLiteral(TANDELO_BINARIO));
    ASSERT_TRUE(programa.valido());
    EXPECT_TRUE(programa.tieneEntradaDinamica(DT_RELR));
    EXPECT_EQ(programa.relocacionesDeTipo(".rela.dyn", R_X86_64_RELATIVE), 0u);
}
