// A sheet's wait for the service: what it is told and when, online and offline, answered in time,
// late or never; a late answer goes to the notice, and nothing runs once the sheet's object is gone.
#include "company/comun/AcuseHojaEmp.h"

#include "support/EsperaEventos.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

const db::Status kNegado(db::Error(db::Code::PermissionDenied, "No puedes."));

} // namespace

TEST(AcuseHojaEmp, LaHojaEsperaLoQueTocaYLoTardioVaAlAviso)
{
    const struct {
        const char *caso;
        bool enLinea;
        int respondeMs;        // -1: never
        bool hojaConEstado;    // the sheet hears the service's status (else none: queued)
        bool avisoTardio;      // the answer reaches the notice
    } casos[] = {
        {"online, answered in time: the sheet hears it", true, 0, true, false},
        {"online, answered after the wait: closed as queued, the refusal to the notice", true, 200, false, true},
        {"online, never answered (the connection dropped): closed as queued", true, -1, false, false},
        {"offline: closed at once as queued, the later refusal to the notice", false, 0, false, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QObject contexto;
        auto [escritura, responder] = db::Async<db::Status>::make();
        int veces = 0;
        std::optional<db::Status> oido;
        std::optional<db::Status> tarde;
        esperarAcuseEmp(
            c.enLinea, escritura, &contexto,
            [&](const std::optional<db::Status> &st) {
                ++veces;
                oido = st;
            },
            [&](const db::Status &st) { tarde = st; }, 60);
        EXPECT_EQ(veces, c.enLinea ? 0 : 1) << "offline the sheet hears at once, online not before the answer";
        if (c.respondeMs >= 0) {
            girar(c.respondeMs);
            responder.resolve(kNegado);
        }
        girar(150);
        EXPECT_EQ(veces, 1) << "told once";
        EXPECT_EQ(oido.has_value(), c.hojaConEstado);
        if (oido) {
            EXPECT_EQ(oido->error().message(), "No puedes.");
        }
        EXPECT_EQ(tarde.has_value(), c.avisoTardio);
    }
}

TEST(AcuseHojaEmp, SinSuObjetoNoCorreNada)
{
    auto contexto = std::make_unique<QObject>();
    auto [escritura, responder] = db::Async<db::Status>::make();
    int llamadas = 0;
    esperarAcuseEmp(
        true, escritura, contexto.get(), [&](const std::optional<db::Status> &) { ++llamadas; },
        [&](const db::Status &) { ++llamadas; }, 60);
    contexto.reset();
    responder.resolve(kNegado);
    girar(150);
    EXPECT_EQ(llamadas, 0);
}
