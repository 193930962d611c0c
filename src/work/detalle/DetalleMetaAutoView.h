#pragma once
// The detail of an automatic list (the tasks that share an origin no goal is named after): the
// header band (ring, name, "Automática" chip, done of total), how the list is formed, and its
// tasks as task cards, one painted list (ListaTarjetasTarea) the view keeps across its builds.
// Turning it into a goal is the column menu's "Convertir en meta". Writes nothing of its own.
// GUI thread only.
#include "work/detalle/PanelDetalle.h"

class ListaTarjetasTarea;

class DetalleMetaAutoView : public PanelDetalle {
    Q_OBJECT
public:
    DetalleMetaAutoView(TrabajoModelo &modelo, const QString &nombre, QWidget *parent = nullptr);
    const std::optional<TrabajoModelo::MetaAuto> &lista() const { return m_lista; }
    // The list's task cards (the shown ones: "Ver más" brings more).
    ListaTarjetasTarea *tarjetas() const { return m_tarjetas; }

private:
    struct Firma {
        bool tomada = false;
        std::optional<TrabajoModelo::MetaAuto> lista;
        TareasDeDetalle tareas;
        QDate hoy;
        friend bool operator==(const Firma &, const Firma &) = default;
    };
    bool tomarFirma() override;
    QWidget *cabecera() override;
    void llenar(PanelTrabajo *panel) override;

    QString m_nombre;
    std::optional<TrabajoModelo::MetaAuto> m_lista;
    QList<TareaPtr> m_tareas;
    Firma m_firma;
    ListaTarjetasTarea *m_tarjetas = nullptr;
};
