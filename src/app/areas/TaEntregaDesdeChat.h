#pragma once
// A task closed from its chat card is delivered in the work area's own delivery sheet
// (HojaEntregaTarea), shown inside the chat's close sheet. Neither area includes the other: the
// window, which knows both, hands the work area's sheet to the chat. GUI thread only.
#include "work/detalle/SubidaAdjuntosTarea.h"

// From now on the chat's close sheet delivers tasks in HojaEntregaTarea, uploading evidence with
// `subidas` (none: no attaching).
void taEntregaDesdeChat(FabricaSubidaAdjuntos subidas);
