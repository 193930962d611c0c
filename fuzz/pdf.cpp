// A PDF another member attached, as the viewer reads it in its own process: its links (poppler,
// on a worker thread once the document has been tried apart) and the link under a point. The
// document's pages are loaded and drawn first in a bounded child process, so they are not here.
#include "Arranque.h"

#include "media/visor/TaEnlacesPdf.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::arrancar(argc, argv);
    // Poppler's part is a module the app opens at the first PDF it reads: opened here, before the
    // fuzzing starts, its code's counters are among those the fuzzer follows.
    (void)TaEnlacesPdf::leer(fuzz::carpetaPropia() + QStringLiteral("/ninguno.pdf"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    if (n > 65536)
        return 0;
    const QString ruta = fuzz::carpetaPropia() + QStringLiteral("/documento.pdf");
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(reinterpret_cast<const char *>(datos), qint64(n)) != qint64(n))
        return 0;
    f.close();
    const auto paginas = TaEnlacesPdf::leer(ruta);
    for (const auto &enlaces : paginas)
        for (const QPointF p : {QPointF(0.5, 0.5), QPointF(0, 0), QPointF(1, 1)})
            (void)TaEnlacesPdf::enlaceEn(enlaces, p);
    return 0;
}
