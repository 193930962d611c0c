#include "permissions/TaEstadoNumeroRojo.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

db::Timestamp hora(std::int64_t s, std::int32_t n = 0)
{
    return db::Timestamp{s, n};
}

Value entrada(const char *s, const char *e, db::Timestamp ts, const char *cx = "", const char *c = "")
{
    return Value::map({{"s", Value(s)}, {"e", Value(e)}, {"cx", Value(cx)}, {"ts", Value(ts)}, {"c", Value(c)}});
}

Value chat(const char *e, db::Timestamp ts, const char *cx = "")
{
    return Value::map({{"e", Value(e)}, {"cx", Value(cx)}, {"ts", Value(ts)}});
}

// A state that accepted, from the service, a document with these maps.
TaEstadoNumeroRojo conDoc(Value pendientes, Value otros = Value::emptyMap(), bool c1 = false)
{
    TaEstadoNumeroRojo e;
    e.recibir(TaLecturaNumeroRojo::de(
        true, false,
        TaDocNumeroRojo::leer(Value::map({{"pendientes", std::move(pendientes)}, {"otros", std::move(otros)}, {"c1", Value(c1)}}))));
    return e;
}

const char *kChatA = "empresas/A/chats/c1";

} // namespace

TEST(TaDocNumeroRojo, LeeCadaCampoConSuValorNeutro)
{
    const Value datos = Value::map({
        {"pendientes",
         Value::map({{"empresas/A/chats/c1", Value::map({{"e", Value("A")}, {"cx", Value("x")}, {"ts", Value(hora(5))}, {"s", Value("otro")}, {"c", Value("algo")}})},
                     {"sinHora", Value::map({{"e", Value("A")}})},
                     {"rara", Value(3)}})},
        {"otros",
         Value::map({{"empresas/A/feed/p1", entrada("feed", "A", hora(7), "", "")},
                     {"noEsMapa", Value("texto")},
                     {"tiposMalos", Value::map({{"s", Value(1)}, {"e", Value(true)}, {"ts", Value("ayer")}})}})},
        {"c1", Value("true")},
        {"extra", Value(1)},
    });
    const TaDocNumeroRojo d = TaDocNumeroRojo::leer(datos);
    ASSERT_EQ(d.pendientes.size(), 3);
    // Whatever a chat entry holds, its kind is "chat" and it has no chat route.
    EXPECT_EQ(d.pendientes.value("empresas/A/chats/c1"),
              (TaPendiente{"empresas/A/chats/c1", "chat", "A", "x", hora(5), ""}));
    EXPECT_EQ(d.pendientes.value("sinHora").ts, kPasadoLejano);
    EXPECT_EQ(d.pendientes.value("rara"), (TaPendiente{"rara", "chat", "", "", kPasadoLejano, ""}));
    ASSERT_EQ(d.otros.size(), 3);
    EXPECT_EQ(d.otros.value("empresas/A/feed/p1"), (TaPendiente{"empresas/A/feed/p1", "feed", "A", "", hora(7), ""}));
    EXPECT_EQ(d.otros.value("noEsMapa"), (TaPendiente{"noEsMapa", "", "", "", kPasadoLejano, ""}));
    EXPECT_EQ(d.otros.value("tiposMalos"), (TaPendiente{"tiposMalos", "", "", "", kPasadoLejano, ""}));
    EXPECT_FALSE(d.c1);   // the text "true" is not a boolean

    struct Caso {
        const char *nombre;
        Value datos;
        bool c1;
        int pendientes;
    };
    const Caso casos[] = {
        {"vacío", Value::emptyMap(), false, 0},
        {"no es un mapa", Value(4), false, 0},
        {"c1 verdadero", Value::map({{"c1", Value(true)}}), true, 0},
        {"c1 número", Value::map({{"c1", Value(1)}}), false, 0},
        {"pendientes no es mapa", Value::map({{"pendientes", Value("x")}}), false, 0},
    };
    for (const Caso &c : casos) {
        const TaDocNumeroRojo l = TaDocNumeroRojo::leer(c.datos);
        EXPECT_EQ(l.c1, c.c1) << c.nombre;
        EXPECT_EQ(l.pendientes.size(), c.pendientes) << c.nombre;
    }
}

TEST(TaDocNumeroRojo, UnaRutaEnAmbosMapasDaUnElementoEnCadaUno)
{
    const TaDocNumeroRojo d = TaDocNumeroRojo::leer(Value::map(
        {{"pendientes", Value::map({{kChatA, chat("A", hora(1))}})},
         {"otros", Value::map({{kChatA, entrada("mencion", "A", hora(2))}})}}));
    EXPECT_EQ(d.pendientes.value(kChatA).s, "chat");
    EXPECT_EQ(d.otros.value(kChatA).s, "mencion");
}

TEST(TaEstadoNumeroRojo, CuentaCadaSeccionSegunSuTipoEmpresaYConexion)
{
    const TaEstadoNumeroRojo e = conDoc(
        Value::map({{"empresas/A/chats/c1", chat("A", hora(1))},
                    {"empresas/A/chats/c2", chat("A", hora(1), "cx1")},
                    {"empresas/B/chats/c3", chat("B", hora(1))}}),
        Value::map({{"t1", entrada("tarea", "A", hora(1))},
                    {"t2", entrada("tarea", "A", hora(1), "cx1")},
                    {"ev", entrada("evento", "A", hora(1))},
                    {"f1", entrada("feed", "A", hora(1), "cx1")},
                    {"f2", entrada("feed", "B", hora(1))},
                    {"m1", entrada("mencion", "A", hora(1), "cx1", kChatA)},
                    {"i1", entrada("ingreso", "A", hora(1))},
                    {"s1", entrada("solicitud", "A", hora(1))},
                    {"p1", entrada("puesto", "A", hora(1))},
                    {"me", entrada("memoria", "A", hora(1))},
                    {"in1", entrada("invitacion", "A", hora(1))},
                    {"in2", entrada("invitacion", "Z", hora(1))},
                    {"raro", entrada("desconocido", "A", hora(1))}}));
    struct Caso {
        const char *seccion;
        int obtenido;
        int esperado;
    };
    const Caso casos[] = {
        {"chats de A (sin cx)", e.deEmpresaInterno("A"), 1},
        {"chats de B", e.deEmpresaInterno("B"), 1},
        {"chats de C", e.deEmpresaInterno("C"), 0},
        {"trabajo de A (sin cx)", e.trabajo("A"), 2},
        {"feed de A (con cx)", e.feed("A"), 1},
        {"feed de B", e.feed("B"), 1},
        {"empresa de A (con cx)", e.empresa("A"), 5},
        {"empresa de B", e.empresa("B"), 0},
        {"invitaciones de todas", e.invitaciones(), 2},
        {"visibles pendientes (cx incluido)", int(e.visiblesPendientes().size()), 3},
        {"visibles otros (tipo desconocido incluido)", int(e.visiblesOtros().size()), 13},
        {"dock sin c1", e.numeroDock(), 3},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.obtenido, c.esperado) << c.seccion;
}

TEST(TaEstadoNumeroRojo, ElChatEnPantallaYSusMencionesNoCuentan)
{
    TaEstadoNumeroRojo e = conDoc(Value::map({{kChatA, chat("A", hora(1))}}),
                                  Value::map({{"m1", entrada("mencion", "A", hora(1), "", kChatA)},
                                              {"m2", entrada("mencion", "A", hora(1), "", "empresas/A/chats/otro")}}),
                                  true);
    EXPECT_EQ(e.deEmpresaInterno("A"), 1);
    EXPECT_EQ(e.empresa("A"), 2);
    EXPECT_EQ(e.numeroDock(), 3);
    e.enPantalla = QString(kChatA);
    EXPECT_EQ(e.deEmpresaInterno("A"), 0);
    EXPECT_EQ(e.empresa("A"), 1);
    EXPECT_EQ(e.numeroDock(), 1);
    e.enPantalla.reset();
    EXPECT_EQ(e.deEmpresaInterno("A"), 1);
    EXPECT_EQ(e.empresa("A"), 2);
}

TEST(TaEstadoNumeroRojo, LeidoOcultaElChatYSusMencionesHastaQueCambiaSuHora)
{
    const Value otros = Value::map({{"m1", entrada("mencion", "A", hora(3), "", kChatA)}});
    TaEstadoNumeroRojo e = conDoc(Value::map({{kChatA, chat("A", hora(5))}}), otros);
    e.leido(kChatA);
    EXPECT_EQ(e.ocultos.value(kChatA), hora(5));
    EXPECT_EQ(e.ocultos.value("m1"), hora(3));
    EXPECT_EQ(e.deEmpresaInterno("A"), 0);
    EXPECT_EQ(e.empresa("A"), 0);

    struct Paso {
        const char *nombre;
        db::Timestamp tsChat;
        int chats;
        int menciones;
    };
    const Paso pasos[] = {
        {"misma hora: sigue oculto", hora(5), 0, 0},
        {"hora nueva: el chat vuelve, la mención no cambió", hora(9), 1, 0},
    };
    for (const Paso &p : pasos) {
        e.recibir(TaLecturaNumeroRojo::de(
            true, false,
            TaDocNumeroRojo::leer(Value::map({{"pendientes", Value::map({{kChatA, chat("A", p.tsChat)}})}, {"otros", otros}}))));
        EXPECT_EQ(e.deEmpresaInterno("A"), p.chats) << p.nombre;
        EXPECT_EQ(e.empresa("A"), p.menciones) << p.nombre;
    }
    EXPECT_FALSE(e.ocultos.contains(kChatA));
}

TEST(TaEstadoNumeroRojo, OcultarUnaRutaAusenteNoCambiaNada)
{
    TaEstadoNumeroRojo e = conDoc(Value::emptyMap());
    const TaEstadoNumeroRojo antes = e;
    e.ocultar(kChatA);
    e.leido(kChatA);
    EXPECT_EQ(e, antes);
    e.recibir(TaLecturaNumeroRojo::de(true, false,
                                      TaDocNumeroRojo::leer(Value::map({{"pendientes", Value::map({{kChatA, chat("A", hora(1))}})}}))));
    EXPECT_EQ(e.deEmpresaInterno("A"), 1);
}

TEST(TaEstadoNumeroRojo, LosSellosTapanLoVistoYNoRetroceden)
{
    const db::Timestamp sello = hora(100, 5'000'000);
    struct Caso {
        const char *nombre;
        db::Timestamp tsFeed;
        int feed;
    };
    const Caso casos[] = {
        {"misma hora que el sello: oculto", sello, 0},
        {"un milisegundo después: cuenta", hora(100, 6'000'000), 1},
        {"antes del sello: oculto", hora(99), 0},
    };
    for (const Caso &c : casos) {
        TaEstadoNumeroRojo e = conDoc(Value::emptyMap(), Value::map({{"f", entrada("feed", "A", c.tsFeed)},
                                                                     {"me", entrada("memoria", "A", c.tsFeed)}}));
        e.sellar("feed", "A", sello);
        e.sellar("feed", "A", hora(1));   // older: the seal stays
        EXPECT_EQ(e.sellados.value(taClaveSello("feed", "A")), sello) << c.nombre;
        EXPECT_EQ(e.feed("A"), c.feed) << c.nombre;
        EXPECT_EQ(e.empresa("A"), 1) << c.nombre;   // the company section has its own seal
        EXPECT_EQ(e.feed("B"), 0) << c.nombre;
    }
    EXPECT_EQ(taClaveSello("feed", "A"), QString::fromUtf8("feed\u00B7A"));
}

TEST(TaEstadoNumeroRojo, UnSelloQueYaNoTapaNadaSeDescarta)
{
    TaEstadoNumeroRojo e = conDoc(Value::emptyMap(), Value::map({{"f", entrada("feed", "A", hora(10))}}));
    e.sellar("feed", "A", hora(10));
    // Still a feed item of A at or before the seal: kept.
    e.recibir(TaLecturaNumeroRojo::de(true, false, TaDocNumeroRojo::leer(Value::map(
        {{"otros", Value::map({{"f", entrada("feed", "A", hora(10))}, {"g", entrada("feed", "A", hora(20))}})}}))));
    EXPECT_TRUE(e.sellados.contains(taClaveSello("feed", "A")));
    EXPECT_EQ(e.feed("A"), 1);
    // Only a newer one left: dropped.
    e.recibir(TaLecturaNumeroRojo::de(true, false, TaDocNumeroRojo::leer(Value::map(
        {{"otros", Value::map({{"g", entrada("feed", "A", hora(20))}})}}))));
    EXPECT_TRUE(e.sellados.isEmpty());
}

TEST(TaEstadoNumeroRojo, MasNuevoEsLaHoraDelVisibleMasReciente)
{
    TaEstadoNumeroRojo e = conDoc(Value::emptyMap(), Value::map({{"f1", entrada("feed", "A", hora(10))},
                                                                 {"f2", entrada("feed", "A", hora(30))},
                                                                 {"f3", entrada("feed", "B", hora(50))},
                                                                 {"t", entrada("tarea", "A", hora(90))}}));
    EXPECT_EQ(e.masNuevo("feed", "A"), hora(30));
    EXPECT_EQ(e.masNuevo("feed", "C"), std::nullopt);
    e.sellar("feed", "A", hora(30));
    EXPECT_EQ(e.masNuevo("feed", "A"), std::nullopt);   // sealed up to its newest
}

TEST(TaEstadoNumeroRojo, AceptaLecturasSegunSuOrigen)
{
    const TaDocNumeroRojo conChat =
        TaDocNumeroRojo::leer(Value::map({{"pendientes", Value::map({{kChatA, chat("A", hora(1))}})}}));
    struct Caso {
        const char *nombre;
        TaLecturaNumeroRojo lectura;
        bool listo;
        bool confirmado;
        int chats;
    };
    const Caso casos[] = {
        {"error: nada cambia", TaLecturaNumeroRojo::fallo(), false, false, 0},
        {"ausente de la caché: nada cambia", TaLecturaNumeroRojo::de(false, true, conChat), false, false, 0},
        {"ausente del servicio: vacío y confirmado", TaLecturaNumeroRojo::de(false, false, conChat), true, true, 0},
        {"de la caché", TaLecturaNumeroRojo::de(true, true, conChat), true, false, 1},
        {"del servicio", TaLecturaNumeroRojo::de(true, false, conChat), true, true, 1},
    };
    for (const Caso &c : casos) {
        TaEstadoNumeroRojo e;
        e.recibir(c.lectura);
        EXPECT_EQ(e.listo, c.listo) << c.nombre;
        EXPECT_EQ(e.confirmado, c.confirmado) << c.nombre;
        EXPECT_EQ(e.deEmpresaInterno("A"), c.chats) << c.nombre;
        if (!c.listo) {
            EXPECT_EQ(e, TaEstadoNumeroRojo{}) << c.nombre;
        }
    }
    // An error after a reading keeps everything.
    TaEstadoNumeroRojo e;
    e.recibir(TaLecturaNumeroRojo::de(true, false, conChat));
    e.leido(kChatA);
    const TaEstadoNumeroRojo antes = e;
    e.recibir(TaLecturaNumeroRojo::fallo());
    e.recibir(TaLecturaNumeroRojo::de(false, true, {}));
    EXPECT_EQ(e, antes);
}
