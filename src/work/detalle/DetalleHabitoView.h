#pragma once
// The detail of one habit for the work area's day: the header band (emoji disc, name, scope,
// category and streak chips, the period's count of its target), the day's card (ring, count,
// date, bar and the mark button: "Marcar" below the target, "Reiniciar" once met), the constancy
// of the last 30 days (streak, last week, last 30 days, and the days strip, RejillaDias) and
// the settings. Edit and archive are the column toolbar's. A mark is one transaction on the
// stored count (HabitosStore::marcar), so two taps never count as one. GUI thread only.
#include "work/detalle/PanelDetalle.h"

class RejillaDias;

class DetalleHabitoView : public PanelDetalle {
    Q_OBJECT
public:
    DetalleHabitoView(TrabajoModelo &modelo, const QString &habitoId, QWidget *parent = nullptr);
    const std::optional<Habito> &habito() const { return m_habito; }
    RejillaDias *rejilla() const { return m_rejilla; }

private:
    struct Firma {
        std::optional<Habito> habito;
        ChecksHabito checks;
        QDateTime dia;
        QHash<QString, Persona> dir;
        QString miUid;
        friend bool operator==(const Firma &, const Firma &) = default;
    };
    bool tomarFirma() override;
    QWidget *cabecera() override;
    void llenar(PanelTrabajo *panel) override;
    QWidget *tarjetaHoy();
    QWidget *seccionConstancia();
    QWidget *grupoConfiguracion();

    QString m_id;
    std::optional<Habito> m_habito;
    Firma m_firma;
    RejillaDias *m_rejilla = nullptr;
};
