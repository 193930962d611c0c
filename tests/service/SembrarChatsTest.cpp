// scripts/sembrar-chats against the service as it ships, with a short idle time for its channels:
// a member's channel, left unread while the others' long chats are written, must stay open
// through the service's pings, so that the whole account is seeded.
#include "service/AltaEmpresa.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"
#include "service/funciones/FuncionesDocumentos.h"

#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#ifndef TANDELO_FUENTES
#error "TANDELO_FUENTES: the source tree, where scripts/sembrar-chats is"
#endif

using namespace std::chrono_literals;

namespace {

int cuantos(service::Servicio &s, const std::string &coleccion)
{
    auto r = s.consultarAhora(service::Identidad::delServidor(), db::Query(*db::Path::parse(coleccion)));
    return r.ok() ? int(r->size()) : -1;
}

} // namespace

// The service pings a channel silent for half its idle time and cuts it at the end without an
// answer. Here that time is 1 s, and each long chat takes longer than that to write: the members
// who are not in it, and the ones who made no chat, write nothing meanwhile, and every one of them
// posts on the wall at the end.
TEST(SembrarChats, LosCanalesCalladosSiguenAbiertosHastaElFinal)
{
    QTemporaryDir dir;
    service::OpcionesServicio o;
    o.carpetaDatos = dir.path();
    o.limites.esperaInactiva = 1s;
    o.ritmoEscritura = false;   // as the seeding's service runs (--sin-ritmo-de-escritura)
    QString error;
    auto integrado = service::ServicioIntegrado::iniciar(o, &error);
    ASSERT_TRUE(integrado) << error.toStdString();
    const service::AltaEmpresa alta = service::crearEmpresa(*service::documentosDe(integrado->servicio()), "Sembrada");
    ASSERT_TRUE(alta.error.empty()) << alta.error;

    QProcess siembra;
    siembra.setProcessChannelMode(QProcess::MergedChannels);
    siembra.start(QStringLiteral("python3"), QStringList
                  {QStringLiteral(TANDELO_FUENTES "/scripts/sembrar-chats"), QStringLiteral("--servicio"),
                   integrado->servicio().url().toString(), QStringLiteral("--codigo"), QString::fromStdString(alta.codigo),
                   QStringLiteral("--personas"), QStringLiteral("4"), QStringLiteral("--chats"), QStringLiteral("6"),
                   QStringLiteral("--largos"), QStringLiteral("3"), QStringLiteral("--mensajes"), QStringLiteral("3000"),
                   QStringLiteral("--posts"), QStringLiteral("10")});
    ASSERT_TRUE(siembra.waitForStarted(10000));
    ASSERT_TRUE(siembra.waitForFinished(240000));
    const std::string salida = siembra.readAll().toStdString();
    ASSERT_EQ(siembra.exitStatus(), QProcess::NormalExit) << salida;
    EXPECT_EQ(siembra.exitCode(), 0) << salida;
    EXPECT_NE(salida.find("chat 3 de 3: 3000 mensajes"), std::string::npos) << salida;
    EXPECT_NE(salida.find("Listo en"), std::string::npos) << salida;

    const std::string empresa = "empresas/" + alta.id;
    EXPECT_EQ(cuantos(integrado->servicio(), empresa + "/chats"), 6);
    EXPECT_EQ(cuantos(integrado->servicio(), empresa + "/muro"), 10);
    for (int k = 3; k < 6; ++k)
        EXPECT_EQ(cuantos(integrado->servicio(), empresa + "/chats/sembrado-31-000" + std::to_string(k) + "/mensajes"), 3000)
            << "chat " << k;
}
