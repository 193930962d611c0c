// The new-story sheet: its pure pieces (the backgrounds' names, the upload's percentage), the
// composing states driven on the offscreen sheet (backgrounds, text, photo brought in by paste,
// drop or by hand, removed and replaced), a store that refuses to start (the sheet says why and
// keeps the text and the photo), and a photo story on a real embedded service: the uploading
// footer, an upload that fails and one cancelled (the photo stays) and one that ends well (the
// sheet closes, the story reaches the colleague).
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedImagenes.h"
#include "feed/FeedModelo.h"
#include "feed/muro/historias/HojaNuevaHistoria.h"
#include "feed/muro/composer/HojasMuro.h"
#include "EntornoMuro.h"
#include "media/subidas/ColaInterfaces.h"
#include "model/TaMiniatura.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"

#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoroTimer>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// An upload the test ends: well, with a failure, or cancelled by the sheet.
struct SubidaDirigida : SubidaMedios {
    enum class Fin { nada, bien, falla } fin = Fin::nada;
    bool cancelada = false;
    QCoro::Task<ResultadoSubida> subir(PeticionSubida) override
    {
        while (fin == Fin::nada && !cancelada)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        if (cancelada)
            co_return ResultadoSubida{std::nullopt, ErrorMedio{ErrorMedio::Tipo::cancelada}};
        if (fin == Fin::falla)
            co_return ResultadoSubida{std::nullopt, ErrorMedio{ErrorMedio::Tipo::sinRed}};
        MedioSubido m;
        m.url = TaMiniatura::prefijoDescarga() + QStringLiteral("empresas%2Fe1%2Fhistorias%2F1.jpg?token=t");
        co_return ResultadoSubida{m, std::nullopt};
    }
    double fraccion() const override { return 0.426; }
    void cancelar() override { cancelada = true; }
    void limpiarTemporales() override {}
};

FeedImagenElegida imagen(QColor color)
{
    QImage im(120, 80, QImage::Format_RGB32);
    im.fill(color);
    const std::optional<FeedImagenElegida> f = feedImagenDePixelesAhora(im);
    EXPECT_TRUE(f);
    return f.value_or(FeedImagenElegida{});
}

QLabel *etiqueta(QWidget *w, const char *nombre)
{
    return w->findChild<QLabel *>(QString::fromLatin1(nombre));
}

struct CarpetaTemporal {
    QTemporaryDir dir;
    CarpetaTemporal() { feedFijarCarpetaTemporal(dir.filePath(QStringLiteral("tandelo-medios-feed"))); }
    ~CarpetaTemporal() { feedFijarCarpetaTemporal({}); }
};

} // namespace

TEST(NuevaHistoria, LasPiezasPuras)
{
    const QStringList nombres = {QStringLiteral("Azul"), QStringLiteral("Morado"), QStringLiteral("Verde"),
                                 QStringLiteral("Rojo"), QStringLiteral("Ámbar"), QStringLiteral("Marino")};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(feedNombreFondo(i), nombres.at(i)) << i;
    EXPECT_EQ(feedNombreFondo(9), QStringLiteral("Marino"));
    EXPECT_EQ(kFeedFondosHistoria.front(), 0xFF1F7AE0u);
    EXPECT_EQ(kFeedFondosHistoria.back(), 0xFF27334Fu);
    struct Caso {
        double p;
        int porciento;
    } casos[] = {{0, 0}, {-0.3, 0}, {0.426, 42}, {0.999, 99}, {1, 100}, {1.7, 100},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Caso &c : casos)
        EXPECT_EQ(feedPorcientoSubida(c.p), c.porciento) << c.p;
}

// Composing: the first background ringed and "Publicar" off; spaces keep it off, line breaks do
// not; "Marino" and "Hola" hand over FF27334F and close. A photo hides the backgrounds and makes
// the caption optional; removing it brings back the earlier choice; a replaced pasted copy goes;
// a drop brings in the first picture of what is dropped, or says that it was none.
TEST(NuevaHistoria, FondosTextoYFoto)
{
    CarpetaTemporal carpeta;
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedHistoriasStore historias(base);
    QList<std::pair<QString, qint64>> textos;
    FeedNuevaHistoriaHoja h(
        historias, [&](const QString &t, qint64 bg) -> std::optional<QString> { textos.append({t, bg}); return std::nullopt; },
        [](const FeedImagenElegida &, const QString &) -> std::optional<QString> { return std::nullopt; });
    h.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
    EXPECT_TRUE(h.botonFondo(0)->isChecked());
    EXPECT_FALSE(h.botonFondo(5)->isChecked());
    EXPECT_FALSE(h.botonPublicar()->isEnabled());
    EXPECT_EQ(h.botonFondo(4)->toolTip(), QStringLiteral("Ámbar"));
    capturarPng(&h, "feed_nueva_historia_claro");
    h.texto()->setPlainText(QStringLiteral("  \t "));
    EXPECT_FALSE(h.botonPublicar()->isEnabled());
    h.texto()->setPlainText(QStringLiteral("\n\n"));
    EXPECT_TRUE(h.botonPublicar()->isEnabled()) << "line breaks are not trimmed by the sheet";
    h.texto()->setPlainText(QStringLiteral("Hola"));
    QTest::mouseClick(h.botonFondo(5), Qt::LeftButton);
    EXPECT_EQ(h.fondo(), 5);
    EXPECT_TRUE(h.botonFondo(5)->isChecked());
    EXPECT_FALSE(h.botonFondo(0)->isChecked());

    const FeedImagenElegida roja = imagen(Qt::red);
    h.ponerFoto(roja);
    EXPECT_FALSE(h.botonFondo(0)->isVisible());
    EXPECT_EQ(h.texto()->placeholderText(), QStringLiteral("Texto sobre la foto (opcional)"));
    h.texto()->clear();
    EXPECT_TRUE(h.botonPublicar()->isEnabled()) << "a photo story needs no caption";
    capturarPng(&h, "feed_nueva_historia_foto");
    const FeedImagenElegida azul = imagen(Qt::blue);
    h.ponerFoto(azul);
    EXPECT_FALSE(QFile::exists(roja.archivo)) << "the replaced pasted copy goes";
    EXPECT_TRUE(QFile::exists(azul.archivo));
    QTest::mouseClick(h.findChild<QPushButton *>(QStringLiteral("quitarFoto")), Qt::LeftButton);
    EXPECT_FALSE(h.foto());
    EXPECT_FALSE(QFile::exists(azul.archivo));
    EXPECT_TRUE(h.botonFondo(5)->isVisible());
    EXPECT_TRUE(h.botonFondo(5)->isChecked()) << "the earlier choice stays";
    EXPECT_EQ(h.texto()->placeholderText(), QStringLiteral("Texto de la historia"));

    // Drops: a text file alone is refused; with a picture after it, the picture comes in.
    QTemporaryDir suelto;
    const QString nota = suelto.filePath(QStringLiteral("nota.txt"));
    QFile f(nota);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hola");
    f.close();
    const QString png = suelto.filePath(QStringLiteral("foto.png"));
    QImage verde(40, 40, QImage::Format_RGB32);
    verde.fill(Qt::green);
    ASSERT_TRUE(verde.save(png));
    h.soltar({QUrl::fromLocalFile(nota)});
    EXPECT_EQ(h.aviso(), QStringLiteral("Eso no es una imagen. Arrastra un JPG, PNG o HEIC."));
    h.soltar({QUrl::fromLocalFile(nota), QUrl::fromLocalFile(png)});
    ASSERT_TRUE(esperarQue([&] { return h.foto().has_value(); }));
    EXPECT_TRUE(h.aviso().isEmpty()) << "a photo brought in clears the notice";
    EXPECT_TRUE(QFile::exists(png)) << "the file on disk is copied, never moved";
    // Pasting with nothing on the clipboard says so and keeps the photo.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&h, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(esperarQue([&] { return !h.aviso().isEmpty(); }));
    EXPECT_EQ(h.aviso(), QStringLiteral("En el portapapeles no hay ninguna imagen."));
    EXPECT_TRUE(h.foto().has_value());
    h.quitarFoto();

    h.texto()->setPlainText(QStringLiteral("Hola"));
    QTest::mouseClick(h.botonPublicar(), Qt::LeftButton);
    ASSERT_EQ(textos.size(), 1);
    EXPECT_EQ(textos.front().first, QStringLiteral("Hola"));
    EXPECT_EQ(textos.front().second, qint64(0xFF27334F));
    EXPECT_EQ(h.result(), QDialog::Accepted);
}

// The wall not open on a company yet: the store starts nothing and says why; the sheet shows it,
// stays open and keeps what was written and the photo, ready to publish again. Before, a text story
// closed the sheet and was lost, and a photo story stayed "publishing" with "Publicar" off for good.
TEST(NuevaHistoria, ConElMuroSinAbrirDiceQuePasaYGuardaLoEscrito)
{
    CarpetaTemporal carpeta;
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedModelo m(base);
    std::unique_ptr<QDialog> d(HojasMuro::nuevaHistoria(m, nullptr));
    auto *h = qobject_cast<FeedNuevaHistoriaHoja *>(d.get());
    ASSERT_TRUE(h);
    h->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h));
    const QString porque = QStringLiteral("No se pudo publicar la historia: el muro todavía no ha abierto tu empresa. "
                                          "Vuelve a intentarlo en un momento.");
    h->texto()->setPlainText(QStringLiteral("Buenos días"));
    QTest::mouseClick(h->botonPublicar(), Qt::LeftButton);
    EXPECT_TRUE(h->isVisible());
    EXPECT_NE(h->result(), QDialog::Accepted);
    EXPECT_EQ(h->aviso(), porque);
    EXPECT_EQ(h->texto()->toPlainText(), QStringLiteral("Buenos días"));

    const FeedImagenElegida foto = imagen(Qt::magenta);
    h->ponerFoto(foto);
    QTest::mouseClick(h->botonPublicar(), Qt::LeftButton);
    EXPECT_FALSE(h->publicando());
    EXPECT_EQ(h->aviso(), porque);
    ASSERT_TRUE(h->foto());
    EXPECT_EQ(h->foto()->archivo, foto.archivo);
    EXPECT_TRUE(h->botonPublicar()->isEnabled()) << "it can be published again";
    EXPECT_TRUE(QFile::exists(foto.archivo));
    capturarPng(h, "feed_nueva_historia_sin_muro");
    d.reset();
    EXPECT_FALSE(QFile::exists(foto.archivo)) << "a photo never handed over goes with the sheet";
}

namespace {

struct NuevaHistoriaEnServicio : EntornoMuro {
    CarpetaTemporal carpeta;
    FeedHistoriasStore deAna{*dbAna};
    FeedHistoriasStore deBeto{*dbBeto};
    std::shared_ptr<SubidaDirigida> subida;
    void SetUp() override
    {
        EntornoMuro::SetUp();
        deAna.fabricaSubida = [this] {
            subida = std::make_shared<SubidaDirigida>();
            return subida;
        };
        deAna.start(QStringLiteral("e1"), ana);
        deBeto.start(QStringLiteral("e1"), beto);
        ASSERT_TRUE(esperarQue([&] { return !deAna.cargando() && !deBeto.cargando(); }));
    }
    // The sheet deletes itself once closed, as the wall presents it.
    QPointer<FeedNuevaHistoriaHoja> hoja()
    {
        QPointer<FeedNuevaHistoriaHoja> h = new FeedNuevaHistoriaHoja(
            deAna, [this](const QString &t, qint64 bg) { return deAna.crearTexto(t, bg, ana, QStringLiteral("Ana Ruiz")); },
            [this](const FeedImagenElegida &f, const QString &t) {
                return deAna.crearImagen(f, t, ana, QStringLiteral("Ana Ruiz"));
            });
        h->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(h));
        return h;
    }
    void TearDown() override { delete m_hoja.data(); }
    QPointer<FeedNuevaHistoriaHoja> m_hoja;
};

} // namespace

// Uploading: the footer shows the progress and its "Cancelar", the text and the photo row are off.
// A failed upload leaves the sheet with the store's error under the photo; Escape while another
// upload runs cancels it, the photo staying and no message; a good one closes the sheet and the
// story reaches Beto.
TEST_F(NuevaHistoriaEnServicio, SubeFallaSeCancelaYPublica)
{
    QPointer<FeedNuevaHistoriaHoja> h = m_hoja = hoja();
    const FeedImagenElegida foto = imagen(Qt::darkCyan);
    h->ponerFoto(foto);
    h->texto()->setPlainText(QStringLiteral("Desde la obra"));
    QTest::mouseClick(h->botonPublicar(), Qt::LeftButton);
    ASSERT_TRUE(deAna.subiendoFoto());
    EXPECT_TRUE(h->publicando());
    EXPECT_FALSE(h->texto()->isEnabled());
    EXPECT_FALSE(h->findChild<QPushButton *>(QStringLiteral("quitarFoto"))->isEnabled());
    ASSERT_TRUE(esperarQue([&] { return etiqueta(h.data(), "textoProgreso")->text() == QStringLiteral("Subiendo… 42 %"); }));
    EXPECT_TRUE(h->findChild<QPushButton *>(QStringLiteral("cancelarSubida"))->isVisible());
    EXPECT_FALSE(h->botonPublicar()->isVisible());
    capturarPng(h.data(), "feed_nueva_historia_subiendo");

    subida->fin = SubidaDirigida::Fin::falla;
    ASSERT_TRUE(esperarQue([&] { return !deAna.subiendoFoto(); }));
    girar(30);
    EXPECT_TRUE(h->isVisible());
    EXPECT_FALSE(h->publicando());
    EXPECT_TRUE(etiqueta(h.data(), "errorFoto")->isVisible());
    EXPECT_TRUE(etiqueta(h.data(), "errorFoto")->text().startsWith(QStringLiteral("No se pudo subir la historia: ")));
    EXPECT_TRUE(h->foto());
    EXPECT_TRUE(h->botonPublicar()->isEnabled());

    // Again, and Escape: the upload stops, the sheet stays with its photo and no message.
    QTest::mouseClick(h->botonPublicar(), Qt::LeftButton);
    ASSERT_TRUE(deAna.subiendoFoto());
    EXPECT_FALSE(etiqueta(h.data(), "errorFoto")->isVisible()) << "a new upload clears the error";
    QTest::keyClick(h.data(), Qt::Key_Escape);
    ASSERT_TRUE(esperarQue([&] { return !deAna.subiendoFoto(); }));
    girar(30);
    EXPECT_TRUE(h->isVisible());
    EXPECT_TRUE(h->foto());
    EXPECT_FALSE(etiqueta(h.data(), "errorFoto")->isVisible());
    EXPECT_TRUE(QFile::exists(foto.archivo));

    QTest::mouseClick(h->botonPublicar(), Qt::LeftButton);
    ASSERT_TRUE(deAna.subiendoFoto());
    subida->fin = SubidaDirigida::Fin::bien;
    ASSERT_TRUE(esperarQue([&] { return !h; })) << "the sheet closes itself";
    ASSERT_TRUE(esperarQue([&] { return !deBeto.grupos().isEmpty(); }));
    const FeedHistoria &llegada = deBeto.grupos().first().historias.first();
    EXPECT_EQ(llegada.tipo, QStringLiteral("imagen"));
    EXPECT_EQ(llegada.texto, QStringLiteral("Desde la obra"));
    EXPECT_FALSE(QFile::exists(foto.archivo)) << "published: the store removed its copy";
}

// In the dark appearance, a text story on "Verde".
TEST(NuevaHistoria, CapturaOscura)
{
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedHistoriasStore historias(base);
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    {
        FeedNuevaHistoriaHoja h(historias, {}, {});
        h.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
        h.texto()->setPlainText(QStringLiteral("¡Feliz viernes, equipo!"));
        QTest::mouseClick(h.botonFondo(2), Qt::LeftButton);
        EXPECT_TRUE(h.botonFondo(2)->isChecked());
        capturarPng(&h, "feed_nueva_historia_oscuro");
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}
