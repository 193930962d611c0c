#pragma once
// The files attached to a wall post as stored on it ("adjuntos"): the record, the reader of the
// stored array, the file families with their icons and tints, and the type-and-size line.

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Value;
}

enum class FeedFamiliaArchivo { imagen, video, audio, pdf, texto, tabla, documento, presentacion, comprimido, diseno, otro };

// The family of a file: the extension lists first, then the MIME type (or a stored kind word
// such as "imagen"), then the broad type the system gives the extension.
FeedFamiliaArchivo feedFamiliaDe(const QString &nombre, const QString &mime);
// The family's symbol name (TaIconos) and its tint as a dark/light pair of ARGB values.
QString feedSimboloFamilia(FeedFamiliaArchivo f);
struct FeedTinte {
    quint32 oscuro;
    quint32 claro;
};
FeedTinte feedColorArchivo(FeedFamiliaArchivo f);

struct FeedAdjunto {
    QString id;        // position in the stored array, "-", the URL
    QString url;
    QString nombre;
    std::optional<qint64> tamano;
    QString mime;      // the stored MIME type, or the kind word when that is empty
    FeedFamiliaArchivo familia = FeedFamiliaArchivo::otro;
    QString detalle;   // feedDetalleArchivo(nombre, tamano)
    friend bool operator==(const FeedAdjunto &, const FeedAdjunto &) = default;
};

// The most files a post carries: the composer takes no more, the service refuses a post with
// more, and the reader keeps the first ones of an older document.
inline constexpr int kFeedMaxAdjuntos = 50;

// The stored entries of a post (nullptr or not an array: none), at most kFeedMaxAdjuntos of them.
// Entries that are not maps or have no URL are skipped; a size that is not a usable number is absent.
QList<FeedAdjunto> feedLeerAdjuntos(const db::Value *v);
// "PDF · 2.3 MB", "JPG", "800 B" or "".
QString feedDetalleArchivo(const QString &nombre, std::optional<qint64> tamano);
