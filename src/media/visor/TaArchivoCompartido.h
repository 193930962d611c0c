#pragma once
// What the share menu writes and sends, without widgets: the files it hands to another program go
// into this user's own folder under the temporary location ("tandelo-exportes-<uid>": mode 0700,
// each file 0600, no link followed; one planted by someone else is refused), never loose in the
// shared temporary folder where every local user could read them; and the mail it opens is a
// mailto: address with its subject and body percent-encoded. Plain functions; any thread may call
// the file ones (each works on the paths it is given).
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace TaArchivoCompartido {

// The file name of a shared thing: "/" and ":" become "-", the ends trimmed, "Tandelo" when
// nothing is left.
QString nombreArchivo(const QString &nombre);
// The private folder.
QString carpeta();
// `bytes` written atomically into carpeta() as nombreArchivo(nombre), a point and the extension
// (given with or without its point), control characters and an overlong name made safe for the
// disk; an earlier file of that name is replaced, or left as it was on failure. The file's path,
// or none when nothing was written.
std::optional<QString> escribir(const QString &nombre, const QString &extension, const QByteArray &bytes);
// `bytes` written to `ruta` (a place the user chose) through a temporary file renamed into place;
// the reason in Spanish when it could not be written.
std::optional<QString> guardarEn(const QString &ruta, const QByteArray &bytes);
// A mail to write: `asunto` as its subject (none when empty) and `cuerpo` as its body, each
// percent-encoded before it goes in ("&", "=", "+" and "#" stay text).
QUrl correo(const QString &asunto, const QString &cuerpo);

} // namespace TaArchivoCompartido
