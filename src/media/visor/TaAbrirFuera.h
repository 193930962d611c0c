#pragma once
// Handing a downloaded file to its default program, the one way the app does it: the file's first
// bytes are read on a worker thread, the program the desktop would use is asked of xdg-mime
// without waiting, and TaFiltroURL::abrirFueraEsSeguro decides. Programs, installers, scripts and
// desktop entries are never handed over: the refusal alert says so and how to open it by hand.
// GUI thread only.
#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace TaAbrirFuera {

// Decides about the local file `ruta` and, when it is safe, hands it to `abrir`
// (QDesktopServices::openUrl when empty); otherwise shows the refusal alert over `padre`. Then
// `hecho` gets whether the file went out. The work belongs to `padre` (when given): it stops
// with it, and nothing is called after it is gone.
void abrir(const QString &ruta, QWidget *padre, std::function<void(bool)> hecho = {},
           std::function<bool(const QUrl &)> abrirUrl = {});

// The refusal alert's title.
inline constexpr const char *kTituloRechazo = "Tandelo no abre este tipo de archivo";

} // namespace TaAbrirFuera
