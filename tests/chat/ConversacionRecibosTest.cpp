// Receipts of Ana's messages as her conversation shows them while Bea, on another client of the
// same service, reads them: they turn to read with nothing else happening on Ana's screen, and a
// newer message never takes the older ones back.
#include "ConversacionPrueba.h"
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/conversacion/Compositor.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "model/personas/PresenciaPropia.h"
#include "support/CapturaPng.h"

#include <QDateTime>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Recibos : EntornoVista {
    std::shared_ptr<TaPintorBurbuja> burbuja = std::make_shared<TaPintorBurbuja>();
    std::shared_ptr<TaPintorMensajes> pintorAna() override { return burbuja; }

    // The receipt Ana's list shows under her message `id` ("Enviado", "Recibido", "Leído"; "" none).
    QString recibo(const QString &id)
    {
        ChatDetailView &v = *sa.vista;
        const int i = v.modelo()->filaDe(id);
        if (i < 0)
            return QStringLiteral("(sin fila)");
        const auto d = burbuja->diseno(v.modelo()->fila(i), v.delegado()->ancho());
        const TaBloqueDiseno *b = d->bloque(TaBloque::recibo);
        return b ? b->textos.value(0) : QString();
    }
    std::optional<QString> idDeTexto(const QString &texto)
    {
        for (const Mensaje &m : sa.vista->visibles())
            if (m.texto == texto)
                return m.id;
        return std::nullopt;
    }
};

} // namespace

TEST_F(Recibos, LoLeidoLlegaSinRepintarYUnMensajeNuevoNoLoDeshace)
{
    entrarBea();
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    v.compositor()->campo()->setPlainText("¿Vienes a la obra?");
    v.enviar();
    std::optional<QString> primero;
    ASSERT_TRUE(esperarQue([&] { return (primero = idDeTexto("¿Vienes a la obra?")) && recibo(*primero) == "Enviado"; }))
        << recibo(primero.value_or(QString())).toStdString();
    // Bea opens the chat: her read mark reaches Ana's message.
    ASSERT_TRUE(sb.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return recibo(*primero) == "Leído"; })) << recibo(*primero).toStdString();
    // Bea leaves the chat; Ana writes again: the new one is only sent, the first one stays read.
    // A read mark takes the service's time when it lands: Ana writes once Bea's are all in.
    sb.vista->cerrar();
    ASSERT_TRUE(esperarQue([&] { return otra->database().pendingWriteCount() == 0; }));
    v.compositor()->campo()->setPlainText("Te espero allí");
    v.enviar();
    std::optional<QString> segundo;
    ASSERT_TRUE(esperarQue([&] { return (segundo = idDeTexto("Te espero allí")) && recibo(*segundo) == "Enviado"; }))
        << recibo(segundo.value_or(QString())).toStdString();
    EXPECT_EQ(recibo(*primero), QStringLiteral("Leído"));
    capturarPng(&v, "recibos-leido-y-enviado");
}

TEST_F(Recibos, RecibidoCuandoLaOtraCopiaEstaEnLinea)
{
    entrarBea();
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    // Bea's app runs (on line) but she has not opened the chat.
    PresenciaPropia presencia(otra->database());
    presencia.start("e1", bea);
    v.compositor()->campo()->setPlainText("Ya estoy en la obra");
    v.enviar();
    std::optional<QString> id;
    ASSERT_TRUE(esperarQue([&] { return (id = idDeTexto("Ya estoy en la obra")) && recibo(*id) == "Recibido"; }))
        << recibo(id.value_or(QString())).toStdString();
    // Her app closes: the message she had stays received, a new one is only sent.
    presencia.stop();
    ASSERT_TRUE(esperarQue([&] { return sa.dir->presencia().value(bea).online == false; }));
    // A message of the very millisecond she was last seen counts as received: the next one is
    // written once the clock has passed it (on one machine the goodbye and the send can share it).
    const QDateTime visto = sa.dir->presencia().value(bea).ultVez.value_or(QDateTime());
    ASSERT_TRUE(visto.isValid());
    ASSERT_TRUE(esperarQue([&] { return QDateTime::currentDateTimeUtc() > visto; }));
    v.compositor()->campo()->setPlainText("¿Sigues ahí?");
    v.enviar();
    std::optional<QString> otro;
    ASSERT_TRUE(esperarQue([&] { return (otro = idDeTexto("¿Sigues ahí?")) && recibo(*otro) == "Enviado"; }))
        << recibo(otro.value_or(QString())).toStdString();
    EXPECT_EQ(recibo(*id), QStringLiteral("Recibido"));
}
