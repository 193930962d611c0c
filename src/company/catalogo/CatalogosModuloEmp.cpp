/*
 * Derives what the open catalogue tab shows from the catalogue store and the member directory:
 * filtered lists, head counts, the selected entry, the text to copy and the area's commands. Lists
 * and counts are memoised under a key of store revisions, tab and search, so any new input to them
 * must join its key. Changes to the module's state are made first and announced afterwards through
 * `cambio`, which also relays the store's own signal. Commands only raise flags or questions, and
 * the confirming methods do the deleting. A rename is checked locally, sent to the service through
 * the store, and its early change of selection is undone if it fails.
 */
#include "company/catalogo/CatalogosModuloEmp.h"

#include "company/comun/CambioEmp.h"
#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/EscuchasEmpresa.h"
#include "theme/controles/TaComandosArea.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"

#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <utility>
#include <vector>

namespace PestanasCatalogo {

// Branches leave the switch and share the final return, so every path yields a text; a tab added
// without a case of its own would be titled "Sucursales".
QString titulo(PestanaCatalogo p)
{
    switch (p) {
    case PestanaCatalogo::puestos: return QStringLiteral("Puestos");
    case PestanaCatalogo::areas: return QStringLiteral("Áreas");
    case PestanaCatalogo::departamentos: return QStringLiteral("Departamentos");
    case PestanaCatalogo::sucursales: break;
    }
    return QStringLiteral("Sucursales");
}

QString simbolo(PestanaCatalogo p)
{
    switch (p) {
    case PestanaCatalogo::puestos: return QStringLiteral("briefcase");
    case PestanaCatalogo::areas: return QStringLiteral("square.grid.2x2.fill");
    case PestanaCatalogo::departamentos: return QStringLiteral("building.2.fill");
    case PestanaCatalogo::sucursales: break;
    }
    return QStringLiteral("mappin.and.ellipse");
}

QString sustantivo(PestanaCatalogo p)
{
    switch (p) {
    case PestanaCatalogo::puestos: return QStringLiteral("puesto");
    case PestanaCatalogo::areas: return QStringLiteral("área");
    case PestanaCatalogo::departamentos: return QStringLiteral("departamento");
    case PestanaCatalogo::sucursales: break;
    }
    return QStringLiteral("sucursal");
}

// The key of the tab's list in the catalogue, unlike campoPerfil, which names the field of a
// single record.
QString campo(PestanaCatalogo p) { return OrdenesEmp::texto(p); }

// Positions have no such field and fall through to "sucursal", so callers must rule that tab out
// first.
QString campoPerfil(PestanaCatalogo p)
{
    if (p == PestanaCatalogo::areas)
        return QStringLiteral("area");
    if (p == PestanaCatalogo::departamentos)
        return QStringLiteral("departamento");
    return QStringLiteral("sucursal");
}

namespace {
// A member and a position name their area, department and branch alike.
template <class Registro> const QString &valorDeCampo(const Registro &r, PestanaCatalogo p)
{
    // Returns a reference into the record, valid only while the record lives; the public overloads
    // hand out a copy.
    if (p == PestanaCatalogo::areas)
        return r.area;
    if (p == PestanaCatalogo::departamentos)
        return r.departamento;
    return r.sucursal;
}
} // namespace

QString valorDe(const MiembroDirectorioEmp &m, PestanaCatalogo p) { return valorDeCampo(m, p); }

QString valorDe(const PuestoEmpresa &p, PestanaCatalogo pestana) { return valorDeCampo(p, pestana); }

} // namespace PestanasCatalogo

namespace {

bool contiene(const QString &texto, const QString &busqueda) { return texto.contains(busqueda, Qt::CaseInsensitive); }

// Resolves on a later turn of the event loop, so the caller already holds the result when it
// settles, even if nothing had to be sent.
db::Async<db::Status> resuelto(db::Status s)
{
    auto [a, r] = db::Async<db::Status>::make();
    QTimer::singleShot(0, [r, s] { r.resolve(s); });
    return a;
}

} // namespace

// The store is kept by reference and must outlive the module. Its signal is passed on as the
// module's own, so views need to listen to one object only.
CatalogosModuloEmp::CatalogosModuloEmp(QString empresaId, bool soyAdmin, db::Database &db, CatalogoEmpresaStore &catalogo,
                                       DirectorioEmpresaStore &directorio, QObject *parent)
    : NucleoModuloEmp({std::move(empresaId), {}, {}, soyAdmin}, directorio, parent), m_db(db), m_catalogo(catalogo)
{
    connect(&m_catalogo, &CatalogoEmpresaStore::cambio, this, &CatalogosModuloEmp::cambio);
}

void CatalogosModuloEmp::setPestana(PestanaCatalogo p)
{
    if (!cambiarEmp(m_pestana, p))
        return;
    // The selection means ids on the positions tab and names on the others, so it cannot carry
    // over to another tab.
    m_seleccion.clear();
    m_busqueda.clear();
    emit cambio();
}

const QList<PuestoEmpresa> &CatalogosModuloEmp::puestos()
{
    // With revision 7 and the search "caja" the key is "7|caja"; a new revision or another search
    // rebuilds the list. The result refers to the memo, so it should not be held across such a
    // change.
    const QString clave = QString::number(m_catalogo.revision()) + u'|' + m_busqueda;
    return m_memoPuestos.leer(clave, [&] {
        if (m_busqueda.isEmpty())
            return m_catalogo.puestos();
        QList<PuestoEmpresa> r;
        for (const PuestoEmpresa &p : m_catalogo.puestos())
            if (contiene(p.nombre, m_busqueda) || contiene(p.area, m_busqueda) || contiene(p.departamento, m_busqueda)
                || contiene(p.sucursal, m_busqueda))
                r.append(p);
        return r;
    });
}

// Joins the catalogue's entries with the values that profiles hold but the catalogue lacks, which
// is why the directory's revision is part of the key.
const QList<ItemCatalogoEmp> &CatalogosModuloEmp::items()
{
    const QString clave = QString::number(m_catalogo.revision()) + u'|' + QString::number(m_directorio.revision()) + u'|'
                          + PestanasCatalogo::campo(m_pestana) + u'|' + m_busqueda;
    return m_memoItems.leer(clave, [&] {
        if (m_pestana == PestanaCatalogo::puestos)
            return QList<ItemCatalogoEmp>();
        QList<ItemCatalogoEmp> lista = m_catalogo.catalogos().rico(PestanasCatalogo::campo(m_pestana));
        QSet<QString> nombres;
        for (const ItemCatalogoEmp &i : lista)
            nombres.insert(i.nombre);
        // With "Ventas" in the catalogue and "Ventas" and "Almacén" in profiles, only "Almacén" is
        // added, as a bare item. The comparison is exact, so a profile's "ventas" is listed apart
        // from "Ventas".
        for (const QString &v : m_directorio.valoresPorCampo().value(campoPerfil())) {
            if (nombres.contains(v))
                continue;
            nombres.insert(v);
            ItemCatalogoEmp i;
            i.nombre = v;
            lista.append(i);
        }
        // The search runs after the join so that it filters values from both sources.
        if (!m_busqueda.isEmpty())
            lista.removeIf([&](const ItemCatalogoEmp &i) { return !contiene(i.nombre, m_busqueda); });
        return OrdenesEmp::items(std::move(lista));
    });
}

QStringList CatalogosModuloEmp::valores()
{
    QStringList r;
    for (const ItemCatalogoEmp &i : items())
        r.append(i.nombre);
    return r;
}

// One pass over the active members serves every row's count. The search is not in the key because
// it does not affect the counts.
const ConteosCatalogo &CatalogosModuloEmp::conteos()
{
    const QString clave = QString::number(m_directorio.revision()) + u'|' + QString::number(m_catalogo.revision()) + u'|'
                          + PestanasCatalogo::campo(m_pestana);
    return m_memoConteos.leer(clave, [&] {
        ConteosCatalogo c;
        const bool deValor = m_pestana != PestanaCatalogo::puestos;
        for (const MiembroDirectorioEmp &m : m_directorio.activos()) {
            if (deValor) {
                const QString v = PestanasCatalogo::valorDe(m, m_pestana);
                if (!v.isEmpty())
                    ++c.porValor[v];
            }
            if (!m.puestoId.isEmpty())
                ++c.porPuesto[m.puestoId];
            // Names share the hash with ids; the "n:" prefix keeps a position's name from being
            // taken for another's id.
            if (!m.puesto.isEmpty())
                ++c.porPuesto[QStringLiteral("n:") + m.puesto];
        }
        return c;
    });
}

int CatalogosModuloEmp::cuantos(const QString &valor) { return conteos().porValor.value(valor, 0); }

int CatalogosModuloEmp::cuantosPuesto(const PuestoEmpresa &p)
{
    const ConteosCatalogo &c = conteos();
    // The larger count, not the sum, because a member with both id and name is in both: 3 by id
    // and 5 by name give 5, not 8.
    return std::max(c.porPuesto.value(p.id, 0), c.porPuesto.value(QStringLiteral("n:") + p.nombre, 0));
}

std::optional<PuestoEmpresa> CatalogosModuloEmp::puestoSel() const
{
    if (m_seleccion.size() != 1)
        return std::nullopt;
    return m_catalogo.por(*m_seleccion.cbegin());
}

// The name must still be among the items shown, so a selected value that was removed or is hidden
// by the search counts as no selection.
std::optional<QString> CatalogosModuloEmp::valorSel()
{
    if (m_seleccion.size() != 1)
        return std::nullopt;
    const QString v = *m_seleccion.cbegin();
    for (const ItemCatalogoEmp &i : items())
        if (i.nombre == v)
            return v;
    return std::nullopt;
}

// Looks at the stored list rather than items(), so a value known only from profiles gives false.
bool CatalogosModuloEmp::enCatalogo(const QString &valor) const
{
    if (m_pestana == PestanaCatalogo::puestos)
        return false;
    const QList<ItemCatalogoEmp> lista = m_catalogo.catalogos().rico(PestanasCatalogo::campo(m_pestana));
    return std::any_of(lista.begin(), lista.end(), [&](const ItemCatalogoEmp &i) { return i.nombre == valor; });
}

// Tab-separated rows under a heading, ready to paste into a spreadsheet. They come from the
// filtered lists, so an active search limits what is copied.
QString CatalogosModuloEmp::catalogoTexto()
{
    QStringList lineas;
    const QChar t = u'\t';
    if (m_pestana == PestanaCatalogo::puestos) {
        lineas.append(QStringList{"Puesto", "Nivel", "Área", "Departamento", "Sucursal", "Personas"}.join(t));
        for (const PuestoEmpresa &p : puestos())
            lineas.append(QStringList{p.nombre, QStringLiteral("N") + QString::number(p.nivel), p.area, p.departamento,
                                      p.sucursal, QString::number(cuantosPuesto(p))}
                              .join(t));
    } else {
        lineas.append(PestanasCatalogo::titulo(m_pestana) + t + QStringLiteral("Personas"));
        for (const QString &v : valores())
            lineas.append(v + t + QString::number(cuantos(v)));
    }
    return lineas.join(u'\n');
}

// Titles are fixed for the tab open now, so this must run again after a tab change, while the
// actions read the tab when they are triggered. They hold a guarded pointer because the commands
// may outlive the module.
void CatalogosModuloEmp::cablearComandos(TaComandosArea &comandos)
{
    const bool puestosTab = m_pestana == PestanaCatalogo::puestos;
    QPointer<CatalogosModuloEmp> yo(this);
    comandos.tituloNuevo = puestosTab ? QStringLiteral("Nuevo puesto")
                                      : QStringLiteral("Nueva ") + PestanasCatalogo::sustantivo(m_pestana);
    comandos.nuevo = [yo] {
        if (!yo || !yo->m_e.soyAdmin)
            return;
        if (yo->m_pestana == PestanaCatalogo::puestos)
            yo->nuevoPuesto = true;
        else
            yo->agregandoValor = true;
        emit yo->cambio();
    };
    comandos.tituloNuevoAlterno.reset();
    comandos.nuevoAlterno = [] {};
    comandos.buscar = [yo] {
        if (!yo)
            return;
        yo->buscando = true;
        emit yo->cambio();
    };
    comandos.tituloEliminar = puestosTab ? QStringLiteral("Eliminar el puesto") : QStringLiteral("Quitar del catálogo");
    // Without admin rights the command is left null rather than made to do nothing, so its absence
    // can be tested.
    if (!m_e.soyAdmin) {
        comandos.eliminar = nullptr;
        return;
    }
    // Only asks: it stores what is to be deleted, and quitarConfirmado or borrarPuestoConfirmado
    // does the work. A value that is not in the catalogue raises no question, since there is no
    // entry to remove.
    comandos.eliminar = [yo] {
        if (!yo)
            return;
        if (yo->m_pestana == PestanaCatalogo::puestos) {
            if (const auto p = yo->puestoSel()) {
                yo->confirmarBorrarPuesto = *p;
                emit yo->cambio();
            }
            return;
        }
        if (const auto v = yo->valorSel(); v && yo->enCatalogo(*v)) {
            yo->confirmarBorrarValor = *v;
            emit yo->cambio();
        }
    };
}

std::optional<QString> CatalogosModuloEmp::rechazoRenombre(const QString &viejo, const QString &nuevo) const
{
    const QString n = nuevo.trimmed();
    // The old name is passed along so that the entry does not clash with itself: "ventas" can
    // become "Ventas" unless another entry has that name.
    if (!m_catalogo.nombreOcupado(PestanasCatalogo::campo(m_pestana), n, viejo))
        return std::nullopt;
    return QStringLiteral("Ya existe «") + n + QStringLiteral("» en ") + PestanasCatalogo::titulo(m_pestana).toLower()
           + QStringLiteral(". Elige otro nombre.");
}

db::Async<db::Status> CatalogosModuloEmp::renombrarValor(const QString &viejo, const QString &nuevo)
{
    const QString n = nuevo.trimmed();
    // The comparison with the old name respects letter case, so a change of case alone still goes
    // through.
    if (m_pestana == PestanaCatalogo::puestos || n.isEmpty() || n == viejo || !escuchasEmpresa::idValido(m_e.empresaId))
        return resuelto(db::Status());
    if (const auto rechazo = rechazoRenombre(viejo, n)) {
        QPointer<CatalogosModuloEmp> yo(this);
        const QString texto = *rechazo;
        // The returned status fails on the next turn of the event loop, while the notice appears
        // 350 ms later; the timer is tied to the module and dies with it.
        QTimer::singleShot(350, this, [yo, texto] {
            if (!yo)
                return;
            yo->m_avisoRenombre = texto;
            emit yo->cambio();
        });
        return resuelto(db::Status(db::Error(db::Code::AlreadyExists, rechazo->toStdString())));
    }

    // The catalogue, every profile and every position in one transaction of the service: a
    // failure leaves them all as they were, and says why in the notice.
    if (m_seleccion.contains(viejo)) {
        // The selection moves before the service answers, so the renamed entry is already selected
        // when the new list arrives.
        m_seleccion = {n};
        emit cambio();
    }
    auto [resultado, resolver] = db::Async<db::Status>::make();
    QPointer<CatalogosModuloEmp> yo(this);
    [](QPointer<CatalogosModuloEmp> yo, QCoro::Task<std::optional<QString>> llamada, QString viejo, QString n,
       db::Async<db::Status>::Resolver resolver) -> QCoro::Task<> {
        // The lambda captures nothing and takes everything as parameters by value: the closure is
        // gone once the statement ends, but the coroutine's parameters live on through the wait.
        const std::optional<QString> fallo = co_await std::move(llamada);
        if (!fallo) {
            resolver.resolve(db::Status());
            co_return;
        }
        // The selection goes back to the old name only if it still holds the new one, so a choice
        // the user made during the wait is kept.
        if (yo) {
            if (yo->m_seleccion.contains(n))
                yo->m_seleccion = {viejo};
            yo->m_avisoRenombre = *fallo;
            emit yo->cambio();
        }
        // Resolved even when the module is gone, so whoever waits on the result gets an answer.
        // The code is the same for every failure; the sentence carries the reason.
        resolver.resolve(db::Status(db::Error(db::Code::Aborted, fallo->toStdString())));
    }(yo, m_catalogo.renombrarValor(m_e.empresaId, PestanasCatalogo::campo(m_pestana), viejo, n),
      viejo, n, resolver);
    return resultado;
}

void CatalogosModuloEmp::cerrarAvisoRenombre()
{
    // Signals only when there was a notice to close.
    if (std::exchange(m_avisoRenombre, std::nullopt))
        emit cambio();
}
