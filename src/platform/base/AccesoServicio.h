#pragma once
// How a client reaches a service: the address of its endpoint and the key it asks for. What the
// platform clients need of a service's options, whichever service it is; the service checks the
// same header.
#include <QByteArray>
#include <QUrl>

struct AccesoServicio {
    // http[s]://host:port of the endpoint, an embedded service's ephemeral port included; its
    // channel is ws[s]://…/canal.
    QUrl url;
    // The per-launch key of an embedded service, sent with every request (a secret: never
    // logged). Empty: none (a standalone service).
    QByteArray clave;
};

// The header that carries the key.
inline constexpr char kCabeceraClave[] = "X-Tandelo-Clave";
