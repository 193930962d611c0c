// The people search model against a real embedded service, through the app's
// cloud-function client: a search typed on the invitation sheet, an invitation
// that lands, and the refresh that shows the person's new state.
#include "gate/TaBuscadorGente.h"

#include "support/EsperaEventos.h"
#include "service/funciones/Funciones.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using db::Value;

TEST(TaBuscadorGenteServicio, BuscaInvitaYVuelveABuscar)
{
    EntornoServicio s;
    // Beto exists first, with his @; then Ana, administrator of Acme, signs in.
    const QString beto = s.entrar("beto@prueba.test");
    ASSERT_FALSE(beto.isEmpty());
    const std::string b = beto.toStdString();
    ASSERT_TRUE(s.escribir("handles/beto.ruiz", Value::map({{"tipo", "usuario"}, {"uid", b}})));
    ASSERT_TRUE(s.escribir("usuariosHandles/" + b, Value::map({{"handle", "beto.ruiz"}})));
    const QString ana = s.entrar("ana@prueba.test");
    ASSERT_FALSE(ana.isEmpty());
    ASSERT_TRUE(s.escribir("empresas/e1", Value::map({{"nombre", "Acme"}})));
    ASSERT_TRUE(s.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"rol", "admin"}})));

    TaBuscadorGente modelo(TaGenteContexto::invitarEquipo, std::nullopt, TaCanal{s.auth, s.callable});
    modelo.buscar("@bet", "e1", std::nullopt, true);
    ASSERT_TRUE(esperarQue([&] { return modelo.respuesta().has_value(); }, 10000));
    EXPECT_FALSE(modelo.fallo());
    EXPECT_EQ(modelo.enviadas(), 1);
    ASSERT_EQ(modelo.respuesta()->resultados.size(), 1);
    const TaGenteEncontrada fila = modelo.respuesta()->resultados[0];
    EXPECT_EQ(fila.id(), "usuario:" + beto);
    EXPECT_EQ(fila.handle, "beto.ruiz");
    EXPECT_EQ(modelo.acciones(fila), (QStringList{"invitar", "verPerfil"}));
    EXPECT_TRUE(modelo.respuesta()->puedoInvitar);

    // The sheet's invitation (here: the service's record of it, written as the server would).
    auto invitar = [&s, b]() -> QCoro::Task<std::optional<TaFallo>> {
        if (!s.escribir(service::Funciones::rutaInvitacionArroba(b, "e1"), Value::map({{"uid", b}, {"empresaId", "e1"}})))
            co_return TaFallo::de(TaCallableError::servidor(QStringLiteral("No se pudo invitar.")));
        co_return std::nullopt;
    };
    modelo.ejecutar(fila, "invitar", QString::fromUtf8("Invitación enviada"), true, invitar);
    ASSERT_TRUE(esperarQue([&] {
        return modelo.respuesta() && !modelo.respuesta()->resultados.isEmpty()
               && modelo.respuesta()->resultados[0].estado == "invitado";
    }, 10000));
    EXPECT_EQ(modelo.enviadas(), 2);
    EXPECT_TRUE(modelo.hechos().isEmpty());
    const TaGenteEncontrada nueva = modelo.respuesta()->resultados[0];
    EXPECT_EQ(modelo.etiqueta(nueva), QString::fromUtf8("Invitación enviada"));
    EXPECT_EQ(modelo.acciones(nueva), QStringList{"verPerfil"});

    // A company she is not in: the server refuses and the sheet shows it.
    modelo.buscar("beto", "e9", std::nullopt, false);
    ASSERT_TRUE(esperarQue([&] { return modelo.fallo(); }, 10000));
    EXPECT_FALSE(modelo.respuesta());
}
