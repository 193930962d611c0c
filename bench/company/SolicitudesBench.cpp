// The requests store merging one leg's delivery that changes one document, with six legs of 300
// documents each already published (1,800 requests, a third of them in two legs): the merge of the
// legs, the index by id and the publication.
#include "EjecutarBench.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/solicitudes/SolicitudesEstadoEmp.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QCoreApplication>

namespace {

SolicitudEmpresa solicitud(int id, int version)
{
    SolicitudEmpresa s;
    s.id = QStringLiteral("sol%1").arg(id, 5, 10, QLatin1Char('0'));
    s.titulo = QStringLiteral("Solicitud %1 v%2").arg(id).arg(version);
    s.estado = QStringLiteral("Nueva");
    s.solicitanteUid = QStringLiteral("u%1").arg(id % 40);
    s.destinatarios = {QStringLiteral("u1"), QStringLiteral("u2")};
    s.ts = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(id) * 60'000 + version, Qt::UTC);   // as the mapper reads it
    // As a request reads after its creation: its type, requester, first recipient and first step.
    s.tipo = QStringLiteral("Vacaciones");
    s.prioridad = QStringLiteral("Media");
    s.solicitante = QStringLiteral("Persona %1").arg(id % 40);
    s.aprobadorUid = s.dirigidaUid = QStringLiteral("u1");
    s.fechaInicio = s.ts;
    s.fechaFin = s.ts->addDays(4);
    s.dias = 5;
    s.historial = {{s.id + QStringLiteral("_h0"), QStringLiteral("Nueva"), s.solicitante, QStringLiteral("Solicitud creada"),
                    s.ts, s.solicitanteUid}};
    return s;
}

void BM_SolicitudesUnCambioEnSeisPatas(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    SolicitudesStore store(base);
    store.prepararPatas(6);
    std::vector<QList<SolicitudEmpresa>> patas(6);
    for (int p = 0; p < 6; ++p) {
        for (int i = 0; i < 300; ++i)
            patas[std::size_t(p)].append(solicitud(p * 200 + i, 0));   // legs overlap by 100
        store.aplicarPata(p, patas[std::size_t(p)], {});
    }
    int version = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<SolicitudEmpresa> entrega = patas[2];
        entrega[150] = solicitud(2 * 200 + 150, ++version);
        state.ResumeTiming();
        store.aplicarPata(2, std::move(entrega), {});
    }
    state.counters["publicadas"] = double(store.solicitudes().size());
}
BENCHMARK(BM_SolicitudesUnCambioEnSeisPatas)->Unit(benchmark::kMicrosecond);

// The same change, then what the requests inbox shows of it rebuilt: the view's requests, its
// counts and the list of the pending bucket of "Del equipo" (every one of the 1,100 requests).
void BM_SolicitudesUnCambioYLasVistas(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    SolicitudesStore store(base);
    DirectorioEmpresaStore directorio(base);
    ActividadEmpStore actividad(base);
    store.prepararPatas(BandejaSolicitudesPlan::patas(QStringLiteral("u1"), true));
    std::vector<QList<SolicitudEmpresa>> patas(6);
    for (int p = 0; p < 6; ++p) {
        for (int i = 0; i < 300; ++i)
            patas[std::size_t(p)].append(solicitud(p * 200 + i, 0));
        store.aplicarPata(p, patas[std::size_t(p)], {});
    }
    SolicitudesEstadoEmp modulo({QStringLiteral("e1"), QStringLiteral("u1"), QStringLiteral("Uno"), true}, store,
                                directorio, actividad);
    modulo.setAlcance(AlcanceSolicitud::delEquipo);
    int version = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<SolicitudEmpresa> entrega = patas[2];
        entrega[150] = solicitud(2 * 200 + 150, ++version);
        state.ResumeTiming();
        store.aplicarPata(2, std::move(entrega), {});
        benchmark::DoNotOptimize(modulo.conteos());
        benchmark::DoNotOptimize(modulo.solicitudes().size());
    }
    state.counters["listadas"] = double(modulo.solicitudes().size());
}
BENCHMARK(BM_SolicitudesUnCambioYLasVistas)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
