#pragma once
// The rows of the work area's other lists and the cells of the day strip, as plain values with
// their derived texts and a painter each: a space (initials tile, name with its kind and state
// chips, client and members, the share of closed tasks, the open-tasks chip), a goal and an
// automatic list (ring with the percentage, name, kind chip, "Cumplida", subtitle, bar), a habit
// (mark button, emoji disc, name, facts, bar, streak, count) and a day of the strip (weekday,
// number, done fraction, bar, marker). Each value compares equal when nothing its row shows
// changed: lists keep the painted image of an unchanged row. GUI thread only.
#include "work/EspaciosStore.h"
#include "work/HabitosTrabajo.h"
#include "work/ProductividadTrabajo.h"
#include "work/TiendasTrabajo.h"
#include "work/TrabajoModelo.h"

#include "model/personas/Persona.h"
#include "theme/color/TaColor.h"

#include <QHash>
#include <QRectF>

class QPainter;

// The company's solid brand colour (the default blue without one).
TaColor marcaSolidaEmpresa();
// The colour of a work colour key: the named system colours, "marca" the brand accent, any other
// key one of the eight person colours by its stable hash.
TaColor colorDeClaveTrabajo(const QString &clave);
// The colour of a list or goal name: grey for none or "General" (blanks trimmed, line breaks
// kept), else one of ten by a stable hash.
// A text kept once seen: another member's origin of 100,000 characters, asked for by every row
// and chart bar that shows it at every build, is read once while its characters live. GUI thread
// only.
TaColor colorDeOrigen(const QString &origen);
// The characters of another member's text one line of a row or a chart lays out, and elides:
// more never fit in a line (a task row's title keeps the same bound).
inline constexpr qsizetype kTopeTextoLinea = 400;
// The opaque colour of the low 24 bits of an RGB value (higher bits ignored).
TaColor colorRgbTrabajo(quint32 rgb);

// --- space row --------------------------------------------------------------------------------
struct DatosFilaEspacio {
    Espacio espacio;
    qint64 abiertas = 0;
    qint64 total = 0;
    bool seleccionado = false;
    QStringList huellaMiembros;   // huellaPersonasTrabajo of the members
    friend bool operator==(const DatosFilaEspacio &, const DatosFilaEspacio &) = default;
};
// "67 %": the closed share in the locale, none without tasks.
std::optional<QString> porcentajeCerradasEspacio(qint64 abiertas, qint64 total);
void pintarFilaEspacio(QPainter &p, const QRectF &rect, const DatosFilaEspacio &d, const QHash<QString, Persona> &dir);
// The part of the row under a point that has its own tooltip (name, client, open chip).
QString ayudaFilaEspacio(const QRectF &rect, const DatosFilaEspacio &d, const QPointF &punto);

// --- goal rows --------------------------------------------------------------------------------
struct DatosFilaMeta {
    bool automatica = false;   // an automatic list of tasks (MetaAuto): name, counts only
    Meta meta;                 // for an automatic list only `nombre`
    qint64 hechas = 0;
    qint64 total = 0;
    bool seleccionada = false;
    friend bool operator==(const DatosFilaMeta &, const DatosFilaMeta &) = default;
};
double fraccionMeta(qint64 hechas, qint64 total);
// The percentage without its sign ("67"), 0 without a total; half to even as the locale rounds.
QString porcentajeMeta(qint64 hechas, qint64 total);
bool metaCumplida(const DatosFilaMeta &d);
QString subtituloMeta(const DatosFilaMeta &d);
TaColor colorMeta(const DatosFilaMeta &d);
void pintarFilaMeta(QPainter &p, const QRectF &rect, const DatosFilaMeta &d);

// --- habit row --------------------------------------------------------------------------------
struct DatosFilaHabito {
    Habito habito;
    qint64 n = 0;
    qint64 racha = 0;
    bool seleccionado = false;
    friend bool operator==(const DatosFilaHabito &, const DatosFilaHabito &) = default;
};
bool habitoCumplido(const DatosFilaHabito &d);
// "Por semana"; none for a daily habit.
std::optional<QString> textoPeriodoHabito(const QString &periodo);
QString ayudaRachaHabito(qint64 racha);   // "Racha de 1 día", "Racha de 5 días"
// The mark button's hit area (34 × 24) in a row at `rect`.
QRectF rectMarcaHabito(const QRectF &rect);
void pintarFilaHabito(QPainter &p, const QRectF &rect, const DatosFilaHabito &d);
QString ayudaFilaHabito(const QRectF &rect, const DatosFilaHabito &d, const QPointF &punto);

// --- day cell -----------------------------------------------------------------------------------
struct DatosCeldaDia {
    DiaTira dia;
    bool seleccionado = false;
    std::optional<ConteoDiaProductividad> conteo;
    bool conSoltar = false;    // drops are accepted
    bool recibiendo = false;   // a task is dragged over it (not compared)
    // Equal when the day key, the selection, the counts and drop acceptance are.
    friend bool operator==(const DatosCeldaDia &a, const DatosCeldaDia &b)
    {
        return a.dia.clave == b.dia.clave && a.seleccionado == b.seleccionado && a.conteo == b.conteo
            && a.conSoltar == b.conSoltar;
    }
};
bool atrasadoDia(const DatosCeldaDia &d, const QDateTime &hoy);
// "Sin tareas", else "3 tareas, 1 hecha, 2 pendientes".
QString ayudaConteoDia(const std::optional<ConteoDiaProductividad> &c);
// The tooltip: the day and month, the counts in lower case, the drop hint.
QString ayudaCeldaDia(const DatosCeldaDia &d);
void pintarCeldaDia(QPainter &p, const QRectF &rect, const DatosCeldaDia &d, const QDateTime &hoy);
