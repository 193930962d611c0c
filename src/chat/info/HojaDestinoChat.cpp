/*
 * Gives the chat's list sheets their common frame, message model and list behaviour. The dialog
 * has a bar above two stacked pages, the empty notice and the content, and fijarConteo chooses
 * between them. A derived sheet fills the content layout, sets up its list with prepararLista,
 * alPulsar and conMenu, and reports its count whenever the messages change. Its menus start in
 * nuevoMenu and gain shared entries from the agregar methods.
 */
#include "chat/info/HojaDestinoChat.h"

#include "kit/TaMenuCompartir.h"
#include "kit/TaNoDisponible.h"
#include "media/imagenes/TaBloquesMedia.h"
#include "media/visor/TaFiltroURL.h"
#include "model/personas/DirectorioStore.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Watches a list's viewport and passes left-button releases and double clicks to callbacks, in
// viewport coordinates. A callback's true stops the event there; false lets the list have it.
class ClicsLista : public QObject {
public:
    ClicsLista(QObject *parent, std::function<bool(QPoint)> alSoltar, std::function<bool(QPoint)> alDobleClic)
        : QObject(parent), m_alSoltar(std::move(alSoltar)), m_alDobleClic(std::move(alDobleClic))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        const bool doble = e->type() == QEvent::MouseButtonDblClick;
        // Without a double-click callback that event goes on to the list. Qt sends a release after
        // each of the two presses, so a double click runs alSoltar twice as well.
        if (e->type() != QEvent::MouseButtonRelease && !(doble && m_alDobleClic))
            return false;
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        return (doble ? m_alDobleClic : m_alSoltar)(me->position().toPoint());
    }

private:
    std::function<bool(QPoint)> m_alSoltar;
    std::function<bool(QPoint)> m_alDobleClic;
};

} // namespace

// Without a timestamp the result is the author alone. Otherwise the time is turned to local and
// written by the default locale, as in "Ana · 5 mar 2024 14:30".
QString taAutorFechaChat(const Mensaje &m, const DirectorioStore *dir)
{
    const QString autor = !m.autorNombre.isEmpty() ? m.autorNombre : dir ? dir->nombre(m.autorUid, QString()) : QString();
    if (!m.ts)
        return autor;
    const QLocale l;
    const QDateTime t = m.ts->toLocalTime();
    return autor + QStringLiteral(" · ") + l.toString(t.date(), QStringLiteral("d MMM yyyy")) + QLatin1Char(' ') +
           l.toString(t.time(), l.timeFormat(QLocale::ShortFormat));
}

// Text roles give the file name, or the id when there is none, so a row has a text for
// accessibility even when a delegate paints it from mensaje().
QVariant ModeloMensajesHoja::data(const QModelIndex &indice, int rol) const
{
    const Mensaje *m = mensaje(indice.row());
    if (!m)
        return {};
    if (rol == rolId)
        return m->id;
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
        return m->nombreArchivo.isEmpty() ? m->id : m->nombreArchivo;
    return {};
}

Qt::ItemFlags ModeloMensajesHoja::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractListModel::flags(indice);
    const Mensaje *m = mensaje(indice.row());
    // Only a row whose URL the filter accepts can be dragged.
    if (m && TaFiltroURL::archivo(m->url))
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList ModeloMensajesHoja::mimeTypes() const { return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")}; }

// Carries the first index only, even if several are given. With null data the view starts no drag.
QMimeData *ModeloMensajesHoja::mimeData(const QModelIndexList &indices) const
{
    const Mensaje *m = indices.isEmpty() ? nullptr : mensaje(indices.first().row());
    return m ? TaBloquesMedia::datosArrastre(m->url) : nullptr;
}

void ModeloMensajesHoja::fijar(const QList<Mensaje> &mensajes)
{
    // Equal messages cause no reset, which would drop the view's selection and current row.
    if (mensajes == m_mensajes)
        return;
    beginResetModel();
    m_mensajes = mensajes;
    endResetModel();
}

// Accepts any row number, including the -1 of an invalid index, and gives null outside the list.
// The pointer goes into m_mensajes, so it holds only until fijar replaces the messages; copy what
// must last longer.
const Mensaje *ModeloMensajesHoja::mensaje(int fila) const
{
    return fila >= 0 && fila < m_mensajes.size() ? &m_mensajes[fila] : nullptr;
}

QStringList ModeloMensajesHoja::ids() const
{
    QStringList r;
    for (const Mensaje &m : m_mensajes)
        r << m.id;
    return r;
}

HojaDestinoChat::HojaDestinoChat(const QString &objeto, const QString &titulo, const QString &idCerrar,
                                 const QString &vacioTitulo, const QString &vacioSimbolo, const QString &vacioTexto,
                                 QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objeto);
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar: "Cerrar" at the leading end, the title and its count in the middle.
    auto *barra = new QWidget(this);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(12, 8, 12, 8);
    m_cerrar = new QPushButton(QStringLiteral("Cerrar"), barra);
    m_cerrar->setObjectName(idCerrar);
    // Otherwise Enter in the dialog could press this button and close the sheet.
    m_cerrar->setAutoDefault(false);
    connect(m_cerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    m_titulo = new QLabel(titulo, barra);
    m_titulo->setObjectName(QStringLiteral("tituloHoja"));
    m_titulo->setAlignment(Qt::AlignCenter);
    taEstilo(m_titulo, TaEstilo::encabezado);
    m_subtitulo = new QLabel(barra);
    m_subtitulo->setObjectName(QStringLiteral("subtituloHoja"));
    m_subtitulo->setAlignment(Qt::AlignCenter);
    taEstilo(m_subtitulo, TaEstilo::leyenda1, TaColor::etiqueta2());
    textos->addWidget(m_titulo);
    textos->addWidget(m_subtitulo);
    h->addWidget(m_cerrar);
    h->addLayout(textos, 1);
    // As wide as the button on the other side, so the title stays about the middle of the bar: an
    // 80-wide button is balanced by 80 empty pixels.
    h->addSpacing(m_cerrar->sizeHint().width());
    col->addWidget(barra);
    m_paginas = new QStackedWidget(this);
    m_vacio = new TaNoDisponible(vacioTitulo, vacioSimbolo, vacioTexto, m_paginas);
    auto *pagina = new QWidget(m_paginas);
    taLienzo(pagina);
    m_contenido = new QVBoxLayout(pagina);
    m_contenido->setContentsMargins(0, 0, 0, 0);
    m_contenido->setSpacing(0);
    // The order matters: fijarConteo and muestraVacio take index 0 as the empty notice and index 1
    // as the content.
    m_paginas->addWidget(m_vacio);
    m_paginas->addWidget(pagina);
    col->addWidget(m_paginas, 1);
    taHoja(this, TaHoja::grande);
    // Starts on the empty page. It must come after both pages and the subtitle exist, as it
    // touches them all.
    fijarConteo(0);
}

// A count of 3 shows the content and "3". A count of 0 shows the empty notice and hides the
// subtitle, unless m_ceroVisible asks for "0"; a negative count is treated as 0.
void HojaDestinoChat::fijarConteo(int n)
{
    m_paginas->setCurrentIndex(n > 0 ? 1 : 0);
    m_subtitulo->setText(n > 0 || m_ceroVisible ? QString::number(std::max(0, n)) : QString());
    m_subtitulo->setVisible(!m_subtitulo->text().isEmpty());
}

bool HojaDestinoChat::muestraVacio() const { return m_paginas->currentIndex() == 0; }

void HojaDestinoChat::prepararLista(QListView *lista, bool sinSeleccion)
{
    lista->setFrameShape(QFrame::NoFrame);
    if (sinSeleccion) {
        lista->setSelectionMode(QAbstractItemView::NoSelection);
        // Scrolls by pixels rather than whole rows, so a tall row can be partly in view.
        lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // conMenu relies on this policy: without it the list does not emit customContextMenuRequested.
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    lista->viewport()->setAutoFillBackground(false);
    lista->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
}

void HojaDestinoChat::alPulsar(QListView *lista, std::function<bool(QPoint)> alSoltar, std::function<bool(QPoint)> alDobleClic)
{
    // Installing a filter does not pass ownership, so the list is made its parent and the two go
    // together.
    lista->viewport()->installEventFilter(new ClicsLista(lista, std::move(alSoltar), std::move(alDobleClic)));
}

// menuDe must return a menu, never null, because the result is used at once. Places outside the
// rows open nothing.
void HojaDestinoChat::conMenu(QListView *lista, std::function<QMenu *(int)> menuDe)
{
    connect(lista, &QListView::customContextMenuRequested, this, [lista, menuDe = std::move(menuDe)](const QPoint &p) {
        const QModelIndex i = lista->indexAt(p);
        if (!i.isValid())
            return;
        QMenu *m = menuDe(i.row());
        if (m->isEmpty())
            delete m;
        else
            m->popup(lista->viewport()->mapToGlobal(p));
    });
}

QMenu *HojaDestinoChat::nuevoMenu(const QString &objeto)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(objeto);
    // popup returns at once, so the menu has to delete itself when it closes; the sheet, as its
    // parent, covers the other cases.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

// Adds nothing, not even the separator, when there is no action to run.
void HojaDestinoChat::agregarIrAlMensaje(QMenu *menu, const std::function<void(const Mensaje &)> &onIr, const Mensaje &m,
                                         bool separado)
{
    if (!onIr)
        return;
    if (separado)
        menu->addSeparator();
    QAction *ir = menu->addAction(TaIconos::icono(QStringLiteral("arrow.turn.down.right"), TaColor::etiqueta().actual()),
                                  QStringLiteral("Ir al mensaje"));
    ir->setObjectName(QStringLiteral("irAlMensaje"));
    // Holds copies of the action and the message, since the references end with this call. The
    // action runs before accept closes the sheet.
    connect(ir, &QAction::triggered, this, [this, onIr, m] {
        onIr(m);
        accept();
    });
}

// Returns null and leaves the menu unchanged when there is nothing to share, so callers must check
// before using the result. The submenu belongs to the given menu and goes with it.
TaMenuCompartir *HojaDestinoChat::agregarCompartir(QMenu *menu, const QString &url, const QString &nombre)
{
    TaCompartible c;
    c.asunto = nombre;
    c.remota = url;
    if (!TaMenuCompartir::compartible(c))
        return nullptr;
    auto *compartir = new TaMenuCompartir([c] { return c; }, this, menu);
    compartir->setTitle(QStringLiteral("Compartir…"));
    compartir->setIcon(TaIconos::icono(QStringLiteral("square.and.arrow.up"), TaColor::etiqueta().actual()));
    menu->addMenu(compartir);
    return compartir;
}
