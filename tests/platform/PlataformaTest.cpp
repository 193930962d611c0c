// The platform layer started as the app starts it: embedded service, or a standalone one by address.
#include "Ayudas.h"
#include "platform/Plataforma.h"

#include "service/ServicioIntegrado.h"
#include "service/Servicio.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QTemporaryDir>

namespace {
// Signs up, then writes the user's own privacy document through the database client.
void usar(Plataforma &p, const std::string &correo)
{
    auto alta = QCoro::waitFor(p.auth().createUser(correo, "secreta1"));
    ASSERT_TRUE(alta.ok()) << alta.error.message;
    ASSERT_TRUE(esperarQue([&] { return p.database().uid() == alta.value->uid && p.database().online(); }));
    auto w = resultado(p.database().document("privacidad/" + alta.value->uid).set(db::Value::map({{"nivel", 2}})));
    EXPECT_TRUE(w.ok()) << w.error().message();
    auto ajena = resultado(p.database().document("privacidad/otro").set(db::Value::map({{"nivel", 2}})));
    ASSERT_FALSE(ajena.ok());
    EXPECT_EQ(ajena.error().codeNumber(), 7);
}
} // namespace

TEST(Plataforma, IntegradaEnElProceso)
{
    QTemporaryDir datos, cache;
    OpcionesPlataforma op;
    op.carpetaDatosServicio = datos.path();
    op.carpetaCache = cache.filePath("firestore/Tandelo/local/main").toStdString();
    QString error;
    auto p = Plataforma::iniciar(op, &error);
    ASSERT_TRUE(p) << error.toStdString();
    EXPECT_TRUE(p->integrado());
    EXPECT_TRUE(p->database().cacheEnDisco());
    EXPECT_EQ(p->url().host(), QStringLiteral("127.0.0.1"));
    usar(*p, "ines@example.com");

    // A second embedded service on the same data folder is refused with a sentence.
    QString error2;
    EXPECT_FALSE(Plataforma::iniciar(op, &error2));
    EXPECT_FALSE(error2.isEmpty());
}

TEST(Plataforma, ServicioIndependientePorDireccion)
{
    QTemporaryDir datos;
    service::OpcionesServicio os;
    os.carpetaDatos = datos.path();
    auto servicio = service::ServicioIntegrado::iniciar(os);
    ASSERT_TRUE(servicio);
    OpcionesPlataforma op;
    op.servicio = servicio->servicio().url();
    auto p = Plataforma::iniciar(op);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->integrado());
    EXPECT_FALSE(p->database().cacheEnDisco());
    usar(*p, "juan@example.com");
}
