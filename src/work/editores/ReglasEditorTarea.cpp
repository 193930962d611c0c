/*
 * Works out the values a task sheet shows and the draft it hands on at save. The functions return
 * a new value, leave their arguments as they are and keep no state between calls, so they need no
 * order among themselves. The list builders look through what they have gathered before adding, so
 * a repeated entry keeps its first place. The save step judges field by field, so one refused
 * change leaves the other edits standing.
 */
#include "work/editores/ReglasEditorTarea.h"

#include "work/ProductividadTrabajo.h"
#include "work/detalle/ReglasDetalleTarea.h"
#include "work/kit/DisposicionKit.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"

#include <algorithm>

TaColor acentoTarea(const QString &tipo, const QString &origen, const QHash<QString, TipoTareaEmpresa> &propios)
{
    const QString clave = claveColorTipoTarea(tipo, propios);
    if (!clave.isEmpty())
        return colorDeClaveTrabajo(clave);
    return colorDeOrigen(origen);
}

BorradorTarea borradorConCandados(const BorradorTarea &b, const BorradorTarea &inicial, bool esNueva, const QString &miUid,
                                  const TaReglasPermisos &reglas)
{
    BorradorTarea r = b;
    // Each test reads the untouched `b` and each correction goes to `r`, so putting one list back
    // does not sway the next test.
    if (reglas.bloqueoDeLista(TaListaGenteTarea::responsables, inicial.responsables, b.responsables))
        r.responsables = esNueva && !miUid.isEmpty() ? QStringList{miUid} : inicial.responsables;
    if (reglas.bloqueoDeLista(TaListaGenteTarea::corresponsables, inicial.corresponsables, b.corresponsables))
        r.corresponsables = inicial.corresponsables;
    if (reglas.bloqueoDeLista(TaListaGenteTarea::observadores, inicial.observadores, b.observadores))
        r.observadores = inicial.observadores;
    // A recurrence that did not change passes without asking the lock, so a repeating task can
    // still be saved by someone who may not set one.
    if (b.recurrencia != inicial.recurrencia && reglas.bloqueoDeGesto(TaGestoCatalogo::tareaRepetir))
        r.recurrencia = inicial.recurrencia;
    return r;
}

QStringList opcionesOrigen(const QList<Meta> &metas, const QList<Espacio> &espacios, const QString &origen)
{
    QStringList r;
    const auto poner = [&](const QString &n) {
        if (!n.isEmpty() && !r.contains(n))
            r.append(n);
    };
    for (const Meta &m : metas)
        poner(m.nombre);
    for (const Espacio &e : espacios)
        poner(e.nombre);
    poner(TaIdentidad::sinBlancosDeBorde(origen));
    return r;
}

double altoDescripcion(const QString &descripcion, double medido)
{
    const double lineas = 1 + descripcion.count(QLatin1Char('\n'));
    const double m = std::max(16.0 * lineas, medido);
    // Up to eight lines' worth (128) gives 134.08, which is 128 + 6.08. Ten lines measured at 150
    // give 160 + 6.08 = 166.08, and from 256 on the height stays at 262.08.
    if (m <= 128)
        return 134.08;
    return std::min(m, 256.0) + 6.08;
}

QStringList candidatosSub(const BorradorTarea &b, const QString &miUid)
{
    QStringList r;
    for (const QStringList *l : {&b.responsables, &b.corresponsables, &b.observadores})
        for (const QString &u : *l)
            if (!u.isEmpty() && !r.contains(u))
                r.append(u);
    if (!miUid.isEmpty() && !r.contains(miUid))
        r.append(miUid);
    return yoPrimeroTrabajo(r, miUid);
}

QString nombreEnHoja(const QString &uid, const QString &miUid, const QList<Persona> &personas)
{
    // Without the empty check, an empty `uid` would read as "Yo" while the user's own id is not
    // known.
    if (!miUid.isEmpty() && uid == miUid)
        return QStringLiteral("Yo");
    for (const Persona &p : personas)
        if (p.id == uid)
            return p.nombreVisible();
    return QStringLiteral("Sin nombre");
}

QList<std::pair<QString, QString>> opcionesRecurrencia(const QString &actual)
{
    QList<std::pair<QString, QString>> r{{QStringLiteral("unica"), QStringLiteral("Una vez")},
                                         {QStringLiteral("diario"), QStringLiteral("Diario")},
                                         {QStringLiteral("semanal"), QStringLiteral("Semanal")},
                                         {QStringLiteral("mensual"), QStringLiteral("Mensual")}};
    if (std::none_of(r.begin(), r.end(), [&](const auto &o) { return o.first == actual; }))
        r.append({actual, nombreRecurrenciaTarea(actual)});
    return r;
}
