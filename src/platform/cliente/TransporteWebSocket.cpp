#include "platform/cliente/TransporteWebSocket.h"

#include "platform/base/AccesoServicio.h"
#include "platform/base/HilosFondo.h"
#include "platform/base/Registro.h"
#include "platform/db/Json.h"

#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>

#include <mutex>

namespace db {

using json = nlohmann::json;

namespace {
template <class T>
void noDisponible(QObject *ctx, const std::function<void(Result<T>)> &fin)
{
    QTimer::singleShot(0, ctx, [fin] { fin(Error(Code::Unavailable)); });
}

} // namespace

// One message received (or the channel's close), in the order it came.
struct TransporteWebSocket::Entrante {
    bool listo = false;   // read (set on the GUI thread)
    bool caida = false;   // the channel closed here
    QWebSocketProtocol::CloseCode codigo = QWebSocketProtocol::CloseCodeNormal;
    MensajeCanal mensaje;
};

// Where a background read reports to: the transport while it lives. The pool's task holds it
// (and its message) by itself, so a transport gone meanwhile costs the task nothing.
struct TransporteWebSocket::Buzon {
    std::mutex m;
    TransporteWebSocket *destino = nullptr;
};

TransporteWebSocket::TransporteWebSocket(QUrl canal, QObject *parent)
    : QObject(parent), m_url(std::move(canal)), m_buzon(std::make_shared<Buzon>())
{
    m_buzon->destino = this;
    m_reintento.setSingleShot(true);
    connect(&m_reintento, &QTimer::timeout, this, &TransporteWebSocket::abrir);
    m_sesionTerminada.setSingleShot(true);
    connect(&m_sesionTerminada, &QTimer::timeout, this, [this] {
        if (m_autenticando || !m_conectado || !m_receptor)
            return;
        qCInfo(lcPlatform) << "la sesión del canal terminó en el servicio; se pide un token nuevo";
        m_receptor->alRechazarToken();
    });
    connect(&m_ws, &QWebSocket::connected, this, &TransporteWebSocket::alConectarse);
    connect(&m_ws, &QWebSocket::disconnected, this, &TransporteWebSocket::alCaerse);
    connect(&m_ws, &QWebSocket::textMessageReceived, this, &TransporteWebSocket::alMensaje);
}

TransporteWebSocket::~TransporteWebSocket()
{
    {
        // No read still running reports here from now on; one already posted dies with us.
        const std::lock_guard<std::mutex> l(m_buzon->m);
        m_buzon->destino = nullptr;
    }
    m_receptor = nullptr;
    m_ws.disconnect(this);
    m_ws.abort();
}

QUrl TransporteWebSocket::canalDe(const QUrl &base)
{
    QUrl u = base;
    u.setScheme(base.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    u.setPath(QStringLiteral("/canal"));
    return u;
}

int TransporteWebSocket::espera(int intentos, bool primerPlano)
{
    const int n = std::clamp(intentos, 0, 10);
    return std::min(primerPlano ? kEsperaPrimerPlano : kEsperaFondo, 500 * (1 << n));
}

void TransporteWebSocket::fijarPrimerPlano(bool primerPlano)
{
    if (primerPlano == m_primerPlano)
        return;
    m_primerPlano = primerPlano;
    // Back in the foreground during a long wait: the next attempt comes within the short one.
    if (primerPlano && m_reintento.isActive() && m_reintento.remainingTime() > kEsperaPrimerPlano)
        m_reintento.start(espera(m_intentos, true));
}

void TransporteWebSocket::iniciar(Receptor *receptor)
{
    m_receptor = receptor;
    abrir();
}

void TransporteWebSocket::abrir()
{
    QNetworkRequest peticion(m_url);
    if (!m_clave.isEmpty())
        peticion.setRawHeader(kCabeceraClave, m_clave);
    m_ws.open(peticion);
}

void TransporteWebSocket::enviar(json m, std::vector<Path> tenidas)
{
    if (m_autenticando) {
        m_retenidos.push_back({std::move(m), std::move(tenidas)});
        return;
    }
    m_salientes.push_back({std::move(m), std::move(tenidas)});
    if (m_salidaProgramada)
        return;
    m_salidaProgramada = true;
    QMetaObject::invokeMethod(this, [this] { vaciarSalida(); }, Qt::QueuedConnection);
}

void TransporteWebSocket::vaciarSalida()
{
    m_salidaProgramada = false;
    std::vector<Saliente> salientes = std::move(m_salientes);
    m_salientes.clear();
    for (Saliente &m : salientes) {
        if (m.mensaje.contains("resume")) {
            json tenidas = json::array();
            for (const Path &p : m.tenidas)
                tenidas.push_back(p.toString());
            m.mensaje["have"] = std::move(tenidas);
        }
        m_ws.sendTextMessage(QString::fromStdString(dumpJson(m.mensaje)));
    }
}

void TransporteWebSocket::autenticar()
{
    m_sesionTerminada.stop();   // its answer says who the channel is now
    vaciarSalida();   // what was written under the identity before goes before the new `auth`
    const std::int64_t id = m_siguiente++;
    m_autenticando = id;
    m_ws.sendTextMessage(QString::fromStdString(dumpJson({{"op", "auth"}, {"id", id}, {"token", m_token}})));
}

void TransporteWebSocket::listo()
{
    m_conectado = true;
    if (m_receptor)
        m_receptor->alConectar();
}

void TransporteWebSocket::alConectarse()
{
    m_abierto = true;
    m_intentos = 0;
    // Nothing goes before the service took the token: a write refused as anonymous is lost.
    if (m_token.empty())
        listo();
    else
        autenticar();
}

void TransporteWebSocket::alAutenticar(bool aceptado, const std::string &uid)
{
    m_autenticando.reset();
    std::vector<Saliente> retenidos = std::move(m_retenidos);
    m_retenidos.clear();
    if (aceptado) {
        // The session the listens were granted under ended (a password change gives a new one)
        // and the channel acts as the same user again: nothing else would open them again, as
        // the client opens them again itself only for another user or after a reconnection.
        const bool escucharOtraVez = m_escuchasTerminadas && m_conectado && uid == m_uidCanal;
        m_escuchasTerminadas = false;
        m_uidCanal = uid;
        for (Saliente &m : retenidos)
            enviar(std::move(m.mensaje), std::move(m.tenidas));
        if (!m_conectado) {
            listo();
        } else if (escucharOtraVez) {
            qCInfo(lcPlatform) << "sesión renovada en el canal; se vuelve a escuchar";
            for (const auto &[objetivo, e] : m_escuchas)
                enviar({{"op", "unlisten"}, {"target", objetivo}});
            m_escuchas.clear();
            m_idsEscucha.clear();
            if (m_receptor)
                m_receptor->alConectar();
        }
        return;
    }
    qCInfo(lcPlatform) << "el servicio no acepta el token; sin conexión hasta tener otro";
    const bool estaba = m_conectado;
    m_conectado = false;
    // Listens end here (the client opens them again once a token is taken; the service ignores
    // an unlisten of a target it does not have); what was held fails as if the connection
    // had dropped.
    for (const auto &[objetivo, e] : m_escuchas)
        enviar({{"op", "unlisten"}, {"target", objetivo}});
    m_escuchas.clear();
    m_idsEscucha.clear();
    if (estaba && m_receptor)
        m_receptor->alDesconectar();
    const Error caida(Code::Unavailable);
    for (const Saliente &m : retenidos) {
        const json id = m.mensaje.value("id", json());
        if (!id.is_number_integer())
            continue;
        auto it = m_esperando.find(id.get<std::int64_t>());
        if (it == m_esperando.end())
            continue;
        Respuesta r = std::move(it->second);
        m_esperando.erase(it);
        MensajeCanal vacio;
        r(vacio, &caida);
    }
    if (m_receptor)
        m_receptor->alRechazarToken();
}

// Ended elsewhere (the password changed or reset on another device, the account disabled), the
// session is gone from this channel, and nothing on this side would send another token before the
// kept one expires, most of an hour later: the app went on signed in, its writes refused and its
// listens ended. A change of identity of our own has its `auth` in flight (the service ends the
// listens before answering it), and a password changed here brings the new session's token within
// the wait; otherwise the client is asked for a fresh one, which a session that ended cannot get
// (signed out) and one that stands sends (the channel listens again).
void TransporteWebSocket::alTerminarSesion()
{
    if (m_autenticando || !m_conectado || m_uidCanal.empty() || m_sesionTerminada.isActive())
        return;
    m_sesionTerminada.start(kEsperaSesionTerminadaMs);
}

void TransporteWebSocket::alCaerse()
{
    // The messages that came before the close are handled before it.
    if (!m_entrantes.empty()) {
        auto e = std::make_shared<Entrante>();
        e->listo = true;
        e->caida = true;
        e->codigo = m_ws.closeCode();
        m_entrantes.push_back(std::move(e));
        return;
    }
    caerse(m_ws.closeCode());
}

void TransporteWebSocket::caerse(QWebSocketProtocol::CloseCode codigo)
{
    const bool estaba = m_conectado;
    m_abierto = false;
    m_conectado = false;
    m_autenticando.reset();
    m_sesionTerminada.stop();
    m_escuchasTerminadas = false;
    m_uidCanal.clear();
    m_retenidos.clear();   // their answers, if any were awaited, fail below
    m_salientes.clear();
    m_escuchas.clear();
    m_idsEscucha.clear();
    auto esperando = std::move(m_esperando);
    m_esperando.clear();
    const Error caida(Code::Unavailable);
    for (auto &[id, r] : esperando) {
        MensajeCanal vacio;
        r(vacio, &caida);
    }
    if (estaba && m_receptor)
        m_receptor->alDesconectar();
    // The service closes a channel that does not authenticate within seconds: without a token
    // there is no use reconnecting until one comes (fijarToken).
    if (m_token.empty() && codigo == QWebSocketProtocol::CloseCodePolicyViolated) {
        qCDebug(lcPlatform) << "canal cerrado por no autenticarse; se vuelve a abrir con un token";
        m_esperaToken = true;
        return;
    }
    const int ms = espera(m_intentos++, m_primerPlano);
    qCDebug(lcPlatform) << "canal caído; nuevo intento en" << ms << "ms";
    m_reintento.start(ms);
}

bool TransporteWebSocket::conectando() const
{
    if (m_conectado || m_token.empty())
        return false;
    if (m_autenticando)
        return true;
    // Reopening at once (a token just came), not waiting out a retry after a failure.
    if (m_reintento.isActive() && m_reintento.interval() == 0)
        return true;
    const QAbstractSocket::SocketState s = m_ws.state();
    return s == QAbstractSocket::HostLookupState || s == QAbstractSocket::ConnectingState;
}

void TransporteWebSocket::fijarToken(std::string token)
{
    m_token = std::move(token);
    if (m_abierto)
        autenticar();
    else if (m_esperaToken && !m_token.empty()) {
        m_esperaToken = false;
        m_intentos = 0;
        m_reintento.start(0);
    }
}

void TransporteWebSocket::pedir(json mensaje, Respuesta r)
{
    const std::int64_t id = m_siguiente++;
    mensaje["id"] = id;
    m_esperando.emplace(id, std::move(r));
    enviar(std::move(mensaje));
}

void TransporteWebSocket::leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin)
{
    if (!m_conectado)
        return noDisponible<std::optional<Document>>(this, fin);
    pedir({{"op", "get"}, {"path", documento.toString()}}, [fin](MensajeCanal &mc, const Error *e) {
        if (e)
            return fin(*e);
        const json doc = mc.json.value("doc", json(nullptr));
        if (doc.is_null())
            return fin(std::optional<Document>());
        auto d = documentFromJson(doc);
        if (!d.ok())
            return fin(d.error());
        fin(std::optional<Document>(std::move(d.value())));
    });
}

void TransporteWebSocket::consultar(const Query &consulta, std::function<void(Result<std::vector<Document>>)> fin)
{
    if (!m_conectado)
        return noDisponible<std::vector<Document>>(this, fin);
    pedir({{"op", "query"}, {"query", toJson(consulta)}}, [fin](MensajeCanal &mc, const Error *e) {
        if (e)
            return fin(*e);
        if (mc.documentos)
            return fin(std::move(*mc.documentos));
        if (mc.escritos)
            return fin(Error(Code::Internal, "Respuesta del servicio mal formada."));
        fin(documentosDeJson(mc.json.value("docs", json())));
    });
}

void TransporteWebSocket::contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin)
{
    if (!m_conectado)
        return noDisponible<std::int64_t>(this, fin);
    pedir({{"op", "count"}, {"query", toJson(consulta)}}, [fin](MensajeCanal &mc, const Error *e) {
        if (e)
            return fin(*e);
        const json n = mc.json.value("count", json());
        if (!n.is_number_integer())
            return fin(Error(Code::Internal, "Respuesta del servicio mal formada."));
        fin(n.get<std::int64_t>());
    });
}

void TransporteWebSocket::confirmar(const Transaction &tx, std::function<void(Result<std::vector<DocumentUpdate>>)> fin,
                                    const std::string &idEscritura)
{
    if (!m_conectado)
        return noDisponible<std::vector<DocumentUpdate>>(this, fin);
    json m = {{"op", "commit"}};
    if (tx.reads.empty())
        m["batch"] = toJson(tx.writes);
    else
        m["transaction"] = toJson(tx);
    if (!idEscritura.empty())
        m["writeId"] = idEscritura;
    pedir(std::move(m), [fin](MensajeCanal &mc, const Error *e) {
        if (e)
            return fin(*e);
        if (mc.escritos)
            return fin(std::move(*mc.escritos));
        if (mc.documentos)
            return fin(Error(Code::Internal, "Respuesta del servicio mal formada."));
        fin(escritosDeJson(mc.json.value("docs", json::array())));
    });
}

void TransporteWebSocket::escuchar(int objetivo, const Objetivo &que, const Reanudacion &reanudacion)
{
    if (!m_conectado)
        return;
    json m = {{"op", "listen"}, {"target", objetivo}};
    Escucha e;
    if (que.consulta) {
        m["query"] = toJson(*que.consulta);
    } else {
        e.esDocumento = true;
        e.documento = *que.documento;
        m["doc"] = que.documento->toString();
    }
    std::vector<Path> tenidas;
    if (const auto v = versionDe(reanudacion.desde)) {
        m["resume"] = *v;
        tenidas = reanudacion.tenidas;   // named in the message as it is encoded
    }
    m_escuchas[objetivo] = e;
    const std::int64_t id = m_siguiente++;
    m["id"] = id;
    m_idsEscucha[id] = objetivo;
    enviar(std::move(m), std::move(tenidas));
}

void TransporteWebSocket::dejarDeEscuchar(int objetivo)
{
    if (m_escuchas.erase(objetivo) && m_conectado)
        enviar({{"op", "unlisten"}, {"target", objetivo}});
}

void TransporteWebSocket::alMensaje(const QString &texto)
{
    if (m_entrantes.empty() && texto.size() < kMensajeGrande) {
        MensajeCanal m = leerMensajeCanal(texto.toStdString());
        atenderSeguro(m);
        return;
    }
    auto e = std::make_shared<Entrante>();
    m_entrantes.push_back(e);
    if (texto.size() < kMensajeGrande) {
        e->mensaje = leerMensajeCanal(texto.toStdString());
        e->listo = true;
        return;   // after those before it, as they are read
    }
    // Read on the pool, ahead of other background work: the GUI thread waits for it.
    hilosFondo()->start(
        [buzon = m_buzon, e, texto] {
            MensajeCanal leido = leerMensajeCanal(texto.toStdString());
            const std::lock_guard<std::mutex> l(buzon->m);
            if (!buzon->destino)
                return;
            QMetaObject::invokeMethod(
                buzon->destino,
                [t = buzon->destino, e, leido = std::move(leido)]() mutable {
                    e->mensaje = std::move(leido);
                    e->listo = true;
                    t->repartir();
                },
                Qt::QueuedConnection);
        },
        1);
}

void TransporteWebSocket::programarReparto()
{
    if (m_repartoProgramado)
        return;
    m_repartoProgramado = true;
    QMetaObject::invokeMethod(this, [this] { repartir(); }, Qt::QueuedConnection);
}

// Handles, in order, what is read at the head of the queue; the rest waits for the message
// being read before it. A turn ends after kTurnoMs, the rest in the next.
void TransporteWebSocket::repartir()
{
    m_repartoProgramado = false;
    QPointer<TransporteWebSocket> vivo(this);
    QElapsedTimer reloj;
    reloj.start();
    while (vivo && !m_entrantes.empty() && m_entrantes.front()->listo) {
        if (reloj.elapsed() >= kTurnoMs)
            return programarReparto();
        const std::shared_ptr<Entrante> e = std::move(m_entrantes.front());
        m_entrantes.pop_front();
        if (e->caida)
            caerse(e->codigo);
        else
            atenderSeguro(e->mensaje);
    }
}

void TransporteWebSocket::atenderSeguro(MensajeCanal &m)
{
    if (!m.json.is_object())
        return;
    // A message of the wrong shape is dropped, never allowed to throw out of the event loop.
    try {
        atender(m);
    } catch (const json::exception &e) {
        qCWarning(lcPlatform) << "mensaje del canal mal formado:" << e.what();
    }
}

void TransporteWebSocket::atender(MensajeCanal &mc)
{
    const json &m = mc.json;
    const std::string op = m.value("op", std::string());

    if (m.contains("target") && m["target"].is_number_integer()) {
        const int objetivo = m["target"].get<int>();
        auto it = m_escuchas.find(objetivo);
        if (it == m_escuchas.end() || !m_receptor)
            return;
        if (op == "listenError") {
            m_escuchas.erase(it);
            const Error error = errorFromJson(m.value("error", json()));
            // Ended by a change of identity: not a failure of the listen, which the client
            // opens again as whoever the channel now is (or once a token is taken).
            if (error.code() != Code::Unauthenticated) {
                m_receptor->alFallarObjetivo(objetivo, error);
            } else {
                m_escuchasTerminadas = true;
                alTerminarSesion();
            }
            return;
        }
        CambiosObjetivo c;
        c.actual = true;
        if (m.contains("version") && m["version"].is_number_unsigned())
            c.reanudacion = std::to_string(m["version"].get<std::uint64_t>());
        if (!mc.malFormado.empty()) {
            qCWarning(lcPlatform) << "mensaje del canal mal formado:" << mc.malFormado.c_str();
            return;
        }
        if (op == "initial" && mc.documentos) {
            if (!mc.documentos->ok())
                return;
            c.documentos.reserve(mc.documentos->value().size());
            for (Document &d : mc.documentos->value())
                c.documentos.push_back(DocumentUpdate{d.path(), std::move(d)});
            const bool reanudada = m.value("resumed", false);
            std::vector<Path> rutas = mc.rutas ? std::move(*mc.rutas) : std::vector<Path>();
            if (it->second.esDocumento) {
                if (c.documentos.empty() && !(reanudada && !rutas.empty()))
                    c.documentos.push_back(DocumentUpdate{it->second.documento, std::nullopt});
                c.reinicio = true;
            } else if (reanudada) {
                c.rutas = std::move(rutas);
            } else {
                c.reinicio = true;
            }
        } else if (op == "changes" && mc.cambios) {
            c.documentos = std::move(*mc.cambios);
        } else {
            return;
        }
        m_receptor->alCambiar(objetivo, std::move(c));
        return;
    }

    if (!m.contains("id") || !m["id"].is_number_integer())
        return;
    if (m_autenticando && m["id"].get<std::int64_t>() == *m_autenticando) {
        const json uid = m.value("uid", json());
        alAutenticar(op != "error", uid.is_string() ? uid.get<std::string>() : std::string());
        return;
    }
    if (auto l = m_idsEscucha.find(m["id"].get<std::int64_t>()); l != m_idsEscucha.end()) {
        const int objetivo = l->second;
        m_idsEscucha.erase(l);
        if (op == "error" && m_escuchas.erase(objetivo) && m_receptor)
            m_receptor->alFallarObjetivo(objetivo, errorFromJson(m.value("error", json())));
        return;
    }
    auto it = m_esperando.find(m["id"].get<std::int64_t>());
    if (it == m_esperando.end())
        return;
    Respuesta r = std::move(it->second);
    m_esperando.erase(it);
    if (op == "error") {
        const Error e = errorFromJson(m.value("error", json()));
        if (e.code() == Code::Unauthenticated)
            alTerminarSesion();
        r(mc, &e);
        return;
    }
    try {
        r(mc, nullptr);
    } catch (const json::exception &) {
        // The request still gets its one answer.
        const Error e(Code::Internal, "Respuesta del servicio mal formada.");
        MensajeCanal vacio;
        r(vacio, &e);
    }
}

} // namespace db
