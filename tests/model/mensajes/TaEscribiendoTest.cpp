/*
 * Checks how typing marks are read and how a mark's document is released. Marks come as two maps
 * from uid to time, one per stored form; merging them keeps the latest usable time for each user
 * and leaves out the reader and any time that is too old, too far ahead or invalid. The current
 * time is an argument, so results don't depend on when the tests run. The offset to the service's
 * clock and the set of paths put by this process are shared state, which the tests relying on them
 * set up first.
 */
#include "model/mensajes/TaEscribiendo.h"

#include "Impresion.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kAhora(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC);
// Counts back from the fixed present, so a larger argument means an older mark.
QDateTime antes(int ms) { return kAhora.addMSecs(-ms); }

} // namespace

TEST(TaEscribiendo, JuntarLasDosFormas)
{
    using Mapa = QMap<QString, QDateTime>;
    // The age limit is exclusive: 5900 ms stays, 6000 ms goes. Ahead of the clock, 299 s is
    // tolerated but a day is not. Unusable times must be dropped before the latest is chosen: a
    // field mark one day ahead would otherwise beat the document's mark of 100 ms ago and then be
    // discarded, and "ana" would vanish.
    const struct {
        const char *nombre;
        Mapa campo;
        Mapa sub;
        Mapa esperado;
    } casos[] = {
        {"ambos vacios", {}, {}, {}},
        {"el mas reciente de las dos formas", {{"ana", antes(5000)}}, {{"ana", antes(1000)}}, {{"ana", antes(1000)}}},
        {"el campo mas reciente que el documento", {{"ana", antes(500)}}, {{"ana", antes(9000)}}, {{"ana", antes(500)}}},
        {"yo nunca aparece", {{"yo", antes(0)}, {"ana", antes(0)}}, {{"yo", antes(0)}}, {{"ana", antes(0)}}},
        {"exactamente 6 s se descarta", {{"ana", antes(6000)}}, {}, {}},
        {"5,9 s sigue", {}, {{"ana", antes(5900)}}, {{"ana", antes(5900)}}},
        {"en el futuro sigue", {{"ana", kAhora.addSecs(30)}}, {}, {{"ana", kAhora.addSecs(30)}}},
        {"casi 5 min adelantada sigue", {}, {{"ana", kAhora.addSecs(299)}}, {{"ana", kAhora.addSecs(299)}}},
        {"años adelantada no cuenta", {{"ana", kAhora.addYears(974)}}, {{"ana", kAhora.addYears(974)}}, {}},
        {"una adelantada no tapa otra fresca", {{"ana", kAhora.addDays(1)}}, {{"ana", antes(100)}}, {{"ana", antes(100)}}},
        {"una marca vieja no tapa otra fresca", {{"ana", antes(100)}}, {{"ana", antes(60000)}}, {{"ana", antes(100)}}},
        {"fecha invalida ignorada", {{"ana", QDateTime()}}, {}, {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(taJuntarEscribiendo(c.campo, c.sub, "yo", kAhora), c.esperado) << c.nombre;
}

// The marks are the service's time: on a machine whose clock is off, each is read on this clock.
TEST(TaEscribiendo, LasMarcasDelServicioSeLeenConElRelojDeEsteEquipo)
{
    using Mapa = QMap<QString, QDateTime>;
    const struct {
        const char *nombre;
        qint64 desfase;        // the service's clock ahead of this one
        qint64 haceMs;         // how long ago the service stamped the mark, by its clock
        Mapa esperado;
    } casos[] = {
        {"este equipo 20 s adelantado, marca de hace 1 s", -20'000, 1000, {{"ana", antes(1000)}}},
        {"este equipo 20 s adelantado, marca de hace 7 s", -20'000, 7000, {}},
        {"este equipo 20 s atrasado, marca de hace 7 s", 20'000, 7000, {}},
        {"este equipo 20 s atrasado, marca de hace 2 s", 20'000, 2000, {{"ana", antes(2000)}}},
        {"este equipo 10 min adelantado, marca de ahora", -600'000, 0, {{"ana", antes(0)}}},
    };
    for (const auto &c : casos) {
        // The offset reaches the merge through this object and not as an argument, so it has to
        // exist before both calls.
        DesfaseServicioFijado desfase(c.desfase);
        // With an offset of -20000 and an age of 1000, the mark reads 21 s old on this clock and
        // would be dropped unless shifted by 20 s. With +20000 and 7000 it reads 13 s ahead and
        // would pass, though it is really 7 s old.
        const QDateTime marca = kAhora.addMSecs(c.desfase - c.haceMs);
        EXPECT_EQ(taJuntarEscribiendo({{"ana", marca}}, {}, "yo", kAhora), c.esperado) << c.nombre;
        EXPECT_EQ(taJuntarEscribiendo({}, {{"ana", marca}}, "yo", kAhora), c.esperado) << c.nombre << " (document)";
    }
}

TEST(TaEscribiendo, SoltarSoloDondeEsteProcesoPusoUnDocumento)
{
    // Bound by reference, since the insert below must reach the very set that the release
    // consults.
    auto &rutas = TaEscribiendoPuesto::rutas();
    rutas.clear();
    const QString chat = QStringLiteral("empresas/e1/chats/c1");
    QStringList borrados;
    // Records the paths instead of deleting, so the test needs no service.
    auto borrar = [&](const QString &ruta) { borrados << ruta; };

    taEscribiendoSoltar(chat, "ana", borrar);
    EXPECT_TRUE(borrados.isEmpty()) << "never put one: nothing to delete";

    rutas.insert(chat);
    taEscribiendoSoltar(chat, "", borrar);
    EXPECT_TRUE(borrados.isEmpty()) << "empty uid does nothing";
    EXPECT_TRUE(rutas.contains(chat)) << "empty uid leaves the set alone";

    // The uid becomes the last segment of the path, where a slash or ".." would point somewhere
    // else. A refused uid also keeps the chat in the set, so the valid release further down still
    // finds it.
    for (const char *malo : {"../../c2", "a/b", ".."}) {
        taEscribiendoSoltar(chat, malo, borrar);
        EXPECT_TRUE(borrados.isEmpty()) << malo << ": not a document id, no delete";
    }
    EXPECT_TRUE(rutas.contains(chat));

    taEscribiendoSoltar(chat, "ana", borrar);
    EXPECT_EQ(borrados, QStringList{"empresas/e1/chats/c1/escribiendo/ana"});
    EXPECT_FALSE(rutas.contains(chat));

    taEscribiendoSoltar(chat, "ana", borrar);
    EXPECT_EQ(borrados.size(), 1) << "a second release sends nothing";
}
