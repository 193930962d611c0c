// miIdentidad, guardarIdentidad and handleDisponible: the signed-in user's own
// name and @handle. Handles are unique across people and companies: each one
// taken is a document `handles/{h}` naming its owner, and `usuariosHandles/{uid}`
// says which one a person holds.
#include "service/Cuentas.h"
#include "service/Funciones.h"
#include "service/FuncionesReglas.h"
#include "service/FuncionesValores.h"

#include <QString>

namespace service {

using namespace valores;
using nlohmann::json;

namespace {

const char *const kTextoFormato = "De 3 a 30 caracteres: letras, números, punto o guion bajo.";
const char *const kTextoOcupado = "Ese @ ya está en uso.";

// A name turned into handle material: accents dropped, words joined by ".".
std::string baseDeNombre(const std::string &nombre)
{
    // NFD splits an accented letter into the plain letter and a combining mark; the mark matches
    // no branch below and drops out, so "é" leaves "e" and "ñ" leaves "n".
    QString d = QString::fromStdString(nombre).normalized(QString::NormalizationForm_D).toLower();
    std::string s;
    bool separar = false;
    for (QChar c : d) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            // The dot is written when the next letter or digit arrives, not at the separator, so a
            // run of separators gives one dot and none stands at the start: " José  Pérez-Gil "
            // becomes "jose.perez.gil".
            if (separar && !s.empty())
                s += '.';
            s += static_cast<char>(u);
            separar = false;
        } else if (c.isSpace() || u == '.' || u == '_' || u == '-') {
            separar = true;
        }
    }
    return s.substr(0, 26);
}

} // namespace

std::string Funciones::handleDe(const std::string &uid)
{
    // `usuariosHandles` is the person's own document; the handle counts only
    // while `handles/{h}` (written by the server alone) says it is theirs.
    const std::string h = texto(leer("usuariosHandles/" + uid), "handle");
    // normalizarHandle gives an optional, and one without a value is unequal to any string: a
    // malformed stored handle is refused like one not in its normal form, before it becomes part
    // of a path.
    if (h.empty() || reglas::normalizarHandle(h) != h)
        return {};
    auto dueno = leer("handles/" + h);
    return texto(dueno, "tipo") == "usuario" && texto(dueno, "uid") == uid ? h : std::string();
}

// Claims `h` for the person and releases the one held before, in one transaction, since handleDe
// accepts a handle only when both documents agree. False means that `h` has another owner, and
// then nothing is written.
bool Funciones::tomarHandle(const std::string &uid, const std::string &h)
{
    bool tomado = true;
    transaccion([&](TransaccionFunciones &t) {
        // Set again inside the body, so that a false from an earlier run would not survive if the
        // transaction ran it again.
        tomado = true;
        auto dueno = t.leer("handles/" + h);
        if (dueno && !(texto(dueno, "tipo") == "usuario" && texto(dueno, "uid") == uid)) {
            tomado = false;
            return;
        }
        auto mio = t.leer("usuariosHandles/" + uid);
        const std::string anterior = texto(mio, "handle");
        // When the person's document names `h` but `handles/{h}` is absent, the code goes on and
        // writes both.
        if (anterior == h && dueno)
            return; // nothing to change
        // The old handle is deleted only while its document still names this person; otherwise a
        // stale `usuariosHandles` entry would free a handle that now belongs to someone else.
        if (!anterior.empty() && anterior != h) {
            auto viejo = t.leer("handles/" + anterior);
            if (texto(viejo, "uid") == uid && texto(viejo, "tipo") == "usuario")
                t.borrar("handles/" + anterior);
        }
        t.fusionar("handles/" + h, db::Value::map({{"tipo", "usuario"}, {"uid", uid}}), {db::FieldPath{"ts"}});
        t.fusionar("usuariosHandles/" + uid, db::Value::map({{"handle", h}}), {db::FieldPath{"ts"}});
    });
    return tomado;
}

// Offers at most three free handles, trying those made from the name ahead of those made from
// `base`. With base "ana" and name "Ana Ruiz" the order is ana.ruiz, ana.ruiz2, ana.ruiz3 and so
// on, then ana2, ana3.
std::vector<std::string> Funciones::sugerenciasHandle(const std::string &base, const std::string &nombre,
                                                      const std::string &uid)
{
    std::vector<std::string> candidatos;
    const std::string deNombre = baseDeNombre(nombre);
    for (const std::string &raiz : {deNombre, base}) {
        if (raiz.empty())
            continue;
        candidatos.push_back(raiz);
        // Cutting the root to 27 characters leaves at most 29 with a two-digit number, inside the
        // limit of 30.
        for (int n : {2, 3, 7, 10, 21, 99})
            candidatos.push_back(raiz.substr(0, 27) + std::to_string(n));
    }
    std::vector<std::string> libres;
    for (const auto &c : candidatos) {
        auto h = reglas::normalizarHandle(c);
        // `base` itself is left out because the caller has just found it taken. The search in
        // `libres` drops repeats, which appear when the name and `base` reduce to the same root.
        if (!h || reglas::handleReservado(*h) || *h == base || std::find(libres.begin(), libres.end(), *h) != libres.end())
            continue;
        auto dueno = leer("handles/" + *h);
        if (!dueno || texto(dueno, "uid") == uid)
            libres.push_back(*h);
        if (libres.size() == 3)
            break;
    }
    return libres;
}

json Funciones::miIdentidad(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    auto u = m_cuentas.usuario(uid);
    if (!u)
        throw fallo("UNAUTHENTICATED", "Inicia sesión otra vez.");
    tomarAdministraciones(uid);
    const std::string handle = handleDe(uid);
    json falta = json::array();
    if (reglas::motivoDeNombre(u->nombre))
        falta.push_back("nombre");
    if (handle.empty())
        falta.push_back("handle");
    if (u->correo.empty() || !u->correoVerificado)
        falta.push_back("correo");
    // A password account whose password was taken away by a code sign-in.
    if (!u->tieneContrasena
        && std::find(u->proveedores.begin(), u->proveedores.end(), "password") != u->proveedores.end())
        falta.push_back("contrasena");
    return {{"uid", uid},
            {"nombre", reglas::nombrePublico(u->nombre)},
            {"handle", handle},
            {"correo", u->correo},
            {"falta", falta},
            {"reintentarEnSeg", 0}};
}

// Both fields are optional. The name is checked before the handle is taken and saved after it, so
// a bad name claims no handle and an occupied handle leaves the name unchanged.
json Funciones::guardarIdentidad(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    if (!m_cuentas.usuario(uid))
        throw fallo("UNAUTHENTICATED", "Inicia sesión otra vez.");
    std::optional<std::string> nombre;
    if (presente(c.datos, "nombre")) {
        if (!c.datos["nombre"].is_string())
            throw fallo("INVALID_ARGUMENT", reglas::textoDeMotivo("vacio"), {{"campo", "nombre"}, {"motivo", "vacio"}});
        const std::string crudo = c.datos["nombre"].get<std::string>();
        if (auto motivo = reglas::motivoDeNombre(crudo))
            throw fallo("INVALID_ARGUMENT", reglas::textoDeMotivo(*motivo), {{"campo", "nombre"}, {"motivo", *motivo}});
        nombre = reglas::nombreLimpio(crudo);
    }
    std::optional<std::string> handle;
    if (presente(c.datos, "handle")) {
        auto h = c.datos["handle"].is_string() ? reglas::normalizarHandle(c.datos["handle"].get<std::string>())
                                               : std::nullopt;
        if (!h)
            throw fallo("INVALID_ARGUMENT", kTextoFormato, {{"campo", "handle"}, {"motivo", "formato"}});
        if (reglas::handleReservado(*h) || !tomarHandle(uid, *h))
            throw fallo("ALREADY_EXISTS", kTextoOcupado, {{"campo", "handle"}, {"motivo", "ocupado"}});
        handle = *h;
    }
    if (nombre)
        deCuentas(m_cuentas.actualizarPerfil(uid, nombre, std::nullopt));

    // The member documents of the person's companies carry the name and handle
    // the directories show.
    const std::string nombreFinal = reglas::nombrePublico(m_cuentas.usuario(uid)->nombre);
    const std::string handleFinal = handle ? *handle : handleDe(uid);
    if (nombre || handle) {
        const auto empresas = empresasDe(leer("membresias/" + uid));
        transaccion([&](TransaccionFunciones &t) {
            for (const auto &[id, nombreEmpresa] : empresas) {
                // The list of companies was read before the transaction, so each member document
                // is looked up again here; a company without one is skipped and gets no write.
                if (!t.leer("empresas/" + id + "/usuarios/" + uid))
                    continue;
                db::MapEntries campos;
                if (nombre)
                    campos.emplace_back("nombre", nombreFinal);
                if (handle)
                    campos.emplace_back("handle", handleFinal);
                t.fusionar("empresas/" + id + "/usuarios/" + uid, db::Value(std::move(campos)));
            }
        });
    }
    return {{"nombre", nombreFinal}, {"handle", handleFinal}};
}

json Funciones::handleDisponible(const Contexto &c)
{
    const std::string crudo = texto(c.datos, "handle");
    const std::string nombre = texto(c.datos, "nombre");
    auto h = reglas::normalizarHandle(crudo);
    if (!h)
        return {{"libre", false}, {"mensaje", kTextoFormato}, {"sugerencias", json::array()}};
    // An empty document stands for the owner of a reserved handle: it has a value but no `tipo`,
    // so the test below counts the handle as taken, and nothing is read.
    auto dueno = reglas::handleReservado(*h) ? std::optional<db::Document>(db::Document()) : leer("handles/" + *h);
    // The caller's own handle counts as free. The answer reserves nothing: tomarHandle decides
    // again when the handle is saved.
    if (!dueno || (!c.uid.empty() && texto(dueno, "tipo") == "usuario" && texto(dueno, "uid") == c.uid))
        return {{"libre", true}, {"mensaje", ""}, {"sugerencias", json::array()}};
    return {{"libre", false}, {"mensaje", kTextoOcupado}, {"sugerencias", sugerenciasHandle(*h, nombre, c.uid)}};
}

} // namespace service
