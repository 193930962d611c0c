#include "media/TaMediosQt.h"

#include <QLibrary>

// Defined by the module's code; a program that links it (the media tests) has it already.
extern "C" TaMediosQt *taMediosQt() __attribute__((weak));

TaMediosQt &TaMediosQt::compartido()
{
    static TaMediosQt *const medios = [] {
        if (taMediosQt)
            return taMediosQt();
        static QLibrary modulo(QStringLiteral(TANDELO_MODULO_MEDIOS_QT));
        using Fabrica = TaMediosQt *(*)();
        const auto f = reinterpret_cast<Fabrica>(modulo.resolve("taMediosQt"));
        if (!f)
            qFatal("tandelo: no se pudo abrir el módulo de audio, video y PDF: %s", qPrintable(modulo.errorString()));
        return f();
    }();
    return *medios;
}
