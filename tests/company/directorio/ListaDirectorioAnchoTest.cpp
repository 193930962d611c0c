// The directory's list takes the width its column gives it: at the window's default size the
// column is narrower than a row's old fixed width, and the rows then ran past the viewport, with
// a horizontal scroll bar under them and the "En línea" pill cut at the right edge. Each row is as
// wide as the viewport at any width, the first show and a column that narrows or widens included.
#include "company/ModeloMiEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/directorio/vistas/DirectorioVistaEmp.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct ListaDirectorioAncho : ::testing::Test {
    EntornoServicio e;
    QString ana;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                               Value::map({{"nombre", "Ana Sembrada"}, {"rol", "member"}, {"online", true},
                                           {"ultVez", db::Value(db::Timestamp::fromMillis(ahora))}})));
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(e.escribir("empresas/e1/usuarios/m" + std::to_string(i),
                                   Value::map({{"nombre", "Persona con un nombre largo " + std::to_string(i)}, {"rol", "member"}})));
    }
};

} // namespace

TEST_F(ListaDirectorioAncho, CadaFilaCabeEnLaListaATodoAncho)
{
    ModeloMiEmpresa modelo(*e.db);
    DetalleEmp router(modelo);
    router.resize(660, 640);
    router.show();
    modelo.iniciar("e1", ana, "Ana");
    ASSERT_TRUE(esperarQue([&] { return modelo.directorio().cuantosActivos() == 13; }));
    modelo.setSeccion(SeccionEmpresa::directorio);
    auto *dir = qobject_cast<DirectorioVistaEmp *>(router.modulo());
    ASSERT_TRUE(dir);
    QListView *lista = dir->lista();
    ASSERT_TRUE(lista);
    girar(50);

    const auto comprobar = [&](const char *cuando) {
        const int ancho = lista->viewport()->width();
        EXPECT_EQ(lista->horizontalScrollBar()->maximum(), 0) << cuando << ", list " << ancho << " px wide";
        EXPECT_FALSE(lista->horizontalScrollBar()->isVisible()) << cuando;
        for (int f = 0; f < lista->model()->rowCount(); ++f) {
            const QRect r = lista->visualRect(lista->model()->index(f, 0));
            EXPECT_EQ(r.left(), 0) << cuando << ", row " << f;
            EXPECT_EQ(r.width(), ancho) << cuando << ", row " << f;
        }
    };
    // The router's widths: 660 is what the window gives it at its default size.
    const int anchos[] = {660, 600, 1300, 720};
    bool primera = true;
    for (const int w : anchos) {
        router.resize(w, 640);
        girar(50);
        ASSERT_LT(primera ? lista->viewport()->width() : 0, 300) << "the column is narrow at the default size";
        comprobar(primera ? "first show" : std::to_string(w).c_str());
        primera = false;
    }
    capturarPng(&router, "directorio-lista-estrecha");
}
