#pragma once
// How a second copy of the app on the same profile finds the embedded service the first copy
// runs: a small file beside the service's data ("en-marcha.json": its address and its
// per-launch key), trusted only while another process holds the data folder's lock
// (service::CarpetaDatos, "servicio.lock"). The file is owner-only (0600, in the 0700 data
// folder) and its key is a secret: never logged. Plain C++/Qt, any thread.
#include "service/ServicioIntegrado.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace TaServicioCompartido {

inline constexpr const char *kArchivo = "en-marcha.json";

struct EnMarcha {
    QUrl url;
    QByteArray clave;
};

// Written atomically, 0600, by the copy that runs the service (while it holds the lock).
bool escribir(const QString &carpetaDatos, const EnMarcha &enMarcha);
// The file, when it names a loopback http address; none otherwise.
std::optional<EnMarcha> leer(const QString &carpetaDatos);
// Removed by the copy that runs the service, before it lets the lock go.
void quitar(const QString &carpetaDatos);
// Another open of the folder holds its lock now (another process, or another service object).
bool cerrojoOcupado(const QString &carpetaDatos);

// The outcome of starting the embedded service: a service of our own, or the address and key of
// the one another copy runs on this data folder, or the failure's sentence.
struct Arranque {
    std::shared_ptr<service::ServicioIntegrado> servicio;
    std::optional<EnMarcha> otraCopia;
    QString error;
};

// Starts the service in `opciones.carpetaDatos` and writes the file; when the folder is held by
// another running copy, waits up to `espera` for its file instead. Blocking: run it on a worker
// thread.
Arranque arrancar(service::OpcionesServicio opciones, std::chrono::milliseconds espera = std::chrono::seconds(3));

} // namespace TaServicioCompartido
