/*
 * Turns one chat record into the list of actions it offers. The small predicates decide which
 * entries exist, and the menu and the swipe buttons share those for mute and archive, so the two
 * places agree. Titles and most symbols follow the record's current state and name what the action
 * will do next. No state is kept between calls, so the lists must be built again after the record
 * changes.
 */
#include "chat/AccionesChatLista.h"

#include "model/personas/TaDirectorio.h"
#include "model/personas/TaIdentidad.h"
#include "theme/color/TaMemoriaColor.h"

bool chatNoLeidoParaMi(const Chat &c) { return c.noLeido() || c.noLeidos.value(c.miUid, 0) >= 1; }

// A support chat offers the entry only while it is already muted: it can be unmuted from here, but
// not muted. Archiving follows the same rule.
bool ofreceSilenciar(const Chat &c) { return c.esSoporte() ? c.silenciado : true; }

bool ofreceArchivar(const Chat &c) { return c.esSoporte() ? c.archivado : true; }

bool ofreceSalir(const Chat &c, const QString &miUid)
{
    // Being listed in `miembros` is required too: a group the user can see without belonging to it
    // has nothing to leave.
    return !c.esDirecto && !c.esSolo && !c.esSoporte() && c.miembros.contains(miUid);
}

bool ofreceBloqueo(const Chat &c, const QString &miUid) { return c.esDirecto && c.otroUid && *c.otroUid != miUid; }

QString nombreParaBloqueo(const Chat &c, const TaDirectorio *dir)
{
    const QString publico = TaIdentidad::nombrePublico(c.titulo);
    const QString llano = TaIdentidad::minusculasAscii(publico);
    // The placeholders are compared in lower case, but the fallback keeps its own spelling: "SIN
    // NOMBRE" gives "", while "Ana" stays "Ana".
    const QString respaldo = llano == QLatin1String("sin nombre") || llano == QLatin1String("cuenta") ? QString() : publico;
    if (!c.otroUid || !dir)
        return respaldo;
    return dir->nombre(*c.otroUid, respaldo);
}

QList<EntradaMenuChat> menuChatLista(const Chat &c, const QString &miUid, bool bloqueado, const QString &nombre)
{
    QList<EntradaMenuChat> r;
    // Kept for later as well: the pin entry takes a divider only when a block entry stands above
    // it, so a menu never opens with a divider.
    const bool bloqueo = ofreceBloqueo(c, miUid);
    if (bloqueo) {
        if (bloqueado)
            r.append({AccionChatLista::desbloquear,
                      nombre.isEmpty() ? QStringLiteral("Desbloquear a esta persona") : QStringLiteral("Desbloquear a ") + nombre,
                      QStringLiteral("person.crop.circle.badge.checkmark"), false, false});
        else
            r.append({AccionChatLista::bloquear, QStringLiteral("Bloquear a esta persona"), QStringLiteral("nosign"), true, false});
    }
    r.append({AccionChatLista::fijar, c.fijado ? QStringLiteral("Desfijar") : QStringLiteral("Fijar arriba"),
              QStringLiteral("pin"), false, bloqueo});
    if (ofreceSilenciar(c))
        r.append({AccionChatLista::silenciar, c.silenciado ? QStringLiteral("Activar sonido") : QStringLiteral("Silenciar"),
                  QStringLiteral("bell.slash"), false, false});
    r.append({AccionChatLista::leido, chatNoLeidoParaMi(c) ? QStringLiteral("Marcar leído") : QStringLiteral("Marcar no leído"),
              QStringLiteral("envelope.open"), false, false});
    if (ofreceArchivar(c))
        r.append({AccionChatLista::archivar, c.archivado ? QStringLiteral("Desarchivar") : QStringLiteral("Archivar"),
                  QStringLiteral("archivebox"), false, true});
    // With the user in an unblocked group the order is pin, mute, read, divider, archive, divider,
    // copy, divider, leave. A support chat neither muted nor archived has just pin, read, divider
    // and copy.
    r.append({AccionChatLista::copiar, QStringLiteral("Copiar nombre"), QStringLiteral("doc.on.doc"), false, true});
    if (ofreceSalir(c, miUid))
        r.append({AccionChatLista::salir, QStringLiteral("Salir del grupo"), QStringLiteral("rectangle.portrait.and.arrow.right"),
                  true, true});
    return r;
}

QList<BotonDeslizarChat> deslizarFinal(const Chat &c)
{
    QList<BotonDeslizarChat> r;
    const bool noLeido = chatNoLeidoParaMi(c);
    // Always present and always first, because the column runs the first button on a long sideways
    // scroll.
    r.append({AccionChatLista::leido, noLeido ? QStringLiteral("Leído") : QStringLiteral("No leído"),
              noLeido ? QStringLiteral("envelope.open.fill") : QStringLiteral("envelope.badge.fill"),
              taProfundizaParaBlanco(TaColor::marca(), 4.5)});
    if (ofreceSilenciar(c))
        r.append({AccionChatLista::silenciar, c.silenciado ? QStringLiteral("Activar sonido") : QStringLiteral("Silenciar"),
                  c.silenciado ? QStringLiteral("bell.fill") : QStringLiteral("bell.slash.fill"),
                  taProfundizaParaBlanco(TaColor::morado(), 4.5)});
    if (ofreceArchivar(c))
        r.append({AccionChatLista::archivar, c.archivado ? QStringLiteral("Desarchivar") : QStringLiteral("Archivar"),
                  c.archivado ? QStringLiteral("tray.and.arrow.up.fill") : QStringLiteral("archivebox.fill"),
                  taProfundizaParaBlanco(TaColor::gris(), 4.5)});
    return r;
}

QList<BotonDeslizarChat> deslizarInicio(const Chat &c)
{
    return {{AccionChatLista::fijar, c.fijado ? QStringLiteral("Desfijar") : QStringLiteral("Fijar"),
             c.fijado ? QStringLiteral("pin.slash.fill") : QStringLiteral("pin.fill"),
             taProfundizaParaBlanco(TaColor::naranja(), 4.5)}};
}
