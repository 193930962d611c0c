#pragma once
// Any audio file FFmpeg reads (AAC in .m4a, Ogg Opus, WAV…) decoded and converted to what the
// speech engine takes: 16 kHz, one channel, signed 16-bit samples, handed over in pieces of a
// quarter of a second. Between pieces it looks at a stop flag, so a cancelled transcription ends
// within one piece. Worker threads only (it reads and decodes the file).
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace TaAudio16k {

inline constexpr int kFrecuencia = 16000;
inline constexpr int kPieza = kFrecuencia / 4;
// Longer audio is not decoded past this (a note lasts at most 5 minutes).
inline constexpr double kSegundosMaximos = 15 * 60;

enum class Fin {
    bien,     // the whole file went through (or kSegundosMaximos of it)
    ilegible, // no audio stream, or not one sample decoded
    parado,   // `parar` turned true, or `tomar` said no
};

// Decodes `ruta`, calling `tomar` with each piece (false from it stops). Returns why it ended.
Fin leer(const QString &ruta, const std::function<bool(const std::int16_t *, std::size_t)> &tomar,
         const std::atomic<bool> *parar = nullptr);

} // namespace TaAudio16k
