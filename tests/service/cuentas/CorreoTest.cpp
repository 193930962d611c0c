/*
 * Checks Correo in both ways it can deliver, into a development folder and over SMTP, and the
 * cases where it refuses or fails. enviar answers an empty string on success and a short reason
 * otherwise, so the tests compare its result with text. For SMTP a small Qt server lives in the
 * test's own thread and records what it receives, while enviar runs in a second thread; the event
 * loop must be kept turning meanwhile or the server never answers.
 */
#include "service/cuentas/Correo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <future>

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
    // rfind with position 0 can match only at the very start, so this is a starts-with test;
    // leerCarpeta hands the subject back still encoded.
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

    // The header and address rows use conCarpeta, a configuration that accepts a good message, so
    // their refusal can only come from the message itself.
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

namespace {

// Just enough of an SMTP server on loopback to receive one message.
class ServidorSmtp : public QObject {
public:
    ServidorSmtp()
    {
        // Port 0 lets the system pick a free one, which puerto() then reports, so no fixed port
        // has to be free on the machine.
        m_servidor.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = m_servidor.nextPendingConnection();
            s->write("220 prueba ESMTP\r\n");
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { leer(s); });
        });
    }
    quint16 puerto() const { return m_servidor.serverPort(); }
    QByteArray dialogo, datos;
    bool rechazarRemitente = false;

private:
    // TCP may deliver half a line or several at once, so bytes gather in m_pendiente and the loop
    // takes only whole lines or whole messages, leaving the rest for the next readyRead.
    void leer(QTcpSocket *s)
    {
        m_pendiente += s->readAll();
        while (true) {
            if (m_enDatos) {
                const int fin = m_pendiente.indexOf("\r\n.\r\n");
                if (fin < 0)
                    return;
                // With "Hola\r\n.\r\nQUIT\r\n" pending, fin is 4: datos becomes "Hola", nine bytes
                // are removed, and QUIT is left to be read as a command.
                datos = m_pendiente.left(fin);
                m_pendiente.remove(0, fin + 5);
                m_enDatos = false;
                s->write("250 aceptado\r\n");
                continue;
            }
            const int fin = m_pendiente.indexOf("\r\n");
            if (fin < 0)
                return;
            const QByteArray linea = m_pendiente.left(fin);
            m_pendiente.remove(0, fin + 2);
            dialogo += linea + "\n";
            if (linea.startsWith("EHLO"))
                s->write("250-prueba\r\n250 OK\r\n");
            else if (linea.startsWith("MAIL FROM"))
                s->write(rechazarRemitente ? "550 remitente no permitido\r\n" : "250 OK\r\n");
            else if (linea.startsWith("DATA")) {
                s->write("354 adelante\r\n");
                m_enDatos = true;
            } else if (linea.startsWith("QUIT")) {
                s->write("221 adios\r\n");
                s->disconnectFromHost();
            } else
                s->write("250 OK\r\n");
        }
    }
    QTcpServer m_servidor;
    QByteArray m_pendiente;
    bool m_enDatos = false;
};

// enviar returns only once the exchange is over, and the server answers only while this thread
// processes events; calling enviar directly here would leave it waiting for a greeting that cannot
// come. The lambda may capture by reference because the future is ready before this function
// returns.
std::string enviarEsperando(const Correo &correo, const MensajeCorreo &m)
{
    auto futuro = std::async(std::launch::async, [&] { return correo.enviar(m); });
    while (futuro.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return futuro.get();
}

} // namespace

TEST(Correo, SalePorSmtpConRemitenteYDestinatario)
{
    ServidorSmtp smtp;
    ConfigCorreo cfg;
    cfg.remitente = "no-responder@tandelo.test";
    cfg.servidorSmtp = "smtp://127.0.0.1:" + std::to_string(smtp.puerto());
    cfg.esperaSegundos = 5;
    Correo correo(cfg);
    ASSERT_EQ(enviarEsperando(correo, {"ana@x.com", "Tu código de Tandelo", "Tu código es 123456."}), "");
    EXPECT_TRUE(smtp.dialogo.contains("MAIL FROM:<no-responder@tandelo.test>")) << smtp.dialogo.toStdString();
    EXPECT_TRUE(smtp.dialogo.contains("RCPT TO:<ana@x.com>")) << smtp.dialogo.toStdString();
    EXPECT_TRUE(smtp.datos.contains("To: <ana@x.com>"));
    EXPECT_TRUE(smtp.datos.contains("Tu código es 123456.")) << smtp.datos.toStdString();

    ServidorSmtp quisquilloso;
    quisquilloso.rechazarRemitente = true;
    cfg.servidorSmtp = "smtp://127.0.0.1:" + std::to_string(quisquilloso.puerto());
    EXPECT_NE(enviarEsperando(Correo(cfg), {"ana@x.com", "a", "b"}), "") << "a refused sender is no success";
}
