// The document store with a few documents of the largest allowed size among many small
// ones: reading or rewriting a small document should cost the same as with no large ones.
#include "service/depositos/Deposito.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using service::Deposito;
using service::FilaDocumento;

namespace {

constexpr int kPequenos = 2000;

std::string ruta(int i)
{
    return "empresas/e1/chats/c1/mensajes/m" + std::to_string(100000 + i);
}

// `grandes` documents of kMaximoDocumento bytes spread among kPequenos of 200 bytes, in path
// order as well, so that lookups pass them on their way down the b-trees.
struct ConGrandes {
    QTemporaryDir dir;
    std::unique_ptr<Deposito> d;

    explicit ConGrandes(int grandes)
    {
        std::string error;
        d = Deposito::abrir(dir.filePath(QStringLiteral("d.sqlite3")).toStdString(), error);
        if (!d)
            throw std::runtime_error(error);
        d->empezar();
        const int cada = grandes > 0 ? kPequenos / grandes : kPequenos + 1;
        for (int i = 0; i < kPequenos; ++i) {
            d->escribir({ruta(i), std::string(200, 'p'), {1, 0}, {1, 0}, 1});
            if (i % cada == cada / 2)
                d->escribir({ruta(i) + "g", std::string(Deposito::kMaximoDocumento, 'g'), {1, 0}, {1, 0}, 1});
        }
        d->confirmar(1);
    }
};

void BM_LeerDocumentoPequeno(benchmark::State &state)
{
    ConGrandes a(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        auto f = a.d->leer(ruta(i));
        benchmark::DoNotOptimize(f);
        i = (i + 7) % kPequenos;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeerDocumentoPequeno)->ArgName("grandes")->Arg(0)->Arg(4)->Arg(16);

// One commit rewriting one small document.
void BM_EscribirDocumentoPequeno(benchmark::State &state)
{
    ConGrandes a(int(state.range(0)));
    int i = 0;
    uint64_t version = 1;
    for (auto _ : state) {
        a.d->empezar();
        a.d->escribir({ruta(i), std::string(200, 'q'), {1, 0}, {2, 0}, ++version});
        a.d->confirmar(version);
        i = (i + 7) % kPequenos;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EscribirDocumentoPequeno)->ArgName("grandes")->Arg(0)->Arg(4)->Arg(16);

} // namespace

BENCHMARK_MAIN();
