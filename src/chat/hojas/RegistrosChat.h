#pragma once
// The records that chat cards stand for (a task, commitment, decision, request, reminder or
// event made from a message), shared by every bubble that shows one:
//
// - `resolver` finds the record document of a card message: its `registroId` (or `eventoId`)
//   in the kind's collection, read from nowhere; else, among the kind's records of the chat
//   (`chatId`), the one made from the message (`mensajeOrigenId`), else the newest whose title
//   (`texto` for reminders) is exactly the card's `titulo` (its `texto` when it has none);
//   deleted ones never. Found answers are cached per message (bounded), misses are not, and
//   lookups of the same message running at once are merged into one.
// - `mirar(ruta)` / `soltar(ruta)` count the cards showing a record; the first one attaches one
//   live listener for that document, kept while any card shows it. Records nobody shows keep
//   their last data and listener until the store holds more than `maximo` records; then the
//   least recently released ones are dropped, listener and all.
// - The message menu reads `cierreEnMenu(msgId)`: whether the card offers closing its record.
//
// The card's close area is a pure function of the record's data (`estadoCierre`); the
// close-from-card sheets decide with the same rules (`decidirCompromiso`, `decidirSolicitud`,
// `taOfreceCompletarTareaEnChat`). GUI thread only.
#include "model/mensajes/Mensaje.h"
#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"
#include "platform/cliente/Snapshots.h"
#include "platform/db/Value.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
}

// The record kind of a card message: its card key, else its `registroTipo`, when it is a kind
// of record ("tarea", "compromiso", "decision", "recordatorio", "evento", "solicitud"); else empty.
QString taTipoRegistroDeCard(const Mensaje &m);
// A task document says it is done: `hecha`, or `estado` "Completada" in any case and spacing.
bool taTareaHechaDoc(const db::Value &datos);
// Whether the chat card may offer `miUid` to complete the task: not done, and the user is its
// creator, its assignee or one of its people, and has not left the assignment pending.
bool taOfreceCompletarTareaEnChat(const db::Value &datos, const QString &miUid);

// What a close-from-card sheet decides for a record: the user may close it (`puede`), or an
// explanation (title, detail and symbol) of why nothing is to be done.
struct DecisionCierre {
    bool puede = false;
    QString titulo;
    QString detalle;
    QString simbolo;
    friend bool operator==(const DecisionCierre &, const DecisionCierre &) = default;
};
// The responsible people of a commitment: `responsables`, else `responsableUid`.
QStringList responsablesEfectivos(const db::Value &datos);
DecisionCierre decidirCompromiso(const db::Value &datos, const QString &miUid);
// `esAdmin`: the user holds the permission to approve requests.
DecisionCierre decidirSolicitud(const db::Value &datos, const QString &miUid, bool esAdmin);
// A request the user may decide: its recipient (`destinatarioUid`, or one of `destinatarios`),
// or anybody allowed to approve requests.
bool solicitudPuedeDecidir(const db::Value &datos, const QString &miUid, bool esAdmin);

// What a card knows of its record document.
struct VistaRegistro {
    std::optional<db::Value> datos; // the latest snapshot's fields; none before the first
    bool resuelto = false;          // the lookup finished (found or not)
    bool escuchado = false;         // a first snapshot arrived
    bool hayDocumento = false;      // the lookup found a document
    bool arrancando = false;        // a lookup runs
};

// The close area of a record card.
struct EstadoCierreCard {
    bool ofrece = false;           // the close button
    std::optional<QString> rotulo; // the closed-state label ("Completada", "Cumplido", "Resuelta")
    bool reserva = false;          // an invisible placeholder while the record loads
    friend bool operator==(const EstadoCierreCard &, const EstadoCierreCard &) = default;
};
// `conCerrar`: the bubble offers closing (gestures on). `empresaId`/`chatId` empty: outside a
// conversation, where the button always shows and nothing is watched.
EstadoCierreCard estadoCierre(const QString &tipo, bool conCerrar, const QString &empresaId, const QString &chatId,
                              const QString &miUid, const VistaRegistro &v, bool esAdminSolicitudes);
// The close button's title, symbol and tooltip by record kind.
struct BotonCierre {
    QString titulo;
    QString simbolo;
    QString ayuda;
};
BotonCierre botonCierre(const QString &tipo);

class RegistrosChat : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaximo = 64;          // records kept
    static constexpr int kMaximoResueltos = 512; // message → record answers kept
    // A card whose message is younger than this and finds no record looks again after each wait.
    static constexpr qint64 kRecienteMs = 120'000;
    static constexpr qint64 kEsperasMs[] = {1'500, 4'000};

    explicit RegistrosChat(db::Database &db, int maximo = kMaximo, QObject *parent = nullptr);
    ~RegistrosChat() override;

    // The collection of a record kind in a company ("empresas/e/tareas"...); empty for none.
    static QString coleccionDe(const QString &tipo, const QString &empresaId, const QString &miUid);

    // The path of the record behind a card message, or none. A request (whose documents a member
    // reads only through the legs that concern him) is found among `solicitudesDelChat`: the one
    // made from the message, not deleted, the newest when several are.
    QCoro::Task<std::optional<QString>> resolver(Mensaje m, QString empresaId, QString chatId);

    // The requests of chat `chatId` in the requests collection `col` that `miUid` may see: one
    // one-time read per leg of the requests inbox (BandejaSolicitudesPlan: his own, received,
    // addressed, observed, passed on, and the company's whole when `todas`), one after the other,
    // each with "chatId" equal to the chat and at most 50 documents; merged by id (a later leg's
    // copy replaces an earlier one). A failing leg is left out. None when there is no user or no
    // leg answered; an empty list when those that answered found nothing.
    QCoro::Task<std::optional<std::vector<db::DocumentSnapshot>>> solicitudesDelChat(QString col, QString chatId,
                                                                                     QString miUid, bool todas);
    // The clock the cards' second looks are timed by (the system's unless set).
    void fijarReloj(Reloj &reloj) { m_relojCartas = &reloj; }
    Reloj &reloj() const { return *m_relojCartas; }

    // Whether the user sees the company's whole requests (an administrator, or the right to
    // approve them); the shared permission model's unless set.
    void fijarTodasSolicitudes(std::function<bool()> f) { m_todasSolicitudes = std::move(f); }

    // Counting the cards that show the record at `ruta` (a document path).
    void mirar(const QString &ruta);
    void soltar(const QString &ruta);
    // The last data of a record (none before its first snapshot or once gone), and whether a
    // first snapshot arrived.
    std::optional<db::Value> datos(const QString &ruta) const;
    bool escuchado(const QString &ruta) const;
    int usuarios(const QString &ruta) const;
    int guardados() const { return int(m_entradas.size()); }
    int escuchas() const;
    int consultasResolver() const { return m_consultas; }

    // A record just made from a message (a conversion): remembered as that message's answer, and
    // the cards of the message that found nothing look again.
    void anotarRegistro(const Mensaje &m, const QString &empresaId, const QString &chatId, const QString &ruta);

    // The message menu's flag per message id; written only when it changes.
    void anotarCierreEnMenu(const QString &mensajeId, bool ofrece);
    bool cierreEnMenu(const QString &mensajeId) const { return m_cierreEnMenu.value(mensajeId, false); }

signals:
    void cambio(const QString &ruta);
    void registroAnotado(const QString &mensajeId);
    void cierreEnMenuCambio(const QString &mensajeId);

private:
    struct Entrada {
        int usuarios = 0;
        quint64 uso = 0; // when last released (for dropping the oldest)
        std::optional<db::Value> datos;
        bool escuchado = false;
        db::ListenerRegistration escucha;
    };
    struct Pendiente;
    static QString claveDe(const Mensaje &m, const QString &empresaId, const QString &chatId);
    void recordar(const QString &clave, const QString &ruta);
    QCoro::Task<std::optional<QString>> buscar(Mensaje m, QString empresaId, QString chatId);
    std::function<bool()> m_todasSolicitudes;
    void recortar();

    db::Database &m_db;
    int m_maximo;
    Reloj *m_relojCartas;
    quint64 m_reloj = 0;
    int m_consultas = 0;
    QHash<QString, std::shared_ptr<Entrada>> m_entradas;
    QHash<QString, std::optional<QString>> m_resueltos;
    QList<QString> m_ordenResueltos;
    QHash<QString, std::shared_ptr<Pendiente>> m_pendientes;
    QHash<QString, bool> m_cierreEnMenu;
};

// The live watch of the record behind one card, through the shared store: `arrancar` looks the
// record up and watches it; `parar` stops watching (the last data stays); results of a start
// that was followed by a stop are dropped. A card whose message is under two minutes old (its
// `ts`, on the store's clock) and finds nothing looks again 1.5 s later and then 4 s after that,
// as another member's conversion writes the mark before the record; the start stays "arrancando"
// meanwhile and a stop ends it. Emits `cambio` whenever `vista()` may have changed.
class VigiaRegistro : public QObject {
    Q_OBJECT
public:
    explicit VigiaRegistro(RegistrosChat &registros, QObject *parent = nullptr);
    ~VigiaRegistro() override;

    void arrancar(const Mensaje &m, const QString &empresaId, const QString &chatId);
    void parar();
    VistaRegistro vista() const;
    const std::optional<QString> &ruta() const { return m_ruta; }
    quint64 generacion() const { return m_generacion; }

signals:
    void cambio();

private:
    QCoro::Task<> resolverY(Mensaje m, QString empresaId, QString chatId, quint64 generacion);

    RegistrosChat &m_registros;
    Mensaje m_mensaje;
    QString m_empresaId;
    QString m_chatId;
    std::optional<QString> m_ruta;
    std::optional<db::Value> m_datos;
    bool m_resuelto = false;
    bool m_arrancando = false;
    bool m_mirando = false;
    quint64 m_generacion = 0;
};
