/*
 * Connects the shared account, read-mark and identity objects to this session's clients, and
 * disconnects them on destruction.
 */
#include "app/TaArranqueSesion.h"

#include "app/TaCuentasGuardadas.h"
#include "model/TaIdentidadModelo.h"
#include "model/TaMarcasLectura.h"
#include "permissions/TaNumeroRojo.h"

TaArranqueSesion::TaArranqueSesion(auth::Auth &auth, functions::Callable &callable)
    : m_canal{&auth, &callable}, m_identidad(m_canal)
{
    TaCuentasGuardadas::compartida().fijarAuth(&auth);
    TaCuentasLocales::instalar(&TaCuentasGuardadas::compartida());
    TaMarcasLectura::instalar(&TaNumeroRojo::compartida());
    TaIdentidadModelo::compartido().fijarServicios(&m_identidad);
}

TaArranqueSesion::~TaArranqueSesion()
{
    // Undone in reverse order, and before m_identidad is destroyed, so the shared model keeps no
    // pointer to it.
    TaIdentidadModelo::compartido().fijarServicios(nullptr);
    TaMarcasLectura::instalar(nullptr);
    TaCuentasLocales::instalar(nullptr);
    TaCuentasGuardadas::compartida().fijarAuth(nullptr);
}
