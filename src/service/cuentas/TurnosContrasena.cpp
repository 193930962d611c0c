/*
 * Limits password hashing by counting places: reservar hands out a Turno while fewer than
 * m_capacidad are alive, and its destructor gives the place back. The Turno runs work on the pool
 * while its caller blocks. It refers back to this object, so it must be destroyed first.
 */
#include "service/cuentas/TurnosContrasena.h"

#include <sodium.h>

#include <algorithm>
#include <future>

namespace service {

// With 2 threads and 8 waiting, ten places exist and the eleventh request is refused; 0 and -1
// still leave one.
TurnosContrasena::TurnosContrasena(int hilos, int espera)
    : m_capacidad(std::max(1, hilos) + std::max(0, espera))
{
    m_pool.setMaxThreadCount(std::max(1, hilos));
    m_pool.setObjectName(QStringLiteral("tandelo-contrasenas"));
}

TurnosContrasena::~TurnosContrasena() { m_pool.waitForDone(); }

std::string TurnosContrasena::textoOcupado()
{
    return "Hay demasiadas peticiones de acceso a la vez. Vuelve a intentarlo en un momento.";
}

std::unique_ptr<TurnosContrasena::Turno> TurnosContrasena::reservar()
{
    std::lock_guard l(m_mutex);
    if (m_ocupados >= m_capacidad)
        return nullptr;
    ++m_ocupados;
    return std::unique_ptr<Turno>(new Turno(*this));
}

TurnosContrasena::Turno::~Turno()
{
    std::lock_guard l(m_turnos.m_mutex);
    --m_turnos.m_ocupados;
}

void TurnosContrasena::Turno::ejecutar(const std::function<void()> &trabajo)
{
    std::promise<void> hecho;
    auto fin = hecho.get_future();
    // Capturing by reference is sound because the caller stays in wait() until the work is done.
    m_turnos.m_pool.start([&] {
        trabajo();
        hecho.set_value();
    });
    fin.wait();
}

std::string TurnosContrasena::Turno::hash(const std::string &contrasena, unsigned long long ops, std::size_t mem)
{
    std::string salida;
    ejecutar([&] {
        char h[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str_alg(h, contrasena.data(), contrasena.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) == 0)
            salida = h;
    });
    return salida;
}

// The cost settings are read from `hash` itself, so hashes made with other settings still verify.
bool TurnosContrasena::Turno::verificar(const std::string &hash, const std::string &contrasena)
{
    bool bien = false;
    ejecutar([&] { bien = crypto_pwhash_str_verify(hash.c_str(), contrasena.data(), contrasena.size()) == 0; });
    return bien;
}

// True means only that a place was found: a failed hash also returns true, with `salida` empty.
bool TurnosContrasena::hash(const std::string &contrasena, unsigned long long ops, std::size_t mem, std::string &salida)
{
    auto turno = reservar();
    if (!turno)
        return false;
    salida = turno->hash(contrasena, ops, mem);
    return true;
}

} // namespace service
