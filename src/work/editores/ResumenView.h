#pragma once
// The work summary of one period (the work model's kind and anchor): a header with the period's
// title and "Compartir" (the share menu of the plain-text report), the compliance card (ring,
// scheduled done, pending and overdue chips), the trend against the period before and the average
// per day, the completed, important and favourite tiles, the completed tasks per day and per list
// or goal as bar charts (a selected bar's value in a chip). Chips and tiles open the task list
// sheet with their tasks. The figures are the model's memoised ResumenDatos (per store revision,
// kind, anchor and day: the page turns over at midnight); the page is built again only when that
// key, the loading state or the error changes. A section chosen in the list beside it is scrolled
// to the top. GUI thread only.
#include "kit/TaMenuCompartir.h"
#include "work/ResumenDatos.h"
#include "work/detalle/SubidaAdjuntosTarea.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

#include "work/editores/ListaTareasSheet.h"
class PanelTrabajo;
class QMenu;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TaSeleccionGrafico;
class TrabajoModelo;

// A list or goal row's figure: the count, and " · " with its focus time when it has a minute.
QString detallePorOrigen(const FilaPorOrigen &f);
// The trend against the period before: its text ("+50%", "-66%", "+3", "—"), whether it went up.
struct TendenciaResumen {
    QString texto;
    bool sube = true;
    bool vacia = false;
    friend bool operator==(const TendenciaResumen &, const TendenciaResumen &) = default;
};
TendenciaResumen tendenciaResumen(qint64 completas, qint64 previas);

// What the summary shares: the report under `asunto`, mailed after "Resumen de Trabajo de Tandelo".
TaCompartible compartibleResumen(const QString &asunto, const QString &informe);
// The e-mail a summary is sent in: a mailto with the subject and the body ("Resumen de Trabajo de
// Tandelo", a blank line and the summary's text), each encoded whole.
QUrl correoResumen(const QString &asunto, const QString &informe);

class ResumenView : public QWidget {
    Q_OBJECT
public:
    ResumenView(TrabajoModelo &modelo, FabricaSubidaAdjuntos subidas, QWidget *parent = nullptr);

    // The open task list sheet (null when none).
    ListaTareasSheet *lista() const { return m_lista; }
    // The card of a section (null before the page has one).
    QWidget *tarjeta(SeccionResumen s) const;
    // The share menu as offered.
    TaMenuCompartir *menuCompartir() const { return m_compartir; }
    // The save picker while open, and the notice of a save that failed or of a mail that no
    // mailer took (null when none).
    QFileDialog *dialogoGuardar() const { return m_compartir ? m_compartir->dialogoGuardar() : nullptr; }
    QMessageBox *avisoGuardar() const { return m_compartir ? m_compartir->aviso() : nullptr; }
    TaSeleccionGrafico *diaSel() const { return m_diaSel; }
    TaSeleccionGrafico *listaSel() const { return m_listaSel; }
    int construcciones() const { return m_construcciones; }
    void abrirLista(const QString &titulo, const QList<TareaPtr> &items);
    void refrescar();

private:
    void construir();
    void irASeccion();
    void programarMedianoche();
    QWidget *cabecera(const ResumenDatos &d);
    QWidget *tarjetaCumplimiento(const ResumenDatos &d);
    QWidget *tarjetaInsights(const ResumenDatos &d);
    QWidget *filaStats(const ResumenDatos &d);
    QWidget *tarjetaGrafica(const ResumenDatos &d);
    QWidget *tarjetaPorOrigen(const ResumenDatos &d);

    TrabajoModelo &m_modelo;
    FabricaSubidaAdjuntos m_subidas;
    QVBoxLayout *m_raiz = nullptr;
    QWidget *m_pagina = nullptr;
    PanelTrabajo *m_panel = nullptr;
    QHash<int, QWidget *> m_tarjetas;
    QPointer<TaMenuCompartir> m_compartir;
    TaSeleccionGrafico *m_diaSel = nullptr;
    TaSeleccionGrafico *m_listaSel = nullptr;
    QPointer<ListaTareasSheet> m_lista;
    QTimer *m_medianoche = nullptr;
    std::optional<ClaveResumen> m_clave;
    bool m_cargando = false;
    bool m_conError = false;
    std::optional<SeccionResumen> m_seccion;
    int m_construcciones = 0;
};
