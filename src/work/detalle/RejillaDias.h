#pragma once
// The last 30 days of a habit as a strip of bars (the chart kit's bars, TaGraficoBarras): a day
// whose period reached the target in the habit's colour, the others faint; one label a week.
// The pointer over a day selects it: the other bars dim and a chip above names the day and says
// whether it was met ("12 de marzo: cumplido" / "…: sin marcar"). Reads the habit store, writes
// nothing. GUI thread only.
#include "work/HabitosTrabajo.h"
#include "work/detalle/ReglasDetallesTrabajo.h"

#include <QWidget>

class TaGraficoBarras;
class TaPastilla;
class TaSeleccionGrafico;

class RejillaDias : public QWidget {
    Q_OBJECT
public:
    RejillaDias(const HabitosStore &store, const Habito &habito, const QDateTime &hasta, QWidget *parent = nullptr);

    const QList<DiaRejilla> &dias() const { return m_dias; }
    TaGraficoBarras *grafico() const { return m_grafico; }
    TaSeleccionGrafico *seleccion() const { return m_seleccion; }
    TaPastilla *chip() const { return m_chip; }
    // The chip's text now; none without a picked day.
    std::optional<QString> detalle() const { return m_detalle; }

private:
    void elegido(const QString &clave);

    const HabitosStore &m_store;
    Habito m_habito;
    QList<DiaRejilla> m_dias;
    TaGraficoBarras *m_grafico = nullptr;
    TaSeleccionGrafico *m_seleccion = nullptr;
    QWidget *m_filaChip = nullptr;   // keeps the chip's room, picked day or not
    TaPastilla *m_chip = nullptr;
    std::optional<QString> m_detalle;
};
