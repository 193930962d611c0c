/*
 * Gathers the service's derivations into one ordered list, where a Derivador pairs a name with a
 * function that reads a batch's changes and appends its own mutations to an output batch.
 */
#include "service/derivaciones/Derivaciones.h"

#include "service/derivaciones/DerivacionAdministracion.h"
#include "service/derivaciones/DerivacionAvisos.h"
#include "service/derivaciones/DerivacionBajas.h"
#include "service/derivaciones/DerivacionContadores.h"
#include "service/derivaciones/DerivacionEspacios.h"
#include "service/derivaciones/DerivacionHilos.h"
#include "service/derivaciones/DerivacionJornadas.h"
#include "service/derivaciones/DerivacionMuro.h"
#include "service/derivaciones/DerivacionTareas.h"
#include "service/derivaciones/EntregaProgramados.h"
#include "service/derivaciones/RastroDeBorrados.h"
#include "service/reglas/RegistrosDeMensajes.h"
#include "service/reglas/SellosChats.h"
#include "service/derivaciones/VistaPreviaChat.h"

namespace service {

// Builds a new list on each call and hands it over by value, in the order of the lines below.
std::vector<Derivador> derivacionesDelServicio()
{
    std::vector<Derivador> lista;
    // Each subsystem that keeps documents for the app appends its derivation here.
    lista.push_back(derivacionContadores());
    lista.push_back(derivacionHilos());
    // Reads the same task writes as the next entry: a task that arrives already completed can get
    // its next occurrence and log line here, while the next entry adds no pending item for it.
    lista.push_back(derivacionTareas());
    lista.push_back(derivacionContadoresTrabajo());
    // A same-day answer changed from 2 to 3 on a scale of 3 moves one count from value 7 to value
    // 10.
    lista.push_back(derivacionMuro());
    lista.push_back(derivacionEspacios());
    lista.push_back(derivacionJornadas());
    lista.push_back(derivacionAdministracion());
    lista.push_back(derivacionBajas());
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
