#pragma once
// The waveform of a voice note, measured from its samples: the file is decoded with FFmpeg's
// libraries on a worker thread and its loudness (RMS) is gathered into kMuestras values from
// 0 to 1 (the loudest stretch is 1), which a row resamples to the bars it has room for.
// Decoding is bounded (kSegundosMaximos of audio, kPaquetesMaximos packets); a file FFmpeg
// cannot read, or one with no audio, has no waveform.
// TaOndasVoz keeps the waveforms of the notes whose local copy (TaArchivoVoz) is on disk: in
// memory (kEnMemoria notes, least recently used out) and beside the copy ("onda", 0600), so a
// note is decoded once. GUI thread only; whether the copy is on disk is looked at on a worker
// thread too, never on the calling one.
#include <QCache>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>

class TaArchivoVoz;

namespace TaOndaVoz {

inline constexpr int kMuestras = 100;
inline constexpr int kSegundosMaximos = 60 * 60;
inline constexpr int kPaquetesMaximos = 400000;

// The waveform of the audio file at `ruta` (any thread).
std::optional<QList<float>> medir(const QString &ruta, int muestras = kMuestras);
// `valores` stretched or gathered into `n` bars (each the largest value it covers).
QList<float> remuestrear(const QList<float> &valores, int n);

// The stored form of a waveform ("onda" beside the copy), and back; none when damaged.
QByteArray codificar(const QList<float> &valores);
std::optional<QList<float>> decodificar(const QByteArray &datos);

} // namespace TaOndaVoz

class TaOndasVoz : public QObject {
    Q_OBJECT
public:
    static TaOndasVoz &compartidas();
    explicit TaOndasVoz(TaArchivoVoz &archivos, QObject *parent = nullptr);
    ~TaOndasVoz() override;

    // The waveform of the note at `url` when known; otherwise empty, and when its copy is on
    // disk the waveform is read or measured in the background and `lista(url)` follows. A note
    // without a copy yet is measured once its copy arrives (the note is played), then `lista`.
    // The answer for a note without a copy comes from a worker, so `midiendo(url)` holds until
    // that look at the disk is over.
    QList<float> de(const QUrl &url);
    // A waveform known otherwise (a note just recorded): kept in memory, and `lista(url)`.
    void ofrecer(const QUrl &url, const QList<float> &valores);
    bool midiendo(const QUrl &url) const { return m_midiendo.contains(url); }

    // Where a note's copy is looked for (default: TaArchivoVoz::enDisco under the copies'
    // root). Runs on a worker thread; tests watch it.
    using Busqueda = std::function<std::optional<QString>(const QUrl &url)>;
    void fijarBusqueda(Busqueda busqueda) { m_busqueda = std::move(busqueda); }

    static constexpr int kEnMemoria = 400;

signals:
    void lista(const QUrl &url);

private:
    TaArchivoVoz &m_archivos;
    Busqueda m_busqueda;
    QCache<QUrl, QList<float>> m_memoria{kEnMemoria};
    QSet<QUrl> m_midiendo;
    QSet<QUrl> m_sinOnda; // copies that had no audio: not measured again this run
    QSet<QUrl> m_sinCopia; // asked for before their copy was on disk (at most kEnMemoria)
    QSet<QUrl> m_copiaLlego; // a download ended while the disk was being looked at
};
