// The wall's first show on a client whose cache holds it (the company shown before, in this run
// or the last): the frame the screen opens in shows the cached posts, not its loading rows that
// the answers would replace a turn later. A wall the client never listened to shows its loading
// rows, and a wall kept from before is left as it is.
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"

#include "EntornoMuro.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include "platform/cliente/Database.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct PrimeraVistaMuro : EntornoMuro {
    void SetUp() override
    {
        EntornoMuro::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 30; ++i) {
            db::MapEntries d{{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                             {"contenido", Value("post " + std::to_string(100 + i))},
                             {"ts", Value(db::Timestamp{1000 + i, 0})}};
            ASSERT_TRUE(e.escribir(post("p" + std::to_string(100 + i)), Value(std::move(d))));
        }
    }
    // The wall listened to once by a model gone since: only the client's cache holds it.
    void mostradoAntes(const QString &empresa)
    {
        FeedModelo antes(*dbBeto);
        antes.iniciar(empresa, beto, QStringLiteral("Beto Gil"));
        ASSERT_TRUE(esperarQue([&] { return !antes.store().cargando(); }));
        antes.detener();
    }
    static int postsEnFilas(const FeedContenido &p)
    {
        int n = 0;
        for (const FilaMuro &f : p.filas()->filas())
            n += f.tipo == FilaMuro::Tipo::post;
        return n;
    }
};

TEST_F(PrimeraVistaMuro, ElPrimerCuadroMuestraLoQueLaCacheTiene)
{
    const struct {
        const char *caso;
        bool enCache;
        bool conPosts;   // the first frame shows the wall's posts
    } casos[] = {
        // In this order: the first is the client's first listen to this wall.
        {"never listened to: its loading rows", false, false},
        {"listened to before: the cached page at once", true, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QString empresa = QStringLiteral("e1");
        if (c.enCache)
            mostradoAntes(empresa);
        FeedModelo modelo(*dbBeto);
        QWidget ventana;
        auto *h = new QHBoxLayout(&ventana);
        h->setContentsMargins(0, 0, 0, 0);
        auto *pantalla = new FeedContenido(modelo, PiezasMuro{}, &ventana);
        h->addWidget(pantalla);
        ventana.resize(900, 900);
        modelo.iniciar(empresa, beto, QStringLiteral("Beto Gil"));
        // Shown, no turn of the event loop yet: what the first frame paints.
        ventana.show();
        if (c.conPosts) {
            EXPECT_EQ(pantalla->pila()->currentWidget(), pantalla->lista());
            EXPECT_EQ(postsEnFilas(*pantalla), FeedStore::kPagina);
            EXPECT_FALSE(modelo.store().cargando());
            capturarPng(&ventana, QStringLiteral("muro-primera-vista-cache"));
        } else {
            EXPECT_NE(pantalla->pila()->currentWidget(), pantalla->lista());
            EXPECT_EQ(postsEnFilas(*pantalla), 0);
        }
        // Either way the service's answer comes to the same wall.
        ASSERT_TRUE(esperarQue([&] { return !modelo.store().cargando() && postsEnFilas(*pantalla) == FeedStore::kPagina; }));
        EXPECT_EQ(pantalla->pila()->currentWidget(), pantalla->lista());
        modelo.detener();
    }
}

} // namespace
