#include "media/visor/TaEnlacesPdf.h"

#include "platform/base/BibliotecaBajoDemanda.h"

namespace TaEnlacesPdf {

QList<QList<TaEnlacePdf>> leer(const QString &ruta)
{
    // Poppler lives in a module opened here the first time (media/poppler/LectorEnlacesPdf.cpp):
    // most starts read no PDF's links. A module that cannot be opened leaves every PDF without
    // links, as a file poppler cannot read.
    using Lector = void (*)(const QString *, QList<QList<TaEnlacePdf>> *);
    static const auto lector = reinterpret_cast<Lector>(
        taFuncionDeModulo(TANDELO_MODULO_ENLACES_PDF, "taLeerEnlacesPdf", "el lector de enlaces de PDF"));
    QList<QList<TaEnlacePdf>> paginas;
    if (lector)
        lector(&ruta, &paginas);
    return paginas;
}

} // namespace TaEnlacesPdf
