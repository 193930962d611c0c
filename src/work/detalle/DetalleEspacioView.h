#pragma once
// The detail of one space in the work area's detail column: the header band (initials badge,
// name, kind and state chips, client, members' faces, the open and done count) and a panel with
// five metric tiles, the information rows (the project state editable), the members with their
// admin marks and menu, the group chats, the open and completed tasks as cards, the agenda, the
// milestones and the risks. The space's actions live in the column's toolbar; this view offers
// the ones of its rows (a member's admin mark and removal, deleting a group chat, an event, a
// milestone or a risk, ticking a milestone) to whoever may use them (ReglasDetallesTrabajo.h).
//
// It reads the space, its tasks and the directory from the work model on every change, and owns
// the listeners of the space's events and group chats while it is shown. A change rebuilds the
// panel only when something it shows changed, keeping the scroll position. The task cards are
// two painted lists (ListaTarjetasTarea) the view keeps across its builds, so a rebuild lays out
// no card again; a change of its tasks alone that leaves the counts, the metrics and the
// sections as they were only updates the lists (the card whose task changed is laid out again)
// and rebuilds nothing. GUI thread only.
#include "work/EspacioListasStore.h"
#include "work/detalle/PanelDetalle.h"

class ListaTarjetasTarea;

class DetalleEspacioView : public PanelDetalle {
    Q_OBJECT
public:
    DetalleEspacioView(TrabajoModelo &modelo, const QString &espacioId, QWidget *parent = nullptr);
    ~DetalleEspacioView() override;

    const QString &espacioId() const { return m_id; }
    // The space as last shown (none once it left the store).
    const std::optional<Espacio> &espacio() const { return m_espacio; }
    EventosEspacioStore &eventos() { return m_eventos; }
    GruposEspacioStore &grupos() { return m_grupos; }
    // The split of the space's tasks, computed once per (task revision, space).
    const RepartoTareas &reparto();
    int calculosReparto() const { return m_memoReparto.calculos(); }
    bool verTodasHechas() const { return m_verTodasHechas; }
    // The open and the completed tasks' cards (kept across builds; hidden while a list is empty).
    ListaTarjetasTarea *listaAbiertas() const { return m_listaAbiertas; }
    ListaTarjetasTarea *listaHechas() const { return m_listaHechas; }

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    struct Firma {
        bool tomada = false;
        std::optional<Espacio> espacio;
        TareasDeDetalle tareas;
        QDate hoy;   // overdue counts and due dates read against today
        QHash<QString, Persona> dir;
        QList<EventoEspacio> eventos;
        bool cargandoEventos = false;
        std::optional<QString> errorEventos;
        QList<GrupoEspacio> grupos;
        bool cargandoGrupos = false;
        std::optional<QString> errorGrupos;
        bool verTodas = false;
        QString miUid;
        bool chat = false;
        friend bool operator==(const Firma &, const Firma &) = default;
    };
    Firma firma() const;
    bool tomarFirma() override;
    QWidget *cabecera() override;
    void llenar(PanelTrabajo *panel) override;
    QWidget *filaMetricas();
    QWidget *grupoInformacion();
    QWidget *grupoIntegrantes();
    QWidget *filaIntegrante(const QString &uid);
    QWidget *grupoGrupos();
    QWidget *seccionTareasAbiertas();
    QWidget *seccionCompletadas();
    QWidget *grupoAgenda();
    QWidget *grupoHitos();
    QWidget *grupoRiesgos();
    // What the sections around the task cards show of the tasks: the counts, the metrics.
    struct ResumenTareas {
        qsizetype total = 0, abiertas = 0, hechas = 0;
        int vencidas = 0;
        double avance = 0;
        friend bool operator==(const ResumenTareas &, const ResumenTareas &) = default;
    };
    ResumenTareas resumen();
    // Hands the lists the tasks they show now.
    void ponerTarjetas();

    QString m_id;
    std::optional<Espacio> m_espacio;
    EventosEspacioStore m_eventos;
    GruposEspacioStore m_grupos;
    TaMemoTrabajo<std::pair<qint64, QString>, RepartoTareas> m_memoReparto;
    QList<TareaPtr> m_tareas;
    bool m_verTodasHechas = false;
    Firma m_firma;
    ResumenTareas m_resumen;
    ListaTarjetasTarea *m_listaAbiertas = nullptr;
    ListaTarjetasTarea *m_listaHechas = nullptr;
};
