// Deleting a space and what hangs from it, and the milestones and risks of a space, on an
// in-memory service whose rules and connection the tests control.
#include "work/EspaciosStore.h"
#include "work/TrabajoModelo.h"

#include "model/Documentos.h"
#include "support/ClienteDePrueba.h"

#include "platform/cliente/TransporteMemoria.h"

#include <QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

using namespace doc;

namespace {

using T = ResultadoBorradoEspacio::Tipo;

// The store under test works through a real client database, while poner, esta and doc go straight
// to the in-memory server's documents. Seeding and checking therefore skip the client and its
// cache, and a check sees what the service holds. Members are built in the order written and
// destroyed in reverse, so the store goes before its database and the database before the server.
struct Espacios : ::testing::Test {
    db::ServidorMemoria servidor;
    // The database on the next line takes ownership of this transport through the unique_ptr. The
    // raw pointer stays behind so a test can cut the connection, and must not be deleted here.
    db::TransporteMemoria *transporte = new db::TransporteMemoria(servidor);
    db::Database base{std::unique_ptr<db::TransporteMemoria>(transporte)};
    EspaciosStore store{base};

    void poner(const std::string &ruta, Value datos)
    {
        servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(datos)));
    }
    bool esta(const std::string &ruta) { return servidor.documentos().contains(db::Path::parse(ruta).value()); }
    std::optional<db::Document> doc(const std::string &ruta) { return servidor.documentos().get(db::Path::parse(ruta).value()); }
    // Runs the deletion coroutine to its end on the event loop, so tests read the result as a
    // plain value. The space passed in carries just its id, which means the outcome has to come
    // from what the service holds and not from the caller's copy.
    ResultadoBorradoEspacio eliminar(const QString &id)
    {
        Espacio e;
        e.id = id;
        return QCoro::waitFor(store.eliminar(e));
    }
    void SetUp() override
    {
        // The database has its user and is online before the store starts. The space s1 is put
        // after the start, so a test that needs it in the store's list has to wait for it, while
        // deletions, which work by id, do not.
        base.setUser("ana", "ana");
        ASSERT_TRUE(esperarQue([&] { return base.online(); }));
        store.start(QStringLiteral("e1"));
        poner("empresas/e1/espacios/s1", mapa({{"nombre", "Obra"}}));
    }
};

} // namespace

TEST_F(Espacios, SinNadaPendienteSeBorraConSusChatsYSueltaLaWiki)
{
    // The task hangs from s1 but is done, so it does not hold the deletion back. The same task
    // with hecha false or absent would block it.
    poner("empresas/e1/tareas/t1", mapa({{"espacioId", "s1"}, {"hecha", true}}));
    poner("empresas/e1/chats/espacio-s1", mapa({{"espacioId", "s1"}}));
    // Its id says nothing about the space, so it can be matched by espacioId alone. The chat of s2
    // below checks that the match is not wider than that.
    poner("empresas/e1/chats/g1", mapa({{"espacioId", "s1"}}));
    poner("empresas/e1/chats/otro", mapa({{"espacioId", "s2"}}));
    poner("empresas/e1/wiki/w1", mapa({{"espacioId", "s1"}, {"titulo", "Guía"}}));
    EXPECT_EQ(eliminar("s1"), (ResultadoBorradoEspacio{T::listo, {}}));
    EXPECT_FALSE(esta("empresas/e1/espacios/s1"));
    EXPECT_FALSE(esta("empresas/e1/chats/espacio-s1"));
    EXPECT_FALSE(esta("empresas/e1/chats/g1"));
    EXPECT_TRUE(esta("empresas/e1/chats/otro"));
    auto w = doc("empresas/e1/wiki/w1");
    ASSERT_TRUE(w);
    // A null pointer means the field was removed, not set to null. The page itself outlives its
    // space and keeps its title.
    EXPECT_EQ(w->get("espacioId"), nullptr);
    EXPECT_EQ(*w->get("titulo"), Value("Guía"));
}

TEST_F(Espacios, LoQueBloqueaElBorrado)
{
    // Each case gives one document that must hold the deletion back and the message that goes with
    // it. A task without hecha counts as open, so an incomplete document blocks just as an
    // explicit false does.
    struct Caso {
        const char *nombre;
        std::string ruta;
        Value datos;
        ResultadoBorradoEspacio esperado;
    } casos[] = {
        {"una tarea abierta", "empresas/e1/tareas/t1", mapa({{"espacioId", "s1"}, {"hecha", false}}), {T::bloqueado, EspaciosStore::kConTareas}},
        {"una tarea sin hecha", "empresas/e1/tareas/t2", mapa({{"espacioId", "s1"}}), {T::bloqueado, EspaciosStore::kConTareas}},
        {"un evento", "empresas/e1/eventos/ev", mapa({{"espacioId", "s1"}}), {T::bloqueado, EspaciosStore::kConEventos}},
    };
    for (const Caso &c : casos) {
        // Clears the tasks of earlier rounds, so that each answer comes from its own case. Without
        // this, t2 would still be there as an open task when the event is tried. The event comes
        // last and needs no clearing.
        servidor.documentos().erase(db::Path::parse("empresas/e1/tareas/t1").value());
        servidor.documentos().erase(db::Path::parse("empresas/e1/tareas/t2").value());
        poner(c.ruta, c.datos);
        EXPECT_EQ(eliminar("s1"), c.esperado) << c.nombre;
        EXPECT_TRUE(esta("empresas/e1/espacios/s1")) << c.nombre;
    }
}

TEST_F(Espacios, SiNoSePudieronLeerLasTareasNoSeBorraNada)
{
    // This task would block the deletion if it could be read. Getting kSinComprobar instead of
    // kConTareas shows that a refused read is neither taken for an empty list nor for a block.
    poner("empresas/e1/tareas/t1", mapa({{"espacioId", "s1"}, {"hecha", false}}));
    poner("empresas/e1/chats/espacio-s1", mapa({{"espacioId", "s1"}}));
    // Reading the tasks is refused; everything else is allowed.
    servidor.fijarRegla([](const std::string &, const db::Path &p, bool escritura) -> std::optional<db::Error> {
        // The rule matches reads under tareas and nothing else. Writes stay allowed, so the space
        // and its chat survive because the store never deletes them, not because the service
        // refuses.
        if (!escritura && p.toString().find("/tareas") != std::string::npos)
            return db::Error(db::Code::PermissionDenied, "no");
        return std::nullopt;
    });
    EXPECT_EQ(eliminar("s1"), (ResultadoBorradoEspacio{T::fallo, EspaciosStore::kSinComprobar}));
    EXPECT_TRUE(esta("empresas/e1/espacios/s1"));
    EXPECT_TRUE(esta("empresas/e1/chats/espacio-s1"));

    // Offline: the cache cannot answer for the service either.
    servidor.fijarRegla({});
    transporte->desconectar();
    EXPECT_EQ(eliminar("s1").tipo, T::fallo);
    EXPECT_TRUE(esta("empresas/e1/espacios/s1"));
}

TEST_F(Espacios, UnaLimpiezaQueFallaDejaElBorradoParcial)
{
    poner("empresas/e1/wiki/w1", mapa({{"espacioId", "s1"}}));
    servidor.fijarRegla([](const std::string &, const db::Path &p, bool escritura) -> std::optional<db::Error> {
        // Finding the wiki page is allowed and changing it is not, so the failure falls on the
        // clean-up. By then the space is gone and cannot be reported as kept, hence parcial and
        // not fallo.
        if (escritura && p.toString().find("/wiki/") != std::string::npos)
            return db::Error(db::Code::PermissionDenied, "no");
        return std::nullopt;
    });
    EXPECT_EQ(eliminar("s1"), (ResultadoBorradoEspacio{T::parcial, EspaciosStore::kParcial}));
    EXPECT_FALSE(esta("empresas/e1/espacios/s1"));
}

TEST_F(Espacios, HitosYRiesgosConservanLoQueOtroAgrego)
{
    poner("empresas/e1/espacios/s1", mapa({{"hitos", lista({mapa({{"titulo", "Planos"}, {"hecho", false}})})},
                                           {"riesgos", lista({mapa({{"titulo", "Lluvia"}, {"nivel", "alto"}})})}}));
    // Waiting for the milestone matters as well as the count: an earlier answer could still list
    // s1 as SetUp left it, with no milestones, and the copy taken next would be empty.
    ASSERT_TRUE(esperarQue([&] { return store.espacios().size() == 1 && store.espacios()[0].hitos.size() == 1; }));
    const Espacio visto = store.espacios()[0];
    // Somebody else adds a milestone and a risk.
    ASSERT_TRUE(resultado(base.collection("empresas/e1/espacios").document("s1").update(
                              {{db::FieldPath{"hitos"}, lista({mapa({{"titulo", "Planos"}, {"hecho", false}}), mapa({{"titulo", "Permiso"}, {"hecho", false}})})},
                               {db::FieldPath{"riesgos"}, lista({mapa({{"titulo", "Lluvia"}, {"nivel", "alto"}}), mapa({{"titulo", "Costo"}, {"nivel", "medio"}})})}}))
                    .ok());
    // The copy knows one milestone and one risk, while the document now has two of each. Writing
    // the copy's lists back would lose Permiso and Costo. The right end is Planos done beside
    // Permiso, and Costo alone once Lluvia is removed.
    store.alternarHito(visto, 0);
    store.quitarRiesgo(visto, 0);
    // The document does have a second risk, Costo, at index 1, but the copy ends at index 0. The
    // index is judged against what the user was looking at, so Costo must stay.
    store.quitarRiesgo(visto, 1);   // out of range for the copy: nothing
    ASSERT_TRUE(esperarQue([&] {
        auto d = doc("empresas/e1/espacios/s1");
        return d && d->get("riesgos")->arrayValue().size() == 1 && d->get("hitos")->arrayValue()[0].get("hecho")->boolValue();
    }));
    auto d = doc("empresas/e1/espacios/s1");
    EXPECT_EQ(*d->get("riesgos"), lista({mapa({{"titulo", "Costo"}, {"nivel", "medio"}})}));
    EXPECT_EQ(d->get("hitos")->arrayValue().size(), 2u);
}

TEST_F(Espacios, ElModeloMuestraElResultado)
{
    TrabajoModelo m(base);
    m.iniciar("e1", "ana", "Ana");
    Espacio s1;
    s1.id = "s1";
    poner("empresas/e1/tareas/t1", mapa({{"espacioId", "s1"}, {"hecha", false}}));
    // The selection shows how the model reacts: a blocked deletion keeps s1 selected and puts up
    // the notice, a finished one clears the selection and says nothing.
    m.setEspacioSel(QStringLiteral("s1"));
    QCoro::waitFor(m.borrarEspacio(s1));
    EXPECT_EQ(m.aviso(), EspaciosStore::kConTareas);
    EXPECT_EQ(m.tituloAviso(), QStringLiteral("Espacio"));
    EXPECT_EQ(m.espacioSel(), QStringLiteral("s1"));
    servidor.documentos().erase(db::Path::parse("empresas/e1/tareas/t1").value());
    // Clears the first attempt's notice, so that finding none afterwards speaks for the second
    // attempt.
    m.setAviso(std::nullopt);
    QCoro::waitFor(m.borrarEspacio(s1));
    EXPECT_FALSE(m.aviso().has_value());
    EXPECT_FALSE(m.espacioSel().has_value());
    EXPECT_FALSE(esta("empresas/e1/espacios/s1"));
}

// A new answer reads again only the spaces whose documents changed; every record is what its
// document read alone gives.
TEST_F(Espacios, OtraRespuestaLeeSoloLoQueCambio)
{
    // Nine spaces, s2 to s10, join the s1 of SetUp, which gives the ten awaited below.
    for (int i = 2; i <= 10; ++i)
        poner("empresas/e1/espacios/s" + std::to_string(i), mapa({{"nombre", Value("Espacio " + std::to_string(i))}}));
    EspaciosStore otro{base};
    otro.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return otro.espacios().size() == 10; }));
    // Lets late answers settle before the counter is read, or their mappings would be charged to
    // the update of s4.
    QTest::qWait(50);
    const int antes = otro.mapeos();
    ASSERT_TRUE(resultado(base.collection("empresas/e1/espacios").document("s4").update({{db::FieldPath{"nombre"}, Value("Taller")}})).ok());
    ASSERT_TRUE(esperarQue([&] {
        for (const Espacio &e : otro.espacios())
            if (e.id == QLatin1String("s4"))
                return e.nombre == QLatin1String("Taller");
        return false;
    }));
    QTest::qWait(50);
    // The margin of 2 lets s4 be mapped twice for one edit. Mapping the whole list again would add
    // at least 10.
    EXPECT_LE(otro.mapeos() - antes, 2) << "espacios leídos otra vez sin cambiar";
    for (const Espacio &e : otro.espacios()) {
        const auto d = doc("empresas/e1/espacios/" + e.id.toStdString());
        ASSERT_TRUE(d);
        EXPECT_TRUE(e == Espacio::mapear(e.id, d->fields())) << qPrintable(e.id);
    }
}
