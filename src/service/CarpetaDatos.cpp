/*
 * Makes or checks the service's data folder, then holds it with an exclusive flock on a file
 * inside. CarpetaDatos::abrir goes in that order and stops at the first failure, returning null
 * with a Spanish sentence that the two errno helpers help to build. On success the returned object
 * owns the lock's descriptor, so the folder stays held for as long as that object lives.
 */
#include "service/CarpetaDatos.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace service {

namespace fs = std::filesystem;

std::string motivoDelSistema(int numeroError)
{
    switch (numeroError) {
    case EACCES:
    case EPERM:
        return "permiso denegado";
    case EROFS:
        return "el sistema de archivos es de solo lectura";
    case ENOTDIR:
        return "una parte de la ruta no es una carpeta";
    case ENOENT:
        return "una parte de la ruta no existe";
    case EISDIR:
        return "es una carpeta";
    case ENOSPC:
        return "no queda espacio en el disco";
    case EDQUOT:
        return "se ha agotado la cuota de disco";
    case ENAMETOOLONG:
        return "la ruta es demasiado larga";
    case ELOOP:
        return "la ruta tiene demasiados enlaces simbólicos";
    case EIO:
        return "error de entrada/salida del disco";
    case EMFILE:
    case ENFILE:
        return "hay demasiados archivos abiertos";
    case ENOLCK:
        return "el sistema de archivos no admite bloqueos de archivos";
    case EWOULDBLOCK:
        return "otro proceso lo tiene bloqueado";
    default:
        return "error del sistema " + std::to_string(numeroError) + " (" +
               std::error_code(numeroError, std::generic_category()).message() + ")";
    }
}

std::string errorDelCerrojo(const std::string &carpeta, int numeroError)
{
    if (numeroError == EWOULDBLOCK)
        return "La carpeta de datos " + carpeta + " ya la usa otro servicio de Tandelo en marcha.";
    return "No se puede usar la carpeta de datos " + carpeta + ": " + motivoDelSistema(numeroError) + ".";
}

namespace {

// "a/b/" → "a/b": mkdir and stat see the folder itself.
fs::path sinBarraFinal(fs::path p)
{
    // A trailing slash leaves the filename empty, so the parent of "a/b/" is "a/b". The root has
    // no relative path, which ends the loop: its parent is itself.
    while (!p.has_filename() && p.has_relative_path())
        p = p.parent_path();
    return p;
}

} // namespace

std::unique_ptr<CarpetaDatos> CarpetaDatos::abrir(const fs::path &pedida, std::string &error)
{
    const fs::path ruta = sinBarraFinal(pedida);
    const std::string nombre = ruta.string();
    auto fallar = [&](std::string texto) {
        error = std::move(texto);
        return std::unique_ptr<CarpetaDatos>();
    };
    auto noSeCrea = [&](int e) {
        return fallar("No se pudo crear la carpeta de datos " + nombre + ": " + motivoDelSistema(e) + ".");
    };

    // Calling mkdir without looking first tells in one step whether this call made the folder or
    // it was already there. ENOENT means missing parents, so they are made and mkdir is tried
    // again.
    int rc = ::mkdir(ruta.c_str(), 0700);
    if (rc != 0 && errno == ENOENT && ruta.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(ruta.parent_path(), ec);
        if (ec)
            return noSeCrea(ec.value());
        rc = ::mkdir(ruta.c_str(), 0700);
    }
    if (rc == 0) {
        // Ours: exactly owner-only, whatever the umask left.
        ::chmod(ruta.c_str(), 0700);
    } else if (errno != EEXIST) {
        return noSeCrea(errno);
    } else {
        // Someone else's choice: checked, never changed.
        struct stat st {};
        if (::stat(ruta.c_str(), &st) != 0)
            return fallar(errorDelCerrojo(nombre, errno));
        if (!S_ISDIR(st.st_mode))
            return fallar("La ruta de datos " + nombre + " no es una carpeta.");
        // Any bit for group or others refuses the folder: 0750 & 077 leaves 050, reported as
        // "750", while 0700 leaves 0.
        if ((st.st_mode & 077) != 0) {
            char modo[8];
            std::snprintf(modo, sizeof modo, "%03o", unsigned(st.st_mode & 0777));
            return fallar("La carpeta de datos " + nombre + " tiene permisos " + modo +
                          ": otros usuarios tienen acceso a ella. No se usa ni se cambia: déjala solo para su "
                          "dueño (chmod 700 " + nombre + ") o usa otra carpeta.");
        }
        if (::access(ruta.c_str(), R_OK | W_OK | X_OK) != 0)
            return fallar(errorDelCerrojo(nombre, errno));
    }

    const fs::path cerrojo = ruta / kCerrojo;
    // A lock file left by an earlier run is normal, since the flock counts and not the file's
    // existence. O_NOFOLLOW refuses a symbolic link in its place, and O_CLOEXEC keeps an exec'ed
    // program from inheriting the descriptor and with it the lock.
    const int fd = ::open(cerrojo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fallar(errorDelCerrojo(nombre, errno));
    struct stat st {};
    // The 0600 given to open applies only when it creates the file; an existing one with wider
    // permissions is narrowed here.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        return fallar(errorDelCerrojo(nombre, e));
    }
    return std::unique_ptr<CarpetaDatos>(new CarpetaDatos(fd));
}

// Closing drops the flock, but the file stays: if it were unlinked, two processes could each lock
// a different file under the same name.
CarpetaDatos::~CarpetaDatos()
{
    if (m_cerrojo >= 0)
        ::close(m_cerrojo);
}

} // namespace service
