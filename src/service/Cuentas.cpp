#include "service/Cuentas.h"

#include "platform/base/Registro.h"
#include "service/CuentasSql.h"

#include <sodium.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using cuentas_sql::Sentencia;
using nlohmann::json;

namespace service {

namespace {

// Numbered migrations; user_version holds how many ran. A file made by a newer
// build is refused rather than rewritten.
const char *const kMigraciones[] = {
    R"(CREATE TABLE usuarios (
         uid TEXT PRIMARY KEY, correo TEXT UNIQUE, nombre TEXT NOT NULL DEFAULT '',
         telefono TEXT NOT NULL DEFAULT '', foto_url TEXT NOT NULL DEFAULT '',
         correo_verificado INTEGER NOT NULL DEFAULT 0, proveedores TEXT NOT NULL DEFAULT '[]',
         hash_contrasena TEXT, deshabilitada INTEGER NOT NULL DEFAULT 0,
         creado_ms INTEGER NOT NULL, generacion INTEGER NOT NULL DEFAULT 0);
       CREATE TABLE sesiones (hash TEXT PRIMARY KEY, uid TEXT NOT NULL, creado_ms INTEGER NOT NULL,
         entrada_ms INTEGER NOT NULL, revocada INTEGER NOT NULL DEFAULT 0);
       CREATE INDEX sesiones_uid ON sesiones(uid);
       CREATE TABLE tokens_usados (jti TEXT PRIMARY KEY, expira_ms INTEGER NOT NULL);
       CREATE TABLE fallos (correo TEXT NOT NULL, ms INTEGER NOT NULL);
       CREATE INDEX fallos_correo ON fallos(correo);
       CREATE TABLE codigos (correo TEXT NOT NULL, proposito TEXT NOT NULL, hash TEXT NOT NULL,
         expira_ms INTEGER NOT NULL, intentos INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (correo, proposito));
       CREATE TABLE envios (correo TEXT NOT NULL, ms INTEGER NOT NULL);
       CREATE INDEX envios_correo ON envios(correo);
       CREATE TABLE confirmaciones (correo TEXT PRIMARY KEY, expira_ms INTEGER NOT NULL);
       CREATE TABLE restablecimientos (correo TEXT PRIMARY KEY, hash TEXT NOT NULL, expira_ms INTEGER NOT NULL,
         intentos INTEGER NOT NULL DEFAULT 0);
       CREATE TABLE pases (uid TEXT NOT NULL, device_id TEXT NOT NULL, hash TEXT NOT NULL,
         plataforma TEXT NOT NULL DEFAULT '', nombre TEXT NOT NULL DEFAULT '', renovado_ms INTEGER NOT NULL,
         PRIMARY KEY (uid, device_id));
       CREATE TABLE canjes (llamante TEXT NOT NULL, ms INTEGER NOT NULL);)",
};

std::vector<std::string> proveedoresDe(const std::string &texto)
{
    std::vector<std::string> v;
    auto j = json::parse(texto, nullptr, false);
    if (j.is_array())
        for (const auto &e : j)
            if (e.is_string())
                v.push_back(e.get<std::string>());
    return v;
}

std::size_t escalares(const std::string &s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

std::string textoErrorCuenta(ErrorCuenta e)
{
    switch (e) {
    case ErrorCuenta::ninguno: return {};
    case ErrorCuenta::credencialInvalida: return "La credencial no es válida.";
    case ErrorCuenta::deshabilitada: return "Esta cuenta está deshabilitada.";
    case ErrorCuenta::metodoNoHabilitado: return "Este método de acceso no está habilitado.";
    case ErrorCuenta::correoEnUso: return "Ese correo ya tiene cuenta.";
    case ErrorCuenta::correoInvalido: return "Ese correo no tiene una forma válida.";
    case ErrorCuenta::contrasenaIncorrecta: return "La contraseña no es correcta.";
    case ErrorCuenta::demasiadosIntentos: return "Demasiados intentos. Espera un momento.";
    case ErrorCuenta::sinUsuario: return "No hay una cuenta con ese correo.";
    case ErrorCuenta::otraCredencial: return "La cuenta existe con otro método de acceso.";
    case ErrorCuenta::requiereEntradaReciente: return "Vuelve a entrar antes de este cambio.";
    case ErrorCuenta::tokenInvalido: return "La sesión no es válida.";
    case ErrorCuenta::red: return "No hay conexión.";
    case ErrorCuenta::sesionCaducada: return "La sesión caducó. Vuelve a entrar.";
    case ErrorCuenta::contrasenaDebil: return "La contraseña es muy corta: usa al menos 6 caracteres.";
    }
    return "Error de la cuenta.";
}

json aJson(const UsuarioCuenta &u)
{
    return {{"uid", u.uid}, {"correo", u.correo}, {"nombre", u.nombre}, {"telefono", u.telefono},
            {"fotoUrl", u.fotoUrl}, {"correoVerificado", u.correoVerificado}, {"proveedores", u.proveedores},
            {"tieneContrasena", u.tieneContrasena}, {"deshabilitada", u.deshabilitada}, {"creadoMs", u.creadoMs}};
}

Cuentas::Cuentas(Reloj &reloj, Opciones opciones) : m_reloj(reloj), m_op(opciones)
{
    if (m_op.opsContrasena == 0)
        m_op.opsContrasena = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    if (m_op.memContrasena == 0)
        m_op.memContrasena = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

Cuentas::~Cuentas()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

std::unique_ptr<Cuentas> Cuentas::abrir(const std::filesystem::path &carpeta, Reloj &reloj, Opciones opciones,
                                        std::string *error)
{
    std::unique_ptr<Cuentas> c(new Cuentas(reloj, opciones));
    c->m_tokens = Tokens::abrir(carpeta, error);
    if (!c->m_tokens)
        return nullptr;
    const auto ruta = carpeta / "cuentas.sqlite3";
    // Created owner-only before SQLite opens it (its -wal and -shm files take
    // the same mode): the file holds password hashes and session hashes.
    const int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    int r = sqlite3_open_v2(ruta.c_str(), &c->m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (r != SQLITE_OK) {
        if (error) *error = std::string("No se pudo abrir la base de cuentas: ") + sqlite3_errmsg(c->m_db);
        return nullptr;
    }
    sqlite3_busy_timeout(c->m_db, 5000);
    cuentas_sql::exec(c->m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    if (!c->migrar(error))
        return nullptr;
    return c;
}

bool Cuentas::migrar(std::string *error)
{
    Sentencia v(m_db, "PRAGMA user_version");
    if (!v.paso()) {
        if (error) *error = std::string("La base de cuentas está dañada: ") + sqlite3_errmsg(m_db);
        return false;
    }
    const qint64 version = v.entero(0);
    const qint64 total = static_cast<qint64>(std::size(kMigraciones));
    if (version > total) {
        if (error)
            *error = "La base de cuentas es de una versión más nueva del servicio (" + std::to_string(version)
                   + " > " + std::to_string(total) + "); no se modifica.";
        return false;
    }
    for (qint64 i = version; i < total; ++i) {
        std::string sql = std::string("BEGIN IMMEDIATE;") + kMigraciones[i] + "; PRAGMA user_version="
                        + std::to_string(i + 1) + "; COMMIT;";
        if (!cuentas_sql::exec(m_db, sql.c_str())) {
            if (error) *error = std::string("No se pudo preparar la base de cuentas: ") + sqlite3_errmsg(m_db);
            cuentas_sql::exec(m_db, "ROLLBACK");
            return false;
        }
    }
    return true;
}

qint64 Cuentas::ahoraMs() const { return m_reloj.ahora().toMSecsSinceEpoch(); }

std::string Cuentas::normalizarCorreo(const std::string &correo)
{
    std::size_t a = correo.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    std::size_t b = correo.find_last_not_of(" \t\r\n");
    std::string s = correo.substr(a, b - a + 1);
    for (auto &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool Cuentas::correoValido(const std::string &correo)
{
    if (correo.empty() || correo.size() > 254)
        return false;
    auto arroba = correo.find('@');
    if (arroba == 0 || arroba == std::string::npos || correo.find('@', arroba + 1) != std::string::npos)
        return false;
    const std::string dominio = correo.substr(arroba + 1);
    auto punto = dominio.find('.');
    if (punto == std::string::npos || punto == 0 || dominio.back() == '.' || dominio.find("..") != std::string::npos)
        return false;
    for (unsigned char c : correo)
        if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c == '\\')
            return false;
    return true;
}

bool Cuentas::contrasenaValida(const std::string &contrasena)
{
    return escalares(contrasena) >= 6 && contrasena.size() <= 4096;
}

std::string Cuentas::hashContrasena(const std::string &contrasena) const
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, contrasena.data(), contrasena.size(), m_op.opsContrasena, m_op.memContrasena,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return hash;
}

std::optional<UsuarioCuenta> Cuentas::leerUsuario(const char *donde, const std::string &valor) const
{
    std::lock_guard l(m_mutex);
    std::string sql = std::string("SELECT uid, correo, nombre, telefono, foto_url, correo_verificado, proveedores, "
                                  "hash_contrasena IS NOT NULL, deshabilitada, creado_ms FROM usuarios WHERE ")
                    + donde + " = ?1";
    Sentencia s(m_db, sql.c_str());
    s.bind(1, valor);
    if (!s.paso())
        return std::nullopt;
    UsuarioCuenta u;
    u.uid = s.texto(0);
    u.correo = s.texto(1);
    u.nombre = s.texto(2);
    u.telefono = s.texto(3);
    u.fotoUrl = s.texto(4);
    u.correoVerificado = s.entero(5) != 0;
    u.proveedores = proveedoresDe(s.texto(6));
    u.tieneContrasena = s.entero(7) != 0;
    u.deshabilitada = s.entero(8) != 0;
    u.creadoMs = s.entero(9);
    return u;
}

std::optional<UsuarioCuenta> Cuentas::usuario(const std::string &uid) const { return leerUsuario("uid", uid); }

std::optional<UsuarioCuenta> Cuentas::usuarioPorCorreo(const std::string &correo) const
{
    const auto c = normalizarCorreo(correo);
    if (c.empty())
        return std::nullopt;
    return leerUsuario("correo", c);
}

std::string Cuentas::idToken(const UsuarioCuenta &u, qint64 entradaMs)
{
    qint64 generacion = 0;
    {
        std::lock_guard l(m_mutex);
        Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
        g.bind(1, u.uid);
        if (g.paso())
            generacion = g.entero(0);
    }
    const qint64 ahora = ahoraMs();
    json carga = {{"tipo", "id"},
                  {"iss", "tandelo-servicio"},
                  {"sub", u.uid},
                  {"uid", u.uid},
                  {"email", u.correo},
                  {"email_verified", u.correoVerificado},
                  {"name", u.nombre},
                  {"picture", u.fotoUrl},
                  {"phone_number", u.telefono},
                  {"proveedor", u.proveedores.empty() ? std::string() : u.proveedores.front()},
                  {"iat", ahora / 1000},
                  {"exp", (ahora + m_op.vidaIdTokenMs) / 1000},
                  {"auth_time", entradaMs / 1000},
                  {"emitidoMs", ahora},
                  {"expiraMs", ahora + m_op.vidaIdTokenMs},
                  {"entradaMs", entradaMs},
                  {"gen", generacion},
                  {"jti", Tokens::aleatorio(12)}}; // two tokens issued in the same instant still differ
    return m_tokens->firmar(carga);
}

SesionCuenta Cuentas::nuevaSesion(const UsuarioCuenta &u, qint64 entradaMs, const std::string &refresh)
{
    SesionCuenta s;
    s.usuario = u;
    s.refreshToken = refresh;
    if (s.refreshToken.empty()) {
        s.refreshToken = Tokens::aleatorio(32);
        std::lock_guard l(m_mutex);
        Sentencia ins(m_db, "INSERT INTO sesiones (hash, uid, creado_ms, entrada_ms) VALUES (?1, ?2, ?3, ?4)");
        ins.bind(1, m_tokens->resumen(s.refreshToken)).bind(2, u.uid).bind(3, ahoraMs()).bind(4, entradaMs).ejecutar();
    }
    s.idToken = idToken(u, entradaMs);
    s.expiraMs = ahoraMs() + m_op.vidaIdTokenMs;
    return s;
}

bool Cuentas::fallosExcedidos(const std::string &correo)
{
    std::lock_guard l(m_mutex);
    Sentencia borra(m_db, "DELETE FROM fallos WHERE ms < ?1");
    borra.bind(1, ahoraMs() - m_op.ventanaFallosMs).ejecutar();
    Sentencia s(m_db, "SELECT COUNT(*) FROM fallos WHERE correo = ?1");
    s.bind(1, correo);
    return s.paso() && s.entero(0) >= m_op.fallosPermitidos;
}

void Cuentas::anotarFallo(const std::string &correo)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "INSERT INTO fallos (correo, ms) VALUES (?1, ?2)");
    s.bind(1, correo).bind(2, ahoraMs()).ejecutar();
}

void Cuentas::agregarProveedor(const std::string &uid, const std::string &proveedor)
{
    auto u = usuario(uid);
    if (!u || std::find(u->proveedores.begin(), u->proveedores.end(), proveedor) != u->proveedores.end())
        return;
    u->proveedores.push_back(proveedor);
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE usuarios SET proveedores = ?2 WHERE uid = ?1");
    s.bind(1, uid).bind(2, json(u->proveedores).dump()).ejecutar();
}

ResultadoCuenta<SesionCuenta> Cuentas::crearConCorreo(const std::string &correoDado, const std::string &contrasena)
{
    using R = ResultadoCuenta<SesionCuenta>;
    const auto correo = normalizarCorreo(correoDado);
    if (!correoValido(correo))
        return R::fallo(ErrorCuenta::correoInvalido);
    if (!contrasenaValida(contrasena))
        return R::fallo(ErrorCuenta::contrasenaDebil);
    if (usuarioPorCorreo(correo))
        return R::fallo(ErrorCuenta::correoEnUso);
    const std::string hash = hashContrasena(contrasena);
    if (hash.empty())
        return R::fallo(ErrorCuenta::contrasenaDebil);
    const std::string uid = Tokens::idAleatorio(28);
    {
        std::lock_guard l(m_mutex);
        Sentencia ins(m_db, "INSERT INTO usuarios (uid, correo, proveedores, hash_contrasena, creado_ms) "
                            "VALUES (?1, ?2, '[\"password\"]', ?3, ?4)");
        ins.bind(1, uid).bind(2, correo).bind(3, hash).bind(4, ahoraMs());
        if (!ins.ejecutar()) // the address was taken between the check and here
            return R::fallo(ErrorCuenta::correoEnUso);
    }
    R r;
    r.valor = nuevaSesion(*usuario(uid), ahoraMs());
    return r;
}

ResultadoCuenta<SesionCuenta> Cuentas::entrarConCorreo(const std::string &correoDado, const std::string &contrasena)
{
    using R = ResultadoCuenta<SesionCuenta>;
    const auto correo = normalizarCorreo(correoDado);
    if (!correoValido(correo))
        return R::fallo(ErrorCuenta::correoInvalido);
    if (fallosExcedidos(correo))
        return R::fallo(ErrorCuenta::demasiadosIntentos);
    auto u = usuarioPorCorreo(correo);
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    if (u->deshabilitada)
        return R::fallo(ErrorCuenta::deshabilitada);
    std::string hash;
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "SELECT hash_contrasena FROM usuarios WHERE uid = ?1");
        s.bind(1, u->uid);
        if (s.paso() && !s.nulo(0))
            hash = s.texto(0);
    }
    if (hash.empty() || crypto_pwhash_str_verify(hash.c_str(), contrasena.data(), contrasena.size()) != 0) {
        anotarFallo(correo);
        return R::fallo(ErrorCuenta::contrasenaIncorrecta);
    }
    R r;
    r.valor = nuevaSesion(*u, ahoraMs());
    return r;
}

std::string Cuentas::crearTokenPersonalizado(const std::string &uid)
{
    return m_tokens->firmar({{"tipo", "personalizado"},
                             {"uid", uid},
                             {"jti", Tokens::aleatorio(18)},
                             {"expiraMs", ahoraMs() + m_op.vidaTokenPersonalizadoMs}});
}

ResultadoCuenta<SesionCuenta> Cuentas::entrarConTokenPersonalizado(const std::string &token)
{
    using R = ResultadoCuenta<SesionCuenta>;
    auto carga = m_tokens->verificar(token);
    if (!carga || carga->value("tipo", "") != "personalizado" || !(*carga)["expiraMs"].is_number_integer()
        || !(*carga)["jti"].is_string() || !(*carga)["uid"].is_string())
        return R::fallo(ErrorCuenta::credencialInvalida);
    const qint64 expira = (*carga)["expiraMs"].get<qint64>();
    if (expira <= ahoraMs())
        return R::fallo(ErrorCuenta::credencialInvalida);
    auto u = usuario((*carga)["uid"].get<std::string>());
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    if (u->deshabilitada)
        return R::fallo(ErrorCuenta::deshabilitada);
    {
        // Single use: a token seen once is spent.
        std::lock_guard l(m_mutex);
        Sentencia borra(m_db, "DELETE FROM tokens_usados WHERE expira_ms < ?1");
        borra.bind(1, ahoraMs()).ejecutar();
        Sentencia ins(m_db, "INSERT INTO tokens_usados (jti, expira_ms) VALUES (?1, ?2)");
        ins.bind(1, (*carga)["jti"].get<std::string>()).bind(2, expira);
        if (!ins.ejecutar())
            return R::fallo(ErrorCuenta::credencialInvalida);
    }
    R r;
    r.valor = nuevaSesion(*u, ahoraMs());
    return r;
}

ResultadoCuenta<SesionCuenta> Cuentas::refrescar(const std::string &refreshToken)
{
    using R = ResultadoCuenta<SesionCuenta>;
    std::string uid;
    qint64 entrada = 0;
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "SELECT uid, entrada_ms, revocada FROM sesiones WHERE hash = ?1");
        s.bind(1, m_tokens->resumen(refreshToken));
        if (!s.paso())
            return R::fallo(ErrorCuenta::tokenInvalido);
        if (s.entero(2) != 0)
            return R::fallo(ErrorCuenta::sesionCaducada);
        uid = s.texto(0);
        entrada = s.entero(1);
    }
    auto u = usuario(uid);
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    if (u->deshabilitada)
        return R::fallo(ErrorCuenta::deshabilitada);
    R r;
    r.valor = nuevaSesion(*u, entrada, refreshToken);
    return r;
}

void Cuentas::cerrarSesion(const std::string &refreshToken)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE sesiones SET revocada = 1 WHERE hash = ?1");
    s.bind(1, m_tokens->resumen(refreshToken)).ejecutar();
}

void Cuentas::revocarSesiones(const std::string &uid)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE sesiones SET revocada = 1 WHERE uid = ?1");
    s.bind(1, uid).ejecutar();
    Sentencia g(m_db, "UPDATE usuarios SET generacion = generacion + 1 WHERE uid = ?1");
    g.bind(1, uid).ejecutar();
}

std::optional<IdentidadVerificada> Cuentas::verificarIdToken(const std::string &idToken) const
{
    auto carga = m_tokens->verificar(idToken);
    if (!carga || carga->value("tipo", "") != "id")
        return std::nullopt;
    const auto &c = *carga;
    if (!c.contains("uid") || !c["uid"].is_string() || !c.contains("expiraMs") || !c["expiraMs"].is_number_integer()
        || !c.contains("gen") || !c["gen"].is_number_integer())
        return std::nullopt;
    if (c["expiraMs"].get<qint64>() <= ahoraMs())
        return std::nullopt;
    const std::string uid = c["uid"].get<std::string>();
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "SELECT generacion, deshabilitada, correo, correo_verificado FROM usuarios WHERE uid = ?1");
    s.bind(1, uid);
    if (!s.paso() || s.entero(1) != 0 || s.entero(0) != c["gen"].get<qint64>())
        return std::nullopt;
    IdentidadVerificada id;
    id.uid = uid;
    id.correo = s.texto(2);
    id.correoVerificado = s.entero(3) != 0;
    id.entradaMs = c.value("entradaMs", qint64(0));
    id.emitidoMs = c.value("emitidoMs", qint64(0));
    return id;
}

ResultadoCuenta<UsuarioCuenta> Cuentas::actualizarPerfil(const std::string &uid, const std::optional<std::string> &nombre,
                                                          const std::optional<std::string> &fotoUrl)
{
    using R = ResultadoCuenta<UsuarioCuenta>;
    if (!usuario(uid))
        return R::fallo(ErrorCuenta::sinUsuario);
    {
        std::lock_guard l(m_mutex);
        if (nombre) {
            Sentencia s(m_db, "UPDATE usuarios SET nombre = ?2 WHERE uid = ?1");
            s.bind(1, uid).bind(2, nombre->substr(0, 1024)).ejecutar();
        }
        if (fotoUrl) {
            Sentencia s(m_db, "UPDATE usuarios SET foto_url = ?2 WHERE uid = ?1");
            s.bind(1, uid).bind(2, fotoUrl->substr(0, 4096)).ejecutar();
        }
    }
    R r;
    r.valor = *usuario(uid);
    return r;
}

ResultadoCuenta<SesionCuenta> Cuentas::cambiarContrasena(const std::string &idTokenDado, const std::string &nueva)
{
    using R = ResultadoCuenta<SesionCuenta>;
    auto id = verificarIdToken(idTokenDado);
    if (!id)
        return R::fallo(ErrorCuenta::tokenInvalido);
    if (ahoraMs() - id->entradaMs > m_op.entradaRecienteMs)
        return R::fallo(ErrorCuenta::requiereEntradaReciente);
    if (!contrasenaValida(nueva))
        return R::fallo(ErrorCuenta::contrasenaDebil);
    const std::string hash = hashContrasena(nueva);
    if (hash.empty())
        return R::fallo(ErrorCuenta::contrasenaDebil);
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "UPDATE usuarios SET hash_contrasena = ?2 WHERE uid = ?1");
        s.bind(1, id->uid).bind(2, hash).ejecutar();
    }
    agregarProveedor(id->uid, "password");
    // Whoever knew the old password loses their sessions; this one goes on.
    revocarSesiones(id->uid);
    R r;
    r.valor = nuevaSesion(*usuario(id->uid), id->entradaMs);
    return r;
}

void Cuentas::quitarContrasena(const std::string &uid)
{
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "UPDATE usuarios SET hash_contrasena = NULL WHERE uid = ?1");
        s.bind(1, uid).ejecutar();
    }
    revocarSesiones(uid);
}

void Cuentas::marcarCorreoVerificado(const std::string &uid)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE usuarios SET correo_verificado = 1 WHERE uid = ?1");
    s.bind(1, uid).ejecutar();
}

ErrorCuenta Cuentas::fijarCorreo(const std::string &uid, const std::string &correoDado)
{
    const auto correo = normalizarCorreo(correoDado);
    if (!correoValido(correo))
        return ErrorCuenta::correoInvalido;
    auto otro = usuarioPorCorreo(correo);
    if (otro && otro->uid != uid)
        return ErrorCuenta::correoEnUso;
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE usuarios SET correo = ?2, correo_verificado = 1 WHERE uid = ?1");
    s.bind(1, uid).bind(2, correo);
    return s.ejecutar() ? ErrorCuenta::ninguno : ErrorCuenta::correoEnUso;
}

void Cuentas::deshabilitar(const std::string &uid, bool deshabilitada)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE usuarios SET deshabilitada = ?2 WHERE uid = ?1");
    s.bind(1, uid).bind(2, deshabilitada).ejecutar();
}

} // namespace service
