#pragma once
// Joins the segments of a voice note (each stretch recorded between pauses is its own file) into
// one file of the same kind: Ogg Opus, or AAC in .m4a, the container by the destination's
// extension, the codec the first segment's. Every segment is decoded (its decoder drops the
// encoder's start-up samples and end padding) and the samples are encoded once, one after
// another, so the joined note lasts the sum of its segments with no gap and no click at the
// joints, whatever rate or channel count each segment has. One segment is copied as it is.
// Any thread; reads and writes files (never on the GUI thread).
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace TaUnionVoz {

// Upper bound of the joined note (the recorder stops at 5 minutes).
inline constexpr double kSegundosMaximos = 15 * 60;

// Writes the join of `tramos` (oldest first) into `destino`. A segment FFmpeg cannot open (a
// stretch whose file was left unfinished when the input failed) is left out; false, with no file
// left at `destino`, when no segment has audio, the codec cannot be encoded, writing fails, the
// note runs past kSegundosMaximos or `parar` turns true.
bool unir(const QStringList &tramos, const QString &destino, const std::atomic<bool> *parar = nullptr);

// Rewrites the one segment of a note, `origen`, into `destino` without re-encoding (an MP4
// family file with its index first, so a player starts before it has all of it) and keeps the
// better of the two: the rewrite when it is smaller, above 1,024 bytes and lasts what `origen`
// lasts within 0.1 s (then `origen` is deleted), else `origen` (then the rewrite is deleted). The
// path of the file kept. An existing `destino`, or `destino` equal to `origen`, keeps `origen`.
QString sinRelleno(const QString &origen, const QString &destino);

// The length in seconds of the audio file at `ruta` as its container tells it; none when it
// cannot be read.
std::optional<double> duracion(const QString &ruta);

} // namespace TaUnionVoz
