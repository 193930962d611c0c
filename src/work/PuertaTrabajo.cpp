/*
 * Installs three hooks on the work model that pass each question on to the permission gate:
 * whether the user administers a company, whether a gesture is blocked and whether a change from
 * one list to another is. For the last two a text is the reason for refusal and no value means
 * allowed.
 */
#include "work/PuertaTrabajo.h"

#include "work/TrabajoModelo.h"

#include "permissions/TaAutorizacion.h"

#include <QPointer>

namespace {

// A gesture the catalogue does not know is refused rather than allowed.
const QString kGestoDesconocido = QStringLiteral("Este gesto no está en el catálogo de permisos.");
const QString kSinPuerta = QStringLiteral("No se pudieron comprobar tus permisos; inténtalo de nuevo.");

} // namespace

void enlazarPuerta(TrabajoModelo &modelo, TaAutorizacion &puerta)
{
    // Each hook captures its own copy of this pointer, which turns null when the gate is
    // destroyed; a plain reference would dangle.
    QPointer<TaAutorizacion> p(&puerta);
    modelo.esAdminDe = [p](const QString &empresaId) {
        // Being admin counts for the gate's current company alone, and an empty id is refused
        // before two empty ids could match.
        return p && p->esAdmin() && !empresaId.isEmpty() && p->empresaId() == empresaId;
    };
    modelo.bloqueoDeGesto = [p](const QString &gesto) -> std::optional<QString> {
        if (!p)
            return kSinPuerta;
        const std::optional<TaGestoCatalogo> g = TaGestos::desdeClave(gesto);
        if (!g)
            return kGestoDesconocido;
        if (const std::optional<TaBloqueo> b = p->bloqueoDeGesto(*g))
            return b->mensaje();
        return std::nullopt;
    };
    modelo.bloqueoAlAnadir = [p](const QString &gesto, const QStringList &antes,
                                 const QStringList &despues) -> std::optional<QString> {
        if (!p)
            return kSinPuerta;
        const std::optional<TaGestoCatalogo> g = TaGestos::desdeClave(gesto);
        if (!g)
            return kGestoDesconocido;
        if (const std::optional<TaBloqueo> b = p->bloqueoAlAnadir(*g, antes, despues))
            return b->mensaje();
        return std::nullopt;
    };
}
