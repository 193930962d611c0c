// The agenda and today's mood of two people on one real embedded service, each with the app's
// own clients: Beto answers Ana's event and each answer leaves its activity entry, the service
// keeps everybody else's answers and the event itself to their owners, and the mood answers of
// both reach both stores on the scale of 10. Also the reading of an event document.
#include "DosPersonasTrabajo.h"
#include "work/TiendasTrabajo.h"

#include "model/Documentos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

struct AgendaAnimoDosSesiones : DosPersonasTrabajo {

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos("Ana", "Beto"));
    }
    std::vector<db::Document> actividad(const std::string &evento)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse("empresas/e1/eventos/" + evento + "/actividad").value()));
        return r.ok() ? *r : std::vector<db::Document>{};
    }
    QStringList notas(const std::string &evento)
    {
        QStringList l;
        for (const db::Document &d : actividad(evento))
            l.append(QString::fromStdString(d.get("nota") ? d.get("nota")->stringValue() : std::string()));
        l.sort();
        return l;
    }
};

Value momento(const QDateTime &d)
{
    return Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch()));
}

} // namespace

TEST_F(AgendaAnimoDosSesiones, BetoRespondeAlEventoDeAna)
{
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDateTime hoy(ahora.date(), QTime(0, 0));
    ASSERT_TRUE(resultado(e.db->document("empresas/e1/eventos/ev1")
                              .set(mapa({{"titulo", " Revisión "}, {"creadorUid", ana.toStdString()},
                                         {"invitados", lista({beto.toStdString()})}, {"fecha", momento(ahora.addSecs(3600))}})))
                    .ok());
    // The window: from the start of the day a week ago; undated events never.
    ASSERT_TRUE(e.escribir("empresas/e1/eventos/antes", mapa({{"fecha", momento(hoy.addDays(-7).addSecs(-60))}})));
    ASSERT_TRUE(e.escribir("empresas/e1/eventos/borde", mapa({{"fecha", momento(hoy.addDays(-7))}})));
    ASSERT_TRUE(e.escribir("empresas/e1/eventos/sinFecha", mapa({{"titulo", "x"}})));
    AgendaEventosStore aa(*e.db), ab(*otra.db);
    aa.start("e1");
    ab.start("e1");
    ASSERT_TRUE(esperarQue([&] { return aa.eventos().size() == 2 && ab.eventos().size() == 2; }));
    EXPECT_EQ(ab.eventos()[0].id, QStringLiteral("borde"));
    const EventoAgenda ev = ab.eventos()[1];
    EXPECT_EQ(ev.tipo, QStringLiteral("Evento"));

    // Answers: each one written and noted once; the same answer again writes nothing.
    ab.responder(ev, QStringLiteral("si"), beto, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return aa.eventos().size() == 2 && aa.eventos()[1].confirmaciones.value(beto) == QLatin1String("si"); }));
    ab.responder(ab.eventos()[1], QStringLiteral("si"), beto, QStringLiteral("Beto"));
    ab.responder(ab.eventos()[1], QStringLiteral("no"), beto, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return aa.eventos()[1].confirmaciones.value(beto) == QLatin1String("no"); }));
    ab.responder(ab.eventos()[1], QString(), beto, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return aa.eventos()[1].confirmaciones.value(beto, "?").isEmpty(); }));
    ASSERT_TRUE(esperarQue([&] { return otra.db->pendingWriteCount() == 0 && actividad("ev1").size() == 3; }));
    EXPECT_EQ(notas("ev1"), (QStringList{"Avisó que no puede asistir", "Confirmó que asistirá", "Quitó su respuesta"}));
    const db::Document entrada = actividad("ev1").front();
    EXPECT_EQ(*entrada.get("entidad"), Value("evento"));
    EXPECT_EQ(*entrada.get("titulo"), Value("Revisión"));
    EXPECT_EQ(*entrada.get("tipo"), Value("rsvp"));
    EXPECT_EQ(*entrada.get("participantes"), lista({ana.toStdString(), beto.toStdString()}));
    EXPECT_EQ(*entrada.get("empresaId"), Value("e1"));
    EXPECT_FALSE(ab.avisoEscritura());
    EXPECT_TRUE(aa.eventos()[1].confirmaciones.contains(beto));   // withdrawn: the key stays, empty

    // What Beto may not do: answer for Ana, rename her event, sign an entry in her name.
    db::CollectionReference eventos = otra.db->collection("empresas/e1/eventos");
    EXPECT_EQ(resultado(eventos.document("ev1").update({{db::FieldPath{"confirmaciones", ana.toStdString()}, Value("no")}}))
                  .error()
                  .code(),
              db::Code::PermissionDenied);
    EXPECT_EQ(resultado(eventos.document("ev1").update({{db::FieldPath{"titulo"}, Value("Otra")}})).error().code(),
              db::Code::PermissionDenied);
    EXPECT_EQ(resultado(eventos.document("ev1").collection("actividad").document().set(mapa({{"uid", ana.toStdString()}})))
                  .error()
                  .code(),
              db::Code::PermissionDenied);
    EXPECT_EQ(resultado(eventos.document("ev2").set(mapa({{"creadorUid", ana.toStdString()}}))).error().code(),
              db::Code::PermissionDenied);

    // An answer the service cannot store is said.
    EventoAgenda perdido = ev;
    perdido.id = QStringLiteral("noExiste");
    ab.responder(perdido, QStringLiteral("si"), beto, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return ab.avisoEscritura().has_value(); }));
    EXPECT_TRUE(ab.avisoEscritura()->startsWith(AgendaEventosStore::kRespuestaFallida));
    // Nothing without a user or after a stop.
    const qint64 r = ab.revision();
    ab.responder(ev, QStringLiteral("si"), QString(), QStringLiteral("Beto"));
    EXPECT_TRUE(ab.avisoEscritura().has_value());
    ab.stop();
    EXPECT_GT(ab.revision(), r);
    ab.responder(ev, QStringLiteral("si"), beto, QStringLiteral("Beto"));
    girar(100);
    EXPECT_EQ(actividad("ev1").size(), 3u);
}

// Today's answers as the work area follows them: Ana, who may see the team's mood, gets both;
// Beto, who may not, only his own, and nothing of Ana's changes.
TEST_F(AgendaAnimoDosSesiones, ElAnimoDeHoyDeAmbos)
{
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           mapa({{"personas", mapa({{ana.toStdString(), mapa({{"verClimaEquipo", true}})}})}})));
    AnimoTrabajoStore sa(*e.db), sb(*otra.db);
    sa.start("e1");
    sb.start("e1");
    ASSERT_TRUE(esperarQue([&] { return !sa.cargando() && !sb.cargando(); }));
    const QString dia = AnimoTrabajoStore::clavePulso(QDateTime::currentDateTime());
    const auto responder = [&](db::Database &db, const QString &uid, std::int64_t valor, std::int64_t escala) {
        return resultado(db.document("empresas/e1/pulso/" + uid.toStdString() + "_" + dia.toStdString())
                             .set(mapa({{"uid", uid.toStdString()}, {"valor", valor}, {"escala", escala}, {"fecha", dia.toStdString()}})))
            .ok();
    };
    ASSERT_TRUE(responder(*e.db, ana, 4, 5));
    ASSERT_TRUE(responder(*otra.db, beto, 9, 10));
    const QHash<QString, int> esperado{{ana, 8}, {beto, 9}};
    const QHash<QString, int> suyo{{beto, 9}};
    ASSERT_TRUE(esperarQue([&] { return sa.deHoy() == esperado && sb.deHoy() == suyo; }));
    // Nobody answers for another.
    EXPECT_FALSE(responder(*otra.db, ana, 1, 10));
    ASSERT_TRUE(responder(*e.db, ana, 10, 10));
    ASSERT_TRUE(esperarQue([&] { return sa.deHoy().value(ana) == 10; }));
    girar(100);
    EXPECT_EQ(sb.deHoy(), suyo);
}

TEST(EventoLeido, CamposYArchivos)
{
    const EventoAgenda e = EventoAgenda::mapear(
        "ev", mapa({{"archivos", lista({mapa({{"url", "  "}, {"nombre", "a.pdf"}}), mapa({{"url", "u"}, {"nombre", ""}}),
                                        mapa({{"url", "v"}, {"nombre", "Informe.PDF"}, {"bytes", std::int64_t(12)}}),
                                        mapa({{"url", "w"}, {"nombre", "foto.jpg"}, {"tipo", "video"}})})},
                    {"recordatorios", lista({mapa({{"minutos", std::int64_t(30)}}), mapa({{"tipo", "dia"}, {"hora", "09:00"}})})},
                    {"responsables", lista({"x"})},
                    {"mensajeOrigenId", "m"}}));
    EXPECT_EQ(e.titulo, QStringLiteral("Evento"));
    EXPECT_EQ(e.tipo, QStringLiteral("Evento"));
    ASSERT_EQ(e.archivos.size(), 3);
    EXPECT_EQ(e.archivos[0].indice, 1);
    EXPECT_EQ(e.archivos[0].nombre, QStringLiteral("Archivo"));
    EXPECT_EQ(e.archivos[0].tipo, QStringLiteral("archivo"));
    EXPECT_EQ(e.archivos[0].id(), QStringLiteral("1-u"));
    EXPECT_EQ(e.archivos[1].tipo, QStringLiteral("pdf"));
    EXPECT_EQ(e.archivos[1].bytes, 12);
    EXPECT_EQ(e.archivos[2].tipo, QStringLiteral("video"));
    ASSERT_EQ(e.recordatorios.size(), 2);
    EXPECT_EQ(e.recordatorios[0].tipo, QStringLiteral("antes"));
    EXPECT_EQ(e.recordatorios[0].minutos, 30);
    EXPECT_EQ(e.recordatorios[1].indice, 1);
    // Where it came from is not part of what the agenda compares.
    EventoAgenda otro = e;
    otro.mensajeOrigenId = QStringLiteral("n");
    EXPECT_EQ(otro, e);

    const struct {
        const char *nombre, *tipo;
    } kinds[] = {{"foto.JPEG", "imagen"}, {"clip.MOV", "video"}, {"nota.m4a", "audio"}, {"plan.key", "presentacion"},
                 {"datos.numbers", "hoja"}, {"archivo.zip", "archivo"}, {"sinpunto", "archivo"}, {"a.b/carpeta", "archivo"}};
    for (const auto &k : kinds)
        EXPECT_EQ(tipoArchivoEvento(QString::fromUtf8(k.nombre)), QString::fromUtf8(k.tipo)) << k.nombre;
    EventoAgenda p;
    p.responsables = {"X"};
    p.invitados = {"X", "Y"};
    p.observadores = {"Z"};
    EXPECT_EQ(participantesDeEvento(p, {"M"}), (QStringList{"X", "Y", "Z", "M"}));
}
