#include "service/Correo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using service::ConfigCorreo;
using service::Correo;
using service::MensajeCorreo;

TEST(Correo, LaCarpetaDeDesarrolloRecibeLosMensajes)
{
    QTemporaryDir d;
    ConfigCorreo cfg;
    cfg.carpetaDesarrollo = d.path().toStdString();
    Correo correo(cfg);
    EXPECT_TRUE(correo.configurado());
    EXPECT_EQ(correo.enviar({"ana@x.com", "Código", "Tu código es 123456.\nAdiós."}), "");
    EXPECT_EQ(correo.enviar({"bea@x.com", "Otro", "segundo"}), "");
    auto mensajes = Correo::leerCarpeta(cfg.carpetaDesarrollo);
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(mensajes[0].para, "ana@x.com");
    EXPECT_NE(mensajes[0].texto.find("Tu código es 123456.\r\nAdiós."), std::string::npos) << mensajes[0].texto;
    EXPECT_EQ(mensajes[0].asunto.rfind("=?UTF-8?B?", 0), 0u) << "non-ASCII subjects are encoded";
    EXPECT_EQ(mensajes[1].para, "bea@x.com");
}

TEST(Correo, RechazosAntesDeEnviar)
{
    QTemporaryDir d;
    ConfigCorreo conCarpeta;
    conCarpeta.carpetaDesarrollo = d.path().toStdString();
    ConfigCorreo sinRemitente;
    ConfigCorreo smtpCaido;
    smtpCaido.remitente = "no-responder@tandelo.test";
    smtpCaido.servidorSmtp = "smtp://127.0.0.1:1"; // nothing listens there
    smtpCaido.esperaSegundos = 5;

    const struct { const char *caso; ConfigCorreo cfg; MensajeCorreo m; const char *motivo; } casos[] = {
        {"sin remitente", sinRemitente, {"ana@x.com", "a", "b"}, "sin_remitente"},
        {"cabecera inyectada en el destinatario", conCarpeta, {"ana@x.com\r\nBcc: todos@x.com", "a", "b"}, "correo"},
        {"cabecera inyectada en el asunto", conCarpeta, {"ana@x.com", "hola\r\nBcc: x@x.com", "b"}, "correo"},
        {"destinatario sin arroba", conCarpeta, {"ana", "a", "b"}, "correo"},
        {"servidor SMTP que no contesta", smtpCaido, {"ana@x.com", "a", "b"}, "proveedor"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Correo(c.cfg).enviar(c.m), c.motivo) << c.caso;
    EXPECT_TRUE(Correo::leerCarpeta(conCarpeta.carpetaDesarrollo).empty()) << "nothing refused was written";
    EXPECT_FALSE(Correo(sinRemitente).configurado());
}
