#pragma once
// The app value: configures the QApplication once (names, Spanish dialogs,
// fonts) and owns what lives as long as the process. GUI thread only.
#include <QString>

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

} // namespace TandeloApp
