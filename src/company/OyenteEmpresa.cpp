#include "company/OyenteEmpresa.h"
