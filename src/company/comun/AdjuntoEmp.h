#pragma once
// One attachment of a company text that carries files (a wiki article, an internal request): the
// record, its stored map inside the document's "adjuntos" list, the reader of such a list (maps,
// or the older bare links), the kind family, symbol and secondary line that rows show, and the
// two vocabularies of kind words an uploaded file is written in. Plain values; any thread.
#include "media/subidas/DestinoMedio.h"

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Value;
}

// The kind words an upload becomes: the wiki editor writes "imagen" or "archivo"; the request
// form "foto", "video", "voz" or "archivo" and keeps duration, aspect ratio and preview.
enum class DialectoAdjunto { wiki, solicitud };

namespace Dialecto {
QString palabra(DialectoAdjunto d, TipoMedio t);
}

struct AdjuntoEmp {
    QString id;                       // never stored: the storage path, or "{doc}_adj{i}" when read
    QString tipo = QStringLiteral("archivo");
    QString url;
    QString nombre;
    qint64 tam = 0;
    std::optional<qint64> dur;
    std::optional<double> ar;
    std::optional<QString> preview;

    friend bool operator==(const AdjuntoEmp &, const AdjuntoEmp &) = default;

    // A stored "adjuntos" value: a list of texts (links to pictures, empties skipped), or a list of
    // maps (those without a text "url" skipped); positions count the skipped ones; anything else
    // gives none.
    static QList<AdjuntoEmp> lista(const db::Value *v, const QString &prefijoId);
    // An attachment made from a finished upload, named `respaldoNombre` when the upload has no name.
    static AdjuntoEmp subido(const MedioSubido &m, const QString &respaldoNombre, DialectoAdjunto d);

    // "tipo", "url", "nombre" always; "tam", "dur", "ar", "preview" only when they say something.
    db::Value mapa() const;
    // None for a link ("enlace"); "imagen"/"foto" pictures, "video", "audio"/"voz" audio, else a file.
    std::optional<TipoMedio> familia() const;
    // The symbol of the kind (a file's by the end of its name).
    QString icono() const;
    // The duration ("1:15") when there is one, else the size, else nothing.
    QString subtitulo() const;
};

// An "adjuntos" list in stored form.
db::Value mapaAdjuntosEmp(const QList<AdjuntoEmp> &adjuntos);
