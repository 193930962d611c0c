// Scheduled messages delivered by the service at their time, once, also across restarts.
#include "service/derivaciones/EntregaProgramados.h"

#include "Conversacion.h"
#include "service/Servicio.h"

using namespace doc;

namespace {

// Reads the chat's messages as the server, so who belongs to the chat does not affect the answer.
// A failed query comes back as an empty list, the same as a chat with no messages.
std::vector<db::Document> mensajes(EntornoServicio &e, const std::string &chat)
{
    auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                         db::Query(*db::Path::parse("empresas/e1/chats/" + chat + "/mensajes")));
    return r.ok() ? *r : std::vector<db::Document>{};
}

// The real clock: the schedules below are set a few hundred milliseconds ahead of it, and the
// tests wait for that time to pass.
qint64 ahoraMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// Each row keeps the first time at t0 and moves only the present moment. No value means there is
// no next time: expected for a one-off and also for "anual", a frequency that does not repeat
// here.
TEST(EntregaProgramados, SiguienteVez)
{
    // Local time matters: addDays and addMonths keep 9:00 on the clock even where summer time
    // starts in between, so a fixed count of 24-hour steps could differ by an hour in the
    // comparison below.
    const QDateTime t0 = QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::LocalTime);
    const struct {
        const char *frecuencia;
        QDateTime ahora;
        std::optional<QDateTime> esperado;
    } casos[] = {
        {"unica", t0, std::nullopt},
        {"anual", t0, std::nullopt},
        {"diaria", t0, t0.addDays(1)},
        {"diaria", t0.addDays(3).addSecs(60), t0.addDays(4)}, // days missed: sent once, moved past now
        {"semanal", t0, t0.addDays(7)},
        {"semanal", t0.addDays(20), t0.addDays(21)},
        {"mensual", t0, t0.addMonths(1)},
        {"mensual", t0.addMonths(5), t0.addMonths(6)},
    };
    for (const auto &c : casos) {
        // The next time is the first whole step from t0 that lies past now. Weekly with now at day
        // 20: days 7 and 14 are gone, so day 21 is expected.
        const std::optional<QDateTime> r = service::EntregaProgramados::siguienteVez(c.frecuencia, t0, c.ahora);
        EXPECT_EQ(r.has_value(), c.esperado.has_value()) << c.frecuencia;
        // The check above does not stop the test, so both values must be present before they are
        // dereferenced.
        if (r && c.esperado) {
            EXPECT_EQ(r->toMSecsSinceEpoch(), c.esperado->toMSecsSinceEpoch()) << c.frecuencia;
            // Strictly later: a time equal to now would fall due again at once.
            EXPECT_GT(*r, c.ahora) << c.frecuencia;
        }
    }
}

TEST(EntregaProgramados, SeEntreganASuHoraComoUnEnvio)
{
    EmpresaConChat f;
    const std::string base = "empresas/e1/usuarios/" + f.yo + "/programados/";
    // Only Bea is in c2, which makes it the chat Ana may not send to further down.
    ASSERT_TRUE(f.e.escribir("empresas/e1/chats/c2", mapa({{"titulo", "Ajeno"}, {"miembros", lista({"bea"})}})));

    // Written by Ana's client, as the scheduling sheet does (the service takes only a later
    // time: this one falls due at once).
    ASSERT_TRUE(f.escribirComoAna(base + "vencido", mapa({{"chatId", "c1"},
                                                          {"texto", "  Buenos días  "},
                                                          {"enviarEn", ts(ahoraMs() + 300)},
                                                          {"frecuencia", "unica"}}))
                    .ok());
    // Must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_TRUE(esperarQue([&] { return mensajes(f.e, "c1").size() == 1; }));
    const db::Document m = mensajes(f.e, "c1").front();
    // The schedule held spaces on both sides; the message is stored trimmed.
    EXPECT_EQ(m.get("texto")->stringValue(), "Buenos días");
    EXPECT_EQ(m.get("autorUid")->stringValue(), f.yo);
    // The schedule carries no author name, so the delivery has to find it elsewhere.
    EXPECT_EQ(m.get("autorNombre")->stringValue(), "Ana Ruiz");
    EXPECT_TRUE(m.get("ts")->isTimestamp());
    EXPECT_TRUE(m.get("tsLocal")->isTimestamp());
    // Read without a further wait: the chat's summary has to be in place by the time the message
    // can be seen.
    const auto chat = f.e.leer("empresas/e1/chats/c1");
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->get("ultimoMensaje")->stringValue(), "Buenos días");
    EXPECT_EQ(chat->get("ultimoAutorUid")->stringValue(), f.yo);
    EXPECT_EQ(chat->get("ultimoAutorNombre")->stringValue(), "Ana Ruiz");
    EXPECT_TRUE(chat->get("ultimoTs")->isTimestamp());
    // The read mark is kept per user under "leido", and sending counts as having read the chat.
    EXPECT_TRUE(chat->get(db::FieldPath({"leido", f.yo}))->isTimestamp());
    EXPECT_TRUE(esperarQue([&] { return !f.e.leer(base + "vencido").has_value(); }));

    // A daily one goes out and moves to tomorrow.
    const qint64 antes = ahoraMs() + 300;
    ASSERT_TRUE(
        f.escribirComoAna(
             base + "diario",
             mapa({{"chatId", "c1"}, {"texto", "Parte diario"}, {"enviarEn", ts(antes)}, {"frecuencia", "diaria"}}))
            .ok());
    ASSERT_TRUE(esperarQue([&] { return mensajes(f.e, "c1").size() == 2; }));
    // This wait follows the one for the message on purpose. Before delivery the stored time is
    // also in the future; once the message is out, only a rescheduled time can be later than now.
    ASSERT_TRUE(esperarQue([&] {
        const auto d = f.e.leer(base + "diario");
        return d && d->get("enviarEn")->timestampValue().toMillis() > ahoraMs();
    }));
    // daysTo compares calendar dates and ignores the time of day, so moving on by one day gives 1
    // at any hour.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(antes).daysTo(QDateTime::fromMSecsSinceEpoch(
                  f.e.leer(base + "diario")->get("enviarEn")->timestampValue().toMillis())),
              1);

    // One for a chat Ana is not in, and one without text: removed, nothing sent.
    ASSERT_TRUE(
        f.escribirComoAna(base + "ajeno", mapa({{"chatId", "c2"}, {"texto", "Hola"}, {"enviarEn", ts(ahoraMs() + 300)}}))
            .ok());
    ASSERT_TRUE(
        f.escribirComoAna(base + "vacio", mapa({{"chatId", "c1"}, {"texto", "  "}, {"enviarEn", ts(ahoraMs() + 300)}})).ok());
    // Waiting for both removals first gives the counts below their meaning: by then the two
    // schedules have been dealt with.
    ASSERT_TRUE(esperarQue([&] { return !f.e.leer(base + "ajeno") && !f.e.leer(base + "vacio"); }));
    EXPECT_TRUE(mensajes(f.e, "c2").empty());
    EXPECT_EQ(mensajes(f.e, "c1").size(), 2u);

    // A later one waits for its time.
    ASSERT_TRUE(f.escribirComoAna(base + "luego",
                                  mapa({{"chatId", "c1"}, {"texto", "Luego"}, {"enviarEn", ts(ahoraMs() + 1500)}}))
                    .ok());
    girar(300);
    EXPECT_EQ(mensajes(f.e, "c1").size(), 2u);
    // The third message is "Luego"; the daily one is now set for tomorrow and adds nothing.
    EXPECT_TRUE(esperarQue([&] { return mensajes(f.e, "c1").size() == 3; }, 10000));
}

TEST(EntregaProgramados, LoVencidoSaleAlArrancarUnaSolaVez)
{
    // The folder outlives every service started in this test, so each start opens the data the
    // previous one left.
    QTemporaryDir carpeta;
    service::OpcionesServicio o;
    o.carpetaDatos = carpeta.path();
    const std::string prog = "empresas/e1/usuarios/ana/programados/p1";
    {
        // The bare store, without the deliveries: the schedule falls due while nothing runs.
        service::Servicio s(o);
        ASSERT_TRUE(s.iniciar());
        const service::Identidad servidor = service::Identidad::delServidor();
        db::Batch b;
        auto poner = [&](const std::string &ruta, db::Value v) {
            b.mutations.push_back(db::Mutation::set(*db::Path::parse(ruta), std::move(v)));
        };
        poner("empresas/e1/usuarios/ana", mapa({{"nombre", "Ana"}}));
        poner("empresas/e1/chats/c1", mapa({{"titulo", "Equipo"}, {"miembros", lista({"ana"})}}));
        // One minute overdue, which is possible because the batch is committed as the server. It
        // has no frequency and is expected to go out once, like a one-off.
        poner(prog, mapa({{"chatId", "c1"}, {"texto", "Al arrancar"}, {"enviarEn", ts(ahoraMs() - 60'000)}}));
        ASSERT_TRUE(s.confirmarAhora(servidor, b).ok());
        s.detener();
    }
    // A failed query gives -1, which cannot pass for an empty chat or for the single message
    // expected.
    auto cuantos = [](service::Servicio &s) {
        auto r = s.consultarAhora(service::Identidad::delServidor(),
                                  db::Query(*db::Path::parse("empresas/e1/chats/c1/mensajes")));
        return r.ok() ? int(r->size()) : -1;
    };
    // The first round delivers the overdue message. The second starts again on the same data and
    // must still find one, not two.
    for (int arranque = 0; arranque < 2; ++arranque) {
        QString error;
        auto integrado = service::ServicioIntegrado::iniciar(o, &error);
        ASSERT_TRUE(integrado) << error.toStdString();
        ASSERT_TRUE(esperarQue([&] { return cuantos(integrado->servicio()) == 1; })) << "arranque " << arranque;
        // In the second round the wait above is met at once by the stored message, so this pause
        // gives a repeated delivery time to show up.
        girar(200);
        EXPECT_EQ(cuantos(integrado->servicio()), 1) << "arranque " << arranque;
        EXPECT_FALSE(
            integrado->servicio().leerAhora(service::Identidad::delServidor(), *db::Path::parse(prog))->has_value());
    }
}
