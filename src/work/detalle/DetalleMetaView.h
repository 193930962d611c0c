#pragma once
// The detail of one goal: the header band (progress ring, name, kind chip, "Cumplida" and the
// progress text) over the progress group (bar, the counter of a manual goal with its stepper,
// the target, the kind, the creator) and the linked tasks (those whose origin is the goal's
// name) as task cards, one painted list (ListaTarjetasTarea) the view keeps across its builds.
// The goal's own actions (+1, −1, archive, delete, edit) are the column toolbar's. The counter
// moves by increments on the stored value (MetasStore::fijarValor), never from a stale copy. GUI
// thread only.
#include "work/detalle/PanelDetalle.h"
#include "work/detalle/ReglasDetallesTrabajo.h"

class ListaTarjetasTarea;

class DetalleMetaView : public PanelDetalle {
    Q_OBJECT
public:
    DetalleMetaView(TrabajoModelo &modelo, const QString &metaId, QWidget *parent = nullptr);

    const std::optional<Meta> &meta() const { return m_meta; }
    const AvanceMetaDetalle &avance() const { return m_avance; }
    int calculosHechas() const { return m_memoHechas.calculos(); }
    // The linked tasks' cards (the shown ones: "Ver más" brings more).
    ListaTarjetasTarea *listaLigadas() const { return m_lista; }

private:
    struct Firma {
        bool tomada = false;
        std::optional<Meta> meta;
        TareasDeDetalle tareas;
        QDate hoy;
        QHash<QString, Persona> dir;
        friend bool operator==(const Firma &, const Firma &) = default;
    };
    bool tomarFirma() override;
    QWidget *cabecera() override;
    void llenar(PanelTrabajo *panel) override;
    QWidget *grupoAvance();
    QWidget *seccionTareas();

    QString m_id;
    std::optional<Meta> m_meta;
    QList<TareaPtr> m_tareas;
    AvanceMetaDetalle m_avance;
    TaMemoTrabajo<std::pair<qint64, QString>, qint64> m_memoHechas;
    Firma m_firma;
    ListaTarjetasTarea *m_lista = nullptr;
};
