// The layout cache under a change of the conversation's receipts alone (a read mark, a presence,
// the connection): the rows whose receipt it changes are laid out and measured again, the others
// keep their layouts and kept sizes, and what is kept is what a fresh layout gives.
#include "BurbujasDePrueba.h"
#include "chat/burbuja/TaDisenoBurbuja.h"

#include <gtest/gtest.h>

namespace {

constexpr double kAncho = 600;

const QDateTime kEnviado = QDateTime(QDate(2026, 12, 17), QTime(10, 42));   // mensajeDePrueba's time

TaContextoBurbuja conRecibos(TaRecibosConv recibos)
{
    TaContextoBurbuja c;
    c.recibos = std::move(recibos);
    return c;
}

} // namespace

TEST(BurbujaCacheRecibos, SoloSeRehacenLasFilasCuyoReciboCambia)
{
    const QStringList otros{QStringLiteral("marta"), QStringLiteral("luis")};
    const TaPresencia fuera{false, kEnviado.addSecs(-3600)};
    const TaPresencia dentro{true, std::nullopt};
    const TaRecibosConv leido{otros, {{QStringLiteral("marta"), fuera}}, true, {}, false};
    TaRecibosConv leidoMartaDentro = leido;
    leidoMartaDentro.presencia[QStringLiteral("marta")] = dentro;
    const TaRecibosConv enviado{otros, {{QStringLiteral("marta"), dentro}}, false, {}, false};
    TaRecibosConv recibido = enviado;
    recibido.presencia[QStringLiteral("luis")] = dentro;
    TaRecibosConv leidoSinConexion = leido;
    leidoSinConexion.sinConexion = true;
    TaRecibosConv enviadoSinConexion = enviado;
    enviadoSinConexion.sinConexion = true;

    Mensaje propio = mensajeDePrueba(QStringLiteral("p"), true, QStringLiteral("Ya lo mandé"));
    Mensaje enCamino = propio;
    enCamino.envio = TaEstadoEnvio::enviando;
    const Mensaje suyo = mensajeDePrueba(QStringLiteral("s"), false, QStringLiteral("Gracias"));

    struct Caso {
        const char *nombre;
        Mensaje mensaje;
        TaRecibosConv antes, despues;
        bool sigue;   // its layout and size kept
    };
    const Caso casos[] = {
        {"leído por todos, alguien se conecta", propio, leido, leidoMartaDentro, true},
        {"leído por todos, sin conexión", propio, leido, leidoSinConexion, true},
        {"enviado, todos conectados: recibido", propio, enviado, recibido, false},
        {"enviado, todos lo leen", propio, enviado, leido, false},
        {"en camino, sin conexión: esperando", enCamino, enviado, enviadoSinConexion, false},
        {"de otra persona, todos lo leen", suyo, enviado, leido, true},
        {"de otra persona, sin conexión", suyo, enviado, enviadoSinConexion, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        TaDisenador dis;
        dis.fijarConversacion(QStringLiteral("c1"));
        dis.fijarContexto(conRecibos(c.antes));
        const TaFilaMensaje f = fila(c.mensaje);
        TaFilaMensaje medida = fila(c.mensaje);   // a row measured ahead only: its size is kept
        medida.clave = QStringLiteral("medida");
        const auto antes = dis.diseno(f, kAncho);
        dis.medida(medida, kAncho);
        ASSERT_TRUE(dis.tamanoGuardado(medida, kAncho));
        const quint64 construidos = dis.construidos();

        dis.fijarContexto(conRecibos(c.despues));
        EXPECT_EQ(dis.guardado(f, kAncho) == antes, c.sigue);
        EXPECT_EQ(dis.tamanoGuardado(medida, kAncho).has_value(), c.sigue);
        // What it shows now is what a fresh layout under the new receipts shows.
        const auto ahora = dis.diseno(f, kAncho);
        const TaDisenoBurbuja fresco = TaDisenador::disenar(f, dis.contexto(), kAncho);
        EXPECT_EQ(ahora->recibo, fresco.recibo);
        EXPECT_EQ(ahora->tamano, fresco.tamano);
        EXPECT_EQ(ahora->bloques.size(), fresco.bloques.size());
        EXPECT_EQ(dis.construidos() - construidos, c.sigue ? 0u : 1u);
    }
}
