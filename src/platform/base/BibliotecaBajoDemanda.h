#pragma once
// A shared library opened at its first use instead of being linked. Linked, a library is loaded
// with everything it needs before main, at every start, whether or not it is used: FFmpeg
// (platform/av/FFmpegBajoDemanda.h), PostgreSQL's client and libcurl (service/BibliotecasServicio.h)
// are used by some runs only and bring dozens of libraries each.
//
// Whoever uses one this way defines each C function the tree calls with TA_FUNCION_BAJO_DEMANDA,
// its parameters exactly as the library's header declares them (a mismatch is a compile error,
// "conflicting declaration of C function"): the first call opens the library and looks the
// function up in it, once and thread-safe; later calls go straight through the pointer kept.

// Opens the library by its file name ("libpq.so.5"; dlopen, the libraries it needs with it). One
// that cannot be opened ends the process with the loader's reason, as it would have at exec.
void *taAbrirBiblioteca(const char *nombre);
// Whether this process has that library loaded already (one a dependency brought counts).
bool taBibliotecaCargada(const char *nombre);
// `simbolo` in the library `biblioteca` (opened as `nombre`) and the ones it needs, never in this
// program. Never null: a missing function ends the process.
void *taSimboloDe(void *biblioteca, const char *nombre, const char *simbolo);

// The function `simbolo` of one of the app's own modules (built beside it and found by `ruta`);
// null, logged with the loader's reason under `que` ("el módulo de teléfonos"), when the module
// or the function is missing: the caller goes on without it. Call it once (a static).
void *taFuncionDeModulo(const char *ruta, const char *simbolo, const char *que);

// Defines the C function `nombre`; `manejador` is an expression giving the library's handle
// (a function with a static inside, so the library is opened once).
#define TA_FUNCION_BAJO_DEMANDA(manejador, nombreBiblioteca, tipo, nombre, parametros, argumentos)          \
    extern "C" tipo nombre parametros                                                                      \
    {                                                                                                       \
        using Funcion = tipo(*) parametros;                                                                 \
        static const Funcion f = reinterpret_cast<Funcion>(taSimboloDe(manejador, nombreBiblioteca, #nombre)); \
        return f argumentos;                                                                                \
    }
