#pragma once
// The open company's join requests (empresas/{e}/ingresos), live, with its approval switch and
// invitation code from the company document; approving and rejecting go through the function
// "resolverIngreso", lifting a rejection deletes the request. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/TiendaEmpresa.h"
#include "gate/TaCallable.h"

#include <QCoroTask>

class IngresosStore : public TiendaEmpresa {
    Q_OBJECT
public:
    explicit IngresosStore(db::Database &db, QObject *parent = nullptr);

    void fijarCanal(TaCanal canal) { m_canal = std::move(canal); }

    // `conSolicitudes`: the join requests are listened to only for whoever may read them (an
    // administrator or a holder of `aprobarIngresos`); the company document (switch and
    // invitation code) always.
    void start(const QString &empresaId, bool conSolicitudes = true);
    // Starts again when whether the requests may be read changed.
    void revisarPermiso(bool conSolicitudes);
    bool conSolicitudes() const { return m_conSolicitudes; }

    // Newest first; those without a time last.
    const QList<IngresoEmpresa> &solicitudes() const { return m_solicitudes; }
    QList<IngresoEmpresa> pendientes() const { return conEstado(QLatin1String("pendiente")); }
    QList<IngresoEmpresa> rechazadas() const { return conEstado(QLatin1String("rechazado")); }
    bool requiereAprobacion() const { return m_requiereAprobacion; }
    const QString &codigo() const { return m_codigo; }
    // Whether the company document has been read since the last start (only then does an empty
    // code mean the company has none).
    bool empresaLeida() const { return m_empresaLeida; }
    bool procesando() const { return m_procesando; }

    // Approves (with the position given, even empty) or rejects one request; a call while another
    // is in flight is dropped.
    QCoro::Task<void> resolver(QString empresaId, QString uid, bool aprobar, QString puestoId);
    void volverAPermitir(const QString &empresaId, const QString &uid);
    void fijarRequiereAprobacion(const QString &empresaId, bool requiere);

    void aplicarIngresos(QList<IngresoEmpresa> lista, const QString &error);
    void aplicarEmpresa(const std::optional<db::Value> &datos);

private:
    void empezar(const QString &empresaId) override { start(empresaId, m_conSolicitudes); }
    // The requests in that state, in their order.
    QList<IngresoEmpresa> conEstado(QLatin1String estado) const;

    TaCanal m_canal;
    QList<IngresoEmpresa> m_solicitudes;
    bool m_requiereAprobacion = false;
    bool m_conSolicitudes = true;
    QString m_codigo;
    bool m_empresaLeida = false;
    bool m_procesando = false;
};
