// "reclamarAdmin" {empresaId}: a member of a company that has no active administrator (none whose
// `rol` is "admin" and who was not given "Dar de baja") becomes its administrator; any other case
// is refused with a sentence the app shows. One given "Dar de baja" is no member and claims nothing. Every grant reads and
// rewrites the company's server-only document `reclamosAdmin/{empresaId}` in its transaction, so two
// claims at once (threads, or instances on one PostgreSQL database) cannot both pass: the later
// commit aborts, retries and finds the administrator the earlier one made.
// "eliminarCuenta" {}: deletes the caller's account for good: the membership list and the member
// document in every company, the per-user documents (handle, privacy, blocked people, pending
// invitations), then the account is disabled and all its sessions end, so it can sign in nowhere.
// Refused, deleting nothing, while the caller is the one active administrator of a company where
// another active member remains (Funciones::dejaSinAdministrador).
#include "service/cuentas/Cuentas.h"
#include "service/derivaciones/DerivacionAdministracion.h"
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesValores.h"

namespace service {

using namespace valores;
using nlohmann::json;

json Funciones::reclamarAdmin(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresaId = idDe(c.datos, "empresaId");
    if (empresaId.empty())
        throw fallo("INVALID_ARGUMENT", "Falta la empresa.");
    const std::string rutaMiembro = "empresas/" + empresaId + "/usuarios/" + uid;
    const db::Query admins = db::Query(*db::Path::parse("empresas/" + empresaId + "/usuarios"))
                                 .where(db::FieldPath::field("rol"), db::Operator::Equal, db::Value("admin"));
    const std::string rutaReclamo = "reclamosAdmin/" + empresaId;
    transaccion([&](TransaccionFunciones &t) {
        // Read first: a grant committed before this read is seen by the query below, one
        // committed after it changes this document and aborts this commit.
        t.leer(rutaReclamo);
        auto miembro = t.leer(rutaMiembro);
        if (!miembro || dadoDeBaja(&miembro->fields()))
            throw fallo("PERMISSION_DENIED", "No eres miembro de esta empresa.");
        if (texto(miembro, "rol") == "admin")
            return;   // already: asking twice is no error
        const std::vector<db::Document> hay = consultar(admins);
        if (std::any_of(hay.begin(), hay.end(), [](const db::Document &d) { return administraActiva(&d.fields()); }))
            throw fallo("FAILED_PRECONDITION", "Esta empresa ya tiene un administrador.");
        t.fusionar(rutaMiembro, db::Value::map({{"rol", db::Value("admin")}}));
        t.fusionar(rutaReclamo, db::Value::map({{"uid", db::Value(uid)}}), {db::FieldPath::field("hora")});
    });
    return {{"ok", true}};
}

json Funciones::eliminarCuenta(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string handle = handleDe(uid);
    const std::vector<db::Document> bloqueados = consultar(db::Query(*db::Path::parse("bloqueos/" + uid + "/personas")));
    std::vector<db::Document> invitaciones = consultar(db::Query(*db::Path::parse("invitaciones/" + uid + "/pendientes")));
    for (db::Document &d : consultar(db::Query(*db::Path::parse("invitacionesArroba/" + uid + "/empresas"))))
        invitaciones.push_back(std::move(d));
    transaccion([&](TransaccionFunciones &t) {
        auto membresia = t.leer("membresias/" + uid);
        const auto empresas = empresasDe(membresia);
        for (const auto &[empresaId, nombre] : empresas)
            if (!empresaId.empty() && empresaId.find('/') == std::string::npos && dejaSinAdministrador(t, uid, empresaId))
                throw fallo("FAILED_PRECONDITION", "Eres la única persona administradora de " + nombre
                                                       + ". Nombra a otra antes de eliminar tu cuenta.");
        for (const auto &[empresaId, nombre] : empresas)
            if (!empresaId.empty() && empresaId.find('/') == std::string::npos)
                t.borrar("empresas/" + empresaId + "/usuarios/" + uid);
        if (membresia)
            t.borrar("membresias/" + uid);
        if (!handle.empty() && handle.find('/') == std::string::npos) {
            auto h = t.leer("handles/" + handle);
            if (h && texto(h, "uid") == uid && texto(h, "tipo") == "usuario")
                t.borrar("handles/" + handle);
        }
        for (const char *ruta : {"usuariosHandles/", "privacidad/"})
            if (t.leer(ruta + uid))
                t.borrar(ruta + uid);
        for (const db::Document &d : bloqueados)
            t.borrar(d.path().toString());
        for (const db::Document &d : invitaciones)
            t.borrar(d.path().toString());
    });
    deCuentas(m_cuentas.deshabilitar(uid, true));
    deCuentas(m_cuentas.revocarSesiones(uid));
    return {{"ok", true}};
}

} // namespace service
