#pragma once
// A web address offered as a profile photo is fetched by every colleague's app, so before the
// sheet stores it the picture is fetched once here as they would fetch it: a GET that follows no
// redirect to another origin, given up past kBytesMaximos or kMsMaximos (the whole transfer, not
// only its silences), and decoded on a worker thread by its content (never by the name or the
// type the server claims) within the pipeline's pixel limit. What it finds is a Fallo; each one
// has the sentence the sheet shows (mensaje). GUI thread only (the reply lives there).
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

class QNetworkAccessManager;

namespace AjustesFotoWeb {

enum class Fallo {
    ninguno,          // a picture within the limits
    sinRespuesta,     // no connection, an error status or a refused redirect
    demasiadoGrande,  // more bytes, or more pixels, than allowed
    tardaDemasiado,   // the transfer did not end in time
    noEsImagen,       // what came back is not a picture
};

inline constexpr qint64 kBytesMaximos = 10ll << 20;
inline constexpr int kMsMaximos = 15000;

// What bytes that arrived are: ninguno for a picture, demasiadoGrande for one past the pixel
// limit, noEsImagen otherwise. Pure; any thread.
Fallo comoImagen(const QByteArray &datos);

// Fetches `url` within the caps and judges it (the decoding on a worker thread).
QCoro::Task<Fallo> comprobar(QNetworkAccessManager &red, QUrl url, int topeMs = kMsMaximos,
                             qint64 topeBytes = kBytesMaximos);

// The sheet's sentence for a fallo (empty for ninguno). `topeMs` and `topeBytes` are the caps used.
QString mensaje(Fallo fallo, int topeMs = kMsMaximos, qint64 topeBytes = kBytesMaximos);

} // namespace AjustesFotoWeb
