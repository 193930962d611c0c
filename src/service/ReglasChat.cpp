#include "service/ReglasChat.h"

#include <string>

namespace service::chat {
namespace {

const db::Value *campo(const db::Value *doc, std::string_view nombre)
{
    return doc && doc->isMap() ? doc->get(nombre) : nullptr;
}

std::string_view texto(const db::Value *doc, std::string_view nombre)
{
    const db::Value *v = campo(doc, nombre);
    return v && v->isString() ? std::string_view(v->stringValue()) : std::string_view();
}

std::string_view variable(const VariablesRegla &vars, std::string_view n)
{
    auto it = vars.find(n);
    return it == vars.end() ? std::string_view() : it->second;
}

bool esAdmin(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer)
{
    const std::string_view empresa = variable(vars, "e");
    if (quien.uid.empty() || empresa.empty())
        return false;
    auto p = db::Path::parse("empresas/" + std::string(empresa) + "/usuarios/" + quien.uid);
    return p.ok() && texto(p.ok() ? leer(*p) : nullptr, "rol") == "admin";
}

bool suyo(const Identidad &quien, const db::Value *doc, std::string_view campoUid)
{
    const std::string_view uid = texto(doc, campoUid);
    return !uid.empty() && uid == quien.uid;
}

} // namespace

bool escribeReporte(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer)
{
    if (!antes)
        return suyo(quien, &despues, "reportanteUid") && texto(&despues, "estado") == "nuevo";
    return esAdmin(quien, vars, leer);
}

bool borraReporte(const Identidad &quien, const VariablesRegla &vars, const db::Value *, const Reglas::Lector &leer)
{
    return esAdmin(quien, vars, leer);
}

bool escribeCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer)
{
    if (!antes)
        return suyo(quien, &despues, "creadorUid");
    const db::Value *a = campo(antes, "creadorUid");
    const db::Value *d = campo(&despues, "creadorUid");
    if (a && d ? !(*a == *d) : a != d)
        return false;   // nobody hands a folder to somebody else
    return suyo(quien, antes, "creadorUid") || esAdmin(quien, vars, leer);
}

bool borraCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    return !doc || suyo(quien, doc, "creadorUid") || esAdmin(quien, vars, leer);
}

} // namespace service::chat
