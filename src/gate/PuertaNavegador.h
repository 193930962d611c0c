#pragma once
// Browser sign-in with Google or Microsoft: an OAuth 2.0 authorization-code flow with PKCE
// (S256) in the person's own browser. The answer comes back to a loopback address of this
// process (127.0.0.1, a port the system picks, PuertaVueltaLocal): a
// desktop app has no URL scheme the providers would redirect to. The code is exchanged at the
// provider's token endpoint here, without a client secret, and the ID token goes to the
// service (auth::Auth::signInWithProvider), which checks it against the provider's keys.
//
// Random texts come only from the system's generator (getrandom); when it fails the sign-in
// stops with an error. Codes, verifiers, nonces and tokens are never logged. GUI thread only.
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class PuertaVueltaLocal;
class QSettings;

// The gate's own failure.
struct PuertaError {
    enum class Caso { respuesta, cancelado };
    Caso caso = Caso::respuesta;
    QString texto;   // respuesta: the sentence
    QString descripcion() const { return caso == Caso::cancelado ? QStringLiteral("Se canceló.") : texto; }
};

// The browser provider to sign in with.
enum class PuertaProveedor { google, microsoft };
// "Google", "Microsoft".
QString puertaNombreProveedor(PuertaProveedor p);
// The provider as the service names it: "google.com", "microsoft.com".
std::string puertaIdProveedor(PuertaProveedor p);

// The browser sign-in settings of one provider.
struct PuertaOAuth {
    QString clienteID;
    QUrl autorizar;   // authorization endpoint
    QUrl token;       // token endpoint
    QString alcance = QStringLiteral("openid email profile");
    QString claveIdioma;   // "hl" (Google) or "mkt" (Microsoft)
    bool usaNonce = false;

    // The providers' published endpoints.
    static PuertaOAuth google(QString clienteId);
    // `inquilino`: empty means "organizations".
    static PuertaOAuth microsoft(QString clienteId, QString inquilino = {});
};

// What this copy of the app can offer: a provider only with its client id configured.
struct PuertaCapacidad {
    std::optional<PuertaOAuth> google;
    std::optional<PuertaOAuth> microsoft;

    const std::optional<PuertaOAuth> &de(PuertaProveedor p) const
    {
        return p == PuertaProveedor::google ? google : microsoft;
    }
    // From the settings keys "acceso/googleClientId", "acceso/microsoftClientId" and
    // "acceso/microsoftTenant" (absent or blank: not offered).
    static PuertaCapacidad desde(const QSettings &ajustes);
    // Measured from the app's settings at first use and kept for the process.
    static const PuertaCapacidad &medida();
};

// `bytes` bytes of the system's secure random generator, Base64 with "+" → "-", "/" → "_" and
// no "=" (32 bytes: 43 characters; 16: 22). None when the generator fails.
std::optional<QString> textoAleatorioURLSafe(int bytes);
// SHA-256 of the UTF-8 bytes as 64 lower-case hexadecimal digits.
QString sha256(const QString &texto);
// The same digest encoded like the random texts (43 characters): the PKCE S256 challenge.
QString sha256URLSafe(const QString &texto);

// The authorization request: client_id, redirect_uri, response_type, scope, state,
// code_challenge, code_challenge_method, the language key ("es") and, when the provider uses
// it, nonce, in that order. Empty when no URL can be formed.
QUrl puertaUrlAutorizacion(const PuertaOAuth &o, const QString &redirect, const QString &verificador,
                           const QString &estado, const QString &nonce);

// The code of a redirect, or the failure: the provider's error (its description, else the
// error itself), a state that is not the expected one, or no code.
std::variant<QString, PuertaError> puertaCodigoDe(const QUrl &redirect, const QString &estadoEsperado);

// Exchanges the code at the token endpoint (30 s): the reply's JSON object, or the failure
// (the provider's "error_description", "El proveedor respondió N.", or no network).
QCoro::Task<std::variant<QJsonObject, PuertaError>> puertaCanjear(QNetworkAccessManager &red, PuertaOAuth o,
                                                                     QString redirect, QString codigo,
                                                                     QString verificador);

// Resumes its wait exactly once, whoever ends it first.
class PuertaUnaVez {
public:
    bool tomar()
    {
        std::lock_guard l(m_candado);
        if (m_usado)
            return false;
        m_usado = true;
        return true;
    }

private:
    std::mutex m_candado;
    bool m_usado = false;
};

// One browser round trip: listens on the loopback address, opens the browser on the
// authorization URL and ends with the URL the browser came back to, or with a failure:
// cancelled (cancelar(), or nobody came back within the time limit) or the browser not opened.
class PuertaSesionWeb : public QObject {
    Q_OBJECT
public:
    using Abrir = std::function<bool(const QUrl &)>;
    explicit PuertaSesionWeb(QObject *parent = nullptr);
    ~PuertaSesionWeb() override;

    // Listening on 127.0.0.1 at a port the system picks; false when it cannot.
    bool escuchar();
    // The redirect URI to send: http://127.0.0.1:{port}/oauth2redirect.
    QString redirect() const;
    // Opens the browser (through `abrir`) and waits.
    QCoro::Task<std::variant<QUrl, PuertaError>> esperar(QUrl autorizacion, Abrir abrir,
                                                            std::chrono::milliseconds limite);
    void cancelar();

signals:
    void terminada();

private:
    void terminar(std::variant<QUrl, PuertaError> r);
    PuertaVueltaLocal *m_respuesta = nullptr;
    PuertaUnaVez m_unaVez;
    std::optional<std::variant<QUrl, PuertaError>> m_resultado;
};
