#pragma once
// The requests section ("Solicitudes") as a whole: its bar (the title with the current view's
// counts, the search "Buscar solicitud", the view picker "Ver", the type and priority filter menu,
// "Actividad" and "Nueva solicitud"), the list beside the selected request's detail ("Selecciona
// una solicitud" otherwise), and the sheets and dialogs (new request, resolve, add observers,
// reject with a reason, cancel), each open exactly while the module's state says so; every way of
// closing one resets that state. Publishes the area's menu commands ("Nueva solicitud", find,
// "Cancelar la solicitud"). The detail's activity feed follows the single selected request.
// GUI thread only.
#include "company/comun/vistas/PantallaModuloEmp.h"
#include "company/ModeloMiEmpresa.h"

#include <memory>

class ActividadEmpStore;
class ColumnaSolicitudes;
class DetalleSolicitudView;
class SolicitudesEstadoEmp;
class QComboBox;
class QDialog;

class SolicitudesModuloEmp : public PantallaModuloEmp {
    Q_OBJECT
public:
    SolicitudesModuloEmp(ModeloMiEmpresa &area, QWidget *parent = nullptr);
    ~SolicitudesModuloEmp() override;

    SolicitudesEstadoEmp &estado() const { return *m_estado; }
    ColumnaSolicitudes *columna() const { return m_columna; }
    DetalleSolicitudView *detalle() const;   // null while the placeholder shows
    QComboBox *alcance() const { return m_alcance; }
    // The sheet or dialog open now (null when none).
    QDialog *hojaNueva() const { return m_nueva; }
    QDialog *hojaResolver() const { return m_resolver; }
    QDialog *hojaObservadores() const { return m_observadores; }
    QDialog *dialogoRechazo() const { return m_rechazo; }
    QMessageBox *dialogoCancelar() const { return confirmacion(); }

private:
    void cablearComandos() override;
    void refrescarBarra() override;
    void refrescarDetalle() override;
    void refrescarHojas() override;

    ModeloMiEmpresa &m_area;
    std::unique_ptr<ActividadEmpStore> m_actividad;
    SolicitudesEstadoEmp *m_estado = nullptr;
    QComboBox *m_alcance = nullptr;
    ColumnaSolicitudes *m_columna = nullptr;
    QString m_detalleVisto;
    QDialog *m_nueva = nullptr;
    QDialog *m_resolver = nullptr;
    QDialog *m_observadores = nullptr;
    QDialog *m_rechazo = nullptr;
};
