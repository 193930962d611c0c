/*
 * Decides who may write or delete what members share on the company feed: posts, comments, mood
 * answers, congratulations and stories, plus the profile part of member documents. Write rules
 * compare the stored document (null on creation) with the proposed one and go through the changed
 * fields one by one, so a single refused field rejects the whole write. Authorship is taken from
 * the stored document, and rights come from empresa::puede. fichaMiembro is the closing step of
 * empresa::escribeFicha, which has already filtered the fields by right.
 */
#include "service/ReglasMuro.h"
#include "service/CamposDocumento.h"
#include "service/ReglasEmpresa.h"
#include "service/ReglasMensajes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

namespace service::muro {
namespace {

// A whole number of a document: an integer, or a double with no fraction within range.
std::optional<std::int64_t> entero(const db::Value *v)
{
    if (!v)
        return std::nullopt;
    if (v->isInteger())
        return v->integerValue();
    if (v->isDouble()) {
        const double d = v->doubleValue();
        // Up to 2^53 either way a double holds each whole number exactly, and the cast to 64 bits
        // is well defined. The test for a finite value keeps out infinities, which would otherwise
        // equal their own floor.
        if (std::isfinite(d) && d == std::floor(d) && d >= -9007199254740992.0 && d <= 9007199254740992.0)
            return std::int64_t(d);
    }
    return std::nullopt;
}

// The comment count moved by one, up or down, or not at all.
bool cuentaPorUno(const db::Value *antes, const db::Value &despues)
{
    if (!cambia(antes, despues, "comentarios"))
        return true;
    const std::optional<std::int64_t> a = entero(campo(antes, "comentarios"));
    const std::optional<std::int64_t> d = entero(campo(&despues, "comentarios"));
    // A count that was missing or not whole starts from 0, so the first comment may write 1. From
    // a stored 5 only 4 and 6 pass; removing the field, or writing 5.5, is refused.
    return d && (a.value_or(0) - *d == 1 || *d - a.value_or(0) == 1);
}

// What other members write is bounded: every top-level text of the document at most `maximo`
// characters, and each entry of the per-person maps named in `mapas` at most `entrada`.
bool acotado(const db::Value &doc, std::size_t maximo, std::initializer_list<std::string_view> mapas, std::size_t entrada)
{
    // Unlike empresa::acotado, this one looks at the whole document and not only at what changed.
    // It reads top-level texts and the entries of the maps named in mapas; texts nested anywhere
    // else are not measured.
    if (!doc.isMap())
        return true;
    const auto corto = [](const db::Value &v, std::size_t n) {
        // The byte size is tried first because it is cheap and never smaller than the number of
        // characters; values that are not texts pass.
        return !v.isString() || v.stringValue().size() <= n || chat::caracteres(v.stringValue()) <= n;
    };
    for (const auto &[k, v] : doc.mapValue()) {
        if (!corto(v, maximo))
            return false;
        if (v.isMap() && std::find(mapas.begin(), mapas.end(), std::string_view(k)) != mapas.end())
            for (const auto &[uid, e] : v.mapValue()) {
                (void)uid;
                if (!corto(e, entrada))
                    return false;
            }
    }
    return true;
}

} // namespace

bool puede(const Identidad &quien, std::string_view empresa, std::string_view permiso, const Reglas::Lector &leer)
{
    // The parameter has the same name as the namespace, but a name before :: is looked up only
    // among namespaces and types, so this reaches the company's rule.
    return empresa::puede(quien, empresa, permiso, leer);
}

bool escribePost(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer)
{
    const std::string_view empresa = variable(vars, "e");
    if (!acotado(despues, chat::limites::kTexto, {"likes"}, chat::limites::kReaccionBytes))
        return false;
    const db::Value *fijada = campo(&despues, "fijada");
    // An explicit false counts as not pinned, so a member can create a post with fijada set to
    // false without the moderation right.
    const bool fija = fijada && fijada->isBoolean() && fijada->boolValue();
    if (!antes) {
        return !quien.uid.empty() && texto(&despues, "autorUid") == quien.uid &&
               (!fija || puede(quien, empresa, "moderarMuro", leer));
    }
    const std::string_view autor = texto(antes, "autorUid");
    const bool esAutor = !autor.empty() && autor == quien.uid;
    for (std::string_view c : cambiados(antes, despues)) {
        // Checked before authorship matters, so not even the author can hand a post to somebody
        // else.
        if (c == "autorUid")
            return false;
        if (c == "fijada") {
            // Covers both pinning and unpinning, and the post's author needs the right as well.
            // For a moderator who is not the author it opens this field alone: a write that also
            // alters the text is refused further down.
            if (!puede(quien, empresa, "moderarMuro", leer))
                return false;
        } else if (c == "likes" || c == "guardados" || c == "lecturas") {
            // Others are held to their own entry, so nobody can add or remove a like in another
            // member's name.
            if (!esAutor && !soloEntradaPropia(antes, despues, c, quien.uid))
                return false;
        } else if (c == "comentarios") {
            // Other members need access to the count because commenting on a post moves it, though
            // the post is not theirs.
            if (!esAutor && !cuentaPorUno(antes, despues))
                return false;
        } else if (!esAutor) {
            return false;
        }
    }
    return true;
}

bool borraPost(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view autor = texto(doc, "autorUid");
    // Administrators need no check of their own, since puede grants them each right.
    return (!autor.empty() && autor == quien.uid) || puede(quien, variable(vars, "e"), "moderarMuro", leer);
}

bool escribeComentario(const Identidad &quien, const VariablesRegla &, const db::Value *antes, const db::Value &despues,
                       const Reglas::Lector &)
{
    if (!acotado(despues, chat::limites::kTexto, {"likes"}, chat::limites::kReaccionBytes))
        return false;
    if (!antes)
        return !quien.uid.empty() && texto(&despues, "autorUid") == quien.uid;
    const std::string_view autor = texto(antes, "autorUid");
    const bool esAutor = !autor.empty() && autor == quien.uid;
    // No right is consulted here: a moderator or an administrator who is not the author can change
    // only his own like, and has to delete a comment rather than edit it.
    for (std::string_view c : cambiados(antes, despues)) {
        if (c == "autorUid")
            return false;
        if (c == "likes") {
            if (!esAutor && !soloEntradaPropia(antes, despues, c, quien.uid))
                return false;
        } else if (!esAutor) {
            return false;
        }
    }
    return true;
}

bool borraComentario(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view autor = texto(doc, "autorUid");
    // Asks for an administrator, not for "moderarMuro": whoever moderates the wall can delete
    // posts and stories but not another member's comment.
    return (!autor.empty() && autor == quien.uid) || esAdmin(quien, variable(vars, "e"), leer);
}

bool escribeAnimo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &)
{
    const std::string_view id = variable(vars, "id");
    const std::string_view fecha = texto(&despues, "fecha");
    // Ties the document's id to its contents: uid "u7" with fecha "f1" must be stored as "u7_f1".
    // That leaves one answer for each person and fecha, and a second one overwrites the first
    // instead of adding to the count.
    const bool suyo = !quien.uid.empty() && texto(&despues, "uid") == quien.uid && !fecha.empty() &&
                      id == quien.uid + "_" + std::string(fecha);
    // The stored uid has to match too, so an existing answer of somebody else cannot be taken
    // over.
    return suyo && (!antes || texto(antes, "uid") == quien.uid);
}

bool borraAnimo(const Identidad &quien, const VariablesRegla &, const db::Value *doc, const Reglas::Lector &)
{
    // The fecha plays no part in deletion, and administrators get no exception.
    return !doc || (!quien.uid.empty() && texto(doc, "uid") == quien.uid);
}

// The profile fields a member writes about himself, bounded when a write changes them (older
// documents are not judged again): short texts, lists of short texts, the map of notification
// switches (booleans only).
bool perfilAcotado(const db::Value *antes, const db::Value &despues)
{
    // Hides the free function texto inside this method and returns a verdict instead of the text.
    // Absent and null both pass, so a field can be cleared either way, but a number or a map is
    // refused.
    const auto texto = [](const db::Value *v, std::size_t n) {
        return !v || v->isNull() || (v->isString() && chat::caracteres(v->stringValue()) <= n);
    };
    struct Limite {
        std::string_view campo;
        std::size_t maximo;
    };
    static constexpr Limite kTextos[] = {{"telefono", 64},  {"bio", 1024},     {"email", 320},   {"estado", 64},
                                        {"fondoChat", 64}, {"fotoUrl", 2048}, {"fondoChatFoto", 2048},
                                        {"cumple", 5},     {"uid", 128}};
    for (const Limite &l : kTextos)
        if (cambia(antes, despues, l.campo) && !texto(campo(&despues, l.campo), l.maximo))
            return false;
    for (std::string_view lista : {"habilidades", "certificaciones", "logros"}) {
        if (!cambia(antes, despues, lista))
            continue;
        const db::Value *v = campo(&despues, lista);
        if (!v)
            continue;
        // Null is not an array, so a list is cleared by removing the field or by sending an empty
        // list, not by setting it to null as with the texts above.
        if (!v->isArray() || v->arrayValue().size() > 50)
            return false;
        for (const db::Value &e : v->arrayValue())
            if (!texto(&e, 200))
                return false;
    }
    if (cambia(antes, despues, "prefsNotif")) {
        const db::Value *p = campo(&despues, "prefsNotif");
        // Keys are limited in number and length because the member chooses them freely.
        if (p && (!p->isMap() || p->mapValue().size() > 64))
            return false;
        if (p)
            for (const auto &[k, v] : p->mapValue())
                if (k.size() > 64 || !v.isBoolean())
                    return false;
    }
    // Any other top-level text: the general bound, unless the document already broke it before.
    return acotado(despues, chat::limites::kTexto, {}, 0) || (antes && !acotado(*antes, chat::limites::kTexto, {}, 0));
}

// What a member (not an administrator) may set, alter or remove in his own member document: his
// profile (settings and the profile sheets), his presence, the times he last looked at the feed
// and the company, and the terms stamp with his colour written when he joins. The employee of the
// month goes by its own permission (below); everything else is the server's or an administrator's.
constexpr std::string_view kCamposPropios[] = {
    "uid",        "telefono",   "bio",           "habilidades", "certificaciones", "logros",
    "actualizado", "email",     "cumple",        "cumpleAnio",  "estado",          "estadoHasta",
    "fondoChat",  "fondoChatFoto", "fotoUrl",    "prefsNotif",  "online",          "ultVez",
    "vistoFeedTs", "vistoEmpresaTs", "terminosAceptados", "terminosVersion", "terminosAceptadosTs", "color",
    "empleadoDelMes", "razonEmpleado"};

// Looks at names only, and removing a field counts as changing it. The values are judged in
// perfilAcotado, and the two employee of the month fields, although listed, still need their right
// in fichaMiembro.
bool soloCamposPropios(const db::Value *antes, const db::Value &despues)
{
    for (std::string_view c : cambiados(antes, despues))
        if (std::find(std::begin(kCamposPropios), std::end(kCamposPropios), c) == std::end(kCamposPropios))
            return false;
    return true;
}

bool fichaMiembro(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer)
{
    // Comes before any question of who is writing, so administrators are held to the profile
    // bounds as well.
    if (!perfilAcotado(antes, despues))
        return false;
    // The restriction covers a member's own document. Writes to another's card are not limited to
    // kCamposPropios here; empresa::escribeFicha has judged those fields before calling.
    if (variable(vars, "uid") == quien.uid && !esAdmin(quien, variable(vars, "e"), leer) &&
        !soloCamposPropios(antes, despues))
        return false;
    // Most profile writes end here without looking up the right, which is needed only when one of
    // these two fields changes.
    if (!cambia(antes, despues, "empleadoDelMes") && !cambia(antes, despues, "razonEmpleado"))
        return true;
    return puede(quien, variable(vars, "e"), "nombrarEmpleadoMes", leer);
}

bool escribeFelicitacion(const Identidad &quien, const VariablesRegla &, const db::Value *antes,
                         const db::Value &despues, const Reglas::Lector &)
{
    if (quien.uid.empty() || !acotado(despues, chat::limites::kCorto, {"porUid"}, chat::limites::kCorto))
        return false;
    for (std::string_view c : cambiados(antes, despues)) {
        if (c == "porUid") {
            // Applies on creation too: the first person to congratulate can enter only himself.
            if (!soloEntradaPropia(antes, despues, c, quien.uid))
                return false;
            const db::Value *mia = campo(campo(&despues, "porUid"), quien.uid);
            // A missing entry is accepted because that is how a congratulation is withdrawn; one
            // that is present has to be a text.
            if (mia && !mia->isString())
                return false;
        } else if (c != "tipo" && c != "targetUid" && c != "ts") {
            // A field with any other name is refused, so extending this document means adding the
            // name to the condition above.
            return false;
        }
    }
    return true;
}

bool borraFelicitacion(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    return !doc || esAdmin(quien, variable(vars, "e"), leer);
}

bool escribeHistoria(const Identidad &quien, const VariablesRegla &, const db::Value *antes, const db::Value &despues,
                     const Reglas::Lector &)
{
    if (quien.uid.empty() || !acotado(despues, chat::limites::kCorto * 4, {}, 0))
        return false;
    if (!antes) {
        // A story lives a day: an expiry further ahead (a day and ten minutes for clocks
        // that run ahead) would keep it on everybody's bar.
        const db::Value *expira = campo(&despues, "expira");
        // The expiry is required and must be a timestamp; a number or a text would leave nothing
        // to compare with the clock.
        if (!expira || !expira->isTimestamp())
            return false;
        const auto ahora = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        // Both sides are whole seconds since the Unix epoch. The margin adds up to 87,000 seconds:
        // with the clock at 1,000,000 an expiry of 1,087,000 passes and 1,087,001 does not.
        return texto(&despues, "autorUid") == quien.uid && expira->timestampValue().seconds <= ahora + 86'400 + 600;
    }
    const std::string_view autor = texto(antes, "autorUid");
    const bool esAutor = !autor.empty() && autor == quien.uid;
    for (std::string_view c : cambiados(antes, despues)) {
        if (c == "autorUid")
            return false;
        // An author who changes vistas skips this branch and also passes the next one, so the
        // limits on seen marks bind only other members.
        if (c == "vistas" && !esAutor) {
            if (!soloEntradaPropia(antes, despues, c, quien.uid))
                return false;
            const db::Value *mia = campo(campo(&despues, "vistas"), quien.uid);
            // A missing mark is refused as well as a false one, so deleting one's own entry fails
            // just as overwriting it does.
            if (!mia || !mia->isBoolean() || !mia->boolValue())
                return false;   // a seen mark is set, never withdrawn
        } else if (!esAutor) {
            return false;
        }
    }
    return true;
}

bool borraHistoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view autor = texto(doc, "autorUid");
    // The same right that removes posts removes stories, and it is refused by default to members
    // for whom nobody has set it.
    return (!autor.empty() && autor == quien.uid) || puede(quien, variable(vars, "e"), "moderarMuro", leer);
}

} // namespace service::muro
