// The screens' own rules, each as a table, and their widgets offscreen.
#include "app/acceso/CodigoCorreoAPI.h"
#include "app/acceso/CompletarCuenta.h"
#include "app/acceso/HojaCodigoCorreo.h"
#include "app/acceso/HojaNuevaContrasena.h"
#include "app/acceso/LoginView.h"
#include "gate/PuertaModel.h"
#include "gate/PuertaProveedores.h"
#include "app/acceso/PiezasPantalla.h"
#include "app/ventana/TaComandosApp.h"
#include "app/acceso/TaContrasenaPendiente.h"
#include "app/acceso/TaCortinaCambioCuenta.h"
#include "app/arranque/TaDespertar.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "app/ventana/RootView.h"
#include "app/ventana/SidebarView.h"
#include "app/ventana/VentanaPrincipal.h"
#include "gate/TaCompletarCuentaModelo.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "support/CapturaPng.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/color/TaIconos.h"
#include "theme/EntornoTema.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QClipboard>
#include <QVBoxLayout>
#include <QPlainTextEdit>

// The reason is looked up as an exact, case-sensitive key: "codigo" has its own sentence, while
// "Codigo" and an empty reason fall to the general one. Three different sending failures share one
// sentence, so the text on screen does not tell them apart.
TEST(CodigoCorreo, MensajesPorMotivo)
{
    const std::pair<const char *, const char *> casos[] = {
        {"sin_cuenta", "No hay ninguna cuenta con ese correo."},
        {"ya_tiene_cuenta", "Ese correo ya tiene cuenta: entra con ella."},
        {"limite", "Demasiados intentos. Espera unos minutos."},
        {"sin_remitente", "No pudimos enviar el correo. Inténtalo más tarde."},
        {"remitente_no_verificado", "No pudimos enviar el correo. Inténtalo más tarde."},
        {"proveedor", "No pudimos enviar el correo. Inténtalo más tarde."},
        {"correo", "Revisa el correo."},
        {"caducado", "El código caducó. Pide otro."},
        {"agotado", "Demasiados intentos con ese código. Pide otro."},
        {"codigo", "El código no coincide."},
        {"sin_codigo", "Pide un código primero."},
        {"", "No se pudo. Inténtalo de nuevo."},
        {"Codigo", "No se pudo. Inténtalo de nuevo."},
    };
    for (const auto &[motivo, texto] : casos)
        EXPECT_EQ(CodigoCorreoAPI::mensaje(QString::fromUtf8(motivo)), QString::fromUtf8(texto)) << motivo;
    // A reason that is a number counts as unknown. It is not turned into the text "3", and the
    // answer is still the general sentence.
    EXPECT_EQ(CodigoCorreoAPI::textoDeFallo(QJsonObject{{QStringLiteral("motivo"), 3}}),
              QStringLiteral("No se pudo. Inténtalo de nuevo."));
}

// These readers take JSON whose types are not guaranteed, so every accepted value is paired with
// near misses that must read as "no" instead of failing.
TEST(CodigoCorreo, LectoresD16)
{
    EXPECT_TRUE(TaD16::quitoContrasena(QJsonObject{{QStringLiteral("contrasenaQuitada"), true}}));
    // There is no coercion: the number 1 and the string "true" are not the boolean true, and a
    // missing key also reads as false.
    EXPECT_FALSE(TaD16::quitoContrasena(QJsonObject{{QStringLiteral("contrasenaQuitada"), 1}}));
    EXPECT_FALSE(TaD16::quitoContrasena(QJsonObject{{QStringLiteral("contrasenaQuitada"), QStringLiteral("true")}}));
    EXPECT_FALSE(TaD16::quitoContrasena(QJsonObject{}));
    EXPECT_TRUE(TaD16::pideContrasena(QJsonArray{QStringLiteral("nombre"), QStringLiteral("contrasena")}));
    // The right word as a bare string does not count, because the reader wants an array that holds
    // it. An array of numbers and a null value are refused in the same way.
    EXPECT_FALSE(TaD16::pideContrasena(QStringLiteral("contrasena")));
    EXPECT_FALSE(TaD16::pideContrasena(QJsonArray{1, 2}));
    EXPECT_FALSE(TaD16::pideContrasena(QJsonValue()));
    // Every occurrence goes, not just the first: {a, b, a} without "a" leaves {b}.
    EXPECT_EQ(TaD16::quitando(QStringLiteral("a"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}),
              QStringList{QStringLiteral("b")});
}

TEST(HojaCodigoCorreo, CorreoPlausibleYFiltroDelCodigo)
{
    // Space around the address is tolerated and capitals do not matter, but a space inside it is
    // refused. The part after the @ needs a dot, so "ana@empresa" fails.
    const std::pair<const char *, bool> correos[] = {
        {"ana@empresa.com", true},   {"  Ana@Empresa.COM\t", true}, {"ana @empresa.com", false},
        {"ana@empresa", false},      {"", false},                   {"ana.empresa.com", false},
    };
    for (const auto &[c, ok] : correos)
        EXPECT_EQ(HojaCodigoCorreo::correoPlausible(QString::fromUtf8(c)), ok) << c;
    // The filter drops what is not a digit first and cuts to six afterwards: "12 34 56 78" becomes
    // 12345678 and then 123456. Cutting first would leave only 1234. Digits of other scripts are
    // kept as typed, not converted to ASCII.
    const std::pair<const char *, const char *> codigos[] = {
        {"12 34 56 78", "123456"}, {"a1b2c3", "123"}, {"١٢٣٤٥٦", "١٢٣٤٥٦"}, {"", ""}, {"1234567", "123456"},
    };
    for (const auto &[entrada, salida] : codigos)
        EXPECT_EQ(HojaCodigoCorreo::filtrarCodigo(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
}

TEST(HojaCodigoCorreo, TextosYBotonesPorModo)
{
    struct Caso {
        HojaCodigoCorreo::Modo modo;
        const char *titulo;
        const char *pie;
    };
    const Caso casos[] = {
        {HojaCodigoCorreo::Modo::entrar, "Código por correo", "Te mandamos un código de 6 dígitos para entrar sin contraseña."},
        {HojaCodigoCorreo::Modo::alta, "Confirma tu correo",
         "Te mandamos un código de 6 dígitos para confirmar que el correo es tuyo antes de crear la cuenta."},
        {HojaCodigoCorreo::Modo::vincular, "Agrega tu correo",
         "Te mandamos un código de 6 dígitos para confirmar que el correo es tuyo. Con él entrarás a esta misma cuenta "
         "desde la web, este equipo y cualquier aparato."}};
    for (const Caso &c : casos) {
        // The services are empty, which is enough because no request leaves the sheet here. The
        // unfinished "ana" also gives the typing below something to complete.
        HojaCodigoCorreo hoja({}, QStringLiteral("ana"), c.modo);
        hoja.show();   // not plausible: sends nothing
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hoja));
        // Runs the event loop once more, so that work queued while the sheet was being shown is
        // done before its state is read.
        QTest::qWait(1);
        EXPECT_EQ(hoja.windowTitle(), QString::fromUtf8(c.titulo));
        const QList<QLabel *> etiquetas = hoja.findChildren<QLabel *>();
        // The footer is looked for by its text among all the labels, and it must be visible: a
        // hidden label with the right sentence would not do.
        EXPECT_TRUE(std::any_of(etiquetas.cbegin(), etiquetas.cend(),
                                [&](const QLabel *l) { return l->isVisible() && l->text() == QString::fromUtf8(c.pie); }))
            << c.titulo;
        EXPECT_FALSE(hoja.enviado());
        EXPECT_FALSE(hoja.botonPrincipal()->isEnabled());
        EXPECT_EQ(hoja.botonPrincipal()->text(), QStringLiteral("Enviar código"));
        QTest::keyClicks(hoja.campoCorreo(), QStringLiteral("@x.com"));
        EXPECT_EQ(hoja.correo(), QStringLiteral("ana@x.com")) << c.titulo;   // typed after, not over it
        EXPECT_TRUE(hoja.botonPrincipal()->isEnabled()) << c.titulo;
        QTest::keyClicks(hoja.campoCorreo(), QStringLiteral(" y"));
        EXPECT_FALSE(hoja.botonPrincipal()->isEnabled()) << c.titulo;
        if (c.modo == HojaCodigoCorreo::Modo::alta)
            capturarPng(&hoja, QStringLiteral("app_hoja_codigo_correo"));
    }
}

TEST(HojaCodigoCorreo, AlAbrirDespiertaLasFuncionesQueVaALlamar)
{
    EntornoServicio e;
    TaDespertar &despertar = TaDespertar::compartido();
    // The warm-up object is shared by the whole process, so the test lends it the client of its
    // own test service and takes it back at the end.
    despertar.fijarCallable(e.callable);
    {
        // An address still to be written: the request of a code, then the link.
        HojaCodigoCorreo hoja({}, QStringLiteral("ana"), HojaCodigoCorreo::Modo::vincular);
        hoja.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    }
    // Each was sent just now, so a second warm-up within the minute sends nothing.
    EXPECT_FALSE(despertar.funcion(QStringLiteral("enviarCodigoCorreo")));
    EXPECT_FALSE(despertar.funcion(QStringLiteral("vincularCorreo")));
    // This function is not one that the linking sheet warms on opening, so it can still be sent.
    // The true also shows that the two refusals above come from the recent sending and not from an
    // object that refuses everything.
    EXPECT_TRUE(despertar.funcion(QStringLiteral("verificarCodigoCorreo")));
    // The shared object outlives this test while `e` does not, so it must not go on using a client
    // of an environment that is gone.
    despertar.fijarCallable(nullptr);
}

TEST(HojaNuevaContrasena, ListaYMensajes)
{
    struct Caso {
        const char *nueva, *repite;
        bool trabajando, lista;
    };
    // Six is the least length, counted in characters and not in bytes: "ñáéíóú" takes twelve bytes
    // in UTF-8 and passes. The repetition must match exactly, so a trailing space fails, and a
    // save in progress blocks even a valid pair.
    const Caso casos[] = {
        {"12345", "12345", false, false}, {"123456", "123456", false, true}, {"ñáéíóú", "ñáéíóú", false, true},
        {"123456", "", false, false},     {"123456", "123456 ", false, false}, {"123456", "123456", true, false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(HojaNuevaContrasena::lista(QString::fromUtf8(c.nueva), QString::fromUtf8(c.repite), c.trabajando),
                  c.lista)
            << c.nueva << "|" << c.repite;
    // Two codes have a sentence of their own. Any code without one, such as 1 here, gets the
    // general sentence.
    EXPECT_EQ(HojaNuevaContrasena::mensajeDeCodigo(17014),
              QStringLiteral("Por seguridad, vuelve a pedir el código y repite el cambio."));
    EXPECT_EQ(HojaNuevaContrasena::mensajeDeCodigo(17026), QStringLiteral("Esa contraseña es muy corta o muy común."));
    EXPECT_EQ(HojaNuevaContrasena::mensajeDeCodigo(1), QStringLiteral("No se pudo guardar la contraseña. Intenta de nuevo."));

    // The list is kept in a file of the temporary folder. It and the pending state are declared
    // before the sheet, so they are destroyed after it.
    QTemporaryDir dir;
    TaContrasenaObligatoria lista(dir.filePath(QStringLiteral("c.ini")));
    TaContrasenaPendiente estado(lista);
    HojaNuevaContrasena h(nullptr, estado, {});
    h.resize(900, 600);
    h.show();
    QTest::keyClicks(h.campoNueva(), QStringLiteral("secreta"));
    // Both texts already have at least six characters, so the missing last letter is the one thing
    // that keeps the button off. Typing the "a" below turns "secret" into "secreta" and clears the
    // mismatch.
    QTest::keyClicks(h.campoRepite(), QStringLiteral("secret"));
    EXPECT_TRUE(h.distintas());
    EXPECT_FALSE(h.botonGuardar()->isEnabled());
    QTest::keyClicks(h.campoRepite(), QStringLiteral("a"));
    EXPECT_FALSE(h.distintas());
    EXPECT_TRUE(h.botonGuardar()->isEnabled());
    // Nobody signed in: the save says so and calls nothing.
    QTest::mouseClick(h.botonGuardar(), Qt::LeftButton);
    EXPECT_EQ(h.error(), QStringLiteral("La sesión se cerró. Vuelve a pedir el código."));
    capturarPng(&h, QStringLiteral("app_nueva_contrasena"));
}

TEST(CompletarCuenta, ReglaDelHandleYGrupos)
{
    // The rule lowers the case, drops every @ and puts a single one in front: "Ana@Perez" gives
    // "@anaperez". When nothing is left the result is empty and not a lone "@", so the field can
    // be cleared.
    const std::pair<const char *, const char *> casos[] = {
        {"Ana@Perez", "@anaperez"}, {"@", ""}, {"", ""}, {"@@ana", "@ana"}, {"ANA", "@ana"},
    };
    for (const auto &[e, s] : casos)
        EXPECT_EQ(CompletarCuenta::reglaHandle(QString::fromUtf8(e)), QString::fromUtf8(s)) << e;

    TaIdentidadModelo identidad;
    // A lookup that always answers "unknown" keeps the network out of the test. It also lets the
    // steps below show that an unknown handle does not hold the person back.
    const TaConsultaHandle nunca = [](QString, QString) -> QCoro::Task<std::optional<TaHandleLibre>> {
        co_return std::nullopt;
    };
    CompletarCuenta c({QStringLiteral("correo"), QStringLiteral("handle"), QStringLiteral("nombre")}, identidad,
                         nunca, {}, {}, {});
    c.resize(900, 640);
    c.show();
    EXPECT_TRUE(c.campoNombre()->isVisible());
    EXPECT_TRUE(c.campoHandle()->isVisible());
    EXPECT_TRUE(c.botonCorreo()->isVisible());
    // The focus can be checked only if the window became active, which is not certain right after
    // show(), so an inactive window passes as well.
    EXPECT_TRUE(c.campoNombre()->hasFocus() || !c.isActiveWindow());
    // An empty name is refused; a real one with a free-or-unknown handle may go on.
    EXPECT_FALSE(c.botonContinuar()->isEnabled());
    QTest::keyClicks(c.campoNombre(), QStringLiteral("Ana Perez"));
    // The handle has not been typed and the e-mail is still pending, yet the name alone is enough
    // to go on.
    EXPECT_TRUE(c.botonContinuar()->isEnabled());
    QTest::keyClicks(c.campoHandle(), QStringLiteral("Ana@P"));
    // The handle rule runs while the person types: "Ana@P" loses its inner @ and its capitals, and
    // gains the leading @ in the field itself.
    EXPECT_EQ(c.campoHandle()->text(), QStringLiteral("@anap"));
    capturarPng(&c, QStringLiteral("app_completar_cuenta"));

    // The list of what is missing can change while the screen is open. The fields that are no
    // longer asked for hide at once, and the same screen goes on being used.
    c.setPendientes({QStringLiteral("correo")});
    EXPECT_FALSE(c.campoNombre()->isVisible());
    EXPECT_FALSE(c.campoHandle()->isVisible());
    EXPECT_TRUE(c.botonCorreo()->isVisible());
    EXPECT_TRUE(c.botonContinuar()->isEnabled());
    // Only the e-mail asked: Continue opens the linking sheet, nothing is saved.
    QTest::mouseClick(c.botonContinuar(), Qt::LeftButton);
    // Checked with ASSERT because the next lines dereference the sheet.
    ASSERT_NE(c.hojaCorreo(), nullptr);
    EXPECT_EQ(c.hojaCorreo()->modo(), HojaCodigoCorreo::Modo::vincular);
    EXPECT_FALSE(c.form().guardando());
    c.hojaCorreo()->reject();
}

namespace {
// A click through the window system, so it lands on whatever widget lies on top at that point.
void clicEnVentana(QWidget *w)
{
    // The point is the widget's centre in window coordinates, and the event goes to the native
    // window, so Qt picks the receiver. A click sent straight to the widget would reach it even
    // with something on top. The window must have been shown, or there is no window handle yet.
    const QPoint p = w->mapTo(w->window(), w->rect().center());
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, p);
}
} // namespace

TEST(Cortina, TitulosYTiempoMinimo)
{
    struct Caso {
        TaCuentaGuardada c;
        const char *titulo;
        std::optional<const char *> sub;
    };
    const Caso casos[] = {
        {{.uid = QStringLiteral("u")}, "Tu cuenta", std::nullopt},
        {{.uid = QStringLiteral("u"), .correo = QStringLiteral(" ana@x.com ")}, "ana@x.com", std::nullopt},
        {{.uid = QStringLiteral("u"), .correo = QStringLiteral("ana@x.com"), .nombre = QStringLiteral(" Ana \n")}, "Ana", "ana@x.com"},
        {{.uid = QStringLiteral("u"), .correo = QStringLiteral("ana@x.com "), .nombre = QStringLiteral("ana@x.com")}, "ana@x.com", std::nullopt},
    };
    for (const Caso &k : casos) {
        EXPECT_EQ(TaCortinaCambioCuenta::titulo(k.c), QString::fromUtf8(k.titulo));
        EXPECT_EQ(TaCortinaCambioCuenta::subtitulo(k.c),
                  k.sub ? std::optional<QString>(QString::fromUtf8(*k.sub)) : std::nullopt);
    }

    // The curtain's time moves only with avanzar(), so its limits can be checked to the
    // millisecond without real waiting.
    RelojFalso reloj;
    QWidget contenido;
    contenido.resize(900, 600);
    // The button is created before the curtain, and a later sibling lies above an earlier one, so
    // the curtain covers it. No layout is involved: the button keeps its default place in the
    // corner.
    auto *boton = new QPushButton(QStringLiteral("debajo"), &contenido);
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
    TaCortinaCambioCuenta cortina(&contenido, reloj);
    contenido.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&contenido));
    const TaCuentaGuardada ana{.uid = QStringLiteral("u1"), .correo = QStringLiteral("ana@x.com"), .nombre = QStringLiteral("Ana Pérez")};
    const TaCuentaGuardada beto{.uid = QStringLiteral("u2"), .nombre = QStringLiteral("Beto")};

    // A switch that ends after 0.2 s stays up until 0.7 s.
    cortina.seguir(ana);
    EXPECT_TRUE(cortina.isVisible());
    EXPECT_EQ(cortina.accessibleName(), QStringLiteral("Cambiando a la cuenta de Ana Pérez"));
    clicEnVentana(boton);
    EXPECT_EQ(pulsado, 0);   // the content gets no clicks
    reloj.avanzar(200);
    // An empty account means that the switch has ended. At 200 ms the minimum has not passed, so
    // the curtain has to stay.
    cortina.seguir(std::nullopt);
    EXPECT_TRUE(cortina.isVisible());
    reloj.avanzar(300);
    // Back to back: a second switch keeps the same curtain, counting from the first appearance.
    cortina.seguir(beto);
    EXPECT_EQ(cortina.visible()->uid, QStringLiteral("u2"));
    reloj.avanzar(100);
    cortina.seguir(std::nullopt);
    // The clock was at 500 ms when the second switch began and at 600 ms when it ended. This step
    // takes it to 699, still up, and the next to 700, gone. Counting again from the second switch
    // would have kept the curtain until 1200.
    reloj.avanzar(99);
    EXPECT_TRUE(cortina.isVisible());
    reloj.avanzar(1);
    EXPECT_FALSE(cortina.isVisible());
    EXPECT_FALSE(cortina.visible());

    // A slow switch shows the spinner from 1 s and goes as soon as it ends.
    cortina.seguir(ana);
    // The curtain had gone, so this is a new appearance and the count starts again from zero: 999
    // ms shows no spinner, 1000 ms does.
    reloj.avanzar(999);
    EXPECT_FALSE(cortina.lento());
    reloj.avanzar(1);
    EXPECT_TRUE(cortina.lento());
    capturarPng(&contenido, QStringLiteral("app_cortina_cambio_cuenta"));
    // Three seconds have passed in all, well over the minimum, so ending the switch hides the
    // curtain at once, without moving the clock again.
    reloj.avanzar(2000);
    cortina.seguir(std::nullopt);
    EXPECT_FALSE(cortina.isVisible());
    clicEnVentana(boton);
    // Exactly one: the click reaches the button now, and the one the curtain stopped earlier was
    // not kept and delivered late.
    EXPECT_EQ(pulsado, 1);
}

TEST(Cortina, FotoDeLaCuentaSobreElDisco)
{
    // Which addresses count as a photo.
    const struct {
        // The address is trimmed before it is judged, so the padded file address counts while
        // blanks alone and plain prose give an empty URL.
        const char *foto;
        bool tiene;
    } casos[] = {
        {"", false},
        {"   ", false},
        {"no es una dirección", false},
        {"https://fotos.ejemplo/ana.png", true},
        {" file:///tmp/ana.png ", true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(!TaCortinaCambioCuenta::urlFoto({.uid = QStringLiteral("u"), .fotoUrl = QString::fromUtf8(c.foto)}).isEmpty(),
                  c.tiene)
            << c.foto;

    // A red photo from a file shows over the disc, clipped to it; the initials stay beneath.
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("ana.png"));
    // One flat colour makes any pixel inside the disc enough to tell the photo from what lies
    // under it.
    QImage rojo(64, 64, QImage::Format_ARGB32);
    rojo.fill(QColor(220, 20, 20));
    ASSERT_TRUE(rojo.save(archivo));
    // A file of a folder the pipeline reads stands for a stored photo.
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("cache")));
    tuberia.permitirCarpeta(dir.path());
    TaCacheImagenes cache(96ll << 20, Reloj::sistema(), nullptr, &tuberia);
    // The photo loads in real time while the curtain's clock stands still, so neither the minimum
    // nor the spinner can come into play during the wait.
    RelojFalso reloj;
    QWidget contenido;
    contenido.resize(600, 500);
    TaCortinaCambioCuenta cortina(&contenido, reloj, &cache);
    contenido.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&contenido));
    const TaCuentaGuardada ana{.uid = QStringLiteral("u1"), .correo = QStringLiteral("ana@x.com"),
                               .nombre = QStringLiteral("Ana Pérez"), .fotoUrl = QUrl::fromLocalFile(archivo).toString()};
    cortina.seguir(ana);
    ASSERT_NE(cortina.foto(), nullptr);
    // Loading is asynchronous: the photo view exists at once but has no image until the file has
    // been read, and a capture taken before that would show no red.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cortina.foto()->tieneImagen(); }, 5000));
    const QImage captura = contenido.grab().toImage();
    const QRect disco = cortina.foto()->geometry();
    const QColor centro = captura.pixelColor(disco.center());
    // The limits are loose around the (220, 20, 20) of the file, leaving room for scaling and
    // colour handling. A white disc would still fail on green, which would be 255.
    EXPECT_GT(centro.red(), 180);
    EXPECT_LT(centro.green(), 80) << "the photo, not the white disc";
    // Two pixels in from the corner of the square is outside the circle drawn in it, so an
    // unclipped photo would be red there too.
    EXPECT_NE(captura.pixelColor(disco.topLeft() + QPoint(2, 2)), centro) << "clipped to the circle";
    capturarPng(&contenido, QStringLiteral("app_cortina_cambio_cuenta_foto"));

    // Another account without a photo: its initials, no photo view.
    reloj.avanzar(800);
    cortina.seguir(TaCuentaGuardada{.uid = QStringLiteral("u2"), .nombre = QStringLiteral("Beto")});
    // The previous account's photo view is gone as soon as the other account comes in, so its face
    // cannot appear over the new initials.
    EXPECT_EQ(cortina.foto(), nullptr);
    cortina.seguir(std::nullopt);
    EXPECT_EQ(cortina.foto(), nullptr);
}

TEST(Comandos, TablaDeAtajosYEstados)
{
    // An empty sequence is an expectation too: that command exists but must have no shortcut.
    const std::pair<const char *, QKeySequence> atajos[] = {
        {"nuevo", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"nuevoAlterno", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {"nuevoCanal", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
        {"nuevaNota", QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_N)},
        {"nuevaVentana", QKeySequence()},
        {"ajustes", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"buscar", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"eliminar", QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {"barraLateral", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {"salir", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"irAjustes", QKeySequence(Qt::CTRL | Qt::Key_5)},
        {"infoChat", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I)},
        {"hilosChat", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
        {"hilosGlobales", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H)},
        {"buscarHilos", QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_H)},
        {"volverAChats", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
        {"traerVentana", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"deshacer", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"rehacer", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"cortar", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"copiar", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"pegar", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"seleccionarTodo", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"minimizar", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"zoom", QKeySequence()},
    };
    // The list above names 25 of the commands, so the total also notices one added or removed
    // outside it. Whoever changes the table has to change this number.
    EXPECT_EQ(taTablaAtajos().size(), 31);
    VentanaPrincipal v;
    TaComandosApp &c = *v.comandos();
    for (const auto &[id, teclas] : atajos) {
        QAction *a = c.accion(QString::fromLatin1(id));
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->shortcut(), teclas) << id;
    }
    // Nothing published: the area, search, delete and chat rows are disabled.
    c.actualizar();
    EXPECT_EQ(c.accion(QStringLiteral("nuevo"))->text(), QStringLiteral("Nuevo"));
    // Without an area, "Nuevo" keeps its general title and stays in the menu, disabled. The
    // alternate one is hidden instead.
    EXPECT_FALSE(c.accion(QStringLiteral("nuevo"))->isEnabled());
    EXPECT_FALSE(c.accion(QStringLiteral("nuevoAlterno"))->isVisible());
    EXPECT_EQ(c.accion(QStringLiteral("buscar"))->text(), QStringLiteral("Buscar en esta sección"));
    EXPECT_FALSE(c.accion(QStringLiteral("buscar"))->isEnabled());
    EXPECT_FALSE(c.accion(QStringLiteral("eliminar"))->isEnabled());
    EXPECT_FALSE(c.accion(QStringLiteral("infoChat"))->isEnabled());
    EXPECT_TRUE(c.accion(QStringLiteral("irChats"))->isEnabled());
    EXPECT_TRUE(c.accion(QStringLiteral("ajustes"))->toolTip().contains(QStringLiteral("Ctrl+,")));

    // An area and a conversation in front: the conversation's search wins.
    v.show();
    // The area publishes its commands just by existing under the window's root. There is no
    // registration call, and actualizar() picks up the titles and handlers set after creation.
    auto *area = new TaComandosArea(v.raiz());
    area->tituloNuevo = QStringLiteral("Nueva tarea");
    area->tituloNuevoAlterno = QStringLiteral("Nueva lista");
    int buscadasArea = 0, buscadasChat = 0;
    area->buscar = [&] { ++buscadasArea; };
    auto *chat = new TaComandosChat(v.raiz());
    chat->buscar = [&] { ++buscadasChat; };
    c.actualizar();
    EXPECT_EQ(c.accion(QStringLiteral("nuevo"))->text(), QStringLiteral("Nueva tarea"));
    EXPECT_TRUE(c.accion(QStringLiteral("nuevoAlterno"))->isVisible());
    EXPECT_EQ(c.accion(QStringLiteral("buscar"))->text(), QStringLiteral("Buscar en la conversación"));
    // The area offers a search but sets nothing for deleting, so that command stays disabled even
    // with an area in front.
    EXPECT_FALSE(c.accion(QStringLiteral("eliminar"))->isEnabled());
    c.accion(QStringLiteral("buscar"))->trigger();
    EXPECT_EQ(buscadasChat, 1);
    EXPECT_EQ(buscadasArea, 0);
    // Destroying the object withdraws its commands. After the next actualizar() the same search
    // action goes to the area, which had been covered but not lost.
    delete chat;
    c.actualizar();
    c.accion(QStringLiteral("buscar"))->trigger();
    EXPECT_EQ(buscadasArea, 1);
}

// Edit's standard commands, clicked in the painted menu, act on the field that has the keyboard,
// and their states follow it: nothing to undo, copy or cut without a change or a selection,
// nothing but copy and select all in a read-only field, all disabled without a field. Window
// lists Minimizar, Zoom and Tandelo.
TEST(Comandos, EdicionActuaSobreElCampoEnFoco)
{
    VentanaPrincipal v;
    TaComandosApp &c = *v.comandos();
    auto *caja = new QWidget;
    auto *col = new QVBoxLayout(caja);
    auto *linea = new QLineEdit(caja);
    auto *texto = new QPlainTextEdit(caja);
    auto *fija = new QLineEdit(QStringLiteral("solo para leer"), caja);
    fija->setReadOnly(true);
    auto *boton = new QPushButton(QStringLiteral("Otro"), caja);
    for (QWidget *w : std::initializer_list<QWidget *>{linea, texto, fija, boton})
        col->addWidget(w);
    // The window takes ownership of the box and, through it, of the fields, which is why nothing
    // here deletes them.
    v.setCentralWidget(caja);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    QMenu *edicion = nullptr, *ventana = nullptr;
    for (QAction *a : v.menuBar()->actions()) {
        if (a->text() == QStringLiteral("Edición"))
            edicion = a->menu();
        if (a->text() == QLatin1String("Ventana"))
            ventana = a->menu();
    }
    ASSERT_TRUE(edicion && ventana);
    QStringList textos;
    for (QAction *a : edicion->actions())
        if (!a->isSeparator())
            textos << a->text();
    // Only the first six are compared, so entries may follow them in this menu. The Window menu
    // below is compared whole.
    EXPECT_EQ(textos.mid(0, 6), (QStringList{"Deshacer", "Rehacer", "Cortar", "Copiar", "Pegar", "Seleccionar todo"}));
    textos.clear();
    for (QAction *a : ventana->actions())
        if (!a->isSeparator())
            textos << a->text();
    EXPECT_EQ(textos, (QStringList{"Minimizar", "Zoom", "Tandelo"}));

    // Opens the Edit menu on screen and clicks the item `id`.
    const auto elegir = [&](const char *id) {
        // Clicking in the open menu, rather than calling trigger(), includes whatever opening a
        // popup does to the focus: the command still has to find the field that had the keyboard
        // before.
        QAction *a = c.accion(QString::fromLatin1(id));
        edicion->popup(v.mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(edicion));
        EXPECT_TRUE(a->isEnabled()) << id;
        QTest::mouseClick(edicion, Qt::LeftButton, {}, edicion->actionGeometry(a).center());
        // The menu must be closed before the caller goes on, or the next step would read the focus
        // and the states with a popup still open.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !edicion->isVisible(); }, 2000)) << id;
    };
    const auto estados = [&] {
        // The states are refreshed on this signal, so emitting it is enough and the menu need not
        // open. Each digit is one command in the order of the list: "101101" means undo, cut, copy
        // and select all are enabled, redo and paste are not.
        emit edicion->aboutToShow();
        QString r;
        for (const char *id : {"deshacer", "rehacer", "cortar", "copiar", "pegar", "seleccionarTodo"})
            r += c.accion(QString::fromLatin1(id))->isEnabled() ? u'1' : u'0';
        return r.toStdString();
    };

    // Text left on the clipboard by something else would enable paste and change the fifth digit
    // of the states below.
    QApplication::clipboard()->clear();
    boton->setFocus();
    EXPECT_EQ(estados(), "000000") << "no field";
    linea->setFocus();
    EXPECT_EQ(estados(), "000001") << "an empty field";
    QTest::keyClicks(linea, QStringLiteral("Hola equipo"));
    EXPECT_EQ(estados(), "100001") << "typed: undo";
    elegir("seleccionarTodo");
    EXPECT_EQ(linea->selectedText(), QStringLiteral("Hola equipo"));
    EXPECT_EQ(estados(), "101101") << "selected: cut and copy";
    elegir("cortar");
    EXPECT_TRUE(linea->text().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Hola equipo"));
    elegir("deshacer");
    EXPECT_EQ(linea->text(), QStringLiteral("Hola equipo"));
    // Only the redo digit is compared, because cut and copy also depend on the selection that the
    // undo leaves behind.
    EXPECT_EQ(estados()[1], '1') << "undone: redo";
    elegir("rehacer");
    EXPECT_TRUE(linea->text().isEmpty());

    // A different kind of widget, so the commands cannot be tied to QLineEdit. The text it pastes
    // is what was cut from the other field.
    texto->setFocus();
    elegir("pegar");
    EXPECT_EQ(texto->toPlainText(), QStringLiteral("Hola equipo"));
    elegir("seleccionarTodo");
    elegir("copiar");
    // Selecting and copying change nothing in the text, so the one step to undo is the paste, and
    // the field ends up empty.
    elegir("deshacer");
    EXPECT_TRUE(texto->toPlainText().isEmpty());

    fija->setFocus();
    fija->selectAll();
    // Cut stays off although text is selected, and paste although the clipboard holds some: what
    // the field allows counts as well as the selection and the clipboard.
    EXPECT_EQ(estados(), "000101") << "read-only: copy and select all";
    edicion->popup(v.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edicion));
    capturarPng(edicion, QStringLiteral("app_menu_edicion"));
    capturarOscuro(edicion, QStringLiteral("app_menu_edicion"));
    edicion->hide();

    c.accion(QStringLiteral("minimizar"))->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.isMinimized(); }, 2000));
}

// A dialog of the window destroyed while one of its fields holds the focus (a file dialog that
// was answered): the focus moves inside the destruction, and the menus' states are looked at
// only after it, never by walking the half-destroyed tree.
TEST(Comandos, UnDialogoQueSeVaConElFocoNoRompeLaVentana)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString foto = carpeta.filePath(QStringLiteral("foto.jpg"));
    // The dialog accepts only existing files, so the file has to be there before its name is
    // typed. What it contains does not matter.
    QFile archivo(foto);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("x");
    archivo.close();

    VentanaPrincipal v;
    TaComandosApp &c = *v.comandos();
    v.show();
    auto *area = new TaComandosArea(v.raiz());
    area->tituloNuevo = QStringLiteral("Nueva tarea");
    // The file dialog the conversation opens: answered by typing a name and Return, it goes away
    // with its name field holding the focus.
    auto *dialogo = new QFileDialog(v.raiz(), QStringLiteral("Foto o video"));
    // Qt's own dialog is made of widgets of this process, so its name field can be found and typed
    // into. A native one could not be reached this way.
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setFileMode(QFileDialog::ExistingFiles);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    // Becomes null when the dialog is destroyed, which is how the wait below learns of it. The
    // plain pointer would be left dangling.
    QPointer<QFileDialog> vivo(dialogo);
    dialogo->open();
    QApplication::setActiveWindow(dialogo);
    auto *nombre = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nombre, nullptr);
    nombre->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nombre->hasFocus(); }, 5000));
    QTest::keyClicks(nombre, foto);
    QTest::keyClick(nombre, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vivo; }, 5000));
    QApplication::setActiveWindow(&v);
    // Nobody calls actualizar() here: the window has to refresh its commands by itself once the
    // dialog has gone, and the area's command coming on shows that it did.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.accion(QStringLiteral("nuevo"))->isEnabled(); }, 5000));
    EXPECT_EQ(c.accion(QStringLiteral("nuevo"))->text(), QStringLiteral("Nueva tarea"));
}

// The red card under the fields shows every sentence of the gate whole, however many lines it
// takes, and grows with it.
TEST(Login, LaTarjetaDeErrorMuestraTodoSuTexto)
{
    PuertaModel puerta;
    LoginView v(puerta, {}, {});
    v.resize(900, 640);
    v.show();
    // Both widgets are found by object name, so renaming them in the view breaks this test at the
    // ASSERT below.
    auto *error = v.findChild<QLabel *>(QStringLiteral("errorLogin"));
    auto *tarjeta = v.findChild<QWidget *>(QStringLiteral("tarjetaError"));
    ASSERT_TRUE(error && tarjeta);
    const int codigos[] = {17004, 17009, 17010, 17005, 17020};
    for (int codigo : codigos) {
        // The sentence comes from the gate itself, so rewording it needs no change here. What is
        // tested is how the card shows it.
        const QString texto = PuertaModel::mensajeEntrada(auth::AuthError{codigo, {}}, QStringLiteral("existe"));
        puerta.setErrorLogin(texto);
        ASSERT_TRUE(v.tarjetaVisible()) << codigo;
        EXPECT_EQ(v.textoError(), texto) << codigo;
        // The label gets the height its wrapped text needs (once the layouts settle), and lies
        // inside the card.
        EXPECT_TRUE(QTest::qWaitFor([&] { return error->height() >= error->heightForWidth(error->width()); }, 2000))
            << codigo << " " << texto.toStdString() << ": " << error->height() << " < "
            << error->heightForWidth(error->width());
        EXPECT_TRUE(tarjeta->rect().contains(error->geometry())) << codigo;
        // Without a least width, a very narrow and very tall label would pass the height check
        // while being unreadable.
        EXPECT_GE(error->width(), 200) << codigo;
    }
    puerta.setErrorLogin(PuertaModel::mensajeEntrada(auth::AuthError{17004, {}}, QStringLiteral("existe")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->height() >= error->heightForWidth(error->width()); }, 2000));
    capturarPng(&v, QStringLiteral("app_login_error_largo"));
}

// Shown and left waiting for the address, the screen draws what the signed-in window's making would
// draw first: the account button's icon is then in the icon memo, and the sidebar made after
// signing in draws no icon of its own. A screen never shown draws nothing ahead.
TEST(Login, MientrasEsperaDibujaElIconoDeLaCuenta)
{
    PuertaModel puerta;
    // The icon memo is shared by the whole process. Icons drawn by earlier tests would hide the
    // ones this test waits for.
    TaIconos::olvidar();
    {
        LoginView oculta(puerta, {}, {});
        // Counted after construction, because building the view may draw icons itself. Only what
        // is added during the wait would be work done ahead.
        const int hechos = TaIconos::iconosGuardados();
        QTest::qWait(600);
        EXPECT_EQ(TaIconos::iconosGuardados(), hechos) << "drawn ahead for a screen never shown";
    }
    TaIconos::olvidar();
    LoginView v(puerta, {}, {});
    v.resize(900, 640);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    const int antes = TaIconos::iconosGuardados();
    QTest::qWait(600);
    EXPECT_EQ(TaIconos::iconosGuardados(), antes) << "drawn ahead for a screen no one typed into";
    auto *correo = v.findChild<QLineEdit *>(QStringLiteral("correo"));
    ASSERT_NE(correo, nullptr);
    QTest::keyClicks(correo, QStringLiteral("a"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TaIconos::iconosGuardados() > antes; }, 3000)) << "nothing drawn ahead";
    // The memo grows when an icon is drawn for the first time, so asking for the account icon
    // without the count changing shows that it was already there.
    const int hechos = TaIconos::iconosGuardados();
    SidebarView::iconoCuenta();
    EXPECT_EQ(TaIconos::iconosGuardados(), hechos) << "the account button's icon was not among those drawn ahead";
}

TEST(Login, BotonesYRetornoEnLaContrasena)
{
    PuertaModel puerta;   // no clients: every sign-in fails with the gate's own sentence
    int altas = 0;
    // Stands in for the sign-up screen: it counts how often it is asked for and returns no dialog.
    // The count must still be zero at the end.
    LoginView v(puerta, {}, [&](QWidget *, const QString &, const QString &) -> QDialog * {
        ++altas;
        return nullptr;
    });
    v.resize(900, 640);
    v.show();
    // Both fields must hold something, but they are not trimmed: a single space in each enables
    // the button.
    const struct {
        const char *correo, *clave;
        bool habilitado;
    } casos[] = {{"", "", false}, {"a@b.c", "", false}, {"", "x", false}, {" ", " ", true}, {"a@b.c", "x", true}};
    for (const auto &c : casos) {
        v.campoCorreo()->setText(QString::fromUtf8(c.correo));
        v.campoContrasena()->setText(QString::fromUtf8(c.clave));
        EXPECT_EQ(v.botonEntrar()->isEnabled(), c.habilitado) << c.correo << "|" << c.clave;
    }
    // Return in the password field asks the gate whatever the fields hold; its sentence shows.
    v.campoCorreo()->clear();
    v.campoContrasena()->clear();
    // Emptying the fields shows no error by itself. The button is now disabled, so the sentence
    // below can come only from the Return key.
    EXPECT_FALSE(v.tarjetaVisible());
    QTest::keyClick(v.campoContrasena(), Qt::Key_Return);
    // The sign-in runs asynchronously, so the card does not appear within the key press.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.tarjetaVisible(); }, 5000));
    EXPECT_EQ(v.textoError(), *puerta.errorLogin());
    EXPECT_FALSE(v.enlaceCrearConCorreo()->isVisible());
    // "Crear cuenta" clears the card and opens the confirmation sheet with the typed address.
    QTest::keyClicks(v.campoCorreo(), QStringLiteral("ana@x.com"));
    QTest::mouseClick(v.botonCrear(), Qt::LeftButton);
    EXPECT_FALSE(v.tarjetaVisible());
    auto *hoja = qobject_cast<HojaCodigoCorreo *>(v.hojaAbierta());
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->modo(), HojaCodigoCorreo::Modo::alta);
    EXPECT_EQ(hoja->correo(), QStringLiteral("ana@x.com"));
    // Closed without a confirmed address: nothing else opens.
    (void)QTest::qWaitFor([&] { return !hoja->trabajando(); }, 5000);
    // The address was plausible, so the sheet may have started a request on opening. The wait
    // above lets it finish before the sheet is closed, whatever its result.
    hoja->reject();
    QTest::qWait(10);
    EXPECT_EQ(altas, 0);
    EXPECT_EQ(v.hojaAbierta(), nullptr);
}

// The gate's block under the login buttons shows its wrapped texts whole, not cut to a line.
TEST(Login, LosOtrosAccesosSeVenEnteros)
{
    PuertaModel puerta;
    LoginView v(puerta, {}, {}, new PuertaProveedores(puerta, PuertaProveedores::Oferta{}));
    v.resize(900, 640);
    v.show();
    auto *nota = v.findChild<QLabel *>(QStringLiteral("notaTelefono"));
    ASSERT_NE(nota, nullptr);
    (void)QTest::qWaitFor([&] { return nota->isVisible() && nota->height() >= nota->heightForWidth(nota->width()); }, 5000);
    EXPECT_GE(nota->height(), nota->heightForWidth(nota->width())) << nota->height();
    // A text that fits on one line would pass the check above trivially. More than two lines of
    // height proves that it really wrapped.
    EXPECT_GT(nota->height(), 2 * nota->fontMetrics().height()) << "several lines";
    capturarPng(&v, QStringLiteral("app_login"));
}

TEST(Ventanas, NuevaVentanaYTraerLaPrincipal)
{
    VentanaPrincipal v;
    v.show();
    // Top-level widgets include menus, dialogs and hidden windows, so the count takes only visible
    // ones of the main window's class.
    const auto ventanas = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<VentanaPrincipal *>(w) && w->isVisible();
        return n;
    };
    EXPECT_EQ(ventanas(), 1);
    v.comandos()->accion(QStringLiteral("traerVentana"))->trigger();
    EXPECT_EQ(ventanas(), 1);   // one shown: brought forward, none opened
    v.comandos()->accion(QStringLiteral("nuevaVentana"))->trigger();
    EXPECT_EQ(ventanas(), 2);
    // The new window is a child of the first in the object tree, which is how it is found and why
    // it is destroyed with it. It must still be a window of its own and not drawn inside its
    // parent.
    auto *otra = v.findChild<VentanaPrincipal *>();
    ASSERT_NE(otra, nullptr);
    EXPECT_TRUE(otra->isWindow());
    // Both windows must share one connection; a second one opened for the new window would fail
    // here.
    EXPECT_EQ(otra->raiz()->conexion(), v.raiz()->conexion());
}
