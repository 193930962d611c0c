// guardarTurnosSucursal, renombrarValorCatalogo, and the management rights the company functions
// check: the same resolution of config/permisos the access rules use (ReglasEmpresa.h).
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesValores.h"
#include "service/reglas/ReglasEmpresa.h"

#include "platform/db/AutoId.h"

#include <QString>

#include <algorithm>
#include <map>
#include <set>

namespace service {

using namespace valores;
using nlohmann::json;

namespace {

constexpr std::size_t kTurnosPorSucursal = 20;
constexpr std::size_t kNombreSucursal = 200;
constexpr std::size_t kNombreTurno = 100;

std::string recortado(const json &v)
{
    return v.is_string() ? QString::fromStdString(v.get<std::string>()).trimmed().toStdString() : std::string();
}

// A time of day as the app writes it ("09:00"): at most 5 characters of digits and ":".
std::string hora(const json &v)
{
    std::string h = recortado(v);
    if (h.size() > 5 || !std::all_of(h.begin(), h.end(), [](char c) { return (c >= '0' && c <= '9') || c == ':'; }))
        return {};
    return h;
}

struct Turno {
    std::string id;
    std::string nombre;
    std::string inicio;
    std::string fin;
    std::vector<std::int64_t> dias;   // 1 to 7, ascending, no repeats
};

// One shift of the request, normalised as the app normalises it.
Turno turnoDe(const json &m)
{
    Turno t;
    t.id = recortado(m.value("id", json()));
    t.nombre = QString::fromStdString(recortado(m.value("nombre", json()))).left(int(kNombreTurno)).toStdString();
    t.inicio = hora(m.value("inicio", json()));
    t.fin = hora(m.value("fin", json()));
    std::set<std::int64_t> dias;
    const json d = m.value("dias", json());
    if (d.is_array())
        for (const json &x : d)
            if (x.is_number()) {
                const double n = x.get<double>();
                if (n >= 1 && n <= 7 && n == std::int64_t(n))
                    dias.insert(std::int64_t(n));
            }
    t.dias.assign(dias.begin(), dias.end());
    if (t.dias.empty() && !t.fin.empty())
        t.dias = {1, 2, 3, 4, 5, 6, 7};
    return t;
}

db::Value diasValor(const std::vector<std::int64_t> &dias)
{
    std::vector<db::Value> v;
    for (std::int64_t d : dias)
        v.emplace_back(d);
    return db::Value(std::move(v));
}

json turnoJson(const Turno &t)
{
    return {{"id", t.id}, {"nombre", t.nombre}, {"inicio", t.inicio}, {"fin", t.fin}, {"dias", t.dias}};
}

// The profile and position field a catalogue field names; empty for any other field.
std::string campoPerfilDe(const std::string &campo)
{
    if (campo == "areas")
        return "area";
    if (campo == "departamentos")
        return "departamento";
    if (campo == "sucursales")
        return "sucursal";
    return {};
}

// A text member of the request as sent (not trimmed): values are matched by their exact text.
std::string textoExacto(const json &datos, const char *clave)
{
    auto it = datos.find(clave);
    return it != datos.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString recortadoQ(const db::Value &v)
{
    return v.isString() ? QString::fromStdString(v.stringValue()).trimmed() : QString();
}

// The name a plain or rich catalogue entry holds, trimmed.
QString nombreEntrada(const db::Value &e)
{
    if (e.isMap()) {
        const db::Value *n = e.get(std::string_view("nombre"));
        return n ? recortadoQ(*n) : QString();
    }
    return recortadoQ(e);
}

} // namespace

bool Funciones::puedeEnEmpresa(const std::string &uid, const std::string &empresaId, std::string_view permiso)
{
    std::map<std::string, std::optional<db::Document>> leidos;
    const Reglas::Lector lector = [&](const db::Path &p) -> const db::Value * {
        const std::string ruta = p.toString();
        auto it = leidos.find(ruta);
        if (it == leidos.end())
            it = leidos.emplace(ruta, leer(ruta)).first;
        return it->second ? &it->second->fields() : nullptr;
    };
    return empresa::puede(Identidad::usuario(uid), empresaId, permiso, lector);
}

// {empresaId, sucursal, turnos, sucursalAnterior?} → {turnos}: the branch's shifts in the
// catalogue document. The first shift is the main one: its name goes to
// turnosSucursales.{sucursal}.principal.nombre and its hours to the branch's `horario` in
// "sucursalesRico"; the others are the branch's extra shifts, each with its "t_" id (kept when
// it had one, new otherwise) and an end time. With a previous name, its entry goes.
json Funciones::guardarTurnosSucursal(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresaId = idDe(c.datos, "empresaId");
    const std::string sucursal = texto(c.datos, "sucursal");
    std::string anterior = texto(c.datos, "sucursalAnterior");
    if (anterior == sucursal)
        anterior.clear();
    const json turnosPedidos = c.datos.value("turnos", json());
    if (empresaId.empty() || sucursal.empty() || (!turnosPedidos.is_null() && !turnosPedidos.is_array()))
        throw fallo("INVALID_ARGUMENT", "Falta la sucursal cuyos turnos quieres guardar.");
    if (QString::fromStdString(sucursal).size() > int(kNombreSucursal) ||
        QString::fromStdString(anterior).size() > int(kNombreSucursal) ||
        (turnosPedidos.is_array() && turnosPedidos.size() > kTurnosPorSucursal))
        throw fallo("INVALID_ARGUMENT", "Una sucursal tiene como mucho 20 turnos.");
    if (!puedeEnEmpresa(uid, empresaId, "gestionarCatalogos"))
        throw fallo("PERMISSION_DENIED", "Tu puesto no puede gestionar los catálogos. Pídeselo a un administrador.");

    std::vector<Turno> turnos;
    if (turnosPedidos.is_array())
        for (const json &m : turnosPedidos)
            if (m.is_object())
                turnos.push_back(turnoDe(m));
    Turno principal;
    principal.id = "principal";
    std::vector<Turno> extra;
    for (std::size_t i = 0; i < turnos.size(); ++i) {
        if (i == 0) {
            principal.nombre = turnos[0].nombre;
            principal.inicio = turnos[0].inicio;
            principal.fin = turnos[0].fin;
            principal.dias = turnos[0].dias;
            continue;
        }
        Turno t = turnos[i];
        if (t.fin.empty())
            continue;   // a further shift without an end time is no shift
        if (t.id.rfind("t_", 0) != 0 || t.id.size() > 64 ||
            std::any_of(extra.begin(), extra.end(), [&](const Turno &o) { return o.id == t.id; }))
            t.id = "t_" + db::generateId();
        extra.push_back(std::move(t));
    }

    const std::string ruta = "empresas/" + empresaId + "/config/catalogos";
    transaccion([&](TransaccionFunciones &t) {
        auto doc = t.leer(ruta);
        db::Value campos = doc ? doc->fields() : db::Value::map({});
        // The branch's hours: its item of "sucursalesRico".
        const db::Value *rico = campos.get(std::string_view("sucursalesRico"));
        std::vector<db::Value> items = rico && rico->isArray() ? rico->arrayValue() : std::vector<db::Value>();
        for (db::Value &item : items) {
            if (!item.isMap())
                continue;
            const db::Value *n = item.get(std::string_view("nombre"));
            if (!n || !n->isString() || QString::fromStdString(n->stringValue()).trimmed().toStdString() != sucursal)
                continue;
            db::MapEntries e;
            for (const auto &[k, v] : item.mapValue())
                if (k != "horario")
                    e.emplace_back(k, v);
            if (!principal.fin.empty())
                e.emplace_back("horario", db::Value::map({{"inicio", principal.inicio},
                                                          {"fin", principal.fin},
                                                          {"dias", diasValor(principal.dias)}}));
            item = db::Value(std::move(e));
            break;
        }
        // The shift map: every branch but the one saved (and its previous name) as it was.
        db::MapEntries mapa;
        const db::Value *previo = campos.get(std::string_view("turnosSucursales"));
        if (previo && previo->isMap())
            for (const auto &[k, v] : previo->mapValue())
                if (k != sucursal && (anterior.empty() || k != anterior))
                    mapa.emplace_back(k, v);
        if (!principal.nombre.empty() || !extra.empty()) {
            std::vector<db::Value> lista;
            for (const Turno &x : extra)
                lista.push_back(db::Value::map({{"id", x.id},
                                                {"nombre", x.nombre},
                                                {"inicio", x.inicio},
                                                {"fin", x.fin},
                                                {"dias", diasValor(x.dias)}}));
            mapa.emplace_back(sucursal, db::Value::map({{"principal", db::Value::map({{"nombre", principal.nombre}})},
                                                        {"extra", db::Value(std::move(lista))}}));
        }
        // The whole document again: a merge would keep the entry of a previous name.
        db::MapEntries todo;
        if (campos.isMap())
            for (const auto &[k, v] : campos.mapValue())
                if (k != "turnosSucursales" && k != "sucursalesRico")
                    todo.emplace_back(k, v);
        todo.emplace_back("turnosSucursales", db::Value(std::move(mapa)));
        if (rico && rico->isArray())
            todo.emplace_back("sucursalesRico", db::Value(std::move(items)));
        t.poner(ruta, db::Value(std::move(todo)));
    });
    json r = json::array();
    r.push_back(turnoJson(principal));
    for (const Turno &x : extra)
        r.push_back(turnoJson(x));
    return {{"turnos", r}};
}

// {empresaId, campo, viejo, nuevo} → {perfiles, puestos}: an area, department or branch renamed
// in the catalogue (plain and rich lists, a branch's shifts), in every member profile and in
// every position that holds the old name exactly, in one transaction: a failure leaves every
// document as it was. A new name the catalogue already holds (letter case and edge spaces aside,
// the value's own entry skipped) is refused with ALREADY_EXISTS and nothing is written.
json Funciones::renombrarValorCatalogo(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresaId = idDe(c.datos, "empresaId");
    const std::string campo = texto(c.datos, "campo");
    const std::string perfil = campoPerfilDe(campo);
    const std::string viejo = textoExacto(c.datos, "viejo");
    const QString nuevoQ = QString::fromStdString(textoExacto(c.datos, "nuevo")).trimmed();
    const std::string nuevo = nuevoQ.toStdString();
    if (empresaId.empty() || perfil.empty() || viejo.empty() || nuevo.empty())
        throw fallo("INVALID_ARGUMENT", "Falta el valor que quieres renombrar o su nombre nuevo.");
    if (QString::fromStdString(viejo).size() > int(kNombreSucursal) || nuevoQ.size() > int(kNombreSucursal))
        throw fallo("INVALID_ARGUMENT", "Ese nombre es demasiado largo.");
    if (!puedeEnEmpresa(uid, empresaId, "gestionarCatalogos"))
        throw fallo("PERMISSION_DENIED", "Tu puesto no puede gestionar los catálogos. Pídeselo a un administrador.");
    if (nuevo == viejo)
        return {{"perfiles", 0}, {"puestos", 0}};

    const QString viejoRecortado = QString::fromStdString(viejo).trimmed();
    const std::string rutaCatalogo = "empresas/" + empresaId + "/config/catalogos";
    const std::string rico = campo + "Rico";
    std::size_t perfiles = 0, puestos = 0;
    transaccion([&](TransaccionFunciones &t) {
        const std::optional<db::Document> doc = t.leer(rutaCatalogo);
        const db::Value campos = doc ? doc->fields() : db::Value::map({});
        // The collision: any other entry of the field's lists with the new name.
        for (const char *lista : {campo.c_str(), rico.c_str()}) {
            const db::Value *l = campos.get(std::string_view(lista));
            if (!l || !l->isArray())
                continue;
            for (const db::Value &e : l->arrayValue()) {
                const QString n = nombreEntrada(e);
                if (n != viejoRecortado && n.compare(nuevoQ, Qt::CaseInsensitive) == 0) {
                    const char *titulo = campo == "areas" ? "áreas" : campo == "departamentos" ? "departamentos" : "sucursales";
                    throw fallo("ALREADY_EXISTS", "Ya existe «" + nuevo + "» en " + titulo + ". Elige otro nombre.");
                }
            }
        }

        // Whoever holds it: each read joins the transaction, so a profile or position changed
        // meanwhile makes it start again rather than be overwritten.
        const auto quienes = [&](const char *coleccion) {
            const auto ruta = db::Path::parse("empresas/" + empresaId + "/" + coleccion);
            if (!ruta)
                throw fallo("INVALID_ARGUMENT", "Falta un dato válido.");
            std::vector<db::Document> r =
                consultar(db::Query(*ruta).where(db::FieldPath{perfil}, db::Operator::Equal, db::Value(viejo)));
            for (const db::Document &d : r) {
                t.tx.reads.push_back(db::ReadVersion{d.path(), d.updateTime()});
                t.fusionar(d.path().toString(), db::Value::map({{perfil, nuevo}}));
            }
            return r.size();
        };
        perfiles = quienes("usuarios");
        puestos = quienes("puestos");
        if (perfiles > 0 && !puedeEnEmpresa(uid, empresaId, "asignarPuestos"))
            throw fallo("PERMISSION_DENIED", "Tu puesto no puede cambiar el área ni la sucursal de otras personas.");
        if (puestos > 0 && !puedeEnEmpresa(uid, empresaId, "gestionarPuestos"))
            throw fallo("PERMISSION_DENIED", "Tu puesto no puede gestionar los puestos. Pídeselo a un administrador.");

        // The catalogue: the entries of the old name (trimmed) take the new one; a branch's shifts
        // move to it.
        bool cambia = false;
        db::MapEntries todo;
        if (campos.isMap())
            for (const auto &[k, v] : campos.mapValue()) {
                if ((k == campo || k == rico) && v.isArray()) {
                    std::vector<db::Value> items = v.arrayValue();
                    for (db::Value &e : items) {
                        if (nombreEntrada(e) != viejoRecortado)
                            continue;
                        cambia = true;
                        if (!e.isMap()) {
                            e = db::Value(nuevo);
                            continue;
                        }
                        db::MapEntries m;
                        for (const auto &[ek, ev] : e.mapValue())
                            m.emplace_back(ek, ek == "nombre" ? db::Value(nuevo) : ev);
                        e = db::Value(std::move(m));
                    }
                    todo.emplace_back(k, db::Value(std::move(items)));
                } else if (k == "turnosSucursales" && campo == "sucursales" && v.isMap()) {
                    db::MapEntries mapa;
                    for (const auto &[sk, sv] : v.mapValue()) {
                        const bool es = QString::fromStdString(sk).trimmed() == viejoRecortado;
                        cambia = cambia || es;
                        mapa.emplace_back(es ? nuevo : sk, sv);
                    }
                    todo.emplace_back(k, db::Value(std::move(mapa)));
                } else {
                    todo.emplace_back(k, v);
                }
            }
        if (cambia)
            t.poner(rutaCatalogo, db::Value(std::move(todo)));
    });
    return {{"perfiles", perfiles}, {"puestos", puestos}};
}

} // namespace service
