// The notices of the work area and of the company's people: tasks given or finished, internal
// requests, agenda events, commitments and decisions, members without a position, join
// requests and their answers, invitations, and what the timed pass found due (AvisosAlVencer.h).
#include "service/derivaciones/Avisos.h"

#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ReglasEmpresa.h"

#include <algorithm>

namespace service::avisos {

namespace {

using db::Value;

// A name an invitation's body carries (its company's, its sender's), in characters.
constexpr std::size_t kCaracteresNombreInvitacion = 80;

bool deEmpresa(const db::Path &p, std::string_view coleccion)
{
    return p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == coleccion;
}

// Those of `despues` not in `antes` (both sorted, as uidsDe gives them).
std::vector<std::string> nuevos(const std::vector<std::string> &antes, const std::vector<std::string> &despues)
{
    std::vector<std::string> r;
    std::set_difference(despues.begin(), despues.end(), antes.begin(), antes.end(), std::back_inserter(r));
    return r;
}

std::string tituloDe(const Value *doc, const char *respaldo)
{
    const std::string t = textoDe(doc, "titulo");
    return t.empty() ? std::string(respaldo) : t;
}

// Who did a change: the member who committed it; for the service's own, what the document says.
std::string actorDe(const ContextoDerivacion &c, const Value *doc, std::string_view campoRespaldo)
{
    return c.quien.uid.empty() ? textoDe(doc, campoRespaldo) : c.quien.uid;
}

bool terminada(const Value *t)
{
    return t && (verdadero(t, "hecha") || texto(t, "estado") == "Completada");
}

// The comment `uid` left with what the batch did (the last of his `comentarios` entries it added,
// as a delivery writes it), trimmed; empty when none.
std::string comentarioNuevo(const Value *antes, const Value *despues, std::string_view uid)
{
    const Value *previos = campo(antes, "comentarios");
    const Value *lista = campo(despues, "comentarios");
    if (!lista || !lista->isArray() || uid.empty())
        return {};
    const auto estaba = [previos](const Value &x) {
        return previos && previos->isArray() &&
               std::find(previos->arrayValue().begin(), previos->arrayValue().end(), x) != previos->arrayValue().end();
    };
    for (auto it = lista->arrayValue().rbegin(); it != lista->arrayValue().rend(); ++it)
        if (texto(&*it, "uid") == uid && !estaba(*it))
            return recortado(textoDe(&*it, "texto"));
    return {};
}

void tarea(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const Value *antes = c.previo(u.path);
    const Value *t = &u.document->fields();
    const std::string e(u.path.segment(1));
    Aviso a;
    a.empresaId = e;
    a.cuerpo = tituloDe(t, "(Sin título)");
    a.destino = {"tarea", std::string(u.path.segment(3)), {}, {}};
    a.fuente = u.path;
    const std::initializer_list<std::string_view> suyos = {"responsables", "corresponsables", "responsableUid", "asignadoUid"};
    // Given by a member: the occurrences the service makes of a repeating task are no news.
    const std::vector<std::string> dados =
        c.quien.uid.empty() ? std::vector<std::string>{} : nuevos(uidsDe(antes, suyos), uidsDe(t, suyos));
    if (!dados.empty()) {
        a.tipo = "tareas";
        a.actorUid = c.quien.uid;
        a.titulo = b.nombreDe(e, a.actorUid, textoDe(t, "asignadorNombre")) + " te asignó una tarea";
        for (const std::string &uid : dados)
            b.avisar(uid, a);
    }
    if (antes && terminada(t) && !terminada(antes)) {
        a.tipo = "tareas_completadas";
        a.actorUid = actorDe(c, t, "ultimaActividadUid");
        a.titulo = b.nombreDe(e, a.actorUid) + " terminó una tarea";
        if (const std::string nota = comentarioNuevo(antes, t, a.actorUid); !nota.empty())
            a.cuerpo += ": " + nota;
        for (const std::string &uid : uidsDe(t, {"observadores", "creadorUid", "asignadorUid"}))
            b.avisar(uid, a);
    }
}

// Whom a request is addressed to, as the rules read it (ReglasEmpresa.cpp, destinatarioDe).
std::vector<std::string> destinatarios(const Value *s)
{
    std::vector<std::string> r = uidsDe(s, {"destinatarios", "dirigidaUid", "destinatarioUid", "pasadasPor"});
    if (const Value *cadena = campo(s, "cadena"); cadena && cadena->isArray())
        for (const Value &eslabon : cadena->arrayValue())
            if (const std::string a = textoDe(&eslabon, "a"); !a.empty())
                r.push_back(a);
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

void solicitud(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const Value *antes = c.previo(u.path);
    const Value *s = &u.document->fields();
    const std::string e(u.path.segment(1));
    const std::string solicitante = textoDe(s, "solicitanteUid");
    Aviso a;
    a.tipo = "solicitudes";
    a.empresaId = e;
    a.destino = {"solicitud", std::string(u.path.segment(3)), {}, {}};
    a.fuente = u.path;
    a.actorUid = antes ? actorDe(c, s, "aprobadorUid") : solicitante;
    const std::string nombre = b.nombreDe(e, a.actorUid);
    const std::string titulo = tituloDe(s, "Solicitud");
    // New to him: created for him, or passed on to him.
    a.titulo = nombre + " te envió una solicitud";
    a.cuerpo = titulo;
    for (const std::string &uid : nuevos(antes ? destinatarios(antes) : std::vector<std::string>{}, destinatarios(s)))
        b.avisar(uid, a);
    // Addressed to "Administradores": each of them, and whoever may decide requests.
    if (!antes && verdadero(s, "paraAdministradores")) {
        a.titulo = nombre + " envió una solicitud a los administradores";
        const Reglas::Lector &leer = b.lector();
        b.avisarATodos(a, [&](std::string_view quien) {
            return empresa::puede(Identidad::usuario(std::string(quien)), e, "aprobarSolicitudes", leer);
        });
    }
    // A change of state of his own, by somebody else.
    if (antes && cambia(antes, *s, "estado")) {
        const std::string estado = textoDe(s, "estado");
        a.titulo = nombre + " cambió tu solicitud";
        a.cuerpo = estado.empty() ? titulo : titulo + " · " + estado;
        b.avisar(solicitante, a);
    }
}

void evento(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    if (c.previo(u.path))
        return;
    const Value *ev = &u.document->fields();
    const std::string e(u.path.segment(1));
    Aviso a;
    a.tipo = "eventos";
    a.empresaId = e;
    a.actorUid = actorDe(c, ev, "creadorUid");
    a.titulo = b.nombreDe(e, a.actorUid) + " te invitó a un evento";
    a.cuerpo = tituloDe(ev, "Evento");
    a.destino = {"evento", std::string(u.path.segment(3)), {}, {}};
    a.fuente = u.path;
    for (const std::string &uid : uidsDe(ev, {"invitados", "responsables", "observadores", "responsableUid"}))
        b.avisar(uid, a);
}

// Those a member's write newly names in `campos` of a commitment or a decision (created so, or
// added later): their first news of it. `que` ends the title ("te asignó un compromiso").
void nombrados(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b, const char *tipo,
               std::initializer_list<std::string_view> campos, const char *que, const char *respaldo,
               const char *seccion)
{
    if (c.quien.uid.empty())
        return;   // the service's own upkeep tells nobody
    const Value *d = &u.document->fields();
    const std::vector<std::string> para = nuevos(uidsDe(c.previo(u.path), campos), uidsDe(d, campos));
    if (para.empty())
        return;
    const std::string e(u.path.segment(1));
    Aviso a;
    a.tipo = tipo;
    a.empresaId = e;
    a.actorUid = c.quien.uid;
    a.titulo = b.nombreDe(e, a.actorUid) + que;
    a.cuerpo = tituloDe(d, respaldo);
    a.destino = {"registro", std::string(u.path.segment(3)), {}, seccion};
    a.fuente = u.path;
    for (const std::string &uid : para)
        b.avisar(uid, a);
}

void acuerdo(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const Value *antes = c.previo(u.path);
    const Value *d = &u.document->fields();
    if (!antes || c.quien.uid.empty())
        return;   // a member's doing: the service's own upkeep tells nobody
    const bool evidencia = cambia(antes, *d, "evidencia");
    const bool estado = cambia(antes, *d, "estado");
    if (!evidencia && !estado && !cambia(antes, *d, "avance"))
        return;
    const std::string e(u.path.segment(1));
    Aviso a;
    a.tipo = "acuerdos";
    a.empresaId = e;
    a.actorUid = c.quien.uid;
    a.titulo = b.nombreDe(e, a.actorUid) + (evidencia ? " añadió evidencia a un compromiso" : " actualizó un compromiso");
    a.cuerpo = tituloDe(d, "Compromiso");
    if (estado && !textoDe(d, "estado").empty())
        a.cuerpo += " · " + textoDe(d, "estado");
    a.destino = {"registro", std::string(u.path.segment(3)), {}, "memoria"};
    a.fuente = u.path;
    for (const std::string &uid : uidsDe(d, {"responsables", "responsableUid", "creadorUid"}))
        b.avisar(uid, a);
}

void decision(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const Value *antes = c.previo(u.path);
    const Value *d = &u.document->fields();
    if (!antes || c.quien.uid.empty())
        return;   // as for a commitment
    const std::vector<std::string_view> cambios = cambiados(antes, *d);
    if (std::all_of(cambios.begin(), cambios.end(),
                    [](std::string_view k) { return k == "ultimaActividadTs" || k == "ultimaActividadUid"; }))
        return;
    const std::string e(u.path.segment(1));
    Aviso a;
    a.tipo = "decisiones";
    a.empresaId = e;
    a.actorUid = c.quien.uid;
    a.titulo = b.nombreDe(e, a.actorUid) + " actualizó una decisión";
    a.cuerpo = tituloDe(d, "Decisión");
    a.destino = {"registro", std::string(u.path.segment(3)), {}, "decisiones"};
    a.fuente = u.path;
    for (const std::string &uid :
         uidsDe(d, {"creadorUid", "observadores", "participantes", "responsables", "responsableUid"}))
        b.avisar(uid, a);
}

// A mark of the timed pass: a reminder or a task of his fell due.
void vencido(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    if (!c.quien.servidor || c.previo(u.path))
        return;
    const Value *marca = &u.document->fields();
    const db::Result<db::Path> ruta = db::Path::parse(textoDe(marca, "ruta"));
    if (!ruta.ok() || ruta->segmentCount() < 4 || ruta->segment(0) != "empresas")
        return;
    const Value *doc = b.lector()(*ruta);
    if (!doc)
        return;
    Aviso a;
    a.empresaId = std::string(ruta->segment(1));
    a.fuente = *ruta;
    if (textoDe(marca, "tipo") == "recordatorios") {
        a.tipo = "recordatorios";
        a.titulo = "Recordatorio";
        a.cuerpo = textoDe(doc, "texto");
        a.destino = {"recordatorio", std::string(ruta->lastSegment()), {}, {}};
    } else if (textoDe(marca, "tipo") == "tareas") {
        a.tipo = "tareas";
        a.titulo = "Venció una tarea";
        a.cuerpo = tituloDe(doc, "(Sin título)");
        a.destino = {"tarea", std::string(ruta->lastSegment()), {}, {}};
        // Not shown, but his: whoever gave it (its assigner, else its creator, both the service's
        // stamps), so his tasks spend his allowance for her and fold into his notices, never into
        // a colleague's, and a block of him keeps them away (their titles are his).
        a.remitenteUid = textoDe(doc, "asignadorUid");
        if (a.remitenteUid.empty())
            a.remitenteUid = textoDe(doc, "creadorUid");
    } else {
        return;
    }
    b.avisar(u.path.segment(1), a);
}

void miembroNuevo(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const Value *m = &u.document->fields();
    if (c.previo(u.path) || !textoDe(m, "puestoId").empty())
        return;
    const std::string e(u.path.segment(1));
    if (e.rfind("personal_", 0) == 0)
        return;
    const std::string uid(u.path.segment(3));
    Aviso a;
    a.tipo = "puestos";
    a.empresaId = e;
    a.actorUid = uid;
    a.titulo = b.nombreDe(e, uid) + " entró sin puesto";
    a.cuerpo = "Asígnale un puesto en el directorio.";
    a.destino = {"empresa", uid, {}, "directorio"};
    a.fuente = u.path;
    // Approved in this commit: the one who approved him knows it, her own act.
    const db::Result<db::Path> ingreso = db::Path::fromSegments({"empresas", e, "ingresos", uid});
    const Value *solicitud = ingreso.ok() ? b.lector()(*ingreso) : nullptr;
    const std::string aprobadora = ingreso.ok() && textoDe(solicitud, "estado") == "aprobado" &&
                                           textoDe(c.previo(*ingreso), "estado") == "pendiente"
                                       ? textoDe(solicitud, "resueltaPor")
                                       : std::string();
    const Reglas::Lector &leer = b.lector();
    b.avisarATodos(a, [&](std::string_view quien) {
        return quien != aprobadora && empresa::puede(Identidad::usuario(std::string(quien)), e, "asignarPuestos", leer);
    });
}

void ingreso(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const Value *antes = c.previo(u.path);
    const Value *s = &u.document->fields();
    const std::string e(u.path.segment(1)), uid(u.path.segment(3));
    const std::string estado = textoDe(s, "estado"), previo = textoDe(antes, "estado");
    std::string empresaNombre = textoDe(b.leer("empresas/" + e), "nombre");
    if (empresaNombre.empty())
        empresaNombre = e;
    Aviso a;
    a.empresaId = e;
    if (estado == "pendiente" && (!antes || previo != "pendiente")) {
        // Whoever may read it may decide it: administrators and holders of aprobarIngresos.
        a.tipo = "ingresos";
        a.actorUid = uid;
        a.actorNombre = textoDe(s, "nombre");
        a.titulo = b.nombreDe(e, uid, a.actorNombre) + " pide unirse";
        a.cuerpo = "Revisa su solicitud de ingreso.";
        a.destino = {"empresa", uid, {}, "ingresos"};
        a.fuente = u.path;
        b.avisarATodos(a);
    } else if (antes && previo == "pendiente" && (estado == "aprobado" || estado == "rechazado")) {
        a.actorUid = textoDe(s, "resueltaPor");
        a.destino = {"ajustes", e, {}, "espacios"};
        if (estado == "aprobado") {
            a.tipo = "ingreso_aprobado";
            a.titulo = "Ya eres parte de " + empresaNombre;
            a.cuerpo = b.nombreDe(e, a.actorUid) + " aprobó tu solicitud de ingreso.";
        } else {
            a.tipo = "ingreso_rechazado";
            a.titulo = empresaNombre + " no aceptó tu solicitud";
            a.cuerpo = "Tu solicitud de ingreso no fue aceptada.";
        }
        b.avisar(uid, a);
    }
}

// An invitation the service wrote: by @ (the person's copy) or by mail to an account that exists.
void invitacion(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b, std::string_view uid,
                const std::string &e)
{
    const Value *antes = c.previo(u.path);
    const Value *inv = &u.document->fields();
    if (!c.quien.servidor || (antes && !cambia(antes, *inv, "ts") && !cambia(antes, *inv, "deUid")) ||
        !db::Path::isValidId(e))
        return;
    // It comes from outside her companies: the company's name, the sender's name and picture are
    // whatever its administrator chose, and could be copied from hers. So its title names both by
    // their @, which nobody else holds (each checked against its owner in handles/), its body says
    // that it is from another company, and it has no actor (no picture fetched from an address he
    // chose).
    const auto arroba = [&b](const std::string &h, const char *campoDueno, std::string_view dueno) {
        return db::Path::isValidId(h) && !dueno.empty() && texto(b.leer("handles/" + h), campoDueno) == dueno ? "@" + h
                                                                                                                : std::string();
    };
    const std::string deUid = textoDe(inv, "deUid");
    const std::string empresa = arroba(textoDe(inv, "empresaHandle"), "empresaId", e);
    const std::string quien = arroba(textoDe(inv, "deHandle"), "uid", deUid);
    // One who belongs to no company (his personal space alone) has none to mistake it for: the
    // notice says which company invites him and who, by the names the invitation carries, as his
    // pending invitations in Ajustes › Espacios do.
    const bool conEmpresas = [&] {
        const Value *lista = b.leer("membresias/" + std::string(uid));
        const Value *empresas = lista && lista->isMap() ? lista->get(std::string_view("empresas")) : nullptr;
        if (empresas && empresas->isArray())
            for (const Value &x : empresas->arrayValue())
                if (const std::string id = textoDe(&x, "id"); !id.empty() && id.rfind("personal_", 0) != 0)
                    return true;
        return false;
    }();
    const std::string lugar = !empresa.empty() ? empresa : conEmpresas ? "otra empresa" : "una empresa";
    Aviso a;
    a.tipo = "invitacion";
    a.empresaId = e;
    a.titulo = quien.empty() ? "Te invitaron a " + lugar : quien + " te invitó a " + lugar;
    if (conEmpresas) {
        a.cuerpo = "Es de otra empresa, no de las tuyas. Acepta o rechaza la invitación en Ajustes › Espacios.";
    } else {
        // Each name cut on its own, so the way to answer always fits; a sentence ends once.
        const auto frase = [](const std::string &inicio, const std::string &nombre) {
            const std::string n = recortar(nombre, kCaracteresNombreInvitacion);
            return inicio + n + (n.ends_with('.') || n.ends_with("…") ? " " : ". ");
        };
        const std::string nombreEmpresa = textoDe(inv, "empresaNombre"), deNombre = textoDe(inv, "deNombre");
        a.cuerpo = !nombreEmpresa.empty() ? frase("Invitación de ", nombreEmpresa)
                   : !empresa.empty()     ? frase("Invitación de ", empresa)
                                          : std::string("Una empresa te invita a unirte. ");
        if (!deNombre.empty())
            a.cuerpo += frase("Te invitó ", deNombre);
        a.cuerpo += "Acepta o rechaza la invitación en Ajustes › Espacios.";
    }
    a.destino = {"ajustes", e, {}, "espacios"};
    // Not shown, but his: a block of him keeps it away, and the bound counts it under him.
    a.remitenteUid = deUid;
    b.avisar(uid, a);
}

} // namespace

void avisosDeTrabajo(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    if (!u.document)
        return;
    const db::Path &p = u.path;
    if (deEmpresa(p, "tareas"))
        tarea(c, u, b);
    else if (deEmpresa(p, "solicitudes"))
        solicitud(c, u, b);
    else if (deEmpresa(p, "eventos"))
        evento(c, u, b);
    else if (deEmpresa(p, "acuerdos")) {
        nombrados(c, u, b, "acuerdos", {"responsables", "responsableUid"}, " te asignó un compromiso", "Compromiso",
                  "memoria");
        acuerdo(c, u, b);
    } else if (deEmpresa(p, "decisiones")) {
        nombrados(c, u, b, "decisiones", {"observadores"}, " te agregó como observador de una decisión", "Decisión",
                  "decisiones");
        decision(c, u, b);
    } else if (p.segmentCount() == 4 && p.segment(0) == "avisos" && p.segment(2) == "vencidos") {
        vencido(c, u, b);
    }
}

void avisosDeEmpresa(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    if (!u.document)
        return;
    const db::Path &p = u.path;
    if (deEmpresa(p, "usuarios"))
        miembroNuevo(c, u, b);
    else if (deEmpresa(p, "ingresos"))
        ingreso(c, u, b);
    else if (p.segmentCount() == 4 && p.segment(0) == "invitaciones" && p.segment(2) == "pendientes")
        invitacion(c, u, b, p.segment(1), std::string(p.segment(3)));
    else if (p.segmentCount() == 2 && p.segment(0) == "invitacionesCorreo")
        invitacion(c, u, b, texto(&u.document->fields(), "paraUid"), textoDe(&u.document->fields(), "empresaId"));
}

} // namespace service::avisos
