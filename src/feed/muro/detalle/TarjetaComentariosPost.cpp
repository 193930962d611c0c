/*
 * Shows a post's comments as one card and turns gestures on a row into named actions for its
 * owner. The store is the source: its signals run refrescar(), which picks the state to show,
 * filters out blocked authors, hands the rows to the model and then measures the list. Taps,
 * swipes, long presses and right clicks arrive as a comment id, looked up in the model at that
 * moment, and `onAccion` gets the comment with an action name. The card edits no comment itself;
 * what it asks of the store is a retry, older comments or the clearing of an action error.
 */
#include "feed/muro/detalle/TarjetaComentariosPost.h"

#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/pared/MenuTarjetaPost.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentariosStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPost.h"

#include "theme/color/TaApariencia.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

// The reaction picker of a comment's menu: "Sin reacción" and the feed's ten emojis, mine marked.
EntradaMenuPost selectorReaccion(const AccionComentario &a, const QString &mia)
{
    // The ids given here are read back by the callback in menuDe(): "sinReaccion", or "emoji:"
    // followed by the emoji itself. An empty `mia` marks "Sin reacción"; a `mia` outside the
    // feed's list leaves every entry unmarked.
    EntradaMenuPost sub;
    sub.tipo = EntradaMenuPost::Tipo::submenu;
    sub.texto = a.titulo;
    sub.simbolo = a.simbolo;
    sub.habilitada = a.activa;
    EntradaMenuPost sin;
    sin.id = QStringLiteral("sinReaccion");
    sin.texto = QStringLiteral("Sin reacción");
    sin.marcada = mia.isEmpty();
    sub.hijos << sin;
    for (const char *e : kFeedEmojis) {
        EntradaMenuPost x;
        x.id = QStringLiteral("emoji:") + QString::fromUtf8(e);
        x.texto = QString::fromUtf8(e);
        x.marcada = x.texto == mia;
        sub.hijos << x;
    }
    return sub;
}

// A swipe button's colour, deepened for its white symbol and title: "Responder" and "Eliminar" in
// the brand's colour, "Editar" orange, "Reportar" purple.
TaColor colorDeslizar(const QString &id)
{
    const TaColor base = id == QStringLiteral("editar")     ? TaColor::naranja()
                         : id == QStringLiteral("reportar") ? TaColor::morado()
                                                            : TaColor::marca();
    // 4.5 is the contrast asked for, white on this colour at 4.5:1.
    return taProfundizaParaBlanco(base, 4.5);
}

} // namespace

// Builds every widget once; later changes only switch, fill or hide them. The signals are
// connected and refrescar() is called at the end because it touches the header, the notice, the
// four pages, the model and the list, which must exist by then.
TarjetaComentariosPost::TarjetaComentariosPost(FeedModelo &modelo, FeedComentariosStore &comentarios, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_coms(comentarios)
{
    setObjectName(QStringLiteral("tarjetaComentarios"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(12);
    const QRgb marca = TaColor::marca().actual().rgba();
    m_cabecera = new FeedCabeceraSeccion(QStringLiteral("Comentarios"), QStringLiteral("bubble.left.and.bubble.right"),
                                         {marca, marca}, this);
    m_cabecera->setObjectName(QStringLiteral("cabeceraComentarios"));
    v->addWidget(m_cabecera);

    // The notice of a failed comment action, until "Entendido".
    m_aviso = new QFrame(this);
    m_aviso->setObjectName(QStringLiteral("avisoComentarios"));
    auto *ha = new QHBoxLayout(m_aviso);
    ha->setContentsMargins(8, 8, 8, 8);
    ha->setSpacing(8);
    auto *triangulo = new QLabel(m_aviso);
    triangulo->setPixmap(TaIconos::icono(QStringLiteral("exclamationmark.triangle.fill"), TaColor::naranja().actual(), 14).pixmap(14, 14));
    ha->addWidget(triangulo, 0, Qt::AlignTop);
    // Made without a parent: adding it to the notice's layout below makes it the notice's child,
    // which is what deletes it.
    m_textoAviso = taEtiqueta(QString(), TaEstilo::leyenda1, TaColor::etiqueta());
    m_textoAviso->setObjectName(QStringLiteral("textoAvisoComentarios"));
    m_textoAviso->setWordWrap(true);
    ha->addWidget(m_textoAviso, 1);
    auto *entendido = new QPushButton(QStringLiteral("Entendido"), m_aviso);
    entendido->setObjectName(QStringLiteral("entendidoComentarios"));
    entendido->setFlat(true);
    entendido->setCursor(Qt::PointingHandCursor);
    taEstilo(entendido, TaEstilo::leyenda1, TaColor::marca());
    ha->addWidget(entendido, 0, Qt::AlignTop);
    // The button only clears the store's error. The notice goes away when refrescar() next finds
    // no error there, so store and card can't disagree.
    connect(entendido, &QPushButton::clicked, this, [this] { m_coms.limpiarErrorAccion(); });
    v->addWidget(m_aviso);

    // The four states.
    m_estados = new QStackedWidget(this);
    m_cargando = new TaCargandoFila(QStringLiteral("Cargando comentarios…"), m_estados);
    m_cargando->setObjectName(QStringLiteral("cargandoComentarios"));
    m_estados->addWidget(m_cargando);
    m_error = new TaErrorFila(QStringLiteral("Vuelve a intentarlo en un momento."), QStringLiteral("No se pudieron cargar los comentarios"),
                              [this] { m_coms.reintentar(); }, m_estados);
    m_error->setObjectName(QStringLiteral("errorComentarios"));
    m_estados->addWidget(m_error);
    m_vacio = taEtiqueta(QStringLiteral("Aún no hay comentarios. Escribe el primero abajo."), TaEstilo::nota, TaColor::etiqueta2());
    m_vacio->setObjectName(QStringLiteral("comentariosVacios"));
    m_vacio->setWordWrap(true);
    m_estados->addWidget(m_vacio);
    // The page refrescar() falls back to when the store is neither loading, failed nor empty. The
    // button for older comments lives inside it, so it can't be seen in the other three states
    // even when set visible.
    m_conLista = new QWidget(m_estados);
    auto *vl = new QVBoxLayout(m_conLista);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(8);
    m_anteriores = new QPushButton(TaIconos::icono(QStringLiteral("arrow.up"), TaColor::marca().actual(), 12),
                                   QStringLiteral("Ver comentarios anteriores"), m_conLista);
    m_anteriores->setObjectName(QStringLiteral("comentariosAnteriores"));
    m_anteriores->setFlat(true);
    m_anteriores->setCursor(Qt::PointingHandCursor);
    {
        QFont f = taFuente(TaEstilo::leyenda1);
        f.setWeight(QFont::DemiBold);
        m_anteriores->setFont(f);
        QPalette pal = m_anteriores->palette();
        pal.setColor(QPalette::ButtonText, TaColor::marca().actual());
        m_anteriores->setPalette(pal);
    }
    connect(m_anteriores, &QPushButton::clicked, this, [this] { m_coms.verAnteriores(); });
    vl->addWidget(m_anteriores, 0, Qt::AlignLeft);
    m_lista = new VistaComentariosPost(m_conLista);
    m_lista->setObjectName(QStringLiteral("listaComentarios"));
    // The view doesn't take ownership of its model, so the card is the parent. The delegate reads
    // its rows from this same object, and must be built after it.
    m_filas = new ModeloComentariosPost(this);
    m_lista->setModel(m_filas);
    // The context is built anew at each call, so a change of user, rights or theme is picked up
    // without telling the delegate. The directory goes in as a pointer into the feed model, which
    // therefore has to outlive the delegate.
    m_delegado = new DelegadoComentariosPost(*m_filas, m_lista, [this] {
        ContextoFilaComentario x;
        x.miUid = m_modelo.miUid();
        x.puedeComentar = m_modelo.permisos().puedo(FeedPermiso::comentarMuro);
        x.directorio = &m_modelo.directorio();
        x.oscuro = TaApariencia::compartida().oscuro();
        x.marca = TaColor::marca().actual();
        return x;
    });
    m_lista->setItemDelegate(m_delegado);
    taNoRepintarAlEnfocar(m_lista);
    vl->addWidget(m_lista);
    m_estados->addWidget(m_conLista);
    v->addWidget(m_estados);

    connect(m_delegado, &DelegadoComentariosPost::accion, this, &TarjetaComentariosPost::actuar);
    // The swipe buttons are the row's own swipe actions; a button runs what its menu entry does.
    m_delegado->fijarBotones([this](const QString &id, bool iniciales) {
        // An id whose comment is no longer among the rows yields no buttons. `iniciales` chooses
        // between the two swipe sides, and both take the same context, so rights and blocks count
        // alike on each.
        QList<BotonDeslizarPost> r;
        const FeedComentarioPtr c = m_filas->comentario(m_filas->filaDe(id));
        if (!c)
            return r;
        const ContextoComentario x = contextoDe(*c);
        for (const AccionComentario &a : iniciales ? feedDeslizarComentarioIzquierda(*c, x) : feedDeslizarComentarioDerecha(*c, x))
            r.append({a.id, a.titulo, a.simbolo, colorDeslizar(a.id), a.activa, {}});
        return r;
    });
    connect(m_delegado, &DelegadoComentariosPost::accionDeslizar, this, [this](const QString &id, const QString &boton) {
        // Looked up again by id, since rows may have moved or gone between the swipe opening and
        // the button being pressed.
        const FeedComentarioPtr c = m_filas->comentario(m_filas->filaDe(id));
        if (c && onAccion)
            onAccion(*c, boton);
    });
    // A long press: the row's menu as a popover under it.
    connect(m_delegado, &DelegadoComentariosPost::pulsacionLarga, this, [this](const QString &id, QRect fila) {
        if (QMenu *m = menuDe(id, this))
            MenuPost::popover(m, m_lista->viewport(), fila, QStringLiteral("popoverComentario"));
    });
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &p) {
        // For a scroll area this position is in viewport coordinates, which is why it is mapped
        // through the viewport and not through the list.
        const QModelIndex i = m_lista->indexAt(p);
        if (!i.isValid())
            return;
        QMenu *m = menuDe(i.data(ModeloComentariosPost::rolId).toString(), this);
        if (!m)
            return;
        // popup() returns at once, so the menu has to delete itself. Otherwise one menu per right
        // click would stay as a child of the card until the card goes.
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(m_lista->viewport()->mapToGlobal(p));
    });
    // The list's height is measured once a delivery is applied (refrescar), not once per row.
    connect(&m_coms, &FeedComentariosStore::cambio, this, &TarjetaComentariosPost::refrescar);
    connect(&m_coms, &FeedComentariosStore::errorAccionCambio, this, &TarjetaComentariosPost::refrescar);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        m_delegado->olvidar();
        m_lista->medir();
        update();
    });
    // The store may already hold comments or an error before its first signal. Without this call
    // the stack would stay on its first page, loading, with an empty notice above it.
    refrescar();
}

// Read from the page on screen and not from the store, so it tells what the last refrescar()
// chose.
QString TarjetaComentariosPost::estado() const
{
    QWidget *w = m_estados->currentWidget();
    return w == m_cargando ? QStringLiteral("cargando")
           : w == m_error  ? QStringLiteral("error")
           : w == m_vacio  ? QStringLiteral("vacio")
                           : QStringLiteral("lista");
}

// Safe to repeat, as everything is derived again from the store, the blocks and the rights. The
// order matters at the end: rows first, then the list's height, then the stack's, then the card's,
// each resting on the one before.
void TarjetaComentariosPost::refrescar()
{
    const QList<FeedComentarioPtr> &todos = m_coms.comentarios();
    m_cabecera->fijarDetalle(feedDetalleComentarios(todos.size()));
    const std::optional<QString> &e = m_coms.errorAccion();
    if (e && m_textoAviso->text() != *e)
        m_textoAviso->setText(*e);
    // The tint is resolved on each pass, so the notice takes the colour of the theme in force at
    // that moment.
    QPalette pal = m_aviso->palette();
    pal.setColor(QPalette::Window, TaColor::tinte(TaColor::naranja()).actual());
    m_aviso->setPalette(pal);
    m_aviso->setAutoFillBackground(true);
    m_aviso->setVisible(e.has_value());
    // Loading wins over an error, and an error over emptiness. A failed load with no comments thus
    // shows the retry row and not the invitation to write the first one.
    QWidget *cual = m_conLista;
    if (m_coms.cargando())
        cual = m_cargando;
    else if (m_coms.error())
        cual = m_error;
    else if (todos.isEmpty())
        cual = m_vacio;
    if (m_estados->currentWidget() != cual)
        m_estados->setCurrentWidget(cual);
    // Each state takes its own height, not the tallest one's.
    for (int i = 0; i < m_estados->count(); ++i)
        m_estados->widget(i)->setSizePolicy(QSizePolicy::Preferred, m_estados->widget(i) == cual ? QSizePolicy::Preferred
                                                                                                  : QSizePolicy::Ignored);
    m_anteriores->setVisible(m_coms.hayAnteriores());
    m_filas->fijar(feedComentariosVisibles(todos, m_modelo.bloqueos().bloqueados()));
    m_lista->medir();
    // Pages not shown have a vertical policy of Ignored, which a stacked layout counts as height
    // 0. With a loading row of 40 and a list of 900, the stack asks for 40 while loading.
    m_estados->adjustSize();
    updateGeometry();
}

// Gathers what decides the entries and swipe buttons of one comment. A comment without an author
// id is never taken as blocked, whatever the block list holds.
ContextoComentario TarjetaComentariosPost::contextoDe(const FeedComentario &c) const
{
    ContextoComentario x;
    x.miUid = m_modelo.miUid();
    x.soyAdmin = m_modelo.permisos().esAdmin;
    x.puedeComentar = m_modelo.permisos().puedo(FeedPermiso::comentarMuro);
    x.bloqueado = !c.autorUid.isEmpty() && m_modelo.bloqueos().bloqueados().contains(c.autorUid);
    x.rotuloAutor = feedRotuloPersona(m_modelo.directorio().nombreReal(c.autorUid, c.autorReal));
    return x;
}

// Gives null when the comment isn't among the rows, so callers must check. The menu is returned
// unshown and without delete-on-close: whoever calls decides how it opens and when it ends, with
// `padre` as the last resort.
QMenu *TarjetaComentariosPost::menuDe(const QString &comentarioId, QWidget *padre)
{
    const FeedComentarioPtr c = m_filas->comentario(m_filas->filaDe(comentarioId));
    if (!c)
        return nullptr;
    // No entry under my id gives an empty string, which stands for "no reaction" from here on.
    const QString mia = c->likes.value(m_modelo.miUid());
    QList<EntradaMenuPost> entradas;
    for (const AccionComentario &a : feedMenuComentario(*c, contextoDe(*c))) {
        if (a.separadorAntes)
            entradas << EntradaMenuPost{EntradaMenuPost::Tipo::separador};
        // The reaction entry becomes a submenu; the others are copied across one to one, keeping
        // the id that `onAccion` will receive.
        if (a.id == QStringLiteral("reaccion")) {
            entradas << selectorReaccion(a, mia);
            continue;
        }
        EntradaMenuPost e;
        e.id = a.id;
        e.texto = a.titulo;
        e.simbolo = a.simbolo;
        e.habilitada = a.activa;
        e.destructiva = a.destructiva;
        entradas << e;
    }
    // The entry is chosen later, when the store may have replaced this comment or the card may be
    // gone. The callback therefore holds a copy of the comment and a guarded pointer to the card.
    const FeedComentario copia = *c;
    QPointer<TarjetaComentariosPost> yo(this);
    QMenu *m = MenuPost::construir(entradas, padre, [yo, copia, mia](const QString &id) {
        if (!yo || !yo->onAccion)
            return;
        if (id == QStringLiteral("sinReaccion") || id.startsWith(QStringLiteral("emoji:"))) {
            // "emoji:" is six characters, so mid(6) leaves the bare emoji; "sinReaccion" becomes
            // no value. My own empty reaction is turned into no value too, giving both sides one
            // form for "none". If the comparison returns nothing, no action is sent.
            const std::optional<QString> elegido = id.startsWith(QStringLiteral("emoji:")) ? std::optional<QString>(id.mid(6)) : std::nullopt;
            if (const std::optional<QString> e = MenuPost::emojiParaElegir(mia.isEmpty() ? std::nullopt : std::optional<QString>(mia), elegido))
                yo->onAccion(copia, QStringLiteral("reaccion:") + *e);
            return;
        }
        yo->onAccion(copia, id);
    });
    m->setObjectName(QStringLiteral("menuComentario"));
    return m;
}

// Handles a tap on one zone of a row. `global` is the screen point where the emoji picker opens;
// the other zones don't use it.
void TarjetaComentariosPost::actuar(const QString &comentarioId, ZonaPost zona, QPoint global)
{
    const FeedComentarioPtr c = m_filas->comentario(m_filas->filaDe(comentarioId));
    if (!c || !onAccion)
        return;
    const QString mia = c->likes.value(m_modelo.miUid());
    switch (zona) {
    case ZonaPost::reaccionar:
        // Mine again takes it back; none yet gives the heart.
        onAccion(*c, QStringLiteral("reaccion:") + (mia.isEmpty() ? DisenoPost::corazon() : mia));
        break;
    case ZonaPost::emojis: {
        QMenu *m = menuDe(comentarioId, this);
        if (!m)
            break;
        // Only the picker's entries: the menu's first submenu.
        QMenu *sub = m->actions().isEmpty() ? nullptr : m->actions().first()->menu();
        if (sub) {
            // Taken off its menu so it can open alone. setParent() with flags replaces the window
            // flags, so Popup has to be given again or it would be an ordinary child widget.
            sub->setParent(this, Qt::Popup);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            // The outer menu is never shown and so never closes by itself; its end is tied to the
            // picker's.
            connect(sub, &QObject::destroyed, m, &QObject::deleteLater);
            sub->setEnabled(true);
            sub->popup(global);
        } else
            m->deleteLater();
        break;
    }
    case ZonaPost::comentar:
        onAccion(*c, QStringLiteral("responder"));
        break;
    default:
        break;
    }
}

void TarjetaComentariosPost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the 0.5 pen falls on each side of the path, so an inset of 0.25 keeps the border inside
    // the widget: at width 400 the path ends at 399.75 and the stroke at 400.
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.setBrush(TaColor::superficie().actual());
    p.drawPath(TaPintura::redondeado(r, 16));
}
