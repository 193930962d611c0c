/*
 * Makes owner-only folders, writes new files that end up either whole and flushed or removed, and
 * prunes folders left empty.
 */
#include "service/almacen/AlmacenArchivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace service::almacen {

namespace fs = std::filesystem;

bool crearCarpeta(const fs::path &dir, int *err)
{
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return true;
    if (dir.has_parent_path() && dir.parent_path() != dir && !crearCarpeta(dir.parent_path(), err))
        return false;
    // EEXIST passes because another thread or instance may have just made it; the last check
    // settles whether it is a folder.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (err)
            *err = errno;
        return false;
    }
    // The umask can narrow the mode given to mkdir.
    fs::permissions(dir, kCarpetaPrivada, fs::perm_options::replace, ec);
    return fs::is_directory(dir, ec);
}

int escribirArchivo(const fs::path &destino, const char *datos, std::size_t n)
{
    // O_EXCL refuses an existing name, so the removal below only hits a file made here.
    const int fd = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int err = 0;
    // A write may be partial: 4 of 10 bytes leaves 6 for the next pass.
    while (n > 0) {
        const ssize_t escrito = ::write(fd, datos, n);
        if (escrito < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        datos += escrito;
        n -= static_cast<std::size_t>(escrito);
    }
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err) {
        std::error_code ec;
        fs::remove(destino, ec);
    }
    return err;
}

void quitarCarpetasVacias(fs::path dir, const fs::path &raiz)
{
    std::error_code ec;
    // A missing folder sets `ec` and ends the climb.
    while (dir != raiz && dir.native().starts_with(raiz.native()) && fs::is_empty(dir, ec) && !ec) {
        if (!fs::remove(dir, ec))
            return;
        dir = dir.parent_path();
    }
}

} // namespace service::almacen
