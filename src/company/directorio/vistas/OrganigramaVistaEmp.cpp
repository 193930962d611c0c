/*
 * Shows a company's reporting lines as a chart or an indented outline, with search, a member's
 * card, actions per person and export. A change in the directory or the catalogue runs
 * reconstruir(), which refills the outline, hands the canvas its layout, picks the page and then
 * replays the search and the selection. m_seleccion records who is chosen: the canvas, the
 * outline, the search and the results list feed it, and seleccionar() carries it back to the views
 * and the card. The layout and the matches are memoised, so they can be asked for freely. Buttons
 * are found by object name in m_botones and must be registered there before the first
 * reconstruir().
 */
#include "company/directorio/vistas/OrganigramaVistaEmp.h"

#include "company/directorio/ArbolOrg.h"
#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/directorio/DirectorioEstadoEmp.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/comun/OrdenesEmpresa.h"
#include "company/ModeloMiEmpresa.h"
#include "company/directorio/vistas/HojaEditarMiPerfil.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/directorio/vistas/DetalleMiembroView.h"
#include "company/directorio/vistas/ExportarOrg.h"
#include "company/directorio/vistas/HojasMiembroEmp.h"
#include "company/directorio/vistas/LienzoOrg.h"
#include "company/directorio/vistas/MenusDirectorio.h"
#include "company/directorio/vistas/PanelPerfilOrg.h"
#include "company/directorio/vistas/SuperposicionesOrg.h"
#include "company/directorio/vistas/TableroOrg.h"
#include "kit/TaMenuCompartir.h"
#include "kit/TaNoDisponible.h"
#include "permissions/TaAutorizacion.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaSegmentos.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QEvent>
#include <QFutureWatcher>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Outline rows carry their member's id under this role. Selection goes by it and not by the row's
// text, which two people may share.
constexpr int kRolUid = Qt::UserRole + 1;
// The profile panel's width, and the least the board keeps beside it; narrower, the panel comes
// over the board.
constexpr int kAnchoPanel = 380, kTableroJunto = 240;

// Adds the node's row first and then recurses, so each child goes under an item that is already in
// the model. appendRow passes ownership to the parent, and clearing the model frees the whole
// branch.
void agregar(QStandardItem *padre, const NodoOrg &n)
{
    // A member "Ana" with the position "Directora" reads "Ana · Directora"; without a position the
    // name stands alone, with no separator.
    QString t = n.miembro.nombreVisible();
    if (!n.miembro.puesto.isEmpty())
        t += QStringLiteral(" · ") + n.miembro.puesto;
    auto *item = new QStandardItem(t);
    item->setData(n.id, kRolUid);
    item->setEditable(false);
    // Counts direct reports: a boss of two people who lead three each shows 2, not 8. Whoever
    // leads nobody gets no tooltip.
    if (!n.hijos.isEmpty())
        item->setToolTip(QStringLiteral("%1 a cargo").arg(n.hijos.size()));
    padre->appendRow(item);
    for (const NodoOrg &h : n.hijos)
        agregar(item, h);
}

// Searches depth first, testing a row before its children, and gives an invalid index when the id
// is not there. Use the result at once, since the next reconstruir() clears the model and the
// index with it.
QModelIndex buscarUid(const QStandardItemModel *m, const QModelIndex &padre, const QString &uid)
{
    for (int i = 0; i < m->rowCount(padre); ++i) {
        const QModelIndex x = m->index(i, 0, padre);
        if (x.data(kRolUid).toString() == uid)
            return x;
        if (const QModelIndex y = buscarUid(m, x, uid); y.isValid())
            return y;
    }
    return {};
}

// The text doubles as the object name, so an entry can be found by what it says. The icon takes
// the label colour of the moment the menu is filled.
QAction *entrada(QMenu &menu, const QString &texto, const QString &simbolo)
{
    QAction *a = menu.addAction(TaIconos::icono(simbolo, TaColor::etiqueta().actual(), 16), texto);
    a->setObjectName(texto);
    return a;
}

// The icon is set inside a function handed to vestirOrg, because its colour is read each time that
// function runs. An empty text gives an icon-only button, which then needs an accessible name from
// the caller.
QToolButton *botonBarra(const QString &nombre, const QString &texto, const QString &simbolo, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setText(texto);
    vestirOrg(b, [b, simbolo] { b->setIcon(TaIconos::icono(simbolo, TaColor::etiqueta().actual(), 16)); });
    b->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

} // namespace

OrganigramaVistaEmp::OrganigramaVistaEmp(ModeloMiEmpresa &modelo, QWidget *parent)
    : PantallaModuloEmp(QStringLiteral("emp.modulo.organigrama"), QStringLiteral("Organigrama"), QStringLiteral("emp.org"), parent),
      m_area(modelo)
{
    QVBoxLayout *v = m_v;
    TituloModuloEmp *titulo = m_barra;
    QWidget *barra = titulo;
    QHBoxLayout *b = titulo->fila();
    m_busqueda = titulo->agregarBusqueda(QStringLiteral("emp.org.buscar"), QStringLiteral("Buscar en el organigrama"), 260);
    // "Jerarquía" / "Por área".
    auto *grupo = new QButtonGroup(barra);
    auto *segmentos = new QWidget(barra);
    segmentos->setObjectName(QStringLiteral("emp.org.vista"));
    segmentos->setToolTip(QStringLiteral("Cómo se agrupa el organigrama"));
    segmentos->setAccessibleName(QStringLiteral("Vista del organigrama"));
    auto *sh = new QHBoxLayout(segmentos);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(0);
    // The button ids 0 and 1 are the values m_vista takes: idClicked passes them straight to
    // fijarVista(), and disposicion() groups by area when the value is 1.
    for (const auto &[i, t] : {std::pair{0, QStringLiteral("Jerarquía")}, std::pair{1, QStringLiteral("Por área")}}) {
        auto *s = new QToolButton(segmentos);
        s->setObjectName(i == 0 ? QStringLiteral("emp.org.vista.jerarquia") : QStringLiteral("emp.org.vista.area"));
        s->setText(t);
        s->setCheckable(true);
        s->setChecked(i == 0);
        s->setToolTip(QStringLiteral("Cómo se agrupa el organigrama"));
        s->setCursor(Qt::PointingHandCursor);
        grupo->addButton(s, i);
        sh->addWidget(s);
        m_botones << s;
    }
    taSegmentosDeMarca(grupo);   // the chosen view reads at a glance, in the dark too
    connect(grupo, &QButtonGroup::idClicked, this, &OrganigramaVistaEmp::fijarVista);
    b->addWidget(segmentos);
    QToolButton *mas = botonBarra(QStringLiteral("emp.org.mas"), QString(), QStringLiteral("ellipsis.circle"), barra);
    mas->setAccessibleName(QStringLiteral("Más acciones del organigrama"));
    mas->setToolTip(QStringLiteral("Copiar, exportar y navegar el organigrama"));
    mas->setPopupMode(QToolButton::InstantPopup);
    auto *menuMas = new QMenu(mas);
    // Refilled at each opening, so that "Ir a mi posición" is enabled or not by the directory as
    // it is now. Without the clear() the entries would pile up.
    connect(menuMas, &QMenu::aboutToShow, this, [this, menuMas] {
        menuMas->clear();
        llenarMas(*menuMas);
    });
    mas->setMenu(menuMas);
    b->addWidget(mas);
    QToolButton *asignar = botonBarra(QStringLiteral("emp.org.asignar"), QStringLiteral("Asignar puesto"), QStringLiteral("briefcase.fill"), barra);
    // The click goes through the screen's commands and opens no sheet itself; the checks on role
    // and selection are in the callback that cablearComandos() publishes.
    connect(asignar, &QToolButton::clicked, this, [this] { m_comandos->nuevo(); });
    b->addWidget(asignar);
    QToolButton *esquema = botonBarra(QStringLiteral("emp.org.esquema"), QStringLiteral("Esquema"), QStringLiteral("list.bullet"), barra);
    esquema->setCheckable(true);
    esquema->setToolTip(QStringLiteral("Ver el organigrama como una lista sangrada"));
    b->addWidget(esquema);
    m_botones << mas << asignar << esquema;
    v->addWidget(titulo);

    // The board with what floats over it; the outline; the loading, error and empty states.
    m_paginas = new QStackedWidget(this);
    m_tablero = new TableroOrg(m_paginas);
    // Adds a round button to the board and registers it in m_botones. Its shortcut clicks the
    // button instead of calling the action again, so both take one path; an empty key sequence
    // creates no shortcut.
    const auto control = [&](const char *nombre, const QString &icono, const QString &ayuda, std::function<void()> hacer, QKeySequence atajo) {
        QToolButton *c = m_tablero->agregarControl(QString::fromLatin1(nombre), icono, ayuda, std::move(hacer));
        m_botones << c;
        if (!atajo.isEmpty())
            new QShortcut(atajo, this, [c] { c->click(); });
        return c;
    };
    // The two zoom steps are inverses: 1.25 × 0.8 = 1, so one step in and one out multiply back to
    // the same scale.
    control("emp.org.acercar", QStringLiteral("plus"), QStringLiteral("Acercar (Ctrl++)"), [this] { lienzo()->escalar(1.25); },
            QKeySequence(Qt::CTRL | Qt::Key_Plus));
    // A second key for zooming in: on many keyboards plus is typed with Shift on the equals key,
    // and this spares the Shift.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), this, [this] { lienzo()->escalar(1.25); });
    control("emp.org.alejar", QStringLiteral("minus"), QString::fromUtf8("Alejar (Ctrl+−)"), [this] { lienzo()->escalar(0.8); },
            QKeySequence(Qt::CTRL | Qt::Key_Minus));
    control("emp.org.ajustar", QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("Ajustar a la ventana (Ctrl+0)"),
            [this] { lienzo()->ajustar(); }, QKeySequence(Qt::CTRL | Qt::Key_0));
    control("emp.org.mia", QStringLiteral("target"), QStringLiteral("Centrar en mi posición"), [this] { irAMiPosicion(); }, {});
    m_paginas->addWidget(m_tablero);
    m_arbol = new QTreeView(m_paginas);
    m_arbol->setObjectName(QStringLiteral("emp.org.arbol"));
    m_arbol->setHeaderHidden(true);
    m_arbol->setFrameShape(QFrame::NoFrame);
    m_modelo = new QStandardItemModel(this);
    m_arbol->setModel(m_modelo);
    m_paginas->addWidget(m_arbol);
    m_espera = TaNoDisponible::espera(m_paginas);
    m_paginas->addWidget(m_espera);
    m_vacio = new TaNoDisponible(QStringLiteral("Sin personas todavía"), QStringLiteral("person.3"),
                                 QStringLiteral("Invita a tu equipo para ver la estructura."), m_paginas);
    m_paginas->addWidget(m_vacio);
    // The board takes the width; the selected member's card comes in beside it, 380 wide, and
    // only while somebody is selected (nothing to pick from otherwise).
    auto *cuerpo = new QHBoxLayout;
    cuerpo->setContentsMargins(0, 0, 0, 0);
    cuerpo->setSpacing(0);
    cuerpo->addWidget(m_paginas, 1);
    m_panel = new PanelPerfilOrg(this);
    connect(m_panel, &PanelPerfilOrg::cerrado, this, [this] { seleccionar(QString()); });
    m_divisor = new QFrame(this);
    m_divisor->setFrameShape(QFrame::VLine);
    m_divisor->setFrameShadow(QFrame::Plain);
    cuerpo->addWidget(m_divisor);
    cuerpo->addWidget(m_panel);
    m_panel->hide();
    m_divisor->hide();
    m_cuerpo = cuerpo;
    v->addLayout(cuerpo, 1);
    // Installed once the panel and the divider exist, because the filter may call colocarPanel(),
    // which uses both.
    m_paginas->installEventFilter(this);   // the panel over the board follows the board

    // The page is switched at once, but reconstruir() has the last word: it may put the waiting or
    // the empty page in its place.
    connect(esquema, &QToolButton::toggled, this, [this](bool si) { m_paginas->setCurrentWidget(si ? static_cast<QWidget *>(m_arbol) : m_tablero); reconstruir(); });
    // Must follow setModel(), which gives the tree a new selection model. The comparison with
    // m_seleccion breaks the loop: seleccionar() stores the id before it moves the tree's current
    // row, so the signal it causes finds the same id and stops.
    connect(m_arbol->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (const QString uid = i.data(kRolUid).toString(); uid != m_seleccion) {
            m_seleccion = uid;
            refrescarMarcas();
            mostrarFicha();
        }
    });
    connect(lienzo(), &LienzoOrg::seleccionado, this, &OrganigramaVistaEmp::seleccionar);
    // popup() returns at once, so the menu lives on the heap and deletes itself on closing, and
    // its entries keep their own copies of the member. An id the directory no longer knows opens
    // no menu.
    connect(lienzo(), &LienzoOrg::menuPedido, this, [this](const QString &uid, const QPoint &donde) {
        const std::optional<MiembroDirectorioEmp> m = m_area.directorio().por(uid);
        if (!m)
            return;
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("emp.org.menuNodo"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        llenarMenuNodo(*menu, *m);
        menu->popup(donde);
    });
    connect(resultados(), &PanelResultadosOrg::elegido, this, &OrganigramaVistaEmp::irA);
    connect(resultados(), &PanelResultadosOrg::limpiado, this, [this] { m_busqueda->clear(); });
    connect(m_busqueda, &QLineEdit::textChanged, this, &OrganigramaVistaEmp::buscar);
    connect(&m_area.directorio(), &DirectorioEmpresaStore::cambio, this, &OrganigramaVistaEmp::reconstruir);
    connect(&m_area.catalogo(), &CatalogoEmpresaStore::cambio, this, &OrganigramaVistaEmp::reconstruir);
    cablearComandos();
    reconstruir();
}

// Runs from the constructor and again at each show, so it must stay repeatable. The callback looks
// up the member and the role when the command runs, not when it is published.
void OrganigramaVistaEmp::cablearComandos()
{
    // Only an administrator sets the structure, and only for somebody chosen on the board.
    publicarComandos(
        QStringLiteral("Asignar puesto…"),
        [this] {
            if (const std::optional<MiembroDirectorioEmp> m = m_area.directorio().por(m_seleccion); m && m_area.soyAdmin())
                abrirHoja(HojasMiembroEmp::asignarPuesto(m_area, *m, this));
        },
        QString(), nullptr);
}

void OrganigramaVistaEmp::showEvent(QShowEvent *e)
{
    cablearComandos();
    QWidget::showEvent(e);
}

void OrganigramaVistaEmp::resizeEvent(QResizeEvent *e)
{
    PantallaModuloEmp::resizeEvent(e);
    colocarPanel();
}

bool OrganigramaVistaEmp::eventFilter(QObject *objeto, QEvent *e)
{
    // The board can move or resize when the screen itself does not, for instance when the layout
    // settles after the panel leaves it. Beside the board the layout places the panel, so nothing
    // is done then.
    if (objeto == m_paginas && m_panelEncima && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        colocarPanel();
    return PantallaModuloEmp::eventFilter(objeto, e);
}

// Chooses between two modes, beside the board (in the layout) and over it (placed by hand), and
// changes the layout only when the mode changes. It is cheap to call after a resize or a change of
// card.
void OrganigramaVistaEmp::colocarPanel()
{
    // The limit is 380 + 1 + 240 = 621: at 621 pixels the panel fits beside the board, at 620 it
    // goes over it.
    const bool encima = width() < kAnchoPanel + 1 + kTableroJunto;
    if (encima != m_panelEncima) {
        // Stored before activate() below, which may resize the board and come back here through
        // eventFilter(); the nested call then sees the mode already settled and does not change
        // the layout twice.
        m_panelEncima = encima;
        if (encima) {
            // Leaving the layout does not change the parent: both stay children of the screen and
            // are placed by the geometry set below.
            m_cuerpo->removeWidget(m_divisor);
            m_cuerpo->removeWidget(m_panel);
        } else {
            m_panel->setFixedWidth(kAnchoPanel);
            m_cuerpo->addWidget(m_divisor);
            m_cuerpo->addWidget(m_panel);
        }
        // Over the board it is painted on the screen's own background, not seen through.
        m_panel->setAutoFillBackground(encima);
        m_v->activate();   // the board takes the width the panel leaves, or gives it back
    }
    if (!encima)
        return;
    // Over the board's right side, as tall as the board, at most its own width.
    const QRect tablero = m_paginas->geometry();
    // One pixel is kept for the divider. With the board at x = 0 and 500 wide, the panel is 380
    // wide at x = 120 and the divider is at 119; with 300, the panel is 299 wide at x = 1 and the
    // divider is at 0.
    const int ancho = std::min(kAnchoPanel, std::max(0, tablero.width() - 1));
    m_panel->setFixedWidth(ancho);
    m_panel->setGeometry(tablero.right() + 1 - ancho, tablero.top(), ancho, tablero.height());
    m_divisor->setGeometry(m_panel->x() - 1, tablero.top(), 1, tablero.height());
    m_divisor->raise();
    m_panel->raise();
}

QToolButton *OrganigramaVistaEmp::cerrarPerfil() const { return m_panel->cerrar(); }

DetalleMiembroView *OrganigramaVistaEmp::ficha() const { return m_panel->detalle()->vistaComo<DetalleMiembroView>(); }

// Gives null for an unregistered name. reconstruir() and refrescarMarcas() use the result without
// a test, so the names they ask for must match those set in the constructor.
QToolButton *OrganigramaVistaEmp::boton(const QString &nombre) const
{
    for (QToolButton *b : m_botones)
        if (b->objectName() == nombre)
            return b;
    return nullptr;
}

// The reference points into the memo's current value and holds until a later call with another key
// replaces it. Whoever needs the layout for longer must copy the shared pointer, as conImagen()
// does.
const DisposicionOrg &OrganigramaVistaEmp::disposicion()
{
    // The key joins what the layout depends on: directory revision 12, catalogue revision 4 and
    // the view by area give "12|4|1". A new input to the calculation must go into the key too, or
    // an old layout would be served.
    const QString clave = QStringLiteral("%1|%2|%3").arg(m_area.directorio().revision()).arg(m_area.catalogo().revision()).arg(m_vista);
    return *m_memo.leer(clave, [this] {
        return std::make_shared<const DisposicionOrg>(calcularDisposicionOrg(m_area.directorio().miembros(), m_vista == 1, &m_area.catalogo()));
    });
}

const QList<MiembroDirectorioEmp> &OrganigramaVistaEmp::coincidencias()
{
    const QString texto = m_busqueda->text();
    if (texto.isEmpty())
        return m_sinBusqueda;
    // The catalogue is not in this key because the match reads member fields alone. The text is
    // used as typed: case is ignored, but accents and spaces count, so "jose" does not find
    // "José".
    return m_memoBusqueda.leer(QString::number(m_area.directorio().revision()) + QLatin1Char('|') + texto, [&] {
        QList<MiembroDirectorioEmp> r;
        for (const MiembroDirectorioEmp &m : m_area.directorio().activos())
            for (const QString *t : {&m.nombre, &m.puesto, &m.area, &m.departamento})
                if (t->contains(texto, Qt::CaseInsensitive)) {
                    // Stops at the first field that matches, so a member whose name and area both
                    // contain the text is listed once.
                    r.append(m);
                    break;
                }
        return OrdenesEmp::ordenarOrg(r);
    });
}

// Brings the whole screen in line with the stores. The steps depend on each other: the outline
// must be full before seleccionar() looks for a row in it, and the canvas needs the new layout
// before the marks are painted.
void OrganigramaVistaEmp::reconstruir()
{
    const DirectorioEmpresaStore &dir = m_area.directorio();
    const ArbolOrg a = construirArbolOrg(dir.miembros());
    // Clearing resets the tree's current row, but m_seleccion keeps the id, and the end of this
    // method finds its new row.
    m_modelo->clear();
    for (const NodoOrg &n : a.raices)
        agregar(m_modelo->invisibleRootItem(), n);
    m_arbol->expandAll();
    const DisposicionOrg &d = disposicion();
    aviso()->fijar(d.aviso.value_or(QString()));
    m_tablero->colocar();   // the notice's room above the chart, before the chart is fitted to the board
    // disposicion() has just run, so the memo holds the layout for the current key; the canvas
    // takes the shared pointer, not a reference.
    lienzo()->fijarDisposicion(m_memo.valor.value_or(nullptr), &m_area.catalogo());
    // Counts active members whose boss field is empty, the head of the company included. Twelve
    // active members, two of them with no boss, read "12 personas · 2 sin jefe".
    int sinJefe = 0;
    for (const MiembroDirectorioEmp &m : dir.activos())
        sinJefe += m.reportaA.isEmpty() ? 1 : 0;
    const int n = dir.cuantosActivos();
    m_subtitulo->setText(QStringLiteral("%1 personas · %2 sin jefe").arg(n).arg(sinJefe));
    const bool esquema = boton(QStringLiteral("emp.org.esquema"))->isChecked();
    // The waiting page is for a first load with nobody to show yet; a reload keeps the current
    // chart in view. The empty page applies to the chart alone, as the outline stays on screen
    // even without rows.
    if (dir.cargando() && dir.miembros().isEmpty())
        m_paginas->setCurrentWidget(m_espera);
    else if (d.nodos.isEmpty() && !esquema)
        m_paginas->setCurrentWidget(m_vacio);
    else
        m_paginas->setCurrentWidget(esquema ? static_cast<QWidget *>(m_arbol) : m_tablero);
    boton(QStringLiteral("emp.org.mia"))->setVisible(dir.por(m_area.miUid()).has_value());
    buscar(m_busqueda->text());
    // buscar() may just have moved the selection to a match, so m_seleccion is read after it.
    // Selecting again also renews the card with the member's new data.
    if (!m_seleccion.isEmpty())
        seleccionar(m_seleccion);
    else
        mostrarFicha();
}

// Repaints what depends on the selection or the search: the canvas marks, the results list and the
// assign button. It changes neither of them, so it can be called after any change.
void OrganigramaVistaEmp::refrescarMarcas()
{
    QSet<QString> resaltados;
    for (const MiembroDirectorioEmp &m : coincidencias())
        resaltados.insert(m.id);
    lienzo()->fijarMarcas(m_seleccion, resaltados, !m_busqueda->text().isEmpty(), m_area.miUid());
    resultados()->setVisible(!m_busqueda->text().isEmpty());
    // Asks whether the list would show if the board did. A plain isVisible() would be false while
    // another page or a hidden window covers the board, and the list would keep old matches.
    if (resultados()->isVisibleTo(m_tablero))
        resultados()->fijar(coincidencias(), m_seleccion);
    QToolButton *asignar = boton(QStringLiteral("emp.org.asignar"));
    const std::optional<MiembroDirectorioEmp> sel = m_area.directorio().por(m_seleccion);
    const bool admin = m_area.soyAdmin();
    asignar->setEnabled(admin && sel.has_value());
    asignar->setToolTip(!admin ? QStringLiteral("Solo un administrador fija la estructura")
                               : QStringLiteral("Asignar puesto y jefe de ") + (sel ? sel->nombre : QStringLiteral("la persona seleccionada")));
    // Showing or hiding the results list changes what floats over the board, so the pieces are
    // placed again.
    m_tablero->colocar();
}

void OrganigramaVistaEmp::seleccionar(const QString &uid)
{
    // Set before the tree is touched, so that the tree's currentChanged handler takes the change
    // as already known.
    m_seleccion = uid;
    const QModelIndex i = uid.isEmpty() ? QModelIndex() : buscarUid(m_modelo, {}, uid);
    // An id without a row in the outline leaves the tree's current row as it was; the marks and
    // the card still follow the id.
    if (uid.isEmpty())
        m_arbol->setCurrentIndex(QModelIndex());
    else if (i.isValid() && m_arbol->currentIndex() != i) {
        m_arbol->setCurrentIndex(i);
        m_arbol->scrollTo(i);
    }
    refrescarMarcas();
    mostrarFicha();
}

void OrganigramaVistaEmp::irA(const QString &uid)
{
    seleccionar(uid);
    const DisposicionOrg &d = disposicion();
    // A member without a centre in this layout is selected all the same, but the board does not
    // move.
    if (const auto it = d.centros.constFind(uid); it != d.centros.cend())
        lienzo()->centrarEn(*it, true);
}

void OrganigramaVistaEmp::fijarVista(int vista)
{
    m_vista = vista;
    // Needed when the view is set from code: the group unchecks the other button. It does not come
    // back here, because idClicked answers clicks and not setChecked().
    boton(vista == 1 ? QStringLiteral("emp.org.vista.area") : QStringLiteral("emp.org.vista.jerarquia"))->setChecked(true);
    reconstruir();
}

void OrganigramaVistaEmp::irAMiPosicion()
{
    // Cleared first, so that no search dims the chart around the member it is about to centre on.
    m_busqueda->clear();
    irA(m_area.miUid());
}

void OrganigramaVistaEmp::buscar(const QString &texto)
{
    // The first match is chosen as the text is typed; the others are listed.
    const auto esLaSeleccion = [this](const MiembroDirectorioEmp &m) { return m.id == m_seleccion; };
    // A selection that is still among the matches is kept. With B selected and A, B and C
    // matching, typing on leaves B chosen until B drops out, and then the first remaining match
    // takes over. irA() refreshes the marks itself, hence the return.
    if (!texto.isEmpty() && !coincidencias().isEmpty() && std::none_of(coincidencias().cbegin(), coincidencias().cend(), esLaSeleccion)) {
        irA(coincidencias().first().id);
        return;
    }
    refrescarMarcas();
}

// Shows the card if the selected id is in the directory, else hides panel and divider and empties
// the card. It builds the card anew each time, so its actions work on the member as of this call.
void OrganigramaVistaEmp::mostrarFicha()
{
    const DirectorioEmpresaStore &dir = m_area.directorio();
    const std::optional<MiembroDirectorioEmp> m = dir.por(m_seleccion);
    m_panel->setVisible(m.has_value());
    m_divisor->setVisible(m.has_value());
    colocarPanel();
    if (!m) {
        m_panel->detalle()->mostrar(nullptr);
        return;
    }
    AccionesMiembro acc;
    // Going to a colleague from the card selects without centring, so the board stays where the
    // user left it.
    acc.onIr = [this](const QString &uid) { seleccionar(uid); };
    acc.onEditarMio = [this] { abrirHoja(new HojaEditarMiPerfil(m_area, this)); };
    acc.onAsignarTarea = [this, m = *m] {
        if (QDialog *h = HojasMiembroEmp::asignarTarea(m_area, m, this))
            abrirHoja(h);
    };
    // An administrator changes the person from the card as from the board's menu: the position and
    // boss, the profile, the role (at once, no confirmation) and the deactivation.
    const bool admin = m_area.soyAdmin();
    // For anyone else these four callbacks stay empty.
    if (admin) {
        acc.onAsignarPuesto = [this, m = *m] { abrirHoja(HojasMiembroEmp::asignarPuesto(m_area, m, this)); };
        acc.onEditarAjeno = [this, m = *m] { abrirHoja(HojasMiembroEmp::editarPerfilDe(m_area, m, this)); };
        acc.onCambiarRol = [this, m = *m] { cambiarRol(m); };
        acc.onBaja = [this, m = *m] { pedirBaja(m); };
    }
    m_panel->detalle()->mostrar(HojasMiembroEmp::ficha(m_area, *m, m->id == m_area.miUid(), admin, std::move(acc), m_panel->detalle()));
}

// The sheets opened from the card, the node menu and the commands share the one m_hoja slot. It is
// a QPointer, so it turns null by itself when the dialog is destroyed.
void OrganigramaVistaEmp::abrirHoja(QDialog *h)
{
    HojasMiembroEmp::abrir(m_hoja, h);
}

void OrganigramaVistaEmp::llenarMenuNodo(QMenu &menu, const MiembroDirectorioEmp &m)
{
    menu.setToolTipsVisible(true);
    MenusDirectorio::entradasPersona(
        menu, m, this, [this, id = m.id] { seleccionar(id); },
        [this, m] { abrirHoja(HojasMiembroEmp::asignarTarea(m_area, m, this)); });
    if (m_area.soyAdmin()) {
        connect(entrada(menu, QStringLiteral("Asignar puesto y jefe"), QStringLiteral("briefcase.fill")), &QAction::triggered, this,
                [this, m] { abrirHoja(HojasMiembroEmp::asignarPuesto(m_area, m, this)); });
        connect(entrada(menu, QStringLiteral("Editar perfil"), QStringLiteral("pencil")), &QAction::triggered, this,
                [this, m] { abrirHoja(HojasMiembroEmp::editarPerfilDe(m_area, m, this)); });
        // Administrators get no such entry on themselves; pedirBaja() tests it again because the
        // card reaches it too.
        if (m.id != m_area.miUid())
            connect(entrada(menu, QStringLiteral("Dar de baja"), QStringLiteral("person.crop.circle.badge.minus")), &QAction::triggered,
                    this, [this, m] { pedirBaja(m); });
    }
    menu.addSeparator();
    connect(entrada(menu, QStringLiteral("Copiar nombre"), QStringLiteral("doc.on.doc")), &QAction::triggered, this,
            [n = m.nombre] { MenusDirectorio::copiar(n); });
    if (!m.email.isEmpty())
        connect(entrada(menu, QStringLiteral("Enviar correo"), QStringLiteral("paperplane")), &QAction::triggered, this,
                [this, e = m.email] { DetalleMiembroView::abrirURLExterna(TextosDirectorio::enlaceCorreo(e), this); });
}

void OrganigramaVistaEmp::cambiarRol(const MiembroDirectorioEmp &m)
{
    if (!m_area.soyAdmin() || m.id == m_area.miUid())
        return;
    // Toggles the role: an "admin" sends false, any other role sends true. The test above keeps
    // administrators from changing their own.
    m_area.directorio().cambiarRol(m_area.empresaId(), m.id, m.rol != QLatin1String("admin"));
}

// Serves both directions, hence the two texts: an active member is sent as inactive, and one who
// had left is sent as active again.
void OrganigramaVistaEmp::pedirBaja(const MiembroDirectorioEmp &m)
{
    if (!m_area.soyAdmin() || m.id == m_area.miUid())
        return;
    HojasMiembroEmp::confirmarBaja(
        m_confirmacion, m, QStringLiteral("emp.org.confirmarBaja"),
        QStringLiteral(" sale del organigrama y del directorio: se libera su puesto y su equipo queda sin jefe hasta que lo "
                       "reasignes."),
        QStringLiteral(" vuelve al equipo SIN puesto: hay que reasignárselo."),
        [this, m] {
            // Cleared before the store is called: a change signal runs reconstruir(), which would
            // otherwise select this member again and reopen the card.
            if (m_seleccion == m.id)
                m_seleccion.clear();
            // The role is read again here, when the user confirms, since it may have changed while
            // the dialog was open.
            m_area.directorio().establecerActivo(m_area.empresaId(), m, !m.activo, m_area.soyAdmin());
            mostrarFicha();
        },
        this);
}

void OrganigramaVistaEmp::llenarMas(QMenu &menu)
{
    QAction *mia = entrada(menu, QStringLiteral("Ir a mi posición"), QStringLiteral("target"));
    mia->setEnabled(m_area.directorio().por(m_area.miUid()).has_value());
    connect(mia, &QAction::triggered, this, &OrganigramaVistaEmp::irAMiPosicion);
    connect(entrada(menu, QStringLiteral("Ajustar a la ventana"), QStringLiteral("arrow.up.left.and.arrow.down.right")), &QAction::triggered, lienzo(),
            &LienzoOrg::ajustar);
    menu.addSeparator();
    connect(entrada(menu, QStringLiteral("Copiar como texto"), QStringLiteral("doc.on.doc")), &QAction::triggered, this,
            &OrganigramaVistaEmp::copiarTexto);
    connect(entrada(menu, QStringLiteral("Copiar como imagen"), QStringLiteral("photo")), &QAction::triggered, this,
            &OrganigramaVistaEmp::copiarImagen);
    // The share entries draw the picture only when one is chosen.
    QMenu *compartir = menu.addMenu(TaIconos::icono(QStringLiteral("square.and.arrow.up"), TaColor::etiqueta().actual(), 16),
                                    QStringLiteral("Compartir como imagen…"));
    compartir->setObjectName(QStringLiteral("emp.org.compartir"));
    // Lists the entries for a one-pixel picture, so opening the menu costs no drawing. Its
    // extension and mail setting must agree with those of the real one built below, or the menu
    // would offer entries for another kind of content.
    TaCompartible muestra;
    muestra.extension = QStringLiteral("png");
    muestra.imagen = QImage(1, 1, QImage::Format_ARGB32);
    muestra.bytes = QByteArray(1, '\0');
    muestra.correo = false;
    for (const TaMenuCompartir::Entrada &e : TaMenuCompartir::entradas(muestra)) {
        QAction *a = entrada(*compartir, e.texto, e.simbolo);
        // The id is copied because the list of entries is gone by the time the user picks one.
        connect(a, &QAction::triggered, this, [this, id = e.id] {
            conImagen([this, id](const QImage &img) {
                TaCompartible c;
                c.asunto = ExportarOrg::nombreArchivo(m_area.empresa().info().nombre);
                c.texto = c.asunto;
                c.extension = QStringLiteral("png");
                c.imagen = img;
                c.bytes = ExportarOrg::png(img);
                c.correo = false;
                c.avisoGuardar = QStringLiteral("No se pudo guardar el organigrama");
                TaMenuCompartir::hacer(id, c, this);
            });
        });
    }
}

// Follows the reporting lines whatever the view or the search, while the picture is drawn from the
// current layout and so follows "Por área".
QString OrganigramaVistaEmp::textoOrganigrama() const { return ExportarOrg::texto(construirArbolOrg(m_area.directorio().miembros())); }

void OrganigramaVistaEmp::copiarTexto() { MenusDirectorio::copiar(textoOrganigrama()); }

void OrganigramaVistaEmp::copiarImagen()
{
    // The clipboard is touched only once the picture is ready; if there is no chart or the drawing
    // fails, it keeps what it had.
    conImagen([](const QImage &img) {
        QClipboard *c = QGuiApplication::clipboard();
        c->clear();
        c->setImage(img);
    });
}

// Draws the current layout and calls `hacer` later, when the future finishes. With nothing to
// draw, or a null picture, `hacer` does not run, so callers must not count on it.
void OrganigramaVistaEmp::conImagen(std::function<void(const QImage &)> hacer)
{
    disposicion();
    // Own share of the layout: if the directory changes while the picture is being drawn, the memo
    // drops its copy but this one stays alive.
    const std::shared_ptr<const DisposicionOrg> d = m_memo.valor.value_or(nullptr);
    if (!d || d->nodos.isEmpty())
        return;
    auto *w = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so a future that finishes quickly is not missed. The watcher
    // is a child of the screen and goes with it if the screen closes first.
    connect(w, &QFutureWatcher<QImage>::finished, this, [this, w, hacer = std::move(hacer)] {
        const QImage img = w->result();
        w->deleteLater();
        if (alDibujar)
            alDibujar(img);
        if (!img.isNull())
            hacer(img);
    });
    EstiloOrg estilo = EstiloOrg::resolver(*d, &m_area.catalogo(), lienzo()->oscuro());
    estilo.fotos = lienzo()->estilo().fotos;   // the photos loaded so far; the others as initials
    w->setFuture(ExportarOrg::imagen(d, std::move(estilo), m_area.miUid()));
}

