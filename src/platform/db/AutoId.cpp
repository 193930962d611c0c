#include "platform/db/AutoId.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace db {

std::string generateId()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr unsigned kLimit = 248;   // largest multiple of 62 below 256: no modulo bias
    std::string id;
    id.reserve(20);
    unsigned char buf[64];
    while (id.size() < 20) {
        const ssize_t n = getrandom(buf, sizeof buf, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Without the kernel's generator there is no safe id to give.
            std::abort();
        }
        for (ssize_t i = 0; i < n && id.size() < 20; ++i)
            if (buf[i] < kLimit)
                id += kAlphabet[buf[i] % 62];
    }
    return id;
}

} // namespace db
