#include "Ayudas.h"

#include "service/CuentasServicio.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace service;

TEST(ServicioIntegrado, ArrancaApartePlegadoConCuentasYFunciones)
{
    QTemporaryDir dir;
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    QFuture<ServicioIntegrado::Arranque> f = ServicioIntegrado::iniciarAparte(o);
    f.waitForFinished();
    ServicioIntegrado::Arranque a = f.result();
    ASSERT_TRUE(a.servicio) << a.error.toStdString();
    EXPECT_GT(a.servicio->servicio().puerto(), 0);

    // Accounts verify the tokens the document API trusts.
    auto sesion = a.servicio->cuentas().cuentas().crearConCorreo("ana@example.com", "Clave-segura-123");
    ASSERT_TRUE(sesion.ok());
    bool rechazado = true;
    const Identidad id = a.servicio->servicio().verificar(QByteArray::fromStdString(sesion.valor.idToken), &rechazado);
    EXPECT_FALSE(rechazado);
    EXPECT_EQ(id.uid, sesion.valor.usuario.uid);
}

TEST(ServicioIntegrado, UnArchivoDanadoSeInformaSinArrancar)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(pruebas::danarDatos(dir.path()));
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    ServicioIntegrado::Arranque a = ServicioIntegrado::iniciarAparte(o).result();
    EXPECT_FALSE(a.servicio);
    EXPECT_TRUE(a.error.contains(QStringLiteral("está dañado"))) << a.error.toStdString();
}
