#pragma once
// The typing writer of a conversation: the three typing fields a message store
// keeps (the user, the chat it writes marks into, when it last wrote one) and
// the two operations that put up and take down the user's mark in both forms
// (the chat's `escribiendo.{uid}` entry and the typing document
// `escribiendo/{uid}`). The conversation store owns one. GUI thread only.
#include "platform/base/Reloj.h"
#include "platform/cliente/References.h"

#include <QDateTime>
#include <QObject>

#include <optional>

class TaEscribiendoEscritor : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kIntervaloMs = 1500;

    explicit TaEscribiendoEscritor(const Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr)
        : QObject(parent), m_reloj(reloj) {}

    const QString &uid() const { return m_uid; }
    const std::optional<db::DocumentReference> &chatRef() const { return m_chatRef; }
    const std::optional<QDateTime> &ultTyping() const { return m_ultTyping; }

    // The conversation being written to; a thread's replies write no marks.
    void fijar(QString uid, std::optional<db::DocumentReference> chatRef, bool esHilo = false);

    // While the user types: at most once every 1.5 s, both forms set to the
    // server's time (not awaited) and the chat remembered in TaEscribiendoPuesto.
    void marcarEscribiendo();
    // When the user stops or sends: the mark comes down where this process put one.
    void detenerEscribiendo();

signals:
    void ultTypingCambio();

private:
    bool puede() const;
    void ponerUltTyping(std::optional<QDateTime> t);

    const Reloj &m_reloj;
    QString m_uid;
    std::optional<db::DocumentReference> m_chatRef;
    bool m_esHilo = false;
    std::optional<QDateTime> m_ultTyping;
};

// taEscribiendoSoltar over the database client: deletes the user's typing
// document of `chat` only where this process put one.
void taEscribiendoSoltar(const db::DocumentReference &chat, const QString &uid);
