#pragma once
// The derived copies are made in a child process: this same executable started again with a
// hidden first argument (CopiasDerivadas.h, copiasAparte). Every main that may run the service
// (the app, `tandelo-servicio`, the test programs) hands its arguments here before anything
// else. The hook is weak, so a program without the service links too and always gets -1.
extern "C" int tandelo_proceso_copias(int argc, char **argv) __attribute__((weak));

// The child's exit status when `argv` asks for the child's work (done by then), else -1.
inline int atenderProcesoDeCopias(int argc, char **argv)
{
    return tandelo_proceso_copias ? tandelo_proceso_copias(argc, argv) : -1;
}
