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

// The bound itself, in a group of 12 places with no reserve: 12 channels of one account, each
// signed in, of which 8 count as his and 4 as anybody's. Six sign-ins from the group, each kept
// alive after its answer, take the places of those 4 and then of each other's (idle ones), never
// of his 8, which stay open. Before, his 12 held the group and every sign-in was answered 503.
TEST_P(RetenerPlazas, LosCanalesDeUnaCuentaCuentanComoSuyosOchoPorGrupo)
{
    std::unique_ptr<BasePostgres> base;
    if (GetParam() == TipoDeposito::Postgres) {
        std::string motivo;
        base = BasePostgres::crear(motivo);
        ASSERT_TRUE(base) << motivo;
    }
    ServicioRed s([&](service::OpcionesServicio &o) {
        o.limites.conexionesPorPar = 12;
        o.limites.reservaAcreditadasPorPar = 0;
        if (base) {
            o.almacen = QString::fromStdString(base->conexion());
            o.archivoClaves = QString::fromStdString(base->archivoClaves());
        }
    });
    ASSERT_TRUE(s.iniciado);
    ASSERT_EQ(s->opciones().limites.canalesPorCuentaYPar, 8);
    service::OpcionesCuentas oc;
    oc.cuentas = opcionesPrueba();
    auto cuentas = service::CuentasServicio::instalar(*s.s, Reloj::sistema(), oc);
    ASSERT_TRUE(cuentas);
    const QByteArray credenciales = R"({"correo": "ana@x.com", "contrasena": "una clave larga"})";
    ASSERT_EQ(pedir(s.url(), "POST", "/cuentas/alta", credenciales).estado, 200);
    const Respuesta eva = pedir(s.url(), "POST", "/cuentas/alta", R"({"correo": "eva@x.com", "contrasena": "otra clave larga"})");
    ASSERT_EQ(eva.estado, 200);
    const std::string token = eva.objeto().value("idToken", "");

    std::vector<std::unique_ptr<Canal>> suyos;
    for (int i = 0; i < 12; ++i) {
        suyos.push_back(std::make_unique<Canal>(s.url()));
        suyos.back()->enviar({{"op", "auth"}, {"id", 1}, {"token", token}});
        ASSERT_FALSE(suyos.back()->respuesta(1).value("uid", "").empty()) << "channel " << i;
    }
    girar(700);   // past a new channel's first moments

    std::vector<std::unique_ptr<ClienteCrudo>> entradas;
    for (int i = 0; i < 6; ++i) {
        entradas.push_back(std::make_unique<ClienteCrudo>(s.url()));
        entradas.back()->enviar("POST /cuentas/entrar HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Content-Length: " + QByteArray::number(credenciales.size()) + "\r\n\r\n" + credenciales);
        entradas.back()->esperarTexto("idToken", 5000);
        EXPECT_EQ(entradas.back()->estado(), 200) << "sign-in " << i;
        girar(50);
    }
    girar(300);
    const auto abiertos = std::count_if(suyos.begin(), suyos.end(), [](const auto &c) { return c->conectado(); });
    EXPECT_EQ(abiertos, 8) << "his channels that stayed";
}

// The bound on anonymous bodies, in a group of 40 places with no reserve: 40 sign-ins that each
// announce 900 KB and sent 5,000 bytes of it (10 s of the minimum rate: none is slow here). Eight
// channels from the group, each signed in, take the places of the 8 bodies past the first 32;
// those 32 go on, and a sign-in finds no place left to take (503 once its time as one let in past
// the full cap runs out). Before, the 40 held the group and every channel was refused.
TEST_P(RetenerPlazas, LosCuerposSinCuentaGuardanTreintaYDosPlazasPorGrupo)
{
    std::unique_ptr<BasePostgres> base;
    if (GetParam() == TipoDeposito::Postgres) {
        std::string motivo;
        base = BasePostgres::crear(motivo);
        ASSERT_TRUE(base) << motivo;
    }
    ServicioRed s([&](service::OpcionesServicio &o) {
        o.limites.conexionesPorPar = 40;
        o.limites.reservaAcreditadasPorPar = 0;
        o.limites.esperaReserva = 1s;
        if (base) {
            o.almacen = QString::fromStdString(base->conexion());
            o.archivoClaves = QString::fromStdString(base->archivoClaves());
        }
    });
    ASSERT_TRUE(s.iniciado);
    ASSERT_EQ(s->opciones().limites.cuerposAnonimosPorPar, 32);
    service::OpcionesCuentas oc;
    oc.cuentas = opcionesPrueba();
    auto cuentas = service::CuentasServicio::instalar(*s.s, Reloj::sistema(), oc);
    ASSERT_TRUE(cuentas);
    const QByteArray credenciales = R"({"correo": "ana@x.com", "contrasena": "una clave larga"})";
    const Respuesta alta = pedir(s.url(), "POST", "/cuentas/alta", credenciales);
    ASSERT_EQ(alta.estado, 200);
    const std::string token = alta.objeto().value("idToken", "");

    const QByteArray entrada = "POST /cuentas/entrar HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                               "Content-Length: ";
    std::vector<std::unique_ptr<ClienteCrudo>> cuerpos;
    for (int i = 0; i < 40; ++i) {
        cuerpos.push_back(std::make_unique<ClienteCrudo>(s.url()));
        cuerpos.back()->enviar(entrada + "900000\r\n\r\n" + QByteArray(5000, ' '));
        girar(5);
    }
    girar(200);

    std::vector<std::unique_ptr<Canal>> canales;
    for (int i = 0; i < 8; ++i) {
        canales.push_back(std::make_unique<Canal>(s.url()));
        canales.back()->enviar({{"op", "auth"}, {"id", 1}, {"token", token}});
        EXPECT_FALSE(canales.back()->respuesta(1).value("uid", "").empty()) << "channel " << i;
    }
    girar(200);
    const auto siguen = std::count_if(cuerpos.begin(), cuerpos.end(), [](const auto &c) {
        return c->socket().state() == QAbstractSocket::ConnectedState && c->estado() == 0;
    });
    EXPECT_EQ(siguen, 32) << "bodies still coming";
    ClienteCrudo otra(s.url());
    otra.enviar(entrada + QByteArray::number(credenciales.size()) + "\r\n\r\n" + credenciales);
    otra.esperarTexto("\r\n\r\n", 5000);
    EXPECT_EQ(otra.estado(), 503);
}
