#pragma once
// What stands for a queued file before it is published: the thumbnail its pending-upload row
// shows (a picture reduced, a video's first frame; JPEG, longest side `lado`, orientation
// applied) and the first facts of a photo that a placeholder message carries (whether it
// decodes, its shape, its tiny inline preview). The synchronous functions do the decoding and
// may run on any thread; the asynchronous ones start on the GUI thread and decode on the worker
// pool, so the GUI thread never decodes a picture or a video here.
#include "media/subidas/TaAlmacenamiento.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

namespace TaMiniaturaChat {

// The thumbnail's JPEG (quality 0.7), or none when it cannot be made.
std::optional<QByteArray> codificar(const QImage &imagen);
std::optional<QByteArray> deImagen(const QString &archivo, int lado);
std::optional<QByteArray> deVideo(const QString &archivo, int lado);
// Pictures and videos get a thumbnail; sounds and other files none.
std::optional<QByteArray> leer(const QString &archivo, TipoMedio tipo, int lado);
QCoro::Task<std::optional<QByteArray>> datos(QString archivo, TipoMedio tipo, int lado = 320);
// A video's inline preview for its placeholder: its first frame 32 pixels wide, PNG in Base64;
// none past 6,000 characters or when no frame can be read.
std::optional<QString> previewDeVideo(const QString &archivo);
QCoro::Task<std::optional<QString>> previewDeVideoAsincrono(QString archivo);

} // namespace TaMiniaturaChat

// The first facts of one photo.
struct TaFotoInicial {
    bool legible = false;              // it decodes as a picture
    std::optional<double> ar;          // width ÷ height of the upright picture
    std::optional<QString> preview;    // tiny PNG in Base64 (TaImagenLocal::previewDe)
    friend bool operator==(const TaFotoInicial &, const TaFotoInicial &) = default;
};

namespace TaFotoAlEncolar {

TaFotoInicial leer(const QString &archivo);
QCoro::Task<TaFotoInicial> datos(QString archivo);

} // namespace TaFotoAlEncolar
