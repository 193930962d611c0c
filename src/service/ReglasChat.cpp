#include "service/ReglasChat.h"
#include "service/CamposDocumento.h"
#include "service/ReglasEmpresa.h"

#include <string>

namespace service::chat {
namespace {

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
    // What a member files reaches the administrators' screens: within the company records' bounds
    // (a reason 4,096 characters, texts 65,536, eight levels: empresa::acotado).
    if (!antes)
        return suyo(quien, &despues, "reportanteUid") && texto(&despues, "estado") == "nuevo" &&
               empresa::acotado(nullptr, despues);
    return esAdmin(quien, vars, leer);
}

bool borraReporte(const Identidad &quien, const VariablesRegla &vars, const db::Value *, const Reglas::Lector &leer)
{
    return esAdmin(quien, vars, leer);
}

bool escribeCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer)
{
    // Every member of the chat lists its folders: a name of 200 characters, the general bounds.
    if (!empresa::acotado(antes, despues))
        return false;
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
