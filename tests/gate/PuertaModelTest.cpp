// The gate model: the wording of every sign-in and sign-up failure, the
// e-mail sign-in and the sign-up with its landing against a real embedded
// service, the landing's failure notice and the links kept before entry.
#include "gate/PuertaModel.h"

#include "ServidorHttpFalso.h"
#include "model/chats/FuncionesComunes.h"
#include "model/sesion/TaCuentasLocales.h"
#include "platform/auth/Auth.h"
#include "support/CorreoDePrueba.h"
#include "support/ServicioDePrueba.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Decodes UTF-8 explicitly, so the accented literals compare equal to the model's texts. The
// parentheses matter: u8("x") calls this function, while u8"x" is the language's string prefix.
QString u8(const char *s) { return QString::fromUtf8(s); }

// Builds the error the model would get from the auth client. Code 17020 alone is marked as a
// connection failure; error(17009), say, carries ninguno. With the default empty message, any
// wording in a result has to come from the model and not from the error.
auth::AuthError error(int code, std::string message = {})
{
    return auth::AuthError{code, std::move(message), code == 17020 ? functions::FalloRed::sinConexion
                                                                   : functions::FalloRed::ninguno};
}

// The device's saved accounts as far as a sign-up reaches them: the names it is told.
struct CuentasQueApuntan final : TaCuentasLocales {
    // Registers itself as the installed instance for as long as it lives, and the destructor puts
    // nullptr back. A test has to declare it before its model, so that the model is destroyed
    // first and the pointer is still good until then.
    CuentasQueApuntan() { TaCuentasLocales::instalar(this); }
    ~CuentasQueApuntan() override { TaCuentasLocales::instalar(nullptr); }
    QCoro::Task<> recordar(TaUsuarioSesion) override { co_return; }
    // Keeps the calls in order, repeats included, so a test can check both the values and that the
    // name was reported exactly once.
    void apuntarNombre(const QString &uid, const QString &nombre) override { apuntados.emplace_back(uid, nombre); }
    QCoro::Task<> cerrarSesion(bool) override { co_return; }
    void anotarContrasenaObligatoria(const QString &) override {}
    std::vector<std::pair<QString, QString>> apuntados;
};

// gtest builds a new fixture for each TEST_F, so accounts and documents made by one test do not
// exist in the next.
struct Puerta : ::testing::Test {
    EntornoServicio e;
    QString portapapeles;
    // The clipboard callback captures the fixture and reads portapapeles when it is called, not
    // when the services are built. The text can therefore change after the model exists, but the
    // model must not outlive the fixture.
    PuertaServicios servicios()
    {
        return PuertaServicios{e.auth, e.callable, e.db, [this] { return portapapeles; }, &Reloj::sistema()};
    }
};

} // namespace

// The second argument of mensajeEntrada matters for 17004: "nuevo" may say that there is no
// account, while "existe" and "nose" (not known) share one sentence that does not say which half
// was wrong. 17011 says there is no account even with an empty state.
TEST(PuertaModelTextos, EntradaPorCorreo)
{
    const char *noCoinciden =
        "El correo o la contraseña no coinciden. Si olvidaste la contraseña, entra con un código por correo.";
    const struct {
        int code;
        const char *estado;
        const char *texto;
    } casos[] = {
        {17004, "nuevo", "No hay una cuenta con ese correo. ¿Quieres crearla?"},
        {17004, "existe", noCoinciden},
        {17004, "nose", noCoinciden},
        {17005, "", "Esta cuenta está deshabilitada."},
        {17008, "", "Ese correo no tiene una forma válida. Revísalo."},
        {17009, "", "La contraseña no es correcta. Si la olvidaste, entra con un código por correo."},
        {17010, "", "Demasiados intentos. Espera un momento e inténtalo otra vez."},
        {17011, "", "No hay una cuenta con ese correo. ¿Quieres crearla?"},
        {17020, "", "No hay conexión. Revisa tu internet e inténtalo de nuevo."},
        {17014, "", "No se pudo entrar. Inténtalo de nuevo."},   // known, not worded here
        {17007, "", "Ya hay una cuenta con ese correo, creada con otro método. Entra con el que usaste la primera vez."},
    };
    // The errors here carry no message, so a code that lost its wording would show up as the
    // generic fallback and fail its row.
    for (const auto &c : casos)
        EXPECT_EQ(PuertaModel::mensajeEntrada(error(c.code), u8(c.estado)), u8(c.texto)) << c.code << c.estado;
    // A code the client does not define: the error's own text, else the fallback.
    EXPECT_EQ(PuertaModel::mensajeEntrada(error(400, "El servicio respondió 400."), {}),
              u8("El servicio respondió 400."));
    // Code 0 with an empty message has nothing to show, so the generic sentence is used. The 400
    // above differs in having a text of its own, which wins over that sentence.
    EXPECT_EQ(PuertaModel::mensajeEntrada(error(0), {}), u8("No se pudo entrar. Inténtalo de nuevo."));
}

// Puts the general wording beside the sign-up wording for the same code. They part for 17007 and
// 17012, where sign-up points to the existing account, and for 17008 and 17026, which the general
// function leaves to the caller's fallback. For 17009 neither has a wording: one returns
// "respaldo", the other sign-up's own generic sentence.
TEST(PuertaModelTextos, MensajeYAlta)
{
    const struct {
        int code;
        const char *mensaje;   // mensaje(e, "respaldo")
        const char *alta;      // mensajeAlta(e)
    } casos[] = {
        {17004, "La respuesta del proveedor no se pudo validar. Inténtalo de nuevo.",
         "La respuesta del proveedor no se pudo validar. Inténtalo de nuevo."},
        {17005, "Esta cuenta está deshabilitada.", "Esta cuenta está deshabilitada."},
        {17006, "Este método de acceso no está habilitado en Tandelo.",
         "Este método de acceso no está habilitado en Tandelo."},
        {17007, "Ya hay una cuenta con ese correo, creada con otro método. Entra con el que usaste la primera vez.",
         "Ese correo ya tiene cuenta. Entra con ella o con un código por correo."},
        {17012, "Ya hay una cuenta con ese correo, creada con otro método. Entra con el que usaste la primera vez.",
         "Ese correo ya tiene cuenta. Entra con ella o con un código por correo."},
        {17008, "respaldo", "Ese correo no tiene una forma válida. Revísalo."},
        {17026, "respaldo", "La contraseña es muy corta: usa al menos 6 caracteres."},
        {17010, "Demasiados intentos. Espera un momento e inténtalo otra vez.",
         "Demasiados intentos. Espera un momento e inténtalo otra vez."},
        {17020, "No hay conexión. Revisa tu internet e inténtalo de nuevo.",
         "No hay conexión. Revisa tu internet e inténtalo de nuevo."},
        {17009, "respaldo", "No se pudo crear la cuenta. Inténtalo de nuevo."},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(PuertaModel::mensaje(error(c.code), "respaldo"), u8(c.mensaje)) << c.code;
        EXPECT_EQ(PuertaModel::mensajeAlta(error(c.code)), u8(c.alta)) << c.code;
    }
    // The gate's own errors do not use the fallback "r" here: cancelado has a fixed sentence, and
    // respuesta passes its text through unchanged.
    EXPECT_EQ(PuertaModel::mensaje(PuertaError{PuertaError::Caso::cancelado, {}}, "r"), u8("Se canceló."));
    EXPECT_EQ(PuertaModel::mensaje(PuertaError{PuertaError::Caso::respuesta, "Hola."}, "r"), u8("Hola."));
}

TEST(PuertaModelTextos, ColorYSello)
{
    // A precondition for the next check: the hash of the one character 13 is 13, so the expected
    // colour depends on how the hash picks a colour and not on the hash itself. If the hash
    // changes, the test stops here instead of blaming the colour.
    ASSERT_EQ(taHashEstable(QString(QChar(13))), 13);
    // In the notation of the next line, 4292352864 is 0xFFD81B60. Both values exceed the signed
    // 32-bit range, hence the unsigned literals here and the 64-bit integer in the member
    // document.
    EXPECT_EQ(PuertaModel::colorDeMiembro(QString(QChar(13))), 4292352864u);
    EXPECT_EQ(PuertaModel::colorDeMiembro(QString()), 0xFFE0533Du);
    // The time is passed in, so the stamp can be compared with an exact instant. The comparison is
    // in milliseconds, the unit both sides can give.
    const QDateTime t(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC);
    const db::Value s = PuertaModel::selloTerminos(t);
    EXPECT_EQ(*s.get("terminosAceptados"), db::Value(true));
    // The version is written out as a literal here and twice more in CrearCuentaYAterrizar. A new
    // version of the terms has to change all three.
    EXPECT_EQ(*s.get("terminosVersion"), db::Value("2026-07-14"));
    EXPECT_EQ(s.get("terminosAceptadosTs")->timestampValue().toMillis(), t.toMSecsSinceEpoch());
}

// The rows fix the order of the checks as well as their texts. The first has a two-letter handle,
// no address and a three-character password, and the handle's message wins. A name of blanks
// counts as missing, and one that looks like an address is refused. Five emoji are ten UTF-16
// units but five characters, so the password length must not be taken from QString::size(): 10
// would pass the minimum of 6.
TEST(PuertaModelTextos, ValidacionDelAlta)
{
    PuertaModel m;   // no clients: validation never reaches them
    const struct {
        const char *nombre, *handle, *correo, *contrasena, *esperado;
    } casos[] = {
        {"Ana Pérez", "ab", "", "123", "Elige tu @: de 3 a 30 caracteres, con letras, números, punto o guion bajo."},
        {"  ", "ana", "a@b.c", "123456", "Escribe tu nombre."},
        {"ana@x.com", "ana", "a@b.c", "123456", "Escribe tu nombre, no un correo."},
        {"Ana Pérez", "ana", "  ", "123456", "Falta el correo."},
        {"Ana Pérez", "ana", "a@b.c", "12345", "La contraseña necesita al menos 6 caracteres."},
        {"Ana Pérez", "ana", "a@b.c", "🙂🙂🙂🙂🙂", "La contraseña necesita al menos 6 caracteres."},
        {"Ana Pérez", "ana", "a@b.c", "123456", "No se pudo crear la cuenta. Inténtalo de nuevo."},   // passes: no client
    };
    for (const auto &c : casos) {
        // crearCuenta returns the error text, or nothing on success. "<nada>" stands in for an
        // empty result, so a row that wrongly succeeded fails with a readable value.
        const auto r = QCoro::waitFor(m.crearCuenta(u8(c.nombre), u8(c.handle), u8(c.correo), u8(c.contrasena)));
        EXPECT_EQ(r.value_or("<nada>"), u8(c.esperado)) << c.nombre << "/" << c.handle << "/" << c.contrasena;
    }
    // The flags are read after the last row, which got past validation and failed for lack of a
    // client. That way out has to reset them too, or the form would stay busy.
    EXPECT_FALSE(m.trabajando());
    EXPECT_FALSE(m.altaEnCurso());
}

// A session the service ended: the sign-in screen's line says why as far as it is known, and an
// earlier attempt's error goes with it; the next attempt takes the line away.
TEST(PuertaModelTextos, SesionTerminadaEnElServicio)
{
    // The first two rows share code 17021 and differ in motivo alone: "contrasena" names the
    // cause, and an empty one gives the general sentence. 17017 gets that same general sentence,
    // while 17005 keeps the wording it has at sign-in.
    const struct {
        const char *caso;
        int codigo;
        const char *motivo;
        const char *texto;
    } casos[] = {
        {"la contraseña cambió en otro aparato", 17021, "contrasena",
         "Tu sesión se cerró porque la contraseña de tu cuenta cambió en otro aparato."},
        {"sesiones cerradas por otra razón", 17021, "", "Tu sesión se cerró en el servicio. Vuelve a entrar."},
        {"sesión que el servicio no conoce", 17017, "", "Tu sesión se cerró en el servicio. Vuelve a entrar."},
        {"cuenta deshabilitada", 17005, "", "Esta cuenta está deshabilitada."},
    };
    for (const auto &c : casos) {
        // A new model per row, so a notice or error left by one case cannot satisfy the next.
        PuertaModel m;
        // Leaves the model as a failed attempt would, with an error and the offer to create an
        // account showing. Without this, the two checks that they are gone would pass on an
        // untouched model.
        m.setErrorLogin(u8("La contraseña no es correcta. Si la olvidaste, entra con un código por correo."));
        m.setSinCuenta(true);
        auth::AuthError e;
        e.code = c.codigo;
        e.motivo = c.motivo;
        m.alTerminarSesion(e);
        EXPECT_EQ(m.avisoSesion().value_or(""), u8(c.texto)) << c.caso;
        EXPECT_FALSE(m.errorLogin().has_value()) << c.caso;
        EXPECT_FALSE(m.sinCuenta()) << c.caso;
        // The attempt fails, since there is no client, and the session notice must go all the
        // same: it is dropped by trying, not by getting in.
        QCoro::waitFor(m.entrarConCorreo(u8("ana@x.com"), u8("x")));   // no clients: its own error
        EXPECT_FALSE(m.avisoSesion().has_value()) << c.caso;
    }
}

TEST(PuertaModelTextos, EnlacesAntesDeEntrar)
{
    // Chat links, invitations and reset codes are kept in separate places, so one kind does not
    // displace another. Within the invitations the latest link wins.
    PuertaModel m;
    m.recibirURL(QUrl("tandelo://c/e1/c9"));
    EXPECT_EQ(m.chatPendiente(), TaEnlaceInterno::chat("e1", "c9"));
    // The query is kept whole, with the extra utm parameter, while the fragment "#f" is dropped.
    m.recibirURL(QUrl("https://tandelo.app/unirse?codigo=x1&utm=1#f"));
    EXPECT_EQ(m.invitacionInicial().value_or(""), u8("https://tandelo.app/unirse?codigo=x1&utm=1"));
    // The app's own scheme is rewritten to the web form, so whoever reads invitacionInicial has a
    // single shape to parse.
    m.recibirURL(QUrl("tandelo://unirse?empresa=acme"));   // replaces the earlier one
    EXPECT_EQ(m.invitacionInicial().value_or(""), u8("https://tandelo.app/unirse?empresa=acme"));
    // Neither this address on another host nor the next one, with ".." where the company id
    // belongs, may touch what is kept: the chat link received first is still there.
    m.recibirURL(QUrl("https://otra.app/x"));
    m.recibirURL(QUrl("tandelo://c/../c9"));
    EXPECT_EQ(m.chatPendiente(), TaEnlaceInterno::chat("e1", "c9"));
    m.recibirURL(QUrl("tandelo://restablecer?codigo=ABCD-EF23"));
    EXPECT_EQ(m.restablecerPendiente().value_or(""), u8("ABCD-EF23"));
    EXPECT_EQ(m.chatPendiente(), TaEnlaceInterno::chat("e1", "c9")) << "a reset link is no chat link";

    // The callback holds a reference to this variable, so it is declared before the model that
    // reads it. Changing it between calls plays the part of the user copying something else.
    QString copiado;
    PuertaServicios s;
    s.portapapeles = [&copiado] { return copiado; };
    PuertaModel p(s);
    // From the clipboard, a web link with an invitacion parameter is picked up; the ones with
    // empresa or codigo and the app-scheme link are left alone. The rows share one model, so the
    // accepted text must come last: once it is kept, has_value() stays true and a later false row
    // would fail.
    const struct {
        const char *texto;
        bool recogido;
    } casos[] = {
        {"https://tandelo.app/unirse?empresa=acme", false},
        {"https://tandelo.app/unirse?codigo=x1", false},
        {"tandelo://unirse?invitacion=tok", false},
        {"", false},
        {"Únete: https://TANDELO.app/unirse?invitacion=tok&empresa=acme ¡nos vemos!", true},
    };
    for (const auto &c : casos) {
        copiado = u8(c.texto);
        p.recogerEnlaceCopiado();
        EXPECT_EQ(p.invitacionInicial().has_value(), c.recogido) << c.texto;
        if (c.recogido) {
            // The kept value is the entire copied text, greeting included, not the link cut out of
            // it. Finding the link inside it is left to whoever uses the value.
            EXPECT_EQ(*p.invitacionInicial(), copiado);
        }
    }
    // Unlike recibirURL, where the newest link replaces the earlier one, the clipboard does not
    // override an invitation already kept: the token is still "tok", not "otra".
    copiado = "https://tandelo.app/unirse?invitacion=otra";
    p.recogerEnlaceCopiado();   // one is already kept
    EXPECT_TRUE(p.invitacionInicial()->contains("tok"));
}

TEST_F(Puerta, EntrarConCorreo)
{
    // Creates the account and then signs out, so the attempts below start with nobody in and the
    // final currentUser check proves the last of them worked.
    ASSERT_FALSE(e.entrar("ana@ejemplo.com", "secreta-123").isEmpty());
    e.auth->signOut();
    PuertaModel m(servicios());

    // The leading space makes this a wrong password. If the model trimmed it, the sign-in would
    // succeed and the expected error would be missing.
    QCoro::waitFor(m.entrarConCorreo("ana@ejemplo.com", " secreta-123"));   // the password goes as typed
    EXPECT_EQ(m.errorLogin().value_or(""),
              u8("La contraseña no es correcta. Si la olvidaste, entra con un código por correo."));
    EXPECT_FALSE(m.sinCuenta());
    EXPECT_FALSE(m.trabajando());

    QCoro::waitFor(m.entrarConCorreo("nadie@ejemplo.com", "secreta-123"));
    EXPECT_EQ(m.errorLogin().value_or(""), u8("No hay una cuenta con ese correo. ¿Quieres crearla?"));
    EXPECT_TRUE(m.sinCuenta());

    // The address, unlike the password, is trimmed and lower-cased. This success also has to clear
    // the error and the sinCuenta flag that the attempt before left behind.
    QCoro::waitFor(m.entrarConCorreo("  ANA@Ejemplo.COM \n", "secreta-123"));
    EXPECT_FALSE(m.errorLogin().has_value());
    EXPECT_FALSE(m.sinCuenta());
    EXPECT_FALSE(m.trabajando());
    ASSERT_TRUE(e.auth->currentUser().has_value());
    EXPECT_EQ(e.auth->currentUser()->email, "ana@ejemplo.com");
}

TEST_F(Puerta, CrearCuentaYAterrizar)
{
    // Set before the sign-up starts. The link should be picked up along the way and still be in
    // invitacionInicial afterwards.
    portapapeles = "Únete: https://tandelo.app/unirse?invitacion=tok123 ya";
    CuentasQueApuntan guardadas;
    PuertaModel m(servicios());
    // altaEnCurso is true for a while and false again at the end, so the flag is accumulated with
    // "or": plain assignment would let the last change signal erase what was seen.
    bool vioAlta = false;
    QObject::connect(&m, &PuertaModel::cambio, [&] { vioAlta = vioAlta || m.altaEnCurso(); });

    // The task is kept instead of awaited. A QCoro task runs at once up to its first suspension,
    // so the sign-up is already under way when the second call arrives.
    auto primera = m.crearCuenta("  Ana   Pérez ", "@Ana.Perez", " ANA@X.test ", "secreta-123");
    // A second one while the first runs: ignored.
    EXPECT_FALSE(QCoro::waitFor(m.crearCuenta("Bea Ruiz", "bea.ruiz", "bea@x.test", "secreta-123")).has_value());
    const std::optional<QString> r = QCoro::waitFor(std::move(primera));
    EXPECT_FALSE(r.has_value()) << r.value_or("").toStdString();
    EXPECT_TRUE(vioAlta);
    EXPECT_FALSE(m.altaEnCurso());
    EXPECT_FALSE(m.trabajando());
    EXPECT_FALSE(m.aviso().has_value());

    ASSERT_TRUE(e.auth->currentUser().has_value());
    const auth::User u = *e.auth->currentUser();
    EXPECT_EQ(u.email, "ana@x.test");
    EXPECT_EQ(u.displayName, "Ana Pérez");
    const QString uid = QString::fromStdString(u.uid);
    // The account saved on this device as it was made gets the name given after: without it,
    // it was listed under its address, and the one-tap switch's button read "Cambiar a ".
    ASSERT_EQ(guardadas.apuntados.size(), 1u);
    EXPECT_EQ(guardadas.apuntados[0].first.toStdString(), u.uid);
    EXPECT_EQ(guardadas.apuntados[0].second.toStdString(), "Ana Pérez");

    // The personal space, with the handle asked for and the stamped member document.
    const auto miembro = e.leer("empresas/personal_" + u.uid + "/usuarios/" + u.uid);
    ASSERT_TRUE(miembro.has_value());
    const db::Value &campos = miembro->fields();
    EXPECT_EQ(*campos.get("terminosAceptados"), db::Value(true));
    EXPECT_EQ(*campos.get("terminosVersion"), db::Value("2026-07-14"));
    EXPECT_TRUE(campos.get("terminosAceptadosTs")->isTimestamp());
    // The colour is computed from the uid by the same function, so the check holds for whatever
    // uid the service hands out.
    EXPECT_EQ(*campos.get("color"), db::Value(std::int64_t(PuertaModel::colorDeMiembro(uid))));
    // ...and the stamp on the user's own membership document, beside what the server keeps there.
    const auto membresia = e.leer("membresias/" + u.uid);
    ASSERT_TRUE(membresia.has_value());
    EXPECT_EQ(*membresia->fields().get("terminosAceptados"), db::Value(true));
    EXPECT_EQ(*membresia->fields().get("terminosVersion"), db::Value("2026-07-14"));
    // Shows that the stamp was merged: a write that replaced the whole document would have removed
    // this field.
    ASSERT_NE(membresia->fields().get("empresas"), nullptr);
    // "@Ana.Perez" is stored under "ana.perez", without the @ and in lower case. The document
    // points back to the uid, which ties the handle to this account.
    const auto handle = e.leer("handles/ana.perez");
    ASSERT_TRUE(handle.has_value());
    EXPECT_EQ(*handle->fields().get("uid"), db::Value(u.uid));

    // The copied invitation link waits for the user to be inside.
    EXPECT_EQ(m.invitacionInicial().value_or(""), portapapeles);

    // The second address was never used.
    const auto estado = QCoro::waitFor(
        ajustesCallablePublica({e.auth, e.callable}, "correoTieneCuenta", QJsonObject{{"correo", "bea@x.test"}}, 8));
    // "nuevo" means the service knows no account for that address. A failed call gives an empty
    // object and so an empty text, which fails the check too.
    EXPECT_EQ(estado.value_or(QJsonObject()).value("estado").toString(), u8("nuevo"));

    // The same address again: worded for sign-up.
    e.auth->signOut();
    // The handle is a different one, so the refusal can only be about the address and not about a
    // handle already taken.
    EXPECT_EQ(QCoro::waitFor(m.crearCuenta("Ana Pérez", "ana.p2", "ana@x.test", "secreta-123")).value_or(""),
              u8("Ese correo ya tiene cuenta. Entra con ella o con un código por correo."));
}

// The session comes from the real service, but the model's callable points at a fake HTTP server,
// so the replies to the request for the personal space can be chosen.
TEST_F(Puerta, AterrizajeSinEspacio)
{
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    ServidorHttpFalso srv;
    // The model gets a bare pointer to this object, so it is declared before the model and
    // outlives it.
    functions::Callable callable{QUrl(srv.base())};
    PuertaServicios s = servicios();
    s.callable = &callable;
    PuertaModel m(s);

    // An existing account lands nothing.
    QCoro::waitFor(m.aterrizar(ana, false, QStringLiteral("Ana")));
    // With false as second argument the landing must end before sending anything; an empty request
    // list shows that.
    EXPECT_TRUE(srv.peticiones.isEmpty());

    // Four replies that leave the user without a usable space: no id, an empty id, an id with a
    // path in it, and a server error. The first three arrive with status 200, so success has to be
    // judged by the id as well as by the status.
    const char *respuestas[] = {R"({"result":{"creado":true}})", R"({"result":{"id":""}})",
                                R"({"result":{"id":"../membresias"}})", R"({"error":{"message":"caído"}})"};
    for (const char *cuerpo : respuestas) {
        srv.cuerpo = cuerpo;
        srv.estado = QByteArray(cuerpo).contains("error") ? 500 : 200;
        // Clears the previous row's notice, which has the same text and would otherwise satisfy
        // the checks below.
        m.setAviso(std::nullopt);
        QCoro::waitFor(m.aterrizar(ana, true, QStringLiteral("  Ana   Pérez ")));
        ASSERT_TRUE(m.aviso().has_value()) << cuerpo;
        EXPECT_EQ(m.aviso()->titulo, u8("Tu cuenta se creó, pero falta tu espacio"));
        EXPECT_EQ(m.aviso()->mensaje, u8("Pulsa «Reintentar» en la pantalla siguiente. Si tienes un código de "
                                         "invitación, puedes entrar con él desde ahí."));
        EXPECT_FALSE(m.altaEnCurso());
    }
    // The suggested name went cleaned.
    EXPECT_EQ(srv.peticiones.last().cuerpo, QByteArray(R"({"data":{"nombre":"Ana Pérez"}})"));
}

// The address proved with a mailed code before signing up is verified once the account exists;
// without that proof, or with the proof of another address, it stays unverified.
TEST(PuertaVerificacion, SoloLaDireccionProbadaQuedaVerificada)
{
    QTemporaryDir buzon;
    // The variable is set just while the service is being built and removed right after, so it
    // does not leak into other tests in this process. The codes still reach the folder later, so
    // the setting is taken at construction.
    qputenv("TANDELO_CORREO_CARPETA", buzon.path().toUtf8());
    EntornoServicio e;
    qunsetenv("TANDELO_CORREO_CARPETA");
    const TaCanal canal{e.auth, e.callable};
    // Walks the whole proof: asks for a code, reads it from the mail folder and trades it for a
    // confirmation. Both calls name the same purpose, "alta". A failure gives an empty string,
    // which the caller asserts on, because ASSERT macros cannot be used in a lambda that returns a
    // value.
    const auto probar = [&](const QString &correo) {
        const auto envio = QCoro::waitFor(ajustesCallablePublica(
            canal, "enviarCodigoCorreo", QJsonObject{{"correo", correo}, {"proposito", "alta"}}, 8));
        EXPECT_TRUE(envio.has_value());
        const std::string codigo = ultimoCodigoEnCarpeta(buzon.path().toStdString(), correo.toStdString());
        const auto hecho = QCoro::waitFor(ajustesCallablePublica(
            canal, "verificarCodigoCorreo",
            QJsonObject{{"correo", correo}, {"codigo", QString::fromStdString(codigo)}, {"proposito", "alta"}}, 8));
        return hecho.value_or(QJsonObject()).value("confirmacion").toString();
    };
    // In the last row a valid proof for dora is held while carla signs up. The account is still
    // created, just not verified, so a proof that does not match is no sign-up error.
    const struct {
        const char *caso;
        const char *correo;
        const char *probado;   // whose proof the gate holds (nullptr: none)
        bool verificado;
    } casos[] = {
        {"con su prueba", "ana@x.test", "ana@x.test", true},
        {"sin prueba", "bea@x.test", nullptr, false},
        {"con la prueba de otra", "carla@x.test", "dora@x.test", false},
    };
    for (const auto &c : casos) {
        // A new model per row: a confirmation kept from the first one must not reach the row
        // without proof.
        PuertaModel m(PuertaServicios{e.auth, e.callable, e.db, [] { return QString(); }, &Reloj::sistema()});
        if (c.probado) {
            const QString confirmacion = probar(QString::fromUtf8(c.probado));
            ASSERT_FALSE(confirmacion.isEmpty()) << c.caso;
            // The address is handed over in upper case and the row still expects a verified
            // account, so matching proof and sign-up address must ignore case.
            m.fijarConfirmacionCorreo(QString::fromUtf8(c.probado).toUpper(), confirmacion);
        }
        const QString correo = QString::fromUtf8(c.correo);
        const QString handle = QStringLiteral("h.") + correo.section('@', 0, 0);
        const auto r = QCoro::waitFor(m.crearCuenta("Ana Pérez", handle, correo, "secreta-123"));
        ASSERT_FALSE(r.has_value()) << c.caso << ": " << r.value_or("").toStdString();
        ASSERT_TRUE(e.auth->currentUser().has_value()) << c.caso;
        // The local user may still hold the state from before the verification, so it is fetched
        // again before emailVerified is read.
        QCoro::waitFor(e.auth->reload());
        EXPECT_EQ(e.auth->currentUser()->emailVerified, c.verificado) << c.caso;
        // The service outlives the row, so the session is closed here for the next sign-up to
        // start with nobody in.
        e.auth->signOut();
    }
}
