// The requests store's legs: the plan for a user, and the incremental merge of deliveries, checked
// against the plain union of every leg's documents after each of many random deliveries.
#include "company/solicitudes/SolicitudesStore.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

TEST(SolicitudesPatas, PlanDelUsuario)
{
    // With no uid there is nobody to ask for, so no legs are made, not even the whole company's.
    EXPECT_TRUE(BandejaSolicitudesPlan::patas("", true).isEmpty());
    const auto cinco = BandejaSolicitudesPlan::patas("u1", false);
    ASSERT_EQ(cinco.size(), 5);
    EXPECT_EQ(cinco[0].campo, "solicitanteUid");
    // lista tells a plain field from a list of uids: the first is queried with igual and the
    // second with contiene, as the next test shows.
    EXPECT_FALSE(cinco[0].lista);
    EXPECT_EQ(cinco[1].campo, "destinatarios");
    EXPECT_TRUE(cinco[1].lista);
    // Positions matter, since deliveries name a leg by its index: the team's leg comes last and
    // leaves the other five where they were. It has neither field nor uid because it filters by
    // nobody.
    const auto seis = BandejaSolicitudesPlan::patas("u1", true);
    ASSERT_EQ(seis.size(), 6);
    EXPECT_EQ(seis.back().nombre, "todas");
    EXPECT_TRUE(seis.back().campo.isEmpty());
    EXPECT_TRUE(seis.back().uid.isEmpty());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(seis[i].uid, "u1");
}

TEST(SolicitudesPatas, PasosDeCadaPata)
{
    using C = PasoConsultaSolicitudes::Clase;
    const auto seis = BandejaSolicitudesPlan::patas("u", true);
    const PasoConsultaSolicitudes tope300{C::tope, {}, {}, false, 300}, tope50{C::tope, {}, {}, false, 50};
    const PasoConsultaSolicitudes enChat{C::igual, "chatId", "c"};
    // Filters come before the cap, which is 300 for the whole inbox and 50 inside a chat. The
    // team's leg has no filter of its own, so it is ordered by ts before the cap cuts it.
    const struct {
        const char *caso;
        PataSolicitudes pata;
        std::optional<QString> chat;
        QList<PasoConsultaSolicitudes> pasos;
    } casos[] = {
        {"mías", seis[0], std::nullopt, {{C::igual, "solicitanteUid", "u"}, tope300}},
        {"recibidas", seis[1], std::nullopt, {{C::contiene, "destinatarios", "u"}, tope300}},
        {"recibidas en un chat", seis[1], QString("c"), {{C::contiene, "destinatarios", "u"}, enChat, tope50}},
        {"delegadas", seis[4], std::nullopt, {{C::contiene, "pasadasPor", "u"}, tope300}},
        {"todas", seis[5], std::nullopt, {{C::orden, "ts", {}, true}, tope300}},
        {"todas en un chat: sin orden", seis[5], QString("c"), {enChat, tope50}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(BandejaSolicitudesPlan::pasos(c.pata, c.chat), c.pasos) << c.caso;
}

TEST(SolicitudesPatas, EsperaDeCadaReintento)
{
    // The wait doubles from one second and stops at 60: the sixth is 32, and the seventh, which
    // would be 64, is cut to 60. Attempts count from 1.
    const int esperas[] = {1, 2, 4, 8, 16, 32, 60, 60, 60};
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(BandejaSolicitudesPlan::esperaReintento(n), esperas[n - 1]) << n;
}

namespace {

// A database client on an in-memory server: the store never listens in these tests.
struct BaseEnMemoria {
    // Declared first because the transport in db works on it, so it has to be destroyed last.
    db::ServidorMemoria servidor;
    db::Database db{std::make_unique<db::TransporteMemoria>(servidor)};
};

SolicitudEmpresa solicitud(int id, int version)
{
    SolicitudEmpresa s;
    // Padding to three digits makes the text order of the ids the numeric one: s007 goes before
    // s010.
    s.id = QStringLiteral("s%1").arg(id, 3, 10, QLatin1Char('0'));
    s.titulo = QStringLiteral("v%1").arg(version);
    // Multiples of seven lack a time, and ids 13 apart share one at the same version: 2 and 15
    // both get 1'700'000'002'000. The sort thus meets missing dates and ties. A higher version
    // adds a millisecond, so an update can also move a request.
    if (id % 7 != 0)   // some without a time
        s.ts = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(id % 13) * 1000 + version);
    return s;
}

} // namespace

TEST(SolicitudesPatas, LaMezclaIncrementalEsLaDelPlan)
{
    // Random deliveries and failures of six legs, the same request in several legs with different
    // versions: after each one the store shows exactly what the plan's merge of the legs gives (the
    // copy of the leg that answered last winning), or nothing while a leg has not answered yet.
    BaseEnMemoria base;
    SolicitudesStore store(base.db);
    const QList<PataSolicitudes> patas = BandejaSolicitudesPlan::patas("u", true);
    store.prepararPatas(patas);
    // A fixed seed repeats the same sequence in each run, so the paso printed on a failure can be
    // reached again.
    QRandomGenerator azar(42);
    std::vector<std::map<int, int>> contenido(6);   // id -> version, per leg
    // The model kept beside the store: docs holds what a leg last delivered and is empty while it
    // is unanswered or failed, whereas contenido survives a failure.
    std::vector<std::optional<QList<SolicitudEmpresa>>> docs(6);
    std::vector<std::optional<QString>> fallos(6);
    std::vector<qint64> frescura(6, 0);
    qint64 reloj = 0;
    for (int paso = 0; paso < 600; ++paso) {
        const int p = int(azar.bounded(6));
        // The first thirteen steps deliver; after them about one in eight fails. A failure drops
        // the leg's docs but leaves contenido and frescura, so its next delivery goes on from what
        // it held.
        if (paso > 12 && azar.bounded(8) == 0) {
            docs[std::size_t(p)].reset();
            fallos[std::size_t(p)] = QStringLiteral("falla %1").arg(p);
            store.aplicarPata(p, {}, *fallos[std::size_t(p)]);
        } else {
            auto &pata = contenido[std::size_t(p)];
            const int cambios = 1 + int(azar.bounded(4));
            for (int k = 0; k < cambios; ++k) {
                // Sixty ids among six legs make overlaps frequent, and the versions drift apart
                // because each leg changes its own.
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
            docs[std::size_t(p)] = entrega;
            fallos[std::size_t(p)].reset();
            frescura[std::size_t(p)] = ++reloj;
            store.aplicarPata(p, entrega, {});
        }
        const ResultadoPatasSolicitudes r = BandejaSolicitudesPlan::resultado(patas, docs, fallos, frescura);
        // A failure counts as an answer, so the store leaves loading once all six legs have
        // delivered or failed.
        if (!r.listo) {
            ASSERT_TRUE(store.solicitudes().isEmpty()) << "paso " << paso;
            ASSERT_TRUE(store.cargando()) << "paso " << paso;
            continue;
        }
        ASSERT_FALSE(store.cargando()) << "paso " << paso;
        ASSERT_EQ(store.solicitudes(), r.items) << "paso " << paso;
        ASSERT_EQ(store.error(), r.error) << "paso " << paso;
        ASSERT_EQ(store.conTodas(), r.conTodas) << "paso " << paso;
        ASSERT_EQ(store.incompleta(), r.incompleta) << "paso " << paso;
        ASSERT_EQ(store.indice().size(), r.items.size()) << "paso " << paso;
        // Equal sizes wouldn't reveal an old copy left behind, so the lookup by id is compared
        // too.
        for (const SolicitudEmpresa &s : r.items)
            ASSERT_EQ(store.por(s.id), std::optional<SolicitudEmpresa>(s)) << "paso " << paso;
    }
}

TEST(SolicitudesPatas, UnaEntregaIgualNoCambiaNada)
{
    BaseEnMemoria base;
    SolicitudesStore store(base.db);
    int avisos = 0;
    QObject::connect(&store, &SolicitudesStore::cambio, [&] { ++avisos; });
    store.prepararPatas(2);
    store.aplicarPata(0, {solicitud(1, 0), solicitud(2, 0)}, {});
    EXPECT_TRUE(store.solicitudes().isEmpty()) << "the second leg has not answered";
    EXPECT_EQ(avisos, 0);
    store.aplicarPata(1, {solicitud(2, 0)}, {});
    EXPECT_EQ(store.solicitudes().size(), 2);
    EXPECT_EQ(avisos, 1);
    const qint64 r = store.revision();
    // The merge gives the same list, so cambio isn't emitted, yet the revision rises: whoever
    // caches by revision recomputes without having been told.
    store.aplicarPata(1, {solicitud(2, 0)}, {});
    EXPECT_EQ(avisos, 1) << "the same list: nobody told";
    EXPECT_EQ(store.revision(), r + 1) << "every publication counts";
    // Request 2 leaves leg 0 but remains in leg 1, so it goes from the list when its last holder
    // drops it, as the next delivery does.
    store.aplicarPata(0, {solicitud(1, 0)}, {});
    EXPECT_EQ(store.solicitudes().size(), 2) << "still held by the other leg";
    store.aplicarPata(1, {}, {});
    EXPECT_EQ(store.solicitudes().size(), 1);
}

TEST(SolicitudesPatas, CadaEntregaComoLaPideElBuzon)
{
    BaseEnMemoria base;
    // For the order case: s007 has no date and goes first, s002 is a minute newer than the rest,
    // and s001, s003 and s004 share t0 and go by id. deTodas repeats vieja's id with another
    // title, to tell whose copy is shown.
    SolicitudEmpresa sinFecha = solicitud(7, 0), vieja = solicitud(1, 0), nueva = solicitud(2, 0);
    sinFecha.ts.reset();
    const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    vieja.ts = t0;
    nueva.ts = t0.addSecs(60);
    SolicitudEmpresa igualA = solicitud(4, 0), igualB = solicitud(3, 0);
    igualA.ts = igualB.ts = t0;
    SolicitudEmpresa deTodas = vieja;
    deTodas.titulo = "de todas";
    const auto ids = [](const SolicitudesStore &st) {
        QStringList r;
        for (const SolicitudEmpresa &s : st.solicitudes())
            r.append(s.id);
        return r;
    };
    const QList<PataSolicitudes> seis = BandejaSolicitudesPlan::patas("u", true);
    const struct {
        const char *caso;
        // (leg, its documents, its failure); -1 as leg: stop the store
        std::vector<std::tuple<int, QList<SolicitudEmpresa>, QString>> entregas;
        QStringList ids;
        // bandeja and conTodas differ while the team's leg is unanswered: the first is already
        // true, the second not yet. When just that leg fails both are false and incompleta stays
        // false, whereas a failed personal leg sets incompleta.
        bool cargando, conTodas, incompleta, bandeja;
        QString error;
        // -1 means no wait. Failures in a row lengthen it: leg 1 fails three times in one case, so
        // 1, 2 and then 4 seconds give 4000. Stopping the store removes the wait.
        std::vector<int> reintentos;   // the pending wait of each leg, ms
    } casos[] = {
        {"cinco de seis: nada aún", {{0, {vieja}, {}}, {1, {}, {}}, {2, {}, {}}, {3, {}, {}}, {4, {}, {}}},
         {}, true, false, false, true, {}, {-1, -1, -1, -1, -1, -1}},
        {"sin fecha primero, luego la más nueva, a igual hora por id",
         {{0, {vieja, igualA}, {}}, {1, {nueva, igualB}, {}}, {2, {sinFecha}, {}}, {3, {}, {}}, {4, {}, {}}, {5, {}, {}}},
         {"s007", "s002", "s001", "s003", "s004"}, false, true, false, true, {}, {-1, -1, -1, -1, -1, -1}},
        {"la misma de dos patas: la de la última que respondió",
         {{5, {deTodas}, {}}, {1, {}, {}}, {2, {}, {}}, {3, {}, {}}, {4, {}, {}}, {0, {vieja}, {}}},
         {"s001"}, false, true, false, true, {}, {-1, -1, -1, -1, -1, -1}},
        {"una pata con campo falla: incompleta, sin error, reintenta",
         {{0, {vieja}, {}}, {1, {}, "sin red"}, {2, {}, {}}, {3, {}, {}}, {4, {}, {}}, {5, {}, {}}, {1, {}, "sin red"},
          {1, {}, "sin red"}},
         {"s001"}, false, true, true, true, {}, {-1, 4000, -1, -1, -1, -1}},
        {"todas fallan: vacía y el error de la primera",
         {{0, {}, "a"}, {1, {}, "b"}, {2, {}, "c"}, {3, {}, "d"}, {4, {}, "e"}, {5, {}, "f"}},
         {}, false, false, false, false, "a", {1000, 1000, 1000, 1000, 1000, 1000}},
        {"solo falla la de todas: sin bandeja del equipo, no incompleta",
         {{0, {vieja}, {}}, {1, {}, {}}, {2, {}, {}}, {3, {}, {}}, {4, {}, {}}, {5, {}, "no"}},
         {"s001"}, false, false, false, false, {}, {-1, -1, -1, -1, -1, 1000}},
        {"parada, guarda lo que mostraba",
         {{0, {vieja}, {}}, {1, {}, {}}, {2, {}, {}}, {3, {}, {}}, {4, {}, {}}, {5, {}, "no"}, {-1, {}, {}}},
         {"s001"}, false, false, false, false, {}, {-1, -1, -1, -1, -1, -1}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // A new store per case, since lists and retry counts carry over from one delivery to the
        // next.
        SolicitudesStore store(base.db);
        store.prepararPatas(seis);
        for (const auto &[pata, lista, error] : c.entregas) {
            if (pata < 0)
                store.stop();
            else
                store.aplicarPata(pata, lista, error);
        }
        EXPECT_EQ(ids(store), c.ids);
        EXPECT_EQ(store.cargando(), c.cargando);
        EXPECT_EQ(store.conTodas(), c.conTodas);
        EXPECT_EQ(store.incompleta(), c.incompleta);
        EXPECT_EQ(store.bandejaDelEquipo(), c.bandeja);
        EXPECT_EQ(store.error(), c.error);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(store.reintentoPendiente(i), c.reintentos[std::size_t(i)]) << "pata " << i;
        // Several cases end in s001, so the text of caso picks the one about two copies. Leg 5
        // answered first and leg 0 last, so the title must be vieja's.
        if (c.ids == QStringList{"s001"} && std::string(c.caso).find("dos patas") != std::string::npos) {
            EXPECT_EQ(store.por("s001")->titulo, vieja.titulo);
        }
    }
}

TEST(SolicitudesPatas, ArrancarYPararGuardanLaLista)
{
    BaseEnMemoria base;
    SolicitudesStore store(base.db);
    EXPECT_TRUE(store.cargando());
    store.prepararPatas(1);
    store.aplicarPata(0, {solicitud(1, 0)}, {});
    ASSERT_EQ(store.solicitudes().size(), 1);
    store.stop();
    EXPECT_EQ(store.solicitudes().size(), 1) << "stop keeps the list";
    store.start("", "u", false);
    EXPECT_TRUE(store.cargando()) << "no company: loading, inactive";
    EXPECT_FALSE(store.activo());
    EXPECT_EQ(store.solicitudes().size(), 1) << "a start never empties it";
    store.reintentar();
    EXPECT_FALSE(store.activo());
    store.revisarPermiso(true);
    EXPECT_FALSE(store.pideTodas()) << "a stopped store restarts nothing";
    // Now there is a company but no uid, and patas gives no legs for an empty uid. With nothing to
    // wait for, the empty result replaces the list that the earlier start kept.
    store.start("e1", "", false);
    EXPECT_FALSE(store.cargando()) << "nobody signed in: no legs, an empty list at once";
    EXPECT_TRUE(store.solicitudes().isEmpty());
    EXPECT_TRUE(store.error().isEmpty());
}
