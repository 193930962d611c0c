#pragma once
// One program behind the address of a whole office (here every loopback address is one group)
// flooding the service with connections from a thread of its own, each opened again as soon as the
// server cuts it, while the group's own sign-in, call with its token and channel, each on a new
// connection, must be answered in well under a second. Time runs at a third of the real one (the
// first head's 3 s are 1 s here, the body's 20 s are 6.7 s and its 500 bytes a second 1500, the
// wait for a channel's token 1.7 s, the checks at 2, 3.3 and 4.7 s instead of 6, 10 and 14).
#include "Ayudas.h"
#include "RedPrueba.h"
#include "support/EsperaEventos.h"

#include "CuentasPrueba.h"
#include "service/CuentasServicio.h"
#include "service/Servicio.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <atomic>
#include <functional>
#include <iostream>
#include <optional>

namespace pruebas {

using namespace std::chrono_literals;

inline constexpr double kEscalaInundacion = 1.0 / 3;

inline std::chrono::milliseconds escaladoInundacion(int ms)
{
    return std::chrono::milliseconds(qRound(ms * kEscalaInundacion));
}

// What floods, on the thread it was moved to: started there, deleted there.
class Inundador : public QObject {
public:
    virtual void empezar() = 0;
    // Connections it opened so far (any thread).
    virtual int abiertas() const { return m_abiertas.load(); }

protected:
    // A socket that could not connect goes, once, and `abrir` opens another in its place.
    void otraSiNoConecta(QTcpSocket *s, std::function<void()> abrir)
    {
        connect(s, &QAbstractSocket::errorOccurred, this,
                [this, s, abrir = std::move(abrir)](QAbstractSocket::SocketError) {
                    if (s->state() == QAbstractSocket::UnconnectedState && !s->property("ida").toBool()) {
                        s->setProperty("ida", true);
                        s->deleteLater();
                        QTimer::singleShot(0, this, abrir);
                    }
                });
    }
    std::atomic<int> m_abiertas{0};
};

// `n` connections, each sending one of `inicios` in turn as it connects and then dribbling an
// unfinished head (`porVuelta` bytes every `periodo`; `relleno`, when given, instead of header
// bytes; nothing with no `periodo`).
class Goteo : public Inundador {
public:
    Goteo(quint16 puerto, int n, QByteArrayList inicios = {}, std::chrono::milliseconds periodo = 100ms,
          QByteArray relleno = {}, int porVuelta = 1)
        : m_puerto(puerto), m_n(n), m_inicios(std::move(inicios)), m_periodo(periodo), m_porVuelta(porVuelta)
    {
        if (!relleno.isEmpty())
            m_relleno = std::move(relleno);
    }

    void empezar() override
    {
        for (int i = 0; i < m_n; ++i)
            abrir();
        if (m_periodo.count() <= 0)
            return;
        m_reloj = new QTimer(this);
        connect(m_reloj, &QTimer::timeout, this, [this] {
            static const QByteArray cabeza = "GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Relleno: " +
                                             QByteArray(4096, 'x');
            const QByteArray &resto = m_inicios.isEmpty() ? cabeza : m_relleno;
            for (QTcpSocket *s : findChildren<QTcpSocket *>()) {
                if (s->state() != QAbstractSocket::ConnectedState)
                    continue;
                const int i = s->property("enviado").toInt();
                QByteArray trozo;
                for (int k = 0; k < m_porVuelta; ++k)
                    trozo += resto.at((i + k) % resto.size());
                s->write(trozo);
                s->setProperty("enviado", i + m_porVuelta);
            }
        });
        m_reloj->start(m_periodo);
    }

private:
    void abrir()
    {
        ++m_abiertas;
        auto *s = new QTcpSocket(this);
        if (!m_inicios.isEmpty())
            connect(s, &QAbstractSocket::connected, s,
                    [s, inicio = m_inicios[m_abiertas % m_inicios.size()]] { s->write(inicio); });
        connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
        connect(s, &QAbstractSocket::disconnected, this, [this, s] {
            s->deleteLater();
            abrir();
        });
        otraSiNoConecta(s, [this] { abrir(); });
        s->connectToHost(QHostAddress::LocalHost, m_puerto);
    }

    quint16 m_puerto;
    int m_n;
    const QByteArrayList m_inicios;
    QByteArray m_relleno = "X-Relleno: " + QByteArray(4096, 'x');
    std::chrono::milliseconds m_periodo;
    int m_porVuelta;
    QTimer *m_reloj = nullptr;
};

// `n` channels of each account of `tokens`, each authenticated with its account's token as soon as
// it opens, and opened again as soon as it is cut; they answer the service's pings by themselves.
class CanalesDeCuentas : public Inundador {
public:
    CanalesDeCuentas(quint16 puerto, int n, QByteArrayList tokens) : m_puerto(puerto), m_n(n), m_tokens(std::move(tokens)) {}

    void empezar() override
    {
        for (const QByteArray &t : m_tokens)
            for (int i = 0; i < m_n; ++i)
                abrir(t);
    }

private:
    void abrir(const QByteArray &token)
    {
        ++m_abiertas;
        auto *ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        connect(ws, &QWebSocket::connected, ws, [ws, token] {
            ws->sendTextMessage(QString::fromStdString(json{{"op", "auth"}, {"id", 1}, {"token", token.toStdString()}}.dump()));
        });
        connect(ws, &QWebSocket::disconnected, this, [this, ws, token] {
            if (ws->property("ida").toBool())
                return;
            ws->setProperty("ida", true);
            ws->deleteLater();
            QTimer::singleShot(0, this, [this, token] { abrir(token); });
        });
        ws->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/canal").arg(m_puerto)));
    }

    quint16 m_puerto;
    int m_n;
    const QByteArrayList m_tokens;
};

// `n` downloads of `enlace` (a path with its query) that showed nobody, each read `porVuelta` bytes
// every `periodo` and opened again as soon as the server cuts it or it ends: a link read on a
// poor line, as far as the server can tell.
class Descargas : public Inundador {
public:
    Descargas(quint16 puerto, int n, QByteArray enlace, std::chrono::milliseconds periodo, int porVuelta)
        : m_puerto(puerto), m_n(n), m_enlace(std::move(enlace)), m_periodo(periodo), m_porVuelta(porVuelta)
    {
    }

    void empezar() override
    {
        for (int i = 0; i < m_n; ++i)
            abrir();
        auto *reloj = new QTimer(this);
        connect(reloj, &QTimer::timeout, this, [this] {
            for (QTcpSocket *s : findChildren<QTcpSocket *>())
                if (s->state() == QAbstractSocket::ConnectedState)
                    s->read(m_porVuelta);
        });
        reloj->start(m_periodo);
    }

private:
    void abrir()
    {
        ++m_abiertas;
        auto *s = new QTcpSocket(this);
        // What the socket takes from the system beyond what was read stays there: the server's
        // writes wait on the reader.
        s->setReadBufferSize(m_porVuelta);
        connect(s, &QAbstractSocket::connected, s, [this, s] {
            s->write("GET " + m_enlace + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        });
        connect(s, &QAbstractSocket::disconnected, this, [this, s] {
            if (s->property("ida").toBool())
                return;
            s->setProperty("ida", true);
            s->deleteLater();
            QTimer::singleShot(0, this, [this] { abrir(); });
        });
        otraSiNoConecta(s, [this] { abrir(); });
        s->connectToHost(QHostAddress::LocalHost, m_puerto);
    }

    quint16 m_puerto;
    int m_n;
    const QByteArray m_enlace;
    std::chrono::milliseconds m_periodo;
    int m_porVuelta;
};

// Several floods at once, from the same group: each started in the order given.
class Juntas : public Inundador {
public:
    explicit Juntas(std::vector<Inundador *> partes) : m_partes(std::move(partes))
    {
        for (Inundador *p : m_partes)
            p->setParent(this);
    }
    void empezar() override
    {
        for (Inundador *p : m_partes)
            p->empezar();
    }
    int abiertas() const override
    {
        int n = 0;
        for (const Inundador *p : m_partes)
            n += p->abiertas();
        return n;
    }

private:
    std::vector<Inundador *> m_partes;
};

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

// With the default caps (64 connections per group), the group's sign-in, call with its token and
// authenticated channel at three moments of the flood; each answered within 1 s.
inline void suGrupoEntraDuranteLaInundacion(const Inundacion &inundacion)
{
    std::unique_ptr<BasePostgres> base;
    if (inundacion.deposito == TipoDeposito::Postgres) {
        std::string motivo;
        base = BasePostgres::crear(motivo);
        ASSERT_TRUE(base) << motivo;
    }
    const auto escalado = escaladoInundacion;
    ServicioRed s([&](service::OpcionesServicio &o) {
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
    ASSERT_TRUE(s.iniciado);
    ASSERT_EQ(s->opciones().limites.conexionesPorPar, 64) << "the default cap, which the flood passes";
    service::OpcionesCuentas oc;
    oc.cuentas = opcionesPrueba();
    // Her own sign-up beside the flood's (an hour's allowance of the group is all a flood of 30 has).
    oc.altasPorHoraPorDireccion = std::max(oc.altasPorHoraPorDireccion, 1 + inundacion.cuentasAjenas);
    std::string error;
    auto cuentas = service::CuentasServicio::instalar(*s.s, Reloj::sistema(), oc, &error);
    ASSERT_TRUE(cuentas) << error;
    s->registrarFuncion(QStringLiteral("quienSoy"), [](const service::LlamadaFuncion &l) -> service::RespuestaFuncion {
        return json{{"uid", l.identidad.uid}};
    });
    const auto texto = [](const json &j, const char *clave) {
        return j.is_object() && j.contains(clave) && j[clave].is_string() ? j[clave].get<std::string>() : std::string();
    };
    const QByteArray credenciales = R"({"correo": "ana@x.com", "contrasena": "una clave larga"})";
    const Respuesta alta = pedir(s.url(), "POST", "/cuentas/alta", credenciales);
    ASSERT_EQ(alta.estado, 200) << alta.cuerpo.toStdString();
    const std::string uid = alta.objeto()["usuario"].value("uid", "");
    ASSERT_FALSE(uid.empty());
    // The flood's own accounts, which anybody may make.
    Ajenos ajenos;
    for (int i = 0; i < inundacion.cuentasAjenas; ++i) {
        const QByteArray otras = "{\"correo\": \"eva" + QByteArray::number(i) + "@x.com\", \"contrasena\": \"otra clave larga\"}";
        const Respuesta ajena = pedir(s.url(), "POST", "/cuentas/alta", otras);
        ASSERT_EQ(ajena.estado, 200) << i << ": " << ajena.cuerpo.toStdString();
        ajenos.tokens.append(QByteArray::fromStdString(texto(ajena.objeto(), "idToken")));
        ASSERT_FALSE(ajenos.tokens.back().isEmpty());
        if (i == 0 && inundacion.subidaAjena > 0) {
            const std::string suyo = ajena.objeto()["usuario"].value("uid", "");
            const Respuesta subida = pedir(s.url(), "PUT", QString::fromStdString("/almacen/o/usuarios/" + suyo + "/tirar.bin"),
                                           QByteArray(int(inundacion.subidaAjena), 'x'), ajenos.tokens.back());
            ASSERT_EQ(subida.estado, 200) << subida.cuerpo.toStdString();
            const QUrl enlace(QString::fromStdString(texto(subida.objeto(), "urlDescarga")));
            ajenos.descarga = enlace.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
            ASSERT_TRUE(ajenos.descarga.contains("token=")) << ajenos.descarga.toStdString();
        }
    }

    // Stopped however the test ends.
    struct Hilo {
        QThread hilo;
        Inundador *flood;
        explicit Hilo(Inundador *i) : flood(i)
        {
            hilo.start();
            flood->moveToThread(&hilo);
            QMetaObject::invokeMethod(flood, [f = flood] { f->empezar(); });
        }
        ~Hilo()
        {
            QMetaObject::invokeMethod(flood, [f = flood] { delete f; }, Qt::BlockingQueuedConnection);
            hilo.quit();
            hilo.wait();
        }
    } hilo(inundacion.crear(quint16(s.url().port()), ajenos));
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
        const Respuesta entrada = pedir(s.url(), "POST", "/cuentas/entrar", credenciales);
        const qint64 msEntrada = t.restart();
        EXPECT_EQ(entrada.estado, 200) << momento << " ms: " << entrada.cuerpo.toStdString();
        const std::string token = texto(entrada.objeto(), "idToken");
        const Respuesta llamada = pedir(s.url(), "POST", "/quienSoy", "{}", QByteArray::fromStdString(token));
        const qint64 msLlamada = t.restart();
        EXPECT_EQ(llamada.estado, 200) << momento << " ms: " << llamada.cuerpo.toStdString();
        const json resultado = llamada.objeto();
        EXPECT_EQ(texto(resultado.is_object() ? resultado.value("result", json()) : json(), "uid"), uid) << momento << " ms";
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
        EXPECT_EQ(texto(canal->respuesta(1), "uid"), uid) << momento << " ms";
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

} // namespace pruebas
