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
// panel only when something it shows changed, keeping the scroll position. GUI thread only.
#include "work/EspacioListasStore.h"
#include "work/detalle/PanelDetalle.h"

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
    QWidget *tarjetaTarea(const TareaPtr &t);

    QString m_id;
    std::optional<Espacio> m_espacio;
    EventosEspacioStore m_eventos;
    GruposEspacioStore m_grupos;
    TaMemoTrabajo<std::pair<qint64, QString>, RepartoTareas> m_memoReparto;
    QList<TareaPtr> m_tareas;
    bool m_verTodasHechas = false;
    Firma m_firma;
};
