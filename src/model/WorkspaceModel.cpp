/*
 * Loads a user's membership document and settles from it which spaces there are and which one is
 * active. cargar reads it, calls the cloud function for a personal space when a good read lists
 * none, reads again, then publishes the list and the choice. Fields change through poner, so
 * observers also see the states in between.
 */
#include "model/WorkspaceModel.h"

#include "model/TaMedicion.h"
#include "platform/base/Poner.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QPointer>

WorkspaceModel::WorkspaceModel(db::Database &db, TaLlamadaNube crear, QObject *parent)
    : QObject(parent), m_db(db), m_crear(std::move(crear))
{
}

template <class T>
void WorkspaceModel::poner(T &campo, const T &valor)
{
    if (taPoner(campo, valor))
        emit cambio();
}

void WorkspaceModel::setActivo(std::optional<Empresa> empresa)
{
    poner(m_activo, empresa);
}

// After the await it touches its own locals and no member, so it can finish with the model already
// gone; cargar checks for that.
QCoro::Task<std::variant<Membresia, QString>> WorkspaceModel::leerMembresia(QString uid)
{
    using R = std::variant<Membresia, QString>;
    const db::Result<db::DocumentSnapshot> r =
        co_await m_db.document("membresias/" + uid.toStdString()).get();
    if (!r.ok())
        co_return R(QString::fromStdString(r.error().message()));
    // A missing document reads as one with none of the fields.
    co_return R(Membresia::mapear(r->data()));
}

QCoro::Task<> WorkspaceModel::cargar(QString uid)
{
    // The model may be destroyed during any co_await below, so every resumption checks `yo` before
    // it touches a member.
    QPointer<WorkspaceModel> yo(this);
    if (uid.isEmpty()) {
        poner(m_cargando, false);
        co_return;
    }
    poner(m_cargando, true);
    poner(m_errorEspacio, std::optional<QString>());
    poner(m_noPudimosComprobar, false);
    poner(m_ultimaConexion, QString());

    // Closed on every way out, the model's destruction included.
    struct Cierre {
        TaMedicionIntervalo i;
        ~Cierre() { if (i.abierto()) i.fin(); }
    } medicion{TaMedicion::intervalo("membresia_servidor")};
    Membresia m;
    std::variant<Membresia, QString> leida = co_await leerMembresia(uid);
    if (!yo)
        co_return;
    if (const QString *error = std::get_if<QString>(&leida)) {
        poner(m_errorEspacio, std::optional<QString>(*error));
        poner(m_noPudimosComprobar, true);
    } else {
        m = std::get<Membresia>(leida);
        poner(m_ultimaConexion, m.ultimaConexion);
    }

    // After a failed read an empty list proves nothing, so creation needs a read that succeeded
    // and listed no space.
    if (m.empresas.isEmpty() && !m_noPudimosComprobar) {
        poner(m_provisionando, true);
        TaRespuestaNube creado;
        if (m_crear)
            creado = co_await m_crear(QStringLiteral("crearEspacioPersonal"), QJsonObject());
        else
            creado.error = QStringLiteral("No hay sesión iniciada.");
        if (!yo)
            co_return;
        if (!creado.ok())
            poner(m_errorEspacio, std::optional<QString>(creado.error));
        // Read again whatever the call said; a failed second read is dropped.
        leida = co_await leerMembresia(uid);
        if (!yo)
            co_return;
        if (const Membresia *otra = std::get_if<Membresia>(&leida)) {
            m = *otra;
            poner(m_ultimaConexion, m.ultimaConexion);
        }
        poner(m_provisionando, false);
    }

    poner(m_sinEspacioTrasIntentar, m.empresas.isEmpty());
    // A space found by the second read wipes the error left by a failed creation call.
    if (!m.empresas.isEmpty()) {
        poner(m_errorEspacio, std::optional<QString>());
        poner(m_noPudimosComprobar, false);
    }
    poner(m_empresas, m.empresas);

    // The active space stays while the list holds its id, then comes the one in `ultima`, then the
    // first. With A active, `ultima` B and a list of C, B, the choice is B.
    std::optional<Empresa> elegido;
    if (m_activo) {
        for (const Empresa &e : m.empresas)
            if (e.id == m_activo->id)
                elegido = m_activo;   // kept as it is, old name included
    }
    if (!elegido) {
        for (const Empresa &e : m.empresas) {
            if (e.id == m.ultima) {
                elegido = e;
                break;
            }
        }
    }
    if (!elegido && !m.empresas.isEmpty())
        elegido = m.empresas.first();
    // With no spaces this clears the active one. `cargando` falls last, when list and choice are
    // already in place.
    poner(m_activo, elegido);
    poner(m_cargando, false);
}
