// The account pane against a real embedded service, with a stand-in for the shell's saved
// accounts: the e-mail row and its link by code, the @ and ids, the phones followed live, the
// workspace's identity, the saved accounts (switch, its three outcomes, forget, add another, the
// warm-up), signing out and deleting after their questions; and the copyable row alone.
#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesAvatar.h"
#include "settings/cuenta/AjustesCuentaPane.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/perfil/AjustesHojaHandle.h"
#include "settings/cuenta/AjustesHojaContrasena.h"
#include "gate/PuertaModel.h"
#include "gate/TaPieHandle.h"
#include "settings/AjustesModelo.h"

#include "support/CapturaPng.h"
#include "support/CorreoDePrueba.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/texto/TaTelefono.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct CuentasFalsas : AjustesCuentasPuerto {
    QList<AjustesCuentaGuardada> lista;
    QString yo;
    QString correo = QStringLiteral("ana@ejemplo.test");
    AjustesResultadoCambio resultado = AjustesResultadoCambio::cambiada;
    QStringList cambios, olvidos;
    int salidas = 0, despertares = 0, hojasCorreo = 0;
    std::function<void(const QString &)> ligar;

    QList<AjustesCuentaGuardada> cuentas() const override { return lista; }
    QString uidActual() const override { return yo; }
    QString correoActual() const override { return correo; }
    QCoro::Task<AjustesResultadoCambio> cambiar(AjustesCuentaGuardada c) override
    {
        cambios << c.uid;
        co_return resultado;
    }
    QString textoUltimoFallo() const override { return QStringLiteral("No se pudo cambiar de cuenta. Revisa tu conexión."); }
    QCoro::Task<> olvidar(QString uid, bool enServidor) override
    {
        olvidos << uid + (enServidor ? QStringLiteral(" servidor") : QString());
        co_return;
    }
    void salirParaEntrarConOtra() override { ++salidas; }
    void despertarCambio() override { ++despertares; }
    void agregarCorreo(QWidget *, std::function<void(const QString &)> ligado) override
    {
        ++hojasCorreo;
        ligar = std::move(ligado);
    }
};

struct Pregunta {
    QString titulo, mensaje, boton, cancelar;
};

struct PanelCuenta : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    std::unique_ptr<AjustesModelo> modelo;
    std::unique_ptr<CuentasFalsas> cuentas = std::make_unique<CuentasFalsas>();
    std::unique_ptr<AjustesCuentaPane> pane;
    QList<Pregunta> preguntas;
    QList<bool> respuestas;   // one per question; none left: no
    QStringList avisos;
    int salidasDeLaCuenta = 0;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "norte"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}, {"email", "ana.trabajo@norte.test"}})));
        ASSERT_TRUE(e.escribir("usuariosHandles/" + ana.toStdString(), Value::map({{"handle", "ana"}})));
        cuentas->yo = ana;
        cuentas->lista = {{ana, "ana@ejemplo.test", "Ana", "Correo", true},
                          {"beto", "beto@ejemplo.test", "Beto", "Google", true},
                          {"carla", "carla@ejemplo.test", "", "Correo", false}};
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        modelo->cuentas = cuentas.get();
        modelo->store().salirDeLaCuenta = [this] { ++salidasDeLaCuenta; };
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && !modelo->store().miHandle().isEmpty() &&
                                            modelo->store().empresa().nombre == QStringLiteral("Norte"); }));
    }
    void TearDown() override
    {
        pane.reset();
        modelo->detener();
    }
    // The app closed and opened again: a new model, its store and pane, over the same settings.
    void abrirDeNuevo()
    {
        pane.reset();
        modelo->detener();
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        modelo->cuentas = cuentas.get();
        modelo->store().salirDeLaCuenta = [this] { ++salidasDeLaCuenta; };
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && !modelo->store().miHandle().isEmpty(); }));
        mostrar();
    }
    // The code of the newest reset mail, as the mail shows it.
    QString codigoDelCorreo()
    {
        const std::filesystem::path buzon = (e.carpeta.path() + QStringLiteral("/correo")).toStdString();
        const QString texto = QString::fromStdString(ultimoTextoEnCarpeta(buzon, "ana@ejemplo.test"));
        return QRegularExpression(QStringLiteral("\\b([A-Z2-9]{4}-[A-Z2-9]{4})\\b")).match(texto).captured(1);
    }
    // Whether `clave` is Ana's password now, asked by a device of its own.
    bool esSuClave(const char *clave)
    {
        OtraSesion otro(e.integrado);
        return QCoro::waitFor(otro.plataforma->auth().signIn("ana@ejemplo.test", clave)).ok();
    }
    // "Cambiar contraseña…": the mail goes and its sheet opens; closed again.
    void pedirCorreoYCerrarLaHoja()
    {
        QTest::mouseClick(hijo<AjustesFilaAccion>("cambiarContrasena"), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] { return pane->hojaContrasena() && pane->hojaContrasena()->isVisible(); }));
        pane->hojaContrasena()->reject();
        ASSERT_TRUE(esperarQue([&] { return !pane->hojaContrasena(); }));
    }
    // The sheet reopened from "Escribir el código del correo…", the code and a password typed
    // and saved; the sheet while it stays open.
    QPointer<AjustesHojaContrasena> escribirCodigo(const QString &codigo, const QString &clave)
    {
        auto *fila = hijo<AjustesFilaAccion>("escribirCodigo");
        EXPECT_NE(fila, nullptr);
        if (!fila)
            return {};
        QTest::mouseClick(fila, Qt::LeftButton);
        EXPECT_TRUE(esperarQue([&] { return pane->hojaContrasena() && pane->hojaContrasena()->isVisible(); }));
        QPointer<AjustesHojaContrasena> hoja = pane->hojaContrasena();
        if (!hoja)
            return {};
        hoja->campoCodigo()->setText(codigo);
        hoja->campoNueva()->setText(clave);
        hoja->campoRepite()->setText(clave);
        EXPECT_TRUE(hoja->botonGuardar()->isEnabled());
        QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
        EXPECT_TRUE(esperarQue([&] { return !hoja || !hoja->textoError().isEmpty(); }));
        return hoja;
    }
    void mostrar()
    {
        pane = std::make_unique<AjustesCuentaPane>(*modelo);
        pane->confirmar = [this](const QString &t, const QString &m, const QString &b, const QString &n) {
            preguntas.append({t, m, b, n});
            return respuestas.isEmpty() ? false : respuestas.takeFirst();
        };
        pane->avisar = [this](const QString &m) { avisos << m; };
        pane->resize(620, 1500);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    template <class T>
    T *hijo(const char *nombre)
    {
        return pane->cuerpo()->findChild<T *>(QString::fromUtf8(nombre));
    }
    AjustesFilaAccion *filaCuenta(int i) { return static_cast<AjustesFilaAccion *>(pane->filasCuentas().at(i)->contenido()); }
};

} // namespace

TEST(AjustesCuentaTextos, FilaDeCadaCuentaGuardada)
{
    const AjustesCuentaGuardada ana{"u1", "ana@x.com", "Ana", "Google", true};
    const AjustesCuentaGuardada sinPase{"u2", "beto@x.com", "Beto", "Correo", false};
    const AjustesCuentaGuardada sinNombre{"u3", "+34 600 000 000", "", "Teléfono", true};
    struct Caso {
        AjustesCuentaGuardada c;
        const char *yo;
        const char *icono, *titulo, *subtitulo;
        bool actual;
    };
    const Caso casos[] = {
        {ana, "u1", "checkmark.circle.fill", "Ana", "ana@x.com · Google · esta", true},
        {ana, "u9", "person.crop.circle", "Ana", "ana@x.com · Google", false},
        {sinPase, "u1", "person.crop.circle", "Beto", "beto@x.com · Correo · pedirá contraseña", false},
        {sinPase, "u2", "checkmark.circle.fill", "Beto", "beto@x.com · Correo · esta", true},
        {sinNombre, "u1", "person.crop.circle", "+34 600 000 000", "+34 600 000 000 · Teléfono", false},
        {ana, "", "person.crop.circle", "Ana", "ana@x.com · Google", false},   // nobody signed in
    };
    for (const Caso &c : casos) {
        const AjustesFilaCuentaTextos t = ajustesTextosCuenta(c.c, QString::fromUtf8(c.yo));
        EXPECT_EQ(t.icono, QString::fromUtf8(c.icono)) << c.c.uid.toStdString() << " " << c.yo;
        EXPECT_EQ(t.titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(t.subtitulo, QString::fromUtf8(c.subtitulo));
        EXPECT_EQ(t.actual, c.actual);
    }
}

TEST(AjustesFilaCopiableSola, CopiaElValorEnteroAunqueSeVeaCortado)
{
    const QString largo = QStringLiteral("personal_0123456789abcdefghijklmnopqrstuvwxyz_FIN");
    AjustesFilaCopiable f(QStringLiteral("number"), AjustesTono::gris(), QStringLiteral("ID de empresa"), largo, true);
    f.resize(300, 40);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_NE(f.valor()->text(), largo);   // cut in the middle: start and end stay
    EXPECT_TRUE(f.valor()->text().startsWith(QStringLiteral("pers")));
    EXPECT_TRUE(f.valor()->text().endsWith(QStringLiteral("FIN")));
    EXPECT_EQ(f.boton()->toolTip(), QStringLiteral("Copiar"));
    EXPECT_EQ(f.boton()->accessibleName(), QStringLiteral("Copiar ID de empresa"));
    EXPECT_EQ(f.boton()->accessibleDescription(), largo);
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    QTest::mouseClick(f.boton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), largo);
    // An empty value still leaves an empty text.
    AjustesFilaCopiable vacia(QStringLiteral("number"), AjustesTono::gris(), QStringLiteral("ID"), QString(), false);
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    vacia.copiar();
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

TEST_F(PanelCuenta, CuentaEspacioYTelefonos)
{
    mostrar();
    ASSERT_TRUE(pane->formulario());
    capturarPng(pane.get(), QStringLiteral("ajustes-cuenta-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(pane.get(), QStringLiteral("ajustes-cuenta-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    // The member document's e-mail first.
    auto *correo = hijo<AjustesFilaValor>("filaCorreo");
    ASSERT_TRUE(correo);
    EXPECT_EQ(correo->valor()->textoCompleto(), QStringLiteral("ana.trabajo@norte.test"));
    EXPECT_EQ(hijo<QLabel>("miHandle")->text(), QStringLiteral("@ana"));
    EXPECT_EQ(hijo<AjustesFilaValor>("filaTipo")->valor()->textoCompleto(), QStringLiteral("Empresa"));
    bool idUsuario = false;
    for (auto *f : pane->cuerpo()->findChildren<AjustesFilaCopiable *>())
        idUsuario |= f->texto() == ana;
    EXPECT_TRUE(idUsuario);
    // Phones: "…" until the membership answers, "Ninguno" without any, one row each after.
    ASSERT_TRUE(esperarQue([&] { return pane->vinculos().cargado(); }));
    ASSERT_TRUE(e.escribir("membresias/" + ana.toStdString(), Value::map({{"telefonos", Value(db::Array{Value("+34 600 111 222")})}})));
    ASSERT_TRUE(esperarQue([&] { return pane->vinculos().telefonos().size() == 1; }));
    // Shown readable, with its flag and region.
    auto *fila = hijo<AjustesFilaValor>("filaTelefono");
    ASSERT_NE(fila, nullptr);
    EXPECT_EQ(fila->etiqueta()->titulo()->text(), TaTelefono::bonito(QStringLiteral("+34 600 111 222")));
    EXPECT_TRUE(fila->etiqueta()->titulo()->text().startsWith(QStringLiteral("+34 600")));
    ASSERT_NE(fila->etiqueta()->subtitulo(), nullptr);
    EXPECT_EQ(fila->etiqueta()->subtitulo()->text(), QString::fromUtf8("🇪🇸  España"));
    // Hidden: the listener goes; shown again: a new one.
    pane->hide();
    EXPECT_FALSE(pane->vinculos().escuchando());
    pane->show();
    EXPECT_TRUE(pane->vinculos().escuchando());

    // "Cambiar contraseña…" sends the mail to the signed-in address.
    QTest::mouseClick(hijo<AjustesFilaAccion>("cambiarContrasena"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return modelo->store().aviso().has_value() || modelo->store().errorMsg().has_value(); }));
    EXPECT_EQ(modelo->store().aviso().value_or(""), QStringLiteral("Te enviamos un correo a ana@ejemplo.test"));
}

// "Cambiar contraseña…" mails a code and a link; each leads, through the pane and its sheet, to a
// new password while this device stays signed in. A wrong code and a used one are refused in
// the sheet with their sentence and change nothing.
TEST_F(PanelCuenta, ContrasenaNuevaConElCodigoDelCorreoYConSuEnlace)
{
    mostrar();
    const std::filesystem::path buzon = (e.carpeta.path() + QStringLiteral("/correo")).toStdString();
    // Whether `clave` is Ana's password now, asked by a device of its own.
    const auto esSuClave = [&](const char *clave) {
        OtraSesion otro(e.integrado);
        return QCoro::waitFor(otro.plataforma->auth().signIn("ana@ejemplo.test", clave)).ok();
    };
    // The code and the link of the newest reset mail.
    const auto delCorreo = [&](QString &codigo, QString &enlace) {
        const QString texto = QString::fromStdString(ultimoTextoEnCarpeta(buzon, "ana@ejemplo.test"));
        codigo = QRegularExpression(QStringLiteral("\\b([A-Z2-9]{4}-[A-Z2-9]{4})\\b")).match(texto).captured(1);
        enlace = QRegularExpression(QStringLiteral("(tandelo://restablecer\\?codigo=\\S+)")).match(texto).captured(1);
    };
    const auto guardar = [](AjustesHojaContrasena *hoja, const QString &codigo, const QString &clave) {
        hoja->campoCodigo()->setText(codigo);
        hoja->campoNueva()->setText(clave);
        hoja->campoRepite()->setText(clave);
        EXPECT_TRUE(hoja->botonGuardar()->isEnabled());
        QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    };

    // The mail goes and its sheet opens at once.
    QTest::mouseClick(hijo<AjustesFilaAccion>("cambiarContrasena"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return pane->hojaContrasena() && pane->hojaContrasena()->isVisible(); }));
    EXPECT_EQ(modelo->store().aviso().value_or(""), QStringLiteral("Te enviamos un correo a ana@ejemplo.test"));
    QPointer<AjustesHojaContrasena> hoja = pane->hojaContrasena();
    QString codigo, enlace;
    delCorreo(codigo, enlace);
    ASSERT_FALSE(codigo.isEmpty()) << ultimoTextoEnCarpeta(buzon, "ana@ejemplo.test");
    EXPECT_EQ(enlace, QStringLiteral("tandelo://restablecer?codigo=") + codigo);
    capturarPng(hoja, QStringLiteral("ajustes-hoja-contrasena"));

    // The gate's rules: the repetition, six characters.
    hoja->campoCodigo()->setText(codigo);
    hoja->campoNueva()->setText(QStringLiteral("clave-nueva-1"));
    hoja->campoRepite()->setText(QStringLiteral("clave-nueva-2"));
    EXPECT_EQ(hoja->textoDistintas(), QStringLiteral("Las dos contraseñas no coinciden."));
    EXPECT_FALSE(hoja->botonGuardar()->isEnabled());
    hoja->campoNueva()->setText(QStringLiteral("corta"));
    hoja->campoRepite()->setText(QStringLiteral("corta"));
    EXPECT_FALSE(hoja->botonGuardar()->isEnabled());

    // A wrong code: its sentence, the sheet stays, nothing changed.
    const QString otro = codigo == QStringLiteral("AAAA-AAAA") ? QStringLiteral("BBBB-BBBB") : QStringLiteral("AAAA-AAAA");
    guardar(hoja, otro, QStringLiteral("clave-nueva-1"));
    ASSERT_TRUE(esperarQue([&] { return !hoja->textoError().isEmpty(); }));
    EXPECT_EQ(hoja->textoError(), QStringLiteral("El código no es correcto. Revisa el correo y vuelve a escribirlo."));
    EXPECT_TRUE(hoja->isVisible());
    EXPECT_TRUE(esSuClave("secreta-123"));

    // The mail's code, typed in lower case without its dash: the password changes, the band says
    // so, the sheet closes and this device goes on signed in with a working session.
    QString escrito = codigo.toLower();
    escrito.remove(QLatin1Char('-'));
    guardar(hoja, escrito, QStringLiteral("clave-nueva-1"));
    ASSERT_TRUE(esperarQue([&] { return !hoja; }));
    EXPECT_EQ(modelo->store().aviso().value_or(""), AjustesStore::textoContrasenaCambiada());
    EXPECT_EQ(AjustesStore::textoContrasenaCambiada(), QStringLiteral("Tu contraseña cambió. Cerramos la sesión de tu cuenta en los otros aparatos."));
    ASSERT_TRUE(e.auth->currentUser());
    EXPECT_EQ(QString::fromStdString(e.auth->currentUser()->uid), ana);
    EXPECT_TRUE(QCoro::waitFor(e.auth->getIDToken(true)).ok()) << "this device's session was ended with the others";
    EXPECT_TRUE(esSuClave("clave-nueva-1"));
    EXPECT_FALSE(esSuClave("secreta-123"));

    // The code is spent: the row that reopens the sheet goes. The same code again, from the mail's
    // link opened once more: used, nothing changes.
    ASSERT_TRUE(esperarQue([&] { return !hijo<AjustesFilaAccion>("escribirCodigo"); }));
    modelo->pedirRestablecimiento(codigo);
    ASSERT_TRUE(esperarQue([&] { return pane->hojaContrasena() && pane->hojaContrasena()->isVisible(); }));
    hoja = pane->hojaContrasena();
    guardar(hoja, codigo, QStringLiteral("clave-nueva-2"));
    ASSERT_TRUE(esperarQue([&] { return !hoja->textoError().isEmpty(); }));
    EXPECT_EQ(hoja->textoError(), QStringLiteral("Ese código ya se usó. Pide otro con «Cambiar contraseña…»."));
    EXPECT_TRUE(esSuClave("clave-nueva-1"));
    hoja->reject();
    ASSERT_TRUE(esperarQue([&] { return !hoja; }));

    // A new mail, its sheet closed; the link, read by the gate as the desktop hands it over, opens
    // the sheet with its code filled.
    QTest::mouseClick(hijo<AjustesFilaAccion>("cambiarContrasena"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return pane->hojaContrasena() && pane->hojaContrasena()->isVisible(); }));
    pane->hojaContrasena()->reject();
    ASSERT_TRUE(esperarQue([&] { return !pane->hojaContrasena(); }));
    delCorreo(codigo, enlace);
    ASSERT_FALSE(enlace.isEmpty());
    PuertaModel puerta;
    puerta.recibirURL(QUrl(enlace));
    ASSERT_EQ(puerta.restablecerPendiente().value_or(""), codigo);
    modelo->pedirRestablecimiento(*puerta.restablecerPendiente());
    ASSERT_TRUE(esperarQue([&] { return pane->hojaContrasena() && pane->hojaContrasena()->isVisible(); }));
    hoja = pane->hojaContrasena();
    EXPECT_EQ(hoja->campoCodigo()->text(), codigo);
    EXPECT_EQ(modelo->panel(), PanelAjustes::cuenta);
    hoja->campoNueva()->setText(QStringLiteral("clave-nueva-3"));
    hoja->campoRepite()->setText(QStringLiteral("clave-nueva-3"));
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !hoja; }));
    EXPECT_EQ(modelo->store().aviso().value_or(""), AjustesStore::textoContrasenaCambiada());
    EXPECT_TRUE(esSuClave("clave-nueva-3"));
    EXPECT_TRUE(e.auth->currentUser());
}

// The mail's code may be read later, on another device: after the app was closed and opened again
// the pane still offers "Escribir el código del correo…", and the code typed there changes the
// password; once spent it is offered no more, not after another restart either.
TEST_F(PanelCuenta, ElCodigoDelCorreoSeEscribeTrasCerrarYAbrirLaApp)
{
    mostrar();
    ASSERT_NO_FATAL_FAILURE(pedirCorreoYCerrarLaHoja());
    const QString codigo = codigoDelCorreo();
    ASSERT_FALSE(codigo.isEmpty());

    ASSERT_NO_FATAL_FAILURE(abrirDeNuevo());
    auto *fila = hijo<AjustesFilaAccion>("escribirCodigo");
    ASSERT_NE(fila, nullptr) << "the way to type the code was lost with the restart";
    ASSERT_NE(fila->etiqueta()->subtitulo(), nullptr);
    EXPECT_EQ(fila->etiqueta()->subtitulo()->text(), QStringLiteral("Te lo enviamos a ana@ejemplo.test"));
    capturarPng(pane.get(), QStringLiteral("ajustes-cuenta-codigo-tras-reinicio"));

    QPointer<AjustesHojaContrasena> hoja = escribirCodigo(codigo, QStringLiteral("clave-nueva-1"));
    EXPECT_FALSE(hoja) << hoja->textoError().toStdString();
    EXPECT_EQ(modelo->store().aviso().value_or(""), AjustesStore::textoContrasenaCambiada());
    EXPECT_TRUE(esSuClave("clave-nueva-1"));
    ASSERT_TRUE(esperarQue([&] { return !hijo<AjustesFilaAccion>("escribirCodigo"); }));
    ASSERT_NO_FATAL_FAILURE(abrirDeNuevo());
    EXPECT_EQ(hijo<AjustesFilaAccion>("escribirCodigo"), nullptr) << "a spent code is offered again";
}

// The sheet is filled from the keyboard as the other sheets are: Return goes from the code to the
// password and to its repetition, and there saves; with the form incomplete it saves nothing.
TEST_F(PanelCuenta, LaHojaDeContrasenaSeLlenaYSeGuardaConIntro)
{
    mostrar();
    QTest::mouseClick(hijo<AjustesFilaAccion>("cambiarContrasena"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return pane->hojaContrasena() && pane->hojaContrasena()->isVisible(); }));
    QPointer<AjustesHojaContrasena> hoja = pane->hojaContrasena();
    hoja->activateWindow();
    ASSERT_TRUE(esperarQue([&] { return hoja->campoCodigo()->hasFocus(); }));
    QTest::keyClicks(hoja->campoCodigo(), codigoDelCorreo());
    QTest::keyClick(hoja->campoCodigo(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return hoja->campoNueva()->hasFocus(); }));
    QTest::keyClicks(hoja->campoNueva(), QStringLiteral("clave-nueva-1"));
    QTest::keyClick(hoja->campoNueva(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return hoja->campoRepite()->hasFocus(); }));
    QTest::keyClicks(hoja->campoRepite(), QStringLiteral("clave-nueva"));
    QTest::keyClick(hoja->campoRepite(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hoja && hoja->isVisible()) << "an incomplete form was sent";
    EXPECT_TRUE(esSuClave("secreta-123"));

    QTest::keyClicks(hoja->campoRepite(), QStringLiteral("-1"));
    QTest::keyClick(hoja->campoRepite(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return !hoja; })) << (hoja ? hoja->textoError().toStdString() : std::string());
    EXPECT_EQ(modelo->store().aviso().value_or(""), AjustesStore::textoContrasenaCambiada());
    EXPECT_TRUE(esSuClave("clave-nueva-1"));
}

// A code mailed before she changed her password herself no longer sets it: the sheet says so, her
// password stays, and the code is no longer offered.
TEST_F(PanelCuenta, UnCodigoDeAntesDeCambiarLaContrasenaYaNoVale)
{
    mostrar();
    ASSERT_NO_FATAL_FAILURE(pedirCorreoYCerrarLaHoja());
    const QString codigo = codigoDelCorreo();
    ASSERT_FALSE(codigo.isEmpty());
    const auto cambio = QCoro::waitFor(e.auth->updatePassword("clave-propia-1"));
    ASSERT_TRUE(cambio.ok()) << cambio.error.message;

    QPointer<AjustesHojaContrasena> hoja = escribirCodigo(codigo, QStringLiteral("clave-del-otro"));
    ASSERT_TRUE(hoja) << "the earlier code set the password";
    EXPECT_EQ(hoja->textoError(),
              QStringLiteral("Ese código ya no vale: tu contraseña cambió después de enviarlo. Pide otro con «Cambiar contraseña…»."));
    capturarPng(hoja, QStringLiteral("ajustes-hoja-contrasena-codigo-anterior"));
    EXPECT_TRUE(esSuClave("clave-propia-1"));
    EXPECT_FALSE(esSuClave("clave-del-otro"));
    ASSERT_TRUE(e.auth->currentUser()) << "this device stays signed in";
    hoja->reject();
    ASSERT_TRUE(esperarQue([&] { return !hoja; }));
    EXPECT_EQ(hijo<AjustesFilaAccion>("escribirCodigo"), nullptr);
}

// A pane opened again starts from the phones the one before heard: its first build (before any
// event runs) holds the phone's row, and the membership's answer, the same, builds nothing more.
TEST_F(PanelCuenta, OtraVezLosTelefonosEstanEnElPrimerCuadro)
{
    ASSERT_TRUE(e.escribir("membresias/" + ana.toStdString(), Value::map({{"telefonos", Value(db::Array{Value("+34 600 111 222")})}})));
    mostrar();
    ASSERT_TRUE(esperarQue([&] { return pane->vinculos().telefonos().size() == 1; }));
    pane.reset();
    pane = std::make_unique<AjustesCuentaPane>(*modelo);
    pane->resize(620, 1500);
    ASSERT_NE(hijo<AjustesFilaValor>("filaTelefono"), nullptr);
    EXPECT_EQ(pane->construcciones(), 1);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    ASSERT_TRUE(esperarQue([&] { return pane->vinculos().escuchando(); }));
    QTest::qWait(200);   // the listen's answer
    EXPECT_EQ(pane->construcciones(), 1);
    ASSERT_NE(hijo<AjustesFilaValor>("filaTelefono"), nullptr);
    // A change heard later still shows: the number removed, "Ninguno".
    ASSERT_TRUE(e.escribir("membresias/" + ana.toStdString(), Value::map({{"telefonos", Value(db::Array{})}})));
    ASSERT_TRUE(esperarQue([&] { return pane->vinculos().telefonos().isEmpty(); }));
    EXPECT_EQ(hijo<AjustesFilaValor>("filaTelefono"), nullptr);
    EXPECT_EQ(pane->construcciones(), 2);
}

// The photo row's disc follows the saved photo and name while the pane is shown (a new photo
// saved from its sheet, or from another device).
// The sign-out footnote names where the data stays, as the app was told; before, it said "la nube"
// of a service running on this very computer.
TEST_F(PanelCuenta, LaNotaDeCerrarSesionDiceDondeQuedanLosDatos)
{
    const struct {
        const char *datosEn;
        const char *nota;
    } casos[] = {
        {"en el servicio integrado en este equipo",
         "Se cierra la sesión solo en este equipo; tus datos se conservan en el servicio integrado en este equipo."},
        {"en el servicio de 192.168.1.5:8787", "Se cierra la sesión solo en este equipo; tus datos se conservan en el servicio de 192.168.1.5:8787."},
        {"", "Se cierra la sesión solo en este equipo; tus datos se conservan en el servicio."},
    };
    for (const auto &c : casos) {
        modelo->datosEn = QString::fromUtf8(c.datosEn);
        mostrar();
        auto *nota = hijo<AjustesPie>("notaCerrarSesion");
        ASSERT_TRUE(nota) << c.datosEn;
        EXPECT_EQ(nota->texto()->text(), QString::fromUtf8(c.nota));
        EXPECT_FALSE(nota->texto()->text().contains(QStringLiteral("nube")));
        if (!*c.datosEn)
            continue;
        capturarPng(hijo<QWidget>("seccionSalir"), QStringLiteral("ajustes-cuenta-cerrar-sesion"));
    }
}

TEST_F(PanelCuenta, LaFotoDeLaFilaSigueALaGuardada)
{
    mostrar();
    const auto disco = [&]() -> const AjustesAvatar * {
        for (const AjustesAvatar *a : pane->cuerpo()->findChildren<AjustesAvatar *>())
            if (a->datos().lado == 28)
                return a;
        return nullptr;
    };
    ASSERT_TRUE(disco());
    EXPECT_TRUE(disco()->datos().fotoUrl.isEmpty());
    const QString nueva = QStringLiteral("https://fotos.ejemplo.test/ana-nueva.jpg");
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                           Value::map({{"nombre", "Ana Gómez"}, {"email", "ana.trabajo@norte.test"}, {"fotoUrl", nueva.toStdString()}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->store().perfil().fotoUrl == nueva; }));
    girar(30);
    ASSERT_TRUE(disco());
    EXPECT_EQ(disco()->datos().fotoUrl, nueva) << "the row shows the photo just saved";
    EXPECT_EQ(disco()->datos().nombre, QStringLiteral("Ana Gómez"));
}

TEST_F(PanelCuenta, SinCorreoSeAgregaPorCodigo)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->store().perfil().email.isEmpty(); }));
    modelo->store().setCorreoSesion(QString());
    mostrar();
    auto *agregar = hijo<AjustesFilaAccion>("agregarCorreo");
    ASSERT_TRUE(agregar);
    QTest::mouseClick(agregar, Qt::LeftButton);
    ASSERT_EQ(cuentas->hojasCorreo, 1);
    cuentas->correo = QStringLiteral("nuevo@ejemplo.test");
    cuentas->ligar(QStringLiteral("nuevo@ejemplo.test"));
    auto *correo = hijo<AjustesFilaValor>("filaCorreo");
    ASSERT_TRUE(correo);
    EXPECT_EQ(correo->valor()->textoCompleto(), QStringLiteral("nuevo@ejemplo.test"));
}

TEST_F(PanelCuenta, CuentasGuardadasCambiarOlvidarYAgregar)
{
    mostrar();
    EXPECT_EQ(cuentas->despertares, 1);   // another account enters at once
    ASSERT_EQ(pane->filasCuentas().size(), 3);
    EXPECT_EQ(filaCuenta(0)->etiqueta()->titulo()->text(), QStringLiteral("Ana"));
    EXPECT_FALSE(filaCuenta(0)->chevron());
    EXPECT_EQ(filaCuenta(2)->etiqueta()->titulo()->text(), QStringLiteral("carla@ejemplo.test"));

    // The current account's row does nothing.
    QTest::mouseClick(filaCuenta(0), Qt::LeftButton);
    EXPECT_TRUE(preguntas.isEmpty());

    struct Caso {
        const char *nombre;
        int fila;
        AjustesResultadoCambio resultado;
        QList<bool> respuestas;
        int preguntas;
        int salidas;
        int avisos;
    };
    const Caso casos[] = {
        {"cancelado", 1, AjustesResultadoCambio::cambiada, {false}, 1, 0, 0},
        {"cambiada", 1, AjustesResultadoCambio::cambiada, {true}, 1, 0, 0},
        {"pase rechazado, se queda", 1, AjustesResultadoCambio::pideContrasena, {true, false}, 2, 0, 0},
        {"pase rechazado, sale", 1, AjustesResultadoCambio::pideContrasena, {true, true}, 2, 1, 0},
        {"sin pase: sale sin segunda pregunta", 2, AjustesResultadoCambio::pideContrasena, {true}, 1, 1, 0},
        {"fallo", 1, AjustesResultadoCambio::fallo, {true}, 1, 0, 1},
        {"otro cambio en curso", 1, AjustesResultadoCambio::enCurso, {true}, 1, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        preguntas.clear();
        avisos.clear();
        cuentas->cambios.clear();
        cuentas->salidas = 0;
        cuentas->resultado = c.resultado;
        respuestas = c.respuestas;
        QTest::mouseClick(filaCuenta(c.fila), Qt::LeftButton);
        girar(20);
        ASSERT_EQ(preguntas.size(), c.preguntas);
        EXPECT_EQ(preguntas[0].titulo, QStringLiteral("¿Cambiar de cuenta?"));
        EXPECT_EQ(preguntas[0].mensaje, c.fila == 2 ? QStringLiteral("Esa cuenta pedirá su contraseña. Esta se queda en la lista.")
                                                    : QStringLiteral("Entras sin escribir la contraseña. Esta cuenta se queda en la lista."));
        EXPECT_EQ(preguntas[0].boton, c.fila == 2 ? QStringLiteral("Cambiar a ") : QStringLiteral("Cambiar a Beto"));
        EXPECT_EQ(preguntas[0].cancelar, QStringLiteral("Cancelar"));
        if (c.preguntas == 2) {
            EXPECT_EQ(preguntas[1].titulo, QStringLiteral("Esa cuenta necesita su contraseña"));
            EXPECT_TRUE(preguntas[1].mensaje.contains(QStringLiteral("beto@ejemplo.test")));
            EXPECT_EQ(preguntas[1].boton, QStringLiteral("Cerrar sesión y entrar con ella"));
            // Saying no keeps her where she is, and the answer says so.
            EXPECT_EQ(preguntas[1].cancelar, QStringLiteral("Quedarme en esta cuenta"));
        }
        EXPECT_EQ(cuentas->cambios.size(), c.respuestas.value(0) ? 1 : 0);
        EXPECT_EQ(cuentas->salidas, c.salidas);
        EXPECT_EQ(avisos.size(), c.avisos);
        if (c.avisos) {
            EXPECT_EQ(avisos[0], QStringLiteral("No se pudo cambiar de cuenta. Revisa tu conexión."));
        }
    }

    // Forgetting by the swipe: the current account on the service too, another only here.
    pane->filasCuentas()[0]->rielDerecho()[0]->click();
    pane->filasCuentas()[1]->rielDerecho()[0]->click();
    EXPECT_EQ(cuentas->olvidos, (QStringList{ana + QStringLiteral(" servidor"), QStringLiteral("beto")}));
    // Adding another: signs out while this one stays saved.
    preguntas.clear();
    respuestas = {true};
    QTest::mouseClick(hijo<AjustesFilaAccion>("agregarCuenta"), Qt::LeftButton);
    ASSERT_EQ(preguntas.size(), 1);
    EXPECT_EQ(preguntas[0].titulo, QStringLiteral("¿Agregar otra cuenta?"));
    EXPECT_EQ(preguntas[0].mensaje, QStringLiteral("Esta cuenta se queda guardada para volver de un toque."));
    EXPECT_EQ(preguntas[0].cancelar, QStringLiteral("Cancelar"));
    EXPECT_EQ(cuentas->salidas, 1);
    EXPECT_EQ(salidasDeLaCuenta, 0);
    // A list without another one-tap account warms nothing.
    cuentas->lista = {cuentas->lista[0], cuentas->lista[2]};
    emit cuentas->cambio();
    pane->hide();
    pane->show();
    EXPECT_EQ(cuentas->despertares, 1);
}

// When the service gave this device no pass for the signed-in account, "Tus cuentas" says why and
// what to do, under its rows; another account's note, or an account that has its pass, shows none.
TEST_F(PanelCuenta, SinPaseDeUnToqueLaSeccionDiceQueHacer)
{
    const QString texto = QStringLiteral("Este equipo no pudo guardar la entrada de un toque de esta cuenta: el servicio pide "
                                         "haber iniciado sesión hace poco. Vuelve a iniciar sesión en ella para guardarla.");
    const struct { const char *caso; int fila; bool pase; bool dice; } casos[] = {
        {"la cuenta actual, sin pase", 0, false, true},
        {"la cuenta actual, con pase", 0, true, false},
        {"otra cuenta", 2, false, false},
    };
    const QList<AjustesCuentaGuardada> lista = cuentas->lista;
    for (const auto &c : casos) {
        cuentas->lista = lista;
        cuentas->lista[c.fila].entraDeUnToque = c.pase;
        cuentas->lista[c.fila].sinPase = texto;
        mostrar();
        auto *aviso = hijo<AjustesPie>("avisoSinPase");
        ASSERT_EQ(aviso != nullptr, c.dice) << c.caso;
        if (!aviso)
            continue;
        EXPECT_TRUE(aviso->isVisible()) << c.caso;
        EXPECT_EQ(aviso->texto()->text(), texto) << c.caso;
        EXPECT_TRUE(hijo<QWidget>("seccionCuentas")->isAncestorOf(aviso)) << c.caso;
        capturarPng(hijo<QWidget>("seccionCuentas"), QStringLiteral("ajustes-cuenta-sin-pase"));
    }
}

TEST_F(PanelCuenta, CerrarSesionYEliminarTrasPreguntar)
{
    mostrar();
    respuestas = {false};
    QTest::mouseClick(hijo<AjustesFilaAccion>("cerrarSesion"), Qt::LeftButton);
    EXPECT_EQ(salidasDeLaCuenta, 0);
    respuestas = {false};
    QTest::mouseClick(hijo<AjustesFilaAccion>("eliminarCuenta"), Qt::LeftButton);
    ASSERT_EQ(preguntas.size(), 2);
    EXPECT_EQ(preguntas[0].titulo, QStringLiteral("¿Cerrar sesión?"));
    EXPECT_EQ(preguntas[1].titulo, QStringLiteral("¿Eliminar tu cuenta?"));
    EXPECT_EQ(preguntas[1].boton, QStringLiteral("Eliminar"));
    girar(50);
    EXPECT_EQ(salidasDeLaCuenta, 0);
    respuestas = {true};
    QTest::mouseClick(hijo<AjustesFilaAccion>("cerrarSesion"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return salidasDeLaCuenta == 1; }));
    EXPECT_FALSE(modelo->store().corriendo());
}

// "Cambiar…" opens the @ sheet: a malformed or taken @ cannot be saved, a free one is stored by the
// service and the pane shows it.
TEST_F(PanelCuenta, CambiarElArrobaEnSuHoja)
{
    ASSERT_TRUE(e.escribir("handles/beto.x", Value::map({{"tipo", "usuario"}, {"uid", "beto"}})));
    mostrar();
    auto *cambiar = pane->cuerpo()->findChild<QAbstractButton *>(QStringLiteral("cambiarHandle"));
    ASSERT_TRUE(cambiar && cambiar->isEnabled());
    QTest::mouseClick(cambiar, Qt::LeftButton);
    AjustesHojaHandle *hoja = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (hoja = pane->findChild<AjustesHojaHandle *>()) != nullptr && hoja->isVisible(); }));
    EXPECT_EQ(hoja->etiquetaTitulo()->text(), QStringLiteral("Cambiar @usuario"));
    EXPECT_EQ(hoja->campo()->text(), QStringLiteral("@ana"));
    EXPECT_FALSE(hoja->guardar()->isEnabled());   // the one she has
    EXPECT_FALSE(hoja->pie()->isVisibleTo(hoja));   // her own @ says nothing
    struct Caso {
        const char *texto;
        const char *mostrado;   // the field as it reads once typed
        TaEstadoHandle::Caso caso;
        const char *pie;        // the line under the field once checked
    };
    const Caso casos[] = {{"a", "@a", TaEstadoHandle::Caso::malFormato,
                           "El @ debe tener 3-30 caracteres: letras, números, punto o guion bajo."},
                          {"beto.x", "@beto.x", TaEstadoHandle::Caso::noDisponible, nullptr},
                          {"ana", "@ana", TaEstadoHandle::Caso::libre, ""},   // back to her own
                          {"@@Ana@Nueva", "@ananueva", TaEstadoHandle::Caso::libre, "✓ disponible"},
                          {"Ana.Nueva", "@ana.nueva", TaEstadoHandle::Caso::libre, "✓ disponible"}};
    for (const Caso &c : casos) {
        hoja->campo()->clear();
        QTest::keyClicks(hoja->campo(), QString::fromUtf8(c.texto));
        EXPECT_EQ(hoja->campo()->text(), QString::fromUtf8(c.mostrado)) << c.texto;
        if (c.pie && !*c.pie) {   // her own: no line, nothing to save, whatever the look-up says
            QTest::qWait(700);
            EXPECT_FALSE(hoja->pie()->isVisibleTo(hoja)) << hoja->pie()->texto().toStdString();
            EXPECT_FALSE(hoja->guardar()->isEnabled());
            continue;
        }
        if (c.caso != TaEstadoHandle::Caso::malFormato) {   // while the pause runs
            EXPECT_EQ(hoja->pie()->texto(), QStringLiteral("Verificando…")) << c.texto;
            EXPECT_TRUE(hoja->pie()->conProgreso()) << c.texto;
        }
        ASSERT_TRUE(esperarQue([&] { return hoja->comprobador().estado().caso == c.caso; }, 5000)) << c.texto;
        EXPECT_EQ(hoja->guardar()->isEnabled(), c.caso == TaEstadoHandle::Caso::libre) << c.texto;
        if (c.pie)
            EXPECT_EQ(hoja->pie()->texto(), QString::fromUtf8(c.pie)) << c.texto;
        else
            EXPECT_FALSE(hoja->pie()->texto().isEmpty()) << c.texto;
    }
    capturarPng(hoja, QStringLiteral("ajustes-hoja-handle"));
    QPointer<AjustesHojaHandle> viva(hoja);
    QTest::mouseClick(hoja->guardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return modelo->store().miHandle() == QLatin1String("ana.nueva"); }, 8000));
    ASSERT_TRUE(esperarQue([&] { return !viva || !viva->isVisible(); }));
    EXPECT_EQ(modelo->store().aviso(), QStringLiteral("Tu @usuario quedó actualizado"));
    ASSERT_TRUE(esperarQue([&] { return pane->cuerpo()->findChild<QLabel *>(QStringLiteral("miHandle")) &&
                                        pane->cuerpo()->findChild<QLabel *>(QStringLiteral("miHandle"))->text() == QStringLiteral("@ana.nueva"); }));

    // A second change the same month: the service's refusal under the field, the sheet open with
    // what was typed and "Guardar" still there to try again.
    cambiar = pane->cuerpo()->findChild<QAbstractButton *>(QStringLiteral("cambiarHandle"));   // the pane was built anew
    ASSERT_TRUE(cambiar && cambiar->isEnabled());
    QTest::mouseClick(cambiar, Qt::LeftButton);
    AjustesHojaHandle *otra = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        for (auto *h : pane->findChildren<AjustesHojaHandle *>())
            if (h != viva.data() && h->isVisible())
                otra = h;
        return otra != nullptr;
    }));
    EXPECT_EQ(otra->campo()->text(), QStringLiteral("@ana.nueva"));
    QTest::keyClicks(otra->campo(), QStringLiteral("2"));
    ASSERT_TRUE(esperarQue([&] { return otra->guardar()->isEnabled(); }, 5000));
    QTest::mouseClick(otra->guardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !otra->errorGuardar().isEmpty(); }, 8000));
    EXPECT_EQ(otra->errorGuardar(), QStringLiteral("Solo puedes cambiar tu @ una vez cada 30 días."));
    EXPECT_TRUE(otra->isVisible());
    EXPECT_EQ(otra->campo()->text(), QStringLiteral("@ana.nueva2"));
    EXPECT_TRUE(otra->guardar()->isEnabled());
    EXPECT_EQ(modelo->store().miHandle(), QStringLiteral("ana.nueva"));
    capturarPng(otra, QStringLiteral("ajustes-hoja-handle-treinta-dias"));
}

// The settings sheet words the check its own way; the sign-up's field keeps its words.
TEST(AjustesHojaHandleTextos, PalabrasDeLaHojaYLasDelAlta)
{
    using Caso = TaEstadoHandle::Caso;
    using Tono = TaPieHandleTexto::Tono;
    struct Fila {
        TaEstadoHandle estado;
        TaPieHandleTexto hoja;
        TaPieHandleTexto alta;
    };
    const QString regla = QStringLiteral("El @ debe tener 3-30 caracteres: letras, números, punto o guion bajo.");
    const Fila filas[] = {
        {TaEstadoHandle::de(Caso::vacio), {}, {}},
        {TaEstadoHandle::de(Caso::malFormato), {regla, Tono::rojo, false},
         {QStringLiteral("De 3 a 30 caracteres: letras, números, punto o guion bajo."), Tono::rojo, false}},
        {TaEstadoHandle::de(Caso::verificando), {QStringLiteral("Verificando…"), Tono::propio, true},
         {QStringLiteral("Comprobando…"), Tono::propio, true}},
        {TaEstadoHandle::de(Caso::libre), {QStringLiteral("✓ disponible"), Tono::verde, false},
         {QStringLiteral("Disponible"), Tono::verde, false}},
        // A look-up that failed: the sheet lets her save, the service decides.
        {TaEstadoHandle::de(Caso::desconocido), {QStringLiteral("✓ disponible"), Tono::verde, false},
         {QStringLiteral("No pudimos comprobarlo. Puedes seguir."), Tono::propio, false}},
        {TaEstadoHandle::noDisponible(QStringLiteral("Ese @ ya está en uso.")),
         {QStringLiteral("Ese @ ya está en uso."), Tono::rojo, false}, {QStringLiteral("Ese @ ya está en uso."), Tono::rojo, false}},
    };
    for (const Fila &f : filas) {
        EXPECT_EQ(AjustesHojaHandle::textoPie(f.estado), f.hoja) << int(f.estado.caso);
        EXPECT_EQ(taPieHandle(f.estado), f.alta) << int(f.estado.caso);
        TaPieHandle pie(f.estado);
        pie.setRedaccion(&AjustesHojaHandle::textoPie);
        EXPECT_EQ(pie.texto(), f.hoja.texto);
        EXPECT_EQ(pie.conProgreso(), f.hoja.progreso);
    }
}

TEST(TelefonosVinculados, BanderaYRegionEnEspanol)
{
    struct Caso {
        const char *numero;
        std::optional<QString> subtitulo;
    };
    const Caso casos[] = {
        {"+52 55 1234 5678", QString::fromUtf8("🇲🇽  México")},
        {"+34 600 111 222", QString::fromUtf8("🇪🇸  España")},
        {"+1 202 555 0143", QString::fromUtf8("🇺🇸  Estados Unidos")},
        {"+49 30 123456", QString::fromUtf8("🇩🇪  Alemania")},
        {"5512345678", std::nullopt},   // no "+": no region to tell
        {"+99", std::nullopt},
        {"", std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ajustesRegionTelefono(QString::fromUtf8(c.numero)), c.subtitulo) << c.numero;
}
