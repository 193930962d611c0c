#pragma once
// The app's client of the cloud functions: one POST per call, on behalf of the
// signed-in user (ajustesCallable) or of whoever is there (ajustesCallablePublica),
// and the Spanish sentence for any failure of a call. GUI thread only; every
// call resumes on the thread that awaited it.
//
// The address comes from the Callable transport's base (the service's functions
// endpoint, a setting of the deployment); a function name that is not plain
// ASCII letters and digits never reaches the network.
#include "platform/functions/Callable.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <variant>

namespace auth {
class Auth;
struct AuthError;
}

// The client's own failures.
struct TaCallableError {
    enum class Caso { servidor, sinSesion };
    Caso caso = Caso::servidor;
    QString texto;    // servidor: the sentence to show
    QString estado;   // servidor: the reply's status when it named one ("RESOURCE_EXHAUSTED": a rate limit)

    static TaCallableError servidor(QString texto, QString estado = {})
    {
        return {Caso::servidor, std::move(texto), std::move(estado)};
    }
    static TaCallableError sinSesion() { return {Caso::sinSesion, {}}; }
    // The carried text, or "No hay sesión iniciada.".
    QString descripcion() const;
    friend bool operator==(const TaCallableError &, const TaCallableError &) = default;
};

// Any failure of a call, as callers turn it into a sentence.
struct TaFallo {
    enum class Clase {
        callable,         // TaCallableError
        red,              // the exchange itself failed (no reply)
        autenticacion,    // the authentication client (ID token) failed
        decodificacion,   // a reply that does not have the shape the caller reads
        otro,
    };
    Clase clase = Clase::otro;
    TaCallableError callable;
    functions::FalloRed red = functions::FalloRed::ninguno;
    int codigoAuth = 0;
    QString texto;   // autenticacion / otro: the failure's own text

    static TaFallo de(TaCallableError e);
    static TaFallo deRed(functions::FalloRed r);
    static TaFallo deAuth(const auth::AuthError &e);
    static TaFallo decodificacion();

    // What the failure says about itself: the client's text, the technical
    // sentence, or the failure's own text.
    QString descripcion() const;
};

template <class T>
using TaResultado = std::variant<T, TaFallo>;

// Who the calls go through. Both must outlive the calls (they are checked
// after every suspension and a call fails as cancelled when they are gone).
struct TaCanal {
    QPointer<auth::Auth> auth;
    QPointer<functions::Callable> callable;
};

// The time limit of ajustesCallable.
inline constexpr std::chrono::milliseconds kAjustesEspera{30000};

// Calls `nombre` with `datos` as the signed-in user. The reply's "result" map
// (empty when it carries none), or the failure.
QCoro::Task<TaResultado<QJsonObject>> ajustesCallable(TaCanal canal, QString nombre, QJsonObject datos);

// The same call when nobody needs to be signed in; the token goes along when
// one can be had. The result map, or nothing on any failure.
QCoro::Task<std::optional<QJsonObject>> ajustesCallablePublica(TaCanal canal, QString nombre,
                                                               QJsonObject datos, double espera);

// The sentence for no network (also the authentication client's network failure).
QString ajustesTextoSinConexion();

// The sentence for a technical failure (network, authentication network
// failure, an unreadable reply), or none.
std::optional<QString> ajustesFalloTecnico(const TaFallo &fallo);

// The sentence to show for any failure: the client's own text, else the
// technical sentence, else `respaldo`.
QString ajustesMensajeError(const TaFallo &fallo, const QString &respaldo);
