// What the notifications cost a message's commit in a channel of N members, each a member of
// the company with a name and his settings: every member but the author gets a notice in the
// same commit (his member document read once, the rules asked whether he reads the chat, his
// inbox counted); beside it, the same message when every member muted the channel (no notice:
// what the commit costs without them, counters included); and with every inbox already full,
// each somewhere between 300 and its mark, as they are once they have been trimmed a few times
// (the commits that take one past its mark take it back to 300: about one inbox in fifty each
// message); and past the author's allowance of the minute (avisos::kAvisosPorRemitente), each
// message folded into his newest notice in every inbox, rewritten in place; and one message of
// the channel deleted for everybody, or edited, its notices withdrawn or rewritten. On SQLite, and on PostgreSQL when a cluster is at hand
// (TANDELO_PRUEBAS_POSTGRES, which `make bench` provides through scripts/con-postgres).
#include "service/derivaciones/Avisos.h"
#include "service/Servicio.h"

#include "../../tests/service/BasePostgres.h"
#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace service;

namespace {

const Identidad kServidor = Identidad::delServidor();

db::Path ruta(const std::string &t)
{
    return *db::Path::parse(t);
}

enum Caso { kConAvisos = 0, kSilenciado = 1, kBandejasLlenas = 2, kPlegados = 3 };

struct Canal {
    QTemporaryDir dir;
    std::unique_ptr<pruebas::BasePostgres> base;
    std::unique_ptr<Servicio> servicio;
    int n = 0;

    Canal(int miembros, Caso caso, bool postgres)
    {
        OpcionesServicio o;
        o.carpetaDatos = dir.path();
        o.ritmoEscritura = false;   // u0 writes the channel message after message
        if (postgres) {
            std::string motivo;
            base = pruebas::BasePostgres::crear(motivo);
            if (!base)
                return;
            o.almacen = QString::fromStdString(base->conexion());
        }
        servicio = std::make_unique<Servicio>(std::move(o));
        Servicio &s = *servicio;
        s.iniciar();
        db::Array uids;
        db::MapEntries silenciados;
        for (int i = 0; i < miembros; ++i) {
            uids.push_back(db::Value("u" + std::to_string(i)));
            silenciados.emplace_back("u" + std::to_string(i), db::Value(true));
        }
        db::Batch b;
        b.mutations.push_back(db::Mutation::set(ruta("empresas/e1"), db::Value::map({{"nombre", "Acme"}})));
        db::MapEntries chat{{"titulo", db::Value("General")}, {"esCanal", db::Value(true)},
                             {"creadorUid", db::Value("u0")}, {"admins", db::Value::array({"u0"})},
                             {"miembros", db::Value(uids)}};
        if (caso == kSilenciado)
            chat.emplace_back("silenciadoPor", db::Value(std::move(silenciados)));
        b.mutations.push_back(db::Mutation::set(ruta("empresas/e1/chats/c1"), db::Value(std::move(chat))));
        for (int i = 0; i < miembros; ++i)
            b.mutations.push_back(db::Mutation::set(
                ruta("empresas/e1/usuarios/u" + std::to_string(i)),
                db::Value::map({{"nombre", "Persona " + std::to_string(i)},
                                {"fotoUrl", "https://fotos.ejemplo.test/u" + std::to_string(i) + ".jpg"},
                                {"prefsNotif", db::Value::map({{"historias", false}, {"sonido", true}})}})));
        s.confirmarAhora(kServidor, b);
        if (caso == kBandejasLlenas) {
            for (int i = 1; i < miembros; ++i) {
                const std::string uid = "u" + std::to_string(i);
                const std::size_t sobre = avisos::marcaDe(uid) - avisos::kMaximoPorPersona;
                const std::size_t hay = avisos::kMaximoPorPersona + 1 + (std::size_t(i) * 37) % sobre;
                db::Batch llenas;
                for (std::size_t k = 0; k < hay; ++k) {
                    char id[32];
                    std::snprintf(id, sizeof id, "%016zu-000", k + 1);
                    llenas.mutations.push_back(db::Mutation::set(
                        ruta("avisos/" + uid + "/items/" + id),
                        db::Value::map({{"tipo", "mensajes"}, {"titulo", "Viejo"}, {"cuerpo", "hola"}})));
                }
                s.confirmarAhora(kServidor, llenas);
            }
        }
    }

    // His allowance used up: what follows folds.
    void agotar()
    {
        for (std::size_t i = 0; i < avisos::kAvisosPorRemitente; ++i)
            servicio->confirmarAhora(Identidad::usuario("u0"), mensaje());
    }

    db::Batch mensaje()
    {
        db::Batch b;
        b.mutations.push_back(
            db::Mutation::set(ruta("empresas/e1/chats/c1/mensajes/m" + std::to_string(++n)),
                              db::Value::map({{"texto", "Reunión a las diez"}, {"autorUid", "u0"}}))
                .withTransform(db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()));
        return b;
    }

    void enviar(benchmark::State &estado)
    {
        if (!servicio->confirmarAhora(Identidad::usuario("u0"), mensaje()).ok())
            estado.SkipWithError("commit");
    }
};

void BM_Avisos_MensajeEnUnCanal(benchmark::State &estado)
{
    Canal c(int(estado.range(0)), Caso(estado.range(1)), estado.range(2) == 1);
    if (!c.servicio) {
        estado.SkipWithError("sin PostgreSQL de prueba (TANDELO_PRUEBAS_POSTGRES)");
        return;
    }
    if (estado.range(1) == kPlegados)
        c.agotar();
    for (auto _ : estado)
        c.enviar(estado);
}
BENCHMARK(BM_Avisos_MensajeEnUnCanal)
    ->ArgNames({"miembros", "caso", "postgres"})
    ->Args({1000, kConAvisos, 0})
    ->Args({1000, kSilenciado, 0})
    ->Args({1000, kBandejasLlenas, 0})
    ->Args({1000, kPlegados, 0})
    ->Args({100, kConAvisos, 0})
    ->Args({1000, kConAvisos, 1})
    ->Args({1000, kSilenciado, 1})
    ->Args({1000, kBandejasLlenas, 1})
    ->Args({1000, kPlegados, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What deleting one message for everybody (or editing it) costs its commit once every member holds
// its notice: each of them read, and rewritten or withdrawn (docs/avisos.md, Withdrawn). The
// author's allowance used up first, so each message folds into the notice every inbox already has,
// as in a channel that talks; its sending is not measured.
enum Cambio { kBorrar = 0, kEditar = 1 };

void BM_Avisos_RetirarEnUnCanal(benchmark::State &estado)
{
    Canal c(int(estado.range(0)), kConAvisos, estado.range(2) == 1);
    if (!c.servicio) {
        estado.SkipWithError("sin PostgreSQL de prueba (TANDELO_PRUEBAS_POSTGRES)");
        return;
    }
    c.agotar();
    const Identidad autor = Identidad::usuario("u0");
    for (auto _ : estado) {
        estado.PauseTiming();
        c.enviar(estado);
        const db::Path m = ruta("empresas/e1/chats/c1/mensajes/m" + std::to_string(c.n));
        db::Batch b;
        b.mutations.push_back(
            Cambio(estado.range(1)) == kBorrar
                ? *db::Mutation::update(m, {{db::FieldPath::field("eliminado"), db::Value(true)},
                                            {db::FieldPath::field("texto"), db::Value(std::string())}})
                : *db::Mutation::update(m, {{db::FieldPath::field("texto"), db::Value("Reunión a las once")},
                                            {db::FieldPath::field("editado"), db::Value(true)}}));
        estado.ResumeTiming();
        if (!c.servicio->confirmarAhora(autor, b).ok())
            estado.SkipWithError("commit");
    }
}
BENCHMARK(BM_Avisos_RetirarEnUnCanal)
    ->ArgNames({"miembros", "cambio", "postgres"})
    ->Args({1000, kBorrar, 0})
    ->Args({1000, kEditar, 0})
    ->Args({1000, kBorrar, 1})
    ->Args({1000, kEditar, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
