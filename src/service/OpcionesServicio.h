#pragma once
// How a service starts: where its data lives, where it listens, who may call it and how much
// one connection may hold.
#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include "platform/base/AccesoServicio.h"
#include "service/cuentas/ProveedorExterno.h"

#include <chrono>
#include <optional>
#include <vector>

namespace service {

// What one connection of the HTTP endpoint may hold, and for how long. Tests shorten them.
struct LimitesRed {
    // The request line and headers of one request, in bytes and in lines (431 past them).
    qint64 maximoCabeceras = 64 * 1024;
    int maximoLineasCabecera = 100;
    // Until a request's headers are complete, from its first byte (from the connection's start
    // for its first request): a client that never finishes its headers, or connects and sends
    // nothing, is cut off.
    std::chrono::milliseconds esperaCabeceras{10000};
    // A new connection's first request line and headers, from its start (at most
    // `esperaCabeceras`): a client that has not finished them by then is cut and its slot freed,
    // however it dribbles them (the app sends its head at once).
    std::chrono::milliseconds esperaPrimeraCabeza{3000};
    // Without a single byte moving: an idle kept-alive connection, a stalled body, a reader that
    // stopped reading a download.
    std::chrono::milliseconds esperaInactiva{60000};
    // A request's body, from when it may come (its head read, the route's decision given):
    // `esperaCuerpo`, and a second more for every `ritmoMinimoCuerpo` bytes of it that came. A body
    // dribbled slower than that is cut (408) however steadily its bytes come; one at any ordinary
    // speed (more than 500 bytes a second on average) never is, however large.
    std::chrono::milliseconds esperaCuerpo{20000};
    qint64 ritmoMinimoCuerpo = 500;
    // Open connections (WebSocket channels included) from one address, and in all. Addresses
    // are grouped: every loopback address (127.0.0.0/8, ::1) is one local peer, IPv4 by /24,
    // IPv6 by /64. Behind a balancer every connection comes from its address: 0 there turns the
    // per-address cap off (`tandelo-servicio --conexiones-por-direccion`).
    int conexionesPorPar = 64;
    int conexionesTotales = 256;
    // The last slots, in all and of each address, are kept for connections that showed who they
    // are (the embedded service's key, a channel's valid token, a request's valid token in its
    // head): one that has not may still take one of them, but it is cut after `esperaReserva`
    // unless it shows it by then.
    int reservaAcreditadas = 32;
    int reservaAcreditadasPorPar = 8;
    std::chrono::milliseconds esperaReserva{2000};
    // Of those, the places one account's channels may hold in one address group: a channel
    // authenticated past them still works, but it counts as one that showed nobody (its place
    // may go to a newcomer), so one sign-up anybody can make does not buy a group's places.
    int canalesPorCuentaYPar = 8;
    // Many accounts do not buy a group either. When its places are full, a complete newcomer (a
    // request that showed nobody with all of it in, or a channel or a request with a valid token
    // of an account holding fewer than the fair share of the group) takes the newest place of the
    // account holding most, as long as that one holds more than the fair share: the group's
    // places that no connection of nobody's keeps for good (the key's, the first
    // `transferenciasAnonimasPorPar`) over the accounts holding some (the newcomer's counted when
    // it holds none), never less than this floor.
    // Accounts that each hold their share keep it, so holding the 64 places takes 64 accounts (32
    // beside the anonymous transfers' 32), more than the group's sign-ups in an hour
    // (OpcionesCuentas::altasPorHoraPorDireccion, 30).
    int cuotaMinimaPorCuenta = 1;
    // Transfers of connections that showed nobody (neither the key nor a valid token): a first
    // request's body being read (sign-ins, calls, uploads) or its answer being written (a download
    // read slowly), and, once a connection has been answered and kept alive, whatever it does short
    // of idling between requests (judged over the connection: one short request after another
    // holds a place as a steady body does). They keep their places in one address group up to
    // this many at once, oldest first, however steadily they come: past them, a newcomer whose
    // request is all in may take the place of the oldest of the rest when the group is full (a
    // body answered 503, a download cut). 0: no such bound.
    int transferenciasAnonimasPorPar = 32;
    // A WebSocket channel that has not authenticated with a valid token within this time is
    // closed; so is one that sends nothing (not even the answer to the ping it gets halfway)
    // for `esperaInactiva`.
    std::chrono::milliseconds esperaAutenticacion{5000};
    // A channel whose session ended while it stays open (the password changed, the session
    // renewed, the token expired) still counts as its user's for his presence this long: his app
    // authenticates it again with the new session's token at once, and his colleagues must not
    // see him offline for it. Not authenticated again as him by then, it stops counting (his
    // goodbye, PresenciaCanales); closed or taken to someone else first, at once.
    std::chrono::milliseconds esperaSesionRenovada{10000};
    // GET /salud: how long the store may take to answer a read before the service says it is
    // not healthy (503).
    std::chrono::milliseconds esperaSalud{3000};
    // Out of file descriptors (EMFILE/ENFILE), the endpoint stops accepting for this long.
    std::chrono::milliseconds pausaSinDescriptores{1000};
};

struct OpcionesServicio {
    // Folder of the database file and of everything else the service keeps. Empty: the
    // XDG data folder of the app (…/share/Tandelo/servicio), see carpetaDatosPorDefecto().
    QString carpetaDatos;
    // Loopback by default. Any other address needs `permitirRemoto`, and the service warns:
    // the endpoint has no TLS, so tokens and data travel in clear on the network.
    QHostAddress direccion = QHostAddress::LocalHost;
    bool permitirRemoto = false;
    quint16 puerto = 0;               // 0: an ephemeral port chosen by the system
    bool escucharRed = true;          // false: in-process API only (no HTTP endpoint)
    // With no SMTP server in the environment (TANDELO_CORREO_*), mails are written as files to
    // <carpetaDatos>/correo instead of being refused ("sin_remitente"), so that a person on this
    // computer can read a sign-up code. The app's embedded service sets it; the standalone one not.
    bool correoEnCarpetaSinSmtp = false;
    // A standalone service's address as its members' apps reach it ("http://192.168.1.5:8787",
    // what they give to `tandelo --servicio`), which its invitation e-mails name. Only the
    // operator sets it (tandelo-servicio's --direccion-publica or TANDELO_DIRECCION_PUBLICA),
    // never a request: the Host a caller sends is his to write, and it would go into mail to
    // others. With `direccionPublicaEscucha` and none given, the address the service listens at
    // stands for it (not a wildcard one: 0.0.0.0 reaches nobody). Empty and without it, as on
    // the app's embedded service: the mails carry the public web link alone.
    QString direccionPublica;
    bool direccionPublicaEscucha = false;
    // A channel whose client reads slower than its listens produce is closed once this many
    // bytes wait to be sent; the client reconnects and resumes without the unchanged documents.
    qint64 limiteSalidaCanal = 256LL * 1024 * 1024;
    // The per-launch key of an embedded service (claveNueva()): every request must carry it in
    // the header `X-Tandelo-Clave` (or its path must begin with /k/<clave>/, as download URLs
    // do), so that other users of the same computer cannot use the loopback port. Empty: no key
    // (the standalone `tandelo-servicio`, reached from other computers). A secret: never logged.
    QByteArray clave;
    // Where request bodies of file uploads are streamed. Empty: <carpetaDatos>/temporal (0700).
    // Servicio::ponerCarpetaTemporal() moves it later (beside the stored objects).
    QString carpetaTemporal;
    LimitesRed limites;
    // The same for all channels together: a big write to many slow readers must not hold
    // gigabytes. Past it the channels with most waiting are closed first, as above.
    qint64 limiteSalidaTotal = 512LL * 1024 * 1024;
    // Largest message a channel takes until it has authenticated, and after; and what all the
    // channels together may be taking in at once (the sum of their allowances: a channel that
    // authenticates when it is spent keeps a smaller one, never less than the first).
    qint64 limiteEntradaAnonima = 16 * 1024;
    qint64 limiteEntradaCanal = 4LL * 1024 * 1024;
    qint64 limiteEntradaTotal = 256LL * 1024 * 1024;
    // Open listens allowed on one channel, and to one person over all channels and
    // in-process clients (the server's own identity has no cap). One more is refused with
    // ResourceExhausted (8). An app opens tens; these only stop runaway clients.
    int limiteEscuchasCanal = 1000;
    int limiteEscuchasUsuario = 3000;
    // Bytes of documents (encoded) the distinct results of one person's listens may hold, as
    // each was when opened; a listen whose new result would pass it is refused with
    // ResourceExhausted (8). Listens sharing a result the person already follows take nothing.
    qint64 limiteBytesEscuchasUsuario = 64LL * 1024 * 1024;
    // What those results take in the service's memory as decoded values (db::Value::memoria),
    // counted the same way: a document small once encoded may be large decoded (a list of a
    // million nulls is 1 MiB encoded and 24 MiB in memory), and the encoded bound alone let one
    // person's listens hold 1.5 GB. Four times the encoded bound: what ordinary documents
    // (messages, tasks) take decoded, so the app's own listens meet the encoded bound first.
    qint64 limiteMemoriaEscuchasUsuario = 256LL * 1024 * 1024;
    // The per-member bounds on what one creates for others' screens (LimitesEscritura.h). Off
    // only for a load measurement, where one identity writes faster than any member may on
    // purpose (the benchmarks, and tandelo-servicio's --sin-ritmo-de-escritura for the seeding
    // scripts); the app never turns it off.
    bool ritmoEscritura = true;
    // Outside identity providers whose sign-ins the accounts accept (POST /cuentas/proveedor);
    // none by default. The standalone service reads them from the environment, the app from
    // its settings (docs/cuentas.md, "Outside providers").
    std::vector<ProveedorExterno> proveedoresExternos;
    // Where the documents live. Empty: documentos.sqlite3 in the data folder. A PostgreSQL
    // connection string ("postgresql://usuario@equipo/base", with no password in it) shares the
    // documents with every other instance on the same database (docs/postgresql.md); the
    // password then comes from `almacenClaveArchivo` (its first line) or from libpq's
    // PGPASSWORD / PGPASSFILE / ~/.pgpass.
    QString almacen;
    QString almacenClaveArchivo;
    // The file of the accounts' signing and hashing keys (Cuentas::Opciones::archivoClaves):
    // with a PostgreSQL `almacen`, a copy of the same file for every instance. Empty: the data
    // folder's own.
    QString archivoClaves;
    // Where uploaded objects live. Empty: <carpetaDatos>/almacen, this instance's own. With a
    // PostgreSQL `almacen`, a folder every instance shares (NFS or any POSIX shared file
    // system): the objects are then shared too, their metadata kept in the database.
    QString carpetaArchivos;
};

// $XDG_DATA_HOME/Tandelo/servicio (~/.local/share/Tandelo/servicio).
QString carpetaDatosPorDefecto();

// `texto` as a public address of a service: an http or https URL with a host and at most a port
// (no user, path, query or fragment), without the trailing "/"; none when it is anything else.
// What it returns goes into a shell command inside quotes, so it holds none.
std::optional<QString> direccionPublicaDe(const QString &texto);

// A fresh per-launch key: 32 bytes from the CSPRNG, base64url (safe in a URL path).
QByteArray claveNueva();

// The header that carries the key (the clients' own, platform/base/AccesoServicio.h).
using ::kCabeceraClave;

} // namespace service
