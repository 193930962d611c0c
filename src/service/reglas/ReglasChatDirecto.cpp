#include "service/reglas/ReglasChatDirecto.h"
#include "service/depositos/CamposDocumento.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace service::chat {

namespace {

bool esDirecto(const db::Value *doc)
{
    const db::Value *v = campo(doc, "esDirecto");
    return v && v->boolValue();
}

// The two members of a direct chat: two different non-empty uids, nothing else.
std::optional<std::pair<std::string_view, std::string_view>> parDe(const db::Value *doc)
{
    const db::Value *m = campo(doc, "miembros");
    if (!m || !m->isArray() || m->arrayValue().size() != 2)
        return std::nullopt;
    const db::Value &a = m->arrayValue()[0];
    const db::Value &b = m->arrayValue()[1];
    if (!a.isString() || !b.isString() || a.stringValue().empty() || b.stringValue().empty() ||
        a.stringValue() == b.stringValue())
        return std::nullopt;
    return std::pair<std::string_view, std::string_view>(a.stringValue(), b.stringValue());
}

std::optional<std::int64_t> nivelEn(std::string_view empresa, std::string_view uid, const Reglas::Lector &leer)
{
    auto ruta = db::Path::parse("empresas/" + std::string(empresa) + "/usuarios/" + std::string(uid));
    const db::Value *nivel = ruta.ok() ? campo(leer(*ruta), "nivel") : nullptr;
    if (!nivel || !nivel->isInteger())
        return std::nullopt;
    return nivel->integerValue();
}

const db::Value *privacidadDe(std::string_view uid, const Reglas::Lector &leer)
{
    auto ruta = db::Path::parse("privacidad/" + std::string(uid));
    return ruta.ok() ? leer(*ruta) : nullptr;
}

// The request fields of a direct chat: only the person asked answers a request.
constexpr std::string_view kCamposSolicitud[] = {"solicitudDe", "solicitudEstado", "solicitudMotivo", "solicitudTs",
                                                 "solicitudRespondidaTs"};

} // namespace

// Direct chats (esDirecto true, or a "dm_" id). Creating one, or turning a document
// into one: two members, the caller one of them, and the other's privacy. Between members of a
// company, when the other is of a higher level (a smaller integer `nivel` in his
// member document than the caller's) his `nivelMenor` decides: "solicitud" lets only
// a contact request through (pending, from the caller), "bloquear" not even that. In
// a chat between connected companies, a person whose `aceptaDesconocidos` is false
// only gets requests. A missing or non-integer level, or a missing privacy document,
// takes part in no rule. A "dm_" id must be that of the two members. On an existing
// direct chat, the person who asked cannot answer or rewrite his own request.
bool chatDirecto(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer)
{
    // The app takes a "dm_" id for a direct chat even without the flag.
    const std::string_view id = variable(vars, "chat");
    const bool idDirecto = id.substr(0, 3) == "dm_";
    if (!idDirecto && !esDirecto(&despues) && !esDirecto(antes))
        return true;
    const auto par = parDe(&despues);
    if (antes && (idDirecto || esDirecto(antes)) && par && parDe(antes) == par) {
        const std::string_view pidio = texto(antes, "solicitudDe");
        if (pidio.empty() || pidio != quien.uid)
            return true;
        return std::none_of(std::begin(kCamposSolicitud), std::end(kCamposSolicitud),
                            [&](std::string_view c) { return cambia(antes, despues, c); });
    }
    if (!par || (par->first != quien.uid && par->second != quien.uid))
        return false;
    const std::string_view otro = par->first == quien.uid ? par->second : par->first;
    if (idDirecto) {
        // Both people compute the same id: the two uids in text order.
        const std::string suyo(otro);
        const bool yoPrimero = quien.uid < suyo;
        const std::string esperado = "dm_" + (yoPrimero ? quien.uid : suyo) + "_" + (yoPrimero ? suyo : quien.uid);
        if (id != esperado)
            return false;
    }
    const bool solicitud = texto(&despues, "solicitudDe") == quien.uid &&
                           texto(&despues, "solicitudEstado") == "pendiente";
    const db::Value *privacidad = privacidadDe(otro, leer);
    const std::string_view empresa = variable(vars, "e");
    if (!empresa.empty()) {
        const std::optional<std::int64_t> mio = nivelEn(empresa, quien.uid, leer);
        const std::optional<std::int64_t> suyo = nivelEn(empresa, otro, leer);
        if (!mio || !suyo || *suyo >= *mio)
            return true;
        const std::string_view politica = texto(privacidad, "nivelMenor");
        if (politica == "bloquear")
            return false;
        return politica != "solicitud" || solicitud;
    }
    const db::Value *acepta = campo(privacidad, "aceptaDesconocidos");
    const bool aceptaDesconocidos = !acepta || !acepta->isBoolean() || acepta->boolValue();
    return aceptaDesconocidos || solicitud;
}


} // namespace service::chat
