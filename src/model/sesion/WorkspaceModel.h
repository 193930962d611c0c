#pragma once
// The companies ("espacios") the signed-in user belongs to and the active one,
// read per load from membresias/{uid}. When that document lists no company
// the server is asked to create the personal space and it is read again. Once
// loaded, the document is followed: a company it no longer names (the member
// given "Dar de baja" or taken out by an administrator, or gone from another
// device) leaves the list, and an active one gives way at once to the company
// the document names last (`ultima`), or its first; with none left the load
// runs again (the personal space), and the loss is told all the same. The
// main window owns one and loads it for the signed-in user. GUI thread only.
#include "model/sesion/Empresa.h"
#include "model/TaNube.h"
#include "platform/cliente/ListenerRegistration.h"
#include "platform/db/Timestamp.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>

#include <optional>

namespace db {
class Database;
}

class WorkspaceModel : public QObject {
    Q_OBJECT
public:
    // `crear`: how the personal space is asked for (the app passes the gate's
    // cloud-function client). The database must outlive the model.
    WorkspaceModel(db::Database &db, TaLlamadaNube crear, QObject *parent = nullptr);

    const QList<Empresa> &empresas() const { return m_empresas; }
    const std::optional<Empresa> &activo() const { return m_activo; }
    bool cargando() const { return m_cargando; }
    bool provisionando() const { return m_provisionando; }
    bool sinEspacioTrasIntentar() const { return m_sinEspacioTrasIntentar; }
    const std::optional<QString> &errorEspacio() const { return m_errorEspacio; }
    bool noPudimosComprobar() const { return m_noPudimosComprobar; }
    const QString &ultimaConexion() const { return m_ultimaConexion; }

    // Chosen from outside too (the window's picker, a link to another company).
    void setActivo(std::optional<Empresa> empresa);

    // The user leaves `empresaId` himself from this app ("Salir de"): its going from the list
    // is no news (no `empresaPerdida`); `pide` false: the leave failed. For every model of the
    // process.
    static void salidaPropia(const QString &empresaId, bool pide = true);

    // Loads the companies of `uid` and sets every field. Never fails: a failure
    // becomes errorEspacio / noPudimosComprobar. An empty uid (nobody signed in)
    // only ends the loading state.
    QCoro::Task<> cargar(QString uid);

signals:
    // Some field changed.
    void cambio();
    // The active company left the followed list without the user leaving it here (given "Dar de
    // baja", or left from another device); `ahora` is the one active in its place.
    void empresaPerdida(const Empresa &antes, const std::optional<Empresa> &ahora);

private:
    QCoro::Task<std::variant<Membresia, QString>> leerMembresia(QString uid);
    // Follows membresias/{uid} after a load (nothing for an empty uid).
    void seguir(const QString &uid);
    // What the service says the document holds now, after a load; `version`: its update time.
    void alCambiarMembresia(const QString &uid, const Membresia &m, const db::Timestamp &version);
    // The load run again when the followed document lists no company any more; the active one
    // lost so is told (`empresaPerdida`) as when another company is left.
    QCoro::Task<> cargarTrasPerderlas(QString uid);
    // The active company among `m`'s: the one active now while listed, else `ultima`, else the first.
    std::optional<Empresa> activoEntre(const Membresia &m) const;
    template <class T>
    void poner(T &campo, const T &valor);
    static QSet<QString> &salidasPropias();

    db::Database &m_db;
    TaLlamadaNube m_crear;
    QList<Empresa> m_empresas;
    std::optional<Empresa> m_activo;
    bool m_cargando = true;
    bool m_provisionando = false;
    bool m_sinEspacioTrasIntentar = false;
    std::optional<QString> m_errorEspacio;
    bool m_noPudimosComprobar = false;
    QString m_ultimaConexion;
    QString m_uidSeguido;
    db::ListenerRegistration m_escucha;
    // The update time of the document the last read found (zero: none, or none known). A delivery
    // of the listener older than it (taken in while a load was in flight, handled after) is not
    // what the document holds any more.
    db::Timestamp m_versionLeida;
};
