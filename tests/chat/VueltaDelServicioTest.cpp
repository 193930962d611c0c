// The band over a column goes soon after a standalone service answers again, however long it was
// gone: the channel keeps trying every second or so while the window is on screen, and only backs
// off further while it is not.
#include "kit/BandaSinConexion.h"
#include "model/sesion/EstadoConexion.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteWebSocket.h"
#include "service/Servicio.h"
#include "support/EsperaEventos.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A service in a temporary folder, stopped and started again on the same port.
struct ServicioIntermitente {
    QTemporaryDir dir;
    quint16 puerto = 0;
    std::unique_ptr<service::Servicio> s;

    ServicioIntermitente()
    {
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost, 0);
        puerto = libre.serverPort();
    }
    bool arrancar()
    {
        service::OpcionesServicio o;
        o.carpetaDatos = dir.path();
        o.puerto = puerto;
        s = std::make_unique<service::Servicio>(o);
        if (!s->iniciar())
            return false;
        s->ponerVerificador([](const QByteArray &token) -> std::optional<service::Identidad> {
            if (token.startsWith("uid:"))
                return service::Identidad::usuario(token.mid(4).toStdString());
            return std::nullopt;
        });
        return true;
    }
    void parar() { s.reset(); }
};

} // namespace

TEST(VueltaDelServicio, LaBandaSeVaPocoDespuesDeQueElServicioResponda)
{
    ServicioIntermitente srv;
    ASSERT_TRUE(srv.arrancar());
    db::Database base(std::make_unique<db::TransporteWebSocket>(
                          QUrl(QStringLiteral("ws://127.0.0.1:%1/canal").arg(srv.puerto))),
                      db::DatabaseSettings{});
    base.setUser("ana", "uid:ana");
    ASSERT_TRUE(esperarQue([&] { return base.online(); }));
    EstadoConexion estado(base, 50);
    QWidget ventana;
    auto *banda = new BandaSinConexion(QStringLiteral("Sin conexión con el servicio."), &ventana);
    banda->seguir(&estado);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    EXPECT_FALSE(banda->isVisible());

    // Gone long enough for a doubling wait to pass several seconds.
    srv.parar();
    ASSERT_TRUE(esperarQue([&] { return banda->isVisible(); }));
    girar(8000);
    EXPECT_TRUE(banda->isVisible());

    ASSERT_TRUE(srv.arrancar());
    QElapsedTimer reloj;
    reloj.start();
    ASSERT_TRUE(esperarQue([&] { return !banda->isVisible(); }, 20000));
    EXPECT_LT(reloj.elapsed(), 3000) << "the band stayed " << reloj.elapsed() << " ms after the service was back";
}
