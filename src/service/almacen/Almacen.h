#pragma once
// Object storage of the embedded service: files under the data folder with
// their metadata (content type, cache control, content disposition, size) and
// an unguessable download token each. Downloads go through URLs that all begin
// with one configurable prefix and carry the token; a request without the
// right token is refused (403), a missing object is 404, byte ranges are
// served (206/416). Object paths are validated: no "..", ".", empty segments,
// absolute paths, backslashes or control characters.
//
// Who may upload, delete and read metadata is the owner table of ReglasAlmacen
// (docs/reglas.md); a path no row names is refused. Each object counts against
// its owner's quota (a user or a company, OpcionesAlmacen); an object may not
// share its path with a folder of other objects, nor lie under another object
// (409).
//
// HTTP routes (plugged into the service endpoint by `instalarEn`):
//   GET|HEAD  /almacen/o/{ruta}?token=…   download (no identity needed: the token is the right)
//   PUT|POST  /almacen/o/{ruta}           upload; metadata from Content-Type, Cache-Control,
//                                         Content-Disposition; the body streamed into a file
//                                         (OpcionesRuta::cuerpoEnArchivo) or in memory
//   DELETE    /almacen/o/{ruta}           delete
//   GET       /almacen/m/{ruta}[?token=…] metadata and download URL (the owner right, or the token)
//
// On disk, under the folder given (0700, every file 0600):
//   objetos/{ruta}   the bytes        meta/{ruta}   the metadata JSON (with the token)
//   .tmp/            uploads on their way in (carpetaTemporal()); emptied when opened
// Thread-safe: each object's files are replaced atomically (written aside, then renamed).
//
// Several instances (OpcionesAlmacen::postgres): the folder is one that all of them share (NFS
// or any POSIX shared file system), with the same objetos/ layout; the metadata live in the
// table `objetos` of the PostgreSQL database instead of meta/, uploads wait in
// .tmp/<instance>/, quotas are summed from the table, and derived copies are jobs of the table
// `trabajos_copias` that one instance claims at a time (CopiasDerivadas.h).
#include "service/almacen/CopiasDerivadas.h"
#include "service/reglas/ReglasAlmacen.h"
#include "service/red/Rutas.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cuentas_sql {
class Conexion;
}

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

struct OpcionesAlmacen {
    qint64 maximoArchivo = 1024LL * 1024 * 1024;        // one object; also the endpoint's body cap
    // Bytes all the objects of one owner may take (0 or less: no limit). A user owns
    // usuarios/{uid}/… and muro/{uid}/…; a company everything under empresas/{e}/….
    qint64 cuotaUsuario = 5LL * 1024 * 1024 * 1024;
    qint64 cuotaEmpresa = 50LL * 1024 * 1024 * 1024;
    // Whether uploads of pictures and videos get their smaller copies (CopiasDerivadas.h).
    bool copiasDerivadas = true;
    // A PostgreSQL connection string (no password in it): the objects' metadata and the
    // derived-copies jobs live in that database, shared by every instance whose folder is the
    // same shared folder. The password as for the documents (AccesoPostgres.h).
    std::string postgres;
    std::string postgresClaveArchivo;
    // How long an instance's claim on a derived-copies job stands unless renewed (the worker
    // renews it three times per lease while the job runs): past it (the instance died), another
    // instance takes the job over. How often an idle worker looks for jobs.
    std::chrono::milliseconds plazoCopias{std::chrono::seconds(30)};
    std::chrono::milliseconds sondeoCopias{std::chrono::seconds(2)};
};

class Almacen {
public:
    // `carpeta`: where the objects live (the service gives "<datos>/almacen");
    // `prefijoDescarga`: what every download URL begins with, ending in "/o/".
    // Opening brings a folder of an older layout up to date (metadata moved, permissions
    // tightened) and empties the temporary folder.
    Almacen(std::filesystem::path carpeta, std::string prefijoDescarga, OpcionesAlmacen opciones = {});
    ~Almacen();
    // Empty when the storage is usable; else why not (the database could not be reached or is
    // of a newer version). Only a storage on PostgreSQL can fail so.
    const std::string &errorAlAbrir() const { return m_errorApertura; }

    // How the owner rules learn whether a document exists (membership of a company).
    // Until one is given, nobody is a member: company paths are refused.
    void ponerExiste(ReglasAlmacen::Existe existe);
    void ponerOpciones(const OpcionesAlmacen &opciones);
    OpcionesAlmacen opciones() const;
    const std::string &prefijoDescarga() const { return m_prefijo; }
    void ponerPrefijoDescarga(std::string prefijo);
    // Where the endpoint should stream upload bodies ("<carpeta>/.tmp", 0700): on the same file
    // system as the objects, so an upload is moved into place by a rename, never copied.
    // With several instances: ".tmp/<instance>", so that no instance empties another's.
    std::filesystem::path carpetaTemporal() const { return m_temporal; }

    static bool rutaValida(const std::string &ruta);

    // Upload. Empty `error` and the stored metadata on success; otherwise the HTTP status and
    // a sentence: 400 bad path, 409 the path clashes with a folder or an object, 413 larger
    // than `maximoArchivo`, 507 over the owner's quota or no room on the disk, 500 otherwise.
    struct Subida {
        MetadatosObjeto metadatos;
        int http = 200;
        std::string error;
    };
    Subida subir(const std::string &ruta, const QByteArray &datos, MetadatosObjeto pedidos, const std::string &uid);
    // The same from a file: moved into place by a rename (copied first only when it lies on
    // another file system), never read into memory. On failure the file is left where it was.
    Subida subirArchivo(const std::string &ruta, const std::filesystem::path &archivo, MetadatosObjeto pedidos,
                        const std::string &uid);
    std::optional<MetadatosObjeto> metadatos(const std::string &ruta) const;
    // Deletes the object and, for an original, its derived copies.
    bool borrar(const std::string &ruta);

    // Derived copies. Each upload of a picture or a video (by its content type) queues the
    // making of its copies on the storage's worker thread; they are stored beside it with the
    // original's download token, owner and cache rule. Making them again from the same original
    // changes nothing. `esperarCopias` waits up to `ms` for the queue to empty (tests, shutdown).
    // `parar`: read while a video is encoded; once true the work stops.
    CopiasDerivadas::Resultado hacerDerivadas(const std::string &ruta, const std::atomic<bool> *parar = nullptr);
    bool esperarCopias(int ms);
    // The download URL of an existing object (none when missing).
    std::optional<std::string> urlDescarga(const std::string &ruta) const;
    // Bytes the objects of one owner take now.
    qint64 uso(const DuenoAlmacen &dueno);

    // HTTP handlers (also used directly by tests and in-process clients).
    RespuestaHttp manejar(const PeticionHttp &peticion);
    // An upload decided on its headers, before any byte of it is read: 401 without a valid
    // session, 403 without the right, 507 when `longitud` (-1: unknown) does not fit in the
    // owner's free quota or on the disk, counting the uploads already under way. Admitted,
    // `peticion.reserva` holds its bytes against both until the request is done with.
    std::optional<RespuestaHttp> admitirSubida(PeticionHttp &peticion, qint64 longitud,
                                               const std::shared_ptr<Almacen> &yo);

    // The routes `instalarEn` registers: uploads stream into a file, capped at `maximoArchivo`
    // (read when installing).
    struct Ruta {
        QByteArray metodo;
        QString prefijo;
        OpcionesRuta opciones;
    };
    std::vector<Ruta> rutas() const;
    // Registers `rutas()` on the service, handled by `almacen` (the routes share it), and asks
    // the service's documents for membership.
    static void instalarEn(Servicio &servicio, const std::shared_ptr<Almacen> &almacen);

private:
    std::filesystem::path archivoDatos(const std::string &ruta) const;
    std::filesystem::path archivoMeta(const std::string &ruta) const;
    std::optional<std::pair<MetadatosObjeto, std::string>> leerMeta(const std::string &ruta) const;
    RespuestaHttp descargar(const PeticionHttp &p, const std::string &ruta, bool soloCabeceras) const;
    bool tokenValido(const std::string &ruta, const std::string &token) const;
    // Moves `temporal` (ours or the caller's) into place as `ruta`, under the lock.
    // `token`: the download token to give it (a derived copy takes its original's); none keeps
    // the object's own or makes one.
    Subida colocar(const std::string &ruta, const std::filesystem::path &temporal, qint64 tamano,
                   MetadatosObjeto pedidos, const std::string &uid, const std::string *token = nullptr);
    void trasSubir(const Subida &s);
    bool borrarUno(const std::string &ruta);
    std::string conflicto(const std::string &ruta) const;
    qint64 &usoDe(const DuenoAlmacen &dueno);
    void abrir();
    void abrirPostgres();
    void migrarMetadatosAntiguos();
    // With PostgreSQL: the metadata row of `ruta`, written or removed; bytes of one owner.
    // `sustituir`: an existing row is replaced (else kept).
    bool guardarFila(const MetadatosObjeto &m, const std::string &token, bool sustituir);
    void importarMetadatos();
    static std::optional<std::pair<MetadatosObjeto, std::string>> metaDeArchivo(const std::string &ruta,
                                                                                 const std::filesystem::path &archivo);
    qint64 usoActual(const DuenoAlmacen &dueno);

    std::filesystem::path m_carpeta;
    std::filesystem::path m_temporal;
    std::string m_prefijo;
    OpcionesAlmacen m_opciones;
    ReglasAlmacen::Existe m_existe;
    std::map<std::pair<DuenoAlmacen::Tipo, std::string>, qint64> m_uso;   // filled on first need
    // Bytes of admitted uploads still coming, by owner and in all.
    std::map<std::pair<DuenoAlmacen::Tipo, std::string>, qint64> m_enCamino;
    qint64 m_enCaminoTotal = 0;
    bool m_usoContado = false;
    mutable std::mutex m_mutex;
    // The metadata's database (none: files under meta/); used under m_mutex.
    std::unique_ptr<cuentas_sql::Conexion> m_pg;
    std::string m_errorApertura;
    // Last: stopped first when the storage goes.
    std::unique_ptr<CopiasDerivadas> m_copias;
};

} // namespace service
