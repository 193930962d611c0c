// The administrators' reports inbox: a report document as a record, the one document a report may
// delete, the labels, the store's list and revision, and a verdict and a deletion through a real
// embedded service (an administrator's pass, a member's are refused and said so in `aviso`).
#include "company/reportes/ReportesStore.h"
#include "model/chats/ChatStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/SeccionEmpresa.h"

#include "EntornoEmpresa.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Timestamp.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaIconos.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

using db::Value;

namespace {
// Follows a report from its stored document to the administrator's decision about it. The first
// tests use plain functions and tables: mapping, the path that may be deleted, labels and icons.
// Then a store is fed by hand through aplicar, with no listener, to pin down what a delivery, a
// failure and a stop change. The tests on the service start the store with a company, wait for its
// list, act through resolver or borrarContenido, and take the outcome from two places: the store's
// notice and the documents themselves. Both actions finish later, so the documents are read after
// the notice has arrived.
Value ts(qint64 ms = 1'790'000'000'000) { return Value(db::Timestamp::fromMillis(ms)); }
}

TEST(ReporteEmpresa, ElMapeoNuncaFalla)
{
    const struct {
        const char *caso;
        Value doc;
        // Each row brings its own checks, as the cases look at different fields.
        std::function<void(const ReporteEmpresa &)> revisar;
    } casos[] = {
        {"sin motivo ni estado", Value::map({{"tipo", "mensaje"}}),
         [](const ReporteEmpresa &r) {
             EXPECT_EQ(r.motivo, "otro");
             // The default is for a missing field. In the next row an empty estado stays empty,
             // and such a report does not count as new in the store.
             EXPECT_EQ(r.estado, "nuevo");
         }},
        {"estado vacío", Value::map({{"estado", ""}}), [](const ReporteEmpresa &r) { EXPECT_EQ(r.estado, ""); }},
        {"ts de otro tipo", Value::map({{"ts", 1790000000000}, {"resueltoTs", "ayer"}}),
         [](const ReporteEmpresa &r) {
             // A number is not accepted as a date even if it looks like milliseconds, and neither
             // is text; the field stays empty and the rest of the report is still mapped.
             EXPECT_FALSE(r.ts);
             EXPECT_FALSE(r.resueltoTs);
         }},
        {"nombres públicos", Value::map({{"reportadoNombre", "  Ana   López "}, {"reportanteNombre", "Sin nombre"}}),
         [](const ReporteEmpresa &r) {
             // Outer spaces go and inner runs shrink to one. "Sin nombre" is a placeholder and not
             // a name, so it becomes empty.
             EXPECT_EQ(r.reportadoNombre, "Ana López");
             EXPECT_EQ(r.reportanteNombre, "");
         }},
        {"nombre que no es texto y \"Cuenta\"", Value::map({{"reportadoNombre", 7}, {"reportanteNombre", "CUENTA"}}),
         [](const ReporteEmpresa &r) {
             // The 7 is not turned into the text "7". The other placeholder, "Cuenta", is
             // recognised whatever its case.
             EXPECT_EQ(r.reportadoNombre, "");
             EXPECT_EQ(r.reportanteNombre, "");
         }},
        {"todo", Value::map({{"tipo", "comentario"}, {"motivo", "acoso"}, {"contenidoId", "c1"}, {"contenidoPath", "empresas/e1/muro/p/comentarios/c1"}, {"ts", ts()}}),
         [](const ReporteEmpresa &r) {
             EXPECT_EQ(r.tipo, "comentario");
             EXPECT_EQ(r.motivo, "acoso");
             EXPECT_EQ(r.contenidoPath, "empresas/e1/muro/p/comentarios/c1");
             EXPECT_TRUE(r.ts);
         }},
    };
    for (const auto &c : casos) {
        // The checks run inside lambdas, so a failure would point at a line without saying which
        // row it came from; the trace adds the name.
        SCOPED_TRACE(c.caso);
        c.revisar(ReporteEmpresa::mapear("r1", c.doc));
    }
}

TEST(ReporteEmpresa, QueDocumentoPuedeBorrar)
{
    // The optional parts default to empty, so a row spells out just what its case is about.
    const auto rep = [](const char *tipo, const char *contenido, const char *chat = "", const char *conexion = "",
                        const char *path = "") {
        ReporteEmpresa r;
        r.tipo = tipo;
        r.contenidoId = contenido;
        r.chatId = chat;
        r.conexionId = conexion;
        r.contenidoPath = path;
        return r;
    };
    const struct {
        const char *caso;
        // An id is used as one segment of the path. With a slash inside, "p/x" would give
        // empresas/e1/muro/p/x and point below the post, so such ids are refused; outer blanks are
        // trimmed, and an id that ends up empty gives no path.
        ReporteEmpresa r;
        const char *empresa;
        // The one document to delete, or nullopt for none. For a message the path is built from
        // the chat and the id, and contenidoPath replaces it when it names a reply with that id in
        // that same chat. A path in chat j with chatId k falls back to chats/k/mensajes/r.
        std::optional<QString> ruta;
    } casos[] = {
        {"mensaje de la empresa", rep("mensaje", "m", "k"), "e1", "empresas/e1/chats/k/mensajes/m"},
        {"mensaje entre empresas", rep("mensaje", "m", "k", "c1"), "e1", "conexiones/c1/chats/k/mensajes/m"},
        {"conexión con barra: el chat propio", rep("mensaje", "m", "k", "c/1"), "e1", "empresas/e1/chats/k/mensajes/m"},
        {"respuesta de un hilo", rep("mensaje", "r", "k", "", "empresas/e1/chats/k/mensajes/m/hilo/r"), "e1",
         "empresas/e1/chats/k/mensajes/m/hilo/r"},
        {"respuesta que no es de ese chat: el mensaje", rep("mensaje", "r", "k", "", "empresas/e1/chats/j/mensajes/m/hilo/r"),
         "e1", "empresas/e1/chats/k/mensajes/r"},
        {"respuesta de otro id: el mensaje", rep("mensaje", "r", "k", "", "empresas/e1/chats/k/mensajes/m/hilo/s"), "e1",
         "empresas/e1/chats/k/mensajes/r"},
        {"mensaje sin chat", rep("mensaje", "m"), "e1", std::nullopt},
        {"chat con barra", rep("mensaje", "m", "k/x"), "e1", std::nullopt},
        {"publicación", rep("publicacion", "p"), "e1", "empresas/e1/muro/p"},
        {"publicación con conexión", rep("publicacion", "p", "", "c1"), "e1", std::nullopt},
        {"historia", rep("historia", "h"), "e1", "empresas/e1/historias/h"},
        {"id con espacios", rep("publicacion", " \tp "), " e1 ", "empresas/e1/muro/p"},
        {"id con barra", rep("publicacion", "p/x"), "e1", std::nullopt},
        {"id vacío", rep("publicacion", "  "), "e1", std::nullopt},
        {"sin empresa", rep("publicacion", "p"), "", std::nullopt},
        {"comentario", rep("comentario", "c", "", "", "empresas/e1/muro/p/comentarios/c"), "e1",
         "empresas/e1/muro/p/comentarios/c"},
        {"comentario con barra inicial", rep("comentario", "c", "", "", "/empresas/e1/muro/p/comentarios/c"), "e1", std::nullopt},
        {"comentario con doble barra", rep("comentario", "c", "", "", "empresas/e1/muro//comentarios/c"), "e1", std::nullopt},
        {"comentario de otra empresa", rep("comentario", "c", "", "", "empresas/e2/muro/p/comentarios/c"), "e1", std::nullopt},
        {"comentario de otro id", rep("comentario", "c", "", "", "empresas/e1/muro/p/comentarios/d"), "e1", std::nullopt},
        {"persona", rep("usuario", "u"), "e1", std::nullopt},
        {"otra clase", rep("tarea", "t"), "e1", std::nullopt},
    };
    // A comment has no such fallback: its post is known just from contenidoPath, so a path with
    // another company, another id, a leading slash or an empty segment gives nullopt.
    for (const auto &c : casos)
        EXPECT_EQ(rutaModerableReporteEmp(c.r, c.empresa), c.ruta) << c.caso;
}

// A kind's square draws the Material icon of what it is: a post is a page of text (it drew the
// PDF icon, the one of PDF files, before).
TEST(ReporteEmpresa, CadaTipoSeDibujaComoLoQueEs)
{
    const QFont f = TaIconos::fuente(24, true);
    // Material icon fonts draw an icon by replacing its whole name with a single glyph, a
    // ligature. This lays the text out and returns that glyph's index.
    const auto glifoDe = [&](const QString &texto) -> quint32 {
        QTextLayout capa(texto, f);
        capa.beginLayout();
        // Glyph runs come from laid-out lines, so without this one there would be nothing to read.
        capa.createLine();
        capa.endLayout();
        const QList<QGlyphRun> tramos = capa.glyphRuns();
        // If the font lacks the ligature, "forum" comes out as separate letters and not as one
        // glyph. That gives 0, which stands for no icon.
        if (tramos.size() != 1 || tramos.first().glyphIndexes().size() != 1)
            return 0;
        return tramos.first().glyphIndexes().first();
    };
    const struct {
        const char *tipo, *material;
    } casos[] = {{"mensaje", "forum"},          {"publicacion", "article"},        {"comentario", "chat"},
                 {"historia", "camera"},        {"usuario", "account_circle"},     {"otro", "flag"}};
    for (const auto &c : casos) {
        const quint32 esperado = glifoDe(QString::fromLatin1(c.material));
        // Without this check, two names that both failed to resolve would give 0 and 0 and pass as
        // equal.
        ASSERT_NE(esperado, 0u) << c.material;
        // Goes through both steps the app uses, from the kind to an icon name and from there to
        // the font's text, and compares what is drawn, not how it is written.
        EXPECT_EQ(glifoDe(TaIconos::glifo(iconoTipoReporteEmp(c.tipo))), esperado) << c.tipo;
    }
}

TEST(ReporteEmpresa, Etiquetas)
{
    // The last row, "Mensaje" with a capital, shows that kinds are compared exactly: it falls to
    // the generic label and the flag.
    const struct {
        const char *tipo, *etiqueta, *icono;
    } tipos[] = {
        {"mensaje", "Mensaje de chat", "bubble.left.and.bubble.right.fill"},
        {"publicacion", "Publicación del muro", "doc.richtext.fill"},
        {"comentario", "Comentario", "text.bubble.fill"},
        {"historia", "Historia", "camera.viewfinder"},
        {"usuario", "Persona", "person.crop.circle.fill"},
        {"Mensaje", "Contenido", "flag.fill"},
    };
    for (const auto &t : tipos) {
        EXPECT_EQ(etiquetaTipoReporteEmp(t.tipo), QString::fromUtf8(t.etiqueta)) << t.tipo;
        EXPECT_EQ(iconoTipoReporteEmp(t.tipo), QString::fromUtf8(t.icono)) << t.tipo;
    }
    // Reasons are exact too: "spam" has its title, while "Spam" ends in the same "Otro motivo" as
    // "otro".
    const struct {
        const char *motivo, *titulo;
    } motivos[] = {{"spam", "Spam o engaño"}, {"acoso", "Acoso o bullying"}, {"contenido sexual", "Contenido sexual"},
                   {"violencia", "Violencia"}, {"odio", "Discurso de odio"}, {"otro", "Otro motivo"}, {"Spam", "Otro motivo"}};
    for (const auto &m : motivos)
        EXPECT_EQ(tituloMotivoReporteEmp(m.motivo), QString::fromUtf8(m.titulo)) << m.motivo;
    // Unlike kinds and reasons, an unknown state has no generic label: its own text is shown as it
    // came.
    const struct {
        const char *estado, *etiqueta;
    } estados[] = {{"nuevo", "Nuevo"}, {"revisado", "Revisado"}, {"descartado", "Descartado"}, {"accion_tomada", "Acción tomada"},
                   {"otro", "otro"}};
    for (const auto &e : estados)
        EXPECT_EQ(EstadoReporteEmp::etiqueta(e.estado), QString::fromUtf8(e.etiqueta)) << e.estado;
}

TEST(ReportesStore, CadaEntregaSubeLaRevisionYSeparaLosNuevos)
{
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    // start() is not called, so no listener can deliver anything between the steps and the
    // revision moves just with the calls below.
    ReportesStore store(base);
    EXPECT_TRUE(store.cargando());
    // Only "a" is new: it has no estado and gets "nuevo" from the mapping. "b" is resolved, and
    // the empty estado of "c" is not "nuevo".
    const QList<ReporteEmpresa> lista{ReporteEmpresa::mapear("a", Value::map({})),
                                      ReporteEmpresa::mapear("b", Value::map({{"estado", "revisado"}})),
                                      ReporteEmpresa::mapear("c", Value::map({{"estado", ""}}))};
    // The starting value is noted because the test cares about the increase, not about the number
    // a store begins with.
    const qint64 r0 = store.revision();
    store.aplicar(lista, {}, true);
    store.aplicar(lista, {}, true);
    EXPECT_EQ(store.revision(), r0 + 2) << "two identical deliveries, two revisions";
    ASSERT_EQ(store.cuantosNuevos(), 1);
    EXPECT_EQ(store.nuevos().front().id, "a");
    EXPECT_FALSE(store.cargando());
    // The third argument marks the delivery as failed. Its empty list must not be taken as "there
    // are no reports", so the three already shown stay and the error is kept beside them.
    store.aplicar({}, "Sin permiso", false);
    EXPECT_EQ(store.total(), 3) << "a failed delivery keeps the list";
    EXPECT_EQ(store.error(), "Sin permiso");
    // Stopping empties the list and the new ones, but leaves the loading flag and the last error
    // alone.
    store.stop();
    EXPECT_EQ(store.total(), 0);
    EXPECT_EQ(store.cuantosNuevos(), 0);
    EXPECT_FALSE(store.cargando()) << "stop leaves it as it was";
    EXPECT_EQ(store.error(), "Sin permiso");

    // Nothing to delete, or no company: said, nothing written.
    store.borrarContenido(ReporteEmpresa::mapear("u", Value::map({{"tipo", "usuario"}, {"contenidoId", "x"}})));
    // Refused before reaching the service, since a person has no path to delete; that is why the
    // notice can be read at once, without waiting.
    EXPECT_EQ(store.aviso(), "Este reporte no apunta a un contenido borrable.");
}

namespace {
struct ReportesEnServicio : EntornoEmpresa {
    // Returns void because the ASSERT macros need it. A failed one leaves just this function, and
    // the calling test goes on.
    void poblar()
    {
        // Beto's own post, which report r1 below points to by its id.
        ASSERT_TRUE(e.escribir("empresas/e1/muro/p1", Value::map({{"texto", "Algo feo"}, {"autorUid", s(beto)}, {"ts", ts()}})));
        // r1 is stored without an estado on purpose, while r2 has "nuevo" written; both must count
        // as new. Their times, 1 and 2, make r2 the more recent.
        ASSERT_TRUE(e.escribir("empresas/e1/reportes/r1",
                               Value::map({{"tipo", "publicacion"}, {"contenidoId", "p1"}, {"reportanteUid", s(jefa)}, {"ts", ts(1)}})));
        ASSERT_TRUE(e.escribir("empresas/e1/reportes/r2",
                               Value::map({{"tipo", "usuario"}, {"reportadoUid", s(beto)}, {"estado", "nuevo"}, {"ts", ts(2)}})));
    }
};
} // namespace

TEST_F(ReportesEnServicio, UnAdministradorDaSuVeredictoYBorraLoReportado)
{
    poblar();
    ReportesStore store(*dbJefa);
    store.start("e1");
    ASSERT_TRUE(esperarQue([&] { return store.total() == 2; }));
    EXPECT_EQ(store.reportes().front().id, "r2") << "newest first";
    EXPECT_EQ(store.cuantosNuevos(), 2) << "a report without a state is new";

    // A copy and not a reference, because the store's list changes as soon as the verdict comes
    // back.
    const ReporteEmpresa persona = store.reportes().front();
    // The last argument is the notice shown if the write succeeds; a failure puts its own text
    // there, as the member's test shows.
    store.resolver(persona, "revisado", "Reporte marcado como revisado.");
    ASSERT_TRUE(esperarQue([&] { return store.aviso() == "Reporte marcado como revisado."; }));
    EXPECT_EQ(campo("empresas/e1/reportes/r2", "estado"), Value("revisado"));
    // The verdict also records who gave it, taken from the session, as the caller passes no uid.
    EXPECT_EQ(campo("empresas/e1/reportes/r2", "resueltoPor"), Value(s(jefa)));
    // The count follows the live list, which may be updated after the notice, so it gets a wait of
    // its own.
    ASSERT_TRUE(esperarQue([&] { return store.cuantosNuevos() == 1; }));

    // r2 is resolved by now, so the new one left is r1, whose path is built from its kind and
    // contenidoId.
    store.borrarContenido(store.nuevos().front());
    ASSERT_TRUE(esperarQue([&] { return store.aviso() == "Contenido eliminado y reporte cerrado."; })) << store.aviso().toStdString();
    EXPECT_FALSE(e.leer("empresas/e1/muro/p1")) << "the post is gone for everybody";
    // Deleting the content also closes the report; no separate call to resolver is needed.
    EXPECT_EQ(campo("empresas/e1/reportes/r1", "estado"), Value("accion_tomada"));
    ASSERT_TRUE(esperarQue([&] { return store.cuantosNuevos() == 0; }));
}

TEST_F(ReportesEnServicio, UnMiembroNoLosAtiende)
{
    poblar();
    // Whatever the member's app does, the service refuses it; the store says so.
    ReportesStore store(*dbBeto);
    store.start("e1");
    // Waits for the loading to end and not for a number of reports, since a refused read delivers
    // none.
    ASSERT_TRUE(esperarQue([&] { return !store.cargando(); }));
    EXPECT_FALSE(store.error().isEmpty()) << "he does not read them";
    // Built by hand because his store has no list to take it from. The id leads to the real r1, so
    // the attempt does reach an existing document.
    ReporteEmpresa r1 = ReporteEmpresa::mapear("r1", Value::map({{"tipo", "publicacion"}, {"contenidoId", "p1"}}));
    store.resolver(r1, "descartado", "Reporte descartado.");
    // Compares just the beginning: what follows the colon is the reason of the failure.
    ASSERT_TRUE(esperarQue([&] { return store.aviso().startsWith("No se pudo actualizar el reporte: "); }))
        << store.aviso().toStdString();
    // r1 was stored without an estado, so an unchanged document still has none, and campo gives an
    // empty Value.
    EXPECT_EQ(campo("empresas/e1/reportes/r1", "estado"), Value());

    ReporteEmpresa ajeno = ReporteEmpresa::mapear("r3", Value::map({{"tipo", "publicacion"}, {"contenidoId", "p2"}}));
    // The post belongs to the administrator. Trying it on p1, which is Beto's own, would mix the
    // refusal with what an author may do to his posts.
    ASSERT_TRUE(e.escribir("empresas/e1/muro/p2", Value::map({{"texto", "De la jefa"}, {"autorUid", s(jefa)}, {"ts", ts()}})));
    store.borrarContenido(ajeno);
    ASSERT_TRUE(esperarQue([&] { return store.aviso().startsWith("No se pudo borrar el contenido: "); }))
        << store.aviso().toStdString();
    // The failure must leave the post in place, not just produce a notice.
    EXPECT_TRUE(e.leer("empresas/e1/muro/p2"));
}

TEST_F(ReportesEnServicio, LaCuentaDeLaBarraIncluyeLosReportesSinEstado)
{
    poblar();
    ModeloMiEmpresa modelo(*dbJefa);
    modelo.iniciar("e1", jefa, "Jefa");
    // r1 has no estado field at all. A count made by asking for estado equal to "nuevo" would give
    // 1 here; 2 shows that the missing state is included.
    ASSERT_TRUE(esperarQue([&] { return modelo.badge(SeccionEmpresa::reportes) == 2; }))
        << modelo.badge(SeccionEmpresa::reportes);
}

// A reported message taken down from the inbox does not stay as the chat's preview in the
// members' chat lists, nor a reported reply as its thread's last text: the administrator takes
// no part in the chat and cannot read it, and the service rewrites what repeated it in the same
// commit as the deletion, as "Eliminar para todos" does.
TEST_F(ReportesEnServicio, LoBorradoDejaDeSerLaVistaPreviaDelChatYDelHilo)
{
    const std::string chat = "empresas/e1/chats/g1";
    const QString beto_ = beto;
    // Beto is the one member, so the administrator acts from outside the chat. ultimoMensaje
    // repeats the text of m1, the copy that must not survive the deletion.
    ASSERT_TRUE(e.escribir(chat, Value::map({{"titulo", "Turno noche"},
                                             {"esGrupo", true},
                                             {"miembros", Value::array({s(beto)})},
                                             {"ultimoMensaje", "Algo feo"},
                                             {"ultimoAutorUid", s(beto)},
                                             {"ultimoTs", ts(5)}})));
    // The message that heads the thread. hiloUltimoTexto repeats its single reply, so deleting h1
    // has to change this document as well.
    ASSERT_TRUE(e.escribir(chat + "/mensajes/m0", Value::map({{"texto", "Hola"}, {"autorUid", s(beto)}, {"ts", ts(1)},
                                                             {"hilo", 1}, {"hiloUltimoTexto", "Respuesta fea"}})));
    ASSERT_TRUE(e.escribir(chat + "/mensajes/m0/hilo/h1",
                           Value::map({{"texto", "Respuesta fea"}, {"autorUid", s(beto)}, {"ts", ts(2)}})));
    ASSERT_TRUE(e.escribir(chat + "/mensajes/m1", Value::map({{"texto", "Algo feo"}, {"autorUid", s(beto)}, {"ts", ts(4)}})));
    ASSERT_TRUE(e.escribir("empresas/e1/reportes/r1", Value::map({{"tipo", "mensaje"}, {"contenidoId", "m1"}, {"chatId", "g1"},
                                                                  {"contenidoPath", chat + "/mensajes/m1"}, {"ts", ts(6)}})));
    // A reply needs contenidoPath: from the chat and the id alone the path would be mensajes/h1,
    // where there is no document, and the reply would stay.
    ASSERT_TRUE(e.escribir("empresas/e1/reportes/r2",
                           Value::map({{"tipo", "mensaje"}, {"contenidoId", "h1"}, {"chatId", "g1"},
                                       {"contenidoPath", chat + "/mensajes/m0/hilo/h1"}, {"ts", ts(7)}})));
    ChatStore lista(*dbBeto);
    lista.start("e1", beto_);
    // A missing chat gives a text of its own, so a failed wait shows whether the chat was lost or
    // just its preview was wrong.
    const auto vista = [&]() -> QString {
        for (const ChatCompartido &c : lista.chats())
            if (c->id == "g1")
                return c->ultimoMensaje;
        return "(sin chat)";
    };
    // Beto's list must show the original text first; otherwise the later wait would not prove that
    // a live change reached him.
    ASSERT_TRUE(esperarQue([&] { return vista() == "Algo feo"; }));

    ReportesStore store(*dbJefa);
    store.start("e1");
    ASSERT_TRUE(esperarQue([&] { return store.total() == 2; }));
    // Walks a copy, since the waits inside the loop let new deliveries replace the store's list.
    // The newest comes first, so the reply goes before the message.
    for (const ReporteEmpresa &r : QList<ReporteEmpresa>(store.reportes())) {
        store.borrarContenido(r);
        ASSERT_TRUE(esperarQue([&] { return store.aviso() == "Contenido eliminado y reporte cerrado."; }))
            << r.id.toStdString() << ": " << store.aviso().toStdString();
    }
    EXPECT_FALSE(e.leer(chat + "/mensajes/m1"));
    EXPECT_FALSE(e.leer(chat + "/mensajes/m0/hilo/h1"));
    // The preview is replaced by a fixed text, not left blank, and it reaches the member's list
    // without a reload.
    ASSERT_TRUE(esperarQue([&] { return vista() == "Mensaje eliminado"; })) << vista().toStdString();
    EXPECT_EQ(campo(chat + "/mensajes/m0", "hiloUltimoTexto"), Value("Mensaje eliminado"));
    EXPECT_EQ(campo(chat, "ultimoTs"), ts(5)) << "the chat keeps its place in the list";
    EXPECT_EQ(campo(chat + "/mensajes/m0", "texto"), Value("Hola")) << "the thread's message stays";
}
