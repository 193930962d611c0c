#pragma once
// The task row of the work area's lists as a pure value and its layout: what the row shows
// (accent band, check button, novelty dot, title, star, the metadata strip of chips and count
// badges, the progress line) computed once from the task, the user's uid and the selection
// flag, with the rectangles the painter draws and the hit areas clicks are tested against.
// The value compares equal when nothing the row shows changed; the list's delegate keeps the
// layout of an unchanged row and only paints it again. GUI thread only.
#include "model/personas/Persona.h"
#include "work/Tarea.h"

#include "theme/color/TaColor.h"

#include <QDateTime>
#include <QHash>
#include <QRectF>

#include <memory>

class TaTextoDispuesto;

// The people fingerprint: "uid|nombre|fotoUrl" per uid, in order; a uid missing from the
// directory has an empty name and photo.
QStringList huellaPersonasTrabajo(const QStringList &uids, const QHash<QString, Persona> &dir);
// Whether `uid` has not seen the task's last activity by someone else.
bool tieneNovedadPara(const Tarea &t, const QString &uid);
// The row's tooltip: the title, the reported progress (clamped to 0…100) of an open task and
// the description made plain, joined by blank lines.
QString ayudaFilaTarea(const Tarea &t);

struct DatosFilaTarea {
    TareaPtr tarea;
    QString miUid;
    bool seleccionada = false;
    QStringList huellaPersonas;   // of tarea->responsables
    // huellaTipoTrabajo of the task's type among the company's ("name|icon|colour key"); empty:
    // the built-in catalogue alone.
    QString huellaTipo;
    friend bool operator==(const DatosFilaTarea &a, const DatosFilaTarea &b)
    {
        return (a.tarea == b.tarea || (a.tarea && b.tarea && *a.tarea == *b.tarea)) && a.miUid == b.miUid
            && a.seleccionada == b.seleccionada && a.huellaPersonas == b.huellaPersonas && a.huellaTipo == b.huellaTipo;
    }
};
// Whether a row laid out and painted for `a` shows `b` the same: equal but for the task's seen
// marks and activity stamp, which the row shows only as its novelty dot (the same for both).
// Opening a task writes the user's seen mark, whose echo is a new version of the selected task.
bool mismaFilaTarea(const DatosFilaTarea &a, const DatosFilaTarea &b);

// One face of the responsibles on the title line: initials on the colour of the name.
struct AvatarFilaTarea {
    QRectF rect;
    QString iniciales;
    quint32 color = 0;
    QString nombre;   // its tooltip
    QString foto;     // the person's photo address (empty: the initials)
};

// One item of the metadata strip: a chip, a pill (the overdue due date), a symbol alone or a
// count badge.
struct PiezaMetaFila {
    enum class Tipo { chip, fecha, simbolo, insignia };
    Tipo tipo = Tipo::chip;
    QString id;        // "tipo", "prioridad", "retrasada", "vence", "repite", "origen", "subtareas", ...
    QString texto;
    QString icono;
    TaColor color;
    QString ayuda;
    bool pildora = false;    // the due date of an overdue task
    bool encogible = false;
    QRectF rect;             // placed; empty when it did not fit
    // The text as laid out for its rectangle (elided when the piece shrank); null without text.
    std::shared_ptr<const TaTextoDispuesto> textoDispuesto;
};

// The fonts of the task row: the title (struck through once done), the strip's texts and the
// overdue pill's. Made once.
const QFont &fuenteTituloFila(bool hecha);
const QFont &fuenteMetaFila(bool pildora);

struct DisposicionFilaTarea {
    static constexpr double kBanda = 4;
    static constexpr double kMargenX = 9.12;
    static constexpr double kMargenY = 8.08;
    static constexpr double kAlto = 8.08 + 16 + 4 + 20 + 8.08;   // one title line with metadata

    bool hecha = false;
    bool novedad = false;
    TaColor colorTipo;
    QRectF tarjeta;          // the card (the whole row less its outer margin)
    QRectF banda;
    QRectF check;            // hit area of the check button, 34 × 28
    QRectF circulo;          // the 18 × 18 circle at its top centre
    QRectF punto;            // the novelty dot (kept even when hidden)
    QRectF titulo;
    QStringList lineasTitulo;   // one or two lines (the second elided)
    std::shared_ptr<const TaTextoDispuesto> tituloDispuesto;   // those lines as painted
    QList<AvatarFilaTarea> avatares;   // the responsibles, the user first, at most 3
    QRectF estrella;         // hit area of the star, 34 × 28
    QRectF meta;             // the metadata line
    QList<PiezaMetaFila> piezas;
    std::optional<double> avance;   // 0…1 for an open task with reported progress
    QRectF lineaAvance;
    QString ayuda;
    QString ayudaCheck;      // "Reabrir" / "Marcar hecha"
    QString ayudaEstrella;   // "Quitar de favoritas" / "Marcar favorita"
    double altoFila = 0;     // the row's height for its width (card and outer margin)
};

// The layout of `datos` in the row rectangle `rect` (its card inset by 8 × 2), with the due
// date read at `ahora`. The widths of texts come from the row's fonts. The title takes two lines
// when one does not hold it; a task with nothing in its metadata strip has no strip line; the
// height the row needs at its width is `altoFila` (the rectangle's own height is not read).
DisposicionFilaTarea disponerFilaTarea(const DatosFilaTarea &datos, const QRectF &rect, const QDateTime &ahora);
// The layout's `altoFila` at `ancho` without laying the row's texts out: whether the title takes
// two lines is told from its characters' advances when it overflows by far (desbordaDeSobra),
// else from its laid-out lines; no colour, tooltip or strip text is made. What a card answers
// for the widths its layouts ask about.
double altoFilaTarea(const DatosFilaTarea &datos, double ancho, const QDateTime &ahora);

// The card of a task someone assigned to the user that waits for the user's answer: the bar,
// a header with the assigner's face, "<quien> te asignó" and the due date, the title, a line of
// plain description, and the buttons "Rechazar" and "Aceptar".
// The short name of who assigned: a handle whole, "Sin nombre" as is, else the first word.
QString quienAsignoTrabajo(const Tarea &t, const QHash<QString, Persona> &dir);

struct DisposicionPorAceptar {
    static constexpr double kAlto = 8.08 + 20 + 7 + 16 + 7 + 14 + 7 + 24 + 8.08 + 4;
    QRectF tarjeta;
    QRectF banda;
    QRectF avatar;       // 20 × 20
    QRectF cabecera;     // "<quien> te asignó"
    QRectF vence;        // the due label (empty without a due date)
    QRectF titulo;
    QRectF descripcion;  // empty without a description
    QRectF rechazar;
    QRectF aceptar;
    QString quien;
    QString foto;        // the assigner's photo address (empty: the initial)
    QString textoVence;
    bool vencida = false;
    TaColor colorTipo;
};

DisposicionPorAceptar disponerPorAceptar(const Tarea &t, const QHash<QString, Persona> &dir, const QRectF &rect,
                                         const QDateTime &ahora);

// The follow-up row of a task the user delegated or follows: whose work it is (the assignee,
// else the first responsible), the assignment chip, the due date, the subtasks and their bar,
// and the nudge button ("Recordar" / "¿Cómo va?", "Recordado" once sent from this row).
// The assignment chip: "Sin aceptar", "Rechazada", "Hecha", "Cancelada", "En curso", "Aceptada",
// "Asignada"; none without an assignment.
std::optional<std::pair<QString, TaColor>> chipAsignacionTrabajo(const Tarea &t);
// The executor shown: `asignadoUid`, else the first responsible, else empty.
QString ejecutorSeguimiento(const Tarea &t);

struct DisposicionSeguimiento {
    static constexpr double kAlto = 8.08 + 16 + 4 + 20 + 8.08 + 4;
    QRectF tarjeta;
    QRectF banda;
    QRectF avatar;          // 28 × 28 in a 34-wide frame
    QRectF punto;
    QRectF titulo;
    QRectF nudge;           // empty without a note for this user
    QRectF meta;
    QRectF barra;           // empty without subtasks
    QString ejecutor;       // the executor's name ("Sin nombre")
    QString iniciales;
    quint32 colorAvatar = 0;
    QString foto;           // the executor's photo address (empty: the initials)
    TaColor acento;
    std::optional<QString> nota;   // nudgeMensajePara for the user
    QString textoNudge;     // "Recordar", "¿Cómo va?", "Recordado"
    std::optional<std::pair<QString, TaColor>> chip;
    QString textoVence;
    bool vencida = false;
    double subtareas = 0;   // done / total
    QString textoSubtareas;
    bool novedad = false;
    bool hecha = false;
};

DisposicionSeguimiento disponerSeguimiento(const Tarea &t, const QHash<QString, Persona> &dir, const QString &miUid,
                                           const QRectF &rect, const QDateTime &ahora, bool recordado);
