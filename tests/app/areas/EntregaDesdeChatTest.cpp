// A task closed from its chat card is delivered in the work area's delivery sheet, shown inside
// the chat's close sheet, against a real embedded service: comment and an evidence file written
// with the completion, Escape cancelling without writing, captures in both appearances.
#include "app/areas/TaEntregaDesdeChat.h"
#include "chat/hojas/HojasCierre.h"
#include "chat/hojas/RegistrosChat.h"
#include "work/editores/HojaEntregaTarea.h"
#include "work/kit/CamposTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"

#include "work/SubidaFalsa.h"   // the work tests' fake uploader
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

// Runs the chat's close sheet for a task that asks for a delivery and checks what reaches the
// service. The fixture signs a user in, writes that user's document and installs a delivery
// factory with a fake uploader. Each test then writes a task, opens the sheet on it and waits for
// the `listo` phase before touching the delivery sheet inside. Results are read back from the
// stored task, not from the widgets.
std::string s(const QString &t) { return t.toStdString(); }

struct EntregaDesdeChat : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::unique_ptr<RegistrosChat> registros;
    // Declared after the service and `registros`, so it is destroyed before them, along with any
    // sheet still parented to it that refers to both.
    QWidget ventana;
    QTemporaryDir dir;
    // Not owned: points at the last uploader the factory made, and stays null until one is asked
    // for.
    SubidaFalsa *subida = nullptr;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
        registros = std::make_unique<RegistrosChat>(*e.db);
        taEntregaDesdeChat([this] {
            auto f = std::make_unique<SubidaFalsa>();
            f->libres = 1;
            subida = f.get();
            return f;
        });
    }
    // The callback given in SetUp captures this fixture, while the factory is static; emptying it
    // keeps a later test from calling into a destroyed fixture.
    void TearDown() override { HojaCierreRegistro::fabricaEntrega() = {}; }
    bool tarea(const char *id)
    {
        const std::string yo = s(ana);
        return e.escribir(std::string("empresas/e1/tareas/") + id,
                          Value::map({{"titulo", Value(std::string("Informe ") + id)},
                                      {"estado", Value("Pendiente")},
                                      {"hecha", Value(false)},
                                      {"pideEntrega", Value(true)},
                                      {"asignadoUid", Value(yo)},
                                      {"creadorUid", Value(yo)},
                                      {"creado", Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}}));
    }
    // The message is built in memory and finds the task by `registroId`: "t1" gives message "m-t1"
    // and the title "Informe t1", the same one `tarea` stores.
    HojaCierreRegistro *abrir(const char *id)
    {
        Mensaje m;
        m.id = QStringLiteral("m-") + id;
        m.registroTipo = QStringLiteral("tarea");
        m.registroId = id;
        m.titulo = QStringLiteral("Informe ") + id;
        m.miUid = ana;
        EntradaCierre in;
        in.mensaje = m;
        in.empresaId = "e1";
        in.chatId = "c1";
        in.miUid = ana;
        in.miNombre = "Ana";
        auto *h = new HojaCierreRegistro(*e.db, *registros, in, &ventana);
        h->open();
        return h;
    }
    // A missing document and a missing field both read as "<ausente>", so a wait on a field not
    // yet written sees a plain mismatch and keeps polling.
    Value campo(const std::string &ruta, const char *k)
    {
        const auto d = e.leer(ruta);
        return d && d->get(k) ? *d->get(k) : Value("<ausente>");
    }
};

} // namespace

TEST_F(EntregaDesdeChat, ComentarioYEvidenciaEnLaHojaDeTrabajo)
{
    ASSERT_TRUE(tarea("t1"));
    // Becomes null if the sheet is deleted on closing, which the last check counts as closed.
    QPointer<HojaCierreRegistro> h = abrir("t1");
    ASSERT_TRUE(esperarQue([&] { return h->fase() == FaseCierre::listo; }));
    // The work area's sheet, in place of the frame and its button.
    auto *entrega = qobject_cast<HojaEntregaTarea *>(h->entrega());
    ASSERT_TRUE(entrega);
    EXPECT_TRUE(entrega->isVisible());
    EXPECT_FALSE(h->botonMarco()->isVisible());
    EXPECT_FALSE(h->findChild<QWidget *>(QStringLiteral("titulo"))->isVisible());
    // A comment and one evidence file.
    auto *comentario = entrega->findChild<QPlainTextEdit *>(QStringLiteral("comentarioEntrega"));
    ASSERT_TRUE(comentario);
    comentario->setPlainText(QStringLiteral("Adjunto el informe"));
    QFile f(dir.filePath(QStringLiteral("acta.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Closing flushes the byte to disk before the path is handed over.
    f.close();
    entrega->subir({QUrl::fromLocalFile(f.fileName())});
    // The size is tested first, so `subida` is read only once an upload is listed.
    ASSERT_TRUE(esperarQue([&] { return entrega->subidos().size() == 1 && !subida->subiendo(); }));
    girar(50);
    capturarPng(h, "cierre_chat_entrega_claro");
    QPushButton *completar = entrega->pie()->aceptar();
    ASSERT_TRUE(completar->isEnabled());
    QTest::mouseClick(completar, Qt::LeftButton);
    // Written with the completion; the sheet closes.
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/tareas/t1", "hecha") == Value(true); }));
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/tareas/t1", "adjuntos").isArray(); }));
    // Read once, without a wait: the comment has to be there by the time the attachments are.
    const Value comentarios = campo("empresas/e1/tareas/t1", "comentarios");
    ASSERT_TRUE(comentarios.isArray());
    ASSERT_EQ(comentarios.arrayValue().size(), 1u);
    EXPECT_EQ(*comentarios.arrayValue().front().get("texto"), Value("Adjunto el informe"));
    const Value adjuntos = campo("empresas/e1/tareas/t1", "adjuntos");
    ASSERT_EQ(adjuntos.arrayValue().size(), 1u);
    EXPECT_EQ(*adjuntos.arrayValue().front().get("url"), Value("https://x/acta.pdf"));
    EXPECT_TRUE(esperarQue([&] { return !h || !h->isVisible(); }));
}

TEST_F(EntregaDesdeChat, EscapeCancelaSinEscribirYCapturaOscura)
{
    ASSERT_TRUE(tarea("t2"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QPointer<HojaCierreRegistro> h = abrir("t2");
    ASSERT_TRUE(esperarQue([&] { return h->fase() == FaseCierre::listo && h->entrega(); }));
    capturarPng(h, "cierre_chat_entrega_oscuro");
    // The appearance is shared by the whole process, so it goes back before the remaining asserts
    // can end the test.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    auto *comentario = h->entrega()->findChild<QPlainTextEdit *>(QStringLiteral("comentarioEntrega"));
    ASSERT_TRUE(comentario);
    QApplication::setActiveWindow(h);
    comentario->setFocus();
    QTest::keyClick(comentario, Qt::Key_Escape);
    ASSERT_TRUE(esperarQue([&] { return !h || !h->isVisible(); }));
    // A write that must not happen cannot be waited for, so a late one gets 100 ms to land before
    // the field is read.
    girar(100);
    EXPECT_EQ(campo("empresas/e1/tareas/t2", "hecha"), Value(false));
}
