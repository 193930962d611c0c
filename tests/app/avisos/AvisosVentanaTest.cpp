// The desktop notices tied to the main window: a stand-in notification server on a private bus,
// the window's model on an in-memory server (the user "u1" in A and B, VentanaPrueba.h).
#include "app/avisos/TaAvisosVentana.h"

#include "VentanaPrueba.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "platform/escritorio/AvisosEscritorio.h"
#include "settings/tiendas/AjustesAvisosStore.h"
#include "support/BusDePrueba.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct AvisosVentana : ::testing::Test, BusDeAvisos {
    PartesVentana partes;
    QWidget ventana;
    TaCacheImagenes cache;
    TaAvisosVentana *avisos = nullptr;
    std::int64_t reloj = 1'700'000'000;

    void SetUp() override
    {
        if (!bus.listo())
            GTEST_SKIP() << "sin dbus-daemon";
        lado = bus.conectar(QStringLiteral("servidor"));
        ASSERT_TRUE(servidor.registrar(lado->bus));
        propio = bus.conectar(QStringLiteral("app"));
        ASSERT_TRUE(partes.mostrar());
        ASSERT_EQ(partes.modelo->empresaId(), QStringLiteral("A"));
        avisos = new TaAvisosVentana(*partes.base, *partes.modelo, partes.ws, propio->bus, &ventana, &cache);
        ASSERT_TRUE(esperarQue([&] { return avisos->store().corriendo(); }));
        girar(100);
    }
    void TearDown() override { delete avisos; }

    void aviso(const std::string &id, const std::string &empresa, db::Value destino, const std::string &grupo,
               const std::string &tipo = "mensajes")
    {
        partes.escribir("avisos/u1/items/" + id,
                        db::Value::map({{"tipo", tipo},
                                        {"empresaId", empresa},
                                        {"empresaNombre", empresa == "A" ? "Alfa" : empresa == "B" ? "Beta" : "Cé"},
                                        {"titulo", "Beto"},
                                        {"cuerpo", "hola"},
                                        {"destino", std::move(destino)},
                                        {"grupo", grupo},
                                        {"creado", db::Value(db::Timestamp{++reloj, 0})}}));
    }
    // The id of the notice shown last, once the store holds it.
    quint32 ultimo()
    {
        const quint32 id = servidor.notify.last().id;
        esperarQue([&] { return avisos->store().mostrados().contains(id); });
        return id;
    }
};

TEST_F(AvisosVentana, LaAccionAbreElElementoEnLaVentanaYCambiaDeEmpresa)
{
    struct Caso {
        const char *nombre;
        std::string empresa;
        db::Value destino;
        Seccion seccion;
        const char *chat;      // the chat selected after, or nullptr
        const char *llamada;   // what the area model was asked, or nullptr
    };
    const Caso casos[] = {
        {"chat de la otra empresa", "B", db::Value::map({{"clase", "chat"}, {"id", "c9"}}), Seccion::chats, "c9", nullptr},
        {"tarea", "B", db::Value::map({{"clase", "tarea"}, {"id", "t1"}}), Seccion::trabajo, nullptr,
         "abrirElemento tarea t1"},
        {"publicación de vuelta en A", "A", db::Value::map({{"clase", "publicacion"}, {"id", "p1"}}), Seccion::feed, nullptr,
         "abrirPublicacion p1"},
        {"solicitud", "A", db::Value::map({{"clase", "solicitud"}, {"id", "s1"}}), Seccion::empresa, nullptr,
         "abrirSeccion solicitudes"},
        {"registro de decisiones", "A", db::Value::map({{"clase", "registro"}, {"id", "d1"}, {"seccion", "decisiones"}}),
         Seccion::empresa, nullptr, "abrirSeccion decisiones"},
        {"ingresos de la empresa", "A", db::Value::map({{"clase", "empresa"}, {"seccion", "ingresos"}}), Seccion::empresa,
         nullptr, "abrirSeccion ingresos"},
        {"espacios en ajustes", "A", db::Value::map({{"clase", "ajustes"}, {"seccion", "espacios"}}), Seccion::ajustes,
         nullptr, "abrirSeccion espacios"},
    };
    int i = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        partes.limpiarLlamadas();
        const std::string id = "x" + std::to_string(++i);
        aviso(id, c.empresa, c.destino, "g/" + id);
        ASSERT_TRUE(esperarNotify(i));
        servidor.invocar(ultimo());
        ASSERT_TRUE(esperarQue([&] {
            return partes.modelo->empresaId() == QString::fromStdString(c.empresa) && partes.modelo->seccion() == c.seccion;
        }));
        if (c.chat) {
            EXPECT_EQ(partes.modelo->chatSelId().value_or(QString()), QString::fromUtf8(c.chat));
        }
        if (c.llamada) {
            AreaQueAnota *area = c.seccion == Seccion::trabajo ? &partes.trabajo
                                 : c.seccion == Seccion::feed  ? &partes.feed
                                 : c.seccion == Seccion::empresa ? &partes.empresa
                                                                 : &partes.ajustes;
            EXPECT_TRUE(esperarQue([&] { return area->llamadas.contains(QString::fromUtf8(c.llamada)); }))
                << area->llamadas.join(u'|').toStdString();
        }
        EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(servidor.notify.last().id); }));
    }
}

TEST_F(AvisosVentana, ElChatAbiertoYActivoNoAvisaYAbrirloRetiraSuAviso)
{
    partes.modelo->abrirChat(QStringLiteral("c1"));
    partes.modelo->setVentanaActiva(true);
    aviso("a1", "A", db::Value::map({{"clase", "chat"}, {"id", "c1"}}), "chat/A/c1");
    girar(400);
    EXPECT_TRUE(servidor.notify.isEmpty());

    // In another chat, the first one's notice shows; opening that chat withdraws it.
    partes.modelo->abrirChat(QStringLiteral("c2"));
    aviso("a2", "A", db::Value::map({{"clase", "chat"}, {"id", "c1"}}), "chat/A/c1");
    ASSERT_TRUE(esperarNotify(1));
    const quint32 id = ultimo();
    partes.modelo->abrirChat(QStringLiteral("c1"));
    EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(id); }));

    // With the window in the background, the open chat is told about.
    partes.modelo->setVentanaActiva(false);
    aviso("a3", "A", db::Value::map({{"clase", "chat"}, {"id", "c1"}}), "chat/A/c1");
    ASSERT_TRUE(esperarNotify(2));
}

TEST_F(AvisosVentana, UnIngresoAprobadoTraeLaEmpresaYSuAccionLaAbre)
{
    // The service adds C to his companies and tells him.
    partes.escribir("membresias/u1",
                    db::Value::map({{"empresas", db::Value(db::Array{db::Value::map({{"id", "A"}, {"nombre", "Alfa"}}),
                                                                     db::Value::map({{"id", "B"}, {"nombre", "Beta"}}),
                                                                     db::Value::map({{"id", "C"}, {"nombre", "Cé"}})})},
                                    {"ultima", "A"}}));
    aviso("i1", "C", db::Value::map({{"clase", "empresa"}}), "empresa/C/ingreso", "ingreso_aprobado");
    ASSERT_TRUE(esperarNotify(1));
    EXPECT_TRUE(esperarQue([&] {
        for (const Empresa &e : partes.ws.empresas())
            if (e.id == u"C")
                return true;
        return false;
    }));
    servidor.invocar(ultimo());
    EXPECT_TRUE(esperarQue([&] { return partes.modelo->empresaId() == u"C" && partes.modelo->seccion() == Seccion::empresa; }));
}

TEST_F(AvisosVentana, LaVentanaQueSeVaRetiraSusAvisos)
{
    aviso("a1", "A", db::Value::map({{"clase", "chat"}, {"id", "c5"}}), "chat/A/c5");
    ASSERT_TRUE(esperarNotify(1));
    const quint32 id = ultimo();
    delete avisos;   // the window of a signed-out account
    avisos = nullptr;
    EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(id); }));
}

TEST_F(AvisosVentana, UnServidorQueLlegaDespuesMuestraLoQueEsperaba)
{
    ASSERT_TRUE(lado->bus.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(esperarQue([&] { return !avisos->escritorio().disponible(); }));
    aviso("a1", "A", db::Value::map({{"clase", "chat"}, {"id", "c5"}}), "chat/A/c5");
    girar(400);
    EXPECT_TRUE(servidor.notify.isEmpty());
    ASSERT_TRUE(lado->bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(esperarNotify(1));
    EXPECT_EQ(servidor.notify.at(0).resumen, QStringLiteral("Beto"));
}

// A shown notice the service rewrites in place without news (an edited message: its new text; a
// folded notice that lost its newest event: the one before) changes on the desktop, in the same
// notice and silently; a rewrite that changes nothing shown calls nothing; one deleted (a deleted
// chat's) is closed. Before, the desktop kept showing the old text.
TEST_F(AvisosVentana, UnAvisoReescritoCambiaEnElEscritorioYUnoBorradoSeCierra)
{
    const db::Value creado(db::Timestamp{++reloj, 0});
    const auto con = [&](const char *titulo, const char *cuerpo) {
        return db::Value::map({{"tipo", "mensajes"},
                               {"empresaId", "A"},
                               {"titulo", titulo},
                               {"cuerpo", cuerpo},
                               {"destino", db::Value::map({{"clase", "chat"}, {"id", "c7"}})},
                               {"grupo", "chat/A/c7"},
                               {"creado", creado},
                               {"visto", true}});
    };
    partes.escribir("avisos/u1/items/a1", con("Beto", "La clave del wifi es hunter2").without(db::FieldPath{"visto"}));
    ASSERT_TRUE(esperarNotify(1));
    const quint32 id = ultimo();
    const struct {
        const char *que;
        const char *titulo, *cuerpo;
    } reescrituras[] = {
        {"un mensaje editado", "Beto", "…"},
        {"un plegado que perdió el que mostraba", "Beto te asignó una tarea", "Cerrar el mes"},
    };
    qsizetype llamadas = 1;
    for (const auto &r : reescrituras) {
        SCOPED_TRACE(r.que);
        partes.escribir("avisos/u1/items/a1", con(r.titulo, r.cuerpo));
        ASSERT_TRUE(esperarNotify(++llamadas));
        const auto &n = servidor.notify.last();
        EXPECT_EQ(n.reemplaza, id);
        EXPECT_EQ(n.resumen, QString::fromUtf8(r.titulo));
        EXPECT_EQ(n.cuerpo, QString::fromUtf8(r.cuerpo));
        EXPECT_FALSE(n.pistas.contains(QStringLiteral("sound-name")));
    }
    // Written again as it is: nothing to say.
    partes.escribir("avisos/u1/items/a1", con("Beto te asignó una tarea", "Cerrar el mes"));
    girar(300);
    EXPECT_EQ(servidor.notify.size(), llamadas);
    EXPECT_TRUE(avisos->store().mostrados().contains(servidor.notify.last().id));
    // Withdrawn (its chat deleted): closed.
    ASSERT_TRUE(resultado(partes.base->document("avisos/u1/items/a1").deleteDocument()).ok());
    EXPECT_TRUE(esperarQue([&] { return servidor.cerradas.contains(servidor.notify.last().id); }));
}

// Given "Dar de baja" in B (his member document refused to him, B gone from his list, as the
// service leaves them): B's notices leave his desktop and A's stay; one the service made of B
// before and that reaches the app only now is not shown, but seen; and a withdrawn one that the
// desktop still offers (its history), clicked, says in the window that B is not his any more, as
// does a shown notice of a company gone from his list before the app learnt it. Before, B's
// notice stayed on the desktop and clicking it did nothing.
TEST_F(AvisosVentana, LosAvisosDeUnaEmpresaPerdidaSeVanYSiSeTocanLoDice)
{
    aviso("b1", "B", db::Value::map({{"clase", "chat"}, {"id", "c4"}}), "chat/B/c4");
    ASSERT_TRUE(esperarNotify(1));
    const quint32 deB = ultimo();
    aviso("a1", "A", db::Value::map({{"clase", "chat"}, {"id", "c5"}}), "chat/A/c5");
    ASSERT_TRUE(esperarNotify(2));
    const quint32 deA = ultimo();
    aviso("i1", "B", db::Value::map({{"clase", "ajustes"}, {"seccion", "espacios"}}), "ajustes/B/espacios", "ingreso_aprobado");
    ASSERT_TRUE(esperarNotify(3));
    const quint32 suIngreso = ultimo();

    // What the service does: B's documents are refused to him, and his list (written by the
    // service, not his app) no longer names B.
    partes.servidor.fijarRegla([](const std::string &, const db::Path &p, bool) -> std::optional<db::Error> {
        if (p.segmentCount() >= 2 && p.segment(0) == "empresas" && p.segment(1) == "B")
            return db::Error(db::Code::PermissionDenied, "No perteneces a esa empresa.");
        return std::nullopt;
    });
    db::Database servicio(std::make_unique<db::TransporteMemoria>(partes.servidor));
    ASSERT_TRUE(resultado(servicio.document("membresias/u1")
                              .set(db::Value::map({{"empresas", db::Value(db::Array{db::Value::map({{"id", "A"}, {"nombre", "Alfa"}})})},
                                                   {"ultima", "A"}})))
                    .ok());
    ASSERT_TRUE(esperarQue([&] { return servidor.cerradas.contains(deB); })) << "B's notice left the desktop";
    girar(200);
    EXPECT_FALSE(servidor.cerradas.contains(deA)) << "A is still his";
    EXPECT_FALSE(servidor.cerradas.contains(suIngreso)) << "his own answer is no company's news";
    EXPECT_FALSE(avisos->store().mostrados().contains(deB));

    // Written before the leave, read after it: seen, not shown.
    aviso("b2", "B", db::Value::map({{"clase", "chat"}, {"id", "c4"}}), "chat/B/c4", "menciones");
    ASSERT_TRUE(esperarQue([&] {
        const auto d = resultado(partes.base->document("avisos/u1/items/b2").get());
        const db::Value v = d.ok() ? d->get(std::string_view("visto")) : db::Value();
        return v.isBoolean() && v.boolValue();
    }));
    EXPECT_EQ(servidor.notify.size(), 3);

    // The withdrawn one clicked where the desktop still offers it: the window says why nothing opens.
    ASSERT_FALSE(partes.modelo->avisoEnlaceChat());
    servidor.invocar(deB);
    ASSERT_TRUE(esperarQue([&] { return partes.modelo->avisoEnlaceChat().has_value(); }));
    EXPECT_EQ(partes.modelo->avisoEnlaceChat()->titulo, QStringLiteral("No se pudo abrir el aviso"));
    EXPECT_EQ(partes.modelo->avisoEnlaceChat()->mensaje,
              QStringLiteral("Es de Beta, un espacio de trabajo al que ya no perteneces."));
    EXPECT_EQ(partes.modelo->empresaId(), QStringLiteral("A"));
    EXPECT_EQ(partes.modelo->seccion(), Seccion::chats);
    partes.modelo->cerrarAviso();

    // A company gone from his list without the app hearing of it yet: its notice, clicked, says the same.
    aviso("c1", "C", db::Value::map({{"clase", "tarea"}, {"id", "t1"}}), "tarea/C/t1", "tareas");
    ASSERT_TRUE(esperarNotify(4));
    servidor.invocar(ultimo());
    ASSERT_TRUE(esperarQue([&] { return partes.modelo->avisoEnlaceChat().has_value(); }));
    EXPECT_EQ(partes.modelo->avisoEnlaceChat()->mensaje, QStringLiteral("Es de Cé, un espacio de trabajo al que ya no perteneces."));
    EXPECT_EQ(partes.modelo->empresaId(), QStringLiteral("A"));
}

} // namespace
