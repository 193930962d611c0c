#pragma once
// The wiki's menus: one article's ("Editar", its history when it has versions, "Copiar título",
// "Copiar contenido" and, for its author or an administrator, "Eliminar" after a separator), the
// one beside the rows ("Nuevo artículo…"), and the filter and sort menu of the bar (type, who may
// see it, order, "Limpiar filtros"). Each entry only changes the module's state or puts a text on
// the clipboard, exactly as stored (markup included). The swipes of a row: "Editar" and, with
// versions, "Versiones" at its leading side; "Eliminar" for its author or an administrator and
// "Copiar" (its content) at its trailing side. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include <QObject>

#include <optional>

class WikiModuloEmp;
class QMenu;
class QWidget;

// Why the user may not write a new article: none for an administrator or while his rights allow
// "crearWiki"; else the sentence of the block (his position's, a person's or the company's).
std::optional<QString> bloqueoNuevoArticuloWiki(const WikiModuloEmp &m);

class MenusWiki : public QObject {
    Q_OBJECT
public:
    explicit MenusWiki(WikiModuloEmp &modulo, QObject *parent = nullptr);
    // Filled into `menu` (emptied first).
    void articulo(QMenu &menu, const ArticuloWiki &a);
    void fuera(QMenu &menu);
    void filtros(QMenu &menu);
    QList<TaAccionDeslizar> deslizar(const ArticuloWiki &a, bool inicio);
    // The clipboard's text replaced by `texto`.
    static void copiar(const QString &texto);

private:
    WikiModuloEmp &m_modulo;
};
