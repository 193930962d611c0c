// The wall screen's menus: filter and sort, create, a card's menu and emoji menu, the swipe
// buttons, and what each entry does.
#include "feed/muro/pared/FeedContenido.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"
#include "feed/muro/pared/CabeceraMuro.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/pared/ListaMuro.h"
#include "feed/muro/pared/MenuTarjetaPost.h"
#include "feed/muro/PersonasPopover.h"
#include "feed/muro/pared/PiezasListaMuro.h"

#include "model/chats/FuncionesComunes.h"

#include "kit/TaEsqueletoLista.h"
#include "media/visor/TaVisorArchivos.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonGlass.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/listas/TaSeleccionLista.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QMimeData>
#include <QAction>
#include <QCollator>
#include <QCompleter>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QFutureWatcher>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent>

#include <algorithm>

namespace {

// Tooltips that explain why a create entry is disabled. actualizarAccionesCrear holds two of them
// by reference in its table, which works because they live as long as the program.
const QString kNoPublica = QStringLiteral("Tu puesto no puede publicar en el feed. Pídeselo a un administrador.");
const QString kNoHistorias = QStringLiteral("Tu puesto no puede publicar historias. Pídeselo a un administrador.");
const QString kNoReconoce = QStringLiteral("Tu puesto no puede dar reconocimientos. Pídeselo a un administrador.");

// Names an order both in the menu and on the filter button, through etiquetaFiltro. A value
// without a case gives an empty string.
QString etiquetaOrden(FeedOrden o)
{
    switch (o) {
    case FeedOrden::recientes:
        return QStringLiteral("Más recientes");
    case FeedOrden::antiguas:
        return QStringLiteral("Más antiguas");
    case FeedOrden::comentadas:
        return QStringLiteral("Más comentadas");
    case FeedOrden::reaccionadas:
        return QStringLiteral("Más reaccionadas");
    case FeedOrden::confirmadas:
        return QStringLiteral("Más confirmaciones");
    }
    return {};
}

// Icon name for each order, passed to TaIconos::icono. A new order needs a case here, one in
// etiquetaOrden and an entry in kOrdenes.
QString simboloOrden(FeedOrden o)
{
    switch (o) {
    case FeedOrden::recientes:
        return QStringLiteral("arrow.down");
    case FeedOrden::antiguas:
        return QStringLiteral("arrow.up");
    case FeedOrden::comentadas:
        return QStringLiteral("bubble.left");
    case FeedOrden::reaccionadas:
        return QStringLiteral("heart");
    case FeedOrden::confirmadas:
        return QStringLiteral("checkmark.seal");
    }
    return {};
}

// The sequence here is the sequence in the menu, and a filter left out cannot be picked there.
// Keep the size in step with the entries: one too many fails to compile, but one too few silently
// fills the end with the zero value of the enum.
constexpr std::array<FeedFiltro, 13> kFiltros = {
    FeedFiltro::todo,       FeedFiltro::fijados,   FeedFiltro::sinConfirmar,    FeedFiltro::comunicados, FeedFiltro::noticias,
    FeedFiltro::logros,     FeedFiltro::eventos,   FeedFiltro::bienvenidas,     FeedFiltro::reconocimientos,
    FeedFiltro::conFoto,    FeedFiltro::dirigidas, FeedFiltro::guardados,       FeedFiltro::mios};
constexpr std::array<FeedOrden, 5> kOrdenes = {FeedOrden::recientes, FeedOrden::antiguas, FeedOrden::comentadas,
                                               FeedOrden::reaccionadas, FeedOrden::confirmadas};

} // namespace

// The menu is filled each time it is about to show, so its check marks and icon colours follow the
// model and the theme of that moment.
void FeedContenido::prepararMenuFiltro()
{
    auto *menuFiltro = new QMenu(m_filtro);
    m_filtro->setMenu(menuFiltro);
    connect(menuFiltro, &QMenu::aboutToShow, this, [this, menuFiltro] {
        // Clearing also deletes the actions the menu owns, and their connections with them, so
        // entries do not pile up from one opening to the next.
        menuFiltro->clear();
        menuFiltro->addSection(QStringLiteral("Filtrar"));
        for (FeedFiltro f : kFiltros) {
            QAction *a = menuFiltro->addAction(TaIconos::icono(feedIconoFiltro(f), TaColor::etiqueta().actual(), 16),
                                               feedEtiquetaFiltro(f));
            a->setCheckable(true);
            // There is no action group: just one filter is checked because each is compared with
            // the model's single value. The orders below work the same way.
            a->setChecked(m_modelo.filtro() == f);
            connect(a, &QAction::triggered, this, [this, f] { m_modelo.ponerFiltro(f); });
        }
        menuFiltro->addSection(QStringLiteral("Ordenar"));
        for (FeedOrden o : kOrdenes) {
            QAction *a = menuFiltro->addAction(TaIconos::icono(simboloOrden(o), TaColor::etiqueta().actual(), 16), etiquetaOrden(o));
            a->setCheckable(true);
            a->setChecked(m_modelo.orden() == o);
            connect(a, &QAction::triggered, this, [this, o] { m_modelo.ponerOrden(o); });
        }
    });
}

// Shows the entries of menuCrear plus one of its own. The menu that menuCrear returns is never
// shown itself; it stays as a child of this one because it owns the "Nueva publicación" action
// borrowed from it.
void FeedContenido::prepararMenuCrear()
{
    auto *desplegable = new QMenu(m_crear);
    m_crear->setMenu(desplegable);
    connect(desplegable, &QMenu::aboutToShow, this, [this, desplegable] {
        desplegable->clear();
        // clear() does not delete actions owned by another object, so the menu built at the
        // previous opening is deleted here and takes its own action along. The two actions with
        // keys belong to the screen and survive.
        qDeleteAll(desplegable->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
        QMenu *m = menuCrear(desplegable);
        for (QAction *a : m->actions())
            desplegable->addAction(a);
        desplegable->addSeparator();
        QAction *resumen = desplegable->addAction(TaIconos::icono(QStringLiteral("doc.text"), TaColor::etiqueta2().actual(), 16),
                                                QStringLiteral("Generar resumen del equipo"));
        resumen->setEnabled(false);
        resumen->setToolTip(QStringLiteral("Requiere la función generarResumen del servicio (aún no enlazada en Linux)"));
    });
    // A QMenu does not show its actions' tooltips by default. menuCrear sets this on its own menu,
    // but only the actions are carried over, so it has to be set here as well.
    desplegable->setToolTipsVisible(true);
}

// Must run before the first menuCrear or actualizarAccionesCrear, since both use these two
// actions. They are made once and shared by the shortcuts and every create menu.
void FeedContenido::construirAccionesCrear()
{
    // The create entries with keys: Ctrl+Shift+R and Ctrl+Shift+H answer anywhere in the window
    // while the wall shows, whether or not a create menu was opened; a disabled one does not react.
    m_accionReconocer = new QAction(QStringLiteral("Reconocer a un compañero"), this);
    m_accionReconocer->setObjectName(QStringLiteral("crearReconocimiento"));
    m_accionReconocer->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    m_accionHistoria = new QAction(QStringLiteral("Nueva historia"), this);
    m_accionHistoria->setObjectName(QStringLiteral("crearHistoria"));
    m_accionHistoria->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    for (QAction *a : {m_accionReconocer, m_accionHistoria}) {
        a->setShortcutContext(Qt::WindowShortcut);
        // A shortcut answers only when its action has been added to a widget; being a child of the
        // screen is not enough.
        addAction(a);
    }
    connect(m_accionReconocer, &QAction::triggered, this, [this] {
        // Asked again here because the enabled state is only as fresh as the last
        // actualizarAccionesCrear, and the shortcut can fire without a menu having been opened
        // since.
        if (m_modelo.permisos().puedo(FeedPermiso::reconocer))
            m_modelo.ponerReconociendo(true);
    });
    connect(m_accionHistoria, &QAction::triggered, this, [this] {
        if (m_modelo.permisos().puedo(FeedPermiso::publicarHistorias))
            m_modelo.ponerNuevaHistoria(true);
    });
}

QString FeedContenido::etiquetaFiltro() const
{
    const bool filtro = m_modelo.filtro() != FeedFiltro::todo, orden = m_modelo.orden() != FeedOrden::recientes;
    if (!filtro && !orden)
        return QStringLiteral("Filtrar");
    if (filtro && !orden)
        return feedEtiquetaFiltro(m_modelo.filtro());
    if (!filtro)
        return etiquetaOrden(m_modelo.orden());
    return QStringLiteral("Filtrado");
}

// Builds a new create menu owned by padre. Entries the user may not use are kept but disabled,
// with the reason as tooltip.
QMenu *FeedContenido::menuCrear(QWidget *padre)
{
    auto *m = new QMenu(padre);
    m->setToolTipsVisible(true);
    const FeedPermisos &per = m_modelo.permisos();
    QAction *publicar = m->addAction(TaIconos::icono(QStringLiteral("square.and.pencil"), TaColor::etiqueta().actual(), 16),
                                     QStringLiteral("Nueva publicación"));
    const bool puede = per.puedo(FeedPermiso::publicarMuro);
    publicar->setEnabled(puede);
    if (!puede)
        publicar->setToolTip(kNoPublica);
    connect(publicar, &QAction::triggered, this, [this] { m_modelo.ponerCreando(true); });
    // The two entries with keys are the screen's own actions, their permissions asked afresh.
    actualizarAccionesCrear();
    // Adding an action does not hand over its ownership, so deleting this menu leaves both in
    // place for the shortcuts and for the next menu.
    m->addAction(m_accionReconocer);
    m->addAction(m_accionHistoria);
    return m;
}

// Brings the icon, enabled state and tooltip of the two shared actions up to date with the current
// theme and permissions. The change reaches the shortcuts and any menu that holds them, as the
// actions are the same objects.
void FeedContenido::actualizarAccionesCrear()
{
    const FeedPermisos &per = m_modelo.permisos();
    const QColor tinta = TaColor::etiqueta().actual();
    const struct {
        QAction *accion;
        const char *simbolo;
        FeedPermiso permiso;
        const QString &no;
    } entradas[] = {{m_accionReconocer, "rosette", FeedPermiso::reconocer, kNoReconoce},
                    {m_accionHistoria, "circle.dashed.inset.filled", FeedPermiso::publicarHistorias, kNoHistorias}};
    for (const auto &e : entradas) {
        const bool puede = per.puedo(e.permiso);
        e.accion->setIcon(TaIconos::icono(QString::fromLatin1(e.simbolo), tinta, 16));
        if (e.accion->isEnabled() != puede)
            e.accion->setEnabled(puede);
        // With an empty tooltip, QAction falls back to the entry's own text, so an old refusal
        // does not stay once the permission is given.
        e.accion->setToolTip(puede ? QString() : e.no);
    }
}

void FeedContenido::popupPersonas(const QString &titulo, const QList<FilaPersonaPopover> &filas, QPoint global)
{
    feedPopupPersonas(this, titulo, filas, m_modelo.directorio(), global);
}

// Shares a post as plain text; the photo travels as its address, not as a file. como is passed on
// as the way to share.
void FeedContenido::compartirFuera(const FeedPost &p, const QString &como, bool soloFoto)
{
    const QString enlace = p.imagenUrl;
    // A post with summary "Hola" and a photo gives "Hola", a line break and the address; without a
    // photo it gives just "Hola". With soloFoto the summary is left out.
    const QString texto = soloFoto ? enlace : (!enlace.isEmpty() ? p.resumen() + QStringLiteral("\n") + enlace : p.resumen());
    MenuPost::compartirFuera(texto, como, this);
}

// Returns null when the post is no longer found, so callers must check before showing the menu.
// The entries depend on the context gathered here: the user, the permissions, a photo that can be
// retried and whether the author is blocked.
QMenu *FeedContenido::menuDe(const QString &postId, QWidget *padre, bool detalle)
{
    const FeedPostPtr p = post(postId);
    if (!p)
        return nullptr;
    ContextoMenuPost c;
    c.miUid = m_modelo.miUid();
    c.permisos = m_modelo.permisos();
    c.puedeReintentarFoto = m_modelo.store().puedeReintentarFoto(p->id);
    // A post without an author id is never taken as blocked, whatever the list holds.
    c.autorBloqueado = !p->autorUid.isEmpty() && m_modelo.bloqueos().bloqueados().contains(p->autorUid);
    c.autorNombreReal = MenuPost::autorNombreReal(*p, m_modelo.directorio());
    c.detalle = detalle;
    // The menu belongs to padre, which need not be this screen, so the callback checks that the
    // screen still exists. It keeps the post's id rather than the post, and elegirDelMenu looks it
    // up again when an entry is chosen.
    QPointer<FeedContenido> yo(this);
    return MenuPost::construir(MenuPost::entradas(*p, c), padre, [yo, postId](const QString &id) {
        if (yo)
            yo->elegirDelMenu(postId, id);
    });
}

// Carries out a menu entry by its id, which must match those MenuPost::entradas gives. Store
// actions run at once, while sheets and confirmations are mostly left as requests in the model for
// atenderHojas. A post gone since the menu opened, or an unknown id, does nothing.
void FeedContenido::elegirDelMenu(const QString &postId, const QString &id)
{
    const FeedPostPtr pp = post(postId);
    if (!pp)
        return;
    const FeedPost &p = *pp;
    FeedStore &s = m_modelo.store();
    const QString &yo = m_modelo.miUid();
    // Keeps "no reaction yet" apart from a reaction: the plain entry sends the user's present
    // emoji if there is one, and the heart otherwise.
    const std::optional<QString> mia = p.likes.contains(yo) ? std::optional<QString>(p.likes.value(yo)) : std::nullopt;
    if (id == QStringLiteral("reaccion"))
        s.reaccionar(p, mia ? *mia : DisenoPost::corazon());
    else if (id == QStringLiteral("sinReaccion") || id.startsWith(QStringLiteral("emoji:"))) {
        // Both prefixes, "emoji:" and "fuera:", are six characters long, so mid(6) leaves what
        // follows: "emoji:👏" gives "👏". "sinReaccion" carries no emoji and becomes nullopt; if
        // emojiParaElegir then returns nothing, the store is not called.
        const std::optional<QString> elegido = id.startsWith(QStringLiteral("emoji:")) ? std::optional<QString>(id.mid(6)) : std::nullopt;
        if (const std::optional<QString> e = MenuPost::emojiParaElegir(mia, elegido))
            s.reaccionar(p, *e);
    } else if (id == QStringLiteral("abrir"))
        m_modelo.ponerSelId(p.id);
    else if (id == QStringLiteral("reintentar"))
        s.reintentarFoto(p);
    else if (id == QStringLiteral("guardar"))
        s.alternarGuardado(p);
    else if (id == QStringLiteral("fijar"))
        s.alternarFijada(p);
    else if (id == QStringLiteral("compartirChat"))
        m_modelo.ponerCompartiendoLista(p);
    else if (id.startsWith(QStringLiteral("fuera:")))
        compartirFuera(p, id.mid(6), false);
    else if (id == QStringLiteral("confirmar"))
        s.confirmarLectura(p);
    else if (id == QStringLiteral("copiar"))
        QApplication::clipboard()->setText(MenuPost::textoParaCopiar(p));
    else if (id == QStringLiteral("foto:ver"))
        m_modelo.ponerFotoFeed(p);
    else if (id == QStringLiteral("foto:archivo"))
        compartirFuera(p, QStringLiteral("copiar"), true);
    else if (id == QStringLiteral("foto:copiar"))
        QApplication::clipboard()->setText(p.imagenUrl);
    else if (id == QStringLiteral("foto:navegador"))
        feedAbrirFuera(QUrl(p.imagenUrl));
    else if (id == QStringLiteral("editar")) {
        // The texts go in before the request, so they are already in the model by the time the
        // request can open the edit sheet.
        m_modelo.ponerTextoEditFeed(p.contenido);
        m_modelo.ponerTituloEditFeed(p.titulo);
        m_modelo.ponerEditandoFeed(p);
    } else if (id == QStringLiteral("eliminar"))
        m_modelo.ponerBorrando(p);
    else if (id == QStringLiteral("reportar"))
        m_modelo.ponerReportandoLista(p);
    else if (id == QStringLiteral("bloquear")) {
        // Read at the moment of choosing, not when the menu was built. The last value is the
        // opposite of the present state: false for an author already blocked, true otherwise, so
        // one entry serves both ways.
        const bool bloqueado = m_modelo.bloqueos().bloqueados().contains(p.autorUid);
        confirmarBloqueo(FeedBloqueoPendiente{p.autorUid, MenuPost::autorNombreReal(p, m_modelo.directorio()), !bloqueado});
    }
}

// Does what a swipe button on a card asks, looking the post up by id and ignoring one that is
// gone. Saving and sharing go ahead without a permission check here; deleting and reacting have
// one.
void FeedContenido::deslizar(const QString &postId, const QString &boton)
{
    const FeedPostPtr pp = post(postId);
    if (!pp)
        return;
    const FeedPost &p = *pp;
    const QString &yo = m_modelo.miUid();
    if (boton == QStringLiteral("eliminar")) {
        // The author may delete their own post and a moderator any post. This only sets the
        // request; the deletion waits for the answer in confirmarEliminar.
        if (p.autorUid == yo || m_modelo.permisos().puedo(FeedPermiso::moderarMuro))
            m_modelo.ponerBorrando(p);
    } else if (boton == QStringLiteral("guardar"))
        m_modelo.store().alternarGuardado(p);
    else if (boton == QStringLiteral("reaccionar")) {
        // Same choice as the menu's plain reaction: a user who reacted with "👏" sends "👏" again,
        // and one with no reaction sends the heart.
        if (m_modelo.permisos().puedo(FeedPermiso::comentarMuro))
            m_modelo.store().reaccionar(p, p.likes.contains(yo) ? p.likes.value(yo) : DisenoPost::corazon());
    } else if (boton == QStringLiteral("compartir"))
        m_modelo.ponerCompartiendoLista(p);
}
