// invitarUsuario, enviarInvitacion and regenerarCodigoInvitacion: bringing people into a
// company. Only an administrator or a holder of `invitarPersonas` invites (the code is an
// administrator's alone); the invitations are written by the server, never by the app.
//  - invitarUsuario: an invitation for a person found by @handle, with the position its inviter
//    gave (if he may assign positions). What was decided, and the digest of the invitation's
//    one-use secret (256 random bits), the service keeps where no client reads or writes
//    (`invitacionesArroba/{uid}/empresas/{empresaId}`); the person's own copy
//    (`invitaciones/{uid}/pendientes/{empresaId}`), his to write, shows it and carries the
//    secret. Accepting uses the record up, declining or leaving the company drops it
//    (responderInvitacion, salirDeEmpresa); a new invitation replaces it;
//  - enviarInvitacion: one e-mail per address with a personal link; its token (256 random bits)
//    is stored only as its digest (`invitacionesCorreo/{sha256}`), lasts 14 days, replaces an older
//    pending one of the same company and address, and lets in only an account of that address,
//    once (unirseAEmpresa);
//  - regenerarCodigoInvitacion: a new join code; the old one stops working at once.
#include "service/cuentas/Correo.h"
#include "service/cuentas/Cuentas.h"
#include "service/reglas/DireccionImagen.h"
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesReglas.h"
#include "service/funciones/FuncionesValores.h"
#include "service/cuentas/Tokens.h"

#include "platform/db/Timestamp.h"

#include <set>

namespace service {

using namespace valores;
using nlohmann::json;

namespace {

constexpr qint64 kDiasInvitacion = 14;
constexpr std::size_t kCorreosPorEnvio = 50;

bool esPersonal(const std::string &id) { return id.rfind("personal_", 0) == 0; }

// The company's picture for the invitation, only when it is a valid address (a document written
// before the rule may hold anything: it is left out, not copied into another's invitation).
std::string fotoDe(const std::optional<db::Document> &empresa)
{
    std::string f = imagenOVacia(texto(empresa, "fotoUrl"));
    return f.empty() ? imagenOVacia(texto(empresa, "logoUrl")) : f;
}

} // namespace

bool Funciones::esAdminDe(const std::string &uid, const std::string &empresaId)
{
    return texto(fichaActiva(uid, empresaId), "rol") == "admin";
}

void Funciones::exigirQuienInvita(const std::string &uid, const std::string &empresaId)
{
    if (empresaId.empty())
        throw fallo("INVALID_ARGUMENT", "Falta la empresa a la que quieres invitar.");
    if (esPersonal(empresaId))
        throw fallo("FAILED_PRECONDITION", "Al espacio personal no se invita a nadie.");
    if (!puedeEnEmpresa(uid, empresaId, "invitarPersonas"))
        throw fallo("PERMISSION_DENIED", "Tu puesto no permite invitar personas a esta empresa.");
}

bool Funciones::quedanInvitaciones(const std::string &uid, int cuantas)
{
    // All or none: a refused batch gives back what it counted, so the invitations that still
    // fit under the limit can go out in a smaller one.
    std::vector<qint64> contados;
    for (int i = 0; i < cuantas; ++i) {
        const std::vector<qint64> uno = deCuentas(m_cuentas.contarIntentos({{"invitar uid " + uid, kInvitacionesPorCuenta}}));
        if (uno.empty()) {
            m_cuentas.devolverIntentos(contados);
            return false;
        }
        contados.insert(contados.end(), uno.begin(), uno.end());
    }
    return true;
}

void Funciones::contarInvitaciones(const std::string &uid, int cuantas)
{
    if (!quedanInvitaciones(uid, cuantas))
        throw fallo("RESOURCE_EXHAUSTED", "Demasiadas invitaciones en poco tiempo. Espera unos minutos e inténtalo de nuevo.");
}

json Funciones::invitarUsuario(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresaId = idDe(c.datos, "empresaId");
    const std::string puestoId = idDe(c.datos, "puestoId");
    exigirQuienInvita(uid, empresaId);
    const auto h = reglas::normalizarHandle(texto(c.datos, "handle"));
    if (!h)
        throw fallo("INVALID_ARGUMENT", "Escribe el @ de la persona que quieres invitar.");
    const auto dueno = leer("handles/" + *h);
    const std::string invitado = texto(dueno, "tipo") == "usuario" ? texto(dueno, "uid") : std::string();
    if (invitado.empty() || !db::Path::isValidId(invitado))
        throw fallo("NOT_FOUND", "No encontramos a nadie con ese @.");
    if (invitado == uid)
        throw fallo("FAILED_PRECONDITION", "No puedes invitarte a ti mismo.");
    if (leer("empresas/" + empresaId + "/usuarios/" + invitado))
        throw fallo("ALREADY_EXISTS", "Ya es parte del equipo.");
    // A position given with the invitation is one the inviter could give himself.
    std::string puestoNombre;
    if (!puestoId.empty()) {
        if (!puedeEnEmpresa(uid, empresaId, "asignarPuestos"))
            throw fallo("PERMISSION_DENIED", "Tu puesto no permite asignar puestos en esta empresa.");
        const auto puesto = leer("empresas/" + empresaId + "/puestos/" + puestoId);
        if (!puesto)
            throw fallo("NOT_FOUND", "Ese puesto ya no existe.");
        puestoNombre = texto(puesto, "nombre");
    }
    contarInvitaciones(uid, 1);
    const auto empresa = leer("empresas/" + empresaId);
    if (!empresa)
        throw fallo("NOT_FOUND", "Esa empresa ya no existe.");
    const Miembro yo = miembroDe(uid);
    std::string nombreEmpresa = texto(empresa, "nombre");
    if (nombreEmpresa.empty())
        nombreEmpresa = empresaId;
    const std::string secreto = Tokens::aleatorio(32);
    db::MapEntries decidido{{"uid", invitado},
                            {"empresaId", empresaId},
                            {"secreto", idInvitacionCorreo(secreto)},
                            {"rol", "member"},
                            {"deUid", uid}};
    db::MapEntries copia{{"empresaId", empresaId},
                         {"empresaNombre", nombreEmpresa},
                         {"empresaHandle", texto(empresa, "handle")},
                         {"empresaFoto", fotoDe(empresa)},
                         {"deUid", uid},
                         {"deNombre", yo.nombre},
                         {"deHandle", yo.handle},
                         {"invitacion", secreto}};
    if (!puestoId.empty()) {
        decidido.emplace_back("puestoId", puestoId);
        copia.emplace_back("puestoNombre", puestoNombre);
    }
    transaccion([&](TransaccionFunciones &t) {
        // Both whole: a newer invitation replaces the older one, and nothing the person wrote
        // into his copy stays.
        t.poner(rutaInvitacionArroba(invitado, empresaId), db::Value(decidido), {db::FieldPath{"ts"}});
        t.poner("invitaciones/" + invitado + "/pendientes/" + empresaId, db::Value(copia), {db::FieldPath{"ts"}});
    });
    return {{"ok", true}, {"uid", invitado}};
}

json Funciones::enviarInvitacion(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresaId = idDe(c.datos, "empresaId");
    exigirQuienInvita(uid, empresaId);
    const json lista = c.datos.value("correos", json());
    if (!lista.is_array())
        throw fallo("INVALID_ARGUMENT", "Faltan los correos a los que quieres invitar.");
    if (lista.size() > kCorreosPorEnvio)
        throw fallo("INVALID_ARGUMENT", "Son demasiados correos de una vez: manda como mucho 50.");
    const auto empresa = leer("empresas/" + empresaId);
    if (!empresa)
        throw fallo("NOT_FOUND", "Esa empresa ya no existe.");

    json enviados = json::array(), fallidos = json::array(), invalidos = json::array(), yaMiembros = json::array();
    std::vector<std::string> porMandar;
    std::set<std::string> vistos;
    for (const json &v : lista) {
        const std::string crudo = v.is_string() ? v.get<std::string>() : std::string();
        const std::string correo = Cuentas::normalizarCorreo(crudo);
        if (!vistos.insert(correo).second)
            continue;
        if (!Cuentas::correoValido(correo)) {
            invalidos.push_back(crudo);
            continue;
        }
        if (const auto u = m_cuentas.usuarioPorCorreo(correo); u && leer("empresas/" + empresaId + "/usuarios/" + u->uid)) {
            yaMiembros.push_back(correo);
            continue;
        }
        porMandar.push_back(correo);
    }
    // Past the sending limit nothing goes out, and the reply says so (the sheet keeps every chip).
    if (!quedanInvitaciones(uid, int(porMandar.size())))
        return json{{"enviado", false}, {"motivo", "limite"}, {"enviados", json::array()}, {"fallidos", json::array()},
                    {"invalidos", invalidos}, {"yaMiembros", yaMiembros}};

    const Miembro yo = miembroDe(uid);
    const auto cuenta = m_cuentas.usuario(uid);
    std::string nombreEmpresa = texto(empresa, "nombre");
    if (nombreEmpresa.empty())
        nombreEmpresa = empresaId;
    const std::int64_t expira = m_cuentas.ahoraMs() + kDiasInvitacion * 24 * 3600 * 1000;
    for (const std::string &correo : porMandar) {
        const std::string token = Tokens::aleatorio(32);
        const std::string ruta = "invitacionesCorreo/" + idInvitacionCorreo(token);
        const auto anteriores = consultar(db::Query(*db::Path::parse("invitacionesCorreo"))
                                              .where(db::FieldPath{"correo"}, db::Operator::Equal, db::Value(correo))
                                              .limit(200));
        // An account of that address already exists: he is told in his inbox too (the
        // `invitacion` notice, DerivacionAvisos.h). The document stays the server's alone.
        const auto destinatario = m_cuentas.usuarioPorCorreo(correo);
        transaccion([&](TransaccionFunciones &t) {
            for (const db::Document &d : anteriores)
                if (texto(std::optional<db::Document>(d), "empresaId") == empresaId
                    && texto(std::optional<db::Document>(d), "estado") == "pendiente")
                    t.fusionar("invitacionesCorreo/" + std::string(d.id()), db::Value::map({{"estado", "reemplazada"}}));
            t.poner(ruta, db::Value::map({{"empresaId", empresaId},
                                          {"empresaNombre", nombreEmpresa},
                                          {"empresaHandle", texto(empresa, "handle")},
                                          {"empresaFotoUrl", fotoDe(empresa)},
                                          {"deUid", uid},
                                          {"deNombre", yo.nombre},
                                          {"deHandle", yo.handle},
                                          {"deCorreo", cuenta ? cuenta->correo : std::string()},
                                          {"correo", correo},
                                          {"estado", "pendiente"},
                                          {"paraUid", destinatario ? destinatario->uid : std::string()},
                                          {"expira", db::Timestamp::fromMillis(expira)}}));
        });
        MensajeCorreo m;
        m.para = correo;
        m.asunto = "Te invitaron a " + nombreEmpresa + " en Tandelo";
        const std::string quien = yo.nombre.empty() ? std::string("Alguien del equipo") : yo.nombre;
        m.texto = quien + " te invita a unirte a " + nombreEmpresa
                + " en Tandelo, la app del equipo para chats, tareas, anuncios y agenda.\n\n"
                  "Entra con este enlace personal (caduca en 14 días):\n\n    "
                + textoEnlaceInvitacion(token)
                + "\n\nAbre el enlace con una cuenta de Tandelo de este mismo correo (" + correo
                + "); si aún no tienes una, créala con él. Si no esperabas esta invitación, ignora este correo.\n";
        const std::string motivo = m_correo.enviar(m);
        if (motivo.empty()) {
            enviados.push_back(correo);
            continue;
        }
        // Nobody holds a token that was not delivered: its invitation goes.
        transaccion([&](TransaccionFunciones &t) { t.borrar(ruta); });
        fallidos.push_back({{"correo", correo}, {"motivo", motivo}});
    }
    // "enviado": at least one went out; "caducaDias": how long each personal link lasts. When none went out, "motivo" says why: nothing that is an address,
    // everybody already in the team, or the first failure's reason ("sin_remitente" with no
    // sender set up, "proveedor", "correo").
    json r{{"enviado", !enviados.empty()},
           {"enviados", enviados},
           {"fallidos", fallidos},
           {"invalidos", invalidos},
           {"yaMiembros", yaMiembros},
           {"caducaDias", kDiasInvitacion}};
    if (!fallidos.empty())
        r["motivo"] = fallidos.front()["motivo"];
    else if (enviados.empty())
        r["motivo"] = yaMiembros.empty() ? "sin_correos" : "ya_miembros";
    return r;
}

std::string Funciones::textoEnlaceInvitacion(const std::string &token) const
{
    if (m_op.servicioDeEnlaces.empty())
        return "https://" + m_op.dominioWeb + "/unirse?invitacion=" + token;
    // On a standalone service the web link would reach the public one, where this token is
    // nobody's: the app's own link, and the command that opens it here for whoever does not use
    // this service yet (the invitation sheet's same two lines). The address is the operator's,
    // checked at start (OpcionesServicio::direccionPublica); the token is base64url: neither
    // breaks out of the quotes.
    const std::string enlace = "tandelo://unirse?invitacion=" + token;
    return enlace + "\n\nQuien aún no usa este servicio abre el enlace con:\n\n    tandelo --servicio "
           + m_op.servicioDeEnlaces + " '" + enlace + "'";
}

json Funciones::regenerarCodigoInvitacion(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresaId = idDe(c.datos, "empresaId");
    if (empresaId.empty())
        throw fallo("INVALID_ARGUMENT", "Falta la empresa.");
    if (esPersonal(empresaId))
        throw fallo("FAILED_PRECONDITION", "El espacio personal no tiene código.");
    if (!esAdminDe(uid, empresaId))
        throw fallo("PERMISSION_DENIED", "Solo un administrador puede cambiar el código de la empresa.");
    if (!leer("empresas/" + empresaId))
        throw fallo("NOT_FOUND", "Esa empresa ya no existe.");
    std::string codigo;
    for (int intento = 0; intento < 8 && codigo.empty(); ++intento) {
        const std::string nuevo = Tokens::codigoLegible();
        if (consultar(db::Query(*db::Path::parse("empresas"))
                          .where(db::FieldPath{"codigoInvitacion"}, db::Operator::Equal, db::Value(nuevo))
                          .limit(1))
                .empty())
            codigo = nuevo;
    }
    if (codigo.empty())
        throw fallo("UNAVAILABLE", "No se pudo crear un código nuevo. Inténtalo otra vez.");
    transaccion([&](TransaccionFunciones &t) {
        if (!t.leer("empresas/" + empresaId))
            throw fallo("NOT_FOUND", "Esa empresa ya no existe.");
        t.fusionar("empresas/" + empresaId, db::Value::map({{"codigoInvitacion", codigo}}));
    });
    return {{"codigo", codigo}};
}

} // namespace service
