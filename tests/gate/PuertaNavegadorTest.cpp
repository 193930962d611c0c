// Browser sign-in: the random, digest and PKCE helpers, the authorization request, reading the
// redirect, the token exchange, and whole round trips against a stand-in provider on loopback
// (its own keys, token and keys endpoints) and a real embedded service that checks the token.
#include "gate/PuertaNavegador.h"

#include "ServidorHttpFalso.h"
#include "gate/PuertaModel.h"
#include "platform/auth/Auth.h"
#include "support/ProveedorDePrueba.h"
#include "support/ServicioDePrueba.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

// Gives an empty text when the result is a code. Comparing it with an expected error therefore
// also fails if the redirect was wrongly accepted, without std::get throwing.
QString textoError(const std::variant<QString, PuertaError> &r)
{
    return std::holds_alternative<PuertaError>(r) ? std::get<PuertaError>(r).texto : QString();
}

} // namespace

// The lengths are those of base64 without padding, the bits divided by 6 and rounded up: 32 bytes
// are 256 bits, so 43 characters; 16 give 22; 1 gives 2. The alphabet has no "+", "/" or "=", so
// the text can go into a URL as it is.
TEST(PuertaNavegadorAyudas, TextosAleatoriosYResumenes)
{
    const QRegularExpression alfabeto(QStringLiteral("^[A-Za-z0-9_-]+$"));
    for (const auto &[bytes, largo] : {std::pair{32, 43}, std::pair{16, 22}, std::pair{1, 2}}) {
        const auto a = textoAleatorioURLSafe(bytes);
        const auto b = textoAleatorioURLSafe(bytes);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->size(), largo) << bytes;
        EXPECT_TRUE(alfabeto.match(*a).hasMatch()) << a->toStdString();
        // Two draws of a single byte match once in 256 runs, which would make the test fail now
        // and then. From 16 bytes on, a repeat is not a practical possibility.
        if (bytes >= 16) {
            EXPECT_NE(*a, *b);
        }
    }
    // A null column skips that check. The "ñ" row pins the encoding: the digest is taken over its
    // two UTF-8 bytes, so hashing Latin-1 or UTF-16 would give another value. The long text and
    // its digest return in the authorization test as verifier and challenge.
    const struct {
        const char *texto, *hex, *urlSafe;
    } casos[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", nullptr},
        {"ñ", "024bb90888ca89a15a19e9bdd8c712bfb070465fce1ef25e43c170ea44fc5e5f", nullptr},
        {"dBjftJeZ4CVP-mJ92K1qjv1aQRJYKo4vKE7Nz8CqKU0", nullptr, "A9VSS4kyt5cPjWSZHz64MuGORqH2P1ZlYdivzhdxkGc"},
    };
    for (const auto &c : casos) {
        if (c.hex) {
            EXPECT_EQ(sha256(u8(c.texto)), u8(c.hex)) << c.texto;
        }
        if (c.urlSafe) {
            EXPECT_EQ(sha256URLSafe(u8(c.texto)), u8(c.urlSafe)) << c.texto;
        }
        // A SHA-256 digest has 32 bytes whatever the input, so the unpadded form is 43 characters
        // long even for "abc".
        EXPECT_EQ(sha256URLSafe(u8(c.texto)).size(), 43);
    }
}

TEST(PuertaNavegadorAyudas, CapacidadSegunLosAjustes)
{
    // The settings live in a file inside a temporary folder, so the result does not depend on how
    // this machine is configured and nothing is written to the user's own settings.
    QTemporaryDir carpeta;
    QSettings ajustes(carpeta.filePath(QStringLiteral("a.ini")), QSettings::IniFormat);
    EXPECT_FALSE(PuertaCapacidad::desde(ajustes).google);
    EXPECT_FALSE(PuertaCapacidad::desde(ajustes).microsoft) << "by default only e-mail sign-in";

    // Spaces around the id are removed, and an id made of spaces counts as absent: a provider
    // exists in the result when something is left after trimming.
    ajustes.setValue(QStringLiteral("acceso/googleClientId"), u8(" g-1.apps "));
    ajustes.setValue(QStringLiteral("acceso/microsoftClientId"), u8("   "));
    auto c = PuertaCapacidad::desde(ajustes);
    ASSERT_TRUE(c.google);
    EXPECT_EQ(c.google->clienteID, u8("g-1.apps"));
    EXPECT_EQ(c.google->autorizar, QUrl(u8("https://accounts.google.com/o/oauth2/v2/auth")));
    EXPECT_EQ(c.google->token, QUrl(u8("https://oauth2.googleapis.com/token")));
    EXPECT_FALSE(c.google->usaNonce);
    EXPECT_FALSE(c.microsoft) << "blank is not configured";

    // An unset tenant and an empty one both lead to "organizations"; any other value becomes the
    // path segment, as "t-9" does.
    const struct {
        const char *inquilino;   // null: not set
        const char *autoridad;
    } casos[] = {
        {nullptr, "https://login.microsoftonline.com/organizations/oauth2/v2.0"},
        {"", "https://login.microsoftonline.com/organizations/oauth2/v2.0"},
        {"t-9", "https://login.microsoftonline.com/t-9/oauth2/v2.0"},
    };
    for (const auto &k : casos) {
        // Replaces the blank id written earlier. The rows share one settings object, so a row
        // without a tenant removes the key instead of relying on its place in the table.
        ajustes.setValue(QStringLiteral("acceso/microsoftClientId"), u8("ms-1"));
        if (k.inquilino)
            ajustes.setValue(QStringLiteral("acceso/microsoftTenant"), u8(k.inquilino));
        else
            ajustes.remove(QStringLiteral("acceso/microsoftTenant"));
        auto m = PuertaCapacidad::desde(ajustes).microsoft;
        ASSERT_TRUE(m);
        EXPECT_EQ(m->autorizar.toString(), u8(k.autoridad) + u8("/authorize"));
        EXPECT_EQ(m->token.toString(), u8(k.autoridad) + u8("/token"));
        EXPECT_TRUE(m->usaNonce);
        // The name of the language parameter depends on the provider: "mkt" here, while the Google
        // round trip checks for "hl".
        EXPECT_EQ(m->claveIdioma, u8("mkt"));
    }
}

// The query is compared as a list of pairs, so the order of the parameters counts as well as their
// values. Adding or moving one in the request has to be matched here.
TEST(PuertaNavegadorAyudas, PeticionDeAutorizacionEnSuOrden)
{
    const QString redirect = u8("http://127.0.0.1:5555/oauth2redirect");
    const QString verificador = u8("dBjftJeZ4CVP-mJ92K1qjv1aQRJYKo4vKE7Nz8CqKU0");
    // The same arguments go to both providers, nonce included. What differs between the two
    // requests comes from the provider's own data.
    for (const auto &o : {PuertaOAuth::google(u8("g-1")), PuertaOAuth::microsoft(u8("ms-1"))}) {
        const QUrl u = puertaUrlAutorizacion(o, redirect, verificador, u8("estado-1"), u8("nonce-1"));
        ASSERT_FALSE(u.isEmpty());
        QList<std::pair<QString, QString>> esperados{
            {u8("client_id"), o.clienteID},
            {u8("redirect_uri"), redirect},
            {u8("response_type"), u8("code")},
            {u8("scope"), u8("openid email profile")},
            {u8("state"), u8("estado-1")},
            {u8("code_challenge"), u8("A9VSS4kyt5cPjWSZHz64MuGORqH2P1ZlYdivzhdxkGc")},
            {u8("code_challenge_method"), u8("S256")},
            {o.claveIdioma, u8("es")},
        };
        // The nonce is passed in either case but sent if the provider uses it: nine parameters for
        // Microsoft, eight for Google.
        if (o.usaNonce)
            esperados.append({u8("nonce"), u8("nonce-1")});
        EXPECT_EQ(QUrlQuery(u).queryItems(QUrl::FullyDecoded), esperados) << o.claveIdioma.toStdString();
        // The comparison above is on decoded values and would not notice bad escaping. These two
        // lines look at the encoded text: ":" and "/" of the inner address are escaped, and spaces
        // become %20, not "+".
        EXPECT_TRUE(u.query(QUrl::FullyEncoded).contains(u8("redirect_uri=http%3A%2F%2F127.0.0.1")));
        EXPECT_TRUE(u.query(QUrl::FullyEncoded).contains(u8("scope=openid%20email%20profile")));
    }
    PuertaOAuth roto = PuertaOAuth::google(u8("g"));
    // Without an authorization address there is nothing to open, and the result is an empty URL
    // rather than a bare query.
    roto.autorizar = QUrl();
    EXPECT_TRUE(puertaUrlAutorizacion(roto, redirect, verificador, u8("e"), u8("n")).isEmpty());
}

// The rows fix the order of the checks. An error from the provider is reported first, even with no
// state, and its description is preferred to its code. Then the state must match in full:
// "estado-" is refused although it is a prefix of "estado-1". The code comes last, and an empty
// one counts as missing.
TEST(PuertaNavegadorAyudas, CodigoDeLaRedireccion)
{
    const QString base = u8("http://127.0.0.1:5555/oauth2redirect");
    const struct {
        const char *query;
        const char *codigo;   // null: fails
        const char *error;
    } casos[] = {
        {"code=c-1&state=estado-1", "c-1", nullptr},
        {"state=estado-1&code=c-1&code=c-2", "c-1", nullptr},   // the first item wins
        {"error=access_denied", nullptr, "access_denied"},
        {"error=access_denied&error_description=El%20usuario%20no%20quiso&state=estado-1", nullptr, "El usuario no quiso"},
        {"code=c-1&state=estado-2", nullptr, "La respuesta no corresponde a esta petición."},
        {"code=c-1&state=estado-", nullptr, "La respuesta no corresponde a esta petición."},
        {"code=c-1", nullptr, "La respuesta no corresponde a esta petición."},
        {"state=estado-1", nullptr, "El proveedor no devolvió un código."},
        {"state=estado-1&code=", nullptr, "El proveedor no devolvió un código."},
        {"", nullptr, "La respuesta no corresponde a esta petición."},
    };
    for (const auto &c : casos) {
        QUrl u(base);
        // For the empty row no query is set at all, so the URL has no "?" either. It fails on the
        // state, the first thing found missing.
        if (*c.query)
            u.setQuery(u8(c.query));
        const auto r = puertaCodigoDe(u, u8("estado-1"));
        if (c.codigo) {
            ASSERT_TRUE(std::holds_alternative<QString>(r)) << c.query;
            EXPECT_EQ(std::get<QString>(r), u8(c.codigo));
        } else {
            EXPECT_EQ(textoError(r), u8(c.error)) << c.query;
        }
    }
}

TEST(PuertaNavegadorAyudas, CanjeDelCodigo)
{
    // A provider's description is shown when there is one; otherwise the sentence carries the HTTP
    // status, for a 400 whose body has just an error code and for a 503 with no body.
    const struct {
        int estado;
        const char *cuerpo;
        const char *error;   // null: the map comes back
    } casos[] = {
        {200, R"({"id_token":"t","access_token":"a"})", nullptr},
        {200, "no es json", nullptr},   // an empty map: the caller finds no identity
        {400, R"({"error":"invalid_grant","error_description":"Código caducado."})", "Código caducado."},
        {400, R"({"error":"invalid_grant"})", "El proveedor respondió 400."},
        {503, "", "El proveedor respondió 503."},
    };
    QNetworkAccessManager red;
    for (const auto &c : casos) {
        // A new server per row, so the check for exactly one request below also proves that a
        // failed exchange is not retried.
        ServidorHttpFalso s;
        s.estado = c.estado;
        s.cuerpo = c.cuerpo;
        // The space in this id and the slash in the code "c/1" are there to be escaped: the body
        // must carry "ms%201" and "c%2F1".
        PuertaOAuth o = PuertaOAuth::microsoft(u8("ms 1"));
        o.token = QUrl(s.base() + u8("/token"));
        const auto r = QCoro::waitFor(puertaCanjear(red, o, u8("http://127.0.0.1:1/oauth2redirect"), u8("c/1"), u8("v-1")));
        if (c.error) {
            ASSERT_TRUE(std::holds_alternative<PuertaError>(r)) << c.cuerpo;
            EXPECT_EQ(std::get<PuertaError>(r).texto, u8(c.error));
        } else {
            ASSERT_TRUE(std::holds_alternative<QJsonObject>(r)) << c.cuerpo;
            // Two rows answer 200. The one whose body starts with "{" has to give the token "t";
            // the other gives an empty object and so an empty text.
            EXPECT_EQ(std::get<QJsonObject>(r).value(u8("id_token")).toString(), c.estado == 200 && c.cuerpo[0] == '{' ? u8("t") : QString());
        }
        ASSERT_EQ(s.peticiones.size(), 1);
        const auto &p = s.peticiones.first();
        EXPECT_EQ(p.metodo, QByteArray("POST"));
        EXPECT_EQ(p.cabecera("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // Compared as raw bytes, which pins the field order, the escaping and the absence of any
        // further field.
        EXPECT_EQ(p.cuerpo, QByteArray("client_id=ms%201&code=c%2F1&code_verifier=v-1&grant_type=authorization_code"
                                       "&redirect_uri=http%3A%2F%2F127.0.0.1%3A1%2Foauth2redirect"
                                       "&scope=openid%20email%20profile"))
            << "no client secret, in this order";
    }
    // Nobody listening: the no-network sentence.
    PuertaOAuth o = PuertaOAuth::google(u8("g"));
    {
        // The inner block starts a server just to get a loopback address with a real port. Leaving
        // the block closes it, so the request that follows finds nobody there.
        ServidorHttpFalso s;
        o.token = QUrl(s.base() + u8("/token"));
    }
    const auto r = QCoro::waitFor(puertaCanjear(red, o, u8("x"), u8("c"), u8("v")));
    EXPECT_EQ(std::get<PuertaError>(r).texto, ajustesTextoSinConexion());
}

namespace {

// The whole round trip: the stand-in provider, a service that trusts it as "microsoft.com"
// (nonce required) and as "google.com" (no nonce), and the gate model whose "browser" follows
// the authorization page's redirect back to the loopback address.
struct IdaYVuelta : ::testing::Test {
    // Declared first and so destroyed last: the service and the model, both holding its addresses,
    // go before it. The service sits behind a pointer because its trust list needs those
    // addresses, which are read in SetUp.
    ProveedorDePrueba proveedor;
    std::unique_ptr<EntornoServicio> e;
    QNetworkAccessManager navegador;
    std::unique_ptr<PuertaModel> m;
    // Counts the attempts to open the browser, including those that abrir makes fail, since it
    // goes up before that check.
    int abiertos = 0;
    // This flag and volver are read when the browser is opened, so a test can change them after
    // SetUp has built the model.
    bool abrir = true;      // false: the browser does not open
    bool volver = true;     // false: the person never finishes in the browser

    void SetUp() override
    {
        // Both entries share the client id, keys and issuer; they differ in requiring a nonce and
        // in vouching for the address. Differences between the two sign-ins in these tests
        // therefore come from those two settings and the client's own provider data.
        std::vector<service::ProveedorExterno> confia;
        for (const char *id : {"microsoft.com", "google.com"}) {
            service::ProveedorExterno p;
            p.id = id;
            p.clienteId = "cliente-prueba";
            p.urlClaves = proveedor.urlClaves().toStdString();
            // The issuer is copied here. A test that changes proveedor.emisor later makes the
            // tokens disagree with what the service trusts, which is how the wrong-issuer case
            // works.
            p.emisores = {proveedor.emisor.toStdString()};
            p.exigeNonce = std::string(id) == "microsoft.com";
            p.correoProbado = std::string(id) == "google.com";
            confia.push_back(p);
        }
        e = std::make_unique<EntornoServicio>(confia);
        PuertaServicios s{e->auth, e->callable, e->db, [] { return QString(); }, &Reloj::sistema()};
        PuertaCapacidad c;
        c.microsoft = PuertaOAuth::microsoft(u8("cliente-prueba"));
        c.google = PuertaOAuth::google(u8("cliente-prueba"));
        for (auto *o : {&*c.microsoft, &*c.google}) {
            o->autorizar = proveedor.urlAutorizar();
            o->token = proveedor.urlToken();
        }
        s.capacidad = c;
        s.esperaNavegador = std::chrono::seconds(30);   // bounded, should a round trip ever go astray
        // Three outcomes: false when the browser cannot open; true with no request, as if the
        // person left the page there; or true with a request started. That request goes on in the
        // background while the model waits for the redirect.
        s.abrirNavegador = [this](const QUrl &u) {
            ++abiertos;
            if (!abrir)
                return false;
            if (volver) {
                QNetworkRequest req(u);
                req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
                QNetworkReply *r = navegador.get(req);
                // The caller owns the reply in Qt, so it is released once finished. It is deferred
                // with deleteLater because the reply is still emitting its signal.
                QObject::connect(r, &QNetworkReply::finished, r, &QObject::deleteLater);
            }
            return true;
        };
        m = std::make_unique<PuertaModel>(s);
    }

    // Blocks until the attempt is over, whether it succeeded or failed, so a test can check the
    // result on its next line.
    void entrar(PuertaProveedor p) { QCoro::waitFor(m->entrarConProveedor(p)); }
};

} // namespace

TEST_F(IdaYVuelta, UnaIdentidadBuenaEntraYAterrizaLaCuentaNueva)
{
    entrar(PuertaProveedor::microsoft);
    EXPECT_FALSE(m->aviso().has_value()) << m->aviso().value_or(PuertaAviso{}).mensaje.toStdString();
    EXPECT_FALSE(m->trabajando());
    ASSERT_TRUE(e->auth->currentUser().has_value());
    const auth::User u = *e->auth->currentUser();
    EXPECT_EQ(u.displayName, "Ana Pérez");
    EXPECT_EQ(u.email, "") << "an address this provider does not vouch for is not stored";
    EXPECT_EQ(u.providers, std::vector<std::string>{"microsoft.com"});

    // What went to the provider: PKCE S256 (the stand-in checked the verifier), the nonce, the language.
    const QUrlQuery &a = proveedor.autorizacion;
    EXPECT_EQ(a.queryItemValue(u8("code_challenge_method")), u8("S256"));
    // The lengths give away the sizes behind them: 43 characters for a 32-byte digest in the
    // challenge, 22 for 16 bytes in the state and 43 for 32 bytes in the nonce, as in the table of
    // the first test.
    EXPECT_EQ(a.queryItemValue(u8("code_challenge")).size(), 43);
    EXPECT_EQ(a.queryItemValue(u8("state")).size(), 22);
    EXPECT_EQ(a.queryItemValue(u8("nonce")).size(), 43);
    EXPECT_EQ(a.queryItemValue(u8("mkt")), u8("es"));
    EXPECT_TRUE(a.queryItemValue(u8("redirect_uri"), QUrl::FullyDecoded).startsWith(u8("http://127.0.0.1:")));
    // Recomputes the challenge from the verifier sent in the exchange. It ties both halves
    // together: the request carried the digest first, and the text behind it appeared just at the
    // exchange.
    EXPECT_EQ(sha256URLSafe(proveedor.canje.queryItemValue(u8("code_verifier"))), a.queryItemValue(u8("code_challenge")));
    EXPECT_FALSE(proveedor.canje.hasQueryItem(u8("client_secret")));
    EXPECT_TRUE(m->redirectEnCurso().isEmpty()) << "the loopback listener is gone";

    // Landed like an e-mail account: the personal space and the terms stamp.
    const auto membresia = e->leer("membresias/" + u.uid);
    ASSERT_TRUE(membresia.has_value());
    EXPECT_EQ(*membresia->fields().get("terminosAceptados"), db::Value(true));
    EXPECT_TRUE(e->leer("empresas/personal_" + u.uid + "/usuarios/" + u.uid).has_value());

    // Again: the same account, which is not landed a second time.
    e->auth->signOut();
    // The uid must be the same as before: the provider's identity leads back to the existing
    // account instead of making another.
    entrar(PuertaProveedor::microsoft);
    ASSERT_TRUE(e->auth->currentUser().has_value());
    EXPECT_EQ(e->auth->currentUser()->uid, u.uid);
    EXPECT_FALSE(m->aviso().has_value());
}

TEST_F(IdaYVuelta, GoogleSinNonceYConSuCorreoProbado)
{
    // For this provider the service trusts the address and asks for no nonce, so the account gets
    // its e-mail already verified and the request goes without that parameter.
    entrar(PuertaProveedor::google);
    EXPECT_FALSE(m->aviso().has_value()) << m->aviso().value_or(PuertaAviso{}).mensaje.toStdString();
    ASSERT_TRUE(e->auth->currentUser().has_value());
    EXPECT_EQ(e->auth->currentUser()->email, "ana@ejemplo.com");
    EXPECT_TRUE(e->auth->currentUser()->emailVerified);
    EXPECT_FALSE(proveedor.autorizacion.hasQueryItem(u8("nonce")));
    EXPECT_EQ(proveedor.autorizacion.queryItemValue(u8("hl")), u8("es"));
}

TEST_F(IdaYVuelta, CadaFalloDejaSuAvisoYANadieDentro)
{
    // The sentence expected in the rows with a null message. Nonce, expiry, signature, audience
    // and issuer faults all end in it, so the user is not told which check failed.
    const QString invalida = u8("La respuesta del proveedor no se pudo validar. Inténtalo de nuevo.");
    const struct {
        const char *caso;
        // Each row breaks one thing through the fixture. A wrong state is caught by the client
        // before any exchange, and a browser that does not open ends the attempt earlier still, so
        // both have texts of their own.
        std::function<void(IdaYVuelta &)> preparar;
        const char *mensaje;   // null: the service's refusal of the token
    } casos[] = {
        {"otro state", [](IdaYVuelta &t) { t.proveedor.estado = u8("otro-estado"); }, "La respuesta no corresponde a esta petición."},
        {"otro nonce", [](IdaYVuelta &t) { t.proveedor.nonce = u8("nonce-de-otro"); }, nullptr},
        {"caducado", [](IdaYVuelta &t) { t.proveedor.vidaSeg = -600; }, nullptr},
        {"firma falsa", [](IdaYVuelta &t) { t.proveedor.firmarConOtra = true; }, nullptr},
        {"otra audiencia", [](IdaYVuelta &t) { t.proveedor.audiencia = u8("otro-cliente"); }, nullptr},
        {"otro emisor", [](IdaYVuelta &t) { t.proveedor.emisor = u8("https://impostor.prueba"); }, nullptr},
        {"navegador cerrado", [](IdaYVuelta &t) { t.abrir = false; }, "No se pudo abrir el navegador para iniciar sesión."},
    };
    for (const auto &c : casos) {
        ProveedorDePrueba limpio;
        proveedor.estado.reset();
        proveedor.nonce.reset();
        proveedor.vidaSeg = 3600;
        proveedor.firmarConOtra = false;
        proveedor.audiencia = limpio.audiencia;
        proveedor.emisor = limpio.emisor;
        abrir = true;
        // The title is the same in every row, so a notice left from the previous one could hide a
        // case that gave none.
        m->setAviso(std::nullopt);
        c.preparar(*this);
        entrar(PuertaProveedor::microsoft);
        EXPECT_FALSE(m->trabajando()) << c.caso;
        EXPECT_FALSE(e->auth->currentUser().has_value()) << c.caso;
        ASSERT_TRUE(m->aviso().has_value()) << c.caso;
        EXPECT_EQ(m->aviso()->titulo, u8("No se pudo entrar con Microsoft")) << c.caso;
        EXPECT_EQ(m->aviso()->mensaje, c.mensaje ? u8(c.mensaje) : invalida) << c.caso;
    }
}

TEST_F(IdaYVuelta, CancelarNoAvisaYUnaSegundaEntradaNoEmpieza)
{
    // The browser "opens" but no request follows, so the sign-in stays waiting and there is
    // something to cancel.
    volver = false;
    auto t = m->entrarConProveedor(PuertaProveedor::microsoft);
    // The attempt is cancelled once its listener has an address, that is, when it is truly
    // waiting. Cancelling sooner would test a different moment.
    ASSERT_TRUE(esperarQue([&] { return !m->redirectEnCurso().isEmpty(); }));
    EXPECT_TRUE(m->trabajando());
    EXPECT_TRUE(m->redirectEnCurso().startsWith(u8("http://127.0.0.1:")));
    // Another press while the browser waits does nothing.
    QCoro::waitFor(m->entrarConProveedor(PuertaProveedor::google));
    // Still one: the second press returned without opening a browser, although it was for another
    // provider.
    EXPECT_EQ(abiertos, 1);
    m->cancelarProveedor();
    // Cancelling makes the first attempt finish; it is awaited before the checks, so they see its
    // final state and the task does not outlive the test body.
    QCoro::waitFor(std::move(t));
    EXPECT_FALSE(m->trabajando());
    EXPECT_FALSE(m->aviso().has_value());
    EXPECT_FALSE(e->auth->currentUser().has_value());
}

TEST_F(IdaYVuelta, NadieVuelveDelNavegadorAntesDelLimite)
{
    volver = false;
    PuertaServicios s{e->auth, e->callable, e->db, [] { return QString(); }, &Reloj::sistema()};
    PuertaCapacidad c;
    c.microsoft = PuertaOAuth::microsoft(u8("cliente-prueba"));
    c.microsoft->autorizar = proveedor.urlAutorizar();
    s.capacidad = c;
    s.abrirNavegador = [](const QUrl &) { return true; };
    // Replaces the fixture's 30 seconds so the limit is reached within the test. This is also why
    // it builds its own model: the wait is part of the services handed over at construction.
    s.esperaNavegador = std::chrono::milliseconds(200);
    PuertaModel corto(s);
    QCoro::waitFor(corto.entrarConProveedor(PuertaProveedor::microsoft));
    EXPECT_FALSE(corto.trabajando());
    EXPECT_FALSE(corto.aviso().has_value()) << "given up like a cancellation";
    // Giving up must close the listener too, or the port would stay open for a redirect nobody is
    // waiting for.
    EXPECT_TRUE(corto.redirectEnCurso().isEmpty());
}

TEST_F(IdaYVuelta, ProveedorSinConfigurar)
{
    PuertaServicios s{e->auth, e->callable, e->db, [] { return QString(); }, &Reloj::sistema()};
    // Neither provider is set, as on a machine with no client ids in its settings. The attempt has
    // to stop at that check: no browser function is supplied either.
    s.capacidad = PuertaCapacidad{};
    PuertaModel sin(s);
    for (auto [p, texto] : {std::pair{PuertaProveedor::google, "Este equipo todavía no tiene configurado el acceso con Google."},
                            std::pair{PuertaProveedor::microsoft, "Este equipo todavía no tiene configurado el acceso con Microsoft."}}) {
        QCoro::waitFor(sin.entrarConProveedor(p));
        ASSERT_TRUE(sin.aviso().has_value());
        EXPECT_EQ(sin.aviso()->titulo, u8("Acceso no disponible"));
        // The model is shared by both turns of the loop. The message names the provider, so the
        // second turn cannot pass on the notice left by the first.
        EXPECT_EQ(sin.aviso()->mensaje, u8(texto));
        EXPECT_FALSE(sin.trabajando());
    }
}
