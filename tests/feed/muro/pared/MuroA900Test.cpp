// The wall in the 320 points a 900-point window gives its column (the sidebar 216, the detail
// 362): the composer's prompt, the mood card's ten labels and the climate bar's line read whole.
#include "PantallaMuro.h"

#include "feed/muro/pared/CabeceraMuro.h"
#include "feed/muro/cultura/ClimaMuro.h"
#include "feed/muro/cultura/TarjetaAnimoMuro.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/EntornoTema.h"
#include "theme/texto/TaEstilo.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// A label's text in the room it has (a wrapping one: as tall as its lines).
bool leida(const QLabel *l)
{
    if (l->wordWrap())
        return l->height() >= l->heightForWidth(l->width());
    return l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width();
}

} // namespace

TEST_F(PantallaMuro, A900ElMuroSeLeeEntero)
{
    for (const int ancho : {320, 560}) {
        a.pantalla->setMinimumWidth(0);
        a.pantalla->setFixedWidth(ancho);
        a.ventana->resize(ancho + 362, 760);
        girar(60);
        // The climate bar is placed again when its layout asks, and the rows after a resize: posted
        // requests, which on a busy machine can come after the 60 ms above. Wait until everything
        // below holds (its checks say what is wrong if it never does).
        esperarQue(
            [&] {
                const auto *disparador = a.pantalla->findChild<FeedComposerTrigger *>();
                const FeedTarjetaAnimoMuro *animo = a.pantalla->tarjetaAnimo();
                const auto *clima = a.pantalla->findChild<FeedClimaBarra *>();
                if (!disparador || !animo || !clima)
                    return false;
                const QAbstractButton *prompt = disparador->prompt();
                if (QFontMetrics(taFuente(TaEstilo::cuerpo)).horizontalAdvance(prompt->text()) > prompt->width() - 24)
                    return false;
                const FeedFilaAnimo *fila = animo->fila();
                for (int v = 1; v <= 10; ++v)
                    if (fila->celda(v)->width() < FeedCeldaAnimo::anchoMinimo() || !fila->rect().contains(fila->celda(v)->geometry()))
                        return false;
                for (const QLabel *l : clima->findChildren<QLabel *>())
                    if (l->isVisibleTo(a.ventana.get()) && !l->text().isEmpty() && !leida(l))
                        return false;
                return true;
            },
            2000);
        // The prompt, in the font it is painted in, inside its capsule's 12 a side.
        auto *disparador = a.pantalla->findChild<FeedComposerTrigger *>();
        ASSERT_NE(disparador, nullptr);
        QAbstractButton *prompt = disparador->prompt();
        ASSERT_TRUE(prompt->isVisibleTo(a.ventana.get()));
        EXPECT_LE(QFontMetrics(taFuente(TaEstilo::cuerpo)).horizontalAdvance(prompt->text()), prompt->width() - 24)
            << ancho << ": " << prompt->width();
        // Every mood's cell wide enough for its label, and inside the card.
        FeedTarjetaAnimoMuro *animo = a.pantalla->tarjetaAnimo();
        ASSERT_NE(animo, nullptr);
        FeedFilaAnimo *fila = animo->fila();
        ASSERT_TRUE(fila->isVisibleTo(a.ventana.get()));
        for (int v = 1; v <= 10; ++v) {
            EXPECT_GE(fila->celda(v)->width(), FeedCeldaAnimo::anchoMinimo()) << ancho << " " << v;
            EXPECT_TRUE(fila->rect().contains(fila->celda(v)->geometry())) << ancho << " " << v;
        }
        // The climate bar's texts.
        auto *clima = a.pantalla->findChild<FeedClimaBarra *>();
        ASSERT_NE(clima, nullptr);
        for (const QLabel *l : clima->findChildren<QLabel *>())
            if (l->isVisibleTo(a.ventana.get()) && !l->text().isEmpty()) {
                EXPECT_TRUE(leida(l)) << ancho << " «" << l->text().toStdString() << "» " << l->width();
            }
        if (ancho == 320) {
            capturarPng(a.ventana.get(), QStringLiteral("muro-900"));
            capturarOscuro(a.ventana.get(), QStringLiteral("muro-900"));
        }
    }
}
