#pragma once
// The live tasks of one company. Three listeners on empresas/{e}/tareas, one per query of the
// task window (open tasks; due since the window start; completed since the window start),
// each kept in its own slot; the published list is their union, newest first (creation time
// descending, then id), one record per id, the copy of the later slot winning. Nothing is
// published until all three have reported once (data or error).
//
// A delivery maps only the documents its change set names, and the merge moves only those
// ids in the sorted list: one changed task among thousands costs a few lookups, not a remap.
// `revision` goes up by one on every assignment of the list (and only then), so caches key
// on it instead of comparing lists.
//
// The task actions (TareasStoreAcciones.cpp) write through the collection of the current
// start and never touch the list: the listeners bring every change back. With no company
// started they do nothing. GUI thread only; the destructor stops the listeners.
#include "work/Tarea.h"

#include "model/personas/Persona.h"

#include "platform/base/Reloj.h"
#include "platform/cliente/Async.h"
#include "platform/cliente/ListenerRegistration.h"
#include "platform/cliente/References.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>

namespace db {
class Database;
struct ConservarDocumentos;
}
struct TipoTareaEmpresa;

// Who an action is recorded for: a user id (never empty) and a name (may be empty).
struct ActorTarea {
    QString uid;
    QString nombre;
    friend bool operator==(const ActorTarea &, const ActorTarea &) = default;
};

// An uploaded file handed to a delivery or an attachment action. (Not the media layer's
// `MedioSubido`: two global types of one name broke the one-definition rule once both layers
// were linked into one program, and the media upload ran the task record's destructor.)
struct MedioTarea {
    QString tipo;      // "foto", "video", "voz" or "archivo"
    QString url;
    QString nombre;
    qint64 dur = 0;
    std::optional<double> ar;
    qint64 tamano = 0;
    QString preview;

    db::Value mapa() const;
};

// The name stored beside a user id: the actor's own name for himself, else the directory's public
// name ("Sin nombre" and "Cuenta" give the empty text).
QString nombreDeUidParaGuardar(const QString &uid, const QHash<QString, Persona> &dir, const QString &miUid,
                               const QString &miNombre);

// Whether the user may report progress: an open task he carries out, assigned or created.
bool puedoFijarAvance(const Tarea &t, const QString &uid);

// One subtask row of the editor: `idPersistido` is the stored subtask it edits (empty: new row).
struct FilaSubtarea {
    QString id;
    QString texto;
    bool hecha = false;
    QString idPersistido;
    QString responsableUid;
    std::optional<QDateTime> venceTs;
    // Over every field, the row's id included: two rows alike in content are still two rows.
    friend bool operator==(const FilaSubtarea &, const FilaSubtarea &) = default;
};

// The values of the task editor.
struct BorradorTarea {
    QString titulo;
    QString descripcion;
    QString prioridad = QStringLiteral("Media");
    QString tipo = QStringLiteral("general");
    bool conFecha = false;
    bool conHora = false;
    QDateTime fecha = QDateTime::currentDateTime();
    QString recurrencia = QStringLiteral("unica");
    QString origen;
    QString ubicacion;
    QString espacioId;
    QString chatId;
    QStringList responsables;
    QStringList corresponsables;
    QStringList observadores;
    QList<FilaSubtarea> subtareas;
    QList<RecordatorioTarea> recordatorios;
    QList<MedioTarea> adjuntos;
};

// The editor's copy of a stored task: its fields, people and dates as stored, and one row per
// subtask with a fresh row id and the stored subtask's id in `idPersistido`; no reminders and no
// attachments (`fecha` is now when the task has no due date).
BorradorTarea borradorDeTarea(const Tarea &t);

class TareasStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kTramos = 3;

    explicit TareasStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~TareasStore() override;

    void start(const QString &empresaId);
    void stop();
    // Stops as stop() does, but keeps the records read from the listens' documents, if they are
    // at most `limite.documentos` and their documents' fields at most `limite.bytes` (else none):
    // started again for the same company, a document delivered as it was read gives its record
    // again instead of being read anew. Another company's start, or stop(), lets go of them.
    void soltarConservando(db::ConservarDocumentos limite);
    // The records kept whose document the client no longer holds as it was (let go by its release,
    // or changed) go with their documents: such a document comes back as another copy, read anew.
    void podarConservadas();
    int conservadas() const { return m_conservadasDe.isEmpty() ? 0 : int(m_mapeadas.size()); }
    void reintentar();

    const QList<TareaPtr> &tareas() const { return m_tareas; }
    qint64 revision() const { return m_revision; }
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }
    quint64 generacion() const { return m_generacion; }
    // Hides the pending badge item of a task's route (empresas/{e}/tareas/{t}) once its
    // assignment is answered here; the badge counters (TaNumeroRojo) unless replaced.
    std::function<void(const QString &ruta)> ocultarPendiente;
    const QString &ultimaEmpresa() const { return m_ultimaEmpresa; }
    bool iniciado() const { return m_col.has_value(); }
    // The task with that id in the published list, or null.
    TareaPtr tarea(const QString &id) const;
    // The activity log of a task of the current start (none before a start).
    std::optional<db::CollectionReference> actividadDe(const QString &tareaId) const;
    // Hands out now what the client's cache answered to listeners just attached (a task's log
    // opened with the detail, this store's own queries on a start), for a screen that shows it
    // in the frame it opens in; the store's own lists are applied on the next turn, or at once
    // by `aplicarPendientes`.
    void entregarPendientes();
    // Applies the deliveries already handed to this store and queued for the next turn.
    void aplicarPendientes();
    // Documents mapped into records since the store was made (a version two queries deliver is
    // mapped once).
    int mapeos() const { return m_mapeos; }
    // What the last new list changed, when all it did was put new records of tasks in the places
    // of the old ones (a field of a task changed, not its creation time: it keeps its place): the
    // revision before it (`desde`, one below `revision()`) and each old record with its new one.
    // `desde` is -1 after any other change (a task added, removed, moved; a start, a stop). Views
    // that derived something from revision `desde` may carry it over record by record.
    struct CambioEnSitio {
        qint64 desde = -1;
        std::vector<std::pair<TareaPtr, TareaPtr>> reemplazos;
    };
    const CambioEnSitio &cambioEnSitio() const { return m_enSitio; }

    const QString &sesionUid() const { return m_sesionUid; }
    const QString &sesionNombre() const { return m_sesionNombre; }
    void ponerSesion(const QString &uid, const QString &nombre);
    // Run when an edit that changed a task's responsible people is refused (code 7).
    std::function<void()> alNegarReparto;
    // Run when a new task, a copy or an edit is refused for giving tasks to others too fast
    // (code 8).
    std::function<void()> alFrenar;

    // The start of the task window for a moment: the start of its day in the work calendar,
    // 730 days back.
    static QDateTime inicioVentanaTareas(const QDateTime &ahora);
    // What the queries of the window ask for instead: the same moment on the first day of its
    // month. A query of another start is another target of the client's cache, which the service
    // answers whole (1,200 tasks at every first start of a day on a 1,000-task account, their
    // copies some 6 MiB of the work area's preparation); with the month's start the queries stay
    // the same all month and a start resumes them. What they bring from before the window's own
    // start is left out here, so the list is the window's, as before.
    static QDateTime inicioConsultasTareas(const QDateTime &inicioVentana);

    // ---- Actions (TareasStoreAcciones.cpp) -------------------------------------------------
    // The actor: the given id and name; an empty id falls back on the session's id (and, when
    // the name is empty too, its name); none when both ids are empty.
    std::optional<ActorTarea> quienRegistra(const QString &uid, const QString &nombre) const;

    void comenzar(const Tarea &t, const QString &miUid, const QString &miNombre);
    // Completion hands the next occurrence and the log line to the service (flags in the document).
    void completar(const Tarea &t, const QString &miUid, const QString &miNombre, const db::FieldInputs &extra = {});
    void completarConEntrega(const Tarea &t, const QString &comentario, const QList<MedioTarea> &evidencias,
                             const QString &miUid, const QString &miNombre, const QString &foto);
    void reabrir(const Tarea &t, const QString &miUid, const QString &miNombre);
    void cambiarEstado(const Tarea &t, const QString &estado, const QString &miUid, const QString &miNombre);
    void responderAsignacion(const Tarea &t, const QString &respuesta, const QString &miUid, const QString &miNombre);
    void traerAHoy(const QSet<QString> &ids, const QString &miUid);
    // Deletion looks at its outcome: a refusal (7) runs `alNegar` once.
    void eliminar(const Tarea &t, std::function<void()> alNegar = {});
    // The fields that move a task to today at its old time (09:00 without a due date).
    static db::FieldInputs datosTraerAHoy(const Tarea &t, const QDateTime &hoy);

    // ---- Saving from the editor (TareasStoreGuardar.cpp) ----------------------------------------
    // A new task (`editando` none) or an edit; the id written, or none when nothing was (no
    // company started, or an empty title). A refused change of responsible people (code 7) runs
    // alNegarReparto.
    std::optional<QString> guardar(const BorradorTarea &b, const std::optional<Tarea> &editando, const QString &miUid,
                                   const QString &miNombre, const QHash<QString, Persona> &dir);
    // `descripcion` trimmed, and `notas` deleted when editing.
    static db::FieldInputs camposDescripcion(const QString &descripcion, bool editando);
    // Drops the responsible people's and assignment keys when they may not be sent, and the
    // other people lists when those may not.
    static void depurar(db::FieldInputs &campos, bool responsables, bool personas);

    // ---- Field edits (TareasStoreEdiciones.cpp) ----------------------------------------------
    // Each is one update; the logged ones write their activity entry once the service accepted it.
    void cambiarPrioridad(const Tarea &t, const QString &prioridad, const QString &miUid, const QString &miNombre);
    // Moves the due date to `dia` at the task's time of day (09:00 without a date).
    void reprogramar(const Tarea &t, const QDateTime &dia, const QString &miUid, const QString &miNombre);
    void fijarVencimiento(const Tarea &t, const QDateTime &vence, const QString &miUid, const QString &miNombre);
    void quitarFecha(const Tarea &t, const QString &miUid, const QString &miNombre);
    void cambiarDescripcion(const Tarea &t, const QString &descripcion, const QString &miUid, const QString &miNombre);
    void cambiarTitulo(const Tarea &t, const QString &titulo, const QString &miUid, const QString &miNombre);
    // The activity note names the new type as the rows do, with the company's own types.
    void cambiarTipo(const Tarea &t, const QString &tipo, const QHash<QString, TipoTareaEmpresa> &propios,
                     const QString &miUid, const QString &miNombre);
    void fijarAvance(const Tarea &t, qint64 avance, const QString &miUid, const QString &miNombre);
    void quitarAvance(const Tarea &t, const QString &miUid, const QString &miNombre);
    void cambiarRecurrencia(const Tarea &t, const QString &recurrencia);
    void cambiarUbicacion(const Tarea &t, const QString &ubicacion);
    void alternarFavorito(const Tarea &t);
    void marcarVisto(const QString &tareaId, const QString &miUid);
    void sumarTiempoEnfoque(const Tarea &t, qint64 segundos);
    // The due instant `reprogramar` gives for a target day.
    static QDateTime nuevoVencimiento(const Tarea &t, const QDateTime &dia);

    // ---- Lists inside the task (TareasStoreListas.cpp) -----------------------------------------
    // Replaces the subtask list (the editor's list, written whole).
    void fijarSubtareas(const Tarea &t, const QList<Subtarea> &subtareas);
    // Ticking and removing change only that subtask of the stored list (a transaction).
    void alternarSubtarea(const Tarea &t, const QString &subId);
    // Appends one subtask (an array union: a subtask somebody else added meanwhile stays) and
    // logs "Añadió la subtarea: " once the service took it.
    void agregarSubtarea(const Tarea &t, const Subtarea &s, const QString &miUid, const QString &miNombre);
    // Sets the responsible person (empty: none of its own) and/or the due date (a cleared date:
    // an empty optional inside) of the first stored subtask with that id, in a transaction on the
    // stored list; logs "Editó la subtarea: ". A subtask no longer stored changes nothing.
    void editarSubtarea(const Tarea &t, const QString &subId, const std::optional<QString> &responsable,
                        const std::optional<std::optional<QDateTime>> &vence, const QString &miUid,
                        const QString &miNombre);
    void quitarSubtarea(const Tarea &t, const QString &subId, const QString &miUid, const QString &miNombre);
    // A subtask becomes a task of its own; the new task's id, or none when nothing was written.
    std::optional<QString> promoverSubtarea(const Tarea &padre, const QString &subId, const QString &miUid,
                                            const QString &miNombre, const QHash<QString, Persona> &dir);
    std::optional<QString> duplicar(const Tarea &t, const QString &miUid, const QString &miNombre);
    void comentar(const Tarea &t, const QString &texto, const QList<MedioTarea> &adjuntos, const QString &miUid,
                  const QString &miNombre, const QString &foto);
    // Removals rewrite the stored array without that entry (a transaction).
    void borrarComentario(const Tarea &t, const ComentarioTarea &comentario);
    void agregarRecordatorio(const Tarea &t, const RecordatorioTarea &r);
    void quitarRecordatorio(const Tarea &t, const RecordatorioTarea &r);
    void agregarAdjunto(const Tarea &t, const MedioTarea &m);
    void quitarAdjunto(const Tarea &t, const AdjuntoTarea &a);

    // The activity log of a task: stamps the task (merge) and adds one entry. Nothing without an
    // actor id or a started store. `participantes` absent: those of the task in the list, or the
    // actor alone; the actor is always among them.
    void registrarActividad(const QString &tareaId, const QString &tipo, const QString &nota, const QString &miUid,
                            const QString &miNombre, const QStringList &evidencias = {},
                            const std::optional<QString> &titulo = std::nullopt,
                            const std::optional<QStringList> &participantes = std::nullopt,
                            const QString &accion = {});

    // What one delivery of a listener changed: each id with its new record (null: it left the
    // query), or only an error.
    struct Entrega {
        std::vector<std::pair<QString, TareaPtr>> cambios;
        bool conDatos = false;
        std::optional<QString> error;
    };
    // A delivery handed over by the listener of slot `tramo`; dropped when `generacion` is not
    // the current one.
    void aplicar(int tramo, quint64 generacion, Entrega e);

signals:
    void tareasCambio();
    void cargandoCambio();
    void errorCambio();
    void sesionCambio();

private:
    // The fields a completion writes: done now, the server's next occurrence and log line asked for,
    // with `extra` over them.
    db::FieldInputs mapaCompletada(const QString &miUid, const db::FieldInputs &extra) const;
    using Tramo = QHash<QString, TareaPtr>;

    void fusionarTodo();
    // Merges the ids of a delivery into the list; true when it changed. `reemplazos` gets each
    // record replaced in its place, and is emptied with `*enSitio` false on any other change.
    bool fusionarIds(const std::vector<std::pair<QString, TareaPtr>> &cambios,
                     std::vector<std::pair<TareaPtr, TareaPtr>> &reemplazos, bool &enSitio);
    TareaPtr ganador(const QString &id) const;
    void ponerTareas(QList<TareaPtr> l, std::vector<std::pair<TareaPtr, TareaPtr>> *reemplazos = nullptr);
    void ponerCargando(bool v);
    void ponerError(const std::optional<QString> &e);

    db::DocumentReference documento(const QString &id) const;
    // Sends one update; when `despues` is given it runs only after the service accepted it.
    void actualizar(const QString &id, db::FieldInputs campos, std::function<void()> despues = {});
    void editarConBitacora(const Tarea &t, db::FieldInputs campos, const QString &tipo, const QString &nota,
                           const QString &miUid, const QString &miNombre);
    bool diaPasado(const QDateTime &vence) const;
    void seguir(db::Async<db::Status> escritura, std::function<void(const db::Status &)> alTerminar = {});
    // alFrenar, when `s` is a refusal for the pace (code 8).
    void siFrenada(const db::Status &s) const;
    // Rewrites the array `clave` of a task in a transaction: `cambiar` gets the stored array and
    // gives the new one, or none to leave it; `despues` runs once a change was committed.
    void reescribirLista(const QString &id, const char *clave,
                         std::function<std::optional<db::Array>(const db::Array &)> cambiar,
                         std::function<void()> despues = {});

    db::Database &m_db;
    Reloj &m_reloj;
    QList<TareaPtr> m_tareas;
    QHash<QString, TareaPtr> m_fusion;   // the winner per id of the published list
    qint64 m_revision = 0;
    CambioEnSitio m_enSitio;
    bool m_cargando = true;
    std::optional<QString> m_errorMsg;
    // The record mapped from each task's last document version seen, kept with that version:
    // an open task due in the window is in two of the three queries, and both deliver the same
    // version (the same document) to be mapped.
    struct Mapeada {
        db::Document documento;
        TareaPtr tarea;
    };
    // The records of a change set's documents, in its order (a removed one: none).
    std::vector<std::pair<QString, TareaPtr>> mapeadas(const std::vector<db::DocumentChange> &cambios);
    QHash<QString, Mapeada> m_mapeadas;
    QString m_conservadasDe;   // the company whose records soltarConservando kept
    int m_mapeos = 0;
    std::vector<db::ListenerRegistration> m_listeners;
    std::vector<std::optional<Tramo>> m_tramos;
    std::optional<db::CollectionReference> m_col;
    quint64 m_generacion = 0;
    QString m_ultimaEmpresa;
    // The start of the current start's task window (inicioVentanaTareas).
    db::Timestamp m_inicioVentana;
    // Whether slot `tramo`'s document is in the window: its due or completion time not before its
    // start (the query asked from the month's first day).
    bool enVentana(int tramo, const db::Document &d) const;
    QString m_sesionUid;
    QString m_sesionNombre;
};
