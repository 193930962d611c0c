/*
 * Shows the module's records as a selectable list, with filter chips above and an empty, loading
 * or error page in its place when needed. The module is the source of truth: its change signal
 * makes the column rebuild chips, rows, selection and visible page, in that order, and the user's
 * actions go back to it as calls. Selection travels both ways, with a flag that stops one
 * direction from setting off the other. The delegate paints from the record and the module's
 * selection, and one layout function serves both its painting and its tooltips.
 */
#include "company/vistas/memoria/ListaMemoria.h"

#include "company/DirectorioEmpresaStore.h"
#include "company/EmpMemoriaModulo.h"
#include "company/MemoriaStore.h"
#include "company/TextosMemoria.h"
#include "company/vistas/InsigniasEmp.h"
#include "company/vistas/MarcoModuloEmp.h"
#include "company/vistas/TextoFilaEmp.h"
#include "kit/TaNoDisponible.h"
#include "permissions/TaAutorizacion.h"
#include "theme/TaApariencia.h"
#include "theme/TaErrorFila.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconoCuadro.h"
#include "theme/TaIconos.h"
#include "theme/TaPastilla.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

using Rol = EmpMemoriaModulo::Rol;

namespace {
// Side of the tile, used for the row height, the text column's left edge and the painting, so the
// three stay in step.
constexpr qreal kIcono = 30;
TaColor grisSecundario() { return TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70)); }
TaColor grisVence() { return TaColor(QColor(0x98, 0x98, 0x9D), QColor(0x8E, 0x8E, 0x93)); }
TaColor rojoVence() { return TaColor(QColor(0xFF, 0x42, 0x45), QColor(0xFF, 0x38, 0x3C)); }
TaColor teal() { return TaColor(QColor(0x2D, 0xD4, 0xBF), QColor(0x14, 0xB8, 0xA6)); }
} // namespace

// ---- model -------------------------------------------------------------------------------

ModeloRegistros::ModeloRegistros(EmpMemoriaModulo &modulo, QObject *parent)
    : ModeloFilasEmp([](const RegistroMemoria &r) { return r.id(); }, parent), m_modulo(modulo)
{
    // Loads the rows at once, so the model is usable before the module signals a change.
    refrescar();
}

QVariant ModeloRegistros::data(const QModelIndex &i, int rol) const
{
    // A row without a record yields no data instead of being read.
    const RegistroMemoria *r = registro(i.row());
    if (!r)
        return {};
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
        return r->titulo;
    // The id is how the view's rows are matched with the module's selection, since row numbers
    // shift when the list changes.
    if (rol == RolId)
        return r->id();
    return {};
}

void ModeloRegistros::refrescar() { tomar(m_modulo.registros()); }

// ---- delegate -----------------------------------------------------------------------------

FilaRegistroDelegado::FilaRegistroDelegado(EmpMemoriaModulo &modulo, QObject *parent)
    : QStyledItemDelegate(parent), m_modulo(modulo)
{
}

// Must reserve what paint() uses. With a title line of 20 and a small line of 14, a record without
// a due date needs 20 + 3 + 14 = 37, and 37 + 18 makes a row of 55; a due date adds 3 + 14 + 6,
// for 78. The subtitle's line is counted even when its text turns out empty. The tile's height is
// the floor for the content.
QSize FilaRegistroDelegado::sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const auto *m = qobject_cast<const ModeloRegistros *>(i.model());
    const RegistroMemoria *r = m ? m->registro(i.row()) : nullptr;
    const qreal t = QFontMetricsF(taFuente(TaEstilo::cuerpo)).height();
    const qreal l = QFontMetricsF(taFuente(TaEstilo::leyenda2)).height();
    const qreal alto = t + 3 + l + (r && r->venceTs ? 3 + l + 6 : 0);
    return QSize(o.rect.width(), int(std::ceil(std::max(kIcono, alto) + 6 + 12)));
}

namespace {
// Where a row's state pill, title and marks go in its rectangle: painting and the marks' help
// read the same.
struct DisposicionTituloRegistro {
    QRectF estado;   // a commitment's state pill (empty for a decision)
    qreal x = 0, ancho = 0;   // the text column
    QRectF titulo;
    QString textoTitulo;
    std::shared_ptr<const TaTextoDispuesto> tituloDispuesto;   // from a bounded excerpt (TextoFilaEmp.h)
    QList<FilaRegistroDelegado::Marca> marcas;
};

// Places things from both ends: the pill takes the right edge, the text column gets what is left,
// and the marks follow the title's real width. In a row 300 wide starting at 0, the inner area
// runs from 10 to 290 and the text starts at 49.12. A decision then has 240.88 for its text; a
// commitment with a pill 60 wide has 174.88.
DisposicionTituloRegistro disponerTitulo(const RegistroMemoria &r, const QRect &rect, const QDate &hoy)
{
    DisposicionTituloRegistro d;
    const QRectF dentro = QRectF(rect).adjusted(10, 6, -10, -6);
    qreal derecha = dentro.right();
    if (r.tipo == RegistroMemoria::Tipo::compromiso) {
        const QSizeF t = TaPastilla::medir(TextosMemoria::estadoMostrado(r, hoy), std::nullopt);
        d.estado = QRectF(derecha - t.width(), dentro.top() + 2, t.width(), t.height());
        derecha = d.estado.left() - 6;
    }
    d.x = dentro.left() + kIcono + 9.12;
    // A column narrower than the tile and the pill would give a negative width, so it stops at
    // zero.
    d.ancho = std::max<qreal>(0, derecha - d.x);
    const QFontMetricsF mt(taFuente(TaEstilo::cuerpo));
    QList<std::pair<QString, QString>> marcas;
    if (!r.evidencia.isEmpty())
        marcas.append({QStringLiteral("paperclip"), QStringLiteral("Tiene evidencia adjunta")});
    if (!r.chatId.isEmpty())
        marcas.append({QStringLiteral("bubble.left"), QStringLiteral("Nació en un chat")});
    // Room for the marks is taken off before the title is shortened, 15 for each one, so a long
    // title cannot push them out: with 240.88 available and two marks the title gets 210.88.
    d.tituloDispuesto = textoFilaEmp(r.titulo, taFuente(TaEstilo::cuerpo), std::max<qreal>(0, d.ancho - marcas.size() * 15));
    d.textoTitulo = mostradoFilaEmp(d.tituloDispuesto);
    d.titulo = QRectF(d.x, dentro.top(), anchoTextoFilaEmp(d.tituloDispuesto) + 1, mt.height());
    // Each mark is 12 wide with 3 of space after it. A title ending at 150 puts the marks at 155
    // and 170. When the title fills its whole allowance, the last mark ends 3 past the text
    // column, within the 6 kept free before the pill.
    qreal xm = d.titulo.right() + 5;
    for (const auto &[simbolo, ayuda] : marcas) {
        d.marcas.append({simbolo, ayuda, QRectF(xm, dentro.top(), 12, mt.height())});
        xm += 15;
    }
    return d;
}
} // namespace

// Lays the row out again on each call instead of keeping positions, so the answer matches the
// painting as long as `r` is the rectangle the row was painted in. A model of another class or a
// row without a record gives an empty list.
QList<FilaRegistroDelegado::Marca> FilaRegistroDelegado::marcas(const QModelIndex &i, const QRect &r) const
{
    const auto *m = qobject_cast<const ModeloRegistros *>(i.model());
    const RegistroMemoria *reg = m ? m->registro(i.row()) : nullptr;
    return reg ? disponerTitulo(*reg, r, m_modulo.hoy()).marcas : QList<Marca>();
}

QString FilaRegistroDelegado::tituloDispuesto(const QModelIndex &i, const QRect &r) const
{
    const auto *m = qobject_cast<const ModeloRegistros *>(i.model());
    const RegistroMemoria *reg = m ? m->registro(i.row()) : nullptr;
    return reg ? disponerTitulo(*reg, r, m_modulo.hoy()).textoTitulo : QString();
}

bool FilaRegistroDelegado::helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &o, const QModelIndex &i)
{
    if (e->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(e, vista, o, i);
    // The target grows by 2 on each side to make a 12-wide mark easier to hit. Neighbours 15 apart
    // then overlap by 1, and there the earlier mark wins.
    for (const Marca &m : marcas(i, o.rect))
        if (m.rect.adjusted(-2, -2, 2, 2).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), m.ayuda, vista);
            return true;
        }
    // Away from the marks, a help text still showing from one of them is taken down. Returning
    // true ends the handling here, without the default tooltip.
    QToolTip::hideText();
    e->ignore();
    return true;
}

void FilaRegistroDelegado::paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    const auto *m = qobject_cast<const ModeloRegistros *>(i.model());
    const RegistroMemoria *r = m ? m->registro(i.row()) : nullptr;
    // Leaves before save(), so each save() is matched by the restore() at the end; the view shares
    // one painter among its rows, and an unmatched one would leak state into the next.
    if (!r)
        return;
    const bool oscuro = TaApariencia::compartida().oscuro();
    // Selection is read from the module, not from the option's state, so a change in the module's
    // set needs a repaint to be seen.
    const bool sel = m_modulo.seleccion().contains(r->id());
    const QDate hoy = m_modulo.hoy();
    const QColor blanco(Qt::white);
    const QColor secundario = sel ? blanco : grisSecundario().resolver(oscuro);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF fondo = QRectF(o.rect).adjusted(4, 1, -4, -1);
    if (sel || (o.state & QStyle::State_MouseOver)) {
        p->setPen(Qt::NoPen);
        p->setBrush(sel ? TaColor::marca().resolver(oscuro) : (oscuro ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 20)));
        p->drawRoundedRect(fondo, 8, 8);
    }
    const QRectF dentro = QRectF(o.rect).adjusted(10, 6, -10, -6);
    TaIconoCuadro::pintar(*p, QRectF(dentro.left(), dentro.top(), kIcono, kIcono), TextosMemoria::iconoFila(*r),
                          TextosMemoria::colorFila(*r, hoy), TaIconoCuadroTono::tinte);
    const bool compromiso = r->tipo == RegistroMemoria::Tipo::compromiso;
    const QColor solida = TaColor::marcaSolida(TaAutorizacion::compartida().colorMarca()).resolver(oscuro);
    // On a selected row the tinted pills would sit on the brand fill, so a white capsule with
    // brand-coloured text replaces them. It leaves its own font and pen in the painter; what is
    // drawn after it has to set both again.
    const auto capsula = [&](const QRectF &rc, const QString &texto) {
        p->setPen(Qt::NoPen);
        p->setBrush(blanco);
        p->drawRoundedRect(rc, rc.height() / 2, rc.height() / 2);
        QFont f = taFuente(TaEstilo::leyenda2);
        f.setWeight(QFont::DemiBold);
        p->setFont(f);
        p->setPen(solida);
        p->drawText(rc, Qt::AlignCenter, texto);
    };
    // The same `hoy` serves the layout and the painting, so the pill's measured text and its drawn
    // text agree.
    const DisposicionTituloRegistro d = disponerTitulo(*r, o.rect, hoy);
    if (compromiso) {
        const QString estado = TextosMemoria::estadoMostrado(*r, hoy);
        if (sel)
            capsula(d.estado, estado);
        else
            TaPastilla::pintar(*p, d.estado, estado, std::nullopt, TextosMemoria::colorEstadoCompromiso(estado), TaPastillaTono::tinte);
    }
    const qreal x = d.x;
    const qreal ancho = d.ancho;
    const QFont ft = taFuente(TaEstilo::cuerpo);
    const QFontMetricsF mt(ft);
    // Looks at the stored state, whereas the pill shows a text worked out from the record and the
    // day.
    const bool cerrado = r->estado == QLatin1String("Cumplido") || r->estado == QLatin1String("Cancelado");
    p->setFont(ft);
    p->setPen(sel ? blanco : cerrado ? grisSecundario().resolver(oscuro) : TaColor::etiqueta().resolver(oscuro));
    qreal y = d.titulo.top();
    pintarTextoFilaEmp(*p, d.tituloDispuesto, d.titulo);
    p->setFont(TaIconos::fuente(10));
    p->setPen(secundario);
    for (const FilaRegistroDelegado::Marca &mc : d.marcas)
        p->drawText(mc.rect, Qt::AlignCenter, TaIconos::glifo(mc.simbolo));
    y += mt.height() + 3;
    const QFont fl = taFuente(TaEstilo::leyenda2);
    const QFontMetricsF ml(fl);
    const QString sub = TextosMemoria::subtituloFila(*r, m_modulo.nombreResponsable(*r), r->rolTexto(m_modulo.miUid()),
                                                     QDateTime::currentDateTime());
    // Without a subtitle `y` stays put and the due chip moves up into its line; the row keeps its
    // height.
    if (!sub.isEmpty()) {
        p->setPen(secundario);
        pintarTextoFilaEmp(*p, textoFilaEmp(sub, fl, ancho), QRectF(x, y, ancho, ml.height()));
        y += ml.height() + 3;
    }
    if (r->venceTs) {
        const QString vence = TextosMemoria::textoVence(*r->venceTs, QDateTime::currentDateTime());
        // Measured in the form it will be drawn in: the selected capsule holds text alone, the
        // other has a clock in front. The chip is then cut to the text column's width, so it
        // cannot run past it.
        const QSizeF t = TaPastilla::medir(vence, sel ? std::nullopt : std::optional<QString>(QStringLiteral("clock")));
        const QRectF chip(x, y, std::min<qreal>(t.width(), ancho), t.height());
        if (sel)
            capsula(chip, vence);
        else
            TaPastilla::pintar(*p, chip, vence, QStringLiteral("clock"), r->vencido(hoy) ? rojoVence() : grisVence(),
                               TaPastillaTono::tinte);
    }
    p->restore();
}

// ---- column -------------------------------------------------------------------------------

ColumnaMemoria::ColumnaMemoria(EmpMemoriaModulo &modulo, QWidget *parent) : QWidget(parent), m_modulo(modulo)
{
    setObjectName(QStringLiteral("emp.mem.lista"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *barra = new BarraModuloEmp(this);
    auto *fila = new QWidget(barra);
    fila->setAccessibleName(modulo.compromisos() ? QStringLiteral("Qué compromisos ver") : QStringLiteral("Qué decisiones ver"));
    m_filaChips = new QHBoxLayout(fila);
    m_filaChips->setContentsMargins(0, 0, 0, 0);
    m_filaChips->setSpacing(6);
    barra->contenido()->addWidget(fila);
    v->addWidget(barra);
    m_pila = new PilaListaEmp(6, false, this);
    v->addWidget(m_pila, 1);
    // The message and its button share one page, so the stack switches them together.
    m_cajaVacio = new QWidget(m_pila);
    auto *cv = new QVBoxLayout(m_cajaVacio);
    m_vacio = new TaNoDisponible(QString(), QString(), QString(), m_cajaVacio);
    cv->addWidget(m_vacio, 1);
    m_verTodos = new QPushButton(m_cajaVacio);
    m_verTodos->setObjectName(QStringLiteral("emp.mem.verTodos"));
    cv->addWidget(m_verTodos, 0, Qt::AlignHCenter);
    cv->addStretch(1);
    connect(m_verTodos, &QPushButton::clicked, this, [this] { m_modulo.setRol(Rol::todos); });
    m_pila->addWidget(m_cajaVacio);
    m_lista = new QListView(m_pila);
    m_lista->setObjectName(QStringLiteral("emp.mem.registros"));
    m_lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lista->setMouseTracking(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_modelo = new ModeloRegistros(m_modulo, this);
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new FilaRegistroDelegado(m_modulo, m_lista));
    // Key presses go to the focused list, not to this column, so a filter is needed to see them
    // before the view does.
    m_lista->installEventFilter(this);
    m_pila->addWidget(m_lista);
    // Has to come after setModel(), which gives the view a new selection model; a connection made
    // earlier would not follow it.
    connect(m_lista->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ColumnaMemoria::seleccionAlModulo);
    menuContextualEmp(*m_lista, [this](const QPoint &p) { return menuEn(p); });
    // The row is found again by id when the actions are requested, and an id that has left the
    // model gives no actions.
    m_deslizar = new TaDeslizarFilasVista(
        *m_lista,
        [this](const QModelIndex &i, bool inicio) {
            const int f = m_modelo->filaDe(i.data(ModeloRegistros::RolId).toString());
            return f >= 0 ? deslizar(*m_modelo->registro(f), inicio) : QList<TaAccionDeslizar>();
        },
        QStringLiteral("emp.mem.accionesFinales"));
    connect(&m_modulo, &EmpMemoriaModulo::cambio, this, &ColumnaMemoria::refrescar);
    connect(&m_modulo, &EmpMemoriaModulo::seleccionCambio, this, &ColumnaMemoria::seleccionDelModulo);
    refrescar();
}

bool ColumnaMemoria::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lista && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->matches(QKeySequence::Delete) || k->key() == Qt::Key_Backspace) {
            // The module decides whether the selection can be deleted, and the request goes to it.
            // The key is consumed even when nothing can, so the view does not act on it either.
            if (const std::optional<RegistroMemoria> r = m_modulo.borrableSel())
                m_modulo.pedirBorrar(*r);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

QWidget *ColumnaMemoria::estadoVisible() const { return m_pila->currentWidget(); }

// Fills a menu owned by the caller, emptying it first so that it can be reused. The actions
// capture a copy of the record, because the list may be refreshed while the menu is open and a
// reference into it could dangle.
void ColumnaMemoria::menuRegistro(QMenu &menu, const RegistroMemoria &r)
{
    menu.clear();
    EmpMemoriaModulo *m = &m_modulo;
    const auto icono = [](const char *s) { return TaIconos::icono(QString::fromLatin1(s), TaColor::etiqueta2().actual(), 16); };
    connect(menu.addAction(icono("pencil"), QStringLiteral("Editar")), &QAction::triggered, this, [m, r] { m->editar(r); });
    // Fulfilling and reopening exclude each other: whoever answers for the commitment sees one of
    // them, according to the stored state. Decisions get neither.
    if (r.tipo == RegistroMemoria::Tipo::compromiso && EmpMemoriaModulo::responde(r, m->miUid())) {
        if (r.estado != QLatin1String("Cumplido"))
            connect(menu.addAction(icono("checkmark.seal.fill"), QStringLiteral("Marcar como cumplido")), &QAction::triggered, this,
                    [m, r] { m->cumplir(r); });
        else
            connect(menu.addAction(icono("arrow.uturn.backward"), QStringLiteral("Reabrir")), &QAction::triggered, this,
                    [m, r] { m->reabrir(r); });
    }
    connect(menu.addAction(icono("doc.on.doc"), QStringLiteral("Copiar título")), &QAction::triggered, this, [t = r.titulo] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(t);
    });
    if (r.puedoBorrar(m->miUid(), m->soyAdmin())) {
        menu.addSeparator();
        connect(menu.addAction(TaIconos::icono("trash", TaColor::rojo().actual(), 16), QStringLiteral("Eliminar")),
                &QAction::triggered, this, [m, r] { m->pedirBorrar(r); });
    }
}

// Order matters in the returned list, since its first action is the one a leading swipe runs:
// fulfil or reopen when it applies, otherwise edit. As in the menu, each action carries its own
// copy of what it needs.
QList<TaAccionDeslizar> ColumnaMemoria::deslizar(const RegistroMemoria &r, bool inicio)
{
    EmpMemoriaModulo *m = &m_modulo;
    QList<TaAccionDeslizar> l;
    if (inicio) {
        if (r.tipo == RegistroMemoria::Tipo::compromiso && EmpMemoriaModulo::responde(r, m->miUid())) {
            if (r.estado != QLatin1String("Cumplido"))
                l.append({QStringLiteral("Cumplido"), QStringLiteral("checkmark.seal.fill"),
                          TextosMemoria::colorEstadoCompromiso(QStringLiteral("Cumplido")), false, [m, r] { m->cumplir(r); }});
            else
                l.append({QStringLiteral("Reabrir"), QStringLiteral("arrow.uturn.backward"),
                          TextosMemoria::colorEstadoCompromiso(QStringLiteral("Pendiente")), false, [m, r] { m->reabrir(r); }});
        }
        l.append({QStringLiteral("Editar"), QStringLiteral("pencil"), TaColor::marca(), false, [m, r] { m->editar(r); }});
        return l;
    }
    // The state names here only pick a colour for the action and have no bearing on the record's
    // state. Without permission to delete, copying is the one action on this side.
    if (r.puedoBorrar(m->miUid(), m->soyAdmin()))
        l.append({QStringLiteral("Eliminar"), QStringLiteral("trash"), TextosMemoria::colorEstadoCompromiso(QStringLiteral("Vencido")),
                  true, [m, r] { m->pedirBorrar(r); }});
    l.append({QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"), TextosMemoria::colorEstadoCompromiso(QStringLiteral("Cancelado")),
              false, [t = r.titulo] {
                  QApplication::clipboard()->clear();
                  QApplication::clipboard()->setText(t);
              }});
    return l;
}

// Builds a menu according to how many records the click covers: none offers a new one, one offers
// that record's menu, and several offer nothing. The menu is a child of this column; a null result
// means there is nothing to show.
QMenu *ColumnaMemoria::menuEn(const QPoint &punto)
{
    QSet<QString> ids;
    const QModelIndex i = m_lista->indexAt(punto);
    if (i.isValid()) {
        const QString id = i.data(ModeloRegistros::RolId).toString();
        // A click inside the selection stands for all of it; a click outside stands for that row
        // alone and leaves the selection as it was. With three rows selected, clicking one of them
        // covers three ids and yields no menu, while clicking a fourth opens the menu of that
        // fourth.
        ids = m_modulo.seleccion().contains(id) ? m_modulo.seleccion() : QSet<QString>{id};
    }
    auto *menu = new QMenu(this);
    if (ids.isEmpty()) {
        EmpMemoriaModulo *m = &m_modulo;
        QAction *nuevo = menu->addAction(m->compromisos() ? QStringLiteral("Nuevo compromiso") : QStringLiteral("Nueva decisión"));
        connect(nuevo, &QAction::triggered, this, [m] { m->nuevo(); });
        if (const std::optional<QString> no = m->bloqueoNuevo()) {
            // QMenu hides the tooltips of its actions by default, and here the tooltip carries the
            // reason why the action is off.
            menu->setToolTipsVisible(true);
            nuevo->setEnabled(false);
            nuevo->setToolTip(*no);
        }
    } else if (ids.size() == 1) {
        if (const int f = m_modelo->filaDe(*ids.begin()); f >= 0)
            menuRegistro(*menu, *m_modelo->registro(f));
    }
    // Reached with several ids, and also when the single id has no row in the model.
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void ColumnaMemoria::refrescarChips()
{
    // Joins the two values the chips depend on, so a refresh that changes neither leaves them
    // alone. The separator means the text is not empty even without a filter, so the first call
    // always builds them.
    const QString visto = OrdenesEmp::texto(m_modulo.rol()) + QLatin1Char('|') + m_modulo.filtroEstado();
    if (visto == m_chipsVistos)
        return;
    m_chipsVistos = visto;
    // The row ends in a stretch, whose widget() is null; deleting null does nothing, so one loop
    // clears chips and stretch alike.
    while (QLayoutItem *it = m_filaChips->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    // These pointed at chips just deleted, so they are reset before new ones are made.
    m_chipsRol.clear();
    m_chipEstado = nullptr;
    EmpMemoriaModulo *m = &m_modulo;
    for (Rol r : {Rol::todos, Rol::mios, Rol::observando}) {
        const bool sel = m->rol() == r;
        auto *chip = new TaPastilla(EmpMemoriaModulo::etiqueta(r, m->tipo()), std::nullopt, TaColor::marca(),
                                    sel ? TaPastillaTono::solida : TaPastillaTono::tinte, [m, r] { m->setRol(r); },
                                    EmpMemoriaModulo::ayuda(r, m->tipo()));
        chip->setObjectName(QStringLiteral("emp.mem.rol.") + OrdenesEmp::texto(r));
        chip->setCursor(Qt::PointingHandCursor);
        m_chipsRol.append(chip);
        m_filaChips->addWidget(chip);
    }
    if (m->hayFiltroMem()) {
        auto *chip = new ChipFiltroEmp(m->filtroEstado(), teal(), [m] { m->setFiltroEstado(QStringLiteral("Todos")); });
        m_chipEstado = chip->pastilla();
        m_filaChips->addWidget(chip);
    }
    m_filaChips->addStretch(1);
}

// The rows come first because restoring the selection looks ids up in them; the page is chosen
// last. Loading and error take precedence over the empty page, so a list that has not arrived is
// not announced as empty.
void ColumnaMemoria::refrescar()
{
    refrescarChips();
    MemoriaStore *s = &m_modulo.memoria();
    m_modelo->refrescar();
    seleccionDelModulo();
    if (m_pila->cargaOError(s->cargando(), s->error(), [s] { s->reintentar(); }))
        return;
    if (m_modulo.registros().isEmpty()) {
        const TextosMemoria::Vacio v = TextosMemoria::vacio(m_modulo.tipo(), m_modulo.rol(), m_modulo.filtrado());
        m_vacio->fijar(v.titulo, v.descripcion, v.simbolo);
        // An empty text means there is no wider view to offer, and the button is hidden.
        m_verTodos->setText(v.boton);
        m_verTodos->setVisible(!v.boton.isEmpty());
        m_pila->setCurrentWidget(m_cajaVacio);
        return;
    }
    m_pila->setCurrentWidget(m_lista);
}

// Sends the view's selection to the module, keeping the ids that have no row here, since the user
// could not have deselected what was not shown. If the module holds a and b, b has no row and the
// user clicks c, the result is c and b.
void ColumnaMemoria::seleccionAlModulo()
{
    if (m_sincronizando)
        return;
    QSet<QString> ids = idsSeleccionadosEmp(*m_lista, ModeloRegistros::RolId);
    for (const QString &id : m_modulo.seleccion())
        if (m_modelo->filaDe(id) < 0)
            ids.insert(id);
    m_modulo.setSeleccion(ids);
    // The delegate paints from the module's set, so the rows are redrawn after that set has been
    // stored.
    m_lista->viewport()->update();
}

void ColumnaMemoria::seleccionDelModulo()
{
    // Selecting rows from code also fires selectionChanged. Without the flag, seleccionAlModulo()
    // would write that echo back into the module, possibly with the selection only partly applied.
    m_sincronizando = true;
    seleccionarFilasEmp(*m_lista, m_modulo.seleccion(), [this](const QString &id) { return m_modelo->filaDe(id); });
    m_sincronizando = false;
}
