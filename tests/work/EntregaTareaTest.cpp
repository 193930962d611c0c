// The delivery sheet offscreen with an uploader the test paces: a batch of three files counted
// 1, 2, 3 of 3 with "Completar" held while one uploads, a failure that ends the batch (the file
// after it never sent), a cancel that offers only "Descartar", removing an evidence, no company,
// and what "Completar" hands on.
#include "work/editores/HojaEntregaTarea.h"
#include "work/kit/PieHojaTrabajo.h"

#include "SubidaFalsa.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture holding one sheet at a time, plus what its two callbacks reported: completado stays
// empty until "Completar" runs, cancelado stays false until the sheet is cancelled.
struct Entrega : ::testing::Test {
    QTemporaryDir dir;
    // Borrowed pointer: abrir moves ownership into the sheet, so it is to be used only with the
    // sheet opened last.
    SubidaFalsa *subida = nullptr;
    std::optional<std::pair<QString, QList<MedioTarea>>> completado;
    bool cancelado = false;
    std::unique_ptr<HojaEntregaTarea> hoja;

    // libres is how many uploads may finish without further word from the test: 0 holds the first
    // in progress, 1000 lets a whole batch run through. A second call replaces the sheet but does
    // not reset completado or cancelado.
    void abrir(const QString &empresa = QStringLiteral("e1"), int libres = 0)
    {
        auto s = std::make_unique<SubidaFalsa>();
        s->libres = libres;
        subida = s.get();
        Tarea t;
        t.id = QStringLiteral("t1");
        t.titulo = QStringLiteral("Informe mensual");
        hoja = std::make_unique<HojaEntregaTarea>(
            t, empresa, std::move(s), [this](const QString &c, const QList<MedioTarea> &e) { completado = {c, e}; },
            [this] { cancelado = true; });
        // Closing must not delete the sheet: the unique_ptr owns it, and tests go on reading it
        // after clicking its buttons.
        hoja->setAttribute(Qt::WA_DeleteOnClose, false);
        hoja->show();
    }
    // Creates real one-byte files in dir, so the sheet receives local URLs that exist; repeating a
    // name gives the same file.
    QList<QUrl> archivos(QStringList nombres)
    {
        QList<QUrl> r;
        for (const QString &n : nombres) {
            QFile f(dir.filePath(n));
            f.open(QIODevice::WriteOnly);
            f.write("x");
            r.append(QUrl::fromLocalFile(f.fileName()));
        }
        return r;
    }
    // Empty while no upload row is shown, which lets a wait poll it before the label exists.
    QString cuenta() const
    {
        auto *l = hoja->findChild<QLabel *>(QStringLiteral("cuentaSubida"));
        return l ? l->text() : QString();
    }
    // Null when the button is absent; the tests use that to check which actions a state offers.
    QPushButton *boton(const char *nombre) const { return hoja->findChild<QPushButton *>(QString::fromLatin1(nombre)); }
};

} // namespace

TEST_F(Entrega, TresArchivosEnOrdenYCompletar)
{
    abrir();
    EXPECT_EQ(hoja->windowTitle(), QStringLiteral("Completar tarea"));
    EXPECT_TRUE(hoja->pie()->aceptar()->isEnabled());
    // Four URLs go in but the count below says 3: the https one is not a local file and is left
    // out of the total.
    hoja->subir(archivos({QStringLiteral("a.pdf"), QStringLiteral("b.jpg"), QStringLiteral("c.txt")}) + QList<QUrl>{QUrl("https://x/y")});
    ASSERT_TRUE(esperarQue([&] { return cuenta() == QStringLiteral("Subiendo 1 de 3…"); }));
    EXPECT_FALSE(hoja->pie()->aceptar()->isEnabled());
    EXPECT_FALSE(boton("anadirEvidencia")->isEnabled());
    EXPECT_EQ(hoja->findChild<QLabel *>(QStringLiteral("pistaEvidencia"))->text(), QStringLiteral("Espera a que termine la subida en curso"));
    capturarPng(hoja.get(), "entrega_subiendo");
    // Until here the first file hangs, so the checks above see a stable "1 de 3". Each 1 lets one
    // more file finish and the next begin.
    subida->libres = 1;
    ASSERT_TRUE(esperarQue([&] { return cuenta() == QStringLiteral("Subiendo 2 de 3…"); }));
    EXPECT_EQ(hoja->subidos().size(), 1);
    subida->libres = 1;
    ASSERT_TRUE(esperarQue([&] { return cuenta() == QStringLiteral("Subiendo 3 de 3…"); }));
    subida->libres = 1;
    ASSERT_TRUE(esperarQue([&] { return hoja->subidos().size() == 3 && hoja->pie()->aceptar()->isEnabled(); }));
    EXPECT_EQ(hoja->totalCola(), 0);
    EXPECT_EQ(hoja->enCola(), 0);
    // The evidence rows get a wait of their own, since they may be built after the list of uploads
    // has changed.
    ASSERT_TRUE(esperarQue([&] { return hoja->findChildren<QWidget *>(QStringLiteral("evidencia")).size() == 3; }));
    EXPECT_EQ(hoja->subidos()[0].nombre, QStringLiteral("a.pdf"));
    EXPECT_EQ(hoja->subidos()[2].nombre, QStringLiteral("c.txt"));
    capturarPng(hoja.get(), "entrega_evidencia");
    // Removing one: the file stays in storage, the list loses it.
    hoja->quitar(hoja->subidos()[1].url);
    EXPECT_EQ(hoja->subidos().size(), 2);
    hoja->findChild<QPlainTextEdit *>(QStringLiteral("comentarioEntrega"))->setPlainText(QStringLiteral("  Listo \n"));
    hoja->pie()->aceptar()->click();
    ASSERT_TRUE(completado);
    EXPECT_EQ(completado->first, QStringLiteral("  Listo \n"));   // as typed: the store trims
    // Three uploaded less the one removed: what is handed on is the current list, not everything
    // that was sent.
    EXPECT_EQ(completado->second.size(), 2);
}

TEST_F(Entrega, UnFalloTerminaLaTanda)
{
    abrir(QStringLiteral("e1"), 1000);
    hoja->subir(archivos({QStringLiteral("a.pdf"), QStringLiteral("falla.pdf"), QStringLiteral("c.pdf")}));
    ASSERT_TRUE(esperarQue([&] { return hoja->findChild<QWidget *>(QStringLiteral("filaFallo")) != nullptr; }));
    // Of the three files, a.pdf went up and stays, falla.pdf failed, and c.pdf was dropped with
    // the rest of the queue: 1 kept, 2 started, 0 queued.
    EXPECT_EQ(hoja->subidos().size(), 1);
    EXPECT_EQ(subida->subidas, 2);   // the third was never sent
    EXPECT_EQ(hoja->totalCola(), 0);
    EXPECT_EQ(hoja->findChild<QLabel *>(QStringLiteral("mensajeFallo"))->text(), QStringLiteral("No se pudo subir el archivo. Reintenta."));
    // A failed upload can be retried, unlike a cancelled one, which the next test checks.
    EXPECT_TRUE(boton("reintentarEvidencia"));
    EXPECT_TRUE(hoja->pie()->aceptar()->isEnabled());
    capturarPng(hoja.get(), "entrega_fallo");
    // Completing while the failure shows: the failed file is not part of the evidence.
    hoja->pie()->aceptar()->click();
    ASSERT_TRUE(completado);
    EXPECT_EQ(completado->second.size(), 1);
    boton("descartarEvidencia")->click();
    ASSERT_TRUE(esperarQue([&] { return hoja->findChild<QWidget *>(QStringLiteral("filaFallo")) == nullptr; }));
}

TEST_F(Entrega, CancelarLaSubidaYSinEmpresa)
{
    abrir();
    hoja->subir(archivos({QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));
    // With libres at 0 the first upload cannot finish by itself, so the cancel button is sure to
    // find it in progress.
    ASSERT_TRUE(esperarQue([&] { return boton("cancelarSubida") != nullptr; }));
    EXPECT_EQ(cuenta(), QStringLiteral("Subiendo 1 de 2…"));
    boton("cancelarSubida")->click();
    ASSERT_TRUE(esperarQue([&] { return hoja->findChild<QWidget *>(QStringLiteral("filaFallo")) != nullptr; }));
    EXPECT_EQ(hoja->findChild<QLabel *>(QStringLiteral("mensajeFallo"))->text(), QStringLiteral("Envío cancelado."));
    EXPECT_FALSE(boton("reintentarEvidencia"));
    EXPECT_TRUE(boton("descartarEvidencia"));
    EXPECT_TRUE(hoja->subidos().isEmpty());
    // Cancelling ends the batch as a failure does: only a.pdf was started, b.pdf never was.
    EXPECT_EQ(subida->subidas, 1);
    // Cancel of the sheet itself: only the callback.
    hoja->pie()->cancelar()->click();
    EXPECT_TRUE(cancelado);
    EXPECT_FALSE(completado);

    // The picker: the file chosen goes to the uploader.
    abrir(QStringLiteral("e1"), 1000);
    // The file is created before the dialog opens, so there is something on disk to select.
    const QUrl elegido = archivos({QStringLiteral("elegido.pdf")}).first();
    boton("anadirEvidencia")->click();
    QFileDialog *dlg = nullptr;
    // The assignment inside the condition is deliberate: the wait ends with dlg pointing at the
    // dialog it found.
    ASSERT_TRUE(esperarQue([&] { return (dlg = hoja->findChild<QFileDialog *>()) != nullptr; }));
    dlg->selectFile(elegido.toLocalFile());
    // QFileDialog makes accept protected, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(dlg, "accept");
    ASSERT_TRUE(esperarQue([&] { return hoja->subidos().size() == 1; }));
    EXPECT_EQ(hoja->subidos().first().nombre, QStringLiteral("elegido.pdf"));

    abrir(QString());
    EXPECT_FALSE(boton("anadirEvidencia")->isEnabled());
    EXPECT_EQ(boton("anadirEvidencia")->toolTip(), QStringLiteral("Sin espacio de trabajo activo"));
    // Called directly, past the disabled button, to check that the sheet itself refuses to upload
    // without a company.
    hoja->subir(archivos({QStringLiteral("z.pdf")}));
    EXPECT_EQ(subida->subidas, 0);
    hoja->pie()->aceptar()->click();
    // Nothing was completed earlier in this test, so a value here can only come from this click; a
    // task can be completed with no comment and no evidence.
    ASSERT_TRUE(completado);
    EXPECT_TRUE(completado->first.isEmpty());
    EXPECT_TRUE(completado->second.isEmpty());
}
