#pragma once
// What the chat list previews of each chat when its last message is one the viewer's conversation
// hides (a person she blocked wrote it). The preview fields of a chat document (`ultimoMensaje`,
// `ultimoAutorUid`, `ultimoTs`) are the same for every member; her blocks are her own, so her app
// puts the newest message she does not hide in their place, and the row takes its place in the
// list by that message's time: a blocked colleague writing in a group neither shows in its row nor
// lifts it. That message is looked for among the chat's newest kBuscadas, read once for each last
// message of the chat (asynchronously); meanwhile the row shows the last visible preview it knew of
// the chat (a record it saw, or an earlier look), else no text at the hidden message's time. None
// among them: no text and no time. GUI thread, as the stores.
#include "model/chats/Chat.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

namespace db {
class Database;
}
class BloqueosStore;

class PreviasVisibles : public QObject {
    Q_OBJECT
public:
    static constexpr int kBuscadas = 50;

    PreviasVisibles(db::Database &db, QObject *parent = nullptr);

    // The viewer's blocks (none: nothing is hidden); a change of them re-reads what they touch.
    void fijarBloqueos(BloqueosStore *bloqueos);

    // The chat as its row shows it: `chat` itself unless its last message is hidden from the
    // viewer; then a copy with the newest visible message's preview (a look for it started when
    // not known yet). `empresaId`: the company the chat list is of.
    ChatCompartido vista(const ChatCompartido &chat, const QString &empresaId);
    // How many looks for a visible message were started (tests: each last message once).
    int busquedas() const { return m_busquedas; }

signals:
    // The rows of chats `ids` show something else now.
    void cambio(const QSet<QString> &ids);
    // Every row may (the blocks changed).
    void todasCambiaron();

private:
    struct Previa {
        QString texto;
        QString autorUid;
        std::optional<QDateTime> ts;
        bool operator==(const Previa &) const = default;
    };
    // What a chat's record says its last message is.
    static Previa previaDe(const Chat &c);
    bool oculta(const QString &autorUid, const QString &miUid) const;
    static ChatCompartido con(const ChatCompartido &chat, const std::optional<Previa> &p);
    void buscar(const QString &empresaId, const QString &chatId, const QString &miUid, const Previa &clave);
    void avisar(const QString &chatId);

    db::Database &m_db;
    QPointer<BloqueosStore> m_bloqueos;
    // Per chat: the record's last message a look answered for, and its answer (none visible:
    // nullopt), and the last visible preview seen.
    struct Estado {
        std::optional<Previa> buscadaPara;
        bool respondida = false;
        std::optional<Previa> respuesta;
        std::optional<Previa> ultimaVisible;
    };
    QHash<QString, Estado> m_chats;
    QString m_empresa;
    quint64 m_generacion = 0;
    int m_busquedas = 0;
    QSet<QString> m_porAvisar;
    bool m_avisoPendiente = false;
};
