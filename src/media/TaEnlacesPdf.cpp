#include "media/TaEnlacesPdf.h"

#include "platform/base/Registro.h"

#include <QLibrary>

namespace TaEnlacesPdf {

QList<QList<TaEnlacePdf>> leer(const QString &ruta)
{
    // Poppler lives in a module opened here the first time (media/poppler/LectorEnlacesPdf.cpp):
    // most starts read no PDF's links. A module that cannot be opened leaves every PDF without
    // links, as a file poppler cannot read.
    using Lector = void (*)(const QString *, QList<QList<TaEnlacePdf>> *);
    static const Lector lector = [] {
        static QLibrary modulo(QStringLiteral(TANDELO_MODULO_ENLACES_PDF));
        const auto f = reinterpret_cast<Lector>(modulo.resolve("taLeerEnlacesPdf"));
        if (!f)
            qCWarning(lcMedia) << "no se pudo abrir el lector de enlaces de PDF:" << modulo.errorString();
        return f;
    }();
    QList<QList<TaEnlacePdf>> paginas;
    if (lector)
        lector(&ruta, &paginas);
    return paginas;
}

} // namespace TaEnlacesPdf
