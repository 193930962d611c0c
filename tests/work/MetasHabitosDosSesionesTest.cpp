// Goals and habits of two people on one real embedded service, each with the app's own clients:
// goal counters tapped by both at once and in a row from the same copy, never below 0; a goal's rename
// carried to its tasks in batches of 400; team habits each member marks under his own key,
// counted from what is stored; personal habits saved in the company and the one-time move of
// the ones kept outside it. Also the reading of a goal document.
#include "DosPersonasTrabajo.h"
#include "work/FechasTrabajo.h"
#include "work/HabitosTrabajo.h"
#include "work/TiendasTrabajo.h"

#include "model/Documentos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace doc;

namespace {

const QDateTime kHoy(QDate(2026, 3, 5), QTime(10, 0));

struct MetasHabitosDosSesiones : DosPersonasTrabajo {

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos(nullptr, nullptr));
        for (const QString &u : {ana, beto}) {
            ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + u.toStdString(), mapa({{"nombre", "x"}})));
            ASSERT_TRUE(e.escribir("empresas/e2/usuarios/" + u.toStdString(), mapa({{"nombre", "x"}})));
        }
    }
    db::Value campo(const std::string &ruta, std::string_view k)
    {
        auto d = e.leer(ruta);
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
    std::int64_t valor(const std::string &ruta, std::string_view k)
    {
        const db::Value v = campo(ruta, k);
        return v.isInteger() ? v.integerValue() : -1;
    }
    bool sinPendientes()
    {
        return esperarQue([&] { return e.db->pendingWriteCount() == 0 && otra.db->pendingWriteCount() == 0; });
    }
};

} // namespace

TEST_F(MetasHabitosDosSesiones, ContadorDeUnaMetaTocadoPorAmbos)
{
    ASSERT_TRUE(resultado(e.db->collection("empresas/e1/metas").document("m1").set(
                              mapa({{"nombre", "Ventas"}, {"tipo", "numero"}, {"valorActual", std::int64_t(0)},
                                    {"objetivo", std::int64_t(10)}, {"creadorUid", ana.toStdString()}, {"activo", true}})))
                    .ok());
    MetasStore sa(*e.db), sb(*otra.db);
    sa.start("e1");
    sb.start("e1");
    ASSERT_TRUE(esperarQue([&] { return sa.metas().size() == 1 && sb.metas().size() == 1; }));
    // Both tap fifteen times in a row from the copy they hold (value 0): all thirty taps count.
    // (Each tap in a transaction of its own, they collided with each other until some gave up.)
    const Meta va = sa.metas()[0], vb = sb.metas()[0];
    for (int i = 0; i < 15; ++i) {
        sa.fijarValor(va, va.valorActual + 1);
        sb.fijarValor(vb, vb.valorActual + 1);
    }
    ASSERT_TRUE(sinPendientes());
    ASSERT_TRUE(esperarQue([&] { return valor("empresas/e1/metas/m1", "valorActual") == 30; }))
        << valor("empresas/e1/metas/m1", "valorActual");
    ASSERT_TRUE(esperarQue([&] { return sb.metas()[0].valorActual == 30; }));
    EXPECT_EQ(sa.metas()[0].objetivo, 10);
    // Past the target is kept; below 0 never.
    sb.sumarValor(sb.metas()[0], 5);
    ASSERT_TRUE(esperarQue([&] { return valor("empresas/e1/metas/m1", "valorActual") == 35; }));
    sa.fijarValor(va, -3);   // from its copy (0) to -3, which counts as 0: no change
    sb.sumarValor(vb, -100);
    ASSERT_TRUE(sinPendientes());
    ASSERT_TRUE(esperarQue([&] { return valor("empresas/e1/metas/m1", "valorActual") == 0; }));
    // A counter of another type or below 0 written by hand is refused by the service.
    EXPECT_EQ(resultado(otra.db->document("empresas/e1/metas/m1").update({{db::FieldPath{"valorActual"}, Value(std::int64_t(-2))}}))
                  .error()
                  .code(),
              db::Code::PermissionDenied);
    // Archived: out of both lists.
    sb.archivar(sb.metas()[0]);
    ASSERT_TRUE(esperarQue([&] { return sa.metas().isEmpty() && sb.metas().isEmpty(); }));
}

TEST_F(MetasHabitosDosSesiones, RenombreDeLasTareasDeUnaMetaEnLotes)
{
    // 950 tasks of the list "Ventas", and one whose origin has a blank after it.
    db::Batch b;
    for (int i = 0; i < 950; ++i)
        b.mutations.push_back(db::Mutation::set(db::Path::parse("empresas/e1/tareas/t" + std::to_string(i)).value(),
                                                mapa({{"titulo", "x"}, {"origen", "Ventas"}, {"creadorUid", ana.toStdString()}})));
    b.mutations.push_back(db::Mutation::set(db::Path::parse("empresas/e1/tareas/blanco").value(),
                                            mapa({{"titulo", "x"}, {"origen", "Ventas "}})));
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok());

    MetasStore sa(*e.db);
    sa.start("e1");
    EXPECT_EQ(QCoro::waitFor(sa.rebautizarOrigenDeTareas(QStringLiteral("  "), QStringLiteral("Comercial"))), 0);
    EXPECT_EQ(QCoro::waitFor(sa.rebautizarOrigenDeTareas(QStringLiteral(" Ventas\n"), QStringLiteral("Comercial"))), 3);
    EXPECT_FALSE(sa.errorMsg());
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    int comercial = 0;
    for (int i = 0; i < 950; ++i)
        comercial += campo("empresas/e1/tareas/t" + std::to_string(i), "origen") == Value("Comercial");
    EXPECT_EQ(comercial, 950);
    EXPECT_EQ(campo("empresas/e1/tareas/blanco", "origen"), Value("Ventas "));

    // The service takes at most 500 writes in one client batch; that is why the store goes by 400.
    db::WriteBatch grande = e.db->batch();
    for (int i = 0; i < 501; ++i)
        grande.update(e.db->document("empresas/e1/tareas/t" + std::to_string(i)), {{db::FieldPath{"origen"}, Value("X")}});
    EXPECT_EQ(resultado(grande.commit()).error().code(), db::Code::InvalidArgument);

    // Someone who cannot read the tasks: the rename says so and changes nothing.
    OtraSesion fuera{e.integrado};
    ASSERT_FALSE(fuera.entrar("carla@ejemplo.com").isEmpty());
    MetasStore sc(*fuera.db);
    sc.start("e1");
    // Its listener is refused too; that notice comes first, so the rename's is the one left.
    ASSERT_TRUE(esperarQue([&] { return sc.errorMsg().has_value(); }));
    EXPECT_EQ(QCoro::waitFor(sc.rebautizarOrigenDeTareas(QStringLiteral("Comercial"), QStringLiteral("Nada"))), 0);
    ASSERT_TRUE(sc.errorMsg());
    EXPECT_TRUE(sc.errorMsg()->startsWith(MetasStore::kRenombreFallido)) << qPrintable(*sc.errorMsg());
    EXPECT_EQ(campo("empresas/e1/tareas/t0", "origen"), Value("Comercial"));
}

TEST_F(MetasHabitosDosSesiones, HabitosDeEquipoYPersonales)
{
    RelojFalso reloj(kHoy);   // the checks heard are those around its day
    HabitosStore sa(*e.db, reloj), sb(*otra.db, reloj);
    sa.start("e1", ana);
    sb.start("e1", beto);
    ASSERT_TRUE(esperarQue([&] { return !sa.cargando() && !sb.cargando(); }));

    BorradorHabito equipo = BorradorHabito::nuevo(kHoy);
    equipo.nombre = QStringLiteral("  Agua ");
    equipo.categoria = QStringLiteral("Salud");
    equipo.cantidad = 3;
    equipo.esEquipo = true;
    equipo.conRecordatorio = true;
    sa.guardar(equipo, std::nullopt, ana);
    BorradorHabito propio = BorradorHabito::nuevo(kHoy);
    propio.nombre = QStringLiteral("Leer");
    propio.categoria = QStringLiteral("Ninguna");
    propio.cantidad = 0;
    sa.guardar(propio, std::nullopt, ana);
    BorradorHabito blanco = propio;
    blanco.nombre = QStringLiteral("   ");
    sa.guardar(blanco, std::nullopt, ana);

    ASSERT_TRUE(esperarQue([&] { return sb.empresa().size() == 1 && sa.personales().size() == 1 && sa.empresa().size() == 1; }));
    const Habito agua = sb.empresa()[0];
    EXPECT_EQ(agua.nombre, QStringLiteral("Agua"));
    EXPECT_EQ(agua.emoji, QStringLiteral("🩺"));
    EXPECT_EQ(agua.color, 0xFF0A84FFu);
    EXPECT_EQ(agua.cantidad, 3);
    EXPECT_EQ(agua.recordatorioHora, QStringLiteral("09:00"));
    EXPECT_EQ(agua.creadorUid, ana);
    const Habito leer = sa.personales()[0];
    EXPECT_EQ(leer.categoria, QStringLiteral("Aptitud"));
    EXPECT_EQ(leer.emoji, QStringLiteral("🚴"));
    EXPECT_EQ(leer.cantidad, 1);
    EXPECT_TRUE(leer.grupo.isEmpty());
    EXPECT_TRUE(leer.recordatorioHora.isEmpty());
    EXPECT_TRUE(sb.personales().isEmpty());   // Ana's own are hers
    EXPECT_EQ(resultado(otra.db->document("empresas/e1/usuarios/" + ana.toStdString() + "/habitos/" + leer.id.toStdString()).get())
                  .error()
                  .code(),
              db::Code::PermissionDenied);

    // Each marks the team habit under his own key; Ana's two taps from the same copy both count.
    sa.marcar(sa.empresa()[0], kHoy);
    sa.marcar(sa.empresa()[0], kHoy);
    sb.marcar(agua, kHoy);
    ASSERT_TRUE(sinPendientes());
    ASSERT_TRUE(esperarQue([&] { return sa.n(sa.empresa()[0], kHoy) == 2 && sb.n(agua, kHoy) == 1; }));
    const std::string dia = claveDia(kHoy).toStdString();
    EXPECT_EQ(valor("empresas/e1/habitos/" + agua.id.toStdString() + "/checks/" + ana.toStdString() + "_" + dia, "n"), 2);
    EXPECT_EQ(campo("empresas/e1/habitos/" + agua.id.toStdString() + "/checks/" + beto.toStdString() + "_" + dia, "uid"),
              Value(beto.toStdString()));
    // At the target a tap goes back to 0.
    sa.marcar(sa.empresa()[0], kHoy);
    ASSERT_TRUE(esperarQue([&] { return sa.n(sa.empresa()[0], kHoy) == 3; }));
    sa.marcar(sa.empresa()[0], kHoy);
    ASSERT_TRUE(esperarQue([&] { return sa.n(sa.empresa()[0], kHoy) == 0; }));
    // Beto cannot write Ana's marks.
    EXPECT_EQ(resultado(otra.db->document("empresas/e1/habitos/" + agua.id.toStdString() + "/checks/" + ana.toStdString() + "_" + dia)
                            .set(mapa({{"n", std::int64_t(1)}, {"uid", ana.toStdString()}})))
                  .error()
                  .code(),
              db::Code::PermissionDenied);

    // An edit stays where the habit is; archiving takes it out of both lists.
    BorradorHabito cambio = BorradorHabito::desde(agua, kHoy);
    cambio.nombre = QStringLiteral("Agua fría");
    cambio.esEquipo = false;
    sb.guardar(cambio, agua, beto);
    ASSERT_TRUE(esperarQue([&] { return sa.empresa().size() == 1 && sa.empresa()[0].nombre == QStringLiteral("Agua fría"); }));
    sa.archivar(sa.empresa()[0]);
    ASSERT_TRUE(esperarQue([&] { return sa.empresa().isEmpty() && sb.empresa().isEmpty(); }));
    EXPECT_FALSE(sa.checks().contains(agua.id));
}

TEST_F(MetasHabitosDosSesiones, LosHabitosPersonalesDeAntesSeMudanUnaVez)
{
    const std::string yo = ana.toStdString();
    ASSERT_TRUE(e.escribir("usuarios/" + yo + "/habitos/p1", mapa({{"nombre", "Meditar"}, {"activo", true}})));
    ASSERT_TRUE(e.escribir("usuarios/" + yo + "/habitos/p1/checks/" + claveDia(kHoy).toStdString(), mapa({{"n", std::int64_t(1)}})));
    ASSERT_TRUE(e.escribir("usuarios/" + yo + "/habitos/p2", mapa({{"nombre", "Viejo"}, {"activo", false}})));
    {
        RelojFalso reloj(kHoy);
        HabitosStore sa(*e.db, reloj);
        sa.start("e1", ana);
        ASSERT_TRUE(esperarQue([&] { return sa.personales().size() == 1 && sa.n(sa.personales()[0], kHoy) == 1; }));
        EXPECT_EQ(sa.personales()[0].nombre, QStringLiteral("Meditar"));
        ASSERT_TRUE(esperarQue([&] { return e.leer("empresas/e1/usuarios/" + yo + "/migraciones/habitos").has_value(); }));
        EXPECT_EQ(valor("empresas/e1/usuarios/" + yo + "/migraciones/habitos", "movidos"), 2);
        EXPECT_EQ(campo("empresas/e1/usuarios/" + yo + "/habitos/p2", "activo"), Value(false));   // archived ones too
        // Archived in the company after the move: a new start does not bring it back.
        sa.archivar(sa.personales()[0]);
        ASSERT_TRUE(esperarQue([&] { return sa.personales().isEmpty(); }));
        ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
        sa.start("e1", ana);
        girar(300);
        EXPECT_TRUE(sa.personales().isEmpty());
        // Another company gets its own copy.
        sa.start("e2", ana);
        ASSERT_TRUE(esperarQue([&] { return sa.personales().size() == 1; }));
    }
    // Nothing lost where they were.
    EXPECT_EQ(campo("usuarios/" + yo + "/habitos/p1", "nombre"), Value("Meditar"));
    EXPECT_EQ(valor("usuarios/" + yo + "/habitos/p1/checks/" + claveDia(kHoy).toStdString(), "n"), 1);
}

TEST(MetaLeida, CamposQueFaltanOSonDeOtroTipo)
{
    const struct {
        const char *nombre;
        Value datos;
        std::function<bool(const Meta &)> cumple;
    } casos[] = {
        {"sin nada", mapa({}),
         [](const Meta &m) {
             return m.nombre == QLatin1String("Meta") && m.tipo == QLatin1String("tareas") && !m.objetivo && m.valorActual == 0 &&
                    m.activo;
         }},
        {"tipo en mayúscula", mapa({{"tipo", "Numero"}}), [](const Meta &m) { return m.tipo == QLatin1String("tareas"); }},
        {"contador", mapa({{"tipo", "numero"}, {"valorActual", std::int64_t(7)}}),
         [](const Meta &m) { return m.tipo == QLatin1String("numero") && m.valorActual == 7; }},
        {"objetivo nulo", mapa({{"objetivo", Value()}}), [](const Meta &m) { return !m.objetivo; }},
        {"objetivo 0", mapa({{"objetivo", std::int64_t(0)}}), [](const Meta &m) { return m.objetivo == 0; }},
        {"objetivo en texto", mapa({{"objetivo", "10"}}), [](const Meta &m) { return !m.objetivo; }},
        {"objetivo fraccionario", mapa({{"objetivo", 2.5}}), [](const Meta &m) { return !m.objetivo; }},
        {"color guardado", mapa({{"color", "raro"}}), [](const Meta &m) { return m.colorClave == QLatin1String("raro"); }},
    };
    for (const auto &c : casos)
        EXPECT_TRUE(c.cumple(Meta::mapear("m", c.datos))) << c.nombre;
}

// More than 400 checks per habit: a team habit both have marked daily for 410 days (Beto not the
// last ten), Ana's own daily habit for 420 days and one day 600 days back, a weekly team habit of
// Ana's for 410 weeks. Each member's store hears his own checks of the periods around the day
// shown, newest first: today's counts, the streaks and the last 30 days are there (the oldest 400
// came back before, and today's count and streak were gone); a day shown far back moves what is
// heard there, and back.
TEST_F(MetasHabitosDosSesiones, MasDeCuatrocientasMarcasNoBorranLasDeHoy)
{
    const QDate hoy = kHoy.date();
    const auto dia = [](QDate d) { return clavePeriodoHabito(QStringLiteral("dia"), d).toStdString(); };
    std::vector<std::pair<std::string, Value>> docs{
        {"empresas/e1/habitos/agua", mapa({{"activo", true}, {"nombre", "Agua"}, {"cantidad", std::int64_t(1)}})},
        {"empresas/e1/habitos/gym", mapa({{"activo", true}, {"nombre", "Gimnasio"}, {"periodo", "semana"}, {"cantidad", std::int64_t(3)}})},
        {"empresas/e1/usuarios/" + ana.toStdString() + "/habitos/leer", mapa({{"activo", true}, {"nombre", "Leer"}})},
        {"empresas/e1/usuarios/" + ana.toStdString() + "/habitos/leer/checks/" + dia(hoy.addDays(-600)), mapa({{"n", std::int64_t(1)}})},
    };
    const auto marca = [](const QString &uid, const std::string &fecha, std::int64_t n) {
        return mapa({{"n", n}, {"fecha", fecha}, {"uid", uid.toStdString()}});
    };
    for (int i = 0; i < 410; ++i) {
        const std::string d = dia(hoy.addDays(-i));
        docs.push_back({"empresas/e1/habitos/agua/checks/" + ana.toStdString() + "_" + d, marca(ana, d, 1)});
        if (i >= 10)
            docs.push_back({"empresas/e1/habitos/agua/checks/" + beto.toStdString() + "_" + d, marca(beto, d, 1)});
        const QDate lunes = hoy.addDays(-(hoy.dayOfWeek() - 1) - 7 * i);
        docs.push_back({"empresas/e1/habitos/gym/checks/" + ana.toStdString() + "_" + clavePeriodoHabito(QStringLiteral("semana"), lunes).toStdString(),
                        marca(ana, dia(lunes), 2)});
    }
    for (int i = 0; i < 420; ++i)
        docs.push_back({"empresas/e1/usuarios/" + ana.toStdString() + "/habitos/leer/checks/" + dia(hoy.addDays(-i)), mapa({{"n", std::int64_t(1)}})});
    for (std::size_t i = 0; i < docs.size(); i += 400) {
        db::Batch b;
        for (std::size_t j = i; j < std::min(docs.size(), i + 400); ++j)
            b.mutations.push_back(db::Mutation::set(db::Path::parse(docs[j].first).value(), docs[j].second));
        ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok());
    }

    RelojFalso reloj(kHoy);
    HabitosStore sa(*e.db, reloj), sb(*otra.db, reloj);
    sa.start("e1", ana);
    sb.start("e1", beto);
    const auto habito = [](const HabitosStore &s, const char *id) {
        for (const QList<Habito> *l : {&s.empresa(), &s.personales()})
            for (const Habito &h : *l)
                if (h.id == QLatin1String(id))
                    return h;
        return Habito{};
    };
    ASSERT_TRUE(esperarQue([&] { return sa.checks().size() == 3 && sb.checks().size() == 2; }));
    const Habito agua = habito(sa, "agua"), gym = habito(sa, "gym"), leer = habito(sa, "leer");
    EXPECT_TRUE(esperarQue([&] { return sa.n(agua, kHoy) == 1 && sa.n(leer, kHoy) == 1 && sa.n(gym, kHoy) == 2; }))
        << sa.n(agua, kHoy) << " " << sa.n(leer, kHoy) << " " << sa.n(gym, kHoy);
    EXPECT_EQ(sa.racha(agua, kHoy), 365);
    EXPECT_EQ(sa.racha(leer, kHoy), 365);
    EXPECT_EQ(sa.cumplidosUltimos(agua, 30, kHoy), 30);
    EXPECT_EQ(sa.cumplidosUltimos(leer, 30, kHoy), 30);
    // Only the window's days come: 400 back, today, none ahead.
    EXPECT_EQ(sa.checks().value("leer").size(), 401);
    EXPECT_EQ(sa.checksDesde(), hoy.addDays(-400));
    // Beto's own: the last ten days unmarked.
    EXPECT_EQ(sb.n(agua, kHoy), 0);
    EXPECT_EQ(sb.racha(agua, kHoy.addDays(-10)), 365);
    EXPECT_EQ(sb.cumplidosUltimos(agua, 30, kHoy), 20);
    // Beto's tap today counts from his own stored check; Ana's stays hers.
    sb.marcar(agua, kHoy);
    ASSERT_TRUE(esperarQue([&] { return sb.n(agua, kHoy) == 1; }));
    EXPECT_EQ(sb.racha(agua, kHoy), 1);
    ASSERT_TRUE(sinPendientes());
    EXPECT_EQ(sa.n(agua, kHoy), 1);

    // A day shown 600 days back: its periods are heard; today's again when it comes back.
    const QDateTime antes = kHoy.addDays(-600);
    sa.verDia(antes);
    EXPECT_EQ(sa.checksDesde(), hoy.addDays(-1000));
    ASSERT_TRUE(esperarQue([&] { return sa.n(leer, antes) == 1; }));
    EXPECT_EQ(sa.racha(leer, antes), 1);
    sa.verDia(kHoy.addDays(-3));
    ASSERT_TRUE(esperarQue([&] { return sa.n(leer, kHoy) == 1 && sa.n(agua, kHoy) == 1; }));
    const QDate desde = sa.checksDesde();
    sa.verDia(kHoy);   // within the window heard: nothing listened again
    EXPECT_EQ(sa.checksDesde(), desde);
}
