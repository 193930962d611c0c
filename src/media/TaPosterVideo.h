#pragma once
// The poster frame of a video file, read with FFmpeg's libraries: the first picture that
// decodes, turned as the file's display matrix says, scaled to fit `ladoMaximo` pixels.
// Only regular files (no links) are read; videos whose frames pass the decoder's pixel
// limit are refused. Blocking: call it on a worker thread (posterAsincrono does).
#include <QFuture>
#include <QImage>
#include <QString>

#include <optional>

namespace TaPosterVideo {

std::optional<QImage> extraer(const QString &ruta, int ladoMaximo = 1080);
QFuture<std::optional<QImage>> posterAsincrono(const QString &ruta, int ladoMaximo = 1080);

} // namespace TaPosterVideo
