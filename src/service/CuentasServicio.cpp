/*
 * Builds the account, mail, file storage and callable function objects, keeps them in one shared
 * Estado and hooks them into a running Servicio. Startup goes through `instalar`, which opens the
 * parts that can fail first and registers callbacks only once they are open. After that, requests
 * under /cuentas/ reach `manejarCuentas`, which reads the JSON body, calls the accounts object and
 * turns its result into an HTTP reply through the small helpers above it. The other callbacks
 * verify ID tokens, report how long a session has left and run functions by name, all on that same
 * Estado.
 */
#include "service/CuentasServicio.h"

#include "platform/base/Registro.h"
#include "service/depositos/DepositoPostgres.h"
#include "service/cuentas/ProveedoresExternos.h"
#include "service/Servicio.h"
#include "service/red/ServidorHttp.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

namespace service {

using nlohmann::json;

namespace {

// Gives the callable functions access to documents under the server's own identity, not that of
// the person calling. A function therefore has to check for itself what its caller may do.
class DocumentosServicio final : public DocumentosFunciones {
public:
    explicit DocumentosServicio(Servicio &s) : m_s(s) {}
    db::Result<std::optional<db::Document>> leer(const db::Path &ruta) override
    {
        return m_s.leerAhora(Identidad::delServidor(), ruta);
    }
    db::Result<std::vector<db::Document>> consultar(const db::Query &consulta) override
    {
        return m_s.consultarAhora(Identidad::delServidor(), consulta);
    }
    db::Status confirmar(db::Transaction transaccion) override
    {
        // A successful commit returns a value that this interface has no place for, so only an
        // error is passed on.
        auto r = m_s.confirmarAhora(Identidad::delServidor(), std::move(transaccion));
        if (!r)
            return r.error();
        return {};
    }

private:
    // Not owned: the service must be alive whenever a function reads or writes through this
    // adapter.
    Servicio &m_s;
};

} // namespace

std::unique_ptr<DocumentosFunciones> documentosDe(Servicio &servicio)
{
    return std::make_unique<DocumentosServicio>(servicio);
}

namespace {

// The HTTP status is only a coarse class: 503 for unavailable, 401 for a bad token or ended
// session, 400 for everything else. The exact cause travels in "code", the enum's number. An empty
// message falls back to the standard text, and "motivo" is left out when empty, so clients must
// treat it as optional.
RespuestaHttp errorCuenta(ErrorCuenta e, const std::string &mensaje = {}, const std::string &motivo = {})
{
    const int http = e == ErrorCuenta::noDisponible                                           ? 503
                   : e == ErrorCuenta::tokenInvalido || e == ErrorCuenta::sesionCaducada ? 401
                                                                                          : 400;
    json error = {{"code", static_cast<int>(e)}, {"message", mensaje.empty() ? textoErrorCuenta(e) : mensaje}};
    if (!motivo.empty())
        error["motivo"] = motivo;
    return RespuestaHttp::json(http, {{"error", error}});
}

template <class T>
RespuestaHttp errorCuenta(const ResultadoCuenta<T> &r)
{
    return errorCuenta(r.error, r.texto(), r.motivo);
}

// With the service's time, so that a client whose clock is off reads what the service stamps
// (the token's expiry, presences, typing marks) on its own clock.
json sesionJson(const SesionCuenta &s)
{
    return {{"usuario", aJson(s.usuario)}, {"idToken", s.idToken}, {"refreshToken", s.refreshToken},
            {"expiraMs", s.expiraMs}, {"ahoraMs", QDateTime::currentMSecsSinceEpoch()}};
}

// The app's link that opens the reset sheet with `codigo` filled (TaEnlaces, ajustesRestablecerDeURL).
std::string enlaceRestablecimiento(const std::string &codigo)
{
    return "tandelo://restablecer?codigo=" + codigo;
}

RespuestaHttp deSesion(const ResultadoCuenta<SesionCuenta> &r)
{
    return r.ok() ? RespuestaHttp::json(200, sesionJson(r.valor)) : errorCuenta(r);
}

// A missing field and one of another type both read as empty, so {"correo": 5} behaves like {} and
// no handler throws on a badly typed body. Where absent and empty must differ, as in the profile
// route, this helper does not serve.
std::string campo(const json &j, const char *nombre)
{
    auto it = j.find(nombre);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A password change or reset may show the asking device's pass ("deviceId", "secreto"), which
// then outlives it while every other device's goes.
PaseDelLlamante paseDelLlamante(const json &cuerpo)
{
    return {campo(cuerpo, "deviceId"), campo(cuerpo, "secreto")};
}

// Returns what follows the seven characters of "Bearer ", trimmed, or an empty array when the
// header is absent or has another scheme.
QByteArray bearer(const PeticionHttp &p)
{
    const QByteArray a = p.cabecera("Authorization").trimmed();
    return a.startsWith("Bearer ") ? a.mid(7).trimmed() : QByteArray();
}

} // namespace

// Everything the registered callbacks need, owned in one place. Members are destroyed in reverse
// order, so `funciones`, built on `cuentas`, `documentos` and `correo`, goes before them; keep it
// declared after those three.
struct CuentasServicio::Estado {
    // The reserve is capped at the normal allowance of a group, so it can never grant more than
    // that: a reserve of 5 with an allowance of 2 becomes 2.
    Estado(Reloj &r, const OpcionesCuentas &op)
        : reloj(r), altasPorDireccion(op.altasPorHoraPorDireccion), altasTotales(op.altasPorHora),
          altasDeReserva(std::min(op.altasDeReservaPorDireccion, op.altasPorHoraPorDireccion))
    {
    }
    Reloj &reloj;
    const int altasPorDireccion, altasTotales, altasDeReserva; // sign-ups within an hour (Cuentas::admitirAlta)
    std::unique_ptr<Cuentas> cuentas;
    std::unique_ptr<Correo> correo;
    std::unique_ptr<Almacen> almacen;
    std::unique_ptr<DocumentosFunciones> documentos;
    std::unique_ptr<Funciones> funciones;
    std::unique_ptr<VerificadorExterno> externos;
};

// Returns null when the accounts or the file storage cannot be opened. Both are tried before the
// first registration, so a failed call leaves no callback behind in the service.
std::unique_ptr<CuentasServicio> CuentasServicio::instalar(Servicio &servicio, Reloj &reloj, OpcionesCuentas op,
                                                           std::string *error)
{
    const std::filesystem::path carpeta = servicio.carpetaDatos().toStdString();
    auto estado = std::make_shared<Estado>(reloj, op);
    Cuentas::Opciones opCuentas = op.cuentas;
    // On a shared PostgreSQL store the accounts live in the same database, so that every
    // instance knows every account, session and counter.
    const QString almacen = servicio.opciones().almacen;
    // Fills in the connection only when the caller gave none; an explicit one in the options wins.
    // The key file goes with it, so the two stay a pair.
    if (opCuentas.postgres.empty() && DepositoPostgres::esConexion(almacen.toStdString())) {
        opCuentas.postgres = almacen.toStdString();
        opCuentas.postgresClaveArchivo = QFile::encodeName(servicio.opciones().almacenClaveArchivo).toStdString();
    }
    if (opCuentas.archivoClaves.empty())
        opCuentas.archivoClaves = QFile::encodeName(servicio.opciones().archivoClaves).toStdString();
    estado->cuentas = Cuentas::abrir(carpeta, reloj, std::move(opCuentas), error);
    if (!estado->cuentas)
        return nullptr;
    estado->correo = std::make_unique<Correo>(op.correo ? *op.correo : ConfigCorreo::desdeEntorno(carpeta));
    std::string prefijo = op.prefijoDescarga;
    if (prefijo.empty())
        prefijo = (servicio.url().toString(QUrl::StripTrailingSlash) + servicio.rutaConClave(QStringLiteral("/almacen/o/"))).toStdString();
    OpcionesAlmacen opAlmacen = op.almacen;
    // Without a configured folder, the files stay in this instance's data folder and the storage
    // options are used as given, even when the documents are in PostgreSQL.
    std::filesystem::path carpetaArchivos = carpeta / "almacen";
    if (!servicio.opciones().carpetaArchivos.isEmpty()) {
        carpetaArchivos = QFile::encodeName(servicio.opciones().carpetaArchivos).toStdString();
        // A shared folder: what is in it is every instance's, so its metadata go to the database.
        if (opAlmacen.postgres.empty() && DepositoPostgres::esConexion(almacen.toStdString())) {
            opAlmacen.postgres = almacen.toStdString();
            opAlmacen.postgresClaveArchivo = QFile::encodeName(servicio.opciones().almacenClaveArchivo).toStdString();
        }
    }
    estado->almacen = std::make_unique<Almacen>(carpetaArchivos, prefijo, opAlmacen);
    // The constructor has no result to return, so its failure is read here, before anything can
    // use the storage.
    if (!estado->almacen->errorAlAbrir().empty()) {
        if (error)
            *error = estado->almacen->errorAlAbrir();
        return nullptr;
    }
    estado->documentos = documentosDe(servicio);
    estado->externos = std::make_unique<VerificadorExterno>(op.proveedores, reloj, op.lectorClaves);
    estado->funciones =
        std::make_unique<Funciones>(*estado->cuentas, *estado->documentos, *estado->correo, op.funciones);

    // The verifier and the session control hold the state weakly and check it on every call. Once
    // it is gone they fail closed: no identity, and zero time left for any session.
    std::weak_ptr<Estado> debil = estado;
    servicio.ponerVerificador([debil](const QByteArray &token) -> std::optional<Identidad> {
        auto e = debil.lock();
        if (!e)
            return std::nullopt;
        auto id = e->cuentas->verificarIdToken(token.toStdString());
        if (!id)
            return std::nullopt;
        Identidad r = Identidad::usuario(id->uid, id->correo);
        r.expiraMs = id->expiraMs;
        // The session and expiry must be carried over into the identity, because
        // `control.restante` gets only that identity and reads both back from it.
        r.sesion = id->sesion;
        r.correoVerificado = id->correoVerificado;
        r.entradaMs = id->entradaMs;
        return r;
    });
    ControlSesiones control;
    control.restante = [debil](const Identidad &id) -> qint64 {
        auto e = debil.lock();
        return e ? e->cuentas->restante(id.uid, id.sesion, id.expiraMs) : 0;
    };
    control.alTerminar = [debil](std::function<void()> aviso) -> std::shared_ptr<void> {
        auto e = debil.lock();
        return e ? e->cuentas->alTerminarSesiones(std::move(aviso)) : nullptr;
    };
    servicio.ponerControlSesiones(std::move(control));
    // Unlike the callbacks above, these hold the state strongly, so the functions keep working
    // after the returned CuentasServicio is destroyed, for as long as the service keeps them.
    for (const QString &nombre : estado->funciones->nombres())
        servicio.registrarFuncion(nombre, [estado](const LlamadaFuncion &ll) { return estado->funciones->llamar(ll); });
    // An aliasing shared_ptr: it points at the storage but shares the count of the whole Estado,
    // so the storage routes keep alive the object that owns it.
    Almacen::instalarEn(servicio, std::shared_ptr<Almacen>(estado, estado->almacen.get()));

    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<CuentasServicio> cs(new CuentasServicio(estado));
    // Each request gets a temporary CuentasServicio on the same Estado, which costs one pointer
    // copy and does not depend on `cs` still existing.
    auto rutaCuentas = [estado](const PeticionHttp &p) { return CuentasServicio(estado).manejarCuentas(p); };
    servicio.registrarRuta("POST", QStringLiteral("/cuentas/"), rutaCuentas);
    servicio.registrarRuta("GET", QStringLiteral("/cuentas/"), rutaCuentas);
    return cs;
}

// These references are valid as long as the Estado lives; `instalar` fills all four members before
// it hands out an object.
Cuentas &CuentasServicio::cuentas() { return *m_estado->cuentas; }
Almacen &CuentasServicio::almacen() { return *m_estado->almacen; }
Funciones &CuentasServicio::funciones() { return *m_estado->funciones; }
const Correo &CuentasServicio::correo() const { return *m_estado->correo; }

// Routes are tried in order, in two groups: those open to anyone come first, and those that need
// an ID token follow the bearer check. A new route's place decides whether it requires sign-in.
RespuestaHttp CuentasServicio::manejarCuentas(const PeticionHttp &p)
{
    Cuentas &c = *m_estado->cuentas;
    // An empty body counts as {}, so a GET passes. Parsing runs with exceptions off and yields a
    // discarded value on bad input, which fails the object test just as a valid array or number
    // does, and ends in a 400.
    const json cuerpo = p.cuerpo.isEmpty() ? json::object() : json::parse(p.cuerpo.toStdString(), nullptr, false);
    if (!cuerpo.is_object())
        return RespuestaHttp::json(400, {{"error", {{"code", 400}, {"message", "La petición no es JSON válido."}}}});
    const QString r = p.ruta;

    if (r == "/cuentas/alta") {
        // Anyone may sign up, so sign-ups are counted per address group and in all: each costs a
        // password hash and a row. Only those that passed validation and hold a hashing turn
        // count (Cuentas::crearConCorreo asks when it is about to hash).
        const std::string direccion =
            p.remitente.isNull() ? std::string("local") : ServidorHttp::grupoDe(p.remitente).toStdString();
        // The sign-up limit goes in as a callback, so that the accounts object decides when to
        // spend a turn. Capturing by reference is fine only while it is called before
        // crearConCorreo returns. Callers without a remote address share one group, "local".
        return deSesion(c.crearConCorreo(campo(cuerpo, "correo"), campo(cuerpo, "contrasena"), [&] {
            return c.admitirAlta(direccion, m_estado->altasPorDireccion, m_estado->altasTotales, m_estado->altasDeReserva);
        }));
    }
    if (r == "/cuentas/entrar")
        return deSesion(c.entrarConCorreo(campo(cuerpo, "correo"), campo(cuerpo, "contrasena")));
    if (r == "/cuentas/token")
        return deSesion(c.entrarConTokenPersonalizado(campo(cuerpo, "token")));
    if (r == "/cuentas/refrescar")
        return deSesion(c.refrescar(campo(cuerpo, "refreshToken")));
    if (r == "/cuentas/salir") {
        auto hecho = c.cerrarSesion(campo(cuerpo, "refreshToken"));
        return hecho.ok() ? RespuestaHttp::json(200, json::object()) : errorCuenta(hecho);
    }
    if (r == "/cuentas/restablecer") {
        // The same answer whether or not the address has an account.
        auto creado = c.crearCodigoRestablecimiento(campo(cuerpo, "correo"));
        if (!creado.ok())
            return errorCuenta(creado);
        // Empty when no code was made; the request then falls through to the same 200 and {} that
        // follow a mail sent.
        if (const auto &codigo = creado.valor) {
            MensajeCorreo m;
            m.para = Cuentas::normalizarCorreo(campo(cuerpo, "correo"));
            m.asunto = "Restablece tu contraseña de Tandelo";
            m.texto = "Para elegir una contraseña nueva usa este código en la app:\n\n    " + *codigo
                    + "\n\nO abre este enlace en el equipo donde tienes Tandelo abierto:\n\n    "
                    + enlaceRestablecimiento(*codigo)
                    + "\n\nCaduca en una hora. Si no lo pediste tú, ignora este correo.\n";
            const std::string motivo = m_estado->correo->enviar(m);
            if (motivo == "sin_remitente")
                return RespuestaHttp::json(503, {{"error", {{"code", 503}, {"message", "No pudimos enviar el correo. Inténtalo más tarde."}}}});
        }
        return RespuestaHttp::json(200, json::object());
    }
    if (r == "/cuentas/proveedor") {
        // The provider's ID token is checked here (signature, issuer, audience, expiry, nonce)
        // before it reaches any account. Neither the token nor the nonce is logged.
        auto id = m_estado->externos->verificar(campo(cuerpo, "proveedor"), campo(cuerpo, "idToken"),
                                                campo(cuerpo, "nonce"));
        if (!id.ok())
            return errorCuenta(id);
        // Only the verified identity goes on from here, not the fields of the body.
        auto e = c.entrarConIdentidadExterna(id.valor);
        if (!e.ok())
            return errorCuenta(e);
        json j = sesionJson(e.valor.sesion);
        // Added on top of the usual session reply, so a client can read both kinds of sign-in with
        // the same code.
        j["nueva"] = e.valor.nueva;
        return RespuestaHttp::json(200, j);
    }
    if (r == "/cuentas/restablecer/confirmar") {
        // The caller's new session (callers that want none ignore it).
        return deSesion(c.restablecerContrasena(campo(cuerpo, "correo"), campo(cuerpo, "codigo"), campo(cuerpo, "nueva"),
                                                paseDelLlamante(cuerpo)));
    }

    // The rest act on the bearer's own account.
    const std::string token = bearer(p).toStdString();
    // From here on the account is the one named by the verified token; no route below takes a uid
    // from the body.
    auto id = c.verificarIdToken(token);
    if (!id)
        return errorCuenta(ErrorCuenta::tokenInvalido);
    if (r == "/cuentas/usuario") {
        auto u = c.usuario(id->uid);
        // A token can still verify when its account is not found; that answers 400 with the
        // sinUsuario code, not 401.
        return u ? RespuestaHttp::json(200, aJson(*u)) : errorCuenta(ErrorCuenta::sinUsuario);
    }
    if (r == "/cuentas/perfil" && p.metodo == "POST") {
        // Absent and empty differ here: a missing or non-string field stays unset, while "" is
        // passed on as a value. {"nombre": "Ana"} therefore sends a name and no photo.
        std::optional<std::string> nombre, foto;
        if (cuerpo.contains("nombre") && cuerpo["nombre"].is_string())
            nombre = cuerpo["nombre"].get<std::string>();
        if (cuerpo.contains("fotoUrl") && cuerpo["fotoUrl"].is_string())
            foto = cuerpo["fotoUrl"].get<std::string>();
        auto u = c.actualizarPerfil(id->uid, nombre, foto);
        if (!u.ok())
            return errorCuenta(u);
        // The member documents of the person's companies follow the account's name.
        if (nombre) {
            // The account itself already has the new name at this point. A failed copy is answered
            // with 503, and sending the same request again runs the copy again.
            try {
                m_estado->funciones->copiarIdentidadAMiembros(id->uid, true);
            } catch (const FalloFuncion &f) {
                return errorCuenta(ErrorCuenta::noDisponible, f.error.mensaje.toStdString());
            }
        }
        return RespuestaHttp::json(200, aJson(u.valor));
    }
    if (r == "/cuentas/contrasena" && p.metodo == "POST")
        return deSesion(c.cambiarContrasena(token, campo(cuerpo, "nueva"), paseDelLlamante(cuerpo)));
    // Reached only with a valid token: without one, an unknown path under /cuentas/ gets 401. A
    // known path with the wrong method also ends here, such as GET /cuentas/perfil.
    return RespuestaHttp::json(404, {{"error", {{"code", 404}, {"message", "No existe esa ruta."}}}});
}

} // namespace service
