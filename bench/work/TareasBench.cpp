// The task store with 5,000 open tasks (1,000 of them also due in the window): one task
// changes (its document is read again and the merge moves it), as a listener delivers it.
#include "work/FechasTrabajo.h"
#include "work/SeccionesTareas.h"
#include "work/TareasStore.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kTareas = 5000;
constexpr qint64 kT0 = 1'772'704'800'000;

db::Value ts(qint64 ms)
{
    return db::Value(db::Timestamp::fromMillis(ms));
}

db::Value documento(int i, const std::string &titulo)
{
    return db::Value::map({
        {"titulo", db::Value(titulo)},
        {"descripcion", db::Value("Revisar el informe del trimestre con el equipo")},
        {"estado", db::Value(i % 3 ? "Pendiente" : "En progreso")},
        {"prioridad", db::Value("Alta")},
        {"hecha", db::Value(false)},
        {"creadorUid", db::Value("u1")},
        {"responsables", db::Value::array({db::Value("u" + std::to_string(i % 40))})},
        {"observadores", db::Value::array({db::Value("u2")})},
        {"ts", ts(kT0 - qint64(i) * 60'000)},
        {"venceTs", ts(kT0 + qint64(i % 30) * 86'400'000)},
        {"recurrencia", db::Value("unica")},
        {"subtareas", db::Value::array({db::Value::map({{"id", db::Value("s1")}, {"texto", db::Value("Paso")}, {"hecha", db::Value(false)}})})},
    });
}

QString idDe(int i)
{
    return QStringLiteral("tarea%1").arg(i, 5, 10, QLatin1Char('0'));
}

TareasStore::Entrega entrega(int desde, int hasta)
{
    TareasStore::Entrega e;
    e.conDatos = true;
    for (int i = desde; i < hasta; ++i)
        e.cambios.emplace_back(idDe(i), std::make_shared<const Tarea>(mapearTarea(idDe(i), documento(i, "Tarea"))));
    return e;
}

struct Lleno {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    TareasStore store{base};
    quint64 gen = 0;

    Lleno()
    {
        store.start(QStringLiteral("e1"));
        gen = store.generacion();
        store.aplicar(0, gen, entrega(0, kTareas));
        store.aplicar(1, gen, entrega(0, 1000));
        store.aplicar(2, gen, TareasStore::Entrega{{}, true, {}});
    }
};

void BM_TareasUnaCambia(benchmark::State &state)
{
    Lleno l;
    if (l.store.tareas().size() != kTareas)
        state.SkipWithError("el almacén no se llenó");
    // Alternately renamed, as its listener would deliver it: mapped again, then merged.
    const db::Value a = documento(2500, "Tarea");
    const db::Value b = documento(2500, "Tarea renombrada");
    bool cual = false;
    for (auto _ : state) {
        cual = !cual;
        TareasStore::Entrega e;
        e.conDatos = true;
        e.cambios.emplace_back(idDe(2500), std::make_shared<const Tarea>(mapearTarea(idDe(2500), cual ? b : a)));
        l.store.aplicar(0, l.gen, std::move(e));
        benchmark::DoNotOptimize(l.store.revision());
    }
}
BENCHMARK(BM_TareasUnaCambia)->Unit(benchmark::kMicrosecond);

void BM_TareasUnaSeMueve(benchmark::State &state)
{
    Lleno l;
    // Its creation time changes: it leaves its place in the list and goes to the top.
    db::Value a = documento(4000, "Tarea");
    db::Value b = db::Value::map({{"titulo", db::Value("Tarea")}, {"hecha", db::Value(false)}, {"ts", ts(kT0 + 1000)}});
    bool cual = false;
    for (auto _ : state) {
        cual = !cual;
        TareasStore::Entrega e;
        e.conDatos = true;
        e.cambios.emplace_back(idDe(4000), std::make_shared<const Tarea>(mapearTarea(idDe(4000), cual ? b : a)));
        l.store.aplicar(0, l.gen, std::move(e));
        benchmark::DoNotOptimize(l.store.tareas().front());
    }
}
BENCHMARK(BM_TareasUnaSeMueve)->Unit(benchmark::kMicrosecond);

void BM_TareasUnaCambiaConUnLector(benchmark::State &state)
{
    Lleno l;
    // A reader (a view, the work model) keeps the published list: the change copies it once.
    const db::Value a = documento(2500, "Tarea");
    const db::Value b = documento(2500, "Tarea renombrada");
    bool cual = false;
    QList<TareaPtr> lector;
    for (auto _ : state) {
        cual = !cual;
        lector = l.store.tareas();
        TareasStore::Entrega e;
        e.conDatos = true;
        e.cambios.emplace_back(idDe(2500), std::make_shared<const Tarea>(mapearTarea(idDe(2500), cual ? b : a)));
        l.store.aplicar(0, l.gen, std::move(e));
        benchmark::DoNotOptimize(l.store.revision());
    }
}
BENCHMARK(BM_TareasUnaCambiaConUnLector)->Unit(benchmark::kMicrosecond);

void BM_SeccionesDerivadas(benchmark::State &state)
{
    Lleno l;
    // The sections of one user over the 5,000 tasks (40 people share them), computed afresh
    // each time, as after any change of the store.
    ClaveDerivados clave;
    clave.hoy = TaCalendarioTrabajo::inicioDelDia(QDateTime::fromMSecsSinceEpoch(kT0));
    clave.dia = clave.hoy;
    clave.miUid = QStringLiteral("u7");
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    for (auto _ : state) {
        DerivadosTareas d = calcularDerivados(l.store.tareas(), clave, cal);
        benchmark::DoNotOptimize(d.secciones.size());
    }
}
BENCHMARK(BM_SeccionesDerivadas)->Unit(benchmark::kMicrosecond);

void BM_SeccionesConBusqueda(benchmark::State &state)
{
    Lleno l;
    ClaveDerivados clave;
    clave.hoy = TaCalendarioTrabajo::inicioDelDia(QDateTime::fromMSecsSinceEpoch(kT0));
    clave.dia = clave.hoy;
    clave.miUid = QStringLiteral("u7");
    clave.busq = QStringLiteral("trimestre");
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    for (auto _ : state) {
        DerivadosTareas d = calcularDerivados(l.store.tareas(), clave, cal);
        benchmark::DoNotOptimize(d.secciones.size());
    }
}
BENCHMARK(BM_SeccionesConBusqueda)->Unit(benchmark::kMicrosecond);

// The date texts of 1,000 due dates as the rows write them: the day key, the due date, the day's
// subtitle and the short date, each through the work locale and the work calendar.
void BM_TextosDeFechas(benchmark::State &state)
{
    QList<QDateTime> fechas;
    for (int i = 0; i < 1000; ++i)
        fechas.append(QDateTime::fromMSecsSinceEpoch(kT0 + qint64(i) * 3'600'000));
    for (auto _ : state) {
        qsizetype n = 0;
        for (const QDateTime &f : fechas)
            n += claveDia(f).size() + fechaUI(f, true).size() + subtituloDia(f).size() + fechaCortaUI(f).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_TextosDeFechas)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
