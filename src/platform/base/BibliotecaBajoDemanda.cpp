/*
 * Wraps the dynamic loader with two failure policies: a library that cannot be opened, or lacks a
 * function, aborts the process, while a module's missing function yields null and a logged
 * warning.
 */
#include "platform/base/BibliotecaBajoDemanda.h"

#include "platform/base/Registro.h"

#include <QLibrary>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

void *taAbrirBiblioteca(const char *nombre)
{
    // RTLD_NOW binds every symbol here, so an unresolved one fails at opening, not in a later
    // call.
    void *h = ::dlopen(nombre, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror clears its message when read, so it is called once and kept.
        const char *error = ::dlerror();
        std::fprintf(stderr, "tandelo: no se pudo abrir %s: %s\n", nombre, error ? error : "?");
        std::abort();
    }
    return h;
}

bool taBibliotecaCargada(const char *nombre)
{
    void *h = ::dlopen(nombre, RTLD_NOW | RTLD_NOLOAD);
    if (h)
        ::dlclose(h);   // only the reference RTLD_NOLOAD took
    return h != nullptr;
}

void *taSimboloDe(void *biblioteca, const char *nombre, const char *simbolo)
{
    void *f = ::dlsym(biblioteca, simbolo);
    if (!f) {
        std::fprintf(stderr, "tandelo: %s no tiene %s\n", nombre, simbolo);
        std::abort();
    }
    return f;
}

void *taFuncionDeModulo(const char *ruta, const char *simbolo, const char *que)
{
    QLibrary modulo(QString::fromUtf8(ruta));   // stays loaded: QLibrary unloads only when asked
    void *f = reinterpret_cast<void *>(modulo.resolve(simbolo));
    if (!f)
        qCWarning(lcBase) << "no se pudo abrir" << que << ":" << modulo.errorString();
    return f;
}
