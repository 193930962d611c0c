// The reports inbox: its tabs, search, cache and wordings, what each report offers by viewer and
// kind (as tables), and on a real embedded service, by clicks, a reported chat message deleted for
// everybody from the administrator's inbox while the report stays as the evidence.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/reportes/ReportesEstadoEmp.h"
#include "company/reportes/ReportesStore.h"
#include "company/SeccionEmpresa.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/reportes/vistas/ReportesModuloEmp.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Timestamp.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include "EntornoEmpresa.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using db::Value;

namespace {
// Fixture for the tests that need no window. The members build from top to bottom, each on the one
// above: the server, a database whose transport speaks to it, then the two stores on that
// database. Keep that order: it also makes destruction run backwards, so the stores go before the
// database and the database before its server. Tests fill the stores through aplicar() instead of
// writing documents, so there is nothing to wait for.
struct BandejaEnMemoria : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    ReportesStore store{base};
    DirectorioEmpresaStore directorio{base};
    // Reports go through the same mapping as stored documents, so a field left out takes the
    // mapping's default. A report with no "estado" at all, for instance, comes out as pending,
    // while an explicit empty string does not.
    static ReporteEmpresa rep(const char *id, Value datos) { return ReporteEmpresa::mapear(id, datos); }
    // Keeps the order of lista(), so comparing against a table row checks the sequence as well as
    // which reports are present.
    QStringList ids(ReportesEstadoEmp &e)
    {
        QStringList r;
        for (const ReporteEmpresa &x : e.lista())
            r.append(x.id);
        return r;
    }
};
} // namespace

TEST(EstadoReporteEmp, CadaEstadoTieneSuColor)
{
    // Colours are 0xAARRGGBB, the dark theme's first, in the order taDinamico() takes them. The
    // last two rows pin the fallback: the match is case-sensitive, so "Nuevo" gets the grey of
    // "descartado" and not the red of "nuevo", and so does an empty state.
    const struct {
        const char *estado;
        quint32 oscuro, claro;
    } casos[] = {
        {"nuevo", 0xFFFF4245, 0xFFFF383C},        {"revisado", 0xFF0091FF, 0xFF0088FF},
        {"accion_tomada", 0xFF30D158, 0xFF34C759}, {"descartado", 0xFF98989D, 0xFF8E8E93},
        {"Nuevo", 0xFF98989D, 0xFF8E8E93},        {"", 0xFF98989D, 0xFF8E8E93},
    };
    for (const auto &c : casos)
        EXPECT_EQ(EstadoReporteEmp::color(c.estado), taDinamico(c.oscuro, c.claro)) << '"' << c.estado << '"';
}

TEST_F(BandejaEnMemoria, PestanasBusquedaYCuentas)
{
    // Four reports differing mostly in state: "a" has none written, "b" is revisado, "c" has an
    // empty one and "d" a capitalised one. Only "a" ends up pending. The text to search sits in a
    // different field each time: reason, reported name, kind, content and notes.
    store.aplicar({rep("a", Value::map({{"motivo", "spam"}, {"tipo", "mensaje"}, {"reportadoNombre", "Ana López"}})),
                   rep("b", Value::map({{"estado", "revisado"}, {"tipo", "usuario"}, {"motivo", "odio"}})),
                   rep("c", Value::map({{"estado", ""}, {"textoContenido", "algo feo"}})),
                   rep("d", Value::map({{"estado", "Nuevo"}, {"notas", "Lo vi ayer"}}))},
                  {}, true);
    ReportesEstadoEmp e("e1", "yo", true, store, directorio);
    // Each row is a tab, a search and the ids expected. The search ignores case ("ANA" finds "Ana
    // López") but not accents ("lopez" finds nothing), and it looks at the wording on screen as
    // well as the raw value, so "discurso" reaches the report stored as "odio". Tab and search
    // both apply: "feo" is in "c", yet the pending tab returns nothing because "c" is not pending.
    const struct {
        FiltroReportes filtro;
        const char *busqueda;
        QStringList ids;
    } casos[] = {
        {FiltroReportes::pendientes, "", {"a"}},
        {FiltroReportes::resueltos, "", {"b", "c", "d"}},   // "" and "Nuevo" are not "nuevo"
        {FiltroReportes::todos, "", {"a", "b", "c", "d"}},
        {FiltroReportes::todos, "spam", {"a"}},          // through "Spam o engaño"
        {FiltroReportes::todos, "discurso", {"b"}},      // "Discurso de odio"
        {FiltroReportes::todos, "persona", {"b"}},       // the kind "usuario"
        {FiltroReportes::todos, "sin nombre", {"a", "b", "c", "d"}},   // "a" has no known reporter
        {FiltroReportes::todos, "ANA", {"a"}},
        {FiltroReportes::todos, "lópez", {"a"}},
        {FiltroReportes::todos, "lopez", {}},
        {FiltroReportes::todos, "ayer", {"d"}},
        {FiltroReportes::pendientes, "feo", {}},
    };
    // One state object serves all the rows, so tab and text are both set every time; otherwise a
    // row would inherit the previous one's.
    for (const auto &c : casos) {
        e.setFiltro(c.filtro);
        e.setBusqueda(c.busqueda);
        EXPECT_EQ(ids(e), c.ids) << int(c.filtro) << " \"" << c.busqueda << '"';
    }
    // The loop's last ids(e) already built the list for the current tab and text, so this count is
    // taken with the cache full and the next lista() must leave it alone.
    const int n = e.recalculos();
    e.lista();
    EXPECT_EQ(e.recalculos(), n) << "same revision, tab and text: nothing recomputed";
    // A state with no text gets no label, even though it still gets a colour.
    EXPECT_EQ(EstadoReporteEmp::etiqueta(""), "");
    EXPECT_EQ(EstadoReporteEmp::color("Nuevo"), EstadoReporteEmp::color("descartado")) << "outside the four: grey";
    EXPECT_EQ(TextosReportesEmp::subtitulo(0), "Sin reportes pendientes");
    EXPECT_EQ(TextosReportesEmp::subtitulo(3), "3 por revisar");
    // None, one and several: the three wordings a count can take. The same text must serve as help
    // and as label.
    for (const auto &[n, texto] : {std::pair{0, "Sin reportes pendientes"}, std::pair{1, "1 reporte sin revisar"},
                                   std::pair{2, "2 reportes sin revisar"}}) {
        EXPECT_EQ(TextosReportesEmp::ayudaEstado(n), texto);
        EXPECT_EQ(TextosReportesEmp::etiquetaEstado(n), texto);
    }
}

TEST_F(BandejaEnMemoria, LoQueOfreceCadaReporte)
{
    // One person still active and one already off the staff, because whether darDeBaja is offered
    // depends on the directory and not on the report alone. "yo", the viewer, is left out of it.
    MiembroDirectorioEmp activo, baja;
    activo.id = "beto";
    activo.nombre = "Beto Gil";
    baja.id = "eli";
    baja.nombre = "Eli";
    baja.activo = false;
    directorio.aplicar({activo, baja}, {});
    using A = AccionReporte;
    // Reduces the entries to their action, so the tables compare kind and order, separators
    // included, without depending on titles.
    const auto acciones = [](const QList<EntradaAccionReporte> &l) {
        QList<A> r;
        for (const auto &x : l)
            r.append(x.accion);
        return r;
    };
    // What decides each list. Marking as revisado or descartado is offered while the report is new
    // and is gone once it is "revisado". Deleting needs content that can be located, and darDeBaja
    // an active person other than the viewer. A conexionId removes both, even with the same chat,
    // message and person as the first row. The last row shows that tomarAccion() does not look at
    // the role: a member's menu is down to copiar, but that list stays full.
    const struct {
        const char *caso;
        Value datos;
        bool admin;
        QList<A> menu, tomar;
    } casos[] = {
        {"un mensaje nuevo", Value::map({{"tipo", "mensaje"}, {"chatId", "g1"}, {"contenidoId", "m1"}, {"reportadoUid", "beto"}}), true,
         {A::revisado, A::descartar, A::separador, A::accionTomada, A::copiar, A::separador, A::borrarContenido, A::darDeBaja},
         {A::borrarContenido, A::darDeBaja, A::separador, A::accionTomada}},
        {"entre empresas: ni borrar ni dar de baja",
         Value::map({{"tipo", "mensaje"}, {"chatId", "g1"}, {"contenidoId", "m1"}, {"conexionId", "k1"}, {"reportadoUid", "beto"}}), true,
         {A::revisado, A::descartar, A::separador, A::accionTomada, A::copiar}, {A::accionTomada}},
        {"una persona activa", Value::map({{"tipo", "usuario"}, {"reportadoUid", "beto"}, {"estado", "revisado"}}), true,
         {A::accionTomada, A::copiar, A::separador, A::darDeBaja}, {A::darDeBaja, A::separador, A::accionTomada}},
        {"una persona ya dada de baja", Value::map({{"tipo", "usuario"}, {"reportadoUid", "eli"}}), true,
         {A::revisado, A::descartar, A::separador, A::accionTomada, A::copiar}, {A::accionTomada}},
        {"el propio administrador", Value::map({{"tipo", "usuario"}, {"reportadoUid", "yo"}}), true,
         {A::revisado, A::descartar, A::separador, A::accionTomada, A::copiar}, {A::accionTomada}},
        {"un miembro", Value::map({{"tipo", "publicacion"}, {"contenidoId", "p1"}, {"reportadoUid", "beto"}}), false, {A::copiar},
         {A::borrarContenido, A::darDeBaja, A::separador, A::accionTomada}},
    };
    // The role is fixed when the state is built, hence a new one per row. The report is passed
    // straight to menu() and tomarAccion() and never enters the store.
    for (const auto &c : casos) {
        ReportesEstadoEmp e("e1", "yo", c.admin, store, directorio);
        const ReporteEmpresa r = rep("r", c.datos);
        EXPECT_EQ(acciones(e.menu(r)), c.menu) << c.caso;
        EXPECT_EQ(acciones(e.tomarAccion(r)), c.tomar) << c.caso;
    }
    // The same report read by both roles: a member is told about the role, and only an
    // administrator hears why this report offers so little.
    ReportesEstadoEmp admin("e1", "yo", true, store, directorio), miembro("e1", "yo", false, store, directorio);
    const ReporteEmpresa cruzado = rep("r", Value::map({{"tipo", "mensaje"}, {"conexionId", "k1"}}));
    EXPECT_EQ(admin.ayudaTomarAccion(cruzado),
              "Sin contenido moderable en tu empresa y sin baja aplicable: solo se puede marcar «Acción tomada»");
    EXPECT_EQ(miembro.ayudaTomarAccion(cruzado), "Solo un administrador puede moderar");
    // A known text goes in first, so a copy that did nothing would leave "antes" and fail instead
    // of passing on leftovers.
    QGuiApplication::clipboard()->setText("antes");
    // The report has no content text, and its own name for the person differs from the directory's
    // on purpose, so the result shows which of the two wins.
    admin.ejecutar(AccionReporte::copiar, rep("r", Value::map({{"reportadoUid", "beto"}, {"reportadoNombre", "Otro nombre"}})));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Beto Gil") << "no text: the reported person, by the directory";
}

TEST_F(EntornoEmpresa, ReportesVista_UnReporteNuevoSeDesliza)
{
    // Two identical reports, so that after one is discarded the other shows the change touched
    // only its own card.
    for (const char *id : {"r1", "r2"})
        ASSERT_TRUE(e.escribir(std::string("empresas/e1/reportes/") + id,
                               Value::map({{"tipo", "usuario"}, {"motivo", "spam"}, {"estado", "nuevo"}, {"reportadoUid", s(beto)},
                                           {"reportanteUid", "otra"}, {"ts", Value(db::Timestamp::fromMillis(1'790'000'000'000))}})));
    ModeloMiEmpresa deJefa(*dbJefa);
    deJefa.iniciar("e1", jefa, "Jefa");
    // Both conditions matter: the subscription has to be live and both documents in, or the view
    // would be checked against a partial list.
    ASSERT_TRUE(esperarQue([&] { return deJefa.reportesVivos() && deJefa.reportes().total() == 2; }));
    ReportesModuloEmp v(deJefa);
    v.resize(900, 640);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // deslizar() gives null for a card that does not slide, so the pointer is checked before its
    // rails are read.
    TaDeslizarAcciones *d = v.deslizar("r2");
    ASSERT_TRUE(d) << "a new report slides for an administrator";
    ASSERT_EQ(d->rielIzquierdo().size(), 1);
    ASSERT_EQ(d->rielDerecho().size(), 1);
    EXPECT_EQ(d->rielIzquierdo().front()->accionDeslizar().titulo, "Revisado");
    EXPECT_EQ(d->rielDerecho().front()->accionDeslizar().titulo, "Descartar");
    EXPECT_TRUE(v.tarjeta("r2")) << "the card inside it";
    capturarPng(&v, QStringLiteral("emp_reportes_deslizables"));

    // "Descartar" from the slide closes it; under "Todos" its card no longer slides.
    d->rielDerecho().front()->accionDeslizar().accion();
    // Looks at the stored document rather than the view, which proves the action reached the
    // server and signed who resolved it.
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/reportes/r2", "estado") == Value("descartado"); }));
    EXPECT_EQ(campo("empresas/e1/reportes/r2", "resueltoPor"), Value(s(jefa)));
    ASSERT_TRUE(esperarQue([&] { return deJefa.reportes().aviso() == "Reporte descartado."; }));
    v.estado().setFiltro(FiltroReportes::todos);
    // The view is asked again instead of reusing d, whose card may have been replaced. tarjeta()
    // is required too, since a missing card would also have no slide and the check would pass for
    // the wrong reason.
    ASSERT_TRUE(esperarQue([&] { return v.tarjeta("r2") && !v.deslizar("r2"); }));
    EXPECT_TRUE(v.deslizar("r1")) << "the other is still new";
}

TEST_F(EntornoEmpresa, ReportesVista_UnMensajeReportadoSeBorraParaTodos)
{
    // The chat's title is what the confirmation must quote later, in place of the chat's path.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g1", Value::map({{"titulo", "Ventas"}, {"miembros", Value::array({s(beto), s(jefa)})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g1/mensajes/m1", Value::map({{"texto", "Algo ofensivo"}, {"autorUid", s(beto)}})));
    // The report carries its own copy of the text, the names and the path, so it still says what
    // happened once the message is gone.
    ASSERT_TRUE(e.escribir("empresas/e1/reportes/r1",
                           Value::map({{"tipo", "mensaje"}, {"motivo", "acoso"}, {"estado", "nuevo"}, {"chatId", "g1"},
                                       {"contenidoId", "m1"}, {"contenidoPath", "empresas/e1/chats/g1/mensajes/m1"},
                                       {"reportadoUid", s(beto)}, {"reportadoNombre", "Beto Gil"}, {"reportanteUid", "otra"},
                                       {"textoContenido", "Algo ofensivo"}, {"ts", Value(db::Timestamp::fromMillis(1'790'000'000'000))}})));
    // Two sessions over separate databases, one for the administrator and one for the author, so
    // each is served according to its own role.
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return deJefa.reportesVivos() && deJefa.reportes().total() == 1; }));
    ReportesModuloEmp v(deJefa);
    v.resize(900, 640);
    v.show();
    EXPECT_EQ(v.subtitulo()->text(), "1 por revisar");
    EXPECT_EQ(v.estadoBarra()->toolTip(), "1 reporte sin revisar");
    ASSERT_EQ(v.contenido(), "lista");
    QWidget *t = v.tarjeta("r1");
    ASSERT_TRUE(t);
    auto *tomar = t->findChild<QToolButton *>("emp.rep.tomarAccion");
    ASSERT_TRUE(tomar && tomar->isEnabled());
    // The action is found by its visible text, so renaming the entry or not offering it stops the
    // test at the assert below.
    QAction *borrar = nullptr;
    for (QAction *a : tomar->menu()->actions())
        if (a->text() == "Borrar el contenido")
            borrar = a;
    ASSERT_TRUE(borrar);
    capturarPng(&v, QStringLiteral("emp_reportes"));
    // Triggering only opens the confirmation and must return with it on screen: a box that blocked
    // would hang here, before the test could press anything.
    borrar->trigger();
    ASSERT_TRUE(v.confirmacion());
    EXPECT_EQ(v.confirmacion()->text(), "¿Borrar mensaje de chat?");
    // What goes, as the people in the chat know it: never where it is stored.
    ASSERT_TRUE(esperarQue([&] { return v.confirmacion()->informativeText().startsWith("Se borrará el mensaje de Beto Gil en «Ventas»."); }))
        << v.confirmacion()->informativeText().toStdString();
    EXPECT_FALSE(v.confirmacion()->informativeText().contains("empresas/")) << v.confirmacion()->informativeText().toStdString();
    capturarPng(v.confirmacion(), QStringLiteral("emp_reportes_confirmar_borrado"));
    // The deletion starts with this button, found by object name so its wording can change freely.
    QTest::mouseClick(v.confirmacion()->findChild<QPushButton *>("emp.rep.confirmar.si"), Qt::LeftButton);
    // The notice is the signal that the whole operation ended. The message and the report are read
    // after it without further waiting.
    ASSERT_TRUE(esperarQue([&] { return deJefa.reportes().aviso() == "Contenido eliminado y reporte cerrado."; }))
        << deJefa.reportes().aviso().toStdString();
    EXPECT_FALSE(e.leer("empresas/e1/chats/g1/mensajes/m1")) << "gone for everybody";
    EXPECT_EQ(campo("empresas/e1/reportes/r1", "estado"), Value("accion_tomada")) << "the report stays as the evidence";
    // The resolved report is no longer pending, so the default tab goes from "lista" to "vacio"
    // although the report still exists.
    ASSERT_TRUE(esperarQue([&] { return v.contenido() == "vacio"; }));
    EXPECT_EQ(v.tituloVacio(), "Sin reportes pendientes");
    EXPECT_TRUE(v.banner()->isVisible());
    EXPECT_EQ(v.subtitulo()->text(), "Sin reportes pendientes");

    // A member's inbox must be locked as soon as it is built; there is no wait here for the role
    // to arrive.
    ReportesModuloEmp deMiembro(deBeto);
    EXPECT_EQ(deMiembro.contenido(), "candado");
}

// The card's person is the directory's photo (the initials without one), and a report through a
// connection carries the theme's link icon, not a glyph the text's font lacks.
TEST_F(EntornoEmpresa, ReportesVista_LaTarjetaMuestraLaFotoYElEnlace)
{
    // The photo goes into the person's directory entry and not into the report, which has no such
    // field. Names under .invalid never resolve, so no picture can really load and only the
    // address handed to the avatar is tested.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto), Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"puestoId", "p1"},
                                                                         {"fotoUrl", "https://fotos.invalid/beto.jpg"}})));
    const auto ts = [](qint64 ms) { return Value(db::Timestamp::fromMillis(ms)); };
    ASSERT_TRUE(e.escribir("empresas/e1/reportes/r1",
                           Value::map({{"tipo", "publicacion"}, {"motivo", "spam"}, {"estado", "nuevo"}, {"contenidoId", "p9"},
                                       {"reportadoUid", s(beto)}, {"reportadoNombre", "Beto Gil"}, {"reportanteUid", "otra"},
                                       {"textoContenido", "Compren ya"}, {"ts", ts(1'790'000'000'000)}})));
    // The contrasting report: it has a conexionId, and its person is not in the directory, so the
    // name and the initials can only come from the report itself.
    ASSERT_TRUE(e.escribir("empresas/e1/reportes/r2",
                           Value::map({{"tipo", "mensaje"}, {"motivo", "acoso"}, {"estado", "nuevo"}, {"chatId", "c1"}, {"contenidoId", "m1"},
                                       {"conexionId", "k1"}, {"reportadoUid", "fuera"}, {"reportadoNombre", "Ana Sur"},
                                       {"reportanteUid", "otra"}, {"ts", ts(1'789'000'000'000)}})));
    ModeloMiEmpresa deJefa(*dbJefa);
    deJefa.iniciar("e1", jefa, "Jefa");
    ASSERT_TRUE(esperarQue([&] { return deJefa.reportesVivos() && deJefa.reportes().total() == 2; }));
    ReportesModuloEmp v(deJefa);
    v.resize(900, 760);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Looks the avatar up afresh on every call, because a card may be rebuilt while waiting and a
    // kept pointer would dangle. It gives null while the card does not exist.
    const auto avatar = [&](const char *id) -> TaAvatarCirculo * {
        QWidget *t = v.tarjeta(id);
        return t ? t->findChild<TaAvatarCirculo *>("emp.rep.avatar") : nullptr;
    };
    // The wait above covers the reports only. The directory arrives on its own, so the photo may
    // reach the card later.
    ASSERT_TRUE(esperarQue([&] { return avatar("r1") && avatar("r1")->datos().fotoUrl; })) << "the directory's photo";
    EXPECT_EQ(*avatar("r1")->datos().fotoUrl, "https://fotos.invalid/beto.jpg");
    EXPECT_EQ(avatar("r1")->datos().iniciales, "BG") << "shown while it loads or when it fails";
    ASSERT_TRUE(avatar("r2"));
    EXPECT_FALSE(avatar("r2")->datos().fotoUrl) << "not in the directory: the initials";
    EXPECT_EQ(avatar("r2")->datos().iniciales, "AS");
    EXPECT_FALSE(v.tarjeta("r1")->findChild<QLabel *>("emp.rep.conexion"));
    auto *aviso = v.tarjeta("r2")->findChild<QLabel *>("emp.rep.conexion");
    ASSERT_TRUE(aviso);
    EXPECT_TRUE(aviso->text().startsWith("Reporte de una conexión de Tandelo Connect")) << aviso->text().toStdString();
    // Icon fonts place their glyphs in the private-use range, which an ordinary text font does not
    // cover. The link must therefore come as a pixmap in a label of its own, checked below.
    for (const QChar c : aviso->text())
        EXPECT_FALSE(c.category() == QChar::Other_PrivateUse) << "an icon code point in plain text draws a box";
    auto *enlace = v.tarjeta("r2")->findChild<QLabel *>("emp.rep.conexion.icono");
    ASSERT_TRUE(enlace);
    EXPECT_FALSE(enlace->pixmap().isNull());
    capturarPng(&v, QStringLiteral("emp_reportes_tarjetas"));
}
