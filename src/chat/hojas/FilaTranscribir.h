#pragma once
// The row under a voice note that offers its transcription, as a pure model (its state and
// controls); built from the shared TaTranscripciones, drawn by the bubble under the bubble
// (TaEstadoFila::transcribir). Pure.
#include "model/mensajes/Mensaje.h"

#include <QList>
#include <QString>

class TaTranscripciones;
struct TaFaseTranscripcion;

// The row under a voice note, as a pure model: which state it shows and its controls.
struct TaFilaTranscribir {
    // noPuede: the device has no model for the user's language (the text says so, `detalle` why
    // and where one can be added); no control.
    enum class Estado { nada, oferta, enCurso, fallo, noPuede };
    struct Boton {
        QString id;       // "transcribir", "cancelar", "reintentar", "copiar"
        QString titulo;
        QString ayuda;    // tooltip and accessible name
        friend bool operator==(const Boton &, const Boton &) = default;
    };
    Estado estado = Estado::nada;
    QString texto; // the progress label, or the failure's reason
    QString detalle; // under the text, smaller: why the device cannot, and what to do
    QList<Boton> botones;
    friend bool operator==(const TaFilaTranscribir &, const TaFilaTranscribir &) = default;

    // `conTranscribir`: the conversation offers transcribing (its action is present).
    static TaFilaTranscribir de(const Mensaje &m, bool conTranscribir, const TaTranscripciones &t);
    // "Transcribiendo…", or "Preparando… 42 %" in the Spanish percent format.
    static QString rotulo(const TaFaseTranscripcion &f);
};
