// Scheduled messages: the record, its order and label, and the store on a real service.
#include "model/chats/ProgramadosStore.h"

#include "Conversacion.h"

using namespace doc;

// Each row pairs raw document data with the record it must map to and its label. Fields of the
// wrong type fall back instead of failing: an `enviarEn` holding the text "mañana" gives no date,
// and a `texto` of 5 gives an empty text. A missing frequency becomes "unica", while an unknown
// one such as "anual" is kept in the record and only its label falls back to "Una vez".
TEST(Programado, MapeoYEtiqueta)
{
    const struct {
        Value datos;
        Programado esperado;
        const char *etiqueta;
    } casos[] = {
        {mapa({{"texto", "Hola"}, {"enviarEn", ts(kT0)}, {"frecuencia", "diaria"}}),
         {"p", "Hola", fecha(kT0), "diaria"},
         "Cada día"},
        {mapa({{"frecuencia", "semanal"}}), {"p", "", std::nullopt, "semanal"}, "Cada semana"},
        {mapa({{"frecuencia", "mensual"}, {"enviarEn", "mañana"}}), {"p", "", std::nullopt, "mensual"}, "Cada mes"},
        {mapa({{"frecuencia", "unica"}}), {"p", "", std::nullopt, "unica"}, "Una vez"},
        {vacio(), {"p", "", std::nullopt, "unica"}, "Una vez"},
        {mapa({{"frecuencia", "anual"}, {"texto", 5}}), {"p", "", std::nullopt, "anual"}, "Una vez"},
    };
    for (const auto &c : casos) {
        const Programado p = Programado::mapear("p", c.datos);
        EXPECT_EQ(p, c.esperado) << c.etiqueta;
        EXPECT_EQ(p.etiquetaFrecuencia(), QString::fromUtf8(c.etiqueta));
    }
}

// The two entries dated kT0 + 5000 and the two without a date must keep their input order, so
// `ordenar` has to be stable.
TEST(Programado, OrdenMasProntoPrimeroSinFechaAlFinal)
{
    QList<Programado> l = {{"sin1", "", std::nullopt, "unica"},        {"tarde", "", fecha(kT0 + 9000), "unica"},
                           {"pronto", "", fecha(kT0), "unica"},        {"sin2", "", std::nullopt, "unica"},
                           {"igualA", "", fecha(kT0 + 5000), "unica"}, {"igualB", "", fecha(kT0 + 5000), "unica"}};
    Programado::ordenar(l);
    QStringList ids;
    for (const Programado &p : l)
        ids << p.id;
    EXPECT_EQ(ids, (QStringList{"pronto", "igualA", "igualB", "tarde", "sin1", "sin2"}));
}

TEST(ProgramadosStore, ListaLosDelChatYNadaSinEmpresa)
{
    EmpresaConChat f;
    // Far in the future, so that the service does not deliver them during the test.
    const qint64 lejos = QDateTime::currentMSecsSinceEpoch() + 30LL * 24 * 3600 * 1000;
    const std::string base = "empresas/e1/usuarios/" + f.yo + "/programados/";
    // p2 is written before p1 but is due 1000 ms later, so the order expected below can't come
    // from the order of writing.
    ASSERT_TRUE(
        f.escribirComoAna(base + "p2", mapa({{"chatId", "c1"}, {"texto", "Dos"}, {"enviarEn", ts(lejos + 2000)}}))
            .ok());
    ASSERT_TRUE(
        f.escribirComoAna(base + "p1", mapa({{"chatId", "c1"}, {"texto", "Uno"}, {"enviarEn", ts(lejos + 1000)}}))
            .ok());
    // px has the earliest date of the three, so it would head the list if the store did not filter
    // by chat.
    ASSERT_TRUE(
        f.escribirComoAna(base + "px", mapa({{"chatId", "otro"}, {"texto", "Otro"}, {"enviarEn", ts(lejos)}})).ok());

    ProgramadosStore s(*f.e.db);
    // One row lacks the company and the other the user; either gap must leave the store idle, with
    // no collection to write to.
    const QString vacios[][3] = {{"", "c1", f.ana}, {"e1", "c1", ""}};
    for (const auto &v : vacios) {
        s.start(v[0], v[1], v[2]);
        EXPECT_FALSE(s.escuchando());
        EXPECT_FALSE(s.col().has_value());
    }

    s.start("e1", "c1", f.ana);
    ASSERT_TRUE(esperarQue([&] { return s.items().size() == 2; }));
    EXPECT_EQ(s.items().at(0).texto, QStringLiteral("Uno"));
    EXPECT_EQ(s.items().at(1).texto, QStringLiteral("Dos"));

    // The sheet deletes through `col`.
    ASSERT_TRUE(s.col().has_value());
    // Nothing removes the item from the list by hand: the wait below passes only once the deletion
    // has come back to the store.
    s.col()->document("p1").deleteDocument();
    ASSERT_TRUE(esperarQue([&] { return s.items().size() == 1; }));

    // p2 is still listed at this point, so the empty list checked next is the work of `stop`.
    s.stop();
    EXPECT_TRUE(s.items().isEmpty());
    EXPECT_FALSE(s.col().has_value());
    // p3 belongs to c1 and would pass the filter. The pause after it gives a listener left running
    // time to deliver it, without which the last check would prove little.
    ASSERT_TRUE(
        f.escribirComoAna(base + "p3", mapa({{"chatId", "c1"}, {"texto", "Tres"}, {"enviarEn", ts(lejos)}})).ok());
    girar(150);
    EXPECT_TRUE(s.items().isEmpty());
}

TEST(ProgramadosStore, SoloElDuenoLeeYEscribeSusProgramados)
{
    EmpresaConChat f;
    const db::Status s =
        f.escribirComoAna("empresas/e1/usuarios/bea/programados/p", mapa({{"chatId", "c1"}, {"texto", "Suplantado"}}));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code(), db::Code::PermissionDenied);
    // Asking the server keeps the local cache from answering, so the refusal comes from the
    // service.
    const auto r = resultado(f.e.db->collection("empresas/e1/usuarios/bea/programados").get(db::Source::Server));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code(), db::Code::PermissionDenied);
}
