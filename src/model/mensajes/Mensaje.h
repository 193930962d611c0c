#pragma once
// A message as every list, bubble, thread and sheet works from it, read from
// one message document (a chat's `mensajes`, or a parent message's `hilo`).
// The mapper is relative to the signed-in user and never fails: a missing or
// mistyped field takes its default. `miUid` and `envio` are local state that
// no document holds.
#include "model/mensajes/TaEstadoEnvio.h"
#include "model/TaParte.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace db {
class Value;
}

// The message a message replies to.
struct MsgCita {
    QString id;
    QString autor;   // public display name
    QString texto;
    friend bool operator==(const MsgCita &, const MsgCita &) = default;
};

// The story a message replies to.
struct MsgRespHistoria {
    QString tipo;
    QString preview;
    QString texto;
    qint64 bg = 0;   // the story's background as stored
    QString autorUid;
    friend bool operator==(const MsgRespHistoria &, const MsgRespHistoria &) = default;
};

// State of an attachment that has no address yet.
enum class AdjuntoPendiente { ninguno, subiendo, fallo };

// Turns a text into a plain one-line title (markup, tags and extra spaces
// gone). The formatting engine owns the real one (taTituloLimpio); the model
// sits below it, so callers pass it in.
using TaLimpiadorTitulo = std::function<QString(const QString &)>;

// How much of a message document the app keeps: what other members write is laid out and painted
// by every member's app, so each field is bounded when it is read.
namespace TaLimitesMensaje {
inline constexpr qsizetype kTexto = 65536;    // the text, a caption, a transcription (UTF-16 units)
inline constexpr qsizetype kCorto = 1024;     // a quote's text, a poll's question, a file's name...
inline constexpr qsizetype kOpciones = 200;   // a poll's options
inline constexpr qsizetype kOpcion = 300;     // each option
inline constexpr qsizetype kReaccion = 32;    // one emoji (a family or a flag takes a dozen units)
inline constexpr qsizetype kReaccionesPorPersona = 20;
} // namespace TaLimitesMensaje

struct Mensaje {
    QString id;
    QString texto;
    QString autorUid;
    QString autorNombre;                    // public form
    std::optional<QDateTime> ts;            // ordering time: server time, else local time
    QString tipo = QStringLiteral("texto");
    QString url;
    QStringList imagenes;
    QString nombreArchivo;
    qint64 duracion = 0;                    // seconds
    qint64 tamano = 0;                      // bytes
    double ar = 1.4;                        // aspect ratio
    std::optional<double> lat;
    std::optional<double> lng;
    QString contactoNombre;
    QString contactoTel;
    QString contactoEmail;
    bool eliminado = false;
    bool editado = false;
    bool fijado = false;
    bool importante = false;
    TaParte<MsgCita> cita;                  // most messages quote none: kept apart
    QMap<QString, QStringList> reacciones;  // uid -> emoji
    qint64 hilo = 0;                        // replies in the thread
    QMap<QString, qint64> hiloVistoN;       // uid -> replies seen
    QString hiloUltimoTexto;
    QString hiloUltimoAutor;                // public form
    std::optional<QDateTime> hiloUltimoTs;
    bool hiloResuelto = false;
    QString hiloTitulo;
    QString registroTipo;
    QString registro;
    QString registroResponsable;
    QString registroId;
    QString eventoId;
    QString titulo;
    QString pregunta;
    QStringList opciones;
    QMap<QString, qint64> votos;            // uid -> option index
    std::optional<QDateTime> cuando;
    std::optional<QDateTime> fechaEvento;
    QString ubicacion;
    QString transcripcion;
    QString resumenIA;
    QList<QMap<QString, QString>> pendientesIA;
    bool requiereConfirmacion = false;
    QStringList confirmadoPor;              // sorted by code point
    bool verUnaVez = false;
    std::optional<QString> carpetaId;       // never empty
    bool reenviado = false;
    bool ocultoParaMi = false;
    QString miUid;
    TaParte<MsgRespHistoria> respHistoria;  // kept apart, like the quote
    QString postId;
    QString postAutor;
    QString postImagen;
    std::optional<QString> preview;         // never empty
    bool subiendo = false;
    bool falloSubida = false;
    QStringList previews;                   // by position; non-texts kept as ""
    QStringList pies;                       // by position; non-texts kept as ""
    TaEstadoEnvio envio = TaEstadoEnvio::confirmado;

    friend bool operator==(const Mensaje &, const Mensaje &) = default;

    // `datos` is the message document's field map; `uid` the signed-in user.
    static Mensaje mapear(const QString &id, const db::Value &datos, const QString &uid);

    // The card the message shows as ("encuesta", "evento", a record kind...);
    // empty for none.
    QString claveCard() const;
    // The message became a work record and shows a badge instead of a card.
    bool badgeConvertido() const;
    // The one-line form wherever a message shows on one line.
    QString resumen() const;
    // The title a work record made from this message starts with.
    QString tituloRegistro(const TaLimpiadorTitulo &limpio) const;
    bool puedeConvertirse(const TaLimpiadorTitulo &limpio) const;
    // The name of the thread that hangs from this message.
    QString nombreHilo() const;
    // Replies the signed-in user has not seen; never below 0.
    qint64 hiloNoVistos() const;
    // Option index -> number of votes; indexes without votes are absent.
    QMap<qint64, qint64> votosPorOpcion() const;
    // (emoji, count) by count, highest first, then by emoji code points.
    QList<std::pair<QString, qint64>> conteoReacciones() const;
    AdjuntoPendiente adjuntoPendiente() const;
    // View-once media sent by somebody else.
    bool verUnaVezAjena() const;
    // A media kind: "imagen", "galeria", "video", "audio", "archivo".
    bool esMedia() const;
};

// A message record as the lists that show one conversation hold it: the store's history and its
// published lists, the conversation's rows and the layouts kept for them share one record (a
// message is a large value). Read through `->` or as a `const Mensaje &`; `editar` copies the
// record first when it is shared. Equal when the messages are (the same record at once).
class MensajeCompartido {
public:
    MensajeCompartido();
    MensajeCompartido(Mensaje m) : m_d(std::make_shared<Mensaje>(std::move(m))) {}

    const Mensaje &operator*() const { return *m_d; }
    const Mensaje *operator->() const { return m_d.get(); }
    operator const Mensaje &() const { return *m_d; }
    Mensaje &editar();
    // Both share one record.
    bool mismo(const MensajeCompartido &otro) const { return m_d == otro.m_d; }

    friend bool operator==(const MensajeCompartido &a, const MensajeCompartido &b)
    {
        return a.m_d == b.m_d || *a.m_d == *b.m_d;
    }

private:
    std::shared_ptr<Mensaje> m_d;
};
Q_DECLARE_TYPEINFO(MensajeCompartido, Q_RELOCATABLE_TYPE);

// Makes the author's id and public name of `m` (and its quote's author) the copies `vistos`
// holds, adding them when new: the messages of one list share one string per author instead of
// two of their own each.
void taCompartirAutores(Mensaje &m, QSet<QString> &vistos);

// The records of a list of messages, copied out (for what works on plain values), and plain
// messages as records of their own.
QList<Mensaje> taMensajes(const QList<MensajeCompartido> &lista);
QList<MensajeCompartido> taCompartidos(const QList<Mensaje> &lista);
