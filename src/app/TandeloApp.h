#pragma once
// The app value: configures the QApplication once (names, Spanish dialogs,
// fonts) and owns what lives as long as the process. GUI thread only.
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QApplication;

namespace TandeloApp {

// Organization and application name, Qt's own dialogs in Spanish, Inter as the
// UI font with Noto Color Emoji for emoji. Safe to call once per QApplication.
void configurar(QApplication &app);

// SIGTERM, SIGINT and SIGHUP end the event loop instead of the process, so that the window, the
// clients and the embedded service close in order (its threads joined, its files closed).
void salirConSenales(QApplication &app);

// The families of the UI font, in fallback order.
QStringList familiasInterfaz();

// The window appearance saved under "taAparienciaVentana" ("claro"/"light", "oscuro"/"dark";
// anything else: the desktop's), applied to the whole app.
void aplicarAparienciaGuardada();

// The links among the command-line arguments (the desktop's URL handler passes one). The value
// of --servicio is not a link.
QStringList enlacesDeArgumentos(const QStringList &argumentos);

// The service address given with `--servicio URL` (or `--servicio=URL`); none when absent or
// given without a value. It takes the place of the settings' "servicio/direccion" for this run,
// and becomes it once someone signs in there (ConexionServicio::Opciones::recordarDireccion).
std::optional<QString> servicioDeArgumentos(const QStringList &argumentos);

// The updater. Linux copies are updated by the system's package manager, so there is nothing
// to start; the menu's "Buscar actualizaciones…" calls buscarActualizaciones(), which says so
// in the log and returns false.
bool buscarActualizaciones();

// At quitting, once the event loop has ended and before the window goes: the signed-in sessions'
// presence says offline, so colleagues do not see this member "En línea" after he left. Waits for
// the service to take it, at most `plazo` (a service away or slow does not hold the quit longer).
void despedirseAlSalir(std::chrono::milliseconds plazo = std::chrono::milliseconds(500));

} // namespace TandeloApp
