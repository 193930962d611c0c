#pragma once
// The thread index: for each user and company the service keeps one document,
// empresas/{e}/usuarios/{uid}/indices/hilos, with the reply count ("n") and the seen count
// ("visto") of every thread of the chats the user belongs to. The app only reads it. Here:
// the document as read, the count of threads with unseen replies, and the short-lived local
// marks that hide a thread the user just opened until the service has caught up.
//
// Document: {"v": 1, "desbordado": bool, "construido": timestamp,
//            "hilos": {chatId: {msgId: {"n": int, "visto": int}}}}.
// Usable only with "v" 1 and "desbordado" false.
#include "platform/base/Reloj.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

struct TaEntradaHilo {
    QString chatId;
    QString msgId;
    qint64 n = 0;     // replies
    qint64 visto = 0; // replies the user has seen
    friend bool operator==(const TaEntradaHilo &, const TaEntradaHilo &) = default;
};

struct TaIndiceHilos {
    static constexpr qint64 kVersion = 1;

    qint64 v = 0;
    bool desbordado = false;
    std::optional<QDateTime> construido;
    QList<TaEntradaHilo> entradas; // by chatId, then msgId
    friend bool operator==(const TaIndiceHilos &, const TaIndiceHilos &) = default;

    bool usable() const { return v == kVersion && !desbordado; }

    using Fecha = std::function<std::optional<QDateTime>(const db::Value &)>;
    // None without data. Never fails: mistyped parts are skipped or take their defaults.
    // `fecha` turns "construido" into a date (default: a timestamp's date, none otherwise).
    static std::optional<TaIndiceHilos> leer(const std::optional<db::Value> &datos, const Fecha &fecha = {});
};

// One delivery of the index document to the thread store.
struct TaEmisionIndiceHilos {
    std::optional<TaIndiceHilos> indice; // none: missing document
    bool desdeCache = false;
    bool fallo = false; // the listener failed instead of delivering
    friend bool operator==(const TaEmisionIndiceHilos &, const TaEmisionIndiceHilos &) = default;
};

// A thread the user has just read, with the reply count seen then.
struct TaApunteHilo {
    qint64 n = 0;
    QDateTime cuando;
    friend bool operator==(const TaApunteHilo &, const TaApunteHilo &) = default;
};

// Thread key "{chatId}/{msgId}" -> mark.
using TaApuntesHilos = QHash<QString, TaApunteHilo>;

struct TaConteoHilos {
    static constexpr qint64 kVidaApunteMs = 120'000;

    int total = 0;              // threads with unseen replies (threads, not replies)
    QMap<QString, int> porChat; // chats without any are absent
    friend bool operator==(const TaConteoHilos &, const TaConteoHilos &) = default;

    static QString claveHilo(const QString &chatId, const QString &msgId) { return chatId + '/' + msgId; }

    // Counts each entry with n > visto, within `chats` when given, unless a mark younger than
    // 120 s covers at least its n.
    static TaConteoHilos contar(const QList<TaEntradaHilo> &entradas, const std::optional<QSet<QString>> &chats,
                                const TaApuntesHilos &apuntes, const QDateTime &ahora);
    // The marks still worth keeping against `indice`: younger than 120 s, and the thread either
    // not in the index or still unseen there with no more replies than the mark covers.
    static TaApuntesHilos podar(const TaApuntesHilos &apuntes, const TaIndiceHilos &indice, const QDateTime &ahora);
};

// The local marks of threads just read, per person and company, in memory only.
// One process-wide instance; GUI thread only.
class TaHilosVistosAhora : public QObject {
    Q_OBJECT
public:
    static TaHilosVistosAhora &compartida();
    explicit TaHilosVistosAhora(const Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr)
        : QObject(parent), m_reloj(reloj)
    {
    }

    // Person key "{uid}|{empresaId}" -> that person's marks.
    const QHash<QString, TaApuntesHilos> &porPersona() const { return m_porPersona; }
    static QString clavePersona(const QString &empresaId, const QString &uid) { return uid + '|' + empresaId; }

    // Nothing when any id is empty. A newer mark replaces an older one.
    void apuntar(const QString &empresaId, const QString &uid, const QString &chatId, const QString &msgId, qint64 n);
    TaApuntesHilos apuntes(const QString &empresaId, const QString &uid) const;
    void podar(const QString &empresaId, const QString &uid, const TaIndiceHilos &indice, const QDateTime &ahora);

signals:
    void cambio(); // porPersona changed

private:
    const Reloj &m_reloj;
    QHash<QString, TaApuntesHilos> m_porPersona;
};
