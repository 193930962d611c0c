/*
 * Builds the catalogue screen, with its bar, list column and detail, and keeps it in step with the
 * module that holds the state. User actions rarely touch widgets directly: they set a field of the
 * module and call avisar, whose change signal brings control back to refrescar. That one method
 * updates the tab's texts, the column and the detail, and then opens or closes dialogs and sheets
 * to match the fields. The context menus and swipe actions feed the same fields, and offer changes
 * to administrators only. The detail is rebuilt only when a text key describing its content
 * changes, so unrelated refreshes leave it alone.
 */
#include "company/catalogo/vistas/CatalogosVistaEmp.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/CompartirArchivoEmp.h"
#include "company/comun/vistas/FilasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/catalogo/vistas/ColumnaCatalogo.h"
#include "company/catalogo/vistas/DetalleCatalogo.h"
#include "company/catalogo/vistas/DetallePuestoView.h"
#include "company/catalogo/vistas/EditorItemCatalogoSheet.h"
#include "company/catalogo/vistas/EditorPuestoSheet.h"
#include "company/catalogo/vistas/ListasCatalogo.h"
#include "kit/TaNoDisponible.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSoloAdmin = QStringLiteral("Solo un administrador puede editar el catálogo");

// Adds one menu entry, owned by the menu, in red when it is destructive. The object name is made
// from the visible text ("Copiar" gives "emp.cat.menu.Copiar"), so rewording an entry also renames
// the object for whatever looks it up.
QAction *entrada(QMenu &menu, const QString &texto, const QString &simbolo, bool destructiva = false)
{
    QAction *a = menu.addAction(TaIconos::icono(simbolo, (destructiva ? TaColor::rojo() : TaColor::etiqueta()).actual()), texto);
    a->setObjectName(QStringLiteral("emp.cat.menu.") + texto);
    return a;
}

} // namespace

// The order matters: the module comes first because the bar, the column and the commands all use
// it, and refrescar comes last because it writes to every widget made before it.
CatalogosVistaEmp::CatalogosVistaEmp(ModeloMiEmpresa &area, QWidget *parent)
    : PantallaModuloEmp(QStringLiteral("emp.modulo.catalogos"), QStringLiteral("Catálogos"), QStringLiteral("emp.cat"), parent)
{
    m_modulo = new CatalogosModuloEmp(area.empresaId(), area.soyAdmin(), area.db(), area.catalogo(), area.directorio(), this);
    CatalogosModuloEmp *m = m_modulo;

    // The title bar: "Catálogos" and its count, the search, copy or share, create.
    m_busqueda = m_barra->agregarBusqueda(QStringLiteral("emp.cat.buscar"), QStringLiteral("Buscar en puestos"), 280);
    m_busqueda->setMinimumWidth(180);
    m_copiar = m_barra->agregarBoton(QStringLiteral("emp.cat.copiar"), QStringLiteral("Copiar o compartir el catálogo"),
                                     QStringLiteral("ellipsis.circle"), QStringLiteral("Copiar o compartir la lista visible"));
    m_copiar->setPopupMode(QToolButton::InstantPopup);
    auto *menuCopiar = new QMenu(m_copiar);
    QAction *copiarTodo = entrada(*menuCopiar, QStringLiteral("Copiar catálogo"), QStringLiteral("doc.on.doc"));
    // The text is requested when the entry is triggered, so it reflects the module's state at that
    // moment and not the state at construction.
    connect(copiarTodo, &QAction::triggered, this, [this, m] { copiar(m->catalogoTexto()); });
    // Kept as a member because rehacerCompartir later adds the share submenu to this same menu.
    m_menuCopiar = menuCopiar;
    m_copiar->setMenu(menuCopiar);
    m_nuevo = new QPushButton(m_barra);
    m_nuevo->setObjectName(QStringLiteral("emp.cat.nuevo"));
    m_nuevo->setCursor(Qt::PointingHandCursor);
    m_nuevo->setIcon(TaIconos::icono(QStringLiteral("plus"), TaColor::etiqueta().actual()));
    m_nuevo->setEnabled(m->soyAdmin());
    connect(m_nuevo, &QPushButton::clicked, this, [m] {
        // Repeats the rule behind the disabled button, so creating does not depend on the button's
        // state alone.
        if (!m->soyAdmin())
            return;
        // Only a request is recorded here. nuevoPuesto stays set while the position editor is
        // open, whereas agregandoValor is used up by the next refrescar, which moves the focus to
        // the column's field.
        if (m->pestana() == PestanaCatalogo::puestos)
            m->nuevoPuesto = true;
        else
            m->agregandoValor = true;
        m->avisar();
    });
    m_barra->fila()->addWidget(m_nuevo);
    m_barra->pintarBotones();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] { m_barra->pintarBotones(); });
    colocarBarra();

    // The list column beside the detail.
    m_columna = new ColumnaCatalogo(*m, *this, this);
    colocarMaestroDetalle(m_columna, QString(), QStringLiteral("briefcase"), QString());
    m_detalle->setObjectName(QStringLiteral("emp.cat.detalle"));
    // Going back to the list drops the selection, so the detail does not go on showing an item the
    // user has left.
    alVolverALista([m] { m->setSeleccion({}); });

    // Wiring.
    connect(m_busqueda, &QLineEdit::textChanged, m, &CatalogosModuloEmp::setBusqueda);
    // From here on every change in the module leads to a full refrescar, so the handlers in this
    // class only need to set fields and notify.
    connect(m, &CatalogosModuloEmp::cambio, this, &CatalogosVistaEmp::refrescar);
    m->cablearComandos(*m_comandos);
    // Called by hand because no change has been signalled yet; this first pass fills in the tab's
    // texts and the share entry.
    refrescar();
}

CatalogosVistaEmp::~CatalogosVistaEmp()
{
    // The dialogs are windows of their own: they go with the screen.
    delete m_renombre;
    delete m_editorPuesto;
    delete m_editorValor;
}

// The commands are wired at construction, on each showing and on each later tab change, always on
// the same m_comandos, so cablearComandos has to bear being repeated.
void CatalogosVistaEmp::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    m_modulo->cablearComandos(*m_comandos);
}

DetallePuestoView *CatalogosVistaEmp::detallePuesto() const { return m_detalle->vistaComo<DetallePuestoView>(); }

DetalleValorCatalogo *CatalogosVistaEmp::detalleValor() const { return m_detalle->vistaComo<DetalleValorCatalogo>(); }

// The file name and titles are fixed when the object is built, so a change of tab needs a new one.
// The content is not fixed: the callback asks the module for it when sharing.
void CatalogosVistaEmp::rehacerCompartir()
{
    // The file goes by the tab shown ("Catálogo Sucursales.csv").
    delete m_compartir;
    CatalogosModuloEmp *m = m_modulo;
    const QString titulo = PestanasCatalogo::titulo(m->pestana());
    m_compartir = new CompartirArchivoEmp(QStringLiteral("Catálogo ") + titulo, QStringLiteral("csv"), QStringLiteral("Catálogo · ") + titulo,
                                          QStringLiteral("Compartir como archivo…"), QStringLiteral("tablecells"),
                                          [m] { return m->catalogoTexto(); }, this);
    // Only its menu is used; without this the widget itself could appear on the screen, being a
    // child of it.
    m_compartir->hide();
    QMenu *sub = m_compartir->menuCompartir();
    sub->setObjectName(QStringLiteral("emp.cat.compartir"));
    sub->setTitle(QStringLiteral("Compartir como archivo…"));
    sub->setIcon(TaIconos::icono(QStringLiteral("tablecells"), TaColor::etiqueta().actual()));
    // addMenu does not take ownership, so the submenu's lifetime is not tied to the copy menu.
    m_menuCopiar->addMenu(sub);
}

void CatalogosVistaEmp::copiar(const QString &texto)
{
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(texto);
}

// Runs on every module change, so it must be cheap to repeat and must not undo what the user is
// doing. The tab's texts come first, then the list and the detail, then the one-time focus
// requests, and the windows last, over a screen that is already up to date.
void CatalogosVistaEmp::refrescar()
{
    CatalogosModuloEmp *m = m_modulo;
    const PestanaCatalogo tab = m->pestana();
    // A negative m_pestanaVista means no tab has been shown yet. On that first pass the commands
    // are not wired again, since the constructor has just done it.
    if (int(tab) != m_pestanaVista) {
        // A new tab: no search, no selection (the module cleared them), the commands and texts follow.
        const bool primera = m_pestanaVista < 0;
        m_pestanaVista = int(tab);
        if (!primera)
            m->cablearComandos(*m_comandos);
        // Without blocking, setText would emit textChanged, which calls setBusqueda and could
        // start another refresh inside this one.
        m_busqueda->blockSignals(true);
        m_busqueda->setText(m->busqueda());
        m_busqueda->blockSignals(false);
        m_columna->fijarPestana(tab);
        m_busqueda->setPlaceholderText(QStringLiteral("Buscar en ") + PestanasCatalogo::titulo(tab).toLower());
        m_busqueda->setAccessibleName(m_busqueda->placeholderText());
        // Reads the title from m_comandos, so it has to come after the commands were wired for the
        // new tab.
        m_nuevo->setText(m_comandos->tituloNuevo);
        m_nuevo->setToolTip(m->soyAdmin() ? m_comandos->tituloNuevo : kSoloAdmin);
        rehacerCompartir();
    }
    m_subtitulo->setText(m->subtitulo());
    m_columna->refrescar();
    refrescarDetalle();
    // The request is cleared before it is served. If it stayed set, each later refresh would take
    // the focus back to the search and select its text.
    if (m->buscando) {
        m->buscando = false;
        m_busqueda->setFocus(Qt::ShortcutFocusReason);
        m_busqueda->selectAll();
    }
    // Also served once. It comes after the column has been set to the tab and refreshed, so the
    // focus goes to the field of the tab now shown.
    if (m->agregandoValor) {
        m->agregandoValor = false;
        m_columna->campoValor()->setFocus(Qt::ShortcutFocusReason);
    }
    refrescarDialogos();
    refrescarHojas();
}

// Works with two texts. clave describes all that the detail shows, and a different one means
// rebuilding; sujeto names only the item, and tells whether a rebuilt view is still about the same
// thing.
void CatalogosVistaEmp::refrescarDetalle()
{
    CatalogosModuloEmp *m = m_modulo;
    const PestanaCatalogo tab = m->pestana();
    QString clave;
    std::function<QWidget *()> construir;
    QString sujeto;
    if (tab == PestanaCatalogo::puestos) {
        if (const auto p = m->puestoSel()) {
            sujeto = QStringLiteral("p|") + p->id;
            const QList<MiembroDirectorioEmp> gente = m->gentePuesto(*p);
            QString firma;
            // The signature covers only the people listed for this position. A directory change
            // that leaves their id, name, position and photo alone does not rebuild the view.
            for (const MiembroDirectorioEmp &g : gente)
                firma += g.id + g.nombre + g.puesto + g.fotoUrl;
            clave = QStringLiteral("p|") + QString::number(m->catalogo().revision()) + u'|' + p->id + u'|' + firma;
            // Captures copies of the position and its people, so the view and its buttons do not
            // depend on the module's lists, which may change while it is shown.
            construir = [this, m, p = *p, gente] {
                return new DetallePuestoView(
                    p, gente, m->soyAdmin(),
                    [m, p] {
                        m->editandoPuesto = p;
                        m->avisar();
                    },
                    [m, p] {
                        m->confirmarBorrarPuesto = p;
                        m->avisar();
                    },
                    m_detalle);
            };
        }
    } else if (const auto v = m->valorSel()) {
        // The tab is part of the subject because one name can exist in several tabs: "Norte" under
        // tab 1 is "v|1|Norte", and under tab 2 "v|2|Norte".
        sujeto = QStringLiteral("v|") + QString::number(int(tab)) + u'|' + *v;
        // Adds both stores' revisions: at catalogue revision 4 and directory revision 9 the key is
        // "v|1|4|9|Norte". Unlike for positions, any directory change rebuilds this view.
        clave = QStringLiteral("v|") + QString::number(int(tab)) + u'|' + QString::number(m->catalogo().revision()) + u'|'
                + QString::number(m->directorio().revision()) + u'|' + *v;
        construir = [this, m, v = *v] { return new DetalleValorCatalogo(*m, v, m_detalle); };
    }
    // Nothing to show still differs by tab: its title and symbol.
    if (clave.isEmpty())
        clave = QStringLiteral("nada|") + QString::number(int(tab));
    // The same key leaves the current view in place, with its scroll position and focus.
    if (m_detalleVisto == clave)
        return;
    m_detalleVisto = clave;
    if (!construir) {
        const QString simbolo = PestanasCatalogo::simbolo(tab);
        if (tab == PestanaCatalogo::puestos)
            marcador()->fijar(QStringLiteral("Selecciona un puesto"),
                              QStringLiteral("Cada puesto define nivel, área, departamento y sucursal: al asignarlo, esos datos se copian al "
                                             "perfil."),
                              simbolo);
        else
            marcador()->fijar(QStringLiteral("Selecciona un valor"),
                              QStringLiteral("Áreas, departamentos y sucursales alimentan los puestos y los perfiles."), simbolo);
        // Forgetting the subject means that choosing the same item again later starts at the top.
        m_sujetoVisto.clear();
        m_detalle->mostrar(nullptr);
        return;
    }
    // The same subject, rebuilt because the stores changed, stays where it was scrolled.
    auto *vieja = qobject_cast<QScrollArea *>(m_detalle->vista());
    // For example, with position p1 selected, a catalogue revision going from 7 to 8 changes the
    // key but not the subject "p|p1", so the scroll is carried over. It is false when the detail
    // had no scroll area before.
    const bool mismo = vieja && sujeto == m_sujetoVisto;
    m_sujetoVisto = sujeto;
    QWidget *nueva = construir();
    // Must happen before mostrar replaces the old view, since the position is read from it.
    if (mismo)
        if (auto *area = qobject_cast<QScrollArea *>(nueva))
            FormularioCatalogo::conservarDesplazamiento(*vieja, *area);
    m_detalle->mostrar(nueva);
}

// Fills a context menu and returns whether it has anything to show. The keys are position ids on
// the positions tab and value names on the others. No key gives the create entry, to
// administrators only; more than one gives nothing, as each action here works on a single item.
bool CatalogosVistaEmp::llenarMenu(QMenu &menu, const QList<QString> &claves)
{
    CatalogosModuloEmp *m = m_modulo;
    const bool puestos = m->pestana() == PestanaCatalogo::puestos;
    if (claves.isEmpty()) {
        if (!m->soyAdmin())
            return false;
        const QString texto = puestos ? QStringLiteral("Nuevo puesto…")
                                      : QStringLiteral("Nueva ") + PestanasCatalogo::sustantivo(m->pestana()) + QStringLiteral("…");
        connect(entrada(menu, texto, QStringLiteral("plus")), &QAction::triggered, this, [m, puestos] {
            if (puestos)
                m->nuevoPuesto = true;
            else
                m->agregandoValor = true;
            m->avisar();
        });
        return true;
    }
    if (claves.size() != 1)
        return false;
    if (puestos) {
        for (const PuestoEmpresa &p : m->puestos())
            if (p.id == claves.front()) {
                menuPuesto(menu, p);
                return true;
            }
        // A key that is no longer among the listed positions gets no menu.
        return false;
    }
    for (const ItemCatalogoEmp &i : m->items())
        if (i.nombre == claves.front()) {
            menuValor(menu, i);
            return true;
        }
    return false;
}

QMenu *CatalogosVistaEmp::menuDeslizar() const { return m_columna->deslizamientos()->menu(); }

// Gives the actions for one side of a row: `inicio` gives the editing ones, the other side removal
// and copying. An empty list means that side offers nothing, as happens for an unknown key or for
// a non-administrator on the editing side.
QList<TaAccionDeslizar> CatalogosVistaEmp::deslizar(const QString &clave, bool inicio)
{
    CatalogosModuloEmp *m = m_modulo;
    QList<TaAccionDeslizar> l;
    // A template without an action: each use appends a copy and then fills in the action through
    // l.back(), so nothing may be appended between those two steps.
    const TaAccionDeslizar copiarla{QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"), TaColor::gris(), false, {}};
    if (m->pestana() == PestanaCatalogo::puestos) {
        for (const PuestoEmpresa &p : m->puestos()) {
            if (p.id != clave)
                continue;
            if (inicio) {
                // "Editar" is the administrator's: for anyone else the swipe does nothing.
                if (m->soyAdmin())
                    l.append({QStringLiteral("Editar"), QStringLiteral("pencil"), TaColor::marca(), false, [m, p] {
                                  m->editandoPuesto = p;
                                  m->avisar();
                              }});
                return l;
            }
            if (m->soyAdmin())
                l.append({QStringLiteral("Eliminar"), QStringLiteral("trash"), TaColor::rojo(), true, [m, p] {
                              m->confirmarBorrarPuesto = p;
                              m->avisar();
                          }});
            l.append(copiarla);
            l.back().accion = [this, n = p.nombre] { copiar(n); };
            return l;
        }
        return l;
    }
    for (const ItemCatalogoEmp &i : m->items()) {
        if (i.nombre != clave)
            continue;
        const QString n = i.nombre;
        // The list can hold values that are not in the catalogue. An administrator gets either
        // "Quitar" or "Al catálogo" according to this, never both.
        const bool enCatalogo = m->enCatalogo(n);
        if (inicio) {
            if (!m->soyAdmin())
                return l;
            const bool sucursal = m->pestana() == PestanaCatalogo::sucursales;
            l.append({sucursal ? QStringLiteral("Turnos, color e icono") : QStringLiteral("Color e icono"),
                      sucursal ? QStringLiteral("clock") : QStringLiteral("paintpalette"), TaColor::marca(), false, [m, i] {
                          m->editandoValor = i;
                          m->avisar();
                      }});
            l.append({QStringLiteral("Renombrar"), QStringLiteral("pencil"), TaColor::cian(), false, [m, n] { m->armarRenombre(n); }});
            return l;
        }
        if (m->soyAdmin() && enCatalogo)
            l.append({QStringLiteral("Quitar"), QStringLiteral("trash"), TaColor::rojo(), true, [m, n] {
                          // Only asks: the refresh that follows opens the confirmation, and a yes
                          // there is what removes the value.
                          m->confirmarBorrarValor = n;
                          m->avisar();
                      }});
        if (m->soyAdmin() && !enCatalogo)
            l.append({QStringLiteral("Al catálogo"), QStringLiteral("plus.circle"), TaColor::verde(), false,
                      [m, n] { m->agregarAlCatalogo(n); }});
        l.append(copiarla);
        l.back().accion = [this, n] { copiar(n); };
        return l;
    }
    return l;
}

// Everyone sees the edit entry, disabled for non-administrators, but the delete entry is left out
// for them. The lambdas copy p, so they do not rely on the caller's reference once the menu is
// open.
void CatalogosVistaEmp::menuPuesto(QMenu &menu, const PuestoEmpresa &p)
{
    CatalogosModuloEmp *m = m_modulo;
    QAction *editar = entrada(menu, QStringLiteral("Editar puesto"), QStringLiteral("pencil"));
    editar->setEnabled(m->soyAdmin());
    connect(editar, &QAction::triggered, this, [m, p] {
        m->editandoPuesto = p;
        m->avisar();
    });
    connect(entrada(menu, QStringLiteral("Copiar nombre"), QStringLiteral("doc.on.doc")), &QAction::triggered, this,
            [this, n = p.nombre] { copiar(n); });
    if (!m->soyAdmin())
        return;
    menu.addSeparator();
    connect(entrada(menu, QStringLiteral("Eliminar"), QStringLiteral("trash"), true), &QAction::triggered, this, [m, p] {
        m->confirmarBorrarPuesto = p;
        m->avisar();
    });
}

// Copying is for everyone; all that follows is added for administrators only.
void CatalogosVistaEmp::menuValor(QMenu &menu, const ItemCatalogoEmp &i)
{
    CatalogosModuloEmp *m = m_modulo;
    const QString n = i.nombre;
    connect(entrada(menu, QStringLiteral("Copiar"), QStringLiteral("doc.on.doc")), &QAction::triggered, this, [this, n] { copiar(n); });
    if (!m->soyAdmin())
        return;
    const bool sucursal = m->pestana() == PestanaCatalogo::sucursales;
    const bool enCatalogo = m->enCatalogo(n);
    connect(entrada(menu, sucursal ? QStringLiteral("Turnos, color e icono…") : QStringLiteral("Color e icono…"),
                    sucursal ? QStringLiteral("clock") : QStringLiteral("paintpalette")),
            &QAction::triggered, this, [m, i] {
                m->editandoValor = i;
                m->avisar();
            });
    connect(entrada(menu, QStringLiteral("Renombrar…"), QStringLiteral("pencil")), &QAction::triggered, this,
            [m, n] { m->armarRenombre(n); });
    if (!enCatalogo)
        connect(entrada(menu, QStringLiteral("Añadir al catálogo"), QStringLiteral("plus.circle")), &QAction::triggered, this,
                [m, n] { m->agregarAlCatalogo(n); });
    menu.addSeparator();
    QAction *quitar = entrada(menu, QStringLiteral("Quitar del catálogo"), QStringLiteral("trash"), true);
    // Complements the entry above: a value outside the catalogue can be added and not removed, one
    // inside it the reverse.
    quitar->setEnabled(enCatalogo);
    connect(quitar, &QAction::triggered, this, [m, n] {
        m->confirmarBorrarValor = n;
        m->avisar();
    });
}
