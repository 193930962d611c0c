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
};

// $XDG_DATA_HOME/Tandelo/servicio (~/.local/share/Tandelo/servicio).
QString carpetaDatosPorDefecto();

} // namespace service
