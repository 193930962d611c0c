#pragma once
// The options of a post card: one list of entries, shown behind the card's "…", as its
// right-click menu and as the long-press popover, each entry gated by the member's rights and
// the post; the reaction choice shared by the menu and the action bar; and the share outside the
// app, which on this desktop copies the link or the text, saves it to a file or writes an e-mail.
// GUI thread only.
#include "feed/FeedPermisos.h"
#include "feed/FeedPost.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;
class FeedMiembrosStore;

// The reaction picker's emojis (platform/base/EmojisReaccion.h: the only reactions the service stores).
extern const std::array<const char *, 10> kFeedEmojis;

struct EntradaMenuPost {
    enum class Tipo { accion, separador, submenu, texto };
    Tipo tipo = Tipo::accion;
    QString id;           // what runs: "reaccion", "emoji:👍", "sinReaccion", "abrir", "reintentar", "guardar",
                          // "fijar", "compartirChat", "fuera:copiar", "fuera:archivo", "fuera:correo", "confirmar",
                          // "copiar", "foto:ver", "foto:copiar", "foto:navegador", "foto:archivo", "editar",
                          // "eliminar", "reportar", "bloquear"
    QString texto;
    QString simbolo;
    bool habilitada = true;
    bool destructiva = false;
    bool marcada = false;  // the reaction picker's current choice
    QString ayuda;
    QList<EntradaMenuPost> hijos;
    friend bool operator==(const EntradaMenuPost &, const EntradaMenuPost &) = default;
};

struct ContextoMenuPost {
    QString miUid;
    FeedPermisos permisos;
    bool puedeReintentarFoto = false;
    bool autorBloqueado = false;
    QString autorNombreReal;   // for the block entry ("esta persona" when empty)
    // The post detail's own list: pin, save, share in a chat and outside, copy, edit, delete,
    // report and block, the photo's submenu last; no reaction, "open", retry or confirm entry.
    bool detalle = false;
};

class TaMenuPopover;

namespace MenuPost {
QList<EntradaMenuPost> entradas(const FeedPost &post, const ContextoMenuPost &c);
// The name a block request carries: the directory's full name, else the copy's public form
// unless it is a placeholder ("sin nombre", "cuenta").
QString autorNombreReal(const FeedPost &post, const FeedMiembrosStore &dir);
// The emoji to write for a choice (none: nothing to write): a choice equal to mine does
// nothing; "Sin reacción" removes mine (writing it again) or does nothing.
std::optional<QString> emojiParaElegir(const std::optional<QString> &actual, const std::optional<QString> &elegido);
// The text "Copiar texto" copies: the stored text, else the title.
QString textoParaCopiar(const FeedPost &post);
// Shares `texto` outside the app by the share menu's entry `como` (TaMenuCompartir::entradas:
// "guardar", "abrir", "copiar", "correo"), its dialogs and notices over `padre`.
void compartirFuera(const QString &texto, const QString &como, QWidget *padre);
// The menu of `entradas` under `padre`; choosing an entry calls `alElegir` with its id.
QMenu *construir(const QList<EntradaMenuPost> &entradas, QWidget *padre, std::function<void(const QString &)> alElegir);
// What a long press on a painted row opens: `menu`'s entries (a submenu's entries in its place)
// as a popover under the row `fila` of `lienzo` (viewport coordinates), named `nombre`. The menu
// is deleted with the popover once it closes.
TaMenuPopover *popover(QMenu *menu, QWidget *lienzo, const QRect &fila, const QString &nombre);
} // namespace MenuPost
