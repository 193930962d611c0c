// Quitting says goodbye: once the event loop has ended, the signed-in member's presence is
// offline on the service before the window and the client go, so his colleagues do not see him
// "En línea" after he left.
#include "app/TandeloApp.h"
#include "model/personas/PresenciaPropia.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

using db::Value;

namespace {

bool enLinea(EntornoServicio &e, const std::string &ruta)
{
    const std::optional<db::Document> d = e.leer(ruta);
    const db::Value *v = d ? d->fields().get("online") : nullptr;
    return v && v->isBoolean() && v->boolValue();
}

} // namespace

TEST(DespedidaAlSalir, LaPresenciaQuedaFueraDeLineaAntesDeQueSeVayaElCliente)
{
    EntornoServicio e;
    OtraSesion otra{e.integrado};
    const QString ana = e.entrar("ana@ejemplo.test");
    const QString beto = otra.entrar("beto@ejemplo.test");
    ASSERT_FALSE(ana.isEmpty());
    ASSERT_FALSE(beto.isEmpty());
    const std::string ruta = "empresas/e1/usuarios/" + beto.toStdString();
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana Ruiz"}, {"rol", "admin"}})));
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}})));

    auto presencia = std::make_unique<PresenciaPropia>(*otra.db);
    presencia->start(QStringLiteral("e1"), beto);
    ASSERT_TRUE(esperarQue([&] { return enLinea(e, ruta); }));

    // The quit: the loop has ended (nothing turns it from here), the goodbye, then the session
    // goes with its client as the window's end takes them.
    TandeloApp::despedirseAlSalir();
    EXPECT_FALSE(enLinea(e, ruta));
    presencia.reset();
}

TEST(DespedidaAlSalir, SinNadieDentroNoEspera)
{
    QElapsedTimer reloj;
    reloj.start();
    TandeloApp::despedirseAlSalir(std::chrono::seconds(3));
    EXPECT_LT(reloj.elapsed(), 500);
}
