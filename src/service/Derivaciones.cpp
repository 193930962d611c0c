#include "service/Derivaciones.h"

namespace service {

std::vector<Derivador> derivacionesDelServicio()
{
    std::vector<Derivador> lista;
    // Each subsystem that keeps documents for the app appends its derivation here.
    return lista;
}

} // namespace service
