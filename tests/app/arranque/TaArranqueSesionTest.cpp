// The session's seams filled at start-up, with the real clients of an embedded service.
#include "app/arranque/TaArranqueSesion.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "support/ServicioDePrueba.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/chats/TaMarcasLectura.h"
#include "model/sesion/WorkspaceModel.h"
#include "permissions/TaNumeroRojo.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

namespace {

// The standard paths in Qt's test folders for one test, and back after: left on, every later test
// of the process read and wrote the saved accounts and the caches there, not in its own folders.
struct RutasDePrueba {
    RutasDePrueba() { QStandardPaths::setTestModeEnabled(true); }
    ~RutasDePrueba() { QStandardPaths::setTestModeEnabled(false); }
};

} // namespace

TEST(TaArranqueSesion, LlenaLasCosturasDelModelo)
{
    RutasDePrueba rutas;
    EntornoServicio e;
    {
        TaArranqueSesion arranque(*e.auth, *e.callable);
        EXPECT_EQ(TaCuentasLocales::instalada(), &TaCuentasGuardadas::compartida());
        EXPECT_EQ(TaMarcasLectura::instalada(), &TaNumeroRojo::compartida());

        const QString ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        // The shared identity model now reads through the real functions.
        const auto datos = QCoro::waitFor(TaIdentidadModelo::compartido().cargar());
        ASSERT_TRUE(datos.has_value());
        EXPECT_EQ(datos->correo, QStringLiteral("ana@ejemplo.com"));

        // And the companies load through the real "crearEspacioPersonal".
        WorkspaceModel espacios(*e.db, arranque.llamadaNube());
        QCoro::waitFor(espacios.cargar(ana));
        ASSERT_EQ(espacios.empresas().size(), 1);
        EXPECT_EQ(espacios.activo()->id, "personal_" + ana);
        TaIdentidadModelo::compartido().olvidar();
    }
    EXPECT_EQ(TaCuentasLocales::instalada(), nullptr);
    EXPECT_EQ(TaMarcasLectura::instalada(), nullptr);
}
