// The small work stores (space events and groups, goals, task types, agenda) on an in-memory
// service, their orders, and the agenda and task-list helpers.
#include "work/EspacioListasStore.h"
#include "work/OrdenesTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/TiendasTrabajo.h"
#include "work/TrabajoModelo.h"

#include "model/Documentos.h"
#include "support/ClienteDePrueba.h"
#include "support/RelojFalso.h"

#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

// Each test gets its own in-memory server and one client on it, so documents written by one test
// are not there in the next. The server is declared before the client because the client's
// transport is built on a reference to it: members are built in this order and destroyed in
// reverse, which keeps the server alive as long as the client uses it.
struct Tiendas : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};

    void SetUp() override
    {
        // The connection comes up asynchronously, so the wait turns until the client is online. A
        // fatal failure here makes GoogleTest skip the test body, so no store runs on a client
        // that never connected.
        base.setUser("ana", "ana");
        ASSERT_TRUE(esperarQue([&] { return base.online(); }));
    }
    // Writes straight into the server's own documents, not through the client, so the data does
    // not depend on the client's connection or user. The path must parse, since its value is taken
    // without a check.
    void poner(const std::string &ruta, Value datos)
    {
        servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(datos)));
    }
};

// Keeps the order of the list, so comparing the result checks the sorting and the filtering at
// once. Works for any element whose id goes into a QStringList.
template <class T>
QStringList ids(const QList<T> &l)
{
    QStringList r;
    for (const T &x : l)
        r.append(x.id);
    return r;
}

} // namespace

TEST_F(Tiendas, EventosYGruposDeUnEspacio)
{
    // Stored in an order other than the expected one: the dated events must come out by date, and
    // the one without a date last. The event of space s2 must not appear at all.
    poner("empresas/e1/eventos/sinFecha", mapa({{"espacioId", "s1"}}));
    poner("empresas/e1/eventos/tarde", mapa({{"espacioId", "s1"}, {"fecha", ts(kT0 + 1000)}}));
    poner("empresas/e1/eventos/pronto", mapa({{"espacioId", "s1"}, {"fecha", ts(kT0)}, {"titulo", "Junta"}}));
    poner("empresas/e1/eventos/otro", mapa({{"espacioId", "s2"}, {"fecha", ts(kT0)}}));
    // The shown name may come from "nombre" (g1) or "titulo" (g2), and g3 has neither, so it
    // becomes "Grupo". The space's own chat is called "Aaa" so that it would sort first if it were
    // not left out.
    poner("empresas/e1/chats/g1", mapa({{"espacioId", "s1"}, {"nombre", "zeta"}}));
    poner("empresas/e1/chats/g2", mapa({{"espacioId", "s1"}, {"titulo", "Alfa"}}));
    // "a" is repeated to check that a member is listed once, at its first place: a, b, a gives a,
    // b.
    poner("empresas/e1/chats/g3", mapa({{"espacioId", "s1"}, {"color", int64_t(0x123456)}, {"miembros", lista({"a", "b", "a"})}}));
    poner("empresas/e1/chats/espacio-s1", mapa({{"espacioId", "s1"}, {"titulo", "Aaa"}}));
    EventosEspacioStore eventos(base);
    GruposEspacioStore grupos(base);
    eventos.reintentar();   // before any start: nothing
    EXPECT_TRUE(eventos.cargando());
    eventos.start("e1", "s1");
    grupos.start("e1", "s1");
    ASSERT_TRUE(esperarQue([&] { return !eventos.cargando() && !grupos.cargando(); }));
    EXPECT_EQ(ids(eventos.eventos()), (QStringList{"pronto", "tarde", "sinFecha"}));
    // The event without a date has no title either, so it takes the default one.
    EXPECT_EQ(eventos.eventos()[2].titulo, QStringLiteral("Evento"));
    EXPECT_EQ(ids(grupos.grupos()), (QStringList{"g2", "g3", "g1"}));   // Alfa, Grupo, zeta; not the space's chat
    EXPECT_EQ(grupos.grupos()[1].color, 0x123456u);
    EXPECT_EQ(grupos.grupos()[1].miembros, (QStringList{"a", "b"}));
    EXPECT_EQ(grupos.grupos()[1].iniciales, QStringLiteral("G"));
    // With no stored colour the group gets the palette's colour for its name, while g3 above keeps
    // the one it stores.
    EXPECT_EQ(grupos.grupos()[0].color, colorPaletaTrabajo(QStringLiteral("Alfa")));
    // Stopping empties the list and goes back to the loading state, but the company and space
    // given to start are kept: the retry below takes no arguments and brings the same three events
    // back.
    eventos.stop();
    EXPECT_TRUE(eventos.eventos().isEmpty());
    EXPECT_TRUE(eventos.cargando());
    eventos.reintentar();
    ASSERT_TRUE(esperarQue([&] { return eventos.eventos().size() == 3; }));
}

TEST_F(Tiendas, MetasTiposYAgenda)
{
    poner("empresas/e1/metas/m1", mapa({{"activo", true}, {"nombre", "ventas"}}));
    poner("empresas/e1/metas/m2", mapa({{"activo", true}, {"nombre", "Ahorro"}}));
    // An active goal with an empty name is kept and sorts before the named ones; the inactive m4
    // is dropped. That leaves m3, m2, m1.
    poner("empresas/e1/metas/m3", mapa({{"activo", true}, {"nombre", ""}}));
    poner("empresas/e1/metas/m4", mapa({{"activo", false}, {"nombre", "Vieja"}}));
    poner("empresas/e1/tiposTarea/auditoria", mapa({{"nombre", "Auditoría"}}));
    RelojFalso reloj(fecha(kT0));
    // The agenda's window is measured from the fake clock, fixed at kT0: thirty days back falls
    // outside it, one day back (event a) inside. The LL matters, because 30 * 86400000 is
    // 2592000000, more than a 32-bit int holds.
    poner("empresas/e1/eventos/viejo", mapa({{"fecha", ts(kT0 - 30LL * 86400000)}}));
    poner("empresas/e1/eventos/b", mapa({{"fecha", ts(kT0 + 2000)}}));
    poner("empresas/e1/eventos/a", mapa({{"fecha", ts(kT0 - 86400000)}}));
    MetasStore metas(base);
    TiposTareaStore tipos(base);
    AgendaEventosStore agenda(base, reloj);
    metas.start("e1");
    tipos.start("e1");
    agenda.start("e1");
    ASSERT_TRUE(esperarQue([&] { return metas.metas().size() == 3 && !tipos.tipos().isEmpty() && agenda.eventos().size() == 2; }));
    EXPECT_EQ(ids(metas.metas()), (QStringList{"m3", "m2", "m1"}));
    EXPECT_EQ(tipos.tiposPorId().value("auditoria").nombre, QStringLiteral("Auditoría"));
    EXPECT_EQ(ids(agenda.eventos()), (QStringList{"a", "b"}));
    // Stopping must raise the revision too, so that whoever compares revisions notices that the
    // list was emptied.
    const qint64 r = metas.revision();
    metas.stop();
    EXPECT_GT(metas.revision(), r);
    EXPECT_TRUE(metas.metas().isEmpty());
}

TEST_F(Tiendas, AnimoDeHoy)
{
    // 10:00 of a day in local time; its key and the next day's.
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    // The day is stored as a text key, not as a timestamp, so an answer belongs to a day by its
    // key alone.
    const auto respuesta = [](const char *uid, const char *dia, Value valor, Value escala) {
        return mapa({{"uid", uid}, {"fecha", dia}, {"valor", valor}, {"escala", escala}});
    };
    // Answers are brought to a scale of ten: 4 of 5 gives 8, 9 of 10 stays 9, and c's 2 with no
    // scale is read as 2 of 3, 6.67, rounded to 7.
    poner("empresas/e1/pulso/a", respuesta("a", "2026-03-05", std::int64_t(4), std::int64_t(5)));
    poner("empresas/e1/pulso/b", respuesta("b", "2026-03-05", std::int64_t(9), std::int64_t(10)));
    poner("empresas/e1/pulso/c", mapa({{"uid", "c"}, {"fecha", "2026-03-05"}, {"valor", std::int64_t(2)}}));   // scale 3
    // An answer without a uid, or with an empty one just below, cannot be given to a person and is
    // left out of the result.
    poner("empresas/e1/pulso/sin", mapa({{"fecha", "2026-03-05"}, {"valor", std::int64_t(2)}}));
    poner("empresas/e1/pulso/vacio", respuesta("", "2026-03-05", std::int64_t(2), std::int64_t(3)));
    // The days on either side, to check that only today's key is read. The answer of the 6th is
    // used further on, when the clock reaches that day.
    poner("empresas/e1/pulso/ayer", respuesta("d", "2026-03-04", std::int64_t(9), std::int64_t(10)));
    poner("empresas/e1/pulso/manana", respuesta("e", "2026-03-06", std::int64_t(5), std::int64_t(10)));
    AnimoTrabajoStore animo(base, reloj);
    animo.start("e1");
    ASSERT_TRUE(esperarQue([&] { return !animo.cargando(); }));
    EXPECT_EQ(animo.claveArmada(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(animo.deHoy(), (QHash<QString, int>{{"a", 8}, {"b", 9}, {"c", 7}}));

    // Woken before the day changed (the clock was set back): nothing restarts.
    ASSERT_EQ(reloj.pendientes(), 1);
    // The watcher armed at 10:00 sleeps 14 h and 5 s. With the clock set back to 23:00 of the 4th,
    // that wait ends at 13:00:05 of the 5th: the day is still the armed one, so the store keeps
    // its key and only arms the watcher again.
    reloj.fijarAhora(QDateTime(QDate(2026, 3, 4), QTime(23, 0)));
    reloj.avanzar(AnimoTrabajoStore::esperaHastaMananaMs(QDateTime(QDate(2026, 3, 5), QTime(10, 0))));
    EXPECT_EQ(animo.claveArmada(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(reloj.pendientes(), 1);
    // At 00:00:05 of the next day the store listens to the new day.
    reloj.avanzar(AnimoTrabajoStore::esperaHastaMananaMs(reloj.ahora()) - 1000);
    EXPECT_EQ(animo.claveArmada(), QStringLiteral("2026-03-05"));
    reloj.avanzar(1000);
    EXPECT_EQ(reloj.ahora(), QDateTime(QDate(2026, 3, 6), QTime(0, 0, 5)));
    EXPECT_EQ(animo.claveArmada(), QStringLiteral("2026-03-06"));
    // The new listener answers asynchronously, hence the wait. The result must be exactly e's 5:
    // nothing of the 5th may remain.
    ASSERT_TRUE(esperarQue([&] { return animo.deHoy() == QHash<QString, int>{{"e", 5}}; }));
    EXPECT_EQ(reloj.pendientes(), 1);   // one watcher, for the day after

    // A snapshot that arrives after midnight, before the watcher wakes, restarts it at once.
    reloj.fijarAhora(QDateTime(QDate(2026, 3, 7), QTime(0, 0, 2)));
    // f is the answer of the new day. The write to e, on the next line, belongs to the 6th, the
    // day still armed, and is what makes that listener deliver a snapshot.
    poner("empresas/e1/pulso/f", respuesta("f", "2026-03-07", std::int64_t(10), std::int64_t(10)));
    (void)base.document("empresas/e1/pulso/e").set(respuesta("e", "2026-03-06", std::int64_t(6), std::int64_t(10)));
    ASSERT_TRUE(esperarQue([&] { return animo.claveArmada() == QStringLiteral("2026-03-07"); }));
    ASSERT_TRUE(esperarQue([&] { return animo.deHoy() == QHash<QString, int>{{"f", 10}}; }));

    // An empty company: idle, not loading, no watcher.
    AnimoTrabajoStore nada(base, reloj);
    // The clock is shared with the store above, whose watcher is still pending, so the count is
    // compared with the one before and not with zero.
    const int antes = reloj.pendientes();
    nada.start("");
    EXPECT_FALSE(nada.cargando());
    EXPECT_TRUE(nada.deHoy().isEmpty());
    EXPECT_EQ(reloj.pendientes(), antes);
    animo.stop();
    EXPECT_TRUE(animo.deHoy().isEmpty());
    EXPECT_TRUE(animo.claveArmada().isEmpty());
}

TEST(AnimoTrabajo, ValorEnEscalaDeDiez)
{
    // The result is valor * 10 / escala, rounded and held between 1 and 10. 1 of 4 is 2.5 and
    // gives 3; 0 of 10 is raised to 1; 15 of 10 is lowered to 10. A scale of zero or less gives 1,
    // whatever the value.
    const struct {
        qint64 valor, escala;
        int esperado;
    } casos[] = {{4, 5, 8}, {1, 3, 3}, {2, 3, 7}, {1, 4, 3}, {1, 20, 1}, {0, 10, 1}, {15, 10, 10}, {25, 10, 10},
                 {7, 0, 1}, {7, -2, 1}, {9, 10, 9}};
    for (const auto &c : casos)
        EXPECT_EQ(AnimoTrabajoStore::valorEnDiez(c.valor, c.escala), c.esperado) << c.valor << "/" << c.escala;
    // Month and day are padded with zeros, as in the stored keys, and midnight itself already
    // belongs to the day it opens.
    EXPECT_EQ(AnimoTrabajoStore::clavePulso(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), QStringLiteral("2026-01-02"));
    // The watcher sleeps until five seconds past midnight, never less than a second.
    EXPECT_EQ(AnimoTrabajoStore::esperaHastaMananaMs(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 0))), 65 * 1000);
    // At 00:00:04.5 the five-second mark is only 500 ms away, under the one-second minimum, so the
    // wait goes on to the next day's mark: 86400500 ms.
    EXPECT_EQ(AnimoTrabajoStore::esperaHastaMananaMs(QDateTime(QDate(2026, 3, 6), QTime(0, 0, 4, 500))),
              (24 * 3600 + 1) * 1000 - 500);
}

TEST_F(Tiendas, EventosSinResponder)
{
    RelojFalso reloj(fecha(kT0));
    // The events below differ from the first one in a single respect each, so that every condition
    // of the count is tried on its own.
    const auto evento = [](const char *creador, Value invitados, Value confirmaciones, qint64 cuando) {
        return mapa({{"creadorUid", creador}, {"invitados", invitados}, {"confirmaciones", confirmaciones}, {"fecha", ts(cuando)}});
    };
    poner("empresas/e1/eventos/pendiente", evento("c", lista({"yo"}), vacio(), kT0 + 3600000));
    // An answer that is neither yes nor no counts as not answered, so this event is counted along
    // with "pendiente".
    poner("empresas/e1/eventos/raro", evento("c", lista({"yo"}), mapa({{"yo", "quizá"}}), kT0 + 3600000));
    poner("empresas/e1/eventos/respondido", evento("c", lista({"yo"}), mapa({{"yo", "no"}}), kT0 + 3600000));
    poner("empresas/e1/eventos/pasado", evento("c", lista({"yo"}), vacio(), kT0 - 3600000));
    // The creator is on the guest list and has not answered, yet one's own event waits for no
    // reply.
    poner("empresas/e1/eventos/mio", evento("yo", lista({"yo"}), vacio(), kT0 + 3600000));
    poner("empresas/e1/eventos/ajeno", evento("c", lista({"otro"}), vacio(), kT0 + 3600000));
    TrabajoModelo m(base, reloj);
    m.iniciar("e1", "yo", "Yo");
    // Waits for all six, including the ones that must not count: a count taken on a partial load
    // could be right by chance.
    ASSERT_TRUE(esperarQue([&] { return m.agenda().eventos().size() == 6; }));
    EXPECT_EQ(m.eventosSinResponder(), 2);
}

TEST_F(Tiendas, VistasFiltradasDelModelo)
{
    poner("empresas/e1/espacios/s1", mapa({{"nombre", "Obra norte"}, {"ts", ts(kT0)}}));
    poner("empresas/e1/espacios/s2", mapa({{"nombre", "Oficina"}, {"ts", ts(kT0 + 1)}}));
    poner("empresas/e1/metas/m1", mapa({{"activo", true}, {"nombre", "Ventas"}}));
    poner("empresas/e1/usuarios/b", mapa({{"nombre", "beto"}}));
    poner("empresas/e1/usuarios/a", mapa({{"nombre", "Ana"}}));
    TrabajoModelo m(base);
    m.iniciar("e1", "yo", "Yo");
    ASSERT_TRUE(esperarQue([&] { return m.espacios().espacios().size() == 2 && m.metas().metas().size() == 1 && m.dir().personas().size() == 2; }));
    // Most recent first, by "ts": by name, "Obra norte" would come before "Oficina".
    EXPECT_EQ(ids(m.espaciosFiltrados()), (QStringList{"s2", "s1"}));
    // The search ignores the spaces around it and the case, so it finds "Obra norte". The same
    // text filters the goals, and "Ventas" does not contain it.
    m.setBusqueda(" NORTE ");
    EXPECT_EQ(ids(m.espaciosFiltrados()), QStringList{"s1"});
    EXPECT_TRUE(m.metasFiltradas().isEmpty());
    ASSERT_EQ(m.personasOrdenadas().size(), 2);
    EXPECT_EQ(m.personasOrdenadas()[0].nombre, QStringLiteral("Ana"));
}

TEST(AyudasTrabajo, EtiquetaDePersona)
{
    Persona p;
    p.nombre = "Ana";
    EXPECT_EQ(etiquetaPersona(p), QStringLiteral("Ana"));
    // A post made only of blanks counts as none: no dash is left hanging after the name. A real
    // one is trimmed, as checked below.
    p.puesto = QStringLiteral(" \t ");
    EXPECT_EQ(etiquetaPersona(p), QStringLiteral("Ana"));
    p.puesto = QStringLiteral(" Ventas ");
    EXPECT_EQ(etiquetaPersona(p), QStringLiteral("Ana — Ventas"));
}

TEST(AyudasTrabajo, RespuestasDeUnEvento)
{
    EventoAgenda e;
    e.creadorUid = "c";
    // The creator is also a guest, "a" comes twice and one id is empty. Each person counts once
    // and the empty id not at all, so c, a, b and d add up to 2 + 1 + 1. The "quizá" of d goes to
    // the last count, that of the unanswered.
    e.invitados = {"c", "a", "b", "a", "d", ""};
    e.confirmaciones = {{"c", "no"}, {"a", "si"}, {"b", "no"}, {"d", "quizá"}};
    EXPECT_EQ(e.rsvp(), (EventoAgenda::Rsvp{2, 1, 1}));
    // With no creator set, nobody is added for one: the only count is the guest who has not
    // answered.
    EventoAgenda sinCreador;
    sinCreador.invitados = {"a"};
    EXPECT_EQ(sinCreador.rsvp(), (EventoAgenda::Rsvp{0, 0, 1}));
}

TEST(AyudasTrabajo, RepartoDeTareas)
{
    const QDateTime ahora = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
    const auto tarea = [](const char *id, bool hecha, const char *estado, std::optional<QDateTime> vence) {
        Tarea t;
        t.id = id;
        t.hecha = hecha;
        t.estado = estado;
        t.venceTs = vence;
        return std::make_shared<const Tarea>(t);
    };
    // No tasks means an advance of 0, not a division by zero.
    EXPECT_EQ(repartirTareas({}, ahora).avance, 0.0);
    // A task is done by its state or by its flag, either being enough: the first has only the
    // state, the last only the flag. The first is three days past due but done, so only "ayer" is
    // overdue; "hoyTarde" still has an hour. Two done of four give 0.5.
    const RepartoTareas r = repartirTareas({tarea("completada", false, "Completada", ahora.addDays(-3)),
                                            tarea("ayer", false, "Pendiente", ahora.addDays(-1)),
                                            tarea("hoyTarde", false, "Pendiente", ahora.addSecs(3600)),
                                            tarea("hecha", true, "Pendiente", std::nullopt)},
                                           ahora);
    // The open tasks are held by pointer, so they are copied into a plain list that the id helper
    // can take.
    EXPECT_EQ(ids(QList<Tarea>{*r.abiertas[0], *r.abiertas[1]}), (QStringList{"ayer", "hoyTarde"}));
    EXPECT_EQ(r.hechas.size(), 2);
    EXPECT_EQ(r.vencidas, 1);
    EXPECT_DOUBLE_EQ(r.avance, 0.5);
}

TEST(AyudasTrabajo, MomentosDelDia)
{
    EXPECT_EQ(posicionMomento("tarde", 5), 2);
    // The empty moment has its own place, 4, and does not take the number passed. A word that is
    // not a known moment gives that number back, 99 below, so the caller decides where it goes.
    EXPECT_EQ(posicionMomento("", 5), 4);
    EXPECT_EQ(posicionMomento("madrugada", 99), 99);
}

// An event's "invitadosInfo" is kept exactly as stored when it is a list of maps, and takes no
// part in what the agenda compares.
TEST(AyudasTrabajo, InvitadosInfoDeUnEvento)
{
    // Has a field beyond uid and name, with a map inside, to check that nothing is dropped or
    // converted on reading.
    const Value ana = mapa({{"uid", "ana"}, {"nombre", "Ana"}, {"extra", mapa({{"rol", "sala"}, {"n", std::int64_t(2)}})}});
    const Value bea = mapa({{"uid", "bea"}});
    // The list is taken whole or not at all: one element that is not a map leaves it empty, even
    // though the map beside it is good.
    const struct {
        const char *caso;
        Value guardado;
        QList<Value> leido;
    } casos[] = {
        {"lista de mapas", lista({ana, bea}), {ana, bea}},
        {"lista vacía", lista({}), {}},
        {"con algo que no es un mapa", lista({ana, "bea"}), {}},
        {"no es una lista", ana, {}},
        {"texto", "ana", {}},
    };
    for (const auto &c : casos) {
        const EventoAgenda e = EventoAgenda::mapear("ev", mapa({{"titulo", "Junta"}, {"invitadosInfo", c.guardado}}));
        EXPECT_EQ(e.invitadosInfo, c.leido) << c.caso;
        // The copy differs from the event only in this field and must still compare equal. In the
        // cases that read nothing both are empty already, so it is the first case that tests it.
        EventoAgenda sin = e;
        sin.invitadosInfo.clear();
        EXPECT_EQ(sin, e) << c.caso;
    }
    EXPECT_TRUE(EventoAgenda::mapear("ev", mapa({{"titulo", "Junta"}})).invitadosInfo.isEmpty());
}

// A company task type read with its defaults, and what the look-ups make of it.
TEST(AyudasTrabajo, TipoDeTareaDeLaEmpresa)
{
    const struct {
        const char *caso;
        const char *id;
        Value datos;
        const char *nombre;
        bool activo;
        bool conTs;
    } casos[] = {
        {"completo", "obra", mapa({{"nombre", " Obra gruesa\t"}, {"icono", "hammer"}, {"color", "rojo"}, {"activo", false},
                                   {"ts", ts(kT0)}}),
         "Obra gruesa", false, true},
        {"sin nombre", "visita tecnica", mapa({}), "Visita tecnica", true, false},
        {"nombre en blanco", "pintura", mapa({{"nombre", "  "}}), "Pintura", true, false},
        {"nombre de otro tipo", "poda", mapa({{"nombre", std::int64_t(4)}, {"activo", "no"}}), "Poda", true, false},
    };
    // A name that is missing, blank or not text falls back to the id with its first letter in
    // upper case: "visita tecnica" gives "Visita tecnica". An "activo" that is not a boolean, like
    // the text "no", leaves the type active.
    for (const auto &c : casos) {
        const TipoTareaEmpresa t = TipoTareaEmpresa::mapear(QString::fromUtf8(c.id), c.datos);
        EXPECT_EQ(t.nombre, QString::fromUtf8(c.nombre)) << c.caso;
        EXPECT_EQ(t.activo, c.activo) << c.caso;
        EXPECT_EQ(t.ts.has_value(), c.conTs) << c.caso;
    }
    // A company type may not change a built-in one; a colour outside the keys gives none.
    QHash<QString, TipoTareaEmpresa> propios;
    for (const auto &[id, datos] : {std::pair{"reunion", mapa({{"nombre", "Junta"}, {"icono", "x"}, {"color", "verde"}})},
                                    std::pair{"obra", mapa({{"nombre", "Obra"}, {"color", "fucsia"}})}})
        propios.insert(id, TipoTareaEmpresa::mapear(id, datos));
    // The built-in type wins over the company's entry with the same id, in name, symbol and colour
    // alike.
    EXPECT_EQ(nombreTipoTarea("reunion", propios), QStringLiteral("Reunión"));
    EXPECT_EQ(iconoTipoTarea("reunion", propios), QStringLiteral("person.2.fill"));
    EXPECT_EQ(claveColorTipoTarea("reunion", propios), QStringLiteral("azul"));
    EXPECT_EQ(nombreTipoTarea("obra", propios), QStringLiteral("Obra"));
    // "fucsia" is not a known colour key, so the result is empty and not the stored text. The
    // missing symbol, checked next, becomes "tag".
    EXPECT_EQ(claveColorTipoTarea("obra", propios), QString());
    EXPECT_EQ(iconoTipoTarea("obra", propios), QStringLiteral("tag"));
    // An id made only of blanks is treated as no type.
    EXPECT_EQ(nombreTipoTarea("  ", propios), QStringLiteral("General"));
}

// A listener error on the company's task types keeps the types last read (the rows keep their
// names, symbols and colours instead of falling back to the ids) and shows nothing; the types
// read again after it are applied.
TEST_F(Tiendas, UnErrorDeLosTiposConservaLosQueHabia)
{
    poner("empresas/e1/tiposTarea/auditoria", mapa({{"nombre", "Auditoría"}, {"color", "verde"}, {"icono", "scope"}}));
    // The test needs the transport later to cut the connection, so it keeps a plain pointer while
    // the database below owns the object. The pointer is good only as long as that database lives.
    auto *transporte = new db::TransporteMemoria(servidor);
    db::Database propia{std::unique_ptr<db::TransporteMemoria>(transporte)};
    propia.setUser("ana", "ana");
    ASSERT_TRUE(esperarQue([&] { return propia.online(); }));
    TiposTareaStore tipos(propia);
    tipos.start("e1");
    ASSERT_TRUE(esperarQue([&] { return tipos.tipos().size() == 1; }));
    // A copy, so that it can be compared after the error with what the store still holds.
    const TipoTareaEmpresa leido = tipos.tipos()[0];

    // Reading the types is refused from now on; the listener asks again when the connection comes back.
    servidor.fijarRegla([](const std::string &, const db::Path &p, bool escritura) -> std::optional<db::Error> {
        // Only reads under the task types are refused. Returning no error lets every other request
        // through.
        if (!escritura && p.toString().find("tiposTarea") != std::string::npos)
            return db::Error(db::Code::PermissionDenied, "no");
        return std::nullopt;
    });
    transporte->desconectar();
    transporte->conectar();
    // The error is the sign that the refusal has arrived. Without this wait the checks below would
    // pass on the state from before the disconnection.
    ASSERT_TRUE(esperarQue([&] { return tipos.errorMsg().has_value(); }));
    EXPECT_FALSE(tipos.cargando());
    ASSERT_EQ(tipos.tipos().size(), 1);
    EXPECT_EQ(tipos.tipos()[0], leido);
    EXPECT_EQ(nombreTipoTarea("auditoria", tipos.tiposPorId()), QStringLiteral("Auditoría"));
    EXPECT_EQ(iconoTipoTarea("auditoria", tipos.tiposPorId()), QStringLiteral("scope"));
    EXPECT_EQ(claveColorTipoTarea("auditoria", tipos.tiposPorId()), QStringLiteral("verde"));

    // Allowed again: a new start reads what the company holds now.
    servidor.fijarRegla({});
    poner("empresas/e1/tiposTarea/zinc", mapa({{"nombre", "Zinc"}}));
    // No stop is needed before starting again, even for the same company. Once the types arrive,
    // the earlier error is gone too.
    tipos.start("e1");
    ASSERT_TRUE(esperarQue([&] { return tipos.tipos().size() == 2; }));
    EXPECT_FALSE(tipos.errorMsg());
    // Unlike the error, a stop does drop the types, both the list and the look-up by id.
    tipos.stop();
    EXPECT_TRUE(tipos.tipos().isEmpty());
    EXPECT_TRUE(tipos.tiposPorId().isEmpty());
}

// A start without a company stops what ran and listens to nothing: no answer, no failure.
TEST_F(Tiendas, SinEmpresaNoSeEscuchaNada)
{
    poner("empresas/e1/tiposTarea/auditoria", mapa({{"nombre", "Auditoría"}}));
    poner("empresas/e1/metas/m1", mapa({{"activo", true}, {"nombre", "Ventas"}}));
    TiposTareaStore tipos(base);
    MetasStore metas(base);
    tipos.start("e1");
    metas.start("e1");
    // Both stores must hold something first, or the emptiness checked below would prove nothing.
    ASSERT_TRUE(esperarQue([&] { return tipos.tipos().size() == 1 && metas.metas().size() == 1; }));
    tipos.start("");
    metas.start("");
    // Checked before the event loop turns again: the lists are emptied by the start itself, not by
    // a later answer.
    EXPECT_TRUE(tipos.tipos().isEmpty());
    EXPECT_TRUE(tipos.tiposPorId().isEmpty());
    EXPECT_TRUE(metas.metas().isEmpty());
    girar(100);   // whatever a listener would have answered has come by now
    // Neither loading nor failed: with no listener no answer will come, so a store left loading
    // would stay so for good.
    for (const TiendaTrabajo *t : std::initializer_list<const TiendaTrabajo *>{&tipos, &metas}) {
        EXPECT_FALSE(t->cargando());
        EXPECT_FALSE(t->errorMsg());
    }
    // Looked at again after the wait, in case a late answer from the listeners of e1 had filled
    // the lists once more.
    EXPECT_TRUE(tipos.tipos().isEmpty());
    EXPECT_TRUE(metas.metas().isEmpty());
}
