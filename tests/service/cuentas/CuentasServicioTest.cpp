// Accounts, storage and functions through a running service's HTTP endpoint,
// as the app's clients reach them.
#include "Ayudas.h"
#include "CuentasPrueba.h"
#include "DiscoQueFalla.h"
#include "RedPrueba.h"

#include "service/CuentasServicio.h"
#include "support/ProveedorDePrueba.h"
#include "service/cuentas/TurnosContrasena.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <regex>
#include <thread>

using namespace service;
using pruebas::Respuesta;
using json = nlohmann::json;

namespace {

// Runs a whole service for one test: a store with its HTTP endpoint, the accounts service
// installed on it, and a temporary folder that takes the mail it sends. Tests drive it through
// pedir, which sends a plain request, funcion, which wraps a function call, and sesion, which
// insists on a 200. They then read codes back from the mail folder or look straight into the store
// through entorno. Options have to be settled before construction, because the constructors
// install the accounts at once.
struct EnMarcha {
    pruebas::Entorno entorno;
    QTemporaryDir buzon;
    // Declared last, so it is destroyed first: the accounts go before the mail folder they write
    // to and the environment they were installed on.
    std::unique_ptr<CuentasServicio> cuentas;

    // Static so that a test can take the usual options, change a limit or a lifetime, and pass
    // them to a constructor before there is any instance.
    static OpcionesCuentas opciones()
    {
        OpcionesCuentas o;
        o.cuentas = opcionesPrueba();
        return o;
    }

    explicit EnMarcha(OpcionesCuentas o = opciones()) : entorno(true) { instalar(std::move(o)); }
    // On the store named; a Postgres case skips beforehand when there is no cluster (ConDeposito).
    explicit EnMarcha(pruebas::TipoDeposito tipo, OpcionesCuentas o = opciones()) : entorno(tipo, true)
    {
        instalar(std::move(o));
    }
    // The accounts on `reloj` (a fake clock the test moves).
    EnMarcha(pruebas::TipoDeposito tipo, Reloj &reloj) : entorno(tipo, true) { instalar(opciones(), reloj); }
    // Every constructor ends here. Whatever mail settings the options held are replaced by the
    // temporary folder, so a test can read each message back from buzon. A failed installation is
    // recorded with its error text, but EXPECT does not stop the test.
    void instalar(OpcionesCuentas o, Reloj &reloj = Reloj::sistema())
    {
        ConfigCorreo correo;
        correo.carpetaDesarrollo = buzon.path().toStdString();
        o.correo = correo;
        std::string error;
        cuentas = CuentasServicio::instalar(*entorno, reloj, o, &error);
        EXPECT_TRUE(cuentas) << error;
    }

    // Sends to this instance's own URL, so `ruta` is a path with its query, not an absolute
    // address. The answer comes back whatever its status, which lets tests examine refusals; an
    // empty `token` is the case without a session.
    Respuesta pedir(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo = {},
                    const std::string &token = {}, const QList<QPair<QByteArray, QByteArray>> &cabeceras = {})
    {
        return pruebas::pedir(entorno->url(), metodo, ruta, cuerpo, QByteArray::fromStdString(token), cabeceras);
    }
    // Function calls are a POST to /nombre with the arguments under "data"; callers find the
    // outcome under "result" or "error" in the answer.
    Respuesta funcion(const char *nombre, const json &datos, const std::string &token = {})
    {
        return pedir("POST", QStringLiteral("/") + nombre, QByteArray::fromStdString(json{{"data", datos}}.dump()), token);
    }
    // For steps that must succeed: it checks for 200 and hands back the parsed body. The check is
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value, so after a
    // failure the caller goes on with the error's body.
    json sesion(const char *ruta, const json &cuerpo)
    {
        auto r = pedir("POST", ruta, QByteArray::fromStdString(cuerpo.dump()));
        EXPECT_EQ(r.estado, 200) << ruta << " " << r.cuerpo.toStdString();
        return r.objeto();
    }
    // The six-digit code of the last message sent to `para`; empty when none.
    std::string ultimoCodigo(const std::string &para) const { return ::ultimoCodigo(buzon, para); }
    // The code of the last password reset mail; empty when none.
    std::string codigoRestablecer() const
    {
        std::string codigo;
        // Each match overwrites the one before, so the last message read wins. The pattern wants
        // the code alone on a line after four spaces, such as "    AB12-CD34", with either line
        // ending; x[1] leaves the indentation out. A six-digit code does not match, so sign-in
        // mails in the same folder are passed over.
        for (const auto &c : Correo::leerCarpeta(buzon.path().toStdString())) {
            std::smatch x;
            if (std::regex_search(c.texto, x, std::regex("\\n    ([A-Z0-9]{4}-[A-Z0-9]{4})\\r?\\n")))
                codigo = x[1];
        }
        return codigo;
    }
    // A request written by hand, so that nothing on the way tidies its path.
    QByteArray crudo(const QByteArray &linea)
    {
        // `linea` is the full request line without its line ending, for instance "GET /a/../b
        // HTTP/1.1"; the headers and the blank line that ends them are added below.
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, entorno->puerto());
        EXPECT_TRUE(s.waitForConnected(5000));
        s.write(linea + "\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray todo;
        // Reads until the blank line after the headers has arrived, or until 3 s pass with no
        // data. The result can therefore be empty or cut short, and callers should check for
        // something positive in it, such as the status line.
        while (!todo.contains("\r\n\r\n") && s.waitForReadyRead(3000))
            todo += s.readAll();
        if (s.waitForReadyRead(200)) // the rest of a short body
            todo += s.readAll();
        return todo;
    }
};

// The cases that hold on both stores, the SQLite file and a shared PostgreSQL database.
class CuentasServicioEnDeposito : public pruebas::ConDeposito {};
DEPOSITOS_DE_PRUEBA(CuentasServicioEnDeposito);

} // namespace

// Follows a new account from sign-up to its personal space, then checks how function errors look
// over HTTP, both for a bad argument and for a missing session.
TEST_P(CuentasServicioEnDeposito, AltaEspacioPersonalEIdentidadPorLaRed)
{
    EnMarcha m(GetParam());
    auto s = m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    // The uid also fixes the names expected below: a uid of "u1" gives the space "personal_u1" and
    // the document membresias/u1.
    const std::string token = s["idToken"], uid = s["usuario"]["uid"];
    ASSERT_FALSE(token.empty());

    auto espacio = m.funcion("crearEspacioPersonal", json::object(), token);
    ASSERT_EQ(espacio.estado, 200) << espacio.cuerpo.toStdString();
    EXPECT_EQ(espacio.objeto()["result"]["id"], "personal_" + uid);

    // The person reads their own membership through the access rules.
    auto membresia = m.entorno->leerAhora(Identidad::usuario(uid), pruebas::P("membresias/" + uid));
    // Two separate questions: ok() says the read was neither refused nor failed, and the second
    // check that the document exists. Both must hold before the double dereference below.
    ASSERT_TRUE(membresia.ok());
    ASSERT_TRUE(*membresia);
    EXPECT_EQ((*membresia)->get(std::string_view("ultima"))->stringValue(), "personal_" + uid);

    // A two-letter handle is refused as an argument error, and details.campo tells the client
    // which field to mark.
    auto guardar = m.funcion("guardarIdentidad", {{"handle", "ab"}}, token);
    EXPECT_EQ(guardar.estado, 400);
    EXPECT_EQ(guardar.objeto()["error"]["status"], "INVALID_ARGUMENT");
    EXPECT_EQ(guardar.objeto()["error"]["details"]["campo"], "handle");

    // A missing token and a malformed one must look the same to the client: 401 with
    // UNAUTHENTICATED.
    const struct { const char *caso; std::string token; int http; } sinSesion[] = {
        {"sin token", "", 401},
        {"token inventado", "x.y.z", 401},
    };
    for (const auto &c : sinSesion) {
        auto r = m.funcion("miIdentidad", json::object(), c.token);
        EXPECT_EQ(r.estado, c.http) << c.caso;
        EXPECT_EQ(r.objeto()["error"]["status"], "UNAUTHENTICATED") << c.caso;
    }
    auto yo = m.funcion("miIdentidad", json::object(), token);
    // Arrays compare in order, so the sequence of the missing fields matters too. "handle" is
    // still there because the attempt with "ab" stored nothing, and "correo" is listed although
    // the sign-up gave an address.
    EXPECT_EQ(yo.objeto()["result"]["falta"], json({"nombre", "handle", "correo"}));
}

// Takes one account through a wrong password, a sign-in, a refresh, a password change and a
// sign-out, checking after each step which tokens still work.
TEST_P(CuentasServicioEnDeposito, SesionesRefrescoCierreYContrasenaPorLaRed)
{
    EnMarcha m(GetParam());
    m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    auto mala = m.pedir("POST", "/cuentas/entrar", R"({"correo":"ana@x.com","contrasena":"otra-cosa"})");
    EXPECT_EQ(mala.estado, 400);
    EXPECT_EQ(mala.objeto()["error"]["code"], 17009);

    // Taken before the sign-in, with its partner after the refresh. Test and service read the same
    // system clock here, so both ahoraMs values must fall between the two.
    const qint64 antes = QDateTime::currentMSecsSinceEpoch();
    auto s = m.sesion("/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    auto nueva = m.sesion("/cuentas/refrescar", {{"refreshToken", s["refreshToken"]}});
    // value() with a default turns a missing key into an empty string, so the check fails with a
    // message instead of throwing.
    EXPECT_FALSE(nueva.value("idToken", "").empty());
    // Each session's answer tells the service's time, which a client with its clock off reads by.
    const qint64 despues = QDateTime::currentMSecsSinceEpoch();
    for (const json &sesion : {s, nueva}) {
        // The key is tested first because operator[] on a const json must not be used with a key
        // that is absent.
        ASSERT_TRUE(sesion.contains("ahoraMs") && sesion["ahoraMs"].is_number_integer()) << sesion.dump();
        EXPECT_GE(sesion["ahoraMs"].get<qint64>(), antes);
        EXPECT_LE(sesion["ahoraMs"].get<qint64>(), despues);
    }
    // Shows that the refreshed token works before the password changes; without this, the 401
    // further down would prove nothing about the change.
    auto usuario = m.pedir("GET", "/cuentas/usuario", {}, nueva["idToken"]);
    EXPECT_EQ(usuario.objeto()["correo"], "ana@x.com");

    // Made with the first session's token. The answer carries a refresh token of its own, so the
    // device that changed the password stays signed in while the others are put out.
    auto cambio = m.pedir("POST", "/cuentas/contrasena", R"({"nueva":"clave-nueva"})", s["idToken"]);
    ASSERT_EQ(cambio.estado, 200) << cambio.cuerpo.toStdString();
    EXPECT_EQ(m.pedir("GET", "/cuentas/usuario", {}, nueva["idToken"]).estado, 401) << "other sessions end";

    const std::string refresco = cambio.objeto()["refreshToken"];
    m.sesion("/cuentas/salir", {{"refreshToken", refresco}});
    // Uses pedir rather than sesion because a refusal is expected: after the sign-out, the refresh
    // token is answered with 401 and code 17021.
    auto tarde = m.pedir("POST", "/cuentas/refrescar", QByteArray::fromStdString(json{{"refreshToken", refresco}}.dump()));
    EXPECT_EQ(tarde.estado, 401);
    EXPECT_EQ(tarde.objeto()["error"]["code"], 17021);
}

// Signing in by mail takes three steps: a code is sent to the address, the code is turned into a
// custom token, and /cuentas/token exchanges that token for a session.
TEST_P(CuentasServicioEnDeposito, EntrarConCodigoDeCorreoPorLaRed)
{
    EnMarcha m(GetParam());
    m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    auto envio = m.funcion("enviarCodigoCorreo", {{"correo", "ana@x.com"}, {"proposito", "entrar"}});
    ASSERT_EQ(envio.objeto()["result"]["enviado"], true) << envio.cuerpo.toStdString();
    auto ok = m.funcion("verificarCodigoCorreo",
                        {{"correo", "ana@x.com"}, {"codigo", m.ultimoCodigo("ana@x.com")}, {"proposito", "entrar"}});
    const json r = ok.objeto()["result"];
    ASSERT_EQ(r["ok"], true) << ok.cuerpo.toStdString();
    auto s = m.sesion("/cuentas/token", {{"token", r["token"]}});
    EXPECT_EQ(s["usuario"]["correo"], "ana@x.com");
    // The sign-up alone left the address unproven; entering with a code that was mailed to it
    // counts as proof.
    EXPECT_EQ(s["usuario"]["correoVerificado"], true);
    auto otra = m.pedir("POST", "/cuentas/token", QByteArray::fromStdString(json{{"token", r["token"]}}.dump()));
    EXPECT_EQ(otra.objeto()["error"]["code"], 17004) << "a custom token is spent once used";
}

// Covers uploads, downloads by URL, byte ranges, company folders and a path with dots in it.
TEST_P(CuentasServicioEnDeposito, AlmacenamientoPorLaRed)
{
    EnMarcha m(GetParam());
    auto s = m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    const std::string token = s["idToken"];
    const std::string uid = s["usuario"]["uid"];
    const QString plan = QString::fromStdString("/almacen/o/usuarios/" + uid + "/plan.txt");
    EXPECT_EQ(m.pedir("PUT", plan, "contenido").estado, 401) << "uploads need a session";
    auto subida = m.pedir("PUT", plan, "contenido", token, {{"Content-Type", "text/plain"}});
    ASSERT_EQ(subida.estado, 200) << subida.cuerpo.toStdString();
    const std::string url = subida.objeto()["urlDescarga"];
    // The trailing slash is stripped so that the prefix does not come out with "//almacen". The
    // rfind(prefijo, 0) below equals 0 only when the URL starts with the prefix.
    const std::string prefijo = m.entorno->url().toString(QUrl::StripTrailingSlash).toStdString() + "/almacen/o/";
    EXPECT_EQ(url.rfind(prefijo, 0), 0u) << url;

    // The download URL is absolute, while pedir wants a path on this service, so it is taken apart
    // and rejoined. The query has to come along because it holds the download token, which
    // replaces the session in these requests.
    const QUrl u(QString::fromStdString(url));
    const QString ruta = u.path() + "?" + u.query();
    auto bajada = m.pedir("GET", ruta);
    EXPECT_EQ(bajada.estado, 200);
    EXPECT_EQ(bajada.cuerpo, "contenido");
    // Both ends of a range are included: bytes 3, 4 and 5 of "contenido" are "t", "e" and "n".
    auto parte = m.pedir("GET", ruta, {}, {}, {{"Range", "bytes=3-5"}});
    EXPECT_EQ(parte.estado, 206);
    EXPECT_EQ(parte.cuerpo, "ten");

    auto robada = m.pedir("GET", u.path());
    EXPECT_EQ(robada.estado, 403) << "a download URL without its token";
    EXPECT_NE(robada.cuerpo, "contenido");
    // The query belongs to plan.txt. Used on a name that was never uploaded, it gets a plain 404.
    EXPECT_EQ(m.pedir("GET", QString::fromStdString("/almacen/o/usuarios/" + uid + "/otro.txt?") + u.query()).estado, 404);

    // Company files are for the company's members, as its documents are.
    ASSERT_TRUE(m.entorno->confirmarAhora(Identidad::delServidor(),
                                          pruebas::lote({pruebas::fijar("empresas/e1", db::Value::map({{"nombre", "Acme"}}))}))
                    .ok());
    // The same upload is tried before and after hacerMiembro with the same token, so membership is
    // the one thing that can turn 403 into 200. The company document is written beforehand, as the
    // server.
    EXPECT_EQ(m.pedir("PUT", "/almacen/o/empresas/e1/chats/c1/a.txt", "x", token).estado, 403);
    m.entorno.hacerMiembro("e1", uid);
    EXPECT_EQ(m.pedir("PUT", "/almacen/o/empresas/e1/chats/c1/a.txt", "x", token).estado, 200);
    EXPECT_EQ(m.pedir("DELETE", "/almacen/o/empresas/e1/chats/c1/a.txt", {}, token).estado, 204);

    // Once its dots are resolved, this path names plan.txt, which exists, and the query is the
    // valid one. A server that tidied the path would serve the file, so the refusal must come from
    // the dots. It goes through crudo because an HTTP client may resolve them before sending.
    const QByteArray conPuntos = m.crudo("GET /almacen/o/usuarios/" + QByteArray::fromStdString(uid) + "/../" + QByteArray::fromStdString(uid)
                                         + "/plan.txt?" + u.query().toUtf8() + " HTTP/1.1");
    // Any 4xx status will do; the check after it makes sure that the content did not travel along
    // with the error.
    EXPECT_TRUE(conPuntos.startsWith("HTTP/1.1 4")) << "refused, not served: " << conPuntos.left(80).toStdString();
    EXPECT_FALSE(conPuntos.contains("contenido"));
}

// Two people ask for the same handle at the same moment, over 15 rounds, since a race may not show
// itself in just one.
TEST_P(CuentasServicioEnDeposito, UnHandleEsDeUnoSoloAunqueDosLoPidanALaVez)
{
    EnMarcha m(GetParam());
    for (int ronda = 0; ronda < 15; ++ronda) {
        const std::string handle = "mismo" + std::to_string(ronda);
        // Two new people each round: the first @ of each, since a change of a held one waits
        // 30 days.
        std::vector<std::string> uids;
        for (const char *c : {"ana", "bea"})
            uids.push_back(m.cuentas->cuentas()
                               .crearConCorreo(c + std::to_string(ronda) + "@x.com", "secreto1")
                               .valor.usuario.uid);
        // Atomic because both threads add to them. An outcome that is neither success nor
        // ALREADY_EXISTS is counted nowhere, so the totals below fall short and the test fails.
        std::atomic<int> ganadores{0}, ocupados{0};
        std::vector<std::thread> hilos;
        for (const auto &uid : uids)
            hilos.emplace_back([&, uid] {
                // Calls the function dispatcher directly with an identity already set, leaving out
                // HTTP and tokens so that the two calls fall as close together as possible.
                LlamadaFuncion ll;
                ll.nombre = QStringLiteral("guardarIdentidad");
                ll.datos = {{"handle", handle}};
                ll.identidad = Identidad::usuario(uid);
                auto r = m.cuentas->funciones().llamar(ll);
                if (std::holds_alternative<json>(r))
                    ++ganadores;
                else if (std::get<ErrorFuncion>(r).estado == "ALREADY_EXISTS")
                    ++ocupados;
            });
        // The counters and the store are read only once both threads have finished.
        for (auto &h : hilos)
            h.join();
        EXPECT_EQ(ganadores, 1) << handle;
        EXPECT_EQ(ocupados, 1) << handle;
        // The claim is stored in both directions: handles/{handle} names the owner and
        // usuariosHandles/{uid} names the handle. Reading one from the other shows that the
        // winner's two documents agree and that the loser did not overwrite either.
        auto dueno = m.entorno->leerAhora(Identidad::delServidor(), pruebas::P("handles/" + handle));
        ASSERT_TRUE(dueno.ok() && *dueno);
        const std::string uid = (*dueno)->get(std::string_view("uid"))->stringValue();
        auto suyo = m.entorno->leerAhora(Identidad::delServidor(), pruebas::P("usuariosHandles/" + uid));
        ASSERT_TRUE(suyo.ok() && *suyo);
        EXPECT_EQ((*suyo)->get(std::string_view("handle"))->stringValue(), handle) << "the winner holds it";
    }
}

// Four members claim the same company at once; one may win, and the other three must be told that
// it already has an administrator.
TEST_P(CuentasServicioEnDeposito, DosQueReclamanALaVezNoSonAmbosAdministradores)
{
    EnMarcha m(GetParam());
    std::vector<std::string> uids;
    for (const char *c : {"ana@x.com", "bea@x.com", "ciro@x.com", "dora@x.com"})
        uids.push_back(m.cuentas->cuentas().crearConCorreo(c, "secreto1").valor.usuario.uid);
    // The four accounts are reused, but each round has a new company ("r0", "r1" and so on), so
    // every race starts without an administrator.
    for (int ronda = 0; ronda < 25; ++ronda) {
        const std::string empresa = "r" + std::to_string(ronda);
        for (const auto &uid : uids)
            m.entorno.hacerMiembro(empresa, uid);
        std::atomic<int> listos{0}, ganadores{0}, rechazados{0};
        std::vector<std::string> otros;
        std::mutex mutexOtros;
        std::vector<std::thread> hilos;
        for (const auto &uid : uids)
            hilos.emplace_back([&, uid] {
                LlamadaFuncion ll;
                ll.nombre = QStringLiteral("reclamarAdmin");
                ll.datos = {{"empresaId", empresa}};
                ll.identidad = Identidad::usuario(uid);
                // All four start together, so their reads overlap.
                ++listos;
                // A simple barrier: each thread counts itself in and yields until all four have
                // arrived, then they call together.
                while (listos < static_cast<int>(uids.size()))
                    std::this_thread::yield();
                auto r = m.cuentas->funciones().llamar(ll);
                if (std::holds_alternative<json>(r)) {
                    ++ganadores;
                } else if (std::get<ErrorFuncion>(r).estado == "FAILED_PRECONDITION" &&
                           std::get<ErrorFuncion>(r).mensaje == QStringLiteral("Esta empresa ya tiene un administrador.")) {
                    ++rechazados;
                } else {
                    // The counters are atomic, but a vector is not, so adding to it needs the
                    // lock. Only unexpected errors end up here, kept for the failure message.
                    std::lock_guard<std::mutex> l(mutexOtros);
                    otros.push_back(std::get<ErrorFuncion>(r).estado.toStdString());
                }
            });
        for (auto &h : hilos)
            h.join();
        EXPECT_EQ(ganadores, 1) << empresa;
        EXPECT_EQ(rechazados, static_cast<int>(uids.size()) - 1) << empresa;
        EXPECT_TRUE(otros.empty()) << empresa << ": " << (otros.empty() ? "" : otros.front());
        // The answers alone could hide a second write, so the stored roles are counted as well:
        // exactly one document in the company may say "admin".
        auto admins = m.entorno->consultarAhora(
            Identidad::delServidor(), db::Query(pruebas::P("empresas/" + empresa + "/usuarios"))
                                          .where(db::FieldPath::field("rol"), db::Operator::Equal, db::Value("admin")));
        ASSERT_TRUE(admins.ok());
        EXPECT_EQ(admins->size(), 1u) << empresa << ": at most one administrator";
    }
}

// Checks that a file of several megabytes comes back byte for byte, both whole and from an offset
// near its end.
TEST(CuentasServicio, ArchivoGrandePorRangos)
{
    EnMarcha m;
    auto s = m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    QByteArray datos(6 * 1024 * 1024, '\0');
    // The pattern repeats every 251 bytes, a prime, so it never lines up with blocks whose size is
    // a power of two. A block that was lost, repeated or swapped therefore shows: bytes 0 and
    // 65536 hold 0 and 175, for example.
    for (int i = 0; i < datos.size(); ++i)
        datos[i] = static_cast<char>(i * 7 % 251);
    const std::string uid = s["usuario"]["uid"];
    auto subida = m.pedir("PUT", QString::fromStdString("/almacen/o/usuarios/" + uid + "/grande.bin"), datos, s["idToken"]);
    ASSERT_EQ(subida.estado, 200) << subida.cuerpo.left(200).toStdString();
    const QUrl u(QString::fromStdString(subida.objeto()["urlDescarga"].get<std::string>()));
    const QString ruta = u.path() + "?" + u.query();
    EXPECT_EQ(m.pedir("GET", ruta).cuerpo, datos);
    // A range without an end runs to the last byte: of 6291456 bytes, the final 1291456 are
    // expected.
    auto parte = m.pedir("GET", ruta, {}, {}, {{"Range", "bytes=5000000-"}});
    EXPECT_EQ(parte.estado, 206);
    EXPECT_EQ(parte.cuerpo, datos.mid(5000000));
}

// First a profile change, then a password reset by mailed code, including what the reset does to
// older sessions.
TEST_P(CuentasServicioEnDeposito, PerfilYRestablecerLaContrasenaPorLaRed)
{
    EnMarcha m(GetParam());
    auto s = m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    auto perfil = m.pedir("POST", "/cuentas/perfil", R"({"nombre":"Ana López","fotoUrl":"https://x/a.jpg"})", s["idToken"]);
    ASSERT_EQ(perfil.estado, 200) << perfil.cuerpo.toStdString();
    EXPECT_EQ(perfil.objeto()["nombre"], "Ana López");
    // The profile changed after this session began, so the refresh must answer with the user as
    // now stored, not as it was at sign-up.
    auto renovada = m.sesion("/cuentas/refrescar", {{"refreshToken", s["refreshToken"]}});
    EXPECT_EQ(renovada["usuario"]["fotoUrl"], "https://x/a.jpg");

    // No difference in the answer may reveal which addresses have an account. The loop below
    // covers the other half, that no message was written for the unknown address.
    EXPECT_EQ(m.pedir("POST", "/cuentas/restablecer", R"({"correo":"nadie@x.com"})").estado, 200)
        << "the same answer for an address without account";
    ASSERT_EQ(m.pedir("POST", "/cuentas/restablecer", R"({"correo":"ana@x.com"})").estado, 200);
    for (const auto &c : Correo::leerCarpeta(m.buzon.path().toStdString()))
        EXPECT_EQ(c.para, "ana@x.com") << "only the account's address gets mail";
    const std::string codigo = m.codigoRestablecer();
    ASSERT_FALSE(codigo.empty());
    // A wrong code is refused with motivo "codigo" and does not spend the real one, which is still
    // accepted a few lines down.
    auto mal = m.pedir("POST", "/cuentas/restablecer/confirmar",
                       QByteArray::fromStdString(json{{"correo", "ana@x.com"}, {"codigo", "otro"}, {"nueva", "clave-nueva"}}.dump()));
    EXPECT_EQ(mal.objeto()["error"]["code"], 17004);
    EXPECT_EQ(mal.objeto()["error"]["motivo"], "codigo");
    // The mail gives the code twice, on a line of its own and inside a link that opens the app;
    // both must be the same code.
    const auto correos = Correo::leerCarpeta(m.buzon.path().toStdString());
    ASSERT_FALSE(correos.empty());
    EXPECT_NE(correos.back().texto.find("tandelo://restablecer?codigo=" + codigo), std::string::npos) << correos.back().texto;
    auto nueva = m.sesion("/cuentas/restablecer/confirmar", {{"correo", "ana@x.com"}, {"codigo", codigo}, {"nueva", "clave-nueva"}});
    EXPECT_EQ(m.pedir("GET", "/cuentas/usuario", {}, nueva["idToken"]).estado, 200) << "the caller's new session";
    // The motive tells the client why the session ended: "contrasena" here, because the password
    // was replaced.
    auto viejo = m.pedir("POST", "/cuentas/refrescar", QByteArray::fromStdString(json{{"refreshToken", s["refreshToken"]}}.dump()));
    EXPECT_EQ(viejo.objeto()["error"]["code"], 17021);
    EXPECT_EQ(viejo.objeto()["error"]["motivo"], "contrasena");
    m.sesion("/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", "clave-nueva"}});
    EXPECT_EQ(m.pedir("GET", "/cuentas/usuario", {}, s["idToken"]).estado, 401) << "sessions from before the reset end";
}

// A device pass enters without the password: only a recent sign-in (or the password) gets one,
// and a password change or reset takes every other device's away, as it ends the sessions.
TEST_P(CuentasServicioEnDeposito, UnPaseDeAparatoPideEntradaRecienteYCaeConLaContrasena)
{
    // Declared before the service, which keeps using it by reference, so it also outlives it. It
    // starts at the real time and moves only when the test advances it.
    RelojFalso reloj(QDateTime::currentDateTimeUtc());
    EnMarcha m(GetParam(), reloj);
    const std::string uid = m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}})["usuario"]["uid"];
    // A refusal also arrives with HTTP 200; whether a pass was given is told by "ok", "motivo" and
    // "secreto" in the result. `extra` adds the proof a device may offer, its password or a pass.
    auto registrar = [&](const std::string &aparato, const std::string &token, json extra = json::object()) {
        json datos = {{"deviceId", aparato}, {"plataforma", "linux"}, {"nombre", aparato}};
        datos.update(extra);
        auto r = m.funcion("registrarDispositivoCuenta", datos, token);
        EXPECT_EQ(r.estado, 200) << r.cuerpo.toStdString();
        return r.objeto()["result"];
    };
    // Sends no session token: the uid, the device and its secret are all that a pass needs to
    // enter.
    auto entrarConPase = [&](const std::string &aparato, const std::string &secreto) {
        return m.funcion("entrarConPase", {{"uid", uid}, {"deviceId", aparato}, {"secreto", secreto}}).objeto()["result"];
    };
    const json entrar = {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}};

    // The app's own path: it asks right after the sign-in, with that sign-in's token.
    const std::string dePc1 = registrar("pc-1", m.sesion("/cuentas/entrar", entrar)["idToken"]).value("secreto", "");
    ASSERT_FALSE(dePc1.empty());
    const auto otra = m.sesion("/cuentas/entrar", entrar);
    std::string dePc2 = registrar("pc-2", otra["idToken"]).value("secreto", "");
    ASSERT_FALSE(dePc2.empty());

    // Later, a session token alone (refreshed, or taken) gets no pass; the password still does.
    reloj.avanzar(5 * 60 * 1000 + 1);
    // The clock now stands one millisecond past five minutes since the sign-in. Refreshing gives a
    // new token but does not count as a new sign-in, so the cases below still find it too old.
    const std::string viejo = m.sesion("/cuentas/refrescar", {{"refreshToken", otra["refreshToken"]}})["idToken"];
    // Each row offers proof that falls short: none at all, a pass that belongs to pc-1 while pc-3
    // is asking, and a wrong password. Only the last is told that the password was the problem.
    const struct { const char *caso; json extra; const char *motivo; } tarde[] = {
        {"solo la sesión", json::object(), "reciente"},
        {"el pase de otro aparato", {{"secreto", dePc1}}, "reciente"},
        {"contraseña equivocada", {{"contrasena", "otra-cosa"}}, "contrasena"},
    };
    for (const auto &c : tarde) {
        auto r = registrar("pc-3", viejo, c.extra);
        EXPECT_EQ(r["ok"], false) << c.caso << " " << r.dump();
        EXPECT_EQ(r["motivo"], c.motivo) << c.caso;
        EXPECT_FALSE(r.contains("secreto")) << c.caso;
    }
    EXPECT_EQ(entrarConPase("pc-3", "x")["motivo"], "revocado") << "no pass was stored for it";
    // The same old token is enough once the right password comes with it.
    EXPECT_EQ(registrar("pc-3", viejo, {{"contrasena", "secreto1"}})["ok"], true);
    // A device that shows its own pass, still good, renews it so (the app's path after 20 days).
    const std::string renovado = registrar("pc-2", viejo, {{"secreto", dePc2}}).value("secreto", "");
    ASSERT_FALSE(renovado.empty());
    EXPECT_NE(renovado, dePc2);
    EXPECT_EQ(entrarConPase("pc-2", dePc2)["motivo"], "revocado") << "the old secret gave way to the new";
    // The test goes on with the secret that works now. With the replaced one, the "revocado"
    // expected after the password change would hold even if the change revoked nothing.
    dePc2 = renovado;

    // Ana changes her password on pc-1, showing its pass: every other device's pass goes.
    const std::string reciente = m.sesion("/cuentas/entrar", entrar)["idToken"];
    // The request names pc-1 and shows its current secret, and that is what spares its pass while
    // pc-2's is withdrawn.
    auto cambio = m.pedir("POST", "/cuentas/contrasena",
                          QByteArray::fromStdString(json{{"nueva", "clave-nueva"}, {"deviceId", "pc-1"}, {"secreto", dePc1}}.dump()),
                          reciente);
    ASSERT_EQ(cambio.estado, 200) << cambio.cuerpo.toStdString();
    EXPECT_EQ(entrarConPase("pc-2", dePc2)["motivo"], "revocado") << "the other device's pass no longer enters";
    EXPECT_EQ(entrarConPase("pc-1", dePc1)["ok"], true) << "the device that changed it keeps its own";

    // A reset by code ends them too, but for the pass the resetting device shows.
    const std::string nuevoPc2 =
        registrar("pc-2", m.sesion("/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", "clave-nueva"}})["idToken"])
            .value("secreto", "");
    ASSERT_FALSE(nuevoPc2.empty());
    ASSERT_EQ(m.pedir("POST", "/cuentas/restablecer", R"({"correo":"ana@x.com"})").estado, 200);
    // The device name is right but the secret is not, so nothing is spared: pc-2 loses its pass,
    // and so does pc-1, which had survived the password change.
    m.sesion("/cuentas/restablecer/confirmar", {{"correo", "ana@x.com"}, {"codigo", m.codigoRestablecer()},
                                                {"nueva", "clave-otra"}, {"deviceId", "pc-2"}, {"secreto", "no-es-su-pase"}});
    EXPECT_EQ(entrarConPase("pc-1", dePc1)["motivo"], "revocado");
    EXPECT_EQ(entrarConPase("pc-2", nuevoPc2)["motivo"], "revocado") << "a pass shown must be the device's own";
    // The failed attempt above cost pc-2 its pass, so it registers again. The second reset then
    // shows this genuine secret, and the pass survives.
    const std::string ultimo =
        registrar("pc-2", m.sesion("/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", "clave-otra"}})["idToken"])
            .value("secreto", "");
    ASSERT_EQ(m.pedir("POST", "/cuentas/restablecer", R"({"correo":"ana@x.com"})").estado, 200);
    m.sesion("/cuentas/restablecer/confirmar", {{"correo", "ana@x.com"}, {"codigo", m.codigoRestablecer()},
                                                {"nueva", "clave-final"}, {"deviceId", "pc-2"}, {"secreto", ultimo}});
    EXPECT_EQ(entrarConPase("pc-2", ultimo)["ok"], true);
}

// A thief who held Ana's session token for a moment right after her sign-in registers a pass for
// his device and redeems it for one-click tokens he keeps unexchanged. Whatever ends her sessions
// (her password change, a reset by the mailed code, a code sign-in that takes the password away)
// ends those tokens too: kept, they no longer give him a session of hers (a fresh sign-in, from
// which he could register another device and change her password without the old one). The
// token her own device gets after it enters.
TEST_P(CuentasServicioEnDeposito, LosTokensDeUnToqueGuardadosCaenConLasSesiones)
{
    struct Caso {
        const char *caso;
        // Ends her sessions, showing her own device's pass when the route takes it; gives a
        // one-click token of hers minted after, and her password from then on.
        std::function<std::pair<std::string, std::string>(EnMarcha &, const std::string &paseAna)> terminar;
    };
    // The service is a parameter because each case below runs on one of its own.
    const auto entrarConPase = [](EnMarcha &m, const std::string &uid, const std::string &aparato, const std::string &secreto) {
        return m.funcion("entrarConPase", {{"uid", uid}, {"deviceId", aparato}, {"secreto", secreto}}).objeto()["result"];
    };
    // Each case ends the sessions in its own way and then gets a new token for Ana, so the loop
    // can test kept and new tokens alike.
    const Caso casos[] = {
        {"cambio de contraseña", [&](EnMarcha &m, const std::string &paseAna) {
             // Changes the password from a new sign-in while showing pc-ana's pass. The pass
             // therefore stays good and can be redeemed afterwards for the token this case
             // returns.
             auto s = m.sesion("/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
             auto r = m.pedir("POST", "/cuentas/contrasena",
                              QByteArray::fromStdString(json{{"nueva", "clave-nueva"}, {"deviceId", "pc-ana"}, {"secreto", paseAna}}.dump()),
                              s["idToken"]);
             EXPECT_EQ(r.estado, 200) << r.cuerpo.toStdString();
             return std::pair{entrarConPase(m, s["usuario"]["uid"], "pc-ana", paseAna).value("token", ""), std::string("clave-nueva")};
         }},
        {"restablecimiento", [&](EnMarcha &m, const std::string &paseAna) {
             m.sesion("/cuentas/restablecer", {{"correo", "ana@x.com"}});
             m.sesion("/cuentas/restablecer/confirmar", {{"correo", "ana@x.com"}, {"codigo", m.codigoRestablecer()},
                                                         {"nueva", "clave-nueva"}, {"deviceId", "pc-ana"}, {"secreto", paseAna}});
             // This route is handed no session, so the uid is looked up by address directly in the
             // accounts.
             const std::string uid = m.cuentas->cuentas().usuarioPorCorreo("ana@x.com")->uid;
             return std::pair{entrarConPase(m, uid, "pc-ana", paseAna).value("token", ""), std::string("clave-nueva")};
         }},
        {"entrada por código que quita la contraseña", [&](EnMarcha &m, const std::string &) {
             // The pass is not needed here: verifying the code gives a token by itself. The empty
             // password returned tells the loop that none is left to try.
             m.funcion("enviarCodigoCorreo", {{"correo", "ana@x.com"}, {"proposito", "entrar"}});
             auto r = m.funcion("verificarCodigoCorreo",
                                {{"correo", "ana@x.com"}, {"codigo", m.ultimoCodigo("ana@x.com")}, {"proposito", "entrar"}})
                          .objeto()["result"];
             EXPECT_EQ(r["contrasenaQuitada"], true) << r.dump();
             return std::pair{r.value("token", ""), std::string()};
         }},
    };
    for (const auto &c : casos) {
        EnMarcha m(GetParam());
        m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
        const json suya = m.sesion("/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
        // `robado` is Ana's real token, used by her own device and by the thief's alike; the
        // service has nothing to tell the two apart while the session lasts.
        const std::string uid = suya["usuario"]["uid"], robado = suya["idToken"];
        // Gives an empty string when no pass was granted and leaves the status unchecked, so it
        // serves for registrations that should be refused as well.
        const auto registrar = [&](const std::string &aparato, const std::string &token) {
            auto r = m.funcion("registrarDispositivoCuenta", {{"deviceId", aparato}, {"plataforma", "linux"}, {"nombre", aparato}}, token);
            return r.objeto()["result"].value("secreto", "");
        };
        const std::string paseAna = registrar("pc-ana", robado);
        // The thief, with her token of a moment ago.
        const std::string paseLadron = registrar("pc-ladron", robado);
        ASSERT_FALSE(paseAna.empty() || paseLadron.empty()) << c.caso;
        // Both tokens are minted before the sessions end and are not exchanged. Exchanging one
        // would spend it, and the later refusal would then prove nothing.
        std::vector<std::string> guardados;
        for (int i = 0; i < 2; ++i)
            guardados.push_back(entrarConPase(m, uid, "pc-ladron", paseLadron).value("token", ""));
        ASSERT_FALSE(guardados[0].empty() || guardados[1].empty()) << c.caso;

        // Everything the thief holds dates from before this call; the token it returns is minted
        // after the sessions have ended.
        const auto [suyoDespues, clave] = c.terminar(m, paseAna);
        EXPECT_EQ(entrarConPase(m, uid, "pc-ladron", paseLadron)["motivo"], "revocado") << c.caso;
        EXPECT_EQ(m.pedir("GET", "/cuentas/usuario", {}, robado).estado, 401) << c.caso << ": her old session ends";
        for (const std::string &token : guardados) {
            auto r = m.pedir("POST", "/cuentas/token", QByteArray::fromStdString(json{{"token", token}}.dump()));
            EXPECT_EQ(r.estado, 400) << c.caso << ": a kept token gives no session: " << r.cuerpo.toStdString();
            EXPECT_EQ(r.objeto()["error"]["code"], 17004) << c.caso;
            // A refusal is the expected end of this pass. The checks below run only if a kept
            // token did open a session, to report how far it would reach.
            if (r.estado != 200)
                continue;
            // What the session would let him do: a pass for another device, her password changed.
            const std::string suyoRobado = r.objeto()["idToken"];
            EXPECT_TRUE(registrar("pc-ladron-2", suyoRobado).empty()) << c.caso;
            EXPECT_NE(m.pedir("POST", "/cuentas/contrasena", R"({"nueva":"del-ladron"})", suyoRobado).estado, 200) << c.caso;
        }
        // Ending the old tokens must not go too far: one minted afterwards has to open a session
        // for the same uid.
        auto propia = m.pedir("POST", "/cuentas/token", QByteArray::fromStdString(json{{"token", suyoDespues}}.dump()));
        EXPECT_EQ(propia.estado, 200) << c.caso << ": her own token, minted after, enters: " << propia.cuerpo.toStdString();
        EXPECT_EQ(propia.objeto()["usuario"]["uid"], uid) << c.caso;
        // Empty in the case that takes the password away, where there is nothing to sign in with.
        if (!clave.empty()) {
            EXPECT_EQ(m.pedir("POST", "/cuentas/entrar",
                              QByteArray::fromStdString(json{{"correo", "ana@x.com"}, {"contrasena", clave}}.dump()))
                          .estado,
                      200)
                << c.caso << ": her password still hers";
        }
    }
}

namespace {

// A channel authenticated with `token` that follows membresias/{uid} as target 1.
void autenticarYEscuchar(pruebas::Canal &canal, const std::string &token, const std::string &uid, int id)
{
    canal.enviar({{"op", "auth"}, {"id", id}, {"token", token}});
    EXPECT_EQ(canal.respuesta(id)["uid"], uid);
    // Waiting for the "initial" event makes sure the listen is in place before the caller ends the
    // session; otherwise a later "listenError" might have nothing to end.
    canal.enviar({{"op", "listen"}, {"target", 1}, {"doc", "membresias/" + uid}});
    EXPECT_EQ(canal.evento(1, "initial")["op"], "initial");
}

// Once its identity ended, the channel refuses every request with 16.
void rechazaConCodigo16(pruebas::Canal &canal, const std::string &uid, const char *caso)
{
    // One request of each kind. The batch is empty, so it asks for no change that could be refused
    // on its own account, and the listen uses target 2 because target 1 was taken earlier. Ids
    // from 101 up stay clear of the ones the tests use.
    const json peticiones[] = {
        {{"op", "get"}, {"id", 101}, {"path", "membresias/" + uid}},
        {{"op", "query"}, {"id", 102}, {"query", db::toJson(db::Query(pruebas::P("membresias")))}},
        {{"op", "commit"}, {"id", 103}, {"batch", {{"mutations", json::array()}}}},
        {{"op", "listen"}, {"id", 104}, {"target", 2}, {"doc", "membresias/" + uid}},
    };
    for (const json &p : peticiones) {
        canal.enviar(p);
        json r = canal.respuesta(p["id"]);
        EXPECT_EQ(r["error"]["code"], 16) << caso << ": " << p["op"] << " " << r.dump();
    }
}

} // namespace

// A channel is authenticated once and then stays open, so ending the session must reach it from
// outside, by whichever route the session ends.
TEST_P(CuentasServicioEnDeposito, ElCanalDejaDeActuarComoQuienCerroSuSesion)
{
    // The first case ends the very session the channel uses, by its refresh token; the other two
    // end it from elsewhere, without touching the channel.
    const struct { const char *caso; std::function<void(EnMarcha &, const json &sesion)> terminar; } casos[] = {
        {"cierre de esa sesión", [](EnMarcha &m, const json &s) {
             m.sesion("/cuentas/salir", {{"refreshToken", s["refreshToken"]}});
         }},
        {"cambio de contraseña desde otra sesión", [](EnMarcha &m, const json &) {
             auto otra = m.sesion("/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
             auto r = m.pedir("POST", "/cuentas/contrasena", R"({"nueva":"otra-clave"})", otra["idToken"]);
             EXPECT_EQ(r.estado, 200) << r.cuerpo.toStdString();
         }},
        {"restablecimiento", [](EnMarcha &m, const json &) {
             m.sesion("/cuentas/restablecer", {{"correo", "ana@x.com"}});
             const std::string codigo = m.codigoRestablecer();
             // Returns from this lambda only; the test itself carries on and fails at the checks
             // that follow.
             ASSERT_FALSE(codigo.empty());
             m.sesion("/cuentas/restablecer/confirmar", {{"correo", "ana@x.com"}, {"codigo", codigo}, {"nueva", "otra-clave"}});
         }},
    };
    for (const auto &c : casos) {
        EnMarcha m(GetParam());
        auto s = m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
        const std::string uid = s["usuario"]["uid"];
        // The personal space brings the document membresias/{uid}, which the channel then follows.
        ASSERT_EQ(m.funcion("crearEspacioPersonal", json::object(), s["idToken"]).estado, 200) << c.caso;
        pruebas::Canal canal(m.entorno->url());
        autenticarYEscuchar(canal, s["idToken"], uid, 1);

        c.terminar(m, s);
        json fin = canal.evento(1, "listenError");
        EXPECT_EQ(fin["error"]["code"], 16) << c.caso << ": the listen ends at once: " << fin.dump();
        rechazaConCodigo16(canal, uid, c.caso);
        EXPECT_EQ(m.pedir("GET", "/cuentas/usuario", {}, s["idToken"]).estado, 401) << c.caso << ": nor does HTTP take it";

        // A fresh sign-in brings the channel back.
        const std::string clave = std::string(c.caso).rfind("cierre", 0) == 0 ? "secreto1" : "otra-clave";
        // The password depends on how the case name starts: only the one beginning with "cierre"
        // kept "secreto1", the others set "otra-clave". Renaming a case or adding one has to
        // respect that.
        auto nueva = m.sesion("/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", clave}});
        // The same connection authenticates again and its reads work, which shows that only the
        // identity had ended, not the channel.
        canal.enviar({{"op", "auth"}, {"id", 7}, {"token", nueva["idToken"]}});
        EXPECT_EQ(canal.respuesta(7)["uid"], uid) << c.caso;
        canal.enviar({{"op", "get"}, {"id", 8}, {"path", "membresias/" + uid}});
        EXPECT_EQ(canal.respuesta(8)["op"], "get") << c.caso;
    }
}

// Here nobody signs out: the token simply runs out while the channel sits idle.
TEST_P(CuentasServicioEnDeposito, ElCanalCaducaConSuToken)
{
    auto o = EnMarcha::opciones();
    // Short enough to wait for, yet it must leave time for the sign-up, the authentication and the
    // first listen event before the token expires.
    o.cuentas.vidaIdTokenMs = 5000;
    EnMarcha m(GetParam(), o);
    auto s = m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    const std::string uid = s["usuario"]["uid"];
    pruebas::Canal canal(m.entorno->url());
    autenticarYEscuchar(canal, s["idToken"], uid, 1);
    // Nothing is sent: the channel's own timer ends the identity when the token expires.
    json fin;
    // A wait that brings no event leaves `fin` null, so the loop asks again, four times at most.
    // If it is still null, the check below fails rather than the test hanging.
    for (int i = 0; i < 4 && fin.is_null(); ++i) // up to 20 s on a loaded machine
        fin = canal.evento(1, "listenError");
    EXPECT_EQ(fin["error"]["code"], 16) << fin.dump();
    rechazaConCodigo16(canal, uid, "caducado");
}

// All requests here come from the local address, so three sign-ups use up its hourly limit and a
// fourth, equally valid, is refused with 17010.
TEST_P(CuentasServicioEnDeposito, LasAltasTienenLimitePorDireccion)
{
    auto o = EnMarcha::opciones();
    o.altasPorHoraPorDireccion = 3;
    EnMarcha m(GetParam(), o);
    for (int i = 0; i < 3; ++i)
        m.sesion("/cuentas/alta", {{"correo", "p" + std::to_string(i) + "@x.com"}, {"contrasena", "secreto1"}});
    auto r = m.pedir("POST", "/cuentas/alta", R"({"correo":"p9@x.com","contrasena":"secreto1"})");
    EXPECT_EQ(r.objeto()["error"]["code"], 17010) << r.cuerpo.toStdString();
    EXPECT_EQ(m.pedir("POST", "/cuentas/entrar", R"({"correo":"p0@x.com","contrasena":"secreto1"})").estado, 200)
        << "signing in is not a sign-up";
}

// Only sign-ups that pass validation and get a hash are counted; addresses are counted by their
// group (/24); a handful of groups filling the total leaves every other group its reserve.
TEST(CuentasServicio, LasAltasSoloCuentanLasValidasYUnasPocasDireccionesNoCierranElAlta)
{
    // Small numbers that make every limit reachable: three sign-ups per group, six in total, and
    // one kept in reserve for a group that has had none.
    auto o = EnMarcha::opciones();
    o.altasPorHoraPorDireccion = 3;
    o.altasPorHora = 6;
    o.altasDeReservaPorDireccion = 1;
    EnMarcha m(o);
    int n = 0;
    // Hands the request straight to the accounts with an invented sender, since over the network
    // every request would come from the local address. Gives 0 for a success, otherwise the error
    // code, or -1 when the body is not a JSON object or has no code; parsing is told not to throw.
    const auto alta = [&](const char *desde, json cuerpo) {
        PeticionHttp p;
        p.metodo = "POST";
        p.ruta = QStringLiteral("/cuentas/alta");
        p.cuerpo = QByteArray::fromStdString(cuerpo.dump());
        p.remitente = QHostAddress(QString::fromLatin1(desde));
        const RespuestaHttp r = m.cuentas->manejarCuentas(p);
        const json j = json::parse(r.cuerpo.toStdString(), nullptr, false);
        return r.estado == 200 ? 0 : j.is_object() ? j["error"].value("code", -1) : -1;
    };
    // The counter moves on with each call, so no two valid sign-ups share an address and none can
    // fail as a duplicate.
    const auto valida = [&] { return json{{"correo", "p" + std::to_string(n++) + "@x.com"}, {"contrasena", "secreto1"}}; };
    ASSERT_EQ(alta("203.0.113.1", valida()), 0);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(alta("203.0.113.1", {{"correo", "no es correo"}, {"contrasena", "secreto1"}}), 17008) << i;
        ASSERT_EQ(alta("203.0.113.2", {{"correo", "q@x.com"}, {"contrasena", "corta"}}), 17026) << i;
        ASSERT_EQ(alta("203.0.113.3", {{"correo", "p0@x.com"}, {"contrasena", "secreto1"}}), 17007) << i;
    }
    EXPECT_EQ(alta("203.0.113.4", valida()), 0) << "the invalid ones were not counted";
    EXPECT_EQ(alta("203.0.113.5", valida()), 0);
    EXPECT_EQ(alta("203.0.113.6", valida()), 17010) << "three for the /24";
    // Two more groups fill the total of six.
    for (const char *d : {"198.51.100.1", "198.51.100.2", "198.51.100.3"})
        EXPECT_EQ(alta(d, valida()), 0) << d;
    EXPECT_EQ(alta("198.51.100.4", valida()), 17010) << "past the total, a group that signed up has no reserve";
    // This group has had nothing yet, so its reserve of one lets in a seventh sign-up above the
    // total of six. Its second attempt is refused, although it is still under three for the group.
    EXPECT_EQ(alta("192.0.2.7", valida()), 0) << "another group still gets its reserve";
    EXPECT_EQ(alta("192.0.2.8", valida()), 17010);
}

// Signs in with an identity token from an outside provider, using a key pair made for the test in
// place of the provider's own.
TEST(CuentasServicio, EntrarConProveedorPorLaRed)
{
    ClaveRsaDePrueba clave;
    auto o = EnMarcha::opciones();
    ProveedorExterno p;
    p.id = "google.com";
    p.clienteId = "cliente-g";
    p.urlClaves = "https://claves.prueba/keys";
    p.emisores = {"https://accounts.google.com"};
    p.correoProbado = true;
    o.proveedores = {p};
    // Answers with the test's public key, so nothing is fetched from urlClaves. It holds `clave`
    // by reference, which is why the key is declared before the service.
    o.lectorClaves = [&](const std::string &) -> std::optional<std::string> {
        return QJsonDocument(QJsonObject{{"keys", QJsonArray{clave.jwk()}}}).toJson().toStdString();
    };
    EnMarcha m(o);
    // Token times are in whole seconds, not the milliseconds used elsewhere in this file; this
    // token is good for ten minutes. Its issuer and audience repeat the values configured above.
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    const std::string token = clave.firmar({{"iss", "https://accounts.google.com"}, {"aud", "cliente-g"}, {"sub", "g-7"},
                                            {"iat", double(ahora)}, {"exp", double(ahora + 600)},
                                            {"email", "gina@x.com"}, {"email_verified", true}})
                                  .toStdString();
    // The order matters. The refused rows come first and must leave no account behind, so that the
    // first good token creates one ("nueva" true) and the second finds it (false). The rows cover
    // a provider that is not configured, a token whose signature ends in four altered characters,
    // and an empty token.
    const struct {
        const char *proveedor;
        std::string token;
        int estado;
        int codigo;   // 0: a session
        bool nueva;
    } casos[] = {
        {"microsoft.com", token, 400, 17006, false},
        {"google.com", token.substr(0, token.size() - 4) + "AAAA", 400, 17004, false},
        {"google.com", "", 400, 17004, false},
        {"google.com", token, 200, 0, true},
        {"google.com", token, 200, 0, false},
    };
    for (const auto &c : casos) {
        auto r = m.pedir("POST", "/cuentas/proveedor",
                         QByteArray::fromStdString(json{{"proveedor", c.proveedor}, {"idToken", c.token}, {"nonce", ""}}.dump()));
        EXPECT_EQ(r.estado, c.estado) << c.proveedor << " " << r.cuerpo.toStdString();
        if (c.codigo) {
            EXPECT_EQ(r.objeto()["error"]["code"], c.codigo) << r.cuerpo.toStdString();
        } else {
            EXPECT_EQ(r.objeto()["nueva"], c.nueva);
            EXPECT_EQ(r.objeto()["usuario"]["correo"], "gina@x.com");
            const std::string idToken = r.objeto()["idToken"];
            EXPECT_FALSE(idToken.empty());
        }
    }
}

// Password hashing has a limited number of turns; when they are all taken, requests that need one
// are turned away while the rest are served.
TEST(CuentasServicio, ElHashDeContrasenasNoOcupaALosDemas)
{
    auto o = EnMarcha::opciones();
    // One turn and no waiting place: while the turn is held, the next request that needs a hash is
    // refused at once instead of queueing.
    o.cuentas.hilosContrasena = 1;
    o.cuentas.esperaContrasena = 0;
    EnMarcha m(o);
    TurnoOcupado ocupado(m.cuentas->cuentas().turnosContrasena());
    auto alta = m.pedir("POST", "/cuentas/alta", R"({"correo":"ana@x.com","contrasena":"secreto1"})");
    EXPECT_EQ(alta.estado, 503) << "refused at once while hashing is saturated";
    EXPECT_EQ(m.funcion("correoTieneCuenta", {{"correo", "ana@x.com"}}).estado, 200) << "the rest goes on";
    ocupado.soltar();
    // The identical sign-up now succeeds, which also shows that the refused one had not created
    // the account.
    EXPECT_EQ(m.pedir("POST", "/cuentas/alta", R"({"correo":"ana@x.com","contrasena":"secreto1"})").estado, 200);
}

// When the disk is full, the accounts must answer 503 and change nothing. This runs on SQLite
// only, since the failure is injected through its file layer.
TEST(CuentasServicio, SinDiscoLasCuentasRespondenNoDisponible)
{
    // Declared before the service, so that the failing file layer is still there while the
    // accounts that use it close.
    DiscoQueFalla disco;
    auto o = EnMarcha::opciones();
    o.cuentas.vfs = DiscoQueFalla::kNombre;
    EnMarcha m(o);
    // The account and its session are created while the disk still works; the failure starts on
    // the next line.
    auto s = m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    DiscoQueFalla::falla(SQLITE_FULL);
    // The right and the wrong password must give the same 503: with no disk, a wrong password is
    // not reported as such. The change and the sign-out use a genuine session, so only the disk
    // can stop them.
    const struct { const char *ruta; json cuerpo; std::string token; } casos[] = {
        {"/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", "otra-cosa"}}, ""},
        {"/cuentas/entrar", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}}, ""},
        {"/cuentas/alta", {{"correo", "bea@x.com"}, {"contrasena", "secreto1"}}, ""},
        {"/cuentas/contrasena", {{"nueva", "clave-nueva"}}, s["idToken"]},
        {"/cuentas/salir", {{"refreshToken", s["refreshToken"]}}, ""},
    };
    for (const auto &c : casos) {
        auto r = m.pedir("POST", c.ruta, QByteArray::fromStdString(c.cuerpo.dump()), c.token);
        EXPECT_EQ(r.estado, 503) << c.ruta << " " << r.cuerpo.toStdString();
        EXPECT_NE(r.objeto()["error"].value("message", "").find("espacio"), std::string::npos) << r.cuerpo.toStdString();
    }
    auto f = m.funcion("enviarCodigoCorreo", {{"correo", "ana@x.com"}, {"proposito", "entrar"}});
    EXPECT_EQ(f.estado, 503) << f.cuerpo.toStdString();
    // The disk works again, and the old password still enters: the change refused above left
    // nothing half done.
    DiscoQueFalla::falla(SQLITE_OK);
    EXPECT_EQ(m.pedir("POST", "/cuentas/entrar", R"({"correo":"ana@x.com","contrasena":"secreto1"})").estado, 200)
        << "the password did not change";
}

// Two members of one company: the first to claim becomes administrator, and she cannot delete her
// account until someone else holds the role.
TEST_P(CuentasServicioEnDeposito, ReclamarAdministradorYEliminarCuentaPorLaRed)
{
    EnMarcha m(GetParam());
    auto a = m.sesion("/cuentas/alta", {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}});
    auto b = m.sesion("/cuentas/alta", {{"correo", "beto@x.com"}, {"contrasena", "secreto1"}});
    const std::string tokenA = a["idToken"], ana = a["usuario"]["uid"];
    const std::string tokenB = b["idToken"], beto = b["usuario"]["uid"];
    ASSERT_FALSE(tokenA.empty());
    ASSERT_FALSE(tokenB.empty());
    m.entorno.hacerMiembro("e1", ana);
    m.entorno.hacerMiembro("e1", beto);
    // Puts e1 in Ana's membership under the name "Norte", the name that the refusal to delete her
    // account quotes below. It is written as the server, outside the access rules.
    auto membresia = m.entorno->confirmarAhora(
        Identidad::delServidor(),
        pruebas::lote({pruebas::fijar("membresias/" + ana,
                                      db::Value::map({{"empresas", db::Value::array({db::Value::map(
                                                                       {{"id", db::Value("e1")}, {"nombre", db::Value("Norte")}})})}}))}));
    ASSERT_TRUE(membresia.ok());
    // Gives an empty string when the read fails, the document is missing or it has no text role,
    // so "not an administrator" can be compared like any other role.
    auto rol = [&](const std::string &uid) {
        auto d = m.entorno->leerAhora(Identidad::delServidor(), pruebas::P("empresas/e1/usuarios/" + uid));
        const db::Value *v = d.ok() && *d ? (*d)->get(std::string_view("rol")) : nullptr;
        return v && v->isString() ? v->stringValue() : std::string();
    };

    // Not a member of e2: refused; the first claim of e1 makes Ana its administrator; Beto's then fails.
    EXPECT_EQ(m.funcion("reclamarAdmin", {{"empresaId", "e2"}}, tokenA).objeto()["error"]["status"], "PERMISSION_DENIED");
    auto r = m.funcion("reclamarAdmin", {{"empresaId", "e1"}}, tokenA);
    ASSERT_EQ(r.estado, 200) << r.cuerpo.toStdString();
    EXPECT_EQ(rol(ana), "admin");
    auto otra = m.funcion("reclamarAdmin", {{"empresaId", "e1"}}, tokenB);
    EXPECT_EQ(otra.objeto()["error"]["status"], "FAILED_PRECONDITION");
    EXPECT_EQ(otra.objeto()["error"]["message"], "Esta empresa ya tiene un administrador.");
    EXPECT_EQ(rol(beto), "");

    // The only administrator, with Beto still there, names him before her account goes.
    auto unica = m.funcion("eliminarCuenta", json::object(), tokenA);
    EXPECT_EQ(unica.objeto()["error"]["status"], "FAILED_PRECONDITION");
    EXPECT_EQ(unica.objeto()["error"]["message"],
              "Eres la única persona administradora de Norte. Nombra a otra antes de eliminar tu cuenta.");
    EXPECT_EQ(rol(ana), "admin");
    // Written as Ana, not as the server, so it also shows that the rules let an administrator
    // appoint another. The merge touches only the role and keeps the rest of Beto's document.
    ASSERT_TRUE(m.entorno
                    ->confirmarAhora(Identidad::usuario(ana),
                                     pruebas::lote({db::Mutation::merge(pruebas::P("empresas/e1/usuarios/" + beto),
                                                                        db::Value::map({{"rol", db::Value("admin")}}))}))
                    .ok());
    // The same call that was refused before; a second administrator is all that has changed.
    auto borrar = m.funcion("eliminarCuenta", json::object(), tokenA);
    ASSERT_EQ(borrar.estado, 200) << borrar.cuerpo.toStdString();
    EXPECT_FALSE(*m.entorno->leerAhora(Identidad::delServidor(), pruebas::P("empresas/e1/usuarios/" + ana)));
    EXPECT_FALSE(*m.entorno->leerAhora(Identidad::delServidor(), pruebas::P("membresias/" + ana)));
    // Only Ana's documents go: Beto's stays, so the company keeps an administrator.
    EXPECT_TRUE(*m.entorno->leerAhora(Identidad::delServidor(), pruebas::P("empresas/e1/usuarios/" + beto)));
    // Signed out everywhere and unable to sign in again.
    EXPECT_EQ(m.funcion("miIdentidad", json::object(), tokenA).estado, 401);
    EXPECT_NE(m.pedir("POST", "/cuentas/entrar", R"({"correo":"ana@x.com","contrasena":"secreto1"})").estado, 200);
}
