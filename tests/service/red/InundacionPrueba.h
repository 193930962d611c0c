#pragma once
// One program behind the address of a whole office (here every loopback address is one group)
// flooding the service with connections from a thread of its own (support/InundacionDePrueba.h),
// each opened again as soon as the server cuts it, while the group's own sign-in, call with its
// token and channel, each on a new connection, must be answered in well under a second, and a
// member's upload must run to its end. Time runs at a third of the real one (the first head's 3 s
// are 1 s here, the body's 20 s are 6.7 s and its 500 bytes a second 1500, the wait for a channel's
// token 1.7 s, the checks at 2, 3.3 and 4.7 s instead of 6, 10 and 14).
#include "Ayudas.h"
#include "RedPrueba.h"
#include "support/EsperaEventos.h"

#include "CuentasPrueba.h"
#include "service/CuentasServicio.h"
#include "service/Servicio.h"
#include "support/InundacionDePrueba.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <iostream>
#include <optional>

namespace pruebas {

using namespace std::chrono_literals;

// What the flood's own accounts bring it: a token of each, and the download link of what the first
// uploaded (Inundacion::subidaAjena).
struct Ajenos {
    QByteArrayList tokens;
    QByteArray descarga;
};

struct Inundacion {
    // The flood on the service's port.
    std::function<Inundador *(quint16 puerto, const Ajenos &ajenos)> crear;
    int minimoAbiertas = 0;   // the flood kept reconnecting as it was cut
    // The group's slots kept for those that show who they are: the default when not given.
    std::optional<int> reservaPorPar;
    TipoDeposito deposito = TipoDeposito::Sqlite;
    // The flood's own accounts, each signed up from the group before it starts.
    int cuentasAjenas = 1;
    // Bytes the first of them uploads before the flood starts (none when 0), its link for the flood.
    qint64 subidaAjena = 0;
    // The group's channel of the first moment is kept open this long from then (none: each moment's
    // is closed after its answer), asked again at each later moment and at the end; it must stay.
    std::chrono::milliseconds canalQueSeQueda{0};
};

// A Goteo of `n` connections (a byte, or `porVuelta`, every scaled second when `gotea`).
inline std::function<Inundador *(quint16, const Ajenos &)> goteo(int n, QByteArrayList inicios, bool gotea,
                                                                         QByteArray relleno = {}, int porVuelta = 1)
{
    return [=](quint16 puerto, const Ajenos &) -> Inundador * {
        return new Goteo(puerto, n, inicios, gotea ? escaladoInundacion(1000) : 0ms, relleno, porVuelta);
    };
}

// A string member of `j`, empty when it has none.
inline std::string textoDe(const json &j, const char *clave)
{
    return j.is_object() && j.contains(clave) && j[clave].is_string() ? j[clave].get<std::string>() : std::string();
}

// The service of these floods, with the default caps and time at a third, on the store of
// `inundacion`; her account, and the flood's own (each signed up from the group) with what the
// first of them uploaded, before any flood starts. `preparar` asserts.
struct GrupoInundado {
    std::unique_ptr<BasePostgres> base;
    std::optional<ServicioRed> s;
    std::unique_ptr<service::CuentasServicio> cuentas;
    const QByteArray credenciales = R"({"correo": "ana@x.com", "contrasena": "una clave larga"})";
    std::string uid;     // hers
    QByteArray token;    // of her sign-up
    Ajenos ajenos;

    quint16 puerto() const { return quint16(s->url().port()); }

    void preparar(const Inundacion &inundacion)
    {
        if (inundacion.deposito == TipoDeposito::Postgres) {
            std::string motivo;
            base = BasePostgres::crear(motivo);
            ASSERT_TRUE(base) << motivo;
        }
        const auto escalado = escaladoInundacion;
        s.emplace([&](service::OpcionesServicio &o) {
            o.limites.esperaPrimeraCabeza = escalado(3000);
            o.limites.esperaReserva = escalado(2000);
            o.limites.esperaCuerpo = escalado(20000);
            o.limites.ritmoMinimoCuerpo = qRound(500 / kEscalaInundacion);
            o.limites.esperaInactiva = escalado(60000);
            o.limites.esperaAutenticacion = escalado(5000);
            if (inundacion.reservaPorPar)
                o.limites.reservaAcreditadasPorPar = *inundacion.reservaPorPar;
            if (base) {
                o.almacen = QString::fromStdString(base->conexion());
                o.archivoClaves = QString::fromStdString(base->archivoClaves());
            }
        });
        ASSERT_TRUE(s->iniciado);
        ASSERT_EQ((*s)->opciones().limites.conexionesPorPar, 64) << "the default cap, which the flood passes";
        service::OpcionesCuentas oc;
        oc.cuentas = opcionesPrueba();
        // Her own sign-up beside the flood's (an hour's allowance of the group is all a flood of 30 has).
        oc.altasPorHoraPorDireccion = std::max(oc.altasPorHoraPorDireccion, 1 + inundacion.cuentasAjenas);
        std::string error;
        cuentas = service::CuentasServicio::instalar(*s->s, Reloj::sistema(), oc, &error);
        ASSERT_TRUE(cuentas) << error;
        (*s)->registrarFuncion(QStringLiteral("quienSoy"),
                               [](const service::LlamadaFuncion &l) -> service::RespuestaFuncion {
                                   return json{{"uid", l.identidad.uid}};
                               });
        const Respuesta alta = pedir(s->url(), "POST", "/cuentas/alta", credenciales);
        ASSERT_EQ(alta.estado, 200) << alta.cuerpo.toStdString();
        uid = alta.objeto()["usuario"].value("uid", "");
        ASSERT_FALSE(uid.empty());
        token = QByteArray::fromStdString(textoDe(alta.objeto(), "idToken"));
        ASSERT_FALSE(token.isEmpty());
        // The flood's own accounts, which anybody may make.
        for (int i = 0; i < inundacion.cuentasAjenas; ++i) {
            const QByteArray otras =
                "{\"correo\": \"eva" + QByteArray::number(i) + "@x.com\", \"contrasena\": \"otra clave larga\"}";
            const Respuesta ajena = pedir(s->url(), "POST", "/cuentas/alta", otras);
            ASSERT_EQ(ajena.estado, 200) << i << ": " << ajena.cuerpo.toStdString();
            ajenos.tokens.append(QByteArray::fromStdString(textoDe(ajena.objeto(), "idToken")));
            ASSERT_FALSE(ajenos.tokens.back().isEmpty());
            if (i == 0 && inundacion.subidaAjena > 0) {
                const std::string suyo = ajena.objeto()["usuario"].value("uid", "");
                const QString ruta = QString::fromStdString("/almacen/o/usuarios/" + suyo + "/tirar.bin");
                const Respuesta subida =
                    pedir(s->url(), "PUT", ruta, QByteArray(int(inundacion.subidaAjena), 'x'), ajenos.tokens.back());
                ASSERT_EQ(subida.estado, 200) << subida.cuerpo.toStdString();
                const QUrl enlace(QString::fromStdString(textoDe(subida.objeto(), "urlDescarga")));
                ajenos.descarga = enlace.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
                ASSERT_TRUE(ajenos.descarga.contains("token=")) << ajenos.descarga.toStdString();
            }
        }
    }
};

// With the default caps (64 connections per group), the group's sign-in, call with its token and
// authenticated channel at three moments of the flood; each answered within 1 s.
inline void suGrupoEntraDuranteLaInundacion(const Inundacion &inundacion)
{
    GrupoInundado g;
    ASSERT_NO_FATAL_FAILURE(g.preparar(inundacion));
    const auto escalado = escaladoInundacion;
    ServicioRed &s = *g.s;
    const std::string &uid = g.uid;
    HiloInundador hilo(inundacion.crear(g.puerto(), g.ajenos));
    QElapsedTimer desde;
    desde.start();

    qint64 peorEntrada = 0, peorLlamada = 0, peorCanal = 0;
    std::optional<Canal> fijo;   // inundacion.canalQueSeQueda
    QElapsedTimer desdeFijo;
    int pregunta = 1;
    // The kept channel is still open and answers a read within 1 s.
    const auto preguntarAlFijo = [&](const std::string &cuando) {
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(fijo->conectado()) << "the kept channel, " << cuando;
        fijo->enviar({{"op", "get"}, {"id", ++pregunta}, {"path", "notas/x"}});
        EXPECT_FALSE(fijo->respuesta(pregunta).is_null()) << "the kept channel, " << cuando;
        const qint64 ms = t.elapsed();
        EXPECT_LT(ms, 1000) << "the kept channel, " << cuando;
        peorCanal = std::max(peorCanal, ms);
        std::cout << "kept channel " << cuando << ": " << ms << " ms\n";
    };
    for (const int momento : {6000, 10000, 14000}) {
        girar(int(std::max<qint64>(0, escalado(momento).count() - desde.elapsed())));
        QElapsedTimer t;
        t.start();
        const Respuesta entrada = pedir(s.url(), "POST", "/cuentas/entrar", g.credenciales);
        const qint64 msEntrada = t.restart();
        EXPECT_EQ(entrada.estado, 200) << momento << " ms: " << entrada.cuerpo.toStdString();
        const std::string token = textoDe(entrada.objeto(), "idToken");
        const Respuesta llamada = pedir(s.url(), "POST", "/quienSoy", "{}", QByteArray::fromStdString(token));
        const qint64 msLlamada = t.restart();
        EXPECT_EQ(llamada.estado, 200) << momento << " ms: " << llamada.cuerpo.toStdString();
        const json resultado = llamada.objeto();
        EXPECT_EQ(textoDe(resultado.is_object() ? resultado.value("result", json()) : json(), "uid"), uid)
            << momento << " ms";
        if (fijo)
            preguntarAlFijo("at " + std::to_string(momento) + " ms (scaled)");
        t.restart();
        std::optional<Canal> deEste;
        Canal *canal = nullptr;
        if (inundacion.canalQueSeQueda.count() > 0 && !fijo) {
            canal = &fijo.emplace(s.url());
            desdeFijo.start();
        } else {
            canal = &deEste.emplace(s.url());
        }
        canal->enviar({{"op", "auth"}, {"id", 1}, {"token", token}});
        EXPECT_EQ(textoDe(canal->respuesta(1), "uid"), uid) << momento << " ms";
        const qint64 msCanal = t.elapsed();
        for (const auto &[que, ms] : {std::pair{"sign-in", msEntrada}, {"call", msLlamada}, {"channel", msCanal}})
            EXPECT_LT(ms, 1000) << que << " at " << momento << " ms (scaled)";
        std::cout << "at " << momento << " ms (scaled): sign-in " << msEntrada << " ms, call " << msLlamada
                  << " ms, channel " << msCanal << " ms\n";
        peorEntrada = std::max(peorEntrada, msEntrada);
        peorLlamada = std::max(peorLlamada, msLlamada);
        peorCanal = std::max(peorCanal, msCanal);
    }
    if (fijo) {
        girar(int(std::max<qint64>(0, inundacion.canalQueSeQueda.count() - desdeFijo.elapsed())));
        preguntarAlFijo("after " + std::to_string(desdeFijo.elapsed()) + " ms");
    }
    ::testing::Test::RecordProperty("peor_entrada_ms", int(peorEntrada));
    ::testing::Test::RecordProperty("peor_llamada_ms", int(peorLlamada));
    ::testing::Test::RecordProperty("peor_canal_ms", int(peorCanal));
    EXPECT_GT(hilo.flood->abiertas(), inundacion.minimoAbiertas) << "the flood kept reconnecting as it was cut";
}

// An upload of `bytes` to `ruta` with `token`, its body sent at `porSegundo` bytes a second from
// this thread's event loop, as a member's app on a poor line sends it; the answer kept.
class SubidaLenta : public QObject {
public:
    SubidaLenta(quint16 puerto, const QString &ruta, const QByteArray &token, qint64 bytes, qint64 porSegundo)
        : m_bytes(bytes), m_porVuelta(std::max<qint64>(1, porSegundo / 100))
    {
        m_s.connectToHost(QHostAddress::LocalHost, puerto);
        EXPECT_TRUE(m_s.waitForConnected(5000));
        m_s.write("PUT " + QUrl::toPercentEncoding(ruta, "/") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                  "Authorization: Bearer " + token + "\r\nContent-Type: application/octet-stream\r\n"
                  "Content-Length: " + QByteArray::number(bytes) + "\r\n\r\n");
        connect(&m_s, &QTcpSocket::readyRead, this, [this] { m_llegado += m_s.readAll(); });
        connect(&m_s, &QAbstractSocket::disconnected, this, [this] {
            m_llegado += m_s.readAll();
            m_cortada = true;
        });
        connect(&m_reloj, &QTimer::timeout, this, [this] {
            if (m_s.state() != QAbstractSocket::ConnectedState || m_enviado >= m_bytes)
                return m_reloj.stop();
            const qint64 n = std::min(m_porVuelta, m_bytes - m_enviado);
            m_s.write(QByteArray(int(n), 'j'));
            m_enviado += n;
        });
        m_desde.start();
        m_reloj.start(10);
    }
    // Answered in full, or cut.
    bool acabada() const { return m_cortada || (respuesta() != 0 && m_llegado.endsWith('}')); }
    int respuesta() const { return m_llegado.startsWith("HTTP/1.1 ") ? m_llegado.mid(9, 3).toInt() : 0; }
    json cuerpo() const
    {
        const qsizetype fin = m_llegado.indexOf("\r\n\r\n");
        const json j = fin < 0 ? json() : json::parse(m_llegado.mid(fin + 4).toStdString(), nullptr, false);
        return j.is_object() ? j : json::object();
    }
    qint64 enviado() const { return m_enviado; }
    qint64 ms() const { return m_desde.elapsed(); }

private:
    QTcpSocket m_s;
    QTimer m_reloj;
    QElapsedTimer m_desde;
    QByteArray m_llegado;
    qint64 m_bytes;
    qint64 m_porVuelta;
    qint64 m_enviado = 0;
    bool m_cortada = false;
};

// Her upload beside a flood: `antes` holds the group's places first, her upload goes on its way,
// then `despues` fills the group and `llamadas` calls of nobody come, each complete and on a
// connection of its own. Her upload of 2 MB, sent at 256 KB a second at real time (with her token),
// must be answered 200 once all of it came, whatever the flood does meanwhile.
struct SubidaBajoInundacion {
    Inundacion inundacion;   // `crear` the flood before her upload; its store, its accounts
    int conexionesAntes = 0;   // the connections it holds before her upload starts
    std::function<Inundador *(quint16 puerto, const Ajenos &ajenos)> despues;
    int conexionesDespues = 0;
    int llamadas = 0;
};

inline void suSubidaLlegaAlFinal(const SubidaBajoInundacion &c)
{
    GrupoInundado g;
    ASSERT_NO_FATAL_FAILURE(g.preparar(c.inundacion));
    constexpr qint64 kBytes = 2 * 1024 * 1024;
    const qint64 porSegundo = qRound64(256 * 1024 / kEscalaInundacion);
    // Each flood's connections connected (the server takes them in the order they came), then
    // past their first moments.
    const auto dentro = [](const HiloInundador &h, int n) {
        EXPECT_TRUE(esperarQue([&] { return h.conectadas() >= n; }, 10000)) << h.conectadas() << " of " << n;
        girar(int(escaladoInundacion(600).count()));
    };
    HiloInundador antes(c.inundacion.crear(g.puerto(), g.ajenos));
    dentro(antes, c.conexionesAntes);
    SubidaLenta suya(g.puerto(), QString::fromStdString("/almacen/o/usuarios/" + g.uid + "/adjunto.bin"), g.token,
                     kBytes, porSegundo);
    girar(int(escaladoInundacion(600).count()));   // on its way, past its first moments
    std::optional<HiloInundador> despues;
    if (c.despues) {
        despues.emplace(c.despues(g.puerto(), g.ajenos));
        dentro(*despues, c.conexionesDespues);
    }
    // Sent together and waited for on the event loop, which sends her body meanwhile.
    std::vector<std::unique_ptr<ClienteCrudo>> llamadas;
    for (int i = 0; i < c.llamadas; ++i) {
        llamadas.push_back(std::make_unique<ClienteCrudo>(g.s->url()));
        llamadas.back()->enviar("POST /quienSoy HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Content-Length: 2\r\n\r\n{}");
    }
    if (!llamadas.empty())
        girar(int(escaladoInundacion(1500).count()));
    for (auto &l : llamadas) {
        l->esperarTexto("\r\n\r\n", 100);
        std::cout << "a call of nobody: " << l->estado() << "\n";
    }
    esperarQue([&] { return suya.acabada(); }, 20000);
    std::cout << "her upload: " << suya.respuesta() << " after " << suya.ms() << " ms, " << suya.enviado() << " of "
              << kBytes << " bytes sent\n";
    ::testing::Test::RecordProperty("subida_ms", int(suya.ms()));
    EXPECT_EQ(suya.respuesta(), 200) << "cut after " << suya.ms() << " ms, " << suya.enviado() << " bytes sent";
    EXPECT_EQ(suya.enviado(), kBytes);
    EXPECT_EQ(suya.cuerpo().value("tamano", qint64(0)), kBytes);
    EXPECT_GE(suya.ms(), kBytes * 1000 / porSegundo - 100) << "answered only once all of it came";
    EXPECT_GT(antes.flood->abiertas(), 0);
}

} // namespace pruebas
