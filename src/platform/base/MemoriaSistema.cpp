#include "platform/base/MemoriaSistema.h"

#include <cstdio>
#include <cstring>

std::optional<double> MemoriaSistema::disponible()
{
    std::FILE *f = std::fopen("/proc/meminfo", "re");
    if (!f)
        return std::nullopt;
    long long total = -1, disponible = -1;
    char linea[128];
    while (std::fgets(linea, sizeof linea, f) && (total < 0 || disponible < 0)) {
        long long kb = 0;
        if (std::sscanf(linea, "MemTotal: %lld kB", &kb) == 1)
            total = kb;
        else if (std::sscanf(linea, "MemAvailable: %lld kB", &kb) == 1)
            disponible = kb;
    }
    std::fclose(f);
    if (total <= 0 || disponible < 0)
        return std::nullopt;
    return double(disponible) / double(total);
}

bool MemoriaSistema::escasa()
{
    const std::optional<double> d = disponible();
    return d && *d < 0.1;
}
