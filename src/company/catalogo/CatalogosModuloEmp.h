#pragma once
// The catalogue module's core (Mi Empresa › Catálogos): the four tabs (positions, areas,
// departments, branches), the search and selection of the tab shown, the lists and people counts
// derived from the catalogue and the directory (each kept under a key of the stores' revisions,
// the tab and the search, recomputed only when that key moves), the catalogue as tab-separated
// text, the area's menu commands and the rename of a value everywhere it is used. Owns no data;
// the lists change when the stores deliver. GUI thread only.
#include "company/catalogo/EditorPuestoEmp.h"
#include "company/comun/MemoEmp.h"
#include "company/comun/NucleoModuloEmp.h"
#include "company/comun/OrdenesEmpresa.h"
#include "company/comun/RegistrosEmpresa.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include <QCoroTask>

#include "platform/cliente/Async.h"

#ifndef Q_MOC_RUN
#include "platform/db/Error.h"
#endif

class CatalogoEmpresaStore;
class TaComandosArea;

using OrdenesEmp::PestanaCatalogo;

namespace PestanasCatalogo {
// "Puestos", "Áreas", "Departamentos", "Sucursales".
QString titulo(PestanaCatalogo p);
// "puesto", "área", "departamento", "sucursal".
QString sustantivo(PestanaCatalogo p);
// The tab's symbol in its empty states: "briefcase", "square.grid.2x2.fill", "building.2.fill",
// "mappin.and.ellipse".
QString simbolo(PestanaCatalogo p);
// The catalogue field ("puestos", "areas", …).
QString campo(PestanaCatalogo p);
// The member profile field of a value tab: "area", "departamento", else "sucursal".
QString campoPerfil(PestanaCatalogo p);
// A member's or a position's value of that tab's profile field.
QString valorDe(const MiembroDirectorioEmp &m, PestanaCatalogo p);
QString valorDe(const PuestoEmpresa &p, PestanaCatalogo pestana);
} // namespace PestanasCatalogo

namespace HorariosCatalogo {
// One schedule as a short text: "Horario de la empresa" without one, else "09:00 a 18:00 · lun a vie"
// ("hasta las 14:00 · …" when the start is blank).
QString texto(const std::optional<TaJornadaEmpresa> &j);
// A branch row's second line: "3 turnos" with two or more shifts, else its own hours without the
// days, else none (and none for an area or a department).
std::optional<QString> resumen(const CatalogosEmpresa &c, PestanaCatalogo p, const ItemCatalogoEmp &item);
} // namespace HorariosCatalogo

// People per value of the tab shown and per position ("n:" + name for those linked by name).
struct ConteosCatalogo {
    QHash<QString, int> porValor;
    QHash<QString, int> porPuesto;
};

class CatalogosModuloEmp : public NucleoModuloEmp {
    Q_OBJECT
public:
    CatalogosModuloEmp(QString empresaId, bool soyAdmin, db::Database &db, CatalogoEmpresaStore &catalogo,
                       DirectorioEmpresaStore &directorio, QObject *parent = nullptr);

    // ---- inputs (and the company, whether an administrator, the directory: NucleoModuloEmp) --
    CatalogoEmpresaStore &catalogo() const { return m_catalogo; }

    // ---- view state (and the search, the selection: each change is a `cambio`) ----------------
    PestanaCatalogo pestana() const { return m_pestana; }
    // A new tab clears the search and the selection.
    void setPestana(PestanaCatalogo p);

    bool nuevoPuesto = false;
    std::optional<PuestoEmpresa> confirmarBorrarPuesto;
    std::optional<QString> confirmarBorrarValor;
    bool agregandoValor = false;
    bool buscando = false;
    std::optional<PuestoEmpresa> editandoPuesto;
    std::optional<ItemCatalogoEmp> editandoValor;
    // The value being renamed, and the text of the rename and add fields (shared).
    std::optional<QString> renombrando;
    QString nuevoValor;
    // After a view changed one of the fields above.
    void avisar() { emit cambio(); }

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

    // "3 puestos" (every stored position), "2 sucursales" (the values listed).
    QString subtitulo();
    // The tab's catalogue item of that name, else a bare item named so.
    ItemCatalogoEmp itemDe(const QString &valor) const;
    // The active members who hold the position (by id or by its name), in the directory's order.
    QList<MiembroDirectorioEmp> gentePuesto(const PuestoEmpresa &p) const;
    // The active members whose field of the tab is exactly `valor`; the positions that use it.
    QList<MiembroDirectorioEmp> genteCon(const QString &valor) const;
    QList<PuestoEmpresa> puestosCon(const QString &valor) const;
    // Active members of the branch (its name trimmed) whose schedule comes from that shift; 0 for "".
    int personasEnTurno(const QString &sucursal, const QString &turnoId) const;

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
    // and in every position that holds it exactly, all in one transaction of the service
    // (CatalogoEmpresaStore::renombrarValor), so a failure leaves nobody with the new name while
    // others keep the old, and its sentence shows in avisoRenombre. An empty or unchanged name does
    // nothing; a taken one sets avisoRenombre after a moment and writes nothing. The selected value
    // follows its name (back again when the rename fails).
    db::Async<db::Status> renombrarValor(const QString &viejo, const QString &nuevo);
    const std::optional<QString> &avisoRenombre() const { return m_avisoRenombre; }
    void cerrarAvisoRenombre();

    // The add field: a name the catalogue has (letter case aside) is selected, a new one added;
    // the field is emptied either way. Nothing for a member or a blank name.
    void agregarValor();
    void agregarAlCatalogo(const QString &valor);
    // The rename dialog: armed with the value's name in the field; "Renombrar" renames as typed.
    void armarRenombre(const QString &valor);
    db::Async<db::Status> renombrarArmado();
    void cerrarRenombre();
    // The confirmations' destructive buttons.
    void quitarConfirmado();
    void borrarPuestoConfirmado();
    // Saves the position editor's data: a new document, or the stored one edited in place (a
    // position deleted meanwhile is not brought back: the write is refused as missing). The name
    // trimmed; a blank one writes nothing. Closes the editor.
    db::Async<db::Status> guardarPuesto(const std::optional<PuestoEmpresa> &original, const DatosPuesto &d);
    void cerrarEditorPuesto();
    // The item editor's save: a branch with its shifts, an area or department with its keys;
    // none when saved (the editor closes), else the failure's text (the editor stays open).
    QCoro::Task<std::optional<QString>> guardarValor(ItemCatalogoEmp guardado, ItemCatalogoEmp item,
                                                     std::optional<QList<TurnoEmp>> turnos);
    void cerrarEditorValor();

private:
    db::Database &m_db;
    CatalogoEmpresaStore &m_catalogo;
    PestanaCatalogo m_pestana = PestanaCatalogo::puestos;
    std::optional<QString> m_avisoRenombre;
    MemoEmp<QString, QList<PuestoEmpresa>> m_memoPuestos;
    MemoEmp<QString, QList<ItemCatalogoEmp>> m_memoItems;
    MemoEmp<QString, ConteosCatalogo> m_memoConteos;
};
