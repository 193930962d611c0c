/*
 * Binds the wiki module's state to the widgets of the section. The constructor builds bar, list
 * and detail; after that, the refrescar methods redraw their part from what the module reports.
 * User actions travel the other way, as calls on the module, which holds the selection, the open
 * sheets and the pending deletion. A sheet therefore opens or closes because that state changed,
 * not because a button showed it.
 */
#include "company/wiki/vistas/WikiVistaEmp.h"

#include "company/wiki/WikiModuloEmp.h"
#include "company/wiki/TextosWiki.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "kit/TaNoDisponible.h"
#include "company/wiki/vistas/DetalleArticuloView.h"
#include "company/wiki/vistas/EditarArticuloSheet.h"
#include "company/wiki/vistas/HistorialWikiSheet.h"
#include "company/wiki/vistas/ListaWiki.h"
#include "company/wiki/vistas/MenusWiki.h"
#include "media/subidas/TaSubidaMedios.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/controles/TaHoja.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The button handlers capture only the module and ask it for the selection when clicked, so a
// selection made after this wiring is the one acted on.
WikiVistaEmp::WikiVistaEmp(WikiModuloEmp *modulo, FabricaSubidas subidas, QWidget *parent)
    : PantallaModuloEmp(QStringLiteral("emp.modulo.wiki"), QStringLiteral("Wiki"), QStringLiteral("emp.wiki"), parent),
      m_modulo(modulo), m_subidas(std::move(subidas))
{
    // As a child, the module lives as long as this view, which is what lets the lambdas below hold
    // it as a raw pointer.
    m_modulo->setParent(this);
    // Created before the bar and the column: the filter entry fills its menu through m_menus, and
    // the column takes a reference to it.
    m_menus = new MenusWiki(*m_modulo, this);
    WikiModuloEmp *m = m_modulo;
    agregarBusqueda(QStringLiteral("Buscar en la wiki"), 260, [m](const QString &t) { m->setBusqueda(t); });
    QMenu *menuFiltro = nullptr;
    m_barra->agregarFiltro(QStringLiteral("emp.wiki.filtro"), QStringLiteral("Filtrar y ordenar"), QStringLiteral("Filtrar y ordenar"),
                           menuFiltro, [this](QMenu &menu) { m_menus->filtros(menu); });
    QToolButton *editar = m_barra->agregarBoton(QStringLiteral("emp.wiki.editar"), QStringLiteral("Editar el artículo"), QStringLiteral("pencil"),
                                                QStringLiteral("Editar el artículo abierto"));
    QToolButton *versiones = m_barra->agregarBoton(QStringLiteral("emp.wiki.versiones"), QStringLiteral("Historial de versiones"),
                                                   QStringLiteral("clock.arrow.circlepath"));
    QToolButton *eliminar = m_barra->agregarBoton(QStringLiteral("emp.wiki.eliminar"), QStringLiteral("Eliminar el artículo"), QStringLiteral("trash"));
    QToolButton *nuevo = m_barra->agregarBoton(QStringLiteral("emp.wiki.nuevo"), QStringLiteral("Nuevo artículo"), QStringLiteral("square.and.pencil"),
                                               QStringLiteral("Nuevo artículo"));
    colocarBarra();

    m_columna = new ColumnaWiki(*m_modulo, *m_menus, this);
    colocarMaestroDetalle(m_columna, QStringLiteral("Selecciona un artículo"), QStringLiteral("book.closed"), QString());

    connect(editar, &QToolButton::clicked, this, [m] {
        if (const auto a = m->articuloSel())
            m->editar(*a);
    });
    connect(versiones, &QToolButton::clicked, this, [m] {
        // Checked again here, whatever state the button was last drawn in: an article without
        // versions has no history to open.
        if (const auto a = m->articuloSel(); a && !a->versiones.isEmpty())
            m->verVersiones(*a);
    });
    connect(eliminar, &QToolButton::clicked, this, [m] {
        if (const auto a = m->borrableSel())
            m->pedirBorrar(*a);
    });
    connect(nuevo, &QToolButton::clicked, m, [m] {
        if (!bloqueoNuevoArticuloWiki(*m))
            m->nuevo();
    });
    seguir(*m);
    connect(m, &WikiModuloEmp::avisoCambio, this, &WikiVistaEmp::refrescarAviso);
}

// The module is a child, so it is destroyed by the base destructor after this body has run.
// Deleting a sheet here also takes it off the child list, so it is not deleted a second time; a
// null pointer is ignored.
WikiVistaEmp::~WikiVistaEmp()
{
    // The sheets go first: their callbacks point at the module.
    delete m_editor;
    delete m_historial;
}

// Clearing the notice may raise the same signal again; the check for an empty notice makes that
// call do nothing. The callback clears it in the module.
void WikiVistaEmp::refrescarAviso()
{
    if (m_modulo->aviso())
        avisoEmp(this, m_aviso, QStringLiteral("Wiki"), *m_modulo->aviso(), QStringLiteral("emp.wiki.aviso"),
                 [m = m_modulo] { m->limpiarAviso(); });
}

DetalleArticuloView *WikiVistaEmp::detalle() const { return m_detalle->vistaComo<DetalleArticuloView>(); }

// The two commands read their state at different times. "Nuevo artículo" checks the block when it
// is invoked, while the delete command carries a copy of the article selected now. It must be
// published again whenever the selection changes, or it would ask to delete the earlier article.
// With nothing deletable a null function is passed.
void WikiVistaEmp::cablearComandos()
{
    WikiModuloEmp *m = m_modulo;
    const std::optional<ArticuloWiki> a = m->borrableSel();
    publicarComandos(
        QStringLiteral("Nuevo artículo"),
        [m] {
            if (!bloqueoNuevoArticuloWiki(*m))
                m->nuevo();
        },
        QStringLiteral("Eliminar el artículo"), a ? std::function<void()>([m, a = *a] { m->pedirBorrar(a); }) : nullptr);
}

void WikiVistaEmp::refrescarBarra()
{
    m_subtitulo->setText(TextosWiki::subtitulo(m_modulo->articulos().size()));
    const std::optional<ArticuloWiki> sel = m_modulo->articuloSel();
    // Drawn in the appearance of the moment (the bar follows a switch to dark).
    marcarFiltro(m_modulo->filtroActivo());
    boton(QStringLiteral("emp.wiki.editar"))->setEnabled(sel.has_value());
    // An empty optional means allowed; otherwise its text is the reason for the refusal.
    permitir(QStringLiteral("nuevo"), bloqueoNuevoArticuloWiki(*m_modulo), QStringLiteral("Nuevo artículo"));
    QToolButton *versiones = boton(QStringLiteral("emp.wiki.versiones"));
    versiones->setEnabled(sel && !sel->versiones.isEmpty());
    versiones->setToolTip(sel ? TextosWiki::tituloVersiones(sel->versiones.size()) : QStringLiteral("Historial de versiones"));
    // Whatever the cause of an empty borrableSel(), including no selection, the same sentence is
    // given.
    permitir(QStringLiteral("eliminar"),
             m_modulo->borrableSel() ? std::nullopt : std::optional(QStringLiteral("Solo su autor o un administrador puede eliminarlo")),
             QStringLiteral("Eliminar el artículo abierto"));
}

void WikiVistaEmp::refrescarDetalle()
{
    const std::optional<ArticuloWiki> sel = m_modulo->articuloSel();
    // Compares the whole article, not just which one is selected: an equal one keeps its view,
    // while a differing one gets a new view. Without a selection the null passed below brings the
    // placeholder back.
    if (const DetalleArticuloView *d = detalle(); sel && d && d->articulo() == *sel)
        return;
    m_detalle->mostrar(sel ? new DetalleArticuloView(*sel, &m_modulo->directorio(), m_detalle) : nullptr);
}

// Passes each sheet's condition, how to build it and what to do on closing; the module's state
// decides which are open.
void WikiVistaEmp::refrescarHojas()
{
    WikiModuloEmp *m = m_modulo;
    // The editor: a new article, or one being edited.
    hojaMientrasEmp(
        this, m_editor, m->nuevoArticulo() || m->editando().has_value(),
        [this, m] {
            // A new article takes precedence over one being edited. The original is captured by
            // value, so saving refers to the article as it was when the editor opened, even if the
            // module's state has moved on.
            const std::optional<ArticuloWiki> original = m->nuevoArticulo() ? std::nullopt : m->editando();
            // Remembered for the closing callback, which must end the same mode the sheet was
            // opened in.
            m_editorNuevo = !original;
            return new EditarArticuloSheet(
                m->entradasEditor(original), m_subidas ? m_subidas() : nullptr,
                [m, original](const QString &t, const QString &c, const QString &ti, const QString &mo, const QStringList &va,
                              const QList<AdjuntoEmp> &ad) { m->guardar(original, t, c, ti, mo, va, ad); },
                [m] { m->cancelar(); }, this);
        },
        [this] {
            if (m_editorNuevo)
                m_modulo->cerrarNuevo();
            else
                m_modulo->cerrarEditando();
        });

    hojaMientrasEmp(
        this, m_historial, m->viendoVersiones().has_value(),
        [this, m] {
            // Copied so that restoring a version still has its article after the module stops
            // showing the history.
            const ArticuloWiki a = *m->viendoVersiones();
            return new HistorialWikiSheet(
                a, &m->directorio(), [m, a](const VersionWiki &ver) { m->restaurar(ver, a); }, [m] { m->cerrarVersiones(); }, this);
        },
        [m] { m->cerrarVersiones(); });

    // The title is read only when a deletion is pending. The default article merely fills the
    // capture when there is none, in which case the first argument is false.
    const std::optional<ArticuloWiki> borrar = m->confirmarBorrado();
    confirmarBorrado(
        borrar.has_value(), borrar ? TextosWiki::tituloBorrar(borrar->titulo) : QString(),
        QStringLiteral("Se borra para toda la empresa. No se puede deshacer."), QStringLiteral("emp.wiki.confirmarBorrado"),
        [m, a = borrar.value_or(ArticuloWiki())] { m->eliminar(a); }, [m] { m->cerrarConfirmacion(); });
}
