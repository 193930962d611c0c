/*
 * Fills the wiki's menus and lists its swipe actions, tying each entry to a call on the module or
 * to the clipboard. The functions that fill a menu clear it first, so a caller can pass the same
 * one again. Entries about an article capture a copy of it, or of the one text they need, and
 * therefore act on the article as it was when the menu was filled. Check marks and enabled states
 * are likewise read from the module at that moment.
 */
#include "company/wiki/vistas/MenusWiki.h"

#include "company/wiki/WikiModuloEmp.h"
#include "company/wiki/TextosWiki.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

using OrdenesEmp::OrdenWiki;

namespace {
// The order here is the order in the menu. The strings are the filter values themselves, compared
// with the module's current filter and passed to its setter.
const QStringList kTipos = {"guia", "politica", "procedimiento", "manual", "faq", "aviso", "recurso"};
const QStringList kModos = {"personas", "departamentos", "areas", "grupos"};

QIcon icono(const QString &simbolo) { return TaIconos::icono(simbolo, TaColor::etiqueta2().actual(), 16); }

// One exclusive choice of a picker inside the menu.
QAction *opcion(QMenu *m, QActionGroup *g, const QString &texto, const QString &simbolo, bool marcada,
                std::function<void()> hacer)
{
    QAction *a = simbolo.isEmpty() ? m->addAction(texto) : m->addAction(icono(simbolo), texto);
    a->setCheckable(true);
    a->setChecked(marcada);
    // The group is exclusive by default, so checking one option unchecks the others in it.
    g->addAction(a);
    // With the submenu as context, the connection ends when the submenu is destroyed. Picking the
    // option already checked also triggers, so the action may be asked to set the value it already
    // has.
    QObject::connect(a, &QAction::triggered, m, std::move(hacer));
    return a;
}
} // namespace

// Keeps a reference, and the actions capture a pointer to the same module, so the module must
// outlive them.
MenusWiki::MenusWiki(WikiModuloEmp &modulo, QObject *parent) : QObject(parent), m_modulo(modulo) {}

void MenusWiki::copiar(const QString &texto)
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(texto);
}

void MenusWiki::articulo(QMenu &menu, const ArticuloWiki &a)
{
    menu.clear();
    WikiModuloEmp *m = &m_modulo;
    connect(menu.addAction(icono("pencil"), QStringLiteral("Editar")), &QAction::triggered, this, [m, a] { m->editar(a); });
    // An article without saved versions gets no entry, so the title is not asked for with a count
    // of 0.
    if (!a.versiones.isEmpty())
        connect(menu.addAction(icono("clock.arrow.circlepath"), TextosWiki::tituloVersiones(a.versiones.size())),
                &QAction::triggered, this, [m, a] { m->verVersiones(a); });
    connect(menu.addAction(icono("doc.on.doc"), QStringLiteral("Copiar título")), &QAction::triggered, this,
            [t = a.titulo] { copiar(t); });
    connect(menu.addAction(icono("doc.on.clipboard"), QStringLiteral("Copiar contenido")), &QAction::triggered, this,
            [t = a.contenido] { copiar(t); });
    // The separator belongs to the delete entry: both are absent for a user who may not delete
    // this article.
    if (m->puedeBorrar(a)) {
        menu.addSeparator();
        QAction *borrar = menu.addAction(TaIconos::icono("trash", TaColor::rojo().actual(), 16), QStringLiteral("Eliminar"));
        borrar->setObjectName(QStringLiteral("emp.wiki.menu.eliminar"));
        connect(borrar, &QAction::triggered, this, [m, a] { m->pedirBorrar(a); });
    }
}

// Gives the actions for one side of the row. The leading side starts with edit, followed by the
// versions if there are any; the trailing side puts delete before copy, and is left with copy
// alone when the user may not delete.
QList<TaAccionDeslizar> MenusWiki::deslizar(const ArticuloWiki &a, bool inicio)
{
    WikiModuloEmp *m = &m_modulo;
    QList<TaAccionDeslizar> l;
    if (inicio) {
        l.append({QStringLiteral("Editar"), QStringLiteral("pencil"), TaColor::marca(), false, [m, a] { m->editar(a); }});
        if (!a.versiones.isEmpty())
            l.append({QStringLiteral("Versiones"), QStringLiteral("clock.arrow.circlepath"), TaColor::morado(), false,
                      [m, a] { m->verVersiones(a); }});
        return l;
    }
    if (m->puedeBorrar(a))
        l.append({QStringLiteral("Eliminar"), QStringLiteral("trash"), TaColor::rojo(), true, [m, a] { m->pedirBorrar(a); }});
    l.append({QStringLiteral("Copiar"), QStringLiteral("doc.on.clipboard"), TaColor::gris(), false, [t = a.contenido] { copiar(t); }});
    return l;
}

// An empty result means that the user may create articles; otherwise it holds the message
// explaining why not. Administrators are let through before the permission is looked up.
std::optional<QString> bloqueoNuevoArticuloWiki(const WikiModuloEmp &m)
{
    if (m.soyAdmin())
        return std::nullopt;
    if (const std::optional<TaBloqueo> b = TaAutorizacion::compartida().bloqueo(TaPermiso::crearWiki))
        return b->mensaje();
    return std::nullopt;
}

void MenusWiki::fuera(QMenu &menu)
{
    menu.clear();
    WikiModuloEmp *m = &m_modulo;
    QAction *nuevo = menu.addAction(icono("square.and.pencil"), QStringLiteral("Nuevo artículo…"));
    // The blocked entry stays in the menu, greyed out with its reason as a tooltip. QMenu does not
    // show tooltips by default, hence setToolTipsVisible(). Returning here leaves the entry
    // unconnected.
    if (const std::optional<QString> b = bloqueoNuevoArticuloWiki(*m)) {
        nuevo->setEnabled(false);
        nuevo->setToolTip(*b);
        menu.setToolTipsVisible(true);
        return;
    }
    connect(nuevo, &QAction::triggered, this, [m] { m->nuevo(); });
}

void MenusWiki::filtros(QMenu &menu)
{
    menu.clear();
    WikiModuloEmp *m = &m_modulo;
    QMenu *tipo = menu.addMenu(QStringLiteral("Tipo de artículo"));
    auto *gt = new QActionGroup(tipo);
    opcion(tipo, gt, QStringLiteral("Todos los tipos"), {}, m->filtroTipo() == "todos", [m] { m->setFiltroTipo("todos"); });
    for (const QString &t : kTipos)
        opcion(tipo, gt, WikiTipo::nombre(t), WikiTipo::icono(t), m->filtroTipo() == t, [m, t] { m->setFiltroTipo(t); });
    menu.addSeparator();
    QMenu *vis = menu.addMenu(QStringLiteral("¿Quién puede verlo?"));
    auto *gv = new QActionGroup(vis);
    const std::pair<const char *, const char *> fijas[] = {
        {"todos", "Todas"}, {"abiertas", "Visibles para todos"}, {"restringidas", "Restringidas"}, {"mias", "Creadas por mí"}};
    for (const auto &[valor, texto] : fijas) {
        // The values are plain ASCII, so Latin-1 is enough; the labels have accents, as in
        // "Creadas por mí", and need UTF-8.
        const QString v = QString::fromLatin1(valor);
        opcion(vis, gv, QString::fromUtf8(texto), {}, m->filtroVis() == v, [m, v] { m->setFiltroVis(v); });
    }
    vis->addSeparator();
    // These modes join the same group as the fixed choices above the separator, so choosing
    // "grupos" unchecks "restringidas".
    for (const QString &modo : kModos)
        opcion(vis, gv, WikiVisibilidad::nombre(modo), WikiVisibilidad::icono(modo), m->filtroVis() == modo,
               [m, modo] { m->setFiltroVis(modo); });
    menu.addSeparator();
    QMenu *orden = menu.addMenu(QStringLiteral("Ordenar por"));
    auto *go = new QActionGroup(orden);
    const std::pair<OrdenWiki, const char *> ordenes[] = {{OrdenWiki::recientes, "Más recientes"},
                                                          {OrdenWiki::alfabetico, "Título (A-Z)"},
                                                          {OrdenWiki::tipo, "Tipo"},
                                                          {OrdenWiki::autor, "Autor"}};
    // The order is a single choice as well, checked against the module's current one.
    for (const auto &[o, texto] : ordenes)
        opcion(orden, go, QString::fromUtf8(texto), {}, m->orden() == o, [m, o] { m->setOrden(o); });
    menu.addSeparator();
    QAction *limpiar = menu.addAction(QStringLiteral("Limpiar filtros"));
    limpiar->setObjectName(QStringLiteral("emp.wiki.limpiarFiltros"));
    // Can be picked only if a filter was active when the menu was filled.
    limpiar->setEnabled(m->filtroActivo());
    connect(limpiar, &QAction::triggered, this, [m] { m->limpiarFiltros(); });
}
