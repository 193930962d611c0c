// The user's companies read from the membership document of a real embedded
// service, with the personal space made by its own "crearEspacioPersonal".
#include "support/ServicioDePrueba.h"
#include "model/sesion/WorkspaceModel.h"
#include "LlamadaNube.h"
#include "support/EsperaEventos.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using db::Value;

namespace {

Value empresas(std::initializer_list<Value> l) { return Value(db::Array(l)); }

} // namespace

TEST(WorkspaceModel, CreaElEspacioPersonalCuandoNoHayNinguno)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    int llamadas = 0;
    WorkspaceModel m(*e.db, llamadaNubeDe(e, &llamadas));
    EXPECT_TRUE(m.cargando());   // before any load
    QCoro::waitFor(m.cargar(ana));
    EXPECT_EQ(llamadas, 1);
    ASSERT_EQ(m.empresas().size(), 1);
    EXPECT_EQ(m.empresas()[0].id, "personal_" + ana);
    EXPECT_EQ(m.activo().value_or(Empresa{}).id, "personal_" + ana);
    EXPECT_FALSE(m.cargando());
    EXPECT_FALSE(m.provisionando());
    EXPECT_FALSE(m.sinEspacioTrasIntentar());
    EXPECT_FALSE(m.errorEspacio().has_value());
}

TEST(WorkspaceModel, OrdenUltimaYActivo)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    const std::string ruta = "membresias/" + ana.toStdString();
    int llamadas = 0;
    WorkspaceModel m(*e.db, llamadaNubeDe(e, &llamadas));

    ASSERT_TRUE(e.escribir(ruta, Value::map({{"empresas", empresas({Value::map({{"id", "B"}, {"nombre", "Beta"}}),
                                                                      Value::map({{"nombre", "sin id"}}),
                                                                      Value::map({{"id", ""}}),
                                                                      Value::map({{"id", "A"}})})},
                                             {"ultima", " A\n"},
                                             {"ultimaConexion", "  ayer \n"}})));
    QCoro::waitFor(m.cargar(ana));
    ASSERT_EQ(m.empresas().size(), 2);
    EXPECT_EQ(m.empresas()[0], (Empresa{"B", "Beta"}));
    EXPECT_EQ(m.empresas()[1], (Empresa{"A", "A"}));   // no name: its id
    EXPECT_EQ(m.activo()->id, QStringLiteral("A"));
    EXPECT_EQ(m.ultimaConexion(), QStringLiteral("ayer"));
    EXPECT_EQ(llamadas, 0);

    // A chosen company still listed stays, old name included, whatever `ultima` says.
    m.setActivo(Empresa{"B", "Nombre viejo"});
    QCoro::waitFor(m.cargar(ana));
    EXPECT_EQ(*m.activo(), (Empresa{"B", "Nombre viejo"}));

    // No longer listed: replaced by `ultima`, else the first.
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"empresas", empresas({Value::map({{"id", "C"}}), Value::map({{"id", "A"}})})},
                                             {"ultima", "desconocida"}})));
    QCoro::waitFor(m.cargar(ana));
    EXPECT_EQ(m.activo()->id, QStringLiteral("C"));
}

// Followed after a load: a delivery of the document that reached the model while a later load was
// in flight, and is handled once that load has ended, is older than what the load read and
// changes nothing. It gave the active company back to the one of the older list (run whole, the
// service's first answer to the listener came in during the next load).
TEST(WorkspaceModel, UnaEntregaAnteriorALaCargaNoLaDeshace)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    const std::string ruta = "membresias/" + ana.toStdString();
    const auto escribirMembresia = [&](std::initializer_list<const char *> ids, const char *ultima) {
        db::Array l;
        for (const char *id : ids)
            l.push_back(Value::map({{"id", id}}));
        return e.escribir(ruta, Value::map({{"empresas", Value(std::move(l))}, {"ultima", ultima}}));
    };
    WorkspaceModel m(*e.db, llamadaNubeDe(e));

    // The queued calls the model takes (the listener's deliveries); before the second one runs,
    // what `antesDeLaSegunda` does.
    struct Entregas : QObject {
        int n = 0;
        std::function<void()> antesDeLaSegunda;
        bool eventFilter(QObject *, QEvent *ev) override
        {
            if (ev->type() == QEvent::MetaCall && ++n == 2 && antesDeLaSegunda)
                antesDeLaSegunda();
            return false;
        }
    } entregas;
    m.installEventFilter(&entregas);

    ASSERT_TRUE(escribirMembresia({"B", "A"}, "A"));
    QCoro::waitFor(m.cargar(ana));
    ASSERT_EQ(m.activo().value_or(Empresa{}).id, QStringLiteral("A"));
    // The service's first answer to the listener, as the load read it.
    ASSERT_TRUE(esperarQue([&] { return entregas.n >= 1; }));
    ASSERT_EQ(entregas.n, 1);

    // C and A now; while its delivery waits, D and C, and a load that reads them.
    entregas.antesDeLaSegunda = [&] {
        ASSERT_TRUE(escribirMembresia({"D", "C"}, "D"));
        QCoro::waitFor(m.cargar(ana));
        ASSERT_EQ(m.activo().value_or(Empresa{}).id, QStringLiteral("D"));
    };
    ASSERT_TRUE(escribirMembresia({"C", "A"}, "desconocida"));
    ASSERT_TRUE(esperarQue([&] { return entregas.n >= 3; }));
    girar(50);
    EXPECT_EQ(m.activo().value_or(Empresa{}).id, QStringLiteral("D"));
    ASSERT_EQ(m.empresas().size(), 2);
    EXPECT_EQ(m.empresas()[0].id, QStringLiteral("D"));
    EXPECT_EQ(m.empresas()[1].id, QStringLiteral("C"));
    m.removeEventFilter(&entregas);
}

TEST(WorkspaceModel, LecturaFallidaNoCreaNada)
{
    EntornoServicio e;
    ASSERT_FALSE(e.entrar("ana@ejemplo.com").isEmpty());
    int llamadas = 0;
    WorkspaceModel m(*e.db, llamadaNubeDe(e, &llamadas));
    m.setActivo(Empresa{"X", "X"});
    // Another person's membership cannot be read.
    QCoro::waitFor(m.cargar("otra-persona"));
    EXPECT_EQ(llamadas, 0);
    EXPECT_TRUE(m.noPudimosComprobar());
    EXPECT_TRUE(m.sinEspacioTrasIntentar());
    EXPECT_TRUE(m.errorEspacio().has_value());
    EXPECT_TRUE(m.empresas().isEmpty());
    EXPECT_FALSE(m.activo().has_value());
    EXPECT_FALSE(m.cargando());
}

TEST(WorkspaceModel, FalloAlCrearElEspacio)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    int llamadas = 0;
    WorkspaceModel m(*e.db, [&llamadas](QString, QJsonObject) -> QCoro::Task<TaRespuestaNube> {
        ++llamadas;
        co_return TaRespuestaNube{std::nullopt, QStringLiteral("No hay sesión iniciada.")};
    });
    QCoro::waitFor(m.cargar(ana));
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(m.errorEspacio().value_or(""), QStringLiteral("No hay sesión iniciada."));
    EXPECT_TRUE(m.sinEspacioTrasIntentar());
    EXPECT_FALSE(m.noPudimosComprobar());
    EXPECT_FALSE(m.provisionando());

    // Nobody signed in: loading simply ends.
    WorkspaceModel vacio(*e.db, {});
    QCoro::waitFor(vacio.cargar(QString()));
    EXPECT_FALSE(vacio.cargando());
}
