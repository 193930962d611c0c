#pragma once
// Voice-note transcriptions: the process-wide store of the ones running (their phase, and a flag
// that cancels them) and of the last failure per message, and the row under a voice note that
// offers to transcribe it, shows the progress with a cancel button, or the failure with a retry
// (and a copy of the text when only saving it failed).
//
// The text comes from the device (a TaTranscriptor: the shared store uses TaTranscriptorLocal,
// PocketSphinx with the models on disk). Whether the device has a model for the user's language
// is asked of it off the GUI thread (`consultarCapacidad`, again when a row shows after a while,
// so a model added meanwhile is found) and kept: without one the row offers nothing and says
// "Este aparato no puede transcribir notas de voz todavía.", why and where a model can be added,
// and a request ends with that failure without downloading anything. A failure that asking again
// cannot mend (a note not heard clearly) offers no retry. The text is written into the message's
// `transcripcion` field as the user who asked, and not at all when another user has signed in
// meanwhile; once there, the row goes away and the bubble shows the text. GUI thread only.
#include "chat/hojas/FilaTranscribir.h"
#include "model/mensajes/Mensaje.h"

#include "media/voz/TaTranscriptorLocal.h"

#include <QCoroTask>
#include <QHash>
#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

namespace db {
class Database;
}

class TaTranscripciones : public QObject {
    Q_OBJECT
public:
    struct Fallo {
        QString motivo;                        // for the user
        std::optional<QString> textoRescatado; // transcribed, but saving it failed
        bool reintentable = true;              // asking again may end otherwise
        friend bool operator==(const Fallo &, const Fallo &) = default;
    };

    // The texts a failure of the store's own can carry.
    static const QString kNoPuede;     // "Este aparato no puede transcribir notas de voz todavía."
    static const QString kNoEntendio;  // "No se entendió el audio. Puedes intentarlo otra vez."
    static const QString kNoGuardo;    // "Se transcribió, pero no se pudo guardar en el chat."
    static const QString kNoTranscribio; // "No se pudo transcribir el audio."

    // With TaTranscriptorLocal and the app's settings.
    static TaTranscripciones &compartida();
    // `transcriptor` null: this device cannot transcribe.
    explicit TaTranscripciones(std::shared_ptr<TaTranscriptor> transcriptor = nullptr, QObject *parent = nullptr);

    // For the requests that start from now on; what the device can do is asked of it again.
    void ponerTranscriptor(std::shared_ptr<TaTranscriptor> t);

    // Whether the device can transcribe in the user's language, as last learned.
    enum class Capacidad { sinSaber, puede, noPuede };
    Capacidad capacidad() const { return m_capacidad; }
    // When it cannot: why and where a model can be added (the transcriber's words).
    QString sinModelo() const { return m_sinModelo; }
    // Asks the device again, off the GUI thread, unless it is being asked or was answered less
    // than kVigenciaCapacidadMs ago (tests may shorten it); `capacidadCambio` when the answer differs.
    void consultarCapacidad();
    static constexpr int kVigenciaCapacidadMs = 5000;
    void fijarVigenciaCapacidad(int ms) { m_vigenciaMs = ms; }

    // A voice note with a file, not yet transcribed, not deleted.
    static bool aplica(const Mensaje &m);
    // Starts transcribing `m` as the user signed in to `db` and writes the text into the message
    // (`hiloDe`: the thread parent, none for the chat). Nothing when it does not apply, one runs
    // already for it, the company or chat id is empty or nobody is signed in. A failure recorded
    // for it goes at once.
    void pedir(db::Database &db, const Mensaje &m, const QString &empresaId, const QString &chatId,
               const std::optional<QString> &hiloDe = std::nullopt);
    std::optional<TaFaseTranscripcion> fase(const QString &msgId) const;
    bool enVuelo(const QString &msgId) const { return m_enVuelo.contains(msgId); }
    std::optional<Fallo> fallo(const QString &msgId) const;
    // Cancels the running one: its phase and failure go, the row returns to the offer.
    void cancelar(const QString &msgId);
    void olvidarFallo(const QString &msgId);
    // Sign-out and account switching: every running one cancelled, every failure forgotten.
    void cancelarTodas();

signals:
    void cambio(const QString &msgId);
    void capacidadCambio();

private:
    struct EnVuelo {
        quint64 ficha = 0;
        std::shared_ptr<std::atomic<bool>> cancelado;
    };
    QCoro::Task<> correr(db::Database &db, Mensaje m, QString empresaId, QString chatId, std::optional<QString> hiloDe,
                         quint64 ficha, std::string uid, std::shared_ptr<std::atomic<bool>> cancelado);
    QCoro::Task<> consultar(std::shared_ptr<TaTranscriptor> t);
    void ponerCapacidad(const std::shared_ptr<TaTranscriptor> &t, bool puede);
    bool vigente(const QString &id, quint64 ficha) const;
    void ponerFase(const QString &id, quint64 ficha, TaFaseTranscripcion f);

    std::shared_ptr<TaTranscriptor> m_transcriptor;
    quint64 m_siguiente = 1;
    QHash<QString, EnVuelo> m_enVuelo; // message id → the running one
    QHash<QString, TaFaseTranscripcion> m_fases;
    QHash<QString, Fallo> m_fallos;
    Capacidad m_capacidad = Capacidad::sinSaber;
    QString m_sinModelo;
    bool m_consultando = false;
    int m_vigenciaMs = kVigenciaCapacidadMs;
    QElapsedTimer m_desdeConsulta; // since the last answer
};

