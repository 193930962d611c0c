// crearEspacioPersonal, unirseAEmpresa, leerInvitacionCorreo,
// responderInvitacion, salirDeEmpresa and resolverIngreso: the membership the server alone
// writes (`membresias/{uid}`, the member documents, join requests, the records of invitations
// by @), and the first administrator an operator named.
#include "service/cuentas/Cuentas.h"
#include "service/derivaciones/DerivacionAdministracion.h"
#include "service/reglas/DireccionImagen.h"
#include "service/cuentas/Tokens.h"
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesReglas.h"
#include "service/funciones/FuncionesValores.h"

#include <QString>

namespace service {

using namespace valores;
using nlohmann::json;

namespace {

const char *const kPersonal = "personal_";

bool esPersonal(const std::string &id) { return id.rfind(kPersonal, 0) == 0; }

// What one given "Dar de baja" hears when he tries to enter again by himself.
const char *const kDeBaja = "Te dieron de baja en esa empresa. Pide a quien la administra que te reactive.";

std::string mayusculas(const std::string &s) { return QString::fromStdString(s).toUpper().toStdString(); }

// Accepting an invitation by @ the service no longer keeps: answered, used, or its person left.
const char *const kInvitacionQueYaNoEsta = "Esta invitación ya no existe. Pide que te inviten otra vez.";

} // namespace

Funciones::Miembro Funciones::miembroDe(const std::string &uid)
{
    Miembro m;
    if (auto u = m_cuentas.usuario(uid)) {
        m.nombre = reglas::nombrePublico(u->nombre);
        // Copied into every company he joins and shown in people search: a valid address or none.
        m.fotoUrl = imagenOVacia(u->fotoUrl);
        // The card's contact address is the account's once proved, never what a member typed.
        if (u->correoVerificado)
            m.email = u->correo;
    }
    m.handle = handleDe(uid);
    return m;
}

std::string Funciones::agregarMiembro(const std::string &uid, const std::string &empresaId, Miembro m,
                                      const std::string &secreto,
                                      const std::function<void(TransaccionFunciones &)> &ademas)
{
    std::string nombreEmpresa;
    const std::string registro = rutaInvitacionArroba(uid, empresaId);
    transaccion([&](TransaccionFunciones &t) {
        // Read in the same transaction that consumes it: of two acceptances at once, one joins.
        if (!secreto.empty() && !Tokens::iguales(texto(t.leer(registro), "secreto"), secreto))
            throw fallo("PERMISSION_DENIED", kInvitacionQueYaNoEsta);
        auto empresa = t.leer("empresas/" + empresaId);
        if (!empresa)
            throw fallo("NOT_FOUND", "Esa empresa ya no existe.");
        nombreEmpresa = texto(empresa, "nombre");
        if (nombreEmpresa.empty())
            nombreEmpresa = empresaId;
        const std::string rutaMiembro = "empresas/" + empresaId + "/usuarios/" + uid;
        auto miembro = t.leer(rutaMiembro);
        db::MapEntries campos{{"nombre", m.nombre}, {"handle", m.handle}};
        if (!m.fotoUrl.empty())
            campos.emplace_back("fotoUrl", m.fotoUrl);
        if (!m.email.empty())
            campos.emplace_back("email", m.email);
        std::vector<db::FieldPath> marcas;
        if (!miembro) { // a returning member keeps the role and position they had
            campos.emplace_back("rol", m.rol);
            if (!m.puestoId.empty())
                campos.emplace_back("puestoId", m.puestoId);
            marcas.push_back(db::FieldPath{"alta"});
        }
        t.fusionar(rutaMiembro, db::Value(std::move(campos)), marcas);

        auto membresia = t.leer("membresias/" + uid);
        auto lista = empresasDe(membresia);
        if (std::none_of(lista.begin(), lista.end(), [&](const auto &e) { return e.first == empresaId; }))
            lista.emplace_back(empresaId, nombreEmpresa);
        t.fusionar("membresias/" + uid, db::Value::map({{"empresas", listaEmpresas(lista)}, {"ultima", empresaId}}));
        t.borrar("invitaciones/" + uid + "/pendientes/" + empresaId);
        t.borrar(registro);
        if (ademas)
            ademas(t);
    });
    return nombreEmpresa;
}

bool Funciones::dejaSinAdministrador(TransaccionFunciones &t, const std::string &uid, const std::string &empresaId)
{
    const std::string usuarios = "empresas/" + empresaId + "/usuarios";
    const auto ficha = t.leer(usuarios + "/" + uid);
    if (!ficha || !administraActiva(&ficha->fields()))
        return false;
    // One pass over the members: the stored `rol` picks the administrators to read again in `t`;
    // any other member not given "Dar de baja" (as stored) is one left to administer.
    bool otro = false;
    for (const db::Document &d : consultar(db::Query(*db::Path::parse(usuarios)))) {
        if (d.id() == uid)
            continue;
        const db::Value *rol = d.get(std::string_view("rol"));
        if (rol && rol->isString() && rol->stringValue() == "admin") {
            const auto otra = t.leer(d.path().toString());
            if (otra && administraActiva(&otra->fields()))
                return false;
        }
        if (!dadoDeBaja(&d.fields()))
            otro = true;
    }
    return otro;   // false alone: nobody is left to administer
}

void Funciones::exigirNoDadoDeBaja(const std::string &uid, const std::string &empresaId)
{
    if (const auto ficha = leer("empresas/" + empresaId + "/usuarios/" + uid); ficha && dadoDeBaja(&ficha->fields()))
        throw fallo("PERMISSION_DENIED", kDeBaja);
}

std::string Funciones::rutaInvitacionArroba(const std::string &uid, const std::string &empresaId)
{
    return "invitacionesArroba/" + uid + "/empresas/" + empresaId;
}

json Funciones::crearEspacioPersonal(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    auto u = m_cuentas.usuario(uid);
    if (!u)
        throw fallo("UNAUTHENTICATED", "Inicia sesión otra vez.");
    // A name or handle given at sign-up fills what the account still lacks.
    if (c.datos.contains("nombre") && c.datos["nombre"].is_string()) {
        const std::string nombre = c.datos["nombre"].get<std::string>();
        if (!reglas::motivoDeNombre(nombre) && reglas::motivoDeNombre(u->nombre)) {
            deCuentas(m_cuentas.actualizarPerfil(uid, reglas::nombreLimpio(nombre), std::nullopt));
            copiarIdentidadAMiembros(uid, true); // a company she administers may already list her
        }
    }
    // A taken or reserved handle is left out: it is asked for again at account completion.
    if (auto h = reglas::handleTomable(texto(c.datos, "handlePreferido")); h && handleDe(uid).empty())
        tomarHandle(uid, *h);

    const std::string id = kPersonal + uid;
    Miembro m = miembroDe(uid);
    m.rol = "admin";
    bool creado = false;
    transaccion([&](TransaccionFunciones &t) {
        creado = false;
        if (!t.leer("empresas/" + id)) {
            t.fusionar("empresas/" + id,
                       db::Value::map({{"nombre", m_op.nombrePersonal}, {"personal", true}, {"creadorUid", uid}}),
                       {db::FieldPath{"creado"}});
            creado = true;
        }
        const std::string rutaMiembro = "empresas/" + id + "/usuarios/" + uid;
        if (!t.leer(rutaMiembro)) {
            db::MapEntries campos{{"nombre", m.nombre}, {"handle", m.handle}, {"fotoUrl", m.fotoUrl}, {"rol", "admin"}};
            if (!m.email.empty())
                campos.emplace_back("email", m.email);
            t.fusionar(rutaMiembro, db::Value(std::move(campos)), {db::FieldPath{"alta"}});
        }
        auto membresia = t.leer("membresias/" + uid);
        auto lista = empresasDe(membresia);
        if (std::none_of(lista.begin(), lista.end(), [&](const auto &e) { return e.first == id; })) {
            lista.insert(lista.begin(), {id, m_op.nombrePersonal});
            db::MapEntries campos{{"empresas", listaEmpresas(lista)}};
            if (texto(membresia, "ultima").empty())
                campos.emplace_back("ultima", id);
            t.fusionar("membresias/" + uid, db::Value(std::move(campos)));
        }
    });
    tomarAdministraciones(uid);
    return {{"id", id}, {"nombre", m_op.nombrePersonal}, {"creado", creado}};
}

std::vector<std::string> Funciones::tomarAdministraciones(const std::string &uid)
{
    std::vector<std::string> hechas;
    const auto u = m_cuentas.usuario(uid);
    if (!u || !u->correoVerificado || u->correo.empty() || u->deshabilitada)
        return hechas;
    const std::vector<db::Document> pendientes =
        consultar(db::Query(*db::Path::parse("administradoresPendientes"))
                      .where(db::FieldPath{"correo"}, db::Operator::Equal, db::Value(Cuentas::normalizarCorreo(u->correo)))
                      .limit(20));
    for (const db::Document &d : pendientes) {
        const std::string empresaId(d.id());
        if (!leer("empresas/" + empresaId)) {
            transaccion([&](TransaccionFunciones &t) { t.borrar("administradoresPendientes/" + empresaId); });
            continue;
        }
        Miembro m = miembroDe(uid);
        m.rol = "admin";
        agregarMiembro(uid, empresaId, m);
        // A returning member keeps his role in agregarMiembro: the operator's word makes him
        // administrator all the same.
        transaccion([&](TransaccionFunciones &t) {
            t.fusionar("empresas/" + empresaId + "/usuarios/" + uid, db::Value::map({{"rol", "admin"}}));
            t.borrar("administradoresPendientes/" + empresaId);
        });
        hechas.push_back(empresaId);
    }
    return hechas;
}

json Funciones::unirseAEmpresa(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string invitacion = texto(c.datos, "invitacion");
    if (!invitacion.empty()) {
        const std::string rutaInv = "invitacionesCorreo/" + idInvitacionCorreo(invitacion);
        auto inv = leer(rutaInv);
        const std::string estado = texto(inv, "estado");
        if (!inv || estado == "reemplazada")
            throw fallo("NOT_FOUND", "Esa invitación no existe o fue reemplazada por una más nueva.");
        const std::string empresaId = texto(inv, "empresaId");
        const auto mias = empresasDe(leer("membresias/" + uid));
        const bool yaDentro = std::any_of(mias.begin(), mias.end(), [&](const auto &e) { return e.first == empresaId; });
        const db::Value *expira = inv->get(std::string_view("expira"));
        const bool caducada = expira && expira->isTimestamp() && expira->timestampValue().toMillis() <= m_cuentas.ahoraMs();
        if (estado != "pendiente" || caducada) {
            if (yaDentro)
                return {{"id", empresaId}, {"nombre", texto(inv, "empresaNombre")}, {"pendiente", false}};
            throw fallo("FAILED_PRECONDITION", caducada && estado == "pendiente" ? "Esa invitación caducó. Pide otra."
                                                                                 : "Esa invitación ya se usó.");
        }
        // The link was sent to one address: only an account of that address enters with it.
        if (const std::string para = texto(inv, "correo"); !para.empty()) {
            const auto u = m_cuentas.usuario(uid);
            if (!u || Cuentas::normalizarCorreo(u->correo) != Cuentas::normalizarCorreo(para))
                throw fallo("PERMISSION_DENIED", "Esa invitación es para otro correo. Entra con la cuenta de " + para
                                                     + " para usarla.");
        }
        exigirNoDadoDeBaja(uid, empresaId);
        Miembro m = miembroDe(uid);
        m.puestoId = texto(inv, "puestoId");
        const std::string nombre = agregarMiembro(uid, empresaId, m);
        transaccion([&](TransaccionFunciones &t) {
            if (texto(t.leer(rutaInv), "estado") == "pendiente")
                t.fusionar(rutaInv, db::Value::map({{"estado", "usada"}, {"usadaPor", uid}}), {db::FieldPath{"usadaTs"}});
        });
        return {{"id", empresaId}, {"nombre", nombre}, {"pendiente", false}};
    }

    std::string empresaId;
    const std::string codigo = mayusculas(texto(c.datos, "codigo"));
    const std::string handleTexto = texto(c.datos, "handle");
    if (!codigo.empty()) {
        // A code lets its holder in, so guessing one is counted, per account and per address,
        // before it is looked up; a code that finds its company takes its try back.
        if (codigo.size() > 64)
            throw fallo("NOT_FOUND", "No encontramos esa empresa. Revisa el @ o el código.");
        const auto intentos = deCuentas(m_cuentas.contarIntentos(
            {{"codigoEmpresa uid " + uid, kCodigosPorCuenta}, {"codigoEmpresa dir " + c.grupo(), kCodigosPorDireccion}}));
        if (intentos.empty())
            throw fallo("RESOURCE_EXHAUSTED",
                        "Demasiados códigos equivocados en poco tiempo. Espera unos minutos e inténtalo de nuevo.");
        auto encontradas = consultar(db::Query(*db::Path::parse("empresas"))
                                         .where(db::FieldPath{"codigoInvitacion"}, db::Operator::Equal, db::Value(codigo))
                                         .limit(1));
        if (!encontradas.empty() && !esPersonal(std::string(encontradas.front().id()))) {
            empresaId = std::string(encontradas.front().id());
            m_cuentas.devolverIntentos(intentos);
        }
    } else if (!handleTexto.empty()) {
        if (auto h = reglas::normalizarHandle(handleTexto)) {
            auto dueno = leer("handles/" + *h);
            if (texto(dueno, "tipo") == "empresa")
                empresaId = texto(dueno, "empresaId");
        }
    } else {
        throw fallo("INVALID_ARGUMENT", "No reconocimos ese @ ni ese código. Revísalo e intenta de nuevo.");
    }
    // The public @ only finds the company: without its code, entering is an administrator's call.
    const bool conCodigo = !codigo.empty();
    if (empresaId.empty() || esPersonal(empresaId))
        throw fallo("NOT_FOUND", "No encontramos esa empresa. Revisa el @ o el código.");
    auto empresa = leer("empresas/" + empresaId);
    if (!empresa)
        throw fallo("NOT_FOUND", "No encontramos esa empresa. Revisa el @ o el código.");
    std::string nombre = texto(empresa, "nombre");
    if (nombre.empty())
        nombre = empresaId;
    // His member document stays when he is given "Dar de baja": only an administrator lets him in again.
    exigirNoDadoDeBaja(uid, empresaId);

    const auto mias = empresasDe(leer("membresias/" + uid));
    if (std::any_of(mias.begin(), mias.end(), [&](const auto &e) { return e.first == empresaId; }))
        return {{"id", empresaId}, {"nombre", nombre}, {"pendiente", false}};

    if (bandera(empresa, "requiereAprobacion") || !conCodigo) {
        const std::string rutaIngreso = "empresas/" + empresaId + "/ingresos/" + uid;
        const Miembro m = miembroDe(uid);
        const auto u = m_cuentas.usuario(uid);
        transaccion([&](TransaccionFunciones &t) {
            auto previo = t.leer(rutaIngreso);
            // A rejection stands until an administrator lifts it (deletes the request).
            if (texto(previo, "estado") == "rechazado")
                throw fallo("PERMISSION_DENIED", "Esa empresa no aceptó tu solicitud para entrar.");
            if (texto(previo, "estado") == "pendiente")
                return;
            t.poner(rutaIngreso, db::Value::map({{"nombre", m.nombre},
                                                 {"email", u ? u->correo : std::string()},
                                                 {"handle", m.handle},
                                                 {"estado", "pendiente"}}));
            t.tx.writes.mutations.back() =
                t.tx.writes.mutations.back().withTransform(db::FieldPath{"ts"}, db::FieldValue::serverTimestamp());
        });
        return {{"id", empresaId}, {"nombre", nombre}, {"pendiente", true}};
    }
    nombre = agregarMiembro(uid, empresaId, miembroDe(uid));
    return {{"id", empresaId}, {"nombre", nombre}, {"pendiente", false}};
}

json Funciones::leerInvitacionCorreo(const Contexto &c)
{
    const std::string token = texto(c.datos, "invitacion");
    if (token.empty() || token.size() > 512)
        return {{"existe", false}};
    auto inv = leer("invitacionesCorreo/" + idInvitacionCorreo(token));
    if (!inv)
        return {{"existe", false}};
    std::string estado = texto(inv, "estado");
    if (estado == "reemplazada")
        return {{"existe", false}, {"reemplazada", true}};
    const db::Value *expira = inv->get(std::string_view("expira"));
    if (estado == "pendiente" && expira && expira->isTimestamp()
        && expira->timestampValue().toMillis() <= m_cuentas.ahoraMs())
        estado = "caducada";
    if (estado != "pendiente" && estado != "caducada")
        estado = "usada";
    return {{"existe", true},
            {"estado", estado},
            {"empresaNombre", texto(inv, "empresaNombre")},
            {"empresaHandle", texto(inv, "empresaHandle")},
            {"empresaFotoUrl", texto(inv, "empresaFotoUrl")},
            {"puestoNombre", texto(inv, "puestoNombre")},
            {"deNombre", texto(inv, "deNombre")},
            // The inviter's address is shown only while the invitation can be used.
            {"deCorreo", estado == "pendiente" ? texto(inv, "deCorreo") : std::string()},
            {"deHandle", texto(inv, "deHandle")},
            {"correo", texto(inv, "correo")}};
}

json Funciones::responderInvitacion(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresaId = idDe(c.datos, "empresaId");
    if (empresaId.empty() || !c.datos.contains("aceptar") || !c.datos["aceptar"].is_boolean())
        throw fallo("INVALID_ARGUMENT", "Falta la invitación que quieres responder.");
    const std::string ruta = "invitaciones/" + uid + "/pendientes/" + empresaId;
    const std::string registro = rutaInvitacionArroba(uid, empresaId);
    const auto copia = leer(ruta);
    if (!c.datos["aceptar"].get<bool>()) {
        // Declining drops the invitation whole: the person's copy and the service's record.
        if (!copia && !leer(registro))
            throw fallo("NOT_FOUND", "Esa invitación ya no está disponible.");
        transaccion([&](TransaccionFunciones &t) {
            t.borrar(ruta);
            t.borrar(registro);
        });
        return {{"ok", true}};
    }
    // The copy is the person's to write (a position, a role, a copy written back after it was
    // used): only the service's record says there is an invitation and what it gives, and the
    // copy counts only for the secret the service gave it with this invitation.
    const auto inv = leer(registro);
    const std::string secreto = texto(copia, "invitacion");
    if (!inv || secreto.empty() || !Tokens::iguales(texto(inv, "secreto"), idInvitacionCorreo(secreto)))
        throw fallo("PERMISSION_DENIED", kInvitacionQueYaNoEsta);
    exigirNoDadoDeBaja(uid, empresaId);
    Miembro m = miembroDe(uid);
    m.puestoId = texto(inv, "puestoId");
    if (texto(inv, "rol") == "admin")
        m.rol = "admin";
    agregarMiembro(uid, empresaId, m, texto(inv, "secreto"));
    return {{"ok", true}};
}

json Funciones::salirDeEmpresa(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresaId = idDe(c.datos, "empresaId");
    if (empresaId.empty())
        throw fallo("INVALID_ARGUMENT", "Falta la empresa de la que quieres salir.");
    if (esPersonal(empresaId))
        throw fallo("FAILED_PRECONDITION", "Del espacio personal no se puede salir: es tuyo.");
    transaccion([&](TransaccionFunciones &t) {
        auto membresia = t.leer("membresias/" + uid);
        auto lista = empresasDe(membresia);
        auto it = std::find_if(lista.begin(), lista.end(), [&](const auto &e) { return e.first == empresaId; });
        // Leaving drops an invitation to the company still kept: it lets nobody back in.
        t.borrar("invitaciones/" + uid + "/pendientes/" + empresaId);
        t.borrar(rutaInvitacionArroba(uid, empresaId));
        if (it == lista.end())
            return; // already out: leaving twice is no error
        if (lista.size() < 2)
            throw fallo("FAILED_PRECONDITION", "No puedes salir de tu única empresa.");
        if (dejaSinAdministrador(t, uid, empresaId))
            throw fallo("FAILED_PRECONDITION", kSalirUnicaAdministradora);
        lista.erase(it);
        db::MapEntries campos{{"empresas", listaEmpresas(lista)}};
        if (texto(membresia, "ultima") == empresaId)
            campos.emplace_back("ultima", lista.front().first);
        t.fusionar("membresias/" + uid, db::Value(std::move(campos)));
        // One given "Dar de baja" keeps his member document as it is: joining again with the
        // company's code does not make him active again, an administrator does.
        const std::string rutaMiembro = "empresas/" + empresaId + "/usuarios/" + uid;
        const auto ficha = t.leer(rutaMiembro);
        if (!ficha || !dadoDeBaja(&ficha->fields()))
            t.borrar(rutaMiembro);
    });
    return {{"ok", true}};
}

json Funciones::resolverIngreso(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresaId = idDe(c.datos, "empresaId");
    const std::string quien = idDe(c.datos, "uid");
    if (empresaId.empty() || quien.empty() || !c.datos.contains("aprobar") || !c.datos["aprobar"].is_boolean())
        throw fallo("INVALID_ARGUMENT", "Falta la solicitud que quieres resolver.");
    if (!puedeEnEmpresa(uid, empresaId, "aprobarIngresos"))
        throw fallo("PERMISSION_DENIED", "Solo un administrador de la empresa, o quien puede aprobar ingresos, puede "
                                         "resolver las solicitudes de ingreso.");
    const std::string rutaIngreso = "empresas/" + empresaId + "/ingresos/" + quien;
    auto solicitud = leer(rutaIngreso);
    if (!solicitud)
        throw fallo("NOT_FOUND", "Esa solicitud ya no existe.");
    // Only a pending request is decided: an approved one of someone who left does not put him
    // back, a rejected one stands until it is lifted and he asks again.
    const auto pendiente = [](const std::optional<db::Document> &d) {
        const db::Value *estado = d ? d->get(std::string_view("estado")) : nullptr;
        return !estado || (estado->isString() && estado->stringValue() == "pendiente");
    };
    if (!pendiente(solicitud))
        throw fallo("PERMISSION_DENIED", "Esa solicitud ya se resolvió.");
    const bool aprobar = c.datos["aprobar"].get<bool>();
    const std::string puestoId = aprobar ? idDe(c.datos, "puestoId") : std::string();
    const std::string estado = aprobar ? "aprobado" : "rechazado";
    const auto responder = [&](TransaccionFunciones &t) {
        if (!t.leer(rutaIngreso))
            return;
        t.fusionar(rutaIngreso, db::Value::map({{"estado", estado}, {"resueltaPor", uid}}), {db::FieldPath{"resueltaTs"}});
        // The person's own note of the request learns the answer: his app tells him, and offers
        // the company once he is in. A note of a later request to another company is his newer
        // one and stays as it is.
        const std::string rutaMembresia = "membresias/" + quien;
        const auto membresia = t.leer(rutaMembresia);
        const db::Value *nota = membresia ? membresia->get(std::string_view("ingresoPendiente")) : nullptr;
        const db::Value *idNota = nota && nota->isMap() ? nota->get("id") : nullptr;
        if (idNota && idNota->isString() && !idNota->stringValue().empty() && idNota->stringValue() != empresaId)
            return;
        std::string nombre = texto(t.leer("empresas/" + empresaId), "nombre");
        if (nombre.empty())
            nombre = empresaId;
        t.fusionar(rutaMembresia,
                   db::Value::map({{"ingresoPendiente", db::Value::map({{"id", empresaId}, {"nombre", nombre}, {"estado", estado}})}}),
                   {db::FieldPath{"ingresoPendiente", "ts"}});
    };
    // Approved: the entry and its answer in one commit.
    if (aprobar) {
        Miembro m = miembroDe(quien);
        m.puestoId = puestoId;
        agregarMiembro(quien, empresaId, m, {}, responder);
    } else {
        transaccion(responder);
    }
    return {{"ok", true}};
}

} // namespace service
