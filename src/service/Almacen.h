#pragma once
// Object storage of the embedded service: files under the data folder with
// their metadata (content type, cache control, content disposition, size) and
// an unguessable download token each. Downloads go through URLs that all begin
// with one configurable prefix and carry the token; a request without the
// right token is refused (403), a missing object is 404, byte ranges are
// served (206/416). Object paths are validated: no "..", ".", empty segments,
// absolute paths, backslashes or control characters.
//
// HTTP routes (plugged into the service endpoint by `registrarEn`):
//   GET|HEAD  /almacen/o/{ruta}?token=…   download (no identity needed: the token is the right)
//   PUT|POST  /almacen/o/{ruta}           upload, signed in; metadata from Content-Type,
//                                         Cache-Control, Content-Disposition
//   DELETE    /almacen/o/{ruta}           delete, signed in
//   GET       /almacen/m/{ruta}           metadata and download URL, signed in
// Thread-safe: each object's files are replaced atomically (write, then rename).
#include "service/Rutas.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace service {

class Servicio;

struct MetadatosObjeto {
    std::string ruta;
    std::string tipo = "application/octet-stream";
    std::string cacheControl;
    std::string disposicion;
    qint64 tamano = 0;
    qint64 actualizadoMs = 0;
    std::string subidoPor;
    friend bool operator==(const MetadatosObjeto &, const MetadatosObjeto &) = default;
};
nlohmann::json aJson(const MetadatosObjeto &m);

class Almacen {
public:
    // Who may upload or delete `ruta`; the default lets any signed-in caller.
    using Permiso = std::function<bool(const Identidad &quien, const std::string &ruta, bool escribir)>;

    // `carpeta`: where the objects live (the service gives "<datos>/almacen");
    // `prefijoDescarga`: what every download URL begins with, ending in "/o/".
    Almacen(std::filesystem::path carpeta, std::string prefijoDescarga);

    void ponerPermiso(Permiso permiso);
    void ponerTamanoMaximo(qint64 bytes) { m_maximo = bytes; }
    const std::string &prefijoDescarga() const { return m_prefijo; }
    void ponerPrefijoDescarga(std::string prefijo);

    static bool rutaValida(const std::string &ruta);

    // Upload. Empty `error` and the stored metadata on success; otherwise the
    // HTTP status and a sentence.
    struct Subida {
        MetadatosObjeto metadatos;
        int http = 200;
        std::string error;
    };
    Subida subir(const std::string &ruta, const QByteArray &datos, MetadatosObjeto pedidos, const std::string &uid);
    std::optional<MetadatosObjeto> metadatos(const std::string &ruta) const;
    bool borrar(const std::string &ruta);
    // The download URL of an existing object (none when missing).
    std::optional<std::string> urlDescarga(const std::string &ruta) const;

    // HTTP handlers (also used directly by tests and in-process clients).
    RespuestaHttp manejar(const PeticionHttp &peticion);
    void registrarEn(Servicio &servicio);

private:
    std::filesystem::path archivoDatos(const std::string &ruta) const;
    std::filesystem::path archivoMeta(const std::string &ruta) const;
    std::optional<std::pair<MetadatosObjeto, std::string>> leerMeta(const std::string &ruta) const;
    RespuestaHttp descargar(const PeticionHttp &p, const std::string &ruta, bool soloCabeceras) const;

    std::filesystem::path m_carpeta;
    std::string m_prefijo;
    Permiso m_permiso;
    qint64 m_maximo = 1024LL * 1024 * 1024;
    mutable std::mutex m_mutex;
};

} // namespace service
