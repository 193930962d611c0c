#pragma once
// Pictures picked, dropped or pasted for a post or a story: a private copy in the feed's scratch
// folder with its upright size, a tiny inline preview and a thumbnail for display, ready for the
// post photo upload or the stories store, which delete the copy once it is published.
//
// The scratch folder is the user's own ("Tandelo/tandelo-medios-feed" in the user's cache, mode
// 0700); only files directly inside it are ever deleted or swept. Pictures are read on the worker
// pool, never on the GUI thread, and files or pictures past the caps below are refused.
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

class QMimeData;

struct FeedImagenElegida {
    QUuid id;
    QString archivo;   // the scratch copy
    int ancho = 0;     // upright pixels
    int alto = 0;
    QString preview;   // Base64 PNG about 32 pixels wide, or empty
    QImage vista;      // thumbnail, longest side at most 640
    QString nombre;    // the picked file's name, or "Imagen pegada"
    qint64 bytes = 0;
    friend bool operator==(const FeedImagenElegida &a, const FeedImagenElegida &b) { return a.id == b.id; }
};

// Bigger files are not copied; pictures with more pixels are not decoded.
inline constexpr qint64 kFeedMaxBytesImagen = 52'428'800;
inline constexpr qint64 kFeedMaxPixelesImagen = 100'000'000;
inline constexpr int kFeedLadoVista = 640;

// The scratch folder, created 0700 on demand; empty when it cannot be made.
QString feedCarpetaTemporal();
// Another folder for tests (empty: the user's).
void feedFijarCarpetaTemporal(const QString &carpeta);
// A fresh path in the scratch folder: an upper-case UUID and `nombre`'s extension in lower case.
QString feedRutaTemporal(const QString &nombre);
// Deletes a file directly inside the scratch folder; anything else is left alone.
void feedBorrarTemporal(const QString &archivo);
// Deletes the scratch files older than `dias` days (only regular files directly in the folder).
int feedBarrerTemporales(int dias = 7);

// Whether a local file is a picture, by its content and else by its extension.
bool feedEsImagen(const QString &archivo);

// Any thread (the worker pool runs them): copy or write into the scratch folder and measure.
// None when it is no picture, past the caps or cannot be read; what was half made is removed.
std::optional<FeedImagenElegida> feedImagenDeArchivoAhora(const QString &archivo);
std::optional<FeedImagenElegida> feedImagenDePixelesAhora(const QImage &imagen);

// The same on the worker pool.
QCoro::Task<std::optional<FeedImagenElegida>> feedImagenDeArchivo(QString archivo);
// From the clipboard's data (read on the GUI thread): the first local file that is a picture,
// else the pixels as "Imagen pegada".
QCoro::Task<std::optional<FeedImagenElegida>> feedImagenDelPortapapeles(const QMimeData *datos);
