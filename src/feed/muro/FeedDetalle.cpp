/*
 * Shows one open post as a card that can be selected and clicked, and runs the detail column
 * around it. The card keeps a computed layout of the post; painting, hit testing, tooltips and
 * text selection all read that layout, so a new one drops the selection and the pressed zone made
 * on the old one. The column listens to the model: each change rewrites the bar and decides
 * whether the wall's rail, the culture view or the open post shows. Clicks go the other way, as
 * requests to the model or its store, or through the callbacks set on the card.
 */
#include "feed/muro/FeedDetalle.h"

#include "feed/muro/FeedAccionIcono.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentario.h"
#include "feed/FeedComentariosStore.h"
#include "feed/muro/pared/ConfirmacionesMuro.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPulsoStore.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/pared/CarrilMuro.h"
#include "feed/muro/detalle/ComposerComentarioPost.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/detalle/FeedDetallePost.h"
#include "feed/muro/pared/MenuTarjetaPost.h"
#include "feed/muro/pared/PintorTarjetaPost.h"

#include "kit/TaMenuCompartir.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBarraDetalle.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaFechaRelativa.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>


// The card starts with no post and no layout; it draws nothing until fijar gives it one. Mouse
// tracking is on because the cursor shape and the button wash follow the pointer with no button
// held.
TarjetaLibrePost::TarjetaLibrePost(FeedModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("tarjetaDetalle"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);   // the copy key reaches the selection
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_realce = FeedRealceHover::aplicar(this);
    // Repaints when the shared image cache reports a load. The layout is kept, since paintEvent
    // only draws from it.
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, qOverload<>(&QWidget::update));
}

// Always lays out again, even for the same post; actualizar is the cheaper way in when the post
// may not have changed. The comments and the loaded count are left as they were, so they stay
// until fijarComentarios or fijarCargados replaces them.
void TarjetaLibrePost::fijar(FeedPostPtr post)
{
    m_post = std::move(post);
    rehacer();
}

// Sums up in one number what the layout depends on, so actualizar can tell whether the layout it
// holds still fits. With the same post, going from 20 loaded comments to 40 changes the key and
// forces a new layout.
quint64 TarjetaLibrePost::claveDiseno() const
{
    // What the wall's cards key theirs with, and what only this card shows: the comments under it,
    // how many are loaded, the brand's solid colour.
    size_t h = m_post ? DisenoPost::claveModelo(m_modelo, *m_post) : 0;
    h = qHashMulti(h, m_cargados, TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual().rgba());
    for (const auto &c : m_comentarios)
        h = qHashMulti(h, quintptr(c.get()));
    // Comments count by the address of their object, not by their text, so an edited comment
    // alters the key only when it arrives as a new object.
    return quint64(h);
}

// The width is compared apart from the key, because the key does not include it: the same content
// at another width needs other line breaks.
void TarjetaLibrePost::actualizar()
{
    // Laid out already for all it reads (the same post given again on a change of the feed that
    // is not its own, or laid out ahead for the post under the pointer): kept, with its selection.
    if (m_post && m_ancho == width() && claveDiseno() == m_claveDiseno)
        return;
    rehacer();
}

// Builds the layout from scratch and asks for a new size and a repaint. Everything that points
// into the old layout is reset first: m_selTrazo is an index into its text runs and m_pulsada an
// address among its zones, and both would be stale once m_d is replaced.
void TarjetaLibrePost::rehacer()
{
    // A selection belongs to the layout it was made in.
    m_selTrazo = -1;
    m_seleccionando = false;
    m_pulsada = nullptr;
    // No real width is -1, so until a layout is finished actualizar cannot take the card as
    // already laid out. With no post it stays at -1.
    m_ancho = -1;
    m_claveDiseno = claveDiseno();
    if (!m_post) {
        m_d = {};
        updateGeometry();
        update();
        return;
    }
    // What the layout may read besides the post. The directory, congratulations and store go in as
    // addresses of the model's own objects, and the context itself lasts only for this call.
    ContextoTarjeta c;
    c.miUid = m_modelo.miUid();
    c.permisos = m_modelo.permisos();
    c.directorio = &m_modelo.directorio();
    c.felicitaciones = &m_modelo.felicitaciones();
    c.store = &m_modelo.store();
    c.enLista = false;
    c.seleccionado = true;
    c.cargados = m_cargados;
    c.oscuro = TaApariencia::compartida().oscuro();
    c.marca = TaColor::marca().actual();
    c.marcaSolida = TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
    const QSet<QString> &bloqueados = m_modelo.bloqueos().bloqueados();
    // Comments by blocked members are left out of the layout only; m_comentarios keeps the full
    // list, so a later layout can bring them back after an unblock. A comment with no author uid
    // cannot be matched to a block and stays.
    for (const auto &cm : m_comentarios)
        if (cm && (cm->autorUid.isEmpty() || !bloqueados.contains(cm->autorUid)))
            c.ultimos.append(cm);
    // The free card gets its text in full, but what another member wrote stays bounded by the
    // layout's own caps (backdrop lines, attachment rows).
    m_d = DisenoPost::disenar(*m_post, c, std::max(200, width()));
    ++m_disenos;
    // The true width is stored, not the one used for the layout. At 150 wide the card is laid out
    // for 200 but m_ancho holds 150; storing 200 would never match width(), and each resize check
    // and actualizar would lay out again.
    m_ancho = width();
    // The photo is requested only when it is not in memory yet. Its arrival needs just a repaint,
    // as paintEvent fetches it from the cache by the same address.
    if (!m_post->imagenUrl.isEmpty() && FeedImagenCache::enMemoria(m_post->imagenUrl).isNull())
        FeedImagenCache::cargar(m_post->imagenUrl, this, [this](const QImage &) { update(); });
    updateGeometry();
    update();
}

void TarjetaLibrePost::fijarComentarios(QList<std::shared_ptr<const FeedComentario>> c)
{
    // Comparing the lists compares the shared pointers, so the same objects in the same order
    // return here and the selection survives.
    if (c == m_comentarios)
        return;
    m_comentarios = std::move(c);
    rehacer();
}

void TarjetaLibrePost::fijarCargados(int n)
{
    if (n == m_cargados)
        return;
    m_cargados = n;
    // With no post there is nothing to lay out; the new count is kept and enters the next layout.
    if (m_post)
        rehacer();
}

void TarjetaLibrePost::abrirMenu(QPoint global)
{
    if (!m_post || !onMenu)
        return;
    // onMenu may return null, and then nothing opens. popup returns at once while the menu is
    // still on screen, so the menu is set to delete itself on closing rather than being deleted
    // here.
    if (QMenu *m = onMenu(m_post->id, this)) {
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(global);
    }
}

void TarjetaLibrePost::contextMenuEvent(QContextMenuEvent *evento)
{
    // The photo's secondary click, like the rest of the card's, opens the post's menu.
    if (m_post && m_d.tarjeta.contains(evento->pos()))
        abrirMenu(evento->globalPos());
}

// Room under the card for its shadow.
QSize TarjetaLibrePost::sizeHint() const { return QSize(400, int(std::ceil(m_d.alto)) + 7); }

// The width asked about is ignored: the height is that of the layout already made, rounded up,
// plus 7. A layout 120.2 high gives 121 + 7 = 128.
int TarjetaLibrePost::heightForWidth(int) const { return int(std::ceil(m_d.alto)) + 7; }

void TarjetaLibrePost::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // Only a change of width calls for new line breaks. The height changes that updateGeometry
    // brings about stop here, which keeps layout and resize from chasing each other.
    if (m_post && width() != m_ancho)
        rehacer();
}

// Paints from the back forward: shadow, background, content, selection, ring and button wash. The
// selection comes after the text, so its colour has to be translucent for the text to show
// through.
void TarjetaLibrePost::paintEvent(QPaintEvent *)
{
    if (!m_post)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    FeedRealceHover::pintarSombra(p, m_d.tarjeta, DisenoPost::kRadio, m_realce->valor());
    PintorPost::pintarFondo(p, m_d, false, false, QColor());
    // The photo is read once from memory, and the painter gets this same image whatever address it
    // asks for. A null image means there is none or it has not loaded yet.
    const QImage foto = m_post->imagenUrl.isEmpty() ? QImage() : FeedImagenCache::enMemoria(m_post->imagenUrl);
    PintorPost::pintar(p, m_d, [&foto](const QString &) { return foto; });
    // The selection, washed over its text in the palette's highlight.
    if (m_selTrazo >= 0 && m_ancla != m_cursor) {
        const TrazoTarjeta &t = m_d.trazos.at(m_selTrazo);
        const int a = std::min(m_ancla, m_cursor), b = std::max(m_ancla, m_cursor);
        QColor tinte = palette().color(QPalette::Highlight);
        tinte.setAlpha(110);
        p.setPen(Qt::NoPen);
        p.setBrush(tinte);
        const auto &lineas = t.texto.layout->lineas();
        for (int i = 0; i < lineas.size(); ++i) {
            const auto &l = lineas.at(i);
            // Cuts the selection to the part that falls in this line. With a line starting at 0
            // with length 10 and the next at 10 with length 8, a selection from 6 to 13 gives 6 to
            // 10 in the first and 10 to 13 in the second.
            const int de = std::max(a, l.inicio), a2 = std::min(b, l.inicio + l.largo);
            if (de >= a2)
                continue;
            const double x1 = t.texto.layout->xEn(i, de), x2 = t.texto.layout->xEn(i, a2);
            // In right-to-left text the later position can lie further left, hence the smaller x
            // as the left edge and the absolute width. The floor of 2 keeps a very narrow piece
            // visible.
            p.drawRect(QRectF(t.rect.left() + std::min(x1, x2), t.rect.top() + l.y, std::max(2.0, std::abs(x2 - x1)), l.alto));
        }
    }
    // The selection's ring: 2 points of the brand colour inside the card's edge.
    p.setPen(QPen(TaColor::marca().actual(), 2));
    p.setBrush(Qt::NoBrush);
    // A pen 2 wide is centred on its path, so a path set in by 1 covers from 0 to 2 inside the
    // edge. The radius drops by the same 1 so that the curve stays parallel to the card's corner.
    p.drawPath(TaPintura::redondeado(m_d.tarjeta.adjusted(1, 1, -1, -1), DisenoPost::kRadio - 1));
    // The icon button under the pointer, washed.
    if (m_botonEncima && m_realce->encima())
        if (const ZonaTarjeta *z = m_d.zona(*m_botonEncima); z && z->activa) {
            p.setPen(Qt::NoPen);
            p.setBrush(FeedAccionIcono::colorRealce());
            p.drawPath(TaPintura::redondeado(z->rect, FeedAccionIcono::kRadio));
        }
}

bool TarjetaLibrePost::inerte(ZonaPost tipo)
{
    // They open the post, which is the one shown.
    return tipo == ZonaPost::verMas || tipo == ZonaPost::verComentarios;
}

// Remembers what was pressed and where, for mouseReleaseEvent to confirm a click and
// mouseMoveEvent to detect a drag. The abrir zone is not kept as pressed, which leaves the text
// over it free for selecting.
void TarjetaLibrePost::mousePressEvent(QMouseEvent *evento)
{
    const ZonaTarjeta *z = m_d.zonaEn(evento->position());
    m_pulsada = z && z->tipo != ZonaPost::abrir && z->activa ? z : nullptr;
    m_pulsadoEn = evento->position();
    // A press on the title or the caption (off the card's buttons) starts a selection there.
    const int t = evento->button() == Qt::LeftButton && !m_pulsada ? trazoTextoEn(evento->position()) : -1;
    const bool habia = m_selTrazo >= 0;
    // A press that finds no text sets -1 and so clears the earlier selection; the repaint below is
    // then needed to wipe its wash.
    m_selTrazo = t;
    m_seleccionando = t >= 0;
    if (t >= 0)
        m_ancla = m_cursor = posicionEn(t, evento->position());
    if (habia || t >= 0)
        update();
}

void TarjetaLibrePost::mouseReleaseEvent(QMouseEvent *evento)
{
    const ZonaTarjeta *z = m_d.zonaEn(evento->position());
    // Taken and cleared at once, so every way out of this function leaves no zone pressed for the
    // next click.
    const ZonaTarjeta *antes = std::exchange(m_pulsada, nullptr);
    if (std::exchange(m_seleccionando, false) && m_selTrazo >= 0) {
        // A click with no drag on a link of the caption opens it.
        const TrazoTarjeta &t = m_d.trazos.at(m_selTrazo);
        if (m_ancla == m_cursor && t.rico && t.rect.contains(evento->position()))
            if (const std::optional<QUrl> u = t.rico->enlaceEn(m_cursor); u && u->isValid())
                feedAbrirFuera(*u);
        // A release that ends a text selection stops here, so selecting text never sets off the
        // zone beneath it.
        return;
    }
    // The click counts only if it ends in the zone where it began. Comparing addresses is enough
    // because both point into the same layout: a layout made in between has already set m_pulsada
    // to null.
    if (!z || z != antes || !m_post || !onZona)
        return;
    switch (z->tipo) {
    case ZonaPost::comentar:
        // The post is open already: "Comentar" goes to the field under the card.
        emit pideComentar();
        return;
    case ZonaPost::menu:
        if (onMenu) {
            abrirMenu(mapToGlobal(z->rect.bottomLeft().toPoint()));
            return;
        }
        // With no menu callback the menu zone is passed on to onZona like the other zones.
        break;
    case ZonaPost::verConfirmaciones: {
        auto *p = new FeedConfirmacionesPopover(m_modelo, m_post->id, this);
        p->move(mapToGlobal(z->rect.bottomLeft().toPoint()) + QPoint(0, 4));
        p->show();
        return;
    }
    default:
        break;
    }
    // Opening the post it already shows does nothing (those parts are no links here).
    if (inerte(z->tipo))
        return;
    onZona(m_post->id, z->tipo, z->indice, evento->globalPosition().toPoint());
}

void TarjetaLibrePost::mouseMoveEvent(QMouseEvent *evento)
{
    // While text is being selected only the moving end changes; the anchor stays where the press
    // fell. Returning here also holds the cursor shape and button wash still during the drag.
    if (m_seleccionando && (evento->buttons() & Qt::LeftButton)) {
        m_cursor = posicionEn(m_selTrazo, evento->position());
        update();
        return;
    }
    // The photo pressed and moved far enough leaves as its address.
    if (m_pulsada && m_pulsada->tipo == ZonaPost::foto && (evento->buttons() & Qt::LeftButton)
        && (evento->position() - m_pulsadoEn).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag begins, so that a release afterwards is not taken as a click on
        // the photo. The distance adds both axes: with a drag distance of 10, moving 6 across and
        // 4 down is enough.
        m_pulsada = nullptr;
        arrastrarFoto();
        return;
    }
    const ZonaTarjeta *z = m_d.zonaEn(evento->position());
    Qt::CursorShape forma = z && z->mano && z->tipo != ZonaPost::abrir && !inerte(z->tipo) ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // Text is tried only off the zones or over abrir. Any other zone keeps the shape chosen above,
    // so an inert one shows the plain arrow.
    if (forma == Qt::ArrowCursor && (!z || z->tipo == ZonaPost::abrir))
        if (const int t = trazoTextoEn(evento->position()); t >= 0) {
            // Text is for selecting; a link in it keeps the pointing hand.
            const auto &rico = m_d.trazos.at(t).rico;
            forma = rico && rico->enlaceEn(posicionEn(t, evento->position())) ? Qt::PointingHandCursor : Qt::IBeamCursor;
        }
    setCursor(forma);
    std::optional<ZonaPost> boton;
    if (z && z->activa
        && (z->tipo == ZonaPost::reaccionar || z->tipo == ZonaPost::emojis || z->tipo == ZonaPost::comentar
            || z->tipo == ZonaPost::compartir || z->tipo == ZonaPost::guardar))
        boton = z->tipo;
    // Repaints only when the pointer enters or leaves one of these buttons, not on every move.
    // Passing from guardar to compartir repaints once; moving within guardar does not.
    if (boton != m_botonEncima) {
        m_botonEncima = boton;
        update();
    }
}

bool TarjetaLibrePost::event(QEvent *evento)
{
    // The copy key goes to the selection before any window shortcut of the same key.
    if (evento->type() == QEvent::ShortcutOverride) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Accepting the override makes Qt send the key to this widget as an ordinary key press
        // instead of firing the shortcut. Without a selection it is not accepted here, and the
        // window's shortcut keeps working.
        if ((tecla->matches(QKeySequence::Copy) || tecla->matches(QKeySequence::SelectAll)) && m_selTrazo >= 0) {
            evento->accept();
            return true;
        }
    }
    // Zones with no help text, and inert ones, hide any tip still showing. The event counts as
    // handled either way, and the zone's rectangle makes the tip vanish once the pointer leaves
    // it.
    if (evento->type() == QEvent::ToolTip) {
        auto *ayuda = static_cast<QHelpEvent *>(evento);
        const ZonaTarjeta *z = m_d.zonaEn(ayuda->pos());
        if (z && !z->ayuda.isEmpty() && !inerte(z->tipo))
            QToolTip::showText(ayuda->globalPos(), z->ayuda, this, z->rect.toRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(evento);
}

// The culture section wins over any selected post, and the author's name stands in only when the
// post has no title at all.
QString feedTituloDetalle(FeedModelo &m)
{
    if (m.seccion() == FeedSeccion::cultura)
        return QStringLiteral("Cultura");
    const FeedPostPtr p = m.seleccionado();
    if (!p)
        return QStringLiteral("Muro");
    // The stored title as it is (a title of spaces is still a title).
    if (!p->titulo.isEmpty())
        return p->titulo;
    return QStringLiteral("Publicación de ") + m.directorio().nombreVisible(p->autorUid, p->autorReal);
}

QString feedSubtituloDetalle(FeedModelo &m)
{
    const FeedPostPtr p = m.seleccionado();
    if (m.seccion() == FeedSeccion::cultura || !p)
        return {};
    const QString autor = m.directorio().nombreVisible(p->autorUid, p->autorReal);
    // A post with no time shows the author alone, without the separator. The relative date is
    // measured against the model's clock.
    return p->ts ? autor + QStringLiteral(" · ") + taFechaRelativa(*p->ts, false, m.reloj()) : autor;
}

QString feedTextoCompartir(FeedModelo &m)
{
    const FeedPostPtr p = m.seleccionado();
    if (!p)
        return {};
    const QString autor = m.directorio().nombreVisible(p->autorUid, p->autorReal);
    // The title is used only when the content is empty, never both. A post with neither gives just
    // the author's name, with no colon after it.
    const QString cuerpo = p->contenido.isEmpty() ? p->titulo : p->contenido;
    return cuerpo.isEmpty() ? autor : autor + QStringLiteral(": ") + cuerpo;
}

namespace {

QToolButton *botonBarra(const QString &id, QWidget *padre)
{
    QToolButton *b = taBotonBarraDetalle(id, padre);
    // The items that open a menu show no drop arrow of their own.
    b->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    return b;
}

// Sets everything a bar button shows in one go, so a button that changes role between sections
// keeps nothing of its earlier one. An empty accessible name falls back to the visible text.
void ponerBoton(QToolButton *b, const QString &texto, const QString &simbolo, bool activo, const QString &ayuda,
                const QString &accesible = {})
{
    b->setText(texto);
    b->setIcon(TaIconos::icono(simbolo, activo ? TaColor::marca().actual() : TaColor::etiqueta3().actual(), 18));
    b->setEnabled(activo);
    b->setToolTip(ayuda);
    b->setAccessibleName(accesible.isEmpty() ? texto : accesible);
}

} // namespace

// Builds the bar, the menus, the shortcuts and the views, and calls refrescar last because it
// touches all of them. The culture view is not built here; cultura() makes it when first needed.
FeedDetalle::FeedDetalle(FeedModelo &modelo, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_puerta(&TaAutorizacion::compartida()),
      m_vista(new FeedCarrilLateral(modelo, this))
{
    setObjectName(QStringLiteral("feedDetalle"));
    taLienzo(this, TaLienzoFondo::pintado);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // The bar: the window's title and subtitle, then the section's four items.
    const TaBarraDetalle b = taBarraDetalle(QStringLiteral("feedDetalleBarra"), this);
    QWidget *barra = b.barra;
    QHBoxLayout *h = b.fila;
    m_etTitulo = b.titulo;
    m_etSubtitulo = b.subtitulo;
    m_guardar = botonBarra(QStringLiteral("feed.detalle.guardar"), barra);
    m_compartir = botonBarra(QStringLiteral("feed.detalle.compartir"), barra);
    m_fuera = botonBarra(QStringLiteral("feed.detalle.compartirFuera"), barra);
    m_mas = botonBarra(QStringLiteral("feed.detalle.menu"), barra);
    QPointer<FeedDetalle> yo(this);
    auto *menuFuera = new TaMenuCompartir([yo] {
        TaCompartible c;
        c.asunto = QStringLiteral("publicacion");
        // The text is put together when the menu asks for it, so it follows the section and post
        // of that moment. If the column is already gone the text stays empty.
        if (yo)
            c.texto = yo->m_modelo.seccion() == FeedSeccion::cultura ? feedTextoCultura(yo->m_modelo, yo->m_modelo.mesActual())
                                                                     : feedTextoCompartir(yo->m_modelo);
        return c;
    }, this, m_fuera);
    menuFuera->setToolTipsVisible(true);
    m_fuera->setMenu(menuFuera);
    m_fuera->setPopupMode(QToolButton::InstantPopup);
    auto *menuMas = new QMenu(m_mas);
    menuMas->setObjectName(QStringLiteral("menuDetalle"));
    menuMas->setToolTipsVisible(true);
    m_mas->setMenu(menuMas);
    m_mas->setPopupMode(QToolButton::InstantPopup);
    // The menu is filled again at each opening, since its entries depend on the section, the
    // selected post and the permissions. clear() removes the actions but does not delete submenus
    // that are children of the menu; without the explicit delete they would pile up with each
    // opening.
    connect(menuMas, &QMenu::aboutToShow, this, [this, menuMas] {
        menuMas->clear();
        qDeleteAll(menuMas->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
        if (m_modelo.seccion() == FeedSeccion::cultura)
            feedLlenarMenuCultura(m_modelo, menuMas);
        else
            llenarMenuMuro(menuMas);
    });
    h->addWidget(m_guardar);
    h->addWidget(m_compartir);
    h->addWidget(m_fuera);
    h->addSpacing(8);
    h->addWidget(m_mas);
    v->addWidget(barra);
    connect(m_guardar, &QToolButton::clicked, this, &FeedDetalle::guardarOReconocer);
    connect(m_compartir, &QToolButton::clicked, this, &FeedDetalle::compartirONombrar);
    // Ctrl+D saves; Ctrl+Shift+P pins and Ctrl+Shift+C copies the text: on the selected post,
    // only while the column shows the wall.
    auto *atajoD = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this, nullptr, nullptr, Qt::WindowShortcut);
    // The section is checked here because guardarOReconocer does something else in culture, where
    // this key would start a recognition.
    connect(atajoD, &QShortcut::activated, this, [this] {
        if (m_modelo.seccion() == FeedSeccion::muro)
            guardarOReconocer();
    });
    auto *atajoP = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(atajoP, &QShortcut::activated, this, &FeedDetalle::fijarSeleccionada);
    auto *atajoC = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(atajoC, &QShortcut::activated, this, &FeedDetalle::copiarSeleccionada);

    v->addWidget(m_vista, 1);
    m_detallePost = new FeedDetallePost(modelo, this);
    v->addWidget(m_detallePost, 1);
    connect(&modelo, &FeedModelo::cambio, this, &FeedDetalle::refrescar);
    connect(&modelo, &FeedModelo::anticipado, this, &FeedDetalle::anticipar);
    // The layout and the icons carry colours resolved when they were made, so a change of
    // appearance needs both done again. rehacer is called rather than actualizar so that the
    // layout's key cannot keep the old one.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        tarjeta()->rehacer();
        refrescarBarra();
    });
    connect(m_puerta, &TaAutorizacion::cambio, this, &FeedDetalle::actualizarClima);
    refrescar();
}

// Swaps the permission gate. The old one is disconnected first, or its changes would go on calling
// actualizarClima. A culture view not yet built gets the new gate from cultura() when it is made.
void FeedDetalle::fijarPuerta(TaAutorizacion &puerta)
{
    if (m_puerta)
        disconnect(m_puerta, nullptr, this, nullptr);
    m_puerta = &puerta;
    connect(m_puerta, &TaAutorizacion::cambio, this, &FeedDetalle::actualizarClima);
    if (m_cultura)
        m_cultura->fijarPuerta(puerta);
    actualizarClima();
}

FeedCulturaView *FeedDetalle::cultura()
{
    if (!m_cultura) {
        m_cultura = new FeedCulturaView(m_modelo, this);
        // Hidden before it enters the layout, so that building it never flashes it on screen;
        // refrescar decides when it shows.
        m_cultura->setVisible(false);
        if (m_puerta)
            m_cultura->fijarPuerta(*m_puerta);
        // Between the wall's rail and the post's view, as the three share the column.
        auto *v = static_cast<QVBoxLayout *>(layout());
        v->insertWidget(v->indexOf(m_detallePost), m_cultura, 1);
    }
    return m_cultura;
}

void FeedDetalle::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // actualizarClima does nothing while the column is hidden, so gate changes missed in that time
    // are caught up here.
    actualizarClima();
}

void FeedDetalle::actualizarClima()
{
    // Today's answers of every member, only while the gate lets me see the team's mood; leaving
    // the column keeps the listener as it is.
    if (!isVisible() || !m_puerta || m_modelo.empresaId().isEmpty())
        return;
    // bloqueo gives a value when something stands in the way, so an empty result is what turns the
    // detail on.
    m_modelo.pulso().verDetalle(!m_puerta->bloqueo(TaPermiso::verClimaEquipo).has_value());
}

QToolButton *FeedDetalle::boton(const QString &id) const
{
    for (QToolButton *b : {m_guardar, m_compartir, m_fuera, m_mas})
        if (b->objectName() == id)
            return b;
    return nullptr;
}

// Fires aboutToShow by hand, which runs the filling code straight away, and returns the menu with
// its entries current without opening it.
QMenu *FeedDetalle::menuAhora()
{
    QMenu *m = m_mas->menu();
    emit m->aboutToShow();
    return m;
}

QMenu *FeedDetalle::menuFueraAhora()
{
    QMenu *m = m_fuera->menu();
    emit m->aboutToShow();
    return m;
}

// One button with two jobs: in culture it starts a recognition, on the wall it toggles the saved
// mark of the selected post. With no post selected it does nothing.
void FeedDetalle::guardarOReconocer()
{
    if (m_modelo.seccion() == FeedSeccion::cultura) {
        if (m_modelo.permisos().puedo(FeedPermiso::reconocer))
            m_modelo.ponerReconociendo(true);
        return;
    }
    if (const FeedPostPtr p = m_modelo.seleccionado())
        m_modelo.store().alternarGuardado(*p);
}

void FeedDetalle::compartirONombrar()
{
    if (m_modelo.seccion() == FeedSeccion::cultura) {
        if (m_modelo.permisos().puedo(FeedPermiso::nombrarEmpleadoMes))
            m_modelo.ponerNombrandoEmpleado(true);
        return;
    }
    if (const FeedPostPtr p = m_modelo.seleccionado())
        m_modelo.ponerCompartiendoLista(*p);
}

// The section and permission are checked again because the keyboard shortcut comes straight here,
// without passing through the menu entry that would be disabled.
void FeedDetalle::fijarSeleccionada()
{
    const FeedPostPtr p = m_modelo.seleccionado();
    if (m_modelo.seccion() != FeedSeccion::muro || !p || !m_modelo.permisos().puedo(FeedPermiso::moderarMuro))
        return;
    m_modelo.store().alternarFijada(*p);
}

void FeedDetalle::copiarSeleccionada()
{
    const FeedPostPtr p = m_modelo.seleccionado();
    if (m_modelo.seccion() != FeedSeccion::muro || !p)
        return;
    QClipboard *c = QApplication::clipboard();
    c->clear();
    // Follows the same rule as the shared text, content first and title if there is none, but
    // without the author.
    c->setText(p->contenido.isEmpty() ? p->titulo : p->contenido);
}

void FeedDetalle::llenarMenuMuro(QMenu *menu)
{
    const FeedPostPtr p = m_modelo.seleccionado();
    const bool mio = p && p->autorUid == m_modelo.miUid();
    const bool modera = m_modelo.permisos().puedo(FeedPermiso::moderarMuro);
    const QColor tinta = TaColor::etiqueta().actual(), rojo = TaColor::rojo().actual();
    auto entrada = [&](const QString &id, const QString &texto, const QString &simbolo, bool activa, QColor color) {
        QAction *a = menu->addAction(TaIconos::icono(simbolo, color, 16), texto);
        a->setObjectName(id);
        a->setEnabled(activa);
        return a;
    };
    QAction *fijar = entrada(QStringLiteral("fijar"), p && p->fijada ? QStringLiteral("Quitar de fijados") : QStringLiteral("Fijar en el muro"),
                             QStringLiteral("pin"), p && modera, tinta);
    fijar->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    connect(fijar, &QAction::triggered, this, &FeedDetalle::fijarSeleccionada);
    QAction *copiar = entrada(QStringLiteral("copiar"), QStringLiteral("Copiar texto"), QStringLiteral("doc.on.doc"), bool(p), tinta);
    copiar->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(copiar, &QAction::triggered, this, &FeedDetalle::copiarSeleccionada);
    menu->addSeparator();
    QAction *editar = entrada(QStringLiteral("editar"), QStringLiteral("Editar"), QStringLiteral("pencil"), p && mio, tinta);
    connect(editar, &QAction::triggered, this, [this] {
        // Each handler asks for the selection again instead of holding the post from when the menu
        // was filled, since the selection or the permissions may have changed while it was open.
        const FeedPostPtr x = m_modelo.seleccionado();
        if (!x || x->autorUid != m_modelo.miUid())
            return;
        // The text and the title are loaded before the post is set as being edited, so both
        // already belong to it at that point.
        m_modelo.ponerTextoEditFeed(x->contenido);
        m_modelo.ponerTituloEditFeed(x->titulo);
        m_modelo.ponerEditandoFeed(*x);
    });
    QAction *eliminar = entrada(QStringLiteral("eliminar"), mio || !p ? QStringLiteral("Eliminar") : QStringLiteral("Eliminar (moderación)"),
                                QStringLiteral("trash"), p && (mio || modera), rojo);
    connect(eliminar, &QAction::triggered, this, [this] {
        const FeedPostPtr x = m_modelo.seleccionado();
        if (x && (x->autorUid == m_modelo.miUid() || m_modelo.permisos().puedo(FeedPermiso::moderarMuro)))
            m_modelo.ponerBorrando(*x);
    });
    QAction *reportar = entrada(QStringLiteral("reportar"), QStringLiteral("Reportar"), QStringLiteral("flag"), p && !mio, rojo);
    connect(reportar, &QAction::triggered, this, [this] {
        const FeedPostPtr x = m_modelo.seleccionado();
        if (x && x->autorUid != m_modelo.miUid())
            m_modelo.ponerReportandoLista(*x);
    });
}

// Rewrites the titles and the four buttons from the model's present state. Labels are set only
// when their text differs, as this runs on each change of the model.
void FeedDetalle::refrescarBarra()
{
    const QString titulo = feedTituloDetalle(m_modelo), subtitulo = feedSubtituloDetalle(m_modelo);
    if (m_etTitulo->text() != titulo)
        m_etTitulo->setText(titulo);
    if (m_etSubtitulo->text() != subtitulo)
        m_etSubtitulo->setText(subtitulo);
    m_etSubtitulo->setVisible(!subtitulo.isEmpty());
    const QString elige = QStringLiteral("Elige una publicación");
    if (m_modelo.seccion() == FeedSeccion::cultura) {
        const bool reconoce = m_modelo.permisos().puedo(FeedPermiso::reconocer);
        ponerBoton(m_guardar, QStringLiteral("Reconocer"), QStringLiteral("rosette"), reconoce,
                   reconoce ? QStringLiteral("Reconocer a un compañero (Ctrl+Mayús+R)")
                            : QStringLiteral("Tu puesto no puede dar reconocimientos. Pídeselo a un administrador."),
                   QStringLiteral("Reconocer a un compañero"));
        const bool nombra = m_modelo.permisos().puedo(FeedPermiso::nombrarEmpleadoMes);
        ponerBoton(m_compartir,
                   m_modelo.directorio().empleadoDelMes() ? QStringLiteral("Cambiar empleado del mes…") : QStringLiteral("Empleado del mes…"),
                   QStringLiteral("crown"), nombra,
                   nombra ? QStringLiteral("Nombrar al empleado de ") + m_modelo.mesActual()
                          : QStringLiteral("Solo Dirección puede nombrar al empleado del mes"),
                   QStringLiteral("Nombrar al empleado del mes"));
        ponerBoton(m_fuera, QStringLiteral("Compartir el resumen de Cultura"), QStringLiteral("square.and.arrow.up"), true,
                   QStringLiteral("Compartir el resumen de Cultura: copiarlo, guardarlo en un archivo o enviarlo por correo"),
                   QStringLiteral("Compartir el resumen de Cultura"));
        ponerBoton(m_mas, QStringLiteral("Más opciones"), QStringLiteral("ellipsis.circle"), true,
                   QStringLiteral("Empleado del mes, ánimo de hoy y más"), QStringLiteral("Más opciones de Cultura"));
        return;
    }
    const FeedPostPtr p = m_modelo.seleccionado();
    // Saved is a matter of each member: the post holds the uids of those who saved it, and only
    // mine decides the icon and the label.
    const bool guardada = p && p->guardados.contains(m_modelo.miUid());
    ponerBoton(m_guardar, guardada ? QStringLiteral("Quitar de guardados") : QStringLiteral("Guardar"),
               guardada ? QStringLiteral("bookmark.fill") : QStringLiteral("bookmark"), bool(p),
               p ? QStringLiteral("Guardar esta publicación (Ctrl+D)") : elige);
    ponerBoton(m_compartir, QStringLiteral("Compartir en un chat"), QStringLiteral("paperplane"), bool(p),
               p ? QStringLiteral("Compartir en un chat de Tandelo") : elige);
    ponerBoton(m_fuera, QStringLiteral("Compartir fuera de Tandelo"), QStringLiteral("square.and.arrow.up"), bool(p),
               p ? QStringLiteral("Compartir fuera de Tandelo: copiar el texto, guardarlo en un archivo o enviarlo por correo") : elige);
    ponerBoton(m_mas, QStringLiteral("Más opciones"), QStringLiteral("ellipsis.circle"), bool(p),
               p ? QStringLiteral("Más opciones de la publicación") : elige);
}

TarjetaLibrePost *FeedDetalle::tarjeta() const { return m_detallePost->tarjeta(); }

QLineEdit *FeedDetalle::campoComentario() const { return m_detallePost->composer()->campo(); }

QPushButton *FeedDetalle::botonEnviar() const { return m_detallePost->composer()->botonEnviar(); }

FeedComentariosStore &FeedDetalle::comentarios() const { return m_detallePost->store(); }

// The callback goes to the card itself, which uses it for both the secondary click and its menu
// button. Until it is set the card's secondary click opens nothing.
void FeedDetalle::fijarMenu(std::function<QMenu *(const QString &, QWidget *)> f)
{
    tarjeta()->onMenu = std::move(f);
}

void FeedDetalle::fijarAcciones(std::function<void(const QString &, ZonaPost, int, QPoint)> f)
{
    tarjeta()->onZona = std::move(f);
}

void FeedDetalle::anticipar(const QString &postId)
{
    // Only while the wall shows and no post is open: the post's view is hidden then, and takes the
    // rail's place when a post opens.
    if (!isVisible() || m_modelo.seccion() != FeedSeccion::muro || m_modelo.seleccionado() || m_detallePost->isVisible())
        return;
    // A post that is no longer in the store is skipped. The rail's size is passed because the
    // post's view is hidden and has not been given the space it will fill.
    if (const FeedPostPtr post = m_modelo.store().porId(postId))
        m_detallePost->anticipar(post, m_vista->size());
}

void FeedDetalle::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    // Drops what was prepared ahead once the column is hidden, since the pointer can no longer
    // lead to that post from here.
    m_detallePost->soltarAnticipo();
}

// Leaves one of three views showing: culture in its section, the post if one is selected on the
// wall, and the rail otherwise.
void FeedDetalle::refrescar()
{
    refrescarBarra();
    FeedPostPtr post;
    const bool cultura = m_modelo.seccion() == FeedSeccion::cultura;
    // In culture the post stays null even if the model still has one selected, so the post's view
    // is emptied and hidden below.
    if (!cultura)
        post = m_modelo.seleccionado();
    // Calling cultura() builds the view, so it is reached only when culture is to show or the view
    // already exists and must be hidden.
    if (cultura || m_cultura)
        this->cultura()->setVisible(cultura);
    m_vista->setVisible(!cultura && !post);
    // The selected post's full view, its comments listened to while it shows.
    m_detallePost->fijar(post);
    // Made visible only after fijar, so it never appears with the previous post still in it.
    m_detallePost->setVisible(bool(post));
}
