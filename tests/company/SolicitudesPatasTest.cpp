// The requests store's legs: the plan for a user, and the incremental merge of deliveries, checked
// against the plain union of every leg's documents after each of many random deliveries.
#include "company/SolicitudesStore.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

TEST(SolicitudesPatas, PlanDelUsuario)
{
    EXPECT_TRUE(BandejaSolicitudesPlan::patas("", true).isEmpty());
    const auto cinco = BandejaSolicitudesPlan::patas("u1", false);
    ASSERT_EQ(cinco.size(), 5);
    EXPECT_EQ(cinco[0].campo, "solicitanteUid");
    EXPECT_FALSE(cinco[0].lista);
    EXPECT_EQ(cinco[1].campo, "destinatarios");
    EXPECT_TRUE(cinco[1].lista);
    const auto seis = BandejaSolicitudesPlan::patas("u1", true);
    ASSERT_EQ(seis.size(), 6);
    EXPECT_EQ(seis.back().nombre, "todas");
    EXPECT_TRUE(seis.back().campo.isEmpty());
}

namespace {

// A database client on an in-memory server: the store never listens in these tests.
struct BaseEnMemoria {
    db::ServidorMemoria servidor;
    db::Database db{std::make_unique<db::TransporteMemoria>(servidor)};
};

SolicitudEmpresa solicitud(int id, int version)
{
    SolicitudEmpresa s;
    s.id = QStringLiteral("s%1").arg(id, 3, 10, QLatin1Char('0'));
    s.titulo = QStringLiteral("v%1").arg(version);
    if (id % 7 != 0)   // some without a time
        s.ts = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(id % 13) * 1000 + version);
    return s;
}

} // namespace

TEST(SolicitudesPatas, LaMezclaIncrementalEsLaUnion)
{
    BaseEnMemoria base;
    SolicitudesStore store(base.db);
    store.prepararPatas(6);
    QRandomGenerator azar(42);
    std::vector<std::map<int, int>> patas(6);   // id -> version, per leg
    for (int paso = 0; paso < 400; ++paso) {
        const int p = int(azar.bounded(6));
        auto &pata = patas[std::size_t(p)];
        const int cambios = 1 + int(azar.bounded(4));
        for (int k = 0; k < cambios; ++k) {
            const int id = int(azar.bounded(60));
            switch (azar.bounded(3)) {
            case 0: pata.erase(id); break;
            case 1: pata[id] = int(azar.bounded(5)); break;
            default: if (pata.count(id)) ++pata[id]; break;
            }
        }
        QList<SolicitudEmpresa> entrega;
        for (const auto &[id, v] : pata)
            entrega.append(solicitud(id, v));
        store.aplicarPata(p, entrega, {});
        // The same document never differs between legs here once each leg is current: take the
        // union with the newest delivery of each id winning, as the store does.
        std::map<QString, SolicitudEmpresa> union_;
        for (const auto &l : patas)
            for (const auto &[id, v] : l)
                union_.emplace(solicitud(id, v).id, solicitud(id, v));
        QStringList esperados;
        for (const auto &[id, s] : union_)
            esperados.append(id);
        QStringList vistos;
        for (const SolicitudEmpresa &s : store.solicitudes())
            vistos.append(s.id);
        QStringList ordenados = vistos;
        std::sort(ordenados.begin(), ordenados.end());
        ASSERT_EQ(ordenados, esperados) << "paso " << paso;
        ASSERT_TRUE(std::is_sorted(store.solicitudes().begin(), store.solicitudes().end(),
                                   [](const SolicitudEmpresa &a, const SolicitudEmpresa &b) {
                                       if (a.ts.has_value() != b.ts.has_value())
                                           return a.ts.has_value();
                                       if (a.ts && *a.ts != *b.ts)
                                           return *a.ts > *b.ts;
                                       return a.id < b.id;
                                   }))
            << "paso " << paso;
    }
}

TEST(SolicitudesPatas, UnaEntregaIgualNoCambiaNada)
{
    BaseEnMemoria base;
    SolicitudesStore store(base.db);
    store.prepararPatas(2);
    store.aplicarPata(0, {solicitud(1, 0), solicitud(2, 0)}, {});
    store.aplicarPata(1, {solicitud(2, 0)}, {});
    const qint64 r = store.revision();
    store.aplicarPata(1, {solicitud(2, 0)}, {});
    EXPECT_EQ(store.revision(), r);
    store.aplicarPata(0, {solicitud(1, 0)}, {});
    EXPECT_EQ(store.solicitudes().size(), 2) << "still held by the other leg";
    store.aplicarPata(1, {}, {});
    EXPECT_EQ(store.solicitudes().size(), 1);
}
