// Without SMTP, the app's embedded service writes its mails to <datos>/correo so that a new person
// can read a sign-up code; a service without that option refuses to send, as before. Through the
// e-mail code client, on a real embedded service.
#include "app/CodigoCorreoAPI.h"
#include "app/TaContrasenaPendiente.h"
#include "app/TaCuentasGuardadas.h"
#include "gate/PuertaMacModel.h"
#include "platform/Plataforma.h"
#include "service/ServicioIntegrado.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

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
        auto plataforma = Plataforma::conIntegrado(integrado, {}, red);
        TaContrasenaObligatoria lista(dir.filePath(QStringLiteral("c.ini")));
        TaContrasenaPendiente contrasena(lista);
        PuertaMacModel puerta;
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
