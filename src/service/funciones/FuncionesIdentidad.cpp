// miIdentidad, guardarIdentidad, handleDisponible and reclamarHandle: the signed-in
// user's own name and @handle. Handles are unique across people and companies: each
// one taken is a document `handles/{h}` naming its owner, and `usuariosHandles/{uid}`
// says which one a person holds. Whether a handle may be taken at all is one rule
// (reglas::handleTomable: its shape, and the service's own words), asked by every path and by
// tomarHandle itself. A held handle changes at most once every 30 days, through
// guardarIdentidad or reclamarHandle alike: the handle such a change took carries
// `cambiadoEn` (written by the server alone), and every change is judged by it.
#include "platform/db/Timestamp.h"
#include "service/cuentas/Cuentas.h"
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesReglas.h"
#include "service/funciones/FuncionesValores.h"

#include <QString>

namespace service {

using namespace valores;
using nlohmann::json;

namespace {

const char *const kTextoFormato = "De 3 a 30 caracteres: letras, números, punto o guion bajo.";
const char *const kTextoOcupado = "Ese @ ya está en uso.";
const char *const kTextoPronto = "Solo puedes cambiar tu @ una vez cada 30 días.";
constexpr qint64 kEntreCambiosMs = 30LL * 24 * 60 * 60 * 1000;

// A name turned into handle material: accents dropped, words joined by ".".
std::string baseDeNombre(const std::string &nombre)
{
    QString d = QString::fromStdString(nombre).normalized(QString::NormalizationForm_D).toLower();
    std::string s;
    bool separar = false;
    for (QChar c : d) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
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
    if (h.empty() || reglas::normalizarHandle(h) != h)
        return {};
    auto dueno = leer("handles/" + h);
    return texto(dueno, "tipo") == "usuario" && texto(dueno, "uid") == uid ? h : std::string();
}

Funciones::TomaHandle Funciones::tomarHandle(const std::string &uid, const std::string &h)
{
    // The last guard of every path: a reserved word reads as a taken handle.
    if (reglas::handleTomable(h) != h)
        return TomaHandle::Ocupado;
    // The records the server keeps of the handles this person holds: his own `usuariosHandles`
    // document may say anything (or nothing), these he cannot write.
    std::vector<std::string> suyos;
    for (const db::Document &d : consultar(db::Query(*db::Path::parse("handles"))
                                               .where(db::FieldPath::field("uid"), db::Operator::Equal, db::Value(uid))))
        if (std::string(d.id()) != h)
            suyos.emplace_back(d.id());
    TomaHandle toma = TomaHandle::Tomado;
    const qint64 ahora = m_cuentas.ahoraMs();
    transaccion([&](TransaccionFunciones &t) {
        toma = TomaHandle::Tomado;
        auto dueno = t.leer("handles/" + h);
        if (dueno && !(texto(dueno, "tipo") == "usuario" && texto(dueno, "uid") == uid)) {
            toma = TomaHandle::Ocupado;
            return;
        }
        auto mio = t.leer("usuariosHandles/" + uid);
        const std::string anterior = texto(mio, "handle");
        if (anterior == h && dueno)
            return; // nothing to change
        std::vector<std::string> soltar = suyos;
        if (!anterior.empty() && anterior != h && std::find(soltar.begin(), soltar.end(), anterior) == soltar.end())
            soltar.push_back(anterior);
        bool cambia = !anterior.empty() && anterior != h;
        for (const std::string &viejo : soltar) {
            auto doc = t.leer("handles/" + viejo);
            if (!(texto(doc, "uid") == uid && texto(doc, "tipo") == "usuario"))
                continue;
            const db::Value *cambio = doc->get(std::string_view("cambiadoEn"));
            if (cambio && cambio->isTimestamp() && ahora - cambio->timestampValue().toMillis() < kEntreCambiosMs) {
                toma = TomaHandle::Pronto;
                return;
            }
            t.borrar("handles/" + viejo);
            cambia = true;
        }
        db::MapEntries campos{{"tipo", "usuario"}, {"uid", uid}};
        if (cambia) // the first handle a person takes is no change
            campos.emplace_back("cambiadoEn", db::Timestamp::fromMillis(ahora));
        t.fusionar("handles/" + h, db::Value(std::move(campos)), {db::FieldPath{"ts"}});
        t.fusionar("usuariosHandles/" + uid, db::Value::map({{"handle", h}}), {db::FieldPath{"ts"}});
    });
    return toma;
}

std::vector<std::string> Funciones::sugerenciasHandle(const std::string &base, const std::string &nombre,
                                                      const std::string &uid)
{
    std::vector<std::string> candidatos;
    const std::string deNombre = baseDeNombre(nombre);
    for (const std::string &raiz : {deNombre, base}) {
        if (raiz.empty())
            continue;
        candidatos.push_back(raiz);
        for (int n : {2, 3, 7, 10, 21, 99})
            candidatos.push_back(raiz.substr(0, 27) + std::to_string(n));
    }
    std::vector<std::string> libres;
    for (const auto &c : candidatos) {
        auto h = reglas::handleTomable(c);
        if (!h || *h == base || std::find(libres.begin(), libres.end(), *h) != libres.end())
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
        std::string motivo = "formato";
        auto h = c.datos["handle"].is_string() ? reglas::handleTomable(c.datos["handle"].get<std::string>(), &motivo)
                                               : std::nullopt;
        if (!h && motivo == "formato")
            throw fallo("INVALID_ARGUMENT", kTextoFormato, {{"campo", "handle"}, {"motivo", "formato"}});
        const TomaHandle toma = h ? tomarHandle(uid, *h) : TomaHandle::Ocupado;
        if (toma == TomaHandle::Ocupado)
            throw fallo("ALREADY_EXISTS", kTextoOcupado, {{"campo", "handle"}, {"motivo", "ocupado"}});
        if (toma == TomaHandle::Pronto)
            throw fallo("FAILED_PRECONDITION", kTextoPronto, {{"campo", "handle"}, {"motivo", "pronto"}});
        handle = *h;
    }
    if (nombre)
        deCuentas(m_cuentas.actualizarPerfil(uid, nombre, std::nullopt));

    if (nombre || handle)
        copiarIdentidadAMiembros(uid, nombre.has_value(), handle);
    return {{"nombre", reglas::nombrePublico(m_cuentas.usuario(uid)->nombre)}, {"handle", handle ? *handle : handleDe(uid)}};
}

void Funciones::copiarIdentidadAMiembros(const std::string &uid, bool nombre, const std::optional<std::string> &handle)
{
    if (!nombre && !handle)
        return;
    const auto u = m_cuentas.usuario(uid);
    if (!u)
        return;
    const std::string nombrePublico = reglas::nombrePublico(u->nombre);
    transaccion([&](TransaccionFunciones &t) {
        for (const auto &[id, nombreEmpresa] : empresasDe(t.leer("membresias/" + uid))) {
            const std::string ruta = "empresas/" + id + "/usuarios/" + uid;
            if (!t.leer(ruta))
                continue;
            db::MapEntries campos;
            if (nombre)
                campos.emplace_back("nombre", nombrePublico);
            if (handle)
                campos.emplace_back("handle", *handle);
            t.fusionar(ruta, db::Value(std::move(campos)));
        }
    });
}

json Funciones::handleDisponible(const Contexto &c)
{
    const std::string crudo = texto(c.datos, "handle");
    const std::string nombre = texto(c.datos, "nombre");
    auto h = reglas::normalizarHandle(crudo);
    if (!h)
        return {{"libre", false}, {"mensaje", kTextoFormato}, {"sugerencias", json::array()}};
    auto dueno = !reglas::handleTomable(*h) ? std::optional<db::Document>(db::Document()) : leer("handles/" + *h);
    if (!dueno || (!c.uid.empty() && texto(dueno, "tipo") == "usuario" && texto(dueno, "uid") == c.uid))
        return {{"libre", true}, {"mensaje", ""}, {"sugerencias", json::array()}};
    return {{"libre", false}, {"mensaje", kTextoOcupado}, {"sugerencias", sugerenciasHandle(*h, nombre, c.uid)}};
}

json Funciones::reclamarHandle(const Contexto &c)
{
    c.exigirUid();
    // Only a person's own handle is claimed here (a company's goes with the company).
    if (presente(c.datos, "tipo") && texto(c.datos, "tipo") != "usuario")
        throw fallo("INVALID_ARGUMENT", "Ese tipo de @ no se puede reclamar aquí.", {{"campo", "tipo"}});
    if (!presente(c.datos, "handle"))
        throw fallo("INVALID_ARGUMENT", kTextoFormato, {{"campo", "handle"}, {"motivo", "formato"}});
    const json datos = {{"handle", c.datos["handle"]}};
    return guardarIdentidad(Contexto{c.llamada, c.uid, datos});
}

} // namespace service
