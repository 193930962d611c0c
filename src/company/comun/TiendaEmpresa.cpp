#include "company/comun/TiendaEmpresa.h"
