#pragma once
// The model of the work area: the stores of one company's work data and the state of the work
// screens (tab, task view, shown day, search, filters, selection, expanded sections, notice),
// the commands the screens call and the lists they show, each memoised on the revision of the
// data it reads. GUI thread only.
//
// iniciar() starts the stores for a company (again only when the company changes); detener()
// stops them. Started again on the company it was stopped on, the selections are kept (another
// company clears them). A released model stops them too: no listener outlives it.
#include "work/AvisosTarea.h"
#include "work/EspaciosStore.h"
#include "work/HabitosTrabajo.h"
#include "work/OrigenesTareas.h"
#include "work/ResumenDatos.h"
#include "work/ResumenTrabajo.h"
#include "work/TiendasTrabajo.h"
#include "work/SeccionesTareas.h"
#include "work/TareasStore.h"

#include "model/personas/DirectorioStore.h"
#include "platform/cliente/Database.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

enum class PestanaTrabajo { tareas, espacios, metas, habitos, resumen };

// The one sheet the work area shows. `ref` is the id its kind names (space of a new task, task,
// space, goal or habit; the agenda's, the event a notice opened it at); `id()` is the sheet's identity: "nt-{space}-{day key}", "et-{task}",
// "ee-", "em-", "nh-true"/"nh-false", "eh-", "nhi-", "nri-", "nev-", "ngr-", "mie-", "ne", "nm",
// "cal", "agenda".
struct HojaTrabajo {
    enum class Tipo {
        nuevaTarea, editarTarea, editarEspacio, editarMeta, nuevoHabito, editarHabito, nuevoHito, nuevoRiesgo,
        nuevoEvento, nuevoGrupo, miembrosEspacio, nuevoEspacio, nuevaMeta, calendario, agenda,
    };
    Tipo tipo = Tipo::nuevaTarea;
    QString ref;
    std::optional<QDateTime> dia;   // nuevaTarea
    bool bandera = false;           // nuevoHabito
    std::optional<Tarea> tarea;     // editarTarea: the task as the list held it
    QString id() const;
    friend bool operator==(const HojaTrabajo &, const HojaTrabajo &) = default;
};

// The focus timer of the work area.
struct EnfoqueModelo {
    std::optional<QDateTime> arranque;
    qint64 acumulado = 0;   // seconds
    int metaMinutos = 25;
    QString tareaId;
};

class TrabajoModelo : public QObject {
    Q_OBJECT
public:
    explicit TrabajoModelo(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~TrabajoModelo() override;

    // The database the stores read (the work screen writes goal documents itself).
    db::Database &db() { return m_db; }
    TareasStore &tareas() { return *m_tareas; }
    const TareasStore &tareas() const { return *m_tareas; }
    DirectorioStore &dir() { return *m_dir; }
    EspaciosStore &espacios() { return *m_espacios; }
    MetasStore &metas() { return *m_metas; }
    TiposTareaStore &tiposTareaEmpresa() { return *m_tipos; }
    AgendaEventosStore &agenda() { return *m_agenda; }
    HabitosStore &habitos() { return *m_habitos; }
    AnimoTrabajoStore &animo() { return *m_animo; }

    // Hooks to the permission gate, set by whoever makes the model (enlazarPuerta(), PuertaTrabajo.h,
    // ties them to TaAutorizacion): whether the user administers the company (`empresaId`); the
    // refusal text of a gesture ("tarea.crear"), none when allowed; the refusal text of adding
    // the people `despues` gains over `antes` under a gesture. Unset hooks allow everything.
    std::function<bool(const QString &empresaId)> esAdminDe;
    std::function<std::optional<QString>(const QString &gesto)> bloqueoDeGesto;
    std::function<std::optional<QString>(const QString &gesto, const QStringList &antes, const QStringList &despues)>
        bloqueoAlAnadir;

    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre);
    // `registros`: the task records the store keeps for a start again (TareasStore::soltarConservando;
    // none by default).
    void detener(db::Database::Conservar registros = {});
    // What the client keeps parsed of the model's listens when the area lets go of a model made
    // ahead and never shown (Database::soltarDocumentosSinEscucha): their documents and views, so
    // that a show with nothing before it (a shortcut, a menu) starts from memory, not from the
    // disk cache. With a 1,000-task account that is some 1.7 MiB of RssAnon in the real window
    // (docs/rendimiento.md).
    static constexpr db::Database::Conservar kConservarAlSoltar{6000, std::size_t(8) << 20};

    const QString &empresaId() const { return m_empresaId; }
    const QString &miUid() const { return m_miUid; }
    const QString &arrancadoPara() const { return m_arrancadoPara; }

    // Screen state; each setter notifies (cambio) only when the value changes.
    PestanaTrabajo pestana() const { return m_pestana; }
    void setPestana(PestanaTrabajo p);
    VistaTareas vista() const { return m_vista; }
    void setVista(VistaTareas v);
    const QDateTime &dia() const { return m_dia; }
    void setDia(const QDateTime &d);
    const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &s);
    bool soloPendientes() const { return m_soloPendientes; }
    void setSoloPendientes(bool v);
    bool soloFavoritas() const { return m_soloFavoritas; }
    void setSoloFavoritas(bool v);
    const QString &prioridadFiltro() const { return m_prioridadFiltro; }
    void setPrioridadFiltro(const QString &p);
    const std::optional<QString> &tareaSel() const { return m_tareaSel; }
    void setTareaSel(const std::optional<QString> &id);
    const QSet<QString> &seccionesAbiertas() const { return m_seccionesAbiertas; }
    const std::optional<QString> &espacioSel() const { return m_espacioSel; }
    void setEspacioSel(const std::optional<QString> &id);
    // The selected goal (its id, or the name of an automatic list) and habit.
    const std::optional<QString> &metaSel() const { return m_metaSel; }
    void setMetaSel(const std::optional<QString> &id);
    const std::optional<QString> &habitoSel() const { return m_habitoSel; }
    void setHabitoSel(const std::optional<QString> &id);
    std::optional<Habito> habitoActual() const;
    // The one-line notice the screen shows in an alert, and that alert's title.
    const std::optional<QString> &aviso() const { return m_aviso; }
    const QString &tituloAviso() const { return m_tituloAviso; }
    void setAviso(const std::optional<QString> &a, const QString &titulo = QStringLiteral("Trabajo"));
    const std::optional<Tarea> &tareaAEntregar() const { return m_tareaAEntregar; }
    void setTareaAEntregar(const std::optional<Tarea> &t);
    const std::optional<HojaTrabajo> &hoja() const { return m_hoja; }
    // Every write notifies, the same sheet too. A sheet that creates a space, a goal, a team habit,
    // an event or a space's group opens only while the gate allows its gesture; refused, the
    // reason becomes the notice instead.
    void setHoja(const std::optional<HojaTrabajo> &h);
    // The gesture a sheet's creation asks ("espacio.crear"...); none for the others (a task asks
    // "tarea.crear" in nuevaTareaSiSePuede).
    static std::optional<QString> gestoDeHoja(const HojaTrabajo &h);
    // Why the gate refuses that sheet's creation; none when it does not.
    std::optional<QString> bloqueoDeHoja(const HojaTrabajo &h) const;
    // Waiting for a confirmation: deleting a space or a task, rejecting an assignment.
    const std::optional<Espacio> &espacioAEliminar() const { return m_espacioAEliminar; }
    void setEspacioAEliminar(const std::optional<Espacio> &e);
    const std::optional<Tarea> &tareaAEliminar() const { return m_tareaAEliminar; }
    void setTareaAEliminar(const std::optional<Tarea> &t);
    const std::optional<Tarea> &tareaARechazar() const { return m_tareaARechazar; }
    void setTareaARechazar(const std::optional<Tarea> &t);
    EnfoqueModelo &enfoque() { return m_enfoque; }
    // Set by the owner: opens a chat by its id.
    std::function<void(const QString &chatId)> onAbrirChat;
    RangoResumen resumenRango() const { return m_resumenRango; }
    void setResumenRango(RangoResumen r);
    const QDateTime &resumenAncla() const { return m_resumenAncla; }
    void setResumenAncla(const QDateTime &a);
    // The summary anchored at today on the model's clock (the one its window of two years and its
    // first anchor are read on).
    void resumenAHoy();
    const std::optional<SeccionResumen> &resumenSeccion() const { return m_resumenSeccion; }
    void setResumenSeccion(const std::optional<SeccionResumen> &s);
    // One period back or forward; back only while the period starts inside the task window.
    bool puedeRetrocederResumen() const;
    void moverResumen(int pasos);
    // The store's revision, the period and today's day.
    ClaveResumen claveResumen() const;
    // The figures of the shown period, computed again only when claveResumen() changes.
    const ResumenDatos &resumenDatos();
    int calculosResumen() const { return m_memoResumen.calculos(); }

    bool filtrosActivos() const;
    bool soyAdminEmpresa() const;
    bool puedoEliminar(const Tarea &t) const;
    // Whether the service deletes this space for me: its creator, one of its administrators,
    // its responsible person or an administrator of the company.
    bool puedoEliminarEspacio(const Espacio &e) const;
    TareaPtr tareaActual() const;
    std::optional<Espacio> espacioActual() const;
    // The task of one id of a list's selection (the first the set gives); none for an empty set.
    TareaPtr tareaDe(const QSet<QString> &ids) const;

    // The derived task sections (memoised on ClaveDerivados) and a section's visible tasks.
    ClaveDerivados claveDerivados() const;
    const DerivadosTareas &derivados();
    QList<TareaPtr> visibles(const QList<TareaPtr> &items, const QString &idSeccion, int tope) const;
    // Overdue tasks of mine (memoised on ClaveTareasHoy), earliest due first.
    const QList<TareaPtr> &vencidas();
    int calculosDerivados() const { return m_memoDerivados.calculos(); }
    int calculosVencidas() const { return m_memoVencidas.calculos(); }
    int calculosConteoSubtitulo() const { return m_memoConteoSubtitulo.calculos(); }

    // Memoised views of the lists (TrabajoModeloVistas.cpp).
    using Conteo = ConteoTareas;
    struct MetaAuto {
        QString nombre;
        qint64 hechas = 0;
        qint64 total = 0;
        friend bool operator==(const MetaAuto &, const MetaAuto &) = default;
    };
    struct GrupoCompletadas {
        QString id;   // the day key, or "sinCierre"
        std::optional<QDateTime> dia;
        QString titulo;
        QList<TareaPtr> items;
    };
    // Per space: open and all tasks.
    const QHash<QString, Conteo> &conteosPorEspacio();
    // Per list name ("General" without one): done and all tasks. Kept across the store's changes:
    // only the tasks that changed have their origin read again (OrigenesTareas).
    const QHash<QString, Conteo> &conteosPorOrigen();
    // How many list names the lists hashed since the start (for tests).
    qint64 hashesDeOrigen() const { return m_origenes.hashes(); }
    // The lists that are not goals, the largest first.
    const QList<MetaAuto> &metasAutomaticas();
    // How many list names were looked up among the goals' names since the start (for tests).
    qint64 buscadasEnMetas() const { return m_buscadasEnMetas; }
    // The done and all tasks of the list named after goal `metaId` (none without tasks), found by
    // the goal's id: the goals' names are looked up among the lists only when a list came or the
    // goals changed, never at a build of the panel (another member's 100,000-character names).
    Conteo conteoDeMeta(const QString &metaId);
    // My completed tasks by the day they were completed, newest day first.
    const QList<GrupoCompletadas> &completadas();
    // Agenda events still ahead that wait for my answer.
    int eventosSinResponder();
    bool buscando() const { return !recortarBlancos(m_busqueda).isEmpty(); }
    // The tasks of a space / of a list (by its name), in the store's order.
    const QList<TareaPtr> &tareasDeEspacio(const QString &espacioId);
    const QList<TareaPtr> &tareasDeMeta(const QString &nombre);
    // Spaces and goals whose name holds the trimmed search (all of them without one).
    const QList<Espacio> &espaciosFiltrados();
    const QList<Meta> &metasFiltradas();
    // The automatic lists whose name holds the trimmed search (metasAutomaticas() without one).
    const QList<MetaAuto> &metasAutoFiltradas();
    // The company's people by name.
    const QList<Persona> &personasOrdenadas();

    // Habits (memoised on the habit store's revision and the start of today). The day's habits
    // by moment ("manana", "mediodia", "tarde", "noche", then "" for none or any other moment):
    // personal ones then team ones, each by name; a weekly or monthly habit leaves the day once
    // its count of the period reached `cantidad` and shows in habitosYaCumplidos() instead.
    struct HabitosMomento {
        QString momento;
        QList<Habito> items;
        friend bool operator==(const HabitosMomento &, const HabitosMomento &) = default;
    };
    const QList<HabitosMomento> &habitosDelDia();
    const QList<Habito> &habitosYaCumplidos();
    int calculosHabitosDelDia() const { return m_memoHabitosDia.calculos(); }
    // The habits whose name or category holds the trimmed search (all of them without one).
    QList<Habito> habitosFiltrados(const QList<Habito> &lista) const;
    // Groups by frequency; the prefixes "p" (personal) and "e" (team) are memoised on the habit
    // store's revision and the trimmed search, so the list passed must follow those two.
    QList<GrupoHabitos> gruposPorFrecuencia(const QList<Habito> &habitos, const QString &prefijo);

    QString tituloNativo() const;
    // The day and the open and overdue counts (tasks); the count of spaces, goals and automatic
    // lists, or habits on their tabs; the day on the summary.
    QString subtituloNativo();

    // Commands.
    // The "new" of the tab: a space, a goal, a habit, else a task for the shown day.
    void nuevoDeLaPestana();
    // Opens the new-task sheet unless the gate refuses "tarea.crear" (its text goes to `aviso`).
    void nuevaTareaSiSePuede(const QString &espacioId = {}, const std::optional<QDateTime> &dia = std::nullopt);
    void abrirTarea(const Tarea &t);
    void cerrarTarea(const Tarea &t);
    // Completes `t` with a delivery (comment and evidence files as given) and closes the
    // delivery sheet (`tareaAEntregar` none).
    void entregarTarea(const Tarea &t, const QString &comentario, const QList<MedioTarea> &evidencias);
    void fijarEstadoTarea(const Tarea &t, const QString &estado);
    void eliminarTareaConfirmada(const Tarea &t);
    // The first refusal of duplicating `t`: creating tasks, then making it repeat (a recurrence
    // other than "unica"), then subtasks (it has some), then adding its co-responsible people,
    // then its observers. None when allowed.
    std::optional<QString> bloqueoDeDuplicar(const Tarea &t) const;
    // Duplicates `t` when the gate allows it and selects the copy; a refusal shows its text in
    // `aviso` and writes nothing. The copy's id, none when nothing was written.
    std::optional<QString> duplicarTarea(const Tarea &t);
    void alternarSeccion(const QString &id);
    // Moves a task to tomorrow / to the day of `fecha`, recorded for the session's user.
    void posponerAManana(const Tarea &t);
    // Writes a notice about a task when the user may send it.
    void avisarSobreTarea(const Tarea &t, AccionAvisoTarea a);
    void reprogramarPorId(const QString &id, const QDateTime &fecha);
    // Deletes a space (EspaciosStore::eliminar) and shows the outcome: the notice, and the
    // selection cleared when the space went away.
    QCoro::Task<> borrarEspacio(Espacio e);
    // A dated event of a space (trimmed title; nothing when blank or before a start), written
    // without waiting: the space's list and the agenda show it.
    void crearEvento(const QString &titulo, const QDateTime &fecha, const QString &tipo, const QString &espacioId);
    // A group chat of a space; its id, or none when nothing was written (blank name, no space).
    std::optional<QString> crearGrupo(const QString &nombre, const QString &espacioId);

    // The author name stored with the user's writes.
    QString nombreParaGuardar() const;

    // The editor's copy of a new task in a space (may be empty) and on a day (none: undated):
    // the user alone responsible, dated that day at 09:00 without a time of day, and listed under
    // the space's name when the space store holds it.
    BorradorTarea borradorNuevo(const QString &espacioId, const std::optional<QDateTime> &dia) const;
    // Whether the user may change the people in charge: always for a new task (none); for a
    // stored one its creator, or an administrator of the company; never without a user.
    bool puedoCambiarResponsables(const std::optional<Tarea> &t) const;

    static const QString kAvisoEliminar;
    static const QString kAvisoReparto;
    // A task given to somebody else that the service refuses for its pace.
    static const QString kAvisoTareasSeguidas;

signals:
    void cambio();

private:
    struct ClaveHabitosDia {
        qint64 rev = 0;
        QDateTime hoy;
        friend bool operator==(const ClaveHabitosDia &, const ClaveHabitosDia &) = default;
    };
    QList<Habito> todosLosHabitos() const;
    QDateTime hoy() const;
    void vaciarCaches();
    void revisarTareaSel();
    template <class T> void poner(T &campo, const T &valor)
    {
        if (campo == valor)
            return;
        campo = valor;
        emit cambio();
    }

    db::Database &m_db;
    Reloj &m_reloj;
    std::unique_ptr<TareasStore> m_tareas;
    std::unique_ptr<DirectorioStore> m_dir;
    std::unique_ptr<EspaciosStore> m_espacios;
    std::unique_ptr<MetasStore> m_metas;
    std::unique_ptr<TiposTareaStore> m_tipos;
    std::unique_ptr<AgendaEventosStore> m_agenda;
    std::unique_ptr<HabitosStore> m_habitos;
    std::unique_ptr<AnimoTrabajoStore> m_animo;
    QString m_empresaId;
    QString m_miUid;
    QString m_nombreDeFuera;
    QString m_arrancadoPara;
    PestanaTrabajo m_pestana = PestanaTrabajo::tareas;
    VistaTareas m_vista = VistaTareas::paraTi;
    QDateTime m_dia;
    QString m_busqueda;
    bool m_soloPendientes = false;
    bool m_revisarSel = false;   // a selection kept across a stop, not yet checked against the answers
    bool m_soloFavoritas = false;
    QString m_prioridadFiltro = QStringLiteral("Todas");
    std::optional<QString> m_tareaSel;
    QSet<QString> m_seccionesAbiertas;
    std::optional<QString> m_espacioSel;
    std::optional<QString> m_metaSel;
    std::optional<QString> m_habitoSel;
    std::optional<QString> m_aviso;
    QString m_tituloAviso = QStringLiteral("Trabajo");
    std::optional<Tarea> m_tareaAEntregar;
    std::optional<HojaTrabajo> m_hoja;
    std::optional<Espacio> m_espacioAEliminar;
    std::optional<Tarea> m_tareaAEliminar;
    std::optional<Tarea> m_tareaARechazar;
    EnfoqueModelo m_enfoque;
    RangoResumen m_resumenRango = RangoResumen::semana;
    QDateTime m_resumenAncla;
    std::optional<SeccionResumen> m_resumenSeccion;
    TaMemoTrabajo<ClaveDerivados, DerivadosTareas> m_memoDerivados;
    // The task list's open and overdue tasks the subtitle speaks of, each task once, over the
    // sections of m_memoDerivados' key (TrabajoModeloVistas.cpp).
    struct ConteoSubtitulo {
        int abiertas = 0;
        int vencidas = 0;
        QSet<QString> listadas;   // the ids in the sections, counted or not
        int calculoDerivados = -1;   // m_memoDerivados.calculos() when the sections were read
    };
    const ConteoSubtitulo &conteoSubtitulo();
    TaMemoTrabajo<ClaveDerivados, ConteoSubtitulo> m_memoConteoSubtitulo;
    TaMemoTrabajo<ClaveTareasHoy, QList<TareaPtr>> m_memoVencidas;
    TaMemoTrabajo<qint64, QHash<QString, Conteo>> m_memoConteoEspacios;
    // The lists of the tasks' origins, following the store's list as of revision m_revOrigenes.
    const OrigenesTareas &origenes();
    OrigenesTareas m_origenes;
    std::optional<qint64> m_revOrigenes;
    TaMemoTrabajo<std::pair<qint64, qint64>, QList<MetaAuto>> m_memoMetasAuto;
    // Per list name's text (held, so that its address names no other text): the ids of the goals
    // of that name, as of the goals' revision m_revListasDeMeta.
    struct ListaDeMeta {
        QString nombre;
        QList<QString> metas;
    };
    QHash<const QChar *, ListaDeMeta> m_listasDeMeta;
    QHash<QString, QList<QString>> m_metasPorNombre;
    // Per goal id: its list's counts, as of m_memoMetasAuto's key.
    QHash<QString, Conteo> m_conteosPorMeta;
    std::optional<qint64> m_revListasDeMeta;
    qint64 m_buscadasEnMetas = 0;
    TaMemoTrabajo<ClaveTareasHoy, QList<GrupoCompletadas>> m_memoCompletadas;
    TaMemoTrabajo<std::pair<qint64, QString>, int> m_memoSinResponder;
    TaMemoTrabajo<std::pair<qint64, QString>, QList<TareaPtr>> m_memoTareasEspacio;
    TaMemoTrabajo<std::pair<qint64, QString>, QList<TareaPtr>> m_memoTareasMeta;
    TaMemoTrabajo<std::pair<qint64, QString>, QList<Espacio>> m_memoEspaciosFiltrados;
    TaMemoTrabajo<std::pair<qint64, QString>, QList<Meta>> m_memoMetasFiltradas;
    TaMemoTrabajo<quint64, QList<Persona>> m_memoPersonas;
    TaMemoTrabajo<std::pair<qint64, QString>, QList<MetaAuto>> m_memoMetasAutoFiltradas;
    TaMemoTrabajo<ClaveHabitosDia, QList<HabitosMomento>> m_memoHabitosDia;
    TaMemoTrabajo<ClaveHabitosDia, QList<Habito>> m_memoHabitosCumplidos;
    TaMemoTrabajo<std::pair<qint64, QString>, QList<GrupoHabitos>> m_memoGruposPersonales;
    TaMemoTrabajo<std::pair<qint64, QString>, QList<GrupoHabitos>> m_memoGruposEquipo;
    TaMemoTrabajo<ClaveResumen, ResumenDatos> m_memoResumen;
    quint64 m_versionDirectorio = 0;   // moves with every change of the directory's people
};
