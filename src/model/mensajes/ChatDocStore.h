#pragma once
// The open conversation's chat document and who else is typing in it. Listens to the chat
// document empresas/{e}/chats/{c} and to its typing documents (escribiendo/{uid} with "ts"
// newer than one minute before start), merges both forms of the marks (taJuntarEscribiendo)
// and builds the line under the title. The user's own marks are written by
// TaEscribiendoEscritor. GUI thread only.
//
// The conversation view keeps one per open conversation, starts it when the conversation shows
// and stops it when it closes: listeners go only in stop() (and start(), which stops first);
// a snapshot that arrives after that does nothing. `chat` and `escribiendo` change (and
// `cambio` fires) only when their values differ.
#include "model/chats/Chat.h"
#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QDateTime>
#include <QMap>
#include <QObject>

#include <optional>

class DirectorioStore;
struct TaDirectorio;

namespace db {
class Database;
}

class ChatDocStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kVentanaConsultaMs = 60'000;

    explicit ChatDocStore(db::Database &db, const Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);

    void start(const QString &empresaId, const QString &chatId, const QString &uid);
    // Removes both listeners and clears chat and marks; keeps the three ids.
    void stop();

    const std::optional<Chat> &chat() const { return m_chat; }
    const QMap<QString, QDateTime> &escribiendo() const { return m_escribiendo; }
    const QMap<QString, QDateTime> &escCampo() const { return m_escCampo; }
    const QMap<QString, QDateTime> &escSub() const { return m_escSub; }
    const QString &empresaId() const { return m_empresaId; }
    const QString &chatId() const { return m_chatId; }
    const QString &uid() const { return m_uid; }
    bool escuchando() const { return m_listener.active() || m_listenerEscribiendo.active(); }

    // Recomputes `escribiendo` with the current time.
    void juntarEscribiendo();
    // "Ana está escribiendo…" and friends, computed now; none when nobody else types.
    // Names: the directory's, else the chat's stored one, else "Alguien"; first word only.
    std::optional<QString> textoEscribiendo(const TaDirectorio &dir, const QMap<QString, QString> &nombres) const;
    std::optional<QString> textoEscribiendo(const DirectorioStore &dir, const QMap<QString, QString> &nombres) const;

    // What the listeners hand over (tests drive them without a server); a stale generation is
    // ignored. `chat` none: a missing document, which changes nothing.
    void aplicarChat(quint64 generacion, std::optional<Chat> chat, QMap<QString, QDateTime> campo);
    void aplicarSub(quint64 generacion, QMap<QString, QDateTime> sub);
    quint64 generacion() const { return m_generacion; }

signals:
    void cambio(); // chat or escribiendo changed

private:
    db::Database &m_db;
    const Reloj &m_reloj;
    std::optional<Chat> m_chat;
    db::ListenerRegistration m_listener;
    db::ListenerRegistration m_listenerEscribiendo;
    QMap<QString, QDateTime> m_escCampo;
    QMap<QString, QDateTime> m_escSub;
    QString m_empresaId;
    QString m_chatId;
    QString m_uid;
    QMap<QString, QDateTime> m_escribiendo;
    quint64 m_generacion = 0;
};
