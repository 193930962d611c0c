// The records behind chat cards: the close rules as tables, and the shared store against a real
// embedded service (one listener per record, merged lookups, the bound, live changes).
#include "chat/hojas/RegistrosChat.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

} // namespace

TEST(RegistrosChat, TareaQuienPuedeCompletarla)
{
    const struct {
        const char *nombre;
        Value datos;
        const char *yo;
        bool ofrece;
    } casos[] = {
        {"asignada a mí", Value::map({{"asignadoUid", "yo"}, {"estado", "Pendiente"}}), "yo", true},
        {"creada por mí", Value::map({{"creadorUid", "yo"}, {"asignadoUid", "otra"}}), "yo", true},
        {"entre sus responsables", Value::map({{"responsables", Value::array({"a", "yo"})}}), "yo", true},
        {"de otra persona", Value::map({{"creadorUid", "a"}, {"asignadoUid", "b"}}), "yo", false},
        {"hecha", Value::map({{"asignadoUid", "yo"}, {"hecha", true}}), "yo", false},
        {"completada por estado", Value::map({{"asignadoUid", "yo"}, {"estado", " completada "}}), "yo", false},
        {"aceptación pendiente", Value::map({{"asignadoUid", "yo"}, {"aceptacion", Value::map({{"yo", "pendiente"}})}}), "yo", false},
        {"asignación pendiente", Value::map({{"asignadoUid", "yo"}, {"estadoAsignacion", "pendiente"}}), "yo", false},
        {"sin usuario", Value::map({{"asignadoUid", ""}}), "  ", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(taOfreceCompletarTareaEnChat(c.datos, c.yo), c.ofrece) << c.nombre;
}

TEST(RegistrosChat, CompromisoYSolicitudDecidenQuienCierra)
{
    const Value responsable = Value::map({{"responsables", Value::array({"yo"})}, {"creadorUid", "c"}, {"estado", "Pendiente"}});
    const Value sinNadie = Value::map({{"responsables", Value::array({})}, {"creadorUid", "c"}});
    const Value cumplido = Value::map({{"responsables", Value::array({"yo"})}, {"estado", "Cumplido"}});
    const Value cancelado = Value::map({{"responsableUid", "yo"}, {"estado", "Cancelado"}});
    EXPECT_TRUE(decidirCompromiso(responsable, "yo").puede);
    EXPECT_EQ(decidirCompromiso(cumplido, "yo").titulo, QStringLiteral("Ya está cumplido"));
    EXPECT_EQ(decidirCompromiso(cumplido, "yo").simbolo, QStringLiteral("checkmark.seal"));
    EXPECT_TRUE(decidirCompromiso(sinNadie, "c").puede);
    EXPECT_EQ(decidirCompromiso(sinNadie, "yo").titulo, QStringLiteral("No puedes darlo por cumplido"));
    EXPECT_TRUE(decidirCompromiso(cancelado, "yo").puede);

    const auto sol = [](const char *estado, const char *solicitante) {
        return Value::map({{"estado", estado}, {"solicitanteUid", solicitante}, {"destinatarioUid", "jefa"}});
    };
    const struct {
        const char *nombre;
        Value datos;
        const char *yo;
        bool admin;
        bool puede;
        const char *titulo;
        const char *simbolo;
    } casos[] = {
        {"la pedí yo, aun con permiso", sol("Nueva", "yo"), "yo", true, false, "La pediste tú", "person.crop.circle.badge.xmark"},
        {"la recibo", sol("Pendiente", "otro"), "jefa", false, true, "", ""},
        {"con permiso de aprobar", sol("En revisión", "otro"), "yo", true, true, "", ""},
        {"ni la recibo ni apruebo", sol("Nueva", "otro"), "yo", false, false, "No puedes marcarla como realizada",
         "person.crop.circle.badge.xmark"},
        {"rechazada", sol("Rechazada", "otro"), "jefa", false, false, "Ya se rechazó", "slash.circle"},
        {"aprobada", sol("Aprobada", "otro"), "jefa", false, false, "Ya está resuelta", "checkmark.seal"},
    };
    for (const auto &c : casos) {
        const DecisionCierre d = decidirSolicitud(c.datos, c.yo, c.admin);
        EXPECT_EQ(d.puede, c.puede) << c.nombre;
        EXPECT_EQ(d.titulo, QString::fromUtf8(c.titulo)) << c.nombre;
        EXPECT_EQ(d.simbolo, QString::fromUtf8(c.simbolo)) << c.nombre;
    }
}

TEST(RegistrosChat, ZonaDeCierreDeLaTarjeta)
{
    const auto visto = [](Value d) {
        VistaRegistro v;
        v.datos = std::move(d);
        v.resuelto = v.escuchado = v.hayDocumento = true;
        return v;
    };
    VistaRegistro cargando;
    VistaRegistro sinDocumento;
    sinDocumento.resuelto = true;
    VistaRegistro sinPrimeraFoto;
    sinPrimeraFoto.resuelto = sinPrimeraFoto.hayDocumento = true;
    const Value tareaMia = Value::map({{"asignadoUid", "yo"}});
    const Value tareaHecha = Value::map({{"asignadoUid", "otra"}, {"hecha", true}});
    const Value cumplido = Value::map({{"responsables", Value::array({"yo"})}, {"estado", "Cumplido"}});
    const Value sinResp = Value::map({{"creadorUid", "c"}});
    const Value pedidaPorMi = Value::map({{"estado", "En revisión"}, {"solicitanteUid", "yo"}, {"destinatarioUid", "j"}});
    const Value aprobada = Value::map({{"estado", "Aprobada"}, {"solicitanteUid", "x"}});
    const struct {
        const char *nombre;
        const char *tipo;
        bool conCerrar;
        const char *empresa;
        const char *yo;
        VistaRegistro v;
        EstadoCierreCard esperado;
    } casos[] = {
        {"sin cerrar no hay nada", "tarea", false, "e1", "yo", visto(tareaMia), {}},
        {"fuera de un chat, el botón", "tarea", true, "", "yo", {}, {true, std::nullopt, false}},
        {"cargando: el hueco", "tarea", true, "e1", "yo", cargando, {false, std::nullopt, true}},
        {"sin primera foto: el hueco", "tarea", true, "e1", "yo", sinPrimeraFoto, {false, std::nullopt, true}},
        {"sin documento: nada", "tarea", true, "e1", "yo", sinDocumento, {}},
        {"tarea mía abierta", "tarea", true, "e1", "yo", visto(tareaMia), {true, std::nullopt, false}},
        {"tarea hecha", "tarea", true, "e1", "yo", visto(tareaHecha), {false, QStringLiteral("Completada"), false}},
        {"tarea de otra abierta", "tarea", true, "e1", "yo", visto(Value::map({{"asignadoUid", "otra"}})), {}},
        {"compromiso cumplido", "compromiso", true, "e1", "yo", visto(cumplido), {false, QStringLiteral("Cumplido"), false}},
        {"compromiso sin responsables: su creador", "compromiso", true, "e1", "c", visto(sinResp), {true, std::nullopt, false}},
        {"compromiso sin responsables: otro", "compromiso", true, "e1", "yo", visto(sinResp), {}},
        {"solicitud que pedí", "solicitud", true, "e1", "yo", visto(pedidaPorMi), {}},
        {"solicitud aprobada", "solicitud", true, "e1", "yo", visto(aprobada), {false, QStringLiteral("Resuelta"), false}},
        {"decisión: nunca", "decision", true, "e1", "yo", visto(Value::map({{"creadorUid", "yo"}})), {}},
        {"recordatorio: nunca", "recordatorio", true, "e1", "yo", visto(Value::map({{"hecho", true}})), {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(estadoCierre(c.tipo, c.conCerrar, c.empresa, c.empresa[0] ? "c1" : "", c.yo, c.v, false), c.esperado)
            << c.nombre;
    EXPECT_EQ(botonCierre("compromiso").titulo, QStringLiteral("Marcar como cumplido…"));
    EXPECT_EQ(botonCierre("solicitud").titulo, QStringLiteral("Marcar realizada…"));
    EXPECT_EQ(botonCierre("tarea").ayuda, QStringLiteral("Se abre igual que en Trabajo"));
}

TEST(RegistrosChat, TipoDeRegistroDeLaTarjeta)
{
    Mensaje m;
    m.registroTipo = "compromiso";
    EXPECT_EQ(taTipoRegistroDeCard(m), QStringLiteral("compromiso"));
    m.tipo = "encuesta";
    EXPECT_EQ(taTipoRegistroDeCard(m), QString()); // a poll is a card but no record
    m.tipo = "registro";
    m.registro = "solicitud";
    EXPECT_EQ(taTipoRegistroDeCard(m), QStringLiteral("solicitud"));
    EXPECT_EQ(RegistrosChat::coleccionDe("compromiso", "e1", "u"), QStringLiteral("empresas/e1/acuerdos"));
    EXPECT_EQ(RegistrosChat::coleccionDe("recordatorio", "e1", "u"), QStringLiteral("empresas/e1/usuarios/u/recordatorios"));
    EXPECT_EQ(RegistrosChat::coleccionDe("tarea", "", "u"), QString());
}

namespace {

struct EntornoRegistros : ::testing::Test {
    EntornoServicio e;
    QString ana;
    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
        for (const char *t : {"t1", "t2", "t3"})
            ASSERT_TRUE(e.escribir(std::string("empresas/e1/tareas/") + t,
                                   Value::map({{"titulo", t}, {"asignadoUid", s(ana)}, {"chatId", "c1"},
                                               {"mensajeOrigenId", std::string("m-") + t}})));
    }
    Mensaje tarjeta(const QString &id) const
    {
        Mensaje m;
        m.id = id;
        m.registroTipo = "tarea";
        m.miUid = ana;
        return m;
    }
};

} // namespace

TEST_F(EntornoRegistros, DosTarjetasDelMismoRegistroCompartenUnaEscucha)
{
    RegistrosChat reg(*e.db);
    VigiaRegistro a(reg), b(reg);
    a.arrancar(tarjeta("m-t1"), "e1", "c1");
    b.arrancar(tarjeta("m-t1"), "e1", "c1");
    EXPECT_TRUE(a.vista().arrancando);
    ASSERT_TRUE(esperarQue([&] { return a.vista().datos && b.vista().datos; }));
    EXPECT_EQ(a.ruta(), std::optional<QString>("empresas/e1/tareas/t1"));
    EXPECT_EQ(reg.consultasResolver(), 1); // both lookups merged into one
    EXPECT_EQ(reg.escuchas(), 1);
    EXPECT_EQ(reg.usuarios("empresas/e1/tareas/t1"), 2);
    const auto zona = [&](const VigiaRegistro &v) {
        return estadoCierre("tarea", true, "e1", "c1", ana, v.vista(), false);
    };
    EXPECT_TRUE(zona(a).ofrece);

    // The record changes: both cards follow it live.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1", Value::map({{"titulo", "t1"}, {"asignadoUid", s(ana)}, {"hecha", true}})));
    ASSERT_TRUE(esperarQue([&] { return zona(a).rotulo && zona(b).rotulo; }));
    EXPECT_EQ(*zona(b).rotulo, QStringLiteral("Completada"));

    // Stopping keeps the last data; the listener stays until nobody shows the record.
    a.parar();
    EXPECT_EQ(reg.usuarios("empresas/e1/tareas/t1"), 1);
    EXPECT_TRUE(a.vista().datos.has_value());
    b.parar();
    EXPECT_EQ(reg.usuarios("empresas/e1/tareas/t1"), 0);
    // A later card resolves from the cache: no new lookup.
    VigiaRegistro c(reg);
    c.arrancar(tarjeta("m-t1"), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return c.vista().datos.has_value(); }));
    EXPECT_EQ(reg.consultasResolver(), 1);
}

TEST_F(EntornoRegistros, GuardaComoMuchoElMaximoYNuncaLoQueSeMuestra)
{
    RegistrosChat reg(*e.db, 2);
    VigiaRegistro v1(reg), v2(reg), v3(reg);
    v1.arrancar(tarjeta("m-t1"), "e1", "c1");
    v2.arrancar(tarjeta("m-t2"), "e1", "c1");
    v3.arrancar(tarjeta("m-t3"), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return v1.vista().datos && v2.vista().datos && v3.vista().datos; }));
    EXPECT_EQ(reg.guardados(), 3); // all three on screen
    v1.parar();
    v2.parar();
    EXPECT_EQ(reg.guardados(), 2); // the first released went
    EXPECT_EQ(reg.usuarios("empresas/e1/tareas/t3"), 1);
    EXPECT_FALSE(reg.datos("empresas/e1/tareas/t1").has_value());
    EXPECT_TRUE(reg.datos("empresas/e1/tareas/t2").has_value());
    EXPECT_EQ(reg.escuchas(), 2);
}

TEST_F(EntornoRegistros, RegistroHechoDespuesDeLaTarjeta)
{
    RegistrosChat reg(*e.db);
    VigiaRegistro v(reg);
    Mensaje m = tarjeta("m-nuevo");
    v.arrancar(m, "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return v.vista().resuelto; }));
    EXPECT_FALSE(v.vista().hayDocumento);
    EXPECT_EQ(estadoCierre("tarea", true, "e1", "c1", ana, v.vista(), false), EstadoCierreCard{});
    // The conversion writes the record and tells the store: the card looks again and watches it.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t9", Value::map({{"titulo", "t9"}, {"asignadoUid", s(ana)}})));
    reg.anotarRegistro(m, "e1", "c1", "empresas/e1/tareas/t9");
    ASSERT_TRUE(esperarQue([&] { return v.vista().datos.has_value(); }));
    EXPECT_TRUE(estadoCierre("tarea", true, "e1", "c1", ana, v.vista(), false).ofrece);
    // The menu flag is written only on change.
    int cambios = 0;
    QObject::connect(&reg, &RegistrosChat::cierreEnMenuCambio, [&] { ++cambios; });
    reg.anotarCierreEnMenu("m-nuevo", true);
    reg.anotarCierreEnMenu("m-nuevo", true);
    reg.anotarCierreEnMenu("", true);
    EXPECT_EQ(cambios, 1);
    EXPECT_TRUE(reg.cierreEnMenu("m-nuevo"));
}
