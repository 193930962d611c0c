// The accounts saved on this device and the must-set-a-password list, in a
// settings file of the test's own, with real accounts of an embedded service.
#include "app/TaCuentasGuardadas.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

TEST(TaCuentasGuardadas, RecuerdaNombraYOlvida)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("ajustes.ini");
    EntornoServicio e;
    TaContrasenaObligatoria contrasenas(archivo);
    TaCuentasGuardadas cuentas(archivo);
    cuentas.fijarAuth(e.auth);
    cuentas.fijarContrasenas(&contrasenas);

    QCoro::waitFor(cuentas.recordar({"u1", "  Ana   López ", "ana@x.com"}));
    QCoro::waitFor(cuentas.recordar({"u2", "usuario", "bea@x.com"}));   // a placeholder name is not kept
    QCoro::waitFor(cuentas.recordar({"", "Nadie", ""}));                 // no uid: nothing
    QList<TaCuentaGuardada> lista = cuentas.cuentas();
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0], (TaCuentaGuardada{"u2", "", "bea@x.com"}));   // latest first
    EXPECT_EQ(lista[1], (TaCuentaGuardada{"u1", "Ana López", "ana@x.com"}));

    // Names: only for a saved account and a name that can be shown.
    cuentas.apuntarNombre("u2", "Bea Ruiz");
    cuentas.apuntarNombre("u1", "ana@x.com");
    cuentas.apuntarNombre("u9", "Otra");
    lista = cuentas.cuentas();
    EXPECT_EQ(lista[0].nombre, QStringLiteral("Bea Ruiz"));
    EXPECT_EQ(lista[1].nombre, QStringLiteral("Ana López"));
    // Recording again refreshes the account and keeps the name saved here.
    QCoro::waitFor(cuentas.recordar({"u1", "", "ana@x.com"}));
    EXPECT_EQ(cuentas.cuentas()[0], (TaCuentaGuardada{"u1", "Ana López", "ana@x.com"}));

    cuentas.anotarContrasenaObligatoria("u1");
    EXPECT_TRUE(contrasenas.contiene("u1"));
    EXPECT_FALSE(contrasenas.contiene("u2"));

    // Signing out while nobody is signed in forgets nothing.
    QCoro::waitFor(cuentas.cerrarSesion(true));
    EXPECT_EQ(cuentas.cuentas().size(), 2);
    EXPECT_FALSE(cuentas.vaciarCacheAlArrancar());

    const QString uid = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(uid.isEmpty());
    QCoro::waitFor(cuentas.recordar({uid, "Ana", "ana@ejemplo.com"}));
    ASSERT_EQ(cuentas.cuentas().size(), 3);
    QCoro::waitFor(cuentas.cerrarSesion(true));
    EXPECT_FALSE(e.auth->currentUser().has_value());
    EXPECT_EQ(cuentas.cuentas().size(), 2);
    EXPECT_TRUE(cuentas.vaciarCacheAlArrancar());
    cuentas.cacheVaciada();
    EXPECT_FALSE(cuentas.vaciarCacheAlArrancar());
}
