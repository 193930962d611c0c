// "reclamarAdmin" {empresaId}: a member of a company that has no administrator becomes its
// administrator; any other case is refused with a sentence the app shows. Every grant reads and
// rewrites the company's server-only document `reclamosAdmin/{empresaId}` in its transaction, so two
// claims at once (threads, or instances on one PostgreSQL database) cannot both pass: the later
// commit aborts, retries and finds the administrator the earlier one made.
// "eliminarCuenta" {}: deletes the caller's account for good: the membership list and the member
// document in every company, the per-user documents (handle, privacy, blocked people, pending
// invitations), then the account is disabled and all its sessions end, so it can sign in nowhere.
#include "service/Cuentas.h"
#include "service/Funciones.h"
#include "service/FuncionesValores.h"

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
                                 .where(db::FieldPath::field("rol"), db::Operator::Equal, db::Value("admin"))
                                 .limit(1);
    const std::string rutaReclamo = "reclamosAdmin/" + empresaId;
    transaccion([&](TransaccionFunciones &t) {
        // Read first: a grant committed before this read is seen by the query below, one
        // committed after it changes this document and aborts this commit.
        t.leer(rutaReclamo);
        auto miembro = t.leer(rutaMiembro);
        if (!miembro)
            throw fallo("PERMISSION_DENIED", "No eres miembro de esta empresa.");
        if (texto(miembro, "rol") == "admin")
            return;   // already: asking twice is no error
        if (!consultar(admins).empty())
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
        for (const auto &[empresaId, nombre] : empresasDe(membresia))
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
