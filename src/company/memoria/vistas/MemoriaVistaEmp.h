#pragma once
// One register of the company area as a whole, commitments or decisions: its bar (the title, the
// counts, the search, the filter and sort menu, edit, delete and new, each off with its reason),
// the list beside the selected record's detail, the record editor, the fulfil sheet, the delete
// confirmation ("¿Eliminar este registro?") and the store's refusal ("Compromiso", "Entendido").
// Publishes the area's menu commands, rewired on every selection change. GUI thread only.
#include "company/comun/vistas/PantallaModuloEmp.h"
#include "company/comun/RegistrosEmpresa.h"
#include "company/ModeloMiEmpresa.h"

#include <functional>
#include <memory>

namespace db {
class Database;
}
class ActividadEmpStore;
class ColasRegistrosEmp;
class ColumnaMemoria;
class CumplirCompromisoSheet;
class DetalleRegistroView;
class EditorMemoriaSheet;
class MemoriaModuloEmp;
class QMenu;
class TaSubidaMedios;

class MemoriaVistaEmp : public PantallaModuloEmp {
    Q_OBJECT
public:
    using FabricaSubidas = std::function<std::shared_ptr<TaSubidaMedios>()>;
    // `subidas` makes the uploads; `colas` keeps each record's attachment uploads (the area
    // model's, so they outlive this view; none: the view keeps its own, which go with it).
    // `fabricaActividad` opens the activity sheet of the register (none: "Actividad" is disabled).
    MemoriaVistaEmp(MemoriaModuloEmp *modulo, db::Database &db, FabricaSubidas subidas, ColasRegistrosEmp *colas = nullptr,
                    QWidget *parent = nullptr, ModeloMiEmpresa::FabricaHojaActividad fabricaActividad = {});
    ~MemoriaVistaEmp() override;

    MemoriaModuloEmp &modulo() const { return *m_modulo; }
    ColumnaMemoria *columna() const { return m_columna; }
    QMenu *menuFiltro() const { return m_menuFiltro; }
    DetalleRegistroView *detalle() const;   // null while the placeholder shows
    EditorMemoriaSheet *editor() const { return m_editor; }
    CumplirCompromisoSheet *cumplir() const { return m_cumplir; }
    ActividadEmpStore &actividad() const { return *m_actividad; }

private:
    void llenarMenuFiltro();
    void cablearComandos() override;
    void refrescarBarra() override;
    void refrescarDetalle() override;
    void refrescarHojas() override;
    void refrescarAviso();

    MemoriaModuloEmp *m_modulo;
    ModeloMiEmpresa::FabricaHojaActividad m_fabricaActividad;
    db::Database &m_db;
    FabricaSubidas m_subidas;
    ActividadEmpStore *m_actividad = nullptr;
    QMenu *m_menuFiltro = nullptr;
    ColumnaMemoria *m_columna = nullptr;
    ColasRegistrosEmp *m_colas;
    EditorMemoriaSheet *m_editor = nullptr;
    CumplirCompromisoSheet *m_cumplir = nullptr;
};
