#include "company/TiendaEmpresa.h"
