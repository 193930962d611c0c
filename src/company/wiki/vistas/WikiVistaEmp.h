#pragma once
// The wiki section as a whole: its bar (the title "Wiki" with the count of the shown list, the
// search "Buscar en la wiki", the filter and sort menu, edit, versions, delete and new), the
// article list beside the selected article's detail ("Selecciona un artículo" otherwise), the
// editor and history sheets and the delete confirmation, each open while the module says so.
// Publishes the area's menu commands ("Nuevo artículo", find, "Eliminar el artículo"), rewired
// on every selection change. GUI thread only.
#include "company/comun/vistas/PantallaModuloEmp.h"

#include <functional>
#include <memory>

class ColumnaWiki;
class DetalleArticuloView;
class EditarArticuloSheet;
class WikiModuloEmp;
class HistorialWikiSheet;
class MenusWiki;
class TaSubidaMedios;

class WikiVistaEmp : public PantallaModuloEmp {
    Q_OBJECT
public:
    using FabricaSubidas = std::function<std::shared_ptr<TaSubidaMedios>()>;
    // Takes the module as its child.
    WikiVistaEmp(WikiModuloEmp *modulo, FabricaSubidas subidas, QWidget *parent = nullptr);
    ~WikiVistaEmp() override;

    WikiModuloEmp &modulo() const { return *m_modulo; }
    ColumnaWiki *columna() const { return m_columna; }
    DetalleArticuloView *detalle() const;          // null while the placeholder shows
    EditarArticuloSheet *editor() const { return m_editor; }
    HistorialWikiSheet *historial() const { return m_historial; }
    MenusWiki *menus() const { return m_menus; }

private:
    void cablearComandos() override;
    void refrescarBarra() override;
    void refrescarDetalle() override;
    void refrescarHojas() override;
    void refrescarAviso();   // a refused save or deletion

    WikiModuloEmp *m_modulo;
    FabricaSubidas m_subidas;
    MenusWiki *m_menus = nullptr;
    ColumnaWiki *m_columna = nullptr;
    EditarArticuloSheet *m_editor = nullptr;
    bool m_editorNuevo = false;
    HistorialWikiSheet *m_historial = nullptr;
};
