#include "service/reglas/ReglasDerechosChat.h"

#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ReglasEmpresa.h"

namespace service::chat {

namespace {

// The message kinds that are a right of their own.
struct TipoConDerecho {
    std::string_view tipo;
    std::string_view derecho;
};
constexpr TipoConDerecho kTipos[] = {{"audio", "notasVoz"}, {"encuesta", "crearEncuestas"}, {"zumbido", "zumbidos"}};

// A group: a chat that is neither direct, nor a channel, nor a note, nor a space's own chat (the
// same reading as the creation's, ReglasMensajes.cpp).
bool esGrupo(const db::Value *chat, std::string_view chatId)
{
    return chat && !verdadero(chat, "esDirecto") && !chatId.starts_with("dm_") && !verdadero(chat, "esCanal") &&
           !verdadero(chat, "esSolo") && !chatId.starts_with("espacio-");
}

// The write makes `nombre` true (on creation: holds it true).
bool seVuelveVerdadero(const db::Value *antes, const db::Value &despues, std::string_view nombre)
{
    return verdadero(&despues, nombre) && !verdadero(antes, nombre);
}

} // namespace

bool derechosDelMensaje(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                        const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    if (e.empty())
        return true;
    const auto puede = [&](std::string_view derecho) { return empresa::puede(quien, e, derecho, leer); };
    if (!antes || cambia(antes, despues, "tipo"))
        for (const TipoConDerecho &t : kTipos)
            if (texto(&despues, "tipo") == t.tipo && !puede(t.derecho))
                return false;
    if (!antes && !variable(vars, "resp").empty() && !puede("hilos"))
        return false;
    if (seVuelveVerdadero(antes, despues, "requiereConfirmacion") && !puede("pedirConfirmacion"))
        return false;
    if (seVuelveVerdadero(antes, despues, "reenviado") && !puede("sacarContenido"))
        return false;
    if (antes && cambia(antes, despues, "fijado") && !puede("fijarMensajes"))
        return false;
    if (antes && seVuelveVerdadero(antes, despues, "eliminado") && !puede("borrarParaTodos"))
        return false;
    if (cambia(antes, despues, "transcripcion") && !texto(&despues, "transcripcion").empty() &&
        !puede("transcribirAudios"))
        return false;
    return true;
}

bool derechosDelChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                     const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    if (e.empty())
        return true;
    // A direct chat or a channel turned into a group is a group opened (its creation asks the
    // chats' own rule).
    const std::string_view chatId = variable(vars, "chat");
    if (antes && !esGrupo(antes, chatId) && esGrupo(&despues, chatId) && !empresa::puede(quien, e, "crearGrupos", leer))
        return false;
    const db::Value *de = campo(campo(&despues, "zumbido"), "de");
    const db::Value *deAntes = campo(campo(antes, "zumbido"), "de");
    const bool nuevo = de && (!deAntes || !(*de == *deAntes));
    return !nuevo || empresa::puede(quien, e, "zumbidos", leer);
}

bool derechosDeCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &,
                       const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    return antes || e.empty() || empresa::puede(quien, e, "gestionarCarpetas", leer);
}

bool derechosPrivados(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &,
                      const Reglas::Lector &leer)
{
    if (antes || variable(vars, "sub") != "programados")
        return true;
    return empresa::puede(quien, variable(vars, "e"), "programarMensajes", leer);
}

} // namespace service::chat
