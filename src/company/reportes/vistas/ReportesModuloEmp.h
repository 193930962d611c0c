#pragma once
// "Reportes": the administrators' inbox of reported messages, posts, comments, stories and people.
// The bar (the title with "n por revisar", "Buscar por persona, motivo o contenido", the status
// symbol), the tabs "Pendientes", "Resueltos", "Todos", the moderation promise and the outcome
// banner, then the lock for a member, the store's error, the loading rows, the empty states, or
// one card per report (at most the 200 newest): what was reported and why, when, its state, the
// reported text, who was reported and who reported, the notes, the cross-company note, and its
// actions ("Revisado", "Descartar", "Tomar acción" with "Borrar el contenido", "Dar de baja a la
// persona" and "Marcar «Acción tomada»"; its right-click menu "Acciones del reporte"). Deleting
// content and deactivating a person ask first. GUI thread only.
#include "company/comun/vistas/PantallaModuloEmp.h"

class ReportesEstadoEmp;
class ModeloMiEmpresa;
class PestanasEmp;
class PilaListaEmp;
class QVBoxLayout;
class TaDeslizarAcciones;
class TaNoDisponible;
struct ReporteEmpresa;

class ReportesModuloEmp : public PantallaModuloEmp {
    Q_OBJECT
public:
    ReportesModuloEmp(ModeloMiEmpresa &area, QWidget *parent = nullptr);
    ~ReportesModuloEmp() override;

    ReportesEstadoEmp &estado() const { return *m_estado; }
    QLabel *estadoBarra() const { return m_simbolo; }
    QLabel *banner() const { return m_banner; }
    PestanasEmp *pestanas() const { return m_pestanas; }
    // What the content shows: "candado", "error", "cargando", "vacio" or "lista".
    QString contenido() const;
    QString tituloVacio() const;
    // The cards shown, by report id.
    QWidget *tarjeta(const QString &id) const;
    // A new report's slide, an administrator's only (null otherwise).
    TaDeslizarAcciones *deslizar(const QString &id) const;

private:
    void refrescar();
    QWidget *construirTarjeta(const ReporteEmpresa &r);
    void refrescarConfirmaciones();

    ReportesEstadoEmp *m_estado = nullptr;
    QLabel *m_simbolo = nullptr;
    PestanasEmp *m_pestanas = nullptr;
    QLabel *m_banner = nullptr;
    // The skeleton and the store's error, the lock, the empty state and the cards' scrolling page.
    PilaListaEmp *m_pila = nullptr;
    QWidget *m_candado = nullptr;
    TaNoDisponible *m_vacio = nullptr;
    QWidget *m_pagina = nullptr;
    QVBoxLayout *m_tarjetas = nullptr;
    QString m_visto;
};
