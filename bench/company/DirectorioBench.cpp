// The company directory with 5,000 members: one delivery mapped from its documents, sorted by name
// and indexed (uid, active members, field values, bosses), and one keystroke of the directory's
// search over them (the filtered, sorted list rebuilt for the new text).
#include "EjecutarBench.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/directorio/DirectorioEstadoEmp.h"
#include "company/comun/EscuchasEmpresa.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QCoreApplication>

namespace {

constexpr int kMiembros = 5000;

// Everything derives from the index, with no random draw, so each call builds the same documents
// and runs can be compared.
std::vector<escuchasEmpresa::Doc> documentos()
{
    static const char *const nombres[] = {"Ana", "Beto", "Carla", "Dario", "Elena", "Fabio", "Gala", "Hugo", "Ines", "Jose"};
    static const char *const apellidos[] = {"Ruiz", "Gil", "Paz", "Luna", "Sol", "Mora", "Vega", "Rey"};
    std::vector<escuchasEmpresa::Doc> docs;
    docs.reserve(kMiembros);
    for (int i = 0; i < kMiembros; ++i) {
        // The moduli must match the lengths of the two arrays. The surname advances once every ten
        // members, and the index at the end keeps names distinct: 25 gives "Fabio Paz 25".
        const std::string nombre = std::string(nombres[i % 10]) + " " + apellidos[(i / 10) % 8] + " " + std::to_string(i);
        docs.push_back({QStringLiteral("u%1").arg(i, 5, 10, QLatin1Char('0')),
                        db::Value::map({{"nombre", nombre},
                                        {"handle", "h" + std::to_string(i)},
                                        {"puesto", i % 3 ? "Vendedor" : "Cajero"},
                                        {"area", "Area " + std::to_string(i % 12)},
                                        {"departamento", "Depto " + std::to_string(i % 40)},
                                        {"sucursal", "Sucursal " + std::to_string(i % 7)},
                                        {"nivel", std::int64_t(1 + i % 6)},
                                        {"reportaA", i ? "u" + std::string(5 - std::to_string(i / 8).size(), '0') + std::to_string(i / 8) : ""},
                                        {"email", "p" + std::to_string(i) + "@norte.mx"},
                                        {"activo", i % 50 != 0},
                                        {"habilidades", db::Value::array({"Excel", "Ventas"})}})});
    }
    return docs;
}

// The documents are built once, outside the loop, while the mapping is repeated inside it, so its
// cost counts in each delivery. The same store receives them all: only the first pass finds it
// empty.
void BM_DirectorioEntregaDe5000(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    DirectorioEmpresaStore store(base);
    const std::vector<escuchasEmpresa::Doc> docs = documentos();
    for (auto _ : state) {
        store.aplicar(escuchasEmpresa::mapear<MiembroDirectorioEmp>(docs), {});
        benchmark::DoNotOptimize(store.activos().size());
    }
    state.counters["miembros"] = double(store.miembros().size());
}
BENCHMARK(BM_DirectorioEntregaDe5000)->Unit(benchmark::kMillisecond);

void BM_DirectorioUnaTeclaDeBusqueda(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    DirectorioEmpresaStore store(base);
    store.aplicar(escuchasEmpresa::mapear<MiembroDirectorioEmp>(documentos()), {});
    // The viewer u00001 is one of the generated members, an active one. The view is declared after
    // the store it reads, so it goes first.
    DirectorioEstadoEmp vista(store, QStringLiteral("u00001"), true);
    const QStringList textos{QStringLiteral("a"), QStringLiteral("an"), QStringLiteral("ana"), QStringLiteral("ana "),
                             QStringLiteral("ana r")};
    int i = 0;
    for (auto _ : state) {
        // Each text differs from the one before, also when "ana r" wraps round to "a". The list is
        // asked for after the change, within the timing.
        vista.busqueda = textos[i++ % textos.size()];
        benchmark::DoNotOptimize(vista.personas().size());
    }
}
BENCHMARK(BM_DirectorioUnaTeclaDeBusqueda)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
