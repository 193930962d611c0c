// Spaces of two people on one real embedded service, each with the app's own clients: Ana
// creates a space with its chat in one batch and Beto's store shows it; the edits of state,
// name, milestones, risks and members travel both ways, and the service refuses what a plain
// member may not do (making himself administrator, a space without its chat, a chat that claims
// another space, a group chat of a space that does not exist). Also the reading of a space document.
#include "DosPersonasTrabajo.h"
#include "work/EspacioListasStore.h"
#include "work/EspaciosStore.h"
#include "work/TrabajoModelo.h"

#include "model/chats/Chat.h"
#include "model/Documentos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace doc;

namespace {

struct EspaciosDosSesiones : DosPersonasTrabajo {
    std::unique_ptr<EspaciosStore> sa, sb;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos("Ana", "Beto"));
        sa = std::make_unique<EspaciosStore>(*e.db);
        sb = std::make_unique<EspaciosStore>(*otra.db);
        sa->start("e1");
        sb->start("e1");
        ASSERT_TRUE(esperarQue([&] { return !sa->cargando() && !sb->cargando(); }));
    }
    // Ana's new space, once Beto's store lists it.
    std::optional<Espacio> crear(const QString &nombre, bool proyecto, const QString &cliente = {})
    {
        std::optional<EspacioNuevo> n = sa->armarEspacioNuevo(nombre, QStringLiteral("  Campañas  "), proyecto, cliente, ana);
        if (!n)
            return std::nullopt;
        if (!resultado(n->lote.commit()).ok())
            return std::nullopt;
        const QString id = n->id;
        std::optional<Espacio> r;
        esperarQue([&] {
            for (const Espacio &x : sb->espacios())
                if (x.id == id && x.ts)
                    r = x;
            return r.has_value();
        });
        return r;
    }
    db::Value campo(const std::string &ruta, std::string_view k)
    {
        auto d = e.leer(ruta);
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
    const Espacio *deBeto(const QString &id)
    {
        for (const Espacio &x : sb->espacios())
            if (x.id == id)
                return &x;
        return nullptr;
    }
};

} // namespace

TEST_F(EspaciosDosSesiones, UnEspacioNuevoLlegaConSuChat)
{
    const std::optional<Espacio> s = crear(QStringLiteral("  Marketing  "), false, QStringLiteral("Cliente"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->nombre, QStringLiteral("Marketing"));
    EXPECT_EQ(s->descripcion, QStringLiteral("Campañas"));
    EXPECT_EQ(s->iniciales, QStringLiteral("M"));
    EXPECT_EQ(s->color, 0xFF1F7AE0u);
    EXPECT_EQ(s->tipo, QStringLiteral("area"));
    EXPECT_EQ(s->estado, QStringLiteral("Planeación"));   // read back: an area stores none
    EXPECT_EQ(s->admins, QStringList{ana});
    EXPECT_EQ(s->miembros, QStringList{ana});
    const std::string ruta = "empresas/e1/espacios/" + s->id.toStdString();
    EXPECT_TRUE(campo(ruta, "cliente").isNull());
    EXPECT_TRUE(campo(ruta, "estado").isNull());
    const std::string chat = "empresas/e1/chats/espacio-" + s->id.toStdString();
    EXPECT_EQ(campo(chat, "titulo"), Value("Marketing"));
    EXPECT_EQ(campo(chat, "detalle"), Value("Espacio de trabajo"));
    EXPECT_EQ(campo(chat, "ultimoMensaje"), Value("🚀 Espacio creado"));
    EXPECT_EQ(campo(chat, "ultimoAutorUid"), Value("sistema"));
    EXPECT_EQ(campo(chat, "espacioId"), Value(s->id.toStdString()));
    EXPECT_EQ(campo(chat, "abierto"), Value(true));
    EXPECT_EQ(campo(chat, "color"), Value(std::int64_t(0xFF1F7AE0)));
    EXPECT_TRUE(campo(chat, "miembros").isNull());
    // New to the rest of the company, not to the one who made it: her chat list and her
    // sidebar's badge do not count it as unread.
    const std::optional<db::Document> doc = e.leer(chat);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(Chat::mapear(QStringLiteral("espacio-") + s->id, doc->fields(), ana).noLeido());
    EXPECT_TRUE(Chat::mapear(QStringLiteral("espacio-") + s->id, doc->fields(), beto).noLeido());

    // A few milliseconds later, so the two creation times differ and "newest first" has one answer.
    QTest::qWait(5);
    const std::optional<Espacio> p = crear(QStringLiteral("Obra Norte"), true, QStringLiteral("  Constructora  "));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tipo, QStringLiteral("proyecto"));
    EXPECT_EQ(p->cliente, QStringLiteral("Constructora"));
    EXPECT_EQ(campo("empresas/e1/espacios/" + p->id.toStdString(), "estado"), Value("Planeación"));
    EXPECT_EQ(campo("empresas/e1/chats/espacio-" + p->id.toStdString(), "detalle"), Value("Proyecto"));
    EXPECT_EQ(campo("empresas/e1/chats/espacio-" + p->id.toStdString(), "ultimoMensaje"), Value("🏗️ Proyecto creado"));
    EXPECT_EQ(sb->espacios().value(0).id, p->id);   // newest first

    // Refused before anything is written: a blank name, a stopped store.
    EXPECT_FALSE(sa->armarEspacioNuevo(QStringLiteral(" \n "), {}, false, {}, ana));
    EspaciosStore parado(*e.db);
    EXPECT_FALSE(parado.armarEspacioNuevo(QStringLiteral("X"), {}, false, {}, ana));
}

TEST_F(EspaciosDosSesiones, LoQueElServicioNoAcepta)
{
    db::CollectionReference espacios = e.db->collection("empresas/e1/espacios");
    db::CollectionReference chats = e.db->collection("empresas/e1/chats");
    // A space alone, or a chat alone, or a chat that names another space.
    db::WriteBatch solo = e.db->batch();
    solo.set(espacios.document("s9"), mapa({{"nombre", "Solo"}, {"creadorUid", ana.toStdString()}}));
    EXPECT_EQ(resultado(solo.commit()).error().code(), db::Code::PermissionDenied);
    db::WriteBatch chat = e.db->batch();
    chat.set(chats.document("espacio-s9"), mapa({{"titulo", "Solo"}, {"espacioId", "s9"}}));
    EXPECT_EQ(resultado(chat.commit()).error().code(), db::Code::PermissionDenied);
    db::WriteBatch cruzado = e.db->batch();
    cruzado.set(espacios.document("s9"), mapa({{"nombre", "Solo"}, {"creadorUid", ana.toStdString()}}));
    cruzado.set(chats.document("espacio-s9"), mapa({{"titulo", "Solo"}, {"espacioId", "s1"}}));
    EXPECT_EQ(resultado(cruzado.commit()).error().code(), db::Code::PermissionDenied);
    EXPECT_FALSE(e.leer("empresas/e1/espacios/s9"));
    // In Beto's name from Ana's session.
    std::optional<EspacioNuevo> ajeno = sa->armarEspacioNuevo(QStringLiteral("Ajeno"), {}, false, {}, beto);
    ASSERT_TRUE(ajeno);
    EXPECT_EQ(resultado(ajeno->lote.commit()).error().code(), db::Code::PermissionDenied);
    EXPECT_FALSE(e.leer("empresas/e1/espacios/" + ajeno->id.toStdString()));
}

TEST_F(EspaciosDosSesiones, EdicionesDeUnoLasVeElOtro)
{
    const std::optional<Espacio> s = crear(QStringLiteral("Ventas"), true, QStringLiteral("ACME"));
    ASSERT_TRUE(s);
    const QString id = s->id;
    // Beto, a plain member of the company: he joins; the service refuses his milestone and his
    // risk (a space's milestones and risks are its administrators') and his own promotion.
    const QDateTime marzo = QDateTime(QDate(2026, 3, 3), QTime(10, 0));
    sb->agregarMiembro(*s, beto);
    sb->agregarHito(*s, QStringLiteral("  Propuesta "), marzo);
    sb->agregarRiesgo(*s, QStringLiteral(" Precio "), QStringLiteral("Alto"));
    sb->agregarRiesgo(*s, QStringLiteral(" "), QStringLiteral("Alto"));
    sb->alternarAdmin(*s, beto);
    ASSERT_TRUE(esperarQue([&] { return otra.db->pendingWriteCount() == 0; }));
    ASSERT_TRUE(esperarQue([&] {
        for (const Espacio &x : sa->espacios())
            if (x.id == id)
                return x.miembros.size() == 2;
        return false;
    }));
    girar(50);
    const auto deAna = [&] {
        return *std::find_if(sa->espacios().begin(), sa->espacios().end(), [&](const Espacio &x) { return x.id == id; });
    };
    const Espacio antes = deAna();
    EXPECT_EQ(antes.miembros, (QStringList{ana, beto}));
    EXPECT_EQ(antes.admins, QStringList{ana});   // the service refused Beto's own promotion
    EXPECT_TRUE(antes.hitos.isEmpty());          // and his milestone
    EXPECT_TRUE(antes.riesgos.isEmpty());        // and his risk
    // Ana, its creator, adds them (a blank title writes nothing).
    sa->agregarHito(antes, QStringLiteral("  Propuesta "), marzo);
    sa->agregarHito(antes, QStringLiteral("  "), std::nullopt);
    sa->agregarRiesgo(antes, QStringLiteral(" Precio "), QStringLiteral("Alto"));
    sa->agregarRiesgo(antes, QStringLiteral(" "), QStringLiteral("Alto"));
    ASSERT_TRUE(esperarQue([&] { return deAna().hitos.size() == 1 && deAna().riesgos.size() == 1; }));
    const Espacio visto = deAna();
    EXPECT_EQ(visto.hitos, (QList<Hito>{{QStringLiteral("Propuesta"), false, marzo}}));
    EXPECT_EQ(visto.riesgos, (QList<Riesgo>{{QStringLiteral("Precio"), QStringLiteral("Alto")}}));

    // Ana, its creator: makes Beto administrator, renames the space (its chat follows), moves its
    // state, rewrites the milestones, then takes him out of it.
    sa->alternarAdmin(visto, beto);
    sa->actualizar(visto, QStringLiteral("  Marketing "), QStringLiteral(" Nueva "), QStringLiteral(" Otro "));
    sa->cambiarEstado(visto, QStringLiteral("En riesgo"));
    ASSERT_TRUE(esperarQue([&] {
        const Espacio *b = deBeto(id);
        return b && b->admins.size() == 2 && b->nombre == QLatin1String("Marketing") && b->estado == QLatin1String("En riesgo");
    }));
    // Beto, administrator now, adds the same milestone again (one element: array union) and
    // another one.
    sb->agregarHito(*deBeto(id), QStringLiteral("Propuesta"), marzo);
    sb->agregarHito(*deBeto(id), QStringLiteral("Entrega"), std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return deBeto(id)->hitos.size() == 2; }));
    girar(50);
    const Espacio b = *deBeto(id);
    EXPECT_EQ(b.hitos.size(), 2);
    EXPECT_EQ(b.iniciales, QStringLiteral("M"));
    EXPECT_EQ(b.color, 0xFF1F7AE0u);
    EXPECT_EQ(b.cliente, QStringLiteral("Otro"));
    EXPECT_EQ(b.descripcion, QStringLiteral("Nueva"));
    const std::string chat = "empresas/e1/chats/espacio-" + id.toStdString();
    ASSERT_TRUE(esperarQue([&] { return campo(chat, "titulo") == Value("Marketing"); }));
    EXPECT_EQ(campo(chat, "iniciales"), Value("M"));
    EXPECT_EQ(campo(chat, "color"), Value(std::int64_t(0xFF1F7AE0)));
    sa->fijarHitos(b, {});
    sa->quitarMiembro(b, beto);
    ASSERT_TRUE(esperarQue([&] {
        const Espacio *x = deBeto(id);
        return x && x->miembros == QStringList{ana} && x->admins == QStringList{ana} && x->hitos.isEmpty();
    }));
    EXPECT_EQ(campo("empresas/e1/espacios/" + id.toStdString(), "hitos"), lista({}));

    // An area's client is never written.
    const std::optional<Espacio> area = crear(QStringLiteral("Soporte"), false);
    ASSERT_TRUE(area);
    sa->actualizar(*area, QStringLiteral("Soporte 2"), {}, QStringLiteral("ACME"));
    ASSERT_TRUE(esperarQue([&] { const Espacio *x = deBeto(area->id); return x && x->nombre == QLatin1String("Soporte 2"); }));
    EXPECT_TRUE(campo("empresas/e1/espacios/" + area->id.toStdString(), "cliente").isNull());

    // A stopped store writes nothing to the space.
    sa->stop();
    sa->cambiarEstado(b, QStringLiteral("Activo"));
    sa->agregarRiesgo(b, QStringLiteral("Otro"), QStringLiteral("Bajo"));
    girar(100);
    EXPECT_EQ(campo("empresas/e1/espacios/" + id.toStdString(), "estado"), Value("En riesgo"));
}

TEST_F(EspaciosDosSesiones, EventosYGruposDeUnEspacio)
{
    const std::optional<Espacio> s = crear(QStringLiteral("Marketing"), false);
    ASSERT_TRUE(s);
    TrabajoModelo m(*e.db);
    m.iniciar("e1", ana, QStringLiteral("Ana"));
    ASSERT_TRUE(esperarQue([&] { return !m.espacios().espacios().isEmpty(); }));
    EventosEspacioStore eventos(*otra.db);
    GruposEspacioStore grupos(*otra.db);
    eventos.start("e1", s->id);
    grupos.start("e1", s->id);
    ASSERT_TRUE(esperarQue([&] { return !eventos.cargando() && !grupos.cargando(); }));

    const QDateTime cuando = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    m.crearEvento(QStringLiteral("  Arranque "), cuando, QStringLiteral("Reunión"), s->id);
    m.crearEvento(QStringLiteral("   "), cuando, QStringLiteral("Reunión"), s->id);
    const std::optional<QString> g = m.crearGrupo(QStringLiteral(" Diseño "), s->id);
    ASSERT_TRUE(g);
    EXPECT_FALSE(m.crearGrupo(QStringLiteral("  "), s->id));
    EXPECT_FALSE(m.crearGrupo(QStringLiteral("Otro"), QString()));
    // A space the list does not hold gives the plain detail; the service takes a group chat only
    // for a space that exists and that its creator is in, so this one is never stored.
    const auto armado = m.espacios().armarGrupoDeEspacio(QStringLiteral("Suelto"), QStringLiteral("sinEspacio"), ana);
    ASSERT_TRUE(armado);
    const auto detalle = std::find_if(armado->second.begin(), armado->second.end(),
                                      [](const auto &c) { return c.first == db::FieldPath::field("detalle"); });
    ASSERT_NE(detalle, armado->second.end());
    EXPECT_EQ(detalle->second.value(), Value("Grupo del espacio"));
    const std::optional<QString> suelto = m.crearGrupo(QStringLiteral("Suelto"), QStringLiteral("sinEspacio"));
    ASSERT_TRUE(suelto);

    ASSERT_TRUE(esperarQue([&] { return eventos.eventos().size() == 1 && grupos.grupos().size() == 1; }));   // the space's own chat is no group
    EXPECT_EQ(eventos.eventos()[0].titulo, QStringLiteral("Arranque"));
    EXPECT_EQ(eventos.eventos()[0].tipo, QStringLiteral("Reunión"));
    EXPECT_EQ(eventos.eventos()[0].fecha, cuando);
    const std::string chat = "empresas/e1/chats/" + g->toStdString();
    EXPECT_EQ(campo(chat, "detalle"), Value("Grupo de Marketing"));
    EXPECT_EQ(campo(chat, "grupoDeEspacio"), Value(true));
    EXPECT_EQ(campo(chat, "admins"), lista({ana.toStdString()}));
    EXPECT_EQ(campo(chat, "ultimoMensaje"), Value("👥 Grupo creado"));
    EXPECT_TRUE(campo(chat, "miembros").isNull());
    ASSERT_TRUE(esperarQue([&] { return e.leer(chat).has_value(); }));
    const std::optional<db::Document> doc = e.leer(chat);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(Chat::mapear(*g, doc->fields(), ana).noLeido());   // read by its creator
    EXPECT_TRUE(Chat::mapear(*g, doc->fields(), beto).noLeido());
    girar(200);
    EXPECT_FALSE(e.leer("empresas/e1/chats/" + suelto->toStdString()).has_value());
    m.detener();
}

TEST(EspacioLeido, CamposQueFaltanOSonDeOtroTipo)
{
    const struct {
        const char *nombre;
        Value datos;
        std::function<bool(const Espacio &)> cumple;
    } casos[] = {
        {"sin nombre", mapa({}),
         [](const Espacio &e) {
             return e.nombre == QLatin1String("Espacio") && e.iniciales == QLatin1String("E") && e.color == 0xFF8E44ADu &&
                    e.tipo == QLatin1String("area") && e.estado == QStringLiteral("Planeación");
         }},
        {"iniciales vacías guardadas", mapa({{"nombre", "Obra"}, {"iniciales", ""}, {"color", std::int64_t(5)}}),
         [](const Espacio &e) { return e.iniciales.isEmpty() && e.color == 5u; }},
        {"administradores repetidos", mapa({{"admins", lista({"u2", "", "u1", "u2"})}}),
         [](const Espacio &e) { return e.admins == QStringList({"u2", "u1"}); }},
        {"un hito que no es mapa", mapa({{"hitos", lista({mapa({{"titulo", "A"}}), "B"})}}),
         [](const Espacio &e) { return e.hitos.isEmpty(); }},
        {"riesgo sin nivel, hito sin fecha",
         mapa({{"riesgos", lista({mapa({{"titulo", "R"}})})}, {"hitos", lista({mapa({{"titulo", "H"}})})}}),
         [](const Espacio &e) {
             return e.riesgos.value(0).nivel == QLatin1String("Medio") && e.hitos.size() == 1 && !e.hitos[0].fecha;
         }},
        {"hora pendiente", mapa({{"ts", Value()}}), [](const Espacio &e) { return !e.ts; }},
    };
    for (const auto &c : casos)
        EXPECT_TRUE(c.cumple(Espacio::mapear("s", c.datos))) << c.nombre;
    EXPECT_EQ(colorPaletaTrabajo(QStringLiteral("Espacio")), 0xFF8E44ADu);
    EXPECT_EQ(colorEstadoProyecto(QStringLiteral("activo")).nombre, QStringLiteral("morado"));
    EXPECT_EQ(colorEstadoProyecto(QStringLiteral("En riesgo")).nombre, QStringLiteral("rojo"));
}
