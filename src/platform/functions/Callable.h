#pragma once
// The HTTP transport of the callable functions: one POST per call to <base>/<name> with the JSON body
// {"data": …}, the caller's time-out and an optional bearer token, and the OPTIONS warm-up preflight.
// GUI thread only; every reply is read on the thread that awaited it.
//
// A reply of any HTTP status is a reply (status and body are handed back); only failures of the
// network itself become a `FalloRed`, classified the way callers turn them into sentences.
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace functions {

enum class FalloRed {
    ninguno,           // a reply arrived
    sinConexion,       // no network at all
    conexionPerdida,   // the connection dropped during the exchange
    fallaDns,          // name resolution failed for a reason other than "no such host"
    noConecta,         // the host refused or could not be reached
    hostNoEncontrado,  // no such host
    tiempoAgotado,     // the caller's time-out passed
    cancelado,         // cancelled by the caller or at shut-down
    otro,
};

// The classification of a Qt network error; `ninguno` for NoError and for HTTP-level statuses.
FalloRed clasificar(QNetworkReply::NetworkError error);

struct RespuestaHttp {
    FalloRed fallo = FalloRed::ninguno;
    int estado = 0;          // HTTP status; 0 when no reply arrived
    QByteArray cuerpo;
    QString detalle;         // the transport's own text, for the log only
    bool llego() const { return fallo == FalloRed::ninguno; }
    bool exito() const { return llego() && estado >= 200 && estado < 300; }
};

// A parsed callable reply: exactly one of `fallo` != ninguno, `error`, or `result` is meaningful.
struct RespuestaCallable {
    RespuestaHttp http;
    bool conError = false;       // the body held an "error" object
    QString mensaje;             // its "message" (empty when missing or not text)
    QString status;              // its "status"
    QJsonValue details;          // its "details"
    QJsonObject result;          // the "result" object; empty when missing or not an object
    bool cuerpoEsObjeto = false; // the body parsed as a JSON object
};

// Adds the embedded service's per-launch key (header X-Tandelo-Clave) to a request; nothing when
// `clave` is empty (a standalone service). The key is a secret: never log a request's headers.
void ponerClave(QNetworkRequest &peticion, const QByteArray &clave);

// One HTTP exchange with the caller's time-out (0: none), classified like every call of the
// platform clients. `enCurso`, when given, tracks the reply so that its owner can abort it.
QCoro::Task<RespuestaHttp> enviarHttp(QNetworkAccessManager *red, QNetworkRequest peticion, QByteArray verbo,
                                      QByteArray cuerpo, std::chrono::milliseconds espera,
                                      QList<QPointer<QNetworkReply>> *enCurso = nullptr);

class Callable : public QObject {
    Q_OBJECT
public:
    // `base`: the service's address (http://127.0.0.1:port for the embedded service). `red`: the
    // process-wide access manager, or null for one owned by this object.
    explicit Callable(QUrl base, QNetworkAccessManager *red = nullptr, QObject *parent = nullptr);

    QUrl base() const { return m_base; }
    void fijarBase(const QUrl &base) { m_base = base; }
    // The embedded service's per-launch key, sent with every request (see ponerClave).
    void fijarClave(QByteArray clave) { m_clave = std::move(clave); }

    // <base>/<nombre>; none for an empty name or one holding anything but ASCII letters and digits,
    // so no caller-supplied text ever changes the path.
    std::optional<QUrl> url(const QString &nombre) const;

    // POST <base>/<nombre> with `cuerpo` as application/json. `token` empty: no Authorization header.
    QCoro::Task<RespuestaHttp> post(QString nombre, QByteArray cuerpo, std::chrono::milliseconds espera,
                                    QString token = {});

    // post() with the body {"data": datos}, parsed into a RespuestaCallable.
    QCoro::Task<RespuestaCallable> llamar(QString nombre, QJsonObject datos, std::chrono::milliseconds espera,
                                          QString token = {});

    // OPTIONS preflight that wakes the function: no body, no credentials, 10 s, reply ignored.
    // Returns false (and sends nothing) when the name is not acceptable.
    bool preflight(const QString &nombre);

    // Aborts every exchange in flight; their awaiters see `cancelado`.
    void cancelarTodo();

    // Parses a reply body the way every callable caller reads it.
    static RespuestaCallable interpretar(RespuestaHttp http);

private:
    QNetworkAccessManager *m_red;
    QUrl m_base;
    QByteArray m_clave;
    QList<QPointer<QNetworkReply>> m_enCurso;
};

} // namespace functions
