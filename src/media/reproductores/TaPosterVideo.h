#pragma once
// Frames of a video file, read with FFmpeg's libraries and turned as the stream says (display
// matrix or "rotate" tag): the poster (the first picture that decodes, scaled to fit
// `ladoMaximo` pixels), the picture shown at a given time fit within a box, and the tiny inline
// preview a chat message carries. Only regular files (no links) are read; videos whose frames
// pass the decoder's pixel limit are refused. Blocking: call them on a worker thread
// (posterAsincrono does).
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace TaPosterVideo {

std::optional<QImage> extraer(const QString &ruta, int ladoMaximo = 1080);
QFuture<std::optional<QImage>> posterAsincrono(const QString &ruta, int ladoMaximo = 1080);

// The picture shown at `segundos` (the first one from that time on; the last one when the video
// is shorter; the first that decodes for 0), upright, fit within `caja` (never enlarged).
std::optional<QImage> cuadroEn(const QString &ruta, double segundos, QSize caja);

// The preview of a chat video: its picture at 0.1 s, at most 32 pixels wide and 4,096 high, as
// PNG in Base64 (TaImagenLocal::previewDeImagen); none when there is no such picture or the text
// would pass 6,000 characters.
std::optional<QString> vistaPrevia(const QString &ruta);
inline constexpr double kSegundoVistaPrevia = 0.1;
inline constexpr QSize kCajaVistaPrevia{32, 4096};

} // namespace TaPosterVideo
