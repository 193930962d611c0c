// The task list's rows: the sections as one flat list of headers, task rows, links, the overdue
// review row and empty days; the completed history and the overdue lens as sections; the list's
// empty state. The delegate's hit areas are in ListaTareasTrabajoDelegado.cpp, its painting in
// ListaTareasTrabajoPintura.cpp.
#include "work/pantalla/ListaTareasTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/pantalla/TiraDias.h"

#include "model/chats/FuncionesComunes.h"

#include <QMimeData>

// Each section becomes a header followed either by one empty-day row or by its visible tasks and,
// when it is longer than `tope`, a link. With 12 tasks of which 5 are visible, that makes 7 rows:
// header, 5 tasks and a link carrying 7.
QList<FilaListaTrabajo> filasListaTrabajo(const QList<SeccionTareas> &secciones, const QSet<QString> &abiertas, int tope)
{
    QList<FilaListaTrabajo> r;
    for (const SeccionTareas &s : secciones) {
        // A header keeps the title in its first field and the section's id in `id`. The other rows
        // keep the section's id in the first field and leave `id` unset, which is how
        // filaDeSeccion finds headers only.
        FilaListaTrabajo cabecera{s.titulo, nullptr, int(s.items.size())};
        cabecera.id = s.id;
        cabecera.icono = s.icono;
        cabecera.color = s.color;
        r.append(std::move(cabecera));
        if (s.items.isEmpty()) {
            FilaListaTrabajo vacio{s.id};
            vacio.vacioDia = true;
            r.append(std::move(vacio));
            continue;
        }
        const bool abierta = abiertas.contains(s.id);
        const QList<TareaPtr> vistas = visiblesDeSeccion(s.items, abierta, tope);
        for (const TareaPtr &t : vistas)
            r.append({s.id, t, 0, s.esPorAceptar, s.esSeguimiento});
        // The test is against `tope` and not against what is visible, so an expanded section still
        // gets its link, now to collapse it. The count is the number of tasks left hidden, never
        // below 0.
        if (s.items.size() > tope)
            r.append({s.id, nullptr, int(std::max<qsizetype>(0, s.items.size() - vistas.size())), false, false, true, abierta});
    }
    return r;
}

// All conditions must hold together. "Todas" switches the priority condition off; any other value
// must equal the task's priority exactly.
bool pasaFiltroLista(const Tarea &t, const FiltroListaTrabajo &f)
{
    if (f.soloPendientes && t.terminada())
        return false;
    if (f.soloFavoritas && !t.favorito)
        return false;
    if (f.prioridad != QLatin1String("Todas") && t.prioridad != f.prioridad)
        return false;
    return coincideBusqueda(t, f.busqueda);
}

namespace {

// Keeps the incoming order and drops null pointers before the filter dereferences them.
QList<TareaPtr> quePasan(const QList<TareaPtr> &tareas, const FiltroListaTrabajo &f)
{
    QList<TareaPtr> r;
    for (const TareaPtr &t : tareas)
        if (t && pasaFiltroLista(*t, f))
            r.append(t);
    return r;
}

} // namespace

QList<SeccionTareas> seccionesCompletadas(const QList<TrabajoModelo::GrupoCompletadas> &grupos, const FiltroListaTrabajo &f)
{
    QList<SeccionTareas> r;
    for (const TrabajoModelo::GrupoCompletadas &g : grupos) {
        QList<TareaPtr> items = quePasan(g.items, f);
        // A group emptied by the filter is left out entirely; passed on, it would show a header
        // with an empty-day row under it.
        if (items.isEmpty())
            continue;
        // The prefix keeps these ids apart from those of other sections, since the set of open
        // sections is looked up by id whatever the source.
        r.append({QStringLiteral("hechas-") + g.id, g.titulo.toUpper(), QStringLiteral("checkmark.circle"),
                  ColorSeccion{false, 0xFF30D158, 0xFF34C759}, std::move(items)});
    }
    return r;
}

QList<SeccionTareas> seccionAtrasadas(const QList<TareaPtr> &vencidas, const FiltroListaTrabajo &f)
{
    QList<TareaPtr> items = quePasan(vencidas, f);
    if (items.isEmpty())
        return {};
    return {{QStringLiteral("retrasadas"), QStringLiteral("ATRASADAS"), QStringLiteral("exclamationmark.circle"),
             ColorSeccion{false, 0xFFFF9230, 0xFFFF8D28}, std::move(items)}};
}

// Counts days from the start of today, so the hour of `ahora` does not shift the result. A
// difference of 0, 1 or -1 has its own word; any other, such as 2 or -3, uses the weekday's name
// in lower case.
QString tituloVacioDia(const QDateTime &dia, const QDateTime &ahora)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const qint64 n = diasEntre(TaCalendarioTrabajo::inicioDelDia(ahora, cal), dia, cal);
    const QString nombre = n == 0 ? QStringLiteral("hoy")
        : n == 1                 ? QStringLiteral("mañana")
        : n == -1                ? QStringLiteral("ayer")
                                 : localeTrabajo().dayName(dia.toLocalTime().date().dayOfWeek(), QLocale::LongFormat).toLower();
    return QStringLiteral("Sin nada para %1").arg(nombre);
}

QString tituloRevisionAtrasadas(int n)
{
    return QStringLiteral("Tienes ") + taConteo(n, QStringLiteral("atrasada"), QStringLiteral("atrasadas"));
}

QString textoEnlaceSeccion(const FilaListaTrabajo &f)
{
    return f.abierta ? QStringLiteral("Ver menos") : QStringLiteral("Ver más (%1)").arg(f.conteo);
}

// The first matching reason wins: existing rows need no message, then a search explains the
// emptiness before the source does, and the view is consulted last. The view therefore matters
// only for the sections source without a search.
std::optional<VacioListaTareas> ListaTareasTrabajo::vacio(bool hayAlgo, bool buscando, const QString &busqueda, bool filtros,
                                                          Fuente fuente, VistaTareas vista)
{
    if (hayAlgo)
        return std::nullopt;
    if (buscando)
        return VacioListaTareas{QStringLiteral("Sin resultados"), QStringLiteral("magnifyingglass"),
                                QStringLiteral("Ninguna tarea coincide con «%1».").arg(recortarBlancos(busqueda))
                                    + (filtros ? QStringLiteral(" Hay filtros activos.") : QString())};
    if (fuente == Fuente::completadas)
        return VacioListaTareas{QStringLiteral("Sin tareas completadas"), QStringLiteral("checkmark.circle"),
                                QStringLiteral("Aquí se van guardando las que cierras, agrupadas por el día en que las cerraste.")};
    if (fuente == Fuente::atrasadas)
        return VacioListaTareas{QStringLiteral("Nada atrasado"), QStringLiteral("checkmark.circle"),
                                QStringLiteral("Ninguna de tus tareas pendientes se pasó de fecha.")};
    switch (vista) {
    case VistaTareas::paraTi:
        return std::nullopt;
    case VistaTareas::asignadas:
        return VacioListaTareas{QStringLiteral("No has delegado tareas"), QStringLiteral("person.2"),
                                QStringLiteral("Al crear una tarea elige responsables para dársela a alguien del equipo. "
                                               "Aquí ves si ya la aceptó y puedes recordarle.")};
    case VistaTareas::observando:
        return VacioListaTareas{QStringLiteral("No sigues ninguna tarea"), QStringLiteral("eye"),
                                QStringLiteral("Cuando te agreguen como observador de una tarea aparecerá aquí, con su avance.")};
    }
    return std::nullopt;
}

// Keeps a reference, so `modelo` must outlive this object. No rows are built here: the list stays
// empty until refrescar runs, and setFuente with the source already in place does not trigger it.
ListaTareasTrabajo::ListaTareasTrabajo(TrabajoModelo &modelo, QObject *parent)
    : QAbstractListModel(parent), m_modelo(modelo)
{
}

void ListaTareasTrabajo::setFuente(Fuente f)
{
    if (f == m_fuente)
        return;
    m_fuente = f;
    // The source is part of the key that refrescar compares, so this call is not skipped as up to
    // date.
    refrescar();
}

// Rebuilds the rows only when the source, the model's derived-data key or the set of open sections
// changed. The new rows are then compared with the current ones, and the outcome is nothing, a
// repaint of single rows, or a full reset. Anything that alters the rows must show in that key or
// in the open sections, or the list keeps its old content.
void ListaTareasTrabajo::refrescar()
{
    const std::pair<Fuente, ClaveDerivados> clave{m_fuente, m_modelo.claveDerivados()};
    if (m_clave == clave && m_abiertas == m_modelo.seccionesAbiertas())
        return;
    m_clave = clave;
    m_abiertas = m_modelo.seccionesAbiertas();
    QList<SeccionTareas> secciones;
    switch (m_fuente) {
    case Fuente::secciones:
        // Taken as the model derived them; the other two sources go through filtro() here.
        secciones = m_modelo.derivados().secciones;
        break;
    case Fuente::completadas:
        secciones = seccionesCompletadas(m_modelo.completadas(), filtro());
        break;
    case Fuente::atrasadas:
        secciones = seccionAtrasadas(m_modelo.vencidas(), filtro());
        break;
    }
    QList<FilaListaTrabajo> nuevas = filasListaTrabajo(secciones, m_abiertas);
    // The review row goes on top, in the "paraTi" view only, and is left out while searching or
    // when the overdue list itself is on screen. Its count is the size of the model's overdue list
    // without the filters applied here, so it can be higher than the number of rows the overdue
    // list shows.
    if (m_fuente != Fuente::atrasadas && m_modelo.vista() == VistaTareas::paraTi && !m_modelo.buscando()) {
        if (const int n = int(m_modelo.vencidas().size()); n > 0) {
            FilaListaTrabajo r;
            r.conteo = n;
            r.revision = true;
            nuevas.prepend(r);
        }
    }
    if (nuevas == m_filas)
        return;
    // The same rows with newer records (the echo of a write, a change made in another copy): the
    // rows stay what they are, so the row under a press, the selection and a drag about to start
    // from it survive (a reset dropped them: a task pressed and dragged at once did not drag).
    const auto mismaFila = [](const FilaListaTrabajo &a, const FilaListaTrabajo &b) {
        // Decides whether two rows are the same by kind and ids, not by record. Counts, the open
        // flag, icon and colour are left out on purpose: if a collapsed section grows from 12 to
        // 13 tasks and the visible ones stay, only its header and link are repainted. A header's
        // title sits in `seccion`, so a new title does cause a reset.
        return a.seccion == b.seccion && a.id == b.id && (a.tarea ? a.tarea->id : QString()) == (b.tarea ? b.tarea->id : QString())
            && bool(a.tarea) == bool(b.tarea) && a.porAceptar == b.porAceptar && a.seguimiento == b.seguimiento
            && a.enlace == b.enlace && a.revision == b.revision && a.vacioDia == b.vacioDia;
    };
    // Each row that changed is told apart (its repaint, and its height asked again by the panel
    // only when its layout may have grown or shrunk); a layout change had the view place and
    // measure every row again for one field of one task.
    if (nuevas.size() == m_filas.size() && std::equal(nuevas.cbegin(), nuevas.cend(), m_filas.cbegin(), mismaFila)) {
        // The changed positions are collected while both lists still exist, and the signals go out
        // after the swap, because a view may call data() at once and must read the new rows.
        QList<int> cambiadas;
        for (int i = 0; i < nuevas.size(); ++i)
            if (!(nuevas[i] == m_filas[i]))
                cambiadas.append(i);
        m_filas = std::move(nuevas);
        for (const int i : std::as_const(cambiadas))
            emit dataChanged(index(i), index(i));
        return;
    }
    // Rows were added, removed, moved or changed kind. The swap has to stay between the two calls,
    // as views drop their indexes and selection here.
    beginResetModel();
    m_filas = std::move(nuevas);
    endResetModel();
}

// The values fill the struct by position, so their order must follow its fields.
FiltroListaTrabajo ListaTareasTrabajo::filtro() const
{
    return {m_modelo.soloPendientes(), m_modelo.soloFavoritas(), m_modelo.prioridadFiltro(), m_modelo.busqueda()};
}

int ListaTareasTrabajo::filaDeSeccion(const QString &id) const
{
    // The empty check keeps a search for an empty id from matching the first row that has none.
    for (int i = 0; i < m_filas.size(); ++i)
        if (!m_filas[i].id.isEmpty() && m_filas[i].id == id)
            return i;
    return -1;
}

int ListaTareasTrabajo::filaDe(const QString &id) const
{
    // If a task is listed in several sections, the first row is returned; -1 means it has no row
    // now, for instance because it is behind a collapsed link.
    for (int i = 0; i < m_filas.size(); ++i)
        if (m_filas[i].tarea && m_filas[i].tarea->id == id)
            return i;
    return -1;
}

int ListaTareasTrabajo::rowCount(const QModelIndex &padre) const
{
    // The list is flat, so a valid parent has no children.
    return padre.isValid() ? 0 : int(m_filas.size());
}

QVariant ListaTareasTrabajo::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const FilaListaTrabajo &f = m_filas[indice.row()];
    switch (rol) {
    case Qt::DisplayRole:
        // The review row has a short text for display and a longer one for screen readers. For the
        // other rows both roles share the code below.
        if (f.revision)
            return tituloRevisionAtrasadas(f.conteo);
        [[fallthrough]];
    case Qt::AccessibleTextRole:
        if (f.revision)
            return QStringLiteral("Tienes ") + taConteo(f.conteo, QStringLiteral("tarea atrasada"), QStringLiteral("tareas atrasadas"))
                + QStringLiteral(". Revisar");
        // The clock is read at each request, so the wording can change from "mañana" to "hoy"
        // after midnight without a rebuild.
        if (f.vacioDia)
            return tituloVacioDia(m_modelo.dia(), QDateTime::currentDateTime());
        // What remains at the end is a header, whose `seccion` holds its title.
        return f.tarea ? f.tarea->titulo : f.enlace ? textoEnlaceSeccion(f) : f.seccion;
    case rolId:
        return f.tarea ? f.tarea->id : QString();
    case rolEsCabecera:
        // A header is recognised by being none of the other kinds, so a new kind of row must be
        // excluded here too.
        return !f.tarea && !f.enlace && !f.revision && !f.vacioDia;
    case rolVacioDia:
        return f.vacioDia;
    case rolRevision:
        return f.revision;
    case rolEnlace:
        return f.enlace;
    case rolHecha:
        return f.tarea && f.tarea->terminada();
    case rolConteo:
        return f.conteo;
    case rolPorAceptar:
        return f.porAceptar;
    case rolSeguimiento:
        return f.seguimiento;
    // Joins due date, priority and state, leaving out a missing date and the state "Pendiente". A
    // pending task without a date therefore gives its priority alone.
    case rolLinea: {
        if (!f.tarea)
            return {};
        QStringList partes;
        if (f.tarea->venceTs)
            partes << fechaUI(*f.tarea->venceTs, f.tarea->conHora);
        partes << f.tarea->prioridad;
        if (f.tarea->estado != QLatin1String("Pendiente"))
            partes << f.tarea->estado;
        return partes.join(QStringLiteral(" · "));
    }
    default:
        return {};
    }
}

// Besides the task, the value carries fingerprints of the people responsible and of the company's
// own task type, which come from outside the task record. The type's is empty when the id is not
// among the company's types. A row without a task, or one out of range, gives a default value.
DatosFilaTarea ListaTareasTrabajo::datosFila(int fila, bool seleccionada) const
{
    if (fila < 0 || fila >= m_filas.size() || !m_filas[fila].tarea)
        return {};
    const TareaPtr &t = m_filas[fila].tarea;
    const QHash<QString, TipoTareaEmpresa> &propios = m_modelo.tiposTareaEmpresa().tiposPorId();
    return {t, m_modelo.miUid(), seleccionada, huellaPersonasTrabajo(t->responsables, m_modelo.dir().personas()),
            propios.contains(t->tipoTarea) ? huellaTipoTrabajo(t->tipoTarea, propios) : QString()};
}

// Only task rows can be selected or dragged; headers, links, the review row and empty days are
// merely enabled.
Qt::ItemFlags ListaTareasTrabajo::flags(const QModelIndex &indice) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size() || !m_filas[indice.row()].tarea)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ListaTareasTrabajo::mimeTypes() const
{
    return {QString::fromLatin1(kMimeTareaTrabajo)};
}

// Writes the task ids as UTF-8, one per line, so two tasks give "id1\nid2" and a receiver has to
// split on the line break. Rows without a task have an empty id and are skipped. Null when no id
// is left, in which case Qt's views start no drag; otherwise the caller owns the object.
QMimeData *ListaTareasTrabajo::mimeData(const QModelIndexList &indices) const
{
    QStringList ids;
    for (const QModelIndex &i : indices)
        if (const QString id = i.data(rolId).toString(); !id.isEmpty())
            ids.append(id);
    if (ids.isEmpty())
        return nullptr;
    auto *m = new QMimeData;
    m->setData(QString::fromLatin1(kMimeTareaTrabajo), ids.join(QLatin1Char('\n')).toUtf8());
    return m;
}
