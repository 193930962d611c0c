#pragma once
// Voice-note transcriptions: the process-wide store of the ones running (their phase, and a token
// that can cancel them) and of the last failure per message, and the row under a voice note that
// offers to transcribe it, shows the progress with a cancel button, or the failure with a retry
// (and a copy of the text when only saving it failed).
//
// The transcription itself is done by a `Transcriptor` the app installs (the speech engine of the
// device); without one, asking fails with a clear reason. The text is written into the message's
// `transcripcion` field; once there, the row goes away and the bubble shows the text. GUI thread
// only.
#include "chat/hojas/FilaTranscribir.h"
#include "model/Mensaje.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

namespace db {
class Database;
}

// A running transcription's phase: the model being made ready (with its progress 0…1), then
// transcribing.
struct TaFaseTranscripcion {
    enum class Tipo { preparando, transcribiendo };
    Tipo tipo = Tipo::preparando;
    double progreso = 0;
    friend bool operator==(const TaFaseTranscripcion &, const TaFaseTranscripcion &) = default;
};

class TaTranscripciones : public QObject {
    Q_OBJECT
public:
    struct Fallo {
        QString motivo;                        // for the user
        std::optional<QString> textoRescatado; // transcribed, but saving it failed
        friend bool operator==(const Fallo &, const Fallo &) = default;
    };
    // Turns the audio at `url` into text, reporting its phase; none on failure (with the reason
    // in `motivo`). `cancelado` turns true when the user cancels.
    using Transcriptor = std::function<QCoro::Task<std::optional<QString>>(
        QString url, std::function<void(TaFaseTranscripcion)> fase, std::function<bool()> cancelado, QString *motivo)>;

    static TaTranscripciones &compartida();
    explicit TaTranscripciones(QObject *parent = nullptr);

    void ponerTranscriptor(Transcriptor t) { m_transcriptor = std::move(t); }

    // A voice note with a file, not yet transcribed, not deleted.
    static bool aplica(const Mensaje &m);
    // Starts transcribing `m` (nothing when it does not apply or one runs already for it) and
    // writes the text into the message (`hiloDe`: the thread parent, none for the chat).
    void pedir(db::Database &db, const Mensaje &m, const QString &empresaId, const QString &chatId,
               const std::optional<QString> &hiloDe = std::nullopt);
    std::optional<TaFaseTranscripcion> fase(const QString &msgId) const;
    bool enVuelo(const QString &msgId) const { return m_enVuelo.contains(msgId); }
    std::optional<Fallo> fallo(const QString &msgId) const;
    // Cancels the running one: its phase and failure go, the row returns to the offer.
    void cancelar(const QString &msgId);
    void olvidarFallo(const QString &msgId);

signals:
    void cambio(const QString &msgId);

private:
    QCoro::Task<> correr(db::Database &db, Mensaje m, QString empresaId, QString chatId, std::optional<QString> hiloDe,
                         quint64 ficha);
    void ponerFase(const QString &id, quint64 ficha, TaFaseTranscripcion f);

    Transcriptor m_transcriptor;
    quint64 m_siguiente = 1;
    QHash<QString, quint64> m_enVuelo; // message id → token of the running one
    QHash<QString, TaFaseTranscripcion> m_fases;
    QHash<QString, Fallo> m_fallos;
};

