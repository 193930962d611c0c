#pragma once
// Files of the media caches on disk: per-user folders with mode 0700, files with mode 0600
// that are never executable, written to a temporary name and renamed into place, and no
// symbolic link ever followed (a link where a folder or file should be is refused, not
// used). Plain functions; any thread may call them (each works on the paths it is given).
#include <QByteArray>
#include <QString>

#include <optional>

namespace TaCarpetaPrivada {

// Creates `ruta` (and missing parents) so it is a real folder of this user with mode 0700;
// an existing folder of this user is narrowed to 0700. False when it is a symbolic link,
// not a folder, another user's, or cannot be made.
bool asegurar(const QString &ruta);

// Writes `datos` to `carpeta`/`nombre` through a temporary file renamed into place, mode
// 0600. The folder is asegurar()ed first; `nombre` must be a valid disk name.
bool escribir(const QString &carpeta, const QString &nombre, const QByteArray &datos);

// Moves a finished temporary file (on the same file system) to `carpeta`/`nombre`, mode
// 0600, replacing what was there. The source must be a regular file, not a link.
bool mover(const QString &origen, const QString &carpeta, const QString &nombre);

// A new empty temporary file in `carpeta` (asegurar()ed), mode 0600, opened exclusively;
// its path, or empty.
QString crearTemporal(const QString &carpeta, const QString &prefijo = QStringLiteral("descarga"));

// The whole content of a regular file (never through a link), when it has at most `maximo`
// bytes: read in chunks and refused as soon as it gives more, whatever size it claims. A
// device, FIFO or socket is refused before anything is read.
std::optional<QByteArray> leer(const QString &ruta, qint64 maximo);

// An open descriptor (read only, blocking) of a regular file reached without a link on its
// last component, whose size is at most `maximo` (any size when negative); -1 otherwise. A
// FIFO, device or socket is refused without waiting and without reading. The caller closes it.
int abrirNormal(const QString &ruta, qint64 maximo = -1);

// `ruta` is a regular file reached without any link on its last component.
bool esArchivoNormal(const QString &ruta);

} // namespace TaCarpetaPrivada
