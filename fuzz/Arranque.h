#pragma once
// What every fuzz target that needs Qt sets up once, in LLVMFuzzerInitialize: the child processes
// the program starts of itself (the service's derived copies) answered as main() does, then a
// QGuiApplication on the offscreen platform, Spanish, in a settings folder of its own.
#include <QString>

namespace fuzz {

void arrancar(int *argc, char ***argv);
// A folder of this process, removed at exit.
QString carpetaPropia();

} // namespace fuzz
