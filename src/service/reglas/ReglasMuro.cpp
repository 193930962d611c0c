#include "service/reglas/ReglasMuro.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/DireccionImagen.h"
#include "service/reglas/ReglasEmpresa.h"
#include "service/reglas/ReglasMensajes.h"

#include "platform/base/EmojisReaccion.h"
#include "platform/base/ExtractoCompartido.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>

#include <QDate>
#include <QString>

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
    return d && (a.value_or(0) - *d == 1 || *d - a.value_or(0) == 1);
}

// What other members write is bounded: every top-level text of the document at most `maximo`
// characters, and each entry of the per-person maps named in `mapas` at most `entrada`.
bool acotado(const db::Value &doc, std::size_t maximo, std::initializer_list<std::string_view> mapas, std::size_t entrada)
{
    if (!doc.isMap())
        return true;
    const auto corto = [](const db::Value &v, std::size_t n) {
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

// What one entry of a per-person map holds: a reaction (one emoji), a mark that is only ever
// true (saved, seen), a moment (read, as the service's time; true from older clients), a name
// (the reactor's, beside his reaction).
enum class Marca { Reaccion, Verdadero, Momento, Nombre };

struct PorPersona {
    std::string_view campo;
    Marca marca;
};

constexpr PorPersona kMarcasPost[] = {{"likes", Marca::Reaccion},
                                      {"likesNombres", Marca::Nombre},
                                      {"guardados", Marca::Verdadero},
                                      {"lecturas", Marca::Momento}};
constexpr PorPersona kMarcasComentario[] = {{"likes", Marca::Reaccion}, {"likesNombres", Marca::Nombre}};
constexpr PorPersona kMarcasHistoria[] = {{"vistas", Marca::Verdadero}};

bool marcaValida(Marca m, const db::Value &v)
{
    switch (m) {
    case Marca::Reaccion:
        return v.isString() && esEmojiDeReaccion(v.stringValue());   // one of the feed's picker
    case Marca::Verdadero:
        return v.isBoolean() && v.boolValue();
    case Marca::Momento:
        return v.isTimestamp() || (v.isBoolean() && v.boolValue());
    case Marca::Nombre:
        return v.isString() && chat::caracteres(v.stringValue()) <= chat::limites::kCorto;
    }
    return false;
}

// The name the caller set beside his reaction is his own in the company (the service stamps it:
// SellosChats.cpp), as a message's `autorNombre` is: nobody reacts under another's name.
bool nombreDeReaccionPropio(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                            const db::Value &despues, const Reglas::Lector &leer)
{
    const db::Value *mio = campo(campo(&despues, "likesNombres"), quien.uid);
    const db::Value *previo = campo(campo(antes, "likesNombres"), quien.uid);
    if (!mio || (previo && *previo == *mio))
        return true;
    return mio->isString() && mio->stringValue() == chat::nombreDe(quien, vars, leer);
}

// Each per-person map changes only in the caller's own entry, on creation as on any change and
// whoever the caller is (the author of a post reacts, saves or reads for nobody else either), and
// the entry he writes is of its kind.
template <std::size_t N>
bool marcasPropias(const Identidad &quien, const db::Value *antes, const db::Value &despues, const PorPersona (&mapas)[N])
{
    for (const PorPersona &m : mapas) {
        if (!cambia(antes, despues, m.campo))
            continue;
        if (!soloEntradaPropia(antes, despues, m.campo, quien.uid))
            return false;
        const db::Value *mia = campo(campo(&despues, m.campo), quien.uid);
        const db::Value *previa = campo(campo(antes, m.campo), quien.uid);
        if (mia && !(previa && *previa == *mia) && !marcaValida(m.marca, *mia))
            return false;
    }
    return true;
}

// Every text inside `v`, however deep, at most `maximo` characters.
bool textosHasta(const db::Value &v, std::size_t maximo)
{
    if (v.isString())
        return v.stringValue().size() <= maximo || chat::caracteres(v.stringValue()) <= maximo;
    if (v.isArray())
        return std::all_of(v.arrayValue().begin(), v.arrayValue().end(),
                           [&](const db::Value &x) { return textosHasta(x, maximo); });
    if (v.isMap())
        return std::all_of(v.mapValue().begin(), v.mapValue().end(),
                           [&](const auto &e) { return textosHasta(e.second, maximo); });
    return true;
}

// Every other field a write changes within the general bounds of company records (texts, list
// and map sizes, eight levels deep: empresa::dentro); `cortos` name the fields of at most
// kCorto characters (names, titles, kinds). The per-person maps are judged entry by entry above,
// so a post that a thousand people liked stays writable.
template <std::size_t N, std::size_t M>
bool camposAcotados(const db::Value *antes, const db::Value &despues, const PorPersona (&mapas)[N],
                    const std::string_view (&cortos)[M])
{
    for (std::string_view c : cambiados(antes, despues)) {
        const db::Value *v = campo(&despues, c);
        if (!v || std::any_of(std::begin(mapas), std::end(mapas), [&](const PorPersona &m) { return m.campo == c; }))
            continue;
        if (!empresa::dentro(*v))
            return false;
        if (std::find(std::begin(cortos), std::end(cortos), c) != std::end(cortos) && v->isString() &&
            chat::caracteres(v->stringValue()) > chat::limites::kCorto)
            return false;
        // A post's files and audience: names, kinds, addresses and uids; at most 50 files (the
        // composer's cap, kFeedMaxAdjuntos).
        if ((c == "adjuntos" || c == "audiencia") && !textosHasta(*v, 2 * chat::limites::kCorto))
            return false;
        if (c == "adjuntos" && v->isArray() && v->arrayValue().size() > 50)
            return false;
    }
    return true;
}

// The names, titles and kinds of a post, a comment and a story.
constexpr std::string_view kCortosMuro[] = {
    "autor", "autorUid", "puesto", "iniciales", "titulo", "tipo", "tipoReconocimiento", "paraUid", "paraNombre"};

// A reaction of the caller set or changed (not withdrawn) in map `likes`: a reaction takes the
// right to comment and react (comentarMuro).
bool reaccionNueva(const Identidad &quien, const db::Value *antes, const db::Value &despues)
{
    const db::Value *mia = campo(campo(&despues, "likes"), quien.uid);
    const db::Value *previa = campo(campo(antes, "likes"), quien.uid);
    return mia && !(previa && *previa == *mia);
}

bool esComunicado(const db::Value *post)
{
    return texto(post, "tipo") == "comunicado" || verdadero(post, "esComunicado");
}

// The writer's own read confirmation set or changed by this write (taking it back is no confirmation).
bool lecturaNueva(const Identidad &quien, const db::Value *antes, const db::Value &despues)
{
    const db::Value *mia = campo(campo(&despues, "lecturas"), quien.uid);
    const db::Value *previa = campo(campo(antes, "lecturas"), quien.uid);
    return mia && !(previa && *previa == *mia);
}

} // namespace

bool veePost(const Identidad &quien, const db::Value *post)
{
    const db::Value *audiencia = campo(post, "audiencia");
    if (texto(audiencia, "tipo") != "personas")
        return true;
    if (quien.uid.empty())
        return false;
    if (texto(post, "autorUid") == quien.uid)
        return true;
    const db::Value *uids = campo(audiencia, "uids");
    return uids && uids->isArray() && std::any_of(uids->arrayValue().begin(), uids->arrayValue().end(), [&](const db::Value &u) {
               return u.isString() && u.stringValue() == quien.uid;
           });
}

bool leePost(const Identidad &quien, const VariablesRegla &, const db::Value *doc, const Reglas::Lector &)
{
    return veePost(quien, doc);
}

bool bajoPostVisible(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer)
{
    const std::string_view empresa = variable(vars, "e");
    const std::string_view post = variable(vars, "post");
    if (empresa.empty() || post.empty())
        return true;
    return veePost(quien, leerRuta("empresas/" + std::string(empresa) + "/muro/" + std::string(post), leer));
}

bool filtraMuro(const db::Query &, const Identidad &)
{
    return true;
}

bool paraTodos(const db::Value &post)
{
    return texto(campo(&post, "audiencia"), "tipo") != "personas";
}

bool lectoresDelPost(const db::Value &post, std::vector<std::string> &uids)
{
    // As veePost reads them: only texts in `uids` name anybody; an author that is no text gives
    // an empty uid, which no reader has.
    const db::Value *audiencia = campo(&post, "audiencia");
    if (texto(audiencia, "tipo") != "personas")
        return false;
    uids.emplace_back(texto(&post, "autorUid"));
    if (const db::Value *nombrados = campo(audiencia, "uids"); nombrados && nombrados->isArray())
        for (const db::Value &u : nombrados->arrayValue())
            if (u.isString())
                uids.push_back(u.stringValue());
    return true;
}

bool puede(const Identidad &quien, std::string_view empresa, std::string_view permiso, const Reglas::Lector &leer)
{
    return empresa::puede(quien, empresa, permiso, leer);
}

bool escribePost(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer)
{
    const std::string_view empresa = variable(vars, "e");
    if (!acotado(despues, chat::limites::kTexto, {"likes"}, chat::limites::kReaccionBytes) ||
        !camposAcotados(antes, despues, kMarcasPost, kCortosMuro) || !marcasPropias(quien, antes, despues, kMarcasPost) ||
        !nombreDeReaccionPropio(quien, vars, antes, despues, leer))
        return false;
    // A recognition names a member of the company: his card shows the directory's name (one for
    // a uid nobody has showed whatever `paraNombre` said, "for" anybody the writer liked).
    if (verdadero(&despues, "esReconocimiento") &&
        (!antes || cambia(antes, despues, "paraUid") || cambia(antes, despues, "esReconocimiento"))) {
        const std::string_view para = texto(&despues, "paraUid");
        if (para.empty() || !leerRuta("empresas/" + std::string(empresa) + "/usuarios/" + std::string(para), leer))
            return false;
    }
    const db::Value *fijada = campo(&despues, "fijada");
    const bool fija = fijada && fijada->isBoolean() && fijada->boolValue();
    if (reaccionNueva(quien, antes, despues) && !puede(quien, empresa, "comentarMuro", leer))
        return false;
    if (!antes) {
        const bool reconocimiento = verdadero(&despues, "esReconocimiento");
        return !quien.uid.empty() && texto(&despues, "autorUid") == quien.uid &&
               (!fija || puede(quien, empresa, "moderarMuro", leer)) &&
               puede(quien, empresa, reconocimiento ? "reconocer" : "publicarMuro", leer) &&
               (!esComunicado(&despues) || puede(quien, empresa, "publicarComunicados", leer));
    }
    // A post addressed to others is not there for whoever is not among them.
    if (!veePost(quien, antes))
        return false;
    const std::string_view autor = texto(antes, "autorUid");
    const bool esAutor = !autor.empty() && autor == quien.uid;
    if (esAutor && esComunicado(&despues) && !esComunicado(antes) && !puede(quien, empresa, "publicarComunicados", leer))
        return false;
    if (esAutor && verdadero(&despues, "esReconocimiento") && !verdadero(antes, "esReconocimiento") &&
        !puede(quien, empresa, "reconocer", leer))
        return false;
    for (std::string_view c : cambiados(antes, despues)) {
        if (c == "autorUid")
            return false;
        if (c == "fijada") {
            if (!puede(quien, empresa, "moderarMuro", leer))
                return false;
        } else if (c == "lecturas") {
            // Each one's own (marcasPropias), and only an announcement is confirmed as read.
            if (lecturaNueva(quien, antes, despues) && !esComunicado(antes))
                return false;
        } else if (c == "likes" || c == "likesNombres" || c == "guardados") {
            continue;   // each one's own (marcasPropias)
        } else if (c == "comentarios") {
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
    return (!autor.empty() && autor == quien.uid) || puede(quien, variable(vars, "e"), "moderarMuro", leer);
}

bool escribeComentario(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                       const Reglas::Lector &leer)
{
    if (!acotado(despues, chat::limites::kTexto, {"likes"}, chat::limites::kReaccionBytes) ||
        !camposAcotados(antes, despues, kMarcasComentario, kCortosMuro) ||
        !marcasPropias(quien, antes, despues, kMarcasComentario) || !nombreDeReaccionPropio(quien, vars, antes, despues, leer))
        return false;
    if ((!antes || reaccionNueva(quien, antes, despues)) && !puede(quien, variable(vars, "e"), "comentarMuro", leer))
        return false;
    if (!antes)
        return !quien.uid.empty() && texto(&despues, "autorUid") == quien.uid;
    const std::string_view autor = texto(antes, "autorUid");
    const bool esAutor = !autor.empty() && autor == quien.uid;
    for (std::string_view c : cambiados(antes, despues)) {
        if (c == "autorUid")
            return false;
        if (c == "likes" || c == "likesNombres") {
            continue;   // each one's own (marcasPropias)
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
    return (!autor.empty() && autor == quien.uid) || esAdmin(quien, variable(vars, "e"), leer);
}

bool diaDeAnimo(std::string_view fecha, const QDate &hoy)
{
    if (fecha.size() != 10 || fecha[4] != '-' || fecha[7] != '-')
        return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (fecha[i] < '0' || fecha[i] > '9')
            return false;
    const auto numero = [&](std::size_t desde, std::size_t n) {
        int v = 0;
        for (std::size_t i = desde; i < desde + n; ++i)
            v = v * 10 + (fecha[i] - '0');
        return v;
    };
    const QDate d(numero(0, 4), numero(5, 2), numero(8, 2));
    if (!d.isValid() || !hoy.isValid())
        return false;
    const qint64 distancia = hoy.daysTo(d);
    return distancia >= -1 && distancia <= 1;
}

bool escribeAnimo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &)
{
    const std::string_view id = variable(vars, "id");
    const std::string_view fecha = texto(&despues, "fecha");
    const bool suyo = !quien.uid.empty() && texto(&despues, "uid") == quien.uid && !fecha.empty() &&
                      id == quien.uid + "_" + std::string(fecha);
    // Each answer counts in its day's result (pulsoDia/{fecha}) and every colleague's trend: only
    // the day it is, as the service's clock reads it, a day either side for an app whose own
    // local day is not yet, or no longer, the service's (another time zone, near midnight). An
    // older answer is kept as it is: written again, it is refused too.
    return suyo && diaDeAnimo(fecha, QDate::currentDate()) && (!antes || texto(antes, "uid") == quien.uid);
}

bool borraAnimo(const Identidad &quien, const VariablesRegla &, const db::Value *doc, const Reglas::Lector &)
{
    return !doc || (!quien.uid.empty() && texto(doc, "uid") == quien.uid);
}

bool leeAnimo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc || quien.uid.empty())
        return !doc;
    // Its person: the uid it holds (written only by him, under his own name: escribeAnimo).
    if (texto(doc, "uid") == quien.uid)
        return true;
    return puede(quien, variable(vars, "e"), "verClimaEquipo", leer);
}

bool filtraAnimos(const db::Query &consulta, const Identidad &quien)
{
    const db::Value yo(quien.uid);
    return quien.uid.empty() || std::none_of(consulta.filters().begin(), consulta.filters().end(), [&](const db::Filter &f) {
               return f.op == db::Operator::Equal && f.field.toString() == "uid" && f.value == yo;
           });
}

// The profile fields a member writes about himself, bounded when a write changes them (older
// documents are not judged again): short texts, lists of short texts, the map of notification
// switches (booleans only).
bool perfilAcotado(const db::Value *antes, const db::Value &despues)
{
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
    // Every colleague's app fetches them: web addresses only (service/reglas/DireccionImagen.h).
    if (!imagenesValidas(antes, despues, {"fotoUrl", "fondoChatFoto"}))
        return false;
    for (std::string_view lista : {"habilidades", "certificaciones", "logros"}) {
        if (!cambia(antes, despues, lista))
            continue;
        const db::Value *v = campo(&despues, lista);
        if (!v)
            continue;
        if (!v->isArray() || v->arrayValue().size() > 50)
            return false;
        for (const db::Value &e : v->arrayValue())
            if (!texto(&e, 200))
                return false;
    }
    if (cambia(antes, despues, "prefsNotif")) {
        const db::Value *p = campo(&despues, "prefsNotif");
        if (p && (!p->isMap() || p->mapValue().size() > 64))
            return false;
        // Only the switches this write changes are judged: an older entry that is no boolean
        // (which the app reads as on) does not lock the member out of the others.
        const db::Value *previo = campo(antes, "prefsNotif");
        if (p)
            for (const auto &[k, v] : p->mapValue()) {
                const db::Value *era = previo && previo->isMap() ? previo->get(k) : nullptr;
                if (era && *era == v)
                    continue;
                if (k.size() > 64 || !v.isBoolean())
                    return false;
            }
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

bool soloCamposPropios(const db::Value *antes, const db::Value &despues)
{
    for (std::string_view c : cambiados(antes, despues))
        if (std::find(std::begin(kCamposPropios), std::end(kCamposPropios), c) == std::end(kCamposPropios))
            return false;
    return true;
}

namespace {

// The employee of the month and its reason go together: both gone, or a month key ("2026-12")
// with a reason of at most 2,000 characters (empty allowed).
bool empleadoJunto(const db::Value &despues)
{
    const db::Value *mes = campo(&despues, "empleadoDelMes");
    const db::Value *razon = campo(&despues, "razonEmpleado");
    if (!mes)
        return !razon;
    if (!mes->isString() || !razon || !razon->isString())
        return false;
    const std::string &k = mes->stringValue();
    const bool clave = k.size() == 7 && k[4] == '-' &&
                       std::all_of(k.begin(), k.end(), [i = 0](char c) mutable { return i++ == 4 || (c >= '0' && c <= '9'); });
    return clave && QString::fromStdString(razon->stringValue()).size() <= 2000;
}

} // namespace

bool fichaMiembro(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer)
{
    if (!perfilAcotado(antes, despues))
        return false;
    if (variable(vars, "uid") == quien.uid && !esAdmin(quien, variable(vars, "e"), leer) &&
        !soloCamposPropios(antes, despues))
        return false;
    if (!cambia(antes, despues, "empleadoDelMes") && !cambia(antes, despues, "razonEmpleado"))
        return true;
    return puede(quien, variable(vars, "e"), "nombrarEmpleadoMes", leer) && empleadoJunto(despues);
}

bool escribeFelicitacion(const Identidad &quien, const VariablesRegla &, const db::Value *antes,
                         const db::Value &despues, const Reglas::Lector &)
{
    if (quien.uid.empty() || !acotado(despues, chat::limites::kCorto, {"porUid"}, chat::limites::kCorto))
        return false;
    for (std::string_view c : cambiados(antes, despues)) {
        if (c == "porUid") {
            if (!soloEntradaPropia(antes, despues, c, quien.uid))
                return false;
            const db::Value *mia = campo(campo(&despues, "porUid"), quien.uid);
            if (mia && !mia->isString())
                return false;
        } else if (c != "tipo" && c != "targetUid" && c != "ts") {
            return false;
        }
    }
    return true;
}

bool borraFelicitacion(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    return !doc || esAdmin(quien, variable(vars, "e"), leer);
}

bool escribeHistoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                     const Reglas::Lector &leer)
{
    if (quien.uid.empty() || !acotado(despues, chat::limites::kCorto * 4, {}, 0) ||
        !camposAcotados(antes, despues, kMarcasHistoria, kCortosMuro) ||
        !marcasPropias(quien, antes, despues, kMarcasHistoria))
        return false;
    if (!antes) {
        // A story lives a day: an expiry further ahead (a day and ten minutes for clocks
        // that run ahead) would keep it on everybody's bar.
        const db::Value *expira = campo(&despues, "expira");
        if (!expira || !expira->isTimestamp())
            return false;
        const auto ahora = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        return texto(&despues, "autorUid") == quien.uid && expira->timestampValue().seconds <= ahora + 86'400 + 600 &&
               puede(quien, variable(vars, "e"), "publicarHistorias", leer);
    }
    const std::string_view autor = texto(antes, "autorUid");
    const bool esAutor = !autor.empty() && autor == quien.uid;
    for (std::string_view c : cambiados(antes, despues)) {
        // Who wrote it and how long it lives are set once: nobody, its author included, keeps a
        // story on the bar past its day.
        if (c == "autorUid" || c == "expira")
            return false;
        if (c == "vistas") {
            // Each one's own, true (marcasPropias); a seen mark is set, never withdrawn.
            if (!campo(campo(&despues, "vistas"), quien.uid))
                return false;
        } else if (!esAutor) {
            return false;
        }
    }
    return true;
}

namespace {

bool caducada(const db::Value *historia)
{
    const db::Value *expira = campo(historia, "expira");
    if (!expira || !expira->isTimestamp())
        return false;
    const auto ahora = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    return expira->timestampValue().toMillis() <= ahora;
}

} // namespace

bool leeHistoria(const Identidad &, const VariablesRegla &, const db::Value *doc, const Reglas::Lector &)
{
    return !caducada(doc);
}

bool filtraHistorias(const db::Query &, const Identidad &)
{
    return true;
}

bool vigente(const db::Value &historia)
{
    return !caducada(&historia);
}

bool borraHistoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    if (!doc)
        return true;
    const std::string_view autor = texto(doc, "autorUid");
    return (!autor.empty() && autor == quien.uid) || puede(quien, variable(vars, "e"), "moderarMuro", leer);
}

namespace {

constexpr std::string_view kCamposCompartidos[] = {"postId", "tipo", "texto", "postAutor", "postImagen"};

bool compartido(const db::Value *mensaje)
{
    return texto(mensaje, "tipo") == "post" || campo(mensaje, "postId");
}

} // namespace

bool compartePost(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer)
{
    if (!compartido(&despues))
        return true;
    if (antes && compartido(antes) && std::none_of(std::begin(kCamposCompartidos), std::end(kCamposCompartidos),
                                                    [&](std::string_view c) { return cambia(antes, despues, c); }))
        return true;
    const std::string_view empresa = variable(vars, "e");
    const std::string_view id = texto(&despues, "postId");
    if (empresa.empty() || id.empty() || !db::Path::isValidId(std::string(id)))
        return false;
    const db::Value *post = leerRuta("empresas/" + std::string(empresa) + "/muro/" + std::string(id), leer);
    return post && veePost(quien, post);
}

namespace {

// Whether per-person map `c` of a post holds an entry of anybody but the caller.
bool conEntradasAjenas(const Identidad &quien, const db::Value &campos, std::string_view c)
{
    const db::Value *mapa = campo(&campos, c);
    if (!mapa || !mapa->isMap())
        return false;
    const auto &entradas = mapa->mapValue();
    return std::any_of(entradas.begin(), entradas.end(), [&](const auto &e) { return e.first != quien.uid; });
}

bool esPostDeEmpresa(const db::Path &ruta)
{
    return ruta.segmentCount() == 4 && ruta.segment(2) == "muro" && ruta.segment(0) == "empresas";
}

// Who confirmed an announcement is for its author and the administrators to see.
bool veLecturas(const Identidad &quien, const db::Value &campos)
{
    const std::string_view autor = texto(&campos, "autorUid");
    return !autor.empty() && autor == quien.uid;
}

} // namespace

bool conMarcas(const db::Path &ruta, const db::Value &campos)
{
    const auto llena = [&](std::string_view c) {
        const db::Value *mapa = campo(&campos, c);
        return mapa && mapa->isMap() && !mapa->mapValue().empty();
    };
    return esPostDeEmpresa(ruta) && (llena("guardados") || llena("lecturas"));
}

bool marcasAjenas(const Identidad &quien, const db::Path &ruta, const db::Value &campos)
{
    if (quien.servidor || !esPostDeEmpresa(ruta))
        return false;
    return conEntradasAjenas(quien, campos, "guardados") ||
           (!veLecturas(quien, campos) && conEntradasAjenas(quien, campos, "lecturas"));
}

std::optional<db::Value> sinMarcasAjenas(const Identidad &quien, const db::Path &ruta, const db::Value &campos,
                                         const Reglas::Lector &leer)
{
    if (quien.servidor || !esPostDeEmpresa(ruta))
        return std::nullopt;
    std::vector<std::string_view> recortar;
    if (conEntradasAjenas(quien, campos, "guardados"))
        recortar.push_back("guardados");
    if (!veLecturas(quien, campos) && conEntradasAjenas(quien, campos, "lecturas") &&
        !esAdmin(quien, ruta.segment(1), leer))
        recortar.push_back("lecturas");
    if (recortar.empty())
        return std::nullopt;
    db::Value r = campos;
    for (std::string_view c : recortar) {
        db::MapEntries mia;
        for (const auto &[uid, v] : campo(&campos, c)->mapValue())
            if (uid == quien.uid)
                mia.emplace_back(uid, v);
        r = r.with(db::FieldPath::field(std::string(c)), db::Value(std::move(mia)));
    }
    return r;
}

bool consultaGuardados(const db::Query &consulta, const Identidad &quien)
{
    if (quien.servidor || consulta.collectionId() != "muro")
        return true;
    const auto permitido = [&](const db::FieldPath &f) {
        const std::vector<std::string> &s = f.segments();
        return s.empty() || (s[0] != "guardados" && s[0] != "lecturas") ||
               (s.size() == 2 && !quien.uid.empty() && s[1] == quien.uid);
    };
    return std::all_of(consulta.filters().begin(), consulta.filters().end(),
                       [&](const db::Filter &f) { return permitido(f.field); }) &&
           std::all_of(consulta.explicitOrderBy().begin(), consulta.explicitOrderBy().end(),
                       [&](const db::OrderBy &o) { return permitido(o.field); });
}

std::string extractoCompartido(const std::string &contenido)
{
    return ::extractoCompartido(QString::fromStdString(contenido)).toStdString();
}

} // namespace service::muro
