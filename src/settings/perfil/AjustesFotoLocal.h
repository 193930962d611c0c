#pragma once
// The image work behind the profile photo: a local picture read upright into a preview the crop
// view shows (decoded, ready to paint, its longer side at most 1,400 pixels, never enlarged: the
// GUI thread neither decodes nor converts it), the framed square cut out
// of the same file at the side and quality asked for (JPEG, never enlarged beyond the pixels the
// file has; transparent parts white), and the bytes written to a temporary file for the upload.
//
// The crop rectangle is in unit coordinates of the upright picture (origin top-left, fractions of
// its width and height), so it applies to the file at any decoding size. Every failure is a
// missing result; the sheet says what went wrong. `previa` and `recorte` decode on the background
// pool and return on the caller's thread; the `trabajar*` steps are pure and run on any thread.
#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

namespace AjustesFotoLocal {

struct Previa {
    QImage imagen;      // upright, in a format painted without conversion
    double ancho = 0;   // upright pixels, whole numbers of at least 1
    double alto = 0;
};

inline constexpr int kLadoPrevia = 1400;
inline constexpr int kLadoDecodificacionMax = 4096;

std::optional<Previa> trabajarPrevia(const QString &archivo);
std::optional<QByteArray> trabajarRecorte(const QString &archivo, const QRectF &cuadro, int lado, double calidad);
// The picture drawn into a white square of `lado` pixels, stretched when it is not square.
std::optional<QImage> cuadrar(const QImage &imagen, int lado);

QCoro::Task<std::optional<Previa>> previa(QString archivo);
QCoro::Task<std::optional<QByteArray>> recorte(QString archivo, QRectF cuadro, int lado, double calidad);

// A new file "<UUID>.jpg" in "TandeloAvatar" of the temporary directory holding `datos`; none when
// the folder cannot be made or the write fails. `raiz` replaces the temporary directory (tests).
std::optional<QString> archivoTemporal(const QByteArray &datos, const QString &raiz = QString());

} // namespace AjustesFotoLocal
