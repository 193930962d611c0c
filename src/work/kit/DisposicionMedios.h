#pragma once
// The pure side of the kit's attachment views (QtCore only, tested as tables): what an
// attachment row is titled and shows, the image request of a box, the voice-note player's
// arithmetic and texts, and the place card's key and links.
#include "work/Tarea.h"

#include <QSizeF>
#include <QUrl>

#include <optional>

// The row's title: the name, else the kind with each word capitalised ("archivo" → "Archivo").
QString tituloAdjunto(const AdjuntoTarea &a);
// The kind's symbol, by exact kind: "foto" photo, "video" video, "voz" waveform, else paperclip.
QString iconoAdjunto(const QString &tipo);
// What shows inline under the row.
enum class EnLineaAdjunto { nada, imagen, video, voz };
EnLineaAdjunto enLineaAdjunto(const QString &tipo);
// The attachment's link when it has a usable one (not empty, a valid URL with a scheme).
std::optional<QUrl> enlaceAdjunto(const QString &url);

// The size an inline image asks the pipeline for: each side raised to the next multiple of 8
// (0 for a side that is not finite or not above 0), so a few points of change ask the same.
QSizeF cajaPedidoImagen(const QSizeF &caja);
// A display scale as used in requests: at least 1.
double escalaPedido(double escala);

// The voice-note player: a reported time as stored (not finite or negative: 0), the fraction
// played (0 without a duration, never above 1), whether a position is the end (within 0.15 s of
// a known duration), and the times label ("0:04 / 1:10"; from an hour, "1:02:03").
double posicionVoz(double segundos);
double fraccionVoz(double pos, double dur);
bool finalVoz(double pos, double dur);
QString duracionTrabajo(qint64 segundos);
QString tiemposVoz(double pos, double dur);

// The place card: its key (white space and line breaks trimmed at both ends), the "geo:" link
// the maps program takes (the untrimmed text percent-encoded as a query value: spaces %20,
// letters outside ASCII as their UTF-8 bytes, the comma kept) and the web map's search as the
// fallback. Both empty for a text that gives no link.
QString claveLugar(const QString &lugar);
QString textoEnlaceLugar(const QString &lugar);
QUrl enlaceGeoLugar(const QString &lugar);
QUrl enlaceWebLugar(const QString &lugar);
