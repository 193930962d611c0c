/*
 * Listens to one company's requests and to its document, and turns what arrives into fields
 * followed by `cambio`. start() resets the state and opens the listeners; aplicarIngresos() and
 * aplicarEmpresa() receive their data. The writing methods never edit the list or the switch here:
 * the result comes back through the listeners.
 */
#include "company/ingresos/IngresosStore.h"

#include "company/comun/EscuchasEmpresa.h"
#include "model/LectorCampos.h"
#include "permissions/TaNumeroRojo.h"
#include "platform/cliente/Database.h"

#include <QPointer>

#include <algorithm>

IngresosStore::IngresosStore(db::Database &db, QObject *parent) : TiendaEmpresa(db, parent) {}



void IngresosStore::revisarPermiso(bool conSolicitudes)
{
    // Compared before the flag is overwritten. With no company started yet only the flag is kept,
    // and empezar() passes it on later.
    if (conSolicitudes != m_conSolicitudes && !m_ultimaEmpresa.isEmpty())
        start(m_ultimaEmpresa, conSolicitudes);
    m_conSolicitudes = conSolicitudes;
}

void IngresosStore::start(const QString &empresaId, bool conSolicitudes)
{
    stop();
    m_conSolicitudes = conSolicitudes;
    // Only aplicarIngresos() ends the loading state, so without a requests listener it must not
    // begin.
    m_cargando = conSolicitudes;
    m_error.clear();
    m_codigo.clear();
    m_empresaLeida = false;
    m_ultimaEmpresa = empresaId;
    // Without the listener nothing would replace rows read under an earlier permission, so they go
    // now.
    if (!conSolicitudes && !m_solicitudes.isEmpty()) {
        m_solicitudes.clear();
        emit cambio();
    }
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    // Nobody else may read them: the listen would only ever bring "No tienes permiso".
    if (conSolicitudes)
        escucharConsulta(m_db.collection(escuchasEmpresa::ruta(empresaId, "/ingresos")),
                         [this](const std::vector<escuchasEmpresa::Doc> &docs, const QString &e) {
                             aplicarIngresos(escuchasEmpresa::mapear<IngresoEmpresa>(docs), e);
                         });
    escucharDocumento(m_db.document(escuchasEmpresa::ruta(empresaId)),
                      [this](const std::optional<db::Value> &d, const QString &) { aplicarEmpresa(d); });
}

void IngresosStore::aplicarIngresos(QList<IngresoEmpresa> lista, const QString &error)
{
    // Two requests without a time compare as equal and keep their order of arrival. Times none,
    // 10:00, 12:00 come out as 12:00, 10:00, none.
    std::stable_sort(lista.begin(), lista.end(), [](const IngresoEmpresa &a, const IngresoEmpresa &b) {
        if (!a.ts || !b.ts)
            return a.ts.has_value() && !b.ts.has_value();
        return *a.ts > *b.ts;
    });
    m_solicitudes = std::move(lista);
    m_cargando = false;
    // An empty error leaves the earlier one standing, since m_error also holds a failed resolver()
    // call that a list update must not wipe.
    if (!error.isEmpty())
        m_error = error;
    emit cambio();
}

void IngresosStore::aplicarEmpresa(const std::optional<db::Value> &datos)
{
    const db::Value *d = datos ? &*datos : nullptr;
    const bool requiere = d && LectorCampos::booleano(d->get(std::string_view("requiereAprobacion"))).value_or(false);
    const QString codigo = d ? LectorCampos::texto(d->get(std::string_view("codigoInvitacion"))).value_or(QString()) : QString();
    const bool leida = d != nullptr;
    // `leida` counts as a change too: a company with no code and no approval differs from the
    // starting values in that flag alone.
    if (requiere == m_requiereAprobacion && codigo == m_codigo && leida == m_empresaLeida)
        return;
    m_empresaLeida = leida;
    m_requiereAprobacion = requiere;
    m_codigo = codigo;
    emit cambio();
}

QList<IngresoEmpresa> IngresosStore::conEstado(QLatin1String estado) const
{
    QList<IngresoEmpresa> r;
    for (const IngresoEmpresa &i : m_solicitudes)
        if (i.estado == estado)
            r.append(i);
    return r;
}

// Takes its strings by value: the coroutine goes on after co_await, when the caller's own may be
// gone.
QCoro::Task<void> IngresosStore::resolver(QString empresaId, QString uid, bool aprobar, QString puestoId)
{
    if (m_procesando)
        co_return;
    m_procesando = true;
    m_error.clear();
    emit cambio();
    QJsonObject datos{{QStringLiteral("empresaId"), empresaId}, {QStringLiteral("uid"), uid}, {QStringLiteral("aprobar"), aprobar}};
    if (aprobar)
        datos.insert(QStringLiteral("puestoId"), puestoId);
    // The store may be destroyed during the wait; from then on no member may be touched.
    QPointer<IngresosStore> yo(this);
    const TaResultado<QJsonObject> r = co_await ajustesCallable(m_canal, QStringLiteral("resolverIngreso"), datos);
    if (!yo)
        co_return;
    if (const auto *f = std::get_if<TaFallo>(&r))
        m_error = f->descripcion();
    else
        TaNumeroRojo::compartida().ocultar(QStringLiteral("empresas/%1/ingresos/%2").arg(empresaId, uid));
    m_procesando = false;
    emit cambio();
}

void IngresosStore::volverAPermitir(const QString &empresaId, const QString &uid)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(uid))
        return;
    QPointer<IngresosStore> yo(this);
    // Success emits nothing here, because the requests listener brings the list without that row.
    m_db.document(escuchasEmpresa::ruta(empresaId, "/ingresos/") + uid.toStdString()).deleteDocument().then([yo](const db::Status &st) {
        if (yo && !st.ok()) {
            yo->m_error = escuchasEmpresa::textoError(st.error());
            emit yo->cambio();
        }
    });
}

void IngresosStore::fijarRequiereAprobacion(const QString &empresaId, bool requiere)
{
    if (escuchasEmpresa::idValido(empresaId))
        m_db.document(escuchasEmpresa::ruta(empresaId)).set(db::FieldInputs{{db::FieldPath::field("requiereAprobacion"), requiere}}, true);
}
