/*
 * Keeps the directory screen in step with one state object, m_vista, which holds the search, quick
 * filter, mode, order and selection. A user action goes through a fijar… method that writes
 * m_vista and then redraws from it, while a change in the directory store comes in through
 * refrescar. The selection travels both ways: a click in the list or table lands in
 * seleccionDeLaVista, and refrescarContenido marks the stored uids back in the widgets with
 * m_moviendoSeleccion on, so that its own marking is not taken for a click. The card is rebuilt
 * only when its signature in m_fichaDe changes. Sheets and confirmations start here, but the
 * writes go to the directory store.
 */
#include "company/directorio/vistas/DirectorioVistaEmp.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/directorio/vistas/HojaEditarMiPerfil.h"
#include "company/directorio/vistas/HojaInvitarEquipo.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/FilasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/directorio/vistas/DetalleMiembroView.h"
#include "company/directorio/vistas/HojasMiembroEmp.h"
#include "model/personas/TaIdentidad.h"
#include "company/directorio/vistas/ListaDirectorio.h"
#include "company/directorio/vistas/MenusDirectorio.h"
#include "kit/TaNoDisponible.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns selected indexes into the set of uids that m_vista keeps. Rows that carry no uid are
// skipped, and the set folds several indexes of the same person into one.
QSet<QString> uidsDe(const QModelIndexList &indices)
{
    QSet<QString> r;
    for (const QModelIndex &i : indices)
        if (const QString u = i.data(ModeloListaDirectorio::RolUid).toString(); !u.isEmpty())
            r.insert(u);
    return r;
}

} // namespace

// Widgets are built first, signals are connected next and refrescar runs last, because it touches
// the bar, the tabs, both models and the card at once. A new widget that a refresh uses has to
// exist before that final call.
DirectorioVistaEmp::DirectorioVistaEmp(ModeloMiEmpresa &modelo, QWidget *parent)
    : PantallaModuloEmp(QStringLiteral("emp.modulo.directorio"), QStringLiteral("Directorio"), QStringLiteral("emp.dir"), parent),
      m_modelo(modelo), m_vista(modelo.directorio(), modelo.miUid(), modelo.soyAdmin())
{
    m_menus = new MenusDirectorio(*this);
    QVBoxLayout *v = m_v;

    // Title bar: title and count, search, invite, filter, more.
    m_busqueda = m_barra->agregarBusqueda(QStringLiteral("emp.dir.buscar"), QStringLiteral("Nombre, puesto, área, sucursal, habilidad…"), 300,
                                          QStringLiteral("Buscar en el directorio"));
    // The invitation reads whole: the bar takes its shorter forms before the field is cut.
    m_busqueda->setMinimumWidth(anchoInvitacionEntera(*m_busqueda));
    QToolButton *invitar = m_barra->agregarBoton(QStringLiteral("emp.dir.invitar"), QStringLiteral("Invitar a alguien"), QStringLiteral("person.badge.plus"),
                                                 QStringLiteral("Invitar a alguien a la empresa"));
    QMenu *menuFiltro = nullptr;
    m_barra->agregarFiltro(QStringLiteral("emp.dir.filtro"), QStringLiteral("Filtrar el directorio"), {},
                                                 menuFiltro, [this](QMenu &menu) { m_menus->filtros(menu); });
    QToolButton *mas = m_barra->agregarBoton(QStringLiteral("emp.dir.mas"), QStringLiteral("Ordenar, exportar y más"), QStringLiteral("ellipsis.circle"),
                                             QStringLiteral("Ordenar, exportar y más acciones del directorio"));
    // InstantPopup makes a plain click open the menu, so this button needs no clicked handler.
    mas->setPopupMode(QToolButton::InstantPopup);
    auto *menuMas = new QMenu(mas);
    // The entries are produced again on every opening, so they follow the mode, filter and
    // selection of that moment.
    connect(menuMas, &QMenu::aboutToShow, this, [this, menuMas] { m_menus->mas(*menuMas); });
    m_menus->mas(*menuMas);
    mas->setMenu(menuMas);
    v->addWidget(m_barra);

    // Module bar: the view switcher and the active filter's chip.
    auto *modulo = new BarraModuloEmp(this);
    auto *fila = new QWidget(modulo);
    m_filaChip = new QHBoxLayout(fila);
    m_filaChip->setContentsMargins(0, 0, 0, 0);
    // The tab values are the mode numbers written as text. fijarModo reads them back with toInt
    // and selects the tab with QString::number, so "2" and DirectorioEstadoEmp::tabla have to go
    // on meaning the same mode.
    m_pestanas = new PestanasEmp(QStringLiteral("Vista"), {{"0", "Lista"}, {"1", "Por área"}, {"2", "Tabla"}}, QStringLiteral("0"),
                                 QStringLiteral("Lista · agrupado por área · tabla con columnas ordenables"), 320, fila);
    m_filaChip->addWidget(m_pestanas);
    m_filaChip->addStretch(1);
    modulo->contenido()->addWidget(fila);
    v->addWidget(modulo);

    // Content: loading, error, empty, the lists beside the card, the table.
    m_contenido = new PilaListaEmp(6, true, this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("emp.dir.lista"));
    m_lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lista->setMouseTracking(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    // Rows may differ in height, so the view has to ask the delegate for each size instead of
    // reusing the first one.
    m_lista->setUniformItemSizes(false);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    m_modeloLista = new ModeloListaDirectorio(this);
    m_lista->setModel(m_modeloLista);
    m_lista->setItemDelegate(new DelegadoMiembroDir(m_lista));
    m_detalle = new DetalleModuloEmp(QStringLiteral("Selecciona a alguien del directorio"), QStringLiteral("person.crop.circle"), QString(), this);
    m_vacio = new TaNoDisponible(QStringLiteral("Sin personas"), QStringLiteral("person.2"), QString(), this);
    m_paginaVacio = new QWidget(m_contenido);
    auto *pv = new QVBoxLayout(m_paginaVacio);
    pv->addWidget(m_vacio, 1);
    auto *botonVacio = new QPushButton(m_paginaVacio);
    botonVacio->setObjectName(QStringLiteral("emp.dir.vacio.boton"));
    botonVacio->setCursor(Qt::PointingHandCursor);
    pv->addWidget(botonVacio, 0, Qt::AlignHCenter);
    pv->addStretch(1);
    // One button serves three cases, tested in the same order as its label in refrescarContenido:
    // search, then filter, then invitation. With both a search and a filter on, the first click
    // clears the search, and only if the list is still empty does a second click remove the
    // filter.
    connect(botonVacio, &QPushButton::clicked, this, [this] {
        if (!m_vista.busqueda.isEmpty())
            fijarBusqueda({});
        else if (m_vista.rapido != OrdenesEmp::FiltroRapidoDir::todos)
            fijarRapido(OrdenesEmp::FiltroRapidoDir::todos);
        else
            abrirInvitar();
    });
    // This stack becomes the parent of m_lista, and refrescarContenido finds it again through
    // m_lista->parentWidget(). Putting another widget between the two would break that lookup.
    auto *maestro = new QStackedWidget(this);
    maestro->setObjectName(QStringLiteral("emp.dir.maestro"));
    maestro->addWidget(m_lista);
    maestro->addWidget(m_paginaVacio);
    auto *maestroDetalle = new MaestroDetalleEmp(maestro, m_detalle, m_contenido);
    // Going back from the card means selecting nobody, which also brings the placeholder back.
    maestroDetalle->fijarVolver([this] { fijarSeleccion({}); });
    m_paginaLista = maestroDetalle;
    m_tabla = new QTableView(m_contenido);
    m_tabla->setObjectName(QStringLiteral("emp.dir.tabla"));
    m_modeloTabla = new ModeloTablaDirectorio(this);
    m_tabla->setModel(m_modeloTabla);
    m_tabla->setItemDelegateForColumn(0, new DelegadoNombreTabla(*m_modeloTabla, m_tabla));
    m_tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabla->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tabla->setAlternatingRowColors(true);
    // Turning sorting on makes Qt ask the model for a sort at once. ordenPedido is connected
    // further down, so nothing the model announces here can change the stored order.
    m_tabla->setSortingEnabled(true);
    m_tabla->verticalHeader()->hide();
    m_tabla->horizontalHeader()->setSectionsMovable(true);
    // Has to follow setSortingEnabled, which switches the header's indicator on.
    m_tabla->horizontalHeader()->setSortIndicatorShown(false);
    m_tabla->horizontalHeader()->setStretchLastSection(true);
    m_tabla->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tabla->setWordWrap(false);
    m_tabla->horizontalHeader()->setMinimumSectionSize(52);
    m_tabla->setContextMenuPolicy(Qt::CustomContextMenu);
    m_contenido->addWidget(m_paginaLista);
    m_contenido->addWidget(m_tabla);
    v->addWidget(m_contenido, 1);

    // Wiring.
    connect(m_busqueda, &QLineEdit::textChanged, this, &DirectorioVistaEmp::fijarBusqueda);
    connect(invitar, &QToolButton::clicked, this, &DirectorioVistaEmp::abrirInvitar);
    connect(m_pestanas, &PestanasEmp::seleccionCambio, this, [this](const QString &valor) { fijarModo(valor.toInt()); });
    // Connected after setModel, since setting a model gives the view a new selection model and a
    // connection to the old one would be lost. The flag drops the signals raised while
    // refrescarContenido marks rows.
    connect(m_lista->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_moviendoSeleccion)
            seleccionDeLaVista(uidsDe(m_lista->selectionModel()->selectedIndexes()));
    });
    // selectedRows gives one index per row, where selectedIndexes would give one per cell.
    connect(m_tabla->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_moviendoSeleccion)
            seleccionDeLaVista(uidsDe(m_tabla->selectionModel()->selectedRows()));
    });
    // Shared by both views. A right click inside the selection acts on all of it, and one outside
    // acts on that row alone: with a and b selected, clicking b offers the menu for both, while
    // clicking c selects c and offers it for c. On blank space the set stays empty and the
    // selection is left as it was.
    const auto menuEn = [this](QAbstractItemView *vista, const QPoint &p) {
        const QModelIndex i = vista->indexAt(p);
        QSet<QString> ids;
        if (i.isValid()) {
            const QString u = i.data(ModeloListaDirectorio::RolUid).toString();
            ids = m_vista.seleccion.contains(u) ? m_vista.seleccion : QSet<QString>{u};
            if (!u.isEmpty() && !m_vista.seleccion.contains(u))
                fijarSeleccion({u});
        }
        QMenu menu(this);
        m_menus->porSeleccion(menu, ids);
        menu.exec(vista->viewport()->mapToGlobal(p));
    };
    connect(m_lista, &QWidget::customContextMenuRequested, this, [this, menuEn](const QPoint &p) { menuEn(m_lista, p); });
    connect(m_tabla, &QWidget::customContextMenuRequested, this, [this, menuEn](const QPoint &p) { menuEn(m_tabla, p); });
    // Carries the table's selection over before changing mode, so the refresh inside fijarModo
    // already marks the same people in the list, beside the card.
    connect(m_tabla, &QTableView::doubleClicked, this, [this] {
        const QSet<QString> ids = uidsDe(m_tabla->selectionModel()->selectedRows());
        fijarSeleccion(ids);
        fijarModo(DirectorioEstadoEmp::lista);
    });
    connect(m_modeloTabla, &ModeloTablaDirectorio::ordenPedido, this, [this](OrdenColumnaDirectorio o) {
        // A click on the column already first turns its direction; another column starts ascending.
        if (!m_vista.ordenTabla.isEmpty() && m_vista.ordenTabla.first().campo == o.campo)
            o.adelante = !m_vista.ordenTabla.first().adelante;
        else
            o.adelante = true;
        // The whole order is replaced by the clicked column, so earlier columns no longer count as
        // secondary criteria.
        fijarOrden({o});
    });
    connect(m_tabla->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        // Starts at 1 so that the name column cannot be hidden. The column number is cast straight
        // to Campo, so both must keep the same order.
        for (int c = 1; c < m_modeloTabla->columnCount(); ++c) {
            QAction *a = menu.addAction(OrdenColumnaDirectorio::tituloCampo(OrdenColumnaDirectorio::Campo(c)));
            a->setCheckable(true);
            a->setChecked(!m_tabla->isColumnHidden(c));
            // Connected after setChecked, so setting the initial tick does not fire toggled.
            connect(a, &QAction::toggled, this, [this, c](bool ver) { m_tabla->setColumnHidden(c, !ver); });
        }
        menu.exec(m_tabla->horizontalHeader()->mapToGlobal(p));
    });
    for (QAbstractItemView *vista : {static_cast<QAbstractItemView *>(m_lista), static_cast<QAbstractItemView *>(m_tabla)})
        for (const QKeySequence &k : {QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)}) {
            // With WidgetShortcut the key works only while that list or table has the focus, which
            // leaves Backspace free to edit the search field. Each view therefore needs its own
            // pair.
            auto *s = new QShortcut(k, vista, nullptr, nullptr, Qt::WidgetShortcut);
            connect(s, &QShortcut::activated, this, &DirectorioVistaEmp::borrarSeleccion);
        }
    connect(&m_modelo.directorio(), &DirectorioEmpresaStore::cambio, this, &DirectorioVistaEmp::refrescar);
    // The card's signature does not cover the catalogue, so it is emptied to force a rebuild.
    connect(&m_modelo.catalogo(), &CatalogoEmpresaStore::cambio, this, [this] {
        m_fichaDe.clear();
        refrescarDetalle();
    });
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        refrescarBarra();
        m_fichaDe.clear();   // the card's symbols are drawn in the appearance of the moment
        refrescarDetalle();
    });
    // Permissions decide whether the invite button shows, and refrescarBarra sets that.
    connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, &DirectorioVistaEmp::refrescarBarra);
    // A request can arrive when the directory is already loaded and sends no signal of its own, so
    // the model's changes are watched too.
    connect(&m_modelo, &ModeloMiEmpresa::cambio, this, &DirectorioVistaEmp::abrirPedido);
    cablearComandos();
    refrescar();
}

// Runs on each refresh and on each model change, and does nothing until the request can be met.
void DirectorioVistaEmp::abrirPedido()
{
    // The member a notice names ("entró sin puesto"), once the directory knows him.
    const std::optional<QString> uid = m_modelo.porAbrir(SeccionEmpresa::directorio);
    // Leaving here keeps the request pending: while the uid is not in the directory yet, or
    // another section is open, a later call tries again.
    if (!uid || m_modelo.seccion() != SeccionEmpresa::directorio || !m_modelo.directorio().por(*uid))
        return;
    // Taken before selecting, because fijarSeleccion writes the chosen member to the model. If
    // that signals a change, abrirPedido runs again and must find nothing pending.
    m_modelo.tomarPorAbrir();
    fijarSeleccion({*uid});
}

DirectorioVistaEmp::~DirectorioVistaEmp()
{
    // Closes a sheet still open while this view's members exist, since sheets are given this view
    // or its model. m_hoja is a QPointer, so it is null if the sheet has already gone, and
    // deleting null does nothing.
    delete m_hoja;
}

bool DirectorioVistaEmp::soyAdmin() const
{
    return m_vista.soyAdmin();
}

bool DirectorioVistaEmp::puedoInvitar() const
{
    // An administrator may invite even when the permission is blocked; anyone else needs it
    // unblocked.
    return !TaAutorizacion::compartida().bloqueo(TaPermiso::invitarPersonas) || soyAdmin();
}

DetalleMiembroView *DirectorioVistaEmp::ficha() const { return m_detalle->vistaComo<DetalleMiembroView>(); }

QStackedWidget *DirectorioVistaEmp::contenido() const { return m_contenido; }

QWidget *DirectorioVistaEmp::contenidoActual() const
{
    return m_contenido->currentWidget();
}

// Serves both typing and calls from code, and leaves the field and m_vista with the same text.
void DirectorioVistaEmp::fijarBusqueda(const QString &texto)
{
    if (m_busqueda->text() != texto)
        m_busqueda->setText(texto);   // comes back through textChanged
    // When setText has just run, the nested call has already stored the text and refreshed, so the
    // outer call stops here instead of refreshing twice.
    if (m_vista.busqueda == texto)
        return;
    m_vista.busqueda = texto;
    refrescar();
}

void DirectorioVistaEmp::fijarRapido(OrdenesEmp::FiltroRapidoDir f)
{
    m_vista.rapido = f;
    refrescar();
}

void DirectorioVistaEmp::fijarModo(int modo)
{
    m_vista.modo = modo;
    m_pestanas->setSeleccion(QString::number(modo));
    refrescar();
}

void DirectorioVistaEmp::fijarVerBajas(bool ver)
{
    m_vista.verBajas = ver;
    refrescar();
}

void DirectorioVistaEmp::fijarOrden(QList<OrdenColumnaDirectorio> orden)
{
    m_vista.ordenTabla = std::move(orden);
    refrescar();
}

// For selections that come from code, where the list or table does not show them yet. The content
// is refreshed even when the set is unchanged, which marks the rows again.
void DirectorioVistaEmp::fijarSeleccion(const QSet<QString> &ids)
{
    seleccionDeLaVista(ids);
    refrescarContenido();
}

// For selections the user made in a widget, which already shows them, so only what depends on the
// selection is updated: the model's chosen member, the menu commands and the card.
void DirectorioVistaEmp::seleccionDeLaVista(const QSet<QString> &ids)
{
    if (ids == m_vista.seleccion)
        return;
    m_vista.seleccion = ids;
    // The model hears of a chosen member only when there is exactly one; none or several send an
    // empty text.
    m_modelo.setElegido(ids.size() == 1 ? *ids.cbegin() : QString());
    cablearComandos();
    refrescarDetalle();
}

void DirectorioVistaEmp::refrescar()
{
    // Comes first because it may change the selection that the following steps draw.
    abrirPedido();
    refrescarBarra();
    refrescarContenido();
    refrescarDetalle();
    cablearComandos();
}

void DirectorioVistaEmp::refrescarBarra()
{
    m_subtitulo->setText(m_vista.subtitulo());
    const bool filtrado = m_vista.rapido != OrdenesEmp::FiltroRapidoDir::todos;
    QToolButton *filtro = boton(QStringLiteral("emp.dir.filtro"));
    TituloModuloEmp::marcarFiltro(filtro, filtrado);
    filtro->setToolTip(filtrado ? QStringLiteral("Filtro activo: ") + FiltrosDirectorio::titulo(m_vista.rapido)
                                : QStringLiteral("Filtrar: sin puesto, sin jefe, administradores, en línea…"));
    boton(QStringLiteral("emp.dir.invitar"))->setVisible(puedoInvitar());
    m_barra->pintarBotones(filtrado ? filtro : nullptr, FiltrosDirectorio::color(m_vista.rapido).actual());
    // The chip is made anew on each refresh, since its text and colour belong to one filter.
    // Without a filter m_chip stays null.
    delete m_chip;
    m_chip = nullptr;
    if (filtrado) {
        m_chip = new ChipFiltroEmp(MenusDirectorio::textoChip(m_vista.rapido), FiltrosDirectorio::color(m_vista.rapido),
                                   [this] { fijarRapido(OrdenesEmp::FiltroRapidoDir::todos); }, m_pestanas->parentWidget());
        m_chip->setObjectName(QStringLiteral("emp.dir.chip"));
        // Position 1 lies between the tabs at 0 and the stretch, which keeps the chip next to the
        // tabs.
        m_filaChip->insertWidget(1, m_chip);
    }
}

void DirectorioVistaEmp::refrescarContenido()
{
    DirectorioEmpresaStore *dir = &m_modelo.directorio();
    // While the store is loading or has failed, the models and the marked rows stay untouched; the
    // refresh on the store's next change fills them.
    if (m_contenido->cargaOError(dir->cargando(), dir->error(), [dir] { dir->reintentar(); }))
        return;
    // Raised only after the early return above, so it cannot stay on. Without it, selection
    // signals sent during the filling would overwrite m_vista.seleccion with a partial set.
    m_moviendoSeleccion = true;
    if (m_vista.modo == DirectorioEstadoEmp::tabla) {
        // Read before filling. Columns are sized only when the table goes from no rows to some, so
        // widths the user dragged survive a refresh from 12 rows to 13.
        const bool primera = m_modeloTabla->rowCount() == 0;
        m_modeloTabla->fijar(m_vista.personas(), m_vista.ordenTabla);
        if (primera) {
            m_tabla->resizeColumnsToContents();
            // The name column gets at least 220 pixels: a measured 150 becomes 220, and 260 stays.
            m_tabla->setColumnWidth(0, std::max(220, m_tabla->columnWidth(0)));
        }
        QItemSelection sel;
        // A selected person hidden by the search or filter has no row and is skipped, but remains
        // in m_vista.seleccion and is marked again once the row returns.
        for (const QString &u : std::as_const(m_vista.seleccion))
            if (const int f = m_modeloTabla->filaDe(u); f >= 0)
                sel.select(m_modeloTabla->index(f, 0), m_modeloTabla->index(f, m_modeloTabla->columnCount() - 1));
        m_tabla->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        m_contenido->setCurrentWidget(m_tabla);
    } else {
        auto *maestro = qobject_cast<QStackedWidget *>(m_lista->parentWidget());
        if (m_vista.personas().isEmpty()) {
            const bool buscando = !m_vista.busqueda.isEmpty();
            const bool filtrando = m_vista.rapido != OrdenesEmp::FiltroRapidoDir::todos;
            // The search outranks the filter in the wording, as it does in the button's action.
            m_vacio->fijar(buscando || filtrando ? QStringLiteral("Nadie coincide") : QStringLiteral("Sin personas"),
                           buscando   ? QStringLiteral("Nadie coincide con “") + m_vista.busqueda + QStringLiteral("”.")
                           : filtrando ? QStringLiteral("Nadie cumple «") + FiltrosDirectorio::titulo(m_vista.rapido)
                                             + QStringLiteral("». Buena señal si buscabas huecos en la estructura.")
                                       : QStringLiteral("Aún no hay personas en el directorio."));
            auto *b = m_paginaVacio->findChild<QPushButton *>(QStringLiteral("emp.dir.vacio.boton"));
            b->setText(buscando ? QStringLiteral("Limpiar búsqueda") : filtrando ? QStringLiteral("Quitar el filtro") : QStringLiteral("Invitar a mi equipo"));
            // Hidden only when the directory is empty with no search or filter and the user may
            // not invite, as a click would then do nothing.
            b->setVisible(buscando || filtrando || puedoInvitar());
            maestro->setCurrentWidget(m_paginaVacio);
        } else {
            maestro->setCurrentWidget(m_lista);
        }
        m_modeloLista->fijar(m_vista);
        QItemSelection sel;
        for (const QString &u : std::as_const(m_vista.seleccion))
            if (const int f = m_modeloLista->filaDe(u); f >= 0)
                sel.select(m_modeloLista->index(f), m_modeloLista->index(f));
        m_lista->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        m_contenido->setCurrentWidget(m_paginaLista);
    }
    // The matching end of the guard. A return added between the two would leave clicks in the list
    // and table ignored.
    m_moviendoSeleccion = false;
}

void DirectorioVistaEmp::refrescarDetalle()
{
    const std::optional<MiembroDirectorioEmp> sel = m_vista.personaSel();
    if (!sel) {
        if (ficha()) {
            m_detalle->mostrar(nullptr);
            m_fichaDe.clear();
        }
        // Fewer than two also covers a single uid for which personaSel finds nobody, and that case
        // gets the ordinary placeholder.
        if (m_vista.seleccion.size() < 2)
            marcador()->fijar(QStringLiteral("Selecciona a alguien del directorio"), QString());
        else
            marcador()->fijar(QStringLiteral("%1 personas seleccionadas").arg(m_vista.seleccion.size()),
                              QStringLiteral("Clic derecho para copiar o compartir la selección; deja UNA sola para ver su ficha."));
        return;
    }
    // The card is built again only when what it shows changed.
    const MiembroDirectorioEmp m = *sel;
    // Everything that makes the card stale, joined with bars: member 7 at revision 12 seen by an
    // administrator gives "7|12|name|a". New data shown on the card needs either a place here or a
    // listener that clears m_fichaDe.
    QStringList firma{m.id, QString::number(m_modelo.directorio().revision()), m_modelo.empresa().info().nombre, soyAdmin() ? "a" : "m"};
    if (ficha() && m_fichaDe == firma.join(QLatin1Char('|')))
        return;
    // The callbacks hold their own copy of the member, so they do not depend on the local
    // variables or on the store's list. A new store revision rebuilds the card with fresh copies.
    AccionesMiembro acc;
    acc.onEditarMio = [this] { editarMiPerfil(); };
    acc.onAsignarPuesto = [this, m] { asignarPuesto(m); };
    acc.onEditarAjeno = [this, m] { editarPerfilDe(m); };
    acc.onAsignarTarea = [this, m] { asignarTarea(m); };
    acc.onCambiarRol = [this, m] { cambiarRol(m); };
    acc.onBaja = [this, m] { pedirBaja(m); };
    acc.onIr = [this](const QString &uid) { fijarSeleccion({uid}); };
    m_detalle->mostrar(HojasMiembroEmp::ficha(m_modelo, m, m.id == m_vista.miUid(), soyAdmin(), std::move(acc), m_detalle));
    m_fichaDe = firma.join(QLatin1Char('|'));
}

void DirectorioVistaEmp::cablearComandos()
{
    const std::optional<MiembroDirectorioEmp> sel = m_vista.personaSel();
    // Empty when the selection cannot be deactivated or reactivated. The command is then published
    // with a null action, though its text still follows the selected person.
    const std::optional<MiembroDirectorioEmp> m = m_vista.puedoDarDeBajaSel();
    publicarComandos(QStringLiteral("Invitar a alguien…"), [this] { abrirInvitar(); },
                     !sel           ? QStringLiteral("Dar de baja")
                     : sel->activo ? QStringLiteral("Dar de baja a ") + sel->nombre
                                   : QStringLiteral("Reactivar a ") + sel->nombre,
                     m ? std::function<void()>([this, m = *m] { pedirBaja(m); }) : nullptr);
}

// Sheets opened from this view pass through here, so that m_hoja is the one pointer the destructor
// has to delete.
void DirectorioVistaEmp::abrirHoja(QDialog *h)
{
    HojasMiembroEmp::abrir(m_hoja, h);
}

void DirectorioVistaEmp::abrirInvitar()
{
    // Checked again here because the menu command is published without looking at the permission.
    if (!puedoInvitar())
        return;
    abrirHoja(new HojaInvitarEquipo(m_modelo, this));
}

void DirectorioVistaEmp::editarMiPerfil()
{
    // Selects the user first, so the card beside the sheet is the one being edited.
    fijarSeleccion({m_vista.miUid()});
    abrirHoja(new HojaEditarMiPerfil(m_modelo, this));
}

void DirectorioVistaEmp::asignarPuesto(const MiembroDirectorioEmp &m)
{
    // Silently does nothing for a user who is not an administrator, or for a member who cannot be
    // given a post.
    if (soyAdmin() && DetalleMiembroView::motivoSinPuesto(m).isEmpty())
        abrirHoja(HojasMiembroEmp::asignarPuesto(m_modelo, m, this));
}

void DirectorioVistaEmp::asignarTarea(const MiembroDirectorioEmp &m)
{
    // No role is required here; a null sheet means there is nothing to open.
    if (QDialog *h = HojasMiembroEmp::asignarTarea(m_modelo, m, this))
        abrirHoja(h);
}

void DirectorioVistaEmp::editarPerfilDe(const MiembroDirectorioEmp &m)
{
    if (soyAdmin())
        abrirHoja(HojasMiembroEmp::editarPerfilDe(m_modelo, m, this));
}

void DirectorioVistaEmp::cambiarRol(const MiembroDirectorioEmp &m)
{
    // Nobody changes their own role from here, and a member with a reason against holding the role
    // is left alone.
    if (!soyAdmin() || m.id == m_vista.miUid() || !DetalleMiembroView::motivoSinRol(m).isEmpty())
        return;
    // The last argument is the new state: a member whose role is "admin" loses it, and one with
    // any other role gains it.
    m_modelo.directorio().cambiarRol(m_modelo.empresaId(), m.id, m.rol != QLatin1String("admin"));
}

// Handles both directions, since the confirmed action passes the opposite of m.activo: an active
// member is deactivated and an inactive one reactivated.
void DirectorioVistaEmp::pedirBaja(const MiembroDirectorioEmp &m)
{
    if (!soyAdmin() || m.id == m_vista.miUid())
        return;
    // The confirmed action captures the model, the role and a copy of the member instead of this
    // view, so it acts on the person as they were when the question was asked.
    ModeloMiEmpresa *modelo = &m_modelo;
    const bool admin = soyAdmin();
    HojasMiembroEmp::confirmarBaja(
        m_confirmacion, m, QStringLiteral("emp.dir.confirmarBaja"),
        QStringLiteral(" dejará de aparecer en directorio, organigrama y selectores. Se libera su puesto y pierde el rol de "
                       "administrador (se recuerda para reactivarla)."),
        HojasMiembroEmp::kVuelveSinPuesto, [modelo, admin, m] { modelo->directorio().establecerActivo(modelo->empresaId(), m, !m.activo, admin); }, this);
}

void DirectorioVistaEmp::borrarSeleccion()
{
    // With no single eligible member selected the key does nothing. Otherwise it still goes
    // through the confirmation, so a key press alone never writes.
    if (const std::optional<MiembroDirectorioEmp> m = m_vista.puedoDarDeBajaSel())
        pedirBaja(*m);
}
