/*
 * Shows the wiki's articles as a selectable list and keeps it in step with the module that owns
 * the articles, filters and selection. The model copies the module's articles into rows, and the
 * delegate turns each row into a layout of rectangles and shaped texts, which painting, tooltips
 * and the cache share. The column listens to the module and rebuilds chips, rows, selection and
 * the visible page in that order. Selection travels both ways, so a flag stops an update coming
 * from the module from being sent back to it.
 */
#include "company/vistas/wiki/ListaWiki.h"

#include "kit/TaNoDisponible.h"
#include "company/ColoresEmpresa.h"
#include "company/DirectorioEmpresaStore.h"
#include "company/EmpWikiModulo.h"
#include "company/TextosWiki.h"
#include "company/WikiStore.h"
#include "company/vistas/InsigniasEmp.h"
#include "company/vistas/MarcoModuloEmp.h"
#include "company/vistas/TextoFilaEmp.h"
#include "company/vistas/wiki/MenusWiki.h"
#include "permissions/TaAutorizacion.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaErrorFila.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconoCuadro.h"
#include "theme/TaIconos.h"
#include "theme/TaPastilla.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Measures of a row. The text column starts at 10 + 30 + 9.12 = 49.12 from the row's left edge:
// margin, icon and gap.
constexpr qreal kIcono = 30;
constexpr qreal kHueco = 9.12;
constexpr qreal kMargen = 10;
constexpr qreal kMarca = 12;

QString idArticulo(const ArticuloWiki &a) { return a.id; }

TaColor grisSecundario() { return TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70)); }
TaColor naranjaWiki() { return TaColor(QColor(0xFF, 0x92, 0x30), QColor(0xFF, 0x8D, 0x28)); }
} // namespace

// ---- model -------------------------------------------------------------------------------

ModeloArticulosWiki::ModeloArticulosWiki(EmpWikiModulo &modulo, QObject *parent)
    : ModeloFilasEmp(idArticulo, parent), m_modulo(modulo)
{
    // Fills the rows at once, so a view given this model does not start empty.
    refrescar();
}

// A row without an article gives an invalid QVariant. The selected role is asked of the module on
// each call instead of being kept in the row, so a change of selection needs a repaint but no
// change in the model.
QVariant ModeloArticulosWiki::data(const QModelIndex &i, int rol) const
{
    const ArticuloWiki *a = articulo(i.row());
    if (!a)
        return {};
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return a->titulo;
    case RolId: return a->id;
    case RolSeleccionado: return m_modulo.seleccion().contains(a->id);
    default: return {};
    }
}

void ModeloArticulosWiki::refrescar() { tomar(m_modulo.articulos()); }

// ---- row layout -----------------------------------------------------------------------------

DisenoFilaArticulo DisenoFilaArticulo::de(const ArticuloWiki &a, const std::optional<MiembroDirectorioEmp> &autor,
                                          const QRectF &r, const QDateTime &ahora)
{
    // Computes the whole row from its rectangle: the icon centred on the left, and beside it a
    // block of title, metadata and optional preview that is centred as a whole. With a title
    // height of 17 and a caption height of 13 the block is 17 + 2 + 13 = 32 high, or 47 with a
    // preview.
    DisenoFilaArticulo d;
    const QRectF dentro = r.adjusted(kMargen, 3, -kMargen, -3);
    d.icono = QRectF(dentro.left(), dentro.center().y() - kIcono / 2, kIcono, kIcono);
    const qreal x = d.icono.right() + kHueco;
    // A row narrower than its margins and icon would give a negative width, so the text column
    // stops at zero.
    const qreal ancho = std::max<qreal>(0, dentro.right() - x);
    // The text is bounded before it is shaped, so a very long author name cannot make the layout
    // expensive.
    d.metadatosTexto = TaIdentidad::acotado(TextosWiki::metadatos(a, autor, ahora), kTopeTextoFilaEmp);
    d.previaTexto = TextosWiki::previa(a);
    const QFont cuerpo = taFuente(TaEstilo::cuerpo);
    const QFont leyenda = taFuente(TaEstilo::leyenda2);
    const QFontMetricsF mt(cuerpo);
    const QFontMetricsF ml(leyenda);
    const qreal altoTitulo = mt.height();
    const qreal altoLeyenda = ml.height();
    const qreal alto = altoTitulo + 2 + altoLeyenda + (d.previaTexto.isEmpty() ? 0 : 2 + altoLeyenda);
    qreal y = dentro.center().y() - alto / 2;

    // The marks and the chip keep their size; the title takes what is left, cut at its end.
    if (TextosWiki::restringido(a))
        d.marcas.append({QStringLiteral("lock.fill"), QStringLiteral("Visible solo para algunas personas"), {}});
    if (!a.adjuntos.isEmpty())
        d.marcas.append({QStringLiteral("paperclip"), TextosWiki::ayudaAdjuntos(a.adjuntos.size()), {}});
    if (!a.versiones.isEmpty())
        d.marcas.append({QStringLiteral("clock.arrow.circlepath"), TextosWiki::ayudaVersiones(a.versiones.size()), {}});
    // The chip has to be measured before the title is shaped, because its width is taken from the
    // title's share.
    const bool nueva = TextosWiki::esNueva(a, ahora);
    const QSizeF chip = nueva ? TaPastilla::medir(QStringLiteral("Nueva"), std::nullopt) : QSizeF();
    // Each mark costs 12 + 5 and the chip its width + 5. Two marks and a chip 40 wide reserve 34 +
    // 45 = 79, so a text column of 200 leaves the title 121.
    qreal fijo = d.marcas.size() * (kMarca + 5) + (nueva ? chip.width() + 5 : 0);
    d.tituloDispuesto = textoFilaEmp(a.titulo, cuerpo, std::max<qreal>(0, ancho - fijo));
    d.tituloMostrado = mostradoFilaEmp(d.tituloDispuesto);
    // The rectangle shrinks to the width the shaped title really uses, so the marks follow a short
    // title directly instead of standing at the right edge.
    const qreal anchoTitulo = std::min(anchoTextoFilaEmp(d.tituloDispuesto), std::max<qreal>(0, ancho - fijo));
    d.titulo = QRectF(x, y, anchoTitulo, altoTitulo);
    qreal xm = d.titulo.right() + 5;
    for (DisenoFilaArticulo::Marca &m : d.marcas) {
        m.rect = QRectF(xm, y + (altoTitulo - kMarca) / 2, kMarca, kMarca);
        xm += kMarca + 5;
    }
    if (nueva)
        d.nueva = QRectF(xm, y + (altoTitulo - chip.height()) / 2, chip.width(), chip.height());
    y += altoTitulo + 2;
    d.metadatos = QRectF(x, y, ancho, altoLeyenda);
    d.metadatosDispuestos = textoFilaEmp(d.metadatosTexto, leyenda, ancho);
    // Without preview text the rectangle stays null, and that is what painting tests before it
    // draws the third line.
    if (!d.previaTexto.isEmpty()) {
        d.previa = QRectF(x, y + altoLeyenda + 2, ancho, altoLeyenda);
        d.previaDispuesta = textoFilaEmp(d.previaTexto, leyenda, ancho);
    }
    return d;
}

// Shifts a layout made at the origin to where the row stands in the view. The shaped texts need no
// change, because painting passes each one together with its rectangle. A new rectangle added to
// the layout must be moved here too, or it would be drawn at the top of the list.
void DisenoFilaArticulo::mover(const QPointF &d)
{
    for (QRectF *r : {&icono, &titulo, &nueva, &metadatos, &previa})
        if (!r->isNull())
            r->translate(d);
    for (Marca &m : marcas)
        m.rect.translate(d);
}

// ---- delegate -----------------------------------------------------------------------------

FilaArticuloDelegado::FilaArticuloDelegado(EmpWikiModulo &modulo, QObject *parent)
    : QStyledItemDelegate(parent), m_modulo(modulo)
{
}

// Returns the row's layout in view coordinates, from the cache when nothing it depends on has
// changed. Cached layouts start at (0, 0) and only the returned copy is moved, so scrolling makes
// no new ones.
DisenoFilaArticulo FilaArticuloDelegado::diseno(const QModelIndex &i, const QRect &r) const
{
    const auto *modelo = qobject_cast<const ModeloArticulosWiki *>(i.model());
    const ArticuloWiki *a = modelo ? modelo->articulo(i.row()) : nullptr;
    if (!a)
        return {};
    const QDateTime ahora = QDateTime::currentDateTime();
    // The key holds whatever can alter the layout: articles, directory names, row size and the
    // current minute. The minute is there because the relative time and the \"Nueva\" chip age
    // without any revision changing: seconds 125 and 179 share minute 2, while 180 starts minute 3
    // and forces a new layout.
    const ClaveDiseno clave{qint64(m_modulo.wiki().revision()), qint64(m_modulo.directorio().revision()),
                            ahora.toSecsSinceEpoch() / 60, r.size()};
    auto it = m_disenos.find(a->id);
    if (it == m_disenos.end() || it->clave != clave) {
        // The whole wiki holds at most a few hundred; what an older revision laid out goes.
        if (m_disenos.size() > 1000)
            m_disenos.clear();
        // Counts the layouts really made, not the requests served from the cache.
        ++m_hechos;
        // Inserting under an id that is already there replaces its stale entry, so an article has
        // one layout at a time. It also gives the iterator a valid value again after a clear.
        it = m_disenos.insert(a->id, {clave, DisenoFilaArticulo::de(*a, m_modulo.directorio().por(a->autorUid),
                                                                   QRectF(QPointF(0, 0), QSizeF(r.size())), ahora)});
    }
    DisenoFilaArticulo d = it->diseno;
    d.mover(r.topLeft());
    return d;
}

// Repeats the text height of the layout without building one, so a change to the lines or gaps
// there has to be made here as well. The row is as high as the larger of icon and text, plus the 3
// + 3 inset and 10 of air: text of 47 gives 63, and text of 32 gives 48.
QSize FilaArticuloDelegado::sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const auto *modelo = qobject_cast<const ModeloArticulosWiki *>(i.model());
    const ArticuloWiki *a = modelo ? modelo->articulo(i.row()) : nullptr;
    const bool conPrevia = a && !TextosWiki::previa(*a).isEmpty();
    const qreal leyenda = QFontMetricsF(taFuente(TaEstilo::leyenda2)).height();
    const qreal texto = QFontMetricsF(taFuente(TaEstilo::cuerpo)).height() + 2 + leyenda + (conPrevia ? 2 + leyenda : 0);
    return QSize(o.rect.width(), int(std::ceil(std::max(kIcono, texto) + 6 + 10)));
}

// Draws from the back to the front: background, icon, title, marks, chip, metadata, preview.
// Whether the row is selected comes from the model's role, thus from the module, and not from the
// style option's state.
void FilaArticuloDelegado::paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const auto *modelo = qobject_cast<const ModeloArticulosWiki *>(i.model());
    const ArticuloWiki *a = modelo ? modelo->articulo(i.row()) : nullptr;
    if (!a)
        return;
    const bool oscuro = TaApariencia::compartida().oscuro();
    const bool sel = i.data(ModeloArticulosWiki::RolSeleccionado).toBool();
    const DisenoFilaArticulo d = diseno(i, o.rect);
    // The view uses one painter for its rows, so the pens, brushes and fonts set below have to be
    // undone before the next row is drawn.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF fondo = QRectF(o.rect).adjusted(4, 1, -4, -1);
    if (sel) {
        p->setPen(Qt::NoPen);
        p->setBrush(TaColor::marca().resolver(oscuro));
        p->drawRoundedRect(fondo, 8, 8);
    } else if (o.state & QStyle::State_MouseOver) {
        p->setPen(Qt::NoPen);
        // An alpha of 20 out of 255 is about 8 %, a faint veil that lightens a dark theme and
        // darkens a light one.
        p->setBrush(oscuro ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 20));
        p->drawRoundedRect(fondo, 8, 8);
    }
    TaIconoCuadro::pintar(*p, d.icono, WikiTipo::icono(a->tipo), WikiTipo::color(a->tipo), TaIconoCuadroTono::tinte);
    const QColor blanco(Qt::white);
    const QColor secundario = sel ? blanco : grisSecundario().resolver(oscuro);
    p->setPen(sel ? blanco : TaColor::etiqueta().resolver(oscuro));
    pintarTextoFilaEmp(*p, d.tituloDispuesto, d.titulo);
    // The marks are glyphs of the icon font, drawn at size 10 inside their squares of 12.
    p->setFont(TaIconos::fuente(10));
    p->setPen(secundario);
    for (const DisenoFilaArticulo::Marca &m : d.marcas)
        p->drawText(m.rect, Qt::AlignCenter, TaIconos::glifo(m.simbolo));
    if (!d.nueva.isEmpty()) {
        // On the selected row's brand-coloured background the chip is inverted by hand, with a
        // white capsule and brand-coloured text. Its rectangle is the one measured for the
        // ordinary chip, so selecting a row shifts nothing.
        if (sel) {
            p->setPen(Qt::NoPen);
            p->setBrush(blanco);
            p->drawRoundedRect(d.nueva, d.nueva.height() / 2, d.nueva.height() / 2);
            QFont f = taFuente(TaEstilo::leyenda2);
            f.setWeight(QFont::DemiBold);
            p->setFont(f);
            p->setPen(TaColor::marcaSolida(TaAutorizacion::compartida().colorMarca()).resolver(oscuro));
            p->drawText(d.nueva, Qt::AlignCenter, QStringLiteral("Nueva"));
        } else {
            TaPastilla::pintar(*p, d.nueva, QStringLiteral("Nueva"), std::nullopt, naranjaWiki(), TaPastillaTono::tinte);
        }
    }
    p->setPen(secundario);
    pintarTextoFilaEmp(*p, d.metadatosDispuestos, d.metadatos);
    if (!d.previa.isEmpty())
        pintarTextoFilaEmp(*p, d.previaDispuesta, d.previa);
    p->restore();
}

bool FilaArticuloDelegado::helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &o,
                                     const QModelIndex &i)
{
    // Finds the mark under the pointer with the same layout that painting uses, so the tip matches
    // what is on screen. Away from a mark the old tip is hidden and the event still counts as
    // handled, which keeps the base class from showing one of its own.
    if (e->type() == QEvent::ToolTip) {
        const DisenoFilaArticulo d = diseno(i, o.rect);
        // The target grows by 2 on each side, from 12 to 16. Neighbouring marks are 5 apart and
        // the two margins take 4 of that, so the targets never overlap.
        for (const DisenoFilaArticulo::Marca &m : d.marcas)
            if (m.rect.adjusted(-2, -2, 2, 2).contains(e->pos())) {
                QToolTip::showText(e->globalPos(), m.ayuda, vista);
                return true;
            }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QStyledItemDelegate::helpEvent(e, vista, o, i);
}

// ---- column -------------------------------------------------------------------------------

ColumnaWiki::ColumnaWiki(EmpWikiModulo &modulo, MenusWiki &menus, QWidget *parent)
    : QWidget(parent), m_modulo(modulo), m_menus(menus)
{
    setObjectName(QStringLiteral("emp.wiki.lista"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_barra = new BarraModuloEmp(this);
    auto *fila = new QWidget(m_barra);
    m_filaChips = new QHBoxLayout(fila);
    m_filaChips->setContentsMargins(0, 0, 0, 0);
    m_filaChips->setSpacing(6);
    m_barra->contenido()->addWidget(fila);
    v->addWidget(m_barra);
    m_pila = new PilaListaEmp(6, false, this);
    v->addWidget(m_pila, 1);
    m_vacio = new TaNoDisponible(QString(), QStringLiteral("book.closed"), QString(), m_pila);
    m_pila->addWidget(m_vacio);

    m_lista = new QListView(m_pila);
    m_lista->setObjectName(QStringLiteral("emp.wiki.articulos"));
    m_lista->setAccessibleName(QStringLiteral("Artículos"));
    m_lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lista->setMouseTracking(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_modelo = new ModeloArticulosWiki(m_modulo, this);
    m_lista->setModel(m_modelo);
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    m_lista->setItemDelegate(new FilaArticuloDelegado(m_modulo, m_lista));
    m_pila->addWidget(m_lista);

    // This has to come after setModel, which gives the view a new selection model. A connection
    // made earlier would not hear the selection of this one.
    connect(m_lista->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ColumnaWiki::seleccionAlModulo);
    menuContextualEmp(*m_lista, [this](const QPoint &p) { return menuEn(p); });
    // The article is looked up by id at the moment of the swipe instead of being captured, so the
    // actions fit its current state. An id the module no longer knows offers no actions.
    m_deslizar = new TaDeslizarFilasVista(
        *m_lista,
        [this](const QModelIndex &i, bool inicio) {
            const std::optional<ArticuloWiki> a = m_modulo.por(i.data(ModeloArticulosWiki::RolId).toString());
            return a ? m_menus.deslizar(*a, inicio) : QList<TaAccionDeslizar>();
        },
        QStringLiteral("emp.wiki.accionesFinales"));
    m_lista->installEventFilter(this);
    connect(&m_modulo, &EmpWikiModulo::cambio, this, &ColumnaWiki::refrescar);
    connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, &ColumnaWiki::refrescar);   // a right given or taken
    connect(&m_modulo, &EmpWikiModulo::seleccionCambio, this, &ColumnaWiki::seleccionDelModulo);
    // Runs last because it uses the chip bar, the pages, the model and the list created above.
    refrescar();
}

bool ColumnaWiki::eventFilter(QObject *objeto, QEvent *evento)
{
    // The delete key of the list: the selected article, when the user may delete it.
    if (objeto == m_lista && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // The key is consumed even when there is no article to delete, so it does not reach the
        // list view.
        if (k->matches(QKeySequence::Delete) || k->key() == Qt::Key_Backspace) {
            if (const std::optional<ArticuloWiki> a = m_modulo.borrableSel())
                m_modulo.pedirBorrar(*a);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

QWidget *ColumnaWiki::barraChips() const { return m_barra; }

// The row of chips ends in a stretch item that has no widget, so it is left out here.
QList<QWidget *> ColumnaWiki::chips() const
{
    QList<QWidget *> r;
    for (int i = 0; i < m_filaChips->count(); ++i)
        if (QWidget *w = m_filaChips->itemAt(i)->widget())
            r.append(w);
    return r;
}

QWidget *ColumnaWiki::estadoVisible() const { return m_pila->currentWidget(); }

// Builds the menu for a point in the list's viewport, or returns null when there is nothing to
// offer. Blank space gets the general menu and one article gets its own. Several selected rows, or
// an article that has gone, leave the menu empty, and it is deleted here. The selection itself is
// not touched.
QMenu *ColumnaWiki::menuEn(const QPoint &punto)
{
    // The rows the click applies to: the selection when it falls on a selected row, else that row.
    QSet<QString> ids;
    const QModelIndex i = m_lista->indexAt(punto);
    if (i.isValid()) {
        const QString id = i.data(ModeloArticulosWiki::RolId).toString();
        ids = m_modulo.seleccion().contains(id) ? m_modulo.seleccion() : QSet<QString>{id};
    }
    auto *menu = new QMenu(this);
    if (ids.isEmpty()) {
        m_menus.fuera(*menu);
    } else if (ids.size() == 1) {
        if (const std::optional<ArticuloWiki> a = m_modulo.por(*ids.begin()))
            m_menus.articulo(*menu, *a);
    }
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void ColumnaWiki::refrescarChips()
{
    // Both filters joined, such as \"faq|mias\", identify the chips on show. The column refreshes
    // on each change of the module, and this comparison keeps the chips from being rebuilt when
    // only the articles changed.
    const QString visto = m_modulo.filtroTipo() + QLatin1Char('|') + m_modulo.filtroVis();
    if (visto == m_chipsVistos)
        return;
    m_chipsVistos = visto;
    while (QLayoutItem *it = m_filaChips->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    // The chips' callbacks keep this pointer and not the column, so the module must outlive the
    // chips.
    EmpWikiModulo *m = &m_modulo;
    if (m->filtroTipo() != QLatin1String("todos"))
        m_filaChips->addWidget(new ChipFiltroEmp(WikiTipo::nombre(m->filtroTipo()), WikiTipo::color(m->filtroTipo()),
                                                 [m] { m->setFiltroTipo(QStringLiteral("todos")); }));
    if (m->filtroVis() != QLatin1String("todos")) {
        const QString &f = m->filtroVis();
        // Three filter values have wording of their own. Any other is taken as a visibility mode,
        // so \"areas\" shows \"Áreas\".
        const QString texto = f == QLatin1String("abiertas")       ? QStringLiteral("Visibles para todos")
                              : f == QLatin1String("restringidas") ? QStringLiteral("Restringidas")
                              : f == QLatin1String("mias")         ? QStringLiteral("Creadas por mí")
                                                                   : WikiVisibilidad::nombre(f);
        m_filaChips->addWidget(new ChipFiltroEmp(texto, TaColor::marca(), [m] { m->setFiltroVis(QStringLiteral("todos")); }));
    }
    m_filaChips->addStretch(1);
    m_barra->setVisible(m->filtroActivo());
}

// Brings the column up to date and then picks its page: loading or error first, then the empty
// notice, then the list. Chips, rows and selection are refreshed before that choice, so they are
// current even while another page covers the list.
void ColumnaWiki::refrescar()
{
    refrescarChips();
    WikiStore *w = &m_modulo.wiki();
    m_modelo->refrescar();
    // Has to follow the model's refresh, because ids are translated to rows with the model's new
    // contents.
    seleccionDelModulo();
    if (m_pila->cargaOError(w->cargando(), w->error(), [w] { w->reintentar(); }))
        return;
    // An empty result has two meanings. With no filter and no search the wiki itself has nothing
    // to show, while with either of them the notice points to the filter.
    if (m_modulo.articulos().isEmpty()) {
        // Only who may write in the wiki is sent to ✎; a member without the right is told what will
        // appear here, not offered a button that would refuse him.
        if (!m_modulo.filtroActivo() && m_modulo.busqueda().isEmpty())
            m_vacio->fijar(QStringLiteral("Wiki vacía"),
                           bloqueoNuevoArticuloWiki(m_modulo)
                               ? QStringLiteral("Aquí verás los procesos y políticas que documente tu empresa.")
                               : QStringLiteral("Documenta un proceso o política con el botón ✎."));
        else
            m_vacio->fijar(QStringLiteral("Sin artículos con ese filtro"), QStringLiteral("Ajusta o limpia el filtro para ver más."));
        m_pila->setCurrentWidget(m_vacio);
        return;
    }
    m_pila->setCurrentWidget(m_lista);
}

// Takes a selection made in the list to the module. Changes caused by seleccionDelModulo are
// ignored, since the module already has them.
void ColumnaWiki::seleccionAlModulo()
{
    if (m_sincronizando)
        return;
    // The view knows only the rows it shows. With A, B and C selected and C filtered out, clicking
    // A alone gives {A}, and the loop below adds C back, so the module receives {A, C}.
    QSet<QString> ids = idsSeleccionadosEmp(*m_lista, ModeloArticulosWiki::RolId);
    // Ids the list does not show now (a filter hides them) stay selected.
    for (const QString &id : m_modulo.seleccion())
        if (m_modelo->filaDe(id) < 0)
            ids.insert(id);
    m_modulo.setSeleccion(ids);
    // The highlight is read from the module, so the rows are repainted once it has the new set.
    m_lista->viewport()->update();
}

// Applies the module's selection to the list. The flag is up only during the call, because
// selecting rows emits selectionChanged, which would otherwise come straight back through
// seleccionAlModulo.
void ColumnaWiki::seleccionDelModulo()
{
    m_sincronizando = true;
    seleccionarFilasEmp(*m_lista, m_modulo.seleccion(), [this](const QString &id) { return m_modelo->filaDe(id); });
    m_sincronizando = false;
}
