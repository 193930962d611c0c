// The company's chips (its @, its members, its founding year) in the summary's band and the
// information card at the width the detail column has in a 900-point window: each reads whole,
// the ones that do not fit beside the others on a line of their own.
#include "EntornoEmpresa.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/FichaModuloEmp.h"
#include "company/resumen/vistas/ResumenModuloEmp.h"
#include "platform/db/Timestamp.h"
#include "support/EsperaEventos.h"
#include "theme/controles/TaPastilla.h"

namespace {

// The sidebar's and the list's first widths, and the splitter's two 1-point handles.
constexpr int kDetalleA900 = 900 - 216 - 320 - 2;
constexpr int kDetalleInicial = 1180 - 216 - 320 - 2;

QStringList chipsCortados(QWidget *raiz)
{
    QStringList r;
    for (TaPastilla *p : raiz->findChildren<TaPastilla *>())
        if (p->isVisibleTo(raiz) && p->width() < p->sizeHint().width())
            r << QStringLiteral("«%1» %2 < %3").arg(p->texto()).arg(p->width()).arg(p->sizeHint().width());
    return r;
}

bool hayChip(QWidget *raiz, const QString &texto)
{
    for (TaPastilla *p : raiz->findChildren<TaPastilla *>())
        if (p->isVisibleTo(raiz) && p->texto() == texto)
            return true;
    return false;
}

} // namespace

TEST_F(EntornoEmpresa, LosChipsDeLaEmpresaSeLeenEnterosA900)
{
    // A handle of 30 characters, the longest one may take.
    ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", "Panadería del Norte"},
                                                         {"handle", "panaderia.reposteria.del.norte"},
                                                         {"industria", "Panadería"},
                                                         {"fundada", db::Value(db::Timestamp::fromMillis(1'552'219'200'000))},
                                                         {"codigoInvitacion", "NOR123"}})));
    ModeloMiEmpresa modelo(*dbBeto);
    modelo.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return !modelo.empresa().cargando() && modelo.directorio().cuantosActivos() == 2; }));
    const QString arroba = QStringLiteral("@panaderia.reposteria.del.norte");
    ResumenModuloEmp resumen(modelo);
    FichaModuloEmp ficha(modelo);
    for (QWidget *w : {static_cast<QWidget *>(&resumen), static_cast<QWidget *>(&ficha)}) {
        w->resize(kDetalleA900, 780);
        w->show();
    }
    ASSERT_TRUE(esperarQue([&] { return hayChip(&resumen, arroba) && hayChip(&ficha, arroba); }));
    girar(30);
    EXPECT_EQ(chipsCortados(&resumen).join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_EQ(chipsCortados(&ficha).join(QStringLiteral(", ")).toStdString(), "");
    capturarClaroYOscuro(&resumen, QStringLiteral("empresa-resumen-900"));
    capturarClaroYOscuro(&ficha, QStringLiteral("empresa-ficha-900"));
    // At the window's first size they stand in one line.
    for (QWidget *w : {static_cast<QWidget *>(&resumen), static_cast<QWidget *>(&ficha)})
        w->resize(kDetalleInicial, 780);
    girar(30);
    EXPECT_EQ(chipsCortados(&resumen).join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_EQ(chipsCortados(&ficha).join(QStringLiteral(", ")).toStdString(), "");
    capturarPng(&resumen, QStringLiteral("empresa-resumen-1180"));
    capturarPng(&ficha, QStringLiteral("empresa-ficha-1180"));
}
