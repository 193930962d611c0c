// The share menu with a stored file of the app: nothing fetched until an entry is chosen, the
// sheet with its progress, "Cancelar" and failures, the copy in this user's private cache, where it
// is saved, what is handed to another program (never a program or a launcher) and what is copied.
#include "kit/TaMenuCompartir.h"
#include "media/visor/TaAbrirFuera.h"
#include "media/visor/TaCacheVisor.h"
#include "media/visor/TaCargaVisor.h"
#include "model/TaMiniatura.h"
#include "support/AlmacenDePrueba.h"
#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Uses lstat, so a symbolic link at the path would be reported as itself, not as its target. The
// struct starts zeroed, so a missing path gives 0 and fails the comparison with 0600 or 0700.
int modo(const QString &ruta)
{
    struct stat st {};
    ::lstat(QFile::encodeName(ruta).constData(), &st);
    // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type:
    // a regular file's 0100600 becomes 0600.
    return int(st.st_mode & 07777);
}

// Receives what would go to the desktop.
struct AbridorDePrueba {
    // Member initialisers run before the constructor's body, so this holds the earlier opener and
    // not the lambda installed below. The destructor needs it, since the opener is shared by the
    // whole process.
    std::function<bool(const QUrl &)> antes = TaMenuCompartir::abridor();
    QList<QUrl> abiertas;
    AbridorDePrueba()
    {
        // The lambda keeps a pointer to this object, which must therefore stay where it is until
        // the destructor puts the old opener back. Returning true tells the menu that the desktop
        // took the file.
        TaMenuCompartir::abridor() = [this](const QUrl &u) {
            abiertas << u;
            return true;
        };
    }
    ~AbridorDePrueba() { TaMenuCompartir::abridor() = antes; }
};

// Fills only the address and the subject; the other fields keep their defaults. With no name
// given, the copy on disk is named after the stored object, as the copying test checks.
TaCompartible remoto(const QString &url, const QString &nombre = {})
{
    TaCompartible c;
    c.remota = url;
    c.asunto = nombre;
    return c;
}

// Looks an entry up by its object name, which does not depend on the label shown. It returns null
// when the menu lacks the entry, and the tests below call trigger() on the result directly, so
// they ask only for entries that must exist.
QAction *accion(QMenu &m, const QString &id)
{
    for (QAction *a : m.actions())
        if (a->objectName() == QStringLiteral("compartir:") + id)
            return a;
    return nullptr;
}

QStringList ids(const QMenu &m)
{
    // Drops the first 10 characters, the length of "compartir:", so "compartir:guardar" gives
    // "guardar". The order of the menu is kept, which makes the comparisons check it too.
    QStringList r;
    for (const QAction *a : m.actions())
        r << a->objectName().mid(10);
    return r;
}

QMessageBox *avisoSobre(QWidget *dueno)
{
    // The search goes through all descendants of the owner and skips hidden boxes, so a notice
    // that was closed but not yet deleted does not count.
    for (QMessageBox *b : dueno->findChildren<QMessageBox *>())
        if (b->isVisible())
            return b;
    return nullptr;
}

} // namespace

TEST(MenuCompartirRemoto, SoloArchivosDelAlmacenYNadaSeBajaAlConstruir)
{
    AlmacenDePrueba a;
    QWidget dueno;
    // The last case has the store's own prefix, but what follows it, "a/b.pdf", contains a slash,
    // so matching the prefix is not enough to be offered. An empty list means that the menu has no
    // entries at all.
    const struct {
        const char *caso;
        QString url;
        QStringList entradas;
    } casos[] = {
        {"del almacén", a.url(QStringLiteral("informe.pdf")), {"guardar", "abrir", "copiar"}},
        {"otro servidor", QStringLiteral("https://ejemplo.com/almacen/o/informe.pdf"), {}},
        {"archivo local", QStringLiteral("file:///etc/passwd"), {}},
        {"nombre con barra", a.prefijo() + QStringLiteral("a/b.pdf"), {}},
    };
    for (const auto &c : casos) {
        TaCompartible t = remoto(c.url);
        t.correo = true;   // a mail cannot carry a stored file: never offered
        TaMenuCompartir m([t] { return t; }, &dueno);
        // Emitted by hand to run what the menu does on opening, without a popup that would have to
        // be closed.
        emit m.aboutToShow();
        EXPECT_EQ(ids(m), c.entradas) << c.caso;
        // The static check has to agree with the menu built: true exactly when there is some entry
        // to offer.
        EXPECT_EQ(TaMenuCompartir::compartible(t), !c.entradas.isEmpty()) << c.caso;
    }
    // Gives work queued by the menus a turn before the list of requests is read, so that an empty
    // list says more than that nothing had run yet.
    QApplication::processEvents();
    EXPECT_TRUE(a.pedidos.isEmpty()) << a.pedidos.join(u',').toStdString();
    EXPECT_TRUE(a.enCache().isEmpty());
}

TEST(MenuCompartirRemoto, AbrirBajaALaCachePrivadaYLaSegundaVezNoBaja)
{
    AlmacenDePrueba a;
    AbridorDePrueba abridor;
    QWidget dueno;
    dueno.show();
    const TaCompartible c = remoto(a.url(QStringLiteral("informe.pdf")), QStringLiteral("Informe: marzo.pdf"));
    TaMenuCompartir m([c] { return c; }, &dueno);
    accion(m, QStringLiteral("abrir"))->trigger();
    ASSERT_TRUE(m.descarga());   // not on disk yet: the sheet says what happens
    EXPECT_TRUE(m.descarga()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return abridor.abiertas.size() == 1; }, 10000));
    EXPECT_FALSE(m.descarga());   // closed once the file was there
    const QString ruta = abridor.abiertas[0].toLocalFile();
    // The slash is added so that a sibling folder whose name merely begins like the cache root
    // would not match.
    EXPECT_TRUE(ruta.startsWith(TaCacheVisor::raiz() + u'/')) << ruta.toStdString();
    // The colon of "Informe: marzo.pdf" becomes a hyphen in the file name; the space and the
    // extension stay.
    EXPECT_EQ(QFileInfo(ruta).fileName(), QStringLiteral("Informe- marzo.pdf"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), a.objetos.value(QStringLiteral("informe.pdf")));
    EXPECT_EQ(modo(ruta), 0600);
    EXPECT_EQ(modo(TaCacheVisor::raiz()), 0700);
    // Chosen again: the copy on disk at once, no sheet, no request.
    accion(m, QStringLiteral("abrir"))->trigger();
    EXPECT_FALSE(m.descarga());
    ASSERT_TRUE(QTest::qWaitFor([&] { return abridor.abiertas.size() == 2; }, 10000));
    EXPECT_EQ(abridor.abiertas[1], abridor.abiertas[0]);
    // Read after both openings: a single entry shows that the second one was served from disk.
    EXPECT_EQ(a.pedidos, QStringList{QStringLiteral("informe.pdf")});
}

TEST(MenuCompartirRemoto, UnLanzadorNuncaSeEntregaAOtroPrograma)
{
    AlmacenDePrueba a;
    AbridorDePrueba abridor;
    QWidget dueno;
    dueno.show();
    // Both the stored name and the shown one end in .txt, so neither gives the launcher away.
    const TaCompartible c = remoto(a.url(QStringLiteral("lanzador.txt")), QStringLiteral("leeme.txt"));
    TaMenuCompartir m([c] { return c; }, &dueno);
    accion(m, QStringLiteral("abrir"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return avisoSobre(&dueno) != nullptr; }, 10000));
    EXPECT_EQ(avisoSobre(&dueno)->text(), QString::fromUtf8(TaAbrirFuera::kTituloRechazo));
    // The notice could appear before a mistaken handover; this short wait gives such a call time
    // to reach the opener.
    QTest::qWait(50);
    EXPECT_TRUE(abridor.abiertas.isEmpty());
}

TEST(MenuCompartirRemoto, ProgresoYCancelarNoDejaNada)
{
    AlmacenDePrueba a;
    AbridorDePrueba abridor;
    QWidget dueno;
    dueno.resize(700, 500);
    dueno.show();
    const TaCompartible c = remoto(a.url(QStringLiteral("lento.bin")), QStringLiteral("Planos.zip"));
    TaMenuCompartir m([c] { return c; }, &dueno);
    accion(m, QStringLiteral("abrir"))->trigger();
    ASSERT_TRUE(m.descarga());
    // A guarded pointer, because the sheet is destroyed while the test still refers to it; it
    // turns null at that moment, which is what the wait after the click looks for.
    QPointer<TaDescargaCompartida> hoja = m.descarga();
    // Waits for the first half of the object, 2000000 of 4000000 bytes, and for the total to be
    // known; the text and the bar checked next depend on both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hoja->carga()->recibidos() >= 2000000 && hoja->carga()->total() == 4000000; }, 10000))
        << hoja->carga()->recibidos() << " " << hoja->carga()->total();
    QApplication::processEvents();
    // Megabytes here are 1048576 bytes: 2000000 / 1048576 is 1.907, shown as 1.9, and 4000000
    // gives 3.81, shown as 3.8.
    EXPECT_EQ(hoja->estado()->text(), QStringLiteral("Descargando… 1.9 MB de 3.8 MB"));
    EXPECT_EQ(hoja->barra()->maximum(), 1000);
    // The bar runs in thousandths and not in bytes: 2000000 of 4000000 is 500 of 1000.
    EXPECT_EQ(hoja->barra()->value(), 500);
    EXPECT_EQ(hoja->findChild<QLabel *>(QStringLiteral("nombre"))->text(), QStringLiteral("Planos.zip"));
    EXPECT_EQ(hoja->botonCancelar()->text(), QStringLiteral("Cancelar"));
    EXPECT_FALSE(hoja->botonPrincipal()->isVisible());
    EXPECT_FALSE(a.enCache().isEmpty());   // the temporary file of what came so far
    for (bool oscuro : {false, true}) {
        auto &ap = TaApariencia::compartida();
        // The mode belongs to the shared appearance, so each pass saves it and puts it back after
        // the capture; otherwise later tests would run with the last theme drawn.
        const auto antes = ap.modo();
        ap.setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        capturarPng(hoja, oscuro ? QStringLiteral("compartir_descarga_oscuro") : QStringLiteral("compartir_descarga_claro"));
        ap.setModo(antes);
    }
    QTest::mouseClick(hoja->botonCancelar(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hoja; }, 5000));
    QApplication::processEvents();
    // Cancelling must also remove the partial file seen above, not just close the sheet.
    EXPECT_TRUE(a.enCache().isEmpty()) << a.enCache().join(u',').toStdString();
    QTest::qWait(50);
    EXPECT_TRUE(abridor.abiertas.isEmpty());
}

TEST(MenuCompartirRemoto, ElFalloDiceSuMotivoYReintentarLoLogra)
{
    AlmacenDePrueba a;
    AbridorDePrueba abridor;
    QWidget dueno;
    dueno.show();
    // Gone (or not allowed), then there: "Reintentar" fetches it and the file goes out.
    const TaCompartible c = remoto(a.url(QStringLiteral("acta.pdf")), QStringLiteral("Acta.pdf"));
    TaMenuCompartir m([c] { return c; }, &dueno);
    accion(m, QStringLiteral("abrir"))->trigger();
    // The store does not hold acta.pdf yet, so this first download is bound to fail.
    QPointer<TaDescargaCompartida> hoja = m.descarga();
    ASSERT_TRUE(hoja);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hoja->carga()->fase() == TaCargaVisor::Fase::Fallo; }, 10000));
    EXPECT_EQ(hoja->estado()->text(), TaCargaVisor::textoNoDisponible());
    EXPECT_TRUE(hoja->botonPrincipal()->isVisible());
    EXPECT_EQ(hoja->botonPrincipal()->text(), QStringLiteral("Reintentar"));
    EXPECT_EQ(hoja->botonCancelar()->text(), QStringLiteral("Cerrar"));
    EXPECT_FALSE(hoja->barra()->isVisible());
    EXPECT_TRUE(abridor.abiertas.isEmpty());
    // Added between the failure and the click, so the same address that failed now succeeds and
    // only the retry can account for it.
    a.objetos.insert(QStringLiteral("acta.pdf"), QByteArray("%PDF-1.4\nacta"));
    QTest::mouseClick(hoja->botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return abridor.abiertas.size() == 1; }, 10000));
    // Checked without waiting: the sheet must already be gone when the opener receives the file.
    EXPECT_FALSE(hoja);
    // No server at all: the connection is named.
    QTcpServer cerrado;
    // With no port given, the system picks a free one. Closing the server right after leaves a
    // port number where nothing listens, so the connection is refused.
    cerrado.listen(QHostAddress::LocalHost);
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    // The menu offers entries only for addresses under the store's prefix. Without moving the
    // prefix to the closed port, "copiar" would not exist and nothing would be tried.
    TaMiniatura::fijarPrefijoDescarga(QStringLiteral("http://127.0.0.1:%1/almacen/o/").arg(puerto));
    const TaCompartible sin = remoto(QStringLiteral("http://127.0.0.1:%1/almacen/o/x.pdf").arg(puerto));
    TaMenuCompartir m2([sin] { return sin; }, &dueno);
    accion(m2, QStringLiteral("copiar"))->trigger();
    hoja = m2.descarga();
    ASSERT_TRUE(hoja);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hoja->carga()->fase() == TaCargaVisor::Fase::Fallo; }, 10000));
    EXPECT_EQ(hoja->estado()->text(), TaCargaVisor::textoSinConexion());
    QTest::mouseClick(hoja->botonCancelar(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hoja; }, 5000));
}

TEST(MenuCompartirRemoto, GuardarComoPideDondeYLuegoBajaYCopia)
{
    AlmacenDePrueba a;
    QWidget dueno;
    dueno.show();
    QTemporaryDir destino;
    const TaCompartible c = remoto(a.url(QStringLiteral("informe.pdf")), QStringLiteral("Informe.pdf"));
    TaMenuCompartir m([c] { return c; }, &dueno);
    accion(m, QStringLiteral("guardar"))->trigger();
    ASSERT_TRUE(m.dialogoGuardar());
    EXPECT_EQ(m.dialogoGuardar()->selectedFiles().value(0).section(u'/', -1), QStringLiteral("Informe.pdf"));
    QApplication::processEvents();
    EXPECT_TRUE(a.pedidos.isEmpty());   // nothing fetched while the user chooses
    const QString ruta = destino.filePath(QStringLiteral("copia.pdf"));
    {
        // The destination already exists with other contents, so saving has to replace it. The
        // block closes the file, and so flushes it, before the menu writes there.
        QFile previo(ruta);
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
        previo.write("antes");
    }
    // Stands for the user accepting the dialog with this path.
    emit m.dialogoGuardar()->fileSelected(ruta);
    // Compares the whole contents on each try, so neither the old "antes" nor a half-written copy
    // ends the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) && f.readAll() == a.objetos.value(QStringLiteral("informe.pdf"));
    }, 10000));
    EXPECT_EQ(a.pedidos, QStringList{QStringLiteral("informe.pdf")});
    // A place that cannot be written: said, not dropped.
    accion(m, QStringLiteral("guardar"))->trigger();
    ASSERT_TRUE(m.dialogoGuardar());
    // The folders "no/existe" were never created under the destination, so the file cannot be
    // opened for writing there.
    emit m.dialogoGuardar()->fileSelected(destino.filePath(QStringLiteral("no/existe/copia.pdf")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.aviso() != nullptr; }, 10000));
    EXPECT_EQ(m.aviso()->text(), c.avisoGuardar);
    EXPECT_EQ(m.aviso()->informativeText(), QStringLiteral("Elige otra carpeta o revisa que haya espacio libre."));
    m.aviso()->close();
}

TEST(MenuCompartirRemoto, CopiarPoneElArchivoYLaImagen)
{
    AlmacenDePrueba a;
    QWidget dueno;
    dueno.show();
    const struct {
        const char *objeto;
        bool imagen;
    } casos[] = {{"foto.png", true}, {"informe.pdf", false}};
    for (const auto &caso : casos) {
        const TaCompartible c = remoto(a.url(QString::fromLatin1(caso.objeto)));
        TaMenuCompartir m([c] { return c; }, &dueno);
        // Without this, the address left by the previous case would satisfy the wait below at
        // once, before the new copy arrived.
        QApplication::clipboard()->clear();
        accion(m, QStringLiteral("copiar"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QMimeData *d = QApplication::clipboard()->mimeData();
            return d && d->hasUrls();
        }, 10000)) << caso.objeto;
        // Asked for again instead of kept from the wait, because the clipboard owns this object
        // and replaces it when its contents change.
        const QMimeData *d = QApplication::clipboard()->mimeData();
        ASSERT_EQ(d->urls().size(), 1);
        const QString ruta = d->urls()[0].toLocalFile();
        EXPECT_TRUE(ruta.startsWith(TaCacheVisor::raiz() + u'/')) << caso.objeto;
        EXPECT_EQ(QFileInfo(ruta).fileName(), QString::fromLatin1(caso.objeto));
        // The format GNOME file managers read when pasting: the word "copy", a line break and the
        // encoded address. It has to name the same file as the plain list of addresses.
        EXPECT_EQ(d->data(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + d->urls()[0].toEncoded());
        EXPECT_EQ(d->hasImage(), caso.imagen) << caso.objeto;
        if (caso.imagen) {
            // The picture itself travels beside the file address, at its full 30 by 20 pixels, so
            // it can be pasted into programs that take images and not files.
            EXPECT_EQ(qvariant_cast<QImage>(d->imageData()).size(), QSize(30, 20));
        }
    }
}
