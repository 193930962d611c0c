// The process-wide seams the model leaves to the areas above it.
#include "model/sesion/TaCuentasLocales.h"
#include "model/chats/TaMarcasLectura.h"

namespace {
TaCuentasLocales *g_cuentas = nullptr;
TaMarcasLectura *g_marcas = nullptr;
} // namespace

TaCuentasLocales *TaCuentasLocales::instalada() { return g_cuentas; }
void TaCuentasLocales::instalar(TaCuentasLocales *cuentas) { g_cuentas = cuentas; }

TaMarcasLectura *TaMarcasLectura::instalada() { return g_marcas; }
void TaMarcasLectura::instalar(TaMarcasLectura *marcas) { g_marcas = marcas; }
