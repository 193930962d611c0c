/*
 * Signs a person in through the system browser with the OAuth authorization-code flow and PKCE.
 * PuertaModel::entrarConProveedor drives it: it makes the random values, has a PuertaSesionWeb
 * listen on a loopback address, opens the authorization page and waits. The returned URL is
 * checked for its state, its code is exchanged for an identity token, and that token goes to the
 * authentication client. Failures travel as PuertaError values to one exit, where a cancellation
 * stays silent. The listener must be up before the authorization address is built, because its
 * port is part of that address.
 */
#include "gate/PuertaNavegador.h"

#include "gate/PuertaModel.h"
#include "gate/PuertaVueltaLocal.h"
#include "platform/auth/Auth.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>
#include <QUrlQuery>

#include <cerrno>
#include <sys/random.h>

namespace {

QString urlSafe(const QByteArray &bytes)
{
    // This is base64 with the URL alphabet and no padding, the form PKCE requires. The bytes FB FF
    // encode as "+/8=" and leave here as "-_8".
    QString s = QString::fromLatin1(bytes.toBase64());
    s.replace(QLatin1Char('+'), QLatin1Char('-'));
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    s.remove(QLatin1Char('='));
    return s;
}

std::optional<QString> clave(const QSettings &ajustes, const char *nombre)
{
    // A setting that is blank or only spaces counts as absent, so a provider is not offered with
    // an empty client id.
    const QString v = ajustes.value(QLatin1String(nombre)).toString().trimmed();
    return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
}

PuertaError respuesta(QString texto) { return PuertaError{PuertaError::Caso::respuesta, std::move(texto)}; }

} // namespace

QString puertaNombreProveedor(PuertaProveedor p)
{
    return p == PuertaProveedor::google ? QStringLiteral("Google") : QStringLiteral("Microsoft");
}

std::string puertaIdProveedor(PuertaProveedor p)
{
    return p == PuertaProveedor::google ? "google.com" : "microsoft.com";
}

PuertaOAuth PuertaOAuth::google(QString clienteId)
{
    PuertaOAuth o;
    o.clienteID = std::move(clienteId);
    o.autorizar = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    o.token = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    o.claveIdioma = QStringLiteral("hl");
    // The flag governs two places that must agree: whether the authorization address carries a
    // nonce, and whether entrarConProveedor hands one to the authentication client.
    o.usaNonce = false;
    return o;
}

PuertaOAuth PuertaOAuth::microsoft(QString clienteId, QString inquilino)
{
    // A blank tenant becomes "organizations", which Microsoft's service takes as work or school
    // accounts of any tenant. The tenant is part of both addresses, so authorization and token
    // requests go to the same authority.
    if (inquilino.trimmed().isEmpty())
        inquilino = QStringLiteral("organizations");
    const QString autoridad = QStringLiteral("https://login.microsoftonline.com/") + inquilino.trimmed()
                            + QStringLiteral("/oauth2/v2.0");
    PuertaOAuth o;
    o.clienteID = std::move(clienteId);
    o.autorizar = QUrl(autoridad + QStringLiteral("/authorize"));
    o.token = QUrl(autoridad + QStringLiteral("/token"));
    o.claveIdioma = QStringLiteral("mkt");
    o.usaNonce = true;
    return o;
}

PuertaCapacidad PuertaCapacidad::desde(const QSettings &ajustes)
{
    PuertaCapacidad c;
    if (auto g = clave(ajustes, "acceso/googleClientId"))
        c.google = PuertaOAuth::google(*g);
    if (auto m = clave(ajustes, "acceso/microsoftClientId"))
        c.microsoft = PuertaOAuth::microsoft(*m, clave(ajustes, "acceso/microsoftTenant").value_or(QString()));
    return c;
}

const PuertaCapacidad &PuertaCapacidad::medida()
{
    // The settings are read once, on the first call; a change made later is not seen until the
    // process starts again.
    static const PuertaCapacidad c = desde(QSettings());
    return c;
}

std::optional<QString> textoAleatorioURLSafe(int bytes)
{
    // The argument counts random bytes, not characters: 32 bytes give 43 characters and 16 give
    // 22. For the verifier, 43 is also the shortest length PKCE accepts.
    QByteArray b(bytes, '\0');
    qsizetype hecho = 0;
    while (hecho < b.size()) {
        // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what is already filled. Any other error gives no text at all.
        const ssize_t n = getrandom(b.data() + hecho, size_t(b.size() - hecho), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;   // no weaker source instead
        }
        hecho += n;
    }
    return urlSafe(b);
}

QString sha256(const QString &texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString sha256URLSafe(const QString &texto)
{
    // The raw digest is encoded, not its hexadecimal form as in sha256(). PKCE's S256 method
    // compares exactly this, 43 characters long.
    return urlSafe(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256));
}

QUrl puertaUrlAutorizacion(const PuertaOAuth &o, const QString &redirect, const QString &verificador,
                           const QString &estado, const QString &nonce)
{
    QUrl u = o.autorizar;
    // An empty URL is the failure value here and at the end; the caller tests for it before
    // opening the browser.
    if (!u.isValid() || u.scheme().isEmpty() || u.host().isEmpty())
        return {};
    // Names and values percent-encoded as a query wants them (the ":" and "/" of the redirect,
    // the spaces of the scope).
    QUrlQuery codificada;
    auto poner = [&](const QString &n, const QString &v) {
        codificada.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(n)),
                                QString::fromLatin1(QUrl::toPercentEncoding(v)));
    };
    poner(QStringLiteral("client_id"), o.clienteID);
    poner(QStringLiteral("redirect_uri"), redirect);
    poner(QStringLiteral("response_type"), QStringLiteral("code"));
    poner(QStringLiteral("scope"), o.alcance);
    poner(QStringLiteral("state"), estado);
    // Only the verifier's hash goes through the browser. The verifier itself is sent later by
    // puertaCanjear, which lets the provider see that both requests come from the same origin.
    poner(QStringLiteral("code_challenge"), sha256URLSafe(verificador));
    poner(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    poner(o.claveIdioma, QStringLiteral("es"));
    if (o.usaNonce)
        poner(QStringLiteral("nonce"), nonce);
    // The items are already percent-encoded, so strict mode takes them as they are and rejects a
    // malformed query instead of repairing it.
    u.setQuery(codificada.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return u.isValid() ? u : QUrl();
}

std::variant<QString, PuertaError> puertaCodigoDe(const QUrl &redirect, const QString &estadoEsperado)
{
    const QUrlQuery q(redirect);
    const auto items = q.queryItems(QUrl::FullyDecoded);
    auto valor = [&](const char *nombre) -> std::optional<QString> {
        // The first item with the name decides, and an empty value counts as missing, so "code="
        // ends in the same refusal as no code.
        for (const auto &i : items)
            if (i.first == QLatin1String(nombre))
                return i.second.isEmpty() ? std::nullopt : std::optional<QString>(i.second);
        return std::nullopt;
    };
    // A refusal is reported in the provider's own words, or by its short error name when there is
    // no description. This path yields only a sentence, no code.
    if (auto error = valor("error"))
        return respuesta(valor("error_description").value_or(*error));
    const auto estado = valor("state");
    // The random state ties the return to this attempt. A missing or different one is refused
    // before the code is read.
    if (!estado || *estado != estadoEsperado)
        return respuesta(QStringLiteral("La respuesta no corresponde a esta petición."));
    const auto codigo = valor("code");
    if (!codigo)
        return respuesta(QStringLiteral("El proveedor no devolvió un código."));
    return *codigo;
}

QCoro::Task<std::variant<QJsonObject, PuertaError>> puertaCanjear(QNetworkAccessManager &red, PuertaOAuth o,
                                                                     QString redirect, QString codigo,
                                                                     QString verificador)
{
    QNetworkRequest req(o.token);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    req.setTransferTimeout(30000);
    // A redirect is not followed, so the body with the code and the verifier goes only to the
    // token address. A 302 then falls outside the 2xx range below and is reported as a failure.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QByteArray cuerpo;
    auto poner = [&](const char *n, const QString &v) {
        if (!cuerpo.isEmpty())
            cuerpo += '&';
        cuerpo += n;
        cuerpo += '=';
        // Only values are encoded, as the names are plain literals. Without it a "+" in a code
        // would be read as a space in a form body; encoded, it travels as "%2B".
        cuerpo += QUrl::toPercentEncoding(v);
    };
    poner("client_id", o.clienteID);
    poner("code", codigo);
    poner("code_verifier", verificador);
    poner("grant_type", QStringLiteral("authorization_code"));
    // OAuth requires the same redirect text that the authorization address carried, port included.
    poner("redirect_uri", redirect);
    poner("scope", o.alcance);
    // The reply belongs to the network manager and can be destroyed with it during the wait; the
    // guarded pointer then reads null.
    QPointer<QNetworkReply> reply = red.post(req, cuerpo);
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply)
        co_return respuesta(ajustesTextoSinConexion());
    reply->deleteLater();
    const int estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (estado == 0)   // no HTTP answer at all: the transport failed
        co_return respuesta(ajustesTextoSinConexion());
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    const QJsonObject mapa = doc.isObject() ? doc.object() : QJsonObject();
    // Looked for before the status, because OAuth errors usually come as a 400 with a useful
    // description. A body that is not a JSON object becomes an empty map: with a 2xx status it is
    // returned as such, and the caller refuses it for lacking "id_token".
    if (const QJsonValue d = mapa.value(QLatin1String("error_description")); d.isString())
        co_return respuesta(d.toString());
    if (estado < 200 || estado > 299)
        co_return respuesta(QStringLiteral("El proveedor respondió %1.").arg(estado));
    co_return mapa;
}

PuertaSesionWeb::PuertaSesionWeb(QObject *parent) : QObject(parent) {}

PuertaSesionWeb::~PuertaSesionWeb() = default;

bool PuertaSesionWeb::escuchar()
{
    // Only this computer may answer: the loopback address, a port the system picks.
    m_respuesta = new PuertaVueltaLocal(QStringLiteral("oauth2redirect"),
                                        QByteArrayLiteral("<!doctype html><meta charset=\"utf-8\"><title>Tandelo</title>"
                                                          "<p style=\"font-family:sans-serif\">Listo. Ya puedes cerrar "
                                                          "esta pestaña y volver a Tandelo.</p>"),
                                        this);
    // On failure the listener stays a child of this session, so the caller's deletion of the
    // session removes it too.
    if (!m_respuesta->escuchando())
        return false;
    connect(m_respuesta, &PuertaVueltaLocal::vuelta, this, [this](const QList<QPair<QString, QString>> &valores) {
        // One value a name, the last one given (as the reply handler used before kept them).
        QMap<QString, QString> porNombre;
        for (const auto &[nombre, valor] : valores)
            porNombre.insert(nombre, valor);
        // The received pairs are put back into a full URL because puertaCodigoDe reads one. They
        // are encoded again so that an "&" or "=" inside a value does not split it.
        QUrl vuelta(redirect());
        QUrlQuery q;
        for (auto it = porNombre.begin(); it != porNombre.end(); ++it)
            q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                           QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
        vuelta.setQuery(q);
        terminar(vuelta);
    });
    return true;
}

QString PuertaSesionWeb::redirect() const
{
    return m_respuesta ? m_respuesta->direccion() : QString();
}

void PuertaSesionWeb::terminar(std::variant<QUrl, PuertaError> r)
{
    // A browser return, the time limit, a cancellation and a failed opening can all end the wait.
    // The first to arrive takes the turn, and later ones change nothing.
    if (!m_unaVez.tomar())
        return;
    // Stored before the signal is emitted, since esperar reads it as soon as the signal wakes it.
    m_resultado = std::move(r);
    if (m_respuesta)
        m_respuesta->cerrar();
    emit terminada();
}

void PuertaSesionWeb::cancelar()
{
    terminar(PuertaError{PuertaError::Caso::cancelado, {}});
}

QCoro::Task<std::variant<QUrl, PuertaError>> PuertaSesionWeb::esperar(QUrl autorizacion, Abrir abrir,
                                                                           std::chrono::milliseconds limite)
{
    QPointer<PuertaSesionWeb> yo(this);
    // The timer lives in the coroutine's frame, so it survives the suspension and is destroyed,
    // and thereby stopped, when the wait ends. Running out of time counts as a cancellation and
    // shows no notice.
    QTimer reloj;
    reloj.setSingleShot(true);
    connect(&reloj, &QTimer::timeout, this, &PuertaSesionWeb::cancelar);
    if (!abrir)
        abrir = [](const QUrl &u) { return QDesktopServices::openUrl(u); };
    if (!abrir(autorizacion))
        terminar(respuesta(QStringLiteral("No se pudo abrir el navegador para iniciar sesión.")));
    // The result may already be there, for instance when the browser did not open. The signal has
    // then been emitted, and waiting for it now would not end.
    if (!m_resultado) {
        reloj.start(limite);
        co_await qCoro(this, &PuertaSesionWeb::terminada);
    }
    // A session destroyed during the wait is reported as a cancellation, without reading its
    // members.
    if (!yo || !m_resultado)
        co_return PuertaError{PuertaError::Caso::cancelado, {}};
    co_return *m_resultado;
}

// The gate model's browser sign-in.

QString PuertaModel::redirectEnCurso() const { return m_sesionWeb ? m_sesionWeb->redirect() : QString(); }

void PuertaModel::cancelarProveedor()
{
    if (m_sesionWeb)
        m_sesionWeb->cancelar();
}

QCoro::Task<> PuertaModel::entrarConProveedor(PuertaProveedor proveedor)
{
    const QString nombre = puertaNombreProveedor(proveedor);
    const PuertaCapacidad &capacidad = m_servicios.capacidad ? *m_servicios.capacidad : PuertaCapacidad::medida();
    // Held as a value of its own, so replacing the services during one of the waits does not
    // affect this attempt.
    const std::optional<PuertaOAuth> ajustes = capacidad.de(proveedor);
    // Tested before m_trabajando, so the notice for an unconfigured provider appears even while
    // other work runs.
    if (!ajustes) {
        setAviso(PuertaAviso{QUuid::createUuid(), QStringLiteral("Acceso no disponible"),
                                QStringLiteral("Este equipo todavía no tiene configurado el acceso con ") + nombre
                                    + QLatin1Char('.')});
        co_return;
    }
    if (m_trabajando)
        co_return;
    poner(m_trabajando, true);
    QPointer<PuertaModel> yo(this);
    const QString respaldo = QStringLiteral("Algo salió mal. Intenta de nuevo.");
    std::optional<QString> fallo;   // the sentence to show; none: success or cancelled
    auto falla = [&](const PuertaError &e) {
        if (e.caso != PuertaError::Caso::cancelado)
            fallo = mensaje(e, respaldo);
    };

    // The loop runs once and exists for its breaks: each failure leaves it for the common end,
    // which shows the notice and lowers m_trabajando. The direct returns inside are for a model
    // that no longer exists.
    do {
        // Each attempt gets fresh values with separate duties: the verifier backs the token
        // request, the state the browser's return, and the nonce the identity token of a provider
        // that uses one.
        const auto verificador = textoAleatorioURLSafe(32);
        const auto estado = textoAleatorioURLSafe(16);
        const auto nonce = textoAleatorioURLSafe(32);
        if (!verificador || !estado || !nonce) {
            falla(PuertaError{PuertaError::Caso::respuesta,
                                 QStringLiteral("El sistema no pudo generar números aleatorios seguros.")});
            break;
        }
        auto *sesion = new PuertaSesionWeb(this);
        m_sesionWeb = sesion;
        if (!sesion->escuchar()) {
            // m_sesionWeb is a guarded pointer and turns null with this deletion, so
            // redirectEnCurso is empty again.
            delete sesion;
            falla(PuertaError{PuertaError::Caso::respuesta,
                                 QStringLiteral("No se pudo preparar el regreso desde el navegador.")});
            break;
        }
        // Copied now because the token request needs it after the session has been let go.
        const QString redirect = sesion->redirect();
        emit cambio();   // a browser wait begins (redirectEnCurso)
        const QUrl url = puertaUrlAutorizacion(*ajustes, redirect, *verificador, *estado, *nonce);
        if (url.isEmpty()) {
            delete sesion;
            falla(PuertaError{PuertaError::Caso::respuesta, QStringLiteral("No se pudo armar la petición.")});
            break;
        }
        // Arguments are named first: no temporaries inside a co_await expression.
        PuertaSesionWeb::Abrir abrir = m_servicios.abrirNavegador;
        const std::chrono::milliseconds limite = m_servicios.esperaNavegador;
        auto vuelta = co_await sesion->esperar(url, std::move(abrir), limite);
        if (!yo)
            co_return;
        m_sesionWeb.clear();   // the wait is over, whatever its outcome
        // Deletion is deferred because the session's own signal woke this coroutine, and its
        // emission may still be on the stack.
        sesion->deleteLater();
        emit cambio();
        if (const auto *e = std::get_if<PuertaError>(&vuelta)) {
            falla(*e);
            break;
        }
        auto codigo = puertaCodigoDe(std::get<QUrl>(vuelta), *estado);
        if (const auto *e = std::get_if<PuertaError>(&codigo)) {
            falla(*e);
            break;
        }
        // Made on the first exchange and reused by later ones; as a child of the model it is
        // destroyed with it.
        if (!m_red)
            m_red = new QNetworkAccessManager(this);
        QNetworkAccessManager &red = m_servicios.red ? *m_servicios.red : *m_red;
        PuertaOAuth oauth = *ajustes;
        QString elCodigo = std::get<QString>(codigo);
        QString elVerificador = *verificador;
        QString vueltaA = redirect;
        auto mapa = co_await puertaCanjear(red, std::move(oauth), std::move(vueltaA), std::move(elCodigo),
                                           std::move(elVerificador));
        if (!yo)
            co_return;
        if (const auto *e = std::get_if<PuertaError>(&mapa)) {
            falla(*e);
            break;
        }
        const QJsonValue idToken = std::get<QJsonObject>(mapa).value(QLatin1String("id_token"));
        if (!idToken.isString() || idToken.toString().isEmpty()) {
            falla(PuertaError{PuertaError::Caso::respuesta, QStringLiteral("El proveedor no devolvió una identidad.")});
            break;
        }
        if (!m_servicios.auth) {
            fallo = respaldo;
            break;
        }
        std::string id = puertaIdProveedor(proveedor);
        std::string token = idToken.toString().toStdString();
        // The client gets the same text the authorization address carried, or an empty string for
        // a provider whose address had none.
        std::string elNonce = ajustes->usaNonce ? nonce->toStdString() : std::string();
        auto entrada = co_await m_servicios.auth->signInWithProvider(std::move(id), std::move(token), std::move(elNonce));
        if (!yo)
            co_return;
        if (!entrada.ok()) {
            fallo = mensaje(entrada.error, respaldo);
            break;
        }
        const auto &usuario = entrada.value->user;
        // An empty display name is passed as no suggestion rather than as an empty one.
        std::optional<QString> sugerido;
        if (!usuario.displayName.empty())
            sugerido = QString::fromStdString(usuario.displayName);
        QString uid = QString::fromStdString(usuario.uid);
        const bool esNuevo = entrada.value->esNuevo;
        co_await aterrizar(std::move(uid), esNuevo, std::move(sugerido));
        if (!yo)
            co_return;
    } while (false);

    // The notice is set before the working flag falls, so a listener reacting to the end of the
    // work already finds it. After a success or a cancellation `fallo` is empty and only the flag
    // changes.
    if (fallo)
        setAviso(PuertaAviso{QUuid::createUuid(), QStringLiteral("No se pudo entrar con ") + nombre, *fallo});
    poner(m_trabajando, false);
}
