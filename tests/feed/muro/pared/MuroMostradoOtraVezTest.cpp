// The wall shown again (another area shown meanwhile, the stores stopped and started again): the
// frame it comes back in is the picture it settles at once the stores' first answers are in, for
// a short absence and for one past the release (the wall cut back to its newest page). Nothing
// comes a frame later: not the load-more row at the wall's end, which the restart had taken away
// until the wall's answer brought it back, moving the scroll bar's thumb by a pixel.
#include "feed/FeedModelo.h"
#include "feed/FeedPulsoStore.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"

#include "EntornoMuro.h"
#include "support/EsperaEventos.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct MuroMostradoOtraVez : EntornoMuro {
    static constexpr int kPosts = 60;
    static constexpr int kEspera = 1500;   // the model's wait before it lets go, in these tests

    void SetUp() override
    {
        EntornoMuro::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < kPosts; ++i) {
            db::MapEntries d{{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                             {"contenido", Value("post " + std::to_string(100 + i))},
                             {"ts", Value(db::Timestamp{1000 + i, 0})}};
            ASSERT_TRUE(e.escribir(post("p" + std::to_string(100 + i)), Value(std::move(d))));
        }
    }
    // The rows as the list holds them: each row's kind and id.
    static QStringList filas(const FeedContenido &p)
    {
        QStringList r;
        for (const FilaMuro &f : p.filas()->filas())
            r << QString::number(int(f.tipo)) + u':' + f.id;
        return r;
    }
};

TEST_F(MuroMostradoOtraVez, ElPrimerCuadroEsElQueQueda)
{
    const struct {
        const char *caso;
        bool pasadoElSoltar;   // away past the model's wait: the wall cut back to its newest page
    } casos[] = {
        {"a short absence", false},
        {"away past the release", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        FeedModelo modelo(*dbBeto);
        modelo.fijarEsperaSoltar(kEspera);
        QSignalSpy soltados(&modelo, &FeedModelo::soltado);
        QWidget ventana;
        auto *h = new QHBoxLayout(&ventana);
        h->setContentsMargins(0, 0, 0, 0);
        auto *areas = new QStackedWidget(&ventana);
        auto *otraArea = new QLabel(QStringLiteral("Chats"), areas);
        auto *muro = new FeedContenido(modelo, PiezasMuro{}, areas);
        areas->addWidget(otraArea);
        areas->addWidget(muro);
        h->addWidget(areas);
        ventana.resize(760, 900);
        areas->setCurrentWidget(muro);
        modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
        ventana.show();
        // The pointer away from the window: over the composer's trigger it would light it up a
        // turn after the window shows.
        QCursor::setPos(ventana.mapToGlobal(QPoint(ventana.width() + 200, ventana.height() + 200)));
        FeedStore &s = modelo.store();
        // Two pages, the wall with more after them.
        ASSERT_TRUE(esperarQue([&] { return !s.cargando() && s.hayMas(); }));
        s.cargarMas();
        ASSERT_TRUE(esperarQue([&] { return !s.cargandoMas() && s.posts().size() == 2 * FeedStore::kPagina; }));
        girar(300);

        // Another area, then the feed again.
        modelo.detener();
        areas->setCurrentWidget(otraArea);
        if (c.pasadoElSoltar)
            ASSERT_TRUE(esperarQue([&] { return soltados.count() == 1; }, kEspera + 5000));
        else
            girar(200);
        modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
        areas->setCurrentWidget(muro);
        // What its first frame paints: the layouts posted before it, no store's answer.
        for (int pasada = 0; pasada < 3; ++pasada)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(s.cargando()) << "the wall's answers are still to come";
        const QStringList filasPrimero = filas(*muro);
        const int maximoPrimero = muro->lista()->verticalScrollBar()->maximum();
        const QImage primero = ventana.grab().toImage();

        // Once every first answer is in and the screen has settled.
        ASSERT_TRUE(esperarQue([&] { return !s.cargando() && !modelo.pulso().cargando(); }));
        girar(300);
        EXPECT_EQ(filas(*muro), filasPrimero);
        EXPECT_TRUE(filasPrimero.contains(QStringLiteral("%1:#mas").arg(int(FilaMuro::Tipo::mas))))
            << "the wall holds more than it shows";
        EXPECT_EQ(muro->lista()->verticalScrollBar()->maximum(), maximoPrimero);
        EXPECT_TRUE(ventana.grab().toImage() == primero) << "the first frame is the picture that stays";
        modelo.detener();
    }
}

} // namespace
