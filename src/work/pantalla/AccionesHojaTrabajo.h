#pragma once
// What the work area's sheets commit: a new or edited task, a space, a goal, a habit, a
// milestone or a risk of a space, and the members of a space. Each writes through its store (goal
// documents straight into empresas/{e}/metas) without waiting for the service; the lists follow
// through the stores' listeners, and a refusal of the service shows where the store reports it
// (a refused change of responsible people as the model's notice).
//
// A commit that cannot write anything because the company's work data is not started yet says so
// (kAvisoSinGuardar) instead of letting the editor close as if it had saved; an input the store
// would ignore (a blank name or title) is the editor's to prevent and writes nothing. GUI thread
// only.
#include "work/TrabajoModelo.h"

#include <optional>

inline const QString kAvisoSinGuardar =
    QStringLiteral("Trabajo todavía se está preparando y no se guardó nada. Vuelve a intentarlo en un momento.");

// (The editor's copy of a new task is the work model's borradorNuevo.)
// Whether `b` changes nothing of `t` but its description (and does change it).
bool soloCambiaLaDescripcion(const BorradorTarea &b, const Tarea &t);

// Each answers none when it issued its write, else the text to show (the editor stays open).
std::optional<QString> guardarTareaNueva(TrabajoModelo &m, const BorradorTarea &b);
// The description alone through its own edit; anything else saved whole.
std::optional<QString> guardarTareaEditada(TrabajoModelo &m, const Tarea &t, const BorradorTarea &b);
std::optional<QString> crearEspacioTrabajo(TrabajoModelo &m, const QString &nombre, const QString &descripcion, bool esProyecto,
                                           const QString &cliente);
// A space keeps its kind (project or area).
std::optional<QString> actualizarEspacioTrabajo(TrabajoModelo &m, const Espacio &e, const QString &nombre,
                                                const QString &descripcion, const QString &cliente);

// A goal's editable values.
struct ValoresMeta {
    QString nombre;
    QString tipo = QStringLiteral("tareas");   // "numero": a counter of its own
    qint64 objetivo = 0;                       // 0 or less: none
    QString unidad;
    QString colorClave = QStringLiteral("marca");
    QString icono;
};
// The fields of a goal document: the name trimmed, "objetivo" null unless above 0, "unidad"
// (trimmed of spaces) only for a counter; a new one also "creadorUid", "creadoTs", "activo" and a
// counter's "valorActual" 0. None for a blank name.
std::optional<db::FieldInputs> camposMeta(const ValoresMeta &v, bool nueva, const QString &miUid);
std::optional<QString> crearMetaTrabajo(TrabajoModelo &m, const ValoresMeta &v);
// Renaming moves the tasks filed under the old name to the new one.
std::optional<QString> actualizarMetaTrabajo(TrabajoModelo &m, const Meta &meta, const ValoresMeta &v);

std::optional<QString> guardarHabitoTrabajo(TrabajoModelo &m, const BorradorHabito &b, const std::optional<Habito> &editando);
std::optional<QString> agregarHitoTrabajo(TrabajoModelo &m, const Espacio &e, const QString &titulo,
                                          const std::optional<QDateTime> &fecha);
std::optional<QString> agregarRiesgoTrabajo(TrabajoModelo &m, const Espacio &e, const QString &titulo, const QString &nivel);
// A space's event ("Evento", "Reunión", "Entrega") and group chat.
std::optional<QString> crearEventoTrabajo(TrabajoModelo &m, const Espacio &e, const QString &titulo, const QDateTime &fecha,
                                          const QString &tipo);
std::optional<QString> crearGrupoTrabajo(TrabajoModelo &m, const Espacio &e, const QString &nombre);
