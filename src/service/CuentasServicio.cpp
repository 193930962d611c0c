#include "service/CuentasServicio.h"

#include "platform/base/Registro.h"
#include "service/ProveedoresExternos.h"
#include "service/Servicio.h"

#include <QByteArray>

#include <deque>
#include <map>
#include <mutex>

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

RespuestaHttp errorCuenta(ErrorCuenta e, const std::string &mensaje = {})
{
    const int http = e == ErrorCuenta::noDisponible                                           ? 503
                   : e == ErrorCuenta::tokenInvalido || e == ErrorCuenta::sesionCaducada ? 401
                                                                                          : 400;
    return RespuestaHttp::json(http, {{"error", {{"code", static_cast<int>(e)},
                                                 {"message", mensaje.empty() ? textoErrorCuenta(e) : mensaje}}}});
}

template <class T>
RespuestaHttp errorCuenta(const ResultadoCuenta<T> &r)
{
    return errorCuenta(r.error, r.texto());
}

json sesionJson(const SesionCuenta &s)
{
    return {{"usuario", aJson(s.usuario)}, {"idToken", s.idToken}, {"refreshToken", s.refreshToken},
            {"expiraMs", s.expiraMs}};
}

RespuestaHttp deSesion(const ResultadoCuenta<SesionCuenta> &r)
{
    return r.ok() ? RespuestaHttp::json(200, sesionJson(r.valor)) : errorCuenta(r);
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

// At most so many events per key, and so many in all, within a sliding window. In memory:
// a restart forgets it, which only lets a few more through.
class LimiteVentana {
public:
    LimiteVentana(int porClave, int total, qint64 ventanaMs) : m_porClave(porClave), m_total(total), m_ventana(ventanaMs) {}

    // Counts one event of `clave` at `ahora`; false, counting nothing, when either allowance is spent.
    bool admitir(const std::string &clave, qint64 ahora)
    {
        std::lock_guard l(m_mutex);
        const qint64 desde = ahora - m_ventana;
        while (!m_todos.empty() && m_todos.front() <= desde)
            m_todos.pop_front();
        for (auto it = m_claves.begin(); it != m_claves.end();) {
            while (!it->second.empty() && it->second.front() <= desde)
                it->second.pop_front();
            it = it->second.empty() ? m_claves.erase(it) : std::next(it);
        }
        auto &mias = m_claves[clave];
        if (int(m_todos.size()) >= m_total || int(mias.size()) >= m_porClave) {
            if (mias.empty())
                m_claves.erase(clave);
            return false;
        }
        m_todos.push_back(ahora);
        mias.push_back(ahora);
        return true;
    }

private:
    std::mutex m_mutex;
    const int m_porClave, m_total;
    const qint64 m_ventana;
    std::deque<qint64> m_todos;
    std::map<std::string, std::deque<qint64>> m_claves;
};

} // namespace

struct CuentasServicio::Estado {
    Estado(Reloj &r, const OpcionesCuentas &op)
        : reloj(r), altas(op.altasPorHoraPorDireccion, op.altasPorHora, 3600 * 1000)
    {
    }
    Reloj &reloj;
    LimiteVentana altas;      // anonymous sign-ups, per remote address and overall
    std::unique_ptr<Cuentas> cuentas;
    std::unique_ptr<Correo> correo;
    std::unique_ptr<Almacen> almacen;
    std::unique_ptr<DocumentosFunciones> documentos;
    std::unique_ptr<Funciones> funciones;
    std::unique_ptr<VerificadorExterno> externos;
};

std::unique_ptr<CuentasServicio> CuentasServicio::instalar(Servicio &servicio, Reloj &reloj, OpcionesCuentas op,
                                                           std::string *error)
{
    const std::filesystem::path carpeta = servicio.carpetaDatos().toStdString();
    auto estado = std::make_shared<Estado>(reloj, op);
    estado->cuentas = Cuentas::abrir(carpeta, reloj, op.cuentas, error);
    if (!estado->cuentas)
        return nullptr;
    estado->correo = std::make_unique<Correo>(op.correo ? *op.correo : ConfigCorreo::desdeEntorno(carpeta));
    std::string prefijo = op.prefijoDescarga;
    if (prefijo.empty())
        prefijo = (servicio.url().toString(QUrl::StripTrailingSlash) + servicio.rutaConClave(QStringLiteral("/almacen/o/"))).toStdString();
    estado->almacen = std::make_unique<Almacen>(carpeta / "almacen", prefijo, op.almacen);
    estado->documentos = std::make_unique<DocumentosServicio>(servicio);
    estado->externos = std::make_unique<VerificadorExterno>(op.proveedores, reloj, op.lectorClaves);
    estado->funciones =
        std::make_unique<Funciones>(*estado->cuentas, *estado->documentos, *estado->correo, op.funciones);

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
        r.sesion = id->sesion;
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
    for (const QString &nombre : estado->funciones->nombres())
        servicio.registrarFuncion(nombre, [estado](const LlamadaFuncion &ll) { return estado->funciones->llamar(ll); });
    Almacen::instalarEn(servicio, std::shared_ptr<Almacen>(estado, estado->almacen.get()));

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

    if (r == "/cuentas/alta") {
        // Anyone may sign up, so sign-ups are counted per address and in all: each costs a
        // password hash and a row.
        const std::string direccion = p.remitente.isNull() ? std::string("local") : p.remitente.toString().toStdString();
        if (!m_estado->altas.admitir(direccion, m_estado->reloj.ahora().toMSecsSinceEpoch()))
            return errorCuenta(ErrorCuenta::demasiadosIntentos,
                               "Demasiadas cuentas nuevas en poco tiempo. Vuelve a intentarlo más tarde.");
        return deSesion(c.crearConCorreo(campo(cuerpo, "correo"), campo(cuerpo, "contrasena")));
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
        if (const auto &codigo = creado.valor) {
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
    if (r == "/cuentas/proveedor") {
        // The provider's ID token is checked here (signature, issuer, audience, expiry, nonce)
        // before it reaches any account. Neither the token nor the nonce is logged.
        auto id = m_estado->externos->verificar(campo(cuerpo, "proveedor"), campo(cuerpo, "idToken"),
                                                campo(cuerpo, "nonce"));
        if (!id.ok())
            return errorCuenta(id);
        auto e = c.entrarConIdentidadExterna(id.valor);
        if (!e.ok())
            return errorCuenta(e);
        json j = sesionJson(e.valor.sesion);
        j["nueva"] = e.valor.nueva;
        return RespuestaHttp::json(200, j);
    }
    if (r == "/cuentas/restablecer/confirmar") {
        auto hecho = c.restablecerContrasena(campo(cuerpo, "correo"), campo(cuerpo, "codigo"), campo(cuerpo, "nueva"));
        return hecho.ok() ? RespuestaHttp::json(200, json::object()) : errorCuenta(hecho);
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
        return u.ok() ? RespuestaHttp::json(200, aJson(u.valor)) : errorCuenta(u);
    }
    if (r == "/cuentas/contrasena" && p.metodo == "POST")
        return deSesion(c.cambiarContrasena(token, campo(cuerpo, "nueva")));
    return RespuestaHttp::json(404, {{"error", {{"code", 404}, {"message", "No existe esa ruta."}}}});
}

} // namespace service
