#pragma once
// A chat as every chat list, sidebar row and conversation header works from
// it, read from empresas/{empresaId}/chats/{chatId}. The mapper is relative
// to the signed-in user (read mark, pin, mute, archive, pending buzz, the
// other member of a direct chat) and never fails: a missing or mistyped field
// takes its default.
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace db {
class Value;
}
struct TaDirectorio;

enum class TipoChat { directo, grupo, canal, espacio, nota };

// Every kind, in order, and its stored text.
const QList<TipoChat> &todosTiposChat();
QString textoDeTipoChat(TipoChat t);

// A kind of personal note.
struct NotaTipo {
    QString id;
    QString label;
    QString simbolo;   // symbol name for the icon map
    friend bool operator==(const NotaTipo &, const NotaTipo &) = default;
};

const QList<NotaTipo> &kNotaTipos();
// What a personal note's chat-list line says when something is added to it (the content stays
// out of the list).
inline const QString kResumenNota = QStringLiteral("Nota actualizada");
// The kind with that id; the "general" row for none or an unknown id.
const NotaTipo &notaTipoInfo(const std::optional<QString> &id);

// Who a group, channel or space chat has as its people, as its members line ("Grupo · 2
// integrantes") and its information panel ("Integrantes (2)" and the rows) both read them.
struct IntegrantesChat {
    QStringList uids;       // listed, in order (an uid the chat lists twice, twice)
    QSet<QString> deBaja;   // those listed given "Dar de baja": shown marked, never counted
    qsizetype cuenta = 0;   // the listed ones not given "Dar de baja"
    friend bool operator==(const IntegrantesChat &, const IntegrantesChat &) = default;
};

struct Chat {
    QString id;
    QString titulo;                     // a direct chat: the other member's name
    QString detalle;
    QString iniciales;
    qint64 colorArgb = 0xFF2E5BFF;      // 0xAARRGGBB as stored
    std::optional<QString> fotoUrl;     // never empty
    bool esDirecto = false;
    bool esGrupoFlag = false;           // the stored `esGrupo`, as read; decides nothing
    bool esCanal = false;
    bool esSolo = false;                // a personal note
    std::optional<QString> soloUid;
    std::optional<QString> notaTipo;
    std::optional<QString> espacioId;
    bool grupoDeEspacio = false;
    bool abierto = false;
    QStringList miembros;               // stored order
    QStringList admins;
    QMap<QString, QString> nombres;     // uid -> public name (never empty)
    std::optional<QString> otroUid;     // a direct chat's other member
    QString ultimoMensaje;
    QString ultimoAutorUid;
    std::optional<QDateTime> ultimoTs;
    std::optional<QDateTime> leidoMio;
    QMap<QString, QDateTime> leidos;    // uid -> read mark (every member's)
    QMap<QString, qint64> noLeidos;     // uid -> unread count
    bool fijado = false;
    bool silenciado = false;
    bool archivado = false;
    bool zumbidoPendiente = false;      // a buzz from someone else not seen yet
    QString creadorUid;
    QString solicitudDe;
    QString solicitudEstado;
    QString solicitudMotivo;
    QString miUid;
    // The last message is this client's write the service has not acknowledged yet (its time is
    // not stamped): it may not have reached anybody. Set by the store from the snapshot, never
    // stored.
    bool pendiente = false;

    friend bool operator==(const Chat &, const Chat &) = default;

    // `datos` is the chat document's field map; `uid` the signed-in user.
    static Chat mapear(const QString &id, const db::Value &datos, const QString &uid);

    TipoChat tipo() const;
    // The directory is optional: without one a direct chat shows its stored copy.
    QString tituloVisible(const TaDirectorio *dir = nullptr) const;
    bool sinNombre(const TaDirectorio *dir = nullptr) const;
    QString inicialesVisibles(const TaDirectorio *dir = nullptr) const;
    // The one rule of who the chat's people are. A channel outside a space is the whole company's
    // (anyone in it reads and writes there, open or not): the directory's members not given "Dar
    // de baja", the chat's listed ones first in its order, then the rest by name; never the uids its
    // list holds alone (one who left the company, one given "Dar de baja", who reads it no more),
    // which stand only until the directory has arrived. Any other chat: its `miembros` in their
    // order, those the directory holds as given "Dar de baja" still listed (an admin may take them
    // off) but not counted; an uid the directory does not hold counts.
    IntegrantesChat integrantes(const TaDirectorio *dir) const;
    // integrantes(dir).cuenta without the list and its order (a header says it at every change).
    qsizetype cuentaIntegrantes(const TaDirectorio *dir) const;
    // The chat shows as unread to the signed-in user: someone else's last message with no read mark
    // of hers (never read, or marked unread), or after her mark while her count holds something
    // (or the service never counted the chat for her).
    bool noLeido() const;
    // Every other member has read everything.
    bool todosLeyeron() const;
    // The user's support chat ("soporte_{uid}").
    bool esSoporte() const;
};

// A chat as the chat list holds it: the store's legs, its merged list, the list model's rows and
// whoever keeps the list (the thread sweep) share one record per version of a chat document (the
// list holds a thousand, and a chat is a large value). Read through `->` or as a `const Chat &`;
// a changed chat is a new record. Equal when the chats are (the same record at once).
class ChatCompartido {
public:
    ChatCompartido();
    ChatCompartido(Chat c) : m_d(std::make_shared<const Chat>(std::move(c))) {}

    const Chat &operator*() const { return *m_d; }
    const Chat *operator->() const { return m_d.get(); }
    operator const Chat &() const { return *m_d; }
    // Both share one record.
    bool mismo(const ChatCompartido &otro) const { return m_d == otro.m_d; }

    friend bool operator==(const ChatCompartido &a, const ChatCompartido &b)
    {
        return a.m_d == b.m_d || *a.m_d == *b.m_d;
    }

private:
    std::shared_ptr<const Chat> m_d;
};
Q_DECLARE_TYPEINFO(ChatCompartido, Q_RELOCATABLE_TYPE);

// The records of a chat list, copied out (for what works on plain values), and plain chats as
// records of their own.
QList<Chat> taChats(const QList<ChatCompartido> &lista);
QList<ChatCompartido> taCompartidos(const QList<Chat> &lista);

// The first character (a whole grapheme) of `s`, upper-cased; "" for "".
QString taPrimeraLetraMayuscula(const QString &s);
