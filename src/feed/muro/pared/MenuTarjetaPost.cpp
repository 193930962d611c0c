/*
 * Builds a post's options as plain data first and as widgets only when they are shown. entradas
 * turns a post and the member's context into a list, leaving out or disabling what does not apply;
 * construir turns a list into a QMenu whose actions hand the chosen id to one callback; popover
 * shows a finished menu's actions over a painted row. The id strings are therefore the contract
 * with whoever supplies the callback. The functions keep no state between calls.
 */
#include "feed/muro/pared/MenuTarjetaPost.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "kit/TaMenuCompartir.h"

#include "model/personas/TaIdentidad.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/texto/TaEstilo.h"

#include "platform/base/EmojisReaccion.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QUrl>

// Holds pointers into the shared emoji table, not copies. The static_assert stops the build unless
// that table has ten entries, so the sizes must change together, the header's included.
const std::array<const char *, 10> kFeedEmojis = [] {
    std::array<const char *, 10> r{};
    static_assert(kEmojisReaccion.size() == r.size());
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = kEmojisReaccion[i].data();   // literals: each ends in its NUL
    return r;
}();

namespace MenuPost {

namespace {

EntradaMenuPost accion(const QString &id, const QString &texto, const QString &simbolo = {}, bool habilitada = true,
                       bool destructiva = false)
{
    EntradaMenuPost e;
    e.id = id;
    e.texto = texto;
    e.simbolo = simbolo;
    e.habilitada = habilitada;
    e.destructiva = destructiva;
    return e;
}

EntradaMenuPost separador()
{
    EntradaMenuPost e;
    e.tipo = EntradaMenuPost::Tipo::separador;
    return e;
}

EntradaMenuPost submenu(const QString &texto, const QString &simbolo, QList<EntradaMenuPost> hijos, bool habilitada = true)
{
    EntradaMenuPost e;
    e.tipo = EntradaMenuPost::Tipo::submenu;
    e.texto = texto;
    e.simbolo = simbolo;
    e.hijos = std::move(hijos);
    e.habilitada = habilitada;
    return e;
}

// The entries the wall's card and the post detail share: the same texts, symbols and ids.
EntradaMenuPost entradaGuardar(const FeedPost &post, const ContextoMenuPost &c)
{
    // The id is the same in both states and only the label changes, so the id alone does not tell
    // whether to save or unsave.
    return accion(QStringLiteral("guardar"), post.guardados.contains(c.miUid) ? QStringLiteral("Quitar de guardados") : QStringLiteral("Guardar"),
                  QStringLiteral("bookmark"));
}

EntradaMenuPost entradaFijar(const FeedPost &post)
{
    return accion(QStringLiteral("fijar"), post.fijada ? QStringLiteral("Quitar de fijados") : QStringLiteral("Fijar en el muro"),
                  QStringLiteral("pin"));
}

EntradaMenuPost entradaFuera()
{
    // No share control on this desktop: the app's share menu, over the link (or the text).
    QList<EntradaMenuPost> fuera;
    // Only the list of ways to share is needed here, so the shareable is empty; the text arrives
    // later through compartirFuera.
    for (const TaMenuCompartir::Entrada &e : TaMenuCompartir::entradas(TaCompartible{}))
        fuera << accion(QStringLiteral("fuera:") + e.id, e.texto, e.simbolo);
    return submenu(QStringLiteral("Compartir fuera de Tandelo…"), QStringLiteral("square.and.arrow.up"), fuera);
}

EntradaMenuPost entradaFoto()
{
    return submenu(QStringLiteral("Foto"), QString(),
                   {accion(QStringLiteral("foto:ver"), QStringLiteral("Ver a pantalla completa"), QStringLiteral("arrow.up.left.and.arrow.down.right")),
                    accion(QStringLiteral("foto:archivo"), QStringLiteral("Compartir la foto…"), QStringLiteral("square.and.arrow.up")),
                    accion(QStringLiteral("foto:copiar"), QStringLiteral("Copiar enlace de la foto"), QStringLiteral("link")),
                    accion(QStringLiteral("foto:navegador"), QStringLiteral("Abrir en el navegador"), QStringLiteral("safari"))});
}

// Edit (mine, after a divider), delete (mine or a moderator's; `separarEliminar`: after a
// divider of its own when not mine), and the report and block group after a divider.
void entradasFinales(QList<EntradaMenuPost> &r, const FeedPost &post, const ContextoMenuPost &c, bool separarEliminar)
{
    // On the wall, my post ends with a divider, edit and delete. A moderator sees on another
    // member's post a divider, delete, a divider, report and block; other members get a divider,
    // report and block. In the detail list the moderator's delete follows "copiar" directly.
    const bool propio = post.autorUid == c.miUid;
    if (propio) {
        r << separador();
        r << accion(QStringLiteral("editar"), QStringLiteral("Editar"), QStringLiteral("pencil"));
    }
    if (propio || c.permisos.puedo(FeedPermiso::moderarMuro)) {
        if (!propio && separarEliminar)
            r << separador();
        r << accion(QStringLiteral("eliminar"), propio ? QStringLiteral("Eliminar") : QStringLiteral("Eliminar (moderación)"),
                    QStringLiteral("trash"), true, true);
    }
    // Without an author uid there is nobody to report or block, so the group and its divider are
    // both left out.
    if (!propio && !post.autorUid.isEmpty()) {
        r << separador();
        r << accion(QStringLiteral("reportar"), QStringLiteral("Reportar"), QStringLiteral("flag"), true, true);
        const QString n = feedRotuloPersona(c.autorNombreReal);
        r << accion(QStringLiteral("bloquear"),
                    (c.autorBloqueado ? QStringLiteral("Desbloquear a ") : QStringLiteral("Bloquear a ")) + n,
                    QStringLiteral("hand.raised"), true, true);
    }
}

bool tieneFoto(const FeedPost &post)
{
    // An empty address and one that QUrl cannot parse both count as no photo.
    const QUrl foto = post.imagenUrl.isEmpty() ? QUrl() : QUrl(post.imagenUrl);
    return foto.isValid() && !foto.isEmpty();
}

// The post detail's own list: no reaction, no "open" (the bar and the blocks do those); pin
// first, the photo's submenu last.
QList<EntradaMenuPost> entradasDetalle(const FeedPost &post, const ContextoMenuPost &c)
{
    QList<EntradaMenuPost> r;
    if (c.permisos.puedo(FeedPermiso::moderarMuro))
        r << entradaFijar(post);
    r << entradaGuardar(post, c);
    r << accion(QStringLiteral("compartirChat"), QStringLiteral("Compartir en un chat"), QStringLiteral("paperplane"));
    r << entradaFuera();
    r << accion(QStringLiteral("copiar"), QStringLiteral("Copiar texto"), QStringLiteral("doc.on.doc"));
    entradasFinales(r, post, c, false);
    if (tieneFoto(post))
        r << entradaFoto();
    return r;
}

} // namespace

QList<EntradaMenuPost> entradas(const FeedPost &post, const ContextoMenuPost &c)
{
    if (c.detalle)
        return entradasDetalle(post, c);
    QList<EntradaMenuPost> r;
    const bool reacciono = post.likes.contains(c.miUid);
    // Without this right both reaction entries stay in the list but disabled, whereas the pin
    // entry is left out when its right is missing.
    const bool puedeReaccionar = c.permisos.puedo(FeedPermiso::comentarMuro);

    r << accion(QStringLiteral("reaccion"), reacciono ? QStringLiteral("Quitar reacción") : QStringLiteral("Reaccionar"),
                QStringLiteral("heart"), puedeReaccionar);
    QList<EntradaMenuPost> emojis;
    EntradaMenuPost sin = accion(QStringLiteral("sinReaccion"), QStringLiteral("Sin reacción"));
    sin.marcada = !reacciono;
    emojis << sin;
    for (const char *e : kFeedEmojis) {
        const QString emoji = QString::fromUtf8(e);
        EntradaMenuPost x = accion(QStringLiteral("emoji:") + emoji, emoji);
        // With 👍 stored as my reaction, "emoji:👍" is ticked and "Sin reacción" is not. A stored
        // emoji outside kFeedEmojis leaves the whole picker without a tick.
        x.marcada = reacciono && post.likes.value(c.miUid) == emoji;
        emojis << x;
    }
    r << submenu(QStringLiteral("Reaccionar con…"), QString(), emojis, puedeReaccionar);
    r << accion(QStringLiteral("abrir"), QStringLiteral("Ver publicación y comentarios"), QStringLiteral("text.bubble"));
    if (post.falloSubida && c.puedeReintentarFoto)
        r << accion(QStringLiteral("reintentar"), QStringLiteral("Reintentar la subida de la foto"), QStringLiteral("arrow.clockwise"));
    r << entradaGuardar(post, c);
    if (c.permisos.puedo(FeedPermiso::moderarMuro))
        r << entradaFijar(post);
    r << accion(QStringLiteral("compartirChat"), QStringLiteral("Compartir en un chat"), QStringLiteral("paperplane"));
    r << entradaFuera();
    // Offered until my uid is among the post's lecturas, and not to the announcement's own author.
    if (post.esComunicado && !post.lecturas.contains(c.miUid) && post.autorUid != c.miUid)
        r << accion(QStringLiteral("confirmar"), QStringLiteral("Confirmar lectura"), QStringLiteral("checkmark.seal"));
    r << separador();
    r << accion(QStringLiteral("copiar"), QStringLiteral("Copiar texto"), QStringLiteral("doc.on.doc"));
    if (tieneFoto(post))
        r << entradaFoto();
    entradasFinales(r, post, c, true);
    return r;
}

QString autorNombreReal(const FeedPost &post, const FeedMiembrosStore &dir)
{
    const QString real = dir.nombreReal(post.autorUid);
    if (!real.isEmpty())
        return real;
    // The fallback is the name copied into the post. A placeholder gives an empty string, so the
    // block entry uses the wording for an unknown person instead of "Bloquear a cuenta".
    const QString publico = TaIdentidad::nombrePublico(post.autorReal);
    const QString bajo = TaIdentidad::minusculasAscii(publico);
    if (bajo == QStringLiteral("sin nombre") || bajo == QStringLiteral("cuenta"))
        return {};
    return publico;
}

// With 👍 as actual, choosing ❤️ returns ❤️, choosing 👍 returns nothing to write, and choosing none
// returns 👍, whose second writing removes it. With no reaction and none chosen, actual is empty
// and nothing is written.
std::optional<QString> emojiParaElegir(const std::optional<QString> &actual, const std::optional<QString> &elegido)
{
    if (elegido)
        return actual && *actual == *elegido ? std::nullopt : elegido;
    return actual;
}

QString textoParaCopiar(const FeedPost &post) { return post.contenido.isEmpty() ? post.titulo : post.contenido; }

// Calls itself for submenus, giving each level the same callback. alElegir must hold a function,
// since calling an empty std::function throws.
QMenu *construir(const QList<EntradaMenuPost> &entradas, QWidget *padre, std::function<void(const QString &)> alElegir)
{
    auto *menu = new QMenu(padre);
    menu->setToolTipsVisible(true);
    for (const EntradaMenuPost &e : entradas) {
        switch (e.tipo) {
        case EntradaMenuPost::Tipo::separador:
            menu->addSeparator();
            break;
        case EntradaMenuPost::Tipo::texto:
            menu->addAction(e.texto)->setEnabled(false);
            break;
        case EntradaMenuPost::Tipo::submenu: {
            // Parented to menu because QMenu::addMenu does not take ownership; deleting the root
            // menu then deletes its submenus too.
            QMenu *sub = construir(e.hijos, menu, alElegir);
            sub->setTitle(e.texto);
            if (!e.simbolo.isEmpty())
                sub->setIcon(TaIconos::icono(e.simbolo, TaColor::etiqueta().actual(), 16));
            sub->setEnabled(e.habilitada);
            menu->addMenu(sub);
            break;
        }
        case EntradaMenuPost::Tipo::accion: {
            QAction *a = menu->addAction(e.texto);
            a->setObjectName(e.id);
            if (e.id.startsWith(QLatin1String("emoji:"))) {
                // Colour emoji first, as in the bubbles: the interface font has a black text
                // heart of its own, which it would draw for ❤️.
                QFont f = a->font();
                f.setFamilies({QStringLiteral("Noto Color Emoji"), taFamiliaInterfaz()});
                a->setFont(f);
            }
            if (!e.simbolo.isEmpty())
                a->setIcon(TaIconos::icono(e.simbolo, e.destructiva ? TaColor::rojo().actual() : TaColor::etiqueta().actual(), 16));
            a->setEnabled(e.habilitada);
            if (e.marcada) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (!e.ayuda.isEmpty())
                a->setToolTip(e.ayuda);
            // Copied because e refers into the caller's list, which may be gone when the action
            // fires. With menu as the context object, the connection ends when the menu is
            // destroyed.
            const QString id = e.id;
            QObject::connect(a, &QAction::triggered, menu, [alElegir, id] { alElegir(id); });
            break;
        }
        }
    }
    return menu;
}

TaMenuPopover *popover(QMenu *menu, QWidget *lienzo, const QRect &fila, const QString &nombre)
{
    // The popover's rows: the menu's entries, a submenu's entries after it.
    QList<QAction *> acciones;
    // Flattens one level, as deep as the lists built by entradas go: A, a submenu S with B and C,
    // then D become the rows A, B, C, D. The title of S is dropped, and so are dividers inside it,
    // while top-level dividers stay.
    for (QAction *a : menu->actions()) {
        if (a->menu()) {
            for (QAction *b : a->menu()->actions())
                if (!b->isSeparator())
                    acciones << b;
            continue;
        }
        acciones << a;
    }
    // A painted row has no widget of its own, so an empty one with the row's geometry serves as
    // the anchor. It lets mouse events through to what lies beneath.
    auto *ancla = new QWidget(lienzo);
    ancla->setAttribute(Qt::WA_TransparentForMouseEvents);
    ancla->setGeometry(fila);
    ancla->show();
    auto *pop = new TaMenuPopover(acciones, ancla);
    pop->setObjectName(nombre);
    // The popover's rows are the menu's own actions, so the menu has to live until the popover
    // closes. The connection is made before abrir so that no close is missed, and deleteLater
    // keeps both objects valid for handlers still running.
    QObject::connect(pop, &TaMenuPopover::cerrado, ancla, [ancla, menu] {
        ancla->deleteLater();
        menu->deleteLater();
    });
    pop->abrir();
    return pop;
}

} // namespace MenuPost

// como goes on unchanged, so a caller starting from a menu id must strip the "fuera:" prefix
// first.
void MenuPost::compartirFuera(const QString &texto, const QString &como, QWidget *padre)
{
    TaCompartible c;
    c.asunto = QStringLiteral("publicacion");
    c.texto = texto;
    TaMenuCompartir::hacer(como, c, padre);
}
