#pragma once
// The feed writing into the company's chats: the chats a post can be shared into (live, sorted
// by title), and direct messages to a colleague (the mood view's among them). Sharing itself is
// FeedStore::compartir. GUI thread only.
#include "platform/cliente/ListenerRegistration.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace db {
class Database;
class Value;
}
class FeedMiembrosStore;

struct FeedChatDestino {
    QString id;
    QString titulo;    // may be empty for a direct chat
    QString seccion;   // "Directos", "Canales", "Grupos de espacio", "Grupos"
    QString simbolo;   // TaIconos name
    QString otroUid;   // direct chats only
    friend bool operator==(const FeedChatDestino &, const FeedChatDestino &) = default;
    // The directory's name for a direct chat's other member, else the title, else "Chat".
    QString tituloVisible(const FeedMiembrosStore &dir) const;
};

// A chat as a share destination; none for chats not offered (notes, chats inside a space, the
// channels the user does not run).
std::optional<FeedChatDestino> feedDestinoDe(const QString &id, const db::Value &datos, const QString &miUid,
                                             bool soyAdmin);
// Stable, by title in the user's locale ignoring case.
void feedOrdenarDestinos(QList<FeedChatDestino> &l);

class FeedChatsStore : public QObject {
    Q_OBJECT
public:
    explicit FeedChatsStore(db::Database &db, QObject *parent = nullptr);
    ~FeedChatsStore() override;

    void start(const QString &empresaId, const QString &miUid, bool soyAdmin);
    // Removes the listener: no delivery reaches the store after it. The list, the loading state
    // and the error stay as they were.
    void stop();
    bool escuchando() const { return m_listener.active(); }

    const QList<FeedChatDestino> &chats() const { return m_chats; }
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &error() const { return m_error; }

signals:
    void cambio();

private:
    db::Database &m_db;
    db::ListenerRegistration m_listener;
    quint64 m_generacion = 0;
    QList<FeedChatDestino> m_chats;
    bool m_cargando = true;
    std::optional<QString> m_error;
};

// What became of a direct message: written, or why not in a sentence for the user (the other's
// privacy, the service's refusal, a failed write); never empty when not sent.
struct FeedEnvioDm {
    bool enviado = false;
    QString motivo;
    explicit operator bool() const { return enviado; }
};

// A text message in the direct chat with `paraUid` (opened or created as the other's privacy
// allows), with `extra` fields over the message's own. Sent once the service took the message.
QCoro::Task<FeedEnvioDm> feedEnviarDm(db::Database &db, QString empresaId, QString miUid, QString miNombre, QString paraUid,
                                      QString paraNombre, QString texto, QVariantMap extra = {});
// The text of a shared post: up to 140 graphemes whole, else the first 140 trimmed and "…".
QString feedTextoCompartido(const QString &contenido);
