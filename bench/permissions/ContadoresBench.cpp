// A new message reaching another session's red badge counters through the service: from the
// writer's commit to the reader's counters store holding the chat as unread. Both sessions
// are the app's clients on one embedded service, in-process (argument 0) or over the
// WebSocket on loopback (argument 1). Between iterations, outside the measurement, the
// reader reads the chat and the counters clear.
#include "permissions/TaNumeroRojo.h"

#include "app/integrado/EnlaceIntegrado.h"
#include "platform/Plataforma.h"
#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// Runs the event loop until `cond` holds; false after 10 s.
template <class F> bool hasta(F &&cond)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before any event is processed, so one that already holds returns
    // true at once.
    while (!cond()) {
        if (t.elapsed() > 10000)
            return false;
        // Returns as soon as no events are pending, or after about 5 ms; it does not sleep waiting
        // for new ones, so the wait adds little delay of its own to the measured time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Creates the account and returns its uid, or an empty string if that fails. The wait on the
// database's uid is there because the callers write and listen as this user straight afterwards.
std::string entrar(Plataforma &p, const std::string &correo)
{
    auto r = QCoro::waitFor(p.auth().createUser(correo, "secreta-123"));
    if (!r.ok())
        return {};
    const std::string uid = r.value->uid;
    hasta([&] { return p.database().uid() == uid; });
    return uid;
}

} // namespace

static void BM_MensajeHastaLosContadoresDelOtro(benchmark::State &state)
{
    const bool porRed = state.range(0) == 1;
    // Declared before the service and the clients, so the folder is removed after they are
    // destroyed.
    QTemporaryDir carpeta;
    service::OpcionesServicio o;
    o.carpetaDatos = carpeta.path();
    o.clave = service::claveNueva();
    // Ana writes a message an iteration, far past a member's write rate.
    o.ritmoEscritura = false;
    QString error;
    std::shared_ptr<service::ServicioIntegrado> integrado = service::ServicioIntegrado::iniciar(o, &error);
    if (!integrado) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    // Both clients are given this one manager, so it must be declared before them to outlive them.
    QNetworkAccessManager red;
    // Both sessions take the same route, chosen by the argument. The network one needs the key the
    // service was started with, so o must still hold it here.
    auto crear = [&] {
        return porRed ? Plataforma::conDireccion(integrado->servicio().url(), {}, red, o.clave)
                      : Plataforma::conIntegrado(EnlaceIntegrado::de(integrado), {}, red);
    };
    std::unique_ptr<Plataforma> ana = crear();
    std::unique_ptr<Plataforma> beto = crear();
    const std::string uidAna = entrar(*ana, "ana@ejemplo.test");
    const std::string uidBeto = entrar(*beto, "beto@ejemplo.test");
    if (uidAna.empty() || uidBeto.empty()) {
        state.SkipWithError("no se pudo entrar");
        return;
    }
    const std::string chat = "empresas/e1/chats/c1";
    db::Batch fijos;
    auto poner = [&](const std::string &ruta, Value v) {
        fijos.mutations.push_back(db::Mutation::set(*db::Path::parse(ruta), std::move(v)));
    };
    for (const std::string &u : {uidAna, uidBeto})
        poner("empresas/e1/usuarios/" + u, Value::map({{"nombre", Value(u)}}));
    poner(chat, Value::map({{"titulo", Value("Equipo")}, {"miembros", Value(db::Array{Value(uidAna), Value(uidBeto)})}}));
    // Written with the server's identity before any listening starts: the members' documents and
    // the chat that joins them are the fixed ground for the iterations.
    if (!integrado->servicio().confirmarAhora(service::Identidad::delServidor(), std::move(fijos)).ok()) {
        state.SkipWithError("no se pudo preparar la empresa");
        return;
    }

    TaNumeroRojo rojo;
    rojo.fijarBase(&beto->database());
    rojo.start(QString::fromStdString(uidBeto));
    // Waits for a loaded and confirmed state, so the first iteration does not also time the
    // initial load.
    if (!hasta([&] { return rojo.estado().listo && rojo.estado().confirmado; })) {
        state.SkipWithError("los contadores no llegaron");
        return;
    }
    db::Database &dbAna = ana->database();
    db::Database &dbBeto = beto->database();
    std::int64_t n = 0;
    for (auto _ : state) {
        // The message and the chat's last author and time go in one batch, so the reader never
        // sees one without the other.
        db::WriteBatch b = dbAna.batch();
        b.set(dbAna.document(chat + "/mensajes/m" + std::to_string(n++)),
              {{FieldPath{"texto"}, Value("hola")}, {FieldPath{"autorUid"}, Value(uidAna)},
               {FieldPath{"ts"}, FieldValue::serverTimestamp()}});
        b.update(dbAna.document(chat), {{FieldPath{"ultimoAutorUid"}, Value(uidAna)},
                                        {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}});
        // The result is not awaited here; the event loop run by hasta carries the commit and its
        // delivery to Beto.
        b.commit();
        // Exactly 1, since there is one chat and each iteration starts with the counters cleared.
        if (!hasta([&] { return rojo.estado().deEmpresaInterno("e1") == 1; })) {
            state.SkipWithError("el mensaje no llegó a los contadores");
            return;
        }
        state.PauseTiming();
        // The two-part field path touches only Beto's entry in "leido", leaving the rest of the
        // map alone.
        dbBeto.document(chat).update({{FieldPath{"leido", uidBeto}, FieldValue::serverTimestamp()}});
        // Without this wait the count could still be 1 from the last message, and the next
        // iteration would end at once, having measured nothing.
        if (!hasta([&] { return rojo.estado().doc.pendientes.isEmpty(); })) {
            state.SkipWithError("la lectura no limpió los contadores");
            return;
        }
        state.ResumeTiming();
    }
    rojo.stop();
}
// The count is fixed at 200 for each route, so both are measured over the same number of messages.
BENCHMARK(BM_MensajeHastaLosContadoresDelOtro)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
