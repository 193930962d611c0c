// What the thread index costs a commit: a reply's update of its parent message in a chat of N
// members who each have an index of 200 threads (the derivation rewrites one entry in each),
// next to an update of a plain message of the same chat (the derivation finds nothing to do).
#include "service/Servicio.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace service;

namespace {

const Identidad kServidor = Identidad::delServidor();

// Dereferences the parse result without a check, so the text has to be a well-formed path.
db::Path ruta(const std::string &t)
{
    return *db::Path::parse(t);
}

struct Chat {
    // Declared before the service because the constructor reads its path to build the options;
    // members are destroyed in reverse order, so the service also goes before its folder is
    // removed.
    QTemporaryDir dir;
    Servicio s;

    explicit Chat(int miembros) : s(opciones(dir.path()))
    {
        s.iniciar();
        db::Array uids;
        for (int i = 0; i < miembros; ++i)
            uids.push_back(db::Value("u" + std::to_string(i)));
        db::Batch b;
        b.mutations.push_back(
            db::Mutation::set(ruta("empresas/e1/chats/c1"), db::Value::map({{"miembros", db::Value(uids)}})));
        // This message starts with a `hilo` count and the next one has none, which is what sets
        // the two benchmarks apart.
        b.mutations.push_back(
            db::Mutation::set(ruta("empresas/e1/chats/c1/mensajes/padre"), db::Value::map({{"hilo", 1}})));
        b.mutations.push_back(
            db::Mutation::set(ruta("empresas/e1/chats/c1/mensajes/plano"), db::Value::map({{"texto", "hola"}})));
        std::map<std::string, db::Value> hilos;
        // The entries m0 to m199 all sit under chat c0, while the messages being updated belong to
        // c1.
        for (int i = 0; i < 200; ++i)
            hilos.emplace("m" + std::to_string(i), db::Value::map({{"n", 3}, {"visto", 1}}));
        const db::Value indice =
            db::Value::map({{"v", 1}, {"desbordado", false}, {"hilos", db::Value::map({{"c0", db::Value(hilos)}})}});
        // One index per uid in `miembros`, so with 100 members the batch holds 103 mutations: the
        // chat, two messages and 100 indexes.
        for (int i = 0; i < miembros; ++i)
            b.mutations.push_back(
                db::Mutation::set(ruta("empresas/e1/usuarios/u" + std::to_string(i) + "/indices/hilos"), indice));
        s.confirmarAhora(kServidor, b);
    }

    // Static because it runs in the initializer list, before `s` exists.
    static OpcionesServicio opciones(const QString &carpeta)
    {
        OpcionesServicio o;
        o.carpetaDatos = carpeta;
        return o;
    }

    void actualizar(const char *mensaje, benchmark::State &estado)
    {
        db::Batch b;
        // The merged map is empty, so the increment is the only change: `hilo` goes from 1 to 2,
        // then 3, and no iteration repeats a value.
        b.mutations.push_back(
            db::Mutation::merge(ruta(std::string("empresas/e1/chats/c1/mensajes/") + mensaje), db::Value::emptyMap())
                .withTransform(db::FieldPath::field("hilo"), db::FieldValue::increment(std::int64_t{1})));
        if (!s.confirmarAhora(kServidor, b).ok())
            estado.SkipWithError("commit");
    }
};

void BM_Hilos_RespuestaConIndices(benchmark::State &estado)
{
    // Built outside the loop, so filling the store isn't timed.
    Chat c(int(estado.range(0)));
    for (auto _ : estado)
        c.actualizar("padre", estado);
}
// Wall time also counts the waiting that this thread's CPU time would leave out.
BENCHMARK(BM_Hilos_RespuestaConIndices)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Hilos_MensajeSinHilo(benchmark::State &estado)
{
    Chat c(int(estado.range(0)));
    for (auto _ : estado) {
        db::Batch b;
        // Only `texto` is written, so this message never gains a `hilo`.
        b.mutations.push_back(
            db::Mutation::merge(ruta("empresas/e1/chats/c1/mensajes/plano"), db::Value::map({{"texto", "otra vez"}})));
        if (!c.s.confirmarAhora(kServidor, b).ok())
            estado.SkipWithError("commit");
    }
}
BENCHMARK(BM_Hilos_MensajeSinHilo)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
