#pragma once
// One program behind the address of a whole office (every loopback address is one group) flooding
// a service with connections from a thread of its own, each opened again as soon as the server cuts
// it: what the service's tests of its places and the app's tests under such a flood share. Time
// may run at a third of the real one (kEscalaInundacion), for the service's limits and the floods'
// paces alike.
#include <QByteArrayList>
#include <QHostAddress>
#include <QMetaObject>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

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
    // Its connections connected now, of all its parts (on its thread: HiloInundador::conectadas).
    int conectadas() const
    {
        int n = 0;
        for (const QTcpSocket *s : findChildren<QTcpSocket *>())
            n += dynamic_cast<const Inundador *>(s->parent()) && s->state() == QAbstractSocket::ConnectedState;
        for (const QWebSocket *w : findChildren<QWebSocket *>())
            n += w->state() == QAbstractSocket::ConnectedState;
        return n;
    }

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
    CanalesDeCuentas(quint16 puerto, int n, QByteArrayList tokens)
        : m_puerto(puerto), m_n(n), m_tokens(std::move(tokens))
    {
    }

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
            const nlohmann::json auth = {{"op", "auth"}, {"id", 1}, {"token", token.toStdString()}};
            ws->sendTextMessage(QString::fromStdString(auth.dump()));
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

// `n` kept-alive connections of no account, each sending one request after another: `cabeza` (its
// Content-Length that of `cuerpo`) with the first of `trozos` pieces of `cuerpo`, then one piece
// every `periodo`, the next head and its first piece going with the last piece of the body before.
// Never idle between requests, never slower than the body's minimum rate (as long as a piece earns
// more than `periodo`), each body over within `trozos` - 1 periods; opened again as soon as the
// server cuts it. The answers are read and dropped.
class Cadenas : public Inundador {
public:
    Cadenas(quint16 puerto, int n, QByteArray cabeza, QByteArray cuerpo, int trozos, std::chrono::milliseconds periodo)
        : m_puerto(puerto), m_n(n), m_cabeza(std::move(cabeza)), m_cuerpo(std::move(cuerpo)), m_trozos(trozos),
          m_periodo(periodo)
    {
    }

    void empezar() override
    {
        for (int i = 0; i < m_n; ++i)
            abrir();
        auto *reloj = new QTimer(this);
        connect(reloj, &QTimer::timeout, this, [this] {
            for (QTcpSocket *s : findChildren<QTcpSocket *>()) {
                if (s->state() != QAbstractSocket::ConnectedState || !s->property("cabeza").toBool())
                    continue;
                const int i = s->property("trozo").toInt();
                QByteArray envio = trozo(i);
                if (i + 1 >= m_trozos) {
                    envio += m_cabeza + trozo(0);
                    s->setProperty("trozo", 1);
                } else {
                    s->setProperty("trozo", i + 1);
                }
                s->write(envio);
            }
        });
        reloj->start(m_periodo);
    }

private:
    void abrir()
    {
        ++m_abiertas;
        auto *s = new QTcpSocket(this);
        connect(s, &QAbstractSocket::connected, s, [this, s] {
            s->write(m_cabeza + trozo(0));
            s->setProperty("cabeza", true);
            s->setProperty("trozo", 1);
        });
        connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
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

    QByteArray trozo(int i) const
    {
        const qsizetype n = (m_cuerpo.size() + m_trozos - 1) / m_trozos;
        return m_cuerpo.mid(i * n, n);
    }

    quint16 m_puerto;
    int m_n;
    const QByteArray m_cabeza;
    const QByteArray m_cuerpo;
    int m_trozos;
    std::chrono::milliseconds m_periodo;
};

// A flood on a thread of its own, started there; stopped and deleted there however the test ends.
struct HiloInundador {
    QThread hilo;
    Inundador *flood;
    explicit HiloInundador(Inundador *i) : flood(i)
    {
        hilo.start();
        flood->moveToThread(&hilo);
        QMetaObject::invokeMethod(flood, [f = flood] { f->empezar(); });
    }
    // Its connections connected now (from any other thread).
    int conectadas() const
    {
        int n = 0;
        QMetaObject::invokeMethod(flood, [&n, f = flood] { n = f->conectadas(); }, Qt::BlockingQueuedConnection);
        return n;
    }
    ~HiloInundador()
    {
        QMetaObject::invokeMethod(flood, [f = flood] { delete f; }, Qt::BlockingQueuedConnection);
        hilo.quit();
        hilo.wait();
    }
};

} // namespace pruebas
