#include "service/Cuentas.h"

#include "platform/base/Registro.h"
#include "service/ArchivoSqlite.h"
#include "service/CuentasSql.h"
#include "service/TurnosContrasena.h"

#include <QString>
#include <QThread>

#include <sodium.h>
#include <sqlite3.h>

#include <cerrno>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using cuentas_sql::Sentencia;
using cuentas_sql::Transaccion;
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
    // Sessions get a public id that ID tokens carry, so that signing one out ends its tokens;
    // a confirmed address belongs to whoever proved it (an account, or a secret's holder).
    R"(ALTER TABLE sesiones ADD COLUMN sid TEXT;
       UPDATE sesiones SET sid = lower(hex(randomblob(16)));
       CREATE UNIQUE INDEX sesiones_sid ON sesiones(sid);
       DELETE FROM confirmaciones;
       ALTER TABLE confirmaciones ADD COLUMN uid TEXT NOT NULL DEFAULT '';
       ALTER TABLE confirmaciones ADD COLUMN hash TEXT NOT NULL DEFAULT '';)",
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

// Texts read back from the file are valid UTF-8 whatever was stored (invalid bytes become
// U+FFFD), so tokens and replies built from them can always be encoded.
std::string utf8Valido(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toStdString();
}

// Identidad::sesion as Cuentas writes it: the session id and the account's generation.
std::string claveSesion(const std::string &sid, qint64 generacion) { return sid + "/" + std::to_string(generacion); }

bool leerClaveSesion(const std::string &clave, std::string &sid, qint64 &generacion)
{
    const auto barra = clave.rfind('/');
    if (barra == std::string::npos)
        return false;
    sid = clave.substr(0, barra);
    try {
        generacion = std::stoll(clave.substr(barra + 1));
    } catch (...) {
        return false;
    }
    return true;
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
    case ErrorCuenta::noDisponible: return "El servicio no puede atender esto ahora. Vuelve a intentarlo en un momento.";
    }
    return "Error de la cuenta.";
}

json aJson(const UsuarioCuenta &u)
{
    return {{"uid", u.uid}, {"correo", u.correo}, {"nombre", u.nombre}, {"telefono", u.telefono},
            {"fotoUrl", u.fotoUrl}, {"correoVerificado", u.correoVerificado}, {"proveedores", u.proveedores},
            {"tieneContrasena", u.tieneContrasena}, {"deshabilitada", u.deshabilitada}, {"creadoMs", u.creadoMs}};
}


Cuentas::Cuentas(Reloj &reloj, Opciones opciones) : m_reloj(reloj), m_op(std::move(opciones))
{
    if (m_op.opsContrasena == 0)
        m_op.opsContrasena = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    if (m_op.memContrasena == 0)
        m_op.memContrasena = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const int nucleos = std::max(1, QThread::idealThreadCount());
    if (m_op.hilosContrasena <= 0)
        m_op.hilosContrasena = std::clamp(nucleos / 4, 1, 2);
    if (m_op.esperaContrasena < 0)
        m_op.esperaContrasena = std::max(0, nucleos / 2 - m_op.hilosContrasena);
    m_turnos = std::make_unique<TurnosContrasena>(m_op.hilosContrasena, m_op.esperaContrasena);
}

Cuentas::~Cuentas()
{
    m_turnos.reset(); // work still running finishes before the connection goes
    if (m_db)
        sqlite3_close_v2(m_db);
}

namespace {

std::string textoSoloLectura(const std::string &archivo)
{
    return "El archivo de cuentas " + archivo
         + " es de solo lectura: el servicio no podría guardar sesiones, códigos ni contraseñas. "
           "Dale permiso de escritura (o llévalo a un disco que lo permita) y vuelve a iniciar el servicio.";
}

// The file and the -wal/-shm files SQLite makes beside it are owner-only: they hold
// password hashes and session hashes. SQLite gives -wal and -shm the main file's mode, so
// the main file is made (or tightened) before SQLite opens it; leftovers of an older run
// are tightened too. False with `error` set when the file cannot be opened for writing.
bool prepararArchivoPrivado(const std::filesystem::path &ruta, std::string *error)
{
    const int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int e = errno;
        if (error)
            *error = e == EACCES || e == EROFS || e == EPERM
                       ? textoSoloLectura(ruta.string())
                       : "No se pudo abrir el archivo de cuentas " + ruta.string() + ": " + std::strerror(e) + ".";
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    for (const char *sufijo : {"-wal", "-shm"}) {
        const std::string otro = ruta.string() + sufijo;
        const int f = ::open(otro.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (f >= 0) {
            ::fchmod(f, 0600);
            ::close(f);
        }
    }
    return true;
}

} // namespace

std::unique_ptr<Cuentas> Cuentas::abrir(const std::filesystem::path &carpeta, Reloj &reloj, Opciones opciones,
                                        std::string *error)
{
    std::unique_ptr<Cuentas> c(new Cuentas(reloj, std::move(opciones)));
    c->m_tokens = Tokens::abrir(carpeta, error);
    if (!c->m_tokens)
        return nullptr;
    const auto ruta = carpeta / "cuentas.sqlite3";
    const std::string archivo = ruta.string();
    if (!prepararArchivoPrivado(ruta, error))
        return nullptr;
    const char *vfs = c->m_op.vfs.empty() ? nullptr : c->m_op.vfs.c_str();
    int r = sqlite3_open_v2(ruta.c_str(), &c->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            vfs);
    if (r != SQLITE_OK) {
        if (error)
            *error = "No se pudo abrir el archivo de cuentas " + archivo + ": "
                   + (c->m_db ? sqlite3_errmsg(c->m_db) : sqlite3_errstr(r)) + ".";
        return nullptr;
    }
    sqlite3_extended_result_codes(c->m_db, 1);
    sqlite3_busy_timeout(c->m_db, 5000);
    // SQLite falls back to reading only when it may not write: refused now rather than
    // discovered at the first sign-in.
    if (sqlite3_db_readonly(c->m_db, "main") == 1) {
        if (error) *error = textoSoloLectura(archivo);
        return nullptr;
    }
    const std::string problema = problemaDeArchivo(c->m_db);
    if (!problema.empty()) {
        if (error)
            *error = "El archivo de cuentas " + archivo + " está dañado (" + problema
                   + "). No se ha modificado: restáuralo desde una copia, o apártalo para empezar con uno nuevo.";
        return nullptr;
    }
    r = cuentas_sql::exec(c->m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    if (r != SQLITE_OK) {
        if (error)
            *error = (r & 0xff) == SQLITE_READONLY ? textoSoloLectura(archivo)
                                                   : "No se pudo preparar el archivo de cuentas " + archivo + ": "
                                                         + sqlite3_errstr(r) + ".";
        return nullptr;
    }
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
        const int r = cuentas_sql::exec(m_db, sql.c_str());
        if (r != SQLITE_OK) {
            if (error) *error = "No se pudo preparar la base de cuentas: " + textoFallo(r, "migrar");
            cuentas_sql::exec(m_db, "ROLLBACK");
            return false;
        }
    }
    return true;
}

std::string Cuentas::textoFallo(int codigo, const char *que) const
{
    qCWarning(lcService).noquote() << "Cuentas:" << que << "falló:" << sqlite3_errstr(codigo);
    switch (codigo & 0xff) {
    case SQLITE_FULL:
        return "No queda espacio en el disco del servicio: no se guardó nada. Libera espacio y vuelve a intentarlo.";
    case SQLITE_READONLY:
        return "El archivo de cuentas del servicio es de solo lectura: no se guardó nada.";
    case SQLITE_IOERR:
        return "El disco del servicio falló al escribir en el archivo de cuentas (error de E/S): no se guardó nada. "
               "Vuelve a intentarlo más tarde.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "El archivo de cuentas está ocupado: no se guardó nada. Vuelve a intentarlo en un momento.";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "El archivo de cuentas del servicio está dañado: no se guardó nada.";
    }
    return "El servicio no pudo usar su archivo de cuentas: no se guardó nada.";
}

std::string Cuentas::recortar(const std::string &s, std::size_t maximo)
{
    if (s.size() <= maximo)
        return s;
    std::size_t fin = maximo;
    while (fin > 0 && (static_cast<unsigned char>(s[fin]) & 0xC0) == 0x80)
        --fin;
    return s.substr(0, fin);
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
    u.correo = utf8Valido(s.texto(1));
    u.nombre = utf8Valido(s.texto(2));
    u.telefono = utf8Valido(s.texto(3));
    u.fotoUrl = utf8Valido(s.texto(4));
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

std::string Cuentas::idToken(const UsuarioCuenta &u, qint64 entradaMs, qint64 generacion, const std::string &sid)
{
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
                  {"sid", sid},
                  {"jti", Tokens::aleatorio(12)}}; // two tokens issued in the same instant still differ
    return m_tokens->firmar(carga);
}

ResultadoCuenta<SesionCuenta> Cuentas::nuevaSesion(const UsuarioCuenta &u, qint64 entradaMs, const std::string &refresh,
                                                   const std::string &sidDado)
{
    using R = ResultadoCuenta<SesionCuenta>;
    std::lock_guard l(m_mutex);
    R r;
    SesionCuenta &s = r.valor;
    s.usuario = u;
    s.refreshToken = refresh;
    std::string sid = sidDado;
    if (s.refreshToken.empty()) {
        s.refreshToken = Tokens::aleatorio(32);
        sid = Tokens::aleatorio(16);
        Sentencia ins(m_db, "INSERT INTO sesiones (hash, uid, creado_ms, entrada_ms, sid) VALUES (?1, ?2, ?3, ?4, ?5)");
        ins.bind(1, m_tokens->resumen(s.refreshToken)).bind(2, u.uid).bind(3, ahoraMs()).bind(4, entradaMs).bind(5, sid);
        if (!ins.ejecutar()) // a refresh token that was not stored is never handed out
            return noDisponible<SesionCuenta>(ins.codigo(), "guardar la sesión");
    }
    Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
    g.bind(1, u.uid);
    if (!g.paso())
        return g.fallo() ? noDisponible<SesionCuenta>(g.codigo(), "leer la cuenta") : R::fallo(ErrorCuenta::sinUsuario);
    s.idToken = idToken(u, entradaMs, g.entero(0), sid);
    s.expiraMs = ahoraMs() + m_op.vidaIdTokenMs;
    return r;
}

int Cuentas::agregarProveedor(const std::string &uid, const std::string &proveedor)
{
    auto u = usuario(uid);
    if (!u || std::find(u->proveedores.begin(), u->proveedores.end(), proveedor) != u->proveedores.end())
        return SQLITE_OK;
    u->proveedores.push_back(proveedor);
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE usuarios SET proveedores = ?2 WHERE uid = ?1");
    s.bind(1, uid).bind(2, json(u->proveedores).dump());
    s.ejecutar();
    return s.codigo();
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
    std::string hash;
    if (!m_turnos->hash(contrasena, m_op.opsContrasena, m_op.memContrasena, hash))
        return R::fallo(ErrorCuenta::noDisponible, TurnosContrasena::textoOcupado());
    if (hash.empty())
        return R::fallo(ErrorCuenta::contrasenaDebil);
    const std::string uid = Tokens::idAleatorio(28);
    std::lock_guard l(m_mutex);
    // The account and its first session are stored together or not at all.
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<SesionCuenta>(t.codigo(), "empezar el alta");
    Sentencia ins(m_db, "INSERT INTO usuarios (uid, correo, proveedores, hash_contrasena, creado_ms) "
                        "VALUES (?1, ?2, '[\"password\"]', ?3, ?4)");
    ins.bind(1, uid).bind(2, correo).bind(3, hash).bind(4, ahoraMs());
    if (!ins.ejecutar()) {
        if (ins.conflicto()) // the address was taken between the check and here
            return R::fallo(ErrorCuenta::correoEnUso);
        return noDisponible<SesionCuenta>(ins.codigo(), "guardar la cuenta");
    }
    auto u = usuario(uid);
    if (!u)
        return noDisponible<SesionCuenta>(sqlite3_extended_errcode(m_db), "leer la cuenta nueva");
    R r = nuevaSesion(*u, ahoraMs());
    if (!r.ok())
        return r;
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<SesionCuenta>(c, "confirmar el alta");
    return r;
}

ResultadoCuenta<SesionCuenta> Cuentas::entrarConCorreo(const std::string &correoDado, const std::string &contrasena)
{
    using R = ResultadoCuenta<SesionCuenta>;
    const auto correo = normalizarCorreo(correoDado);
    if (!correoValido(correo))
        return R::fallo(ErrorCuenta::correoInvalido);
    // A turn on the password pool first: refused at once, nothing counted, when it is full.
    auto turno = m_turnos->reservar();
    if (!turno)
        return R::fallo(ErrorCuenta::noDisponible, TurnosContrasena::textoOcupado());
    auto u = usuarioPorCorreo(correo);
    std::string hash;
    qint64 intento = 0;
    {
        // The attempt is counted as a failure before the password is checked, in the same
        // transaction that checks the limit; a success takes it back afterwards. When the
        // count cannot be stored, the password is not checked.
        std::lock_guard l(m_mutex);
        Transaccion t(m_db);
        if (!t.empezada())
            return noDisponible<SesionCuenta>(t.codigo(), "contar el intento");
        Sentencia borra(m_db, "DELETE FROM fallos WHERE ms < ?1");
        borra.bind(1, ahoraMs() - m_op.ventanaFallosMs);
        if (!borra.ejecutar())
            return noDisponible<SesionCuenta>(borra.codigo(), "contar el intento");
        Sentencia cuenta(m_db, "SELECT COUNT(*) FROM fallos WHERE correo = ?1");
        cuenta.bind(1, correo);
        if (!cuenta.paso())
            return noDisponible<SesionCuenta>(cuenta.codigo(), "contar el intento");
        if (cuenta.entero(0) >= m_op.fallosPermitidos)
            return R::fallo(ErrorCuenta::demasiadosIntentos);
        if (!u)
            return R::fallo(ErrorCuenta::sinUsuario);
        if (u->deshabilitada)
            return R::fallo(ErrorCuenta::deshabilitada);
        Sentencia anota(m_db, "INSERT INTO fallos (correo, ms) VALUES (?1, ?2)");
        anota.bind(1, correo).bind(2, ahoraMs());
        if (!anota.ejecutar())
            return noDisponible<SesionCuenta>(anota.codigo(), "contar el intento");
        intento = sqlite3_last_insert_rowid(m_db);
        Sentencia s(m_db, "SELECT hash_contrasena FROM usuarios WHERE uid = ?1");
        s.bind(1, u->uid);
        if (s.paso() && !s.nulo(0))
            hash = s.texto(0);
        else if (s.fallo())
            return noDisponible<SesionCuenta>(s.codigo(), "leer la cuenta");
        if (const int c = t.confirmar(); c != SQLITE_OK)
            return noDisponible<SesionCuenta>(c, "contar el intento");
    }
    if (hash.empty() || !turno->verificar(hash, contrasena))
        return R::fallo(ErrorCuenta::contrasenaIncorrecta);
    std::lock_guard l(m_mutex);
    R r = nuevaSesion(*u, ahoraMs());
    if (r.ok()) {
        // Not a failure after all. Should this not be stored, the attempt merely stays counted.
        Sentencia quita(m_db, "DELETE FROM fallos WHERE rowid = ?1");
        quita.bind(1, intento).ejecutar();
    }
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
    std::lock_guard l(m_mutex);
    // Single use: a token seen once is spent, in the transaction that stores the session.
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<SesionCuenta>(t.codigo(), "canjear el token");
    Sentencia borra(m_db, "DELETE FROM tokens_usados WHERE expira_ms < ?1");
    borra.bind(1, ahoraMs());
    if (!borra.ejecutar())
        return noDisponible<SesionCuenta>(borra.codigo(), "canjear el token");
    Sentencia ins(m_db, "INSERT INTO tokens_usados (jti, expira_ms) VALUES (?1, ?2)");
    ins.bind(1, (*carga)["jti"].get<std::string>()).bind(2, expira);
    if (!ins.ejecutar())
        return ins.conflicto() ? R::fallo(ErrorCuenta::credencialInvalida)
                               : noDisponible<SesionCuenta>(ins.codigo(), "canjear el token");
    R r = nuevaSesion(*u, ahoraMs());
    if (!r.ok())
        return r;
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<SesionCuenta>(c, "canjear el token");
    return r;
}

ResultadoCuenta<SesionCuenta> Cuentas::refrescar(const std::string &refreshToken)
{
    using R = ResultadoCuenta<SesionCuenta>;
    std::string uid, sid;
    qint64 entrada = 0;
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "SELECT uid, entrada_ms, revocada, sid FROM sesiones WHERE hash = ?1");
        s.bind(1, m_tokens->resumen(refreshToken));
        if (!s.paso())
            return s.fallo() ? noDisponible<SesionCuenta>(s.codigo(), "leer la sesión")
                             : R::fallo(ErrorCuenta::tokenInvalido);
        if (s.entero(2) != 0)
            return R::fallo(ErrorCuenta::sesionCaducada);
        uid = s.texto(0);
        entrada = s.entero(1);
        sid = s.texto(3);
    }
    auto u = usuario(uid);
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    if (u->deshabilitada)
        return R::fallo(ErrorCuenta::deshabilitada);
    return nuevaSesion(*u, entrada, refreshToken, sid);
}

HechoCuenta Cuentas::cerrarSesion(const std::string &refreshToken)
{
    std::string sid, uid;
    {
        std::lock_guard l(m_mutex);
        Sentencia busca(m_db, "SELECT sid, uid FROM sesiones WHERE hash = ?1 AND revocada = 0");
        busca.bind(1, m_tokens->resumen(refreshToken));
        if (!busca.paso())
            return busca.fallo() ? noDisponible(busca.codigo(), "cerrar la sesión") : HechoCuenta{true};
        sid = busca.texto(0);
        uid = busca.texto(1);
        Sentencia s(m_db, "UPDATE sesiones SET revocada = 1 WHERE hash = ?1");
        s.bind(1, m_tokens->resumen(refreshToken));
        if (!s.ejecutar())
            return noDisponible(s.codigo(), "cerrar la sesión");
    }
    terminaron({sid}, uid, -1);
    return {true};
}

HechoCuenta Cuentas::revocarEnTransaccion(const std::string &uid)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE sesiones SET revocada = 1 WHERE uid = ?1");
    s.bind(1, uid);
    if (!s.ejecutar())
        return noDisponible(s.codigo(), "revocar las sesiones");
    Sentencia g(m_db, "UPDATE usuarios SET generacion = generacion + 1 WHERE uid = ?1");
    g.bind(1, uid);
    if (!g.ejecutar())
        return noDisponible(g.codigo(), "revocar las sesiones");
    return {true};
}

HechoCuenta Cuentas::revocarSesiones(const std::string &uid)
{
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible(t.codigo(), "revocar las sesiones");
    if (auto r = revocarEnTransaccion(uid); !r.ok())
        return r;
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible(c, "revocar las sesiones");
    Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
    g.bind(1, uid);
    terminaron({}, uid, g.paso() ? g.entero(0) : std::numeric_limits<qint64>::max());
    return {true};
}

void Cuentas::terminaron(const std::vector<std::string> &sesiones, const std::string &uid, qint64 generacion)
{
    std::vector<std::shared_ptr<std::function<void()>>> avisos;
    {
        std::lock_guard l(m_finMutex);
        const qint64 ahora = ahoraMs();
        // A token minted under a session lives at most vidaIdTokenMs: the session is
        // remembered that long after it ended, then forgotten.
        for (auto it = m_sesionesTerminadas.begin(); it != m_sesionesTerminadas.end();)
            it = it->second < ahora ? m_sesionesTerminadas.erase(it) : std::next(it);
        for (const auto &sid : sesiones)
            if (!sid.empty())
                m_sesionesTerminadas[sid] = ahora + m_op.vidaIdTokenMs;
        if (generacion >= 0) {
            qint64 &minima = m_generacionMinima[uid];
            minima = std::max(minima, generacion);
        }
        for (auto it = m_avisos.begin(); it != m_avisos.end();) {
            if (auto a = it->lock()) {
                avisos.push_back(std::move(a));
                ++it;
            } else {
                it = m_avisos.erase(it);
            }
        }
    }
    for (const auto &a : avisos)
        (*a)();
}

std::shared_ptr<void> Cuentas::alTerminarSesiones(std::function<void()> aviso)
{
    auto a = std::make_shared<std::function<void()>>(std::move(aviso));
    std::lock_guard l(m_finMutex);
    m_avisos.push_back(a);
    return a;
}

qint64 Cuentas::restante(const std::string &uid, const std::string &sesion, qint64 expiraMs) const
{
    const qint64 falta = expiraMs - ahoraMs();
    if (falta <= 0)
        return 0;
    std::string sid;
    qint64 generacion = 0;
    if (!leerClaveSesion(sesion, sid, generacion))
        return 0;
    std::lock_guard l(m_finMutex);
    if (!sid.empty() && m_sesionesTerminadas.count(sid))
        return 0;
    if (auto it = m_generacionMinima.find(uid); it != m_generacionMinima.end() && generacion < it->second)
        return 0;
    return falta;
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
    const qint64 expira = c["expiraMs"].get<qint64>();
    if (expira <= ahoraMs())
        return std::nullopt;
    const std::string uid = c["uid"].get<std::string>();
    const qint64 gen = c["gen"].get<qint64>();
    // Tokens minted before sessions had ids carry none; their account's generation still ends them.
    const std::string sid = c.contains("sid") && c["sid"].is_string() ? c["sid"].get<std::string>() : std::string();
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "SELECT generacion, deshabilitada, correo, correo_verificado FROM usuarios WHERE uid = ?1");
    s.bind(1, uid);
    if (!s.paso() || s.entero(1) != 0 || s.entero(0) != gen)
        return std::nullopt;
    if (!sid.empty()) {
        Sentencia ses(m_db, "SELECT revocada FROM sesiones WHERE sid = ?1");
        ses.bind(1, sid);
        if (!ses.paso() || ses.entero(0) != 0)
            return std::nullopt;
    }
    IdentidadVerificada id;
    id.uid = uid;
    id.correo = utf8Valido(s.texto(2));
    id.correoVerificado = s.entero(3) != 0;
    id.entradaMs = c.value("entradaMs", qint64(0));
    id.emitidoMs = c.value("emitidoMs", qint64(0));
    id.expiraMs = expira;
    id.sesion = claveSesion(sid, gen);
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
        Transaccion t(m_db);
        if (!t.empezada())
            return noDisponible<UsuarioCuenta>(t.codigo(), "guardar el perfil");
        if (nombre) {
            Sentencia s(m_db, "UPDATE usuarios SET nombre = ?2 WHERE uid = ?1");
            s.bind(1, uid).bind(2, recortar(*nombre, 1024));
            if (!s.ejecutar())
                return noDisponible<UsuarioCuenta>(s.codigo(), "guardar el perfil");
        }
        if (fotoUrl) {
            Sentencia s(m_db, "UPDATE usuarios SET foto_url = ?2 WHERE uid = ?1");
            s.bind(1, uid).bind(2, recortar(*fotoUrl, 4096));
            if (!s.ejecutar())
                return noDisponible<UsuarioCuenta>(s.codigo(), "guardar el perfil");
        }
        if (const int c = t.confirmar(); c != SQLITE_OK)
            return noDisponible<UsuarioCuenta>(c, "guardar el perfil");
    }
    auto u = usuario(uid);
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    R r;
    r.valor = *u;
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
    std::string hash;
    if (!m_turnos->hash(nueva, m_op.opsContrasena, m_op.memContrasena, hash))
        return R::fallo(ErrorCuenta::noDisponible, TurnosContrasena::textoOcupado());
    if (hash.empty())
        return R::fallo(ErrorCuenta::contrasenaDebil);
    std::lock_guard l(m_mutex);
    // The new password, the end of every session and the session that goes on: all or nothing.
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<SesionCuenta>(t.codigo(), "cambiar la contraseña");
    Sentencia s(m_db, "UPDATE usuarios SET hash_contrasena = ?2 WHERE uid = ?1");
    s.bind(1, id->uid).bind(2, hash);
    if (!s.ejecutar())
        return noDisponible<SesionCuenta>(s.codigo(), "cambiar la contraseña");
    if (const int c = agregarProveedor(id->uid, "password"); c != SQLITE_OK)
        return noDisponible<SesionCuenta>(c, "cambiar la contraseña");
    // Whoever knew the old password loses their sessions; this one goes on with a new one.
    if (auto rv = revocarEnTransaccion(id->uid); !rv.ok())
        return R::fallo(rv);
    auto u = usuario(id->uid);
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    R r = nuevaSesion(*u, id->entradaMs);
    if (!r.ok())
        return r;
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<SesionCuenta>(c, "cambiar la contraseña");
    Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
    g.bind(1, id->uid);
    terminaron({}, id->uid, g.paso() ? g.entero(0) : std::numeric_limits<qint64>::max());
    return r;
}

HechoCuenta Cuentas::quitarContrasena(const std::string &uid)
{
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible(t.codigo(), "quitar la contraseña");
    Sentencia s(m_db, "UPDATE usuarios SET hash_contrasena = NULL WHERE uid = ?1");
    s.bind(1, uid);
    if (!s.ejecutar())
        return noDisponible(s.codigo(), "quitar la contraseña");
    if (auto r = revocarEnTransaccion(uid); !r.ok())
        return r;
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible(c, "quitar la contraseña");
    Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
    g.bind(1, uid);
    terminaron({}, uid, g.paso() ? g.entero(0) : std::numeric_limits<qint64>::max());
    return {true};
}

HechoCuenta Cuentas::marcarCorreoVerificado(const std::string &uid)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE usuarios SET correo_verificado = 1 WHERE uid = ?1");
    s.bind(1, uid);
    if (!s.ejecutar())
        return noDisponible(s.codigo(), "marcar el correo verificado");
    return {true};
}

HechoCuenta Cuentas::fijarCorreo(const std::string &uid, const std::string &correoDado)
{
    const auto correo = normalizarCorreo(correoDado);
    if (!correoValido(correo))
        return HechoCuenta::fallo(ErrorCuenta::correoInvalido);
    auto otro = usuarioPorCorreo(correo);
    if (otro && otro->uid != uid)
        return HechoCuenta::fallo(ErrorCuenta::correoEnUso);
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "UPDATE usuarios SET correo = ?2, correo_verificado = 1 WHERE uid = ?1");
    s.bind(1, uid).bind(2, correo);
    if (s.ejecutar())
        return {true};
    // Only a uniqueness conflict means the address is someone else's.
    return s.conflicto() ? HechoCuenta::fallo(ErrorCuenta::correoEnUso) : noDisponible(s.codigo(), "guardar el correo");
}

HechoCuenta Cuentas::deshabilitar(const std::string &uid, bool deshabilitada)
{
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible(t.codigo(), "deshabilitar la cuenta");
    Sentencia s(m_db, "UPDATE usuarios SET deshabilitada = ?2 WHERE uid = ?1");
    s.bind(1, uid).bind(2, deshabilitada);
    if (!s.ejecutar())
        return noDisponible(s.codigo(), "deshabilitar la cuenta");
    if (deshabilitada) {
        // Its ID tokens end at once (refresh tokens stay refused while it is disabled).
        Sentencia g(m_db, "UPDATE usuarios SET generacion = generacion + 1 WHERE uid = ?1");
        g.bind(1, uid);
        if (!g.ejecutar())
            return noDisponible(g.codigo(), "deshabilitar la cuenta");
    }
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible(c, "deshabilitar la cuenta");
    if (deshabilitada) {
        Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
        g.bind(1, uid);
        terminaron({}, uid, g.paso() ? g.entero(0) : std::numeric_limits<qint64>::max());
    }
    return {true};
}

} // namespace service
