#include "platform/cliente/TransporteWebSocket.h"

#include "platform/base/AccesoServicio.h"
#include "platform/base/Registro.h"
#include "platform/db/Json.h"

#include <QNetworkRequest>

namespace db {

using json = nlohmann::json;

namespace {
template <class T>
void noDisponible(QObject *ctx, const std::function<void(Result<T>)> &fin)
{
    QTimer::singleShot(0, ctx, [fin] { fin(Error(Code::Unavailable)); });
}

Result<std::vector<Document>> documentosDe(const json &arr)
{
    std::vector<Document> r;
    if (!arr.is_array())
        return Error(Code::Internal, "Respuesta del servicio mal formada.");
    for (const json &j : arr) {
        auto d = documentFromJson(j);
        if (!d.ok())
            return d.error();
        r.push_back(std::move(d.value()));
    }
    return r;
}
} // namespace

TransporteWebSocket::TransporteWebSocket(QUrl canal, QObject *parent) : QObject(parent), m_url(std::move(canal))
{
    m_reintento.setSingleShot(true);
    connect(&m_reintento, &QTimer::timeout, this, &TransporteWebSocket::abrir);
    connect(&m_ws, &QWebSocket::connected, this, &TransporteWebSocket::alConectarse);
    connect(&m_ws, &QWebSocket::disconnected, this, &TransporteWebSocket::alCaerse);
    connect(&m_ws, &QWebSocket::textMessageReceived, this, &TransporteWebSocket::alMensaje);
}

TransporteWebSocket::~TransporteWebSocket()
{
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

void TransporteWebSocket::enviar(const json &m)
{
    if (m_autenticando) {
        m_retenidos.push_back(m);
        return;
    }
    m_ws.sendTextMessage(QString::fromStdString(dumpJson(m)));
}

void TransporteWebSocket::autenticar()
{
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

void TransporteWebSocket::alAutenticar(bool aceptado)
{
    m_autenticando.reset();
    std::vector<json> retenidos = std::move(m_retenidos);
    m_retenidos.clear();
    if (aceptado) {
        for (const json &m : retenidos)
            enviar(m);
        if (!m_conectado)
            listo();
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
    for (const json &m : retenidos) {
        const json id = m.value("id", json());
        if (!id.is_number_integer())
            continue;
        auto it = m_esperando.find(id.get<std::int64_t>());
        if (it == m_esperando.end())
            continue;
        Respuesta r = std::move(it->second);
        m_esperando.erase(it);
        r(json(), &caida);
    }
    if (m_receptor)
        m_receptor->alRechazarToken();
}

void TransporteWebSocket::alCaerse()
{
    const bool estaba = m_conectado;
    m_abierto = false;
    m_conectado = false;
    m_autenticando.reset();
    m_retenidos.clear();   // their answers, if any were awaited, fail below
    m_escuchas.clear();
    m_idsEscucha.clear();
    auto esperando = std::move(m_esperando);
    m_esperando.clear();
    const Error caida(Code::Unavailable);
    for (auto &[id, r] : esperando)
        r(json(), &caida);
    if (estaba && m_receptor)
        m_receptor->alDesconectar();
    // The service closes a channel that does not authenticate within seconds: without a token
    // there is no use reconnecting until one comes (fijarToken).
    if (m_token.empty() && m_ws.closeCode() == QWebSocketProtocol::CloseCodePolicyViolated) {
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
    enviar(mensaje);
}

void TransporteWebSocket::leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin)
{
    if (!m_conectado)
        return noDisponible<std::optional<Document>>(this, fin);
    pedir({{"op", "get"}, {"path", documento.toString()}}, [fin](const json &m, const Error *e) {
        if (e)
            return fin(*e);
        const json doc = m.value("doc", json(nullptr));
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
    pedir({{"op", "query"}, {"query", toJson(consulta)}}, [fin](const json &m, const Error *e) {
        if (e)
            return fin(*e);
        fin(documentosDe(m.value("docs", json())));
    });
}

void TransporteWebSocket::contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin)
{
    if (!m_conectado)
        return noDisponible<std::int64_t>(this, fin);
    pedir({{"op", "count"}, {"query", toJson(consulta)}}, [fin](const json &m, const Error *e) {
        if (e)
            return fin(*e);
        const json n = m.value("count", json());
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
    pedir(std::move(m), [fin](const json &r, const Error *e) {
        if (e)
            return fin(*e);
        std::vector<DocumentUpdate> us;
        const json docs = r.value("docs", json::array());
        for (const json &u : docs) {
            auto p = Path::parse(u.value("path", std::string()));
            if (!p.ok())
                return fin(p.error());
            DocumentUpdate du{p.value(), std::nullopt};
            if (u.contains("doc") && !u["doc"].is_null()) {
                auto d = documentFromJson(u["doc"]);
                if (!d.ok())
                    return fin(d.error());
                du.document = std::move(d.value());
            }
            us.push_back(std::move(du));
        }
        fin(std::move(us));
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
    if (const auto v = versionDe(reanudacion.desde)) {
        m["resume"] = *v;
        json tenidas = json::array();
        for (const Path &p : reanudacion.tenidas)
            tenidas.push_back(p.toString());
        m["have"] = std::move(tenidas);
    }
    m_escuchas[objetivo] = e;
    const std::int64_t id = m_siguiente++;
    m["id"] = id;
    m_idsEscucha[id] = objetivo;
    enviar(m);
}

void TransporteWebSocket::dejarDeEscuchar(int objetivo)
{
    if (m_escuchas.erase(objetivo) && m_conectado)
        enviar({{"op", "unlisten"}, {"target", objetivo}});
}

void TransporteWebSocket::alMensaje(const QString &texto)
{
    auto pm = parseJson(texto.toStdString());
    if (!pm.ok() || !pm->is_object())
        return;
    // A message of the wrong shape is dropped, never allowed to throw out of the event loop.
    try {
        atender(pm.value());
    } catch (const json::exception &e) {
        qCWarning(lcPlatform) << "mensaje del canal mal formado:" << e.what();
    }
}

void TransporteWebSocket::atender(const json &m)
{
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
            if (error.code() != Code::Unauthenticated)
                m_receptor->alFallarObjetivo(objetivo, error);
            return;
        }
        CambiosObjetivo c;
        c.actual = true;
        if (m.contains("version") && m["version"].is_number_unsigned())
            c.reanudacion = std::to_string(m["version"].get<std::uint64_t>());
        if (op == "initial") {
            auto docs = documentosDe(m.value("docs", json::array()));
            if (!docs.ok())
                return;
            for (Document &d : docs.value())
                c.documentos.push_back(DocumentUpdate{d.path(), std::move(d)});
            const bool reanudada = m.value("resumed", false);
            std::vector<Path> rutas;
            for (const json &p : m.value("paths", json::array()))
                if (p.is_string())
                    if (auto r = Path::parse(p.get<std::string>()); r.ok())
                        rutas.push_back(r.value());
            if (it->second.esDocumento) {
                if (c.documentos.empty() && !(reanudada && !rutas.empty()))
                    c.documentos.push_back(DocumentUpdate{it->second.documento, std::nullopt});
                c.reinicio = true;
            } else if (reanudada) {
                c.rutas = std::move(rutas);
            } else {
                c.reinicio = true;
            }
        } else if (op == "changes") {
            for (const json &ch : m.value("changes", json::array())) {
                const std::string tipo = ch.value("type", std::string());
                if (tipo == "removed") {
                    auto p = Path::parse(ch.value("path", std::string()));
                    if (p.ok())
                        c.documentos.push_back(DocumentUpdate{p.value(), std::nullopt});
                } else {
                    auto d = documentFromJson(ch.value("doc", json()));
                    if (d.ok())
                        c.documentos.push_back(DocumentUpdate{d->path(), d.value()});
                }
            }
        } else {
            return;
        }
        m_receptor->alCambiar(objetivo, std::move(c));
        return;
    }

    if (!m.contains("id") || !m["id"].is_number_integer())
        return;
    if (m_autenticando && m["id"].get<std::int64_t>() == *m_autenticando) {
        alAutenticar(op != "error");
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
        r(m, &e);
        return;
    }
    try {
        r(m, nullptr);
    } catch (const json::exception &) {
        // The request still gets its one answer.
        const Error e(Code::Internal, "Respuesta del servicio mal formada.");
        r(json(), &e);
    }
}

} // namespace db
