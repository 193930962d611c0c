/*
 * Assembles the service's derivations into one list by calling each subsystem's factory in a fixed
 * order. Nothing is derived here: an entry only takes part once its factory's result is appended
 * to this list.
 */
#include "service/Derivaciones.h"

#include "service/DerivacionAdministracion.h"
#include "service/DerivacionAvisos.h"
#include "service/DerivacionBajas.h"
#include "service/DerivacionContadores.h"
#include "service/DerivacionEspacios.h"
#include "service/DerivacionHilos.h"
#include "service/DerivacionJornadas.h"
#include "service/DerivacionMuro.h"
#include "service/DerivacionTareas.h"
#include "service/EntregaProgramados.h"
#include "service/RastroDeBorrados.h"
#include "service/RegistrosDeMensajes.h"
#include "service/SellosChats.h"
#include "service/VistaPreviaChat.h"

namespace service {

std::vector<Derivador> derivacionesDelServicio()
{
    // A fresh vector is built on every call and returned by value, so the caller owns its copy and
    // can change it without affecting later calls. Entries keep the order of the lines below.
    std::vector<Derivador> lista;
    // Each subsystem that keeps documents for the app appends its derivation here.
    lista.push_back(derivacionContadores());
    lista.push_back(derivacionHilos());
    lista.push_back(derivacionTareas());
    lista.push_back(derivacionContadoresTrabajo());
    lista.push_back(derivacionMuro());
    lista.push_back(derivacionEspacios());
    lista.push_back(derivacionJornadas());
    lista.push_back(derivacionAdministracion());
    lista.push_back(derivacionBajas());
    // The factories qualified with chat:: live in the nested namespace service::chat.
    lista.push_back(chat::derivacionAdministradores());
    lista.push_back(chat::derivacionCarpetas());
    lista.push_back(derivacionProgramados());
    lista.push_back(derivacionRegistrosDeMensajes());
    lista.push_back(derivacionRastroDeBorrados());
    lista.push_back(chat::derivacionVistaPrevia());
    lista.push_back(derivacionAvisos());
    return lista;
}

} // namespace service
