// The requests inbox below its widgets: the views offered, what each holds and counts, the
// buckets, filters, search and sort of the list, the selection rules of the screen, opening a
// request from the activity feed, the caches, the actions each person is offered, the row's texts,
// and what the confirmed actions write (on an in-memory server that keeps what the app sends).
#include "company/solicitudes/AccionesSolicitudEmp.h"
#include "company/comun/ActividadEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/solicitudes/SolicitudesEstadoEmp.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "company/comun/TiempoRelativoEmp.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Query.h"
#include "support/EsperaEventos.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Fixed "now" for the fixtures: request times are counted back from it, and it is passed as the
// current time to the row's texts, so the expected strings don't depend on the day the tests run.
const QDateTime kAhora(QDate(2026, 12, 29), QTime(12, 0), QTimeZone::utc());

// Sets values the tables below rely on: the type "Vacaciones" and the priority "Media" match the
// last row of the filter test, and the title holds the blank that a search for one space finds.
// Requests built here share one creation time, so a test about order by date has to set its own
// dates.
SolicitudEmpresa sol(const char *id, const char *solicitante, QStringList destinatarios, const char *estado = "Nueva")
{
    SolicitudEmpresa s;
    s.id = id;
    s.titulo = QStringLiteral("Solicitud %1").arg(id);
    s.tipo = "Vacaciones";
    s.prioridad = "Media";
    s.solicitanteUid = solicitante;
    s.destinatarios = std::move(destinatarios);
    s.estado = QString::fromUtf8(estado);
    s.ts = kAhora.addDays(-1);
    return s;
}

// Members are built top to bottom and destroyed in reverse, and the fixture needs that order: the
// transport inside base works on servidor, the three stores work on base, and m is given the
// stores. m stays empty until cargar, so the data can be loaded before the state exists.
struct Modulo : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    SolicitudesStore store{base};
    DirectorioEmpresaStore directorio{base};
    ActividadEmpStore actividad{base};
    std::unique_ptr<SolicitudesEstadoEmp> m;

    // The store as it reads once its legs answered: everything in one leg, with or without the
    // whole company's leg.
    void cargar(const QList<SolicitudEmpresa> &lista, bool todas = false, const QString &yo = "yo")
    {
        // patas gives no legs at all for an empty uid, so "x" takes its place to obtain the usual
        // five or six. The state built below still receives the empty yo.
        store.prepararPatas(BandejaSolicitudesPlan::patas(yo.isEmpty() ? QStringLiteral("x") : yo, todas));
        // Must match the plan's number of legs. The store publishes nothing until the last leg has
        // answered, so the legs after the first are answered with empty lists.
        const int n = todas ? 6 : 5;
        for (int i = 0; i < n; ++i)
            store.aplicarPata(i, i == 0 ? lista : QList<SolicitudEmpresa>{}, {});
        // Built once the legs have answered, so the state finds the list loaded and can decide its
        // opening view. A second call reuses the same state and just feeds the store; a test that
        // needs the decision taken again calls m.reset() first.
        if (!m)
            m = std::make_unique<SolicitudesEstadoEmp>(SolicitudesEstadoEmp::Entradas{"e1", yo, "Yo Mismo", todas}, store,
                                                       directorio, actividad);
    }
    // Keeps the order of the visible list, so one comparison checks view, bucket, filters and sort
    // together.
    QStringList ids()
    {
        QStringList r;
        for (const SolicitudEmpresa &s : m->solicitudes())
            r.append(s.id);
        return r;
    }
    // Reads the server's own documents instead of asking the client, so a write shows here once it
    // has reached the server.
    std::vector<db::Document> en(const std::string &coleccion)
    {
        return servidor.documentos().run(db::Query(db::Path::parse(coleccion).value()));
    }
};

} // namespace

// Checks the membership rule by itself first, through solicitudCaeEn over a plain list, and then
// the views the state offers. The requests are tied to yo through different fields, so a rule that
// reads the wrong one shows up as a missing or extra id.
TEST_F(Modulo, VistasQueSeOfrecenYQueGuardaCadaUna)
{
    SolicitudEmpresa mia = sol("mia", "yo", {"jefa"});
    SolicitudEmpresa recibida = sol("rec", "ana", {"yo"});
    // No recipients, just dirigidaUid: it must still count as received, which is why "recibidas"
    // expects both rec and dir.
    SolicitudEmpresa dirigida = sol("dir", "ana", {});
    dirigida.dirigidaUid = "yo";
    SolicitudEmpresa observada = sol("obs", "ana", {"beto"});
    observada.observadores = {"yo"};
    // Already handed on: beto is the recipient now and yo remains in pasadasPor, so it falls in
    // "delegadas" and not in "recibidas".
    SolicitudEmpresa delegada = sol("del", "ana", {"beto"});
    delegada.pasadasPor = {"yo"};
    SolicitudEmpresa ajena = sol("aje", "ana", {"beto"});
    const QList<SolicitudEmpresa> todas{mia, recibida, dirigida, observada, delegada, ajena};

    // The rows with an empty uid guard against matching blank with blank: five of the requests
    // leave dirigidaUid unset, and a bare comparison could take them as received. The team's view
    // doesn't depend on the uid, so it keeps all six.
    const struct {
        AlcanceSolicitud alcance;
        const char *uid;
        QStringList ids;
    } casos[] = {
        {AlcanceSolicitud::solicitadas, "yo", {"mia"}},
        {AlcanceSolicitud::recibidas, "yo", {"rec", "dir"}},
        {AlcanceSolicitud::observadas, "yo", {"obs"}},
        {AlcanceSolicitud::delegadas, "yo", {"del"}},
        {AlcanceSolicitud::delEquipo, "yo", {"mia", "rec", "dir", "obs", "del", "aje"}},
        {AlcanceSolicitud::solicitadas, "", {}},
        {AlcanceSolicitud::recibidas, "", {}},
        {AlcanceSolicitud::delEquipo, "", {"mia", "rec", "dir", "obs", "del", "aje"}},
    };
    for (const auto &c : casos) {
        QStringList r;
        for (const SolicitudEmpresa &s : todas)
            if (solicitudCaeEn(s, c.alcance, c.uid, false))
                r.append(s.id);
        EXPECT_EQ(r, c.ids) << AlcancesSolicitud::texto(c.alcance).toStdString() << " uid=" << c.uid;
    }

    cargar(todas, /*todas=*/false);
    using A = AlcanceSolicitud;
    EXPECT_EQ(m->alcances(), QList<A>({A::solicitadas, A::recibidas, A::observadas, A::delegadas}))
        << "without the whole company's inbox, the four personal views only";
}

// The screen opens on "Recibidas" when nothing the user asked for is pending and something
// addressed to him is; otherwise on "Solicitadas". Decided once: a view chosen, or data come
// later, change nothing.
TEST_F(Modulo, AbreEnRecibidasCuandoSoloHayQueRevisar)
{
    using A = AlcanceSolicitud;
    // An own request that is finished doesn't hold the screen on "Solicitadas", and a received one
    // already in process doesn't draw it to "Recibidas". With one of each pending, the own one
    // wins.
    const struct {
        const char *caso;
        QList<SolicitudEmpresa> lista;
        A esperado;
    } casos[] = {
        {"nada", {}, A::solicitadas},
        {"una por revisar", {sol("r", "ana", {"yo"})}, A::recibidas},
        {"una mía pendiente y una por revisar", {sol("m", "yo", {"jefa"}), sol("r", "ana", {"yo"})}, A::solicitadas},
        {"una mía realizada y una por revisar", {sol("m", "yo", {"jefa"}, "Realizada"), sol("r", "ana", {"yo"})}, A::recibidas},
        {"la recibida ya en proceso", {sol("r", "ana", {"yo"}, "En proceso")}, A::solicitadas},
        {"una ajena", {sol("x", "ana", {"beto"})}, A::solicitadas},
    };
    for (const auto &c : casos) {
        // The opening view is decided once per state, so without a new one the later rows would
        // read the first row's answer.
        m.reset();
        cargar(c.lista);
        EXPECT_EQ(m->alcance(), c.esperado) << c.caso;
        EXPECT_EQ(m->cubeta(), 0) << c.caso;
    }

    // Opened while the store still loads: decided when the list arrives, once.
    m.reset();
    // A separate store whose five legs haven't answered, so the state is built while the list is
    // unknown and starts provisionally on "Solicitadas".
    SolicitudesStore nueva{base};
    nueva.prepararPatas(BandejaSolicitudesPlan::patas("yo", false));
    SolicitudesEstadoEmp e{{"e1", "yo", "Yo Mismo", false}, nueva, directorio, actividad};
    ASSERT_TRUE(nueva.cargando());
    EXPECT_EQ(e.alcance(), A::solicitadas);
    // Four answers leave the store loading; the fifth publishes the list, and that is when the
    // state makes its choice.
    for (int i = 0; i < 5; ++i)
        nueva.aplicarPata(i, i == 0 ? QList<SolicitudEmpresa>{sol("r", "ana", {"yo"})} : QList<SolicitudEmpresa>{}, {});
    EXPECT_EQ(e.alcance(), A::recibidas);
    EXPECT_TRUE(e.subtitulo().startsWith(QStringLiteral("Recibidas · 1 pendiente"))) << e.subtitulo().toStdString();
    // Back on "Solicitadas" by hand, a delivery with two requests to review would lead to
    // "Recibidas" again if the choice were made anew.
    e.setAlcance(A::solicitadas);
    nueva.aplicarPata(0, {sol("r", "ana", {"yo"}), sol("r2", "ana", {"yo"})}, {});
    EXPECT_EQ(e.alcance(), A::solicitadas) << "the user's choice stands";
}

TEST_F(Modulo, DelEquipoRetiradoVuelveASolicitadasYLimpiaLaSeleccion)
{
    // yo neither asked for nor receives a and b, so of the five views just the team's shows them,
    // and the two pending ones counted below come from there.
    cargar({sol("a", "ana", {"beto"}), sol("b", "ana", {"beto"})}, /*todas=*/true);
    using A = AlcanceSolicitud;
    ASSERT_EQ(m->alcances().size(), 5);
    m->setAlcance(A::delEquipo);
    m->setSeleccion({"a"});
    ASSERT_TRUE(m->solicitudSel());
    EXPECT_EQ(m->conteos().pendientes, 2);
    EXPECT_TRUE(m->subtitulo().contains(QStringLiteral(" · 2 pendientes · "))) << m->subtitulo().toStdString();

    // The right is gone: the legs start again without the whole company's.
    store.prepararPatas(BandejaSolicitudesPlan::patas("yo", false));
    // When the fifth leg answers, the store publishes a list without the team's leg. The view in
    // use is no longer offered, so the state falls back to "Solicitadas" and drops the selection,
    // whose request has left the list too.
    for (int i = 0; i < 5; ++i)
        store.aplicarPata(i, {}, {});
    EXPECT_FALSE(m->alcances().contains(A::delEquipo));
    EXPECT_EQ(m->alcance(), A::solicitadas);
    EXPECT_TRUE(m->seleccion().isEmpty());
    EXPECT_EQ(m->subtitulo(), "Solicitadas · 0 pendientes · 0 en proceso · 0 realizadas");
}

TEST_F(Modulo, CubetasYConteos)
{
    // Bucket and count follow different rules. An unknown state such as "Archivada" falls in
    // bucket 0 and so still appears on screen, while the counts want the exact spelling and skip
    // the rest; bucket 0 can therefore list more requests than its number says. Rejected and
    // cancelled requests count as "realizadas".
    const struct {
        const char *estado;
        int cubeta;
        int pendientes, enProceso, realizadas;
    } casos[] = {
        {"Nueva", 0, 1, 0, 0},         {"Pendiente", 0, 1, 0, 0},     {"En revisión", 1, 0, 1, 0},
        {"En proceso", 1, 0, 1, 0},    {"Aprobada", 2, 0, 0, 1},      {"Completada", 2, 0, 0, 1},
        {"Rechazada", 2, 0, 0, 1},     {"Cancelada", 2, 0, 0, 1},
        {"nueva", 0, 0, 0, 0},   // listed as pending, counted nowhere
        {"Archivada", 0, 0, 0, 0},
    };
    for (const auto &c : casos) {
        m.reset();
        // The request is yo's own and nothing is there to review, so whatever its state the screen
        // opens on "Solicitadas", the view where it is then looked for.
        cargar({sol("s", "yo", {"jefa"}, c.estado)});
        const ConteosSolicitudes n = m->conteos();
        EXPECT_EQ(n, (ConteosSolicitudes{c.pendientes, c.enProceso, c.realizadas})) << c.estado;
        m->setCubeta(c.cubeta);
        EXPECT_EQ(ids(), QStringList({"s"})) << c.estado << " is listed in bucket " << c.cubeta;
    }
}

TEST_F(Modulo, OrdenDeLaLista)
{
    SolicitudEmpresa completada = sol("completada", "yo", {"jefa"}, "Completada");
    completada.completadaTs = kAhora.addDays(-7);
    SolicitudEmpresa rechazada = sol("rechazada", "yo", {"jefa"}, "Rechazada");
    rechazada.actualizadaTs = kAhora.addSecs(-60);
    SolicitudEmpresa aprobada = sol("aprobada", "yo", {"jefa"}, "Aprobada");
    aprobada.resueltaTs = kAhora.addDays(-2);
    aprobada.actualizadaTs = kAhora.addDays(-10);   // the update comes first, however old
    SolicitudEmpresa sinFechas = sol("sinFechas", "yo", {"jefa"}, "Aprobada");
    sinFechas.ts.reset();
    cargar({completada, rechazada, aprobada, sinFechas});
    m->setCubeta(2);
    // Rank goes before date: rechazada is the most recent, one minute old, yet its rank of 3 puts
    // it last. The other three share a rank: sinFechas has no date and goes first, then completada
    // at 7 days, then aprobada at 10. Dated by its resueltaTs, 2 days old, aprobada would stand
    // before completada.
    EXPECT_EQ(ids(), QStringList({"sinFechas", "completada", "aprobada", "rechazada"}));
    EXPECT_EQ(fechaOrdenSolicitud(aprobada), kAhora.addDays(-10));
    EXPECT_EQ(rangoOrdenSolicitud(rechazada), 3);
}

TEST_F(Modulo, FiltrosYBusqueda)
{
    SolicitudEmpresa a = sol("a", "yo", {"jefa"});
    a.titulo = "Vacaciones de Navidad";
    SolicitudEmpresa b = sol("b", "yo", {"jefa"});
    b.tipo = "Préstamo";
    b.prioridad = "Alta";
    b.extra = "12 quincenas";
    SolicitudEmpresa c = sol("c", "yo", {"jefa"});
    c.motivo = "Sin presupuesto";
    c.descripcion = "Para la oficina de Mérida";
    cargar({a, b, c});
    // Type and priority are compared exactly, so "alta" finds nothing, while the search looks in
    // the title, the extra field, the rejection reason and the description. The conditions add up:
    // in the last row both a and c pass by type and priority, and the search leaves a.
    const struct {
        const char *tipo, *prioridad, *busqueda;
        QStringList ids;
    } casos[] = {
        {"todos", "todas", "", {"a", "b", "c"}},
        {"todos", "todas", "navidad", {"a"}},          // capitals do not count
        {"todos", "todas", "quincenas", {"b"}},        // its extra field
        {"todos", "todas", "presupuesto", {"c"}},      // its rejection reason
        {"todos", "todas", "merida", {}},              // accents do
        {"todos", "todas", "Mérida", {"c"}},
        {"todos", "todas", " ", {"a", "b", "c"}},      // not trimmed: every title has a space
        {"todos", "todas", "  ", {}},
        {"Préstamo", "todas", "", {"b"}},
        {"todos", "Alta", "", {"b"}},
        {"todos", "alta", "", {}},
        {"Vacaciones", "Media", "navidad", {"a"}},
    };
    for (const auto &k : casos) {
        // All three are set for each row, so nothing is left over from the row before.
        m->setFiltroTipo(k.tipo);
        m->setFiltroPrioridad(k.prioridad);
        m->setBusqueda(k.busqueda);
        EXPECT_EQ(ids(), k.ids) << k.tipo << " / " << k.prioridad << " / \"" << k.busqueda << '"';
    }
    // The last row also left the type at "Vacaciones", so limpiarFiltros has more than this
    // priority to undo.
    m->setFiltroPrioridad("Alta");
    EXPECT_TRUE(m->hayFiltro());
    m->limpiarFiltros();
    EXPECT_FALSE(m->hayFiltro());
}

TEST_F(Modulo, LaSeleccionSigueLasReglasDeLaPantalla)
{
    cargar({sol("a", "yo", {"jefa"}), sol("b", "yo", {"jefa"})});
    actividad.start("empresas/e1/solicitudes/a");
    // A filter keeps the selection even when it hides the selected row: "Permiso" hides a, whose
    // type is "Vacaciones", and a stays selected. Changing the bucket or the view empties the
    // selection.
    const struct {
        const char *caso;
        std::function<void()> hacer;
        bool seQueda;
    } casos[] = {
        {"otro filtro de tipo", [&] { m->setFiltroTipo("Permiso"); }, true},
        {"otra prioridad", [&] { m->setFiltroPrioridad("Alta"); }, true},
        {"una búsqueda", [&] { m->setBusqueda("x"); }, true},
        {"otra cubeta", [&] { m->setCubeta(1); }, false},
        {"otra vista", [&] { m->setAlcance(AlcanceSolicitud::recibidas); }, false},
    };
    for (const auto &c : casos) {
        m->setSeleccion({"a"});
        c.hacer();
        EXPECT_EQ(m->seleccion().isEmpty(), !c.seQueda) << c.caso;
        // Brings the screen back to its starting point, so the next row's setter has something to
        // change. These calls may empty the selection, which is why it is set again at the top of
        // the loop.
        m->limpiarFiltros();
        m->setBusqueda("");
        m->setCubeta(0);
        m->setAlcance(AlcanceSolicitud::solicitadas);
    }
    // The detail and the cancel command work on a single selected request. a is yo's own and still
    // "Nueva", so once it is alone it can be cancelled.
    m->setSeleccion({"a", "b"});
    EXPECT_FALSE(m->solicitudSel()) << "two selected: none";
    EXPECT_FALSE(m->cancelable()) << "two selected: the cancel command is unavailable";
    m->setSeleccion({"a"});
    ASSERT_TRUE(m->cancelable());
    EXPECT_EQ(m->cancelable()->id, "a");
}

TEST_F(Modulo, AbrirDesdeLaActividad)
{
    SolicitudEmpresa recibida = sol("rec", "ana", {"yo"});
    recibida.tipo = "Permiso";
    recibida.prioridad = "Alta";
    SolicitudEmpresa enProceso = sol("pro", "ana", {"yo"}, "En revisión");
    SolicitudEmpresa ajena = sol("aje", "ana", {"beto"}, "En revisión");
    // rec is pending for yo and none of the three is his own, so the state opens on "Recibidas" in
    // bucket 0.
    cargar({recibida, enProceso, ajena});

    // Looking at the own in-process requests, filtered by a priority that hides it and a type that
    // lets it through, with a search.
    m->setCubeta(1);
    m->setFiltroTipo("Permiso");
    m->setFiltroPrioridad("Baja");
    m->setBusqueda("algo");
    // Traced for rec: its state "Nueva" takes the bucket from 1 to 0, the type filter "Permiso"
    // matches and stays, the priority "Baja" against its "Alta" goes back to "todas", and the
    // search is emptied. A change of bucket empties the selection, so rec has to end up selected
    // in spite of it.
    ASSERT_TRUE(m->abrirDesdeActividad("rec"));
    EXPECT_EQ(m->alcance(), AlcanceSolicitud::recibidas);
    EXPECT_EQ(m->cubeta(), 0);
    EXPECT_EQ(m->filtroTipo(), "Permiso") << "a filter that lets it through stays";
    EXPECT_EQ(m->filtroPrioridad(), "todas");
    EXPECT_EQ(m->busqueda(), "");
    EXPECT_EQ(m->seleccion(), QSet<QString>({"rec"})) << "still selected after the switch";
    EXPECT_FALSE(m->abrirAlCambiar());
    EXPECT_EQ(ids(), QStringList({"rec"}));

    // In no view offered: the view stays, the bucket follows, the detail shows it.
    ASSERT_TRUE(m->abrirDesdeActividad("aje"));
    EXPECT_EQ(m->alcance(), AlcanceSolicitud::recibidas);
    EXPECT_EQ(m->cubeta(), 1);
    EXPECT_EQ(m->seleccion(), QSet<QString>({"aje"}));
    // aje is addressed to beto, so the visible list doesn't hold it, yet solicitudSel finds it:
    // the selected request is not looked up in the visible list alone.
    EXPECT_FALSE(ids().contains("aje"));
    ASSERT_TRUE(m->solicitudSel());
    EXPECT_EQ(m->solicitudSel()->id, "aje");

    // Unknown: nothing moves.
    m->setBusqueda("x");
    // The id has to be found before anything is touched; otherwise an entry whose request no
    // longer exists would empty the search and the selection and open nothing.
    EXPECT_FALSE(m->abrirDesdeActividad("nadie"));
    EXPECT_EQ(m->busqueda(), "x");
    EXPECT_EQ(m->seleccion(), QSet<QString>({"aje"}));
}

TEST_F(Modulo, LasCachesSoloSeRecalculanCuandoCambiaSuClave)
{
    cargar({sol("a", "yo", {"jefa"}), sol("b", "yo", {"jefa"}, "Aprobada")});
    // The caches are filled when read, so a first read is needed before the counters make a usable
    // baseline.
    m->solicitudes();
    m->conteos();
    const auto r0 = m->recalculos();
    m->solicitudes();
    m->conteos();
    EXPECT_EQ(m->recalculos(), r0) << "nothing changed: nothing recomputed";
    // Two changes and a single read: the setters compute nothing by themselves, so the counter of
    // the visible list, the third, rises by one and not by two.
    m->setCubeta(2);
    m->setBusqueda("b");
    m->solicitudes();
    m->conteos();
    const auto r1 = m->recalculos();
    EXPECT_EQ(r1[0], r0[0]) << "the view's requests are reused across buckets and searches";
    EXPECT_EQ(r1[1], r0[1]) << "so are its counts";
    EXPECT_EQ(r1[2], r0[2] + 1);
    // The caches go by the store's revision and not by the content. The revision rises with each
    // publication, so an equal list is enough to recompute them.
    store.aplicarPata(0, {sol("a", "yo", {"jefa"}), sol("b", "yo", {"jefa"}, "Aprobada")}, {});   // same content
    m->solicitudes();
    m->conteos();
    const auto r2 = m->recalculos();
    EXPECT_EQ(r2[0], r1[0] + 1) << "a new revision recomputes all three";
    EXPECT_EQ(r2[1], r1[1] + 1);
    EXPECT_EQ(r2[2], r1[2] + 1);
}

TEST(AccionesSolicitud, QuienVeQue)
{
    using A = AccionSolicitud;
    // Keeps the action of each entry in order, so the table compares what is offered and its
    // position; titles and icons are left to the checks after the loop.
    const auto acciones = [](const QList<EntradaAccionSolicitud> &l) {
        QList<A> r;
        for (const auto &e : l)
            r.append(e.accion);
        return r;
    };
    SolicitudEmpresa s = sol("s", "ana", {"beto"});
    SolicitudEmpresa suyaYDestinataria = sol("t", "ana", {"ana", "beto"});
    // Deciding takes an open state and being the recipient or having the right to approve. The
    // requester doesn't decide his own request, even as recipient with that right: he gets cancel
    // instead. "En revisión" drops enProceso because the request is already there. States are
    // compared exactly, so lowercase "nueva" leaves just the title to copy, although the list
    // shows it as pending.
    const struct {
        const char *caso;
        SolicitudEmpresa s;
        const char *estado, *uid;
        bool aprueba;
        QList<A> menu, izquierda, derecha;
    } casos[] = {
        {"su destinatario, nueva", s, "Nueva", "beto", false,
         {A::enProceso, A::realizada, A::rechazar, A::observadores, A::copiarTitulo}, {A::realizada, A::enProceso},
         {A::rechazar, A::observadores}},
        {"su destinatario, en revisión", s, "En revisión", "beto", false,
         {A::realizada, A::rechazar, A::observadores, A::copiarTitulo}, {A::realizada}, {A::rechazar, A::observadores}},
        {"quien la pidió, pendiente", s, "Pendiente", "ana", true, {A::copiarTitulo, A::separador, A::cancelar}, {},
         {A::cancelar}},
        {"quien la pidió, rechazada", s, "Rechazada", "ana", false, {A::copiarTitulo}, {}, {}},
        {"quien la pidió y también la recibe no la decide", suyaYDestinataria, "Nueva", "ana", true,
         {A::copiarTitulo, A::separador, A::cancelar}, {}, {A::cancelar}},
        {"otro miembro sin el derecho", s, "Pendiente", "eli", false, {A::copiarTitulo}, {}, {}},
        {"otro miembro que puede aprobar", s, "Pendiente", "eli", true,
         {A::enProceso, A::realizada, A::rechazar, A::observadores, A::copiarTitulo}, {A::realizada, A::enProceso},
         {A::rechazar, A::observadores}},
        {"\"nueva\" en minúsculas no es abierta", s, "nueva", "beto", true, {A::copiarTitulo}, {}, {}},
        {"\"nueva\" en minúsculas, quien la pidió", s, "nueva", "ana", false, {A::copiarTitulo}, {}, {}},
    };
    for (const auto &c : casos) {
        SolicitudEmpresa x = c.s;
        // The state goes into a copy, so s itself is still "Nueva" for the checks after the loop.
        x.estado = QString::fromUtf8(c.estado);
        EXPECT_EQ(acciones(AccionesSolicitudEmp::menu(x, c.uid, c.aprueba)), c.menu) << c.caso;
        EXPECT_EQ(acciones(AccionesSolicitudEmp::izquierda(x, c.uid, c.aprueba)), c.izquierda) << c.caso;
        EXPECT_EQ(acciones(AccionesSolicitudEmp::derecha(x, c.uid, c.aprueba)), c.derecha) << c.caso;
    }
    // For beto, who receives a new request, positions 0, 1 and 2 are enProceso, realizada and
    // rechazar, as in the table's first row.
    const auto menu = AccionesSolicitudEmp::menu(s, "beto", false);
    EXPECT_EQ(menu[0].titulo, "Poner en proceso");
    EXPECT_EQ(menu[1].icono, "checkmark.seal.fill");
    EXPECT_TRUE(menu[2].destructiva);
    const auto der = AccionesSolicitudEmp::derecha(s, "ana", false);
    ASSERT_EQ(der.size(), 1);
    EXPECT_EQ(der[0].titulo, "Cancelar");
    EXPECT_EQ(der[0].icono, "slash.circle");
}

TEST(AccionesSolicitud, LasDelDetalle)
{
    using A = AccionSolicitud;
    // Returns the rows as nested lists, so the comparison covers which actions share a row as well
    // as their order.
    const auto filas = [](const SolicitudEmpresa &s, bool mia, bool decide) {
        QList<QList<A>> r;
        for (const auto &f : AccionesSolicitudEmp::detalle(s, mia, decide)) {
            QList<A> x;
            for (const auto &e : f)
                x.append(e.accion);
            r.append(x);
        }
        return r;
    };
    SolicitudEmpresa s = sol("s", "ana", {"beto"});
    SolicitudEmpresa aprobada = sol("s", "ana", {"beto"}, "Aprobada");
    // Approval alone doesn't close a request: completadaTs does. Without it the requester is
    // offered confirmarCierre, and with it nothing.
    SolicitudEmpresa cerrada = aprobada;
    cerrada.completadaTs = kAhora;
    SolicitudEmpresa revision = sol("s", "ana", {"beto"}, "En revisión");
    // detalle is told by its caller whether the viewer asked for the request or decides it, so no
    // uid appears here; with both false it gives no rows.
    const struct {
        const char *caso;
        SolicitudEmpresa s;
        bool mia, decide;
        QList<QList<A>> filas;
    } casos[] = {
        {"quien decide, nueva", s, false, true, {{A::enProceso}, {A::realizada, A::rechazar}, {A::observadores}}},
        {"quien decide, en revisión", revision, false, true, {{A::realizada, A::rechazar}, {A::observadores}}},
        {"quien la pidió, nueva", s, true, false, {{A::cancelar}}},
        {"quien la pidió, aprobada sin confirmar", aprobada, true, false, {{A::confirmarCierre}}},
        {"quien la pidió, ya confirmada", cerrada, true, false, {}},
        {"cualquier otro", s, false, false, {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(filas(c.s, c.mia, c.decide), c.filas) << c.caso;
}

TEST(FilaSolicitud, SubtituloYLineaDeTiempo)
{
    // Fixed so that the month's "jul" doesn't depend on the machine's language.
    const QLocale es(QLocale::Spanish, QLocale::Mexico);
    SolicitudEmpresa v = sol("v", "ana", {"beto"});
    v.solicitante = "Ana (guardado)";
    v.fechaInicio = QDateTime(QDate(2026, 7, 1), QTime(9, 0));
    v.fechaFin = QDateTime(QDate(2026, 7, 5), QTime(9, 0));
    // The name passed in wins over the one stored in the request, which is used when the first is
    // empty. With neither, that part drops out together with its separator. The dates need the
    // start: once fechaInicio is reset, fechaFin is still 5 July but isn't shown.
    EXPECT_EQ(FilaSolicitudEmp::subtitulo(v, "Ana López", es), "Vacaciones · Ana López · 1 jul – 5 jul");
    EXPECT_EQ(FilaSolicitudEmp::subtitulo(v, "", es), "Vacaciones · Ana (guardado) · 1 jul – 5 jul");
    v.solicitante.clear();
    v.fechaInicio.reset();
    EXPECT_EQ(FilaSolicitudEmp::subtitulo(v, "", es), "Vacaciones");

    // hace and actualizada are seconds before kAhora. With nullopt in hace, ts stays empty, which
    // the row shows as still being sent.
    const auto con = [](const char *estado, std::optional<qint64> hace, std::optional<qint64> actualizada = {}) {
        SolicitudEmpresa s = sol("s", "ana", {"beto"}, estado);
        s.ts.reset();
        if (hace)
            s.ts = kAhora.addSecs(-*hace);
        if (actualizada)
            s.actualizadaTs = kAhora.addSecs(-*actualizada);
        return s;
    };
    const qint64 h = 3600;
    // Red starts at 48 hours exactly; 47 hours already reads "2 días" but isn't red. An update
    // replaces the creation in the text unless it follows too closely: 5 hours less 2 seconds ago
    // is 2 seconds after creation, so the row keeps "Creada hace 5 horas". Colour and text are
    // independent: at 72 hours the row is red though its text tells of an update a minute ago.
    const struct {
        const char *caso;
        SolicitudEmpresa s;
        const char *linea;
        bool rojo;
    } casos[] = {
        {"sin confirmar por el servidor", con("Nueva", std::nullopt), "Enviando…", false},
        {"47 horas", con("Nueva", 47 * h), "Creada hace 2 días", false},
        {"48 horas justas", con("Nueva", 48 * h), "Sin atender · creada hace 2 días", true},
        {"pendiente vieja nunca en rojo", con("Pendiente", 30 * 24 * h), "Creada el mes pasado", false},
        {"cambiada a los 2 segundos no cuenta", con("Nueva", 5 * h, 5 * h - 2), "Creada hace 5 horas", false},
        {"puesta en proceso", con("En revisión", 5 * h, 2 * h), "Actualizada hace 2 horas", false},
        {"vieja y actualizada: roja con su actualización", con("Nueva", 72 * h, 60), "Actualizada hace 1 minuto", true},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(FilaSolicitudEmp::lineaTiempo(c.s, kAhora), QString::fromUtf8(c.linea)) << c.caso;
        EXPECT_EQ(FilaSolicitudEmp::sinAtender(c.s, kAhora), c.rojo) << c.caso;
    }
    EXPECT_EQ(FilaSolicitudEmp::ayudaAdjuntos(1), "1 adjunto");
    EXPECT_EQ(FilaSolicitudEmp::ayudaAdjuntos(2), "2 adjuntos");
}

TEST(TiempoRelativoEmp, EnPalabras)
{
    // Noon, so 11 hours back is 01:00 of the same day and reads in hours, 13 hours back is 23:00
    // of the day before and reads "ayer", and 13 hours ahead is 01:00 of the next day, "mañana".
    const QDateTime ahora(QDate(2026, 12, 29), QTime(12, 0));
    // Positive seconds lie in the past and negative ones ahead, because the loop subtracts them.
    // Minutes are cut and not rounded: 3599 seconds is still 59 minutes.
    const struct {
        qint64 segundos;
        const char *texto;
    } casos[] = {
        {0, "ahora"},          {59, "ahora"},           {60, "hace 1 minuto"},     {3599, "hace 59 minutos"},
        {3600, "hace 1 hora"}, {11 * 3600, "hace 11 horas"}, {13 * 3600, "ayer"}, {3 * 86400, "hace 3 días"},
        {8 * 86400, "la semana pasada"}, {15 * 86400, "hace 2 semanas"}, {40 * 86400, "el mes pasado"},
        {100 * 86400, "hace 3 meses"},   {400 * 86400, "el año pasado"}, {800 * 86400, "hace 2 años"},
        {-120, "dentro de 2 minutos"},   {-13 * 3600, "mañana"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(tiempoRelativoEmp(ahora.addSecs(-c.segundos), ahora), QString::fromUtf8(c.texto)) << c.segundos;
}

TEST_F(Modulo, LoQueSeConfirmaLlegaAlStore)
{
    SolicitudEmpresa s = sol("s1", "ana", {"yo"});
    cargar({s});
    // Asks the server again at each call, so a wait sees the latest state. Empty means the
    // document isn't there, either before the first write arrives or after the deletion.
    const auto laSolicitud = [&]() -> std::optional<db::Document> {
        auto l = en("empresas/e1/solicitudes");
        for (const db::Document &d : l)
            if (d.path().lastSegment() == "s1")
                return d;
        return std::nullopt;
    };
    // A missing field gives an empty Value instead of a null pointer, so a wait on a field not yet
    // written compares unequal and goes on.
    const auto de = [](const db::Document &d, const char *k) {
        const db::Value *v = d.get(*db::FieldPath::parse(k));
        return v ? *v : db::Value();
    };
    // cargar filled just the store, so the server needs its own document before the actions have
    // one to change. Its arrival is asserted because later lines dereference laSolicitud().
    base.document("empresas/e1/solicitudes/s1").set(db::Value::map({{"titulo", "Puente"}, {"estado", "Nueva"}}));
    ASSERT_TRUE(esperarQue([&] { return laSolicitud().has_value(); }));
    m->ponerEnProceso(s);
    // The write takes a while to reach the server, so the wait comes first; its result is ignored
    // because the check after it reports the actual value. Putting a request in process writes "En
    // revisión", not "En proceso".
    esperarQue([&] { return de(*laSolicitud(), "estado") == db::Value("En revisión"); });
    EXPECT_EQ(de(*laSolicitud(), "estado"), db::Value("En revisión"));

    m->abrirHoja(AccionSolicitud::rechazar, s);
    // The reason is set once the sheet is open. rechazar takes it for the write, then closes the
    // sheet and empties it, which the two checks see before any wait for the server.
    m->setMotivo("No hay presupuesto");
    m->rechazar();
    EXPECT_FALSE(m->rechazando());
    EXPECT_EQ(m->motivo(), "") << "opened again, the reason is empty";
    esperarQue([&] { return de(*laSolicitud(), "estado") == db::Value("Rechazada"); });
    EXPECT_EQ(de(*laSolicitud(), "motivo"), db::Value("No hay presupuesto"));
    const db::Value *h = laSolicitud()->get(*db::FieldPath::parse("historial"));
    ASSERT_TRUE(h && h->isArray());
    EXPECT_EQ(*h->arrayValue().back().get("nota"), db::Value("No hay presupuesto")) << "the reason is the history's note too";

    // "Rechazar" with nothing left to reject writes nothing and still closes.
    m->setMotivo("otra");
    m->rechazar();
    EXPECT_EQ(m->motivo(), "");

    m->setSeleccion({"s1"});
    // Cancelling removes the document instead of writing a state such as "Cancelada", so its end
    // is awaited as an absence.
    m->abrirHoja(AccionSolicitud::cancelar, s);
    m->cancelarConfirmado();
    EXPECT_TRUE(m->seleccion().isEmpty()) << "out of the selection before the deletion goes";
    EXPECT_FALSE(m->cancelando());
    esperarQue([&] { return !laSolicitud().has_value(); });
    EXPECT_FALSE(laSolicitud());
}
