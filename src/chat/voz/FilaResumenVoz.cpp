/*
 * Flips or sets one row's summary state, then has the model announce the row.
 */
#include "chat/voz/FilaResumenVoz.h"

#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/MensajesModelo.h"

void alternarResumenVoz(TaPintorMensajes *pintor, MensajesModelo &modelo, const QString &clave,
                        std::optional<bool> abrir)
{
    auto *burbuja = dynamic_cast<TaPintorBurbuja *>(pintor);
    if (!burbuja)
        return;
    // A copy: it is changed and put back whole, so the row's other state survives.
    TaEstadoFila e = burbuja->estado(clave);
    const bool nuevo = abrir.value_or(!e.resumenAbierto);
    if (nuevo == e.resumenAbierto)
        return;
    e.resumenAbierto = nuevo;
    burbuja->fijarEstado(clave, e);
    // Last, so the new layout finds the new state.
    modelo.tocar(clave);
}
