// The activity log: what the writer stores, the entry reader, the verb and symbol tables, the
// reader's error texts and the store of one task's log.
#include "work/ActividadStore.h"

#include "EntornoTareas.h"

using namespace doc;

namespace {

using Bitacora = EntornoTareas;

} // namespace

// Each row runs through two steps: tipoEfectivoActividad folds kind and action into one kind, and
// both tables are looked up by that result. Matching is case sensitive, so "Completado" gets the
// same "actualizó" and "circle" as an empty kind.
TEST(Actividad, VerbosEIconos)
{
    struct Caso {
        QString tipo;
        QString accion;
        QString verbo;
        QString icono;
    } casos[] = {
        {"completado", "", "completó", "checkmark.circle"},
        {"nudge", "estatus", "preguntó cómo va", "questionmark.bubble"},
        {"nudge", "explicacion", "pidió más explicación", "exclamationmark.bubble"},
        {"nudge", "avance", "reportó avance", "chart.bar.fill"},
        {"nudge", "recordar", "mandó un recordatorio", "bell"},
        {"progreso", "", "movió el avance", "percent"},
        {"Completado", "", "actualizó", "circle"},
        {"", "", "actualizó", "circle"},
    };
    for (const Caso &c : casos) {
        // The action decides the outcome for "nudge": with "avance" the pair must give "reportó
        // avance" and chart.bar.fill, with "recordar" "mandó un recordatorio" and bell.
        const QString tipo = tipoEfectivoActividad(c.tipo, c.accion);
        EXPECT_EQ(verboActividad(tipo), c.verbo) << c.tipo.toStdString() << "/" << c.accion.toStdString();
        EXPECT_EQ(iconoActividad(tipo), c.icono) << c.tipo.toStdString() << "/" << c.accion.toStdString();
    }
    // After "Yo" the verb is in the first person ("Yo creó" read in the activity sheet).
    const std::pair<const char *, const char *> propios[] = {
        {"creado", "creé"}, {"comenzado", "comencé"}, {"rechazado", "rechacé"}, {"reabierto", "reabrí"},
        {"explicacionSolicitada", "pedí más explicación"}, {"progreso", "moví el avance"}, {"rsvp", "respondí"},
        {"otro", "actualicé"},
    };
    // These kinds go straight to the first-person table, without tipoEfectivoActividad, so they
    // must already be effective ones. "otro" shows that an unlisted kind still gets a verb,
    // "actualicé".
    for (const auto &[tipo, verbo] : propios)
        EXPECT_EQ(verboActividadPropio(QString::fromUtf8(tipo)), QString::fromUtf8(verbo)) << tipo;
}

TEST(Actividad, MensajesDeError)
{
    struct Caso {
        db::Code codigo;
        QString inicio;
    } casos[] = {
        {db::Code::Unavailable, "No hay conexión"},     {db::Code::DeadlineExceeded, "No hay conexión"},
        {db::Code::PermissionDenied, "El servidor no dejó"}, {db::Code::ResourceExhausted, "El servidor está saturado"},
        {db::Code::FailedPrecondition, "El servidor todavía"}, {db::Code::Unauthenticated, "Tu sesión caducó"},
        {db::Code::Internal, "Algo salió mal"},
    };
    // Only the start of each text is compared, so the rest of a message can be reworded without
    // touching this table.
    for (const Caso &c : casos)
        EXPECT_TRUE(mensajeErrorActividad(db::Error(c.codigo, "x")).startsWith(c.inicio)) << int(c.codigo);
}

TEST(Actividad, LecturaDeUnaEntrada)
{
    // One entry carries both the single "evidencia" field and the "evidencias" list, with an empty
    // string among its items, to pin how the reader merges them.
    const EntradaActividad e = EntradaActividad::mapear(
        "a1", mapa({{"uid", "u"}, {"nombre", " Ana  "}, {"evidencia", "e0"}, {"evidencias", lista({"e1", "", "e2"})},
                    {"participantes", lista({"u", "v"})}, {"ts", ts(kT0)}}));
    EXPECT_EQ(e.nombre, QStringLiteral("Ana"));
    // The single field comes first, then the list in its order without the blank: e0 plus {e1, "",
    // e2} gives e0, e1, e2.
    EXPECT_EQ(e.evidencias, (QStringList{"e0", "e1", "e2"}));
    EXPECT_EQ(e.urlsEvidencia(), (QStringList{"e0", "e1", "e2"}));
    EXPECT_EQ(e.ts, fecha(kT0));
    EXPECT_EQ(EntradaActividad::mapear("a2", mapa({{"evidencia", "solo"}})).urlsEvidencia(), QStringList{"solo"});
    EXPECT_TRUE(EntradaActividad::mapear("a3", vacio()).urlsEvidencia().isEmpty());
    // One item that is not a string voids the whole list: {"u", 1} reads as no participants, not
    // as "u" alone.
    EXPECT_TRUE(EntradaActividad::mapear("a4", mapa({{"participantes", lista({"u", 1})}})).participantes.isEmpty());
}

TEST_F(Bitacora, LoQueEscribeElRegistroYLoQueLeeLaBitacora)
{
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"titulo", "Informe"}, {"responsables", lista({"bea"})}}));
    ASSERT_TRUE(t);
    ActividadStore actividad;
    actividad.start(e.db->collection("empresas/e1/tareas/t1/actividad"));
    store->registrarActividad("t1", "editado", "nada", QString(), "Ana");   // no actor: nothing
    // The list given here replaces the task's own people, so "bea" is absent below and the actor
    // is added at the end. The note is trimmed to nothing and blank evidence dropped, while the
    // action keeps its two spaces.
    store->registrarActividad("t1", "comentado", " \n ", ana, "Ana", {"", ""}, QString(), QStringList{"x"}, "  ");
    ASSERT_TRUE(esperarQue([&] { return actividad.entradas().size() == 1; }));
    const EntradaActividad primera = actividad.entradas()[0];
    EXPECT_EQ(primera.tipo, QStringLiteral("comentado"));
    EXPECT_TRUE(primera.nota.isEmpty());
    EXPECT_EQ(primera.accion, QStringLiteral("  "));
    EXPECT_TRUE(primera.titulo.isEmpty());   // an empty title given wins over the task's
    EXPECT_EQ(primera.participantes, (QStringList{"x", ana}));
    EXPECT_TRUE(primera.urlsEvidencia().isEmpty());
    EXPECT_EQ(primera.empresaId, QStringLiteral("e1"));
    EXPECT_FALSE(actividad.cargando());
    EXPECT_FALSE(actividad.errorMsg());
    // A task's log names its entries by their documents' ids (the global log, by their paths).
    EXPECT_FALSE(primera.id.isEmpty());
    EXPECT_FALSE(primera.id.contains(QLatin1Char('/'))) << primera.id.toStdString();

    store->registrarActividad("t1", "evidencia", "Adjuntó una foto", ana, "Ana", {"", "https://f/1"});
    ASSERT_TRUE(esperarQue([&] { return actividad.entradas().size() == 2; }));
    // Both entries may carry the same server time: pick the second by its kind.
    const auto porTipo = [&](const QString &tipo) {
        for (const EntradaActividad &x : actividad.entradas())
            if (x.tipo == tipo)
                return x;
        // With no match a default entry comes back, so the checks below fail on their values
        // instead of reading out of range.
        return EntradaActividad{};
    };
    // Title and participants were left out of this call, so they come from the task: "Informe",
    // and its responsible "bea" followed by the actor.
    const EntradaActividad segunda = porTipo("evidencia");
    EXPECT_EQ(segunda.titulo, QStringLiteral("Informe"));
    EXPECT_EQ(segunda.participantes, (QStringList{"bea", ana}));
    EXPECT_EQ(segunda.urlsEvidencia(), QStringList{"https://f/1"});
    // The task carries the stamp of its last activity.
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "ultimaActividadUid") == Value(ana.toStdString()); }));

    // A task the store does not know: the actor alone takes part.
    store->registrarActividad("fuera", "editado", "x", ana, "Ana");
    ASSERT_TRUE(esperarQue([&] { return notas("fuera").size() == 1; }));
    // Read from the service, because the store above follows only the log of t1.
    const db::Document d = consultar(ruta("fuera") + "/actividad").at(0);
    EXPECT_EQ(*d.get("participantes"), lista({ana.toStdString()}));
    // The title field is absent altogether, not stored as an empty string.
    EXPECT_EQ(d.get("titulo"), nullptr);

    // Stopping puts the store back in its loading state but does not empty the list, so cargando()
    // can be true while entries are still there.
    actividad.stop();
    EXPECT_TRUE(actividad.cargando());
    EXPECT_EQ(actividad.entradas().size(), 2);   // kept
}
