#include "company/comun/OyenteEmpresa.h"
