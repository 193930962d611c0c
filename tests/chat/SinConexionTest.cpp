// What Ana sees while the service cannot be reached: the band over her conversation and over her
// chat list, a message she sends meanwhile marked as waiting (a clock, never a tick) in its bubble
// and in the chat's row, and all of it gone, with the message sent, once the service is back.
#include "ConversacionPrueba.h"
#include "kit/BandaSinConexion.h"
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsModelo.h"
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "model/sesion/EstadoConexion.h"
#include "support/CapturaPng.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct SinConexion : EntornoVista {
    std::shared_ptr<TaPintorBurbuja> burbuja = std::make_shared<TaPintorBurbuja>();
    std::shared_ptr<TaPintorMensajes> pintorAna() override { return burbuja; }
    std::unique_ptr<EstadoConexion> conexion;

    // Ana's window: her chat list beside her conversation, both told about the connection.
    QWidget ventana;
    ChatsColumna *lista = nullptr;

    void montar()
    {
        conexion = std::make_unique<EstadoConexion>(*e.db, 50);
        ChatDetailView::Partes partes = sa.vista->partes();
        partes.conexion = conexion.get();
        sa.vista = std::make_unique<ChatDetailView>(std::move(partes));
        auto *fila = new QHBoxLayout(&ventana);
        lista = new ChatsColumna(*sa.store, *sa.dir, &ventana);
        lista->fijarConexion(conexion.get());
        fila->addWidget(lista);
        fila->addWidget(sa.vista.get());
        ventana.resize(900, 640);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        ASSERT_TRUE(sa.abrir("c1"));
    }
    void TearDown() override
    {
        if (sa.vista)
            sa.vista->setParent(nullptr);
    }

    // The receipt Ana's bubble shows under her message `texto` ("" none, "Esperando conexión"...).
    std::optional<QString> recibo(const QString &texto)
    {
        ChatDetailView &v = *sa.vista;
        for (const TaFilaMensaje &f : v.modelo()->filas())
            if (f.tipo == TaFilaMensaje::Tipo::mensaje && f.mensaje->texto == texto) {
                const auto d = burbuja->diseno(f, v.delegado()->ancho());
                const TaBloqueDiseno *b = d->bloque(TaBloque::recibo);
                return b ? b->textos.value(0) : QString();
            }
        return std::nullopt;
    }
    ReciboFila reciboFila(const QString &chatId)
    {
        ListaChatsModelo *m = lista->modelo();
        const int i = m->fila(chatId);
        return i < 0 ? ReciboFila::ninguno : ReciboFila(m->index(i).data(ListaChatsModelo::ReciboRol).toInt());
    }
};

} // namespace

TEST(EstadoConexionTest, SoloUnCorteQueDuraCuentaYLaVueltaSeVeAlMomento)
{
    EntornoServicio e;
    ASSERT_FALSE(e.entrar("ana@ejemplo.com").isEmpty());
    EstadoConexion estado(*e.db, 200);
    int cambios = 0;
    QObject::connect(&estado, &EstadoConexion::cambio, [&] { ++cambios; });
    EXPECT_FALSE(estado.sinConexion());
    // A drop shorter than the wait says nothing.
    e.plataforma->cortarIntegrado(true);
    ASSERT_TRUE(esperarQue([&] { return !e.db->online(); }));
    e.plataforma->cortarIntegrado(false);
    ASSERT_TRUE(esperarQue([&] { return e.db->online(); }));
    girar(400);
    EXPECT_FALSE(estado.sinConexion());
    EXPECT_EQ(cambios, 0);
    // One that lasts does, and the return is told at once.
    e.plataforma->cortarIntegrado(true);
    ASSERT_TRUE(esperarQue([&] { return estado.sinConexion(); }));
    EXPECT_EQ(cambios, 1);
    e.plataforma->cortarIntegrado(false);
    ASSERT_TRUE(esperarQue([&] { return e.db->online(); }));
    EXPECT_FALSE(estado.sinConexion());
    EXPECT_EQ(cambios, 2);
}

TEST_F(SinConexion, BandasYMensajesEnEsperaHastaQueVuelve)
{
    entrarBea();
    montar();
    ChatDetailView &v = *sa.vista;
    EXPECT_FALSE(v.bandaSinConexion()->isVisible());
    EXPECT_FALSE(lista->bandaSinConexion()->isVisible());

    e.plataforma->cortarIntegrado(true);
    ASSERT_TRUE(esperarQue([&] { return v.bandaSinConexion()->isVisible() && lista->bandaSinConexion()->isVisible(); }));
    EXPECT_EQ(v.bandaSinConexion()->texto(),
              "Sin conexión con el servicio. Tus mensajes esperan y se enviarán al volver la conexión.");
    EXPECT_EQ(lista->bandaSinConexion()->texto(),
              "Sin conexión con el servicio. Ves lo último que se guardó; lo que envíes saldrá al volver.");

    // Ana writes and presses Return: the message shows waiting, in the bubble and in the row.
    v.campo()->setFocus();
    v.campo()->setPlainText(QStringLiteral("¿Llegó el pedido?"));
    QTest::keyClick(v.campo(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return recibo("¿Llegó el pedido?") == QStringLiteral("Esperando conexión"); }))
        << recibo("¿Llegó el pedido?").value_or("(sin fila)").toStdString();
    ASSERT_TRUE(esperarQue([&] {
        const std::optional<Chat> c = sa.chatDeLista("c1");
        return c && c->ultimoMensaje == QStringLiteral("¿Llegó el pedido?");
    }));
    EXPECT_EQ(reciboFila("c1"), ReciboFila::esperando);
    girar(300);   // still offline: still waiting, never a tick
    EXPECT_EQ(recibo("¿Llegó el pedido?"), QStringLiteral("Esperando conexión"));
    EXPECT_EQ(reciboFila("c1"), ReciboFila::esperando);
    capturarPng(&ventana, "sin-conexion");

    // The service is back: the bands go, the message is sent and shows its tick.
    e.plataforma->cortarIntegrado(false);
    ASSERT_TRUE(esperarQue([&] { return !v.bandaSinConexion()->isVisible() && !lista->bandaSinConexion()->isVisible(); }));
    ASSERT_TRUE(esperarQue([&] {
        const std::optional<QString> r = recibo("¿Llegó el pedido?");
        return r == QStringLiteral("Enviado") || r == QStringLiteral("Recibido") || r == QStringLiteral("Leído");
    })) << recibo("¿Llegó el pedido?").value_or("(sin fila)").toStdString();
    ASSERT_TRUE(esperarQue([&] { return reciboFila("c1") == ReciboFila::enviado || reciboFila("c1") == ReciboFila::leido; }));
    // Bea has it.
    ASSERT_TRUE(sb.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] {
        for (const Mensaje &m : sb.vista->visibles())
            if (m.texto == QStringLiteral("¿Llegó el pedido?"))
                return true;
        return false;
    }));
    capturarPng(&ventana, "sin-conexion-vuelta");
}

// While online a message being sent shows nothing in its receipt's place (no tick, no clock), and
// the chat's row shows no tick until the service has its last message.
TEST_F(SinConexion, EnLineaNadaDeRelojNiTicAntesDeTiempo)
{
    montar();
    ChatDetailView &v = *sa.vista;
    v.campo()->setFocus();
    QTest::keyClicks(v.campo(), "Hola");
    QTest::keyClick(v.campo(), Qt::Key_Return);
    // Whatever is seen on the way, it is never the clock; in the end, the tick.
    bool reloj = false;
    ASSERT_TRUE(esperarQue([&] {
        const std::optional<QString> r = recibo("Hola");
        reloj = reloj || r == QStringLiteral("Esperando conexión") || reciboFila("c1") == ReciboFila::esperando;
        return r == QStringLiteral("Enviado") && reciboFila("c1") == ReciboFila::enviado;
    }));
    EXPECT_FALSE(reloj);
}
