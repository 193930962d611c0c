#pragma once
// Which URLs the app touches, and how. Four questions with fixed rules and fixed tables:
//  - archivo(): is a text the download URL of a file uploaded to the app's own object storage?
//    Only those open in the file viewer, are offered for sharing or are dragged out of a message.
//  - enlaceWeb() / decidirEnlace(): is a clicked link a web page (or one of a few system
//    schemes) that may go to the system, or is it refused?
//  - abrirFueraEsSeguro(): may a downloaded file be handed to another program? Programs,
//    installers, scripts, desktop entries, shared libraries and web pages never are, judged by
//    the name and by sniffing the content, whatever the extension says.
//  - nombreEnDiscoValido() / nombreEnDisco(): names the caches write to disk.
// Pure functions over tables built once; any thread may call them.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace TaFiltroURL {

// Schemes (lower case) the link filter hands to the system besides web pages.
const QSet<QString> &esquemasDelSistema();
// Extensions (lower case, without dot) of programs, installers, scripts, launchers and web
// pages: a file with one of them is never handed to another program.
const QSet<QString> &extensionesQueEjecutan();
// Desktop entry ids of programs that run or install what they are given: no file goes to them.
const QSet<QString> &manejadoresQueEjecutan();
// Content types (and what inherits from them) that are never handed to another program.
const QStringList &tiposQueEjecutan();

// The URL of `texto` when it is an attachment URL of the object storage whose download URLs
// begin with `prefijo` (ending in "/o/"); none otherwise. The text must be exactly the URL:
// no white space, no control characters, no backslash, at most 4096 bytes; the object name
// is not empty, has no raw "/", is not "." or ".." (escaped or not) and decodes to UTF-8.
// The query and fragment stay as written.
std::optional<QUrl> archivo(const QString &texto, const QString &prefijo);
// The same against the deployment's download prefix (TaMiniatura::prefijoDescarga()).
std::optional<QUrl> archivo(const QString &texto);

// A web page: http or https, with a host, without user name or password.
bool enlaceWeb(const QUrl &url);

// A mailto link keeps only what a mail program should take from a link: the addresses and the
// parameters to, cc, bcc, subject and body (any case); attach and every other one go. Other
// links come back unchanged.
QUrl correoLimpio(const QUrl &url);

enum class Enlace { Sistema, Rechazado };
// What the link filter does with a clicked link: web pages and esquemasDelSistema() go to the
// system, everything else is refused.
Enlace decidirEnlace(const QUrl &url);

// What the content looks like, from its first bytes and the shared MIME database: the
// name of a refused kind ("ejecutable", "biblioteca", "guion", "lanzador", "html"…) or empty
// when it is none of them.
QString contenidoPeligroso(const QByteArray &cabecera);

// Whether a downloaded file named `nombre`, whose first bytes are `cabecera` (empty when not
// read), may be opened by the program `manejador` (a desktop entry id; empty when none).
bool abrirFueraEsSeguro(const QString &nombre, const QString &manejador, const QByteArray &cabecera);
// How many first bytes abrirFueraEsSeguro wants to look at.
inline constexpr int kBytesCabecera = 4096;

// A name a cache may write in its folder: not empty, not "." or "..", no "/", no control
// character, at most 255 bytes of UTF-8.
bool nombreEnDiscoValido(const QString &nombre);
// A valid disk name made from a display name: "/", "\" and control characters become "_",
// "." and ".." become "archivo", and a long name is cut to 255 bytes keeping its extension.
QString nombreEnDisco(const QString &nombre);

} // namespace TaFiltroURL
