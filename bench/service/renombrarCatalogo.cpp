// A branch held by 5,000 members and 20 positions renamed through renombrarValorCatalogo on the
// embedded service: the catalogue, every profile and every position in one transaction, with the
// members' workdays worked out again in the same commit. Time per rename, from the call to its
// reply (the writes stored).
#include "service/CuentasServicio.h"
#include "service/funciones/Funciones.h"
#include "service/Servicio.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace service;

namespace {

// Seeds one company in a temporary data folder, then calls the rename function over and over as
// its admin, jefa. Seeding goes straight to the store under the server identity, while each rename
// passes through the function dispatcher of CuentasServicio, which must be installed on the
// service first. The direction flips after each successful call, so the next one finds the name it
// asks to replace. A failed install, seed or rename ends the run with its message instead of a
// time.
void BM_RenombrarSucursalDe5000Miembros(benchmark::State &state)
{
    const int miembros = int(state.range(0));
    // Declared before the service and the accounts object, so it is destroyed after them and the
    // folder outlives the store inside it.
    QTemporaryDir dir;
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    o.escucharRed = false;
    Servicio s(o);
    s.iniciar();
    OpcionesCuentas oc;
    ConfigCorreo correo;
    correo.carpetaDesarrollo = (dir.path() + QStringLiteral("/correo")).toStdString();
    oc.correo = correo;
    std::string error;
    std::unique_ptr<CuentasServicio> cuentas = CuentasServicio::instalar(s, Reloj::sistema(), oc, &error);
    if (!cuentas) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto P = [](const std::string &r) { return *db::Path::parse(r); };
    const db::Value horario = db::Value::map({{"inicio", "09:00"}, {"fin", "18:00"}, {"dias", db::Value::array({1, 2, 3, 4, 5})}});
    db::Batch b;
    b.mutations.push_back(db::Mutation::set(P("empresas/e1"), db::Value::map({{"nombre", "Acme"}, {"horario", horario}})));
    // The branch names are held twice: a plain list, and a list of maps in which Norte has its own
    // schedule.
    b.mutations.push_back(db::Mutation::set(
        P("empresas/e1/config/catalogos"),
        db::Value::map({{"sucursales", db::Value::array({"Norte", "Centro"})},
                        {"sucursalesRico", db::Value::array({db::Value::map({{"nombre", "Norte"}, {"horario", horario}})})}})));
    b.mutations.push_back(db::Mutation::set(P("empresas/e1/usuarios/jefa"), db::Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})));
    // With 5000 members, i runs from 0 to 5099: m0 to m4999 are at Norte and m5000 to m5099 at
    // Centro, a branch the rename does not name.
    for (int i = 0; i < miembros + 100; ++i)   // and 100 at another branch
        b.mutations.push_back(db::Mutation::set(P("empresas/e1/usuarios/m" + std::to_string(i)),
                                                db::Value::map({{"nombre", "Miembro " + std::to_string(i)},
                                                                {"rol", "member"},
                                                                {"sucursal", i < miembros ? "Norte" : "Centro"}})));
    for (int i = 0; i < 20; ++i)
        b.mutations.push_back(db::Mutation::set(P("empresas/e1/puestos/p" + std::to_string(i)),
                                                db::Value::map({{"nombre", "Puesto " + std::to_string(i)}, {"sucursal", "Norte"}})));
    if (!s.confirmarAhora(Identidad::delServidor(), std::move(b)).ok()) {
        state.SkipWithError("no se pudo sembrar la empresa");
        return;
    }

    bool ida = true;
    std::int64_t perfiles = 0;
    for (auto _ : state) {
        LlamadaFuncion ll;
        ll.nombre = QStringLiteral("renombrarValorCatalogo");
        ll.identidad = Identidad::usuario("jefa");
        // The first call turns Norte into Boreal, the second turns Boreal back into Norte.
        ll.datos = {{"empresaId", "e1"}, {"campo", "sucursales"}, {"viejo", ida ? "Norte" : "Boreal"}, {"nuevo", ida ? "Boreal" : "Norte"}};
        RespuestaFuncion r = cuentas->funciones().llamar(ll);
        // The reply holds either an error or JSON, so the error is ruled out first; std::get on
        // the wrong alternative would throw.
        if (const auto *e = std::get_if<ErrorFuncion>(&r)) {
            state.SkipWithError(e->mensaje.toStdString().c_str());
            break;
        }
        // Overwritten on each pass, so the counter shows the last rename and not a sum; a reply
        // without the field counts as 0.
        perfiles = std::get<nlohmann::json>(r).value("perfiles", std::int64_t(0));
        ida = !ida;
    }
    state.counters["perfiles"] = double(perfiles);
}
// The argument reaches the function as state.range(0). Six passes are an even number, so a full
// run leaves the branch named Norte again.
BENCHMARK(BM_RenombrarSucursalDe5000Miembros)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
