// The clients against a service with a per-launch key, as the app's embedded one: each sends it,
// and without it the service does not answer.
#include "support/ServicioDePrueba.h"

#include "platform/auth/Auth.h"
#include "platform/cliente/TransporteWebSocket.h"
#include "platform/functions/Callable.h"
#include "platform/storage/Storage.h"
#include "service/Servicio.h"

#include <gtest/gtest.h>

#include <QCoroTask>

TEST(ClaveServicio, CadaClienteLaLlevaYSinEllaNoHayServicio)
{
    ServicioEnCarpeta srv(service::claveNueva());
    const QByteArray clave = srv.servicio().opciones().clave;
    ASSERT_FALSE(clave.isEmpty());

    for (const bool conClave : {false, true}) {
        const char *nombre = conClave ? "con clave" : "sin clave";
        auth::Auth a(srv.url());
        storage::Storage st(srv.url(), &a);
        functions::Callable c(srv.url());
        auto transporte = std::make_unique<db::TransporteWebSocket>(db::TransporteWebSocket::canalDe(srv.url()));
        db::TransporteWebSocket *canal = transporte.get();
        if (conClave) {
            a.fijarClave(clave);
            st.fijarClave(clave);
            c.fijarClave(clave);
            canal->fijarClave(clave);
        }
        db::Database base(std::move(transporte));
        QObject::connect(&a, &auth::Auth::idTokenChanged, &base,
                         [&](const QString &uid, const QString &t) { base.setUser(uid.toStdString(), t.toStdString()); });

        auto alta = QCoro::waitFor(a.createUser(std::string("clave-") + (conClave ? "si" : "no") + "@example.com", "secreta1"));
        ASSERT_EQ(alta.ok(), conClave) << nombre << ": " << alta.error.message;
        const auto llamada = QCoro::waitFor(c.post(QStringLiteral("noExiste"), "{}", std::chrono::seconds(10)));
        EXPECT_EQ(llamada.estado, conClave ? 404 : 403) << nombre;
        // A file of one's own that is not there: 404 with the key; 403 without it, before anything is looked at.
        const std::string propio = "usuarios/" + (conClave ? alta.value->uid : std::string("u")) + "/x.txt";
        const auto meta = QCoro::waitFor(st.metadata(propio));
        EXPECT_EQ(meta.error.httpStatus, conClave ? 404 : 403) << nombre;

        if (!conClave) {
            // The channel's upgrade is refused: the transport never connects.
            EXPECT_FALSE(esperarQue([&] { return canal->conectado(); }, 1500)) << nombre;
            continue;
        }
        ASSERT_TRUE(esperarQue([&] { return canal->conectado(); })) << nombre;
        const std::string uid = alta.value->uid;
        ASSERT_TRUE(esperarQue([&] { return base.uid() == uid; }));
        auto escrito = resultado(base.document("privacidad/" + uid).set(db::Value::map({{"nivel", 1}})));
        EXPECT_TRUE(escrito.ok()) << escrito.error().message();
    }
}
