#pragma once
// The directory's menus: the quick filter ("Filtrar el directorio"), the more menu (sort field,
// "Mostrar dados de baja", the profile entries, copy and share the directory), and the menus of a
// right-click on nobody, one member or several. Each is filled afresh when it opens, from the
// screen's state of that moment; every entry does what it says on the screen. GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/OrdenesEmpresa.h"

#include <QObject>

#include <functional>
#include <QSet>

class DirectorioVistaEmp;
class QMenu;

class MenusDirectorio : public QObject {
    Q_OBJECT
public:
    explicit MenusDirectorio(DirectorioVistaEmp &pantalla);

    void filtros(QMenu &menu);
    void mas(QMenu &menu);
    // A right-click that applies to `ids` (none: the empty part of a list).
    void porSeleccion(QMenu &menu, const QSet<QString> &ids);
    void persona(QMenu &menu, const MiembroDirectorioEmp &m);

    // The chip text of a quick filter ("Sin puesto", "Admins"…).
    static QString textoChip(OrdenesEmp::FiltroRapidoDir f);
    // The clipboard write every copy makes.
    static void copiar(const QString &texto);
    // "Ver perfil" and "Asignar tarea" of member `m` (the board's menu has them too): the task,
    // with the gate's reason above it when the gate holds it back, or off for one who left.
    // `verPerfil` and `asignar` run on their entries.
    static void entradasPersona(QMenu &menu, const MiembroDirectorioEmp &m, QObject *contexto, std::function<void()> verPerfil,
                                std::function<void()> asignar);

private:
    DirectorioVistaEmp &m_pantalla;
};
