// The profile photo sheet on a real embedded service: a web address checked and saved as typed, a
// file that is no picture refused with its name, a local picture framed by dragging and uploaded
// to the company's avatar path (the temporary file gone after), the colleague's copy of the member
// document showing the new address, and the photo removed.
#include "settings/piezas/AjustesAvatar.h"
#include "settings/perfil/AjustesHojaFoto.h"
#include "settings/piezas/AjustesImagenRemota.h"
#include "settings/AjustesModelo.h"
#include "settings/perfil/AjustesRecorteAvatar.h"
#include "settings/tiendas/AjustesStore.h"

#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"
#include "ServidorHttpFalso.h"
#include "support/CapturaPng.h"
#include "support/ImagenesDePrueba.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

// Fixture for the sheet's tests: a signed-in member of company e1 with a loaded profile that has a
// name and no photo. Members are destroyed in reverse order, so the temporary folder goes first,
// then the model, and the service it reads from last.
struct HojaFoto : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    std::unique_ptr<AjustesModelo> modelo;
    QTemporaryDir dir;

    // The order matters: the sign-in gives the uid that names Ana's member document, and the
    // documents are written before the model starts on them. The last wait keeps a test from
    // opening a sheet over a profile that is still loading.
    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana Ruiz"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})));
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && modelo->store().perfil().existe; }));
    }
    void TearDown() override { modelo->detener(); }

    // Gives the sheet a factory instead of an upload: each call builds a new TaSubidaMedios over
    // the same storage and auth. The lambda copies the two pointers, so it may be used for as long
    // as the fixture's service lives.
    AjustesHojaFoto::FabricaSubida subidas()
    {
        storage::Storage *s = &e.plataforma->storage();
        auth::Auth *a = e.auth;
        return [s, a] { return std::make_shared<TaSubidaMedios>(*s, a); };
    }
    // Writes a file into the test's temporary folder and returns its full path. The QFile is
    // closed, and so flushed, when it goes out of scope, so the caller can hand the path on at
    // once. A failed open is reported but does not stop the test.
    QString escribir(const QString &nombre, const QByteArray &datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
};

} // namespace

TEST_F(HojaFoto, UnaDireccionWebSeGuardaTalCual)
{
    AjustesHojaFoto hoja(modelo->store(), subidas());
    // A child widget reports isVisible() only while its window is shown, so the visibility checks
    // below mean nothing without this call.
    hoja.show();
    EXPECT_FALSE(hoja.enmarcando());
    EXPECT_EQ(hoja.botonPrincipal()->text(), QStringLiteral("Guardar dirección"));
    EXPECT_FALSE(hoja.botonPrincipal()->isEnabled());
    EXPECT_FALSE(hoja.botonQuitar()->isEnabled()) << "no photo to remove";
    // No "Guardar dirección" before there is a field to type the address in.
    EXPECT_FALSE(hoja.campoUrl()->isVisible());
    EXPECT_FALSE(hoja.botonPrincipal()->isVisible());
    capturarPng(&hoja, QStringLiteral("ajustes-hoja-foto-eligiendo"));
    QTest::mouseClick(hoja.botonUsarUrl(), Qt::LeftButton);
    ASSERT_TRUE(hoja.campoUrl()->isVisible());
    EXPECT_TRUE(hoja.botonPrincipal()->isVisible());
    QTest::mouseClick(hoja.botonUsarUrl(), Qt::LeftButton);
    EXPECT_FALSE(hoja.botonPrincipal()->isVisible()) << "closed again, gone with its field";
    // The button toggles the field: opened, closed, and now opened again, because the cases below
    // type into it and the warning's visibility depends on it.
    QTest::mouseClick(hoja.botonUsarUrl(), Qt::LeftButton);
    ASSERT_TRUE(hoja.campoUrl()->isVisible());

    // aviso says whether the warning under the address shows, guardar whether the save button is
    // enabled. The two are separate: an empty or blank text can't be saved but isn't warned about,
    // while a local path or an ftp address is both warned about and blocked.
    struct Caso {
        const char *texto;
        bool aviso, guardar;
    };
    const Caso casos[] = {{"", false, false},
                          {"   ", false, false},
                          {"/home/ana/foto.jpg", true, false},
                          {"ftp://fotos.example/a.jpg", true, false},
                          {"https://fotos.example/ana.jpg", false, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // The warning and the button are read right after setText with no wait, so both have to
        // follow the text synchronously. The circle is the part that lags, which is why it is
        // polled for after the loop.
        hoja.campoUrl()->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(hoja.avisoUrl()->isVisible(), c.aviso);
        EXPECT_EQ(hoja.botonPrincipal()->isEnabled(), c.guardar);
    }
    // The circle follows after the pause.
    ASSERT_TRUE(esperarQue([&] { return hoja.urlPrevia() == QStringLiteral("https://fotos.example/ana.jpg"); }, 2000));
    EXPECT_EQ(AjustesAvatar::url(hoja.circulo()->datos()), QUrl(QStringLiteral("https://fotos.example/ana.jpg")));
    capturarPng(&hoja, QStringLiteral("ajustes-hoja-foto-direccion"));

    // A browser's picture dropped on the circle gives its address; a document is refused.
    EXPECT_TRUE(hoja.soltar({QUrl(QStringLiteral("https://imagenes.example/b.png"))}));
    // The dropped address replaces the one typed before it.
    EXPECT_EQ(hoja.campoUrl()->text(), QStringLiteral("https://imagenes.example/b.png"));
    // The document exists on disk, so its refusal can't be put down to a missing file. An empty
    // drop is refused as well.
    EXPECT_FALSE(hoja.soltar({QUrl::fromLocalFile(escribir(QStringLiteral("acta.txt"), "texto"))}));
    EXPECT_FALSE(hoja.soltar({}));

    // Saved as typed once it has been fetched as a picture (the spaces trimmed by the store).
    ServidorHttpFalso web;
    // The save downloads the address first, so the server has to hand out a real picture for the
    // sheet to close.
    web.cuerpo = pngDeColor(QSize(40, 40), Qt::red);
    const QString direccion = web.base() + QStringLiteral("/ana.jpg");
    hoja.campoUrl()->setText(QStringLiteral(" ") + direccion + QStringLiteral(" "));
    QTest::mouseClick(hoja.botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !hoja.isVisible(); }));
    EXPECT_EQ(hoja.error(), QString());
    // The sheet closing doesn't prove that the service has the write, so the document itself is
    // polled. A missing document or field, or one that is not a string, counts as not there yet.
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/usuarios/" + ana.toStdString());
        const Value *f = d ? d->get(std::string_view("fotoUrl")) : nullptr;
        return f && f->isString() && f->stringValue() == direccion.toStdString();
    }));
}

TEST_F(HojaFoto, UnaDireccionQueNoDaUnaFotoNoSeGuardaYDicePorQue)
{
    // A photo is saved beforehand so that each refusal can be shown to leave it alone. The wait
    // below makes sure the store has it before the sheet is built.
    const std::string antes = "https://antes.example/ana.jpg";
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                           Value::map({{"nombre", "Ana Ruiz"}, {"fotoUrl", antes}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->store().perfil().fotoUrl.toStdString() == antes; }));
    // Reads the address from the service, not from the store, so the loop can check both sides. It
    // gives an empty string when there is no document, no field or no string in it, which never
    // equals the saved address.
    const auto guardada = [&] {
        const auto d = e.leer("empresas/e1/usuarios/" + ana.toStdString());
        const Value *f = d ? d->get(std::string_view("fotoUrl")) : nullptr;
        return f && f->isString() ? f->stringValue() : std::string();
    };

    AjustesHojaFoto hoja(modelo->store(), subidas());
    // 400 milliseconds and 4096 bytes, small enough to be exceeded quickly. The messages are built
    // from these limits: 4096 reads as "4 KB", and 400 ms is worded as "1 segundo", not as zero.
    hoja.setTopesWeb(400, 4096);
    hoja.show();
    QTest::mouseClick(hoja.botonUsarUrl(), Qt::LeftButton);
    ServidorHttpFalso web;
    struct Caso {
        const char *nombre;
        QByteArray cuerpo;
        int estado;
        bool callar;
        const char *error;
    };
    // The rows also pin which check wins. The 8192 bytes of "x" are no picture either, yet the
    // size is what gets reported; the 404 body is no picture, yet the failed download is reported.
    // The slow row has a valid picture and status 200, so the time limit alone explains its error.
    const Caso casos[] = {
        {"/foto.jpg", "<html><body>una página</body></html>", 200, false,
         "Lo que hay en esa dirección no es una imagen. Copia la dirección de la imagen misma (clic derecho sobre "
         "ella › «Copiar dirección de imagen»)."},
        {"/grande.png", QByteArray(8192, 'x'), 200, false,
         "La imagen de esa dirección es demasiado grande (el máximo es 4 KB). Usa una más ligera o súbela con "
         "«Elegir imagen…», que la reduce."},
        {"/lenta.png", pngDeColor(QSize(8, 8), Qt::red), 200, true,
         "Esa dirección no terminó de responder en 1 segundo. Prueba otra o sube la imagen con «Elegir imagen…»."},
        {"/falta.png", "no", 404, false,
         "No se pudo descargar la imagen de esa dirección. Revisa que abra en el navegador o súbela con «Elegir "
         "imagen…»."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The one server is set up anew for each case, before the click that makes the sheet
        // request the address.
        web.cuerpo = c.cuerpo;
        web.estado = c.estado;
        web.callar = c.callar;
        const QString direccion = web.base() + QString::fromUtf8(c.nombre);
        hoja.campoUrl()->setText(direccion);
        QTest::mouseClick(hoja.botonPrincipal(), Qt::LeftButton);
        // The check has to be under way as soon as the click returns. Otherwise the wait below
        // could pass before anything had started.
        EXPECT_TRUE(hoja.comprobando());
        EXPECT_FALSE(hoja.botonPrincipal()->isEnabled()) << "no second save while the first is checked";
        ASSERT_TRUE(esperarQue([&] { return !hoja.comprobando(); }, 5000));
        EXPECT_EQ(hoja.error(), QString::fromUtf8(c.error));
        // Nothing lost: the sheet, the typed address and the saved photo stay.
        EXPECT_TRUE(hoja.isVisible());
        EXPECT_EQ(hoja.campoUrl()->text(), direccion);
        EXPECT_TRUE(hoja.botonPrincipal()->isEnabled());
        EXPECT_EQ(modelo->store().perfil().fotoUrl.toStdString(), antes);
        EXPECT_EQ(guardada(), antes);
    }
    capturarPng(&hoja, QStringLiteral("ajustes-hoja-foto-direccion-rechazada"));

    // The same address once it serves a picture: stored, the error gone.
    web.callar = false;
    web.estado = 200;
    web.cuerpo = pngDeColor(QSize(40, 40), Qt::blue);
    // The field still holds this address from the last case, so nothing is typed again: the click
    // retries it, and the variable serves for the comparison below.
    const QString direccion = web.base() + QStringLiteral("/falta.png");
    QTest::mouseClick(hoja.botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !hoja.isVisible(); }));
    EXPECT_EQ(hoja.error(), QString());
    ASSERT_TRUE(esperarQue([&] { return guardada() == direccion.toStdString(); }));
}

// One long run in which the steps build on each other: a refused file, a framed picture, its
// upload, the colleague's reading and the removal. Moving a step changes what the later ones start
// from.
TEST_F(HojaFoto, UnaFotoLocalSeEncuadraSubeYLaVeSuColega)
{
    // A second session on the same embedded service with its own database client, so what it reads
    // later does not come from Ana's store.
    OtraSesion beto{e.integrado};
    const QString uidBeto = beto.entrar("beto@ejemplo.test");
    ASSERT_FALSE(uidBeto.isEmpty());
    // Written under the uid the sign-in returned, not under the fixed id "beto" that SetUp uses.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + uidBeto.toStdString(), Value::map({{"nombre", "Beto"}})));

    AjustesHojaFoto hoja(modelo->store(), subidas());
    hoja.show();
    // What is no picture: refused with its name, back to the choice.
    // While it is read (seen when the sheet says it changed: the worker may be done before abrir
    // returns), the file button waits.
    bool vioPreparando = false, elegirMientras = true;
    // The slot runs inside the signal, so it catches the button's state at the first change
    // reported while the file is being read. elegirMientras starts as true, so the check below
    // fails if that moment is never seen.
    const auto visto = QObject::connect(&hoja, &AjustesHojaFoto::cambio, [&] {
        if (hoja.preparando() && !vioPreparando) {
            vioPreparando = true;
            elegirMientras = hoja.botonElegir()->isEnabled();
        }
    });
    hoja.abrir(escribir(QStringLiteral("notas.jpg"), "esto no es una foto"));
    // Disconnected as soon as abrir returns, so the reading state has to be announced during the
    // call itself.
    QObject::disconnect(visto);
    EXPECT_TRUE(vioPreparando);
    EXPECT_FALSE(elegirMientras);
    ASSERT_TRUE(esperarQue([&] { return !hoja.preparando(); }));
    EXPECT_EQ(hoja.error(), QString::fromUtf8("No se pudo abrir «notas.jpg». Puede estar dañada o en un formato que el sistema no reconoce."));
    EXPECT_FALSE(hoja.enmarcando());
    EXPECT_FALSE(hoja.origen());

    // 1200 × 600, green on the left half: framed at the start on the middle square.
    QImage dos(1200, 600, QImage::Format_RGB32);
    dos.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is saved.
    QPainter(&dos).fillRect(QRect(0, 0, 600, 600), Qt::green);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        dos.save(&b, "PNG");
    }
    const QString foto = escribir(QStringLiteral("ana.png"), png);
    // Two files in a row: the last one opened wins.
    hoja.abrir(escribir(QStringLiteral("otra.png"), pngDeColor(QSize(300, 300), Qt::red)));
    // There is no wait between the two files, so the first may still be being read when the second
    // arrives. Whichever finishes first, origen() must end as the second.
    EXPECT_TRUE(hoja.soltar({QUrl::fromLocalFile(foto)}));
    ASSERT_TRUE(esperarQue([&] { return hoja.enmarcando(); }));
    EXPECT_EQ(hoja.origen(), foto);
    ASSERT_NE(hoja.recorte(), nullptr);
    EXPECT_EQ(hoja.error(), QString());
    EXPECT_EQ(hoja.botonPrincipal()->text(), QStringLiteral("Subir y guardar"));
    EXPECT_TRUE(hoja.botonPrincipal()->isEnabled());
    EXPECT_TRUE(hoja.botonOtra()->isVisible());
    // The frame is in fractions of the picture. The largest square of 1200 × 600 is 600 wide,
    // which leaves 300 on each side, and 300 / 1200 = 0.25.
    EXPECT_NEAR(hoja.cuadro().x(), 0.25, 1e-9);

    // Dragged far right: the left edge, all green.
    QWidget *visor = hoja.recorte()->visor();
    // The picture follows the pointer, so dragging it 200 pixels to the right moves the frame left
    // over it, from 0.25 down to 0, where it stops at the picture's edge.
    QTest::mousePress(visor, Qt::LeftButton, {}, QPoint(20, 100));
    QTest::mouseMove(visor, QPoint(120, 100));
    QTest::mouseMove(visor, QPoint(220, 100));
    QTest::mouseRelease(visor, Qt::LeftButton, {}, QPoint(220, 100));
    EXPECT_NEAR(hoja.cuadro().x(), 0, 1e-9);
    capturarPng(&hoja, QStringLiteral("ajustes-hoja-foto-encuadre"));

    QString temporal;
    QObject::connect(&hoja, &AjustesHojaFoto::cambio, [&] {});
    QPointer<AjustesHojaFoto> viva(&hoja);
    QTest::mouseClick(hoja.botonPrincipal(), Qt::LeftButton);
    // The condition also samples the temporary path while it polls, since the path is to be
    // checked after the upload is over. It ends on an error too, so a failed upload shows its
    // message in the next assertion instead of running out the 10 seconds.
    ASSERT_TRUE(esperarQue([&] {
        if (!hoja.temporal().isEmpty())
            temporal = hoja.temporal();
        return !hoja.isVisible() || !hoja.error().isEmpty();
    }, 10000));
    ASSERT_EQ(hoja.error(), QString());
    // Without this the check that the file is gone would prove nothing, because an empty path
    // never exists.
    ASSERT_FALSE(temporal.isEmpty());
    EXPECT_TRUE(temporal.endsWith(QStringLiteral(".jpg")));
    EXPECT_FALSE(QFile::exists(temporal)) << "the temporary file is removed after the upload";

    // The address saved, the object at the company's avatar path, and the colleague sees it.
    ASSERT_TRUE(esperarQue([&] { return !modelo->store().perfil().fotoUrl.isEmpty(); }, 5000));
    const QString url = modelo->store().perfil().fotoUrl;
    // The address carries both the avatar folder and Ana's uid.
    EXPECT_TRUE(url.contains(QStringLiteral("avatares")) && url.contains(ana)) << qPrintable(url);
    auto lectura = beto.db->document("empresas/e1/usuarios/" + ana.toStdString()).get();
    // The read is asynchronous: its result is looked at once it is ready, and its value only after
    // ok().
    ASSERT_TRUE(esperarQue([&] { return lectura.isReady(); }));
    ASSERT_TRUE(lectura.result().ok());
    const Value f = lectura.result().value().get(std::string_view("fotoUrl"));
    ASSERT_TRUE(f.isString());
    EXPECT_EQ(QString::fromStdString(f.stringValue()), url);

    // Removing it: back to the initials.
    AjustesHojaFoto otra(modelo->store(), subidas());
    otra.show();
    // A new sheet over the same store finds the uploaded photo, so removing is enabled here,
    // unlike in the first test, where the profile had none.
    ASSERT_TRUE(otra.botonQuitar()->isEnabled());
    QTest::mouseClick(otra.botonQuitar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return modelo->store().perfil().fotoUrl.isEmpty(); }));
}
