// Without SMTP, the app's embedded service writes its mails to <datos>/correo so that a new person
// can read a sign-up code; a service without that option refuses to send, as before. Through the
// e-mail code client, on a real embedded service.
#include "app/acceso/CodigoCorreoAPI.h"
#include "EntornoXdg.h"
#include "app/acceso/PendienteAgregarCorreo.h"
#include "app/acceso/TaContrasenaPendiente.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "app/integrado/EnlaceIntegrado.h"
#include "gate/PuertaModel.h"
#include "model/sesion/TaCuentasLocales.h"
#include "platform/Plataforma.h"
#include "service/CuentasServicio.h"
#include "service/ServicioIntegrado.h"
#include "support/CorreoDePrueba.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The saved accounts as the app installs them, recording who it was told to remember; like the
// real one it suspends before it stores (it loads its list first).
class CuentasQueRecuerdan final : public TaCuentasLocales {
public:
    QCoro::Task<> recordar(TaUsuarioSesion usuario) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        recordados.push_back(usuario);
    }
    void apuntarNombre(const QString &, const QString &) override {}
    QCoro::Task<> cerrarSesion(bool) override { co_return; }
    void anotarContrasenaObligatoria(const QString &) override {}
    std::vector<TaUsuarioSesion> recordados;
};

struct Instalada {
    explicit Instalada(TaCuentasLocales *c) { TaCuentasLocales::instalar(c); }
    ~Instalada() { TaCuentasLocales::instalar(nullptr); }
};

} // namespace

TEST(CorreoEnCarpeta, SoloConLaOpcionYSinSmtp)
{
    for (const char *v : {"TANDELO_CORREO_REMITENTE", "TANDELO_CORREO_SMTP", "TANDELO_CORREO_CARPETA"})
        qunsetenv(v);
    for (const bool enCarpeta : {false, true}) {
        QTemporaryDir dir;
        service::OpcionesServicio o;
        o.carpetaDatos = dir.path();
        o.clave = service::claveNueva();
        o.correoEnCarpetaSinSmtp = enCarpeta;
        QString error;
        std::shared_ptr<service::ServicioIntegrado> integrado = service::ServicioIntegrado::iniciar(o, &error);
        ASSERT_TRUE(integrado) << error.toStdString();
        QNetworkAccessManager red;
        auto plataforma = Plataforma::conIntegrado(EnlaceIntegrado::de(integrado), {}, red);
        TaContrasenaObligatoria lista(dir.filePath(QStringLiteral("c.ini")));
        TaContrasenaPendiente contrasena(lista);
        PuertaModel puerta;
        const CodigoCorreoServicios s{{&plataforma->auth(), &plataforma->callable()}, &contrasena, &puerta};

        const std::optional<QString> r = QCoro::waitFor(CodigoCorreoAPI::pedir(s, QStringLiteral("ana@x.com"), true));
        const QStringList correos = QDir(dir.filePath(QStringLiteral("correo"))).entryList({QStringLiteral("*.eml")});
        if (enCarpeta) {
            EXPECT_EQ(r, std::nullopt);
            EXPECT_EQ(correos.size(), 1);
        } else {
            EXPECT_EQ(r, QStringLiteral("No pudimos enviar el correo. Inténtalo más tarde."));
            EXPECT_TRUE(correos.isEmpty());
        }
        // A code never sent cannot be checked; the answer is the service's reason, in Spanish.
        const std::optional<QString> v =
            QCoro::waitFor(CodigoCorreoAPI::verificar(s, QStringLiteral("nadie@x.com"), QStringLiteral("123456"), false));
        EXPECT_TRUE(v.has_value());
        EXPECT_FALSE(plataforma->auth().currentUser());
        EXPECT_EQ(QCoro::waitFor(CodigoCorreoAPI::tieneCuenta(s, QStringLiteral("ana@x.com"))), QStringLiteral("nuevo"));
    }
}

namespace {
class LigarCorreo : public EntornoXdg {};
} // namespace

// Linking an address to an account that has none, with the code mailed to the service's folder:
// the account gets the address and its reminder to add one is gone; another account's stays.
TEST_F(LigarCorreo, LigarQuitaElRecordatorioDeAgregarCorreo)
{
    for (const char *v : {"TANDELO_CORREO_REMITENTE", "TANDELO_CORREO_SMTP", "TANDELO_CORREO_CARPETA"})
        qunsetenv(v);
    service::OpcionesServicio o;
    o.carpetaDatos = ruta(QStringLiteral("servicio"));
    o.clave = service::claveNueva();
    o.correoEnCarpetaSinSmtp = true;
    QString error;
    std::shared_ptr<service::ServicioIntegrado> integrado = service::ServicioIntegrado::iniciar(o, &error);
    ASSERT_TRUE(integrado) << error.toStdString();
    // An account without an address, as a provider that did not vouch for one leaves it.
    auto e = integrado->cuentas().cuentas().entrarConIdentidadExterna(
        {"microsoft.com", "s-1", "lia@x.com", false, "Lía", ""});
    ASSERT_TRUE(e.ok());
    ASSERT_TRUE(e.valor.sesion.usuario.correo.empty());
    const QString uid = QString::fromStdString(e.valor.sesion.usuario.uid);

    QNetworkAccessManager red;
    auto plataforma = Plataforma::conIntegrado(EnlaceIntegrado::de(integrado), {}, red);
    auto dentro = QCoro::waitFor(plataforma->auth().signInWithCustomToken(
        integrado->cuentas().cuentas().crearTokenPersonalizado(uid.toStdString())));
    ASSERT_TRUE(dentro.ok()) << dentro.error.message;
    PendienteAgregarCorreo::poner(uid);
    PendienteAgregarCorreo::poner(QStringLiteral("otra-cuenta"));
    ASSERT_TRUE(PendienteAgregarCorreo::pendiente(uid));

    TaContrasenaObligatoria lista(ruta(QStringLiteral("c.ini")));
    TaContrasenaPendiente contrasena(lista);
    PuertaModel puerta;
    const CodigoCorreoServicios s{{&plataforma->auth(), &plataforma->callable()}, &contrasena, &puerta};
    ASSERT_EQ(QCoro::waitFor(CodigoCorreoAPI::pedirVincular(s, QStringLiteral("lia@x.com"))), std::nullopt);
    const std::string codigo = ultimoCodigoEnCarpeta(ruta(QStringLiteral("servicio/correo")).toStdString(), "lia@x.com");
    ASSERT_FALSE(codigo.empty());

    // A wrong code links nothing and keeps the reminder.
    const std::string otro = codigo == "000000" ? "111111" : "000000";
    EXPECT_NE(QCoro::waitFor(CodigoCorreoAPI::vincular(s, QStringLiteral("lia@x.com"), QString::fromStdString(otro))),
              std::nullopt);
    EXPECT_TRUE(PendienteAgregarCorreo::pendiente(uid));

    // The saved account is told of the address (this once freed the user's texts twice, and the
    // app died in its next allocation).
    CuentasQueRecuerdan cuentas;
    Instalada instalada(&cuentas);
    EXPECT_EQ(QCoro::waitFor(CodigoCorreoAPI::vincular(s, QStringLiteral("lia@x.com"), QString::fromStdString(codigo))),
              std::nullopt);
    ASSERT_EQ(cuentas.recordados.size(), 1u);
    EXPECT_EQ(cuentas.recordados.front().uid, uid);
    EXPECT_EQ(cuentas.recordados.front().correo, QStringLiteral("lia@x.com"));
    EXPECT_EQ(plataforma->auth().currentUser()->email, "lia@x.com");
    EXPECT_FALSE(PendienteAgregarCorreo::pendiente(uid));
    EXPECT_FALSE(QSettings().contains(PendienteAgregarCorreo::clave(uid)));
    EXPECT_TRUE(PendienteAgregarCorreo::pendiente(QStringLiteral("otra-cuenta")));
    PendienteAgregarCorreo::quitar(QString());   // an empty uid does nothing
    EXPECT_TRUE(PendienteAgregarCorreo::pendiente(QStringLiteral("otra-cuenta")));
}
