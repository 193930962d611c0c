// The provider screen: what it offers by configuration, its order and
// spacing, the links, the busy state while the gate works, the notice alert
// and the warm-up; and the two brand marks.
#include "gate/PuertaProveedores.h"

#include "VistasPuerta.h"
#include "gate/PuertaModel.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaLienzo.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QtMath>

namespace {

using Oferta = PuertaProveedores::Oferta;

// The screen on the canvas with some room around it, as the login screen places it.
struct Marco {
    // The view is a child of this window and dies with it, so nobody deletes the raw pointer
    // below.
    QWidget fondo;
    PuertaProveedores *vista;
    // The tests declare the model before their Marco, so the view is torn down first and the model
    // it was built on is still alive at that moment.
    Marco(PuertaModel &puerta, Oferta oferta)
    {
        taLienzo(&fondo);
        auto *l = new QVBoxLayout(&fondo);
        l->setContentsMargins(24, 24, 24, 24);
        vista = new PuertaProveedores(puerta, std::move(oferta), &fondo);
        l->addWidget(vista);
        // A child widget counts as visible only once its window is shown, so the visibility checks
        // in the tests rest on this call.
        fondo.show();
    }
};

// Microsoft comes first and Google second. The Google-only offer further down puts nullopt in the
// first place and gets no Microsoft button.
const Oferta kAmbos{u8("ms-cliente"), u8("g-cliente")};

// The settings of this test process, in a folder of their own.
void ajustesAparte()
{
    // Static, because setPath() holds for the whole process: a plain local would delete its folder
    // on return while the settings paths still pointed into it.
    static QTemporaryDir carpeta;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, carpeta.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, carpeta.path());
}

} // namespace

TEST(PuertaProveedores, OfertaPorAjustes)
{
    // setPath() has no effect on QSettings objects that already exist, so this call has to come
    // before the next line.
    ajustesAparte();
    QSettings ajustes;
    // Removing the group name removes the keys beneath it too, so both client ids are gone before
    // the first reading.
    ajustes.remove(QStringLiteral("acceso"));
    ajustes.sync();
    Oferta o = Oferta::medida();
    EXPECT_FALSE(o.alguno());

    // Surrounding blanks are trimmed from a client id: "  123.apps  " is read as "123.apps", while
    // the three spaces stored for Microsoft leave nothing and give no value at all.
    ajustes.setValue(QStringLiteral("acceso/googleClientId"), u8("  123.apps  "));
    ajustes.setValue(QStringLiteral("acceso/microsoftClientId"), u8("   "));
    ajustes.sync();
    o = Oferta::medida();
    EXPECT_EQ(o.google, std::optional<QString>(u8("123.apps")));
    EXPECT_FALSE(o.microsoft.has_value()); // blank is not configured
    // The settings path stays in force for later tests in this process, so the keys are taken out
    // again.
    ajustes.remove(QStringLiteral("acceso"));
}

TEST(PuertaProveedores, SinProveedoresSoloLaNota)
{
    PuertaModel puerta;
    Marco m(puerta, {});
    EXPECT_EQ(m.vista->width(), 280);
    // A null result means these parts are not built at all without a provider, which is stricter
    // than being hidden.
    for (const char *nombre : {"separador", "botones", "legal", "terminando"})
        EXPECT_EQ(m.vista->findChild<QWidget *>(QString::fromLatin1(nombre)), nullptr) << nombre;
    auto *nota = hijo<QLabel>(m.vista, "notaTelefono");
    EXPECT_TRUE(nota->text().startsWith(u8("¿Entras a Tandelo con tu número de teléfono?")));
    // On this computer, not on a Mac; the phone is where a number is added.
    EXPECT_TRUE(nota->text().contains(u8("En la computadora entra con tu correo")));
    EXPECT_FALSE(nota->text().contains(u8("Mac")));
    // The note keeps a top margin of 9 when it stands alone; with the provider block above it, the
    // next test expects 0.
    EXPECT_EQ(nota->contentsMargins().top(), 9);
    EXPECT_EQ(nota->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    capturarAmbas(&m.fondo, u8("proveedores-ninguno"));
}

TEST(PuertaProveedores, ProveedoresEnOrdenYEnlaces)
{
    PuertaModel puerta;
    Marco m(puerta, kAmbos);
    QStringList pedidos;
    QObject::connect(m.vista, &PuertaProveedores::proveedorPedido, [&](const QString &p) { pedidos << p; });
    QList<QUrl> abiertas;
    // Replaces the link opener with a recorder, so the clicks on the legal links below are
    // collected in a list.
    m.vista->abrirUrl = [&](const QUrl &url) { abiertas << url; };

    // Top to bottom: separator, Microsoft, Google, legal, note.
    const int ySep = hijo(m.vista, "separador")->mapTo(m.vista, QPoint()).y();
    // Positions are mapped into the view because pos() is relative to the direct parent, and the
    // parts may not share one.
    const int yMs = m.vista->botonMicrosoft()->mapTo(m.vista, QPoint()).y();
    const int yG = m.vista->botonGoogle()->mapTo(m.vista, QPoint()).y();
    const int yLegal = hijo(m.vista, "legal")->mapTo(m.vista, QPoint()).y();
    const int yNota = hijo(m.vista, "notaTelefono")->mapTo(m.vista, QPoint()).y();
    EXPECT_LT(ySep, yMs);
    // Measured from top to top: a button 28 high plus a gap of 6 puts Google 34 below Microsoft.
    EXPECT_EQ(yG - yMs, 28 + 6);
    EXPECT_LT(yG, yLegal);
    EXPECT_LT(yLegal, yNota);
    EXPECT_EQ(hijo<QLabel>(m.vista, "notaTelefono")->contentsMargins().top(), 0);
    EXPECT_EQ(m.vista->botonMicrosoft()->accessibleName(), u8("Continuar con Microsoft"));
    EXPECT_EQ(m.vista->botonGoogle()->accessibleName(), u8("Continuar con Google"));
    EXPECT_EQ(m.vista->botonMicrosoft()->height(), 28);
    EXPECT_EQ(hijo(m.vista, "separador")->accessibleName(), u8("o continúa con"));
    EXPECT_FALSE(seVe(m.vista->filaTrabajando()));

    // The signal is only recorded here and starts no sign-in, so the first click does not make the
    // gate busy and the Google button still takes the second.
    QTest::mouseClick(m.vista->botonMicrosoft(), Qt::LeftButton);
    QTest::mouseClick(m.vista->botonGoogle(), Qt::LeftButton);
    EXPECT_EQ(pedidos, QStringList({u8("microsoft"), u8("google")}));
    QTest::mouseClick(hijo<QAbstractButton>(m.vista, "terminos"), Qt::LeftButton);
    QTest::mouseClick(hijo<QAbstractButton>(m.vista, "privacidad"), Qt::LeftButton);
    EXPECT_EQ(abiertas, QList<QUrl>({QUrl(u8("https://tandelo.app/legal/terminos/")),
                                     QUrl(u8("https://tandelo.app/legal/privacidad/"))}));
    capturarAmbas(&m.fondo, u8("proveedores-ambos"));

    // Only Google: no Microsoft button.
    Marco g(puerta, Oferta{std::nullopt, u8("g")});
    EXPECT_EQ(g.vista->botonMicrosoft(), nullptr);
    ASSERT_NE(g.vista->botonGoogle(), nullptr);
}

TEST(PuertaProveedores, MientrasLaPuertaTrabaja)
{
    EntornoServicio e;
    PuertaModel puerta({e.auth, e.callable, e.db, [] { return QString(); }, &Reloj::sistema()});
    Marco m(puerta, kAmbos);
    // An e-mail sign-in begun in the login screen's form counts too.
    puerta.entrarConCorreo(u8("nadie@ejemplo.mx"), u8("secreta-123"));
    // No wait is needed: the model reports itself busy as soon as the call returns, before the
    // answer is waited for further down.
    ASSERT_TRUE(puerta.trabajando());
    EXPECT_FALSE(m.vista->botonMicrosoft()->isEnabled());
    EXPECT_FALSE(m.vista->botonGoogle()->isEnabled());
    EXPECT_TRUE(seVe(m.vista->filaTrabajando()));
    EXPECT_TRUE(m.vista->filaTrabajando()->findChild<QLabel *>()->text() == u8("Terminando en tu navegador…"));
    EXPECT_FALSE(seVe(m.vista->botonCancelar())) << "an e-mail sign-in cannot be given up from here";
    m.fondo.adjustSize(); // the login screen gives the taller column its room
    capturarAmbas(&m.fondo, u8("proveedores-trabajando"));
    // How the sign-in ends does not matter here, only that it ends and the view then enables its
    // buttons and hides the row.
    ASSERT_TRUE(esperarQue([&] { return !puerta.trabajando(); }, 15000));
    EXPECT_TRUE(m.vista->botonMicrosoft()->isEnabled());
    EXPECT_FALSE(seVe(m.vista->filaTrabajando()));
}

TEST(PuertaProveedores, AvisoComoAlerta)
{
    PuertaModel puerta;
    Marco m(puerta, {});
    EXPECT_EQ(m.vista->alerta(), nullptr);
    puerta.setAviso(PuertaAviso{QUuid::createUuid(), u8("No se pudo entrar"), u8("Google no respondió.")});
    // Read straight after setAviso(), with no event loop in between, so the view has to create and
    // show the alert within that call.
    QMessageBox *alerta = m.vista->alerta();
    ASSERT_NE(alerta, nullptr);
    EXPECT_TRUE(alerta->isVisible());
    EXPECT_EQ(alerta->text(), u8("No se pudo entrar"));
    EXPECT_EQ(alerta->informativeText(), u8("Google no respondió."));
    ASSERT_EQ(alerta->buttons().size(), 1);
    EXPECT_EQ(alerta->buttons().first()->text(), u8("OK"));
    QTest::mouseClick(alerta->buttons().first(), Qt::LeftButton);
    EXPECT_FALSE(puerta.aviso().has_value());
    EXPECT_EQ(m.vista->alerta(), nullptr);
    // A widget given to deleteLater() remains a child until its DeferredDelete event is handled.
    // Delivering those events now keeps a box already on its way out from being counted in the
    // next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.vista->findChildren<QMessageBox *>().isEmpty()); // it does not come back

    // Escape dismisses it the same way; a notice cleared elsewhere closes it.
    puerta.setAviso(PuertaAviso{QUuid::createUuid(), u8("Uno"), u8("a")});
    ASSERT_NE(m.vista->alerta(), nullptr);
    // QMessageBox takes a lone button as its escape button, so the single OK is what lets this key
    // close the alert.
    QTest::keyClick(m.vista->alerta(), Qt::Key_Escape);
    EXPECT_FALSE(puerta.aviso().has_value());
    puerta.setAviso(PuertaAviso{QUuid::createUuid(), u8("Dos"), u8("b")});
    ASSERT_NE(m.vista->alerta(), nullptr);
    puerta.setAviso(std::nullopt);
    EXPECT_EQ(m.vista->alerta(), nullptr);
}

TEST(PuertaProveedores, DespiertaAlMostrarse)
{
    PuertaModel puerta;
    // Built by hand because Marco shows its window in the constructor, and the recorder must be in
    // place before the first show.
    QWidget fondo;
    auto *vista = new PuertaProveedores(puerta, {}, &fondo);
    QStringList despertadas;
    vista->despertar = [&](const QString &f) { despertadas << f; };
    fondo.show();
    fondo.hide();
    fondo.show();
    // Each show wakes the two functions in this order and hiding wakes none, so two shows give
    // four entries.
    EXPECT_EQ(despertadas, QStringList({u8("correoTieneCuenta"), u8("enviarCodigoCorreo"), u8("correoTieneCuenta"),
                                        u8("enviarCodigoCorreo")}));
}

TEST(PuertaProveedores, Marcas)
{
    // Across 15 units, two tiles of 6.9 and a gap of 1.2 fill the side exactly. Index 1 lies to
    // the right of index 0, and index 2 below it.
    const QList<QRectF> b = MarcaMicrosoft::baldosas(QSizeF(15, 15));
    ASSERT_EQ(b.size(), 4);
    for (const QRectF &r : b) {
        EXPECT_NEAR(r.width(), 6.9, 1e-9);
        EXPECT_NEAR(r.height(), 6.9, 1e-9);
    }
    EXPECT_NEAR(b[1].left() - b[0].right(), 1.2, 1e-9);
    EXPECT_NEAR(b[2].top() - b[0].bottom(), 1.2, 1e-9);

    // The G at 60 px: red at the upper left of the ring, blue crossbar to the right,
    // green at the bottom, yellow at the left, nothing in the hole.
    QImage g(60, 60, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill the alpha check on the hole would
    // mean nothing.
    g.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved and its pixels are read.
        QPainter p(&g);
        MarcaGoogle::pintar(p, g.size());
    }
    g.save(carpetaCapturas() + QStringLiteral("/marca-google.png"));
    // The stroke is 13.2 px wide and r is 23.4, the middle of the ring, so samples stay clear of
    // its blended edges.
    const double s = 0.22 * 60, r = (60 - s) / 2;
    // Image y grows downwards, so angles run clockwise from the right: 90 degrees samples pixel
    // (30, 53) at the bottom, and 236 degrees samples (16, 10) at the upper left.
    auto en = [&](double grados) {
        const double a = qDegreesToRadians(grados);
        return taArgb(g.pixelColor(int(30 + r * std::cos(a)), int(30 + r * std::sin(a))));
    };
    EXPECT_EQ(en(236), kGoogleRojo);
    EXPECT_EQ(en(330), kGoogleAzul);
    EXPECT_EQ(en(90), kGoogleVerde);
    EXPECT_EQ(en(160), kGoogleAmarillo);
    EXPECT_EQ(taArgb(g.pixelColor(50, 30)), kGoogleAzul); // the crossbar
    EXPECT_EQ(g.pixelColor(26, 30).alpha(), 0);              // the hole, left of the crossbar
}

TEST(PuertaProveedores, EsperaDelNavegadorConCancelar)
{
    PuertaServicios s;
    PuertaCapacidad c;
    // Only Google gets an OAuth setup. Both buttons still appear, because they follow the offer
    // given to the view and not this value.
    c.google = PuertaOAuth::google(u8("g-cliente"));
    s.capacidad = c;
    QList<QUrl> abiertas;
    s.abrirNavegador = [&](const QUrl &u) {
        abiertas.append(u);
        return true;   // the person is in the browser and does not come back
    };
    PuertaModel puerta(s);
    Marco m(puerta, kAmbos);
    // The screen asks; its owner runs the sign-in, as the root view does.
    QObject::connect(m.vista, &PuertaProveedores::proveedorPedido, m.vista, [&](const QString &p) {
        // Any name other than "google" falls through to Microsoft, which is enough for the two
        // names the view sends in these tests.
        puerta.entrarConProveedor(p == u8("google") ? PuertaProveedor::google : PuertaProveedor::microsoft);
    });
    ASSERT_NE(m.vista->botonCancelar(), nullptr);
    QTest::mouseClick(m.vista->botonGoogle(), Qt::LeftButton);
    // The browser is not opened within the click itself as far as this test assumes, so it waits
    // for the pending redirect before counting the opened addresses.
    ASSERT_TRUE(esperarQue([&] { return !puerta.redirectEnCurso().isEmpty(); }));
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas.first().host(), u8("accounts.google.com"));
    EXPECT_TRUE(seVe(m.vista->filaTrabajando()));
    // Unlike the e-mail sign-in above, a wait for the browser can be given up, so here the busy
    // row comes with its cancel button.
    EXPECT_TRUE(seVe(m.vista->botonCancelar()));
    EXPECT_FALSE(m.vista->botonGoogle()->isEnabled());
    m.fondo.adjustSize();
    capturarAmbas(&m.fondo, u8("proveedores-navegador"));

    QTest::mouseClick(m.vista->botonCancelar(), Qt::LeftButton);
    // Cancelling may take a few turns of the event loop to unwind the sign-in, so the checks on
    // the idle state wait for the model to finish.
    ASSERT_TRUE(esperarQue([&] { return !puerta.trabajando(); }));
    EXPECT_FALSE(puerta.aviso().has_value()) << "giving up shows nothing";
    EXPECT_FALSE(seVe(m.vista->filaTrabajando()));
    EXPECT_TRUE(m.vista->botonGoogle()->isEnabled());
}
