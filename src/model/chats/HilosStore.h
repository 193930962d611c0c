#pragma once
// The company's threads for the main window. Two questions:
//  - how many threads have replies the user has not seen, in all and per chat: from the thread
//    index the service keeps for the user (TaIndiceHilos) while it is usable, else from a
//    sweep of the chats;
//  - which threads exist: always from a sweep, one query per chat for its messages with
//    replies (at most 200 per chat), newest reply first.
// When the index is missing, unusable or older than a day, the store asks the function
// "construirIndiceHilos" to build it, at most once a day per user and company in a process.
// GUI thread only.
//
// Late deliveries are dropped: each watch of the index has its generation (`generacion`,
// raised when the watch stops) and a delivery of an older one changes nothing. Callers of
// arrancar() wait at most 4 seconds (on the store's clock) for the first answer about the
// index. The store has no public stop; its destructor removes the listener and releases
// the waiting callers, which then return without touching it.
#include "model/chats/Chat.h"
#include "model/mensajes/Mensaje.h"
#include "model/chats/TaIndiceHilos.h"
#include "model/TaNube.h"
#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <coroutine>
#include <optional>

namespace db {
class Database;
}

struct HiloGlobal {
    QString id; // "{chatId}/{msgId}"
    QString chatId;
    QString chatTitulo;
    Mensaje mensaje; // the parent
    friend bool operator==(const HiloGlobal &, const HiloGlobal &) = default;
};

class HilosStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kEsperaDecisionMs = 4000;
    static constexpr qint64 kVigenciaIndiceMs = 86'400'000;
    static constexpr int kPadresPorChat = 200;
    // A sweep that ended this recently stands for the company's threads: shown again, or asked
    // for ahead (the pointer on "Todos los hilos"), the list does not sweep again.
    static constexpr qint64 kBarridoFrescoMs = 5000;

    HilosStore(db::Database &db, TaLlamadaNube nube, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~HilosStore() override;

    // Watches the index of (empresaId, uid), waits for the first answer about it (4 s at most)
    // and sweeps `chats` when no usable index is there. Empty ids: nothing.
    QCoro::Task<void> arrancar(QString empresaId, QString uid, QList<ChatCompartido> chats);
    // The same watch without waiting, then always a sweep (the list of threads).
    QCoro::Task<void> cargar(QString empresaId, QString uid, QList<ChatCompartido> chats);
    // The company's current chat list (counts from the index only count these chats).
    void conocerChats(const QList<ChatCompartido> &chats, const QString &empresaId);

    const QList<HiloGlobal> &hilos() const { return m_hilos; }
    bool cargando() const { return m_cargando; }
    // A sweep has ended since the store was made: hilos() is a list of the company's threads (a
    // sweep again under way changes it in place).
    bool barrido() const { return m_barrido; }
    // A sweep under way, or one that ended within kBarridoFrescoMs (on the store's clock).
    bool barridoReciente() const;
    // Sweeps `chats` unless barridoReciente(): for a list about to be shown.
    void barrerSiHaceFalta(const QString &empresaId, const QString &uid, const QList<ChatCompartido> &chats);
    const std::optional<TaIndiceHilos> &indice() const { return m_indice; }
    const QSet<QString> &chatsConocidos() const { return m_chatsConocidos; }
    quint64 generacion() const { return m_generacion; }
    bool escuchando() const { return m_escucha.active(); }
    bool decidido() const { return m_decidido; }
    // The index in use: usable and watched; none otherwise (counts then come from the sweep).
    std::optional<TaIndiceHilos> indiceEnUso() const;

    int totalNoVistos() const;
    QMap<QString, int> porChat() const;

    // The parent of a thread as an open thread view reads it live (its replies, last reply and
    // seen counts): the swept entry of that thread takes it and the list is sorted again. A
    // thread the sweep did not find changes nothing.
    void actualizarPadre(const QString &chatId, const Mensaje &padre);

    // One delivery of the index listener (public so tests can hand in late ones).
    void recibir(const TaEmisionIndiceHilos &x, quint64 generacion);

    // The process-wide memory of build requests ("{uid}|{empresaId}" -> when); tests clear it.
    static QHash<QString, QDateTime> &construccionPedida();

signals:
    void cambio(); // hilos, cargando, indice, chatsConocidos (or the local seen marks) changed

private:
    void vigilar(const QString &empresaId, const QString &uid);
    void dejarDeVigilar();
    QCoro::Task<void> esperarDecision();
    void soltarEsperas();
    void pedirConstruccion(const QString &empresaId, const QString &uid);
    QCoro::Task<void> barrer(QString empresaId, QString uid, QList<ChatCompartido> chats);
    std::optional<TaConteoHilos> conteoIndice() const;
    void ponerIndice(std::optional<TaIndiceHilos> i);
    void ponerCargando(bool v);

    db::Database &m_db;
    TaLlamadaNube m_nube;
    Reloj &m_reloj;
    QList<HiloGlobal> m_hilos;
    bool m_cargando = false;
    bool m_barrido = false;
    QDateTime m_finBarrido;
    std::optional<TaIndiceHilos> m_indice;
    QSet<QString> m_chatsConocidos;
    QString m_empresaDeLosChats;
    QList<ChatCompartido> m_ultimosChats;
    db::ListenerRegistration m_escucha;
    QString m_empresaVigilada;
    QString m_uidVigilado;
    quint64 m_generacion = 0;
    bool m_decidido = false;
    QHash<quint64, std::coroutine_handle<>> m_esperas; // suspended callers of esperarDecision()
    quint64 m_proximaEspera = 0;
    bool m_muriendo = false;
};
