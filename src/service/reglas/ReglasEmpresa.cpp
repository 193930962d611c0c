#include "service/reglas/ReglasEmpresa.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/DireccionImagen.h"
#include "service/reglas/ReglasMensajes.h"
#include "service/reglas/ReglasMuro.h"
#include "service/reglas/ReglasTrabajo.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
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

const db::Value *booleano(const db::Value *mapa, std::string_view clave)
{
    const db::Value *v = campo(mapa, clave);
    return v && v->isBoolean() ? v : nullptr;
}

bool en(std::string_view c, std::initializer_list<std::string_view> lista)
{
    return std::find(lista.begin(), lista.end(), c) != lista.end();
}

bool enLista(const db::Value *doc, std::string_view nombre, std::string_view uid)
{
    return !uid.empty() && conjunto(doc, nombre).count(uid) > 0;
}

constexpr std::size_t kTexto = chat::limites::kTexto;
constexpr std::size_t kLista = 2048;
constexpr std::size_t kClaves = 512;
constexpr int kProfundidad = 8;

// The fields that are names, titles or short codes: at most 1,024 characters (titles 200).
struct Tope {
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
constexpr Tope kListas[] = {
    {"industrias", 50},  {"giros", 50},         {"actividades", 100},   {"responsables", 100},
    {"observadores", 500}, {"destinatarios", 500}, {"participantes", 2048}, {"adjuntos", 50},
    {"versiones", 20},   {"recordatorios", 20}, {"historial", 500},     {"responsabilidades", 100},
    {"areas", 500},      {"departamentos", 500}, {"sucursales", 500},
};

bool textoCorto(const db::Value *v, std::size_t n)
{
    return !v || !v->isString() || v->stringValue().size() <= n || chat::caracteres(v->stringValue()) <= n;
}

// A request's states (compared exactly): those it is decided from, and those a decision leaves.
constexpr std::string_view kEstadosAbiertos[] = {"Nueva", "Pendiente", "En revisión"};
constexpr std::string_view kEstadosDeDecision[] = {"En revisión", "Aprobada", "Realizada", "Rechazada"};
// What a request is made with and keeps: who asked, to whom, where from.
constexpr std::string_view kFijosSolicitud[] = {"solicitanteUid", "solicitante", "destinatarios", "dirigidaUid",
                                                "destinatarioUid", "cadena", "pasadasPor", "ts", "chatId",
                                                "paraAdministradores"};
// What a decision writes, and only a decision.
constexpr std::string_view kDeLaDecision[] = {"aprobadorUid", "aprobador", "motivo", "resueltaTs", "resueltaPorUid",
                                              "resueltaPorNombre", "nota", "evidencia", "evidencias"};
// What a new request cannot carry yet.
constexpr std::string_view kDeDespues[] = {"motivo", "resueltaTs", "resueltaPorUid", "resueltaPorNombre",
                                           "completadaTs", "actualizadaTs"};

template <std::size_t N>
bool entre(std::string_view c, const std::string_view (&lista)[N])
{
    return std::find(std::begin(lista), std::end(lista), c) != std::end(lista);
}

// A request's stored state, "Nueva" when it has none (as the app reads it).
std::string_view estadoDe(const db::Value *s)
{
    const db::Value *v = campo(s, "estado");
    return v && v->isString() ? std::string_view(v->stringValue()) : std::string_view("Nueva");
}

// One of the people a request is addressed to: its recipients, its single addressee, or whoever
// it was passed to (`pasadasPor`, the `a` of a link of `cadena`).
bool destinatarioDe(const db::Value *s, std::string_view uid)
{
    if (uid.empty())
        return false;
    if (texto(s, "dirigidaUid") == uid || texto(s, "destinatarioUid") == uid || enLista(s, "destinatarios", uid) ||
        enLista(s, "pasadasPor", uid))
        return true;
    const db::Value *cadena = campo(s, "cadena");
    return cadena && cadena->isArray() &&
           std::any_of(cadena->arrayValue().begin(), cadena->arrayValue().end(),
                       [&](const db::Value &eslabon) { return texto(&eslabon, "a") == uid; });
}

// The stored list `nombre` (empty when it is none).
const db::Array &listaDe(const db::Value *doc, std::string_view nombre)
{
    static const db::Array vacia;
    const db::Value *v = campo(doc, nombre);
    return v && v->isArray() ? v->arrayValue() : vacia;
}

// Whether list `nombre` after the write is the stored one, its oldest entries dropped to keep at
// most `maximo`, followed by one entry of `uid` (a map whose `porUid` is his).
bool unaEntradaMasDe(const db::Value *antes, const db::Value &despues, std::string_view nombre, std::string_view uid,
                     std::size_t maximo)
{
    const db::Value *d = campo(&despues, nombre);
    if (uid.empty() || !d || !d->isArray())
        return false;
    const db::Array &previa = listaDe(antes, nombre);
    const db::Array &nueva = d->arrayValue();
    if (nueva.empty() || nueva.size() != std::min(previa.size() + 1, maximo))
        return false;
    const std::size_t quedan = nueva.size() - 1;
    return std::equal(previa.end() - std::ptrdiff_t(quedan), previa.end(), nueva.begin()) && nueva.back().isMap() &&
           texto(&nueva.back(), "porUid") == uid;
}

// Whether every text of list `nombre` stays after the write.
bool soloCrece(const db::Value *antes, const db::Value &despues, std::string_view nombre)
{
    const db::Value *d = campo(&despues, nombre);
    if (campo(antes, nombre) && (!d || !d->isArray()))
        return false;
    const std::set<std::string_view> quedan = conjunto(&despues, nombre);
    const std::set<std::string_view> estaban = conjunto(antes, nombre);
    return std::includes(quedan.begin(), quedan.end(), estaban.begin(), estaban.end());
}

// A new request: its requester's own, with "crearSolicitudes"; open ("Nueva" or "Pendiente",
// or no state); addressed to others than him (its one deciding, when named, one of them);
// nothing a decision or its closing writes; its history, if any, one entry of his.
bool creaSolicitud(const Identidad &quien, std::string_view e, const db::Value &s, const Reglas::Lector &leer)
{
    if (texto(&s, "solicitanteUid") != quien.uid || !puede(quien, e, "crearSolicitudes", leer))
        return false;
    const db::Value *estado = campo(&s, "estado");
    if (estado && estadoDe(&s) != "Nueva" && estadoDe(&s) != "Pendiente")
        return false;
    if (std::any_of(std::begin(kDeDespues), std::end(kDeDespues), [&](std::string_view c) { return campo(&s, c); }))
        return false;
    if (destinatarioDe(&s, quien.uid))
        return false;
    if (const db::Value *a = campo(&s, "aprobadorUid"))
        if (!a->isString() || (!a->stringValue().empty() && !destinatarioDe(&s, a->stringValue())))
            return false;
    return listaDe(&s, "historial").empty() ? !campo(&s, "historial") || campo(&s, "historial")->isArray()
                                            : unaEntradaMasDe(nullptr, s, "historial", quien.uid, kLista);
}

// Deleted by its creator, one of its responsible people or an administrator.
bool responsableDe(const db::Value *doc, std::string_view uid)
{
    return !uid.empty() && (texto(doc, "creadorUid") == uid || texto(doc, "responsableUid") == uid ||
                            enLista(doc, "responsables", uid));
}

} // namespace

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
        for (const auto &[k, x] : v.mapValue())
            if (k.size() > kTexto || !dentro(x, nivel + 1))
                return false;
    }
    return true;
}

bool porDefecto(std::string_view permiso)
{
    return std::find(std::begin(kRefusadosPorDefecto), std::end(kRefusadosPorDefecto), permiso) ==
           std::end(kRefusadosPorDefecto);
}

bool puede(const Identidad &quien, std::string_view empresa, std::string_view permiso, const Reglas::Lector &leer)
{
    const db::Value *ficha = fichaDe(quien, empresa, leer);
    if (!ficha)
        return false;
    if (texto(ficha, "rol") == "admin")
        return true;
    const db::Value *config = leerRuta("empresas/" + std::string(empresa) + "/config/permisos", leer);
    if (const db::Value *v = booleano(campo(campo(config, "personas"), quien.uid), permiso))
        return v->boolValue();
    const std::string_view puesto = texto(ficha, "puestoId");
    if (!puesto.empty())
        if (const db::Value *v = booleano(campo(campo(config, "puestos"), puesto), permiso))
            return v->boolValue();
    if (const db::Value *v = booleano(campo(config, "base"), permiso))
        return v->boolValue();
    return porDefecto(permiso);
}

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
    if (!acotado(antes, despues) || !imagenesValidas(antes, despues, {"fotoUrl", "logoUrl"}))
        return false;
    if (esAdmin(quien, e, leer))
        return true;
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
            return false;   // the invitation code, the founder, the @...: administrators
        }
    }
    return true;
}

namespace {

// Spaces and tabs trimmed at both ends, as the app reads a boss's uid.
std::string_view sinBlancos(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Whether making `jefe` the boss (`reportaA`) of member `uid` of company `e` closes a loop: `uid`
// himself, or someone who already reports to him, directly or not, through the stored bosses.
// The walk up is bounded; a chain longer than any company's counts as a loop.
bool cierraCiclo(std::string_view e, std::string_view uid, std::string_view jefe, const Reglas::Lector &leer)
{
    constexpr int kPasos = 2000;
    std::string actual(sinBlancos(jefe));
    for (int i = 0; i < kPasos && !actual.empty(); ++i) {
        if (actual == uid)
            return true;
        const db::Value *ficha = leerRuta("empresas/" + std::string(e) + "/usuarios/" + actual, leer);
        if (!ficha)
            return false;
        actual = std::string(sinBlancos(texto(ficha, "reportaA")));
    }
    return !actual.empty();
}

} // namespace

bool escribeFicha(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                  const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    const bool propia = !quien.uid.empty() && variable(vars, "uid") == quien.uid;
    const bool admin = esAdmin(quien, e, leer);
    // A member's settings (his notification switches and chat background), his availability
    // status, his photo and his presence are his alone: not even an administrator or someone who
    // edits other people's profiles changes them (the photo changes through its owner's upload;
    // his presence is what his own sessions say, and the receipts of everyone's messages read
    // it; the server still writes them all, the presence of a user whose last channel closed
    // among them).
    if (!propia)
        for (std::string_view c : cambiados(antes, despues))
            if (en(c, {"prefsNotif", "fondoChat", "fondoChatFoto", "estado", "estadoHasta", "fotoUrl", "online", "ultVez"}))
                return false;
    // The address on the card is the account's, proved: the server copies it at join; a member
    // writes only that (or takes it off his own card), so no card carries a crafted `mailto:`.
    if (cambia(antes, despues, "email")) {
        const db::Value *email = campo(&despues, "email");
        const bool suya = email && email->isString() && quien.correoVerificado && !quien.correo.empty() &&
                          email->stringValue() == quien.correo;
        if (!propia || (email && !suya))
            return false;
    }
    // The workday in force is the service's to work out (DerivacionJornadas.cpp): nobody writes it.
    for (std::string_view c : cambiados(antes, despues))
        if (c == "jornada")
            return false;
    if (!admin) {
        for (std::string_view c : cambiados(antes, despues)) {
            bool vale = false;
            if (en(c, {"puestoId", "puesto", "area", "departamento", "sucursal", "nivel", "reportaA", "reportaATambien",
                       "turnoId"}))
                vale = puede(quien, e, "asignarPuestos", leer);
            else if (c == "activo")
                vale = puede(quien, e, "darDeBaja", leer);
            else if (en(c, {"rol", "rolAnterior", "ingreso", "alta", "handle"}))
                vale = false;
            else if (en(c, {"nombre", "iniciales"}))
                vale = !propia && puede(quien, e, "editarPerfilesAjenos", leer);
            else if (en(c, {"empleadoDelMes", "razonEmpleado"}))
                vale = true;   // whoever holds the feed's right, on anybody's card (below)
            else
                vale = propia || puede(quien, e, "editarPerfilesAjenos", leer);
            if (!vale)
                return false;
        }
    }
    // A member given "Dar de baja" holds no post and no administrator's role while she is away
    // (her leave frees both, remembering the role): no write gives her either, an
    // administrator's included; reactivating her is how she gets them back.
    if (dadoDeBaja(&despues))
        for (std::string_view c : cambiados(antes, despues)) {
            const db::Value *v = campo(&despues, c);
            const bool daPuesto = en(c, {"puestoId", "puesto", "area", "departamento", "sucursal", "nivel", "reportaA"}) &&
                                  v && !v->isNull() && !(v->isString() && v->stringValue().empty());
            if (daPuesto || (c == "rol" && texto(&despues, c) == "admin"))
                return false;
        }
    // Nobody becomes his own boss, nor the boss of his own boss: the org chart has no loops.
    if (cambia(antes, despues, "reportaA") && cierraCiclo(e, variable(vars, "uid"), texto(&despues, "reportaA"), leer))
        return false;
    return muro::fichaMiembro(quien, vars, antes, despues, leer);
}

namespace {

// A member's own settings, which no colleague reads off his card.
constexpr std::string_view kAjustesPropios[] = {"prefsNotif", "fondoChat", "fondoChatFoto"};

} // namespace

bool conAjustes(const db::Path &ruta, const db::Value &campos)
{
    return ruta.segmentCount() == 4 && ruta.segment(2) == "usuarios" && ruta.segment(0) == "empresas" &&
           std::any_of(std::begin(kAjustesPropios), std::end(kAjustesPropios),
                       [&](std::string_view c) { return campo(&campos, c) != nullptr; });
}

bool ajustesAjenos(const Identidad &quien, const db::Path &ruta, const db::Value &campos)
{
    return !quien.servidor && conAjustes(ruta, campos) && ruta.segment(3) != quien.uid;
}

std::optional<db::Value> sinAjustesAjenos(const Identidad &quien, const db::Path &ruta, const db::Value &campos)
{
    if (!ajustesAjenos(quien, ruta, campos))
        return std::nullopt;
    db::Value r = campos;
    for (std::string_view c : kAjustesPropios)
        if (campo(&r, c))
            r = r.without(db::FieldPath::field(std::string(c)));
    return r;
}

bool consultaAjustes(const db::Query &consulta, const Identidad &quien)
{
    if (quien.servidor || consulta.collectionId() != "usuarios")
        return true;
    const auto permitido = [](const db::FieldPath &f) {
        const std::vector<std::string> &s = f.segments();
        return s.empty() || std::find(std::begin(kAjustesPropios), std::end(kAjustesPropios), s[0]) == std::end(kAjustesPropios);
    };
    return std::all_of(consulta.filters().begin(), consulta.filters().end(),
                       [&](const db::Filter &f) { return permitido(f.field); }) &&
           std::all_of(consulta.explicitOrderBy().begin(), consulta.explicitOrderBy().end(),
                       [&](const db::OrderBy &o) { return permitido(o.field); });
}

bool soloAcotado(const Identidad &, const VariablesRegla &, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &)
{
    // The public mirror carries the company's picture and logo too.
    return acotado(antes, despues) && imagenesValidas(antes, despues, {"fotoUrl", "logoUrl"});
}

bool escribeCatalogos(const Identidad &, const VariablesRegla &, const db::Value *antes, const db::Value &despues,
                      const Reglas::Lector &)
{
    // A branch's shifts go through "guardarTurnosSucursal", which checks and normalises them.
    for (std::string_view c : cambiados(antes, despues))
        if (c == "turnosSucursales")
            return false;
    return acotado(antes, despues);
}

namespace {

// What a commitment or a decision keeps from its creation: who made it, where and when.
constexpr std::string_view kFijosRegistro[] = {"creadorUid", "origen", "chatId", "ts"};

bool escribeMemoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer, bool decision)
{
    const std::string_view e = variable(vars, "e");
    if (quien.uid.empty() || !acotado(antes, despues))
        return false;
    if (!antes)
        return texto(&despues, "creadorUid") == quien.uid && puede(quien, e, "crearMemoria", leer);
    if (std::any_of(std::begin(kFijosRegistro), std::end(kFijosRegistro),
                    [&](std::string_view c) { return cambia(antes, despues, c); }))
        return false;
    if (decision)
        return true;
    const std::string_view creador = texto(antes, "creadorUid");
    const bool suyo = !creador.empty() && creador == quien.uid;
    const bool cambianResponsables = cambia(antes, despues, "responsables") ||
                                     cambia(antes, despues, "responsableUid") || cambia(antes, despues, "responsable");
    if (cambianResponsables && !suyo && !esAdmin(quien, e, leer))
        return false;
    const bool cambiaEstado = cambia(antes, despues, "estado") || cambia(antes, despues, "completadoTs");
    return !cambiaEstado || responsableDe(antes, quien.uid) || esAdmin(quien, e, leer);
}

} // namespace

bool escribeCompromiso(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                       const db::Value &despues, const Reglas::Lector &leer)
{
    return escribeMemoria(quien, vars, antes, despues, leer, false);
}

bool escribeDecision(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                     const db::Value &despues, const Reglas::Lector &leer)
{
    return escribeMemoria(quien, vars, antes, despues, leer, true);
}

bool borraCompromiso(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    return !doc || responsableDe(doc, quien.uid) || esAdmin(quien, variable(vars, "e"), leer);
}

bool borraDecision(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view creador = texto(doc, "creadorUid");
    return (!quien.uid.empty() && creador == quien.uid) || esAdmin(quien, variable(vars, "e"), leer);
}

bool escribeArticulo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                     const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    if (quien.uid.empty() || !acotado(antes, despues))
        return false;
    if (!antes)
        return texto(&despues, "autorUid") == quien.uid && puede(quien, e, "crearWiki", leer) &&
               listaDe(&despues, "versiones").empty();
    // A write answers with the article it leaves: nobody writes one he may not read.
    if (cambia(antes, despues, "autorUid") || !leeArticulo(quien, vars, antes, leer))
        return false;
    if (cambia(antes, despues, "versiones") &&
        !unaEntradaMasDe(antes, despues, "versiones", quien.uid, kVersionesWiki))
        return false;
    const std::string_view autor = texto(antes, "autorUid");
    return (!autor.empty() && autor == quien.uid) || puede(quien, e, "crearWiki", leer);
}

namespace {

constexpr std::string_view kModosWiki[] = {"todos", "personas", "departamentos", "areas", "grupos"};

// The texts of list `nombre`, when it is a list of texts only.
std::optional<std::vector<std::string_view>> textosDe(const db::Value *doc, std::string_view nombre)
{
    const db::Value *v = campo(doc, nombre);
    if (!v || !v->isArray())
        return std::nullopt;
    std::vector<std::string_view> r;
    for (const db::Value &x : v->arrayValue()) {
        if (!x.isString())
            return std::nullopt;
        r.emplace_back(x.stringValue());
    }
    return r;
}

// Whether `uid` takes part in chat or space `id` of company `e`, as the wiki's groups count it.
bool enGrupo(std::string_view e, std::string_view uid, std::string_view id, const Reglas::Lector &leer)
{
    if (id.empty() || id.find('/') != std::string_view::npos)
        return false;
    const std::string base = "empresas/" + std::string(e);
    const db::Value *chat = leerRuta(base + "/chats/" + std::string(id), leer);
    if (chat && !verdadero(chat, "esDirecto") && id.substr(0, 3) != "dm_" && !verdadero(chat, "esSolo")) {
        const db::Value *miembros = campo(chat, "miembros");
        if (miembros && miembros->isArray() && !miembros->arrayValue().empty()) {
            if (enLista(chat, "miembros", uid))
                return true;
        } else if (verdadero(chat, "esCanal") || verdadero(chat, "grupoDeEspacio") || verdadero(chat, "abierto") ||
                   texto(chat, "soloUid") == uid) {
            return true;
        }
    }
    return enLista(leerRuta(base + "/espacios/" + std::string(id), leer), "miembros", uid);
}

} // namespace

bool leeArticulo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    // The mode and values as the app reads them (WikiVisibilidad).
    const std::optional<std::vector<std::string_view>> para = textosDe(doc, "visiblePara");
    std::string_view modo = texto(doc, "visibilidadModo");
    if (!entre(modo, kModosWiki))
        modo = para && !para->empty() ? "personas" : "todos";
    std::vector<std::string_view> valores;
    if (modo != "todos") {
        if (auto v = textosDe(doc, "visibilidadValores"); v && !v->empty())
            valores = std::move(*v);
        else if (modo == "personas" && para)
            valores = *para;
    }
    const std::string_view uid = quien.uid;
    const std::string_view e = variable(vars, "e");
    if (modo == "todos" || valores.empty() || (!uid.empty() && texto(doc, "autorUid") == uid) || esAdmin(quien, e, leer))
        return true;
    const auto nombra = [&](std::string_view x) {
        return !x.empty() && std::find(valores.begin(), valores.end(), x) != valores.end();
    };
    if (modo == "personas")
        return nombra(uid);
    if (modo == "departamentos" || modo == "areas")
        return nombra(texto(fichaDe(quien, e, leer), modo == "areas" ? "area" : "departamento"));
    const std::size_t mirados = std::min(valores.size(), kGruposWikiMirados);
    return !uid.empty() && std::any_of(valores.begin(), valores.begin() + std::ptrdiff_t(mirados),
                                       [&](std::string_view id) { return enGrupo(e, uid, id, leer); });
}

bool filtraWiki(const db::Query &, const Identidad &)
{
    return true;
}

bool borraArticulo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view autor = texto(doc, "autorUid");
    return (!autor.empty() && autor == quien.uid) || puede(quien, variable(vars, "e"), "borrarWiki", leer);
}

bool estadoAbierto(std::string_view estado)
{
    return entre(estado, kEstadosAbiertos);
}

bool estadoDeDecision(std::string_view estado)
{
    return entre(estado, kEstadosDeDecision);
}

bool escribeSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                      const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    if (quien.uid.empty() || !acotado(antes, despues))
        return false;
    if (!antes)
        return creaSolicitud(quien, e, despues, leer);
    const std::string_view uid = quien.uid;
    const std::string_view solicitante = texto(antes, "solicitanteUid");
    const bool suya = !solicitante.empty() && solicitante == uid;
    const bool decide = !suya && (destinatarioDe(antes, uid) || puede(quien, e, "aprobarSolicitudes", leer));
    if (!suya && !decide)
        return false;
    const bool cambiaEstado = cambia(antes, despues, "estado");
    const std::string_view era = estadoDe(antes);
    const std::string_view sera = estadoDe(&despues);
    const bool decision = cambiaEstado && decide && estadoAbierto(era) && estadoDeDecision(sera);
    const bool cierre = cambiaEstado && suya && era == "Aprobada" && !campo(antes, "completadaTs") && sera == "Completada";
    if (cambiaEstado && !decision && !cierre)
        return false;
    for (std::string_view c : cambiados(antes, despues)) {
        if (c == "estado" || c == "actualizadaTs")
            continue;
        if (entre(c, kFijosSolicitud))
            return false;
        if (entre(c, kDeLaDecision)) {
            if (!decision)
                return false;
        } else if (c == "completadaTs") {
            if (!cierre)
                return false;
        } else if (c == "historial") {
            if (!unaEntradaMasDe(antes, despues, "historial", uid, kLista))
                return false;
        } else if (c == "observadores") {
            // "Agregar observadores" is offered to whoever decides it, while it is open.
            if (!decide || !estadoAbierto(era) || !soloCrece(antes, despues, "observadores"))
                return false;
        } else if (!suya) {
            return false;   // its title, description, data and attachments are its requester's
        }
    }
    return true;
}

bool leeSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view uid = quien.uid;
    if (uid.empty())
        return false;
    return texto(doc, "solicitanteUid") == uid || destinatarioDe(doc, uid) || enLista(doc, "observadores", uid) ||
           texto(doc, "aprobadorUid") == uid || puede(quien, variable(vars, "e"), "aprobarSolicitudes", leer);
}

bool filtraSolicitudes(const db::Query &consulta, const Identidad &quien)
{
    if (quien.uid.empty())
        return true;
    const db::Value yo(quien.uid);
    for (const db::Filter &f : consulta.filters()) {
        if (!(f.value == yo))
            continue;
        const std::string c = f.field.toString();
        if (f.op == db::Operator::Equal &&
            (c == "solicitanteUid" || c == "dirigidaUid" || c == "destinatarioUid" || c == "aprobadorUid"))
            return false;
        if (f.op == db::Operator::ArrayContains && (c == "destinatarios" || c == "observadores" || c == "pasadasPor"))
            return false;
    }
    return true;
}

namespace {

// The request an activity entry belongs to (empresas/{e}/solicitudes/{s}), as stored.
const db::Value *solicitudDeLaEntrada(const VariablesRegla &vars, const Reglas::Lector &leer)
{
    return leerRuta("empresas/" + std::string(variable(vars, "e")) + "/solicitudes/" + std::string(variable(vars, "s")),
                    leer);
}

} // namespace

bool leeActividadSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc,
                           const Reglas::Lector &leer)
{
    if (const db::Value *s = solicitudDeLaEntrada(vars, leer))
        return leeSolicitud(quien, vars, s, leer);
    // The request is gone (cancelled): its log stays its participants'.
    return !doc || enLista(doc, "participantes", quien.uid);
}

bool escribeActividadSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                               const db::Value &despues, const Reglas::Lector &leer)
{
    if (antes || quien.uid.empty() || texto(&despues, "uid") != quien.uid || !trabajo::acotado(antes, despues))
        return false;
    // Made with its request in one batch, the request is not stored yet: its own rule judges it.
    const db::Value *s = solicitudDeLaEntrada(vars, leer);
    return !s || leeSolicitud(quien, vars, s, leer);
}

bool borraSolicitud(const Identidad &quien, const VariablesRegla &, const db::Value *doc, const Reglas::Lector &)
{
    if (!doc)
        return true;
    // Cancelling is its requester's alone; those who decide it reject it instead.
    const std::string_view solicitante = texto(doc, "solicitanteUid");
    return !solicitante.empty() && solicitante == quien.uid;
}

} // namespace service::empresa
