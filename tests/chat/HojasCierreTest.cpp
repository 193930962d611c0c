// Closing a task, a commitment or a request from its card, against a real embedded service.
#include "chat/hojas/HojasCierre.h"
#include "chat/hojas/RegistrosChat.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

// Bridges Qt text to the std::string that the record paths and Value contents are built from here;
// toStdString encodes as UTF-8.
std::string s(const QString &t) { return t.toStdString(); }

// Each test gets its own signed-in user, records object and parent window. A test writes records,
// opens a sheet on a card pointing at one, waits for a phase, then checks the sheet's texts or
// reads the record back. Member order matters: members are destroyed in reverse, so the window and
// the sheets parented to it go first, while the records object and database they were given
// references to still exist.
struct EntornoCierre : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::unique_ptr<RegistrosChat> registros;
    QWidget ventana;

    // Sign-in comes first because the user's path contains the uid it returns. A fatal assertion
    // here makes GoogleTest skip the test body, so tests can rely on a valid uid and a non-null
    // records object.
    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
        registros = std::make_unique<RegistrosChat>(*e.db);
    }
    // A card message whose record is at `ruta` (found through `registroId`).
    Mensaje tarjeta(const char *tipo, const char *id) const
    {
        Mensaje m;
        m.id = QStringLiteral("m-") + id;
        m.registroTipo = tipo;
        m.registroId = id;
        // This title deliberately differs from the stored one: a card for t1 says "Registro t1"
        // while its record says "Tarea t1", so a check can tell which of the two a sheet displays.
        m.titulo = QStringLiteral("Registro ") + id;
        m.miUid = ana;
        return m;
    }
    // Opens a sheet without blocking, so the caller gets it back before any phase change has been
    // waited for. The window owns the sheet; callers must not delete it. The permission written
    // for an admin stays in the service for the rest of the test, so a later call with admin false
    // changes only the flag handed to the sheet.
    HojaCierreRegistro *abrir(const Mensaje &m, bool admin = false, int espera = 4000)
    {
        EntradaCierre in;
        in.mensaje = m;
        in.empresaId = "e1";
        in.chatId = "c1";
        in.miUid = ana;
        in.miNombre = "Ana";
        in.esAdminSolicitudes = admin;
        in.esperaMs = espera;
        // The right the sheet is told about is the one the service checks too.
        if (admin) {
            // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function
            // returning void.
            EXPECT_TRUE(e.escribir("empresas/e1/config/permisos",
                                   Value::map({{"personas", Value::map({{s(ana), Value::map({{"aprobarSolicitudes", true}})}})}})));
        }
        auto *h = new HojaCierreRegistro(*e.db, *registros, in, &ventana);
        h->open();
        return h;
    }
    static bool esperarFase(HojaCierreRegistro *h, FaseCierre f) { return esperarQue([&] { return h->fase() == f; }); }
    // Reads the service afresh at each call, so it can be used inside a polling condition. A
    // missing document or field gives the marker text, which turns absence into an ordinary
    // mismatch instead of a null dereference.
    Value campo(const std::string &ruta, const char *k)
    {
        const auto d = e.leer(ruta);
        return d && d->get(k) ? *d->get(k) : Value("<ausente>");
    }
};

} // namespace

TEST_F(EntornoCierre, CompromisoSegunSuEstadoYQuienLoTiene)
{
    const std::string yo = s(ana);
    ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1", Value::map({{"responsables", Value::array({yo})}, {"estado", "Cumplido"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a2", Value::map({{"responsables", Value::array({})}, {"creadorUid", "otra"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a3", Value::map({{"responsableUid", yo}, {"estado", "Cancelado"}})));
    // Two of these cases end in the same phase, so title and symbol are what tell "already
    // fulfilled" from "not yours". a9 is never written, which gives the not-found case. a3 names
    // its holder in the single responsableUid field instead of the list, and its cancelled state
    // still leads to the form.
    const struct {
        const char *id;
        FaseCierre fase;
        const char *titulo;
        const char *simbolo;
    } casos[] = {
        {"a1", FaseCierre::aviso, "Ya está cumplido", "checkmark.seal"},
        {"a2", FaseCierre::aviso, "No puedes darlo por cumplido", "person.crop.circle.badge.xmark"},
        {"a9", FaseCierre::noEncontrada, "No se pudo abrir el compromiso", "questionmark.folder"},
        {"a3", FaseCierre::listo, "", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.id);
        HojaCierreRegistro *h = abrir(tarjeta("compromiso", c.id));
        EXPECT_EQ(h->windowTitle(), QStringLiteral("Marcar como cumplido"));
        ASSERT_TRUE(esperarFase(h, c.fase));
        EXPECT_EQ(h->tituloAviso(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(h->simboloAviso(), QString::fromUtf8(c.simbolo));
        if (c.fase != FaseCierre::listo) {
            EXPECT_EQ(h->botonMarco()->text(), QStringLiteral("Cerrar"));
            EXPECT_TRUE(h->botonMarco()->isDefault());
            QTest::keyClick(h, Qt::Key_Escape);
            // Checked with no wait in between, so Escape has to hide the sheet synchronously. The
            // same holds after the click on the form below.
            EXPECT_FALSE(h->isVisible());
            continue;
        }
        // The fulfil form writes the record and closes at once.
        EXPECT_FALSE(h->botonMarco()->isVisible());
        // The surrounding spaces are there to be trimmed: "  Hecho el lunes " must be stored as
        // "Hecho el lunes".
        h->campoNota()->setPlainText(QStringLiteral("  Hecho el lunes "));
        h->campoEvidencia()->setText(QStringLiteral("https://ejemplo.com/acta"));
        QTest::mouseClick(h->botonCerrarRegistro(), Qt::LeftButton);
        EXPECT_FALSE(h->isVisible());
        // The sheet hides before the write is known to have arrived, so the state is polled. The
        // three fields after it are read just once, which relies on their arriving together with
        // the state.
        ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/acuerdos/a3", "estado") == Value("Cumplido"); }));
        EXPECT_EQ(campo("empresas/e1/acuerdos/a3", "cumplidoNota"), Value("Hecho el lunes"));
        EXPECT_EQ(campo("empresas/e1/acuerdos/a3", "cumplidoEvidencia"), Value("https://ejemplo.com/acta"));
        EXPECT_EQ(campo("empresas/e1/acuerdos/a3", "cumplidoPorUid"), Value(yo));
    }
}

TEST_F(EntornoCierre, SolicitudQuienLaPidioYQuienLaResuelve)
{
    const std::string yo = s(ana);
    ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s1",
                           Value::map({{"estado", "Nueva"}, {"solicitanteUid", yo}, {"destinatarioUid", "jefa"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s2",
                           Value::map({{"estado", "Pendiente"}, {"solicitanteUid", "otro"}, {"destinatarioUid", "jefa"}})));
    // Ana is neither requester nor recipient here, and the sheet is opened with the permission, so
    // the notice has to come from the rejected state.
    ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s3", Value::map({{"estado", "Rechazada"}, {"solicitanteUid", "otro"}})));
    // Even with the approval permission, the requester is told it is not hers to close.
    HojaCierreRegistro *propia = abrir(tarjeta("solicitud", "s1"), true);
    ASSERT_TRUE(esperarFase(propia, FaseCierre::aviso));
    EXPECT_EQ(propia->tituloAviso(), QStringLiteral("La pediste tú"));
    HojaCierreRegistro *rechazada = abrir(tarjeta("solicitud", "s3"), true);
    ASSERT_TRUE(esperarFase(rechazada, FaseCierre::aviso));
    EXPECT_EQ(rechazada->simboloAviso(), QStringLiteral("slash.circle"));
    // The earlier admin calls already stored the permission in the service, so this refusal
    // depends on the false flag given to the sheet. It must also leave s2 pending, since the same
    // record is resolved below.
    HojaCierreRegistro *sinPermiso = abrir(tarjeta("solicitud", "s2"), false);
    ASSERT_TRUE(esperarFase(sinPermiso, FaseCierre::aviso));
    EXPECT_EQ(sinPermiso->tituloAviso(), QStringLiteral("No puedes marcarla como realizada"));
    // With the permission, not among the recipients: resolves it, approved with an empty reason.
    HojaCierreRegistro *h = abrir(tarjeta("solicitud", "s2"), true);
    ASSERT_TRUE(esperarFase(h, FaseCierre::listo));
    QTest::mouseClick(h->botonCerrarRegistro(), Qt::LeftButton);
    // Nothing was chosen or typed before the click, so this also pins down the form's initial
    // choice.
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/solicitudes/s2", "estado") == Value("Aprobada"); }));
    EXPECT_EQ(campo("empresas/e1/solicitudes/s2", "motivo"), Value(""));
    EXPECT_EQ(campo("empresas/e1/solicitudes/s2", "resueltaPorUid"), Value(yo));
}

TEST_F(EntornoCierre, TareaSeCompletaSeEntregaOSeExplica)
{
    const std::string yo = s(ana);
    // Writes a pending task assigned to and created by Ana, with the given fields replacing the
    // defaults. Going through a map keeps keys unique: for t2, "estado" ends as "Completada" and
    // "hecha" as true, with no second entry for either. The write's result is returned for the
    // caller to assert on.
    const auto tarea = [&](const char *id, std::vector<std::pair<std::string, Value>> extra) {
        std::map<std::string, Value> m{{"titulo", Value(std::string("Tarea ") + id)},
                                       {"estado", Value("Pendiente")},
                                       {"hecha", Value(false)},
                                       {"asignadoUid", Value(yo)},
                                       {"creadorUid", Value(yo)},
                                       {"creado", Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}};
        for (auto &[k, v] : extra)
            m[k] = v;
        return e.escribir(std::string("empresas/e1/tareas/") + id, Value(db::MapEntries(m.begin(), m.end())));
    };
    ASSERT_TRUE(tarea("t1", {{"pideEntrega", Value(false)}}));
    ASSERT_TRUE(tarea("t2", {{"estado", Value("Completada")}, {"hecha", Value(true)}}));
    // Both uids have to change, because the defaults make Ana assignee and creator alike.
    ASSERT_TRUE(tarea("t3", {{"asignadoUid", Value("otra")}, {"creadorUid", Value("otra")}}));
    ASSERT_TRUE(tarea("t4", {{"pideEntrega", Value(true)}}));

    HojaCierreRegistro *hecha = abrir(tarjeta("tarea", "t2"));
    ASSERT_TRUE(esperarFase(hecha, FaseCierre::aviso));
    EXPECT_EQ(hecha->tituloAviso(), QStringLiteral("Ya está completada"));
    EXPECT_EQ(hecha->simboloAviso(), QStringLiteral("checkmark.circle"));
    HojaCierreRegistro *ajena = abrir(tarjeta("tarea", "t3"));
    ASSERT_TRUE(esperarFase(ajena, FaseCierre::aviso));
    EXPECT_EQ(ajena->tituloAviso(), QStringLiteral("No puedes completarla"));
    HojaCierreRegistro *borrada = abrir(tarjeta("tarea", "t9"));
    ASSERT_TRUE(esperarFase(borrada, FaseCierre::noEncontrada));
    EXPECT_EQ(borrada->tituloAviso(), QStringLiteral("No se pudo abrir la tarea"));

    // Open and mine, but not among the tasks the work area loads: not found once the wait ends.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t5", Value::map({{"titulo", "Suelta"}, {"asignadoUid", yo}})));
    // The 300 ms wait replaces the default 4000 so that running out of time, the outcome wanted
    // here, comes quickly.
    HojaCierreRegistro *suelta = abrir(tarjeta("tarea", "t5"), false, 300);
    ASSERT_TRUE(esperarFase(suelta, FaseCierre::noEncontrada));

    // No delivery asked: completed at once.
    HojaCierreRegistro *directa = abrir(tarjeta("tarea", "t1"));
    // Valid only straight after opening, before events are processed. Any wait placed between the
    // two lines could let the sheet move past its searching phase.
    EXPECT_EQ(directa->fase(), FaseCierre::buscando);
    EXPECT_EQ(directa->botonMarco()->text(), QStringLiteral("Cancelar"));
    ASSERT_TRUE(esperarFase(directa, FaseCierre::hecha));
    EXPECT_EQ(directa->detalleAviso(), QStringLiteral("Tarea t1"));
    EXPECT_EQ(directa->botonMarco()->text(), QStringLiteral("Listo"));
    // Polled separately from the phase, so the test doesn't assume that the sheet showing "done"
    // means the record can already be read back as done.
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/tareas/t1", "hecha") == Value(true); }));

    // A delivery asked: the form, then completed with the comment.
    HojaCierreRegistro *entrega = abrir(tarjeta("tarea", "t4"));
    ASSERT_TRUE(esperarFase(entrega, FaseCierre::listo));
    // Tasks reuse the commitment form's note field, but the evidence field must stay hidden.
    EXPECT_FALSE(entrega->campoEvidencia()->isVisible());
    entrega->campoNota()->setPlainText(QStringLiteral("Adjunto el informe"));
    QTest::mouseClick(entrega->botonCerrarRegistro(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/tareas/t4", "hecha") == Value(true); }));
    const Value comentarios = campo("empresas/e1/tareas/t4", "comentarios");
    // The type and size checks are fatal because the next line takes the first element, which
    // needs a non-empty array.
    ASSERT_TRUE(comentarios.isArray());
    ASSERT_EQ(comentarios.arrayValue().size(), 1u);
    EXPECT_EQ(*comentarios.arrayValue().front().get("texto"), Value("Adjunto el informe"));
}

TEST_F(EntornoCierre, Capturas)
{
    // With Ana responsible and no state stored, a1 opens the form; a2 is already fulfilled and
    // gives the notice.
    ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1", Value::map({{"responsables", Value::array({s(ana)})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a2", Value::map({{"estado", "Cumplido"}})));
    for (bool oscuro : {false, true}) {
        // Set before the sheets are built, so both are created under the mode being captured. The
        // two passes give four images, from cierre_formulario_claro to cierre_aviso_oscuro, and
        // only their being non-empty is checked, not their pixels.
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        const QString sufijo = oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro");
        HojaCierreRegistro *form = abrir(tarjeta("compromiso", "a1"));
        ASSERT_TRUE(esperarFase(form, FaseCierre::listo));
        EXPECT_FALSE(capturarPng(form, QStringLiteral("cierre_formulario_") + sufijo).isEmpty());
        HojaCierreRegistro *aviso = abrir(tarjeta("compromiso", "a2"));
        ASSERT_TRUE(esperarFase(aviso, FaseCierre::aviso));
        EXPECT_FALSE(capturarPng(aviso, QStringLiteral("cierre_aviso_") + sufijo).isEmpty());
        form->close();
        aviso->close();
    }
    // The appearance object is shared across the process, so without this the dark mode of the
    // last pass would carry over into tests run afterwards.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}
