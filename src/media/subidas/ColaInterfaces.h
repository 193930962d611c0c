#pragma once
// What the attachment queue asks of the upload code: one running upload (SubidaMedios), one
// queued attachment (EnvioAdjunto) and the crash-safe upload journal (TaDiarioSubidas). The
// queue (src/chat/ColaAdjuntos) holds them; the upload code in this area implements them.
#include "media/subidas/DestinoMedio.h"
#include "model/mensajes/Mensaje.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Why the queue is emptied.
enum class MotivoVaciar { cambioDeCuenta, cambioDeEmpresa };

// What one upload is asked to send.
struct PeticionSubida {
    QString archivo;                      // local file
    QString empresaId;
    DestinoMedio destino;
    std::optional<QString> nombreVisible; // the name the user sees, when not the file's own
    std::optional<qint64> limiteBytes;    // the caller's own cap, when smaller
    std::optional<int> indice;            // position in a chat album
    bool unaSolaVista = false;            // a view-once photo: pictures only
    std::optional<QString> rutaFija;      // a complete object path to reuse (resumed upload)
    // A chat video's re-encoded copy that the upload journal keeps (resumed upload): sent instead
    // of encoding again, never deleted by the upload.
    std::optional<QString> copiaDelDiario;
};

// How one upload ended: the stored object's record or the error.
struct ResultadoSubida {
    std::optional<MedioSubido> medio;
    std::optional<ErrorMedio> error;
};

// One running upload.
class SubidaMedios {
public:
    virtual ~SubidaMedios() = default;
    // Sends the file; the result carries the record or the error (a cancelled run: `cancelada`).
    virtual QCoro::Task<ResultadoSubida> subir(PeticionSubida peticion) = 0;
    // The share already sent, 0…1, while it runs.
    virtual double fraccion() const = 0;
    // Told whenever the progress or the state changes (GUI thread).
    std::function<void()> alCambiar;
    // Handed each fresh re-encoded copy of a chat video; it may move the copy into the upload
    // journal and answer its new place, which the upload then sends and never deletes.
    std::function<std::optional<QString>(const QString &copia)> guardarComprimido;
    // Cancels the running storage upload.
    virtual void cancelar() = 0;
    // Deletes the upload's re-encoded copy unless the journal still holds it.
    virtual void limpiarTemporales() = 0;
};

// Where a chat attachment goes: the chat, or the thread of message `hiloDe` (empty: the chat).
struct DestinoAdjuntoChat {
    QString empresaId;
    QString chatId;
    QString miUid;
    QString miNombre;     // the sender's name as the view knows it
    bool esNota = false;  // the user's note chat (its trail differs)
    QString hiloDe;
    // Two items wait for each other's turns only when they go to the same chat or thread.
    bool mismoLugar(const DestinoAdjuntoChat &o) const
    {
        return empresaId == o.empresaId && chatId == o.chatId && hiloDe == o.hiloDe;
    }
    friend bool operator==(const DestinoAdjuntoChat &, const DestinoAdjuntoChat &) = default;
};

// The state of a queued attachment; `texto` is the failure shown to the user.
struct EstadoEnvioAdjunto {
    enum class Caso { esperando, subiendo, publicando, fallo };
    Caso caso = Caso::esperando;
    QString texto;
    static EstadoEnvioAdjunto fallo(QString t) { return {Caso::fallo, std::move(t)}; }
    friend bool operator==(const EstadoEnvioAdjunto &, const EstadoEnvioAdjunto &) = default;
};

// One queued attachment. Owned by the queue (shared with the tasks working on it); GUI thread.
struct EnvioAdjunto {
    QString id;
    std::optional<QString> grupo;              // album group id
    std::optional<QString> mensajePendiente;   // path of the placeholder message document
    bool temporal = false;                     // `origen` is a copy the app made
    QString origen;                            // local file
    std::shared_ptr<SubidaMedios> subida;
    bool soltoTurno = false;
    QList<std::function<void()>> esperandoTurno;   // items waiting for this one's turn

    QString nombre;                            // the name shown
    std::optional<QString> nombreVisible;      // the caller's display name
    TipoMedio tipo = TipoMedio::archivo;
    DestinoAdjuntoChat destino;
    std::optional<MsgCita> cita;               // the message replied to
    qint64 bytes = 0;                          // size at enqueue; 0 when unknown
    bool verUnaVez = false;
    QString pie;                               // caption
    std::optional<MedioSubido> subido;         // kept while an album waits for its members
    EstadoEnvioAdjunto estado;
    std::optional<QByteArray> miniatura;       // JPEG thumbnail (longest side 320)
    QImage vistaMiniatura;                     // the same decoded, for the pending-upload row
    bool naciendo = false;                     // its placeholder message is being born
    QList<std::function<void()>> alNacer;      // tasks waiting for the birth to end
    bool reintentable = true;
    qint64 turno = 0;                          // publishing turn
    QString entradaId;                         // the journal record's id (= id)
    bool deVoz = false;                        // a recorded voice note rebuilt from the journal
    bool enDiario = false;                     // owns a journal record
    std::optional<QString> rutaStorage;        // object path chosen by the upload
    std::optional<QString> conexionId;         // connection of a chat shared by two companies
    bool siguioSola = false;                   // resumed from the journal on its own
    std::optional<QString> comprimidoDiario;   // its video's re-encoded copy, kept in its journal record

    bool esNotaDeVoz() const { return tipo == TipoMedio::audio && (temporal || deVoz); }
    // 0 while waiting or failed, the upload's share while it runs, 1 while publishing.
    double progreso() const
    {
        switch (estado.caso) {
        case EstadoEnvioAdjunto::Caso::subiendo: return subida ? subida->fraccion() : 0;
        case EstadoEnvioAdjunto::Caso::publicando: return 1;
        default: return 0;
        }
    }
};

// What a resumed journal group becomes in the queue.
enum class AccionRetoma {
    retomar,        // back to the queue waiting; the upload starts again at once
    fallida,        // back to the queue failed ("No se envió."), waiting for the user
    marcarFallida,  // as `fallida`, and the message document still saying "uploading" is marked failed
};
struct RetomaDiario {
    QList<EnvioAdjunto> envios;               // rebuilt items, in order (turns not yet given)
    std::optional<QString> mensaje;           // the placeholder message document, when there is one
    AccionRetoma accion = AccionRetoma::retomar;
};

// The crash-safe upload journal.
class TaDiarioSubidas {
public:
    // Set by the queue that holds the journal: takes a resumed group, tells whether the resume's
    // user and company are still the queue's, and deletes a stored object (errors ignored).
    std::function<void(RetomaDiario)> alRetomar;
    std::function<bool(const QString &uid, const std::optional<QString> &empresaId)> sesionVigente;
    std::function<void(const QString &ruta)> borrarObjeto;
    std::function<std::optional<QString>(const QString &empresaId)> conexionDe;
    // The queue the hooks above belong to (a queue going away clears only its own).
    const void *duenoHooks = nullptr;
    // How often a running upload marks its message document (the journal policy's `latidoMin`).
    int latidoMs = 10 * 60 * 1000;

    virtual ~TaDiarioSubidas() = default;
    // Records a newly queued chat item with a private copy of its file; true when the record was
    // saved (the queue then decides whether the item keeps it). The item is held while it copies.
    virtual QCoro::Task<bool> anotar(std::shared_ptr<EnvioAdjunto> envio) = 0;
    // Rewrites the item's record from its live fields (object path, failure).
    virtual void refrescar(const EnvioAdjunto &envio) = 0;
    // Moves a freshly re-encoded copy of the item's video into its record and answers its new
    // place; none (the copy stays where it is) when the item has no record or the move fails.
    virtual std::optional<QString> guardarComprimido(const EnvioAdjunto &envio, const QString &copia)
    {
        (void)envio;
        (void)copia;
        return std::nullopt;
    }
    // Deletes a record with its files.
    virtual void borrar(const QString &entradaId) = 0;
    // Updates the entries of the queued items for the reason given; returns the ids whose uploads
    // stay in the journal to be resumed later.
    virtual QSet<QString> alVaciar(MotivoVaciar motivo, const QList<EnvioAdjunto> &envios) = 0;
    // Removes every entry (with its files) whose owner is not `salvo`.
    virtual void olvidar(const QString &salvo) = 0;
    // Reads the entries of that user and company, prunes them and resumes or cleans up each.
    virtual QCoro::Task<> vuelta(QString uid, std::optional<QString> empresaId, QDateTime ahora) = 0;
};
