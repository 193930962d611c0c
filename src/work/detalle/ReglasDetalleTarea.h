#pragma once
// What each group of the task detail shows and offers, decided from the task record alone (and
// the user, the clock and the permission answers handed in): the done test, colours, people
// rows, owner candidates, reminder presets, the progress source, the action strip and its
// nudges, the focus timer's states, the record rows, the attachment reasons, the quick dates.
// Pure functions, tested as tables (tests/work/ReglasDetalleTareaTest.cpp); the view
// (DetalleTareaView) only lays out what these return.
#include "work/AvisosTarea.h"
#include "work/FechasTrabajo.h"
#include "work/Tarea.h"
#include "work/TiendasTrabajo.h"
#include "work/kit/DisposicionKit.h"

#include "model/personas/Persona.h"
#include "theme/color/TaColor.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <optional>

// A permission answer: none, or the lock's text (the gate's own message).
using BloqueoGesto = std::function<std::optional<QString>(const QString &gesto)>;

// Done: `hecha`, or the state exactly "Completada" (a cancelled task that is not `hecha` is open).
bool hechaDetalle(const Tarea &t);

TaColor colorPrioridadDetalle(const QString &prioridad);
// "aceptada" green, "rechazada" red, anything else (a pending answer, empty) orange.
TaColor colorAsignacionDetalle(const QString &estadoAsignacion);
// The colour of the task's type key, else the colour of its origin.
TaColor acentoTareaDetalle(const Tarea &t, const QHash<QString, TipoTareaEmpresa> &propios);
// The type's own colour, else the neutral grey (the type chip and the type row).
TaColor colorTipoDetalle(const Tarea &t, const QHash<QString, TipoTareaEmpresa> &propios);

// People ---------------------------------------------------------------------------------------
enum class ListaGenteTarea { responsables, corresponsables, observadores };
// Each executor's answer: his entry, else the assignment state when he is the assignee, else
// "aceptada".
QHash<QString, QString> aceptacionPorPersona(const Tarea &t);
// The company's people a picker may offer (Persona::elegible) on none of the three lists, the user
// first.
QList<Persona> libresParaReparto(const Tarea &t, const QList<Persona> &personas, const QString &miUid);
// Whether adding people to a list is refused: only additions count. Responsables: anybody but the
// user asks "tarea.unResponsable", two or more then "tarea.variosResponsables"; co-responsibles
// "tarea.corresponsables" for any addition; observers never.
std::optional<QString> bloqueoDeListaDetalle(ListaGenteTarea lista, const QStringList &antes, const QStringList &despues,
                                             const QString &miUid, const BloqueoGesto &bloqueo);
// The uid that matches nobody, used to ask whether adding somebody else is refused.
QString sondaReparto();
// Executors, then observers, the creator and the user, each once; the user first.
QStringList candidatosSubtarea(const Tarea &t, const QString &miUid);
// The sixteen built-in types, then the company's active ones by name (case and accents aside).
QStringList idsTipoElegibles(const QHash<QString, TipoTareaEmpresa> &propios);

// Dates ----------------------------------------------------------------------------------------
// The start of the day `dias` days from `ahora` in the work calendar.
QDateTime inicioDiaEn(const QDateTime &ahora, int dias);
// A subtask is overdue when dated, open, and its day is before today's.
bool subtareaVencida(const Subtarea &s, const QDateTime &ahora);
// (duracionUI and tiempoAcumuladoUI are the work area's date texts, work/FechasTrabajo.h.)

// Reminders ------------------------------------------------------------------------------------
struct PresetRecordatorio {
    QString etiqueta;
    RecordatorioTarea recordatorio;
    friend bool operator==(const PresetRecordatorio &, const PresetRecordatorio &) = default;
};
// Daily/weekly/monthly without a due date; days before an all-day date; minutes before a timed one.
QList<PresetRecordatorio> presetsRecordatorio(const Tarea &t);

// Progress -------------------------------------------------------------------------------------
struct AvanceDetalle {
    enum class Forma { barra, vacia, ninguna };
    Forma forma = Forma::ninguna;
    double fraccion = 0;
    bool manual = false;       // the help "Avance reportado por quien tiene la tarea"
    bool puedeReportar = false;
    friend bool operator==(const AvanceDetalle &, const AvanceDetalle &) = default;
};
AvanceDetalle avanceDetalle(const Tarea &t, const QString &miUid);

// Focus timer ----------------------------------------------------------------------------------
struct EnfoqueDetalle {
    std::optional<QDateTime> arranque;   // the running stretch began here
    qint64 acumulado = 0;                // whole seconds of earlier stretches

    qint64 sesion(const QDateTime &ahora) const;
    bool corriendo() const { return arranque.has_value(); }
    bool pausado() const { return !arranque && acumulado > 0; }
    bool activo() const { return corriendo() || pausado(); }
    // Start, resume or pause; true when a new period starts (the task is to be started too).
    bool alternar(const QDateTime &ahora);
    // Stop: the period's seconds, the timer idle again.
    qint64 detener(const QDateTime &ahora);
};
bool puedoEnfocarDetalle(const Tarea &t, const EnfoqueDetalle &e);
bool enfoqueTambienComienza(const Tarea &t, const QString &miUid, const EnfoqueDetalle &e);

// Action strip ---------------------------------------------------------------------------------
enum class ItemBarraDetalle { aceptar, rechazar, hechaOReabrir, editar, comenzar, enfoque, aviso, subtarea, mas };
struct BotonBarraDetalle {
    ItemBarraDetalle item;
    QString texto;
    QString icono;
    QString ayuda;
    std::optional<AccionAvisoTarea> aviso;
    friend bool operator==(const BotonBarraDetalle &, const BotonBarraDetalle &) = default;
};
// The nudges the user may send now, in order; none without a way to send them.
QList<AccionAvisoTarea> avisosDisponibles(const Tarea &t, const QString &miUid, bool conAvisar);
QString etiquetaAviso(AccionAvisoTarea a);
QString iconoAviso(AccionAvisoTarea a);
// The help prefix and the count of recipients ("… a 1 persona", "… a 3 personas").
QString ayudaAviso(const Tarea &t, const QString &miUid, AccionAvisoTarea a);
std::vector<BotonBarraDetalle> barraDetalle(const Tarea &t, const QString &miUid, bool accionesEnToolbar,
                                            const EnfoqueDetalle &enfoque, bool subtareasLibres, bool conAvisar);

// Record, description, attachments -----------------------------------------------------------
bool hayRegistro(const Tarea &t);
// The toggle shows past 160 characters or with a line break.
bool descripcionPlegable(const QString &descripcion);
std::optional<QString> motivoSinAdjuntar(const QString &empresaId, bool subiendo);
// "Adjuntó " and the name, or the kind's label for a file without one.
QString notaAdjunto(const QString &nombre, const QString &tipo);
// The name in the reject confirmation: the stored name, else the directory's, else "Sin nombre".
QString nombreAsignador(const Tarea &t, const QHash<QString, Persona> &dir);
// At most `maximo` characters of a member's text, an ellipsis when cut (other members write it).
QString acotado(const QString &texto, int maximo);
// "Una vez", "Diario", "Semanal", "Mensual"; "Una vez" for any other value.
QString nombreRecurrenciaTarea(const QString &valor);
