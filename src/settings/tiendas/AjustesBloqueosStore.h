#pragma once
// The people the signed-in user blocked, as the settings area lists them: bloqueos/{uid}/personas
// live, newest block first, each with its name in public form ("Sin nombre" when it has none),
// and unblocking one at a time. The settings model owns one and starts it for the user; the main
// window stops it when it lets the settings area go. GUI thread only.
//
// Store pattern: start() stops first; every snapshot and answer carries the run it was made in
// and is dropped once the store moved on; the destructor stops. `personas` changes only to a
// different list, and each change raises `version` by one.
#include "gate/TaEspaciosStore.h"   // ajustesUnicos

#include "platform/cliente/ListenerRegistration.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace db {
class Database;
}

struct AjustesBloqueado {
    QString id;       // the blocked person's uid
    QString nombre;   // public form, or "Sin nombre"
    std::optional<QDateTime> ts;
    friend bool operator==(const AjustesBloqueado &, const AjustesBloqueado &) = default;
};

class AjustesBloqueosStore : public QObject {
    Q_OBJECT
public:
    explicit AjustesBloqueosStore(db::Database &db, QObject *parent = nullptr);
    ~AjustesBloqueosStore() override;

    void start(const QString &uid);
    void stop();
    void reintentar();   // start(uid) again; nothing before any start
    // Takes the person off the list at once and deletes the document; a failure puts the list
    // back (unless a newer snapshot already did) and shows the error. An empty uid, or no user,
    // unblocks nobody.
    void desbloquear(const AjustesBloqueado &p);

    const QList<AjustesBloqueado> &personas() const { return m_personas; }
    int version() const { return m_version; }
    bool cargando() const { return m_cargando; }
    bool corriendo() const { return m_corriendo; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }
    void limpiarErrorMsg() { ponerError(std::nullopt); }

signals:
    void cambio();

private:
    void aplicar(QList<AjustesBloqueado> lista);
    void ponerError(std::optional<QString> e);

    db::Database &m_db;
    QList<AjustesBloqueado> m_personas;
    int m_version = 0;
    bool m_cargando = true;
    bool m_corriendo = false;
    std::optional<QString> m_errorMsg;
    db::ListenerRegistration m_listener;
    QString m_uid;
    quint64 m_generacion = 0;
};
