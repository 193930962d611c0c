// The clients made as the app makes them: on an embedded service that is already running, or on a
// standalone one by address.
#include "support/ServicioDePrueba.h"
#include "platform/Plataforma.h"

#include "service/ServicioIntegrado.h"
#include "service/Servicio.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QNetworkAccessManager>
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
    service::OpcionesServicio os;
    os.carpetaDatos = datos.path();
    QString error;
    std::shared_ptr<service::ServicioIntegrado> servicio = service::ServicioIntegrado::iniciar(os, &error);
    ASSERT_TRUE(servicio) << error.toStdString();
    service::ServicioIntegrado *enMarcha = servicio.get();
    std::shared_ptr<EnlaceIntegrado> enlace = EnlaceIntegrado::de(std::move(servicio));
    EnlaceIntegrado *enlazado = enlace.get();
    QNetworkAccessManager red;
    auto p = Plataforma::conIntegrado(std::move(enlace), cache.filePath("firestore/Tandelo/local/main").toStdString(), red);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->integrado());
    EXPECT_EQ(p->enProceso(), enlazado);
    EXPECT_EQ(enlazado->integrado(), enMarcha);
    EXPECT_TRUE(p->database().cacheEnDisco());
    EXPECT_EQ(p->url(), enMarcha->servicio().url());
    EXPECT_EQ(p->url().host(), QStringLiteral("127.0.0.1"));
    usar(*p, "ines@example.com");

    // The clients keep the service running: a second one on the same data folder is refused with
    // a sentence, until they go.
    QString error2;
    EXPECT_FALSE(service::ServicioIntegrado::iniciar(os, &error2));
    EXPECT_FALSE(error2.isEmpty());
    p.reset();
    QString error3;
    EXPECT_TRUE(service::ServicioIntegrado::iniciar(os, &error3)) << error3.toStdString();
}

TEST(Plataforma, ServicioIndependientePorDireccion)
{
    ServicioEnCarpeta servicio;
    QNetworkAccessManager red;
    auto p = Plataforma::conDireccion(servicio.url(), {}, red);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->integrado());
    EXPECT_EQ(p->enProceso(), nullptr);
    EXPECT_FALSE(p->database().cacheEnDisco());
    usar(*p, "juan@example.com");
}

// The service refuses the token the database client has (as one that expired while offline):
// the client asks the authentication client for a fresh one, and the write waiting meanwhile
// lands with it.
TEST(Plataforma, UnTokenRechazadoSeRenuevaYLaEscrituraLlega)
{
    EntornoServicio e;
    const QString uid = e.entrar("ana@example.com");
    ASSERT_FALSE(uid.isEmpty());
    ASSERT_TRUE(esperarQue([&] { return e.db->online(); }));
    e.db->setUser(uid.toStdString(), "caducado");
    auto w = e.db->document("privacidad/" + uid.toStdString()).set(db::Value::map({{"nivel", 1}}));
    const db::Status st = resultado(w, 15000);
    ASSERT_TRUE(st.ok()) << st.error().message();
    EXPECT_TRUE(e.db->online());
    EXPECT_FALSE(e.db->esperandoToken());
    auto d = e.leer("privacidad/" + uid.toStdString());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get("nivel")->integerValue(), 1);
}

// Another device changed the password: this one's sessions are revoked, so its token is refused
// and cannot be refreshed. The write waits, untouched, for the person to sign in again.
TEST(Plataforma, UnaSesionRevocadaEnOtroEquipoEsperaAQueSeEntreDeNuevo)
{
    EntornoServicio e;
    const QString uid = e.entrar("bea@example.com");
    ASSERT_FALSE(uid.isEmpty());
    auto otro = Plataforma::conIntegrado(EnlaceIntegrado::de(e.integrado), {}, e.red);
    ASSERT_TRUE(QCoro::waitFor(otro->auth().signIn("bea@example.com", "secreta-123")).ok());
    auto cambio = QCoro::waitFor(otro->auth().updatePassword("nueva-456"));
    ASSERT_TRUE(cambio.ok()) << cambio.error.message;

    // What a reconnect does: present the token this client still holds.
    auto token = QCoro::waitFor(e.auth->getIDToken(false));
    ASSERT_TRUE(token.ok());
    e.db->setUser(uid.toStdString(), *token.value);
    const std::string ruta = "privacidad/" + uid.toStdString();
    auto w = e.db->document(ruta).set(db::Value::map({{"nivel", 3}}));
    ASSERT_TRUE(esperarQue([&] { return !e.auth->currentUser() || w.isReady(); }, 15000));
    girar(300);
    ASSERT_FALSE(w.isReady()) << "refused: " << w.result().error().codeNumber();
    EXPECT_FALSE(e.auth->currentUser()) << "signed out";
    EXPECT_EQ(e.db->pendingWriteCount(), 1u);
    EXPECT_FALSE(e.leer(ruta));

    ASSERT_TRUE(QCoro::waitFor(e.auth->signIn("bea@example.com", "nueva-456")).ok());
    const db::Status st = resultado(w, 15000);
    ASSERT_TRUE(st.ok()) << st.error().message();
    auto d = e.leer(ruta);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get("nivel")->integerValue(), 3);
}
