#pragma once
// The model's cloud-function seam (TaLlamadaNube) filled with ajustesCallable.
#include "gate/TaCallable.h"
#include "model/TaNube.h"

TaLlamadaNube ajustesLlamadaNube(TaCanal canal);
