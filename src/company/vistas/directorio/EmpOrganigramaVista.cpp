/*
 * Draws the reporting tree of the directory beside the card of the chosen person. The shared state
 * is m_seleccion, a uid: tree clicks, search and the card's onIr action set it, and mostrarFicha()
 * builds the card from it. A directory change empties and refills the tree through reconstruir(),
 * which then selects the same uid again; the choice rests on the uid because a refill invalidates
 * the tree's indexes.
 */
#include "company/vistas/directorio/EmpOrganigramaVista.h"

#include "company/ArbolOrg.h"
#include "company/CatalogoEmpresaStore.h"
#include "company/OrdenesEmpresa.h"
#include "company/EmpresaInfoStore.h"
#include "company/ZiRoridirModelo.h"
#include "company/vistas/HojaEditarMiPerfil.h"
#include "company/vistas/MarcoModuloEmp.h"
#include "company/vistas/directorio/DetalleMiembroView.h"
#include "kit/TaNoDisponible.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kRolUid = Qt::UserRole + 1;

// Adds a node and then, by recursion, those under it, in the order of hijos. appendRow() hands the
// item to its parent, so clearing the model frees it.
void agregar(QStandardItem *padre, const NodoOrg &n)
{
    QString t = n.miembro.nombreVisible();
    if (!n.miembro.puesto.isEmpty())
        t += QStringLiteral(" · ") + n.miembro.puesto;
    auto *item = new QStandardItem(t);
    item->setData(n.id, kRolUid);
    item->setEditable(false);
    // Counts direct reports only: someone with 2 reports who have 3 each shows "2 a cargo", not 8.
    if (!n.hijos.isEmpty())
        item->setToolTip(QStringLiteral("%1 a cargo").arg(n.hijos.size()));
    padre->appendRow(item);
    for (const NodoOrg &h : n.hijos)
        agregar(item, h);
}

// Searches depth first below `padre`, where an invalid index means the top level. Gives the first
// match, or an invalid index when the uid has no row.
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

} // namespace

EmpOrganigramaVista::EmpOrganigramaVista(ZiRoridirModelo &modelo, QWidget *parent) : QWidget(parent), m_zi(modelo)
{
    setObjectName(QStringLiteral("emp.modulo.organigrama"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *barra = new QWidget(this);
    auto *b = new QHBoxLayout(barra);
    b->setContentsMargins(12, 8, 12, 8);
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    auto *titulo = new QLabel(QStringLiteral("Organigrama"), barra);
    taEstilo(titulo, TaEstilo::titulo3);
    titulos->addWidget(titulo);
    m_subtitulo = new QLabel(barra);
    taEstilo(m_subtitulo, TaEstilo::leyenda1, TaColor::etiqueta2());
    titulos->addWidget(m_subtitulo);
    b->addLayout(titulos);
    b->addStretch(1);
    m_busqueda = new QLineEdit(barra);
    m_busqueda->setObjectName(QStringLiteral("emp.org.buscar"));
    m_busqueda->setPlaceholderText(QStringLiteral("Buscar a alguien en el organigrama"));
    m_busqueda->setAccessibleName(QStringLiteral("Buscar en el organigrama"));
    m_busqueda->setClearButtonEnabled(true);
    m_busqueda->setMaximumWidth(300);
    b->addWidget(m_busqueda, 1);
    v->addWidget(barra);

    auto *maestro = new QWidget(this);
    auto *mv = new QVBoxLayout(maestro);
    mv->setContentsMargins(0, 0, 0, 0);
    m_aviso = new QLabel(maestro);
    m_aviso->setObjectName(QStringLiteral("emp.org.aviso"));
    m_aviso->setWordWrap(true);
    m_aviso->setContentsMargins(12, 6, 12, 6);
    taEstilo(m_aviso, TaEstilo::nota, TaColor::etiqueta2());
    mv->addWidget(m_aviso);
    m_arbol = new QTreeView(maestro);
    m_arbol->setObjectName(QStringLiteral("emp.org.arbol"));
    m_arbol->setHeaderHidden(true);
    m_arbol->setFrameShape(QFrame::NoFrame);
    m_modelo = new QStandardItemModel(this);
    m_arbol->setModel(m_modelo);
    mv->addWidget(m_arbol, 1);
    m_detalle = new QStackedWidget(this);
    m_marcador = new TaNoDisponible(QStringLiteral("Selecciona a alguien del organigrama"), QStringLiteral("person.crop.circle"),
                                    QString(), m_detalle);
    m_detalle->addWidget(m_marcador);
    v->addWidget(new EmpMaestroDetalle(maestro, m_detalle, this), 1);

    // Must follow setModel(), which creates the selection model connected here. An invalid index
    // yields an empty uid.
    connect(m_arbol->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        m_seleccion = i.data(kRolUid).toString();
        mostrarFicha();
    });
    connect(m_busqueda, &QLineEdit::textChanged, this, &EmpOrganigramaVista::buscar);
    connect(&m_zi.directorio(), &DirectorioEmpresaStore::cambio, this, &EmpOrganigramaVista::reconstruir);
    // The first fill comes last because it writes to the labels, tree and stack created above.
    reconstruir();
}

void EmpOrganigramaVista::reconstruir()
{
    const ArbolOrg a = construirArbolOrg(m_zi.directorio().miembros());
    // The reset drops the tree's current index without emitting currentChanged, so m_seleccion
    // survives to be selected again below.
    m_modelo->clear();
    for (const NodoOrg &n : a.raices)
        agregar(m_modelo->invisibleRootItem(), n);
    // New rows start collapsed, so branches the user had closed open again at each refill.
    m_arbol->expandAll();
    m_aviso->setText(a.aviso.value_or(QString()));
    m_aviso->setVisible(a.aviso.has_value());
    const int n = m_zi.directorio().cuantosActivos();
    m_subtitulo->setText(QString::number(n) + (n == 1 ? QStringLiteral(" persona") : QStringLiteral(" personas")));
    if (!m_seleccion.isEmpty())
        seleccionar(m_seleccion);
    else
        mostrarFicha();
}

void EmpOrganigramaVista::seleccionar(const QString &uid)
{
    m_seleccion = uid;
    const QModelIndex i = buscarUid(m_modelo, {}, uid);
    // A uid without a row leaves the tree as it is; the card below still follows the uid.
    if (i.isValid()) {
        m_arbol->setCurrentIndex(i);
        m_arbol->scrollTo(i);
    }
    // Needed besides the currentChanged handler, which does not run when the row was already
    // current or the uid has no row.
    mostrarFicha();
}

void EmpOrganigramaVista::buscar(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return;
    // Stops at the first person, in ordenarOrg() order, whose nombre, puesto or area contains the
    // trimmed text, ignoring case: " ana " finds "Mariana". Without a match the selection stays.
    for (const MiembroDirectorioEmp &m : OrdenesEmp::ordenarOrg(m_zi.directorio().activos()))
        for (const QString *t : {&m.nombre, &m.puesto, &m.area})
            if (t->contains(texto.trimmed(), Qt::CaseInsensitive)) {
                seleccionar(m.id);
                return;
            }
}

void EmpOrganigramaVista::mostrarFicha()
{
    const DirectorioEmpresaStore &dir = m_zi.directorio();
    const std::optional<MiembroDirectorioEmp> m = dir.por(m_seleccion);
    // Deletion is deferred because this can run from onIr, called by the very card being replaced.
    if (m_ficha) {
        m_detalle->removeWidget(m_ficha);
        m_ficha->deleteLater();
        m_ficha = nullptr;
    }
    // Reached when nobody is chosen, and also when a refill finds that the chosen uid has left the
    // directory.
    if (!m) {
        m_detalle->setCurrentWidget(m_marcador);
        return;
    }
    AccionesMiembro acc;
    acc.onIr = [this](const QString &uid) { seleccionar(uid); };
    acc.onEditarMio = [this] {
        auto *h = new HojaEditarMiPerfil(m_zi, this);
        // open() returns at once, so this attribute is what frees the sheet on closing; otherwise
        // it would last as long as this view.
        h->setAttribute(Qt::WA_DeleteOnClose);
        h->open();
    };
    // The administrator's actions are the directory's; the chart shows who is where.
    m_ficha = new DetalleMiembroView(*m, m->id == m_zi.miUid(), false, m_zi.empresa().info().nombre,
                                     m->reportaA.isEmpty() ? std::nullopt : dir.por(m->reportaA), dir.reportesDe(m->id),
                                     m_zi.catalogo().por(m->puestoId), std::move(acc), m_detalle);
    m_detalle->addWidget(m_ficha);
    m_detalle->setCurrentWidget(m_ficha);
}
