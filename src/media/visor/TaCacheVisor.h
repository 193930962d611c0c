#pragma once
// Where the file viewer keeps what it downloads: a per-user 0700 folder in the temporary
// folder, one sub-folder per remote URL (the first 32 hex digits of the SHA-256 of the whole
// URL, query included) holding the file under a safe on-disk name. A second open of the same
// URL finds the copy and shows it at once. Folders older than 48 hours are pruned. Plain
// functions; any thread (they touch only the file system).
#include <QString>
#include <QUrl>

#include <optional>

namespace TaCacheVisor {

// "<temp>/TandeloVisor-<uid>" (or the folder given to fijarRaiz, for tests).
QString raiz();
void fijarRaiz(const QString &raiz);

// The cache folder of a remote URL (it may not exist yet).
QString carpeta(const QUrl &remota);
// The cached copy: the first non-empty regular file in the URL's folder (temporary downloads,
// hidden, are skipped); none otherwise.
std::optional<QString> enDisco(const QUrl &remota);

// The file name a storage URL stands for: the object name's last component without the
// upload-time prefix ("1734480000000-Informe.pdf" gives "Informe.pdf"); none when empty.
std::optional<QString> nombreDeURL(const QUrl &url);
// The name shown for a file: the given one trimmed, else nombreDeURL, else "Archivo".
QString nombreVisible(const QString &nombre, const QUrl &remota);
// The name a download is stored under: "/" and ":" become "-", an extension taken from the
// MIME type or the URL when the name has none, at most 200 bytes, always a valid disk name.
QString nombreEnDisco(const QString &nombre, const QString &mime, const QUrl &remota);

// Removes folders older than 48 hours, except `excepto`'s.
void podar(const QString &excepto = {});

} // namespace TaCacheVisor
