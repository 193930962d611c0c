/*
 * Turns three live company documents into the gate's state. Starting a run checks the ids, stops
 * the previous run, records whom to follow and attaches one listener per document. Each listener
 * copies the fields it gets and queues them to the matching apply method. That method drops them
 * when their generation is no longer current; otherwise it stores what changed and then emits. The
 * colour and the workdays are handed to holders shared with the rest of the process.
 */
#include "permissions/TaAutorizacion.h"

#include "gate/TaJornada.h"
#include "model/LectorCampos.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QCoreApplication>

#include <memory>

namespace {

bool idUsable(const QString &id) { return !id.isEmpty() && db::Path::isValidId(id.toStdString()); }

// A stored colour value as the theme's reader takes it.
QVariant comoVariante(const db::Value *v)
{
    // An absent field and a value of any type not handled below both give an invalid QVariant, so
    // they reach the colour reader alike.
    if (!v)
        return {};
    if (v->isString())
        return LectorCampos::qtexto(v->stringValue());
    if (v->isInteger())
        return QVariant::fromValue<qint64>(*LectorCampos::entero(v));
    if (v->isDouble())
        return v->doubleValue();
    return {};
}

} // namespace

std::optional<quint32> colorDeEmpresa(const db::Value &empresa)
{
    const db::Value *color = empresa.get(std::string_view("colorPrimario"));
    if (!color)
        color = empresa.get(std::string_view("color"));
    return taColorEmpresaArgb(comoVariante(color));
}

TaAutorizacion &TaAutorizacion::compartida()
{
    // The application object owns the gate. The QPointer turns null when that object deletes it,
    // so a later call creates a new gate instead of returning a dangling reference.
    static QPointer<TaAutorizacion> instancia;
    if (!instancia)
        instancia = new TaAutorizacion(QCoreApplication::instance());
    return *instancia;
}

TaAutorizacion::TaAutorizacion(QObject *parent)
    : QObject(parent)
{
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this,
            &TaAutorizacion::colorMarcaCambio);
}

TaAutorizacion::~TaAutorizacion()
{
    // Unlike detener, this emits nothing and leaves the shared colour and workday as they are.
    ++m_generacion;
    m_lPermisos.remove();
    m_lEmpresa.remove();
    m_lPerfil.remove();
}

std::optional<quint32> TaAutorizacion::colorMarca() const
{
    return TaMarcaEmpresa::compartida().colorMarca();
}

std::optional<QString> TaAutorizacion::rutaPermisos(const QString &empresaId)
{
    if (!idUsable(empresaId))
        return std::nullopt;
    return QStringLiteral("empresas/") + empresaId + QStringLiteral("/config/permisos");
}

std::optional<QString> TaAutorizacion::rutaMiembro(const QString &empresaId, const QString &uid)
{
    if (!idUsable(empresaId) || !idUsable(uid))
        return std::nullopt;
    return QStringLiteral("empresas/") + empresaId + QStringLiteral("/usuarios/") + uid;
}

std::optional<QString> TaAutorizacion::rutaEmpresa(const QString &empresaId)
{
    if (!idUsable(empresaId))
        return std::nullopt;
    return QStringLiteral("empresas/") + empresaId;
}

void TaAutorizacion::iniciar(db::Database &db, const QString &empresaId, const QString &miUid)
{
    const auto permisos = rutaPermisos(empresaId);
    const auto miembro = rutaMiembro(empresaId, miUid);
    const auto empresa = rutaEmpresa(empresaId);
    if (!permisos || !miembro || !empresa) {
        // Only a malformed id is logged; an empty one returns silently.
        if (!empresaId.isEmpty() && !miUid.isEmpty())
            qCWarning(lcPermissions) << "permisos: ids no válidos; la puerta sigue como estaba";
        return;
    }
    // m_db becomes null when its database is destroyed, so the same ids on a new database do start
    // a new run.
    if (empresaId == m_empresaId && miUid == m_reglas.miUid && m_db == &db)
        return;
    // Must come before escuchar, which captures the generation this raises. It also empties the
    // followed ids, so going from company A to B emits seguimientoCambio twice: once for nobody,
    // once for B.
    detener();
    m_db = &db;
    fijarSeguimiento(empresaId, miUid);
    m_lPermisos = escuchar(db, *permisos, Doc::permisos);
    m_lPerfil = escuchar(db, *miembro, Doc::perfil);
    m_lEmpresa = escuchar(db, *empresa, Doc::empresa);
    qCDebug(lcPermissions) << "puerta: sigue a" << empresaId;
}

db::ListenerRegistration TaAutorizacion::escuchar(db::Database &db, const QString &ruta, Doc cual)
{
    QPointer<TaAutorizacion> yo(this);
    // Fixed when the listener is attached. The first iniciar raises the generation from 0 to 1 and
    // its three listeners carry 1; a later detener makes it 2, and a delivery still queued with 1
    // is ignored.
    const quint64 gen = m_generacion;
    return db.document(ruta.toStdString())
        .addSnapshotListener([yo, gen, cual](const db::Result<db::DocumentSnapshot> &r) {
            if (!yo)
                return;
            // No snapshot (an error) counts as a missing document.
            std::shared_ptr<const db::Value> datos;
            // The snapshot is only borrowed during the callback, so the queued call keeps its own
            // shared copy of the fields alive.
            if (r.ok() && r->exists())
                datos = std::make_shared<const db::Value>(r->data());
            else if (!r.ok())
                qCDebug(lcPermissions) << "puerta:" << QString::fromStdString(r.error().message());
            // After the callback returns: what it sets off may remove this listener.
            QMetaObject::invokeMethod(
                yo,
                [yo, gen, cual, datos] {
                    if (!yo)
                        return;
                    switch (cual) {
                    case Doc::permisos:
                        yo->aplicarPermisos(gen, datos.get());
                        break;
                    case Doc::perfil:
                        yo->aplicarPerfil(gen, datos.get());
                        break;
                    case Doc::empresa:
                        yo->aplicarEmpresa(gen, datos.get());
                        break;
                    }
                },
                Qt::QueuedConnection);
        });
}

void TaAutorizacion::detener()
{
    ++m_generacion;
    m_lPermisos.remove();
    m_lEmpresa.remove();
    m_lPerfil.remove();
    m_db = nullptr;
    fijarSeguimiento({}, {});
    // Clearing the arrival flags makes a loaded gate unloaded. That alone must reach the views,
    // even when configuration, role and position already hold their defaults.
    bool cambiado = cargado();
    m_llegoPermisos = m_llegoPerfil = false;
    if (m_reglas.config != TaConfigPermisos{}) {
        m_reglas.config = {};
        emit configCambio();
        cambiado = true;
    }
    if (m_reglas.esAdmin) {
        m_reglas.esAdmin = false;
        emit esAdminCambio();
        cambiado = true;
    }
    if (!m_reglas.miPuestoId.isEmpty()) {
        m_reglas.miPuestoId.clear();
        emit miPuestoIdCambio();
        cambiado = true;
    }
    if (cambiado)
        emit cambio();
    TaMarcaEmpresa::compartida().setColorMarca(std::nullopt);
    TaJornadaActual::aplicar(std::nullopt);
}

void TaAutorizacion::fijarSeguimiento(const QString &empresaId, const QString &uid)
{
    if (empresaId == m_empresaId && uid == m_reglas.miUid)
        return;
    m_empresaId = empresaId;
    m_reglas.miUid = uid;
    emit seguimientoCambio();
    emit cambio();
}

void TaAutorizacion::aplicarPermisos(quint64 generacion, const db::Value *datos)
{
    if (generacion != m_generacion)
        return;
    // If the profile came first and this configuration equals the one held, no field changes but
    // cargado() goes from false to true, so cambio is still due.
    const bool antes = cargado();
    m_llegoPermisos = true;
    TaConfigPermisos nueva = TaConfigPermisos::desde(datos);
    if (nueva == m_reglas.config) {
        if (cargado() != antes)
            emit cambio();
        return;
    }
    m_reglas.config = std::move(nueva);
    emit configCambio();
    emit cambio();
}

void TaAutorizacion::aplicarPerfil(quint64 generacion, const db::Value *datos)
{
    if (generacion != m_generacion)
        return;
    // A named local, because campos may refer to it until the end of the method. With no document
    // the role falls back to "member", so a failed read also takes administrator rights away.
    const db::Value vacio{db::MapEntries{}};
    const db::Value &campos = datos && datos->isMap() ? *datos : vacio;
    const bool admin = LectorCampos::texto(campos.get(std::string_view("rol"))).value_or(QStringLiteral("member"))
                       == QLatin1String("admin");
    const QString puesto = LectorCampos::texto(campos.get(std::string_view("puestoId"))).value_or(QString());
    // Worked out before the flag is set: true only when this first profile completes the pair that
    // cargado() waits for.
    bool cambiado = !m_llegoPerfil && m_llegoPermisos;
    m_llegoPerfil = true;
    if (admin != m_reglas.esAdmin) {
        m_reglas.esAdmin = admin;
        emit esAdminCambio();
        cambiado = true;
    }
    if (puesto != m_reglas.miPuestoId) {
        m_reglas.miPuestoId = puesto;
        emit miPuestoIdCambio();
        cambiado = true;
    }
    if (cambiado)
        emit cambio();
    // Runs on every current delivery, even when role and position stay the same, since the workday
    // may be what changed.
    TaJornadaActual::aplicar(TaJornadaPersona::deFicha(campos));
}

// No arrival flag is kept for this document, so cargado() can be true before the colour and
// schedule are in.
void TaAutorizacion::aplicarEmpresa(quint64 generacion, const db::Value *datos)
{
    if (generacion != m_generacion)
        return;
    const db::Value vacio{db::MapEntries{}};
    const db::Value &campos = datos && datos->isMap() ? *datos : vacio;
    TaMarcaEmpresa::compartida().setColorMarca(colorDeEmpresa(campos));
    TaJornadaActual::fijarJornada(TaJornadaEmpresa::desde(campos.get(std::string_view("horario"))));
}
