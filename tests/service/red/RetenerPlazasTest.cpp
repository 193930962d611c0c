// Floods that hold an address group's places with requests that look served: channels that never
// send a token, or that all sign in as one account anybody can make, and bodies that come steadily
// above the minimum rate. The group's sign-in, call and channel still get in within 1 s, on both
// stores (each sign-in and each channel's token is checked against the accounts' store).
#include "InundacionPrueba.h"

using namespace pruebas;

namespace {

class RetenerPlazas : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(RetenerPlazas);

} // namespace

// 80 channel upgrades that never send a token, each upgrading again when the wait for one cuts it.
// Before, the group's sign-ins and calls were answered 503 and its channel refused all along.
TEST_P(RetenerPlazas, CanalesSinAutenticarNoDejanFueraASuGrupo)
{
    suGrupoEntraDuranteLaInundacion(
        {goteo(80,
               {"GET /canal HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"},
               false),
         80, {}, GetParam()});
}

// 64 channels of one account, made with one sign-up, each signed in at once and opened again when
// cut. Before, they held every place of the group, the reserve included, for as long as they
// stayed: its sign-ins, calls and channels were refused.
TEST_P(RetenerPlazas, LosCanalesDeUnaCuentaNoDejanFueraASuGrupo)
{
    suGrupoEntraDuranteLaInundacion(
        {[](quint16 puerto, const QByteArray &token) -> Inundador * { return new CanalesDeUnaCuenta(puerto, 64, token); },
         64, {}, GetParam()});
}

// 80 sign-ins that each announce a body of 900 KB and send it at twice the minimum rate (1,000
// bytes a second at real time): each would be "served" for 15 minutes. Before, the group's
// sign-in got in only when it won a race with the holders' reconnections (503 about half the
// time).
TEST_P(RetenerPlazas, CuerposConstantesSinCuentaNoDejanFueraASuGrupo)
{
    suGrupoEntraDuranteLaInundacion(
        {goteo(80,
               {"POST /cuentas/entrar HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                "Content-Type: application/json\r\nContent-Length: 900000\r\n\r\n"},
               true, " ", 1000),
         80, {}, GetParam()});
}
