#include "settings/AjustesCuentasPuerto.h"

// The port is an interface; its signal lives here.
