#pragma once
// What other parts of the service plug into the endpoint: callable functions by name,
// extra HTTP routes (object storage) and the verifier that turns a bearer token into an
// identity. Registered on `Servicio` before or after `iniciar()`; thread-safe.
//
// Handlers never run on the network thread or on the store thread: they run on the
// service's worker pool, so they may block (hash a password, read a file, and call the
// synchronous document API of `Servicio`).
#include "service/Identidad.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace service {

// A call of `POST /{nombre}` with the body {"data": …}.
struct LlamadaFuncion {
    QString nombre;
    nlohmann::json datos = nlohmann::json::object(); // the "data" member (an empty object when absent)
    Identidad identidad;          // verified caller; anonymous without a valid bearer token
    bool tokenRechazado = false;  // a bearer token came and the verifier refused it
    QHostAddress remitente;
};

// An error reply: {"error": {"message", "status", "details"}} with the HTTP status.
struct ErrorFuncion {
    QString estado = QStringLiteral("INTERNAL");  // INVALID_ARGUMENT, NOT_FOUND, PERMISSION_DENIED…
    QString mensaje;
    nlohmann::json detalles;      // omitted from the reply when null
    int http = 0;                 // 0: derived from `estado` (see estadoHttp)

    static ErrorFuncion de(QString estado, QString mensaje, nlohmann::json detalles = nullptr)
    {
        return ErrorFuncion{std::move(estado), std::move(mensaje), std::move(detalles), 0};
    }
};

// Either the "result" member or an error.
using RespuestaFuncion = std::variant<nlohmann::json, ErrorFuncion>;
using ManejadorFuncion = std::function<RespuestaFuncion(const LlamadaFuncion &)>;

// The HTTP status that goes with a callable error status (INVALID_ARGUMENT → 400, …).
int estadoHttp(const QString &estado);

// Any other HTTP request routed by method and path prefix (object storage).
struct PeticionHttp {
    QByteArray metodo;            // "GET", "PUT", "POST", "DELETE", "HEAD"
    QString ruta;                 // decoded path, "/almacen/o/…"
    QUrlQuery consulta;
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    QByteArray cuerpo;
    // Routes registered with `OpcionesRuta::cuerpoEnArchivo`: the body was streamed into this
    // temporary file instead of `cuerpo` (which stays empty). The handler owns it: it moves it
    // into place or leaves it, and the endpoint removes whatever is left after the handler.
    QString cuerpoEnArchivo;
    Identidad identidad;
    bool tokenRechazado = false;
    // Filled from its head's token already (the server verifies it before counting the request's
    // place as its account's): the route's decision, and the handler of a request whose body was
    // all in with its head, take it as it is.
    bool identidadVerificada = false;
    QHostAddress remitente;
    // What the route's `antesDelCuerpo` keeps for the request (the bytes of an upload counted
    // against a quota while they come); released when the request is done with.
    std::shared_ptr<void> reserva;

    QByteArray cabecera(const QByteArray &nombre) const; // case-insensitive; empty when absent
};

struct RespuestaHttp {
    int estado = 200;
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    QByteArray cuerpo;
    // Instead of `cuerpo`, send `longitud` bytes of this file from `desde` (large downloads).
    std::optional<QString> archivo;
    qint64 desde = 0;
    qint64 longitud = -1;         // -1: to the end of the file

    // A JSON body, never cached (API replies carry per-user data).
    static RespuestaHttp json(int estado, const nlohmann::json &cuerpo);
};

using ManejadorRuta = std::function<RespuestaHttp(const PeticionHttp &)>;

// How the endpoint takes the body of a route's requests.
struct OpcionesRuta {
    // Largest body accepted; a larger Content-Length (or a body that grows past it) is
    // refused with 413 before it fills memory or disk.
    qint64 maximoCuerpo = 1024 * 1024;
    // Stream the body into a temporary file (PeticionHttp::cuerpoEnArchivo) instead of memory:
    // uploads of files.
    bool cuerpoEnArchivo = false;
    // Decides on the headers alone, before a byte of the body is read: runs on the worker pool
    // with `identidad` verified; `longitud` is the Content-Length (-1 for a chunked body). A
    // reply refuses the request (the body is never read); none lets the body come. It may leave
    // a `reserva` in the request.
    std::function<std::optional<RespuestaHttp>(PeticionHttp &peticion, qint64 longitud)> antesDelCuerpo;
};

// Turns the token of "Authorization: Bearer <token>" into the caller's identity, or nothing
// when the token is not valid (expired, bad signature). Called from any thread.
using VerificadorIdentidad = std::function<std::optional<Identidad>(const QByteArray &token)>;

} // namespace service
