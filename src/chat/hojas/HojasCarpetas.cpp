/*
 * Shows a conversation's folders in a sheet and edits a single name in another. The folder store
 * holds the truth: `crear`, `renombrar` and `borrar` send their change to it or to its collection
 * and touch no row. The store then signals `cambio`, and `releer` copies folders and message
 * counts into the list's model. Rows are appended in the store's order, so row k is the store's
 * folder k, and `menuDe` relies on that to find the folder under the pointer. The store is held by
 * reference and must outlive the sheet.
 */
#include "chat/hojas/HojasCarpetas.h"

#include "model/personas/TaIdentidad.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The data a row carries besides its text: the folder's id, and the count that `DelegadoCuenta`
// paints and `filas` reads back.
constexpr int kRolId = Qt::UserRole;
constexpr int kRolCuenta = Qt::UserRole + 1;

std::string s(const QString &t) { return t.toStdString(); }

// A folder row: its icon and name, and its message count at the trailing end in the count style
// (secondary grey).
class DelegadoCuenta : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paints the whole row first and the count goes on top of it; in the other
    // order the row's background would cover the number.
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override
    {
        QStyledItemDelegate::paint(p, opcion, i);
        // The view lends the same painter to the rows that follow, so the font and pen set here
        // have to be put back.
        p->save();
        p->setFont(taFuente(TaEstilo::cuerpo));
        p->setPen(TaColor::etiqueta2().actual());
        // The right edge is pulled in by 10 pixels: in a row 300 wide that starts at 0, the number
        // ends at 290.
        p->drawText(opcion.rect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, i.data(kRolCuenta).toString());
        p->restore();
    }
};

} // namespace

// --- One name ---

HojaNombre::HojaNombre(const QString &titulo, const QString &nombre, std::function<void(QString)> onGuardar,
                       QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaNombre"), titulo, QStringLiteral("Guardar"), parent)
{
    m_campo = new QLineEdit(nombre, this);
    m_campo->setObjectName(QStringLiteral("nombre"));
    m_campo->setPlaceholderText(QStringLiteral("Ponle un nombre"));
    m_campo->setAccessibleName(QStringLiteral("Ponle un nombre"));
    cuerpo()->addWidget(m_campo);
    auto *pista = new QLabel(QStringLiteral("Déjalo vacío para volver al nombre automático."), this);
    pista->setWordWrap(true);
    taEstilo(pista, TaEstilo::leyenda2, TaColor::etiqueta2());
    cuerpo()->addWidget(pista);
    cuerpo()->addStretch(1);
    botonPrincipal()->setEnabled(true);
    // The callback may be empty: `renombrar` passes none and connects its own slot to the button.
    // Nothing here closes the sheet.
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onGuardar = std::move(onGuardar)] {
        if (onGuardar)
            onGuardar(m_campo->text());
    });
    taHoja(this, TaHoja::chica);
}

// --- Folders ---

HojaCarpetas::HojaCarpetas(CarpetasStore &store, const QString &miUid, const QString &chatTitulo,
                           std::function<QList<Mensaje>()> mensajes, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaCarpetas"), QStringLiteral("Carpetas · %1").arg(chatTitulo),
                      QString(), parent),
      m_store(store), m_miUid(miUid), m_mensajes(std::move(mensajes))
{
    soloCerrar();
    auto *nuevaCab = new QLabel(QStringLiteral("Nueva carpeta"), this);
    taEstilo(nuevaCab, TaEstilo::seccion);
    cuerpo()->addWidget(nuevaCab);
    auto *fila = new QHBoxLayout;
    m_nueva = new QLineEdit(this);
    m_nueva->setObjectName(QStringLiteral("nueva"));
    m_nueva->setPlaceholderText(QStringLiteral("Nombre"));
    m_nueva->setAccessibleName(QStringLiteral("Nombre"));
    m_crear = new QPushButton(QStringLiteral("Crear"), this);
    m_crear->setObjectName(QStringLiteral("crear"));
    m_crear->setAutoDefault(false);
    m_crear->setEnabled(false);
    fila->addWidget(m_nueva, 1);
    fila->addWidget(m_crear);
    cuerpo()->addLayout(fila);
    // Why a folder was not created (the bounds of a chat's folders), in red under its field.
    m_aviso = taNotaRoja(this);
    m_aviso->setObjectName(QStringLiteral("aviso"));
    cuerpo()->addWidget(m_aviso);
    m_cabecera = new QLabel(this);
    m_cabecera->setObjectName(QStringLiteral("cabecera"));
    taEstilo(m_cabecera, TaEstilo::seccion);
    cuerpo()->addWidget(m_cabecera);
    m_vacio = new QLabel(QStringLiteral("Aún no hay carpetas. Crea una para ordenar los archivos y mensajes importantes "
                                        "de esta conversación."),
                         this);
    m_vacio->setObjectName(QStringLiteral("vacio"));
    m_vacio->setWordWrap(true);
    taEstilo(m_vacio, TaEstilo::leyenda2, TaColor::etiqueta2());
    cuerpo()->addWidget(m_vacio);
    m_modelo = new QStandardItemModel(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("carpetas"));
    m_lista->setModel(m_modelo);
    m_lista->setUniformItemSizes(true);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lista->setItemDelegate(new DelegadoCuenta(m_lista));
    cuerpo()->addWidget(m_lista, 1);
    // The block is read at each keystroke, so a text change under a block cannot enable the button
    // again.
    connect(m_nueva, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_crear->setEnabled(!m_bloqueoCrear && TaIdentidad::conTexto(t)); });
    // Return in the field creates too (the store ignores a blank name).
    connect(m_nueva, &QLineEdit::returnPressed, this, &HojaCarpetas::crear);
    connect(m_crear, &QPushButton::clicked, this, &HojaCarpetas::crear);
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = m_lista->indexAt(p);
        if (!i.isValid())
            return;
        // `popup` returns at once; the menu frees itself when it closes, so no pointer to it is
        // kept.
        menuDe(i.row())->popup(m_lista->viewport()->mapToGlobal(p));
    });
    connect(&m_store, &CarpetasStore::cambio, this, &HojaCarpetas::releer);
    // The first call always fills the sheet, even for a store without folders: `m_mostradas` is
    // still unset, which differs from an empty list, so the heading gets "Carpetas (0)" and the
    // empty text is shown.
    releer();
    taHoja(this, TaHoja::mediana);
}

// A deleted message keeps its `carpetaId` but no longer counts: three messages filed in a folder,
// one of them deleted, give 2.
int HojaCarpetas::cuantos(const QList<Mensaje> &mensajes, const QString &carpetaId)
{
    int n = 0;
    for (const Mensaje &m : mensajes)
        if (!m.eliminado && m.carpetaId == carpetaId)
            ++n;
    return n;
}

void HojaCarpetas::releer()
{
    // Set before the comparison below, because the reason can change while the rows stay the same.
    // A block on creating wins over the store's own notice.
    taPonerNota(m_aviso, m_bloqueoCrear ? m_bloqueoCrear : m_store.aviso());
    const QList<CarpetaChat> &carpetas = m_store.carpetas();
    const QList<Mensaje> mensajes = m_mensajes ? m_mensajes() : QList<Mensaje>();
    QList<int> cuentas;
    QStringList mostradas;
    for (const CarpetaChat &c : carpetas) {
        cuentas << cuantos(mensajes, c.id);
        // One string per row, used only to compare: id "c1", name "Facturas" and 3 messages give
        // "c1", "Facturas" and "3" joined by line breaks. The id is part of it so that a folder
        // replaced by another of the same name and count still rebuilds the list.
        mostradas << c.id + QLatin1Char('\n') + c.nombre + QLatin1Char('\n') + QString::number(cuentas.last());
    }
    if (m_mostradas == mostradas)
        return;   // the same rows: the list keeps its current row and scroll
    m_mostradas = mostradas;
    m_cabecera->setText(QStringLiteral("Carpetas (%1)").arg(carpetas.size()));
    m_vacio->setVisible(carpetas.isEmpty());
    m_modelo->clear();
    const QIcon icono = TaIconos::icono(QStringLiteral("folder.fill"), TaColor::marca().actual(), 16);
    for (qsizetype k = 0; k < carpetas.size(); ++k) {
        const CarpetaChat &c = carpetas[k];
        const int n = cuentas[k];
        auto *item = new QStandardItem(icono, c.nombre);
        item->setData(c.id, kRolId);
        item->setData(n, kRolCuenta);
        // The delegate paints the count, so it is not in the item's text; a screen reader gets it
        // from here, as in "Facturas, 3 mensajes".
        item->setData(QStringLiteral("%1, %2 mensajes").arg(c.nombre).arg(n), Qt::AccessibleTextRole);
        item->setEditable(false);
        m_modelo->appendRow(item);
    }
}

// Reads the model and not the store, so it gives what the list holds at this moment, as in
// "Facturas", a tab and "3".
QStringList HojaCarpetas::filas() const
{
    QStringList r;
    for (int i = 0; i < m_modelo->rowCount(); ++i)
        r << m_modelo->item(i)->text() + QLatin1Char('\t') + m_modelo->item(i)->data(kRolCuenta).toString();
    return r;
}

// A text already typed stays in the field, and lifting the block enables "Crear" at once if that
// text is not blank. What blocks is that a reason is set, even an empty one. `releer` comes last
// because it shows or clears the red note from `m_bloqueoCrear`.
void HojaCarpetas::fijarBloqueoCrear(const std::optional<QString> &motivo)
{
    m_bloqueoCrear = motivo;
    m_nueva->setEnabled(!motivo);
    m_nueva->setToolTip(motivo.value_or(QString()));
    m_crear->setEnabled(!motivo && TaIdentidad::conTexto(m_nueva->text()));
    m_crear->setToolTip(motivo.value_or(QString()));
    releer();
}

void HojaCarpetas::crear()
{
    // The disabled controls already keep the user out, but this method is public and can be called
    // directly.
    if (m_bloqueoCrear)
        return;
    // A name the store did not take at a bound stays in the field; a blank one goes.
    if (m_store.crear(m_nueva->text(), m_miUid) || m_nueva->text().trimmed().isEmpty())
        m_nueva->clear();
}

// Always returns a menu, one without entries for a row outside the store's list. The caller shows
// it; a menu that is never shown lives until the sheet goes.
QMenu *HojaCarpetas::menuDe(int fila)
{
    auto *m = new QMenu(this);
    m->setObjectName(QStringLiteral("menuCarpeta"));
    m->setAttribute(Qt::WA_DeleteOnClose);
    if (fila < 0 || fila >= m_store.carpetas().size())
        return m;
    // A copy, since the store's list may change while the menu is open. The actions keep the
    // folder or its id, not the row, so they still act on the folder that was clicked.
    const CarpetaChat c = m_store.carpetas().at(fila);
    const bool puede = puedeCambiar(c);
    // A `QMenu` shows no tool tips unless told to, and they are how the disabled entries give
    // their reason.
    m->setToolTipsVisible(true);
    QAction *renombrar = m->addAction(TaIconos::icono(QStringLiteral("pencil"), TaColor::etiqueta().actual()),
                                      QStringLiteral("Renombrar"));
    renombrar->setObjectName(QStringLiteral("renombrar"));
    // `this->` is needed: the local action `renombrar` hides the method of the same name, and the
    // same goes for `borrar` below.
    connect(renombrar, &QAction::triggered, this, [this, c] { this->renombrar(c); });
    QAction *borrar = m->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()),
                                   QStringLiteral("Borrar carpeta"));
    borrar->setObjectName(QStringLiteral("borrar"));
    connect(borrar, &QAction::triggered, this, [this, id = c.id] { this->borrar(id); });
    if (!puede) {
        const QString motivo = QStringLiteral("Solo quien creó la carpeta o un administrador puede cambiarla.");
        for (QAction *a : {renombrar, borrar}) {
            a->setEnabled(false);
            a->setToolTip(motivo);
        }
    }
    return m;
}

// At most one rename sheet is open: a second call closes the first. The new name is not put in the
// list here; the row changes when the store reports it.
void HojaCarpetas::renombrar(const CarpetaChat &c)
{
    if (m_nombre)
        m_nombre->close();
    QPointer<HojaCarpetas> yo(this);
    // No callback is given because the slot below needs the sheet itself, to read its field and
    // then close it.
    auto *h = new HojaNombre(QStringLiteral("Renombrar carpeta"), c.nombre, {}, this);
    QPointer<HojaNombre> hoja(h);
    connect(h->botonPrincipal(), &QPushButton::clicked, this, [this, hoja, id = c.id] {
        if (!hoja)
            return;
        m_store.renombrar(id, hoja->campo()->text());
        hoja->close();
    });
    m_nombre = h;
    h->open();
}

// Deletes the folder's document alone; the messages filed in it are not written here. The row goes
// when the store signals the change.
void HojaCarpetas::borrar(const QString &id)
{
    // Without a collection there is nowhere to delete from, and an id that is not valid in a path
    // must not reach `document`.
    if (!m_store.col() || id.isEmpty() || !db::Path::isValidId(s(id)))
        return;
    m_store.col()->document(s(id)).deleteDocument();
}
