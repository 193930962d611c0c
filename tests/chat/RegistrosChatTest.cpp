// The records behind chat cards: the close rules as tables, and the shared store against a real
// embedded service (one listener per record, merged lookups, the bound, live changes).
#include "chat/hojas/RegistrosChat.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

// Paths and record fields are built from std::string while the session and the cards hold QString;
// toStdString gives UTF-8, so accents survive the change.
std::string s(const QString &t) { return t.toStdString(); }

} // namespace

// Pure rule over a task's fields, with no service. The button needs a link to the task (assignee,
// creator or one of its responsables) and a task still open to completion: the last five rows each
// name the user as assignee, yet are refused for being done, awaiting acceptance or having no real
// user.
TEST(RegistrosChat, TareaQuienPuedeCompletarla)
{
    // Two rows guard the text handling. " completada " has spaces around it and still counts as
    // done. In "sin usuario" the user is two blanks and the assignee is empty: the two must not be
    // taken for the same person, or a task of nobody would offer its button to a session with no
    // user.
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
    // EXPECT rather than ASSERT, so one wrong row does not hide the ones after it; the row's name
    // tells which failed.
    for (const auto &c : casos)
        EXPECT_EQ(taOfreceCompletarTareaEnChat(c.datos, c.yo), c.ofrece) << c.nombre;
}

// The decision functions return whether the user may close the record and, when not, the title and
// symbol that explain it. Both kinds are checked on plain values, so the order in which the rules
// apply shows in the results.
TEST(RegistrosChat, CompromisoYSolicitudDecidenQuienCierra)
{
    // An open commitment with a responsible member: that member may fulfil it.
    const Value responsable = Value::map({{"responsables", Value::array({"yo"})}, {"creadorUid", "c"}, {"estado", "Pendiente"}});
    // With an empty list of responsables the right falls to the creator: "c" may close it, "yo"
    // may not.
    const Value sinNadie = Value::map({{"responsables", Value::array({})}, {"creadorUid", "c"}});
    const Value cumplido = Value::map({{"responsables", Value::array({"yo"})}, {"estado", "Cumplido"}});
    // Names its member through the single field responsableUid instead of the list, so that form
    // must be read too. Being cancelled does not stop it from being fulfilled, unlike "Cumplido",
    // which is final.
    const Value cancelado = Value::map({{"responsableUid", "yo"}, {"estado", "Cancelado"}});
    EXPECT_TRUE(decidirCompromiso(responsable, "yo").puede);
    // Here "yo" is responsible, so the refusal comes from the state alone, and the title has to
    // say so instead of denying the right.
    EXPECT_EQ(decidirCompromiso(cumplido, "yo").titulo, QStringLiteral("Ya está cumplido"));
    EXPECT_EQ(decidirCompromiso(cumplido, "yo").simbolo, QStringLiteral("checkmark.seal"));
    EXPECT_TRUE(decidirCompromiso(sinNadie, "c").puede);
    EXPECT_EQ(decidirCompromiso(sinNadie, "yo").titulo, QStringLiteral("No puedes darlo por cumplido"));
    EXPECT_TRUE(decidirCompromiso(cancelado, "yo").puede);

    // The recipient is fixed to "jefa", so a row varies only the state, who asked, who looks and
    // the approval right.
    const auto sol = [](const char *estado, const char *solicitante) {
        return Value::map({{"estado", estado}, {"solicitanteUid", solicitante}, {"destinatarioUid", "jefa"}});
    };
    // Where puede is true the title and symbol must be empty. The first row sets the order of the
    // rules: "yo" holds the approval right (admin true) but also made the request, and having made
    // it wins. The last two rows show the state beating the recipient's right: "jefa" could close
    // an open request but not a rejected or approved one.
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
        // The whole decision is taken once and its three parts checked apart, so a wrong symbol is
        // not mistaken for a wrong right.
        const DecisionCierre d = decidirSolicitud(c.datos, c.yo, c.admin);
        EXPECT_EQ(d.puede, c.puede) << c.nombre;
        EXPECT_EQ(d.titulo, QString::fromUtf8(c.titulo)) << c.nombre;
        EXPECT_EQ(d.simbolo, QString::fromUtf8(c.simbolo)) << c.nombre;
    }
}

// Covers what the closing area of a card draws from the record's view. The result has three parts
// in order: ofrece (the button), rotulo (a label for a closed record) and reserva (the gap kept
// while loading). An expected {} draws nothing.
TEST(RegistrosChat, ZonaDeCierreDeLaTarjeta)
{
    // Builds the view of a record fully loaded: lookup answered, document found, first data
    // received. The views below leave some of these flags unset to stand for the earlier stages.
    const auto visto = [](Value d) {
        VistaRegistro v;
        v.datos = std::move(d);
        v.resuelto = v.escuchado = v.hayDocumento = true;
        return v;
    };
    // Nothing answered yet, so the card must reserve the space; otherwise it would change height
    // when the button arrives.
    VistaRegistro cargando;
    VistaRegistro sinDocumento;
    // The lookup ended and found no document. This must differ from loading: reserving here would
    // leave a gap that nothing fills.
    sinDocumento.resuelto = true;
    VistaRegistro sinPrimeraFoto;
    // The document is known but its data has not arrived, so nobody can tell yet whether to show a
    // button or a label: still the gap.
    sinPrimeraFoto.resuelto = sinPrimeraFoto.hayDocumento = true;
    const Value tareaMia = Value::map({{"asignadoUid", "yo"}});
    // Assigned to another member on purpose: the label "Completada" is shown to whoever sees the
    // card, not only to those who could have closed it.
    const Value tareaHecha = Value::map({{"asignadoUid", "otra"}, {"hecha", true}});
    const Value cumplido = Value::map({{"responsables", Value::array({"yo"})}, {"estado", "Cumplido"}});
    const Value sinResp = Value::map({{"creadorUid", "c"}});
    // Still open and asked for by the viewer. The refusal has a title in decidirSolicitud, but the
    // card draws neither button nor label for it; a label is for requests already resolved, as in
    // aprobada.
    const Value pedidaPorMi = Value::map({{"estado", "En revisión"}, {"solicitanteUid", "yo"}, {"destinatarioUid", "j"}});
    const Value aprobada = Value::map({{"estado", "Aprobada"}, {"solicitanteUid", "x"}});
    // An empty empresa stands for a card outside a chat: the button is offered even with an empty
    // view, since there is no record to watch. Set against the "cargando" row, the same unanswered
    // view gives the gap once there is a company. The last two rows hold kinds without a closing
    // step, so neither being the creator nor hecho true brings anything up.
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
    // The chat id follows the company: both are empty in the row outside a chat, and "c1" goes
    // with "e1" in the others.
    for (const auto &c : casos)
        EXPECT_EQ(estadoCierre(c.tipo, c.conCerrar, c.empresa, c.empresa[0] ? "c1" : "", c.yo, c.v, false), c.esperado)
            << c.nombre;
    EXPECT_EQ(botonCierre("compromiso").titulo, QStringLiteral("Marcar como cumplido…"));
    EXPECT_EQ(botonCierre("solicitud").titulo, QStringLiteral("Marcar realizada…"));
    EXPECT_EQ(botonCierre("tarea").ayuda, QStringLiteral("Se abre igual que en Trabajo"));
}

TEST(RegistrosChat, TipoDeRegistroDeLaTarjeta)
{
    // One message is changed step by step, and the fields left over matter: each later check runs
    // with registroTipo still "compromiso".
    Mensaje m;
    m.registroTipo = "compromiso";
    EXPECT_EQ(taTipoRegistroDeCard(m), QStringLiteral("compromiso"));
    m.tipo = "encuesta";
    EXPECT_EQ(taTipoRegistroDeCard(m), QString()); // a poll is a card but no record
    m.tipo = "registro";
    // For a message of tipo "registro" the kind comes from registro, so "solicitud" must win over
    // the older registroTipo value.
    m.registro = "solicitud";
    EXPECT_EQ(taTipoRegistroDeCard(m), QStringLiteral("solicitud"));
    // The collection's name is not derived from the kind: a "compromiso" is stored under acuerdos,
    // and a reminder under its own user. Without a company there is no path at all, rather than
    // one with an empty segment.
    EXPECT_EQ(RegistrosChat::coleccionDe("compromiso", "e1", "u"), QStringLiteral("empresas/e1/acuerdos"));
    EXPECT_EQ(RegistrosChat::coleccionDe("recordatorio", "e1", "u"), QStringLiteral("empresas/e1/usuarios/u/recordatorios"));
    EXPECT_EQ(RegistrosChat::coleccionDe("tarea", "", "u"), QString());
}

namespace {

// Signs in Ana and writes three tasks of chat c1, each tied to its message by mensajeOrigenId: a
// card with id "m-t1" leads to t1, "m-t2" to t2 and "m-t3" to t3.
struct EntornoRegistros : ::testing::Test {
    EntornoServicio e;
    QString ana;
    void SetUp() override
    {
        // Has to come first, since the uid it returns is part of the paths and of the assignee
        // written below.
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
        for (const char *t : {"t1", "t2", "t3"})
            ASSERT_TRUE(e.escribir(std::string("empresas/e1/tareas/") + t,
                                   Value::map({{"titulo", t}, {"asignadoUid", s(ana)}, {"chatId", "c1"},
                                               {"mensajeOrigenId", std::string("m-") + t}})));
    }
    // A bare task card: no title, no text, no record id and no time. It can therefore be found
    // only by its origin, and having no time it is looked up once, with no later attempts. Tests
    // that need more fill in the fields themselves.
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
    // Declared before the watchers that use it: locals are destroyed in reverse order, so the
    // store outlives them.
    RegistrosChat reg(*e.db);
    VigiaRegistro a(reg), b(reg);
    // Both watchers start before the event loop runs again, so the second asks while the first
    // lookup is still pending. Waiting between the two calls would test the cache instead of the
    // merge.
    a.arrancar(tarjeta("m-t1"), "e1", "c1");
    b.arrancar(tarjeta("m-t1"), "e1", "c1");
    EXPECT_TRUE(a.vista().arrancando);
    ASSERT_TRUE(esperarQue([&] { return a.vista().datos && b.vista().datos; }));
    EXPECT_EQ(a.ruta(), std::optional<QString>("empresas/e1/tareas/t1"));
    EXPECT_EQ(reg.consultasResolver(), 1); // both lookups merged into one
    EXPECT_EQ(reg.escuchas(), 1);
    EXPECT_EQ(reg.usuarios("empresas/e1/tareas/t1"), 2);
    // Recomputes the closing area from the watcher's current view at each call, so the waits below
    // see changes as they arrive.
    const auto zona = [&](const VigiaRegistro &v) {
        return estadoCierre("tarea", true, "e1", "c1", ana, v.vista(), false);
    };
    EXPECT_TRUE(zona(a).ofrece);

    // The record changes: both cards follow it live.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1", Value::map({{"titulo", "t1"}, {"asignadoUid", s(ana)}, {"hecha", true}})));
    // Waits for both cards, as one shared listener has to pass the change on to each of its users.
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
    // A new watcher on the same message: data arrives again while the count of lookups stays at 1.
    c.arrancar(tarjeta("m-t1"), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return c.vista().datos.has_value(); }));
    EXPECT_EQ(reg.consultasResolver(), 1);
}

// The bound limits what is kept for records no longer shown; those on screen are never dropped to
// meet it. With a bound of 2 and three cards, the store goes over it until cards are released.
TEST_F(EntornoRegistros, GuardaComoMuchoElMaximoYNuncaLoQueSeMuestra)
{
    RegistrosChat reg(*e.db, 2);
    VigiaRegistro v1(reg), v2(reg), v3(reg);
    v1.arrancar(tarjeta("m-t1"), "e1", "c1");
    v2.arrancar(tarjeta("m-t2"), "e1", "c1");
    v3.arrancar(tarjeta("m-t3"), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return v1.vista().datos && v2.vista().datos && v3.vista().datos; }));
    EXPECT_EQ(reg.guardados(), 3); // all three on screen
    // Releasing t1 leaves 3 records for a bound of 2, so t1 goes. Releasing t2 leaves 2, which
    // fits: t2 stays without users, with its data and its listener, and that is why escuchas is 2
    // with a single card on screen.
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
    // First the lookup finds nothing and the card settles empty; then the record is announced and
    // the same watcher, without being started again, must pick it up.
    RegistrosChat reg(*e.db);
    VigiaRegistro v(reg);
    Mensaje m = tarjeta("m-nuevo");
    v.arrancar(m, "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return v.vista().resuelto; }));
    EXPECT_FALSE(v.vista().hayDocumento);
    EXPECT_EQ(estadoCierre("tarea", true, "e1", "c1", ana, v.vista(), false), EstadoCierreCard{});
    // The conversion writes the record and tells the store: the card looks again and watches it.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t9", Value::map({{"titulo", "t9"}, {"asignadoUid", s(ana)}})));
    // t9 was written with neither chatId nor mensajeOrigenId, so no search could reach it: the
    // card finds it only through the path given here. The write comes first so that the document
    // exists when the card looks.
    reg.anotarRegistro(m, "e1", "c1", "empresas/e1/tareas/t9");
    ASSERT_TRUE(esperarQue([&] { return v.vista().datos.has_value(); }));
    EXPECT_TRUE(estadoCierre("tarea", true, "e1", "c1", ana, v.vista(), false).ofrece);
    // The menu flag is written only on change.
    int cambios = 0;
    // Counts the signal rather than reading the flag, since a repeated write would leave the flag
    // the same. Of the three calls only the first counts: the second changes nothing and the third
    // has no message id.
    QObject::connect(&reg, &RegistrosChat::cierreEnMenuCambio, [&] { ++cambios; });
    reg.anotarCierreEnMenu("m-nuevo", true);
    reg.anotarCierreEnMenu("m-nuevo", true);
    reg.anotarCierreEnMenu("", true);
    EXPECT_EQ(cambios, 1);
    EXPECT_TRUE(reg.cierreEnMenu("m-nuevo"));
}

// A card's record is looked for among the records of its chat: the one made from the message
// wins, else the newest titled exactly as the card (a reminder by its text); deleted ones and
// those of no chat or another chat never count. Before, only the message's id was looked for,
// in the whole company, and a record of no chat was taken.
TEST_F(EntornoRegistros, ElRegistroSeBuscaEnSuChatPorOrigenOTitulo)
{
    // Leaves out the fields that are not given instead of writing them empty, so a record without
    // time truly has no ts. A default Value as chat makes a record that belongs to no chat.
    const auto tarea = [](Value chat, const char *titulo, std::optional<qint64> ms, const char *origen = nullptr,
                          bool borrada = false) {
        db::MapEntries c{{"titulo", titulo}, {"chatId", std::move(chat)}};
        if (ms)
            c.emplace_back("ts", Value(db::Timestamp::fromMillis(*ms)));
        if (origen)
            c.emplace_back("mensajeOrigenId", origen);
        if (borrada)
            c.emplace_back("eliminado", true);
        return Value(std::move(c));
    };
    const qint64 diez = 1772704800000; // 10:00
    // Built as near misses. Of the four "Comprar pan", pan1005 must win: pan1000 is 300'000 ms
    // (five minutes) older, panSinHora has no time, and panOtroChat is the newest but belongs to
    // c2.
    const struct {
        const char *id;
        Value datos;
    } registros[] = {
        {"pan1000", tarea("c1", "Comprar pan", diez)},
        {"pan1005", tarea("c1", "Comprar pan", diez + 300'000)},
        {"panSinHora", tarea("c1", "Comprar pan", std::nullopt)},
        {"panOtroChat", tarea("c2", "Comprar pan", diez + 900'000)},
        {"sinChat", tarea(Value(), "Sin chat", diez, "m-sinchat")},
        {"otroChat", tarea("c2", "Otro chat", diez, "m-otro")},
        {"borrada", tarea("c1", "Borrada", diez, "m-borrada", true)},
        {"lecheSolo", tarea("c1", "Leche", std::nullopt)},
        {"lecheConHora", tarea("c1", "Leche", diez)},
    };
    for (const auto &r : registros)
        ASSERT_TRUE(e.escribir(std::string("empresas/e1/tareas/") + r.id, r.datos)) << r.id;
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana) + "/recordatorios/r1",
                           Value::map({{"texto", "Llamar a Bea"}, {"chatId", "c1"}})));
    // The rejected records match in some other way, so only the rule under test can exclude them:
    // "m-otro" and "m-borrada" match by both origin and title, and "m-sinchat" has no title or
    // text, leaving its origin as the only way in. In the first row t2 is titled "t2", yet its
    // origin beats the tasks that share the card's title.
    const struct {
        const char *caso;
        const char *msg;
        const char *tipo;
        const char *titulo;
        const char *texto;
        std::optional<QString> esperado;
    } casos[] = {
        {"por su origen, aunque haya títulos iguales", "m-t2", "tarea", "Comprar pan", "", "empresas/e1/tareas/t2"},
        {"por título: la más nueva de su chat", "m-pan", "tarea", "Comprar pan", "", "empresas/e1/tareas/pan1005"},
        {"un espacio de más no es el título", "m-pan2", "tarea", "Comprar pan ", "", std::nullopt},
        {"sin título, su texto", "m-pan3", "tarea", "", "Comprar pan", "empresas/e1/tareas/pan1005"},
        {"sin hora pierde ante una con hora", "m-leche", "tarea", "Leche", "", "empresas/e1/tareas/lecheConHora"},
        {"de ningún chat: no", "m-sinchat", "tarea", "", "", std::nullopt},
        {"de otro chat: no", "m-otro", "tarea", "Otro chat", "", std::nullopt},
        {"borrada: no", "m-borrada", "tarea", "Borrada", "", std::nullopt},
        {"un recordatorio por su texto", "m-rec", "recordatorio", "Llamar a Bea", "",
         QString::fromStdString("empresas/e1/usuarios/" + s(ana) + "/recordatorios/r1")},
    };
    // One store serves all the rows and remembers answers, so each row uses its own message id.
    RegistrosChat reg(*e.db);
    for (const auto &c : casos) {
        Mensaje m = tarjeta(c.msg);
        m.registroTipo = c.tipo;
        m.titulo = c.titulo;
        m.texto = c.texto;
        EXPECT_EQ(esperarTarea(reg.resolver(m, "e1", "c1")), c.esperado) << c.caso;
    }
    // The message naming its record is answered without a read; no chat, no answer.
    const int antes = reg.consultasResolver();
    // No record has "m-directo" as its origin and the card has no title, so a search would find
    // nothing: the path can come only from registroId and the kind's collection.
    Mensaje conId = tarjeta("m-directo");
    conId.registroId = "t3";
    EXPECT_EQ(esperarTarea(reg.resolver(conId, "e1", "c1")), std::optional<QString>("empresas/e1/tareas/t3"));
    // The same card resolves to t1 in chat c1; with an empty chat it must not fall back to
    // searching the whole company.
    EXPECT_EQ(esperarTarea(reg.resolver(tarjeta("m-t1"), "e1", "")), std::nullopt);
    EXPECT_EQ(reg.consultasResolver(), antes);
}

// A card shown soon after its message (under two minutes, on the store's clock) that finds no
// record looks again 1.5 s later and 4 s after that: another member's conversion writes the mark
// before the record. An older card looks once; a stop during the wait ends it. Before, only the
// converting copy's own signal made a card look again: on every other screen it stayed empty.
TEST_F(EntornoRegistros, UnaTarjetaRecienteVuelveABuscarSuRegistro)
{
    // A second signed-in member on the same embedded service, with her own database client, so her
    // write reaches Ana's store from outside.
    OtraSesion bea(e.integrado);
    const QString beaUid = bea.entrar("bea@ejemplo.com");
    ASSERT_FALSE(beaUid.isEmpty());
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beaUid), Value::map({{"nombre", "Bea"}})));
    // Time moves only through avanzar, so the waits can be checked to the millisecond without
    // really waiting; pendientes counts the timers still to fire.
    RelojFalso reloj(QDateTime::currentDateTime());
    // 119 and 200 seconds fall on either side of the two-minute limit. An age of -1 leaves the
    // message without a time, which counts as old.
    const struct {
        const char *caso;
        int edadSeg;         // of the message; none below 0
        bool vuelve;         // it looks again
        bool pararAlEsperar; // stopped during the first wait
    } casos[] = {
        {"de 30 segundos, nunca llega", 30, true, false},
        {"de 119 segundos", 119, true, false},
        {"de 200 segundos", 200, false, false},
        {"sin hora", -1, false, false},
        {"parada durante la espera", 30, true, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // A new store for each row: the lookup counts start from zero, and the id "m-nunca-30",
        // used by two rows, cannot be answered from an earlier row.
        RegistrosChat reg(*e.db);
        // Set before the watcher starts, so that both the message's age and the waits are measured
        // on the fake clock.
        reg.fijarReloj(reloj);
        VigiaRegistro v(reg);
        Mensaje m = tarjeta(QStringLiteral("m-nunca-%1").arg(c.edadSeg));
        m.titulo = "Nunca";
        if (c.edadSeg >= 0)
            m.ts = reloj.ahora().addSecs(-c.edadSeg);
        v.arrancar(m, "e1", "c1");
        ASSERT_TRUE(esperarQue([&] { return v.vista().resuelto; }));
        if (!c.vuelve) {
            ASSERT_TRUE(esperarQue([&] { return !v.vista().arrancando; }));
            EXPECT_EQ(reloj.pendientes(), 0);
        } else {
            // The pending timer is the proof that the first wait has begun; moving the clock
            // before it exists would not fire it.
            ASSERT_TRUE(esperarQue([&] { return reloj.pendientes() == 1; }));
            EXPECT_TRUE(v.vista().arrancando);
            if (c.pararAlEsperar) {
                // Stops with the timer set, then passes the moment it would have fired: the count
                // checked after the branches must still be 1.
                v.parar();
                EXPECT_FALSE(v.vista().arrancando);
                reloj.avanzar(1'500);
                girar(100);
                EXPECT_EQ(reloj.pendientes(), 0);
            } else {
                // One millisecond short of the wait, with time for the event loop to run a lookup
                // started too early; the single millisecond below then completes the 1'500.
                reloj.avanzar(1'499);
                girar(50);
                EXPECT_EQ(reg.consultasResolver(), 1);
                reloj.avanzar(1);
                // Waits for the second lookup and also for the next timer: the 4 s count from when
                // that timer is set, so advancing earlier would spoil the sums below.
                ASSERT_TRUE(esperarQue([&] { return reg.consultasResolver() == 2 && reloj.pendientes() == 1; }));
                reloj.avanzar(3'999);
                girar(50);
                EXPECT_EQ(reg.consultasResolver(), 2);
                reloj.avanzar(1);
                ASSERT_TRUE(esperarQue([&] { return !v.vista().arrancando; }));
                // The third lookup is the last: the watcher stops looking and leaves no timer
                // behind.
                EXPECT_EQ(reg.consultasResolver(), 3);
                EXPECT_EQ(reloj.pendientes(), 0);
            }
        }
        girar(50);
        // One lookup for a card that does not retry or was stopped in its first wait, three for
        // one that used both retries.
        EXPECT_EQ(reg.consultasResolver(), c.vuelve && !c.pararAlEsperar ? 3 : 1);
        EXPECT_FALSE(v.vista().hayDocumento);
        EXPECT_EQ(reg.escuchas(), 0);
    }

    // Bea converts a message of 30 seconds: Ana's card shows before the record is written (by
    // an app that does not name it on the message) and finds it at its second look.
    RegistrosChat reg(*e.db);
    reg.fijarReloj(reloj);
    VigiaRegistro v(reg);
    Mensaje m = tarjeta("m-de-bea");
    m.titulo = "Enviar el acta";
    m.ts = reloj.ahora().addSecs(-30);
    v.arrancar(m, "e1", "c1");
    // Bea's record is written only after this first lookup has ended empty; written earlier, the
    // first look could find it and no retry would be tested.
    ASSERT_TRUE(esperarQue([&] { return v.vista().resuelto && reloj.pendientes() == 1; }));
    EXPECT_TRUE(v.vista().arrancando); // still looking: the card keeps its placeholder
    EXPECT_TRUE(estadoCierre("tarea", true, "e1", "c1", ana, v.vista(), false).reserva);
    ASSERT_TRUE(QCoro::waitFor(bea.db->collection("empresas/e1/tareas").document("deBea").set(
                                   Value::map({{"titulo", "Enviar el acta"}, {"chatId", "c1"},
                                               {"mensajeOrigenId", "m-de-bea"}, {"asignadoUid", s(ana)},
                                               {"creadorUid", s(beaUid)}})))
                    .ok());
    reloj.avanzar(1'500);
    ASSERT_TRUE(esperarQue([&] { return v.vista().datos.has_value(); }));
    EXPECT_EQ(v.ruta(), std::optional<QString>("empresas/e1/tareas/deBea"));
    // Two lookups, not three: finding the record ends the series.
    EXPECT_EQ(reg.consultasResolver(), 2);
    EXPECT_TRUE(estadoCierre("tarea", true, "e1", "c1", ana, v.vista(), false).ofrece);
}
