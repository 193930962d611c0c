#pragma once
// The app's connection to its service and the clients every store calls. GUI thread only.
//
// With no address in the settings ("servicio/direccion") the service runs inside this process:
// it is started on a worker thread (opening and checking its files takes a moment) and runs on
// threads of its own, so nothing here ever waits on the GUI thread. With an address (a
// standalone `tandelo-servicio`, "http://192.168.1.5:8787") the same clients talk to it over
// HTTP and its WebSocket channel, once a first request shows that something answers there.
//
//     ConexionServicio conexion(ConexionServicio::desdeAjustes());
//     connect(&conexion, &ConexionServicio::estadoCambiado, …);
//     conexion.iniciar();
//     … once listo: conexion.database(), conexion.auth(), conexion.storage(), conexion.callable()
//
// The clients exist only while the state is `listo` and live until this object goes; after that
// a dropped connection is the clients' own business (they go offline and reconnect by
// themselves), never a way back to `fallo`. Destroying it stops everything in order: clients
// first, then the embedded service, whose threads are joined. Destroying it while the embedded
// service is still opening its files waits for that open to finish and closes it at once.
#include "app/arranque/TaCacheDisco.h"
#include "app/arranque/TaServicioCompartido.h"
#include "service/OpcionesServicio.h"
#include "service/ServicioIntegrado.h"

#include <QCoroTask>

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class Plataforma;
class QNetworkAccessManager;
class QNetworkReply;
class QSettings;
class TaArranqueSesion;
class TaLlavero;
class AuthModel;

namespace db {
class Database;
}
namespace auth {
class Auth;
}
namespace storage {
class Storage;
}
namespace functions {
class Callable;
}

class ConexionServicio : public QObject {
    Q_OBJECT
public:
    enum class Estado { conectando, listo, fallo };
    Q_ENUM(Estado)

    // The settings key of a standalone service's address.
    static constexpr const char *kClaveDireccion = "servicio/direccion";

    struct Opciones {
        // A standalone service (http://host:port); empty: the embedded one.
        QString direccion;
        // How the embedded service starts (data folder, port). Unused with an address. Its key
        // (`clave`) is made anew at each start when left empty, and given to the clients.
        service::OpcionesServicio integrado;
        // The database client's cache folder. None: carpetaCachePorDefecto(); empty: memory only.
        std::optional<QString> carpetaCache;
        // How long the first request to a standalone service may take before it counts as a failure.
        std::chrono::milliseconds esperaSondeo{8000};
        // The session (TaArranqueSesion: the session model, the seams, the session kept in the
        // keychain) is made with the clients. The app's own options (desdeAjustes) turn it on.
        bool conSesion = false;
        // The keychain of the kept session and the saved accounts; null: the desktop's.
        TaLlavero *llavero = nullptr;
        // The build string the cache choice remembers a failed disk cache for.
        QString build;
        // The disk cache's watchdog: a launch that lives this long is healthy.
        std::chrono::milliseconds vigilanciaCache{20000};
        // With conSesion: once someone is signed in on a standalone service, its address is kept
        // under kClaveDireccion of the app's settings, so that the next launch without
        // `--servicio` opens the service last signed in to. The app's own options turn it on.
        bool recordarDireccion = false;
    };

    // Keeps `direccion` under kClaveDireccion when it is not there already (recordarDireccion).
    static void recordarDireccion(QSettings &ajustes, const QString &direccion);

    // The options the app starts with: the address kept under kClaveDireccion (trimmed), the
    // embedded service in its usual data folder, the cache in the app's data folder.
    static Opciones desdeAjustes(const QSettings &ajustes);
    static Opciones desdeAjustes();

    // The folder of the database client's disk cache for this service:
    // <app data>/firestore/tandelo/<integrado | host-puerto>/main. One per service, so that a
    // cache never shows one service's documents while talking to another.
    static QString carpetaCachePorDefecto(const QString &direccion);

    // The part of the cache folder (and of the kept session's keychain item) that names the
    // service: "integrado", or host-port of a standalone one.
    static QString nombreDeServicio(const QString &direccion);
    // The service as a person reads it, for the about pane: "Servicio integrado en este equipo",
    // "Servicio en este equipo, puerto 8787" (a standalone one on this machine) or
    // "Servicio en 192.168.1.5:8787" (the port only when it is not the scheme's own).
    static QString descripcionServicio(const QString &direccion);
    // Where the account's data stays, for the sign-out footnote: "en el servicio integrado en este
    // equipo", "en el servicio de este equipo, puerto 8787" or "en el servicio de 192.168.1.5:8787".
    static QString dondeSeConservanDatos(const QString &direccion);
    // The keychain item of the session kept for that service.
    static QString itemSesion(const QString &direccion);

    // The address as the clients use it (http[s]://host[:port], no path); none when it is not one.
    static std::optional<QUrl> urlDeDireccion(const QString &direccion);

    explicit ConexionServicio(Opciones opciones, QObject *parent = nullptr);
    ~ConexionServicio() override;

    // Starts connecting. After a failure, tries again from the start; otherwise does nothing.
    void iniciar();
    void reintentar() { iniciar(); }
    // Stops everything as the destructor does (clients, then the embedded service, threads
    // joined); afterwards nothing can start again. For an exit that skips the destructor.
    void detener();

    Estado estado() const { return m_estado; }
    // The reason of the failure, a Spanish sentence for the user; empty unless `fallo`.
    QString error() const { return m_error; }
    bool esIntegrado() const { return m_opciones.direccion.isEmpty(); }
    // The service's address: the embedded one's once it runs, or the configured one.
    QUrl url() const { return m_url; }
    const Opciones &opciones() const { return m_opciones; }

    // The clients, while `listo` (null otherwise).
    db::Database *database() const;
    auth::Auth *auth() const;
    storage::Storage *storage() const;
    functions::Callable *callable() const;
    // The embedded service while it runs (null with an address, and in a second copy).
    service::ServicioIntegrado *servicioIntegrado() const;
    // This copy talks to the embedded service another copy of the app runs on the same profile.
    bool otraCopia() const { return m_otraCopia; }
    // The cache choice of this launch (once listo); the cache folder when it is on disk.
    std::optional<TaCacheDisco::Decision> decisionCache() const { return m_decisionCache; }
    // The session, with conSesion, once listo (its restore is over by then): the session model
    // every screen reads.
    TaArranqueSesion *sesion() const { return m_sesion.get(); }
    AuthModel *authModel() const;

signals:
    void estadoCambiado(ConexionServicio::Estado estado);

private:
    void iniciarIntegrado();
    void sondearRemoto();
    void alSondear(QNetworkReply *respuesta);
    // A standalone service that does not answer: with a session kept for it, the clients start
    // anyway (the account from the cache, renewed when the service answers); else `fallo`.
    QCoro::Task<> sinRespuesta(QString error);
    QCoro::Task<> crearClientes(std::shared_ptr<service::ServicioIntegrado> integrado,
                                std::optional<TaServicioCompartido::EnMarcha> otraCopia = std::nullopt);
    QString elegirCache();
    void cambiar(Estado estado, QString error = {});
    void esperarArranquePendiente();
    void recordarSiHayUsuario();

    Opciones m_opciones;
    Estado m_estado = Estado::conectando;
    bool m_enMarcha = false;   // a start is in flight
    bool m_detenida = false;
    QString m_error;
    QUrl m_url;
    quint64 m_generacion = 0;

    std::unique_ptr<QNetworkAccessManager> m_red;
    QPointer<QNetworkReply> m_sondeo;
    // The start in flight; gone once its result has been taken.
    QPointer<QFutureWatcher<TaServicioCompartido::Arranque>> m_vigilante;

    // The clients and the embedded service they hold, while `listo`.
    std::unique_ptr<Plataforma> m_plataforma;
    std::unique_ptr<TaArranqueSesion> m_sesion;
    std::unique_ptr<TaCacheDisco::Supervision> m_supervision;
    std::optional<TaCacheDisco::Decision> m_decisionCache;
    bool m_otraCopia = false;
    QString m_carpetaEnMarcha;   // the data folder whose "en-marcha.json" this copy wrote
};
