#pragma once
// The previews of linked messages ("tandelo://m/…" in a message's text) for the rows a conversation
// shows: for a link not yet known, two one-time reads, the chat and then the message, whose result
// goes into the shared preview cache; the row then changes. A readable result is read once per
// account and process; a chat that cannot be read is kept only until the next opening, which reads
// it again (its card keeps the no-access texts meanwhile). GUI thread only.
#include "chat/burbuja/TaRefMensaje.h"
#include "model/mensajes/Mensaje.h"

#include <QObject>
#include <QSet>

#include <functional>

namespace db {
class Database;
}

class PreviasEnlazadas : public QObject {
    Q_OBJECT
public:
    // `cache`: where the bubbles look previews up (none: nothing is read).
    PreviasEnlazadas(db::Database &db, std::function<TaCacheRefMensajes *()> cache, QObject *parent = nullptr);

    // A new opening for the account `cuenta`: answers of reads started before are dropped.
    void abrir(const QString &cuenta);
    // The message row `clave` is on screen: its link's preview is read unless known or asked.
    void mostrar(const QString &clave, const Mensaje &m);
    int lecturas() const { return m_lecturas; }   // chat reads started (tests count them)

    // What the card shows for a chat and message as read ("" fields for a missing message).
    static TaRefMensajeInfo info(const QString &chatTitulo, const std::optional<Mensaje> &m);

signals:
    void filaCambio(const QString &clave);

private:
    void leer(const TaRefMensaje &ref, const QString &clave);

    db::Database &m_db;
    std::function<TaCacheRefMensajes *()> m_cache;
    QString m_cuenta;
    quint64 m_generacion = 0;
    QSet<QString> m_pedidas;   // links asked for in this opening
    int m_lecturas = 0;
};
