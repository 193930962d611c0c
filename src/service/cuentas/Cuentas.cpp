/*
 * Keeps the accounts in SQLite: opens and migrates the file, reads and changes users, replaces
 * passwords and counts sign-ups and attempts. `abrir` prepares keys, file permissions, connection
 * and schema in that order and gives back an object only when all of it worked. Changes of several
 * statements run under `m_mutex` inside one `Transaccion` that ends with `confirmar`; notices that
 * sessions ended go out after that. Methods holding the lock call others that take it again, so
 * the mutex has to be recursive. Password hashing runs through `m_turnos`, before the lock is
 * taken.
 */
#include "service/cuentas/Cuentas.h"

#include "platform/base/Registro.h"
#include "service/depositos/ArchivoSqlite.h"
#include "service/cuentas/CuentasSql.h"
#include "service/reglas/DireccionImagen.h"
#include "service/cuentas/TurnosContrasena.h"

#include <QThread>

#include <sodium.h>
#include <sqlite3.h>

#include <cerrno>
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
    // a confirmed address belongs to whoever proved it: the holder of a secret.
    R"(ALTER TABLE sesiones ADD COLUMN sid TEXT;
       UPDATE sesiones SET sid = lower(hex(randomblob(16)));
       CREATE UNIQUE INDEX sesiones_sid ON sesiones(sid);
       DELETE FROM confirmaciones;
       ALTER TABLE confirmaciones ADD COLUMN hash TEXT NOT NULL DEFAULT '';)",
    // Accounts reached through an outside identity provider: which provider account leads where.
    R"(CREATE TABLE identidades_externas (proveedor TEXT NOT NULL, sujeto TEXT NOT NULL, uid TEXT NOT NULL,
         creado_ms INTEGER NOT NULL, PRIMARY KEY (proveedor, sujeto));
       CREATE INDEX identidades_externas_uid ON identidades_externas(uid);)",
    // Anonymous sign-ups counted where the accounts live, not in one process's memory.
    R"(CREATE TABLE altas (direccion TEXT NOT NULL, ms INTEGER NOT NULL);
       CREATE INDEX altas_direccion ON altas(direccion);)",
};

// Parsing without exceptions: malformed text gives a value that is not an array, hence an empty
// list, and elements that are not strings are skipped.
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

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "ñandú" is 7 bytes but
// counts as 5.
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
    case ErrorCuenta::fotoInvalida: return "La foto debe ser una dirección web (https://…).";
    case ErrorCuenta::noDisponible: return "El servicio no puede atender esto ahora. Vuelve a intentarlo en un momento.";
    }
    // Reached by a value outside the enumeration; the switch has no default, so a new error needs
    // its own case to get a text of its own.
    return "Error de la cuenta.";
}

// The password appears only as the flag `tieneContrasena`; the hash is not part of the user
// record, so it cannot slip into the JSON.
json aJson(const UsuarioCuenta &u)
{
    return {{"uid", u.uid}, {"correo", u.correo}, {"nombre", u.nombre}, {"telefono", u.telefono},
            {"fotoUrl", u.fotoUrl}, {"correoVerificado", u.correoVerificado}, {"proveedores", u.proveedores},
            {"tieneContrasena", u.tieneContrasena}, {"deshabilitada", u.deshabilitada}, {"creadoMs", u.creadoMs}};
}


Cuentas::Cuentas(Reloj &reloj, Opciones opciones) : m_reloj(reloj), m_op(std::move(opciones))
{
    // Zero means "not chosen" for both hashing costs and takes libsodium's interactive limits.
    if (m_op.opsContrasena == 0)
        m_op.opsContrasena = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    if (m_op.memContrasena == 0)
        m_op.memContrasena = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const int nucleos = std::max(1, QThread::idealThreadCount());
    // Worked out before the waiting places, which subtract it. With 16 cores, 16 / 4 = 4 is capped
    // at 2 threads and 16 / 2 - 2 leaves 6 places; with 2 cores it is 1 thread and no place.
    if (m_op.hilosContrasena <= 0)
        m_op.hilosContrasena = std::clamp(nucleos / 4, 1, 2);
    // Zero is a valid choice here (nobody waits), so a negative value is what asks for the
    // default.
    if (m_op.esperaContrasena < 0)
        m_op.esperaContrasena = std::max(0, nucleos / 2 - m_op.hilosContrasena);
    m_turnos = std::make_unique<TurnosContrasena>(m_op.hilosContrasena, m_op.esperaContrasena);
}

Cuentas::~Cuentas()
{
    m_oyenteFines.reset(); // no notice runs once the accounts start going
    m_turnos.reset(); // work still running finishes before the connection goes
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
    // The mode given to `open` applies only to a file it creates, so an existing one is tightened
    // by `fchmod` below. With O_NOFOLLOW a symbolic link as the last part of the path is refused
    // instead of having its target changed.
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
    // Either file may be absent, as after an orderly close, and is then passed over. O_CREAT is
    // left out so that no empty one is made.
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

// Null means failure, with the reason in `error` when the caller gave one. A non-empty `postgres`
// option sends the whole opening to `abrirPostgres`, so none of the SQLite steps below run for it.
std::unique_ptr<Cuentas> Cuentas::abrir(const std::filesystem::path &carpeta, Reloj &reloj, Opciones opciones,
                                        std::string *error)
{
    if (!opciones.postgres.empty())
        return abrirPostgres(carpeta, reloj, std::move(opciones), error);
    std::unique_ptr<Cuentas> c(new Cuentas(reloj, std::move(opciones)));
    // Keys come from the data folder unless the options name a file for them. They are loaded
    // before the database is touched, so a failure here leaves no new account file behind.
    c->m_tokens = c->m_op.archivoClaves.empty() ? Tokens::abrir(carpeta, error)
                                                : Tokens::deArchivo(c->m_op.archivoClaves, false, nullptr, error);
    if (!c->m_tokens)
        return nullptr;
    const auto ruta = carpeta / "cuentas.sqlite3";
    const std::string archivo = ruta.string();
    if (!prepararArchivoPrivado(ruta, error))
        return nullptr;
    // A null name makes SQLite use its default VFS.
    const char *vfs = c->m_op.vfs.empty() ? nullptr : c->m_op.vfs.c_str();
    sqlite3 *db = nullptr;
    // FULLMUTEX makes SQLite serialise calls on this connection, but sequences of statements still
    // need `m_mutex`.
    int r = sqlite3_open_v2(ruta.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, vfs);
    c->m_conexion = cuentas_sql::conexionSqlite(db); // closes it whatever happens next
    c->m_db = c->m_conexion.get();
    if (r != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and its message says
        // more; `db` is null only when it could not be allocated, and then the text comes from the
        // code alone.
        if (error)
            *error = "No se pudo abrir el archivo de cuentas " + archivo + ": "
                   + (db ? sqlite3_errmsg(db) : sqlite3_errstr(r)) + ".";
        return nullptr;
    }
    // From here on result codes carry detail in their upper bits, so a comparison with a basic
    // code has to mask them, as the read-only test below does: 1032 & 0xff is 8, SQLITE_READONLY.
    sqlite3_extended_result_codes(db, 1);
    // A lock held by another connection is waited for up to 5 seconds before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    // SQLite falls back to reading only when it may not write: refused now rather than
    // discovered at the first sign-in.
    if (sqlite3_db_readonly(db, "main") == 1) {
        if (error) *error = textoSoloLectura(archivo);
        return nullptr;
    }
    bool danado = false;
    // Checked before the switch to WAL and the migrations, since both write to the file. `danado`
    // separates a damaged file from one that could not be read, and each gets its own message.
    const std::string problema = problemaDeArchivo(db, &danado);
    if (!problema.empty()) {
        if (error)
            *error = danado ? textoArchivoDanado("cuentas", archivo, problema)
                            : "No se pudo leer el archivo de cuentas " + archivo + ": " + problema + ".";
        return nullptr;
    }
    // WAL mode is stored in the file, while the other two settings belong to the connection and
    // must be set on each opening. With NORMAL a power cut may lose the latest commits but does
    // not corrupt the database.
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

// Brings the schema up to date by running the entries of `kMigraciones` that the file has not had.
// The position in the list is the version, so entries may only be added at the end: moving or
// editing one would leave existing files with a different schema under the same number.
bool Cuentas::migrar(std::string *error)
{
    Sentencia v(m_db, "PRAGMA user_version");
    if (!v.paso()) {
        if (error) *error = "La base de cuentas está dañada: " + m_db->detalle(v.codigo());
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
    // A file at version 2 runs entries 2 and 3 and ends at 4. Each step and its new number are
    // committed together, so an interrupted start resumes at the step that did not finish.
    for (qint64 i = version; i < total; ++i) {
        std::string sql = std::string("BEGIN IMMEDIATE;") + kMigraciones[i] + "; PRAGMA user_version="
                        + std::to_string(i + 1) + "; COMMIT;";
        const int r = cuentas_sql::exec(m_db, sql.c_str());
        if (r != SQLITE_OK) {
            // The text is built before the ROLLBACK, while the failed statement is still the last
            // thing the connection did.
            if (error) *error = "No se pudo preparar la base de cuentas: " + textoFallo(r, "migrar");
            // Execution stops at the failing statement, before COMMIT, so the open transaction has
            // to be ended here.
            cuentas_sql::exec(m_db, "ROLLBACK");
            return false;
        }
    }
    return true;
}

// The detail of the failure goes to the log under the name in `que`; the caller gets the
// connection's text for that code.
std::string Cuentas::textoFallo(int codigo, const char *que) const
{
    qCWarning(lcService).noquote() << "Cuentas:" << que << "falló:" << QString::fromStdString(m_db->detalle(codigo));
    return m_db->textoFallo(codigo);
}

// Shortens to at most `maximo` bytes without splitting a UTF-8 character. "año" is 61 C3 B1 6F:
// with a limit of 2 the cut would fall before B1, a continuation byte, so it moves back to 1 and
// leaves "a"; a limit of 3 leaves "añ".
std::string Cuentas::recortar(const std::string &s, std::size_t maximo)
{
    if (s.size() <= maximo)
        return s;
    std::size_t fin = maximo;
    while (fin > 0 && (static_cast<unsigned char>(s[fin]) & 0xC0) == 0x80)
        --fin;
    return s.substr(0, fin);
}

// Times in these methods come from the clock given to the constructor, not from the system
// directly, so a caller can control expiry and windows.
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

// Expects the normalised form: surrounding spaces would make it fail. "a@b", "a@.es" and "a@b..es"
// are refused, while bytes above 0x7F are accepted.
bool Cuentas::correoValido(const std::string &correo)
{
    if (correo.empty() || correo.size() > 254)
        return false;
    auto arroba = correo.find('@');
    if (arroba == 0 || arroba == std::string::npos || correo.find('@', arroba + 1) != std::string::npos)
        return false;
    const std::string dominio = correo.substr(arroba + 1);
    auto punto = dominio.find('.');
    // The test for a missing dot must come first: it also covers an empty domain, on which
    // `back()` would be undefined.
    if (punto == std::string::npos || punto == 0 || dominio.back() == '.' || dominio.find("..") != std::string::npos)
        return false;
    for (unsigned char c : correo)
        if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c == '\\')
            return false;
    return true;
}

bool Cuentas::contrasenaValida(const std::string &contrasena)
{
    // The minimum counts characters and the maximum counts bytes: "ñandú" is refused with 5
    // characters although it takes 7 bytes.
    return escalares(contrasena) >= 6 && contrasena.size() <= 4096;
}

// `donde` is pasted into the SQL as a column name and must be a constant from this class ("uid" or
// "correo"); `valor` is bound and may be anything. The columns are read by position, so the SELECT
// list and the indexes below must change together.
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
    // Goes through the same normalisation as storage, so capitals and outer spaces do not matter.
    // A blank address ends here without a query.
    const auto c = normalizarCorreo(correo);
    if (c.empty())
        return std::nullopt;
    return leerUsuario("correo", c);
}

// Returns a SQLite code. An unknown user or a provider already listed is SQLITE_OK with nothing
// written. The list is read and then written back whole, so the caller should hold `m_mutex`
// across both, as happens on the way through `ponerContrasena`.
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

// An absent optional leaves its field alone, while an empty text clears it. Both fields are
// committed together.
ResultadoCuenta<UsuarioCuenta> Cuentas::actualizarPerfil(const std::string &uid, const std::optional<std::string> &nombre,
                                                          const std::optional<std::string> &fotoUrl)
{
    using R = ResultadoCuenta<UsuarioCuenta>;
    if (!usuario(uid))
        return R::fallo(ErrorCuenta::sinUsuario);
    // The account's photo is copied into every company he joins and shown in people search:
    // a web address, or none (the empty text takes it away).
    if (fotoUrl && !fotoUrl->empty() && !direccionImagenValida(*fotoUrl))
        return R::fallo(ErrorCuenta::fotoInvalida);
    {
        std::lock_guard l(m_mutex);
        Transaccion t(m_db);
        if (!t.empezada())
            return noDisponible<UsuarioCuenta>(t.codigo(), "guardar el perfil");
        if (nombre) {
            Sentencia s(m_db, "UPDATE usuarios SET nombre = ?2 WHERE uid = ?1");
            // The limit is in bytes, and `recortar` keeps the cut between characters.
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
    // Read again after the commit, so the caller gets the values as stored, including a shortened
    // name.
    auto u = usuario(uid);
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    R r;
    r.valor = *u;
    return r;
}

bool Cuentas::entradaReciente(qint64 entradaMs) const
{
    // Measured from the sign-in itself and inclusive at the limit: an entry exactly
    // `entradaRecienteMs` old still counts as recent.
    return ahoraMs() - entradaMs <= m_op.entradaRecienteMs;
}

ResultadoCuenta<SesionCuenta> Cuentas::cambiarContrasena(const std::string &idTokenDado, const std::string &nueva,
                                                        const PaseDelLlamante &propio)
{
    using R = ResultadoCuenta<SesionCuenta>;
    auto id = verificarIdToken(idTokenDado);
    if (!id)
        return R::fallo(ErrorCuenta::tokenInvalido);
    if (!entradaReciente(id->entradaMs))
        return R::fallo(ErrorCuenta::requiereEntradaReciente);
    // Hashing is slow on purpose and may have to wait for a turn, so it is done before `m_mutex`
    // is taken; otherwise other account calls would wait behind it.
    std::string hash;
    if (auto fallo = hashNuevo(nueva, hash))
        return *fallo;
    std::lock_guard l(m_mutex);
    // The new password, the end of every session and the session that goes on: all or nothing.
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<SesionCuenta>(t.codigo(), "cambiar la contraseña");
    // The original sign-in time is handed on, so changing the password does not count as a fresh
    // entry for `entradaReciente`.
    return ponerContrasena(t, id->uid, hash, false, propio, id->entradaMs, "cambiar la contraseña");
}

// An empty optional means success, with the result in `hash`; a value is the failure for the
// caller to return as it is. Too short or too long a password is refused before it takes up a
// turn.
std::optional<ResultadoCuenta<SesionCuenta>> Cuentas::hashNuevo(const std::string &nueva, std::string &hash)
{
    using R = ResultadoCuenta<SesionCuenta>;
    if (!contrasenaValida(nueva))
        return R::fallo(ErrorCuenta::contrasenaDebil);
    if (!m_turnos->hash(nueva, m_op.opsContrasena, m_op.memContrasena, hash))
        return R::fallo(ErrorCuenta::noDisponible, TurnosContrasena::textoOcupado());
    // A turn that ran but left no hash ends here, so an empty one does not reach the database.
    if (hash.empty())
        return R::fallo(ErrorCuenta::contrasenaDebil);
    return std::nullopt;
}

// The caller must hold `m_mutex` and have started `t`; this method confirms it on success. On any
// failure it returns before `confirmar`, and the caller should add nothing more to the
// transaction.
ResultadoCuenta<SesionCuenta> Cuentas::ponerContrasena(Transaccion &t, const std::string &uid, const std::string &hash,
                                                       bool confirmaCorreo, const PaseDelLlamante &propio,
                                                       qint64 entradaMs, const char *que)
{
    using R = ResultadoCuenta<SesionCuenta>;
    Sentencia pon(m_db, confirmaCorreo ? "UPDATE usuarios SET hash_contrasena = ?2, correo_verificado = 1 WHERE uid = ?1"
                                       : "UPDATE usuarios SET hash_contrasena = ?2 WHERE uid = ?1");
    pon.bind(1, uid).bind(2, hash);
    if (!pon.ejecutar())
        return noDisponible<SesionCuenta>(pon.codigo(), que);
    if (const int c = agregarProveedor(uid, "password"); c != SQLITE_OK)
        return noDisponible<SesionCuenta>(c, que);
    // A reset code mailed before ends too: whoever read that mail once has no way back in after
    // the password was set to shut him out. Marked, not deleted, so that the code is told apart.
    auto antes = usuario(uid);
    if (!antes)
        return R::fallo(ErrorCuenta::sinUsuario);
    // Rows whose `expira_ms` is already zero or negative keep the value they have.
    Sentencia codigos(m_db, "UPDATE restablecimientos SET expira_ms = ?2 WHERE correo = ?1 AND expira_ms > 0");
    codigos.bind(1, normalizarCorreo(antes->correo)).bind(2, kCodigoTerminadoPorContrasena);
    if (!codigos.ejecutar())
        return noDisponible<SesionCuenta>(codigos.codigo(), que);
    // Whoever knew the old password loses their sessions and their devices' passes; this one
    // goes on with a new session, and its device keeps its pass.
    if (auto rv = revocarEnTransaccion(uid, propio, kRevocadaPorContrasena); !rv.ok())
        return R::fallo(rv);
    // Read again because the statements above changed the row: the new session should start from
    // the current providers and verified flag.
    auto u = usuario(uid);
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    // Must follow the revocation, which would otherwise end this session with the rest, and
    // precede the commit, so that the password is not changed without a session to go on with.
    R r = nuevaSesion(*u, entradaMs);
    if (!r.ok())
        return r;
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<SesionCuenta>(c, que);
    // Announced after the commit, so nobody is told of an end that was not stored.
    terminaronTodas(uid);
    return r;
}

// A NULL hash is what the rest of the class reads as "no password". The revocation shares the
// transaction, and unlike `ponerContrasena` no session is created to carry on.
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
    terminaronTodas(uid);
    return {true};
}

HechoCuenta Cuentas::marcarCorreoVerificado(const std::string &uid)
{
    std::lock_guard l(m_mutex);
    // A single statement is a transaction of its own in SQLite, so the lock is enough here.
    Sentencia s(m_db, "UPDATE usuarios SET correo_verificado = 1 WHERE uid = ?1");
    s.bind(1, uid);
    if (!s.ejecutar())
        return noDisponible(s.codigo(), "marcar el correo verificado");
    return {true};
}

// Sets the address and marks it verified in one go. No proof of ownership is asked for here, so
// the caller must have obtained it.
HechoCuenta Cuentas::fijarCorreo(const std::string &uid, const std::string &correoDado)
{
    const auto correo = normalizarCorreo(correoDado);
    if (!correoValido(correo))
        return HechoCuenta::fallo(ErrorCuenta::correoInvalido);
    // Answers the usual conflict early. The address can still be taken between this look and the
    // UPDATE, and then the UNIQUE column decides. Finding the same account is no conflict.
    auto otro = usuarioPorCorreo(correo);
    if (otro && otro->uid != uid)
        return HechoCuenta::fallo(ErrorCuenta::correoEnUso);
    // Taken before the UPDATE, since the old address is needed afterwards to find its reset code.
    const auto antes = usuario(uid);
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible(t.codigo(), "guardar el correo");
    Sentencia s(m_db, "UPDATE usuarios SET correo = ?2, correo_verificado = 1 WHERE uid = ?1");
    s.bind(1, uid).bind(2, correo);
    if (!s.ejecutar()) {
        // Only a uniqueness conflict means the address is someone else's.
        return s.conflicto() ? HechoCuenta::fallo(ErrorCuenta::correoEnUso) : noDisponible(s.codigo(), "guardar el correo");
    }
    // A reset code mailed to the address it leaves goes with it: whoever signs up with that
    // address later is not reset by a code mailed to this account.
    if (antes && normalizarCorreo(antes->correo) != correo) {
        Sentencia codigo(m_db, "DELETE FROM restablecimientos WHERE correo = ?1");
        codigo.bind(1, normalizarCorreo(antes->correo));
        if (!codigo.ejecutar())
            return noDisponible(codigo.codigo(), "guardar el correo");
    }
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible(c, "guardar el correo");
    return {true};
}

// Works both ways. Enabling again does not lower `generacion`, so ID tokens ended by the disabling
// do not come back to life.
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
    if (deshabilitada)
        terminaronTodas(uid);
    return {true};
}

} // namespace service

namespace service {

// Counts sign-ups over the last hour and notes this one if it fits. `false` is a regular answer
// (limit reached), distinct from the failure returned when the database does not respond. Counting
// and noting share the lock, so two threads cannot both take the last place.
ResultadoCuenta<bool> Cuentas::admitirAlta(const std::string &direccion, int porDireccion, int total, int reserva)
{
    const qint64 ahora = ahoraMs();
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible(t.codigo(), "contar el alta");
    Sentencia borra(m_db, "DELETE FROM altas WHERE ms <= ?1");
    borra.bind(1, ahora - 3600 * 1000);
    if (!borra.ejecutar())
        return noDisponible(borra.codigo(), "contar el alta");
    // One pass gives both figures: COUNT skips the NULL that CASE yields for other addresses. An
    // aggregate returns a row even for an empty table, so no row means a failure.
    Sentencia cuenta(m_db, "SELECT COUNT(*), COUNT(CASE WHEN direccion = ?1 THEN 1 END) FROM altas");
    cuenta.bind(1, direccion);
    if (!cuenta.paso())
        return noDisponible(cuenta.codigo(), "contar el alta");
    // The reserve lets new addresses in when the total is used up. With 5 per address, 100 in
    // total and a reserve of 1, an address with no sign-up yet is admitted at 100, while one that
    // already has 1 is refused. The total can therefore be exceeded.
    if (cuenta.entero(1) >= porDireccion || (cuenta.entero(0) >= total && cuenta.entero(1) >= reserva))
        return {false};
    Sentencia anota(m_db, "INSERT INTO altas (direccion, ms) VALUES (?1, ?2)");
    anota.bind(1, direccion).bind(2, ahora);
    if (!anota.ejecutar())
        return noDisponible(anota.codigo(), "contar el alta");
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible(c, "contar el alta");
    return {true};
}

// Counts one try against several limits at once. The answer holds the row ids of the noted tries,
// to be handed to `devolverIntentos` if they should not count; an empty list means that some key
// was at its limit.
ResultadoCuenta<std::vector<qint64>> Cuentas::contarIntentos(const std::vector<std::pair<std::string, int>> &claves)
{
    using R = ResultadoCuenta<std::vector<qint64>>;
    // The keys share the wrong passwords' table under a prefix no address has (a space).
    const auto clave = [](const std::string &c) { return "# " + c; };
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<std::vector<qint64>>(t.codigo(), "contar el intento");
    // Clears expired rows of the whole table, wrong passwords included, since both kinds share the
    // same window.
    Sentencia borra(m_db, "DELETE FROM fallos WHERE ms < ?1");
    borra.bind(1, ahoraMs() - m_op.ventanaFallosMs);
    if (!borra.ejecutar())
        return noDisponible<std::vector<qint64>>(borra.codigo(), "contar el intento");
    // Every key is checked before any is noted, so a try refused by one limit does not use up the
    // others. With a maximum of 5, the try that finds 5 rows is refused.
    for (const auto &[c, maximo] : claves) {
        Sentencia cuenta(m_db, "SELECT COUNT(*) FROM fallos WHERE correo = ?1");
        cuenta.bind(1, clave(c));
        if (!cuenta.paso())
            return noDisponible<std::vector<qint64>>(cuenta.codigo(), "contar el intento");
        if (cuenta.entero(0) >= maximo)
            return R{};
    }
    std::vector<qint64> ids;
    for (const auto &[c, maximo] : claves) {
        (void)maximo;
        Sentencia anota(m_db, "INSERT INTO fallos (correo, ms) VALUES (?1, ?2) RETURNING rowid");
        anota.bind(1, clave(c)).bind(2, ahoraMs());
        // A row is expected. SQLITE_ERROR is given when the statement did not fail but returned
        // none, so that the caller still gets a failure code.
        if (!anota.paso())
            return noDisponible<std::vector<qint64>>(anota.fallo() ? anota.codigo() : SQLITE_ERROR, "contar el intento");
        ids.push_back(anota.entero(0));
        // Steps once more to run the INSERT to its end: a second row or an error at this point
        // counts as a failure.
        if (anota.paso() || anota.fallo())
            return noDisponible<std::vector<qint64>>(anota.fallo() ? anota.codigo() : SQLITE_ERROR, "contar el intento");
    }
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<std::vector<qint64>>(c, "contar el intento");
    return R{ids};
}

// Takes back exactly the tries whose ids are given, leaving other tries of the same keys counted.
// Each deletion stands alone, so one that fails does not hold back the rest.
void Cuentas::devolverIntentos(const std::vector<qint64> &intentos)
{
    std::lock_guard l(m_mutex);
    for (qint64 id : intentos) {
        // Should this not be stored, the try merely stays counted.
        Sentencia quita(m_db, "DELETE FROM fallos WHERE rowid = ?1");
        quita.bind(1, id).ejecutar();
    }
}

} // namespace service
