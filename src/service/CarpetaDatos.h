#pragma once
// The data folder of a service: private to its owner and held by one running service at a
// time (the lock file `servicio.lock`, flock). Standard C++ and POSIX only.
#include <filesystem>
#include <memory>
#include <string>

namespace service {

// A failed system call's errno as a Spanish phrase for the person running the service
// ("permiso denegado", "el sistema de archivos es de solo lectura"…).
std::string motivoDelSistema(int numeroError);

// The sentence for a lock file that could not be opened or locked: only EWOULDBLOCK from
// flock means that another running service holds the folder; any other errno is the
// folder's own problem, named.
std::string errorDelCerrojo(const std::string &carpeta, int numeroError);

class CarpetaDatos {
public:
    static constexpr const char *kCerrojo = "servicio.lock";

    // Creates `ruta` owner-only (0700; missing parents get the umask's mode), or checks the
    // folder already there: one that is not a folder, that others may read, write or enter,
    // or that this user cannot write is refused and left as it is (never chmod'ed). Then
    // takes the lock (created 0600). On failure returns nothing with `error` set.
    static std::unique_ptr<CarpetaDatos> abrir(const std::filesystem::path &ruta, std::string &error);
    ~CarpetaDatos();   // releases the lock
    CarpetaDatos(const CarpetaDatos &) = delete;
    CarpetaDatos &operator=(const CarpetaDatos &) = delete;

private:
    explicit CarpetaDatos(int cerrojo) : m_cerrojo(cerrojo) {}
    int m_cerrojo = -1;
};

} // namespace service
