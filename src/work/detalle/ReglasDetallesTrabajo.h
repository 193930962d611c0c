#pragma once
// What the space, goal, automatic-list and habit details show, decided from their records alone:
// who administers a space, the order of its tasks, how many completed
// tasks show, a goal's progress, a habit's period and the days of its strip. Pure functions,
// tested as tables (tests/work/ReglasDetallesTrabajoTest.cpp); the views only lay them out.
// GUI thread (colours resolve against the appearance).
#include "work/EspaciosStore.h"
#include "work/HabitosTrabajo.h"
#include "work/Tarea.h"
#include "work/TiendasTrabajo.h"

#include "theme/color/TaColor.h"

#include <QDateTime>
#include <QList>
#include <optional>

// The user administers the space: listed in `admins` or its creator (an empty uid never does).
bool administraEspacio(const Espacio &e, const QString &miUid);
// Open tasks first, then by due date earliest first (undated last), equal keys in the given order.
QList<TareaPtr> ordenTareasEspacio(const QList<TareaPtr> &tareas);
// The colour of a risk level is colorNivelRiesgo (agenda/ReglasAgenda.h).
// How many completed tasks a space lists: all of them when expanded or 20 or fewer, else 20.
constexpr int kHechasPlegadas = 20;
int hechasVisiblesEspacio(int hechas, bool verTodas);
// How many rows of a list other members fill (members, milestones, risks, events, open tasks,
// group chats) a detail lays out: the first 50, and 50 more for each "Ver más" taken.
constexpr int kFilasPorTanda = 50;
int filasVisiblesDetalle(int total, int tandas);
// The characters a detail lays out of one text other members write (a name, a title, a
// description): a longer one is cut with "…" (the service takes documents up to 1 MiB).
constexpr int kTopeTextoDetalle = 2000;
// The space's own colour (its low 24 bits, opaque).
TaColor colorEspacio(const Espacio &e);

// A goal's progress: done count (the counter, or its done linked tasks), total (none when absent
// or below 1), fraction (capped at 1, 0 without a total), text and whether it is met.
struct AvanceMetaDetalle {
    qint64 hechas = 0;
    std::optional<qint64> total;
    double fraccion = 0;
    QString texto;   // "3 de 10 km · 30 %", or "3 km" without a total
    bool cumplida = false;
    friend bool operator==(const AvanceMetaDetalle &, const AvanceMetaDetalle &) = default;
};
// `hechas` and `total` count the linked tasks (done ones and all); a manual goal ignores them.
AvanceMetaDetalle avanceMetaDetalle(const Meta &m, qint64 hechas, qint64 total);
// The tasks that are done (the flag or the state "Completada").
qint64 contarHechas(const QList<TareaPtr> &tareas);
// " km" for a unit, nothing without one.
QString sufijoUnidad(const QString &unidad);
// The goal colour: its colour key when set, else the colour of its name as an origin.
TaColor colorMetaDetalle(const Meta &m);
// The percentage of a fraction in the current locale, without decimals ("30 %").
QString porcentajeDetalle(double fraccion);

// A habit's period: min(n / target, 1) (0 for a target below 1) and met once n reaches the target.
double fraccionHabitoDetalle(qint64 n, qint64 cantidad);
bool cumplidoHabitoDetalle(qint64 n, qint64 cantidad);
// "3 veces por semana", "1 vez por día".
QString textoFrecuenciaHabito(const Habito &h);

// One day of a habit's strip: its start in the shared work calendar and whether the count of the
// period that holds it reached the target.
struct DiaRejilla {
    QDateTime fecha;
    bool ok = false;
    friend bool operator==(const DiaRejilla &, const DiaRejilla &) = default;
};
// The 30 days ending with the day of `hasta`, oldest first; `n(dia)` gives the period's count.
QList<DiaRejilla> diasRejilla(const Habito &h, const QDateTime &hasta, const std::function<qint64(const QDateTime &)> &n);
// "12 de marzo: cumplido" / "…: sin marcar" for the day of `sel`; none when no day of `dias` holds it.
std::optional<QString> detalleDiaRejilla(const QList<DiaRejilla> &dias, const std::optional<QDateTime> &sel);
