#pragma once
// The folders of one chat (empresas/{e}/chats/{c}/carpetas), into which its files and media are
// sorted: live, sorted by name (localized, ignoring case), and created and renamed here. The
// conversation view keeps one per open conversation and stops it when the conversation closes.
// GUI thread only. A refused creation is told in `aviso`; the next snapshot corrects the list; a listener
// error empties it. A snapshot that arrives after stop() or another start() does nothing.
#include "platform/cliente/ListenerRegistration.h"
#include "platform/cliente/References.h"

#include <QList>
#include <QObject>

#include <optional>

namespace db {
class Database;
}

struct CarpetaChat {
    QString id;
    QString nombre; // "Carpeta" when the document has no text "nombre"
    QString creadorUid; // who made it: he (or an administrator) renames and deletes it
    friend bool operator==(const CarpetaChat &, const CarpetaChat &) = default;

    static CarpetaChat mapear(const QString &id, const db::Value &datos);
    // Sorted by name, localized and ignoring case; equal names keep their order.
    static void ordenar(QList<CarpetaChat> &carpetas);
};

class CarpetasStore : public QObject {
    Q_OBJECT
public:
    explicit CarpetasStore(db::Database &db, QObject *parent = nullptr);

    // Stops first; `cargando` until the first snapshot. Empty ids: nothing to listen to, not cargando.
    void start(const QString &empresaId, const QString &chatId);
    // Removes the listener, empties the list and forgets the collection; `cargando` stays.
    void stop();

    const QList<CarpetaChat> &carpetas() const { return m_carpetas; }
    bool cargando() const { return m_cargando; }
    // The chat's "carpetas" collection (the folder sheet deletes through it); none when stopped.
    const std::optional<db::CollectionReference> &col() const { return m_col; }

    // What the service takes: each member at most kPorPersona folders of his own in a chat, a chat
    // at most kPorChat.
    static constexpr int kPorPersona = 50;
    static constexpr int kPorChat = 200;
    static const QString kAvisoPorPersona;   // "Ya tienes 50 carpetas en este chat, el máximo. …"
    static const QString kAvisoPorChat;      // "Este chat ya tiene 200 carpetas, el máximo. …"
    static const QString kAvisoFallo;        // "No se pudo crear la carpeta. Reintenta."

    // Names are trimmed; an empty one, or no collection, does nothing. At a bound it writes
    // nothing, sets `aviso` and answers false; a write the service refuses sets `aviso` too. A
    // folder created clears it.
    bool crear(const QString &nombre, const QString &uid);
    // Why the last folder was not created; empty when it was.
    const QString &aviso() const { return m_aviso; }
    void renombrar(const QString &id, const QString &nombre);

signals:
    void cambio(); // carpetas or cargando changed

private:
    void publicar(QList<CarpetaChat> l);
    void ponerAviso(const QString &aviso);

    db::Database &m_db;
    QList<CarpetaChat> m_carpetas;
    bool m_cargando = false;
    QString m_aviso;
    db::ListenerRegistration m_listener;
    std::optional<db::CollectionReference> m_col;
    quint64 m_generacion = 0;
};
