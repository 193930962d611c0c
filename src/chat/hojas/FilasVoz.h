#pragma once
// Keeps the transcription row of the voice notes a conversation shows: for each voice-note row on
// screen, the row model built from the shared TaTranscripciones (TaFilaTranscribir::de), handed to
// the bubble painter as the row's state (TaEstadoFila::transcribir) and followed live, also when
// the device's ability to transcribe changes (asked again as voice notes show). A click on
// one of its zones goes to `accion`: transcribe or retry (the app's permission gate first, through
// `puedeTranscribir`), cancel, or copy the rescued text to the clipboard and forget the failure.
// GUI thread only.
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "model/mensajes/Mensaje.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

class TaPintorBurbuja;
class TaTranscripciones;

namespace db {
class Database;
}

class FilasVoz : public QObject {
    Q_OBJECT
public:
    struct Contexto {
        db::Database *db = nullptr;
        QString empresaId;
        QString chatId;
        std::optional<QString> hiloDe;
        bool conTranscribir = true;              // the conversation offers transcribing
        std::function<bool()> puedeTranscribir;  // the permission gate; absent: allowed
    };

    FilasVoz(TaTranscripciones &transcripciones, TaPintorBurbuja &pintor, QObject *parent = nullptr);

    void fijarContexto(Contexto c);
    void mostrar(const QString &clave, const Mensaje &m);
    void ocultar(const QString &clave);
    TaFilaTranscribir fila(const QString &clave) const;
    // A click on the row's zone `zona` ("transcribir", "cancelarTranscripcion",
    // "reintentarTranscripcion", "copiarTranscripcion"); false when it is none of them.
    bool accion(const QString &clave, const QString &zona);

signals:
    void filaCambio(const QString &clave);

private:
    void actualizar(const QString &clave);

    TaTranscripciones &m_transcripciones;
    TaPintorBurbuja &m_pintor;
    Contexto m_ctx;
    QHash<QString, Mensaje> m_filas;     // row key → voice note
    QHash<QString, QString> m_porMensaje; // message id → row key
};
