#pragma once
// The model's cloud-function seam (TaLlamadaNube) filled with ajustesCallable.
#include "gate/AjustesCallable.h"
#include "model/TaNube.h"

TaLlamadaNube ajustesLlamadaNube(AjustesCanal canal);
