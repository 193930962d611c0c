// The wall's keys, as a reader uses them on a long wall: End goes to the bottom (and the page
// that follows comes in below), End again goes to the new bottom, never back up to the top; Home
// goes to the top from anywhere.
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"

#include "EntornoMuro.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QTest>

using db::Value;

namespace {

struct TeclasMuro : EntornoMuro {
    std::unique_ptr<FeedModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    FeedContenido *muro = nullptr;

    void SetUp() override
    {
        EntornoMuro::SetUp();
        if (HasFatalFailure())
            return;
        // 60 posts of Beto's, newest first: more than one page.
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(e.escribir(post("p" + std::to_string(1000 + i)),
                                   Value::map({{"autorUid", Value(beto.toStdString())}, {"autor", Value("Beto Gil")},
                                               {"contenido", Value("Publicación " + std::to_string(i))},
                                               {"ts", Value(db::Timestamp{1700000000 + i * 60, 0})}})));
        modelo = std::make_unique<FeedModelo>(*dbAna);
        ventana = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        muro = new FeedContenido(*modelo, PiezasMuro{}, ventana.get());
        h->addWidget(muro);
        ventana->resize(900, 800);
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        ventana->show();
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && modelo->filtrados().size() == 25; }));
        girar(50);
        muro->lista()->setFocus();
    }
    void TearDown() override
    {
        ventana.reset();
        modelo.reset();
    }
    QScrollBar *barra() const { return muro->lista()->verticalScrollBar(); }
    // The key pressed on the wall, then the page it asked for in and laid out.
    void tecla(Qt::Key k)
    {
        QTest::keyClick(muro->lista(), k);
        girar(30);
        esperarQue([&] { return !modelo->store().cargandoMas(); });
        girar(60);
    }
};

TEST_F(TeclasMuro, FinVaAlFondoCadaVezYInicioArriba)
{
    ASSERT_EQ(barra()->value(), 0);
    ASSERT_TRUE(muro->filas()->filaDe(QStringLiteral("#mas")) >= 0);

    // End: the bottom of what is loaded; the next page comes in below it.
    tecla(Qt::Key_End);
    EXPECT_GT(barra()->value(), 0);
    ASSERT_TRUE(esperarQue([&] { return modelo->filtrados().size() > 25; }));
    girar(60);

    // End again, each time: further down, to the bottom of the wall as it is then (the page it
    // asks for comes in below), never back to the top; with the whole wall in, its very bottom.
    int antes = barra()->value();
    for (int vez = 0; vez < 6 && muro->filas()->filaDe(QStringLiteral("#mas")) >= 0; ++vez) {
        tecla(Qt::Key_End);
        EXPECT_GT(barra()->value(), antes) << "vez " << vez;
        antes = barra()->value();
    }
    tecla(Qt::Key_End);
    EXPECT_GT(barra()->value(), 0);
    EXPECT_EQ(barra()->value(), barra()->maximum());
    capturarPng(ventana.get(), "muro_tecla_fin");
    EXPECT_EQ(modelo->filtrados().size(), 60);
    EXPECT_LT(muro->filas()->filaDe(QStringLiteral("#mas")), 0);

    // Home: the top, with the composer's row in view.
    tecla(Qt::Key_Home);
    EXPECT_EQ(barra()->value(), 0);
    // And End from there: the bottom again.
    tecla(Qt::Key_End);
    EXPECT_EQ(barra()->value(), barra()->maximum());
    EXPECT_GT(barra()->value(), 0);
}

} // namespace
