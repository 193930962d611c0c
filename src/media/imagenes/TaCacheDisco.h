#pragma once
// The image pipeline's disk cache: one folder per source URL under a per-user 0700 root,
// named by the URL's 64-bit FNV-1a hash. Beside the picture ("datos", exactly as served)
// the folder keeps the source URL ("url"): a folder whose URL differs from the one asked for
// is a miss, so two URLs whose hashes collide never get each other's picture. Files are
// 0600, written by rename, read without following links. Folders are touched at most once a
// day and pruned by age and total size. Plain functions on a root folder; any thread.
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace TaCacheDisco {

// "<user cache folder>/tandelo-fotos" (the temporary folder when there is none).
QString carpetaRaiz();

// FNV-1a 64 of the text's UTF-8 bytes, lower-case hex without leading zeros.
QString huella(const QString &texto);

// The folder of `url` under `raiz`.
QString carpetaDe(const QString &raiz, const QUrl &url);

// The stored copy of `url`: the path of its file `nombre` ("datos" for pictures) when the
// folder holds it for exactly this URL; none otherwise.
std::optional<QString> buscar(const QString &raiz, const QUrl &url, const QString &nombre = QStringLiteral("datos"));

// Whether `url`'s folder is recorded for another URL (or its record cannot be read): a copy
// that must never take such a folder over asks first.
bool esDeOtra(const QString &raiz, const QUrl &url);

// Moves a finished download `temporal` into `url`'s folder as `nombre`, recording the URL.
// False (and the temporary file removed) when it cannot.
bool guardar(const QString &raiz, const QUrl &url, const QString &temporal,
             const QString &nombre = QStringLiteral("datos"));

// Removes the folder of `url` (ephemeral pictures).
void quitar(const QString &raiz, const QUrl &url);

// Refreshes a file's modification date when it is older than one day.
void tocar(const QString &ruta, const QDateTime &ahora = QDateTime::currentDateTimeUtc());

// Removes folders older than `dias` days, then the oldest until at most `tope` bytes remain.
void podar(const QString &raiz, qint64 tope, double dias, const QDateTime &ahora = QDateTime::currentDateTimeUtc());
inline constexpr qint64 kTope = 300ll * 1024 * 1024;
inline constexpr double kDias = 90;

} // namespace TaCacheDisco
