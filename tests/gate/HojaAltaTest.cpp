// The sign-up sheet: the @ field's cleaning, the name warning, the footers,
// when "Crear cuenta" is enabled, the suggestions, the keyboard, the
// password brought from the login screen, and the creation against a real
// embedded service with its busy state and its refusal.
#include "gate/HojaAlta.h"

#include "VistasPuerta.h"
#include "gate/PuertaModel.h"
#include "gate/TaPieHandle.h"
#include "support/ServicioDePrueba.h"
#include "theme/controles/TaBotonProminente.h"

#include <QLineEdit>
#include <QTest>

namespace {

using Caso = TaEstadoHandle::Caso;

// The server's answer for a handle: "ana.ruiz" is taken (with a suggestion), any other is free.
QCoro::Task<std::optional<TaHandleLibre>> consultaFalsa(QString handle, QString)
{
    TaHandleLibre r;
    r.libre = handle != QStringLiteral("ana.ruiz");
    if (!*r.libre)
        r.sugerencias = {QStringLiteral("ana.ruiz2")};
    co_return r;
}

struct Hoja {
    PuertaModel puerta;
    HojaAlta hoja;
    explicit Hoja(QString contrasena = {}, TaConsultaHandle consulta = consultaFalsa)
        : hoja(u8("ana@ejemplo.mx"), std::move(contrasena), puerta, std::move(consulta))
    {
        hoja.show();
    }
    bool crearActivo() { return hoja.botonCrear()->isEnabled(); }
    void escribir(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        // QTest types ASCII only; other text goes in as a paste would.
        bool ascii = true;
        for (QChar c : texto)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(campo, texto);
        else
            campo->insert(texto);
    }
    bool comprobada()
    {
        return esperarQue([&] { return hoja.arroba().estado().caso != Caso::verificando; });
    }
};

} // namespace

TEST(HojaAlta, ReglasDeLosCampos)
{
    const struct {
        const char *tecleado, *campo;
    } arrobas[] = {{"@@Ana.Ruiz", "@ana.ruiz"}, {"@", ""}, {"", ""}, {"ana@ruiz", "@anaruiz"}, {"  X", "@  x"}};
    for (const auto &c : arrobas)
        EXPECT_EQ(HojaAlta::limpiarArroba(u8(c.tecleado)), u8(c.campo)) << c.tecleado;

    const struct {
        const char *nombre;
        std::optional<const char *> aviso;
    } nombres[] = {
        {"", std::nullopt},
        {"   ", "Escribe tu nombre."},
        {"A", "Tu nombre es muy corto."},
        {"ana@ejemplo.mx", "Escribe tu nombre, no un correo."},
        {"usuario", "Escribe tu nombre real."},
        {"Ana Ruiz", std::nullopt},
    };
    for (const auto &c : nombres)
        EXPECT_EQ(HojaAlta::avisoNombre(u8(c.nombre)),
                  c.aviso ? std::optional<QString>(u8(*c.aviso)) : std::optional<QString>())
            << c.nombre;

    const struct {
        const char *contrasena, *repetida, *pie;
    } claves[] = {
        {"secreta", "", "Al menos 6 caracteres."},
        {"secreta", "secret", "Las dos contraseñas no coinciden."},
        {"secreta", "secreta", "Al menos 6 caracteres."},
        {"", "", "Al menos 6 caracteres."},
    };
    for (const auto &c : claves)
        EXPECT_EQ(HojaAlta::pieContrasena(u8(c.contrasena), u8(c.repetida)), u8(c.pie)) << c.repetida;
}

TEST(HojaAlta, ElBotonEsperaDatosValidos)
{
    Hoja h;
    HojaAlta &hoja = h.hoja;
    EXPECT_EQ(hoja.windowTitle(), u8("Crea tu cuenta"));
    EXPECT_GE(hoja.minimumWidth(), 460);
    EXPECT_GE(hoja.minimumHeight(), 420);
    EXPECT_EQ(hoja.botonCancelar()->text(), u8("Cancelar"));
    EXPECT_EQ(hijo<QLabel>(&hoja, "correo")->text(), u8("ana@ejemplo.mx"));
    EXPECT_EQ(hoja.campoArroba()->placeholderText(), u8("@usuario"));
    EXPECT_EQ(hoja.focusWidget(), hoja.campoNombre());
    // Empty @: the address note instead of the checker's footer; empty name: no warning.
    EXPECT_TRUE(seVe(hijo(&hoja, "correoConfirmado")));
    EXPECT_FALSE(seVe(hoja.pieHandle()));
    EXPECT_FALSE(seVe(hijo(&hoja, "avisoNombre")));
    EXPECT_EQ(hijo<QLabel>(&hoja, "pieContrasena")->text(), u8("Al menos 6 caracteres."));
    EXPECT_FALSE(h.crearActivo());
    capturarAmbas(&hoja, u8("hoja-alta-vacia"));

    // The @ field cleans what is typed.
    h.escribir(hoja.campoArroba(), u8("@@Ana.Ruiz"));
    EXPECT_EQ(hoja.campoArroba()->text(), u8("@ana.ruiz"));
    h.escribir(hoja.campoArroba(), u8("@"));
    EXPECT_EQ(hoja.campoArroba()->text(), QString());

    // A bad @: its footer in red, no address note.
    h.escribir(hoja.campoArroba(), u8("ab"));
    EXPECT_EQ(hoja.arroba().estado().caso, Caso::malFormato);
    EXPECT_FALSE(seVe(hijo(&hoja, "correoConfirmado")));
    ASSERT_TRUE(seVe(hoja.pieHandle()));
    EXPECT_EQ(hoja.pieHandle()->texto(), u8("De 3 a 30 caracteres: letras, números, punto o guion bajo."));
    EXPECT_EQ(hoja.pieHandle()->tinta(), TaColor::rojo().actual());

    // A name of spaces: the warning in red.
    h.escribir(hoja.campoNombre(), u8("   "));
    ASSERT_TRUE(seVe(hijo(&hoja, "avisoNombre")));
    EXPECT_EQ(hijo<QLabel>(&hoja, "avisoNombre")->text(), u8("Escribe tu nombre."));
    EXPECT_EQ(hijo<QLabel>(&hoja, "avisoNombre")->palette().color(QPalette::WindowText), TaColor::rojo().actual());

    // Valid name and free @, five characters twice: still disabled; six: enabled.
    h.escribir(hoja.campoNombre(), u8("Ana Ruiz"));
    EXPECT_FALSE(seVe(hijo(&hoja, "avisoNombre")));
    h.escribir(hoja.campoArroba(), u8("ana.r"));
    EXPECT_EQ(hoja.arroba().estado().caso, Caso::verificando);
    EXPECT_TRUE(hoja.pieHandle()->conProgreso());
    h.escribir(hoja.campoContrasena(), u8("12345"));
    h.escribir(hoja.campoRepetida(), u8("12345"));
    EXPECT_FALSE(h.crearActivo());
    h.escribir(hoja.campoContrasena(), u8("123456"));
    EXPECT_EQ(hijo<QLabel>(&hoja, "pieContrasena")->text(), u8("Las dos contraseñas no coinciden."));
    EXPECT_FALSE(h.crearActivo());
    h.escribir(hoja.campoRepetida(), u8("123456"));
    // A check still running does not hold the user back.
    EXPECT_EQ(hoja.arroba().estado().caso, Caso::verificando);
    EXPECT_TRUE(h.crearActivo());
    ASSERT_TRUE(h.comprobada());
    EXPECT_EQ(hoja.pieHandle()->texto(), u8("Disponible"));
    EXPECT_EQ(hoja.pieHandle()->tinta(), TaColor::verde().actual());
    EXPECT_TRUE(h.crearActivo());
    capturarAmbas(&hoja, u8("hoja-alta-lista"));

    // Six user-perceived characters, not bytes: five emoji are five.
    h.escribir(hoja.campoContrasena(), u8("😀😀😀😀😀"));
    h.escribir(hoja.campoRepetida(), u8("😀😀😀😀😀"));
    EXPECT_FALSE(h.crearActivo());
    h.escribir(hoja.campoContrasena(), u8("😀😀😀😀😀😀"));
    h.escribir(hoja.campoRepetida(), u8("😀😀😀😀😀😀"));
    EXPECT_TRUE(h.crearActivo());
    // An empty repetition reads "at least 6" whatever the password.
    h.escribir(hoja.campoRepetida(), QString());
    EXPECT_EQ(hijo<QLabel>(&hoja, "pieContrasena")->text(), u8("Al menos 6 caracteres."));
}

TEST(HojaAlta, ArrobaOcupadaYSugerencia)
{
    Hoja h(u8("secreta-123"));
    HojaAlta &hoja = h.hoja;
    // The password typed on the login screen arrives repeated.
    EXPECT_EQ(hoja.campoContrasena()->text(), u8("secreta-123"));
    EXPECT_EQ(hoja.campoRepetida()->text(), u8("secreta-123"));
    h.escribir(hoja.campoNombre(), u8("Ana Ruiz"));
    h.escribir(hoja.campoArroba(), u8("ana.ruiz"));
    ASSERT_TRUE(h.comprobada());
    EXPECT_EQ(hoja.arroba().estado().caso, Caso::noDisponible);
    EXPECT_EQ(hoja.pieHandle()->texto(), u8("Ese @ ya está en uso."));
    EXPECT_FALSE(h.crearActivo());
    auto *usar = hijo<QAbstractButton>(&hoja, "sugerencia_ana.ruiz2");
    ASSERT_NE(usar, nullptr);
    EXPECT_EQ(usar->text(), u8("Usar @ana.ruiz2"));
    capturarAmbas(&hoja, u8("hoja-alta-ocupada"));

    QTest::mouseClick(usar, Qt::LeftButton);
    EXPECT_EQ(hoja.campoArroba()->text(), u8("@ana.ruiz2"));
    EXPECT_TRUE(hoja.arroba().sugerencias().isEmpty());
    EXPECT_FALSE(seVe(hijo(&hoja, "sugerencias")));
    // A new check of the chosen handle starts at once.
    EXPECT_EQ(hoja.arroba().estado().caso, Caso::verificando);
    ASSERT_TRUE(h.comprobada());
    EXPECT_EQ(hoja.arroba().estado().caso, Caso::libre);
    EXPECT_TRUE(h.crearActivo());
}

TEST(HojaAlta, TeclaIntro)
{
    Hoja h;
    HojaAlta &hoja = h.hoja;
    hoja.campoNombre()->setFocus();
    QTest::keyClick(hoja.campoNombre(), Qt::Key_Return);
    EXPECT_EQ(hoja.focusWidget(), hoja.campoArroba());
    QTest::keyClick(hoja.campoArroba(), Qt::Key_Return);
    EXPECT_EQ(hoja.focusWidget(), hoja.campoContrasena());
    QTest::keyClick(hoja.campoContrasena(), Qt::Key_Return);
    EXPECT_EQ(hoja.focusWidget(), hoja.campoRepetida());
    // Not ready: Return in the last field does nothing visible.
    QTest::keyClick(hoja.campoRepetida(), Qt::Key_Return);
    EXPECT_FALSE(h.puerta.trabajando());
    EXPECT_FALSE(hoja.error().has_value());
    EXPECT_TRUE(hoja.isVisible());
    // Escape is "Cancelar".
    QTest::keyClick(&hoja, Qt::Key_Escape);
    EXPECT_FALSE(hoja.isVisible());
    EXPECT_EQ(hoja.result(), QDialog::Rejected);
}

TEST(HojaAlta, CrearContraElServicio)
{
    EntornoServicio e;
    const TaCanal canal{e.auth, e.callable};
    // An account that already has the address.
    ASSERT_TRUE(QCoro::waitFor(e.auth->createUser("ya@ejemplo.mx", "secreta-123")).ok());
    e.auth->signOut();

    PuertaModel puerta({e.auth, e.callable, e.db, [] { return QString(); }, &Reloj::sistema()});
    const TaConsultaHandle consulta = [canal](QString h, QString n) { return TaHandleAPI::disponible(canal, h, n); };
    {
        HojaAlta hoja(u8("ya@ejemplo.mx"), u8("secreta-123"), puerta, consulta);
        hoja.show();
        QTest::keyClicks(hoja.campoNombre(), u8("Ana Ruiz"));
        QTest::keyClicks(hoja.campoArroba(), u8("ana.ruiz"));
        ASSERT_TRUE(esperarQue([&] { return hoja.arroba().estado().caso == Caso::libre; }, 10000));
        ASSERT_TRUE(hoja.botonCrear()->isEnabled());

        hoja.campoRepetida()->setFocus();
        QTest::keyClick(hoja.campoRepetida(), Qt::Key_Return);
        ASSERT_TRUE(puerta.trabajando());
        EXPECT_FALSE(hoja.botonCancelar()->isEnabled());
        EXPECT_FALSE(hoja.botonCrear()->isEnabled());
        EXPECT_TRUE(hoja.botonCrear()->trabajando());
        EXPECT_TRUE(hoja.campoNombre()->isEnabled()); // the fields stay editable
        QTest::keyClick(&hoja, Qt::Key_Escape);
        EXPECT_TRUE(hoja.isVisible());
        capturarAmbas(&hoja, u8("hoja-alta-creando"));
        ASSERT_TRUE(esperarQue([&] { return !puerta.trabajando(); }, 15000));
        ASSERT_TRUE(hoja.error().has_value());
        EXPECT_EQ(*hoja.error(), u8("Ese correo ya tiene cuenta. Entra con ella o con un código por correo."));
        ASSERT_TRUE(seVe(hijo(&hoja, "error")));
        EXPECT_EQ(hijo<QLabel>(&hoja, "textoError")->text(), *hoja.error());
        // Every field keeps its value.
        EXPECT_EQ(hoja.campoNombre()->text(), u8("Ana Ruiz"));
        EXPECT_EQ(hoja.campoArroba()->text(), u8("@ana.ruiz"));
        EXPECT_EQ(hoja.campoContrasena()->text(), u8("secreta-123"));
        EXPECT_TRUE(hoja.botonCancelar()->isEnabled());
        capturarAmbas(&hoja, u8("hoja-alta-error"));
    }
    {
        // A new address: the account is made and landed; the sheet stays for the root view to replace.
        HojaAlta hoja(u8("nueva@ejemplo.mx"), u8("secreta-123"), puerta, consulta);
        hoja.show();
        QTest::keyClicks(hoja.campoNombre(), u8("Bea Soto"));
        QTest::keyClicks(hoja.campoArroba(), u8("bea.soto"));
        ASSERT_TRUE(esperarQue([&] { return hoja.arroba().estado().caso == Caso::libre; }, 10000));
        QTest::mouseClick(hoja.botonCrear(), Qt::LeftButton);
        ASSERT_TRUE(puerta.altaEnCurso());
        ASSERT_TRUE(esperarQue([&] { return !puerta.trabajando(); }, 15000));
        EXPECT_FALSE(hoja.error().has_value());
        EXPECT_TRUE(hoja.isVisible());
        ASSERT_TRUE(e.auth->currentUser().has_value());
        EXPECT_EQ(e.auth->currentUser()->email, "nueva@ejemplo.mx");
        EXPECT_EQ(e.auth->currentUser()->displayName, "Bea Soto");
        EXPECT_TRUE(e.leer("handles/bea.soto").has_value());
    }
}
