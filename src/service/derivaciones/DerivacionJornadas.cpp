#include "service/derivaciones/DerivacionJornadas.h"

#include "service/depositos/CamposDocumento.h"

#include "platform/db/FieldValue.h"

#include <QString>

#include <map>
#include <set>

namespace service {

namespace {

std::string recortado(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed().toStdString();
}

// A schedule map ({"inicio", "fin", "dias"}) when it has an end time.
const db::Value *horario(const db::Value *v)
{
    return v && v->isMap() && !texto(v, "fin").empty() ? v : nullptr;
}

// The branch's own hours: the "horario" of its item in "sucursalesRico" (names trimmed).
const db::Value *horarioSucursal(const db::Value *catalogos, const std::string &sucursal)
{
    const db::Value *rico = campo(catalogos, "sucursalesRico");
    if (sucursal.empty() || !rico || !rico->isArray())
        return nullptr;
    for (const db::Value &item : rico->arrayValue())
        if (item.isMap() && recortado(texto(&item, "nombre")) == sucursal)
            return horario(campo(&item, "horario"));
    return nullptr;
}

// The branch's stored shifts ({"principal": {"nombre"}, "extra": [...]}), keys trimmed.
const db::Value *turnosSucursal(const db::Value *catalogos, const std::string &sucursal)
{
    const db::Value *mapa = campo(catalogos, "turnosSucursales");
    if (sucursal.empty() || !mapa || !mapa->isMap())
        return nullptr;
    for (const auto &[k, v] : mapa->mapValue())
        if (recortado(k) == sucursal && v.isMap())
            return &v;
    return nullptr;
}

struct Resuelto {
    std::string turnoId;
    std::string nombre;
    const db::Value *horario = nullptr;   // none: the company's hours
};

// Shift `id` of branch `sucursal`: its main one ("principal") or a further one with its end time.
std::optional<Resuelto> turno(const db::Value *catalogos, const std::string &sucursal, const std::string &id)
{
    if (id.empty() || sucursal.empty())
        return std::nullopt;
    const db::Value *turnos = turnosSucursal(catalogos, sucursal);
    if (id == "principal") {
        Resuelto r{id, recortado(texto(campo(turnos, "principal"), "nombre")), horarioSucursal(catalogos, sucursal)};
        return r;
    }
    const db::Value *extra = campo(turnos, "extra");
    if (!extra || !extra->isArray())
        return std::nullopt;
    for (const db::Value &t : extra->arrayValue())
        if (t.isMap() && texto(&t, "id") == id && horario(&t))
            return Resuelto{id, recortado(texto(&t, "nombre")), &t};
    return std::nullopt;
}

db::Value mapa(const db::Value *h, const std::string &turnoId, const std::string &nombre, const std::string &sucursal,
               const char *origen)
{
    db::MapEntries e;
    if (h) {
        e.emplace_back("inicio", db::Value(std::string(texto(h, "inicio"))));
        e.emplace_back("fin", db::Value(std::string(texto(h, "fin"))));
        const db::Value *dias = campo(h, "dias");
        e.emplace_back("dias", dias && dias->isArray() ? *dias : db::Value(db::Array()));
    }
    e.emplace_back("turnoId", db::Value(turnoId));
    e.emplace_back("turnoNombre", db::Value(nombre));
    e.emplace_back("sucursal", db::Value(sucursal));
    e.emplace_back("origen", db::Value(std::string(origen)));
    return db::Value(std::move(e));
}

bool afecta(const db::Value *antes, const std::optional<db::Document> &despues, std::initializer_list<std::string_view> campos)
{
    if (!despues)
        return antes != nullptr;
    if (!antes)
        return true;
    for (std::string_view c : campos)
        if (cambia(antes, despues->fields(), c))
            return true;
    return false;
}

db::Status derivar(const ContextoDerivacion &c, db::Batch &salida)
{
    // What changed: whole companies (their hours, their catalogue), positions, members.
    std::set<std::string> empresas;
    std::map<std::string, std::set<std::string>> puestos;
    std::map<std::string, std::set<std::string>> miembros;
    for (const db::DocumentUpdate &u : c.cambios) {
        const db::Path &p = u.path;
        if (p.segmentCount() < 2 || p.segment(0) != "empresas")
            continue;
        const std::string e(p.segment(1));
        const db::Value *antes = c.previo(p);
        if (p.segmentCount() == 2 && afecta(antes, u.document, {"horario"}))
            empresas.insert(e);
        else if (p.segmentCount() == 4 && p.segment(2) == "config" && p.segment(3) == "catalogos" &&
                 afecta(antes, u.document, {"sucursalesRico", "turnosSucursales"}))
            empresas.insert(e);
        else if (p.segmentCount() == 4 && p.segment(2) == "puestos" && afecta(antes, u.document, {"turnoId", "sucursal"}))
            puestos[e].insert(std::string(p.segment(3)));
        else if (p.segmentCount() == 4 && p.segment(2) == "usuarios" && u.document &&
                 afecta(antes, u.document, {"turnoId", "puestoId", "sucursal"}))
            miembros[e].insert(std::string(p.segment(3)));
    }
    std::set<std::string> todas = empresas;
    for (const auto &[e, _] : puestos)
        todas.insert(e);
    for (const auto &[e, _] : miembros)
        todas.insert(e);

    for (const std::string &e : todas) {
        const db::Result<db::Path> base = db::Path::parse("empresas/" + e);
        const db::Result<db::Path> col = db::Path::parse("empresas/" + e + "/usuarios");
        const db::Result<db::Path> cat = db::Path::parse("empresas/" + e + "/config/catalogos");
        if (!base.ok() || !col.ok() || !cat.ok())
            continue;
        const std::optional<db::Document> empresa = c.despues(*base);
        const std::optional<db::Document> catalogos = c.despues(*cat);
        // Which members: everybody of a company whose hours or catalogue changed, else those named
        // and those who hold a position that changed.
        std::vector<db::Path> rutas;
        const bool todos = empresas.count(e) > 0;
        const std::set<std::string> &cambiados = puestos[e];
        if (todos || !cambiados.empty()) {
            if (c.documentosDe)
                rutas = c.documentosDe(*col);
        }
        for (const std::string &uid : miembros[e])
            if (auto r = db::Path::parse("empresas/" + e + "/usuarios/" + uid); r.ok())
                rutas.push_back(*r);
        std::set<std::string> vistos;
        std::map<std::string, std::optional<db::Document>> puestosLeidos;
        for (const db::Path &ruta : rutas) {
            if (ruta.segmentCount() != 4 || !vistos.insert(ruta.toString()).second)
                continue;
            const std::optional<db::Document> m = c.despues(ruta);
            if (!m)
                continue;
            const std::string puestoId(texto(&m->fields(), "puestoId"));
            const std::string uid(ruta.segment(3));
            if (!todos && !miembros[e].count(uid) && !cambiados.count(puestoId))
                continue;
            const db::Value *puesto = nullptr;
            if (!puestoId.empty()) {
                auto it = puestosLeidos.find(puestoId);
                if (it == puestosLeidos.end()) {
                    const db::Result<db::Path> pp = db::Path::parse("empresas/" + e + "/puestos/" + puestoId);
                    it = puestosLeidos.emplace(puestoId, pp.ok() ? c.despues(*pp) : std::nullopt).first;
                }
                if (it->second)
                    puesto = &it->second->fields();
            }
            const std::optional<db::Value> nueva =
                jornadaDe(&m->fields(), puesto, catalogos ? &catalogos->fields() : nullptr, empresa ? &empresa->fields() : nullptr);
            const db::Value *actual = campo(&m->fields(), "jornada");
            if ((nueva && actual && *nueva == *actual) || (!nueva && !actual))
                continue;
            db::Result<db::Mutation> mut = db::Mutation::update(
                ruta, {{db::FieldPath::field("jornada"), nueva ? db::FieldInput(*nueva) : db::FieldInput(db::FieldValue::deleteField())}});
            if (mut.ok())
                salida.mutations.push_back(std::move(*mut));
        }
    }
    return db::Status();
}

} // namespace

std::optional<db::Value> jornadaDe(const db::Value *miembro, const db::Value *puesto, const db::Value *catalogos,
                                   const db::Value *empresa)
{
    const std::string suyaSucursal = recortado(texto(miembro, "sucursal"));
    const std::string delPuesto = recortado(texto(puesto, "sucursal"));
    const db::Value *deEmpresa = horario(campo(empresa, "horario"));
    const auto con = [&](const Resuelto &r, const std::string &sucursal, const char *origen) {
        return mapa(r.horario ? r.horario : deEmpresa, r.turnoId, r.nombre, sucursal, origen);
    };
    // His own shift, at his branch (his position's when he has none).
    const std::string sucursal = suyaSucursal.empty() ? delPuesto : suyaSucursal;
    if (auto r = turno(catalogos, sucursal, recortado(texto(miembro, "turnoId"))))
        return con(*r, sucursal, "turno");
    // His position's shift, at the position's branch (his own when it has none).
    const std::string sucursalPuesto = delPuesto.empty() ? suyaSucursal : delPuesto;
    if (auto r = turno(catalogos, sucursalPuesto, recortado(texto(puesto, "turnoId"))))
        return con(*r, sucursalPuesto, "puesto");
    // His branch's own hours, then the company's.
    if (const db::Value *h = horarioSucursal(catalogos, sucursal))
        return mapa(h, "principal", recortado(texto(campo(turnosSucursal(catalogos, sucursal), "principal"), "nombre")), sucursal,
                    "sucursal");
    if (deEmpresa)
        return mapa(deEmpresa, "", "", sucursal, "empresa");
    return std::nullopt;
}

Derivador derivacionJornadas()
{
    return {"jornadas", &derivar};
}

} // namespace service
