#pragma once
// The media part of a message as paint functions the bubble painter calls: pictures (over
// their blurred preview), albums (up to six tiles and a "+N" badge), videos (poster and play
// mark), voice notes (measured or seeded waveform, progress, time, speed), files (icon, name, size) and
// locations (a card of its own: tint, marker, name and coordinates; it opens as a geo: URI,
// falling back to OpenStreetMap). medir() gives the block's size for a width, pintar() draws
// it from the message alone (remote pictures through TaPintorImagenes: the row repaints
// when they arrive), zona() names the part under a point so the view can act on clicks.
// GUI thread only.
#include "model/mensajes/Mensaje.h"

#include <QImage>
#include <QModelIndex>
#include <QRectF>
#include <QUrl>
#include <QVector>

#include <optional>

class QMimeData;
class QPainter;
class TaPintorImagenes;

struct TaOpcionesBloque {
    bool claro = false;    // on a coloured bubble: content drawn white
    double ancho = 280;    // points available
    bool aSangre = false;  // edge to edge: square corners
    bool oscuro = false;   // dark appearance
    double escala = 1;     // device pixels per point
    // A voice note's time is shown by the row's owner (a bubble's footer): no time label of its
    // own, the waveform takes its place.
    bool tiempoFuera = false;
    // Labels laid out on every paint (QPainter::drawText): the same pixels as the kept labels,
    // slower (what those are compared against).
    bool alVuelo = false;
};

// What a voice note's row shows of its playback (from the voice player).
struct TaEstadoVoz {
    bool sonando = false;
    double fraccion = 0;   // 0…1 of the note played
    double velocidad = 1;  // 1, 1.5 or 2
    QList<float> onda;     // the note's measured waveform (TaOndasVoz), empty until it is known
    QList<float> barras;   // the bars drawn, decided by the layout (barrasVoz); empty: seeded bars
    friend bool operator==(const TaEstadoVoz &, const TaEstadoVoz &) = default;
};

namespace TaBloquesMedia {

enum class Tipo { Ninguno, Imagen, Galeria, Video, Audio, Archivo, Ubicacion };
Tipo tipo(const Mensaje &m);

QSizeF medir(const Mensaje &m, const TaOpcionesBloque &op);
// Painting lays nothing out: the labels (names, sizes, times, speeds, file kinds, "+N") are laid
// out the first time they are drawn in a font and box and kept (at most kRotulos, the least
// recently drawn making room), then only drawn. The pixels are those of QPainter::drawText
// (op.alVuelo).
// True when everything was drawn for good; false when a picture is still on its way (the caller
// should not keep the result as the row's final look).
bool pintar(QPainter &p, const QRectF &caja, const Mensaje &m, const TaOpcionesBloque &op,
            TaPintorImagenes *imagenes, const QModelIndex &indice = {}, const TaEstadoVoz &voz = {});
// "abrir" (picture, video box, file), "ampliar" (a video's viewer button), "foto:<i>" (album
// tile), "reproducir" (voice button), "onda" (voice waveform: scrub), "velocidad", "mapa";
// empty elsewhere. A video playing in its row (TaPintorImagenes::video) shows its last frame
// instead of the poster, without the play mark while it plays.
QString zona(const Mensaje &m, const QRectF &caja, const TaOpcionesBloque &op, QPointF punto);
// The labels kept, and how many have been laid out since the program started (tests).
inline constexpr int kRotulos = 256;
int rotulosGuardados();
quint64 rotulosDispuestos();

// A video's viewer button inside its box.
QRectF rectAmpliar(const QRectF &caja);

// Albums: columns and tile side for `cuantas` photos in `ancho` points, and the tiles' rects.
int columnasGaleria(int cuantas, double ancho);
double ladoGaleria(int cuantas, double ancho);
QList<QRectF> celdasGaleria(int cuantas, const QRectF &caja);
// Whether an album entry gets a tile (an entry that is no URL, an empty one, shows none).
bool esTeselaGaleria(const QString &entrada);

// Voice notes: `barras` heights in 0.15…1, the same for the same seed; the fraction of the
// note at a point of the waveform (scrubbing), clamped to 0…1; "m:ss".
QVector<float> ondaNotaVoz(const QString &semilla, int barras);
double fraccionEnOnda(const QRectF &onda, QPointF punto);
QString textoDuracion(qint64 segundos);
// The waveform's rect inside a voice block's box, and how many bars it has room for.
QRectF rectOnda(const QRectF &caja, bool tiempoFuera = false);
int cuantasBarras(const QRectF &onda);
// The bars of the voice block in `caja`: the measured waveform `medida` resampled to the bars
// there is room for (each at least 0.15 high, so silence still shows), else the seeded ones.
QList<float> barrasVoz(const Mensaje &m, const QRectF &caja, const QList<float> &medida, bool tiempoFuera = false);

// Locations. A place has coordinates when both are there, finite and in range (latitude within
// ±90, longitude within ±180): what members write is not trusted, so anything else is a place
// without a map, "Sin coordenadas", that opens nothing.
bool coordenadasValidas(std::optional<double> lat, std::optional<double> lng);
QString textoCoordenadas(std::optional<double> lat, std::optional<double> lng);   // "%.5f, %.5f"
QString coordenadasCopiadas(double lat, double lng);                             // "%.6f, %.6f"
QUrl urlGeo(double lat, double lng, const QString &nombre);
QUrl urlOpenStreetMap(double lat, double lng);
// Opens the place in the desktop's maps program (geo:), else OpenStreetMap in the browser.
bool abrirEnMapas(double lat, double lng, const QString &nombre);

// Files: "2.4 MB" style sizes; the drag-out data of an attachment (pictures and album tiles too):
// only for one of the app's storage URLs (null otherwise), carrying the viewer's downloaded copy
// as a file URL when there is one (a regular file inside TaCacheVisor's folder, never a link),
// else the storage URL; the text is always the storage URL.
QMimeData *datosArrastre(const Mensaje &m);
QMimeData *datosArrastre(const QString &url);

// The blurred preview of a message's picture (its inline preview text), kept per media URL
// (at most 400); a null image when there is none.
QImage previaBorrosa(const Mensaje &m, QSize tamano);

} // namespace TaBloquesMedia
