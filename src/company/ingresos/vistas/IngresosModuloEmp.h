#pragma once
// "Solicitudes de ingreso": who asked to enter the company through its @ or its invitation code
// and waits, who was turned away, and the company's switch "Pedir aprobación para entrar". A form
// over the join-requests store: each request a row (its initials, name, e-mail, when it asked or
// was rejected) with "Aprobar" and "Rechazar" while pending, "Volver a permitir" once rejected
// (disabled, with the reason, for whoever is neither an administrator nor a holder of
// `aprobarIngresos`, the only ones the section is offered to), and its menu (the same
// actions, "Aprobar como…" with a position, "Copiar nombre", "Copiar correo", "Escribirle"), opened
// by a secondary click, a hold of 0.35 s, or from the keyboard on the focused row; for whoever may
// act, a row also slides (pending: "Aprobar" left, "Rechazar" right; rejected: "Permitir" right,
// each named "emp.ing.deslizar.<uid>"). Rejecting and
// allowing again ask first. Progress and failures are the store's ("procesando": the bar's spinner;
// "error"). A module screen without area commands. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/vistas/PantallaModuloEmp.h"

#include <optional>

class IngresosStore;
class QAction;
class QMenu;
class QPushButton;
class TaIndicadorCarga;
class TaInterruptor;
class ModeloMiEmpresa;

class IngresosModuloEmp : public PantallaModuloEmp {
    Q_OBJECT
public:
    IngresosModuloEmp(ModeloMiEmpresa &area, QWidget *parent = nullptr);

    TaInterruptor *interruptor() const { return m_interruptor; }
    QLabel *leyendaAprobacion() const { return m_leyendaAprobacion; }
    QLabel *estado() const { return m_estado; }
    // The sections shown, top to bottom ("Cómo entra la gente", "Pendientes (2)"...).
    QStringList secciones() const;
    // A row's button by the request's id and its label.
    QPushButton *boton(const QString &uid, const QString &titulo) const;
    // A row's menu as it is offered (the caller owns it); the same entries open by a secondary
    // click, by holding the pointer on the row, and from the keyboard (menu key, Shift+F10).
    QMenu *menuDe(const IngresoEmpresa &i, bool pendiente);
    // The spinner shown instead of the count's icon while a request is approved or rejected.
    TaIndicadorCarga *procesando() const { return m_procesando; }

    void pedirRechazo(const IngresoEmpresa &i);
    void pedirReabrir(const IngresoEmpresa &i);
    void aprobar(const IngresoEmpresa &i, const QString &puestoId = {});

private:
    void refrescar();
    QWidget *fila(const IngresoEmpresa &i, bool pendiente);
    // The row's menu entries, without a parent (separators included).
    QList<QAction *> accionesDe(const IngresoEmpresa &i, bool pendiente);
    QMenu *puestosParaAprobar(const IngresoEmpresa &i);
    QLabel *seccion(const QString &titulo);
    // The question before `hacer` runs, "Cancelar" its default; named "emp.ing.confirmar".
    void confirmar(const QString &titulo, const QString &mensaje, const QString &si, bool destructivo, std::function<void()> hacer);

    ModeloMiEmpresa &m_area;
    IngresosStore &m_store;
    QString m_empresaId;
    // An administrator or a holder of `aprobarIngresos`: the switch and the actions are enabled.
    bool m_puedeAprobar;
    QLabel *m_estado = nullptr;
    TaIndicadorCarga *m_procesando = nullptr;
    TaInterruptor *m_interruptor = nullptr;
    QLabel *m_leyendaAprobacion = nullptr;
    QVBoxLayout *m_listas = nullptr;
    QList<QLabel *> m_secciones;
    QString m_visto;
};
