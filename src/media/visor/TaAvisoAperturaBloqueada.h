#pragma once
// The one refusal alert of the file viewer and the link filter: a warning with the single
// button "Entendido". It never blocks: with a parent it is window-modal over the parent's
// window, without one application-modal; it deletes itself when closed. GUI thread only.
#include <QString>
#include <QUrl>

class QMessageBox;
class QWidget;

namespace TaAvisoAperturaBloqueada {

// Shows the alert and returns it (tests close it).
QMessageBox *mostrar(const QString &titulo, const QString &detalle, QWidget *padre = nullptr);

// The detail text of a refused link, naming its scheme as written ("«ftp:»") or "sin tipo".
QString detalleEnlace(const QUrl &url);
// The refusal alert of a link.
QMessageBox *enlace(const QUrl &url, QWidget *padre = nullptr);

// The link filter of the main window: a web page or a system scheme goes to the system
// (QDesktopServices); any other link is refused with the alert. True when it went out.
bool abrirEnlace(const QUrl &url, QWidget *padre = nullptr);

// A link whose text shows another address than the one it goes to: asks first, naming the host
// it really goes to (its punycode form when it mixes scripts), and opens it through abrirEnlace
// only on "Abrir". Returns the question (tests answer it).
QMessageBox *abrirEnlaceDudoso(const QUrl &url, QWidget *padre = nullptr);

inline constexpr const char *kTituloEnlace = "No se abrió el enlace";
inline constexpr const char *kTituloEnlaceDudoso = "¿Abrir este enlace?";

} // namespace TaAvisoAperturaBloqueada
