/*
 * Turns the wiki store's articles into the list one user sees, and carries out what the controls
 * ask. A read of articulos() builds a key with claveMemo() and, if it moved, runs derivar(), which
 * applies the reading rule, the filters and the search to each article and then sorts. The open
 * sheets are held as optionals and a flag, and hojasCambio announces their changes. Writes go to
 * the store and close their sheet without waiting; avisarSiFalla() reports a refusal later.
 */
#include "company/wiki/WikiModuloEmp.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/wiki/WikiStore.h"
#include "platform/base/Reloj.h"
#include "platform/db/Error.h"

#include <QPointer>

#include <algorithm>
#include <utility>

using OrdenesEmp::OrdenWiki;

WikiModuloEmp::WikiModuloEmp(QString empresaId, QString miUid, QString miNombre, bool soyAdmin, WikiStore &wiki,
                             DirectorioEmpresaStore &directorio, CatalogoEmpresaStore &catalogo, QObject *parent)
    : NucleoModuloEmp({std::move(empresaId), std::move(miUid), std::move(miNombre), soyAdmin}, directorio, parent),
      m_wiki(wiki), m_catalogo(catalogo), m_reloj(&Reloj::sistema())
{
    // A new article list or a publication of groups: the key moves.
    connect(&m_wiki, &WikiStore::cambio, this, &WikiModuloEmp::cambio);
}

// The order of the tests matters: the space test comes first, so not even the author or an
// administrator passes it. An empty value list opens the article whatever its mode: "areas" with
// no areas is readable by everyone.
bool WikiModuloEmp::legible(const ArticuloWiki &a, const Lector &yo)
{
    if (!a.espacioId.isEmpty())
        return false;
    if (a.visibilidadModo == QLatin1String("todos") || a.autorUid == yo.uid || yo.admin || a.visibilidadValores.isEmpty())
        return true;
    const QString &modo = a.visibilidadModo;
    if (modo == QLatin1String("personas"))
        return a.visibilidadValores.contains(yo.uid);
    // The reader's own department must be set. Otherwise a blank entry among the values would
    // match a user who has no department; the same holds for the area below.
    if (modo == QLatin1String("departamentos"))
        return !yo.departamento.isEmpty() && a.visibilidadValores.contains(yo.departamento);
    if (modo == QLatin1String("areas"))
        return !yo.area.isEmpty() && a.visibilidadValores.contains(yo.area);
    if (modo == QLatin1String("grupos"))
        return std::any_of(a.visibilidadValores.begin(), a.visibilidadValores.end(),
                           [&](const QString &g) { return yo.grupos.contains(g); });
    // A mode not named above, with values, hides the article from everyone but its author and
    // administrators.
    return false;
}

bool WikiModuloEmp::pasaVis(const ArticuloWiki &a, const QString &filtroVis, const QString &miUid)
{
    if (filtroVis == QLatin1String("todos"))
        return true;
    if (filtroVis == QLatin1String("abiertas"))
        return a.visibilidadModo == QLatin1String("todos");
    // A mode with an empty list restricts nobody in legible(), so it does not count as restricted
    // here either.
    if (filtroVis == QLatin1String("restringidas"))
        return a.visibilidadModo != QLatin1String("todos") && !a.visibilidadValores.isEmpty();
    if (filtroVis == QLatin1String("mias"))
        return a.autorUid == miUid;
    return a.visibilidadModo == filtroVis;
}

bool WikiModuloEmp::pasaBusqueda(const ArticuloWiki &a, const QString &busqueda)
{
    return busqueda.isEmpty() || a.titulo.contains(busqueda, Qt::CaseInsensitive) ||
           a.contenido.contains(busqueda, Qt::CaseInsensitive) || a.autor.contains(busqueda, Qt::CaseInsensitive);
}

// Filters a copy, so the store's list keeps its own order. The body search, the longest text to
// scan, runs last, on articles that passed the other tests.
QList<ArticuloWiki> WikiModuloEmp::derivar(const QList<ArticuloWiki> &articulos, const Lector &yo,
                                           const QString &filtroTipo, const QString &filtroVis, OrdenWiki orden,
                                           const QString &busqueda)
{
    QList<ArticuloWiki> r;
    for (const ArticuloWiki &a : articulos)
        if (legible(a, yo) && pasaVis(a, filtroVis, yo.uid) &&
            (filtroTipo == QLatin1String("todos") || filtroTipo == a.tipo) && pasaBusqueda(a, busqueda))
            r.append(a);
    return OrdenesEmp::articulos(std::move(r), orden);
}

bool WikiModuloEmp::filtroActivo() const
{
    return m_filtroTipo != QLatin1String("todos") || m_filtroVis != QLatin1String("todos");
}

void WikiModuloEmp::limpiarFiltros()
{
    if (!filtroActivo())
        return;
    m_filtroTipo = m_filtroVis = QStringLiteral("todos");
    emit cambio();
}

// A user the directory does not hold keeps an empty department and area, so articles limited by
// those two modes stay hidden from them.
WikiModuloEmp::Lector WikiModuloEmp::lector() const
{
    Lector yo{m_e.miUid, m_e.soyAdmin, {}, {}, m_wiki.misGrupos()};
    if (const std::optional<MiembroDirectorioEmp> m = m_directorio.por(m_e.miUid)) {
        yo.departamento = m->departamento;
        yo.area = m->area;
    }
    return yo;
}

QString WikiModuloEmp::claveMemo() const
{
    return QStringList{QString::number(m_wiki.revision()),
                       QString::number(m_directorio.revision()),
                       m_filtroTipo,
                       m_filtroVis,
                       OrdenesEmp::texto(m_orden),
                       m_busqueda}
        .join(QLatin1Char('|'));
}

const QList<ArticuloWiki> &WikiModuloEmp::articulos() const
{
    return m_memo.leer(claveMemo(), [&] {
        return derivar(m_wiki.articulos(), lector(), m_filtroTipo, m_filtroVis, m_orden, m_busqueda);
    });
}

// Searches the store's whole list, not the derived one, so a filter that hides an article does not
// make it unknown here.
std::optional<ArticuloWiki> WikiModuloEmp::por(const QString &id) const
{
    for (const ArticuloWiki &a : m_wiki.articulos())
        if (a.id == id)
            return a;
    return std::nullopt;
}

std::optional<ArticuloWiki> WikiModuloEmp::articuloSel() const
{
    if (m_seleccion.size() != 1)
        return std::nullopt;
    return por(*m_seleccion.begin());
}

bool WikiModuloEmp::puedeBorrar(const ArticuloWiki &a) const { return a.autorUid == m_e.miUid || m_e.soyAdmin; }

std::optional<ArticuloWiki> WikiModuloEmp::borrableSel() const
{
    std::optional<ArticuloWiki> a = articuloSel();
    if (a && !puedeBorrar(*a))
        return std::nullopt;
    return a;
}

// entradasEditor() hands m_restaurando to the editor as the text to load. Left set, it would open
// the editor on an old version instead of the article's current text.
void WikiModuloEmp::editar(const ArticuloWiki &a)
{
    m_restaurando.reset();
    mostrarHoja(m_editando, a);
}

// Departments and areas join the company catalogue with those found on directory members, so a
// value in use can be picked even if the catalogue lacks it. The version to restore is passed only
// with an original; a new article never receives one.
EntradasEditorWiki WikiModuloEmp::entradasEditor(const std::optional<ArticuloWiki> &original) const
{
    QStringList deps, areas;
    for (const MiembroDirectorioEmp &m : m_directorio.miembros()) {
        if (!m.departamento.isEmpty())
            deps.append(m.departamento);
        if (!m.area.isEmpty())
            areas.append(m.area);
    }
    const CatalogosEmpresa &c = m_catalogo.catalogos();
    EntradasEditorWiki e;
    e.original = original;
    e.empresaId = m_e.empresaId;
    e.equipo = m_directorio.activos();
    e.departamentos = OrdenesEmp::valoresUnicos({c.departamentos, deps});
    e.areas = OrdenesEmp::valoresUnicos({c.areas, areas});
    e.grupos = m_wiki.gruposDisponibles();
    if (original)
        e.precarga = m_restaurando;
    return e;
}

void WikiModuloEmp::guardar(const std::optional<ArticuloWiki> &original, const QString &titulo, const QString &contenido,
                            const QString &tipo, const QString &modo, const QStringList &valores,
                            const QList<AdjuntoEmp> &adjuntos)
{
    // Not awaited: the saved article comes back through the store's listener; a refusal is said.
    avisarSiFalla(m_wiki.guardar(m_e.empresaId, original, titulo, contenido, tipo, modo, valores, adjuntos, m_e.miUid,
                                 m_e.miNombre),
                  QStringLiteral("No se guardó «") + titulo.trimmed() + QStringLiteral("». "));
    // Comes after the store call because original may refer to the article held in m_editando,
    // which this resets.
    cancelar();
}

void WikiModuloEmp::cancelar()
{
    m_nuevoArticulo = false;
    m_editando.reset();
    m_restaurando.reset();
    emit hojasCambio();
}

// Writes nothing itself: the old version reaches the store only if the user saves it from the
// editor. m_restaurando is set before the pause so that it is there when the editor opens.
void WikiModuloEmp::restaurar(const VersionWiki &v, const ArticuloWiki &a)
{
    m_viendoVersiones.reset();
    m_restaurando = v;
    emit hojasCambio();
    // Each call takes a new number, and only the latest may open the editor. If a second call
    // raises the counter from 1 to 2 within the pause, the first callback still holds 1 and
    // returns.
    const quint64 turno = ++m_esperaRestaurar;
    m_reloj->programar(kEsperaRestaurarMs, this, [this, turno, a] {
        if (turno != m_esperaRestaurar)
            return;
        m_editando = a;
        emit hojasCambio();
    });
}

void WikiModuloEmp::eliminar(const ArticuloWiki &a)
{
    if (m_seleccion.remove(a.id))
        emit seleccionCambio();
    avisarSiFalla(m_wiki.eliminar(m_e.empresaId, a.id),
                  QStringLiteral("No se eliminó «") + a.titulo + QStringLiteral("». "));
    // Reset last: a may refer to the very article held in m_confirmarBorrado.
    m_confirmarBorrado.reset();
    emit hojasCambio();
}

void WikiModuloEmp::avisarSiFalla(db::Async<db::Status> escritura, QString que)
{
    // The answer can arrive after the module has been destroyed; the pointer is then null and
    // nothing is touched.
    QPointer<WikiModuloEmp> yo(this);
    escritura.then([yo, que](const db::Status &s) {
        if (!yo || s.ok())
            return;
        const QString porque = QString::fromStdString(s.error().message());
        // With no reason given, a failed save of "Turnos" reads: No se guardó «Turnos». Inténtalo
        // de nuevo.
        yo->m_aviso = que + (porque.isEmpty() ? QStringLiteral("Inténtalo de nuevo.") : porque);
        emit yo->avisoCambio();
    });
}

void WikiModuloEmp::limpiarAviso()
{
    // The notice is emptied before the signal goes out, and no signal is sent when there was none.
    if (std::exchange(m_aviso, std::nullopt))
        emit avisoCambio();
}
