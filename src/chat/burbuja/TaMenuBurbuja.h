#pragma once
// The menu of one message as a plain model: entries with an id, a title, a symbol, a destructive
// mark and an accessibility text, submenus and dividers. Tests read the model; the view renders it
// (TaMenuBurbuja::aQMenu) and hands the chosen entry's id back, and whoever owns the message acts
// on that id ("responder", "reaccion:👍", "conv-tarea", "borrar"...).
//
// Which actions a message offers (TaOfertaMensaje) follows the message: an entry whose action is
// not offered is left out; one the permission matrix refuses stays, disabled, with the reason as
// its tip (griseaRefusadas). Converting into a record also passes the permission gate
// (bloqueoDeConversion) before its sheet opens. GUI thread only.
#include "model/mensajes/Mensaje.h"
#include "model/chats/Registros.h"
#include "permissions/TaBloqueo.h"
#include "permissions/TaGestoCatalogo.h"
#include "permissions/TaPermiso.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

// The actions one message offers. Reply, copy, delete, pin, important, reactions, more emojis,
// who reacted and remind me are always offered and have no flag.
struct TaOfertaMensaje {
    bool reintentar = false;
    bool descartarEnvio = false;
    bool reenviar = false;
    bool editar = false;
    bool abrirHilo = false;
    bool copiarEnlace = false;
    bool seleccionar = false;
    bool enviarACarpeta = false;
    bool convertir = false;
    bool quitarConversion = false;
    bool reportar = false;
    bool bloquear = false;
    bool transcribir = false;
    bool nuevoEvento = false;
    bool nuevaSolicitud = false;
    bool info = false;
    bool cerrarRegistro = false;
    friend bool operator==(const TaOfertaMensaje &, const TaOfertaMensaje &) = default;

    // What a conversation offers for `m`, written by `m.miUid`'s user: view-once media of
    // somebody else cannot be forwarded, threaded, selected or filed; only one's own text
    // messages can be edited; one's own failed message can be sent again or discarded; only
    // somebody else's message can be reported or its author blocked.
    static TaOfertaMensaje de(const Mensaje &m, const TaLimpiadorTitulo &limpio = {});
};

struct TaEntradaMenu {
    enum class Tipo { accion, separador, submenu, paleta };
    Tipo tipo = Tipo::accion;
    QString id;
    QString titulo;
    QString simbolo;
    QString ayuda; // tooltip / accessibility text
    bool destructiva = false;
    bool habilitada = true;     // false: refused by the permission matrix (`ayuda` says why)
    QList<TaEntradaMenu> hijos; // submenu entries; the palette's buttons
    friend bool operator==(const TaEntradaMenu &, const TaEntradaMenu &) = default;
};

// The first six quick reactions the menu offers, and the whole list of twelve.
const QStringList &taReaccionesRapidas();

namespace TaMenuBurbuja {

// The whole menu. `paleta`: the quick reactions go first. `cierreEnMenu`: a record card allows
// closing its record from the menu (a message without a card always does when offered).
QList<TaEntradaMenu> construir(const Mensaje &m, const TaOfertaMensaje &oferta, bool paleta, bool cierreEnMenu = false,
                               const TaLimpiadorTitulo &limpio = {});
// The "Convertir en…" entries (empty when converting is not offered).
QList<TaEntradaMenu> conversiones(const Mensaje &m, const TaOfertaMensaje &oferta,
                                  const TaLimpiadorTitulo &limpio = {});
// The non-empty groups of the "Más…" submenu.
QList<QList<TaEntradaMenu>> secundarias(const Mensaje &m, const TaOfertaMensaje &oferta);

// The record kind of a "conv-…" id, none for any other id.
std::optional<RegistroDeChat> registroDeId(const QString &id);
// The emoji of a "reaccion:…" id, empty for any other id.
QString emojiDeId(const QString &id);

// The gate a conversion passes before its sheet opens: a task needs the task-creation gesture,
// a commitment or a decision the permission to record commitments; a reminder needs nothing.
// `puerta` is a TaAutorizacion or a TaReglasPermisos.
template <class Puerta> std::optional<TaBloqueo> bloqueoDeConversion(RegistroDeChat r, const Puerta &puerta)
{
    switch (r) {
    case RegistroDeChat::tarea:
        return puerta.bloqueoDeGesto(TaGestoCatalogo::tareaCrear);
    case RegistroDeChat::compromiso:
    case RegistroDeChat::decision:
        return puerta.bloqueo(TaPermiso::crearMemoria);
    case RegistroDeChat::recordatorio:
        break;
    }
    return std::nullopt;
}

// The permission an entry's action needs for `m`: forwarding sacarContenido, pinning or
// unpinning fijarMensajes, starting a thread (a message without replies) hilos, transcribing
// transcribirAudios; none for the others.
std::optional<TaPermiso> permisoDeEntrada(const QString &id, const Mensaje &m);
// Why `puerta` refuses the entry `id` for `m`, none when it needs no permission or is allowed;
// the menu greys it with this and the action refuses with the same, so they cannot disagree.
// `puerta` is a TaAutorizacion or a TaReglasPermisos.
template <class Puerta>
std::optional<TaBloqueo> bloqueoDeEntrada(const QString &id, const Mensaje &m, const Puerta &puerta)
{
    if (const std::optional<TaPermiso> p = permisoDeEntrada(id, m))
        return puerta.bloqueo(*p);
    return std::nullopt;
}
// Disables the entries (in submenus too) whose permission `puerta` refuses, their tip the reason.
// `puerta` is a TaAutorizacion or a TaReglasPermisos.
template <class Puerta> void griseaRefusadas(QList<TaEntradaMenu> &entradas, const Mensaje &m, const Puerta &puerta)
{
    for (TaEntradaMenu &e : entradas) {
        griseaRefusadas(e.hijos, m, puerta);
        if (const std::optional<TaBloqueo> b = bloqueoDeEntrada(e.id, m, puerta)) {
            e.habilitada = false;
            e.ayuda = b->mensaje();
        }
    }
}

// Fills `menu` from the model; choosing an entry (a palette button too) calls `elegido` with its id.
void aQMenu(QMenu &menu, const QList<TaEntradaMenu> &entradas, const std::function<void(const QString &)> &elegido);

} // namespace TaMenuBurbuja
