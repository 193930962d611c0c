// Accounts on the PostgreSQL database several instances share: what one instance stores or
// counts, every other knows. Each "instance" is a Cuentas of its own (its own folder, its own
// connection) on one test database; they skip without a cluster (BasePostgres.h).
#include "Ayudas.h"
#include "CuentasPrueba.h"

#include "service/CuentasServicio.h"
#include "support/CapturaRegistro.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

using namespace service;
using namespace pruebas;

namespace {

// This has to be a macro used directly in the test body: GTEST_SKIP returns from the function it
// stands in, so inside a helper it would not end the test. It must also come before DosInstancias,
// whose constructor throws when no database can be made.
#define NECESITA_POSTGRES()                                                                                         \
    do {                                                                                                           \
        std::string motivo_;                                                                                       \
        if (!BasePostgres::disponible(motivo_))                                                                    \
            GTEST_SKIP() << motivo_;                                                                               \
    } while (false)

// Two instances' accounts on one fresh database, with one fake clock.
struct DosInstancias {
    // Members are destroyed in reverse order, so the declaration order matters: both instances
    // close first, then their folders, then the clock, and the database they were connected to
    // goes last.
    std::unique_ptr<BasePostgres> base;
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC)};
    QTemporaryDir carpetaA, carpetaB;
    std::unique_ptr<Cuentas> a, b;

    // The options are taken by value because the key file of the fresh database is written into
    // them; a test that needs their values later keeps its own copy.
    explicit DosInstancias(Cuentas::Opciones o = opcionesPrueba())
    {
        std::string motivo;
        base = BasePostgres::crear(motivo);
        if (!base)
            throw std::runtime_error(motivo);
        // Both instances get the same key file. Without it each would sign with keys of its own
        // and refuse the other's tokens.
        o.archivoClaves = base->archivoClaves();
        a = abrir(carpetaA, o);
        b = abrir(carpetaB, o);
    }
    // Only the connection is filled in here. The key file stays as the caller gave it, which lets
    // tests open a third instance with the same file, another one or none. Failure is thrown with
    // the text from Cuentas::abrir, so callers never get a null pointer.
    std::unique_ptr<Cuentas> abrir(const QTemporaryDir &carpeta, Cuentas::Opciones o)
    {
        o.postgres = base->conexion();
        std::string error;
        auto c = Cuentas::abrir(carpeta.path().toStdString(), reloj, o, &error);
        if (!c)
            throw std::runtime_error(error);
        return c;
    }
};

} // namespace

TEST(CuentasPostgres, UnaCuentaHechaEnUnaInstanciaEntraYSigueEnLaOtra)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    auto alta = p.a->crearConCorreo("Ana@X.com", "secreto1");
    ASSERT_TRUE(alta.ok()) << alta.texto();
    // The address differs from the first one only in case and the password is another, so the
    // refusal shows that addresses are compared without regard to case, across instances.
    EXPECT_EQ(p.b->crearConCorreo("ana@x.com", "otraclave").error, ErrorCuenta::correoEnUso);
    ASSERT_TRUE(p.b->usuarioPorCorreo("ANA@x.com"));

    // Tokens minted by one instance are good on the other: both sign with the keys of one key file.
    auto id = p.b->verificarIdToken(alta.valor.idToken);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->uid, alta.valor.usuario.uid);
    auto entrada = p.b->entrarConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(entrada.ok()) << entrada.texto();
    EXPECT_TRUE(p.a->verificarIdToken(entrada.valor.idToken));
    // The refreshed id token belongs to the same session as alta, while entrada opened a second
    // one. The sign-out checks below depend on that difference.
    auto renovada = p.b->refrescar(alta.valor.refreshToken);
    ASSERT_TRUE(renovada.ok()) << renovada.texto();
    auto personal = p.a->entrarConTokenPersonalizado(p.b->crearTokenPersonalizado(alta.valor.usuario.uid));
    EXPECT_TRUE(personal.ok()) << personal.texto();

    // Signed out on one, ended on both.
    ASSERT_TRUE(p.b->cerrarSesion(alta.valor.refreshToken).ok());
    EXPECT_EQ(p.a->refrescar(alta.valor.refreshToken).error, ErrorCuenta::sesionCaducada);
    // This token was minted by a refresh, not by the sign-up, yet it ends with the session it came
    // from, well before its own expiry.
    EXPECT_FALSE(p.a->verificarIdToken(renovada.valor.idToken));
    EXPECT_TRUE(p.a->verificarIdToken(entrada.valor.idToken)) << "the other session goes on";
    ASSERT_TRUE(p.a->deshabilitar(alta.valor.usuario.uid, true).ok());
    // Signature and expiry are still good and the session was never signed out; the disabled
    // account alone makes b refuse the token.
    EXPECT_FALSE(p.b->verificarIdToken(entrada.valor.idToken));
    EXPECT_EQ(p.b->entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::deshabilitada);

    // Device passes: registered through one, exchanged through the other.
    ASSERT_TRUE(p.a->deshabilitar(alta.valor.usuario.uid, false).ok());
    auto pase = p.a->registrarPase(alta.valor.usuario.uid, "disp-1", "linux", "portátil");
    ASSERT_TRUE(pase.ok());
    // ok() only says that the exchange was carried out; whether the pass was accepted is in
    // motivo, empty for yes. A pass that does not match is therefore an ok result with the motive
    // "revocado".
    auto canje = p.b->canjearPase("llamante", alta.valor.usuario.uid, "disp-1", pase.valor);
    ASSERT_TRUE(canje.ok());
    EXPECT_EQ(canje.valor.motivo, "");
    EXPECT_EQ(p.b->canjearPase("llamante", alta.valor.usuario.uid, "disp-1", "otro").valor.motivo, "revocado");
}

TEST(CuentasPostgres, LosSecretosSoloSeGuardanComoResumen)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    auto alta = p.a->crearConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(alta.ok()) << alta.texto();
    auto codigo = p.a->emitirCodigo("ana@x.com", "entrar");
    ASSERT_TRUE(codigo.ok());
    const auto &base = *p.base;
    EXPECT_EQ(base.valor("SELECT count(*) FROM sesiones WHERE hash = '" + alta.valor.refreshToken + "'"), "0");
    // This count gives the zero above its meaning: the session row does exist, it just does not
    // hold the token the client was given.
    EXPECT_EQ(base.valor("SELECT count(*) FROM sesiones"), "1");
    // The password is stored in the argon2id text form, whose prefix names the algorithm. The
    // count of one also proves that the next query has a hash to search.
    EXPECT_EQ(base.valor("SELECT count(*) FROM usuarios WHERE hash_contrasena LIKE '$argon2id$%'"), "1");
    EXPECT_EQ(base.valor("SELECT count(*) FROM usuarios WHERE hash_contrasena LIKE '%secreto1%'"), "0");
    EXPECT_EQ(base.valor("SELECT count(*) FROM codigos WHERE hash LIKE '%" + codigo.valor.codigo + "%'"), "0");
}

TEST(CuentasPostgres, UnCodigoEnviadoPorUnaSeCompruebaEnLaOtraYSusIntentosSeSuman)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    auto e = p.a->emitirCodigo("ana@x.com", "entrar").valor;
    ASSERT_EQ(e.codigo.size(), 6u);
    // An empty valor means that the code was accepted; any other text is the reason for refusing
    // it. Accepting a code also spends it, so the same correct code fails on the next line.
    EXPECT_EQ(p.b->comprobarCodigo("Ana@x.com", "entrar", e.codigo).valor, "");
    EXPECT_EQ(p.a->comprobarCodigo("ana@x.com", "entrar", e.codigo).valor, "sin_codigo") << "spent on both";

    // Five tries per code, split over both instances.
    auto agotar = p.b->emitirCodigo("ana@x.com", "entrar").valor;
    // The wrong guess must never be the real code by chance: if the code issued happens to be
    // 000000, the test guesses 111111 instead.
    const std::string malo = agotar.codigo == "000000" ? "111111" : "000000";
    // Even tries go to b and odd ones to a, two each. The fifth wrong try, below, is answered
    // "agotado", and from then on the right code is refused too, so the count must be common to
    // both instances.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((i % 2 ? p.a : p.b)->comprobarCodigo("ana@x.com", "entrar", malo).valor, "codigo") << i;
    EXPECT_EQ(p.a->comprobarCodigo("ana@x.com", "entrar", malo).valor, "agotado");
    EXPECT_EQ(p.b->comprobarCodigo("ana@x.com", "entrar", agotar.codigo).valor, "agotado");

    // Five mails an hour per address, whichever instance sends them (two were sent above).
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE((i % 2 ? p.a : p.b)->emitirCodigo("ana@x.com", "alta").valor.motivo.empty()) << i;
    // The limit counts mails per address and not per purpose: two codes for "entrar" and three for
    // "alta" make five, so the sixth is refused, on either instance.
    EXPECT_EQ(p.a->emitirCodigo("ana@x.com", "alta").valor.motivo, "limite");
    EXPECT_EQ(p.b->emitirCodigo("ana@x.com", "alta").valor.motivo, "limite");

    // A password reset code asked through one instance is spent through the other.
    ASSERT_TRUE(p.a->crearConCorreo("bea@x.com", "secreto1").ok());
    auto reset = p.a->crearCodigoRestablecimiento("bea@x.com");
    // Two things are checked because the call can succeed and still carry no code; the lines below
    // dereference valor.
    ASSERT_TRUE(reset.ok() && reset.valor);
    EXPECT_TRUE(p.b->restablecerContrasena("bea@x.com", *reset.valor, "nueva-clave").ok());
    EXPECT_TRUE(p.a->entrarConCorreo("bea@x.com", "nueva-clave").ok());
    // A reset code works once. The second use fails on the instance that issued it, although the
    // code was spent through the other one.
    EXPECT_EQ(p.a->restablecerContrasena("bea@x.com", *reset.valor, "otra-mas").error, ErrorCuenta::credencialInvalida);

    // A proof of an address noted on one instance is spent on the other.
    auto u = p.a->usuarioPorCorreo("ana@x.com");
    ASSERT_TRUE(p.a->crearConCorreo("carla@x.com", "secreto1").ok());
    auto prueba = p.a->anotarConfirmacion("carla@x.com");
    ASSERT_TRUE(prueba.ok());
    auto carla = p.b->usuarioPorCorreo("carla@x.com");
    ASSERT_TRUE(carla);
    // The proof is presented together with the uid, which b looks up by address. Its effect is
    // then read back through a, so both the proof and the verified mark have to travel through the
    // database.
    EXPECT_TRUE(p.b->verificarConConfirmacion(carla->uid, prueba.valor).valor);
    EXPECT_TRUE(p.a->usuario(carla->uid)->correoVerificado);
}

TEST(CuentasPostgres, LosFallosDeContrasenaSeCuentanEntreLasDosInstancias)
{
    NECESITA_POSTGRES();
    // The options stay in a local variable because the length of the failure window is needed
    // again further down.
    auto o = opcionesPrueba();
    o.fallosPermitidos = 5;
    DosInstancias p(o);
    ASSERT_TRUE(p.a->crearConCorreo("ana@x.com", "secreto1").ok());
    // b takes tries 0, 2 and 4, and a takes 1 and 3. Neither sees five failures by itself, so the
    // block that follows can only come from the sum.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((i % 2 ? p.a : p.b)->entrarConCorreo("ana@x.com", "mala").error, ErrorCuenta::contrasenaIncorrecta)
            << i;
    // The password is correct here: once the allowance is used up, the refusal does not depend on
    // what was typed.
    EXPECT_EQ(p.a->entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::demasiadosIntentos);
    EXPECT_EQ(p.b->entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::demasiadosIntentos);
    // One millisecond past the window, the earlier failures no longer count and the right password
    // works again.
    p.reloj.avanzar(o.ventanaFallosMs + 1);
    EXPECT_TRUE(p.b->entrarConCorreo("ana@x.com", "secreto1").ok());

    // Tries racing on both instances at once: exactly the allowance is checked, the rest wait.
    ASSERT_TRUE(p.a->crearConCorreo("bea@x.com", "secreto1").ok());
    std::atomic<int> comprobadas{0}, bloqueadas{0};
    std::vector<std::thread> hilos;
    for (int h = 0; h < 4; ++h)
        hilos.emplace_back([&, h] {
            // Threads 1 and 3 use a, threads 0 and 2 use b, so tries compete both inside one
            // instance and between the two.
            Cuentas &c = h % 2 ? *p.a : *p.b;
            for (int i = 0; i < 6; ++i) {
                const auto e = c.entrarConCorreo("bea@x.com", "mala").error;
                (e == ErrorCuenta::contrasenaIncorrecta ? comprobadas : bloqueadas) += 1;
                // The line above counts anything but a wrong password as blocked. This check keeps
                // another error, such as a failed transaction, from hiding in that total.
                EXPECT_TRUE(e == ErrorCuenta::contrasenaIncorrecta || e == ErrorCuenta::demasiadosIntentos)
                    << static_cast<int>(e);
            }
        });
    for (auto &h : hilos)
        h.join();
    // Four threads with six tries each make 24: five are checked against the password and the
    // other 19 are turned away. The fake clock stands still, so no failure can age out during the
    // race. A sixth checked try would mean that two transactions had read the same count.
    EXPECT_EQ(comprobadas.load(), 5);
    EXPECT_EQ(bloqueadas.load(), 19);
}

TEST(CuentasPostgres, LasAltasSeCuentanEntreInstancias)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    // Two per address and three in all within an hour, whichever instance counts them.
    EXPECT_TRUE(p.a->admitirAlta("10.0.0.1", 2, 3).valor);
    EXPECT_TRUE(p.b->admitirAlta("10.0.0.1", 2, 3).valor);
    EXPECT_FALSE(p.a->admitirAlta("10.0.0.1", 2, 3).valor);
    // A refused sign-up is not counted: two were admitted before the refusal above, so this one is
    // the third and still fits the total of three.
    EXPECT_TRUE(p.a->admitirAlta("10.0.0.2", 2, 3).valor);
    EXPECT_FALSE(p.b->admitirAlta("10.0.0.3", 2, 3, 0).valor) << "three in all";
    EXPECT_TRUE(p.b->admitirAlta("10.0.0.3", 2, 3, 1).valor) << "past the total, a new group's reserve";
    EXPECT_FALSE(p.a->admitirAlta("10.0.0.3", 2, 3, 1).valor) << "spent on either instance";
    EXPECT_FALSE(p.a->admitirAlta("10.0.0.2", 2, 3, 1).valor);
    // Exactly one hour is enough: sign-ups made 3,600,000 ms ago have already left the window.
    p.reloj.avanzar(3600 * 1000);
    EXPECT_TRUE(p.b->admitirAlta("10.0.0.1", 2, 3).valor);
}

TEST(CuentasPostgres, ConOtroArchivoDeClavesNoSeAceptanLasSesionesDeLasDemas)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    QTemporaryDir otra;
    const auto archivoC = std::filesystem::path(otra.path().toStdString()) / "claves-c";
    // The path lies in a fresh temporary folder, so c signs with keys that neither a nor b has.
    ASSERT_TRUE(Tokens::deArchivo(archivoC, true, nullptr, nullptr));
    auto o = opcionesPrueba();
    o.archivoClaves = archivoC.string();
    auto c = p.abrir(otra, o);

    auto alta = p.a->crearConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(alta.ok()) << alta.texto();
    EXPECT_TRUE(p.b->verificarIdToken(alta.valor.idToken)) << "same file: accepted";
    EXPECT_FALSE(c->verificarIdToken(alta.valor.idToken)) << "another file: refused";
    // Sessions are looked up by a hash of the refresh token that depends on the key file. c
    // computes a different hash for the same token and finds no row, although the session is in
    // the database it shares.
    EXPECT_FALSE(c->refrescar(alta.valor.refreshToken).ok()) << "its hash is not found";
    EXPECT_FALSE(c->entrarConTokenPersonalizado(p.a->crearTokenPersonalizado(alta.valor.usuario.uid)).ok());
    // The accounts themselves are shared all the same; only what the keys sign is not.
    auto entrada = c->entrarConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(entrada.ok()) << entrada.texto();
    // The refusal works in both directions. Signing in by password succeeded because the password
    // hash can be checked without the key file, but the token that c then issues is good only for
    // c.
    EXPECT_FALSE(p.a->verificarIdToken(entrada.valor.idToken));
    EXPECT_TRUE(c->verificarIdToken(entrada.valor.idToken));
}

TEST(CuentasPostgres, LaBaseNoGuardaNingunaClave)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    auto alta = p.a->crearConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(alta.ok()) << alta.texto();
    // A device pass and a mailed code are added to the account and its session, so that the tables
    // holding secrets have rows when they are searched below.
    ASSERT_TRUE(p.b->registrarPase(alta.valor.usuario.uid, "disp-1", "linux", "").ok());
    ASSERT_TRUE(p.b->emitirCodigo("ana@x.com", "entrar").ok());

    std::string linea;
    {
        QFile f(QString::fromStdString(p.base->archivoClaves()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        linea = f.readLine().trimmed().toStdString();
    }
    const size_t dos = linea.find(':');
    ASSERT_NE(dos, std::string::npos);
    // The first line of the key file has two parts around a colon: the signing key before it and
    // the key for the hashes after it.
    const std::string firma = linea.substr(0, dos), resumen = linea.substr(dos + 1);
    // Every row of every table, as text: neither key in any form the file has.
    const std::string tablas =
        p.base->valor("SELECT string_agg(tablename, ',') FROM pg_tables WHERE schemaname = 'public'");
    // If the list of tables came back empty or wrong, the loop below would search nothing and
    // pass, so a table known to exist must be in it.
    ASSERT_NE(tablas.find("usuarios"), std::string::npos) << tablas;
    EXPECT_EQ(p.base->valor("SELECT count(*) FROM pg_tables WHERE tablename = 'claves'"), "0");
    for (const auto &t : QString::fromStdString(tablas).split(u',')) {
        // Casting the row alias to text turns all its columns into one string, so a column added
        // later is searched without changing the test. Lower case keeps hex digits written in
        // capitals from slipping past the comparison.
        const std::string filas = p.base->valor("SELECT string_agg(lower(x::text), ' ') FROM " + t.toStdString() + " x");
        EXPECT_EQ(filas.find(firma.substr(0, 24)), std::string::npos) << t.toStdString();
        // Characters 64 to 87 of the signing part are searched as well, because the first 24 would
        // not reveal a row that holds only the second half.
        EXPECT_EQ(filas.find(firma.substr(64, 24)), std::string::npos) << t.toStdString() << " (public half)";
        EXPECT_EQ(filas.find(resumen.substr(0, 24)), std::string::npos) << t.toStdString();
    }
}

TEST(CuentasPostgres, LasClavesGuardadasEnLaBaseSeBorranAlActualizarla)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    // A database of the first schema, which kept the keys in a table.
    ASSERT_EQ(p.base->orden("CREATE TABLE claves (nombre TEXT PRIMARY KEY, valor TEXT NOT NULL);"
                            "INSERT INTO claves VALUES ('tokens', '" + Tokens::secretosNuevos() + "');"
                            "UPDATE cuentas_esquema SET numero = 1"), "");
    // Only a is closed. b stays connected while c upgrades the schema underneath it, and it must
    // still work at the end.
    p.a.reset();
    QTemporaryDir otra;
    auto o = opcionesPrueba();
    o.archivoClaves = p.base->archivoClaves();
    // Opening is what upgrades: it finds schema number 1, drops the table of keys and records
    // number 2.
    auto c = p.abrir(otra, o);
    EXPECT_EQ(p.base->valor("SELECT count(*) FROM pg_tables WHERE tablename = 'claves'"), "0");
    EXPECT_EQ(p.base->valor("SELECT numero FROM cuentas_esquema"), "2");
    auto alta = c->crearConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(alta.ok()) << alta.texto();
    // The row put into the old table held newly made keys, different from those in the file. That
    // b accepts this token shows that c signs with the file and did not take over the keys from
    // the table.
    EXPECT_TRUE(p.b->verificarIdToken(alta.valor.idToken));
}

TEST(CuentasPostgres, SinArchivoDeClavesSeCreaUnoPrivadoEnLaCarpetaYSeAvisa)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    QTemporaryDir carpeta;
    const auto ruta = std::filesystem::path(carpeta.path().toStdString()) / "claves-cuentas";
    std::string token;
    {
        // The capture has to start before the instance opens, since that is when the warning is
        // given. The end of this block also closes the instance, so the second opening further
        // down is a real restart on the same folder.
        CapturaRegistro registro;
        auto c = p.abrir(carpeta, opcionesPrueba());
        token = c->crearTokenPersonalizado("uid-1");
        const QString dicho = registro.lineas().join(u'\n');
        EXPECT_TRUE(dicho.contains(u"necesitan una copia") && dicho.contains(u"--claves")) << dicho.toStdString();
        QFile f(QString::fromStdString(ruta.string()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(dicho.contains(QString::fromLatin1(f.readLine().left(24)))) << "no key in the log";
    }
    struct stat st{};
    ASSERT_EQ(::stat(ruta.c_str(), &st), 0);
    // The mask leaves only the permission bits. 0600 lets the owner read and write and gives
    // nothing to group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(p.a->tokens().verificar(token)) << "the instances given the shared file sign otherwise";
    // Started again on the same folder: the same keys, and nothing said.
    CapturaRegistro registro;
    auto c = p.abrir(carpeta, opcionesPrueba());
    // The token was minted by the instance that has since been closed, so accepting it proves that
    // the keys were read back from the folder and not made anew.
    EXPECT_TRUE(c->tokens().verificar(token));
    EXPECT_FALSE(registro.lineas().join(u'\n').contains(u"necesitan una copia"));
}

TEST(CuentasPostgres, UnEsquemaMasNuevoOUnaClaveEnLaDireccionSeRechazan)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    RelojFalso reloj;
    QTemporaryDir carpeta;
    std::string error;

    auto o = opcionesPrueba();
    // The text goes where the user name stands in the address, so it reads as a user followed by a
    // password.
    o.postgres = p.base->conexionComo("alguien:clave-secreta-9");
    EXPECT_FALSE(Cuentas::abrir(carpeta.path().toStdString(), reloj, o, &error));
    EXPECT_NE(error.find("lleva una clave"), std::string::npos) << error;
    // The message has to explain the refusal without repeating the password, because such errors
    // usually end up in logs.
    EXPECT_EQ(error.find("clave-secreta-9"), std::string::npos) << error;

    // 99 is above the number this code writes, as a database upgraded by a later release would be.
    // Opening must refuse it and not write its own number over it.
    ASSERT_EQ(p.base->orden("UPDATE cuentas_esquema SET numero = 99"), "");
    o.postgres = p.base->conexion();
    EXPECT_FALSE(Cuentas::abrir(carpeta.path().toStdString(), reloj, o, &error));
    EXPECT_NE(error.find("más nueva"), std::string::npos) << error;
    EXPECT_EQ(p.base->valor("SELECT numero FROM cuentas_esquema"), "99") << "left untouched";
}

TEST(CuentasPostgres, DosServiciosEnUnaBaseCompartenLasCuentasPorSusRutas)
{
    NECESITA_POSTGRES();
    std::string motivo;
    auto base = BasePostgres::crear(motivo);
    ASSERT_TRUE(base) << motivo;
    Entorno a(*base, {}), b(*base, {});
    OpcionesCuentas o;
    o.cuentas = opcionesPrueba();
    // With a limit of one, a single sign-up on the first service is enough to make the second
    // service refuse the next.
    o.altasPorHoraPorDireccion = 1;
    auto ca = CuentasServicio::instalar(*a, Reloj::sistema(), o);
    auto cb = CuentasServicio::instalar(*b, Reloj::sistema(), o);
    ASSERT_TRUE(ca && cb);
    // Requests are handed straight to the handler, without a network connection. The sender is
    // therefore set by hand, and it must be the same for both services, since sign-ups are counted
    // by sender address.
    auto pedir = [](CuentasServicio &c, const char *ruta, const nlohmann::json &cuerpo) {
        PeticionHttp p;
        p.metodo = "POST";
        p.ruta = QString::fromUtf8(ruta);
        p.cuerpo = QByteArray::fromStdString(cuerpo.dump());
        p.remitente = QHostAddress(QStringLiteral("127.0.0.1"));
        return c.manejarCuentas(p);
    };
    const nlohmann::json ana = {{"correo", "ana@x.com"}, {"contrasena", "secreto1"}};
    EXPECT_EQ(pedir(*ca, "/cuentas/alta", ana).estado, 200);
    EXPECT_EQ(pedir(*cb, "/cuentas/alta", {{"correo", "bea@x.com"}, {"contrasena", "secreto1"}}).estado, 400)
        << "one sign-up per address and hour, counted on both";
    auto entrada = pedir(*cb, "/cuentas/entrar", ana);
    EXPECT_EQ(entrada.estado, 200) << entrada.cuerpo.toStdString();
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing; the check for an object then stops the test cleanly.
    const auto sesion = nlohmann::json::parse(entrada.cuerpo.toStdString(), nullptr, false);
    ASSERT_TRUE(sesion.is_object());
    // The two defaults differ on purpose: if both fields were missing, an empty uid would still
    // not equal "-".
    EXPECT_EQ(a->verificar(QByteArray::fromStdString(sesion.value("idToken", ""))).uid,
              sesion["usuario"].value("uid", "-"));
}

TEST(CuentasPostgres, UnaSesionTerminadaEnUnaInstanciaDejaDeValerEnLaOtraEnDosSegundos)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    auto ana = p.a->crearConCorreo("ana@x.com", "secreto1");
    auto bea = p.a->crearConCorreo("bea@x.com", "secreto1");
    ASSERT_TRUE(ana.ok() && bea.ok());
    const auto idAna = p.b->verificarIdToken(ana.valor.idToken);
    const auto idBea = p.b->verificarIdToken(bea.valor.idToken);
    ASSERT_TRUE(idAna && idBea);
    // restante is asked with the identity b verified earlier, not with the token, as an open
    // channel would do. It gives the time left, or 0 once the session has ended.
    auto restanteEnB = [&](const IdentidadVerificada &id) { return p.b->restante(id.uid, id.sesion, id.expiraMs); };
    // These first looks matter: b now remembers both sessions as alive, so the zeros further down
    // show that it asked the database again.
    EXPECT_GT(restanteEnB(*idAna), 0);
    EXPECT_GT(restanteEnB(*idBea), 0);

    // Ended through A: B's open channels learn it at their next look past 2 s.
    ASSERT_TRUE(p.a->cerrarSesion(ana.valor.refreshToken).ok());
    ASSERT_TRUE(p.a->revocarSesiones(bea.valor.usuario.uid).ok());
    p.reloj.avanzar(2001);
    EXPECT_EQ(restanteEnB(*idAna), 0);
    EXPECT_EQ(restanteEnB(*idBea), 0);
    EXPECT_EQ(restanteEnB(*idAna), 0) << "remembered";

    // A session that goes on keeps its time.
    auto otra = p.a->entrarConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(otra.ok());
    const auto idOtra = p.b->verificarIdToken(otra.valor.idToken);
    ASSERT_TRUE(idOtra);
    // This makes b's remembered answer stale again. The new look must find the session alive and
    // not mistake a repeated question for an ended session.
    p.reloj.avanzar(2001);
    EXPECT_GT(restanteEnB(*idOtra), 0);
}

TEST(CuentasPostgres, UnaSesionTerminadaEnUnaInstanciaDespiertaALaOtraEnSeguida)
{
    NECESITA_POSTGRES();
    DosInstancias p;
    auto ana = p.a->crearConCorreo("ana@x.com", "secreto1");
    auto bea = p.a->crearConCorreo("bea@x.com", "secreto1");
    ASSERT_TRUE(ana.ok() && bea.ok());
    const auto idAna = p.b->verificarIdToken(ana.valor.idToken);
    const auto idBea = p.b->verificarIdToken(bea.valor.idToken);
    ASSERT_TRUE(idAna && idBea);
    auto restanteEnB = [&](const IdentidadVerificada &id) { return p.b->restante(id.uid, id.sesion, id.expiraMs); };
    EXPECT_GT(restanteEnB(*idAna), 0); // found alive: not asked again for 2 s of the (fake) clock
    EXPECT_GT(restanteEnB(*idBea), 0);
    std::atomic<int> avisos{0};
    // The callback holds a reference to avisos and may run while this thread polls it, hence the
    // atomic counter. aviso is declared after the counter, so it is destroyed before it.
    auto aviso = p.b->alTerminarSesiones([&] { ++avisos; });

    // Ended through A, signed out or revoked: B's channels are told without waiting for the
    // clock, and their look then finds the session ended.
    const struct { const char *caso; std::function<bool()> terminar; const IdentidadVerificada &id; } casos[] = {
        {"cerrar sesión", [&] { return p.a->cerrarSesion(ana.valor.refreshToken).ok(); }, *idAna},
        {"revocar sesiones", [&] { return p.a->revocarSesiones(bea.valor.usuario.uid).ok(); }, *idBea},
    };
    for (const auto &c : casos) {
        // The count is taken before the session is ended, so a notice that arrives before the loop
        // starts is not missed.
        const int antes = avisos.load();
        ASSERT_TRUE(c.terminar()) << c.caso;
        for (int i = 0; i < 200 && avisos.load() == antes; ++i) // up to 20 s on a loaded machine
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_GT(avisos.load(), antes) << c.caso;
        // The waiting above is in real time while the fake clock has not moved, so the remembered
        // "alive" has not expired by age. A zero here means that the notice itself made b look
        // again.
        EXPECT_EQ(restanteEnB(c.id), 0) << c.caso;
    }
    // A session that goes on keeps its time after the wake-ups.
    auto otra = p.a->entrarConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(otra.ok());
    const auto idOtra = p.b->verificarIdToken(otra.valor.idToken);
    ASSERT_TRUE(idOtra);
    EXPECT_GT(restanteEnB(*idOtra), 0);
}

TEST(CuentasPostgres, DosServiciosConCarpetaCompartidaSirvenLosMismosArchivos)
{
    NECESITA_POSTGRES();
    std::string motivo;
    auto base = BasePostgres::crear(motivo);
    ASSERT_TRUE(base) << motivo;
    // Each service has its own data folder; only compartida, the database and the key file are
    // common to both.
    QTemporaryDir compartida, datosA, datosB;
    auto arrancar = [&](const QTemporaryDir &datos) {
        OpcionesServicio o;
        o.carpetaDatos = datos.path();
        o.escucharRed = false;
        o.almacen = QString::fromStdString(base->conexion());
        o.archivoClaves = QString::fromStdString(base->archivoClaves());
        o.carpetaArchivos = compartida.path();
        auto s = std::make_unique<Servicio>(o);
        QString error;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and the lambda
        // has to return the service.
        EXPECT_TRUE(s->iniciar(&error)) << error.toStdString();
        return s;
    };
    auto a = arrancar(datosA), b = arrancar(datosB);
    OpcionesCuentas o;
    o.cuentas = opcionesPrueba();
    o.almacen.copiasDerivadas = false;
    // Nothing listens at this address for the test. The prefix only shapes the link, which is
    // taken apart below and handed to the store as a request.
    o.prefijoDescarga = "http://127.0.0.1:4000/almacen/o/";
    auto ca = CuentasServicio::instalar(*a, Reloj::sistema(), o);
    auto cb = CuentasServicio::instalar(*b, Reloj::sistema(), o);
    ASSERT_TRUE(ca && cb);

    auto subida = ca->almacen().subir("usuarios/u1/nota.txt", "hola desde A", {}, "u1");
    ASSERT_EQ(subida.error, "");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(compartida.path().toStdString()) / "objetos" / "usuarios"
                                        / "u1" / "nota.txt"));
    // cb never received the upload, so a link from it shows that it finds the file through what
    // the services share.
    const auto url = cb->almacen().urlDescarga("usuarios/u1/nota.txt");
    ASSERT_TRUE(url);
    PeticionHttp p;
    p.metodo = "GET";
    const QUrl u(QString::fromStdString(*url));
    p.ruta = u.path(QUrl::FullyDecoded);
    p.consulta = QUrlQuery(u);
    // The range starts at byte 5 and has no end. In "hola desde A" bytes 0 to 4 are "hola" and the
    // space, so "desde A" comes back, with status 206 for partial content.
    p.cabeceras = {qMakePair(QByteArray("Range"), QByteArray("bytes=5-"))};
    auto r = cb->almacen().manejar(p);
    EXPECT_EQ(r.estado, 206);
    EXPECT_EQ(r.cuerpo.toStdString(), "desde A");
}

// Members claiming the administrator role of one company at once through two instances: one
// of them becomes it, the others hear "Esta empresa ya tiene un administrador.".
TEST(CuentasPostgres, ReclamarAdministradorALaVezEnDosServiciosDejaUnoSolo)
{
    NECESITA_POSTGRES();
    std::string motivo;
    auto base = BasePostgres::crear(motivo);
    ASSERT_TRUE(base) << motivo;
    QTemporaryDir datosA, datosB;
    auto arrancar = [&](const QTemporaryDir &datos) {
        OpcionesServicio o;
        o.carpetaDatos = datos.path();
        o.escucharRed = false;
        o.almacen = QString::fromStdString(base->conexion());
        o.archivoClaves = QString::fromStdString(base->archivoClaves());
        auto s = std::make_unique<Servicio>(o);
        QString error;
        EXPECT_TRUE(s->iniciar(&error)) << error.toStdString();
        return s;
    };
    auto a = arrancar(datosA), b = arrancar(datosB);
    OpcionesCuentas o;
    o.cuentas = opcionesPrueba();
    o.almacen.copiasDerivadas = false;
    auto ca = CuentasServicio::instalar(*a, Reloj::sistema(), o);
    auto cb = CuentasServicio::instalar(*b, Reloj::sistema(), o);
    ASSERT_TRUE(ca && cb);
    std::vector<std::string> uids;
    for (const char *c : {"ana@x.com", "bea@x.com", "ciro@x.com", "dora@x.com"})
        uids.push_back(ca->cuentas().crearConCorreo(c, "secreto1").valor.usuario.uid);
    const Identidad servidor = Identidad::delServidor();
    // A race may not show itself in one attempt, so it is run twenty times. Each round uses a new
    // company, because a company that already has an administrator would refuse everyone.
    for (int ronda = 0; ronda < 20; ++ronda) {
        const std::string empresa = "r" + std::to_string(ronda);
        // The members are written with a name and no role, so each round starts without an
        // administrator.
        for (const auto &uid : uids)
            ASSERT_TRUE(a->confirmarAhora(servidor, lote({fijar("empresas/" + empresa + "/usuarios/" + uid,
                                                                db::Value::map({{"nombre", db::Value(uid)}}))}))
                            .ok());
        std::atomic<int> listos{0}, ganadores{0}, rechazados{0}, otros{0};
        std::vector<std::thread> hilos;
        for (size_t i = 0; i < uids.size(); ++i)
            hilos.emplace_back([&, i] {
                LlamadaFuncion ll;
                ll.nombre = QStringLiteral("reclamarAdmin");
                ll.datos = {{"empresaId", empresa}};
                ll.identidad = Identidad::usuario(uids[i]);
                ++listos;
                // Threads start at different moments, so each one waits here until all four have
                // arrived; only then do the calls really overlap.
                while (listos < static_cast<int>(uids.size()))
                    std::this_thread::yield();
                // Members 1 and 3 call through cb, 0 and 2 through ca, so there are rivals both
                // within a service and across the two.
                auto r = (i % 2 ? cb : ca)->funciones().llamar(ll);
                if (std::holds_alternative<nlohmann::json>(r))
                    ++ganadores;
                else if (std::get<ErrorFuncion>(r).mensaje == QStringLiteral("Esta empresa ya tiene un administrador."))
                    ++rechazados;
                else
                    ++otros;
            });
        for (auto &h : hilos)
            h.join();
        EXPECT_EQ(ganadores, 1) << empresa;
        EXPECT_EQ(rechazados, static_cast<int>(uids.size()) - 1) << empresa;
        // Losing the race must give the proper refusal. A conflict or a database error that
        // reached the caller would be counted here.
        EXPECT_EQ(otros, 0) << empresa;
        // The replies alone could look right while two members held the role, so the stored
        // documents are counted as well.
        auto admins = b->consultarAhora(servidor, db::Query(P("empresas/" + empresa + "/usuarios"))
                                                      .where(db::FieldPath::field("rol"), db::Operator::Equal,
                                                             db::Value("admin")));
        ASSERT_TRUE(admins.ok());
        EXPECT_EQ(admins->size(), 1u) << empresa << ": at most one administrator";
    }
}

TEST(CuentasPostgres, TrasPerderLaConexionLasCuentasSiguenSinPerderNada)
{
    NECESITA_POSTGRES();
    auto o = opcionesPrueba();
    // Three is exactly the number of wrong passwords sent below, one before the first cut and two
    // after later ones, so a single miscount changes the outcome.
    o.fallosPermitidos = 3;
    DosInstancias p(o);
    auto alta = p.a->crearConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(alta.ok());
    EXPECT_EQ(p.b->entrarConCorreo("ana@x.com", "mala").error, ErrorCuenta::contrasenaIncorrecta);
    // The server drops every connection (a restart, a fail-over): the next calls open them again.
    auto cortar = [&] {
        // The filter on the database name limits the cut to this test's connections and leaves
        // other databases on the cluster alone.
        ASSERT_EQ(p.base->ordenAdministrador("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '"
                                             + p.base->nombre() + "'"),
                  "");
    };
    cortar();
    EXPECT_TRUE(p.b->verificarIdToken(alta.valor.idToken)) << "a read";
    cortar();
    EXPECT_EQ(p.a->entrarConCorreo("ana@x.com", "mala").error, ErrorCuenta::contrasenaIncorrecta) << "a transaction";
    cortar();
    EXPECT_TRUE(p.b->refrescar(alta.valor.refreshToken).ok());
    EXPECT_EQ(p.b->entrarConCorreo("ana@x.com", "mala").error, ErrorCuenta::contrasenaIncorrecta);
    // The password is right, so only the count can refuse it. Had a failure been lost, two would
    // stand and this would succeed; had the one retried after the cut been counted twice, the
    // wrong password just above would already have been blocked.
    EXPECT_EQ(p.a->entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::demasiadosIntentos)
        << "three failures counted, none lost and none twice";
}
