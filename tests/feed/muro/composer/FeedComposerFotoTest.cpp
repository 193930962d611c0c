// The new-post composer's photo zone on the painted sheet: files dropped on it (the first picture
// wins, the notices when there is none or it cannot be read), a picture pasted from the
// clipboard by its button and by Ctrl+Mayús+V, the notice when there is none, and the scratch
// copies a replaced or removed photo leaves behind.
#include "feed/FeedImagenes.h"
#include "feed/muro/composer/ZonaFotoComposer.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"
#include "support/ImagenesDePrueba.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

struct ComposerFoto : PantallaMuro {
    QTemporaryDir origen, borrador;
    QDialog *hojaComposer = nullptr;

    void SetUp() override
    {
        PantallaMuro::SetUp();
        ASSERT_TRUE(origen.isValid() && borrador.isValid());
        feedFijarCarpetaTemporal(borrador.path());
        a.modelo->ponerCreando(true);
        hojaComposer = hoja<QDialog>(a);
        ASSERT_TRUE(hojaComposer);
    }
    void TearDown() override
    {
        PantallaMuro::TearDown();
        feedFijarCarpetaTemporal({});
    }
    QString archivo(const QString &nombre, const QByteArray &datos)
    {
        const QString ruta = origen.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return ruta;
    }
    ZonaFotoComposer *zona() { return hojaComposer->findChild<ZonaFotoComposer *>(QStringLiteral("zonaFoto")); }
    QLabel *etiqueta(const char *id) { return hojaComposer->findChild<QLabel *>(QString::fromLatin1(id)); }
    QPushButton *boton(const char *id) { return hojaComposer->findChild<QPushButton *>(QString::fromLatin1(id)); }
    QString aviso() { return etiqueta("avisoFoto")->isVisibleTo(hojaComposer) ? etiqueta("avisoFoto")->text() : QString(); }
    QString nombreFoto() { return etiqueta("nombreFoto")->isVisibleTo(hojaComposer) ? etiqueta("nombreFoto")->text() : QString(); }
    QStringList borradores() { return QDir(borrador.path()).entryList(QDir::Files); }
    // Drops the files on the zone as a file manager does.
    void soltar(const QStringList &rutas)
    {
        QWidget *z = zona()->zonaSoltar();
        QMimeData datos;
        QList<QUrl> urls;
        for (const QString &r : rutas)
            urls << QUrl::fromLocalFile(r);
        datos.setUrls(urls);
        const QPoint en = z->rect().center();
        QDragEnterEvent entra(en, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(z, &entra);
        QDropEvent suelta(en, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(z, &suelta);
    }
    bool vaciar()
    {
        if (nombreFoto().isEmpty())
            return true;
        QTest::mouseClick(boton("quitarFoto"), Qt::LeftButton);
        return esperarQue([&] { return nombreFoto().isEmpty(); });
    }
};

} // namespace

TEST(ZonaFotoComposer, ElDetalleDiceLosPixelesYElTamano)
{
    const struct {
        int ancho, alto;
        qint64 bytes;
        const char *esperado;
    } casos[] = {{3000, 2000, 2516582, "3000 × 2000 · 2.4 MB"}, {1, 1, 900, "1 × 1 · 900 B"}};
    for (const auto &k : casos) {
        FeedImagenElegida f;
        f.ancho = k.ancho;
        f.alto = k.alto;
        f.bytes = k.bytes;
        EXPECT_EQ(ZonaFotoComposer::detalle(f), QString::fromUtf8(k.esperado));
    }
}

TEST_F(ComposerFoto, SoltarYPegarPonenLaFotoOAvisanPorQueNo)
{
    ASSERT_TRUE(zona());
    const QString pdf = archivo(QStringLiteral("d.pdf"), "%PDF-1.4\n%fin\n");
    const QString a1 = archivo(QStringLiteral("a.png"), pngDeColor(QSize(30, 20), Qt::red));
    const QString b1 = archivo(QStringLiteral("b.png"), pngDeColor(QSize(40, 20), Qt::blue));
    const QString roto = archivo(QStringLiteral("x.jpg"), QByteArray("\xFF\xD8\xFF\xE0 esto no es una foto", 24));
    const struct {
        const char *caso;
        QStringList archivos;
        QString foto;    // the photo's name after the drop (empty: none)
        QString aviso;   // the notice under the empty zone
    } casos[] = {
        {"solo la segunda es una foto", {pdf, b1, a1}, QStringLiteral("b.png"), {}},
        {"dos fotos: la primera", {a1, b1}, QStringLiteral("a.png"), {}},
        {"ninguna foto", {pdf}, {}, QStringLiteral("Eso no es una imagen. Arrastra un JPG, PNG o HEIC.")},
        {"una foto dañada", {roto, a1}, {}, QStringLiteral("No se pudo leer «x.jpg».")},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        ASSERT_TRUE(vaciar());
        soltar(k.archivos);
        if (!k.foto.isEmpty()) {
            ASSERT_TRUE(esperarQue([&] { return nombreFoto() == k.foto; })) << nombreFoto().toStdString();
            EXPECT_EQ(aviso(), QString());
            EXPECT_EQ(borradores().size(), 1);
        } else {
            ASSERT_TRUE(esperarQue([&] { return aviso() == k.aviso; })) << aviso().toStdString();
            EXPECT_EQ(nombreFoto(), QString());
        }
    }
    capturarPng(hojaComposer, "feed_composer_foto_aviso");

    // A photo replacing another leaves one scratch copy; "Quitar" leaves none.
    soltar({a1});
    ASSERT_TRUE(esperarQue([&] { return nombreFoto() == QStringLiteral("a.png"); }));
    EXPECT_EQ(aviso(), QString());   // the earlier notice went with the new photo
    const QStringList antes = borradores();
    ASSERT_EQ(antes.size(), 1);
    soltar({b1});
    ASSERT_TRUE(esperarQue([&] { return nombreFoto() == QStringLiteral("b.png"); }));
    EXPECT_EQ(borradores().size(), 1);
    EXPECT_NE(borradores(), antes);
    EXPECT_EQ(etiqueta("detalleFoto")->text(), ZonaFotoComposer::detalle(FeedImagenElegida{{}, {}, 40, 20, {}, {}, {}, QFileInfo(b1).size()}));
    capturarPng(hojaComposer, "feed_composer_foto");
    ASSERT_TRUE(vaciar());
    EXPECT_TRUE(borradores().isEmpty());
    EXPECT_TRUE(QFile::exists(b1));   // the file picked in place is never touched

    // Pasting: nothing usable says so; a picture on the clipboard becomes "Imagen pegada", by
    // the button and by Ctrl+Mayús+V.
    QApplication::clipboard()->setText(QStringLiteral("solo texto"));
    QTest::mouseClick(boton("pegarFoto"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return aviso() == QStringLiteral("En el portapapeles no hay ninguna imagen."); }));
    QImage roja(48, 36, QImage::Format_RGB32);
    roja.fill(Qt::red);
    QApplication::clipboard()->setImage(roja);
    QTest::mouseClick(boton("pegarFoto"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return nombreFoto() == QStringLiteral("Imagen pegada"); }));
    EXPECT_TRUE(etiqueta("detalleFoto")->text().startsWith(QStringLiteral("48 × 36 · ")));
    ASSERT_TRUE(vaciar());
    QApplication::setActiveWindow(hojaComposer);
    hojaComposer->activateWindow();
    QTest::keyClick(hojaComposer, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(esperarQue([&] { return nombreFoto() == QStringLiteral("Imagen pegada"); }));
    // The empty zone's click opens the picker as "Elegir foto…" does.
    ASSERT_TRUE(vaciar());
    QTest::mouseClick(zona()->zonaSoltar(), Qt::LeftButton);
    QFileDialog *selector = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (selector = hojaComposer->findChild<QFileDialog *>()) != nullptr; }));
    selector->reject();
}
