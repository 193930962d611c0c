// The feed's people are a view over the session's one member directory: beside the chats'
// directory of the same session they add no listener, and what a member changes of himself (a new
// photo), or an administrator of him (his name), reaches both in the same turn.
#include "EntornoMuro.h"

#include "feed/FeedMiembrosStore.h"
#include "model/personas/DirectorioStore.h"
#include "support/RelojFalso.h"
#include "support/TurnosDeEntrega.h"

#include <gtest/gtest.h>

using db::Value;

TEST_F(EntornoMuro, LosMiembrosDelFeedYLosDeLosChatsLeenUnaSolaEscucha)
{
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    DirectorioStore chats(*dbAna);
    chats.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2; }));
    // Joining a directory already loaded.
    FeedMiembrosStore feed(*dbAna, reloj);
    feed.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return feed.miembros().size() == 2; }));
    EXPECT_EQ(dbAna->listenerCount(*db::Path::parse("empresas/e1/usuarios")), 1u);

    const struct {
        const char *caso;
        db::Database *quien;   // who writes Beto's card
        db::FieldInputs campos;
        std::function<bool()> enElFeed, enLosChats;
    } casos[] = {
        {"his new photo, from his own session", dbBeto,
         {{db::FieldPath::field("fotoUrl"), Value("https://fotos.ejemplo/beto.png")}},
         [&] { return feed.foto(beto) == QStringLiteral("https://fotos.ejemplo/beto.png"); },
         [&] { return chats.foto(beto) == std::optional<QString>(QStringLiteral("https://fotos.ejemplo/beto.png")); }},
        {"his new name, from an administrator", dbAna, {{db::FieldPath::field("nombre"), Value("Roberto Gil")}},
         [&] { return feed.nombreReal(beto) == QStringLiteral("Roberto Gil"); },
         [&] { return chats.nombre(beto, {}) == QStringLiteral("Roberto Gil"); }},
    };
    for (const auto &c : casos) {
        TurnosDeEntrega turnos;
        std::optional<quint64> enFeed, enChats;
        QObject ctx;
        QObject::connect(&feed, &FeedMiembrosStore::cambio, &ctx, [&] {
            if (!enFeed && c.enElFeed())
                enFeed = turnos.turno;
        });
        const auto mirarChats = [&] {
            if (!enChats && c.enLosChats())
                enChats = turnos.turno;
        };
        QObject::connect(&chats, &DirectorioStore::personasCambio, &ctx, mirarChats);
        QObject::connect(&chats, &DirectorioStore::presenciaCambio, &ctx, mirarChats);
        const db::Status st = resultado(c.quien->document("empresas/e1/usuarios/" + beto.toStdString()).set(c.campos, true));
        ASSERT_TRUE(st.ok()) << c.caso << ": " << st.error().message();
        ASSERT_TRUE(esperarQue([&] { return enFeed && enChats; })) << c.caso;
        EXPECT_EQ(*enFeed, *enChats) << c.caso;
    }
}

// The feed shown again (its stores stopped when it was left, started when it comes back), or
// shown first once another area has read the directory: the people are there as start returns,
// so the rail's first frame does not say "Buscando cumpleaños y aniversarios…". A change made
// while the feed was away still arrives.
TEST_F(EntornoMuro, LosMiembrosEstanAlVolverSinUnTurnoDeCarga)
{
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    DirectorioStore chats(*dbAna);
    chats.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2; }));

    FeedMiembrosStore feed(*dbAna, reloj);
    feed.start(QStringLiteral("e1"));
    EXPECT_FALSE(feed.cargando());
    EXPECT_EQ(feed.miembros().size(), 2);

    feed.stop();
    const db::Status st = resultado(dbAna->document("empresas/e1/usuarios/" + beto.toStdString())
                                        .set({{db::FieldPath::field("nombre"), Value("Roberto Gil")}}, true));
    ASSERT_TRUE(st.ok()) << st.error().message();
    ASSERT_TRUE(esperarQue([&] { return chats.nombre(beto, {}) == QStringLiteral("Roberto Gil"); }));
    feed.start(QStringLiteral("e1"));
    EXPECT_FALSE(feed.cargando());
    EXPECT_EQ(feed.miembros().size(), 2);
    EXPECT_TRUE(esperarQue([&] { return feed.nombreReal(beto) == QStringLiteral("Roberto Gil"); }));

    // Back with nothing changed: the records held are kept as they are.
    feed.stop();
    feed.start(QStringLiteral("e1"));
    EXPECT_FALSE(feed.cargando());
    EXPECT_EQ(feed.nombreReal(beto), QStringLiteral("Roberto Gil"));

    // Another company is read from its own start.
    feed.start(QStringLiteral("e2"));
    EXPECT_TRUE(feed.cargando());
}
