#pragma once
// The directory's menus: the quick filter ("Filtrar el directorio"), the more menu (sort field,
// "Mostrar dados de baja", the profile entries, copy and share the directory), and the menus of a
// right-click on nobody, one member or several. Each is filled afresh when it opens, from the
// screen's state of that moment; every entry does what it says on the screen. GUI thread only.
#include "company/DirectorioEmpresaStore.h"
#include "company/OrdenesEmpresa.h"

#include <QObject>
#include <QSet>

class EmpDirectorioVista;
class QMenu;

class MenusDirectorio : public QObject {
    Q_OBJECT
public:
    explicit MenusDirectorio(EmpDirectorioVista &pantalla);

    void filtros(QMenu &menu);
    void mas(QMenu &menu);
    // A right-click that applies to `ids` (none: the empty part of a list).
    void porSeleccion(QMenu &menu, const QSet<QString> &ids);
    void persona(QMenu &menu, const MiembroDirectorioEmp &m);

    // The chip text of a quick filter ("Sin puesto", "Admins"…).
    static QString textoChip(OrdenesEmp::FiltroRapidoDir f);
    // The clipboard write every copy makes.
    static void copiar(const QString &texto);

private:
    EmpDirectorioVista &m_pantalla;
};
