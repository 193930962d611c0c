/*
 * Decides whether a caller may write or delete a company's documents: the company itself, member
 * cards, records, wiki articles and requests. A write rule receives the stored document (null on
 * creation) and the proposed one; acotado judges size and shape, uids in the documents settle
 * ownership, and puede settles rights by reading the member card and config/permisos through the
 * reader it is handed. Nothing is kept between calls. escribeFicha finishes in muro::fichaMiembro,
 * while muro::puede comes back to puede here, so the two sets of rules have to be changed
 * together.
 */
#include "service/ReglasEmpresa.h"
#include "service/CamposDocumento.h"
#include "service/ReglasMensajes.h"
#include "service/ReglasMuro.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace service::empresa {
namespace {

// The rights refused when nobody set them: the management ones and the team's mood.
constexpr std::string_view kRefusadosPorDefecto[] = {
    "vaciarChats",       "moderarMuro",     "nombrarEmpleadoMes", "verClimaEquipo",      "borrarWiki",
    "generarResumen",    "verBajas",        "aprobarIngresos",    "asignarPuestos",      "gestionarPuestos",
    "gestionarCatalogos", "darDeBaja",      "editarPerfilesAjenos", "editarInfoEmpresa", "gestionarConexiones",
    "aprobarSolicitudes",
};

// Gives null both for a missing switch and for one that is not a boolean. That lets puede tell
// "not set", which moves on to the next level, from an explicit false, which ends the search with
// a refusal.
const db::Value *booleano(const db::Value *mapa, std::string_view clave)
{
    const db::Value *v = campo(mapa, clave);
    return v && v->isBoolean() ? v : nullptr;
}

bool en(std::string_view c, std::initializer_list<std::string_view> lista)
{
    return std::find(lista.begin(), lista.end(), c) != lista.end();
}

// The check for an empty uid keeps a caller without one from matching an empty entry in the list.
bool enLista(const db::Value *doc, std::string_view nombre, std::string_view uid)
{
    return !uid.empty() && conjunto(doc, nombre).count(uid) > 0;
}

constexpr std::size_t kTexto = chat::limites::kTexto;
// General ceilings, applied by dentro to lists and maps at each level; kListas below sets tighter
// ones for some fields by name.
constexpr std::size_t kLista = 2048;
constexpr std::size_t kClaves = 512;
// Also limits how deep dentro recurses, so a heavily nested document cannot exhaust the stack.
constexpr int kProfundidad = 8;

// The fields that are names, titles or short codes: at most 1,024 characters (titles 200).
struct Tope {
    // Compared with the names of top-level fields only: a "titulo" inside a nested map is held to
    // the general bounds, not to these.
    std::string_view campo;
    std::size_t maximo;
};
constexpr Tope kTopes[] = {
    {"titulo", 200},        {"nombre", 200},         {"handle", 64},         {"industria", 200},
    {"sitio", 2048},        {"fotoUrl", 2048},       {"logoUrl", 2048},      {"telefonoEmpresa", 64},
    {"direccion", 1024},    {"mision", 4096},        {"vision", 4096},       {"descripcion", 8192},
    {"estado", 64},         {"tipo", 64},            {"autor", 200},         {"responsable", 200},
    {"solicitante", 200},   {"aprobador", 200},      {"motivo", 4096},       {"justificacion", 8192},
    {"evidencia", 8192},    {"codigoInvitacion", 64}, {"area", 200},          {"departamento", 200},
    {"sucursal", 200},      {"color", 64},           {"icono", 64},          {"origen", 64},
    {"prioridad", 64},
};
// Maximum number of entries, not of characters. A figure above kLista would have no effect,
// because dentro refuses the longer list first.
constexpr Tope kListas[] = {
    {"industrias", 50},  {"giros", 50},         {"actividades", 100},   {"responsables", 100},
    {"observadores", 500}, {"destinatarios", 500}, {"participantes", 2048}, {"adjuntos", 50},
    {"versiones", 20},   {"recordatorios", 20}, {"historial", 500},     {"responsabilidades", 100},
    {"areas", 500},      {"departamentos", 500}, {"sucursales", 500},
};

bool textoCorto(const db::Value *v, std::size_t n)
{
    // A text never has more characters than bytes, so a byte size within the limit settles it
    // without counting; only longer texts are counted. Absent fields and values that are not texts
    // pass here, as dentro judges those.
    return !v || !v->isString() || v->stringValue().size() <= n || chat::caracteres(v->stringValue()) <= n;
}

// Deleted by its creator, one of its responsible people or an administrator.
bool responsableDe(const db::Value *doc, std::string_view uid)
{
    // Without the check for an empty uid, a caller with none would match a document whose
    // creadorUid is missing and reads as empty.
    return !uid.empty() && (texto(doc, "creadorUid") == uid || texto(doc, "responsableUid") == uid ||
                            enLista(doc, "responsables", uid));
}

} // namespace

// Walks a value recursively, with nivel as the depth of the value in hand. At level 8 an empty map
// still passes, but one with an entry fails, because that entry would be at level 9.
bool dentro(const db::Value &v, int nivel)
{
    if (nivel > kProfundidad)
        return false;
    if (v.isString())
        return v.stringValue().size() <= kTexto || chat::caracteres(v.stringValue()) <= kTexto;
    if (v.isArray()) {
        if (v.arrayValue().size() > kLista)
            return false;
        return std::all_of(v.arrayValue().begin(), v.arrayValue().end(),
                           [&](const db::Value &x) { return dentro(x, nivel + 1); });
    }
    if (v.isMap()) {
        if (v.mapValue().size() > kClaves)
            return false;
        // Keys are measured in bytes, unlike text values, which are counted in characters when
        // their byte size is over the limit.
        for (const auto &[k, x] : v.mapValue())
            if (k.size() > kTexto || !dentro(x, nivel + 1))
                return false;
    }
    return true;
}

// A right is granted unless it is listed, so "crearMemoria" is open to members by default. A new
// management right has to be added to kRefusadosPorDefecto, or each member holds it until somebody
// sets it to false.
bool porDefecto(std::string_view permiso)
{
    return std::find(std::begin(kRefusadosPorDefecto), std::end(kRefusadosPorDefecto), permiso) ==
           std::end(kRefusadosPorDefecto);
}

bool puede(const Identidad &quien, std::string_view empresa, std::string_view permiso, const Reglas::Lector &leer)
{
    // Membership comes first: without a card in this company even the rights granted by default
    // are refused.
    const db::Value *ficha = fichaDe(quien, empresa, leer);
    if (!ficha)
        return false;
    if (texto(ficha, "rol") == "admin")
        return true;
    const db::Value *config = leerRuta("empresas/" + std::string(empresa) + "/config/permisos", leer);
    // The first level that holds a boolean decides, from the most specific to the most general.
    // With personas false, puestos true and base true for the same right, the answer is false and
    // the other two are not looked at.
    if (const db::Value *v = booleano(campo(campo(config, "personas"), quien.uid), permiso))
        return v->boolValue();
    // Members without a position skip this level and go straight to the company's base.
    const std::string_view puesto = texto(ficha, "puestoId");
    if (!puesto.empty())
        if (const db::Value *v = booleano(campo(campo(config, "puestos"), puesto), permiso))
            return v->boolValue();
    if (const db::Value *v = booleano(campo(config, "base"), permiso))
        return v->boolValue();
    return porDefecto(permiso);
}

// Judges the fields this write changes, so a document already over a limit can still be edited
// elsewhere: with a stored titulo of 300 characters, changing estado passes, while changing titulo
// to another text of 300 fails. The number of top-level fields is checked on each write, whatever
// changed.
bool acotado(const db::Value *antes, const db::Value &despues)
{
    if (!despues.isMap())
        return false;
    if (despues.mapValue().size() > kClaves)
        return false;
    for (std::string_view c : cambiados(antes, despues)) {
        const db::Value *v = campo(&despues, c);
        if (!v)
            continue;   // removing a field is always within bounds
        if (!dentro(*v))
            return false;
        for (const Tope &t : kTopes)
            if (t.campo == c && !textoCorto(v, t.maximo))
                return false;
        // The list ceilings apply only when the value is an array; the same field holding a text
        // or a map is left to dentro and kTopes.
        for (const Tope &t : kListas)
            if (t.campo == c && v->isArray() && v->arrayValue().size() > t.maximo)
                return false;
    }
    return true;
}

bool escribeEmpresa(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    if (!acotado(antes, despues))
        return false;
    if (esAdmin(quien, e, leer))
        return true;
    // Each changed field has to pass on its own, so one write that touches both nombre and
    // requiereAprobacion needs both rights, and a single refused field rejects the whole write.
    for (std::string_view c : cambiados(antes, despues)) {
        if (c == "requiereAprobacion") {
            if (!puede(quien, e, "aprobarIngresos", leer))
                return false;
        } else if (en(c, {"nombre", "fotoUrl", "logoUrl", "industria", "industrias", "giros", "mision", "vision",
                          "descripcion", "sitio", "telefonoEmpresa", "direccion", "actividades", "horario",
                          "colorPrimario"})) {
            if (!puede(quien, e, "editarInfoEmpresa", leer))
                return false;
        } else {
            // Refusing by default means that a field added to the company document later stays
            // with administrators until it is named in a branch above.
            return false;   // the invitation code, the founder, the @...: administrators
        }
    }
    return true;
}

bool escribeFicha(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                  const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    // True when the card being written is the caller's own; several branches below turn on it.
    const bool propia = !quien.uid.empty() && variable(vars, "uid") == quien.uid;
    const bool admin = esAdmin(quien, e, leer);
    if (!admin) {
        // This pass is not the last word for the caller's own card. Someone with "asignarPuestos"
        // passes here when changing his own puestoId, but fichaMiembro then refuses it, because
        // puestoId is not in its list of own fields.
        for (std::string_view c : cambiados(antes, despues)) {
            bool vale = false;
            if (en(c, {"puestoId", "puesto", "area", "departamento", "sucursal", "nivel", "reportaA", "reportaATambien",
                       "turnoId", "jornada"}))
                vale = puede(quien, e, "asignarPuestos", leer);
            else if (c == "activo")
                vale = puede(quien, e, "darDeBaja", leer);
            else if (en(c, {"rol", "rolAnterior", "ingreso", "alta", "handle"}))
                vale = false;
            else if (en(c, {"nombre", "iniciales"}))
                vale = !propia && puede(quien, e, "editarPerfilesAjenos", leer);
            else if (en(c, {"empleadoDelMes", "razonEmpleado"}))
                vale = propia;   // and the feed's right, below; another's card is an administrator's
            else
                vale = propia || puede(quien, e, "editarPerfilesAjenos", leer);
            if (!vale)
                return false;
        }
    }
    // Runs for administrators too, so the profile bounds hold whoever writes.
    return muro::fichaMiembro(quien, vars, antes, despues, leer);
}

bool soloAcotado(const Identidad &, const VariablesRegla &, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &)
{
    return acotado(antes, despues);
}

bool escribeRegistro(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                     const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    if (quien.uid.empty() || !acotado(antes, despues))
        return false;
    if (!antes)
        return texto(&despues, "creadorUid") == quien.uid && puede(quien, e, "crearMemoria", leer);
    // creadorUid is frozen after creation because the checks on responsible people and on deletion
    // both rely on it.
    if (cambia(antes, despues, "creadorUid"))
        return false;
    // Being named in responsables or responsableUid also allows deletion in borraRegistro. If
    // anybody could change them, a member could add himself and then delete the record.
    const bool cambianResponsables = cambia(antes, despues, "responsables") ||
                                     cambia(antes, despues, "responsableUid") || cambia(antes, despues, "responsable");
    if (!cambianResponsables)
        return true;
    const std::string_view creador = texto(antes, "creadorUid");
    return (!creador.empty() && creador == quien.uid) || esAdmin(quien, e, leer);
}

bool borraRegistro(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    // A missing document leaves nothing to protect, so deleting it is allowed.
    return !doc || responsableDe(doc, quien.uid) || esAdmin(quien, variable(vars, "e"), leer);
}

bool escribeArticulo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                     const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    if (quien.uid.empty() || !acotado(antes, despues))
        return false;
    if (!antes)
        return texto(&despues, "autorUid") == quien.uid && puede(quien, e, "crearWiki", leer);
    if (cambia(antes, despues, "autorUid"))
        return false;
    const std::string_view autor = texto(antes, "autorUid");
    // The author keeps editing his article even after losing "crearWiki"; anybody else needs that
    // right.
    return (!autor.empty() && autor == quien.uid) || puede(quien, e, "crearWiki", leer);
}

bool borraArticulo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view autor = texto(doc, "autorUid");
    // Deleting another's article takes "borrarWiki", which is refused by default, while editing it
    // takes "crearWiki", which is granted by default.
    return (!autor.empty() && autor == quien.uid) || puede(quien, variable(vars, "e"), "borrarWiki", leer);
}

bool escribeSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                      const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    if (quien.uid.empty() || !acotado(antes, despues))
        return false;
    if (!antes)
        return texto(&despues, "solicitanteUid") == quien.uid && puede(quien, e, "crearSolicitudes", leer);
    if (cambia(antes, despues, "solicitanteUid"))
        return false;
    const std::string_view uid = quien.uid;
    // Involvement is read from the stored document, not the proposed one, so adding oneself to
    // observadores in the same write does not count. The uid is known not to be empty here, so a
    // missing field cannot match it.
    const bool implicado = texto(antes, "solicitanteUid") == uid || texto(antes, "dirigidaUid") == uid ||
                           texto(antes, "destinatarioUid") == uid ||
                           enLista(antes, "destinatarios", uid) || enLista(antes, "observadores", uid) ||
                           enLista(antes, "pasadasPor", uid);
    return implicado || puede(quien, e, "aprobarSolicitudes", leer);
}

bool borraSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view solicitante = texto(doc, "solicitanteUid");
    // Being a recipient or an observer is enough to change a request but not to delete it.
    return (!solicitante.empty() && solicitante == quien.uid) ||
           puede(quien, variable(vars, "e"), "aprobarSolicitudes", leer);
}

} // namespace service::empresa
