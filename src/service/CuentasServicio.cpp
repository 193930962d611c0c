#include "service/CuentasServicio.h"

#include "platform/base/Registro.h"
#include "service/Servicio.h"

#include <QByteArray>

namespace service {

using nlohmann::json;

namespace {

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
        auto r = m_s.confirmarAhora(Identidad::delServidor(), std::move(transaccion));
        if (!r)
            return r.error();
        return {};
    }

private:
    Servicio &m_s;
};

RespuestaHttp errorCuenta(ErrorCuenta e)
{
    const int http = (e == ErrorCuenta::tokenInvalido || e == ErrorCuenta::sesionCaducada) ? 401 : 400;
    return RespuestaHttp::json(http, {{"error", {{"code", static_cast<int>(e)}, {"message", textoErrorCuenta(e)}}}});
}

json sesionJson(const SesionCuenta &s)
{
    return {{"usuario", aJson(s.usuario)}, {"idToken", s.idToken}, {"refreshToken", s.refreshToken},
            {"expiraMs", s.expiraMs}};
}

RespuestaHttp deSesion(const ResultadoCuenta<SesionCuenta> &r)
{
    return r.ok() ? RespuestaHttp::json(200, sesionJson(r.valor)) : errorCuenta(r.error);
}

std::string campo(const json &j, const char *nombre)
{
    auto it = j.find(nombre);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QByteArray bearer(const PeticionHttp &p)
{
    const QByteArray a = p.cabecera("Authorization").trimmed();
    return a.startsWith("Bearer ") ? a.mid(7).trimmed() : QByteArray();
}

} // namespace

struct CuentasServicio::Estado {
    std::unique_ptr<Cuentas> cuentas;
    std::unique_ptr<Correo> correo;
    std::unique_ptr<Almacen> almacen;
    std::unique_ptr<DocumentosFunciones> documentos;
    std::unique_ptr<Funciones> funciones;
};

std::unique_ptr<CuentasServicio> CuentasServicio::instalar(Servicio &servicio, Reloj &reloj, OpcionesCuentas op,
                                                           std::string *error)
{
    const std::filesystem::path carpeta = servicio.carpetaDatos().toStdString();
    auto estado = std::make_shared<Estado>();
    estado->cuentas = Cuentas::abrir(carpeta, reloj, op.cuentas, error);
    if (!estado->cuentas)
        return nullptr;
    estado->correo = std::make_unique<Correo>(op.correo ? *op.correo : ConfigCorreo::desdeEntorno(carpeta));
    std::string prefijo = op.prefijoDescarga;
    if (prefijo.empty())
        prefijo = (servicio.url().toString(QUrl::StripTrailingSlash) + servicio.rutaConClave(QStringLiteral("/almacen/o/"))).toStdString();
    estado->almacen = std::make_unique<Almacen>(carpeta / "almacen", prefijo);
    estado->documentos = std::make_unique<DocumentosServicio>(servicio);
    estado->funciones =
        std::make_unique<Funciones>(*estado->cuentas, *estado->documentos, *estado->correo, op.funciones);

    // Company files follow the company's documents: only its members may write
    // or delete under empresas/{e}/ (the same access rule, asked of the store).
    Servicio *s = &servicio;
    estado->almacen->ponerPermiso([s](const Identidad &quien, const std::string &ruta, bool) {
        if (!quien.autenticada())
            return false;
        if (quien.servidor || ruta.rfind("empresas/", 0) != 0)
            return true;
        const auto fin = ruta.find('/', 9);
        auto empresa = db::Path::parse(ruta.substr(0, fin));
        if (!empresa.ok())
            return false;
        // A folder of no company yet has nobody's data to protect.
        auto existe = s->leerAhora(Identidad::delServidor(), *empresa);
        if (existe.ok() && !*existe)
            return true;
        return s->leerAhora(quien, *empresa).ok();
    });

    std::weak_ptr<Estado> debil = estado;
    servicio.ponerVerificador([debil](const QByteArray &token) -> std::optional<Identidad> {
        auto e = debil.lock();
        if (!e)
            return std::nullopt;
        auto id = e->cuentas->verificarIdToken(token.toStdString());
        if (!id)
            return std::nullopt;
        return Identidad::usuario(id->uid, id->correo);
    });
    for (const QString &nombre : estado->funciones->nombres())
        servicio.registrarFuncion(nombre, [estado](const LlamadaFuncion &ll) { return estado->funciones->llamar(ll); });
    auto rutaAlmacen = [estado](const PeticionHttp &p) { return estado->almacen->manejar(p); };
    for (const QByteArray metodo : {"GET", "HEAD", "PUT", "POST", "DELETE"})
        servicio.registrarRuta(metodo, QStringLiteral("/almacen/o/"), rutaAlmacen);
    servicio.registrarRuta("GET", QStringLiteral("/almacen/m/"), rutaAlmacen);

    std::unique_ptr<CuentasServicio> cs(new CuentasServicio(estado));
    auto rutaCuentas = [estado](const PeticionHttp &p) { return CuentasServicio(estado).manejarCuentas(p); };
    servicio.registrarRuta("POST", QStringLiteral("/cuentas/"), rutaCuentas);
    servicio.registrarRuta("GET", QStringLiteral("/cuentas/"), rutaCuentas);
    return cs;
}

Cuentas &CuentasServicio::cuentas() { return *m_estado->cuentas; }
Almacen &CuentasServicio::almacen() { return *m_estado->almacen; }
Funciones &CuentasServicio::funciones() { return *m_estado->funciones; }
const Correo &CuentasServicio::correo() const { return *m_estado->correo; }

RespuestaHttp CuentasServicio::manejarCuentas(const PeticionHttp &p)
{
    Cuentas &c = *m_estado->cuentas;
    const json cuerpo = p.cuerpo.isEmpty() ? json::object() : json::parse(p.cuerpo.toStdString(), nullptr, false);
    if (!cuerpo.is_object())
        return RespuestaHttp::json(400, {{"error", {{"code", 400}, {"message", "La petición no es JSON válido."}}}});
    const QString r = p.ruta;

    if (r == "/cuentas/alta")
        return deSesion(c.crearConCorreo(campo(cuerpo, "correo"), campo(cuerpo, "contrasena")));
    if (r == "/cuentas/entrar")
        return deSesion(c.entrarConCorreo(campo(cuerpo, "correo"), campo(cuerpo, "contrasena")));
    if (r == "/cuentas/token")
        return deSesion(c.entrarConTokenPersonalizado(campo(cuerpo, "token")));
    if (r == "/cuentas/refrescar")
        return deSesion(c.refrescar(campo(cuerpo, "refreshToken")));
    if (r == "/cuentas/salir") {
        c.cerrarSesion(campo(cuerpo, "refreshToken"));
        return RespuestaHttp::json(200, json::object());
    }
    if (r == "/cuentas/restablecer") {
        // The same answer whether or not the address has an account.
        if (auto codigo = c.crearCodigoRestablecimiento(campo(cuerpo, "correo"))) {
            MensajeCorreo m;
            m.para = Cuentas::normalizarCorreo(campo(cuerpo, "correo"));
            m.asunto = "Restablece tu contraseña de Tandelo";
            m.texto = "Para elegir una contraseña nueva usa este código en la app:\n\n    " + *codigo
                    + "\n\nCaduca en una hora. Si no lo pediste tú, ignora este correo.\n";
            const std::string motivo = m_estado->correo->enviar(m);
            if (motivo == "sin_remitente")
                return RespuestaHttp::json(503, {{"error", {{"code", 503}, {"message", "No pudimos enviar el correo. Inténtalo más tarde."}}}});
        }
        return RespuestaHttp::json(200, json::object());
    }
    if (r == "/cuentas/restablecer/confirmar") {
        const ErrorCuenta e = c.restablecerContrasena(campo(cuerpo, "correo"), campo(cuerpo, "codigo"), campo(cuerpo, "nueva"));
        return e == ErrorCuenta::ninguno ? RespuestaHttp::json(200, json::object()) : errorCuenta(e);
    }

    // The rest act on the bearer's own account.
    const std::string token = bearer(p).toStdString();
    auto id = c.verificarIdToken(token);
    if (!id)
        return errorCuenta(ErrorCuenta::tokenInvalido);
    if (r == "/cuentas/usuario") {
        auto u = c.usuario(id->uid);
        return u ? RespuestaHttp::json(200, aJson(*u)) : errorCuenta(ErrorCuenta::sinUsuario);
    }
    if (r == "/cuentas/perfil" && p.metodo == "POST") {
        std::optional<std::string> nombre, foto;
        if (cuerpo.contains("nombre") && cuerpo["nombre"].is_string())
            nombre = cuerpo["nombre"].get<std::string>();
        if (cuerpo.contains("fotoUrl") && cuerpo["fotoUrl"].is_string())
            foto = cuerpo["fotoUrl"].get<std::string>();
        auto u = c.actualizarPerfil(id->uid, nombre, foto);
        return u.ok() ? RespuestaHttp::json(200, aJson(u.valor)) : errorCuenta(u.error);
    }
    if (r == "/cuentas/contrasena" && p.metodo == "POST")
        return deSesion(c.cambiarContrasena(token, campo(cuerpo, "nueva")));
    return RespuestaHttp::json(404, {{"error", {{"code", 404}, {"message", "No existe esa ruta."}}}});
}

} // namespace service
