// The member directory of a 1,000-member company as five open areas hold it: the stores the chats,
// Trabajo, the feed, the company and the settings keep for its members, started on one session's
// database and loaded. Reports the listeners on empresas/{e}/usuarios and the heap the five
// stores (and the client's state for their listeners) take once loaded, per member too. The
// argument is how many of the areas are open, in that order (1: the chats alone), so what each
// area's view adds shows apart.
#include "EjecutarBench.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "feed/FeedMiembrosStore.h"
#include "model/personas/DirectorioMiembros.h"
#include "model/personas/DirectorioStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "settings/tiendas/AjustesStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <malloc.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

constexpr int kMiembros = 1000;

void sembrar(db::ServidorMemoria &servidor)
{
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    static const char *const nombres[] = {"Ana", "Beto", "Carla", "Dario", "Elena", "Fabio", "Gala", "Hugo", "Ines", "Jose"};
    for (int i = 0; i < kMiembros; i += 250) {
        db::WriteBatch lote = base.batch();
        for (int j = i; j < std::min(kMiembros, i + 250); ++j) {
            const std::string n = std::to_string(j);
            lote.set(base.document("empresas/E/usuarios/u" + n),
                     db::Value::map({{"nombre", std::string(nombres[j % 10]) + " Ruiz " + n},
                                     {"handle", "h" + n},
                                     {"fotoUrl", "https://fotos.ejemplo/u" + n + ".png"},
                                     {"puesto", j % 3 ? "Vendedor" : "Cajero"},
                                     {"area", "Area " + std::to_string(j % 12)},
                                     {"departamento", "Depto " + std::to_string(j % 40)},
                                     {"sucursal", "Sucursal " + std::to_string(j % 7)},
                                     {"reportaA", j ? "u" + std::to_string(j / 8) : ""},
                                     {"email", "p" + n + "@norte.mx"},
                                     {"rol", j % 100 ? "member" : "admin"},
                                     {"cumple", "0" + std::to_string(1 + j % 9) + "-1" + std::to_string(j % 10)},
                                     {"online", j % 4 == 0},
                                     {"habilidades", db::Value::array({"Excel", "Ventas"})}}));
        }
        lote.commit();
    }
    QElapsedTimer t;
    t.start();
    while (base.pendingWriteCount() > 0 && t.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::size_t enUso()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

void BM_DirectorioCincoAreas1000(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    sembrar(servidor);
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    const db::Path usuarios = *db::Path::parse("empresas/E/usuarios");
    double escuchas = 0, bytes = 0;
    for (auto _ : state) {
        const std::size_t antes = enUso();
        {
            DirectorioStore chats(base), trabajo(base);
            FeedMiembrosStore feed(base);
            DirectorioEmpresaStore empresa(base);
            AjustesStore ajustes(base, TaCanal{});
            const int areas = int(state.range(0));
            chats.start(QStringLiteral("E"));
            if (areas > 1)
                trabajo.start(QStringLiteral("E"));
            if (areas > 2)
                feed.start(QStringLiteral("E"));
            if (areas > 3)
                empresa.start(QStringLiteral("E"));
            if (areas > 4)
                ajustes.start(QStringLiteral("E"), QStringLiteral("u1"));
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 60'000
                   && !(chats.personas().size() == kMiembros && (areas < 2 || trabajo.personas().size() == kMiembros)
                        && (areas < 3 || feed.miembros().size() == kMiembros)
                        && (areas < 4 || empresa.miembros().size() == kMiembros)
                        && (areas < 5 || ajustes.hayAdmin().has_value())))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (t.elapsed() >= 60'000)
                state.SkipWithError("the five stores did not load");
            state.PauseTiming();
            escuchas = double(base.listenerCount(usuarios));
            bytes = double(enUso()) - double(antes);
            state.ResumeTiming();
        }
        // What the stores let go later goes now, and the documents no listener holds: the next
        // round starts as this one did.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        base.soltarDocumentosSinEscucha();
    }
    state.counters["escuchas_usuarios"] = escuchas;
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["bytes_por_miembro"] = bytes / kMiembros;
}
BENCHMARK(BM_DirectorioCincoAreas1000)->Unit(benchmark::kMillisecond)->Iterations(5)->DenseRange(1, 5);

// The five views of a seeded 1,000-member directory, each following it.
struct CincoVistas {
    db::ServidorMemoria servidor;
    // The server seeded before the client opens on it.
    db::Database base{(sembrar(servidor), std::make_unique<db::TransporteMemoria>(servidor))};
    DirectorioStore chats{base}, trabajo{base};
    FeedMiembrosStore feed{base};
    DirectorioEmpresaStore empresa{base};
    AjustesStore ajustes{base, TaCanal{}};

    // Starts them and waits (a minute at most) until each holds the whole directory.
    bool cargar()
    {
        chats.start(QStringLiteral("E"));
        trabajo.start(QStringLiteral("E"));
        feed.start(QStringLiteral("E"));
        empresa.start(QStringLiteral("E"));
        ajustes.start(QStringLiteral("E"), QStringLiteral("u1"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60'000 && !(trabajo.personas().size() == kMiembros && feed.miembros().size() == kMiembros
                                         && empresa.miembros().size() == kMiembros && ajustes.hayAdmin().has_value()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return chats.miembros() && t.elapsed() < 60'000;
    }
};

// One member's new photo, as the listener hands it over, through the five views of a loaded
// 1,000-member directory: the time from the directory's delivery to the last view done.
void BM_UnaFotoNuevaEnLasCincoVistas(benchmark::State &state)
{
    CincoVistas v;
    if (!v.cargar()) {
        state.SkipWithError("the five stores did not load");
        return;
    }
    DirectorioStore &chats = v.chats, &trabajo = v.trabajo;
    FeedMiembrosStore &feed = v.feed;
    DirectorioEmpresaStore &empresa = v.empresa;
    DirectorioMiembros *dir = chats.miembros();
    const QString uid = QStringLiteral("u500");
    int vuelta = 0;
    for (auto _ : state) {
        QList<FichaMiembro> fichas = dir->fichas();
        for (FichaMiembro &f : fichas)
            if (f.id == uid) {
                db::MapEntries campos = f.datos.mapValue();
                for (auto &[clave, valor] : campos)
                    if (clave == "fotoUrl")
                        valor = db::Value("https://fotos.ejemplo/u500-" + std::to_string(++vuelta) + ".png");
                f.datos = db::Value(std::move(campos));
            }
        dir->aplicar(std::move(fichas), QSet<QString>{uid});
        benchmark::DoNotOptimize(empresa.revision());
    }
    if (feed.foto(uid) != empresa.por(uid)->fotoUrl || chats.foto(uid) != trabajo.foto(uid))
        state.SkipWithError("the views disagree");
}
BENCHMARK(BM_UnaFotoNuevaEnLasCincoVistas)->Unit(benchmark::kMillisecond);

// The signed-in member's presence renewed (`online` and `ultVez` stamped by the service, as the
// session writes it every minute) through the five views of a loaded 1,000-member directory: the
// time from the write to the service's answer reaching every view, the local echo and the
// stamped one.
void BM_PresenciaRenovadaEnLasCincoVistas(benchmark::State &state)
{
    CincoVistas v;
    if (!v.cargar()) {
        state.SkipWithError("the five stores did not load");
        return;
    }
    db::Database &base = v.base;
    DirectorioStore &chats = v.chats;
    DirectorioEmpresaStore &empresa = v.empresa;
    DirectorioMiembros *dir = chats.miembros();
    db::DocumentReference yo = base.document("empresas/E/usuarios/u500");
    const quint64 primera = dir->revision();
    for (auto _ : state) {
        const quint64 antes = dir->revision();
        // Under `valgrind --tool=callgrind --instr-atstart=no`, the renewals alone are counted.
        CALLGRIND_START_INSTRUMENTATION;
        yo.update({{db::FieldPath::field("online"), db::Value(true)},
                   {db::FieldPath::field("ultVez"), db::FieldValue::serverTimestamp()}});
        QElapsedTimer espera;
        espera.start();
        while ((base.pendingWriteCount() > 0 || dir->revision() < antes + 1) && espera.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        CALLGRIND_STOP_INSTRUMENTATION;
        if (espera.elapsed() >= 10'000) {
            state.SkipWithError("the renewal did not come back");
            return;
        }
    }
    QCoreApplication::processEvents();
    state.counters["entregas_por_renovacion"] = double(dir->revision() - primera) / double(state.iterations());
    if (!chats.presencia().value(QStringLiteral("u500")).online || !empresa.por(QStringLiteral("u500"))->online)
        state.SkipWithError("the views did not take the presence");
}
BENCHMARK(BM_PresenciaRenovadaEnLasCincoVistas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
