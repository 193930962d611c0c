// The stories bar's cells kept as paints: painted again over the same pixels they are copied, and
// what changes after a kept paint paints what a fresh paint does.
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedModelo.h"
#include "feed/muro/pared/CabeceraMuro.h"
#include "feed/muro/pared/FeedContenido.h"

#include "PantallaMuro.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QApplication>

#include <functional>

#include <gtest/gtest.h>

// The new-story cell and a colleague's ring: painted again as they were, each is its kept picture;
// a new story, one seen, or the other appearance after a kept paint shows what the bar painted
// anew shows.
TEST_F(PantallaMuro, LasCeldasGuardadasDeLaBarraPintanLoQueCambiaComoNuevas)
{
    FeedHistoriasBarra *barra = a.pantalla->findChild<FeedHistoriasBarra *>();
    ASSERT_TRUE(barra);
    b.modelo->historias().crearTexto(QStringLiteral("Reunión a las 9"), 0xFF2BAE66, beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return barra->historias()->grupos().size() == 1; }));
    const struct {
        const char *caso;
        std::function<void()> cambiar;
    } casos[] = {
        {"una historia suya", [&] {
             a.modelo->historias().crearTexto(QStringLiteral("Hoy llego tarde"), 0xFF1F7AE0, ana, QStringLiteral("Ana Ruiz"));
             ASSERT_TRUE(esperarQue([&] { return barra->historias()->grupos().size() == 2; }));
         }},
        {"en oscuro", [] { TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        barra->viewport()->update();
        girar(30);
        const QImage antes = barra->grab().toImage();
        const qint64 copiadas = TaPinturaCopiada::copiadas();
        ASSERT_EQ(barra->grab().toImage(), antes);
        EXPECT_GE(TaPinturaCopiada::copiadas() - copiadas, barra->historias()->rowCount());   // each cell its kept picture
        c.cambiar();
        barra->viewport()->update();
        girar(30);
        const QImage despues = barra->grab().toImage();
        EXPECT_NE(despues, antes);
        TaPinturaCopiada::olvidar();   // painted anew
        EXPECT_EQ(barra->grab().toImage(), despues);
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}
