// The company's directory is a view over the session's one member directory: beside the chats'
// directory of the same session it adds no listener, takes a directory already loaded, and a
// change another member writes reaches both in the same turn.
#include "EntornoEmpresa.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "model/personas/DirectorioMiembros.h"
#include "model/personas/DirectorioStore.h"

#include "support/EsperaEventos.h"
#include "support/TurnosDeEntrega.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

struct DirectorioCompartidoEmp : EntornoEmpresa {
    std::size_t escuchas(db::Database &base) { return base.listenerCount(*db::Path::parse("empresas/e1/usuarios")); }
};

} // namespace

TEST_F(DirectorioCompartidoEmp, LaEmpresaYLosChatsLeenUnaSolaEscucha)
{
    // Either of them first: the second joins the first's listener.
    for (const bool empresaPrimero : {true, false}) {
        DirectorioEmpresaStore empresa(*dbBeto);
        DirectorioStore chats(*dbBeto);
        if (empresaPrimero)
            empresa.start("e1");
        else
            chats.start("e1");
        ASSERT_TRUE(esperarQue([&] { return empresaPrimero ? !empresa.cargando() : chats.personas().size() == 2; }));
        if (empresaPrimero)
            chats.start("e1");
        else
            empresa.start("e1");
        ASSERT_TRUE(esperarQue([&] { return !empresa.cargando() && chats.personas().size() == 2; })) << empresaPrimero;
        EXPECT_EQ(escuchas(*dbBeto), 1u) << empresaPrimero;
        EXPECT_EQ(empresa.miembros().size(), 2) << empresaPrimero;
        EXPECT_EQ(empresa.nombreDe(jefa), "Jefa Luna") << empresaPrimero;
        empresa.stop();
        chats.stop();
        EXPECT_EQ(escuchas(*dbBeto), 0u) << empresaPrimero;
    }
}

TEST_F(DirectorioCompartidoEmp, LoQueEscribeOtroMiembroLlegaALasDosEnElMismoTurno)
{
    DirectorioEmpresaStore empresa(*dbBeto);
    DirectorioStore chats(*dbBeto);
    empresa.start("e1");
    chats.start("e1");
    ASSERT_TRUE(esperarQue([&] { return !empresa.cargando() && chats.personas().size() == 2; }));
    const qint64 revision = empresa.revision();

    TurnosDeEntrega turnos;
    std::optional<quint64> enEmpresa, enChats;
    QObject::connect(&empresa, &DirectorioEmpresaStore::cambio, [&] {
        if (empresa.nombreDe(beto) == "Roberto Gil")
            enEmpresa = turnos.turno;
    });
    QObject::connect(&chats, &DirectorioStore::personasCambio, [&] { enChats = turnos.turno; });
    // Jefa, an administrator, renames Beto from her own session.
    DirectorioEmpresaStore deJefa(*dbJefa);
    DatosPerfilAjeno datos;
    datos.nombre = QStringLiteral("Roberto Gil");
    deJefa.guardarPerfilAjeno("e1", beto, datos);
    ASSERT_TRUE(esperarQue([&] { return enEmpresa && enChats; }));
    EXPECT_EQ(*enEmpresa, *enChats);
    EXPECT_EQ(chats.nombre(beto, {}), "Roberto Gil");
    EXPECT_GT(empresa.revision(), revision);
    // The delivery named only Beto's document; Jefa's record is the one held before.
    ASSERT_TRUE(chats.miembros());
    EXPECT_EQ(chats.miembros()->cambiadas(), QSet<QString>{beto});
    EXPECT_EQ(empresa.nombreDe(jefa), "Jefa Luna");
}
