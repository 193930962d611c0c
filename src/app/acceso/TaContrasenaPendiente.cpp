/*
 * Combines the saved list with two flags in memory. Each change of the flags goes through `poner`,
 * which emits `cambio` only when the pair really differs, so repeated calls stay silent.
 */
#include "app/acceso/TaContrasenaPendiente.h"

#include "app/acceso/TaCuentasGuardadas.h"

TaContrasenaPendiente::TaContrasenaPendiente(TaContrasenaObligatoria &lista, QObject *parent)
    : QObject(parent), m_lista(lista)
{
}

TaContrasenaPendiente &TaContrasenaPendiente::compartida()
{
    static TaContrasenaPendiente *instancia = new TaContrasenaPendiente(TaContrasenaObligatoria::compartida());
    return *instancia;
}

void TaContrasenaPendiente::poner(TaEstadoContrasena nuevo)
{
    if (nuevo == m_estado)
        return;
    m_estado = nuevo;
    emit cambio();
}

void TaContrasenaPendiente::revisar(const std::optional<QString> &uid)
{
    TaEstadoContrasena e = m_estado;
    if (!e.enCamino)
        e.pendiente = uid && m_lista.contiene(*uid);
    poner(e);
}

void TaContrasenaPendiente::marcar() { poner({true, true}); }

void TaContrasenaPendiente::anotar(const QString &uid)
{
    // The list is written before the flags change, so a slot on `cambio` that calls `revisar`
    // already finds the id and keeps `pendiente`.
    if (!uid.isEmpty())
        m_lista.anotar(uid);
    poner({!uid.isEmpty(), false});
}

void TaContrasenaPendiente::cancelarEnCamino(const std::optional<QString> &usuarioActual)
{
    if (!m_estado.enCamino)
        return;
    // Whoever is still signed in may owe a password from before, so the list decides.
    poner({usuarioActual && m_lista.contiene(*usuarioActual), false});
}

void TaContrasenaPendiente::quitar(const std::optional<QString> &uid)
{
    if (uid)
        m_lista.quitar(*uid);
    poner({false, false});
}
