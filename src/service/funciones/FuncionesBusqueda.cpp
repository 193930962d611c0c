// buscarGente: people and companies by @handle (people also by their exact
// e-mail address when inviting), for four screens ("contexto"): inviting to a
// team, joining a company, a new connection between companies, and the global
// search. Each result carries the state the caller sees it in and the actions
// the caller may take on it; "puedo" says what the caller may do at all, and
// "limite" that the caller has searched too often for now.
#include "service/cuentas/Cuentas.h"
#include "service/reglas/DireccionImagen.h"
#include "service/reglas/Reglas.h"
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesReglas.h"
#include "service/funciones/FuncionesValores.h"

#include "platform/db/FieldPath.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace service {

using namespace valores;
using nlohmann::json;

namespace {

constexpr int kLimitePorDefecto = 20;
constexpr int kLimiteMaximo = 50;
constexpr std::size_t kLargoMaximo = 100;
// Company cards read when matching names.
constexpr int kFichasLeidas = 500;

const char *const kPersonal = "personal_";
constexpr int kLargoMaximoCodigo = 32;

// What the text of a join search reads as when it is no name: a join link ("tandelo://unirse?…",
// or a web address whose path starts with "/unirse") or an invitation code (groups of letters and
// digits joined by hyphens, "XUSN-DPFS"), which the join sheet takes with "Unirme" instead of
// looking for it. None for anything else.
std::optional<json> sugerenciaDeUnion(const std::string &original)
{
    const QString t = QString::fromStdString(original).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QUrl u(t, QUrl::StrictMode);
    if (u.isValid() && !u.scheme().isEmpty()) {
        const QString esquema = u.scheme().toLower();
        const QString camino = u.path(QUrl::FullyDecoded).toLower();
        const bool propia = esquema == u"tandelo" && (u.host().toLower() == u"unirse" || camino.startsWith(u"/unirse"));
        const bool web = (esquema == u"https" || esquema == u"http") && !u.host().isEmpty() && camino.startsWith(u"/unirse");
        if (propia || web)
            return json{{"tipo", "enlace"}, {"valor", t.toStdString()}};
        return std::nullopt;
    }
    if (t.size() > kLargoMaximoCodigo)
        return std::nullopt;
    const QStringList grupos = t.split(u'-');
    if (grupos.size() < 2)
        return std::nullopt;
    for (const QString &g : grupos) {
        if (g.size() < 2)
            return std::nullopt;
        for (const QChar ch : g)
            if (ch.unicode() > 0x7F || !ch.isLetterOrNumber())
                return std::nullopt;
    }
    return json{{"tipo", "codigo"}, {"valor", t.toUpper().toStdString()}};
}

enum class Pantalla { global, invitarEquipo, nuevaConexion, unirseEmpresa };

std::optional<Pantalla> pantallaDe(const std::string &t)
{
    if (t == "global")
        return Pantalla::global;
    if (t == "invitarEquipo")
        return Pantalla::invitarEquipo;
    if (t == "nuevaConexion")
        return Pantalla::nuevaConexion;
    if (t == "unirseEmpresa")
        return Pantalla::unirseEmpresa;
    return std::nullopt;
}

// Lower case without accents, spaces at the ends trimmed.
std::string plegar(const std::string &s)
{
    QString d = QString::fromStdString(s).trimmed().normalized(QString::NormalizationForm_D).toLower();
    QString r;
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toStdString();
}

bool caracteresDeHandle(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    });
}

// The permission `clave` for `uid` as the company's configuration resolves it:
// the person's value, the position's, the company's, else `porDefecto`;
// administrators always have it.
bool permitido(const std::optional<db::Document> &miembro, const std::optional<db::Document> &config,
               const std::string &uid, const std::string &clave, bool porDefecto)
{
    if (texto(miembro, "rol") == "admin")
        return true;
    auto valor = [&](const db::Value *mapa) -> std::optional<bool> {
        if (!mapa || !mapa->isMap())
            return std::nullopt;
        const db::Value *v = mapa->get(std::string_view(clave));
        if (!v || !v->isBoolean())
            return std::nullopt;
        return v->boolValue();
    };
    if (!config)
        return porDefecto;
    const db::Value *personas = config->get(std::string_view("personas"));
    if (auto v = valor(personas && personas->isMap() ? personas->get(std::string_view(uid)) : nullptr))
        return *v;
    const std::string puesto = texto(miembro, "puestoId");
    const db::Value *puestos = config->get(std::string_view("puestos"));
    if (!puesto.empty())
        if (auto v = valor(puestos && puestos->isMap() ? puestos->get(std::string_view(puesto)) : nullptr))
            return *v;
    if (auto v = valor(config->get(std::string_view("base"))))
        return *v;
    return porDefecto;
}

} // namespace

bool Funciones::contarBusqueda(const std::string &uid)
{
    const qint64 ahora = m_cuentas.ahoraMs();
    std::lock_guard l(m_mutexBusquedas);
    auto &marcas = m_busquedas[uid];
    while (!marcas.empty() && marcas.front() <= ahora - 60000)
        marcas.pop_front();
    if (int(marcas.size()) >= m_op.busquedasPorMinuto)
        return false;
    marcas.push_back(ahora);
    // Callers who stopped searching leave nothing behind.
    for (auto it = m_busquedas.begin(); it != m_busquedas.end();)
        it = it->second.empty() || it->second.back() <= ahora - 60000 ? m_busquedas.erase(it) : std::next(it);
    return true;
}

json Funciones::buscarGente(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const auto contexto = pantallaDe(texto(c.datos, "contexto"));
    if (!contexto)
        throw fallo("INVALID_ARGUMENT", "Esa búsqueda no existe.");
    const std::string empresaId = idDe(c.datos, "empresaId");
    const std::string solo = texto(c.datos, "solo");
    if (!solo.empty() && solo != "usuario" && solo != "empresa")
        throw fallo("INVALID_ARGUMENT", "Solo se puede buscar personas o empresas.");
    int limite = kLimitePorDefecto;
    if (presente(c.datos, "limite")) {
        const json &l = c.datos["limite"];
        if (!l.is_number_integer() || l.get<std::int64_t>() < 1 || l.get<std::int64_t>() > kLimiteMaximo)
            throw fallo("INVALID_ARGUMENT", "El límite de resultados va de 1 a 50.");
        limite = int(l.get<std::int64_t>());
    }
    const std::string original = texto(c.datos, "q");
    if (original.size() > kLargoMaximo)
        throw fallo("INVALID_ARGUMENT", "Ese texto es demasiado largo para buscar.");
    std::string q = plegar(original);
    q.erase(0, std::min(q.find_first_not_of('@'), q.size()));

    // Who the caller is in the company the screen is about.
    const bool necesitaEmpresa = *contexto == Pantalla::invitarEquipo || *contexto == Pantalla::nuevaConexion;
    if (necesitaEmpresa && empresaId.empty())
        throw fallo("INVALID_ARGUMENT", "Falta la empresa de la búsqueda.");
    std::optional<db::Document> yo;
    std::optional<db::Document> config;
    if (!empresaId.empty()) {
        yo = fichaActiva(uid, empresaId);
        if (!yo && necesitaEmpresa)
            throw fallo("PERMISSION_DENIED", "No eres miembro de esa empresa.");
        if (yo)
            config = leer("empresas/" + empresaId + "/config/permisos");
    }
    const bool puedoInvitar = yo && permitido(yo, config, uid, "invitarPersonas", true);
    const bool puedoConectar = yo && permitido(yo, config, uid, "gestionarConexiones", false)
                               && permitido(yo, config, uid, "usarConexiones", true);
    json respuesta = {{"limite", false},
                      {"hayMas", false},
                      {"puedo", {{"invitar", puedoInvitar}, {"conectar", puedoConectar}}},
                      {"resultados", json::array()}};
    if (q.empty())
        return respuesta;
    if (!contarBusqueda(uid)) {
        respuesta["limite"] = true;
        return respuesta;
    }

    // Which kinds the screen looks for.
    const bool personas = (solo.empty() || solo == "usuario")
                          && (*contexto == Pantalla::global || *contexto == Pantalla::invitarEquipo);
    const bool empresas = (solo.empty() || solo == "empresa") && *contexto != Pantalla::invitarEquipo;

    // Candidates: @handles starting with the text, then (people) an exact
    // e-mail address when inviting, (companies) names holding the text.
    std::vector<std::string> uids;   // in handle order: the exact handle, the shortest, sorts first
    std::vector<std::pair<std::string, std::string>> empresasHalladas;   // id, handle
    auto anadirEmpresa = [&](const std::string &id, const std::string &h) {
        if (id.empty() || id.rfind(kPersonal, 0) == 0 || (*contexto == Pantalla::nuevaConexion && id == empresaId))
            return;
        for (const auto &e : empresasHalladas)
            if (e.first == id)
                return;
        empresasHalladas.emplace_back(id, h);
    };
    if (caracteresDeHandle(q)) {
        const auto handles = consultar(db::Query(*db::Path::parse("handles"))
                                           .whereDocumentId(db::Operator::GreaterOrEqual, db::Value(q))
                                           .whereDocumentId(db::Operator::Less, db::Value(q + "~"))
                                           .limit(kLimiteMaximo * 4));
        for (const db::Document &d : handles) {
            const std::string h(d.id());
            const std::optional<db::Document> doc(d);
            if (texto(doc, "tipo") == "usuario" && personas) {
                const std::string otro = texto(doc, "uid");
                if (!otro.empty() && otro != uid && std::find(uids.begin(), uids.end(), otro) == uids.end())
                    uids.push_back(otro);
            } else if (texto(doc, "tipo") == "empresa" && empresas) {
                anadirEmpresa(texto(doc, "empresaId"), h);
            }
        }
    }
    std::optional<json> sugerencia;
    // Addresses are looked up only for someone who may invite: nobody else learns whose they are.
    if (personas && *contexto == Pantalla::invitarEquipo && puedoInvitar) {
        const std::string correo = Cuentas::normalizarCorreo(original);
        if (Cuentas::correoValido(correo)) {
            if (auto u = m_cuentas.usuarioPorCorreo(correo)) {
                if (u->uid != uid && std::find(uids.begin(), uids.end(), u->uid) == uids.end())
                    uids.insert(uids.begin(), u->uid);
            } else {
                sugerencia = json{{"tipo", "correo"}, {"valor", correo}};
            }
        }
    }
    if (*contexto == Pantalla::unirseEmpresa && !sugerencia)
        sugerencia = sugerenciaDeUnion(original);
    if (empresas) {
        const auto fichas = consultar(db::Query(*db::Path::parse("empresasPublicas")).limit(kFichasLeidas));
        for (const db::Document &d : fichas) {
            const std::optional<db::Document> doc(d);
            if (plegar(texto(doc, "nombre")).find(q) != std::string::npos)
                anadirEmpresa(std::string(d.id()), texto(doc, "handle"));
        }
    }

    json resultados = json::array();
    const std::size_t total = uids.size() + empresasHalladas.size();
    for (const std::string &otro : uids) {
        if (int(resultados.size()) >= limite)
            break;
        const Miembro m = miembroDe(otro);
        if (m.handle.empty() && *contexto != Pantalla::invitarEquipo)
            continue;
        std::string estado;
        std::optional<std::string> etiqueta;
        json acciones = json::array();
        // One given "Dar de baja" keeps his member document but is not in the team: he reads nothing
        // of the company, so he is nobody to write to. His own state, "baja" (a client that knows
        // only the older three shows the label and offers nothing), with the way back the directory
        // offers an administrator ("reactivar", its "Reactivar").
        const std::optional<db::Document> ficha =
            !empresaId.empty() && yo ? leer("empresas/" + empresaId + "/usuarios/" + otro) : std::nullopt;
        const bool deBaja = ficha && dadoDeBaja(&ficha->fields());
        const bool colega = ficha && !deBaja;
        if (deBaja) {
            estado = "baja";
            etiqueta = "Dado de baja";
            if (*contexto == Pantalla::invitarEquipo && texto(yo, "rol") == "admin")
                acciones.push_back("reactivar");
            acciones.push_back("verPerfil");
        } else if (*contexto == Pantalla::invitarEquipo) {
            if (colega) {
                estado = "miembro";
                etiqueta = "Ya está en el equipo";
                acciones = {"mensaje", "verPerfil"};
            } else if (leer(rutaInvitacionArroba(otro, empresaId))) { // not his own copy: he writes that
                estado = "invitado";
                etiqueta = "Invitación enviada";
                acciones = {"verPerfil"};
            } else {
                estado = "libre";
                if (puedoInvitar)
                    acciones.push_back("invitar");
                acciones.push_back("verPerfil");
            }
        } else {
            estado = colega ? "miembro" : "libre";
            if (colega)
                acciones.push_back("mensaje");
            acciones.push_back("verPerfil");
        }
        json r = {{"tipo", "usuario"}, {"refId", otro}, {"handle", m.handle.empty() ? otro : m.handle},
                  {"nombre", m.nombre}, {"detalle", ""}, {"estado", estado}, {"acciones", acciones}};
        if (!m.fotoUrl.empty())
            r["foto"] = m.fotoUrl;
        if (etiqueta)
            r["etiqueta"] = *etiqueta;
        resultados.push_back(std::move(r));
    }
    const auto mias = empresasDe(leer("membresias/" + uid));
    for (const auto &[id, handleHallado] : empresasHalladas) {
        if (int(resultados.size()) >= limite)
            break;
        const auto ficha = leer("empresasPublicas/" + id);
        const auto empresa = ficha ? ficha : leer("empresas/" + id);
        if (!empresa)
            continue;
        const std::string h = handleHallado.empty() ? texto(ficha, "handle") : handleHallado;
        if (h.empty())
            continue;   // a company without @ cannot be named back
        std::string estado = "libre";
        std::optional<std::string> etiqueta;
        json acciones = json::array();
        const bool mia = std::any_of(mias.begin(), mias.end(), [&buscada = id](const auto &e) { return e.first == buscada; });
        if (*contexto == Pantalla::unirseEmpresa) {
            if (mia) {
                estado = "miembro";
                etiqueta = "Ya eres miembro";
                acciones = {"cambiarAEmpresa"};
            } else if (texto(leer("empresas/" + id + "/ingresos/" + uid), "estado") == "pendiente") {
                estado = "pendiente";
                etiqueta = "Solicitud enviada";
            } else {
                acciones = {"pedirEntrar", "verFicha"};
            }
        } else if (*contexto == Pantalla::nuevaConexion) {
            if (puedoConectar)
                acciones.push_back("conectar");
            acciones.push_back("verFicha");
        } else {
            estado = mia ? "miembro" : "libre";
            if (mia)
                acciones.push_back("cambiarAEmpresa");
            acciones.push_back("verFicha");
        }
        json r = {{"tipo", "empresa"}, {"refId", id}, {"handle", h}, {"nombre", texto(empresa, "nombre")},
                  {"detalle", texto(empresa, "industria")}, {"estado", estado}, {"acciones", acciones}};
        const std::string fotoUrl = imagenOVacia(texto(empresa, "fotoUrl"));
        const std::string foto = fotoUrl.empty() ? imagenOVacia(texto(empresa, "logoUrl")) : fotoUrl;
        if (!foto.empty())
            r["foto"] = foto;
        if (etiqueta)
            r["etiqueta"] = *etiqueta;
        resultados.push_back(std::move(r));
    }
    respuesta["hayMas"] = total > resultados.size();
    if (resultados.empty() && sugerencia)
        respuesta["sugerencia"] = *sugerencia;
    respuesta["resultados"] = std::move(resultados);
    return respuesta;
}

} // namespace service
