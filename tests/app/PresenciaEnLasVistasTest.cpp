// A member's presence, as his session writes it (online on start, `ultVez` renewed every minute,
// offline on stop), through the views of the company's one member directory that a window keeps:
// where presence is drawn it shows at once (the chats' receipts, the company's online dots);
// the views that read none of it (the feed's people, the settings' administrators, the people's
// names) are not rebuilt. A name, which they all read, still reaches every one.
#include "company/comun/DirectorioEmpresaStore.h"
#include "feed/FeedMiembrosStore.h"
#include "model/personas/DirectorioMiembros.h"
#include "model/personas/DirectorioStore.h"
#include "model/personas/PresenciaPropia.h"
#include "settings/tiendas/AjustesStore.h"

#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using db::Value;

namespace {

struct PresenciaEnLasVistas : ::testing::Test {
    EntornoServicio e;
    QString ana;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                               Value::map({{"nombre", "Ana Rey"}, {"rol", "admin"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/beto1",
                               Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"online", false}})));
    }
};

// What each view did with one write.
struct Vistos {
    int personas = 0;       // the chats' people told again
    int presencia = 0;      // the chats' presence told again
    int empresa = 0;        // the company's views told again
    bool revisionEmpresa = false;   // the company's records' revision raised
    bool versionFeed = false;       // the feed's people (and the wall's cards keyed on them) again
    int administradores = 0;        // the settings' administrators told again
};

} // namespace

TEST_F(PresenciaEnLasVistas, SoloQuienDibujaLaPresenciaLaTomaYNadieMasRehace)
{
    DirectorioStore chats(*e.db);
    FeedMiembrosStore feed(*e.db);
    DirectorioEmpresaStore empresa(*e.db);
    AjustesStore ajustes(*e.db, TaCanal{});
    chats.start("e1");
    feed.start("e1");
    empresa.start("e1");
    ajustes.start("e1", ana);
    ASSERT_TRUE(esperarQue([&] {
        return chats.personas().size() == 2 && feed.miembros().size() == 2 && empresa.miembros().size() == 2
            && ajustes.hayAdmin().has_value();
    }));
    {
        // Every store's first answers in: one that comes late (under load) would be counted as
        // the first case's.
        QSignalSpy a(&chats, &DirectorioStore::personasCambio), b(&chats, &DirectorioStore::presenciaCambio),
            c(&empresa, &DirectorioEmpresaStore::cambio), d(&ajustes, &AjustesStore::cambio);
        const auto todas = [&] { return a.count() + b.count() + c.count() + d.count(); };
        int antes = -1;
        for (int i = 0; i < 40 && todas() != antes; ++i) {
            antes = todas();
            QTest::qWait(150);
        }
    }
    PresenciaPropia presencia(*e.db);
    const std::string rutaAna = "empresas/e1/usuarios/" + ana.toStdString();

    struct Caso {
        const char *nombre;
        std::function<void()> escribir;
        bool enLinea;          // Ana's online as every view reads it after
        Vistos esperado;       // counts: at least 1 where 1, none where 0
    };
    const auto renovar = [&] {
        // What the minute's timer writes: online as it was, the time stamped again.
        e.db->document(rutaAna).update({{db::FieldPath::field("online"), Value(true)},
                                        {db::FieldPath::field("ultVez"), db::FieldValue::serverTimestamp()}});
    };
    const Caso casos[] = {
        {"entra", [&] { presencia.start("e1", ana); }, true, {0, 1, 1, true, false, 0}},
        {"renueva", renovar, true, {0, 1, 0, false, false, 0}},
        {"renueva otra vez", renovar, true, {0, 1, 0, false, false, 0}},
        {"sale", [&] { presencia.stop(); }, false, {0, 1, 1, true, false, 0}},
        {"cambia de nombre",
         [&] { e.db->document(rutaAna).update({{db::FieldPath::field("nombre"), Value("Ana Reyes")}}); }, false,
         {1, 0, 1, true, true, 1}},
    };
    std::optional<QDateTime> ultVez;
    for (const Caso &c : casos) {
        QSignalSpy personas(&chats, &DirectorioStore::personasCambio), enChats(&chats, &DirectorioStore::presenciaCambio),
            enEmpresa(&empresa, &DirectorioEmpresaStore::cambio), admins(&ajustes, &AjustesStore::cambio);
        const qint64 revision = empresa.revision(), version = feed.version();
        const quint64 entregas = chats.miembros()->revision();
        c.escribir();
        // The write stamped by the service and its echo taken by every view.
        ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0 && chats.miembros()->revision() > entregas; }))
            << c.nombre;
        // What each view should take in, taken (one may come a while after another on a busy
        // machine); then a while for what it should not.
        esperarQue([&] {
            return (!c.esperado.personas || !personas.isEmpty()) && (!c.esperado.presencia || !enChats.isEmpty()) &&
                   (!c.esperado.empresa || !enEmpresa.isEmpty()) && (!c.esperado.revisionEmpresa || empresa.revision() != revision) &&
                   (!c.esperado.versionFeed || feed.version() != version) && (!c.esperado.administradores || !admins.isEmpty());
        }, 5000);
        QTest::qWait(50);
        const Vistos visto{int(personas.count()), int(enChats.count()), int(enEmpresa.count()),
                           empresa.revision() != revision, feed.version() != version, int(admins.count())};
        const auto uno = [](int n) { return n > 0 ? 1 : 0; };
        EXPECT_EQ(uno(visto.personas), c.esperado.personas) << c.nombre;
        EXPECT_EQ(uno(visto.presencia), c.esperado.presencia) << c.nombre;
        EXPECT_EQ(uno(visto.empresa), c.esperado.empresa) << c.nombre;
        EXPECT_EQ(visto.revisionEmpresa, c.esperado.revisionEmpresa) << c.nombre;
        EXPECT_EQ(visto.versionFeed, c.esperado.versionFeed) << c.nombre;
        EXPECT_EQ(uno(visto.administradores), c.esperado.administradores) << c.nombre;
        // Where it is drawn, the presence is the stored one.
        EXPECT_EQ(chats.presencia().value(ana).online, c.enLinea) << c.nombre;
        ASSERT_TRUE(empresa.por(ana)) << c.nombre;
        EXPECT_EQ(empresa.por(ana)->online, c.enLinea) << c.nombre;
        EXPECT_EQ(empresa.por(ana)->ultVez, chats.presencia().value(ana).ultVez) << c.nombre;
        if (c.esperado.presencia) {
            ASSERT_TRUE(chats.presencia().value(ana).ultVez) << c.nombre;
            EXPECT_NE(chats.presencia().value(ana).ultVez, ultVez) << c.nombre;
        }
        ultVez = chats.presencia().value(ana).ultVez;
    }
    EXPECT_EQ(chats.nombre(ana, {}), QStringLiteral("Ana Reyes"));
    EXPECT_EQ(empresa.nombreDe(ana), QStringLiteral("Ana Reyes"));
    EXPECT_EQ(ajustes.administradores().value(0).nombre, QStringLiteral("Ana Reyes"));
}
