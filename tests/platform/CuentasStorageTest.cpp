// The authentication, object storage and callable clients against the whole embedded service
// (accounts, storage and functions plugged in), and the database client signed in through them.
#include "support/ServicioDePrueba.h"
#include "ServidorHttpFalso.h"
#include "support/RelojFalso.h"
#include "platform/auth/Auth.h"
#include "platform/cliente/TransporteWebSocket.h"
#include "platform/functions/Callable.h"
#include "platform/storage/Storage.h"

#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTcpServer>

using namespace std::chrono_literals;

namespace {

// Keeps order, repeats and signed-out entries (as nullopt), so a whole run of states can be
// compared at once: {nobody, ana, nobody} becomes {nullopt, "uid", nullopt}.
std::vector<std::optional<std::string>> uids(const std::vector<std::optional<auth::User>> &v)
{
    std::vector<std::optional<std::string>> r;
    for (const auto &u : v)
        r.push_back(u ? std::optional<std::string>(u->uid) : std::nullopt);
    return r;
}

} // namespace

// One session runs through the whole test, and the steps lean on each other: the account created
// first is the one the error rows and the final sign-in use, so they can't be reordered.
TEST(Cuentas, AltaEntradaTokensYSalida)
{
    ServicioEnCarpeta srv;
    auth::Auth a(srv.url());
    std::vector<std::optional<auth::User>> estados;
    auto reg = a.addStateDidChangeListener([&](const std::optional<auth::User> &u) { estados.push_back(u); });
    EXPECT_TRUE(estados.empty()) << "never inside the call";
    // Nothing has changed yet, but a new listener is still told the present state, here nobody
    // signed in. That is the first of the three entries compared further down.
    ASSERT_TRUE(esperarQue([&] { return estados.size() == 1; }));
    EXPECT_FALSE(estados[0]);

    auto alta = esperarTarea(a.createUser("ana@example.com", "secreta1"));
    ASSERT_TRUE(alta.ok()) << alta.error.message;
    EXPECT_EQ(alta.value->email, "ana@example.com");
    EXPECT_EQ(alta.value->providerId, "password");
    ASSERT_TRUE(a.currentUser());
    // The signed-in state has to arrive before the later steps run, so that signing out adds the
    // third entry and the order can be checked.
    ASSERT_TRUE(esperarQue([&] { return estados.size() == 2; }));

    auto t1 = esperarTarea(a.getIDToken());
    ASSERT_TRUE(t1.ok());
    auto t2 = esperarTarea(a.getIDToken());
    EXPECT_EQ(*t1.value, *t2.value) << "no refresh while the token is fresh";
    auto t3 = esperarTarea(a.getIDToken(true));
    ASSERT_TRUE(t3.ok());

    auto perfil = esperarTarea(a.updateProfile(std::string("Ana López"), std::nullopt));
    ASSERT_TRUE(perfil.ok()) << perfil.error.message;
    EXPECT_EQ(a.currentUser()->displayName, "Ana López");
    // The check above read the client's own copy of the profile. Reloading asks for the account
    // again, so the name must also have been kept by the service.
    auto recargado = esperarTarea(a.reload());
    ASSERT_TRUE(recargado.ok());
    EXPECT_EQ(recargado.value->displayName, "Ana López");

    a.signOut();
    EXPECT_FALSE(a.currentUser());
    ASSERT_TRUE(esperarQue([&] { return estados.size() == 3; }));
    // Comparing the whole list also shows that the token requests, the profile change and the
    // reload told the listener nothing: an extra entry from them would sit third, where the
    // signed-out one is expected.
    EXPECT_EQ(uids(estados), (std::vector<std::optional<std::string>>{std::nullopt, alta.value->uid, std::nullopt}));
    auto sinSesion = esperarTarea(a.getIDToken());
    EXPECT_FALSE(sinSesion.ok());

    const struct { const char *nombre; const char *correo; const char *clave; int codigo; } casos[] = {
        {"contraseña equivocada", "ana@example.com", "otra-cosa", 17009},
        {"sin cuenta", "nadie@example.com", "secreta1", 17011},
        {"correo repetido al darse de alta", "ana@example.com", "secreta1", 17007},
        {"contraseña corta", "beto@example.com", "123", 17026},
    };
    for (const auto &k : casos) {
        // Chooses the call from the row: a name containing "alta", or code 17026, means
        // createUser, and the rest go to signIn. "contraseña corta" lacks the word and gets there
        // by its code. Renaming a row can therefore change what it tests, as "falta" also contains
        // "alta".
        const bool esAlta = std::string(k.nombre).find("alta") != std::string::npos || k.codigo == 17026;
        auto r = esperarTarea(esAlta ? a.createUser(k.correo, k.clave) : a.signIn(k.correo, k.clave));
        ASSERT_FALSE(r.ok()) << k.nombre;
        EXPECT_EQ(r.error.code, k.codigo) << k.nombre;
        EXPECT_FALSE(r.error.message.empty()) << k.nombre;
    }
    // After the sign-out and four refused attempts, the first password still opens the same
    // account, with the same uid.
    auto entra = esperarTarea(a.signIn("ana@example.com", "secreta1"));
    ASSERT_TRUE(entra.ok());
    EXPECT_EQ(entra.value->uid, alta.value->uid);
}

TEST(Cuentas, SesionGuardadaYTokenRenovadoAntesDeCaducar)
{
    ServicioEnCarpeta srv;
    std::string guardado;
    RelojFalso reloj(QDateTime::currentDateTime());
    // Declared outside the block, like `guardado`, because the first client is destroyed at its
    // end. The text in `guardado` is then the one thing of the session that passes to the second
    // client.
    std::string uid;
    {
        auth::Auth a(srv.url(), nullptr, reloj);
        // The first function saves and the second reads back. They are set before the account is
        // created, so that the session is written as soon as there is one.
        a.setSessionStore([&](const std::string &s) { guardado = s; }, [&] { return guardado; });
        auto alta = esperarTarea(a.createUser("carla@example.com", "secreta1"));
        ASSERT_TRUE(alta.ok());
        uid = alta.value->uid;
        EXPECT_FALSE(guardado.empty());
    }
    auth::Auth b(srv.url(), nullptr, reloj);
    b.setSessionStore([&](const std::string &s) { guardado = s; }, [&] { return guardado; });
    QString uidAvisado, tokenAvisado;
    // Connected before restore(), since the announcement expected below is made while the session
    // is being restored. It is checked right after the task ends, without a further wait.
    QObject::connect(&b, &auth::Auth::idTokenChanged, [&](const QString &u, const QString &t) {
        uidAvisado = u;
        tokenAvisado = t;
    });
    auto r = esperarTarea(b.restore());
    ASSERT_TRUE(r.ok()) << r.error.message;
    ASSERT_TRUE(b.currentUser());
    EXPECT_EQ(b.currentUser()->uid, uid);
    EXPECT_EQ(uidAvisado.toStdString(), uid);

    const std::string antes = *esperarTarea(b.getIDToken()).value;
    // The token lasts 60 minutes and is renewed from five minutes before its end, so minute 56 is
    // already inside that margin while the token is still valid. Just the client's clock is moved;
    // the service was not given `reloj`.
    reloj.fijarAhora(QDateTime::currentDateTime().addSecs(56 * 60));   // four minutes before expiry
    auto despues = esperarTarea(b.getIDToken());
    ASSERT_TRUE(despues.ok());
    EXPECT_NE(*despues.value, antes) << "refreshed ahead of expiry";
    // The renewed token is announced through the signal too, and it is the same one the caller
    // gets. Whoever follows the signal, as the database client does, thus keeps up with renewals.
    EXPECT_EQ(tokenAvisado.toStdString(), *despues.value);

    b.signOut();
    EXPECT_TRUE(guardado.empty()) << "signing out forgets the stored session";
}

// The token's expiry is the service's time, and the session's answer tells the service's clock:
// on a machine whose clock is hours off, the token is renewed five minutes before it expires by
// the service's clock, not at every ask (clock behind) nor after it expired (clock ahead). An
// answer without the service's time (an older service) leaves the last measure as it was.
TEST(Cuentas, ElTokenSeRenuevaPorElRelojDelServicio)
{
    const struct {
        const char *nombre;
        qint64 desfase;   // the service's clock ahead of this machine's
        bool conHora;     // the answer tells the service's time
    } casos[] = {
        {"el servicio dos horas adelantado", 2 * 3'600'000, true},
        {"el servicio dos horas atrasado", -2 * 3'600'000, true},
        {"los dos a la misma hora", 0, true},
        {"un servicio que no dice su hora, medido antes hora y media adelantado", 90 * 60'000, false},
    };
    for (const auto &c : casos) {
        // Sets the measure each case starts from. Where the answer tells the time it starts at 0,
        // so a result of two hours can come from nowhere but the answer; for the older service it
        // starts at 90 minutes, which must still stand afterwards.
        DesfaseServicioFijado antes(c.conHora ? 0 : c.desfase);
        const qint64 servicio = QDateTime::currentMSecsSinceEpoch() + c.desfase;
        // The expiry is one hour ahead on the service's clock. With the service two hours behind,
        // that instant is one hour in the past on this machine, and with it two hours ahead, three
        // hours in the future. Subtracting the offset gives one hour from now in both.
        QJsonObject sesion{{"usuario", QJsonObject{{"uid", "u1"}, {"email", "u1@example.com"}}},
                           {"idToken", "t1"}, {"refreshToken", "r1"}, {"expiraMs", double(servicio + 3'600'000)}};
        if (c.conHora)
            sesion.insert("ahoraMs", double(servicio));
        ServidorHttpFalso falso;
        falso.cuerpo = QJsonDocument(sesion).toJson(QJsonDocument::Compact);
        RelojFalso reloj(QDateTime::currentDateTime());
        auth::Auth a(QUrl(falso.base()), nullptr, reloj);
        ASSERT_TRUE(esperarTarea(a.signIn("u1@example.com", "secreta1")).ok()) << c.nombre;
        // The two seconds of tolerance are for the real time that passes between computing
        // `servicio` and measuring it from the answer.
        EXPECT_NEAR(double(DesfaseServicio::ms()), double(c.desfase), 2000.0) << c.nombre;

        // Counted after the sign-in, so that any request beyond this number is a renewal. Asking
        // for the token next must not add one.
        const qsizetype pedidas = falso.peticiones.size();
        auto token = esperarTarea(a.getIDToken());
        ASSERT_TRUE(token.ok()) << c.nombre;
        EXPECT_EQ(*token.value, "t1") << c.nombre;
        // Minute 50 is before the renewal point, at 60 - 5 = 55. Running the event loop for a
        // moment gives a renewal started too early the chance to show up in the count.
        reloj.avanzar(50 * 60'000);
        girar(50);
        EXPECT_EQ(falso.peticiones.size(), pedidas) << c.nombre << ": nothing renewed 50 minutes in";
        // 50 + 6 = 56 minutes, one past the renewal point. Nobody asks for the token here: moving
        // the clock has to be enough to set the renewal off.
        reloj.avanzar(6 * 60'000);
        EXPECT_TRUE(esperarQue([&] { return falso.peticiones.size() > pedidas; }, 5000))
            << c.nombre << ": renewed 5 minutes before the expiry";
        EXPECT_EQ(falso.peticiones.back().camino, "/cuentas/refrescar") << c.nombre;
    }
}

// Only the service's word that the session is over forgets the stored refresh token; a service
// that cannot answer now (no disk, overloaded) or a reply that makes no sense keeps it.
TEST(Cuentas, RestaurarSoloOlvidaUnaSesionTerminada)
{
    // The rows cover a service in trouble, a proxy's page that isn't JSON, and a successful status
    // whose body lacks the session; these keep the token. The last three are answers in which the
    // service itself says that the session or account is no longer good.
    const struct {
        int estado;
        const char *cuerpo;
        bool olvida;
    } casos[] = {
        {503, R"({"error":{"code":503,"message":"El servicio no puede guardar ahora."}})", false},
        {500, R"({"error":{"code":500,"message":"Error interno."}})", false},
        {502, "<html>proxy</html>", false},
        {200, R"({"usuario":{}})", false},
        {401, R"({"error":{"code":17017,"message":"Sesión no válida."}})", true},
        {401, R"({"error":{"code":17021,"message":"Sesión revocada."}})", true},
        {400, R"({"error":{"code":17005,"message":"Cuenta desactivada."}})", true},
    };
    for (const auto &c : casos) {
        ServidorHttpFalso falso;
        falso.estado = c.estado;
        falso.cuerpo = c.cuerpo;
        std::string guardado = "refresco-guardado";
        auth::Auth a(QUrl(falso.base()));
        a.setSessionStore([&](const std::string &s) { guardado = s; }, [&] { return guardado; });
        auto r = esperarTarea(a.restore());
        // Restoring fails in all the rows, so the failure by itself does not tell whether to
        // forget the token; the next check does.
        EXPECT_FALSE(r.ok()) << c.estado << " " << c.cuerpo;
        // Forgetting is seen as an empty text written through the store's first function, which is
        // the client's one way to change `guardado`.
        EXPECT_EQ(guardado.empty(), c.olvida) << c.estado << " " << c.cuerpo;
    }
}

// A launch while the service does not answer keeps the stored account signed in (from the cache,
// without an ID token) and renews the session once the service answers again.
TEST(Cuentas, SesionGuardadaSigueSinServicioYSeRenuevaAlVolver)
{
    // Lives for the whole test, so that the service started the second time finds the accounts and
    // sessions of the first.
    QTemporaryDir datos;
    RelojFalso reloj(QDateTime::currentDateTime());
    std::string guardado, uid;
    quint16 puerto = 0;
    // Port 0 lets the system pick a free one; the second start passes the port noted from the
    // first, because the client under test keeps its address. The check inside is an EXPECT
    // because ASSERT returns void, which a lambda with a result can't do, so callers assert on
    // what they get.
    auto iniciar = [&](quint16 p) {
        service::OpcionesServicio o;
        o.carpetaDatos = datos.path();
        o.puerto = p;
        QString error;
        auto s = service::ServicioIntegrado::iniciar(o, &error);
        EXPECT_TRUE(s) << error.toStdString();
        return s;
    };
    {
        auto srv = iniciar(0);
        ASSERT_TRUE(srv);
        puerto = quint16(srv->servicio().url().port());
        auth::Auth a(srv->servicio().url(), nullptr, reloj);
        a.setSessionStore([&](const std::string &v) { guardado = v; }, [&] { return guardado; });
        auto alta = esperarTarea(a.createUser("dora@example.com", "secreta1"));
        ASSERT_TRUE(alta.ok());
        uid = alta.value->uid;
        // The name is changed before the service stops, so the stored session must have been saved
        // again with it: the restored client has no service to ask for "Dora".
        ASSERT_TRUE(esperarTarea(a.updateProfile(std::string("Dora"), std::nullopt)).ok());
    }
    // What is stored must not contain the password.
    EXPECT_EQ(guardado.find("secreta1"), std::string::npos);

    // The service is gone: the kept account is signed in all the same, without a token.
    auth::Auth b(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(puerto)), nullptr, reloj);
    b.setSessionStore([&](const std::string &v) { guardado = v; }, [&] { return guardado; });
    std::vector<std::optional<auth::User>> avisos;
    auto reg = b.addStateDidChangeListener([&](const std::optional<auth::User> &u) { avisos.push_back(u); });
    // Starts with a text no service would send, to tell "no signal came" from "a signal came with
    // an empty token", which is what is expected below.
    QString uidAvisado, tokenAvisado = QStringLiteral("sin aviso");
    QObject::connect(&b, &auth::Auth::idTokenChanged, [&](const QString &u, const QString &t) {
        uidAvisado = u;
        tokenAvisado = t;
    });
    auto r = esperarTarea(b.restore());
    // Restoring reports the network failure and yet leaves the account signed in. A caller must
    // look at currentUser() and not take a failed result as signed out.
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error.code, 17020);
    ASSERT_TRUE(b.currentUser());
    EXPECT_EQ(b.currentUser()->uid, uid);
    EXPECT_EQ(b.currentUser()->displayName, "Dora") << "the profile as it was last known";
    EXPECT_TRUE(b.sinConexionConServicio());
    EXPECT_EQ(uidAvisado.toStdString(), uid);
    EXPECT_TRUE(tokenAvisado.isEmpty()) << "the database client acts as the account, from its cache";
    ASSERT_TRUE(esperarQue([&] { return !avisos.empty() && avisos.back().has_value(); }));
    EXPECT_FALSE(guardado.empty()) << "a failure to reach the service forgets nothing";

    // Retries while it stays away do not sign anybody out.
    reloj.avanzar(1000);
    girar(300);
    EXPECT_TRUE(b.currentUser());

    // Back on the same address: the next retry renews the session and announces it again.
    auto srv = iniciar(puerto);
    ASSERT_TRUE(srv);
    const std::size_t antes = avisos.size();
    // Each turn moves the clock a minute, to bring the next retry due, and then allows up to two
    // real seconds for the network. The loop stops at the first success, and the eight turns bound
    // the wait without fixing the delay between retries.
    for (int i = 0; i < 8 && b.sinConexionConServicio(); ++i) {
        reloj.avanzar(60000);
        esperarQue([&] { return !b.sinConexionConServicio(); }, 2000);
    }
    EXPECT_FALSE(b.sinConexionConServicio());
    EXPECT_FALSE(tokenAvisado.isEmpty());
    // The account is the same as before, so a larger count is what shows that the listener was
    // told again.
    ASSERT_TRUE(esperarQue([&] { return avisos.size() > antes; }));
    EXPECT_EQ(avisos.back()->uid, uid);
    auto t = esperarTarea(b.getIDToken());
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(*t.value, tokenAvisado.toStdString());
}

// A kept session the service refuses once it answers is signed out; an older store that kept
// only the refresh token has no account to show without the service.
TEST(Cuentas, SesionGuardadaSinServicioHastaQueElServicioLaRechaza)
{
    RelojFalso reloj(QDateTime::currentDateTime());
    ServidorHttpFalso falso;
    falso.estado = 503;
    falso.cuerpo = R"({"error":{"code":503,"message":"No disponible."}})";
    // The stored form with a profile beside the token. It is what lets the client show an account
    // while the service answers 503.
    std::string guardado =
        R"({"v":1,"refreshToken":"refresco-guardado","usuario":{"uid":"u-1","nombre":"Eva","correo":"eva@x.com"}})";
    auth::Auth a(QUrl(falso.base()), nullptr, reloj);
    a.setSessionStore([&](const std::string &v) { guardado = v; }, [&] { return guardado; });
    EXPECT_FALSE(esperarTarea(a.restore()).ok());
    ASSERT_TRUE(a.currentUser());
    EXPECT_EQ(a.currentUser()->email, "eva@x.com");
    // Must hold before the next line, since first() needs a list that isn't empty. It also shows
    // that restoring made one request.
    ASSERT_EQ(falso.peticiones.size(), 1);
    EXPECT_NE(falso.peticiones.first().cuerpo.indexOf("refresco-guardado"), -1);

    falso.estado = 401;
    falso.cuerpo = R"({"error":{"code":17021,"message":"Sesión revocada."}})";
    // The refusal arrives with a retry, as in the test above: a minute on the fake clock per turn,
    // then a real wait, until the account is gone.
    for (int i = 0; i < 8 && a.currentUser(); ++i) {
        reloj.avanzar(60000);
        esperarQue([&] { return !a.currentUser(); }, 2000);
    }
    EXPECT_FALSE(a.currentUser());
    EXPECT_TRUE(guardado.empty());

    // The older form: a bare refresh token.
    std::string viejo = "refresco-viejo";
    falso.estado = 503;
    falso.cuerpo = R"({"error":{"code":503,"message":"No disponible."}})";
    auth::Auth b(QUrl(falso.base()), nullptr, reloj);
    b.setSessionStore([&](const std::string &v) { viejo = v; }, [&] { return viejo; });
    EXPECT_FALSE(esperarTarea(b.restore()).ok());
    EXPECT_FALSE(b.currentUser());
    // The 503 leaves the bare token as it was, neither erased nor rewritten in the newer form.
    EXPECT_EQ(viejo, "refresco-viejo");
    EXPECT_NE(falso.peticiones.last().cuerpo.indexOf("refresco-viejo"), -1) << "still read";
}

TEST(Cuentas, FalloDeRedEs17020ConSuClase)
{
    // A port nobody listens on: the system assigns one to a temporary server, which closes at the
    // end of the block, so the connection that follows is refused.
    quint16 libre;
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        libre = s.serverPort();
    }
    auth::Auth a(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(libre)));
    auto r = esperarTarea(a.signIn("ana@example.com", "secreta1"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.code, 17020);
    EXPECT_EQ(r.error.red, functions::FalloRed::noConecta);
}

TEST(Storage, SubidaConProgresoMetadatosDescargaYBorrado)
{
    ServicioEnCarpeta srv;
    auth::Auth a(srv.url());
    auto alta = esperarTarea(a.createUser("dani@example.com", "secreta1"));
    ASSERT_TRUE(alta.ok());
    // Company files are for members of the company.
    db::Batch alEquipo;
    // Written with the server's own identity and before the upload, which needs this membership
    // document to be accepted. The document's name is the new account's uid.
    alEquipo.mutations.push_back(db::Mutation::set(db::Path::parse("empresas/e1/usuarios/" + alta.value->uid).value(),
                                                   db::Value::map({{"nombre", "Dani"}})));
    ASSERT_TRUE(srv.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(alEquipo)).ok());
    storage::Storage st(srv.url(), &a);
    const QByteArray datos(300 * 1024, 'x');
    storage::Metadata m;
    m.contentType = "image/jpeg";
    m.cacheControl = "private, max-age=3600";
    // The name has a space on purpose to be carried through upload, metadata, link and deletion.
    // QPointer turns null if the task is destroyed, where a plain pointer would dangle.
    QPointer<storage::UploadTask> tarea = st.putData("empresas/e1/chats/c1/foto 1.jpg", datos, m);
    std::vector<std::pair<qint64, qint64>> progreso;
    std::optional<storage::StorageResult<storage::Metadata>> fin;
    // Both signals are connected before the event loop runs again, so that neither the progress
    // nor the end is missed.
    QObject::connect(tarea, &storage::UploadTask::progress, [&](qint64 h, qint64 t) { progreso.emplace_back(h, t); });
    QObject::connect(tarea, &storage::UploadTask::finished, [&](const auto &r) { fin = r; });
    ASSERT_TRUE(esperarQue([&] { return fin.has_value(); }, 10000));
    ASSERT_TRUE(fin->ok()) << fin->error.message;
    EXPECT_EQ(fin->value->size, datos.size());
    EXPECT_EQ(fin->value->contentType, "image/jpeg");
    ASSERT_FALSE(progreso.empty());
    // The last report must be the full size out of the full size, 300 * 1024 = 307200 for both
    // numbers.
    EXPECT_EQ(progreso.back(), std::make_pair(qint64(datos.size()), qint64(datos.size())));

    auto meta = esperarTarea(st.metadata("empresas/e1/chats/c1/foto 1.jpg"));
    ASSERT_TRUE(meta.ok()) << meta.error.message;
    EXPECT_EQ(meta.value->size, datos.size());
    EXPECT_EQ(meta.value->cacheControl, "private, max-age=3600");
    auto url = esperarTarea(st.downloadURL("empresas/e1/chats/c1/foto 1.jpg"));
    ASSERT_TRUE(url.ok());
    const QString prefijo = srv.url().toString(QUrl::StripTrailingSlash) + QStringLiteral("/almacen/o/");
    EXPECT_TRUE(QString::fromStdString(*url.value).startsWith(prefijo)) << *url.value;
    // A bare network manager, with no session or token header: the link alone has to be enough to
    // download the bytes. The reply belongs to the manager and is freed with it.
    QNetworkAccessManager red;
    QNetworkReply *bajada = red.get(QNetworkRequest(QUrl(QString::fromStdString(*url.value))));
    ASSERT_TRUE(esperarQue([&] { return bajada->isFinished(); }));
    EXPECT_EQ(bajada->readAll(), datos);

    auto borrado = esperarTarea(st.deleteObject("empresas/e1/chats/c1/foto 1.jpg"));
    ASSERT_TRUE(borrado.ok());
    auto otra = esperarTarea(st.metadata("empresas/e1/chats/c1/foto 1.jpg"));
    ASSERT_FALSE(otra.ok());
    EXPECT_EQ(otra.error.httpStatus, 404);
}

// Every stored object has an owner: another account neither reads its metadata (with the download
// token) nor replaces nor deletes it; a name that clashes with a folder is a clear 409.
TEST(Storage, LoAjenoYLosNombresDeCarpetaPorLaRed)
{
    ServicioEnCarpeta srv;
    auth::Auth ana(srv.url()), beto(srv.url());
    auto altaAna = esperarTarea(ana.createUser("ana.st@example.com", "secreta1"));
    ASSERT_TRUE(altaAna.ok());
    ASSERT_TRUE(esperarTarea(beto.createUser("beto.st@example.com", "secreta1")).ok());
    storage::Storage deAna(srv.url(), &ana), deBeto(srv.url(), &beto);
    const std::string foto = "usuarios/" + altaAna.value->uid + "/perfil.jpg";
    auto subir = [](storage::Storage &st, const std::string &ruta) {
        std::optional<storage::StorageResult<storage::Metadata>> fin;
        auto *t = st.putData(ruta, "bytes");
        QObject::connect(t, &storage::UploadTask::finished, [&](const auto &r) { fin = r; });
        EXPECT_TRUE(esperarQue([&] { return fin.has_value(); }, 10000)) << ruta;
        return fin.value_or(storage::StorageResult<storage::Metadata>{});
    };
    ASSERT_TRUE(subir(deAna, foto).ok());

    EXPECT_EQ(esperarTarea(deBeto.metadata(foto)).error.httpStatus, 403);
    EXPECT_EQ(esperarTarea(deBeto.deleteObject(foto)).error.httpStatus, 403);
    EXPECT_EQ(subir(deBeto, foto).error.httpStatus, 403);
    // Checked after the three refusals, so that a 403 which had deleted the object anyway would be
    // noticed.
    EXPECT_TRUE(esperarTarea(deAna.metadata(foto)).ok()) << "still there, still hers";

    // `foto` is already a stored object, so a path below it would need the same name to be a
    // folder as well.
    auto choque = subir(deAna, foto + "/dentro.jpg");
    EXPECT_EQ(choque.error.httpStatus, 409);
    EXPECT_FALSE(choque.error.message.empty());
}

TEST(Storage, RutasMalasYCancelacion)
{
    ServicioEnCarpeta srv;
    auth::Auth a(srv.url());
    ASSERT_TRUE(esperarTarea(a.createUser("eva@example.com", "secreta1")).ok());
    storage::Storage st(srv.url(), &a);
    // One row for each rejected form: empty, absolute, "..", an empty part, ".", a trailing slash
    // and a backslash. putData still returns a task for them, and the error comes through finished
    // like any other, so callers need no separate path.
    for (const char *mala : {"", "/abs/x", "a/../b", "a//b", "a/./b", "a/", "con\\barra"}) {
        EXPECT_FALSE(storage::Storage::validPath(mala)) << mala;
        std::optional<storage::StorageResult<storage::Metadata>> fin;
        auto *t = st.putData(mala, "x");
        QObject::connect(t, &storage::UploadTask::finished, [&](const auto &r) { fin = r; });
        ASSERT_TRUE(esperarQue([&] { return fin.has_value(); })) << mala;
        EXPECT_EQ(fin->error.httpStatus, 400) << mala;
    }
    EXPECT_TRUE(storage::Storage::validPath("empresas/e1/archivo.pdf"));

    std::optional<storage::StorageResult<storage::Metadata>> fin;
    auto *t = st.putData("grande/archivo.bin", QByteArray(8 * 1024 * 1024, 'y'));
    QObject::connect(t, &storage::UploadTask::finished, [&](const auto &r) { fin = r; });
    // Cancelled before the event loop has run, so the 8 MiB can't have been sent by then. The task
    // must still finish, with its own kind of failure, or whoever waits for it would wait for
    // ever.
    t->cancel();
    ASSERT_TRUE(esperarQue([&] { return fin.has_value(); }, 10000));
    ASSERT_FALSE(fin->ok());
    EXPECT_EQ(fin->error.red, functions::FalloRed::cancelado);
}

TEST(Funciones, LlamadaConTokenDelUsuario)
{
    ServicioEnCarpeta srv;
    // Returns the uid the service worked out for the caller next to the data received, so the test
    // can tell the two apart.
    srv.servicio().registrarFuncion(QStringLiteral("quienSoy"), [](const service::LlamadaFuncion &l) -> service::RespuestaFuncion {
        return nlohmann::json{{"uid", l.identidad.uid}, {"eco", l.datos}};
    });
    auth::Auth a(srv.url());
    auto alta = esperarTarea(a.createUser("fede@example.com", "secreta1"));
    ASSERT_TRUE(alta.ok());
    functions::Callable c(srv.url());
    // The callable client is not tied to the session object, so the token is fetched and handed
    // over with the call.
    const QString token = QString::fromStdString(*esperarTarea(a.getIDToken()).value);
    auto r = esperarTarea(c.llamar("quienSoy", QJsonObject{{"x", 1}}, 30s, token));
    ASSERT_TRUE(r.http.exito()) << r.http.estado;
    // The request's data holds just "x", so the uid can come from nothing but the token.
    EXPECT_EQ(r.result.value("uid").toString().toStdString(), alta.value->uid);
    EXPECT_EQ(r.result.value("eco").toObject().value("x").toInt(), 1);
    EXPECT_TRUE(c.preflight("quienSoy"));
}

TEST(Cuentas, LaBaseDeDatosEntraConElTokenDelUsuario)
{
    ServicioEnCarpeta srv;
    auth::Auth a(srv.url());
    db::Database base(std::make_unique<db::TransporteWebSocket>(db::TransporteWebSocket::canalDe(srv.url())));
    // Connected before the account is created, so that its first token reaches the database. With
    // `base` as the context the connection ends when it is destroyed, which happens before `a`,
    // declared earlier.
    QObject::connect(&a, &auth::Auth::idTokenChanged, &base,
                     [&](const QString &uid, const QString &t) { base.setUser(uid.toStdString(), t.toStdString()); });
    auto alta = esperarTarea(a.createUser("gema@example.com", "secreta1"));
    ASSERT_TRUE(alta.ok());
    const std::string uid = alta.value->uid;
    auto propia = resultado(base.document("privacidad/" + uid).set(db::Value::map({{"nivel", 1}})));
    EXPECT_TRUE(propia.ok()) << propia.error().message();
    // The same write under a name other than the caller's uid. With the first accepted and this
    // one refused, the service must be deciding by the identity in the token.
    auto ajena = resultado(base.document("privacidad/otro").set(db::Value::map({{"nivel", 1}})));
    ASSERT_FALSE(ajena.ok());
    EXPECT_EQ(ajena.error().codeNumber(), 7);
}
