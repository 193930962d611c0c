#pragma once
// Voice notes turned into text on the device. `TaTranscriptor` is what the transcription store
// (TaTranscripciones) asks of the device: the model for the user's language (none: this device
// cannot transcribe) and the text of one note given by its address. `TaTranscriptorLocal` is the
// real one:
//  - the language: the user's first preferred language, with a model on disk for it or its
//    region-less form (TaModeloVoz::elegir); a later fallback language never stands in, and
//    models are never fetched. Without one, `sinModelo` says why and where one can be added;
//  - the note: a download address of the app's storage (TaFiltroURL::archivo) fetched through
//    the voice-note cache (TaArchivoVoz: its transfer timeout, its size cap, redirects kept on
//    the storage's origin, the copy shared with the player), or a file inside the app's own
//    folders; anything else is refused without a request. Each transcription copies the note
//    into its own file of the private scratch folder (`<app data>/Tandelo/transcripcion`, 0700)
//    and deletes it when it ends, whatever happened;
//  - the analysis: on a worker thread, the copy decoded with FFmpeg to 16 kHz mono (TaAudio16k)
//    and fed to the speech engine (TaMotorVoz, PocketSphinx) a quarter of a second at a time; a
//    cancel is seen between pieces and while the download runs;
//  - the result: kept only when the engine's confidence reaches kConfianzaMinima; below it the
//    note "could not be transcribed clearly" and nothing is written (docs/voz.md: how the
//    threshold was measured).
// The coroutines run on the GUI thread and never block it.
#include "media/voz/TaModeloVoz.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class TaArchivoVoz;
class TaMotorVoz;

// A running transcription's phase: the model being made ready (with its progress 0…1), then
// transcribing. Models are on disk before they are used, so the local transcriber reports only
// `transcribiendo`.
struct TaFaseTranscripcion {
    enum class Tipo { preparando, transcribiendo };
    Tipo tipo = Tipo::preparando;
    double progreso = 0;
    friend bool operator==(const TaFaseTranscripcion &, const TaFaseTranscripcion &) = default;
};

// Why a transcription failed, for the user. `caeAlRespaldo`: another way of transcribing could
// still be tried (the device has only this one, so the text is shown as it is); `pidePermiso`:
// that other way needs the user's leave first (nothing here sets it); `definitivo`: asking again
// gives the same answer (the same note, the same model), so no retry is offered.
struct TaTranscripcionError {
    QString mensaje;
    bool pidePermiso = false;
    bool caeAlRespaldo = false;
    bool definitivo = false;
    friend bool operator==(const TaTranscripcionError &, const TaTranscripcionError &) = default;
};

// How a transcription ended: the text heard (trimmed, possibly empty), a failure, or cancelled
// (never shown to the user).
struct TaResultadoTranscripcion {
    enum class Fin { texto, error, cancelado };
    Fin fin = Fin::cancelado;
    QString texto;
    TaTranscripcionError error;

    static TaResultadoTranscripcion deTexto(QString t) { return {Fin::texto, std::move(t), {}}; }
    static TaResultadoTranscripcion deError(QString mensaje, bool caeAlRespaldo)
    {
        return {Fin::error, {}, {std::move(mensaje), false, caeAlRespaldo, false}};
    }
    static TaResultadoTranscripcion deErrorDefinitivo(QString mensaje)
    {
        return {Fin::error, {}, {std::move(mensaje), false, false, true}};
    }
    static TaResultadoTranscripcion cancelada() { return {}; }
};

class TaTranscriptor {
public:
    using Avance = std::function<void(TaFaseTranscripcion)>;
    virtual ~TaTranscriptor() = default;
    // The model for the user's language; none when this device cannot transcribe.
    virtual QCoro::Task<std::optional<TaModeloVoz>> idioma() = 0;
    // When `idioma` answers none: why (the language it lacks a model for) and where one can be
    // added, for the user; empty when there is nothing to add.
    virtual QString sinModelo() const { return {}; }
    // The text of the note at `url` in `modelo`'s language. `avance` hears the phases (GUI
    // thread); once `cancelado` turns true the task ends soon with `cancelado`.
    virtual QCoro::Task<TaResultadoTranscripcion> transcribir(QString url, TaModeloVoz modelo, Avance avance,
                                                              std::shared_ptr<std::atomic<bool>> cancelado) = 0;
};

class TaTranscriptorLocal final : public TaTranscriptor {
public:
    struct Ajustes {
        QString modelos;                  // TaModeloVoz::carpetaModelos()
        QString sistemaIngles;            // TaModeloVoz::carpetaSistemaIngles(); empty: not used
        QString temporal;                 // the scratch folder of the per-transcription copies
        QStringList propias;              // folders whose files may be transcribed (file URLs)
        std::function<QLocale()> idioma;                     // TaModeloVoz::preferidoDelSistema
        std::function<std::unique_ptr<TaMotorVoz>()> motor;  // TaMotorVoz::pocketSphinx
        TaArchivoVoz *archivos = nullptr; // TaArchivoVoz::compartido() when null
        int esperaMs = 120'000;           // the longest wait for a download's answer
    };
    // The least confidence (TaOidoVoz::confianza) a result is kept with.
    static constexpr double kConfianzaMinima = 0.60;
    // "No se pudo transcribir esta nota con claridad…": a result below kConfianzaMinima.
    static const QString kSinClaridad;

    // The app's folders, the system's language, PocketSphinx and the shared voice-note cache.
    static Ajustes ajustesDeLaApp();
    // `<app data>/Tandelo/transcripcion`.
    static QString carpetaTemporal();

    explicit TaTranscriptorLocal(Ajustes a = ajustesDeLaApp());
    ~TaTranscriptorLocal() override;

    QCoro::Task<std::optional<TaModeloVoz>> idioma() override;
    QString sinModelo() const override;
    QCoro::Task<TaResultadoTranscripcion> transcribir(QString url, TaModeloVoz modelo, Avance avance,
                                                      std::shared_ptr<std::atomic<bool>> cancelado) override;

    // The worker's part: copies `origen` into a new file of `temporal`, decodes it into `motor`
    // with `modelo`, keeps the text only at kConfianzaMinima or more, and deletes the copy. Any
    // thread but the GUI's.
    static TaResultadoTranscripcion analizar(const QString &origen, const QString &temporal, const TaModeloVoz &modelo,
                                             TaMotorVoz &motor, const std::atomic<bool> *parar = nullptr);
    // The file behind a file URL when it is a regular file inside one of `propias` (links
    // resolved first); empty otherwise.
    static QString archivoPropio(const QUrl &url, const QStringList &propias);
    // Why there is no model for `idioma` and where one goes under `modelos` (the home folder
    // written as "~"), in the README's words.
    static QString textoSinModelo(const QLocale &idioma, const QString &modelos);

private:
    Ajustes m_a;
};
