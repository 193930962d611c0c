#pragma once
// The signed-in user's memberships, live: the companies of membresias/{uid}
// and the invitations of invitaciones/{uid}/pendientes, with the membership
// actions (join from a typed text, leave, accept or decline an invitation)
// through the cloud functions. Each screen that deals with memberships owns
// one (settings, the no-space screen, the link redemption) and starts and
// stops it. GUI thread only.
//
// Store pattern: start() stops any previous run; stop() removes both
// listeners and bumps the generation; snapshots are applied after their
// callback returns and dropped when their run is over; the destructor stops.
#include "gate/TaCallable.h"

#include "platform/cliente/ListenerRegistration.h"
#include "platform/base/Poner.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Database;
class Value;
}

// One company of the user. A personal space's id starts with "personal_".
struct TaWorkspace {
    QString id;
    QString nombre;
    bool personal() const { return id.startsWith(QStringLiteral("personal_")); }
    friend bool operator==(const TaWorkspace &, const TaWorkspace &) = default;
};

// One invitation waiting for an answer (id: the company's).
struct TaInvitacion {
    QString id;
    QString empresaNombre;
    QString empresaHandle;
    QString empresaFoto;
    QString deNombre;
    friend bool operator==(const TaInvitacion &, const TaInvitacion &) = default;

    // One invitation document (`docId` stands in for a missing company id).
    static TaInvitacion mapear(const QString &docId, const db::Value &datos);
};

// The user's join request as his own note of it says (`membresias/{uid}` `ingresoPendiente`):
// waiting for the company, or answered (the service writes the answer on the note). An approval
// counts only once the company is among his own (the list the service alone writes).
struct TaIngresoPendiente {
    enum class Estado { pendiente, aprobado, rechazado };
    QString empresaId;
    QString empresa;
    Estado estado = Estado::pendiente;
    friend bool operator==(const TaIngresoPendiente &, const TaIngresoPendiente &) = default;
    // "Solicitud enviada a Beta. Espera la aprobación.", "Beta aprobó tu solicitud: ya eres
    // parte de la empresa." or "Beta no aceptó tu solicitud para entrar."
    QString texto() const;
};

// What one membership document says to this store.
struct TaMembresiaLeida {
    QList<TaWorkspace> espacios;   // duplicates not yet removed
    QString ultima;                     // trimmed
    std::optional<TaIngresoPendiente> pendiente;
    static TaMembresiaLeida mapear(const db::Value &datos);
};

// The list without the later records whose id was already seen.
template <class T>
QList<T> ajustesUnicos(const QList<T> &lista)
{
    QList<T> r;
    QSet<QString> vistos;
    for (const T &x : lista)
        if (!vistos.contains(x.id)) {
            vistos.insert(x.id);
            r.append(x);
        }
    return r;
}

// A text split at "," into its trimmed, non-empty items.
QStringList ajustesParseLista(const QString &texto);

// The badge counters as the per-company counts read them.
struct TaContadores {
    struct Item {
        QString e;   // company id
        QString s;   // section ("invitacion"...)
    };
    bool listo = false;
    bool c1 = false;
    QList<Item> pendientes;   // visible pending items
    QList<Item> otros;        // visible other items
};
// Per-company counts of the unread items for `espacios`.
QHash<QString, int> ajustesNoLeidos(const QList<TaWorkspace> &espacios, const TaContadores &c);

class TaEspaciosStore : public QObject {
    Q_OBJECT
public:
    // The database and the canal's clients must outlive the store.
    TaEspaciosStore(db::Database &db, TaCanal canal, QObject *parent = nullptr);
    ~TaEspaciosStore() override;

    void start(const QString &uid);   // always restarts, even for the same user
    // Who the store's calls go through (the join sheet's company search uses it too).
    const TaCanal &canal() const { return m_canal; }
    void stop();
    void reintentar();                // start(uid) again when there is one

    const QList<TaWorkspace> &espacios() const { return m_espacios; }
    const QList<TaInvitacion> &invitaciones() const { return m_invitaciones; }
    bool cargando() const { return m_cargando; }
    bool invitacionesCargando() const { return m_invitacionesCargando; }
    bool trabajando() const { return m_trabajando > 0; }
    const std::optional<QString> &enCurso() const { return m_enCurso; }
    const std::optional<QString> &aviso() const { return m_aviso; }
    // The notice tells of a "no" (the company did not take his join request): not shown as a success.
    bool avisoNegativo() const
    {
        return m_aviso && m_ingresoPendiente && m_ingresoPendiente->estado == TaIngresoPendiente::Estado::rechazado &&
               *m_aviso == m_ingresoPendiente->texto();
    }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }
    const std::optional<QString> &ultimoIngresoId() const { return m_ultimoIngresoId; }
    const std::optional<QString> &errorCarga() const { return m_errorCarga; }
    const std::optional<TaIngresoPendiente> &ingresoPendiente() const { return m_ingresoPendiente; }
    const QString &uid() const { return m_uid; }
    bool corriendo() const { return m_corriendo; }
    bool contadoresActivos() const { return m_contadoresActivos; }
    void setContadoresActivos(bool v) { m_contadoresActivos = v; }
    void limpiarErrorMsg() { poner(m_errorMsg, std::optional<QString>()); }
    void limpiarAviso() { poner(m_aviso, std::optional<QString>()); }
    // A screen's own wording of an outcome, in place of the store's.
    void fijarAviso(const QString &texto) { poner(m_aviso, std::optional<QString>(texto)); }

    // Companies that are not personal spaces.
    int empresasReales() const;
    // Per-company unread counts; empty until the counters are loaded.
    QHash<QString, int> noLeidos(const TaContadores &contadores) const
    {
        return ajustesNoLeidos(m_espacios, contadores);
    }

    // Told of every membership snapshot, after it has been published.
    std::function<void(const QList<TaWorkspace> &)> alCambiarEspacios;
    std::function<void(const QList<TaWorkspace> &, const QString &ultima)> alCambiarMembresia;
    // Hides an answered invitation's badge item (route of its document). The
    // app sets it to the shared counters; none does nothing.
    std::function<void(const QString &ruta)> ocultarPendiente;

    QCoro::Task<> responder(TaInvitacion inv, bool aceptar);
    QCoro::Task<> salir(TaWorkspace ws);
    // Joins from what the user typed or pasted (a join link, an @handle, a code).
    QCoro::Task<> unirse(QString texto);
    QCoro::Task<> marcarPendiente(QString empresaId, QString empresa);
    // Drops the note of an answered request once he has read the answer (or entered).
    QCoro::Task<> olvidarIngreso();

signals:
    void cambio();

private:
    template <class T>
    void poner(T &campo, const T &valor)
    {
        if (taPoner(campo, valor))
            emit cambio();
    }
    void aplicarMembresia(quint64 gen, TaMembresiaLeida leida, std::optional<QString> error);
    void aplicarInvitaciones(quint64 gen, QList<TaInvitacion> lista, std::optional<QString> error);
    void empezarTrabajo();
    void terminarTrabajo();

    db::Database &m_db;
    TaCanal m_canal;
    db::ListenerRegistration m_memListener;
    db::ListenerRegistration m_invListener;
    quint64 m_generacion = 0;

    QList<TaWorkspace> m_espacios;
    QList<TaInvitacion> m_invitaciones;
    bool m_cargando = true;
    bool m_invitacionesCargando = true;
    int m_trabajando = 0;   // actions running
    std::optional<QString> m_enCurso;
    std::optional<QString> m_aviso;
    std::optional<QString> m_errorMsg;
    std::optional<QString> m_ultimoIngresoId;
    std::optional<QString> m_errorCarga;
    std::optional<TaIngresoPendiente> m_ingresoPendiente;
    QString m_uid;
    bool m_corriendo = false;
    bool m_contadoresActivos = false;
};
