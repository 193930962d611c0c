/*
 * Assigns the chat close sheet's delivery factory, so calling this again replaces the earlier one.
 */
#include "app/areas/TaEntregaDesdeChat.h"

#include "chat/hojas/HojasCierre.h"
#include "work/editores/HojaEntregaTarea.h"

void taEntregaDesdeChat(FabricaSubidaAdjuntos subidas)
{
    HojaCierreRegistro::fabricaEntrega() = [subidas](const Tarea &t, const QString &empresaId, HojaCierreRegistro::CompletarEntrega completar,
                                                     std::function<void()> cancelar) -> QWidget * {
        // `subidas` is called anew for each sheet; when empty, the sheet gets null.
        return new HojaEntregaTarea(t, empresaId, subidas ? subidas() : nullptr, std::move(completar), std::move(cancelar));
    };
}
