#include "service/red/CanalWs.h"

#include "service/red/Enchufes.h"
#include "service/red/JsonEventos.h"
#include "service/red/PresenciaCanales.h"
#include "service/red/SalidaCanales.h"
#include "service/red/ServidorHttp.h"
#include "platform/base/Registro.h"

#include "platform/db/Json.h"

#include <QDateTime>
#include <QTimer>

#include <sys/socket.h>
#include <sys/uio.h>

namespace service {

namespace {

using json = nlohmann::json;

json documentos(const std::vector<db::Document> &docs)
{
    json r = json::array();
    for (const db::Document &d : docs)
        r.push_back(db::toJson(d));
    return r;
}

constexpr size_t kMaxIdEscritura = 128;
// A channel closed for what it has waiting gets this long to read the close frame; then the
// connection is cut, so its buffer is freed even if the client never reads again.
constexpr int kGraciaCierreMs = 2000;
// How old a look at the session may be for a request to go on without a new one.
constexpr qint64 kRevisionSesionMs = 2000;

// A JSON list of document paths (the `have` of a resumed listen).
db::Result<std::vector<db::Path>> rutasDe(const json &lista)
{
    if (!lista.is_array())
        return db::Error(db::Code::InvalidArgument);
    std::vector<db::Path> r;
    r.reserve(lista.size());
    for (const json &p : lista) {
        if (!p.is_string())
            return db::Error(db::Code::InvalidArgument);
        db::Result<db::Path> ruta = db::Path::parse(p.get<std::string>());
        if (!ruta.ok())
            return ruta.error();
        r.push_back(std::move(*ruta));
    }
    return r;
}

json confirmacion(const json &id, const Confirmacion &c)
{
    json docs = json::array();
    for (const db::DocumentUpdate &u : c.documentos)
        docs.push_back({{"path", u.path.toString()}, {"doc", u.document ? db::toJson(*u.document) : json(nullptr)}});
    return {{"op", "commit"}, {"id", id}, {"version", c.version}, {"time", db::toJson(c.hora)}, {"docs", docs}};
}

} // namespace

CanalWs::CanalWs(std::unique_ptr<QWebSocket> ws, QTcpSocket *tcp, Servicio &servicio, Enchufes &enchufes,
                 QThreadPool &pool, EntradaCanales &entrada, std::shared_ptr<RondaBuzones> ronda, QObject *parent)
    : QObject(parent), m_ws(std::move(ws)), m_tcp(tcp), m_servicio(servicio), m_enchufes(enchufes), m_pool(pool),
      m_entrada(entrada), m_salida(servicio.salidaCanales()),
      m_buzon(std::make_shared<Buzon>(
          this, [this] { soltarCambios(); }, std::move(ronda),
          [this](std::int64_t objetivo, Version version, std::shared_ptr<const std::string> texto) {
              enviarCambios(objetivo, version, std::move(texto));
          }))
{
    const OpcionesServicio &op = servicio.opciones();
    // Until it authenticates a channel takes small messages only (a token fits); bigger ones
    // close it (1009) before they fill memory.
    m_entradaPermitida = op.limiteEntradaAnonima;
    m_entrada.tomar(m_entradaPermitida);
    m_ws->setMaxAllowedIncomingMessageSize(quint64(m_entradaPermitida));
    m_ws->setMaxAllowedIncomingFrameSize(quint64(m_entradaPermitida));
    connect(m_ws.get(), &QWebSocket::textMessageReceived, this, &CanalWs::alMensaje);
    connect(m_ws.get(), &QWebSocket::disconnected, this, &QObject::deleteLater);
    m_caducidad = new QTimer(this);
    m_caducidad->setSingleShot(true);
    connect(m_caducidad, &QTimer::timeout, this, [this] {
        m_revisar = true;
        if (!m_esperando)
            revisarSesion();
    });
    connect(m_ws.get(), &QWebSocket::bytesWritten, this, &CanalWs::anotarSalida);
    m_sesionRenovada = new QTimer(this);
    m_sesionRenovada->setSingleShot(true);
    connect(m_sesionRenovada, &QTimer::timeout, this, [this] {
        if (m_identidadTerminada)
            contarComo({});
    });

    m_sinAutenticar = new QTimer(this);
    m_sinAutenticar->setSingleShot(true);
    connect(m_sinAutenticar, &QTimer::timeout, this, [this] {
        if (m_identidad.autenticada() || m_cerrando)
            return;
        m_cerrando = true;
        m_escuchas.clear();
        m_ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("sin autenticar"));
        QTimer::singleShot(kGraciaCierreMs, this, [this] { m_ws->abort(); });
    });
    m_sinAutenticar->start(op.limites.esperaAutenticacion);
    m_inactividad = new QTimer(this);
    m_inactividad->setSingleShot(true);
    connect(m_inactividad, &QTimer::timeout, this, &CanalWs::alInactividad);
    connect(m_ws.get(), &QWebSocket::textFrameReceived, this, &CanalWs::alActividad);
    connect(m_ws.get(), &QWebSocket::binaryFrameReceived, this, &CanalWs::alActividad);
    connect(m_ws.get(), &QWebSocket::pong, this, &CanalWs::alActividad);
    m_inactividad->start(op.limites.esperaInactiva / 2);
}

CanalWs::~CanalWs()
{
    contarComo({});   // his last channel gone without a goodbye: the service says him offline
    m_avisoSesiones.reset();
    m_salida.quitar(this);
    m_entrada.soltar(m_entradaPermitida);
    m_buzon->cerrar();
    m_escuchas.clear();   // cancels every listen before the socket goes
}

void CanalWs::contarComo(const std::string &uid)
{
    if (uid == m_uidContado)
        return;
    PresenciaCanales &p = m_servicio.presenciaCanales();
    p.abrir(uid);   // the new one first: a channel that stays his never closes his last
    p.cerrar(std::exchange(m_uidContado, uid));
}

void CanalWs::alActividad()
{
    m_pingEnviado = false;
    m_inactividad->start(m_servicio.opciones().limites.esperaInactiva / 2);
}

// Halfway through the idle time a live client is asked for a sign (its WebSocket answers a
// ping by itself); one that gave none by the end is cut.
void CanalWs::alInactividad()
{
    if (m_pingEnviado) {
        m_ws->abort();
        return;
    }
    m_pingEnviado = true;
    m_ws->ping();
    m_inactividad->start(m_servicio.opciones().limites.esperaInactiva / 2);
}

void CanalWs::enviar(const json &m)
{
    enviarTexto(db::dumpJson(m));
}

void CanalWs::enviarTexto(const std::string &texto)
{
    soltarCambios();   // whatever was handed over before goes first
    if (m_cerrando || m_ws->state() != QAbstractSocket::ConnectedState)
        return;
    escribirTexto(QByteArray::fromStdString(texto));
    anotarSalida();
}

// A message of the service is written as one frame, as QWebSocket writes one of up to its
// outgoing frame size (a server's frames are not masked): the 2 to 10 bytes of its head and the
// text. Straight to the socket while nothing waits in Qt's buffer (a client that keeps up), in one
// call for both parts; whatever the kernel does not take now, and everything while something
// waits, goes to Qt's buffer after what is there. Through QWebSocket each message was converted to
// UTF-16 and back, framed per channel, buffered, and written only when the socket's write
// notifier fired on the next turn of the event loop (taken into glib's list of 250 and out again
// at every send).
void CanalWs::escribirTexto(const QByteArray &utf8)
{
    const qsizetype n = utf8.size();
    if (!m_tcp || quint64(n) > m_ws->outgoingFrameSize()) {
        m_ws->sendTextMessage(QString::fromUtf8(utf8));
        return;
    }
    char cabeza[10];
    size_t largoCabeza = 2;
    cabeza[0] = char(0x81);   // FIN, text
    if (n < 126) {
        cabeza[1] = char(n);
    } else if (n <= 0xFFFF) {
        cabeza[1] = char(126);
        cabeza[2] = char(n >> 8);
        cabeza[3] = char(n);
        largoCabeza = 4;
    } else {
        cabeza[1] = char(127);
        for (int i = 0; i < 8; ++i)
            cabeza[2 + i] = char(quint64(n) >> (8 * (7 - i)));
        largoCabeza = 10;
    }
    size_t escritos = 0;
    if (m_tcp->bytesToWrite() == 0 && m_tcp->socketDescriptor() >= 0) {
        iovec partes[2] = {{cabeza, largoCabeza}, {const_cast<char *>(utf8.constData()), size_t(n)}};
        msghdr mensaje{};
        mensaje.msg_iov = partes;
        mensaje.msg_iovlen = 2;
        // Full, or an error: Qt's buffer takes it, and its notifier meets the error.
        const ssize_t r = ::sendmsg(int(m_tcp->socketDescriptor()), &mensaje, MSG_NOSIGNAL | MSG_DONTWAIT);
        escritos = r > 0 ? size_t(r) : 0;
    }
    if (escritos < largoCabeza) {
        m_tcp->write(cabeza + escritos, qint64(largoCabeza - escritos));
        m_tcp->write(utf8);
    } else if (const size_t hecho = escritos - largoCabeza; hecho < size_t(n)) {
        m_tcp->write(utf8.constData() + hecho, qint64(size_t(n) - hecho));
    }
}

void CanalWs::enviarCambios(std::int64_t objetivo, Version version, std::shared_ptr<const std::string> cambios)
{
    if (!m_escuchas.count(objetivo))
        return;   // unlistened meanwhile
    // A client that reads slower than commits come gets the ones that piled up for a target
    // in one message: fewer frames for both sides, the same changes in the same order.
    if (m_cambiosPorEnviar.empty() || m_cambiosPorEnviar.back().objetivo != objetivo)
        m_cambiosPorEnviar.push_back({objetivo, version, {}});
    m_cambiosPorEnviar.back().version = version;
    m_cambiosPorEnviar.back().listas.push_back(std::move(cambios));
}

namespace {

// The channels of one network thread send the same message one after the other (the listens of
// one result): its text is made once (see UltimoMensajeCambios).
thread_local UltimoMensajeCambios t_ultimoMensaje;

} // namespace

// The change lists are spliced in as the store thread encoded them, once for every result.
void CanalWs::soltarCambios()
{
    if (m_cambiosPorEnviar.empty())
        return;
    // Taken out first: what is sent may call back here. The list's room is kept for the next batch.
    std::vector<CambiosPorEnviar> lote;
    lote.swap(m_cambiosPorEnviar);
    if (m_cerrando || m_ws->state() != QAbstractSocket::ConnectedState)
        return;
    for (const CambiosPorEnviar &c : lote)
        escribirTexto(t_ultimoMensaje.texto(c.objetivo, c.version, {c.listas.data(), size_t(c.listas.size())}));
    lote.clear();
    if (m_cambiosPorEnviar.empty() && lote.capacity() <= 64)
        m_cambiosPorEnviar.swap(lote);
    anotarSalida();
}

void CanalWs::anotarSalida()
{
    if (m_cerrando)
        return;
    // Memory must not grow without bound for a client that stopped reading, nor for many:
    // what waits to be sent and the first results still waiting to be built.
    m_enCola->pendiente.store(m_ws->bytesToWrite());
    const qint64 pendiente = m_ws->bytesToWrite() + m_enCola->enCola.load();
    if (pendiente > m_servicio.opciones().limiteSalidaCanal) {
        cerrarPorSalida();
        return;
    }
    for (CanalWs *c : m_salida.anotar(this, pendiente))
        c->cerrarPorSalida();
}

void CanalWs::cerrarPorSalida()
{
    if (m_cerrando)
        return;
    m_cerrando = true;
    m_salida.quitar(this);
    qCWarning(lcService) << "Canal cerrado: el cliente no lee lo que se le envía.";
    m_escuchas.clear();
    m_ws->close(QWebSocketProtocol::CloseCodeTooMuchData, QStringLiteral("demasiado por enviar"));
    QTimer::singleShot(kGraciaCierreMs, this, [this] { m_ws->abort(); });
}

void CanalWs::responderError(const json &id, const db::Error &e)
{
    enviar({{"op", "error"}, {"id", id}, {"error", db::toJson(e)}});
}

void CanalWs::alMensaje(const QString &texto)
{
    db::Result<json> m = db::parseJson(texto.toStdString());
    const qint64 n = texto.size();
    // A message that is not one keeps its place in the order: it is answered when its turn comes.
    m_enEspera.push_back(m.ok() ? std::move(*m) : json());
    m_bytesEnEspera += n;
    m_tamanosEnEspera.push_back(n);
    // What waits for the pool is bounded as the messages themselves are.
    if (m_bytesEnEspera > 2 * m_entradaPermitida + 4096) {
        m_enEspera.clear();
        m_tamanosEnEspera.clear();
        m_bytesEnEspera = 0;
        m_escuchas.clear();
        m_cerrando = true;
        m_ws->close(QWebSocketProtocol::CloseCodeTooMuchData, QStringLiteral("demasiado por recibir"));
        QTimer::singleShot(kGraciaCierreMs, this, [this] { m_ws->abort(); });
        return;
    }
    seguir();
}

void CanalWs::seguir()
{
    while (!m_esperando && !m_enEspera.empty() && !m_cerrando) {
        json m = std::move(m_enEspera.front());
        m_enEspera.pop_front();
        m_bytesEnEspera -= m_tamanosEnEspera.front();
        m_tamanosEnEspera.pop_front();
        if (!m.is_object() || !m.contains("op") || !m["op"].is_string()) {
            responderError(nullptr, db::Error(db::Code::InvalidArgument, "Mensaje no válido."));
            continue;
        }
        atender(m);
    }
}

void CanalWs::atender(const json &m)
{
    const std::string op = m["op"];
    const json id = m.value("id", json(nullptr));
    auto buzon = m_buzon;

    auto rutaDe = [&](const char *clave) -> db::Result<db::Path> {
        auto it = m.find(clave);
        if (it == m.end() || !it->is_string())
            return db::Error(db::Code::InvalidArgument, std::string("Falta \"") + clave + "\".");
        return db::Path::parse(it->get<std::string>());
    };

    if (op == "auth") {
        std::string token;
        if (auto it = m.find("token"); it != m.end() && it->is_string())
            token = it->get<std::string>();
        return autenticar(id, std::move(token));
    }

    // A request waits (in its place) for a look at the session when one is due.
    if (op != "unlisten" && revisionPendiente()) {
        m_enEspera.push_front(m);
        m_tamanosEnEspera.push_front(0);
        revisarSesion();
        return;
    }
    if (op != "unlisten" && !identidadVigente())
        return responderError(id, db::Error(db::Code::Unauthenticated,
                                            "La sesión de este canal terminó: autentícalo otra vez."));

    if (op == "get") {
        db::Result<db::Path> ruta = rutaDe("path");
        if (!ruta.ok())
            return responderError(id, ruta.error());
        m_servicio.leer(m_identidad, *ruta, [this, buzon, id](db::Result<std::optional<db::Document>> r) {
            buzon->enviar([this, id, r = std::move(r)] {
                if (!r.ok())
                    return responderError(id, r.error());
                enviar({{"op", "get"}, {"id", id}, {"doc", *r ? db::toJson(**r) : json(nullptr)}});
            });
        });
        return;
    }

    if (op == "query" || op == "count") {
        db::Result<db::Query> q = m.contains("query") ? db::queryFromJson(m["query"])
                                                      : db::Result<db::Query>(db::Error(db::Code::InvalidArgument));
        if (!q.ok())
            return responderError(id, q.error());
        if (op == "count") {
            m_servicio.contar(m_identidad, *q, [this, buzon, id](db::Result<std::int64_t> r) {
                buzon->enviar([this, id, r = std::move(r)] {
                    if (!r.ok())
                        return responderError(id, r.error());
                    enviar({{"op", "count"}, {"id", id}, {"count", *r}});
                });
            });
        } else {
            m_servicio.consultar(m_identidad, *q, [this, buzon, id](db::Result<std::vector<db::Document>> r) {
                buzon->enviar([this, id, r = std::move(r)] {
                    if (!r.ok())
                        return responderError(id, r.error());
                    enviar({{"op", "query"}, {"id", id}, {"docs", documentos(*r)}});
                });
            });
        }
        return;
    }

    if (op == "commit") {
        auto alTerminar = [this, buzon, id, uid = m_identidad.uid,
                           presencia = &m_servicio.presenciaCanales()](db::Result<Confirmacion> r) {
            // The presence it stamped, for the goodbye of his last channel (store thread).
            if (r.ok())
                presencia->anotar(uid, *r);
            buzon->enviar([this, id, r = std::move(r)] {
                if (!r.ok())
                    return responderError(id, r.error());
                enviar(confirmacion(id, *r));
            });
        };
        // Optional: the client's id of this batch, the same on every retry of it.
        std::string idEscritura;
        if (m.contains("writeId")) {
            const json &w = m["writeId"];
            if (!w.is_string() || w.get_ref<const std::string &>().empty() ||
                w.get_ref<const std::string &>().size() > kMaxIdEscritura)
                return responderError(id, db::Error(db::Code::InvalidArgument, "\"writeId\" no es válido."));
            idEscritura = w.get<std::string>();
        }
        if (m.contains("transaction")) {
            db::Result<db::Transaction> t = db::transactionFromJson(m["transaction"]);
            if (!t.ok())
                return responderError(id, t.error());
            m_servicio.confirmar(m_identidad, std::move(*t), alTerminar, std::move(idEscritura));
        } else {
            db::Result<db::Batch> b = m.contains("batch") ? db::batchFromJson(m["batch"])
                                                          : db::Result<db::Batch>(db::Error(db::Code::InvalidArgument));
            if (!b.ok())
                return responderError(id, b.error());
            m_servicio.confirmar(m_identidad, std::move(*b), alTerminar, std::move(idEscritura));
        }
        return;
    }

    if (op == "listen") {
        const json target = m.value("target", json(nullptr));
        if (!target.is_number_integer())
            return responderError(id, db::Error(db::Code::InvalidArgument, "Falta \"target\"."));
        const std::int64_t t = target.get<std::int64_t>();
        if (m_escuchas.count(t))
            return responderError(id, db::Error(db::Code::AlreadyExists, "Ese \"target\" ya escucha."));
        if (const int limite = m_servicio.opciones().limiteEscuchasCanal; limite > 0 && int(m_escuchas.size()) >= limite) {
            const db::Error e(db::Code::ResourceExhausted, "Esta conexión ya tiene abiertas " + std::to_string(limite) +
                                                               " escuchas, el máximo. Deja de escuchar alguna antes de abrir otra.");
            return enviar({{"op", "listenError"}, {"target", t}, {"error", db::toJson(e)}});
        }
        Objetivo objetivo;
        if (m.contains("query")) {
            db::Result<db::Query> q = db::queryFromJson(m["query"]);
            if (!q.ok())
                return responderError(id, q.error());
            objetivo = std::move(*q);
        } else {
            db::Result<db::Path> ruta = rutaDe("doc");
            if (!ruta.ok())
                return responderError(id, ruta.error());
            objetivo = std::move(*ruta);
        }
        std::optional<Version> reanudar;
        if (auto it = m.find("resume"); it != m.end() && it->is_number_unsigned())
            reanudar = it->get<Version>();
        std::optional<std::vector<db::Path>> tenidas;
        if (auto it = m.find("have"); it != m.end()) {
            db::Result<std::vector<db::Path>> r = rutasDe(*it);
            if (!r.ok())
                return responderError(id, db::Error(db::Code::InvalidArgument, "\"have\" no es una lista de rutas."));
            tenidas = std::move(*r);
        }
        auto alLlegar = [buzon, this, cola = m_enCola, limite = m_servicio.opciones().limiteSalidaCanal](
                            const EventoEscucha &e) {
            if (e.tipo == EventoEscucha::Tipo::Inicial) {
                // A first result is counted against the output cap before it is copied into the
                // queue and built: what waits to be handed over, and what waits to be sent.
                const qint64 antes = cola->enCola.fetch_add(e.bytes);
                if (antes + e.bytes + cola->pendiente.load() > limite) {
                    cola->enCola.fetch_sub(e.bytes);
                    return buzon->enviar([this] { cerrarPorSalida(); });
                }
                return buzon->enviar([this, e, cola] {
                    cola->enCola.fetch_sub(e.bytes);
                    alEvento(e);
                });
            }
            if (e.tipo != EventoEscucha::Tipo::Cambios)
                return buzon->enviar([this, e] { alEvento(e); });
            // Changes are shared by every listen of the same result: only their text travels.
            buzon->enviarCambio(e.objetivo, e.version, e.textoCambios());
        };
        m_escuchas[t] = m_servicio.escuchar(m_identidad, std::move(objetivo), alLlegar, t, reanudar,
                                            std::move(tenidas));
        return;
    }

    if (op == "unlisten") {
        const json target = m.value("target", json(nullptr));
        if (target.is_number_integer())
            m_escuchas.erase(target.get<std::int64_t>());
        return;
    }

    responderError(id, db::Error(db::Code::Unimplemented, "Operación desconocida: " + op + "."));
}

// The token is verified on the pool (it may read the accounts' database); whatever the client
// sent after the `auth` waits for the answer, so it runs under it.
void CanalWs::autenticar(const json &id, std::string token)
{
    m_esperando = true;
    m_pool.start([enchufes = &m_enchufes, buzon = m_buzon, this, id, token = std::move(token)] {
        bool rechazado = false;
        Identidad nueva = enchufes->identidad(QByteArray::fromStdString(token), rechazado);
        buzon->enviar([this, id, nueva = std::move(nueva), rechazado] { alAutenticar(id, nueva, rechazado); });
    });
}

void CanalWs::alAutenticar(const json &id, Identidad nueva, bool rechazado)
{
    m_esperando = false;
    if (nueva.uid != m_identidad.uid) {
        // Listens were granted to the previous identity: they end.
        std::vector<std::int64_t> targets;
        for (const auto &[t, e] : m_escuchas)
            targets.push_back(t);
        m_escuchas.clear();
        for (std::int64_t t : targets)
            enviar({{"op", "listenError"}, {"target", t}, {"error", db::toJson(db::Error(db::Code::Unauthenticated))}});
    }
    m_identidad = std::move(nueva);
    // After his session ended the channel still counted as his: authenticated as him again (the
    // renewed session's token) it goes on counting, with no goodbye in between.
    m_sesionRenovada->stop();
    contarComo(m_identidad.servidor ? std::string() : m_identidad.uid);
    m_revisar = false;
    m_revisada.start();
    vigilarIdentidad();
    if (rechazado) {
        responderError(id, db::Error(db::Code::Unauthenticated));
    } else {
        m_identidadTerminada = false;
        if (!m_identidad.uid.empty()) {
            // Someone: the channel may stay, it no longer counts as anonymous (unless his
            // channels already hold all the places of its address group they may), and it takes
            // bigger messages (as far as the service's total allows).
            m_sinAutenticar->stop();
            ServidorHttp::acreditar(m_ws.get(), m_identidad.uid);
            const OpcionesServicio &op = m_servicio.opciones();
            m_entradaPermitida = m_entrada.ampliar(m_entradaPermitida, op.limiteEntradaCanal);
            m_ws->setMaxAllowedIncomingMessageSize(quint64(m_entradaPermitida));
            m_ws->setMaxAllowedIncomingFrameSize(quint64(m_entradaPermitida));
        }
        enviar({{"op", "auth"}, {"id", id}, {"uid", m_identidad.uid}});
    }
    seguir();
}

bool CanalWs::revisionPendiente() const
{
    if (m_identidadTerminada || m_identidad.servidor || m_identidad.uid.empty())
        return false;
    return m_revisar || !m_revisada.isValid() || m_revisada.hasExpired(kRevisionSesionMs) ||
           (m_identidad.expiraMs > 0 && m_identidad.expiraMs <= QDateTime::currentMSecsSinceEpoch());
}

// Whether the session still stands is asked on the pool (on a shared store it may read the
// database); requests wait for the answer.
void CanalWs::revisarSesion()
{
    if (m_esperando || m_identidadTerminada || m_identidad.uid.empty())
        return;
    m_esperando = true;
    m_revisar = false;
    m_pool.start([enchufes = &m_enchufes, buzon = m_buzon, this, id = m_identidad] {
        const qint64 falta = enchufes->restante(id);
        buzon->enviar([this, falta] {
            m_esperando = false;
            m_revisada.start();
            if (falta <= 0) {
                terminarIdentidad();
            } else if (m_identidad.expiraMs > 0) {
                m_caducidad->start(int(std::min<qint64>(falta, 3600 * 1000)));
            }
            if (m_revisar)
                revisarSesion();
            seguir();
        });
    });
}

bool CanalWs::identidadVigente()
{
    return !m_identidadTerminada;
}

void CanalWs::terminarIdentidad()
{
    // Nothing more is read or written as that user: every listen ends, and every request
    // is refused until the client authenticates again.
    std::vector<std::int64_t> targets;
    for (const auto &[t, e] : m_escuchas)
        targets.push_back(t);
    m_escuchas.clear();
    m_identidad = Identidad::anonima();
    m_identidadTerminada = true;
    // For his presence the channel stays his a while: his app sends the renewed session's token
    // at once (a password change ends the session it was made from and gives a new one).
    if (!m_uidContado.empty())
        m_sesionRenovada->start(m_servicio.opciones().limites.esperaSesionRenovada);
    m_caducidad->stop();
    m_avisoSesiones.reset();
    const json error = db::toJson(db::Error(db::Code::Unauthenticated, "La sesión de este canal terminó."));
    for (std::int64_t t : targets)
        enviar({{"op", "listenError"}, {"target", t}, {"error", error}});
}

void CanalWs::vigilarIdentidad()
{
    m_caducidad->stop();
    m_avisoSesiones.reset();
    if (!m_identidad.autenticada() || m_identidad.servidor)
        return;
    // Sign-outs, password changes and resets are heard at once, not only at the next request.
    m_avisoSesiones = m_enchufes.alTerminarSesiones([buzon = m_buzon, this] {
        buzon->enviar([this] {
            m_revisar = true;
            revisarSesion();
        });
    });
    if (m_identidad.expiraMs > 0) {
        const qint64 falta = m_identidad.expiraMs - QDateTime::currentMSecsSinceEpoch();
        m_caducidad->start(int(std::clamp<qint64>(falta, 0, 3600 * 1000)));
    }
}

void CanalWs::alEvento(const EventoEscucha &e)
{
    if (!identidadVigente())
        return;

    auto it = m_escuchas.find(e.objetivo);
    if (it == m_escuchas.end())
        return;   // unlistened meanwhile
    switch (e.tipo) {
    case EventoEscucha::Tipo::Inicial: {
        json m = {{"op", "initial"}, {"target", e.objetivo}, {"version", e.version}, {"resumed", e.reanudada},
                  {"docs", documentos(e.documentos)}};
        if (e.reanudada) {
            json rutas = json::array();
            for (const db::Path &p : e.rutas)
                rutas.push_back(p.toString());
            m["paths"] = std::move(rutas);
        }
        enviar(m);
        break;
    }
    case EventoEscucha::Tipo::Cambios:
        enviarCambios(e.objetivo, e.version, e.textoCambios());
        break;
    case EventoEscucha::Tipo::Error:
        m_escuchas.erase(it);
        enviar({{"op", "listenError"}, {"target", e.objetivo}, {"error", db::toJson(e.error)}});
        break;
    }
}

} // namespace service
