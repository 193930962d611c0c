#pragma once
// The catalogue module's core (Mi Empresa › Catálogos): the four tabs (positions, areas,
// departments, branches), the search and selection of the tab shown, the lists and people counts
// derived from the catalogue and the directory (each kept under a key of the stores' revisions,
// the tab and the search, recomputed only when that key moves), the catalogue as tab-separated
// text, the area's menu commands and the rename of a value everywhere it is used. Owns no data;
// the lists change when the stores deliver. GUI thread only.
#include "company/EmpMemo.h"
#include "company/OrdenesEmpresa.h"
#include "company/RegistrosEmpresa.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

#include "platform/cliente/Async.h"

#ifndef Q_MOC_RUN
#include "platform/db/Error.h"
#endif

class CatalogoEmpresaStore;
class DirectorioEmpresaStore;
class TaComandosArea;

using OrdenesEmp::PestanaCatalogo;

namespace PestanasCatalogo {
// "Puestos", "Áreas", "Departamentos", "Sucursales".
QString titulo(PestanaCatalogo p);
// "puesto", "área", "departamento", "sucursal".
QString sustantivo(PestanaCatalogo p);
// The catalogue field ("puestos", "areas", …).
QString campo(PestanaCatalogo p);
// The member profile field of a value tab: "area", "departamento", else "sucursal".
QString campoPerfil(PestanaCatalogo p);
// A member's or a position's value of that tab's profile field.
QString valorDe(const MiembroDirectorioEmp &m, PestanaCatalogo p);
QString valorDe(const PuestoEmpresa &p, PestanaCatalogo pestana);
} // namespace PestanasCatalogo

// People per value of the tab shown and per position ("n:" + name for those linked by name).
struct ConteosCatalogo {
    QHash<QString, int> porValor;
    QHash<QString, int> porPuesto;
};

class EmpCatalogosModulo : public QObject {
    Q_OBJECT
public:
    // A client batch holds at most this many writes (the service's cap).
    static constexpr int kEscriturasPorLote = 500;

    EmpCatalogosModulo(QString empresaId, bool soyAdmin, db::Database &db, CatalogoEmpresaStore &catalogo,
                       DirectorioEmpresaStore &directorio, QObject *parent = nullptr);

    // ---- inputs -----------------------------------------------------------------------------
    const QString &empresaId() const { return m_empresaId; }
    bool soyAdmin() const { return m_soyAdmin; }
    CatalogoEmpresaStore &catalogo() const { return m_catalogo; }
    DirectorioEmpresaStore &directorio() const { return m_directorio; }

    // ---- view state ---------------------------------------------------------------------------
    PestanaCatalogo pestana() const { return m_pestana; }
    // A new tab clears the search and the selection.
    void setPestana(PestanaCatalogo p);
    const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &b);
    const QSet<QString> &seleccion() const { return m_seleccion; }
    void setSeleccion(const QSet<QString> &s);

    bool nuevoPuesto = false;
    std::optional<PuestoEmpresa> confirmarBorrarPuesto;
    std::optional<QString> confirmarBorrarValor;
    bool agregandoValor = false;
    bool buscando = false;

    // ---- derived ----------------------------------------------------------------------------
    // The positions whose name, area, department or branch holds the search (case aside), in the
    // store's order (level, then name).
    const QList<PuestoEmpresa> &puestos();
    // A value tab's catalogue items, then the values only members hold (exact text), filtered by
    // the search and sorted by name (natural order, stable); empty on the positions tab.
    const QList<ItemCatalogoEmp> &items();
    QStringList valores();
    // One pass over the active members.
    const ConteosCatalogo &conteos();
    int cuantos(const QString &valor);
    // The larger of those linked by the position's id and those linked by its name only.
    int cuantosPuesto(const PuestoEmpresa &p);
    std::optional<PuestoEmpresa> puestoSel() const;
    // The one selected value, unless the search hides it.
    std::optional<QString> valorSel();
    bool enCatalogo(const QString &valor) const;
    QString campoPerfil() const { return PestanasCatalogo::campoPerfil(m_pestana); }
    // The tab shown as tab-separated lines: a header, then one line per row shown.
    QString catalogoTexto();

    // How often each list was computed (for the tests of the memo).
    int recalculosPuestos() const { return m_memoPuestos.recalculos; }
    int recalculosItems() const { return m_memoItems.recalculos; }
    int recalculosConteos() const { return m_memoConteos.recalculos; }

    // ---- actions ----------------------------------------------------------------------------
    // Fills the area's menu commands for the tab shown.
    void cablearComandos(TaComandosArea &comandos);
    // The text of the refusal when the name is taken in the tab's catalogue; none otherwise.
    std::optional<QString> rechazoRenombre(const QString &viejo, const QString &nuevo) const;
    // Renames a value of the tab shown in the catalogue, in every member profile (active or not)
    // and in every position that holds it exactly. Profiles and positions go in one batch (in
    // batches of kEscriturasPorLote where there are more), so a refused write leaves nobody with
    // the new name while others keep the old. An empty or unchanged name does nothing; a taken one
    // sets avisoRenombre after a moment and writes nothing. The selected value follows its name.
    db::Async<db::Status> renombrarValor(const QString &viejo, const QString &nuevo);
    const std::optional<QString> &avisoRenombre() const { return m_avisoRenombre; }
    void cerrarAvisoRenombre();

signals:
    void cambio();

private:
    QString m_empresaId;
    bool m_soyAdmin;
    db::Database &m_db;
    CatalogoEmpresaStore &m_catalogo;
    DirectorioEmpresaStore &m_directorio;
    PestanaCatalogo m_pestana = PestanaCatalogo::puestos;
    QString m_busqueda;
    QSet<QString> m_seleccion;
    std::optional<QString> m_avisoRenombre;
    EmpMemo<QString, QList<PuestoEmpresa>> m_memoPuestos;
    EmpMemo<QString, QList<ItemCatalogoEmp>> m_memoItems;
    EmpMemo<QString, ConteosCatalogo> m_memoConteos;
};
