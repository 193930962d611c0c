// Floods that hold an address group's places with requests that look served: channels that never
// send a token, or that all sign in as one account anybody can make, or as many accounts, and
// bodies that come steadily above the minimum rate. The group's sign-in, call and channel still get in within 1 s, on both
// stores (each sign-in and each channel's token is checked against the accounts' store).
#include "InundacionPrueba.h"

#include <thread>

using namespace pruebas;

namespace {

class RetenerPlazas : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(RetenerPlazas);

// `n` kept-alive connections of no account, each sending one sign-in with a device pass after
// another: a body of 640 bytes over 0.35 s at real time (about 1.8 KB a second), the next head sent
// with the last piece of the body before.
std::function<Inundador *(quint16, const Ajenos &)> cadenas(int n)
{
    QByteArray cuerpo = R"({"data": {"uid": "nadie", "deviceId": "d1", "secreto": ")";
    const QByteArray cierre = R"("}})";
    cuerpo += QByteArray(640 - cuerpo.size() - cierre.size(), 's') + cierre;
    const QByteArray cabeza = "POST /entrarConPase HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                              "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n";
    return [=](quint16 puerto, const Ajenos &) -> Inundador * {
        return new Cadenas(puerto, n, cabeza, cuerpo, 8, escaladoInundacion(50));
    };
}

// `n` downloads of what the flood's first account uploaded, through its link with no token, each
// read at 2 KB a second (at real time, in tenths of a scaled second).
std::function<Inundador *(quint16, const Ajenos &)> descargas(int n)
{
    return [n](quint16 puerto, const Ajenos &a) -> Inundador * {
        return new Descargas(puerto, n, a.descarga, escaladoInundacion(100), int(2048 / 10));
    };
}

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
        {[](quint16 puerto, const Ajenos &a) -> Inundador * { return new CanalesDeCuentas(puerto, 64, a.tokens); },
         64, {}, GetParam()});
}

// Many accounts, each with the 8 channels that count as one account's in a group, each signed in
// at once and opened again when cut: 8 of them fill the group's 64 places, 30 (an hour of the
// group's sign-ups) fight over them. Before, with 8 the group's sign-ins and calls were answered
// 503 and its channels refused for as long as the channels stayed.
TEST_P(RetenerPlazas, LosCanalesDeMuchasCuentasNoDejanFueraASuGrupo)
{
    for (const int cuentas : {8, 30}) {
        SCOPED_TRACE(std::to_string(cuentas) + " accounts");
        std::cout << cuentas << " accounts x 8 channels\n";
        suGrupoEntraDuranteLaInundacion(
            {[](quint16 puerto, const Ajenos &a) -> Inundador * { return new CanalesDeCuentas(puerto, 8, a.tokens); },
             8 * cuentas, {}, GetParam(), cuentas});
    }
}

// Accounts' channels beside connections that showed nobody and that nobody may take, together all
// of the group's 64 places: one account's 8 channels beside 56 downloads of one upload of his, each
// read at 2 KB a second (at real time) by somebody who showed nobody; 4 accounts' 8 beside 32
// steady bodies; 7 accounts' 8 beside 8 such bodies. The group's channel of the first moment stays
// open 4 s and answers each time. Before, the accounts each held less than the group's places over
// them, so none gave one up: the group's sign-ins and calls were answered 503, and its channels cut
// by their time as ones let in past the full cap.
TEST_P(RetenerPlazas, LasCuentasJuntoACuantoNadieTomaNoDejanFueraASuGrupo)
{
    const QByteArray cuerpo = "POST /cuentas/entrar HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/json\r\nContent-Length: 900000\r\n\r\n";
    const struct {
        const char *caso;
        int cuentas;
        int descargas;
        int cuerpos;
    } casos[] = {
        {"1 account x 8 channels + 56 slow downloads", 1, 56, 0},
        {"4 accounts x 8 channels + 32 steady bodies", 4, 0, 32},
        {"7 accounts x 8 channels + 8 steady bodies", 7, 0, 8},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        std::cout << c.caso << "\n";
        Inundacion inundacion;
        inundacion.crear = [&](quint16 puerto, const Ajenos &a) -> Inundador * {
            std::vector<Inundador *> partes{new CanalesDeCuentas(puerto, 8, a.tokens)};
            if (c.descargas > 0)
                partes.push_back(descargas(c.descargas)(puerto, a));
            if (c.cuerpos > 0)
                partes.push_back(goteo(c.cuerpos, {cuerpo}, true, " ", 1000)(puerto, a));
            return new Juntas(std::move(partes));
        };
        // A download cut is noticed only when its reader gets through what the system held for it.
        inundacion.minimoAbiertas = c.descargas > 0 ? 63 : 64;
        inundacion.deposito = GetParam();
        inundacion.cuentasAjenas = c.cuentas;
        inundacion.subidaAjena = c.descargas > 0 ? 4 * 1024 * 1024 : 0;
        inundacion.canalQueSeQueda = 4s;
        suGrupoEntraDuranteLaInundacion(inundacion);
    }
}

// Connections of no account that each send one request after another, every body over before its
// first half second and the next head sent with the last piece of the one before: never idle,
// never slow. 56 of them beside one account's 8 signed-in channels; 32 beside 4 accounts' 8. The
// group's channel of the first moment stays open 4 s and answers each time. Before, such a
// connection was judged by its current request alone, whose clock each request restarted: never
// counted among the anonymous transfers, nor left out of the accounts' share, it was a place
// nobody could take, and the group's sign-ins and calls were answered 503 and its channels cut by
// their time as ones let in past the full cap, for as long as the chains ran.
TEST_P(RetenerPlazas, LasPeticionesEncadenadasSinCuentaNoDejanFueraASuGrupo)
{
    const struct {
        const char *caso;
        int cadenas;
        int cuentas;
    } casos[] = {
        {"56 chains + 1 account x 8 channels", 56, 1},
        {"32 chains + 4 accounts x 8 channels", 32, 4},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        std::cout << c.caso << "\n";
        Inundacion inundacion;
        inundacion.crear = [&](quint16 puerto, const Ajenos &a) -> Inundador * {
            return new Juntas({cadenas(c.cadenas)(puerto, a), new CanalesDeCuentas(puerto, 8, a.tokens)});
        };
        inundacion.minimoAbiertas = 64;
        inundacion.deposito = GetParam();
        inundacion.cuentasAjenas = c.cuentas;
        inundacion.canalQueSeQueda = 4s;
        suGrupoEntraDuranteLaInundacion(inundacion);
    }
}

// A member's upload with her token (2 MB at 256 KB a second, at real time) beside connections of
// no account: 56 slow downloads of a stranger's object; 56 chains of sign-ins of no account (as
// above); and a full group of 32 slow downloads, her upload, 23 more, one account's 8 channels,
// then six calls of nobody, each complete. Each time it runs to its end. Before, only the key
// credited a request: her upload was an anonymous transfer, cut by the reserve's leash beside the
// first two (at 0.67 s here, 2 s at real time) and taken by the calls as the oldest anonymous
// transfer past the first 32 in the full group.
TEST_P(RetenerPlazas, UnaSubidaConSuTokenEsDeSuCuenta)
{
    const struct {
        const char *caso;
        std::function<Inundador *(quint16, const Ajenos &)> antes;
        int conexionesAntes;
        std::function<Inundador *(quint16, const Ajenos &)> despues;
        int conexionesDespues;
        int llamadas;
    } casos[] = {
        {"56 slow downloads", descargas(56), 56, {}, 0, 0},
        {"56 chains of no account", cadenas(56), 56, {}, 0, 0},
        {"32 slow downloads, her upload, 23 more, 8 channels, 6 calls", descargas(32), 32,
         [](quint16 puerto, const Ajenos &a) -> Inundador * {
             return new Juntas({descargas(23)(puerto, a), new CanalesDeCuentas(puerto, 8, a.tokens)});
         },
         31, 6},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        std::cout << c.caso << "\n";
        SubidaBajoInundacion s;
        s.inundacion.crear = c.antes;
        s.inundacion.deposito = GetParam();
        s.inundacion.subidaAjena = 4 * 1024 * 1024;
        s.conexionesAntes = c.conexionesAntes;
        s.despues = c.despues;
        s.conexionesDespues = c.conexionesDespues;
        s.llamadas = c.llamadas;
        suSubidaLlegaAlFinal(s);
    }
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
// those 32 go on. A sign-in after them takes no place of theirs either: it takes the newest of the
// channels, whose account holds more than the places the bodies leave over the accounts (8 over
// 2 = 4). Before, the 40 held the group and every channel was refused; and before the share left
// out what the bodies keep, the sign-in found no place (503).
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
    ASSERT_EQ(s->opciones().limites.transferenciasAnonimasPorPar, 32);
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
    girar(400);   // past the last body's first moments (a quarter of the reserve's leash)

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
    otra.esperarTexto("idToken", 5000);
    EXPECT_EQ(otra.estado(), 200);
    girar(200);
    const auto siguenTras = std::count_if(cuerpos.begin(), cuerpos.end(), [](const auto &c) {
        return c->socket().state() == QAbstractSocket::ConnectedState && c->estado() == 0;
    });
    EXPECT_EQ(siguenTras, 32) << "bodies still coming after the sign-in";
    EXPECT_FALSE(canales.back()->conectado()) << "the newest channel went";
    const auto abiertos = std::count_if(canales.begin(), canales.end(), [](const auto &c) { return c->conectado(); });
    EXPECT_EQ(abiertos, 7);
}

// The fair share itself, in a group of a few places with no reserve, filled by a few accounts'
// channels (each signed in while there was room, in the order given): a newcomer, a channel of a
// new account or of one below its share, or a call that showed nobody, takes the newest place of
// the account holding most once that one holds more than the group's places over the accounts
// (the newcomer's counted when it holds none); an account at its share, or a group where every
// account holds the floor of one, keeps what it has and the newcomer is refused. Places held by
// bodies that showed nobody and that nobody takes (the first `transferenciasAnonimasPorPar`) are
// no account's: they count in neither term; nor are those of kept-alive connections of nobody
// that send one short request after another, judged over the connection (before, over each
// request: the newcomer was refused beside them). A call with a valid token is its account's, as
// its channel would be: it takes only what its account's share allows (before, it was anybody's,
// and an account at its share took another's place with it).
TEST(PlazasDeCuentas, UnRecienLlegadoTomaLaPlazaDeLaCuentaQueMasTiene)
{
    const struct {
        const char *caso;
        int plazas;
        std::vector<int> canales;   // of accounts c0, c1…
        std::string quien;          // "otra": a new account; "": a call that shows nobody
        bool entra;
        int pierde;                 // the account whose newest channel goes (-1: none)
        int cuerpos = 0;            // steady bodies that showed nobody, after the channels
        int cadenas = 0;            // connections of nobody chaining short requests, after those
        bool llamada = false;       // the newcomer of `quien` is a call with its token, not a channel
    } casos[] = {
        {"a new account, share 12/4 = 3", 12, {4, 4, 4}, "otra", true, 2, 0},
        {"a call, share 12/4 = 3", 12, {4, 4, 4}, "", true, 2, 0},
        {"an account below its share 12/3 = 4", 12, {5, 4, 3}, "c2", true, 0, 0},
        {"an account at its share 12/3 = 4", 12, {4, 4, 4}, "c0", false, -1, 0},
        {"a new account, every account at the floor", 4, {1, 1, 1, 1}, "otra", false, -1, 0},
        {"a call, every account at the floor", 4, {1, 1, 1, 1}, "", false, -1, 0},
        {"a call beside 4 bodies, share (12 - 4)/3 = 2", 12, {4, 4}, "", true, 1, 4},
        {"a new account beside 4 bodies, share (12 - 4)/3 = 2", 12, {4, 4}, "otra", true, 1, 4},
        {"an account beside 4 bodies, below its share (12 - 4)/2 = 4", 12, {5, 3}, "c1", true, 0, 4},
        {"a call beside 8 bodies, every account at the floor", 12, {1, 1, 1, 1}, "", false, -1, 8},
        {"a call beside 4 chains, share (12 - 4)/3 = 2", 12, {4, 4}, "", true, 1, 0, 4},
        {"a new account beside 4 chains, share (12 - 4)/3 = 2", 12, {4, 4}, "otra", true, 1, 0, 4},
        {"a call beside 2 bodies and 2 chains, share (12 - 4)/3 = 2", 12, {4, 4}, "", true, 1, 2, 2},
        {"a call of a new account, share 12/4 = 3", 12, {4, 4, 4}, "otra", true, 2, 0, 0, true},
        {"a call of an account below its share 12/3 = 4", 12, {5, 4, 3}, "c2", true, 0, 0, 0, true},
        {"a call of an account at its share 12/3 = 4", 12, {4, 4, 4}, "c0", false, -1, 0, 0, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ServicioRed s([&](service::OpcionesServicio &o) {
            o.limites.conexionesPorPar = c.plazas;
            o.limites.reservaAcreditadasPorPar = 0;
            o.limites.esperaReserva = 1s;
        });
        ASSERT_TRUE(s.iniciado);
        ASSERT_EQ(s->opciones().limites.cuotaMinimaPorCuenta, 1);
        s->ponerVerificador(verificadorDePrueba);
        s->registrarFuncion(QStringLiteral("quienSoy"), [](const service::LlamadaFuncion &l) -> service::RespuestaFuncion {
            return json{{"uid", l.identidad.uid}};
        });
        std::vector<std::vector<std::unique_ptr<Canal>>> suyos(c.canales.size());
        for (size_t i = 0; i < c.canales.size(); ++i) {
            for (int k = 0; k < c.canales[i]; ++k) {
                suyos[i].push_back(std::make_unique<Canal>(s.url()));
                const std::string uid = "c" + std::to_string(i);
                suyos[i].back()->enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:" + uid}});
                ASSERT_EQ(suyos[i].back()->respuesta(1).value("uid", ""), uid);
            }
        }
        std::vector<std::unique_ptr<ClienteCrudo>> cuerpos;
        for (int i = 0; i < c.cuerpos; ++i) {
            // 10 s of the minimum rate already in: none is slow.
            cuerpos.push_back(std::make_unique<ClienteCrudo>(s.url()));
            cuerpos.back()->enviar("POST /quienSoy HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                   "Content-Length: 100000\r\n\r\n" + QByteArray(5000, ' '));
        }
        // One after another, each over in 140 ms (its first moments are 250 ms), the next head
        // with the last piece of the body before; from a thread of their own, which this one's
        // waits do not hold up.
        std::optional<HiloInundador> cadenas;
        if (c.cadenas > 0) {
            cadenas.emplace(new Cadenas(quint16(s.url().port()), c.cadenas,
                                        "POST /quienSoy HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                        "Content-Type: application/json\r\nContent-Length: 200\r\n\r\n",
                                        "{}" + QByteArray(198, ' '), 8, 20ms));
        }
        girar(c.cadenas > 0 ? 600 : c.cuerpos > 0 ? 400 : 100);   // past a body's first moments
        const auto abiertos = [&](size_t i) {
            return int(std::count_if(suyos[i].begin(), suyos[i].end(), [](const auto &k) { return k->conectado(); }));
        };

        if (c.quien.empty() || c.llamada) {
            ClienteCrudo llamada(s.url());
            const QByteArray token = c.quien.empty() ? QByteArray() : QByteArray::fromStdString("uid:" + c.quien);
            llamada.enviar("POST /quienSoy HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                           (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n") +
                           "Content-Length: 2\r\n\r\n{}");
            llamada.esperarTexto(c.entra ? "}}" : "\r\n\r\n", 5000);
            EXPECT_EQ(llamada.estado(), c.entra ? 200 : 503) << llamada.llegado().left(200).toStdString();
            if (c.entra && !c.quien.empty()) {
                EXPECT_TRUE(llamada.llegado().contains(QByteArray::fromStdString("\"uid\":\"" + c.quien + "\"")));
            }
        } else {
            Canal nuevo(s.url(), {}, {}, false);
            if (nuevo.conectado()) {
                nuevo.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:" + c.quien}});
                nuevo.respuesta(1);
                girar(1500);   // past its time as one let in past the full cap
            }
            EXPECT_EQ(nuevo.conectado(), c.entra);
        }
        girar(200);
        for (size_t i = 0; i < c.canales.size(); ++i) {
            const int esperados = c.canales[i] - (int(i) == c.pierde ? 1 : 0);
            EXPECT_EQ(abiertos(i), esperados) << "c" << i;
            if (int(i) == c.pierde && !suyos[i].empty()) {
                EXPECT_FALSE(suyos[i].back()->conectado()) << "c" << i << ": its newest channel goes";
            }
        }
        for (const auto &k : cuerpos)
            EXPECT_TRUE(k->socket().state() == QAbstractSocket::ConnectedState && k->estado() == 0) << "a body goes on";
        if (cadenas) {
            EXPECT_EQ(cadenas->flood->abiertas(), c.cadenas) << "no chain was cut";
            EXPECT_EQ(cadenas->conectadas(), c.cadenas);
        }
    }
}

// The floor agrees with the sign-up bound: an address group can make fewer accounts in an hour
// than holding its places at one each takes, even beside the bodies that showed nobody, which keep
// theirs.
TEST(PlazasDeCuentas, RetenerUnGrupoPideMasCuentasDeLasQueSeDanDeAlta)
{
    const service::LimitesRed l;
    const service::OpcionesCuentas oc;
    EXPECT_GT((l.conexionesPorPar - l.transferenciasAnonimasPorPar) / l.cuotaMinimaPorCuenta, oc.altasPorHoraPorDireccion);
}

// A group whose every place is serving a call of somebody who showed nobody: a channel signed in
// meanwhile has no place to take at that instant, and it asks again until one of them, answered,
// idles on keep-alive; it takes that one's place and stays. The group never holds more than its
// places: the idle one is closed.
TEST(PlazasDeCuentas, UnCanalEsperaAQueUnaPlazaQuedeOciosa)
{
    ServicioRed s([](service::OpcionesServicio &o) {
        o.limites.conexionesPorPar = 4;
        o.limites.reservaAcreditadasPorPar = 0;
        o.limites.esperaReserva = 1500ms;
    });
    ASSERT_TRUE(s.iniciado);
    s->ponerVerificador(verificadorDePrueba);
    s->registrarFuncion(QStringLiteral("lenta"), [](const service::LlamadaFuncion &) -> service::RespuestaFuncion {
        std::this_thread::sleep_for(400ms);
        return json::object();
    });
    std::vector<std::unique_ptr<ClienteCrudo>> llamadas;
    for (int i = 0; i < 4; ++i) {
        llamadas.push_back(std::make_unique<ClienteCrudo>(s.url()));
        llamadas.back()->enviar("POST /lenta HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Content-Length: 2\r\n\r\n{}");
    }
    girar(100);
    Canal ana(s.url(), {}, {}, false);
    ASSERT_TRUE(ana.conectado()) << "let in: the places serving calls go idle once answered";
    ana.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:ana"}});
    EXPECT_EQ(ana.respuesta(1).value("uid", ""), "ana");
    for (auto &l : llamadas)
        l->esperarTexto("\r\n\r\n", 2000);
    girar(2000);   // past her time as one let in past the full cap
    EXPECT_TRUE(ana.conectado());
    ana.enviar({{"op", "get"}, {"id", 2}, {"path", "notas/x"}});
    EXPECT_FALSE(ana.respuesta(2).is_null());
    int abiertas = 0;
    for (auto &l : llamadas) {
        EXPECT_EQ(l->estado(), 200);
        l->socket().waitForReadyRead(10);
        abiertas += l->socket().state() == QAbstractSocket::ConnectedState;
    }
    EXPECT_EQ(abiertas, 3) << "the idle one whose place she took is closed";
}

// A request's place is the account's of the token in its head once the service verified that
// token as it verifies it for the request itself (once for a request all in: the request takes
// the identity with it; its handler verifies again one whose body came over time), in a group of
// 4 places with one reserved and three held by steady bodies of nobody: with a valid token, a
// body still coming on the reserved place keeps it past the reserve's leash and is answered as
// that account's; with a forged token, or none, it is cut by the leash. A connection kept alive
// after a request with a valid token is nobody's again at its next request that shows none: on
// the leash from that head. Before, only the key credited a request, and the valid token's body
// was cut by the leash too.
TEST(PlazasDeCuentas, UnaPeticionEsDeLaCuentaDeSuTokenVerificado)
{
    ServicioRed s([](service::OpcionesServicio &o) {
        o.limites.conexionesPorPar = 4;
        o.limites.reservaAcreditadasPorPar = 1;
        o.limites.esperaReserva = 1s;
    });
    ASSERT_TRUE(s.iniciado);
    auto verificados = std::make_shared<std::atomic<int>>(0);
    s->ponerVerificador([verificados](const QByteArray &token) {
        ++*verificados;
        return verificadorDePrueba(token);
    });
    s->registrarFuncion(QStringLiteral("quienSoy"), [](const service::LlamadaFuncion &l) -> service::RespuestaFuncion {
        return json{{"uid", l.identidad.uid}, {"rechazado", l.tokenRechazado}};
    });
    const auto cabeza = [](const QByteArray &token, int longitud) {
        return "POST /quienSoy HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
               (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n") +
               "Content-Length: " + QByteArray::number(longitud) + "\r\n\r\n";
    };
    std::vector<std::unique_ptr<ClienteCrudo>> cuerpos;
    for (int i = 0; i < 3; ++i) {
        // 10 s of the minimum rate already in: none is slow.
        cuerpos.push_back(std::make_unique<ClienteCrudo>(s.url()));
        cuerpos.back()->enviar(cabeza({}, 100000) + QByteArray(5000, ' '));
    }
    girar(100);

    const struct {
        const char *caso;
        QByteArray token;
        bool suya;
        int verificaciones;   // its head's; the handler's again, its body having come over time
    } casos[] = {
        {"a valid token", "uid:julia", true, 2},
        {"a forged token", "falso", false, 1},
        {"no token", "", false, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const int antes = *verificados;
        ClienteCrudo suya(s.url());
        // Half of its body: 2 s of the minimum rate, more than the leash.
        suya.enviar(cabeza(c.token, 2000) + QByteArray(1000, ' '));
        girar(1500);
        EXPECT_EQ(suya.socket().state() == QAbstractSocket::ConnectedState && suya.estado() == 0, c.suya)
            << suya.llegado().left(200).toStdString();
        if (c.suya) {
            suya.enviar("{}" + QByteArray(998, ' '));
            ASSERT_TRUE(suya.esperarTexto("}", 3000));
            EXPECT_EQ(suya.estado(), 200);
            EXPECT_TRUE(suya.llegado().contains(R"("uid":"julia")")) << suya.llegado().toStdString();
        }
        EXPECT_EQ(*verificados - antes, c.verificaciones);
        suya.socket().abort();
        girar(100);
    }

    // Kept alive after a request with a valid token (all in with its head: verified once, for its
    // place and its handler), its next request shows none.
    ClienteCrudo conexion(s.url());
    const int antes = *verificados;
    conexion.enviar(cabeza("uid:julia", 2) + "{}");
    ASSERT_TRUE(conexion.esperarTexto("julia", 3000));
    EXPECT_EQ(*verificados - antes, 1);
    conexion.enviar(cabeza({}, 2000) + QByteArray(1000, ' '));
    girar(600);
    EXPECT_EQ(conexion.socket().state(), QAbstractSocket::ConnectedState) << "within the leash";
    EXPECT_TRUE(conexion.esperarCierre(1500)) << "cut by the leash, its request being nobody's";
    EXPECT_EQ(conexion.llegado().count("HTTP/1.1 200"), 1);
    for (const auto &k : cuerpos)
        EXPECT_TRUE(k->socket().state() == QAbstractSocket::ConnectedState && k->estado() == 0) << "a body goes on";

}
