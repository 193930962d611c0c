// Poppler is in a module opened at the first PDF whose links are read (TaEnlacesPdf::leer), not in
// the process from its start. The links read through it are tested in TaVistaPdfTest. It runs in a
// process of its own (support/ProcesoPropio.h).
#include "media/visor/TaEnlacesPdf.h"
#include "platform/base/BibliotecaBajoDemanda.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(ModuloEnlacesPdf, PopplerLlegaConElPrimerPdfLeido)
{
    if (corridaEnOtroProceso())
        return;
    EXPECT_FALSE(taBibliotecaCargada("libpoppler-qt6.so.3")) << "loaded before any PDF was read";
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("no-es-un.pdf"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es un PDF");
    f.close();
    // A file poppler cannot read has no links, read through the module all the same.
    EXPECT_TRUE(TaEnlacesPdf::leer(ruta).isEmpty());
    EXPECT_TRUE(taBibliotecaCargada("libpoppler-qt6.so.3"));
    EXPECT_TRUE(TaEnlacesPdf::leer(dir.filePath(QStringLiteral("no-existe.pdf"))).isEmpty());
}
