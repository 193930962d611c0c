#include "model/sesion/WorkspaceModel.h"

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

QCoro::Task<std::variant<Membresia, QString>> WorkspaceModel::leerMembresia(QString uid)
{
    using R = std::variant<Membresia, QString>;
    const db::Result<db::DocumentSnapshot> r =
        co_await m_db.document("membresias/" + uid.toStdString()).get();
    if (!r.ok())
        co_return R(QString::fromStdString(r.error().message()));
    m_versionLeida = r->exists() ? r->document()->updateTime() : db::Timestamp{};
    // A missing document reads as one with none of the fields.
    co_return R(Membresia::mapear(r->data()));
}

void WorkspaceModel::seguir(const QString &uid)
{
    if (uid == m_uidSeguido && (uid.isEmpty() || m_escucha.active()))
        return;
    m_escucha.remove();
    m_uidSeguido = uid;
    if (uid.isEmpty())
        return;
    QPointer<WorkspaceModel> yo(this);
    m_escucha = m_db.document("membresias/" + uid.toStdString()).addSnapshotListener(
        [yo, uid](const db::Result<db::DocumentSnapshot> &r) {
            // Only what the service confirms: a copy from the disk may predate the load.
            if (!yo || !r.ok() || r->metadata().isFromCache || r->metadata().hasPendingWrites)
                return;
            const Membresia m = Membresia::mapear(r->data());
            const db::Timestamp version = r->exists() ? r->document()->updateTime() : db::Timestamp{};
            // Handled after the callback returns: a load started from it replaces this listener.
            QMetaObject::invokeMethod(
                yo, [yo, uid, m, version] {
                    if (yo && yo->m_uidSeguido == uid)
                        yo->alCambiarMembresia(uid, m, version);
                },
                Qt::QueuedConnection);
        });
}

void WorkspaceModel::alCambiarMembresia(const QString &uid, const Membresia &m, const db::Timestamp &version)
{
    if (m_cargando)
        return;   // the load in flight reads the document itself
    // Delivered while a load was in flight and handled after it: the load read a later one.
    if (version.seconds != 0 && m_versionLeida.seconds != 0 && version < m_versionLeida)
        return;
    if (m.empresas.isEmpty()) {
        if (!m_empresas.isEmpty())
            cargarTrasPerderlas(uid);
        return;
    }
    poner(m_empresas, m.empresas);
    if (!m_activo)
        return;
    const std::optional<Empresa> elegido = activoEntre(m);
    const Empresa antes = *m_activo;
    const bool perdida = !elegido || elegido->id != antes.id;
    if (perdida)
        qCInfo(lcModel) << "La empresa activa ya no está en tu lista; se abre" << (elegido ? elegido->id : QString());
    poner(m_activo, elegido);
    if (perdida && !salidasPropias().remove(antes.id))
        emit empresaPerdida(antes, elegido);
}

QCoro::Task<> WorkspaceModel::cargarTrasPerderlas(QString uid)
{
    // His only company gone (given "Dar de baja" there with no personal space yet): the load asks
    // for the personal space, as a first load does, and the loss is told as with another company
    // left, once the load knows where he is now.
    const std::optional<Empresa> antes = m_activo;
    QPointer<WorkspaceModel> yo(this);
    co_await cargar(uid);
    if (!yo || !antes || (m_activo && m_activo->id == antes->id))
        co_return;
    qCInfo(lcModel) << "La empresa activa ya no está en tu lista; se abre" << (m_activo ? m_activo->id : QString());
    if (!salidasPropias().remove(antes->id))
        emit empresaPerdida(*antes, m_activo);
}

QSet<QString> &WorkspaceModel::salidasPropias()
{
    static QSet<QString> s;
    return s;
}

void WorkspaceModel::salidaPropia(const QString &empresaId, bool pide)
{
    if (!pide)
        salidasPropias().remove(empresaId);
    else if (!empresaId.isEmpty())
        salidasPropias().insert(empresaId);
}

std::optional<Empresa> WorkspaceModel::activoEntre(const Membresia &m) const
{
    if (m_activo)
        for (const Empresa &e : m.empresas)
            if (e.id == m_activo->id)
                return m_activo;   // kept as it is, old name included
    for (const Empresa &e : m.empresas)
        if (e.id == m.ultima)
            return e;
    if (!m.empresas.isEmpty())
        return m.empresas.first();
    return std::nullopt;
}

QCoro::Task<> WorkspaceModel::cargar(QString uid)
{
    QPointer<WorkspaceModel> yo(this);
    if (uid.isEmpty()) {
        seguir(QString());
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
    if (!m.empresas.isEmpty()) {
        poner(m_errorEspacio, std::optional<QString>());
        poner(m_noPudimosComprobar, false);
    }
    poner(m_empresas, m.empresas);

    poner(m_activo, activoEntre(m));
    poner(m_cargando, false);
    seguir(uid);
}
