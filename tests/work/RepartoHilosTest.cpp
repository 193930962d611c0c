// Work shared between the caller and the background pool (`repartirEnHilos`): every item is done
// once, also when the pool is busy and no helper starts before the caller is done; the caller's
// function is never called after it returned. And the task store, whose first answer is read
// into records that way, gives the records a one-by-one reading gives.
#include "EntornoTareas.h"

#include "work/RepartoHilos.h"
#include "work/Tarea.h"

#include "platform/base/HilosFondo.h"

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

TEST(RepartoHilos, CadaElementoUnaVez)
{
    const struct {
        const char *caso;
        int n, bloque, ayudantes;
        bool poolOcupado;
    } casos[] = {
        {"nada", 0, 32, 3, false},
        {"menos que un bloque", 20, 32, 3, false},
        {"un bloque justo", 32, 32, 3, false},
        {"varios bloques", 1000, 32, 3, false},
        {"bloques de uno", 97, 1, 4, false},
        {"sin ayudantes", 500, 16, 0, false},
        {"el último bloque corto", 1001, 32, 3, false},
        {"la cola ocupada: nadie ayuda", 1000, 32, 3, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // A busy pool: every thread held until the call returned.
        QSemaphore soltar;
        const int hilos = hilosFondo()->maxThreadCount();
        std::atomic<int> retenidos{0};
        if (c.poolOcupado)
            for (int i = 0; i < hilos; ++i)
                hilosFondo()->start([&] {
                    ++retenidos;
                    soltar.acquire();
                });
        while (c.poolOcupado && retenidos < hilos)
            QThread::msleep(1);
        auto veces = std::make_shared<std::vector<std::atomic<int>>>(size_t(std::max(c.n, 1)));
        std::atomic<int> llamadas{0};
        bool fuera = false;   // the caller returned
        std::atomic<bool> llamadaTarde{false};
        repartirEnHilos(c.n, c.bloque, c.ayudantes, [&, veces](int desde, int hasta) {
            if (fuera)
                llamadaTarde = true;
            ++llamadas;
            for (int i = desde; i < hasta; ++i)
                ++(*veces)[size_t(i)];
        });
        fuera = true;
        soltar.release(hilos);
        hilosFondo()->waitForDone();
        EXPECT_FALSE(llamadaTarde);
        for (int i = 0; i < c.n; ++i)
            ASSERT_EQ((*veces)[size_t(i)].load(), 1) << "elemento " << i;
        if (c.n == 0) {
            EXPECT_EQ(llamadas, 0);
        }
    }
}

// Three hundred tasks in the first answer (more than a block): each record is what reading its
// document alone gives, and the store's list holds each once.
TEST_F(EntornoTareas, LaPrimeraRespuestaSeLeeComoTareaATarea)
{
    db::Batch b;
    for (int i = 0; i < 300; ++i) {
        db::Array subtareas;
        for (int s = 0; s < i % 5; ++s)
            subtareas.push_back(doc::mapa({{"id", db::Value("s" + std::to_string(s))}, {"texto", db::Value("Paso " + std::to_string(s))},
                                           {"hecha", db::Value(s % 2 == 0)}}));
        b.mutations.push_back(db::Mutation::set(
            db::Path::parse(ruta("m" + std::to_string(1000 + i))).value(),
            doc::mapa({{"titulo", db::Value("Tarea " + std::to_string(i))},
                       {"hecha", db::Value(i % 7 == 0)},
                       {"prioridad", db::Value(i % 3 ? "Media" : "Alta")},
                       {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})},
                       {"ts", db::Value(db::Timestamp::fromMillis(1767000000000 + i * 60000))},
                       {"venceTs", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() + i * 3600000LL))},
                       {"subtareas", db::Value(std::move(subtareas))}})));
    }
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok());
    TareasStore otra(*e.db);
    otra.ponerSesion(ana, QStringLiteral("Ana"));
    otra.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return !otra.cargando() && otra.tareas().size() == 300; }, 10000));
    QSet<QString> vistas;
    for (const TareaPtr &t : otra.tareas()) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(vistas.contains(t->id));
        vistas.insert(t->id);
        const auto d = e.leer(ruta(t->id.toStdString()));
        ASSERT_TRUE(d);
        EXPECT_TRUE(*t == mapearTarea(t->id, d->fields())) << qPrintable(t->id);
    }
}
