#pragma once
// How a service starts: where its data lives and where it listens.
#include <QHostAddress>
#include <QString>

namespace service {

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
    // A channel whose client reads slower than its listens produce is closed once this many
    // bytes wait to be sent; the client reconnects and resumes without the unchanged documents.
    qint64 limiteSalidaCanal = 256LL * 1024 * 1024;
    // The same for all channels together: a big write to many slow readers must not hold
    // gigabytes. Past it the channels with most waiting are closed first, as above.
    qint64 limiteSalidaTotal = 512LL * 1024 * 1024;
    // Open listens allowed on one channel, and to one person over all channels and
    // in-process clients (the server's own identity has no cap). One more is refused with
    // ResourceExhausted (8). An app opens tens; these only stop runaway clients.
    int limiteEscuchasCanal = 1000;
    int limiteEscuchasUsuario = 3000;
};

// $XDG_DATA_HOME/Tandelo/servicio (~/.local/share/Tandelo/servicio).
QString carpetaDatosPorDefecto();

} // namespace service
