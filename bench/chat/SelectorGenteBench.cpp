// The people picker over a directory of 5,000 people: one keystroke in its search field (the
// model filters, the list view takes the new rows) and the model's filter alone, for queries that
// keep many, few and no rows (aim: under 2 ms a keystroke). Also filling the picker once (sorting
// the directory by name), which happens on opening and on each directory snapshot.
#include "kit/SelectorGente.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>

namespace {

const QStringList kNombres = {"Ana", "Bea", "Carlos", "Dani", "Eva", "Fernando", "Gloria", "Hugo", "Irene", "Javier",
                              "Lucía", "Mario", "Nuria", "Óscar", "Pablo", "Raquel", "Sergio", "Teresa", "Ulises", "Valeria"};
const QStringList kApellidos = {"Ruiz", "Soto", "Peña", "Gil", "Luna", "Mora", "Vidal", "Ortega", "Navarro", "Campos",
                                "Rey", "Santos", "Iglesias", "Cano", "Prieto", "Méndez", "Cruz", "Flores", "Herrera", "Rojas"};
const QStringList kPuestos = {"Ventas", "Diseño", "Jefe de almacén", "Contabilidad", "Soporte", "Dirección", "Logística"};

QHash<QString, Persona> cincoMil()
{
    QHash<QString, Persona> d;
    for (int i = 0; i < 5000; ++i) {
        Persona p;
        p.id = QStringLiteral("uid%1").arg(i, 5, 10, QLatin1Char('0'));
        p.nombre = kNombres[i % kNombres.size()] + QLatin1Char(' ') + kApellidos[(i / 20) % kApellidos.size()] +
                   QLatin1Char(' ') + kApellidos[(i / 400) % kApellidos.size()];
        if (i % 3)
            p.puesto = kPuestos[i % kPuestos.size()];
        p.handle = QStringLiteral("persona%1").arg(i);
        d.insert(p.id, p);
    }
    return d;
}

// The queries a user types, one keystroke each, and deletes again.
const QStringList kTecleo = {"c", "ca", "car", "carl", "carlo", "carlos", "carlos ", "carlos p", "carlos pe", "carlos peñ",
                             "carlos pe", "carlos p", "carlos ", "carlos", "carlo", "carl", "car", "ca", "c", ""};

void BM_SelectorTecla(benchmark::State &state)
{
    const QHash<QString, Persona> dir = cincoMil();
    SelectorGente s(nullptr, {QStringLiteral("uid00000")}, dir.values());
    s.resize(480, 600);
    s.show();
    QApplication::processEvents();
    qsizetype i = 0;
    for (auto _ : state) {
        s.campoBusqueda()->setText(kTecleo[i++ % kTecleo.size()]);
        benchmark::DoNotOptimize(s.lista()->model()->rowCount());
    }
    state.SetLabel("una tecla, 5.000 personas");
}
BENCHMARK(BM_SelectorTecla)->Unit(benchmark::kMicrosecond);

void BM_ModeloBuscar(benchmark::State &state)
{
    ModeloGente m;
    m.fijarPersonas(cincoMil(), std::nullopt, {});
    const QStringList consultas = {"a", "jefe", "carlos peña", "zzz"};
    const QString q = consultas[state.range(0)];
    for (auto _ : state) {
        m.buscar(q);
        m.buscar(QString());
        benchmark::DoNotOptimize(m.rowCount());
    }
    state.SetLabel(QStringLiteral("«%1» y vuelta, 5.000 personas").arg(q).toStdString());
}
BENCHMARK(BM_ModeloBuscar)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_ModeloLlenar(benchmark::State &state)
{
    const QHash<QString, Persona> dir = cincoMil();
    ModeloGente m;
    for (auto _ : state) {
        m.fijarPersonas(dir, std::nullopt, {});
        benchmark::DoNotOptimize(m.rowCount());
    }
    state.SetLabel("ordenar 5.000 personas por nombre");
}
BENCHMARK(BM_ModeloLlenar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
