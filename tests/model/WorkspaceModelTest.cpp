// The user's companies read from the membership document of a real embedded
// service, with the personal space made by its own "crearEspacioPersonal".
#include "support/ServicioDePrueba.h"
#include "model/WorkspaceModel.h"
#include "LlamadaNube.h"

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
    // Counts the calls to the cloud function, so a test can tell a space that was created from one
    // that was only read.
    int llamadas = 0;
    WorkspaceModel m(*e.db, llamadaNubeDe(e, &llamadas));
    EXPECT_TRUE(m.cargando());   // before any load
    QCoro::waitFor(m.cargar(ana));
    EXPECT_EQ(llamadas, 1);
    ASSERT_EQ(m.empresas().size(), 1);
    EXPECT_EQ(m.empresas()[0].id, "personal_" + ana);
    // `value_or` turns a missing active company into an empty one, so the check fails with a
    // message instead of reading an empty optional.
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

    // Of the four entries only B and A survive: one has no id and one has an empty id. `ultima`
    // must be trimmed from " A\n" to "A" before it matches, and then A is active although B comes
    // first.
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
    // The document already lists companies, so no personal space is asked for.
    EXPECT_EQ(llamadas, 0);

    // A chosen company still listed stays, old name included, whatever `ultima` says.
    m.setActivo(Empresa{"B", "Nombre viejo"});
    QCoro::waitFor(m.cargar(ana));
    EXPECT_EQ(*m.activo(), (Empresa{"B", "Nombre viejo"}));

    // No longer listed: replaced by `ultima`, else the first.
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"empresas", empresas({Value::map({{"id", "C"}}), Value::map({{"id", "A"}})})},
                                             {"ultima", "desconocida"}})));
    // B has left the list and "desconocida" matches neither C nor A, so the choice falls to C, the
    // first entry.
    QCoro::waitFor(m.cargar(ana));
    EXPECT_EQ(m.activo()->id, QStringLiteral("C"));
}

TEST(WorkspaceModel, LecturaFallidaNoCreaNada)
{
    EntornoServicio e;
    ASSERT_FALSE(e.entrar("ana@ejemplo.com").isEmpty());
    int llamadas = 0;
    WorkspaceModel m(*e.db, llamadaNubeDe(e, &llamadas));
    // Chosen beforehand so that the checks below show that a failed read also clears the active
    // company.
    m.setActivo(Empresa{"X", "X"});
    // Another person's membership cannot be read.
    QCoro::waitFor(m.cargar("otra-persona"));
    // A failed read is not the same as an empty membership: taking it for one would ask for a
    // personal space for somebody who may already have companies.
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
    // Stands in for the cloud function: it answers with no value and an error sentence, and the
    // model must hand on that sentence unchanged.
    WorkspaceModel m(*e.db, [&llamadas](QString, QJsonObject) -> QCoro::Task<TaRespuestaNube> {
        ++llamadas;
        co_return TaRespuestaNube{std::nullopt, QStringLiteral("No hay sesión iniciada.")};
    });
    QCoro::waitFor(m.cargar(ana));
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(m.errorEspacio().value_or(""), QStringLiteral("No hay sesión iniciada."));
    EXPECT_TRUE(m.sinEspacioTrasIntentar());
    // The membership was read and only the creation failed, so this flag stays false; it is what
    // tells this case from LecturaFallidaNoCreaNada.
    EXPECT_FALSE(m.noPudimosComprobar());
    EXPECT_FALSE(m.provisionando());

    // Nobody signed in: loading simply ends.
    WorkspaceModel vacio(*e.db, {});
    QCoro::waitFor(vacio.cargar(QString()));
    EXPECT_FALSE(vacio.cargando());
}
