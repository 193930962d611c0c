#pragma once
// The one entry point through which a conversation opens the sheets of a message and what each
// sheet's answer does: `abrir(tipo, mensaje)` with `tipo` one of "editar", "reenviar",
// "reacciones", "carpeta", "irA", "encuesta", "programar", "tarea", "recordatorio", "compromiso",
// "decision" (the ids the message menu and the composer ask for), "cerrarRegistro" (close the
// record of a card: HojasCierre.h), "encuestas" (the chat's polls, from the options menu) and
// "fijados" / "importantes" (HojaListaMensajes::marcados) and "emoji" (any emoji as my reaction:
// HojaEmoji.h). At most one sheet is on screen:
// opening another closes the one before. A conversation makes one per opening from its stores
// (ChatDetailView::hojasAcciones) and opens these sheets through its router (HojaChat.h).
//
// What the answers write goes through the conversation's stores (MessageStore, ProgramadosStore)
// and the record writers (Registros.h), without waiting, except a conversion: the message is
// marked as a record card first, the record is then written and awaited, and when the record was
// not written the mark is undone (the message gets back the record fields it had), so no card
// points at a record that does not exist. A task made from a message keeps the date the user
// chose as its due date. GUI thread only.
#include "chat/hojas/HojasMensaje.h"
#include "model/mensajes/Mensaje.h"
#include "model/chats/Registros.h"
#include "platform/base/Reloj.h"

#include <QCoroTask>
#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class CarpetasStore;
class ChatStore;
class DirectorioStore;
class MessageStore;
class ProgramadosStore;
class RegistrosChat;
struct Chat;

namespace db {
class Database;
}

struct ContextoHojas {
    db::Database *db = nullptr;
    MessageStore *msgs = nullptr;            // the conversation's store (required)
    ProgramadosStore *programados = nullptr; // my scheduled messages of this chat
    CarpetasStore *carpetas = nullptr;       // the chat's folders
    const DirectorioStore *dir = nullptr;    // names and the responsible people
    const ChatStore *chats = nullptr;        // where a message can be forwarded
    RegistrosChat *registros = nullptr;      // told of the records conversions make
    QString empresaId;
    QString miUid;
    QString miNombre;
    QString chatId;
    QString chatTitulo;                      // also the origin label of records
    std::optional<QString> hiloPadreId;      // the thread a record is made from, when in one
    std::function<void(QString)> irA;        // scroll to and highlight a message
    std::function<void()> vaciarComposer;    // after scheduling
    // The service refused a scheduled message: its text (as typed) and why, so the text is not lost.
    std::function<void(QString, QString)> programadoRechazado;
    std::function<void()> salirDeSeleccion;  // after forwarding several
    std::function<bool()> apruebaSolicitudes; // the permission gate lets the user approve requests
    std::function<void()> nuevaEncuesta;     // the polls list's "Nueva encuesta" (absent: the new-poll sheet here)
    // The permission rules a task's responsible is checked against; null: the app's gate.
    const struct TaReglasPermisos *reglas = nullptr;
    Reloj *reloj = &Reloj::sistema();
};

class HojasAcciones : public QObject {
    Q_OBJECT
public:
    static const QStringList &tipos();

    // `padre` is the window the sheets are modal to.
    HojasAcciones(ContextoHojas contexto, QWidget *padre);
    ~HojasAcciones() override;

    const ContextoHojas &contexto() const { return m_ctx; }
    void ponerContexto(ContextoHojas contexto) { m_ctx = std::move(contexto); }

    // Opens the sheet of `tipo` for `m` (shown window-modal, not blocking). None for an unknown
    // `tipo`, and for "irA" with a message id (it goes there at once, no sheet); "irA" without one
    // lists the pinned messages.
    QDialog *abrir(const QString &tipo, const Mensaje &m);
    // Forwards several messages (the selection) to one chat, then leaves selection mode.
    QDialog *abrirReenviarVarios(const QList<Mensaje> &mensajes);
    // The sheet on screen, if any.
    QDialog *hoja() const { return m_hoja && m_hoja->isVisible() ? m_hoja.data() : nullptr; }
    void cerrar();

    // --- What the sheets' answers do (public: the tests call them too). ---
    void reenviar(const QList<Mensaje> &mensajes, const Chat &destino);
    // Trims the text; writes nothing for an empty one or without a collection. Empties the
    // composer in every case but one: a time that is not after now writes nothing and leaves the
    // composer as it is. True when a document was written; when the service refuses it (its clock
    // may be ahead), `programadoRechazado` gets the text and the service's reason.
    bool programar(const QString &texto, const QDateTime &enviarEn, const QString &frecuencia);
    void cancelarProgramado(const QString &id);
    // Marks `m` as a record card, writes the record and awaits it; on failure, puts back the
    // message's previous record fields. A reminder is the user's own and leaves the message as it
    // is. The new record's id, or none (nothing done, or undone).
    // `observadores`: a task's observers (the responsible and repeats are dropped on writing).
    QCoro::Task<std::optional<QString>> convertir(Mensaje m, RegistroDeChat tipo, QString titulo,
                                                  std::optional<QDateTime> cuando, std::optional<QString> responsable,
                                                  QStringList observadores = {});

signals:
    // A conversion finished: `ok` false when the record was not written and the mark was undone.
    void conversionTerminada(const QString &msgId, bool ok);

private:
    QDialog *mostrar(QDialog *d);
    // The people a conversion's responsible may be (Persona::elegible), by visible name.
    QList<Persona> personas() const;
    const TaReglasPermisos &reglas() const;
    // Whether the user may name `uid` the responsible of a new task (the position's permission).
    bool puedeEncargar(const QString &uid) const;
    QString nombreDe(const QString &uid) const;

    ContextoHojas m_ctx;
    QPointer<QWidget> m_padre;
    QPointer<QDialog> m_hoja;
};
